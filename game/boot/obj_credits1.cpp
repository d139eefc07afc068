// obj_credits1: the second credits roll, drawn straight onto the GUI layer with its layout held
// for one frame only. 200 seconds, or the first skip, then a fade restarts the game.
#include "game/boot/CreditsRoll.h"
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(gui_width, gui_height, fnt_22, fnt_24);
KW_INSTANCE_VARS(h_border_size, spawn_dim);
KW_BUILTIN_VARS(alarm, room_speed, cursor_sprite);
KW_FUNCTIONS(window_set_cursor, draw_set_font, draw_set_colour, draw_set_halign, draw_set_valign, draw_text_color,
             draw_text_ext, string_height, string_height_ext, floor, make_colour_rgb);

namespace {

// The frame's layout; none of it outlives the Draw GUI event.
struct Layout {
  Value w_width, text_height, line_sep_mult, w_border_size, scroll_speed, line_width, font_names, font_dec, line_sep;

  Value y() const { return floor(h_border_size + text_height); }
  // Below a heading or a role: its own wrapped height, measured with its line height, and a gap
  // of two line heights.
  void advance_past(const Value& text) {
    text_height += string_height_ext(text, string_height(text), line_width) +
                   string_height(text) * line_sep_mult * Value(2);
  }
  void heading(const Value& text) {
    const Value orange = make_colour_rgb(254, 143, 25);
    draw_set_font(font_names);
    draw_text_color(w_width / Value(2), y(), text, orange, orange, orange, orange, 1);
    advance_past(text);
  }
  void person(const Value& name, const Value& role) {
    const Value orange = make_colour_rgb(254, 143, 25);
    draw_set_font(font_names);
    draw_text_color(w_width / Value(2), y(), name, orange, orange, orange, orange, 1);
    text_height += string_height(name);
    draw_set_font(font_dec);
    draw_text_ext(w_width / Value(2), y(), role, line_sep, line_width);
    advance_past(role);
  }
};

}  // namespace

KW_EVENT(obj_credits1, Create_0) {
  cursor_sprite = 993;
  window_set_cursor(-1);
  alarm[0] = room_speed * 200;
  h_border_size = global::gui_height + 50;
  spawn_dim = 0;
}

KW_EVENT(obj_credits1, Alarm_0) { credits_hand_over(); }

KW_EVENT(obj_credits1, Draw_64) {
  if (credits_skip_pressed() && spawn_dim == 0) {
    credits_hand_over();
    spawn_dim = 1;
  }
  Layout l;
  l.w_width = global::gui_width;
  l.text_height = 0;
  l.line_sep_mult = 1;
  l.w_border_size = l.w_width / 6;
  l.scroll_speed = 0.8;
  h_border_size -= l.scroll_speed;
  l.line_width = l.w_width - l.w_border_size * 2;
  draw_set_font(global::fnt_22);
  draw_set_colour(16777215);
  draw_set_halign(1);
  draw_set_valign(1);
  l.font_names = global::fnt_24;
  l.font_dec = global::fnt_24;
  l.line_sep = floor(string_height("|") * 1.25);
  // A section ends with the advance of its last role once more.
  Value last_role;
  for (const CreditsLine& line : second_credits_lines()) {
    switch (line.kind) {
      case CreditsLineKind::Heading:
        l.heading(line.first);
        break;
      case CreditsLineKind::Person:
        l.person(line.first, line.second);
        last_role = line.second;
        break;
      case CreditsLineKind::SectionEnd:
        l.advance_past(last_role);
        break;
    }
  }
}

}  // namespace xyl
