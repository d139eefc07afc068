// obj_door_parent, the shared state of the door controllers: open, asked to open, how near the
// player must come, and where the door stands. Its Draw outlines the door in gold while the free
// look is on and the mouse is within 20 pixels of it.
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(interact, starting_x, clicked, sec_open, open, clickable, pickup_range);
KW_BUILTIN_VARS(x, y, id, image_speed, mouse_x, mouse_y);
KW_FUNCTIONS(instance_exists, point_direction, make_colour_rgb, draw_self);
KW_SCRIPTS(outline_init, outline_start, outline_end, scr_range_finder);
KW_OBJECTS(obj_camera_follow);

KW_EVENT(obj_door_parent, Create_0) {
  outline_init();
  image_speed = 0.6;
  interact = 0;
  starting_x = x;
  clicked = 0;
  sec_open = 0;
  open = 0;
  clickable = 1;
  pickup_range = 32;
}

KW_EVENT(obj_door_parent, Draw_0) {
  if (instance_exists(obj_camera_follow)) {
    const Value dir = point_direction(mouse_x, mouse_y, x, y);
    const Value d = scr_range_finder(mouse_x, mouse_y, dir, 20, id, false, false);
    if (d < 20 && d != -1) outline_start(1, make_colour_rgb(250, 189, 47));
  }
  draw_self();
  outline_end();
}

}  // namespace xyl
