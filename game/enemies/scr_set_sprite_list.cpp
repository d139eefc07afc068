// The sprite choice of non-player characters and guards: the walking sprite of the facing while
// the instance has moved since (previous x, previous y), with a footstep from `sound_list_step`
// on two frames of the walk (2 and 5 for the small robots, 0 and 4 for everyone else); at rest
// the idle sprite.
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(move_angle, rotate, life_type, character, enemy_em, sound_list_step, step_index, step_current);
KW_BUILTIN_VARS(x, y, sprite_index, image_index);
KW_FUNCTIONS(ds_list_find_value, ds_list_size, irandom_range, floor, audio_play_sound_on);

namespace {

// The facing of `angle`: 0 right from 325 to 35 degrees, 1 up, 2 left from 145 to 215, 3 down;
// -1 for an angle outside [0, 360), which shows no other sprite.
int facing(const Value& angle) {
  if ((angle >= 325 && angle < 360) || (angle >= 0 && angle < 35)) return 0;
  if (angle >= 35 && angle < 145) return 1;
  if (angle >= 145 && angle < 215) return 2;
  if (angle >= 215 && angle < 325) return 3;
  return -1;
}

// Sounds once on entering a footstep frame, however many steps the frame lasts.
void footstep() {
  step_current = floor(image_index);
  const bool small_robot = life_type == "robot" && character != "bigbot";
  const int first = small_robot ? 2 : 0;
  const int second = small_robot ? 5 : 4;
  if ((step_current == first || step_current == second) && step_current != step_index) {
    audio_play_sound_on(enemy_em,
                        ds_list_find_value(sound_list_step, irandom_range(0, ds_list_size(sound_list_step) - 1)), 0,
                        100);
    step_index = step_current;
  }
}

}  // namespace

KW_SCRIPT(scr_set_sprite_list) {
  const Value walking = argument[0];
  const Value idle = argument[1];
  if (x != argument[2] || y != argument[3]) {
    const int k = facing(move_angle);
    if (k >= 0) sprite_index = ds_list_find_value(walking, k);
    footstep();
    return 0;
  }
  if (rotate) {
    const int k = facing(move_angle);
    if (k >= 0) sprite_index = ds_list_find_value(idle, k);
    return 0;
  }
  // A walking sprite showing becomes the idle sprite of the same facing; any other sprite stays.
  for (int k = 0; k < 4; ++k) {
    if (sprite_index == ds_list_find_value(walking, k)) sprite_index = ds_list_find_value(idle, k);
  }
  return 0;
}

}  // namespace xyl
