#pragma once
// A built object model over a global instance of its own, with the error report and the consoles
// captured, and small helpers that make and read values.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runner/Code/ErrorState.h"
#include "runner/Code/RValue.h"
#include "runner/Javascript/JS_Object.h"
#include "runner/Platform/ScriptObjectTestSupport.h"
#include "testkit/ConsoleCapture.h"
#include "testkit/ErrorCapture.h"

namespace jstest {

// A built-in that does nothing, registered where the internal built-ins want the array literal's.
inline void ArrayLiteralStandIn(RValue*, CInstance*, CInstance*, int, RValue*) {}

inline RValue Num(double d) {
  RValue v;
  v.val = d;
  v.flags = 0;
  v.kind = VALUE_REAL;
  return v;
}
inline RValue Int32(int32_t i) {
  RValue v;
  v.v64 = 0;
  v.v32 = i;
  v.flags = 0;
  v.kind = VALUE_INT32;
  return v;
}
inline RValue Int64(int64_t i) {
  RValue v;
  v.v64 = i;
  v.flags = 0;
  v.kind = VALUE_INT64;
  return v;
}
inline RValue Bool(bool b) {
  RValue v;
  v.val = b ? 1.0 : 0.0;
  v.flags = 0;
  v.kind = VALUE_BOOL;
  return v;
}
inline RValue Kind(uint32_t kind) {
  RValue v;
  v.v64 = 0;
  v.flags = 0;
  v.kind = kind;
  return v;
}
inline RValue Undefined() { return Kind(VALUE_UNDEFINED); }
inline RValue Null() { return Kind(VALUE_NULL); }
inline RValue Unset() { return Kind(VALUE_UNSET); }
inline RValue Obj(TBObjectBase* object) {
  RValue v;
  v.pObject = object;
  v.flags = 0;
  v.kind = VALUE_OBJECT;
  return v;
}

// A string value released with the holder.
class Str {
 public:
  explicit Str(const char* text) {
    RValue_InitUnset(&value_);
    RValue_SetString(&value_, text);
  }
  ~Str() { RValue_Free(&value_); }
  Str(const Str&) = delete;
  Str& operator=(const Str&) = delete;
  RValue* operator&() { return &value_; }
  const RValue& operator*() const { return value_; }

 private:
  RValue value_;
};

// A value owned by the test: released at the end of its scope.
struct Held {
  RValue v;
  Held() { RValue_InitUnset(&v); }
  ~Held() { RValue_Free(&v); }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  std::string Text() const {
    const char* t = RValue_GetText(&v);
    return t != nullptr ? t : "";
  }
  uint32_t Kind() const { return RValue_Kind(&v); }
  TBObjectBase* Object() const { return JS_ObjectOf(&v); }
};

class JSTest : public ScriptObjectTest {
 protected:
  void SetUp() override {
    ScriptObjectTest::SetUp();
    global_ = TBObjectBase_Alloc(16, VALUE_UNSET, true);
    Variable_Global_SetInstance(global_, 16);
    JS_Init();
  }
  void TearDown() override {
    JS_Reset();
    ScriptObjectTest::TearDown();
  }

  // A plain object of the model.
  static TBObjectBase* NewObject() {
    TBObjectBase* object = JS_AllocObject(0);
    JS_InitStandardObject(object);
    return object;
  }
  // The property as JS_Get reads it (a copy the caller's holder releases).
  static void Get(TBObjectBase* object, const char* name, Held* out) { JS_Get(object, &out->v, name); }
  static double GetNumber(TBObjectBase* object, const char* name) {
    Held h;
    JS_Get(object, &h.v, name);
    return RValue_Kind(&h.v) == VALUE_REAL ? h.v.val : -12345.0;
  }
  static std::string GetText(TBObjectBase* object, const char* name) {
    Held h;
    JS_Get(object, &h.v, name);
    return h.Text();
  }
  // self.name(args) with self as this: the bridge's answer (-1 when there is no such function).
  static int32_t CallMethod(TBObjectBase* self, const char* name, std::vector<RValue> args, Held* out) {
    Held method;
    JS_Get(self, &method.v, name);
    if (!JS_IsCallable(&method.v)) {
      ADD_FAILURE() << "no function " << name;
      return -1;
    }
    return JS_CallFunction(self, &out->v, method.v.pObject, static_cast<int>(args.size()), args.data());
  }
  // A standard object by its global name (Math, JSON, Object, ...).
  TBObjectBase* Global(const char* name) const {
    Held h;
    JS_Get(global_, &h.v, name);
    return h.Object();
  }
  // Global.name(args): a function of a standard object.
  int32_t CallOn(const char* global, const char* name, std::vector<RValue> args, Held* out) const {
    return CallMethod(Global(global), name, std::move(args), out);
  }
  // new Global(args) through the constructor's construct hook.
  void New(const char* global, std::vector<RValue> args, Held* out) const {
    auto* constructor = static_cast<CScriptRef*>(Global(global));
    ASSERT_NE(constructor, nullptr) << global;
    ASSERT_NE(constructor->construct, nullptr) << global;
    constructor->construct(&out->v, reinterpret_cast<CInstance*>(constructor), nullptr, static_cast<int>(args.size()),
                           args.data());
  }
  // The text of the last runtime error, empty when none was reported.
  std::string LastError() const { return errors_->ExitCodes().empty() ? std::string() : Error_GetLast(); }
  // The first fatal error stays the last one shown: a fresh capture takes the next.
  std::string TakeError() {
    const std::string text = LastError();
    errors_.reset();
    errors_.emplace();
    return text;
  }

  TBObjectBase* global_ = nullptr;
  std::optional<ErrorCapture> errors_{std::in_place};
  ConsoleCapture consoles_;
};

}  // namespace jstest
