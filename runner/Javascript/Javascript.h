#pragma once
// The script object model as the rest of the runtime sees it: properties along the prototype
// chain, accessors, method values, the conversions and comparisons the interpreter's object-model
// modes use, the exception hand-over and the model's start-up.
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
// Calls the object's callable "toString" member with the object as self into `result`; false
// when there was nothing to call.
bool JS_ObjectToString(TBObjectBase* object, RValue* result);

// The built-in variables of the game as a whole (exact, case-sensitive names).
bool JS_IsGlobalBuiltinVariable(const char* name);
int JS_GlobalBuiltinVariableCount();
// The accessor object an instance holds as its member for built-in variable `builtinIndex`; null
// for a game-wide variable, an index without a variable, and before the model is built.
TBObjectBase* JS_InstanceAccessor(int32_t builtinIndex);
// Gives an instance the model's property routines: its members read and write as properties,
// the game's own variables as writable ones whatever attribute bits their last value brought.
void JS_UseInstancePropertyRoutines(TBObjectBase* instance);

// ---- start-up --------------------------------------------------------------------------------
// Builds the standard objects (when the data file asks for the object model).
void JS_Init();
// The compiled code's internal built-ins; `arrayLiteral` is the array-literal routine, which
// keeps its place in the registration order.
using JS_BuiltinRoutine = void (*)(RValue*, struct CInstance*, struct CInstance*, int, RValue*);
void JS_RegisterInternalBuiltins(JS_BuiltinRoutine arrayLiteral);

// Forgets the standard objects and the exception state (their objects belong to the collector).
void JS_Reset();

// ---- what the collector asks ------------------------------------------------------------------
// Visits the objects the model holds outside any object (its prototypes, the thrown value).
void JS_VisitRoots(void (*visit)(TBObjectBase* object, void* context), void* context);
// The values a function object holds outside its members (scope, bound this); their count.
int32_t JS_FunctionHeldValues(TBObjectBase* object, const RValue** out);

// ---- conversions: 0 done, 1 failed (nothing thrown), 2 an exception is propagating ----------
int32_t JS_ToNumber(RValue* result, const RValue* value);
int32_t JS_ToString(RValue* result, const RValue* value);
int32_t F_JS_ToObject(RValue* result, const RValue* value);
// hint: a value kind (0 number, 1 string), or -1 for none.
int32_t F_JS_ToPrimitive(RValue* result, const RValue* value, int32_t hint);
int32_t JS_Object_DefaultValue(TBObjectBase* object, RValue* result, int32_t hint);
double JS_ToInteger(const RValue* value);
int32_t JS_ToInt32(RValue* result, const RValue* value);
int32_t JS_ToUint32(RValue* result, const RValue* value);
int32_t JS_ToObjectStub(RValue* result, const RValue* value);
int32_t JS_Object_CallToObject(RValue* result, TBObjectBase* self, TBObjectBase* other, int argc, const RValue* value);
// The shortest text that reads back to the same double, in the model's number form.
void JS_NumberToText(double value, char* buffer, int capacity);

// ---- comparisons: 0 done, 1 a conversion failed (TypeError thrown), 2 exception pending ------
int32_t JS_AbstractEquals(RValue* result, const RValue* x, const RValue* y);
bool JS_StrictEquals(const RValue* x, const RValue* y);
// Result 1.0 when x < y, 0.0 when not, undefined when NaN took part.
int32_t JS_Compare(RValue* result, const RValue* x, const RValue* y, bool leftFirst);
bool JS_ToBoolean(const RValue* value);
bool JS_IsDataValue(const RValue* value);
bool JS_IsUnset(const RValue* value);
bool JS_ValuesIdentical(const RValue* a, const RValue* b);
bool JS_IsNotFinite(double value);
bool JS_IsNonNegative(double value);

// ---- exceptions ----------------------------------------------------------------------------------
// True while a thrown value is being delivered (calls in progress answer 2).
bool JS_IsUnwinding();
