// Shadows of a whole tile layer: every filled cell becomes a box, boxes that line up exactly are
// merged into larger rectangles, and each rectangle is handed to the controller as a tile box
// record (its four corners in room coordinates) that the light updates project like a caster.
// The merging works on short-lived tile caster instances, grown by their scale.
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(aura_tiles, aura_tile_list, aura_tile_length, initial_width, initial_height, xorigin, yorigin);
KW_BUILTIN_VARS(x, y, id, sprite_index, image_xscale, image_yscale, sprite_width, sprite_height, bbox_left, bbox_top,
                bbox_right, bbox_bottom, room_width, room_height);
KW_FUNCTIONS(instance_exists, show_debug_message, layer_exists, layer_create, layer_tilemap_get_id,
             tilemap_get_at_pixel, tile_get_empty, instance_create_layer, instance_place, instance_destroy,
             sprite_get_width, sprite_get_height, sprite_get_xoffset, sprite_get_yoffset, ds_list_size, ds_list_add,
             ds_list_find_value, ds_map_create, ds_map_set, layer_set_visible);
KW_OBJECTS(obj_Aura_Control, obj_Aura_ShadowCaster_Tiles);

namespace {

// Self absorbs the tile caster touching its right side (side 1) or its left (-1) when both have the
// same height and row.
void JoinAcross(int side) {
  const Value other = instance_place(x + Value(side), y, obj_Aura_ShadowCaster_Tiles);
  if (other == noone || sprite_height.of(other) != sprite_height || y.of(other) != y) return;
  if (side > 0) {
    if (bbox_right + Value(1) != bbox_left.of(other)) return;
    const Value left = bbox_left;
    image_xscale = (sprite_width + sprite_width.of(other)) / initial_width;
    x = left + xorigin * image_xscale;
  } else {
    if (bbox_right.of(other) + Value(1) != bbox_left) return;
    image_xscale = (sprite_width + sprite_width.of(other)) / initial_width;
    x = bbox_left.of(other) + xorigin * image_xscale;
  }
  with (other) instance_destroy();
}

// The same down the column: below (side 1) or above (-1), same width and column.
void JoinDown(int side) {
  const Value other = instance_place(x, y + Value(side), obj_Aura_ShadowCaster_Tiles);
  if (other == noone || sprite_width.of(other) != sprite_width || x.of(other) != x) return;
  if (side > 0) {
    if (bbox_bottom + Value(1) != bbox_top.of(other)) return;
    const Value top = bbox_top;
    image_yscale = (sprite_height + sprite_height.of(other)) / initial_height;
    y = top + yorigin * image_yscale;
  } else {
    if (bbox_bottom.of(other) + Value(1) != bbox_top) return;
    image_yscale = (sprite_height + sprite_height.of(other)) / initial_height;
    y = bbox_top.of(other) + yorigin * image_yscale;
  }
  with (other) instance_destroy();
}

void MergePass(bool across) {
  with (obj_Aura_ShadowCaster_Tiles) {
    // Absorbed earlier in this pass: its cell is another caster's now, so it must not take more.
    if (!instance_exists(id)) continue;
    if (across) {
      JoinAcross(1);
      JoinAcross(-1);
    } else {
      JoinDown(1);
      JoinDown(-1);
    }
  }
}

}  // namespace

// Arguments: cell width, cell height, whether the tile layer stays visible, [shadow length].
KW_SCRIPT(Aura_Shadow_Caster_Tile_Init) {
  if (!instance_exists(obj_Aura_Control)) {
    show_debug_message("Tilemap shadow caster not initialised. No AURA controller found!");
    return 0;
  }
  const Value tiles = aura_tiles.of(obj_Aura_Control);
  if (!(tiles > -1 && layer_exists(tiles))) {
    show_debug_message("Tilemap shadow caster not initialised. Invalid (or non-exisiting) tile layer given!");
    aura_tiles.of(obj_Aura_Control) = -1;
    return 0;
  }
  const Value cellWidth = argument.at(0);
  const Value cellHeight = argument.at(1);
  // The scan steps by the cell size: without a positive one it would never end.
  if (!(cellWidth > 0 && cellHeight > 0)) {
    show_debug_message("Tilemap shadow caster not initialised. Invalid cell size given!");
    return 0;
  }
  const Value casters = layer_create(10000);
  const Value tilemap = layer_tilemap_get_id(tiles);
  for (Value i = 0; i < room_width; i += cellWidth) {
    for (Value j = 0; j < room_height; j += cellHeight) {
      if (tile_get_empty(tilemap_get_at_pixel(tilemap, i, j))) continue;
      with (instance_create_layer(i, j, casters, obj_Aura_ShadowCaster_Tiles)) {
        initial_width = sprite_get_width(sprite_index);
        initial_height = sprite_get_height(sprite_index);
        xorigin = sprite_get_xoffset(sprite_index);
        yorigin = sprite_get_yoffset(sprite_index);
      }
    }
  }
  // Rows first, then stacks of equal rows; the second sweep joins what the first left side by side.
  for (int sweep = 0; sweep < 2; ++sweep) {
    MergePass(true);
    MergePass(false);
  }
  // Right and bottom are the last covered pixel, not its outer edge.
  const Value list = aura_tile_list.of(obj_Aura_Control);
  with (obj_Aura_ShadowCaster_Tiles) {
    const Value n = ds_list_size(list);
    ds_list_add(list, ds_map_create());
    const Value box = ds_list_find_value(list, n);
    ds_map_set(box, "x1", bbox_left);
    ds_map_set(box, "y1", bbox_top);
    ds_map_set(box, "x2", bbox_right);
    ds_map_set(box, "y2", bbox_top);
    ds_map_set(box, "x3", bbox_right);
    ds_map_set(box, "y3", bbox_bottom);
    ds_map_set(box, "x4", bbox_left);
    ds_map_set(box, "y4", bbox_bottom);
    instance_destroy();
  }
  layer_set_visible(tiles, argument.at(2));
  if (argument.count() > 3) aura_tile_length.of(obj_Aura_Control) = argument[3];
  return 1;
}

}  // namespace xyl
