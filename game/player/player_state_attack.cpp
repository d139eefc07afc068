// State 4, scr_attack_state: the step of a melee press. It restarts the swing counter, plays one
// swish, gives the character one step along the held direction, arms the swing timer and hands
// back to the state it interrupted at once. The swing itself is drawn by the melee animation.
#include "game/player/PlayerMovement.h"
#include "game/player/PlayerStateShared.h"

#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(sound_em);
KW_INSTANCE_VARS(state, stored_state, melee_sprite_index, melee_sprite_flag, melee_sprite_duration, xaxis, yaxis, dir,
                 len, move_speed, stim_speed, speed_mult, sound_list_melee_swish);
KW_BUILTIN_VARS(hspeed, vspeed, alarm);
KW_FUNCTIONS(point_direction, lengthdir_x, lengthdir_y, irandom_range, ds_list_size, ds_list_find_value,
             audio_play_sound_on);
KW_SCRIPTS(scr_check_collisions);

namespace {

constexpr int kMoveState = 0;    // scr_move_state
constexpr int kAttackState = 4;  // scr_attack_state

}  // namespace

KW_SCRIPT(scr_attack_state) {
  melee_sprite_index = 0;
  melee_sprite_flag = 1;
  player_read_axes();
  dir = point_direction(0, 0, xaxis, yaxis);
  const Value swish = ds_list_find_value(sound_list_melee_swish,
                                         irandom_range(0, ds_list_size(sound_list_melee_swish) - 1));
  audio_play_sound_on(global::sound_em, swish, 0, 100);
  if (xaxis == 0 && yaxis == 0) {
    len = 0;
  } else {
    len = move_speed * stim_speed * speed_mult;
  }
  hspeed = lengthdir_x(len, dir);
  vspeed = lengthdir_y(len, dir);
  scr_check_collisions();
  alarm[11] = melee_sprite_duration;
  // A shot taken in the step a charge ended in this state stores this state itself: handing back
  // to it would swing again every step, so that swing ends in the walk.
  state = stored_state == kAttackState ? Value(kMoveState) : Value(stored_state);
  return 0;
}

}  // namespace xyl
