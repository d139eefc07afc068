// The language menu's Draw GUI against stand-in drawing: both layouts with their worked numbers,
// the blackout, title and underline, the rows in their fonts, the chosen and cursor fills, the
// "Confirm" button, the pointer over a box or the button (edges and the black bar), the keys with
// their wrap through all ten rows, the surface presented, and the input switch. Text is 10 pixels
// a character and 20 high: "KESTRUNE" is 80 wide, so the column spans x 920 to 1000, a box is
// 20 / 1.75 pixels a side and "-" is 10 wide.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/menus/SettingsMenusGame.h"

namespace xyl::test {
namespace {

using ::testing::DoubleNear;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr double kBox = 20 / 1.75;
constexpr double kFrontRowsTop = 1080 / 1.9 + 72 + 43.2;  // 683.62...
constexpr double kFrontSpace = 1080 / 38.0;

class LanguageMenuDrawTest : public SettingsMenusGameTest {
 protected:
  void SetUp() override { LoadSettingsMenus(); }
  void Ready() {
    hub = game.Create("obj_settings_menu", 0, 0, "controllers");
    language = game.Create("obj_language_menu", 0, 0, "controllers");
    PointAt(10, 10);
    game.Set(language, "guix_prev", 10);
    game.Set(language, "guiy_prev", 10);
    Activate(language);
    game.Set(language, "dim_alpha", 1);
  }
  void DrawMenu() {
    draw->drawn.clear();
    ForgetCalls();
    game.RunEvent(language, EVENT_DRAW, 64);
  }
  // The filled rectangles inside the column (no blackout, no button).
  std::vector<MenuDrawState::Drawn> Fills() {
    std::vector<MenuDrawState::Drawn> out;
    for (const auto& d : Drawn("draw_rectangle_color")) {
      if (d.arguments[8].real() == 0 && d.arguments[2].real() < 990) out.push_back(d);
    }
    return out;
  }
  std::vector<MenuDrawState::Drawn> Buttons(int outline) {
    std::vector<MenuDrawState::Drawn> out;
    for (const auto& d : Drawn("draw_rectangle_color")) {
      if (d.arguments[8].real() == outline && d.arguments[2].real() >= 990 && d.arguments[2].real() != 9999) {
        out.push_back(d);
      }
    }
    return out;
  }

  CInstance* hub = nullptr;
  CInstance* language = nullptr;
};

TEST_F(LanguageMenuDrawTest, BothLayoutsWithTheirWorkedNumbers) {
  struct Case {
    const char* what;
    bool player;
    bool hitbox;
    double titleBottom, rowsTop, space, menuLeft, content, simp, trad, jp, title;
  };
  for (const Case& c : {Case{"front end", false, false, 1080 / 1.9 + 72, kFrontRowsTop, kFrontSpace, 920, 1, 11, 12,
                             15, 2},
                        Case{"in game", true, false, 288, 352.8, 54, 920, 3, 13, 14, 16, 4},
                        Case{"in game with a hitbox", true, true, 288, 352.8, 54, 905, 3, 13, 14, 16, 4}}) {
    SCOPED_TRACE(c.what);
    for (CInstance* m : game.Instances("obj_menu_parent")) game.Call("instance_destroy", {m->id});
    for (CInstance* p : game.Instances("obj_player_parent")) game.Call("instance_destroy", {p->id});
    for (CInstance* h : game.Instances("obj_player_hitbox_parent")) game.Call("instance_destroy", {h->id});
    game.Step();
    Ready();
    if (c.player) game.Create("obj_dodor");
    if (c.hitbox) game.Create("obj_player_hitbox_parent");
    // Idle: the first values are set and nothing is drawn.
    game.Set(language, "active", 0);
    DrawMenu();
    EXPECT_THAT(draw->drawn, IsEmpty());
    EXPECT_EQ(Var(language, "space"), c.player ? 108 : 72);
    EXPECT_EQ(Var(language, "interactable"), 0);
    game.Set(language, "active", 1);
    DrawMenu();
    EXPECT_NEAR(Var(language, "space"), c.space, 1e-9);
    EXPECT_NEAR(Var(language, "menu_shift"), c.player ? -4 : -8.1, 1e-12);
    EXPECT_EQ(Var(language, "simp_font"), c.simp);
    EXPECT_EQ(Var(language, "trad_font"), c.trad);
    EXPECT_EQ(Var(language, "jp_font"), c.jp);
    // The blackout over a level only.
    EXPECT_EQ(Drawn("draw_rectangle_color")[0].arguments[2].real() == 9999, c.player);
    // The title centred by its own width, its bottom on the underline.
    const auto title = Drawn("draw_text_transformed")[0];
    EXPECT_EQ(std::string(title.arguments[2].text()), "LANGUAGES");
    EXPECT_EQ(title.arguments[0].real(), 960 - 45);
    EXPECT_NEAR(title.arguments[1].real(), c.titleBottom, 1e-9);
    EXPECT_EQ(title.font, c.title);
    EXPECT_THAT(Numbers("draw_line_width_color").back(),
                ElementsAre(c.menuLeft, DoubleNear(c.titleBottom, 1e-9), 2 * 960 - c.menuLeft,
                            DoubleNear(c.titleBottom, 1e-9), 1, kOrange, kOrange));
    EXPECT_EQ(Drawn("draw_line_width_color")[0].alpha, 1);
    // The nine names at whole pixels right of their boxes, in their fonts.
    const auto names = Drawn("draw_text");
    ASSERT_EQ(names.size(), 9u);
    for (int row = 0; row < 9; ++row) {
      SCOPED_TRACE(row);
      EXPECT_EQ(names[row].arguments[0].real(), std::floor(c.menuLeft + kBox + kBox / 1.5));
      EXPECT_EQ(names[row].arguments[1].real(), std::floor(c.rowsTop + row * c.space));
      const double font = row < 5 ? c.content : row < 7 ? c.simp : row == 7 ? c.trad : c.jp;
      EXPECT_EQ(names[row].font, font);
      EXPECT_EQ(names[row].colour, kOrange);
    }
    // The button one pitch below the last name, 1.8 pitches high.
    const auto button = Buttons(0);
    ASSERT_EQ(button.size(), 1u);
    const double centre = c.rowsTop + 10 * c.space;
    EXPECT_NEAR(button[0].arguments[1].real(), centre - 0.9 * c.space, 1e-9);
    EXPECT_NEAR(button[0].arguments[3].real(), centre + 0.9 * c.space, 1e-9);
    EXPECT_EQ(button[0].arguments[0].real(), c.menuLeft);
    EXPECT_EQ(button[0].arguments[2].real(), 2 * 960 - c.menuLeft);
    const auto label = Drawn("draw_text_transformed").back();
    EXPECT_EQ(std::string(label.arguments[2].text()), "Confirm");
    EXPECT_EQ(label.arguments[0].real(), c.menuLeft + 5);
    EXPECT_NEAR(label.arguments[1].real(), centre, 1e-9);
    EXPECT_EQ(label.font, c.content);
  }
  // The worked numbers: in game the button spans 844.2 to 941.4, over the title screen about
  // 942.25 to 993.41.
  EXPECT_NEAR(352.8 + 10 * 54 - 0.9 * 54, 844.2, 1e-9);
  EXPECT_NEAR(kFrontRowsTop + 10 * kFrontSpace + 0.9 * kFrontSpace, 993.41, 0.01);
}

TEST_F(LanguageMenuDrawTest, TheChosenBoxIsFilledAndTheCursorsFainterAndTheButtonShowsWhenCurrent) {
  Ready();
  constexpr double a = 0.5;
  game.Set(language, "dim_alpha", a);
  game.Set(language, "selected", 2);
  game.Set(language, "mpos", 4);
  DrawMenu();
  auto fills = Fills();
  ASSERT_EQ(fills.size(), 2u);
  const double y2 = kFrontRowsTop + 2 * kFrontSpace;
  std::vector<double> first;
  for (const Value& v : fills[0].arguments) first.push_back(v.real());
  EXPECT_THAT(first,
              ElementsAre(925, DoubleNear(y2 - kBox / 2 + 5, 1e-9), DoubleNear(920 + kBox - 4, 1e-9),
                          DoubleNear(y2 + kBox / 2 - 4, 1e-9), kOrange, kOrange, kOrange, kOrange, 0));
  EXPECT_DOUBLE_EQ(fills[0].alpha, a);
  EXPECT_NEAR(fills[1].arguments[1].real(), kFrontRowsTop + 4 * kFrontSpace - kBox / 2 + 5, 1e-9);
  EXPECT_DOUBLE_EQ(fills[1].alpha, 0.6 * a);
  // The button, not current: half alpha, no outline, orange label at full alpha.
  EXPECT_EQ(Buttons(0)[0].alpha, 0.5);
  EXPECT_THAT(Buttons(1), IsEmpty());
  EXPECT_EQ(Drawn("draw_text_transformed").back().colour, kOrange);
  EXPECT_EQ(Drawn("draw_text_transformed").back().alpha, 1);
  // Chosen and cursor on one row: both fills there, the chosen first.
  game.Set(language, "mpos", 2);
  DrawMenu();
  fills = Fills();
  ASSERT_EQ(fills.size(), 2u);
  EXPECT_EQ(fills[0].arguments[1].real(), fills[1].arguments[1].real());
  EXPECT_DOUBLE_EQ(fills[1].alpha, 0.6 * a);
  // The cursor on the button: no language row gets the cursor fill; the button full and outlined.
  game.Set(language, "mpos", 9);
  DrawMenu();
  EXPECT_EQ(Fills().size(), 1u);
  EXPECT_EQ(Buttons(0)[0].alpha, 1);
  ASSERT_EQ(Buttons(1).size(), 1u);
  EXPECT_EQ(Buttons(1)[0].arguments[0].real(), 917.5);
  EXPECT_EQ(Buttons(1)[0].arguments[2].real(), 1002.5);
  EXPECT_EQ(Drawn("draw_text_transformed").back().colour, 0);
}

// Fullscreen on a display taller than the picture: the GUI layer starts below a band of the
// window, and the pointer takes the box or the button drawn under it.
TEST_F(LanguageMenuDrawTest, InAWindowTallerThanThePictureThePointerTakesTheBoxDrawnUnderIt) {
  Ready();
  draw->appY = 60;
  for (int row : {1, 5, 8, 9}) {
    SCOPED_TRACE(row);
    game.Set(language, "mpos", 0);
    game.Set(language, "mouse_active", 1);
    PointAt(925, kFrontRowsTop + (row == 9 ? 10 : row) * kFrontSpace);
    DrawMenu();
    EXPECT_EQ(Var(language, "mpos"), row);
    EXPECT_EQ(Var(language, "mouse_hover_flag"), 1);
  }
}

TEST_F(LanguageMenuDrawTest, ThePointerTakesARowByItsBoxSilentlyAndTheButtonWithTheSound) {
  Ready();
  const double y3 = kFrontRowsTop + 3 * kFrontSpace;
  // On the name but off the box: nothing.
  PointAt(960, y3);
  DrawMenu();
  EXPECT_EQ(Var(language, "mpos"), 0);
  EXPECT_EQ(Var(language, "mouse_hover_flag"), 0);
  // On the box: the row, no sound; in that frame rows 0 and 3 both show the cursor fill.
  PointAt(925, y3);
  DrawMenu();
  EXPECT_EQ(Var(language, "mpos"), 3);
  EXPECT_EQ(Var(language, "mouse_hover_flag"), 1);
  EXPECT_THAT(Sounds(), IsEmpty());
  EXPECT_EQ(Fills().size(), 3u);  // the chosen row 0, its cursor fill, row 3's
  // The button: the sound once; that frame its box is still the unselected one, its label black.
  const double button = kFrontRowsTop + 10 * kFrontSpace;
  PointAt(950, button);
  DrawMenu();
  EXPECT_EQ(Var(language, "mpos"), 9);
  EXPECT_THAT(Sounds(), ElementsAre(202));
  EXPECT_EQ(Buttons(0)[0].alpha, 0.5);
  EXPECT_EQ(Drawn("draw_text_transformed").back().colour, 0);
  DrawMenu();
  EXPECT_THAT(Sounds(), ElementsAre(202));
  EXPECT_EQ(Buttons(0)[0].alpha, 1);
  // Moving off every row leaves the button current; the flag stays down.
  game.Set(language, "mouse_hover_flag", 0);
  PointAt(10, 10);
  DrawMenu();
  EXPECT_EQ(Var(language, "mpos"), 9);
  EXPECT_EQ(Var(language, "mouse_hover_flag"), 0);
  // The black bar moves the hit areas right; their edges count.
  game.SetGlobal("Blackbar_Offset", 40);
  struct Case {
    double x, y;
    double mpos;
  };
  for (const Case& c : {Case{925, y3, 9}, Case{960, y3, 3}, Case{960 + kBox, y3, 3}, Case{961 + kBox, y3, 9},
                        Case{1040, button, 9}, Case{1041, button, 9}, Case{959, button, 9}}) {
    SCOPED_TRACE(c.x);
    game.Set(language, "mpos", 9);
    game.Set(language, "mouse_hover_flag", 0);
    game.Set(language, "mouse_active", 1);
    PointAt(c.x, c.y);
    DrawMenu();
    EXPECT_EQ(Var(language, "mpos"), c.mpos);
    EXPECT_EQ(Var(language, "mouse_hover_flag"), c.x == 1041 || c.x == 959 || c.x == 925 || c.x == 961 + kBox ? 0 : 1);
  }
  // In gamepad mode no pointer hovers.
  game.SetGlobal("controller", 1);
  game.Set(language, "mpos", 9);
  PointAt(960, y3);
  DrawMenu();
  EXPECT_EQ(Var(language, "mouse_active"), 0);
  EXPECT_EQ(Var(language, "mpos"), 9);
}

TEST_F(LanguageMenuDrawTest, KeysAndPadActionsMoveTheCursorThroughAllTenRowsWithWrap) {
  Ready();
  ConnectPlayerPad();
  Tap(38);  // drawn with active_index 1: dropped
  EXPECT_EQ(Var(language, "mpos"), 0);
  EXPECT_THAT(Sounds(), IsEmpty());
  struct Case {
    const char* what;
    double from;
    std::vector<int> keys;
    std::vector<int> buttons;
    double controller;
    double to;
  };
  for (const Case& c : {Case{"up from English", 0, {38}, {}, 0, 9}, Case{"W from English", 0, {87}, {}, 0, 9},
                        Case{"down from Confirm", 9, {40}, {}, 0, 0}, Case{"S", 4, {83}, {}, 0, 5},
                        Case{"up and down cancel", 4, {87, 83}, {}, 0, 4},
                        Case{"the pad in keyboard mode", 4, {}, {32782}, 0, 4},
                        Case{"the pad in gamepad mode", 4, {}, {32782}, 1, 5},
                        Case{"pad and key from row 8", 8, {40}, {32782}, 1, 0},
                        Case{"pad and key from row 1", 1, {38}, {32781}, 1, 9}}) {
    SCOPED_TRACE(c.what);
    game.SetGlobal("controller", c.controller);
    game.Set(language, "mpos", c.from);
    game.Set(language, "mouse_active", 1);
    ForgetCalls();
    for (int k : c.keys) IO_PostKeyDown(k, false);
    for (int b : c.buttons) pads[0].down[b] = true;
    Frame();
    for (int k : c.keys) IO_PostKeyUp(k);
    for (int b : c.buttons) pads[0].down[b] = false;
    EXPECT_EQ(Var(language, "mpos"), c.to);
    const bool moved = c.to != c.from;
    EXPECT_EQ(Var(language, "mouse_active"), moved || c.controller == 1 ? 0 : 1);
    EXPECT_EQ(SoundsSince().size(), moved ? 1u : 0u);
    Frame();
  }
}

TEST_F(LanguageMenuDrawTest, TheSurfaceIsKeptAndPresentedOnePixelWiderAndInputFollowsControl) {
  Ready();
  DrawMenu();
  const double surface = Var(language, "menu_surface");
  EXPECT_THAT(Numbers("draw_surface_stretched_ext").back(), ElementsAre(surface, 0, 0, 1921, 1080, 16777215, 1));
  EXPECT_EQ(Drawn("draw_surface_stretched_ext")[0].target, -1);
  for (const auto& d : Drawn("draw_text")) EXPECT_EQ(d.target, surface);
  DrawMenu();
  EXPECT_EQ(Var(language, "menu_surface"), surface);
  EXPECT_EQ(Var(language, "interactable"), 1);
  game.Set(language, "active", 0);
  DrawMenu();
  EXPECT_EQ(Var(language, "interactable"), 0);
  EXPECT_THAT(draw->drawn, IsEmpty());
  // The room's end frees it.
  game.Call("room_goto", {1});
  game.Step();
  EXPECT_FALSE(Live(static_cast<int>(surface)));
}

}  // namespace
}  // namespace xyl::test
