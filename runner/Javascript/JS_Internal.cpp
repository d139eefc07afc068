// The built-ins that code compiled for the object model calls by names script text cannot spell:
// typeof, new, delete, the try records and throw, function references, instanceof, the literals
// and the for-in iterator.
#include <cstring>

#include "runner/Code/Arguments.h"
#include "runner/Code/Console.h"
#include "runner/Code/Error.h"
#include "runner/Code/Function.h"
#include "runner/Code/GC.h"
#include "runner/Code/VM.h"
#include "runner/Code/VariableNames.h"
#include "runner/Javascript/JS_Object.h"

namespace {

// Each routine here reads its operands from args, writes its answer to result, and reports a
// script error by throwing and returning at once. A try runs through shared exception state: the
// hook pushes a record, a throw raises the value, and the catch and finally routines close the
// handling or send a pending exception on. A for-in loop needs its three routines in order: create
// the enumerator, fetch names until undefined comes back, then delete it, with the enumerator
// travelling as a raw pointer inside an iterator value. The registration function at the end ties
// the routines to their names.
constexpr const char* kForInBalance =
    "For-in loop stack inbalance - expecting the iterator to be on top of the stack at this point";

// A missing object becomes a value of kind null, so callers never hand out an object value with a
// null pointer. The old content of result is released before its fields are overwritten.
void SetObjectOrNull(RValue* result, TBObjectBase* object) {
  if (object != nullptr) {
    RValue_SetObject(result, object);
  } else {
    RValue_Free(result);
    result->v64 = 0;
    result->flags = 0;
    result->kind = VALUE_NULL;
  }
}

KW_BUILTIN(F_JS_Print) {
  KW_NEED_ARGS(1);
  const char* text = Arg_GetString(args, 0);
  DebugConsole->Output("%s", text != nullptr ? text : "");
}

KW_BUILTIN(F_JS_Fail) {
  KW_NEED_ARGS(1);
  const char* text = Arg_GetString(args, 0);
  // The text is passed as an argument to "%s", not as the format, so a percent sign in a script's
  // message is printed as it stands.
  VM_Error("%s", text != nullptr ? text : "");
}

// Nothing here throws: a missing argument and an unset variable both answer "undefined". Null
// answers "object", and all three numeric kinds answer "number".
KW_BUILTIN(F_JS_typeof) {
  const char* name = "undefined";
  if (argc >= 1) {
    switch (RValue_Kind(&args[0])) {
      case VALUE_REAL:
      case VALUE_INT32:
      case VALUE_INT64: name = "number"; break;
      case VALUE_STRING: name = "string"; break;
      case VALUE_UNDEFINED:
      case VALUE_UNSET: name = "undefined"; break;
      case VALUE_OBJECT: name = JS_IsFunctionObject(args[0].pObject) ? "function" : "object"; break;
      case VALUE_NULL: name = "object"; break;
      case VALUE_BOOL: name = "boolean"; break;
      default: name = "[[unknown]]"; break;
    }
  }
  RValue_SetString(result, name);
}

// args[0] is the constructor and the rest are its arguments: new F(1, 2) arrives with argc 3, and
// F's construct routine sees argc 2 starting at args + 1.
KW_BUILTIN(F_JS_new) {
  if (argc >= 1 && RValue_Kind(&args[0]) == VALUE_OBJECT && args[0].pObject != nullptr) {
    TBObjectBase* object = args[0].pObject;
    if (!JS_IsFunctionObject(object)) {
      JS_ThrowTypeError("Trying to construct something that isn't a function");
      return;
    }
    auto* function = static_cast<CScriptRef*>(object);
    if (function->construct == nullptr) {
      JS_ThrowTypeError("Trying to construct something that does not have a constructor");
      return;
    }
    // The scope object must live across the construct call, so it is a named local that ends when
    // the block returns.
    GC_WriteTargetScope target(function);
    function->construct(result, reinterpret_cast<CInstance*>(function), other, argc - 1, args + 1);
    return;
  }
  // An unset operand is a name that was never defined, hence a ReferenceError. Any other value
  // that is not an object, or an object value with a null pointer, gives a TypeError.
  if (argc < 1 || RValue_Kind(&args[0]) == VALUE_UNSET) {
    JS_ThrowReferenceError("Trying to find a constructor which does not exist");
  } else {
    JS_ThrowTypeError("Trying to construct something which isn't an object");
  }
}

KW_BUILTIN(F_JS_delete) {
  if (argc >= 1) RValue_SetUndefined(&args[0]);
}

KW_BUILTIN(F_JS_try_hook) {
  KW_NEED_ARGS(2);
  const int32_t catchOffset = Arg_GetInt32(args, 0);
  const int32_t finallyOffset = Arg_GetInt32(args, 1);
  // The hook's arguments were pushed onto the level's stack as the try began.
  VM_PushTryRecord(catchOffset, finallyOffset, args + argc);
}

KW_BUILTIN(F_JS_try_unhook) { VM_PopTryRecord(); }

KW_BUILTIN(F_JS_throw) {
  // A throw without an operand throws undefined. This local has no earlier content to release, so
  // its fields are simply written.
  RValue undefined;
  undefined.v64 = 0;
  undefined.flags = 0;
  undefined.kind = VALUE_UNDEFINED;
  JS_Throw(argc >= 1 ? &args[0] : &undefined);
}

KW_BUILTIN(F_JS_finish_catch) { JS_FinishCatch(); }

KW_BUILTIN(F_JS_finish_finally) {
  // With no exception pending, the finally block was reached normally and execution just goes on.
  // Otherwise the exception is dispatched again, so that it continues outward once the finally
  // code has run.
  if (!g_JSException.pending) return;
  JS_DispatchException();
  RValue_Assign(result, JS_ExceptionValue());
}

KW_BUILTIN(F_JS_script_ref) {
  KW_NEED_ARGS(1);
  // Widened: a number near the bottom of the int range less the base is below it.
  const int64_t index = static_cast<int64_t>(Arg_GetInt32(args, 0)) - kScriptFunctionBase;
  if (index < 0) return;  // names no script
  // The function keeps the locals of the code that creates it as its scope. A scope with a
  // negative tableIndex is not registered yet, so it is registered before the function is made;
  // one captured earlier is not registered twice.
  TBObjectBase* scope = VM_CaptureLocals();
  if (scope != nullptr && scope->tableIndex < 0) JS_RegisterObject(scope);
  CScriptRef* function = JS_NewScriptFunction(static_cast<int32_t>(index), scope);
  if (function != nullptr) RValue_SetObject(result, function);
}

// The operands arrive right to left: for "v instanceof F", args[0] is F and args[1] is v. The
// texts of the two reference errors follow from that order.
KW_BUILTIN(F_JS_instanceof) {
  KW_NEED_ARGS(2);
  if (RValue_Kind(&args[1]) == VALUE_UNSET) {
    JS_ThrowReferenceError("lhs of instanceof does not exist");
    return;
  }
  if (RValue_Kind(&args[0]) == VALUE_UNSET) {
    JS_ThrowReferenceError("rhs of instanceof does not exist");
    return;
  }
  // The answer is false from here on, so the return for a null object pointer below leaves false
  // without throwing.
  RValue_SetBool(result, false);
  if (RValue_Kind(&args[0]) != VALUE_OBJECT) {
    JS_ThrowTypeError("Trying to look for instances of something which isn't an object");
    return;
  }
  TBObjectBase* object = args[0].pObject;
  if (object == nullptr) return;
  if (!JS_IsFunctionObject(object)) {
    JS_ThrowTypeError("Trying to find instances of something which isn't a function (2)");
    return;
  }
  auto* function = static_cast<CScriptRef*>(object);
  if (function->hasInstance == nullptr) {
    JS_ThrowTypeError("Trying to find instances of something which isn't a function (1)");
    return;
  }
  // The function's own hook decides. 1 means the value is an instance, 2 means the value was not
  // an object and becomes a TypeError, and any other answer is false.
  const int32_t answer = function->hasInstance(function, &args[1]);
  if (answer == 2) {
    JS_ThrowTypeError("Left-hand side of instanceof is not an object");
    return;
  }
  RValue_SetBool(result, answer == 1);
}

KW_BUILTIN(F_JS_This) { SetObjectOrNull(result, reinterpret_cast<TBObjectBase*>(self)); }
KW_BUILTIN(F_JS_Null) { SetObjectOrNull(result, nullptr); }
KW_BUILTIN(F_JS_Other) { SetObjectOrNull(result, reinterpret_cast<TBObjectBase*>(other)); }
KW_BUILTIN(F_JS_GlobalScope) { SetObjectOrNull(result, JS_GlobalObject()); }

KW_BUILTIN(F_JS_NewArray) {
  const int32_t n = argc > 0 ? argc : 0;
  // The size asked for is at least 8: three elements ask for 8, twenty ask for 20.
  JS_NewArrayObject(result, n > 8 ? n : 8);
  TBObjectBase* store = JS_ElementStore(JS_ObjectOf(result));
  if (store == nullptr) return;
  for (int32_t i = 0; i < n; ++i) {
    JS_SetSlotValue(store, i, &args[i]);
    // Only the attribute bits are replaced; the other bits of the slot's flags are kept. This
    // comes after the value is stored, so the attributes set here are the ones that remain.
    store->slots[i].flags = (store->slots[i].flags & ~RVALUE_ATTRIBUTE_MASK) | JS_ATTR_ALL;
  }
}

KW_BUILTIN(F_JS_NewObject) {
  TBObjectBase* object = JS_AllocObject(0);
  JS_InitStandardObject(object);
  RValue_SetObject(result, object);
  GC_WriteTargetScope target(object);
  // Arguments come as name, value, name, value. With argc 3, the pass at i = 2 finds a name but no
  // value. A name that cannot be converted drops its whole pair, and the loop goes on with the
  // next.
  for (int32_t i = 0; i < argc; i += 2) {
    // A name that is not a string is used by its text; a name without a value gets undefined.
    RValue name;
    RValue_InitUnset(&name);
    if (JS_ToString(&name, &args[i]) != JS_DONE) {
      RValue_Free(&name);
      continue;
    }
    const char* text = RValue_GetText(&name);
    RValue* cell = JS_PropertyCell(object, text != nullptr ? text : "", true);
    if (cell != nullptr) {
      if (i + 1 < argc) {
        RValue_Assign(cell, &args[i + 1]);
      } else {
        RValue_SetUndefined(cell);
      }
      cell->flags = (cell->flags & ~RVALUE_ATTRIBUTE_MASK) | JS_ATTR_ALL;
    }
    RValue_Free(&name);
  }
}

// The setter comes first and the getter second. Either may be missing, in which case the accessor
// is made with a null in its place.
KW_BUILTIN(F_JS_NewProperty) {
  TBObjectBase* setter = argc >= 1 ? JS_ObjectOf(&args[0]) : nullptr;
  TBObjectBase* getter = argc >= 2 ? JS_ObjectOf(&args[1]) : nullptr;
  RValue_SetObject(result, JS_NewAccessor(getter, setter));
}

KW_BUILTIN(F_JS_ForInIterator) {
  KW_NEED_ARGS(1);
  const uint32_t kind = RValue_Kind(&args[0]);
  // Looping over undefined, null or an unset value is not an error: no enumerator is made and
  // result is left untouched.
  if (kind == VALUE_UNDEFINED || kind == VALUE_NULL || kind == VALUE_UNSET) return;
  RValue object;
  RValue_InitUnset(&object);
  if (F_JS_ToObject(&object, &args[0]) != JS_DONE || JS_ObjectOf(&object) == nullptr) {
    RValue_Free(&object);
    JS_ThrowTypeError("Cannot convert argument of for-in loop to an object");
    return;
  }
  JS_PropertyEnumerator* e = JS_PropertyEnumerator_Create(JS_ObjectOf(&object), MEMBER_ENUMERABLE);
  // Names inherited through the prototype chain are visited too, which the enumerator does only
  // when asked.
  e->prototypes = true;
  RValue_Free(&object);
  // The pointer is written straight into result, so whatever result held must be released first.
  RValue_Free(result);
  result->ptr = e;
  result->flags = 0;
  result->kind = VALUE_ITERATOR;
}

KW_BUILTIN(F_JS_ForInIteratorGetNext) {
  // A copy of an iterator whose loop has ended names nothing.
  if (argc < 1 || RValue_Kind(&args[0]) != VALUE_ITERATOR ||
      !JS_PropertyEnumerator_IsLive(static_cast<JS_PropertyEnumerator*>(args[0].ptr))) {
    VM_Error("%s", kForInBalance);
    return;
  }
  // The end of the enumeration is reported as undefined; the compiled loop can tell it from a
  // property name because names are texts.
  if (!JS_PropertyEnumerator_Next(static_cast<JS_PropertyEnumerator*>(args[0].ptr), result)) {
    RValue_SetUndefined(result);
  }
}

KW_BUILTIN(F_JS_ForInIteratorDelete) {
  if (argc < 1 || RValue_Kind(&args[0]) == VALUE_UNDEFINED) return;
  auto* enumerator = static_cast<JS_PropertyEnumerator*>(args[0].ptr);
  // A null pointer passes this test, as it is what this routine leaves behind in a value it has
  // already handled. A non-null pointer must still name a live enumerator.
  if (RValue_Kind(&args[0]) != VALUE_ITERATOR || (enumerator != nullptr && !JS_PropertyEnumerator_IsLive(enumerator))) {
    VM_Error("%s", kForInBalance);
    return;
  }
  JS_PropertyEnumerator_Delete(enumerator);
  // The caller's value no longer names an enumerator.
  args[0].ptr = nullptr;
}

}  // namespace

// The array literal's routine is supplied by the caller, so the table is built inside the
// function. Several names may share one routine, as the failure names do.
void JS_RegisterInternalBuiltins(JS_BuiltinRoutine arrayLiteral) {
  const BuiltinRow kRows[] = {
      {"$PRINT", F_JS_Print, 1},
      {"$FAIL", F_JS_Fail, 1},
      {"$ERROR", F_JS_Fail, 1},
      {"ERROR", F_JS_Fail, 1},
      {"testFailed", F_JS_Fail, 1},
      {"@@typeof@@", F_JS_typeof, 1},
      {"@@new@@", F_JS_new, 1},
      {"@@delete@@", F_JS_delete, 1},
      {"@@try_hook@@", F_JS_try_hook, 2},
      {"@@try_unhook@@", F_JS_try_unhook, 0},
      {"@@throw@@", F_JS_throw, 1},
      {"@@finish_catch@@", F_JS_finish_catch, 0},
      {"@@finish_finally@@", F_JS_finish_finally, 0},
      {"@@script_ref@@", F_JS_script_ref, 0},
      {"@@instanceof@@", F_JS_instanceof, 2},
      {"@@This@@", F_JS_This, 0},
      {"@@Null@@", F_JS_Null, 0},
      {"@@Other@@", F_JS_Other, 0},
      {"@@GlobalScope@@", F_JS_GlobalScope, 0},
      {"@@NewXYLArray@@", arrayLiteral, 0},
      {"@@NewArray@@", F_JS_NewArray, 0},
      {"@@NewObject@@", F_JS_NewObject, 0},
      {"@@NewProperty@@", F_JS_NewProperty, 0},
      {"@@ForInIterator@@", F_JS_ForInIterator, 0},
      {"@@ForInIteratorGetNext@@", F_JS_ForInIteratorGetNext, 0},
      {"@@ForInIteratorDelete@@", F_JS_ForInIteratorDelete, 0},
  };
  RegisterBuiltinRows(kRows);
}
