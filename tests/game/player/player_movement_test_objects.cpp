// The movement tests' character and probes. The test character sets what a character's Create
// would for moving (speeds, animation speeds, the sprite lists) and its Step ends in its state
// script, as each character's Step does. The probes stand in for state scripts by script index.
#include "game/player/CharacterSetUp.h"
#include "game/player/PlayerMovement.h"
// Last: it defines the `with` block of game code.
#include "game/player/PlayerTestObjects.h"

#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(test_state_ran, test_state_self);
KW_INSTANCE_VARS(allow_shoot, allow_reload, allow_grenade, shadow_x_scale, character, move_speed_def,
                 move_speed_stealth, move_speed, image_speed_def, image_speed_stealth, sprite_list_idle,
                 sprite_list_idle_sneak, sprite_list_stim, sprite_list_walk, sprite_list_run, sprite_list_pickup_idle,
                 sprite_list_pickup_move, sprite_list_base_melee, sprite_list_base_sneak_melee, sprite_list_walk_melee,
                 sprite_list_run_melee, sprite_list_base_shoot, sprite_list_base_sneak_shoot, sprite_list_run_shoot);
KW_BUILTIN_VARS(id);

KW_EVENT(obj_movement_test, Create_0) {
  event_inherited();
  allow_shoot = 1;
  allow_reload = 1;
  allow_grenade = 1;
  shadow_x_scale = 1;
  character = "test";
  move_speed_def = 1.75;
  move_speed_stealth = 1.2;
  move_speed = move_speed_def;
  image_speed_def = 0.6;
  image_speed_stealth = 0.66;
  // Distinct numbers per list, so that each result tells its list; none holds the medkit's 80.
  sprite_list_idle = character_new_list({68, 70, 69, 71});
  sprite_list_idle_sneak = character_new_list({64, 66, 65, 67});
  sprite_list_stim = character_new_list({200, 201, 202, 203});
  sprite_list_walk = character_new_list({2, 3, 4, 5});
  sprite_list_run = character_new_list({60, 61, 62, 63});
  sprite_list_pickup_idle = character_new_list({72, 74, 73, 75});
  sprite_list_pickup_move = character_new_list({76, 78, 77, 79});
  sprite_list_base_melee = character_new_list({10, 12, 11, 13});
  sprite_list_base_sneak_melee = character_new_list({14, 16, 15, 17});
  sprite_list_walk_melee = character_new_list({18, 19, 20, 21});
  sprite_list_run_melee = character_new_list({30, 31, 32, 33});
  sprite_list_base_shoot = character_new_list({42, 43, 44, 45});
  sprite_list_base_sneak_shoot = character_new_list({46, 47, 48, 49});
  sprite_list_run_shoot = character_new_list({58, 59, 86, 85});
  player_test_idle_actions();
}

KW_EVENT(obj_movement_test, Step_0) {
  event_inherited();
  player_run_state();
}

// Runs the state machine once on self.
KW_SCRIPT(player_test_run_state) {
  player_run_state();
  return 0;
}

// Probes in place of the state scripts: each records its code and the instance it ran for.
#define KW_STATE_PROBE_(code)                 \
  KW_SCRIPT(player_state_probe_##code) {      \
    global::test_state_ran = code;            \
    global::test_state_self = id;             \
    return 0;                                 \
  }                                           \
  static_assert(true)

KW_STATE_PROBE_(0);
KW_STATE_PROBE_(1);
KW_STATE_PROBE_(2);
KW_STATE_PROBE_(3);
KW_STATE_PROBE_(4);
KW_STATE_PROBE_(5);
KW_STATE_PROBE_(6);
KW_STATE_PROBE_(7);
KW_STATE_PROBE_(8);
KW_STATE_PROBE_(9);
KW_STATE_PROBE_(10);
KW_STATE_PROBE_(11);
KW_STATE_PROBE_(12);
KW_STATE_PROBE_(13);
KW_STATE_PROBE_(177);
KW_STATE_PROBE_(178);
// The script indices between the state codes.
KW_SCRIPT(player_state_probe_none) {
  global::test_state_ran = -1;
  return 0;
}

}  // namespace xyl

namespace xyl {

KW_GLOBALS(test_pad_up, test_pad_down, test_pad_left, test_pad_right, test_pad_calls);

// In place of the input library's action check: answers the pad's four direction actions from
// globals and records the order of the actions asked for as digits (action + 1).
KW_SCRIPT(player_test_action_check) {
  const Value action = argument[1];
  global::test_pad_calls = global::test_pad_calls * Value(10) + action + Value(1);
  if (action == 0) return global::test_pad_up;
  if (action == 1) return global::test_pad_down;
  if (action == 2) return global::test_pad_left;
  if (action == 3) return global::test_pad_right;
  return 0;
}

}  // namespace xyl
