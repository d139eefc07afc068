// scr_string_linebreak: a text with spaces turned into line feeds so that it fits a width in the
// current font. Spaces are tried from the left; one that stays is parked as "@" so the next search
// finds the following space. The first line may run 150 pixels over the limit, and the last space
// is never tried, so the last two words share a line.
#include "game/framework/GameCode.h"

namespace xyl {

KW_FUNCTIONS(string_width, string_count, string_pos, string_copy, string_replace, string_replace_all);

KW_SCRIPT(scr_string_linebreak) {
  const Value text = argument[0];
  const Value limit = argument[1];
  if (string_width(text) <= limit) return text;
  Value line_limit = limit + 150;
  Value line_start = 1;
  Value result_text = text;
  const Value spaces = string_count(" ", text);
  for (Value i = 1; i < spaces; i += 1) {
    if (line_start != 1) line_limit = limit;
    const Value space_pos = string_pos(" ", result_text);
    if (string_width(string_copy(result_text, line_start, space_pos - line_start)) > line_limit) {
      result_text = string_replace(result_text, " ", "\n");
      line_start = space_pos;
    } else {
      result_text = string_replace(result_text, " ", "@");
    }
  }
  return string_replace_all(result_text, "@", " ");
}

}  // namespace xyl
