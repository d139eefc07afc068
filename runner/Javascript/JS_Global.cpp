// The global object's values and functions (isNaN, isFinite, parseInt, parseFloat, the URI
// functions the runner leaves unimplemented) and the `lw` object through which the model reaches
// every registered built-in function and the game's global built-in variables.
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runner/Code/Constants.h"
#include "runner/Code/Function.h"
#include "runner/Code/GC.h"
#include "runner/Code/Variable_Registry.h"
#include "runner/Javascript/JS_Standard.h"

namespace {

double Bits(uint64_t bits) {
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

double NumberOf(const RValue* v) {
  JS_Temp number;
  JS_ToNumber(&number.v, v);
  return RValue_Kind(&number.v) == VALUE_REAL ? number.v.val : kJS_NaN;
}

void IsNaN(RValue* result, CInstance*, CInstance*, int argc, RValue* args) {
  RValue_SetBool(result, std::isnan(NumberOf(JS_Arg(argc, args, 0))));
}

void IsFinite(RValue* result, CInstance*, CInstance*, int argc, RValue* args) {
  RValue_SetBool(result, std::isfinite(NumberOf(JS_Arg(argc, args, 0))));
}

// The white space parseInt and parseFloat skip (not the vertical tab).
const char* SkipSpace(const char* p) {
  while (*p == '\t' || *p == '\n' || *p == '\f' || *p == '\r' || *p == ' ') ++p;
  return p;
}

void ParseFloat(RValue* result, CInstance*, CInstance*, int argc, RValue* args) {
  if (argc < 1) {
    RValue_SetReal(result, kJS_NaN);
    return;
  }
  std::string text;
  const int32_t converted = JS_ToText(&args[0], &text);
  if (converted == JS_EXCEPTION) return;
  if (converted != JS_DONE) {
    JS_ThrowTypeError("parseFloat expects a string as the first argument");
    return;
  }
  const char* start = SkipSpace(text.c_str());
  char* end = nullptr;
  errno = 0;
  const double value = std::strtod(start, &end);
  const bool overflow = errno == ERANGE && std::isinf(value);
  // The word nan reads as the library's NaN (the sign kept): the answer is the model's one NaN.
  RValue_SetReal(result, end == start || overflow || std::isnan(value) ? kJS_NaN : value);
}

void ParseInt(RValue* result, CInstance*, CInstance*, int argc, RValue* args) {
  if (argc < 1) {
    RValue_SetReal(result, kJS_NaN);
    return;
  }
  std::string text;
  const int32_t converted = JS_ToText(&args[0], &text);
  if (converted == JS_EXCEPTION) return;
  if (converted != JS_DONE) {
    JS_ThrowTypeError("parseInt expects a string as the first argument");
    return;
  }
  const char* p = SkipSpace(text.c_str());
  int32_t sign = 1;
  if (*p == '-') {
    sign = -1;
    ++p;
  } else if (*p == '+') {
    ++p;
  }
  JS_Temp radixWord;
  if (JS_ToInt32(&radixWord.v, JS_Arg(argc, args, 1)) == JS_EXCEPTION) return;
  int32_t radix = RValue_Kind(&radixWord.v) == VALUE_REAL ? static_cast<int32_t>(radixWord.v.val) : 0;
  if (radix == 0 || radix == 16) {
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
      p += 2;
      radix = 16;
    }
  }
  if (radix == 0) radix = 10;
  if (radix < 2 || radix > 36 || JS_DigitValue(static_cast<unsigned char>(*p), radix) < 0) {
    RValue_SetReal(result, kJS_NaN);
    return;
  }
  uint32_t value = 0;
  for (int32_t digit; (digit = JS_DigitValue(static_cast<unsigned char>(*p), radix)) >= 0; ++p) {
    value = value * static_cast<uint32_t>(radix) + static_cast<uint32_t>(digit);
  }
  RValue_SetReal(result, static_cast<double>(sign) * static_cast<double>(static_cast<int32_t>(value)));
}

// A function object around a built-in variable's getter or setter.
CScriptRef* NewBuiltinFunction(const BuiltinVariableEntry* entry, int32_t length) {
  CScriptRef* function = JS_NewNativeFunction(nullptr, length);
  RValue pointer;
  RValue_InitUnset(&pointer);
  RValue_SetPtr(&pointer, const_cast<BuiltinVariableEntry*>(entry));
  JS_DefineValue(function, "[[Call_Cpp_Builtin]]", &pointer, 0);
  function->construct = [](RValue* result, CInstance*, CInstance*, int, RValue*) { JS_NewPlainObject(result); };
  return function;
}

// The `lw` object: every registered built-in function, the named constants, and the game's
// global built-in variables as accessor pairs.
TBObjectBase* NewBuiltinObject() {
  TBObjectBase* lw = JS_AllocObject(0);
  JS_InitStandardObject(lw);
  const int count = Code_Function_Count();
  for (int i = 0; i < count; ++i) {
    BuiltinFunctionEntry* row = nullptr;
    BuiltinRoutine routine = nullptr;
    int argCount = 0;
    Code_Function_GetEntry(i, &row, &routine, &argCount);
    if (row == nullptr || routine == nullptr) continue;
    JS_DefineObject(lw, row->name, JS_NewNativeFunction(routine, argCount), MEMBER_ENUMERABLE);
  }
  // The header is read by now: the copies take the constants it asks for.
  Code_Constant_FollowHeader();
  const int32_t constants = Code_Constant_Count();
  for (int32_t i = 0; i < constants; ++i) {
    const char* name = Code_Constant_NameAt(i);
    if (name == nullptr || std::strcmp(name, "global") == 0) continue;
    JS_DefineValue(lw, name, Code_Constant_ValueAt(i), MEMBER_ENUMERABLE);
  }
  const int32_t variables = BuiltinVariable_Count();
  for (int32_t i = 0; i < variables; ++i) {
    const BuiltinVariableEntry* entry = BuiltinVariable_Entry(i);
    if (entry == nullptr || !JS_IsGlobalBuiltinVariable(entry->name)) continue;
    CScriptRef* getter = entry->getter != nullptr ? NewBuiltinFunction(entry, 0) : nullptr;
    CScriptRef* setter = entry->setter != nullptr ? NewBuiltinFunction(entry, 1) : nullptr;
    JS_SetPropertyDirect(lw, entry->name, JS_NewAccessor(getter, setter), MEMBER_ENUMERABLE);
  }
  return lw;
}

// Slot i: the accessor pair of built-in variable i that every instance holds as a member. The
// getter and setter take the instance they are called for as self, so one pair serves them all;
// a read-only variable's accessor has no setter.
TBObjectBase* NewInstanceAccessors() {
  const int32_t variables = BuiltinVariable_Count();
  TBObjectBase* accessors = JS_AllocObject(variables);
  for (int32_t i = 0; i < variables; ++i) {
    const BuiltinVariableEntry* entry = BuiltinVariable_Entry(i);
    if (entry == nullptr || entry->name == nullptr || JS_IsGlobalBuiltinVariable(entry->name)) continue;
    CScriptRef* getter = entry->getter != nullptr ? NewBuiltinFunction(entry, 0) : nullptr;
    const bool writable = entry->canSet != 0 && entry->setter != nullptr;
    CScriptRef* setter = writable ? NewBuiltinFunction(entry, 1) : nullptr;
    JS_SetFixedObjectSlot(accessors, i, JS_NewAccessor(getter, setter), 0);
  }
  return accessors;
}

}  // namespace

TBObjectBase* JS_InstanceAccessor(int32_t builtinIndex) {
  return JS_FixedSlotObject(g_JSStandard.instanceAccessors, builtinIndex);
}

void JS_Global_Init() {
  TBObjectBase* global = JS_GlobalObject();
  if (global == nullptr) return;
  global->prototype = g_JS.objectPrototype;
  if (global->prototype != nullptr) GC_WriteBarrier(global, global->prototype);
  global->className = "Object";
  global->flags |= OBJECT_FLAG_EXTENSIBLE;
  RValue undefined;
  RValue_InitUnset(&undefined);
  RValue_SetUndefined(&undefined);
  JS_DefineValue(global, "undefined", &undefined, 0);
  JS_DefineNumber(global, "NaN", kJS_NaN, 0);
  JS_DefineNumber(global, "Infinity", Bits(0x7FF0000000000000ull), 0);
  JS_DefineMethod(global, "isNaN", &IsNaN, 0);
  JS_DefineMethod(global, "isFinite", &IsFinite, 0);
  JS_DefineMethod(global, "parseInt", &ParseInt, 0);
  JS_DefineMethod(global, "parseFloat", &ParseFloat, 0);
  for (const char* name : {"decodeURI", "decodeURIComponent", "encodeURI", "encodeURIComponent"}) {
    JS_DefineMethod(global, name, &JS_Unimplemented, 0);
  }
  TBObjectBase* lw = NewBuiltinObject();
  JS_DefineObject(global, "lw", lw, MEMBER_ENUMERABLE);
  JS_DefineObject(global, "global", global, MEMBER_ENUMERABLE);
  // The built-in object is the scope the global object's names fall back to, and ends the chain.
  global->prototype = lw;
  GC_WriteBarrier(global, lw);
  lw->prototype = nullptr;
  g_JSStandard.instanceAccessors = NewInstanceAccessors();
}
