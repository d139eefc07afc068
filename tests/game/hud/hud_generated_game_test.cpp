// The HUD in the generated game: Dodor in his flat (room 8) with his own values, the data file's
// icons and the persistent controller's key bindings. The drawing built-ins record; sizes, key
// names and the rest are the game's own.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/framework/EntryNames.h"
#include "runner/Object/CInstance.h"
#include "runner/Room/CRoom.h"
#include "game/data/GeneratedFlat.h"
#include "testkit/GameHarness.h"

namespace xyl::test {
namespace {

class GeneratedGameHud : public GameTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartInDodorsFlat(
        game, scratch.File("data.win"),
        {"audio_play_sound_on", "audio_stop_sound", "draw_ellipse_color", "draw_set_alpha", "draw_set_colour",
         "draw_rectangle", "draw_rectangle_color", "draw_sprite_ext", "draw_sprite_part_ext", "draw_text_color",
         "draw_healthbar", "draw_triangle_colour"}));
  }
  std::vector<std::vector<double>> Numbers(const std::string& builtin, size_t from) const {
    std::vector<std::vector<double>> out;
    const auto& calls = game.Calls();
    for (size_t k = from; k < calls.size(); ++k) {
      if (calls[k].name != builtin) continue;
      std::vector<double> row;
      for (const Value& v : calls[k].arguments) row.push_back(v.is_string() ? -12345 : v.real());
      out.push_back(row);
    }
    return out;
  }
  std::vector<std::string> Texts(size_t from) const {
    std::vector<std::string> out;
    const auto& calls = game.Calls();
    for (size_t k = from; k < calls.size(); ++k) {
      if (calls[k].name == "draw_text_color") {
        const Value& t = calls[k].arguments[2];
        out.push_back(t.is_string() ? t.text() : std::to_string(static_cast<long>(t.real())));
      }
    }
    return out;
  }
  testkit::ScratchDir scratch{"generated_hud"};
};

TEST_F(GeneratedGameHud, DodorsHudShowsHisCellsWeaponAndTheBoundKeys) {
  ASSERT_EQ(CurrentRoomIndex, 8);
  const std::vector<CInstance*> dodor = game.Instances("obj_dodor");
  ASSERT_EQ(dodor.size(), 1u);
  for (const char* gate : {"health_draw", "allow_healthbar", "gun_draw", "p_draw", "f_draw", "q_draw", "e_draw"}) {
    game.Set(dodor[0], gate, 1);
  }
  const double max_hp = game.Get(dodor[0], "max_hp").real();
  const double clip = game.Get(dodor[0], "ammo_clip").real();
  const double spare = game.Get(dodor[0], "ammo_capacity").real();
  const size_t from = game.Calls().size();
  game.RunScript("scr_draw_hud", {}, dodor[0]);
  ASSERT_EQ(game.LastError(), "");
  // The health row: one cell per 5 hit points, each with a background at 0.6 and a red fill.
  const double red = 251 + 73 * 256 + 52 * 65536.0;
  const double top = game.Global("gui_height").real() - 122 + 3;
  size_t cells = 0;
  for (const auto& r : Numbers("draw_rectangle_color", from)) cells += r[1] == top && r[4] == red;
  EXPECT_EQ(cells, static_cast<size_t>(max_hp / 5));
  // Clip and spare, then the f, q and e keys of the settings' bindings.
  const auto texts = Texts(from);
  ASSERT_EQ(texts.size(), 5u);
  EXPECT_EQ(texts[0], "/" + std::to_string(static_cast<long>(spare)));
  EXPECT_EQ(texts[1], std::to_string(static_cast<long>(clip)));
  for (size_t k = 2; k < 5; ++k) EXPECT_FALSE(texts[k].empty()) << k;
  // The weapon icon from the data file, at full strength with a loaded clip.
  bool weapon = false;
  for (const auto& s : Numbers("draw_sprite_ext", from)) weapon |= s[0] == 843;
  EXPECT_TRUE(weapon);
}

// Ziv and Vudodu in rooms of their own, with the values their Create events give: the HUD reads
// each one's own timers without a runtime error, shows the character's icons, and continues the
// row after the last cell that holds something, in yellow for Ziv's armour and in green for
// Vudodu's battery.
TEST_F(GeneratedGameHud, ZivAndVudoduShowTheirOwnIconsAndExtraCells) {
  struct Case {
    const char* room;
    const char* object;
    std::vector<double> icons;  // p, q, e, f, weapon
    const char* value;          // what the extra cells follow
    double extra_colour;
    double row_top;             // gui_height less this: the top of the row's cell boxes
  };
  const double yellow = 250 + 189 * 256 + 47 * 65536.0;
  const double green = 11 + 231 * 256 + 164 * 65536.0;
  for (const Case& c : {Case{"rm_13_0_1", "obj_ziv", {812, 813, 814, 815, 844}, "armor", yellow, 122 - 3},
                        Case{"rm_10_0_4", "obj_spider", {808, 809, 810, 811, 845}, "battery_index", green, 66 - 3}}) {
    SCOPED_TRACE(c.object);
    game.Call("room_goto", {game.Call("asset_get_index", {c.room})});
    game.Step();
    ASSERT_EQ(game.LastError(), "");
    const std::vector<CInstance*> players = game.Instances(c.object);
    ASSERT_EQ(players.size(), 1u);
    CInstance* p = players[0];
    for (const char* gate : {"health_draw", "allow_healthbar", "gun_draw", "p_draw", "f_draw", "q_draw", "e_draw"}) {
      game.Set(p, gate, 1);
    }
    // Half the health and half the energy: the extra cells stand in the middle of their rows.
    const double max_hp = game.Get(p, "max_hp").real();
    const double energy_max = game.Get(p, "energy_max").real();
    game.Set(p, "hp", max_hp / 2);
    game.Set(p, "energy", energy_max / 2);
    ASSERT_GT(game.Get(p, c.value).real(), 0);
    const size_t from = game.Calls().size();
    game.RunScript("scr_draw_hud", {}, p);
    ASSERT_EQ(game.LastError(), "");
    std::vector<double> sprites;
    for (const auto& s : Numbers("draw_sprite_ext", from)) sprites.push_back(s[0]);
    for (const double icon : c.icons) EXPECT_THAT(sprites, ::testing::Contains(icon)) << icon;
    // The first extra cell stands right after the half row that holds something.
    const double top = game.Global("gui_height").real() - c.row_top;
    const double filled = std::string(c.object) == "obj_ziv" ? max_hp / 2 / 5 : energy_max / 2;
    double first_extra = -1;
    for (const auto& r : Numbers("draw_rectangle_color", from)) {
      if (r[1] == top && r[4] == c.extra_colour && r[8] == 0 && first_extra < 0) first_extra = r[0];
    }
    EXPECT_EQ(first_extra, 58 + 27 * filled);
  }
}

}  // namespace
}  // namespace xyl::test
