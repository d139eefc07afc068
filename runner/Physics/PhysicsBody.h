#pragma once
// An instance's physics body as the rest of the runner reads and moves it. Lengths in metres,
// speeds in metres per step, angles as each function names them.
#include <cstdint>

struct CInstance;

struct PhysicsBodyState {
  float angle = 0;  // radians
  float angularVelocity = 0;
  float x = 0, y = 0;
  float vx = 0, vy = 0;
  float angularDamping = 0, linearDamping = 0;
  bool bullet = false, fixedRotation = false, active = false, awake = false;
  int32_t type = 0;  // 0 static, 1 kinematic, 2 dynamic
  float mass = 0;
  float inertia = 0;  // about the centre of mass
  float localCentreX = 0, localCentreY = 0;
  float worldCentreX = 0, worldCentreY = 0;
  float previousX = 0, previousY = 0;
};

// The instance's body; false (out untouched) when it has none.
bool Physics_GetBodyState(CInstance* self, PhysicsBodyState* out);

void Physics_SetRotation(CInstance* self, float degrees);
void Physics_SetAngularVelocity(CInstance* self, float degrees);
void Physics_SetPosition(CInstance* self, float x, float y);
void Physics_SetLinearVelocity(CInstance* self, float vx, float vy);
void Physics_SetAngularDamping(CInstance* self, float damping);
void Physics_SetLinearDamping(CInstance* self, float damping);
void Physics_SetBullet(CInstance* self, bool on);
void Physics_SetFixedRotation(CInstance* self, bool on);
void Physics_SetActive(CInstance* self, bool on);

// The contacts of the body in the current collision event.
int32_t Physics_GetContactCount(CInstance* self);
// Contact i's point or normal; false (outputs untouched) when there is no such contact.
bool Physics_GetContactPoint(CInstance* self, int32_t i, float* x, float* y);
bool Physics_GetContactNormal(CInstance* self, int32_t i, float* x, float* y);
