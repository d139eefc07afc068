#pragma once
// The physics world of a room and the bodies of its instances. Not built yet;
// PhysicsWorldStub.cpp answers as a runner without physics: no world is ever made.
#include <cstdint>

struct CInstance;
struct CRoomClass;
struct PhysicsWorld;

// Null when no world could be made.
PhysicsWorld* Physics_CreateWorld(float pixelsToMetres, int32_t updateSpeed);
void Physics_SetGravity(PhysicsWorld* world, float gx, float gy);
PhysicsWorld* Physics_CopyWorld(PhysicsWorld* source);
void Physics_DestroyWorld(PhysicsWorld* world);
// The body of an instance of a physics object, in the room's world.
void Physics_CreateBody(CInstance* instance, CRoomClass* room);
void Physics_DestroyBody(CInstance* instance, CRoomClass* room);

// Steps the room's physics world and moves its instances; false when the room has no world
// that moved them (the step then moves the instances itself).
bool Physics_UpdateRoom(CRoomClass* room);
// With "-debug": failed checks of the physics world are reported instead of ignored.
void Physics_InstallAssertHandler();
