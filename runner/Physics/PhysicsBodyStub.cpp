// Physics is not built yet: no instance has a body, so nothing is read, moved or touching.
#include "runner/Physics/PhysicsBody.h"

bool Physics_GetBodyState(CInstance*, PhysicsBodyState*) { return false; }

void Physics_SetRotation(CInstance*, float) {}
void Physics_SetAngularVelocity(CInstance*, float) {}
void Physics_SetPosition(CInstance*, float, float) {}
void Physics_SetLinearVelocity(CInstance*, float, float) {}
void Physics_SetAngularDamping(CInstance*, float) {}
void Physics_SetLinearDamping(CInstance*, float) {}
void Physics_SetBullet(CInstance*, bool) {}
void Physics_SetFixedRotation(CInstance*, bool) {}
void Physics_SetActive(CInstance*, bool) {}

int32_t Physics_GetContactCount(CInstance*) { return 0; }
bool Physics_GetContactPoint(CInstance*, int32_t, float*, float*) { return false; }
bool Physics_GetContactNormal(CInstance*, int32_t, float*, float*) { return false; }
