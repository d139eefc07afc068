#pragma once
// Operations on an instance's physics body for the physics built-ins. Points are metres unless
// named otherwise; an instance without a body is left alone.
#include <cstdint>

struct CInstance;

bool PhysicsObject_Has(const CInstance* instance);
void PhysicsObject_ApplyForce(CInstance* instance, float px, float py, float fx, float fy);
void PhysicsObject_ApplyImpulse(CInstance* instance, float px, float py, float ix, float iy);
void PhysicsObject_ApplyLocalForce(CInstance* instance, float px, float py, float fx, float fy);
void PhysicsObject_ApplyLocalImpulse(CInstance* instance, float px, float py, float ix, float iy);
void PhysicsObject_ApplyTorque(CInstance* instance, float torque);
void PhysicsObject_ApplyAngularImpulse(CInstance* instance, float impulse);
void PhysicsObject_SetMassData(CInstance* instance, float mass, float cx, float cy, float inertia);

enum PhysicsFixtureProperty : int32_t { kFixtureDensity, kFixtureFriction, kFixtureRestitution };
// 0 for an unknown index.
float PhysicsObject_GetFixtureProperty(CInstance* instance, int32_t index, PhysicsFixtureProperty property);
// Nothing for an unknown index; a new density recomputes the mass.
void PhysicsObject_SetFixtureProperty(CInstance* instance, int32_t index, PhysicsFixtureProperty property,
                                      float value);
bool PhysicsObject_RemoveFixture(CInstance* instance, int32_t index);
// A's shapes placed at (x, y) metres and angle radians against B's shapes where B is.
bool PhysicsWorld_TestOverlap(CInstance* a, CInstance* b, float x, float y, float angle);
