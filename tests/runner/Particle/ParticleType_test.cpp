// Particle types: the slot table, the defaults, what a clear keeps and what each setter stores.
#include "tests/runner/Particle/ParticleTestSupport.h"

namespace particle_type_test {

using ParticleTypeTest = ParticleTest;

// The count covers living types and the slot count also includes freed slots, so destroying 1 of 3
// gives 2 and 3. A creation fills the free slot before it appends, and destroying all drops the
// slots too, so numbering restarts at 0.
TEST_F(ParticleTypeTest, DestroyedSlotIsTakenByTheNextCreation) {
  EXPECT_EQ(ParticleType_Create(), 0);
  EXPECT_EQ(ParticleType_Create(), 1);
  EXPECT_EQ(ParticleType_Create(), 2);
  ParticleType_Destroy(1);
  EXPECT_FALSE(ParticleType_Exists(1));
  EXPECT_EQ(ParticleType_Count(), 2);
  EXPECT_EQ(ParticleType_SlotCount(), 3);
  EXPECT_EQ(ParticleType_Create(), 1);
  EXPECT_EQ(ParticleType_Create(), 3);
  ParticleType_DestroyAll();
  EXPECT_EQ(ParticleType_SlotCount(), 0);
  EXPECT_EQ(ParticleType_Create(), 0);
}

// These values define what a script gets without calling any setter. The first three colours are
// white and the checked later ones 0, because colour modes 0 to 2 read at most three values and
// the rest serve only the range modes.
TEST_F(ParticleTypeTest, NewTypeHasTheDefaults) {
  const ParticleType* t = ParticleType_Get(ParticleType_Create());
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->sprite, -1);
  EXPECT_EQ(t->animate, 1);
  EXPECT_EQ(t->stretch, 0);
  EXPECT_EQ(t->shape, 0);
  EXPECT_EQ(t->sizeMin, 1.0f);
  EXPECT_EQ(t->sizeMax, 1.0f);
  EXPECT_EQ(t->xscale, 1.0f);
  EXPECT_EQ(t->lifeMin, 100);
  EXPECT_EQ(t->lifeMax, 100);
  EXPECT_EQ(t->gravityDirection, 270.0f);
  EXPECT_EQ(t->colourMode, 0);
  EXPECT_EQ(t->colour[0], 0xFFFFFF);
  EXPECT_EQ(t->colour[1], 0xFFFFFF);
  EXPECT_EQ(t->colour[2], 0xFFFFFF);
  EXPECT_EQ(t->colour[3], 0);
  EXPECT_EQ(t->colour[5], 0);
  EXPECT_EQ(t->alphaStart, 1.0f);
  EXPECT_EQ(t->alphaEnd, 1.0f);
  EXPECT_EQ(t->additive, 0);
}

// A cleared type is not the same as a new one: a new type has additive 0 and colour[3] 0, while
// here both keep what was set before. Code that reuses a type after a clear can see these
// leftovers.
TEST_F(ParticleTypeTest, ClearKeepsBlendAndTheLastThreeColourValues) {
  const int32_t t = ParticleType_Create();
  // Six different values show which entries the clear rewrote: 10, 20 and 30 become white, while
  // 40, 50 and 60 remain.
  const int32_t ranges[6] = {10, 20, 30, 40, 50, 60};
  ParticleType_SetColourRGB(t, ranges);
  ParticleType_SetBlend(t, true);
  ParticleType_SetSpeed(t, 1, 2, 3, 4);
  ParticleType_Clear(t);
  const ParticleType* p = ParticleType_Get(t);
  EXPECT_EQ(p->additive, 1);
  EXPECT_EQ(p->colourMode, 0);
  EXPECT_EQ(p->colour[0], 0xFFFFFF);
  EXPECT_EQ(p->colour[1], 0xFFFFFF);
  EXPECT_EQ(p->colour[2], 0xFFFFFF);
  EXPECT_EQ(p->colour[3], 40);
  EXPECT_EQ(p->colour[4], 50);
  EXPECT_EQ(p->colour[5], 60);
  EXPECT_EQ(p->speedMax, 0.0f);
}

TEST_F(ParticleTypeTest, AlphaSetters) {
  // Chooses the setter with one, two or three values; the arguments it doesn't take are left at 0.
  struct Case {
    int n;
    float a, b, c;
    float start, middle, end;
  };
  // One value fills all three stages. Two values put their average in the middle, (0.2 + 0.6) / 2
  // = 0.4, so the fade is a straight line. Three are stored as given.
  const Case cases[] = {
      {1, 0.25f, 0, 0, 0.25f, 0.25f, 0.25f},
      {2, 1, 0, 0, 1, 0.5f, 0},
      {2, 0.2f, 0.6f, 0, 0.2f, 0.4f, 0.6f},
      {3, 0.1f, 0.9f, 0.3f, 0.1f, 0.9f, 0.3f},
  };
  for (const Case& c : cases) {
    const int32_t t = ParticleType_Create();
    if (c.n == 1) ParticleType_SetAlpha1(t, c.a);
    if (c.n == 2) ParticleType_SetAlpha2(t, c.a, c.b);
    if (c.n == 3) ParticleType_SetAlpha3(t, c.a, c.b, c.c);
    const ParticleType* p = ParticleType_Get(t);
    // Compared with a tolerance of a few float steps, because the computed average may differ from
    // the literal in its last bits.
    EXPECT_FLOAT_EQ(p->alphaStart, c.start) << c.n;
    EXPECT_FLOAT_EQ(p->alphaMiddle, c.middle) << c.n;
    EXPECT_FLOAT_EQ(p->alphaEnd, c.end) << c.n;
  }
}

// All modes share the one colour array, and a setter writes only the entries its mode uses. Values
// from an earlier mode therefore stay behind the new ones, and the mode decides how many are read.
TEST_F(ParticleTypeTest, ColourSettersSetTheModeAndOnlyTheirFields) {
  const int32_t t = ParticleType_Create();
  const ParticleType* p = ParticleType_Get(t);
  ParticleType_SetColour3(t, 1, 2, 3);
  EXPECT_EQ(p->colourMode, 2);
  ParticleType_SetColour1(t, 9);
  EXPECT_EQ(p->colourMode, 0);
  EXPECT_EQ(p->colour[0], 9);
  // The single-colour setter wrote entry 0 alone, so 2 and 3 are left from the three-colour call.
  EXPECT_EQ(p->colour[1], 2);
  EXPECT_EQ(p->colour[2], 3);
  ParticleType_SetColour3(t, 1, 2, 3);
  const int32_t ranges[6] = {11, 12, 13, 14, 15, 16};
  ParticleType_SetColourRGB(t, ranges);
  EXPECT_EQ(p->colourMode, 3);
  for (int k = 0; k < 6; ++k) EXPECT_EQ(p->colour[k], 11 + k);
  ParticleType_SetColourHSV(t, ranges);
  EXPECT_EQ(p->colourMode, 4);
  ParticleType_SetColour2(t, 5, 6);
  EXPECT_EQ(p->colourMode, 1);
  // Two colours fill entries 0 and 1; entry 2 still holds the third range value, 13.
  EXPECT_EQ(p->colour[2], 13);
  ParticleType_SetColourMix(t, 7, 8);
  EXPECT_EQ(p->colourMode, 5);
  EXPECT_EQ(p->colour[0], 7);
  EXPECT_EQ(p->colour[1], 8);
}

// The two setters are not symmetric: a shape sets the sprite to -1, but a sprite leaves the shape
// number in place. The order of calls therefore decides which of them a type ends up with.
TEST_F(ParticleTypeTest, ShapeRemovesTheSpriteAndSpriteKeepsTheShape) {
  const int32_t t = ParticleType_Create();
  const ParticleType* p = ParticleType_Get(t);
  ParticleType_SetShape(t, 7);
  // The flags are animate, stretch and random frame, in that order.
  ParticleType_SetSprite(t, 3, false, true, true);
  EXPECT_EQ(p->sprite, 3);
  EXPECT_EQ(p->shape, 7);
  EXPECT_EQ(p->animate, 0);
  EXPECT_EQ(p->stretch, 1);
  EXPECT_EQ(p->randomFrame, 1);
  ParticleType_SetShape(t, 99);  // stored as given
  EXPECT_EQ(p->sprite, -1);
  EXPECT_EQ(p->shape, 99);
}

TEST_F(ParticleTypeTest, SettersOnInvalidIndicesDoNothing) {
  ParticleType_Create();
  ParticleType_Destroy(0);
  // Covers a negative index, a slot that was used and freed, one never created and one far beyond
  // the table. Destroying the freed slot again has to be harmless too.
  for (int32_t bad : {-1, 0, 1, 1 << 30}) {
    ParticleType_SetShape(bad, 3);
    ParticleType_SetSize(bad, 1, 2, 3, 4);
    ParticleType_SetBlend(bad, true);
    ParticleType_Clear(bad);
    ParticleType_Destroy(bad);
    EXPECT_FALSE(ParticleType_Exists(bad));
    EXPECT_EQ(ParticleType_Get(bad), nullptr);
  }
  // Unlike particle creation, which reports a missing type, the setters say nothing on either
  // console.
  EXPECT_EQ(consoles_.Debug(), "");
  EXPECT_EQ(consoles_.Main(), "");
}

// The setters neither clamp nor reorder. Inverted ranges, negative numbers and missing types are
// stored as they come, and their meaning is settled when particles are created or updated.
TEST_F(ParticleTypeTest, GroupSettersStoreTheirFieldsUnchecked) {
  const int32_t t = ParticleType_Create();
  const ParticleType* p = ParticleType_Get(t);
  ParticleType_SetSize(t, 0.4f, 0.3f, -0.1f, 0.2f);
  ParticleType_SetScale(t, 2, -1);
  ParticleType_SetLife(t, 50, 10);
  // A negative step number is meaningful: at update time, -3 is a one in three chance of a single
  // spawn. It must not be clamped to 0 here.
  ParticleType_SetStep(t, -3, 5);
  // Type 99 doesn't exist. A spawn type is looked up only when a particle spawns, so a script may
  // name one it creates later.
  ParticleType_SetDeath(t, 4, 99);
  // Different values for each argument make a swapped pair show up in the checks below.
  ParticleType_SetSpeed(t, 1, 2, 3, 4);
  ParticleType_SetDirection(t, 5, 6, 7, 8);
  ParticleType_SetOrientation(t, 9, 10, 11, 12, true);
  ParticleType_SetGravity(t, 0.5f, 180);
  EXPECT_EQ(p->sizeMin, 0.4f);
  EXPECT_EQ(p->sizeMax, 0.3f);
  EXPECT_EQ(p->sizeIncrease, -0.1f);
  EXPECT_EQ(p->sizeWiggle, 0.2f);
  EXPECT_EQ(p->yscale, -1.0f);
  EXPECT_EQ(p->lifeMin, 50);
  EXPECT_EQ(p->lifeMax, 10);
  EXPECT_EQ(p->stepNumber, -3);
  EXPECT_EQ(p->stepType, 5);
  EXPECT_EQ(p->deathNumber, 4);
  EXPECT_EQ(p->deathType, 99);
  EXPECT_EQ(p->speedWiggle, 4.0f);
  EXPECT_EQ(p->directionIncrease, 7.0f);
  EXPECT_EQ(p->orientationWiggle, 12.0f);
  EXPECT_EQ(p->orientationRelative, 1);
  EXPECT_EQ(p->gravityAmount, 0.5f);
  EXPECT_EQ(p->gravityDirection, 180.0f);
}

}  // namespace particle_type_test
