// The charge hitbox: riding on Ziv, stunning what it touches in every step of overlap, hurting
// each enemy once per charge, and going (with its list) when Ziv has gone.
#include <string>
#include <vector>

#include "game/player/PlayerBodyGame.h"

namespace xyl::test {
namespace {

constexpr const char* kTouch = "xyl_Object_obj_charge_hitbox_Collision_9c16b8bd_40e1_4fbf_be79_935e41619590";

class ChargeHitboxTest : public PlayerBodyGameTest {
 protected:
  void SetUp() override {
    LoadBodyGame();
    game.SetGlobal("stun_text", "STUNNED");
    ziv = game.Create("obj_ziv", 300, 200);
    game.Set(ziv, "charge_damage", 15);
    game.Set(ziv, "charge_stun", 60);
    game.Set(ziv, "shoot_height", 25);
    game.Set(ziv, "state", 1);  // charging
    camera = game.Create("obj_player_camera");
    game.Set(camera, "shake", 0);
    charge = MakeCharge();
  }
  CInstance* MakeCharge() {
    CInstance* c = game.Create("obj_charge_hitbox", 300, 175);
    game.Set(c, "creator", Id(ziv));
    return c;
  }
  // An enemy (or another living thing) and its hitbox.
  CInstance* Enemy(const char* designation, float px, float py) {
    CInstance* e = game.Create("obj_enemy_parent", px, py);
    game.Set(e, "designation", designation);
    game.Set(e, "state", 33);
    game.Set(e, "height", 40);
    game.Set(e, "hp", 50);
    game.Set(e, "hit", 0);
    game.Set(e, "draw_stun_numbers", 0);
    CInstance* h = game.Create("obj_enemy_hitbox", px, py);
    game.Set(h, "creator", Id(e));
    hitboxOf[e] = h;
    return e;
  }
  void Touch(CInstance* enemy, CInstance* by = nullptr) { Collide(kTouch, by != nullptr ? by : charge, hitboxOf[enemy]); }
  std::vector<CInstance*> Numbers() { return game.Instances("obj_dmg_number"); }

  CInstance* ziv = nullptr;
  CInstance* camera = nullptr;
  CInstance* charge = nullptr;
  std::map<CInstance*, CInstance*> hitboxOf;
};

TEST_F(ChargeHitboxTest, ItTakesZivsDamageAndRidesAtGunHeight) {
  EXPECT_EQ(Var(charge, "damage"), 15);
  EXPECT_TRUE(ListExists(game.Get(charge, "damage_list")));
  EXPECT_TRUE(game.ListItems(game.Get(charge, "damage_list")).empty());
  SetB(ziv, "x", 340);
  SetB(ziv, "y", 260);
  game.RunEvent(charge, EVENT_STEP, 0);
  EXPECT_EQ(B(charge, "x").real(), 340);
  EXPECT_EQ(B(charge, "y").real(), 235);
}

TEST_F(ChargeHitboxTest, TwoStepsOfOverlapStunTwiceAndHurtOnce) {
  CInstance* guard = Enemy("enemy", 320, 200);
  Touch(guard);
  game.Set(guard, "state", 33);
  game.Set(guard, "hit", 0);
  Touch(guard);
  EXPECT_EQ(Var(guard, "state"), 177);
  EXPECT_EQ(Var(guard, "hit"), 1);
  EXPECT_EQ(Var(guard, "draw_stun_numbers"), 1);
  EXPECT_EQ(Var(camera, "shake"), 4);
  const auto stuns = ScriptCalls("scr_stunned");
  ASSERT_EQ(stuns.size(), 2u);
  for (const auto& s : stuns) {
    EXPECT_EQ(s.self, Id(guard));
    EXPECT_EQ(s.arguments.at(0).real(), 60);
  }
  EXPECT_EQ(Var(guard, "hp"), 35);
  ASSERT_EQ(Sounds().size(), 1u);
  EXPECT_GE(Sounds()[0], 27);
  EXPECT_LE(Sounds()[0], 29);
  ASSERT_EQ(Numbers().size(), 2u);
  CInstance* label = Numbers()[0];
  CInstance* number = Numbers()[1];
  EXPECT_EQ(game.Get(label, "damage").text(), std::string("STUNNED"));
  EXPECT_EQ(Var(label, "creator"), Id(guard));
  EXPECT_EQ(Var(label, "draw_color"), game.Call("make_colour_rgb", {254, 143, 25}).real());
  EXPECT_EQ(Var(label, "x_mod"), 0);
  EXPECT_EQ(Var(label, "y_mod"), 0);
  EXPECT_EQ(Var(label, "collision"), 0);
  EXPECT_EQ(B(label, "x").real(), 320);
  EXPECT_EQ(B(label, "y").real(), 160);
  EXPECT_EQ(Var(number, "damage"), 15);
  EXPECT_EQ(Var(number, "draw_color"), game.Call("make_colour_rgb", {250, 189, 47}).real());
  EXPECT_EQ(game.ListItems(game.Get(charge, "damage_list")).size(), 1u);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(ChargeHitboxTest, NoDamageGivesTheLabelAndTheSoundButNoNumber) {
  game.Set(charge, "damage", 0);
  CInstance* guard = Enemy("enemy", 320, 200);
  Touch(guard);
  EXPECT_EQ(Var(guard, "hp"), 50);
  EXPECT_EQ(Sounds().size(), 1u);
  ASSERT_EQ(Numbers().size(), 1u);
  EXPECT_EQ(game.Get(Numbers()[0], "damage").text(), std::string("STUNNED"));
}

TEST_F(ChargeHitboxTest, TwoEnemiesInOneStepAreEachHurtOnce) {
  CInstance* a = Enemy("enemy", 320, 200);
  CInstance* b = Enemy("enemy", 280, 200);
  Touch(a);
  Touch(b);
  EXPECT_EQ(Var(a, "hp"), 35);
  EXPECT_EQ(Var(b, "hp"), 35);
  EXPECT_EQ(Numbers().size(), 4u);
  EXPECT_EQ(Sounds().size(), 2u);
  // A new charge can hurt them again.
  Destroy(charge);
  charge = MakeCharge();
  Touch(a);
  EXPECT_EQ(Var(a, "hp"), 20);
}

TEST_F(ChargeHitboxTest, WhatIsNotAnEnemyIsLeftAlone) {
  CInstance* npc = Enemy("npc", 320, 200);
  Touch(npc);
  CInstance* ally = Enemy("ally", 320, 200);
  Touch(ally);
  for (CInstance* e : {npc, ally}) {
    EXPECT_EQ(Var(e, "state"), 33);
    EXPECT_EQ(Var(e, "hp"), 50);
  }
  EXPECT_TRUE(ScriptCalls("scr_stunned").empty());
  EXPECT_TRUE(Numbers().empty());
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(ChargeHitboxTest, AGoneEnemyOrAGoneZivChangesNothing) {
  CInstance* guard = Enemy("enemy", 320, 200);
  CInstance* orphan = hitboxOf[guard];
  Destroy(guard);
  Collide(kTouch, charge, orphan);
  CInstance* other = Enemy("enemy", 320, 200);
  Destroy(ziv);
  Touch(other);
  EXPECT_EQ(Var(other, "hp"), 50);
  EXPECT_TRUE(ScriptCalls("scr_stunned").empty());
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(ChargeHitboxTest, WithZivGoneItDestroysItselfAndFreesItsList) {
  const Value list = game.Get(charge, "damage_list");
  Destroy(ziv);
  game.RunEvent(charge, EVENT_STEP, 0);
  EXPECT_FALSE(Alive(charge, "obj_charge_hitbox"));
  EXPECT_FALSE(ListExists(list));
  EXPECT_EQ(game.LastError(), "");
}

// A charge that something took Ziv out of before its end (a conversation) never
// reaches the end that removes the hitbox: it goes as soon as Ziv is no longer charging, rather
// than riding on to stun and hurt whatever he walks into, or lending its list to the next charge.
TEST_F(ChargeHitboxTest, ItGoesOnceZivIsNoLongerCharging) {
  for (double state : {0.0, 3.0, 178.0}) {
    const Value list = game.Get(charge, "damage_list");
    game.Set(ziv, "state", state);
    game.RunEvent(charge, EVENT_STEP, 0);
    EXPECT_FALSE(Alive(charge, "obj_charge_hitbox")) << state;
    EXPECT_FALSE(ListExists(list)) << state;
    game.Set(ziv, "state", 1);
    charge = MakeCharge();
  }
  game.RunEvent(charge, EVENT_STEP, 0);
  EXPECT_TRUE(Alive(charge, "obj_charge_hitbox")) << "still charging";
  EXPECT_EQ(game.LastError(), "");
}

// The pause menu holds Ziv in the nothing state and hands the charge back when it closes; the
// resumed charge makes a hitbox only when none is left, so a hitbox gone over the pause would
// hurt the guard it is still passing through a second time.
TEST_F(ChargeHitboxTest, APauseInMidChargeKeepsTheGuardsItHurt) {
  game.Set(ziv, "stored_state", 0);
  CInstance* guard = Enemy("enemy", 320, 200);
  Touch(guard);
  ASSERT_EQ(Var(guard, "hp"), 35);
  game.Set(ziv, "state", 178);
  game.Set(ziv, "stored_state", 1);
  game.RunEvent(charge, EVENT_STEP, 0);
  if (Alive(charge, "obj_charge_hitbox")) {
    game.Set(camera, "shake", 0);
    Touch(guard);
    EXPECT_EQ(Var(camera, "shake"), 0) << "no shake under the menu";
    EXPECT_EQ(ScriptCalls("scr_stunned").size(), 1u) << "no stun while the world stands still";
  }
  game.Set(ziv, "state", 1);
  if (!Alive(charge, "obj_charge_hitbox")) charge = MakeCharge();  // as the resumed charge does
  Touch(guard);
  EXPECT_EQ(Var(guard, "hp"), 35) << "one charge hurts a guard once";
  EXPECT_EQ(Numbers().size(), 2u) << "one stun label and one damage number";
  EXPECT_EQ(Sounds().size(), 1u);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(ChargeHitboxTest, TheChargeStateEndingItFreesItsList) {
  for (int i = 0; i < 20; ++i) {
    const Value list = game.Get(charge, "damage_list");
    Destroy(charge);
    EXPECT_FALSE(ListExists(list));
    charge = MakeCharge();
  }
}

}  // namespace
}  // namespace xyl::test
