/*
 * Lets callers make, tune and remove joints while holding only an integer id. A creator needs both
 * instances to have distinct bodies in one unlocked world, and a gear also needs the ids of two
 * joints made earlier. The returned id then goes to the value, motor and delete calls, which
 * ignore an unknown one or answer 0 or false.
 */
#pragma once
// Joints between the bodies of two instances, in a registry keyed by ids from 1 (never reused).
// Script positions are pixels, angles degrees; each creator gives the id, -1 when refused.
#include <cstdint>

struct CInstance;
struct PhysicsWorld;

int32_t PhysicsJoint_CreateDistance(CInstance* a, CInstance* b, float ax, float ay, float bx, float by,
                                    bool collide);
int32_t PhysicsJoint_CreateRope(CInstance* a, CInstance* b, float ax, float ay, float bx, float by,
                                float maxLength, bool collide);
int32_t PhysicsJoint_CreateRevolute(CInstance* a, CInstance* b, float x, float y, float lower, float upper,
                                    bool limit, float maxTorque, float speed, bool motor, bool collide);
// A zero axis becomes (1, 0); inverted limits close on the lower, so 5 and 2 become 5 and 5.
int32_t PhysicsJoint_CreatePrismatic(CInstance* a, CInstance* b, float x, float y, float axisX, float axisY,
                                     float lower, float upper, bool limit, float maxForce, float speed,
                                     bool motor, bool collide);
int32_t PhysicsJoint_CreatePulley(CInstance* a, CInstance* b, float gax, float gay, float gbx, float gby,
                                  float lax, float lay, float lbx, float lby, float ratio, bool collide);
int32_t PhysicsJoint_CreateWheel(CInstance* a, CInstance* b, float x, float y, float axisX, float axisY,
                                 bool motor, float maxTorque, float speed, float frequency, float damping,
                                 bool collide);
// A frequency of 0 or below welds rigidly. The angle's sign flips: 90 becomes -pi/2 radians.
int32_t PhysicsJoint_CreateWeld(CInstance* a, CInstance* b, float x, float y, float referenceAngle,
                                float frequency, float damping, bool collide);
int32_t PhysicsJoint_CreateFriction(CInstance* a, CInstance* b, float x, float y, float maxForce,
                                    float maxTorque, bool collide);
// Both joints must be revolute or prismatic, with different dynamic second bodies.
int32_t PhysicsJoint_CreateGear(CInstance* a, CInstance* b, int32_t joint1, int32_t joint2, float ratio);

bool PhysicsJoint_Exists(int32_t id);
// Gears built on this joint are destroyed first, so their ids end too.
bool PhysicsJoint_Delete(PhysicsWorld* world, int32_t id);
void PhysicsJoint_EnableMotor(int32_t id, bool on);
double PhysicsJoint_GetValue(int32_t id, int32_t property);
// Properties that do not fit the joint's kind are ignored.
void PhysicsJoint_SetValue(int32_t id, int32_t property, float value);
