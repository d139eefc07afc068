// A player for the item tests: the player's own events are other work, so this child of a
// stand-in player parent keeps only the item protocol the items rely on: a fresh empty item_grid
// at Begin Step, the interact press (take_now) marking the nearest item within its reach that is
// not taken yet, and at End Step the grid sorted by distance with its nearest item outlined.
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(item_grid, take_now, picked_up, pickup_range, draw_outline);
KW_BUILTIN_VARS(x, y, id);
KW_FUNCTIONS(ds_grid_destroy, ds_grid_create, ds_grid_sort, ds_grid_height, ds_grid_get, instance_exists,
             distance_to_object, point_distance);
KW_OBJECTS(obj_item_parent);

KW_EVENT(obj_item_test_player, Create_0) {
  item_grid = ds_grid_create(2, 0);
  take_now = 0;
}

KW_EVENT(obj_item_test_player, Step_1) {
  ds_grid_destroy(item_grid);
  item_grid = ds_grid_create(2, 0);
}

KW_EVENT(obj_item_test_player, Step_0) {
  if (take_now == 1) {
    take_now = 0;
    const Value me = id;
    const Value px = x;
    const Value py = y;
    Value best = -4;  // noone
    Value bestDistance = 1e9;
    with (obj_item_parent) {
      const Value d = point_distance(x, y, px, py);
      if (picked_up == 0 && distance_to_object(me) < pickup_range && d < bestDistance) {
        best = id;
        bestDistance = d;
      }
    }
    if (instance_exists(best)) picked_up.of(best) = 1;
  }
}

KW_EVENT(obj_item_test_player, Step_2) {
  ds_grid_sort(item_grid, 1, true);
  if (ds_grid_height(item_grid) > 0) {
    const Value nearest = ds_grid_get(item_grid, 0, 0);
    if (instance_exists(nearest)) draw_outline.of(nearest) = 1;
  }
}

}  // namespace xyl
