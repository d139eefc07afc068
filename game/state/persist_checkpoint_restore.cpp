// obj_persist's Alarm 0 and Alarm 1: the room has just been entered afresh after a checkpoint
// reset (Alarm 0) or a Continue from the title menu (Alarm 1); put it back into the state the
// checkpoint captured. One procedure, with the few points where a loaded game differs. Cells are
// read as the grid accessor reads them: one beyond a narrow grid is told on the console as a read.
#include "game/flow/CharacterStats.h"
#include "game/menus/MapController.h"

namespace xyl {

KW_GLOBALS(checkpoint, checkpoint_x, checkpoint_y, key_list, turret_grid, dialogue_grid, checkpoint_grid, enemy_grid,
           body_grid, ammo_grid, door_grid, electric_grid, pause, activate_checkpoint);
KW_INSTANCE_VARS(hp_1_current, hp_2_current, hp_1_flag, hp_2_flag, hp_max, hp, death_sound, activated, state,
                 body_flag, ammo_flag, blood_flag, life_type, body_shadow, shadow_x_scale, shadow_ratio, shadow_y_shift,
                 sprite_body, explode_flag, dropped, clicked, sec_open, on, active, checked, clickable, camera_sound,
                 type, ammo_clip, ammo_clip_size, ammo_capacity, energy, grenade_amount, medkit_amount_max,
                 stim_amount_max, kills, dialogue_flag);
KW_BUILTIN_VARS(x, y, id, sprite_index, room, room_speed, alarm);
KW_FUNCTIONS(instance_exists, instance_destroy, instance_create_layer, ds_grid_height, ds_grid_width,
             ds_grid_value_exists, ds_list_find_index, room_get_name, real);
KW_OBJECTS(obj_player_parent, obj_deactivate, obj_key, obj_turret, obj_dialogue, obj_checkpoint_auto, obj_enemy_parent,
           obj_enemy_body, obj_pickup_parent, obj_ammo, obj_energy, obj_health, obj_player_camera, obj_map_controller,
           obj_checkpoint_parent, obj_door_parent, obj_electronic_parent);

namespace {

enum class Restore { AfterReset, AfterContinue };

bool exists(const Value& target) { return instance_exists(target) > Value(0.5); }

// Whether a row's id names a live instance of the row's kind. A saved game's cell may hold any number:
// an object index, or self or all, would reach every instance of that object, or the controller
// itself, and the id of another instance would treat it as a turret or an enemy.
bool is_one_of(const Value& target, const Value& kind) {
  bool found = false;
  with (kind) {
    if (id == target) {
      found = true;
      break;
    }
  }
  return found;
}

// Whether an instance id lies in any cell of the grid.
bool in_grid(const Value& grid, const Value& instance) {
  return ds_grid_value_exists(grid, 0, 0, ds_grid_width(grid), ds_grid_height(grid), instance) > Value(0.5);
}

Value flag(const Value& cell) { return cell == 1 ? 1 : 0; }

// The body and pickup rows put back; bodies in a loaded game come with their numbers as text.
void restore_bodies(Restore kind) {
  const Value grid = global::body_grid;
  const Value h = ds_grid_height(grid);
  for (int r = 0; Value(r) < h; ++r) {
    Value cell[9];
    for (int c = 0; c < 9; ++c) cell[c] = grid_read(grid, c, r);
    if (kind == Restore::AfterContinue) {
      for (int c : {0, 1, 5, 6, 7}) cell[c] = real(cell[c]);
    }
    const Value body = instance_create_layer(cell[0], cell[1], "Instances", obj_enemy_body);
    with (body) {
      ammo_flag = 0;
      blood_flag = 0;
      sprite_index = cell[2];
      life_type = cell[3];
      body_shadow = cell[4];
      shadow_x_scale = cell[5];
      shadow_ratio = cell[6];
      shadow_y_shift = cell[7];
      sprite_body = cell[8];
      explode_flag = 0;
    }
  }
}

void restore_pickups() {
  const Value grid = global::ammo_grid;
  with (obj_pickup_parent) {
    if (!in_grid(grid, id)) instance_destroy();
  }
  const Value h = ds_grid_height(grid);
  for (int r = 0; Value(r) < h; ++r) {
    if (grid_read(grid, 3, r) != 1) continue;
    const Value kind = grid_read(grid, 2, r);
    const Value px = grid_read(grid, 0, r);
    const Value py = grid_read(grid, 1, r);
    Value made = noone;
    if (kind == "ammo") {
      made = instance_create_layer(px, py, "Instances", obj_ammo);
    } else if (kind == "energy") {
      made = instance_create_layer(px, py, "Instances", obj_energy);
    } else if (kind == "health") {
      made = instance_create_layer(px, py, "Instances", obj_health);
    }
    if (made != noone) dropped.of(made) = 1;
  }
}

void restore_devices() {
  const Value doors = global::door_grid;
  const Value door_rows = ds_grid_height(doors);
  for (int r = 0; Value(r) < door_rows; ++r) {
    const Value door = grid_read(doors, 0, r);
    if (!is_one_of(door, obj_door_parent)) continue;
    clicked.of(door) = flag(grid_read(doors, 1, r));
    sec_open.of(door) = flag(grid_read(doors, 2, r));
  }
  const Value devices = global::electric_grid;
  const Value device_rows = ds_grid_height(devices);
  for (int r = 0; Value(r) < device_rows; ++r) {
    const Value device = grid_read(devices, 0, r);
    if (!is_one_of(device, obj_electronic_parent)) continue;
    on.of(device) = flag(grid_read(devices, 1, r));
    active.of(device) = flag(grid_read(devices, 2, r));
    checked.of(device) = flag(grid_read(devices, 3, r));
    clickable.of(device) = flag(grid_read(devices, 4, r));
    // A security camera's noise source becomes an alarm while the camera is live.
    bool has_sound = false;
    Value sound;
    with (device) {
      if (camera_sound.is_set()) {
        has_sound = true;
        sound = camera_sound;
      }
    }
    if (has_sound && exists(sound) && grid_read(devices, 2, r) == 1) type.of(sound) = 3;
  }
}

void restore_characters() {
  for (const CharacterStats& c : kCharacters) {
    if (!exists(c.object)) continue;
    const bool dodor = &c == &kCharacters[0];
    const bool ziv = &c == &kCharacters[1];
    with (c.object) {
      ammo_clip = c.ammo_clip;
      ammo_clip_size = c.ammo_clip_size;
      ammo_capacity = c.ammo_capacity;
      hp = c.hp;
      energy = c.energy;
      // Vudodu keeps the grenades of its Create.
      if (dodor || ziv) grenade_amount = c.grenade_amount;
      if (dodor) medkit_amount_max = c.extra;
      if (ziv) stim_amount_max = c.extra;
      kills = c.kills_temp_room;
    }
  }
}

void restore(Restore kind) {
  const int alarm_index = kind == Restore::AfterReset ? 0 : 1;
  if (!exists(obj_player_parent)) {
    // Try again soon; at least one step, so a slow room still gets its restore.
    Value wait = room_speed / Value(30);
    if (wait < 1) wait = 1;
    alarm[alarm_index] = wait;
    return;
  }

  if (kind == Restore::AfterReset) {
    // Without the checkpoint instance the player stays where the room placed it.
    if (exists(global::checkpoint)) {
      const Value cx = x.of(global::checkpoint);
      const Value cy = y.of(global::checkpoint);
      with (obj_player_parent) {
        x = cx;
        y = cy;
      }
    }
  } else {
    const Value cx = global::checkpoint_x;
    const Value cy = global::checkpoint_y;
    with (obj_player_parent) {
      x = cx;
      y = cy;
    }
    with (obj_player_parent) state = 0;
    dialogue_flag.of(obj_player_camera) = 0;
    global::pause = 0;
    if (exists(obj_player_camera)) {
      const Value px = x.of(obj_player_parent);
      const Value py = y.of(obj_player_parent);
      x.of(obj_player_camera) = px;
      y.of(obj_player_camera) = py;
    }
  }

  with (obj_deactivate) instance_destroy();

  const Value keys = global::key_list;
  with (obj_key) {
    if (ds_list_find_index(keys, id) == -1) instance_destroy();
  }
  if (kind == Restore::AfterContinue && exists(obj_map_controller)) {
    map_controller_take_game_markers();
  }

  const Value turrets = global::turret_grid;
  const Value turret_rows = ds_grid_height(turrets);
  for (int r = 0; Value(r) < turret_rows; ++r) {
    const Value t = grid_read(turrets, 0, r);
    if (!is_one_of(t, obj_turret)) continue;
    with (t) {
      hp_1_current = grid_read(turrets, 1, r);
      hp_2_current = grid_read(turrets, 2, r);
      hp_1_flag = grid_read(turrets, 3, r);
      hp_2_flag = grid_read(turrets, 4, r);
      hp_max = grid_read(turrets, 5, r);
      hp = grid_read(turrets, 6, r);
    }
  }
  with (obj_turret) {
    if (!in_grid(turrets, id)) {
      // Gone at the checkpoint: silently after a reset, with its death sound in a loaded game.
      if (kind == Restore::AfterReset) death_sound = 0;
      instance_destroy();
    }
  }

  const Value name = room_get_name(room);
  if (name != "rm_epilogue_dodor" && name != "rm_epilogue_ziv" && name != "rm_epilogue_spider") {
    const Value boxes = global::dialogue_grid;
    with (obj_dialogue) {
      if (!in_grid(boxes, id)) instance_destroy();
    }
  }

  if (exists(obj_checkpoint_auto)) {
    const Value autos = global::checkpoint_grid;
    const Value rows = ds_grid_height(autos);
    for (int r = 0; Value(r) < rows; ++r) {
      const Value a = grid_read(autos, 0, r);
      if (is_one_of(a, obj_checkpoint_auto)) activated.of(a) = grid_read(autos, 1, r);
    }
  }

  const Value enemies = global::enemy_grid;
  const Value enemy_rows = ds_grid_height(enemies);
  for (int r = 0; Value(r) < enemy_rows; ++r) {
    Value e = grid_read(enemies, 0, r);
    Value status = grid_read(enemies, 1, r);
    if (kind == Restore::AfterContinue) {
      e = real(e);
      status = real(status);
    }
    if (!is_one_of(e, obj_enemy_parent)) continue;
    if (status == 1) {
      state.of(e) = 34;
    } else if (status == 0) {
      body_flag.of(e) = 0;
      with (e) instance_destroy();
    }
  }

  restore_bodies(kind);
  restore_pickups();
  restore_devices();
  restore_characters();

  if (kind == Restore::AfterContinue) {
    global::activate_checkpoint = 1;
    // The nodes' own re-activation, two steps into the room, came before the player stood on the
    // saved node and while checkpoints were off: it runs once more, so a death takes the player back
    // to the saved checkpoint and not to the room as laid out.
    with (obj_checkpoint_parent) {
      if (activated == 0) alarm[1] = 1;
    }
  }
}

}  // namespace

KW_EVENT(obj_persist, Alarm_0) { restore(Restore::AfterReset); }

KW_EVENT(obj_persist, Alarm_1) { restore(Restore::AfterContinue); }

}  // namespace xyl
