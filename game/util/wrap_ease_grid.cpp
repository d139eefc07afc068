// Small pure helpers: word wrapping to a pixel width, wrapping a number into a range, rounding to
// a step, the bias easing curve and the two curves built on it, and deleting one row of a grid.
#include "game/framework/GameCode.h"

namespace xyl {

KW_FUNCTIONS(is_real, string_width, string_copy, string_length, string_char_at, ceil, round, lerp, ds_grid_width,
             ds_grid_height, ds_grid_set_grid_region, ds_grid_resize);
KW_FUNCTION_AS(string_, string);
KW_SCRIPTS(bias);

KW_SCRIPT(string_wordwrap_width) {
  const Value width = argument[1];
  const Value split = argument[3];
  const Value line_break = is_real(argument[2]) ? Value("#") : string_(argument[2]);
  Value out = "";
  Value rest = argument[0];
  int pos = 1;
  int space = -1;
  while (Value(pos) <= string_length(rest)) {
    if (string_width(string_copy(rest, 1, pos)) > width) {
      if (space != -1) {
        out = out + string_copy(rest, 1, space) + line_break;
        rest = string_copy(rest, space + 1, string_length(rest) - space);
        pos = 1;
        space = -1;
      } else if (split) {
        out = out + string_copy(rest, 1, pos - 1) + line_break;
        rest = string_copy(rest, pos, string_length(rest) - (pos - 1));
        pos = 1;
        space = -1;
      }
    }
    if (string_char_at(rest, pos) == " ") space = pos;
    ++pos;
  }
  if (string_length(rest) > 0) out = out + rest;
  return out;
}

// wrap, arc, interpolate and the row deletion read their arguments as the script language reads
// an index: a call that leaves one out is the runtime's argument error, not a silent undefined.
KW_SCRIPT(wrap) {
  Value value = argument.at(0);
  const Value min = argument.at(1);
  const Value max = argument.at(2);
  const Value range = max - min;
  if (value > max) {
    value = value - range * ceil((value - max) / range);
  } else if (value == max) {
    value = min;
  } else {
    value = value + range * ceil((min - value) / range);
  }
  return value;
}

KW_SCRIPT(round_n) { return round(argument[0] / argument[1]) * argument[1]; }

KW_SCRIPT(bias) {
  const Value b = argument[0];
  const Value t = argument[1];
  const Value one_minus_t = Value(1) - t;
  return t / (((Value(1) / b) - Value(2)) * one_minus_t + Value(1));
}

KW_SCRIPT(arc) {
  const Value from = argument.at(0);
  const Value middle = argument.at(1);
  const Value to = argument.at(2);
  const Value t = argument.at(3);
  const Value b = argument.at(4);
  if (t <= 0.5) return lerp(from, middle, bias(b, t * Value(2)));
  return lerp(middle, to, bias(Value(1) - b, Value(2) * t - Value(1)));
}

KW_SCRIPT(interpolate) {
  const Value from = argument.at(0);
  const Value to = argument.at(1);
  const Value t = argument.at(2);
  const Value b = argument.at(3);
  return lerp(from, to, bias(b, t));
}

KW_SCRIPT(scr_ds_grid_delete_row) {
  const Value grid = argument.at(0);
  const Value row = argument.at(1);
  const Value w = ds_grid_width(grid);
  const Value h = ds_grid_height(grid);
  ds_grid_set_grid_region(grid, grid, 0, row + Value(1), w - Value(1), h - Value(1), 0, row);
  ds_grid_resize(grid, w, h - Value(1));
  return 0;
}

}  // namespace xyl
