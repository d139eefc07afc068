// The ranged guards: each tier's numbers on top of the enemy parent's, the muzzle-flash light,
// the tier 2 and 3 default looks and the eight guards' own, the weapons of tiers 2 and 3, the
// shooting animation's counter, the end of a reload, which stance the Draw shows, and what a
// guard's lists come to at its Create and its Clean Up.
#include <string>
#include <vector>

#include "game/enemies/RangedGame.h"
#include "runner/Support/CDS_List.h"
#include "runner/Support/DS_Registry.h"

namespace xyl::test {
namespace {

class RangedEnemyTest : public RangedGameTest {
 protected:
  // The counter after each of a run of Steps.
  std::vector<double> CountAfterSteps(CInstance* e, int steps) {
    std::vector<double> seen;
    for (int i = 0; i < steps; ++i) {
      game.RunEvent(e, EVENT_STEP, 0);
      seen.push_back(Var(e, "shoot_sprite_index"));
    }
    return seen;
  }
};

using L = std::vector<double>;

TEST_F(RangedEnemyTest, EachTierSetsItsNumbersOverTheEnemyParents) {
  LoadRangedGame(60);
  struct Tier {
    const char* parent;
    double hpMax, stun, damage, impactFrame, moveSpeed, imageSpeedDef, imageSpeed, clip, spare, cooldown, spread,
        bullets, height, frames, frameSteps, sightCalm, sightInvestigating;
  };
  // At 60 steps a second: 40 steps between volleys at tiers 1 and 2, 7.5 at tier 3, and 6, 3 and 1
  // steps to a frame of the shooting animation.
  const Tier tiers[] = {
      {"obj_enemy_ranged_t1_parent", 25, 30, 10, 5, 2, 2.0 / 3, 1.0 / 3, 5000, 100, 40, 0, 1, 45, 6, 6, 60, 80},
      {"obj_enemy_ranged_t2_parent", 40, 26, 18, 3, 2.5, 2.0 / 3, 1.0 / 3, 5000, 100, 40, 3, 5, 48, 12, 3, 70, 100},
      {"obj_enemy_ranged_t3_parent", 55, 23, 5, 5, 3, 4.0 / 7, 4.0 / 21, 5, 1000000, 7.5, 3, 5, 50, 6, 1, 80, 100},
  };
  for (const Tier& t : tiers) {
    CInstance* e = game.Create(t.parent, 100, 100);
    EXPECT_EQ(Var(e, "hp_max"), t.hpMax) << t.parent;
    EXPECT_EQ(Var(e, "hp"), t.hpMax) << t.parent;
    EXPECT_EQ(Var(e, "melee_stun_duration_enemy"), t.stun) << t.parent;
    EXPECT_EQ(Var(e, "damage"), t.damage) << t.parent;
    EXPECT_EQ(Var(e, "impact_sound_index"), t.impactFrame) << t.parent;
    EXPECT_DOUBLE_EQ(Var(e, "move_speed_def"), t.moveSpeed) << t.parent;
    EXPECT_DOUBLE_EQ(Var(e, "image_speed_def"), t.imageSpeedDef) << t.parent;
    EXPECT_NEAR(Builtin(e, "image_speed"), t.imageSpeed, 1e-6) << t.parent;  // the runtime keeps a float
    EXPECT_EQ(Var(e, "ammo_clip"), t.clip) << t.parent;
    EXPECT_EQ(Var(e, "ammo_clip_size"), 5) << t.parent;
    EXPECT_EQ(Var(e, "ammo_capacity"), t.spare) << t.parent;
    EXPECT_DOUBLE_EQ(Var(e, "bullet_cooldown_def"), t.cooldown) << t.parent;
    EXPECT_DOUBLE_EQ(Var(e, "bullet_cooldown"), t.cooldown) << t.parent;
    EXPECT_DOUBLE_EQ(Var(e, "bullet_cooldown_aggro"), 10) << t.parent;
    EXPECT_EQ(Var(e, "bullet_spread"), t.spread) << t.parent;
    EXPECT_EQ(Var(e, "bullet_amount"), t.bullets) << t.parent;
    EXPECT_EQ(Var(e, "height"), t.height) << t.parent;
    EXPECT_EQ(Var(e, "shoot_sprite_frames"), t.frames) << t.parent;
    EXPECT_EQ(Var(e, "shoot_sprite_speed"), t.frameSteps) << t.parent;
    EXPECT_EQ(Var(e, "sight_angle_def"), t.sightCalm) << t.parent;
    EXPECT_EQ(Var(e, "sight_angle"), t.sightCalm) << t.parent;
    EXPECT_EQ(Var(e, "sight_angle_investigate"), t.sightInvestigating) << t.parent;
    // The same at every tier.
    EXPECT_EQ(Text(e, "attack_desig"), "ranged") << t.parent;
    for (const char* zero : {"aggroed", "has_shot", "reloading", "angle_spread", "shoot_sprite_index",
                             "shoot_sprite_flag"}) {
      EXPECT_EQ(Var(e, zero), 0) << t.parent << " " << zero;
    }
    EXPECT_EQ(Var(e, "attack_speed"), 10) << t.parent;
    EXPECT_EQ(Var(e, "bullet_loudness"), 225) << t.parent;
    EXPECT_EQ(Var(e, "center_y"), 28) << t.parent;
    EXPECT_FALSE(Exists(e, "ammo_diff")) << t.parent;
    // What the tiers leave as the enemy parent set it.
    EXPECT_EQ(Var(e, "reload_speed"), 120) << t.parent;
    EXPECT_EQ(Var(e, "state"), 33) << t.parent;
  }
}

TEST_F(RangedEnemyTest, EveryRangedGuardCarriesADarkMuzzleFlashThatFollowsIt) {
  LoadRangedGame();
  for (const std::string& guard : kRangedGuards) {
    const size_t before = game.Instances("obj_Aura_Bullet_Light").size();
    CInstance* e = game.Create(guard, 220, 130);
    ASSERT_EQ(game.Instances("obj_Aura_Bullet_Light").size(), before + 1) << guard;
    CInstance* light = ById("obj_Aura_Bullet_Light", game.Get(e, "shoot_light"));
    ASSERT_NE(light, nullptr) << guard;
    EXPECT_EQ(game.LayerOf(light), "lights_point") << guard;
    EXPECT_EQ(Builtin(light, "x"), 100) << guard;
    EXPECT_EQ(Builtin(light, "y"), 100) << guard;
    EXPECT_EQ(Var(light, "aura_light_alpha"), 0) << guard;
    EXPECT_EQ(Var(light, "creator"), Id(e).real()) << guard;
  }
  // Melee guards carry none.
  const size_t lights = game.Instances("obj_Aura_Bullet_Light").size();
  game.Create("obj_enemy_melee_t2_thug", 10, 10);
  EXPECT_EQ(game.Instances("obj_Aura_Bullet_Light").size(), lights);
}

TEST_F(RangedEnemyTest, TheTier2And3ParentsBuildADefaultLook) {
  LoadRangedGame();
  struct Look {
    const char* parent;
    L arm;
    double death;
  };
  const Look looks[] = {{"obj_enemy_ranged_t2_parent", {395, 395, 396, 396}, 410},
                        {"obj_enemy_ranged_t3_parent", {447, 447, 448, 448}, 308}};  // tier 3: the enemy parent's fall
  for (const Look& l : looks) {
    CInstance* e = game.Create(l.parent, 60, 60);
    EXPECT_EQ(List(e, "sprite_list_idle"), (L{405, 406, 407, 408})) << l.parent;
    EXPECT_EQ(List(e, "sprite_list"), (L{401, 402, 403, 404})) << l.parent;
    EXPECT_EQ(List(e, "sprite_list_arm_shoot"), l.arm) << l.parent;
    EXPECT_EQ(List(e, "sprite_list_gun_shoot"), (L{397, 398, 399, 400})) << l.parent;
    EXPECT_EQ(List(e, "sprite_list_walk_shoot"), (L{391, 392, 393, 394})) << l.parent;
    EXPECT_EQ(List(e, "sprite_list_base_shoot"), (L{387, 388, 389, 390})) << l.parent;
    EXPECT_EQ(List(e, "sound_list_shoot"), (L{106, 107, 108, 109})) << l.parent;
    EXPECT_EQ(Var(e, "sprite_body"), 409) << l.parent;
    EXPECT_EQ(Var(e, "sprite_death"), l.death) << l.parent;
  }
}

// Several guards list their sprites out of numeric order: the facing is the position in the list.
TEST_F(RangedEnemyTest, EachGuardHasItsOwnSpritesBodyDeathAndGunshots) {
  LoadRangedGame();
  const L pistol = {101, 102, 103, 104, 105};
  const L rifle = {106, 107, 108, 109};
  struct Looks {
    const char* guard;
    double depthIndex;
    L idle, walking, arm, gun, walkShoot, baseShoot;
    double body, death, bloodIndex;
    const L& shots;
  };
  const Looks table[] = {
      {"obj_enemy_ranged_t1_thug", 5, {309, 310, 311, 312}, {291, 292, 293, 294}, {304, 306, 305, 303}, {},
       {299, 300, 301, 302}, {295, 296, 297, 298}, 307, 308, 5, pistol},
      {"obj_enemy_ranged_t1_security", 5, {331, 332, 333, 334}, {313, 314, 315, 316}, {326, 328, 327, 325}, {},
       {321, 322, 323, 324}, {317, 318, 319, 320}, 329, 330, 5, pistol},
      {"obj_enemy_ranged_t1_hp", 5, {579, 580, 581, 578}, {597, 594, 595, 596}, {583, 585, 584, 582}, {},
       {593, 592, 590, 591}, {589, 587, 588, 586}, 576, 577, 5, pistol},
      {"obj_enemy_ranged_t2_thug", 3, {381, 382, 383, 384}, {377, 378, 379, 380}, {371, 371, 372, 372},
       {373, 374, 375, 376}, {367, 368, 369, 370}, {363, 364, 365, 366}, 385, 386, 4, rifle},
      {"obj_enemy_ranged_t2_security", 3, {405, 406, 407, 408}, {401, 402, 403, 404}, {395, 395, 396, 396},
       {397, 398, 399, 400}, {391, 392, 393, 394}, {387, 388, 389, 390}, 409, 410, 4, rifle},
      {"obj_enemy_ranged_t2_hp", 3, {616, 614, 615, 617}, {632, 634, 635, 633}, {619, 619, 618, 618},
       {624, 625, 626, 627}, {631, 629, 630, 628}, {623, 622, 621, 620}, 612, 613, 4, rifle},
      {"obj_enemy_ranged_t3_thug", 5, {457, 458, 459, 460}, {453, 454, 455, 456}, {447, 447, 448, 448},
       {449, 450, 451, 452}, {443, 444, 445, 446}, {439, 440, 441, 442}, 461, 462, 6, rifle},
      // It falls and lies as the tier 3 thug does.
      {"obj_enemy_ranged_t3_hp", 5, {653, 655, 652, 654}, {671, 673, 672, 670}, {657, 657, 656, 656},
       {663, 664, 662, 665}, {669, 667, 666, 668}, {661, 659, 658, 660}, 461, 462, 6, rifle},
  };
  for (const Looks& l : table) {
    CInstance* e = game.Create(l.guard, 50, 60);
    EXPECT_EQ(Var(e, "sprite_depth_index"), l.depthIndex) << l.guard;
    EXPECT_EQ(List(e, "sprite_list_idle"), l.idle) << l.guard;
    EXPECT_EQ(List(e, "sprite_list"), l.walking) << l.guard;
    EXPECT_EQ(List(e, "sprite_list_arm_shoot"), l.arm) << l.guard;
    if (l.gun.empty()) {
      EXPECT_FALSE(Exists(e, "sprite_list_gun_shoot")) << l.guard;
    } else {
      EXPECT_EQ(List(e, "sprite_list_gun_shoot"), l.gun) << l.guard;
    }
    EXPECT_EQ(List(e, "sprite_list_walk_shoot"), l.walkShoot) << l.guard;
    EXPECT_EQ(List(e, "sprite_list_base_shoot"), l.baseShoot) << l.guard;
    EXPECT_EQ(Var(e, "sprite_body"), l.body) << l.guard;
    EXPECT_EQ(Var(e, "sprite_death"), l.death) << l.guard;
    EXPECT_EQ(Var(e, "blood_index"), l.bloodIndex) << l.guard;
    EXPECT_EQ(Var(e, "shadow_threshold"), l.bloodIndex) << l.guard;
    EXPECT_EQ(List(e, "sound_list_shoot"), l.shots) << l.guard;
    // The enemy parent's lists are there too.
    EXPECT_EQ(List(e, "sound_list_step").size(), 10u) << l.guard;
  }
}

TEST_F(RangedEnemyTest, Tier2And3GuardsChangeTheirTiersGun) {
  LoadRangedGame(60);
  struct Gun {
    const char* guard;
    double damage, cooldown, reload, spread, bullets, clip, spare, frameSteps;
  };
  const Gun guns[] = {
      // Tier 2 keeps its tier's five-bullet volley with lighter bullets.
      {"obj_enemy_ranged_t2_thug", 4, 40, 120, 3, 5, 5000, 100, 3},
      {"obj_enemy_ranged_t2_security", 4, 40, 120, 3, 5, 5000, 100, 3},
      {"obj_enemy_ranged_t2_hp", 4, 40, 120, 3, 5, 5000, 100, 3},
      // Tier 3 fires single shots from a clip of five; its animation keeps the tier's frame length.
      {"obj_enemy_ranged_t3_thug", 8, 8, 40, 0, 1, 5, 1000000, 1},
      {"obj_enemy_ranged_t3_hp", 8, 8, 40, 0, 1, 5, 1000000, 1},
      // Tier 1 guards keep their tier's gun.
      {"obj_enemy_ranged_t1_hp", 10, 40, 120, 0, 1, 5000, 100, 6},
  };
  for (const Gun& g : guns) {
    CInstance* e = game.Create(g.guard, 50, 60);
    EXPECT_EQ(Var(e, "damage"), g.damage) << g.guard;
    EXPECT_DOUBLE_EQ(Var(e, "bullet_cooldown_def"), g.cooldown) << g.guard;
    EXPECT_DOUBLE_EQ(Var(e, "bullet_cooldown"), g.cooldown) << g.guard;
    EXPECT_DOUBLE_EQ(Var(e, "reload_speed"), g.reload) << g.guard;
    EXPECT_EQ(Var(e, "bullet_spread"), g.spread) << g.guard;
    EXPECT_EQ(Var(e, "bullet_amount"), g.bullets) << g.guard;
    EXPECT_EQ(Var(e, "ammo_clip"), g.clip) << g.guard;
    EXPECT_EQ(Var(e, "ammo_clip_size"), 5) << g.guard;
    EXPECT_EQ(Var(e, "ammo_capacity"), g.spare) << g.guard;
    EXPECT_EQ(Var(e, "shoot_sprite_speed"), g.frameSteps) << g.guard;
  }
}

// A tier 2 or 3 guard destroys each default list of its tier parent as it replaces it, in the
// order it replaces them.
TEST_F(RangedEnemyTest, ATier2Or3GuardReplacesItsParentsDefaultListsOnce) {
  LoadRangedGame();
  game.StandIn("ds_list_destroy");  // the replaced lists stay readable
  struct Case {
    const char* guard;
    L arm;
  };
  const Case cases[] = {{"obj_enemy_ranged_t2_hp", {395, 395, 396, 396}},
                        {"obj_enemy_ranged_t3_thug", {447, 447, 448, 448}}};
  for (const Case& c : cases) {
    const size_t before = game.Calls("ds_list_destroy").size();
    CInstance* e = game.Create(c.guard, 40, 40);
    const std::vector<StandInCall> calls = game.Calls("ds_list_destroy");
    ASSERT_EQ(calls.size(), before + 7) << c.guard;
    const std::vector<L> defaults = {{405, 406, 407, 408}, {401, 402, 403, 404}, c.arm,
                                     {397, 398, 399, 400}, {391, 392, 393, 394}, {387, 388, 389, 390},
                                     {106, 107, 108, 109}};
    const char* holders[] = {"sprite_list_idle",       "sprite_list",           "sprite_list_arm_shoot",
                             "sprite_list_gun_shoot",  "sprite_list_walk_shoot", "sprite_list_base_shoot",
                             "sound_list_shoot"};
    for (size_t k = 0; k < 7; ++k) {
      const Value gone = calls[before + k].arguments[0];
      EXPECT_EQ(List(gone), defaults[k]) << c.guard << " " << holders[k];
      EXPECT_NE(gone.real(), Var(e, holders[k])) << c.guard << " " << holders[k];
    }
  }
}

// Each default list is freed before its replacement is made, so the replacement takes the slot it
// leaves: with no other slot free, a tier 2 or 3 guard holds its lists in the slots of its tier
// parent's defaults, one for one, and leaves no slot free behind them.
TEST_F(RangedEnemyTest, ATier2Or3GuardsListsTakeTheSlotsOfTheDefaultsTheyReplace) {
  LoadRangedGame();
  game.StandIn("ds_list_destroy", [](const std::vector<Value>& a) {
    DsList_DestroyIndex(a[0].int32());
    return Value();
  });
  const char* holders[] = {"sprite_list_idle",      "sprite_list",           "sprite_list_arm_shoot",
                           "sprite_list_gun_shoot", "sprite_list_walk_shoot", "sprite_list_base_shoot",
                           "sound_list_shoot"};
  for (const char* guard : {"obj_enemy_ranged_t2_thug", "obj_enemy_ranged_t2_security", "obj_enemy_ranged_t2_hp",
                            "obj_enemy_ranged_t3_thug", "obj_enemy_ranged_t3_hp"}) {
    SCOPED_TRACE(guard);
    // Fill the free slots left below the highest, so that a new list goes into the slot just freed.
    std::vector<Value> fillers;
    for (;;) {
      int32_t count = 0;
      DsList_GetTable(&count);
      if (DS_CountLive(DS_KIND_LIST) >= count) break;
      fillers.push_back(game.Call("ds_list_create", {}));
    }
    const size_t before = game.Calls("ds_list_destroy").size();
    CInstance* e = game.Create(guard, 40, 40);
    const std::vector<StandInCall> calls = game.Calls("ds_list_destroy");
    ASSERT_EQ(calls.size(), before + 7);
    for (size_t k = 0; k < 7; ++k) EXPECT_EQ(Var(e, holders[k]), calls[before + k].arguments[0].real()) << holders[k];
    int32_t count = 0;
    DsList_GetTable(&count);
    EXPECT_EQ(DS_CountLive(DS_KIND_LIST), count) << "a slot left free";
    for (const Value& list : fillers) DsList_DestroyIndex(list.int32());
  }
}

// Destroying a guard frees the enemy parent's lists and then its own, each exactly once.
TEST_F(RangedEnemyTest, DestroyingAGuardFreesEachOfItsListsOnce) {
  LoadRangedGame();
  size_t seen = 0;
  game.StandIn("ds_list_destroy");
  for (const std::string& guard : kRangedGuards) {
    CInstance* e = game.Create(guard, 40, 40);
    seen = game.Calls("ds_list_destroy").size();  // the defaults replaced in the Create
    std::vector<double> expected;
    std::vector<const char*> lists = {"sound_list_melee_impact", "sound_list_step", "smoke_list",
                                      "sprite_list_idle",        "sprite_list",     "sprite_list_arm_shoot"};
    if (guard.find("_t1_") == std::string::npos) lists.push_back("sprite_list_gun_shoot");
    for (const char* list : {"sprite_list_walk_shoot", "sprite_list_base_shoot", "sound_list_shoot"}) {
      lists.push_back(list);
    }
    for (const char* list : lists) expected.push_back(Var(e, list));
    game.Call("instance_destroy", {Id(e)});
    const std::vector<StandInCall> calls = game.Calls("ds_list_destroy");
    std::vector<double> destroyed;
    for (size_t i = seen; i < calls.size(); ++i) destroyed.push_back(calls[i].arguments[0].real());
    EXPECT_EQ(destroyed, expected) << guard;
  }
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(RangedEnemyTest, TheShootingAnimationRunsPastItsLastFrameAndThenStops) {
  LoadRangedGame(60);
  // Tier 1, 6 steps a frame and 6 frames: the counter passes 36 and is back at 0 a step later.
  for (const char* guard : {"obj_enemy_ranged_t1_security", "obj_enemy_ranged_t1_hp", "obj_enemy_ranged_t2_hp"}) {
    CInstance* e = game.Create(guard, 40, 40);
    game.Set(e, "shoot_sprite_speed", 6);
    game.Set(e, "shoot_sprite_frames", 6);
    game.Set(e, "shoot_sprite_index", 6);
    game.Set(e, "shoot_sprite_flag", 1);
    L expected;
    for (double n = 7; n <= 37; ++n) expected.push_back(n);
    expected.push_back(0);
    expected.push_back(0);
    EXPECT_EQ(CountAfterSteps(e, 33), expected) << guard;
    EXPECT_EQ(Var(e, "shoot_sprite_flag"), 0) << guard;
  }
}

// The tier 1 thug runs the counter in its own Step and again in its tier parent's.
TEST_F(RangedEnemyTest, TheTier1ThugsAnimationRunsAtTwiceTheSpeed) {
  LoadRangedGame(60);
  CInstance* e = game.Create("obj_enemy_ranged_t1_thug", 40, 40);
  ASSERT_EQ(Var(e, "shoot_sprite_speed"), 6);
  ASSERT_EQ(Var(e, "shoot_sprite_frames"), 6);
  game.Set(e, "shoot_sprite_index", 6);
  game.Set(e, "shoot_sprite_flag", 1);
  L expected;
  for (double n = 8; n <= 36; n += 2) expected.push_back(n);
  expected.push_back(0);  // its own check lets 36 by; the increment makes 37, which the parent's check ends
  expected.push_back(0);
  EXPECT_EQ(CountAfterSteps(e, 17), expected);
  EXPECT_EQ(Var(e, "shoot_sprite_flag"), 0);
}

TEST_F(RangedEnemyTest, TheCounterHoldsWhileTheWorldStandsStillButStillEnds) {
  LoadRangedGame(60);
  for (const char* hold : {"pause", "targetting"}) {
    CInstance* e = game.Create("obj_enemy_ranged_t2_security", 40, 40);  // 3 steps a frame, 12 frames
    game.Set(e, "shoot_sprite_index", 10);
    game.Set(e, "shoot_sprite_flag", 1);
    game.SetGlobal(hold, 1);
    EXPECT_EQ(CountAfterSteps(e, 3), (L{10, 10, 10})) << hold;
    game.Set(e, "shoot_sprite_index", 37);  // past 3 x 12
    EXPECT_EQ(CountAfterSteps(e, 1), (L{0})) << hold;
    EXPECT_EQ(Var(e, "shoot_sprite_flag"), 0) << hold;
    game.Set(e, "shoot_sprite_index", 10);
    game.Set(e, "shoot_sprite_flag", 1);
    game.SetGlobal(hold, 0);
    EXPECT_EQ(CountAfterSteps(e, 2), (L{11, 12})) << hold;
  }
  // Without a running animation the counter stays at 0.
  CInstance* idle = game.Create("obj_enemy_ranged_t3_hp", 40, 40);
  EXPECT_EQ(CountAfterSteps(idle, 3), (L{0, 0, 0}));
}

TEST_F(RangedEnemyTest, AReloadTopsUpTheClipAsFarAsTheSpareShotsReach) {
  LoadRangedGame();
  struct Case {
    double clip, size, spare, clipAfter, spareAfter;
  };
  const Case cases[] = {
      {0, 5, 3, 3, 0}, {0, 5, 0, 0, 0}, {2, 5, 100, 5, 97}, {0, 5, 1000000, 5, 999995}, {5, 5, 10, 5, 10},
  };
  for (const char* guard : {"obj_enemy_ranged_t1_thug", "obj_enemy_ranged_t1_security", "obj_enemy_ranged_t2_thug",
                            "obj_enemy_ranged_t3_hp"}) {
    for (const Case& c : cases) {
      CInstance* e = game.Create(guard, 40, 40);
      game.Set(e, "reloading", 1);
      game.Set(e, "ammo_clip", c.clip);
      game.Set(e, "ammo_clip_size", c.size);
      game.Set(e, "ammo_capacity", c.spare);
      game.RunEvent(e, EVENT_ALARM, 3);
      EXPECT_EQ(Var(e, "reloading"), 0) << guard << " " << c.clip << "/" << c.spare;
      EXPECT_EQ(Var(e, "ammo_diff"), c.size - c.clip) << guard << " " << c.clip << "/" << c.spare;
      EXPECT_EQ(Var(e, "ammo_clip"), c.clipAfter) << guard << " " << c.clip << "/" << c.spare;
      EXPECT_EQ(Var(e, "ammo_capacity"), c.spareAfter) << guard << " " << c.clip << "/" << c.spare;
    }
  }
}

// Which stance a Draw shows: the body alone (one draw_self) or the body with its arm (and rifle).
TEST_F(RangedEnemyTest, Tier1ShowsItsStanceWhileItHasShotAndTiers2And3WhileAttacking) {
  LoadRangedGame();
  struct Case {
    const char* guard;
    double state, hasShot, flag;
    size_t layers;  // draw_sprite_ext calls; the body is drawn once in every case
  };
  const Case cases[] = {
      {"obj_enemy_ranged_t1_security", 36, 0, 1, 0}, {"obj_enemy_ranged_t1_security", 36, 1, 0, 1},
      {"obj_enemy_ranged_t1_hp", 35, 1, 0, 1},  // still holding the stance after falling back to the chase
      {"obj_enemy_ranged_t1_thug", 36, 1, 0, 2},  // the arm twice over, in the same place
      {"obj_enemy_ranged_t2_thug", 36, 0, 0, 2}, {"obj_enemy_ranged_t2_hp", 35, 1, 1, 0},
      {"obj_enemy_ranged_t3_thug", 36, 1, 1, 2}, {"obj_enemy_ranged_t3_hp", 34, 1, 1, 0},
  };
  for (const Case& c : cases) {
    CInstance* e = game.Create(c.guard, 200, 200);
    game.Set(e, "state", c.state);
    game.Set(e, "has_shot", c.hasShot);
    game.Set(e, "shoot_sprite_flag", c.flag);
    game.Set(e, "shoot_sprite_index", 7);
    game.Set(e, "attack_x", 300);  // to the right: arm (and rifle) on both sides of the body
    game.Set(e, "attack_y", 200 - Var(e, "height"));
    const size_t bodies = game.Calls("draw_self").size();
    const size_t layers = game.Calls("draw_sprite_ext").size();
    game.RunEvent(e, EVENT_DRAW, 0);
    EXPECT_EQ(game.Calls("draw_self").size(), bodies + 1) << c.guard << " " << c.state;
    const std::vector<StandInCall> drawn = game.Calls("draw_sprite_ext");
    ASSERT_EQ(drawn.size(), layers + c.layers) << c.guard << " " << c.state;
    if (c.layers == 2 && std::string(c.guard).find("_t1_") != std::string::npos) {
      EXPECT_EQ(Args(drawn[layers]), Args(drawn[layers + 1])) << c.guard;
    }
  }
  EXPECT_EQ(game.LastError(), "");
}

}  // namespace
}  // namespace xyl::test
