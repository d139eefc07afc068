// The prologue's news broadcast around the news panel: the reporter fades out when the panel is
// done and hands over to the screen, the screen narrows and brings in Dodor, who gets up two
// seconds later and holds his last frame. Each relay hands over by a flag on the next object.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(dim);
KW_INSTANCE_VARS(flag_appear, flag_exit, flag_swipe, call_end);
KW_BUILTIN_VARS(image_speed, image_alpha, image_xscale, image_index, alarm, room_speed);
KW_FUNCTIONS(instance_create_layer, instance_destroy);
KW_OBJECTS(obj_screen, obj_dodor_standing);

KW_EVENT(obj_reporter, PreCreate_0) { event_inherited(); }

KW_EVENT(obj_reporter, Create_0) {
  image_speed = 0;
  image_alpha = 0;
  flag_appear = 0;
  flag_exit = 0;
}

KW_EVENT(obj_reporter, Step_0) {
  if (flag_appear == 1 && flag_exit == 0) {
    if (image_alpha < 0.8) image_alpha += 0.01;
  }
  if (flag_exit == 1) {
    image_alpha -= 0.01;
    if (image_alpha < 0) {
      flag_exit.of(obj_screen) = 1;
      instance_destroy();
    }
  }
}

KW_EVENT(obj_screen, PreCreate_0) { event_inherited(); }

KW_EVENT(obj_screen, Create_0) {
  image_xscale = 0;
  image_alpha = 0.2;
  flag_swipe = 0;
  flag_exit = 0;
}

KW_EVENT(obj_screen, Step_0) {
  if (flag_swipe == 1 && flag_exit == 0) {
    if (image_xscale < 1) image_xscale += 0.005;
  }
  if (flag_exit == 1) {
    image_xscale -= 0.005;
    if (image_xscale < 0) {
      instance_create_layer(380, 300, "Instances", obj_dodor_standing);
      alarm.of(obj_dodor_standing)[0] = room_speed * 2;
      instance_destroy();
    }
  }
}

KW_EVENT(obj_dialogue_window, PreCreate_0) { event_inherited(); }

KW_EVENT(obj_dialogue_window, Create_0) { image_alpha = 0; }

KW_EVENT(obj_dodor_standing, PreCreate_0) { event_inherited(); }

KW_EVENT(obj_dodor_standing, Create_0) {
  image_speed = 0;
  call_end = 0;
}

KW_EVENT(obj_dodor_standing, Alarm_0) { image_speed = 0.5; }

KW_EVENT(obj_dodor_standing, Alarm_1) { global::dim = 0; }

KW_EVENT(obj_dodor_standing, Alarm_2) { global::dim = 1; }

KW_EVENT(obj_dodor_standing, Step_0) {
  if (call_end == 1) {
    image_index = 0;
    image_speed = 0.5;
    call_end = 0;
    alarm[1] = room_speed * 6;
    alarm[2] = room_speed * 3;
  }
}

// Holds the last frame: -1 draws as the last frame and ends the animation again every step.
KW_EVENT(obj_dodor_standing, Other_7) { image_index = -1; }

}  // namespace xyl
