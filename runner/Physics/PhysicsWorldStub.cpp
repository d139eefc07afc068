// No physics yet: no world is made, so no instance ever gets a body.
#include "runner/Physics/PhysicsWorld.h"

PhysicsWorld* Physics_CreateWorld(float, int32_t) { return nullptr; }
void Physics_SetGravity(PhysicsWorld*, float, float) {}
PhysicsWorld* Physics_CopyWorld(PhysicsWorld*) { return nullptr; }
void Physics_DestroyWorld(PhysicsWorld*) {}
void Physics_CreateBody(CInstance*, CRoomClass*) {}
void Physics_DestroyBody(CInstance*, CRoomClass*) {}

bool Physics_UpdateRoom(CRoomClass* room) {
  (void)room;
  return false;
}
void Physics_InstallAssertHandler() {}
