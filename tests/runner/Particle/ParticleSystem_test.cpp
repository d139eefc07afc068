// Particle systems without layers: the slot table, particle creation and its messages, the
// particle array's growth, Particle_Init's draws, emitters, bursts over each region shape and
// distribution, streams.
#include <cmath>
#include <cstdint>

#include "tests/runner/Particle/ParticleTestSupport.h"

namespace particle_system_test {

using ParticleSystemTest = ParticleTest;

// SetUp's Particle_InitModule empties the tables, so indices start at 0. Clearing a system keeps
// its slot and puts the settings back to their defaults, while destroying frees the slot. With
// system 1 still alive, the next creation takes the freed 0 and not 2.
TEST_F(ParticleSystemTest, SlotsAreReusedAndClearedSystemsStartOver) {
  EXPECT_EQ(ParticleSystem_Create(-1, true), 0);
  EXPECT_EQ(ParticleSystem_Create(-1, true), 1);
  // These setters move the checked fields away from their defaults, so the values read after the
  // clear can only come from the clear.
  ParticleSystem_SetDepth(0, 12);
  ParticleSystem_SetPosition(0, 3, 4);
  ParticleSystem_SetDrawOrder(0, false);
  ParticleSystem_SetAutomaticDraw(0, false);
  ParticleSystem_SetAutomaticUpdate(0, false);
  ParticleSystem_Clear(0);
  const ParticleSystem* s = Sys(0);
  EXPECT_EQ(s->depth, 0.0f);
  EXPECT_EQ(s->x, 0.0f);
  EXPECT_EQ(s->oldToNew, 1);
  EXPECT_EQ(s->automaticDraw, 1);
  EXPECT_EQ(s->automaticUpdate, 1);
  EXPECT_EQ(s->layerElement, -1);
  ParticleSystem_Destroy(0);
  EXPECT_FALSE(ParticleSystem_Exists(0));
  EXPECT_EQ(ParticleSystem_Count(), 1);
  EXPECT_EQ(ParticleSystem_Create(-1, true), 0);
}

// Five calls give three messages: a missing system and a missing type are reported, but a number
// of 0 or below returns silently. The colour variant reports under the same function name as the
// plain one.
TEST_F(ParticleSystemTest, CreationMessagesAndNothingMade) {
  const int32_t s = ParticleSystem_Create(-1, true);
  const int32_t t = ParticleType_Create();
  ParticleSystem_CreateParticles(7, 0, 0, t, 3);
  ParticleSystem_CreateParticles(s, 0, 0, 5, 3);
  ParticleSystem_CreateParticlesColour(s, 0, 0, -1, 255, 3);
  ParticleSystem_CreateParticles(s, 0, 0, t, 0);
  ParticleSystem_CreateParticles(s, 0, 0, t, -5);
  EXPECT_EQ(consoles_.Debug(),
            "part_particles_create :: particle system does not exist!\n"
            "part_particles_create :: particle type does not exist!\n"
            "part_particles_create :: particle type does not exist!\n");
  EXPECT_EQ(ParticleSystem_ParticleCount(s), 0);
  // Asking a system that doesn't exist for its count gives 0, so callers need no existence check
  // first.
  EXPECT_EQ(ParticleSystem_ParticleCount(7), 0);
}

TEST_F(ParticleSystemTest, ArrayGrowsByAHundredSlots) {
  const int32_t s = ParticleSystem_Create(-1, true);
  const int32_t t = ParticleType_Create();
  // One particle per call: the first call makes 100 slots and the 101st brings the array to 200,
  // which then holds all 150.
  for (int k = 0; k < 150; ++k) ParticleSystem_CreateParticles(s, 0, 0, t, 1);
  EXPECT_EQ(Sys(s)->particleCapacity, 200);
  EXPECT_EQ(ParticleSystem_ParticleCount(s), 150);
  ParticleSystem_ClearParticles(s);
  // Clearing gives the array itself back and doesn't just zero the count, so the next creation
  // starts from no capacity.
  EXPECT_EQ(Sys(s)->particleCapacity, 0);
  EXPECT_EQ(ParticleSystem_ParticleCount(s), 0);
}

// Particles made one at a time (a death or step chain, a stream of one) must not copy the whole
// array every hundred particles, or every particle for bursts.
TEST_F(ParticleSystemTest, ALargeArrayGrowsByHalfAgain) {
  const int32_t s = ParticleSystem_Create(-1, true);
  const int32_t t = ParticleType_Create();
  const int32_t e = ParticleEmitter_Create(s);
  // Both paths get the same bound, because direct creation and bursts size a small array
  // differently: by hundreds in one case, to the exact count in the other.
  for (const bool burst : {false, true}) {
    // The clear drops the capacity to 0, so the burst pass can't profit from the array that the
    // first pass grew. The emitter survives it.
    ParticleSystem_ClearParticles(s);
    int growths = 0;
    for (int k = 0; k < 100000; ++k) {
      const int32_t before = Sys(s)->particleCapacity;
      if (burst)
        ParticleEmitter_Burst(s, e, t, 1);
      else
        ParticleSystem_CreateParticles(s, 0, 0, t, 1);
      // Counts changes of capacity, each of which stands for one reallocation. Steps of 100 would
      // need 1000 of them and an exact fit per burst 100000, while growth by half gets from 100
      // past 100000 in 18 steps. The limit of 40 leaves room for slow growth at small sizes.
      growths += Sys(s)->particleCapacity != before ? 1 : 0;
    }
    EXPECT_EQ(ParticleSystem_ParticleCount(s), 100000) << burst;
    EXPECT_GE(Sys(s)->particleCapacity, 100000) << burst;
    EXPECT_LT(growths, 40) << burst;
  }
}

TEST_F(ParticleSystemTest, AbsurdCountsStopAtTheSystemLimit) {
  const int32_t s = ParticleSystem_Create(-1, true);
  const int32_t t = ParticleType_Create();
  // The request is cut to the room left and not refused: 1 << 20 = 1048576 particles are made, and
  // the one message names the rest, 2147483647 - 1048576 = 2146435071.
  ParticleSystem_CreateParticles(s, 0, 0, t, INT32_MAX);
  EXPECT_EQ(ParticleSystem_ParticleCount(s), 1 << 20);
  EXPECT_EQ(consoles_.Debug(), "particle system is full: 2146435071 particles not created\n");
  ParticleSystem_ClearParticles(s);
}

// Speed, direction and life are drawn from half-open ranges, so a life of 30 to 40 gives 30 to 39.
// The size range is inverted (0.4 down to 0.3) and gives exactly its first value on every draw.
TEST_F(ParticleSystemTest, InitDrawsEveryRangeAndInvertedRangesGiveTheirMinimum) {
  const int32_t s = ParticleSystem_Create(-1, true);
  const int32_t t = ParticleType_Create();
  ParticleType_SetSize(t, 0.4f, 0.3f, 0, 0);
  ParticleType_SetSpeed(t, 2, 4, 0, 0);
  ParticleType_SetDirection(t, 10, 20, 0, 0);
  ParticleType_SetLife(t, 30, 40);
  ParticleType_SetAlpha3(t, 0.7f, 0.1f, 0.2f);
  ParticleSystem_CreateParticles(s, 5, 6, t, 50);
  for (int k = 0; k < 50; ++k) {
    const Particle* p = P(s, k);
    EXPECT_EQ(p->size, 0.4f);
    EXPECT_GE(p->speed, 2.0f);
    EXPECT_LT(p->speed, 4.0f);
    EXPECT_GE(p->direction, 10.0f);
    EXPECT_LT(p->direction, 20.0f);
    EXPECT_GE(p->life, 30);
    EXPECT_LT(p->life, 40);
    EXPECT_EQ(p->age, 0);
    EXPECT_EQ(p->x, 5.0f);
    // The previous position starts out equal to the position, so a new particle has no apparent
    // movement before its first update.
    EXPECT_EQ(p->yprevious, 6.0f);
    // A particle begins with the first of the three alpha values; the other two matter only as it
    // ages.
    EXPECT_EQ(p->alpha, 0.7f);
    // The type never asked for a random frame, so the offset stays 0.
    EXPECT_EQ(p->frameOffset, 0);
    EXPECT_GE(p->wiggleSeed, 0);
    EXPECT_LT(p->wiggleSeed, 100000);
  }
}

TEST_F(ParticleSystemTest, SameSeedGivesTheSameParticles) {
  auto run = [](std::vector<float>* out) {
    // Both the tables and the seed must be reset for each run: the first makes the indices equal,
    // the second the draws. Without either, the second run would carry on from the state the first
    // one left.
    Particle_InitModule();
    Random_SetSeed(77);
    const int32_t s = ParticleSystem_Create(-1, true);
    const int32_t t = ParticleType_Create();
    // The speed and direction wiggles make the positions depend on each particle's wiggleSeed too,
    // so that draw has to repeat as well.
    ParticleType_SetSpeed(t, 1, 3, 0, 0.5f);
    ParticleType_SetDirection(t, 0, 360, 1, 10);
    ParticleType_SetGravity(t, 0.1f, 270);
    const int32_t e = ParticleEmitter_Create(s);
    ParticleEmitter_SetRegion(s, e, 0, 100, 0, 50, 1, 1);
    ParticleEmitter_SetStream(s, e, t, 5);
    for (int step = 0; step < 20; ++step) ParticleSystem_Update(s);
    for (int k = 0; k < ParticleSystem_ParticleCount(s); ++k) {
      out->push_back(P(s, k)->x);
      out->push_back(P(s, k)->y);
    }
  };
  std::vector<float> a, b;
  run(&a);
  run(&b);
  // 20 updates with 5 particles each make 100, and the default life of 100 lets none die, so x and
  // y give 200 values. The size check also keeps two empty runs from passing as equal.
  EXPECT_EQ(a.size(), 200u);
  EXPECT_EQ(a, b);
}

// No update runs here, so nothing dies and each creation appends. The particle index therefore
// counts on through the test: 0, 1, 2, then 3 to 22 for the mix, then 23.
TEST_F(ParticleSystemTest, ColourModesAtCreation) {
  const int32_t s = ParticleSystem_Create(-1, true);
  const int32_t t = ParticleType_Create();
  // RGB ranges of one value each: exactly that colour.
  const int32_t rgb[6] = {10, 10, 20, 20, 30, 30};
  ParticleType_SetColourRGB(t, rgb);
  ParticleSystem_CreateParticles(s, 0, 0, t, 1);
  // Red is the low byte, then green, then blue, so a plain 255 further down is pure red.
  EXPECT_EQ(P(s, 0)->colour, 10 | (20 << 8) | (30 << 16));
  // A given colour replaces the drawn one.
  ParticleSystem_CreateParticlesColour(s, 0, 0, t, 255, 1);
  EXPECT_EQ(P(s, 1)->colour, 255);
  // HSV: value 0 is black whatever the hue.
  const int32_t hsv[6] = {0, 255, 0, 255, 0, 0};
  ParticleType_SetColourHSV(t, hsv);
  ParticleSystem_CreateParticles(s, 0, 0, t, 1);
  EXPECT_EQ(P(s, 2)->colour, 0);
  // Mix: every channel between the two colours.
  ParticleType_SetColourMix(t, 0x000000, 0x0000FF);
  ParticleSystem_CreateParticles(s, 0, 0, t, 20);
  // Black and pure red differ in red alone, so green and blue have to stay 0 in every mix. The
  // mask leaves the red byte unchecked, since it is random.
  for (int k = 3; k < 23; ++k) EXPECT_EQ(P(s, k)->colour & 0xFFFF00, 0);
  // An unknown mode gives black.
  ParticleType_Get(t)->colourMode = 9;
  ParticleSystem_CreateParticles(s, 0, 0, t, 1);
  EXPECT_EQ(P(s, 23)->colour, 0);
}

TEST_F(ParticleSystemTest, RandomFrameOffsets) {
  const int32_t s = ParticleSystem_Create(-1, true);
  const int32_t t = ParticleType_Create();
  // The last argument turns on the random frame. Offsets are drawn below 10000 whatever the
  // sprite's frame count, and one draw may well be 0, so the test asks only that some of the 30
  // are not.
  ParticleType_SetSprite(t, 0, true, false, true);
  ParticleSystem_CreateParticles(s, 0, 0, t, 30);
  bool anyNonZero = false;
  for (int k = 0; k < 30; ++k) {
    EXPECT_LT(P(s, k)->frameOffset, 10000);
    anyNonZero = anyNonZero || P(s, k)->frameOffset != 0;
  }
  EXPECT_TRUE(anyNonZero);
}

// ---- emitters -----------------------------------------------------------------------------------

TEST_F(ParticleSystemTest, EmitterSlotsAndTheLiveCount) {
  const int32_t s = ParticleSystem_Create(-1, true);
  EXPECT_EQ(ParticleEmitter_Create(s), 0);
  EXPECT_EQ(ParticleEmitter_Create(s), 1);
  EXPECT_EQ(ParticleEmitter_Create(s), 2);
  // The live count takes no system: it is kept for the whole module, so every way of removing an
  // emitter must lower it.
  EXPECT_EQ(ParticleEmitter_LiveCount(), 3);
  ParticleEmitter_Destroy(s, 0);
  EXPECT_EQ(ParticleEmitter_LiveCount(), 2);
  EXPECT_FALSE(ParticleEmitter_Exists(s, 0));
  EXPECT_EQ(ParticleEmitter_Create(s), 0);
  EXPECT_EQ(ParticleEmitter_LiveCount(), 3);
  ParticleEmitter_Destroy(s, 1);
  // Emitter 1 is already destroyed at this point. Destroying all must count only the two that
  // still live; counting slots instead would take the total to -1.
  ParticleEmitter_DestroyAll(s);
  EXPECT_EQ(ParticleEmitter_LiveCount(), 0);
  EXPECT_EQ(Sys(s)->emitterCount, 0);
  EXPECT_EQ(ParticleEmitter_Create(s), 0);
  // Destroying the system takes its remaining emitter out of the live count too. Creating one in
  // the missing system then returns -1.
  ParticleSystem_Destroy(s);
  EXPECT_EQ(ParticleEmitter_LiveCount(), 0);
  EXPECT_EQ(ParticleEmitter_Create(s), -1);
}

TEST_F(ParticleSystemTest, EmitterClearAndRegion) {
  const int32_t s = ParticleSystem_Create(-1, true);
  const int32_t e = ParticleEmitter_Create(s);
  // The bounds go in as xmin, xmax, ymin, ymax, followed by shape and distribution.
  ParticleEmitter_SetRegion(s, e, 1, 2, 3, 4, 1, 2);
  // Type 5 doesn't exist here: a stream stores its type unchecked.
  ParticleEmitter_SetStream(s, e, 5, 6);
  const ParticleEmitter* r = Sys(s)->emitters[e];
  EXPECT_EQ(r->xmin, 1.0f);
  EXPECT_EQ(r->ymax, 4.0f);
  EXPECT_EQ(r->shape, 1);
  EXPECT_EQ(r->distribution, 2);
  EXPECT_EQ(r->type, 5);
  EXPECT_EQ(r->number, 6);
  // The record is reset in place, so r stays valid. The type goes back to 0, which is a usable
  // type index, so it is the number of 0 that leaves the cleared stream idle.
  ParticleEmitter_Clear(s, e);
  EXPECT_EQ(r->xmax, 0.0f);
  EXPECT_EQ(r->number, 0);
  EXPECT_EQ(r->type, 0);
  EXPECT_EQ(r->shape, 0);
}

TEST_F(ParticleSystemTest, StreamMessagesAndAStreamOnADestroyedEmitter) {
  const int32_t s = ParticleSystem_Create(-1, true);
  const int32_t t = ParticleType_Create();
  const int32_t e = ParticleEmitter_Create(s);
  ParticleEmitter_SetStream(9, e, t, 1);
  ParticleEmitter_SetStream(s, 4, t, 1);
  ParticleEmitter_SetStream(s, -1, t, 1);
  EXPECT_EQ(consoles_.Debug(),
            "part_emitter_stream :: particle system does not exist!\n"
            "part_emitter_stream :: specified emitter does not exist\n"
            "part_emitter_stream :: specified emitter does not exist\n");
  consoles_.Clear();
  // A destroyed emitter keeps its record in the slot. Setting a stream checks only that the index
  // is in range, so the call is accepted silently and stores the number, but the emitter stays
  // dead and the update makes nothing from it.
  ParticleEmitter_Destroy(s, e);
  ParticleEmitter_SetStream(s, e, t, 3);
  EXPECT_EQ(consoles_.Debug(), "");
  EXPECT_EQ(Sys(s)->emitters[e]->number, 3);
  EXPECT_FALSE(ParticleEmitter_Exists(s, e));
  ParticleSystem_Update(s);
  EXPECT_EQ(ParticleSystem_ParticleCount(s), 0);
}

TEST_F(ParticleSystemTest, BurstCounts) {
  const int32_t s = ParticleSystem_Create(-1, true);
  const int32_t t = ParticleType_Create();
  const int32_t e = ParticleEmitter_Create(s);
  ParticleEmitter_Burst(s, e, t, 0);
  EXPECT_EQ(ParticleSystem_ParticleCount(s), 0);
  ParticleEmitter_Burst(s, e, t, 7);
  EXPECT_EQ(ParticleSystem_ParticleCount(s), 7);
  // A burst into an empty array sizes it to fit, unlike direct creation, which would make 100
  // slots.
  EXPECT_EQ(Sys(s)->particleCapacity, 7);  // exactly count + number
  ParticleSystem_ClearParticles(s);
  int made = 0;
  for (int k = 0; k < 4000; ++k) {
    const int32_t before = ParticleSystem_ParticleCount(s);
    // A negative number is a chance of one in that many for a single particle: -4 over 4000 bursts
    // gives about 1000. The standard deviation is about 27, so the tolerance of 120 is over four
    // of them.
    ParticleEmitter_Burst(s, e, t, -4);
    const int32_t now = ParticleSystem_ParticleCount(s);
    ASSERT_LE(now - before, 1);
    made += now - before;
  }
  EXPECT_NEAR(made, 1000, 120);
  // A destroyed emitter or system bursts nothing.
  ParticleSystem_ClearParticles(s);
  ParticleEmitter_Destroy(s, e);
  ParticleEmitter_Burst(s, e, t, 5);
  ParticleEmitter_Burst(s + 1, 0, t, 5);
  EXPECT_EQ(ParticleSystem_ParticleCount(s), 0);
}

// One region to burst over. The label becomes part of the test's name, so it must be unique and
// hold only letters, digits and underscores.
struct RegionCase {
  const char* label;
  int32_t shape;
  int32_t distribution;
};

// ParticleTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class BurstRegionTest : public ParticleTest, public ::testing::WithParamInterface<RegionCase> {};

// Every particle of a burst lies inside its region's shape.
TEST_P(BurstRegionTest, ParticlesLieInsideTheShape) {
  const RegionCase& c = GetParam();
  const int32_t s = ParticleSystem_Create(-1, true);
  const int32_t t = ParticleType_Create();
  const int32_t e = ParticleEmitter_Create(s);
  ParticleEmitter_SetRegion(s, e, 100, 200, 50, 100, c.shape, c.distribution);
  ParticleEmitter_Burst(s, e, t, 2000);
  // Stops here if particles are missing, since the loop reads all 2000 records.
  ASSERT_EQ(ParticleSystem_ParticleCount(s), 2000);
  for (int k = 0; k < 2000; ++k) {
    // Maps the region to the unit square, so one formula per shape serves whatever the width and
    // height: x = 150, y = 75 becomes (0.5, 0.5).
    const double u = (P(s, k)->x - 100.0) / 100.0, v = (P(s, k)->y - 50.0) / 50.0;
    ASSERT_GE(u, 0.0);
    ASSERT_LE(u, 1.0);
    ASSERT_GE(v, 0.0);
    ASSERT_LE(v, 1.0);
    if (c.shape == 1) {
      // The ellipse becomes a circle of radius 0.5, hence 0.25 for the square. The corner (1, 1)
      // would give 0.5 and fail. The small margin absorbs float rounding.
      EXPECT_LE((u - 0.5) * (u - 0.5) + (v - 0.5) * (v - 0.5), 0.25 + 1e-5) << k;
    } else if (c.shape == 2) {
      EXPECT_LE(std::fabs(u - 0.5) + std::fabs(v - 0.5), 0.5 + 1e-5) << k;
    } else if (c.shape == 3) {
      // The line runs from (xmin, ymin) to (xmax, ymax), so both fractions agree. Shape 7 matches
      // no branch and has to meet the rectangle's bounds alone.
      EXPECT_NEAR(u, v, 1e-5) << k;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, BurstRegionTest,
                         ::testing::Values(RegionCase{"rectangle", 0, 0}, RegionCase{"ellipse", 1, 0},
                                           RegionCase{"diamond", 2, 1}, RegionCase{"line", 3, 2},
                                           RegionCase{"ellipse_inverse", 1, 2}, RegionCase{"unknown", 7, 0}),
                         [](const auto& info) { return std::string(info.param.label); });

// Inverse gaussian on a rectangle: one coordinate uniform, the other piled up at the edges.
TEST_F(ParticleSystemTest, InverseGaussianPilesUpAtTheEdges) {
  const int32_t s = ParticleSystem_Create(-1, true);
  const int32_t t = ParticleType_Create();
  const int32_t e = ParticleEmitter_Create(s);
  // A region of 0 to 1 on both axes lets the coordinates be read directly as fractions.
  ParticleEmitter_SetRegion(s, e, 0, 1, 0, 1, 0, 2);
  ParticleEmitter_Burst(s, e, t, 4000);
  int edge = 0, middle = 0, bothMiddle = 0;
  for (int k = 0; k < 4000; ++k) {
    const float x = P(s, k)->x, y = P(s, k)->y;
    const bool xEdge = x < 0.1f || x > 0.9f, yEdge = y < 0.1f || y > 0.9f;
    edge += xEdge ? 1 : 0;
    middle += (x > 0.4f && x < 0.6f) ? 1 : 0;
    // An even spread would put 0.4 * 0.4 = 16% of the points into this central square.
    bothMiddle += (!xEdge && !yEdge && x > 0.3f && x < 0.7f && y > 0.3f && y < 0.7f) ? 1 : 0;
  }
  // Half the x values are uniform (20% in the outer tenths), half pile up there (|x| < 0.6 of a
  // standard normal: about 45%): 32.5% in all, against 20% for a uniform spread.
  EXPECT_GT(edge, 4000 * 0.29);
  // In the middle fifth: 10% from the uniform half, under 1% from the piled one.
  EXPECT_LT(middle, 4000 * 0.13);
  // A point needs both coordinates in the middle: rare, since one of them piles up at the edges.
  EXPECT_LT(bothMiddle, 4000 * 0.04);
}

TEST_F(ParticleSystemTest, RandomInRangeDistributions) {
  // An empty or inverted range returns its first bound, whichever distribution is asked for.
  EXPECT_EQ(Particle_RandomInRange(5, 5, 0), 5.0f);
  EXPECT_EQ(Particle_RandomInRange(5, 1, 1), 5.0f);
  int centre = 0;
  for (int k = 0; k < 3000; ++k) {
    // The bell curve is centred on the range with a sixth of its width as the standard deviation,
    // here 3 and 1, and no result may leave the range.
    const float g = Particle_RandomInRange(0, 6, 1);
    ASSERT_GE(g, 0.0f);
    ASSERT_LE(g, 6.0f);
    centre += (g > 2.0f && g < 4.0f) ? 1 : 0;  // within one standard deviation: about 68%
  }
  EXPECT_NEAR(centre, 3000 * 0.68, 120);
}

// A life far beyond the 32-bit range as a float saturates instead of wrapping to a negative
// life; values a float holds exactly below 2^31 stay as they were.
TEST_F(ParticleSystemTest, LifeOutsideTheIntegerRangeSaturates) {
  struct Case {
    int32_t life, expected;
  };
  // As a float, INT32_MAX rounds up to 2^31 and must be brought back, while 2147483520 is the
  // largest float below 2^31 and passes unchanged. INT32_MIN is exact as a float.
  const Case cases[] = {{INT32_MAX, INT32_MAX}, {2147483520, 2147483520}, {100, 100},
                        {-5, -5},               {INT32_MIN, INT32_MIN}};
  for (const Case& c : cases) {
    const int32_t s = ParticleSystem_Create(-1, true);
    ParticleSystem_CreateParticles(s, 0, 0, TypeWithLife(c.life), 1);
    ASSERT_EQ(ParticleSystem_ParticleCount(s), 1) << c.life;
    EXPECT_EQ(P(s, 0)->life, c.expected) << c.life;
    ParticleSystem_Update(s);
    // The update ages the particle to 1, so a life of 1 or less, negative ones included, ends at
    // once.
    EXPECT_EQ(ParticleSystem_ParticleCount(s), c.expected > 1 ? 1 : 0) << c.life;
  }
}

// The colour bounds are unsigned, so -1 and INT32_MIN are above the 32-bit signed range as
// floats: they saturate to a full channel. In-range values keep their byte (300 wraps to 44).
TEST_F(ParticleSystemTest, ColourBoundsOutsideTheIntegerRangeSaturate) {
  struct Case {
    const char* label;
    bool hsv;
    // Three pairs of minimum and maximum, in the order hue, saturation, value or red, green, blue.
    // Each case uses equal pairs, so the draw has one possible result.
    int32_t ranges[6];
    int32_t colour;
  };
  // The two modes treat 300 differently: HSV clamps it to 255 before converting, while RGB keeps
  // the low byte, 300 - 256 = 44. With saturation 0 a full value is white; with full saturation,
  // hue 0 is red.
  const Case cases[] = {
      {"hsv value -1", true, {0, 0, 0, 0, -1, -1}, 0xFFFFFF},
      {"hsv saturation and value -1", true, {0, 0, -1, -1, -1, -1}, 0x0000FF},
      {"hsv value 300 clamped", true, {0, 0, 0, 0, 300, 300}, 0xFFFFFF},
      {"rgb red -1", false, {-1, -1, 0, 0, 0, 0}, 0x0000FF},
      {"rgb blue INT32_MIN", false, {0, 0, 0, 0, INT32_MIN, INT32_MIN}, 0xFF0000},
      {"rgb red 300 keeps its low byte", false, {300, 300, 0, 0, 0, 0}, 44},
      {"rgb in range", false, {10, 10, 20, 20, 30, 30}, 10 | (20 << 8) | (30 << 16)},
  };
  for (const Case& c : cases) {
    // A new system per case makes particle 0 the one this case created.
    const int32_t s = ParticleSystem_Create(-1, true);
    const int32_t t = ParticleType_Create();
    if (c.hsv)
      ParticleType_SetColourHSV(t, c.ranges);
    else
      ParticleType_SetColourRGB(t, c.ranges);
    ParticleSystem_CreateParticles(s, 0, 0, t, 1);
    ASSERT_EQ(ParticleSystem_ParticleCount(s), 1) << c.label;
    EXPECT_EQ(P(s, 0)->colour, c.colour) << c.label;
  }
}

}  // namespace particle_system_test
