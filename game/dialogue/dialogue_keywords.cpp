// The dialogue windows' keywords: where each keyword of the keyword table stands in the wrapped
// text and where its tooltip goes (laid out once per text into the table's scratch columns), and
// the per-frame highlight, hover fade and tooltip of every revealed keyword. The table is one
// global grid, so the window that laid out last owns the positions; the conversation draws from
// its own copy of them.
#include "game/dialogue/DialogueText.h"
#include "game/framework/GameCode.h"
#include "runner/Code/ValueConvert.h"

namespace xyl {

KW_GLOBALS(substring_grid, language_index, gui_width, fnt_18, Blackbar_Offset);
KW_INSTANCE_VARS(substring_grid_update, substring_grid_flag, new_string, message_draw, _fnt_dialogue,
                 _substring_color, _keyword_color, _substring_hover_color, _tooltip_box_color, _tooltip_fnt_scale,
                 ignore_space, _keyword_places, _keyword_places_rows);
KW_FUNCTIONS(ds_grid_height, ds_grid_get, ds_grid_set, draw_set_font, draw_set_colour, draw_set_alpha, draw_text,
             draw_text_ext_transformed, draw_roundrect_color, string_width, string_height, string_height_ext,
             string_count, string_pos, string_copy, string_length, point_in_rectangle, floor, clamp, max, min, abs);
KW_FUNCTION_AS(string_, string);

namespace {

constexpr int kWhite = 16777215;

// Columns of the keyword table.
constexpr int kKeywordLeft = 2, kKeywordRight = 3, kKeywordTop = 4, kKeywordBottom = 5;
constexpr int kBoxLeft = 6, kBoxRight = 7, kBoxLower = 8, kBoxUpper = 9, kTipTextX = 10, kTipTextY = 11;
constexpr int kTooltipFade = 12, kKeywordFade = 13;
constexpr int kKeywordColumn = 14, kTooltipColumn = 23;

Value cell(int column, const Value& row) { return ds_grid_get(global::substring_grid, column, row); }
Value keyword_cell(int column, const Value& row) { return cell(column + global::language_index.get().int32(), row); }
// A keyword cell that is not text (a short table, a number) never matches.
Value keyword(const Value& row) {
  const Value k = keyword_cell(kKeywordColumn, row);
  return k.is_string() ? k : Value("");
}
// The scratch cells hold text as the file loaded them until a window first writes them; such a
// cell counts as 0.
Value number(int column, const Value& row) {
  const Value v = cell(column, row);
  return v.is_number() ? v : Value(0);
}
// A fade cell of the message boxes: the file's text is read as the number it spells (a table may
// ship a keyword's fade already under way); a text that spells none counts as 0.
Value spelled(int column, const Value& row) {
  const Value v = cell(column, row);
  double d = 0;
  if (v.is_string() && String_ParseReal(v.text(), &d)) return d;
  return v.is_number() ? v : Value(0);
}
void put(int column, const Value& row, const Value& v) { ds_grid_set(global::substring_grid, column, row, v); }
bool occurs(const Value& k, const Value& text) { return string_pos(k, text) != 0; }

// The conversation keeps its own copy of where its keywords stand (columns 2 to 11 of each row):
// the hint box it opens lays its own text out into the same cells of the table.
constexpr int kPlaceColumns = kTipTextY - kKeywordLeft + 1;
Value place_index(int column, const Value& row) { return row * kPlaceColumns + (column - kKeywordLeft); }
void keep_place(int column, const Value& row, const Value& v) { _keyword_places[place_index(column, row)] = v; }
Value place(int column, const Value& row) {
  if (_keyword_places_rows.is_set() && row < _keyword_places_rows) {
    const Value v = _keyword_places.get().at(place_index(column, row).int32());
    if (v.is_number()) return v;
  }
  return number(column, row);
}

// The tooltip text's line separation and wrap width, in the tooltip font; the window's font after.
void tooltip_measures(const Value& text, const Value& divisor, Value& separation, Value& wrap) {
  draw_set_font(global::fnt_18);
  separation = string_height("|") * 1.25;
  wrap = string_width(text) / divisor;
  draw_set_font(_fnt_dialogue);
}

void draw_tooltip_box(const Value& left, const Value& lower, const Value& right, const Value& upper) {
  draw_roundrect_color(left - 1, lower + 1, right + 1, upper - 1, _tooltip_box_color, _tooltip_box_color, false);
  draw_roundrect_color(left - 1, lower + 1, right + 1, upper - 1, _substring_color, _substring_color, true);
  draw_roundrect_color(left - 2, lower + 2, right + 2, upper - 2, _substring_color, _substring_color, true);
}

// The message box lights nothing before its first layout; the cutscene box lays out every pass,
// so it lights from its first, and fades a keyword not yet revealed where the message box keeps
// its tooltip's level.
void highlight_message_box(const MessageTextFrame& frame) {
  const bool cutscene = frame.window == TextWindow::Cutscene;
  if (!cutscene && substring_grid_flag != 1) return;
  for (Value r = 0; r < ds_grid_height(global::substring_grid); r += 1) {
    const Value k = keyword(r);
    Value level = spelled(kKeywordFade, r);
    if (occurs(k, message_draw)) {
      draw_set_colour(k == "-1" ? _keyword_color.get() : _substring_color.get());
      draw_set_alpha(1);
      draw_set_font(_fnt_dialogue);
      draw_text(floor(number(kKeywordLeft, r)), floor(number(kKeywordTop, r)), k);
      level += 0.2;
    } else {
      level -= 0.2;
    }
    put(kKeywordFade, r, clamp(level, 0, 1));
  }
  for (Value r = 0; r < ds_grid_height(global::substring_grid); r += 1) {
    const Value k = keyword(r);
    if (k == "-1") continue;
    const bool revealed = occurs(k, message_draw);
    if (!cutscene && !revealed) continue;
    const Value text = keyword_cell(kTooltipColumn, r);
    const Value x1 = number(kKeywordLeft, r), x2 = number(kKeywordRight, r);
    const Value y1 = number(kKeywordTop, r), y2 = number(kKeywordBottom, r);
    const Value stored = cell(kTooltipFade, r);
    const Value fade = spelled(kTooltipFade, r);
    Value separation, wrap;
    tooltip_measures(text, frame.width_divisor, separation, wrap);
    if (revealed) {
      draw_set_alpha(fade);
      draw_set_colour(kWhite);
      draw_set_font(global::fnt_18);
      draw_tooltip_box(number(kBoxLeft, r), number(kBoxLower, r), number(kBoxRight, r), number(kBoxUpper, r));
      draw_text_ext_transformed(floor(number(kTipTextX, r)), floor(number(kTipTextY, r)), text, separation, wrap, 1, 1,
                                0);
      draw_set_colour(_substring_hover_color);
      draw_set_font(_fnt_dialogue);
      draw_text(floor(x1), floor(y1), k);
    }
    if (cutscene || stored.is_number()) {
      // The message box asks whether the keyword is in the whole line, the cutscene box whether it
      // is revealed.
      const Value offset = global::Blackbar_Offset;
      const bool hovered =
          point_in_rectangle(frame.gui_mouse_x, frame.gui_mouse_y, offset + x1, y1, offset + x2, y2) > 0.5 &&
          (cutscene ? revealed : occurs(k, frame.current_message));
      put(kTooltipFade, r, clamp(hovered ? fade + 0.2 : fade - 0.2, 0, 1));
    } else {
      put(kTooltipFade, r, 0);
    }
  }
  draw_set_alpha(1);
  ignore_space = 0;
}

void highlight_conversation(const MessageTextFrame& frame) {
  if (substring_grid_flag == 1) {
    for (Value r = 0; r < ds_grid_height(global::substring_grid); r += 1) {
      const Value k = keyword(r);
      Value x1 = 0, x2 = 0, y1 = 0, y2 = 0, fade = 0, level = 0;
      const bool revealed = occurs(k, message_draw);
      if (revealed) {
        x1 = place(kKeywordLeft, r);
        x2 = place(kKeywordRight, r);
        y1 = place(kKeywordTop, r);
        y2 = place(kKeywordBottom, r);
        fade = number(kTooltipFade, r);
        level = number(kKeywordFade, r);
        draw_set_alpha(1);
        draw_set_colour(_substring_color);
        draw_set_font(_fnt_dialogue);
        draw_text(floor(x1), floor(y1), k);
        draw_set_alpha(fade);
        draw_set_colour(_substring_hover_color);
        draw_text(floor(x1), floor(y1), k);
        level += 0.2;
      } else {
        level -= 0.2;
      }
      put(kKeywordFade, r, clamp(level, 0, 1));
      const Value offset = global::Blackbar_Offset;
      const bool hovered =
          point_in_rectangle(frame.gui_mouse_x, frame.gui_mouse_y, offset + x1, y1, offset + x2, y2) > 0.5 && revealed;
      put(kTooltipFade, r, clamp(hovered ? fade + 0.2 : fade - 0.2, 0, 1));
    }
    draw_set_alpha(1);
    for (Value r = 0; r < ds_grid_height(global::substring_grid); r += 1) {
      const Value k = keyword(r);
      if (!occurs(k, message_draw)) continue;
      const Value text = string_(keyword_cell(kTooltipColumn, r));
      Value separation, wrap;
      tooltip_measures(text, frame.width_divisor, separation, wrap);
      draw_set_alpha(number(kTooltipFade, r));
      draw_set_colour(kWhite);
      draw_set_font(global::fnt_18);
      draw_tooltip_box(place(kBoxLeft, r), place(kBoxLower, r), place(kBoxRight, r), place(kBoxUpper, r));
      draw_text_ext_transformed(floor(place(kTipTextX, r)), floor(place(kTipTextY, r)), text, separation, wrap,
                                _tooltip_fnt_scale, _tooltip_fnt_scale, 0);
    }
  }
  draw_set_alpha(1);
}

}  // namespace

void dialogue_keyword_layout(const MessageTextFrame& frame) {
  const bool cutscene = frame.window == TextWindow::Cutscene;
  if (!cutscene) {
    if (substring_grid_update != 1) return;
    substring_grid_flag = 1;
  }
  const Value padding = frame.keyword_padding;
  const bool conversation = frame.window == TextWindow::Conversation;
  for (Value r = 0; r < ds_grid_height(global::substring_grid); r += 1) {
    const Value k = keyword(r);
    const Value text = string_(keyword_cell(kTooltipColumn, r));
    Value separation, wrap;
    tooltip_measures(text, frame.width_divisor, separation, wrap);

    // The first line of the wrapped text that holds the keyword; past the last line when none does.
    const Value text_all = new_string;
    const Value breaks = string_count("\n", text_all);
    Value rest = text_all, start = 0, line = "", j = 0;
    for (; j <= breaks; j += 1) {
      rest = string_copy(rest, start, string_length(text_all));
      Value end = 0;
      if (j < breaks) {
        end = string_pos("\n", rest) + 1;
        line = string_copy(rest, 0, end - 1);
      } else {
        line = rest;
      }
      if (string_count(k, line) > 0) break;
      start = end;
    }

    const Value p = string_pos(k, line);
    const Value prefix = string_copy(line, 0, p - 1);
    const Value x1 = frame.text_x + string_width(prefix);
    const Value x2 = x1 + string_width(k);
    const Value y1 = frame.text_y + j * frame.line_height;
    const Value y2 = y1 + string_height(k);
    // Into the shared table, and the conversation's own copy.
    auto lay = [&](int column, const Value& v) {
      put(column, r, v);
      if (conversation) keep_place(column, r, v);
    };
    lay(kKeywordLeft, x1);
    lay(kKeywordRight, x2);
    lay(kKeywordTop, y1);
    lay(kKeywordBottom, y2);

    draw_set_font(global::fnt_18);
    const Value height = string_height_ext(text, separation, wrap);
    draw_set_font(_fnt_dialogue);
    const Value centre = x1 + (x2 - x1) / 2;
    Value box_left = centre - wrap * 0.5 - padding * 1.5;
    Value box_right = centre + wrap * 0.5 + padding * 1.5;
    const Value box_lower = y1 - padding;
    const Value box_upper = y1 - height - padding * 3;
    Value text_left = centre - wrap * 0.5;
    const Value text_top = y1 - height - padding * 2;
    if (box_left < 0) {
      const Value d = abs(box_left);
      box_left = box_left + d + padding * 1.5;
      box_right = box_right + d + padding * 1.5;
      text_left = box_left + padding * 1.5;
    } else if (box_right > global::gui_width) {
      const Value d = abs(global::gui_width - box_right);
      box_left = box_left - d - padding * 1.5;
      box_right = box_right - d - padding * 1.5;
      text_left = box_left + padding * 1.5;
    }
    lay(kBoxLeft, box_left);
    lay(kBoxRight, box_right);
    lay(kBoxLower, box_lower);
    lay(kBoxUpper, box_upper);
    lay(kTipTextX, text_left);
    lay(kTipTextY, text_top);
  }
  if (conversation) _keyword_places_rows = ds_grid_height(global::substring_grid);
  if (!cutscene) substring_grid_update = 0;
}

void dialogue_keyword_highlight(const MessageTextFrame& frame) {
  if (frame.window == TextWindow::Conversation) {
    highlight_conversation(frame);
  } else {
    highlight_message_box(frame);
  }
}

}  // namespace xyl
