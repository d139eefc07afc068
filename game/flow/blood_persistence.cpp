// The floor's blood splats across a return to a checkpoint: the splat layer ends with the room, so
// the capture copies its elements into records and rows, and the level flow forgets them.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(Blood_Copy_Array, blood_grid);
KW_INSTANCE_VARS(total_blood);
KW_FUNCTIONS(layer_get_id, layer_exists, layer_get_all_elements, array_length_1d, array_create, layer_sprite_get_x,
             layer_sprite_get_y, layer_sprite_get_xscale, layer_sprite_get_yscale, layer_sprite_get_blend,
             ds_grid_create, ds_grid_destroy, ds_grid_set);
KW_SCRIPTS(blood_copy);

// [x, y, xscale, yscale, blend] of every element of the layer, in the layer's order; one splat far
// outside any room when the layer does not exist.
KW_SCRIPT(blood_copy) {
  const Value layer = layer_get_id(argument[0]);
  if (layer_exists(layer) > Value(0.5)) {
    const Value elements = layer_get_all_elements(layer);
    const Value n = array_length_1d(elements);
    Value result = array_create(n);
    for (int i = 0; Value(i) < n; ++i) {
      const Value e = elements.at(i);
      Value record;
      record.set_at(0, layer_sprite_get_x(e));
      record.set_at(1, layer_sprite_get_y(e));
      record.set_at(2, layer_sprite_get_xscale(e));
      record.set_at(3, layer_sprite_get_yscale(e));
      record.set_at(4, layer_sprite_get_blend(e));
      result.set_at(i, record);
    }
    return result;
  }
  Value placeholder;
  placeholder.set_at(0, -99999);
  placeholder.set_at(1, -99999);
  placeholder.set_at(2, 1);
  placeholder.set_at(3, 1);
  placeholder.set_at(4, 16777215);
  Value result;
  result.set_at(0, placeholder);
  return result;
}

KW_SCRIPT(blood_copy_to_grid) {
  global::Blood_Copy_Array = blood_copy("blood_splat");
  total_blood = array_length_1d(global::Blood_Copy_Array);
  if (global::blood_grid != -1) ds_grid_destroy(global::blood_grid);
  global::blood_grid = ds_grid_create(5, total_blood);
  const Value copy = global::Blood_Copy_Array;
  for (int i = 0; Value(i) < total_blood; ++i) {
    const Value r = copy.at(i);
    for (int c = 0; c < 5; ++c) ds_grid_set(global::blood_grid, c, i, r.at(c));
  }
  return 0;
}

KW_SCRIPT(blood_reset) {
  global::Blood_Copy_Array = -1;
  if (global::blood_grid != -1) ds_grid_destroy(global::blood_grid);
  global::blood_grid = -1;
  return 0;
}

}  // namespace xyl
