// The upgrade screen's focus cell in gamepad mode: two columns (the first and second upgrade) by
// five rows (NEXT, then the ability slots q, e, f, p). The left stick moves it once per push (a
// direction's latch holds until the stick is back inside +-0.4 on both axes), the arrows and
// W, A, S, D once per press; both wrap to the far end.
#include "game/menus/UpgradeMenu.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(sound_em);
KW_INSTANCE_VARS(controller_x_pos, controller_y_pos, cycle_up, cycle_down, cycle_right, cycle_left, mouse_active);
KW_FUNCTIONS(keyboard_check_pressed, max, audio_play_sound_on);
KW_SCRIPTS(input_check_axis_raw);
KW_CONSTANTS(gp_axislh, gp_axislv);

namespace {

constexpr int kMoveSound = 202;
constexpr int kUp = 38, kDown = 40, kLeft = 37, kRight = 39;
constexpr int kW = 87, kS = 83, kA = 65, kD = 68;

Value pressed(int arrow, int letter) { return max(keyboard_check_pressed(arrow), keyboard_check_pressed(letter), 0); }

}  // namespace

void upgrade_menu_navigate() {
  int stick_up = 0, stick_down = 0, stick_right = 0, stick_left = 0;
  const Value axis_v = input_check_axis_raw(0, gp_axislv);
  const Value axis_h = input_check_axis_raw(0, gp_axislh);
  if (axis_v < -0.4 && cycle_up == 0) {
    stick_up = 1;
    cycle_up = 1;
  } else if (axis_v > 0.4 && cycle_down == 0) {
    stick_down = 1;
    cycle_down = 1;
  } else if (axis_h > 0.4 && cycle_right == 0) {
    stick_right = 1;
    cycle_right = 1;
  } else if (axis_h < -0.4 && cycle_left == 0) {
    stick_left = 1;
    cycle_left = 1;
  } else if (axis_v > -0.4 && axis_v < 0.4 && axis_h > -0.4 && axis_h < 0.4) {
    cycle_up = 0;
    cycle_down = 0;
    cycle_right = 0;
    cycle_left = 0;
  }
  Value move_v = 0;
  Value move_h = 0;
  if (mouse_active == 0) {
    move_v = move_v - stick_up + stick_down;
    move_h = move_h - stick_left + stick_right;
  }
  move_v -= pressed(kUp, kW);
  move_v += pressed(kDown, kS);
  move_h -= pressed(kLeft, kA);
  move_h += pressed(kRight, kD);
  if (move_v != 0) {
    mouse_active = 0;
    audio_play_sound_on(global::sound_em, kMoveSound, 0, 100);
    controller_y_pos += move_v;
    if (controller_y_pos < 0) controller_y_pos = 4;
    if (controller_y_pos > 4) controller_y_pos = 0;
  }
  if (move_h != 0) {
    mouse_active = 0;
    audio_play_sound_on(global::sound_em, kMoveSound, 0, 100);
    controller_x_pos += move_h;
    if (controller_x_pos < 0) controller_x_pos = 1;
    if (controller_x_pos > 1) controller_x_pos = 0;
  }
}

}  // namespace xyl
