// Random sequences of particle calls with script values far outside their usual ranges (negative,
// extreme and NaN numbers, missing systems, emitters and types) leave every system consistent:
// the living particles fill the slots below the count, and the live emitter count matches the
// emitters in use.
#include <cstdint>
#include <limits>
#include <random>

#include "tests/runner/Particle/ParticleTestSupport.h"

namespace particle_hostile_calls_test {

using ParticleHostileCallsTest = ParticleTest;

// The assertions here are fatal, but a fatal gtest assertion returns only from this helper, so a
// caller has to ask HasFatalFailure() before going on.
void ExpectConsistent() {
  int32_t emittersInUse = 0;
  for (int32_t k = 0; k < ParticleSystem_SlotCount(); ++k) {
    const ParticleSystem* s = ParticleSystem_Get(k);
    // Emitters are summed over all slots, so a slot without a system is skipped rather than ending
    // the walk.
    if (s == nullptr) continue;
    ASSERT_GE(s->particleCount, 0);
    ASSERT_LE(s->particleCount, s->particleCapacity);
    for (int32_t i = 0; i < s->particleCount; ++i) {
      ASSERT_NE(s->particles[i], nullptr);
      ASSERT_EQ(s->particles[i]->alive, 1);
    }
    // The count covers the whole emitter array, free entries included, which is why the next loop
    // tests each entry for null and inUse instead of trusting the count.
    ASSERT_EQ(s->emitterCount, s->emitterCapacity);
    for (int32_t e = 0; e < s->emitterCount; ++e) emittersInUse += s->emitters[e] != nullptr && s->emitters[e]->inUse;
  }
  // The live count is global, so it can be compared only after the emitters of every system are
  // added up.
  ASSERT_EQ(ParticleEmitter_LiveCount(), emittersInUse);
}

TEST_F(ParticleHostileCallsTest, RandomCallsWithExtremeValuesKeepSystemsConsistent) {
  // The fixed seed makes a failing run repeatable with the same build. C++ leaves the order of
  // argument evaluation open, so another compiler may hand the drawn values to different
  // parameters.
  std::mt19937 rng(77);
  auto pick = [&](int n) { return static_cast<int32_t>(rng() % static_cast<uint32_t>(n)); };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const int32_t extremes[] = {INT32_MAX, INT32_MIN, -1, 0xFFFFFF, -100000, 255};
  const float floats[] = {0, 1, -1, 0.5f, 100, -360, 720, 1e30f, -1e30f, nan, inf, -inf, 1e-30f};
  // Particle counts stay small enough to keep a run short; the cut at a full system has its own test.
  const int32_t counts[] = {-1, -4, INT32_MIN, 0, 1, 3, 40, -100000};
  // Two draws in three give -1 to 4, small enough to hit systems, emitters and types that exist;
  // the rest are extremes. The literal bounds in these lambdas must match the array lengths.
  auto I = [&] { return pick(3) == 0 ? extremes[pick(6)] : pick(6) - 1; };
  auto F = [&] { return floats[pick(13)]; };
  // Three draws in four give -2 to 3.
  auto N = [&] { return pick(4) == 0 ? counts[pick(8)] : pick(6) - 2; };
  for (int round = 0; round < 40; ++round) {
    // Each round starts from a reset module, while the generator runs on, so the rounds differ.
    Particle_InitModule();
    for (int op = 0; op < 600; ++op) {
      switch (pick(26)) {
        case 0: ParticleSystem_Create(-1, true); break;
        case 1: ParticleSystem_Destroy(I()); break;
        case 2: ParticleSystem_Clear(I()); break;
        case 3: ParticleSystem_CreateParticles(I(), F(), F(), I(), N()); break;
        case 4: ParticleSystem_CreateParticlesColour(I(), F(), F(), I(), I(), N()); break;
        case 5: ParticleEmitter_Create(I()); break;
        case 6: ParticleEmitter_Destroy(I(), I()); break;
        case 7: ParticleEmitter_SetRegion(I(), I(), F(), F(), F(), F(), I(), I()); break;
        case 8: ParticleEmitter_SetStream(I(), I(), I(), N()); break;
        case 9: ParticleEmitter_Burst(I(), I(), I(), N()); break;
        case 10: ParticleType_Create(); break;
        case 11: ParticleType_Destroy(I()); break;
        case 12: ParticleType_SetLife(I(), I(), I()); break;
        case 13: ParticleType_SetStep(I(), N(), I()); break;
        case 14: ParticleType_SetDeath(I(), N(), I()); break;
        case 15: ParticleType_SetSpeed(I(), F(), F(), F(), F()); break;
        case 16: ParticleType_SetDirection(I(), F(), F(), F(), F()); break;
        case 17: ParticleType_SetGravity(I(), F(), F()); break;
        case 18: {
          // A braced list is evaluated left to right, so these six draws come before the choice of
          // colour mode.
          const int32_t ranges[6] = {I(), I(), I(), I(), I(), I()};
          if (pick(2) == 0)
            ParticleType_SetColourRGB(I(), ranges);
          else
            ParticleType_SetColourHSV(I(), ranges);
          break;
        }
        case 19:
          ParticleType_SetColourMix(I(), I(), I());
          ParticleType_SetColour3(I(), I(), I(), I());
          break;
        case 20:
          ParticleType_SetSize(I(), F(), F(), F(), F());
          ParticleType_SetAlpha3(I(), F(), F(), F());
          break;
        case 21: ParticleSystem_Update(I()); break;
        case 22: ParticleSystem_UpdateAll(); break;
        case 23:
          ParticleEmitter_DestroyAll(I());
          ParticleEmitter_Clear(I(), I());
          break;
        // Two times in three the kind is -1 to 12, otherwise it comes from I().
        case 24: Effect_Create(pick(2) == 0, pick(3) != 0 ? pick(14) - 1 : I(), F(), F(), I(), I(), F()); break;
        default:
          // Only a draw of 25 lands here, so all types are wiped about once in 260 calls, leaving
          // them time to be used.
          if (pick(10) == 0)
            ParticleType_DestroyAll();
          else
            Particle_ClearEffects();
          break;
      }
    }
    ExpectConsistent();
    if (HasFatalFailure()) return;
  }
}

}  // namespace particle_hostile_calls_test
