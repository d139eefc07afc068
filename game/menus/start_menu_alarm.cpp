// obj_start_menu, Alarm 0: four seconds after New Game or Continue was chosen. New Game builds the
// fresh state and moves on to the next room; Continue copies the saved game back into the globals,
// arms the persistent controller's restore and enters the saved room.
//
// A saved value that cannot be what its key holds (a text where a number belongs that is no
// number, a character that names none of the three characters, a current level that names no room)
// is read as its key's default, as a missing key is: taken as it stands, it would stop the game.
// Valid saves read exactly as described.
#include "game/menus/NewGameState.h"
#include "game/menus/StartMenuGame.h"
#include "game/state/GlobalHandOver.h"
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>

#include "runner/Code/RValue.h"
#include "runner/Code/ValueConvert.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(Game_Save_Map, objective_grid, objective_grid_room, objective_grid_checkpoint,
           objective_grid_checkpoint_temp, checkpoint_x, checkpoint_y, current_level, character, epilogue_order,
           lore_count, lore_count_level, lore_count_temp, alert_flag, alert_flag_level, alert_flag_temp,
           invincible_flag, invincible_flag_level, invincible_flag_temp, expert_flag, expert_flag_level,
           expert_flag_temp, player_grid, floor_grid, object_list, enemy_grid, door_grid, electric_grid, body_grid,
           blood_grid, ammo_grid, turret_grid, dialogue_grid, checkpoint_grid, key_list, key, key_temp, kills_list,
           choices_list,
           // statistics
           dodor_ammo_clip, dodor_ammo_clip_size, dodor_ammo_capacity, dodor_hp, dodor_energy, dodor_kills,
           dodor_kills_temp, dodor_kills_temp_room, ziv_ammo_clip, ziv_ammo_clip_size, ziv_ammo_capacity, ziv_hp,
           ziv_energy, ziv_kills, ziv_kills_temp, ziv_kills_temp_room, spider_ammo_clip, spider_ammo_clip_size,
           spider_ammo_capacity, spider_hp, spider_energy, spider_kills, spider_kills_temp, spider_kills_temp_room,
           // upgrades
           dodor_q1_flag, dodor_q2_flag, dodor_e1_flag, dodor_e2_flag, dodor_f1_flag, dodor_f2_flag, dodor_p1_flag,
           dodor_p2_flag, dodor_upgrade_points, upgrade_points_main_dodor, upgrade_points_temp_dodor, ziv_q1_flag,
           ziv_q2_flag, ziv_e1_flag, ziv_e2_flag, ziv_f1_flag, ziv_f2_flag, ziv_p1_flag, ziv_p2_flag,
           ziv_upgrade_points, upgrade_points_main_ziv, upgrade_points_temp_ziv, spider_q1_flag, spider_q2_flag,
           spider_e1_flag, spider_e2_flag, spider_f1_flag, spider_f2_flag, spider_p1_flag, spider_p2_flag,
           spider_upgrade_points, upgrade_points_main_spider, upgrade_points_temp_spider,
           // talents and experience
           dodor_talent_grid, ziv_talent_grid, spider_talent_grid, dodor_exp_points, ziv_exp_points,
           spider_exp_points);
KW_INSTANCE_VARS(fading, new_game, _continue, create_map);
KW_BUILTIN_VARS(alarm);
KW_FUNCTIONS(real, asset_get_index, ds_grid_create, ds_grid_read, ds_grid_copy, ds_grid_destroy, ds_grid_width,
             ds_grid_height, ds_grid_get, ds_grid_resize, ds_grid_clear, ds_list_create, ds_list_read, ds_list_copy,
             ds_list_size, ds_list_find_value, ds_list_destroy, ds_exists, json_encode, room_goto, room_goto_next,
             room_exists);
KW_CONSTANTS(ds_type_map, ds_type_grid);
KW_SCRIPTS(game_save_read);
KW_OBJECTS(obj_persist);

namespace {

// A value that `real` reads without an error.
bool readable_number(const Value& value) {
  if (value.is_string()) {
    double ignored = 0;
    return String_ParseReal(value.text(), &ignored);
  }
  return value.is_number() || value.kind() == VALUE_BOOL || value.kind() == VALUE_INT32 ||
         value.kind() == VALUE_INT64;
}

// R(key, default) read as a number.
Value saved_number(const char* key, const Value& fallback) {
  const Value value = game_save_read(key, fallback);
  if (readable_number(value)) return real(value);
  if (readable_number(fallback)) return real(fallback);
  return fallback;
}

// R(key, current), read as a number, into the global.
void restore_number(GlobalVariable& global, const char* key) { global = saved_number(key, global); }

// R(key, 0), stored as read (a text of a number stays a text). The upgrade screen and the characters
// test the flags for truth: any other value reads as the key's default.
void restore_as_stored(GlobalVariable& global, const char* key) {
  const Value value = game_save_read(key, 0);
  global = readable_number(value) ? value : Value(0);
}

// A grid's saved text spells each byte as two hexadecimal digits: a head of version, width and height
// (4 bytes each, the sizes signed), then every cell, each at least its 4-byte kind word.
constexpr double kGridSizeMost = 2147483647;
constexpr double kHexDigitsPerCell = 8;

// The most cells a snapshot can have: the saved game's whole text, its grids' texts among them, spells
// no more. A size beyond it is none a save could describe, and its grid is made before the text is read.
double saved_cells_most() {
  if (!(ds_exists(global::Game_Save_Map, ds_type_map) > Value(0.5))) return 0;
  const Value text = json_encode(global::Game_Save_Map);
  return text.is_string() ? std::floor(static_cast<double>(std::strlen(text.text())) / kHexDigitsPerCell) : 0;
}

// A saved width or height, cut toward zero; false when no grid's text can hold it.
bool saved_size(const char* key, double* size) {
  const double value = saved_number(key, "0").real();
  *size = std::trunc(value);
  return std::isfinite(value) && *size >= 0 && *size <= kGridSizeMost;
}

// Whether a number names a room of the game. The room built-ins read a number beyond the int range
// by its low 32 bits (1e308 gives room 0, 2^32 + 1 room 1), so such a number names none.
bool names_room(const Value& number) {
  const double n = number.real();
  return n > -1 && n < 2147483648.0 && room_exists(number);
}

// A value an instance lookup, or a sprite index, reads without an error: a text must spell a whole
// number (".5" or "inf" are numbers to `real` but stop the lookup).
bool readable_whole(const Value& value) {
  if (value.is_string()) {
    int64_t ignored = 0;
    return String_ParseInt64(value.text(), &ignored);
  }
  return readable_number(value);
}

// Whether every cell of these columns is what `readable` accepts (a cell beyond the width is none).
// With no columns to read the rows are not walked: a saved width of 0 bounds no height, and walking
// two thousand million empty rows held the Continue for half a minute.
bool cells_in(const Value& grid, std::initializer_list<int> columns, bool (*readable)(const Value&)) {
  if (columns.size() == 0) return true;
  const Value w = ds_grid_width(grid);
  const Value h = ds_grid_height(grid);
  for (int r = 0; Value(r) < h; ++r) {
    for (int c : columns) {
      if (!(Value(c) < w) || !readable(ds_grid_get(grid, c, r))) return false;
    }
  }
  return true;
}

bool numbers_in(const Value& grid, std::initializer_list<int> columns) {
  return cells_in(grid, columns, readable_number);
}

// A level-state snapshot: a new grid of the saved size, filled from the saved text. One whose size no
// text could hold, whose text gives another size, or whose `numeric` columns (those the level restore
// reads as numbers) or `whole` columns (the instances it looks up and the sprites it sets, as saved)
// hold other values reads as its three keys missing: a 0 x 0 grid. The grid the global named before
// goes: in the title room nothing else holds a snapshot or a talent grid (the level objects that
// shared one left with their room).
void restore_snapshot(GlobalVariable& global, const std::string& key, double cells_most,
                      std::initializer_list<int> numeric = {}, std::initializer_list<int> whole = {}) {
  double width = 0;
  double height = 0;
  const bool wide = saved_size((key + "_w").c_str(), &width);
  const bool high = saved_size((key + "_h").c_str(), &height);
  if (!wide || !high || width * height > cells_most) {
    global_hand_over(global, ds_grid_create(0, 0), ds_type_grid);
    return;
  }
  const Value grid = ds_grid_create(width, height);
  ds_grid_read(grid, game_save_read(key.c_str(), "-1"));
  if (ds_grid_width(grid) != Value(width) || ds_grid_height(grid) != Value(height) || !numbers_in(grid, numeric) ||
      !cells_in(grid, whole, readable_whole)) {
    ds_grid_resize(grid, 0, 0);
  }
  global_hand_over(global, grid, ds_type_grid);
}

// A talent grid: 4 x 4, one row per tree. The talent screen's commit writes every cell back into it,
// so one saved without all of them would lose the talents bought beyond its edge: it reads as its key
// missing, all zeros.
void restore_talents(GlobalVariable& global, const char* key) {
  const Value grid = ds_grid_create(4, 4);
  ds_grid_read(grid, game_save_read(key, "-1"));
  if (ds_grid_width(grid) < Value(4) || ds_grid_height(grid) < Value(4)) {
    ds_grid_resize(grid, 4, 4);
    ds_grid_clear(grid, 0);
  }
  global_hand_over(global, grid, ds_type_grid);
}

// An objective table, filled in place from the saved text. The screens index its rows and read its
// level, done and XP columns as numbers: a saved table of another size, or with other values there,
// reads as its key missing (the table stays as it is). The read starts from the table itself, so a
// text that holds no grid leaves its rows as they were.
void restore_objectives(GlobalVariable& global, const char* key) {
  const Value saved = ds_grid_create(ds_grid_width(global), ds_grid_height(global));
  ds_grid_copy(saved, global);
  ds_grid_read(saved, game_save_read(key, "-1"));
  if (ds_grid_width(saved) == ds_grid_width(global) && ds_grid_height(saved) == ds_grid_height(global) &&
      numbers_in(saved, {0, 2, 3})) {
    ds_grid_copy(global, saved);
  }
  ds_grid_destroy(saved);
}

// A list of numbers filled in place from the saved text. The area map asks whether each listed
// marker exists, and the level advance, the credits and the epilogue read the kills and choices
// entries as numbers by their chapter: a saved list with an entry that is no number, or shorter
// than the list it replaces (`whole`), reads as its key missing (the list stays as it is).
void restore_number_list(GlobalVariable& global, const char* key, bool whole) {
  const Value saved = ds_list_create();
  ds_list_copy(saved, global);
  ds_list_read(saved, game_save_read(key, "-1"));
  bool numbers = !whole || ds_list_size(saved) >= ds_list_size(global);
  for (int i = 0; numbers && Value(i) < ds_list_size(saved); ++i) {
    numbers = readable_number(ds_list_find_value(saved, i));
  }
  if (numbers) ds_list_copy(global, saved);
  ds_list_destroy(saved);
}

void continue_saved_game() {
  restore_objectives(global::objective_grid, "objective_grid");
  restore_objectives(global::objective_grid_room, "objective_grid_room");
  restore_objectives(global::objective_grid_checkpoint, "objective_grid_checkpoint");
  restore_objectives(global::objective_grid_checkpoint_temp, "objective_grid_checkpoint_temp");

  global::checkpoint_x = saved_number("checkpoint_x", 0);
  global::checkpoint_y = saved_number("checkpoint_y", 0);
  // Restart Level goes to this room, and the player spawner makes this object: a room the game does
  // not have would stop it there, and so would any object but a character made as the player.
  const Value level = saved_number("current_level", 0);
  global::current_level = names_room(level) ? level : Value(0);
  Value name = game_save_read("character", "obj_dodor");
  if (!(name == Value("obj_ziv") || name == Value("obj_spider"))) name = "obj_dodor";
  global::character = asset_get_index(name);
  restore_number(global::epilogue_order, "epilogue_order");
  global::lore_count = saved_number("lore_count", 0);
  global::lore_count_level = saved_number("lore_count_level", 0);
  global::lore_count_temp = saved_number("lore_count_temp", 0);
  global::alert_flag = saved_number("alert_flag", 0);
  global::alert_flag_level = saved_number("alert_flag_level", 0);
  global::alert_flag_temp = saved_number("alert_flag_temp", 0);
  global::invincible_flag = saved_number("invincible_flag", 0);
  global::invincible_flag_level = saved_number("invincible_flag_level", 0);
  global::invincible_flag_temp = saved_number("invincible_flag_temp", 0);
  global::expert_flag = saved_number("expert_flag", 0);
  global::expert_flag_level = saved_number("expert_flag_level", 0);
  global::expert_flag_temp = saved_number("expert_flag_temp", 0);

  const double cells_most = saved_cells_most();
  restore_snapshot(global::player_grid, "player_grid", cells_most);
  restore_snapshot(global::floor_grid, "floor_grid", cells_most);
  restore_number_list(global::object_list, "object_list", false);
  // The level restore after Continue reads these as numbers: the enemy's id and status; a body's place
  // and shadow; a splat's place, scales and blend; a pickup's place; a turret's hit points (its two
  // flags are only compared). It looks up the instance ids of doors, devices, turrets and checkpoints
  // as they are, and gives a body its two sprites as they are.
  restore_snapshot(global::enemy_grid, "enemy_grid", cells_most, {0, 1});
  restore_snapshot(global::door_grid, "door_grid", cells_most, {}, {0});
  restore_snapshot(global::electric_grid, "electric_grid", cells_most, {}, {0});
  restore_snapshot(global::body_grid, "body_grid", cells_most, {0, 1, 5, 6, 7}, {2, 8});
  restore_snapshot(global::blood_grid, "blood_grid", cells_most, {0, 1, 2, 3, 4});
  restore_snapshot(global::ammo_grid, "ammo_grid", cells_most, {0, 1});
  restore_snapshot(global::turret_grid, "turret_grid", cells_most, {1, 2, 5, 6}, {0});
  restore_snapshot(global::dialogue_grid, "dialogue_grid", cells_most);
  restore_snapshot(global::checkpoint_grid, "checkpoint_grid", cells_most, {}, {0});

  ds_list_read(global::key_list, game_save_read("key_list", "-1"));
  restore_number(global::key, "global_key");
  restore_number(global::key_temp, "global_key_temp");
  restore_number_list(global::kills_list, "kills_list", true);
  restore_number_list(global::choices_list, "choices_list", true);

  restore_number(global::dodor_ammo_clip, "dodor_ammo_clip");
  restore_number(global::dodor_ammo_clip_size, "dodor_ammo_clip_size");
  restore_number(global::dodor_ammo_capacity, "dodor_ammo_capacity");
  restore_number(global::dodor_hp, "dodor_hp");
  restore_number(global::dodor_energy, "dodor_energy");
  global::dodor_kills = saved_number("dodor_kills", 0);
  restore_number(global::dodor_kills_temp, "dodor_kills_temp");
  restore_number(global::dodor_kills_temp_room, "dodor_kills_temp_room");
  restore_number(global::ziv_ammo_clip, "ziv_ammo_clip");
  restore_number(global::ziv_ammo_clip_size, "ziv_ammo_clip_size");
  restore_number(global::ziv_ammo_capacity, "ziv_ammo_capacity");
  restore_number(global::ziv_hp, "ziv_hp");
  restore_number(global::ziv_energy, "ziv_energy");
  global::ziv_kills = saved_number("ziv_kills", 0);
  restore_number(global::ziv_kills_temp, "ziv_kills_temp");
  restore_number(global::ziv_kills_temp_room, "ziv_kills_temp_room");
  restore_number(global::spider_ammo_clip, "spider_ammo_clip");
  restore_number(global::spider_ammo_clip_size, "spider_ammo_clip_size");
  restore_number(global::spider_ammo_capacity, "spider_ammo_capacity");
  restore_number(global::spider_hp, "spider_hp");
  restore_number(global::spider_energy, "spider_energy");
  global::spider_kills = saved_number("spider_kills", 0);
  restore_number(global::spider_kills_temp, "spider_kills_temp");
  restore_number(global::spider_kills_temp_room, "spider_kills_temp_room");

  restore_as_stored(global::dodor_q1_flag, "dodor_q1_flag");
  restore_as_stored(global::dodor_q2_flag, "dodor_q2_flag");
  restore_as_stored(global::dodor_e1_flag, "dodor_e1_flag");
  restore_as_stored(global::dodor_e2_flag, "dodor_e2_flag");
  restore_as_stored(global::dodor_f1_flag, "dodor_f1_flag");
  restore_as_stored(global::dodor_f2_flag, "dodor_f2_flag");
  restore_as_stored(global::dodor_p1_flag, "dodor_p1_flag");
  restore_as_stored(global::dodor_p2_flag, "dodor_p2_flag");
  restore_as_stored(global::dodor_upgrade_points, "dodor_upgrade_points");
  restore_as_stored(global::upgrade_points_main_dodor, "upgrade_points_main_dodor");
  restore_as_stored(global::upgrade_points_temp_dodor, "upgrade_points_temp_dodor");
  restore_as_stored(global::ziv_q1_flag, "ziv_q1_flag");
  restore_as_stored(global::ziv_q2_flag, "ziv_q2_flag");
  restore_as_stored(global::ziv_e1_flag, "ziv_e1_flag");
  restore_as_stored(global::ziv_e2_flag, "ziv_e2_flag");
  restore_as_stored(global::ziv_f1_flag, "ziv_f1_flag");
  restore_as_stored(global::ziv_f2_flag, "ziv_f2_flag");
  restore_as_stored(global::ziv_p1_flag, "ziv_p1_flag");
  restore_as_stored(global::ziv_p2_flag, "ziv_p2_flag");
  restore_as_stored(global::ziv_upgrade_points, "ziv_upgrade_points");
  restore_as_stored(global::upgrade_points_main_ziv, "upgrade_points_main_ziv");
  restore_as_stored(global::upgrade_points_temp_ziv, "upgrade_points_temp_ziv");
  restore_as_stored(global::spider_q1_flag, "spider_q1_flag");
  restore_as_stored(global::spider_q2_flag, "spider_q2_flag");
  restore_as_stored(global::spider_e1_flag, "spider_e1_flag");
  restore_as_stored(global::spider_e2_flag, "spider_e2_flag");
  restore_as_stored(global::spider_f1_flag, "spider_f1_flag");
  restore_as_stored(global::spider_f2_flag, "spider_f2_flag");
  restore_as_stored(global::spider_p1_flag, "spider_p1_flag");
  restore_as_stored(global::spider_p2_flag, "spider_p2_flag");
  restore_as_stored(global::spider_upgrade_points, "spider_upgrade_points");
  restore_as_stored(global::upgrade_points_main_spider, "upgrade_points_main_spider");
  restore_as_stored(global::upgrade_points_temp_spider, "upgrade_points_temp_spider");

  restore_talents(global::dodor_talent_grid, "dodor_talent_grid");
  restore_talents(global::ziv_talent_grid, "ziv_talent_grid");
  restore_talents(global::spider_talent_grid, "spider_talent_grid");
  restore_as_stored(global::dodor_exp_points, "dodor_exp_points");
  restore_as_stored(global::ziv_exp_points, "ziv_exp_points");
  restore_as_stored(global::spider_exp_points, "spider_exp_points");

  // The persistent controller rebuilds the level from these globals three steps on, in the new room.
  alarm.of(obj_persist)[1] = 3;
}

}  // namespace

bool saved_level_is_room(const Value& level) { return readable_number(level) && names_room(real(level)); }

KW_EVENT(obj_start_menu, Alarm_0) {
  fading = 0;
  if (new_game == 1) {
    create_map = 0;  // the title menu's own flag, which nothing reads
    new_game_state(kNewGameFromTitle);
    room_goto_next();
  } else {
    continue_saved_game();
    if (saved_level_is_room(_continue)) room_goto(real(_continue));
  }
  new_game = 0;
}

}  // namespace xyl
