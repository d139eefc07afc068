// One step of a particle system: ageing and spawning, motion, size, colour and alpha, streams.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "runner/Base/Random.h"
#include "runner/Code/Error.h"
#include "runner/Code/ProfilerScope.h"
#include "runner/Graphics/Colour.h"
#include "runner/Particle/Particle.h"
#include "runner/Particle/ParticleInternal.h"
#include "runner/Particle/ParticleRecords.h"

namespace {

// Directions are stored in degrees, while the standard sine and cosine take radians.
constexpr float kDegToRad = 3.1415927f / 180.0f;

// The spawn count of a per-step number: n when positive; for a negative n one particle with a
// chance of 1 in -n.
int32_t SpawnCount(int32_t n) {
  if (n > 0) return n;
  // For n = -4 a draw of 0.2 gives 0.8, cut to 0, and spawns one; a draw of 0.25 gives 1 and
  // spawns none. Converting to double before negating keeps the lowest integer from overflowing.
  if (n < 0) return static_cast<int32_t>(Random_Real(1.0) * -static_cast<double>(n)) == 0 ? 1 : 0;
  return 0;
}

void AgeAndSpawn(int32_t index, ParticleSystem* s) {
  // The count is read again every visit: particles spawned here are aged by this same pass.
  for (int32_t i = 0; i < s->particleCount; ++i) {
    Particle* p = s->particles[i];
    const ParticleType* t = Particle_Type(p);
    ++p->age;
    // A life of 100 survives ages 1 to 99 and ends at 100. This test comes before the type check,
    // so particles whose type is gone still die.
    if (p->age >= p->life) {
      p->alive = 0;
      // A death number below 1 spawns nothing: the chance is the step number's alone.
      if (t != nullptr && t->deathNumber > 0)
        ParticleSystem_CreateParticles(index, p->x, p->y, t->deathType, t->deathNumber);
      // A dying particle makes no step spawn in the same step.
      continue;
    }
    if (t == nullptr) continue;
    const int32_t n = SpawnCount(t->stepNumber);
    if (n <= 0) continue;
    // Particles made here are visited by this same loop, so a type that spawned itself every step
    // would keep lengthening the list. The particle itself lives on after the report.
    if (t->stepType == p->type) {
      Error_ReportRuntime("Error: a particle cannot spawn another of the same type", false);
      continue;
    }
    ParticleSystem_CreateParticles(index, p->x, p->y, t->stepType, n);
  }
  // Closes the gaps while keeping the order, oldest first. For A, dead B, C the record of C is
  // copied into slot 1 and two remain.
  int32_t kept = 0;
  for (int32_t i = 0; i < s->particleCount; ++i) {
    if (!s->particles[i]->alive) continue;
    // The contents are copied, not the pointers, so no two slots ever share a record and those
    // past the count stay available for reuse.
    if (kept != i) *s->particles[kept] = *s->particles[i];
    ++kept;
  }
  s->particleCount = kept;
}

void Move(ParticleSystem* s) {
  for (int32_t i = 0; i < s->particleCount; ++i) {
    Particle* p = s->particles[i];
    const ParticleType* t = Particle_Type(p);
    if (t == nullptr) continue;
    p->xprevious = p->x;
    p->yprevious = p->y;
    p->speed += t->speedIncrease;
    // A negative increase brings the particle to rest instead of sending it backwards.
    if (p->speed < 0) p->speed = 0;
    p->direction += t->directionIncrease;
    p->orientation += t->orientationIncrease;
    // Gravity is added as a vector and the result turned back into direction and speed. Direction
    // 0 at speed 3 with gravity 4 towards 270 gives (3, 4): speed 5, direction about 306.9.
    if (t->gravityAmount != 0) {
      const float d = p->direction * kDegToRad;
      const float g = t->gravityDirection * kDegToRad;
      const float vx = std::cos(d) * p->speed + std::cos(g) * t->gravityAmount;
      const float vy = -(std::sin(d) * p->speed) - std::sin(g) * t->gravityAmount;
      Particle_VectorToMotion(vx, vy, &p->direction, &p->speed);
    }
    // The wiggle goes into local values only, so it never builds up in the stored direction and
    // speed. The seed shifts each particle's place in the wave.
    const float direction = p->direction + t->directionWiggle * Particle_Wiggle(p->age + 3 * p->wiggleSeed, 24);
    const float speed = p->speed + t->speedWiggle * Particle_Wiggle(p->age + 4 * p->wiggleSeed, 20);
    const float r = direction * kDegToRad;
    p->x += std::cos(r) * speed;
    p->y -= std::sin(r) * speed;
  }
}

void Change(ParticleSystem* s) {
  for (int32_t i = 0; i < s->particleCount; ++i) {
    Particle* p = s->particles[i];
    const ParticleType* t = Particle_Type(p);
    if (t == nullptr) continue;
    p->size += t->sizeIncrease;
    if (p->size < 0) p->size = 0;
    // Living particles have age < life, so life is at least 1 here.
    const float life = static_cast<float>(std::max(p->life, 1));
    const float age = static_cast<float>(p->age);
    if (t->colourMode == 1) {
      const float f = std::min(age / life, 1.0f);
      p->colour = static_cast<int32_t>(
          Colour_Merge(static_cast<uint32_t>(t->colour[0]), static_cast<uint32_t>(t->colour[1]), f));
    } else if (t->colourMode == 2) {
      // Runs from 0 to 2, one unit for each pair of colours. At age 75 of 100 it is 1.5, halfway
      // between the second and third.
      const float f = std::min(2.0f * age / life, 2.0f);
      p->colour = static_cast<int32_t>(
          f < 1.0f ? Colour_Merge(static_cast<uint32_t>(t->colour[0]), static_cast<uint32_t>(t->colour[1]), f)
                   : Colour_Merge(static_cast<uint32_t>(t->colour[1]), static_cast<uint32_t>(t->colour[2]), f - 1.0f));
    }
    // Alpha follows the same two halves; since age stays below life, f stays below 2 and the last
    // weight never turns negative.
    const float f = 2.0f * age / life;
    if (f < 1.0f)
      p->alpha = (1.0f - f) * t->alphaStart + f * t->alphaMiddle;
    else
      p->alpha = (2.0f - f) * t->alphaMiddle + (f - 1.0f) * t->alphaEnd;
  }
}

void Stream(int32_t index, ParticleSystem* s) {
  for (int32_t k = 0; k < s->emitterCount; ++k) {
    const ParticleEmitter* e = s->emitters[k];
    if (e == nullptr || !e->inUse || e->number == 0) continue;
    ParticleEmitter_Burst(index, k, e->type, e->number);
  }
}

}  // namespace

// A triangle wave from -1 to 1. With period 20, n = 0 gives -1, 5 gives 0, 10 gives 1 and 15 gives
// 0 again.
float Particle_Wiggle(int32_t n, int32_t period) {
  int32_t m = n % period;
  // The remainder takes the sign of n, so a negative one is moved into 0..period-1.
  if (m < 0) m += period;
  float u = static_cast<float>(m) * 4.0f / static_cast<float>(period);
  if (u > 2.0f) u = 4.0f - u;
  return u - 1.0f;
}

void Particle_VectorToMotion(float vx, float vy, float* direction, float* speed) {
  float d = 0;
  if (vx == 0) {
    d = vy > 0 ? 270.0f : (vy < 0 ? 90.0f : 0.0f);
  } else {
    const float a = std::atan2(vy, vx) * (180.0f / 3.1415927f);
    // The screen's y grows downwards, so the angle is negated: (3, -3) gives -45 and becomes 45,
    // up and to the right.
    d = a > 0 ? 360.0f - a : -a;
  }
  // Brings a result of exactly 360, possible through rounding, back to 0.
  d -= std::floor(d / 360.0f) * 360.0f;
  *direction = d;
  *speed = std::sqrt(vx * vx + vy * vy);
}

void ParticleSystem_Update(int32_t system) {
  ParticleSystem* s = ParticleSystem_Get(system);
  if (s == nullptr) return;
  // The order matters: particles spawned by others are moved and changed in this step, while those
  // from the emitters come last and stay where they were made until the next update.
  AgeAndSpawn(system, s);
  Move(s);
  Change(s);
  Stream(system, s);
}

void ParticleSystem_UpdateAll() {
  ProfilerScope scope(kPhase_ParticleSystemUpdateAll);
  for (int32_t i = 0; i < ParticleSystem_SlotCount(); ++i) {
    const ParticleSystem* s = ParticleSystem_Get(i);
    if (s != nullptr && s->automaticUpdate) ParticleSystem_Update(i);
  }
}
