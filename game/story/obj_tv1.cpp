// obj_tv1: the reporter screen. The reporter stands in the middle of the view in the room's own
// Draw pass and talks while the broadcast's box types; two seconds in it switches the box on, and
// once the box slides out after its last line the fade ends the level.
#include "game/story/TvScreens.h"

#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(reporter_sprite_index, dim_out);
KW_BUILTIN_VARS(image_speed, alarm, room_speed, x, y, view_camera);
KW_FUNCTIONS(draw_sprite, camera_get_view_width, camera_get_view_height);

namespace {
constexpr int kReporter = 959;
}  // namespace

KW_EVENT(obj_tv1, PreCreate_0) { event_inherited(); }

KW_EVENT(obj_tv1, Create_0) {
  image_speed = 0;
  alarm[0] = room_speed * 2;
  x = 0;
  y = 0;
  reporter_sprite_index = 0;
  dim_out = 0;
}

KW_EVENT(obj_tv1, Alarm_0) { tv_switch_box_on(); }

KW_EVENT(obj_tv1, Alarm_1) { tv_hand_over(); }

KW_EVENT(obj_tv1, Step_0) { tv_stick_cursor(); }

KW_EVENT(obj_tv1, Draw_0) {
  tv_reporter_frames(true);
  draw_sprite(kReporter, reporter_sprite_index, camera_get_view_width(view_camera[0]) / 2,
              camera_get_view_height(view_camera[0]) / 2);
}

}  // namespace xyl
