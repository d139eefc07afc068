// The Begin and End Step of obj_player_parent. The Begin Step empties the grid of items in reach
// (the items fill it again during the step) and, with a gamepad, turns the sticks into the aim
// direction. The End Step does the bookkeeping that follows the state script: an invisible
// character makes no noise, the attack timer stands still during a pause, the nearest item in
// reach is outlined, a character out of health dies, and the position and stealth status are
// published for the enemies.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(controller, pause, god_mode, Gamepad_Main, PlayerInvisible, PlayerHidden, PlayerX, PlayerY);
KW_INSTANCE_VARS(item_grid, stick_attack, stick_angle, l_haxis, l_vaxis, r_haxis, r_vaxis, active, fading, state,
                 stored_state, invisible, noise_level, player_sound, objective_invincible, draw_outline, hp, hidden);
KW_BUILTIN_VARS(x, y, alarm);
KW_FUNCTIONS(ds_grid_destroy, ds_grid_create, ds_grid_sort, ds_grid_height, ds_grid_get, instance_exists,
             point_direction, abs, gamepad_set_vibration);
KW_SCRIPTS(input_check_axis_raw, scr_check_hidden, instance_activation_handle);
KW_OBJECTS(obj_menu_parent);
KW_CONSTANTS(gp_axislh, gp_axislv, gp_axisrh, gp_axisrv);

namespace {

constexpr double kStickDeadZone = 0.2;
constexpr int kDeathState = 12;  // scr_death_state

}  // namespace

KW_EVENT(obj_player_parent, Step_1) {
  ds_grid_destroy(item_grid);
  item_grid = ds_grid_create(2, 0);
  if (global::controller == 1) {
    stick_attack = 1;
    l_haxis = input_check_axis_raw(0, gp_axislh);
    l_vaxis = input_check_axis_raw(0, gp_axislv);
    r_haxis = input_check_axis_raw(0, gp_axisrh);
    r_vaxis = input_check_axis_raw(0, gp_axisrv);
    // A menu in control takes the right stick for itself; one fading out does not.
    bool rightStickAllowed = true;
    if (instance_exists(obj_menu_parent)) {
      with (obj_menu_parent) {
        if (active == 1 && fading == 0) rightStickAllowed = false;
      }
    }
    if (!rightStickAllowed) {
      r_haxis = 0;
      r_vaxis = 0;
    }
    if (abs(l_haxis) > kStickDeadZone || abs(l_vaxis) > kStickDeadZone) {
      stick_angle = point_direction(0, 0, l_haxis, l_vaxis);
    }
    if (abs(r_haxis) > kStickDeadZone || abs(r_vaxis) > kStickDeadZone) {
      stick_attack = 0;
      stick_angle = point_direction(0, 0, r_haxis, r_vaxis);
    }
  }
}

KW_EVENT(obj_player_parent, Step_2) {
  if (state == 0) stored_state = 0;
  if (invisible) noise_level = 0;
  const Value source = player_sound;
  if (instance_exists(source)) noise_level.of(source) = noise_level;
  objective_invincible = 0;
  // The alarm phase takes one off again next step: during a pause the timer stands still.
  if (global::pause == 1 && alarm[11] != -1) alarm[11] = alarm[11] + Value(1);
  ds_grid_sort(item_grid, 1, true);
  if (ds_grid_height(item_grid) > 0) {
    const Value nearest = ds_grid_get(item_grid, 0, 0);
    if (instance_exists(nearest)) draw_outline.of(nearest) = 1;
  }
  scr_check_hidden();
  if (hp < 1 && global::god_mode == 0) {
    state = kDeathState;
    gamepad_set_vibration(global::Gamepad_Main, 0, 0);
  }
  global::PlayerInvisible = invisible;
  global::PlayerHidden = hidden;
  global::PlayerX = x;
  global::PlayerY = y;
  instance_activation_handle();
}

}  // namespace xyl
