/*
 * Keeps buffers in one growable array, where a buffer's position is the index that callers hold.
 * Creating one takes two steps: Reserve claims the lowest empty slot under a lock and marks it,
 * then the creator replaces the mark with the finished object. The table owns what it holds, and
 * deleting empties the slot, so an index can later name another buffer. The writes by index look
 * the buffer up first and raise a VM error when there is none.
 */
#include <cstring>

#include "runner/Buffer/Buffer.h"
#include "runner/Buffer/IBuffer.h"
#include "runner/Code/Error.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Support/Mutex.h"

IBuffer** g_BufferSlots = nullptr;
int32_t g_BufferSlotCount = 0;
char g_BufferReservedMark = 0;

namespace {

constexpr const char* kSource = "Files\\Buffer\\Buffer_Manager";

Mutex g_AllocLock;
bool g_AllocLockMade = false;
// Marks a reserved slot until its creator stores the buffer; Buffer_Get never hands it out.
IBuffer* Reserved() { return reinterpret_cast<IBuffer*>(&g_BufferReservedMark); }

bool Live(int32_t index) { return Buffer_Get(index) != nullptr; }

int32_t Reserve() {
  if (!g_AllocLockMade) {
    Mutex_Init(&g_AllocLock, "Buffer_Alloc");
    g_AllocLockMade = true;
  }
  Mutex_Lock(&g_AllocLock);
  int32_t slot = 0;
  while (slot < g_BufferSlotCount && g_BufferSlots[slot] != nullptr) ++slot;
  if (slot == g_BufferSlotCount) {
    // The table starts at 32 slots and then doubles: with 32 taken, the scan stops at 32, which
    // becomes the claimed index once the table has 64.
    const int32_t grown = g_BufferSlotCount == 0 ? 32 : g_BufferSlotCount * 2;
    g_BufferSlots = static_cast<IBuffer**>(
        MemoryManager_Realloc(g_BufferSlots, sizeof(IBuffer*) * static_cast<size_t>(grown), kSource, __LINE__));
    for (int32_t i = g_BufferSlotCount; i < grown; ++i) g_BufferSlots[i] = nullptr;
    g_BufferSlotCount = grown;
  }
  // Marked before the lock is released, or another thread in Reserve could claim the same slot.
  g_BufferSlots[slot] = Reserved();
  Mutex_Unlock(&g_AllocLock);
  return slot;
}

}  // namespace

int32_t Buffer_Create(int32_t size, int32_t type, int32_t alignment) {
  const int32_t slot = Reserve();
  if (type > eBuffer_VBuffer) {
    // Gives the claimed slot back; left marked, it would be neither usable nor free.
    g_BufferSlots[slot] = nullptr;
    VM_Error("Unknown buffer type, should be one of buffer_fixed, buffer_grow, buffer_wrap, buffer_fast, buffer_vbuffer");
    return -1;
  }
  IBuffer* buffer = type == eBuffer_Fast ? static_cast<IBuffer*>(new Buffer_Fast(size, type, alignment))
                                         : static_cast<IBuffer*>(new Buffer_Standard(size, type, alignment));
  g_BufferSlots[slot] = buffer;
  return slot;
}

int32_t Buffer_CreateFromMemory(void* data, int32_t size, bool owns) {
  IBuffer* buffer = new Buffer_Standard(data, size, eBuffer_Fixed, 1, owns);
  // ExtractRange stops at m_UsedSize, so the given bytes must count as used for saving or
  // compressing to include them.
  buffer->m_UsedSize = buffer->m_Size;
  return Buffer_Adopt(buffer);
}

int32_t Buffer_Adopt(IBuffer* buffer) {
  const int32_t slot = Reserve();
  g_BufferSlots[slot] = buffer;
  return slot;
}

void Buffer_DeleteByIndex(int32_t index) {
  if (!Live(index)) return;
  IBuffer* buffer = g_BufferSlots[index];
  // Emptied before the delete, so a lookup during destruction no longer finds the buffer.
  g_BufferSlots[index] = nullptr;
  delete buffer;
}

// Refuses while m_UseCount is above 0; Buffer_DeleteByIndex and Buffer_DeleteAll do not look at
// that count.
void Buffer_DeleteUnlessHeld(int32_t index) {
  const IBuffer* buffer = Buffer_Get(index);
  if (buffer == nullptr) return;
  if (buffer->m_UseCount > 0) {
    VM_Error("Cannot delete buffer, it's in use by %d others", buffer->m_UseCount);
    return;
  }
  Buffer_DeleteByIndex(index);
}

void Buffer_DeleteAll() {
  for (int32_t i = 0; i < g_BufferSlotCount; ++i) Buffer_DeleteByIndex(i);
}

void Buffer_FreeAll() {
  Buffer_DeleteAll();
  MemoryManager_Free(g_BufferSlots);
  // Pointer and count are reset together, so the next Reserve starts a new table of 32.
  g_BufferSlots = nullptr;
  g_BufferSlotCount = 0;
}

int32_t Buffer_CountLive() {
  int32_t count = 0;
  for (int32_t i = 0; i < g_BufferSlotCount; ++i) count += Live(i) ? 1 : 0;
  return count;
}

int32_t Buffer_TableCapacity() { return g_BufferSlotCount; }

int32_t Buffer_WriteValueByIndex(int32_t index, int32_t type, RValue* value) {
  IBuffer* buffer = Buffer_Get(index);
  if (buffer == nullptr) {
    VM_Error("Illegal Buffer Index %d", index);
    return -1;
  }
  return buffer->Write(type, value);
}

int32_t Buffer_WriteBytesByIndex(int32_t index, const uint8_t* data, int32_t size) {
  IBuffer* buffer = Buffer_Get(index);
  if (buffer == nullptr) {
    VM_Error("Illegal Buffer Index %d", index);
    return -1;
  }
  return buffer->WriteRaw(eBuffer_U8, data, size);
}
