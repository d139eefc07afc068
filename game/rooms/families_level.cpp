// The level set-up families of room creation code: lights, dust, guards, doors, gates and single
// overrides.
#include "game/rooms/Families.h"
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(color, alpha, move_angle, sprite_list_idle, energy_flag, boxing, move_speed_def, patrol_path,
                 return_x, return_y, door_left, door_right, left_door_sprite, right_door_sprite, trigger);
KW_BUILTIN_VARS(sprite_index, x, y, path_position);
KW_FUNCTIONS(make_colour_rgb, ds_list_find_value, path_start, window_get_width, window_get_height);
KW_SCRIPTS(mouse_set_real);

void mouse_centre() { mouse_set_real(window_get_width() / 2, window_get_height() / 2); }

void light_tint_setup(const std::optional<Value>& c, const std::optional<Value>& a) {
  if (c) color = *c;
  if (a) alpha = *a;
}

void dust_tint_setup() { color = "yellow"; }

void posted_guard_setup(const Value& angle, const Value& idle, PostedExtra extra) {
  move_angle = angle;
  sprite_index = ds_list_find_value(sprite_list_idle, idle);
  if (extra == PostedExtra::NoEnergy) energy_flag = 0;
  if (extra == PostedExtra::Boxing) boxing = 1;
}

// The absolute path_start has put the instance on the path's first point, and a path position
// does not move it before its next path step: the return point is that first point either way.
void patrol_guard_setup(const PatrolGuard& patrol) {
  path_start(patrol.path, move_speed_def / 3, 2, 1);
  move_angle = 0;
  patrol_path = patrol.path;
  if (patrol.position && patrol.at == PathPositionAt::BeforeReturn) path_position = *patrol.position;
  return_x = x;
  return_y = y;
  if (patrol.position && patrol.at == PathPositionAt::Last) path_position = *patrol.position;
  if (patrol.noEnergy) energy_flag = 0;
}

// Writing on noone reaches no instance, so a missing half is skipped.
void door_sprite_setup(const Value& left, const Value& right, const Value& frame) {
  sprite_index.of(door_left) = left;
  sprite_index.of(door_right) = right;
  left_door_sprite = left;
  right_door_sprite = right;
  sprite_index = frame;
}

void instance_override_setup(const char* variable, const Value& value) { NamedVariable(variable) = value; }

void sprite_override_setup(const Value& sprite) { sprite_index = sprite; }

Value warm_tint() { return make_colour_rgb(250, 189, 47); }

void ability_gate_setup(std::initializer_list<std::pair<const char*, int>> flags, bool openOnTrigger) {
  for (const auto& [name, value] : flags) NamedVariable(name) = value;
  if (openOnTrigger) trigger = 1;
}

}  // namespace xyl
