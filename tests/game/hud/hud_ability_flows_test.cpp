// The ability slots as a player meets them in the generated game: each character's q ability used
// with its key runs the slot amber for the ability's running time, red for its cooldown, then
// white again; Dodor's grenade keeps the f slot amber with a pulsing label while it lies, and red
// for the grenade's cooldown once he sets it off.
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

class HudAbilityFlows : public GameTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartInDodorsFlat(
        game, scratch.File("data.win"),
        {"audio_play_sound_on", "audio_stop_sound", "draw_rectangle_color", "draw_healthbar", "draw_triangle_colour"}));
  }
  // The player entered with, while it lives; null once it is gone.
  CInstance* Live() const {
    for (CInstance* p : game.Instances("obj_player_parent")) {
      if (p->id == player_id) return p;
    }
    return nullptr;
  }
  // One step, then the HUD that step leaves to draw: the colour of the outline of the slot box
  // centred `offset` right of the GUI's middle (NaN: not drawn, or the player is gone).
  double StepSlotColour(double offset) {
    game.Step();
    CInstance* player = Live();
    if (player == nullptr) return std::nan("");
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
  // The room entered as the level select starts a level there, played by `character`, its guards
  // taken out so that nothing cuts the run short, on a 1920 x 1080 GUI; null unless that character
  // is the one player.
  CInstance* EnterAs(const char* room, int character) {
    CInstance* player = EnterLevelWithoutGuards(game, GeneratedRoomIndex(room), character);
    if (player == nullptr) return nullptr;
    game.SetGlobal("gui_width", 1920);
    game.SetGlobal("gui_height", 1080);
    player_id = player->id;
    return player;
  }
  // Each run of one colour of a slot, in order, with its length in steps; `press` is called before
  // every step with the step's number.
  template <typename Press>
  std::vector<std::pair<double, int>> Runs(double offset, int steps, const Press& press) {
    std::vector<std::pair<double, int>> runs;
    for (int step = 0; step < steps; ++step) {
      press(step);
      const double colour = StepSlotColour(offset);
      EXPECT_FALSE(std::isnan(colour)) << "the slot is drawn at step " << step;
      if (runs.empty() || runs.back().first != colour) {
        runs.push_back({colour, 1});
      } else {
        ++runs.back().second;
      }
    }
    return runs;
  }
  int player_id = -1;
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
    CInstance* player = EnterAs(c.room, c.character);
    ASSERT_NE(player, nullptr);
    // Hurt, for the medkit, and with energy for any ability.
    game.Set(player, "hp", 30);
    game.Set(player, "energy", 20);
    const double cooldown = game.Get(player, c.cooldown).real();
    ASSERT_GT(cooldown, 0);
    ASSERT_EQ(StepSlotColour(-144), kWhite) << "ready before the key";

    const int key = game.Global("q_ability_keyboard").int32();
    const auto runs = Runs(-144, 1200, [&](int step) {
      if (step == 0) IO_PostKeyDown(key, false);
      if (step == 1) IO_PostKeyUp(key);
    });
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].first, kAmber);
    EXPECT_EQ(runs[1].first, kRed);
    EXPECT_EQ(runs[2].first, kWhite);
    EXPECT_NEAR(runs[1].second, cooldown, 2) << "red for as long as the cooldown runs";
    EXPECT_EQ(game.LastError(), "");
  }
}

TEST_F(HudAbilityFlows, ALyingGrenadePulsesTheFSlotUntilItIsSetOff) {
  CInstance* dodor = EnterAs("rm_6_1", 54);
  ASSERT_NE(dodor, nullptr);
  game.Set(dodor, "energy", 20);
  const double cooldown = game.Get(dodor, "grenade_cooldown").real();
  ASSERT_GT(cooldown, 0);
  ASSERT_EQ(StepSlotColour(48), kWhite) << "ready before the key";
  // The key throws the grenade and, a second time, sets it off.
  constexpr int kSetOff = 60;
  const int key = game.Global("f_ability_keyboard").int32();
  std::vector<double> label_alpha;
  const auto runs = Runs(48, 900, [&](int step) {
    if (step == 0 || step == kSetOff) IO_PostKeyDown(key, false);
    if (step == 1 || step == kSetOff + 1) IO_PostKeyUp(key);
    if (step > 0 && step <= kSetOff && Live() != nullptr) {
      label_alpha.push_back(game.Get(Live(), "grenade_activate_alpha").real());
    }
  });
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].first, kAmber);
  EXPECT_EQ(runs[0].second, kSetOff);
  EXPECT_EQ(runs[1].first, kRed);
  EXPECT_NEAR(runs[1].second, cooldown, 2) << "red for as long as the cooldown runs";
  EXPECT_EQ(runs[2].first, kWhite);
  // A fall of 0.05 a frame from 1, and 1 again a frame after it passed 0: 21 frames a cycle.
  ASSERT_EQ(label_alpha.size(), static_cast<size_t>(kSetOff));
  for (size_t k = 0; k < label_alpha.size(); ++k) {
    EXPECT_NEAR(label_alpha[k], 1 - 0.05 * static_cast<double>((k + 1) % 21), 1e-9) << "frame " << k;
  }
  ASSERT_NE(Live(), nullptr);
  EXPECT_EQ(game.Get(Live(), "grenade_activate_alpha").real(), 1) << "whole again once the grenade is gone";
  EXPECT_EQ(game.LastError(), "");
}

}  // namespace hud_ability_flows_test
}  // namespace xyl::test
