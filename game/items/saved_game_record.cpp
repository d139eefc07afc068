// The saved-game record a capture writes into the save map: the room, the character, the
// checkpoint's place, each level-state grid as its text with its width and height, the lists, the
// objective tiers, the present characters' stats and the four counters' tiers. The map is never
// cleared, so keys a capture does not write keep what they held.
#include "game/items/Checkpoint.h"

#include <string>

#include "game/flow/CharacterStats.h"

namespace xyl {

KW_GLOBALS(current_level, character, player_grid, floor_grid, object_list, enemy_grid, door_grid, electric_grid,
           body_grid, blood_grid, ammo_grid, turret_grid, dialogue_grid, checkpoint_grid, key_list, key, key_temp,
           kills_list, objective_grid, objective_grid_room, objective_grid_checkpoint, objective_grid_checkpoint_temp,
           lore_count, lore_count_level, lore_count_temp, alert_flag, alert_flag_level, alert_flag_temp,
           invincible_flag, invincible_flag_level, invincible_flag_temp, expert_flag, expert_flag_level,
           expert_flag_temp);
KW_INSTANCE_VARS(ammo_clip, ammo_clip_size, ammo_capacity, hp, energy, kills);
KW_BUILTIN_VARS(x, y, room);
KW_FUNCTIONS(object_get_name, ds_grid_write, ds_grid_width, ds_grid_height, ds_list_write, instance_exists);
KW_SCRIPTS(game_save_write);

namespace {

void write_grid(const std::string& key, const Value& grid) {
  game_save_write(key.c_str(), ds_grid_write(grid));
  game_save_write((key + "_w").c_str(), ds_grid_width(grid));
  game_save_write((key + "_h").c_str(), ds_grid_height(grid));
}

void write_character(const std::string& prefix, const Asset& object, GlobalVariable& kills_temp) {
  if (!(instance_exists(object) > Value(0.5))) return;
  const Value who = object;
  game_save_write((prefix + "_ammo_clip").c_str(), ammo_clip.of(who));
  game_save_write((prefix + "_ammo_clip_size").c_str(), ammo_clip_size.of(who));
  game_save_write((prefix + "_ammo_capacity").c_str(), ammo_capacity.of(who));
  game_save_write((prefix + "_hp").c_str(), hp.of(who));
  game_save_write((prefix + "_energy").c_str(), energy.of(who));
  game_save_write((prefix + "_kills").c_str(), kills.of(who));
  game_save_write((prefix + "_kills_temp").c_str(), kills_temp);
  game_save_write((prefix + "_kills_temp_room").c_str(), kills.of(who));
}

// The checkpoint tier takes the larger of itself and the live tier; the live tier starts again.
void commit_tier(const char* name, GlobalVariable& plain, GlobalVariable& level, GlobalVariable& temp) {
  if (level < temp) level = temp;
  temp = 0;
  const std::string key = name;
  game_save_write(key.c_str(), plain);
  game_save_write((key + "_level").c_str(), level);
  game_save_write((key + "_temp").c_str(), temp);
}

}  // namespace

void checkpoint_write_record(bool with_map) {
  game_save_write("level", room);
  game_save_write("current_level", global::current_level);
  game_save_write("character", object_get_name(global::character));
  game_save_write("checkpoint_x", x);
  game_save_write("checkpoint_y", y);
  if (with_map) {
    // -1: no area map has been copied yet; the map keys keep what they held.
    if (global::player_grid != Value(-1)) write_grid("player_grid", global::player_grid);
    if (global::floor_grid != Value(-1)) write_grid("floor_grid", global::floor_grid);
    game_save_write("object_list", ds_list_write(global::object_list));
  }
  write_grid("enemy_grid", global::enemy_grid);
  write_grid("door_grid", global::door_grid);
  write_grid("electric_grid", global::electric_grid);
  write_grid("body_grid", global::body_grid);
  write_grid("blood_grid", global::blood_grid);
  write_grid("ammo_grid", global::ammo_grid);
  write_grid("turret_grid", global::turret_grid);
  write_grid("dialogue_grid", global::dialogue_grid);
  write_grid("checkpoint_grid", global::checkpoint_grid);
  game_save_write("key_list", ds_list_write(global::key_list));
  game_save_write("global_key", global::key);
  game_save_write("global_key_temp", global::key_temp);
  game_save_write("kills_list", ds_list_write(global::kills_list));
  game_save_write("objective_grid", ds_grid_write(global::objective_grid));
  game_save_write("objective_grid_room", ds_grid_write(global::objective_grid_room));
  game_save_write("objective_grid_checkpoint", ds_grid_write(global::objective_grid_checkpoint));
  game_save_write("objective_grid_checkpoint_temp", ds_grid_write(global::objective_grid_checkpoint_temp));
  write_character("dodor", obj_dodor, global::dodor_kills_temp);
  write_character("ziv", obj_ziv, global::ziv_kills_temp);
  write_character("spider", obj_spider, global::spider_kills_temp);
}

void checkpoint_commit_tiers() {
  commit_tier("lore_count", global::lore_count, global::lore_count_level, global::lore_count_temp);
  commit_tier("alert_flag", global::alert_flag, global::alert_flag_level, global::alert_flag_temp);
  commit_tier("invincible_flag", global::invincible_flag, global::invincible_flag_level, global::invincible_flag_temp);
  commit_tier("expert_flag", global::expert_flag, global::expert_flag_level, global::expert_flag_temp);
}

}  // namespace xyl
