// The TV screens' shared sections (see TvScreens.h).
#include "game/story/TvScreens.h"

#include "game/framework/GameCode.h"

namespace xyl {

// Works on the variables of whichever TV object calls it, and reads the dialogue box's progress to
// drive that object's reporter. Where latching is requested, the finished box arms the caller's
// alarm 1, whose event calls tv_hand_over.
KW_GLOBALS(controller, controller_sens);
KW_INSTANCE_VARS(haxis, vaxis, reporter_sprite_index, dim_out, flag_active, slide_in, characters, message_length,
                 dim_speed, dim_alpha, alarm_time, dim_music_flag, dim_ambience_flag);
KW_BUILTIN_VARS(alarm);
KW_FUNCTIONS(abs, window_mouse_get_x, window_mouse_get_y, instance_exists, instance_create_layer);
KW_SCRIPTS(input_check_axis_raw, mouse_set);
KW_OBJECTS(obj_dialogue, obj_dim);
KW_CONSTANTS(gp_axisrh, gp_axisrv);

void tv_stick_cursor() {
  if (global::controller == 1) {
    haxis = input_check_axis_raw(0, gp_axisrh);
    vaxis = input_check_axis_raw(0, gp_axisrv);
    // Either axis beyond 0.2 moves the cursor on both; smaller readings on both are ignored, so a
    // resting stick does not make it drift.
    if (abs(haxis) > 0.2 || abs(vaxis) > 0.2) {
      mouse_set(window_mouse_get_x() + haxis * global::controller_sens,
                window_mouse_get_y() + vaxis * global::controller_sens);
    }
  }
}

void tv_switch_box_on() {
  if (instance_exists(obj_dialogue)) flag_active.of(obj_dialogue) = 1;
}

void tv_reporter_frames(bool latch) {
  if (!instance_exists(obj_dialogue)) return;
  if (flag_active.of(obj_dialogue) == 1 && slide_in.of(obj_dialogue) == 1) {
    reporter_sprite_index += 0.15;
  } else {
    reporter_sprite_index = 0;
  }
  if (reporter_sprite_index > 1000) reporter_sprite_index = 0;
  // Runs after the advance, so a fully typed line holds frame 0 even while the box is still
  // active.
  if (characters.of(obj_dialogue) >= message_length.of(obj_dialogue)) reporter_sprite_index = 0;
  // dim_out lets this happen once; otherwise each draw would set the alarm to 1 again.
  if (latch && slide_in.of(obj_dialogue) == 0 && dim_out == 0) {
    alarm[1] = 1;
    dim_out = 1;
  }
}

void tv_hand_over() {
  const Value fade = instance_create_layer(0, 0, "controllers", obj_dim);
  dim_speed.of(fade) = -0.01;
  dim_alpha.of(fade) = 0;
  alarm_time.of(fade) = 1;
  dim_music_flag.of(fade) = 0;
  dim_ambience_flag.of(fade) = 0;
}

}  // namespace xyl
