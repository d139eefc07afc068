// The states in which the character takes no input: 8 scr_dialogue_state and 13
// scr_stationary_state (held in place), 11 scr_medkit_state (Dodor heals; it ends itself at full
// health), 12 scr_death_state (everything stops on the frame it had) and 178 scr_nothing_state
// (while a menu is open, or while the path walker leads the character).
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(hp, max_hp, medkit_cooldown, stored_state, state, sprite_list_run, has_shot, stop_moving, move_angle);
KW_BUILTIN_VARS(hspeed, vspeed, speed, image_speed, image_index, sprite_index, alarm);
KW_FUNCTIONS(instance_exists, ds_list_find_value);
KW_OBJECTS(obj_player_path);

namespace {

constexpr int kMoveState = 0;     // scr_move_state
constexpr int kMedkitState = 11;  // scr_medkit_state
constexpr int kMedkitEndSprite = 71;

void hold_still() {
  hspeed = 0;
  vspeed = 0;
}

// The run sprite entry for the walker's heading: right, up, left, down, compared as the runtime
// compares; a heading outside [0, 360) is in no sector (-1) and leaves the sprite as it is.
int run_entry(const Value& angle) {
  if ((angle >= 325 && angle < 360) || (angle >= 0 && angle < 35)) return 0;
  if (angle >= 35 && angle < 145) return 1;
  if (angle >= 145 && angle < 215) return 2;
  if (angle >= 215 && angle < 325) return 3;
  return -1;
}

}  // namespace

KW_SCRIPT(scr_nothing_state) {
  hold_still();
  if (!instance_exists(obj_player_path)) {
    image_speed = 0;
    image_index = 0;
  } else if (has_shot.of(obj_player_path) == 0 && stop_moving.of(obj_player_path) == 0) {
    const int k = run_entry(move_angle.of(obj_player_path));
    if (k >= 0) sprite_index = ds_list_find_value(sprite_list_run, k);
  }
  return 0;
}

KW_SCRIPT(scr_dialogue_state) {
  hold_still();
  return 0;
}

KW_SCRIPT(scr_stationary_state) {
  hold_still();
  return 0;
}

KW_SCRIPT(scr_medkit_state) {
  hold_still();
  image_speed = 0.8;
  if (hp == max_hp) {
    alarm[1] = -1;
    alarm[2] = medkit_cooldown;
    if (stored_state == kMedkitState) {
      state = kMoveState;
    } else {
      state = stored_state;
    }
    sprite_index = kMedkitEndSprite;
  }
  return 0;
}

KW_SCRIPT(scr_death_state) {
  speed = 0;
  hspeed = 0;
  vspeed = 0;
  image_speed = 0;
  return 0;
}

}  // namespace xyl
