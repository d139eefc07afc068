// State 33, patrol: the walk itself is the patrol path the room started; this adds the turn on the
// spot, the perception step, the two pauses along the path and the hand-over to investigation.
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(rotate, rotate_speed, move_angle, patrol_pause, patrol_pause_switch, patrol_pause_flag,
                 patrol_pause_counter, patrol_pause_threshold, investigating, investigate_x, investigate_y, state);
KW_BUILTIN_VARS(x, y, path_position);
KW_FUNCTIONS(point_distance, abs);
KW_SCRIPTS(scr_perceive);

namespace {

constexpr int kPatrol = 33;       // scr_patrol_state
constexpr int kInvestigate = 34;  // scr_investigate_state

// The first step inside a pause window raises the flag; the count starts on the next.
void hold_pause() {
  if (patrol_pause_flag == 0) {
    patrol_pause_flag = 1;
  } else {
    patrol_pause_counter = patrol_pause_counter + 1;
  }
}

}  // namespace

KW_SCRIPT(scr_patrol_state) {
  if (rotate) {
    move_angle = move_angle + rotate_speed;
    // The wrap is at 359, and lands on exactly 0.
    if (move_angle >= 359) move_angle = 0;
  }

  scr_perceive();

  if (patrol_pause == 1) {
    if (abs(path_position - 0.95) < 0.01 && patrol_pause_switch == -1) {
      hold_pause();
    } else if (abs(path_position - 0.45) < 0.01 && patrol_pause_switch == 1) {
      hold_pause();
    } else {
      patrol_pause_counter = 0;
      patrol_pause_flag = 0;
    }
    if (patrol_pause_counter >= patrol_pause_threshold) {
      patrol_pause_counter = 0;
      patrol_pause_flag = 0;
      patrol_pause_switch = patrol_pause_switch * -1;
    }
  }

  if (investigating && state == kPatrol) {
    if (point_distance(x, y, investigate_x, investigate_y) < 35) {
      investigating = 0;
      state = kInvestigate;
    }
  }
  return 0;
}

}  // namespace xyl
