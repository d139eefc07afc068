// obj_tile_wall_block makes painted walls fade while something stands behind them. It copies the
// tiles it covers at creation; while faded it empties those layer cells and draws the copies itself
// through the alpha shader, and once faded back in it puts the tiles back in one frame.
#include "game/level/geometry/TileBlocks.h"

#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(draw_alpha, fade_in, entered, wall_fade_inst, tile_scalex, tile_scaley, tile_xrepeat, tile_yrepeat,
                 tile_walls0, tile_walls1, map_id0, map_id1, _uni_alpha, wall_1_list, wall_2_list, wall_1_grid,
                 wall_2_grid, reset_tiles, not_bullet_flag);
KW_BUILTIN_VARS(x, y, depth, image_xscale, image_yscale);
KW_FUNCTIONS(floor, layer_get_id, layer_tilemap_get_id, layer_tilemap_exists, shader_get_uniform, shader_set,
             shader_set_uniform_f, shader_reset, instance_create_layer, ds_list_create, ds_list_add, ds_list_size,
             ds_list_find_value, ds_list_destroy, ds_grid_create, ds_grid_resize, ds_grid_set, ds_grid_get,
             ds_grid_destroy, tilemap_get_at_pixel, tilemap_set_at_pixel, tile_set_empty, draw_tile, clamp);
KW_OBJECTS(obj_wall_fade);

namespace {

constexpr int kWallShader = 6;
constexpr int kWallTileset = 1;

void copy_layer(const char* layerName, const Value& list) {
  const Value lay = layer_get_id(layerName);
  const Value map = layer_tilemap_get_id(lay);
  if (!layer_tilemap_exists(lay, map)) return;
  for (Value i = 0; i < image_xscale * Value(16); i += 16) {
    for (Value j = 0; j < image_yscale * Value(16); j += 16) ds_list_add(list, tilemap_get_at_pixel(map, x + i, y + j));
  }
}

void fill_grid(const Value& grid, const Value& list) {
  const Value size = ds_list_size(list);
  if (size == 0) return;
  ds_grid_resize(grid, size, 1);
  for (Value k = 0; k < size; k += 1) ds_grid_set(grid, k, 0, ds_list_find_value(list, k));
}

// The cells column by column, as Create stored them. The walk covers exactly what Create stored (a
// fractional scale, or a layer without a tilemap, stores fewer cells than the whole-cell count).
void walk(const Value& grid, const Value& list, const Value& map, bool empty) {
  const Value stored = ds_list_size(list);
  Value k = 0;
  for (Value i = 0; i < tile_scalex; i += 16) {
    for (Value j = 0; j < tile_scaley; j += 16) {
      if (k >= stored) return;
      const Value tile = ds_grid_get(grid, k, 0);
      k += 1;
      draw_tile(kWallTileset, tile, 0, x + i, y + j);
      tilemap_set_at_pixel(map, empty ? tile_set_empty(tile) : tile, x + i, y + j);
    }
  }
}

}  // namespace

namespace tile_blocks {

void create(bool alphaUniform) {
  draw_alpha = 1;
  fade_in = 0;
  entered = 0;
  wall_fade_inst = noone;
  tile_scalex = image_xscale * Value(16);
  tile_scaley = image_yscale * Value(16);
  tile_xrepeat = floor(tile_scalex / Value(16));
  tile_yrepeat = floor(tile_scaley / Value(16));
  tile_walls0 = layer_get_id("tile_walls");
  tile_walls1 = layer_get_id("tile_walls2");
  map_id0 = layer_tilemap_get_id(tile_walls0);
  map_id1 = layer_tilemap_get_id(tile_walls1);
  if (alphaUniform) _uni_alpha = shader_get_uniform(kWallShader, "u_alpha");
  const Value trigger = instance_create_layer(x, y, "wall_collisions", obj_wall_fade);
  image_xscale.of(trigger) = image_xscale;
  image_yscale.of(trigger) = image_yscale;
  wall_fade_inst = trigger;
  wall_1_list = ds_list_create();
  wall_2_list = ds_list_create();
  wall_1_grid = ds_grid_create(1, 1);
  wall_2_grid = ds_grid_create(1, 1);
  reset_tiles = 0;
  copy_layer("tile_walls", wall_1_list);
  copy_layer("tile_walls2", wall_2_list);
  fill_grid(wall_1_grid, wall_1_list);
  fill_grid(wall_2_grid, wall_2_list);
}

void walk_both(bool empty) {
  walk(wall_1_grid, wall_1_list, map_id0, empty);
  walk(wall_2_grid, wall_2_list, map_id1, empty);
}

void clean_up() {
  ds_list_destroy(wall_1_list);
  ds_list_destroy(wall_2_list);
  ds_grid_destroy(wall_1_grid);
  ds_grid_destroy(wall_2_grid);
}

}  // namespace tile_blocks

KW_EVENT(obj_tile_wall_block, Create_0) { tile_blocks::create(true); }

KW_EVENT(obj_tile_wall_block, Step_1) {
  fade_in = 0;
  depth = -y - image_yscale * Value(16);
}

KW_EVENT(obj_tile_wall_block, Step_2) {
  if (wall_fade_inst != noone) {
    if (entered.of(wall_fade_inst)) {
      if (not_bullet_flag.of(wall_fade_inst)) draw_alpha -= 0.05;
      entered = 1;
    } else {
      fade_in = 1;
      entered = 0;
    }
  }
  if (fade_in) draw_alpha += 0.05;
  draw_alpha = clamp(draw_alpha, 0.1, 1);
}

KW_EVENT(obj_tile_wall_block, Draw_0) {
  if (entered || draw_alpha != 1) {
    shader_set(kWallShader);
    shader_set_uniform_f(_uni_alpha, draw_alpha);
    reset_tiles = 0;
    tile_blocks::walk_both(true);
  } else if (!reset_tiles) {
    // The wall has just become solid again: the layers take their tiles back from the next frame.
    tile_blocks::walk_both(false);
    reset_tiles = 1;
  }
  shader_reset();
}

KW_EVENT(obj_tile_wall_block, CleanUp_0) { tile_blocks::clean_up(); }

}  // namespace xyl
