#pragma once
// ds_list: a growable array of values addressed by position.
#include <cstdint>

struct RValue;

class CDS_List {
 public:
  CDS_List() = default;
  // Clear (with the cascade), then the array is freed.
  virtual ~CDS_List();
  CDS_List(const CDS_List&) = delete;
  CDS_List& operator=(const CDS_List&) = delete;

  void Add(const RValue* value);
  // Nothing when position < 0 or position > count.
  void Insert(int32_t position, const RValue* value);
  // Grows the list up to the position; a negative position is the fatal "DS_LIST index is negative".
  void Set(int32_t position, const RValue* value, RValue* oldValue);
  void Replace(int32_t position, const RValue* value);
  void Delete(int32_t position);
  int32_t FindIndex(const RValue* value) const;
  RValue* ItemAt(int32_t position) const;
  int32_t Size() const { return count; }
  bool Empty() const { return count == 0; }
  // Destroys nested marked containers, then count = 0; capacity and array stay.
  void Clear();
  // Null source: Clear.
  void CopyFrom(const CDS_List* source);
  // Insertion sort: ascending keeps equal elements in order.
  void Sort(bool ascending);
  void Shuffle();

  // Text form: a new tracked text; true when the text was accepted.
  char* WriteToString() const;
  bool ReadFromString(const char* text, bool legacy);

  // Live elements, for the collector.
  void VisitValues(void (*visit)(RValue* value, void* context), void* context);

  // Takes ownership of a prepared item array (used by the text reader).
  void AdoptItems(RValue* newItems, int32_t newCount);

  int32_t count = 0;
  int32_t capacity = 0;
  RValue* items = nullptr;
  bool clearing = false;  // set while Clear runs its cascade

 private:
  void GrowTo(int64_t newCapacity);
};

// ---- entry points -------------------------------------------------------------------------
// New list in the lowest free index (no lock).
int32_t DsList_Create();
// The list, or "Data structure with index does not exist." and null.
CDS_List* DsList_Get(int32_t index);
void DsList_AddInt64(int32_t listIndex, int64_t value);
// Adds the map index as a number and marks it as a nested map.
void DsList_AddMapMarked(int32_t listIndex, int32_t mapIndex);
void DsList_ClearByIndex(int32_t listIndex);
// Destroys the list in a valid slot; false only when the index is outside the table.
bool DsList_DestroyIndex(int32_t index);
