// The pass that fills the game's globals with a fresh game: the 32 mission objectives in four
// grids, the run's counters and lists, and the three characters' starting statistics.
#include "game/menus/NewGameState.h"
#include "game/state/ObjectiveTable.h"

#include <vector>
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(objective_grid, objective_grid_room, objective_grid_checkpoint, objective_grid_checkpoint_temp, cycle_menu,
           current_menu, key, key_temp, character, upgrade_points_main_dodor, upgrade_points_main_ziv,
           upgrade_points_main_spider, upgrade_points_temp_dodor, upgrade_points_temp_ziv,
           upgrade_points_temp_spider, kills_list, choices_list, key_list, current_level, current_act, checkpoint,
           activate_checkpoint, enemy_grid, bodies_grid, ammo_grid, door_grid, electric_grid, blood_grid,
           Blood_Copy_Array,
           // Dodor
           dodor_ammo_clip_def, dodor_ammo_clip_size_def, dodor_ammo_capacity_def, dodor_hp_def,
           dodor_grenade_amount_def, medkit_amount_def, dodor_energy_max, dodor_energy, dodor_talent_grid,
           dodor_exp_points, dodor_q1_flag, dodor_q2_flag, dodor_e1_flag, dodor_e2_flag, dodor_f1_flag, dodor_f2_flag,
           dodor_p1_flag, dodor_p2_flag, dodor_upgrade_points, dodor_ammo_clip, dodor_ammo_clip_size,
           dodor_ammo_capacity, dodor_hp, dodor_grenade_amount, medkit_amount, dodor_ammo_clip_floor,
           dodor_ammo_capacity_floor, dodor_hp_floor, dodor_energy_floor, dodor_grenade_amount_floor,
           medkit_amount_floor, dodor_kills_temp, dodor_kills_temp_room,
           // Vudodu
           spider_ammo_clip_def, spider_ammo_clip_size_def, spider_ammo_capacity_def, spider_hp_def,
           spider_grenade_amount_def, spider_invisibility_amount_def, spider_energy_max, spider_energy,
           spider_talent_grid, spider_exp_points, spider_q1_flag, spider_q2_flag, spider_e1_flag, spider_e2_flag,
           spider_f1_flag, spider_f2_flag, spider_p1_flag, spider_p2_flag, spider_upgrade_points, spider_ammo_clip,
           spider_ammo_clip_size, spider_ammo_capacity, spider_hp, spider_grenade_amount, spider_invisibility_amount,
           spider_ammo_clip_floor, spider_ammo_clip_size_floor, spider_ammo_capacity_floor, spider_hp_floor,
           spider_grenade_amount_floor, spider_invisibility_amount_floor, spider_kills_temp, spider_kills_temp_room,
           // Ziv
           ziv_ammo_clip_def, ziv_ammo_clip_size_def, ziv_ammo_capacity_def, ziv_hp_def, ziv_grenade_amount_def,
           stim_amount_def, ziv_energy_max, ziv_energy, ziv_talent_grid, ziv_exp_points, ziv_q1_flag, ziv_q2_flag,
           ziv_e1_flag, ziv_e2_flag, ziv_f1_flag, ziv_f2_flag, ziv_p1_flag, ziv_p2_flag, ziv_upgrade_points,
           ziv_ammo_clip, ziv_ammo_clip_size, ziv_ammo_capacity, ziv_hp, ziv_grenade_amount, stim_amount,
           ziv_ammo_clip_floor, ziv_ammo_clip_size_floor, ziv_ammo_capacity_floor, ziv_hp_floor,
           ziv_grenade_amount_floor, stim_amount_floor, ziv_kills_temp, ziv_kills_temp_room);
KW_FUNCTIONS(ds_grid_create, ds_grid_set, ds_grid_width, ds_grid_height, ds_grid_copy, ds_grid_destroy, ds_list_create,
             ds_list_add, ds_list_destroy, ds_exists, variable_global_exists);
KW_BUILTIN_VARS(alarm);
KW_CONSTANTS(ds_type_grid, ds_type_list);
KW_OBJECTS(obj_dodor, obj_persist);

namespace {

// The containers of the previous game that the pass replaces. They belong to the run being
// thrown away and are named by these globals alone: the saved game keeps their contents as text,
// never their indices, and the pass runs in the title room, where no player or level object holds
// a talent grid. The level-state snapshots it sets to -1 go too: the checkpoint that made them
// handed them over and never frees them.
struct Replaced {
  std::vector<Value> grids;
  std::vector<Value> lists;

  void Keep(std::vector<Value>& into, GlobalVariable& holder, const Value& type) {
    if (!variable_global_exists(holder.name())) return;
    const Value handle = holder;
    if (!handle.is_number() || handle < 0 || !ds_exists(handle, type)) return;
    for (const Value& seen : into) {
      if (seen == handle) return;  // two globals naming one container: released once
    }
    into.push_back(handle);
  }
  void Release() {
    for (const Value& grid : grids) ds_grid_destroy(grid);
    for (const Value& list : lists) ds_list_destroy(list);
  }
};

Value copy_of_objectives() {
  const Value grid = ds_grid_create(ds_grid_width(global::objective_grid), ds_grid_height(global::objective_grid));
  ds_grid_copy(grid, global::objective_grid);
  return grid;
}

Value list_of_zeros(int entries) {
  const Value list = ds_list_create();
  // One call, as the pass makes it.
  if (entries == 18) {
    ds_list_add(list, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  } else {
    ds_list_add(list, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  }
  return list;
}

}  // namespace

void new_game_objective_grids() {
  objective_grid_fill_master();
  global::objective_grid_room = copy_of_objectives();
  global::objective_grid_checkpoint = copy_of_objectives();
  global::objective_grid_checkpoint_temp = copy_of_objectives();
}

void new_game_state(const NewGameValues& values) {
  Replaced replaced;
  for (GlobalVariable* grid : {&global::objective_grid, &global::objective_grid_room, &global::objective_grid_checkpoint,
                               &global::objective_grid_checkpoint_temp, &global::dodor_talent_grid,
                               &global::spider_talent_grid, &global::ziv_talent_grid}) {
    replaced.Keep(replaced.grids, *grid, ds_type_grid);
  }
  for (GlobalVariable* grid : {&global::enemy_grid, &global::ammo_grid, &global::door_grid, &global::electric_grid,
                               &global::blood_grid}) {
    replaced.Keep(replaced.grids, *grid, ds_type_grid);
  }
  if (values.clears_bodies_grid) replaced.Keep(replaced.grids, global::bodies_grid, ds_type_grid);
  for (GlobalVariable* list : {&global::kills_list, &global::choices_list, &global::key_list}) {
    replaced.Keep(replaced.lists, *list, ds_type_list);
  }

  new_game_objective_grids();
  global::cycle_menu = 0;
  global::current_menu = 0;
  global::key = 0;
  global::key_temp = 0;
  if (values.starts_as_dodor) global::character = obj_dodor;
  global::upgrade_points_main_dodor = values.banked_upgrade_points;
  global::upgrade_points_main_ziv = values.banked_upgrade_points;
  global::upgrade_points_main_spider = values.banked_upgrade_points;
  global::upgrade_points_temp_dodor = 0;
  global::upgrade_points_temp_ziv = 0;
  global::upgrade_points_temp_spider = 0;
  global::kills_list = list_of_zeros(values.list_entries);
  global::choices_list = list_of_zeros(values.list_entries);

  // Dodor
  global::dodor_ammo_clip_def = 6;
  global::dodor_ammo_clip_size_def = 6;
  global::dodor_ammo_capacity_def = 12;
  global::dodor_hp_def = 50;
  global::dodor_grenade_amount_def = 2;
  global::medkit_amount_def = 2;
  global::dodor_energy_max = 10;
  global::dodor_energy = global::dodor_energy_max;
  global::dodor_talent_grid = ds_grid_create(4, 4);
  global::dodor_exp_points = values.exp_points;
  global::dodor_q1_flag = 0;
  global::dodor_q2_flag = 0;
  global::dodor_e1_flag = 0;
  global::dodor_e2_flag = 0;
  global::dodor_f1_flag = 0;
  global::dodor_f2_flag = 0;
  global::dodor_p1_flag = 0;
  global::dodor_p2_flag = 0;
  global::dodor_upgrade_points = 0;
  global::dodor_ammo_clip = global::dodor_ammo_clip_def;
  global::dodor_ammo_clip_size = global::dodor_ammo_clip_size_def;
  global::dodor_ammo_capacity = global::dodor_ammo_capacity_def;
  global::dodor_hp = global::dodor_hp_def;
  global::dodor_grenade_amount = global::dodor_grenade_amount_def;
  global::medkit_amount = global::medkit_amount_def;
  if (values.room_entry_values) {
    global::dodor_ammo_clip_floor = global::dodor_ammo_clip_def;
    global::dodor_ammo_capacity_floor = global::dodor_ammo_capacity_def;
    global::dodor_hp_floor = global::dodor_hp_def;
    global::dodor_energy_floor = global::dodor_energy_max;
    global::dodor_grenade_amount_floor = global::dodor_grenade_amount_def;
    global::medkit_amount_floor = global::medkit_amount_def;
  }
  global::dodor_kills_temp = 0;
  global::dodor_kills_temp_room = 0;

  // Vudodu
  global::spider_ammo_clip_def = 28;
  global::spider_ammo_clip_size_def = 28;
  global::spider_ammo_capacity_def = 56;
  global::spider_hp_def = 50;
  global::spider_grenade_amount_def = 2;
  global::spider_invisibility_amount_def = 2;
  global::spider_energy_max = 10;
  global::spider_energy = global::spider_energy_max;
  global::spider_talent_grid = ds_grid_create(4, 4);
  global::spider_exp_points = values.exp_points;
  global::spider_q1_flag = 0;
  global::spider_q2_flag = 0;
  global::spider_e1_flag = 0;
  global::spider_e2_flag = 0;
  global::spider_f1_flag = 0;
  global::spider_f2_flag = 0;
  global::spider_p1_flag = 0;
  global::spider_p2_flag = 0;
  global::spider_upgrade_points = 0;
  global::spider_ammo_clip = global::spider_ammo_clip_def;
  global::spider_ammo_clip_size = global::spider_ammo_clip_size_def;
  global::spider_ammo_capacity = global::spider_ammo_capacity_def;
  global::spider_hp = global::spider_hp_def;
  global::spider_grenade_amount = global::spider_grenade_amount_def;
  global::spider_invisibility_amount = global::spider_invisibility_amount_def;
  if (values.room_entry_values) {
    global::spider_ammo_clip_floor = global::spider_ammo_clip_def;
    global::spider_ammo_clip_size_floor = global::spider_ammo_clip_size_def;
    global::spider_ammo_capacity_floor = global::spider_ammo_capacity_def;
    global::spider_hp_floor = global::spider_hp_def;
    global::spider_grenade_amount_floor = global::spider_grenade_amount_def;
    global::spider_invisibility_amount_floor = global::spider_invisibility_amount_def;
  }
  global::spider_kills_temp = 0;
  global::spider_kills_temp_room = 0;

  // Ziv
  global::ziv_ammo_clip_def = 6;
  global::ziv_ammo_clip_size_def = 6;
  global::ziv_ammo_capacity_def = 12;
  global::ziv_hp_def = 50;
  global::ziv_grenade_amount_def = 2;
  global::stim_amount_def = 3;
  global::ziv_energy_max = 10;
  global::ziv_energy = global::ziv_energy_max;
  global::ziv_talent_grid = ds_grid_create(4, 4);
  global::ziv_exp_points = values.exp_points;
  global::ziv_q1_flag = 0;
  global::ziv_q2_flag = 0;
  global::ziv_e1_flag = 0;
  global::ziv_e2_flag = 0;
  global::ziv_f1_flag = 0;
  global::ziv_f2_flag = 0;
  global::ziv_p1_flag = 0;
  global::ziv_p2_flag = 0;
  global::ziv_upgrade_points = 0;
  global::ziv_ammo_clip = global::ziv_ammo_clip_def;
  global::ziv_ammo_clip_size = global::ziv_ammo_clip_size_def;
  global::ziv_ammo_capacity = global::ziv_ammo_capacity_def;
  global::ziv_hp = global::ziv_hp_def;
  global::ziv_grenade_amount = global::ziv_grenade_amount_def;
  global::stim_amount = global::stim_amount_def;
  if (values.room_entry_values) {
    global::ziv_ammo_clip_floor = global::ziv_ammo_clip_def;
    global::ziv_ammo_clip_size_floor = global::ziv_ammo_clip_size_def;
    global::ziv_ammo_capacity_floor = global::ziv_ammo_capacity_def;
    global::ziv_hp_floor = global::ziv_hp_def;
    global::ziv_grenade_amount_floor = global::ziv_grenade_amount_def;
    global::stim_amount_floor = global::stim_amount_def;
  }
  global::ziv_kills_temp = 0;
  global::ziv_kills_temp_room = 0;

  global::current_level = 4;
  global::current_act = 4;
  global::checkpoint = -1;
  global::enemy_grid = -1;
  if (values.clears_bodies_grid) global::bodies_grid = -1;
  global::ammo_grid = -1;
  global::door_grid = -1;
  global::electric_grid = -1;
  // The blood of a game left at its checkpoint: kept, the new game's first floor (a chosen level's,
  // reached through its menu rooms) would lay it out as its own.
  global::blood_grid = -1;
  global::Blood_Copy_Array = -1;
  global::key_list = ds_list_create();
  // A Continue into a room without a player leaves the persistent controller's restore waiting for
  // one: the fresh game's first player would be put on the saved checkpoint, with the room's keys
  // and boxes the save does not list removed. The checkpoints that Continue turned off for it, and
  // that only the restore turns back on, are on again.
  with (obj_persist) alarm[1] = -1;
  global::activate_checkpoint = 1;

  replaced.Release();
}

}  // namespace xyl
