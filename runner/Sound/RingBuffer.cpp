// The capture ring. Counts are taken under the mutex and the copy under a second hold, so a
// reader and a writer never see a half-moved index.
#include "runner/Sound/RingBuffer.h"

#include <cstring>

#include "runner/Platform/MemoryManager.h"
#include "runner/Support/Mutex.h"

// Keeps bytes in a circular block described by two indices: equal means empty, and a write index
// one short of the read index means full. That is why the capacity is raised to at least 2.
// Reading and writing each move their own index, copying in two pieces when the range passes the
// end of the block.
void RingBuffer_Create(RingBuffer* ring, int32_t capacity) {
  ring->mutex = Mutex_Create("TBRingBufferMutex");
  ring->capacity = capacity > 1 ? capacity : 2;
  ring->data = static_cast<uint8_t*>(MemoryManager_Alloc(static_cast<size_t>(ring->capacity), __FILE__, __LINE__, true));
  ring->readIndex = 0;
  ring->writeIndex = 0;
}

// Takes no lock and deletes the mutex, so both threads must be done with the ring. Afterwards the
// null data makes the other calls return 0.
void RingBuffer_Destroy(RingBuffer* ring) {
  if (ring->data != nullptr) MemoryManager_Free(ring->data);
  ring->data = nullptr;
  if (ring->mutex != nullptr) {
    Mutex_Destroy(ring->mutex);
    delete ring->mutex;
  }
  ring->mutex = nullptr;
  ring->capacity = ring->readIndex = ring->writeIndex = 0;
}

namespace {

int32_t AvailableLocked(const RingBuffer* ring) {
  // Adding the capacity keeps the difference from going negative: capacity 8, read 6, write 2
  // gives 12 % 8 = 4.
  return (ring->writeIndex + ring->capacity - ring->readIndex) % ring->capacity;
}

int32_t FreeLocked(const RingBuffer* ring) {
  // The same ring has 11 % 8 = 3 bytes free; used and free always sum to capacity - 1.
  return (ring->readIndex + ring->capacity - ring->writeIndex - 1) % ring->capacity;
}

}  // namespace

int32_t RingBuffer_Available(RingBuffer* ring) {
  if (ring->data == nullptr) return 0;
  Mutex_Lock(ring->mutex);
  const int32_t n = AvailableLocked(ring);
  Mutex_Unlock(ring->mutex);
  return n;
}

int32_t RingBuffer_Read(RingBuffer* ring, void* dst, int32_t len) {
  if (ring->data == nullptr || len <= 0) return 0;
  Mutex_Lock(ring->mutex);
  // Stays valid after the unlock with a single reader, since the writer can only add bytes
  // meanwhile.
  int32_t count = AvailableLocked(ring);
  Mutex_Unlock(ring->mutex);
  if (count > len) count = len;
  Mutex_Lock(ring->mutex);
  auto* out = static_cast<uint8_t*>(dst);
  // With capacity 8, read index 6 and count 4, two bytes come from the end and two from the start,
  // leaving the index at 2.
  const int32_t first = count < ring->capacity - ring->readIndex ? count : ring->capacity - ring->readIndex;
  std::memcpy(out, ring->data + ring->readIndex, static_cast<size_t>(first));
  std::memcpy(out + first, ring->data, static_cast<size_t>(count - first));
  ring->readIndex = (ring->readIndex + count) % ring->capacity;
  Mutex_Unlock(ring->mutex);
  return count;
}

int32_t RingBuffer_Write(RingBuffer* ring, const void* src, int32_t len) {
  if (ring->data == nullptr || len <= 0) return 0;
  Mutex_Lock(ring->mutex);
  int32_t count = FreeLocked(ring);
  Mutex_Unlock(ring->mutex);
  if (count > len) count = len;
  Mutex_Lock(ring->mutex);
  const auto* in = static_cast<const uint8_t*>(src);
  const int32_t first = count < ring->capacity - ring->writeIndex ? count : ring->capacity - ring->writeIndex;
  std::memcpy(ring->data + ring->writeIndex, in, static_cast<size_t>(first));
  std::memcpy(ring->data, in + first, static_cast<size_t>(count - first));
  ring->writeIndex = (ring->writeIndex + count) % ring->capacity;
  Mutex_Unlock(ring->mutex);
  return count;
}
