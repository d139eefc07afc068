/*
 * Calls the instance, room and sleep built-ins by name through the function registry and checks
 * what they do to a small loaded world of instances. A test spawns instances, sets their flags,
 * boxes or sprites directly, makes the call and then compares the returned number, the flags, the
 * activation list or the reported text. Targets are object numbers, instance ids, or the special
 * values -1 for self and -3 for all, and a result of -4 means no instance. The activation list,
 * the sprite lookup and the clock are process-wide, so whatever a test sets there has to be put
 * back before the next one runs. The later fixtures build on the first one and add parameter
 * tables and array arguments.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "host/os/FakeClock.h"
#include "runner/Code/ErrorState.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Function/Function_Instance.h"
#include "runner/Room/RoomWorld.h"
#include "runner/Sprite/SpriteMask.h"
#include "runner/Support/CDS_List.h"
#include "runner/Support/DS_Registry.h"
#include "runner/Support/Timing.h"

using ::testing::HasSubstr;

namespace instance_builtins_test {

// Objects 0 and 1 have no parent and object 2 is a child of 0. A target of 0 therefore covers
// instances of 0 and 2, while a target of 1 covers its own instances alone.
class InstanceBuiltinTest : public RoomWorldTest {
 protected:
  void SetUp() override {
    RoomWorldTest::SetUp();
    int index = -1;
    // An earlier test in the same process may have registered the group already, so one of its
    // names is looked up first and the group is registered only when that name is missing.
    if (!Code_Function_Find("instance_find", &index)) FunctionGame_RegisterBuiltins();
    LoadAndBuild({Obj("obj_thing"), Obj("obj_other"), Obj("obj_child", 0)});
  }
  // The activation list holds bare instance pointers and the lookup is a global hook, so both are
  // cleared before the base class takes the world down. Left in place, they would carry over into
  // the next test.
  void TearDown() override {
    for (auto& v : results_) RValue_Free(v.get());
    results_.clear();
    InstanceActivationList.Free();
    Sprite_SetCollisionLookup(nullptr);
    RoomWorldTest::TearDown();
  }

  // The numbers become the first arguments and the text, when given, the last one: {5, 6} with a
  // text makes three arguments. Other is null in each call. The returned value belongs to the
  // fixture and stays valid until TearDown, so a test must not free it.
  RValue* Call(const char* name, std::vector<double> numbers, CInstance* self = nullptr,
               const char* text = nullptr) {
    // Sized once before the loop, because pointers keeps the addresses of the elements and growing
    // the vector later would move them.
    std::vector<RValue> values(numbers.size() + (text != nullptr ? 1 : 0));
    std::vector<RValue*> pointers;
    for (size_t i = 0; i < values.size(); ++i) {
      RValue_InitUnset(&values[i]);
      if (i < numbers.size()) {
        RValue_SetReal(&values[i], numbers[i]);
      } else {
        RValue_SetString(&values[i], text);
      }
      pointers.push_back(&values[i]);
    }
    int index = -1;
    EXPECT_TRUE(Code_Function_Find(name, &index)) << name;
    results_.push_back(std::make_unique<RValue>());
    RValue* result = results_.back().get();
    RValue_InitUnset(result);
    // A built-in that writes no result leaves this undefined value behind, which is how the tests
    // tell "no result" from a returned 0.
    RValue_SetUndefined(result);
    CallBuiltinByIndex(self, nullptr, result, static_cast<int>(pointers.size()), index, pointers.data());
    for (RValue& v : values) RValue_Free(&v);
    return result;
  }
  // For built-ins that must return a real. A wrong kind is reported with the built-in's name but
  // does not stop the test.
  double Number(const char* name, std::vector<double> numbers, CInstance* self = nullptr) {
    RValue* r = Call(name, std::move(numbers), self);
    EXPECT_EQ(RValue_Kind(r), VALUE_REAL) << name;
    return r->val;
  }

 private:
  // Each result has its own allocation, so pointers from earlier calls stay good while the vector
  // grows.
  std::vector<std::unique_ptr<RValue>> results_;
};

// The creators do not agree on their failure value: instance_create and instance_create_depth give
// -1, instance_create_layer gives -4. None of them may leave an instance in the room.
TEST_F(InstanceBuiltinTest, CreatingAMissingObjectGivesTheRowsNoInstanceValue) {
  EXPECT_EQ(Number("instance_create", {1, 2, 42}), -1);
  EXPECT_THAT(Error_GetLast(), HasSubstr("Creating instance for non-existing object: 42"));
  EXPECT_EQ(Number("instance_create_depth", {1, 2, 0, 42}), -1);
  RValue* layered = Call("instance_create_layer", {1, 2, 0, 42});
  ASSERT_EQ(RValue_Kind(layered), VALUE_REAL);
  EXPECT_EQ(layered->val, -4);
  EXPECT_EQ(room->active.count, 0);
}

// The id comes back as a real, so it is converted to an integer before the id map can be asked for
// the instance.
TEST_F(InstanceBuiltinTest, CreateGivesTheNewId) {
  const double id = Number("instance_create", {3, 4, 1});
  CInstance* made = InstanceIdMap_Find(static_cast<int32_t>(id));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->x, 3.0f);
  EXPECT_EQ(made->object_index, 1);
}

// With a dead and b deactivated only c is left, so n = 0 gives c and n = 1 is already past the
// end.
TEST_F(InstanceBuiltinTest, FindSkipsDeadAndDeactivatedAndRefusesNegativeN) {
  CInstance* a = Spawn(0);
  CInstance* b = Spawn(2);  // a child counts for its parent
  CInstance* c = Spawn(0);
  a->instanceFlags |= INSTANCE_DEAD;
  b->instanceFlags |= INSTANCE_DEACTIVATED;
  EXPECT_EQ(Number("instance_find", {0, 0}), c->id);
  EXPECT_EQ(Number("instance_find", {0, 1}), -4);
  EXPECT_EQ(Number("instance_find", {0, -1}), -4);
  // Only the flag was set, so b never left its object's list and clearing the flag is enough to
  // bring it back: b and c make 2.
  b->instanceFlags &= ~INSTANCE_DEACTIVATED;
  EXPECT_EQ(Number("instance_number", {0}), 2);
  EXPECT_EQ(Number("instance_exists", {2}), 1);
  EXPECT_EQ(Number("instance_exists", {1}), 0);
}

// instance_find counts in the instance iterator's order: the object's list of its own and its
// descendants' instances, in the order they joined it.
TEST_F(InstanceBuiltinTest, FindCountsInTheObjectsListOrder) {
  CInstance* a = Spawn(0);
  CInstance* child = Spawn(2);
  CInstance* b = Spawn(0);
  EXPECT_EQ(Number("instance_find", {0, 0}), a->id);
  EXPECT_EQ(Number("instance_find", {0, 1}), child->id);
  EXPECT_EQ(Number("instance_find", {0, 2}), b->id);
  EXPECT_EQ(Number("instance_find", {0, 3}), -4);
  CInstance* c = Spawn(0);
  // A new instance joins at the end, so c takes n = 3, which gave -4 just before, and the earlier
  // positions do not shift.
  EXPECT_EQ(Number("instance_find", {0, 3}), c->id);
  EXPECT_EQ(Number("instance_find", {-3, 0}), room->active.first->id) << "all: the room's list";
  // Deactivated in the same order, and queued for the activation list in it.
  Call("instance_deactivate_object", {0});
  ASSERT_EQ(InstanceActivationList.count, 4);
  EXPECT_EQ(InstanceActivationList.items[0], a);
  EXPECT_EQ(InstanceActivationList.items[1], child);
  EXPECT_EQ(InstanceActivationList.items[2], b);
  EXPECT_EQ(InstanceActivationList.items[3], c);
}

// Self is checked for the deactivated flag like any other instance, even though it is the one
// making the call.
TEST_F(InstanceBuiltinTest, NumberOfADeactivatedSelfIsZero) {
  CInstance* self = Spawn(0);
  EXPECT_EQ(Number("instance_number", {-1}, self), 1);
  self->instanceFlags |= INSTANCE_DEACTIVATED;
  EXPECT_EQ(Number("instance_number", {-1}, self), 0);
}

// a and b are both 10 away from (0, 0), and a wins both queries because it was spawned first. The
// object 1 instance at 100 does not count for target 0, but is the furthest for -3. An instance id
// as the target gives -4, even when that instance exists.
TEST_F(InstanceBuiltinTest, NearestAndFurthestTakeTheFirstOnTiesAndNoIds) {
  CInstance* a = Spawn(0, 0, 10, 0);
  CInstance* b = Spawn(0, 0, -10, 0);
  Spawn(1, 0, 100, 0);
  EXPECT_EQ(Number("instance_nearest", {0, 0, 0}), a->id);
  EXPECT_EQ(Number("instance_furthest", {0, 0, 0}), a->id);
  EXPECT_EQ(Number("instance_nearest", {0, 0, double(b->id)}), -4);
  EXPECT_EQ(Number("instance_furthest", {0, 0, -3}), Number("instance_furthest", {0, 0, 1}));
}

TEST_F(InstanceBuiltinTest, DeactivateAllNotMeLeavesSelfActive) {
  CInstance* self = Spawn(0);
  CInstance* a = Spawn(1);
  CInstance* b = Spawn(2);
  Call("instance_deactivate_all", {1}, self);
  EXPECT_FALSE(self->HasFlag(INSTANCE_DEACTIVATED));
  EXPECT_TRUE(a->HasFlag(INSTANCE_DEACTIVATED));
  EXPECT_TRUE(b->HasFlag(INSTANCE_DEACTIVATED));
  // Self was deactivated with the rest and then made active again, so its entry on the activation
  // list remains although its flag is clear.
  EXPECT_TRUE(InstanceActivationList.Contains(self));

  Call("instance_activate_object", {0});
  EXPECT_FALSE(b->HasFlag(INSTANCE_DEACTIVATED));  // a child of the object
  EXPECT_TRUE(a->HasFlag(INSTANCE_DEACTIVATED));
  Call("instance_deactivate_all", {0}, self);
  EXPECT_TRUE(self->HasFlag(INSTANCE_DEACTIVATED));
}

// The arguments are left, top, width, height, the inside flag and, for deactivation, the not-me
// flag. With inside set, the region from (0, 0) to (10, 10) takes the box at 5 and leaves the one
// at 50.
TEST_F(InstanceBuiltinTest, RegionSelectsByTheInsideFlag) {
  CInstance* in = Spawn(0, 0, 5, 5);
  CInstance* out = Spawn(0, 0, 50, 50);
  // No sprites: the boxes are the points themselves.
  in->bbox_left = in->bbox_right = 5;
  in->bbox_top = in->bbox_bottom = 5;
  out->bbox_left = out->bbox_right = 50;
  out->bbox_top = out->bbox_bottom = 50;
  // Marks the boxes set by hand as current, so that the region test uses them as they stand.
  in->instanceFlags &= ~INSTANCE_BBOX_STALE;
  out->instanceFlags &= ~INSTANCE_BBOX_STALE;
  Call("instance_deactivate_region", {0, 0, 10, 10, 1, 0});
  EXPECT_TRUE(in->HasFlag(INSTANCE_DEACTIVATED));
  EXPECT_FALSE(out->HasFlag(INSTANCE_DEACTIVATED));
  // A region of width 0 at the box's left edge touches it.
  Call("instance_activate_region", {5, 0, 0, 10, 1});
  EXPECT_FALSE(in->HasFlag(INSTANCE_DEACTIVATED));
}

// An index past either end gives -1 and is not wrapped or clamped to an existing room.
TEST_F(InstanceBuiltinTest, RoomNextAndPreviousAtTheEnds) {
  EXPECT_EQ(Number("room_next", {999}), -1);
  EXPECT_EQ(Number("room_previous", {-5}), -1);
  EXPECT_EQ(Number("transition_exists", {3}), -1);
}

// The argument is in milliseconds and the clock counts microseconds, so 5000 is cut to 3000000
// counts. The clock moves 7 per read, which lets a loop that polls it come to an end. The 50
// allowed on top leaves room for about seven reads around the wait.
TEST_F(InstanceBuiltinTest, SleepWaitsAtMostThreeSeconds) {
  host::FakeClock clock;
  clock.advancePerRead = 7;
  host::FakeClock_Install(&clock);
  // Has to follow the install, so that the timing state starts from the fake clock.
  Timing_Init();
  const int64_t start = clock.counter;
  Call("sleep", {5000});
  const int64_t waited = clock.counter - start;
  EXPECT_GE(waited, 3000000);
  EXPECT_LE(waited, 3000000 + 50);
  // The clock is a local of this test, so it must be uninstalled before it goes out of scope, and
  // the timing state is then set up again without it.
  host::FakeClock_Install(nullptr);
  Timing_Init();
}

TEST_F(InstanceBuiltinTest, ScreenSaveAndCheckedSpriteReportTheirErrors) {
  errors.SetDialogAnswer(0);  // go on after each report
  Screen_SaveToFile("");
  EXPECT_THAT(Error_GetLast(), HasSubstr("Trying to save screen to empty image file name."));
  Screen_SaveToFile(nullptr);
  EXPECT_THAT(Error_GetLast(), HasSubstr("Trying to save screen to empty image file name."));
  EXPECT_TRUE(errors.ExitCodes().empty());  // not fatal
  EXPECT_FALSE(g_ErrorState.endingByError);

  CInstance* i = Spawn(0);
  // No lookup knows sprite 7 yet, so the call reports it and leaves sprite_index at -1. The same
  // call succeeds below once the lookup returns a block for 7.
  Instance_SetSpriteChecked(i, 7);
  EXPECT_THAT(Error_GetLast(), HasSubstr("Setting instance to non-existing sprite: 7"));
  EXPECT_EQ(i->sprite_index, -1);
  // Static, because the lambda captures nothing and can name it only this way, and because the
  // lookup keeps returning its address until TearDown clears it.
  static SpriteCollisionData block;
  block.bbox = {0, 0, 3, 3};
  block.frameCount = 1;
  Sprite_SetCollisionLookup([](int32_t s) { return s == 7 ? &block : nullptr; });
  Instance_SetSpriteChecked(i, 7);
  EXPECT_EQ(i->sprite_index, 7);
}

// Destroying sets the dead flag and leaves the instance in memory, which is why self can still be
// read, and even passed as self again, after its own destruction.
TEST_F(InstanceBuiltinTest, DestroyWithoutArgumentsDestroysSelf) {
  CInstance* self = Spawn(0);
  CInstance* other = Spawn(1);
  Call("instance_destroy", {}, self);
  EXPECT_TRUE(self->HasFlag(INSTANCE_DEAD));
  EXPECT_FALSE(other->HasFlag(INSTANCE_DEAD));
  Call("instance_destroy", {double(other->id), 0}, self);
  EXPECT_TRUE(other->HasFlag(INSTANCE_DEAD));
}

// A 10 x 10 block as sprite 3, for the placed and positioned queries.
void UseBlockSprite() {
  static SpriteCollisionData block;
  // The edges are inclusive: 0 to 9 covers 10 pixels.
  block.bbox = {0, 0, 9, 9};
  block.frameCount = 1;
  Sprite_SetCollisionLookup([](int32_t s) { return s == 3 ? &block : nullptr; });
}

// The real index is known only once the test has created its list, while the table is built
// before. The value must differ from all genuine arguments in the table, since each match is
// replaced.
constexpr double kTheList = -100;  // stands for the test's ds_list in the argument tables

struct NoSelfCase {
  const char* name;
  const char* builtin;
  std::vector<double> args;
  bool number;  // else the result stays undefined
  // Compared only when number is true; the rows without a result carry a 0 that is not looked at.
  double expected;
};

class InstanceNoSelfTest : public InstanceBuiltinTest, public ::testing::WithParamInterface<NoSelfCase> {};

// Called without a self instance (as from a context that has none), the built-ins that use self give
// their no-instance result and touch nothing.
TEST_P(InstanceNoSelfTest, GiveTheNoInstanceResult) {
  const NoSelfCase& c = GetParam();
  UseBlockSprite();
  // Stands where the place rows at (5, 5) would meet it if there were a self to place. Without it,
  // a -4 or an empty list would prove nothing.
  CInstance* there = Spawn(0, 0, 0, 0);
  there->SetSpriteIndex(3);
  const int32_t list = DsList_Create();
  std::vector<double> args = c.args;
  for (double& a : args) a = a == kTheList ? list : a;
  RValue* r = Call(c.builtin, args);
  if (c.number) {
    ASSERT_EQ(RValue_Kind(r), VALUE_REAL);
    EXPECT_EQ(r->val, c.expected);
  } else {
    EXPECT_EQ(RValue_Kind(r), VALUE_UNDEFINED);
  }
  EXPECT_EQ(DsList_Lookup(list)->Size(), 0) << "nothing added to the list";
  EXPECT_FALSE(there->HasFlag(INSTANCE_DEAD));
  EXPECT_EQ(there->object_index, 0);
  EXPECT_EQ(room->active.count, 1) << "nothing created";
  DsList_DestroyIndex(list);
}

// Built-ins that would return an instance give -4, those that count or test give 0, and those that
// only act leave the result undefined. The name in each row becomes the last part of the test's
// name, so it must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Builtins, InstanceNoSelfTest,
    ::testing::Values(NoSelfCase{"PlaceOfAnObject", "instance_place", {5, 5, 0}, true, -4},
                      NoSelfCase{"PlaceOfAll", "instance_place", {5, 5, -3}, true, -4},
                      NoSelfCase{"PlaceList", "instance_place_list", {5, 5, 0, kTheList, 0}, true, 0},
                      NoSelfCase{"PlaceListOrdered", "instance_place_list", {5, 5, -3, kTheList, 1}, true, 0},
                      NoSelfCase{"Copy", "instance_copy", {1}, true, -4},
                      NoSelfCase{"Change", "instance_change", {1, 1}, false, 0},
                      NoSelfCase{"DestroySelf", "instance_destroy", {}, false, 0},
                      NoSelfCase{"NumberOfSelf", "instance_number", {-1}, true, 0},
                      NoSelfCase{"ExistsSelf", "instance_exists", {-1}, true, 0},
                      NoSelfCase{"FindSelf", "instance_find", {-1, 0}, true, -4},
                      NoSelfCase{"ActivateSelf", "instance_activate_object", {-1}, false, 0},
                      NoSelfCase{"DeactivateAllNotMe", "instance_deactivate_all", {1}, false, 0},
                      NoSelfCase{"DeactivateRegionNotMe", "instance_deactivate_region", {0, 0, 10, 10, 1, 1}, false,
                                 0}),
    [](const ::testing::TestParamInfo<NoSelfCase>& info) { return std::string(info.param.name); });

// At its own position self covers 50 to 59 and misses the block at 0 to 9. Placed at (5, 5) it
// covers 5 to 14 and overlaps from 5 to 9, so a hit shows that the given position was used. Self
// is not counted even for target -3, so the list gets one entry.
TEST_F(InstanceBuiltinTest, PlaceWithASelfStillFindsWhatItMeets) {
  UseBlockSprite();
  CInstance* self = Spawn(0, 0, 50, 50);
  CInstance* there = Spawn(1, 0, 0, 0);
  self->SetSpriteIndex(3);
  there->SetSpriteIndex(3);
  const int32_t list = DsList_Create();
  EXPECT_EQ(Number("instance_place", {5, 5, 1}, self), there->id);
  EXPECT_EQ(Number("instance_place_list", {5, 5, -3, double(list), 0}, self), 1);
  ASSERT_EQ(DsList_Lookup(list)->Size(), 1);
  EXPECT_EQ(DsList_Lookup(list)->ItemAt(0)->val, there->id);
  EXPECT_EQ(self->x, 50.0f) << "self is put back";
  DsList_DestroyIndex(list);
}

// A list index that names no ds_list is reported by the lookup; nothing is searched and the result
// stays undefined.
TEST_F(InstanceBuiltinTest, ListVariantsReportAMissingList) {
  errors.SetDialogAnswer(0);  // go on after each report
  UseBlockSprite();
  CInstance* self = Spawn(0, 0, 50, 50);
  Spawn(1, 0, 0, 0)->SetSpriteIndex(3);
  self->SetSpriteIndex(3);
  const char* const builtins[] = {"instance_position_list", "instance_place_list"};
  for (const char* builtin : builtins) {
    // The console text adds up over the loop. Only what comes after this point is searched, so the
    // second built-in cannot pass on the first one's message.
    const std::string before = consoles.Main();
    RValue* r = Call(builtin, {5, 5, -3, 9999, 0}, self);
    EXPECT_EQ(RValue_Kind(r), VALUE_UNDEFINED) << builtin;
    EXPECT_THAT(consoles.Main().substr(before.size()), HasSubstr("Data structure with index does not exist."))
        << builtin;
  }
  EXPECT_TRUE(errors.ExitCodes().empty()) << "not fatal";
  EXPECT_EQ(self->x, 50.0f);
}

// Self deactivated and reactivated by instance_deactivate_all(true) is still in its object's lists
// and also on the activation list; changed into another object as well, it is on both pending
// lists. Either way it counts, and is found, once.
TEST_F(InstanceBuiltinTest, SelfKeptByDeactivateAllCountsOnce) {
  CInstance* self = Spawn(0);
  Spawn(1);
  Call("instance_deactivate_all", {1}, self);
  EXPECT_EQ(Number("instance_number", {0}), 1);
  EXPECT_EQ(Number("instance_find", {0, 0}), self->id);
  EXPECT_EQ(Number("instance_find", {0, 1}), -4);
  // The other instance got no exemption and is deactivated, so object 1 has nothing left to count.
  EXPECT_EQ(Number("instance_number", {1}), 0);

  // From here self is reached through object 2. Being on two pending lists must not make it show
  // up again at n = 1.
  Call("instance_change", {2, 0}, self);
  EXPECT_EQ(Number("instance_number", {2}), 1);
  EXPECT_EQ(Number("instance_find", {2, 0}), self->id);
  EXPECT_EQ(Number("instance_find", {2, 1}), -4);
}

// Code run with the global object or a struct as self has no instance behind it: the built-ins
// that act on self or other treat it as none and never touch it as an instance.
TEST_F(InstanceBuiltinTest, NonInstanceSelfIsNoInstance) {
  auto* plain = new TBObjectBase(0, kInstanceDefaultKindUnset);
  // The cast only carries the address. There are no instance fields behind it, so a built-in has
  // to check what kind of object self is before it reads or writes any.
  CInstance* self = reinterpret_cast<CInstance*>(plain);
  CInstance* there = Spawn(0);
  EXPECT_EQ(Number("instance_number", {-1}, self), 0);
  EXPECT_EQ(Number("instance_exists", {-1}, self), 0);
  EXPECT_EQ(Number("instance_find", {-1, 0}, self), -4);
  EXPECT_EQ(Number("instance_copy", {1}, self), -4);
  Call("instance_change", {1, 1}, self);
  Call("instance_destroy", {}, self);
  Call("instance_deactivate_object", {-1}, self);
  Call("instance_activate_object", {-1}, self);
  Call("instance_deactivate_all", {1}, self);
  // With no instance to exempt, the not-me flag leaves nobody out and the bystander is
  // deactivated.
  EXPECT_TRUE(there->HasFlag(INSTANCE_DEACTIVATED));
  Call("instance_activate_all", {}, self);
  Call("instance_deactivate_region", {0, 0, 10, 10, 1, 1}, self);
  EXPECT_EQ(Number("instance_place", {0, 0, -3}, self), -4);
  EXPECT_EQ(room->active.count, 1) << "nothing copied";
  // Still the plain kind it was created with, so none of the calls overwrote it.
  EXPECT_EQ(plain->objectKind, OBJECT_KIND_PLAIN);
  // Looked for by address: a list's membership bit belongs to instances only.
  const CInstance* const* listed = InstanceActivationList.items;
  EXPECT_EQ(std::count(listed, listed + InstanceActivationList.count, self), 0);
  // The world never knew this object, so the test frees it itself, after the last check that uses
  // its address.
  delete plain;
}

}  // namespace instance_builtins_test

namespace instance_builtins_test {

RValue RealValue(double d) {
  RValue v;
  RValue_InitUnset(&v);
  RValue_SetReal(&v, d);
  return v;
}

// An array of the items, which it takes over.
RValue ArrayOf(std::vector<RValue> items) {
  // Storing at index 0 turns the unset value into an array; the items keep their order, item k at
  // index k.
  RValue a;
  RValue_InitUnset(&a);
  for (size_t k = 0; k < items.size(); ++k) RValue_SetIndexed(&a, &items[k], static_cast<int32_t>(k));
  // The array has its own hold on what was stored, so the items' hold is given up here. Callers
  // must not free or use an item afterwards.
  for (RValue& v : items) RValue_Free(&v);
  return a;
}

// Makes its call without the shared helper, which can pass only numbers and one text and not the
// arrays used as filters.
class RegionSpecialTest : public InstanceBuiltinTest {
 protected:
  // An instance whose box is its position, as without a sprite.
  CInstance* At(int32_t object, float x, float y) {
    CInstance* i = Spawn(object, 0, x, y);
    // The cast drops the fraction: an x of 5.7 would give a box edge at 5. The tests use whole
    // numbers, so box and position agree.
    i->bbox_left = i->bbox_right = static_cast<int32_t>(x);
    i->bbox_top = i->bbox_bottom = static_cast<int32_t>(y);
    i->instanceFlags &= ~INSTANCE_BBOX_STALE;
    return i;
  }
  // Deactivates inside (0, 0) to (10, 10) with the two filters, which it takes over.
  void DeactivateInside(RValue keep, RValue force) {
    RValue args[8];
    // Left, top, width, height, inside set and not-me clear; the keep and force arrays follow as
    // arguments 6 and 7.
    const double head[6] = {0, 0, 10, 10, 1, 0};
    for (int k = 0; k < 6; ++k) args[k] = RealValue(head[k]);
    args[6] = keep;
    args[7] = force;
    RValue* pointers[8];
    for (int k = 0; k < 8; ++k) pointers[k] = &args[k];
    int index = -1;
    // A failed assertion leaves only this helper. The calling test goes on, and its own checks run
    // against unchanged instances.
    ASSERT_TRUE(Code_Function_Find("instance_deactivate_region_special", &index));
    RValue result;
    RValue_InitUnset(&result);
    CallBuiltinByIndex(nullptr, nullptr, &result, 8, index, pointers);
    RValue_Free(&result);
    // Releases the two filters along with the numbers, so each call needs freshly built arrays.
    for (RValue& v : args) RValue_Free(&v);
  }
};

// The force array deactivates what it names wherever it stands; the keep array keeps what it
// names (an object stands for its descendants too) even inside the region; the rest follow the
// region rule.
TEST_F(RegionSpecialTest, ForceAndKeepArraysOverrideTheRegion) {
  // The two forced instances, inside and outside all belong to object 1, so only their ids tell
  // them apart. Keeping object 0 spares kept and, through its parent, keptChild, although both
  // stand at (5, 5). The last two match no filter: (6, 6) falls in the region and (60, 60) does
  // not.
  CInstance* forcedOutside = At(1, 50, 50);
  CInstance* forcedInside = At(1, 5, 5);
  CInstance* kept = At(0, 5, 5);
  CInstance* keptChild = At(2, 5, 5);
  CInstance* inside = At(1, 6, 6);
  CInstance* outside = At(1, 60, 60);
  DeactivateInside(ArrayOf({RealValue(0)}), ArrayOf({RealValue(forcedOutside->id), RealValue(forcedInside->id)}));
  EXPECT_TRUE(forcedOutside->HasFlag(INSTANCE_DEACTIVATED));
  EXPECT_TRUE(forcedInside->HasFlag(INSTANCE_DEACTIVATED));
  EXPECT_FALSE(kept->HasFlag(INSTANCE_DEACTIVATED));
  EXPECT_FALSE(keptChild->HasFlag(INSTANCE_DEACTIVATED));
  EXPECT_TRUE(inside->HasFlag(INSTANCE_DEACTIVATED));
  EXPECT_FALSE(outside->HasFlag(INSTANCE_DEACTIVATED));
}

// A filter element that holds no number names no instance or object: it matches nothing and is
// no error, whatever else the array holds.
TEST_F(RegionSpecialTest, FilterElementsThatAreNoNumberMatchNothing) {
  struct Case {
    const char* what;
    void (*make)(RValue* v, CInstance* instance);
  };
  // The digits row spells the instance's own id as text, and the instance row holds the instance
  // itself. These are the two that would match if elements were converted before being compared.
  const Case cases[] = {
      {"text", [](RValue* v, CInstance*) { RValue_SetString(v, "things"); }},
      {"digits", [](RValue* v, CInstance* i) { RValue_SetString(v, std::to_string(i->id).c_str()); }},
      {"undefined", [](RValue* v, CInstance*) { RValue_SetUndefined(v); }},
      {"instance", [](RValue* v, CInstance* i) { RValue_SetObject(v, i); }},
  };
  // Pairs from earlier rows stay in the room, so each row spawns its own pair and checks only that
  // one.
  for (const Case& c : cases) {
    CInstance* inside = At(0, 5, 5);
    CInstance* forced = At(1, 50, 50);
    // One value for each array, since each array takes over its element.
    RValue odd, oddForce;
    RValue_InitUnset(&odd);
    RValue_InitUnset(&oddForce);
    c.make(&odd, inside);
    c.make(&oddForce, forced);
    // Compared with the count from before the call, so that a fatal error is charged to the row
    // that caused it.
    const size_t exits = errors.ExitCodes().size();
    // The -7 is a number that names nothing; it follows the odd element to show that the rest of
    // the array is still read without an error. As neither filter matches, the region rule
    // decides: the instance at (5, 5) is deactivated and the one at (50, 50) stays active.
    DeactivateInside(ArrayOf({odd}), ArrayOf({oddForce, RealValue(-7)}));
    EXPECT_EQ(errors.ExitCodes().size(), exits) << c.what;
    EXPECT_TRUE(inside->HasFlag(INSTANCE_DEACTIVATED)) << c.what;
    EXPECT_FALSE(forced->HasFlag(INSTANCE_DEACTIVATED)) << c.what;
  }
}

}  // namespace instance_builtins_test
