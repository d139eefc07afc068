// The held-direction reading of the player's states and their standing-sprite facing tests.
#include "game/player/PlayerStateShared.h"

#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(controller, right_keyboard, left_keyboard, down_keyboard, up_keyboard);
KW_INSTANCE_VARS(xaxis, yaxis, stim, sprite_list_walk, sprite_list_run, sprite_list_base_shoot, sprite_list_run_shoot,
                 sprite_list_base_melee, sprite_list_walk_melee, sprite_list_idle, sprite_list_stim);
KW_BUILTIN_VARS(hspeed, vspeed, sprite_index);
KW_FUNCTIONS(ds_list_find_value);
KW_SCRIPTS(scr_check_key, input_action_check);

namespace {

// Beyond the dead zone a pushed direction counts as a full one.
Value snap(const Value& axis) {
  if (axis > 0.3) return 1;
  if (axis < -0.3) return -1;
  return 0;
}

}  // namespace

void player_state_read_axes() {
  // Kept axes that no reading has set yet count as no direction held (nothing else sets them
  // before the first reading, and a read of an unset variable stops the game).
  if (!xaxis.is_set()) xaxis = 0;
  if (!yaxis.is_set()) yaxis = 0;
  if (global::controller == 0) {
    // In each difference the second term is read first.
    Value left = scr_check_key(global::left_keyboard, 0);
    xaxis = scr_check_key(global::right_keyboard, 0) - left;
    Value up = scr_check_key(global::up_keyboard, 0);
    yaxis = scr_check_key(global::down_keyboard, 0) - up;
  } else if (global::controller == 1) {
    Value up = input_action_check(0, 0);
    yaxis = input_action_check(0, 1) - up;
    Value left = input_action_check(0, 2);
    xaxis = input_action_check(0, 3) - left;
    xaxis = snap(xaxis);
    yaxis = snap(yaxis);
  }
}

Value player_state_standing_sprite(Value sprite, std::initializer_list<Value> lists, const Value& target,
                                   bool with_medkit) {
  for (int k = 0; k < 4; ++k) {
    bool found = with_medkit && k == 3 && sprite == kMedkitStartSprite;
    for (const Value& list : lists) {
      if (found) break;
      found = sprite == ds_list_find_value(list, k);
    }
    if (found) sprite = ds_list_find_value(target, k);
  }
  return sprite;
}

void player_state_stim_standing() {
  if (stim == 1 && vspeed == 0 && hspeed == 0) {
    sprite_index = player_state_standing_sprite(
        sprite_index,
        {sprite_list_walk, sprite_list_run, sprite_list_base_shoot, sprite_list_run_shoot, sprite_list_base_melee,
         sprite_list_walk_melee, sprite_list_idle},
        sprite_list_stim, false);
  }
}

}  // namespace xyl
