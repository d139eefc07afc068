// Deactivation zones keep the part of a level under them asleep until the camera first reaches
// them; the shadow deactivation controller puts shadow areas to sleep in slow rooms and wakes
// those around view 0's port every Step.
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(deactive_flag, deactivate_count, deactive_threshold);
KW_BUILTIN_VARS(x, y, sprite_width, sprite_height, bbox_left, bbox_top, bbox_right, bbox_bottom, view_camera,
                view_xport, view_yport, view_wport, view_hport, room_speed);
KW_FUNCTIONS(instance_deactivate_region, instance_activate_region, instance_deactivate_object, instance_destroy,
             camera_get_view_x, camera_get_view_y, camera_get_view_width, camera_get_view_height, clamp);
KW_OBJECTS(obj_shadow);

KW_EVENT(obj_deactivate, Create_0) { deactive_flag = 1; }

KW_EVENT(obj_deactivate, Step_1) {
  if (deactive_flag) {
    instance_deactivate_region(x, y, sprite_width, sprite_height, true, true);
    deactive_flag = 0;
  }
  const Value c = view_camera[0];
  const Value vx = camera_get_view_x(c);
  const Value vy = camera_get_view_y(c);
  const Value vw = camera_get_view_width(c);
  const Value vh = camera_get_view_height(c);
  // Touching the view along an edge is not reaching it.
  if (bbox_right > vx && bbox_left < vx + vw && bbox_bottom > vy && bbox_top < vy + vh) instance_destroy();
}

KW_EVENT(obj_deactivate, Destroy_0) { instance_activate_region(x, y, sprite_width, sprite_height, true); }

KW_EVENT(obj_deactivate_controller, Create_0) {
  deactivate_count = 0;
  deactive_threshold = room_speed;
}

KW_EVENT(obj_deactivate_controller, Step_1) {
  if (deactivate_count > deactive_threshold) instance_deactivate_object(obj_shadow);
  deactivate_count += 1;
  deactivate_count = clamp(deactivate_count, 0, 20);
}

// The port is taken as room coordinates as it stands: the rectangle does not follow the camera.
KW_EVENT(obj_deactivate_controller, Step_0) {
  instance_activate_region(view_xport[0] - 64, view_yport[0] - 64, view_wport[0] + 128, view_hport[0] + 128, true);
}

}  // namespace xyl
