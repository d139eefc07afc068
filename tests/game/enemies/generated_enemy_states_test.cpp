// The enemy states in the generated game: the data file's state scripts find their compiled code,
// and a guard runs its patrol, investigation and frozen steps there without an error.
#include <gtest/gtest.h>

#include <string>

#include "game/data/GeneratedGame.h"
#include "testkit/GameHarness.h"
#include "testkit/StartUpGlobals.h"

namespace xyl::test {
namespace {

class GeneratedEnemyStates : public GameTest {};

TEST_F(GeneratedEnemyStates, TheStateScriptsAreBoundAndAGuardRunsThem) {
  testkit::ScratchDir scratch{"generated_enemy_states"};
  ASSERT_NO_FATAL_FAILURE(LoadGeneratedGame(game, scratch.File("data.win")));
  for (const char* script : {"scr_patrol_state", "scr_investigate_state", "scr_aggro_state",
                             "scr_enemy_attack_state_list", "scr_enemy_charge_state", "scr_alarm_state",
                             "scr_nothing_state_enemy", "scr_stunned", "scr_stunned_state", "scr_hit_pause",
                             "scr_trigger_grenade"}) {
    EXPECT_EQ(game.console().Debug().find(std::string("Compiled code not found for xyl_Script_") + script + "\n"),
              std::string::npos)
        << script;
  }
  SetStartUpGlobals(game);
  game.Start();
  game.SetGlobal("sound_volume", 1);
  CInstance* guard = game.Create("obj_enemy_melee_t1_thug", 200, 100);
  ASSERT_NE(guard, nullptr);
  game.Set(guard, "rotate", 1);
  game.RunScript("scr_patrol_state", {}, guard);
  EXPECT_EQ(game.Get(guard, "move_angle").real(), 0.5);
  game.Set(guard, "investigating", 1);
  game.Set(guard, "investigate_x", 210);
  game.Set(guard, "investigate_y", 100);
  game.RunScript("scr_investigate_state", {}, guard);
  EXPECT_EQ(game.Get(guard, "investigating").real(), 0);
  game.RunScript("scr_nothing_state_enemy", {}, guard);
  EXPECT_EQ(game.LastError(), "");
}

}  // namespace
}  // namespace xyl::test
