// The keyword tooltip boxes' keyword stages: the keyword pass that finds every keyword of the grid
// in the wrapped line and lays out its rectangle and bubble (columns 2 to 11), the highlight of the
// revealed keywords, and the hover bubbles fading 0.2 a frame (column 12).
#include "game/dialogue/TooltipBox.h"
#include "game/framework/GameCode.h"

namespace xyl {

// Turns the keyword rows of a grid into screen positions once per request, then uses those stored
// numbers every frame to repaint keywords and fade their bubbles. Setting substring_grid_update to
// 1 asks for a layout; tooltip_keyword_pass answers it and raises substring_grid_flag, which tells
// the caller that the other two stages may run. Those two look keywords up in message_draw, the
// part typed so far, while the layout uses the whole of new_string.
KW_GLOBALS(language_index, fnt_18, gui_width, Blackbar_Offset);
KW_INSTANCE_VARS(substring_grid_update, substring_grid_flag, new_string, message_draw, _fnt_dialogue,
                 _substring_color, _keyword_color, _substring_hover_color, _tooltip_box_color, _tooltip_fnt_scale,
                 ignore_space);
KW_FUNCTIONS(ds_grid_height, ds_grid_width, ds_grid_get, ds_grid_set, string_count, string_pos, string_copy,
             string_length, string_width, string_height, string_height_ext, draw_set_font, draw_set_colour,
             draw_set_alpha, draw_text, draw_text_ext_transformed, draw_roundrect_color, point_in_rectangle, max, min,
             abs, floor, clamp);

namespace {

constexpr int kWhite = 16777215;

// The keyword and tooltip columns of the current language exist: a grid narrower than 32 columns
// or a language outside the nine would make every read of them an out-of-bounds read.
bool language_columns_exist(const Value& grid) {
  // The last tooltip column is 8 + 23 = 31, hence a width of at least 32.
  return global::language_index >= 0 && global::language_index <= 8 && ds_grid_width(grid) >= 32;
}

// Keywords fill columns 14 to 22 and tooltips 23 to 31, one column per language: language 2 reads
// columns 16 and 25.
Value keyword_of(const Value& grid, const Value& row) { return ds_grid_get(grid, global::language_index + 14, row); }
Value tooltip_of(const Value& grid, const Value& row) { return ds_grid_get(grid, global::language_index + 23, row); }

}  // namespace

KeywordPlace keyword_place(const Value& keyword, const Value& wrapped) {
  const Value line_count = string_count("\n", wrapped);
  Value rest = wrapped;
  KeywordPlace place{0, "", ""};
  for (Value j = 0; j <= line_count; j += 1) {
    place.line_index = j;
    if (j < line_count) {
      // While j is below line_count, rest still holds a break, so p is never 0 here. The break
      // stays at the end of the line.
      const Value p = string_pos("\n", rest);
      place.line = string_copy(rest, 1, p);
      rest = string_copy(rest, p + 1, string_length(rest));
    } else {
      place.line = rest;
    }
    if (string_count(keyword, place.line) > 0) {
      place.text_before = string_copy(place.line, 1, string_pos(keyword, place.line) - 1);
      return place;
    }
  }
  // No single line holds the keyword, for instance because a break splits it; the index then
  // points one line below the text.
  place.line_index = line_count + 1;
  place.text_before = string_copy(place.line, 1, string_pos(keyword, place.line) - 1);
  return place;
}

// Runs once per request, since the last line clears substring_grid_update. A new text, language or
// text position therefore needs the flag set to 1 again, or the old rectangles stay in use. Both
// flags change even when the grid is not readable.
void tooltip_keyword_pass(const Value& grid, const TooltipFrame& f) {
  if (substring_grid_update != 1) return;
  substring_grid_flag = 1;
  const bool readable = language_columns_exist(grid);
  for (Value r = 0; readable && r < ds_grid_height(grid); r += 1) {
    const Value _keyword = keyword_of(grid, r);
    const Value _tooltip_text = tooltip_of(grid, r);
    const KeywordPlace place = keyword_place(_keyword, new_string);
    const Value _before_width = string_width(place.text_before);
    const Value _keyword_width = string_width(_keyword);
    const Value _keyword_height = string_height(_keyword);

    const Value _keyword_left = f.text_x + _before_width;
    const Value _keyword_right = (f.text_x + _before_width) + _keyword_width;
    const Value _keyword_top = f.text_y + place.line_index * f.line_height;
    const Value _keyword_bottom = (f.text_y + place.line_index * f.line_height) + _keyword_height;
    ds_grid_set(grid, 2, r, _keyword_left);
    ds_grid_set(grid, 3, r, _keyword_right);
    ds_grid_set(grid, 4, r, _keyword_top);
    ds_grid_set(grid, 5, r, _keyword_bottom);

    // The bubble is measured in its own font; _fnt_dialogue must be back before the next row,
    // whose keyword widths are taken in the dialogue font.
    draw_set_font(global::fnt_18);
    const Value _tooltip_sep = string_height("|") * 1.25;
    const Value _tooltip_height = string_height_ext(_tooltip_text, _tooltip_sep, f.tooltip_max_width);
    const Value _keyword_center = _keyword_left + (_keyword_right - _keyword_left) / 2;
    const Value w = string_width(_tooltip_text);
    const Value m = f.tooltip_margin;
    // The box hugs short text and stops growing at the maximum width. With the centre at 400,
    // margin 10 and maximum 300, a text 100 wide gives a box from 335 to 465 with its text at 350;
    // one 500 wide gives 235 to 565 with its text at 250.
    Value _box_left = max((_keyword_center - f.tooltip_max_width * 0.5) - m * 1.5, (_keyword_center - m * 1.5) - w / 2);
    const Value _box_bottom = _keyword_top - m;
    Value _box_right = min((_keyword_center + f.tooltip_max_width * 0.5) + m * 1.5, (_keyword_center + m * 1.5) + w / 2);
    const Value _box_top = (_keyword_top - _tooltip_height) - m * 3;
    Value _tooltip_x = max(_keyword_center - f.tooltip_max_width * 0.5, _keyword_center - w / 2);
    const Value _tooltip_y = (_keyword_top - _tooltip_height) - m * 2;
    // A box past a screen edge is moved back whole, to 1.5 margins inside it. A left edge at -20
    // has an overflow of 20 and lands on 15, the right edge moves by the same 35, and the text
    // starts at 30.
    if (_box_left < 0) {
      const Value _overflow = abs(_box_left);
      _box_left = (_box_left + _overflow) + m * 1.5;
      _box_right = (_box_right + _overflow) + m * 1.5;
      _tooltip_x = _box_left + m * 1.5;
    } else if (_box_right > global::gui_width) {
      const Value _overflow = abs(global::gui_width - _box_right);
      _box_left = (_box_left - _overflow) - m * 1.5;
      _box_right = (_box_right - _overflow) - m * 1.5;
      _tooltip_x = _box_left + m * 1.5;
    }
    draw_set_font(_fnt_dialogue);
    ds_grid_set(grid, 6, r, _box_left);
    ds_grid_set(grid, 7, r, _box_right);
    ds_grid_set(grid, 8, r, _box_bottom);
    ds_grid_set(grid, 9, r, _box_top);
    ds_grid_set(grid, 10, r, _tooltip_x);
    ds_grid_set(grid, 11, r, _tooltip_y);
  }
  substring_grid_update = 0;
}

void tooltip_keyword_highlight(const Value& grid) {
  const bool readable = language_columns_exist(grid);
  for (Value i = 0; readable && i < ds_grid_height(grid); i += 1) {
    const Value _keyword = keyword_of(grid, i);
    const Value _keyword_left = ds_grid_get(grid, 2, i);
    const Value _keyword_top = ds_grid_get(grid, 4, i);
    // The whole keyword must have been typed before it is coloured; a half-typed one stays in the
    // typewriter's white.
    if (string_pos(_keyword, message_draw) == 0) continue;
    draw_set_colour(keyword_of(grid, i) != "-1" ? _substring_color : _keyword_color);
    draw_set_alpha(1);
    draw_set_font(_fnt_dialogue);
    draw_text(floor(_keyword_left), floor(_keyword_top), _keyword);
  }
}

void tooltip_hover(const Value& grid, const TooltipFrame& f) {
  const bool readable = language_columns_exist(grid);
  for (Value i = 0; readable && i < ds_grid_height(grid); i += 1) {
    const Value _keyword = keyword_of(grid, i);
    // A skipped row keeps its fade level in column 12 unchanged.
    if (keyword_of(grid, i) == "-1" || string_pos(_keyword, message_draw) == 0) continue;
    const Value _tooltip_text = tooltip_of(grid, i);
    const Value _keyword_left = ds_grid_get(grid, 2, i);
    const Value _keyword_right = ds_grid_get(grid, 3, i);
    const Value _keyword_top = ds_grid_get(grid, 4, i);
    const Value _keyword_bottom = ds_grid_get(grid, 5, i);
    const Value _box_left = ds_grid_get(grid, 6, i);
    const Value _box_right = ds_grid_get(grid, 7, i);
    const Value _box_bottom = ds_grid_get(grid, 8, i);
    const Value _box_top = ds_grid_get(grid, 9, i);
    const Value _tooltip_x = ds_grid_get(grid, 10, i);
    const Value _tooltip_y = ds_grid_get(grid, 11, i);
    Value level = ds_grid_get(grid, 12, i);

    draw_set_font(global::fnt_18);
    // Must match the spacing used in the keyword pass, or the text would not fit the height
    // measured there.
    const Value _tooltip_sep = string_height("|") * 1.25;
    draw_set_alpha(level);
    draw_set_colour(kWhite);
    draw_roundrect_color(_box_left - 1, _box_bottom + 1, _box_right + 1, _box_top - 1, _tooltip_box_color,
                         _tooltip_box_color, false);
    draw_roundrect_color(_box_left - 1, _box_bottom + 1, _box_right + 1, _box_top - 1, _substring_color,
                         _substring_color, true);
    draw_roundrect_color(_box_left - 2, _box_bottom + 2, _box_right + 2, _box_top - 2, _substring_color,
                         _substring_color, true);
    draw_text_ext_transformed(floor(_tooltip_x), floor(_tooltip_y), _tooltip_text, _tooltip_sep,
                              f.tooltip_max_width, _tooltip_fnt_scale, _tooltip_fnt_scale, 0);
    // Painted at the bubble's alpha over the highlighted keyword, so its colour blends towards the
    // hover colour as the bubble fades in.
    draw_set_colour(_substring_hover_color);
    draw_set_font(_fnt_dialogue);
    draw_text(floor(_keyword_left), floor(_keyword_top), _keyword);

    if (point_in_rectangle(f.gui_mouse_x, f.gui_mouse_y, global::Blackbar_Offset + _keyword_left, _keyword_top,
                           global::Blackbar_Offset + _keyword_right, _keyword_bottom)) {
      level += 0.2;
    } else {
      level -= 0.2;
    }
    // The new level is first drawn on the next frame, and a full fade takes five. Without the
    // clamp a long hover would pile up level and delay the fade-out.
    ds_grid_set(grid, 12, i, clamp(level, 0, 1));
  }
  draw_set_alpha(1);
  // The typewriter has already run this frame, so a press it ignored because of this flag can
  // count from the next frame on.
  ignore_space = 0;
}

}  // namespace xyl
