// The audio menu's object: its fields and the volumes read from the settings map, the pause level
// of music and ambience in a level, Back, Confirm and Reset as a table of inputs and outcomes, the
// hand-back to the settings hub with its row, the texts in the current language and Clean Up.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "game/menus/AudioMenuGame.h"
#include "runner/Room/CRoom.h"

namespace xyl::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Pair;

class AudioMenuTest : public AudioMenuGameTest {
 protected:
  // A pad button held for one frame and let go in the next.
  void PadTap(int button) { Press({}, {button}); }
  double Cursor() { return game.RunScript("menu_test_cursor_sprite", {}, audio).real(); }
  double Depth() { return game.RunScript("menu_test_depth", {}, audio).real(); }
};

TEST_F(AudioMenuTest, CreateSetsEveryFieldAndTakesTheVolumesFromTheSettingsMap) {
  EXPECT_THAT(Rows(), ElementsAre("Sound: ", "Music: ", "Ambience: ", ""));
  EXPECT_EQ(Text("title_text"), "AUDIO");
  EXPECT_EQ(Text("confirm_text"), "Confirm");
  EXPECT_EQ(Text("reset_text"), "Reset");
  for (const auto& [name, value] : std::vector<std::pair<const char*, double>>{
           {"menu_surface", -1}, {"stored_language_index", 0}, {"active", 0}, {"interactable", 0}, {"mpos", 0},
           {"mpos_prev", 0}, {"dim_alpha", 1}, {"dim_alpha_increase", 0.1}, {"dim_out", 0}, {"button_pos", 0},
           {"play_chirp", 1}, {"button_pos_prev", 0}, {"square_pos", 0}, {"w_width", 1920}, {"w_height", 1080},
           {"space", 108}, {"mouse_active", 1}, {"mouse_hover_flag", 0}, {"guix_prev", 0}, {"guiy_prev", 0},
           {"cycle_down", 0}, {"cycle_up", 0}, {"cycle_right", 0}, {"cycle_left", 0}, {"fade_flag", 0},
           {"fade_alpha", 0}, {"next_level_flag", 0}, {"active_index", 0}, {"fading", 0}}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Var(audio, name), value);
  }
  EXPECT_EQ(Var(audio, "dim_object"), audio->id);
  EXPECT_EQ(Cursor(), 995);
  EXPECT_EQ(Depth(), -9999);
  EXPECT_EQ(G("sound_volume_scalar"), 0.7);
  EXPECT_EQ(G("music_volume_scalar"), 0.5);
  EXPECT_EQ(G("ambience_volume_scalar"), 0.3);
  // Idle, it steps and draws without reading anything unset and changes no gain.
  const std::string before = game.LastError();
  ForgetCalls();
  Frame(3);
  EXPECT_EQ(game.LastError(), before);
  EXPECT_THAT(Gains(), IsEmpty());
  EXPECT_EQ(Var(audio, "interactable"), 0);
}

TEST_F(AudioMenuTest, AMissingOrUnreadableStoredVolumeGivesTheDefault) {
  game.RunScript("game_settings_ini");
  game.RunScript("game_settings_write", {"sound_volume", "loud"});
  game.RunScript("game_settings_write", {"ambience_volume", 0});
  game.Create("obj_audio_menu", 0, 0, "controllers");
  EXPECT_EQ(G("sound_volume_scalar"), 1);
  EXPECT_EQ(G("music_volume_scalar"), 0.8);
  EXPECT_EQ(G("ambience_volume_scalar"), 0);  // a stored mute stays muted
}

// A settings file's NaN and Infinity decode as numbers; the start-up reads them as missing keys, and
// each room's menu must not bring them back into the channels.
TEST_F(AudioMenuTest, ANonFiniteStoredVolumeGivesTheDefault) {
  const double inf = std::numeric_limits<double>::infinity();
  game.RunScript("game_settings_ini");
  game.RunScript("game_settings_write", {"sound_volume", std::nan("")});
  game.RunScript("game_settings_write", {"music_volume", inf});
  game.RunScript("game_settings_write", {"ambience_volume", -inf});
  game.Create("obj_audio_menu", 0, 0, "controllers");
  EXPECT_EQ(G("sound_volume_scalar"), 1);
  EXPECT_EQ(G("music_volume_scalar"), 0.8);
  EXPECT_EQ(G("ambience_volume_scalar"), 1);
}

// The emitters ignore a negative gain: a negative stored volume would leave the channel at full volume.
TEST_F(AudioMenuTest, ANegativeStoredVolumeGivesTheDefault) {
  game.RunScript("game_settings_ini");
  game.RunScript("game_settings_write", {"sound_volume", -0.5});
  game.RunScript("game_settings_write", {"music_volume", -3});
  game.RunScript("game_settings_write", {"ambience_volume", -0.01});
  game.Create("obj_audio_menu", 0, 0, "controllers");
  EXPECT_EQ(G("sound_volume_scalar"), 1);
  EXPECT_EQ(G("music_volume_scalar"), 0.8);
  EXPECT_EQ(G("ambience_volume_scalar"), 1);
}

TEST_F(AudioMenuTest, OnlyAMenuThatHasDrawnWhileActiveTakesInput) {
  ConnectPlayerPad();
  game.Set(audio, "active", 1);
  game.Set(audio, "mpos", 3);
  game.Set(audio, "mouse_active", 0);
  // The step in which it became active: only the parent's Step runs.
  IO_PostKeyDown(13, false);
  Step();
  IO_PostKeyUp(13);
  Step();
  EXPECT_EQ(Var(audio, "dim_out"), 0);
  EXPECT_EQ(Depth(), -9999);
  Draw();
  Tap(13);
  EXPECT_EQ(Var(audio, "dim_out"), 1);
  EXPECT_EQ(Depth(), -15998);
}

// Each case opens the menu on the title screen with the volumes changed in the menu.
TEST_F(AudioMenuTest, BackConfirmAndResetAsATableOfInputsAndOutcomes) {
  enum How { kBack, kBackWithRelease, kEnter, kSpace, kFace1Press, kClickConfirm, kReleaseOffButtons };
  struct Case {
    const char* what;
    double mouseActive, mpos, buttonPos;
    How how;
    bool leaves, resets;
    double hubRow;
    std::vector<double> sounds;
  };
  for (const Case& c : {
           Case{"back with keys", 0, 1, 0, kBack, true, false, 0, {205}},
           Case{"back with the pointer in use", 1, 1, 0, kBack, false, false, 0, {}},
           Case{"back and a left release hand over this row", 0, 2, 0, kBackWithRelease, true, false, 2, {205}},
           Case{"Enter on Confirm, keys", 0, 3, 0, kEnter, true, false, 0, {205}},
           Case{"Enter on a volume row, keys", 0, 1, 0, kEnter, false, false, 0, {}},
           Case{"Space on Confirm, pointer, any row", 1, 0, 0, kSpace, true, false, 0, {205}},
           Case{"face1 on Reset, keys", 0, 3, 1, kFace1Press, false, true, 0, {206}},
           Case{"Enter on Reset, pointer", 1, 1, 1, kEnter, false, true, 0, {206}},
           Case{"a click on Confirm (the hover chirps first)", 1, 0, 1, kClickConfirm, true, false, 3, {202, 205}},
           Case{"a release off the buttons", 1, 0, 0, kReleaseOffButtons, false, false, 0, {}},
           Case{"a button_pos of 2", 0, 3, 2, kEnter, false, false, 0, {}},
       }) {
    SCOPED_TRACE(c.what);
    game.Call("instance_destroy", {audio->id});
    game.Step();
    ResetKeyboardAndMouse();
    ConnectPlayerPad();
    StoreVolumes(0.7, 0.5, 0.3);
    audio = game.Create("obj_audio_menu", 0, 0, "controllers");
    game.Set(hub, "active", 0);
    game.Set(hub, "mpos", 4);
    Open();
    game.SetGlobal("sound_volume_scalar", 0.2);
    game.SetGlobal("music_volume_scalar", 0.4);
    game.SetGlobal("ambience_volume_scalar", 0.6);
    game.Set(audio, "mouse_active", c.mouseActive);
    game.Set(audio, "mpos", c.mpos);
    game.Set(audio, "mpos_prev", c.mpos);
    game.Set(audio, "button_pos", c.buttonPos);
    ForgetCalls();
    switch (c.how) {
      case kBack: PadTap(kFace2); break;
      case kBackWithRelease:
        IO_PostMouseDown(1, 0, 0);
        Frame();
        pads[0].down[kFace2] = true;
        IO_PostMouseUp(1, 0, 0);
        Step();
        pads[0].down[kFace2] = false;
        break;
      case kEnter: Tap(13); break;
      case kSpace: Tap(32); break;
      case kFace1Press: PadTap(kFace1); break;
      case kClickConfirm: Click(930, kButtonsY); break;
      case kReleaseOffButtons: Click(10, 10); break;
    }
    EXPECT_EQ(Var(audio, "dim_out") == 1 || Var(hub, "active") == 1, c.leaves);
    if (c.leaves) {
      EXPECT_EQ(Var(audio, "dim_object"), game.ObjectIndex("obj_settings_menu"));
      EXPECT_EQ(Var(hub, "mpos"), c.hubRow);
      EXPECT_EQ(Stored("sound_volume"), 0.2);
      EXPECT_EQ(Stored("music_volume"), 0.4);
      EXPECT_EQ(Stored("ambience_volume"), 0.6);
    } else {
      EXPECT_EQ(Var(hub, "mpos"), 4);
      EXPECT_EQ(Stored("sound_volume"), 0.7);  // only leaving writes the map
    }
    if (c.resets) {
      EXPECT_EQ(G("sound_volume_scalar"), 1);
      EXPECT_EQ(G("music_volume_scalar"), 0.8);
      EXPECT_EQ(G("ambience_volume_scalar"), 1);
      EXPECT_THAT(Gains(), ElementsAre(Pair(7, 1), Pair(8, 0.8 * 0.8), Pair(9, 0.6 * 0.8), Pair(10, 0.4 * 0.8),
                                       Pair(11, 0.5)));
      EXPECT_NEAR(G("music_volume_2"), 0.48, 1e-12);
    } else {
      EXPECT_EQ(G("sound_volume_scalar"), 0.2);
    }
    EXPECT_EQ(SoundsSince(), c.sounds);
  }
}

TEST_F(AudioMenuTest, BackAndResetInOneStepLeaveWithTheVolumesFromBeforeTheReset) {
  ConnectPlayerPad();
  Open();
  game.Set(audio, "dim_alpha", 1);
  game.SetGlobal("sound_volume_scalar", 0.2);
  game.Set(audio, "mouse_active", 0);
  game.Set(audio, "mpos", 3);
  game.Set(audio, "mpos_prev", 3);
  game.Set(audio, "button_pos", 1);
  ForgetCalls();
  IO_PostKeyDown(13, false);
  Frame();
  // Enter released and the pad's back pressed in one step.
  IO_PostKeyUp(13);
  pads[0].down[kFace2] = true;
  Frame();
  pads[0].down[kFace2] = false;
  EXPECT_EQ(Var(audio, "dim_out"), 1);
  EXPECT_EQ(Stored("sound_volume"), 0.2);
  EXPECT_EQ(G("sound_volume_scalar"), 1);
  EXPECT_THAT(SoundsSince(), ElementsAre(205, 206));
}

// The bars and labels change a volume after the Step's Back or Confirm has written the map: with
// the pointer, Space over a label both confirms and mutes; a click on a square during the
// fade-out. So does Reset taken in a later step of the fade-out. The map takes what the menu left
// with; while it stays, only leaving writes.
TEST_F(AudioMenuTest, AVolumeChangedOnTheWayOutReachesTheSettingsMap) {
  enum How { kSpaceOverLabel, kClickSquareAfterConfirm, kClickSquareStaying, kResetAfterConfirm };
  struct Case {
    const char* what;
    How how;
    double music, stored, storedSound;
    bool leaves;
    std::vector<double> sounds;
  };
  for (const Case& c : {Case{"Space over the music label", kSpaceOverLabel, 0, 0, 0.7, true, {205, 206}},
                        Case{"a click on a square while fading out", kClickSquareAfterConfirm, 0.4, 0.4, 0.7, true,
                             {205, 206}},
                        Case{"a click on a square, staying", kClickSquareStaying, 0.4, 0.5, 0.7, false, {206}},
                        Case{"Reset while fading out after Confirm, keys", kResetAfterConfirm, 0.8, 0.8, 1, true,
                             {205, 202, 206}}}) {
    SCOPED_TRACE(c.what);
    game.Call("instance_destroy", {audio->id});
    game.Step();
    ResetKeyboardAndMouse();
    StoreVolumes(0.7, 0.5, 0.3);
    audio = game.Create("obj_audio_menu", 0, 0, "controllers");
    game.Set(hub, "active", 0);
    Open(3);
    ForgetCalls();
    switch (c.how) {
      case kSpaceOverLabel:
        PointAt(1020 - 30, RowY(1));
        Frame();
        Tap(32);
        break;
      case kClickSquareAfterConfirm:
        Tap(13);
        Click(SquareX(3), RowY(1));
        break;
      case kClickSquareStaying: Click(SquareX(3), RowY(1)); break;
      case kResetAfterConfirm:
        ConnectPlayerPad();
        game.Set(audio, "dim_alpha", 1);  // faded in: the fade-out takes ten steps
        game.Set(audio, "mouse_active", 0);
        game.Set(audio, "mpos", 3);
        game.Set(audio, "mpos_prev", 3);
        Tap(13);
        Tap(39);
        Tap(13);
        break;
    }
    EXPECT_EQ(Var(audio, "dim_out") == 1 || Var(hub, "active") == 1, c.leaves);
    EXPECT_NEAR(G("music_volume_scalar"), c.music, 1e-12);
    EXPECT_NEAR(Stored("music_volume"), c.stored, 1e-12);
    EXPECT_EQ(Stored("sound_volume"), c.storedSound);
    EXPECT_EQ(SoundsSince(), c.sounds);
  }
}

TEST_F(AudioMenuTest, InALevelMusicAndAmbienceAreHeldAtAThirdEveryStep) {
  game.Create("obj_dodor");
  Open();
  game.SetGlobal("music_volume_scalar", 0.5);
  game.SetGlobal("ambience_volume_scalar", 0.6);
  game.SetGlobal("music_volume_2", 0);       // silent: kept
  game.SetGlobal("music_volume_3", 0.00001);  // at most 1e-5 counts as silent
  game.SetGlobal("dim_music", 0);
  struct Case {
    const char* what;
    double dimMusic;
    std::vector<std::pair<double, double>> gains;
  };
  for (const Case& c : {Case{"layer 1 playing", 0, {{8, 0.8 / 3 * 0.5}, {11, 0.5 / 3 * 0.6}}},
                        Case{"layer 1 fading out", 1, {{11, 0.5 / 3 * 0.6}}}}) {
    SCOPED_TRACE(c.what);
    game.SetGlobal("music_volume", 0.64);
    game.SetGlobal("dim_music", c.dimMusic);
    ForgetCalls();
    game.Step();
    std::vector<std::pair<double, double>> gains = Gains();
    ASSERT_EQ(gains.size(), c.gains.size());
    for (size_t i = 0; i < gains.size(); ++i) {
      EXPECT_EQ(gains[i].first, c.gains[i].first);
      EXPECT_NEAR(gains[i].second, c.gains[i].second, 1e-12);
    }
  }
  EXPECT_EQ(G("music_volume_2"), 0);
  EXPECT_EQ(G("sound_volume"), 1);  // the sound effects stay at the full level
}

TEST_F(AudioMenuTest, OnTheTitleScreenTheStepChangesNoGain) {
  Open();
  ForgetCalls();
  Frame(3);
  EXPECT_THAT(Gains(), IsEmpty());
}

TEST_F(AudioMenuTest, ConfirmHandsTheHubControlInTheTenthEndStep) {
  Open();
  game.Set(audio, "dim_alpha", 1);
  game.Set(audio, "mouse_active", 0);
  game.Set(audio, "mpos", 3);
  game.Set(audio, "mpos_prev", 3);
  IO_PostKeyDown(13, false);
  Frame();
  IO_PostKeyUp(13);
  Step();  // the release: Confirm, then the first End Step of the fade
  EXPECT_EQ(Var(audio, "dim_out"), 1);
  for (int i = 2; i <= 10; ++i) {
    EXPECT_EQ(Var(hub, "active"), 0) << i;
    Step();
  }
  EXPECT_EQ(Var(hub, "active"), 1);
  EXPECT_EQ(Var(hub, "dim_alpha"), 0);
  EXPECT_EQ(Var(audio, "active"), 0);
  EXPECT_EQ(Var(audio, "dim_out"), 0);
}

TEST_F(AudioMenuTest, TextsFollowTheLanguageFromAnyLanguageToAnyOther) {
  SetLocalisation({{"Sound: ", "Son : ", "Sonido: ", "Ton: "},
                   {"Music: ", "Musique : ", "Musica: ", "Musik: "},
                   {"AUDIO", "AUDIO", "AUDIO", "AUDIO"},
                   {"Confirm", "Confirmer", "Confirmar", "Bestaetigen"},
                   {"Reset", "", "Restablecer", "Zuruecksetzen"}});
  game.Step();
  EXPECT_THAT(Rows(), ElementsAre("Sound: ", "Music: ", "Ambience: ", ""));  // English: nothing looked up
  game.SetGlobal("language_index", 3);
  game.Step();  // idle: translated all the same
  // "Ambience: " is not in the table and stays; the empty entry is found in the first empty cell,
  // the French "Reset", and takes that row's text (it is never drawn).
  EXPECT_THAT(Rows(), ElementsAre("Ton: ", "Musik: ", "Ambience: ", "Zuruecksetzen"));
  EXPECT_EQ(Text("title_text"), "AUDIO");
  EXPECT_EQ(Text("confirm_text"), "Bestaetigen");
  EXPECT_EQ(Text("reset_text"), "Zuruecksetzen");
  EXPECT_EQ(Var(audio, "stored_language_index"), 3);
  game.SetGlobal("language_index", 1);
  game.Step();
  EXPECT_THAT(Rows(), ElementsAre("Son : ", "Musique : ", "Ambience: ", ""));
  EXPECT_EQ(Text("reset_text"), "");  // an empty cell empties the text
  game.SetGlobal("language_index", 0);
  game.Step();
  EXPECT_THAT(Rows(), ElementsAre("Sound: ", "Music: ", "Ambience: ", "Reset"));
  EXPECT_EQ(Text("confirm_text"), "Confirm");
  EXPECT_EQ(Text("reset_text"), "Reset");
}

TEST_F(AudioMenuTest, CleanUpFreesTheMenusSurface) {
  Open(1);
  const int surface = static_cast<int>(Var(audio, "menu_surface"));
  ASSERT_TRUE(Live(surface));
  game.Call("instance_destroy", {audio->id});
  EXPECT_FALSE(Live(surface));
}

TEST_F(AudioMenuTest, AlarmZeroGoesToTheNextRoom) {
  game.RunEvent(audio, EVENT_ALARM, 0);
  game.Step();
  EXPECT_EQ(CurrentRoomIndex, 1);
}

}  // namespace
}  // namespace xyl::test
