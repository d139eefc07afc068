// Properties of the model: get, put, define and delete along prototype chains with their
// attributes, accessor pairs, descriptors, slot storage and the enumeration order of for-in.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "runner/Code/GC.h"
#include "runner/Code/VariableNames.h"
#include "runner/Javascript/JS_Standard.h"
#include "runner/Platform/GlobalObjectTable.h"
#include "tests/runner/Javascript/JSTestSupport.h"

// A namespace of its own, so that the names it takes from jstest stay in this file.
namespace js_object_test {

using jstest::Held;
using jstest::JSTest;
using jstest::Num;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

using JSObjectTest = JSTest;

RValue WithAttributes(RValue v, uint32_t attributes) {
  v.flags = attributes;
  return v;
}

std::vector<std::string> Names(TBObjectBase* object, uint32_t mask, bool prototypes, bool internal = false) {
  std::vector<std::string> names;
  JS_PropertyEnumerator* e = JS_PropertyEnumerator_Create(object, mask);
  e->prototypes = prototypes;
  e->internalNames = internal;
  Held name;
  while (JS_PropertyEnumerator_Next(e, &name.v)) names.push_back(name.Text());
  JS_PropertyEnumerator_Delete(e);
  return names;
}

TEST_F(JSObjectTest, PropertiesAreFoundAlongThePrototypeChain) {
  TBObjectBase* base = NewObject();
  TBObjectBase* derived = NewObject();
  derived->prototype = base;
  JS_DefineNumber(base, "shared", 1, JS_ATTR_ALL);
  JS_DefineNumber(derived, "own", 2, JS_ATTR_ALL);
  EXPECT_EQ(GetNumber(derived, "shared"), 1.0);
  EXPECT_EQ(GetNumber(derived, "own"), 2.0);
  Held h;
  JS_GetOwnProperty(derived, &h.v, "shared");
  EXPECT_EQ(h.Kind(), VALUE_UNSET);
  JS_GetProperty(derived, &h.v, "missing");
  EXPECT_EQ(h.Kind(), VALUE_UNSET);
  // Every standard object ends at Object.prototype, which has no prototype.
  EXPECT_EQ(base->prototype, g_JS.objectPrototype);
  EXPECT_EQ(g_JS.objectPrototype->prototype, nullptr);
  EXPECT_EQ(g_JS.functionPrototype->prototype, g_JS.objectPrototype);
}

TEST_F(JSObjectTest, PutKeepsAttributesAndGivesNewNamesAll) {
  TBObjectBase* object = NewObject();
  JS_DefineNumber(object, "fixed", 1, MEMBER_WRITABLE);
  RValue five = Num(5);
  EXPECT_TRUE(JS_Put(object, &five, "fixed", false));
  EXPECT_TRUE(JS_Put(object, &five, "fresh", false));
  Held h;
  JS_GetOwnProperty(object, &h.v, "fixed");
  EXPECT_EQ(h.v.val, 5.0);
  EXPECT_EQ(h.v.flags & RVALUE_ATTRIBUTE_MASK, MEMBER_WRITABLE);
  JS_GetOwnProperty(object, &h.v, "fresh");
  EXPECT_EQ(h.v.flags & RVALUE_ATTRIBUTE_MASK, JS_ATTR_ALL);
}

TEST_F(JSObjectTest, ReadOnlyAndNonExtensibleRefusePuts) {
  TBObjectBase* object = NewObject();
  JS_DefineNumber(object, "ro", 1, MEMBER_ENUMERABLE);
  RValue two = Num(2);
  EXPECT_FALSE(JS_CanPut(object, "ro"));
  EXPECT_FALSE(JS_Put(object, &two, "ro", false));
  EXPECT_EQ(GetNumber(object, "ro"), 1.0);
  // A read-only property on the prototype also refuses the put on the object.
  TBObjectBase* derived = NewObject();
  derived->prototype = object;
  EXPECT_FALSE(JS_Put(derived, &two, "ro", false));
  object->flags &= ~OBJECT_FLAG_EXTENSIBLE;
  EXPECT_FALSE(JS_CanPut(object, "newName"));
  RValue v = WithAttributes(Num(3), JS_ATTR_ALL);
  EXPECT_EQ(JS_DefineOwnProperty(object, "newName", &v, false), 0);
  EXPECT_EQ(JS_DefineOwnProperty(object, "newName", &v, true), 2);
  EXPECT_TRUE(LastError().empty());
}

TEST_F(JSObjectTest, DefineFollowsTheAttributeRules) {
  struct Case {
    const char* what;
    uint32_t current;
    double currentValue;
    uint32_t wanted;
    double wantedValue;
    int32_t answer;
  };
  const Case cases[] = {
      {"same value and attributes", 0, 1, 0, 1, 1},
      {"configurable may change anything", MEMBER_CONFIGURABLE, 1, MEMBER_ENUMERABLE, 2, 1},
      {"non-configurable cannot become configurable", 0, 1, MEMBER_CONFIGURABLE, 1, 0},
      {"non-configurable cannot become enumerable", 0, 1, MEMBER_ENUMERABLE, 1, 0},
      {"non-configurable, non-writable cannot become writable", 0, 1, MEMBER_WRITABLE, 1, 0},
      {"non-configurable, non-writable keeps its value", 0, 1, 0, 2, 0},
      {"non-configurable but writable takes a new value", MEMBER_WRITABLE, 1, MEMBER_WRITABLE, 2, 1},
  };
  for (const Case& c : cases) {
    TBObjectBase* object = NewObject();
    RValue current = WithAttributes(Num(c.currentValue), c.current);
    ASSERT_EQ(JS_DefineOwnProperty(object, "p", &current, false), 1) << c.what;
    RValue wanted = WithAttributes(Num(c.wantedValue), c.wanted);
    EXPECT_EQ(JS_DefineOwnProperty(object, "p", &wanted, false), c.answer) << c.what;
    EXPECT_EQ(JS_DefineOwnProperty(object, "p", &wanted, true), c.answer == 1 ? 1 : 2) << c.what;
    Held h;
    JS_GetOwnProperty(object, &h.v, "p");
    EXPECT_EQ(h.v.val, c.answer == 1 ? c.wantedValue : c.currentValue) << c.what;
  }
}

TEST_F(JSObjectTest, AnUndefinedPropertyCountsAsAbsent) {
  TBObjectBase* object = NewObject();
  RValue undefined = WithAttributes(jstest::Undefined(), 0);
  ASSERT_EQ(JS_DefineOwnProperty(object, "p", &undefined, false), 1);
  RValue v = WithAttributes(Num(4), 0);
  EXPECT_EQ(JS_DefineOwnProperty(object, "p", &v, false), 1);
  EXPECT_EQ(GetNumber(object, "p"), 4.0);
}

TEST_F(JSObjectTest, RedefiningAnAccessorWithAnAccessorIsFatal) {
  TBObjectBase* object = NewObject();
  RValue first = WithAttributes(jstest::Obj(JS_NewAccessor(nullptr, nullptr)), MEMBER_CONFIGURABLE);
  ASSERT_EQ(JS_DefineOwnProperty(object, "p", &first, false), 1);
  RValue second = WithAttributes(jstest::Obj(JS_NewAccessor(nullptr, nullptr)), 0);
  JS_DefineOwnProperty(object, "p", &second, false);
  EXPECT_THAT(TakeError(), HasSubstr("these are both accessors i guess??"));
}

TEST_F(JSObjectTest, DeleteHonoursConfigurable) {
  TBObjectBase* object = NewObject();
  JS_DefineNumber(object, "loose", 1, JS_ATTR_ALL);
  JS_DefineNumber(object, "fixed", 2, MEMBER_WRITABLE);
  Held h;
  JS_DeleteProperty(object, &h.v, "loose", false);
  EXPECT_EQ(h.v.val, 1.0);
  EXPECT_EQ(GetNumber(object, "loose"), -12345.0);  // gone
  JS_DeleteProperty(object, &h.v, "never", false);
  EXPECT_EQ(h.v.val, 1.0);
  JS_DeleteProperty(object, &h.v, "fixed", false);
  EXPECT_EQ(h.Kind(), VALUE_BOOL);
  EXPECT_EQ(h.v.val, 0.0);
  EXPECT_EQ(GetNumber(object, "fixed"), 2.0);
  // With the throw flag a TypeError goes up; nothing catches it here, so it is reported.
  JS_DeleteProperty(object, &h.v, "fixed", true);
  EXPECT_THAT(TakeError(), HasSubstr("Unable to find a handler for exception TypeError: Trying to delete a "
                                     "non-configurable variable in a strict mode script.\n\n"));
}

void GetTen(RValue* result, CInstance*, CInstance*, int, RValue*) { RValue_SetReal(result, 10); }
double g_SetterSaw = 0;
TBObjectBase* g_SetterThis = nullptr;
void RecordSet(RValue*, CInstance* self, CInstance*, int argc, RValue* args) {
  g_SetterThis = reinterpret_cast<TBObjectBase*>(self);
  g_SetterSaw = argc == 1 ? args[0].val : -1;
}

TEST_F(JSObjectTest, AccessorPairsRunTheirHalves) {
  TBObjectBase* base = NewObject();
  JS_SetPropertyDirect(base, "both", JS_NewNativeAccessor(&GetTen, &RecordSet), JS_ATTR_ALL);
  JS_SetPropertyDirect(base, "setOnly", JS_NewNativeAccessor(nullptr, &RecordSet), JS_ATTR_ALL);
  TBObjectBase* derived = NewObject();
  derived->prototype = base;
  EXPECT_EQ(GetNumber(derived, "both"), 10.0);
  Held h;
  JS_Get(derived, &h.v, "setOnly");
  EXPECT_EQ(h.Kind(), VALUE_UNDEFINED);
  JS_GetProperty(derived, &h.v, "setOnly");
  EXPECT_TRUE(JS_IsAccessorValue(&h.v));
  // A put through a prototype's setter runs it with the object as this and makes no own property.
  RValue seven = Num(7);
  EXPECT_TRUE(JS_Put(derived, &seven, "both", false));
  EXPECT_EQ(g_SetterSaw, 7.0);
  EXPECT_EQ(g_SetterThis, derived);
  JS_GetOwnProperty(derived, &h.v, "both");
  EXPECT_EQ(h.Kind(), VALUE_UNSET);
}

void NoAnswer(RValue*, CInstance*, CInstance*, int, RValue*) {}

// A getter that runs but writes no answer gives undefined, wherever the value is read from.
TEST_F(JSObjectTest, AGetterThatWritesNoAnswerGivesUndefined) {
  Held function;
  JS_Get(global_, &function.v, "Function");  // its body does nothing
  ASSERT_NE(function.Object(), nullptr);
  const struct {
    const char* name;
    TBObjectBase* getter;
  } cases[] = {
      {"a native body that writes nothing", JS_NewNativeFunction(&NoAnswer, 0)},
      {"the Function constructor", function.Object()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TBObjectBase* base = NewObject();
    JS_SetPropertyDirect(base, "quiet", JS_NewAccessor(c.getter, nullptr), JS_ATTR_ALL);
    TBObjectBase* derived = NewObject();
    derived->prototype = base;
    Held h;
    JS_Get(derived, &h.v, "quiet");
    EXPECT_EQ(h.Kind(), VALUE_UNDEFINED);
    // An array-like object's element read so is an element, not a hole: the separator stays.
    TBObjectBase* list = NewObject();
    JS_DefineNumber(list, "length", 2, JS_ATTR_ALL);
    JS_SetPropertyDirect(list, "0", JS_NewAccessor(c.getter, nullptr), JS_ATTR_ALL);
    JS_DefineString(list, "1", "b", JS_ATTR_ALL);
    Held join;
    JS_Get(g_JS.arrayPrototype, &join.v, "join");
    Held text;
    JS_CallFunction(list, &text.v, join.Object(), 0, nullptr);
    EXPECT_EQ(text.Text(), ",b");
  }
}

TEST_F(JSObjectTest, DescriptorsBothWays) {
  TBObjectBase* getter = JS_NewNativeFunction(&GetTen, 0);
  Held property;
  RValue_SetObject(&property.v, JS_NewAccessor(getter, nullptr));
  property.v.flags = MEMBER_ENUMERABLE;
  Held descriptor;
  JS_FromPropertyDescriptor(&descriptor.v, &property.v);
  TBObjectBase* d = descriptor.Object();
  ASSERT_NE(d, nullptr);
  Held field;
  JS_GetOwnProperty(d, &field.v, "set");
  EXPECT_EQ(field.Kind(), VALUE_UNDEFINED);
  EXPECT_EQ(field.v.flags & RVALUE_ATTRIBUTE_MASK, JS_ATTR_ALL);
  JS_GetOwnProperty(d, &field.v, "get");
  EXPECT_EQ(field.Object(), getter);
  JS_GetOwnProperty(d, &field.v, "enumerable");
  EXPECT_EQ(field.v.val, 1.0);
  JS_GetOwnProperty(d, &field.v, "configurable");
  EXPECT_EQ(field.v.val, 0.0);

  // And back: a descriptor object becomes a value with attributes.
  Held back;
  ASSERT_EQ(JS_ToPropertyDescriptor(&back.v, &descriptor.v), 0);
  EXPECT_TRUE(JS_IsAccessorValue(&back.v));
  EXPECT_EQ(back.v.flags & RVALUE_ATTRIBUTE_MASK, MEMBER_ENUMERABLE);
  TBObjectBase* data = NewObject();
  JS_DefineNumber(data, "value", 3, JS_ATTR_ALL);
  RValue yes = jstest::Bool(true);
  JS_DefineValue(data, "writable", &yes, JS_ATTR_ALL);
  RValue dataValue = jstest::Obj(data);
  ASSERT_EQ(JS_ToPropertyDescriptor(&back.v, &dataValue), 0);
  EXPECT_EQ(back.v.val, 3.0);
  EXPECT_EQ(back.v.flags & RVALUE_ATTRIBUTE_MASK, MEMBER_WRITABLE);
  // Data and accessor fields together, or a "get" that cannot be called, are no descriptor.
  JS_DefineNumber(data, "get", 1, JS_ATTR_ALL);
  EXPECT_EQ(JS_ToPropertyDescriptor(&back.v, &dataValue), 1);
  RValue number = Num(1);
  EXPECT_EQ(JS_ToPropertyDescriptor(&back.v, &number), 1);
}

TEST_F(JSObjectTest, SlotValuesGrowWithUndefinedBetween) {
  TBObjectBase* object = JS_AllocObject(3);
  for (int32_t i = 0; i < 3; ++i) {
    RValue v = Num(i);
    JS_SetSlotValue(object, i, &v);
  }
  RValue last = Num(10);
  JS_SetSlotValue(object, 10, &last);
  ASSERT_EQ(object->slotCount, 11);
  EXPECT_GE(object->slotCapacity, 11);
  for (int32_t i = 3; i < 10; ++i) EXPECT_EQ(RValue_Kind(&object->slots[i]), VALUE_UNDEFINED) << i;
  EXPECT_EQ(object->slots[10].val, 10.0);
  EXPECT_EQ(object->slots[10].flags & RVALUE_ATTRIBUTE_MASK, JS_ATTR_BUILTIN);
  // Slots from script numbers never reach past what the runner keeps.
  JS_SetSlotValue(object, kJS_MaxElements + 5, &last);
  EXPECT_EQ(object->slotCount, 11);
}

TEST_F(JSObjectTest, EnumerationYieldsOwnThenUnshadowedPrototypeNames) {
  TBObjectBase* base = NewObject();
  JS_DefineNumber(base, "inherited", 1, JS_ATTR_ALL);
  JS_DefineNumber(base, "shadowed", 1, JS_ATTR_ALL);
  JS_DefineNumber(base, "hidden", 1, MEMBER_WRITABLE);
  TBObjectBase* derived = NewObject();
  derived->prototype = base;
  JS_DefineNumber(derived, "own", 2, JS_ATTR_ALL);
  JS_DefineNumber(derived, "shadowed", 2, JS_ATTR_ALL);
  JS_DefineNumber(derived, "[[internal]]", 2, JS_ATTR_ALL);
  std::vector<std::string> own = Names(derived, MEMBER_ENUMERABLE, false);
  std::sort(own.begin(), own.end());
  EXPECT_THAT(own, ElementsAre("own", "shadowed"));
  // Own names first (member order), then the prototype's that are not shadowed.
  std::vector<std::string> all = Names(derived, MEMBER_ENUMERABLE, true);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all.back(), "inherited");
  // Mask 0 lists non-enumerable names; the internal flag admits "[[" names.
  std::vector<std::string> everything = Names(derived, 0, true, true);
  EXPECT_NE(std::find(everything.begin(), everything.end(), "hidden"), everything.end());
  EXPECT_NE(std::find(everything.begin(), everything.end(), "[[internal]]"), everything.end());
}

// A name shadowed by a property of equal value and attributes is still shadowed: the inherited
// one is not listed a second time, at any depth of the chain.
TEST_F(JSObjectTest, ANameShadowedByAnEqualValueIsListedOnce) {
  TBObjectBase* base = NewObject();
  JS_DefineNumber(base, "count", 0, JS_ATTR_ALL);
  JS_DefineNumber(base, "deep", 7, JS_ATTR_ALL);
  RValue yes = jstest::Bool(true);
  JS_DefineValue(base, "flag", &yes, JS_ATTR_ALL);
  TBObjectBase* middle = NewObject();
  middle->prototype = base;
  JS_DefineNumber(middle, "deep", 7, JS_ATTR_ALL);
  TBObjectBase* derived = NewObject();
  derived->prototype = middle;
  JS_DefineNumber(derived, "count", 0, JS_ATTR_ALL);
  JS_DefineValue(derived, "flag", &yes, JS_ATTR_ALL);
  std::vector<std::string> names = Names(derived, MEMBER_ENUMERABLE, true);
  std::sort(names.begin(), names.end());
  EXPECT_THAT(names, ElementsAre("count", "deep", "flag"));
}

TEST_F(JSObjectTest, EnumerationOfAnArrayGivesMembersThenIndices) {
  Held array;
  JS_NewArrayObject(&array.v, 4);
  TBObjectBase* a = array.Object();
  RValue v = Num(1);
  JS_Put(a, &v, "0", false);
  JS_Put(a, &v, "2", false);
  JS_Put(a, &v, "name", false);
  // Elements stored by assignment are configurable and writable only; the literal's elements are
  // enumerable as well. Element 1, the undefined filler, is not listed; nor is "length".
  EXPECT_THAT(Names(a, MEMBER_ENUMERABLE, false), ElementsAre("name"));
  TBObjectBase* store = JS_ElementStore(a);
  store->slots[0].flags = JS_ATTR_ALL;
  store->slots[2].flags = JS_ATTR_ALL;
  EXPECT_THAT(Names(a, MEMBER_ENUMERABLE, false), ElementsAre("name", "0", "2"));
  // Without a mask: the two members (in member-hash order), then every index.
  const std::vector<std::string> all = Names(a, 0, false);
  ASSERT_EQ(all.size(), 5u);
  EXPECT_THAT(std::vector<std::string>(all.begin() + 2, all.end()), ElementsAre("0", "1", "2"));
}

// The global object keeps its variables in its slots, one per name id, and has no member hash:
// those are the names it lists. A variable that holds an object is no element store.
TEST_F(JSObjectTest, EnumerationOfTheGlobalObjectGivesItsVariables) {
  ASSERT_NE(global_->slots, nullptr);
  EXPECT_EQ(global_->memberHash, nullptr);
  const std::vector<std::string> enumerable = Names(global_, MEMBER_ENUMERABLE, false);
  EXPECT_THAT(enumerable, ::testing::IsSupersetOf({"lw", "global"}));
  EXPECT_THAT(enumerable, ::testing::Not(::testing::Contains("NaN")));
  EXPECT_THAT(Names(global_, 0, false), ::testing::IsSupersetOf({"NaN", "Infinity", "Math", "JSON", "parseInt"}));

  const char* atSlot1 = nullptr;
  for (const char* name : {"undefined", "NaN", "Infinity", "isNaN", "isFinite", "Function"}) {
    if (Code_Variable_FindSlot(global_, name) == 1) atSlot1 = name;
  }
  ASSERT_NE(atSlot1, nullptr);
  Held array;
  New("Array", {Num(1), Num(2)}, &array);
  JS_DefineValue(global_, atSlot1, &array.v, JS_ATTR_ALL);
  const std::vector<std::string> all = Names(global_, 0, false);
  EXPECT_THAT(all, ::testing::Contains(atSlot1));
  EXPECT_THAT(all, ::testing::Not(::testing::Contains("0")));
  EXPECT_EQ(std::count(all.begin(), all.end(), std::string(atSlot1)), 1);
}

TEST_F(JSObjectTest, EnumerationFollowsChangesWhileItRuns) {
  TBObjectBase* object = NewObject();
  JS_DefineNumber(object, "a", 1, JS_ATTR_ALL);
  JS_DefineNumber(object, "b", 1, JS_ATTR_ALL);
  JS_PropertyEnumerator* e = JS_PropertyEnumerator_Create(object, MEMBER_ENUMERABLE);
  Held name;
  ASSERT_TRUE(JS_PropertyEnumerator_Next(e, &name.v));
  const std::string first = name.Text();
  Held result;
  JS_DeleteProperty(object, &result.v, first == "a" ? "b" : "a", false);
  // Not a snapshot: the deleted name is not produced.
  EXPECT_FALSE(JS_PropertyEnumerator_Next(e, &name.v));
  JS_PropertyEnumerator_Delete(e);
}

TEST_F(JSObjectTest, EnumerationGivesLongNamesWhole) {
  // Names far longer than any fixed buffer, own and reached through the prototype walk.
  TBObjectBase* object = NewObject();
  const std::string longName(300, 'k');
  JS_DefineNumber(object, longName.c_str(), 1, JS_ATTR_ALL);
  EXPECT_THAT(Names(object, MEMBER_ENUMERABLE, false), ElementsAre(longName));
  TBObjectBase* derived = NewObject();
  derived->prototype = object;
  EXPECT_THAT(Names(derived, MEMBER_ENUMERABLE, true), ElementsAre(longName));
}

// The standard prototypes are the collector's roots for as long as the model lives, also once game
// code has stored its own values in the globals that named their constructors, and also after a
// collection has moved them to lower slots of the object table.
class JSPrototypeRootsTest : public ScriptObjectTest {
 protected:
  void TearDown() override {
    GC_SetEnabled(false);
    ScriptObjectTest::TearDown();
  }
  static bool InTable(const TBObjectBase* object) {
    const int32_t i = object->tableIndex;
    return i >= 0 && i < GlobalObjectTable.capacity && GlobalObjectTable.items[i] == object;
  }
};

TEST_F(JSPrototypeRootsTest, PrototypesOutliveCollectionsThatMoveThem) {
  TBObjectBase* global = TBObjectBase_Alloc(16, VALUE_UNSET, true);
  Variable_Global_SetInstance(global, 16);
  GC_SetEnabled(true);
  GC_Start(global);
  // Made before the model and dropped: its slot below the prototypes is what the compaction fills.
  JS_AllocObject(0);
  JS_Init();
  struct Case {
    const char* global;
    TBObjectBase* prototype;
  };
  const Case cases[] = {{"Array", g_JS.arrayPrototype},
                        {"Boolean", g_JS.booleanPrototype},
                        {"TypeError", g_JS.errorPrototypes[JS_TYPE_ERROR]}};
  for (const Case& c : cases) {
    RValue* cell = JS_PropertyCell(global, c.global, false);
    ASSERT_NE(cell, nullptr) << c.global;
    RValue_SetReal(cell, 1);
  }
  const int32_t before = g_JS.arrayPrototype->tableIndex;
  for (int32_t generation = 0; generation < 4; ++generation) GC_CollectGeneration(generation, generation, true);
  EXPECT_LT(g_JS.arrayPrototype->tableIndex, before);  // the compaction did move it
  for (const Case& c : cases) EXPECT_TRUE(InTable(c.prototype)) << c.global;
  // A second round finds them where they were moved to.
  for (int32_t generation = 0; generation < 4; ++generation) GC_CollectGeneration(generation, 4 + generation, true);
  for (const Case& c : cases) EXPECT_TRUE(InTable(c.prototype)) << c.global;
  Held array;
  JS_NewArrayObject(&array.v, 1);
  EXPECT_EQ(array.Object()->prototype, cases[0].prototype);
  EXPECT_TRUE(JS_ClassIs(array.Object()->prototype, "[[Array]]"));
}

}  // namespace js_object_test

namespace js_object_test {

TEST_F(JSObjectTest, EnumerationWalksAPrototypeChainDeeperThanTheStack) {
  TBObjectBase* bottom = NewObject();
  JS_DefineNumber(bottom, "deepest", 1, JS_ATTR_ALL);
  TBObjectBase* top = bottom;
  for (int32_t i = 0; i < 200000; ++i) {
    TBObjectBase* o = NewObject();
    o->prototype = top;
    top = o;
  }
  JS_DefineNumber(top, "own", 2, JS_ATTR_ALL);
  EXPECT_THAT(Names(top, MEMBER_ENUMERABLE, true), ElementsAre("own", "deepest"));
  // Deleted part way down, the enumerators of the prototypes go with it.
  JS_PropertyEnumerator* e = JS_PropertyEnumerator_Create(top, MEMBER_ENUMERABLE);
  e->prototypes = true;
  Held name;
  ASSERT_TRUE(JS_PropertyEnumerator_Next(e, &name.v));
  ASSERT_TRUE(JS_PropertyEnumerator_Next(e, &name.v));
  EXPECT_EQ(name.Text(), "deepest");
  JS_PropertyEnumerator_Delete(e);
}

}  // namespace js_object_test
