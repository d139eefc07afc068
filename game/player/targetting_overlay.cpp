// obj_targetting_controller's overlay on the GUI layer: while a targeting window is open, four pale
// teal rings chase the pointer, each with its own lag and size, drawn on a 1920 x 1080 surface
// stretched over the application area; the overlay fades in over 20 frames and goes at once.
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(targetting, expert_flag_temp, AppWidth, AppHeight, Blackbar_Offset);
KW_INSTANCE_VARS(menu_surface, _alpha, appPos, guix, guiy, circle_x0, circle_x1, circle_x2, circle_x3, circle_y0,
                 circle_y1, circle_y2, circle_y3, xTo0, xTo1, xTo2, xTo3, yTo0, yTo1, yTo2, yTo3, circle0_index,
                 circle1_index, circle2_index, circle3_index, circle0_threshold, circle1_threshold, circle2_threshold,
                 circle3_threshold);
KW_BUILTIN_VARS(mouse_x, mouse_y, view_camera, view_xport, view_yport);
KW_FUNCTIONS(surface_set_target, surface_reset_target, surface_get_target, surface_exists, draw_clear_alpha,
             draw_set_colour, draw_set_alpha, draw_circle, make_colour_rgb, camera_get_view_x, camera_get_view_y,
             camera_get_view_width, camera_get_view_height, point_distance, point_direction, lengthdir_x,
             lengthdir_y, min, clamp);
KW_SCRIPTS(surface_rebuild, draw_surface_stretched_ext_safe, surface_free_safe);

namespace {

constexpr int kWidth = 1920;  // overlay space
constexpr int kHeight = 1080;
constexpr int kWhite = 16777215;
constexpr double kGrowth = 10;    // radius added per frame
constexpr double kMaxStep = 100;  // the farthest target point from a centre
constexpr double kSettle = 1;     // a centre this close to its target stays put
constexpr double kFade = 0.05;

struct Ring {
  const InstanceVariable& x;
  const InstanceVariable& y;
  const InstanceVariable& xTo;
  const InstanceVariable& yTo;
  const InstanceVariable& index;
  const InstanceVariable& threshold;
  double divisor;
};

const Ring kRings[4] = {
    {circle_x0, circle_y0, xTo0, yTo0, circle0_index, circle0_threshold, 3},
    {circle_x1, circle_y1, xTo1, yTo1, circle1_index, circle1_threshold, 5},
    {circle_x2, circle_y2, xTo2, yTo2, circle2_index, circle2_threshold, 10},
    {circle_x3, circle_y3, xTo3, yTo3, circle3_index, circle3_threshold, 12},
};

// The pointer in overlay space through view 0, less one side bar. A view without a width or a
// height maps nowhere: the rings keep chasing the last position.
void map_pointer() {
  const Value cam = view_camera[0];
  const Value vw = camera_get_view_width(cam);
  const Value vh = camera_get_view_height(cam);
  if (!(vw > 0) || !(vh > 0)) return;
  guix = appPos[0] + (mouse_x - camera_get_view_x(cam)) / vw * kWidth + view_xport[0];
  guiy = appPos[1] + (mouse_y - camera_get_view_y(cam)) / vh * kHeight + view_yport[0];
  guix = guix - global::Blackbar_Offset;
}

void move_rings() {
  for (const Ring& r : kRings) {
    const Value cx = r.x.get();
    const Value cy = r.y.get();
    const Value m = min(kMaxStep, point_distance(cx, cy, guix, guiy));
    const Value a = point_direction(cx, cy, guix, guiy);
    r.xTo.set(cx + lengthdir_x(m, a));
    r.yTo.set(cy + lengthdir_y(m, a));
  }
  for (const Ring& r : kRings) {
    const Value cx = r.x.get();
    const Value cy = r.y.get();
    const Value tx = r.xTo.get();
    const Value ty = r.yTo.get();
    if (point_distance(cx, cy, tx, ty) > kSettle) {
      r.x.set(cx + (tx - cx) / Value(r.divisor));
      r.y.set(cy + (ty - cy) / Value(r.divisor));
    }
  }
  for (const Ring& r : kRings) r.index.set(clamp(r.index.get() + kGrowth, 0, r.threshold.get()));
}

void draw_ring(const Ring& r) { draw_circle(r.x.get(), r.y.get(), r.index.get(), 1); }

}  // namespace

KW_EVENT(obj_targetting_controller, Draw_64) {
  if (global::targetting != 1) {
    _alpha = 0;
    return;
  }
  menu_surface = surface_rebuild(menu_surface, kWidth, kHeight);
  // No surface could be made: nothing to draw on this frame.
  if (!surface_exists(menu_surface)) return;
  surface_set_target(menu_surface);
  draw_clear_alpha(0, 0);
  global::expert_flag_temp = 1;
  draw_set_colour(make_colour_rgb(110, 205, 211));
  map_pointer();
  move_rings();
  draw_set_alpha(_alpha);
  draw_ring(kRings[0]);
  draw_set_alpha(_alpha / Value(1.25));
  draw_ring(kRings[1]);
  draw_ring(kRings[2]);
  draw_set_alpha(_alpha / Value(1.5));
  draw_ring(kRings[3]);
  _alpha = clamp(_alpha + kFade, 0, 1);
  surface_reset_target();
  draw_surface_stretched_ext_safe(menu_surface, 0, 0, global::AppWidth + 1, global::AppHeight, kWhite, 1);
}

KW_EVENT(obj_targetting_controller, CleanUp_0) {
  if (surface_exists(menu_surface)) {
    if (surface_get_target() != -1) surface_reset_target();
    surface_free_safe(menu_surface);
  }
}

}  // namespace xyl
