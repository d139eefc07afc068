// The states in which the character takes no input: 8 scr_dialogue_state and 13
// scr_stationary_state (held in place), 11 scr_medkit_state (Dodor heals; it ends itself at full
// health) and 12 scr_death_state (everything stops on the frame it had).
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(hp, max_hp, medkit_cooldown, stored_state, state);
KW_BUILTIN_VARS(hspeed, vspeed, speed, image_speed, sprite_index, alarm);

namespace {

constexpr int kMoveState = 0;     // scr_move_state
constexpr int kMedkitState = 11;  // scr_medkit_state
constexpr int kMedkitEndSprite = 71;

void hold_still() {
  hspeed = 0;
  vspeed = 0;
}

}  // namespace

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
