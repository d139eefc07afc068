/*
 * Pins the random generator to known output sequences, then checks the real and integer draws
 * built on them. The generator's state is global, so each test seeds it before drawing and the
 * order of the tests does not matter. The variant flag is global too and is not reset by seeding,
 * so the fixture that changes it puts it back. Both kinds of derived draw are checked by their
 * relation to the raw outputs of the same seed.
 */
#include "runner/Base/Random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace random_test {

// Expected values come from an independent model of the generator, not from this code.
struct SequenceCase {
  int32_t seed;
  std::vector<uint32_t> outputs;
};

class RandomSequenceTest : public ::testing::TestWithParam<SequenceCase> {
 protected:
  // Runs after a failed case as well, so later tests start with the variant off.
  void TearDown() override { Random_SetVariant(false); }
};

TEST_P(RandomSequenceTest, SameOutputsWithEitherMask) {
  const SequenceCase& c = GetParam();
  // The same list is expected for both variants: for these seeds the choice of mask does not show
  // in the outputs.
  for (bool oldVersion : {false, true}) {
    Random_SetVariant(oldVersion);
    EXPECT_EQ(Random_SetSeed(c.seed), c.seed);
    EXPECT_EQ(Random_GetSeed(), c.seed);
    for (size_t i = 0; i < c.outputs.size(); ++i) {
      EXPECT_EQ(Random_Next(), c.outputs[i]) << "seed " << c.seed << " output " << i << " old " << oldVersion;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Seeds, RandomSequenceTest,
    ::testing::Values(SequenceCase{0, {3451936207u, 4135062255u, 1095073265u, 2780593969u, 3765700327u, 2312216226u}},
                      SequenceCase{12345, {1715860630u, 540338984u, 2181573377u, 2053762291u, 1826726686u, 179941711u}},
                      SequenceCase{-1, {2535515805u, 2545420381u, 3987328488u}}));

TEST(RandomTest, LongRunWrapsTheStateIndex) {
  Random_SetSeed(0);
  for (int i = 0; i < 1000; ++i) Random_Next();
  // This is output 1001 after seeding, far beyond the short lists above.
  EXPECT_EQ(Random_Next(), 1100047234u);
}

TEST(RandomTest, RealScalesTheOutputByTwoToMinus32) {
  Random_SetSeed(0);
  // The first output of seed 0, 3451936207, divided by 2^32 gives this value. A 32-bit integer
  // scaled by a power of two is exact in a double, so the comparison needs no tolerance.
  EXPECT_EQ(Random_Real(1.0), 0.8037165289279073);
  EXPECT_EQ(Random_Real(1.0), 0.9627692063804716);
  EXPECT_EQ(Random_Real(1.0), 0.25496661313809454);
  Random_SetSeed(12345);
  EXPECT_EQ(Random_Real(100.0), 39.950493490323424);
  EXPECT_EQ(Random_Real(100.0), 12.580747343599796);
  EXPECT_EQ(Random_Real(100.0), 50.7937133545056);
}

struct IntBelowCase {
  int32_t seed;
  int32_t n;
  std::vector<uint32_t> values;
};

class RandomIntBelowTest : public ::testing::TestWithParam<IntBelowCase> {};

// The first output of seed 0 ends in 7, so a bound of 10 gives 7, and a bound of -10 gives the
// same because only the magnitude counts.
TEST_P(RandomIntBelowTest, OutputModuloTheMagnitude) {
  const IntBelowCase& c = GetParam();
  Random_SetSeed(c.seed);
  for (size_t i = 0; i < c.values.size(); ++i) EXPECT_EQ(Random_IntBelow(c.n), c.values[i]) << "draw " << i;
}

INSTANTIATE_TEST_SUITE_P(Bounds, RandomIntBelowTest,
                         ::testing::Values(IntBelowCase{0, 10, {7, 5, 5, 9, 7, 6}},
                                           IntBelowCase{0, -10, {7, 5, 5, 9, 7, 6}},
                                           IntBelowCase{12345, 7, {1, 3, 4, 0, 1, 5}},
                                           IntBelowCase{0, 1, {0, 0}},
                                           // |INT32_MIN| is 2^31: the low 31 bits of the output
                                           IntBelowCase{0, INT32_MIN, {1304452559u, 1987578607u}}));

TEST(RandomTest, IntBelowZeroGivesZeroAndStillDraws) {
  Random_SetSeed(0);
  // A bound of 0 cannot go through the modulo, yet it uses up one output, so the sequence moves on
  // by one step whatever the bound is.
  EXPECT_EQ(Random_IntBelow(0), 0u);
  EXPECT_EQ(Random_Next(), 4135062255u);  // the second output of seed 0
}

TEST(RandomTest, ReseedingRestartsTheSequence) {
  Random_SetSeed(0);
  Random_Next();
  Random_Next();
  // Two outputs have been drawn, so the first one can return only if seeding resets the whole
  // position.
  Random_SetSeed(0);
  EXPECT_EQ(Random_Next(), 3451936207u);
}

}  // namespace random_test
