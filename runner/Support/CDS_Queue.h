#pragma once
// ds_queue: first in, first out over items[head] .. items[tail - 1].
#include <cstdint>

struct RValue;

class CDS_Queue {
 public:
  CDS_Queue() = default;
  virtual ~CDS_Queue();
  CDS_Queue(const CDS_Queue&) = delete;
  CDS_Queue& operator=(const CDS_Queue&) = delete;

  void Enqueue(const RValue* value);
  // The slot of the element removed (the caller copies it), or null when empty.
  RValue* Dequeue();
  RValue* Head() const;
  RValue* Tail() const;
  int32_t Size() const { return tail - head; }
  bool Empty() const { return head == tail; }
  // Every slot released and made undefined; the array stays for reuse.
  void Clear();
  void CopyFrom(const CDS_Queue* source);

  char* WriteToString() const;
  bool ReadFromString(const char* text, bool legacy);
  // Every slot below the capacity, dequeued ones included.
  void VisitValues(void (*visit)(RValue* value, void* context), void* context);
  // Takes ownership of a prepared array of `newCapacity` slots.
  void AdoptItems(RValue* newItems, int32_t newTail, int32_t newHead, int32_t newCapacity);

  int32_t tail = 0;
  int32_t head = 0;
  int32_t capacity = 0;
  RValue* items = nullptr;

 private:
  int32_t allocated_ = 0;  // slots in the array, which outlives Clear
};
