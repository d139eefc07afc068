// The melee guards: each tier's numbers on top of the enemy parent's, the reach volume every melee
// guard carries, the end of a swing, the nine guards' sprites and sounds, what their Clean Up
// frees, and a guard placed in a room with its post set by the room's creation code.
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "game/enemies/EnemyGame.h"

namespace xyl::test {
namespace {

class MeleeEnemyTest : public EnemyGameTest {};

TEST_F(MeleeEnemyTest, EachTierSetsItsNumbersOverTheEnemyParents) {
  LoadEnemyGame(60);
  struct Tier {
    const char* guard;
    double hpMax, damage, stun, moveSpeed, imageSpeedDef, imageSpeed, sightCalm, sightInvestigating, height,
        impactFrame;
  };
  const Tier tiers[] = {
      {"obj_enemy_melee_t1_thug", 25, 14, 30, 2, 2.0 / 3, 1.0 / 3, 60, 80, 50, 5},
      {"obj_enemy_melee_t2_thug", 40, 16, 26, 2.5, 2.0 / 3, 4.0 / 15, 70, 100, 48, 3},
      {"obj_enemy_melee_t3_thug", 55, 18, 23, 3, 4.0 / 7, 4.0 / 21, 80, 100, 50, 3},
  };
  for (const Tier& t : tiers) {
    CInstance* e = game.Create(t.guard, 100, 100);
    EXPECT_EQ(Var(e, "hp_max"), t.hpMax) << t.guard;
    EXPECT_EQ(Var(e, "hp"), t.hpMax) << t.guard;
    EXPECT_EQ(Var(e, "damage"), t.damage) << t.guard;
    EXPECT_EQ(Var(e, "melee_stun_duration_enemy"), t.stun) << t.guard;
    EXPECT_EQ(Text(e, "attack_desig"), "melee") << t.guard;
    EXPECT_DOUBLE_EQ(Var(e, "move_speed_def"), t.moveSpeed) << t.guard;
    EXPECT_DOUBLE_EQ(Var(e, "image_speed_def"), t.imageSpeedDef) << t.guard;
    EXPECT_NEAR(Builtin(e, "image_speed"), t.imageSpeed, 1e-6) << t.guard;  // the runtime keeps a float
    EXPECT_EQ(Var(e, "sight_angle_def"), t.sightCalm) << t.guard;
    EXPECT_EQ(Var(e, "sight_angle"), t.sightCalm) << t.guard;
    EXPECT_EQ(Var(e, "sight_angle_investigate"), t.sightInvestigating) << t.guard;
    EXPECT_EQ(Var(e, "height"), t.height) << t.guard;
    EXPECT_EQ(Var(e, "center_y"), 15) << t.guard;
    EXPECT_EQ(Var(e, "impact_sound_index"), t.impactFrame) << t.guard;
    // What the tiers leave as the enemy parent set it.
    EXPECT_EQ(Var(e, "state"), 33) << t.guard;
    EXPECT_EQ(Var(e, "attacked"), 0) << t.guard;
    EXPECT_EQ(Var(e, "reload_speed"), 120) << t.guard;
    EXPECT_EQ(Text(e, "designation"), "enemy") << t.guard;
  }
}

// The stun share is round(88.26 / hp_max ^ 0.333333333333333), worked here in doubles as the
// runtime does; the tiers' three hit points give 30, 26 and 23.
TEST_F(MeleeEnemyTest, TheStunShareFollowsTheHitPointsFormula) {
  for (const auto& [hp, steps] : std::map<double, double>{{25, 30}, {40, 26}, {55, 23}}) {
    EXPECT_EQ(std::round(88.26 / std::pow(hp, 0.333333333333333)), steps) << hp;
  }
}

TEST_F(MeleeEnemyTest, EveryMeleeGuardCarriesItsOwnReachVolume) {
  LoadEnemyGame();
  for (const std::string& guard : kMeleeGuards) {
    const size_t before = game.Instances("obj_guard_m_range").size();
    CInstance* e = game.Create(guard, 220, 130);
    EXPECT_EQ(game.Instances("obj_guard_m_range").size(), before + 1) << guard;
    CInstance* box = ById("obj_guard_m_range", game.Get(e, "range_box"));
    ASSERT_NE(box, nullptr) << guard;
    EXPECT_EQ(Var(box, "creator"), Id(e).real()) << guard;
    EXPECT_EQ(Builtin(box, "x"), 220) << guard;
    EXPECT_EQ(Builtin(box, "y"), 130) << guard;
    EXPECT_EQ(game.LayerOf(box), "Instances") << guard;
  }
  EXPECT_TRUE(game.Instances("obj_guard_m_range").size() == kMeleeGuards.size());
  game.Create("obj_enemy_parent", 10, 10);
  EXPECT_EQ(game.Instances("obj_guard_m_range").size(), kMeleeGuards.size()) << "only melee guards carry one";
}

// The tier 1 hp guard lists its sprites out of numeric order: the facing is the position in the list.
TEST_F(MeleeEnemyTest, TheEndOfASwingStandsTheGuardTheWayItSwung) {
  LoadEnemyGame();
  struct Case {
    const char* guard;
    double swing, standing;
  };
  const Case cases[] = {
      {"obj_enemy_melee_t1_hp", 575, 565}, {"obj_enemy_melee_t1_hp", 574, 567}, {"obj_enemy_melee_t1_hp", 572, 564},
      {"obj_enemy_melee_t1_hp", 573, 566}, {"obj_enemy_melee_t1_thug", 341, 345}, {"obj_enemy_melee_t2_hp", 611, 603},
      {"obj_enemy_melee_t3_security", 470, 436}, {"obj_enemy_melee_t3_hp", 642, 640},
  };
  for (const Case& c : cases) {
    CInstance* e = game.Create(c.guard, 100, 100);
    game.Set(e, "state", 36);
    game.Set(e, "attacked", 1);
    SetBuiltin(e, "sprite_index", c.swing);
    game.RunEvent(e, EVENT_OTHER, 7);
    EXPECT_EQ(Var(e, "state"), 35) << c.guard << " " << c.swing;
    EXPECT_EQ(Var(e, "attacked"), 0) << c.guard << " " << c.swing;
    EXPECT_EQ(Builtin(e, "sprite_index"), c.standing) << c.guard << " " << c.swing;
  }
}

TEST_F(MeleeEnemyTest, ASwingEndWithAnotherSpriteStillEndsTheSwingButKeepsTheSprite) {
  LoadEnemyGame();
  CInstance* e = game.Create("obj_enemy_melee_t2_thug", 100, 100);
  game.Set(e, "state", 36);
  game.Set(e, "attacked", 1);
  SetBuiltin(e, "sprite_index", 419);  // a standing sprite, not a swing
  game.RunEvent(e, EVENT_OTHER, 7);
  EXPECT_EQ(Var(e, "state"), 35);
  EXPECT_EQ(Var(e, "attacked"), 0);
  EXPECT_EQ(Builtin(e, "sprite_index"), 419);
}

// Walking, standing, chasing and stunned animations loop too: outside a swing their ends change nothing.
TEST_F(MeleeEnemyTest, AnAnimationEndOutsideASwingChangesNothing) {
  LoadEnemyGame();
  for (double state : {33.0, 34.0, 35.0, 38.0, 177.0, 178.0}) {
    for (const char* guard : {"obj_enemy_melee_t1_thug", "obj_enemy_melee_t2_security", "obj_enemy_melee_t3_thug"}) {
      CInstance* e = game.Create(guard, 100, 100);
      const double swing = List(e, "sprite_list_melee")[2];
      game.Set(e, "state", state);
      game.Set(e, "attacked", 1);
      SetBuiltin(e, "sprite_index", swing);
      game.RunEvent(e, EVENT_OTHER, 7);
      EXPECT_EQ(Var(e, "state"), state) << guard;
      EXPECT_EQ(Var(e, "attacked"), 1) << guard << " " << state;
      EXPECT_EQ(Builtin(e, "sprite_index"), swing) << guard << " " << state;
    }
  }
}

TEST_F(MeleeEnemyTest, EachGuardHasItsOwnSpritesBodyDeathAndSwingSounds) {
  LoadEnemyGame();
  using L = std::vector<double>;
  const L tier1Swish = {91, 92, 93, 94, 95, 96, 97, 98, 99, 100};
  const L upperSwish = {18, 19, 20, 21, 22, 23, 24, 25, 26};
  struct Looks {
    const char* guard;
    double depthIndex;
    L idle, walking, swing;
    double body, death;
    const L& swish;
  };
  const Looks table[] = {
      {"obj_enemy_melee_t1_thug", 5, {343, 344, 345, 346}, {335, 336, 337, 338}, {339, 340, 341, 342}, 347, 348,
       tier1Swish},
      {"obj_enemy_melee_t1_security", 5, {357, 358, 359, 360}, {349, 350, 351, 352}, {353, 354, 355, 356}, 361, 362,
       tier1Swish},
      {"obj_enemy_melee_t1_hp", 5, {565, 567, 564, 566}, {571, 569, 568, 570}, {575, 574, 572, 573}, 562, 563,
       tier1Swish},
      {"obj_enemy_melee_t2_thug", 4, {419, 420, 421, 422}, {411, 412, 413, 414}, {415, 416, 417, 418}, 423, 424,
       upperSwish},
      {"obj_enemy_melee_t2_security", 4, {433, 434, 435, 436}, {425, 426, 427, 428}, {429, 430, 431, 432}, 437, 438,
       upperSwish},
      {"obj_enemy_melee_t2_hp", 4, {601, 600, 603, 602}, {605, 606, 607, 604}, {608, 609, 611, 610}, 598, 599,
       upperSwish},
      {"obj_enemy_melee_t3_thug", 4, {471, 472, 473, 474}, {463, 464, 465, 466}, {467, 468, 469, 470}, 475, 476,
       upperSwish},
      // No depth frame of its own (it sinks only once it shows its body) and the parent's fall.
      {"obj_enemy_melee_t3_security", -1, {433, 434, 435, 436}, {425, 426, 427, 428}, {467, 468, 469, 470}, 437, 308,
       upperSwish},
      {"obj_enemy_melee_t3_hp", -1, {639, 641, 640, 638}, {647, 646, 649, 648}, {645, 644, 642, 643}, 636, 637,
       upperSwish},
  };
  for (const Looks& l : table) {
    CInstance* e = game.Create(l.guard, 50, 60);
    EXPECT_EQ(Var(e, "sprite_depth_index"), l.depthIndex) << l.guard;
    EXPECT_EQ(List(e, "sprite_list_idle"), l.idle) << l.guard;
    EXPECT_EQ(List(e, "sprite_list"), l.walking) << l.guard;
    EXPECT_EQ(List(e, "sprite_list_melee"), l.swing) << l.guard;
    EXPECT_EQ(Var(e, "sprite_body"), l.body) << l.guard;
    EXPECT_EQ(Var(e, "sprite_death"), l.death) << l.guard;
    EXPECT_EQ(List(e, "sound_list_swish"), l.swish) << l.guard;
    // The enemy parent's lists are there too, and the body values the guards leave alone.
    EXPECT_EQ(List(e, "sound_list_step").size(), 10u) << l.guard;
    EXPECT_EQ(Var(e, "blood_index"), 5) << l.guard;
    EXPECT_EQ(Var(e, "shadow_threshold"), 5) << l.guard;
  }
}

// Destroying a guard frees its four lists after the enemy parent's own, each exactly once.
TEST_F(MeleeEnemyTest, DestroyingAGuardFreesEachOfItsListsOnce) {
  LoadEnemyGame();
  game.StandIn("ds_list_destroy");
  size_t seen = 0;
  for (const std::string& guard : kMeleeGuards) {
    CInstance* e = game.Create(guard, 40, 40);
    std::vector<double> expected;
    for (const char* list : {"sound_list_melee_impact", "sound_list_step", "smoke_list", "sprite_list_idle",
                             "sprite_list", "sprite_list_melee", "sound_list_swish"}) {
      expected.push_back(Var(e, list));
    }
    game.Call("instance_destroy", {Id(e)});
    const std::vector<StandInCall> calls = game.Calls("ds_list_destroy");
    std::vector<double> destroyed;
    for (size_t i = seen; i < calls.size(); ++i) destroyed.push_back(calls[i].arguments[0].real());
    seen = calls.size();
    EXPECT_EQ(destroyed, expected) << guard;
  }
  // The Destroy frees the emitter and the Clean Up again (the second does nothing).
  EXPECT_EQ(game.Calls("audio_emitter_free").size(), 2 * kMeleeGuards.size());
}

// The first room of chapter 1 posts a thug facing down with its own standing sprite, and without
// the energy drop: its room creation code runs after the whole Create.
TEST_F(MeleeEnemyTest, APlacedThugTakesItsPostFromTheRoomsCreationCode) {
  PlacedInstance thug("obj_enemy_melee_t1_thug", 360, 150);
  thug.creationCode = "xyl_RoomCC_rm_init_3_Create";
  LoadEnemyGame(60, {thug});
  ASSERT_EQ(game.Instances("obj_enemy_melee_t1_thug").size(), 1u);
  CInstance* e = game.Instances("obj_enemy_melee_t1_thug")[0];
  EXPECT_EQ(game.LastError(), "");
  EXPECT_EQ(Var(e, "move_angle"), 270);
  EXPECT_EQ(Builtin(e, "sprite_index"), 346);
  EXPECT_EQ(Var(e, "energy_flag"), 0);
  EXPECT_EQ(Var(e, "ammo_flag"), 1);
  EXPECT_EQ(game.Instances("obj_enemy_grid").size(), 1u);
  EXPECT_EQ(game.Instances("obj_guard_m_range").size(), 1u);
  // Steps of the room run without a handler of the enemy's own for them.
  game.Step(3);
  EXPECT_EQ(game.LastError(), "");
}

}  // namespace
}  // namespace xyl::test
