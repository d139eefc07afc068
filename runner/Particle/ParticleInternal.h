#pragma once
// What the particle module's files share and nobody else uses.
#include <cstdint>

struct ParticleSystem;

// Truncation toward zero that saturates at the 32-bit range instead of overflowing; NaN gives 0.
// Script values (lives, colour bounds, depths) may lie far outside the range.
inline int32_t Particle_Truncate(double v) {
  if (!(v == v)) return 0;
  if (v >= 2147483648.0) return INT32_MAX;
  if (v <= -2147483649.0) return INT32_MIN;
  return static_cast<int32_t>(v);
}

extern int32_t g_ParticleEmitterLiveCount;

// Every particle record and the particle array (capacity and count 0).
void Particle_FreeParticles(ParticleSystem* system);
// Every emitter record and the emitter array; the live count falls by the emitters in use.
void ParticleEmitter_FreeAll(ParticleSystem* system);
// Makes `number` particles in a system known to exist, in the type's colour or the given one.
void Particle_CreateIn(ParticleSystem* system, float x, float y, int32_t type, int32_t number, bool colourGiven,
                       int32_t colour);
