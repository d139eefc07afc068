// The big bot's missile: its creation, flight and hold, arming on the player's hitbox or a wall,
// the explosion a step later, the range check against its shooter, its trail, and what it frees.
#include <string>
#include <vector>

#include "game/combat/ShotGame.h"
#include "runner/Code/CompiledCode.h"

namespace xyl::test {
namespace {

class MissileTest : public ShotGameTest {
 protected:
  void SetUp() override {
    LoadShotGame();
    bot = game.Create("obj_bot_big", 0, 100);
  }
  // As the big bot fires: to the right at `speed`.
  CInstance* Fire(float px = 0, float py = 100, double speed = 4, double direction = 0) {
    CInstance* m = game.Create("obj_missile", px, py);
    SetBuiltin(m, "direction", direction);
    game.Set(m, "move_speed", speed);
    SetBuiltin(m, "speed", speed);
    game.Set(m, "damage", 30);
    game.Set(m, "creator", Id(bot));
    game.Set(m, "creator_id", Id(bot));
    return m;
  }
  bool Visible(CInstance* i) { return game.Call("variable_instance_get", {Id(i), "visible"}).real() > 0.5; }
  bool Alive(CInstance* i) {
    for (CInstance* live : game.Instances("obj_missile")) {
      if (live == i) return true;
    }
    return false;
  }
  std::vector<RecordedCall> Noises(double type) {
    std::vector<RecordedCall> out;
    for (const RecordedCall& c : ScriptCalls("scr_create_sound")) {
      if (c.arguments.at(3).real() == type) out.push_back(c);
    }
    return out;
  }
  CInstance* bot = nullptr;
};

TEST_F(MissileTest, ItStartsHiddenWithItsShadowLightSoundsAndBodyValues) {
  CInstance* m = game.Create("obj_missile", 50, 60);
  EXPECT_FALSE(Visible(m));
  EXPECT_EQ(m->alarm[3], 1);
  const std::vector<std::pair<const char*, double>> numbers = {
      {"damage", 25}, {"explode", 0}, {"explode_time", 1}, {"noise", 200}, {"first_step", 1}, {"step_index", 0},
      {"step_threshold", 10}, {"bullet_range", 400}, {"create_sound", 0}, {"explode_shake", 6}, {"hit_wall", 0},
      {"blood_flag", 0}, {"move_speed_def", 1}, {"image_speed_def", 1 / 1.75}, {"path_speed_def", 1},
      {"move_angle", 0}, {"shadow_x_scale", 0.6}, {"shadow_ratio", 1}, {"shadow_y_shift", -20}, {"x_prev", 50},
      {"y_prev", 60}, {"cx", 54}, {"cy", 64}, {"sight_angle_def", 180}, {"sight_angle_investigate", 180},
      {"sight_angle", 180}, {"invisible", 0}};
  for (const auto& [name, value] : numbers) EXPECT_NEAR(Var(m, name), value, 1e-9) << name;
  EXPECT_EQ(std::string(game.Get(m, "character").text()), "rocket");
  EXPECT_EQ(std::string(game.Get(m, "designation").text()), "enemy");
  EXPECT_EQ(m->direction, 123) << "a random direction until the shooter gives one";
  CInstance* shadow = game.Instances("obj_life_shadow").at(0);
  EXPECT_EQ(Var(m, "life_shadow"), Id(shadow).real());
  EXPECT_EQ(Var(shadow, "creator"), Id(m).real());
  CInstance* light = game.Instances("obj_Aura_Bullet_Light").at(0);
  EXPECT_EQ(game.LayerOf(light), "lights_point");
  EXPECT_EQ(Var(light, "aura_light_alpha"), 0);
  EXPECT_EQ(Var(light, "creator"), Id(m).real());
  std::vector<double> explode;
  for (const Value& v : game.ListItems(game.Get(m, "sound_list_explode"))) explode.push_back(v.real());
  EXPECT_EQ(explode, (std::vector<double>{125, 126, 127, 128}));
  EXPECT_EQ(game.ListItems(game.Get(m, "sound_list_melee_impact")).size(), 8u);
}

TEST_F(MissileTest, ItFliesStraightAndHangsStillWhileTheWorldIsHeld) {
  CInstance* m = Fire(0, 100, 4, 30);
  game.Step();
  EXPECT_TRUE(Visible(m));
  EXPECT_EQ(m->image_angle, 30);
  EXPECT_EQ(m->image_xscale, 1);
  EXPECT_FLOAT_EQ(m->depth, -(m->yprevious) - 32);
  const float x = m->x;
  for (const char* hold : {"pause", "targetting"}) {
    game.SetGlobal(hold, 1);
    game.Step(3);
    EXPECT_EQ(m->x, x) << hold;
    EXPECT_EQ(m->speed, 0);
    game.SetGlobal(hold, 0);
  }
  game.Step();
  EXPECT_GT(m->x, x);
}

TEST_F(MissileTest, TouchingThePlayerArmsItOnceAndItExplodesTheNextStep) {
  CInstance* m = Fire();
  Character("obj_dodor", 300, 300);
  for (int touch = 0; touch < 3; ++touch) {
    const CompiledFunctionEntry* entry =
        CompiledCode_Find((std::string("xyl_Object_obj_missile_Collision_") + kPlayerHitboxKey).c_str());
    ASSERT_NE(entry, nullptr);
    entry->event(m, hitbox);
  }
  EXPECT_EQ(Var(m, "explode"), 1);
  EXPECT_EQ(m->alarm[1], 1);
  const std::vector<RecordedCall> impacts = Noises(2);
  ASSERT_EQ(impacts.size(), 1u) << "armed once";
  const std::vector<double> expected = {200, 0, 100, 2, Id(m).real(), 0, 0};
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(impacts[0].arguments.at(i).real(), expected[i]) << i;
}

TEST_F(MissileTest, TheExplosionIsABlastAndATripleSizedLethalDamageVolume) {
  CInstance* m = Fire(100, 100);
  game.RunEvent(m, EVENT_ALARM, 1);
  CInstance* blast = game.Instances("obj_explosion_missile").at(0);
  EXPECT_EQ(Var(m, "explosion_obj"), Id(blast).real());
  EXPECT_FLOAT_EQ(blast->image_xscale, 0.5f);
  EXPECT_FLOAT_EQ(blast->image_yscale, 0.5f);
  EXPECT_EQ(blast->image_speed, 8);
  EXPECT_EQ(blast->sprite_index, 1060);
  CInstance* light = game.Instances("obj_combat_test_light").at(0);
  EXPECT_FLOAT_EQ(light->image_xscale, 0.5f);
  EXPECT_FLOAT_EQ(light->image_yscale, 0.5f);
  CInstance* volume = game.Instances("obj_damage").at(0);
  EXPECT_EQ(Var(m, "damage_obj"), Id(volume).real());
  EXPECT_EQ(volume->x, 100);
  EXPECT_EQ(volume->image_xscale, 3);
  EXPECT_EQ(volume->image_yscale, 3);
  EXPECT_EQ(Var(volume, "damage"), 30);
  EXPECT_EQ(Var(volume, "creator"), Id(m).real());
  EXPECT_EQ(Var(volume, "lethal"), 1);
  EXPECT_EQ(Var(camera, "shake"), 6);
  const std::vector<RecordedCall> blasts = Noises(3);
  ASSERT_EQ(blasts.size(), 1u);
  EXPECT_EQ(blasts[0].arguments.at(0).real(), 200);
  ASSERT_EQ(game.Calls("audio_play_sound_on").size(), 1u);
  const double sound = game.Calls("audio_play_sound_on")[0].arguments.at(1).real();
  EXPECT_GE(sound, 125);
  EXPECT_LE(sound, 128);
  EXPECT_FALSE(Visible(m));
  EXPECT_EQ(m->alarm[2], 2);
  game.Step(2);
  EXPECT_FALSE(Alive(m));
}

TEST_F(MissileTest, AWallArmsItOnceButNotInItsFirstEndStep) {
  game.Create("obj_bullet_collision_block", 0, 90);  // it starts inside this wall
  CInstance* m = Fire(10, 100, 0);
  game.RunEvent(m, EVENT_STEP, 2);
  EXPECT_EQ(Var(m, "explode"), 0) << "the first End Step tests nothing";
  game.RunEvent(m, EVENT_STEP, 2);
  EXPECT_EQ(Var(m, "explode"), 1);
  EXPECT_EQ(Var(m, "hit_wall"), 1);
  game.Set(m, "explode", 0);
  game.RunEvent(m, EVENT_STEP, 2);
  EXPECT_EQ(Var(m, "explode"), 0) << "a wall arms it only once";
  EXPECT_EQ(Noises(2).size(), 1u);
}

// The wall's guard is `hit_wall`, not `explode`: a missile the player's hitbox has armed is armed
// again by the first wall it reaches. Before its blast that adds only a noise; in the step of its
// blast (the missile flies on hidden) it sets off a second blast and puts its end back.
TEST_F(MissileTest, AWallReachedAfterThePlayerArmedItArmsItOnceMore) {
  struct Case {
    const char* what;
    bool after_first_step;       // the hitbox and the wall appear after its first End Step
    std::vector<size_t> blasts;  // after each of its first four steps
  };
  const std::vector<Case> cases = {
      // Armed by the hitbox and the wall in one step, blown up once in the next.
      {"before its blast", true, {0, 0, 1, 1}},
      // Armed by the hitbox, blown up, then armed by the wall in its blast's End Step.
      {"after its blast", false, {0, 1, 2, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordedCalls().clear();
    for (const char* name : {"obj_damage", "obj_bullet_collision_block", "obj_dodor", "obj_player_hitbox_dodor"}) {
      game.Call("instance_destroy", {game.Call("asset_get_index", {name})});
    }
    CInstance* m = Fire(100, 100, 0);
    auto obstacles = [&] {
      Character("obj_dodor", 100, 100);
      game.Create("obj_bullet_collision_block", 90, 90);
    };
    if (!c.after_first_step) obstacles();
    for (size_t step = 0; step < c.blasts.size(); ++step) {
      game.Step();
      if (step == 0 && c.after_first_step) obstacles();
      EXPECT_EQ(game.Instances("obj_damage").size(), c.blasts[step]) << "step " << step + 1;
      // Gone in the step after its last blast: a second blast puts its end back by a step.
      EXPECT_EQ(Alive(m), step < 3) << "step " << step + 1;
    }
    EXPECT_EQ(Noises(2).size(), 2u) << "armed by the hitbox, then once by the wall";
    EXPECT_EQ(Noises(3).size(), c.blasts.back()) << "one blast noise per blast";
    game.Step(3);
    EXPECT_EQ(game.Instances("obj_damage").size(), c.blasts.back());
  }
}

TEST_F(MissileTest, FlyingIntoAWallExplodesThereAndFreesWhatItOwned) {
  game.Create("obj_bullet_collision_block", 60, 80);
  CInstance* m = Fire(0, 100, 4);
  const Value explode = game.Get(m, "sound_list_explode");
  const Value impact = game.Get(m, "sound_list_melee_impact");
  for (int step = 0; step < 30 && game.Instances("obj_damage").empty(); ++step) game.Step();
  ASSERT_EQ(game.Instances("obj_damage").size(), 1u);
  EXPECT_LE(game.Instances("obj_damage")[0]->x, 72) << "a step after reaching the wall";
  game.Step(3);
  EXPECT_FALSE(Alive(m));
  EXPECT_FALSE(ListExists(explode));
  EXPECT_FALSE(ListExists(impact));
  EXPECT_TRUE(game.Instances("obj_life_shadow").empty());
}

TEST_F(MissileTest, FarFromItsLivingShooterItIsDroppedWhenTheCheckFallsDue) {
  CInstance* m = Fire(500, 100, 0);
  game.RunEvent(m, EVENT_STEP, 2);  // the first End Step
  game.RunEvent(m, EVENT_STEP, 2);  // step_index 0: due
  EXPECT_FALSE(Alive(m));
  EXPECT_TRUE(ScriptCalls("scr_create_sound").empty()) << "no explosion, no noise";

  CInstance* later = Fire(100, 100, 0);
  game.RunEvent(later, EVENT_STEP, 2);
  game.RunEvent(later, EVENT_STEP, 2);
  SetBuiltin(later, "x", 500);
  for (int end_step = 1; end_step < 10; ++end_step) game.RunEvent(later, EVENT_STEP, 2);
  EXPECT_TRUE(Alive(later)) << "not due between checks";
  game.RunEvent(later, EVENT_STEP, 2);
  EXPECT_FALSE(Alive(later));

  CInstance* orphan = Fire(500, 100, 0);
  game.Call("instance_destroy", {Id(bot)});
  for (int end_step = 0; end_step < 25; ++end_step) game.RunEvent(orphan, EVENT_STEP, 2);
  EXPECT_TRUE(Alive(orphan)) << "no range check without a shooter";
}

// Dropped by the range check while it sits in a wall: the End Step goes no further, so the wall
// neither arms it nor makes its noise.
TEST_F(MissileTest, DroppedOutOfRangeInsideAWallItIsNeitherArmedNorHeard) {
  game.Create("obj_bullet_collision_block", 490, 90);
  CInstance* m = Fire(500, 100, 0);
  game.RunEvent(m, EVENT_STEP, 2);  // the first End Step
  game.RunEvent(m, EVENT_STEP, 2);  // step_index 0: due
  EXPECT_FALSE(Alive(m));
  EXPECT_TRUE(ScriptCalls("scr_create_sound").empty()) << "no impact noise";
  game.Step(3);
  EXPECT_TRUE(game.Instances("obj_damage").empty()) << "no explosion";
  EXPECT_TRUE(game.Calls("audio_play_sound_on").empty()) << "no sound";

  // In range, the same wall arms it on the same End Step.
  CInstance* near = Fire(100, 100, 0);
  game.Create("obj_bullet_collision_block", 90, 90);
  game.RunEvent(near, EVENT_STEP, 2);
  game.RunEvent(near, EVENT_STEP, 2);
  EXPECT_TRUE(Alive(near));
  EXPECT_EQ(Var(near, "explode"), 1);
  EXPECT_EQ(Noises(2).size(), 1u);
}

TEST_F(MissileTest, ALaunchNoiseOnRequestAndTheTrailDrawnTwiceByTheRightDrawer) {
  CInstance* m = Fire();
  game.Set(m, "create_sound", 1);
  game.RunEvent(m, EVENT_STEP, 0);
  const std::vector<RecordedCall> launches = Noises(2);
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(launches[0].arguments.at(0).real(), 150);
  EXPECT_EQ(launches[0].arguments.at(6).real(), 1);
  EXPECT_EQ(Var(m, "create_sound"), 0);

  game.RunEvent(m, EVENT_DRAW, 0);
  const std::vector<RecordedCall> trails = ScriptCalls("draw_trail_scripts");
  ASSERT_EQ(trails.size(), 2u);
  const std::vector<double> expected = {2, 4, 250 + 189 * 256 + 47 * 65536.0, -1, 1, 0.6};
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(trails[0].arguments.at(i).real(), expected[i]) << i;
  const std::vector<StandInCall> blends = game.Calls("gpu_set_blendmode");
  ASSERT_EQ(blends.size(), 2u);
  EXPECT_EQ(blends[0].arguments.at(0).real(), 1);
  EXPECT_EQ(blends[1].arguments.at(0).real(), 0);
  EXPECT_EQ(game.Calls("draw_self").size(), 1u);
  game.SetGlobal("targetting", 1);
  game.RunEvent(m, EVENT_DRAW, 0);
  EXPECT_EQ(ScriptCalls("draw_trail_scripts_static").size(), 2u);
  EXPECT_EQ(ScriptCalls("draw_trail_scripts").size(), 2u);
}

TEST_F(MissileTest, ItLeavesTheRoomQuietly) {
  CInstance* m = Fire();
  game.RunEvent(m, EVENT_OTHER, 0);
  EXPECT_FALSE(Alive(m));
  EXPECT_TRUE(game.Instances("obj_damage").empty());
}

}  // namespace
}  // namespace xyl::test
