// The game options of the generated game, opened from the pause menu of a level. Taken with the
// keys, each row does what it says at once (the window's mode, the lighting, the sneak toggle and
// the grenades; the text-size hint nothing); the sneak toggle is in force as soon as play resumes,
// and the Escape that resumes saves the choices, which the game starts again in after a restart.
// Taken with the mouse, a click on a drawn tick box (the in-play layout: the larger fonts, the rows
// an 11.75th of the GUI's height apart; on the title screen the smaller fonts, a 17.5th) turns its
// option over, fullscreen or not.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/rooms/GeneratedRoomsGame.h"
#include "runner/IO/IO_Input.h"

namespace xyl::test {
namespace game_options_in_play_test {

constexpr int kLevelRoom = 12;  // rm_2_0
constexpr int kTitleRoom = 4;
constexpr int kOptionsMenu = 253;
constexpr int kSettingsHub = 250;
constexpr int kEnter = 13;
constexpr int kShift = 16;
constexpr int kEscape = 27;
constexpr int kDown = 40;
constexpr int kStealthState = 3;

class GameOptionsInPlay : public EveryGeneratedRoom {
 protected:
  // The menus act on the release, in the step after the key went down.
  void Accept() {
    Tap(kEnter);
    game.Step();
  }
  // Down until the cursor of `menu` (the options menu unless named) is on `row`.
  void DownTo(double row, const char* menu = "obj_video_menu") {
    const auto mpos = [&] { return game.Get(game.Instances(menu).at(0), "mpos").real(); };
    for (int i = 0; i < 12 && mpos() != row; ++i) {
      Tap(kDown);
      game.Step();
    }
    ASSERT_EQ(mpos(), row);
  }
  // In the level: Escape, "Settings", then the hub's "Game".
  void OpenOptions() {
    ASSERT_NO_FATAL_FAILURE(Enter(kLevelRoom));
    game.Step(60);
    Tap(kEscape);
    game.Step(5);
    for (int i = 0; i < 3; ++i) {
      Tap(kDown);
      game.Step();
    }
    Accept();  // "Settings"
    game.Step(30);
    Tap(kDown);
    game.Step();
    Accept();  // "Game"
    game.Step(30);
    ASSERT_EQ(MenuInControl(), kOptionsMenu);
  }
  CInstance* Options() { return game.Instances("obj_video_menu").at(0); }
  double Mpos() { return game.Get(Options(), "mpos").real(); }
  double Fullscreen() { return game.Call("window_get_fullscreen").real(); }
  // What the rows change: the window's mode, then the three globals.
  std::vector<double> Chosen() {
    return {Fullscreen(), G("aura_active"), G("stealth_toggle"), G("grenade_impact")};
  }
  std::vector<double> Ticks() {
    const Value selected = game.Get(Options(), "selected");
    return {selected.at(0).real(), selected.at(1).real(), selected.at(2).real(), selected.at(3).real()};
  }
  // The ticks as the rows show the options: the lighting row is ticked while the lighting is off.
  static std::vector<double> Shown(const std::vector<double>& o) { return {o[0], 1 - o[1], o[2], o[3]}; }
};

TEST_F(GameOptionsInPlay, EachRowTakenWithTheKeysIsInForceAndTheGameStartsAgainInIt) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(OpenOptions());
  for (int row = 0; row <= 4; ++row) {
    SCOPED_TRACE(row);
    ASSERT_NO_FATAL_FAILURE(DownTo(row));
    std::vector<double> wanted = Chosen();
    if (row < 4) wanted[static_cast<size_t>(row)] = 1 - wanted[static_cast<size_t>(row)];
    Accept();
    game.Step(2);
    EXPECT_EQ(Chosen(), wanted);
    EXPECT_EQ(Ticks(), Shown(wanted));
    EXPECT_EQ(MenuInControl(), kOptionsMenu);
  }
  const std::vector<double> chosen = Chosen();
  ASSERT_EQ(chosen[2], 1) << "the sneak toggles";

  Tap(kEscape);
  game.Step(40);
  ASSERT_EQ(MenuInControl(), -1);
  ASSERT_EQ(G("pause"), 0);
  CInstance* player = Player();
  ASSERT_NE(player, nullptr);
  // A tap of the sneak key keeps the character sneaking after the key is let go, and the next
  // tap ends it.
  for (double state : {kStealthState, 0}) {
    Tap(kShift);
    game.Step(5);
    EXPECT_EQ(game.Get(player, "state").real(), state);
  }
  Collect("in the level");

  // The globals and the window outlive a restart: turned over here, only the saved settings can
  // bring the choices back.
  game.Call("window_set_fullscreen", {1 - chosen[0]});
  for (const char* name : {"aura_active", "stealth_toggle", "grenade_impact"}) game.SetGlobal(name, 1 - G(name));
  game.Call("game_restart");
  game.Step();
  for (int i = 0; i < 3000 && CurrentRoomIndex != kTitleRoom; ++i) game.Step();
  ASSERT_EQ(CurrentRoomIndex, kTitleRoom);
  EXPECT_EQ(Chosen(), chosen);
  Collect("after the restart");
  EXPECT_EQ(failures_, "");
}

class GameOptionsByMouse : public GameOptionsInPlay {
 protected:
  // The pointer outlives the game: left over a row, it would take the rows of the next test's menus.
  void TearDown() override {
    IO_PostMouseMove(0, 0);
    GameOptionsInPlay::TearDown();
  }
  void PointAt(double x, double y) { PointAtGui(x + G("Blackbar_Offset"), y); }
  // The middle of row r's tick box, or of the Confirm bar: the in-play layout in a level, the
  // smaller one on the title screen.
  void PointAtRow(int r) {
    CInstance* menu = Options();
    const double w = game.Get(menu, "w_width").real();
    const double h = game.Get(menu, "w_height").real();
    const bool in_play = Player() != nullptr;
    game.Call("draw_set_font", {game.Global(in_play ? "fnt_80" : "fnt_60")});
    const double title = game.Call("string_width", {Value("KESTRUNE")}).real();
    game.Call("draw_set_font", {game.Global(in_play ? "fnt_34" : "fnt_24")});
    const double box = game.Call("string_height", {Value("|")}).real() / 1.75;
    const double space = h / (in_play ? 11.75 : 17.5);
    const double first = h / (6 + (in_play ? -0.49 : -4.1325)) + space + (space - space / 2.5);
    PointAt(w / 2 - title / 2 + (r == 5 ? title / 2 : box / 2), first + r * space);
  }
  // On the title screen: "Settings", then the hub's "Game".
  void OpenOptionsFromTheTitle() {
    for (int i = 0; i < 3000 && CurrentRoomIndex != kTitleRoom; ++i) game.Step();
    ASSERT_EQ(CurrentRoomIndex, kTitleRoom);
    game.Step(30);
    ASSERT_NO_FATAL_FAILURE(DownTo(2, "obj_start_menu"));  // "Settings"
    Accept();
    game.Step(30);
    ASSERT_NO_FATAL_FAILURE(DownTo(1, "obj_settings_menu"));  // "Game"
    Accept();
    game.Step(30);
    ASSERT_EQ(MenuInControl(), kOptionsMenu);
  }
  // Round the option rows twice: the Fullscreen row switches the mode on the first pass and back
  // on the second, so every other row is clicked in both modes; then a click on "Confirm".
  void ClickEveryRowInBothModes() {
    for (int pass = 0; pass < 2; ++pass) {
      for (int row : {1, 2, 3, 0}) {
        SCOPED_TRACE(std::to_string(pass) + " " + std::to_string(row));
        PointAtRow(row);
        EXPECT_EQ(Mpos(), row);
        std::vector<double> wanted = Chosen();
        wanted[static_cast<size_t>(row)] = 1 - wanted[static_cast<size_t>(row)];
        Click();
        game.Step(2);
        EXPECT_EQ(Chosen(), wanted);
        EXPECT_EQ(Ticks(), Shown(wanted));
      }
    }
    PointAtRow(5);
    EXPECT_EQ(Mpos(), 5);
    Click();
    game.Step(30);
    EXPECT_EQ(MenuInControl(), kSettingsHub);
  }
};

TEST_F(GameOptionsByMouse, AClickOnEachTickBoxTurnsItsOptionOverInEitherWindowMode) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(OpenOptions());
  ClickEveryRowInBothModes();
  Collect("clicks");
  EXPECT_EQ(failures_, "");
}

TEST_F(GameOptionsByMouse, OnTheTitleScreenAClickOnEachTickBoxTurnsItsOptionOverInEitherWindowMode) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(OpenOptionsFromTheTitle());
  ASSERT_EQ(Player(), nullptr);
  ClickEveryRowInBothModes();
  Collect("clicks on the title screen");
  EXPECT_EQ(failures_, "");
}

}  // namespace game_options_in_play_test
}  // namespace xyl::test
