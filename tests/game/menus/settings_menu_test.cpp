// The settings hub: its fields and row sets by platform, its life beside the other menus (made
// idle, taking input from the frame after it gained control, the surface freed when the room
// ends), its rows and title in every language of the table, and the Step's confirm, back and
// hand-over as a table of rows, inputs and outcomes. Drawing is stood in; text is 10 pixels a
// character, so the row bars span x 920 to 1000.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/menus/SettingsMenusGame.h"

namespace xyl::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

class SettingsMenuTest : public SettingsMenusGameTest {
 protected:
  void SetUp() override {
    LoadSettingsMenus();
    game.RunScript("buffer_async_ini");
    game.StandIn("json_encode", [](const std::vector<Value>&) { return Value("{}"); });
  }
  // The menus in the manager's order (the stand-in menus in the middle).
  void MakeMenus() {
    title = game.Create("obj_start_menu", 0, 0, "controllers");
    audio = game.Create("obj_audio_menu", 0, 0, "controllers");
    language = game.Create("obj_language_menu", 0, 0, "controllers");
    hub = game.Create("obj_settings_menu", 0, 0, "controllers");
    con = game.Create("obj_controls_menu_con", 0, 0, "controllers");
    kbm = game.Create("obj_controls_menu_kbm", 0, 0, "controllers");
    video = game.Create("obj_video_menu", 0, 0, "controllers");
    pause = game.Create("obj_pause_menu", 0, 0, "controllers");
  }
  size_t Saves() const { return game.Calls("json_encode").size(); }

  CInstance* title = nullptr;
  CInstance* audio = nullptr;
  CInstance* language = nullptr;
  CInstance* hub = nullptr;
  CInstance* con = nullptr;
  CInstance* kbm = nullptr;
  CInstance* video = nullptr;
  CInstance* pause = nullptr;
};

TEST_F(SettingsMenuTest, CreateSetsEveryFieldAndTheRowSetOfThePlatform) {
  struct Case {
    int os;
    double onConsole;
    std::vector<std::string> rows;
  };
  for (const Case& c : {Case{0, 0, {"Languages", "Game", "Controls", "Audio", "Back"}},
                        Case{21, 1, {"Languages", "Controls", "Audio", "Back"}},
                        Case{14, 1, {"Languages", "Controls", "Audio", "Back"}},
                        Case{15, 1, {"Languages", "Controls", "Audio", "Back"}}}) {
    SCOPED_TRACE(c.os);
    game.SetOsType(c.os);
    hub = game.Create("obj_settings_menu", 0, 0, "controllers");
    EXPECT_EQ(Var(hub, "on_console"), c.onConsole);
    EXPECT_EQ(Texts(hub), c.rows);
    EXPECT_EQ(game.Get(hub, "title_text").text(), std::string("SETTINGS"));
    for (const auto& [name, value] : std::vector<std::pair<const char*, double>>{
             {"stored_language_index", 0}, {"menu_surface", -1}, {"mpos", 0}, {"dim_alpha", 1},
             {"dim_alpha_increase", 0.1}, {"dim_out", 0}, {"text_scale", 1}, {"active", 0}, {"interactable", 0},
             {"w_width", 1920}, {"w_height", 1080}, {"space", 108}, {"mouse_active", 1}, {"mouse_hover_flag", 0},
             {"guix_prev", 0}, {"guiy_prev", 0}, {"cycle_down", 0}, {"cycle_up", 0},
             // the parent's
             {"fading", 0}, {"active_index", 0}, {"shader_dim_increase", 0.01}, {"shader_dim_current", 0}}) {
      SCOPED_TRACE(name);
      EXPECT_EQ(Var(hub, name), value);
    }
    EXPECT_EQ(Var(hub, "dim_object"), Object("obj_start_menu"));
    EXPECT_EQ(Cursor(hub), 995);
    EXPECT_EQ(Depth(hub), -9999);
    game.Call("instance_destroy", {hub->id});
    EXPECT_EQ(Cursor(game.Create("obj_player_hitbox_parent")), 999);  // the Destroy event
  }
}

TEST_F(SettingsMenuTest, AnIdleHubStepsAndDrawsNothingAndItsSurfaceIsFreedWhenTheRoomEnds) {
  MakeMenus();
  Frame(3);
  EXPECT_EQ(game.LastError(), "");
  EXPECT_EQ(Var(hub, "interactable"), 0);
  EXPECT_EQ(Var(hub, "active_index"), 0);
  EXPECT_EQ(Var(hub, "menu_surface"), -1);
  EXPECT_EQ(Depth(hub), -9999);
  // In control: a surface is made and kept across frames.
  Activate(hub);
  const double surface = Var(hub, "menu_surface");
  EXPECT_TRUE(Live(static_cast<int>(surface)));
  Frame(2);
  EXPECT_EQ(Var(hub, "menu_surface"), surface);
  EXPECT_EQ(Depth(hub), -15998);  // set by every Step in which it takes input
  game.Call("room_goto", {1});
  game.Step();
  EXPECT_FALSE(Live(static_cast<int>(surface)));
}

TEST_F(SettingsMenuTest, TheHubTakesInputFromTheStepAfterItsFirstDrawInControl) {
  MakeMenus();
  PointAt(10, 10);
  // The title menu's "Settings" hands over by Enter: its End Step of that step and nine more fade
  // it out, and the last gives the hub control.
  Frame(2);
  game.Set(title, "mpos", 2);
  game.Set(title, "dim_alpha", 1);
  IO_PostKeyDown(13, false);
  Frame();
  IO_PostKeyUp(13);
  Frame();
  EXPECT_EQ(Var(title, "dim_object"), Object("obj_settings_menu"));
  EXPECT_EQ(Var(hub, "mpos"), 0);
  int steps = 0;
  while (Var(hub, "active") != 1 && steps < 20) {
    Step();
    ++steps;
    if (Var(hub, "active") == 1) break;
    Draw();
  }
  EXPECT_EQ(steps, 9);
  EXPECT_NEAR(Var(hub, "dim_alpha"), 0.1, 1e-12);  // its own End Step ran after the title menu's
  EXPECT_EQ(Var(hub, "interactable"), 0);
  // The draw of that frame lets the next Step take input.
  Draw();
  EXPECT_EQ(Var(hub, "interactable"), 1);
  ForgetCalls();
  Tap(13);
  EXPECT_EQ(Var(hub, "dim_object"), Object("obj_language_menu"));
  EXPECT_THAT(SoundsSince(), ElementsAre(206));
}

TEST_F(SettingsMenuTest, RowsAndTitleFollowTheLanguageThroughEveryColumn) {
  struct Case {
    double language;
    std::vector<std::string> rows;
    const char* title;
  };
  MakeMenus();
  for (const Case& c : {Case{0, {"Languages", "Game", "Controls", "Audio", "Back"}, "SETTINGS"},
                        Case{1, {"Langues", "Jeu", "Commandes", "Son", "Retour"}, "OPTIONS"},
                        Case{2, {"Idiomas", "Juego", "Controles", "Sonido", "Volver"}, "AJUSTES"},
                        Case{1, {"Langues", "Jeu", "Commandes", "Son", "Retour"}, "OPTIONS"},
                        Case{0, {"Languages", "Game", "Controls", "Audio", "Back"}, "SETTINGS"}}) {
    SCOPED_TRACE(c.language);
    game.SetGlobal("language_index", c.language);
    Frame();
    EXPECT_EQ(Texts(hub), c.rows);
    EXPECT_EQ(game.Get(hub, "title_text").text(), std::string(c.title));
    EXPECT_EQ(Var(hub, "stored_language_index"), c.language);
  }
  // The persistent controller's reset looks every text up again, in English too.
  game.Set(hub, "stored_language_index", -1);
  Frame();
  EXPECT_EQ(Texts(hub), std::vector<std::string>({"Languages", "Game", "Controls", "Audio", "Back"}));
  EXPECT_EQ(Var(hub, "stored_language_index"), 0);
}

TEST_F(SettingsMenuTest, ATextTheTableLacksKeepsItsTextWithOneConsoleLineAndIsNotLookedUpAgain) {
  SetLocalisation({{"Languages", "Langues"}, {"Game", "Jeu"}, {"Audio", "Son"}, {"Back", "Retour"}});
  hub = game.Create("obj_settings_menu", 0, 0, "controllers");
  game.console().Clear();
  game.SetGlobal("language_index", 1);
  Frame();
  EXPECT_EQ(Texts(hub), std::vector<std::string>({"Langues", "Jeu", "Controls", "Son", "Retour"}));
  EXPECT_EQ(game.Get(hub, "title_text").text(), std::string("SETTINGS"));
  EXPECT_EQ(Var(hub, "stored_language_index"), 1);
  // One line for each of the two missing texts ("Controls" and the title): the read of row -1.
  const std::string& text = game.console().Main();
  const std::string line = "Grid " + std::to_string(game.Global("local_csv").int32()) + ", index out of bounds";
  size_t count = 0;
  for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++count;
  EXPECT_EQ(count, 2u) << text;
  EXPECT_THAT(text, HasSubstr(" [1,-1] - size is [2,4]\n"));
  // A read of the table, told as one.
  EXPECT_THAT(text, HasSubstr(line + " reading [1,-1] - size is [2,4]\n"));
  EXPECT_THAT(text, Not(HasSubstr("writing")));
  game.console().Clear();
  Frame(2);
  EXPECT_THAT(game.console().Main(), Not(HasSubstr("index out of bounds")));
}

// Each input is given right after the hand-over: the hub's confirm and back need no wait.
TEST_F(SettingsMenuTest, ConfirmBackAndHandOverAsATableOfRowsInputsAndOutcomes) {
  enum How { kEnter, kSpace, kEnterHeld, kClickOverRow, kClickOffRows, kAccept, kBack };
  struct Case {
    const char* what;
    int os;
    bool inLevel;
    int row;
    double mouseActive;
    How how;
    const char* next;  // "" when nothing is handed over
    double nextRow;    // the next menu's mpos (-1: not written)
    double sound;
    size_t saves;
  };
  const std::vector<Case> cases = {
      {"Enter on Languages", 0, false, 0, 1, kEnter, "obj_language_menu", 0, 206, 0},
      {"Space on Game", 0, false, 1, 1, kSpace, "obj_video_menu", 0, 206, 0},
      {"click on Controls", 0, false, 2, 1, kClickOverRow, "obj_controls_menu_kbm", 0, 206, 0},
      {"Enter on Controls", 0, false, 2, 1, kEnter, "obj_controls_menu_kbm", 0, 206, 0},
      {"face1 on Controls", 0, false, 2, 0, kAccept, "obj_controls_menu_con", 0, 206, 0},
      {"Enter on Audio keeps its row", 0, false, 3, 1, kEnter, "obj_audio_menu", -1, 206, 0},
      {"Enter on Back to the title", 0, false, 4, 1, kEnter, "obj_start_menu", 0, 205, 1},
      {"click on Back to the title", 0, false, 4, 1, kClickOverRow, "obj_start_menu", 4, 205, 1},
      {"Enter on Back in a level", 0, true, 4, 1, kEnter, "obj_pause_menu", 0, 206, 1},
      {"face1 on Back in a level", 0, true, 4, 0, kAccept, "obj_pause_menu", 0, 206, 1},
      {"Enter held, not released", 0, false, 0, 1, kEnterHeld, "", -1, 0, 0},
      {"click off the rows", 0, false, 0, 1, kClickOffRows, "", -1, 0, 0},
      {"face2 with the pointer in use", 0, false, 2, 1, kBack, "", -1, 0, 0},
      {"face2 with keys in use", 0, false, 2, 0, kBack, "obj_start_menu", 0, 205, 1},
      {"face2 in a level", 0, true, 2, 0, kBack, "obj_pause_menu", 0, 206, 1},
      {"console: Enter on row 1 is Controls", 14, false, 1, 1, kEnter, "obj_controls_menu_kbm", 0, 206, 0},
      {"console: Enter on row 2 is Audio", 15, false, 2, 1, kEnter, "obj_audio_menu", -1, 206, 0},
      {"console: click on Back gives row 3", 21, false, 3, 1, kClickOverRow, "obj_start_menu", 3, 205, 1},
  };
  ConnectPlayerPad();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (CInstance* m : game.Instances("obj_menu_parent")) game.Call("instance_destroy", {m->id});
    for (CInstance* p : game.Instances("obj_player_parent")) game.Call("instance_destroy", {p->id});
    game.Step();
    ResetKeyboardAndMouse();
    PointAt(10, 10);
    game.SetOsType(c.os);
    MakeMenus();
    if (c.inLevel) game.Create("obj_dodor");
    for (CInstance* m : {title, pause, language, video, con, kbm, audio}) game.Set(m, "mpos", 7);
    Activate(hub);
    game.Set(hub, "dim_alpha", 1);  // the hand-over does not complete while the table looks
    game.Set(hub, "mpos", c.row);
    game.Set(hub, "mouse_active", c.mouseActive);
    game.Set(hub, "guix_prev", 10);
    game.Set(hub, "guiy_prev", 10);
    const size_t saves = Saves();
    ForgetCalls();
    const double rowY = (c.inLevel ? 180 + 108 * 1.6 : 1080 / 1.9 + 72 * 1.6) + (c.inLevel ? 108 : 72) * c.row;
    switch (c.how) {
      case kEnter: Tap(13); break;
      case kSpace: Tap(32); break;
      case kEnterHeld:
        IO_PostKeyDown(13, false);
        Frame(2);
        break;
      case kClickOverRow: ClickAt(950, rowY); break;
      case kClickOffRows: ClickAt(10, 10); break;
      case kAccept: PadTap(kFace1); break;
      case kBack: PadTap(kFace2); break;
    }
    if (std::string(c.next).empty()) {
      EXPECT_EQ(Var(hub, "dim_out"), 0);
      EXPECT_EQ(Var(hub, "dim_object"), Object("obj_start_menu"));
      EXPECT_THAT(SoundsSince(), IsEmpty());
    } else {
      EXPECT_EQ(Var(hub, "dim_out"), 1);
      EXPECT_EQ(Var(hub, "dim_object"), Object(c.next));
      EXPECT_THAT(SoundsSince(), ElementsAre(c.sound));
      for (CInstance* m : game.Instances(c.next)) EXPECT_EQ(Var(m, "mpos"), c.nextRow == -1 ? 7 : c.nextRow);
    }
    EXPECT_EQ(Saves() - saves, c.saves);
    // Every menu that was not the target keeps its row.
    for (CInstance* m : {title, pause, language, video, con, kbm, audio}) {
      if (m->object_index != Object(c.next)) {
        EXPECT_EQ(Var(m, "mpos"), 7);
      }
    }
  }
}

TEST_F(SettingsMenuTest, AControlsScreenLearnsItsOwnIndexBeforeItsRow) {
  MakeMenus();
  ConnectPlayerPad();
  PointAt(10, 10);
  Activate(hub);
  game.Set(hub, "dim_alpha", 1);
  game.Set(hub, "mpos", 2);
  Tap(13);
  EXPECT_EQ(Var(kbm, "dim_object"), Object("obj_controls_menu_kbm"));
  EXPECT_EQ(Var(con, "dim_object"), con->id);
  // The accept button pressed in the step in which Enter is released opens the controller screen.
  game.Set(hub, "dim_out", 0);
  game.Set(hub, "dim_alpha", 1);
  IO_PostKeyDown(13, false);
  Frame();
  IO_PostKeyUp(13);
  pads[0].down[kFace1] = true;
  Frame();
  pads[0].down[kFace1] = false;
  Frame();
  EXPECT_EQ(Var(hub, "dim_object"), Object("obj_controls_menu_con"));
  EXPECT_EQ(Var(con, "dim_object"), Object("obj_controls_menu_con"));
}

TEST_F(SettingsMenuTest, BackAndConfirmInOneStepBothActTheConfirmLastAndEveryBackRowConfirmSaves) {
  MakeMenus();
  ConnectPlayerPad();
  PointAt(10, 10);
  Activate(hub);
  game.Set(hub, "dim_alpha", 1);
  game.Set(hub, "mpos", 0);
  game.Set(hub, "mouse_active", 0);
  game.Set(hub, "guix_prev", 10);
  game.Set(hub, "guiy_prev", 10);
  ForgetCalls();
  // face2 (back) and face1 (accept) pressed together.
  pads[0].down[kFace1] = true;
  pads[0].down[kFace2] = true;
  Frame();
  pads[0].down[kFace1] = false;
  pads[0].down[kFace2] = false;
  Frame();
  EXPECT_EQ(Var(hub, "dim_object"), Object("obj_language_menu"));
  EXPECT_THAT(SoundsSince(), ElementsAre(205, 206));
  EXPECT_EQ(Saves(), 1u);  // the back input's
  // During the fade-out the hub still takes input: two Back row confirms save twice.
  game.Set(hub, "mpos", 4);
  Tap(13);
  Tap(32);
  EXPECT_EQ(Saves(), 3u);
  EXPECT_EQ(Var(hub, "dim_object"), Object("obj_start_menu"));
}

TEST_F(SettingsMenuTest, WithoutInputAllowedTheStepOnlyRunsTheParents) {
  MakeMenus();
  game.Set(hub, "active", 1);  // in control, but not yet drawn as such
  game.Set(hub, "mpos", 0);
  IO_PostKeyDown(13, false);
  Step();
  IO_PostKeyUp(13);
  Step();
  EXPECT_EQ(Var(hub, "dim_out"), 0);
  EXPECT_EQ(Depth(hub), -9999);
  EXPECT_EQ(Var(hub, "active_index"), 2);
  EXPECT_EQ(game.Global("pause").real(), 1);
}

TEST_F(SettingsMenuTest, TheHubHandsOverToTheLanguageMenuAndTakesControlBackFromItsConfirm) {
  MakeMenus();
  PointAt(10, 10);
  Activate(hub);
  game.Set(hub, "dim_alpha", 1);
  Tap(13);  // "Languages"
  Frame(9);
  EXPECT_EQ(Var(hub, "active"), 0);
  EXPECT_EQ(Var(language, "active"), 1);
  EXPECT_EQ(Var(language, "mpos"), 0);
  EXPECT_EQ(Var(language, "interactable"), 1);
  // French, then "Confirm": the hub comes back in French on its first row.
  game.Set(language, "mpos", 1);
  Tap(13);
  EXPECT_EQ(game.Global("language_index").real(), 1);
  game.Set(language, "mpos", 9);
  Tap(13);
  EXPECT_EQ(Var(language, "dim_object"), Object("obj_settings_menu"));
  Frame(10);
  EXPECT_EQ(Var(hub, "active"), 1);
  EXPECT_EQ(Var(language, "active"), 0);
  EXPECT_EQ(Var(hub, "mpos"), 0);
  EXPECT_EQ(Texts(hub), std::vector<std::string>({"Langues", "Jeu", "Commandes", "Son", "Retour"}));
  EXPECT_EQ(game.LastError(), "");
}


// A language chosen with the pad and both menus left with the back button: the settings the
// language menu wrote are saved on the way out of the hub, so the next start keeps them.
TEST_F(SettingsMenuTest, LeavingTheHubByTheBackButtonSavesWhatTheMenusBehindItChanged) {
  MakeMenus();
  ConnectPlayerPad();
  PointAt(10, 10);
  Activate(language);
  game.Set(language, "dim_alpha", 1);
  game.Set(language, "mouse_active", 0);
  game.Set(language, "guix_prev", 10);
  game.Set(language, "guiy_prev", 10);
  game.Set(language, "mpos", 3);
  PadTap(kFace1);  // German
  ASSERT_EQ(game.Global("language_index").real(), 3);
  PadTap(kFace2);
  Frame(12);
  ASSERT_EQ(Var(hub, "active"), 1);
  game.Set(hub, "mouse_active", 0);
  game.Set(hub, "guix_prev", 10);
  game.Set(hub, "guiy_prev", 10);
  const size_t before = Saves();
  PadTap(kFace2);
  EXPECT_EQ(Var(hub, "dim_object"), Object("obj_start_menu"));
  ASSERT_EQ(Saves() - before, 1u);
  const std::vector<Value> encoded = game.Calls("json_encode").back().arguments;
  ASSERT_FALSE(encoded.empty());
  EXPECT_EQ(game.MapGet(encoded[0], "language").real(), 3);
}

}  // namespace
}  // namespace xyl::test
