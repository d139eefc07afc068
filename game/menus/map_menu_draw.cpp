// obj_map_menu, Draw GUI End: the tab frame and title, then the explored floor of the room at a
// pitch chosen by the display, the player's cell, the markers the map controller has found and
// the colour legend. Without a map controller the page draws nothing at all.
#include "game/menus/TabPage.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(fnt_22);
KW_INSTANCE_VARS(w_width, w_height, display_mult, grid_width, grid_height, floor_grid, player_grid, tile_size, x1,
                 y1, object_list, player_text, checkpoint_text, item_text, door_text, stair_text);
KW_BUILTIN_VARS(x, y, object_index);
KW_FUNCTIONS(instance_exists, display_get_width, display_get_height, floor, ds_grid_get, make_colour_rgb,
             draw_set_colour, draw_set_alpha, draw_rectangle, ds_list_size, ds_list_find_value, object_get_name,
             object_is_ancestor, draw_set_halign, draw_set_valign, draw_set_font, string_height,
             draw_rectangle_color, draw_text);
KW_OBJECTS(obj_map_controller, obj_player_parent, obj_item_parent);

namespace {

constexpr int kWhite = 16777215;
constexpr int kLeft = 0;
constexpr int kMiddle = 1;

struct Rgb {
  int r, g, b;
};
constexpr Rgb kFloor{254, 143, 25};
constexpr Rgb kPlayer{230, 57, 45};
constexpr Rgb kItem{26, 168, 115};
constexpr Rgb kCheckpoint{255, 206, 66};
constexpr Rgb kDoor{34, 139, 201};
constexpr Rgb kStairs{212, 98, 214};

Value colour(const Rgb& c) { return make_colour_rgb(c.r, c.g, c.b); }

// Where cell (0, 0) is centred on the page.
struct MapOrigin {
  Value x;
  Value y;
};

// 8 on a 2560 x 1440 display, 7 on one wider than 1366 and narrower than 1600, else 6.
Value cell_pitch() {
  if (display_get_width() == 2560 && display_get_height() == 1440) return 8;
  if (display_get_width() > 1366 && display_get_width() < 1600) return 7;
  return 6;
}

// The filled square of a map cell, one pixel inside the cell on every side.
void cell_square(const MapOrigin& o, const Value& c, const Value& r) {
  const Value d = display_mult;
  const Value cx = o.x + c * d;
  const Value cy = o.y + r * d;
  draw_rectangle(cx - d / 2 + 1, cy - d / 2 + 1, cx + d / 2 - 1, cy + d / 2 - 1, false);
}

// The map cell of a room position, by the controller's tile size and first tile.
Value cell_x(const Value& room_x) { return floor(room_x / tile_size.of(obj_map_controller)) - x1.of(obj_map_controller); }
Value cell_y(const Value& room_y) { return floor(room_y / tile_size.of(obj_map_controller)) - y1.of(obj_map_controller); }

// The grids and the list come back from a saved game with whatever its text held.
bool is_number_kind(const Value& v) {
  return v.is_number() || v.kind() == VALUE_INT32 || v.kind() == VALUE_INT64;
}

void floor_cells(const MapOrigin& o) {
  for (int i = 0; i < grid_width.of(obj_map_controller); ++i) {
    for (int j = 0; j < grid_height.of(obj_map_controller); ++j) {
      const Value f = ds_grid_get(floor_grid.of(obj_map_controller), i, j);
      const Value p = ds_grid_get(player_grid.of(obj_map_controller), i, j);
      // A checkpoint restore gives the grids their saved sizes, which can be smaller than the map:
      // a cell outside them reads undefined (the read reports it) and has nothing to draw, as has
      // one that holds no number.
      if (!is_number_kind(f) || !is_number_kind(p) || !(f > 0)) continue;
      draw_set_colour(colour(kFloor));
      draw_set_alpha(p);
      cell_square(o, i, j);
    }
  }
}

void player_cell(const MapOrigin& o) {
  if (!instance_exists(obj_player_parent)) return;
  const Value c = cell_x(x.of(obj_player_parent));
  const Value r = cell_y(y.of(obj_player_parent));
  draw_set_colour(colour(kPlayer));
  draw_set_alpha(1);
  cell_square(o, c, r);
}

// The list comes back from a saved game as it was written there: an entry that is no number (a
// text, an array) names no instance, and a number is tested in the form the reads below take it,
// so for one beyond the 32-bit range the test and the reads agree.
Value listed_instance(const Value& entry) { return is_number_kind(entry) ? Value(entry.int32()) : Value(noone); }

// Every listed marker whose instance is still there, in list order; a gone one keeps its entry.
// Items go by ancestry (an instance of the item parent itself is none), the rest by exact name.
void markers(const MapOrigin& o) {
  const Value list = object_list.of(obj_map_controller);
  for (int pos = 0; pos < ds_list_size(list); ++pos) {
    const Value marker_inst = listed_instance(ds_list_find_value(list, pos));
    if (!instance_exists(marker_inst)) continue;
    const Value c = cell_x(x.of(marker_inst));
    const Value r = cell_y(y.of(marker_inst));
    const Value marker_name = object_get_name(object_index.of(marker_inst));
    const Value marker_is_item = object_is_ancestor(object_index.of(marker_inst), obj_item_parent);
    if (marker_is_item == 1) {
      draw_set_colour(colour(kItem));
      draw_set_alpha(1);
      cell_square(o, c, r);
    } else if (marker_name == "obj_checkpoint") {
      draw_set_colour(colour(kCheckpoint));
      draw_set_alpha(1);
      cell_square(o, c, r);
    } else if (marker_name == "obj_door") {
      draw_set_colour(colour(kDoor));
      draw_set_alpha(1);
      cell_square(o, c, r + 2);
      cell_square(o, c + 1, r + 2);
    } else if (marker_name == "obj_stairs_room") {
      draw_set_colour(colour(kStairs));
      draw_set_alpha(1);
      cell_square(o, c, r + 1);
      cell_square(o, c + 1, r + 1);
    }
  }
}

// Five rows two line heights apart, the item row at half the page height; drawn at the alpha the
// map left in force.
void legend() {
  draw_set_halign(kLeft);
  draw_set_valign(kMiddle);
  draw_set_colour(kWhite);
  draw_set_font(global::fnt_22);
  const Value h = string_height("|");
  const Value legend_x = w_width / 6;
  const Value legend_y = w_height / 2 - h * 4;
  const Value legend_box = h / 3;
  const struct {
    Rgb rgb;
    InstanceVariable& caption;
  } rows[] = {{kPlayer, player_text},
              {kCheckpoint, checkpoint_text},
              {kItem, item_text},
              {kDoor, door_text},
              {kStairs, stair_text}};
  int k = 0;
  for (const auto& row : rows) {
    const Value row_y = legend_y + h * k;
    const Value c = colour(row.rgb);
    draw_rectangle_color(legend_x - legend_box, row_y - legend_box, legend_x + legend_box, row_y + legend_box, c,
                         c, c, c, false);
    draw_text(legend_x + legend_box * 2, row_y, row.caption);
    k += 2;
  }
}

}  // namespace

KW_EVENT(obj_map_menu, Draw_75) {
  if (!instance_exists(obj_map_controller)) return;
  const TabFrame frame = tab_page_frame_open(kTabMap);
  tab_page_title(floor(w_height / 6));
  if (instance_exists(obj_map_controller)) {
    display_mult = cell_pitch();
    const MapOrigin origin{floor(w_width / 2 - grid_width.of(obj_map_controller) / 2 * display_mult),
                           floor(w_height / 2 - grid_height.of(obj_map_controller) / 2 * display_mult)};
    floor_cells(origin);
    player_cell(origin);
    markers(origin);
    legend();
  }
  tab_page_frame_close(frame);
}

}  // namespace xyl
