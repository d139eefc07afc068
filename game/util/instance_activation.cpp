// Keeps the wall and opaque tile blocks far from the camera deactivated and wakes every
// deactivated instance near it, once per step from the player characters' End Step.
#include "game/framework/GameCode.h"

namespace xyl {

KW_BUILTIN_VARS(view_camera);
KW_FUNCTIONS(instance_deactivate_object, instance_activate_region, camera_get_view_x, camera_get_view_y,
             camera_get_view_width, camera_get_view_height);

namespace {

constexpr int kWallBlock = 38;    // obj_tile_wall_block
constexpr int kOpaqueBlock = 39;  // obj_tile_opaque_block
constexpr int kMargin = 512;

}  // namespace

KW_SCRIPT(instance_activation_handle) {
  instance_deactivate_object(kWallBlock);
  instance_deactivate_object(kOpaqueBlock);
  const Value camera = view_camera[0];
  const Value vx = camera_get_view_x(camera);
  const Value vy = camera_get_view_y(camera);
  const Value vw = camera_get_view_width(camera);
  const Value vh = camera_get_view_height(camera);
  instance_activate_region(vx - kMargin, vy - kMargin, vw + Value(2 * kMargin), vh + Value(2 * kMargin), true);
  return 0;
}

}  // namespace xyl
