#pragma once
// Particle systems.
// Not built yet: ParticleStub.cpp answers as if it were absent.

// Start-up.
void Particle_Init();
// The start-up step "Part Create Textures".
void Particle_CreateTextures();
// Moves the particle systems that update themselves, once per step.
void Particle_UpdateAll();
// Shut-down.
void Particle_FreeAll();
