#include "runner/Support/Mutex.h"

#include "host/os/CriticalSection.h"

namespace {
// High bit: make the wait event at once; low bits: spin 1,024 times before waiting.
constexpr unsigned kSpinCount = 0x80000400u;
}  // namespace

Mutex* Mutex_Create(const char* name) {
  auto* mutex = new Mutex;
  Mutex_Init(mutex, name);
  return mutex;
}

void Mutex_Init(Mutex* mutex, const char* /*name*/) {
  mutex->section = host::CriticalSection_Create(kSpinCount);
}

bool Mutex_Lock(Mutex* mutex) {
  host::CriticalSection_Enter(mutex->section);
  return true;
}

void Mutex_Unlock(Mutex* mutex) { host::CriticalSection_Leave(mutex->section); }

void Mutex_Destroy(Mutex* mutex) {
  if (mutex == nullptr) return;
  host::CriticalSection_Delete(mutex->section);
  mutex->section = nullptr;
}
