// Function objects: calls with this, the arguments object, apply, call and bind (and calling a
// bound function), construct and instanceof hooks, toString and the Function constructor.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/Code/CountedArray.h"
#include "runner/Code/Function.h"
#include "runner/Code/ValueConvert.h"
#include "runner/Javascript/JS_Standard.h"
#include "testkit/OwnerlessArray.h"
#include "testkit/SmallStack.h"
#include "tests/runner/Javascript/JSTestSupport.h"

namespace js_function_test {

using jstest::Held;
using jstest::JSTest;
using jstest::Num;
using jstest::Str;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;

// What the recording native saw on its last call.
struct Seen {
  TBObjectBase* self = nullptr;
  std::vector<double> args;
  int calls = 0;
};
Seen g_Seen;

void RecordCall(RValue* result, CInstance* self, CInstance*, int argc, RValue* args) {
  g_Seen.self = reinterpret_cast<TBObjectBase*>(self);
  g_Seen.args.clear();
  for (int i = 0; i < argc; ++i) g_Seen.args.push_back(RValue_Kind(&args[i]) == VALUE_REAL ? args[i].val : -1);
  ++g_Seen.calls;
  RValue_SetReal(result, argc);
}

class JSFunctionTest : public JSTest {
 protected:
  void SetUp() override {
    JSTest::SetUp();
    g_Seen = Seen{};
    record_ = JS_NewNativeFunction(&RecordCall, 2);
  }
  // Calls a Function.prototype method with `self` as its this.
  int32_t CallMethod(const char* name, TBObjectBase* self, Held* result, std::vector<RValue> args) {
    Held method;
    JS_Get(g_JS.functionPrototype, &method.v, name);
    EXPECT_TRUE(JS_IsCallable(&method.v)) << name;
    return JS_CallFunction(self, &result->v, method.Object(), static_cast<int>(args.size()), args.data());
  }
  CScriptRef* record_ = nullptr;
};

TEST_F(JSFunctionTest, NativeCallsGetThisAndTheirArguments) {
  TBObjectBase* self = NewObject();
  Held result;
  std::vector<RValue> args = {Num(1), Num(2), Num(3)};
  EXPECT_EQ(JS_CallFunction(self, &result.v, record_, 3, args.data()), JS_DONE);
  EXPECT_EQ(g_Seen.self, self);
  EXPECT_THAT(g_Seen.args, ElementsAre(1, 2, 3));
  EXPECT_EQ(result.v.val, 3.0);
  // A bound this that is an object replaces the caller's.
  TBObjectBase* bound = NewObject();
  RValue_SetObject(&record_->boundThis, bound);
  JS_CallFunction(self, &result.v, record_, 0, nullptr);
  EXPECT_EQ(g_Seen.self, bound);
  // Not a function: answer 1 and nothing runs.
  RValue number = Num(1);
  EXPECT_EQ(JS_CallIfFunction(self, &result.v, &number, 0, nullptr), JS_FAILED);
  EXPECT_EQ(g_Seen.calls, 2);
}

TEST_F(JSFunctionTest, ArgumentsObjectCopiesTheValues) {
  CScriptRef* three = JS_NewNativeFunction(&RecordCall, 3);
  std::vector<RValue> values = {Num(9)};
  Held arguments;
  JS_CreateArgumentsObject(&arguments.v, three, 1, values.data());
  TBObjectBase* a = arguments.Object();
  ASSERT_NE(a, nullptr);
  EXPECT_STREQ(a->className, "Arguments");
  EXPECT_EQ(GetNumber(a, "length"), 1.0);
  EXPECT_EQ(GetNumber(a, "0"), 9.0);
  EXPECT_EQ(GetNumber(a, ""), 9.0);  // the empty name reads index 0
  Held h;
  Get(a, "2", &h);
  EXPECT_EQ(h.Kind(), VALUE_UNDEFINED);  // the store covers the function's length
  Get(a, "callee", &h);
  EXPECT_EQ(h.Object(), three);
  // Assigning an element changes the arguments object only.
  RValue seven = Num(7);
  EXPECT_TRUE(JS_Put(a, &seven, "0", false));
  EXPECT_EQ(GetNumber(a, "0"), 7.0);
  EXPECT_EQ(values[0].val, 9.0);
  // An element past the store's end is added rather than written out of bounds.
  EXPECT_TRUE(JS_Put(a, &seven, "40", false));
  EXPECT_EQ(GetNumber(a, "40"), 7.0);
}

// A bound function adds its bound values to the ones it is called with, so a call through one can
// pass more values than apply lets a list reach: the arguments object of such a call keeps as many
// elements as an element store holds, and its "length" still counts them all.
TEST_F(JSFunctionTest, ArgumentsObjectOfMoreValuesThanAStoreHoldsKeepsTheFirstOnes) {
  std::vector<RValue> values(static_cast<size_t>(kJS_MaxElements) + 1, Num(1));
  values.front() = Num(5);
  values[static_cast<size_t>(kJS_MaxElements) - 1] = Num(6);
  Held arguments;
  JS_CreateArgumentsObject(&arguments.v, record_, static_cast<int32_t>(values.size()), values.data());
  TBObjectBase* a = arguments.Object();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(GetNumber(a, "length"), static_cast<double>(values.size()));
  EXPECT_EQ(GetNumber(a, "0"), 5.0);
  EXPECT_EQ(GetNumber(a, std::to_string(kJS_MaxElements - 1).c_str()), 6.0);
  Held past;
  Get(a, std::to_string(kJS_MaxElements).c_str(), &past);
  EXPECT_EQ(past.Kind(), VALUE_UNSET);
}

TEST_F(JSFunctionTest, ApplySpreadsAnArrayLikeObject) {
  Held result;
  TBObjectBase* list = NewObject();
  JS_DefineNumber(list, "length", 2, JS_ATTR_ALL);
  JS_DefineNumber(list, "0", 5, JS_ATTR_ALL);
  JS_DefineNumber(list, "1", 6, JS_ATTR_ALL);
  TBObjectBase* self = NewObject();
  ASSERT_EQ(CallMethod("apply", record_, &result, {jstest::Obj(self), jstest::Obj(list)}), JS_DONE);
  EXPECT_EQ(g_Seen.self, self);
  EXPECT_THAT(g_Seen.args, ElementsAre(5, 6));
  // null (or nothing) calls with no arguments; undefined this is the global object.
  CallMethod("apply", record_, &result, {jstest::Undefined(), jstest::Null()});
  EXPECT_TRUE(g_Seen.args.empty());
  EXPECT_EQ(g_Seen.self, JS_GlobalObject());
  CallMethod("apply", record_, &result, {});
  EXPECT_EQ(g_Seen.calls, 3);
  EXPECT_TRUE(LastError().empty()) << LastError();
}

TEST_F(JSFunctionTest, ApplyRefusesWhatItCannotSpread) {
  Held result;
  CallMethod("apply", record_, &result, {jstest::Undefined(), Num(3)});
  EXPECT_THAT(TakeError(), HasSubstr("TypeError: Second argument to Function.prototype.apply is not an object"));
  EXPECT_EQ(g_Seen.calls, 0);
}

TEST_F(JSFunctionTest, ApplyBoundsTheArgumentCount) {
  // A "length" from script data is checked before any room is reserved for the arguments.
  Held result;
  TBObjectBase* list = NewObject();
  JS_DefineNumber(list, "length", 4e9, JS_ATTR_ALL);
  CallMethod("apply", record_, &result, {jstest::Undefined(), jstest::Obj(list)});
  EXPECT_THAT(TakeError(), HasSubstr("RangeError: Function.prototype.apply: argument list too long"));
  EXPECT_EQ(g_Seen.calls, 0);
}

void FunctionElementThrows(RValue*, CInstance*, CInstance*, int, RValue*) { JS_ThrowTypeError("boom"); }

// An element getter of the list that throws ends apply even when no handler takes the exception:
// the function is not called.
TEST_F(JSFunctionTest, ApplyStopsAtAThrowingElementWithoutAHandler) {
  TBObjectBase* list = NewObject();
  JS_DefineNumber(list, "length", 2, JS_ATTR_ALL);
  RValue getter = jstest::Obj(JS_NewNativeAccessor(&FunctionElementThrows, nullptr));
  JS_DefineValue(list, "0", &getter, JS_ATTR_ALL);
  const uint32_t before = JS_ThrowCount();
  Held result;
  CallMethod("apply", record_, &result, {jstest::Undefined(), jstest::Obj(list)});
  EXPECT_EQ(JS_ThrowCount() - before, 1u);
  EXPECT_THAT(TakeError(), HasSubstr("TypeError: boom"));
  EXPECT_EQ(g_Seen.calls, 0);
  EXPECT_EQ(result.Kind(), VALUE_UNSET);
}

TEST_F(JSFunctionTest, ApplyOnSomethingNotAFunction) {
  Held result;
  CallMethod("apply", NewObject(), &result, {});
  EXPECT_THAT(TakeError(), HasSubstr("TypeError: Using Function.prototype.apply on a non-callable object"));
}

TEST_F(JSFunctionTest, CallPassesTheRest) {
  Held result;
  CallMethod("call", record_, &result, {jstest::Undefined(), Num(1), Num(2)});
  EXPECT_EQ(g_Seen.self, JS_GlobalObject());
  EXPECT_THAT(g_Seen.args, ElementsAre(1, 2));
  CallMethod("call", NewObject(), &result, {});
  EXPECT_THAT(TakeError(), HasSubstr("TypeError: Using Function.prototype.call on a non-callable object"));
}

TEST_F(JSFunctionTest, BindMakesAFunctionThatCallsItsTarget) {
  TBObjectBase* self = NewObject();
  Held bound;
  ASSERT_EQ(CallMethod("bind", record_, &bound, {jstest::Obj(self), Num(10), Num(20)}), JS_DONE);
  TBObjectBase* f = bound.Object();
  ASSERT_TRUE(JS_IsFunctionObject(f));
  EXPECT_EQ(GetNumber(f, "length"), 0.0);  // 2 + 1 - 3
  Held result;
  std::vector<RValue> more = {Num(30)};
  EXPECT_EQ(JS_CallFunction(NewObject(), &result.v, f, 1, more.data()), JS_DONE);
  EXPECT_EQ(g_Seen.self, self);
  EXPECT_THAT(g_Seen.args, ElementsAre(10, 20, 30));
  EXPECT_EQ(result.v.val, 3.0);
  // A single bound number is a value, not an array length.
  Held one;
  CallMethod("bind", record_, &one, {jstest::Undefined(), Num(2.5)});
  JS_CallFunction(nullptr, &result.v, one.Object(), 0, nullptr);
  EXPECT_THAT(g_Seen.args, ElementsAre(2.5));
  EXPECT_EQ(g_Seen.self, JS_GlobalObject());
  // "caller" and "arguments" throw when read.
  Held poisoned;
  Get(f, "caller", &poisoned);
  EXPECT_THAT(TakeError(), HasSubstr("TypeError: NoMessage"));
}

// The bound function's "length" is the target's less the arguments bound after thisArg; bind
// called with nothing at all binds none, so the length stays the target's.
TEST_F(JSFunctionTest, BoundLengthCountsOnlyTheBoundArguments) {
  struct Case {
    std::vector<RValue> args;
    double length;  // the target's "length" is 2
  };
  const Case cases[] = {
      {{}, 2},
      {{jstest::Undefined()}, 2},
      {{jstest::Undefined(), Num(1)}, 1},
      {{jstest::Undefined(), Num(1), Num(2)}, 0},
      {{jstest::Undefined(), Num(1), Num(2), Num(3)}, 0},
  };
  for (const Case& c : cases) {
    Held bound;
    ASSERT_EQ(CallMethod("bind", record_, &bound, c.args), JS_DONE);
    EXPECT_EQ(GetNumber(bound.Object(), "length"), c.length) << c.args.size() << " arguments";
  }
  EXPECT_TRUE(LastError().empty()) << LastError();
}

TEST_F(JSFunctionTest, ToStringNamesTheBody) {
  Held text;
  CallMethod("toString", record_, &text, {});
  EXPECT_THAT(text.Text(), MatchesRegex("function 0x[0-9a-f]+\\(\\) \\{\\}"));
  CallMethod("toString", NewObject(), &text, {});
  EXPECT_THAT(TakeError(), HasSubstr("TypeError: NoMessage"));
}

TEST_F(JSFunctionTest, TheFunctionConstructorMakesNothing) {
  Held constructor;
  Get(JS_GlobalObject(), "Function", &constructor);
  ASSERT_TRUE(JS_IsFunctionObject(constructor.Object()));
  Held result;
  RValue_SetReal(&result.v, 1);
  Str source("return 1;");
  JS_CallFunction(nullptr, &result.v, constructor.Object(), 1, &source);
  EXPECT_EQ(result.Kind(), VALUE_REAL);  // left as the caller set it
  EXPECT_EQ(JS_FixedSlotObject(constructor.Object(), 0), g_JS.functionPrototype);
}

TEST_F(JSFunctionTest, ConstructAndHasInstanceUseSlotZero) {
  CScriptRef* f = JS_NewNativeFunction(&RecordCall, 0);
  TBObjectBase* prototype = NewObject();
  JS_SetFixedObjectSlot(f, 0, prototype, JS_ATTR_BUILTIN);
  Held made;
  JS_Function_Construct(&made.v, reinterpret_cast<CInstance*>(f), nullptr, 0, nullptr);
  ASSERT_NE(made.Object(), nullptr);
  EXPECT_EQ(made.Object()->prototype, prototype);
  EXPECT_EQ(JS_Function_HasInstance(f, &made.v), 1);
  RValue other = jstest::Obj(NewObject());
  EXPECT_EQ(JS_Function_HasInstance(f, &other), 0);
  RValue number = Num(1);
  EXPECT_EQ(JS_Function_HasInstance(f, &number), 0);
  // No object in slot 0: no prototype for what it makes, and instanceof cannot answer.
  RValue notObject = Num(4);
  JS_SetSlotValue(f, 0, &notObject);
  JS_Function_Construct(&made.v, reinterpret_cast<CInstance*>(f), nullptr, 0, nullptr);
  EXPECT_EQ(made.Object()->prototype, nullptr);
  EXPECT_EQ(JS_Function_HasInstance(f, &made.v), 2);
}

TEST_F(JSFunctionTest, BuiltinMethodValues) {
  // A method value of a registered built-in calls it.
  RegisterBuiltinFunction("t_record", &RecordCall, 2);
  int index = -1;
  ASSERT_TRUE(Code_Function_Find("t_record", &index));
  Held method;
  ASSERT_TRUE(RValue_NewScriptRef(&method.v, index));
  EXPECT_EQ(std::string(RValue_KindName(&method.v)), "method");
  Held result;
  TBObjectBase* self = NewObject();
  EXPECT_TRUE(JS_CallMethod(self, &method.v, &result.v));
  EXPECT_EQ(g_Seen.self, self);
  EXPECT_FALSE(RValue_NewScriptRef(&method.v, 1 << 20));
  Code_Function_Free();
}


// apply reads its list through getters that may run the collector: the values read before, a fresh
// object among them, and the object made for a primitive this must all reach the function whole.
void FunctionFreshObject(RValue* result, CInstance*, CInstance*, int, RValue*) {
  TBObjectBase* fresh = JS_AllocObject(0);
  JS_InitStandardObject(fresh);
  JS_DefineNumber(fresh, "n", 5, JS_ATTR_ALL);
  RValue_SetObject(result, fresh);
}
void FunctionCollectThenOne(RValue* result, CInstance*, CInstance*, int, RValue*) {
  GC_CollectAll();
  RValue_SetReal(result, 1);
}
double g_FunctionSeenN = 0;
double g_FunctionSeenThisLength = 0;
void FunctionReadFirstAndThis(RValue*, CInstance* self, CInstance*, int argc, RValue* args) {
  g_FunctionSeenN = -1;
  if (argc > 0 && RValue_Kind(&args[0]) == VALUE_OBJECT) {
    Held n;
    JS_Get(JS_ObjectOf(&args[0]), &n.v, "n");
    if (RValue_Kind(&n.v) == VALUE_REAL) g_FunctionSeenN = n.v.val;
  }
  Held length;
  JS_Get(reinterpret_cast<TBObjectBase*>(self), &length.v, "length");
  g_FunctionSeenThisLength = RValue_Kind(&length.v) == VALUE_REAL ? length.v.val : -1;
}
TEST_F(JSFunctionTest, ApplyKeepsWhatItReadAcrossACollectionInTheList) {
  for (const bool collectInLength : {false, true}) {
    TBObjectBase* list = NewObject();
    RValue fresh = jstest::Obj(JS_NewNativeAccessor(&FunctionFreshObject, nullptr));
    RValue collecting = jstest::Obj(JS_NewNativeAccessor(&FunctionCollectThenOne, nullptr));
    RValue two = Num(2);
    JS_DefineValue(list, "length", collectInLength ? &collecting : &two, JS_ATTR_ALL);
    JS_DefineValue(list, "0", &fresh, JS_ATTR_ALL);
    JS_DefineValue(list, "1", &collecting, JS_ATTR_ALL);
    CScriptRef* reader = JS_NewNativeFunction(&FunctionReadFirstAndThis, 0);
    g_FunctionSeenN = -2;
    g_FunctionSeenThisLength = -2;
    GC_SetEnabled(true);
    GC_Start(global_);
    {
      RValue roots[2] = {jstest::Obj(list), jstest::Obj(reader)};
      GC_RootValuesScope rooted(roots, 2);
      Str abc("abc");
      Held result;
      CallMethod("apply", reader, &result, {*abc, jstest::Obj(list)});
      EXPECT_EQ(g_FunctionSeenThisLength, 3.0) << collectInLength;  // this: the String made of "abc"
      EXPECT_EQ(g_FunctionSeenN, 5.0) << collectInLength;           // the first value, made by its getter
    }
    GC_SetEnabled(false);
    EXPECT_TRUE(LastError().empty()) << LastError();
  }
}


// A getter that is a bound function and deletes itself from its owner before a collection: the
// arguments bound to it are still handed over whole.
TBObjectBase* g_FunctionGetterOwner = nullptr;
void FunctionDropGetterCollectThenRead(RValue* result, CInstance* self, CInstance* other, int argc, RValue* args) {
  Held answer;
  JS_DeleteProperty(g_FunctionGetterOwner, &answer.v, "p", false);
  GC_CollectAll();
  FunctionReadFirstAndThis(result, self, other, argc, args);
}
TEST_F(JSFunctionTest, ABoundGetterThatDropsItselfKeepsItsBoundArguments) {
  TBObjectBase* bound = nullptr;
  {
    TBObjectBase* argument = NewObject();
    JS_DefineNumber(argument, "n", 5, JS_ATTR_ALL);
    Held made;
    CallMethod("bind", JS_NewNativeFunction(&FunctionDropGetterCollectThenRead, 0), &made,
               {jstest::Undefined(), jstest::Obj(argument)});
    bound = made.Object();
  }
  ASSERT_NE(bound, nullptr);
  g_FunctionGetterOwner = NewObject();
  RValue getter = jstest::Obj(JS_NewAccessor(bound, nullptr));
  JS_DefineValue(g_FunctionGetterOwner, "p", &getter, JS_ATTR_ALL);
  g_FunctionSeenN = -2;
  GC_SetEnabled(true);
  GC_Start(global_);
  {
    RValue root = jstest::Obj(g_FunctionGetterOwner);
    GC_RootValuesScope rooted(&root, 1);
    Held value;
    JS_Get(g_FunctionGetterOwner, &value.v, "p");
    EXPECT_EQ(g_FunctionSeenN, 5.0);
  }
  GC_SetEnabled(false);
  EXPECT_TRUE(LastError().empty()) << LastError();
}

// Keeps a copy of its first argument (or frees it, as delete does), noting where the argument stood.
RValue g_FunctionKept;
const RValue* g_FunctionArgumentAt = nullptr;
void FunctionKeepFirst(RValue*, CInstance*, CInstance*, int argc, RValue* args) {
  if (argc < 1) return;
  g_FunctionArgumentAt = &args[0];
  RValue_Assign(&g_FunctionKept, &args[0]);
}
void FunctionFreeFirst(RValue*, CInstance*, CInstance*, int argc, RValue* args) {
  if (argc >= 1) RValue_SetUndefined(&args[0]);
}

// A bound function passes its target values of its own: an ownerless array given to it is not
// left owned by a place the call let go of, and a target that frees its argument frees that
// place's reference, not the caller's.
TEST_F(JSFunctionTest, ABoundFunctionsArgumentsHoldTheirOwnReferences) {
  for (bool boundArray : {false, true}) {
    SCOPED_TRACE(boundArray);
    RValue_InitUnset(&g_FunctionKept);
    g_FunctionArgumentAt = nullptr;
    std::vector<RValue> given(1);
    RValue_InitUnset(&given[0]);
    testkit::MakeOwnerlessArray(&given[0]);
    ASSERT_EQ(given[0].pArray->owner, nullptr);
    Held keeping, freeing, result;
    std::vector<RValue> bindArgs = {jstest::Undefined()};
    if (boundArray) bindArgs.push_back(given[0]);
    ASSERT_EQ(CallMethod("bind", JS_NewNativeFunction(&FunctionKeepFirst, 1), &keeping, bindArgs), JS_DONE);
    ASSERT_EQ(CallMethod("bind", JS_NewNativeFunction(&FunctionFreeFirst, 1), &freeing, bindArgs), JS_DONE);
    const int32_t holders = given[0].pArray->refCount;
    EXPECT_EQ(JS_CallFunction(NewObject(), &result.v, keeping.Object(), 1, given.data()), JS_DONE);
    ASSERT_NE(g_FunctionArgumentAt, nullptr);
    EXPECT_NE(given[0].pArray->owner, g_FunctionArgumentAt);
    EXPECT_EQ(given[0].pArray->refCount, holders + 1);
    EXPECT_EQ(JS_CallFunction(NewObject(), &result.v, freeing.Object(), 1, given.data()), JS_DONE);
    EXPECT_EQ(given[0].pArray->refCount, holders + 1);
    RValue_Free(&g_FunctionKept);
    RValue_Free(&given[0]);
  }
}

}  // namespace js_function_test

namespace js_function_test {

using jstest::Held;
using ::testing::HasSubstr;
using JSNativeNestingTest = jstest::JSTest;

// Joining an Array of Arrays calls each level's toString from the level above, a built-in within
// a built-in on the machine stack. Nested deeper than the stack goes, the call near its end stops
// with the stack overflow report (once, as for code) instead of overflowing it.
TEST_F(JSNativeNestingTest, ArraysNestedDeeperThanTheStackJoinWithTheOverflowReport) {
  constexpr int kDepth = 20000;
  Held outer;
  JS_NewArrayObject(&outer.v, 1);
  TBObjectBase* level = outer.Object();
  for (int i = 0; i < kDepth; ++i) {
    Held inner;
    JS_NewArrayObject(&inner.v, 1);
    JS_Array_Append(level, &inner.v, JS_ATTR_ALL);
    level = inner.Object();
  }
  Held text;
  RunOnSmallStack(2 * 1024 * 1024, [&] { CallMethod(outer.Object(), "join", {}, &text); });
  const auto codes = errors_->ExitCodes();
  EXPECT_THAT(TakeError(), HasSubstr("Stack overflow detected - <unknown>"));
  ASSERT_EQ(codes.size(), 1u);
  EXPECT_EQ(codes[0], 1);
}

// A function bound again and again calls each bound level from the one above it: bound deeper than
// the stack goes, the call stops with the stack overflow report instead of overflowing it.
TEST_F(JSNativeNestingTest, FunctionsBoundDeeperThanTheStackCallWithTheOverflowReport) {
  constexpr int kDepth = 20000;
  TBObjectBase* function = JS_NewNativeFunction(&RecordCall, 0);
  Held bind;
  JS_Get(g_JS.functionPrototype, &bind.v, "bind");
  std::vector<Held> levels(kDepth);
  for (Held& level : levels) {
    JS_CallFunction(function, &level.v, bind.Object(), 0, nullptr);
    function = level.Object();
  }
  Held answer;
  RunOnSmallStack(2 * 1024 * 1024, [&] { JS_CallFunction(nullptr, &answer.v, function, 0, nullptr); });
  const auto codes = errors_->ExitCodes();
  EXPECT_THAT(TakeError(), HasSubstr("Stack overflow detected - <unknown>"));
  ASSERT_EQ(codes.size(), 1u);
  EXPECT_EQ(codes[0], 1);
}

}  // namespace js_function_test
