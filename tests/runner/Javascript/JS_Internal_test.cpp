// The internal built-ins of compiled code: exceptions thrown and caught across bytecode and
// built-ins (and across activations), the uncaught report, script function calls, for-in, and the
// literal, typeof, new and instanceof built-ins.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runner/Code/CCode.h"
#include "runner/Code/Function.h"
#include "runner/Code/GC.h"
#include "runner/Code/VM.h"
#include "runner/Code/VMInternal.h"
#include "runner/Debug/DebugWatch.h"
#include "runner/Function/Function_String.h"
#include "runner/Javascript/JS_Standard.h"
#include "runner/Support/RunState.h"
#include "tests/runner/Code/VMTestSupport.h"
#include "tests/runner/Javascript/JSTestSupport.h"
#include "tools/datafile/Bytecode.h"

// A namespace of its own, so that the names it takes from jstest stay in this file.
namespace js_internal_test {

using jstest::Held;
using jstest::Num;
using jstest::Str;
using ::testing::HasSubstr;
using ::testing::UnorderedElementsAre;

using jstest::ArrayLiteralStandIn;

int32_t g_Answer = -1;
bool g_RanOn = false;

void ThrowBoom(RValue*, CInstance*, CInstance*, int, RValue*) { JS_ThrowTypeError("boom"); }

class JSInternalTest : public jstest::JSTest {
 protected:
  void SetUp() override {
    JSTest::SetUp();
    Code_Function_Free();
    JS_RegisterInternalBuiltins(&ArrayLiteralStandIn);
    // t_convert(value): ToNumber of its argument; the answer is kept, and the built-in goes on.
    RegisterBuiltinFunction("t_convert", [](RValue* result, CInstance*, CInstance*, int argc, RValue* args) {
      if (argc < 1) return;
      g_Answer = JS_ToNumber(result, &args[0]);
      g_RanOn = true;
    }, 1);
    // t_arguments(): "length" of the running level's arguments object (-1 without one).
    RegisterBuiltinFunction("t_arguments", [](RValue* result, CInstance*, CInstance*, int, RValue*) {
      RValue* cell = JS_PropertyCell(VM_Locals(g_VMCurrentFrame), "arguments", false);
      TBObjectBase* arguments = cell != nullptr ? JS_ObjectOf(cell) : nullptr;
      Held length;
      if (arguments != nullptr) JS_Get(arguments, &length.v, "length");
      RValue_SetReal(result, length.Kind() == VALUE_REAL ? length.v.val : -1);
    }, 0);
    // t_undefined(): the undefined value.
    RegisterBuiltinFunction("t_undefined", [](RValue* result, CInstance*, CInstance*, int, RValue*) {
      RValue_SetUndefined(result);
    }, 0);
    // t_unset(): an unset value (what a missing variable reads as).
    RegisterBuiltinFunction("t_unset", [](RValue* result, CInstance*, CInstance*, int, RValue*) {
      RValue_SetUnset(result);
    }, 0);
    g_Answer = -1;
    g_RanOn = false;
  }
  void TearDown() override {
    programs_.clear();
    Code_Function_Free();
    VM_Free();
    JSTest::TearDown();
  }

  // A program whose calls name built-ins; "{label}" is replaced by the label's code offset.
  vmtest::Program* Assemble(std::string text) {
    // Offsets: the text before each "label:" line, assembled (the immediates never change sizes).
    for (size_t at; (at = text.find('{')) != std::string::npos;) {
      const size_t end = text.find('}', at);
      const std::string label = text.substr(at + 1, end - at - 1);
      std::string probe = text;
      for (size_t p; (p = probe.find('{')) != std::string::npos;) probe.replace(p, probe.find('}', p) - p + 1, "0");
      const size_t labelAt = probe.find(label + ":");
      EXPECT_NE(labelAt, std::string::npos) << label;
      const size_t line = probe.rfind('\n', labelAt);
      const datafile::AssembledCode before = datafile::AssembleBytecode(probe.substr(0, line), vmtest::RegisteredBuiltin);
      text.replace(at, end - at + 1, std::to_string(before.bytes.size()));
    }
    datafile::AssembledCode code = vmtest::AssembleWithBuiltins(text);
    programs_.push_back(std::make_unique<vmtest::Program>(code.bytes, "xyl_Script_js"));
    return programs_.back().get();
  }
  RValue Run(const std::string& text) {
    return vmtest::Execute(*Assemble(text));
  }
  // An unset value and the number 1 under `instruction`, inside a try record whose catch returns
  // the thrown value.
  RValue RunCaughtUnsetOperand(const std::string& instruction) {
    return RunCaught("call.i t_unset 0\npush.d 1\nconv.d.v\n" + instruction);
  }
  // The body inside a try record whose catch returns the thrown value; the body returns its top.
  RValue RunCaught(const std::string& body) {
    return Run("pushint -1\npushint {catch}\ncall.i @@try_hook@@ 2\npopz.v\n" + body + "\nret.v\ncatch:\nret.v");
  }
  // A script function object over a program.
  CScriptRef* ScriptFunction(const std::string& text, int32_t parameters, int32_t flags) {
    vmtest::Program* program = Assemble(text);
    program->unit->argCount = parameters;
    program->unit->flags = flags;
    CScriptRef* f = JS_AllocFunction();
    f->code = program->unit.get();
    f->hasInstance = &JS_Function_HasInstance;
    f->construct = &JS_Function_Construct;
    JS_DefineNumber(f, "length", parameters, 0);
    return f;
  }
  // Calls an internal built-in by name.
  void Call(const char* name, Held* result, std::vector<RValue> args) {
    int index = -1;
    ASSERT_TRUE(Code_Function_Find(name, &index)) << name;
    BuiltinRoutine routine = nullptr;
    Code_Function_GetEntry(index, nullptr, &routine, nullptr);
    RValue_SetUndefined(&result->v);
    routine(&result->v, nullptr, nullptr, static_cast<int>(args.size()), args.data());
  }

  // Global variable 15 (past the constructors' names) holds the value for the program to push.
  void GlobalSlot(const RValue& value) {
    RValue* slot = global_->GetSlot(15);
    RValue_Assign(slot, &value);
  }

  std::vector<std::unique_ptr<vmtest::Program>> programs_;
};

// ---- exceptions ---------------------------------------------------------------------------------

TEST_F(JSInternalTest, AThrowIsCaughtOnItsOwnLevel) {
  Held result;
  result.v = Run(R"(
      pushint -1
      pushint {catch}
      call.i @@try_hook@@ 2
      popz.v
      push.d 7
      conv.d.v
      call.i @@throw@@ 1
      popz.v
      push.d 1
      ret.d
    catch:
      call.i @@finish_catch@@ 0
      popz.v
      ret.v)");
  EXPECT_EQ(LastError(), "");
  EXPECT_EQ(result.Kind(), VALUE_REAL);
  EXPECT_EQ(result.v.val, 7.0);  // the thrown value waits on the stack of the catch
  EXPECT_FALSE(g_JSException.pending);
  EXPECT_FALSE(JS_IsUnwinding());
}

TEST_F(JSInternalTest, AWatchThatThrowsLeavesTheHeldCodesHandlersAlone) {
  // The held code sits in a try; a watch evaluated while it is held (as the debugger link does
  // from inside it) throws. The throw ends the watch, which could not be evaluated; the held code
  // goes on past the call instead of jumping to its catch.
  static DebugCompiledCode watch;
  watch = DebugCompiledCode{};
  watch.code = vmtest::AssembleWithBuiltins("push.d 5\nconv.d.v\ncall.i @@throw@@ 1\npush.d 9\nret.d").bytes;
  static bool evaluated = true;
  RegisterBuiltinFunction("t_watch", [](RValue* result, CInstance*, CInstance*, int, RValue*) {
    Held value;
    evaluated = Debug_EvaluateCode(watch, &value.v);
    RValue_SetReal(result, 0);
  }, 0);
  const uint64_t savedMainThread = g_RunnerState.mainThreadId;
  Runner_RecordMainThread();
  Held result;
  result.v = RunCaught("call.i t_watch 0\npopz.v\npush.d 1\nconv.d.v");
  g_RunnerState.mainThreadId = savedMainThread;
  EXPECT_EQ(result.Kind(), VALUE_REAL);
  EXPECT_EQ(result.v.val, 1.0);
  EXPECT_FALSE(evaluated);
  EXPECT_FALSE(g_JSException.pending);
  EXPECT_FALSE(JS_IsUnwinding());
}

TEST_F(JSInternalTest, AFinallyOnlyTryResumesAtTheFinallyAndRethrows) {
  Held result;
  result.v = Run(R"(
      pushint {finally}
      pushint -1
      call.i @@try_hook@@ 2
      popz.v
      push.d 7
      conv.d.v
      call.i @@throw@@ 1
      popz.v
    finally:
      popz.v
      call.i @@finish_finally@@ 0
      ret.v)");
  // The finally part ran (it ends the run with the pending value); nothing took it afterwards.
  EXPECT_EQ(result.v.val, 7.0);
  EXPECT_THAT(TakeError(), HasSubstr("\nUnable to find a handler for exception 7\nNO CALLSTACK\n"));
}

// A thrown instance the world deletes while the exception is still pending (without the collector
// nothing keeps it) is no longer the exception's value: a finally part then rethrows undefined.
TEST_F(JSInternalTest, AThrownInstanceDeletedSinceIsNotRethrown) {
  TBObjectBase* doomed = NewObject();
  doomed->objectKind = OBJECT_KIND_INSTANCE;
  if (doomed->tableIndex < 0) JS_RegisterObject(doomed);
  RValue thrown = jstest::Obj(doomed);
  JS_Throw(&thrown);
  EXPECT_THAT(TakeError(), HasSubstr("Unable to find a handler for exception"));
  ASSERT_TRUE(g_JSException.pending);
  if (GC_IsEnabled()) GC_ForgetObject(doomed);
  GC_FreeObject(doomed, false);
  Held result;
  Call("@@finish_finally@@", &result, {});
  EXPECT_THAT(TakeError(), HasSubstr("Unable to find a handler for exception undefined"));
  EXPECT_EQ(result.Kind(), VALUE_UNDEFINED);
}

// A finally part that the thrown value reached and that returns gives the value up: it no longer
// waits to be thrown again, so a later try whose finally part is reached without a throw ends
// quietly instead of throwing the old value.
TEST_F(JSInternalTest, AReturnOutOfAFinallyGivesTheExceptionUp) {
  const std::string returnsInFinally = R"(
      pushint {finally}
      pushint -1
      call.i @@try_hook@@ 2
      popz.v
      push.d 7
      conv.d.v
      call.i @@throw@@ 1
      popz.v
    finally:
      popz.v
      push.d 1
      ret.d)";
  Held function;
  RValue_SetObject(&function.v, ScriptFunction(returnsInFinally, 0, 0));
  GlobalSlot(function.v);
  const struct {
    const char* name;
    std::string text;
    double result;
  } kCases[] = {
      {"on the running level", returnsInFinally, 1},
      {"in a function the code calls", "push.d 0\nconv.d.v\npushglobal -5:100015\ncall.v 0\npush.d 2\nadd.d.v\nret.v", 3},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Held result;
    result.v = Run(c.text);
    EXPECT_EQ(LastError(), "");
    EXPECT_EQ(result.v.val, c.result);
    EXPECT_FALSE(g_JSException.pending);
    // A try left without a throw runs its finally part, which has nothing to throw again.
    Held after;
    after.v = Run(R"(
        pushint {finally}
        pushint -1
        call.i @@try_hook@@ 2
        popz.v
        call.i @@try_unhook@@ 0
        popz.v
      finally:
        call.i @@finish_finally@@ 0
        popz.v
        push.d 2
        ret.d)");
    EXPECT_EQ(LastError(), "");
    EXPECT_EQ(after.v.val, 2.0);
  }
}

TEST_F(JSInternalTest, FinishFinallyWithoutAnExceptionLeavesTheResult) {
  Held result;
  RValue_SetReal(&result.v, 3);
  int index = -1;
  ASSERT_TRUE(Code_Function_Find("@@finish_finally@@", &index));
  BuiltinRoutine routine = nullptr;
  Code_Function_GetEntry(index, nullptr, &routine, nullptr);
  routine(&result.v, nullptr, nullptr, 0, nullptr);
  EXPECT_EQ(result.Kind(), VALUE_REAL);
  EXPECT_EQ(result.v.val, 3.0);
}

TEST_F(JSInternalTest, AThrowInsideABuiltinCrossesBackToTheBytecode) {
  TBObjectBase* object = NewObject();
  JS_DefineMethod(object, "valueOf", &ThrowBoom, 0);
  Held holder;
  RValue_SetObject(&holder.v, object);
  GlobalSlot(holder.v);
  Held result;
  result.v = RunCaught("pushglobal -5:100015\ncall.i t_convert 1");
  EXPECT_EQ(LastError(), "");
  EXPECT_EQ(g_Answer, JS_EXCEPTION);  // the conversion saw the exception propagate
  EXPECT_TRUE(g_RanOn);
  ASSERT_NE(result.Object(), nullptr);
  EXPECT_EQ(GetText(result.Object(), "message"), "boom");
  EXPECT_EQ(result.Object()->prototype, g_JS.errorPrototypes[JS_TYPE_ERROR]);
}

int g_InternalApplied = 0;

void InternalCountCall(RValue*, CInstance*, CInstance*, int, RValue*) { ++g_InternalApplied; }

// apply reads its argument list before the call: a getter there that throws ends apply, and the
// function is not called.
TEST_F(JSInternalTest, ApplyStopsWhenReadingItsArgumentsThrows) {
  g_InternalApplied = 0;
  RegisterBuiltinFunction("t_apply", [](RValue* result, CInstance*, CInstance*, int, RValue*) {
    TBObjectBase* list = NewObject();
    JS_DefineNumber(list, "length", 2, JS_ATTR_ALL);
    RValue getter = jstest::Obj(JS_NewNativeAccessor(&ThrowBoom, nullptr));
    JS_DefineValue(list, "0", &getter, JS_ATTR_ALL);
    CScriptRef* target = JS_NewNativeFunction(&InternalCountCall, 0);
    Held apply;
    JS_Get(g_JS.functionPrototype, &apply.v, "apply");
    RValue args[2] = {jstest::Undefined(), jstest::Obj(list)};
    g_Answer = JS_CallFunction(target, result, apply.Object(), 2, args);
  }, 0);
  Held result;
  result.v = RunCaught("call.i t_apply 0");
  EXPECT_EQ(LastError(), "");
  EXPECT_EQ(g_Answer, JS_EXCEPTION);
  EXPECT_EQ(g_InternalApplied, 0);
  ASSERT_NE(result.Object(), nullptr);
  EXPECT_EQ(GetText(result.Object(), "message"), "boom");
}

// The list's "length" is read first: a getter of it, or a valueOf of its value, that throws ends
// apply the same way, and the function is not called.
const char* g_InternalApplyLengthCase = "";
TEST_F(JSInternalTest, ApplyStopsWhenReadingTheListLengthThrows) {
  RegisterBuiltinFunction("t_apply_length", [](RValue* result, CInstance*, CInstance*, int, RValue*) {
    TBObjectBase* list = NewObject();
    if (std::string(g_InternalApplyLengthCase) == "getter") {
      RValue getter = jstest::Obj(JS_NewNativeAccessor(&ThrowBoom, nullptr));
      JS_DefineValue(list, "length", &getter, JS_ATTR_ALL);
    } else {
      TBObjectBase* length = NewObject();
      JS_DefineMethod(length, "valueOf", &ThrowBoom, 0);
      JS_DefineObject(list, "length", length, JS_ATTR_ALL);
    }
    CScriptRef* target = JS_NewNativeFunction(&InternalCountCall, 0);
    Held apply;
    JS_Get(g_JS.functionPrototype, &apply.v, "apply");
    RValue args[2] = {jstest::Undefined(), jstest::Obj(list)};
    g_Answer = JS_CallFunction(target, result, apply.Object(), 2, args);
  }, 0);
  for (const char* lengthCase : {"getter", "valueOf"}) {
    g_InternalApplied = 0;
    g_Answer = -1;
    g_InternalApplyLengthCase = lengthCase;
    Held result;
    result.v = RunCaught("call.i t_apply_length 0");
    EXPECT_EQ(LastError(), "") << lengthCase;
    EXPECT_EQ(g_Answer, JS_EXCEPTION) << lengthCase;
    EXPECT_EQ(g_InternalApplied, 0) << lengthCase;
    ASSERT_NE(result.Object(), nullptr) << lengthCase;
    EXPECT_EQ(GetText(result.Object(), "message"), "boom") << lengthCase;
  }
}

// Built-ins called with a first argument whose valueOf throws and a second whose valueOf notes its
// call and throws again: each stops at the first throw. The catch gets that exception, the second
// argument is never converted (its throw would skip the catch, already taken, and go unhandled),
// and nothing is answered.
std::string g_InternalConversions;
using InternalArgumentCall = void (*)(RValue* result, RValue* args);
InternalArgumentCall g_InternalArgumentCall = nullptr;

void InternalFirstThrows(RValue*, CInstance*, CInstance*, int, RValue*) {
  g_InternalConversions += "first;";
  JS_ThrowTypeError("boom");
}
void InternalSecondThrows(RValue*, CInstance*, CInstance*, int, RValue*) {
  g_InternalConversions += "second;";
  JS_ThrowTypeError("second");
}
RValue InternalConvertingObject(JS_NativeRoutine body) {
  TBObjectBase* object = JS_AllocObject(0);
  JS_InitStandardObject(object);
  JS_DefineMethod(object, "valueOf", body, 0);
  JS_DefineMethod(object, "toString", body, 0);
  return jstest::Obj(object);
}
// self[name](args[0], args[1]) with the answer in result.
void InternalCallNamed(TBObjectBase* self, const char* name, RValue* result, RValue* args) {
  Held method;
  JS_Get(self, &method.v, name);
  JS_CallFunction(self, result, method.Object(), 2, args);
}
TBObjectBase* InternalGlobal(const char* name) {
  Held h;
  JS_Get(JS_GlobalObject(), &h.v, name);
  return h.Object();
}
TBObjectBase* InternalText(const char* text) {
  Str s(text);
  Held h;
  JS_String_Construct(&h.v, nullptr, nullptr, 1, &s);
  return h.Object();
}
TBObjectBase* InternalThreeElements() {
  Held h;
  JS_NewArrayObject(&h.v, 4);
  for (double d : {1.0, 2.0, 3.0}) {
    RValue v = Num(d);
    JS_Array_Append(h.Object(), &v, JS_ATTR_ALL);
  }
  return h.Object();
}

// A finally part that a throw reached runs with that exception pending: a Date made there with
// its fields still has their time, not the 0 of a field whose own conversion threw.
TEST_F(JSInternalTest, ADateMadeInAFinallyPartKeepsItsTime) {
  static double made = -1;
  made = -1;
  RegisterBuiltinFunction("t_new_date", [](RValue*, CInstance*, CInstance*, int, RValue*) {
    TBObjectBase* constructor = InternalGlobal("Date");
    RValue fields[] = {Num(2000), Num(0), Num(1), Num(12)};
    Held date;
    static_cast<CScriptRef*>(constructor)->construct(&date.v, nullptr, nullptr, 4, fields);
    Held time;
    JS_Get(date.Object(), &time.v, "[[PrimitiveValue]]");
    made = time.v.val;
  }, 0);
  Held result;
  result.v = Run(R"(
      pushint {finally}
      pushint -1
      call.i @@try_hook@@ 2
      popz.v
      push.d 7
      conv.d.v
      call.i @@throw@@ 1
      popz.v
    finally:
      popz.v
      call.i t_new_date 0
      popz.v
      call.i @@finish_finally@@ 0
      ret.v)");
  EXPECT_EQ(made, 946728000000.0);  // 2000-01-01T12:00:00Z
  EXPECT_THAT(TakeError(), HasSubstr("Unable to find a handler for exception 7"));
}

TEST_F(JSInternalTest, BuiltinsStopAtTheFirstArgumentThatThrows) {
  RegisterBuiltinFunction("t_two_arguments", [](RValue* result, CInstance*, CInstance*, int, RValue*) {
    RValue args[2] = {InternalConvertingObject(&InternalFirstThrows), InternalConvertingObject(&InternalSecondThrows)};
    RValue_SetUnset(result);
    g_InternalArgumentCall(result, args);
    g_Answer = static_cast<int32_t>(RValue_Kind(result));
  }, 0);
  struct Case {
    const char* name;
    InternalArgumentCall call;
    bool answers;  // new Date still makes its Date (of time 0) over the exception
  };
  const Case cases[] = {
      {"String charAt", [](RValue* r, RValue* a) { InternalCallNamed(InternalText("hello"), "charAt", r, a); }, false},
      {"String charCodeAt",
       [](RValue* r, RValue* a) { InternalCallNamed(InternalText("hello"), "charCodeAt", r, a); }, false},
      {"String slice", [](RValue* r, RValue* a) { InternalCallNamed(InternalText("hello"), "slice", r, a); }, false},
      {"String substring",
       [](RValue* r, RValue* a) { InternalCallNamed(InternalText("hello"), "substring", r, a); }, false},
      {"String indexOf",
       [](RValue* r, RValue* a) {
         Str l("l");
         RValue args[2] = {*l, a[0]};
         InternalCallNamed(InternalText("hello"), "indexOf", r, args);
       },
       false},
      {"String lastIndexOf",
       [](RValue* r, RValue* a) {
         Str l("l");
         RValue args[2] = {*l, a[0]};
         InternalCallNamed(InternalText("hello"), "lastIndexOf", r, args);
       },
       false},
      {"Array slice", [](RValue* r, RValue* a) { InternalCallNamed(InternalThreeElements(), "slice", r, a); }, false},
      {"Array splice", [](RValue* r, RValue* a) { InternalCallNamed(InternalThreeElements(), "splice", r, a); }, false},
      {"Date.UTC", [](RValue* r, RValue* a) { InternalCallNamed(InternalGlobal("Date"), "UTC", r, a); }, false},
      {"String.fromCharCode",
       [](RValue* r, RValue* a) { InternalCallNamed(InternalGlobal("String"), "fromCharCode", r, a); }, false},
      {"Math.max", [](RValue* r, RValue* a) { InternalCallNamed(InternalGlobal("Math"), "max", r, a); }, false},
      {"Math.pow", [](RValue* r, RValue* a) { InternalCallNamed(InternalGlobal("Math"), "pow", r, a); }, false},
      {"Date called", [](RValue* r, RValue* a) { JS_CallFunction(nullptr, r, InternalGlobal("Date"), 2, a); }, false},
      {"new Date",
       [](RValue* r, RValue* a) {
         auto* date = static_cast<CScriptRef*>(InternalGlobal("Date"));
         date->construct(r, reinterpret_cast<CInstance*>(date), nullptr, 2, a);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_InternalConversions.clear();
    g_InternalArgumentCall = c.call;
    g_Answer = -1;
    Held caught;
    caught.v = RunCaught("call.i t_two_arguments 0");
    EXPECT_EQ(TakeError(), "");
    EXPECT_EQ(g_InternalConversions, "first;");
    if (!c.answers) {
      EXPECT_EQ(g_Answer, static_cast<int32_t>(VALUE_UNSET));
    }
    EXPECT_EQ(caught.Kind(), VALUE_OBJECT);
    EXPECT_EQ(caught.Object() != nullptr ? GetText(caught.Object(), "message") : "", "boom");
  }
}

// The string built-ins read a text or a number from each argument: the first toString or valueOf
// that throws ends the call. The next argument is not converted (its throw would skip the catch,
// already taken, and go unhandled), and a number that could not be read is not reported over the
// exception.
TEST_F(JSInternalTest, StringBuiltinsStopAtTheFirstArgumentThatThrows) {
  // The arguments are "abc", the first thrower, the second thrower and 1; a case starts at 0 or 1.
  RegisterBuiltinFunction("t_two_arguments", [](RValue* result, CInstance*, CInstance*, int, RValue*) {
    Str text("abc");
    RValue args[4] = {*text, InternalConvertingObject(&InternalFirstThrows),
                      InternalConvertingObject(&InternalSecondThrows), Num(1)};
    RValue_SetUnset(result);
    g_InternalArgumentCall(result, args);
  }, 0);
  const struct {
    const char* name;
    InternalArgumentCall call;
  } cases[] = {
      {"string_insert (texts)", [](RValue* r, RValue* a) { F_string_insert(r, nullptr, nullptr, 3, a + 1); }},
      {"string_pos (texts)", [](RValue* r, RValue* a) { F_string_pos(r, nullptr, nullptr, 2, a + 1); }},
      {"string_replace_all (texts)",
       [](RValue* r, RValue* a) { F_string_replace_all(r, nullptr, nullptr, 3, a + 1); }},
      {"string_copy (a text, then a number)",
       [](RValue* r, RValue* a) { F_string_copy(r, nullptr, nullptr, 3, a + 1); }},
      {"string_copy (numbers)", [](RValue* r, RValue* a) { F_string_copy(r, nullptr, nullptr, 3, a); }},
      {"string_char_at (a number)", [](RValue* r, RValue* a) { F_string_char_at(r, nullptr, nullptr, 2, a); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g_InternalConversions.clear();
    g_InternalArgumentCall = c.call;
    Held caught;
    caught.v = RunCaught("call.i t_two_arguments 0");
    EXPECT_EQ(TakeError(), "");
    EXPECT_EQ(g_InternalConversions, "first;");
    EXPECT_EQ(caught.Kind(), VALUE_OBJECT);
    EXPECT_EQ(caught.Object() != nullptr ? GetText(caught.Object(), "message") : "", "boom");
  }
  // Once caught, the same kind of argument converts again.
  g_InternalConversions.clear();
  RValue again = InternalConvertingObject(&InternalSecondThrows);
  Held text;
  F_string_length(&text.v, nullptr, nullptr, 1, &again);
  EXPECT_EQ(g_InternalConversions, "second;");
  TakeError();
}

TEST_F(JSInternalTest, AThrowInAnInnerActivationIsCaughtOutside) {
  // valueOf is a script function whose code throws: its activation ends, the outer one catches.
  CScriptRef* thrower = ScriptFunction(R"(
      push.d 5
      conv.d.v
      call.i @@throw@@ 1
      push.d 1
      ret.d)", 0, 0);
  TBObjectBase* object = NewObject();
  JS_DefineObject(object, "valueOf", thrower, JS_ATTR_BUILTIN);
  Held holder;
  RValue_SetObject(&holder.v, object);
  GlobalSlot(holder.v);
  Held result;
  result.v = Run(R"(
      pushint -1
      pushint {catch}
      call.i @@try_hook@@ 2
      popz.v
      pushglobal -5:100015
      call.i t_convert 1
      ret.v
    catch:
      push.d 100
      add.d.v
      ret.v)");
  EXPECT_EQ(LastError(), "");
  EXPECT_EQ(g_Answer, JS_EXCEPTION);
  EXPECT_EQ(result.v.val, 105.0);
}

TEST_F(JSInternalTest, AnUncaughtErrorIsReportedWithItsEmptyCallstack) {
  Run("push.d 1\nconv.d.v\ncall.i @@new@@ 1\nret.v");
  EXPECT_THAT(TakeError(), HasSubstr("\nUnable to find a handler for exception TypeError: Trying to construct "
                                     "something which isn't an object\n\n\n"));
  Str text("oops");
  Held ignored;
  Call("@@throw@@", &ignored, {*text});
  EXPECT_THAT(TakeError(), HasSubstr("\nUnable to find a handler for exception oops\nNO CALLSTACK\n"));
}

// The report converts the thrown value to text; a toString that throws again (here: the value
// itself, once more) must not start the report over and over.
int g_InternalRethrows = 0;

void InternalRethrowSelf(RValue* result, CInstance* self, CInstance*, int, RValue*) {
  if (++g_InternalRethrows > 20) {
    RValue_SetString(result, "gave up");
    return;
  }
  const RValue thrown = jstest::Obj(reinterpret_cast<TBObjectBase*>(self));
  JS_Throw(&thrown);
}

TEST_F(JSInternalTest, AnUncaughtValueWhoseToStringThrowsIsConvertedOnce) {
  g_InternalRethrows = 0;
  TBObjectBase* object = NewObject();
  JS_DefineMethod(object, "toString", &InternalRethrowSelf, 0);
  JS_DefineMethod(object, "valueOf", &InternalRethrowSelf, 0);
  Held ignored;
  Call("@@throw@@", &ignored, {jstest::Obj(object)});
  EXPECT_EQ(g_InternalRethrows, 1);
  EXPECT_FALSE(g_JSException.unwinding);
  EXPECT_EQ(LastError(), "");  // a conversion that throws gives no text to report
}

TEST_F(JSInternalTest, TryHookOffsetsMustBeInstructions) {
  Run("pushint -1\npushint 5\ncall.i @@try_hook@@ 2\nret.v");
  EXPECT_THAT(TakeError(), HasSubstr("try hook: handler offset is not an instruction of xyl_Script_js"));
  // Outside bytecode the hooks do nothing.
  Held ignored;
  Call("@@try_hook@@", &ignored, {jstest::Int32(0), jstest::Int32(-1)});
  Call("@@try_unhook@@", &ignored, {});
  EXPECT_EQ(LastError(), "");
}

TEST_F(JSInternalTest, TheCatchIsNotReenteredByAThrowInsideIt) {
  Held result;
  result.v = Run(R"(
      pushint -1
      pushint {catch}
      call.i @@try_hook@@ 2
      popz.v
      push.d 1
      conv.d.v
      call.i @@throw@@ 1
      popz.v
    catch:
      push.d 2
      conv.d.v
      call.i @@throw@@ 1
      ret.v)");
  EXPECT_THAT(TakeError(), HasSubstr("Unable to find a handler for exception 2\nNO CALLSTACK\n"));
}

// ---- script functions ------------------------------------------------------------------------------

TEST_F(JSInternalTest, MissingArgumentsArePaddedWithUndefined) {
  CScriptRef* f = ScriptFunction(R"(
      call.i t_arguments 0
      popz.v
      push.v -13:2
      call.i @@typeof@@ 1
      ret.v)", 3, 1);
  std::vector<RValue> one = {Num(4)};
  Held result;
  EXPECT_EQ(JS_CallFunction(NewObject(), &result.v, f, 1, one.data()), JS_DONE);
  EXPECT_EQ(result.Text(), "undefined");
  // The arguments object's "length" counts what the caller passed, not the padding.
  CScriptRef* count = ScriptFunction("call.i t_arguments 0\nret.v", 3, 1);
  JS_CallFunction(NewObject(), &result.v, count, 1, one.data());
  EXPECT_EQ(result.v.val, 1.0);
  std::vector<RValue> four = {Num(1), Num(2), Num(3), Num(4)};
  JS_CallFunction(NewObject(), &result.v, count, 4, four.data());
  EXPECT_EQ(result.v.val, 4.0);
  JS_CallFunction(NewObject(), &result.v, count, 0, nullptr);
  EXPECT_EQ(result.v.val, 0.0);
  CScriptRef* first = ScriptFunction("push.v -13:0\nret.v", 3, 0);
  JS_CallFunction(NewObject(), &result.v, first, 1, one.data());
  EXPECT_EQ(result.v.val, 4.0);
}

TEST_F(JSInternalTest, ConstructingWithAScriptFunctionGivesTheNewObject) {
  CScriptRef* f = ScriptFunction("call.i @@This@@ 0\nret.v", 0, 0);
  TBObjectBase* prototype = NewObject();
  JS_SetFixedObjectSlot(f, 0, prototype, JS_ATTR_BUILTIN);
  Held made;
  Call("@@new@@", &made, {jstest::Obj(f)});
  ASSERT_NE(made.Object(), nullptr);
  EXPECT_EQ(made.Object()->prototype, prototype);
  Held isInstance;
  Call("@@instanceof@@", &isInstance, {jstest::Obj(f), made.v});
  EXPECT_EQ(isInstance.Kind(), VALUE_BOOL);
  EXPECT_EQ(isInstance.v.val, 1.0);
}

// A getter whose code ends without a value answers undefined: the member exists, so reading it
// is no read of a missing variable, and a global read so is not the accessor pair itself.
TEST_F(JSInternalTest, AGetterThatEndsWithoutAValueReadsAsUndefined) {
  CScriptRef* getter = ScriptFunction("exit.i", 0, 0);
  TBObjectBase* holder = NewObject();
  JS_SetPropertyDirect(holder, "quiet", JS_NewAccessor(getter, nullptr), JS_ATTR_ALL);
  Held direct;
  JS_Get(holder, &direct.v, "quiet");
  EXPECT_EQ(direct.Kind(), VALUE_UNDEFINED);
  GlobalSlot(jstest::Obj(holder));
  JS_SetPropertyDirect(global_, "quietGlobal", JS_NewAccessor(getter, nullptr), JS_ATTR_ALL);
  const int32_t member = kVariableSlotBase + Code_Variable_FindOrAddSlot(nullptr, "quiet");
  const int32_t global = kVariableSlotBase + Code_Variable_FindSlot(global_, "quietGlobal");
  for (const std::string& read : {"pushglobal -5:100015\npush.v -9:" + std::to_string(member),
                                  "push.v -11:" + std::to_string(global)}) {
    SCOPED_TRACE(read);
    Held typeName;
    typeName.v = Run(read + "\ncall.i @@typeof@@ 1\nret.v");
    EXPECT_EQ(LastError(), "");
    EXPECT_EQ(typeName.Text(), "undefined");
  }
}

TEST_F(JSInternalTest, AScriptRefOfNoScriptStaysUndefined) {
  for (double index : {-2147483648.0, -1.0, 5.0, 100000.0 + 999.0}) {
    Held made;
    Call("@@script_ref@@", &made, {Num(index)});
    EXPECT_EQ(made.Kind(), VALUE_UNDEFINED) << index;
  }
}

// ---- for-in ------------------------------------------------------------------------------------

TEST_F(JSInternalTest, ForInListsEnumerableNames) {
  TBObjectBase* base = NewObject();
  JS_DefineNumber(base, "fromBase", 1, JS_ATTR_ALL);
  TBObjectBase* object = NewObject();
  object->prototype = base;
  JS_DefineNumber(object, "a", 1, JS_ATTR_ALL);
  JS_DefineNumber(object, "b", 1, JS_ATTR_ALL);
  JS_DefineNumber(object, "hidden", 1, MEMBER_WRITABLE);
  Held iterator;
  Call("@@ForInIterator@@", &iterator, {jstest::Obj(object)});
  ASSERT_EQ(iterator.Kind(), VALUE_ITERATOR);
  std::vector<std::string> names;
  for (;;) {
    Held name;
    Call("@@ForInIteratorGetNext@@", &name, {iterator.v});
    if (name.Kind() == VALUE_UNDEFINED) break;
    names.push_back(name.Text());
  }
  EXPECT_THAT(names, UnorderedElementsAre("a", "b", "fromBase"));
  EXPECT_EQ(names.back(), "fromBase");  // the prototype's names come after the object's own
  Held ignored;
  Call("@@ForInIteratorDelete@@", &ignored, {iterator.v});
  EXPECT_EQ(LastError(), "");
}

// A name is given whole whatever its length, on the object and on its prototypes.
TEST_F(JSInternalTest, ForInGivesLongNamesWhole) {
  const std::string own(300, 'a');
  const std::string inherited(1000, 'b');
  TBObjectBase* base = NewObject();
  JS_DefineNumber(base, inherited.c_str(), 1, JS_ATTR_ALL);
  TBObjectBase* object = NewObject();
  object->prototype = base;
  JS_DefineNumber(object, own.c_str(), 1, JS_ATTR_ALL);
  Held iterator;
  Call("@@ForInIterator@@", &iterator, {jstest::Obj(object)});
  std::vector<std::string> names;
  for (;;) {
    Held name;
    Call("@@ForInIteratorGetNext@@", &name, {iterator.v});
    if (name.Kind() == VALUE_UNDEFINED) break;
    names.push_back(name.Text());
  }
  EXPECT_THAT(names, UnorderedElementsAre(own, inherited));
  Held ignored;
  Call("@@ForInIteratorDelete@@", &ignored, {iterator.v});
}

// An iterator value is a plain copy of its loop's enumerator: once the loop has ended, a copy
// left behind (only crafted code keeps one) names nothing and is refused.
TEST_F(JSInternalTest, AnIteratorWhoseLoopHasEndedIsRefused) {
  Run(R"(
      call.i @@NewObject@@ 0
      call.i @@ForInIterator@@ 1
      dup.v 0
      call.i @@ForInIteratorDelete@@ 1
      popz.v
      dup.v 0
      call.i @@ForInIteratorGetNext@@ 1
      popz.v
      call.i @@ForInIteratorDelete@@ 1
      popz.v
      push.d 1
      ret.d)");
  EXPECT_THAT(TakeError(), HasSubstr("For-in loop stack inbalance"));
}

// An instance the world deletes inside the loop over it (without the collector nothing keeps it)
// ends the loop: the next step names nothing instead of reading the freed object.
TEST_F(JSInternalTest, ForInOverAnInstanceDeletedInTheLoopEnds) {
  TBObjectBase* doomed = NewObject();
  doomed->objectKind = OBJECT_KIND_INSTANCE;
  if (doomed->tableIndex < 0) JS_RegisterObject(doomed);
  JS_DefineNumber(doomed, "a", 1, JS_ATTR_ALL);
  JS_DefineNumber(doomed, "b", 2, JS_ATTR_ALL);
  Held iterator;
  Call("@@ForInIterator@@", &iterator, {jstest::Obj(doomed)});
  ASSERT_EQ(iterator.Kind(), VALUE_ITERATOR);
  Held first;
  Call("@@ForInIteratorGetNext@@", &first, {iterator.v});
  EXPECT_EQ(first.Kind(), VALUE_STRING);
  if (GC_IsEnabled()) GC_ForgetObject(doomed);
  GC_FreeObject(doomed, false);
  Held next;
  Call("@@ForInIteratorGetNext@@", &next, {iterator.v});
  EXPECT_EQ(next.Kind(), VALUE_UNDEFINED);
  Held ignored;
  Call("@@ForInIteratorDelete@@", &ignored, {iterator.v});
  EXPECT_EQ(LastError(), "");
}

TEST_F(JSInternalTest, ForInOverNothingAndOverWrongValues) {
  Held iterator;
  Call("@@ForInIterator@@", &iterator, {jstest::Null()});
  EXPECT_EQ(iterator.Kind(), VALUE_UNDEFINED);
  Call("@@ForInIterator@@", &iterator, {jstest::Undefined()});
  EXPECT_EQ(iterator.Kind(), VALUE_UNDEFINED);
  Held ignored;
  Call("@@ForInIteratorDelete@@", &ignored, {jstest::Undefined()});
  EXPECT_EQ(LastError(), "");
  Call("@@ForInIteratorGetNext@@", &ignored, {Num(1)});
  EXPECT_THAT(TakeError(), HasSubstr("For-in loop stack inbalance - expecting the iterator to be on top of the "
                                     "stack at this point"));
  Call("@@ForInIterator@@", &iterator, {jstest::Kind(VALUE_PTR)});
  EXPECT_THAT(TakeError(), HasSubstr("unhandled type (3) for F_JS_ToObject"));
}

// A throw out of a for-in loop leaves the loop's iterator on the stack the catch (or the end of
// the run) gives up: its enumerator goes with it, as the loop's own end would delete it.
JS_PropertyEnumerator* g_ForInKept = nullptr;

TEST_F(JSInternalTest, AThrowOutOfAForInLoopDeletesItsEnumerator) {
  RegisterBuiltinFunction("t_keep_iterator", [](RValue*, CInstance*, CInstance*, int argc, RValue* args) {
    if (argc >= 1 && RValue_Kind(&args[0]) == VALUE_ITERATOR) g_ForInKept = static_cast<JS_PropertyEnumerator*>(args[0].ptr);
  }, 1);
  const std::string loop = R"(
      call.i @@NewObject@@ 0
      call.i @@ForInIterator@@ 1
      dup.v 0
      call.i t_keep_iterator 1
      popz.v
      push.d 7
      conv.d.v
      call.i @@throw@@ 1
      popz.v
      call.i @@ForInIteratorDelete@@ 1
      popz.v
      push.d 1
      ret.d)";
  const std::string tryHead = "pushint -1\npushint {catch}\ncall.i @@try_hook@@ 2\npopz.v\n";
  const std::string catchTail = "\ncatch:\ncall.i @@finish_catch@@ 0\npopz.v\nret.v";
  // The loop in a function of its own: its activation ends under the caller's catch.
  Held function;
  RValue_SetObject(&function.v, ScriptFunction(loop, 0, 0));
  GlobalSlot(function.v);
  const struct {
    const char* name;
    std::string text;
  } kCases[] = {
      {"caught on the loop's level", tryHead + loop + catchTail},
      {"caught by the caller of the loop's function",
       tryHead + "push.d 0\nconv.d.v\npushglobal -5:100015\ncall.v 0\nret.v" + catchTail},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    g_ForInKept = nullptr;
    Held result;
    result.v = Run(c.text);
    EXPECT_EQ(LastError(), "");
    EXPECT_EQ(result.v.val, 7.0);
    ASSERT_NE(g_ForInKept, nullptr);
    EXPECT_FALSE(JS_PropertyEnumerator_IsLive(g_ForInKept));
  }
}

// A try inside a for-in loop's body: the catch goes on with the loop's iterator where the loop
// left it, and the loop goes on to its next name.
TEST_F(JSInternalTest, ACatchInsideAForInBodyGoesOnWithTheLoop) {
  RegisterBuiltinFunction("t_named", [](RValue* result, CInstance*, CInstance*, int argc, RValue* args) {
    RValue_SetBool(result, argc >= 1 && RValue_Kind(&args[0]) != VALUE_UNDEFINED);
  }, 1);
  TBObjectBase* object = NewObject();
  JS_DefineNumber(object, "a", 1, JS_ATTR_ALL);
  JS_DefineNumber(object, "b", 2, JS_ATTR_ALL);
  JS_DefineNumber(object, "c", 3, JS_ATTR_ALL);
  GlobalSlot(jstest::Obj(object));
  Held result;
  result.v = Run(R"(
      push.d 0
      pop.v.d -7:100001
      pushglobal -5:100015
      call.i @@ForInIterator@@ 1
    next:
      dup.v 0
      call.i @@ForInIteratorGetNext@@ 1
      call.i t_named 1
      conv.v.b
      bf done
      pushint -1
      pushint {catch}
      call.i @@try_hook@@ 2
      popz.v
      push.d 7
      conv.d.v
      call.i @@throw@@ 1
      popz.v
      call.i @@try_unhook@@ 0
      popz.v
      b next
    catch:
      call.i @@finish_catch@@ 0
      popz.v
      call.i @@try_unhook@@ 0
      popz.v
      popz.v
      push.v -7:100001
      push.d 1
      add.d.v
      pop.v.v -7:100001
      b next
    done:
      call.i @@ForInIteratorDelete@@ 1
      popz.v
      push.v -7:100001
      ret.v)");
  EXPECT_EQ(LastError(), "");
  EXPECT_EQ(result.v.val, 3.0);
  EXPECT_FALSE(g_JSException.pending);
}

// The iterator a loop keeps in a local (the collector on, so the store copies rather than moves)
// still names its enumerator when the local held a string before.
TEST_F(JSInternalTest, AnIteratorKeptInALocalStillNamesItsEnumerator) {
  GC_SetEnabled(true);
  Held result;
  result.v = Run(R"(
      push.d 1
      conv.d.v
      call.i @@typeof@@ 1
      pop.v.v -7:100001
      call.i @@NewObject@@ 0
      call.i @@ForInIterator@@ 1
      pop.v.v -7:100001
      push.v -7:100001
      call.i @@ForInIteratorGetNext@@ 1
      popz.v
      push.v -7:100001
      call.i @@ForInIteratorDelete@@ 1
      popz.v
      push.d 1
      ret.d)");
  GC_SetEnabled(false);
  EXPECT_EQ(LastError(), "");
  EXPECT_EQ(result.v.val, 1.0);
}

// A built-in that goes on after a callback threw (the world performing a second event after the
// first one threw, say) starts code while the exception travels to the outer catch: that code
// runs none of its instructions, where it ran its first one alone and stopped.
vmtest::Program* g_ThrowingRun = nullptr;
vmtest::Program* g_TickingRun = nullptr;
int g_Ticks = 0;

TEST_F(JSInternalTest, CodeStartedWhileAnExceptionTravelsRunsNothing) {
  RegisterBuiltinFunction("t_tick", [](RValue*, CInstance*, CInstance*, int, RValue*) { ++g_Ticks; }, 0);
  RegisterBuiltinFunction("t_two_runs", [](RValue*, CInstance*, CInstance*, int, RValue*) {
    RValue first = vmtest::Execute(*g_ThrowingRun);
    RValue_Free(&first);
    RValue second = vmtest::Execute(*g_TickingRun);
    RValue_Free(&second);
  }, 0);
  g_ThrowingRun = Assemble("push.d 7\nconv.d.v\ncall.i @@throw@@ 1\nret.v");
  g_TickingRun = Assemble("call.i t_tick 0\npopz.v\ncall.i t_tick 0\npopz.v\npush.d 1\nret.d");
  g_Ticks = 0;
  Held result;
  result.v = Run(R"(
      pushint -1
      pushint {catch}
      call.i @@try_hook@@ 2
      popz.v
      call.i t_two_runs 0
      popz.v
      push.d 1
      ret.d
    catch:
      call.i @@finish_catch@@ 0
      popz.v
      ret.v)");
  EXPECT_EQ(LastError(), "");
  EXPECT_EQ(result.v.val, 7.0);
  EXPECT_EQ(g_Ticks, 0);
  // Once caught, code runs whole again.
  RValue again = vmtest::Execute(*g_TickingRun);
  EXPECT_EQ(again.val, 1.0);
  EXPECT_EQ(g_Ticks, 2);
}

// ---- the other internal built-ins --------------------------------------------------------------

TEST_F(JSInternalTest, TypeofNamesEveryKind) {
  struct Case {
    RValue value;
    const char* name;
  };
  Str text("x");
  const Case cases[] = {
      {Num(1), "number"},
      {jstest::Int64(1), "number"},
      {jstest::Int32(1), "number"},
      {*text, "string"},
      {jstest::Undefined(), "undefined"},
      {jstest::Unset(), "undefined"},
      {jstest::Null(), "object"},
      {jstest::Bool(true), "boolean"},
      {jstest::Obj(NewObject()), "object"},
      {jstest::Obj(JS_NewNativeFunction(&ThrowBoom, 0)), "function"},
      {jstest::Kind(VALUE_ARRAY), "[[unknown]]"},
  };
  for (const Case& c : cases) {
    Held name;
    Call("@@typeof@@", &name, {c.value});
    EXPECT_EQ(name.Text(), c.name);
  }
}

TEST_F(JSInternalTest, NewAndInstanceofRefuseWhatTheyCannotUse) {
  struct Case {
    const char* builtin;
    std::vector<RValue> args;
    const char* error;
  };
  const Case cases[] = {
      {"@@new@@", {jstest::Unset()}, "ReferenceError: Trying to find a constructor which does not exist"},
      {"@@new@@", {Num(1)}, "TypeError: Trying to construct something which isn't an object"},
      {"@@new@@", {jstest::Obj(NewObject())}, "TypeError: Trying to construct something that isn't a function"},
      {"@@new@@", {jstest::Obj(JS_NewNativeFunction(&ThrowBoom, 0))},
       "TypeError: Trying to construct something that does not have a constructor"},
      {"@@instanceof@@", {Num(1), jstest::Unset()}, "ReferenceError: lhs of instanceof does not exist"},
      {"@@instanceof@@", {jstest::Unset(), Num(1)}, "ReferenceError: rhs of instanceof does not exist"},
      {"@@instanceof@@", {Num(1), Num(1)}, "TypeError: Trying to look for instances of something which isn't an object"},
      {"@@instanceof@@", {jstest::Obj(NewObject()), Num(1)},
       "TypeError: Trying to find instances of something which isn't a function (2)"},
  };
  for (const Case& c : cases) {
    Held result;
    Call(c.builtin, &result, c.args);
    EXPECT_THAT(TakeError(), HasSubstr(std::string("Unable to find a handler for exception ") + c.error)) << c.error;
  }
  // A function whose prototype slot holds a number cannot answer.
  CScriptRef* f = JS_NewNativeFunction(&ThrowBoom, 0);
  RValue four = Num(4);
  JS_SetSlotValue(f, 0, &four);
  Held result;
  Call("@@instanceof@@", &result, {jstest::Obj(f), jstest::Obj(NewObject())});
  EXPECT_THAT(TakeError(), HasSubstr("TypeError: Left-hand side of instanceof is not an object"));
}

TEST_F(JSInternalTest, NewWithAnErrorConstructor) {
  Held constructor;
  JS_Get(JS_GlobalObject(), &constructor.v, "RangeError");
  Str message("m");
  Held error;
  Call("@@new@@", &error, {constructor.v, *message});
  ASSERT_NE(error.Object(), nullptr);
  EXPECT_EQ(GetText(error.Object(), "message"), "m");
  EXPECT_EQ(GetText(error.Object(), "name"), "RangeError");
  Held isError;
  Held errorConstructor;
  JS_Get(JS_GlobalObject(), &errorConstructor.v, "Error");
  Call("@@instanceof@@", &isError, {errorConstructor.v, error.v});
  EXPECT_EQ(isError.v.val, 1.0);
}

TEST_F(JSInternalTest, Literals) {
  Held array;
  Call("@@NewArray@@", &array, {Num(1), Num(2)});
  ASSERT_NE(array.Object(), nullptr);
  EXPECT_EQ(GetNumber(array.Object(), "length"), 2.0);
  EXPECT_EQ(JS_ElementStore(array.Object())->slotCapacity, 8);
  EXPECT_EQ(JS_ElementStore(array.Object())->slots[1].flags & RVALUE_ATTRIBUTE_MASK, JS_ATTR_ALL);

  Str a("a");
  Str b("b");
  Held object;
  Call("@@NewObject@@", &object, {*a, Num(1), *b, Num(2), *a});
  EXPECT_EQ(GetNumber(object.Object(), "b"), 2.0);
  Held last;
  Get(object.Object(), "a", &last);
  EXPECT_EQ(last.Kind(), VALUE_UNDEFINED);  // a name without a value

  CScriptRef* setter = JS_NewNativeFunction(&ThrowBoom, 1);
  CScriptRef* getter = JS_NewNativeFunction(&ThrowBoom, 0);
  Held accessor;
  Call("@@NewProperty@@", &accessor, {jstest::Obj(setter), jstest::Obj(getter)});
  ASSERT_TRUE(JS_IsAccessorValue(&accessor.v));
  EXPECT_EQ(accessor.Object()->slots[0].pObject, getter);
  EXPECT_EQ(accessor.Object()->slots[1].pObject, setter);
  EXPECT_EQ(RValue_Kind(&accessor.Object()->slots[0]), VALUE_ACCESSOR);

  Held global;
  Call("@@GlobalScope@@", &global, {});
  EXPECT_EQ(global.Object(), JS_GlobalObject());
  Held null;
  Call("@@Null@@", &null, {});
  EXPECT_EQ(null.Kind(), VALUE_NULL);
}

TEST_F(JSInternalTest, PrintAndFail) {
  Str text("hello");
  Held ignored;
  Call("$PRINT", &ignored, {*text});
  EXPECT_EQ(consoles_.Debug(), "hello");
  Str failure("100% wrong");
  Call("testFailed", &ignored, {*failure});
  EXPECT_THAT(TakeError(), HasSubstr("\n100% wrong\n"));
}

}  // namespace js_internal_test

namespace js_internal_test {

// ---- the interpreter's object-model comparisons -----------------------------------------------

using JSCompareModeTest = JSInternalTest;

TEST_F(JSCompareModeTest, ModesSevenToFifteen) {
  struct Case {
    const char* left;
    const char* right;
    int mode;
    bool expected;
  };
  // Modes: 7 <, 8 >, 9 <=, 10 >=, 12 ==, 13 !=, 14 ===, 15 !==.
  const Case cases[] = {
      {"push.d 1\nconv.d.v", "push.d 2\nconv.d.v", 7, true},
      {"push.d 1\nconv.d.v", "push.d 2\nconv.d.v", 8, false},
      {"push.d 2\nconv.d.v", "push.d 2\nconv.d.v", 9, true},
      {"push.d 1\nconv.d.v", "push.d 2\nconv.d.v", 10, false},
      {"push.d 1\nconv.d.v", "call.i @@Null@@ 0", 12, false},
      {"push.d 0\nconv.d.v", "call.i @@Null@@ 0", 13, true},
      {"push.d 1\nconv.d.v", "pushint 1", 14, true},
      {"push.d 1\nconv.d.v", "pushint 2", 15, true},
  };
  for (const Case& c : cases) {
    Held result;
    result.v = Run(std::string(c.left) + "\n" + c.right + "\nset." + std::to_string(c.mode) + ".v.v\nret.v");
    EXPECT_EQ(LastError(), "") << c.mode;
    EXPECT_EQ(result.v.val != 0.0, c.expected) << c.left << " / " << c.right << " mode " << c.mode;
  }
}

TEST_F(JSCompareModeTest, InAndUnsetOperandsThrow) {
  TBObjectBase* object = NewObject();
  JS_DefineNumber(object, "5", 1, JS_ATTR_ALL);
  Held holder;
  RValue_SetObject(&holder.v, object);
  GlobalSlot(holder.v);
  Held result;
  result.v = Run("push.d 5\nconv.d.v\npushglobal -5:100015\nset.11.v.v\nret.v");
  EXPECT_EQ(LastError(), "");
  EXPECT_EQ(result.v.val, 1.0);
  Run("push.d 5\nconv.d.v\npush.d 1\nconv.d.v\nset.11.v.v\nret.v");
  EXPECT_THAT(TakeError(), HasSubstr("TypeError: right-hand side of in operator must be an object"));
  // A caught ReferenceError for an unset operand.
  result.v = RunCaughtUnsetOperand("set.14.v.v");
  EXPECT_EQ(LastError(), "");
  ASSERT_NE(result.Object(), nullptr);
  EXPECT_EQ(GetText(result.Object(), "message"), "could not find variable before '==='/'!=='");
}

}  // namespace js_internal_test

namespace js_internal_test {

// ---- the interpreter's object-model operators and callv --------------------------------------

using JSOperatorModeTest = JSInternalTest;

// Global 15 holds the string "2" for the programs below that push it.
constexpr const char* kGlobalString = "pushglobal -5:100015";

TEST_F(JSOperatorModeTest, OperatorsConvertTheirOperandsAsTheModelDoes) {
  struct Case {
    const char* name;
    std::string program;
    uint32_t kind;
    double real;
    const char* text;
  };
  const std::string one = "push.d 1\nconv.d.v\n";
  const Case cases[] = {
      {"add mode 1 concatenates with a string", one + kGlobalString + "\nadd.v.v mode=1", VALUE_STRING, 0, "12"},
      {"add mode 1 of numbers", one + "push.d 2\nconv.d.v\nadd.v.v mode=1", VALUE_REAL, 3, nullptr},
      {"add mode 1 of a bool", "push.b 1\nconv.b.v\n" + one + "add.v.v mode=1", VALUE_REAL, 2, nullptr},
      {"add mode 2 only adds numbers", one + kGlobalString + "\nadd.v.v mode=2", VALUE_REAL, 3, nullptr},
      {"sub mode 1 converts a string", std::string(kGlobalString) + "\n" + one + "sub.v.v mode=1", VALUE_REAL, 1,
       nullptr},
      {"mul mode 1 of null", "call.i @@Null@@ 0\n" + one + "mul.v.v mode=1", VALUE_REAL, 0, nullptr},
      {"div mode 1 by zero", one + "push.d 0\nconv.d.v\ndiv.v.v mode=1", VALUE_REAL, INFINITY, nullptr},
      {"mod mode 1 keeps the dividend's sign", "push.d -7\nconv.d.v\npush.d 3\nconv.d.v\nmod.v.v mode=1", VALUE_REAL,
       -1, nullptr},
      {"mod mode 1 of fractions", "push.d 5.5\nconv.d.v\npush.d 2\nconv.d.v\nmod.v.v mode=1", VALUE_REAL, 1.5, nullptr},
      {"and mode 1 truncates", "push.d 6.9\nconv.d.v\npush.d 3\nconv.d.v\nand.v.v mode=1", VALUE_REAL, 2, nullptr},
      {"or mode 1 converts a string", std::string(kGlobalString) + "\n" + one + "or.v.v mode=1", VALUE_REAL, 3,
       nullptr},
      {"xor mode 1", "push.d 5\nconv.d.v\n" + one + "xor.v.v mode=1", VALUE_REAL, 4, nullptr},
      {"shl mode 1 masks the count", one + "push.d 33\nconv.d.v\nshl.v.v mode=1", VALUE_REAL, 2, nullptr},
      {"shl mode 1 wraps into int32", one + "push.d 31\nconv.d.v\nshl.v.v mode=1", VALUE_REAL, -2147483648.0,
       nullptr},
      {"shr mode 1 keeps the sign", "push.d -8\nconv.d.v\n" + one + "shr.v.v mode=1", VALUE_REAL, -4, nullptr},
      {"shr mode 1 unsigned", "push.d -8\nconv.d.v\npush.d 28\nconv.d.v\nshr.v.v mode=1 unsigned", VALUE_REAL, 15,
       nullptr},
      {"neg mode 1 of a string", std::string(kGlobalString) + "\nneg.v mode=1", VALUE_REAL, -2, nullptr},
      {"neg mode 2 converts only", std::string(kGlobalString) + "\nneg.v mode=2", VALUE_REAL, 2, nullptr},
      {"not mode 2 is the complement", "push.d 5.5\nconv.d.v\nnot.v mode=2", VALUE_REAL, -6, nullptr},
      {"not mode 1 of a string", std::string(kGlobalString) + "\nnot.v mode=1", VALUE_BOOL, 0, nullptr},
      {"conv mode 0x100 of null", "call.i @@Null@@ 0\nconv.v.v mode=1", VALUE_BOOL, 0, nullptr},
      {"conv mode 0x200 of a string", std::string(kGlobalString) + "\nconv.v.v mode=2", VALUE_REAL, 2, nullptr},
  };
  Str two("2");
  GlobalSlot(*two);
  for (const Case& c : cases) {
    Held result;
    result.v = Run(c.program + "\nret.v");
    EXPECT_EQ(LastError(), "") << c.name;
    ASSERT_EQ(result.Kind(), c.kind) << c.name;
    if (c.text != nullptr) {
      EXPECT_STREQ(RValue_GetText(&result.v), c.text) << c.name;
    } else {
      EXPECT_EQ(result.v.val, c.real) << c.name;
    }
  }
}

TEST_F(JSOperatorModeTest, UnsetOperandsAndFailedConversionsThrow) {
  // An object that has no primitive value: neither valueOf nor toString can be called.
  TBObjectBase* object = NewObject();
  JS_DefineNumber(object, "valueOf", 1, JS_ATTR_ALL);
  JS_DefineNumber(object, "toString", 1, JS_ATTR_ALL);
  Held holder;
  RValue_SetObject(&holder.v, object);
  GlobalSlot(holder.v);
  const std::string unset = "call.i t_unset 0\n";
  const std::string one = "push.d 1\nconv.d.v\n";
  const std::string noPrimitive = "pushglobal -5:100015\n";
  const struct {
    std::string program;
    const char* error;
  } cases[] = {
      {unset + one + "add.v.v mode=1", "ReferenceError: could not find variable before '+' operator"},
      {one + unset + "add.v.v mode=2", "ReferenceError: could not find variable after '+'"},
      {unset + one + "sub.v.v mode=1", "ReferenceError: could not find variable before '-'"},
      {one + unset + "mul.v.v mode=1", "ReferenceError: could not find lhs variable on multiply"},
      {one + unset + "shr.v.v mode=1", "ReferenceError: could not find variable after '>>'"},
      {unset + "neg.v mode=2", "ReferenceError: could not find lhs variable in unary - #2"},
      {unset + "not.v mode=1", "ReferenceError: could not find lhs variable in logical not"},
      {unset + "conv.v.v mode=2", "ReferenceError: could not find lhs variable on conv"},
      {unset + "popz.v\n" + one, "ReferenceError: DoPopNull : Could not find variable"},
      {noPrimitive + one + "add.v.v mode=1", "TypeError: Could not convert left-hand-side of add operator to a primitive"},
      {one + noPrimitive + "sub.v.v mode=1",
       "TypeError: Could not convert right-hand-side of subtraction operator to a number"},
      {noPrimitive + one + "shr.v.v mode=1 unsigned", "TypeError: DoOr - could not convert lhs expr to a number #2"},
      {noPrimitive + "neg.v mode=1", "TypeError: Unary - could not convert expr to a number"},
      {noPrimitive + "not.v mode=2", "TypeError: Unary ~ could not convert expr to a number"},
      {noPrimitive + "conv.v.v mode=2", "TypeError: DoConv - could not convert expr to a number"},
  };
  for (const auto& c : cases) {
    Run(c.program + "\nret.v");
    EXPECT_THAT(TakeError(), HasSubstr(c.error)) << c.program;
  }
}

TEST_F(JSOperatorModeTest, AThrownOperatorErrorIsCaught) {
  Held result;
  result.v = RunCaughtUnsetOperand("add.v.v mode=1");
  EXPECT_EQ(LastError(), "");
  ASSERT_NE(result.Object(), nullptr);
  EXPECT_EQ(GetText(result.Object(), "message"), "could not find variable before '+' operator");
}

// Arguments (argument 0 nearest the top), then the this value, then the callee from global 15.
constexpr const char* kCallTwo = "push.d 3\nconv.d.v\npush.d 2\nconv.d.v\npush.d 0\nconv.d.v\npushglobal -5:100015\n"
                                 "call.v 2\nret.v";

TEST_F(JSOperatorModeTest, CallvRunsScriptAndNativeFunctionObjects) {
  Held script;
  RValue_SetObject(&script.v, ScriptFunction("push.v -13:0\npush.v -13:1\nsub.v.v\nret.v", 2, 0));
  GlobalSlot(script.v);
  Held result;
  result.v = Run(kCallTwo);
  EXPECT_EQ(LastError(), "");
  EXPECT_EQ(result.v.val, -1.0);  // 2 - 3: argument 0 is the one pushed last

  Held native;
  RValue_SetObject(&native.v, JS_NewNativeFunction(
                                  [](RValue* out, CInstance* self, CInstance*, int argc, RValue* args) {
                                    // this is the number 0 made an object; the arguments as given
                                    RValue_SetReal(out, (self != nullptr ? 100 : 0) + argc * 10 + args[0].val);
                                  },
                                  2));
  GlobalSlot(native.v);
  result.v = Run(kCallTwo);
  EXPECT_EQ(LastError(), "");
  EXPECT_EQ(result.v.val, 122.0);
}

TEST_F(JSOperatorModeTest, CallvRefusesWhatItCannotCall) {
  TBObjectBase* plain = NewObject();
  Held value;
  RValue_SetObject(&value.v, plain);
  GlobalSlot(value.v);
  Run(kCallTwo);
  EXPECT_THAT(TakeError(), HasSubstr("TypeError: Invalid callv target #1"));
  Run("push.d 1\nconv.d.v\ncall.i t_unset 0\ncall.v 0\nret.v");
  EXPECT_THAT(TakeError(), HasSubstr("ReferenceError: Invalid callv target"));
  // An undefined this cannot be made an object.
  RValue_SetObject(&value.v, ScriptFunction("push.d 1\nconv.d.v\nret.v", 0, 0));
  GlobalSlot(value.v);
  Run("call.i t_undefined 0\npushglobal -5:100015\ncall.v 0\nret.v");
  EXPECT_THAT(TakeError(), HasSubstr("could not convert rvalue of kind=5 to object"));
  // With bad references tolerated, a callee that is no object is only dropped.
  g_RuntimeDebugSwitches.badReferencesIgnored = true;
  Held result;
  result.v = Run("push.d 7\nconv.d.v\npush.d 1\nconv.d.v\ncall.v 0\nret.v");
  g_RuntimeDebugSwitches.badReferencesIgnored = false;
  EXPECT_EQ(LastError(), "");
  EXPECT_EQ(result.v.val, 7.0);
}

}  // namespace js_internal_test

namespace js_internal_test {

using JSDeepCallTest = JSInternalTest;

TEST_F(JSDeepCallTest, EndlessNestingStopsWithTheStackOverflowReport) {
  // A function that calls itself through callv: each call is an activation of its own on the
  // machine stack.
  const char* const callItself = "push.d 0\nconv.d.v\npushglobal -5:100015\ncall.v 0\nret.v";
  Held self;
  RValue_SetObject(&self.v, ScriptFunction(callItself, 0, 0));
  GlobalSlot(self.v);
  Run(callItself);
  const auto codes = errors_->ExitCodes();
  EXPECT_THAT(TakeError(), HasSubstr("Stack overflow detected - xyl_Script_js"));
  // Reported once, at the deepest activation, with the exit code the report asks for.
  ASSERT_EQ(codes.size(), 1u);
  EXPECT_EQ(codes[0], 1);
}

}  // namespace js_internal_test
// The sanitizer build's count of allocated bytes; absent from other builds.
extern "C" size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

namespace js_internal_test {

// A script function's "Locals" object outlives its call only when a function object captured
// it; otherwise the call gives it back, whatever the code's flags announced.
TEST_F(JSInternalTest, ACallGivesBackLocalsNothingCaptured) {
  if (__sanitizer_get_current_allocated_bytes == nullptr) GTEST_SKIP() << "needs the sanitizer's allocation count";
  GC_SetEnabled(true);
  GC_Start(global_);
  for (const int32_t flags : {0, 1, 2, 3}) {
    SCOPED_TRACE("code flags " + std::to_string(flags));
    Held function;
    RValue_SetObject(&function.v, ScriptFunction("push.d 1\nconv.d.v\nret.v", 3, flags));
    Held self;
    RValue_SetObject(&self.v, NewObject());
    RValue roots[2] = {function.v, self.v};
    GC_RootValuesScope rooted(roots, 2);
    std::vector<RValue> one = {Num(4)};
    Held result;
    // The second round reuses what the collector pooled after the first.
    size_t grown = 0;
    for (int round = 0; round < 2; ++round) {
      const size_t before = __sanitizer_get_current_allocated_bytes();
      for (int i = 0; i < 200; ++i) {
        ASSERT_EQ(JS_CallFunction(self.Object(), &result.v, JS_ObjectOf(&function.v), 1, one.data()), JS_DONE);
        ASSERT_EQ(result.v.val, 1.0);
      }
      GC_CollectAll();
      grown = __sanitizer_get_current_allocated_bytes() - before;
    }
    // A kept Locals object costs far more than this per call.
    EXPECT_LT(grown, 200u * 64u);
  }
  GC_SetEnabled(false);
}

}  // namespace js_internal_test
