#pragma once
// The table of every registered script object; an object's table index is its slot here.
#include <cstdint>

struct TBObjectBase;

struct GlobalObjectTableRecord {
  TBObjectBase** items = nullptr;
  int32_t capacity = 0;  // 128 once the first object arrives
  int32_t count = 0;
  int32_t hint = 0;      // where the next search for a free slot begins
};
extern GlobalObjectTableRecord GlobalObjectTable;

constexpr int32_t kGlobalObjectTableStartCapacity = 128;

// Enters the object in the first free slot from the hint (wrapping once), growing the table by
// half when it is full; returns the slot. The object's own table index is not touched.
int32_t GlobalObjectTable_Add(TBObjectBase* object);
// Takes the object out of its slot (when it is there): count drops, the hint moves down to the
// freed slot and the object's table index becomes -1.
void GlobalObjectTable_Remove(TBObjectBase* object);
// Frees the table (no object is touched): back to the program-start state.
void GlobalObjectTable_Reset();
