// The player's state hand-overs as a player meets them in rooms of the generated game: a body
// picked up while sneaking is put down into sneaking, the sneak key held or toggled; the actions
// and abilities pressed while sneaking hand back to sneaking; and Dodor's medkit taken while a
// get-up scene holds him does not hold him again once the scene lets him go.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/rooms/GeneratedRoomsGame.h"

namespace xyl::test {
namespace player_state_flows_on_floors_test {

constexpr int kWalkState = 0;         // scr_move_state
constexpr int kSneakState = 3;        // scr_stealth_state
constexpr int kCarryState = 7;        // scr_pickup_state
constexpr int kStationaryState = 13;  // scr_stationary_state
constexpr double kNoone = -4;
constexpr int kShift = 16;

class PlayerStateFlows : public EveryGeneratedRoom {
 protected:
  double VarOf(double id, const char* name) { return game.Call("variable_instance_get", {id, name}).real(); }

  // A guard killed at the player's feet; its body's controller once the body lies down.
  double BodyAtFeet(CInstance* player) {
    CInstance* guard = game.Create("obj_enemy_melee_t1_thug", player->x, player->y);
    if (guard == nullptr) return kNoone;
    const int made = guard->id;
    game.Set(guard, "hp", 0);
    game.Step();
    CInstance* body = nullptr;
    for (CInstance* b : game.Instances("obj_enemy_body")) {
      if (b->id > made) body = b;
    }
    if (body == nullptr) return kNoone;
    for (int step = 0; step < 120 && Var(body, "body_controller") == kNoone; ++step) game.Step();
    game.Step();
    return Var(body, "body_controller");
  }

  // A binding pressed for `steps` steps: a mouse button (codes 1 to 3) or a key.
  void Press(const char* binding, int steps) {
    const int code = game.Global(binding).int32();
    if (code >= 1 && code <= 3) {
      IO_PostMouseDown(code, 0, 0);
      game.Step(steps);
      IO_PostMouseUp(code, 0, 0);
    } else {
      IO_PostKeyDown(code, false);
      game.Step(steps);
      IO_PostKeyUp(code);
    }
  }
};

// The sneak key toggled or held: putting the body down goes back to sneaking in both settings.
struct SneakSetting {
  const char* name;
  int toggle;  // global stealth_toggle
};

class CarryWhileSneaking : public PlayerStateFlows, public ::testing::WithParamInterface<SneakSetting> {};

TEST_P(CarryWhileSneaking, ABodyPickedUpWhileSneakingIsPutDownIntoSneaking) {
  const SneakSetting& setting = GetParam();
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(EnterEmptied("rm_3_1"));
  CInstance* player = Player();
  ASSERT_NE(player, nullptr);
  game.Set(player, "hp", 100000);
  game.SetGlobal("stealth_toggle", setting.toggle);
  ASSERT_EQ(game.Global("stealth_keyboard").int32(), kShift);
  const int interact = game.Global("interact_keyboard").int32();
  const double controller = BodyAtFeet(player);
  ASSERT_NE(controller, kNoone) << "no body left";

  const bool held = setting.toggle == 0;
  if (held) {
    Hold(kShift, true);
    game.Step(2);
  } else {
    Tap(kShift);
    game.Step();
  }
  ASSERT_EQ(Var(player, "state"), kSneakState);
  Tap(interact);
  game.Step();
  EXPECT_EQ(Var(player, "state"), kCarryState);
  EXPECT_EQ(Var(player, "stored_state"), kSneakState);
  EXPECT_EQ(VarOf(controller, "picked_up"), 1);
  // Neither a held nor a toggled sneak key leaves the carry.
  game.Step(10);
  EXPECT_EQ(Var(player, "state"), kCarryState);

  Tap(interact);
  game.Step();
  EXPECT_EQ(Var(player, "state"), kSneakState) << "put down into sneaking";
  EXPECT_EQ(VarOf(controller, "picked_up"), 0);
  EXPECT_EQ(Var(player, "pickup_body"), -1);
  if (held) {
    Hold(kShift, false);
    game.Step(2);
  } else {
    Tap(kShift);
    game.Step();
  }
  EXPECT_EQ(Var(player, "state"), kWalkState) << "walking once the sneak ends";
  EXPECT_EQ(game.LastError(), "");
}

INSTANTIATE_TEST_SUITE_P(Settings, CarryWhileSneaking,
                         ::testing::Values(SneakSetting{"held", 0}, SneakSetting{"toggled", 1}),
                         [](const ::testing::TestParamInfo<SneakSetting>& info) { return info.param.name; });

// One action of a character: the binding pressed, for how many steps, and the variable of the
// character that shows the action was taken.
struct Action {
  const char* binding;
  int steps;
  const char* evidence;
};
struct CharacterActions {
  const char* room;
  const char* character;
  std::vector<Action> actions;
};

class ActionsWhileSneaking : public PlayerStateFlows, public ::testing::WithParamInterface<CharacterActions> {};

// Each action starts from sneaking and, whatever state it passes through (the shot, the swing,
// the medkit), the character is sneaking again once it is over. Ziv's charge is not among them:
// it always ends in the walk.
TEST_P(ActionsWhileSneaking, EachActionHandsBackToSneaking) {
  const CharacterActions& who = GetParam();
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(EnterEmptied(who.room));
  CInstance* player = Player();
  ASSERT_NE(player, nullptr);
  ASSERT_EQ(game.Instances(who.character).size(), 1u);
  game.SetGlobal("stealth_toggle", 1);
  for (const Action& action : who.actions) {
    SCOPED_TRACE(action.binding);
    // Each action starts from sneaking, so one that fails to hand back fails alone.
    if (Var(player, "state") != kSneakState) {
      Tap(kShift);
      game.Step();
    }
    ASSERT_EQ(Var(player, "state"), kSneakState);
    // Short of health for the medkit, with energy and bullets for everything.
    game.Set(player, "hp", 40);
    game.Set(player, "energy", 20);
    game.Set(player, "ammo_clip", 3);
    game.Set(player, "ammo_capacity", 30);
    const double before = Var(player, action.evidence);
    Press(action.binding, action.steps);
    EXPECT_NE(Var(player, action.evidence), before) << "the action was taken";
    // Long enough for a reload, the medkit and every cooldown of the next action.
    game.Step(150);
    EXPECT_EQ(Var(player, "state"), kSneakState);
  }
  EXPECT_EQ(game.LastError(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Characters, ActionsWhileSneaking,
    ::testing::Values(
        CharacterActions{"rm_6_1",
                         "obj_dodor",
                         {{"shoot_keyboard", 3, "ammo_clip"},
                          {"melee_keyboard", 1, "can_melee"},
                          {"reload_keyboard", 1, "reloading"},
                          {"e_ability_keyboard", 1, "energy"},
                          {"q_ability_keyboard", 1, "can_medkit"},
                          {"f_ability_keyboard", 1, "has_grenade"}}},
        CharacterActions{"rm_5_1",
                         "obj_ziv",
                         {{"shoot_keyboard", 3, "ammo_clip"},
                          {"melee_keyboard", 1, "can_melee"},
                          {"reload_keyboard", 1, "reloading"},
                          {"q_ability_keyboard", 1, "stim"},
                          {"f_ability_keyboard", 1, "has_grenade"}}},
        CharacterActions{"rm_9_1",
                         "obj_spider",
                         {{"shoot_keyboard", 3, "ammo_clip"},
                          {"melee_keyboard", 1, "can_melee"},
                          {"reload_keyboard", 1, "reloading"},
                          {"e_ability_keyboard", 1, "can_holo"},
                          {"f_ability_keyboard", 1, "has_grenade"},
                          {"q_ability_keyboard", 1, "invisible"}}}),
    [](const ::testing::TestParamInfo<CharacterActions>& info) { return std::string(info.param.room); });

// Rooms where Dodor gets up while the game runs on.
class MedkitWhileGettingUp : public PlayerStateFlows, public ::testing::WithParamInterface<const char*> {};

TEST_P(MedkitWhileGettingUp, TheSceneLetsHimGoAndTheMedkitsEndLeavesHimWalking) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(Enter(game.Call("asset_get_index", {GetParam()}).int32()));
  CInstance* dodor = Player();
  ASSERT_NE(dodor, nullptr);
  ASSERT_EQ(game.Instances("obj_dodor").size(), 1u);
  ASSERT_EQ(game.Instances("obj_dodor_getup").size(), 1u);
  // The get-up takes 3.5 seconds and its animation; the medkit works for 2 seconds.
  game.Step(200);
  ASSERT_EQ(game.Instances("obj_dodor_getup").size(), 1u);
  ASSERT_EQ(Var(dodor, "state"), kStationaryState);
  game.Set(dodor, "hp", 10);
  game.Set(dodor, "energy", 100);
  Tap(game.Global("q_ability_keyboard").int32());
  ASSERT_NE(dodor->alarm[1], -1) << "the medkit works";
  EXPECT_EQ(Var(dodor, "stored_state"), kStationaryState);

  int steps = 0;
  while (!game.Instances("obj_dodor_getup").empty() && steps < 300) {
    game.Step();
    ++steps;
  }
  ASSERT_TRUE(game.Instances("obj_dodor_getup").empty()) << "the get-up never ended";
  ASSERT_NE(dodor->alarm[1], -1) << "the medkit ended with the scene";
  EXPECT_EQ(Var(dodor, "state"), kWalkState);
  while (dodor->alarm[1] != -1 && steps < 600) {
    game.Step();
    ++steps;
  }
  game.Step();
  EXPECT_GT(Var(dodor, "hp"), 10) << "the medkit healed";
  EXPECT_EQ(Var(dodor, "state"), kWalkState) << "the medkit's end holds him again";
  const double x = dodor->x;
  Hold('D', true);
  game.Step(20);
  Hold('D', false);
  EXPECT_GT(dodor->x, x + 10) << "he walks";
  EXPECT_EQ(game.LastError(), "");
}

INSTANTIATE_TEST_SUITE_P(Rooms, MedkitWhileGettingUp, ::testing::Values("rm_1_0_2", "rm_epilogue_dodor"));

}  // namespace player_state_flows_on_floors_test
}  // namespace xyl::test
