// The cursor the persistent controller chooses each frame: the aiming cursor (clear or blocked,
// in the zoom's set), the pointer of menus and boxes, none in fades, on lore pages and in certain
// rooms; then the software cursor and, with a gamepad, the system mouse at the game's position.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/state/PersistGame.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "runner/Support/RunState.h"

namespace xyl::test {
namespace {

class CursorTest : public PersistGameTest {
 protected:
  void SetUp() override {
    // The lambda reads wall at each call, so a case can raise the flag long after SetUp. Like the
    // real collision_line it answers with an instance id on a hit and noone on a miss.
    game.StandIn("collision_line", [this](const std::vector<Value>&) { return Value(wall ? 100001 : noone); });
    game.StandIn("window_mouse_set");
    game.StandIn("draw_sprite_ext");
    persistentController = true;
    moreRooms = {"rm_init", "rm_epilogue_ziv"};
    LoadGame({}, "",
             {{"obj_display_manager"}, {"obj_player_parent"}, {"obj_test_player_stand_in", "obj_player_parent"}, {"obj_bullet_collision_block"}, {"obj_tab_menu_parent"},
              {"obj_talent_menu", "", false, false}, {"obj_upgrade_menu"}, {"obj_dim"}, {"obj_lore", "", false, false}, {"obj_dialogue_parent"},
              {"o_speech_parent"}, {"obj_dialogue"}});
    game.Create("obj_persist");
    // The two coordinates differ, so a mix-up of x and y shows in the tests that expect 210 and
    // 120 back.
    game.SetGlobal("Mouse_X", 210);
    game.SetGlobal("Mouse_Y", 120);
    // What a conversation's Create reads: the display manager's fonts and GUI width, the character.
    for (const char* font : {"fnt_24", "fnt_18"}) game.SetGlobal(font, 1);
    game.SetGlobal("gui_width", 1920);
    game.SetGlobal("character", 54);
  }

 public:
  // The table's lambdas stand outside the class and cannot reach protected members, so these
  // public helpers are their way to the harness and the rooms.
  GameHarness& harness() { return game; }
  void Go(const std::string& room) { GoToRoom(room); }
  // The cursor set depends on whether the two values are equal: 3 of 3 expects 995 or 993, 2 of 3
  // expects 996 or 994.
  void Zoom(double zoom, double maxZoom) {
    CInstance* display = game.Create("obj_display_manager");
    game.Set(display, "zoom", zoom);
    game.Set(display, "max_zoom", maxZoom);
  }
  // Creates a child of obj_player_parent, so code that searches for the parent object finds this
  // instance.
  void Player() { game.Set(game.Create("obj_test_player_stand_in", 300, 200), "shoot_height", 20); }
  CInstance* Menu(double active, double fading, const char* object = "obj_pause_menu") {
    CInstance* menu = game.Create(object);
    game.Set(menu, "active", active);
    game.Set(menu, "fading", fading);
    return menu;
  }
  // The sign of the speed tells the two fades apart: at alpha 0.5, -0.02 expects no cursor (999),
  // while 0.02 leaves the aiming cursor (995).
  void Dim(double start, double speed, double alpha) {
    CInstance* dim = game.Create("obj_dim");
    game.Set(dim, "start_dim", start);
    game.Set(dim, "dim_speed", speed);
    game.Set(dim, "dim_alpha", alpha);
  }
  void Box(const char* object, double active, double slideIn) {
    CInstance* box = game.Create(object);
    // What every box's own Create gives: no surface yet, for the parent's Clean Up to look at.
    game.Set(box, "menu_surface", -1);
    // Written after the instance exists, so the case's values replace whatever its Create set.
    game.Set(box, "flag_active", active);
    game.Set(box, "slide_in", slideIn);
  }
  void Gamepad() { game.SetGlobal("controller", 1); }
  // Runs one Draw event and no Step, so nothing moves on between the arrangement and the choice.
  // Without a controller, at(0) throws instead of reading past the list.
  int Frame() {
    game.RunEvent(game.Instances("obj_persist").at(0), EVENT_DRAW, 64);
    return g_RunnerGlobals.cursorSprite;
  }
  bool wall = false;
};

// The table is built before any fixture exists, so a case carries a function that receives the
// fixture later, not a ready-made state.
struct CursorCase {
  const char* what;
  std::function<void(CursorTest&)> arrange;
  int cursor;
};

class CursorCaseTest : public CursorTest, public ::testing::WithParamInterface<CursorCase> {};

TEST_P(CursorCaseTest, TheFrameChoosesTheCursor) {
  GetParam().arrange(*this);
  EXPECT_EQ(Frame(), GetParam().cursor) << GetParam().what;
  // The controller also has to remember its choice in this global, with the same number as the
  // runner's cursor.
  EXPECT_EQ(game.Global("Mouse_Sprite_Previous").real(), GetParam().cursor);
  // Errors are checked before the boxes are destroyed and again afterwards, which separates a
  // failure in Draw from one in their closing.
  EXPECT_EQ(game.LastError(), "");
  // The boxes the case opened close without a report.
  for (CInstance* box : game.Instances("obj_dialogue_parent")) game.Call("instance_destroy", {box->id});
  EXPECT_EQ(game.LastError(), "");
}

// Neighbouring cases often differ in one condition, which shows what decides: an open box gives
// 999 with a gamepad, but with the mouse it leaves the blocked aiming cursor, 993. Test names are
// built from the index because gtest allows no spaces in them; the description appears when a case
// fails.
INSTANTIATE_TEST_SUITE_P(
    Cases, CursorCaseTest,
    ::testing::Values(
        CursorCase{"largest zoom, open floor", [](CursorTest& t) { t.Zoom(3, 3); t.Player(); }, 995},
        CursorCase{"largest zoom, across a wall", [](CursorTest& t) { t.Zoom(3, 3); t.Player(); t.wall = true; }, 993},
        CursorCase{"another zoom, open floor", [](CursorTest& t) { t.Zoom(2, 3); t.Player(); }, 996},
        CursorCase{"another zoom, across a wall", [](CursorTest& t) { t.Zoom(2, 3); t.Player(); t.wall = true; }, 994},
        CursorCase{"no display manager: the largest zoom's set", [](CursorTest& t) { t.Player(); }, 995},
        CursorCase{"cursor_show 0 in play", [](CursorTest& t) { t.Player(); t.harness().SetGlobal("cursor_show", 0); }, 999},
        CursorCase{"no player", [](CursorTest&) {}, 999},
        CursorCase{"an active menu with the mouse", [](CursorTest& t) { t.Menu(1, 0); }, 995},
        CursorCase{"an active menu with a gamepad", [](CursorTest& t) { t.Menu(1, 0); t.Gamepad(); }, 999},
        CursorCase{"a fading menu does not count",
                   [](CursorTest& t) { t.Player(); t.wall = true; t.Menu(1, 1); }, 993},
        CursorCase{"a tab menu with a gamepad", [](CursorTest& t) { t.Gamepad(); t.harness().Create("obj_tab_menu_parent"); }, 995},
        CursorCase{"the upgrade menu with the mouse",
                   [](CursorTest& t) {
                     // What the upgrade screen's Create reads besides the conversation's globals.
                     t.harness().SetGlobal("gui_height", 1080);
                     // Replaces the 54 that SetUp stored, for this case only.
                     t.harness().SetGlobal("character", 0);
                     t.harness().Create("obj_upgrade_menu");
                   },
                   995},
        CursorCase{"a box sliding in, gamepad", [](CursorTest& t) { t.Gamepad(); t.Box("obj_dialogue_parent", 1, 1); }, 995},
        CursorCase{"an open box, gamepad", [](CursorTest& t) { t.Gamepad(); t.Player(); t.Box("obj_dialogue_parent", 1, 0); }, 999},
        CursorCase{"an open box, mouse: the aiming cursor stays",
                   [](CursorTest& t) { t.Player(); t.wall = true; t.Box("obj_dialogue_parent", 1, 0); }, 993},
        CursorCase{"a closed box changes nothing", [](CursorTest& t) { t.Gamepad(); t.Player(); t.Box("o_speech_parent", 0, 1); }, 995},
        CursorCase{"a conversation sliding in, gamepad", [](CursorTest& t) { t.Gamepad(); t.Box("o_speech_parent", 1, 1); }, 995},
        CursorCase{"a fade running in", [](CursorTest& t) { t.Player(); t.Dim(1, -0.02, 0.5); }, 999},
        CursorCase{"a fade running out", [](CursorTest& t) { t.Player(); t.Dim(1, 0.02, 0.5); }, 995},
        CursorCase{"full dark over an open menu", [](CursorTest& t) { t.Menu(1, 0); t.Dim(0, 0, 1); }, 999},
        CursorCase{"an open lore page", [](CursorTest& t) { t.Player(); t.harness().Set(t.harness().Create("obj_lore"), "picked_up", 1); }, 999},
        CursorCase{"the talent screen moving on", [](CursorTest& t) { t.harness().Set(t.harness().Create("obj_talent_menu"), "next_room_flag", 1); }, 999},
        CursorCase{"the talent screen", [](CursorTest& t) { t.harness().Set(t.harness().Create("obj_talent_menu"), "next_room_flag", 0); }, 995},
        CursorCase{"rm_init, even over a menu", [](CursorTest& t) { t.Go("rm_init"); t.Menu(1, 0); }, 999},
        CursorCase{"rm_epilogue_ziv before its message box", [](CursorTest& t) { t.Go("rm_epilogue_ziv"); t.Menu(1, 0); }, 999},
        CursorCase{"rm_epilogue_ziv with its message box",
                   [](CursorTest& t) {
                     // The room comes first, because a room change in GameMaker drops instances
                     // that are not persistent, and a menu made earlier could go with them.
                     t.Go("rm_epilogue_ziv");
                     t.Menu(1, 0);
                     // What the message box's Create reads: the fonts and the input device.
                     for (const char* name : {"fnt_24", "fnt_18", "controller"}) t.harness().SetGlobal(name, 0);
                     // The same room and menu without this box expect 999 in the case above, so
                     // the box alone brings the pointer back.
                     t.harness().Create("obj_dialogue");
                   },
                   995}),
    [](const ::testing::TestParamInfo<CursorCase>& info) { return "Case" + std::to_string(info.index); });

TEST_F(CursorTest, TheLineRunsFromTheGunToTheMouseAgainstBulletBlockingWalls) {
  Player();
  Frame();
  const std::vector<StandInCall> lines = game.Calls("collision_line");
  // One frame must ask for exactly one line; stopping here also protects the access to lines[0].
  ASSERT_EQ(lines.size(), 1u);
  std::vector<double> args;
  for (const Value& a : lines[0].arguments) args.push_back(a.real());
  EXPECT_EQ(args[0], 300);
  // The player stands at y 200 with a shoot_height of 20, so the line starts at 200 - 20 = 180.
  EXPECT_EQ(args[1], 180);
  EXPECT_EQ(args[4], game.ObjectIndex("obj_bullet_collision_block"));
  EXPECT_EQ(args[5], 0) << "not precise";
  EXPECT_EQ(args[6], 1) << "not the caller";
}

// Of several menus, the one the iteration reaches last decides (the runner's order of instances).
TEST_F(CursorTest, TheLastMenuOfTheIterationThatIsActiveOrFadingDecides) {
  Menu(0, 0);
  Menu(0, 0);
  const std::vector<CInstance*> menus = game.Instances("obj_pause_menu");
  ASSERT_EQ(menus.size(), 2u);
  // The with block reaches the instances in the reverse of the object's list: menus[0] last.
  game.Set(menus[1], "active", 1);
  game.Set(menus[0], "fading", 1);
  // menus[1] is active but menus[0], reached later, is fading, so the pointer is lost. A rule that
  // took the first match would give 995.
  EXPECT_EQ(Frame(), 999);
  // Swaps the roles completely: menus[1] is now only fading and menus[0] only active, so the later
  // one yields the pointer.
  game.Set(menus[1], "active", 0);
  game.Set(menus[1], "fading", 1);
  game.Set(menus[0], "active", 1);
  game.Set(menus[0], "fading", 0);
  EXPECT_EQ(Frame(), 995);
}

TEST_F(CursorTest, WithAGamepadTheSystemMouseFollowsTheGamesCursorEveryFrame) {
  Frame();
  EXPECT_TRUE(game.Calls("window_mouse_set").empty()) << "mouse mode never moves it";
  Gamepad();
  Frame();
  // Changing x between two frames shows that the position is read anew each time and not kept from
  // the first move.
  game.SetGlobal("Mouse_X", 250);
  Frame();
  const std::vector<StandInCall> moves = game.Calls("window_mouse_set");
  // The frame in mouse mode added no call, so the two entries belong to the two gamepad frames, in
  // order.
  ASSERT_EQ(moves.size(), 2u);
  EXPECT_EQ(moves[0].arguments[0].real(), 210);
  EXPECT_EQ(moves[0].arguments[1].real(), 120);
  EXPECT_EQ(moves[1].arguments[0].real(), 250);
}

TEST_F(CursorTest, TheSoftwareCursorIsDrawnAtTheGamesMouseUnlessAMenuIsActive) {
  Player();
  Frame();
  ASSERT_EQ(game.Calls("draw_sprite_ext").size(), 1u);
  // The arguments follow draw_sprite_ext: sprite, subimage, x, y. The subimage at index 1 is left
  // out of the checks.
  const StandInCall draw = game.Calls("draw_sprite_ext")[0];
  EXPECT_EQ(draw.arguments[0].real(), 995);
  EXPECT_EQ(draw.arguments[2].real(), 210);
  EXPECT_EQ(draw.arguments[3].real(), 120);
  Menu(1, 0);
  Frame();
  // Recorded calls add up over frames, so a count still at 1 means the second frame drew nothing.
  EXPECT_EQ(game.Calls("draw_sprite_ext").size(), 1u);
}

}  // namespace
}  // namespace xyl::test
