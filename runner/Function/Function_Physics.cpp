// The physics built-ins of the world, fixture, body and joint families: argument reading, the
// checks and their messages, then the physics module's operations.
#include "runner/Function/Function_Physics.h"

#include <cstdio>

#include "runner/Code/Arguments.h"
#include "runner/Code/Error.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Code/Variable_Registry.h"
#include "runner/Code/RealTruncate.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "runner/Object/PerformEvent.h"
#include "runner/Physics/PhysicsFixture.h"
#include "runner/Physics/PhysicsJoint.h"
#include "runner/Physics/PhysicsObject.h"
#include "runner/Physics/PhysicsWorld.h"
#include "runner/Room/CRoom.h"
#include "runner/Runner/FrameLoop.h"

namespace {

// Script calls for room physics arrive here, one function per built-in, and leave as calls into
// the physics module. The usual path is to convert arguments, check that the needed fixture, body,
// joint or world exists, report a runtime message and stop if it does not, then run the operation.
// The world belongs to the current room and is looked up again for each use, so nothing is cached
// across calls. Positions and sizes for fixtures, forces and overlap tests are multiplied by the
// world's scale here, so those calls need a world first. The table near the end ties script names
// to the functions, and registration hands it over.
constexpr float kPi = 3.1415927f;
const char kNoWorld[] = "The current room does not have a physics world representation";
const char kNoRoom[] = "No room is available to create a physics world for";
const char kNoBody[] = "The instance does not have an associated physics representation";
const char kNoFixture[] = "The physics fixture does not exist";
const char kNoJoint[] = "A joint does not exist";
const char kNoBindWorld[] = "Cannot bind a fixture if no physics world exists for the current room";

// Returns void, so a void built-in can report and leave in one statement, as in return
// Report(kNoRoom).
void Report(const char* text) { Error_ReportRuntime(text, false); }

// Null stands both for no room and for a room that has no world yet, so one null test covers the
// two cases.
PhysicsWorld* World() { return CurrentRoom != nullptr ? CurrentRoom->physicsWorld : nullptr; }
// Hands World() on untested, so callers check that a world exists before they ask for the scale.
// Multiplying by it takes a room length to a world length: at scale 0.1, 50 becomes 5.
float Scale() { return Physics_GetScale(World()); }

// The world or the report of its absence.
PhysicsWorld* NeedWorld() {
  // The pointer is returned even when null, so the caller must still test it; the report is
  // already made by then.
  PhysicsWorld* w = World();
  if (w == nullptr) Report(kNoWorld);
  return w;
}
// Two different messages come out of this: no room at all gives the room text, while a room
// without a world falls through to the text from NeedWorld.
bool NeedRoomAndWorld() {
  if (CurrentRoom == nullptr) {
    Report(kNoRoom);
    return false;
  }
  return NeedWorld() != nullptr;
}
// The global object (room creation code, the game-end scripts) or a plain object (with) as self is
// no instance and has no body.
bool NeedBody(CInstance* self) {
  // The callers hand self straight to the physics module once this returns true, so the test has
  // to come before any such call.
  if (PhysicsObject_Has(Variable_AsInstance(self))) return true;
  Report(kNoBody);
  return false;
}

void SetReal(RValue* r, double v) { RValue_SetReal(r, v); }

// Runs visit on the instances the target value selects. The visitor returns true to go on to the
// next instance and false to end the walk.
template <typename Visit>
void ForEachTarget(int32_t target, CInstance* self, CInstance* other, Visit visit) {
  InstanceIterator it;
  it.Init(target, self, other, false);
  // The iterator moves on only after the visit, so visit works on the current instance before the
  // next one is fetched.
  for (CInstance* i = it.Current(); i != nullptr; it.Next(), i = it.Current()) {
    // An instance that is no longer alive is passed over without reaching the visitor, and the
    // walk goes on.
    if (!i->Alive()) continue;
    if (!visit(i)) return;
  }
}

// ---- world ------------------------------------------------------------------------------------

KW_BUILTIN(F_physics_world_create) {
  KW_NEED_ARGS(1);
  const float scale = Arg_GetFloat(args, 0);
  // Read after the argument is converted, because a conversion can run script code; the room used
  // is the one current after that.
  CRoomClass* room = CurrentRoom;
  if (room == nullptr) return Report(kNoRoom);
  const int32_t speed = Physics_StepRate();
  // A second call in the same room keeps the existing world and only gives it the new scale and
  // speed. Sizes already multiplied by the old scale are not converted again here.
  if (room->physicsWorld != nullptr) {
    Physics_SetScale(room->physicsWorld, scale);
    Physics_SetUpdateSpeed(room->physicsWorld, speed);
  } else {
    // The room's field is what World() reads, so from this assignment on the other built-ins find
    // the world.
    room->physicsWorld = Physics_CreateWorld(scale, speed);
  }
}

KW_BUILTIN(F_physics_world_gravity) {
  KW_NEED_ARGS(2);
  // Both values are converted before the world is looked up, so the lookup sees the state left by
  // any script code the conversions ran.
  const float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1);
  if (NeedRoomAndWorld()) Physics_SetGravity(World(), x, y);
}

KW_BUILTIN(F_physics_world_update_speed) {
  KW_NEED_ARGS(1);
  const int32_t v = Arg_GetInt32(args, 0);
  // Replaces the speed that physics_world_create took from Physics_StepRate; calling create again
  // in this room puts the step rate back.
  if (NeedRoomAndWorld()) Physics_SetUpdateSpeed(World(), v);
}

KW_BUILTIN(F_physics_world_update_iterations) {
  KW_NEED_ARGS(1);
  const int32_t v = Arg_GetInt32(args, 0);
  if (NeedRoomAndWorld()) Physics_SetIterations(World(), v);
}

KW_BUILTIN(F_physics_world_draw_debug) {
  KW_NEED_ARGS(1);
  const uint32_t flags = Arg_GetUInt32(args, 0);
  // Asks only for a world, so a missing room is reported with the world text here, not the room
  // text.
  if (PhysicsWorld* w = NeedWorld()) PhysicsWorld_DrawDebug(w, flags);
}

KW_BUILTIN(F_physics_pause_enable) {
  KW_NEED_ARGS(1);
  const bool on = Arg_GetBool(args, 0);
  // The text carries the built-in's own name in front, which NeedWorld would not add.
  if (World() == nullptr) return Report("physics_pause_enable() The current room does not have a physics world representation");
  Physics_SetPaused(World(), on);
}

KW_BUILTIN(F_physics_draw_debug) {
  if (PhysicsWorld* w = NeedWorld()) {
    CInstance* instance = Variable_AsInstance(self);
    // An instance without a body simply draws nothing and causes no report, unlike the built-ins
    // that go through NeedBody. The factor is the inverse of the scale, taking world units back to
    // room units: a scale of 0.1 gives 10.
    if (PhysicsObject_Has(instance)) PhysicsObject_DrawDebug(instance, 1.0f / Physics_GetScale(w));
  }
}

KW_BUILTIN(F_physics_test_overlap) {
  KW_NEED_ARGS(4);
  const float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1), angle = Arg_GetFloat(args, 2);
  int32_t target = Arg_GetInt32(args, 3);
  // Set before the checks, so a missing body or world leaves the script with 0, the same as no
  // overlap.
  SetReal(result, 0);
  // The body is tested first and the test stops at the first failure, so one message is reported
  // even when both are missing.
  if (!NeedBody(self) || NeedWorld() == nullptr) return;
  // A target of -1 means self and is turned into its instance id. NeedBody has already shown that
  // self is an instance, so the id can be read.
  if (target == -1) target = self->id;
  const float k = Scale();
  ForEachTarget(target, self, other, [&](CInstance* i) {
    // The position is scaled and the angle goes from degrees to radians: 90 becomes about 1.5708.
    // Returning true on a miss moves on to the next target.
    if (!PhysicsWorld_TestOverlap(self, i, x * k, y * k, angle * kPi / 180.0f)) return true;
    SetReal(result, 1);
    // One hit settles the answer, so the remaining targets are not tested.
    return false;
  });
}

// ---- fixtures ------------------------------------------------------------------------------------

KW_BUILTIN(F_physics_fixture_create) { SetReal(result, PhysicsFixture_Create()); }

KW_BUILTIN(F_physics_fixture_delete) {
  KW_NEED_ARGS(1);
  // The id is passed on without an existence test, so this built-in itself reports nothing for an
  // unknown fixture.
  PhysicsFixture_Delete(Arg_GetInt32(args, 0));
}

// The fixture id in argument 0 or the report of its absence.
bool Fixture(RValue* args, int32_t* id) {
  *id = Arg_GetInt32(args, 0);
  // The id is stored before this test, so the caller's variable is set on failure too; only a true
  // return means it names a fixture.
  if (PhysicsFixture_Exists(*id)) return true;
  Report(kNoFixture);
  return false;
}

// Builds a setter that stops after the report when the fixture is missing. The action is variadic
// so that commas inside a braced block do not split it, and it can use id and args by name. Later
// arguments are converted only once the fixture is found.
#define FIXTURE_SETTER(name, nargs, ...) \
  KW_BUILTIN(F_##name) {                 \
    KW_NEED_ARGS(nargs);                 \
    int32_t id = 0;                      \
    if (!Fixture(args, &id)) return;     \
    __VA_ARGS__;                         \
  }

// The count includes the fixture id, so a setter with one value has 2. Values such as density and
// friction are passed on as given, while circle, box, edge and point lengths are scaled at the
// time of the call and therefore need a world.
FIXTURE_SETTER(physics_fixture_set_kinematic, 1, PhysicsFixture_SetKinematic(id))
FIXTURE_SETTER(physics_fixture_set_awake, 2, PhysicsFixture_SetAwake(id, Arg_GetBool(args, 1)))
FIXTURE_SETTER(physics_fixture_set_density, 2, PhysicsFixture_SetDensity(id, Arg_GetFloat(args, 1)))
FIXTURE_SETTER(physics_fixture_set_restitution, 2, PhysicsFixture_SetRestitution(id, Arg_GetFloat(args, 1)))
FIXTURE_SETTER(physics_fixture_set_friction, 2, PhysicsFixture_SetFriction(id, Arg_GetFloat(args, 1)))
FIXTURE_SETTER(physics_fixture_set_collision_group, 2, PhysicsFixture_SetCollisionGroup(id, Arg_GetInt32(args, 1)))
FIXTURE_SETTER(physics_fixture_set_sensor, 2, PhysicsFixture_SetSensor(id, Arg_GetBool(args, 1)))
FIXTURE_SETTER(physics_fixture_set_linear_damping, 2, PhysicsFixture_SetLinearDamping(id, Arg_GetFloat(args, 1)))
FIXTURE_SETTER(physics_fixture_set_angular_damping, 2, PhysicsFixture_SetAngularDamping(id, Arg_GetFloat(args, 1)))
FIXTURE_SETTER(physics_fixture_set_polygon_shape, 1, PhysicsFixture_SetPolygon(id))
FIXTURE_SETTER(physics_fixture_set_chain_shape, 2, PhysicsFixture_SetChain(id, Arg_GetBool(args, 1)))
FIXTURE_SETTER(physics_fixture_set_circle_shape, 2, {
  const float r = Arg_GetFloat(args, 1);
  if (NeedWorld() != nullptr) PhysicsFixture_SetCircle(id, r * Scale());
})
FIXTURE_SETTER(physics_fixture_set_box_shape, 3, {
  const float hw = Arg_GetFloat(args, 1), hh = Arg_GetFloat(args, 2);
  if (NeedWorld() != nullptr) PhysicsFixture_SetBox(id, hw * Scale(), hh * Scale());
})
FIXTURE_SETTER(physics_fixture_set_edge_shape, 5, {
  const float x1 = Arg_GetFloat(args, 1), y1 = Arg_GetFloat(args, 2);
  const float x2 = Arg_GetFloat(args, 3), y2 = Arg_GetFloat(args, 4);
  if (NeedWorld() != nullptr) {
    // One scale serves both end points: at 0.1 an edge from (0, 0) to (100, 50) becomes (0, 0) to
    // (10, 5).
    const float k = Scale();
    PhysicsFixture_SetEdge(id, x1 * k, y1 * k, x2 * k, y2 * k);
  }
})
FIXTURE_SETTER(physics_fixture_add_point, 3, {
  const float x = Arg_GetFloat(args, 1), y = Arg_GetFloat(args, 2);
  if (NeedWorld() == nullptr) return;
  if (!PhysicsFixture_AddPoint(id, x * Scale(), y * Scale())) {
    // A refused point gets this one message whichever of the listed conditions it broke.
    Report("The fixture must be a polygon shape, convex, ordered clockwise and have no more than 8 points");
  }
})
#undef FIXTURE_SETTER

void BindToTargets(RValue* result, CInstance* self, int32_t id, int32_t target, float ox, float oy) {
  // Stays -1 when a check fails or when the target selects no live instance.
  SetReal(result, -1);
  // Fixture and world are both checked before the walk starts, so a failed check binds nothing.
  if (!PhysicsFixture_Exists(id)) return Report(kNoFixture);
  if (World() == nullptr) return Report(kNoBindWorld);
  ForEachTarget(target, self, self, [&](CInstance* i) {
    // Each bind overwrites the result, so with several targets the script gets the value of the
    // last one: 4, 5, 6 leaves 6. The offsets are passed on unscaled from here.
    SetReal(result, PhysicsWorld_BindFixture(id, i, ox, oy));
    return true;
  });
}

KW_BUILTIN(F_physics_fixture_bind) {
  KW_NEED_ARGS(2);
  // The plain bind is the extended one with both offsets at zero, so the checks and the result
  // rule are shared.
  BindToTargets(result, self, Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), 0, 0);
}

KW_BUILTIN(F_physics_fixture_bind_ext) {
  KW_NEED_ARGS(4);
  BindToTargets(result, self, Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetFloat(args, 2),
                Arg_GetFloat(args, 3));
}

// ---- bodies ----------------------------------------------------------------------------------------

using PointVectorOp = void (*)(CInstance*, float, float, float, float);
// Common path of the four force and impulse built-ins, which differ only in the operation they
// pass. Arguments 0 and 1 are the point, 2 and 3 the vector.
void PointVector(CInstance* self, RValue* args, PointVectorOp op) {
  const float px = Arg_GetFloat(args, 0), py = Arg_GetFloat(args, 1);
  const float vx = Arg_GetFloat(args, 2), vy = Arg_GetFloat(args, 3);
  if (!NeedBody(self) || NeedWorld() == nullptr) return;
  const float k = Scale();
  // Only the point is a position, so only it is scaled. At scale 0.1, point (100, 50) with vector
  // (0, 20) is passed as (10, 5) with (0, 20).
  op(self, px * k, py * k, vx, vy);
}

KW_BUILTIN(F_physics_apply_force) {
  KW_NEED_ARGS(4);
  PointVector(self, args, PhysicsObject_ApplyForce);
}
KW_BUILTIN(F_physics_apply_impulse) {
  KW_NEED_ARGS(4);
  PointVector(self, args, PhysicsObject_ApplyImpulse);
}
KW_BUILTIN(F_physics_apply_local_force) {
  KW_NEED_ARGS(4);
  PointVector(self, args, PhysicsObject_ApplyLocalForce);
}
KW_BUILTIN(F_physics_apply_local_impulse) {
  KW_NEED_ARGS(4);
  PointVector(self, args, PhysicsObject_ApplyLocalImpulse);
}
KW_BUILTIN(F_physics_apply_torque) {
  KW_NEED_ARGS(1);
  const float t = Arg_GetFloat(args, 0);
  // There is no length to scale here, so the body check alone is enough and no world is asked for.
  if (NeedBody(self)) PhysicsObject_ApplyTorque(self, t);
}
KW_BUILTIN(F_physics_apply_angular_impulse) {
  KW_NEED_ARGS(1);
  const float t = Arg_GetFloat(args, 0);
  if (NeedBody(self) && NeedWorld() != nullptr) PhysicsObject_ApplyAngularImpulse(self, t);
}
KW_BUILTIN(F_physics_mass_properties) {
  KW_NEED_ARGS(4);
  const float m = Arg_GetFloat(args, 0), cx = Arg_GetFloat(args, 1), cy = Arg_GetFloat(args, 2);
  const float inertia = Arg_GetFloat(args, 3);
  if (!NeedBody(self) || NeedWorld() == nullptr) return;
  // The centre is a position and is scaled; mass and inertia go through unchanged.
  PhysicsObject_SetMassData(self, m, cx * Scale(), cy * Scale(), inertia);
}

// Shared by the density, friction and restitution getters. The index picks one fixture of self's
// body, and -1 comes back when self has no body.
void GetFixtureValue(RValue* result, CInstance* self, RValue* args, PhysicsFixtureProperty p) {
  const int32_t index = Arg_GetInt32(args, 0);
  SetReal(result, -1);
  if (NeedBody(self)) SetReal(result, PhysicsObject_GetFixtureProperty(self, index, p));
}
void SetFixtureValue(RValue* result, CInstance* self, RValue* args, PhysicsFixtureProperty p) {
  const int32_t index = Arg_GetInt32(args, 0);
  const float v = Arg_GetFloat(args, 1);
  // The result is 0 whether or not the value was set, so a script cannot tell success from it.
  SetReal(result, 0);
  if (NeedBody(self)) PhysicsObject_SetFixtureProperty(self, index, p, v);
}

KW_BUILTIN(F_physics_get_density) {
  KW_NEED_ARGS(1);
  // The property constant is all that separates the three getters, and the three setters below
  // follow the same pattern.
  GetFixtureValue(result, self, args, kFixtureDensity);
}
KW_BUILTIN(F_physics_get_friction) {
  KW_NEED_ARGS(1);
  GetFixtureValue(result, self, args, kFixtureFriction);
}
KW_BUILTIN(F_physics_get_restitution) {
  KW_NEED_ARGS(1);
  GetFixtureValue(result, self, args, kFixtureRestitution);
}
KW_BUILTIN(F_physics_set_density) {
  KW_NEED_ARGS(2);
  SetFixtureValue(result, self, args, kFixtureDensity);
}
KW_BUILTIN(F_physics_set_friction) {
  KW_NEED_ARGS(2);
  SetFixtureValue(result, self, args, kFixtureFriction);
}
KW_BUILTIN(F_physics_set_restitution) {
  KW_NEED_ARGS(2);
  SetFixtureValue(result, self, args, kFixtureRestitution);
}

KW_BUILTIN(F_physics_remove_fixture) {
  KW_NEED_ARGS(2);
  const int32_t target = Arg_GetInt32(args, 0), index = Arg_GetInt32(args, 1);
  // -1 is what remains when there is no world or when no selected instance has a body.
  SetReal(result, -1);
  if (World() == nullptr) return Report(kNoBindWorld);
  ForEachTarget(target, self, other, [&](CInstance* i) {
    // 1 means removed and 0 means the module refused. Instances without a body are skipped
    // silently and leave the result alone, so the last one with a body decides: a removal followed
    // by a refusal gives 0.
    if (PhysicsObject_Has(i)) SetReal(result, PhysicsObject_RemoveFixture(i, index) ? 1 : 0);
    return true;
  });
}

// ---- joints ------------------------------------------------------------------------------------------

CInstance* JointInstance(int32_t value, CInstance* self, CInstance* other) {
  // The values -1 and -2 stand for self and other. Both pass through Variable_AsInstance because
  // either may be an object that is no instance.
  if (value == -1) return Variable_AsInstance(self);
  if (value == -2) return Variable_AsInstance(other);
  // Values below 100000 are object indices and the rest are instance ids: 7 looks up an object,
  // 100012 an instance.
  if (value < 100000) {
    CObjectClass* obj = Object_FindByIndex(value);
    // A joint connects exactly two instances, so an object stands for the first one in its own
    // list. An unknown object or an empty list gives null, which the callers report.
    return obj != nullptr && obj->ownInstances.first != nullptr ? obj->ownInstances.first->instance : nullptr;
  }
  return InstanceIdMap_Find(value);
}

// The shared front end: both instances with bodies in a room with a world; false after reporting.
bool JointFrontEnd(RValue* result, CInstance* self, CInstance* other, RValue* args, const char* name,
                   CInstance** a, CInstance** b) {
  // Every failing path leaves -1; on success JOINT_BUILTIN overwrites it with the value of the
  // create call.
  SetReal(result, -1);
  const int32_t v1 = Arg_GetInt32(args, 0), v2 = Arg_GetInt32(args, 1);
  *a = JointInstance(v1, self, other);
  *b = JointInstance(v2, self, other);
  // The message names the first value that failed. With 7 found and 100050 not, it shows 100050;
  // with both missing, it shows argument 0.
  if (*a == nullptr || *b == nullptr) {
    char text[256];
    std::snprintf(text, sizeof text, "Unable to find instance: %d", *a == nullptr ? v1 : v2);
    Report(text);
    return false;
  }
  if (!PhysicsObject_Has(*a) || !PhysicsObject_Has(*b)) {
    // A missing world takes priority over a missing body in the message, so the body text appears
    // only when the room does have a world.
    if (World() == nullptr) {
      Report(kNoWorld);
    } else {
      char text[256];
      std::snprintf(text, sizeof text, "%s: An instance does not have an associated physics representation", name);
      Report(text);
    }
    return false;
  }
  // Both instances have bodies by now, yet the current room may still lack a world. The labels
  // given by JOINT_BUILTIN are string literals, so the test on name holds for all of them.
  if (name != nullptr && World() == nullptr) {
    Report(kNoWorld);
    return false;
  }
  return true;
}

// Short readers for the create calls below, where indices start at 2 because 0 and 1 are the two
// instances.
float F(RValue* args, int i) { return Arg_GetFloat(args, i); }
bool B(RValue* args, int i) { return Arg_GetBool(args, i); }

// The create expression is placed after the front end, so it is evaluated only when both
// instances, their bodies and the world are there. It uses a, b and args by name. The label is
// separate from fn because the text in messages may differ from the script name.
#define JOINT_BUILTIN(fn, nargs, label, create)                                         \
  KW_BUILTIN(F_##fn) {                                                                  \
    KW_NEED_ARGS(nargs);                                                                \
    CInstance *a = nullptr, *b = nullptr;                                               \
    if (!JointFrontEnd(result, self, other, args, label, &a, &b)) return;               \
    SetReal(result, create);                                                            \
  }

// In each row the count is one more than the highest index read: distance reads up to 6 and has 7.
// Coordinates are passed as the script gave them, with no scaling at this level. A changed
// signature needs its count here and in kRows changed together.
JOINT_BUILTIN(physics_joint_distance_create, 7, "physics_joint_distance_create",
              PhysicsJoint_CreateDistance(a, b, F(args, 2), F(args, 3), F(args, 4), F(args, 5), B(args, 6)))
JOINT_BUILTIN(physics_joint_rope_create, 8, "physics_rope_distance_create",
              PhysicsJoint_CreateRope(a, b, F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6), B(args, 7)))
JOINT_BUILTIN(physics_joint_revolute_create, 11, "physics_joint_revolute_create",
              PhysicsJoint_CreateRevolute(a, b, F(args, 2), F(args, 3), F(args, 4), F(args, 5), B(args, 6), F(args, 7),
                                          F(args, 8), B(args, 9), B(args, 10)))
JOINT_BUILTIN(physics_joint_prismatic_create, 13, "physics_joint_prismatic_create",
              PhysicsJoint_CreatePrismatic(a, b, F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6),
                                           F(args, 7), B(args, 8), F(args, 9), F(args, 10), B(args, 11), B(args, 12)))
JOINT_BUILTIN(physics_joint_pulley_create, 12, "physics_joint_pulley_create",
              PhysicsJoint_CreatePulley(a, b, F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6), F(args, 7),
                                        F(args, 8), F(args, 9), F(args, 10), B(args, 11)))
JOINT_BUILTIN(physics_joint_wheel_create, 12, "physics_joint_wheel_create",
              PhysicsJoint_CreateWheel(a, b, F(args, 2), F(args, 3), F(args, 4), F(args, 5), B(args, 6), F(args, 7),
                                       F(args, 8), F(args, 9), F(args, 10), B(args, 11)))
JOINT_BUILTIN(physics_joint_weld_create, 8, "physics_joint_weld_create",
              PhysicsJoint_CreateWeld(a, b, F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6), B(args, 7)))
JOINT_BUILTIN(physics_joint_friction_create, 7, "physics_joint_friction_create",
              PhysicsJoint_CreateFriction(a, b, F(args, 2), F(args, 3), F(args, 4), F(args, 5), B(args, 6)))
#undef JOINT_BUILTIN

KW_BUILTIN(F_physics_joint_gear_create) {
  // Follows the steps of JointFrontEnd, with a check of two existing joints placed before the
  // final world check.
  KW_NEED_ARGS(5);
  SetReal(result, -1);
  const int32_t v1 = Arg_GetInt32(args, 0), v2 = Arg_GetInt32(args, 1);
  CInstance* a = JointInstance(v1, self, other);
  CInstance* b = JointInstance(v2, self, other);
  if (a == nullptr || b == nullptr) {
    char text[256];
    std::snprintf(text, sizeof text, "Unable to find instance: %d", a == nullptr ? v1 : v2);
    return Report(text);
  }
  if (!PhysicsObject_Has(a) || !PhysicsObject_Has(b)) {
    if (World() == nullptr) return Report(kNoWorld);
    return Report("physics_joint_gear_create: An instance does not have an associated physics representation");
  }
  const int32_t j1 = Arg_GetInt32(args, 2), j2 = Arg_GetInt32(args, 3);
  // Both joints must exist, and one message serves for either; the result is still -1 at this
  // point.
  if (!PhysicsJoint_Exists(j1) || !PhysicsJoint_Exists(j2)) return Report(kNoJoint);
  if (World() == nullptr) return Report(kNoWorld);
  SetReal(result, PhysicsJoint_CreateGear(a, b, j1, j2, Arg_GetFloat(args, 4)));
}

KW_BUILTIN(F_physics_joint_delete) {
  KW_NEED_ARGS(1);
  const int32_t id = Arg_GetInt32(args, 0);
  // Needs the world the joint is deleted from. The id is not tested here, so an unknown one causes
  // no report from this function.
  if (PhysicsWorld* w = NeedWorld()) PhysicsJoint_Delete(w, id);
}

// The joint counterpart of Fixture(): it stores the id, then tests it, and asks for no world.
bool Joint(RValue* args, int32_t* id) {
  *id = Arg_GetInt32(args, 0);
  if (PhysicsJoint_Exists(*id)) return true;
  Report(kNoJoint);
  return false;
}

KW_BUILTIN(F_physics_joint_enable_motor) {
  KW_NEED_ARGS(2);
  int32_t id = 0;
  // Converted before Joint() tests the id, so no script code run by a conversion comes between the
  // test and the use.
  const bool on = Arg_GetBool(args, 1);
  if (Joint(args, &id)) PhysicsJoint_EnableMotor(id, on);
}

KW_BUILTIN(F_physics_joint_get_value) {
  KW_NEED_ARGS(2);
  int32_t id = 0;
  const int32_t property = Arg_GetInt32(args, 1);
  // A number even for a joint that is not there: scripts go on computing with the read.
  SetReal(result, 0);
  if (Joint(args, &id)) SetReal(result, PhysicsJoint_GetValue(id, property));
}

KW_BUILTIN(F_physics_joint_set_value) {
  KW_NEED_ARGS(3);
  int32_t id = 0;
  const int32_t property = Arg_GetInt32(args, 1);
  const float value = Arg_GetFloat(args, 2);
  if (Joint(args, &id)) PhysicsJoint_SetValue(id, property, value);
}

// The script name and the function name come from the same token, so a row compiles only if a
// matching F_ function exists.
#define ROW(name, n) {#name, &F_##name, n}
// Scripts reach a function through its row, so a new built-in needs one here. The count must agree
// with the function's KW_NEED_ARGS; those without that check have 0.
const BuiltinRow kRows[] = {
    ROW(physics_world_create, 1), ROW(physics_world_gravity, 2), ROW(physics_world_update_speed, 1),
    ROW(physics_world_update_iterations, 1), ROW(physics_world_draw_debug, 1), ROW(physics_pause_enable, 1),
    ROW(physics_draw_debug, 0), ROW(physics_test_overlap, 4),
    ROW(physics_fixture_create, 0), ROW(physics_fixture_delete, 1), ROW(physics_fixture_set_kinematic, 1),
    ROW(physics_fixture_set_awake, 2), ROW(physics_fixture_set_density, 2), ROW(physics_fixture_set_restitution, 2),
    ROW(physics_fixture_set_friction, 2), ROW(physics_fixture_set_collision_group, 2),
    ROW(physics_fixture_set_sensor, 2), ROW(physics_fixture_set_linear_damping, 2),
    ROW(physics_fixture_set_angular_damping, 2), ROW(physics_fixture_set_circle_shape, 2),
    ROW(physics_fixture_set_box_shape, 3), ROW(physics_fixture_set_edge_shape, 5),
    ROW(physics_fixture_set_polygon_shape, 1), ROW(physics_fixture_set_chain_shape, 2),
    ROW(physics_fixture_add_point, 3), ROW(physics_fixture_bind, 2), ROW(physics_fixture_bind_ext, 4),
    ROW(physics_apply_force, 4), ROW(physics_apply_impulse, 4), ROW(physics_apply_local_force, 4),
    ROW(physics_apply_local_impulse, 4), ROW(physics_apply_torque, 1), ROW(physics_apply_angular_impulse, 1),
    ROW(physics_mass_properties, 4), ROW(physics_get_density, 1), ROW(physics_get_friction, 1),
    ROW(physics_get_restitution, 1), ROW(physics_set_density, 2), ROW(physics_set_friction, 2),
    ROW(physics_set_restitution, 2), ROW(physics_remove_fixture, 2),
    ROW(physics_joint_distance_create, 7), ROW(physics_joint_rope_create, 8), ROW(physics_joint_revolute_create, 11),
    ROW(physics_joint_prismatic_create, 13), ROW(physics_joint_pulley_create, 12), ROW(physics_joint_wheel_create, 12),
    ROW(physics_joint_weld_create, 8), ROW(physics_joint_friction_create, 7), ROW(physics_joint_gear_create, 5),
    ROW(physics_joint_delete, 1), ROW(physics_joint_enable_motor, 2), ROW(physics_joint_get_value, 2),
    ROW(physics_joint_set_value, 3),
};
#undef ROW

}  // namespace

// Called when a world is created or reused. The game clock's speed wins in newer-format games, and
// the room's speed is not read then.
int32_t Physics_StepRate() {
  // game_set_speed takes any positive speed: a huge one saturates.
  if (Room_SecondGeneration()) return Real_TruncateSaturating<int32_t>(g_GameClock.GetSpeed());
  // The value 30 applies only with no current room. physics_world_create has already returned in
  // that case, so it never uses it.
  return CurrentRoom != nullptr ? CurrentRoom->speed : 30;
}

// Registers the particle rows as well, so one call covers both tables.
void Physics_RegisterBuiltins() {
  RegisterBuiltinRows(kRows);
  PhysicsParticle_RegisterBuiltins();
}
