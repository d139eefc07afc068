// The pause menu's events: its fields, the rows and inputs of the Step as one table of outcomes
// (resume, the two restarts, the settings hub, the way back to the title), the input that opens
// the menu, the second of fade before the title room and the texts in the current language.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/menus/PauseMenuGame.h"
#include "runner/Room/CRoom.h"

namespace xyl::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class PauseMenuTest : public PauseMenuGameTest {
 protected:
  void SetUp() override {
    PauseMenuGameTest::SetUp();
    settings = game.Create("obj_settings_menu", 0, 0, "controllers");
    ConnectPad(0).deadzone = 0;
    SetPlayerDevices({-1, 0});
    PointAt(10, 10);
  }
  // Two players parked by the pause: the first stored 12, the second 34.
  void Players() {
    dodor = game.Create("obj_dodor");
    ziv = game.Create("obj_ziv");
    game.Set(dodor, "stored_state", 12);
    game.Set(ziv, "stored_state", 34);
    game.Set(dodor, "state", 178);
    game.Set(ziv, "state", 178);
  }
  void PadTap(int button) {
    pads[0].down[button] = true;
    Frame();
    pads[0].down[button] = false;
    Frame();
  }
  // The left button released over row i (or away from every row).
  void Click(bool overRow, int i) {
    PointAt(overRow ? 950 : 10, overRow ? RowY(i) : 10);
    Frame();
    IO_PostMouseDown(1, 0, 0);
    Frame();
    IO_PostMouseUp(1, 0, 0);
    Frame();
  }
  std::vector<std::string> Rows() {
    const Value menu = game.Get(pause, "menu");
    std::vector<std::string> out;
    for (int i = 0; i < 5; ++i) out.push_back(menu.at(i).text());
    return out;
  }

  CInstance* settings = nullptr;
  CInstance* dodor = nullptr;
  CInstance* ziv = nullptr;
};

TEST_F(PauseMenuTest, CreateSetsEveryFieldAndADormantMenuStepsAndDrawsWithoutErrors) {
  EXPECT_THAT(Rows(), ElementsAre("Resume Game", "Restart Checkpoint", "Restart Level", "Settings", "Main Menu"));
  EXPECT_EQ(std::string(game.Get(pause, "title_text").text()), "PAUSED");
  for (const auto& [name, value] : std::vector<std::pair<const char*, double>>{
           {"menu_surface", -1}, {"stored_language_index", 0}, {"mpos", 0}, {"dim_alpha", 0},
           {"dim_alpha_increase", 0.1}, {"dim_out", 0}, {"fade_flag", 0}, {"active", 0}, {"interactable", 0},
           {"text_scale", 1}, {"mouse_active", 1}, {"mouse_hover_flag", 0}, {"guix", 0}, {"guiy", 0},
           {"guix_prev", 0}, {"guiy_prev", 0}, {"cycle_down", 0}, {"cycle_up", 0}, {"fading", 0},
           {"active_index", 0}}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Var(pause, name), value);
  }
  EXPECT_EQ(Var(pause, "dim_object"), pause->id);
  EXPECT_EQ(game.RunScript("menu_test_depth", {}, pause).real(), -15998);
  const std::string before = game.LastError();
  Frame(3);
  EXPECT_EQ(game.LastError(), before);
  EXPECT_EQ(G("pause"), 0);
  EXPECT_THAT(Sounds(), IsEmpty());
  EXPECT_THAT(game.Calls("audio_emitter_gain"), IsEmpty());  // dormant: the audio is not lowered
}

TEST_F(PauseMenuTest, TheRowsAndInputsAsOneTableOfOutcomes) {
  enum How { kEnter, kSpace, kEnterHeld, kClickOverRow, kClickOffRows, kFace1Press, kFace2Press };
  enum Outcome { kNothing, kResumed, kCheckpoint, kLevel, kSettings, kMainMenu };
  struct Case {
    const char* what;
    int row;
    double mouseActive;
    How how;
    Outcome outcome;
    double settingsRow;
  };
  for (const Case& c : {
           Case{"Enter on Resume Game", 0, 1, kEnter, kResumed, 0},
           Case{"Space on Resume Game", 0, 1, kSpace, kResumed, 0},
           Case{"Enter held, not released", 0, 1, kEnterHeld, kNothing, 0},
           Case{"face1 on Resume Game", 0, 0, kFace1Press, kResumed, 0},
           Case{"face2 with keys in use", 3, 0, kFace2Press, kResumed, 0},
           Case{"face2 with the pointer in use", 0, 1, kFace2Press, kNothing, 0},
           Case{"left release over Resume Game", 0, 1, kClickOverRow, kResumed, 0},
           Case{"left release off the rows", 0, 1, kClickOffRows, kNothing, 0},
           Case{"Enter on Restart Checkpoint", 1, 1, kEnter, kCheckpoint, 0},
           Case{"face1 on Restart Level", 2, 0, kFace1Press, kLevel, 0},
           Case{"Enter on Settings", 3, 1, kEnter, kSettings, 0},
           Case{"left release over Settings", 3, 1, kClickOverRow, kSettings, 3},
           Case{"Space on Main Menu", 4, 1, kSpace, kMainMenu, 0},
       }) {
    SCOPED_TRACE(c.what);
    for (CInstance* i : game.Instances("obj_player_parent")) game.Call("instance_destroy", {i->id});
    game.Set(pause, "active", 0);
    game.Set(pause, "fade_flag", 0);
    game.Set(pause, "dim_out", 0);
    game.Set(pause, "dim_object", pause->id);
    game.Set(settings, "mpos", 7);
    game.Set(settings, "active", 0);
    Frame();
    ResetKeyboardAndMouse();
    RestartCalls().clear();
    SetAudio();
    game.SetGlobal("pause", 0);
    Players();
    PointAt(10, 10);
    OpenAndWait();
    game.Set(pause, "mpos", c.row);
    game.Set(pause, "mouse_active", c.mouseActive);
    game.Set(pause, "guix_prev", 10);
    game.Set(pause, "guiy_prev", 10);
    ForgetCalls();
    switch (c.how) {
      case kEnter: Tap(13); break;
      case kSpace: Tap(32); break;
      case kEnterHeld:
        IO_PostKeyDown(13, false);
        Frame(2);
        break;
      case kClickOverRow: Click(true, c.row); break;
      case kClickOffRows: Click(false, 0); break;
      case kFace1Press: PadTap(kFace1); break;
      case kFace2Press: PadTap(kFace2); break;
    }
    const bool left = c.outcome == kResumed || c.outcome == kCheckpoint || c.outcome == kLevel;
    EXPECT_EQ(Var(pause, "active"), left ? 0 : 1);
    EXPECT_EQ(Var(dodor, "state"), c.outcome == kResumed ? 12 : 178);
    EXPECT_EQ(Var(ziv, "state"), c.outcome == kResumed ? 12 : 178);
    EXPECT_EQ(G("pause"), c.outcome == kResumed ? 0 : 1);
    switch (c.outcome) {
      case kNothing:
        EXPECT_THAT(SoundsSince(), IsEmpty());
        EXPECT_NEAR(G("music_volume_2"), 0.1, 1e-12);  // lowered while in charge
        break;
      case kResumed:
        EXPECT_THAT(SoundsSince(), ElementsAre(204));
        EXPECT_EQ(Var(pause, "interactable"), 0);
        EXPECT_NEAR(G("music_volume_2"), 0.3, 1e-12);
        EXPECT_NEAR(G("ambience_volume"), 0.4, 1e-12);
        break;
      case kCheckpoint:
      case kLevel:
        EXPECT_THAT(SoundsSince(), ElementsAre(201));
        EXPECT_THAT(RestartCalls(),
                    ElementsAre(c.outcome == kCheckpoint ? "scr_reset_checkpoint" : "scr_reset_level"));
        EXPECT_NEAR(G("music_volume"), 0.45, 1e-12);
        // "Restart Level" gives layer 1 back alone; layers 2 and 3 stay at a third.
        EXPECT_NEAR(G("music_volume_2"), c.outcome == kCheckpoint ? 0.3 : 0.1, 1e-12);
        EXPECT_NEAR(G("music_volume_3"), c.outcome == kCheckpoint ? 0.15 : 0.05, 1e-12);
        EXPECT_NEAR(G("sound_volume"), 0.7, 1e-12);
        break;
      case kSettings:
        EXPECT_THAT(SoundsSince(), ElementsAre(206));
        EXPECT_EQ(Var(settings, "mpos"), c.settingsRow);
        EXPECT_EQ(Var(pause, "dim_object"), game.ObjectIndex("obj_settings_menu"));
        EXPECT_EQ(Var(pause, "dim_out"), 1);
        break;
      case kMainMenu:
        EXPECT_THAT(SoundsSince(), ElementsAre(201));
        EXPECT_EQ(Var(pause, "fade_flag"), 1);
        break;
    }
    if (c.outcome != kCheckpoint && c.outcome != kLevel) {
      EXPECT_THAT(RestartCalls(), IsEmpty());
    }
  }
}

TEST_F(PauseMenuTest, TheInputThatOpensTheMenuCannotActOnARow) {
  Players();
  // The Enter release comes in the very frame in which the player opens the menu.
  IO_PostKeyDown(13, false);
  Frame();
  IO_PostKeyUp(13);
  Open();
  Step();
  EXPECT_EQ(Var(pause, "active"), 1);
  EXPECT_EQ(Var(pause, "interactable"), 0);
  EXPECT_THAT(Sounds(), IsEmpty());
  Draw();  // the end of the first Draw GUI that sees the menu active
  EXPECT_EQ(Var(pause, "interactable"), 1);
  Tap(13);
  EXPECT_THAT(Sounds(), ElementsAre(204));
}

TEST_F(PauseMenuTest, SettingsHandsOverInTenStepsWithTheMusicStillLowered) {
  OpenAndWait();
  Frame(10);
  game.Set(pause, "mpos", 3);
  Tap(13);
  for (int i = 0; i < 8; ++i) Frame();
  EXPECT_EQ(Var(pause, "active"), 1);
  Frame();
  EXPECT_EQ(Var(pause, "active"), 0);
  EXPECT_EQ(Var(settings, "active"), 1);
  EXPECT_EQ(Var(settings, "dim_alpha"), 0);
  SetAudio();
  game.SetGlobal("music_volume", 0.15);
  ForgetCalls();
  Frame(3);
  EXPECT_EQ(G("pause"), 1);  // the settings menu keeps the game halted
  EXPECT_NEAR(G("music_volume"), 0.15, 1e-12);
  EXPECT_THAT(Since("audio_emitter_gain"), IsEmpty());
}

// The hand-over to the settings hub is dropped by a resume during its fade-out, and by the escape
// that closes every menu; finished, it would open the hub over the resumed game. Escape closing and
// reopening the pause menu within the fade leaves it in control.
TEST_F(PauseMenuTest, AResumeOrEscapeDuringTheSettingsFadeOpensNoMenu) {
  enum Close { kBack, kResumeRow, kEscape, kEscapeAndReopen };
  for (const Close close : {kBack, kResumeRow, kEscape, kEscapeAndReopen}) {
    SCOPED_TRACE(close);
    for (CInstance* m : game.Instances("obj_menu_parent")) game.Set(m, "active", 0);
    Frame(12);
    OpenAndWait();
    Frame(10);
    game.Set(pause, "mpos", 3);
    Tap(13);
    ASSERT_EQ(Var(pause, "dim_out"), 1);
    Frame(3);
    if (close == kBack) {
      game.Set(pause, "mouse_active", 0);
      PadTap(kFace2);
    } else if (close == kResumeRow) {
      game.Set(pause, "mpos", 0);
      Tap(13);
    } else {
      // What the player's escape does to every menu.
      for (CInstance* m : game.Instances("obj_menu_parent")) {
        game.Set(m, "interactable", 0);
        game.Set(m, "active", 0);
      }
      game.SetGlobal("pause", 0);
      Frame();
      if (close == kEscapeAndReopen) OpenAndWait();
    }
    Frame(12);
    EXPECT_EQ(Var(settings, "active"), 0);
    EXPECT_EQ(Var(pause, "active"), close == kEscapeAndReopen ? 1 : 0);
    EXPECT_EQ(Var(pause, "dim_out"), 0);
    EXPECT_EQ(G("pause"), close == kEscapeAndReopen ? 1 : 0);
  }
  EXPECT_EQ(game.LastError(), "");
}

// "Main Menu" accepted in the very step in which the menu closes (the pad's back and accept pressed
// together, or the player's escape after the menu's Step) is dropped with it: kept, the next
// opening of the menu, any time later, would fade out to the title room at once.
TEST_F(PauseMenuTest, MainMenuAcceptedInTheStepTheMenuClosesIsDroppedWithIt) {
  enum Close { kBackWithAccept, kEscapeAfterTheStep };
  for (const Close close : {kBackWithAccept, kEscapeAfterTheStep}) {
    SCOPED_TRACE(close);
    Players();
    OpenAndWait();
    Frame(5);
    game.Set(pause, "mpos", 4);
    game.Set(pause, "mouse_active", 0);
    ForgetCalls();
    if (close == kBackWithAccept) {
      Press({}, {kFace1, kFace2});
    } else {
      pads[0].down[kFace1] = true;
      Update();
      game.RunEvent(pause, EVENT_STEP, 0);
      pads[0].down[kFace1] = false;
      // What the player's escape does to every menu, later in the same step.
      for (CInstance* m : game.Instances("obj_menu_parent")) {
        game.Set(m, "interactable", 0);
        game.Set(m, "active", 0);
      }
      game.SetGlobal("pause", 0);
      game.RunEvent(pause, EVENT_STEP, 2);
      Draw();
      Frame();
    }
    EXPECT_EQ(Var(pause, "active"), 0);
    EXPECT_EQ(Var(pause, "fading"), 0);
    EXPECT_EQ(Var(pause, "fade_flag"), 0);
    Frame(100);
    const int room = CurrentRoomIndex;
    OpenAndWait();
    // Stops before the room change that a kept choice would bring.
    ASSERT_EQ(Var(pause, "fading"), 0);
    Frame(70);
    EXPECT_EQ(Alarm(pause, 0), -1);
    EXPECT_EQ(CurrentRoomIndex, room);
    EXPECT_EQ(Var(pause, "active"), 1);
    EXPECT_EQ(G("pause"), 1);
    for (CInstance* p : game.Instances("obj_player_parent")) game.Call("instance_destroy", {p->id});
    game.Set(pause, "active", 0);
    Frame();
  }
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(PauseMenuTest, ResumingSetsThePlayCursorInItsStep) {
  Players();
  OpenAndWait();
  IO_PostKeyDown(13, false);
  Frame();
  IO_PostKeyUp(13);
  Update();
  game.RunEvent(pause, EVENT_STEP, 0);
  EXPECT_EQ(Cursor(), 993);
  EXPECT_EQ(Var(pause, "active"), 0);
}

TEST_F(PauseMenuTest, MainMenuFadesOnceAndTheRoomChangesOneSecondLaterEvenAfterAResume) {
  Players();
  OpenAndWait();
  game.Set(pause, "mpos", 4);
  const int room = CurrentRoomIndex;
  Tap(13);  // released in the Tap's second frame, whose Draw GUI arms the alarm
  EXPECT_EQ(Var(pause, "fade_flag"), 1);
  EXPECT_EQ(Var(pause, "fading"), 1);
  EXPECT_EQ(Alarm(pause, 0), 60);
  EXPECT_EQ(Alarm(pause, 3), -1);  // no faster exit fade for this menu
  Tap(13);                          // chosen again during the fade: nothing
  EXPECT_THAT(Sounds(), ElementsAre(201));
  EXPECT_EQ(Alarm(pause, 0), 58);
  // The back action during the second resumes play, but the room still changes.
  game.Set(pause, "mouse_active", 0);
  PadTap(kFace2);
  EXPECT_EQ(Var(pause, "active"), 0);
  EXPECT_EQ(G("pause"), 0);
  EXPECT_EQ(Var(dodor, "state"), 12);
  EXPECT_THAT(Sounds(), ElementsAre(201, 204));
  Frame(55);
  EXPECT_EQ(CurrentRoomIndex, room);
  EXPECT_EQ(Var(pause, "fading"), 1);
  Frame();
  EXPECT_EQ(CurrentRoomIndex, 1);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(PauseMenuTest, TextsFollowTheLanguageWhileDormantBackToEnglishAndKeepWhatTheTableLacks) {
  SetLocalisation({{"Resume Game", "Reprendre", "Reanudar"},
                   {"Restart Checkpoint", "Recommencer au point", "Reiniciar punto"},
                   {"Restart Level", "Recommencer le niveau", "Reiniciar nivel"},
                   {"Settings", "Options", "Opciones"},
                   {"PAUSED", "PAUSE", "PAUSA"}});
  Frame();
  game.SetGlobal("language_index", 1);
  Frame();  // dormant all along
  EXPECT_THAT(Rows(), ElementsAre("Reprendre", "Recommencer au point", "Recommencer le niveau", "Options",
                                  "Main Menu"));
  EXPECT_EQ(std::string(game.Get(pause, "title_text").text()), "PAUSE");
  game.SetGlobal("language_index", 2);
  Frame();
  EXPECT_THAT(Rows(), ElementsAre("Reanudar", "Reiniciar punto", "Reiniciar nivel", "Opciones", "Main Menu"));
  game.SetGlobal("language_index", 0);
  Frame();
  EXPECT_THAT(Rows(), ElementsAre("Resume Game", "Restart Checkpoint", "Restart Level", "Settings", "Main Menu"));
  EXPECT_EQ(std::string(game.Get(pause, "title_text").text()), "PAUSED");
  EXPECT_EQ(Var(pause, "stored_language_index"), 0);
}

}  // namespace
}  // namespace xyl::test
