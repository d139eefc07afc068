// The cone and vision-fan drawing scripts: one primitive around an apex, filled (triangle fan) or
// as an outline (line strip). The vision fans stop each ray at the first sight blocker, each
// finding that point its own way.
#include "game/framework/GameCode.h"
#include "game/vision/RayCount.h"

namespace xyl {

KW_FUNCTIONS(lengthdir_x, lengthdir_y, collision_line, collision_point, distance_to_object, draw_primitive_begin,
             draw_vertex, draw_primitive_end, draw_set_colour, floor);
KW_SCRIPTS(scr_range_finder);
KW_OBJECTS(obj_collision_sight_parent);

namespace {

constexpr int kFan = 6;    // pr_trianglefan
constexpr int kStrip = 3;  // pr_linestrip

// The apex in the apex colour; every later vertex takes the rim colour.
void OpenFan(const Value& x, const Value& y, const Value& outline, const Value& apexColour, const Value& rimColour) {
  draw_set_colour(floor(apexColour));
  draw_primitive_begin(outline ? kStrip : kFan);
  draw_vertex(x, y);
  draw_set_colour(floor(rimColour));
}

void CloseFan(const Value& x, const Value& y) {
  draw_vertex(x, y);
  draw_primitive_end();
}

}  // namespace

KW_SCRIPT(scr_draw_cone) {
  const Value x = argument[0];
  const Value y = argument[1];
  const Value dir = argument[2];
  const Value length = argument[3];
  const Value angle = argument[4];
  const Value steps = argument[5];
  const bool outline = static_cast<bool>(argument[6]);
  // With no step the rays would divide by zero; with too many the count never ends. Nothing is drawn.
  if (steps < 1 || !ray_count_ends(0, steps, 1)) return 0;
  const Value start = dir - angle / Value(2);
  draw_primitive_begin(outline ? kStrip : kFan);
  draw_vertex(x, y);
  for (Value i = 0; i <= steps; ++i) {
    const Value a = start + angle * i / steps;
    draw_vertex(x + lengthdir_x(length, a), y + lengthdir_y(length, a));
  }
  if (outline) draw_vertex(x, y);
  draw_primitive_end();
  return 0;
}

KW_SCRIPT(scr_draw_vision) {
  const Value x = argument[0];
  const Value y = argument[1];
  const Value dir = argument[2];
  const Value angle = argument[3];
  const Value length = argument[4];
  const Value march = argument[6];
  const Value start = dir - angle / Value(2);
  const Value end = dir + angle / Value(2);
  // A march that does not advance, or rays whose count cannot move on, would never end.
  if (march <= 0 || !ray_count_ends(start, end, 2)) return 0;
  OpenFan(x, y, argument[5], argument[7], argument[8]);
  for (Value a = start; a < end; a += 2) {
    const Value rx = x + lengthdir_x(length, a);
    const Value ry = y + lengthdir_y(length, a);
    if (collision_line(x, y, rx, ry, obj_collision_sight_parent, true, true) == noone) {
      draw_vertex(rx, ry);
      continue;
    }
    for (Value j = march; j <= length; j += march) {
      if (collision_line(x, y, x + lengthdir_x(j, a), y + lengthdir_y(j, a), obj_collision_sight_parent, true, true) ==
          noone) {
        continue;
      }
      for (Value k = j - march; k <= j; ++k) {
        const Value px = x + lengthdir_x(k, a);
        const Value py = y + lengthdir_y(k, a);
        if (collision_point(px, py, obj_collision_sight_parent, true, true) != noone) {
          draw_vertex(px, py);
          break;
        }
      }
      break;
    }
  }
  CloseFan(x, y);
  return 0;
}

KW_SCRIPT(scr_draw_vision_new) {
  const Value x = argument[0];
  const Value y = argument[1];
  const Value dir = argument[2];
  const Value angle = argument[3];
  const Value length = argument[4];
  const Value start = dir - angle / Value(2);
  const Value end = dir + angle / Value(2);
  if (!ray_count_ends(start, end, 1)) return 0;
  OpenFan(x, y, argument[5], argument[7], argument[8]);
  for (Value a = start; a < end; ++a) {
    const Value d = scr_range_finder(x, y, a, length, obj_collision_sight_parent, false, true);
    const Value reach = d != -1 ? d + 1 : length;
    draw_vertex(x + lengthdir_x(reach, a), y + lengthdir_y(reach, a));
  }
  CloseFan(x, y);
  return 0;
}

KW_SCRIPT(scr_draw_vision_new_2) {
  const Value x = argument[0];
  const Value y = argument[1];
  const Value dir = argument[2];
  const Value angle = argument[3];
  const Value length = argument[4];
  const Value start = dir - angle / Value(2);
  const Value end = dir + angle / Value(2);
  if (!ray_count_ends(start, end, 1)) return 0;
  OpenFan(x, y, argument[5], argument[7], argument[8]);
  for (Value a = start; a < end; ++a) {
    Value vx = x + lengthdir_x(length, a);
    Value vy = y + lengthdir_y(length, a);
    const Value w = collision_line(x, y, vx, vy, obj_collision_sight_parent, false, false);
    if (w != noone) {
      // The gap between the caller's box and the blocker's, not a distance along the ray.
      const Value r = distance_to_object(w);
      vx = x + lengthdir_x(r + 1, a);
      vy = y + lengthdir_y(r + 1, a);
    }
    draw_vertex(vx, vy);
  }
  CloseFan(x, y);
  return 0;
}

}  // namespace xyl
