// The confirmation menu: its fields, the Step's accept and back as a table of inputs and outcomes,
// the End Step's pointer, hand-back and translation, and Alarm 0's fresh game with the saved file
// left as it was. Drawing is stood in; text is 10 pixels a character.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/menus/MenuGame.h"
#include "runner/Object/CInstance.h"
#include "runner/Room/CRoom.h"

namespace xyl::test {
namespace obj_confirm_menu_test {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class ConfirmMenuTest : public MenuGameTest {
 protected:
  void SetUp() override { LoadMenus(); }
  // The title menu first and the confirmation last, as the manager makes them.
  void MakeMenus() {
    title = game.Create("obj_start_menu", 0, 0, "controllers");
    confirm = game.Create("obj_confirm_menu", 0, 0, "controllers");
  }
  // What the title menu's hand-over does in its 10th End Step, then that frame's drawing.
  void HandOver() {
    MakeMenus();
    game.Set(title, "active", 0);
    game.Set(confirm, "mpos", 1);
    game.Set(confirm, "active", 1);
    game.Set(confirm, "dim_alpha", 0);
    Draw();
  }
  void ConnectPlayerPad() {
    ConnectPad(0).deadzone = 0;
    SetPlayerDevices({-1, 0});
  }
  // A pad button held for one step and let go in the next.
  void PadTap(int button) {
    pads[0].down[button] = true;
    Frame();
    pads[0].down[button] = false;
    Frame();
  }
  // The left button released over (or away from) row i: rows span x 920 to 1000, row 0 centred on
  // y 827.62, row 1 on 899.62, each 28.8 up and down.
  void Click(bool overRow, int i = 0) {
    PointAt(overRow ? 950 : 10, overRow ? 827.62 + 72 * i : 10);
    Frame();
    IO_PostMouseDown(1, 0, 0);
    Frame();
    IO_PostMouseUp(1, 0, 0);
    Frame();
  }
  std::vector<double> SoundsSince() {
    std::vector<double> out;
    for (const StandInCall& c : Since("audio_play_sound_on")) out.push_back(c.arguments[1].real());
    return out;
  }
  double Cursor() { return game.RunScript("menu_test_cursor_sprite", {}, confirm).real(); }
  double Alarm(int i) { return game.RunScript("menu_test_alarm", {i}, confirm).real(); }
  std::string Text(const char* name) { return game.Get(confirm, name).text(); }
  std::vector<std::string> Rows() {
    const Value menu = game.Get(confirm, "menu");
    return {menu.at(0).text(), menu.at(1).text()};
  }

  CInstance* title = nullptr;
  CInstance* confirm = nullptr;
};

TEST_F(ConfirmMenuTest, CreateSetsEveryFieldTheOtherEventsRead) {
  MakeMenus();
  EXPECT_THAT(Rows(), ElementsAre("Confirm", "Cancel"));
  EXPECT_EQ(Text("title_text"), "WARNING");
  EXPECT_EQ(Text("warning_text"), "Starting a new game will erase current progress. Continue?");
  for (const auto& [name, value] :
       std::vector<std::pair<const char*, double>>{{"menu_surface", -1}, {"new_game", 0}, {"stored_language_index", 0},
                                                   {"mpos", 0}, {"dim_alpha", 1}, {"dim_alpha_increase", 0.1},
                                                   {"dim_out", 0}, {"text_scale", 1},
                                                   {"active", 0}, {"interactable", 0}, {"w_width", 1920},
                                                   {"w_height", 1080}, {"space", 108}, {"fade_flag", 0},
                                                   {"mouse_active", 1}, {"mouse_hover_flag", 0}, {"guix_prev", 0},
                                                   {"guiy_prev", 0}, {"cycle_down", 0}, {"cycle_up", 0},
                                                   {"fading", 0}, {"active_index", 0}}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Var(confirm, name), value);
  }
  EXPECT_EQ(Var(confirm, "dim_object"), game.ObjectIndex("obj_start_menu"));
  EXPECT_EQ(Cursor(), 995);
  EXPECT_EQ(game.RunScript("menu_test_depth", {}, confirm).real(), -9999);
  // An idle menu steps and draws without reading anything unset.
  const std::string before = game.LastError();
  Frame(3);
  EXPECT_EQ(game.LastError(), before);
}

// Each input is given in the first frames after the hand-over: accept and back need no wait.
TEST_F(ConfirmMenuTest, AcceptAndBackAsATableOfInputsAndOutcomes) {
  enum How { kEnter, kSpace, kEnterPressOnly, kClickOverRow, kClickOffRows, kFace1Press, kFace2Press };
  struct Case {
    const char* what;
    int row;
    double mouseActive;
    How how;
    bool handsBack;
    double titleRow;  // the title menu's mpos after a hand-back
    bool starts;
  };
  for (const Case& c : {
           Case{"Enter on Cancel", 1, 1, kEnter, true, 0, false},
           Case{"Space on Cancel", 1, 1, kSpace, true, 0, false},
           Case{"Enter held, not released", 1, 1, kEnterPressOnly, false, 0, false},
           Case{"left release over Cancel", 1, 1, kClickOverRow, true, 3, false},
           Case{"left release off the rows", 1, 1, kClickOffRows, false, 0, false},
           Case{"face1 on Cancel", 1, 0, kFace1Press, true, 0, false},
           Case{"face2 with the pointer in use", 0, 1, kFace2Press, false, 0, false},
           Case{"face2 with keys in use", 0, 0, kFace2Press, true, 0, false},
           Case{"Enter on Confirm", 0, 1, kEnter, false, 0, true},
           Case{"left release over Confirm", 0, 1, kClickOverRow, false, 0, true},
           Case{"face1 on Confirm", 0, 0, kFace1Press, false, 0, true},
       }) {
    SCOPED_TRACE(c.what);
    for (CInstance* m : game.Instances("obj_menu_parent")) game.Call("instance_destroy", {m->id});
    game.Step();
    ResetKeyboardAndMouse();
    ForgetCalls();
    ConnectPlayerPad();
    PointAt(10, 10);
    HandOver();
    game.Set(confirm, "mpos", c.row);
    game.Set(confirm, "mouse_active", c.mouseActive);
    game.Set(title, "mpos", 2);
    game.Set(confirm, "guix_prev", 10);
    game.Set(confirm, "guiy_prev", 10);
    switch (c.how) {
      case kEnter: Tap(13); break;
      case kSpace: Tap(32); break;
      case kEnterPressOnly:
        IO_PostKeyDown(13, false);
        Frame(2);
        break;
      case kClickOverRow: Click(true, c.row); break;
      case kClickOffRows: Click(false); break;
      case kFace1Press: PadTap(kFace1); break;
      case kFace2Press: PadTap(kFace2); break;
    }
    EXPECT_EQ(Var(confirm, "dim_out") == 1 || Var(confirm, "active") == 0, c.handsBack);
    if (c.handsBack) {
      EXPECT_EQ(Var(title, "mpos"), c.titleRow);
      EXPECT_THAT(SoundsSince(), ElementsAre(205));
    }
    EXPECT_EQ(Var(confirm, "fade_flag"), c.starts ? 1 : 0);
    EXPECT_EQ(Var(confirm, "new_game"), c.starts ? 1 : 0);
    if (c.starts) {
      EXPECT_THAT(SoundsSince(), ElementsAre(201));
    }
    if (!c.handsBack && !c.starts) {
      EXPECT_THAT(SoundsSince(), IsEmpty());
    }
  }
}

TEST_F(ConfirmMenuTest, ASecondConfirmChangesNothingAndBackStillHandsControlWhileTheGameStarts) {
  ConnectPlayerPad();
  HandOver();
  game.Set(confirm, "mpos", 0);
  Tap(13);
  EXPECT_EQ(Var(confirm, "fade_flag"), 1);
  EXPECT_EQ(Alarm(0), 240);  // set by the frame's Draw GUI
  EXPECT_EQ(Cursor(), 995);
  Frame();
  EXPECT_EQ(Alarm(0), 239);
  EXPECT_EQ(Cursor(), 999);
  Tap(13);
  EXPECT_THAT(Sounds(), ElementsAre(201));
  game.Set(confirm, "mouse_active", 0);
  PadTap(kFace2);
  EXPECT_THAT(Sounds(), ElementsAre(201, 205));
  Frame(10);
  EXPECT_EQ(Var(confirm, "active"), 0);
  EXPECT_EQ(Var(title, "active"), 1);
  EXPECT_EQ(Cursor(), 999);  // alarm 0 still runs
  const int room = CurrentRoomIndex;
  Frame(240);
  EXPECT_NE(CurrentRoomIndex, room);
}

// "Confirm" accepted in the step whose End Step ends the hand-back: the menu is idle before its
// screen could start the fade, so the choice goes with it. Kept, the next "New Game" over a saved
// game would start the new game in the confirmation's first frame, with "Cancel" highlighted.
TEST_F(ConfirmMenuTest, ConfirmAcceptedAsTheHandBackEndsIsDroppedWithIt) {
  for (const int key : {13, 32}) {
    SCOPED_TRACE(key);
    for (CInstance* m : game.Instances("obj_menu_parent")) game.Call("instance_destroy", {m->id});
    game.Step();
    ResetKeyboardAndMouse();
    HandOver();
    Frame(10);
    Tap(13);  // Cancel: the first of the ten fade-out steps
    game.Set(confirm, "mpos", 0);
    Frame(7);
    IO_PostKeyDown(key, false);
    Frame();
    IO_PostKeyUp(key);
    ForgetCalls();
    Frame();  // the tenth: the release is taken, then the title menu has control
    EXPECT_THAT(SoundsSince(), ElementsAre(201));
    EXPECT_EQ(Var(confirm, "active"), 0);
    EXPECT_EQ(Var(title, "active"), 1);
    EXPECT_EQ(Alarm(0), -1);
    EXPECT_EQ(Var(confirm, "fading"), 0);
    EXPECT_EQ(Var(confirm, "fade_flag"), 0);
    EXPECT_EQ(Var(confirm, "new_game"), 0);
    Frame(30);
    // The title menu's next "New Game" over the saved game.
    const int room = CurrentRoomIndex;
    game.Set(title, "active", 0);
    game.Set(confirm, "mpos", 1);
    game.Set(confirm, "active", 1);
    game.Set(confirm, "dim_alpha", 0);
    Draw();
    Frame(5);
    EXPECT_EQ(Var(confirm, "fading"), 0);
    EXPECT_EQ(Alarm(0), -1);
    EXPECT_EQ(Var(confirm, "active"), 1);
    Frame(240);
    EXPECT_EQ(CurrentRoomIndex, room);
  }
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(ConfirmMenuTest, ConfirmBuildsAFreshGameAfter240StepsAndLeavesTheSavedFileAsItWas) {
  std::filesystem::create_directories(game.SaveArea() + "/-1");
  const std::string saved = "{ \"level\": \"7\", \"character\": \"obj_ziv\" }";
  std::ofstream(game.SaveArea() + "/-1/save.json") << saved;
  game.SetGlobal("character", 99);
  game.SetGlobal("current_level", 9);
  HandOver();
  game.Set(confirm, "mpos", 0);
  Tap(13);
  const int room = CurrentRoomIndex;
  Frame(239);
  EXPECT_EQ(CurrentRoomIndex, room);
  EXPECT_EQ(Var(confirm, "new_game"), 1);
  Frame();
  EXPECT_EQ(CurrentRoomIndex, room + 1);
  EXPECT_EQ(game.Global("character").real(), game.ObjectIndex("obj_dodor"));
  EXPECT_EQ(game.Global("current_level").real(), 4);
  EXPECT_EQ(game.Global("checkpoint").real(), -1);
  std::ifstream in(game.SaveArea() + "/-1/save.json");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), saved);
}

TEST_F(ConfirmMenuTest, TheHandBackTakes10EndStepsAndTheTitleMenuFadesInFromZero) {
  HandOver();
  Frame(10);
  EXPECT_NEAR(Var(confirm, "dim_alpha"), 1, 1e-9);
  EXPECT_EQ(Cursor(), 995);
  Tap(13);  // Cancel: the release is taken in the Tap's second frame, the first fade-out step
  for (int i = 0; i < 8; ++i) Frame();
  EXPECT_EQ(Var(confirm, "active"), 1);
  Frame();
  EXPECT_EQ(Var(confirm, "active"), 0);
  EXPECT_EQ(Var(confirm, "dim_out"), 0);
  EXPECT_EQ(Var(title, "active"), 1);
  EXPECT_EQ(Var(title, "dim_alpha"), 0);  // its own End Step ran before this one
  Frame();
  EXPECT_GT(Var(title, "dim_alpha"), 0);
}

TEST_F(ConfirmMenuTest, TextsAreTranslatedOnlyWhenTheLanguageDiffers) {
  SetLocalisation({{"Confirm", "Confirmer", "Confirmar"},
                   {"Cancel", "Annuler", "Cancelar"},
                   {"WARNING", "ATTENTION", "AVISO"},
                   {"Starting a new game will erase current progress. Continue?", "Tout sera perdu. Continuer ?",
                    "Se perdera todo. Continuar?"}});
  MakeMenus();
  game.SetGlobal("local_csv_width", 1);  // in English nothing is looked up at all
  Frame();
  EXPECT_THAT(game.Calls("ds_grid_value_y"), IsEmpty());
  EXPECT_THAT(Rows(), ElementsAre("Confirm", "Cancel"));
  game.SetGlobal("local_csv_width", 2);
  game.SetGlobal("language_index", 1);
  Frame();
  EXPECT_THAT(Rows(), ElementsAre("Confirmer", "Annuler"));
  EXPECT_EQ(Text("title_text"), "ATTENTION");
  EXPECT_EQ(Text("warning_text"), "Tout sera perdu. Continuer ?");
  game.SetGlobal("language_index", 2);  // found in the French column, replaced by the Spanish
  Frame();
  EXPECT_THAT(Rows(), ElementsAre("Confirmar", "Cancelar"));
  EXPECT_EQ(Text("title_text"), "AVISO");
  EXPECT_EQ(Var(confirm, "stored_language_index"), 2);
}

TEST_F(ConfirmMenuTest, InAnotherLanguageTheFirstEndStepTranslatesAndAMissingTextKeepsItsWording) {
  SetLocalisation({{"Confirm", "Confirmer"}, {"WARNING", "ATTENTION"}});
  game.SetGlobal("language_index", 1);
  MakeMenus();
  Frame();
  EXPECT_THAT(Rows(), ElementsAre("Confirmer", "Cancel"));
  EXPECT_EQ(Text("title_text"), "ATTENTION");
  EXPECT_EQ(Text("warning_text"), "Starting a new game will erase current progress. Continue?");
}

}  // namespace obj_confirm_menu_test
}  // namespace xyl::test
