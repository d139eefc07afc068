// obj_map_cursor: a map marker easing along the path it was started on, slow at both ends and
// fastest half-way. It records the trail of its positions, which nothing draws yet.
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(x_list, y_list, arrived_at_destination);
KW_BUILTIN_VARS(x, y, visible, path_position, path_speed);
KW_FUNCTIONS(ds_list_create, ds_list_add, ds_list_size, ds_list_find_value, ds_list_destroy, ds_exists, sin, sqrt,
             draw_self);
KW_CONSTANTS(ds_type_list);

KW_EVENT(obj_map_cursor, PreCreate_0) { event_inherited(); }

KW_EVENT(obj_map_cursor, Create_0) {
  x_list = ds_list_create();
  y_list = ds_list_create();
  ds_list_add(x_list, x);
  ds_list_add(y_list, y);
  arrived_at_destination = 0;
}

KW_EVENT(obj_map_cursor, Step_1) {}

// The sum under the root is 1.025 - cos(2 pi p): never below 0.025, so the cursor never stops.
KW_EVENT(obj_map_cursor, Step_0) {
  if (visible) {
    path_speed = sqrt(sin(path_position * 6.28318530717959 - 1.5707963267949) + 1.025);
    if (path_position == 1 && arrived_at_destination == 0) arrived_at_destination = 1;
  }
}

KW_EVENT(obj_map_cursor, Step_2) {
  ds_list_add(x_list, x);
  ds_list_add(y_list, y);
}

KW_EVENT(obj_map_cursor, Draw_0) { draw_self(); }

// The trail lists go with the cursor.
KW_EVENT(obj_map_cursor, CleanUp_0) {
  if (ds_exists(x_list, ds_type_list)) ds_list_destroy(x_list);
  if (ds_exists(y_list, ds_type_list)) ds_list_destroy(y_list);
}

}  // namespace xyl
