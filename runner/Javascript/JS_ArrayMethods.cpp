// The methods of Array.prototype: the generic ones through "length" and index names, the store
// methods straight on the element store, the iteration family and sort.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "runner/Code/CountedArray.h"
#include "runner/Code/GC.h"
#include "runner/Javascript/JS_Standard.h"

namespace {

// Past 2^32 - 2 the names go on counting in decimal, as the length does.
std::string IndexName(uint64_t i) {
  char text[24];
  std::snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(i));
  return text;
}

TBObjectBase* This(CInstance* self) { return JS_ThisObject(self); }

// The elements the store methods work on: those of an Array or an arguments object. Slot 1 of
// any other this (the global object's variable 1, say) is no element store and is left alone.
TBObjectBase* StoreOf(TBObjectBase* object) {
  return JS_ClassIs(object, "Array") || JS_ClassIs(object, "Arguments") ? JS_ElementStore(object) : nullptr;
}

// The generic methods read and write through getters, setters and conversions, any of which may
// throw. Each step below answers false when it did: the method then stops at once, so nothing more
// of this is read or written while the exception goes on to its handler.
class Step {
 public:
  bool Done() const { return !JS_ThrewSince(before_); }

 private:
  uint32_t before_ = JS_ThrowCount();
};

// "length" read as a uint32.
bool FullLengthOf(TBObjectBase* object, uint32_t* out) {
  const Step step;
  JS_Temp length;
  JS_Get(object, &length.v, "length");
  JS_Temp word;
  const bool number = JS_ToUint32(&word.v, &length.v) == JS_DONE && RValue_Kind(&word.v) == VALUE_REAL;
  *out = number ? static_cast<uint32_t>(word.v.val) : 0;
  return step.Done();
}

// A length from script text may be far larger than any store the runner keeps: walking every
// index of it would take billions of steps. Up to this many the walk visits every index; beyond
// it (only objects other than Arrays get there) only the indices near the index names present.
constexpr auto kWalkLimit = static_cast<uint32_t>(kJS_MaxElements);

// The index names below `length` that the object or its prototypes hold, ascending.
std::vector<uint32_t> PresentIndices(TBObjectBase* object, uint32_t length) {
  std::vector<uint32_t> out;
  JS_PropertyEnumerator* e = JS_PropertyEnumerator_Create(object, 0);
  e->prototypes = true;
  JS_Temp name;
  while (JS_PropertyEnumerator_Next(e, &name.v)) {
    uint32_t index = 0;
    const std::string text = name.Text();
    // Only the names the walk itself would read ("%u"): "01" names no element here.
    if (JS_IsIndexName(text.c_str(), false, &index) && index < length && text == IndexName(index)) {
      out.push_back(index);
    }
  }
  JS_PropertyEnumerator_Delete(e);
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// Runs `visit` over the indices of [lo, hi), ascending or descending, until it answers false.
// For a length beyond the walk limit the indices are those `near` gives for each present index
// name (the ones whose step could read, write or remove anything); the rest would do nothing.
template <typename Near, typename Visit>
bool Walk(TBObjectBase* object, uint32_t length, int64_t lo, int64_t hi, bool ascending, Near near, Visit visit) {
  if (length <= kWalkLimit) {
    if (ascending) {
      for (int64_t k = lo; k < hi; ++k) {
        if (!visit(static_cast<uint32_t>(k))) return false;
      }
    } else {
      for (int64_t k = hi - 1; k >= lo; --k) {
        if (!visit(static_cast<uint32_t>(k))) return false;
      }
    }
    return true;
  }
  std::vector<int64_t> indices;
  for (const uint32_t present : PresentIndices(object, length)) {
    near(static_cast<int64_t>(present), [&](int64_t k) {
      if (k >= lo && k < hi) indices.push_back(k);
    });
  }
  std::sort(indices.begin(), indices.end());
  indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
  if (!ascending) std::reverse(indices.begin(), indices.end());
  for (const int64_t k : indices) {
    if (!visit(static_cast<uint32_t>(k))) return false;
  }
  return true;
}

// The index itself: a step that reads only its own index.
const auto kItself = [](int64_t present, auto add) { add(present); };

bool PutLength(TBObjectBase* object, double length) {
  const Step step;
  JS_Temp v;
  RValue_SetReal(&v.v, length);
  JS_Put(object, &v.v, "length", true);
  return step.Done();
}

bool Has(TBObjectBase* object, uint64_t i) {
  JS_Temp v;
  JS_GetProperty(object, &v.v, IndexName(i).c_str());
  return RValue_Kind(&v.v) != VALUE_UNSET;
}

bool GetAt(TBObjectBase* object, uint64_t i, RValue* out) {
  const Step step;
  JS_Get(object, out, IndexName(i).c_str());
  return step.Done();
}

// The element as a method answers it: a missing one is undefined, as the code that receives the
// answer would take an unset value for a variable that does not exist.
bool GetAnswerAt(TBObjectBase* object, uint64_t i, RValue* out) {
  if (!GetAt(object, i, out)) return false;
  if (RValue_Kind(out) == VALUE_UNSET) RValue_SetUndefined(out);
  return true;
}

bool PutAt(TBObjectBase* object, uint64_t i, const RValue* value) {
  const Step step;
  JS_Put(object, value, IndexName(i).c_str(), true);
  return step.Done();
}

bool DeleteAt(TBObjectBase* object, uint64_t i) {
  const Step step;
  JS_Temp answer;
  JS_DeleteProperty(object, &answer.v, IndexName(i).c_str(), true);
  return step.Done();
}

// Element `from` written at `to`, or `to` removed when `from` is missing.
bool Move(TBObjectBase* object, uint64_t from, uint64_t to) {
  if (!Has(object, from)) return DeleteAt(object, to);
  JS_Temp v;
  return GetAt(object, from, &v.v) && PutAt(object, to, &v.v);
}

// Integer arguments: int32, a number truncated toward zero.
int32_t IntArg(const RValue* v) {
  JS_Temp word;
  if (JS_ToInt32(&word.v, v) != JS_DONE || RValue_Kind(&word.v) != VALUE_REAL) return 0;
  return static_cast<int32_t>(word.v.val);
}

// A relative position (negative from the end) clamped to 0..length.
uint32_t Relative(int32_t position, uint32_t length) {
  if (position < 0) {
    const int64_t p = static_cast<int64_t>(length) + position;
    return p < 0 ? 0 : static_cast<uint32_t>(p);
  }
  return static_cast<uint32_t>(position) > length ? length : static_cast<uint32_t>(position);
}

// ---- join, toString, toLocaleString -----------------------------------------------------------

// The objects whose join (or toLocaleString) is running further up the call chain. An array that
// holds itself, directly or through others, would otherwise recurse until the native stack runs
// out; met again, it joins as the empty text.
std::vector<TBObjectBase*> g_Joining;

class JoinScope {
 public:
  explicit JoinScope(TBObjectBase* object) : entered_(!Active(object)) {
    if (entered_) g_Joining.push_back(object);
  }
  ~JoinScope() {
    if (entered_) g_Joining.pop_back();
  }
  JoinScope(const JoinScope&) = delete;
  JoinScope& operator=(const JoinScope&) = delete;
  bool Cyclic() const { return !entered_; }

 private:
  static bool Active(TBObjectBase* object) {
    return std::find(g_Joining.begin(), g_Joining.end(), object) != g_Joining.end();
  }
  bool entered_;
};

void Join(RValue* result, CInstance* self, CInstance*, int argc, RValue* args) {
  TBObjectBase* object = This(self);
  const JoinScope scope(object);
  if (scope.Cyclic()) {
    JS_SetText(result, "");
    return;
  }
  std::string separator = ",";
  // An undefined separator is the default one, as a missing one is.
  if (argc >= 1 && RValue_Kind(&args[0]) != VALUE_UNDEFINED) {
    // A conversion that threw passes its exception on; only a plain failure becomes a TypeError.
    const int32_t answer = JS_ToText(&args[0], &separator);
    if (answer == JS_EXCEPTION) return;
    if (answer != JS_DONE) {
      JS_ThrowTypeError("Array.join : toString on seperator caused exception");
      return;
    }
  }
  uint32_t length = 0;
  if (!FullLengthOf(object, &length)) return;
  std::string text;
  // Every element but a missing one is followed by the separator, unless it is the last: a
  // missing element drops the separator before the next one.
  const bool joined = Walk(object, length, 0, length, true, kItself, [&](uint32_t i) {
    JS_Temp element;
    if (!GetAt(object, i, &element.v)) return false;
    const uint32_t kind = RValue_Kind(&element.v);
    if (kind == VALUE_UNSET) return true;
    if (kind != VALUE_UNDEFINED && kind != VALUE_NULL) {
      std::string piece;
      const int32_t answer = JS_ToText(&element.v, &piece);
      if (answer == JS_EXCEPTION) return false;
      if (answer != JS_DONE) {
        JS_ThrowTypeError("Array.join : toString on element caused exception");
        return false;
      }
      text += piece;
    }
    if (i + 1 < length) text += separator;
    return true;
  });
  if (joined) JS_SetText(result, text);
}

void ToStringMethod(RValue* result, CInstance* self, CInstance*, int, RValue*) {
  TBObjectBase* object = This(self);
  const Step read;
  JS_Temp join;
  JS_Get(object, &join.v, "join");
  if (!read.Done()) return;
  if (JS_IsCallable(&join.v)) {
    JS_CallFunction(object, result, join.v.pObject, 0, nullptr);
    return;
  }
  JS_SetText(result, std::string("[object ") + (object->className != nullptr ? object->className : "") + "]");
}

void ToLocaleStringMethod(RValue* result, CInstance* self, CInstance*, int, RValue*) {
  TBObjectBase* object = This(self);
  const JoinScope scope(object);
  if (scope.Cyclic()) {
    JS_SetText(result, "");
    return;
  }
  uint32_t length = 0;
  if (!FullLengthOf(object, &length)) return;
  std::string text;
  // Holes as join treats them: a missing element also drops the separator after it.
  const bool joined = Walk(object, length, 0, length, true, kItself, [&](uint32_t i) {
    JS_Temp element;
    if (!GetAt(object, i, &element.v)) return false;
    const uint32_t kind = RValue_Kind(&element.v);
    if (kind == VALUE_UNSET) return true;
    if (kind != VALUE_UNDEFINED && kind != VALUE_NULL) {
      JS_Temp wrapped;
      if (F_JS_ToObject(&wrapped.v, &element.v) != JS_DONE) {
        JS_ThrowTypeError("Array.toLocaleString : toString on element caused exception");
        return false;
      }
      const Step read;
      JS_Temp method;
      JS_Get(wrapped.v.pObject, &method.v, "toLocaleString");
      if (!read.Done()) return false;
      if (JS_IsCallable(&method.v)) {
        // A method that answers nothing answers undefined, as every call the model makes does.
        JS_Temp answer;
        RValue_SetUndefined(&answer.v);
        if (JS_CallChecked(wrapped.v.pObject, &answer.v, method.v.pObject, 0, nullptr) == JS_EXCEPTION) return false;
        std::string piece;
        const int32_t converted = JS_ToText(&answer.v, &piece);
        if (converted == JS_EXCEPTION) return false;
        if (converted == JS_DONE) text += piece;
      }
    }
    if (i + 1 < length) text += ",";
    return true;
  });
  if (joined) JS_SetText(result, text);
}

// ---- concat, pop, push, reverse, shift, slice, splice, unshift ------------------------------

void Concat(RValue* result, CInstance* self, CInstance*, int argc, RValue* args) {
  JS_Temp out;
  JS_NewArrayObject(&out.v, 8);
  TBObjectBase* array = out.v.pObject;
  // An argument's conversion runs script code: the Array being built must outlive a collection.
  GC_RootValuesScope roots(&out.v, 1);
  JS_Temp thisValue;
  RValue_SetObject(&thisValue.v, This(self));
  for (int item = -1; item < argc; ++item) {
    const RValue* v = item < 0 ? &thisValue.v : &args[item];
    TBObjectBase* object = JS_AsObject(v);
    if (JS_ClassIs(object, "Array")) {
      TBObjectBase* store = JS_ElementStore(object);
      for (int32_t i = 0; store != nullptr && i < store->slotCount; ++i) {
        if (RValue_Kind(&store->slots[i]) != VALUE_UNSET) JS_Array_Append(array, &store->slots[i], JS_ATTR_BUILTIN);
      }
      continue;
    }
    std::string text;
    const int32_t answer = JS_ToText(v, &text);
    if (answer == JS_EXCEPTION) return;
    if (answer != JS_DONE) {
      JS_ThrowTypeError("Array.concat : toString on element caused exception");
      return;
    }
    JS_Array_AppendText(array, text);
  }
  RValue_Assign(result, &out.v);
}

void Pop(RValue* result, CInstance* self, CInstance*, int, RValue*) {
  TBObjectBase* object = This(self);
  uint32_t length = 0;
  RValue_Free(result);
  RValue_SetUndefined(result);
  if (!FullLengthOf(object, &length) || length == 0) return;
  // Once deleted the element lives only in result, across the length's setter.
  GC_RootValuesScope held(result, 1);
  if (GetAnswerAt(object, length - 1, result) && DeleteAt(object, length - 1)) PutLength(object, length - 1.0);
}

void Push(RValue* result, CInstance* self, CInstance*, int argc, RValue* args) {
  TBObjectBase* object = This(self);
  if (argc == 1 && JS_ClassIs(object, "Array")) {
    TBObjectBase* store = JS_ElementStore(object);
    if (store != nullptr) {
      if (store->slotCount < kJS_MaxElements) JS_SetSlotValue(store, store->slotCount, &args[0]);
      RValue_SetReal(result, store->slotCount);
      return;
    }
  }
  uint32_t length = 0;
  if (!FullLengthOf(object, &length)) return;
  double n = length;
  for (int i = 0; i < argc; ++i, n += 1.0) {
    // Past 2^32 - 2 the names go on counting in decimal, as the length does: an argument is
    // neither dropped nor wrapped round onto the first elements.
    char name[32];
    std::snprintf(name, sizeof name, "%.0f", n);
    const Step step;
    JS_Put(object, &args[i], name, true);
    if (!step.Done()) return;
  }
  if (PutLength(object, n)) RValue_SetReal(result, n);
}

void Reverse(RValue* result, CInstance* self, CInstance*, int, RValue*) {
  TBObjectBase* object = This(self);
  uint32_t length = 0;
  if (!FullLengthOf(object, &length)) return;
  const int64_t last = static_cast<int64_t>(length) - 1;
  // A pair is touched when either of its two ends is present.
  const auto pairOf = [last](int64_t present, auto add) { add(present <= last - present ? present : last - present); };
  const bool reversed = Walk(object, length, 0, length / 2, true, pairOf, [&](uint32_t lower) {
    const uint32_t upper = length - lower - 1;
    JS_Temp lowerValue;
    JS_Temp upperValue;
    // After the first write one of the two lives only here, across the other's setter.
    GC_RootValuesScope heldLower(&lowerValue.v, 1);
    GC_RootValuesScope heldUpper(&upperValue.v, 1);
    const bool lowerExists = Has(object, lower);
    const bool upperExists = Has(object, upper);
    if (lowerExists && !GetAt(object, lower, &lowerValue.v)) return false;
    if (upperExists && !GetAt(object, upper, &upperValue.v)) return false;
    bool done = true;
    if (lowerExists && upperExists) {
      done = PutAt(object, lower, &upperValue.v) && PutAt(object, upper, &lowerValue.v);
    } else if (upperExists) {
      done = PutAt(object, lower, &upperValue.v) && DeleteAt(object, upper);
    } else if (lowerExists) {
      done = DeleteAt(object, lower) && PutAt(object, upper, &lowerValue.v);
    }
    return done;
  });
  if (!reversed) return;
  RValue_Free(result);
  RValue_SetObject(result, object);
}

void Shift(RValue* result, CInstance* self, CInstance*, int, RValue*) {
  TBObjectBase* object = This(self);
  uint32_t length = 0;
  RValue_Free(result);
  RValue_SetUndefined(result);
  if (!FullLengthOf(object, &length)) return;
  if (length == 0) {
    PutLength(object, 0);
    return;
  }
  // Once overwritten the first element lives only in result, across the getters and setters below.
  GC_RootValuesScope held(result, 1);
  if (!GetAnswerAt(object, 0, result)) return;
  // Step k moves element k down, or removes k - 1 when k is missing.
  const auto stepsOf = [](int64_t present, auto add) {
    add(present);
    add(present + 1);
  };
  if (!Walk(object, length, 1, length, true, stepsOf, [&](uint32_t k) { return Move(object, k, k - 1); })) return;
  if (DeleteAt(object, length - 1)) PutLength(object, length - 1.0);
}

void Slice(RValue* result, CInstance* self, CInstance*, int argc, RValue* args) {
  TBObjectBase* object = This(self);
  const Step arguments;
  uint32_t length = 0;
  if (!FullLengthOf(object, &length)) return;
  const uint32_t start = Relative(IntArg(JS_Arg(argc, args, 0)), length);
  // A start that threw: the end is not converted (its own throw would replace the exception).
  if (!arguments.Done()) return;
  const RValue* endArg = JS_Arg(argc, args, 1);
  const uint32_t end = RValue_Kind(endArg) == VALUE_UNDEFINED ? length : Relative(IntArg(endArg), length);
  if (!arguments.Done()) return;
  JS_Temp out;
  JS_NewArrayObject(&out.v, end > start ? static_cast<int32_t>(end - start < 1024 ? end - start : 1024) : 0);
  // The elements' getters run script code: the Array being built must outlive a collection.
  GC_RootValuesScope roots(&out.v, 1);
  const bool copied = Walk(object, length, start, end, true, kItself, [&](uint32_t k) {
    if (!Has(object, k)) return true;
    JS_Temp v;
    if (!GetAt(object, k, &v.v)) return false;
    JS_Array_Append(out.v.pObject, &v.v, JS_ATTR_ALL);
    return true;
  });
  if (copied) RValue_Assign(result, &out.v);
}

void Splice(RValue* result, CInstance* self, CInstance*, int argc, RValue* args) {
  TBObjectBase* object = This(self);
  const Step arguments;
  uint32_t length = 0;
  if (!FullLengthOf(object, &length)) return;
  const uint32_t start = Relative(IntArg(JS_Arg(argc, args, 0)), length);
  if (!arguments.Done()) return;
  // A missing delete count is ToInteger(undefined): nothing is deleted.
  int64_t count = IntArg(JS_Arg(argc, args, 1));
  if (!arguments.Done()) return;
  if (count < 0) count = 0;
  if (count > static_cast<int64_t>(length) - start) count = static_cast<int64_t>(length) - start;
  const uint32_t deleted = static_cast<uint32_t>(count);
  const uint32_t items = argc > 2 ? static_cast<uint32_t>(argc - 2) : 0;
  JS_Temp removed;
  JS_NewArrayObject(&removed.v, deleted < 1024 ? static_cast<int32_t>(deleted) : 1024);
  // The getters and setters of this run script code: the Array of removed elements must outlive
  // a collection.
  GC_RootValuesScope roots(&removed.v, 1);
  // Element k of the removed ones at index k (holes stay holes).
  {
    TBObjectBase* store = JS_ElementStore(removed.v.pObject);
    if (store != nullptr) {
      GC_WriteTargetScope target(store);
      const int64_t from = start;
      const bool read = Walk(object, length, from, from + deleted, true, kItself, [&](uint32_t at) {
        if (!Has(object, at)) return true;
        JS_Temp v;
        if (!GetAt(object, at, &v.v)) return false;
        // An Array holds no element that far: the removed one is read but not kept.
        const int64_t k = at - from;
        if (k >= kJS_MaxElements) return true;
        const int32_t before = store->slotCount;
        JS_SetSlotValue(store, static_cast<int32_t>(k), &v.v);
        // Growing the store filled the skipped slots with undefined: they are holes here.
        for (int32_t i = before; i < static_cast<int32_t>(k) && i < store->slotCount; ++i) {
          RValue_SetUnset(&store->slots[i]);
        }
        return true;
      });
      if (!read) return;
    }
  }
  // A step reads one index and writes another: it is visited when either is present.
  const int64_t d = deleted;
  const int64_t n = items;
  const int64_t len = length;
  if (n < d) {
    const auto stepsOf = [d, n](int64_t present, auto add) {
      add(present - d);
      add(present - n);
    };
    if (!Walk(object, length, start, len - d, true, stepsOf,
              [&](uint32_t k) { return Move(object, k + static_cast<uint64_t>(d), k + static_cast<uint64_t>(n)); })) {
      return;
    }
    const auto remove = [&](uint32_t k) { return DeleteAt(object, k); };
    if (!Walk(object, length, len - d + n, len, false, kItself, remove)) return;
  } else if (n > d) {
    // Step k (from the top down) moves k + d - 1 to k + n - 1.
    const auto stepsOf = [d, n](int64_t present, auto add) {
      add(present - d + 1);
      add(present - n + 1);
    };
    if (!Walk(object, length, static_cast<int64_t>(start) + 1, len - d + 1, false, stepsOf, [&](uint32_t k) {
          return Move(object, k + static_cast<uint64_t>(d) - 1, k + static_cast<uint64_t>(n) - 1);
        })) {
      return;
    }
  }
  for (uint32_t i = 0; i < items; ++i) {
    if (!PutAt(object, static_cast<uint64_t>(start) + i, &args[i + 2])) return;
  }
  if (PutLength(object, static_cast<double>(length) - deleted + items)) RValue_Assign(result, &removed.v);
}

void Unshift(RValue* result, CInstance* self, CInstance*, int argc, RValue* args) {
  TBObjectBase* store = StoreOf(This(self));
  if (store == nullptr) {
    RValue_SetReal(result, 0);
    return;
  }
  const int32_t count = store->slotCount;
  if (argc > 0 && static_cast<int64_t>(count) + argc <= kJS_MaxElements) {
    GC_WriteTargetScope target(store);
    const int32_t total = count + argc;
    // Capacity and count both become count + argc: a later "length" store measures from the
    // capacity, so a larger one left behind would keep holes where undefined elements belong.
    if (!JS_ResizeElementSlots(store, total)) {
      RValue_SetReal(result, store->slotCount);
      return;
    }
    for (int32_t i = count - 1; i >= 0; --i) {
      RValue_Free(&store->slots[i + argc]);
      store->slots[i + argc] = store->slots[i];
      RValue_InitUnset(&store->slots[i]);
    }
    CountedArray_NoteValuesMoved(&store->slots[argc], count, reinterpret_cast<uintptr_t>(store->slots));
    store->slotCount = total;
    // Values passed as arguments carry no attributes of their own: as in the constructor, the new
    // elements are enumerable, configurable and writable, or no later write could change them.
    for (int32_t i = 0; i < argc; ++i) {
      RValue_CopyConstruct(&store->slots[i], &args[i]);
      store->slots[i].flags = (store->slots[i].flags & ~RVALUE_ATTRIBUTE_MASK) | JS_ATTR_ALL;
    }
  }
  RValue_SetReal(result, store->slotCount);
}

// ---- indexOf, lastIndexOf -------------------------------------------------------------------

void IndexOf(RValue* result, CInstance* self, CInstance*, int argc, RValue* args) {
  TBObjectBase* store = StoreOf(This(self));
  const RValue* wanted = JS_Arg(argc, args, 0);
  const Step argument;
  const int32_t start = argc >= 2 ? IntArg(&args[1]) : 0;
  if (!argument.Done()) return;
  double found = -1;
  if (store != nullptr && start >= 0) {
    for (int32_t i = start; i < store->slotCount; ++i) {
      if (RValue_Kind(&store->slots[i]) != VALUE_UNSET && JS_StrictEquals(&store->slots[i], wanted)) {
        found = i;
        break;
      }
    }
  }
  RValue_SetReal(result, found);
}

void LastIndexOf(RValue* result, CInstance* self, CInstance*, int argc, RValue* args) {
  TBObjectBase* store = StoreOf(This(self));
  const RValue* wanted = JS_Arg(argc, args, 0);
  double found = -1;
  if (store != nullptr) {
    const Step argument;
    int32_t start = argc >= 2 ? IntArg(&args[1]) : store->slotCount - 1;
    if (!argument.Done()) return;
    if (start > store->slotCount - 1) start = store->slotCount - 1;
    for (int32_t i = start; i >= 0; --i) {
      if (RValue_Kind(&store->slots[i]) != VALUE_UNSET && JS_StrictEquals(&store->slots[i], wanted)) {
        found = i;
        break;
      }
    }
  }
  RValue_SetReal(result, found);
}

// ---- the iteration family ----------------------------------------------------------------------

enum class Iteration { kEvery, kSome, kForEach, kMap, kFilter };

const char* NameOf(Iteration kind) {
  switch (kind) {
    case Iteration::kEvery: return "every";
    case Iteration::kSome: return "some";
    case Iteration::kForEach: return "forEach";
    case Iteration::kMap: return "map";
    case Iteration::kFilter: return "filter";
  }
  return "";
}

// The element at i as the walk sees it (missing when beyond the store or unset).
bool ElementAt(TBObjectBase* array, int32_t i, RValue* out) {
  TBObjectBase* store = StoreOf(array);
  if (store == nullptr || i >= store->slotCount || RValue_Kind(&store->slots[i]) == VALUE_UNSET) return false;
  RValue_CopyConstruct(out, &store->slots[i]);
  return true;
}

void Iterate(Iteration kind, RValue* result, CInstance* self, int argc, RValue* args) {
  TBObjectBase* array = This(self);
  TBObjectBase* store = StoreOf(array);
  const int32_t count = store != nullptr ? store->slotCount : 0;
  const RValue* callback = JS_Arg(argc, args, 0);
  if (!JS_IsCallable(callback)) {
    JS_ThrowTypeError((std::string("Could not call comparison function from Array.prototype.") + NameOf(kind)).c_str());
    return;
  }
  TBObjectBase* thisArg = JS_AsObject(JS_Arg(argc, args, 1));
  JS_Temp out;
  if (kind == Iteration::kMap || kind == Iteration::kFilter) {
    JS_NewArrayObject(&out.v, kind == Iteration::kMap ? count : 8);
    if (kind == Iteration::kMap) {
      TBObjectBase* outStore = JS_ElementStore(out.v.pObject);
      if (outStore != nullptr && outStore->slotCapacity >= count) outStore->slotCount = count;
    }
  } else if (kind == Iteration::kEvery) {
    RValue_SetBool(&out.v, true);
  } else if (kind == Iteration::kSome) {
    RValue_SetBool(&out.v, false);
  }
  GC_RootValuesScope roots(&out.v, 1);
  for (int32_t i = 0; i < count; ++i) {
    RValue argv[3];
    RValue_InitUnset(&argv[0]);
    if (!ElementAt(array, i, &argv[0])) continue;
    RValue_InitUnset(&argv[1]);
    RValue_SetReal(&argv[1], i);
    RValue_InitUnset(&argv[2]);
    RValue_SetObject(&argv[2], array);
    JS_Temp answer;
    RValue_SetUndefined(&answer.v);
    // The callback may remove the element from the array: its copy here must outlive a
    // collection inside the call.
    int32_t called;
    {
      GC_RootValuesScope held(argv, 3);
      called = JS_CallChecked(thisArg, &answer.v, callback->pObject, 3, argv);
    }
    bool stop = called == JS_EXCEPTION;
    if (!stop) {
      switch (kind) {
        case Iteration::kEvery:
          if (!JS_ToBoolean(&answer.v)) {
            RValue_SetBool(&out.v, false);
            stop = true;
          }
          break;
        case Iteration::kSome:
          if (JS_ToBoolean(&answer.v)) {
            RValue_SetBool(&out.v, true);
            stop = true;
          }
          break;
        case Iteration::kForEach: break;
        case Iteration::kMap: {
          TBObjectBase* outStore = JS_ElementStore(out.v.pObject);
          if (outStore != nullptr && i < outStore->slotCount) {
            GC_WriteTargetScope target(outStore);
            RValue_Assign(&outStore->slots[i], &answer.v);
            outStore->slots[i].flags = (outStore->slots[i].flags & ~RVALUE_ATTRIBUTE_MASK) | JS_ATTR_BUILTIN;
          }
          break;
        }
        case Iteration::kFilter:
          if (JS_ToBoolean(&answer.v)) JS_Array_Append(out.v.pObject, &argv[0], JS_ATTR_BUILTIN);
          break;
      }
    }
    for (RValue& a : argv) RValue_Free(&a);
    if (called == JS_EXCEPTION) return;
    if (stop) break;
  }
  if (kind != Iteration::kForEach) RValue_Assign(result, &out.v);
}

void Every(RValue* r, CInstance* s, CInstance*, int argc, RValue* a) { Iterate(Iteration::kEvery, r, s, argc, a); }
void Some(RValue* r, CInstance* s, CInstance*, int argc, RValue* a) { Iterate(Iteration::kSome, r, s, argc, a); }
void ForEach(RValue* r, CInstance* s, CInstance*, int argc, RValue* a) { Iterate(Iteration::kForEach, r, s, argc, a); }
void Map(RValue* r, CInstance* s, CInstance*, int argc, RValue* a) { Iterate(Iteration::kMap, r, s, argc, a); }
void Filter(RValue* r, CInstance* s, CInstance*, int argc, RValue* a) { Iterate(Iteration::kFilter, r, s, argc, a); }

void Reduce(bool right, RValue* result, CInstance* self, int argc, RValue* args) {
  TBObjectBase* array = This(self);
  TBObjectBase* store = StoreOf(array);
  const int32_t count = store != nullptr ? store->slotCount : 0;
  const char* name = right ? "reduceRight" : "reduce";
  const RValue* callback = JS_Arg(argc, args, 0);
  if (!JS_IsCallable(callback)) {
    JS_ThrowTypeError((std::string("Could not call comparison function from Array.prototype.") + name).c_str());
    return;
  }
  JS_Temp accumulator;
  int32_t i = right ? count - 1 : 0;
  const int32_t step = right ? -1 : 1;
  if (argc >= 2) {
    RValue_CopyConstruct(&accumulator.v, &args[1]);
  } else {
    // The first element present starts the walk.
    while (i >= 0 && i < count && !ElementAt(array, i, &accumulator.v)) i += step;
    if (RValue_Kind(&accumulator.v) == VALUE_UNSET) {
      JS_ThrowTypeError("Reduce of empty array with no initial value");
      return;
    }
    i += step;
  }
  GC_RootValuesScope roots(&accumulator.v, 1);
  for (; i >= 0 && i < count; i += step) {
    RValue argv[3];
    RValue_InitUnset(&argv[1]);
    if (!ElementAt(array, i, &argv[1])) continue;
    argv[0] = accumulator.v;
    RValue_InitUnset(&accumulator.v);
    RValue_InitUnset(&argv[2]);
    RValue_SetReal(&argv[2], i);
    RValue_SetUndefined(&accumulator.v);
    // The previous accumulator now lives only in argv: a collection inside the callback must
    // still see it.
    int32_t called;
    {
      GC_RootValuesScope held(argv, 3);
      called = JS_CallChecked(nullptr, &accumulator.v, callback->pObject, 3, argv);
    }
    for (RValue& a : argv) RValue_Free(&a);
    if (called == JS_EXCEPTION) return;
  }
  RValue_Assign(result, &accumulator.v);
}

void ReduceLeft(RValue* r, CInstance* s, CInstance*, int argc, RValue* a) { Reduce(false, r, s, argc, a); }
void ReduceRight(RValue* r, CInstance* s, CInstance*, int argc, RValue* a) { Reduce(true, r, s, argc, a); }

// ---- sort -----------------------------------------------------------------------------------------

void Sort(RValue* result, CInstance* self, CInstance*, int argc, RValue* args) {
  TBObjectBase* array = This(self);
  JS_SortCompare compare = &JS_SortCompareDefault;
  void* context = nullptr;
  // An undefined comparison is the default one, as a missing one is.
  if (argc >= 1 && RValue_Kind(&args[0]) != VALUE_UNDEFINED) {
    if (!JS_IsCallable(&args[0])) {
      JS_ThrowTypeError("Could not call comparison function from Array.prototype.sort");
      return;
    }
    compare = &JS_SortCompareUser;
    context = &args[0];
  }
  TBObjectBase* store = StoreOf(array);
  if (store != nullptr && store->slotCount > 1) {
    // The comparisons run script code, which may grow or shrink this very store: the elements
    // are sorted in a copy of their own and written back, so no comparison can leave the sort
    // holding freed storage.
    std::vector<RValue> values(static_cast<size_t>(store->slotCount));
    for (int32_t i = 0; i < store->slotCount; ++i) RValue_CopyConstruct(&values[i], &store->slots[i]);
    GC_RootValuesScope roots(values.data(), static_cast<int32_t>(values.size()));
    const int32_t answer = JS_QuickSort(values.data(), 0, static_cast<int32_t>(values.size()) - 1, context, compare);
    store = StoreOf(array);
    if (answer == 0 && store != nullptr) {
      GC_WriteTargetScope target(store);
      const int32_t n = std::min(store->slotCount, static_cast<int32_t>(values.size()));
      for (int32_t i = 0; i < n; ++i) RValue_Assign(&store->slots[i], &values[i]);
    }
    for (RValue& v : values) RValue_Free(&v);
    if (answer == JS_SORT_EXCEPTION) return;
    if (answer == JS_SORT_CONVERSION_FAILED) {
      JS_ThrowTypeError("Could not convert array entry to string in call to Array.prototype.sort.");
      return;
    }
  }
  RValue_Free(result);
  RValue_SetObject(result, array);
}

}  // namespace

void JS_Array_AddPrototypeMethods(TBObjectBase* prototype) {
  struct Method {
    const char* name;
    JS_NativeRoutine body;
    int32_t length;
  };
  static const Method kMethods[] = {
      {"toString", &ToStringMethod, 0}, {"toLocaleString", &ToLocaleStringMethod, 0},
      {"concat", &Concat, 1},           {"join", &Join, 0},
      {"pop", &Pop, 0},                 {"push", &Push, 1},
      {"reverse", &Reverse, 0},         {"shift", &Shift, 0},
      {"slice", &Slice, 2},             {"sort", &Sort, 1},
      {"splice", &Splice, 2},           {"unshift", &Unshift, 1},
      {"indexOf", &IndexOf, 1},         {"lastIndexOf", &LastIndexOf, 1},
      {"every", &Every, 1},             {"some", &Some, 1},
      {"forEach", &ForEach, 1},         {"map", &Map, 1},
      {"filter", &Filter, 1},           {"reduce", &ReduceLeft, 1},
      {"reduceRight", &ReduceRight, 1},
  };
  for (const Method& m : kMethods) JS_DefineMethod(prototype, m.name, m.body, m.length);
}
