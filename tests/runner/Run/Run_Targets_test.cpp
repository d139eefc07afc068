/*
 * Checks which instances a target number reaches when a variable is read or written through it and
 * when a with-block runs over it. The fixture loads a chain of three objects and one apart, and
 * the tests place numbered values in instances with WithValue. Get and Set then go through the
 * target, while Read looks at one instance directly, which shows who was really written. The
 * with-block tests reuse that world and collect the visited ids in order. TargetNotFound and
 * g_ErrorState are global results that the calls leave behind, so they are checked right after the
 * call concerned.
 */
#include <string>

#include "runner/Code/ErrorState.h"
#include "runner/Code/RValue.h"
#include "runner/Room/RoomWorld.h"
#include "runner/Run/Run_Targets.h"

using ::testing::HasSubstr;

namespace run_targets_test {
constexpr int32_t kSlot = 2;
// The same variable in the numbering of the by-variable calls, which is the slot plus 100000; the
// slot calls take the bare 2.
constexpr int32_t kVar = 100000 + kSlot;

RValue Real(double d) {
  RValue v{};
  RValue_SetReal(&v, d);
  return v;
}

class VariableTargetsTest : public RoomWorldTest {
 protected:
  void SetUp() override {
    RoomWorldTest::SetUp();
    // Four variables give slots 0 to 3, so kSlot is valid in every instance the tests make.
    Object_Seams().instanceVariableCount = [] { return int32_t{4}; };
    // obj_base <- obj_mid <- obj_leaf; obj_other apart.
    LoadAndBuild({Obj("obj_base"), Obj("obj_mid", 0), Obj("obj_leaf", 1), Obj("obj_other")});
  }
  // Writes straight to the instance, so setting up a test does not depend on the target lookup
  // being tested.
  CInstance* WithValue(int32_t object, double value, float depth = 0) {
    CInstance* i = Make(object, depth);
    RValue v = Real(value);
    Variable_SetValue(i, kVar, static_cast<int32_t>(0x80000000u), &v);
    return i;
  }
  double Read(CInstance* i) {
    RValue r{};
    EXPECT_TRUE(Variable_GetValue(i, kVar, static_cast<int32_t>(0x80000000u), &r));
    return r.val;
  }
  // (found, value) read through a target.
  std::pair<bool, double> Get(int32_t target) {
    RValue r{};
    const bool ok = Variable_GetFromTarget(target, kVar, static_cast<int32_t>(0x80000000u), &r);
    // A failed read gives 0.0, never the leftover content of r, so the pair can be compared as a
    // whole.
    return {ok, ok ? r.val : 0.0};
  }
  bool Set(int32_t target, double value) {
    RValue v = Real(value);
    return Variable_SetOnTarget(target, kVar, static_cast<int32_t>(0x80000000u), &v);
  }
};

TEST_F(VariableTargetsTest, AllReadsTheFirstAliveInstanceOfTheRoom) {
  // Depth -10 puts the dead instance ahead of the others, so reading 2 proves it was skipped and
  // not merely listed later.
  CInstance* dead = WithValue(3, 1, -10);
  dead->instanceFlags |= INSTANCE_DEAD;
  WithValue(3, 2, 0);
  WithValue(3, 3, 10);
  EXPECT_EQ(Get(-3), std::make_pair(true, 2.0));
  EXPECT_EQ(TargetNotFound, 0);
}

struct NoInstanceCase {
  int32_t target;
};
class VariableTargetsNothingTest : public VariableTargetsTest, public ::testing::WithParamInterface<NoInstanceCase> {};

TEST_P(VariableTargetsNothingTest, ReadReachesNothingAndFlagsIt) {
  // The only instance is a deactivated obj_leaf. Targets 2 and 0 would reach it if it were active,
  // 3 is an object without instances, and 99 and 123456 match nothing.
  CInstance* off = WithValue(2, 7);
  off->SetDeactivated(true);
  EXPECT_FALSE(Get(GetParam().target).first);
  EXPECT_EQ(TargetNotFound, 1);
}

// -1 self and -2 other are resolved by the caller; -4 noone and other negatives reach nothing,
// and a deactivated instance is not reached through -3 or its objects.
INSTANTIATE_TEST_SUITE_P(Targets, VariableTargetsNothingTest,
                         ::testing::Values(NoInstanceCase{-1}, NoInstanceCase{-2}, NoInstanceCase{-4},
                                           NoInstanceCase{-7}, NoInstanceCase{-3}, NoInstanceCase{2},
                                           NoInstanceCase{0}, NoInstanceCase{3}, NoInstanceCase{99},
                                           NoInstanceCase{123456}));

TEST_F(VariableTargetsTest, IdReachesADeactivatedInstanceButNotADeadOne) {
  CInstance* off = WithValue(3, 7);
  off->SetDeactivated(true);
  EXPECT_EQ(Get(off->id), std::make_pair(true, 7.0));
  EXPECT_TRUE(Set(off->id, 8));
  EXPECT_EQ(Read(off), 8.0);
  // Only the flag is set and no removal pass runs, so it is the flag that stops the lookup by id.
  off->instanceFlags |= INSTANCE_DEAD;
  EXPECT_FALSE(Get(off->id).first);
}

TEST_F(VariableTargetsTest, ObjectStandsForItsDescendants) {
  CInstance* leaf = WithValue(2, 1);
  CInstance* mid = WithValue(1, 2);
  CInstance* other = WithValue(3, 3);
  // A read takes one instance, here the leaf made first, whereas the write below reaches every
  // descendant.
  EXPECT_EQ(Get(0), std::make_pair(true, 1.0));
  EXPECT_TRUE(Set(0, 9));
  EXPECT_EQ(Read(leaf), 9.0);
  EXPECT_EQ(Read(mid), 9.0);
  EXPECT_EQ(Read(other), 3.0);
  // Inheritance counts downwards only: obj_leaf does not stand for its parent, so mid keeps 9.
  EXPECT_TRUE(Set(2, 4));
  EXPECT_EQ(Read(leaf), 4.0);
  EXPECT_EQ(Read(mid), 9.0);
}

TEST_F(VariableTargetsTest, InstanceAwaitingReRegistrationIsFoundThroughItsNewAncestors) {
  CInstance* i = WithValue(3, 5);
  // The instance now has object 2 but waits for its re-registration. The read still finds it under
  // object 0 by following the parents 2, 1, 0.
  i->SetObjectDeferred(2);
  EXPECT_EQ(Get(0), std::make_pair(true, 5.0));
  // The slot walk matches pending instances on their own object only.
  RValue r{};
  EXPECT_FALSE(Variable_GetSlotFromTarget(0, kSlot, static_cast<int32_t>(0x80000000u), &r));
  EXPECT_TRUE(Variable_GetSlotFromTarget(2, kSlot, static_cast<int32_t>(0x80000000u), &r));
  EXPECT_EQ(r.val, 5.0);
  RValue v = Real(6);
  // The slot write reports success although it reaches nobody, so the unchanged 5 is the real
  // check here.
  EXPECT_TRUE(Variable_SetSlotOnTarget(0, kSlot, static_cast<int32_t>(0x80000000u), &v));
  EXPECT_EQ(Read(i), 5.0);
  EXPECT_TRUE(Variable_SetSlotOnTarget(2, kSlot, static_cast<int32_t>(0x80000000u), &v));
  EXPECT_EQ(Read(i), 6.0);
}

TEST_F(VariableTargetsTest, SlotWritesToNobodyAreQuiet) {
  RValue v = Real(1);
  // An object without instances counts as success for a slot write, while noone returns false;
  // neither raises an error. The by-variable write to the same object 3 is a runtime error.
  EXPECT_TRUE(Variable_SetSlotOnTarget(3, kSlot, static_cast<int32_t>(0x80000000u), &v));
  EXPECT_FALSE(Variable_SetSlotOnTarget(-4, kSlot, static_cast<int32_t>(0x80000000u), &v));
  EXPECT_FALSE(g_ErrorState.reported);
}

struct SetErrorCase {
  int32_t target;
  const char* message;
};
class VariableTargetsSetErrorTest : public VariableTargetsTest, public ::testing::WithParamInterface<SetErrorCase> {};

TEST_P(VariableTargetsSetErrorTest, WritingToNobodyIsARuntimeError) {
  EXPECT_FALSE(Set(GetParam().target, 1));
  EXPECT_THAT(Error_GetLast(), HasSubstr(GetParam().message));
}

// The messages for -3 and 100999 carry no name. Smaller numbers are looked up as objects: 3 gives
// its name, and 50, past the four loaded objects, prints (null).
INSTANTIATE_TEST_SUITE_P(
    Targets, VariableTargetsSetErrorTest,
    ::testing::Values(SetErrorCase{-3, "Unable to find any instance for object index '-3'"},
                      SetErrorCase{100999, "Unable to find any instance for object index '100999'"},
                      SetErrorCase{3, "Unable to find any instance for object index '3' name 'obj_other'"},
                      SetErrorCase{50, "Unable to find any instance for object index '50' name '(null)'"}));

TEST_F(VariableTargetsTest, NoonePassesQuietly) {
  EXPECT_FALSE(Set(-4, 1));
  EXPECT_FALSE(g_ErrorState.reported);
}

TEST_F(VariableTargetsTest, ObjectNamesOfTargets) {
  // The room is still empty, so -3 has no instance to take a name from and the flag is raised.
  EXPECT_STREQ(Target_GetObjectName(-3), "<unknown_object>");
  EXPECT_EQ(TargetNotFound, 1);
  CInstance* i = WithValue(1, 0);
  EXPECT_STREQ(Target_GetObjectName(-3), "obj_mid");
  // An object index yields its own name even with no instance of it in the room; an id needs one
  // that is not dead.
  EXPECT_STREQ(Target_GetObjectName(3), "obj_other");
  EXPECT_STREQ(Target_GetObjectName(i->id), "obj_mid");
  EXPECT_STREQ(Target_GetObjectName(-4), "<unknown_object>");
  i->instanceFlags |= INSTANCE_DEAD;
  EXPECT_STREQ(Target_GetObjectName(i->id), "<unknown_object>");
}

// ---- with-blocks ------------------------------------------------------------------------------

class WithBlockTest : public VariableTargetsTest {
 protected:
  // The ids a with-block over the target visits, and the count it starts with.
  std::pair<int32_t, std::vector<int32_t>> Visit(int32_t target) {
    CInstance* self = nullptr;
    CInstance* other = nullptr;
    WithIterator it{};
    // A positive count means self already stands on the first instance, hence the do-while: Next
    // only moves on to the following one. With 0 or -1 the body must not run, yet Delete is still
    // called.
    const int32_t n = WithIterator_New(&it, &self, &other, target);
    std::vector<int32_t> ids;
    if (n > 0) {
      do ids.push_back(self->id);
      while (WithIterator_Next(&it, &self));
    }
    WithIterator_Delete(&it, &self, &other);
    return {n, ids};
  }
};

TEST_F(WithBlockTest, AllVisitsTheAliveInstancesFromTheLastOfTheList) {
  CInstance* a = Make(3, 1);
  CInstance* b = Make(0, 2);
  CInstance* c = Make(2, 3);
  CInstance* dead = Make(3, 4);
  dead->instanceFlags |= INSTANCE_DEAD;
  // The room list is ordered by depth as a, b, c, dead. The walk starts from its end, and the
  // count of 3 already leaves out the dead one.
  EXPECT_EQ(Visit(-3), std::make_pair(3, std::vector<int32_t>{c->id, b->id, a->id}));
}

TEST_F(WithBlockTest, NooneRunsNothing) {
  Make(3);
  // Noone answers -1, which sets it apart from the 0 of a target that merely has no instance to
  // visit.
  EXPECT_EQ(Visit(-4).first, -1);
  EXPECT_TRUE(Visit(-4).second.empty());
}

TEST_F(WithBlockTest, ObjectAndIdTargets) {
  CInstance* leaf = Make(2);
  CInstance* mid = Make(1);
  Make(3);
  EXPECT_EQ(Visit(0), std::make_pair(2, std::vector<int32_t>{mid->id, leaf->id}));
  EXPECT_EQ(Visit(leaf->id), std::make_pair(1, std::vector<int32_t>{leaf->id}));
  // Stricter than reading a variable: an id still reads from a deactivated instance, but a
  // with-block does not enter it.
  leaf->SetDeactivated(true);
  EXPECT_EQ(Visit(leaf->id).first, 0);
}

TEST_F(WithBlockTest, AnInstanceIsVisitedOnceEvenWhenReRegistered) {
  CInstance* i = Make(3);
  // Changed away and back, the instance is pending while still registered under object 3. It can
  // match both ways, and must still be counted and visited once.
  i->SetObjectDeferred(0);
  i->SetObjectDeferred(3);
  ASSERT_EQ(InstanceReRegistrationList.count, 1);
  EXPECT_EQ(Visit(3), std::make_pair(1, std::vector<int32_t>{i->id}));
  CInstance* j = Make(3);
  j->SetObjectDeferred(1);
  // Waiting for re-registration it is reached through its own new object only.
  EXPECT_EQ(Visit(1), std::make_pair(1, std::vector<int32_t>{j->id}));
  // Applies the pending changes. From here j is registered under obj_mid and so found through
  // obj_base, while i, back on object 3, is not.
  Instance_UpdateActiveLists(CurrentRoom);
  EXPECT_EQ(Visit(0).second.size(), 1u);
}

}  // namespace run_targets_test
