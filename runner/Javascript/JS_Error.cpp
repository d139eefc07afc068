// The seven error types: their prototypes, constructors and toString.
#include <cstring>
#include <string>

#include "runner/Javascript/JS_Object.h"

namespace {

// Builds the error types at start-up and supplies the code that runs when script creates one or
// turns it into text. JS_Error_Init calls MakeErrorType for each index, then publishes the
// constructors on the global object. That index ties together kNames, kConstructors and
// g_JS.errorPrototypes, so their orders must agree. The constructors hand over to JS_NewError,
// which the native throw routines also use.
constexpr const char* kNames[7] = {"Error", "EvalError", "RangeError", "ReferenceError", "SyntaxError", "TypeError", "URIError"};

// A native routine receives no type argument, so the index is fixed at compile time; the prototype
// is still looked up on each call.
template <int Type>
void Construct(RValue* result, CInstance*, CInstance*, int argc, RValue* args) {
  JS_NewError(kNames[Type], g_JS.errorPrototypes[Type], result, argc, args);
}

constexpr JS_NativeRoutine kConstructors[7] = {&Construct<0>, &Construct<1>, &Construct<2>, &Construct<3>,
                                               &Construct<4>, &Construct<5>, &Construct<6>};

// ToString of the property into `out`; false when reading or converting it threw.
bool TextOfProperty(TBObjectBase* object, const char* name, std::string* out) {
  RValue value;
  RValue text;
  RValue_InitUnset(&value);
  RValue_InitUnset(&text);
  // Comparing against this count keeps an exception already pending before the call from being
  // taken for a failure here.
  const uint32_t throwsBefore = JS_ThrowCount();
  JS_Get(object, &value, name);
  if (!JS_ThrewSince(throwsBefore) && JS_ToString(&text, &value) == JS_DONE) {
    const char* t = RValue_GetText(&text);
    if (t != nullptr) *out = t;
  }
  RValue_Free(&value);
  RValue_Free(&text);
  return !JS_ThrewSince(throwsBefore);
}

CScriptRef* MakeErrorType(int type, TBObjectBase* parent) {
  TBObjectBase* prototype = JS_AllocObject(0);
  JS_InitStandardObject(prototype);
  prototype->prototype = parent;
  prototype->className = "[[Error]]";
  g_JS.errorPrototypes[type] = prototype;
  JS_DefineString(prototype, "name", kNames[type], JS_ATTR_BUILTIN);
  JS_DefineString(prototype, "message", "", JS_ATTR_BUILTIN);
  JS_DefineMethod(prototype, "toString", &JS_Error_toString, 0);
  CScriptRef* constructor = JS_NewNativeFunction(kConstructors[type], 0);
  // The same routine serves both entries, so a plain call also makes an error object.
  constructor->construct = kConstructors[type];
  JS_DefineObject(prototype, "constructor", constructor, 0);
  JS_SetFixedObjectSlot(constructor, 0, prototype, JS_ATTR_BUILTIN);
  return constructor;
}

}  // namespace

void JS_Error_toString(RValue* result, CInstance* self, CInstance*, int, RValue*) {
  TBObjectBase* object = reinterpret_cast<TBObjectBase*>(self);
  // JS_NewError gives instances this class name; the prototypes carry "[[Error]]", so calling
  // toString directly on one throws a TypeError.
  if (object == nullptr || object->className == nullptr || std::strcmp(object->className, "Error") != 0) {
    JS_ThrowTypeError("NoMessage");
    return;
  }
  // A throw while reading either part ends the call: the exception goes on, no text is made.
  std::string name;
  std::string message;
  if (!TextOfProperty(object, "name", &name) || !TextOfProperty(object, "message", &message)) return;
  std::string text;
  // "RangeError" and "NoMessage" give "RangeError: NoMessage"; an empty part drops the separator
  // too.
  if (name.empty()) {
    text = message;
  } else if (message.empty()) {
    text = name;
  } else {
    text = name + ": " + message;
  }
  RValue_SetString(result, text.c_str());
}

void JS_Error_Init() {
  CScriptRef* constructors[7];
  // Error comes first because the other six prototypes inherit from errorPrototypes[0], which this
  // call fills.
  constructors[0] = MakeErrorType(0, g_JS.objectPrototype);
  for (int type = 1; type < 7; ++type) constructors[type] = MakeErrorType(type, g_JS.errorPrototypes[0]);
  for (int type = 0; type < 7; ++type) JS_DefineObject(JS_GlobalObject(), kNames[type], constructors[type], 0);
}
