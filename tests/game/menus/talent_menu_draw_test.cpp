// The talent screen's Draw GUI event: the frame (surface, fonts, pointer mode, title, description,
// black cover, presentation), the cursor steps, the cells' states and highlight, buying and
// refunding, labels and links, the tree tooltip, the readout and FINISH, BACK and the commit.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "game/GameColours.h"
#include "game/menus/TalentMenuGame.h"
#include "runner/IO/IO_Input.h"
#include "runner/Room/CRoom.h"

namespace xyl::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr double kEw = 1920.0 / 7;

class TalentMenuDrawTest : public TalentMenuGameTest {
 protected:
  void SetUp() override {
    LoadTalentMenu();
    game.SetGlobal("controller_sens", 20);
    menu = MakeMenu();
    PointAt(5, 5);
  }
  // The drawing calls of one name made since the last ForgetDrawn.
  std::vector<MenuDrawState::Drawn> Calls(const std::string& name) { return Drawn(name); }
  void ForgetDrawn() { draw->drawn.clear(); }
  std::vector<MenuDrawState::Drawn> TextsDrawn(const std::string& name, const std::string& text) {
    std::vector<MenuDrawState::Drawn> out;
    for (const auto& d : Drawn(name)) {
      for (const Value& a : d.arguments) {
        if (a.is_string() && std::string(a.text()) == text) out.push_back(d);
      }
    }
    return out;
  }
  void Keys(const std::vector<int>& keys) {
    for (int k : keys) IO_PostKeyDown(k, false);
    Show(menu);
    for (int k : keys) IO_PostKeyUp(k);
  }
  CInstance* menu = nullptr;
};

TEST_F(TalentMenuDrawTest, FontsFollowTheDisplaySize) {
  struct Case {
    double width, height, text, label;
  };
  // fnt_16 11, fnt_18 5, fnt_20 12.
  for (const Case& c : {Case{2560, 1440, 12, 12}, Case{1440, 900, 11, 11}, Case{1366, 768, 11, 5},
                        Case{1600, 900, 11, 5}, Case{1920, 1080, 11, 5}, Case{2560, 1600, 11, 5}}) {
    SCOPED_TRACE(c.width);
    draw->displayWidth = c.width;
    game.StandIn("display_get_height", [h = c.height](const std::vector<Value>&) { return Value(h); });
    ForgetDrawn();
    game.RunEvent(menu, EVENT_DRAW, 64);
    ASSERT_EQ(Calls("draw_text_ext").size(), 1u);
    EXPECT_EQ(Calls("draw_text_ext")[0].font, c.text);
    EXPECT_EQ(TextsDrawn("draw_text_color", "QUICK STRIKE I (5 XP)").at(0).font, c.label);
  }
}

TEST_F(TalentMenuDrawTest, TitleDescriptionCoverAndPresentation) {
  game.SetGlobal("AppWidth", 1280);
  game.SetGlobal("AppHeight", 720);
  game.RunEvent(menu, EVENT_DRAW, 64);
  const auto title = Calls("draw_text_transformed");
  ASSERT_EQ(title.size(), 1u);
  EXPECT_EQ(title[0].arguments[0].real(), 960);
  EXPECT_EQ(title[0].arguments[1].real(), 59);
  EXPECT_EQ(title[0].colour, 254 + 143 * 256 + 25 * 65536);
  EXPECT_EQ(title[0].font, 3);
  const auto description = Calls("draw_text_ext");
  EXPECT_EQ(description[0].arguments[0].real(), 423);
  EXPECT_EQ(description[0].arguments[1].real(), 180);
  EXPECT_DOUBLE_EQ(description[0].arguments[4].real(), 7680.0 / 7);
  const auto out = Calls("draw_surface_stretched_ext");
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].arguments[3].real(), 1281);
  EXPECT_EQ(out[0].arguments[4].real(), 720);
  // No cover while in use; an opaque one over everything once leaving.
  auto covers = [&] {
    int n = 0;
    for (const auto& d : Calls("draw_rectangle_color")) {
      if (d.arguments[0].real() == 0 && d.arguments[2].real() == 1920 && d.arguments[4].real() == 0) ++n;
    }
    return n;
  };
  EXPECT_EQ(covers(), 0);
  game.Set(menu, "next_room_flag", 1);
  ForgetDrawn();
  game.RunEvent(menu, EVENT_DRAW, 64);
  EXPECT_EQ(covers(), 1);
  EXPECT_EQ(Calls("draw_rectangle_color").back().alpha, 1);
}

// A GUI resized while the screen is open: the surface and the leaving cover take the new size at
// once, while the panel, the title and the grid keep the size the screen was made with.
TEST_F(TalentMenuDrawTest, AResizedGuiResizesTheSurfaceAndTheCoverButNotTheLayout) {
  game.RunEvent(menu, EVENT_DRAW, 64);
  game.SetGlobal("gui_width", 1280);
  game.SetGlobal("gui_height", 720);
  game.Set(menu, "next_room_flag", 1);
  ForgetDrawn();
  game.RunEvent(menu, EVENT_DRAW, 64);
  const auto made = game.Calls("surface_create");
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(made[1].arguments[0].real(), 1280);
  EXPECT_EQ(made[1].arguments[1].real(), 720);
  const auto panel = Calls("draw_rectangle");
  ASSERT_FALSE(panel.empty());
  EXPECT_EQ(panel[0].arguments[2].real(), 1920);
  EXPECT_EQ(panel[0].arguments[3].real(), 1080);
  EXPECT_EQ(Calls("draw_text_transformed").at(0).arguments[0].real(), 960);
  const auto cover = Calls("draw_rectangle_color").back();
  EXPECT_EQ(cover.arguments[2].real(), 1280);
  EXPECT_EQ(cover.arguments[3].real(), 720);
  EXPECT_EQ(cover.arguments[4].real(), 0);
  // The first cell still stands where a 1920 by 1080 grid puts it.
  EXPECT_DOUBLE_EQ(Calls("draw_line_width").at(0).arguments[0].real(), kEw * 2 - kEw / 2.2 + 1);
}

TEST_F(TalentMenuDrawTest, TheMouseWakesOnAMoveOfMoreThanFivePixelsOutsideGamepadMode) {
  struct Case {
    double controller, dx, dy, before, after;
  };
  for (const Case& c : {Case{0, 5, 0, 0, 0}, Case{0, 5.1, 0, 0, 1}, Case{0, 0, 5.1, 0, 1}, Case{0, 4, 4, 0, 0},
                        Case{1, 300, 300, 1, 0}, Case{0, 0, 0, 1, 1}}) {
    game.SetGlobal("controller", c.controller);
    game.Set(menu, "mouse_active", c.before);
    game.Set(menu, "guix_prev", 100);
    game.Set(menu, "guiy_prev", 100);
    PointAt(100 + c.dx, 100 + c.dy);
    game.RunEvent(menu, EVENT_DRAW, 64);
    EXPECT_EQ(Var(menu, "mouse_active"), c.after) << c.controller << " " << c.dx << " " << c.dy;
    EXPECT_EQ(Var(menu, "guix_prev"), 100 + c.dx);
    EXPECT_EQ(Var(menu, "guiy_prev"), 100 + c.dy);
  }
}

TEST_F(TalentMenuDrawTest, TheCursorStepsWithWrapAroundInGamepadMode) {
  ConnectPad(0).deadzone = 0;
  SetPlayerDevices({-1, 0});
  Step(3);
  game.SetGlobal("controller", 1);
  struct Case {
    double x, y;
    int button;
    double to_x, to_y;
  };
  const int up = 32781, down = 32782, left = 32783, right = 32784;  // the d-pad
  // Down from the last tree is the button row, up from the button row the last tree.
  for (const Case& c : {Case{0, 0, down, 0, 1}, Case{0, 3, down, 0, -1}, Case{0, 2, down, 0, 3},
                        Case{1, -1, down, 1, 0}, Case{0, 0, up, 0, -1}, Case{0, -1, up, 0, 3},
                        Case{0, 3, up, 0, 2}, Case{3, -1, up, 3, 3}, Case{2, 1, right, 3, 1}, Case{3, 1, right, 0, 1},
                        Case{0, 2, left, 3, 2}, Case{0, -1, right, 2, -1}, Case{1, -1, right, 3, -1},
                        Case{2, -1, right, 0, -1}, Case{3, -1, right, 0, -1}, Case{0, -1, left, 3, -1},
                        Case{1, -1, left, 3, -1}, Case{2, -1, left, 0, -1}, Case{3, -1, left, 1, -1}}) {
    game.Set(menu, "controller_x_pos", c.x);
    game.Set(menu, "controller_y_pos", c.y);
    const size_t before = Sounds().size();
    pads[0].down[c.button] = true;
    Show(menu);
    pads[0].down[c.button] = false;
    Show(menu);
    EXPECT_EQ(Var(menu, "controller_x_pos"), c.to_x) << c.x << "," << c.y << " button " << c.button;
    EXPECT_EQ(Var(menu, "controller_y_pos"), c.to_y) << c.x << "," << c.y << " button " << c.button;
    const std::vector<double> sounds = Sounds();
    EXPECT_EQ(std::vector<double>(sounds.begin() + static_cast<long>(before), sounds.end()),
              std::vector<double>{202});
  }
}

TEST_F(TalentMenuDrawTest, AKeyBoundToADirectionStepsTwiceInGamepadMode) {
  game.SetGlobal("controller", 1);
  struct Case {
    double x, y;
    std::vector<int> keys;
    double to_x, to_y;
    size_t sounds;
  };
  // The arrows and W, A, S, D count once as the direction action and once as the key.
  for (const Case& c : {Case{0, 0, {40}, 0, 2, 1}, Case{0, 3, {40}, 0, -1, 1}, Case{0, 0, {38}, 0, 3, 1},
                        Case{0, 2, {40}, 0, -1, 1}, Case{2, 1, {39}, 0, 1, 1},
                        Case{1, 1, {83}, 1, 3, 1}, Case{0, 0, {40, 83}, 0, 2, 1}, Case{1, 1, {37, 39}, 1, 1, 0},
                        Case{1, 1, {40, 39}, 2, 3, 2}}) {
    game.Set(menu, "controller_x_pos", c.x);
    game.Set(menu, "controller_y_pos", c.y);
    const size_t before = Sounds().size();
    Keys(c.keys);
    Show(menu);
    EXPECT_EQ(Var(menu, "controller_x_pos"), c.to_x) << c.x << "," << c.y << " " << c.keys[0];
    EXPECT_EQ(Var(menu, "controller_y_pos"), c.to_y) << c.x << "," << c.y << " " << c.keys[0];
    EXPECT_EQ(Sounds().size() - before, c.sounds);
  }
}

TEST_F(TalentMenuDrawTest, KeysDoNothingOutsideGamepadMode) {
  Keys({40});
  EXPECT_EQ(Var(menu, "controller_y_pos"), 0);
  EXPECT_THAT(Sounds(), IsEmpty());
}

TEST_F(TalentMenuDrawTest, CellStatesAndTheirLinks) {
  game.Set(menu, "exp_points", 10);
  SetFlag(menu, 0, 0, 1);  // tree 0: column 0 bought, column 1 available (10 XP), column 2 locked
  game.RunEvent(menu, EVENT_DRAW, 64);
  // The links of row 0, one per column but the last, in the state colour of the cell on their left.
  std::vector<double> row0;
  for (const auto& d : Calls("draw_line_width_color")) {
    if (std::abs(d.arguments[1].real() - (360 + 30)) < 1e-6) row0.push_back(d.arguments[5].real());
  }
  EXPECT_THAT(row0, ElementsAre(kGold, kWhite, kGrey));
  EXPECT_EQ(Calls("draw_line_width_color").size(), 12u);
  // A bought cell gets a translucent gold fill.
  int fills = 0;
  for (const auto& d : Calls("draw_rectangle_color")) {
    if (d.alpha == 0.2 && d.arguments[4].real() == kGold) ++fills;
  }
  EXPECT_EQ(fills, 1);
  // Effect texts: white for bought and available, grey for locked.
  EXPECT_EQ(TextsDrawn("draw_text_ext_color", "Increases the attack speed of Dodor's tactical baton by 10%.")
                .at(0)
                .arguments[5]
                .real(),
            kWhite);
  EXPECT_EQ(TextsDrawn("draw_text_ext_color", "Increases the attack speed of Dodor's tactical baton by 20%.")
                .at(0)
                .arguments[5]
                .real(),
            kGrey);
  const auto label = TextsDrawn("draw_text_color", "BRAWLER II (20 XP)");
  ASSERT_EQ(label.size(), 1u);
  EXPECT_EQ(label[0].arguments[3].real(), 86 + 210 * 256 + 163 * 65536);
  EXPECT_EQ(label[0].arguments[0].real(), std::floor(kEw * 5));
}

TEST_F(TalentMenuDrawTest, BuyingAndRefundingFollowTheChainOfEachTree) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> owned;
    double xp;
    int x, y;
    double flag_after, xp_after;
    std::vector<double> sounds;
  };
  const std::vector<Case> cases = {
      {"first tier with 5 XP", {}, 5, 0, 0, 1, 0, {206}},
      {"first tier with 4 XP", {}, 4, 0, 0, 0, 4, {}},
      {"column 1 without column 0", {}, 100, 1, 2, 0, 100, {}},
      {"column 0 while column 1 is bought", {{0, 1}, {1, 1}}, 0, 0, 1, 1, 0, {}},
      {"column 1 refund", {{0, 1}, {1, 1}}, 0, 1, 1, 0, 10, {205}},
      {"last tier refund", {{0, 3}, {1, 3}, {2, 3}, {3, 3}}, 0, 3, 3, 0, 20, {205}},
      {"column 2 needs column 1", {{0, 0}}, 100, 2, 0, 0, 100, {}},
      {"gap: column 2 neither bought nor refunded", {{0, 2}, {2, 2}}, 100, 2, 2, 1, 100, {}},
      {"gap: column 0 refunds", {{0, 2}, {2, 2}}, 0, 0, 2, 0, 5, {205}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int x = 0; x < 4; ++x) {
      for (int y = 0; y < 4; ++y) SetFlag(menu, x, y, 0);
    }
    for (const auto& [x, y] : c.owned) SetFlag(menu, x, y, 1);
    game.Set(menu, "exp_points", c.xp);
    const size_t before = Sounds().size();
    ClickAt(menu, CellX(c.x), CellY(c.y));
    EXPECT_EQ(Flag(menu, c.x, c.y), c.flag_after);
    EXPECT_EQ(Var(menu, "exp_points"), c.xp_after);
    const std::vector<double> sounds = Sounds();
    EXPECT_EQ(std::vector<double>(sounds.begin() + static_cast<long>(before), sounds.end()), c.sounds);
  }
}

TEST_F(TalentMenuDrawTest, TheCursorActivatesOnlyInGamepadModeAndThePointerOnlyInMouseMode) {
  game.Set(menu, "exp_points", 20);
  // Mouse mode: the cursor on (0, 1) with the pointer elsewhere buys nothing.
  game.Set(menu, "controller_y_pos", 1);
  ClickAt(menu, 5, 5);
  EXPECT_EQ(Flag(menu, 0, 1), 0);
  // Gamepad mode: a click on a cell does nothing.
  game.SetGlobal("controller", 1);
  ClickAt(menu, CellX(0), CellY(2));
  EXPECT_EQ(Flag(menu, 0, 2), 0);
  EXPECT_EQ(Var(menu, "exp_points"), 20);
}

TEST_F(TalentMenuDrawTest, ThePointerOnACellsEdgeCountsAndTheBlackBarMovesTheHitBox) {
  game.Set(menu, "exp_points", 20);
  const double left = kEw * 2 - kEw / 2.2;
  ClickAt(menu, left, CellY(0));
  EXPECT_EQ(Flag(menu, 0, 0), 1);
  game.SetGlobal("Blackbar_Offset", 100);
  ClickAt(menu, left + 50, CellY(1));
  EXPECT_EQ(Flag(menu, 0, 1), 0);
  ClickAt(menu, left + 100, CellY(1));
  EXPECT_EQ(Flag(menu, 0, 1), 1);
}

TEST_F(TalentMenuDrawTest, ReadoutAndFinishShowWhetherAnythingIsAffordable) {
  struct Case {
    const char* what;
    double xp;
    int columns_bought;  // in every tree, from the left
    double readout, box;
    const char* text;
  };
  for (const Case& c : {Case{"nothing affordable", 0, 0, kGrey, kGold, "XP remaining: 0"},
                        Case{"cost equals XP", 5, 0, kGold, kGrey, "XP remaining: 5"},
                        Case{"all bought", 50, 4, kGrey, kGold, "XP remaining: 50"},
                        Case{"fraction", 2.5, 0, kGrey, kGold, "XP remaining: 2.50"},
                        Case{"first tiers bought, one short of the second", 9, 1, kGrey, kGold, "XP remaining: 9"},
                        Case{"first tiers bought, the second's price", 10, 1, kGold, kGrey, "XP remaining: 10"},
                        Case{"three tiers bought, the last's price", 20, 3, kGold, kGrey, "XP remaining: 20"}}) {
    SCOPED_TRACE(c.what);
    for (int x = 0; x < 4; ++x) {
      for (int y = 0; y < 4; ++y) SetFlag(menu, x, y, x < c.columns_bought ? 1 : 0);
    }
    game.Set(menu, "exp_points", c.xp);
    ForgetDrawn();
    game.RunEvent(menu, EVENT_DRAW, 64);
    const auto readout = TextsDrawn("draw_text_color", c.text);
    ASSERT_EQ(readout.size(), 1u);
    EXPECT_EQ(readout[0].arguments[3].real(), c.readout);
    EXPECT_EQ(readout[0].arguments[1].real(), std::floor(kEw * 4.25 - kEw / 2.2));
    EXPECT_EQ(TextsDrawn("draw_text_color", "FINISH").at(0).arguments[3].real(), c.box);
  }
}

TEST_F(TalentMenuDrawTest, TheHeaderUnderThePointerIsLitAndShowsItsDescription) {
  game.RunEvent(menu, EVENT_DRAW, 64);
  EXPECT_THAT(Calls("draw_roundrect_color"), IsEmpty());
  // "DEFENDER" is 80 wide (the stand-in text is 10 a character, 20 high), right-aligned at
  // floor(ew + ew / 2.2) and centred on the middle of row 0's boxes.
  const double header_x = std::floor(kEw + kEw / 2.2);
  const double header_y = 390;
  PointAt(header_x, header_y + 10);  // the corner of the hit box
  ForgetDrawn();
  game.RunEvent(menu, EVENT_DRAW, 64);
  const auto names = TextsDrawn("draw_text", "DEFENDER");
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0].colour, 254 + 143 * 256 + 25 * 65536);
  EXPECT_EQ(names[1].colour, 255 + 187 * 256 + 104 * 65536);
  EXPECT_EQ(names[1].arguments[0].real(), header_x);
  EXPECT_EQ(names[1].arguments[1].real(), header_y);
  const auto boxes = Calls("draw_roundrect_color");
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].arguments[4].real(), 0);
  EXPECT_FALSE(boxes[0].arguments[6].real() > 0.5);
  EXPECT_EQ(boxes[1].arguments[4].real(), 254 + 143 * 256 + 25 * 65536);
  EXPECT_TRUE(boxes[1].arguments[6].real() > 0.5);
  EXPECT_EQ(boxes[2].arguments[0].real(), boxes[1].arguments[0].real() - 1);
  // The 153-character description wraps at 612 and the box stands 10 pixels above the name.
  const auto text = Calls("draw_text_ext_transformed");
  ASSERT_EQ(text.size(), 1u);
  EXPECT_EQ(text[0].arguments[4].real(), 612);
  EXPECT_EQ(text[0].arguments[0].real(), 358 - 306);
  EXPECT_EQ(boxes[0].arguments[0].real(), 358 - 306 - 15 - 1);
  EXPECT_EQ(boxes[0].arguments[1].real(), 380 - 10 + 1);
  // Just outside the hit box: no tooltip.
  PointAt(header_x + 0.5, header_y);
  ForgetDrawn();
  game.RunEvent(menu, EVENT_DRAW, 64);
  EXPECT_THAT(Calls("draw_roundrect_color"), IsEmpty());
}

// The tree headers take the pointer in either mode (the stick moves it in gamepad mode), over the
// drawn name moved right by the letterbox bar; the selection cursor never opens a tooltip.
TEST_F(TalentMenuDrawTest, AHeaderIsLitByThePointerPastTheBlackBarInEitherMode) {
  // "DEFENDER" is 80 wide and 20 high: drawn from header_x - 80 to header_x, y 380 to 400.
  const double header_x = std::floor(kEw + kEw / 2.2);
  struct Case {
    const char* what;
    double bar, controller, x;
    bool lit;
  };
  const Case cases[] = {
      {"on the name", 0, 0, header_x - 40, true},
      {"on the name in gamepad mode", 0, 1, header_x - 40, true},
      {"bar 20: on the first 20 pixels of the drawn name", 20, 0, header_x - 75, false},
      {"bar 20: on the moved left edge", 20, 0, header_x - 60, true},
      {"bar 20: past the drawn name's end", 20, 0, header_x + 15, true},
      {"bar 20: past the moved right edge", 20, 0, header_x + 21, false},
      {"gamepad mode, the pointer away and the cursor on the first row", 0, 1, 5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game.SetGlobal("Blackbar_Offset", c.bar);
    game.SetGlobal("controller", c.controller);
    game.Set(menu, "controller_x_pos", 0);
    game.Set(menu, "controller_y_pos", 0);
    PointAt(c.x, 390);
    ForgetDrawn();
    game.RunEvent(menu, EVENT_DRAW, 64);
    EXPECT_EQ(Var(menu, "mouse_active"), c.controller == 1 ? 0 : 1);
    EXPECT_EQ(TextsDrawn("draw_text", "DEFENDER").size(), c.lit ? 2u : 1u);
    EXPECT_EQ(Calls("draw_roundrect_color").size(), c.lit ? 3u : 0u);
  }
  // Without tree names nothing of the headers is drawn, and nothing is read past the list.
  game.Call("ds_list_clear", {game.Get(menu, "talent_names")});
  game.SetGlobal("Blackbar_Offset", 0);
  PointAt(header_x - 40, 390);
  ForgetDrawn();
  game.RunEvent(menu, EVENT_DRAW, 64);
  EXPECT_THAT(TextsDrawn("draw_text", "DEFENDER"), IsEmpty());
  EXPECT_THAT(Calls("draw_roundrect_color"), IsEmpty());
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(TalentMenuDrawTest, ATooltipPastAnEdgeIsMovedBackOnce) {
  struct Case {
    const char* what;
    int length;
    double gui_width, left, text_x;
  };
  for (const Case& c : {Case{"past the left edge", 200, 1920, 15, 30}, Case{"past the right edge", 100, 500, 55, 70},
                        Case{"inside", 100, 1920, 143, 158}}) {
    SCOPED_TRACE(c.what);
    game.Call("ds_list_replace", {game.Get(menu, "talent_descriptions"), 0, std::string(c.length, 'a').c_str()});
    game.SetGlobal("gui_width", c.gui_width);
    PointAt(std::floor(kEw + kEw / 2.2), 390);
    ForgetDrawn();
    game.RunEvent(menu, EVENT_DRAW, 64);
    ASSERT_EQ(Calls("draw_roundrect_color").size(), 3u);
    EXPECT_EQ(Calls("draw_roundrect_color")[0].arguments[0].real() + 1, c.left);
    EXPECT_EQ(Calls("draw_text_ext_transformed")[0].arguments[0].real(), c.text_x);
  }
}

TEST_F(TalentMenuDrawTest, FinishCommitsSavesAndLeavesAfterFourSeconds) {
  game.SetGlobal("character", 55);
  game.Set(menu, "exp_points", 30);
  ClickAt(menu, CellX(0), CellY(3));  // a purchase on the screen's copy only
  ClickAt(menu, CellX(0), CellY(3));  // and given back: it commits as not bought
  ClickAt(menu, CellX(0), CellY(1));
  EXPECT_EQ(game.Call("ds_grid_get", {game.Global("ziv_talent_grid"), 0, 1}).real(), 0);
  const double finish_x = kEw * 5 + kEw / 2.2 - kEw / 4;
  const size_t before = Sounds().size();
  ClickAt(menu, finish_x, 65);
  EXPECT_EQ(game.Call("ds_grid_get", {game.Global("ziv_talent_grid"), 0, 1}).real(), 1);
  EXPECT_EQ(game.Call("ds_grid_get", {game.Global("ziv_talent_grid"), 0, 3}).real(), 0);
  EXPECT_EQ(game.Global("ziv_exp_points").real(), 25);
  EXPECT_EQ(Var(menu, "next_room_flag"), 1);
  EXPECT_EQ(game.RunScript("menu_test_cursor_sprite", {}, menu).real(), 999);
  EXPECT_EQ(game.Global("dim_music").real(), 1);
  EXPECT_EQ(game.Global("dim_ambience").real(), 1);
  const std::vector<double> sounds = Sounds();
  EXPECT_EQ(std::vector<double>(sounds.begin() + static_cast<long>(before), sounds.end()), std::vector<double>{201});
  const Value save = game.Global("Game_Save_Map");
  EXPECT_EQ(game.MapGet(save, "ziv_exp_points").real(), 25);
  EXPECT_EQ(game.MapGet(save, "dodor_exp_points").real(), 0);
  EXPECT_EQ(std::string(game.MapGet(save, "ziv_talent_grid").text()),
            std::string(game.Call("ds_grid_write", {game.Global("ziv_talent_grid")}).text()));
  EXPECT_TRUE(game.MapGet(save, "spider_talent_grid").is_string());
  EXPECT_EQ(game.LastError(), "");
  // Leaving: four seconds of steps, then Alarm 0 moves on.
  // Armed at four seconds of steps in the click's frame; the release frame counted one down.
  EXPECT_EQ(game.RunScript("menu_test_alarm", {0}, menu).real(), 4 * static_cast<double>(CurrentRoom->speed) - 1);
}

TEST_F(TalentMenuDrawTest, BackCommitsWithoutSavingAndReturnsToThePreviousRoom) {
  game.Call("room_goto", {1});
  Step();
  menu = MakeMenu();
  game.Set(menu, "exp_points", 10);
  ClickAt(menu, CellX(0), CellY(0));
  const double back_x = kEw * 2 - kEw / 2.2 + kEw / 4;
  PointAt(back_x, 65);
  IO_PostMouseDown(1, 0, 0);
  Show(menu);
  IO_PostMouseUp(1, 0, 0);
  Step();  // the room changes at the end of the step: the screen is gone after it
  EXPECT_EQ(game.Call("ds_grid_get", {game.Global("dodor_talent_grid"), 0, 0}).real(), 1);
  EXPECT_EQ(game.Global("dodor_exp_points").real(), 5);
  EXPECT_EQ(game.Global("cycle_menu").real(), 1);
  EXPECT_EQ(std::string(game.Global("previous_room").text()), "rm_talent_menu_2");
  EXPECT_EQ(Sounds().back(), 205);
  EXPECT_FALSE(game.MapGet(game.Global("Game_Save_Map"), "dodor_exp_points").is_number());
  EXPECT_EQ(CurrentRoomIndex, 0);
}

// FINISH and BACK are hit where the window shows them: moved right by the letterbox bar, edges
// included.
TEST_F(TalentMenuDrawTest, TheButtonsHitBoxesLieTheBlackBarToTheRight) {
  const double finish_right = kEw * 5 + kEw / 2.2;
  const double back_left = kEw * 2 - kEw / 2.2;
  struct Case {
    const char* what;
    const char* button;
    double bar, x;
    bool selected;
  };
  const Case cases[] = {
      {"FINISH, no bar, its right edge", "FINISH", 0, finish_right, true},
      {"FINISH, bar 20, 10 inside its drawn right edge", "FINISH", 20, finish_right - 10, true},
      {"FINISH, bar 20, on the moved right edge", "FINISH", 20, finish_right + 20, true},
      {"FINISH, bar 20, past the moved right edge", "FINISH", 20, finish_right + 21, false},
      {"FINISH, bar 20, 10 inside its drawn left edge", "FINISH", 20, finish_right - kEw / 2 + 10, false},
      {"BACK, no bar, its left edge", "BACK", 0, back_left, true},
      {"BACK, bar 20, 10 inside its drawn left edge", "BACK", 20, back_left + 10, false},
      {"BACK, bar 20, on the moved left edge", "BACK", 20, back_left + 20, true},
      {"BACK, bar 20, 10 past its drawn right edge", "BACK", 20, back_left + kEw / 2 + 10, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game.SetGlobal("Blackbar_Offset", c.bar);
    PointAt(c.x, 65);
    ForgetDrawn();
    game.RunEvent(menu, EVENT_DRAW, 64);
    EXPECT_EQ(TextsDrawn("draw_text_color", c.button).at(0).arguments[3].real() == kWhite, c.selected);
  }
}

TEST_F(TalentMenuDrawTest, TheButtonRowCursorPicksBackOrFinishWithTheAcceptInput) {
  game.SetGlobal("controller", 1);
  game.Set(menu, "controller_y_pos", -1);
  game.Set(menu, "controller_x_pos", 2);
  ForgetDrawn();
  game.RunEvent(menu, EVENT_DRAW, 64);
  EXPECT_EQ(TextsDrawn("draw_text_color", "FINISH").at(0).arguments[3].real(), kWhite);
  EXPECT_EQ(TextsDrawn("draw_text_color", "BACK").at(0).arguments[3].real(), kGrey);
  game.Set(menu, "controller_x_pos", 1);
  ForgetDrawn();
  game.RunEvent(menu, EVENT_DRAW, 64);
  EXPECT_EQ(TextsDrawn("draw_text_color", "BACK").at(0).arguments[3].real(), kWhite);
  // A click on FINISH in gamepad mode does nothing.
  ClickAt(menu, kEw * 5 + kEw / 2.2 - kEw / 4, 65);
  EXPECT_EQ(Var(menu, "next_room_flag"), 0);
}

// The pad's accept button acts on what the cursor selects in gamepad mode and on what the pointer
// is over in mouse mode, for the cells and for FINISH and BACK alike.
TEST_F(TalentMenuDrawTest, TheAcceptButtonActsOnTheCursorInGamepadModeAndOnThePointerInMouseMode) {
  ConnectPad(0).deadzone = 0;
  SetPlayerDevices({-1, 0});
  Step(3);
  const auto accept = [this](bool leaves = false) {
    pads[0].down[32769] = true;
    Show(menu);
    pads[0].down[32769] = false;
    if (leaves) Step();
    else Show(menu);
  };
  game.Set(menu, "exp_points", 20);
  struct Case {
    const char* what;
    double controller;
    int cursor_tree, pointer_tree, bought_tree;
  };
  for (const Case& c : {Case{"gamepad mode: the cursor's cell, not the pointer's", 1, 1, 2, 1},
                        Case{"mouse mode: the pointer's cell, not the cursor's", 0, 3, 0, 0}}) {
    SCOPED_TRACE(c.what);
    game.SetGlobal("controller", c.controller);
    game.Set(menu, "mouse_active", 1 - c.controller);
    game.Set(menu, "controller_x_pos", 0);
    game.Set(menu, "controller_y_pos", c.cursor_tree);
    PointAt(CellX(0), CellY(c.pointer_tree));
    accept();
    for (int tree : {c.cursor_tree, c.pointer_tree}) EXPECT_EQ(Flag(menu, 0, tree), tree == c.bought_tree ? 1 : 0);
  }
  EXPECT_EQ(Var(menu, "exp_points"), 10);

  const double finish_x = kEw * 5 + kEw / 2.2 - kEw / 4;
  // Mouse mode: the cursor on FINISH does nothing, the pointer on it does.
  game.Set(menu, "controller_x_pos", 3);
  game.Set(menu, "controller_y_pos", -1);
  PointAt(5, 5);
  accept();
  EXPECT_EQ(Var(menu, "next_room_flag"), 0);
  PointAt(finish_x, 65);
  accept();
  EXPECT_EQ(Var(menu, "next_room_flag"), 1);
  EXPECT_EQ(Sounds().back(), 201);

  // Gamepad mode: the cursor on column 2 of the button row is FINISH, on column 1 BACK.
  game.Call("room_goto", {1});
  Step();
  game.SetGlobal("cycle_menu", 0);
  game.SetGlobal("controller", 1);
  menu = MakeMenu();
  game.Set(menu, "controller_x_pos", 2);
  game.Set(menu, "controller_y_pos", -1);
  accept();
  EXPECT_EQ(Var(menu, "next_room_flag"), 1);
  game.Set(menu, "controller_x_pos", 1);
  accept(true);
  EXPECT_EQ(game.Global("cycle_menu").real(), 1);
  EXPECT_EQ(std::string(game.Global("previous_room").text()), "rm_talent_menu_2");
  EXPECT_EQ(CurrentRoomIndex, 0);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(TalentMenuDrawTest, TheRightStickMovesThePointerInGamepadModeOnly) {
  ConnectPad(0).deadzone = 0;
  SetPlayerDevices({-1, 0});
  game.StandIn("window_mouse_get_x", [](const std::vector<Value>&) { return Value(100); });
  game.StandIn("window_mouse_get_y", [](const std::vector<Value>&) { return Value(200); });
  game.StandIn("window_get_width", [](const std::vector<Value>&) { return Value(1920); });
  game.StandIn("window_get_height", [](const std::vector<Value>&) { return Value(1080); });
  game.SetGlobal("Gui_Scale_W", 1);
  game.SetGlobal("Gui_Scale_H", 1);
  struct Case {
    double controller, h, v;
    bool moves;
    double x, y;
    double sens = 20;
  };
  // The last two push the pointer past the window's edges, where it stops.
  for (const Case& c : {Case{1, 0.5, 0.1, true, 110, 202}, Case{1, 0.2, 0.2, false, 0, 0},
                        Case{1, 0, -0.3, true, 100, 194}, Case{0, 0.5, 0.5, false, 0, 0},
                        Case{1, -0.5, 1, true, 0, 500, 300}, Case{1, 1, -1, true, 1920, 0, 3000}}) {
    SCOPED_TRACE(c.h);
    game.SetGlobal("controller_sens", c.sens);
    game.SetGlobal("controller", c.controller);
    game.SetGlobal("Mouse_X", -1);
    game.SetGlobal("Mouse_Y", -1);
    pads[0].raw[32787] = c.h;
    pads[0].raw[32788] = c.v;
    Show(menu);
    EXPECT_NEAR(game.Global("Mouse_X").real(), c.moves ? c.x : -1, 1e-9);
    EXPECT_NEAR(game.Global("Mouse_Y").real(), c.moves ? c.y : -1, 1e-9);
  }
}

TEST_F(TalentMenuDrawTest, TheSelectedCellGetsAWideFrameInTheColourOfItsState) {
  game.Set(menu, "exp_points", 0);
  SetFlag(menu, 0, 0, 1);
  struct Case {
    double controller;
    int x, y;
    double colour;
  };
  // (0, 0) bought, (0, 1) locked (too dear), (1, 0) locked.
  for (const Case& c : {Case{0, 0, 0, kGold}, Case{0, 0, 1, kGrey}, Case{1, 0, 0, kGold}, Case{1, 1, 0, kGrey}}) {
    SCOPED_TRACE(c.controller);
    game.SetGlobal("controller", c.controller);
    if (c.controller == 1) {
      game.Set(menu, "controller_x_pos", c.x);
      game.Set(menu, "controller_y_pos", c.y);
      PointAt(5, 5);
    } else {
      PointAt(CellX(c.x), CellY(c.y));
    }
    ForgetDrawn();
    game.RunEvent(menu, EVENT_DRAW, 64);
    std::vector<double> wide;
    for (const auto& d : Calls("draw_line_width")) {
      if (d.arguments[4].real() == 4) wide.push_back(d.colour);
    }
    EXPECT_EQ(wide, std::vector<double>(4, c.colour));
  }
  // The cursor selects nothing in mouse mode, nor from the button row or row 4 in gamepad mode.
  for (double row : {-1.0, 4.0}) {
    game.Set(menu, "controller_y_pos", row);
    ForgetDrawn();
    game.RunEvent(menu, EVENT_DRAW, 64);
    for (const auto& d : Calls("draw_line_width")) EXPECT_NE(d.arguments[4].real(), 4);
  }
}

TEST_F(TalentMenuDrawTest, APurchaseShowsInTheCellsVisitedAfterItInTheSameFrame) {
  game.Set(menu, "exp_points", 15);
  auto row0_links = [&] {
    std::vector<double> out;
    for (const auto& d : Calls("draw_line_width_color")) {
      if (std::abs(d.arguments[1].real() - 390) < 1e-6) out.push_back(d.arguments[5].real());
    }
    return out;
  };
  PointAt(CellX(0), CellY(0));
  IO_PostMouseDown(1, 0, 0);
  ForgetDrawn();
  Show(menu);
  // The bought cell keeps this frame's white; the next tier, drawn later, is already available.
  EXPECT_THAT(row0_links(), ElementsAre(kWhite, kWhite, kGrey));
  IO_PostMouseUp(1, 0, 0);
  ForgetDrawn();
  Show(menu);
  EXPECT_THAT(row0_links(), ElementsAre(kGold, kWhite, kGrey));
  EXPECT_EQ(Var(menu, "exp_points"), 10);
}

TEST_F(TalentMenuDrawTest, FinishAgainWhileLeavingRepeatsItAndBackStillLeaves) {
  const double finish_x = kEw * 5 + kEw / 2.2 - kEw / 4;
  ClickAt(menu, finish_x, 65);
  const double full = 4 * static_cast<double>(CurrentRoom->speed);
  Step(10);
  EXPECT_EQ(game.RunScript("menu_test_alarm", {0}, menu).real(), full - 11);
  ClickAt(menu, finish_x, 65);  // the count starts again
  EXPECT_EQ(game.RunScript("menu_test_alarm", {0}, menu).real(), full - 1);
  const std::vector<double> sounds = Sounds();
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), 201.0), 2);
  game.Call("room_goto", {1});
  Step();
  menu = MakeMenu();
  game.Set(menu, "next_room_flag", 1);
  PointAt(kEw * 2 - kEw / 2.2 + kEw / 4, 65);
  IO_PostMouseDown(1, 0, 0);
  Show(menu);
  IO_PostMouseUp(1, 0, 0);
  Step();
  EXPECT_EQ(CurrentRoomIndex, 0);
  EXPECT_EQ(game.Global("cycle_menu").real(), 1);
}

// A stored flag other than 0 or 1 (nothing checks a saved grid's values) is not bought: it draws as
// available, does not lock the tier to its right, and neither buys, refunds nor unlocks anything.
TEST_F(TalentMenuDrawTest, AFlagNeitherZeroNorOneIsLeftAlone) {
  game.Set(menu, "exp_points", 100);
  SetFlag(menu, 0, 0, 2);
  ForgetDrawn();
  game.RunEvent(menu, EVENT_DRAW, 64);
  std::vector<double> row0;
  for (const auto& d : Calls("draw_line_width_color")) {
    if (std::abs(d.arguments[1].real() - (360 + 30)) < 1e-6) row0.push_back(d.arguments[5].real());
  }
  EXPECT_THAT(row0, ElementsAre(kWhite, kWhite, kGrey));
  for (int column : {0, 1}) ClickAt(menu, CellX(column), CellY(0));
  EXPECT_EQ(Flag(menu, 0, 0), 2);
  EXPECT_EQ(Flag(menu, 1, 0), 0);
  EXPECT_EQ(Var(menu, "exp_points"), 100);
  EXPECT_THAT(Sounds(), IsEmpty());
}

TEST_F(TalentMenuDrawTest, XpWithinTheToleranceBelowTheCostStillBuys) {
  game.Set(menu, "exp_points", 4.999995);
  ClickAt(menu, CellX(0), CellY(1));
  EXPECT_EQ(Flag(menu, 0, 1), 1);
  EXPECT_NEAR(Var(menu, "exp_points"), -0.000005, 1e-9);
  EXPECT_THAT(Sounds(), ElementsAre(206));
}

// Up outranks right in one frame; a set up latch holds back only up, so right then fires.
TEST_F(TalentMenuDrawTest, OnePadDirectionAFrameAndALatchHoldsOnlyItsOwn) {
  ConnectPad(0).deadzone = 0;
  SetPlayerDevices({-1, 0});
  Step(3);
  game.SetGlobal("controller", 1);
  const int up = 32781, right = 32784;
  struct Case {
    double cycle_up;
    double to_x, to_y;
  };
  for (const Case& c : {Case{0, 1, 0}, Case{1, 2, 1}}) {
    SCOPED_TRACE(c.cycle_up);
    game.Set(menu, "controller_x_pos", 1);
    game.Set(menu, "controller_y_pos", 1);
    game.Set(menu, "cycle_up", c.cycle_up);
    pads[0].down[up] = pads[0].down[right] = true;
    Show(menu);
    pads[0].down[up] = pads[0].down[right] = false;
    Show(menu);
    EXPECT_EQ(Var(menu, "controller_x_pos"), c.to_x);
    EXPECT_EQ(Var(menu, "controller_y_pos"), c.to_y);
  }
}


// Random clicks over the grid, checked click by click against the chain rule: at most one purchase
// or refund with its sound, the balance always the earned XP less the price of what is bought, and
// FINISH and the next visit's set-up both arrive at that same balance.
TEST_F(TalentMenuDrawTest, RandomClicksKeepTheBalanceAndTheChainOfEveryTree) {
  SetObjectives({{"1", 1, 30}, {"2", 1, 25}, {"6", 1, 15}, {"3", 1, 50}});
  Own("dodor_talent_grid", {{0, 1}, {1, 1}});
  menu = MakeMenu();
  const double earned = 70;
  double owned[4][4] = {};
  owned[0][1] = owned[1][1] = 1;
  double xp = earned - 15;
  ASSERT_EQ(Var(menu, "exp_points"), xp);
  std::mt19937 random(51);
  for (int click = 0; click < 120; ++click) {
    const int i = static_cast<int>(random() % 4);
    const int j = static_cast<int>(random() % 4);
    const double cost = 5.0 * (i + 1);
    std::vector<double> sound;
    if (i == 0 || owned[i - 1][j] == 1) {
      if (owned[i][j] == 1) {
        if (i == 3 || owned[i + 1][j] == 0) {
          owned[i][j] = 0;
          xp += cost;
          sound = {205};
        }
      } else if (xp >= cost) {
        owned[i][j] = 1;
        xp -= cost;
        sound = {206};
      }
    }
    const size_t before = Sounds().size();
    ClickAt(menu, CellX(i), CellY(j));
    SCOPED_TRACE(testing::Message() << "click " << click << " on (" << i << ", " << j << ")");
    const std::vector<double> sounds = Sounds();
    ASSERT_EQ(std::vector<double>(sounds.begin() + static_cast<long>(before), sounds.end()), sound);
    ASSERT_EQ(Var(menu, "exp_points"), xp);
    double spent = 0;
    for (int x = 0; x < 4; ++x) {
      for (int y = 0; y < 4; ++y) {
        ASSERT_EQ(Flag(menu, x, y), owned[x][y]) << x << "," << y;
        spent += owned[x][y] * 5 * (x + 1);
        if (x > 0 && owned[x][y] == 1) {
          ASSERT_EQ(owned[x - 1][y], 1);
        }
      }
    }
    ASSERT_EQ(xp, earned - spent);
  }
  ClickAt(menu, kEw * 5 + kEw / 2.2 - kEw / 4, 65);
  EXPECT_EQ(game.Global("dodor_exp_points").real(), xp);
  CInstance* again = MakeMenu();
  EXPECT_EQ(Var(again, "exp_points"), xp);
  for (int x = 0; x < 4; ++x) {
    for (int y = 0; y < 4; ++y) {
      EXPECT_EQ(game.Call("ds_grid_get", {game.Global("dodor_talent_grid"), x, y}).real(), owned[x][y]);
      EXPECT_EQ(Flag(again, x, y), owned[x][y]);
    }
  }
}

}  // namespace
}  // namespace xyl::test
