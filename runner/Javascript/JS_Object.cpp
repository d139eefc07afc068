// Objects of the model and the property operations every standard object goes through.
#include "runner/Javascript/JS_Object.h"

#include <cstring>

#include "runner/Code/CountedArray.h"
#include "runner/Code/Error.h"
#include "runner/Code/GC.h"
#include "runner/Code/VariableNames.h"
#include "runner/Code/Variable_Global.h"
#include "runner/Platform/GlobalObjectTable.h"

// Holds the property layer of the script object model. Reads, defines and deletes go through
// hooks, where FindHook takes the nearest one along the prototype chain, and the default routines
// work on the cells that JS_PropertyCell finds. JS_Get and JS_Put sit above that and add
// inheritance and accessor calls. A value's flags carry the property attributes, and a cell of
// kind VALUE_UNSET counts as no property. JS_InitStandardObject and JS_AllocFunction copy
// prototypes out of g_JS, so those must be filled before objects that depend on them are made.
JS_Globals g_JS;

// Tells where properties live: for instances and the global object a name's id indexes the slot
// vector, while other objects keep their cells in memberHash and use slots for elements and
// internal values.
bool JS_NamesInSlots(const TBObjectBase* object) {
  return object->slots != nullptr &&
         (object->objectKind == OBJECT_KIND_INSTANCE || object == Variable_Global_Instance());
}

// The table index has to be assigned before it can be noted for generation 0, so the order of
// these steps matters.
void JS_RegisterObject(TBObjectBase* object) {
  object->tableIndex = GlobalObjectTable_Add(object);
  object->generation = 0;
  object->birthEpoch = GC_CurrentEpoch();
  if (GC_IsEnabled()) GC_NoteGeneration0Index(object->tableIndex);
}

namespace {

// Groups a stored undefined with a missing value. JS_GetProperty is stricter: there just unset
// means not found, and undefined ends the search.
bool Absent(const RValue* v) {
  const uint32_t kind = RValue_Kind(v);
  return kind == VALUE_UNSET || kind == VALUE_UNDEFINED;
}

// The hook of the first object along the chain that has one.
ObjectModelRoutine FindHook(TBObjectBase* object, ObjectModelRoutine TBObjectBase::*field) {
  // The search starts at the object itself, so its own hook wins over an inherited one. Callers
  // still pass the original object to the hook, not the one it was found on.
  for (TBObjectBase* p = object; p != nullptr; p = p->prototype) {
    if (p->*field != nullptr) return p->*field;
  }
  return nullptr;
}

// Grows the slot vector to at least `needed` slots; new slots are unset.
bool GrowSlotVector(TBObjectBase* object, int64_t needed) {
  if (needed <= object->slotCapacity && object->slots != nullptr) return true;
  if (needed > kJS_MaxElements + 2) return false;
  // Grows by half so that repeated appends do not reallocate each time: capacity 10 with 11 needed
  // becomes 15. From 0 the product is 0, and the needed size is taken. Near the limit the growth
  // also falls back to the exact need.
  int64_t grown = static_cast<int64_t>(object->slotCapacity) * 3 / 2;
  if (grown < needed) grown = needed;
  if (grown > kJS_MaxElements + 2) grown = needed;
  // Without a vector there is nothing to keep, whatever the capacity says, so every slot counts as
  // new and is set to unset below.
  const int64_t from = object->slots == nullptr ? 0 : object->slotCapacity;
  RValue* slots = CountedArray_ReallocValues(object->slots, static_cast<int32_t>(from), static_cast<size_t>(grown));
  if (slots == nullptr) return false;
  object->slots = slots;
  for (int64_t i = from; i < grown; ++i) RValue_InitUnset(&slots[i]);
  // Only the capacity changes; raising slotCount is left to the callers, who know which slots are
  // in use.
  object->slotCapacity = static_cast<int32_t>(grown);
  return true;
}

}  // namespace

TBObjectBase* JS_GlobalObject() { return Variable_Global_Instance(); }

// Accepts both kinds because the halves of an accessor object are stored as VALUE_ACCESSOR. Null
// is also the answer for a half that was never given.
TBObjectBase* JS_ObjectOf(const RValue* value) {
  const uint32_t kind = RValue_Kind(value);
  return kind == VALUE_OBJECT || kind == VALUE_ACCESSOR ? value->pObject : nullptr;
}

// Sets the defaults of a plain object. Callers that need another prototype or class name, such as
// JS_AllocFunction, must set them after this call, or it would overwrite them.
void JS_InitStandardObject(TBObjectBase* object) {
  object->prototype = g_JS.objectPrototype;
  if (object->prototype != nullptr) GC_WriteBarrier(object, object->prototype);
  object->flags |= OBJECT_FLAG_EXTENSIBLE;
  object->className = "Object";
  JS_UseDefaultPropertyRoutines(object);
}

// The hooks share one stored pointer type. JS_GetOwnProperty, JS_DeleteProperty and
// JS_DefineOwnProperty cast them back, so a routine put in a field must have exactly the signature
// of that field's hook.
void JS_UseDefaultPropertyRoutines(TBObjectBase* object) {
  object->getOwnProperty = reinterpret_cast<ObjectModelRoutine>(&JS_DefaultGetOwnProperty);
  object->deleteProperty = reinterpret_cast<ObjectModelRoutine>(&JS_DefaultDeleteProperty);
  object->defineOwnProperty = reinterpret_cast<ObjectModelRoutine>(&JS_DefaultDefineOwnProperty);
}

namespace {

// The stores of game code copy the stored value's attribute bits into the variable (a constant
// brings none): a variable of the game stays writable through the instance value all the same.
void InstanceGetOwnProperty(TBObjectBase* object, RValue* result, const char* name) {
  JS_DefaultGetOwnProperty(object, result, name);
  // An unset result must stay unset, or a missing variable would seem to exist; an accessor keeps
  // its own attributes.
  if (RValue_Kind(result) == VALUE_UNSET || JS_IsAccessorValue(result)) return;
  // This changes the copy handed out, not the stored cell. JS_CanPut and
  // JS_DefaultDefineOwnProperty read through the same hook and so see the variable as fully
  // changeable.
  result->flags = (result->flags & ~RVALUE_ATTRIBUTE_MASK) | JS_ATTR_ALL;
}

}  // namespace

// The defaults go in first, then the read hook is replaced; in the other order the defaults would
// undo it.
void JS_UseInstancePropertyRoutines(TBObjectBase* instance) {
  JS_UseDefaultPropertyRoutines(instance);
  instance->getOwnProperty = reinterpret_cast<ObjectModelRoutine>(&InstanceGetOwnProperty);
}

// Returns a bare object without class, prototype or hooks. Script-visible objects need
// JS_InitStandardObject next; JS_NewAccessor uses the bare form as it is.
TBObjectBase* JS_AllocObject(int32_t slots) {
  TBObjectBase* object = TBObjectBase_Alloc(slots, VALUE_UNSET, slots > 0);
  // A recycled object keeps nothing of its former life.
  object->className = nullptr;
  object->prototype = nullptr;
  object->getOwnProperty = nullptr;
  object->deleteProperty = nullptr;
  object->defineOwnProperty = nullptr;
  for (int32_t i = 0; i < object->slotCount && object->slots != nullptr; ++i) RValue_InitUnset(&object->slots[i]);
  return object;
}

void JS_NewPlainObject(RValue* result) {
  TBObjectBase* object = JS_AllocObject(0);
  JS_InitStandardObject(object);
  RValue_SetObject(result, object);
}

// Both values start unset so that the destructor can free them even when nothing was ever stored.
CScriptRef::CScriptRef() : TBObjectBase(0, VALUE_UNSET) {
  objectKind = OBJECT_KIND_FUNCTION;
  RValue_InitUnset(&scope);
  RValue_InitUnset(&boundThis);
}

CScriptRef::~CScriptRef() {
  RValue_Free(&scope);
  RValue_Free(&boundThis);
}

// The function is made with new, not through TBObjectBase_Alloc, so it is registered by hand here.
// The function prototype and class name come after JS_InitStandardObject, which sets those of a
// plain object.
CScriptRef* JS_AllocFunction() {
  auto* function = new CScriptRef();
  JS_RegisterObject(function);
  JS_InitStandardObject(function);
  function->prototype = g_JS.functionPrototype;
  if (function->prototype != nullptr) GC_WriteBarrier(function, function->prototype);
  function->className = "Function";
  return function;
}

// length gets attributes 0, so scripts can neither change, list nor delete it.
CScriptRef* JS_NewNativeFunction(JS_NativeRoutine body, int32_t length) {
  CScriptRef* function = JS_AllocFunction();
  function->cppFunction = body;
  function->hasInstance = &JS_Function_HasInstance;
  JS_DefineNumber(function, "length", length, 0);
  return function;
}

// Keeps the getter in slot 0 and the setter in slot 1; JS_Get, JS_CanPut and the descriptor
// routines depend on that order.
TBObjectBase* JS_NewAccessor(TBObjectBase* getter, TBObjectBase* setter) {
  TBObjectBase* accessor = JS_AllocObject(2);
  accessor->objectKind = OBJECT_KIND_ACCESSOR;
  TBObjectBase* halves[2] = {getter, setter};
  for (int32_t i = 0; i < 2; ++i) {
    accessor->slots[i].pObject = halves[i];
    accessor->slots[i].flags = 0;
    // A null half gets this kind too, so its presence must be tested with JS_ObjectOf and not by
    // kind.
    accessor->slots[i].kind = VALUE_ACCESSOR;
    if (halves[i] != nullptr) GC_WriteBarrier(accessor, halves[i]);
  }
  return accessor;
}

// A null routine leaves its half empty: with no setter, JS_CanPut answers false for the property.
TBObjectBase* JS_NewNativeAccessor(JS_NativeRoutine getter, JS_NativeRoutine setter) {
  CScriptRef* get = getter != nullptr ? JS_NewNativeFunction(getter, 0) : nullptr;
  CScriptRef* set = setter != nullptr ? JS_NewNativeFunction(setter, 0) : nullptr;
  return JS_NewAccessor(get, set);
}

bool JS_IsAccessorValue(const RValue* value) {
  // Its two halves are read by slot: an accessor object without them is not taken for one.
  return RValue_Kind(value) == VALUE_OBJECT && value->pObject != nullptr &&
         value->pObject->objectKind == OBJECT_KIND_ACCESSOR && value->pObject->slots != nullptr &&
         value->pObject->slotCount >= 2;
}

// ---- fixed slots ----------------------------------------------------------------------------

RValue* JS_FixedSlot(TBObjectBase* object, int32_t n) {
  // The bound is slotCount, not capacity: spare slots beyond the count are not handed out.
  if (object == nullptr || object->slots == nullptr || n < 0 || n >= object->slotCount) return nullptr;
  return &object->slots[n];
}

TBObjectBase* JS_FixedSlotObject(TBObjectBase* object, int32_t n) {
  const RValue* slot = JS_FixedSlot(object, n);
  return slot != nullptr && RValue_Kind(slot) == VALUE_OBJECT ? slot->pObject : nullptr;
}

void JS_SetSlotValue(TBObjectBase* object, int32_t index, const RValue* value) {
  if (object == nullptr || index < 0) return;
  // RValue_Assign below is given just the slot, so the object that owns it is named here for the
  // length of the call.
  GC_WriteTargetScope target(object);
  if (index >= object->slotCapacity || object->slots == nullptr) {
    // Widened before adding 1, so the largest index cannot overflow. When the vector cannot grow,
    // the store is dropped without an error.
    if (!GrowSlotVector(object, static_cast<int64_t>(index) + 1)) return;
  }
  if (index >= object->slotCount) {
    // Skipped slots become undefined so that no hole is left below the new count: with count 2 and
    // index 5, slots 2, 3 and 4 are filled and the count becomes 6. A slot that already holds a
    // value keeps it.
    for (int32_t i = object->slotCount; i < index; ++i) {
      if (RValue_Kind(&object->slots[i]) == VALUE_UNSET) {
        object->slots[i].v64 = 0;
        object->slots[i].kind = VALUE_UNDEFINED;
      }
    }
    object->slotCount = index + 1;
  }
  RValue* slot = &object->slots[index];
  RValue_Assign(slot, value);
  // Set after the assignment, so the slot ends with the built-in attributes whatever bits the
  // value brought along.
  slot->flags = (slot->flags & ~RVALUE_ATTRIBUTE_MASK) | JS_ATTR_BUILTIN;
}

void JS_SetFixedObjectSlot(TBObjectBase* object, int32_t n, TBObjectBase* value, uint32_t attributes) {
  if (object == nullptr || n < 0) return;
  if (n >= object->slotCapacity || object->slots == nullptr) {
    if (!GrowSlotVector(object, n + 1)) return;
  }
  // Slots skipped over are left as they are, not turned into undefined as in JS_SetSlotValue.
  if (n >= object->slotCount) object->slotCount = n + 1;
  RValue* slot = &object->slots[n];
  RValue_Free(slot);
  slot->pObject = value;
  // A null value is stored as an object with a null pointer, which JS_FixedSlotObject reports as
  // null.
  slot->kind = VALUE_OBJECT;
  slot->flags = attributes;
  if (value != nullptr) GC_WriteBarrier(object, value);
}

// ---- properties ------------------------------------------------------------------------------

RValue* JS_PropertyCell(TBObjectBase* object, const char* name, bool create) {
  if (object == nullptr || name == nullptr) return nullptr;
  // With create false an unknown name is not entered in the name table, and the lookup ends at the
  // id test.
  const int32_t id = create ? Code_Variable_FindOrAddSlot(object, name) : Code_Variable_FindSlot(object, name);
  if (id < 0) return nullptr;
  if (JS_NamesInSlots(object)) {
    // The id may belong to a name that other objects use, beyond the slots this one has.
    if (!create && id >= object->slotCount) return nullptr;
    return object->GetSlot(id);
  }
  if (object->memberHash == nullptr && !create) return nullptr;
  RValue* cell = object->FindVar(id);
  if (cell == nullptr && create) {
    cell = object->GetOrCreateVarDirect(id);
    // A new cell starts unset, so it still reads as missing until the caller stores a value.
    RValue_InitUnset(cell);
  }
  return cell;
}

bool JS_IsIndexName(const char* name, bool allowEmpty, uint32_t* index) {
  if (name == nullptr) return false;
  if (name[0] == '\0') {
    if (!allowEmpty) return false;
    *index = 0;
    return true;
  }
  uint64_t value = 0;
  // Digits alone are accepted, so "-1" and "1.5" are no indexes, while leading zeros pass: "007"
  // gives 7. On false the index is left unwritten.
  for (const char* c = name; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return false;
    // The value is at most 0xFFFFFFFF before this step, so the product fits in 64 bits;
    // "4294967296" ends as 4294967295.
    value = value * 10 + static_cast<uint64_t>(*c - '0');
    // Past 32 bits it names no element: saturate rather than wrap.
    if (value > 0xFFFFFFFFull) value = 0xFFFFFFFFull;
  }
  *index = static_cast<uint32_t>(value);
  return true;
}

void JS_DefaultGetOwnProperty(TBObjectBase* object, RValue* result, const char* name) {
  RValue_SetUnset(result);
  const RValue* cell = JS_PropertyCell(object, name, false);
  if (cell == nullptr) {
    // The name is entered in the table all the same.
    if (name != nullptr) Code_Variable_FindOrAddSlot(object, name);
    return;
  }
  // The copy keeps the attribute bits in its flags, where JS_CanPut and the define routine look
  // for them. A deleted property has an unset cell and so reads as missing.
  if (RValue_Kind(cell) != VALUE_UNSET) RValue_CopyConstruct(result, cell);
}

// Without a hook anywhere along the chain the property reads as unset; define and delete fall back
// to their default routines instead.
void JS_GetOwnProperty(TBObjectBase* object, RValue* result, const char* name) {
  ObjectModelRoutine hook = FindHook(object, &TBObjectBase::getOwnProperty);
  if (hook == nullptr) {
    RValue_SetUnset(result);
    return;
  }
  reinterpret_cast<JS_GetOwnPropertyHook>(hook)(object, result, name);
}

// Asks each object on the chain in turn through JS_GetOwnProperty. An accessor is returned as it
// is, without running its getter; JS_Get does that.
void JS_GetProperty(TBObjectBase* object, RValue* result, const char* name) {
  RValue_SetUnset(result);
  for (TBObjectBase* p = object; p != nullptr; p = p->prototype) {
    JS_GetOwnProperty(p, result, name);
    if (RValue_Kind(result) != VALUE_UNSET) return;
  }
}

void JS_Get(TBObjectBase* object, RValue* result, const char* name) {
  JS_GetProperty(object, result, name);
  if (!JS_IsAccessorValue(result)) return;
  // The accessor is moved out by a plain copy and result is reset, so the getter can write result
  // while the accessor stays held here; it is released once, at the end.
  RValue accessor = *result;
  RValue_InitUnset(result);
  const RValue* getter = &accessor.pObject->slots[0];
  if (JS_ObjectOf(getter) != nullptr) {
    // The getter runs on the object first asked, even when the accessor was found on a prototype.
    JS_CallGetter(object, result, &accessor);
  } else {
    RValue_SetUndefined(result);
  }
  RValue_Free(&accessor);
}

bool JS_CanPut(TBObjectBase* object, const char* name) {
  RValue own;
  RValue_InitUnset(&own);
  JS_GetOwnProperty(object, &own, name);
  bool answer;
  if (JS_IsAccessorValue(&own)) {
    // An own accessor can be written exactly when it has a setter.
    answer = JS_ObjectOf(&own.pObject->slots[1]) != nullptr;
  } else if (!Absent(&own)) {
    answer = (own.flags & MEMBER_WRITABLE) != 0;
  } else if (object->prototype != nullptr) {
    RValue found;
    RValue_InitUnset(&found);
    // The search starts at the prototype because the object itself has just been asked. An
    // inherited read-only value blocks the write, although the object has no such property of its
    // own.
    JS_GetProperty(object->prototype, &found, name);
    if (RValue_Kind(&found) != VALUE_UNSET && !JS_IsAccessorValue(&found)) {
      answer = (found.flags & MEMBER_WRITABLE) != 0;
    } else {
      answer = object->IsExtensible();
    }
    RValue_Free(&found);
  } else {
    answer = object->IsExtensible();
  }
  RValue_Free(&own);
  return answer;
}

int32_t JS_DefineOwnProperty(TBObjectBase* object, const char* name, RValue* value, bool throwFlag) {
  ObjectModelRoutine hook = FindHook(object, &TBObjectBase::defineOwnProperty);
  if (hook == nullptr) return JS_DefaultDefineOwnProperty(object, name, value, throwFlag);
  return reinterpret_cast<JS_DefineOwnPropertyHook>(hook)(object, name, value, throwFlag);
}

// A name whose conversion threw answers JS_EXCEPTION, so the caller can tell it from 0, a define
// that was merely refused.
int32_t JS_DefineOwnPropertyByValue(TBObjectBase* object, const RValue* name, RValue* value, bool throwFlag) {
  RValue text;
  RValue_InitUnset(&text);
  const int32_t converted = JS_ToString(&text, name);
  if (converted != JS_DONE) {
    RValue_Free(&text);
    return converted == JS_EXCEPTION ? JS_EXCEPTION : 0;
  }
  const char* s = RValue_GetText(&text);
  // The name points into text, which may be freed only after the define.
  const int32_t answer = JS_DefineOwnProperty(object, s != nullptr ? s : "", value, throwFlag);
  RValue_Free(&text);
  return answer;
}

int32_t JS_DefaultDefineOwnProperty(TBObjectBase* object, const char* name, RValue* value, bool throwFlag) {
  GC_WriteTargetScope target(object);
  // A refusal answers 0, or 2 when the caller is to raise the TypeError, as JS_Put does; success
  // is 1.
  const int32_t reject = throwFlag ? 2 : 0;
  RValue current;
  RValue_InitUnset(&current);
  JS_GetOwnProperty(object, &current, name);
  // The wanted attributes travel in the flags of the value itself.
  const uint32_t d = value->flags & RVALUE_ATTRIBUTE_MASK;
  if (Absent(&current)) {
    RValue_Free(&current);
    if (!object->IsExtensible()) return reject;
    RValue* cell = JS_PropertyCell(object, name, true);
    if (cell == nullptr) return reject;
    RValue_Assign(cell, value);
    cell->flags = (cell->flags & ~RVALUE_ATTRIBUTE_MASK) | d;
    return 1;
  }
  const uint32_t c = current.flags & RVALUE_ATTRIBUTE_MASK;
  // -1 means undecided; the checks that follow run just as long as no earlier one has settled the
  // answer.
  int32_t answer = -1;
  // An unset value asks for no change, and an identical value with equal attributes changes
  // nothing; both succeed even on a locked property.
  if (RValue_Kind(value) == VALUE_UNSET || (JS_ValuesIdentical(value, &current) && d == c)) answer = 1;
  // A property that is not configurable may not become configurable, nor enumerable if it was not.
  if (answer < 0 && (c & MEMBER_CONFIGURABLE) == 0) {
    if ((d & MEMBER_CONFIGURABLE) != 0) answer = reject;
    if ((d & MEMBER_ENUMERABLE) != 0 && (c & MEMBER_ENUMERABLE) == 0) answer = reject;
  }
  uint32_t attributes = d;
  const bool dData = JS_IsDataValue(value);
  const bool cData = JS_IsDataValue(&current);
  if (answer < 0 && dData != cData) {
    if ((c & MEMBER_CONFIGURABLE) == 0) {
      answer = reject;
    } else {
      // When data and accessor swap, a bit the old property lacked is not gained: old configurable
      // alone with new enumerable and configurable leaves configurable alone.
      attributes &= ~((MEMBER_ENUMERABLE | MEMBER_CONFIGURABLE) & ~c);
    }
  }
  // A locked, read-only value may be defined again only as the very same value and without asking
  // for writable.
  if (answer < 0 && dData && cData && (c & (MEMBER_CONFIGURABLE | MEMBER_WRITABLE)) == 0) {
    if ((d & MEMBER_WRITABLE) != 0 || !JS_ValuesIdentical(value, &current)) answer = reject;
  }
  RValue_Free(&current);
  if (answer >= 0) return answer;
  if (!dData && !cData) {
    VM_Error("these are both accessors i guess??");
    return reject;
  }
  RValue* cell = JS_PropertyCell(object, name, true);
  if (cell == nullptr) return reject;
  RValue_Assign(cell, value);
  cell->flags = (cell->flags & ~RVALUE_ATTRIBUTE_MASK) | attributes;
  return 1;
}

void JS_DeleteProperty(TBObjectBase* object, RValue* result, const char* name, bool throwFlag) {
  ObjectModelRoutine hook = FindHook(object, &TBObjectBase::deleteProperty);
  if (hook == nullptr) {
    JS_DefaultDeleteProperty(object, result, name, throwFlag);
    return;
  }
  reinterpret_cast<JS_DeletePropertyHook>(hook)(object, result, name, throwFlag);
}

void JS_DefaultDeleteProperty(TBObjectBase* object, RValue* result, const char* name, bool throwFlag) {
  uint32_t index = 0;
  const char* cls = object->className;
  // All-digit names on these classes address the element store, not a property cell. Deleting an
  // element leaves undefined in its slot and the store's count unchanged, so later elements keep
  // their index.
  if (cls != nullptr && (std::strcmp(cls, "Array") == 0 || std::strcmp(cls, "Arguments") == 0) &&
      JS_IsIndexName(name, false, &index)) {
    TBObjectBase* store = JS_ElementStore(object);
    if (store != nullptr && index < static_cast<uint32_t>(store->slotCount)) {
      RValue_SetUndefined(&store->slots[index]);
      RValue_SetBool(result, true);
    } else {
      RValue_SetBool(result, false);
    }
    return;
  }
  RValue* cell = JS_PropertyCell(object, name, false);
  // Deleting what is not there counts as success.
  if (cell == nullptr || RValue_Kind(cell) == VALUE_UNSET) {
    RValue_SetBool(result, true);
    return;
  }
  if ((cell->flags & MEMBER_CONFIGURABLE) == 0) {
    RValue_SetBool(result, false);
    if (throwFlag) JS_ThrowTypeError("Trying to delete a non-configurable variable in a strict mode script.");
    return;
  }
  // The cell stays in place but unset, which the other routines take for missing, so a later
  // define treats the name as new.
  RValue_Free(cell);
  RValue_InitUnset(cell);
  RValue_SetBool(result, true);
}

bool JS_Put(TBObjectBase* object, const RValue* value, const char* name, bool throwFlag) {
  // Settles read-only values, missing setters and objects that cannot be extended before anything
  // is copied or called.
  if (!JS_CanPut(object, name)) {
    if (throwFlag) JS_ThrowTypeError("NoMessage");
    return false;
  }
  RValue own;
  RValue_InitUnset(&own);
  JS_GetOwnProperty(object, &own, name);
  RValue stored;
  // Works on a copy because the attribute bits are rewritten below and the caller's value is
  // const.
  RValue_CopyConstruct(&stored, value);
  // An own data value hides any accessor further up the chain, so the chain is searched only
  // without one.
  if (RValue_Kind(&own) == VALUE_UNSET || JS_IsAccessorValue(&own)) {
    RValue found;
    RValue_InitUnset(&found);
    JS_GetProperty(object, &found, name);
    if (JS_IsAccessorValue(&found)) {
      // The setter runs on the object being written, even if the accessor is inherited, and
      // nothing is stored here.
      const bool ran = JS_CallSetter(object, &stored, &found);
      RValue_Free(&found);
      RValue_Free(&own);
      RValue_Free(&stored);
      return ran;
    }
    RValue_Free(&found);
    // A property made by assignment is writable, enumerable and configurable; an existing one, in
    // the branch below, keeps its attributes.
    stored.flags = (stored.flags & ~RVALUE_ATTRIBUTE_MASK) | JS_ATTR_ALL;
  } else {
    stored.flags = (stored.flags & ~RVALUE_ATTRIBUTE_MASK) | (own.flags & RVALUE_ATTRIBUTE_MASK);
  }
  RValue_Free(&own);
  bool answer;
  const char* cls = object->className != nullptr ? object->className : "";
  if (std::strcmp(cls, "Array") == 0) {
    answer = JS_Array_Put(object, &stored, name);
  } else if (std::strcmp(cls, "Arguments") == 0) {
    answer = JS_Arguments_Put(object, &stored, name);
  } else {
    const int32_t defined = JS_DefineOwnProperty(object, name, &stored, throwFlag);
    if (defined == 2) JS_ThrowTypeError("NoMessage");
    answer = defined == 1;
  }
  RValue_Free(&stored);
  return answer;
}

// The attributes replace whatever bits the value carried. The answer of the define is dropped, so
// a refused definition goes unnoticed by callers.
void JS_DefineValue(TBObjectBase* object, const char* name, const RValue* value, uint32_t attributes) {
  if (object == nullptr) return;
  RValue copy;
  RValue_CopyConstruct(&copy, value);
  copy.flags = (copy.flags & ~RVALUE_ATTRIBUTE_MASK) | attributes;
  JS_DefineOwnProperty(object, name, &copy, false);
  RValue_Free(&copy);
}

void JS_DefineObject(TBObjectBase* object, const char* name, TBObjectBase* value, uint32_t attributes) {
  RValue v;
  RValue_InitUnset(&v);
  // The object is only borrowed in v, which is why v is not freed at the end; null is stored as
  // script null.
  if (value != nullptr) {
    v.pObject = value;
    v.kind = VALUE_OBJECT;
  } else {
    v.kind = VALUE_NULL;
  }
  GC_WriteTargetScope target(object);
  JS_DefineValue(object, name, &v, attributes);
}

void JS_DefineNumber(TBObjectBase* object, const char* name, double value, uint32_t attributes) {
  RValue v;
  RValue_InitUnset(&v);
  RValue_SetReal(&v, value);
  JS_DefineValue(object, name, &v, attributes);
}

void JS_DefineString(TBObjectBase* object, const char* name, const char* text, uint32_t attributes) {
  RValue v;
  RValue_InitUnset(&v);
  RValue_SetString(&v, text);
  JS_DefineValue(object, name, &v, attributes);
  // The define took its own copy, so the local string is released here.
  RValue_Free(&v);
}

CScriptRef* JS_DefineMethod(TBObjectBase* object, const char* name, JS_NativeRoutine body, int32_t length) {
  CScriptRef* function = JS_NewNativeFunction(body, length);
  JS_DefineObject(object, name, function, JS_ATTR_BUILTIN);
  return function;
}

// Writes the cell without hooks, attribute checks or the extensible test, so it can replace a
// locked property.
void JS_SetPropertyDirect(TBObjectBase* object, const char* name, TBObjectBase* value, uint32_t attributes) {
  RValue* cell = JS_PropertyCell(object, name, true);
  if (cell == nullptr) return;
  RValue_Free(cell);
  cell->pObject = value;
  cell->kind = value != nullptr ? VALUE_OBJECT : VALUE_NULL;
  cell->flags = attributes;
  if (value != nullptr) GC_WriteBarrier(object, value);
}

// An unset value is no primitive either; it falls to the default.
bool JS_IsPrimitive(const RValue* value) {
  switch (RValue_Kind(value)) {
    case VALUE_REAL:
    case VALUE_STRING:
    case VALUE_UNDEFINED:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_NULL:
    case VALUE_BOOL: return true;
    default: return false;
  }
}

// ---- descriptors -----------------------------------------------------------------------------

int32_t JS_ToPropertyDescriptor(RValue* result, const RValue* value) {
  TBObjectBase* object = JS_ObjectOf(value);
  if (RValue_Kind(value) != VALUE_OBJECT || object == nullptr) return 1;
  // Without a "value" field the described value is undefined, so a descriptor of attributes alone
  // still gives a usable result. The return is 0 on success and 1 when the descriptor is refused.
  RValue_SetUndefined(result);
  uint32_t attributes = 0;
  bool data = false;
  RValue field;
  RValue_InitUnset(&field);
  JS_GetProperty(object, &field, "value");
  if (RValue_Kind(&field) != VALUE_UNSET) {
    RValue_Assign(result, &field);
    data = true;
  }
  static const char* const kBits[3] = {"enumerable", "configurable", "writable"};
  // The order of the names fixes the bits 1, 2 and 4: enumerable and writable both true give 5. A
  // missing field leaves its bit clear.
  for (uint32_t bit = 0; bit < 3; ++bit) {
    JS_GetProperty(object, &field, kBits[bit]);
    if (RValue_Kind(&field) == VALUE_UNSET) continue;
    if (JS_ToBoolean(&field)) attributes |= 1u << bit;
    // Naming "writable" makes it a data descriptor even when the field is false.
    if (bit == 2) data = true;
  }
  TBObjectBase* accessor = nullptr;
  static const char* const kHalves[2] = {"get", "set"};
  for (int32_t half = 0; half < 2; ++half) {
    JS_GetProperty(object, &field, kHalves[half]);
    if (RValue_Kind(&field) == VALUE_UNSET) continue;
    // Refuses a half that is neither callable nor undefined, and any mix of get or set with value
    // or writable.
    if ((!JS_IsCallable(&field) && RValue_Kind(&field) != VALUE_UNDEFINED) || data) {
      RValue_Free(&field);
      return 1;
    }
    // One accessor object serves both halves; it is made when the first of them turns up.
    if (accessor == nullptr) {
      accessor = JS_NewAccessor(nullptr, nullptr);
      RValue_SetObject(result, accessor);
    }
    TBObjectBase* function = JS_ObjectOf(&field);
    accessor->slots[half].pObject = function;
    if (function != nullptr) GC_WriteBarrier(accessor, function);
  }
  RValue_Free(&field);
  // Applied last because storing the value or the accessor in result replaces what was there
  // before.
  result->flags = (result->flags & ~RVALUE_ATTRIBUTE_MASK) | attributes;
  return 0;
}

// The reverse of JS_ToPropertyDescriptor: turns a stored property with its flag bits into an
// object that scripts can read.
void JS_FromPropertyDescriptor(RValue* result, const RValue* property) {
  if (Absent(property)) {
    RValue_SetUndefined(result);
    return;
  }
  JS_NewPlainObject(result);
  TBObjectBase* object = result->pObject;
  const uint32_t attributes = property->flags;
  RValue field;
  RValue_InitUnset(&field);
  if (JS_IsAccessorValue(property)) {
    static const char* const kHalves[2] = {"get", "set"};
    for (int32_t half = 0; half < 2; ++half) {
      TBObjectBase* function = JS_ObjectOf(&property->pObject->slots[half]);
      if (function != nullptr) {
        RValue_SetObject(&field, function);
      } else {
        RValue_SetUndefined(&field);
      }
      JS_DefineValue(object, kHalves[half], &field, JS_ATTR_ALL);
    }
  } else {
    // The property's own bits do not pass to the new field: JS_DefineValue replaces them with the
    // full set, so a read-only property still yields a changeable "value".
    JS_DefineValue(object, "value", property, JS_ATTR_ALL);
    RValue_SetBool(&field, (attributes & MEMBER_WRITABLE) != 0);
    JS_DefineValue(object, "writable", &field, JS_ATTR_ALL);
  }
  // These two fields belong to both forms, whereas "writable" is given for data alone.
  RValue_SetBool(&field, (attributes & MEMBER_ENUMERABLE) != 0);
  JS_DefineValue(object, "enumerable", &field, JS_ATTR_ALL);
  RValue_SetBool(&field, (attributes & MEMBER_CONFIGURABLE) != 0);
  JS_DefineValue(object, "configurable", &field, JS_ATTR_ALL);
  RValue_Free(&field);
}
