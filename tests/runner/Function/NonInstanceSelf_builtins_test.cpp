// Built-ins that act on self (or other) called with a self that is no instance: the global object
// (room creation code, the game-end scripts) or a plain object (with over a struct). Both are far
// smaller than an instance, so each built-in must treat them as no instance at all.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runner/Code/ErrorState.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Code/Variable_Registry.h"
#include "runner/Function/Function_Action.h"
#include "runner/Function/Function_Motion.h"
#include "runner/Function/Function_MotionPlanning.h"
#include "runner/Function/Function_Physics.h"
#include "runner/Function/Function_Sprite.h"
#include "runner/Function/Function_SpriteDraw.h"
#include "runner/Object/EventRecorder.h"
#include "runner/Object/EventRunCode.h"
#include "runner/Physics/PhysicsWorld.h"
#include "runner/Platform/TBObjectBase.h"
#include "runner/Sprite/Sprite.h"

namespace non_instance_self_builtins_test {

// A number or a text argument.
struct SelfArg {
  // The converting constructors are implicit so that a table row can write its arguments as a bare
  // list such as {"010000000", 4}, mixing text and numbers.
  SelfArg(double d) : number(d) {}  // NOLINT(google-explicit-constructor)
  // Needed for the literal 0: it converts equally well to double and to a null const char*, so
  // without an exact int match a row like {0, 4} would be ambiguous and not compile.
  SelfArg(int i) : number(i) {}  // NOLINT(google-explicit-constructor)
  SelfArg(const char* t) : text(t) {}  // NOLINT(google-explicit-constructor)
  double number = 0;
  // Decides the kind of the argument: null means number is used, anything else means text is. The
  // pointer is not owned, so it must outlive the case; the rows use string literals, which do.
  const char* text = nullptr;
};

// One built-in call. The name serves both as the key for the function lookup and as the suffix of
// the generated test's name.
struct SelfCase {
  const char* name;
  std::vector<SelfArg> args;
  // Rows that leave this out run with the flag at 0: action_snap with {8, 8} does, while
  // action_set_gravity with {270, 1}, true runs with it at 1.
  bool relative = false;  // with the action relative flag on
};

// SetUp runs before every case, so a group of built-ins is registered only when its probe is not
// found yet. The probe stands for the whole group and must be a name that reg itself registers;
// with any other name the check would never start to hold and reg would run again each time.
void RegisterOnce(const char* probe, void (*reg)()) {
  int index = -1;
  if (!Code_Function_Find(probe, &index)) reg();
}

// Runs each row of the case table through both tests below, once per kind of non-instance self.
class NonInstanceSelfTest : public EventRecorderTest, public ::testing::WithParamInterface<SelfCase> {
 protected:
  void SetUp() override {
    EventRecorderTest::SetUp();
    RegisterOnce("action_move", ActionWorld_RegisterBuiltins);
    RegisterOnce("action_set_sprite", ActionMedia_RegisterBuiltins);
    RegisterOnce("motion_set", Motion_RegisterBuiltins);
    RegisterOnce("mp_linear_step", MotionPlanning_RegisterBuiltins);
    RegisterOnce("physics_world_create", Physics_RegisterBuiltins);
    RegisterOnce("draw_self", SpriteDraw_RegisterBuiltins);
    RegisterOnce("sprite_get_texture", Sprite_RegisterTextureBuiltins);
    g_ErrorState.headless = true;
    // Gives the rows an object with index 0 to name, as action_create_object does in its first
    // argument.
    LoadAndBuild({Obj("o", -1, {Ev(0, 0, 0)})});
    // The rows hard-code sprite 0, so the empty sprite has to get exactly that index. A failure
    // here ends SetUp, and the test body is then skipped.
    ASSERT_EQ(Sprite_AddEmpty(), 0);  // a sprite the sprite actions can set
    room->speed = 60;
    // The room gets a physics world, so the physics rows run in a room that has one.
    room->physicsWorld = Physics_CreateWorld(0.1f, 60);
    ActionRelativeFlag = 0;
  }
  void TearDown() override {
    ActionRelativeFlag = 0;
    // The base is torn down while the physics world and the sprites still exist; those are freed
    // only afterwards.
    EventRecorderTest::TearDown();
    Physics_FreeAll();
    Sprite_FreeAll();
  }

  // Calls the built-in named by the case with its arguments converted to RValues. The return value
  // is not examined: the tests look only at what happened to the self object.
  void CallWith(CInstance* self, const SelfCase& c) {
    // Sized once up front and never grown, because pointers keeps addresses of its elements; a
    // reallocation would leave them dangling.
    std::vector<RValue> values(c.args.size());
    std::vector<RValue*> pointers;
    for (size_t i = 0; i < c.args.size(); ++i) {
      RValue_InitUnset(&values[i]);
      if (c.args[i].text != nullptr) {
        RValue_SetString(&values[i], c.args[i].text);
      } else {
        RValue_SetReal(&values[i], c.args[i].number);
      }
      pointers.push_back(&values[i]);
    }
    int index = -1;
    // An unknown name fails the test but returns only from this function, so the caller still goes
    // on to its own checks and cleanup.
    ASSERT_TRUE(Code_Function_Find(c.name, &index)) << c.name;
    RValue result;
    RValue_InitUnset(&result);
    RValue_SetUndefined(&result);
    // The flag is a global, so it is set just around the call and cleared right after it, to keep
    // one row's setting from reaching the next.
    ActionRelativeFlag = c.relative ? 1 : 0;
    // The same object goes in as self and as other, so a built-in that turns to other finds no
    // instance there either.
    CallBuiltinByIndex(self, self, &result, static_cast<int>(pointers.size()), index, pointers.data());
    ActionRelativeFlag = 0;
    RValue_Free(&result);
    // Text arguments were stored with RValue_SetString, so the values are released here along with
    // the result.
    for (RValue& v : values) RValue_Free(&v);
  }
};

// The checks after the call confirm that the object's own fields kept their values: a built-in
// that took it for an instance and wrote instance fields could change its kind or its slot count
// of 8.
TEST_P(NonInstanceSelfTest, TheGlobalObjectAsSelfIsNoInstance) {
  TBObjectBase* global = TBObjectBase_Alloc(8, VALUE_UNSET, true);
  CallWith(Variable_ObjectInstance(global), GetParam());
  EXPECT_EQ(global->objectKind, OBJECT_KIND_PLAIN);
  EXPECT_EQ(global->slotCount, 8);
  // The test owns the object through a raw pointer. This is reached even when the lookup inside
  // CallWith fails, since that failure does not leave the test body.
  delete global;
}

// Same check with an object created with 0 slots instead of 8, and owned by a unique_ptr.
TEST_P(NonInstanceSelfTest, APlainObjectAsSelfIsNoInstance) {
  auto plain = std::make_unique<TBObjectBase>(0, kInstanceDefaultKindUnset);
  // The cast changes only the pointer's type; what it points to is still a bare TBObjectBase, so
  // reading any CInstance member beyond that base would run past the object.
  CallWith(reinterpret_cast<CInstance*>(plain.get()), GetParam());
  EXPECT_EQ(plain->objectKind, OBJECT_KIND_PLAIN);
}

// To cover another built-in, add a row here and make sure SetUp registers its group. Names must be
// unique and hold only letters, digits and underscores, as they become test names. An empty
// argument list calls the built-in with a count of 0.
const SelfCase kNonInstanceSelfCases[] = {
    {"action_move", {"010000000", 4}, true},
    {"action_set_motion", {0, 4}, true},
    {"action_set_hspeed", {1}, true},
    {"action_set_vspeed", {1}, true},
    {"action_set_gravity", {270, 1}, true},
    {"action_set_friction", {1}, true},
    {"action_move_point", {10, 10, 2}, true},
    {"action_move_to", {10, 10}, true},
    {"action_move_start", {}},
    {"action_move_random", {1, 1}},
    {"action_snap", {8, 8}},
    {"action_wrap", {2}},
    {"action_reverse_xdir", {}},
    {"action_reverse_ydir", {}},
    {"action_move_contact", {0, 10, 0}},
    {"action_bounce", {0, 0}},
    {"action_path", {0, 1, 0, 0}},
    {"action_path_end", {}},
    {"action_path_position", {0.5}, true},
    {"action_path_speed", {1}, true},
    {"action_linear_step", {10, 10, 1, 0}, true},
    {"action_potential_step", {10, 10, 1, 0}, true},
    {"action_kill_object", {}},
    {"action_create_object", {0, 1, 1}, true},
    {"action_create_object_motion", {0, 1, 1, 1, 0}, true},
    {"action_change_object", {0, 0}},
    {"action_kill_position", {0, 0}, true},
    {"action_set_alarm", {5, 0}, true},
    {"action_set_timeline", {0, 0}},
    {"action_set_timeline_position", {1}, true},
    {"action_set_timeline_speed", {1}, true},
    {"action_timeline_set", {0, 0, 1, 0}},
    {"action_timeline_start", {}},
    {"action_timeline_pause", {}},
    {"action_timeline_stop", {}},
    {"action_if_empty", {0, 0, 0}, true},
    {"action_if_collision", {0, 0, 0}, true},
    {"action_if_object", {0, 0, 0}, true},
    {"action_if_aligned", {8, 8}},
    {"action_set_sprite", {0, 1}},
    {"action_sprite_set", {0, 0, 1}},
    {"action_sprite_transform", {1, 1, 0, 0}},
    {"action_sprite_color", {0, 1}},
    {"action_draw_rectangle", {0, 0, 4, 4, 0}, true},
    {"action_draw_text", {"a", 0, 0}, true},
    {"action_draw_sprite", {0, 0, 0, -1}},
    {"motion_set", {0, 1}},
    {"motion_add", {0, 1}},
    {"move_bounce_solid", {0}},
    {"move_bounce_all", {0}},
    {"move_contact", {0}},
    {"move_contact_solid", {0, 10}},
    {"move_contact_all", {0, 10}},
    {"move_outside_solid", {0, 10}},
    {"move_outside_all", {0, 10}},
    {"move_random", {1, 1}},
    {"move_snap", {8, 8}},
    {"move_towards_point", {10, 10, 1}},
    {"move_wrap", {1, 1, 0}},
    {"path_start", {0, 1, 0, 0}},
    {"path_end", {}},
    {"mp_linear_step", {10, 10, 1, 0}},
    {"mp_linear_step_object", {10, 10, 1, 0}},
    {"mp_potential_step", {10, 10, 1, 0}},
    {"mp_potential_step_object", {10, 10, 1, 0}},
    {"physics_apply_force", {0, 0, 1, 1}},
    {"physics_apply_impulse", {0, 0, 1, 1}},
    {"physics_apply_local_force", {0, 0, 1, 1}},
    {"physics_apply_local_impulse", {0, 0, 1, 1}},
    {"physics_apply_torque", {1}},
    {"physics_apply_angular_impulse", {1}},
    {"physics_mass_properties", {1, 0, 0, 1}},
    {"physics_get_density", {0}},
    {"physics_set_density", {0, 1}},
    {"physics_test_overlap", {0, 0, 0, -3}},
    {"physics_draw_debug", {}},
    {"physics_joint_distance_create", {-1, -1, 0, 0, 0, 0, 0}},
    {"physics_joint_gear_create", {-1, -1, 0, 0, 1}},
    {"physics_joint_rope_create", {-1, -1, 0, 0, 0, 0, 0, 0}},
    {"physics_joint_revolute_create", {-1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"physics_joint_prismatic_create", {-1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"physics_joint_pulley_create", {-1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"physics_joint_wheel_create", {-1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"physics_joint_weld_create", {-1, -1, 0, 0, 0, 0, 0, 0}},
    {"physics_joint_friction_create", {-1, -1, 0, 0, 0, 0, 0}},
    {"physics_remove_fixture", {-1, 0}},
    {"draw_self", {}},
    {"draw_sprite", {-1, -1, 0, 0}},
    {"draw_sprite_ext", {-1, -1, 0, 0, 1, 1, 0, 0, 1}},
    {"sprite_get_texture", {-1, -1}},
    {"sprite_get_uvs", {-1, -1}},
};

// Names each test after its built-in instead of a number, so a failure reads like
// Builtins/NonInstanceSelfTest.APlainObjectAsSelfIsNoInstance/move_snap and one row can be picked
// with a filter.
INSTANTIATE_TEST_SUITE_P(Builtins, NonInstanceSelfTest, ::testing::ValuesIn(kNonInstanceSelfCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace non_instance_self_builtins_test
