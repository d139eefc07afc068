// obj_cursor_2: the faint second cursor of gamepad aiming, drawn in GUI space on the line from the
// player's gun to the pointer at 1/1.4 of the way. Hidden every Begin Step; the camera (or a
// conversation) switches it on for the step in which the look stick aims.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(draw_ui);
KW_INSTANCE_VARS(shoot_height);
KW_BUILTIN_VARS(x, y, depth, visible, sprite_index, cursor_sprite, mouse_x, mouse_y, view_camera, view_xport,
                view_yport);
KW_FUNCTIONS(instance_exists, application_get_position, camera_get_view_x, camera_get_view_y, camera_get_view_width,
             camera_get_view_height, display_get_gui_width, display_get_gui_height, point_direction, point_distance,
             lengthdir_x, lengthdir_y, draw_sprite_ext);
KW_OBJECTS(obj_player_parent);
KW_CONSTANTS(c_white);

KW_EVENT(obj_cursor_2, Create_0) { depth = -15998; }

KW_EVENT(obj_cursor_2, Step_1) {
  visible = false;
  sprite_index = cursor_sprite;
}

KW_EVENT(obj_cursor_2, Draw_0) {}

KW_EVENT(obj_cursor_2, Draw_75) {
  if (!instance_exists(obj_player_parent)) return;
  if (!visible) return;
  const Value app_pos = application_get_position();
  const Value cam = view_camera[0];
  const Value vx = camera_get_view_x(cam);
  const Value vy = camera_get_view_y(cam);
  const Value vw = camera_get_view_width(cam);
  const Value vh = camera_get_view_height(cam);
  const Value gw = display_get_gui_width();
  const Value gh = display_get_gui_height();
  auto gui_x = [&](const Value& rx) { return app_pos.at(0) + ((rx - vx) / vw) * gw + view_xport[0]; };
  auto gui_y = [&](const Value& ry) { return app_pos.at(1) + ((ry - vy) / vh) * gh + view_yport[0]; };
  const Value mx = gui_x(mouse_x);
  const Value my = gui_y(mouse_y);
  const Value ox = gui_x(x.of(obj_player_parent));
  const Value oy = gui_y(y.of(obj_player_parent) - shoot_height.of(obj_player_parent));
  const Value d = point_direction(ox, oy, mx, my);
  const Value r = point_distance(ox, oy, mx, my);
  const Value sx = ox + lengthdir_x(r / 1.4, d);
  const Value sy = oy + lengthdir_y(r / 1.4, d);
  if (cursor_sprite != -1 && cursor_sprite != 999 && global::draw_ui != 2) {
    draw_sprite_ext(sprite_index, 0, sx, sy, 1, 1, 0, c_white, 0.75);
  }
}

}  // namespace xyl
