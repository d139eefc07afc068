// obj_talent_menu in gamepad mode: the pad directions and the arrow and W, A, S, D keys step the
// selection cursor over the 4 by 4 grid and the button row above it (row -1: BACK at columns 0
// and 1, FINISH at 2 and 3), wrapping from the last tree to the button row and back; the right
// stick moves the pointer.
#include "game/menus/TalentMenuDraw.h"

#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(sound_em, controller_sens);
KW_INSTANCE_VARS(controller_x_pos, controller_y_pos, cycle_up, cycle_down, cycle_left, cycle_right, haxis, vaxis);
KW_FUNCTIONS(keyboard_check_pressed, max, abs, audio_play_sound_on, window_mouse_get_x, window_mouse_get_y);
KW_SCRIPTS(input_action_check_pressed, input_check_axis_raw, mouse_set);
KW_CONSTANTS(vk_up, vk_down, vk_left, vk_right, gp_axisrh, gp_axisrv);

namespace {

constexpr int kCursorSound = 202;
constexpr int kKeyW = 87;
constexpr int kKeyS = 83;
constexpr int kKeyA = 65;
constexpr int kKeyD = 68;

}  // namespace

void talent_menu_navigate() {
  Value move_up = 0;
  Value move_down = 0;
  Value move_right = 0;
  Value move_left = 0;
  const Value up = input_action_check_pressed(0, 0);
  const Value down = input_action_check_pressed(0, 1);
  const Value left = input_action_check_pressed(0, 2);
  const Value right = input_action_check_pressed(0, 3);
  const Value v_press = down - up;
  const Value h_press = right - left;

  // One pad direction a frame; a latch holds only its own direction until the pad is neutral.
  if (v_press < -0.2 && cycle_up == 0) {
    move_up = 1;
    cycle_up = 1;
  } else if (v_press > 0.2 && cycle_down == 0) {
    move_down = 1;
    cycle_down = 1;
  } else if (h_press > 0.2 && cycle_right == 0) {
    move_right = 1;
    cycle_right = 1;
  } else if (h_press < -0.2 && cycle_left == 0) {
    move_left = 1;
    cycle_left = 1;
  } else if (v_press > -0.2 && v_press < 0.2 && h_press > -0.2 && h_press < 0.2) {
    cycle_up = 0;
    cycle_down = 0;
    cycle_right = 0;
    cycle_left = 0;
  }

  Value y_step = 0;
  Value x_step = 0;
  y_step -= move_up;
  y_step += move_down;
  x_step -= move_left;
  x_step += move_right;
  y_step -= max(keyboard_check_pressed(vk_up), keyboard_check_pressed(kKeyW), 0);
  y_step += max(keyboard_check_pressed(vk_down), keyboard_check_pressed(kKeyS), 0);
  x_step -= max(keyboard_check_pressed(vk_left), keyboard_check_pressed(kKeyA), 0);
  x_step += max(keyboard_check_pressed(vk_right), keyboard_check_pressed(kKeyD), 0);

  if (y_step != 0) {
    audio_play_sound_on(global::sound_em, kCursorSound, false, 100);
    controller_y_pos += y_step;
    if (controller_y_pos < -1) controller_y_pos = 3;
    if (controller_y_pos > 3) controller_y_pos = -1;
  }
  if (x_step != 0) {
    audio_play_sound_on(global::sound_em, kCursorSound, false, 100);
    // On the button row a step crosses to the other button.
    if (controller_y_pos == -1) {
      controller_x_pos += x_step * 2;
    } else {
      controller_x_pos += x_step;
    }
    if (controller_x_pos < 0) controller_x_pos = 3;
    if (controller_x_pos > 3) controller_x_pos = 0;
  }
}

void talent_menu_steer() {
  haxis = input_check_axis_raw(0, gp_axisrh);
  vaxis = input_check_axis_raw(0, gp_axisrv);
  const Value sens = global::controller_sens;
  if (abs(haxis) > 0.2 || abs(vaxis) > 0.2) {
    const Value new_mouse_x = window_mouse_get_x() + haxis * sens;
    const Value new_mouse_y = window_mouse_get_y() + vaxis * sens;
    mouse_set(new_mouse_x, new_mouse_y);
  }
}

}  // namespace xyl
