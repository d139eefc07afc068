// Dodor's companions in the generated game, on his own events, the runner's input and the game
// data's objects: the e key stops the world and puts him in the aiming pose, the time limit ends
// the aim in its cooldown and a click during an aim fires one stunning bullet from his gun; his
// floating numbers push apart and fade; a restock station set down on him serves him and goes. And
// every living kind of the game data casts its shadow and ends a hit flash on the base's timer.
#include <cmath>
#include <set>
#include <string>
#include <gtest/gtest.h>

#include <vector>

#include "game/data/GeneratedFlat.h"
#include "runner/IO/IO_Input.h"
#include "runner/Object/CInstance.h"
#include "runner/Room/CRoom.h"
#include "testkit/GameHarness.h"

namespace xyl::test {
namespace {

constexpr int kAimState = 6;

class GeneratedCompanionsTest : public GameTest {
 protected:
  // Into the first room of chapter 2, which places Dodor himself, with both e upgrades bought.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(WriteGeneratedGame(scratch.File("data.win")));
    game.StandIn("audio_play_sound_on");
    StandInSurfaces(game);
    ASSERT_TRUE(game.LoadFile(scratch.File("data.win"))) << game.LastError();
    IO_ResetAll();
    game.Start();
    SetStartUpGlobals(game);
    // The platform object would carry the game on to the next room once its loads are done.
    for (CInstance* s : game.Instances("obj_steam")) game.Call("instance_destroy", {s->id});
    game.SetGlobal("character", 54);
    game.SetGlobal("dodor_e1_flag", 1);
    game.SetGlobal("dodor_e2_flag", 1);
    room = game.Call("asset_get_index", {"rm_2_0"}).int32();
    game.Call("room_goto", {room});
    game.Step();
    for (CInstance* m : game.Instances("obj_menu_parent")) game.Call("instance_destroy", {m->id});
    game.Step();
    ASSERT_EQ(CurrentRoomIndex, room);
    ASSERT_EQ(game.Instances("obj_dodor").size(), 1u);
    ASSERT_EQ(game.Instances("obj_targetting_controller").size(), 1u);
    dodor = game.Instances("obj_dodor")[0];
    controller = game.Instances("obj_targetting_controller")[0];
    ASSERT_EQ(Var(dodor, "state"), 0);
    ASSERT_EQ(game.LastError(), "");
  }

  void PressE() {
    const int key = game.Global("e_ability_keyboard").int32();
    IO_PostKeyDown(key, false);
    game.Step();
    IO_PostKeyUp(key);
  }
  void Click() {
    const int button = game.Global("melee_keyboard").int32();
    IO_PostMouseDown(button, 300, 200);
    game.Step();
    IO_PostMouseUp(button, 300, 200);
  }
  std::vector<int> Bullets() {
    std::vector<int> ids;
    for (CInstance* b : game.Instances("obj_bullet")) ids.push_back(b->id);
    return ids;
  }

  testkit::ScratchDir scratch{"generated_companions"};
  int room = -1;
  CInstance* dodor = nullptr;
  CInstance* controller = nullptr;
};

TEST_F(GeneratedCompanionsTest, TheEKeyAimsUntilTheTimeLimitAndTheCooldownGivesTheAimBack) {
  const double energy = Var(dodor, "energy");
  const int duration = static_cast<int>(Var(controller, "target_duration"));
  const int cooldown = static_cast<int>(Var(dodor, "target_cooldown"));
  ASSERT_GT(duration, 1);
  PressE();
  EXPECT_EQ(game.Global("targetting").real(), 1);
  EXPECT_EQ(Var(dodor, "state"), kAimState);
  EXPECT_EQ(Var(dodor, "energy"), energy - Var(dodor, "e_energy_cost"));
  EXPECT_EQ(controller->alarm[1], duration);
  // Dodor's own step holds his timers and his pose while the world stands still.
  game.Step(duration - 1);
  EXPECT_EQ(game.Global("targetting").real(), 1);
  EXPECT_EQ(Var(dodor, "state"), kAimState);
  game.Step();
  EXPECT_EQ(game.Global("targetting").real(), 0);
  EXPECT_EQ(Var(dodor, "state"), 0) << "back to walking, as he was";
  EXPECT_EQ(Var(dodor, "can_target"), 0);
  EXPECT_EQ(controller->alarm[0], cooldown);
  EXPECT_TRUE(Bullets().empty()) << "running out of time fires nothing";
  // A press during the cooldown starts nothing.
  PressE();
  EXPECT_EQ(game.Global("targetting").real(), 0);
  game.Step(cooldown);
  EXPECT_EQ(Var(dodor, "can_target"), 1);
  EXPECT_EQ(controller->alarm[0], -1);
  PressE();
  EXPECT_EQ(game.Global("targetting").real(), 1);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(GeneratedCompanionsTest, AClickDuringTheAimFiresOneStunningBulletFromDodor) {
  Click();
  EXPECT_TRUE(Bullets().empty()) << "the click does not start an aim";
  PressE();
  ASSERT_EQ(game.Global("targetting").real(), 1);
  game.Step(10);
  Click();
  EXPECT_EQ(game.Global("targetting").real(), 0);
  EXPECT_EQ(Var(dodor, "state"), 0);
  EXPECT_EQ(controller->alarm[0], Var(dodor, "target_cooldown"));
  EXPECT_EQ(controller->alarm[1], -1);
  const std::vector<CInstance*> bullets = game.Instances("obj_bullet");
  ASSERT_EQ(bullets.size(), 1u);
  CInstance* b = bullets[0];
  EXPECT_EQ(Var(b, "creator"), dodor->id);
  EXPECT_EQ(Var(b, "lethal"), 0);
  EXPECT_EQ(Var(b, "damage"), 15) << "the first e upgrade's damage";
  EXPECT_EQ(Var(b, "move_speed"), 15);
  EXPECT_EQ(b->sprite_index, 706);
  EXPECT_DOUBLE_EQ(Var(b, "direction"), Var(controller, "attack_angle"));
  EXPECT_EQ(game.LastError(), "");
}

// Dying mid-aim: the world stays stopped through the death delay, and the restart from the
// checkpoint gives back a room in which Dodor can aim again.
TEST_F(GeneratedCompanionsTest, ARestartAfterDyingMidAimEndsTheAimAndLetsDodorAimAgain) {
  PressE();
  ASSERT_EQ(game.Global("targetting").real(), 1);
  game.Set(dodor, "hp", 0);
  game.Step(10);
  EXPECT_EQ(Var(dodor, "state"), 12) << "the death state";
  EXPECT_EQ(game.Global("targetting").real(), 1);
  bool left = false;
  for (int i = 0; i < 600 && !(left && CurrentRoomIndex == room); ++i) {
    game.Step();
    left = left || CurrentRoomIndex != room;
  }
  ASSERT_TRUE(left);
  ASSERT_EQ(CurrentRoomIndex, room);
  game.Step();
  EXPECT_EQ(game.Global("targetting").real(), 0);
  ASSERT_EQ(game.Instances("obj_dodor").size(), 1u);
  ASSERT_EQ(game.Instances("obj_targetting_controller").size(), 1u);
  dodor = game.Instances("obj_dodor")[0];
  controller = game.Instances("obj_targetting_controller")[0];
  EXPECT_EQ(Var(dodor, "state"), 0);
  EXPECT_EQ(Var(dodor, "can_target"), 1);
  EXPECT_EQ(controller->alarm[0], -1);
  EXPECT_EQ(controller->alarm[1], -1);
  PressE();
  EXPECT_EQ(game.Global("targetting").real(), 1);
  EXPECT_EQ(Var(dodor, "state"), kAimState);
  EXPECT_EQ(game.LastError(), "");
}

// The cloud's mask and the hitbox's come from the game data: while a cloud covers the hitbox Dodor
// is in smoke for the guards and drawn through it; once it goes he is out of it, and the base puts
// his depth back at his feet.
TEST_F(GeneratedCompanionsTest, ASmokeCloudOnDodorsHitboxPutsHimInSmokeWhileItLasts) {
  ASSERT_EQ(game.Instances("obj_player_hitbox_dodor").size(), 1u);
  CInstance* hitbox = game.Instances("obj_player_hitbox_dodor")[0];
  EXPECT_EQ(Var(dodor, "in_smoke"), 0);
  CInstance* cloud = game.Create("obj_smoke_new", hitbox->x, hitbox->y);
  game.Step();
  EXPECT_EQ(Var(dodor, "in_smoke"), 1);
  EXPECT_FLOAT_EQ(dodor->image_alpha, 0.8f);
  EXPECT_EQ(dodor->depth, -dodor->y - 9999);
  game.Call("instance_destroy", {cloud->id});
  game.Step();
  EXPECT_EQ(Var(dodor, "in_smoke"), 0);
  EXPECT_EQ(dodor->depth, -dodor->y);
  EXPECT_EQ(game.LastError(), "");
}

// Their object's mask and its collision with its own kind come from the game data.
TEST_F(GeneratedCompanionsTest, TwoNumbersOfDodorPushApartRiseAndFadeOnTime) {
  CInstance* first = game.Create("obj_dmg_number", dodor->x, dodor->y - 40);
  CInstance* second = game.Create("obj_dmg_number", dodor->x, dodor->y - 40);
  for (CInstance* n : {first, second}) game.Set(n, "creator", dodor->id);
  game.Set(first, "damage", 12);
  game.Set(second, "damage", "+1");
  const int ids[2] = {first->id, second->id};
  const double dx = std::fabs(first->x - second->x);
  const double dy = std::fabs(first->y - second->y);
  const double height = first->y + second->y;
  // Up to 5 pixels apart on each axis, so they overlap all along: each moves a quarter pixel a step.
  game.Step(10);
  EXPECT_NEAR(std::fabs(first->x - second->x), dx + 5, 1e-3);
  EXPECT_NEAR(std::fabs(first->y - second->y), dy + 5, 1e-3);
  EXPECT_NEAR(first->y + second->y, height - 5, 1e-3) << "both rise a quarter pixel a step";
  auto alive = [&] {
    int n = 0;
    for (CInstance* i : game.Instances("obj_dmg_number")) n += i->id == ids[0] || i->id == ids[1];
    return n;
  };
  // Half a second of waiting, then 31 fading steps from the one in which the wait ends.
  const int life = game.Call("game_get_speed", {0}).int32() / 2 + 30;
  game.Step(life - 11);
  EXPECT_EQ(alive(), 2);
  game.Step();
  EXPECT_EQ(alive(), 0);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(GeneratedCompanionsTest, ARestockStationSetDownOnDodorServesHimAndGoes) {
  game.Set(dodor, "hp", 10);
  game.Set(dodor, "ammo_capacity", 30);
  game.Set(dodor, "medkit_amount", 0);
  game.Set(dodor, "energy", 0);
  CInstance* station = game.Create("obj_heal", dodor->x, dodor->y);
  const int id = station->id;
  game.Step();
  EXPECT_EQ(Var(dodor, "hp"), Var(dodor, "max_hp"));
  EXPECT_EQ(Var(dodor, "ammo_clip"), 6);
  EXPECT_EQ(Var(dodor, "ammo_capacity"), 12);
  EXPECT_EQ(Var(dodor, "medkit_amount"), 2);
  EXPECT_EQ(Var(dodor, "grenade_amount"), 2);
  EXPECT_EQ(Var(dodor, "energy"), Var(dodor, "energy_max"));
  for (CInstance* h : game.Instances("obj_heal")) EXPECT_NE(h->id, id);
  EXPECT_EQ(game.LastError(), "");
}

// A kind whose own Create or Step left out the base's would keep its flash, or cast no shadow.
TEST_F(GeneratedCompanionsTest, EveryLivingKindCastsItsShadowAndEndsAHitFlashOnTime) {
  const int life = game.ObjectIndex("obj_life_parent");
  std::set<int> parents;
  std::vector<int> kinds;
  for (int o = 0; o < 2000; ++o) {
    if (!(game.Call("object_exists", {o}).real() > 0.5)) continue;
    parents.insert(game.Call("object_get_parent", {o}).int32());
    if (game.Call("object_is_ancestor", {o, life}).real() > 0.5) kinds.push_back(o);
  }
  std::vector<CInstance*> living;
  for (int kind : kinds) {
    if (parents.count(kind) != 0) continue;
    if (kind == dodor->object_index) {
      living.push_back(dodor);
      continue;
    }
    living.push_back(game.Create(game.Call("object_get_name", {kind}).text(), 40 + 20 * living.size(), 80));
    ASSERT_NE(living.back(), nullptr) << kind;
  }
  ASSERT_GE(living.size(), 40u);
  game.Step(3);
  ASSERT_EQ(game.LastError(), "");
  for (CInstance* i : living) {
    const std::string name = game.Call("object_get_name", {i->object_index}).text();
    const double shadow = Var(i, "life_shadow");
    ASSERT_GT(game.Call("instance_exists", {shadow}).real(), 0.5) << name;
    EXPECT_EQ(game.Call("variable_instance_get", {shadow, "creator"}).real(), i->id) << name;
    game.Set(i, "hit", 1);
  }
  // At 60 steps a second the next Step arms two steps of the first phase; the step that ends it
  // arms four of the after-glow.
  ASSERT_EQ(game.Call("game_get_speed", {0}).real(), 60);
  const int phases[][3] = {{3, 0, 1}, {4, 0, 0}};
  for (const auto& [steps, hit, after] : phases) {
    game.Step(steps);
    for (CInstance* i : living) {
      const std::string name = game.Call("object_get_name", {i->object_index}).text();
      EXPECT_EQ(Var(i, "hit"), hit) << name;
      EXPECT_EQ(Var(i, "hit_after"), after) << name;
    }
  }
  EXPECT_EQ(game.LastError(), "");
}

}  // namespace
}  // namespace xyl::test
