// The q slot as a player meets it in the generated game: each character's q ability used with its
// key runs the slot amber for the ability's running time, red for its cooldown, then white again.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "game/GameColours.h"
#include "game/data/GeneratedFlat.h"
#include "runner/IO/IO_Input.h"
#include "runner/Object/CInstance.h"
#include "testkit/GameHarness.h"
#include "testkit/ScratchDir.h"

namespace xyl::test {
namespace hud_ability_flows_test {

constexpr double kAmber = 250 + 189 * 256 + 47 * 65536.0;
constexpr double kRed = 251 + 73 * 256 + 52 * 65536.0;

class HudAbilityFlows : public GameTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartInDodorsFlat(
        game, scratch.File("data.win"),
        {"audio_play_sound_on", "audio_stop_sound", "draw_rectangle_color", "draw_healthbar", "draw_triangle_colour"}));
  }
  // One step, then the HUD that step leaves to draw: the colour of the outline of the slot box
  // centred `offset` right of the GUI's middle (NaN: not drawn).
  double StepSlotColour(CInstance* player, double offset) {
    game.Step();
    const size_t from = game.Calls().size();
    game.RunScript("scr_draw_hud", {}, player);
    const double x = game.Global("gui_width").real() / 2 + offset;
    const double y = game.Global("gui_height").real() - 96;
    double colour = std::nan("");
    const auto& calls = game.Calls();
    for (size_t k = from; k < calls.size(); ++k) {
      const std::vector<Value>& a = calls[k].arguments;
      if (calls[k].name != "draw_rectangle_color" || a.size() < 9 || !(a[8].real() > 0.5)) continue;
      if (a[0].real() == x - 40 && a[1].real() == y - 40 && a[2].real() == x + 40) colour = a[4].real();
    }
    return colour;
  }
  testkit::ScratchDir scratch{"hud_ability_flows"};
};

TEST_F(HudAbilityFlows, TheQSlotRunsAmberThenRedForTheCooldownThenWhite) {
  struct Case {
    const char* room;
    int character;           // its object index, as the level select takes it
    const char* cooldown;    // the player variable with the full cooldown
  } const cases[] = {
      {"rm_6_1", 54, "medkit_cooldown"},
      {"rm_5_1", 55, "stim_cooldown"},
      {"rm_9_1", 56, "invisibility_cooldown"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.room);
    ASSERT_NO_FATAL_FAILURE(StartLevelThroughSelect(game, GeneratedRoomIndex(c.room), c.character));
    game.Step(5);
    const std::vector<CInstance*> players = game.Instances("obj_player_parent");
    ASSERT_EQ(players.size(), 1u);
    CInstance* player = players[0];
    ASSERT_EQ(player->object_index, c.character);
    game.SetGlobal("gui_width", 1920);
    game.SetGlobal("gui_height", 1080);
    // Hurt, for the medkit, and with energy for any ability.
    game.Set(player, "hp", 30);
    game.Set(player, "energy", 20);
    ASSERT_EQ(StepSlotColour(player, -144), kWhite) << "ready before the key";
    const double cooldown = game.Get(player, c.cooldown).real();
    ASSERT_GT(cooldown, 0);

    const int key = game.Global("q_ability_keyboard").int32();
    IO_PostKeyDown(key, false);
    // Each run of one colour, in order, with its length in steps.
    std::vector<std::pair<double, int>> runs;
    for (int step = 0; step < 1200; ++step) {
      if (step == 1) IO_PostKeyUp(key);
      const double colour = StepSlotColour(player, -144);
      ASSERT_FALSE(std::isnan(colour)) << "the slot is drawn at step " << step;
      if (runs.empty() || runs.back().first != colour) {
        runs.push_back({colour, 1});
      } else {
        ++runs.back().second;
      }
    }
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].first, kAmber);
    EXPECT_EQ(runs[1].first, kRed);
    EXPECT_EQ(runs[2].first, kWhite);
    EXPECT_NEAR(runs[1].second, cooldown, 2) << "red for as long as the cooldown runs";
    EXPECT_EQ(game.LastError(), "");
  }
}

}  // namespace hud_ability_flows_test
}  // namespace xyl::test
