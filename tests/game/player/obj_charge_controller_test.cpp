// Ziv's charge controller: its set-up, the aim started and launched by the e and melee inputs with
// their gates, the time-out and cooldown, the hold while paused, and the pulsing rings.
#include <gtest/gtest.h>

#include <cmath>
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

constexpr int kEKey = 88;       // the e ability's key
constexpr int kMelee = 2;    // the melee mouse button
constexpr int kPadE = 32771;
constexpr int kPadMelee = 32774;

class ChargeControllerTest : public GameTest {
 protected:
  void SetUp() override {
    // Scripts 0 to 6 are the state probes: script_execute(6) is the aiming pose's.
    for (int code = 0; code <= 6; ++code) game.AddScript("player_state_probe_" + std::to_string(code));
    // obj_dodor shares obj_player_parent with obj_ziv, which lets a test have a player who is not
    // Ziv. obj_life_test descends from obj_life_parent only, so it is a living thing that is no
    // player.
    for (const auto& [name, parent] : std::vector<std::pair<const char*, const char*>>{
             {"obj_life_parent", ""}, {"obj_player_parent", "obj_life_parent"}, {"obj_ziv", "obj_player_parent"},
             {"obj_dodor", "obj_player_parent"}, {"obj_life_test", "obj_life_parent"},
             {"obj_player_hitbox_parent", ""}, {"obj_charge_dust", ""}, {"obj_charge_target", ""}}) {
      game.AddObject(TestObject(name, parent, false, false));
    }
    game.AddObject({"obj_charge_controller"});
    for (const char* name : {"audio_play_sound_on", "audio_stop_sound", "draw_set_alpha", "draw_set_colour",
                             "draw_line_width"}) {
      game.StandIn(name);
    }
    // The lambda reads aimSoundPlaying at the time of the call, so a test can change the answer
    // after the game has loaded.
    game.StandIn("audio_is_playing", [this](const std::vector<Value>&) { return Value(aimSoundPlaying ? 1 : 0); });
    if (standInKeysAndMouse) {
      game.StandIn("keyboard_check_pressed",
                   [this](const std::vector<Value>& a) { return Value(keys.count(a[0].int32()) ? 1 : 0); });
      game.StandIn("mouse_check_button_pressed",
                   [this](const std::vector<Value>& a) { return Value(keys.count(a[0].int32()) ? 1 : 0); });
    }
    IO_ResetAll();
    IO_UpdateStep();
    // A pad press is made by setting ability_test_pad_button to the binding's code for one step.
    // The value -1 set below matches neither pad binding, so the pad stays silent by default.
    pad.Replace("input_check_pressed", "ability_test_pad_pressed");
    game.AddRoom(TestRoom("rm_charge_test", {}, {"Instances", "controllers"}));
    ASSERT_TRUE(game.Load());
    game.Start();
    // The second argument 0 means the speed is given in steps a second, so an alarm of 300 lasts
    // five seconds.
    game.Call("game_set_speed", {60, 0});
    // test_state_ran starts at -2, which is the number of no probe (they run from 0 to 6), so a 6
    // read later shows that the aiming pose's probe really ran.
    for (const auto& [name, value] : std::vector<std::pair<const char*, double>>{
             {"targetting", 0}, {"pause", 0}, {"ziv_e1_flag", 1}, {"sound_em", 11}, {"e_ability_keyboard", kEKey},
             {"e_ability_controller", kPadE}, {"melee_keyboard", kMelee}, {"melee_controller", kPadMelee},
             {"expert_flag_temp", 0}, {"ability_test_pad_button", -1}, {"test_state_ran", -2},
             {"test_state_self", -2}}) {
      game.SetGlobal(name, value);
    }
    ziv = MakeZiv(200, 150);
    controller = game.Create("obj_charge_controller", 0, 0, "controllers");
    // A fatal failure inside SetUp makes GoogleTest skip the test body, so no test goes on with a
    // controller whose Create failed.
    ASSERT_EQ(game.LastError(), "");
  }

  // A Ziv as his Create leaves him with the upgrade bought.
  CInstance* MakeZiv(float x, float y) {
    // The numbers are chosen to be recognised later: 24 and 360 turn up in Ziv's alarms 1 and 4,
    // energy 3 less the cost of 1 leaves 2, and shoot_sprite_index starts at 5 so that a reset to
    // 0 can be seen.
    CInstance* z = game.Create("obj_ziv", x, y);
    for (const auto& [name, value] : std::vector<std::pair<const char*, double>>{
             {"state", 0}, {"stored_state", 0}, {"can_target", 1}, {"allow_targeting", 1}, {"energy", 3},
             {"e_energy_cost", 1}, {"target_duration", 300}, {"target_cooldown", 300}, {"charge_duration", 24},
             {"charge_cooldown", 360}, {"can_charge", 1}, {"shoot_sprite_index", 5}}) {
      game.Set(z, name, value);
    }
    return z;
  }

  double Global(const char* name) { return game.Global(name).real(); }
  double B(CInstance* i, const char* name) { return game.Get(i, name).real(); }
  // The presses last for this one run of the controller's Step event. No other event runs and no
  // alarm counts, which is why tests can expect exactly 300 straight after a press.
  void Step(std::set<int> pressed) {
    keys = std::move(pressed);
    game.RunEvent(controller, EVENT_STEP, 0);
    keys.clear();
  }
  // The set is emptied after the first step, so a press lasts one step however large the count is.
  // A press kept for two steps would start an aim and then launch it.
  void WholeSteps(int count, std::set<int> pressed = {}) {
    keys = std::move(pressed);
    for (int i = 0; i < count; ++i) {
      game.Step();
      keys.clear();
    }
  }
  // Earlier calls are not erased; only the starting index moves. Until a test calls this the index
  // is 0, so CallsSince() would also return calls made during set-up.
  void MarkCalls() { mark = game.Calls().size(); }
  // Returns copies in call order, so the result stays valid while later events add to the record.
  std::vector<StandInCall> CallsSince(const std::string& name) const {
    std::vector<StandInCall> out;
    for (size_t i = mark; i < game.Calls().size(); ++i) {
      if (game.Calls()[i].name == name) out.push_back(game.Calls()[i]);
    }
    return out;
  }
  // The arguments of audio_play_sound_on are emitter, sound, loop flag and priority, so index 1
  // picks the sound.
  std::vector<double> Sounds() const {
    std::vector<double> out;
    for (const StandInCall& c : CallsSince("audio_play_sound_on")) out.push_back(c.arguments[1].real());
    return out;
  }
  // Starts an aim with a press of the e key and checks that it did.
  void StartAim() {
    // Needs a Ziv who passes the gates and can pay. A failed ASSERT in a helper returns from the
    // helper alone: the calling test is marked as failed but carries on.
    Step({kEKey});
    ASSERT_EQ(game.LastError(), "");
    ASSERT_EQ(Global("targetting"), 1);
  }

  // Off: the runner's own keyboard and mouse tables answer.
  bool standInKeysAndMouse = true;
  ScriptReplacement pad;
  std::set<int> keys;
  bool aimSoundPlaying = true;
  size_t mark = 0;
  CInstance* ziv = nullptr;
  CInstance* controller = nullptr;
};

// The window length is copied once, at creation. The second controller is made after Ziv's value
// drops to 120, so it takes 120 while the first stays at 300.
TEST_F(ChargeControllerTest, CreateCopiesZivsWindowAndClearsTheAim) {
  EXPECT_EQ(Var(controller, "target_duration"), 300);
  EXPECT_EQ(Var(controller, "circle_width_index"), 0);
  EXPECT_EQ(Var(controller, "circle_width_max"), 100);
  EXPECT_DOUBLE_EQ(Var(controller, "circle_increase"), 0.65);
  // A controller made while an aim runs clears it at once.
  game.SetGlobal("targetting", 1);
  game.Set(ziv, "target_duration", 120);
  CInstance* second = game.Create("obj_charge_controller", 0, 0, "controllers");
  ASSERT_EQ(game.LastError(), "");
  EXPECT_EQ(Global("targetting"), 0);
  EXPECT_EQ(Var(second, "target_duration"), 120);
  EXPECT_EQ(Var(controller, "target_duration"), 300) << "the first keeps its own copy";
}

TEST_F(ChargeControllerTest, StartingAnAimPaysStopsAndFacesThePointer) {
  // State 3 differs from the 0 already in stored_state, so finding 3 there afterwards proves the
  // state was saved before the aiming state 6 replaced it.
  game.Set(ziv, "state", 3);
  MarkCalls();
  Step({kEKey});
  ASSERT_EQ(game.LastError(), "");
  EXPECT_EQ(Global("targetting"), 1);
  EXPECT_EQ(Var(ziv, "energy"), 2);
  EXPECT_EQ(controller->alarm[1], 300);
  // The cooldown alarm stays off during the aim; it starts when the aim ends.
  EXPECT_EQ(controller->alarm[0], -1);
  EXPECT_EQ(Sounds(), (std::vector<double>{51}));
  const StandInCall play = CallsSince("audio_play_sound_on").at(0);
  EXPECT_EQ(play.arguments[0].real(), 11);
  EXPECT_EQ(play.arguments[2].real(), 0) << "not looping";
  EXPECT_EQ(play.arguments[3].real(), 10);
  EXPECT_EQ(Var(ziv, "stored_state"), 3);
  EXPECT_EQ(Var(ziv, "state"), 6);
  EXPECT_EQ(Global("test_state_ran"), 6) << "the aiming pose is taken in the same step";
  const double mx = B(ziv, "mouse_x");
  const double my = B(ziv, "mouse_y");
  // Room y grows downwards, so the vertical difference is negated to get angles that run
  // anticlockwise. From Ziv at (200, 150), a pointer at (200, 100) gives 90 degrees; one at (200,
  // 200) gives -90, which the next line turns into 270.
  double expected = std::atan2(-(my - 150), mx - 200) * 180 / 3.14159265358979323846;
  if (expected < 0) expected += 360;
  EXPECT_NEAR(Var(ziv, "charge_sprite_angle"), expected, 1e-4);
  EXPECT_EQ(Var(ziv, "can_target"), 1) << "spent only when the aim ends";
  EXPECT_TRUE(game.Instances("obj_charge_target").empty());
}

// The gate and the e route's energy test: a refused press changes nothing at all.
TEST_F(ChargeControllerTest, PressesThatStartNoAim) {
  struct Case {
    const char* what;
    double upgrade;
    double state;
    double canTarget;
    double allowTargeting;
    double energy;
    bool starts;
  };
  // Each refused row differs from "ready" in a single field, so a failure names the gate at fault.
  // The energy test accepts equality: 1 against a cost of 1 starts the aim and leaves 0, while 0.5
  // is refused.
  const std::vector<Case> cases = {
      {"ready", 1, 0, 1, 1, 3, true},
      {"energy exactly the cost", 1, 0, 1, 1, 1, true},
      {"energy short", 1, 0, 1, 1, 0.5, false},
      {"no upgrade", 0, 0, 1, 1, 3, false},
      {"idle, no control", 1, 178, 1, 1, 3, false},
      {"carrying a body", 1, 7, 1, 1, 3, false},
      {"cooling down", 1, 0, 0, 1, 3, false},
      {"held back by a gate", 1, 0, 1, 0, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The rows share one Ziv and one controller. Without this reset, an aim started by one row
    // would turn the next row's press into a launch, and its alarm would hide whether a refused
    // press set one.
    game.SetGlobal("targetting", 0);
    game.SetGlobal("ziv_e1_flag", c.upgrade);
    controller->alarm[1] = -1;
    controller->alarm[0] = -1;
    for (const auto& [name, value] : std::vector<std::pair<const char*, double>>{
             {"state", c.state}, {"stored_state", 0}, {"can_target", c.canTarget},
             {"allow_targeting", c.allowTargeting}, {"energy", c.energy}}) {
      game.Set(ziv, name, value);
    }
    MarkCalls();
    Step({kEKey});
    ASSERT_EQ(game.LastError(), "");
    EXPECT_EQ(Global("targetting"), c.starts ? 1 : 0);
    EXPECT_DOUBLE_EQ(Var(ziv, "energy"), c.starts ? c.energy - 1 : c.energy);
    EXPECT_EQ(Var(ziv, "state"), c.starts ? 6 : c.state);
    EXPECT_EQ(controller->alarm[1], c.starts ? 300 : -1);
    EXPECT_EQ(controller->alarm[0], -1);
    EXPECT_EQ(Sounds(), c.starts ? std::vector<double>{51} : std::vector<double>{});
  }
}

// The upgrade flag is still 1 and another player is present in state 0, so this shows that the
// controller looks for Ziv himself and does not let a different player aim in his place.
TEST_F(ChargeControllerTest, NoZivNoAim) {
  game.Call("instance_destroy", {ziv->id});
  CInstance* dodor = game.Create("obj_dodor", 50, 50);
  game.Set(dodor, "state", 0);
  MarkCalls();
  Step({kEKey});
  ASSERT_EQ(game.LastError(), "");
  EXPECT_EQ(Global("targetting"), 0);
  EXPECT_TRUE(Sounds().empty());
  EXPECT_EQ(Var(dodor, "state"), 0);
}

// Each way a running aim is launched: the launch goes 1000 pixels beyond the pointer, from Ziv,
// whatever gave the press.
TEST_F(ChargeControllerTest, LaunchesOfARunningAim) {
  struct Case {
    const char* what;
    std::set<int> keys;
    double padButton;
  };
  // The row with both inputs guards against a double launch: the e press ends the aim, and the
  // melee press read in the same step must not launch again. The counts of one sound, one dust and
  // one target below check this.
  const std::vector<Case> cases = {
      {"a second e press", {kEKey}, -1},
      {"a melee press", {kMelee}, -1},
      {"e and melee together", {kEKey, kMelee}, -1},
      {"the pad's e button", {}, kPadE},
      {"the pad's melee button", {}, kPadMelee},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Targets and dust left by the row before would spoil the counts of exactly one.
    for (const char* object : {"obj_charge_target", "obj_charge_dust"}) {
      for (CInstance* i : game.Instances(object)) game.Call("instance_destroy", {i->id});
    }
    game.SetGlobal("targetting", 0);
    controller->alarm[0] = -1;
    ziv->alarm[1] = -1;
    ziv->alarm[4] = -1;
    // Energy 1 is just enough for the aim, so a launch that charged a second time would show as
    // something other than 0. State 3 is saved by the aim, so stored_state reading 0 afterwards
    // shows that the launch cleared it.
    for (const auto& [name, value] : std::vector<std::pair<const char*, double>>{
             {"state", 3}, {"stored_state", 0}, {"can_target", 1}, {"energy", 1}, {"can_charge", 1}}) {
      game.Set(ziv, name, value);
    }
    StartAim();
    ASSERT_EQ(Var(ziv, "energy"), 0);
    // Ziv is given a speed after the aim has begun, so the zeros checked below can only come from
    // the launch itself.
    game.Call("variable_instance_set", {ziv->id, "hspeed", 3});
    game.Call("variable_instance_set", {ziv->id, "vspeed", -2});
    game.SetGlobal("ability_test_pad_button", c.padButton);
    MarkCalls();
    Step(c.keys);
    game.SetGlobal("ability_test_pad_button", -1);
    ASSERT_EQ(game.LastError(), "");
    EXPECT_EQ(Global("targetting"), 0);
    EXPECT_EQ(controller->alarm[1], -1);
    // This is Ziv's target_cooldown, counting until he may aim again. His own alarms checked
    // further down take charge_duration, 24, and charge_cooldown, 360.
    EXPECT_EQ(controller->alarm[0], 300);
    EXPECT_EQ(Var(ziv, "can_target"), 0);
    EXPECT_EQ(Var(ziv, "energy"), 0) << "paid at the start only";
    EXPECT_EQ(Var(ziv, "state"), 1);
    EXPECT_EQ(Var(ziv, "stored_state"), 0);
    EXPECT_EQ(Var(ziv, "can_charge"), 0);
    EXPECT_EQ(Var(ziv, "charge_start_x"), 200);
    EXPECT_EQ(Var(ziv, "charge_start_y"), 150);
    EXPECT_EQ(game.Call("variable_instance_get", {ziv->id, "hspeed"}).real(), 0);
    EXPECT_EQ(game.Call("variable_instance_get", {ziv->id, "vspeed"}).real(), 0);
    EXPECT_EQ(ziv->alarm[1], 24);
    EXPECT_EQ(ziv->alarm[4], 360);
    EXPECT_EQ(Sounds(), (std::vector<double>{50})) << "one launch";
    ASSERT_EQ(CallsSince("audio_stop_sound").size(), 1u);
    EXPECT_EQ(CallsSince("audio_stop_sound")[0].arguments[0].real(), 51);
    ASSERT_EQ(game.Instances("obj_charge_dust").size(), 1u);
    EXPECT_EQ(B(game.Instances("obj_charge_dust")[0], "x"), 200);
    ASSERT_EQ(game.Instances("obj_charge_target").size(), 1u);
    CInstance* goal = game.Instances("obj_charge_target")[0];
    const double mx = B(ziv, "mouse_x");
    const double my = B(ziv, "mouse_y");
    // The target lies on the line from Ziv through the pointer, 1000 pixels past the pointer. With
    // the pointer at (500, 150) the angle is 0 and the target is (1500, 150); with it at (200, 50)
    // the angle is a quarter turn and the target is (200, -950).
    const double d = std::atan2(-(my - 150), mx - 200);
    EXPECT_NEAR(B(goal, "x"), mx + 1000 * std::cos(d), 1e-3);
    EXPECT_NEAR(B(goal, "y"), my - 1000 * std::sin(d), 1e-3);
    EXPECT_EQ(B(goal, "depth"), 0);
  }
}

TEST_F(ChargeControllerTest, InputThatDoesNothing) {
  // Melee with no aim running.
  MarkCalls();
  Step({kMelee});
  EXPECT_EQ(Global("targetting"), 0);
  EXPECT_TRUE(Sounds().empty());
  EXPECT_EQ(Var(ziv, "state"), 0);
  // Without the upgrade an e press ends the step: the melee input is not even looked at.
  game.SetGlobal("ziv_e1_flag", 0);
  MarkCalls();
  Step({kEKey, kMelee});
  ASSERT_EQ(game.LastError(), "");
  EXPECT_TRUE(CallsSince("mouse_check_button_pressed").empty());
  EXPECT_EQ(Global("targetting"), 0);
  // During the cooldown.
  game.SetGlobal("ziv_e1_flag", 1);
  StartAim();
  // The second press launches, which clears can_target and begins the cooldown.
  Step({kEKey});
  ASSERT_EQ(Var(ziv, "can_target"), 0);
  // The launch left Ziv in state 1. Putting him back in state 0 leaves can_target as what refuses
  // the next presses.
  game.Set(ziv, "state", 0);
  MarkCalls();
  Step({kEKey});
  Step({kMelee});
  EXPECT_EQ(Global("targetting"), 0);
  EXPECT_TRUE(Sounds().empty());
  // Three less the single payment for the aim above; the refused presses cost nothing.
  EXPECT_EQ(Var(ziv, "energy"), 2);
}

TEST_F(ChargeControllerTest, AnAimStillSoundingIsStoppedOnlyWhilePlaying) {
  aimSoundPlaying = false;
  StartAim();
  MarkCalls();
  Step({kEKey});
  EXPECT_TRUE(CallsSince("audio_stop_sound").empty());
}

// The time-out hands back walking or sneaking and launches nothing.
TEST_F(ChargeControllerTest, TimeOutRestoresTheStateItFound) {
  struct Case {
    double from;
    double after;
  };
  // State 0 comes back as 0, while 3, 5 and 2 come back as 3, so the time-out does not simply copy
  // the stored state. An aim begun in state 5, for example, ends in state 3.
  for (const Case& c : std::vector<Case>{{0, 0}, {3, 3}, {5, 3}, {2, 3}}) {
    SCOPED_TRACE(c.from);
    game.SetGlobal("targetting", 0);
    // The previous row's time-out left this alarm at 300, and a time-out does nothing while a
    // cooldown runs, so without this line every row after the first would fail.
    controller->alarm[0] = -1;
    for (const auto& [name, value] : std::vector<std::pair<const char*, double>>{
             {"state", c.from}, {"can_target", 1}, {"energy", 3}, {"shoot_sprite_index", 5}}) {
      game.Set(ziv, name, value);
    }
    StartAim();
    MarkCalls();
    game.RunEvent(controller, EVENT_ALARM, 1);
    ASSERT_EQ(game.LastError(), "");
    EXPECT_EQ(Var(ziv, "state"), c.after);
    EXPECT_EQ(Global("targetting"), 0);
    EXPECT_EQ(Var(ziv, "can_target"), 0);
    EXPECT_EQ(controller->alarm[0], 300);
    EXPECT_EQ(Var(ziv, "shoot_sprite_index"), 0);
    EXPECT_EQ(ziv->alarm[11], 120);
    // These are the same values a launch gives Ziv's alarms 1 and 4, though no charge takes place
    // here.
    EXPECT_EQ(ziv->alarm[1], 24);
    EXPECT_EQ(ziv->alarm[4], 360);
    EXPECT_EQ(Var(ziv, "energy"), 2) << "not given back";
    EXPECT_TRUE(game.Instances("obj_charge_target").empty());
    EXPECT_EQ(CallsSince("audio_stop_sound").size(), 1u);
  }
}

// A cooldown alarm still counting makes the time-out event return early. The aim goes on: the
// flag, the state and can_target stay as they were.
TEST_F(ChargeControllerTest, TimeOutDuringACooldownDoesNothing) {
  StartAim();
  controller->alarm[0] = 50;
  game.RunEvent(controller, EVENT_ALARM, 1);
  ASSERT_EQ(game.LastError(), "");
  EXPECT_EQ(Global("targetting"), 1);
  EXPECT_EQ(Var(ziv, "state"), 6);
  EXPECT_EQ(Var(ziv, "can_target"), 1);
}

// The aim flag is global and outlives Ziv, so the time-out must clear it without him. No cooldown
// starts, and the event must not fail by reading fields of an instance that is gone.
TEST_F(ChargeControllerTest, TimeOutWithNoPlayerLeftStillEndsTheAim) {
  StartAim();
  game.Call("instance_destroy", {ziv->id});
  game.RunEvent(controller, EVENT_ALARM, 1);
  ASSERT_EQ(game.LastError(), "");
  EXPECT_EQ(Global("targetting"), 0);
  EXPECT_EQ(controller->alarm[0], -1);
}

TEST_F(ChargeControllerTest, CooldownOverLetsZivAimAgain) {
  game.Set(ziv, "can_target", 0);
  game.RunEvent(controller, EVENT_ALARM, 0);
  EXPECT_EQ(Var(ziv, "can_target"), 1);
}

TEST_F(ChargeControllerTest, AWholeAimAndCooldownAtSixtyStepsASecond) {
  WholeSteps(1, {kEKey});
  ASSERT_EQ(Global("targetting"), 1);
  // The press sets the alarm to 300 after that step's alarms have been counted, so 299 more steps
  // leave 1 and the next one fires it.
  WholeSteps(299);
  EXPECT_EQ(Global("targetting"), 1);
  WholeSteps(1);
  ASSERT_EQ(game.LastError(), "");
  EXPECT_EQ(Global("targetting"), 0) << "the aim ends 300 steps after it started";
  EXPECT_EQ(Var(ziv, "can_target"), 0);
  // The step that fires the time-out does not count towards the new cooldown, so the same 299 and
  // 1 split applies again.
  WholeSteps(299);
  EXPECT_EQ(Var(ziv, "can_target"), 0);
  WholeSteps(1);
  EXPECT_EQ(Var(ziv, "can_target"), 1) << "and the next can start 300 steps after that";
  game.Set(ziv, "state", 0);
  WholeSteps(1, {kEKey});
  EXPECT_EQ(Global("targetting"), 1);
}

// The launch comes with most of the 300-step window unused, yet the cooldown is a full 300. It
// reads exactly 300 because the alarms were counted before the Step event set it.
TEST_F(ChargeControllerTest, ALaunchStartsTheCooldownAtOnce) {
  WholeSteps(1, {kEKey});
  WholeSteps(100);
  WholeSteps(1, {kMelee});
  ASSERT_EQ(game.LastError(), "");
  EXPECT_EQ(Global("targetting"), 0);
  EXPECT_EQ(controller->alarm[0], 300);
}

TEST_F(ChargeControllerTest, APauseHoldsBothAlarmsButNotThePresses) {
  StartAim();
  game.SetGlobal("pause", 1);
  // In each paused step the alarm is counted down and then given back, 300 to 299 to 300, so it
  // neither runs down nor creeps upwards.
  WholeSteps(50);
  ASSERT_EQ(game.LastError(), "");
  EXPECT_EQ(controller->alarm[1], 300) << "the aim window does not run down";
  EXPECT_EQ(Global("targetting"), 1);
  WholeSteps(1, {kMelee});
  EXPECT_EQ(Global("targetting"), 0) << "a press while paused launches";
  EXPECT_EQ(Var(ziv, "state"), 1);
  WholeSteps(20);
  EXPECT_EQ(controller->alarm[0], 300) << "nor does the cooldown";
  game.SetGlobal("pause", 0);
  // Counting resumes from the held value: 300 less 20 steps is 280.
  WholeSteps(20);
  EXPECT_EQ(controller->alarm[0], 280);
}

// The hold gives back a step the alarms have already counted: an aim window that falls due in the
// step the pause begins has fired by then, and the cooldown it starts is held from there on.
TEST_F(ChargeControllerTest, AnAimWindowFallingDueAsThePauseBeginsStillTimesOut) {
  StartAim();
  // One step left means the alarm reaches zero and fires before the controller's Step event can
  // give the step back.
  controller->alarm[1] = 1;
  game.SetGlobal("pause", 1);
  WholeSteps(1);
  ASSERT_EQ(game.LastError(), "");
  EXPECT_EQ(Global("targetting"), 0) << "the time-out ran";
  EXPECT_EQ(Var(ziv, "can_target"), 0);
  EXPECT_EQ(Var(ziv, "state"), 0) << "back to the state the aim found";
  // The cooldown's value is read here instead of being fixed at 300, because this test is about it
  // staying unchanged through the 30 paused steps that follow.
  const int cooldown = controller->alarm[0];
  EXPECT_GT(cooldown, 0);
  WholeSteps(30);
  EXPECT_EQ(controller->alarm[0], cooldown) << "held while paused";
  EXPECT_EQ(Global("targetting"), 0);
}

// ---- the rings ----

class ChargeControllerKeysAndMouseTest : public ChargeControllerTest {
 protected:
  ChargeControllerKeysAndMouseTest() { standInKeysAndMouse = false; }
};

// The controls menu binds the e ability and the melee to a key or a mouse button alike: each is
// read from the device its code belongs to. A binding of 0 (the key name "None") or -1 (no binding)
// reads as no press, though the keyboard's tables take 0 for "no key" and the mouse's -1 for "any
// button".
TEST_F(ChargeControllerKeysAndMouseTest, TheAimReadsEachBindingFromItsOwnDevice) {
  // Each row gives the e binding, the melee binding, whether an aim is already running, the key
  // pressed, the mouse button pressed (0 for none) and whether the press should act. The melee
  // rows begin with a running aim because melee cannot start one. The step gets an empty set,
  // since the presses come from the runner's own tables here.
  RunAimBindingCases(game, controller, ziv, "obj_charge_target", {
      {"e on a key", 88, 2, false, 88, 0, true},
      {"e on the right button", 2, 1, false, 0, 2, true},
      {"e on the middle button", 3, 1, false, 0, 3, true},
      {"e on the left button, a key pressed", 1, 2, false, 87, 0, false},
      {"e on the right button, the left pressed", 2, 1, false, 0, 1, false},
      {"e on None, nothing pressed", 0, 2, false, 0, 0, false},
      {"e unbound, a click", -1, 2, false, 0, 1, false},
      {"e on the left button during an aim", 1, 70, true, 0, 1, true},
      {"melee on the right button", 88, 2, true, 0, 2, true},
      {"melee on a key", 88, 70, true, 70, 0, true},
      {"melee on Shift", 88, 16, true, 16, 0, true},
      {"melee on a key, a click", 88, 70, true, 0, 1, false},
      {"melee on the right button, a key pressed", 88, 2, true, 87, 0, false},
      {"melee on None, nothing pressed", 88, 0, true, 0, 0, false},
      {"melee unbound, a click", 88, -1, true, 0, 1, false},
  }, [this] { Step({}); });
}

class ChargeRingsTest : public ChargeControllerTest {
 protected:
  // The radius and alpha of every ring drawn since the last MarkCalls(): each ring is 16 lines
  // after an alpha, and each is followed by alpha 1.
  std::vector<std::pair<double, double>> Rings() const {
    std::vector<std::pair<double, double>> out;
    const std::vector<StandInCall> alphas = CallsSince("draw_set_alpha");
    const std::vector<StandInCall> lines = CallsSince("draw_line_width");
    EXPECT_EQ(alphas.size() % 2, 0u);
    EXPECT_EQ(lines.size(), alphas.size() / 2 * 16);
    for (size_t r = 0; r * 2 < alphas.size() && r * 16 < lines.size(); ++r) {
      EXPECT_EQ(alphas[r * 2 + 1].arguments[0].real(), 1);
      const StandInCall& first = lines[r * 16];  // from 0 degrees: x is the centre plus the radius
      const StandInCall& opposite = lines[r * 16 + 8];
      out.emplace_back((first.arguments[0].real() - opposite.arguments[0].real()) / 2, alphas[r * 2].arguments[0].real());
    }
    return out;
  }
  void Draw() { game.RunEvent(controller, EVENT_DRAW, 0); }
};

TEST_F(ChargeRingsTest, OutsideAnAimNothingIsDrawnAndThePulseStartsAfresh) {
  game.Set(controller, "circle_width_index", 40);
  // With a hitbox in place, the missing rings can only be due to there being no aim.
  game.Create("obj_player_hitbox_parent", 200, 150);
  MarkCalls();
  Draw();
  ASSERT_EQ(game.LastError(), "");
  EXPECT_EQ(Var(controller, "circle_width_index"), 0);
  EXPECT_TRUE(CallsSince("draw_line_width").empty());
  EXPECT_EQ(Global("expert_flag_temp"), 0);
}

TEST_F(ChargeRingsTest, TheFirstFrameRingsEverythingUnder300PixelsAtRadius0) {
  game.Create("obj_player_hitbox_parent", 200, 150);
  // The range test is strict: 449 - 150 = 299 is ringed, while 500 - 200 = 300 below is not.
  game.Create("obj_life_test", 200, 449);
  game.Create("obj_life_test", 500, 150);  // exactly 300 pixels away
  game.SetGlobal("targetting", 1);
  MarkCalls();
  Draw();
  ASSERT_EQ(game.LastError(), "");
  EXPECT_EQ(Global("expert_flag_temp"), 1);
  const auto rings = Rings();
  ASSERT_EQ(rings.size(), 2u) << "Ziv himself and the thing 299 pixels away";
  for (const auto& [radius, alpha] : rings) {
    EXPECT_NEAR(radius, 0, 1e-9);
    EXPECT_EQ(alpha, 1);
  }
  const std::vector<StandInCall> lines = CallsSince("draw_line_width");
  // Compared as a set because the order in which the instances are visited does not matter here. A
  // line at 0 degrees starts level with its centre, so its y identifies which instance the ring
  // belongs to.
  EXPECT_EQ((std::set<double>{lines[0].arguments[1].real(), lines[16].arguments[1].real()}),
            (std::set<double>{150, 449}));
  // Each ring sets two colours, its own and then white again, so nothing drawn later is tinted. A
  // colour number holds red in the lowest byte, then green, then blue.
  ASSERT_EQ(CallsSince("draw_set_colour").size(), 4u);
  EXPECT_EQ(CallsSince("draw_set_colour")[0].arguments[0].real(), 251 + 73 * 256 + 52 * 65536);
  EXPECT_EQ(CallsSince("draw_set_colour")[1].arguments[0].real(), 16777215);
  // Two rings were drawn but the index moved by a single 0.65: it advances once per draw event,
  // not once per ring.
  EXPECT_DOUBLE_EQ(Var(controller, "circle_width_index"), 0.65);
}

TEST_F(ChargeRingsTest, TheRingGrowsFadesAndStartsAgain) {
  game.Create("obj_player_hitbox_parent", 200, 150);
  game.SetGlobal("targetting", 1);
  struct Case {
    double index;
    double after;
  };
  // The ring is drawn from the index before it grows: 50 gives radius 50 and alpha 0.5, then
  // becomes 50.65. 99.3 grows to 99.95 and stays, but 99.45 would reach 100.1 and returns to 0.
  // From 0 a full pulse takes 154 draws, as 153 x 0.65 = 99.45.
  for (const Case& c : std::vector<Case>{{50, 50.65}, {99.3, 99.95}, {99.45, 0}}) {
    SCOPED_TRACE(c.index);
    game.Set(controller, "circle_width_index", c.index);
    MarkCalls();
    Draw();
    const auto rings = Rings();
    ASSERT_EQ(rings.size(), 1u);
    EXPECT_NEAR(rings[0].first, c.index, 1e-3);
    EXPECT_NEAR(rings[0].second, (100 - c.index) / 100, 1e-9);
    EXPECT_NEAR(Var(controller, "circle_width_index"), c.after, 1e-9);
  }
  // 99.35 + 0.65 is 100 within the comparison's tolerance.
  game.Set(controller, "circle_width_index", 99.35);
  Draw();
  EXPECT_EQ(Var(controller, "circle_width_index"), 0);
}

TEST_F(ChargeRingsTest, NothingInRangeOrNoHitboxStillPulses) {
  game.SetGlobal("targetting", 1);
  MarkCalls();
  Draw();  // no hitbox at all
  ASSERT_EQ(game.LastError(), "");
  EXPECT_TRUE(CallsSince("draw_line_width").empty());
  EXPECT_EQ(Global("expert_flag_temp"), 1);
  EXPECT_DOUBLE_EQ(Var(controller, "circle_width_index"), 0.65);
  // Ziv is still at (200, 150), about 1026 pixels from this hitbox. Getting no ring for him shows
  // that the range is measured from the hitbox and not from Ziv.
  game.Create("obj_player_hitbox_parent", 900, 900);
  Draw();
  EXPECT_TRUE(CallsSince("draw_line_width").empty());
  EXPECT_DOUBLE_EQ(Var(controller, "circle_width_index"), 1.3);
}

TEST_F(ChargeRingsTest, TheGuiLayerDrawsNothing) {
  game.SetGlobal("targetting", 1);
  MarkCalls();
  // Subtype 64 is the Draw GUI event. The aim flag is on, so rings or a raised expert_flag_temp
  // would show here if this event ran the same drawing code.
  game.RunEvent(controller, EVENT_DRAW, 64);
  EXPECT_TRUE(CallsSince("draw_line_width").empty());
  EXPECT_EQ(Global("expert_flag_temp"), 0);
}

// Ziv's own Create makes the controller, once.
class ZivMakesTheChargeControllerTest : public PlayerGameTest {
 protected:
  // The globals are filled in before any Ziv is made, because here his own Create runs and takes
  // his starting values from them.
  void SetUp() override {
    extraObjects = {{"obj_ziv", "obj_player_parent"}, {"obj_charge_controller"},
                    {"obj_ammo_controller", "", false, false}, {"obj_player_hitbox_dodor", "", false, false},
                    {"obj_Aura_Armor_Light", "", false, false}};
    LoadPlayerGame({"Instances", "controllers", "lights_point", "tile_shadows", "lights_big"});
    for (const auto& [name, value] : std::vector<std::pair<const char*, double>>{
             {"ziv_hp_def", 50}, {"ziv_hp", 40}, {"ziv_energy_max", 10}, {"ziv_energy", 7}, {"ziv_ammo_clip", 5},
             {"ziv_ammo_clip_size", 6}, {"ziv_ammo_capacity", 12}, {"ziv_grenade_amount", 2}, {"stim_amount", 3}}) {
      game.SetGlobal(name, value);
    }
    // The e1 upgrade is off as well, and the test below still finds a controller, so making one
    // does not depend on the upgrade.
    for (const char* flag : {"ziv_q1_flag", "ziv_q2_flag", "ziv_e1_flag", "ziv_e2_flag", "ziv_f1_flag",
                             "ziv_f2_flag", "ziv_p1_flag", "ziv_p2_flag"}) {
      game.SetGlobal(flag, 0);
    }
    game.SetGlobal("ziv_talent_grid", game.Call("ds_grid_create", {4, 4}));
  }
};

TEST_F(ZivMakesTheChargeControllerTest, ASecondZivMakesNoSecondControllerAndClearsNothing) {
  // Set before the first Ziv exists, so the 0 found afterwards shows that a new controller's
  // Create ran.
  game.SetGlobal("targetting", 1);
  CInstance* first = game.Create("obj_ziv", 100, 100);
  ASSERT_EQ(game.LastError(), "");
  ASSERT_EQ(game.Instances("obj_charge_controller").size(), 1u);
  CInstance* controller = game.Instances("obj_charge_controller")[0];
  EXPECT_EQ(Global("targetting"), 0);
  EXPECT_EQ(Var(controller, "target_duration"), 300) << "five seconds at 60 steps a second";
  // Both values are changed so that a second controller would be noticed: it would copy a
  // different duration and would set the aim flag back to 0.
  game.Set(first, "target_duration", 90);
  game.SetGlobal("targetting", 1);
  game.Create("obj_ziv", 200, 100);
  ASSERT_EQ(game.LastError(), "");
  EXPECT_EQ(game.Instances("obj_charge_controller").size(), 1u);
  EXPECT_EQ(Var(controller, "target_duration"), 300);
  EXPECT_EQ(Global("targetting"), 1);
}

}  // namespace
}  // namespace xyl::test
