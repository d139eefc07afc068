// Marking. An explicit stack instead of recursion: a long chain of objects (a linked list built
// by a script) must not overflow the native stack.
#include <unordered_set>
#include <vector>

#include "runner/Code/CountedArray.h"
#include "runner/Code/GC_Internal.h"
#include "runner/Code/RValue.h"
#include "runner/Javascript/Javascript.h"
#include "runner/Platform/RobinHoodMap.h"
#include "runner/Platform/TBObjectBase.h"

GCMarkState g_GCMark;

namespace {

std::vector<TBObjectBase*> g_Stack;
std::vector<const CountedArray*> g_ArrayStack;
// Arrays already walked in this collection (arrays may share rows and hold each other).
std::unordered_set<const CountedArray*> g_VisitedArrays;

bool HoldsObject(const RValue* v) {
  const uint32_t kind = RValue_Kind(v);
  return (kind == VALUE_OBJECT || kind == VALUE_ACCESSOR) && v->pObject != nullptr;
}

void PushValue(const RValue* v) {
  const uint32_t kind = RValue_Kind(v);
  if (kind == VALUE_OBJECT || kind == VALUE_ACCESSOR) {
    if (v->pObject != nullptr) g_Stack.push_back(v->pObject);
  } else if (kind == VALUE_ARRAY && v->pArray != nullptr) {
    // An object held only inside an array is as reachable as one held in a member.
    if (g_VisitedArrays.insert(v->pArray).second) g_ArrayStack.push_back(v->pArray);
  }
}

// Marks one object; true when it was newly marked and its references must be followed.
bool Visit(TBObjectBase* object, uint32_t* bitmap, int32_t bitCount) {
  GCMarkState& m = g_GCMark;
  if (!m.force && object->generation > m.generationLimit) return false;
  m.force = false;
  if (object->markEpoch == m.epoch) return false;
  object->markEpoch = m.epoch;
  ++m.marked;
  if (!m.keepDisposeFlags) object->flags &= ~OBJECT_FLAG_DISPOSE_CALLED;
  const int32_t index = object->tableIndex;
  if (bitmap != nullptr && index >= 0 && index < bitCount) bitmap[index >> 5] |= 1u << (index & 31);
  return true;
}

void PushReferences(TBObjectBase* object) {
  if (object->prototype != nullptr) g_Stack.push_back(object->prototype);
  if (MemberHash* hash = object->memberHash) {
    int32_t cursor = 0;
    while (MemberHash::Entry* e = hash->NextEntry(&cursor)) PushValue(e->value);
  }
  if (object->slots != nullptr) {
    for (int32_t i = 0; i < object->slotCount; ++i) PushValue(&object->slots[i]);
  }
  // A function object's scope and bound this live outside its members.
  if (object->objectKind == OBJECT_KIND_FUNCTION) {
    const RValue* held[2];
    const int32_t count = JS_FunctionHeldValues(object, held);
    for (int32_t i = 0; i < count; ++i) PushValue(held[i]);
  }
}

void Drain(uint32_t* bitmap, int32_t bitCount) {
  for (;;) {
    if (!g_Stack.empty()) {
      TBObjectBase* object = g_Stack.back();
      g_Stack.pop_back();
      if (Visit(object, bitmap, bitCount)) PushReferences(object);
      continue;
    }
    if (g_ArrayStack.empty()) return;
    const CountedArray* array = g_ArrayStack.back();
    g_ArrayStack.pop_back();
    for (int32_t r = 0; r < array->rowCount; ++r) {
      const ArrayRow& row = array->rows[r];
      for (int32_t c = 0; c < row.length; ++c) PushValue(&row.items[c]);
    }
  }
}

}  // namespace

void GC_MarkBeginPass() { g_VisitedArrays.clear(); }

void GC_MarkObject(TBObjectBase* object, uint32_t* bitmap, int32_t bitCount) {
  if (object == nullptr) {
    g_GCMark.force = false;
    return;
  }
  // The force flag is for this first object only.
  if (!Visit(object, bitmap, bitCount)) return;
  PushReferences(object);
  Drain(bitmap, bitCount);
}

void TBObjectBase::GCMark(TBObjectBase* object, uint32_t* bitmap, int32_t bitCount) {
  GC_MarkObject(object, bitmap, bitCount);
}

void GC_MarkValueDeep(const RValue* value, uint32_t* bitmap, int32_t bitCount, bool force) {
  if (HoldsObject(value)) {
    g_GCMark.force = force;
    GC_MarkObject(value->pObject, bitmap, bitCount);
    return;
  }
  if (RValue_Kind(value) != VALUE_ARRAY || value->pArray == nullptr) return;
  // Each object found in the array is a root of its own: the force flag applies to every one.
  std::vector<const CountedArray*> arrays;
  if (g_VisitedArrays.insert(value->pArray).second) arrays.push_back(value->pArray);
  while (!arrays.empty()) {
    const CountedArray* array = arrays.back();
    arrays.pop_back();
    for (int32_t r = 0; r < array->rowCount; ++r) {
      const ArrayRow& row = array->rows[r];
      for (int32_t c = 0; c < row.length; ++c) {
        const RValue* item = &row.items[c];
        if (HoldsObject(item)) {
          g_GCMark.force = force;
          GC_MarkObject(item->pObject, bitmap, bitCount);
        } else if (RValue_Kind(item) == VALUE_ARRAY && item->pArray != nullptr &&
                   g_VisitedArrays.insert(item->pArray).second) {
          arrays.push_back(item->pArray);
        }
      }
    }
  }
}

void GC_MarkValue(RValue* value, uint32_t* bitmap, int32_t bitCount) {
  if (value == nullptr) return;
  GC_MarkValueDeep(value, bitmap, bitCount, false);
}
