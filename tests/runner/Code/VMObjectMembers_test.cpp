// The object-model scopes of push and pop: -9 (a member of an object value from the stack, named
// by the variable id), -10 (an object value and a key value from the stack) and -11 (the global
// scope chain), as tables of programs over a built object model. Each error case names its text
// and its error kind.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runner/Code/Function.h"
#include "runner/Code/VM.h"
#include "runner/Code/VMInternal.h"
#include "runner/Javascript/Javascript.h"
#include "runner/Platform/RobinHoodMap.h"
#include "runner/Support/RunState.h"
#include "tests/runner/Code/VMTestSupport.h"
#include "tests/runner/Javascript/JSTestSupport.h"
#include "tools/datafile/Bytecode.h"

// A namespace of its own, so that the names it takes from jstest stay in this file.
namespace vm_object_members_test {

using jstest::Held;
using ::testing::HasSubstr;

using jstest::ArrayLiteralStandIn;

// The getter behind "acc". It ignores its receiver, so a read that gives 42 shows that the getter
// ran and that the accessor value itself was not returned.
void GetFortyTwo(RValue* result, CInstance*, CInstance*, int, RValue*) { RValue_SetReal(result, 42); }
// Tells three outcomes apart: 0 when the setter never ran, -1 when it was called with something
// other than one real number, and otherwise the number it was given.
double g_MemberSetterSaw = 0;
TBObjectBase* g_MemberSetterThis = nullptr;
// The native signature passes the receiver as a CInstance pointer even when it is a plain object,
// so it is cast back before being kept for comparison with the holder.
void RecordSet(RValue*, CInstance* self, CInstance*, int argc, RValue* args) {
  g_MemberSetterThis = reinterpret_cast<TBObjectBase*>(self);
  g_MemberSetterSaw = argc == 1 && RValue_Kind(&args[0]) == VALUE_REAL ? args[0].val : -1;
}
void ThrowBoom(RValue*, CInstance*, CInstance*, int, RValue*) { JS_ThrowTypeError("boom"); }

// Strings of the game's table: 0 "own", 1 "abc", 2 "text", 3 "inherited".
const std::vector<std::string> kStrings = {"own", "abc", "text", "inherited"};

// The holder object sits in global 15 ("pushglobal -5:100015"); its prototype holds "inherited".
// Member names in a program are written "$name" and become their variable ids.
class VMObjectMemberTest : public jstest::JSTest {
 protected:
  // The base set-up runs first because the objects below need the model and its global object. The
  // built-ins are registered before any program is assembled, since programs call them by name.
  void SetUp() override {
    JSTest::SetUp();
    Code_Function_Free();
    JS_RegisterInternalBuiltins(&ArrayLiteralStandIn);
    // The programs have no direct way here to put a bare undefined or unset value on the stack as
    // a holder, so these two built-ins supply one each. They take no arguments, hence "call.i
    // t_undefined 0".
    RegisterBuiltinFunction("t_undefined", [](RValue* result, CInstance*, CInstance*, int, RValue*) {
      RValue_SetUndefined(result);
    }, 0);
    RegisterBuiltinFunction("t_unset", [](RValue* result, CInstance*, CInstance*, int, RValue*) {
      RValue_SetUnset(result);
    }, 0);
    // The recorder variables are globals and keep their values from one test to the next, so each
    // test starts them afresh.
    g_MemberSetterSaw = 0;
    g_MemberSetterThis = nullptr;

    prototype_ = NewObject();
    JS_DefineNumber(prototype_, "inherited", 7, JS_ATTR_ALL);
    object_ = NewObject();
    // "inherited" exists only on the prototype, so a read of it through the holder succeeds only
    // if the chain is followed.
    object_->prototype = prototype_;
    JS_DefineNumber(object_, "own", 1, JS_ATTR_ALL);
    // A member whose name is a digit: the keys 3 as a double and 3 as an int32 both have to become
    // the text "3" to find the 33.
    JS_DefineNumber(object_, "3", 33, JS_ATTR_ALL);
    // Without the configurable attribute a delete must be refused and answer false. The next
    // member lacks the writable attribute instead, so that a store to it must fail.
    JS_DefineNumber(object_, "fixed", 2, MEMBER_ENUMERABLE | MEMBER_WRITABLE);
    JS_DefineNumber(object_, "readonly", 4, MEMBER_ENUMERABLE | MEMBER_CONFIGURABLE);
    JS_SetPropertyDirect(object_, "acc", JS_NewNativeAccessor(&GetFortyTwo, &RecordSet), JS_ATTR_ALL);
    JS_SetPropertyDirect(object_, "throwing", JS_NewNativeAccessor(&ThrowBoom, &ThrowBoom), JS_ATTR_ALL);
    // An array member [10, 20].
    RValue* list = JS_PropertyCell(object_, "list", true);
    // The elements are 10 * (i + 1), which gives 10 at index 0 and 20 at index 1; index and value
    // differ so that one cannot pass for the other.
    for (int32_t i = 0; i < 2; ++i) {
      RValue element = jstest::Num(10.0 * (i + 1));
      RValue_SetIndexed(list, &element, i);
    }
    // This member is built in its cell directly and not through a define call, so its attributes
    // have to be set by hand.
    list->flags = JS_ATTR_ALL;
    // A key that has no primitive value: neither valueOf nor toString can be called.
    TBObjectBase* badKey = NewObject();
    // Both names are defined as numbers, which hides any callable versions further up the chain
    // and leaves nothing that can turn the object into a key.
    JS_DefineNumber(badKey, "valueOf", 1, JS_ATTR_ALL);
    JS_DefineNumber(badKey, "toString", 1, JS_ATTR_ALL);
    JS_DefineObject(object_, "badKey", badKey, JS_ATTR_ALL);

    Held holder;
    RValue_SetObject(&holder.v, object_);
    // Programs reach the holder only through this global slot, so its number has to agree with the
    // 100015 in kHolder.
    RValue_Assign(global_->GetSlot(15), &holder.v);
  }
  void TearDown() override {
    // The switch is global. It is cleared here and not at the end of the test that sets it, so
    // that it is also cleared when that test stops at a failed assertion.
    g_RuntimeDebugSwitches.badReferencesIgnored = false;
    // The programs go first, while the VM and the object model they ran in still exist; the base
    // tear-down comes last, mirroring the set-up.
    programs_.clear();
    Code_Function_Free();
    VM_Free();
    JSTest::TearDown();
  }

  // A name not seen before is given a slot here, so asking for an id can itself grow the variable
  // table. The id is the slot plus a fixed base: slot 15 is written 100015 in a program.
  static int32_t Id(const std::string& name) {
    return kVariableSlotBase + Code_Variable_FindOrAddSlot(nullptr, name.c_str());
  }
  // "$name" -> the variable id of the name.
  static std::string Expand(std::string text) {
    // Each round replaces the first "$name" left, and since the replacement is only digits the
    // search comes to an end. A name stops at the first character that is not a letter, digit or
    // underscore, so "$list[]" keeps its brackets after the id.
    for (size_t at; (at = text.find('$')) != std::string::npos;) {
      size_t end = at + 1;
      while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) != 0 || text[end] == '_')) ++end;
      text.replace(at, end - at, std::to_string(Id(text.substr(at + 1, end - at - 1))));
    }
    return text;
  }
  RValue Run(const std::string& text) {
    const datafile::AssembledCode code = vmtest::AssembleWithBuiltins(Expand(text));
    // The program is kept until TearDown and does not end with this call, so its code outlives
    // whatever the run returned. The caller has to release the returned value, which is why the
    // tests put it in a Held.
    programs_.push_back(std::make_unique<vmtest::Program>(code.bytes, "xyl_Script_members"));
    return vmtest::Execute(*programs_.back());
  }
  // The body inside a try record whose catch returns the thrown value.
  RValue RunCaught(const std::string& body) {
    // The hook takes the byte offset of the catch, which is known only once the code is assembled.
    // The text is therefore assembled twice: first with 0 as the offset, to measure everything
    // before the catch, then with that size filled in. This relies on pushint taking the same room
    // for either number.
    const std::string head = "pushint -1\npushint ";
    const std::string tail = "\ncall.i @@try_hook@@ 2\npopz.v\n" + body + "\nret.v\n";
    const size_t catchAt = vmtest::AssembleWithBuiltins(Expand(head + "0" + tail)).bytes.size();
    // The appended ret.v is the whole catch block and sits exactly at catchAt; it returns the
    // thrown value lying on the stack. A body that does not throw leaves through the ret.v before
    // it, with its own result.
    return Run(head + std::to_string(catchAt) + tail + "ret.v");
  }
  double Member(const char* name) const { return GetNumber(object_, name); }

  // Plain pointers that own nothing: the holder is reachable from the global slot, and the
  // prototype through the holder.
  TBObjectBase* prototype_ = nullptr;
  TBObjectBase* object_ = nullptr;
  std::vector<std::unique_ptr<vmtest::Program>> programs_;
};

// Ends with a newline so that further instructions can be appended directly.
constexpr const char* kHolder = "pushglobal -5:100015\n";

// ---- reads --------------------------------------------------------------------------------------

struct MemberReadCase {
  const char* name;
  std::string program;
  double expected;
};

// The rows cover both ways to name a member. For -9 the name is in the instruction and only the
// holder is on the stack; for -10 the key lies on top of the holder. "push.e 1" before "$list[]"
// is an array index, so it picks the 20.
TEST_F(VMObjectMemberTest, ReadsTakeTheMemberAlongThePrototypeChain) {
  vmtest::StringTable strings(kStrings);
  const std::string holder = kHolder;
  const MemberReadCase cases[] = {
      {"-9 own member", holder + "push.v -9:$own", 1},
      {"-9 inherited member", holder + "push.v -9:$inherited", 7},
      {"-9 getter", holder + "push.v -9:$acc", 42},
      {"-9 element of an array member", holder + "push.e 1\npush.v -9:$list[]", 20},
      {"-9 holder below a scope from the stack", holder + "push.e -9\npush.v stack:$own", 1},
      {"-10 string key", holder + "push.s 0\npush.v -10:0", 1},
      {"-10 number key is its text", holder + "push.d 3\npush.v -10:0", 33},
      {"-10 int32 key is its text", holder + "pushint 3\npush.v -10:0", 33},
      {"-10 key to an inherited member", holder + "push.s 3\npush.v -10:0", 7},
      {"-9 string holder becomes a String", "push.s 1\npush.v -9:$length", 3},
  };
  for (const MemberReadCase& c : cases) {
    Held result;
    result.v = Run(c.program + "\nret.v");
    EXPECT_EQ(TakeError(), "") << c.name;
    ASSERT_EQ(result.Kind(), VALUE_REAL) << c.name;
    EXPECT_EQ(result.v.val, c.expected) << c.name;
  }
}

TEST_F(VMObjectMemberTest, ANumberHolderIsConvertedToAnObject) {
  // Any object would do for a holder made from 5; finding a function under toString shows that the
  // member came from the prototype of the converted number.
  Held result;
  result.v = Run("push.d 5\npush.v -9:$toString\nret.v");
  EXPECT_EQ(TakeError(), "");
  ASSERT_NE(result.Object(), nullptr);
  EXPECT_TRUE(JS_IsFunctionObject(result.Object()));
}

TEST_F(VMObjectMemberTest, TheResultTakesTheHolderSlotAndTheStackBelowIsKept) {
  // 100 below the holder stays: the read replaces only the holder (and the key).
  Held result;
  // Holder and key are both consumed and 33 takes their place, so the add meets 33 and 100 and
  // gives 133. A key or holder left behind would be added instead. The second program does the
  // same with -9: 100 + 1 = 101.
  result.v = Run(std::string("push.d 100\n") + kHolder + "push.d 3\npush.v -10:0\nadd.v.d\nret.v");
  EXPECT_EQ(TakeError(), "");
  EXPECT_EQ(result.v.val, 133.0);
  result.v = Run(std::string("push.d 100\n") + kHolder + "push.v -9:$own\nadd.v.d\nret.v");
  EXPECT_EQ(TakeError(), "");
  EXPECT_EQ(result.v.val, 101.0);
}

// ---- writes -------------------------------------------------------------------------------------

TEST_F(VMObjectMemberTest, WritesStoreAddAndCallSetters) {
  const std::string holder = kHolder;
  // The two pop forms expect opposite orders on the stack. With pop.v.d the value lies below the
  // holder (and key); with pop.i.d it was pushed last. In the second -10 row the stack is holder,
  // key 7, value 12, and 12 ends up in member "7".
  struct WriteCase {
    const char* name;
    std::string program;
    const char* member;
    double expected;
  } cases[] = {
      {"-9 own member, value below", "push.d 5\n" + holder + "pop.v.d -9:$own", "own", 5},
      {"-9 own member, value on top", holder + "push.d 6\npop.i.d -9:$own", "own", 6},
      {"-9 adds a missing member", "push.d 8\n" + holder + "pop.v.d -9:$fresh", "fresh", 8},
      {"-9 an inherited member becomes own", "push.d 9\n" + holder + "pop.v.d -9:$inherited", "inherited", 9},
      {"-10 number key", "push.d 2\n" + holder + "push.d 3\npop.v.d -10:0", "3", 2},
      {"-10 key on top of the value", holder + "push.d 7\nconv.d.v\npush.d 12\npop.i.d -10:0", "7", 12},
      {"-9 holder below a scope from the stack", "push.d 11\n" + holder + "push.e -9\npop.v.d stack:$own", "own", 11},
  };
  for (const WriteCase& c : cases) {
    Held result;
    result.v = Run(c.program + "\npush.d 1\nret.d");
    EXPECT_EQ(TakeError(), "") << c.name;
    EXPECT_EQ(result.v.val, 1.0) << c.name << ": the stack is as it was";
    EXPECT_EQ(Member(c.member), c.expected) << c.name;
  }
  // The store to "inherited" gave the holder a member of its own with the value 9, and must not
  // have touched the 7 on the prototype.
  EXPECT_EQ(GetNumber(prototype_, "inherited"), 7.0);
  Held added;
  JS_GetOwnProperty(object_, &added.v, "fresh");
  // A member that comes into being through a store gets all attributes. The mask is needed because
  // the flags field is compared for its attribute bits alone.
  EXPECT_EQ(added.v.flags & RVALUE_ATTRIBUTE_MASK, JS_ATTR_ALL);
}

TEST_F(VMObjectMemberTest, AWriteToAnAccessorRunsItsSetterWithTheHolderAsThis) {
  Run(std::string("push.d 3\n") + kHolder + "pop.v.d -9:$acc");
  EXPECT_EQ(TakeError(), "");
  EXPECT_EQ(g_MemberSetterSaw, 3.0);
  EXPECT_EQ(g_MemberSetterThis, object_);
  Held member;
  // The own property is fetched without running its getter, so what arrives is the accessor
  // itself; a plain 3 here would mean that the store had replaced it.
  JS_GetOwnProperty(object_, &member.v, "acc");
  EXPECT_TRUE(JS_IsAccessorValue(&member.v)) << "the accessor stays";
}

TEST_F(VMObjectMemberTest, AnIndexedWriteStoresIntoTheMembersArray) {
  Held result;
  result.v = Run(std::string("push.d 99\n") + kHolder + "push.e 0\npop.v.d -9:$list[]\n" + kHolder +
                 "push.e 0\npush.v -9:$list[]\nret.v");
  EXPECT_EQ(TakeError(), "");
  EXPECT_EQ(result.v.val, 99.0);
  // "newlist" does not exist beforehand, so the indexed store has to create both the member and
  // its array, even though the first index written is 1.
  result.v = Run(std::string("push.d 5\n") + kHolder + "push.e 1\npop.v.d -9:$newlist[]\n" + kHolder +
                 "push.e 1\npush.v -9:$newlist[]\nret.v");
  EXPECT_EQ(TakeError(), "");
  EXPECT_EQ(result.v.val, 5.0);
}

TEST_F(VMObjectMemberTest, AStringValueStoredOrRefusedIsReleased) {
  // The sanitizer build reports a leak when the moved value is not released.
  vmtest::StringTable strings(kStrings);
  // Here the string moves from the stack into the member. In the second program the holder is
  // undefined and the store is refused, so the string has nowhere to go and the error path has to
  // release it.
  Run(std::string("push.s 2\n") + kHolder + "pop.v.s -9:$own");
  EXPECT_EQ(TakeError(), "");
  EXPECT_EQ(GetText(object_, "own"), "text");
  Run("push.s 2\ncall.i t_undefined 0\npop.v.s -9:$own");
  EXPECT_THAT(TakeError(), HasSubstr("TypeError: Variable"));
}

// ---- deletes ------------------------------------------------------------------------------------

TEST_F(VMObjectMemberTest, DeletesGiveTheModelsAnswer) {
  vmtest::StringTable strings(kStrings);
  const std::string holder = kHolder;
  // The rows share one holder and run in order, so "own" and "3" are really gone for the rows
  // after them. Deleting a missing member answers true; only a member that may not be removed
  // answers false.
  struct DeleteCase {
    const char* name;
    std::string program;
    bool expected;
    const char* gone;  // the member no longer there afterwards
  } cases[] = {
      {"-9 own member", holder + "pop.v.~ -9:$own", true, "own"},
      {"-10 number key", holder + "push.d 3\npop.v.~ -10:0", true, "3"},
      {"-9 missing member", holder + "pop.v.~ -9:$missing", true, nullptr},
      {"-9 not configurable", holder + "pop.v.~ -9:$fixed", false, nullptr},
  };
  for (const DeleteCase& c : cases) {
    Held result;
    result.v = Run(c.program + "\nret.v");
    EXPECT_EQ(TakeError(), "") << c.name;
    ASSERT_EQ(result.Kind(), VALUE_BOOL) << c.name;
    // The kind is already known to be a bool, whose truth is held in the number field as zero or
    // non-zero.
    EXPECT_EQ(result.v.val != 0.0, c.expected) << c.name;
    if (c.gone != nullptr) {
      Held own;
      JS_GetOwnProperty(object_, &own.v, c.gone);
      EXPECT_EQ(own.Kind(), VALUE_UNSET) << c.name;
    }
  }
  EXPECT_EQ(Member("fixed"), 2.0);
  // The inherited member is not the holder's own: it stays where it is.
  Held result;
  // The delete answers 1 although nothing was removed: the holder has no own member of that name,
  // which counts as success, and the read afterwards still finds 7 through the prototype.
  result.v = Run(holder + "pop.v.~ -9:$inherited\nret.v");
  EXPECT_EQ(result.v.val, 1.0);
  EXPECT_EQ(Member("inherited"), 7.0);
}

// ---- the scope chain -----------------------------------------------------------------------------

TEST_F(VMObjectMemberTest, TheScopeChainIsReadWrittenAndDeletedFromTheGlobalOn) {
  // Two slots nothing along the chain holds: past every global the model defined and past the
  // members of the built-in object behind the global (one per built-in registered so far).
  const auto held = [&](int32_t id) {
    // The walk starts behind the global object, as the global's own slots are excluded by starting
    // the search at its slot count. An object may have no member table at all, hence the null
    // check.
    for (TBObjectBase* o = global_->prototype; o != nullptr; o = o->prototype) {
      if (o->memberHash != nullptr && o->memberHash->FindSlot(id) != nullptr) return true;
    }
    return false;
  };
  int32_t first = global_->slotCount;
  while (held(first) || held(first + 1)) ++first;
  // The two slots play different parts: the first is held by nobody until a program writes it, the
  // second is planted on the prototype by the test.
  const int32_t second = first + 1;
  const std::string a = std::to_string(kVariableSlotBase + first);
  const std::string b = std::to_string(kVariableSlotBase + second);
  Held result;
  // With no holder along the chain the store creates the variable on the global object itself,
  // where GetSlot finds the 4 below.
  result.v = Run("push.d 4\npop.v.d -11:" + a + "\npush.v -11:" + a + "\nret.v");
  EXPECT_EQ(TakeError(), "");
  EXPECT_EQ(result.v.val, 4.0);
  EXPECT_EQ(global_->GetSlot(first)->val, 4.0);
  // A slot only the global's prototype holds is read (and written) there.
  TBObjectBase* next = global_->prototype;
  ASSERT_NE(next, nullptr);
  RValue_SetReal(next->GetSlot(second), 6);
  // The slot is filled directly, so it is given its attributes by hand; the delete further down
  // needs the variable to be removable.
  next->GetSlot(second)->flags = JS_ATTR_ALL;
  result.v = Run("push.v -11:" + b + "\nret.v");
  EXPECT_EQ(TakeError(), "");
  EXPECT_EQ(result.v.val, 6.0);
  // A store through the scope chain changes the variable where it is found. This is unlike a -9
  // store, which gives the holder a member of its own: here the prototype's slot becomes 5 and the
  // global's stays unset.
  Run("push.d 5\npop.v.d -11:" + b);
  EXPECT_EQ(TakeError(), "");
  EXPECT_EQ(next->GetSlot(second)->val, 5.0);
  EXPECT_EQ(RValue_Kind(global_->GetSlot(second)), VALUE_UNSET);
  // delete: the first holder along the chain.
  result.v = Run("pop.v.~ -11:" + b + "\nret.v");
  EXPECT_EQ(TakeError(), "");
  ASSERT_EQ(result.Kind(), VALUE_BOOL);
  EXPECT_EQ(result.v.val, 1.0);
  EXPECT_EQ(RValue_Kind(next->GetSlot(second)), VALUE_UNSET);
  // Nobody holds it now.
  Run("push.v -11:" + b + "\nret.v");
  EXPECT_THAT(TakeError(), HasSubstr("(" + b + ", -2147483648) not set before reading it."));
}

// ---- errors ---------------------------------------------------------------------------------------

TEST_F(VMObjectMemberTest, EachErrorHasItsTextAndKind) {
  vmtest::StringTable strings(kStrings);
  // The messages contain the numeric id, which depends on the slots handed out so far, so it is
  // looked up and not written into the expected text.
  const std::string own = std::to_string(Id("own"));
  const std::string missing = std::to_string(Id("missing"));
  const std::string holder = kHolder;
  // The last number in the brackets is the array index. Without one it reads -2147483648, and with
  // "push.e 2" it reads 2. The bad-key rows push the holder twice: the upper one is used up to
  // fetch the key, the lower one remains as the object to access.
  const struct {
    const char* name;
    std::string program;
    std::string error;
  } cases[] = {
      {"-9 read of undefined", "call.i t_undefined 0\npush.v -9:$own",
       "TypeError: Variable <unknown_object>.own(" + own + ", -2147483648) cannot be resolved."},
      {"-9 read of unset", "call.i t_unset 0\npush.v -9:$own",
       "TypeError: Variable <unknown_object>.own(" + own + ", -2147483648) cannot be resolved."},
      {"-9 read with an index names it", "call.i t_unset 0\npush.e 2\npush.v -9:$own[]",
       "TypeError: Variable <unknown_object>.own(" + own + ", 2) cannot be resolved."},
      {"-10 read of undefined", "call.i t_undefined 0\npush.d 3\npush.v -10:0",
       "TypeError: Variable <unknown_object>[3](0, -2147483648) cannot be resolved."},
      {"-10 read of unset with a string key", "call.i t_unset 0\npush.s 1\npush.v -10:0",
       "TypeError: Variable <unknown_object>[abc](0, -2147483648) cannot be resolved."},
      {"-9 write to undefined", "push.d 1\ncall.i t_undefined 0\npop.v.d -9:$own",
       "TypeError: Variable <unknown_object>.own(" + own + ", -2147483648) cannot be resolved."},
      {"-10 write to unset", "push.d 1\ncall.i t_unset 0\npush.d 3\npop.v.d -10:0",
       "TypeError: Variable <unknown_object>[3](0, -2147483648) cannot be resolved."},
      {"-9 read of null", "call.i @@Null@@ 0\npush.v -9:$own", "TypeError: unable to convert to object"},
      {"-10 write to null", "push.d 1\ncall.i @@Null@@ 0\npush.d 3\npop.v.d -10:0",
       "TypeError: unable to convert to object"},
      {"-10 key without a primitive", holder + holder + "push.v -9:$badKey\npush.v -10:0",
       "TypeError: could not convert array-style access key to a string"},
      {"-10 write with a key without a primitive", "push.d 1\n" + holder + holder + "push.v -9:$badKey\npop.v.d -10:0",
       "TypeError: could not convert array-style access key to a string"},
      {"-9 delete on unset", "call.i t_unset 0\npop.v.~ -9:$own", "ReferenceError: Cannot find variable to delete"},
      {"-10 delete on undefined", "call.i t_undefined 0\npush.d 3\npop.v.~ -10:0",
       "ReferenceError: Cannot find variable to delete"},
      {"-9 delete on a number", "push.d 5\npop.v.~ -9:$own", "ReferenceError: Cannot find variable to delete"},
      {"-9 read of a missing member", holder + "push.v -9:$missing",
       "Variable <unknown_object>.missing(" + missing + ", -2147483648) not set before reading it."},
      {"-9 write to a read-only member", "push.d 1\n" + holder + "pop.v.d -9:$readonly",
       "Pop :: Execution Error - Variable set failed readonly - read only variable?"},
      {"-9 index into a member out of range", holder + "push.e 5\npush.v -9:$list[]",
       "Push :: Execution Error - Variable Index [0,5] out of range [1,2]"},
      {"-9 a getter that throws", holder + "push.v -9:$throwing", "TypeError: boom"},
      {"-9 a setter that throws", "push.d 1\n" + holder + "pop.v.d -9:$throwing", "TypeError: boom"},
  };
  for (const auto& c : cases) {
    Held result;
    // Code after the failing instruction would return a real 1, so any other kind of result shows
    // that the run did not go on.
    result.v = Run(c.program + "\npush.d 1\nret.d");
    EXPECT_THAT(TakeError(), HasSubstr(c.error)) << c.name;
    EXPECT_NE(result.Kind(), VALUE_REAL) << c.name << ": the run stopped at the error";
  }
}

TEST_F(VMObjectMemberTest, ThrownErrorsAreCaughtWithTheirMessage) {
  const std::string own = std::to_string(Id("own"));
  // A key is any text the code made: the message names it whole.
  const std::string longKey(700, 'k');
  std::vector<std::string> texts = kStrings;
  // Appended after the four usual strings, so programs reach it as "push.s 4".
  texts.push_back(longKey);
  vmtest::StringTable strings(texts);
  // The expected messages lack the "TypeError: " prefix of the uncaught form, because the message
  // member of the thrown object holds the text alone.
  const struct {
    const char* name;
    std::string body;
    std::string message;
  } cases[] = {
      {"-9 read", "call.i t_undefined 0\npush.v -9:$own",
       "Variable <unknown_object>.own(" + own + ", -2147483648) cannot be resolved."},
      {"-10 write", "push.d 1\nconv.d.v\ncall.i t_unset 0\npush.d 3\npop.v.v -10:0",
       "Variable <unknown_object>[3](0, -2147483648) cannot be resolved."},
      {"-10 read with a long key", "call.i t_unset 0\npush.s 4\npush.v -10:0",
       "Variable <unknown_object>[" + longKey + "](0, -2147483648) cannot be resolved."},
      {"-9 delete", "call.i t_unset 0\npop.v.~ -9:$own", "Cannot find variable to delete"},
      {"-9 getter", std::string(kHolder) + "push.v -9:$throwing", "boom"},
  };
  for (const auto& c : cases) {
    Held result;
    result.v = RunCaught(c.body);
    // A caught error must not be reported as well, so the error text has to be empty before the
    // thrown object is looked at.
    EXPECT_EQ(TakeError(), "") << c.name;
    ASSERT_NE(result.Object(), nullptr) << c.name;
    EXPECT_EQ(GetText(result.Object(), "message"), c.message) << c.name;
  }
}

TEST_F(VMObjectMemberTest, ToleratedBadReferencesReadUndefinedAndSkipTheStore) {
  // TearDown switches this off again, also when an assertion below ends the test early.
  g_RuntimeDebugSwitches.badReferencesIgnored = true;
  for (const char* program : {"call.i t_undefined 0\npush.v -9:$own", "call.i t_unset 0\npush.v -9:$own",
                              "call.i t_unset 0\npush.d 3\npush.v -10:0"}) {
    Held result;
    result.v = Run(std::string(program) + "\nret.v");
    EXPECT_EQ(TakeError(), "") << program;
    EXPECT_EQ(result.Kind(), VALUE_UNDEFINED) << program;
  }
  Held result;
  // The store is skipped but the code goes on: it returns its 1, and "own" keeps the 1 from the
  // set-up where a store would have made it 2.
  result.v = Run("push.d 2\ncall.i t_unset 0\npop.v.d -9:$own\npush.d 1\nret.d");
  EXPECT_EQ(TakeError(), "");
  EXPECT_EQ(result.v.val, 1.0);
  EXPECT_EQ(Member("own"), 1.0);
  // Tolerance covers the undefined holder only: null still cannot be an object, and a delete
  // still needs an object.
  Run("call.i @@Null@@ 0\npush.v -9:$own\nret.v");
  EXPECT_THAT(TakeError(), HasSubstr("TypeError: unable to convert to object"));
  Run("call.i t_unset 0\npop.v.~ -9:$own\nret.v");
  EXPECT_THAT(TakeError(), HasSubstr("ReferenceError: Cannot find variable to delete"));
}

}  // namespace vm_object_members_test
