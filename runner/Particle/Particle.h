#pragma once
// What the particle systems do when rooms change. Not built yet; ParticleStub.cpp answers as a
// game without particle systems.

// effect_create's systems are cleared when a room starts.
void Particle_ClearEffects();
void Particle_RoomStart();
void Particle_RoomEnd();
// Systems whose layer changed move with it (the list update between step phases).
void Particle_MoveSystems();
