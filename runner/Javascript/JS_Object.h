#pragma once
// The object model's own interface: objects with prototype chains and attributed properties,
// function objects and accessor pairs, the property operations, the enumerator and the model's
// globals. The standard objects of the model are built on these.
#include <bit>
#include <cstdint>

#include "runner/Code/RValue.h"
#include "runner/Javascript/Javascript.h"
#include "runner/Platform/TBObjectBase.h"

class CCode;
class CScript;
struct CInstance;

// Answers of the model's operations.
constexpr int32_t JS_DONE = 0;
constexpr int32_t JS_FAILED = 1;
constexpr int32_t JS_EXCEPTION = 2;

// The most elements an element store (or any slot vector the model grows) may hold: a length
// from script text never makes the runner reserve more than this.
constexpr int32_t kJS_MaxElements = 1 << 24;

// The model's one NaN (every NaN its conversions make): low word 0xFFFFFFFF, high word 0x7FFFFFFF.
inline constexpr double kJS_NaN = std::bit_cast<double>(uint64_t{0x7FFFFFFFFFFFFFFF});

// Property attributes (the value's flags word).
constexpr uint32_t JS_ATTR_ALL = MEMBER_ENUMERABLE | MEMBER_CONFIGURABLE | MEMBER_WRITABLE;
constexpr uint32_t JS_ATTR_BUILTIN = MEMBER_CONFIGURABLE | MEMBER_WRITABLE;

// The hooks an object carries (stored in its routine fields; null: the prototype chain's).
using JS_GetOwnPropertyHook = void (*)(TBObjectBase* object, RValue* result, const char* name);
using JS_DeletePropertyHook = void (*)(TBObjectBase* object, RValue* result, const char* name, bool throwFlag);
using JS_DefineOwnPropertyHook = int32_t (*)(TBObjectBase* object, const char* name, RValue* value, bool throwFlag);

// The built-in signature of native bodies (the registry's).
using JS_NativeRoutine = void (*)(RValue* result, CInstance* self, CInstance* other, int argc, RValue* args);
// The hasInstance hook: 1 true, 0 false, 2 the function's prototype is not an object.
struct CScriptRef;
using JS_HasInstanceHook = int32_t (*)(CScriptRef* function, RValue* value);

// A function object (object kind 3). Slot 0 holds its prototype object.
struct CScriptRef : TBObjectBase {
  CScriptRef();
  ~CScriptRef() override;
  CScript* script = nullptr;
  JS_NativeRoutine cppFunction = nullptr;
  RValue scope;      // the enclosing locals object of a script function
  RValue boundThis;  // an object here replaces this on every call
  CCode* code = nullptr;
  JS_HasInstanceHook hasInstance = nullptr;
  JS_NativeRoutine construct = nullptr;
};

// ---- the model's globals ----------------------------------------------------------------
struct JS_Globals {
  TBObjectBase* objectPrototype = nullptr;
  TBObjectBase* functionPrototype = nullptr;
  TBObjectBase* arrayPrototype = nullptr;
  TBObjectBase* booleanPrototype = nullptr;
  TBObjectBase* datePrototype = nullptr;
  // Error, EvalError, RangeError, ReferenceError, SyntaxError, TypeError, URIError.
  TBObjectBase* errorPrototypes[7] = {};
  bool initialised = false;
};
extern JS_Globals g_JS;
// Takes note of the globals as the collector's roots (after they are built).
void JS_NoteRoots();
enum JS_ErrorType : int32_t {
  JS_ERROR = 0,
  JS_EVAL_ERROR,
  JS_RANGE_ERROR,
  JS_REFERENCE_ERROR,
  JS_SYNTAX_ERROR,
  JS_TYPE_ERROR,
  JS_URI_ERROR,
};
// The global object: the runner's global instance.
TBObjectBase* JS_GlobalObject();

// ---- objects ------------------------------------------------------------------------------
// Prototype Object.prototype, extensible, class "Object", the default hooks.
void JS_InitStandardObject(TBObjectBase* object);
// The default get-own, delete and define property routines (no prototype, class or flags change).
void JS_UseDefaultPropertyRoutines(TBObjectBase* object);
// Enters an object made with new in the object table (the collector's and the shut-down's view).
void JS_RegisterObject(TBObjectBase* object);
// A registered object of the model (no slot vector unless `slots` > 0).
TBObjectBase* JS_AllocObject(int32_t slots);
void JS_NewPlainObject(RValue* result);
// A registered function object, made standard (class "Function", prototype Function.prototype).
CScriptRef* JS_AllocFunction();
CScriptRef* JS_NewNativeFunction(JS_NativeRoutine body, int32_t length);
// An accessor pair: slot 0 getter, slot 1 setter (function references, kind 11; null halves).
TBObjectBase* JS_NewAccessor(TBObjectBase* getter, TBObjectBase* setter);
TBObjectBase* JS_NewNativeAccessor(JS_NativeRoutine getter, JS_NativeRoutine setter);
bool JS_IsAccessorValue(const RValue* value);
// The object of an object value (null for other kinds).
TBObjectBase* JS_ObjectOf(const RValue* value);

// ---- fixed slots -----------------------------------------------------------------------------
// Slot n of the object's slot vector, null when the object has none that far.
RValue* JS_FixedSlot(TBObjectBase* object, int32_t n);
// Stores a copy of value in slot `index`, growing the vector; skipped slots become undefined.
void JS_SetSlotValue(TBObjectBase* object, int32_t index, const RValue* value);
// Stores an object value with the given attributes in fixed slot n (grows the vector).
void JS_SetFixedObjectSlot(TBObjectBase* object, int32_t n, TBObjectBase* value, uint32_t attributes);
// The object held in fixed slot n, null when none.
TBObjectBase* JS_FixedSlotObject(TBObjectBase* object, int32_t n);

// ---- properties --------------------------------------------------------------------------------
// Instances and the global object keep their named variables in the slot vector, one slot per
// name id, instead of in a member hash.
bool JS_NamesInSlots(const TBObjectBase* object);
// The property cell of a name (the global object and instances keep theirs in slots); null when
// absent and not to be created.
RValue* JS_PropertyCell(TBObjectBase* object, const char* name, bool create);
void JS_GetOwnProperty(TBObjectBase* object, RValue* result, const char* name);
void JS_DefaultGetOwnProperty(TBObjectBase* object, RValue* result, const char* name);
void JS_GetProperty(TBObjectBase* object, RValue* result, const char* name);
void JS_Get(TBObjectBase* object, RValue* result, const char* name);
bool JS_CanPut(TBObjectBase* object, const char* name);
int32_t JS_DefineOwnProperty(TBObjectBase* object, const char* name, RValue* value, bool throwFlag);
int32_t JS_DefineOwnPropertyByValue(TBObjectBase* object, const RValue* name, RValue* value, bool throwFlag);
int32_t JS_DefaultDefineOwnProperty(TBObjectBase* object, const char* name, RValue* value, bool throwFlag);
void JS_DeleteProperty(TBObjectBase* object, RValue* result, const char* name, bool throwFlag);
void JS_DefaultDeleteProperty(TBObjectBase* object, RValue* result, const char* name, bool throwFlag);
bool JS_Put(TBObjectBase* object, const RValue* value, const char* name, bool throwFlag);
// Defines a data property with the given attributes through the object's hook (no throw).
void JS_DefineValue(TBObjectBase* object, const char* name, const RValue* value, uint32_t attributes);
void JS_DefineObject(TBObjectBase* object, const char* name, TBObjectBase* value, uint32_t attributes);
void JS_DefineNumber(TBObjectBase* object, const char* name, double value, uint32_t attributes);
void JS_DefineString(TBObjectBase* object, const char* name, const char* text, uint32_t attributes);
// A native function property ("length" as given), attributes 6.
CScriptRef* JS_DefineMethod(TBObjectBase* object, const char* name, JS_NativeRoutine body, int32_t length);
// Stores an object value under a name with the given attributes, bypassing the hooks.
void JS_SetPropertyDirect(TBObjectBase* object, const char* name, TBObjectBase* value, uint32_t attributes);
bool JS_IsPrimitive(const RValue* value);
int32_t JS_ToPropertyDescriptor(RValue* result, const RValue* value);
void JS_FromPropertyDescriptor(RValue* result, const RValue* property);
// An index name: decimal digits only (the empty name counts as 0 when allowEmpty).
bool JS_IsIndexName(const char* name, bool allowEmpty, uint32_t* index);

// ---- the property enumerator ----------------------------------------------------------------
struct JS_PropertyEnumerator {
  TBObjectBase* object = nullptr;
  int32_t state = 0;  // 0 member hash, 1 element indices, 2 finished
  int32_t index = 0;
  uint32_t mask = 0;
  bool prototypes = false;
  bool internalNames = false;
  TBObjectBase* start = nullptr;
  JS_PropertyEnumerator* prototypeEnumerator = nullptr;
  int32_t objectIndex = -1;  // where the object table held the object when the walk began
};
JS_PropertyEnumerator* JS_PropertyEnumerator_Create(TBObjectBase* object, uint32_t mask);
void JS_PropertyEnumerator_Delete(JS_PropertyEnumerator* enumerator);
// The next name as a string value; false when there is none.
bool JS_PropertyEnumerator_Next(JS_PropertyEnumerator* enumerator, RValue* name);
// Whether `enumerator` is one made and not yet deleted (an iterator value is a plain copy of it).
bool JS_PropertyEnumerator_IsLive(const JS_PropertyEnumerator* enumerator);
// Deletes the enumerator an iterator value names when it is still live (a value of a stack the
// interpreter gives up, such as a throw out of the loop); anything else is left alone.
void JS_PropertyEnumerator_DeleteIfLive(const RValue* iterator);
// The objects of the enumerators alive (kept while their loops run).
void JS_VisitEnumerators(void (*visit)(TBObjectBase* object, void* context), void* context);

// ---- functions -------------------------------------------------------------------------------
int32_t JS_CallFunction(TBObjectBase* self, RValue* result, TBObjectBase* function, int argc, RValue* args);
int32_t JS_CallIfFunction(TBObjectBase* self, RValue* result, const RValue* value, int argc, RValue* args);
void JS_CreateArgumentsObject(RValue* result, TBObjectBase* function, int32_t n, const RValue* values);
void JS_Arguments_GetOwnProperty(TBObjectBase* object, RValue* result, const char* name);
bool JS_Arguments_Put(TBObjectBase* object, const RValue* value, const char* name);
void JS_Function_Construct(RValue* result, CInstance* self, CInstance* other, int argc, RValue* args);
int32_t JS_Function_HasInstance(CScriptRef* function, RValue* value);
// A script function object for a script index (null when the script does not exist).
CScriptRef* JS_NewScriptFunction(int32_t scriptIndex, TBObjectBase* scope);
void JS_Function_Init();
// The object standing in for this: the object itself, or the global object.
TBObjectBase* JS_ThisObject(CInstance* self);

// ---- arrays ----------------------------------------------------------------------------------
void JS_NewArrayObject(RValue* result, int32_t capacity);
// A bare element store of that capacity (count 0, slots unset).
TBObjectBase* JS_NewElementStore(int32_t capacity);
// The element store of an Array or Arguments object (null when none).
TBObjectBase* JS_ElementStore(TBObjectBase* object);
// The store's slot vector reallocated to exactly `capacity` slots: slots beyond it are released,
// new ones start unset. False when the memory cannot be had.
bool JS_ResizeElementSlots(TBObjectBase* store, int32_t capacity);
void JS_Array_GetOwnProperty(TBObjectBase* object, RValue* result, const char* name);
int32_t JS_Array_DefineOwnProperty(TBObjectBase* object, const char* name, RValue* value, bool throwFlag);
bool JS_Array_Put(TBObjectBase* object, const RValue* value, const char* name);
bool JS_Array_GetElement(const RValue* array, const RValue* index, RValue* result);
void JS_Array_SetElement(const RValue* array, const RValue* index, const RValue* value);
void JS_Array_GetLength(RValue* result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Array_SetLength(RValue* result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Array_Construct(RValue* result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Array_isArray(RValue* result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Array_Init();
void JS_Array_AddPrototypeMethods(TBObjectBase* prototype);

// ---- errors and exceptions ---------------------------------------------------------------------
void JS_NewError(const char* name, TBObjectBase* prototype, RValue* result, int argc, RValue* args);
void JS_Error_Init();
void JS_Error_toString(RValue* result, CInstance* self, CInstance* other, int argc, RValue* args);
// Throws a value: JS_ExceptionValue becomes a copy, the handler search runs.
void JS_Throw(const RValue* value);
// How many values have been thrown so far.
uint32_t JS_ThrowCount();
// A value thrown since the count was `before` is still on its way to a handler.
bool JS_ThrewSince(uint32_t before);
void JS_ThrowTypeError(const char* message);
void JS_ThrowRangeError(const char* message);
void JS_ThrowReferenceError(const char* message);
void JS_ThrowSyntaxError(const char* message);
void JS_DispatchException();

struct JS_ExceptionState {
  bool pending = false;     // JS_ExceptionPending
  bool unwinding = false;   // JS_Unwinding
  void* handlingContext = nullptr;
};
extern JS_ExceptionState g_JSException;
RValue* JS_ExceptionValue();
// "@@finish_catch@@": the exception is handled.
void JS_FinishCatch();

// ---- the standard objects built elsewhere -----------------------------------------------------
void JS_Object_Init();
void JS_Global_Init();
void JS_String_Init();
void JS_Math_Init();
void JS_Boolean_Init();
void JS_Number_Init();
void JS_Date_Init();
void JS_RegExp_Init();
void JS_JSON_Init();
// The `resource` object, made once all assets are read: one enumerable, read-only number
// property per asset name, taken in the order given (a repeated name takes the later index).
struct JS_AssetName {
  const char* name;
  int32_t index;
};
void JS_Resource_Init(const JS_AssetName* assets, size_t count);
// The functions of Object.prototype, of the Object constructor and of Array.prototype.
void JS_Object_AddPrototypeMethods(TBObjectBase* prototype);
void JS_Object_AddConstructorFunctions(TBObjectBase* constructor);
void JS_Object_Call(RValue* result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Object_Construct(RValue* result, CInstance* self, CInstance* other, int argc, RValue* args);
// The wrapper objects ToObject makes (the constructors' form).
void JS_Number_Construct(RValue* result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_String_Construct(RValue* result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Boolean_Construct(RValue* result, CInstance* self, CInstance* other, int argc, RValue* args);
