// Small helpers the standard objects share: arguments past the count, results, texts and the
// wrapper objects' members.
#include <cstring>

#include "runner/Code/GC.h"
#include "runner/Javascript/JS_Standard.h"

// Turns script values into forms native code can use, and native results back into script values.
// Argument reading leads from a possibly absent argument to text or an object pointer, and the
// result writers release what a result held before filling it. Failed conversions and throws
// travel back as answer codes, so callers must check these before using an output. The prototype
// globals defined here start out null until set elsewhere.
JS_StandardGlobals g_JSStandard;

namespace {
// One shared undefined value, handed out by address for absent arguments, so a caller must neither
// free it nor write to it.
const RValue kUndefined = [] {
  RValue v;
  v.v64 = 0;
  v.flags = 0;
  v.kind = VALUE_UNDEFINED;
  return v;
}();
}  // namespace

// Nothing is converted here: a number gives "", so JS_ToText runs JS_ToString first.
const char* JS_Temp::Text() const {
  if (RValue_Kind(&v) != VALUE_STRING) return "";
  const char* t = RValue_GetText(&v);
  return t != nullptr ? t : "";
}

// Only the upper bound is checked, so i must not be negative. With argc 1, index 1 gives the
// shared undefined value.
const RValue* JS_Arg(int argc, const RValue* args, int i) {
  return (args != nullptr && i < argc) ? &args[i] : &kUndefined;
}

bool JS_ClassIs(const TBObjectBase* object, const char* className) {
  return object != nullptr && object->className != nullptr && std::strcmp(object->className, className) == 0;
}

TBObjectBase* JS_AsObject(const RValue* value) {
  return RValue_Kind(value) == VALUE_OBJECT ? value->pObject : nullptr;
}

void JS_SetNull(RValue* result) {
  RValue_Free(result);
  result->v64 = 0;
  result->flags = 0;
  result->kind = VALUE_NULL;
}

// Only a C string is passed on, so text after an embedded zero byte is lost.
void JS_SetText(RValue* result, const std::string& text) {
  RValue_Free(result);
  RValue_InitUnset(result);
  RValue_CreateString(result, text.c_str());
}

// On any answer but JS_DONE, out keeps its former content.
int32_t JS_ToText(const RValue* value, std::string* out) {
  JS_Temp text;
  const int32_t answer = JS_ToString(&text.v, value);
  if (answer == JS_DONE) *out = text.Text();
  return answer;
}

void JS_Array_Append(TBObjectBase* array, const RValue* value, uint32_t attributes) {
  TBObjectBase* store = JS_ElementStore(array);
  // At the element limit the value is dropped without a throw.
  if (store == nullptr || store->slotCount >= kJS_MaxElements) return;
  const int32_t index = store->slotCount;
  JS_SetSlotValue(store, index, value);
  // The count is read again because only a slot that was really added may be touched; attribute
  // bits are replaced and the other flags kept.
  if (index < store->slotCount) {
    RValue* slot = &store->slots[index];
    slot->flags = (slot->flags & ~RVALUE_ATTRIBUTE_MASK) | attributes;
  }
}

void JS_Array_AppendText(TBObjectBase* array, const std::string& text) {
  JS_Temp v;
  RValue_CreateString(&v.v, text.c_str());
  JS_Array_Append(array, &v.v, JS_ATTR_BUILTIN);
}

void JS_Unimplemented(RValue*, CInstance*, CInstance*, int, RValue*) {
  JS_ThrowReferenceError("unimplemented function");
}

void JS_PrimitiveValue(TBObjectBase* object, RValue* out) {
  RValue_SetUnset(out);
  if (object == nullptr) return;
  const RValue* cell = JS_PropertyCell(object, "[[PrimitiveValue]]", false);
  if (cell != nullptr && RValue_Kind(cell) != VALUE_UNSET) RValue_CopyConstruct(out, cell);
}

void JS_SetConstructorHolder(TBObjectBase* object, uint32_t attributes) {
  TBObjectBase* holder = JS_AllocObject(0);
  JS_InitStandardObject(holder);
  JS_DefineObject(holder, "constructor", object, JS_ATTR_BUILTIN);
  JS_SetFixedObjectSlot(object, 0, holder, attributes);
}

CScriptRef* JS_AddFunction(TBObjectBase* object, const char* name, JS_NativeRoutine body, int32_t length,
                           uint32_t attributes) {
  CScriptRef* function = JS_NewNativeFunction(body, length);
  JS_DefineObject(object, name, function, attributes);
  return function;
}

int32_t JS_CallChecked(TBObjectBase* self, RValue* result, TBObjectBase* function, int argc, RValue* args) {
  // Taken before the call so that an earlier throw is not blamed on this function.
  const uint32_t before = JS_ThrowCount();
  const int32_t answer = JS_CallFunction(self, result, function, argc, args);
  // A throw the callee caught itself has cleared the pending flag again.
  if (answer == JS_EXCEPTION || JS_ThrewSince(before)) return JS_EXCEPTION;
  return answer;
}
