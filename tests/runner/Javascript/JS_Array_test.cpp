// Array objects: the constructor's forms, "length" as an accessor, index names, holes, and the
// Error types with their prototype chains and text.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "runner/Code/CountedArray.h"
#include "tests/runner/Javascript/JSTestSupport.h"

// A namespace of its own, so that the names it takes from jstest stay in this file.
namespace js_array_test {

using jstest::Held;
using jstest::JSTest;
using jstest::Num;
using jstest::Str;
using ::testing::HasSubstr;

class JSArrayTest : public JSTest {
 protected:
  // The Array constructor called with these arguments.
  void Construct(Held* out, std::vector<RValue> args) {
    JS_Array_Construct(&out->v, nullptr, nullptr, static_cast<int>(args.size()), args.data());
  }
  static bool Has(TBObjectBase* object, const char* name) {
    Held h;
    JS_GetProperty(object, &h.v, name);
    return h.Kind() != VALUE_UNSET;
  }
};

TEST_F(JSArrayTest, ConstructorForms) {
  Held a;
  Construct(&a, {Num(3)});
  ASSERT_NE(a.Object(), nullptr);
  EXPECT_STREQ(a.Object()->className, "Array");
  EXPECT_EQ(GetNumber(a.Object(), "length"), 3.0);
  EXPECT_FALSE(Has(a.Object(), "0"));  // no elements, nothing on the chain either

  Held text;
  Str s("a");
  Construct(&text, {*s});
  EXPECT_EQ(GetNumber(text.Object(), "length"), 1.0);
  EXPECT_EQ(GetText(text.Object(), "0"), "a");

  Held two;
  Construct(&two, {Num(1), Num(2)});
  EXPECT_EQ(GetNumber(two.Object(), "length"), 2.0);
  EXPECT_EQ(GetNumber(two.Object(), "1"), 2.0);

  Held none;
  Construct(&none, {});
  EXPECT_EQ(GetNumber(none.Object(), "length"), 0.0);
  Held fromInt;
  Construct(&fromInt, {jstest::Int32(4)});
  EXPECT_EQ(GetNumber(fromInt.Object(), "length"), 4.0);
  EXPECT_TRUE(LastError().empty()) << LastError();
}

// An element that owns its array writes it in place while other values share it; growing the
// element store moves the elements, and each must stay the owner at its new place.
TEST_F(JSArrayTest, AnElementThatOwnsItsArrayStaysItsOwnerWhenTheStoreGrows) {
  const struct {
    const char* name;  // the property whose store makes the element store grow
    double value;
  } growths[] = {{"40", 7.0}, {"length", 100.0}};
  for (const auto& growth : growths) {
    Held a;
    Construct(&a, {Num(1), Num(2)});
    TBObjectBase* store = JS_ElementStore(a.Object());
    ASSERT_NE(store, nullptr);
    RValue* before = &store->slots[0];
    RValue_SetReal(RValue_ArrayElementForWrite(before, 0), 1.0);
    ASSERT_EQ(before->pArray->owner, before);
    Held shared;
    RValue_Assign(&shared.v, before);
    RValue value = Num(growth.value);
    ASSERT_TRUE(JS_Put(a.Object(), &value, growth.name, false)) << growth.name;
    RValue* moved = &store->slots[0];
    ASSERT_NE(moved, before) << growth.name;  // the growth moved the elements
    EXPECT_EQ(moved->pArray->owner, moved) << growth.name;
    RValue_SetReal(RValue_ArrayElementForWrite(moved, 0), 2.0);
    EXPECT_EQ(RValue_ArrayElementOrNull(&shared.v, 0)->val, 2.0) << growth.name;
  }
  EXPECT_TRUE(LastError().empty()) << LastError();
}

TEST_F(JSArrayTest, BadLengthsThrowRangeErrors) {
  const double lengths[] = {-1, 1.5, std::nan(""), 4294967296.0};
  for (double length : lengths) {
    Held a;
    Construct(&a, {Num(length)});
    EXPECT_THAT(TakeError(), HasSubstr("Unable to find a handler for exception RangeError: NoMessage")) << length;
    EXPECT_EQ(a.Kind(), VALUE_UNSET) << length;
  }
  // A valid length the runner will not reserve room for.
  Held big;
  Construct(&big, {Num(4294967295.0)});
  EXPECT_THAT(TakeError(), HasSubstr("RangeError: Array length too large"));
}

TEST_F(JSArrayTest, SettingLengthTrimsOrExtends) {
  Held a;
  Construct(&a, {Num(1), Num(2), Num(3)});
  RValue one = Num(1);
  ASSERT_TRUE(JS_Put(a.Object(), &one, "length", false));
  EXPECT_EQ(GetNumber(a.Object(), "length"), 1.0);
  EXPECT_FALSE(Has(a.Object(), "1"));
  EXPECT_FALSE(Has(a.Object(), "2"));

  // A three-element array with room for 8: up to the capacity the slots stay holes, past it they
  // become undefined.
  Held b;
  JS_NewArrayObject(&b.v, 8);
  for (int i = 0; i < 3; ++i) {
    RValue v = Num(i);
    JS_Put(b.Object(), &v, std::to_string(i).c_str(), false);
  }
  RValue ten = Num(10);
  JS_Put(b.Object(), &ten, "length", false);
  EXPECT_EQ(GetNumber(b.Object(), "length"), 10.0);
  for (const char* hole : {"3", "7"}) EXPECT_FALSE(Has(b.Object(), hole)) << hole;
  Held h;
  JS_GetProperty(b.Object(), &h.v, "9");
  EXPECT_EQ(h.Kind(), VALUE_UNDEFINED);
  ASSERT_EQ(TakeError(), "");
  // A length from script text beyond what the runner keeps is refused.
  RValue huge = Num(4e9);
  JS_Put(b.Object(), &huge, "length", false);
  EXPECT_THAT(TakeError(), HasSubstr("RangeError: Array length too large"));
  EXPECT_EQ(GetNumber(b.Object(), "length"), 10.0);
}

// An Array literal keeps room for 8: a new length at, below or past that room is the length read
// back, the elements beyond the old ones holes up to the room.
TEST_F(JSArrayTest, ANewLengthUpToTheRoomKeptIsTheLengthReadBack) {
  for (double length : {2.0, 5.0, 7.0, 8.0, 9.0}) {
    Held a;
    JS_NewArrayObject(&a.v, 8);
    for (int i = 0; i < 2; ++i) {
      RValue v = Num(i);
      JS_Put(a.Object(), &v, std::to_string(i).c_str(), false);
    }
    RValue value = Num(length);
    ASSERT_TRUE(JS_Put(a.Object(), &value, "length", false)) << length;
    EXPECT_EQ(GetNumber(a.Object(), "length"), length);
    EXPECT_EQ(GetNumber(a.Object(), "1"), 1.0) << length;
    EXPECT_FALSE(Has(a.Object(), "2")) << length;
    EXPECT_FALSE(Has(a.Object(), "7")) << length;
  }
  ASSERT_EQ(TakeError(), "");
}

void ArrayLengthThrows(RValue*, CInstance*, CInstance*, int, RValue*) { JS_ThrowTypeError("boom"); }

// A new length whose conversion throws changes nothing: the exception goes on and the elements
// stay (read as a failed conversion, it was length 0 and emptied the Array).
TEST_F(JSArrayTest, ALengthWhoseConversionThrowsKeepsTheElements) {
  Held a;
  Construct(&a, {Num(1), Num(2), Num(3)});
  TBObjectBase* length = NewObject();
  JS_DefineMethod(length, "valueOf", &ArrayLengthThrows, 0);
  RValue value = jstest::Obj(length);
  const uint32_t before = JS_ThrowCount();
  JS_Put(a.Object(), &value, "length", false);
  EXPECT_EQ(JS_ThrowCount() - before, 1u);
  EXPECT_THAT(TakeError(), HasSubstr("TypeError: boom"));
  EXPECT_EQ(GetNumber(a.Object(), "length"), 3.0);
  EXPECT_EQ(GetNumber(a.Object(), "2"), 3.0);
}

TEST_F(JSArrayTest, IndexNamesStoreElements) {
  Held a;
  JS_NewArrayObject(&a.v, 0);
  RValue v = Num(5);
  v.flags = JS_ATTR_ALL;
  EXPECT_EQ(JS_DefineOwnProperty(a.Object(), "5", &v, false), 1);
  EXPECT_EQ(GetNumber(a.Object(), "length"), 6.0);
  Held h;
  JS_GetProperty(a.Object(), &h.v, "4");
  EXPECT_EQ(h.Kind(), VALUE_UNDEFINED);
  // Index names work even on a non-extensible array; an index past what the runner keeps does not.
  a.Object()->flags &= ~OBJECT_FLAG_EXTENSIBLE;
  EXPECT_EQ(JS_DefineOwnProperty(a.Object(), "1", &v, false), 1);
  EXPECT_EQ(JS_DefineOwnProperty(a.Object(), "4294967294", &v, false), 0);
  EXPECT_EQ(GetNumber(a.Object(), "length"), 6.0);
}

TEST_F(JSArrayTest, DeletingIndexNames) {
  Held a;
  Construct(&a, {Num(1), Num(2), Num(3)});
  Held result;
  JS_DeleteProperty(a.Object(), &result.v, "3", false);
  EXPECT_EQ(result.v.val, 0.0);
  JS_DeleteProperty(a.Object(), &result.v, "1", false);
  EXPECT_EQ(result.v.val, 1.0);
  Held h;
  JS_GetProperty(a.Object(), &h.v, "1");
  EXPECT_EQ(h.Kind(), VALUE_UNDEFINED);
  EXPECT_EQ(GetNumber(a.Object(), "length"), 3.0);
}

TEST_F(JSArrayTest, ElementAccessByValue) {
  Held a;
  Construct(&a, {Num(7), Num(8)});
  Held h;
  RValue index = Num(1.9);
  EXPECT_TRUE(JS_Array_GetElement(&a.v, &index, &h.v));
  EXPECT_EQ(h.v.val, 8.0);
  RValue_SetUnset(&h.v);
  RValue past = Num(-1);  // read unsigned: far past the end
  EXPECT_TRUE(JS_Array_GetElement(&a.v, &past, &h.v));
  EXPECT_EQ(h.Kind(), VALUE_UNSET);
  RValue number = Num(1);
  EXPECT_FALSE(JS_Array_GetElement(&number, &index, &h.v));
  RValue value = Num(3);
  RValue at = Num(4);
  JS_Array_SetElement(&a.v, &at, &value);
  EXPECT_EQ(GetNumber(a.Object(), "length"), 5.0);
  RValue fraction = Num(0.5);
  JS_Array_SetElement(&a.v, &fraction, &value);
  EXPECT_EQ(GetNumber(a.Object(), "0"), 7.0);
}

TEST_F(JSArrayTest, IsArrayAndThePrototype) {
  Held isArray;
  Held constructor;
  Get(JS_GlobalObject(), "Array", &constructor);
  ASSERT_NE(constructor.Object(), nullptr);
  Get(constructor.Object(), "isArray", &isArray);
  Held a;
  Construct(&a, {});
  Held result;
  JS_CallFunction(nullptr, &result.v, isArray.Object(), 1, &a.v);
  EXPECT_EQ(result.v.val, 1.0);
  RValue prototype = jstest::Obj(g_JS.arrayPrototype);
  JS_CallFunction(nullptr, &result.v, isArray.Object(), 1, &prototype);
  EXPECT_EQ(result.v.val, 0.0);
  EXPECT_EQ(a.Object()->prototype, g_JS.arrayPrototype);
  Held back;
  Get(g_JS.arrayPrototype, "constructor", &back);
  EXPECT_EQ(back.Object(), constructor.Object());
}

// ---- Error types -------------------------------------------------------------------------------

using JSErrorTest = JSTest;

std::string ErrorText(TBObjectBase* error) {
  Held method;
  JS_Get(error, &method.v, "toString");
  Held text;
  JS_CallFunction(error, &text.v, method.Object(), 0, nullptr);
  return text.Text();
}

void Make(const char* type, Held* out, std::vector<RValue> args) {
  Held constructor;
  JS_Get(JS_GlobalObject(), &constructor.v, type);
  ASSERT_TRUE(JS_IsFunctionObject(constructor.Object())) << type;
  auto* f = static_cast<CScriptRef*>(constructor.Object());
  f->construct(&out->v, reinterpret_cast<CInstance*>(f), nullptr, static_cast<int>(args.size()), args.data());
}

TEST_F(JSErrorTest, ConstructorsAndText) {
  Held typeError;
  Str x("x");
  Make("TypeError", &typeError, {*x});
  EXPECT_EQ(ErrorText(typeError.Object()), "TypeError: x");
  EXPECT_STREQ(typeError.Object()->className, "Error");
  Held plain;
  Make("Error", &plain, {});
  EXPECT_EQ(ErrorText(plain.Object()), "Error");
  EXPECT_EQ(GetText(plain.Object(), "message"), "");
  EXPECT_EQ(GetText(plain.Object(), "callstack"), "");
  // "name" is read-only to Put, so the test redefines it as the runner's own code would.
  Held unnamed;
  Make("Error", &unnamed, {*x});
  RValue empty;
  RValue_InitUnset(&empty);
  RValue_SetString(&empty, "");
  RValue* cell = JS_PropertyCell(unnamed.Object(), "name", false);
  ASSERT_NE(cell, nullptr);
  RValue_Assign(cell, &empty);
  RValue_Free(&empty);
  EXPECT_EQ(ErrorText(unnamed.Object()), "x");
}

TEST_F(JSErrorTest, PrototypeChainsAndInstanceof) {
  Held range;
  Make("RangeError", &range, {});
  TBObjectBase* p = range.Object()->prototype;
  EXPECT_EQ(p, g_JS.errorPrototypes[JS_RANGE_ERROR]);
  EXPECT_EQ(p->prototype, g_JS.errorPrototypes[JS_ERROR]);
  EXPECT_EQ(p->prototype->prototype, g_JS.objectPrototype);
  EXPECT_STREQ(p->className, "[[Error]]");
  EXPECT_EQ(GetText(p, "name"), "RangeError");
  Held error;
  JS_Get(JS_GlobalObject(), &error.v, "Error");
  EXPECT_EQ(JS_Function_HasInstance(static_cast<CScriptRef*>(error.Object()), &range.v), 1);
  // Calling a constructor gives the same as constructing with it.
  Held called;
  Str m("m");
  JS_CallFunction(nullptr, &called.v, error.Object(), 1, &m);
  EXPECT_EQ(ErrorText(called.Object()), "Error: m");
}

int g_ErrorMessageReads = 0;

void ErrorThrowBoom(RValue*, CInstance*, CInstance*, int, RValue*) { JS_ThrowTypeError("boom"); }

// A throw while reading or converting "name" ends toString: no text, and "message" is not read.
TEST_F(JSErrorTest, ToStringStopsWhenItsNameThrows) {
  for (const bool fromGetter : {true, false}) {
    Held error;
    Str x("x");
    Make("Error", &error, {*x});
    RValue* name = JS_PropertyCell(error.Object(), "name", false);
    RValue* message = JS_PropertyCell(error.Object(), "message", false);
    ASSERT_NE(name, nullptr);
    ASSERT_NE(message, nullptr);
    TBObjectBase* thrower = nullptr;
    if (fromGetter) {
      thrower = JS_NewNativeAccessor(&ErrorThrowBoom, nullptr);
    } else {
      thrower = NewObject();
      JS_DefineMethod(thrower, "toString", &ErrorThrowBoom, 0);
    }
    RValue value = jstest::Obj(thrower);
    RValue_Assign(name, &value);
    RValue counted = jstest::Obj(JS_NewNativeAccessor([](RValue* result, CInstance*, CInstance*, int, RValue*) {
      ++g_ErrorMessageReads;
      RValue_SetString(result, "m");
    }, nullptr));
    RValue_Assign(message, &counted);
    g_ErrorMessageReads = 0;
    Held method;
    JS_Get(g_JS.errorPrototypes[JS_ERROR], &method.v, "toString");
    Held text;
    JS_CallFunction(error.Object(), &text.v, method.Object(), 0, nullptr);
    EXPECT_NE(text.Kind(), VALUE_STRING) << fromGetter;
    EXPECT_EQ(g_ErrorMessageReads, 0) << fromGetter;
    EXPECT_THAT(TakeError(), HasSubstr("TypeError: boom")) << fromGetter;
  }
}

TEST_F(JSErrorTest, ToStringOnAPrototypeThrows) {
  Held text;
  Held method;
  JS_Get(g_JS.errorPrototypes[JS_ERROR], &method.v, "toString");
  JS_CallFunction(g_JS.errorPrototypes[JS_ERROR], &text.v, method.Object(), 0, nullptr);
  EXPECT_THAT(TakeError(), HasSubstr("Unable to find a handler for exception TypeError: NoMessage\n\n"));
}

}  // namespace js_array_test
