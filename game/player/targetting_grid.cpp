// obj_targetting_controller's grid over the room while an aim runs: thin teal lines every 16
// pixels, drawn only up to a sweep front that moves 10 pixels a frame right and down from the
// view's corner where the aim began.
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(targetting);
KW_INSTANCE_VARS(draw_x, draw_y);
KW_BUILTIN_VARS(room_width, room_height);
KW_FUNCTIONS(draw_set_alpha, make_colour_rgb, draw_line_width_color);

namespace {

constexpr double kSpacing = 16;
constexpr double kWidth = 0.5;
constexpr double kAlpha = 0.35;
constexpr double kSweep = 10;

}  // namespace

KW_EVENT(obj_targetting_controller, Draw_0) {
  if (global::targetting != 1) return;
  if (!(draw_x < room_width)) draw_x = room_width;
  draw_set_alpha(kAlpha);
  const Value colour = make_colour_rgb(110, 205, 211);
  for (Value i = 0; i < room_width; i = i + kSpacing) draw_line_width_color(i, 0, i, draw_y, kWidth, colour, colour);
  for (Value i = 0; i < room_height; i = i + kSpacing) draw_line_width_color(0, i, draw_x, i, kWidth, colour, colour);
  draw_set_alpha(1);
  draw_x = draw_x + kSweep;
  draw_y = draw_y + kSweep;
}

}  // namespace xyl
