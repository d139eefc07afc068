// Array.prototype: join and its holes, the generic methods, the store methods, the iteration
// family, sort through the quicksort, and the quicksort itself on large and adversarial input.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstdint>
#include <list>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "runner/Code/CountedArray.h"
#include "runner/Javascript/JS_Standard.h"
#include "testkit/PythonReference.h"
#include "testkit/ScratchDir.h"
#include "tests/runner/Javascript/JSTestSupport.h"

// A namespace of its own, so that the names it takes from jstest stay in this file.
namespace js_array_methods_test {

using jstest::Held;
using jstest::JSTest;
using jstest::Num;
using jstest::Obj;
using jstest::Str;
using ::testing::HasSubstr;

class JSArrayMethodsTest : public JSTest {
 protected:
  // An Array of these values.
  void Make(Held* out, std::vector<RValue> values) { New("Array", std::move(values), out); }
  // An Array of numbers with holes where the entry is NaN.
  void MakeWithHoles(Held* out, std::vector<double> values) {
    JS_NewArrayObject(&out->v, static_cast<int32_t>(values.size()));
    TBObjectBase* store = JS_ElementStore(out->Object());
    for (size_t i = 0; i < values.size(); ++i) {
      if (values[i] == values[i]) {
        RValue v = Num(values[i]);
        JS_SetSlotValue(store, static_cast<int32_t>(i), &v);
      }
    }
    for (size_t i = 0; i < values.size(); ++i) {
      if (values[i] != values[i]) RValue_SetUnset(&store->slots[i]);
    }
  }
  // The elements as texts joined by '|' ('_' for a hole).
  static std::string Dump(TBObjectBase* array) {
    std::string out;
    TBObjectBase* store = JS_ElementStore(array);
    for (int32_t i = 0; store != nullptr && i < store->slotCount; ++i) {
      if (i > 0) out += "|";
      if (RValue_Kind(&store->slots[i]) == VALUE_UNSET) {
        out += "_";
        continue;
      }
      Held t;
      JS_ToString(&t.v, &store->slots[i]);
      out += t.Text();
    }
    return out;
  }
  std::string Join(TBObjectBase* array, std::vector<RValue> args = {}) {
    Held h;
    CallMethod(array, "join", std::move(args), &h);
    return h.Text();
  }
};

// A native callback that records its arguments and answers by a rule.
std::string g_Seen;
void RecordAndKeepOdd(RValue* result, CInstance*, CInstance*, int argc, RValue* args) {
  Held t;
  JS_ToString(&t.v, &args[0]);
  g_Seen += t.Text() + "@" + std::to_string(static_cast<int>(args[1].val)) + ";";
  EXPECT_EQ(argc, 3);
  RValue_SetBool(result, static_cast<int>(args[0].val) % 2 != 0);
}
void Double(RValue* result, CInstance*, CInstance*, int, RValue* args) { RValue_SetReal(result, args[0].val * 2); }
void Sum(RValue* result, CInstance*, CInstance*, int argc, RValue* args) {
  EXPECT_EQ(argc, 3);
  RValue_SetReal(result, args[0].val + args[1].val);
}
void Throws(RValue*, CInstance*, CInstance*, int, RValue*) { JS_ThrowTypeError("inside"); }

TEST_F(JSArrayMethodsTest, JoinSkipsTheSeparatorAfterAHole) {
  Held a;
  JS_NewArrayObject(&a.v, 3);
  Str sa("a");
  Str sc("c");
  TBObjectBase* store = JS_ElementStore(a.Object());
  JS_SetSlotValue(store, 0, &sa);
  JS_SetSlotValue(store, 2, &sc);
  RValue_SetUnset(&store->slots[1]);
  EXPECT_EQ(Join(a.Object()), "a,c");

  Held b;
  Make(&b, {jstest::Undefined(), jstest::Null(), Num(1)});
  EXPECT_EQ(Join(b.Object()), ",,1");
  Str dash("-");
  EXPECT_EQ(Join(b.Object(), {*dash}), "--1");
  // An undefined separator (a caller's own missing argument passed on) is the default one.
  EXPECT_EQ(Join(b.Object(), {jstest::Undefined()}), ",,1");
  EXPECT_EQ(Join(b.Object(), {jstest::Null()}), "nullnull1");
  Held text;
  CallMethod(b.Object(), "toString", {}, &text);
  EXPECT_EQ(text.Text(), ",,1");
}

void ArrayMethodsThrowBoom(RValue*, CInstance*, CInstance*, int, RValue*) { JS_ThrowTypeError("boom"); }

// An element or separator whose toString throws ends join with that exception: no second one
// is thrown over it, and no text is made.
TEST_F(JSArrayMethodsTest, JoinPassesOnAThrowFromAConversion) {
  for (const bool inSeparator : {false, true}) {
    TBObjectBase* thrower = NewObject();
    JS_DefineMethod(thrower, "toString", &ArrayMethodsThrowBoom, 0);
    Held a;
    Make(&a, {Num(1), inSeparator ? Num(2) : Obj(thrower)});
    const uint32_t before = JS_ThrowCount();
    Held text;
    if (inSeparator) {
      CallMethod(a.Object(), "join", {Obj(thrower)}, &text);
    } else {
      CallMethod(a.Object(), "join", {}, &text);
    }
    EXPECT_EQ(JS_ThrowCount() - before, 1u) << inSeparator;
    EXPECT_NE(text.Kind(), VALUE_STRING) << inSeparator;
    EXPECT_THAT(TakeError(), HasSubstr("TypeError: boom")) << inSeparator;
  }
}

// The getters and setters of a plain object that walks like an array: each records its call.
std::string g_ArrayMethodsAccess;
void ArrayMethodsGetOne(RValue* result, CInstance*, CInstance*, int, RValue*) {
  g_ArrayMethodsAccess += "get1;";
  RValue_SetReal(result, 11);
}
void ArrayMethodsSetAny(RValue*, CInstance*, CInstance*, int, RValue*) { g_ArrayMethodsAccess += "set;"; }
void ArrayMethodsGetThrows(RValue*, CInstance*, CInstance*, int, RValue*) {
  g_ArrayMethodsAccess += "throw;";
  JS_ThrowTypeError("boom");
}

// A generic method stops at the first read that throws, whether of "length" or of an element: the
// exception goes on alone, no later getter or setter runs, and nothing of this is written.
TEST_F(JSArrayMethodsTest, GenericMethodsStopAtAThrowingRead) {
  struct Case {
    const char* method;
    std::vector<double> args;
    bool lengthThrows;  // else element 0's getter throws
  };
  const Case cases[] = {
      {"join", {}, false},          {"toLocaleString", {}, false}, {"toString", {}, false},
      {"reverse", {}, false},       {"shift", {}, false},          {"slice", {0}, false},
      {"splice", {0, 1}, false},    {"splice", {0, 1, 5}, false},  {"join", {}, true},
      {"toLocaleString", {}, true}, {"pop", {}, true},             {"push", {5}, true},
      {"reverse", {}, true},        {"shift", {}, true},           {"slice", {0}, true},
      {"splice", {0, 1}, true},
  };
  for (const Case& c : cases) {
    const std::string name = std::string(c.method) + (c.lengthThrows ? " (length throws)" : " (element 0 throws)");
    TBObjectBase* o = NewObject();
    o->prototype = g_JS.arrayPrototype;
    RValue thrower = Obj(JS_NewNativeAccessor(&ArrayMethodsGetThrows, &ArrayMethodsSetAny));
    RValue one = Obj(JS_NewNativeAccessor(&ArrayMethodsGetOne, &ArrayMethodsSetAny));
    RValue two = Num(12);
    RValue three = Num(3);
    JS_DefineValue(o, c.lengthThrows ? "length" : "0", &thrower, JS_ATTR_ALL);
    if (!c.lengthThrows) JS_DefineValue(o, "length", &three, JS_ATTR_ALL);
    JS_DefineValue(o, "1", &one, JS_ATTR_ALL);
    JS_DefineValue(o, "2", &two, JS_ATTR_ALL);
    std::vector<RValue> args;
    for (double a : c.args) args.push_back(Num(a));
    g_ArrayMethodsAccess.clear();
    const uint32_t before = JS_ThrowCount();
    Held answer;
    CallMethod(o, c.method, args, &answer);
    EXPECT_EQ(JS_ThrowCount() - before, 1u) << name;
    EXPECT_EQ(g_ArrayMethodsAccess, "throw;") << name;
    EXPECT_EQ(GetNumber(o, "2"), 12.0) << name << ": element 2 is left alone";
    Held own;
    JS_GetProperty(o, &own.v, "3");
    EXPECT_EQ(own.Kind(), VALUE_UNSET) << name << ": nothing is written past the end";
    if (!c.lengthThrows) {
      EXPECT_EQ(GetNumber(o, "length"), 3.0) << name;
    }
    EXPECT_THAT(TakeError(), HasSubstr("TypeError: boom")) << name;
  }
}

// An element's toLocaleString that answers an object whose own conversion throws ends the walk:
// no later element is asked, and the exception goes on alone.
TBObjectBase* g_ArrayMethodsBadText = nullptr;
void ArrayMethodsAnswerBadText(RValue* result, CInstance*, CInstance*, int, RValue*) {
  RValue_SetObject(result, g_ArrayMethodsBadText);
}
void ArrayMethodsLocaleCounted(RValue* result, CInstance*, CInstance*, int, RValue*) {
  g_ArrayMethodsAccess += "asked;";
  JS_SetText(result, "b");
}
TEST_F(JSArrayMethodsTest, ToLocaleStringStopsAtAThrowingConversion) {
  g_ArrayMethodsBadText = NewObject();
  JS_DefineMethod(g_ArrayMethodsBadText, "toString", &Throws, 0);
  JS_DefineMethod(g_ArrayMethodsBadText, "valueOf", &Throws, 0);
  TBObjectBase* first = NewObject();
  JS_DefineMethod(first, "toLocaleString", &ArrayMethodsAnswerBadText, 0);
  TBObjectBase* second = NewObject();
  JS_DefineMethod(second, "toLocaleString", &ArrayMethodsLocaleCounted, 0);
  Held a;
  Make(&a, {Obj(first), Obj(second)});
  g_ArrayMethodsAccess.clear();
  const uint32_t before = JS_ThrowCount();
  Held out;
  CallMethod(a.Object(), "toLocaleString", {}, &out);
  EXPECT_EQ(JS_ThrowCount() - before, 1u);
  EXPECT_EQ(g_ArrayMethodsAccess, "");
  EXPECT_EQ(out.Kind(), VALUE_UNSET);
  EXPECT_THAT(TakeError(), HasSubstr("TypeError: inside"));
}

TEST_F(JSArrayMethodsTest, PushPopShiftUnshift) {
  Held a;
  Make(&a, {Num(1), Num(2)});
  Held n;
  CallMethod(a.Object(), "push", {Num(3)}, &n);
  EXPECT_EQ(n.v.val, 3.0);
  CallMethod(a.Object(), "push", {Num(4), Num(5)}, &n);
  EXPECT_EQ(n.v.val, 5.0);
  EXPECT_EQ(Dump(a.Object()), "1|2|3|4|5");
  Held popped;
  CallMethod(a.Object(), "pop", {}, &popped);
  EXPECT_EQ(popped.v.val, 5.0);
  CallMethod(a.Object(), "shift", {}, &popped);
  EXPECT_EQ(popped.v.val, 1.0);
  EXPECT_EQ(Dump(a.Object()), "2|3|4");
  CallMethod(a.Object(), "unshift", {Num(8), Num(9)}, &n);
  EXPECT_EQ(n.v.val, 5.0);
  EXPECT_EQ(Dump(a.Object()), "8|9|2|3|4");
  Held empty;
  Make(&empty, {});
  Held nothing;
  CallMethod(empty.Object(), "pop", {}, &nothing);
  EXPECT_EQ(nothing.Kind(), VALUE_UNDEFINED);
  EXPECT_TRUE(LastError().empty()) << LastError();
}

// An element that owns its array writes it in place while other values share it; unshift moves
// the elements up by one or by several places, and each must stay the owner there.
TEST_F(JSArrayMethodsTest, UnshiftKeepsAnElementTheOwnerOfItsArray) {
  const int32_t added[] = {1, 3};
  for (int32_t n : added) {
    Held a;
    Make(&a, {Num(1), Num(2)});
    TBObjectBase* store = JS_ElementStore(a.Object());
    ASSERT_NE(store, nullptr);
    RValue_SetReal(RValue_ArrayElementForWrite(&store->slots[1], 0), 1.0);
    Held shared;
    RValue_Assign(&shared.v, &store->slots[1]);
    std::vector<RValue> args(static_cast<size_t>(n), Num(0));
    Held length;
    CallMethod(a.Object(), "unshift", args, &length);
    ASSERT_EQ(length.v.val, 2.0 + n);
    RValue* moved = &JS_ElementStore(a.Object())->slots[1 + n];
    ASSERT_EQ(RValue_Kind(moved), VALUE_ARRAY) << n;
    EXPECT_EQ(moved->pArray->owner, moved) << n;
    RValue_SetReal(RValue_ArrayElementForWrite(moved, 0), 2.0);
    EXPECT_EQ(RValue_ArrayElementOrNull(&shared.v, 0)->val, 2.0) << n;
  }
  EXPECT_TRUE(LastError().empty()) << LastError();
}

// A missing element taken off an end is answered as undefined: code receiving an unset value
// takes it for a variable that does not exist (even discarding it is then a ReferenceError).
TEST_F(JSArrayMethodsTest, PopAndShiftOfAMissingElementAnswerUndefined) {
  struct Case {
    const char* name;
    const char* method;
    std::vector<double> values;  // NaN: a hole
    const char* after;
  };
  const double hole = std::nan("");
  const Case cases[] = {
      {"pop of a hole", "pop", {1, hole}, "1"},
      {"pop of new Array(3)", "pop", {hole, hole, hole}, "_|_"},
      {"shift of a hole", "shift", {hole, 2}, "2"},
      {"shift of new Array(1)", "shift", {hole}, ""},
  };
  for (const Case& c : cases) {
    // new Array(n) with the values that are no hole put in.
    Held a;
    New("Array", {Num(static_cast<double>(c.values.size()))}, &a);
    TBObjectBase* store = JS_ElementStore(a.Object());
    for (size_t i = 0; i < c.values.size(); ++i) {
      if (!std::isnan(c.values[i])) RValue_SetReal(&store->slots[i], c.values[i]);
    }
    Held taken;
    CallMethod(a.Object(), c.method, {}, &taken);
    EXPECT_EQ(taken.Kind(), VALUE_UNDEFINED) << c.name;
    EXPECT_EQ(GetNumber(a.Object(), "length"), static_cast<double>(c.values.size() - 1)) << c.name;
    EXPECT_EQ(Dump(a.Object()), c.after) << c.name;
  }
  // The generic forms on a plain object with nothing at the index.
  for (const char* method : {"pop", "shift"}) {
    TBObjectBase* o = NewObject();
    o->prototype = g_JS.arrayPrototype;
    RValue two = Num(2);
    JS_Put(o, &two, "length", false);
    Held taken;
    CallMethod(o, method, {}, &taken);
    EXPECT_EQ(taken.Kind(), VALUE_UNDEFINED) << method;
    EXPECT_EQ(GetNumber(o, "length"), 1.0) << method;
  }
  EXPECT_TRUE(LastError().empty()) << LastError();
}

// pop and push touch only the end, so on a plain object they work with the whole uint32 length,
// far past what an element store can hold.
TEST_F(JSArrayMethodsTest, GenericPopAndPushUseTheWholeLength) {
  struct Case {
    const char* name;
    double length;
    const char* method;
    std::vector<double> args;
    const char* lastName;     // an element stored before the call at this index ("" for none)
    double answer;            // pop: the number popped (NaN: undefined); push: the new length
    double lengthAfter;
  };
  const double undefined = std::nan("");
  const Case cases[] = {
      {"pop past the element limit", 20000000, "pop", {}, "19999999", 7, 19999999},
      {"pop just past the limit", 16777217, "pop", {}, "16777216", 7, 16777216},
      {"pop at the limit", 16777216, "pop", {}, "16777215", 7, 16777215},
      {"pop at the largest length", 4294967295.0, "pop", {}, "4294967294", 7, 4294967294.0},
      {"pop of 2^32 reads length 0", 4294967296.0, "pop", {}, "", undefined, 4294967296.0},
      {"push past the element limit", 20000000, "push", {1, 2}, "", 20000002, 20000002},
      {"push just past the limit", 16777216, "push", {5}, "", 16777217, 16777217},
      {"push up to the largest length", 4294967294.0, "push", {5}, "", 4294967295.0, 4294967295.0},
      // Past it the names and the length go on counting: nothing is dropped, nothing wraps round.
      {"push at the largest length", 4294967295.0, "push", {5}, "", 4294967296.0, 4294967296.0},
      {"push across the largest length", 4294967294.0, "push", {1, 2, 3}, "", 4294967297.0, 4294967297.0},
  };
  for (const Case& c : cases) {
    TBObjectBase* o = NewObject();
    o->prototype = g_JS.arrayPrototype;
    RValue length = Num(c.length);
    JS_Put(o, &length, "length", false);
    if (c.lastName[0] != '\0') {
      RValue last = Num(7);
      JS_Put(o, &last, c.lastName, false);
    }
    std::vector<RValue> args;
    for (double a : c.args) args.push_back(Num(a));
    Held answer;
    CallMethod(o, c.method, args, &answer);
    if (std::isnan(c.answer)) {
      EXPECT_EQ(answer.Kind(), VALUE_UNDEFINED) << c.name;
    } else {
      ASSERT_EQ(answer.Kind(), VALUE_REAL) << c.name;
      EXPECT_EQ(answer.v.val, c.answer) << c.name;
    }
    EXPECT_EQ(GetNumber(o, "length"), c.lengthAfter) << c.name;
    if (c.lastName[0] != '\0' && !std::isnan(c.answer)) {
      Held gone;
      JS_GetProperty(o, &gone.v, c.lastName);
      EXPECT_EQ(gone.Kind(), VALUE_UNSET) << c.name << ": the popped element is removed";
    }
    // push: the arguments land at length, length + 1, ...
    for (size_t i = 0; i < c.args.size(); ++i) {
      const std::string name = std::to_string(static_cast<uint64_t>(c.length) + i);
      EXPECT_EQ(GetNumber(o, name.c_str()), c.args[i]) << c.name << " at " << name;
    }
    EXPECT_TRUE(LastError().empty()) << c.name << ": " << LastError();
  }
}

TEST_F(JSArrayMethodsTest, GenericWalksReachPastTheElementLimit) {
  // An array-like object of the largest length with elements at both ends and one just past the
  // limit of an Array's store: the walking methods reach every element, whatever its index.
  struct Case {
    const char* name;
    const char* method;
    std::vector<double> args;
    const char* answer;  // a text answer, or the elements of an Array answer, "" when not looked at
    const char* after;   // the object's elements afterwards, index=value, ascending
    double lengthAfter;
  };
  const Case cases[] = {
      {"reverse", "reverse", {}, "", "0=2 4278190078=3 4294967294=1", 4294967295.0},
      {"shift", "shift", {}, "1", "16777215=3 4294967293=2", 4294967294.0},
      {"join", "join", {}, "1,3,2", "0=1 16777216=3 4294967294=2", 4294967295.0},
      {"toLocaleString", "toLocaleString", {}, "1,3,2", "0=1 16777216=3 4294967294=2", 4294967295.0},
      {"slice of the far end", "slice", {16777216}, "3|2", "0=1 16777216=3 4294967294=2", 4294967295.0},
      {"splice that changes nothing", "splice", {0, 0}, "", "0=1 16777216=3 4294967294=2", 4294967295.0},
      {"splice inserting one", "splice", {1, 0, 9}, "", "0=1 1=9 16777217=3 4294967295=2", 4294967296.0},
      {"splice removing the first", "splice", {0, 1}, "1", "16777215=3 4294967293=2", 4294967294.0},
      {"splice removing the far end", "splice", {-1, 1}, "2", "0=1 16777216=3", 4294967294.0},
  };
  const char* const names[] = {"0", "1", "16777215", "16777216", "16777217", "4278190078", "4294967293", "4294967294",
                               "4294967295"};
  for (const Case& c : cases) {
    TBObjectBase* o = NewObject();
    o->prototype = g_JS.arrayPrototype;
    RValue length = Num(4294967295.0);
    JS_Put(o, &length, "length", false);
    const std::pair<const char*, double> elements[] = {{"0", 1}, {"16777216", 3}, {"4294967294", 2}};
    for (const auto& [name, value] : elements) {
      RValue v = Num(value);
      JS_Put(o, &v, name, false);
    }
    std::vector<RValue> args;
    for (double a : c.args) args.push_back(Num(a));
    Held answer;
    CallMethod(o, c.method, args, &answer);
    if (c.answer[0] != '\0') {
      TBObjectBase* array = answer.Object();
      if (array != nullptr && JS_ClassIs(array, "Array")) {
        EXPECT_EQ(Dump(array), c.answer) << c.name;
      } else {
        Held text;
        JS_ToString(&text.v, &answer.v);
        EXPECT_EQ(text.Text(), c.answer) << c.name;
      }
    }
    std::string after;
    for (const char* name : names) {
      Held v;
      JS_GetProperty(o, &v.v, name);
      if (v.Kind() == VALUE_UNSET) continue;
      Held text;
      JS_ToString(&text.v, &v.v);
      after += std::string(after.empty() ? "" : " ") + name + "=" + text.Text();
    }
    EXPECT_EQ(after, c.after) << c.name;
    EXPECT_EQ(GetNumber(o, "length"), c.lengthAfter) << c.name;
    EXPECT_TRUE(LastError().empty()) << c.name << ": " << LastError();
  }
}

TEST_F(JSArrayMethodsTest, AnArrayInsideItselfJoinsAsEmpty) {
  Held a;
  Make(&a, {Num(1), Num(2)});
  RValue self = Obj(a.Object());
  JS_Put(a.Object(), &self, "1", false);
  EXPECT_EQ(Join(a.Object()), "1,");
  Str dash("-");
  EXPECT_EQ(Join(a.Object(), {*dash}), "1-");
  for (const char* method : {"toString", "toLocaleString"}) {
    Held text;
    CallMethod(a.Object(), method, {}, &text);
    EXPECT_EQ(text.Text(), "1,") << method;
  }

  // A cycle through another array: each array is empty only where it recurs.
  Held b;
  Make(&b, {Num(3), Num(4)});
  RValue outer = Obj(a.Object());
  JS_Put(b.Object(), &outer, "1", false);
  RValue inner = Obj(b.Object());
  JS_Put(a.Object(), &inner, "1", false);
  EXPECT_EQ(Join(a.Object()), "1,3,");
  EXPECT_EQ(Join(b.Object()), "3,1,");
  Held local;
  CallMethod(b.Object(), "toLocaleString", {}, &local);
  EXPECT_EQ(local.Text(), "3,1,");
  EXPECT_TRUE(LastError().empty()) << LastError();
}

TEST_F(JSArrayMethodsTest, NestedArraysThatAreNoCycleJoinWhole) {
  // The same array twice side by side, and nested two deep.
  Held leaf;
  Make(&leaf, {Num(1), Num(2)});
  Held pair;
  Make(&pair, {Obj(leaf.Object()), Obj(leaf.Object())});
  EXPECT_EQ(Join(pair.Object()), "1,2,1,2");
  Held deep;
  Make(&deep, {Obj(pair.Object()), Num(3)});
  EXPECT_EQ(Join(deep.Object()), "1,2,1,2,3");
  Held text;
  CallMethod(deep.Object(), "toLocaleString", {}, &text);
  EXPECT_EQ(text.Text(), "1,2,1,2,3");

  // A join that fails on an element leaves nothing behind: the array joins in full afterwards.
  TBObjectBase* bad = NewObject();
  RValue throws = Obj(JS_NewNativeFunction(&Throws, 0));
  JS_Put(bad, &throws, "toString", false);
  RValue badValue = Obj(bad);
  JS_Put(leaf.Object(), &badValue, "1", false);
  Held failed;
  CallMethod(deep.Object(), "join", {}, &failed);
  EXPECT_THAT(TakeError(), HasSubstr("TypeError"));
  RValue two = Num(2);
  JS_Put(leaf.Object(), &two, "1", false);
  EXPECT_EQ(Join(deep.Object()), "1,2,1,2,3");
  EXPECT_EQ(Join(leaf.Object()), "1,2");
}

TEST_F(JSArrayMethodsTest, ReverseSliceSpliceConcat) {
  Held a;
  Make(&a, {Num(1), Num(2), Num(3), Num(4), Num(5)});
  Held out;
  CallMethod(a.Object(), "reverse", {}, &out);
  EXPECT_EQ(Dump(a.Object()), "5|4|3|2|1");
  Held sliced;
  CallMethod(a.Object(), "slice", {Num(1), Num(-1)}, &sliced);
  EXPECT_EQ(Dump(sliced.Object()), "4|3|2");
  Held tail;
  CallMethod(a.Object(), "slice", {Num(-2)}, &tail);
  EXPECT_EQ(Dump(tail.Object()), "2|1");

  Held removed;
  CallMethod(a.Object(), "splice", {Num(1), Num(2), Num(7), Num(8), Num(9)}, &removed);
  EXPECT_EQ(Dump(removed.Object()), "4|3");
  EXPECT_EQ(Dump(a.Object()), "5|7|8|9|2|1");
  CallMethod(a.Object(), "splice", {Num(-3), Num(10)}, &removed);
  EXPECT_EQ(Dump(removed.Object()), "9|2|1");
  EXPECT_EQ(Dump(a.Object()), "5|7|8");
  EXPECT_EQ(GetNumber(a.Object(), "length"), 3.0);

  // Holes close up and a number joins as its text.
  Held holes;
  MakeWithHoles(&holes, {1, std::nan(""), 3});
  Held joined;
  CallMethod(holes.Object(), "concat", {Num(4)}, &joined);
  EXPECT_EQ(Dump(joined.Object()), "1|3|4");
  TBObjectBase* store = JS_ElementStore(joined.Object());
  EXPECT_EQ(RValue_Kind(&store->slots[2]), VALUE_STRING);
}

TEST_F(JSArrayMethodsTest, SpliceGivesBackTheHolesItRemovesAsHoles) {
  const struct {
    std::vector<double> values;
    double start;
    double count;
    const char* removed;
  } cases[] = {
      {{1, std::nan(""), 3, std::nan(""), 5}, 0, 4, "1|_|3"},
      {{1, std::nan(""), std::nan(""), 4}, 0, 4, "1|_|_|4"},
      {{std::nan(""), 2, 3}, 0, 2, "_|2"},
      {{1, 2, std::nan(""), 4}, 1, 3, "2|_|4"},
  };
  for (const auto& c : cases) {
    Held a;
    MakeWithHoles(&a, c.values);
    Held removed;
    CallMethod(a.Object(), "splice", {Num(c.start), Num(c.count)}, &removed);
    ASSERT_NE(removed.Object(), nullptr) << c.removed;
    EXPECT_EQ(Dump(removed.Object()), c.removed);
    Held hole;
    JS_GetProperty(removed.Object(), &hole.v, std::string(c.removed).find('_') == 0 ? "0" : "1");
    EXPECT_EQ(hole.Kind(), VALUE_UNSET) << c.removed;
  }
}

TEST_F(JSArrayMethodsTest, SpliceWithoutADeleteCountRemovesNothing) {
  const struct {
    const char* name;
    std::vector<RValue> args;
    const char* removed;
    const char* left;
  } cases[] = {
      {"start only", {Num(1)}, "", "1|2|3"},
      {"no arguments", {}, "", "1|2|3"},
      {"an undefined count", {Num(0), jstest::Undefined()}, "", "1|2|3"},
      {"a negative start only", {Num(-1)}, "", "1|2|3"},
      {"a count of 1", {Num(1), Num(1)}, "2", "1|3"},
      {"a count beyond the end", {Num(1), Num(9)}, "2|3", "1"},
      {"a negative count", {Num(1), Num(-2)}, "", "1|2|3"},
  };
  for (const auto& c : cases) {
    Held a;
    Make(&a, {Num(1), Num(2), Num(3)});
    Held removed;
    CallMethod(a.Object(), "splice", c.args, &removed);
    ASSERT_NE(removed.Object(), nullptr) << c.name;
    EXPECT_STREQ(removed.Object()->className, "Array") << c.name;
    EXPECT_EQ(Dump(removed.Object()), c.removed) << c.name;
    EXPECT_EQ(Dump(a.Object()), c.left) << c.name;
  }
  Held a;
  Make(&a, {Num(1), Num(2), Num(3)});
  Held removed;
  CallMethod(a.Object(), "splice", {Num(1)}, &removed);
  EXPECT_EQ(GetNumber(removed.Object(), "length"), 0.0);
  EXPECT_EQ(GetNumber(a.Object(), "length"), 3.0);
  EXPECT_TRUE(LastError().empty()) << LastError();
}

TEST_F(JSArrayMethodsTest, ToLocaleStringTreatsHolesAsJoinDoes) {
  Held holes;
  MakeWithHoles(&holes, {1, std::nan(""), 3});
  Held text;
  CallMethod(holes.Object(), "toLocaleString", {}, &text);
  EXPECT_EQ(text.Text(), Join(holes.Object()));
  EXPECT_EQ(text.Text(), "1,3");
  // A hole at the start or the end, and two in a row.
  Held edges;
  MakeWithHoles(&edges, {std::nan(""), 2, std::nan(""), std::nan(""), 5, std::nan("")});
  CallMethod(edges.Object(), "toLocaleString", {}, &text);
  EXPECT_EQ(text.Text(), Join(edges.Object()));
  // Undefined and null keep their empty fields between separators.
  Held blanks;
  Make(&blanks, {jstest::Undefined(), jstest::Null(), Num(1)});
  CallMethod(blanks.Object(), "toLocaleString", {}, &text);
  EXPECT_EQ(text.Text(), ",,1");
  EXPECT_TRUE(LastError().empty()) << LastError();
}

void WritesNoAnswer(RValue*, CInstance*, CInstance*, int, RValue*) {}

// An element's toLocaleString that answers nothing gives undefined, whose text is "undefined",
// not the text of a value of no kind.
TEST_F(JSArrayMethodsTest, ToLocaleStringOfAnElementThatAnswersNothing) {
  TBObjectBase* quiet = NewObject();
  JS_DefineMethod(quiet, "toLocaleString", &WritesNoAnswer, 0);
  Held a;
  Make(&a, {Obj(quiet), Obj(quiet)});
  Held text;
  CallMethod(a.Object(), "toLocaleString", {}, &text);
  EXPECT_EQ(text.Text(), "undefined,undefined");
  EXPECT_TRUE(LastError().empty()) << LastError();
}

TEST_F(JSArrayMethodsTest, UnshiftLeavesTheStoreExactlyAsLargeAsItsElements) {
  // Three elements in a store of capacity 8.
  Held a;
  JS_NewArrayObject(&a.v, 8);
  TBObjectBase* store = JS_ElementStore(a.Object());
  for (int32_t i = 0; i < 3; ++i) {
    RValue v = Num(i + 1);
    JS_SetSlotValue(store, i, &v);
  }
  ASSERT_EQ(store->slotCapacity, 8);
  Held n;
  CallMethod(a.Object(), "unshift", {Num(0)}, &n);
  EXPECT_EQ(n.v.val, 4.0);
  store = JS_ElementStore(a.Object());
  EXPECT_EQ(store->slotCapacity, 4);
  EXPECT_EQ(store->slotCount, 4);
  EXPECT_EQ(Dump(a.Object()), "0|1|2|3");
  // A longer length now gives undefined elements, not holes.
  RValue five = Num(5);
  JS_Put(a.Object(), &five, "length", true);
  store = JS_ElementStore(a.Object());
  ASSERT_EQ(store->slotCount, 5);
  EXPECT_EQ(RValue_Kind(&store->slots[4]), VALUE_UNDEFINED);

  // A store smaller than the result grows to exactly that size; holes move up with their elements.
  Held b;
  MakeWithHoles(&b, {1, std::nan(""), 3});
  CallMethod(b.Object(), "unshift", {Num(7), Num(8)}, &n);
  EXPECT_EQ(n.v.val, 5.0);
  store = JS_ElementStore(b.Object());
  EXPECT_EQ(store->slotCapacity, 5);
  EXPECT_EQ(Dump(b.Object()), "7|8|1|_|3");
  // No arguments change nothing.
  CallMethod(b.Object(), "unshift", {}, &n);
  EXPECT_EQ(n.v.val, 5.0);
  EXPECT_EQ(JS_ElementStore(b.Object())->slotCapacity, 5);
  EXPECT_TRUE(LastError().empty()) << LastError();
}

// Elements unshift puts in front are written, moved and removed like any other: the values it is
// given carry no attributes, and copied as they were the elements could not be written at all.
TEST_F(JSArrayMethodsTest, ElementsUnshiftAddsCanBeWrittenAgain) {
  Held a;
  Make(&a, {Num(1), Num(2)});
  Held n;
  CallMethod(a.Object(), "unshift", {Num(0)}, &n);
  ASSERT_EQ(Dump(a.Object()), "0|1|2");
  RValue nine = Num(9);
  EXPECT_TRUE(JS_Put(a.Object(), &nine, "0", false));
  EXPECT_EQ(Dump(a.Object()), "9|1|2");
  Held r;
  CallMethod(a.Object(), "reverse", {}, &r);
  EXPECT_EQ(Dump(a.Object()), "2|1|9");
  EXPECT_TRUE(LastError().empty()) << LastError();
  CallMethod(a.Object(), "unshift", {Num(7), Num(8)}, &n);
  Held removed;
  CallMethod(a.Object(), "splice", {Num(0), Num(1), Num(6)}, &removed);
  EXPECT_EQ(Dump(removed.Object()), "7");
  EXPECT_EQ(Dump(a.Object()), "6|8|2|1|9");
  Held first;
  CallMethod(a.Object(), "shift", {}, &first);
  EXPECT_EQ(first.v.val, 6.0);
  EXPECT_EQ(Dump(a.Object()), "8|2|1|9");
  EXPECT_TRUE(LastError().empty()) << LastError();
}

TEST_F(JSArrayMethodsTest, IndexOfAndLastIndexOf) {
  Held a;
  Str s("1");
  Make(&a, {Num(1), *s, Num(1), jstest::Int32(2)});
  Held i;
  CallMethod(a.Object(), "indexOf", {Num(1)}, &i);
  EXPECT_EQ(i.v.val, 0.0);
  CallMethod(a.Object(), "indexOf", {Num(1), Num(1)}, &i);
  EXPECT_EQ(i.v.val, 2.0);
  CallMethod(a.Object(), "indexOf", {Num(2)}, &i);
  EXPECT_EQ(i.v.val, 3.0);  // strict equality joins the number kinds
  CallMethod(a.Object(), "indexOf", {Num(1), Num(-1)}, &i);
  EXPECT_EQ(i.v.val, -1.0);
  CallMethod(a.Object(), "lastIndexOf", {Num(1), Num(99)}, &i);
  EXPECT_EQ(i.v.val, 2.0);
  CallMethod(a.Object(), "lastIndexOf", {*s}, &i);
  EXPECT_EQ(i.v.val, 1.0);
  CallMethod(a.Object(), "lastIndexOf", {Num(1), Num(-1)}, &i);
  EXPECT_EQ(i.v.val, -1.0);
}

// A start whose conversion throws ends the search: the exception goes on alone, with no index as
// the answer.
TEST_F(JSArrayMethodsTest, IndexOfStopsAtAThrowingStart) {
  Held a;
  Make(&a, {Num(1), Num(2), Num(1)});
  TBObjectBase* start = NewObject();
  JS_DefineMethod(start, "valueOf", &Throws, 0);
  for (const char* method : {"indexOf", "lastIndexOf"}) {
    const uint32_t before = JS_ThrowCount();
    Held out;
    CallMethod(a.Object(), method, {Num(1), Obj(start)}, &out);
    EXPECT_EQ(JS_ThrowCount() - before, 1u) << method;
    EXPECT_EQ(out.Kind(), VALUE_UNSET) << method;
    EXPECT_THAT(TakeError(), HasSubstr("TypeError: inside")) << method;
  }
}

TEST_F(JSArrayMethodsTest, TheIterationFamily) {
  Held a;
  MakeWithHoles(&a, {1, std::nan(""), 3, 4});
  CScriptRef* keepOdd = JS_NewNativeFunction(&RecordAndKeepOdd, 1);
  g_Seen.clear();
  Held filtered;
  CallMethod(a.Object(), "filter", {Obj(keepOdd)}, &filtered);
  EXPECT_EQ(g_Seen, "1@0;3@2;4@3;");  // the hole is skipped
  EXPECT_EQ(Dump(filtered.Object()), "1|3");
  Held mapped;
  CallMethod(a.Object(), "map", {Obj(JS_NewNativeFunction(&Double, 1))}, &mapped);
  EXPECT_EQ(Dump(mapped.Object()), "2|_|6|8");  // the hole stays where it was
  Held every;
  g_Seen.clear();
  CallMethod(a.Object(), "every", {Obj(keepOdd)}, &every);
  EXPECT_EQ(every.v.val, 0.0);
  EXPECT_EQ(g_Seen, "1@0;3@2;4@3;");
  Held some;
  CallMethod(a.Object(), "some", {Obj(keepOdd)}, &some);
  EXPECT_EQ(some.v.val, 1.0);
  Held sum;
  CallMethod(a.Object(), "reduce", {Obj(JS_NewNativeFunction(&Sum, 1))}, &sum);
  EXPECT_EQ(sum.v.val, 8.0);
  CallMethod(a.Object(), "reduceRight", {Obj(JS_NewNativeFunction(&Sum, 1)), Num(10)}, &sum);
  EXPECT_EQ(sum.v.val, 18.0);

  Held empty;
  Make(&empty, {});
  CallMethod(empty.Object(), "every", {Obj(keepOdd)}, &every);
  EXPECT_EQ(every.Kind(), VALUE_BOOL);
  EXPECT_EQ(every.v.val, 1.0);
  CallMethod(empty.Object(), "some", {Obj(keepOdd)}, &some);
  EXPECT_EQ(some.Kind(), VALUE_BOOL);
  EXPECT_EQ(some.v.val, 0.0);
  CallMethod(empty.Object(), "reduce", {Obj(keepOdd)}, &sum);
  EXPECT_THAT(TakeError(), HasSubstr("TypeError"));

  Held bad;
  CallMethod(a.Object(), "forEach", {Num(1)}, &bad);
  EXPECT_THAT(TakeError(), HasSubstr("TypeError: Could not call comparison function from Array.prototype.forEach"));
  // A callback that throws ends the walk at once.
  g_Seen.clear();
  CallMethod(a.Object(), "map", {Obj(JS_NewNativeFunction(&Throws, 1))}, &bad);
  EXPECT_THAT(TakeError(), HasSubstr("TypeError: inside"));
}

TEST_F(JSArrayMethodsTest, SortOrdersByTextWithUndefinedLast) {
  Held a;
  Str b("b");
  Make(&a, {Num(10), jstest::Undefined(), Num(9), *b, Num(1)});
  Held out;
  CallMethod(a.Object(), "sort", {}, &out);
  EXPECT_EQ(out.Object(), a.Object());
  EXPECT_EQ(Dump(a.Object()), "1|10|9|b|undefined");
  // Missing elements go after the undefined ones, however the two are mixed. In the layouts
  // NaN is a hole and 0 an undefined element.
  const double hole = std::nan("");
  const struct {
    std::vector<double> layout;
    const char* sorted;
  } mixes[] = {
      {{hole, 0}, "undefined|_"},
      {{hole, 0, hole, 2, 1}, "1|2|undefined|_|_"},
      {{0, hole, 0, hole, 0, 3}, "3|undefined|undefined|undefined|_|_"},
      {{hole, hole, 0, 0, hole, 5}, "5|undefined|undefined|_|_|_"},
  };
  for (const auto& mix : mixes) {
    Held mixed;
    MakeWithHoles(&mixed, mix.layout);
    TBObjectBase* store = JS_ElementStore(mixed.Object());
    for (size_t i = 0; i < mix.layout.size(); ++i) {
      if (mix.layout[i] == 0) RValue_SetUndefined(&store->slots[i]);
    }
    CallMethod(mixed.Object(), "sort", {}, &out);
    EXPECT_EQ(Dump(mixed.Object()), mix.sorted);
  }

  // An undefined comparison (a caller's own missing argument passed on) is the default one.
  Held again;
  Str c("c");
  Make(&again, {*c, Num(2), jstest::Undefined(), *b});
  CallMethod(again.Object(), "sort", {jstest::Undefined()}, &out);
  EXPECT_EQ(TakeError(), "");
  EXPECT_EQ(Dump(again.Object()), "2|b|c|undefined");

  Held bad;
  CallMethod(a.Object(), "sort", {Num(1)}, &bad);
  EXPECT_THAT(TakeError(), HasSubstr("TypeError: Could not call comparison function from Array.prototype.sort"));
}

// Comparison functions answering fixed numbers.
template <int Milli>
void Answer(RValue* result, CInstance*, CInstance*, int, RValue*) {
  RValue_SetReal(result, Milli / 1000.0);
}
void Descending(RValue* result, CInstance*, CInstance*, int, RValue* args) { RValue_SetReal(result, args[1].val - args[0].val); }

TEST_F(JSArrayMethodsTest, UserComparisonAnswers) {
  struct Case {
    JS_NativeRoutine routine;
    int32_t expected;
  };
  const Case cases[] = {{&Answer<500>, 0}, {&Answer<-500>, 0}, {&Answer<3000000>, 1}, {&Answer<-2000>, -1}};
  RValue one = Num(1);
  RValue two = Num(2);
  for (const Case& c : cases) {
    RValue f = Obj(JS_NewNativeFunction(c.routine, 2));
    EXPECT_EQ(JS_SortCompareUser(&f, &one, &two), c.expected);
  }
  // 3e9 lies beyond 32 bits and still sorts as greater.
  RValue big = Obj(JS_NewNativeFunction([](RValue* r, CInstance*, CInstance*, int, RValue*) { RValue_SetReal(r, 3e9); }, 2));
  EXPECT_EQ(JS_SortCompareUser(&big, &one, &two), 1);
  RValue nan = Obj(JS_NewNativeFunction([](RValue* r, CInstance*, CInstance*, int, RValue*) { RValue_SetReal(r, std::nan("")); }, 2));
  EXPECT_EQ(JS_SortCompareUser(&nan, &one, &two), -1);
  RValue notFunction = Num(3);
  EXPECT_EQ(JS_SortCompareUser(&notFunction, &one, &two), JS_SORT_CONVERSION_FAILED);

  Held a;
  Make(&a, {Num(3), Num(1), Num(2)});
  Held out;
  CallMethod(a.Object(), "sort", {Obj(JS_NewNativeFunction(&Descending, 2))}, &out);
  EXPECT_EQ(Dump(a.Object()), "3|2|1");

  // Holes go last without the function being handed them: a missing element is no value it could
  // read (Math.max threw a TypeError on one).
  RValue counted = Obj(JS_NewNativeFunction(
      [](RValue* r, CInstance*, CInstance*, int argc, RValue* args) {
        for (int i = 0; i < argc; ++i) g_Seen += RValue_Kind(&args[i]) == VALUE_UNSET ? "hole;" : "";
        RValue_SetReal(r, args[1].val - args[0].val);
      },
      2));
  g_Seen.clear();
  const double hole = std::nan("");
  Held sparse;
  MakeWithHoles(&sparse, {hole, 1, hole, 3, 2});
  CallMethod(sparse.Object(), "sort", {counted}, &out);
  EXPECT_EQ(g_Seen, "");
  EXPECT_EQ(Dump(sparse.Object()), "3|2|1|_|_");
  Held holes;
  MakeWithHoles(&holes, {hole, 5});
  Held math;
  JS_Get(global_, &math.v, "Math");
  Held max;
  JS_Get(math.Object(), &max.v, "max");
  CallMethod(holes.Object(), "sort", {max.v}, &out);
  EXPECT_TRUE(LastError().empty()) << LastError();
  EXPECT_EQ(Dump(holes.Object()), "5|_");
}

// Undefined elements go after the values and before the holes, and the function is never asked
// about them: a - b of undefined is NaN, which left them, and the values past them, out of order.
TEST_F(JSArrayMethodsTest, UndefinedElementsSortLastWithoutACall) {
  const double hole = std::nan("");
  RValue ascending = Obj(JS_NewNativeFunction(
      [](RValue* r, CInstance*, CInstance*, int argc, RValue* args) {
        for (int i = 0; i < argc; ++i) g_Seen += RValue_Kind(&args[i]) == VALUE_UNDEFINED ? "undefined;" : "";
        Held x;
        Held y;
        JS_ToNumber(&x.v, &args[0]);
        JS_ToNumber(&y.v, &args[1]);
        RValue_SetReal(r, x.v.val - y.v.val);
      },
      2));
  struct Case {
    std::vector<double> values;  // NaN marks a hole
    std::vector<bool> undefinedAt;
    const char* sorted;
  };
  const Case cases[] = {
      {{0, 3, 1, 2}, {true, false, false, false}, "1|2|3|undefined"},
      {{3, 0, 0, 1, 2}, {false, true, true, false, false}, "1|2|3|undefined|undefined"},
      {{hole, 0, 2, hole, 1}, {false, true, false, false, false}, "1|2|undefined|_|_"},
  };
  for (const Case& c : cases) {
    g_Seen.clear();
    Held mixed;
    MakeWithHoles(&mixed, c.values);
    RValue undefined = jstest::Undefined();
    for (size_t i = 0; i < c.undefinedAt.size(); ++i) {
      if (c.undefinedAt[i]) JS_SetSlotValue(JS_ElementStore(mixed.Object()), static_cast<int32_t>(i), &undefined);
    }
    Held out;
    CallMethod(mixed.Object(), "sort", {ascending}, &out);
    EXPECT_EQ(Dump(mixed.Object()), c.sorted);
    EXPECT_EQ(g_Seen, "");
  }
}

// A comparison that grows the array being sorted on every call.
TBObjectBase* g_Growing = nullptr;
void GrowingCompare(RValue* result, CInstance*, CInstance*, int, RValue* args) {
  TBObjectBase* store = JS_ElementStore(g_Growing);
  RValue extra = Num(0);
  for (int i = 0; i < 64; ++i) JS_SetSlotValue(store, store->slotCount, &extra);
  RValue_SetReal(result, args[0].val - args[1].val);
}

TEST_F(JSArrayMethodsTest, AComparisonThatChangesTheArrayCannotBreakTheSort) {
  Held a;
  Make(&a, {Num(5), Num(3), Num(9), Num(1), Num(7)});
  g_Growing = a.Object();
  Held out;
  CallMethod(a.Object(), "sort", {Obj(JS_NewNativeFunction(&GrowingCompare, 2))}, &out);
  // The sorted elements are written back over the front of the grown store.
  EXPECT_EQ(Dump(a.Object()).substr(0, 9), "1|3|5|7|9");
  EXPECT_GT(GetNumber(a.Object(), "length"), 5.0);
  g_Growing = nullptr;
}

// Counts comparisons; aborts on the n-th one.
struct AbortAt {
  int32_t calls = 0;
  int32_t at = -1;
  int32_t code = 0;
};
int32_t CountingCompare(void* context, const RValue* a, const RValue* b) {
  auto* c = static_cast<AbortAt*>(context);
  if (++c->calls == c->at) return c->code;
  return a->val < b->val ? -1 : (a->val > b->val ? 1 : 0);
}

TEST_F(JSArrayMethodsTest, AnAbortAtAnyDepthEndsTheWholeSort) {
  std::vector<RValue> values;
  std::mt19937 rng(7);
  for (int i = 0; i < 200; ++i) values.push_back(Num(rng() % 1000));
  for (int32_t code : {JS_SORT_EXCEPTION, JS_SORT_CONVERSION_FAILED}) {
    for (int32_t at : {1, 150, 900}) {
      std::vector<RValue> copy = values;
      AbortAt abort{0, at, code};
      EXPECT_EQ(JS_QuickSort(copy.data(), 0, static_cast<int32_t>(copy.size()) - 1, &abort, &CountingCompare), code);
      EXPECT_EQ(abort.calls, at);  // no comparison after the abort
    }
  }
  // A throwing comparison function ends Array.prototype.sort with its exception.
  Held a;
  Make(&a, {Num(3), Num(1), Num(2)});
  Held out;
  CallMethod(a.Object(), "sort", {Obj(JS_NewNativeFunction(&Throws, 2))}, &out);
  EXPECT_THAT(TakeError(), HasSubstr("TypeError: inside"));
  EXPECT_EQ(out.Kind(), VALUE_UNSET);
}

// The deepest stack seen by the comparison, as an address distance from where the sort began.
uintptr_t g_StackTop = 0;
uintptr_t g_Deepest = 0;
int32_t StackCompare(void*, const RValue* a, const RValue* b) {
  volatile char marker = 0;
  const auto here = reinterpret_cast<uintptr_t>(&marker);
  if (g_StackTop > here && g_StackTop - here > g_Deepest) g_Deepest = g_StackTop - here;
  return a->val < b->val ? -1 : (a->val > b->val ? 1 : 0);
}

TEST_F(JSArrayMethodsTest, TheQuicksortNeverRecursesWithTheInput) {
  // A million numbers in random order, then in order and reversed.
  std::vector<RValue> values(1000000);
  std::mt19937 rng(20261217);
  for (RValue& v : values) v = Num(static_cast<double>(rng() % 5000000));
  volatile char top = 0;
  g_StackTop = reinterpret_cast<uintptr_t>(&top);
  g_Deepest = 0;
  ASSERT_EQ(JS_QuickSort(values.data(), 0, static_cast<int32_t>(values.size()) - 1, nullptr, &StackCompare), 0);
  for (size_t i = 1; i < values.size(); ++i) ASSERT_LE(values[i - 1].val, values[i].val) << i;
  ASSERT_EQ(JS_QuickSort(values.data(), 0, static_cast<int32_t>(values.size()) - 1, nullptr, &StackCompare), 0);
  const uintptr_t wide = g_Deepest;

  // Every element equal to the pivot: each partition leaves all but one element on one side.
  std::vector<RValue> equal(20000, Num(4));
  g_Deepest = 0;
  ASSERT_EQ(JS_QuickSort(equal.data(), 0, static_cast<int32_t>(equal.size()) - 1, nullptr, &StackCompare), 0);
  // The stack stays as shallow as for a single partition: a few kilobytes, not 20000 frames.
  EXPECT_LT(g_Deepest, 16384u);
  EXPECT_LT(wide, 16384u);
}

// Without an Array as this (a detached call gets the global object), slot 1 of this is one of
// its variables: an Array held there must not be taken for this's elements.
TEST_F(JSArrayMethodsTest, StoreMethodsLeaveANonArrayThisAlone) {
  Held held;
  Make(&held, {Num(3), Num(1), Num(2)});
  ASSERT_EQ(JS_GlobalObject(), global_);
  JS_SetSlotValue(global_, 1, &held.v);
  const RValue callback = Obj(JS_NewNativeFunction(&Double, 1));
  const std::vector<std::pair<const char*, RValue>> cases = {
      {"unshift", Num(5)}, {"sort", callback},   {"indexOf", Num(1)},     {"lastIndexOf", Num(1)},
      {"map", callback},   {"every", callback}, {"reduce", callback},
  };
  for (const auto& [name, argument] : cases) {
    Held method;
    Get(g_JS.arrayPrototype, name, &method);
    Held out;
    RValue arg = argument;
    JS_CallFunction(nullptr, &out.v, method.Object(), 1, &arg);
    TakeError();
    EXPECT_EQ(Dump(held.Object()), "3|1|2") << name;
    EXPECT_EQ(GetNumber(held.Object(), "length"), 3.0) << name;
    if (std::string(name) == "indexOf") {
      EXPECT_EQ(out.v.val, -1.0);
    }
  }
}

// Callbacks that run the collector inside the call, then read a value the walk handed them that
// nothing but the call's arguments still holds: the reducer's previous accumulator (an object the
// previous call made), or an element the callback has just removed from the array.
void ArrayMethodsCollectThenCount(RValue* result, CInstance*, CInstance*, int, RValue* args) {
  GC_CollectAll();
  JS_Temp n;
  JS_Get(JS_ObjectOf(&args[0]), &n.v, "n");
  TBObjectBase* next = JS_AllocObject(0);
  JS_InitStandardObject(next);
  JS_DefineNumber(next, "n", (RValue_Kind(&n.v) == VALUE_REAL ? n.v.val : -100) + 1, JS_ATTR_ALL);
  RValue_SetObject(result, next);
}
double g_ArrayMethodsSeenN = 0;
void ArrayMethodsEmptyCollectThenRead(RValue* result, CInstance*, CInstance*, int, RValue* args) {
  JS_Temp zero;
  RValue_SetReal(&zero.v, 0);
  JS_Put(JS_ObjectOf(&args[2]), &zero.v, "length", false);
  GC_CollectAll();
  JS_Temp n;
  JS_Get(JS_ObjectOf(&args[0]), &n.v, "n");
  g_ArrayMethodsSeenN = RValue_Kind(&n.v) == VALUE_REAL ? n.v.val : -1;
  RValue_SetBool(result, true);
}

TEST_F(JSArrayMethodsTest, CallbackArgumentsSurviveACollectionInsideTheCall) {
  struct Case {
    const char* method;
    bool reduces;
  };
  const Case cases[] = {{"reduce", true},  {"reduceRight", true}, {"every", false}, {"some", false},
                        {"forEach", false}, {"map", false},        {"filter", false}};
  for (const Case& c : cases) {
    Held a;
    TBObjectBase* element = NewObject();
    JS_DefineNumber(element, "n", 0, JS_ATTR_ALL);
    if (c.reduces) {
      Make(&a, {Num(1), Num(2), Num(3), Num(4)});
    } else {
      Make(&a, {Obj(element)});
    }
    GC_SetEnabled(true);
    GC_Start(global_);
    {
      Held fn;
      RValue_SetObject(&fn.v, JS_NewNativeFunction(
                                  c.reduces ? &ArrayMethodsCollectThenCount : &ArrayMethodsEmptyCollectThenRead, 1));
      RValue roots[3] = {a.v, fn.v, Obj(element)};
      GC_RootValuesScope rooted(roots, c.reduces ? 3 : 2);
      Held out;
      g_ArrayMethodsSeenN = -2;
      if (c.reduces) {
        CallMethod(a.Object(), c.method, {fn.v, Obj(element)}, &out);
        EXPECT_EQ(GetNumber(out.Object(), "n"), 4.0) << c.method;  // every accumulator counted on
      } else {
        CallMethod(a.Object(), c.method, {fn.v}, &out);
        EXPECT_EQ(g_ArrayMethodsSeenN, 0.0) << c.method;  // the removed element still readable
      }
    }
    GC_SetEnabled(false);
    EXPECT_TRUE(LastError().empty()) << LastError();
  }
}


// Getters, setters and conversions that run the collector, for the methods that hold a value of
// their own across such a call: the Array they are building, or an element they have taken out of
// this and not yet written back or handed over.
void ArrayMethodsCollectThenSeven(RValue* result, CInstance*, CInstance*, int, RValue*) {
  GC_CollectAll();
  RValue_SetReal(result, 7);
}
void ArrayMethodsCollectThenX(RValue* result, CInstance*, CInstance*, int, RValue*) {
  GC_CollectAll();
  JS_SetText(result, "x");
}
void ArrayMethodsCollectThenReadN(RValue*, CInstance*, CInstance*, int, RValue* args) {
  GC_CollectAll();
  JS_Temp n;
  JS_Get(JS_ObjectOf(&args[0]), &n.v, "n");
  g_ArrayMethodsSeenN = RValue_Kind(&n.v) == VALUE_REAL ? n.v.val : -1;
}
void ArrayMethodsLengthTwo(RValue* result, CInstance*, CInstance*, int, RValue*) { RValue_SetReal(result, 2); }

TEST_F(JSArrayMethodsTest, ValuesTheMethodHoldsSurviveACollectionInsideACall) {
  enum class Slot { kElement, kNumber, kCollectingGetter, kReadingSetter };
  struct Case {
    const char* method;
    std::vector<double> args;
    std::vector<Slot> slots;  // this: a plain object walked like an array
    bool collectingLength;    // "length" read as 2, its setter collects
    const char* expected;     // the answer as text, or "n" for the element's member read back
  };
  const Case cases[] = {
      {"slice", {0}, {Slot::kCollectingGetter, Slot::kNumber}, false, "7|1"},
      {"splice", {0, 2}, {Slot::kCollectingGetter, Slot::kNumber}, false, "7|1"},
      {"shift", {}, {Slot::kElement, Slot::kNumber, Slot::kCollectingGetter}, false, "n"},
      {"pop", {}, {Slot::kNumber, Slot::kElement}, true, "n"},
      {"reverse", {}, {Slot::kElement, Slot::kReadingSetter}, false, "seen"},
  };
  for (const Case& c : cases) {
    TBObjectBase* o = NewObject();
    o->prototype = g_JS.arrayPrototype;
    TBObjectBase* element = NewObject();
    JS_DefineNumber(element, "n", 5, JS_ATTR_ALL);
    for (size_t i = 0; i < c.slots.size(); ++i) {
      RValue v = Num(1);
      if (c.slots[i] == Slot::kElement) v = Obj(element);
      if (c.slots[i] == Slot::kCollectingGetter) v = Obj(JS_NewNativeAccessor(&ArrayMethodsCollectThenSeven, nullptr));
      if (c.slots[i] == Slot::kReadingSetter) {
        v = Obj(JS_NewNativeAccessor(&ArrayMethodsCollectThenSeven, &ArrayMethodsCollectThenReadN));
      }
      JS_DefineValue(o, std::to_string(i).c_str(), &v, JS_ATTR_ALL);
    }
    RValue length = Num(static_cast<double>(c.slots.size()));
    if (c.collectingLength) length = Obj(JS_NewNativeAccessor(&ArrayMethodsLengthTwo, &ArrayMethodsCollectThenSeven));
    JS_DefineValue(o, "length", &length, JS_ATTR_ALL);
    std::vector<RValue> args;
    for (double a : c.args) args.push_back(Num(a));
    g_ArrayMethodsSeenN = -2;
    GC_SetEnabled(true);
    GC_Start(global_);
    {
      RValue root = Obj(o);
      GC_RootValuesScope rooted(&root, 1);
      Held out;
      CallMethod(o, c.method, args, &out);
      if (std::string(c.expected) == "n") {
        EXPECT_EQ(GetNumber(out.Object(), "n"), 5.0) << c.method;  // the element taken out is still whole
      } else if (std::string(c.expected) == "seen") {
        EXPECT_EQ(g_ArrayMethodsSeenN, 5.0) << c.method;  // the element on its way back still whole
      } else {
        EXPECT_EQ(Dump(out.Object()), c.expected) << c.method;
      }
    }
    GC_SetEnabled(false);
    EXPECT_TRUE(LastError().empty()) << c.method << ": " << LastError();
  }
}

// concat's Array takes the text of an argument that is no Array: the conversion may collect.
TEST_F(JSArrayMethodsTest, ConcatKeepsItsArrayAcrossAnArgumentsConversion) {
  Held a;
  Make(&a, {Num(1), Num(2)});
  TBObjectBase* text = NewObject();
  JS_DefineMethod(text, "toString", &ArrayMethodsCollectThenX, 0);
  GC_SetEnabled(true);
  GC_Start(global_);
  {
    RValue roots[2] = {a.v, Obj(text)};
    GC_RootValuesScope rooted(roots, 2);
    Held out;
    CallMethod(a.Object(), "concat", {Obj(text)}, &out);
    EXPECT_EQ(Dump(out.Object()), "1|2|x");
  }
  GC_SetEnabled(false);
  EXPECT_TRUE(LastError().empty()) << LastError();
}


// The methods that move, cut and search elements, on random Arrays with holes, against a Python
// model of their steps (holes kept where the generic steps keep them, closed where slice and
// concat close them, and join's separator dropped after one).
TEST_F(JSArrayMethodsTest, AgreeWithAModelOnRandomArraysWithHoles) {
  testkit::ScratchDir scratch("array_python");
  const std::vector<std::string> lines = testkit::LinesFromPython(scratch, R"PY(
import random, sys
rng = random.Random(20270103)
def dump(a):
    return '|'.join('_' if v is None else str(v) for v in a)
def rel(v, n):
    return max(n + v, 0) if v < 0 else min(v, n)
def trim(a):
    while a and a[-1] is None:
        a.pop()
    return a
# The generic steps as the store sees them: a removal below the count leaves undefined ('undefined'
# in the dump), a write past the count makes the skipped holes undefined, and a length past the
# store's room makes the new elements beyond that room undefined.
class Store:
    def __init__(self, a):
        self.a = list(a)
        self.room = len(a)
    def has(self, i):
        return i < len(self.a) and self.a[i] is not None
    def put(self, i, v):
        if i >= self.room:
            self.room = max(self.room * 3 // 2, i + 1)
        if i >= len(self.a):
            self.a += ['undefined'] * (i + 1 - len(self.a))
        self.a[i] = v
    def delete(self, i):
        if i < len(self.a):
            self.a[i] = 'undefined'
    def move(self, src, dst):
        if self.has(src):
            self.put(dst, self.a[src])
        else:
            self.delete(dst)
    def length(self, n):
        if n <= len(self.a):
            self.a = self.a[:n]
        elif n <= self.room:
            self.a += [None] * (n - len(self.a))
        else:
            self.a += [None] * (self.room - len(self.a)) + ['undefined'] * (n - self.room)
            self.room = n
with open(sys.argv[1], 'w') as f:
    for n in range(3000):
        L = rng.randint(0, 7)
        a = [None if rng.random() < 0.3 else rng.randint(0, 5) for _ in range(L)]
        before = dump(a)
        op = rng.choice(['splice', 'slice', 'reverse', 'shift', 'unshift', 'join', 'indexOf', 'lastIndexOf',
                         'pop', 'push', 'concat'])
        args = []
        result = ''
        if op == 'splice':
            start = rng.randint(-L - 2, L + 2)
            count = rng.randint(-1, L + 2)
            items = [rng.randint(6, 9) for _ in range(rng.randint(0, 3))]
            args = [start, count] + items
            s = rel(start, L)
            d = min(max(count, 0), L - s)
            removed = [a[s + k] for k in range(d)]
            st = Store(a)
            m = len(items)
            if m < d:
                for k in range(s, L - d):
                    st.move(k + d, k + m)
                for k in range(L, L - d + m, -1):
                    st.delete(k - 1)
            elif m > d:
                for k in range(L - d, s, -1):
                    st.move(k + d - 1, k + m - 1)
            for i, v in enumerate(items):
                st.put(s + i, v)
            st.length(L - d + m)
            a = st.a
            result = 'A:' + dump(trim(removed))
        elif op == 'slice':
            start = rng.randint(-L - 2, L + 2)
            args = [start]
            end = L
            if rng.random() < 0.6:
                e = rng.randint(-L - 2, L + 2)
                args.append(e)
                end = rel(e, L)
            s = rel(start, L)
            result = 'A:' + dump([v for v in a[s:end] if v is not None])
        elif op == 'reverse':
            st = Store(a)
            for lower in range(L // 2):
                upper = L - lower - 1
                lv, uv = st.a[lower], st.a[upper]
                if st.has(lower) and st.has(upper):
                    st.put(lower, uv)
                    st.put(upper, lv)
                elif st.has(upper):
                    st.put(lower, uv)
                    st.delete(upper)
                elif st.has(lower):
                    st.delete(lower)
                    st.put(upper, lv)
            a = st.a
            result = 'this'
        elif op == 'shift':
            result = 'undefined' if not a or a[0] is None else str(a[0])
            if a:
                st = Store(a)
                for k in range(1, L):
                    st.move(k, k - 1)
                st.delete(L - 1)
                st.length(L - 1)
                a = st.a
        elif op == 'unshift':
            items = [rng.randint(6, 9) for _ in range(rng.randint(0, 3))]
            args = items
            a = items + a
            result = str(len(a))
        elif op == 'join':
            sep = ','
            if rng.random() < 0.5:
                sep = rng.randint(0, 9)
                args = [sep]
            text = ''
            for i, v in enumerate(a):
                if v is None:
                    continue
                text += str(v)
                if i + 1 < L:
                    text += str(sep)
            result = 'T:' + text
        elif op in ('indexOf', 'lastIndexOf'):
            x = rng.randint(0, 5)
            args = [x]
            if op == 'indexOf':
                start = 0
                if rng.random() < 0.6:
                    start = rng.randint(-2, L + 2)
                    args.append(start)
                found = next((i for i in range(start, L) if a[i] == x), -1) if start >= 0 else -1
            else:
                start = L - 1
                if rng.random() < 0.6:
                    start = rng.randint(-2, L + 2)
                    args.append(start)
                start = min(start, L - 1)
                found = next((i for i in range(start, -1, -1) if a[i] == x), -1)
            result = str(found)
        elif op == 'pop':
            result = 'undefined' if not a or a[-1] is None else str(a[-1])
            a = a[:-1]
        elif op == 'push':
            items = [rng.randint(6, 9) for _ in range(rng.randint(0, 3))]
            args = items
            a = a + items
            result = str(len(a))
        else:
            other = [None if rng.random() < 0.3 else rng.randint(0, 5) for _ in range(rng.randint(0, 4))]
            args = ['[' + dump(other) + ']', rng.randint(0, 9)]
            result = 'A:' + dump([v for v in a if v is not None] + [v for v in other if v is not None] + [args[1]])
        f.write('%s\t%s\t%s\t%s\t%s\n' % (before or '-', op, ' '.join(str(x) for x in args) or '-', dump(a) or '-',
                                          result or '-'))
)PY");
  // An Array of "1|_|3" (a hole for '_').
  const auto make = [this](const std::string& spec, Held* out) {
    std::vector<double> values;
    std::stringstream in(spec == "-" ? std::string() : spec);
    for (std::string e; std::getline(in, e, '|');) values.push_back(e == "_" ? std::nan("") : std::stod(e));
    MakeWithHoles(out, values);
    // Trailing holes count too: the store's count is the whole length.
    TBObjectBase* store = JS_ElementStore(out->Object());
    ASSERT_GE(store->slotCapacity, static_cast<int32_t>(values.size()));
    store->slotCount = static_cast<int32_t>(values.size());
  };
  for (const std::string& line : lines) {
    std::vector<std::string> f;
    std::stringstream in(line);
    for (std::string field; std::getline(in, field, '\t');) f.push_back(field);
    ASSERT_EQ(f.size(), 5u) << line;
    Held array;
    make(f[0], &array);
    std::list<Held> held;
    std::vector<RValue> args;
    std::istringstream words(f[2] == "-" ? std::string() : f[2]);
    for (std::string w; words >> w;) {
      if (w[0] == '[') {
        make(w.substr(1, w.size() - 2).empty() ? "-" : w.substr(1, w.size() - 2), &held.emplace_back());
        args.push_back(held.back().v);
      } else {
        args.push_back(Num(std::stod(w)));
      }
    }
    Held out;
    CallMethod(array.Object(), f[1].c_str(), args, &out);
    std::string result;
    if (out.Kind() == VALUE_OBJECT && out.Object() == array.Object()) {
      result = "this";
    } else if (out.Kind() == VALUE_OBJECT) {
      result = "A:" + Dump(out.Object());
    } else if (out.Kind() == VALUE_STRING) {
      result = "T:" + out.Text();
    } else {
      Held text;
      JS_ToString(&text.v, &out.v);
      result = text.Text();
    }
    EXPECT_EQ(Dump(array.Object()), f[3] == "-" ? "" : f[3]) << line;
    const double length = f[3] == "-" ? 0.0 : static_cast<double>(std::count(f[3].begin(), f[3].end(), '|') + 1);
    EXPECT_EQ(GetNumber(array.Object(), "length"), length) << line;
    EXPECT_EQ(result, f[4] == "-" ? "" : f[4]) << line;
  }
  EXPECT_EQ(lines.size(), 3000u);
}

}  // namespace js_array_methods_test
