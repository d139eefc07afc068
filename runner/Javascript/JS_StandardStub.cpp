// The standard objects not built yet: the global functions, String, Math, Boolean, Number, Date,
// RegExp and JSON add nothing; Object.prototype and the Object constructor get no functions of
// their own and Array.prototype no methods. Object called or constructed gives a new plain object
// (an object argument itself), and the wrapper objects ToObject asks for are plain objects of
// their class name with no members.
#include "runner/Javascript/JS_Object.h"

namespace {

void Wrapper(RValue* result, const char* className) {
  JS_NewPlainObject(result);
  result->pObject->className = className;
}

}  // namespace

void JS_Global_Init() {}
void JS_String_Init() {}
void JS_Math_Init() {}
void JS_Boolean_Init() {}
void JS_Number_Init() {}
void JS_Date_Init() {}
void JS_RegExp_Init() {}
void JS_JSON_Init() {}
void JS_Array_AddPrototypeMethods(TBObjectBase*) {}
void JS_Object_AddPrototypeMethods(TBObjectBase*) {}
void JS_Object_AddConstructorFunctions(TBObjectBase*) {}

void JS_Object_Call(RValue* result, CInstance*, CInstance*, int argc, RValue* args) {
  if (argc >= 1 && RValue_Kind(&args[0]) == VALUE_OBJECT && args[0].pObject != nullptr) {
    RValue_Assign(result, &args[0]);
    return;
  }
  JS_NewPlainObject(result);
}

void JS_Object_Construct(RValue* result, CInstance* self, CInstance* other, int argc, RValue* args) {
  JS_Object_Call(result, self, other, argc, args);
}

void JS_Number_Construct(RValue* result, CInstance*, CInstance*, int, RValue*) { Wrapper(result, "Number"); }
void JS_String_Construct(RValue* result, CInstance*, CInstance*, int, RValue*) { Wrapper(result, "String"); }
void JS_Boolean_Construct(RValue* result, CInstance*, CInstance*, int, RValue*) { Wrapper(result, "Boolean"); }
