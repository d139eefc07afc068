// scr_investigate: sends an enemy walking on its grid to the point it is to investigate, facing
// that point in a straight line whatever way the path first leads.
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(grid, path, investigate_x, investigate_y, move_speed_def, image_speed_def, move_angle);
KW_BUILTIN_VARS(x, y, image_speed);
KW_FUNCTIONS(path_end, mp_grid_path, path_start, path_set_kind, path_set_precision, point_direction);

KW_SCRIPT(scr_investigate) {
  path_end();
  mp_grid_path(grid, path, x, y, investigate_x, investigate_y, 1);
  path_start(path, move_speed_def, 0, 0);
  path_set_kind(path, 0);
  path_set_precision(path, 8);
  image_speed = image_speed_def;
  move_angle = point_direction(x, y, investigate_x, investigate_y);
  return 0;
}

}  // namespace xyl
