// The state machine of the player characters and its walking state (state 0): each step the
// character runs the script of its state; on foot it reads the held direction, moves through a
// movement engine and makes its walking noise once it has actually moved.
#include <cmath>

#include "game/player/PlayerMovement.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(controller, right_keyboard, left_keyboard, down_keyboard, up_keyboard);
KW_INSTANCE_VARS(state, move_speed, move_speed_def, stim_speed, speed_mult, image_speed_def, noise_level,
                 noise_level_def, xaxis, yaxis, dir, has_shot, has_melee);
KW_BUILTIN_VARS(image_speed, hspeed, vspeed, alarm);
KW_FUNCTIONS(script_execute, point_direction, instance_exists);
KW_SCRIPTS(scr_check_key, input_action_check, scr_movement_engine, scr_movement_engine_attack);
KW_OBJECTS(obj_dodor);

namespace {

constexpr double kDeadZone = 0.3;
constexpr double kWalkingNoise = 100;  // pixels within which enemies hear a walking character

// A pad direction is digital once past the dead zone.
Value dead_zone(const Value& axis) {
  if (axis > kDeadZone) return 1;
  if (axis < -kDeadZone) return -1;
  return 0;
}

}  // namespace

void player_run_state() {
  const double code = Value(state).real();
  script_execute(std::trunc(code));
}

void player_read_axes() {
  // Axes that no reading has set yet count as no direction held: nothing else sets them, and with
  // a controller value other than 0 and 1 they are kept as they are.
  if (!xaxis.is_set()) xaxis = 0;
  if (!yaxis.is_set()) yaxis = 0;
  if (global::controller == 0) {
    // The second term of each difference is read first.
    const Value left = scr_check_key(global::left_keyboard, 0);
    xaxis = scr_check_key(global::right_keyboard, 0) - left;
    const Value up = scr_check_key(global::up_keyboard, 0);
    yaxis = scr_check_key(global::down_keyboard, 0) - up;
  } else if (global::controller == 1) {
    const Value up = input_action_check(0, 0);
    yaxis = input_action_check(0, 1) - up;
    const Value left = input_action_check(0, 2);
    xaxis = input_action_check(0, 3) - left;
    xaxis = dead_zone(xaxis);
    yaxis = dead_zone(yaxis);
  }
}

KW_SCRIPT(scr_move_state) {
  move_speed = move_speed_def * stim_speed * speed_mult;
  image_speed = image_speed_def;
  noise_level = noise_level_def;
  player_read_axes();
  dir = point_direction(0, 0, xaxis, yaxis);
  // While Dodor's medkit starts the plain engine holds his animation.
  const bool medkitStarting = instance_exists(obj_dodor) && alarm[1] != -1;
  if ((has_shot != 0 || has_melee != 0) && !medkitStarting) {
    scr_movement_engine_attack(move_speed_def * stim_speed * speed_mult, image_speed_def, noise_level_def);
  } else {
    scr_movement_engine();
  }
  if (hspeed != 0 || vspeed != 0) noise_level = kWalkingNoise;
  return 0;
}

}  // namespace xyl
