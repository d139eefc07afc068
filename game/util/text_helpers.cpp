// One-pass text with inline decimal colour tags, and the debug output helpers quoted, print and
// trace.

#include "game/framework/GameCode.h"

namespace xyl {

KW_FUNCTIONS(draw_get_color, draw_set_colour, draw_text, string_height, string_width, string_length, string_char_at,
             string_copy, string_pos, real, show_debug_message);
KW_FUNCTION_AS(string_, string);

KW_SCRIPT(scr_draw_text_colortags) {
  const Value x = argument[0];
  const Value text = argument[2];
  const Value start_colour = draw_get_color();
  const Value line_height = string_height(" ");
  Value pen_x = x;
  Value pen_y = argument[1];
  const int length = string_length(text).int32();
  int segment = 1;
  for (int i = 1; i <= length; ++i) {
    const Value ch = string_char_at(text, i);
    if (ch == "\n" || i == length || (ch == "#" && string_char_at(text, i - 1) != "\\")) {
      // The break character goes with its segment.
      draw_text(pen_x, pen_y, string_copy(text, segment, i - segment + 1));
      segment = i + 1;
      pen_x = x;
      pen_y += line_height;
      continue;
    }
    if (ch != "[") continue;
    if (i + 3 <= length && string_copy(text, i, 3) == "[c=") {
      const Value before = string_copy(text, segment, i - segment);
      draw_text(pen_x, pen_y, before);
      pen_x += string_width(before);
      // The value ends at the first "]" after the character that follows "[c=".
      const int close = string_pos("]", string_copy(text, i + 4, length)).int32();
      const Value value = string_copy(text, i + 3, close);
      i += close + 3;
      draw_set_colour(value == "" ? start_colour : real(value));
      segment = i + 1;
      continue;
    }
    if (i + 3 <= length && string_copy(text, i, 4) == "[/c]") {
      const Value before = string_copy(text, segment, i - segment);
      draw_text(pen_x, pen_y, before);
      draw_set_colour(start_colour);
      i += 3;
      segment = i + 1;
      pen_x += string_width(before);
    }
  }
  draw_set_colour(start_colour);
  return 0;
}

KW_SCRIPT(quoted) { return Value("\"") + string_(argument[0]) + Value("\""); }

KW_SCRIPT(print) {
  Value s = "";
  for (int i = 0; i < argument.count(); ++i) s = s + string_(argument[i]);
  show_debug_message(s);
  return 0;
}

// Its first argument is required: a call without any is the runtime's argument error.
KW_SCRIPT(trace) {
  Value s = string_(argument.at(0));
  for (int i = 1; i < argument.count(); ++i) s = s + Value(" ") + string_(argument[i]);
  show_debug_message(s);
  return 0;
}

}  // namespace xyl
