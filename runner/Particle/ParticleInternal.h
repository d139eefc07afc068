#pragma once
// What the particle module's files share and nobody else uses.
#include <cstdint>

#include "runner/Code/RealTruncate.h"

struct ParticleSystem;

// Script values (lives, colour bounds, depths) may lie far outside the integer range.
inline int32_t Particle_Truncate(double v) { return Real_TruncateSaturating<int32_t>(v); }

extern int32_t g_ParticleEmitterLiveCount;

// Every particle record and the particle array (capacity and count 0).
void Particle_FreeParticles(ParticleSystem* system);
// Every emitter record and the emitter array; the live count falls by the emitters in use.
void ParticleEmitter_FreeAll(ParticleSystem* system);
// Makes `number` particles in a system known to exist, in the type's colour or the given one.
void Particle_CreateIn(ParticleSystem* system, float x, float y, int32_t type, int32_t number, bool colourGiven,
                       int32_t colour);
