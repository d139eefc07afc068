#pragma once
// What the persistent controller and a fresh game set before the level-flow scripts run: the four
// objective grids, the key, lore, alert, invincible and expert tiers, the three characters' stat
// globals with their defaults and kill tiers, their talent grids, the chapter lists and the
// achievements map. Tests of the objects that end a room or level (fades, tips, cards) set these
// where their game has no persistent controller.
#include <string>

#include "testkit/GameHarness.h"

namespace xyl::test {

inline void SetLevelFlowGlobals(GameHarness& game) {
  for (const char* grid : {"objective_grid", "objective_grid_room", "objective_grid_checkpoint",
                           "objective_grid_checkpoint_temp"}) {
    game.SetGlobal(grid, game.Call("ds_grid_create", {2, 2}));
  }
  for (const char* name : {"key", "key_temp", "lore_count", "lore_count_level", "lore_count_temp", "alert_flag",
                           "alert_flag_level", "alert_flag_temp", "invincible_flag", "invincible_flag_level",
                           "invincible_flag_temp", "expert_flag", "expert_flag_level", "expert_flag_temp",
                           "current_room", "current_level", "targetting", "epilogue_order"}) {
    game.SetGlobal(name, 0);
  }
  for (const char* name : {"checkpoint", "enemy_grid", "Blood_Copy_Array", "blood_grid"}) game.SetGlobal(name, -1);
  for (const char* p : {"dodor", "ziv", "spider"}) {
    const std::string prefix = p;
    for (const char* stat : {"_ammo_clip", "_ammo_clip_size", "_ammo_capacity", "_hp", "_grenade_amount"}) {
      game.SetGlobal(prefix + stat, 10);
      game.SetGlobal(prefix + stat + "_def", 10);
    }
    game.SetGlobal(prefix + "_energy", 3);
    game.SetGlobal(prefix + "_energy_max", 3);
    game.SetGlobal(prefix + "_kills_temp", 0);
    game.SetGlobal(prefix + "_kills_temp_room", 0);
    game.SetGlobal(prefix + "_talent_grid", game.Call("ds_grid_create", {4, 4}));
  }
  for (const char* extra : {"medkit_amount", "stim_amount", "spider_invisibility_amount"}) {
    game.SetGlobal(extra, 1);
    game.SetGlobal(std::string(extra) + "_def", 1);
  }
  const Value kills = game.Call("ds_list_create");
  const Value enemies = game.Call("ds_list_create");
  for (int i = 0; i < 17; ++i) {
    game.Call("ds_list_add", {kills, 0});
    game.Call("ds_list_add", {enemies, 0});
  }
  game.SetGlobal("kills_list", kills);
  game.SetGlobal("total_enemies", enemies);
  game.SetGlobal("achievements", game.Call("ds_map_create"));
}

}  // namespace xyl::test
