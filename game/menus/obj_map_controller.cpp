// obj_map_controller, Create and Step: the room's tile layer "tile_map" sampled into a map of
// 32-pixel cells once, then every 20 steps the player's surroundings explored a level further and
// the items, doors, checkpoints and stairs near the player listed for the area map. The grids are
// the controller's alone (the game keeps copies of them) and go with it; the list goes too unless
// it has become the game's, which restarts and the saved game read after the room.
#include "game/menus/MapController.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(object_list);
KW_INSTANCE_VARS(update_threshold, update_index, tile_size, map_tile_width, map_tile_height, x1, x2, y1, y2,
                 grid_width, grid_height, floor_grid, player_grid, object_list);
KW_BUILTIN_VARS(room, room_width, room_height, x, y, id);
KW_FUNCTIONS(layer_get_id, layer_tilemap_get_id, layer_tilemap_exists, tilemap_get_at_pixel, ds_grid_create,
             ds_grid_set, ds_grid_get, ds_grid_set_region, ds_grid_width, ds_grid_height, ds_grid_clear,
             ds_list_create, ds_list_find_index, ds_list_add, instance_exists, point_in_rectangle, point_distance,
             floor, min, max, room_get_name, ds_grid_destroy, ds_list_destroy, ds_exists, variable_global_exists);
KW_CONSTANTS(ds_type_list);
KW_OBJECTS(obj_player_parent, obj_item_parent, obj_door, obj_checkpoint_parent, obj_stairs_room, obj_map_controller);

namespace {

constexpr int kRevealRadius = 10;

// The square of cells around the player's cell that an update looks at.
struct Reveal {
  Value cell_x;
  Value cell_y;
  Value left, right, top, bottom;
};

// Each marker once, in the order found, when its cell lies in the square (edges included).
void list_markers(const Reveal& r) {
  for (const Value& family : {Value(obj_item_parent), Value(obj_door), Value(obj_checkpoint_parent),
                              Value(obj_stairs_room)}) {
    // The controller's own list, seen from inside the visited instance.
    const Value list = object_list;
    const Value size = tile_size;
    const Value first_x = x1;
    const Value first_y = y1;
    with (family) {
      if (ds_list_find_index(list, id) == -1) {
        const Value cx = floor(x / size) - first_x;
        const Value cy = floor(y / size) - first_y;
        // Cells, not window pixels: the letterbox offset has no part here.
        if (point_in_rectangle(cx, cy, r.left, r.top, r.right, r.bottom)) {
          ds_list_add(list, id);
        }
      }
    }
  }
}

// A cell rises one level an update, up to a ceiling set by its distance from the player's cell.
// Cells left of or above the map are skipped; those past its right or bottom fold onto the last
// column or row.
void explore(const Reveal& r) {
  const Value grid = player_grid;
  for (int i = 0; i < r.right - r.left; ++i) {
    for (int j = 0; j < r.bottom - r.top; ++j) {
      const Value cx = min(ds_grid_width(grid) - 1, r.left + i);
      const Value cy = min(ds_grid_height(grid) - 1, r.top + j);
      if (cx < 0 || cy < 0) continue;
      const Value v = ds_grid_get(grid, cx, cy);
      const Value d = point_distance(r.cell_x, r.cell_y, cx, cy);
      if (d < kRevealRadius && v == 0) {
        ds_grid_set(grid, cx, cy, 0.25);
      } else if (d < kRevealRadius - 1 && v <= 0.25) {
        ds_grid_set(grid, cx, cy, 0.5);
      } else if (d < kRevealRadius - 2 && v <= 0.5) {
        ds_grid_set(grid, cx, cy, 0.75);
      } else if (d < kRevealRadius - 3 && v <= 0.75) {
        ds_grid_set(grid, cx, cy, 1);
      }
    }
  }
}

// Without a player there is no cell to explore from: the update finds and explores nothing.
void map_update() {
  const Value room_name = room_get_name(room);
  if (instance_exists(obj_player_parent)) {
    Reveal r;
    r.cell_x = floor(x.of(obj_player_parent) / tile_size) - x1;
    r.cell_y = floor(y.of(obj_player_parent) / tile_size) - y1;
    r.left = r.cell_x - kRevealRadius;
    r.right = r.cell_x + kRevealRadius;
    r.top = r.cell_y - kRevealRadius;
    r.bottom = r.cell_y + kRevealRadius;
    list_markers(r);
    explore(r);
  }
  if (room_name == "rm_1_1") ds_grid_clear(player_grid, 1);
}

}  // namespace

KW_EVENT(obj_map_controller, Create_0) {
  update_threshold = 20;
  update_index = 0;
  tile_size = 32;
  map_tile_width = room_width / tile_size;
  map_tile_height = room_height / tile_size;
  const Value layer = layer_get_id("tile_map");
  const Value tiles = layer_tilemap_get_id(layer);
  x1 = map_tile_width;
  x2 = 0;
  y1 = map_tile_height;
  y2 = 0;
  const bool has_tiles(layer_tilemap_exists(layer, tiles));
  if (has_tiles) {
    for (int i = 0; i < map_tile_width; ++i) {
      for (int j = 0; j < map_tile_height; ++j) {
        if (!(tilemap_get_at_pixel(tiles, i * tile_size, j * tile_size) > 0)) continue;
        if (i < x1) x1 = i;
        if (i > x2) x2 = i;
        if (j < y1) y1 = j;
        if (j > y2) y2 = j;
      }
    }
  }
  // A room without a tile leaves the box inside out: the map is then empty, not of negative size.
  grid_width = max(0, x2 - x1 + 1);
  grid_height = max(0, y2 - y1 + 1);
  floor_grid = ds_grid_create(grid_width, grid_height);
  for (int cx = 0; cx < grid_width; ++cx) {
    for (int cy = 0; cy < grid_height; ++cy) {
      const Value tile = tilemap_get_at_pixel(tiles, (x1 + cx) * tile_size, (y1 + cy) * tile_size);
      ds_grid_set(floor_grid, cx, cy, tile > 0 ? 1 : 0);
    }
  }
  player_grid = ds_grid_create(grid_width, grid_height);
  ds_grid_set_region(player_grid, 0, 0, grid_width, grid_height, 0);
  object_list = ds_list_create();
}

KW_EVENT(obj_map_controller, Step_0) {
  if (update_index >= update_threshold) {
    map_update();
    update_index = 0;
  }
  update_index = update_index + 1;
}

namespace {

// The game's marker list, -1 while it has none.
Value game_markers() { return variable_global_exists("object_list") ? Value(global::object_list) : Value(-1); }

}  // namespace

void map_controller_take_game_markers() {
  const Value own = object_list.of(obj_map_controller);
  object_list.of(obj_map_controller) = global::object_list;
  if (own != global::object_list && ds_exists(own, ds_type_list)) ds_list_destroy(own);
}

KW_EVENT(obj_map_controller, CleanUp_0) {
  ds_grid_destroy(floor_grid);
  ds_grid_destroy(player_grid);
  if (object_list != game_markers()) ds_list_destroy(object_list);
}

}  // namespace xyl
