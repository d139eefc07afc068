// obj_blood_controller: turns the short-lived droplets into splats that stay on the floor. The
// splats are sprite elements of the room layer "blood_splat" (no instances, no events), stamped from
// every live droplet at the end of each step and rebuilt at Create from the checkpoint's blood rows.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(blood_grid, Blood_Copy_Array);
KW_INSTANCE_VARS(blood_layer);
KW_BUILTIN_VARS(x, y, depth, sprite_index, image_xscale, image_yscale, image_blend);
KW_FUNCTIONS(layer_exists, layer_get_id, layer_get_depth, layer_depth, layer_create, layer_destroy,
             layer_sprite_create, layer_sprite_xscale, layer_sprite_yscale, layer_sprite_blend, event_user,
             ds_grid_height, ds_grid_get, array_create, array_length_1d);
KW_OBJECTS(obj_blood);

namespace {
// The droplet sprite every rebuilt splat shows, whatever the droplets drew.
constexpr int kBloodDropletSprite = 989;
}  // namespace

KW_EVENT(obj_blood_controller, Create_0) { event_user(0); }

KW_EVENT(obj_blood_controller, Other_10) {
  // A layout's own layer goes: exactly one "blood_splat" layer, at the controller's depth.
  if (layer_exists("blood_splat")) {
    layer_destroy(layer_get_id("blood_splat"));
    blood_layer = layer_create(depth, "blood_splat");
  } else {
    blood_layer = layer_create(depth, "blood_splat");
  }
  if (global::blood_grid != -1) {
    const Value h = ds_grid_height(global::blood_grid);
    if (h == 0) return;
    global::Blood_Copy_Array = array_create(h);
    for (int i = 0; Value(i) < h; ++i) {
      Value record;
      for (int c = 0; c < 5; ++c) record.set_at(c, ds_grid_get(global::blood_grid, c, i));
      global::Blood_Copy_Array[i] = record;
    }
    const Value copy = global::Blood_Copy_Array;
    const Value n = array_length_1d(copy);
    for (int i = 0; Value(i) < n; ++i) {
      const Value r = copy.at(i);
      const Value splat = layer_sprite_create(blood_layer, r.at(0), r.at(1), kBloodDropletSprite);
      layer_sprite_xscale(splat, r.at(2));
      layer_sprite_yscale(splat, r.at(3));
      layer_sprite_blend(splat, r.at(4));
    }
  }
}

KW_EVENT(obj_blood_controller, Step_0) {
  // Just above the floor tiles, so the splats cover the floor and nothing else.
  depth = layer_get_depth(layer_get_id("tile_floor3")) - Value(1);
  layer_depth(layer_get_id("blood_splat"), depth);
}

KW_EVENT(obj_blood_controller, Step_2) {
  if (layer_exists("blood_splat")) {
    const Value layer = blood_layer;
    with (obj_blood) {
      const Value splat = layer_sprite_create(layer, x, y, sprite_index);
      layer_sprite_xscale(splat, image_xscale);
      layer_sprite_yscale(splat, image_yscale);
      layer_sprite_blend(splat, image_blend);
    }
  } else {
    // Someone destroyed the layer: make it again; stamping resumes next step.
    blood_layer = layer_create(depth, "blood_splat");
  }
}

}  // namespace xyl
