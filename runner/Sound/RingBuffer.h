#pragma once
// A byte ring between the capture thread (writes) and the game thread (reads and counts). One
// byte always stays unused, so a ring of capacity n holds at most n - 1 bytes.
#include <cstdint>

struct Mutex;

struct RingBuffer {
  Mutex* mutex = nullptr;  // "TBRingBufferMutex"
  uint8_t* data = nullptr;
  int32_t capacity = 0;
  int32_t readIndex = 0;
  int32_t writeIndex = 0;
};

void RingBuffer_Create(RingBuffer* ring, int32_t capacity);
void RingBuffer_Destroy(RingBuffer* ring);
int32_t RingBuffer_Available(RingBuffer* ring);
// Copies min(len, available) bytes; returns the count.
int32_t RingBuffer_Read(RingBuffer* ring, void* dst, int32_t len);
// Stores min(len, free space) bytes; the rest is dropped. Returns the count stored.
int32_t RingBuffer_Write(RingBuffer* ring, const void* src, int32_t len);
