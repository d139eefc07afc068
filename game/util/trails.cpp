// Trails: a triangle-strip ribbon through the positions an instance held in the last frames,
// tapering and fading toward the tail. The history lives in the owner's ArrayTrail (rows of x, y,
// path length, newest first) or, for the grid family, in its GridTrail (one column per position).
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(ArrayTrail, GridTrail);
KW_BUILTIN_VARS(x, y);
KW_FUNCTIONS(gpu_set_texrepeat, sprite_get_texture, draw_primitive_begin_texture, draw_vertex_texture_colour,
             draw_primitive_end, point_direction, point_distance, lengthdir_x, lengthdir_y, array_height_2d, min,
             ds_grid_create, ds_grid_destroy, ds_grid_width, ds_grid_resize, ds_grid_get, ds_grid_set, ds_exists);
KW_SCRIPTS(texture_set_repeat);
KW_CONSTANTS(pr_trianglestrip, ds_type_grid);

namespace {

// Where the ribbon reads position i: field 0 x, 1 y, 2 path length.
struct History {
  bool grid;
  Value field(int i, int f) const {
    if (grid) return ds_grid_get(GridTrail, i, f);
    return ArrayTrail(i, f);
  }
};

void draw_ribbon(const History& h, int n, const Value& width, const Value& colour, const Value& sprite,
                 const Value& taper, const Value& fade) {
  const Value texture = sprite < 0 ? Value(-1) : sprite_get_texture(sprite, 0);
  texture_set_repeat(true);
  draw_primitive_begin_texture(pr_trianglestrip, texture);
  Value dir = 0;
  const Value count = n;
  for (int i = 0; i < n; ++i) {
    const Value px = h.field(i, 0);
    const Value py = h.field(i, 1);
    const Value nx = h.field(i + 1, 0);
    const Value ny = h.field(i + 1, 1);
    if (nx != px || ny != py) dir = point_direction(px, py, nx, ny);
    const Value half = width / Value(2) - (Value(i + 1) / count * width / Value(2)) * taper;
    const Value ox = lengthdir_x(half, dir + Value(90));
    const Value oy = lengthdir_y(half, dir + Value(90));
    const Value alpha = (count - Value(i)) / (count / Value(2)) * fade;
    const Value u = h.field(i, 2) / width;
    draw_vertex_texture_colour(px + ox, py + oy, u, 0, colour, alpha);
    draw_vertex_texture_colour(px - ox, py - oy, u, 1, colour, alpha);
  }
  draw_primitive_end();
}

// Records the owner's position in row 0 and draws; the height of the history before drawing.
int record_and_draw(const Arguments& argument) {
  ArrayTrail(0, 0) = x;
  ArrayTrail(0, 1) = y;
  const int h = array_height_2d(ArrayTrail).int32();
  if (h > 1) {
    ArrayTrail(0, 2) = point_distance(ArrayTrail(0, 0), ArrayTrail(0, 1), ArrayTrail(1, 0), ArrayTrail(1, 1)) +
                       ArrayTrail(1, 2);
  } else {
    ArrayTrail(0, 2) = 0;
  }
  const int n = min(h - 1, argument[0]).int32();
  draw_ribbon(History{false}, n, argument[1], argument[2], argument[3], argument[4], argument[5]);
  return h;
}

}  // namespace

KW_SCRIPT(texture_set_repeat) {
  gpu_set_texrepeat(argument[0]);
  return 0;
}

KW_SCRIPT(draw_trail_scripts) {
  const int h = record_and_draw(argument);
  // Ageing: every row moves one older; while the history is short this adds a row.
  const int m = min(h, argument[0]).int32();
  for (int i = m; i >= 1; --i) {
    for (int f = 0; f < 3; ++f) ArrayTrail(i, f) = ArrayTrail(i - 1, f);
  }
  return 0;
}

KW_SCRIPT(draw_trail_scripts_static) {
  record_and_draw(argument);
  return 0;
}

KW_SCRIPT(trail_init) {
  GridTrail = ds_grid_create(0, 3);
  return 0;
}

KW_SCRIPT(trail_calculate) {
  // The handle is tested before the width is read: a fresh grid holds no position, so its zero
  // cells never enter the trail as a position at the room origin.
  int w = 0;
  if (!ds_exists(GridTrail, ds_type_grid)) {
    GridTrail = ds_grid_create(1, 3);
  } else {
    w = ds_grid_width(GridTrail).int32();
  }
  const int k = min(w, argument[0]).int32();
  if (k == w) ds_grid_resize(GridTrail, w + 1, 3);
  for (int i = k; i >= 1; --i) {
    for (int f = 0; f < 3; ++f) ds_grid_set(GridTrail, i, f, ds_grid_get(GridTrail, i - 1, f));
  }
  ds_grid_set(GridTrail, 0, 0, x);
  ds_grid_set(GridTrail, 0, 1, y);
  if (w > 1) {
    ds_grid_set(GridTrail, 0, 2,
                point_distance(ds_grid_get(GridTrail, 0, 0), ds_grid_get(GridTrail, 0, 1), ds_grid_get(GridTrail, 1, 0),
                               ds_grid_get(GridTrail, 1, 1)) +
                    ds_grid_get(GridTrail, 1, 2));
  } else {
    ds_grid_set(GridTrail, 0, 2, 0);
  }
  return 0;
}

KW_SCRIPT(draw_trail_ext) {
  const int n = ds_grid_width(GridTrail).int32() - 1;
  draw_ribbon(History{true}, n, argument[0], argument[1], argument[2], argument[3], argument[4]);
  return 0;
}

KW_SCRIPT(trail_destroy) {
  if (GridTrail != -1) ds_grid_destroy(GridTrail);
  return 0;
}

}  // namespace xyl
