#include <cstring>

#include "runner/Buffer/Buffer.h"
#include "runner/Buffer/IBuffer.h"
#include "runner/Code/Error.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Support/Mutex.h"

namespace {

constexpr const char* kSource = "Files\\Buffer\\Buffer_Manager";

IBuffer** g_Buffers = nullptr;
int32_t g_Capacity = 0;
Mutex g_AllocLock;
bool g_AllocLockMade = false;

// Marks a reserved slot until its creator stores the buffer; Buffer_Get never hands it out.
IBuffer* const kReserved = reinterpret_cast<IBuffer*>(&g_Capacity);

bool Live(int32_t index) {
  return index >= 0 && index < g_Capacity && g_Buffers[index] != nullptr && g_Buffers[index] != kReserved;
}

int32_t Reserve() {
  if (!g_AllocLockMade) {
    Mutex_Init(&g_AllocLock, "Buffer_Alloc");
    g_AllocLockMade = true;
  }
  Mutex_Lock(&g_AllocLock);
  int32_t slot = 0;
  while (slot < g_Capacity && g_Buffers[slot] != nullptr) ++slot;
  if (slot == g_Capacity) {
    const int32_t grown = g_Capacity == 0 ? 32 : g_Capacity * 2;
    g_Buffers = static_cast<IBuffer**>(
        MemoryManager_Realloc(g_Buffers, sizeof(IBuffer*) * static_cast<size_t>(grown), kSource, __LINE__));
    for (int32_t i = g_Capacity; i < grown; ++i) g_Buffers[i] = nullptr;
    g_Capacity = grown;
  }
  g_Buffers[slot] = kReserved;
  Mutex_Unlock(&g_AllocLock);
  return slot;
}

}  // namespace

IBuffer* Buffer_Get(int32_t index) { return Live(index) ? g_Buffers[index] : nullptr; }

int32_t Buffer_Create(int32_t size, int32_t type, int32_t alignment) {
  const int32_t slot = Reserve();
  if (type > eBuffer_VBuffer) {
    g_Buffers[slot] = nullptr;
    VM_Error("Unknown buffer type, should be one of buffer_fixed, buffer_grow, buffer_wrap, buffer_fast, buffer_vbuffer");
    return -1;
  }
  IBuffer* buffer = type == eBuffer_Fast ? static_cast<IBuffer*>(new Buffer_Fast(size, type, alignment))
                                         : static_cast<IBuffer*>(new Buffer_Standard(size, type, alignment));
  g_Buffers[slot] = buffer;
  return slot;
}

int32_t Buffer_CreateFromMemory(void* data, int32_t size, bool owns) {
  IBuffer* buffer = new Buffer_Standard(data, size, eBuffer_Fixed, 1, owns);
  buffer->m_UsedSize = buffer->m_Size;
  return Buffer_Adopt(buffer);
}

int32_t Buffer_Adopt(IBuffer* buffer) {
  const int32_t slot = Reserve();
  g_Buffers[slot] = buffer;
  return slot;
}

void Buffer_DeleteByIndex(int32_t index) {
  if (!Live(index)) return;
  IBuffer* buffer = g_Buffers[index];
  g_Buffers[index] = nullptr;
  delete buffer;
}

void Buffer_DeleteAll() {
  for (int32_t i = 0; i < g_Capacity; ++i) Buffer_DeleteByIndex(i);
}

void Buffer_FreeAll() {
  Buffer_DeleteAll();
  MemoryManager_Free(g_Buffers);
  g_Buffers = nullptr;
  g_Capacity = 0;
}

int32_t Buffer_CountLive() {
  int32_t count = 0;
  for (int32_t i = 0; i < g_Capacity; ++i) count += Live(i) ? 1 : 0;
  return count;
}

int32_t Buffer_TableCapacity() { return g_Capacity; }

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
