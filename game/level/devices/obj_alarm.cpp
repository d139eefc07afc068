// obj_alarm, the alarm panel: while silent it keeps its alarm guards sorted by distance and sends
// the nearest one, once that guard is fighting, to press it; a ringing panel is a loud noise.
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(on, active, checked, alarm_id, grid_y, enemy_grid, enemy_dist, pickup_range, alarm_noise, alarm_sound,
                 noise_level, type, creator, temp, pen, permanent, state, alarm_x, alarm_y, aggro_sound, noise, grid,
                 path, move_speed_def, image_speed_def, move_angle);
KW_BUILTIN_VARS(x, y, id, depth, sprite_index, image_speed, visible);
KW_FUNCTIONS(ds_grid_create, ds_grid_destroy, ds_grid_resize, ds_grid_set, ds_grid_get, ds_grid_width, ds_grid_height,
             ds_grid_value_exists, ds_grid_value_y, ds_grid_sort, instance_create_layer, instance_exists,
             instance_number, instance_find, point_distance, point_direction, variable_instance_get, path_end,
             mp_grid_path, path_start, path_set_kind, path_set_precision);
KW_SCRIPTS(scr_create_sound, scr_ds_grid_delete_row);
KW_OBJECTS(obj_sound_source, obj_enemy_alarm);

namespace {

constexpr int kSpriteOn = 848;
constexpr int kSpriteOff = 849;
constexpr int kSpriteRinging = 850;
constexpr int kStateAlarm = 38;

// A guard belongs to the panel when their alarm numbers are equal; a guard never given one holds
// no number and belongs to none.
bool belongs(const Value& guard) {
  const Value guard_id = variable_instance_get(guard, "alarm_id");
  return !guard_id.is_undefined() && guard_id == alarm_id;
}

void measure(const Value& guard) {
  const Value w = ds_grid_width(enemy_grid);
  const Value h = ds_grid_height(enemy_grid);
  enemy_dist = point_distance(x, y, x.of(guard), y.of(guard));
  if (ds_grid_value_exists(enemy_grid, 0, 0, w, h, guard)) {
    const Value row = ds_grid_value_y(enemy_grid, 0, 0, w, h, guard);
    ds_grid_set(enemy_grid, 1, row, enemy_dist);
  } else {
    grid_y += 1;
    ds_grid_resize(enemy_grid, 2, grid_y);
    ds_grid_set(enemy_grid, 0, grid_y - 1, guard);
    ds_grid_set(enemy_grid, 1, grid_y - 1, enemy_dist);
  }
}

void send(const Value& guard) {
  alarm_x.of(guard) = x;
  alarm_y.of(guard) = y + 32;
  state.of(guard) = kStateAlarm;
  with (guard) {
    // The noise alerts the others; the guard's own alert flag is left down, not given the noise's id
    // (a flag holding an id is neither 0 nor 1 and would keep its suspicion from ever draining).
    scr_create_sound(noise, x, y, 2, id, 0, 0);
    aggro_sound = 0;
    path_end();
    mp_grid_path(grid, path, x, y, alarm_x, alarm_y, true);
    path_start(path, move_speed_def, 0, false);
    path_set_kind(path, 0);
    path_set_precision(path, 8);
    image_speed = image_speed_def;
    move_angle = point_direction(x, y, alarm_x, alarm_y);
  }
}

void call_guards() {
  const Value n = instance_number(obj_enemy_alarm);
  Value last = -4;
  for (Value i = 0; i < n; i += 1) {
    last = instance_find(obj_enemy_alarm, i);
    if (belongs(last)) measure(last);
  }
  ds_grid_sort(enemy_grid, 1, true);
  // An empty grid has no nearest guard to read.
  if (grid_y < 1) return;
  const Value first = ds_grid_get(enemy_grid, 0, 0);
  if (instance_exists(first)) {
    const Value s = state.of(first).get();
    if (s != kStateAlarm && (s == 35 || s == 36)) send(first);
  } else if (belongs(last)) {
    scr_ds_grid_delete_row(enemy_grid, 0);
    grid_y -= 1;
  }
}

}  // namespace

KW_EVENT(obj_alarm, Create_0) {
  event_inherited();
  alarm_id = 0;
  grid_y = 0;
  enemy_grid = ds_grid_create(2, grid_y);
  pickup_range = 64;
  alarm_noise = 250;
  alarm_sound = instance_create_layer(x, y, "controllers", obj_sound_source);
  noise_level.of(alarm_sound) = 0;
  type.of(alarm_sound) = 3;
  creator.of(alarm_sound) = id;
  temp.of(alarm_sound) = 0;
  pen.of(alarm_sound) = 0;
  permanent.of(alarm_sound) = true;
}

KW_EVENT(obj_alarm, Step_0) {
  event_inherited();
  depth = -y - 25;
}

KW_EVENT(obj_alarm, Step_2) {
  if (!active && !checked && instance_exists(obj_enemy_alarm)) call_guards();
  if (active && on) {
    if (instance_exists(alarm_sound)) visible.of(alarm_sound) = true;
    noise_level.of(alarm_sound) = alarm_noise;
  } else {
    noise_level.of(alarm_sound) = 0;
  }
}

// The grid is the panel's alone, and a room that ends runs no Destroy: without this every restart
// of a room would leave one behind.
KW_EVENT(obj_alarm, CleanUp_0) {
  event_inherited();
  ds_grid_destroy(enemy_grid);
}

KW_EVENT(obj_alarm, Draw_0) {
  if (on) sprite_index = kSpriteOn;
  if (active) sprite_index = kSpriteRinging;
  if (!on) sprite_index = kSpriteOff;
  event_inherited();
}

}  // namespace xyl
