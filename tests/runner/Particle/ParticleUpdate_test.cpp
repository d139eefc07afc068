// The per-step update: each rule as a table of (type settings, steps) -> values worked out by hand,
// the ageing pass with death and step spawns, and the order of the passes.
#include <cmath>
#include <functional>
#include <string>

#include "tests/runner/Particle/ParticleTestSupport.h"

namespace particle_update_test {

using ParticleUpdateTest = ParticleTest;

struct RuleCase {
  std::string label;
  std::function<void(int32_t type)> configure;
  int steps;
  float x, y, speed, direction, size, alpha;
  int32_t colour;
};

// One particle made at (100, 100) and updated `steps` times; expected values by hand.
TEST_F(ParticleUpdateTest, RulesTable) {
  const RuleCase cases[] = {
      {"still", [](int32_t) {}, 3, 100, 100, 0, 0, 1, 1, 0xFFFFFF},
      {"speed 2 direction 0", [](int32_t t) { ParticleType_SetSpeed(t, 2, 2, 0, 0); }, 3, 106, 100, 2, 0, 1, 1,
       0xFFFFFF},
      // Direction 90 moves up the screen.
      {"direction 90", [](int32_t t) {
         ParticleType_SetSpeed(t, 1, 1, 0, 0);
         ParticleType_SetDirection(t, 90, 90, 0, 0);
       }, 2, 100, 98, 1, 90, 1, 1, 0xFFFFFF},
      // Speed 1 + 0.5 per step: steps move 1.5, 2, 2.5.
      {"speed increase", [](int32_t t) { ParticleType_SetSpeed(t, 1, 1, 0.5f, 0); }, 3, 106, 100, 2.5f, 0, 1, 1,
       0xFFFFFF},
      // Speed 1 - 0.75 per step clamps at 0 after the second step: moves 0.25, then 0.
      {"speed floor", [](int32_t t) { ParticleType_SetSpeed(t, 1, 1, -0.75f, 0); }, 3, 100.25f, 100, 0, 0, 1, 1,
       0xFFFFFF},
      // Direction 180 + 90 per step: 270 (down 1), 360 (right 1), 450 (up 1).
      {"direction increase", [](int32_t t) {
         ParticleType_SetSpeed(t, 1, 1, 0, 0);
         ParticleType_SetDirection(t, 180, 180, 90, 0);
       }, 3, 101, 100, 1, 450, 1, 1, 0xFFFFFF},
      // Gravity straight down from rest: speed 0.5, 1, 1.5, direction 270 each step.
      {"gravity from rest", [](int32_t t) { ParticleType_SetGravity(t, 0.5f, 270); }, 3, 100, 103, 1.5f, 270, 1, 1,
       0xFFFFFF},
      // Size 1 - 0.3 per step clamps at 0.
      {"size floor", [](int32_t t) { ParticleType_SetSize(t, 1, 1, -0.3f, 0); }, 4, 100, 100, 0, 0, 0, 1, 0xFFFFFF},
      {"size growth", [](int32_t t) { ParticleType_SetSize(t, 0.5f, 0.5f, 0.25f, 0); }, 2, 100, 100, 0, 0, 1.0f, 1,
       0xFFFFFF},
      // Life 10: alpha at age 5 is the middle value, at age 2 a fifth of the way from the start.
      {"alpha at half life", [](int32_t t) {
         ParticleType_SetLife(t, 10, 10);
         ParticleType_SetAlpha3(t, 1, 0.5f, 0);
       }, 5, 100, 100, 0, 0, 1, 0.5f, 0xFFFFFF},
      {"alpha early", [](int32_t t) {
         ParticleType_SetLife(t, 10, 10);
         ParticleType_SetAlpha3(t, 1, 0.5f, 0);
       }, 2, 100, 100, 0, 0, 1, 0.8f, 0xFFFFFF},
      {"alpha late", [](int32_t t) {
         ParticleType_SetLife(t, 10, 10);
         ParticleType_SetAlpha3(t, 1, 0.5f, 0);
       }, 8, 100, 100, 0, 0, 1, 0.2f, 0xFFFFFF},
      // Two colours over a life of 10: at age 5 halfway from 0 to 200 in red.
      {"two colours", [](int32_t t) {
         ParticleType_SetLife(t, 10, 10);
         ParticleType_SetColour2(t, 0, 200);
       }, 5, 100, 100, 0, 0, 1, 1, 100},
      // Three colours: age 5 of 10 is the second colour, age 8 is 60% from the second to the third.
      {"three colours middle", [](int32_t t) {
         ParticleType_SetLife(t, 10, 10);
         ParticleType_SetColour3(t, 0, 100 << 8, 250 << 8);
       }, 5, 100, 100, 0, 0, 1, 1, 100 << 8},
      {"three colours late", [](int32_t t) {
         ParticleType_SetLife(t, 10, 10);
         ParticleType_SetColour3(t, 0, 100 << 8, 250 << 8);
       }, 8, 100, 100, 0, 0, 1, 1, 190 << 8},
  };
  for (const RuleCase& c : cases) {
    Particle_InitModule();
    const int32_t s = ParticleSystem_Create(-1, true);
    const int32_t t = ParticleType_Create();
    c.configure(t);
    ParticleSystem_CreateParticles(s, 100, 100, t, 1);
    P(s, 0)->wiggleSeed = 0;
    for (int k = 0; k < c.steps; ++k) ParticleSystem_Update(s);
    ASSERT_EQ(ParticleSystem_ParticleCount(s), 1) << c.label;
    const Particle* p = P(s, 0);
    EXPECT_NEAR(p->x, c.x, 1e-4) << c.label;
    EXPECT_NEAR(p->y, c.y, 1e-4) << c.label;
    EXPECT_NEAR(p->speed, c.speed, 1e-5) << c.label;
    EXPECT_NEAR(p->direction, c.direction, 1e-3) << c.label;
    EXPECT_NEAR(p->size, c.size, 1e-5) << c.label;
    EXPECT_NEAR(p->alpha, c.alpha, 1e-5) << c.label;
    EXPECT_EQ(p->colour, c.colour) << c.label;
    EXPECT_EQ(p->age, c.steps) << c.label;
  }
}

TEST_F(ParticleUpdateTest, GravityCurvesASidewaysParticleDown) {
  const int32_t s = ParticleSystem_Create(-1, true);
  const int32_t t = ParticleType_Create();
  ParticleType_SetSpeed(t, 2, 2, 0, 0);
  ParticleType_SetGravity(t, 0.5f, 270);
  ParticleSystem_CreateParticles(s, 0, 0, t, 1);
  P(s, 0)->wiggleSeed = 0;
  ParticleSystem_Update(s);
  // atan2(0.5, 2) = 14.036 degrees below the x axis.
  EXPECT_NEAR(P(s, 0)->direction, 345.964f, 1e-3);
  EXPECT_NEAR(P(s, 0)->speed, std::sqrt(4.25), 1e-5);
  EXPECT_NEAR(P(s, 0)->x, 2.0f, 1e-4);
  EXPECT_NEAR(P(s, 0)->y, 0.5f, 1e-4);
  EXPECT_EQ(P(s, 0)->xprevious, 0.0f);
}

TEST_F(ParticleUpdateTest, VectorToMotion) {
  struct Case {
    float vx, vy, direction, speed;
  };
  const Case cases[] = {
      {0, 0, 0, 0}, {0, 3, 270, 3}, {0, -3, 90, 3}, {1, 0, 0, 1}, {-1, 0, 180, 1},
      {1, -1, 45, std::sqrt(2.0f)}, {1, 1, 315, std::sqrt(2.0f)}, {-2, 2, 225, std::sqrt(8.0f)},
  };
  for (const Case& c : cases) {
    float d = -1, v = -1;
    Particle_VectorToMotion(c.vx, c.vy, &d, &v);
    EXPECT_NEAR(d, c.direction, 1e-4) << c.vx << "," << c.vy;
    EXPECT_NEAR(v, c.speed, 1e-5) << c.vx << "," << c.vy;
  }
}

TEST_F(ParticleUpdateTest, WiggleWavePeriod24) {
  struct Case {
    int32_t age;
    float offset;
  };
  const Case cases[] = {{0, -10}, {1, -8.3333f}, {6, 0}, {12, 10}, {18, 0}, {25, -8.3333f}};
  for (const Case& c : cases) EXPECT_NEAR(10 * Particle_Wiggle(c.age, 24), c.offset, 1e-4) << c.age;
  EXPECT_EQ(Particle_Wiggle(10, 20), 1.0f);
  EXPECT_EQ(Particle_Wiggle(4, 16), 0.0f);
}

TEST_F(ParticleUpdateTest, DirectionWiggleMovesWithoutBeingStored) {
  const int32_t s = ParticleSystem_Create(-1, true);
  const int32_t t = ParticleType_Create();
  ParticleType_SetSpeed(t, 1, 1, 0, 0);
  ParticleType_SetDirection(t, 0, 0, 0, 90);
  ParticleSystem_CreateParticles(s, 0, 0, t, 1);
  P(s, 0)->wiggleSeed = 2;  // age 1 + 3 * 2 = 7: wave24(7) = 1/6, so the step goes 15 degrees up
  ParticleSystem_Update(s);
  EXPECT_EQ(P(s, 0)->direction, 0.0f);
  EXPECT_NEAR(P(s, 0)->x, std::cos(15 * M_PI / 180), 1e-5);
  EXPECT_NEAR(P(s, 0)->y, -std::sin(15 * M_PI / 180), 1e-5);
}

TEST_F(ParticleUpdateTest, LifeOneDiesInItsFirstUpdateWithDeathParticlesWhereItWasMade) {
  const int32_t s = ParticleSystem_Create(-1, true);
  const int32_t spark = TypeWithLife(5);
  const int32_t t = TypeWithLife(1);
  ParticleType_SetSpeed(t, 3, 3, 0, 0);
  ParticleType_SetDeath(t, 4, spark);
  ParticleSystem_CreateParticles(s, 10, 20, t, 1);
  ParticleSystem_Update(s);
  ASSERT_EQ(ParticleSystem_ParticleCount(s), 4);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(P(s, k)->type, spark);
    EXPECT_EQ(P(s, k)->x, 10.0f);
    EXPECT_EQ(P(s, k)->y, 20.0f);
    EXPECT_EQ(P(s, k)->age, 1);  // aged by the pass that made them
  }
}

TEST_F(ParticleUpdateTest, SpawnsOfLifeOneDieAndSpawnInTheSamePass) {
  const int32_t s = ParticleSystem_Create(-1, true);
  const int32_t last = TypeWithLife(10);
  const int32_t middle = TypeWithLife(1);
  ParticleType_SetDeath(middle, 2, last);
  const int32_t first = TypeWithLife(1);
  ParticleType_SetDeath(first, 3, middle);
  ParticleSystem_CreateParticles(s, 0, 0, first, 1);
  ParticleSystem_Update(s);
  ASSERT_EQ(ParticleSystem_ParticleCount(s), 6);
  for (int k = 0; k < 6; ++k) EXPECT_EQ(P(s, k)->type, last);
}

// A type of life 1 whose death makes two of its own kind never ends its ageing pass by itself: the
// system's particle limit ends it, and the cut is one console line for the pass, not one for every
// particle that dies once the system is full.
TEST_F(ParticleUpdateTest, RunawayDeathChainStopsAtTheLimitWithOneLine) {
  const int32_t s = ParticleSystem_Create(-1, true);
  const int32_t t = TypeWithLife(1);
  ParticleType_SetDeath(t, 2, t);
  // The count stays odd, so the first cut leaves one of the two out.
  const std::string line = "particle system is full: 1 particles not created\n";
  for (int pass = 1; pass <= 2; ++pass) {
    ParticleSystem_CreateParticles(s, 0, 0, t, 1);
    ParticleSystem_Update(s);
    EXPECT_EQ(ParticleSystem_ParticleCount(s), 0) << pass;
    EXPECT_EQ(Sys(s)->particleCapacity, 1 << 20) << pass;
    ASSERT_LE(consoles_.Debug().size(), 4 * line.size()) << pass;
    std::string expected;
    for (int k = 0; k < pass; ++k) expected += line;
    EXPECT_EQ(consoles_.Debug(), expected) << pass;
  }
}

TEST_F(ParticleUpdateTest, StepSpawnsAndTheSameTypeError) {
  const int32_t s = ParticleSystem_Create(-1, true);
  const int32_t child = TypeWithLife(50);
  const int32_t t = TypeWithLife(50);
  ParticleType_SetStep(t, 2, child);
  ParticleSystem_CreateParticles(s, 0, 0, t, 1);
  ParticleSystem_Update(s);
  EXPECT_EQ(ParticleSystem_ParticleCount(s), 3);
  ParticleSystem_Update(s);
  EXPECT_EQ(ParticleSystem_ParticleCount(s), 5);
  // Spawning its own type is an error, once per particle per step, and spawns nothing.
  ParticleType_SetStep(t, 2, t);
  ParticleSystem_CreateParticles(s, 0, 0, t, 1);
  consoles_.Clear();
  ParticleSystem_Update(s);
  EXPECT_EQ(ParticleSystem_ParticleCount(s), 6);
  const std::string& text = consoles_.Main();
  const std::string message = "Error: a particle cannot spawn another of the same type";
  size_t count = 0;
  for (size_t at = text.find(message); at != std::string::npos; at = text.find(message, at + 1)) ++count;
  EXPECT_EQ(count, 2u) << text;
  EXPECT_TRUE(errors_.ExitCodes().empty());
}

TEST_F(ParticleUpdateTest, NegativeStepNumberSpawnsWithAChance) {
  const int32_t s = ParticleSystem_Create(-1, true);
  const int32_t child = TypeWithLife(1000);
  const int32_t t = TypeWithLife(1000);
  ParticleType_SetStep(t, -5, child);
  ParticleSystem_CreateParticles(s, 0, 0, t, 1);
  for (int k = 0; k < 1000; ++k) ParticleSystem_Update(s);
  EXPECT_NEAR(ParticleSystem_ParticleCount(s) - 1, 200, 45);
}

// Only a positive death number spawns: unlike the step number, a negative one is no chance.
TEST_F(ParticleUpdateTest, DeathNumberBelowOneSpawnsNothing) {
  const int32_t s = ParticleSystem_Create(-1, true);
  const int32_t child = TypeWithLife(50);
  const int32_t t = TypeWithLife(1);
  for (const int32_t number : {0, -1, -2, INT32_MIN}) {
    ParticleType_SetDeath(t, number, child);
    ParticleSystem_CreateParticles(s, 0, 0, t, 20);
    ParticleSystem_Update(s);
    EXPECT_EQ(ParticleSystem_ParticleCount(s), 0) << number;
  }
}

TEST_F(ParticleUpdateTest, MissingSpawnTypeReportsPerSpawningParticle) {
  const int32_t s = ParticleSystem_Create(-1, true);
  const int32_t t = TypeWithLife(50);
  ParticleType_SetStep(t, 1, 42);
  ParticleSystem_CreateParticles(s, 0, 0, t, 2);
  ParticleSystem_Update(s);
  EXPECT_EQ(consoles_.Debug(),
            "part_particles_create :: particle type does not exist!\n"
            "part_particles_create :: particle type does not exist!\n");
}

TEST_F(ParticleUpdateTest, ParticlesOfADestroyedTypeAgeAndDieButDoNotMove) {
  const int32_t s = ParticleSystem_Create(-1, true);
  const int32_t t = TypeWithLife(3);
  ParticleType_SetSpeed(t, 5, 5, 0, 0);
  ParticleType_SetDeath(t, 2, t);
  ParticleSystem_CreateParticles(s, 0, 0, t, 1);
  ParticleType_Destroy(t);
  ParticleSystem_Update(s);
  ParticleSystem_Update(s);
  EXPECT_EQ(P(s, 0)->x, 0.0f);
  EXPECT_EQ(P(s, 0)->age, 2);
  ParticleSystem_Update(s);
  EXPECT_EQ(ParticleSystem_ParticleCount(s), 0);
  EXPECT_EQ(consoles_.Debug(), "");
}

// The script destroys the type and makes another, which takes the freed slot.
TEST_F(ParticleUpdateTest, ParticlesOfADestroyedTypeIgnoreANewTypeInItsSlot) {
  const int32_t s = ParticleSystem_Create(-1, true);
  const int32_t t = TypeWithLife(3);
  ParticleSystem_CreateParticles(s, 0, 0, t, 1);
  ParticleType_Destroy(t);
  const int32_t other = TypeWithLife(50);
  ASSERT_EQ(other, t);
  ParticleType_SetSpeed(other, 5, 5, 0, 0);
  ParticleType_SetSize(other, 1, 1, 2, 0);
  ParticleSystem_Update(s);
  EXPECT_EQ(P(s, 0)->x, 0.0f);
  EXPECT_EQ(P(s, 0)->size, 1.0f);
  EXPECT_EQ(ParticleSystem_ParticleCount(s), 1);
  ParticleSystem_Update(s);
  ParticleSystem_Update(s);
  EXPECT_EQ(ParticleSystem_ParticleCount(s), 0) << "it dies at the end of its own life";
  // Particles made afterwards follow the new type.
  ParticleSystem_CreateParticles(s, 0, 0, other, 1);
  ParticleSystem_Update(s);
  EXPECT_EQ(P(s, 0)->x, 5.0f);
}

TEST_F(ParticleUpdateTest, CompactionKeepsTheOrderOfTheLiving) {
  const int32_t s = ParticleSystem_Create(-1, true);
  const int32_t shortLived = TypeWithLife(1);
  const int32_t longLived = TypeWithLife(10);
  for (int k = 0; k < 6; ++k) ParticleSystem_CreateParticles(s, static_cast<float>(k), 0, k % 2 ? longLived : shortLived, 1);
  ParticleSystem_Update(s);
  ASSERT_EQ(ParticleSystem_ParticleCount(s), 3);
  EXPECT_EQ(P(s, 0)->x, 1.0f);
  EXPECT_EQ(P(s, 1)->x, 3.0f);
  EXPECT_EQ(P(s, 2)->x, 5.0f);
  // New particles take the freed records after the living ones.
  ParticleSystem_CreateParticles(s, 9, 0, longLived, 1);
  EXPECT_EQ(P(s, 3)->x, 9.0f);
  EXPECT_EQ(P(s, 3)->age, 0);
  EXPECT_EQ(Sys(s)->particleCapacity, 100);
}

TEST_F(ParticleUpdateTest, StreamsBurstAfterTheUpdateAndAreNotUpdatedUntilTheNextStep) {
  const int32_t s = ParticleSystem_Create(-1, true);
  const int32_t t = TypeWithLife(10);
  ParticleType_SetSpeed(t, 1, 1, 0, 0);
  const int32_t e = ParticleEmitter_Create(s);
  ParticleEmitter_SetRegion(s, e, 5, 5, 5, 5, 0, 0);
  ParticleEmitter_SetStream(s, e, t, 3);
  ParticleSystem_Update(s);
  ASSERT_EQ(ParticleSystem_ParticleCount(s), 3);
  EXPECT_EQ(P(s, 0)->age, 0);
  EXPECT_EQ(P(s, 0)->x, 5.0f);
  ParticleSystem_Update(s);
  EXPECT_EQ(ParticleSystem_ParticleCount(s), 6);
  EXPECT_NEAR(P(s, 0)->x, 6.0f, 1e-5);
}

TEST_F(ParticleUpdateTest, UpdateAllSkipsSystemsWithoutAutomaticUpdate) {
  const int32_t a = ParticleSystem_Create(-1, true);
  const int32_t b = ParticleSystem_Create(-1, true);
  const int32_t t = TypeWithLife(10);
  ParticleSystem_CreateParticles(a, 0, 0, t, 1);
  ParticleSystem_CreateParticles(b, 0, 0, t, 1);
  ParticleSystem_SetAutomaticUpdate(b, false);
  ParticleSystem_UpdateAll();
  EXPECT_EQ(P(a, 0)->age, 1);
  EXPECT_EQ(P(b, 0)->age, 0);
  ParticleSystem_Update(b);
  EXPECT_EQ(P(b, 0)->age, 1);
  ParticleSystem_Update(99);
}

}  // namespace particle_update_test
