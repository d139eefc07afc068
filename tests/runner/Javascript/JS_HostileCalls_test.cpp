// Every built-in method of the standard objects called with random this values and arguments of
// every kind, among them objects whose conversions throw or give no primitive and an array-like
// object of a huge length: each call ends (with a result, a thrown error or a runtime error
// report) without touching memory it does not own.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "runner/Javascript/JS_Standard.h"
#include "tests/runner/Javascript/JSTestSupport.h"

namespace js_hostile_calls_test {

using jstest::Held;
using jstest::JSTest;
using jstest::Num;
using jstest::Obj;
using jstest::Str;

using JSHostileCallsTest = JSTest;

// As valueOf or toString it gives no primitive value, so a conversion has to try the other method
// and then give up. It also serves as the setter of the array-like object's "length", where its
// result is of no interest.
void GivesAnObject(RValue* result, CInstance*, CInstance*, int, RValue*) { JS_NewPlainObject(result); }
// 4e9 is above the largest signed 32-bit integer (2147483647) but still fits an unsigned one, so
// code that mixes the two sees a negative length.
void GivesAHugeLength(RValue* result, CInstance*, CInstance*, int, RValue*) { RValue_SetReal(result, 4e9); }

// The callable members of an object, by name.
std::vector<std::pair<std::string, TBObjectBase*>> Methods(TBObjectBase* holder) {
  // The names are collected and the enumerator deleted before any member is read, so a read that
  // changes the object cannot disturb the enumeration.
  std::vector<std::string> names;
  JS_PropertyEnumerator* e = JS_PropertyEnumerator_Create(holder, 0);
  Held name;
  while (JS_PropertyEnumerator_Next(e, &name.v)) names.push_back(name.Text());
  JS_PropertyEnumerator_Delete(e);
  std::vector<std::pair<std::string, TBObjectBase*>> methods;
  for (const std::string& n : names) {
    Held member;
    JS_GetProperty(holder, &member.v, n.c_str());
    if (JS_IsCallable(&member.v)) methods.emplace_back(n, member.Object());
  }
  return methods;
}

// Builds three sets, the holders of the methods, the this values and a pool of arguments, and then
// calls each method found with random picks from them. Results are not compared: the test passes
// when the calls come back and there were enough of them.
TEST_F(JSHostileCallsTest, EveryBuiltinMethodSurvivesOddThisValuesAndArguments) {
  std::vector<TBObjectBase*> holders;
  for (const char* name : {"Object", "Array", "Boolean", "Date", "Error", "TypeError", "Function"}) {
    TBObjectBase* constructor = Global(name);
    ASSERT_NE(constructor, nullptr) << name;
    holders.push_back(constructor);
    // Slot 0 of a constructor holds its prototype object, where the methods of its instances are
    // found. A constructor without one adds only itself.
    if (TBObjectBase* prototype = JS_FixedSlotObject(constructor, 0)) holders.push_back(prototype);
  }

  Held array, boolean, date, error, arguments, plain, function;
  New("Array", {Num(1), Num(2), Num(3)}, &array);
  New("Boolean", {Num(1)}, &boolean);
  New("Date", {Num(5)}, &date);
  New("Error", {}, &error);
  RValue values[2] = {Num(1), Num(2)};
  JS_CreateArgumentsObject(&arguments.v, Global("Object"), 2, values);
  JS_NewPlainObject(&plain.v);
  RValue_SetObject(&function.v, JS_NewNativeFunction(&JS_Unimplemented, 2));

  // JS_Unimplemented throws, so converting this object fails at the first method tried.
  TBObjectBase* throws = NewObject();
  JS_DefineMethod(throws, "valueOf", &JS_Unimplemented, 0);
  JS_DefineMethod(throws, "toString", &JS_Unimplemented, 0);
  TBObjectBase* noPrimitive = NewObject();
  JS_DefineMethod(noPrimitive, "valueOf", &GivesAnObject, 0);
  JS_DefineMethod(noPrimitive, "toString", &GivesAnObject, 0);
  TBObjectBase* arrayLike = NewObject();
  // The getter comes first and the setter second. Reading "length" thus runs a native routine
  // instead of finding a stored number.
  RValue length = Obj(JS_NewNativeAccessor(&GivesAHugeLength, &GivesAnObject));
  JS_DefineValue(arrayLike, "length", &length, JS_ATTR_ALL);
  // A loop over the array-like object passes element 0, which is absent, and then meets a throw at
  // element 1, in the middle of its work.
  RValue throwingElement = Obj(JS_NewNativeAccessor(&JS_Unimplemented, &JS_Unimplemented));
  JS_DefineValue(arrayLike, "1", &throwingElement, JS_ATTR_ALL);
  TBObjectBase* descriptor = NewObject();
  JS_DefineValue(descriptor, "get", &function.v, JS_ATTR_ALL);
  JS_DefineValue(descriptor, "set", &function.v, JS_ATTR_ALL);
  // An object that maps names to descriptors, the shape in which several properties are defined at
  // once. "length" is among them because arrays and functions already have a property of that
  // name.
  TBObjectBase* properties = NewObject();
  RValue descriptorValue = Obj(descriptor);
  JS_DefineValue(properties, "q", &descriptorValue, JS_ATTR_ALL);
  JS_DefineValue(properties, "length", &descriptorValue, JS_ATTR_ALL);

  // The shared prototypes are this values too, so a call may change objects that later calls
  // depend on; those must cope with that state as well.
  const std::vector<TBObjectBase*> thisValues = {
      nullptr, array.Object(), boolean.Object(), date.Object(), error.Object(), arguments.Object(), plain.Object(),
      function.Object(), arrayLike, noPrimitive, g_JS.arrayPrototype, g_JS.objectPrototype, g_JS.functionPrototype,
      g_JS.datePrototype, g_JS.errorPrototypes[0], g_JS.booleanPrototype};
  Str empty("");
  Str digits("12");
  Str name("length");
  Held scriptArray;
  RValue_SetNewArray(&scriptArray.v);
  // Numbers around the edges of integer conversion (NaN, a fraction, one below the lowest 32-bit
  // integer, 2^40) stand beside each sort of object made above and bare kinds that scripts do not
  // normally pass.
  const std::vector<RValue> pool = {
      jstest::Undefined(), jstest::Null(), jstest::Unset(), Num(std::nan("")), Num(-1), Num(1e10), Num(0), Num(2.5),
      Num(-2147483649.0), jstest::Int32(-5), jstest::Int64(int64_t{1} << 40), jstest::Bool(true), *empty, *digits,
      *name, array.v, plain.v, function.v, boolean.v, date.v, arguments.v, scriptArray.v, jstest::Kind(VALUE_PTR),
      jstest::Kind(VALUE_ITERATOR), Obj(throws), Obj(noPrimitive), Obj(arrayLike), descriptorValue, Obj(properties)};

  // The fixed seed and the plain remainders below give the same picks on every run, so a failure
  // can be repeated. A standard distribution could pick differently from one library to another.
  std::mt19937 rng(48);
  int calls = 0;
  for (TBObjectBase* holder : holders) {
    // Methods returns a finished list, so a call that adds or removes members of the holder does
    // not affect this loop.
    for (const auto& [method, body] : Methods(holder)) {
      for (int round = 0; round < 150; ++round) {
        TBObjectBase* self = thisValues[rng() % thisValues.size()];
        std::vector<RValue> args;
        const int argc = static_cast<int>(rng() % 4);
        for (int i = 0; i < argc; ++i) args.push_back(pool[rng() % pool.size()]);
        Held out;
        JS_CallFunction(self, &out.v, body, argc, args.data());
        // Ends the handling of an exception the call may have thrown, and TakeError then collects
        // its report, so that the next call does not start with either.
        JS_FinishCatch();
        TakeError();
        ++calls;
      }
    }
  }
  // At 150 rounds a method this needs at least 67 methods, so the test cannot pass by finding few
  // or none to call.
  EXPECT_GT(calls, 10000);
}

}  // namespace js_hostile_calls_test
