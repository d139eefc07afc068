// Function objects: the call bridge every caller goes through, accessor calls, the arguments
// object, the construct and instanceof hooks, and Function.prototype with apply, call and bind.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "runner/Code/CCode.h"
#include "runner/Code/Error.h"
#include "runner/Code/Function.h"
#include "runner/Code/GC.h"
#include "runner/Code/ProfilerScope.h"
#include "runner/Code/VM.h"
#include "runner/Code/Variable_Registry.h"
#include "runner/Javascript/JS_Object.h"
#include "runner/Script/Script.h"

namespace {

constexpr const char* kBoundArgs = "[[BoundArgs]]";
constexpr const char* kBoundTarget = "[[TargetFunction]]";

CScriptRef* AsFunction(TBObjectBase* object) {
  return object != nullptr && object->objectKind == OBJECT_KIND_FUNCTION ? static_cast<CScriptRef*>(object) : nullptr;
}

CInstance* AsSelf(TBObjectBase* object) { return Variable_ObjectInstance(object); }

int32_t LengthOf(TBObjectBase* function) {
  RValue length;
  RValue_InitUnset(&length);
  JS_GetProperty(function, &length, "length");
  double d = 0.0;
  const uint32_t kind = RValue_Kind(&length);
  if (kind == VALUE_REAL || kind == VALUE_BOOL) d = length.val;
  if (kind == VALUE_INT32) d = length.v32;
  if (kind == VALUE_INT64) d = static_cast<double>(length.v64);
  RValue_Free(&length);
  if (!(d > 0.0)) return 0;
  return d > kJS_MaxElements ? kJS_MaxElements : static_cast<int32_t>(d);
}

void SetUndefined(RValue* v) {
  v->v64 = 0;
  v->flags = 0;
  v->kind = VALUE_UNDEFINED;
}

// Runs a script function's unit with this as self and other.
void RunScript(CScriptRef* f, TBObjectBase* self, RValue* result, int argc, RValue* args) {
  CCode* unit = f->code;
  if (unit == nullptr) return;
  TBObjectBase* locals = VM_CreateLocalsObject(VM_LocalsSlotCountFor(unit));
  // Set either way: the code walks this link (scope -12), and a reused object must not keep the
  // link of its last call.
  TBObjectBase* scope = JS_ObjectOf(&f->scope);
  locals->prototype = scope;
  if (scope != nullptr) GC_WriteBarrier(locals, scope);
  const int32_t length = LengthOf(f);
  std::vector<RValue> padded;
  RValue* values = args;
  int32_t n = argc;
  if (length > argc) {
    padded.resize(static_cast<size_t>(length));
    // Copies with references of their own, released below: an ownerless array copied from a bit
    // copy would take it for its owner, and the owner would go with the vector.
    for (int32_t i = 0; i < argc; ++i) RValue_CopyConstruct(&padded[static_cast<size_t>(i)], &args[i]);
    for (int32_t i = argc; i < length; ++i) SetUndefined(&padded[static_cast<size_t>(i)]);
    values = padded.data();
    n = length;
  }
  RValue arguments;
  RValue_InitUnset(&arguments);
  if ((unit->flags & 1) != 0) {
    // Its "length" counts the arguments the caller passed; the padding only fills its store.
    JS_CreateArgumentsObject(&arguments, f, argc, values);
    RValue* cell = JS_PropertyCell(locals, "arguments", true);
    if (cell != nullptr) {
      GC_WriteTargetScope target(locals);
      RValue_Assign(cell, &arguments);
    }
  }
  GC_RootValuesScope roots(&arguments, 1);
  {
    ProfilerScope profiled(unit);
    VM_ExecCodeWith(unit, AsSelf(self), AsSelf(self), result, locals, n, values, f);
  }
  RValue_Free(&arguments);
  for (RValue& v : padded) RValue_Free(&v);
  // Locals a function object captured belong to the collector now (registered when captured).
  // The code's flags only say a capture may happen: locals nothing took are given back.
  if (locals->tableIndex < 0) {
    locals->prototype = nullptr;
    VM_FreeLocalsObject(locals);
  }
}

// A bound function: its target with the bound arguments before the call's own.
void RunBound(CScriptRef* f, TBObjectBase* self, RValue* result, int argc, RValue* args) {
  RValue target;
  RValue bound;
  RValue_InitUnset(&target);
  RValue_InitUnset(&bound);
  JS_GetProperty(f, &target, kBoundTarget);
  JS_GetProperty(f, &bound, kBoundArgs);
  // The call may drop the last reference to this bound function: its target and the bound
  // arguments, which the values below only point into, must outlive a collection inside it.
  GC_RootValuesScope heldTarget(&target, 1);
  GC_RootValuesScope heldBound(&bound, 1);
  TBObjectBase* store = JS_ElementStore(JS_ObjectOf(&bound));
  const int32_t boundCount = store != nullptr ? store->slotCount : 0;
  std::vector<RValue> values(static_cast<size_t>(boundCount + (argc > 0 ? argc : 0)));
  // Copies with references of their own, as for padded arguments.
  for (int32_t i = 0; i < boundCount; ++i) {
    if (RValue_Kind(&store->slots[i]) == VALUE_UNSET) {
      SetUndefined(&values[static_cast<size_t>(i)]);
    } else {
      RValue_CopyConstruct(&values[static_cast<size_t>(i)], &store->slots[i]);
    }
  }
  for (int32_t i = 0; i < argc; ++i) RValue_CopyConstruct(&values[static_cast<size_t>(boundCount + i)], &args[i]);
  if (TBObjectBase* function = AsFunction(JS_ObjectOf(&target))) {
    JS_CallFunction(self, result, function, static_cast<int>(values.size()), values.data());
  }
  for (RValue& v : values) RValue_Free(&v);
  RValue_Free(&target);
  RValue_Free(&bound);
}

// The this of apply, call and bind.
TBObjectBase* ThisFromArgument(int argc, RValue* args, RValue* holder) {
  if (argc < 1) return JS_GlobalObject();
  if (RValue_Kind(&args[0]) == VALUE_OBJECT && args[0].pObject != nullptr) return args[0].pObject;
  if (JS_IsPrimitive(&args[0]) && F_JS_ToObject(holder, &args[0]) == JS_DONE) {
    if (TBObjectBase* object = JS_ObjectOf(holder)) return object;
  }
  return JS_GlobalObject();
}

CScriptRef* ThisFunction(CInstance* self) {
  return AsFunction(reinterpret_cast<TBObjectBase*>(self));
}

KW_BUILTIN(FunctionPrototype_Call) {}

KW_BUILTIN(EmptyFunction) {}

KW_BUILTIN(Function_apply) {
  CScriptRef* function = ThisFunction(self);
  if (function == nullptr) {
    JS_ThrowTypeError("Using Function.prototype.apply on a non-callable object");
    return;
  }
  RValue holder;
  RValue_InitUnset(&holder);
  TBObjectBase* thisObject = ThisFromArgument(argc, args, &holder);
  // The list's getters run script code: the object made for a primitive this must outlive a
  // collection inside them.
  GC_RootValuesScope heldThis(&holder, 1);
  const uint32_t kind = argc >= 2 ? RValue_Kind(&args[1]) : VALUE_UNDEFINED;
  if (kind == VALUE_UNDEFINED || kind == VALUE_NULL) {
    JS_CallFunction(thisObject, result, function, 0, nullptr);
  } else if (kind == VALUE_OBJECT && args[1].pObject != nullptr) {
    TBObjectBase* list = args[1].pObject;
    RValue length;
    RValue_InitUnset(&length);
    const uint32_t throwsBefore = JS_ThrowCount();
    JS_Get(list, &length, "length");
    const double d = JS_ToInteger(&length);
    RValue_Free(&length);
    // Its getter or conversion threw: the exception goes on, and the function is not called.
    if (JS_ThrewSince(throwsBefore)) {
      RValue_Free(&holder);
      return;
    }
    // The argument count comes from script data: it is bounded before anything is reserved.
    if (d > kJS_MaxElements) {
      JS_ThrowRangeError("Function.prototype.apply: argument list too long");
      RValue_Free(&holder);
      return;
    }
    const int32_t n = d > 0 ? static_cast<int32_t>(d) : 0;
    std::vector<RValue> values(static_cast<size_t>(n));
    for (RValue& v : values) RValue_InitUnset(&v);
    // A later getter may collect: the values read before it, fresh objects among them, are held
    // only here.
    GC_RootValuesScope roots(values.data(), n);
    for (int32_t i = 0; i < n; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "%d", i);
      JS_Get(list, &values[static_cast<size_t>(i)], name);
      if (RValue_Kind(&values[static_cast<size_t>(i)]) == VALUE_UNSET) SetUndefined(&values[static_cast<size_t>(i)]);
      // A getter of the list threw (whether or not a handler takes it): the exception goes on,
      // and the function is not called.
      if (JS_ThrewSince(throwsBefore)) {
        for (RValue& v : values) RValue_Free(&v);
        RValue_Free(&holder);
        return;
      }
    }
    JS_CallFunction(thisObject, result, function, n, values.data());
    for (RValue& v : values) RValue_Free(&v);
  } else {
    JS_ThrowTypeError("Second argument to Function.prototype.apply is not an object");
  }
  RValue_Free(&holder);
}

KW_BUILTIN(Function_call) {
  CScriptRef* function = ThisFunction(self);
  if (function == nullptr) {
    JS_ThrowTypeError("Using Function.prototype.call on a non-callable object");
    return;
  }
  RValue holder;
  RValue_InitUnset(&holder);
  TBObjectBase* thisObject = ThisFromArgument(argc, args, &holder);
  JS_CallFunction(thisObject, result, function, argc > 1 ? argc - 1 : 0, argc > 1 ? args + 1 : nullptr);
  RValue_Free(&holder);
}

KW_BUILTIN(PoisonAccessor) { JS_ThrowTypeError("NoMessage"); }

KW_BUILTIN(Function_bind) {
  CScriptRef* target = ThisFunction(self);
  if (target == nullptr) {
    JS_ThrowTypeError("Using Function.prototype.bind on a non-callable object");
    return;
  }
  // The bound function is a Function like its target, with no body of its own.
  CScriptRef* bound = JS_AllocFunction();
  bound->CopyMembersFrom(target);
  RValue_SetObject(result, bound);
  GC_WriteTargetScope writing(bound);
  TBObjectBase* poison = JS_NewNativeAccessor(&PoisonAccessor, &PoisonAccessor);
  JS_SetPropertyDirect(bound, "caller", poison, 0);
  JS_SetPropertyDirect(bound, "arguments", poison, 0);
  // Less the bound arguments, those after thisArg: without any argument there are none.
  const int32_t length = LengthOf(bound) - (argc > 1 ? argc - 1 : 0);
  RValue v;
  RValue_InitUnset(&v);
  RValue_SetReal(&v, length > 0 ? length : 0);
  if (RValue* cell = JS_PropertyCell(bound, "length", true)) {
    RValue_Assign(cell, &v);
    cell->flags = 0;
  }
  RValue holder;
  RValue_InitUnset(&holder);
  TBObjectBase* thisObject = ThisFromArgument(argc, args, &holder);
  RValue_SetObject(&bound->boundThis, thisObject);
  RValue_Free(&holder);
  RValue list;
  RValue_InitUnset(&list);
  const int32_t boundCount = argc > 1 ? argc - 1 : 0;
  JS_NewArrayObject(&list, boundCount);
  if (TBObjectBase* store = JS_ElementStore(JS_ObjectOf(&list))) {
    for (int32_t i = 0; i < boundCount; ++i) JS_SetSlotValue(store, i, &args[i + 1]);
  }
  JS_SetPropertyDirect(bound, kBoundArgs, JS_ObjectOf(&list), 0);
  JS_SetPropertyDirect(bound, kBoundTarget, target, 0);
  RValue_Free(&list);
}

KW_BUILTIN(Function_toString) {
  TBObjectBase* object = reinterpret_cast<TBObjectBase*>(self);
  CScriptRef* function = AsFunction(object);
  if (function == nullptr || object->className == nullptr || std::strcmp(object->className, "Function") != 0) {
    JS_ThrowTypeError("NoMessage");
    return;
  }
  char text[1024];
  if (function->script != nullptr) {
    const char* name = function->script->name;
    std::snprintf(text, sizeof text, "function %s() {}", name != nullptr ? name : "");
  } else {
    std::snprintf(text, sizeof text, "function %p() {}", reinterpret_cast<void*>(function->cppFunction));
  }
  RValue_SetString(result, text);
}

// Calls one half of an accessor pair; false when the half is missing.
bool CallAccessorHalf(TBObjectBase* self, RValue* result, RValue* property, int32_t half, RValue* value) {
  if (!JS_IsAccessorValue(property)) return false;
  TBObjectBase* accessor = property->pObject;
  if (accessor->slots == nullptr || accessor->slotCount < 2) return false;
  TBObjectBase* function = JS_ObjectOf(&accessor->slots[half]);
  CScriptRef* f = AsFunction(function);
  if (f == nullptr) {
    if (half == 0) RValue_SetUndefined(result);
    return false;
  }
  // A getter that writes no answer (code ending without a value, a body that does nothing) answers
  // undefined: the property exists, and an unset answer would read as a missing one.
  if (half == 0) RValue_SetUndefined(result);
  const int argc = value != nullptr ? 1 : 0;
  if (f->code != nullptr || f->cppFunction != nullptr || JS_PropertyCell(f, kBoundTarget, false) != nullptr) {
    JS_CallFunction(self, result, f, argc, value);
    return true;
  }
  // A built-in variable exposed as a property.
  RValue* builtin = JS_PropertyCell(f, "[[Call_Cpp_Builtin]]", false);
  if (builtin != nullptr && RValue_Kind(builtin) == VALUE_PTR && builtin->ptr != nullptr) {
    auto* entry = static_cast<BuiltinVariableEntry*>(builtin->ptr);
    if (half == 0 && entry->getter != nullptr) return entry->getter(AsSelf(self), 0, result);
    if (half == 1 && entry->setter != nullptr) return entry->setter(AsSelf(self), 0, value);
  }
  return false;
}

}  // namespace

namespace {

// Built-ins and bound functions nest on the machine stack as code does (an Array of Arrays joined,
// each level's toString calling the next one's; a function bound again and again): near its end
// the call stops with the report.
bool MachineStackExhausted() {
  if (!VM_MachineStackLow()) return false;
  const char* running = VM_RunningCodeName();
  VM_Error("Stack overflow detected - %s", running != nullptr ? running : "<unknown>");
  return true;
}

}  // namespace

int32_t JS_CallFunction(TBObjectBase* self, RValue* result, TBObjectBase* function, int argc, RValue* args) {
  CScriptRef* f = AsFunction(function);
  if (f == nullptr) return JS_IsUnwinding() ? JS_EXCEPTION : JS_DONE;
  if (argc < 0 || args == nullptr) argc = 0;
  TBObjectBase* thisObject = self;
  if (TBObjectBase* bound = JS_ObjectOf(&f->boundThis)) thisObject = bound;
  if (f->code != nullptr) {
    RunScript(f, thisObject, result, argc, args);
  } else if (f->cppFunction != nullptr) {
    if (MachineStackExhausted()) return JS_IsUnwinding() ? JS_EXCEPTION : JS_DONE;
    GC_WriteTargetScope target(thisObject);
    f->cppFunction(result, AsSelf(thisObject), AsSelf(thisObject), argc, args);
  } else if (JS_PropertyCell(f, kBoundTarget, false) != nullptr) {
    if (MachineStackExhausted()) return JS_IsUnwinding() ? JS_EXCEPTION : JS_DONE;
    RunBound(f, thisObject, result, argc, args);
  }
  return JS_IsUnwinding() ? JS_EXCEPTION : JS_DONE;
}

int32_t JS_CallIfFunction(TBObjectBase* self, RValue* result, const RValue* value, int argc, RValue* args) {
  TBObjectBase* object = JS_ObjectOf(value);
  if (RValue_Kind(value) != VALUE_OBJECT || AsFunction(object) == nullptr) return JS_FAILED;
  return JS_CallFunction(self, result, object, argc, args);
}

void JS_CallGetter(TBObjectBase* owner, RValue* result, RValue* accessor) {
  CallAccessorHalf(owner, result, accessor, 0, nullptr);
}

bool JS_CallSetter(TBObjectBase* owner, RValue* value, RValue* accessorSlot) {
  RValue discarded;
  SetUndefined(&discarded);
  const bool ran = CallAccessorHalf(owner, &discarded, accessorSlot, 1, value);
  RValue_Free(&discarded);
  return ran;
}

bool JS_CallMethod(TBObjectBase* self, RValue* method, RValue* result) {
  if (!JS_IsCallable(method)) return false;
  JS_CallFunction(self, result, method->pObject, 0, nullptr);
  return true;
}

bool RValue_NewScriptRef(RValue* result, int32_t function) {
  BuiltinRoutine routine = nullptr;
  int argCount = 0;
  Code_Function_GetEntry(function, nullptr, &routine, &argCount);
  if (routine == nullptr) return false;
  CScriptRef* method = JS_NewNativeFunction(routine, argCount > 0 ? argCount : 0);
  RValue_SetObject(result, method);
  return true;
}

bool JS_ObjectToString(TBObjectBase* object, RValue* result) {
  RValue method;
  RValue_InitUnset(&method);
  JS_Get(object, &method, "toString");
  bool ran = false;
  if (RValue_Kind(&method) == VALUE_OBJECT && JS_IsCallable(&method)) {
    RValue_SetUndefined(result);
    JS_CallFunction(object, result, method.pObject, 0, nullptr);
    ran = true;
  }
  RValue_Free(&method);
  return ran;
}


int32_t JS_FunctionHeldValues(TBObjectBase* object, const RValue** out) {
  CScriptRef* f = AsFunction(object);
  if (f == nullptr) return 0;
  out[0] = &f->scope;
  out[1] = &f->boundThis;
  return 2;
}

TBObjectBase* JS_ThisObject(CInstance* self) {
  TBObjectBase* object = reinterpret_cast<TBObjectBase*>(self);
  return object != nullptr ? object : JS_GlobalObject();
}

// ---- the arguments object -------------------------------------------------------------------

void JS_CreateArgumentsObject(RValue* result, TBObjectBase* function, int32_t n, const RValue* values) {
  TBObjectBase* object = JS_AllocObject(0);
  JS_InitStandardObject(object);
  object->className = "Arguments";
  object->getOwnProperty = reinterpret_cast<ObjectModelRoutine>(&JS_Arguments_GetOwnProperty);
  RValue_SetObject(result, object);
  JS_DefineNumber(object, "length", n, JS_ATTR_BUILTIN);
  const int32_t length = function != nullptr ? LengthOf(function) : 0;
  // A bound function's call can pass more values than a store holds (its bound ones before a
  // list as long as apply allows): the store keeps the first ones, "length" still counts them all.
  const int32_t wanted = n > length ? n : length;
  const int32_t count = wanted < kJS_MaxElements ? wanted : kJS_MaxElements;
  TBObjectBase* store = JS_NewElementStore(count);
  JS_SetFixedObjectSlot(object, 1, store, 0);
  GC_WriteTargetScope target(store);
  for (int32_t i = 0; i < count; ++i) SetUndefined(&store->slots[i]);
  store->slotCount = count;
  for (int32_t i = 0; i < n && i < count; ++i) {
    RValue_Assign(&store->slots[i], &values[i]);
    store->slots[i].flags = (store->slots[i].flags & ~RVALUE_ATTRIBUTE_MASK) | JS_ATTR_ALL;
  }
  JS_DefineObject(object, "callee", function, JS_ATTR_BUILTIN);
}

void JS_Arguments_GetOwnProperty(TBObjectBase* object, RValue* result, const char* name) {
  uint32_t index = 0;
  TBObjectBase* store = JS_ElementStore(object);
  if (JS_IsIndexName(name, true, &index) && store != nullptr && index < static_cast<uint32_t>(store->slotCount)) {
    RValue_SetUnset(result);
    if (RValue_Kind(&store->slots[index]) != VALUE_UNSET) RValue_CopyConstruct(result, &store->slots[index]);
    return;
  }
  JS_DefaultGetOwnProperty(object, result, name);
}

bool JS_Arguments_Put(TBObjectBase* object, const RValue* value, const char* name) {
  uint32_t index = 0;
  if (JS_IsIndexName(name, true, &index)) {
    TBObjectBase* store = JS_ElementStore(object);
    // Past the store the element is added as an array element would be (never written out of bounds).
    if (store == nullptr || index >= static_cast<uint32_t>(kJS_MaxElements)) return false;
    JS_SetSlotValue(store, static_cast<int32_t>(index), value);
    store->slots[index].flags = value->flags;
    return true;
  }
  RValue copy;
  RValue_CopyConstruct(&copy, value);
  const bool stored = JS_DefineOwnProperty(object, name, &copy, false) == 1;
  RValue_Free(&copy);
  return stored;
}

// ---- construct and instanceof ----------------------------------------------------------------

void JS_Function_Construct(RValue* result, CInstance* self, CInstance*, int argc, RValue* args) {
  TBObjectBase* object = JS_AllocObject(0);
  JS_InitStandardObject(object);
  RValue_SetObject(result, object);
  CScriptRef* function = AsFunction(reinterpret_cast<TBObjectBase*>(self));
  if (function == nullptr) return;
  object->prototype = JS_FixedSlotObject(function, 0);
  if (object->prototype != nullptr) GC_WriteBarrier(object, object->prototype);
  if (function->script != nullptr || function->code != nullptr) {
    RValue answer;
    SetUndefined(&answer);
    GC_RootValuesScope roots(result, 1);
    JS_CallFunction(object, &answer, function, argc, args);
    RValue_Free(&answer);
  }
}

int32_t JS_Function_HasInstance(CScriptRef* function, RValue* value) {
  TBObjectBase* object = JS_ObjectOf(value);
  if (RValue_Kind(value) != VALUE_OBJECT || object == nullptr) return 0;
  TBObjectBase* prototype = JS_FixedSlotObject(function, 0);
  if (prototype == nullptr) return 2;
  for (TBObjectBase* p = object->prototype; p != nullptr; p = p->prototype) {
    if (p == prototype) return 1;
  }
  return 0;
}

CScriptRef* JS_NewScriptFunction(int32_t scriptIndex, TBObjectBase* scope) {
  CScript* script = Script_Data(scriptIndex);
  if (script == nullptr) return nullptr;
  CScriptRef* function = JS_AllocFunction();
  function->hasInstance = &JS_Function_HasInstance;
  function->construct = &JS_Function_Construct;
  function->script = script;
  function->code = CScript_GetCode(script);
  if (scope != nullptr) RValue_SetObject(&function->scope, scope);
  JS_DefineNumber(function, "length", function->code != nullptr ? function->code->argCount : 0, 0);
  TBObjectBase* prototype = JS_AllocObject(0);
  JS_InitStandardObject(prototype);
  prototype->className = "FunctionPrototype";
  JS_DefineObject(prototype, "constructor", function, JS_ATTR_BUILTIN);
  JS_SetFixedObjectSlot(function, 0, prototype, JS_ATTR_BUILTIN);
  return function;
}

void JS_Function_Init() {
  CScriptRef* prototype = JS_AllocFunction();
  prototype->prototype = g_JS.functionPrototype;
  prototype->className = "[[Function]]";
  prototype->cppFunction = &FunctionPrototype_Call;
  JS_DefineNumber(prototype, "length", 0, 0);
  g_JS.functionPrototype = prototype;
  JS_DefineMethod(prototype, "toString", &Function_toString, 0);
  JS_DefineMethod(prototype, "apply", &Function_apply, 1);
  JS_DefineMethod(prototype, "call", &Function_call, 1);
  JS_DefineMethod(prototype, "bind", &Function_bind, 1);
  CScriptRef* constructor = JS_NewNativeFunction(&EmptyFunction, 0);
  constructor->construct = &EmptyFunction;
  JS_DefineObject(prototype, "constructor", constructor, 0);
  JS_SetFixedObjectSlot(constructor, 0, prototype, JS_ATTR_BUILTIN);
  JS_DefineObject(JS_GlobalObject(), "Function", constructor, 0);
}
