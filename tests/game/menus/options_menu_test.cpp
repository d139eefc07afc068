// The game options menu's object: its fields and rows on desktops and consoles, Destroy and
// Alarm 0, the Step's ticks, each row's option as a table (the value toggled, the settings key
// written, the sound), the fullscreen switch through the display manager, the window mode written
// on leaving and on a switch while fading out, the hand-back to the settings hub with its row, and
// the texts in the current language.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/menus/OptionsMenuGame.h"
#include "runner/Room/CRoom.h"

namespace xyl::test {
namespace {

using ::testing::ElementsAre;

class OptionsMenuTest : public OptionsMenuGameTest {
 protected:
  double Cursor() { return game.RunScript("menu_test_cursor_sprite", {}, video).real(); }
  double Depth() { return game.RunScript("menu_test_depth", {}, video).real(); }
  // A fresh menu for the platform, opened by the hub.
  void Remake(bool console) {
    game.Call("instance_destroy", {video->id});
    game.SetGlobal("Is_Console", console ? 1 : 0);
    video = game.Create("obj_video_menu", 0, 0, "controllers");
    Open();
  }
  // Enter pressed and released on the current row; only this menu's Step runs.
  void Accept() {
    IO_PostKeyDown(13, false);
    Update();
    IO_PostKeyUp(13);
    Update();
    game.RunEvent(video, EVENT_STEP, 0);
  }
};

TEST_F(OptionsMenuTest, CreateSetsTheRowsOfThePlatformAndEveryField) {
  EXPECT_THAT(Rows(), ElementsAre("Fullscreen", "Simple Lighting (Better Performance)", "Toggle Sneak (KB+M Only)",
                                  "Grenades Detonate on Contact", "Press +/- to Change Text Size", "Confirm"));
  EXPECT_EQ(std::string(game.Get(video, "title_text").text()), "GAME");
  EXPECT_THAT(Ticks(), ElementsAre(0, 0, 0, 0, 0));
  for (const auto& [name, value] : std::vector<std::pair<const char*, double>>{
           {"menu_surface", -1}, {"mpos", 0}, {"dim_alpha", 1}, {"dim_alpha_increase", 0.1}, {"dim_out", 0},
           {"stored_language_index", 0}, {"text_scale", 1}, {"active", 0}, {"interactable", 0}, {"w_width", 1920},
           {"w_height", 1080}, {"space", 108}, {"fade_alpha", 0}, {"fade_flag", 0}, {"next_level_flag", 0},
           {"mouse_active", 1}, {"mouse_hover_flag", 0}, {"guix", 0}, {"guiy", 0}, {"guix_prev", 0},
           {"guiy_prev", 0}, {"cycle_down", 0}, {"cycle_up", 0}, {"fading", 0}, {"active_index", 0}}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Var(video, name), value);
  }
  EXPECT_EQ(Var(video, "dim_object"), video->id);
  EXPECT_EQ(Cursor(), 995);
  EXPECT_EQ(Depth(), -9999);
  // Fullscreen at creation ticks row 0, whatever that row is; a console has three rows.
  *fullscreen = true;
  game.SetGlobal("Is_Console", 1);
  CInstance* console = game.Create("obj_video_menu", 0, 0, "controllers");
  const Value menu = game.Get(console, "menu");
  EXPECT_EQ(game.Call("array_length_1d", {menu}).real(), 3);
  EXPECT_EQ(std::string(menu.at(0).text()), "Simple Lighting (Better Performance)");
  EXPECT_EQ(std::string(menu.at(2).text()), "Confirm");
  EXPECT_EQ(game.Get(console, "selected").at(0).real(), 1);
  // Idle, it steps and draws without reading anything unset.
  const std::string before = game.LastError();
  Frame(3);
  EXPECT_EQ(game.LastError(), before);
  game.Call("instance_destroy", {console->id});
  EXPECT_EQ(Cursor(), 999);
}

TEST_F(OptionsMenuTest, AlarmZeroGoesToTheNextRoom) {
  game.RunEvent(video, EVENT_ALARM, 0);
  game.Step();
  EXPECT_EQ(CurrentRoomIndex, 1);
}

TEST_F(OptionsMenuTest, WhileTakingInputTheTicksFollowTheLiveSettings) {
  Open();
  *fullscreen = true;
  game.SetGlobal("aura_active", 0);
  game.SetGlobal("stealth_toggle", 1);
  game.SetGlobal("grenade_impact", 0.7);  // not 1: unticked
  Frame();
  EXPECT_THAT(Ticks(), ElementsAre(1, 1, 1, 0, 0));
  EXPECT_EQ(Depth(), -15998);
}

TEST_F(OptionsMenuTest, EachRowAsATableOfWhatConfirmingItDoes) {
  struct Case {
    const char* what;
    bool console;
    double mpos;
    const char* global;  // the setting toggled, if any
    double before, after;
    const char* key;
    std::vector<double> sounds;
    bool handsBack;
  };
  for (const Case& c : {
           Case{"lighting on a desktop", false, 1, "aura_active", 1, 0, "aura_active", {206}, false},
           Case{"lighting from 0.3", false, 1, "aura_active", 0.3, 1, "aura_active", {206}, false},
           Case{"sneak", false, 2, "stealth_toggle", 0, 1, "stealth_toggle", {206}, false},
           Case{"grenades from 0.7", false, 3, "grenade_impact", 0.7, 0, "grenade_impact", {206}, false},
           // True as a condition is above 0.5 exactly, without the comparison's tolerance.
           Case{"sneak from just above a half", false, 2, "stealth_toggle", 0.500003, 0, "stealth_toggle", {206},
                false},
           Case{"lighting from a half", false, 1, "aura_active", 0.5, 1, "aura_active", {206}, false},
           Case{"the text-size hint", false, 4, nullptr, 0, 0, nullptr, {}, false},
           Case{"Confirm on a desktop", false, 5, nullptr, 0, 0, "window", {205}, true},
           Case{"lighting on a console", true, 0, "aura_active", 1, 0, "aura_active", {206}, false},
           Case{"grenades on a console", true, 1, "grenade_impact", 0, 1, "grenade_impact", {206}, false},
           Case{"Confirm on a console", true, 2, nullptr, 0, 0, nullptr, {205}, true},
           Case{"a console has no row 3", true, 3, nullptr, 0, 0, nullptr, {}, false},
       }) {
    SCOPED_TRACE(c.what);
    game.RunScript("game_settings_ini");
    Remake(c.console);
    game.Set(hub, "mpos", 2);
    if (c.global != nullptr) game.SetGlobal(c.global, c.before);
    game.Set(video, "mpos", c.mpos);
    ForgetCalls();
    Accept();
    if (c.global != nullptr) {
      EXPECT_EQ(G(c.global), c.after);
      EXPECT_EQ(Stored(c.key), c.after);
    } else if (c.key != nullptr) {
      EXPECT_EQ(Stored(c.key), 2);  // windowed, no display manager
    } else {
      EXPECT_EQ(Stored("window"), -99);
    }
    EXPECT_EQ(SoundsSince(), c.sounds);
    EXPECT_EQ(Var(video, "dim_out"), c.handsBack ? 1 : 0);
    if (c.handsBack) {
      EXPECT_EQ(Var(video, "dim_object"), game.ObjectIndex("obj_settings_menu"));
      EXPECT_EQ(Var(hub, "mpos"), 0);  // no left release
    } else {
      EXPECT_EQ(Var(hub, "mpos"), 2);
    }
  }
}

TEST_F(OptionsMenuTest, NothingActsBeforeTheFirstDrawnFrameNorBackWithThePointerInUse) {
  ConnectPlayerPad();
  game.Set(video, "active", 1);
  game.Set(video, "mpos", 1);
  Accept();
  EXPECT_EQ(G("aura_active"), 1);
  EXPECT_EQ(Depth(), -9999);
  Draw();
  game.Set(video, "mouse_active", 1);
  Press({}, {kFace2});
  EXPECT_EQ(Var(video, "dim_out"), 0);
  game.Set(video, "mouse_active", 0);
  Press({}, {kFace2});
  EXPECT_EQ(Var(video, "dim_out") == 1 || Var(hub, "active") == 1, true);
  EXPECT_EQ(Var(hub, "mpos"), 0);
  EXPECT_EQ(Stored("window"), 2);
}

// Back and accept in the same step: the hand-back does not end the step, so the current row is
// still carried out after it.
TEST_F(OptionsMenuTest, BackAndAcceptInOneStepHandBackAndStillCarryOutTheRow) {
  ConnectPlayerPad();
  Open();
  game.Set(video, "mouse_active", 0);
  game.Set(video, "mpos", 1);
  game.Set(hub, "mpos", 3);
  ForgetCalls();
  pads[0].down[kFace2] = true;
  pads[0].down[kFace1] = true;
  Step();
  pads[0].down[kFace2] = false;
  pads[0].down[kFace1] = false;
  EXPECT_EQ(Stored("window"), 2);
  EXPECT_EQ(Var(hub, "mpos"), 0);
  EXPECT_EQ(G("aura_active"), 0);
  EXPECT_EQ(Stored("aura_active"), 0);
  EXPECT_THAT(SoundsSince(), ElementsAre(205, 206));
}

TEST_F(OptionsMenuTest, TheWindowModeWrittenOnLeavingFollowsTheWindowAndTheZoom) {
  CInstance* display = game.Create("obj_display_manager");
  SetMenuGlobals();
  struct Case {
    const char* what;
    bool fullscreen;
    double zoom, maxZoom, window;
  };
  for (const Case& c : {Case{"fullscreen", true, 2, 4, 0}, Case{"windowed below the largest zoom", false, 2, 4, 1},
                        Case{"windowed at the largest zoom", false, 4, 4, 2}}) {
    SCOPED_TRACE(c.what);
    game.RunScript("game_settings_ini");
    Remake(false);
    *fullscreen = c.fullscreen;
    game.Set(display, "zoom", c.zoom);
    game.Set(display, "max_zoom", c.maxZoom);
    game.Set(video, "mpos", 5);
    Accept();
    EXPECT_EQ(Stored("window"), c.window);
  }
}

TEST_F(OptionsMenuTest, TheFullscreenRowSwitchesTheWindowThroughTheDisplayManager) {
  CInstance* display = game.Create("obj_display_manager");
  SetMenuGlobals();
  game.Set(display, "_window_w", 1440);
  game.Set(display, "_window_h", 810);
  Open();
  for (bool windowed : {true, false}) {
    SCOPED_TRACE(windowed);
    *fullscreen = !windowed;
    game.Set(video, "mpos", 0);
    ForgetCalls();
    Accept();
    EXPECT_EQ(*fullscreen, windowed);
    EXPECT_THAT(Numbers("window_set_size").back(), ElementsAre(1440, 810));
    EXPECT_EQ(Since("window_set_size").size(), 1u);
    EXPECT_EQ(Since("surface_resize").back().arguments[1].real(), 1440);
    EXPECT_THAT(Numbers("display_set_gui_size").back(), ElementsAre(1920, 1080));
    EXPECT_EQ(game.RunScript("menu_test_alarm", {0}, display).real(), 1);
    EXPECT_THAT(SoundsSince(), ElementsAre(206));
    EXPECT_EQ(Stored("window"), -99);  // written when leaving
  }
  // The tick shows the new mode from the next step.
  *fullscreen = true;
  game.RunEvent(video, EVENT_STEP, 0);
  EXPECT_EQ(Ticks()[0], 1);
}

// The menu takes input while it fades out, so the window can still be switched after Back or
// Confirm has written "window": the map takes the mode the menu leaves with, else the hub saves the
// old one and the next start opens in it. A switch in the same step as Back runs after Back and
// leaves the map with the mode from before it; staying, only leaving writes.
TEST_F(OptionsMenuTest, AWindowSwitchedOnTheWayOutReachesTheSettingsMap) {
  enum How { kAfterBack, kAfterConfirm, kWithBack, kStaying };
  struct Case {
    const char* what;
    How how;
    bool fullscreenBefore;
    double stored;  // no display manager: a window reads 2
    bool leaves;
  };
  ConnectPlayerPad();
  for (const Case& c : {Case{"after Back, to fullscreen", kAfterBack, false, 0, true},
                        Case{"after Back, to a window", kAfterBack, true, 2, true},
                        Case{"after Confirm", kAfterConfirm, false, 0, true},
                        Case{"in the same step as Back", kWithBack, false, 2, true},
                        Case{"staying", kStaying, false, -99, false}}) {
    SCOPED_TRACE(c.what);
    game.RunScript("game_settings_ini");
    *fullscreen = c.fullscreenBefore;
    Remake(false);
    game.Set(video, "dim_alpha", 1);  // faded in: the fade-out takes ten steps
    game.Set(video, "mouse_active", 0);
    switch (c.how) {
      case kAfterBack:
        Press({}, {kFace2});
        Tap(13);
        break;
      case kAfterConfirm:
        game.Set(video, "mpos", 5);
        Tap(13);
        game.Set(video, "mpos", 0);
        Tap(13);
        break;
      case kWithBack: Press({}, {kFace2, kFace1}); break;
      case kStaying: Tap(13); break;
    }
    EXPECT_EQ(*fullscreen, !c.fullscreenBefore);
    EXPECT_EQ(Var(video, "dim_out") == 1, c.leaves);
    EXPECT_EQ(Stored("window"), c.stored);
  }
}

TEST_F(OptionsMenuTest, ALeftReleaseOnConfirmGivesTheHubThisMenusRow) {
  Open();
  game.Set(video, "mpos", 5);
  game.Set(video, "mouse_hover_flag", 1);
  IO_PostMouseDown(1, 0, 0);
  Update();
  IO_PostMouseUp(1, 0, 0);
  Update();
  game.RunEvent(video, EVENT_STEP, 0);
  EXPECT_EQ(Var(video, "dim_out"), 1);
  EXPECT_EQ(Var(hub, "mpos"), 5);
  // Without the hover flag a release chooses nothing.
  Remake(false);
  game.Set(video, "mpos", 5);
  IO_PostMouseDown(1, 0, 0);
  Update();
  IO_PostMouseUp(1, 0, 0);
  Update();
  game.RunEvent(video, EVENT_STEP, 0);
  EXPECT_EQ(Var(video, "dim_out"), 0);
}

TEST_F(OptionsMenuTest, RowTextsAndTheTitleFollowTheLanguage) {
  SetLocalisation({{"Fullscreen", "Plein écran", "Pantalla completa"},
                   {"GAME", "JEU", "JUEGO"},
                   {"Confirm", "Confirmer", "Confirmar"}});
  game.SetGlobal("language_index", 1);
  game.Step();  // idle: translated all the same
  EXPECT_EQ(Rows()[0], "Plein écran");
  EXPECT_EQ(Rows()[1], "Simple Lighting (Better Performance)");  // not in the table: kept
  EXPECT_EQ(Rows()[5], "Confirmer");
  EXPECT_EQ(std::string(game.Get(video, "title_text").text()), "JEU");
  EXPECT_EQ(Var(video, "stored_language_index"), 1);
  game.SetGlobal("language_index", 2);
  game.Step();
  EXPECT_EQ(Rows()[0], "Pantalla completa");
  EXPECT_EQ(std::string(game.Get(video, "title_text").text()), "JUEGO");
  game.SetGlobal("language_index", 0);
  game.Step();
  EXPECT_EQ(Rows()[0], "Fullscreen");
  EXPECT_EQ(Rows()[5], "Confirm");
}

TEST_F(OptionsMenuTest, BackHandsTheHubControlInTheTenthEndStepOnItsFirstRow) {
  ConnectPlayerPad();
  Open();
  game.Set(video, "dim_alpha", 1);
  game.Set(video, "mouse_active", 0);
  game.Set(hub, "mpos", 3);
  ForgetCalls();
  pads[0].down[kFace2] = true;
  Step();  // back, then the first End Step of the fade
  pads[0].down[kFace2] = false;
  EXPECT_EQ(Var(hub, "mpos"), 0);
  for (int i = 2; i <= 10; ++i) {
    EXPECT_EQ(Var(hub, "active"), 0) << i;
    Step();
  }
  EXPECT_EQ(Var(hub, "active"), 1);
  EXPECT_EQ(Var(video, "active"), 0);
  EXPECT_THAT(SoundsSince(), ElementsAre(205));
}

}  // namespace
}  // namespace xyl::test
