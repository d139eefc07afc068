// Boolean.prototype, the Boolean constructor and the Boolean objects ToObject makes of bools.
#include "runner/Code/GC.h"
#include "runner/Javascript/JS_Standard.h"

namespace {

// Supports script Booleans: wrapper objects that keep a bool in a hidden property, and the
// functions scripts call on them. JS_Boolean_Init has to run first, as it fills
// g_JS.booleanPrototype, which JS_Boolean_Construct links into new objects. SetPrimitive stores
// the bool, and toString and valueOf fetch it through JS_PrimitiveValue after a class check. A
// plain call of the constructor goes to Call and yields a bare bool instead of an object.
bool ArgumentTruth(int argc, RValue* args) { return argc >= 1 && JS_ToBoolean(&args[0]); }

void SetPrimitive(TBObjectBase* object, bool value) {
  RValue v;
  RValue_InitUnset(&v);
  RValue_SetBool(&v, value);
  v.flags = 0;
  JS_DefineValue(object, "[[PrimitiveValue]]", &v, 0);
}

void ToStringMethod(RValue* result, CInstance* self, CInstance*, int, RValue*) {
  TBObjectBase* object = JS_ThisObject(self);
  if (!JS_ClassIs(object, "Boolean")) {
    JS_ThrowTypeError("Boolean.toString : object is not a Boolean");
    return;
  }
  JS_Temp value;
  JS_PrimitiveValue(object, &value.v);
  const char* text = "unknown-bool";
  // The unset test comes first because JS_ToBoolean raises an error for an unset value.
  if (RValue_Kind(&value.v) != VALUE_UNSET) text = JS_ToBoolean(&value.v) ? "true" : "false";
  JS_SetText(result, text);
}

void ValueOfMethod(RValue* result, CInstance* self, CInstance*, int, RValue*) {
  TBObjectBase* object = JS_ThisObject(self);
  if (!JS_ClassIs(object, "Boolean")) {
    JS_ThrowTypeError("Boolean.valueOf : object is not a Boolean");
    return;
  }
  JS_Temp value;
  JS_PrimitiveValue(object, &value.v);
  if (RValue_Kind(&value.v) != VALUE_UNSET) RValue_SetBool(result, JS_ToBoolean(&value.v));
}

void Call(RValue* result, CInstance*, CInstance*, int argc, RValue* args) {
  // Read before result is freed, so the truth value stands even if result and args[0] share
  // storage.
  const bool value = ArgumentTruth(argc, args);
  RValue_Free(result);
  RValue_SetBool(result, value);
}

}  // namespace

void JS_Boolean_Construct(RValue* result, CInstance*, CInstance*, int argc, RValue* args) {
  const bool value = ArgumentTruth(argc, args);
  TBObjectBase* object = JS_AllocObject(0);
  JS_InitStandardObject(object);
  object->prototype = g_JS.booleanPrototype;
  if (object->prototype != nullptr) GC_WriteBarrier(object, object->prototype);
  object->className = "Boolean";
  RValue_Free(result);
  RValue_SetObject(result, object);
  SetPrimitive(object, value);
  JS_SetConstructorHolder(object, JS_ATTR_BUILTIN);
}

void JS_Boolean_Init() {
  TBObjectBase* prototype = JS_AllocObject(0);
  JS_InitStandardObject(prototype);
  prototype->className = "Boolean";
  // The prototype is itself a Boolean holding false, so valueOf called on it passes the class
  // check and gives false.
  SetPrimitive(prototype, false);
  g_JS.booleanPrototype = prototype;
  JS_AddFunction(prototype, "toString", &ToStringMethod, 0, 0);
  JS_AddFunction(prototype, "valueOf", &ValueOfMethod, 0, 0);
  CScriptRef* constructor = JS_NewNativeFunction(&Call, 0);
  constructor->construct = &JS_Boolean_Construct;
  JS_DefineObject(prototype, "constructor", constructor, 0);
  JS_SetFixedObjectSlot(constructor, 0, prototype, JS_ATTR_BUILTIN);
  JS_DefineObject(JS_GlobalObject(), "Boolean", constructor, 0);
}
