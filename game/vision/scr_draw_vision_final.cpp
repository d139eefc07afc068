// The vision polygon that an enemy really sees: rays from the apex past the corners of the inner
// wall blocks and a sweep across the cone, the points where sight ends kept in a grid of the
// running instance, sorted by their angle from the start edge and drawn as one fan (or strip).
// While the cone stands still the grid of the last build is drawn again.
#include "game/framework/GameCode.h"
#include "game/vision/RayCount.h"

namespace xyl {

KW_INSTANCE_VARS(creator, point_grid, grid_y, vision_length, vision_length_prev, move_angle_prev, character, tl_x,
                 tl_y, tr_x, tr_y, bl_x, bl_y, br_x, br_y);
KW_BUILTIN_VARS(x, y, xprevious, yprevious);
KW_FUNCTIONS(lengthdir_x, lengthdir_y, collision_line, point_distance, point_direction, angle_difference, ceil,
             instance_exists, instance_number, instance_find, ds_grid_create, ds_grid_resize, ds_grid_set,
             ds_grid_get, ds_grid_sort, ds_grid_destroy, ds_exists, draw_set_colour, draw_primitive_begin,
             draw_vertex, draw_primitive_end, floor);
KW_SCRIPTS(scr_range_finder);
KW_OBJECTS(obj_collision_block_inner);
KW_CONSTANTS(ds_type_grid);

namespace {

struct Cone {
  Value ax, ay, dir, half, length, step, start;
};

void Open(const Value& ax, const Value& ay, const Value& outline, const Value& apexColour, const Value& rimColour) {
  draw_set_colour(floor(apexColour));
  draw_primitive_begin(outline ? 3 : 6);
  draw_vertex(ax, ay);
  draw_set_colour(floor(rimColour));
}

void DrawRows() {
  for (Value row = 0; row < grid_y; ++row) {
    draw_vertex(ds_grid_get(point_grid, 0, row), ds_grid_get(point_grid, 1, row));
  }
  draw_primitive_end();
}

void Append(const Cone& c, const Value& px, const Value& py) {
  grid_y += 1;
  ds_grid_resize(point_grid, 3, grid_y);
  const Value row = grid_y - 1;
  ds_grid_set(point_grid, 0, row, px);
  ds_grid_set(point_grid, 1, row, py);
  ds_grid_set(point_grid, 2, row, angle_difference(c.start, point_direction(c.ax, c.ay, px, py)));
}

void AppendPolar(const Cone& c, const Value& reach, const Value& a) {
  Append(c, c.ax + lengthdir_x(reach, a), c.ay + lengthdir_y(reach, a));
}

Value Range(const Cone& c, const Value& a) {
  return scr_range_finder(c.ax, c.ay, a, c.length, obj_collision_block_inner, false, true);
}

// A corner in sight within the cone: the corner itself and the end of a ray that grazes it.
void CornerRows(const Cone& c, const Value& kx, const Value& ky, bool turnDownWhenBelow) {
  const Value cd = point_direction(c.ax, c.ay, kx, ky);
  const Value off = angle_difference(cd, c.dir);
  if (!(off < c.half && off > -c.half)) return;
  if (collision_line(c.ax, c.ay, kx, ky, obj_collision_block_inner, false, false) != noone) return;
  const Value dist = point_distance(c.ax, c.ay, kx, ky);
  if (dist > c.length) return;
  Append(c, kx, ky);
  const Value qx = c.ax + lengthdir_x(dist, cd);
  const Value qy = c.ay + lengthdir_y(dist, cd);
  const bool down = turnDownWhenBelow ? c.ay < ky : c.ay > ky;
  const Value ray = down ? cd - 0.1 : cd + 0.1;
  const Value h = scr_range_finder(qx, qy, ray, c.length - dist, obj_collision_block_inner, false, true);
  const Value r = h != -1 ? h + 2 : c.length - dist + 1;
  Append(c, qx + lengthdir_x(r, ray), qy + lengthdir_y(r, ray));
}

}  // namespace

KW_SCRIPT(scr_draw_vision_final) {
  Cone c{argument[0], argument[1], argument[2], argument[3] / Value(2), argument[4], argument[6], Value()};
  const Value angle = argument[3];
  const Value outline = argument[5];
  const Value a1 = c.dir - c.half;
  const Value a2 = c.dir + c.half;
  // A sweep that does not advance, or whose angle cannot move on by its step, would never end.
  if (c.step <= 0 || !ray_count_ends(a1, a2, c.step)) return 0;

  // An owner that is gone is no enemy: the cone is built again. So is a cone whose last build
  // kept no points (both edges on one block), or drawing again would leave only the apex.
  if (instance_exists(creator) && character.of(creator) == "enemy" && x == xprevious && y == yprevious &&
      point_grid != -1 && grid_y > 0 && vision_length == vision_length_prev && angle == move_angle_prev) {
    Open(c.ax, c.ay, outline, argument[7], argument[8]);
    DrawRows();
    return 0;
  }

  // Each build replaces the grid: the one it replaces is released here, the last one with its holder.
  if (point_grid != -1 && ds_exists(point_grid, ds_type_grid)) ds_grid_destroy(point_grid);
  point_grid = ds_grid_create(3, 0);
  grid_y = 0;
  Open(c.ax, c.ay, outline, argument[7], argument[8]);
  Value lastBlocker = noone;
  bool blocked = false;

  const Value e1x = c.ax + lengthdir_x(c.length, a1);
  const Value e1y = c.ay + lengthdir_y(c.length, a1);
  const Value e2x = c.ax + lengthdir_x(c.length, a2);
  const Value e2y = c.ay + lengthdir_y(c.length, a2);
  const Value w1 = collision_line(c.ax, c.ay, e1x, e1y, obj_collision_block_inner, false, false);
  const Value w2 = collision_line(c.ax, c.ay, e2x, e2y, obj_collision_block_inner, false, false);
  if (w1 != noone && w2 != noone && w1 == w2) {
    const Value d1 = Range(c, a1);
    const Value d2 = Range(c, a2);
    draw_vertex(c.ax + ceil(lengthdir_x(d1 + 1, a1)), c.ay + ceil(lengthdir_y(d1 + 1, a1)));
    draw_vertex(c.ax + ceil(lengthdir_x(d2 + 1, a2)), c.ay + ceil(lengthdir_y(d2 + 1, a2)));
    draw_vertex(c.ax, c.ay);
    draw_primitive_end();
    return 0;
  }
  c.start = point_direction(c.ax, c.ay, e1x, e1y);

  if (instance_exists(obj_collision_block_inner)) {
    const Value n = instance_number(obj_collision_block_inner);
    for (Value i = 0; i < n; ++i) {
      const Value block = instance_find(obj_collision_block_inner, i);
      CornerRows(c, tl_x.of(block), tl_y.of(block), true);
      CornerRows(c, tr_x.of(block), tr_y.of(block), false);
      CornerRows(c, bl_x.of(block), bl_y.of(block), true);
      CornerRows(c, br_x.of(block), br_y.of(block), false);
    }
  }

  for (Value a = a1; a <= a2; a += c.step) {
    const Value hit = collision_line(c.ax, c.ay, c.ax + lengthdir_x(c.length, a), c.ay + lengthdir_y(c.length, a),
                                     obj_collision_block_inner, false, true);
    const Value back = a - c.step / Value(2);
    if (hit != noone) {
      blocked = true;
      if (hit != lastBlocker) {
        lastBlocker = hit;
        AppendPolar(c, Range(c, a) + 1, a);
        Value h2 = Range(c, back);
        if (h2 == -1) h2 = c.length;
        AppendPolar(c, h2 + 1, back);
      }
    } else {
      AppendPolar(c, c.length + 1, a);
      if (blocked) {
        Value h2 = Range(c, back);
        if (h2 == -1) h2 = c.length;
        AppendPolar(c, h2 + 1, back);
        blocked = false;
      }
    }
    if (a == a2 || a == a1) {
      const Value h = Range(c, a);
      AppendPolar(c, h != -1 ? h + 1 : c.length + 1, a);
    }
  }

  ds_grid_sort(point_grid, 2, false);
  DrawRows();
  return 0;
}

}  // namespace xyl
