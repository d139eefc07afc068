#pragma once
// ds_priority: unordered pairs (value, priority) in two parallel arrays.
#include <cstdint>

struct RValue;

class CDS_Priority {
 public:
  CDS_Priority() = default;
  virtual ~CDS_Priority();
  CDS_Priority(const CDS_Priority&) = delete;
  CDS_Priority& operator=(const CDS_Priority&) = delete;

  void Add(const RValue* value, const RValue* priority);
  void ChangePriority(const RValue* value, const RValue* priority);
  void DeleteValue(const RValue* value);
  // The place becomes the number 0, then (when not empty) the value of the extreme, which is removed.
  void DeleteMax(RValue* result);
  void DeleteMin(RValue* result);
  RValue* FindMax() const;
  RValue* FindMin() const;
  RValue* FindPriority(const RValue* value) const;
  int32_t Size() const { return count; }
  bool Empty() const { return count == 0; }
  void Clear();
  void CopyFrom(const CDS_Priority* source);

  char* WriteToString() const;
  bool ReadFromString(const char* text, bool legacy);
  void VisitValues(void (*visit)(RValue* value, void* context), void* context);
  // Takes ownership of two prepared arrays of `newCount` slots each.
  void AdoptItems(RValue* newValues, RValue* newPriorities, int32_t newCount);

  int32_t count = 0;
  int32_t valueCapacity = 0;
  RValue* values = nullptr;
  int32_t priorityCapacity = 0;
  RValue* priorities = nullptr;

 private:
  // Index of the first greatest (sign 1) or least (sign -1) priority; -1 when empty.
  int32_t BestIndex(int sign) const;
  int32_t FindValueIndex(const RValue* value) const;
  void DeleteBest(int sign, RValue* result);
};
