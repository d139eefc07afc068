#pragma once
// The physics world of a room.
// Not built yet: PhysicsWorldStub.cpp answers as if it were absent.
struct CRoomClass;

// Steps the room's physics world and moves its instances; false when the room has no world
// that moved them (the step then moves the instances itself).
bool Physics_UpdateRoom(CRoomClass* room);
// With "-debug": failed checks of the physics world are reported instead of ignored.
void Physics_InstallAssertHandler();
