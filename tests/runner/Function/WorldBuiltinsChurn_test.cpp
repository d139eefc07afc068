// Random calls of the collision, geometry, event and object built-ins with odd numbers (NaN,
// infinities, ids, keywords, far values), between collision and step phases and changes of the
// instances' transforms and sprites: every call ends, and each instance stays on the instance
// lists of its object and every ancestor through parents set and objects deleted on the way.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Function/CollisionFixture.h"
#include "runner/Function/Function_Geometry.h"
#include "runner/Function/Function_Instance.h"
#include "runner/Function/Function_Misc.h"
#include "runner/Function/Function_Resource.h"
#include "runner/Support/CDS_List.h"
#include "runner/Support/DS_Registry.h"

namespace world_builtins_churn_test {

// Runs one long seeded random loop over four related objects and twelve instances. The fixture
// adds the extra groups of built-ins to what its base class sets up, and OnList is the membership
// check that closes each round. A round changes one instance, calls one built-in with random
// arguments, now and then runs collision or step events, and then climbs the parent chain of each
// instance. Objects, instances and the one ds_list live through the whole loop, so damage done by
// one call carries into later rounds.
class WorldBuiltinsChurnTest : public CollisionTest {
 protected:
  void SetUp() override {
    CollisionTest::SetUp();
    Geometry_RegisterBuiltins();
    FunctionGame_RegisterBuiltins();
    ObjectResource_RegisterBuiltins();
    Misc_RegisterEventBuiltins();
    Misc_RegisterAlarmBuiltins();
  }
  void TearDown() override {
    Code_Function_Free();
    CollisionTest::TearDown();
  }

  // Compares addresses, not ids, and follows the nodes themselves, so a right count on the list
  // cannot hide a missing node.
  static bool OnList(const ObjectInstanceList& list, const CInstance* instance) {
    for (const ObjectInstanceNode* n = list.first; n != nullptr; n = n->next) {
      if (n->instance == instance) return true;
    }
    return false;
  }
};

TEST_F(WorldBuiltinsChurnTest, RandomCallsEndAndKeepTheInstanceLists) {
  // a meets b and runs user event 0; b (under a) steps; c under b; d meets c.
  LoadAndBuild({Obj("a", -1, {Ev(EVENT_COLLISION, 1, 1), Ev(EVENT_OTHER, 10, 2)}), Obj("b", 0, {Ev(EVENT_STEP, 0, 3)}),
                Obj("c", 1), Obj("d", -1, {Ev(EVENT_COLLISION, 2, 4)})});
  // The sprites differ in collision kind (block, rotated rectangle, precise masks), so giving an
  // instance another sprite also changes which overlap test the calls run into.
  std::vector<int32_t> sprites = {AddBlock(10, 10), AddSprite(16, 8, 8, 4, {2, 1, 13, 6}, kSpriteCollision_RotatedRect)};
  sprites.push_back(AddSprite(4, 4, 1, 1, {0, 0, 3, 3}, kSpriteCollision_Precise));
  SetMasks(sprites.back(), {{"#..#", ".##.", ".##.", "#..#"}});
  sprites.push_back(AddSprite(5, 5, 2, 2, {0, 0, 4, 4}, kSpriteCollision_Precise, 3));
  SetMasks(sprites.back(), {{"#....", ".#...", "..#..", "...#.", "....#"}, {"#####", ".....", ".....", ".....", "....."}});
  // Picked for the edges of conversions: 3e38 still fits a float but overflows when doubled, 1e300
  // is finite only as a double, and the two values of about 2.1e9 are the ends of the 32-bit int
  // range.
  const double odd[] = {0,     1,      -1,        0.5,       -0.5,     1e9,         -1e9,          3e38,
                        -3e38, 1e300,  NAN,       INFINITY,  -INFINITY, 2147483647.0, -2147483648.0, 100000,
                        -4,    -3,     -2,        4,         1e-30};
  std::mt19937 rng(77);
  std::vector<CInstance*> made;
  // The loop uses these pointers to its end, so a built-in that destroys instances must not be
  // added to the names below.
  for (int i = 0; i < 12; ++i) {
    made.push_back(Make(static_cast<int32_t>(rng() % 4), static_cast<float>(rng() % 60), static_cast<float>(rng() % 60),
                        sprites[rng() % sprites.size()]));
  }
  const int32_t list = DsList_Create();
  // A name listed twice is drawn twice as often, as object_set_parent is here. An added name must
  // belong to a group that is registered in SetUp or by the base fixture.
  const char* const names[] = {
      "collision_point",      "collision_rectangle",      "collision_circle",      "collision_ellipse",
      "collision_line",       "collision_point_list",     "collision_rectangle_list", "collision_circle_list",
      "collision_ellipse_list", "collision_line_list",    "place_free",            "place_empty",
      "place_meeting",        "place_snapped",            "position_empty",        "position_meeting",
      "distance_to_point",    "distance_to_object",       "point_in_rectangle",    "point_in_triangle",
      "point_in_circle",      "rectangle_in_rectangle",   "rectangle_in_triangle", "rectangle_in_circle",
      "instance_place",       "instance_position",        "instance_place_list",   "instance_position_list",
      "object_is_ancestor",   "object_get_parent",        "object_get_name",       "event_user",
      "event_perform",        "event_perform_object",     "alarm_get",             "alarm_set",
      "object_set_mask",      "object_set_solid",         "object_set_parent",     "object_set_parent",
      "object_add",           "object_delete",            "object_event_clear",    "object_set_collisions",
      "object_set_sprite"};
  // Stops at the first failing round, since a broken list would otherwise be reported again in
  // each later one.
  for (int round = 0; round < 20000 && !HasFailure(); ++round) {
    SetFlags(rng() % 2 != 0, rng() % 2 != 0);
    CInstance* changed = made[rng() % made.size()];
    switch (rng() % 6) {
      case 0: {
        // Scales stay moderate: a per-pixel test of a sprite scaled past that scans as many pixels.
        const double v = odd[rng() % std::size(odd)];
        // NaN fails the comparison and goes through unchanged, while both infinities become 37.5.
        changed->SetImageXScale(static_cast<float>(std::fabs(v) > 100 ? 37.5 : v));
        break;
      }
      // The remainder is unsigned, so it is cast to float before 360 is taken off; subtracting
      // first would wrap. The range is -360 to 359.
      case 1: changed->SetImageAngle(static_cast<float>(rng() % 720) - 360.0f); break;
      case 2: changed->SetPosition(static_cast<float>(rng() % 80) - 10, static_cast<float>(rng() % 80) - 10); break;
      case 3: changed->SetSpriteIndex(sprites[rng() % sprites.size()]); break;
      case 4: changed->image_index = static_cast<float>(odd[rng() % std::size(odd)]); break;
      default:
        changed->SetImageXScale(1);
        changed->SetImageYScale(rng() % 2 != 0 ? 1.0f : -2.0f);
        break;
    }
    const char* name = names[rng() % std::size(names)];
    int index = -1;
    ASSERT_TRUE(Code_Function_Find(name, &index)) << name;
    // Between 0 and 10 arguments, whatever the built-in expects. The vector gets its full size
    // here and never grows, which keeps the pointers collected below valid.
    std::vector<RValue> values(rng() % 11);
    std::vector<RValue*> pointers;
    for (RValue& v : values) {
      RValue_InitUnset(&v);
      switch (rng() % 5) {
        case 0: RValue_SetReal(&v, odd[rng() % std::size(odd)]); break;
        case 1: RValue_SetReal(&v, made[rng() % made.size()]->id); break;
        // Gives -1 to 4: the four loaded objects are 0 to 3, with one value on either side.
        case 2: RValue_SetReal(&v, static_cast<double>(rng() % 6) - 1); break;
        case 3: RValue_SetReal(&v, list); break;
        default: RValue_SetReal(&v, static_cast<double>(rng() % 100) - 20); break;
      }
      pointers.push_back(&v);
    }
    RValue result;
    RValue_InitUnset(&result);
    // About one call in eight has no calling instance; the other instance is made[0] throughout.
    CInstance* self = rng() % 8 == 0 ? nullptr : made[rng() % made.size()];
    CallBuiltinByIndex(self, made[0], &result, static_cast<int>(values.size()), index, pointers.data());
    RValue_Free(&result);
    // 50 and 37 share no factor, so after round 0 both phases fall in the same round only every
    // 1850 rounds.
    if (round % 50 == 0) HandleCollision();
    if (round % 37 == 0) PerformEventForEventList(EVENT_STEP, 0);
    // Keeps results of the list-filling calls from piling up over 20000 rounds.
    if (CDS_List* l = DsList_Lookup(list); l != nullptr && l->Size() > 1000) DsList_ClearByIndex(list);
    for (const CInstance* c : made) {
      int steps = 0;
      // An instance must be on allInstances of its own object and of each ancestor, but on
      // ownInstances of its own object alone. The limit of 100 steps ends the walk even if a call
      // managed to close the parent chain into a loop.
      for (const CObjectClass* o = c->object; o != nullptr && steps < 100; o = o->parent, ++steps) {
        EXPECT_TRUE(OnList(o->allInstances, c)) << "round " << round << " after " << name << ": instance " << c->id
                                                << " is not listed under object " << o->index;
      }
      EXPECT_TRUE(c->object == nullptr || OnList(c->object->ownInstances, c)) << "round " << round << " after " << name;
    }
  }
  DsList_DestroyIndex(list);
}

}  // namespace world_builtins_churn_test
