// The game's own cursor record (Mouse_X, Mouse_Y and the room position under it), the system
// cursor moved with it, the cursor sprite drawn while no menu is active, and the room to GUI
// conversion used to place GUI drawings over room positions.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(Mouse_X, Mouse_Y, Mouse_X_World, Mouse_Y_World, Mouse_Sprite_Previous, Gui_Scale_W, Gui_Scale_H, AppWidth,
           AppHeight);
KW_INSTANCE_VARS(active);
KW_BUILTIN_VARS(view_camera);
KW_FUNCTIONS(clamp, window_get_width, window_get_height, window_mouse_set, view_get_camera, camera_get_view_x,
             camera_get_view_y, camera_get_view_width, camera_get_view_height, draw_set_alpha, draw_sprite_ext,
             point_distance, point_direction, lengthdir_x, lengthdir_y);
KW_OBJECTS(obj_menu_parent);

// The stored position is clamped to the window first, so the room position derived from it stays
// consistent with it. Window pixels become GUI units through Gui_Scale, then room units through
// the view size over 1920 by 1080. With a Gui_Scale_W of 1 and a view 960 wide, Mouse_X 960 lands
// 480 right of the view's left edge.
KW_SCRIPT(mouse_set) {
  global::Mouse_X = argument[0];
  global::Mouse_Y = argument[1];
  global::Mouse_X = clamp(global::Mouse_X, 0, window_get_width());
  global::Mouse_Y = clamp(global::Mouse_Y, 0, window_get_height());
  const Value camera = view_get_camera(0);
  const Value scale_w = camera_get_view_width(view_camera[0]) / Value(1920);
  const Value scale_h = camera_get_view_height(view_camera[0]) / Value(1080);
  global::Mouse_X_World = camera_get_view_x(camera) + (global::Mouse_X * global::Gui_Scale_W) * scale_w;
  global::Mouse_Y_World = camera_get_view_y(camera) + (global::Mouse_Y * global::Gui_Scale_H) * scale_h;
  return 0;
}

// Takes the position unclamped and moves the system cursor too; the room position keeps its value
// from the last mouse_set.
KW_SCRIPT(mouse_set_real) {
  global::Mouse_X = argument[0];
  global::Mouse_Y = argument[1];
  window_mouse_set(argument[0], argument[1]);
  return 0;
}

KW_SCRIPT(mouse_device_x_console) { return global::Mouse_X; }

KW_SCRIPT(mouse_device_y_console) { return global::Mouse_Y; }

KW_SCRIPT(draw_mouse_console) {
  bool hidden = false;
  // Inside the loop, active is read from each menu instance in turn; one active menu is enough to
  // hide the cursor.
  with (obj_menu_parent) {
    if (active) {
      hidden = true;
      break;
    }
  }
  if (!hidden) {
    draw_set_alpha(1);
    draw_sprite_ext(global::Mouse_Sprite_Previous, 0, global::Mouse_X, global::Mouse_Y, 1, 1, 0, 16777215, 1);
  }
  return 0;
}

KW_SCRIPT(mouse_input_bypass) { return 0; }

KW_SCRIPT(display_convert_world_to_gui) {
  const Value camera = view_get_camera(0);
  // One factor, taken from the widths, scales both axes, so the direction from the view centre is
  // kept. With AppWidth 1920 and a view 960 wide, a point 100 right of the centre gets x 960 + 200
  // = 1160.
  const Value scale = global::AppWidth / camera_get_view_width(camera);
  const Value cx = camera_get_view_x(camera) + camera_get_view_width(camera) * Value(0.5);
  const Value cy = camera_get_view_y(camera) + camera_get_view_height(camera) * Value(0.5);
  const Value d = point_distance(cx, cy, argument[0], argument[1]) * scale;
  const Value a = point_direction(cx, cy, argument[0], argument[1]);
  Value result;
  // The result is an array: x at 0, y at 1.
  result.set_at(0, global::AppWidth * Value(0.5) + lengthdir_x(d, a));
  result.set_at(1, global::AppHeight * Value(0.5) + lengthdir_y(d, a));
  return result;
}

}  // namespace xyl
