// The pieces the wall blocks build: the inner block (the wall as the drawn vision cones see it, its
// corners kept as eight variables), the bullet block (the wall as projectiles see it, following a
// crate when one made it), and the two spawners that place a shadow area without a wall.
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(update_variables, creator, tl_x, tl_y, tr_x, tr_y, bl_x, bl_y, br_x, br_y, sep, bbox_l, bbox_r,
                 bbox_t, bbox_b, spawn, surf);
KW_BUILTIN_VARS(x, y, depth, sprite_index, image_xscale, image_yscale, sprite_width, sprite_height);
KW_FUNCTIONS(sprite_get_bbox_left, sprite_get_bbox_right, sprite_get_bbox_top, sprite_get_bbox_bottom, ceil,
             instance_exists, instance_create_layer);
KW_OBJECTS(obj_shadow);

KW_EVENT(obj_collision_block_inner, Create_0) {
  update_variables = 1;
  bbox_l = sprite_get_bbox_left(sprite_index);
  bbox_r = sprite_get_bbox_right(sprite_index);
  bbox_t = sprite_get_bbox_top(sprite_index);
  bbox_b = sprite_get_bbox_bottom(sprite_index);
  sep = 10;
  // Provisional corners; the first Step replaces them with the scaled rectangle.
  tl_x = x + bbox_l * image_xscale - sep;
  tl_y = y + bbox_t * image_yscale - sep;
  tr_x = ceil((x + bbox_r * image_xscale) / Value(16)) * Value(16) - sep;
  tr_y = y + bbox_t * image_yscale - sep;
  bl_x = x + bbox_l * image_xscale - sep;
  bl_y = ceil((y + bbox_b * image_yscale) / Value(16)) * Value(16) - sep;
  br_x = ceil((x + bbox_r * image_xscale) / Value(16)) * Value(16) - sep;
  br_y = ceil((y + bbox_b * image_yscale) / Value(16)) * Value(16) - sep;
}

KW_EVENT(obj_collision_block_inner, Step_0) {
  depth = -9999;
  if (update_variables) {
    const Value w = sprite_width;
    const Value h = sprite_height;
    tl_x = x - Value(0.0001);
    tl_y = y - Value(0.0001);
    tr_x = x + w;
    tr_y = y - Value(0.0001);
    bl_x = x;
    bl_y = y + h;
    br_x = x + w;
    br_y = y + h;
    update_variables = 0;
  }
}

KW_EVENT(obj_collision_block_inner, Draw_0) {}

KW_EVENT(obj_bullet_collision_block, Create_0) { creator = noone; }

KW_EVENT(obj_bullet_collision_block, Step_0) {
  depth = -y - Value(1000);
  if (creator != noone && instance_exists(creator)) {
    x = x.of(creator) - Value(16);
    y = y.of(creator) - Value(16);
  }
}

KW_EVENT(obj_shadow_spawner, Create_0) {
  event_inherited();
  spawn = 1;
}

KW_EVENT(obj_shadow_spawner, Step_0) {
  if (!spawn) return;
  const Value wr = (sprite_width + Value(24)) / sprite_width;
  const Value hr = (sprite_height + Value(24)) / sprite_height;
  const Value area = instance_create_layer(x - Value(12), y - Value(12), "collisions", obj_shadow);
  image_xscale.of(area) = image_xscale * Value(2) * wr;
  image_yscale.of(area) = image_yscale * Value(2) * hr;
  surf.of(area) = 0;
  spawn = 0;
}

KW_EVENT(obj_shadow_spawner_exact, Create_0) {
  event_inherited();
  spawn = 1;
}

KW_EVENT(obj_shadow_spawner_exact, Step_0) {
  if (!spawn) return;
  const Value area = instance_create_layer(x, y, "collisions", obj_shadow);
  image_xscale.of(area) = image_xscale;
  image_yscale.of(area) = image_yscale;
  surf.of(area) = 0;
  spawn = 0;
}

}  // namespace xyl
