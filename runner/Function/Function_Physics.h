#pragma once
// The physics built-ins: world, fixture, body and joint families, and the physics particles.
#include <cstdint>

// Registers every physics_* built-in (the physics family).
void Physics_RegisterBuiltins();
// The physics_particle_* rows (registered by Physics_RegisterBuiltins).
void PhysicsParticle_RegisterBuiltins();
// The step rate the world divides its update speed by: the game clock's speed in games of the
// newer format, else the room's speed.
int32_t Physics_StepRate();
