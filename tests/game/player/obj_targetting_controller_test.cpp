// Dodor's targeting controller: its set-up from Dodor, the aim started and fired by the e and melee
// inputs with their gates, the shot, the hold while paused, the cooldown and the time-out.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "runner/IO/IO_Input.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "testkit/GameHarness.h"
#include "testkit/ScriptReplacement.h"
#include "tests/game/player/AimBindingCases.h"
#include "tests/game/player/PlayerGame.h"

namespace xyl::test {
namespace {

// Sets up a small game with one Dodor and his controller, then checks how the controller moves
// between ready, aiming and cooling down. The global targetting says whether an aim runs; the
// controller's alarm 1 bounds the aim and its alarm 0 times the cooldown, after which can_target
// is 1 again. A first ability press starts the aim and takes the energy, and a second ability
// press or a melee press fires. The fixture's Step runs the Step event alone, so alarms stand
// still there, while game.Step lets them count down.
constexpr double kThresholds[4] = {60, 160, 175, 375};

class TargettingControllerTest : public GameTest {
 protected:
  void SetUp() override {
    // Scripts 0 to 6 are the state probes: script_execute(6) is the aiming pose's.
    for (int code = 0; code <= 6; ++code) game.AddScript("player_state_probe_" + std::to_string(code));
    for (const auto& [name, parent] : std::vector<std::pair<const char*, const char*>>{
             {"obj_life_parent", ""}, {"obj_player_parent", "obj_life_parent"}, {"obj_dodor", "obj_player_parent"},
             {"obj_ziv", "obj_player_parent"}, {"obj_bullet", ""}}) {
      game.AddObject(TestObject(name, parent, false, false));
    }
    game.AddObject({"obj_targetting_controller"});
    for (const char* name : {"audio_play_sound_on", "draw_set_alpha", "draw_line_width_color"}) game.StandIn(name);
    game.StandIn("application_get_position", [](const std::vector<Value>&) {
      Value pos;
      for (int i = 0; i < 4; ++i) pos.set_at(i, std::vector<double>{40, 6, 1000, 700}[i]);
      return pos;
    });
    // View 0: 480 x 270 at (100, 50).
    game.StandIn("camera_get_view_x", [](const std::vector<Value>&) { return Value(100); });
    game.StandIn("camera_get_view_y", [](const std::vector<Value>&) { return Value(50); });
    // The view's size is read from the fixture at each call, so a test can set it to 0 after SetUp
    // and make another controller.
    game.StandIn("camera_get_view_width", [this](const std::vector<Value>&) { return Value(viewWidth); });
    game.StandIn("camera_get_view_height", [this](const std::vector<Value>&) { return Value(viewHeight); });
    if (standInKeysAndMouse) {
      game.StandIn("keyboard_check_pressed",
                   [this](const std::vector<Value>& a) { return Value(keys.count(a[0].int32()) ? 1 : 0); });
      game.StandIn("mouse_check_button_pressed",
                   [this](const std::vector<Value>& a) { return Value(keys.count(a[0].int32()) ? 1 : 0); });
    }
    IO_ResetAll();
    IO_UpdateStep();
    pad.Replace("input_check_pressed", "ability_test_pad_pressed");
    game.AddRoom(TestRoom("rm_targetting_test", {}, {"Instances", "controllers"}));
    ASSERT_TRUE(game.Load());
    game.Start();
    game.Call("game_set_speed", {60, 0});
    game.Call("view_set_xport", {0, 3});
    game.Call("view_set_yport", {0, 2});
    for (const auto& [name, value] : std::vector<std::pair<const char*, double>>{
             {"targetting", 1}, {"pause", 0}, {"dodor_e2_flag", 1}, {"sound_em", 11}, {"e_ability_keyboard", kE},
             {"e_ability_controller", kPadE}, {"melee_keyboard", kMelee}, {"melee_controller", kPadMelee},
             {"controller", 0}, {"ability_test_pad_button", -1}, {"test_state_ran", -2}, {"test_state_self", -2}}) {
      // targetting begins at 1 so that Create has something to clear, and the test_state globals
      // begin at -2, which is no state code, so that a probe's run shows.
      game.SetGlobal(name, value);
    }
    dodor = MakeDodor(200, 150);
    controller = game.Create("obj_targetting_controller", 0, 0, "controllers");
    ASSERT_EQ(game.LastError(), "");
  }

  // A Dodor as his Create leaves him with the second e upgrade bought.
  CInstance* MakeDodor(float x, float y) {
    CInstance* d = game.Create("obj_dodor", x, y);
    for (const auto& [name, value] : std::vector<std::pair<const char*, double>>{
             {"state", 0}, {"stored_state", 0}, {"can_target", 1}, {"allow_targeting", 1}, {"energy", 3},
             {"e_energy_cost", 1}, {"target_duration", 300}, {"target_damage", 4}, {"target_cooldown", 240},
             {"has_shot", 0}, {"shoot_sprite_index", 5}, {"shoot_sprite_flag", 0}, {"shoot_height", 20},
             {"stick_angle", 135}}) {
      game.Set(d, name, value);
    }
    return d;
  }

  double Var(CInstance* i, const std::string& name) { return game.Get(i, name).real(); }
  double Global(const char* name) { return game.Global(name).real(); }
  double MouseX() { return game.Get(controller, "mouse_x").real(); }
  double MouseY() { return game.Get(controller, "mouse_y").real(); }
  // The pointer in GUI pixels for the stand-in view and application area.
  double GuiX() { return 40 + (MouseX() - 100) / viewWidth * 1920 + 3; }
  // Worked through: a pointer at room y 185 is 135 into a view 270 high, half of it, so 540 of
  // 1080, and the offsets 6 and 2 make 548.
  double GuiY() { return 6 + (MouseY() - 50) / viewHeight * 1080 + 2; }

  // The pressed codes last for this one event and are cleared after it, so a following Step({}) is
  // a step without input.
  void Step(std::set<int> pressed) {
    keys = std::move(pressed);
    game.RunEvent(controller, EVENT_STEP, 0);
    keys.clear();
  }
  void MarkCalls() { mark = game.Calls().size(); }
  std::vector<double> Sounds() const {
    std::vector<double> out;
    for (size_t i = mark; i < game.Calls().size(); ++i) {
      // Argument 0 of audio_play_sound_on is the emitter and argument 1 the sound, which is what
      // the tests compare.
      if (game.Calls()[i].name == "audio_play_sound_on") out.push_back(game.Calls()[i].arguments[1].real());
    }
    return out;
  }
  // The values an ability press resets, made stale first so that a reset shows.
  void Scramble() {
    for (const char* name : {"guix", "guiy", "circle_x0", "circle_y0", "circle_x3", "circle_y3", "circle0_index",
                             "circle3_index", "circle1_threshold", "draw_x", "draw_y", "draw_alpha"}) {
      // No reset gives -77, so a field still at -77 was not written. The first and last rings
      // stand for all four.
      game.Set(controller, name, -77);
    }
  }
  // Needs a Scramble before the step to prove anything. A reset puts the rings on the pointer with
  // index 0, ring 1's threshold back to 160, and the drawing position at the view's corner, (100,
  // 50), with alpha 0.
  void ExpectReset() {
    EXPECT_DOUBLE_EQ(Var(controller, "guix"), GuiX());
    EXPECT_DOUBLE_EQ(Var(controller, "guiy"), GuiY());
    EXPECT_EQ(Var(controller, "circle_x0"), Var(controller, "guix"));
    EXPECT_EQ(Var(controller, "circle_y3"), Var(controller, "guiy"));
    EXPECT_EQ(Var(controller, "circle0_index"), 0);
    EXPECT_EQ(Var(controller, "circle3_index"), 0);
    EXPECT_EQ(Var(controller, "circle1_threshold"), 160);
    EXPECT_EQ(Var(controller, "draw_x"), 100);
    EXPECT_EQ(Var(controller, "draw_y"), 50);
    EXPECT_EQ(Var(controller, "draw_alpha"), 0);
  }
  // Checks one field from each group, pointer, rings and drawing position, and holds only after a
  // Scramble, as it looks for -77.
  void ExpectUntouched() {
    EXPECT_EQ(Var(controller, "guix"), -77);
    EXPECT_EQ(Var(controller, "circle0_index"), -77);
    EXPECT_EQ(Var(controller, "draw_x"), -77);
  }
  // Starts an aim with a press of the e key and checks that it did.
  void StartAim() {
    // This press starts an aim only while targetting is 0; during an aim it would fire. A failed
    // ASSERT here leaves this helper and not the test that called it.
    Step({kE});
    ASSERT_EQ(game.LastError(), "");
    ASSERT_EQ(Global("targetting"), 1);
  }

  static constexpr int kE = 88;
  static constexpr int kMelee = 2;
  static constexpr int kPadE = 32771;
  static constexpr int kPadMelee = 32774;

  // Off: the runner's own keyboard and mouse tables answer.
  bool standInKeysAndMouse = true;
  size_t mark = 0;
  ScriptReplacement pad;
  std::set<int> keys;
  double viewWidth = 480;
  double viewHeight = 270;
  CInstance* dodor = nullptr;
  CInstance* controller = nullptr;
};

TEST_F(TargettingControllerTest, CreateCopiesDodorsAimAndPlacesTheRingsOnThePointer) {
  EXPECT_EQ(Global("targetting"), 0) << "an aim running when it is made is cleared";
  EXPECT_EQ(Var(controller, "target_duration"), 300);
  EXPECT_EQ(Var(controller, "damage"), 4);
  EXPECT_EQ(Var(controller, "_alpha"), 0);
  EXPECT_EQ(Var(controller, "menu_surface"), -1);
  const Value appPos = game.Get(controller, "appPos");
  EXPECT_EQ(appPos.at(0).real(), 40);
  EXPECT_EQ(appPos.at(3).real(), 700);
  EXPECT_DOUBLE_EQ(Var(controller, "guix"), GuiX());
  EXPECT_DOUBLE_EQ(Var(controller, "guiy"), GuiY());
  for (int k = 0; k < 4; ++k) {
    const std::string n = std::to_string(k);
    EXPECT_EQ(Var(controller, "circle_x" + n), Var(controller, "guix")) << k;
    EXPECT_EQ(Var(controller, "circle_y" + n), Var(controller, "guiy")) << k;
    EXPECT_EQ(Var(controller, "circle" + n + "_index"), 0) << k;
    EXPECT_EQ(Var(controller, "circle" + n + "_threshold"), kThresholds[k]) << k;
  }
  EXPECT_EQ(controller->alarm[0], -1);
  EXPECT_EQ(controller->alarm[1], -1);
}

TEST_F(TargettingControllerTest, CreateCopiesOnceAndAViewWithoutSizeMapsToItsCorner) {
  // Later changes of Dodor's values do not reach the controller.
  game.Set(dodor, "target_duration", 90);
  game.Set(dodor, "target_damage", 9);
  EXPECT_EQ(Var(controller, "target_duration"), 300);
  EXPECT_EQ(Var(controller, "damage"), 4);
  // A view without size would make the mapping divide by zero. The pointer's share of the view
  // then counts as 0, leaving just the offsets: 40 + 3 = 43 and 6 + 2 = 8.
  viewWidth = 0;
  viewHeight = 0;
  CInstance* second = game.Create("obj_targetting_controller", 0, 0, "controllers");
  ASSERT_EQ(game.LastError(), "");
  EXPECT_EQ(Var(second, "target_duration"), 90);
  EXPECT_EQ(Var(second, "damage"), 9);
  EXPECT_EQ(Var(second, "guix"), 43);
  EXPECT_EQ(Var(second, "guiy"), 8);
  EXPECT_EQ(Var(second, "circle_x3"), 43);
}

TEST_F(TargettingControllerTest, CooldownOverLetsDodorAimAgain) {
  CInstance* other = MakeDodor(10, 10);
  game.Set(dodor, "can_target", 0);
  game.Set(other, "can_target", 0);
  game.RunEvent(controller, EVENT_ALARM, 0);
  ASSERT_EQ(game.LastError(), "");
  EXPECT_EQ(Var(dodor, "can_target"), 1);
  EXPECT_EQ(Var(other, "can_target"), 1);
}

TEST_F(TargettingControllerTest, TimeOutEndsTheAimWithoutAShotAndRestoresEveryPlayer) {
  struct Case {
    double stored;
    double expected;
  };
  // Stored state 0 comes back as 0, while each other stored state tried here, 3, 5 and 1, comes
  // back as 3.
  for (const Case& c : {Case{0, 0}, Case{3, 3}, Case{5, 3}, Case{1, 3}}) {
    SCOPED_TRACE(c.stored);
    CInstance* ziv = game.Create("obj_ziv", 60, 60);
    game.Set(ziv, "state", 6);
    game.Set(ziv, "stored_state", 0);
    game.Set(ziv, "shoot_sprite_index", 7);
    game.Set(dodor, "state", 6);
    game.Set(dodor, "stored_state", c.stored);
    game.Set(dodor, "target_cooldown", 240);
    game.Set(dodor, "can_target", 1);
    game.SetGlobal("targetting", 1);
    // The time-out acts only when no cooldown runs, so the 240 left by the case before has to be
    // cleared first.
    controller->alarm[0] = -1;
    dodor->alarm[11] = -1;
    game.RunEvent(controller, EVENT_ALARM, 1);
    ASSERT_EQ(game.LastError(), "");
    EXPECT_EQ(Global("targetting"), 0);
    EXPECT_EQ(Var(dodor, "can_target"), 0);
    EXPECT_EQ(controller->alarm[0], 240) << "Dodor's cooldown is read when it starts";
    // Dodor is the first player: his stored state decides for every player.
    EXPECT_EQ(Var(dodor, "state"), c.expected);
    EXPECT_EQ(Var(ziv, "state"), c.expected);
    EXPECT_EQ(Var(dodor, "shoot_sprite_index"), 0);
    EXPECT_EQ(Var(ziv, "shoot_sprite_index"), 0);
    EXPECT_EQ(dodor->alarm[11], 120);
    EXPECT_EQ(ziv->alarm[11], 120);
    EXPECT_TRUE(game.Instances("obj_bullet").empty());
    game.Call("instance_destroy", {ziv->id});
  }
}

TEST_F(TargettingControllerTest, TimeOutDuringACooldownDoesNothing) {
  game.Set(dodor, "state", 6);
  game.Set(dodor, "stored_state", 0);
  game.SetGlobal("targetting", 1);
  // A running cooldown stops the whole event, so even targetting stays 1, and the cooldown keeps
  // its 50 steps instead of starting again at 240.
  controller->alarm[0] = 50;
  game.RunEvent(controller, EVENT_ALARM, 1);
  ASSERT_EQ(game.LastError(), "");
  EXPECT_EQ(Global("targetting"), 1);
  EXPECT_EQ(Var(dodor, "state"), 6);
  EXPECT_EQ(Var(dodor, "can_target"), 1);
  EXPECT_EQ(controller->alarm[0], 50);
  EXPECT_EQ(Var(dodor, "shoot_sprite_index"), 5);
}

TEST_F(TargettingControllerTest, TimeOutWithoutPlayersOnlyEndsTheAim) {
  game.Call("instance_destroy", {dodor->id});
  controller->alarm[0] = -1;
  game.RunEvent(controller, EVENT_ALARM, 1);
  ASSERT_EQ(game.LastError(), "");
  EXPECT_EQ(Global("targetting"), 0);
  EXPECT_EQ(controller->alarm[0], -1) << "no Dodor, no cooldown";
}

TEST_F(TargettingControllerTest, StartingAnAimPaysAndPutsEveryPlayerInTheAimingState) {
  CInstance* ziv = game.Create("obj_ziv", 60, 60);
  game.Set(ziv, "state", 0);
  // The two players start in different states, 3 and 0, so that each one's stored_state is seen to
  // come from its own state and not from the first player's.
  game.Set(dodor, "state", 3);
  Scramble();
  MarkCalls();
  Step({kE});
  ASSERT_EQ(game.LastError(), "");
  EXPECT_EQ(Global("targetting"), 1);
  EXPECT_EQ(Var(dodor, "energy"), 2);
  EXPECT_EQ(Sounds(), std::vector<double>{34});
  EXPECT_EQ(controller->alarm[1], 300);
  EXPECT_EQ(controller->alarm[0], -1);
  EXPECT_EQ(Var(dodor, "stored_state"), 3);
  EXPECT_EQ(Var(ziv, "stored_state"), 0);
  EXPECT_EQ(Var(dodor, "state"), 6);
  EXPECT_EQ(Var(ziv, "state"), 6);
  // The aiming state ran in this very step.
  EXPECT_EQ(Global("test_state_ran"), 6);
  ExpectReset();
  EXPECT_TRUE(game.Instances("obj_bullet").empty());
}

TEST_F(TargettingControllerTest, AbilityPressesThatStartNothing) {
  struct Case {
    const char* what;
    double e2;
    double state;
    double canTarget;
    double allow;
    double energy;
    bool resets;
  };
  // The gates fall in two groups. Without the upgrade, or with a body carried in state 7, the
  // press is ignored outright. The other gates are met with the pointer, rings and grid reset all
  // the same, although no aim starts. Energy 0.5 against a cost of 1 is the short case.
  for (const Case& c : {Case{"without the upgrade", 0, 0, 1, 1, 3, false},
                        Case{"carrying a body", 1, 7, 1, 1, 3, false},
                        Case{"in a scene", 1, 178, 1, 1, 3, true},
                        Case{"on cooldown", 1, 0, 0, 1, 3, true},
                        Case{"not allowed here", 1, 0, 1, 0, 3, true},
                        Case{"energy short", 1, 0, 1, 1, 0.5, true}}) {
    SCOPED_TRACE(c.what);
    game.SetGlobal("targetting", 0);
    game.SetGlobal("dodor_e2_flag", c.e2);
    game.Set(dodor, "state", c.state);
    game.Set(dodor, "can_target", c.canTarget);
    game.Set(dodor, "allow_targeting", c.allow);
    game.Set(dodor, "energy", c.energy);
    controller->alarm[1] = -1;
    Scramble();
    MarkCalls();
    Step({kE});
    ASSERT_EQ(game.LastError(), "");
    EXPECT_EQ(Global("targetting"), 0);
    EXPECT_EQ(controller->alarm[1], -1);
    EXPECT_EQ(Var(dodor, "energy"), c.energy);
    EXPECT_EQ(Var(dodor, "state"), c.state);
    EXPECT_TRUE(Sounds().empty());
    if (c.resets) {
      ExpectReset();
    } else {
      ExpectUntouched();
    }
  }
}

TEST_F(TargettingControllerTest, TheMeleeInputFiresOnlyDuringAnAim) {
  // Ready: a melee press starts nothing.
  Scramble();
  Step({kMelee});
  ASSERT_EQ(game.LastError(), "");
  EXPECT_EQ(Global("targetting"), 0);
  EXPECT_EQ(Var(dodor, "energy"), 3);
  // During an aim, carrying a body or in a scene, a melee press does not fire.
  StartAim();
  // States 7 and 178 hold the shot back but do not end the aim: targetting stays 1 and a later
  // press can still fire.
  for (double blocked : {7.0, 178.0}) {
    game.Set(dodor, "state", blocked);
    Step({kMelee});
    ASSERT_EQ(game.LastError(), "");
    EXPECT_EQ(Global("targetting"), 1) << blocked;
    EXPECT_TRUE(game.Instances("obj_bullet").empty()) << blocked;
  }
  // Then it fires, and leaves the pointer, rings and grid as they were.
  game.Set(dodor, "state", 6);
  // Scrambled right before the shot, since a melee press, unlike a second ability press, fires
  // without a reset.
  Scramble();
  Step({kMelee});
  ASSERT_EQ(game.LastError(), "");
  EXPECT_EQ(Global("targetting"), 0);
  EXPECT_EQ(game.Instances("obj_bullet").size(), 1u);
  ExpectUntouched();
}

class TargettingControllerKeysAndMouseTest : public TargettingControllerTest {
 protected:
  TargettingControllerKeysAndMouseTest() { standInKeysAndMouse = false; }
};

// Dodor's aim reads the e ability and the melee bindings from the device each code belongs to, as
// the controls menu lets either be a key or a mouse button.
TEST_F(TargettingControllerKeysAndMouseTest, TheAimReadsEachBindingFromItsOwnDevice) {
  // Each row gives the e binding, the melee binding, whether an aim is running, the key and the
  // mouse button pressed, and whether the press should act. The awkward codes are the small ones:
  // to the keyboard functions 1 means any key and 0 means no key, and to the mouse functions -1
  // means any button. So e bound to 1 must not react to key 87, nor a binding of 0 to an idle
  // keyboard, nor -1 to a click.
  RunAimBindingCases(game, controller, dodor, "obj_bullet", {
      {"e on a key", 88, 2, false, 88, 0, true},
      {"e on the right button", 2, 1, false, 0, 2, true},
      {"e on the left button, a key pressed", 1, 2, false, 87, 0, false},
      {"e on None, nothing pressed", 0, 2, false, 0, 0, false},
      {"melee on the right button", 88, 2, true, 0, 2, true},
      {"melee on a key", 88, 70, true, 70, 0, true},
      {"melee on a key, a click", 88, 70, true, 0, 1, false},
      {"melee on None, nothing pressed", 88, 0, true, 0, 0, false},
      {"melee unbound, a click", 88, -1, true, 0, 1, false},
  }, [this] { Step({}); });
}

TEST_F(TargettingControllerTest, TheSecondAbilityPressFiresOneStunningBullet) {
  CInstance* ziv = game.Create("obj_ziv", 60, 60);
  game.Set(ziv, "state", 0);
  for (const auto& [stored, back] : std::vector<std::pair<double, double>>{{0, 0}, {3, 3}, {5, 3}}) {
    SCOPED_TRACE(stored);
    // The bullet count below has to be 1, so the bullet of the case before goes first; can_target
    // is set back too, as the shot clears it.
    for (CInstance* b : game.Instances("obj_bullet")) game.Call("instance_destroy", {b->id});
    game.Set(dodor, "can_target", 1);
    game.Set(dodor, "energy", 3);
    game.Set(dodor, "state", stored);
    StartAim();
    controller->alarm[1] = 100;
    game.Set(dodor, "shoot_sprite_index", 9);
    game.Set(dodor, "shoot_sprite_flag", 0);
    Scramble();
    MarkCalls();
    Step({kE});
    ASSERT_EQ(game.LastError(), "");
    EXPECT_EQ(Global("targetting"), 0);
    EXPECT_EQ(controller->alarm[1], -1);
    EXPECT_EQ(controller->alarm[0], 240);
    EXPECT_EQ(Var(dodor, "can_target"), 0);
    EXPECT_EQ(Var(dodor, "energy"), 2) << "the shot costs nothing more";
    EXPECT_EQ(Var(dodor, "state"), back);
    EXPECT_EQ(Var(ziv, "state"), back);
    EXPECT_EQ(Var(dodor, "shoot_sprite_index"), 0);
    EXPECT_EQ(Var(ziv, "shoot_sprite_index"), 0);
    EXPECT_EQ(Var(ziv, "shoot_sprite_flag"), 1);
    EXPECT_EQ(dodor->alarm[11], 120);
    EXPECT_EQ(Sounds(), std::vector<double>{30});
    ExpectReset();
    const std::vector<CInstance*> bullets = game.Instances("obj_bullet");
    ASSERT_EQ(bullets.size(), 1u);
    CInstance* b = bullets[0];
    // The shot leaves from shoot_height, 20, above Dodor's position: 150 - 20 = 130. The expected
    // angle is taken from that point to the pointer, not from (200, 150).
    const double angle = game.Call("point_direction", {200, 130, MouseX(), MouseY()}).real();
    EXPECT_EQ(Var(controller, "attack_angle"), angle);
    EXPECT_FLOAT_EQ(b->direction, static_cast<float>(angle));
    EXPECT_EQ(b->x, 200);
    EXPECT_EQ(b->y, 130);
    EXPECT_EQ(game.LayerOf(b), "Instances");
    EXPECT_EQ(b->sprite_index, 706);
    EXPECT_EQ(Var(b, "lethal"), 0);
    EXPECT_EQ(Var(b, "damage"), 4);
    EXPECT_EQ(Var(b, "create_sound"), 0);
    EXPECT_EQ(Var(b, "move_speed"), 15);
    EXPECT_EQ(b->speed, 1);
    EXPECT_EQ(Var(b, "creator"), dodor->id);
  }
}

TEST_F(TargettingControllerTest, WithAGamepadTheShotFollowsTheStick) {
  game.SetGlobal("controller", 1);
  game.SetGlobal("ability_test_pad_button", kPadE);
  // The key set is empty, so the press has to come from the pad code in ability_test_pad_button:
  // the e code starts the aim and the melee code fires it.
  Step({});
  ASSERT_EQ(game.LastError(), "");
  ASSERT_EQ(Global("targetting"), 1);
  game.SetGlobal("ability_test_pad_button", kPadMelee);
  Step({});
  ASSERT_EQ(game.LastError(), "");
  const std::vector<CInstance*> bullets = game.Instances("obj_bullet");
  ASSERT_EQ(bullets.size(), 1u);
  // With controller at 1 the angle is Dodor's stick_angle, 135, and the mouse position plays no
  // part.
  EXPECT_EQ(Var(controller, "attack_angle"), 135);
  EXPECT_EQ(bullets[0]->direction, 135);
}

TEST_F(TargettingControllerTest, DuringAnAimThePlayersHoldTheShootingPose) {
  CInstance* ziv = game.Create("obj_ziv", 60, 60);
  game.Set(ziv, "state", 0);
  game.Set(ziv, "has_shot", 0);
  // Ziv's 2 lies below Dodor's 5, so the later 3 must come from Dodor's frame: 5, 4, 3. Counting
  // down Ziv's own frame would give 0 after two steps.
  game.Set(ziv, "shoot_sprite_index", 2);
  StartAim();
  // The hold comes before the keys: the starting step holds nothing yet.
  EXPECT_EQ(Var(dodor, "shoot_sprite_index"), 5);
  EXPECT_EQ(Var(ziv, "shoot_sprite_index"), 2);
  EXPECT_EQ(Var(ziv, "has_shot"), 0);
  // Each step after it: every player takes the first player's (Dodor's) frame less one.
  Step({});
  Step({});
  EXPECT_EQ(Var(dodor, "shoot_sprite_index"), 3);
  EXPECT_EQ(Var(ziv, "shoot_sprite_index"), 3);
  EXPECT_EQ(Var(ziv, "has_shot"), 1);
  EXPECT_EQ(Var(dodor, "has_shot"), 1);
  // Ready again, the pose is left alone; with no player at all an aim holds nothing.
  game.SetGlobal("targetting", 0);
  Step({});
  EXPECT_EQ(Var(dodor, "shoot_sprite_index"), 3);
  game.Call("instance_destroy", {ziv->id});
  game.Call("instance_destroy", {dodor->id});
  game.SetGlobal("targetting", 1);
  Step({kE});
  ASSERT_EQ(game.LastError(), "");
}

TEST_F(TargettingControllerTest, APauseHoldsBothTimersForItsWholeLength) {
  StartAim();
  // In play the cooldown starts when the aim ends; setting it by hand here lets one pause test
  // both timers.
  controller->alarm[0] = 30;
  const int window = controller->alarm[1];
  game.SetGlobal("pause", 1);
  // Whole game steps are needed, since they are what counts alarms down. Twenty of them leave both
  // values as they were, and five more after the pause take 30 to 25.
  for (int i = 0; i < 20; ++i) game.Step();
  ASSERT_EQ(game.LastError(), "");
  EXPECT_EQ(controller->alarm[1], window);
  EXPECT_EQ(controller->alarm[0], 30);
  game.SetGlobal("pause", 0);
  for (int i = 0; i < 5; ++i) game.Step();
  EXPECT_EQ(controller->alarm[1], window - 5);
  EXPECT_EQ(controller->alarm[0], 25);
}

TEST_F(TargettingControllerTest, RunningOutOfTimeGivesNoEnergyBack) {
  StartAim();
  controller->alarm[1] = 2;
  for (int i = 0; i < 3; ++i) game.Step();
  ASSERT_EQ(game.LastError(), "");
  EXPECT_EQ(Global("targetting"), 0);
  EXPECT_EQ(Var(dodor, "energy"), 2);
  // The first step takes alarm 1 from 2 to 1, the second to 0, which ends the aim and sets the
  // cooldown to 240, and the third counts one off that: 239.
  EXPECT_EQ(controller->alarm[0], 240 - 1);
  EXPECT_TRUE(game.Instances("obj_bullet").empty());
}

}  // namespace
}  // namespace xyl::test
