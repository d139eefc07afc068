// The player's Step: the order of its blocks, the key-card clamp, the death check and the control
// keys with their ability gates.
#include <string>
#include <vector>

#include "game/player/PlayerGame.h"

namespace xyl::test {
namespace {

class PlayerStepTest : public PlayerGameTest {
 protected:
  void SetUp() override {
    LoadPlayerGame();
    ConnectPad(0).deadzone = 0;
    SetPlayerDevices({-1, 0});
    player = game.Create("obj_player_test", 320, 240);
  }
  // The runner's tables and the input library, then the player's Step alone.
  void KeysAndStep() {
    Update();
    PlayerStep(player);
  }
  void Release() {
    ResetKeyboardAndMouse();
    pads[0].down.clear();
    Update();
    Update();
  }
  size_t Snaps() { return game.Instances("obj_camera_snap").size(); }
  CInstance* player = nullptr;
};

// One step in which every block built so far acts: each one's effect shows it ran after the ones
// listed before it.
TEST_F(PlayerStepTest, TheBlocksRunInTheirOrder) {
  game.Create("obj_player_test_pause_menu");
  game.SetGlobal("key_temp", -2);
  game.Set(player, "hp", 0);
  game.Set(player, "has_shot", 1);
  SetBuiltin(player, "y", 250);
  IO_PostKeyDown(27, false);  // escape
  IO_PostKeyDown(9, false);   // tab
  KeysAndStep();
  EXPECT_EQ(Global("key_temp"), 0) << "1: the key-card clamp";
  EXPECT_EQ(player->depth, -250) << "2: the living-entity step";
  EXPECT_EQ(player->alarm[7], 270) << "3: the death check";
  EXPECT_EQ(Snaps(), 1u);
  EXPECT_EQ(Var(player, "escape_key"), 1) << "4: the control keys";
  EXPECT_EQ(Var(player, "info_key"), 1);
  // 5 and 6: the escape block, then the info block, both see the delay the death check started:
  // each resets the checkpoint instead of opening its menu.
  EXPECT_EQ(Global("test_checkpoint_resets"), 2);
  EXPECT_TRUE(Sounds().empty()) << "the pause menu did not open";
  EXPECT_TRUE(game.Instances("obj_info_menu").empty());
  EXPECT_EQ(Var(player, "has_shot"), 0);
  EXPECT_EQ(Var(player, "state"), 0) << "the menu blocks ran after the death check set 12";
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(PlayerStepTest, TheKeyCardCountNeverGoesBelowZero) {
  for (double count : {-2.0, -0.5, 0.0, 3.0}) {
    game.SetGlobal("key_temp", count);
    KeysAndStep();
    EXPECT_EQ(Global("key_temp"), count < 0 ? 0 : count) << count;
  }
}

TEST_F(PlayerStepTest, DeathHaltsTheWorldAndStartsTheDelayOnce) {
  game.Set(player, "hp", 0.5);
  game.Step();
  EXPECT_EQ(Global("pause"), 1);
  EXPECT_EQ(Var(player, "state"), 12);
  EXPECT_EQ(player->alarm[7], 270) << "4.5 x room_speed";
  EXPECT_EQ(Snaps(), 1u);
  game.Step(2);
  EXPECT_EQ(player->alarm[7], 268) << "not restarted";
  EXPECT_EQ(Snaps(), 3u) << "one camera snap per step while hp stays below 1";
  game.Set(player, "hp", 1);
  game.Step();
  EXPECT_EQ(Snaps(), 3u);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(PlayerStepTest, GodModeKeepsTheCharacterAtOne) {
  game.SetGlobal("god_mode", 1);
  game.Set(player, "hp", -3);
  game.Step();
  EXPECT_EQ(Var(player, "hp"), 1);
  EXPECT_EQ(Var(player, "state"), 0);
  EXPECT_EQ(Global("pause"), 0);
  EXPECT_EQ(Snaps(), 0u);
  EXPECT_EQ(player->alarm[7], -1);
}

// The Step spares a character on the stairs or held invincible by an objective.
TEST_F(PlayerStepTest, TheStepSparesTheStairsAndObjectiveInvincibility) {
  struct Case {
    const char* what;
    double state, invincible;
  };
  for (const Case& c : {Case{"on the stairs", 9, 0}, Case{"objective invincible", 0, 1}}) {
    game.Set(player, "hp", 0);
    game.Set(player, "state", c.state);
    game.Set(player, "objective_invincible", c.invincible);
    KeysAndStep();
    EXPECT_EQ(Var(player, "state"), c.state) << c.what;
    EXPECT_EQ(Snaps(), 0u) << c.what;
    EXPECT_EQ(player->alarm[7], -1) << c.what;
    EXPECT_EQ(Global("pause"), 0) << c.what;
  }
  // Off the stairs, the next step dies.
  game.Set(player, "state", 0);
  game.Set(player, "objective_invincible", 0);
  KeysAndStep();
  EXPECT_EQ(Var(player, "state"), 12);
}

// The End Step has no such exceptions: a whole step on the stairs at no health ends in death,
// without the camera snap and the delay of the Step's own death.
TEST_F(PlayerStepTest, AWholeStepEndsInDeathThroughTheEndStep) {
  game.Set(player, "hp", 0);
  game.Set(player, "state", 9);
  game.Step();
  EXPECT_EQ(Var(player, "state"), 12);
  EXPECT_EQ(Snaps(), 0u);
  EXPECT_EQ(player->alarm[7], -1);
  EXPECT_EQ(Global("pause"), 0);
  EXPECT_EQ(game.Calls("gamepad_set_vibration").size(), 1u);
}

struct SneakCase {
  const char* what;
  double toggle;
  double controller;
  double keyboardBinding;
  std::vector<double> expected;  // stealth_key on the press step and on two steps held
};

TEST_F(PlayerStepTest, TheSneakKeyFollowsTheToggleAndTheDevice) {
  const SneakCase cases[] = {
      {"toggle, keyboard", 1, 0, 16, {1, 0, 0}},
      {"hold, keyboard", 0, 0, 16, {1, 1, 1}},
      {"toggle, gamepad", 1, 1, 16, {1, 0, 0}},
      {"hold, gamepad", 0, 1, 16, {1, 0, 0}},
      {"toggle, keyboard, no binding", 1, 0, 0, {0, 0, 0}},
      {"hold, keyboard, no binding", 0, 0, 0, {0, 0, 0}},
      {"another setting leaves it alone", 2, 0, 16, {5, 5, 5}},
  };
  for (const SneakCase& c : cases) {
    Release();
    game.SetGlobal("stealth_toggle", c.toggle);
    game.SetGlobal("controller", c.controller);
    game.SetGlobal("stealth_keyboard", c.keyboardBinding);
    game.Set(player, "stealth_key", 5);
    if (c.controller == 1) {
      pads[0].down[32773] = true;
    } else {
      IO_PostKeyDown(16, false);
    }
    std::vector<double> seen;
    for (int i = 0; i < 3; ++i) {
      KeysAndStep();
      seen.push_back(Var(player, "stealth_key"));
    }
    EXPECT_EQ(seen, c.expected) << c.what;
  }
}

struct MouseSneakCase {
  const char* what;
  double toggle;
  double binding;  // the sneak's keyboard-and-mouse binding
  int button;      // mouse button held, 0: none
  int key;         // key held, 0: none
  std::vector<double> expected;  // stealth_key on the press step and on two steps held
};

// The controls menu binds the sneak to a mouse button as readily as to a key ("MB2", code 2). The
// keyboard's tables would read code 2 as a key never pressed, and code 1 as "any key".
TEST_F(PlayerStepTest, ASneakBoundToAMouseButtonFollowsThatButton) {
  const MouseSneakCase cases[] = {
      {"toggle, MB2 pressed", 1, 2, 2, 0, {1, 0, 0}},
      {"hold, MB2 held", 0, 2, 2, 0, {1, 1, 1}},
      {"toggle, middle button pressed", 1, 3, 3, 0, {1, 0, 0}},
      {"toggle, MB1 bound, a key pressed", 1, 1, 0, 87, {0, 0, 0}},
      {"hold, MB1 bound, a key held", 0, 1, 0, 87, {0, 0, 0}},
      {"hold, MB1 held", 0, 1, 1, 0, {1, 1, 1}},
      {"hold, Shift stays a key", 0, 16, 0, 16, {1, 1, 1}},
  };
  for (const MouseSneakCase& c : cases) {
    Release();
    game.SetGlobal("stealth_toggle", c.toggle);
    game.SetGlobal("controller", 0);
    game.SetGlobal("stealth_keyboard", c.binding);
    if (c.button != 0) IO_PostMouseDown(c.button, 0, 0);
    if (c.key != 0) IO_PostKeyDown(c.key, false);
    std::vector<double> seen;
    for (int i = 0; i < 3; ++i) {
      KeysAndStep();
      seen.push_back(Var(player, "stealth_key"));
    }
    EXPECT_EQ(seen, c.expected) << c.what;
  }
}

struct MenuKeyCase {
  const char* what;
  int platform;
  int key;     // keyboard key, 0: none
  int button;  // gamepad button, 0: none
  double info, escape;
};

TEST_F(PlayerStepTest, TheMenuKeysAreFixed) {
  const MenuKeyCase cases[] = {
      {"Tab", 0, 9, 0, 1, 0},
      {"select", 0, 0, 32777, 1, 0},
      {"left stick click off the PlayStation", 0, 0, 32779, 0, 0},
      {"Tab on the PlayStation", 14, 9, 0, 1, 0},
      {"left stick click on the PlayStation", 14, 0, 32779, 1, 0},
      {"select on the PlayStation", 14, 0, 32777, 0, 0},
      {"Escape", 0, 27, 0, 0, 1},
      {"start", 0, 0, 32778, 0, 1},
      {"start on the PlayStation", 14, 0, 32778, 0, 1},
  };
  for (const MenuKeyCase& c : cases) {
    Release();
    game.SetOsType(c.platform);
    game.SetGlobal("controller", c.button != 0 ? 1 : 0);
    if (c.key != 0) IO_PostKeyDown(c.key, false);
    if (c.button != 0) pads[0].down[c.button] = true;
    KeysAndStep();
    EXPECT_EQ(Var(player, "info_key"), c.info) << c.what;
    EXPECT_EQ(Var(player, "escape_key"), c.escape) << c.what;
    for (CInstance* menu : game.Instances("obj_info_menu")) game.Call("instance_destroy", {Builtin(menu, "id")});
  }
}

TEST_F(PlayerStepTest, EachGateClearsItsOwnKey) {
  const char* gates[] = {"allow_stealth", "allow_attack", "allow_interact", "allow_shoot",
                         "allow_reload",  "allow_grenade", "allow_info",    "allow_escape"};
  const char* keys[] = {"stealth_key", "attack_key", "interact_key", "shoot_key",
                        "reload_key",  "grenade_key", "info_key",    "escape_key"};
  game.SetGlobal("stealth_toggle", 0);
  for (int closed = -1; closed < 8; ++closed) {
    Release();
    for (const char* gate : gates) game.Set(player, gate, 1);
    if (closed >= 0) game.Set(player, gates[closed], 0);
    for (int key : {16, 69, 82, 70, 9, 27}) IO_PostKeyDown(key, false);
    IO_PostMouseDown(1, 0, 0);  // shoot: mb_left, held
    IO_PostMouseDown(2, 0, 0);  // melee: mb_right
    KeysAndStep();
    for (int k = 0; k < 8; ++k) {
      EXPECT_EQ(Var(player, keys[k]), k == closed ? 0 : 1) << keys[k] << " with " << (closed < 0 ? "no gate" : gates[closed]) << " closed";
    }
    EXPECT_EQ(game.LastError(), "") << closed;
    for (CInstance* menu : game.Instances("obj_info_menu")) game.Call("instance_destroy", {Builtin(menu, "id")});
  }
}

}  // namespace
}  // namespace xyl::test
