// The three characters under random play: ability keys, halts, hits, energy and state changes and
// bought upgrades drawn at random over whole steps. Whatever the order, no ability takes energy
// below 0, no heal lifts hit points over the maximum, Vudodu's battery stays within 0 to 1, and
// nothing stops the game.
#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/game/player/AbilityGame.h"

namespace xyl::test {
namespace character_abilities_random {
namespace {

// The runtime's tolerance: a value within it of a limit is at the limit.
constexpr double kTolerance = 0.00001;

// Each character's flags of an ability whose cooldown is over.
const std::map<std::string, std::vector<const char*>> kReadyFlags = {
    {"dodor", {"can_medkit"}},
    {"ziv", {"can_charge", "can_stim"}},
    {"spider", {"can_holo", "can_invisibility"}}};

struct RandomRun {
  const char* object;
  unsigned seed;
};

class CharacterAbilitiesRandomTest : public AbilityGameTest, public ::testing::WithParamInterface<RandomRun> {};

TEST_P(CharacterAbilitiesRandomTest, NoOrderOfPlayBreaksTheLimits) {
  const RandomRun run = GetParam();
  std::mt19937 rng(run.seed);
  const std::string who = std::string(run.object).substr(4);
  for (const char* flag : {"_q1_flag", "_q2_flag", "_e1_flag", "_e2_flag", "_f1_flag", "_f2_flag", "_p1_flag",
                           "_p2_flag"}) {
    game.SetGlobal(who + flag, rng() % 2);
  }
  CInstance* c = game.Create(run.object, 200, 150);
  ASSERT_EQ(game.LastError(), "");
  game.Set(game.Create("obj_player_camera", 0, 0), "shake", 0);
  for (int step = 0; step < 900; ++step) {
    std::set<int> keys;
    if (rng() % 7 == 0) keys.insert(kQ);
    if (rng() % 7 == 0) keys.insert(kE);
    game.SetGlobal("pause", rng() % 13 == 0 ? 1 : 0);
    game.SetGlobal("targetting", rng() % 17 == 0 ? 1 : 0);
    if (rng() % 29 == 0) game.Set(c, "hp", std::max(1.0, Var(c, "hp") - 10));
    if (rng() % 9 == 0) game.Set(c, "energy", static_cast<double>(rng() % 6));
    // Cooldowns over early, so that the abilities come round often.
    if (rng() % 5 == 0) {
      for (const char* ready : kReadyFlags.at(who)) game.Set(c, ready, 1);
      for (CInstance* controller : game.Instances("obj_targetting_controller")) controller->alarm[0] = -1;
    }
    if (rng() % 37 == 0) game.Set(c, "state", static_cast<double>(rng() % 12));
    if (who == "ziv" && rng() % 41 == 0) game.Set(c, "armor", 0);
    WholeSteps(1, keys);
    ASSERT_EQ(game.LastError(), "") << "step " << step;
    ASSERT_TRUE(c->Alive());
    ASSERT_GE(Var(c, "energy"), -kTolerance) << "step " << step;
    ASSERT_LE(Var(c, "hp"), Var(c, "max_hp") + kTolerance) << "step " << step;
    if (who == "ziv") {
      ASSERT_LE(Var(c, "armor"), Var(c, "armor_def") + kTolerance) << "step " << step;
    }
    if (who == "spider") {
      ASSERT_GE(Var(c, "battery_index"), -kTolerance) << "step " << step;
      ASSERT_LE(Var(c, "battery_index"), 1 + kTolerance) << "step " << step;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Characters, CharacterAbilitiesRandomTest,
                         ::testing::Values(RandomRun{"obj_dodor", 1}, RandomRun{"obj_dodor", 2},
                                           RandomRun{"obj_dodor", 3}, RandomRun{"obj_ziv", 1},
                                           RandomRun{"obj_ziv", 2}, RandomRun{"obj_ziv", 3},
                                           RandomRun{"obj_spider", 1}, RandomRun{"obj_spider", 2},
                                           RandomRun{"obj_spider", 3}),
                         [](const ::testing::TestParamInfo<RandomRun>& info) {
                           return std::string(info.param.object).substr(4) + std::to_string(info.param.seed);
                         });

}  // namespace
}  // namespace character_abilities_random
}  // namespace xyl::test
