// Three small enemy states: 38 the alarm run (to the panel, then stand and start the press timer),
// 39 frozen (held on the first frame while the game holds the action) and 37 the charge, a dash
// that leaves an afterimage every step (nothing in the game enters it).
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(see_time, alarm_x, alarm_y, alarm_press_time, state, image_speed_def, noise_level, move_angle, dash);
KW_BUILTIN_VARS(x, y, alarm, image_speed, image_index, hspeed, vspeed, speed, xprevious, yprevious, sprite_index);
KW_FUNCTIONS(point_distance, path_end, point_direction, mp_potential_settings, instance_create_depth);
KW_OBJECTS(obj_blur_effect);

namespace {

constexpr int kStunned = 177;  // scr_stunned_state
constexpr int kIdle = 178;     // scr_nothing_state

}  // namespace

KW_SCRIPT(scr_alarm_state) {
  see_time = 0;
  if (point_distance(x, y, alarm_x, alarm_y) < 8 && state != kStunned) {
    path_end();
    state = kIdle;
    alarm[1] = alarm_press_time;
  }
  return 0;
}

KW_SCRIPT(scr_nothing_state_enemy) {
  image_speed = 0;
  image_index = 0;
  hspeed = 0;
  vspeed = 0;
  speed = 0;
  return 0;
}

KW_SCRIPT(scr_enemy_charge_state) {
  mp_potential_settings(360, 5, 5, true);
  image_speed = image_speed_def * 3;
  noise_level = 100;
  move_angle = point_direction(xprevious, yprevious, x, y);
  dash = instance_create_depth(x, y, 0, obj_blur_effect);
  sprite_index.of(dash) = sprite_index;
  image_index.of(dash) = image_index;
  return 0;
}

}  // namespace xyl
