// The ready-made effects: the speed factor, the systems and types made on first use, and what
// some recipes make, worked out by hand from their tables.
#include <cmath>
#include <cstdint>

#include "tests/runner/Particle/ParticleTestSupport.h"

namespace particle_effects_test {

// Gives each test a current room of 400 by 300, which the rain and snow recipes measure themselves
// against: rain starts within 480 across (1.2 times the width) and lives for a share of the height
// divided by the speed factor f. The tests call Effect_Create with a kind, a position, a size, a
// colour and f, then read the result back from the particles in the below or above system and from
// the types behind them. Both systems and the types are made on first use and shared by later
// effects, so the tests that loop over recipes empty the systems between cases.
class ParticleEffectsTest : public ParticleTest {
 protected:
  void SetUp() override {
    ParticleTest::SetUp();
    room_.width = 400;
    room_.height = 300;
    Room_SetCurrent(0, &room_);
  }
  void TearDown() override {
    // room_ is destroyed together with the fixture, so it stops being the current room first.
    Room_SetCurrent(-1, nullptr);
    ParticleTest::TearDown();
  }
  // Looks the system up at every use, because a destroyed effect system is replaced by a new one
  // and a kept pointer would not follow it.
  static ParticleSystem* Above() { return ParticleSystem_Get(Effect_SystemAbove()); }

  CRoomClass room_;
};

TEST_F(ParticleEffectsTest, SpeedFactor) {
  struct Case {
    int32_t speed, fps;
    float f;
  };
  // The values follow 30 divided by the lower of speed and fps, capped at 1: 60/40 gives 30/40 =
  // 0.75, 45/31 gives 30/31, and 20/20 would give 1.5 but stays at 1. At 60/55 the expected value
  // is 30/60, not 30/55, so there the small shortfall in frame rate is ignored.
  const Case cases[] = {{60, 60, 0.5f}, {60, 40, 0.75f}, {60, 55, 0.5f},  {30, 60, 1},
                        {60, 30, 1},    {20, 20, 1},     {120, 60, 0.5f}, {45, 31, 30.0f / 31}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(Effect_SpeedFactor(c.speed, c.fps), c.f) << c.speed << "/" << c.fps;
}

TEST_F(ParticleEffectsTest, FirstEffectMakesTheSystemsAndTypesZeroToThirtyFour) {
  Effect_Create(false, 12, 0, 0, 1, 0, 1);  // no such kind: nothing made but the resources
  EXPECT_EQ(ParticleType_Count(), 35);
  EXPECT_EQ(Effect_FirstType(), 0);
  // The next free index is 35, so the effect types fill 0 to 34 without a gap.
  EXPECT_EQ(ParticleType_Create(), 35);
  EXPECT_TRUE(ParticleSystem_Exists(Effect_SystemBelow()));
  EXPECT_TRUE(ParticleSystem_Exists(Effect_SystemAbove()));
  // Deeper systems are drawn first, so 100000 puts this one behind and -100000 puts the other in
  // front.
  EXPECT_EQ(ParticleSystem_Get(Effect_SystemBelow())->depth, 100000.0f);
  EXPECT_EQ(Above()->depth, -100000.0f);
  EXPECT_EQ(ParticleSystem_ParticleCount(Effect_SystemAbove()), 0);
  // Made again after every type is destroyed; a destroyed effect system is made again too.
  ParticleType_DestroyAll();
  ParticleSystem_Destroy(Effect_SystemAbove());
  Effect_Create(false, 1, 0, 0, 0, 0, 1);
  // The count is 35 again, not 70 or 36: the type created by hand above went with the old block,
  // and one fresh block replaced both.
  EXPECT_EQ(ParticleType_Count(), 35);
  EXPECT_EQ(ParticleSystem_ParticleCount(Effect_SystemAbove()), 1);
}

TEST_F(ParticleEffectsTest, LayerBasedDepths) {
  g_GameFile.secondGeneration = true;
  // The resources must also come into being while no room is current.
  Room_SetCurrent(-1, nullptr);
  Effect_EnsureResources();
  EXPECT_EQ(ParticleSystem_Get(Effect_SystemBelow())->depth, 50.0f);
  EXPECT_EQ(Above()->depth, -15000.0f);
}

TEST_F(ParticleEffectsTest, SmallExplosionAtHalfSpeed) {
  Effect_Create(false, 0, 50, 60, 0, 0x00FF00, 0.5f);
  ASSERT_EQ(ParticleSystem_ParticleCount(Effect_SystemAbove()), 21);
  for (int k = 0; k < 20; ++k) {
    const Particle* p = Above()->particles[k];
    EXPECT_EQ(p->speed, 1.0f);
    EXPECT_GE(p->life, 20);
    EXPECT_LT(p->life, 30);
    EXPECT_EQ(p->colour, 0x00FF00);
    EXPECT_FLOAT_EQ(p->alpha, 0.6f);
    EXPECT_FLOAT_EQ(p->size, 0.1f);
  }
  const Particle* core = Above()->particles[20];
  EXPECT_EQ(core->colour, 0);
  EXPECT_EQ(core->speed, 0.0f);
  EXPECT_EQ(core->life, 30);
  // The core's type directly follows the burst's type in the block, so one less than its index is
  // the burst.
  const ParticleType* burst = ParticleType_Get(core->type - 1);
  // A change of speed per step scales with f squared, -0.2 * 0.25 = -0.05, whereas a change of
  // size scales with f, 0.05 * 0.5 = 0.025.
  EXPECT_FLOAT_EQ(burst->speedIncrease, -0.05f);
  EXPECT_FLOAT_EQ(burst->sizeIncrease, 0.025f);
  EXPECT_EQ(burst->shape, 10);
}

TEST_F(ParticleEffectsTest, SmallStarLivesTwentyUpdates) {
  Effect_Create(false, 6, 0, 0, 0, 0xFFFFFF, 1);
  ASSERT_EQ(ParticleSystem_ParticleCount(Effect_SystemAbove()), 1);
  EXPECT_FLOAT_EQ(Above()->particles[0]->size, 0.4f);
  for (int k = 0; k < 19; ++k) ParticleSystem_Update(Effect_SystemAbove());
  ASSERT_EQ(ParticleSystem_ParticleCount(Effect_SystemAbove()), 1);
  // The star shrinks by 0.02 in each update: 0.4 - 19 * 0.02 = 0.02. The twentieth update ends its
  // life just as the size would reach 0.
  EXPECT_NEAR(Above()->particles[0]->size, 0.02f, 1e-6);
  ParticleSystem_Update(Effect_SystemAbove());
  EXPECT_EQ(ParticleSystem_ParticleCount(Effect_SystemAbove()), 0);
}

TEST_F(ParticleEffectsTest, SizesAndCounts) {
  struct Case {
    int32_t kind, size, count;
  };
  // Sizes 0 small, 2 large, anything else medium.
  const Case cases[] = {{3, 0, 75}, {3, 1, 150}, {3, 5, 150}, {3, 2, 250}, {4, 0, 6},   {5, 2, 16},
                        {9, 1, 1},  {1, 2, 1},   {2, 0, 1},   {8, 1, 1},   {10, 1, 5},  {11, 2, 7},
                        {0, -3, 21}};
  for (const Case& c : cases) {
    // Without this the particles of earlier cases would be added to the count.
    Particle_ClearEffects();
    Effect_Create(true, c.kind, 10, 10, c.size, 0, 1);
    EXPECT_EQ(ParticleSystem_ParticleCount(Effect_SystemBelow()), c.count) << c.kind << " size " << c.size;
  }
}

TEST_F(ParticleEffectsTest, MediumStarOfAboveWithSizeFive) {
  Effect_Create(false, 6, 0, 0, 5, 0, 1);
  // Size 5 is read as medium, hence 0.75 here against 0.4 for the small star.
  EXPECT_FLOAT_EQ(Above()->particles[0]->size, 0.75f);
  EXPECT_EQ(Above()->particles[0]->life, 25);
}

TEST_F(ParticleEffectsTest, RainIgnoresThePositionAndStartsAboveTheRoom) {
  Effect_Create(false, 10, 5000, 5000, 2, 0, 0.5f);
  ASSERT_EQ(ParticleSystem_ParticleCount(Effect_SystemAbove()), 9);
  for (int k = 0; k < 9; ++k) {
    const Particle* p = Above()->particles[k];
    EXPECT_GE(p->y, -30.0f);
    EXPECT_LT(p->y, -10.0f);
    EXPECT_GE(p->x, 0.0f);
    // Direction 260 leans 10 degrees to the left of straight down. Over 120 steps of 3.5 a drop
    // travels 420 pixels, about 73 to the left and 414 down, so the extra 80 pixels beyond the
    // right edge keep that side of the room covered, and even a drop starting at -30 falls past
    // the bottom at 300.
    EXPECT_LT(p->x, 480.0f);
    EXPECT_EQ(p->life, 120);  // 300 * 0.2 / 0.5
    EXPECT_EQ(p->speed, 3.5f);
    EXPECT_EQ(p->direction, 260.0f);
  }
  const ParticleType* t = ParticleType_Get(Above()->particles[0]->type);
  EXPECT_EQ(t->orientationRelative, 1);
  EXPECT_EQ(t->shape, 3);
}

TEST_F(ParticleEffectsTest, SmokeIsSpreadAroundThePoint) {
  Effect_Create(false, 4, 100, 100, 2, 0, 1);
  ASSERT_EQ(ParticleSystem_ParticleCount(Effect_SystemAbove()), 16);
  for (int k = 0; k < 16; ++k) {
    const Particle* p = Above()->particles[k];
    EXPECT_GE(p->x, 70.0f);
    EXPECT_LT(p->x, 130.0f);
    // The random offset, from -30 up to but not including 30, is a whole number.
    EXPECT_EQ(p->x, std::floor(p->x));
    EXPECT_GE(p->y, 70.0f);
    EXPECT_LT(p->y, 130.0f);
  }
}

TEST_F(ParticleEffectsTest, ClearAndRoomStartEmptyTheEffectSystems) {
  Effect_Create(true, 3, 0, 0, 0, 0, 1);
  Effect_Create(false, 3, 0, 0, 0, 0, 1);
  Particle_ClearEffects();
  EXPECT_EQ(ParticleSystem_ParticleCount(Effect_SystemBelow()), 0);
  EXPECT_EQ(ParticleSystem_ParticleCount(Effect_SystemAbove()), 0);
}

TEST_F(ParticleEffectsTest, AReusedSlotIsNotTakenForAnEffectSystem) {
  Effect_EnsureResources();
  const int32_t above = Effect_SystemAbove();
  ParticleSystem_Destroy(above);
  const int32_t mine = ParticleSystem_Create(-1, true);
  // The freed index is handed out again at once, so an equal index does not prove that a system
  // belongs to the effects.
  EXPECT_EQ(mine, above);
  const int32_t t = ParticleType_Create();
  ParticleSystem_CreateParticles(mine, 0, 0, t, 2);
  Particle_ClearEffects();
  // Clearing must spare a system that merely sits at the remembered index.
  EXPECT_EQ(ParticleSystem_ParticleCount(mine), 2);
  Effect_Create(false, 1, 0, 0, 0, 0, 1);
  EXPECT_NE(Effect_SystemAbove(), mine);
  EXPECT_EQ(ParticleSystem_ParticleCount(mine), 2);
}

TEST_F(ParticleEffectsTest, AReusedSlotIsNotTakenForAnEffectType) {
  Effect_EnsureResources();
  const int32_t first = Effect_FirstType();
  ParticleType_Destroy(first);
  const int32_t mine = TypeWithLife(7);
  EXPECT_EQ(mine, first);
  // A small explosion writes its recipe into its types; the script's type in the old first slot
  // must keep its life of 7, so the effects move to a block starting elsewhere.
  Effect_Create(false, 0, 0, 0, 0, 0, 1);
  EXPECT_EQ(ParticleType_Get(mine)->lifeMin, 7);
  EXPECT_EQ(ParticleType_Get(mine)->lifeMax, 7);
  EXPECT_NE(Effect_FirstType(), mine);
  EXPECT_GT(ParticleSystem_ParticleCount(Effect_SystemAbove()), 0);
}

// At an absurd game speed f is tiny and the lives v / f pass the 32-bit range: they saturate,
// so the particles live instead of getting a wrapped negative life.
TEST_F(ParticleEffectsTest, LivesBeyondTheIntegerRangeSaturate) {
  struct Case {
    int32_t kind;
    float f;
    int32_t life;
  };
  // This is about 30 / 2147483647, or 1.4e-8. A cloud's 100 steps divided by it come to about
  // 7.2e9, well past the largest 32-bit value.
  const float tiny = Effect_SpeedFactor(INT32_MAX, INT32_MAX);
  ASSERT_GT(tiny, 0.0f);
  // An explosion's lives of 12..17 steps stay in range at that f (about 1.2e9 at most).
  const Case cases[] = {{9, tiny, INT32_MAX},    {10, tiny, INT32_MAX}, {11, tiny, INT32_MAX},
                        {0, 1e-12f, INT32_MAX},  {9, 1e-30f, INT32_MAX}, {9, 1, 100},
                        {10, 1, 60},             {11, 1, 150}};
  for (const Case& c : cases) {
    Particle_ClearEffects();
    Effect_Create(false, c.kind, 10, 10, 1, 0, c.f);
    const int32_t n = ParticleSystem_ParticleCount(Effect_SystemAbove());
    // An empty system would let the loop below pass without checking a single life.
    ASSERT_GT(n, 0) << c.kind << " f " << c.f;
    for (int32_t k = 0; k < n; ++k) EXPECT_EQ(Above()->particles[k]->life, c.life) << c.kind << " f " << c.f;
    ParticleSystem_Update(Effect_SystemAbove());
    EXPECT_EQ(ParticleSystem_ParticleCount(Effect_SystemAbove()), n) << c.kind << " f " << c.f;
  }
}

// Every medium recipe at f = 0.75, so that each rescaled amount and each rounded life L(v) =
// v / 0.75 shows: the type of its place in the block of 35 with the fields of its table row, and
// the number of particles of that type made. Fields a recipe does not set keep the defaults.
TEST_F(ParticleEffectsTest, EveryMediumRecipeAtThreeQuartersSpeed) {
  struct Row {
    const char* name;
    int32_t kind, slot, shape;
    float sizeMin, sizeMax, sizeIncrease, speedMin, speedMax, speedIncrease, directionMin, directionMax,
        directionWiggle;
    int32_t lifeMin, lifeMax;
    float alphaStart, alphaMiddle, alphaEnd, yscale, gravity;
    uint8_t relative;
    int32_t count;
  };
  // Speeds and size changes are multiplied by f, speed changes and gravity by f squared: the
  // firework's gravity is 0.2 * 0.5625 = 0.1125. Lives are divided by f and rounded to the nearest
  // step, so 17 / 0.75 = 22.67 becomes 23 and 25 / 0.75 = 33.3 becomes 33. Starting sizes and
  // alphas are not scaled. From kind 1 to kind 9 the medium slot advances by 3 per kind.
  const Row rows[] = {
      {"explosion burst", 0, 2, 10, 0.3f, 0.3f, 0.075f, 3, 3, -0.135f, 0, 360, 0, 16, 23, 0.6f, 0.3f, 0, 1, 0, 0, 20},
      {"explosion core", 0, 3, 10, 0.3f, 0.3f, 0.15f, 0, 0, 0, 0, 0, 0, 23, 23, 0.8f, 0.4f, 0, 1, 0, 0, 1},
      {"ring", 1, 7, 6, 0, 0, 0.1875f, 0, 0, 0, 0, 0, 0, 17, 20, 1, 0.5f, 0, 1, 0, 0, 1},
      {"ellipse", 2, 10, 6, 0, 0, 0.2625f, 0, 0, 0, 0, 0, 0, 17, 20, 1, 0.5f, 0, 0.5f, 0, 0, 1},
      {"firework", 3, 13, 8, 0.1f, 0.2f, 0, 0.375f, 4.5f, 0, 0, 360, 0, 27, 40, 1, 0.7f, 0.4f, 1, 0.1125f, 0, 150},
      {"smoke", 4, 16, 10, 0.4f, 0.7f, -0.0075f, 0, 0, 0, 0, 0, 0, 40, 40, 0.4f, 0.2f, 0, 1, 0, 0, 11},
      {"rising smoke", 5, 19, 10, 0.4f, 0.7f, -0.0075f, 3.75f, 4.5f, 0, 90, 90, 0, 40, 40, 0.4f, 0.2f, 0, 1, 0, 0, 11},
      {"star", 6, 22, 4, 0.75f, 0.75f, -0.0225f, 0, 0, 0, 0, 0, 0, 33, 33, 1, 1, 1, 1, 0, 0, 1},
      {"spark", 7, 25, 9, 0.75f, 0.75f, -0.0225f, 0, 0, 0, 0, 0, 0, 33, 33, 1, 1, 1, 1, 0, 0, 1},
      {"flare", 8, 28, 8, 0.75f, 0.75f, -0.0225f, 0, 0, 0, 0, 0, 0, 33, 33, 1, 1, 1, 1, 0, 0, 1},
      {"cloud", 9, 31, 10, 4, 4, 0, 0, 0, 0, 0, 0, 0, 133, 133, 0, 0.3f, 0, 0.5f, 0, 0, 1},
      // The room is 300 high: rain lives 300 * 0.2 / 0.75, snow 300 * 0.5 / 0.75 steps.
      {"rain", 10, 33, 3, 0.2f, 0.3f, 0, 5.25f, 5.25f, 0, 260, 260, 0, 80, 80, 0.4f, 0.4f, 0.4f, 1, 0, 1, 5},
      {"snow", 11, 34, 13, 0.1f, 0.25f, 0, 1.875f, 2.25f, 0, 240, 300, 20, 200, 200, 0.6f, 0.6f, 0.6f, 1, 0, 0, 3},
  };
  for (const Row& r : rows) {
    Particle_ClearEffects();
    Effect_Create(false, r.kind, 10, 10, 1, 0x404040, 0.75f);
    const ParticleType* t = ParticleType_Get(Effect_FirstType() + r.slot);
    ASSERT_NE(t, nullptr) << r.name;
    EXPECT_EQ(t->shape, r.shape) << r.name;
    EXPECT_FLOAT_EQ(t->sizeMin, r.sizeMin) << r.name;
    EXPECT_FLOAT_EQ(t->sizeMax, r.sizeMax) << r.name;
    EXPECT_FLOAT_EQ(t->sizeIncrease, r.sizeIncrease) << r.name;
    EXPECT_FLOAT_EQ(t->speedMin, r.speedMin) << r.name;
    EXPECT_FLOAT_EQ(t->speedMax, r.speedMax) << r.name;
    EXPECT_FLOAT_EQ(t->speedIncrease, r.speedIncrease) << r.name;
    EXPECT_FLOAT_EQ(t->directionMin, r.directionMin) << r.name;
    EXPECT_FLOAT_EQ(t->directionMax, r.directionMax) << r.name;
    EXPECT_FLOAT_EQ(t->directionWiggle, r.directionWiggle) << r.name;
    EXPECT_EQ(t->lifeMin, r.lifeMin) << r.name;
    EXPECT_EQ(t->lifeMax, r.lifeMax) << r.name;
    EXPECT_FLOAT_EQ(t->alphaStart, r.alphaStart) << r.name;
    EXPECT_FLOAT_EQ(t->alphaMiddle, r.alphaMiddle) << r.name;
    EXPECT_FLOAT_EQ(t->alphaEnd, r.alphaEnd) << r.name;
    EXPECT_FLOAT_EQ(t->xscale, 1.0f) << r.name;
    EXPECT_FLOAT_EQ(t->yscale, r.yscale) << r.name;
    EXPECT_FLOAT_EQ(t->gravityAmount, r.gravity) << r.name;
    EXPECT_FLOAT_EQ(t->gravityDirection, 270.0f) << r.name;
    EXPECT_EQ(t->orientationRelative, r.relative) << r.name;
    int32_t made = 0;
    // Particles are counted by type because an explosion puts two types into the same system, 20
    // of the burst and 1 of the core.
    for (int32_t k = 0; k < ParticleSystem_ParticleCount(Effect_SystemAbove()); ++k)
      made += Above()->particles[k]->type == Effect_FirstType() + r.slot ? 1 : 0;
    EXPECT_EQ(made, r.count) << r.name;
  }
}

}  // namespace particle_effects_test
