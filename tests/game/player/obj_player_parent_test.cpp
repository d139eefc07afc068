// The player parent's Create on a bare child (the character's own Create is not run) and its
// alarms: the defaults as one table, the companions, the containers and the perception globals.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "game/player/PlayerGame.h"

namespace xyl::test {
namespace {

// Creates a bare player and compares what its Create leaves behind with tables of expected values:
// its own variables, the instances it makes and the globals it resets. Alarm events are then fired
// directly, without waiting for a countdown. The fixture places the player at (320, 240), a
// position the companion table relies on. A second fixture leaves loading to its test, which needs
// to choose the room's layer names itself.
class PlayerParentTest : public PlayerGameTest {
 protected:
  void SetUp() override {
    LoadPlayerGame();
    player = game.Create("obj_player_bare", 320, 240);
  }
  CInstance* player = nullptr;
};

TEST_F(PlayerParentTest, CreateGivesTheSharedDefaults) {
  // One row per variable, so a failure names the variable and the remaining rows are still
  // checked. The comparison tolerates rounding in the last bits, which matters for fractions such
  // as 0.05 and 0.6.
  const std::vector<std::pair<const char*, double>> numbers = {
      {"gui_surface0", -1}, {"gui_surface1", -1}, {"ab_icon_size", 80}, {"border_spacing", 8},
      {"objective_invincible", 0}, {"vignette_black_alpha", -0.5}, {"body_fade_alpha", 1}, {"death_index", 0},
      {"hit_rect_flag", 0}, {"hit_rect_alpha_max", 0.6}, {"hit_rect_alpha_current", 0},
      {"hit_rect_alpha_decay", 0.05}, {"height", 40}, {"q_draw", 1}, {"e_draw", 1}, {"f_draw", 1}, {"p_draw", 1},
      {"gun_draw", 1}, {"menu_draw", 1}, {"health_draw", 1}, {"battery_index", 0}, {"grenade_activate_alpha", 1},
      {"target_key", 0}, {"shot_duration", 1.25}, {"bullet_stun_duration", 30}, {"melee_stun_duration", 0},
      {"has_shot", 0}, {"has_melee", 0}, {"has_grenade", 0}, {"dialogue_kill", 0}, {"dialogue_kill_shoot", 0},
      {"dialogue_kill_shoot_index", 0}, {"dialogue_kill_shoot_threshold", 0}, {"dialogue_shoot_target_x", 0},
      {"dialogue_shoot_target_y", 0}, {"can_melee", 1}, {"melee_cooldown", 19}, {"noise_level_def", 0},
      {"noise_level", 0}, {"hidden", 0}, {"state", 0}, {"attacked", 0}, {"stored_state", 0}, {"kills", 0},
      {"attack_speed", 15}, {"reload_time", 1.5}, {"base_state", 0}, {"attack_x", 0}, {"attack_y", 0},
      {"attack_angle", 0}, {"stim_speed", 1}, {"grenade_speed", 3.25}, {"speed_mult", 1}, {"grenade_index", 0},
      {"stick_angle", 0}, {"stick_attack", 0}, {"shadow_ratio", 1.1}, {"can_dodge", 1}, {"stim", 0},
      {"invisible", 0}, {"in_smoke", 0}, {"grenade_cooldown", 0}, {"cinema_vert", 1}, {"allow_dodge", 1},
      {"allow_stealth", 1}, {"allow_attack", 1}, {"allow_interact", 1}, {"allow_info", 1},
      {"allow_objective", 1}, {"allow_escape", 1}, {"allow_healthbar", 1}, {"pickup_body", -1},
      {"image_speed_def", 0.6}, {"reload_sound", 44}, {"death_sprite", 0}, {"death_anim_index", 0},
      {"death_sound", 0}, {"step_index", 0}, {"sound_grenade_activate", 42},
      // The living-entity base ran first.
      {"hp", 50}, {"shadow_y_shift", -1}};
  for (const auto& [name, value] : numbers) EXPECT_DOUBLE_EQ(Var(player, name), value) << name;
  // Building a std::string makes the comparison go by characters rather than by pointer.
  EXPECT_EQ(std::string(game.Get(player, "designation").text()), "ally");
  EXPECT_EQ(std::string(game.Get(player, "life_type").text()), "human");
  const char* labels[] = {"Keys: ", "Clés: ", "llaves: ", "Schlüssel: ", "Chaves: ", "ключи: ", "键: ", "鍵: ", "キー: "};
  const Value keys = game.Get(player, "keys_array");
  // A fatal check, because the loop below reads nine elements and must not run on a shorter array.
  ASSERT_EQ(game.Call("array_length_1d", {keys}).real(), 9);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(std::string(keys.at(i).text()), labels[i]) << i;
  // The grid starts with its two columns and no rows, the same shape each Begin Step brings it
  // back to.
  EXPECT_EQ(game.Call("ds_grid_width", {game.Get(player, "item_grid")}).real(), 2);
  EXPECT_EQ(game.Call("ds_grid_height", {game.Get(player, "item_grid")}).real(), 0);
  // The order inside a list counts as well, since whole vectors are compared.
  const std::vector<std::pair<const char*, std::vector<double>>> lists = {
      {"sound_list_step", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"sound_list_shoot", {14, 15, 16, 17}},
      {"sound_list_melee_swish", {18, 19, 20, 21, 22, 23, 24, 25, 26}},
      {"sound_list_melee_impact", {27, 28, 29}},
      {"sound_list_electro_shoot", {30, 31, 32, 33}},
      {"sound_list_electro_impact", {35, 36, 37, 38}},
      {"sound_list_grenade_throw", {39, 40, 41}},
  };
  for (const auto& [name, sounds] : lists) EXPECT_EQ(Items(game.Get(player, name)), sounds) << name;
  // This loop looks at the expected lists, and the equality check above carries the result over to
  // the game's. The numbering has gaps: 10 to 13 lie between the step and shoot lists, and 34
  // between the two electro lists.
  for (const auto& [name, sounds] : lists) {
    for (double absent : {10, 11, 12, 13, 34}) EXPECT_EQ(std::count(sounds.begin(), sounds.end(), absent), 0) << name;
  }
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(PlayerParentTest, CreateMakesEachCompanionOnceLinkedBackToTheCharacter) {
  const double self = Builtin(player, "id");
  struct Companion {
    const char* variable;
    const char* object;
    const char* layer;
    double x, y;
  };
  // The hitbox and the shadow start where the player stands, while the light and the sound source
  // have fixed places, (100, 100) and (0, 0), whatever the player's position.
  const Companion companions[] = {
      {"shoot_light", "obj_Aura_Bullet_Light", "lights_point", 100, 100},
      {"hitbox_wall", "obj_player_hitbox_wall", "Instances", 320, 240},
      {"player_sound", "obj_sound_source", "controllers", 0, 0},
      {"life_shadow", "obj_life_shadow", "Instances", 320, 240},
  };
  for (const Companion& c : companions) {
    // Exactly one instance is required: none would make the index below invalid, and two would
    // mean that Create made a duplicate.
    ASSERT_EQ(game.Instances(c.object).size(), 1u) << c.object;
    CInstance* made = game.Instances(c.object)[0];
    // The link is checked from both ends: the player's variable holds the companion's id, and the
    // companion's creator holds the player's.
    EXPECT_EQ(Builtin(made, "id"), Var(player, c.variable)) << c.variable;
    EXPECT_EQ(Var(made, "creator"), self) << c.object;
    EXPECT_EQ(game.LayerOf(made), c.layer) << c.object;
    EXPECT_EQ(made->x, c.x) << c.object;
    EXPECT_EQ(made->y, c.y) << c.object;
  }
  CInstance* light = game.Instances("obj_Aura_Bullet_Light")[0];
  // The light exists from the start but is invisible at alpha 0.
  EXPECT_EQ(Var(light, "aura_light_alpha"), 0);
  CInstance* sound = game.Instances("obj_sound_source")[0];
  for (const auto& [name, value] : std::vector<std::pair<const char*, double>>{
           {"noise_level", 0}, {"type", 0}, {"temp", 0}, {"pen", 0}, {"draw_ring", 1}}) {
    EXPECT_EQ(Var(sound, name), value) << name;
  }
}

TEST_F(PlayerParentTest, ACharacterPutsThePerceptionGlobalsBack) {
  // SetUp has already created one player, so these values overwrite what its Create set; putting
  // them back can only come from the second player made below.
  game.SetGlobal("perception_increment", 0.8);
  game.SetGlobal("perception_decrement", 0.4);
  game.SetGlobal("PlayerX", 5);
  game.SetGlobal("PlayerHidden", 1);
  game.Create("obj_player_bare", 10, 10);
  EXPECT_EQ(Global("perception_increment"), 1);
  EXPECT_EQ(Global("perception_decrement"), 0.5);
  // Create zeroes the published position instead of filling it in: PlayerX is 0 although the new
  // player stands at x = 10. The End Step is what publishes the real coordinates.
  for (const char* name : {"PlayerInvisible", "PlayerHidden", "PlayerX", "PlayerY"}) EXPECT_EQ(Global(name), 0) << name;
}

TEST_F(PlayerParentTest, TheAlarmsDoTheirOneThingAndNeverRearm) {
  for (const char* flag : {"has_shot", "has_melee", "has_grenade"}) {
    // All three flags are cleared before one is raised, so each pass shows alarm 11 clearing that
    // flag by itself. A sum of 0 also shows that neither of the other two was set.
    game.Set(player, "has_shot", 0);
    game.Set(player, "has_melee", 0);
    game.Set(player, "has_grenade", 0);
    game.Set(player, flag, 1);
    game.RunEvent(player, EVENT_ALARM, 11);
    EXPECT_EQ(Var(player, "has_shot") + Var(player, "has_melee") + Var(player, "has_grenade"), 0) << flag;
  }
  game.Set(player, "has_shot", 1);
  game.Set(player, "has_melee", 1);
  // can_melee is 1 by default, so it has to be lowered first for alarm 9 to have something to
  // restore.
  game.Set(player, "can_melee", 0);
  game.RunEvent(player, EVENT_ALARM, 9);
  EXPECT_EQ(Var(player, "can_melee"), 1);
  EXPECT_EQ(Var(player, "has_shot"), 1) << "alarm 9 touches nothing else";
  game.RunEvent(player, EVENT_ALARM, 8);
  game.RunEvent(player, EVENT_ALARM, 7);
  // Alarms 8 and 7 have both run by now, and together they account for a single checkpoint reset.
  EXPECT_EQ(Global("test_checkpoint_resets"), 1);
  // Firing an event by hand does not start its timer, so a value other than -1 here would mean
  // that a handler had armed an alarm again.
  for (int a : {7, 8, 9, 11}) EXPECT_EQ(player->alarm[a], -1) << a;
}

// The layer names of the Create reach the room's layers whatever their case.
class PlayerParentLayerTest : public PlayerGameTest {};

// The names differ in case from those expected in the companion table, for example INSTANCES for
// Instances. LayerOf gives back the room's own spelling, so a match proves that the companion
// landed on the existing layer and not on a new one named as Create writes it.
TEST_F(PlayerParentLayerTest, LayerNamesAreLookedUpWithoutCase) {
  LoadPlayerGame({"INSTANCES", "Controllers", "Lights_Point", "tile_shadows"});
  game.Create("obj_player_bare", 5, 5);
  // Guards the index into the list on the next line.
  ASSERT_EQ(game.Instances("obj_sound_source").size(), 1u);
  EXPECT_EQ(game.LayerOf(game.Instances("obj_sound_source")[0]), "Controllers");
  EXPECT_EQ(game.LayerOf(game.Instances("obj_Aura_Bullet_Light")[0]), "Lights_Point");
  EXPECT_EQ(game.LayerOf(game.Instances("obj_life_shadow")[0]), "INSTANCES");
  EXPECT_EQ(game.LastError(), "");
}

}  // namespace
}  // namespace xyl::test
