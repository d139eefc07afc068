#pragma once
// What the particle systems do when rooms change. Not built yet; ParticleStub.cpp answers as a
// game without particle systems.

// effect_create's systems are cleared when a room starts.
void Particle_ClearEffects();
void Particle_RoomStart();
void Particle_RoomEnd();
// Systems whose layer changed move with it (the list update between step phases).
void Particle_MoveSystems();

// Start-up.
void Particle_Init();
// The start-up step "Part Create Textures".
void Particle_CreateTextures();
// Moves the particle systems that update themselves, once per step.
void Particle_UpdateAll();
// Shut-down.
void Particle_FreeAll();
