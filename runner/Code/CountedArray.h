#pragma once
// Reference-counted script arrays with an owner value that writes in place.
#include <atomic>
#include <cstddef>
#include <cstdint>

struct RValue;

struct ArrayRow {
  int32_t length;
  RValue* items;  // `length` consecutive values, tracked block
};

struct CountedArray {
  std::atomic<int32_t> refCount;
  ArrayRow* rows;
  RValue* owner;        // the value that may write while the array is shared, or null
  int32_t rowCount;
};

// Zeroed record with reference count 1 and the given owner.
CountedArray* CountedArray_Create(RValue* owner);
// Private copy for copy-on-write: items copied by the value copy rules; the old record loses one reference.
CountedArray* CountedArray_Duplicate(CountedArray* array, RValue* newOwner);
// Grows the row table / a row to exactly the given size (never shrinks); new bytes are zero.
// False, with the table or row left as it was, when the memory manager refuses the block.
bool CountedArray_GrowRows(CountedArray* array, int32_t rowCount);
bool CountedArray_GrowRow(ArrayRow* row, int32_t length);
// `count` values moved as one block from address `before` to `values` (a reallocation, or a
// memmove inside one block): a value that owned its array owns it at its new address, and no
// value later placed at the old one may take the array for its own.
void CountedArray_NoteValuesMoved(RValue* values, int32_t count, uintptr_t before);
// Reallocates a block of values to `capacity` slots, noting the move of the first `kept`, which
// hold values. New slots are left as they come; null when the memory cannot be had.
RValue* CountedArray_ReallocValues(RValue* values, int32_t kept, size_t capacity);
// Moves one value's 16 bytes (no reference changes) / swaps two, ownership moving with them.
void CountedArray_MoveValue(RValue* to, RValue* from);
void CountedArray_SwapValues(RValue* a, RValue* b);
// Drops one reference held by `holder`; frees everything at zero. Returns true when freed.
// The count changes atomically; the owner is cleared first, while the reference still holds.
bool CountedArray_Release(CountedArray* array, const RValue* holder);
// Tells whether the releases made in its lifetime (on this thread) freed the item at `value`: a
// copy whose source lay inside what its destination let go of must not make that address an owner.
class CountedArray_ReleaseWatch {
 public:
  explicit CountedArray_ReleaseWatch(const RValue* value);
  ~CountedArray_ReleaseWatch();
  CountedArray_ReleaseWatch(const CountedArray_ReleaseWatch&) = delete;
  CountedArray_ReleaseWatch& operator=(const CountedArray_ReleaseWatch&) = delete;
  bool Freed() const;

 private:
  const RValue* outerValue_;
  bool outerFreed_;
};
// Raises the count; any thread may.
void CountedArray_AddRef(CountedArray* array);
