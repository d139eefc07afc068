// The journal page's keyword layout, highlights and tooltips over the keyword table's columns:
// 2 to 11 the layout, 12 the tooltip's fade, 13 whether the keyword shows, 14 + language the
// keyword, 23 + language its explanation.
#include <cstdlib>
#include <string>
#include <vector>

#include "game/menus/ObjectiveKeywords.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

// Finds where each keyword sits in the wrapped story text, works out a tooltip box above it, and
// paints both on each draw call. The grid links the two halves: the layout stores coordinates by
// row and the drawing reads them back, so the layout has to run before the first draw. The drawing
// also keeps each tooltip's fade in the grid, which carries it from one frame to the next. Text is
// measured in whichever font is current, so each font switch must stay ahead of the measurements
// that rely on it.
KW_GLOBALS(substring_grid, language_index, fnt_18, gui_width, Blackbar_Offset);
KW_INSTANCE_VARS(first_step, new_string, _substring_color, _keyword_color, _substring_hover_color,
                 _tooltip_box_color, _tooltip_fnt_scale);
KW_FUNCTIONS(ds_grid_height, ds_grid_get, ds_grid_set, draw_set_font, draw_set_colour, draw_set_alpha, draw_text,
             draw_text_ext_transformed, draw_roundrect_color, string_width, string_height, string_height_ext,
             string_count, string_pos, string_copy, string_length, string, point_in_rectangle, floor, clamp, abs,
             is_undefined, is_real, string_digits);

namespace {

constexpr int kWhite = 16777215;
constexpr int kKeywordLeft = 2, kKeywordRight = 3, kKeywordTop = 4, kKeywordBottom = 5;
// Screen y grows downwards, so the lower edge holds the larger value: for a keyword top of 300 and
// a padding of 10, it is 290, and the upper edge is 270 less the text height.
constexpr int kBoxLeft = 6, kBoxRight = 7, kBoxLower = 8, kBoxUpper = 9, kTipTextX = 10, kTipTextY = 11;
constexpr int kTooltipAlpha = 12, kKeywordAlpha = 13;
// Language 2 reads columns 16 and 25. The keyword block ends at column 22, so an index of 9 would
// read an explanation as the keyword.
constexpr int kKeywordColumn = 14, kExplanationColumn = 23;

Value cell(int column, int row) { return ds_grid_get(global::substring_grid, column, row); }
void put(int column, int row, const Value& v) { ds_grid_set(global::substring_grid, column, row, v); }
int language() { return static_cast<int>(global::language_index.get().real()); }

// The keyword as text: a number cell reads as its text (so -1 is "-1"); anything else is no text.
Value keyword(int row) {
  const Value k = cell(kKeywordColumn + language(), row);
  if (k.is_string()) return k;
  if (k.is_number()) return string(k);
  return "";
}
Value explanation(int row) {
  const Value e = cell(kExplanationColumn + language(), row);
  return e.is_string() ? e : Value(string(e));
}
bool no_tooltip(const Value& k) { return k == "-1"; }
bool occurs(const Value& k, const Value& text) { return string_length(k) > 0 && string_pos(k, text) != 0; }

// A tooltip's stored fade as the drawing takes it: a number, or a text that reads as one; anything
// else draws at 0 (and is replaced by 0 after the frame).
Value drawn_alpha(const Value& a) {
  if (a.is_number()) return a;
  if (a.is_string()) {
    const std::string text = a.text();
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // strtod stops at the first character it cannot use, so "0.4x" gives 0.4; an end still at the
    // start means nothing was read.
    if (end != text.c_str()) return v;
  }
  return 0;
}

// The lines of the wrapped text, each but the last with its line break.
std::vector<Value> lines_of(const Value& text, const char* newline) {
  std::vector<Value> lines;
  Value rest = text;
  const Value line_count = string_count(newline, text);
  for (int k = 0; k < line_count; ++k) {
    // The break counts as one character. For "ab", a break and "cd", p is 3: the piece is "ab"
    // with its break, and the rest is the 5 - 3 = 2 characters from position 4.
    const Value p = string_pos(newline, rest);
    lines.push_back(string_copy(rest, 1, p));
    rest = string_copy(rest, p + 1, string_length(rest) - p);
  }
  lines.push_back(rest);
  return lines;
}

void lay_out_row(int row, const StoryLayout& story, const std::vector<Value>& lines) {
  const Value k = keyword(row);
  const Value e = explanation(row);
  draw_set_font(global::fnt_18);
  const Value tooltip_sep = string_height("|") * 1.25;
  // The wrap width is a share of the one-line width, such as 900 / 4.5 = 200. tooltip_pass repeats
  // this sum and the separation, so change both together or the text will not match the box sized
  // here.
  const Value tooltip_width = string_width(e) / story.tooltip_divisor;
  draw_set_font(story.font);

  // The first line that holds the keyword; one nowhere (or split by the wrap) goes below the text.
  const int line_count = static_cast<int>(lines.size()) - 1;
  int line_index = line_count + 1;
  Value line_text = lines.back();
  for (int n = 0; n <= line_count; ++n) {
    if (string_length(k) > 0 && string_count(k, lines[n]) > 0) {
      line_index = n;
      line_text = lines[n];
      break;
    }
  }
  const Value keyword_pos = string_length(k) > 0 ? string_pos(k, line_text) : Value(0);
  const Value text_before = string_copy(line_text, 1, keyword_pos - 1);
  const Value keyword_x1 = story.x + string_width(text_before);
  const Value keyword_x2 = keyword_x1 + string_width(k);
  const Value keyword_y1 = floor(story.y) + line_index * floor(story.line_sep);
  const Value keyword_y2 = story.y + line_index * story.line_sep + string_height(k);
  put(kKeywordLeft, row, keyword_x1);
  put(kKeywordRight, row, keyword_x2);
  put(kKeywordTop, row, keyword_y1);
  put(kKeywordBottom, row, keyword_y2);

  draw_set_font(global::fnt_18);
  const Value tooltip_height = string_height_ext(e, tooltip_sep, tooltip_width);
  draw_set_font(story.font);

  // Centred above the keyword's line, then kept inside the page from left to right (never moved
  // up or down).
  const double p = story.tooltip_padding;
  const Value center_x = keyword_x1 + (keyword_x2 - keyword_x1) / 2;
  // With padding 10, a text 200 wide centred on 400 gets a box from 285 to 515 and starts at 300.
  Value tooltip_x1 = center_x - tooltip_width * 0.5 - p * 1.5;
  Value tooltip_x2 = center_x + tooltip_width * 0.5 + p * 1.5;
  const Value tooltip_y2 = keyword_y1 - p;
  const Value tooltip_y1 = keyword_y1 - tooltip_height - p * 3;
  Value tooltip_text_x = center_x - tooltip_width * 0.5;
  const Value tooltip_text_y = keyword_y1 - tooltip_height - p * 2;
  if (tooltip_x1 < 0) {
    // A left edge at -20 moves the box right by 20 + 15, to 15, with its width unchanged and the
    // text at 30.
    const Value shift = abs(tooltip_x1);
    tooltip_x1 = tooltip_x1 + shift + p * 1.5;
    tooltip_x2 = tooltip_x2 + shift + p * 1.5;
    tooltip_text_x = tooltip_x1 + p * 1.5;
  } else if (tooltip_x2 > global::gui_width) {
    const Value shift = abs(global::gui_width - tooltip_x2);
    tooltip_x1 = tooltip_x1 - (shift + p * 1.5);
    tooltip_x2 = tooltip_x2 - (shift + p * 1.5);
    tooltip_text_x = tooltip_x1 + p * 1.5;
  }
  put(kBoxLeft, row, tooltip_x1);
  put(kBoxRight, row, tooltip_x2);
  put(kBoxLower, row, tooltip_y2);
  put(kBoxUpper, row, tooltip_y1);
  put(kTipTextX, row, tooltip_text_x);
  put(kTipTextY, row, tooltip_text_y);
}

void highlight_pass(const StoryLayout& story) {
  for (int i = 0; i < ds_grid_height(global::substring_grid); ++i) {
    const Value k = keyword(i);
    // Starts from 0 on each call, so nothing builds up: the column receives 0.5 for a keyword in
    // the text and, after the clamp, 0 for others.
    Value v = 0;
    if (occurs(k, story.text)) {
      draw_set_colour(no_tooltip(k) ? _keyword_color : _substring_color);
      draw_set_alpha(1);
      draw_set_font(story.font);
      draw_text(cell(kKeywordLeft, i), cell(kKeywordTop, i), k);
      v = v + 0.5;
    } else {
      v = v - 0.5;
    }
    put(kKeywordAlpha, i, clamp(v, 0, 1));
  }
}

void tooltip_pass(const StoryLayout& story, double gui_mouse_x, double gui_mouse_y) {
  for (int i = 0; i < ds_grid_height(global::substring_grid); ++i) {
    const Value k = keyword(i);
    if (no_tooltip(k) || !occurs(k, story.text)) continue;
    const Value e = explanation(i);
    const Value stored = cell(kTooltipAlpha, i);
    const Value left = cell(kBoxLeft, i);
    const Value right = cell(kBoxRight, i);
    const Value lower = cell(kBoxLower, i);
    const Value upper = cell(kBoxUpper, i);
    draw_set_font(global::fnt_18);
    const Value tooltip_sep = string_height("|") * 1.25;
    const Value tooltip_width = string_width(e) / story.tooltip_divisor;

    draw_set_alpha(drawn_alpha(stored));
    draw_set_colour(kWhite);
    draw_set_font(global::fnt_18);
    draw_roundrect_color(left - 1, lower + 1, right + 1, upper - 1, _tooltip_box_color, _tooltip_box_color, false);
    draw_roundrect_color(left - 1, lower + 1, right + 1, upper - 1, _substring_color, _substring_color, true);
    draw_roundrect_color(left - 2, lower + 2, right + 2, upper - 2, _substring_color, _substring_color, true);
    draw_text_ext_transformed(cell(kTipTextX, i), cell(kTipTextY, i), e, tooltip_sep, tooltip_width,
                              _tooltip_fnt_scale, _tooltip_fnt_scale, 0);
    // Repainted over the highlight at the tooltip's alpha, so the keyword shifts gradually to its
    // hover colour as the box fades in.
    draw_set_colour(_substring_hover_color);
    draw_set_font(story.font);
    draw_text(cell(kKeywordLeft, i), cell(kKeywordTop, i), k);

    // The fade for the next frame; a stored value that is no number starts again from 0.
    if (is_undefined(stored) || !is_real(stored)) {
      put(kTooltipAlpha, i, 0);
      continue;
    }
    // The stored coordinates leave out the bar offset: with an offset of 100, a keyword from 200
    // to 260 answers to a pointer between 300 and 360.
    const bool hovered(point_in_rectangle(gui_mouse_x, gui_mouse_y, cell(kKeywordLeft, i) + global::Blackbar_Offset,
                                          cell(kKeywordTop, i), cell(kKeywordRight, i) + global::Blackbar_Offset,
                                          cell(kKeywordBottom, i)));
    // A full fade takes five calls at 0.2 each.
    put(kTooltipAlpha, i, clamp(hovered ? stored + 0.2 : stored - 0.2, 0, 1));
  }
}

}  // namespace

void objective_keyword_layout(const StoryLayout& story) {
  // Later calls keep the stored coordinates until first_step is 1 again.
  if (first_step != 1) return;
  const std::vector<Value> lines = lines_of(new_string, story.newline);
  for (int i = 0; i < ds_grid_height(global::substring_grid); ++i) lay_out_row(i, story, lines);
  first_step = 0;
}

void objective_keyword_draw(const StoryLayout& story, double gui_mouse_x, double gui_mouse_y) {
  // Highlights go first so that a tooltip covers the keywords beneath it.
  highlight_pass(story);
  tooltip_pass(story, gui_mouse_x, gui_mouse_y);
}

}  // namespace xyl
