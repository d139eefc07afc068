// The hit flash under random hits, plain and taser, landing in any phase at several step rates:
// the four flags and alarm 10 after every whole step against a model of the phases.
#include <cmath>
#include <random>

#include "game/player/PlayerGame.h"

namespace xyl::test {
namespace life_flash_random {
namespace {

// The flash as the runner and the living-entity base run it: the alarm phase, then the Step.
struct FlashModel {
  int roomSpeed = 60;
  bool hit = false, hitAfter = false, taser = false, taserAfter = false;
  int alarm = -1;

  void Step() {
    if (alarm > 0) {
      if (--alarm == 0) Fire();
    } else if (alarm == 0) {
      alarm = -1;
    }
    if (hit && alarm <= 0) alarm = static_cast<int>(std::floor(static_cast<float>(roomSpeed * 0.04)));
    if (hitAfter && alarm <= 0) alarm = static_cast<int>(std::floor(static_cast<float>(roomSpeed * 0.08)));
  }
  void Fire() {
    if (hitAfter) hitAfter = false;
    if (taserAfter) taserAfter = false;
    if (hit) {
      hit = false;
      hitAfter = true;
    }
    if (taser) {
      hit = false;
      taser = false;
      hitAfter = false;
      taserAfter = true;
    }
  }
};

class LifeFlashRandomTest : public PlayerGameTest, public ::testing::WithParamInterface<int> {};

TEST_P(LifeFlashRandomTest, RandomHitsFollowThePhases) {
  const int roomSpeed = GetParam();
  LoadPlayerGame({"Instances", "controllers", "lights_point", "tile_shadows"}, roomSpeed);
  CInstance* guard = game.Create("obj_life_test", 50, 80);
  FlashModel model;
  model.roomSpeed = roomSpeed;
  std::mt19937 rng(static_cast<unsigned>(roomSpeed));
  for (int step = 0; step < 1500; ++step) {
    const unsigned roll = rng() % 10;
    if (roll < 2) {
      model.hit = true;
      game.Set(guard, "hit", 1);
    } else if (roll == 2) {
      model.hit = model.taser = true;
      game.Set(guard, "hit", 1);
      game.Set(guard, "taser_hit", 1);
    }
    game.Step();
    model.Step();
    ASSERT_EQ(Var(guard, "hit"), model.hit ? 1 : 0) << "step " << step;
    ASSERT_EQ(Var(guard, "hit_after"), model.hitAfter ? 1 : 0) << "step " << step;
    ASSERT_EQ(Var(guard, "taser_hit"), model.taser ? 1 : 0) << "step " << step;
    ASSERT_EQ(Var(guard, "taser_hit_after"), model.taserAfter ? 1 : 0) << "step " << step;
    ASSERT_EQ(guard->alarm[10], model.alarm) << "step " << step;
  }
  EXPECT_EQ(game.LastError(), "");
}

INSTANTIATE_TEST_SUITE_P(StepRates, LifeFlashRandomTest, ::testing::Values(60, 45, 30, 25, 24, 12));

}  // namespace
}  // namespace life_flash_random
}  // namespace xyl::test
