#pragma once
// The buffer table: script buffers addressed by integer index. Indices are reused after deletion
// (the lowest free slot is taken); the table starts at 32 slots and doubles when full.
#include <cstdint>

class IBuffer;
struct RValue;

// The table itself, owned by BufferTable.cpp; read here only so that Buffer_Get inlines.
extern IBuffer** g_BufferSlots;
extern int32_t g_BufferSlotCount;
// Its address marks a slot reserved for a buffer still being made.
extern char g_BufferReservedMark;

// The buffer, or null for a negative index, one beyond the table or an empty slot.
inline IBuffer* Buffer_Get(int32_t index) {
  if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(g_BufferSlotCount)) return nullptr;
  IBuffer* buffer = g_BufferSlots[index];
  return buffer != reinterpret_cast<IBuffer*>(&g_BufferReservedMark) ? buffer : nullptr;
}
// A new buffer (Buffer_Fast for type 3, Buffer_Standard for 0 to 2 and 4) in the lowest free slot.
// A type above 4 is the fatal "Unknown buffer type, ..." and gives -1 (the slot stays free).
int32_t Buffer_Create(int32_t size, int32_t type, int32_t alignment);
// A fixed buffer of alignment 1 over the memory (freed with the buffer when owned), used size = size.
int32_t Buffer_CreateFromMemory(void* data, int32_t size, bool owns);
// Stores an existing buffer (the table then owns it) in the lowest free slot.
int32_t Buffer_Adopt(IBuffer* buffer);
// Destroys the buffer and empties the slot; an index without a buffer does nothing.
void Buffer_DeleteByIndex(int32_t index);
// buffer_delete: as Buffer_DeleteByIndex, but a buffer something holds (a pending load, a sound, a
// built-in converting its arguments) stays, with the fatal "Cannot delete buffer, it's in use by
// %d others".
void Buffer_DeleteUnlessHeld(int32_t index);
// Destroys every buffer and empties every slot (game end).
void Buffer_DeleteAll();
// Shut-down: every buffer.
void Buffer_FreeAll();
int32_t Buffer_CountLive();
int32_t Buffer_TableCapacity();

// Compiled code's typed write: the write's result; a bad index reports "Illegal Buffer Index %d"
// and gives -1.
int32_t Buffer_WriteValueByIndex(int32_t index, int32_t type, RValue* value);
// buffer_u8 bytes through WriteRaw; a bad index as above.
int32_t Buffer_WriteBytesByIndex(int32_t index, const uint8_t* data, int32_t size);
