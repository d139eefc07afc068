#include "runner/Code/DebugHandles.h"

#include <mutex>
#include <unordered_map>

std::atomic<int32_t> g_DebugHandleCount{0};

namespace {

constexpr uint64_t kSerialMask = (uint64_t{1} << 48) - 1;

struct Entry {
  uint64_t serial;
  uint32_t kind;
};

struct Table {
  std::recursive_mutex lock;
  std::unordered_map<const void*, Entry> bySelf;
  std::unordered_map<uint64_t, const void*> bySerial;
  uint64_t next = 1;
};
Table& Handles() {
  static Table table;
  return table;
}

void Erase(Table& t, const void* thing) {
  auto found = t.bySelf.find(thing);
  if (found == t.bySelf.end()) return;
  t.bySerial.erase(found->second.serial);
  t.bySelf.erase(found);
  g_DebugHandleCount.store(static_cast<int32_t>(t.bySelf.size()), std::memory_order_relaxed);
}

}  // namespace

uint64_t DebugHandle_For(const void* thing, uint32_t kind) {
  if (thing == nullptr) return 0;
  Table& t = Handles();
  std::lock_guard<std::recursive_mutex> guard(t.lock);
  auto found = t.bySelf.find(thing);
  if (found != t.bySelf.end() && found->second.kind != kind) {
    Erase(t, thing);
    found = t.bySelf.end();
  }
  uint64_t serial;
  if (found != t.bySelf.end()) {
    serial = found->second.serial;
  } else {
    serial = t.next++ & kSerialMask;
    t.bySelf.emplace(thing, Entry{serial, kind});
    t.bySerial.emplace(serial, thing);
    g_DebugHandleCount.store(static_cast<int32_t>(t.bySelf.size()), std::memory_order_relaxed);
  }
  return uint64_t{kind & 0xFFFF} << 48 | serial;
}

void* DebugHandle_Resolve(uint64_t handle, uint32_t kind) {
  if ((handle >> 48) != (kind & 0xFFFF)) return nullptr;
  const uint64_t serial = handle & kSerialMask;
  if (serial == 0) return nullptr;
  Table& t = Handles();
  std::lock_guard<std::recursive_mutex> guard(t.lock);
  auto found = t.bySerial.find(serial);
  if (found == t.bySerial.end()) return nullptr;
  auto self = t.bySelf.find(found->second);
  if (self == t.bySelf.end() || self->second.kind != kind) return nullptr;
  return const_cast<void*>(found->second);
}

void DebugHandle_ForgetSlow(const void* thing) {
  Table& t = Handles();
  std::lock_guard<std::recursive_mutex> guard(t.lock);
  Erase(t, thing);
}

void DebugHandle_ForgetAll() {
  Table& t = Handles();
  std::lock_guard<std::recursive_mutex> guard(t.lock);
  t.bySelf.clear();
  t.bySerial.clear();
  g_DebugHandleCount.store(0, std::memory_order_relaxed);
}

void DebugHandle_Lock() { Handles().lock.lock(); }
void DebugHandle_Unlock() { Handles().lock.unlock(); }
