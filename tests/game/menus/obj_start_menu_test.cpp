// The title menu's state and Step as a table of inputs and outcomes: the entries, the saved level,
// the wait for the platform, the first frame without input, the ways of choosing, New Game with
// and without a saved file, a start taken as a hand-over ends, Continue, Settings by mouse and by
// key, Quit Game, the fades and the labels following the language.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/menus/MenuGame.h"
#include "runner/Object/CInstance.h"
#include "runner/Room/CRoom.h"

namespace xyl::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

class StartMenuTest : public MenuGameTest {
 protected:
  void SetUp() override { LoadMenus(); }
  // The menus in the manager's order: the title menu first, the confirmation menu last.
  void MakeMenus() {
    title = game.Create("obj_start_menu", 0, 0, "controllers");
    settings = game.Create("obj_settings_menu", 0, 0, "controllers");
    confirm = game.Create("obj_confirm_menu", 0, 0, "controllers");
  }
  // The menu shown and taking input: two frames (the first takes none).
  void ReadyMenus() {
    MakeMenus();
    Frame(2);
  }
  void WriteSaveFile() {
    std::filesystem::create_directories(game.SaveArea() + "/-1");
    std::ofstream(game.SaveArea() + "/-1/save.json") << "{}";
  }
  void SaveKey(const char* key, const Value& value) {
    game.Call("ds_map_set", {game.Global("Game_Save_Map"), key, value});
  }
  std::vector<std::string> Labels() {
    std::vector<std::string> out;
    const Value menu = game.Get(title, "menu");
    const int n = game.Call("array_length_1d", {menu}).int32();
    for (int i = 0; i < n; ++i) out.push_back(menu.at(i).text());
    return out;
  }
  // Releases the left button over entry i: the boxes span x 920 to 1000 (under the 80 pixels of
  // "KESTRUNE") and y 683.62 + 72 i +- 28.8.
  void ClickEntry(int i) {
    PointAt(950, 568.42 + 72 + 43.2 + 72 * i);
    Frame();  // the Draw GUI sees the pointer over the entry
    IO_PostMouseDown(1, 0, 0);
    Frame();
    IO_PostMouseUp(1, 0, 0);
    Frame();
  }

  CInstance* title = nullptr;
  CInstance* settings = nullptr;
  CInstance* confirm = nullptr;
};

TEST_F(StartMenuTest, CreateSetsTheEntriesAndTheStartingState) {
  game.SetGlobal("language_index", 2);
  MakeMenus();
  EXPECT_THAT(Labels(), ElementsAre("New Game", "Continue", "Settings", "Quit Game"));
  EXPECT_THAT(game.console().Main() + game.console().Debug(), HasSubstr("Language Index: 2\n"));
  EXPECT_EQ(game.Get(title, "_continue").text(), std::string("0"));
  EXPECT_EQ(Var(title, "active"), 1);
  EXPECT_EQ(Var(title, "interactable"), 0);
  EXPECT_EQ(Var(title, "dim_alpha"), 0);
  EXPECT_EQ(Var(title, "dim_object"), title->id);
  EXPECT_EQ(game.RunScript("menu_test_alarm", {1}, title).real(), 30);  // half a second at 60
  EXPECT_EQ(game.RunScript("menu_test_alarm", {0}, title).real(), -1);
  EXPECT_EQ(game.RunScript("menu_test_cursor_sprite", {}, title).real(), 995);
  EXPECT_EQ(title->depth, -9999);
  EXPECT_EQ(Var(title, "space"), 108);
  EXPECT_EQ(Var(title, "shader_dim_current"), 0);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(StartMenuTest, AConsoleHasThreeEntriesAndASavedLevelIsReadAtCreation) {
  game.SetGlobal("Is_Console", 1);
  SaveKey("level", 7);
  MakeMenus();
  EXPECT_THAT(Labels(), ElementsAre("New Game", "Continue", "Settings"));
  EXPECT_EQ(Var(title, "_continue"), 7);
}

TEST_F(StartMenuTest, OutsideTheTitleRoomItIsIdleAndShown) {
  game.Call("room_goto_next");
  game.Step();
  MakeMenus();
  EXPECT_EQ(Var(title, "active"), 0);
  EXPECT_EQ(Var(title, "shader_dim_current"), 1);
}

TEST_F(StartMenuTest, UntilThePlatformIsReadyNothingActsAndNothingFadesButTheLogoFlagIsCleared) {
  game.SetGlobal("Console_Ready", 0);
  MakeMenus();
  for (int key : {13, 32}) {
    game.SetGlobal("show_logo", 1);
    Tap(key);
    Frame();
    EXPECT_EQ(game.Global("show_logo").real(), 0);
  }
  Frame(20);
  EXPECT_EQ(Var(title, "dim_alpha"), 0);
  EXPECT_EQ(Var(title, "fade_flag"), 0);
  EXPECT_EQ(Var(title, "interactable"), 0);
  EXPECT_THAT(Sounds(), IsEmpty());
  EXPECT_THAT(game.Calls("game_end"), IsEmpty());
}

TEST_F(StartMenuTest, TheFirstActiveFrameTakesNoInput) {
  MakeMenus();
  IO_PostKeyDown(13, false);
  IO_PostKeyUp(13);
  Frame();
  EXPECT_EQ(Var(title, "fade_flag"), 0);
  EXPECT_EQ(Var(title, "interactable"), 1);  // from this frame's Draw GUI on
  Tap(13);
  Frame();
  EXPECT_EQ(Var(title, "fade_flag"), 1);
}

TEST_F(StartMenuTest, AReleaseChoosesAndAPressAloneDoesNot) {
  struct Case {
    const char* how;
    int key;  // 0: the left button
    bool overEntry;
    bool chooses;
  };
  for (const Case& c : {Case{"Enter", 13, false, true}, Case{"Space", 32, false, true},
                        Case{"left button over the entry", 0, true, true},
                        Case{"left button off the entries", 0, false, false}}) {
    SCOPED_TRACE(c.how);
    for (CInstance* m : game.Instances("obj_menu_parent")) game.Call("instance_destroy", {m->id});
    game.Step();
    ReadyMenus();
    if (c.key != 0) {
      IO_PostKeyDown(c.key, false);
      Frame();
      EXPECT_EQ(Var(title, "fade_flag"), 0);  // pressed, not yet released
      IO_PostKeyUp(c.key);
      Frame();
    } else if (c.overEntry) {
      ClickEntry(0);
    } else {
      PointAt(10, 10);
      Frame();
      IO_PostMouseDown(1, 0, 0);
      Frame();
      IO_PostMouseUp(1, 0, 0);
      Frame();
    }
    EXPECT_EQ(Var(title, "fade_flag"), c.chooses ? 1 : 0);
  }
}

TEST_F(StartMenuTest, NewGameWithASavedFileHandsOverToTheConfirmationOnCancel) {
  WriteSaveFile();  // the map holds no "level": the file decides
  ReadyMenus();
  Frame(100);  // fully shown
  Tap(13);     // the release is taken in the Tap's second frame, whose End Step is the first fade-out step
  EXPECT_EQ(Var(title, "dim_out"), 1);
  EXPECT_EQ(Var(title, "dim_object"), game.ObjectIndex("obj_confirm_menu"));
  EXPECT_EQ(Var(confirm, "mpos"), 1);
  EXPECT_THAT(Sounds(), ElementsAre(206));
  EXPECT_EQ(Var(title, "fade_flag"), 0);
  Frame(8);
  EXPECT_EQ(Var(title, "active"), 1);
  Frame();
  EXPECT_EQ(Var(title, "active"), 0);
  EXPECT_EQ(Var(confirm, "active"), 1);
}

// A menu still fading in leaves from where its fade stands.
TEST_F(StartMenuTest, AHandOverDuringTheFirstFadeInCompletesSooner) {
  WriteSaveFile();
  ReadyMenus();
  Tap(13);
  EXPECT_EQ(Var(title, "active"), 0);
  EXPECT_EQ(Var(confirm, "active"), 1);
}

TEST_F(StartMenuTest, NewGameWithoutASavedFileStartsTheFadeOnceAndQuietlyRefusesASecondChoice) {
  ReadyMenus();
  Tap(13);
  EXPECT_THAT(Sounds(), ElementsAre(201));
  EXPECT_EQ(Var(title, "fade_flag"), 1);
  EXPECT_EQ(Var(title, "new_game"), 1);
  EXPECT_EQ(Var(title, "dim_out"), 0);
  Tap(13);
  EXPECT_THAT(Sounds(), ElementsAre(201));
}

// New Game or Continue accepted in the step whose End Step ends a hand-over: the menu is idle
// before its screen could start the fade, so the choice goes with it. Kept, the game would start
// (or the saved one be entered) in the first frame the title menu is back in control. A dropped
// Continue leaves the checkpoints on, as they were before it.
TEST_F(StartMenuTest, AStartAcceptedAsAHandOverEndsIsDroppedWithIt) {
  struct Case {
    const char* what;
    bool saveFile;  // with one, New Game hands over to the confirmation menu
    int handOverRow;
    int lateRow;
  };
  for (const Case& c : {Case{"New Game towards the hub", false, 2, 0},
                        Case{"Continue towards the hub", false, 2, 1},
                        Case{"Continue towards the confirmation", true, 0, 1}}) {
    SCOPED_TRACE(c.what);
    for (CInstance* m : game.Instances("obj_menu_parent")) game.Call("instance_destroy", {m->id});
    std::filesystem::remove_all(game.SaveArea() + "/-1");
    game.Call("room_goto", {0});  // the title room, whatever an earlier case did
    game.Step();
    ResetKeyboardAndMouse();
    if (c.saveFile) WriteSaveFile();
    game.SetGlobal("activate_checkpoint", 1);
    ReadyMenus();
    PointAt(10, 10);
    Frame(100);  // fully shown
    CInstance* target = c.saveFile ? confirm : settings;
    game.Set(title, "_continue", 1);
    game.Set(title, "mpos", c.handOverRow);
    Tap(13);  // the first of the ten fade-out steps
    ASSERT_EQ(Var(title, "dim_out"), 1);
    game.Set(title, "mpos", c.lateRow);
    Frame(7);
    IO_PostKeyDown(13, false);
    Frame();
    IO_PostKeyUp(13);
    ForgetCalls();
    Frame();  // the tenth: the release is taken, then the target has control
    const std::vector<StandInCall> sounds = Since("audio_play_sound_on");
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].arguments[1].real(), 201);  // the start was taken
    EXPECT_EQ(Var(title, "active"), 0);
    EXPECT_EQ(Var(target, "active"), 1);
    EXPECT_EQ(game.RunScript("menu_test_alarm", {0}, title).real(), -1);
    EXPECT_EQ(Var(title, "fading"), 0);
    EXPECT_EQ(Var(title, "fade_flag"), 0);
    EXPECT_EQ(Var(title, "new_game"), 0);
    // Checkpoints stay on for the game played next.
    EXPECT_EQ(game.Global("activate_checkpoint").real(), 1);
    Frame(30);
    // The target hands back to the title menu.
    const int room = CurrentRoomIndex;
    game.Set(target, "active", 0);
    game.Set(title, "active", 1);
    game.Set(title, "dim_alpha", 0);
    Draw();
    Frame(5);
    EXPECT_EQ(Var(title, "fading"), 0);
    EXPECT_EQ(game.RunScript("menu_test_alarm", {0}, title).real(), -1);
    EXPECT_EQ(Var(title, "active"), 1);
    Frame(240);
    EXPECT_EQ(CurrentRoomIndex, room);
  }
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(StartMenuTest, ContinueActsOnlyOnASavedLevelThatNamesARoom) {
  struct Case {
    Value level;
    bool starts;
  };
  // The room built-ins read a number beyond the int range by its low 32 bits, so 1e308 would enter
  // room 0 and 2^32 + 1 room 1: such a level names no room either.
  for (const Case& c : {Case{"0", false}, Case{1, true}, Case{"1", true}, Case{99, false}, Case{"lvl", false},
                        Case{1e308, false}, Case{"-1e308", false}, Case{4294967297.0, false}}) {
    SCOPED_TRACE(c.level.is_string() ? c.level.text() : std::to_string(c.level.real()));
    for (CInstance* m : game.Instances("obj_menu_parent")) game.Call("instance_destroy", {m->id});
    game.Step();
    ReadyMenus();
    game.Set(title, "_continue", c.level);
    game.Set(title, "mpos", 1);
    game.SetGlobal("activate_checkpoint", 1);
    ForgetCalls();
    Tap(13);
    EXPECT_EQ(Var(title, "fade_flag"), c.starts ? 1 : 0);
    EXPECT_EQ(Since("audio_play_sound_on").size(), c.starts ? 1u : 0u);
    EXPECT_EQ(game.Global("activate_checkpoint").real(), c.starts ? 0 : 1);
    EXPECT_EQ(Var(title, "new_game"), 0);
  }
}

TEST_F(StartMenuTest, SettingsGivesTheHubRow2ByMouseAndRow0ByKey) {
  for (bool byMouse : {false, true}) {
    SCOPED_TRACE(byMouse ? "mouse" : "key");
    for (CInstance* m : game.Instances("obj_menu_parent")) game.Call("instance_destroy", {m->id});
    game.Step();
    ReadyMenus();
    game.Set(settings, "mpos", 5);
    ForgetCalls();
    if (byMouse) {
      ClickEntry(2);
    } else {
      game.Set(title, "mpos", 2);
      Tap(32);
    }
    EXPECT_EQ(Var(settings, "mpos"), byMouse ? 2 : 0);
    EXPECT_EQ(Var(title, "dim_object"), game.ObjectIndex("obj_settings_menu"));
    // The hover's move sound (silenced by alarm 1) and the hand-over's.
    EXPECT_EQ(Since("audio_play_sound_on").back().arguments[1].real(), 206);
  }
}

TEST_F(StartMenuTest, QuitGameEndsTheGameAtOnceWithoutSoundOrFade) {
  ReadyMenus();
  game.Set(title, "mpos", 3);
  Tap(13);
  EXPECT_EQ(game.Calls("game_end").size(), 1u);
  EXPECT_THAT(Sounds(), IsEmpty());
  EXPECT_EQ(Var(title, "fade_flag"), 0);
  EXPECT_EQ(Var(title, "dim_out"), 0);
}

TEST_F(StartMenuTest, TheFirstFadeInTakes100EndStepsAndALaterOne10) {
  MakeMenus();
  Frame(99);
  EXPECT_LT(Var(title, "dim_alpha"), 1 - 1e-5);
  Frame();
  EXPECT_NEAR(Var(title, "dim_alpha"), 1, 1e-5);
  // Off to the hub and back: control returns with dim_alpha 0 and a tenfold rate.
  game.Set(title, "mpos", 2);
  Tap(13);
  Frame(10);
  ASSERT_EQ(Var(settings, "active"), 1);
  game.Set(settings, "dim_out", 1);
  game.Set(settings, "dim_object", game.ObjectIndex("obj_start_menu"));
  int steps = 0;
  while (Var(title, "active") != 1 && steps < 20) {
    Frame();
    ++steps;
  }
  ASSERT_EQ(Var(title, "active"), 1);
  ASSERT_EQ(Var(title, "dim_alpha"), 0);
  Frame(9);
  EXPECT_LT(Var(title, "dim_alpha"), 1 - 1e-5);
  Frame();
  EXPECT_NEAR(Var(title, "dim_alpha"), 1, 1e-5);
}

TEST_F(StartMenuTest, LabelsFollowTheLanguageInTheNextEndStep) {
  game.SetGlobal("language_index", 1);
  MakeMenus();
  EXPECT_THAT(Labels(), ElementsAre("New Game", "Continue", "Settings", "Quit Game"));
  Frame();
  EXPECT_THAT(Labels(), ElementsAre("Nouvelle partie", "Continuer", "Options", "Quit Game"));
  game.SetGlobal("language_index", 2);
  Frame();
  EXPECT_THAT(Labels(), ElementsAre("Nueva partida", "Continuar", "Opciones", "Quit Game"));
  EXPECT_EQ(Var(title, "stored_language_index"), 2);
}

TEST_F(StartMenuTest, UntilThePlatformIsReadyTheLabelsStayEnglish) {
  game.SetGlobal("language_index", 1);
  game.SetGlobal("Console_Ready", 0);
  MakeMenus();
  Frame(3);
  EXPECT_THAT(Labels(), ElementsAre("New Game", "Continue", "Settings", "Quit Game"));
}

TEST_F(StartMenuTest, DestroyHidesTheMenuPointer) {
  MakeMenus();
  game.RunEvent(title, EVENT_DESTROY, 0);
  EXPECT_EQ(game.RunScript("menu_test_cursor_sprite", {}, title).real(), 999);
}

}  // namespace
}  // namespace xyl::test
