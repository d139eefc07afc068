// Joints: the registry, one creator per kind with the unit conversions, the property table and
// deletion. Springs are given as frequency and damping ratio and turned into the engine's
// stiffness and damping for the two bodies; ropes are distance joints with a maximum length.
#include "runner/Physics/PhysicsJoint.h"

#include <cfloat>
#include <cmath>
#include <initializer_list>
#include <map>

#include "runner/Object/CInstance.h"
#include "runner/Physics/PhysicsInternal.h"

namespace {

struct PhysicsJoint {
  PhysicsWorld* world = nullptr;
  b2Joint* joint = nullptr;
  int32_t id = 0;
  bool rope = false;
  float frequency = 0;
  float dampingRatio = 0;
};

std::map<int32_t, PhysicsJoint*> g_Joints;
int32_t g_JointCounter = 0;

PhysicsJoint* Find(int32_t id) {
  auto it = g_Joints.find(id);
  return it == g_Joints.end() ? nullptr : it->second;
}

b2Body* BodyOf(CInstance* inst) {
  return inst != nullptr && inst->physicsBody != nullptr ? inst->physicsBody->body : nullptr;
}

PhysicsWorld* WorldOf(CInstance* inst) { return inst->physicsBody->world; }

// Both bodies in one live world; joints never span worlds, nor join a body to itself.
bool Ready(CInstance* a, CInstance* b) {
  if (BodyOf(a) == nullptr || BodyOf(b) == nullptr || WorldOf(a) != WorldOf(b)) return false;
  if (!Physics_Assert(BodyOf(a) != BodyOf(b), "def->bodyA != def->bodyB")) return false;
  if (WorldOf(a)->world->IsLocked()) {
    Physics_Assert(false, "IsLocked() == false");
    return false;
  }
  BodyOf(a)->SetAwake(true);
  BodyOf(b)->SetAwake(true);
  return true;
}

PhysicsJoint* Register(PhysicsWorld* w, const b2JointDef& def) {
  auto* j = new PhysicsJoint();
  j->world = w;
  j->joint = w->world->CreateJoint(&def);
  j->id = ++g_JointCounter;
  g_Joints[j->id] = j;
  return j;
}

float Scale(CInstance* a) { return WorldOf(a)->scale; }
float Radians(float degrees) { return degrees * kPhysicsPi / 180.0f; }

// Anchors past the shape reach, or values that are not finite numbers, put both bodies at no
// place for good once the joint is solved: such a joint or value is refused.
constexpr char kJointCheck[] = "joint anchors and values that are finite numbers";
constexpr char kSpringCheck[] = "spring stiffness and damping that are finite numbers";
bool Placeable(std::initializer_list<b2Vec2> points, std::initializer_list<float> values) {
  for (const b2Vec2& p : points) {
    if (!Physics_WithinReach(p)) return Physics_Assert(false, kJointCheck);
  }
  for (const float v : values) {
    if (!std::isfinite(v)) return Physics_Assert(false, kJointCheck);
  }
  return true;
}

// A maximum force or torque caps the size of what a joint's motor or friction applies. The solver
// clamps each step's impulse into [-maximum, maximum], so a negative maximum turns into a constant
// push the other way whatever the joint's motion: the bodies spun and sped up for good. Below 0 is
// taken as 0, as the engine's own setters require.
float Maximum(float value, const char* expression) { return Physics_Clamped(value, 0, FLT_MAX, expression); }
constexpr char kMotorTorqueCheck[] = "maxMotorTorque >= 0.0f";
constexpr char kMotorForceCheck[] = "maxMotorForce >= 0.0f";
constexpr char kForceCheck[] = "b2IsValid(force) && force >= 0.0f";
constexpr char kTorqueCheck[] = "b2IsValid(torque) && torque >= 0.0f";

// The engine's stiffness and damping for a spring of that frequency and damping ratio between
// the two bodies (angular for welds); false when they are not finite numbers.
bool SpringConstants(b2JointType type, const b2Body* a, const b2Body* b, float frequency, float ratio,
                     float* stiffness, float* damping) {
  // Only a frequency above 0 makes a spring; the engine would take the square of any other.
  if (frequency <= 0) {
    *stiffness = *damping = 0;
    return true;
  }
  // With a negative damping the solver's soft mass can come out of a division by nearly 0, which
  // flings both bodies to no place: a damping ratio below 0 damps nothing.
  if (ratio < 0) ratio = 0;
  if (type == e_weldJoint) {
    b2AngularStiffness(*stiffness, *damping, frequency, ratio, a, b);
  } else {
    b2LinearStiffness(*stiffness, *damping, frequency, ratio, a, b);
  }
  return std::isfinite(*stiffness) && std::isfinite(*damping);
}

void SetSpringConstants(b2Joint* joint, float stiffness, float damping) {
  switch (joint->GetType()) {
    case e_distanceJoint:
      static_cast<b2DistanceJoint*>(joint)->SetStiffness(stiffness);
      static_cast<b2DistanceJoint*>(joint)->SetDamping(damping);
      break;
    case e_wheelJoint:
      static_cast<b2WheelJoint*>(joint)->SetStiffness(stiffness);
      static_cast<b2WheelJoint*>(joint)->SetDamping(damping);
      break;
    case e_weldJoint:
      static_cast<b2WeldJoint*>(joint)->SetStiffness(stiffness);
      static_cast<b2WeldJoint*>(joint)->SetDamping(damping);
      break;
    default:
      break;
  }
}

// The upper limit a free spring keeps: the engine's longest rest length. The solver multiplies the
// limit's slack by the inverse step; from a float's largest value that overflows, and between two
// bodies without mass (kinematic or static) the product with their zero mass is no number, which
// put both bodies at no place.
constexpr float kFreeSpringLength = 100000.0f;

// Stiffness and damping of a spring between the joint's two bodies.
void ApplySpring(PhysicsJoint* j) {
  b2Joint* joint = j->joint;
  float stiffness = 0, damping = 0;
  SpringConstants(joint->GetType(), joint->GetBodyA(), joint->GetBodyB(), j->frequency, j->dampingRatio,
                  &stiffness, &damping);
  SetSpringConstants(joint, stiffness, damping);
  switch (joint->GetType()) {
    case e_distanceJoint: {
      auto* d = static_cast<b2DistanceJoint*>(joint);
      if (j->rope) break;
      // A rigid rod without a frequency; a free spring about the rest length with one.
      if (j->frequency > 0) {
        d->SetMinLength(0);
        d->SetMaxLength(kFreeSpringLength);
      } else {
        d->SetMinLength(d->GetLength());
        d->SetMaxLength(d->GetLength());
      }
      break;
    }
    default:
      break;
  }
}

// The joints with a spring: wheels, welds and distance joints other than ropes.
bool Sprung(const PhysicsJoint* j) {
  const b2JointType t = j->joint->GetType();
  return (t == e_distanceJoint && !j->rope) || t == e_wheelJoint || t == e_weldJoint;
}

// A new joint whose spring is given as frequency and damping ratio; its id, -1 when the spring
// has no finite stiffness or damping.
int32_t RegisterSprung(PhysicsWorld* w, const b2JointDef& def, float frequency, float damping) {
  float stiffness = 0, springDamping = 0;
  if (!Physics_Assert(SpringConstants(def.type, def.bodyA, def.bodyB, frequency, damping, &stiffness, &springDamping),
                      kSpringCheck)) {
    return -1;
  }
  PhysicsJoint* j = Register(w, def);
  j->frequency = frequency;
  j->dampingRatio = damping;
  ApplySpring(j);
  return j->id;
}

// The engine needs lower <= upper. An inverted pair closes on the end given (the lower one when
// `lowerGiven`); a limit that is not a number takes the other one's value, 0 when neither is.
void OrderLimits(float* lower, float* upper, bool lowerGiven, const char* expression) {
  if (Physics_Assert(*lower <= *upper, expression)) return;
  if (std::isnan(*lower)) *lower = std::isnan(*upper) ? 0.0f : *upper;
  if (std::isnan(*upper)) *upper = *lower;
  if (*lower > *upper) (lowerGiven ? *upper : *lower) = lowerGiven ? *lower : *upper;
}

// The engine needs a unit axis; a zero axis cannot be made one.
b2Vec2 UnitAxis(float x, float y) {
  b2Vec2 axis(x, y);
  if (axis.Normalize() < b2_epsilon) axis.Set(1, 0);
  return axis;
}

void Free(PhysicsJoint* j, bool destroyInEngine) {
  g_Joints.erase(j->id);
  if (destroyInEngine && j->world != nullptr && j->world->world != nullptr && j->joint != nullptr) {
    j->world->world->DestroyJoint(j->joint);
  }
  delete j;
}

float InvDt(const PhysicsJoint* j) {
  return j->world != nullptr && j->world->updateSpeed > 0 ? static_cast<float>(j->world->updateSpeed) : 0.0f;
}

}  // namespace

// ---- creators -------------------------------------------------------------------------------------

int32_t PhysicsJoint_CreateDistance(CInstance* a, CInstance* b, float ax, float ay, float bx, float by,
                                    bool collide) {
  if (!Ready(a, b)) return -1;
  const float k = Scale(a);
  if (!Placeable({b2Vec2(ax * k, ay * k), b2Vec2(bx * k, by * k)}, {})) return -1;
  b2DistanceJointDef def;
  def.Initialize(BodyOf(a), BodyOf(b), b2Vec2(ax * k, ay * k), b2Vec2(bx * k, by * k));
  def.stiffness = 0;
  def.damping = 0;
  def.collideConnected = collide;
  return Register(WorldOf(a), def)->id;
}

int32_t PhysicsJoint_CreateRope(CInstance* a, CInstance* b, float ax, float ay, float bx, float by,
                                float maxLength, bool collide) {
  if (!Ready(a, b)) return -1;
  const float k = Scale(a);
  if (!Placeable({b2Vec2(ax * k, ay * k), b2Vec2(bx * k, by * k)}, {maxLength})) return -1;
  b2DistanceJointDef def;
  def.bodyA = BodyOf(a);
  def.bodyB = BodyOf(b);
  def.localAnchorA = BodyOf(a)->GetLocalPoint(b2Vec2(ax * k, ay * k));
  def.localAnchorB = BodyOf(b)->GetLocalPoint(b2Vec2(bx * k, by * k));
  // A rope: slack below its length, taut at it.
  def.maxLength = maxLength * k;
  def.length = def.maxLength;
  def.minLength = 0;
  def.stiffness = 0;
  def.damping = 0;
  def.collideConnected = collide;
  def.userData.pointer = kPhysicsRopeMark;
  PhysicsJoint* j = Register(WorldOf(a), def);
  j->rope = true;
  return j->id;
}

int32_t PhysicsJoint_CreateRevolute(CInstance* a, CInstance* b, float x, float y, float lower, float upper,
                                    bool limit, float maxTorque, float speed, bool motor, bool collide) {
  if (!Ready(a, b)) return -1;
  const float k = Scale(a);
  if (!Placeable({b2Vec2(x * k, y * k)}, {maxTorque, speed})) return -1;
  b2RevoluteJointDef def;
  def.Initialize(BodyOf(a), BodyOf(b), b2Vec2(x * k, y * k));
  def.lowerAngle = Radians(lower);
  def.upperAngle = Radians(upper);
  def.enableLimit = limit;
  def.maxMotorTorque = Maximum(maxTorque, kMotorTorqueCheck);
  def.motorSpeed = speed;
  def.enableMotor = motor;
  def.collideConnected = collide;
  return Register(WorldOf(a), def)->id;
}

int32_t PhysicsJoint_CreatePrismatic(CInstance* a, CInstance* b, float x, float y, float axisX, float axisY,
                                     float lower, float upper, bool limit, float maxForce, float speed,
                                     bool motor, bool collide) {
  if (!Ready(a, b)) return -1;
  const float k = Scale(a);
  if (!Placeable({b2Vec2(x * k, y * k)}, {axisX, axisY, maxForce, speed})) return -1;
  b2PrismaticJointDef def;
  def.Initialize(BodyOf(a), BodyOf(b), b2Vec2(x * k, y * k), UnitAxis(axisX, axisY));
  def.lowerTranslation = lower * k;
  def.upperTranslation = upper * k;
  OrderLimits(&def.lowerTranslation, &def.upperTranslation, true, "m_lowerTranslation <= m_upperTranslation");
  def.enableLimit = limit;
  def.maxMotorForce = Maximum(maxForce, kMotorForceCheck);
  def.motorSpeed = speed;
  def.enableMotor = motor;
  def.collideConnected = collide;
  return Register(WorldOf(a), def)->id;
}

int32_t PhysicsJoint_CreatePulley(CInstance* a, CInstance* b, float gax, float gay, float gbx, float gby,
                                  float lax, float lay, float lbx, float lby, float ratio, bool collide) {
  if (!Ready(a, b)) return -1;
  const float k = Scale(a);
  if (!(ratio > b2_epsilon)) {
    Physics_Assert(false, "ratio > b2_epsilon");
    return -1;
  }
  const b2Vec2 groundA(gax * k, gay * k), groundB(gbx * k, gby * k);
  const b2Vec2 anchorA = BodyOf(a)->GetWorldPoint(b2Vec2(lax, lay));
  const b2Vec2 anchorB = BodyOf(b)->GetWorldPoint(b2Vec2(lbx, lby));
  if (!Placeable({groundA, groundB, anchorA, anchorB}, {ratio})) return -1;
  b2PulleyJointDef def;
  def.Initialize(BodyOf(a), BodyOf(b), groundA, groundB, anchorA, anchorB, ratio);
  def.collideConnected = collide;
  return Register(WorldOf(a), def)->id;
}

int32_t PhysicsJoint_CreateWheel(CInstance* a, CInstance* b, float x, float y, float axisX, float axisY,
                                 bool motor, float maxTorque, float speed, float frequency, float damping,
                                 bool collide) {
  if (!Ready(a, b)) return -1;
  const float k = Scale(a);
  if (!Placeable({b2Vec2(x * k, y * k)}, {axisX, axisY, maxTorque, speed})) return -1;
  b2WheelJointDef def;
  def.Initialize(BodyOf(a), BodyOf(b), b2Vec2(x * k, y * k), UnitAxis(axisX, axisY));
  def.enableMotor = motor;
  def.maxMotorTorque = Maximum(maxTorque, kMotorTorqueCheck);
  def.motorSpeed = speed;
  def.collideConnected = collide;
  return RegisterSprung(WorldOf(a), def, frequency, damping);
}

int32_t PhysicsJoint_CreateWeld(CInstance* a, CInstance* b, float x, float y, float referenceAngle,
                                float frequency, float damping, bool collide) {
  if (!Ready(a, b)) return -1;
  const float k = Scale(a);
  if (!Placeable({b2Vec2(x * k, y * k)}, {referenceAngle})) return -1;
  b2WeldJointDef def;
  def.Initialize(BodyOf(a), BodyOf(b), b2Vec2(x * k, y * k));
  def.referenceAngle = referenceAngle * (-kPhysicsPi) / 180.0f;
  def.collideConnected = collide;
  return RegisterSprung(WorldOf(a), def, frequency, damping);
}

int32_t PhysicsJoint_CreateFriction(CInstance* a, CInstance* b, float x, float y, float maxForce,
                                    float maxTorque, bool collide) {
  if (!Ready(a, b)) return -1;
  const float k = Scale(a);
  if (!Placeable({b2Vec2(x * k, y * k)}, {maxForce, maxTorque})) return -1;
  b2FrictionJointDef def;
  def.Initialize(BodyOf(a), BodyOf(b), b2Vec2(x * k, y * k));
  def.maxForce = Maximum(maxForce, kForceCheck);
  def.maxTorque = Maximum(maxTorque, kTorqueCheck);
  def.collideConnected = collide;
  return Register(WorldOf(a), def)->id;
}

int32_t PhysicsJoint_CreateGear(CInstance* a, CInstance* b, int32_t joint1, int32_t joint2, float ratio) {
  PhysicsJoint* j1 = Find(joint1);
  PhysicsJoint* j2 = Find(joint2);
  if (j1 == nullptr || j2 == nullptr) return -1;
  auto gearable = [](const PhysicsJoint* j) {
    return j->joint->GetType() == e_revoluteJoint || j->joint->GetType() == e_prismaticJoint;
  };
  if (!gearable(j1) || !gearable(j2)) return -1;
  if (!Ready(a, b) || j1->world != WorldOf(a) || j2->world != WorldOf(a) || !Placeable({}, {ratio})) return -1;
  // The gear turns the second body of each joint, and the engine aborts unless both are dynamic.
  if (!Physics_Assert(j1->joint->GetBodyB()->GetType() == b2_dynamicBody, "m_bodyA->m_type == b2_dynamicBody") ||
      !Physics_Assert(j2->joint->GetBodyB()->GetType() == b2_dynamicBody, "m_bodyB->m_type == b2_dynamicBody")) {
    return -1;
  }
  // Those two bodies are the gear's own, whatever the instances: two joints turning one body (one
  // joint given twice, say) would join that body to itself, which the solver cannot: it keeps only
  // one of the two turns, and the body spins up to no place.
  if (!Physics_Assert(j1->joint->GetBodyB() != j2->joint->GetBodyB(), "m_bodyA != m_bodyB")) return -1;
  b2GearJointDef def;
  def.bodyA = BodyOf(a);
  def.bodyB = BodyOf(b);
  def.joint1 = j1->joint;
  def.joint2 = j2->joint;
  def.ratio = ratio;
  def.collideConnected = false;
  return Register(WorldOf(a), def)->id;
}

// ---- registry ----------------------------------------------------------------------------------------

bool PhysicsJoint_Exists(int32_t id) { return Find(id) != nullptr; }

bool PhysicsJoint_Delete(PhysicsWorld* world, int32_t id) {
  PhysicsJoint* j = Find(id);
  if (j == nullptr) return false;
  (void)world;  // the joint is destroyed in the world it was made in
  // A gear over this joint would be left pointing at it: the engine requires gears to go first.
  for (auto it = g_Joints.begin(); it != g_Joints.end();) {
    PhysicsJoint* g = it->second;
    ++it;
    if (g != j && g->joint->GetType() == e_gearJoint) {
      auto* gear = static_cast<b2GearJoint*>(g->joint);
      if (gear->GetJoint1() == j->joint || gear->GetJoint2() == j->joint) Free(g, true);
    }
  }
  Free(j, true);
  return true;
}

void PhysicsJoint_DeleteAttached(PhysicsWorld* world, b2Body* body) {
  for (;;) {
    b2JointEdge* edge = body->GetJointList();
    if (edge == nullptr) return;
    b2Joint* joint = edge->joint;
    PhysicsJoint* found = nullptr;
    for (auto& [id, j] : g_Joints) {
      if (j->joint == joint) {
        found = j;
        break;
      }
    }
    if (found != nullptr) {
      PhysicsJoint_Delete(world, found->id);
    } else {
      world->world->DestroyJoint(joint);
    }
  }
}

void PhysicsJoint_DeleteAllIn(PhysicsWorld* world) {
  for (auto it = g_Joints.begin(); it != g_Joints.end();) {
    PhysicsJoint* j = it->second;
    ++it;
    if (j->world == world) Free(j, false);  // the world's own destruction takes the engine joints
  }
}

void PhysicsJoint_RefreshSprings(PhysicsWorld* world) {
  for (auto& [id, j] : g_Joints) {
    if (j->world != world || !(j->frequency > 0) || !Sprung(j)) continue;
    b2Joint* joint = j->joint;
    float stiffness = 0, damping = 0;
    if (SpringConstants(joint->GetType(), joint->GetBodyA(), joint->GetBodyB(), j->frequency, j->dampingRatio,
                        &stiffness, &damping)) {
      SetSpringConstants(joint, stiffness, damping);
    }
  }
}

void PhysicsJoint_ResetRegistry() {
  for (auto& [id, j] : g_Joints) delete j;
  g_Joints.clear();
  g_JointCounter = 0;
}

void PhysicsJoint_EnableMotor(int32_t id, bool on) {
  PhysicsJoint* j = Find(id);
  if (j == nullptr) return;
  switch (j->joint->GetType()) {
    case e_revoluteJoint:
      static_cast<b2RevoluteJoint*>(j->joint)->EnableMotor(on);
      break;
    case e_prismaticJoint:
      static_cast<b2PrismaticJoint*>(j->joint)->EnableMotor(on);
      break;
    case e_wheelJoint:
      static_cast<b2WheelJoint*>(j->joint)->EnableMotor(on);
      break;
    default:
      break;
  }
}

// ---- properties --------------------------------------------------------------------------------------

double PhysicsJoint_GetValue(int32_t id, int32_t property) {
  PhysicsJoint* j = Find(id);
  if (j == nullptr) return 0;
  b2Joint* joint = j->joint;
  const float k = j->world->scale;
  const float invDt = InvDt(j);
  const b2JointType t = joint->GetType();
  switch (property) {
    case 0: return joint->GetAnchorA().x / k;
    case 1: return joint->GetAnchorA().y / k;
    case 2: return joint->GetAnchorB().x / k;
    case 3: return joint->GetAnchorB().y / k;
    case 4: return joint->GetReactionForce(invDt).x;
    case 5: return joint->GetReactionForce(invDt).y;
    case 6: return joint->GetReactionTorque(invDt);
    case 7:
      if (t == e_revoluteJoint) return static_cast<b2RevoluteJoint*>(joint)->GetMotorSpeed();
      if (t == e_prismaticJoint) return static_cast<b2PrismaticJoint*>(joint)->GetMotorSpeed();
      if (t == e_wheelJoint) return static_cast<b2WheelJoint*>(joint)->GetMotorSpeed();
      return 0;
    case 8:
      if (t == e_revoluteJoint) return static_cast<b2RevoluteJoint*>(joint)->GetJointAngle();
      if (t == e_weldJoint) return static_cast<b2WeldJoint*>(joint)->GetReferenceAngle();
      return 0;
    case 9:
      if (t == e_revoluteJoint) return static_cast<b2RevoluteJoint*>(joint)->GetMotorTorque(invDt);
      if (t == e_wheelJoint) return static_cast<b2WheelJoint*>(joint)->GetMotorTorque(invDt);
      return 0;
    case 10:
      if (t == e_revoluteJoint) return static_cast<b2RevoluteJoint*>(joint)->GetMaxMotorTorque();
      if (t == e_wheelJoint) return static_cast<b2WheelJoint*>(joint)->GetMaxMotorTorque();
      return 0;
    case 11:
      if (t == e_prismaticJoint) return static_cast<b2PrismaticJoint*>(joint)->GetJointTranslation() / k;
      if (t == e_wheelJoint) return static_cast<b2WheelJoint*>(joint)->GetJointTranslation() / k;
      return 0;
    case 12:
      if (t == e_prismaticJoint) return static_cast<b2PrismaticJoint*>(joint)->GetJointSpeed();
      if (t == e_wheelJoint) return static_cast<b2WheelJoint*>(joint)->GetJointLinearSpeed();
      return 0;
    case 13:
      return t == e_prismaticJoint ? static_cast<b2PrismaticJoint*>(joint)->GetMotorForce(invDt) : 0;
    case 14:
      return t == e_prismaticJoint ? static_cast<b2PrismaticJoint*>(joint)->GetMaxMotorForce() : 0;
    case 15:
      if (t == e_distanceJoint && !j->rope) return static_cast<b2DistanceJoint*>(joint)->GetLength() / k;
      if (t == e_pulleyJoint) return static_cast<b2PulleyJoint*>(joint)->GetLengthA() / k;
      return 0;
    case 16:
      return t == e_pulleyJoint ? static_cast<b2PulleyJoint*>(joint)->GetLengthB() / k : 0;
    case 17: return Sprung(j) ? j->dampingRatio : 0;
    case 18: return Sprung(j) ? j->frequency : 0;
    case 19:
      return t == e_revoluteJoint ? static_cast<b2RevoluteJoint*>(joint)->GetLowerLimit() * 180.0f / kPhysicsPi : 0;
    case 20:
      return t == e_revoluteJoint ? static_cast<b2RevoluteJoint*>(joint)->GetUpperLimit() * 180.0f / kPhysicsPi : 0;
    case 21:
      return t == e_revoluteJoint && static_cast<b2RevoluteJoint*>(joint)->IsLimitEnabled() ? 1 : 0;
    case 22:
      return j->rope ? static_cast<b2DistanceJoint*>(joint)->GetMaxLength() / k : 0;
    case 23:
      return t == e_frictionJoint ? static_cast<b2FrictionJoint*>(joint)->GetMaxTorque() : 0;
    case 24:
      return t == e_frictionJoint ? static_cast<b2FrictionJoint*>(joint)->GetMaxForce() : 0;
    default:
      return 0;
  }
}

void PhysicsJoint_SetValue(int32_t id, int32_t property, float value) {
  PhysicsJoint* j = Find(id);
  if (j == nullptr) return;
  b2Joint* joint = j->joint;
  const b2JointType t = joint->GetType();
  switch (property) {
    case 7:
      if ((t == e_revoluteJoint || t == e_prismaticJoint || t == e_wheelJoint) && !Placeable({}, {value})) break;
      if (t == e_revoluteJoint) static_cast<b2RevoluteJoint*>(joint)->SetMotorSpeed(value);
      if (t == e_prismaticJoint) static_cast<b2PrismaticJoint*>(joint)->SetMotorSpeed(value);
      if (t == e_wheelJoint) static_cast<b2WheelJoint*>(joint)->SetMotorSpeed(value);
      break;
    case 10:
      if ((t == e_revoluteJoint || t == e_wheelJoint) && !Placeable({}, {value})) break;
      if (t == e_revoluteJoint) {
        static_cast<b2RevoluteJoint*>(joint)->SetMaxMotorTorque(Maximum(value, kMotorTorqueCheck));
      }
      if (t == e_wheelJoint) static_cast<b2WheelJoint*>(joint)->SetMaxMotorTorque(Maximum(value, kMotorTorqueCheck));
      break;
    case 14:
      if (t == e_prismaticJoint && Placeable({}, {value})) {
        static_cast<b2PrismaticJoint*>(joint)->SetMaxMotorForce(Maximum(value, kMotorForceCheck));
      }
      break;
    case 15:
      if (t == e_distanceJoint && !j->rope && Placeable({}, {value})) {
        static_cast<b2DistanceJoint*>(joint)->SetLength(value);
        ApplySpring(j);
      }
      break;
    case 17:
    case 18:
      if (Sprung(j)) {
        const float frequency = property == 18 ? value : j->frequency;
        const float ratio = property == 17 ? value : j->dampingRatio;
        float stiffness = 0, damping = 0;
        if (!Physics_Assert(SpringConstants(t, joint->GetBodyA(), joint->GetBodyB(), frequency, ratio, &stiffness,
                                            &damping),
                            kSpringCheck)) {
          break;
        }
        j->frequency = frequency;
        j->dampingRatio = ratio;
        ApplySpring(j);
      }
      break;
    case 19:
      if (t == e_revoluteJoint) {
        auto* r = static_cast<b2RevoluteJoint*>(joint);
        float lower = value * kPhysicsPi / 180.0f, upper = r->GetUpperLimit();
        OrderLimits(&lower, &upper, true, "lower <= upper");
        r->SetLimits(lower, upper);
      }
      break;
    case 20:
      if (t == e_revoluteJoint) {
        auto* r = static_cast<b2RevoluteJoint*>(joint);
        float lower = r->GetLowerLimit(), upper = value * kPhysicsPi / 180.0f;
        OrderLimits(&lower, &upper, false, "lower <= upper");
        r->SetLimits(lower, upper);
      }
      break;
    case 21:
      if (t == e_revoluteJoint) static_cast<b2RevoluteJoint*>(joint)->EnableLimit(value > 0.5f);
      break;
    case 22:
      if (j->rope && Placeable({}, {value})) {
        auto* d = static_cast<b2DistanceJoint*>(joint);
        d->SetMaxLength(value);
        d->SetLength(d->GetMaxLength());
      }
      break;
    case 23:
      if (t == e_frictionJoint) {
        static_cast<b2FrictionJoint*>(joint)->SetMaxTorque(Maximum(value, kTorqueCheck));
      }
      break;
    case 24:
      if (t == e_frictionJoint) {
        static_cast<b2FrictionJoint*>(joint)->SetMaxForce(Maximum(value, kForceCheck));
      }
      break;
    default:
      break;
  }
}
