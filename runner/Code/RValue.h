#pragma once
// The 16-byte tagged script value and its core copy / release rules.
// Included nearly everywhere: keep it to declarations and the tiny inline fast paths.
#include <cstdint>

struct CountedString;
struct CountedArray;
struct TBObjectBase;

// Objects that a ptr value may own (flags bit 3); an owned pointer is deleted through this destructor.
struct RValueOwned {
  virtual ~RValueOwned() = default;
};

// Kinds (low 24 bits of the kind word).
constexpr uint32_t VALUE_REAL = 0;
constexpr uint32_t VALUE_STRING = 1;
constexpr uint32_t VALUE_ARRAY = 2;
constexpr uint32_t VALUE_PTR = 3;
constexpr uint32_t VALUE_VEC3 = 4;
constexpr uint32_t VALUE_UNDEFINED = 5;
constexpr uint32_t VALUE_OBJECT = 6;
constexpr uint32_t VALUE_INT32 = 7;
constexpr uint32_t VALUE_VEC4 = 8;
constexpr uint32_t VALUE_VEC44 = 9;
constexpr uint32_t VALUE_INT64 = 10;
constexpr uint32_t VALUE_ACCESSOR = 11;
constexpr uint32_t VALUE_NULL = 12;
constexpr uint32_t VALUE_BOOL = 13;
constexpr uint32_t VALUE_ITERATOR = 14;
constexpr uint32_t VALUE_UNSET = 0x00FFFFFF;

constexpr uint32_t VALUE_KIND_MASK = 0x00FFFFFF;
// Marks set by the ds containers on a stored number: it indexes a nested map or list.
constexpr uint32_t VALUE_MARK_DS_MAP = 0x80000000u;
constexpr uint32_t VALUE_MARK_DS_LIST = 0x40000000u;

// Flags word.
constexpr uint32_t RVALUE_FLAG_OWNED = 0x8;      // a ptr value owns its object
constexpr uint32_t RVALUE_ATTRIBUTE_MASK = 0x7;  // member attributes, carried by copies

// Packed two-dimensional array index: row * 32000 + column.
constexpr int32_t ARRAY_INDEX_STRIDE = 32000;
constexpr int32_t ARRAY_INDEX_NONE = INT32_MIN;  // 0x80000000: no index given

struct RValue {
  union {
    double val;            // number, bool
    int32_t v32;           // int32, iterator
    int64_t v64;           // int64
    void* ptr;             // ptr (stored full width)
    CountedString* pString;
    CountedArray* pArray;
    TBObjectBase* pObject;
    RValueOwned* pOwned;   // ptr with RVALUE_FLAG_OWNED
  };
  uint32_t flags;
  uint32_t kind;
};
static_assert(sizeof(RValue) == 16, "RValue must stay 16 bytes");

inline uint32_t RValue_Kind(const RValue* v) { return v->kind & VALUE_KIND_MASK; }

// Kinds whose copy needs more than the payload bits: string, array (reference) and object (write barrier).
constexpr uint32_t RVALUE_SLOW_COPY_KINDS = (1u << VALUE_STRING) | (1u << VALUE_ARRAY) | (1u << VALUE_OBJECT);
// Kinds whose release may do work: string, array, owned ptr.
constexpr uint32_t RVALUE_SLOW_FREE_KINDS = (1u << VALUE_STRING) | (1u << VALUE_ARRAY) | (1u << VALUE_PTR);

inline bool RValue_KindIn(uint32_t kindWord, uint32_t mask) {
  const uint32_t k = kindWord & VALUE_KIND_MASK;
  return k < 32 && ((mask >> k) & 1u) != 0;
}

// ---- release and copy ---------------------------------------------------------------
void RValue_FreeSlow(RValue* v);
// Releases what the payload holds; leaves the kind word as it is.
inline void RValue_Free(RValue* v) {
  if (RValue_KindIn(v->kind, RVALUE_SLOW_FREE_KINDS)) RValue_FreeSlow(v);
}
inline void RValue_InitUnset(RValue* v) {
  v->v64 = 0;
  v->flags = 0;
  v->kind = VALUE_UNSET;
}

void RValue_CopyConstructSlow(RValue* dest, const RValue* src);
void RValue_AssignSlow(RValue* dest, const RValue* src);
// dest holds nothing yet: nothing is released.
inline void RValue_CopyConstruct(RValue* dest, const RValue* src) {
  if (RValue_KindIn(src->kind, RVALUE_SLOW_COPY_KINDS)) {
    RValue_CopyConstructSlow(dest, src);
    return;
  }
  dest->v64 = src->v64;
  dest->flags = src->flags & ~RVALUE_FLAG_OWNED;
  dest->kind = src->kind;
}
inline void RValue_Assign(RValue* dest, const RValue* src) {
  if (dest == src) return;
  if (RValue_KindIn(src->kind, RVALUE_SLOW_COPY_KINDS) || RValue_KindIn(dest->kind, RVALUE_SLOW_FREE_KINDS)) {
    RValue_AssignSlow(dest, src);
    return;
  }
  dest->v64 = src->v64;
  dest->flags = src->flags & ~RVALUE_FLAG_OWNED;
  dest->kind = src->kind;
}

// ---- setters: release the old value, flags become 0 ------------------------------------
inline void RValue_SetReal(RValue* v, double d) {
  RValue_Free(v);
  v->val = d;
  v->flags = 0;
  v->kind = VALUE_REAL;
}
inline void RValue_SetBool(RValue* v, bool b) {
  RValue_Free(v);
  v->val = b ? 1.0 : 0.0;
  v->flags = 0;
  v->kind = VALUE_BOOL;
}
inline void RValue_SetInt32(RValue* v, int32_t i) {
  RValue_Free(v);
  v->v64 = 0;
  v->v32 = i;
  v->flags = 0;
  v->kind = VALUE_INT32;
}
inline void RValue_SetInt64(RValue* v, int64_t i) {
  RValue_Free(v);
  v->v64 = i;
  v->flags = 0;
  v->kind = VALUE_INT64;
}
inline void RValue_SetUndefined(RValue* v) {
  RValue_Free(v);
  v->v64 = 0;
  v->flags = 0;
  v->kind = VALUE_UNDEFINED;
}
inline void RValue_SetUnset(RValue* v) {
  RValue_Free(v);
  RValue_InitUnset(v);
}
// A ptr value; `owned` makes the value delete the object when it is released.
void RValue_SetPtr(RValue* v, void* p);
void RValue_SetOwnedPtr(RValue* v, RValueOwned* p);
// An object value; runs the write barrier for the new pointer.
void RValue_SetObject(RValue* v, TBObjectBase* object);

// ---- strings --------------------------------------------------------------------------
// New record {copy of text, 1, length}; releases nothing, leaves flags alone.
void RValue_CreateString(RValue* v, const char* text);
// Releases the value, flags 0, then as RValue_CreateString (null text: a record without text).
void RValue_SetString(RValue* v, const char* text);
// Same, taking ownership of an already tracked text (no copy).
void RValue_SetStringTakeText(RValue* v, char* trackedText, int32_t length);
// Shares an existing record (reference count + 1); null gives a string without text.
void RValue_SetCountedString(RValue* v, CountedString* record);
// The text of a string value (null for other kinds and for a string without text).
const char* RValue_GetText(const RValue* v);

// ---- arrays ---------------------------------------------------------------------------
struct ArrayBoundsFailureRecord {
  bool pending;
  int32_t row;
  int32_t column;
  int32_t rowCount;   // 0 when there was no array
  int32_t rowLength;  // -1 when the row does not exist
};
extern ArrayBoundsFailureRecord ArrayBoundsFailure;

inline int32_t ArrayIndex_Row(int32_t index) { return index / ARRAY_INDEX_STRIDE; }
inline int32_t ArrayIndex_Column(int32_t index) { return index % ARRAY_INDEX_STRIDE; }

// Element for writing (creates / copies the array as needed); null for a negative row or column,
// or when the memory manager refused the growth.
RValue* RValue_ArrayElementForWrite(RValue* v, int32_t index);
// Existing element for reading; raises the bounds errors.
RValue* RValue_ArrayElementRef(RValue* v, int32_t index);
// The same by row and column, for callers whose row may lie past what a packed index can hold.
RValue* RValue_ArrayElementRefAt(RValue* v, int32_t row, int32_t column);
// Existing element or null, without bounds errors.
RValue* RValue_ArrayElementOrNull(RValue* v, int32_t index);
bool RValue_GetIndexed(RValue* dest, RValue* src, int32_t index);
void RValue_SetIndexed(RValue* dest, const RValue* src, int32_t index);
void RValue_ArraySetElement(RValue* dest, const RValue* src, int32_t index);
// Makes v an array (of zero rows) owned by v, releasing what it held.
void RValue_SetNewArray(RValue* v);
// Makes v a new one-row array of the numbers, in order; written from the last, so the row
// grows once.
template <typename Number>
void RValue_SetRealArray(RValue* v, const Number* values, int32_t count) {
  RValue_SetNewArray(v);
  for (int32_t i = count - 1; i >= 0; --i) {
    RValue item;
    RValue_InitUnset(&item);
    RValue_SetReal(&item, static_cast<double>(values[i]));
    RValue_ArraySetElement(v, &item, i);
  }
}
