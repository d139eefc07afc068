// The physics built-in variables: the instance's body read and written through the physics module,
// positions and speeds scaled by the room world's pixel-to-metre factor.
#include <cmath>

#include "runner/Code/Error.h"
#include "runner/Code/RValue.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "runner/Physics/PhysicsBody.h"
#include "runner/Physics/PhysicsWorld.h"
#include "runner/Room/CRoom.h"
#include "runner/Variable/Variable_BuiltIn.h"

namespace {

// Being a float, it keeps the degree conversions in single precision. A double here would change
// the low digits that scripts read.
constexpr float kPi = 3.1415927f;

// The room world's scale; false when the room has no world.
bool WorldScale(float* k) {
  // On failure *k is not written, so callers must test the result before they rely on the scale.
  if (CurrentRoom == nullptr || CurrentRoom->physicsWorld == nullptr) return false;
  *k = Physics_GetScale(CurrentRoom->physicsWorld);
  return true;
}

// Reads the body (and the world scale when needed); undefined when either is missing.
#define BODY_GETTER(name, needsWorld, expr)                              \
  bool Get_##name(CInstance* s, int32_t, RValue* r) {                    \
    PhysicsBodyState b;                                                  \
    float k = 1.0f;                                                      \
    if (!Physics_GetBodyState(s, &b)) return BuiltinVar_Undefined(r);    \
    if ((needsWorld) && !WorldScale(&k)) return BuiltinVar_Undefined(r); \
    (void)k;                                                             \
    return BuiltinVar_Real(r, (expr));                                   \
  }

// Turns metres per second into pixels per step: dividing by the scale gives pixels, dividing by
// the game speed gives the share of one step. With k 0.1 and a game speed of 60, 6 metres per
// second is 60 pixels per second, or 1 pixel per step. The phy_linear_velocity getters stop at the
// 60.
float SpeedScaled(float metres, float k) { return static_cast<float>(metres / k / BuiltinVar_GameSpeed()); }

// The expression is pasted into the getter, so it can use b, k and s by name. Pass true whenever
// it uses k: with false, k stays 1 and a length would come out in metres. Angles are held in
// radians and read in degrees, so 1.5707964 gives 90.
BODY_GETTER(phy_rotation, false, b.angle * 180.0f / kPi)
BODY_GETTER(phy_angular_velocity, false, b.angularVelocity * 180.0f / kPi)
BODY_GETTER(phy_position_x, true, b.x / k)
BODY_GETTER(phy_position_y, true, b.y / k)
BODY_GETTER(phy_linear_velocity_x, true, b.vx / k)
BODY_GETTER(phy_linear_velocity_y, true, b.vy / k)
BODY_GETTER(phy_speed_x, true, SpeedScaled(b.vx, k))
BODY_GETTER(phy_speed_y, true, SpeedScaled(b.vy, k))
BODY_GETTER(phy_speed, true,
            static_cast<float>(std::sqrt(static_cast<double>(SpeedScaled(b.vx, k) * SpeedScaled(b.vx, k) +
                                                             SpeedScaled(b.vy, k) * SpeedScaled(b.vy, k)))))
BODY_GETTER(phy_angular_damping, false, b.angularDamping)
BODY_GETTER(phy_linear_damping, false, b.linearDamping)
BODY_GETTER(phy_bullet, false, b.bullet ? 1.0 : 0.0)
BODY_GETTER(phy_fixed_rotation, false, b.fixedRotation ? 1.0 : 0.0)
BODY_GETTER(phy_active, false, b.active ? 1.0 : 0.0)
BODY_GETTER(phy_mass, false, b.mass)
BODY_GETTER(phy_inertia, false,
            b.inertia + b.mass * (b.localCentreX * b.localCentreX + b.localCentreY * b.localCentreY))
BODY_GETTER(phy_com_x, true, b.worldCentreX / k)
BODY_GETTER(phy_com_y, true, b.worldCentreY / k)
BODY_GETTER(phy_dynamic, false, b.type == 2 ? 1.0 : 0.0)
BODY_GETTER(phy_kinematic, false, b.type == 1 ? 1.0 : 0.0)
BODY_GETTER(phy_sleeping, false, b.awake ? 0.0 : 1.0)
BODY_GETTER(phy_position_xprevious, true, b.previousX / k)
BODY_GETTER(phy_position_yprevious, true, b.previousY / k)
BODY_GETTER(phy_collision_points, true, Physics_GetContactCount(s))
#undef BODY_GETTER

// Contact point or normal i; a failed query leaves the result unset.
bool Contact(CInstance* s, int32_t i, RValue* r, bool normal, bool wantY) {
  PhysicsBodyState b;
  float k = 1.0f;
  // The scale is fetched just to establish that a world exists. The contact's x and y go back as
  // the physics module gives them, not divided by k.
  if (!Physics_GetBodyState(s, &b) || !WorldScale(&k)) return BuiltinVar_Undefined(r);
  float x = 0, y = 0;
  const bool found = normal ? Physics_GetContactNormal(s, i, &x, &y) : Physics_GetContactPoint(s, i, &x, &y);
  if (!found) return true;
  return BuiltinVar_Real(r, wantY ? y : x);
}
// The two flags select the query and the axis: normal takes the contact normal over the contact
// point, and wantY takes y over x. The index i comes from the script's array access.
bool Get_phy_collision_x(CInstance* s, int32_t i, RValue* r) { return Contact(s, i, r, false, false); }
bool Get_phy_collision_y(CInstance* s, int32_t i, RValue* r) { return Contact(s, i, r, false, true); }
bool Get_phy_col_normal_x(CInstance* s, int32_t i, RValue* r) { return Contact(s, i, r, true, false); }
bool Get_phy_col_normal_y(CInstance* s, int32_t i, RValue* r) { return Contact(s, i, r, true, true); }

// ---- setters --------------------------------------------------------------------------------

bool RequireBody(CInstance* s, PhysicsBodyState* b) {
  // Where a getter quietly answers undefined, a setter raises an error and returns false. On
  // success b holds the body as it stood before the write.
  if (Physics_GetBodyState(s, b)) return true;
  VM_Error("Can not set the physics property for object \"%s\", as physics have not been enabled for this object.",
           Object_GetName(s->object_index));
  return false;
}
bool RequireWorld(float* k) {
  if (WorldScale(k)) return true;
  VM_Error("Can not set any physics properties as physics has not been in this room.");
  return false;
}

// For writes that need no scale. apply runs before this function returns, which is why the setters
// can capture their locals by reference; keeping it for later would leave those references
// dangling.
template <typename Apply>
bool SetOnBody(CInstance* s, Apply apply) {
  PhysicsBodyState b;
  if (!RequireBody(s, &b)) return false;
  apply(b);
  return true;
}
// For writes in pixels. The world is tested before the body, so an instance with no body in a room
// with no world gets the message about the room.
template <typename Apply>
bool SetInWorld(CInstance* s, Apply apply) {
  float k = 1.0f;
  if (!RequireWorld(&k)) return false;
  PhysicsBodyState b;
  if (!RequireBody(s, &b)) return false;
  apply(b, k);
  return true;
}

bool Set_phy_rotation(CInstance* s, int32_t, RValue* v) {
  const float deg = BuiltinVar_Single(v);
  // The number goes on in degrees as the script wrote it; no conversion to radians happens on this
  // side.
  return SetOnBody(s, [&](const PhysicsBodyState&) { Physics_SetRotation(s, deg); });
}
bool Set_phy_angular_velocity(CInstance* s, int32_t, RValue* v) {
  const float deg = BuiltinVar_Single(v);
  return SetOnBody(s, [&](const PhysicsBodyState&) { Physics_SetAngularVelocity(s, deg); });
}
bool Set_phy_position_x(CInstance* s, int32_t, RValue* v) {
  const float n = BuiltinVar_Single(v);
  // Pixels become metres by n * k, so 32 at a scale of 0.1 gives 3.2. The body takes both
  // coordinates at once, and b.y is already in metres: scaling it too would move the body along y.
  return SetInWorld(s, [&](const PhysicsBodyState& b, float k) { Physics_SetPosition(s, n * k, b.y); });
}
bool Set_phy_position_y(CInstance* s, int32_t, RValue* v) {
  const float n = BuiltinVar_Single(v);
  return SetInWorld(s, [&](const PhysicsBodyState& b, float k) { Physics_SetPosition(s, b.x, n * k); });
}
bool Set_phy_linear_velocity_x(CInstance* s, int32_t, RValue* v) {
  const float n = BuiltinVar_Single(v);
  return SetInWorld(
      s, [&](const PhysicsBodyState& b, float k) { Physics_SetLinearVelocity(s, n * k, b.vy); });
}
bool Set_phy_linear_velocity_y(CInstance* s, int32_t, RValue* v) {
  const float n = BuiltinVar_Single(v);
  return SetInWorld(
      s, [&](const PhysicsBodyState& b, float k) { Physics_SetLinearVelocity(s, b.vx, n * k); });
}
bool Set_phy_speed_x(CInstance* s, int32_t, RValue* v) {
  const float n = BuiltinVar_Single(v);
  return SetInWorld(s, [&](const PhysicsBodyState& b, float k) {
    // The reverse of SpeedScaled: 1 pixel per step at k 0.1 and game speed 60 gives 6 metres per
    // second. b.vy is already in that unit and goes back as read.
    Physics_SetLinearVelocity(s, static_cast<float>(n * k * BuiltinVar_GameSpeed()), b.vy);
  });
}
bool Set_phy_speed_y(CInstance* s, int32_t, RValue* v) {
  const float n = BuiltinVar_Single(v);
  return SetInWorld(s, [&](const PhysicsBodyState& b, float k) {
    Physics_SetLinearVelocity(s, b.vx, static_cast<float>(n * k * BuiltinVar_GameSpeed()));
  });
}
bool Set_phy_angular_damping(CInstance* s, int32_t, RValue* v) {
  const float n = BuiltinVar_Single(v);
  return SetOnBody(s, [&](const PhysicsBodyState&) { Physics_SetAngularDamping(s, n); });
}
bool Set_phy_linear_damping(CInstance* s, int32_t, RValue* v) {
  const float n = BuiltinVar_Single(v);
  return SetOnBody(s, [&](const PhysicsBodyState&) { Physics_SetLinearDamping(s, n); });
}
bool Set_phy_bullet(CInstance* s, int32_t, RValue* v) {
  // On means more than 0.5, so 1 is on while 0.5 and negative numbers are off. The fixed-rotation
  // and active setters use the same test.
  const bool on = BuiltinVar_Number(v) > 0.5;
  return SetOnBody(s, [&](const PhysicsBodyState&) { Physics_SetBullet(s, on); });
}
bool Set_phy_fixed_rotation(CInstance* s, int32_t, RValue* v) {
  const bool on = BuiltinVar_Number(v) > 0.5;
  return SetOnBody(s, [&](const PhysicsBodyState&) { Physics_SetFixedRotation(s, on); });
}
bool Set_phy_active(CInstance* s, int32_t, RValue* v) {
  const bool on = BuiltinVar_Number(v) > 0.5;
  return SetOnBody(s, [&](const PhysicsBodyState&) { Physics_SetActive(s, on); });
}

#define RW(name) {#name, &Get_##name, &Set_##name}
#define RO(name) {#name, &Get_##name, nullptr}
// phy_speed is read-only although its two parts are not; a script changes it through phy_speed_x
// and phy_speed_y.
const BuiltinVariableDef kDefs[] = {
    RW(phy_rotation), RW(phy_position_x), RW(phy_position_y), RW(phy_angular_velocity),
    RW(phy_linear_velocity_x), RW(phy_linear_velocity_y), RW(phy_speed_x), RW(phy_speed_y),
    RW(phy_angular_damping), RW(phy_linear_damping), RW(phy_bullet), RW(phy_fixed_rotation), RW(phy_active),
    RO(phy_mass), RO(phy_inertia), RO(phy_com_x), RO(phy_com_y), RO(phy_speed), RO(phy_dynamic),
    RO(phy_kinematic), RO(phy_sleeping), RO(phy_position_xprevious), RO(phy_position_yprevious),
    RO(phy_collision_points), RO(phy_collision_x), RO(phy_collision_y), RO(phy_col_normal_x),
    RO(phy_col_normal_y),
};
#undef RO
#undef RW

}  // namespace

BuiltinVariableDefList BuiltinVariables_PhysicsDefs() {
  // The element count is taken from the array itself, so adding a row needs no change here.
  return {kDefs, static_cast<int32_t>(sizeof kDefs / sizeof kDefs[0])};
}
