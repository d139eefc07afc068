#pragma once
// ds_stack: last in, first out; element 0 is the bottom.
#include <cstdint>

struct RValue;

class CDS_Stack {
 public:
  CDS_Stack() = default;
  virtual ~CDS_Stack();
  CDS_Stack(const CDS_Stack&) = delete;
  CDS_Stack& operator=(const CDS_Stack&) = delete;

  void Push(const RValue* value);
  // The former top slot (its value stays there until a later push), or null when empty.
  RValue* Pop();
  RValue* Top() const;
  int32_t Size() const { return count; }
  bool Empty() const { return count == 0; }
  void Clear();
  void CopyFrom(const CDS_Stack* source);

  char* WriteToString() const;
  bool ReadFromString(const char* text, bool legacy);
  void VisitValues(void (*visit)(RValue* value, void* context), void* context);
  void AdoptItems(RValue* newItems, int32_t newCount);

  int32_t count = 0;
  int32_t capacity = 0;
  RValue* items = nullptr;
};

// New stack in the lowest free index (no lock).
int32_t DsStack_Create();
