#pragma once
// The physics world of a room: creation from the room's settings or by script, the per-step
// update that moves the instances with bodies, collision categories and debug drawing.
// Scripts speak pixels and degrees; the world metres and radians (pixels x scale = metres).
#include <cstdint>

struct CInstance;
struct CRoomClass;
struct PhysicsWorld;

PhysicsWorld* Physics_CreateWorld(float pixelsToMetres, int32_t updateSpeed);
// Gravity in metres per second squared; anything but (0, 0) wakes sleeping dynamic bodies.
void Physics_SetGravity(PhysicsWorld* world, float gx, float gy);
void Physics_GetGravity(const PhysicsWorld* world, float* gx, float* gy);
// Takes update speed, iterations, scale and gravity; no bodies, joints or categories.
PhysicsWorld* Physics_CopyWorld(PhysicsWorld* source);
void Physics_DestroyWorld(PhysicsWorld* world);

float Physics_GetScale(const PhysicsWorld* world);
void Physics_SetScale(PhysicsWorld* world, float scale);
int32_t Physics_GetUpdateSpeed(const PhysicsWorld* world);
void Physics_SetUpdateSpeed(PhysicsWorld* world, int32_t speed);
int32_t Physics_GetIterations(const PhysicsWorld* world);
void Physics_SetIterations(PhysicsWorld* world, int32_t iterations);
bool Physics_IsPaused(const PhysicsWorld* world);
void Physics_SetPaused(PhysicsWorld* world, bool paused);
// The engine step durations (seconds) of the last update: the first `max` are written, the count
// is given (at most INT32_MAX).
int32_t Physics_LastSubSteps(const PhysicsWorld* world, float* durations, int32_t max);
// The engine steps one update takes at the update speed and rate (0 when either is not above 0).
int64_t Physics_SubStepCount(int32_t updateSpeed, int32_t rate);
int32_t Physics_BodyCount(const PhysicsWorld* world);

// The body of an instance of a physics object, in the room's world.
void Physics_CreateBody(CInstance* instance, CRoomClass* room);
void Physics_DestroyBody(CInstance* instance, CRoomClass* room);

// The movement phase of a room with a world: steps it for `rate` steps per second, moves path
// followers when `anyPath`, writes the bodies back to their instances and runs the collision
// events. True when the room has a world (the step then skips its own collision phase).
bool Physics_UpdateRoom(CRoomClass* room, int32_t rate, bool anyPath);
// Fixture definitions, the joint registry's leftovers, the ids and the assertion hook, back to
// their start (tests; the runner keeps definitions until the process ends).
void Physics_FreeAll();
// With "-debug": failed checks of the physics world are reported instead of ignored.
void Physics_InstallAssertHandler();

// The collision category slot of an object in the world (assigned on first use); -1 for none.
int32_t Physics_CategorySlot(PhysicsWorld* world, int32_t objectIndex, uint32_t* category, uint32_t* mask);

// Debug drawing: the world's engine data by script flags, and one instance's outline.
void PhysicsWorld_DrawDebug(PhysicsWorld* world, uint32_t flags);
void PhysicsObject_DrawDebug(CInstance* instance, float factor);
