// The level select's events, given control directly: its fields, the accept inputs, the level
// start table, a second confirmation, Back, the pointer sprite, and Alarm 0's fresh game at the
// chosen level through the shared builder, two seconds after the choice.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/menus/LevelSelectGame.h"
#include "runner/Room/CRoom.h"

namespace xyl::test {
namespace {

using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Drives the level select through whole frames and reads back its variables, the globals and the
// recorded sounds. Control passes from the title menu to the level select, a confirmation stores
// the room and character and arms Alarm 0, and the alarm then builds the game and changes room.
// Tests that confirm something call Ready first, because a menu without control ignores input.
// Sentinel values such as 99 or 77 are planted beforehand so that a write, or the lack of one,
// shows.
class LevelSelectTest : public LevelSelectGameTest {
 protected:
  void Ready() {
    GiveControl();
    Frame();
  }
  // Places the selection directly, so navigation plays no part, then confirms with Enter. Cells
  // are 0 to 15, giving levels 1 to 16; 16, one past the last cell, is Back.
  void Choose(int m) {
    game.Set(levels, "mpos", m);
    Tap(13);
  }
  // Each stage gets its own frame: the pointer settles first, then the press, then the release.
  // Posting them together would leave the menu no frame in which to see the pointer over the cell
  // before the button changes.
  void Click(bool overCell, int m) {
    PointAt(overCell ? CellX(m) : 10, overCell ? CellY(m) : 10);
    Frame();
    IO_PostMouseDown(1, 0, 0);
    Frame();
    IO_PostMouseUp(1, 0, 0);
    Frame();
  }
  // Create leaves new_game unset, so undefined means that no level has ever been confirmed, which
  // is different from a stored 0.
  bool HasNewGame() { return !game.Get(levels, "new_game").is_undefined(); }
  std::vector<double> List(const char* global) {
    std::vector<double> out;
    for (const Value& v : game.ListItems(game.Global(global))) out.push_back(v.real());
    return out;
  }
  Value Cell(const char* grid, int x, int y) { return game.Call("ds_grid_get", {game.Global(grid), x, y}); }
};

TEST_F(LevelSelectTest, CreateSetsEveryFieldAndADormantMenuAcceptsNothing) {
  const Value menu = game.Get(levels, "menu");
  for (int k = 0; k < 16; ++k) EXPECT_EQ(std::string(menu.at(k).text()), std::to_string(k + 1));
  EXPECT_EQ(std::string(game.Get(levels, "_last_key").text()), "");
  for (const auto& [name, value] : std::vector<std::pair<const char*, double>>{
           {"max_level", 16}, {"rows", 4}, {"columns", 4}, {"mpos", 0}, {"dim_alpha", 1},
           {"dim_alpha_increase", 0.1}, {"dim_out", 0}, {"text_scale", 1}, {"active", 0}, {"interactable", 0},
           {"level_goto", 8}, {"w_width", 1920}, {"w_height", 1080}, {"space", 108}, {"fade_flag", 0},
           {"mouse_active", 1}, {"mouse_hover_flag", 0}, {"guix_prev", 0}, {"guiy_prev", 0}, {"cycle_down", 0},
           {"cycle_up", 0}}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Var(levels, name), value);
  }
  EXPECT_EQ(Var(levels, "dim_object"), game.ObjectIndex("obj_start_menu"));
  EXPECT_EQ(game.RunScript("menu_test_depth", {}, levels).real(), -9999);
  EXPECT_FALSE(HasNewGame());
  // Dormant: no input counts, and the End Step keeps the pointer sprite at 995.
  game.Set(title, "active", 0);
  // 99 is no character of the start table, which holds 54 to 56, so even a confirmation of the
  // default cell would change it.
  game.SetGlobal("character", 99);
  const std::string before = game.LastError();
  Tap(13);
  PointAt(CellX(3), CellY(3));
  IO_PostMouseDown(1, 0, 0);
  Frame();
  IO_PostMouseUp(1, 0, 0);
  Frame();
  EXPECT_EQ(game.LastError(), before);
  EXPECT_THAT(Sounds(), IsEmpty());
  EXPECT_EQ(Var(levels, "level_goto"), 8);
  EXPECT_EQ(G("character"), 99);
  EXPECT_EQ(Cursor(), 995);
  // With the level select gone the sprite reads 999, so the 995 above depended on its presence.
  game.Call("instance_destroy", {levels->id});
  EXPECT_EQ(game.RunScript("menu_test_cursor_sprite", {}, title).real(), 999);
}

TEST_F(LevelSelectTest, TheLevelStartTableAsOneTable) {
  const double rooms[16] = {5, 12, 19, 30, 36, 44, 52, 59, 69, 76, 87, 102, 106, 115, 119, 123};
  const double characters[16] = {54, 54, 55, 55, 55, 54, 54, 56, 56, 56, 56, 55, 54, 56, 55, 56};
  Ready();
  for (int m = 0; m < 16; ++m) {
    SCOPED_TRACE(m);
    // All sixteen choices share one menu. Without clearing the fade, every choice after the first
    // would count as a further confirmation and play no sound, failing the 201 check.
    game.Set(levels, "fade_flag", 0);
    game.Set(levels, "fading", 0);
    ForgetCalls();
    Choose(m);
    EXPECT_EQ(Var(levels, "level_goto"), rooms[m]);
    EXPECT_EQ(G("character"), characters[m]);
    EXPECT_THAT(SoundsSince(), ElementsAre(201));
    EXPECT_EQ(Var(levels, "new_game"), 1);
  }
}

TEST_F(LevelSelectTest, EnterSpaceFace1AndAClickOverACellAcceptButAClickElsewhereDoesNot) {
  enum How { kEnter, kSpace, kEnterHeld, kFace1Press, kClickOver, kClickOff };
  struct Case {
    How how;
    bool accepts;
  };
  for (const Case& c : {Case{kEnter, true}, Case{kSpace, true}, Case{kEnterHeld, false}, Case{kFace1Press, true},
                        Case{kClickOver, true}, Case{kClickOff, false}}) {
    SCOPED_TRACE(c.how);
    // The cases share one menu, so what the previous one left behind, such as the Enter key still
    // down, must be cleared before the next.
    ResetKeyboardAndMouse();
    game.Set(levels, "fade_flag", 0);
    game.Set(levels, "fading", 0);
    // Back to the value Create gives, so a refused input reads 8 and an accepted one 44, the room
    // of cell 5 in the start table.
    game.Set(levels, "level_goto", 8);
    game.Set(levels, "mpos", 5);
    // The pointer is parked off the cells before control is given, so that in the keyboard and pad
    // cases it cannot hover over one and disturb the selection.
    PointAt(10, 10);
    Ready();
    ForgetCalls();
    switch (c.how) {
      case kEnter: Tap(13); break;
      case kSpace: Tap(32); break;
      case kEnterHeld:
        // No release is posted, so two frames with Enter down must leave level_goto at 8.
        IO_PostKeyDown(13, false);
        Frame(2);
        break;
      case kFace1Press:
        pads[0].down[kFace1] = true;
        Frame();
        pads[0].down[kFace1] = false;
        Frame();
        break;
      case kClickOver: Click(true, 5); break;
      case kClickOff: Click(false, 5); break;
    }
    EXPECT_EQ(Var(levels, "level_goto"), c.accepts ? 44 : 8);
    EXPECT_EQ(Var(levels, "fade_flag"), c.accepts ? 1 : 0);
    EXPECT_EQ(SoundsSince().size(), c.accepts ? 1u : 0u);
  }
}

TEST_F(LevelSelectTest, AFurtherConfirmationPlaysNoSoundButTakesTheCellUnderTheCursorAgain) {
  Ready();
  Choose(0);
  EXPECT_EQ(Alarm(0), 120);  // two seconds, armed by that frame's Draw GUI
  EXPECT_EQ(Cursor(), 995);
  Frame();
  EXPECT_EQ(Cursor(), 999);  // while the alarm counts down
  // The fade is already running, so the sound stays at one, yet room and character are taken anew:
  // 5 and 54 from cell 0 become 123 and 56 from cell 15.
  Choose(15);
  EXPECT_THAT(Sounds(), ElementsAre(201));
  EXPECT_EQ(Var(levels, "level_goto"), 123);
  EXPECT_EQ(G("character"), 56);
  EXPECT_EQ(Var(levels, "fade_flag"), 1);
  EXPECT_EQ(Var(levels, "new_game"), 1);
}

TEST_F(LevelSelectTest, BackHandsControlToTheTitleMenuOnItsFirstEntryOnEveryConfirmation) {
  game.SetGlobal("character", 99);
  Ready();
  // dim_alpha starts at 1 and moves by 0.1 a frame, so ten frames complete the fade.
  Frame(10);  // faded in
  game.Set(title, "mpos", 2);
  Choose(16);
  EXPECT_EQ(Var(levels, "dim_out"), 1);
  EXPECT_EQ(Var(levels, "dim_object"), game.ObjectIndex("obj_start_menu"));
  EXPECT_EQ(Var(title, "mpos"), 0);
  // Moved off the first entry again, since otherwise the 0 left by the first Back would hide
  // whether the second one resets it.
  game.Set(title, "mpos", 2);
  Choose(16);  // again before the fade ends
  EXPECT_EQ(Var(title, "mpos"), 0);
  EXPECT_THAT(Sounds(), ElementsAre(205, 205));
  EXPECT_EQ(Var(levels, "fade_flag"), 0);
  EXPECT_FALSE(HasNewGame());
  EXPECT_EQ(Var(levels, "level_goto"), 8);
  EXPECT_EQ(G("character"), 99);
  // Control changes hands only when the fade out ends, another ten frames at 0.1 each.
  Frame(10);
  EXPECT_EQ(Var(levels, "active"), 0);
  EXPECT_EQ(Var(title, "active"), 1);
  EXPECT_EQ(Var(levels, "interactable"), 0);
}

TEST_F(LevelSelectTest, Level1ChosenInTheTitleRoomEntersRoom5TwoSecondsLaterAsANewGame) {
  // A game in progress: its values are replaced.
  game.SetGlobal("current_level", 9);
  game.SetGlobal("bodies_grid", 77);
  game.SetGlobal("dodor_hp_floor", 77);
  Ready();
  Choose(0);
  EXPECT_EQ(CurrentRoomIndex, 0);
  EXPECT_EQ(Alarm(0), 120);
  // One frame short of the alarm: 120 - 119 leaves 1, the room is still 0, and the next frame
  // fires it.
  Frame(119);
  EXPECT_EQ(CurrentRoomIndex, 0);
  EXPECT_EQ(Var(levels, "new_game"), 1);
  EXPECT_EQ(Alarm(0), 1);
  Frame();
  EXPECT_EQ(CurrentRoomIndex, 5);
  EXPECT_EQ(game.LastError(), "");
  EXPECT_EQ(G("character"), 54);
  for (const char* c : {"dodor", "ziv", "spider"}) {
    SCOPED_TRACE(c);
    EXPECT_EQ(G(("upgrade_points_main_" + std::string(c)).c_str()), 4);
    EXPECT_EQ(G(("upgrade_points_temp_" + std::string(c)).c_str()), 0);
    EXPECT_EQ(G((std::string(c) + "_upgrade_points").c_str()), 0);
    EXPECT_EQ(G((std::string(c) + "_exp_points").c_str()), 100);
    EXPECT_EQ(G((std::string(c) + "_q1_flag").c_str()), 0);
    EXPECT_EQ(G((std::string(c) + "_p2_flag").c_str()), 0);
    const Value talents = game.Global(std::string(c) + "_talent_grid");
    EXPECT_EQ(game.Call("ds_grid_width", {talents}).real(), 4);
    EXPECT_EQ(game.Call("ds_grid_get_sum", {talents, 0, 0, 3, 3}).real(), 0);
  }
  EXPECT_EQ(G("spider_ammo_clip"), 28);
  EXPECT_EQ(G("spider_ammo_capacity"), 56);
  EXPECT_EQ(G("spider_invisibility_amount"), 2);
  EXPECT_EQ(G("stim_amount"), 3);
  EXPECT_EQ(G("medkit_amount"), 2);
  EXPECT_EQ(G("ziv_energy"), 10);
  EXPECT_THAT(List("kills_list"), ElementsAre(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
  EXPECT_THAT(List("choices_list"), ElementsAre(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
  EXPECT_THAT(List("key_list"), IsEmpty());
  // 4 although level 1 was chosen; the next test chooses level 4 and finds 4 too, so the value
  // does not follow the choice.
  EXPECT_EQ(G("current_level"), 4);
  EXPECT_EQ(G("current_act"), 4);
  for (const char* none : {"checkpoint", "enemy_grid", "ammo_grid", "door_grid", "electric_grid"}) {
    EXPECT_EQ(G(none), -1) << none;
  }
  EXPECT_EQ(G("bodies_grid"), 77);     // not written by the level select
  EXPECT_EQ(G("dodor_hp_floor"), 77);  // nor are the floors
  // The new-game objectives whatever level was chosen: 32 open rows; level "1" is rows 0 and 1.
  for (const char* grid : {"objective_grid", "objective_grid_room", "objective_grid_checkpoint",
                           "objective_grid_checkpoint_temp"}) {
    SCOPED_TRACE(grid);
    EXPECT_EQ(game.Call("ds_grid_height", {game.Global(grid)}).real(), 32);
    // Column 2 summed over rows 0 to 31; a total of 0 stands for every row being open.
    EXPECT_EQ(game.Call("ds_grid_get_sum", {game.Global(grid), 2, 0, 2, 31}).real(), 0);
  }
  std::vector<int> level1;
  for (int y = 0; y < 32; ++y) {
    // Column 0 holds the level as text, hence the comparison with "1" and not the number 1.
    if (Cell("objective_grid", 0, y) == Value("1")) level1.push_back(y);
  }
  EXPECT_THAT(level1, ElementsAre(0, 1));
}

TEST_F(LevelSelectTest, TwoLevelsGiveTheSameGameAndOnlyTheRoomDiffers) {
  Ready();
  Choose(3);
  // The alarm reads level_goto when it fires, so a change made after the choice decides the room,
  // while the character stays the 55 stored at the choice.
  game.Set(levels, "level_goto", 3);  // level 4 starts in room 30: a room of this small game instead
  Frame(120);
  EXPECT_EQ(CurrentRoomIndex, 3);
  EXPECT_EQ(G("character"), 55);
  EXPECT_EQ(G("upgrade_points_main_ziv"), 4);
  EXPECT_EQ(G("current_level"), 4);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(LevelSelectTest, WithoutANewGameTheAlarmOnlyEndsTheFade) {
  // The unset case has to run first, because the alarm writes 0 to new_game and it would no longer
  // be undefined. 0.5 is the largest number GameMaker still treats as false.
  for (bool set : {false, true}) {
    SCOPED_TRACE(set);
    if (set) game.Set(levels, "new_game", 0.5);
    game.Set(levels, "fading", 1);
    game.SetGlobal("current_level", 9);
    game.SetGlobal("objective_grid", 42);
    game.RunEvent(levels, EVENT_ALARM, 0);
    EXPECT_EQ(Var(levels, "fading"), 0);
    EXPECT_EQ(Var(levels, "new_game"), 0);
    EXPECT_EQ(G("current_level"), 9);
    EXPECT_EQ(G("objective_grid"), 42);
    // A room change takes effect only at the end of a step, so one is run before checking that the
    // room is still 0.
    game.Step();
    EXPECT_EQ(CurrentRoomIndex, 0);
    EXPECT_EQ(game.LastError(), "");
  }
}

}  // namespace
}  // namespace xyl::test
