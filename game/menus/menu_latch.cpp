/*
 * Turns opposing direction actions into menu pushes: their difference is compared with a
 * threshold, and a latch on the calling instance holds back a repeat of that direction until a
 * neutral reading clears it. Both readers use the same up and down latches.
 */
#include "game/menus/MenuLatch.h"

#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(cycle_up, cycle_down, cycle_right, cycle_left);
KW_SCRIPTS(input_action_check_pressed);

MenuPush menu_latched_vertical() {
  MenuPush push;
  const Value axis = input_action_check_pressed(0, 1) - input_action_check_pressed(0, 0);
  if (axis < -0.2 && cycle_up == 0) {
    push.up = 1;
    cycle_up = 1;
  } else if (axis > 0.2 && cycle_down == 0) {
    push.down = 1;
    cycle_down = 1;
  } else if (axis > -0.2 && axis < 0.2) {
    cycle_up = 0;
    cycle_down = 0;
  }
  return push;
}

MenuPush menu_latched_four_way() {
  MenuPush push;
  const Value vertical = input_action_check_pressed(0, 1) - input_action_check_pressed(0, 0);
  const Value horizontal = input_action_check_pressed(0, 3) - input_action_check_pressed(0, 2);
  // At most one direction is reported per call, vertical first. With up and right both held at 1,
  // the first call gives up, the second right, later ones nothing until both axes are neutral.
  if (vertical < -0.4 && cycle_up == 0) {
    push.up = 1;
    cycle_up = 1;
  } else if (vertical > 0.4 && cycle_down == 0) {
    push.down = 1;
    cycle_down = 1;
  } else if (horizontal > 0.4 && cycle_right == 0) {
    push.right = 1;
    cycle_right = 1;
  } else if (horizontal < -0.4 && cycle_left == 0) {
    push.left = 1;
    cycle_left = 1;
  } else if (vertical > -0.4 && vertical < 0.4 && horizontal > -0.4 && horizontal < 0.4) {
    cycle_up = 0;
    cycle_down = 0;
    cycle_right = 0;
    cycle_left = 0;
  }
  return push;
}

}  // namespace xyl
