// The sprite choice of non-player characters and guards: the walking sprite of the facing while
// the instance has moved since (previous x, previous y), with a footstep from `sound_list_step`
// on frames 0 and 4 of a walking person; at rest the idle sprite.
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(move_angle, rotate, life_type, enemy_em, sound_list_step, step_index, step_current);
KW_BUILTIN_VARS(x, y, sprite_index, image_index);
KW_FUNCTIONS(ds_list_find_value, ds_list_size, irandom, floor, audio_play_sound_on);

namespace {

// The facing of `angle`: 0 right from 325 to 35 degrees, 1 up, 2 left from 145 to 215, 3 down.
int facing(const Value& angle) {
  if (angle >= 35 && angle < 145) return 1;
  if (angle >= 145 && angle < 215) return 2;
  if (angle >= 215 && angle < 325) return 3;
  return 0;
}

void footstep() {
  if (life_type != "human") return;
  const Value frame = floor(image_index);
  if ((frame != 0 && frame != 4) || frame == step_current) return;
  step_current = frame;
  step_index = irandom(ds_list_size(sound_list_step) - 1);
  audio_play_sound_on(enemy_em, ds_list_find_value(sound_list_step, step_index), 0, 1);
}

}  // namespace

KW_SCRIPT(scr_set_sprite_list) {
  const Value walking = argument[0];
  const Value idle = argument[1];
  if (x != argument[2] || y != argument[3]) {
    sprite_index = ds_list_find_value(walking, facing(move_angle));
    footstep();
    return 0;
  }
  if (rotate == 1) {
    sprite_index = ds_list_find_value(idle, facing(move_angle));
    return 0;
  }
  // A walking sprite showing becomes the idle sprite of the same facing.
  for (int k = 0; k < 4; ++k) {
    if (sprite_index == ds_list_find_value(walking, k)) {
      sprite_index = ds_list_find_value(idle, k);
      break;
    }
  }
  return 0;
}

}  // namespace xyl
