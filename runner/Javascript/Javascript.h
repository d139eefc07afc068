#pragma once
// The script object model: properties along the prototype chain, accessors, method values and
// the text of an object.
#include <cstdint>

struct RValue;
struct TBObjectBase;

// The named property along the prototype chain; `out` stays as it was when there is none.
void JS_GetProperty(TBObjectBase* object, RValue* out, const char* name);
bool JS_IsCallable(const RValue* value);
// Calls the getter of an accessor held by `owner` into `result`; `result` is left as it is when
// no getter runs.
void JS_CallGetter(TBObjectBase* owner, RValue* result, RValue* accessor);
// Calls the setter of the accessor in `accessorSlot` of `owner` with `value`; false when none ran.
bool JS_CallSetter(TBObjectBase* owner, RValue* value, RValue* accessorSlot);
// Makes `result` a method value bound to built-in function `function`; false when it could not.
bool RValue_NewScriptRef(RValue* result, int32_t function);
// Calls a callable value with `self` as self and no arguments into `result`; false when nothing ran.
bool JS_CallMethod(TBObjectBase* self, RValue* method, RValue* result);
// True for function objects.
bool JS_IsFunctionObject(TBObjectBase* object);
// The visit stamp of an object, used to stop at cycles while objects are turned into text; null
// when the object has none.
uint32_t* JS_ObjectVisitStamp(TBObjectBase* object);
// Calls the object's callable "toString" member with the object as self into `result`; false
// when there was nothing to call.
bool JS_ObjectToString(TBObjectBase* object, RValue* result);
