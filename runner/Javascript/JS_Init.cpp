// The model's start-up: the standard objects in their fixed order, Object.prototype and the
// Object constructor first among the objects every other one hangs from.
#include "runner/Code/Arguments.h"
#include "runner/Code/GC.h"
#include "runner/Javascript/JS_Object.h"

namespace {

// Built-in arguments that are objects (or digit-first texts) read as the model reads numbers;
// a conversion that fails gives NaN. While an exception travels to its handler (the conversion
// threw, or one before it did) the answer is 0: the built-in's result is dropped, the exception is
// the report, and an object is not converted, as a second throw would find the handler taken.
double ArgumentToNumber(const RValue* value) {
  if (RValue_Kind(value) == VALUE_OBJECT && JS_IsUnwinding()) return 0.0;
  RValue number;
  RValue_InitUnset(&number);
  const bool done = JS_ToNumber(&number, value) == JS_DONE && RValue_Kind(&number) == VALUE_REAL;
  const double result = done ? number.val : (JS_IsUnwinding() ? 0.0 : kJS_NaN);
  RValue_Free(&number);
  return result;
}

}  // namespace

void JS_Object_Init() {
  CScriptRef* constructor = JS_NewNativeFunction(&JS_Object_Call, 0);
  constructor->construct = &JS_Object_Construct;
  TBObjectBase* prototype = JS_AllocObject(0);
  JS_InitStandardObject(prototype);
  prototype->prototype = nullptr;
  prototype->className = "[[Object]]";
  JS_DefineObject(prototype, "constructor", constructor, JS_ATTR_BUILTIN);
  JS_Object_AddPrototypeMethods(prototype);
  // Function.prototype was made before Object.prototype existed.
  if (TBObjectBase* functionPrototype = g_JS.functionPrototype) {
    functionPrototype->prototype = prototype;
    GC_WriteBarrier(functionPrototype, prototype);
  }
  g_JS.objectPrototype = prototype;
  // "length" is fixed (not writable, not configurable): the value is changed in its cell.
  if (RValue* length = JS_PropertyCell(constructor, "length", false)) {
    RValue_SetReal(length, 1);
    length->flags = 0;
  }
  JS_Object_AddConstructorFunctions(constructor);
  JS_SetFixedObjectSlot(constructor, 0, prototype, JS_ATTR_BUILTIN);
  JS_DefineObject(JS_GlobalObject(), "Object", constructor, 0);
}

void JS_Init() {
  JS_Reset();
  // The global instance holds the constructors as properties: it reads and writes them through
  // the default hooks like any object of the model.
  if (TBObjectBase* global = JS_GlobalObject()) JS_UseDefaultPropertyRoutines(global);
  JS_Function_Init();
  JS_Global_Init();
  JS_Object_Init();
  JS_Array_Init();
  JS_String_Init();
  JS_Math_Init();
  JS_Boolean_Init();
  JS_Error_Init();
  JS_Number_Init();
  JS_Date_Init();
  JS_RegExp_Init();
  JS_JSON_Init();
  JS_NoteRoots();
  Arg_SetToNumber(&ArgumentToNumber);
  g_JS.initialised = true;
}
