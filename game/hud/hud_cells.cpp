// The cells of the player's bars: a translucent black box with a faint white outline, filled in
// the bar's colour up to the value, the last filled cell in proportion to the remainder.
#include "game/hud/HudCells.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

KW_FUNCTIONS(draw_set_alpha, draw_set_colour, draw_rectangle, draw_rectangle_color, floor, abs);

namespace {

constexpr int kWhite = 16777215;
constexpr int kBlack = 0;

void cell_outline(const Value& left, const Value& top, const Value& cell_gap, const Value& cell_size) {
  draw_rectangle(left - 2, top + 1, left + cell_size - cell_gap + 2, top + cell_size + 2, true);
}

}  // namespace

void hud_bar_frame(const Value& bar_x, const Value& top, const Value& cell_gap, const Value& cell_size,
                   const Value& frame_pad, const Value& n) {
  draw_set_alpha(0.75);
  draw_set_colour(kWhite);
  const Value step = cell_size + cell_gap;
  draw_rectangle(bar_x - frame_pad - 2, top - frame_pad + 1,
                 bar_x + step * (n - 1) + (cell_size - cell_gap) + frame_pad + 2, top + cell_size + frame_pad + 2,
                 true);
  draw_set_alpha(1);
}

void hud_cell_empty(const Value& left, const Value& top, const Value& cell_gap, const Value& cell_size) {
  draw_set_alpha(0.6);
  draw_rectangle_color(left, top + cell_gap, left + cell_size - cell_gap, top + cell_size, kBlack, kBlack, kBlack,
                       kBlack, false);
  draw_set_alpha(1);
  draw_set_colour(kWhite);
  draw_set_alpha(0.2);
  cell_outline(left, top, cell_gap, cell_size);
  draw_set_colour(kBlack);
  draw_set_alpha(1);
}

bool hud_cell_fill(const Value& left, const Value& top, const Value& cell_gap, const Value& cell_size,
                   const Value& colour, const Value& k, const Value& value, const Value& unit) {
  const Value full = floor(value / unit);
  Value right;
  if (k <= full) {
    right = left + cell_size - cell_gap;
  } else if (k - full == 1 && abs(value % unit) != 0) {
    right = left + (cell_size - cell_gap) * ((value / unit) % 1);
  } else {
    return false;
  }
  draw_rectangle_color(left, top + cell_gap, right, top + cell_size, colour, colour, colour, colour, false);
  draw_set_colour(colour);
  draw_set_alpha(0.6);
  cell_outline(left, top, cell_gap, cell_size);
  draw_set_colour(kBlack);
  draw_set_alpha(1);
  return true;
}

}  // namespace xyl
