// The enemy parent's creation: every parameter it gives an enemy, the values it derives from the
// room speed, the random starting values within their bounds, the room's one pathfinding grid, the
// companions linked to their enemy, the enemy's own emitter, and what its Clean Up frees.
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/enemies/EnemyGame.h"

namespace xyl::test {
namespace {

class EnemyParentTest : public EnemyGameTest {};

TEST_F(EnemyParentTest, CreateGivesEveryEnemyTheParameterDefaults) {
  LoadEnemyGame(60);
  CInstance* e = game.Create("obj_enemy_parent", 100, 200);
  // R = 60 steps per second.
  const std::map<std::string, double> numbers = {
      // from the living-entity base
      {"hp", 50}, {"shadow_y_shift", -1}, {"sight_angle_list", -1},
      // states and alert
      {"state", 33}, {"prev_state", 33}, {"base_state", 35}, {"stun_sprite", 1}, {"alarmed", 0},
      {"investigating", 0}, {"aggro", 0}, {"activate_aggro", 0}, {"attacked", 0}, {"first_step", 1},
      {"first_step_index", 0}, {"first_step_threshold", 10},
      // movement and patrol
      {"move_speed_def", 2}, {"move_angle", 0}, {"move_angle_list", -1}, {"move_angle_temp", 0},
      {"move_angle_temp_flag", 0}, {"rotate", 0}, {"rotate_speed", 0.5}, {"x_prev", 100}, {"y_prev", 200},
      {"return_x", 0}, {"return_y", 0}, {"patrol_pause", 0}, {"patrol_pause_flag", 0}, {"patrol_pause_counter", 0},
      {"patrol_pause_threshold", 120}, {"patrol_pause_switch", 1}, {"investigate_x", 0}, {"investigate_y", 0},
      {"set_inv_path", 0}, {"holo_x", 0}, {"holo_y", 0}, {"holo_rotate", 0},
      // perception
      {"cx", 100}, {"cy", 200}, {"detection_rad_normal_def", 175}, {"detection_rad_hidden_def", 115},
      {"detection_rad_smoke_def", 25}, {"detection_rad_normal", 175}, {"detection_rad_hidden", 115},
      {"sight_angle_def", 70}, {"sight_angle", 70}, {"sight_angle_investigate", 100}, {"see_time", 0},
      {"see_time_min", 30}, {"see_time_max", 60}, {"see_time_current", 30}, {"perceive_holo", 0}, {"in_smoke", 0},
      {"first_smoke", 0}, {"invisible", 0},
      // combat
      {"damage", 1}, {"melee_stun_duration_enemy", 30}, {"shoot_range", 250}, {"reload_speed", 120},
      {"attack_x", 0}, {"attack_y", 0}, {"bullet_shake", 4}, {"swish_sound_flag", 1}, {"health_y", 90},
      {"hit_by_smoke", 0}, {"hit_by_bolter", 0}, {"hit_by_baton", 0},
      // sound
      {"sound_volume", 0.7}, {"noise", 175}, {"create_aggro_sound", 0}, {"create_aggro_index", 0},
      {"create_aggro_threshold", 30}, {"aggro_sound", 0}, {"investigate_sound", 0}, {"holo_sound", 0},
      {"step_index", 0}, {"step_current", 0}, {"impact_sound_index", 10},
      // sprites, shadow and body
      {"sprite_death", 308}, {"sprite_body", 307}, {"sprite_depth_index", -1}, {"body_flag", 1}, {"ammo_flag", 1},
      {"energy_flag", 1}, {"blood_flag", 1}, {"blood_index", 5}, {"shadow_threshold", 5}, {"body_shadow", 0},
      {"body_x_shift", 0}, {"body_y_shift", 0}, {"body_image_speed", 1.6}, {"shadow_x_scale", 1},
      {"shadow_ratio", 1.1},
  };
  for (const auto& [name, value] : numbers) EXPECT_DOUBLE_EQ(Var(e, name.c_str()), value) << name;
  EXPECT_EQ(Text(e, "character"), "enemy");
  EXPECT_EQ(Text(e, "designation"), "enemy");
  EXPECT_EQ(Text(e, "enemy_type"), "");
  EXPECT_EQ(Text(e, "life_type"), "human");
  // With the default speed the animation runs at two thirds, and starts at half of that.
  EXPECT_DOUBLE_EQ(Var(e, "image_speed_def"), 2.0 / 3);
  EXPECT_NEAR(Builtin(e, "image_speed"), 1.0 / 3, 1e-6);  // the runtime keeps a float
  EXPECT_EQ(Var(e, "sprite_index_prev"), Builtin(e, "sprite_index"));
  EXPECT_EQ(Var(e, "sprite_index_prev"), game.Call("asset_get_index", {"spr_guard"}).real());
  EXPECT_EQ(List(e, "sound_list_melee_impact"), (std::vector<double>{146, 147, 148, 149, 150, 151, 152, 153}));
  EXPECT_EQ(List(e, "sound_list_step"), (std::vector<double>{79, 80, 81, 82, 83, 84, 85, 86, 87, 88}));
  EXPECT_TRUE(ListExists(game.Get(e, "smoke_list")));
  EXPECT_TRUE(game.ListItems(game.Get(e, "smoke_list")).empty());
  EXPECT_EQ(game.Call("path_exists", {game.Get(e, "path")}).real(), 1);
  EXPECT_EQ(game.Call("path_get_number", {game.Get(e, "path")}).real(), 0) << "a new empty path";
}

// The bounds of the random draws are truncated to whole steps: at 25 steps per second the
// look-around lasts 37 to 62 steps and the investigate counter starts at 0 to 62.
TEST_F(EnemyParentTest, TheRandomStartingValuesStayWithinTheirBounds) {
  LoadEnemyGame(25);
  std::set<double> frames, looks, counters;
  for (int n = 0; n < 400; ++n) {
    CInstance* e = game.Create("obj_enemy_parent", 10, 10);
    const double frame = Builtin(e, "image_index");
    const double look = Var(e, "inv_rand");
    const double counter = Var(e, "inv_steps");
    const double interval = Var(e, "attack_rand");
    frames.insert(frame);
    looks.insert(look);
    counters.insert(counter);
    EXPECT_GE(interval, 12.5);
    EXPECT_LE(interval, 25);
    EXPECT_EQ(Var(e, "attack_steps"), interval);
    EXPECT_DOUBLE_EQ(Var(e, "see_time_min"), 12.5);
    EXPECT_EQ(Var(e, "see_time_current"), Var(e, "see_time_min")) << "the threshold starts at its lower bound";
    EXPECT_EQ(Var(e, "patrol_pause_threshold"), 50);
    game.Call("instance_destroy", {Id(e)});
  }
  EXPECT_EQ(frames, (std::set<double>{0, 1, 2, 3, 4}));
  EXPECT_EQ(*looks.begin(), 37);
  EXPECT_EQ(*looks.rbegin(), 62);
  EXPECT_EQ(*counters.begin(), 0);
  EXPECT_EQ(*counters.rbegin(), 62);
  for (double v : looks) EXPECT_EQ(v, static_cast<int>(v));
}

// One seed gives one enemy: the starting frame is drawn first, then the investigate counter, the
// look-around and the attack interval.
TEST_F(EnemyParentTest, TheRandomStartingValuesAreDrawnInTheirOrder) {
  companionsWithCode = true;
  LoadEnemyGame(60);
  for (int seed : {1, 77, 4242, 90001}) {
    game.Call("random_set_seed", {seed});
    CInstance* e = game.Create("obj_enemy_melee_t1_thug", 10, 10);
    game.Call("random_set_seed", {seed});
    const double frame = game.Call("irandom_range", {0, 4}).real();
    const double counter = game.Call("irandom_range", {0, 150}).real();
    const double look = game.Call("irandom_range", {90, 150}).real();
    const double interval = 60 * game.Call("random_range", {0.5, 1}).real();
    EXPECT_EQ(Builtin(e, "image_index"), frame) << seed;
    EXPECT_EQ(Var(e, "inv_steps"), counter) << seed;
    EXPECT_EQ(Var(e, "inv_rand"), look) << seed;
    EXPECT_DOUBLE_EQ(Var(e, "attack_rand"), interval) << seed;
    game.Call("instance_destroy", {Id(e)});
  }
}

TEST_F(EnemyParentTest, TheFirstEnemyOfARoomMakesItsOnlyGridAndEveryLaterOneSharesIt) {
  LoadEnemyGame();
  EXPECT_TRUE(game.Instances("obj_enemy_grid").empty());
  CInstance* first = game.Create("obj_enemy_parent", 50, 50);
  ASSERT_EQ(game.Instances("obj_enemy_grid").size(), 1u);
  CInstance* grid = game.Instances("obj_enemy_grid")[0];
  EXPECT_EQ(game.LayerOf(grid), "controllers");
  EXPECT_EQ(Builtin(grid, "x"), 0);
  EXPECT_EQ(Builtin(grid, "y"), 0);
  EXPECT_EQ(Var(first, "grid"), Var(grid, "enemy_grid"));
  CInstance* second = game.Create("obj_enemy_melee_t2_thug", 90, 50);
  EXPECT_EQ(game.Instances("obj_enemy_grid").size(), 1u);
  EXPECT_EQ(Var(second, "grid"), Var(grid, "enemy_grid"));
}

TEST_F(EnemyParentTest, AnEnemyCreatedBesideAnExistingGridMakesNone) {
  LoadEnemyGame();
  CInstance* grid = game.Create("obj_enemy_grid", 0, 0, "controllers");
  CInstance* e = game.Create("obj_enemy_parent", 50, 50);
  EXPECT_EQ(game.Instances("obj_enemy_grid").size(), 1u);
  EXPECT_EQ(Var(e, "grid"), Var(grid, "enemy_grid"));
}

TEST_F(EnemyParentTest, TheHitboxShadowAndVisionConeStandAtTheEnemyAndBelongToIt) {
  LoadEnemyGame();
  CInstance* first = game.Create("obj_enemy_parent", 140, 60);
  CInstance* second = game.Create("obj_enemy_melee_t1_thug", 300, 220);
  for (CInstance* e : {first, second}) {
    for (const auto& [link, object] : std::vector<std::pair<const char*, const char*>>{
             {"hitbox", "obj_enemy_hitbox"}, {"life_shadow", "obj_life_shadow"}, {"vision_cone", "obj_vision_cone"}}) {
      CInstance* companion = ById(object, game.Get(e, link));
      ASSERT_NE(companion, nullptr) << link;
      EXPECT_EQ(Var(companion, "creator"), Id(e).real()) << link;
      EXPECT_EQ(Builtin(companion, "x"), Builtin(e, "x")) << link;
      EXPECT_EQ(Builtin(companion, "y"), Builtin(e, "y")) << link;
      EXPECT_EQ(game.LayerOf(companion), "Instances") << link;
    }
  }
  EXPECT_EQ(game.Instances("obj_enemy_hitbox").size(), 2u);
  EXPECT_EQ(game.Instances("obj_life_shadow").size(), 2u);
  EXPECT_EQ(game.Instances("obj_vision_cone").size(), 2u);
}

// Each creation sets the whole audio system's falloff model again, then places and fills the
// enemy's own emitter: full gain to 250 pixels, silent from 500, at the sound volume of the moment.
TEST_F(EnemyParentTest, EachEnemyGetsItsOwnEmitterAtItsPosition) {
  LoadEnemyGame();
  CInstance* a = game.Create("obj_enemy_parent", 100, 200);
  game.SetGlobal("sound_volume", 0.25);
  CInstance* b = game.Create("obj_enemy_parent", 30, 40);
  EXPECT_EQ(Var(a, "enemy_em"), 40);
  EXPECT_EQ(Var(b, "enemy_em"), 41);
  EXPECT_EQ(Var(b, "sound_volume"), 0.25);
  EXPECT_EQ(Var(a, "sound_volume"), 0.7);
  std::vector<std::string> audio;
  for (const StandInCall& call : game.Calls()) {
    if (call.name.rfind("audio_", 0) != 0) continue;
    std::string line = call.name;
    for (const Value& v : call.arguments) {
      std::ostringstream number;
      number << v.real();
      line += " " + number.str();
    }
    audio.push_back(line);
  }
  EXPECT_EQ(audio, (std::vector<std::string>{
                       "audio_emitter_create", "audio_emitter_position 40 100 200 0", "audio_falloff_set_model 4",
                       "audio_emitter_falloff 40 250 500 1", "audio_emitter_gain 40 0.7", "audio_emitter_create",
                       "audio_emitter_position 41 30 40 0", "audio_falloff_set_model 4",
                       "audio_emitter_falloff 41 250 500 1", "audio_emitter_gain 41 0.25"}));
}

// Clean Up frees the two sound lists and the emitter, and with them the smoke list and the path,
// which belong to the enemy alone.
TEST_F(EnemyParentTest, CleanUpFreesTheEnemysListsPathAndEmitter) {
  LoadEnemyGame();
  CInstance* e = game.Create("obj_enemy_parent", 100, 200);
  const Value impact = game.Get(e, "sound_list_melee_impact");
  const Value steps = game.Get(e, "sound_list_step");
  const Value smoke = game.Get(e, "smoke_list");
  const Value path = game.Get(e, "path");
  game.Call("instance_destroy", {Id(e)});
  for (const Value& list : {impact, steps, smoke}) EXPECT_FALSE(ListExists(list));
  EXPECT_EQ(game.Call("path_exists", {path}).real(), 0);
  // Freed by the Destroy and again, to no effect, by the Clean Up.
  ASSERT_EQ(game.Calls("audio_emitter_free").size(), 2u);
  for (const StandInCall& call : game.Calls("audio_emitter_free")) EXPECT_EQ(call.arguments[0].real(), 40);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(EnemyParentTest, TheEndOfTheRoomCleansUpEveryEnemy) {
  LoadEnemyGame();
  CInstance* a = game.Create("obj_enemy_parent", 100, 200);
  CInstance* b = game.Create("obj_enemy_melee_t3_hp", 10, 20);
  const std::vector<Value> lists = {game.Get(a, "sound_list_step"), game.Get(b, "sound_list_step"),
                                    game.Get(b, "sprite_list_idle")};
  game.EndGame();
  for (const Value& list : lists) EXPECT_FALSE(ListExists(list));
  // Game End and Clean Up each free the emitter.
  EXPECT_EQ(game.Calls("audio_emitter_free").size(), 4u);
}

}  // namespace
}  // namespace xyl::test
