// The camera's targets: obj_camera_follow, a free point steered with the movement keys and kept
// half a view from the room edges, and obj_camera_snap, a point other objects create to hold or
// lead the view (it follows its creator when one is set, and keeps the cursor hidden).
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(right_keyboard, left_keyboard, up_keyboard, down_keyboard, cursor_show);
KW_INSTANCE_VARS(move_speed, xaxis, yaxis, dir, len, creator);
KW_BUILTIN_VARS(x, y, hspeed, vspeed, view_camera, room_width, room_height);
KW_FUNCTIONS(instance_exists, instance_destroy, point_direction, lengthdir_x, lengthdir_y, camera_get_view_width,
             camera_get_view_height);
KW_SCRIPTS(scr_check_key);
KW_OBJECTS(obj_player_parent, obj_deactivate);

// Without a character the target starts where the layout put it.
KW_EVENT(obj_camera_follow, Create_0) {
  if (instance_exists(obj_player_parent)) {
    x = x.of(obj_player_parent);
    y = y.of(obj_player_parent);
  }
  move_speed = 15;
}

KW_EVENT(obj_camera_follow, Step_0) {
  xaxis = scr_check_key(global::right_keyboard, 0) - scr_check_key(global::left_keyboard, 0);
  yaxis = scr_check_key(global::down_keyboard, 0) - scr_check_key(global::up_keyboard, 0);
  dir = point_direction(0, 0, xaxis, yaxis);
  if (xaxis == 0 && yaxis == 0) {
    len = 0;
  } else {
    len = move_speed;
  }
  hspeed = lengthdir_x(len, dir);
  vspeed = lengthdir_y(len, dir);
  const Value hw = camera_get_view_width(view_camera[1]) / 2;
  const Value hh = camera_get_view_height(view_camera[1]) / 2;
  if (x <= hw) x = hw;
  if (x >= room_width - hw) x = room_width - hw;
  if (y <= hh) y = hh;
  if (y >= room_height - hh) y = room_height - hh;
  // The free camera wakes every part of the level the zones put to sleep.
  with (obj_deactivate) instance_destroy();
}

KW_EVENT(obj_camera_snap, Create_0) { creator = noone; }

KW_EVENT(obj_camera_snap, Step_1) { global::cursor_show = 0; }

// A creator that is gone leaves the snap where it stands.
KW_EVENT(obj_camera_snap, Step_0) {
  global::cursor_show = 0;
  if (creator != noone && instance_exists(creator)) {
    const Value cx = x.of(creator);
    const Value cy = y.of(creator);
    x = cx;
    y = cy;
  }
}

KW_EVENT(obj_camera_snap, Step_2) { global::cursor_show = 0; }

}  // namespace xyl
