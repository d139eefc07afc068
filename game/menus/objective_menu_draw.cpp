// obj_objective_menu, Draw GUI End: the tab frame, the level's story text under the
// title (nothing of the body in a hub room), and the keyword highlights and tooltips over it.
#include "game/menus/ObjectiveJournal.h"
#include "game/menus/ObjectiveKeywords.h"
#include "game/menus/TabPage.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(fnt_20, fnt_22, language_index);
KW_INSTANCE_VARS(objective_map, border_size, w_width);
KW_BUILTIN_VARS(room);
KW_FUNCTIONS(room_get_name, string_char_at, string, string_digits, string_length, display_get_width,
             draw_set_halign, draw_set_valign, draw_set_font, draw_set_colour, string_height, real,
             ds_map_find_value, is_undefined, floor, draw_text_ext);
KW_SCRIPTS(string_contains);

namespace {

constexpr int kWhite = 16777215;
constexpr int kLeft = 0;
constexpr int kTop = 0;
constexpr int kNarrowDisplay = 1366;

// The story text under the title, then the keyword passes over it.
void journal_body(const TabFrame& frame) {
  const Value room_name = room_get_name(room);
  const Value level = objective_room_level(room_name);
  if (string_contains(room_name, "_0") == 1) return;  // hub room: not even the title

  Value story_font = global::fnt_22;
  if (display_get_width() <= kNarrowDisplay) story_font = global::fnt_20;
  const Value title_height = tab_page_title(border_size / 2);

  draw_set_halign(kLeft);
  draw_set_valign(kTop);
  draw_set_font(story_font);
  draw_set_colour(kWhite);
  const Value line_sep = string_height("|") * 1.2;
  if (level == "") return;
  const Value story_text = ds_map_find_value(objective_map, real(level));
  if (is_undefined(story_text)) return;
  const Value story_x = border_size;
  const Value story_y = floor(border_size / 2) + title_height * 2;
  draw_text_ext(story_x, story_y, story_text, line_sep, w_width - border_size * 2);

  const int language = static_cast<int>(global::language_index.get().real());
  const Value tooltip_divisor = (language == 6 || language == 7 || language == 8) ? 3.5 : 4.5;
  const StoryLayout story{story_text, story_font, story_x, story_y, line_sep, tooltip_divisor, 10, "\n"};
  objective_keyword_layout(story);
  objective_keyword_draw(story, frame.gui_mouse_x, frame.gui_mouse_y);
}

}  // namespace

// The fourth character, and the fifth too unless it is "_".
Value objective_room_level(const Value& room_name) {
  Value level = string_char_at(room_name, 4);
  const Value fifth_char = string_char_at(room_name, 5);
  if (fifth_char != "_") level = string(level) + string(fifth_char);
  // A name without digits there ("rm_start_menu") has no level: `real` could not read it.
  if (string_length(level) == 0 || string_digits(level) != level) return "";
  return level;
}

KW_EVENT(obj_objective_menu, Draw_75) {
  const TabFrame frame = tab_page_frame_open(kTabObjective);
  journal_body(frame);
  tab_page_frame_close(frame);
}

}  // namespace xyl
