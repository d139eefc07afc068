// The ready-made effects: two runner-owned systems (below and above everything) and 35
// runner-owned types, reconfigured by every call. Tuned for 30 steps per second; f rescales them.
#include <cmath>
#include <cstdint>

#include "runner/Base/Random.h"
#include "runner/Particle/Particle.h"
#include "runner/Particle/ParticleInternal.h"
#include "runner/Particle/ParticleRecords.h"
#include "runner/Room/CRoom.h"
#include "runner/Support/GameFile.h"

namespace {

// Must cover the offsets below: six explosion types, three for each group from ring to cloud, and
// one each for rain and snow, 6 + 9 * 3 + 2 = 35.
constexpr int32_t kEffectTypeCount = 35;
// The first of each group in the type block; each group runs small, medium, large.
constexpr int32_t kExplosion = 0;  // burst and core per size
constexpr int32_t kRing = 6, kEllipse = 9, kFirework = 12, kSmoke = 15, kSmokeUp = 18, kStar = 21, kSpark = 24,
                  kFlare = 27, kCloud = 30, kRain = 33, kSnow = 34;

// -1 means no system yet; Effect_EnsureResources fills both ids in.
int32_t g_SystemBelow = -1;
int32_t g_SystemAbove = -1;
int32_t g_Types[kEffectTypeCount];
// A type destroyed by the script may have left its slot to one of the script's own.
uint64_t g_TypeSerials[kEffectTypeCount];
// While false, the ids in g_Types mean nothing: they start as zeros, which could name a script's
// type.
bool g_TypesMade = false;

int32_t T(int32_t k) { return g_Types[k]; }

// v / f rounded to the nearest whole number, ties to even.
int32_t L(float v, float f) { return Particle_Truncate(std::nearbyint(v / f)); }

// Any size other than 0 or 2 counts as medium, so the result is a valid index into the three-entry
// tables below.
int32_t SizeIndex(int32_t size) { return size == 0 ? 0 : (size == 2 ? 2 : 1); }

// Without a current room both sizes are 0, which gives rain and snow a life of 0.
float RoomWidth() { return CurrentRoom != nullptr ? static_cast<float>(CurrentRoom->width) : 0.0f; }
float RoomHeight() { return CurrentRoom != nullptr ? static_cast<float>(CurrentRoom->height) : 0.0f; }

// Shows the scaling used throughout: per-step amounts are multiplied by f and lives divided by it.
// At f = 0.5 the small burst moves 1 instead of 2 per step but lives 20 to 30 steps instead of 10
// to 15, covering a similar distance.
void Explosion(int32_t sys, float x, float y, int32_t z, int32_t colour, float f) {
  struct Row {
    float burstSize, burstIncrease, burstSpeed, burstAccel, burstLifeMin, burstLifeMax, coreSize, coreIncrease,
        coreLife;
  };
  static constexpr Row kRows[3] = {{0.1f, 0.05f, 2, -0.1f, 10, 15, 0.1f, 0.1f, 15},
                                   {0.3f, 0.1f, 4, -0.18f, 12, 17, 0.3f, 0.2f, 17},
                                   {0.4f, 0.2f, 7, -0.2f, 15, 20, 0.4f, 0.4f, 20}};
  const Row& r = kRows[z];
  // Sizes take neighbouring pairs: small uses types 0 and 1, medium 2 and 3, large 4 and 5.
  const int32_t burst = T(kExplosion + 2 * z), core = T(kExplosion + 2 * z + 1);
  ParticleType_SetShape(burst, 10);
  ParticleType_SetOrientation(burst, 0, 360, 0, 0, false);
  ParticleType_SetDirection(burst, 0, 360, 0, 0);
  ParticleType_SetAlpha2(burst, 0.6f, 0);
  ParticleType_SetSize(burst, r.burstSize, r.burstSize, r.burstIncrease * f, 0);
  ParticleType_SetSpeed(burst, r.burstSpeed * f, r.burstSpeed * f, r.burstAccel * f, 0);
  ParticleType_SetLife(burst, L(r.burstLifeMin, f), L(r.burstLifeMax, f));
  ParticleType_SetShape(core, 10);
  ParticleType_SetOrientation(core, 0, 360, 0, 0, false);
  ParticleType_SetAlpha2(core, 0.8f, 0);
  ParticleType_SetSize(core, r.coreSize, r.coreSize, r.coreIncrease * f, 0);
  ParticleType_SetLife(core, L(r.coreLife, f), L(r.coreLife, f));
  ParticleSystem_CreateParticlesColour(sys, x, y, burst, colour, 20);
  // The core is a single particle in colour 0, black, whatever colour the caller asked for.
  ParticleSystem_CreateParticlesColour(sys, x, y, core, 0, 1);
}

// The particle starts at size 0 and is seen only through its growth, so the increase and the life
// together set the final extent.
void RingOrEllipse(bool ellipse, int32_t sys, float x, float y, int32_t z, int32_t colour, float f) {
  static constexpr float kRingIncrease[3] = {0.15f, 0.25f, 0.4f};
  static constexpr float kEllipseIncrease[3] = {0.2f, 0.35f, 0.6f};
  static constexpr float kLife[3][2] = {{10, 12}, {13, 15}, {18, 20}};
  const int32_t t = T((ellipse ? kEllipse : kRing) + z);
  ParticleType_SetShape(t, 6);
  ParticleType_SetAlpha2(t, 1, 0);
  ParticleType_SetSize(t, 0, 0, (ellipse ? kEllipseIncrease[z] : kRingIncrease[z]) * f, 0);
  // Ring types never get a scale here, which is why the ellipse has types of its own: on a shared
  // type the flattening would carry over to the next ring.
  if (ellipse) ParticleType_SetScale(t, 1, 0.5f);
  ParticleType_SetLife(t, L(kLife[z][0], f), L(kLife[z][1], f));
  ParticleSystem_CreateParticlesColour(sys, x, y, t, colour, 1);
}

void Firework(int32_t sys, float x, float y, int32_t z, int32_t colour, float f) {
  static constexpr float kSpeedMax[3] = {3, 6, 8};
  static constexpr float kLife[3][2] = {{15, 25}, {20, 30}, {30, 40}};
  static constexpr float kGravity[3] = {0.1f, 0.15f, 0.17f};
  static constexpr int32_t kCount[3] = {75, 150, 250};
  // Every call rewrites this type, also while particles of an earlier firework live. Those keep
  // the speed, size and life that Particle_Init copied into them, but gravity stays in the type.
  const int32_t t = T(kFirework + 1);  // one type serves every size
  ParticleType_SetShape(t, 8);
  ParticleType_SetSize(t, 0.1f, 0.2f, 0, 0);
  ParticleType_SetDirection(t, 0, 360, 0, 0);
  ParticleType_SetAlpha2(t, 1, 0.4f);
  ParticleType_SetSpeed(t, 0.5f * f, kSpeedMax[z] * f, 0, 0);
  ParticleType_SetLife(t, L(kLife[z][0], f), L(kLife[z][1], f));
  // Directions are in degrees, with 270 pointing down the screen and 90 up, as rising smoke uses
  // it.
  ParticleType_SetGravity(t, kGravity[z] * f, 270);
  ParticleSystem_CreateParticlesColour(sys, x, y, t, colour, kCount[z]);
}

// Puffs are made one by one because each needs its own position, scattered over a square around
// the point.
void Smoke(bool rising, int32_t sys, float x, float y, int32_t z, int32_t colour, float f) {
  static constexpr float kSize[3][2] = {{0.2f, 0.4f}, {0.4f, 0.7f}, {0.4f, 1.0f}};
  static constexpr float kLife[3] = {25, 30, 50};
  static constexpr int32_t kCount[3] = {6, 11, 16};
  static constexpr int32_t kRange[3] = {10, 30, 60};
  static constexpr float kRisingSpeed[3][2] = {{3, 4}, {5, 6}, {6, 7}};
  const int32_t t = T((rising ? kSmokeUp : kSmoke) + z);
  ParticleType_SetShape(t, 10);
  ParticleType_SetSize(t, kSize[z][0], kSize[z][1], -0.01f * f, 0);
  ParticleType_SetAlpha2(t, 0.4f, 0);
  ParticleType_SetLife(t, L(kLife[z], f), L(kLife[z], f));
  // Only the kSmokeUp types receive a direction and speed, so plain smoke is not set moving by an
  // earlier rising effect.
  if (rising) {
    ParticleType_SetDirection(t, 90, 90, 0, 0);
    ParticleType_SetSpeed(t, kRisingSpeed[z][0] * f, kRisingSpeed[z][1] * f, 0, 0);
  }
  const int32_t range = kRange[z];
  const float half = static_cast<float>(range / 2);
  for (int32_t k = 0; k < kCount[z]; ++k) {
    // For the small size the range is 10 and half is 5, so offsets run from -5 to 4. The vertical
    // offset is drawn first; swapping the two lines would change the positions a given random
    // sequence produces.
    const float py = static_cast<float>(Random_IntBelow(range)) + y - half;
    const float px = static_cast<float>(Random_IntBelow(range)) + x - half;
    ParticleSystem_CreateParticlesColour(sys, px, py, t, colour, 1);
  }
}

// Expects kind 6, 7 or 8; Effect_Create passes no other. The kind selects both the type group and
// the shape: 4 for a star, 9 for a spark, 8 for a flare.
void StarSparkFlare(int32_t kind, int32_t sys, float x, float y, int32_t z, int32_t colour, float f) {
  static constexpr float kSize[3] = {0.4f, 0.75f, 1.2f};
  static constexpr float kIncrease[3] = {-0.02f, -0.03f, -0.04f};
  static constexpr float kLife[3] = {20, 25, 30};
  const int32_t first = kind == 6 ? kStar : (kind == 7 ? kSpark : kFlare);
  const int32_t t = T(first + z);
  ParticleType_SetShape(t, kind == 6 ? 4 : (kind == 7 ? 9 : 8));
  ParticleType_SetOrientation(t, 0, 360, 0, 0, false);
  // The small star's range is inverted, so every star starts at its minimum.
  const float max = kind == 6 && z == 0 ? 0.3f : kSize[z];
  // The shrink is matched to the life, so a particle reaches size 0 as it ends: 0.4 - 20 * 0.02,
  // 0.75 - 25 * 0.03 and 1.2 - 30 * 0.04 are all 0. Changing one table means changing the others;
  // f cancels out, rounding of the life aside.
  ParticleType_SetSize(t, kSize[z], max, kIncrease[z] * f, 0);
  ParticleType_SetLife(t, L(kLife[z], f), L(kLife[z], f));
  ParticleSystem_CreateParticlesColour(sys, x, y, t, colour, 1);
}

void Cloud(int32_t sys, float x, float y, int32_t z, int32_t colour, float f) {
  static constexpr float kSize[3] = {2, 4, 8};
  const int32_t t = T(kCloud + z);
  ParticleType_SetShape(t, 10);
  ParticleType_SetScale(t, 1, 0.5f);
  // Three alpha stages make the cloud fade in from nothing to 0.3 and out again, so it neither
  // pops up nor vanishes abruptly.
  ParticleType_SetAlpha3(t, 0, 0.3f, 0);
  ParticleType_SetLife(t, L(100, f), L(100, f));
  ParticleType_SetSize(t, kSize[z], kSize[z], 0, 0);
  ParticleSystem_CreateParticlesColour(sys, x, y, t, colour, 1);
}

// Takes no position: drops are spread across the room's width, just above its top edge.
void Rain(int32_t sys, int32_t z, int32_t colour, float f) {
  static constexpr int32_t kCount[3] = {2, 5, 9};
  const int32_t t = T(kRain);
  ParticleType_SetShape(t, 3);
  ParticleType_SetSize(t, 0.2f, 0.3f, 0, 0);
  // The relative flag adds the direction to the angle when drawing, which lays the line shape
  // along its fall.
  ParticleType_SetOrientation(t, 0, 0, 0, 0, true);
  ParticleType_SetSpeed(t, 7 * f, 7 * f, 0, 0);
  ParticleType_SetDirection(t, 260, 260, 0, 0);
  ParticleType_SetAlpha1(t, 0.4f);
  // The life follows the room height so drops reach the bottom: a height of 480 gives 96 steps at
  // f = 1, and 96 * 7 = 672 units of travel covers the room plus the start above it.
  const int32_t life = Particle_Truncate(std::nearbyint(RoomHeight() * 0.2f / f));
  ParticleType_SetLife(t, life, life);
  for (int32_t k = 0; k < kCount[z]; ++k) {
    // Starts 10 to 30 units above the room, so drops don't appear in view.
    const auto py = static_cast<float>(Random_Real(20.0) - 30.0);
    // Direction 260 leans slightly left, so the starts extend a fifth of the width past the right
    // edge; otherwise the lower right corner would stay dry.
    const auto px = static_cast<float>(Random_Real(1.0) * 1.2 * static_cast<double>(RoomWidth()));
    ParticleSystem_CreateParticlesColour(sys, px, py, t, colour, 1);
  }
}

void Snow(int32_t sys, int32_t z, int32_t colour, float f) {
  static constexpr int32_t kCount[3] = {1, 3, 7};
  const int32_t t = T(kSnow);
  ParticleType_SetShape(t, 13);
  ParticleType_SetSize(t, 0.1f, 0.25f, 0, 0);
  ParticleType_SetAlpha1(t, 0.6f);
  ParticleType_SetOrientation(t, 0, 360, 0, 0, false);
  ParticleType_SetSpeed(t, 2.5f * f, 3 * f, 0, 0);
  ParticleType_SetDirection(t, 240, 300, 0, 20);
  // Snow is slower than rain and so lives longer: a height of 480 gives 240 steps, which at 2.5 to
  // 3 units each is 600 to 720 units.
  const int32_t life = Particle_Truncate(std::nearbyint(RoomHeight() * 0.5f / f));
  ParticleType_SetLife(t, life, life);
  for (int32_t k = 0; k < kCount[z]; ++k) {
    const auto py = static_cast<float>(Random_Real(20.0) - 30.0);
    // Flakes drift both ways, so the starts overhang both sides: a 640 wide room gives -60 to 708.
    const auto px = static_cast<float>(Random_Real(1.0) * 1.2 * static_cast<double>(RoomWidth()) - 60.0);
    ParticleSystem_CreateParticlesColour(sys, px, py, t, colour, 1);
  }
}

}  // namespace

// The result is never above 1. While the game keeps up, the set speed counts: 60 and 60 give 30 /
// 60 = 0.5. When it runs at least 1.2 times too slow, the measured rate counts: 60 and 40 give 30
// / 40 = 0.75.
float Effect_SpeedFactor(int32_t gameSpeed, int32_t fps) {
  if (gameSpeed > 30 && fps > 30) {
    const double s = gameSpeed, r = fps;
    return static_cast<float>(s / r < 1.2 ? 30.0 / s : 30.0 / r);
  }
  // At 30 or below in either number the effects run unscaled.
  return 1.0f;
}

// Run before every effect, because scripts can destroy these systems and types at any time. What
// still exists is kept, so repeated calls create nothing new.
void Effect_EnsureResources() {
  const bool layers = g_GameFile.secondGeneration;
  if (!ParticleSystem_Exists(g_SystemBelow)) {
    g_SystemBelow = ParticleSystem_Create(-1, true);
    // Larger depths lie further back, so the system below gets the high value; games with layers
    // use a narrower span.
    ParticleSystem_SetDepth(g_SystemBelow, layers ? 50.0f : 100000.0f);
  }
  if (!ParticleSystem_Exists(g_SystemAbove)) {
    g_SystemAbove = ParticleSystem_Create(-1, true);
    ParticleSystem_SetDepth(g_SystemAbove, layers ? -15000.0f : -100000.0f);
  }
  for (int32_t k = 0; k < kEffectTypeCount; ++k) {
    const ParticleType* t = g_TypesMade ? ParticleType_Get(g_Types[k]) : nullptr;
    // An existing id is not enough: the serial shows whether the slot still holds the type made
    // here. Without it, an effect would overwrite the settings of a script's type.
    if (t != nullptr && t->serial == g_TypeSerials[k]) continue;
    g_Types[k] = ParticleType_Create();
    g_TypeSerials[k] = ParticleType_Get(g_Types[k])->serial;
  }
  // Set only after the loop, which reads it to decide whether the stored ids may be looked up.
  g_TypesMade = true;
}

void Effect_Create(bool below, int32_t kind, float x, float y, int32_t size, int32_t colour, float f) {
  Effect_EnsureResources();
  const int32_t sys = below ? g_SystemBelow : g_SystemAbove;
  // Written as a negation so that NaN is caught along with zero and negative factors; lives are
  // divided by f.
  if (!(f > 0)) f = 1.0f;
  const int32_t z = SizeIndex(size);
  switch (kind) {
    case 0: Explosion(sys, x, y, z, colour, f); break;
    case 1: RingOrEllipse(false, sys, x, y, z, colour, f); break;
    case 2: RingOrEllipse(true, sys, x, y, z, colour, f); break;
    case 3: Firework(sys, x, y, z, colour, f); break;
    case 4: Smoke(false, sys, x, y, z, colour, f); break;
    case 5: Smoke(true, sys, x, y, z, colour, f); break;
    case 6:
    case 7:
    case 8: StarSparkFlare(kind, sys, x, y, z, colour, f); break;
    case 9: Cloud(sys, x, y, z, colour, f); break;
    case 10: Rain(sys, z, colour, f); break;
    case 11: Snow(sys, z, colour, f); break;
    // An unknown kind draws nothing, though the systems and types have been created by then.
    default: break;
  }
}

// Removes the particles only; both systems and all types stay for the next effect.
void Particle_ClearEffects() {
  ParticleSystem_ClearParticles(g_SystemBelow);
  ParticleSystem_ClearParticles(g_SystemAbove);
}

int32_t Effect_SystemBelow() { return g_SystemBelow; }
int32_t Effect_SystemAbove() { return g_SystemAbove; }
// -1 until the first effect has created the types.
int32_t Effect_FirstType() { return g_TypesMade ? g_Types[0] : -1; }

// Destroys nothing; it makes the next Effect_EnsureResources create all 35 types afresh without
// looking at the old ids.
void Effect_ForgetTypes() { g_TypesMade = false; }

// Resetting to -1 keeps a later system that reuses the id from being mistaken for the runner's
// own.
void Effect_ForgetSystem(int32_t system) {
  if (system == g_SystemBelow) g_SystemBelow = -1;
  if (system == g_SystemAbove) g_SystemAbove = -1;
}
