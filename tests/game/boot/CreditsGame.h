#pragma once
// The credits screens' test game: the two rolls, the demo thanks screen and the real fade object,
// with the surfaces, text measures and drawing stood in for. Fonts measure 20 pixels a line in
// fnt_22 and 24 in any other, strings 10 pixels a character; the gamepad's Start is pressed while
// the global credits_test_start is 1.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/GameColours.h"
#include "game/boot/BootGame.h"
#include "testkit/ScriptReplacement.h"
#include "testkit/SurfaceStandIns.h"

namespace xyl::test {

constexpr double kFnt22 = 22;
constexpr double kFnt24 = 24;
// Line heights of the stand-in fonts: 20 pixels in fnt_22, 24 in every other font.
constexpr double kLine = 24;

class CreditsTest : public BootGameTest {
 protected:
  std::shared_ptr<SurfaceTable> surfaces = std::make_shared<SurfaceTable>();
  ScriptReplacement scripts;
  double font = -1;

  void StandInDrawing() {
    surfaces->next = 40;
    StandInSurfaces(game, surfaces);
    game.StandIn("draw_set_font", [this](const std::vector<Value>& a) {
      font = a[0].real();
      return Value();
    });
    game.StandIn("string_height", [this](const std::vector<Value>&) { return Value(font == kFnt22 ? 20 : kLine); });
    // 10 pixels a character, wrapped at the width: the number of lines times the separation.
    game.StandIn("string_height_ext", [](const std::vector<Value>& a) {
      const double width = 10.0 * std::string(a[0].text()).size();
      return Value(std::max(1.0, std::ceil(width / a[2].real())) * a[1].real());
    });
    for (const char* name : {"draw_clear_alpha", "draw_surface_stretched_ext", "draw_set_halign", "draw_set_valign",
                             "draw_set_colour", "draw_text_color", "draw_text_ext", "draw_text_transformed_color",
                             "window_set_cursor", "audio_emitter_gain", "audio_play_sound_on", "steam_set_achievement",
                             "gog_set_achievement"}) {
      game.StandIn(name);
    }
  }
  void LoadGame() {
    scripts.Replace("input_check_pressed", "credits_test_pad_pressed");
    StandInDisplay();
    StandInDrawing();
    for (const char* o : {"obj_credits", "obj_credits1", "obj_demo_thanks", "obj_dim"}) game.AddObject({o});
    for (const char* s : {"surface_safe_ini", "surface_create_safe", "surface_free_safe", "surface_rebuild",
                          "draw_surface_stretched_ext_safe", "scr_next_level", "scr_next_room", "achievement_set",
                          "scr_credits_header", "scr_credits_person", "input_check_pressed",
                          "credits_test_pad_pressed"}) {
      game.AddScript(s);
    }
    game.AddRoom(TestRoom("rm_test", {}, {"Instances", "controllers"}));
    ASSERT_TRUE(game.Load());
    game.Start();
    game.RunScript("surface_safe_ini");
    const std::pair<const char*, Value> globals[] = {
        {"gui_width", 1920},  {"gui_height", 1080},      {"AppWidth", 1366},        {"AppHeight", 768},
        {"fnt_22", kFnt22},   {"fnt_24", kFnt24},        {"fnt_60", 60},            {"sound_em", 3},
        {"cycle_menu", 0},    {"credits_test_start", 0}, {"sound_volume_def", 0.8}, {"sound_volume_scalar", 0.5},
        {"sound_fade_in", 1}, {"dim_sound", 1},          {"cursor_show", 0},        {"epilogue_order", 0},
    };
    for (const auto& [name, value] : globals) game.SetGlobal(name, value);
    game.SetGlobal("achievements", game.Call("ds_map_create"));
  }
  void TearDown() override { game.EndGame(); }

  void Draw(CInstance* screen, int subtype = 64) { game.RunEvent(screen, EVENT_DRAW, subtype); }
  std::vector<CInstance*> Fades() const { return game.Instances("obj_dim"); }
  Value List(const std::vector<Value>& items) {
    const Value list = game.Call("ds_list_create");
    for (const Value& v : items) game.Call("ds_list_add", {list, v});
    return list;
  }
  // The achievements unlocked so far, as the store saw them.
  std::vector<std::string> Unlocked() const { return Texts("steam_set_achievement", 0); }
  void ExpectRestartFade(CInstance* fade) {
    EXPECT_EQ(V(fade, "dim_speed"), -0.01);
    EXPECT_EQ(V(fade, "dim_alpha"), 0);
    EXPECT_EQ(V(fade, "alarm_time"), 1);
    EXPECT_EQ(V(fade, "dim_music_flag"), 1);
    EXPECT_STREQ(game.Get(fade, "next_location").text(), "restart game");
  }
  // A record in which nobody died and every choice was 0; 17 levels of 5 enemies.
  void QuietGame() {
    game.SetGlobal("kills_list", List(std::vector<Value>(18, Value(0))));
    game.SetGlobal("choices_list", List(std::vector<Value>(18, Value(0))));
    game.SetGlobal("total_enemies", List(std::vector<Value>(17, Value(5))));
  }
};

}  // namespace xyl::test
