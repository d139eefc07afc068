// Array objects of the model: the element store in slot 1, the index-name hooks, the "length"
// accessor and the Array constructor.
#include <cmath>
#include <cstring>

#include "runner/Code/Arguments.h"
#include "runner/Code/CountedArray.h"
#include "runner/Code/GC.h"
#include "runner/Javascript/JS_Object.h"

namespace {

// Goes by the class name alone. The prototype made in JS_Array_Init is named "[[Array]]", so it
// does not count as an Array here.
bool IsArray(const TBObjectBase* object) {
  return object != nullptr && object->className != nullptr && std::strcmp(object->className, "Array") == 0;
}

// An element stored at an index (attributes 6), growing the store.
bool StoreElement(TBObjectBase* array, uint32_t index, const RValue* value) {
  TBObjectBase* store = JS_ElementStore(array);
  if (store == nullptr || index >= static_cast<uint32_t>(kJS_MaxElements)) return false;
  JS_SetSlotValue(store, static_cast<int32_t>(index), value);
  return true;
}

}  // namespace

TBObjectBase* JS_NewElementStore(int32_t capacity) {
  if (capacity < 0) capacity = 0;
  if (capacity > kJS_MaxElements) capacity = kJS_MaxElements;
  TBObjectBase* store = JS_AllocObject(capacity);
  // Capacity is only room: the count, which "length" reports, starts at 0 and rises as elements
  // are stored or a caller sets it.
  store->slotCount = 0;
  return store;
}

// Does not look at the class of the object, so callers that may be handed something other than an
// Array check that first.
TBObjectBase* JS_ElementStore(TBObjectBase* object) { return JS_FixedSlotObject(object, 1); }

// Changes the room, never raising slotCount: a caller that wants a longer array sets the count
// afterwards. Added slots are unset, which reads as a hole.
bool JS_ResizeElementSlots(TBObjectBase* store, int32_t capacity) {
  const int32_t from = store->slots != nullptr ? store->slotCapacity : 0;
  // Values past the new capacity are released before the block is reallocated, because only the
  // first `kept` values are carried over.
  for (int32_t i = capacity; i < from; ++i) {
    RValue_Free(&store->slots[i]);
    RValue_InitUnset(&store->slots[i]);
  }
  const int32_t kept = capacity < from ? capacity : from;
  RValue* slots = CountedArray_ReallocValues(store->slots, kept, static_cast<size_t>(capacity > 0 ? capacity : 1));
  if (slots == nullptr) return false;
  store->slots = slots;
  for (int32_t i = from; i < capacity; ++i) RValue_InitUnset(&slots[i]);
  store->slotCapacity = capacity;
  if (store->slotCount > capacity) store->slotCount = capacity;
  return true;
}

// Builds an empty Array with room for `capacity` elements. Slot 0 gets an object holding
// "constructor" and slot 1 the element store, where JS_ElementStore looks for it.
void JS_NewArrayObject(RValue* result, int32_t capacity) {
  TBObjectBase* array = JS_AllocObject(0);
  JS_InitStandardObject(array);
  array->prototype = g_JS.arrayPrototype;
  if (array->prototype != nullptr) GC_WriteBarrier(array, array->prototype);
  array->className = "Array";
  array->flags |= OBJECT_FLAG_EXTENSIBLE;
  array->getOwnProperty = reinterpret_cast<ObjectModelRoutine>(&JS_Array_GetOwnProperty);
  array->defineOwnProperty = reinterpret_cast<ObjectModelRoutine>(&JS_Array_DefineOwnProperty);
  RValue_SetObject(result, array);
  // The array is reachable only through result at this point, and the allocations below may start
  // a collection, so result is set and rooted before them.
  GC_RootValuesScope roots(result, 1);
  JS_SetPropertyDirect(array, "length", JS_NewNativeAccessor(&JS_Array_GetLength, &JS_Array_SetLength), JS_ATTR_BUILTIN);
  TBObjectBase* constructorHolder = JS_AllocObject(0);
  JS_InitStandardObject(constructorHolder);
  JS_DefineObject(constructorHolder, "constructor", array, JS_ATTR_BUILTIN);
  JS_SetFixedObjectSlot(array, 0, constructorHolder, 0);
  JS_SetFixedObjectSlot(array, 1, JS_NewElementStore(capacity), 0);
}

// An unset result means there is no such property: the index is at or past slotCount, or the slot
// is a hole. Names that are not indices, "length" among them, take the default lookup.
void JS_Array_GetOwnProperty(TBObjectBase* object, RValue* result, const char* name) {
  uint32_t index = 0;
  if (!JS_IsIndexName(name, true, &index)) {
    JS_DefaultGetOwnProperty(object, result, name);
    return;
  }
  RValue_SetUnset(result);
  TBObjectBase* store = JS_ElementStore(object);
  if (store != nullptr && index < static_cast<uint32_t>(store->slotCount) &&
      RValue_Kind(&store->slots[index]) != VALUE_UNSET) {
    RValue_CopyConstruct(result, &store->slots[index]);
  }
}

// Answers 1 when stored, 0 when refused, and 2 when refused with throwFlag set; the index path
// raises no exception itself.
int32_t JS_Array_DefineOwnProperty(TBObjectBase* object, const char* name, RValue* value, bool throwFlag) {
  uint32_t index = 0;
  if (!JS_IsIndexName(name, true, &index)) return JS_DefaultDefineOwnProperty(object, name, value, throwFlag);
  // An index past what the runner keeps is refused rather than reserved.
  if (!StoreElement(object, index, value)) return throwFlag ? 2 : 0;
  return 1;
}

bool JS_Array_Put(TBObjectBase* object, const RValue* value, const char* name) {
  uint32_t index = 0;
  if (JS_IsIndexName(name, true, &index)) return StoreElement(object, index, value);
  RValue copy;
  // JS_DefineOwnProperty takes a value it may modify, so it gets a copy and the caller's const
  // value stays as it was.
  RValue_CopyConstruct(&copy, value);
  const bool stored = JS_DefineOwnProperty(object, name, &copy, false) == 1;
  RValue_Free(&copy);
  return stored;
}

// For an Array the answer is true even when no element is found, and result is then left
// untouched, so the caller sets its default beforehand. For other objects, false also covers a
// property that is absent or an index that does not convert to text.
bool JS_Array_GetElement(const RValue* array, const RValue* index, RValue* result) {
  TBObjectBase* object = JS_ObjectOf(array);
  if (RValue_Kind(array) != VALUE_OBJECT || object == nullptr) return false;
  if (!IsArray(object)) {
    RValue name;
    RValue_InitUnset(&name);
    bool found = false;
    if (JS_ToString(&name, index) == JS_DONE) {
      const char* text = RValue_GetText(&name);
      RValue_SetUnset(result);
      JS_GetProperty(object, result, text != nullptr ? text : "");
      found = RValue_Kind(result) != VALUE_UNSET;
    }
    RValue_Free(&name);
    return found;
  }
  if (RValue_Kind(index) == VALUE_UNDEFINED) return true;
  int32_t i = 0;
  switch (RValue_Kind(index)) {
    case VALUE_INT32: i = index->v32; break;
    case VALUE_INT64: i = static_cast<int32_t>(index->v64); break;
    case VALUE_REAL:
    case VALUE_BOOL: {
      const double d = index->val;
      // Fractions are cut toward zero, so 2.7 reads element 2. NaN, infinities and values out of
      // range become -1, which the unsigned comparison below turns into 4294967295, past the
      // count.
      i = std::isfinite(d) && std::fabs(d) < 2147483648.0 ? static_cast<int32_t>(d) : -1;
      break;
    }
    default: return true;
  }
  TBObjectBase* store = JS_ElementStore(object);
  if (store == nullptr || static_cast<uint32_t>(i) >= static_cast<uint32_t>(store->slotCount)) return true;
  RValue_Free(result);
  RValue_CopyConstruct(result, &store->slots[i]);
  return true;
}

void JS_Array_SetElement(const RValue* array, const RValue* index, const RValue* value) {
  TBObjectBase* object = JS_ObjectOf(array);
  if (RValue_Kind(array) != VALUE_OBJECT || !IsArray(object)) return;
  double d = -1.0;
  switch (RValue_Kind(index)) {
    case VALUE_REAL: d = index->val; break;
    case VALUE_INT32: d = index->v32; break;
    case VALUE_INT64: d = static_cast<double>(index->v64); break;
    default: return;  // other index kinds name no element
  }
  // Written as !(d >= 0.0) so that NaN is refused too. Unlike a read, a write with a fractional
  // index such as 2.5 is ignored. The upper bound also keeps the cast below in range.
  if (!(d >= 0.0) || d != std::floor(d) || d >= kJS_MaxElements) return;
  StoreElement(object, static_cast<uint32_t>(d), value);
}

void JS_Array_GetLength(RValue* result, CInstance* self, CInstance*, int, RValue*) {
  TBObjectBase* object = reinterpret_cast<TBObjectBase*>(self);
  TBObjectBase* store = IsArray(object) ? JS_ElementStore(object) : nullptr;
  RValue_SetReal(result, store != nullptr ? store->slotCount : 0);
}

void JS_Array_SetLength(RValue*, CInstance* self, CInstance*, int argc, RValue* args) {
  TBObjectBase* object = reinterpret_cast<TBObjectBase*>(self);
  if (argc < 1 || !IsArray(object)) return;
  TBObjectBase* store = JS_ElementStore(object);
  if (store == nullptr) return;
  const uint32_t before = JS_ThrowCount();
  const uint32_t length = Arg_GetUInt32(args, 0);
  // A value whose conversion threw reads as 0: the Array is left as it was, not emptied.
  if (JS_ThrewSince(before)) return;
  if (length > static_cast<uint32_t>(kJS_MaxElements)) {
    JS_ThrowRangeError("Array length too large");
    return;
  }
  const int32_t l = static_cast<int32_t>(length);
  const int32_t k = store->slotCapacity;
  GC_WriteTargetScope target(store);
  // A length equal to the room kept is a length like any below it: the count reaches it.
  if (l <= k) {
    // With count 5 and capacity 8, a length of 2 clears slots 2 to 4 and leaves the capacity at 8.
    // A length of 6 clears nothing and only raises the count.
    for (int32_t i = l; i < k && i < store->slotCount; ++i) RValue_SetUnset(&store->slots[i]);
    store->slotCount = l;
  } else if (l > k) {
    if (!JS_ResizeElementSlots(store, l)) return;
    // Filling starts at the old capacity, not the old count: with count 2, capacity 4 and length
    // 6, slots 4 and 5 become undefined while 2 and 3 keep what they hold.
    for (int32_t i = k; i < l; ++i) RValue_SetUndefined(&store->slots[i]);
    store->slotCount = l;
  }
}

// A single numeric argument is a length; anything else is a list of elements. So 3 gives an array
// of length 3, while the text "3" or the value true gives one element.
void JS_Array_Construct(RValue* result, CInstance*, CInstance*, int argc, RValue* args) {
  if (argc == 1) {
    const uint32_t kind = RValue_Kind(&args[0]);
    // -1 marks an invalid length: 2.5, NaN and negative numbers all end in the RangeError below.
    // That check comes before the size limit, so the two cases report different messages.
    double length = -1.0;
    bool lengthForm = true;
    if (kind == VALUE_REAL) {
      const double d = args[0].val;
      length = (d >= 0.0 && d <= 4294967295.0 && d == std::floor(d)) ? d : -1.0;
    } else if (kind == VALUE_INT32) {
      length = args[0].v32;
    } else if (kind == VALUE_INT64) {
      length = args[0].v64 >= 0 && args[0].v64 <= 4294967295LL ? static_cast<double>(args[0].v64) : -1.0;
    } else {
      lengthForm = false;
    }
    if (lengthForm) {
      if (length < 0.0) {
        JS_ThrowRangeError("NoMessage");
        return;
      }
      // A valid length the runner will not reserve room for.
      if (length > kJS_MaxElements) {
        JS_ThrowRangeError("Array length too large");
        return;
      }
      const int32_t n = static_cast<int32_t>(length);
      JS_NewArrayObject(result, n);
      TBObjectBase* store = JS_ElementStore(result->pObject);
      // Only the count is raised. No undefined values are written here, unlike when the "length"
      // setter grows the store.
      if (store != nullptr && JS_ResizeElementSlots(store, n > 0 ? n : 0)) store->slotCount = n;
      return;
    }
  }
  const int32_t n = argc > 0 ? argc : 0;
  JS_NewArrayObject(result, n);
  TBObjectBase* store = JS_ElementStore(result->pObject);
  if (store == nullptr) return;
  GC_WriteTargetScope target(store);
  // JS_NewElementStore caps its capacity at kJS_MaxElements, so a longer argument list still needs
  // more room here before the loop writes n slots.
  if (store->slotCapacity < n && !JS_ResizeElementSlots(store, n)) return;
  // Values passed as arguments carry no attributes of their own; elements made here are
  // enumerable, configurable and writable (the generic methods could not write them otherwise).
  for (int32_t i = 0; i < n; ++i) {
    RValue_CopyConstruct(&store->slots[i], &args[i]);
    store->slots[i].flags = (store->slots[i].flags & ~RVALUE_ATTRIBUTE_MASK) | JS_ATTR_ALL;
  }
  store->slotCount = n;
}

void JS_Array_isArray(RValue* result, CInstance*, CInstance*, int argc, RValue* args) {
  RValue_SetBool(result, argc >= 1 && RValue_Kind(&args[0]) == VALUE_OBJECT && IsArray(args[0].pObject));
}

void JS_Array_Init() {
  TBObjectBase* prototype = JS_AllocObject(0);
  JS_InitStandardObject(prototype);
  prototype->className = "[[Array]]";
  // Must be set before the first JS_NewArrayObject call, which copies this pointer into each new
  // array; arrays made earlier would keep whatever it held then.
  g_JS.arrayPrototype = prototype;
  JS_Array_AddPrototypeMethods(prototype);
  CScriptRef* constructor = JS_NewNativeFunction(&JS_Array_Construct, 0);
  // The same routine is both the function body and the construct hook, so Array(3) and new
  // Array(3) build the result in the same way.
  constructor->construct = &JS_Array_Construct;
  CScriptRef* isArray = JS_NewNativeFunction(&JS_Array_isArray, 0);
  JS_DefineObject(constructor, "isArray", isArray, 0);
  JS_DefineObject(prototype, "constructor", constructor, 0);
  JS_SetFixedObjectSlot(constructor, 0, prototype, 0);
  JS_DefineObject(JS_GlobalObject(), "Array", constructor, 0);
}
