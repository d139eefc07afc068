// The order in which particle creation, emitter bursts and the effects take the generator's
// outputs: each case replays the outputs recorded from the same seed through the documented
// sequence of draws and compares every drawn field.
#include <cmath>
#include <cstdint>
#include <deque>

#include "runner/Graphics/Colour.h"
#include "tests/runner/Particle/ParticleTestSupport.h"

namespace particle_random_order_test {

// The generator's outputs from a seed, taken one at a time as the runner's draws would take them.
class Outputs {
 public:
  explicit Outputs(int32_t seed) {
    Random_SetSeed(seed);
    for (int k = 0; k < 20000; ++k) words_.push_back(Random_Next());
    Random_SetSeed(seed);
  }
  double Real(double x) { return static_cast<double>(Take()) * (1.0 / 4294967296.0) * x; }
  uint32_t Below(uint32_t n) { return Take() % n; }
  float Range(float min, float max) {
    return max > min ? static_cast<float>(min + Real(1) * static_cast<double>(max - min)) : min;
  }
  // A coordinate in 0..1 of a region with the given distribution.
  float Unit(int32_t distribution) {
    if (distribution != 1 && distribution != 2) return static_cast<float>(Real(1));
    float x = 0;
    do {
      x = static_cast<float>((Real(1) - 0.5) * 6.0);
    } while (!(std::exp(-(x * x) / 2.0f) > static_cast<float>(Real(1))));
    if (distribution == 1) return (x + 3.0f) * 0.16666667f;
    return (x < 0 ? x + 6.0f : x) * 0.16666667f;
  }

 private:
  uint32_t Take() {
    const uint32_t w = words_.front();
    words_.pop_front();
    return w;
  }
  std::deque<uint32_t> words_;
};

float Unsigned(int32_t v) { return static_cast<float>(static_cast<uint32_t>(v)); }

// Speed, direction, orientation, life, colour, size, frame offset, wiggle seed: in that order.
void ExpectInit(Outputs& r, const ParticleType& t, const Particle& p, const char* label) {
  EXPECT_EQ(p.speed, r.Range(t.speedMin, t.speedMax)) << label;
  EXPECT_EQ(p.direction, r.Range(t.directionMin, t.directionMax)) << label;
  EXPECT_EQ(p.orientation, r.Range(t.orientationMin, t.orientationMax)) << label;
  EXPECT_EQ(p.life, static_cast<int32_t>(r.Range(static_cast<float>(t.lifeMin), static_cast<float>(t.lifeMax))))
      << label;
  int32_t colour = t.colourMode >= 0 && t.colourMode <= 2 ? t.colour[0] : 0;
  if (t.colourMode == 3 || t.colourMode == 4) {
    int32_t v[3];
    for (int k = 0; k < 3; ++k)
      v[k] = static_cast<int32_t>(r.Range(Unsigned(t.colour[2 * k]), Unsigned(t.colour[2 * k + 1])));
    colour = t.colourMode == 3 ? (v[0] & 255) | ((v[1] & 255) << 8) | ((v[2] & 255) << 16)
                               : static_cast<int32_t>(Colour_FromHSV(Colour_MakeHSV(
                                     static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]))));
  } else if (t.colourMode == 5) {
    colour = static_cast<int32_t>(Colour_Merge(static_cast<uint32_t>(t.colour[0]), static_cast<uint32_t>(t.colour[1]),
                                               static_cast<float>(r.Real(1))));
  }
  EXPECT_EQ(p.colour, colour) << label;
  EXPECT_EQ(p.size, r.Range(t.sizeMin, t.sizeMax)) << label;
  EXPECT_EQ(p.frameOffset, t.randomFrame ? static_cast<int32_t>(r.Below(10000)) : 0) << label;
  EXPECT_EQ(p.wiggleSeed, static_cast<int32_t>(r.Below(100000))) << label;
}

using ParticleRandomOrderTest = ParticleTest;

TEST_F(ParticleRandomOrderTest, CreationDrawsEveryRangeInOrder) {
  const int32_t ranges[6] = {10, 200, 30, 60, 0, 255};
  const struct {
    const char* label;
    int32_t mode;
    bool randomFrame;
  } cases[] = {{"one colour", 0, true}, {"two colours", 1, false}, {"rgb", 3, true},
               {"hsv", 4, false},       {"mix", 5, true},          {"unknown mode", 9, false}};
  for (const auto& c : cases) {
    Particle_InitModule();
    const int32_t s = ParticleSystem_Create(-1, true);
    const int32_t t = ParticleType_Create();
    ParticleType_SetSpeed(t, 1, 5, 0, 0);
    ParticleType_SetDirection(t, 10, 350, 0, 0);
    ParticleType_SetOrientation(t, -20, 20, 0, 0, false);
    ParticleType_SetLife(t, 10, 90);
    ParticleType_SetSize(t, 0.2f, 1.7f, 0, 0);
    ParticleType_SetSprite(t, -1, true, false, c.randomFrame);
    if (c.mode == 1) ParticleType_SetColour2(t, 5, 6);
    if (c.mode == 3) ParticleType_SetColourRGB(t, ranges);
    if (c.mode == 4) ParticleType_SetColourHSV(t, ranges);
    if (c.mode == 5) ParticleType_SetColourMix(t, 0x102030, 0xF0E0D0);
    if (c.mode == 9) ParticleType_Get(t)->colourMode = 9;
    Outputs r(700 + c.mode);
    ParticleSystem_CreateParticles(s, 3, 4, t, 20);
    ASSERT_EQ(ParticleSystem_ParticleCount(s), 20) << c.label;
    for (int k = 0; k < 20; ++k) ExpectInit(r, *ParticleType_Get(t), *P(s, k), c.label);
  }
}

// Per particle: both coordinates, the inverse gaussian's choice of the uniform one, the redraws of
// the ellipse and the diamond, then the particle's own draws.
TEST_F(ParticleRandomOrderTest, BurstDrawsThePlaceThenTheParticle) {
  const char* const shapes[] = {"rectangle", "ellipse", "diamond", "line", "unknown shape"};
  for (int32_t shape = 0; shape <= 4; ++shape) {
    for (int32_t distribution = 0; distribution <= 3; ++distribution) {
      Particle_InitModule();
      const int32_t s = ParticleSystem_Create(-1, true);
      const int32_t t = ParticleType_Create();
      ParticleType_SetSpeed(t, 1, 5, 0, 0);
      const int32_t e = ParticleEmitter_Create(s);
      ParticleEmitter_SetRegion(s, e, 10, 110, 20, 70, shape, distribution);
      Outputs r(99 + shape * 7 + distribution);
      ParticleEmitter_Burst(s, e, t, 30);
      ASSERT_EQ(ParticleSystem_ParticleCount(s), 30);
      for (int k = 0; k < 30; ++k) {
        float a = r.Unit(distribution), b = r.Unit(distribution);
        if (distribution == 2 && shape != 3) {
          if (r.Real(1) >= 0.5)
            b = static_cast<float>(r.Real(1));
          else
            a = static_cast<float>(r.Real(1));
        }
        while ((shape == 1 && (a - 0.5f) * (a - 0.5f) + (b - 0.5f) * (b - 0.5f) > 0.25f) ||
               (shape == 2 && std::fabs(a - 0.5f) + std::fabs(b - 0.5f) > 0.5f)) {
          a = r.Unit(distribution);
          b = r.Unit(distribution);
        }
        const Particle& p = *P(s, k);
        EXPECT_EQ(p.x, 10 + 100 * a) << shapes[shape] << " distribution " << distribution << " #" << k;
        EXPECT_EQ(p.y, 20 + 50 * (shape == 3 ? a : b)) << shapes[shape] << " distribution " << distribution;
        ExpectInit(r, *ParticleType_Get(t), p, shapes[shape]);
      }
    }
  }
}

// A negative number draws its 1-in-n chance first; a particle that is made then draws its place.
TEST_F(ParticleRandomOrderTest, NegativeBurstDrawsItsChanceFirst) {
  const int32_t s = ParticleSystem_Create(-1, true);
  const int32_t t = ParticleType_Create();
  const int32_t e = ParticleEmitter_Create(s);
  ParticleEmitter_SetRegion(s, e, 0, 0, 0, 0, 0, 0);
  Outputs r(5);
  for (int k = 0; k < 100; ++k) {
    const int32_t before = ParticleSystem_ParticleCount(s);
    ParticleEmitter_Burst(s, e, t, -3);
    const bool made = r.Below(3) == 0;
    ASSERT_EQ(ParticleSystem_ParticleCount(s), before + (made ? 1 : 0)) << k;
    if (!made) continue;
    r.Real(1);  // the place: a region of one point still draws both coordinates
    r.Real(1);
    ExpectInit(r, *ParticleType_Get(t), *P(s, before), "negative burst");
  }
}

// Smoke places each puff by a whole offset below its range, y before x; rain and snow place each
// drop by a real y before a real x; then each particle makes its own draws.
TEST_F(ParticleRandomOrderTest, EffectsDrawTheirPlacesYFirst) {
  CRoomClass room;
  room.width = 400;
  room.height = 300;
  Room_SetCurrent(0, &room);
  const struct {
    int32_t kind, size, count;
    float range, half;  // smoke's offsets
  } cases[] = {{4, 0, 6, 10, 5}, {5, 2, 16, 60, 30}, {10, 1, 5, 0, 0}, {11, 2, 7, 0, 0}};
  for (const auto& c : cases) {
    Effect_EnsureResources();
    Particle_ClearEffects();
    Outputs r(31 + c.kind);
    Effect_Create(false, c.kind, 100, 50, c.size, 0x00FF00, 1);
    const ParticleSystem* s = ParticleSystem_Get(Effect_SystemAbove());
    ASSERT_EQ(s->particleCount, c.count) << c.kind;
    for (int k = 0; k < c.count; ++k) {
      float x = 0, y = 0;
      if (c.kind == 4 || c.kind == 5) {
        y = static_cast<float>(r.Below(static_cast<uint32_t>(c.range))) + 50 - c.half;
        x = static_cast<float>(r.Below(static_cast<uint32_t>(c.range))) + 100 - c.half;
      } else {
        y = static_cast<float>(r.Real(20) - 30);
        x = static_cast<float>(r.Real(1) * 1.2 * 400 - (c.kind == 11 ? 60 : 0));
      }
      const Particle& p = *s->particles[k];
      EXPECT_EQ(p.x, x) << c.kind << " #" << k;
      EXPECT_EQ(p.y, y) << c.kind << " #" << k;
      Particle drawn = p;
      drawn.colour = ParticleType_Get(p.type)->colour[0];  // the effect's colour replaces the drawn one
      ExpectInit(r, *ParticleType_Get(p.type), drawn, "effect");
      EXPECT_EQ(p.colour, 0x00FF00) << c.kind;
    }
  }
  Room_SetCurrent(-1, nullptr);
}

}  // namespace particle_random_order_test
