// The level-state capture of a checkpoint: which guards stand and patrol, which doors are open,
// which devices are powered, turrets' damage, bodies, dropped pickups, key cards, message boxes,
// blood, the explored map and the character's stats, handed to the level-state globals that the
// restarts, the restore and the saved game read.
//
// The zones are woken and the guards tested before anything else changes, so a capture refused by
// a chasing or attacking guard leaves the level state, the key count and the banner as they were
// (taken in the described order, a refused capture had already committed the keys and raised the
// banner, and a later restart could count a key card twice). A structure a hand-over replaces in a
// global is freed: nothing reads it once the global names another.
#include "game/items/Checkpoint.h"

#include "game/flow/CharacterStats.h"
#include "game/menus/MapController.h"
#include "game/state/GlobalHandOver.h"

namespace xyl {

KW_GLOBALS(player_grid, floor_grid, object_list, objective_grid_checkpoint, objective_grid_checkpoint_temp, key,
           key_temp, sound_em, key_list, enemy_grid, door_grid, electric_grid, body_grid, ammo_grid, checkpoint,
           turret_grid, dialogue_grid, checkpoint_grid, Blood_Copy_Array);
KW_INSTANCE_VARS(activated, display_checkpoint, draw_checkpoint, total_enemies, enemy_grid, total_doors, door_grid,
                 total_electric, electric_grid, key_list, total_turrets, turret_grid, total_dialogue, dialogue_grid,
                 total_checkpoint, checkpoint_grid, total_bodies, body_grid, total_ammo, ammo_grid, state,
                 player_grid, floor_grid, object_list, create_map, hp_1_current, hp_2_current, hp_1_flag, hp_2_flag,
                 hp_max, hp, life_type, body_shadow, shadow_x_scale, shadow_ratio, shadow_y_shift, sprite_body,
                 pickup_id, dropped, open, sec_open, on, active, checked, clickable, ammo_clip, ammo_clip_size,
                 ammo_capacity, energy, grenade_amount, kills);
KW_BUILTIN_VARS(x, y, id, sprite_index);
KW_FUNCTIONS(instance_exists, instance_number, instance_find, instance_destroy, ds_grid_create, ds_grid_copy,
             ds_grid_get, ds_grid_set, ds_grid_destroy, ds_list_create, ds_list_add, audio_play_sound_on, ds_exists,
             ds_grid_width, ds_grid_height);
KW_CONSTANTS(ds_type_grid, ds_type_list);
KW_SCRIPTS(blood_copy_to_grid, blood_copy, game_save_save);
KW_OBJECTS(obj_map_controller, obj_persist, obj_key, obj_deactivate, obj_turret, obj_dialogue, obj_checkpoint_auto,
           obj_enemy_body, obj_pickup_parent);

namespace {

constexpr int kActivationSound = 217;

bool exists(const Value& target) { return instance_exists(target) > Value(0.5); }


// A listed enemy that chases or attacks refuses the capture.
bool enemies_allow() {
  for (int i = 0; Value(i) < total_enemies; ++i) {
    const Value e = ds_grid_get(enemy_grid, 0, i);
    if (exists(e) && (state.of(e) == 35 || state.of(e) == 36)) return false;
  }
  return true;
}

void enemy_statuses() {
  for (int i = 0; Value(i) < total_enemies; ++i) {
    const Value e = ds_grid_get(enemy_grid, 0, i);
    if (exists(e)) {
      ds_grid_set(enemy_grid, 1, i, state.of(e) == 33 ? 2 : 1);
    } else {
      ds_grid_set(enemy_grid, 1, i, 0);
    }
  }
}

void key_cards() {
  const Value n = instance_number(obj_key);
  key_list = ds_list_create();
  for (int i = 0; Value(i) < n; ++i) {
    const Value k = instance_find(obj_key, i);
    if (exists(k)) ds_list_add(key_list, k);
  }
}

void turrets() {
  total_turrets = instance_number(obj_turret);
  turret_grid = ds_grid_create(7, total_turrets);
  for (int i = 0; Value(i) < total_turrets; ++i) {
    const Value t = instance_find(obj_turret, i);
    const Value row[7] = {id.of(t), hp_1_current.of(t), hp_2_current.of(t), hp_1_flag.of(t), hp_2_flag.of(t),
                          hp_max.of(t), hp.of(t)};
    for (int c = 0; c < 7; ++c) ds_grid_set(turret_grid, c, i, row[c]);
  }
}

void message_boxes() {
  total_dialogue = instance_number(obj_dialogue);
  dialogue_grid = ds_grid_create(1, total_dialogue);
  for (int i = 0; Value(i) < total_dialogue; ++i) ds_grid_set(dialogue_grid, 0, i, id.of(instance_find(obj_dialogue, i)));
}

void automatic_checkpoints() {
  total_checkpoint = instance_number(obj_checkpoint_auto);
  checkpoint_grid = ds_grid_create(2, total_checkpoint);
  for (int i = 0; Value(i) < total_checkpoint; ++i) {
    const Value a = instance_find(obj_checkpoint_auto, i);
    ds_grid_set(checkpoint_grid, 0, i, id.of(a));
    ds_grid_set(checkpoint_grid, 1, i, activated.of(a));
  }
}

void bodies() {
  total_bodies = instance_number(obj_enemy_body);
  body_grid = ds_grid_create(9, total_bodies);
  for (int i = 0; Value(i) < total_bodies; ++i) {
    const Value b = instance_find(obj_enemy_body, i);
    if (!exists(b)) continue;
    const Value row[9] = {x.of(b), y.of(b), sprite_index.of(b), life_type.of(b), body_shadow.of(b),
                          shadow_x_scale.of(b), shadow_ratio.of(b), shadow_y_shift.of(b), sprite_body.of(b)};
    for (int c = 0; c < 9; ++c) ds_grid_set(body_grid, c, i, row[c]);
  }
}

void pickups() {
  total_ammo = instance_number(obj_pickup_parent);
  ammo_grid = ds_grid_create(5, total_ammo);
  for (int i = 0; Value(i) < total_ammo; ++i) {
    const Value p = instance_find(obj_pickup_parent, i);
    if (!exists(p)) continue;
    const Value row[5] = {x.of(p), y.of(p), pickup_id.of(p), dropped.of(p), id.of(p)};
    for (int c = 0; c < 5; ++c) ds_grid_set(ammo_grid, c, i, row[c]);
  }
}

void doors() {
  for (int i = 0; Value(i) < total_doors; ++i) {
    const Value d = ds_grid_get(door_grid, 0, i);
    if (!exists(d)) continue;
    const Value row[4] = {open.of(d), sec_open.of(d), x.of(d), y.of(d)};
    for (int c = 0; c < 4; ++c) ds_grid_set(door_grid, c + 1, i, row[c]);
  }
}

void devices() {
  for (int i = 0; Value(i) < total_electric; ++i) {
    const Value v = ds_grid_get(electric_grid, 0, i);
    if (!exists(v)) continue;
    const Value row[4] = {on.of(v), active.of(v), checked.of(v), clickable.of(v)};
    for (int c = 0; c < 4; ++c) ds_grid_set(electric_grid, c + 1, i, row[c]);
  }
}

// The instances' stats into the character globals (the extra left out where asked).
void character_stats(bool with_cloak) {
  for (const CharacterStats& c : kCharacters) {
    if (!exists(c.object)) continue;
    const Value who = c.object;
    c.ammo_clip = ammo_clip.of(who);
    c.ammo_clip_size = ammo_clip_size.of(who);
    c.ammo_capacity = ammo_capacity.of(who);
    c.hp = hp.of(who);
    c.energy = energy.of(who);
    c.grenade_amount = grenade_amount.of(who);
    const bool spider = &c == &kCharacters[2];
    if (!spider || with_cloak) c.extra = c.extra_var.of(who);
    c.kills_temp_room = kills.of(who);
  }
}

}  // namespace

void checkpoint_capture(CaptureKind kind) {
  // Everything that can refuse the capture comes first: the zones wake, and a listed guard that
  // chases or attacks leaves the level as it was.
  with (obj_deactivate) instance_destroy();
  if (!enemies_allow()) return;

  switch (kind) {
    case CaptureKind::Node:
      if (exists(obj_map_controller)) {
        // The game's copies exist only once an automatic pad has asked for them: made here otherwise.
        for (auto [copy, source] : {std::pair{&global::player_grid, player_grid.of(obj_map_controller)},
                                    std::pair{&global::floor_grid, floor_grid.of(obj_map_controller)}}) {
          if (!ds_exists(*copy, ds_type_grid)) *copy = ds_grid_create(ds_grid_width(source), ds_grid_height(source));
          ds_grid_copy(*copy, source);
        }
        global_hand_over(global::object_list, object_list.of(obj_map_controller), ds_type_list);
      }
      break;
    case CaptureKind::Automatic:
      if (exists(obj_map_controller)) create_map.of(obj_persist) = 1;
      break;
    case CaptureKind::Reactivation:
      if (exists(obj_map_controller)) {
        const Value controller_player = player_grid.of(obj_map_controller);
        const Value controller_floor = floor_grid.of(obj_map_controller);
        // Without the game's copies (no pad has made them) the controller keeps its own map.
        if (ds_exists(global::player_grid, ds_type_grid)) ds_grid_copy(controller_player, global::player_grid);
        if (ds_exists(global::floor_grid, ds_type_grid)) ds_grid_copy(controller_floor, global::floor_grid);
        map_controller_take_game_markers();
      }
      break;
  }
  ds_grid_copy(global::objective_grid_checkpoint, global::objective_grid_checkpoint_temp);
  if (kind != CaptureKind::Reactivation) key_cards();
  global::key = global::key_temp;
  if (display_checkpoint == 1) draw_checkpoint = 1;
  enemy_statuses();

  switch (kind) {
    case CaptureKind::Node:
      audio_play_sound_on(global::sound_em, kActivationSound, false, 100);
      turrets();
      message_boxes();
      automatic_checkpoints();
      bodies();
      blood_copy_to_grid();
      pickups();
      doors();
      devices();
      break;
    case CaptureKind::Automatic:
      message_boxes();
      automatic_checkpoints();
      turrets();
      bodies();
      blood_copy_to_grid();
      pickups();
      doors();
      devices();
      break;
    case CaptureKind::Reactivation:
      turrets();
      bodies();
      global::Blood_Copy_Array = blood_copy("blood_splat");
      pickups();
      devices();
      break;
  }
  activated = 1;

  if (kind == CaptureKind::Reactivation) {
    global_hand_over(global::enemy_grid, enemy_grid, ds_type_grid);
    global_hand_over(global::electric_grid, electric_grid, ds_type_grid);
    global_hand_over(global::body_grid, body_grid, ds_type_grid);
    global_hand_over(global::ammo_grid, ammo_grid, ds_type_grid);
    global::checkpoint = id;
    global_hand_over(global::turret_grid, turret_grid, ds_type_grid);
    // Its doors were not captured: the level keeps the last capture's, and this list has no reader.
    ds_grid_destroy(door_grid);
    door_grid = -1;
    character_stats(false);
    return;
  }
  global_hand_over(global::key_list, key_list, ds_type_list);
  global_hand_over(global::enemy_grid, enemy_grid, ds_type_grid);
  global_hand_over(global::door_grid, door_grid, ds_type_grid);
  global_hand_over(global::electric_grid, electric_grid, ds_type_grid);
  global_hand_over(global::body_grid, body_grid, ds_type_grid);
  global_hand_over(global::ammo_grid, ammo_grid, ds_type_grid);
  global::checkpoint = id;
  global_hand_over(global::turret_grid, turret_grid, ds_type_grid);
  global_hand_over(global::dialogue_grid, dialogue_grid, ds_type_grid);
  global_hand_over(global::checkpoint_grid, checkpoint_grid, ds_type_grid);
  character_stats(true);
  checkpoint_write_record(kind == CaptureKind::Node);
  checkpoint_commit_tiers();
  game_save_save();
}

}  // namespace xyl
