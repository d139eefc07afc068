#pragma once
// Fixture definitions (`PhysicsFixture`) built by script and bound to instances, and the bodies
// that binding makes. Lengths here are metres; ids count from 1 and are never reused.
#include <cstdint>

struct CInstance;

int32_t PhysicsFixture_Create();
bool PhysicsFixture_Exists(int32_t id);
bool PhysicsFixture_Delete(int32_t id);

void PhysicsFixture_SetKinematic(int32_t id);
void PhysicsFixture_SetAwake(int32_t id, bool awake);
void PhysicsFixture_SetDensity(int32_t id, float value);
void PhysicsFixture_SetRestitution(int32_t id, float value);
void PhysicsFixture_SetFriction(int32_t id, float value);
void PhysicsFixture_SetCollisionGroup(int32_t id, int32_t group);
void PhysicsFixture_SetSensor(int32_t id, bool sensor);
void PhysicsFixture_SetLinearDamping(int32_t id, float value);
void PhysicsFixture_SetAngularDamping(int32_t id, float value);

void PhysicsFixture_SetBox(int32_t id, float halfWidth, float halfHeight);
void PhysicsFixture_SetCircle(int32_t id, float radius);
void PhysicsFixture_SetEdge(int32_t id, float x1, float y1, float x2, float y2);
void PhysicsFixture_SetPolygon(int32_t id);
void PhysicsFixture_SetChain(int32_t id, bool loop);
// False when the point is refused (no room, wrong shape, concave or anti-clockwise polygon).
bool PhysicsFixture_AddPoint(int32_t id, float x, float y);

// Binds the definition to the instance (offset in pixels); the instance's fixture index or -1.
int32_t PhysicsWorld_BindFixture(int32_t fixtureId, CInstance* instance, float offsetX, float offsetY);

// Shut-down (and between tests): every fixture definition and the id counter.
void PhysicsFixture_FreeAll();
