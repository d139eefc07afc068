// The player camera: set-up and room hooks, the view's pixel grid, the per-step follow in its three
// modes (look-ahead, framing, snaps, clamping, shake and rumble), and the camera targets.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "runner/Graphics/WindowGeometry.h"
#include "runner/IO/IO_Input.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "runner/Room/CRoom.h"
#include "testkit/GameHarness.h"

namespace xyl::test {
namespace {

// Builds a small game around the camera, with fixed window, GUI and pad readings and a steerable
// random draw, then runs single events and compares positions with hand-worked numbers.
// LoadCameraGame comes first, as the other helpers act on the running game. Player and Camera then
// make the instances, Room Start ties the camera to view 0 where a test needs a real view, and
// StepCamera advances the follow by one step. Results come back through instance variables,
// through globals such as view_x and Mouse_X, and through the recorded vibration calls.
class CameraTest : public GameTest {
 protected:
  double jitter = 0.5;                 // where random_range lands between its bounds
  double stickH = 0, stickV = 0;       // the right stick of the player's pad
  double surfaceWidth = 1920;

  void LoadCameraGame(std::vector<std::string> layers = {"Instances", "controllers"}) {
    // Input state is held outside the game harness, so it is cleared here and one update is taken
    // to make the cleared state current. A key left down by an earlier test would otherwise steer
    // this one.
    IO_ResetAll();
    IO_UpdateStep();
    // The draw becomes a fixed point between its bounds: for -10 to 10, a jitter of 0.5 gives 0
    // and a jitter of 1 gives 10. Tests can then expect exact positions under a shake.
    game.StandIn("random_range", [this](const std::vector<Value>& a) {
      return Value(a[0].real() + jitter * (a[1].real() - a[0].real()));
    });
    game.StandIn("gamepad_set_vibration");
    game.StandIn("surface_get_width", [this](const std::vector<Value>&) { return Value(surfaceWidth); });
    game.StandIn("application_get_position", [](const std::vector<Value>&) {
      // The array holds left, top, right and bottom, so the picture fills the window from (0, 0)
      // to (1920, 1080), with no borders to allow for in mouse positions.
      Value pos;
      for (int i = 0; i < 4; ++i) pos.set_at(i, i < 2 ? 0.0 : (i == 2 ? 1920.0 : 1080.0));
      return pos;
    });
    game.StandIn("display_get_gui_width", [](const std::vector<Value>&) { return Value(1920); });
    game.StandIn("display_get_gui_height", [](const std::vector<Value>&) { return Value(1080); });
    game.StandIn("window_get_width", [](const std::vector<Value>&) { return Value(1920); });
    game.StandIn("window_get_height", [](const std::vector<Value>&) { return Value(1080); });
    game.StandIn("gamepad_axis_value", [this](const std::vector<Value>& a) {
      // Axes other than the right stick's two read 0, so the left stick cannot disturb a test.
      return Value(a[1].real() == 32787 ? stickH : a[1].real() == 32788 ? stickV : 0.0);
    });
    game.AddObject({"obj_player_camera"});
    game.AddObject({"obj_cursor_2"});
    game.AddObject({"obj_player_parent"});
    game.AddObject({"obj_test_player_stand_in", "obj_player_parent"});  // the player parent's events do not run
    game.AddObject({"obj_lore", "", false, false});
    game.AddObject({"obj_menu_parent"});
    game.AddObject({"obj_camera_snap"});
    game.AddObject({"obj_camera_follow"});
    game.AddObject({"obj_player_path"});
    game.AddObject({"o_speech_parent", "", false, false});  // the camera only reads its party and speakers
    game.AddObject({"obj_deactivate"});
    game.AddObject({"obj_npc"});
    for (const char* s : {"round_n", "mouse_set", "input_check_axis_raw", "scr_check_key", "keyboard_key_name", "input_check"}) game.AddScript(s);
    TestRoom room("rm_camera", {}, layers);
    game.AddRoom(room);
    ASSERT_TRUE(game.Load());
    game.Start();
    // Input player 0 reads pad slot 0.
    game.SetGlobal("Input_Ignore", 0);
    const Value devices = game.Call("ds_map_create");
    const Value list = game.Call("ds_list_create");
    game.Call("ds_list_add", {list, 0});
    game.Call("ds_map_add", {devices, 0, list});
    game.SetGlobal("Input_Player_Device", devices);
    game.SetGlobal("controller", 0);
    game.SetGlobal("pause", 0);
    game.SetGlobal("cursor_show", 0);
    game.SetGlobal("controller_sens", 20);
    game.SetGlobal("Mouse_X", 0);
    game.SetGlobal("Mouse_Y", 0);
    game.SetGlobal("Gamepad_Main", 0);
    game.SetGlobal("Gui_Scale_W", 1);
    game.SetGlobal("Gui_Scale_H", 1);
    game.SetGlobal("keyboard_key_to_name", game.Call("ds_map_create"));
    // Large enough that a view of 480 x 270 centred on the usual test point (300, 200) stays clear
    // of the edges: 300 - 240 = 60 and 200 - 135 = 65. Tests of the clamp set a smaller size
    // themselves.
    RoomSize(2000, 2000);
  }

  // Changes the current room in place, so a game must be running with a room loaded.
  static void RoomSize(int w, int h) {
    CurrentRoom->width = w;
    CurrentRoom->height = h;
  }

  // The two heights set the numbers expected below. The gun point lies shoot_height above the
  // feet, so a player at (300, 200) aims from (300, 175), and framing a conversation moves the
  // goal down by height, from 200 to 240.
  CInstance* Player(double px, double py, int state = 0) {
    CInstance* p = game.Create("obj_test_player_stand_in", static_cast<float>(px), static_cast<float>(py));
    game.Set(p, "shoot_height", 25);
    game.Set(p, "height", 40);
    game.Set(p, "state", state);
    game.Set(p, "dialogue_kill_shoot", 0);
    return p;
  }
  CInstance* Camera(double cx, double cy) {
    CInstance* c = game.Create("obj_player_camera", static_cast<float>(cx), static_cast<float>(cy), "controllers");
    return c;
  }
  // Runs the Step event alone. Alarms, built-in motion and the End Step stay out, so one call is
  // exactly one easing move; tests that need the view placed run the End Step themselves.
  void StepCamera(CInstance* c) { game.RunEvent(c, EVENT_STEP, 0); }
  double G(const std::string& name) const { return game.Global(name).real(); }
  double V(CInstance* i, const std::string& name) const { return game.Get(i, name).real(); }
  // Leaves out argument 0, the pad, and returns the two motor strengths of the latest call. With
  // no call on record the result is empty, which differs from {0, 0}, so a test can tell a pad
  // that was stopped from one that was never addressed.
  std::vector<double> LastVibration() const {
    const auto calls = game.Calls("gamepad_set_vibration");
    if (calls.empty()) return {};
    return {calls.back().arguments[1].real(), calls.back().arguments[2].real()};
  }
  // Where the runner puts the mouse in the room, for a window position.
  static std::pair<int, int> MouseAt(int wx, int wy) {
    // A posted move only becomes the current mouse position at IO_UpdateStep, so the room position
    // is read after it.
    IO_PostMouseMove(wx, wy);
    IO_UpdateStep();
    int x = 0, y = 0;
    Window_GetMouseRoomPos(0, &x, &y);
    return {x, y};
  }
};

TEST_F(CameraTest, CreateSetsItsFieldsTheViewGlobalsAndTheCursor) {
  LoadCameraGame();
  CInstance* c = Camera(100, 80);
  EXPECT_EQ(game.LastError(), "");
  EXPECT_EQ(V(c, "shake"), 0);
  EXPECT_EQ(V(c, "dialogue_flag"), 0);
  EXPECT_EQ(V(c, "zoom"), 0);
  EXPECT_EQ(V(c, "object_follow"), game.ObjectIndex("obj_player_parent"));
  EXPECT_GE(V(c, "camera"), 0);
  // Set to 2, the alarm fires in the second game step; CameraAlarmTest below depends on that
  // delay.
  EXPECT_EQ(c->GetAlarm(0), 2);
  EXPECT_EQ(G("view_w"), 480);
  EXPECT_EQ(G("view_h"), 270);
  EXPECT_EQ(G("view_x"), 0);
  ASSERT_EQ(game.Instances("obj_cursor_2").size(), 1u);
  CInstance* cursor = game.Instances("obj_cursor_2")[0];
  EXPECT_EQ(V(c, "cursor_2"), cursor->id);
  EXPECT_EQ(game.LayerOf(cursor), "controllers");
  EXPECT_EQ(cursor->x, 100);
}

TEST_F(CameraTest, ARoomWithoutAControllersLayerIsFatal) {
  LoadCameraGame({"Instances"});
  Camera(0, 0);
  EXPECT_NE(game.LastError().find("instance_create_layer :: specified layer \"controllers\" does not exist"),
            std::string::npos)
      << game.LastError();
}

// The last two fields are where the camera should stand after the alarm. With the mouse it lands
// on the feet at (300, 200), with the pad on the gun point at 200 - 25 = 175, and without a
// character it stays at (50, 60).
struct AlarmCase {
  double controller;
  bool player;
  double x, y;
};
class CameraAlarmTest : public CameraTest, public ::testing::WithParamInterface<AlarmCase> {};

TEST_P(CameraAlarmTest, AlarmZeroJumpsOntoTheCharacterInTheSecondStep) {
  const AlarmCase& k = GetParam();
  LoadCameraGame();
  game.SetGlobal("controller", k.controller);
  CInstance* c = Camera(50, 60);
  game.Set(c, "zoom", 1);  // the Step holds still; only the alarm moves the camera
  game.Step();
  EXPECT_EQ(c->x, 50);
  if (k.player) Player(300, 200);  // made after the camera: found when the alarm runs
  game.Step();
  EXPECT_EQ(c->x, k.x);
  EXPECT_EQ(c->y, k.y);
  EXPECT_EQ(game.LastError(), "");
}
INSTANTIATE_TEST_SUITE_P(Cases, CameraAlarmTest,
                         ::testing::Values(AlarmCase{0, true, 300, 200}, AlarmCase{1, true, 300, 175},
                                           AlarmCase{0, false, 50, 60}));

TEST_F(CameraTest, RoomStartBindsViewZeroAndRoomEndLeavesNone) {
  LoadCameraGame();
  CInstance* c = Camera(0, 0);
  // Events 4 and 5 of the Other group are Room Start and Room End. The first gives view 0 the
  // camera made in Create, and the second takes it away again, leaving -4, GML's noone.
  game.RunEvent(c, EVENT_OTHER, 4);
  EXPECT_EQ(game.Call("view_get_camera", {0}).real(), V(c, "camera"));
  EXPECT_TRUE(game.Call("view_get_visible", {0}).real() > 0.5);
  game.RunEvent(c, EVENT_OTHER, 5);
  EXPECT_EQ(game.Call("view_get_camera", {0}).real(), -4);
  game.RunEvent(c, EVENT_STEP, 2);  // no camera in view 0: nothing placed, nothing reported
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(CameraTest, TheLaterShakeWriteWins) {
  LoadCameraGame();
  CInstance* c = Camera(0, 0);
  game.Set(c, "shake", 4);
  game.Set(c, "shake", 5);
  EXPECT_EQ(V(c, "shake"), 5);
}

TEST_F(CameraTest, TheEndStepPlacesTheViewOnTheSurfacesPixelGrid) {
  struct Case {
    double surface, vx, vy, px, py;
  };
  // One surface pixel is 480 / surface width in room units. At 1920 that is 0.25, so 101.37 goes
  // to the nearest step, 101.25, and 57.9 to 58. At 1280 it is 0.375, so 10 becomes 27 steps,
  // 10.125, and 20 becomes 53 steps, 19.875.
  const Case cases[] = {{1920, 101.37, 57.9, 101.25, 58}, {1920, 40.5, 0, 40.5, 0}, {1280, 10, 20, 10.125, 19.875}};
  LoadCameraGame();
  CInstance* c = Camera(0, 0);
  // Room Start has to run before the End Step, which places nothing while view 0 has no camera.
  game.RunEvent(c, EVENT_OTHER, 4);
  const Value cam = V(c, "camera");
  for (const Case& k : cases) {
    surfaceWidth = k.surface;
    game.SetGlobal("view_x", k.vx);
    game.SetGlobal("view_y", k.vy);
    game.RunEvent(c, EVENT_STEP, 2);
    EXPECT_NEAR(game.Call("camera_get_view_x", {cam}).real(), k.px, 1e-9) << k.vx;
    EXPECT_NEAR(game.Call("camera_get_view_y", {cam}).real(), k.py, 1e-9) << k.vy;
    EXPECT_EQ(game.Call("camera_get_view_width", {cam}).real(), 480);
    EXPECT_EQ(game.Call("camera_get_view_height", {cam}).real(), 270);
  }
}

TEST_F(CameraTest, TheCameraIsFreedWhenTheInstanceGoes) {
  LoadCameraGame();
  CInstance* c = Camera(0, 0);
  const Value cam = V(c, "camera");
  EXPECT_EQ(game.Call("camera_get_view_width", {cam}).real() >= 0, true);
  game.Call("instance_destroy", {c->id});
  // A width of -1 is the answer for a camera id that no longer exists. The id was kept in a local
  // because the instance that held it is gone.
  EXPECT_EQ(game.Call("camera_get_view_width", {cam}).real(), -1);
}

// Gamepad free mode, one step from a camera on the gun point (300, 175).
struct FreeCase {
  // The fields h and v are the stick position, and aims says whether it should count as aiming.
  // The divisor is the share of the distance covered in one step; rows that do not aim never use
  // it, as the test returns before that point.
  const char* name;
  double h, v;
  bool menu;
  bool aims;
  double divisor;
};

class CameraFreeTest : public CameraTest, public ::testing::WithParamInterface<FreeCase> {};

// The dead zone is judged on each axis, not on the stick's length: (0.2, 0.2) has a length of
// about 0.28 and still rests, while (0.21, 0) aims. An active menu that is not fading makes even a
// fully pushed stick count as resting.
TEST_P(CameraFreeTest, GamepadFreeModeStick) {
  const FreeCase& k = GetParam();
  {
    SCOPED_TRACE(k.name);
    LoadCameraGame();
    game.SetGlobal("controller", 1);
    Player(300, 200);
    if (k.menu) {
      CInstance* m = game.Create("obj_menu_parent");
      game.Set(m, "active", 1);
      game.Set(m, "fading", 0);
    }
    // Starting on the gun point makes the whole movement come from the stick, with no leftover
    // distance to the player mixed in.
    CInstance* c = Camera(300, 175);
    game.RunEvent(c, EVENT_OTHER, 4);
    stickH = k.h;
    stickV = k.v;
    StepCamera(c);
    EXPECT_EQ(game.LastError(), "");
    EXPECT_EQ(G("cursor_show"), k.aims ? 1 : 0);
    if (!k.aims) {
      EXPECT_EQ(c->x, 300);  // already on the goal
      EXPECT_EQ(c->y, 175);
      return;
    }
    const double d = std::hypot(k.h, k.v);
    EXPECT_NEAR(V(c, "gamepad_distance"), d, 1e-6);
    // The vertical axis is negated because the stick and the room both count downwards as
    // positive, while the angle counts upwards; the sine is subtracted from y below for the same
    // reason.
    const double dir = std::atan2(-k.v, k.h);
    // The reach grows with the push up to 150 pixels. At 0.21 it is 31.5, moving the camera by
    // 31.5 / 20 = 1.575; with both axes full the length is about 1.41, and the cap keeps the reach
    // at 150, a step of 7.5.
    const double reach = std::min(150.0, 150.0 * d);
    EXPECT_NEAR(c->x, 300 + reach * std::cos(dir) / k.divisor, 1e-3);
    EXPECT_NEAR(c->y, 175 - reach * std::sin(dir) / k.divisor, 1e-3);
    // While the stick aims, the software cursor sits in the middle of the 1920 x 1080 GUI.
    EXPECT_EQ(G("Mouse_X"), 960);
    EXPECT_EQ(G("Mouse_Y"), 540);
    EXPECT_TRUE(game.Instances("obj_cursor_2")[0]->HasFlag(INSTANCE_VISIBLE));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, CameraFreeTest,
                         ::testing::Values(FreeCase{"rest at 0.2", 0.2, 0.2, false, false, 30},
                                           FreeCase{"0.21 aims", 0.21, 0, false, true, 20},
                                           FreeCase{"full right", 1, 0, false, true, 20},
                                           FreeCase{"both axes full", 1, 1, false, true, 20},
                                           FreeCase{"menu zeroes the stick", 1, 0, true, false, 30}));

TEST_F(CameraTest, ARestingStickPutsTheSoftwareCursorOnTheGunPoint) {
  LoadCameraGame();
  game.SetGlobal("controller", 1);
  Player(300, 200);
  CInstance* c = Camera(300, 175);
  game.RunEvent(c, EVENT_OTHER, 4);
  game.RunEvent(c, EVENT_STEP, 2);  // view at (0, 0), 480 x 270 on a 1920 x 1080 GUI
  StepCamera(c);
  // The view starts at (0, 0) and the GUI is four times its size, so the gun point (300, 175)
  // lands at 300 * 4 = 1200 and 175 * 4 = 700.
  EXPECT_EQ(G("Mouse_X"), 1200);
  EXPECT_EQ(G("Mouse_Y"), 700);
}

// A snap takes the pad's aim: the stick is read but neither moves the cursor nor shows it, so the
// software cursor stays on the gun point and the show flag keeps whatever it held.
TEST_F(CameraTest, WithASnapThePadsCursorStaysOnTheGunPoint) {
  LoadCameraGame();
  game.SetGlobal("controller", 1);
  Player(300, 200);
  game.Create("obj_camera_snap", 500, 500);
  CInstance* c = Camera(300, 175);
  game.RunEvent(c, EVENT_OTHER, 4);
  game.RunEvent(c, EVENT_STEP, 2);  // view at (0, 0), 480 x 270 on a 1920 x 1080 GUI
  CInstance* cursor = game.Instances("obj_cursor_2")[0];
  stickH = 1;
  // Both values are tried because one alone could not tell a flag left untouched from a flag that
  // is always set or always cleared.
  for (double shown : {1.0, 0.0}) {
    game.SetGlobal("cursor_show", shown);
    game.RunEvent(cursor, EVENT_STEP, 1);
    StepCamera(c);
    EXPECT_EQ(game.LastError(), "");
    EXPECT_EQ(G("cursor_show"), shown);
    EXPECT_EQ(G("Mouse_X"), 1200);
    EXPECT_EQ(G("Mouse_Y"), 700);
    EXPECT_FALSE(cursor->HasFlag(INSTANCE_VISIBLE));
    EXPECT_EQ(V(c, "haxis"), 1);
  }
  // The loop took two steps, each covering a thirtieth of what was left to the snap at 500: 300 to
  // about 306.67, then to about 313.11. The full stick adds nothing to either.
  EXPECT_NEAR(c->x, 300 + 200 / 30.0 + (500 - (300 + 200 / 30.0)) / 30.0, 1e-3);
}

TEST_F(CameraTest, EasingStopsWithinAPixelOfTheGoal) {
  LoadCameraGame();
  Player(300, 200);
  game.Create("obj_camera_snap", 300, 200);
  // From 299.5 the goal at 300 is half a pixel off, so the camera holds still. From 298.5 it is
  // 1.5 off and moves by 1.5 / 15 = 0.1.
  for (const auto& [start, moved] : std::vector<std::pair<double, double>>{{299.5, 299.5}, {298.5, 298.6}}) {
    CInstance* c = Camera(start, 200);
    StepCamera(c);
    EXPECT_NEAR(c->x, moved, 1e-4) << start;  // positions are stored in single precision
    game.Call("instance_destroy", {c->id});
  }
}

TEST_F(CameraTest, TheViewIsClampedToTheRoomThenShaken) {
  LoadCameraGame();
  RoomSize(400, 200);  // narrower and lower than the view
  Player(100, 100);
  game.Create("obj_camera_snap", 100, 100);
  CInstance* c = Camera(100, 100);
  StepCamera(c);
  // In a room smaller than the view the right and bottom limits win: 400 - 480 = -80 and 200 - 270
  // = -70. Applying the left and top limits last would give 0 for both.
  EXPECT_EQ(G("view_x"), -80);
  EXPECT_EQ(G("view_y"), -70);
  RoomSize(2000, 2000);
  game.Set(c, "shake", 10);
  jitter = 1;  // the top of each draw
  StepCamera(c);
  // The unclamped corner would be (-140, -35), which the clamp brings to (0, 0), and the shake of
  // 10 is added after that. Shaking first would lose the movement, as -130 and -25 would both be
  // clamped to 0.
  EXPECT_EQ(G("view_x"), 10);
  EXPECT_EQ(G("view_y"), 10);
  EXPECT_NEAR(V(c, "shake"), 9, 1e-9);
}

TEST_F(CameraTest, RumbleFollowsTheDecayedShake) {
  LoadCameraGame();
  game.SetGlobal("controller", 1);
  Player(300, 200);
  CInstance* c = Camera(300, 175);
  game.Set(c, "shake", 10);
  StepCamera(c);
  EXPECT_EQ(LastVibration(), (std::vector<double>{0.4, 0.4}));
  game.Set(c, "shake", 0.04);
  StepCamera(c);
  // The motors keep their strength until told otherwise, so a camera that merely stopped calling
  // would leave 0.4 as the latest entry and fail here.
  EXPECT_EQ(LastVibration(), (std::vector<double>{0, 0}));
  // Conversation mode stops the motors too once the shake has died down.
  game.Set(game.Instances("obj_test_player_stand_in")[0], "state", 8);
  game.Set(c, "shake", 10);
  StepCamera(c);
  EXPECT_EQ(LastVibration(), (std::vector<double>{0.4, 0.4}));
  game.Set(c, "shake", 0.04);
  StepCamera(c);
  EXPECT_EQ(LastVibration(), (std::vector<double>{0, 0}));
}

// A key or a click in the middle of a shake hands the camera to the mouse: the pad's motors stop
// there and then, rather than humming on at the last strength the pad was given.
TEST_F(CameraTest, TurningToTheMouseMidShakeStopsThePad) {
  LoadCameraGame();
  game.SetGlobal("controller", 1);
  Player(300, 200);
  CInstance* c = Camera(300, 175);
  game.Set(c, "shake", 10);
  StepCamera(c);
  ASSERT_EQ(LastVibration(), (std::vector<double>{0.4, 0.4}));
  game.SetGlobal("controller", 0);
  StepCamera(c);
  EXPECT_EQ(LastVibration(), (std::vector<double>{0, 0}));
  EXPECT_GT(V(c, "shake"), 7) << "the shake itself goes on in mouse play";
}

TEST_F(CameraTest, MouseModeLeansAtMostAHundredPixelsTowardTheMouse) {
  LoadCameraGame();
  const auto [mx, my] = MouseAt(100, 100);
  // Sharing the mouse's row keeps the lean horizontal, and a distance of 400 pixels is well past
  // the limit of 100.
  Player(mx + 400, my);
  CInstance* c = Camera(mx + 400, my);
  game.Create("obj_camera_follow", 10, 10);
  StepCamera(c);
  EXPECT_EQ(game.LastError(), "");
  // Goal 100 pixels left of the feet; a fifteenth of the way there.
  EXPECT_NEAR(c->x, mx + 400 - 100.0 / 15, 1e-3);
  EXPECT_NEAR(c->y, my, 1e-3);
  // With a character to follow, the camera's Step removes the separate follow target.
  EXPECT_TRUE(game.Instances("obj_camera_follow").empty());
  EXPECT_EQ(G("view_x"), c->x - 240);
}

struct GoalCase {
  const char* name;
  double controller;
  int state;
  bool snap;
  double divisor;
};
class CameraGoalTest : public CameraTest, public ::testing::WithParamInterface<GoalCase> {};

// The snap at (500, 500) from a camera at (200, 200) with the player at (200, 200).
TEST_P(CameraGoalTest, FramingAndSnapsPickTheGoal) {
  const GoalCase& k = GetParam();
  {
    SCOPED_TRACE(k.name);
    LoadCameraGame();
    game.SetGlobal("controller", k.controller);
    Player(200, 200, k.state);
    if (k.snap) game.Create("obj_camera_snap", 500, 500);
    CInstance* c = Camera(200, 200);
    // Framing is switched on in the snap cases too, so they also prove that a snap takes
    // precedence over it.
    game.Set(c, "dialogue_flag", 1);
    StepCamera(c);
    EXPECT_EQ(game.LastError(), "");
    const double gx = k.snap ? 500 : 200;
    const double gy = k.snap ? 500 : 240;
    EXPECT_NEAR(c->x, 200 + (gx - 200) / k.divisor, 1e-4);
    EXPECT_NEAR(c->y, 200 + (gy - 200) / k.divisor, 1e-4);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, CameraGoalTest,
                         ::testing::Values(GoalCase{"mouse framing", 0, 0, false, 15},
                                           GoalCase{"mouse snap", 0, 0, true, 15},
                                           GoalCase{"pad free snap", 1, 0, true, 30},
                                           GoalCase{"pad conversation snap", 1, 8, true, 20},
                                           GoalCase{"pad conversation framing", 1, 8, false, 20}));

TEST_F(CameraTest, FramingUsesTheSpeakersPartyAndSurvivesAMissingOne) {
  LoadCameraGame();
  Player(200, 200);
  CInstance* npc = game.Create("obj_npc", 400, 100);
  game.Set(npc, "height", 20);
  CInstance* speech = game.Create("o_speech_parent");
  game.Set(speech, "object_follow", npc->id);
  CInstance* c = Camera(300, 180);
  game.Set(c, "dialogue_flag", 1);
  StepCamera(c);
  // Each party counts at its y plus its height, so the middle is (200 + 40 + 100 + 20) / 2 = 180
  // across a horizontal midpoint of 300. The camera already stands there and must not move.
  EXPECT_EQ(c->x, 300);  // the midpoint (300, 180) is the goal
  EXPECT_EQ(c->y, 180);
  // The speech object still holds the id of the destroyed speaker, so the camera has to cope with
  // an id that leads nowhere.
  game.Call("instance_destroy", {npc->id});
  StepCamera(c);  // the party is gone: the player alone, moved down by its height
  EXPECT_EQ(game.LastError(), "");
  EXPECT_NEAR(c->x, 300 + (200 - 300) / 15.0, 1e-4);
  EXPECT_NEAR(c->y, 180 + (240 - 180) / 15.0, 1e-4);
}

TEST_F(CameraTest, ModeChoiceByState) {
  LoadCameraGame();
  game.SetGlobal("controller", 1);
  // State 178 together with a player path selects conversation mode, and it runs even though the
  // game is paused.
  CInstance* p = Player(200, 200, 178);
  game.Create("obj_player_path");
  game.SetGlobal("pause", 1);
  CInstance* c = Camera(200, 200);
  game.Set(c, "shake", 10);
  stickH = 1;
  StepCamera(c);
  // Conversation mode: the stick moves the software cursor by controller_sens.
  EXPECT_EQ(G("Mouse_X"), 20);
  // The decay from 10 to 9 serves as a marker that a mode ran. In the checks below, shake staying
  // at 9 means the whole step was held.
  EXPECT_NEAR(V(c, "shake"), 9, 1e-9);
  // State 8 with dialogue_kill_shoot: no mode, no decay, no move.
  game.Set(p, "state", 8);
  game.Set(p, "dialogue_kill_shoot", 1);
  const double x0 = c->x;
  StepCamera(c);
  EXPECT_NEAR(V(c, "shake"), 9, 1e-9);
  EXPECT_EQ(c->x, x0);
  // An open lore page holds the camera too.
  game.Set(p, "dialogue_kill_shoot", 0);
  // The player's dialogue_kill_shoot is back at 0, a setting under which state 8 would run
  // conversation mode, so only the open page can hold the camera now.
  CInstance* lore = game.Create("obj_lore");
  game.Set(lore, "picked_up", 1);
  StepCamera(c);
  EXPECT_NEAR(V(c, "shake"), 9, 1e-9);
}

TEST_F(CameraTest, TheFollowTargetMovesAtFifteenAndStaysInsideTheRoom) {
  LoadCameraGame();
  game.SetGlobal("right_keyboard", 68);
  game.SetGlobal("left_keyboard", 65);
  game.SetGlobal("down_keyboard", 83);
  game.SetGlobal("up_keyboard", 87);
  // Half of this 200 x 100 view is the margin the target keeps from the room's edges: 100 at the
  // sides and 50 at top and bottom.
  game.Call("view_set_camera", {1, game.Call("camera_create_view", {0, 0, 200, 100})});
  CInstance* f = game.Create("obj_camera_follow", 50, 50);  // no character: stays where placed
  EXPECT_EQ(game.LastError(), "");
  EXPECT_EQ(f->x, 50);
  game.Create("obj_deactivate");
  IO_PostKeyDown(68, false);
  IO_PostKeyDown(83, false);
  IO_UpdateStep();
  game.RunEvent(f, EVENT_STEP, 0);
  // Two keys at once share the speed of 15 between the axes: 15 / sqrt(2) is about 10.6066, so a
  // diagonal is no faster than a straight line.
  EXPECT_NEAR(f->hspeed, 10.6066, 1e-4);
  EXPECT_NEAR(f->vspeed, 10.6066, 1e-4);
  EXPECT_EQ(f->x, 100);  // pushed out to half the view-1 camera
  EXPECT_EQ(f->y, 50);
  EXPECT_TRUE(game.Instances("obj_deactivate").empty());
  f->x = 1950;
  game.RunEvent(f, EVENT_STEP, 0);
  // The right limit is the room's width less half the view, 2000 - 100 = 1900. The event alone
  // does not apply hspeed, so the change comes from the clamp.
  EXPECT_EQ(f->x, 1900);
  game.SetGlobal("controller", 1);
  IO_ResetAll();
  IO_UpdateStep();
  game.RunEvent(f, EVENT_STEP, 0);
  EXPECT_EQ(f->hspeed, 0);
}

TEST_F(CameraTest, ASnapFollowsItsCreatorAndHidesTheCursor) {
  LoadCameraGame();
  CInstance* npc = game.Create("obj_npc", 10, 20);
  CInstance* snap = game.Create("obj_camera_snap", 5, 5);
  EXPECT_EQ(V(snap, "creator"), -4);
  game.Set(snap, "creator", npc->id);
  // Begin Step, Step and End Step in the order they run in a frame. The flag is raised again
  // before each, so every one of the three has to lower it by itself.
  for (int phase : {1, 0, 2}) {
    game.SetGlobal("cursor_show", 1);
    game.RunEvent(snap, EVENT_STEP, phase);
    EXPECT_EQ(G("cursor_show"), 0) << phase;
  }
  EXPECT_EQ(snap->x, 10);
  EXPECT_EQ(snap->y, 20);
  // The creator moves before it goes, so a snap that still read its last position would end up at
  // 30 instead of 10.
  npc->x = 30;
  game.Call("instance_destroy", {npc->id});
  game.RunEvent(snap, EVENT_STEP, 0);  // the creator is gone: the snap stays
  EXPECT_EQ(game.LastError(), "");
  EXPECT_EQ(snap->x, 10);
}

}  // namespace
}  // namespace xyl::test
