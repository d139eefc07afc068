// A block of text with keyword help: keywords of the keyword table are highlighted, and a box with
// the keyword's explanation fades in above a keyword while the mouse rests on it. Layout and fade
// state live in columns 2 to 13 of the table, so they carry from one call (frame) to the next.
#include "game/framework/GameCode.h"

namespace xyl {

// Draws the text onto a temporary GUI-sized surface, then passes over the keyword table three
// times and puts the surface on screen at the GUI scale. The passes share only the table: Layout
// writes columns 2 to 11, Highlights reads two of them and steps column 13, and Boxes reads them
// all and steps column 12. Layout therefore has to run first in a call. Rows are matched by
// language: keywords start at column 14 and explanations at column 23, each offset by
// language_index.
KW_GLOBALS(substring_grid, language_index, fnt_18, gui_width, gui_height, Gui_Scale_W, Gui_Scale_H, Blackbar_Offset);
KW_INSTANCE_VARS(_fnt_dialogue, _keyword_color, _substring_color, _substring_hover_color, _tooltip_box_color,
                 _tooltip_fnt_scale);
KW_BUILTIN_VARS(mouse_x, mouse_y, view_camera, view_xport, view_yport);
KW_FUNCTIONS(is_undefined, surface_set_target, surface_reset_target, draw_clear_alpha, draw_text_ext, draw_text,
             draw_text_ext_transformed, draw_roundrect_color, draw_set_font, draw_set_colour, draw_set_alpha,
             application_get_position, camera_get_view_x, camera_get_view_y, camera_get_view_width,
             camera_get_view_height, string_height, string_height_ext, string_width, string_count, string_copy,
             string_length, string_pos, ds_grid_height, ds_grid_get, ds_grid_set, clamp, point_in_rectangle);
KW_SCRIPTS(surface_create_safe, draw_surface_ext_safe, surface_free_safe, string_wordwrap_width);

namespace {

constexpr double kMargin = 10;

// The smaller divisor gives languages 6, 7 and 8 a wider box: an explanation 900 wide on one line
// wraps at 200 with 4.5, but at about 257 with 3.5.
Value WidthDivisor() {
  const Value l = global::language_index;
  return l == 6 || l == 7 || l == 8 ? Value(3.5) : Value(4.5);
}

// The explanation's wrap width: its one-line width in fnt_18 over the divisor.
Value ExplanationWidth(const Value& e) {
  draw_set_font(global::fnt_18);
  const Value ew = string_width(e) / WidthDivisor();
  // Leaves _fnt_dialogue selected, whatever font was set before; Layout relies on this when it
  // wraps and measures the keyword right after the call.
  draw_set_font(_fnt_dialogue);
  return ew;
}

void Layout(const Value& x, const Value& y, const Value& text, const Value& sep, const Value& w, const Value& h) {
  const Value p = kMargin;
  const Value l = global::language_index;
  for (Value i = 0; i < ds_grid_height(global::substring_grid); i += 1) {
    const Value k = ds_grid_get(global::substring_grid, l + 14, i);
    const Value e = ds_grid_get(global::substring_grid, l + 23, i);
    const Value ew = ExplanationWidth(e);
    const Value wrapped = string_wordwrap_width(text, w, "\n", true);
    const Value n = string_count("\n", wrapped);
    // The first wrapped line that holds the keyword.
    Value rest = wrapped;
    Value prev = 0;
    Value line = "";
    Value j = 0;
    for (; j <= n; j += 1) {
      rest = string_copy(rest, prev, string_length(wrapped));
      // One past the newline, so the copy below includes the newline itself: for "ab\ncd"
      // string_pos gives 3, next is 4 and the line is the first 3 characters. The last line has no
      // newline, which is why j == n takes the whole rest.
      const Value next = string_pos("\n", rest) + 1;
      line = j == n ? rest : string_copy(rest, 1, next - 1);
      if (string_count(k, line) > 0) break;
      prev = next;
    }
    // Positions count from 1 and 0 means not found. If no line held the keyword, j has ended at n
    // + 1 and line is still the last one; the later passes test the text again before they
    // highlight a word or raise its fade.
    const Value q = string_pos(k, line);
    const Value x1 = x + string_width(string_copy(line, 1, q - 1));
    const Value x2 = x1 + string_width(k);
    // Line j sits j separations below the start: y 100, sep 30 and j 2 give 160.
    const Value top = y + j * sep;
    const Value bottom = top + string_height(k);
    ds_grid_set(global::substring_grid, 2, i, x1);
    ds_grid_set(global::substring_grid, 3, i, x2);
    ds_grid_set(global::substring_grid, 4, i, top);
    ds_grid_set(global::substring_grid, 5, i, bottom);
    draw_set_font(global::fnt_18);
    const Value eh = string_height_ext(e, h, ew);
    draw_set_font(_fnt_dialogue);
    // The box is centred over the keyword and padded by 15 at the sides. With x1 200, x2 300 and
    // ew 200, c is 250, the box runs from 135 to 365 and the text starts at 150. With top 400 and
    // eh 60, it spans 310 to 390 and the text starts at 320.
    const Value c = x1 + (x2 - x1) / 2;
    Value box_left = c - ew * 0.5 - p * 1.5;
    Value box_right = c + ew * 0.5 + p * 1.5;
    const Value box_bottom = top - p;
    const Value box_top = top - eh - p * 3;
    Value text_x = c - ew * 0.5;
    const Value text_y = top - eh - p * 2;
    // A box that would leave the screen lines up with the keyword's near edge instead. For x1 20,
    // x2 60 and ew 200 the centred left edge is -75, so the box becomes 5 to 235 with its text at
    // 20.
    if (box_left < 0) {
      box_left = x1 - p * 1.5;
      box_right = x1 + ew + p * 1.5;
      text_x = x1;
    } else if (box_right > global::gui_width) {
      box_left = x2 - ew - p * 1.5;
      box_right = x2 + p * 1.5;
      text_x = x2 - ew;
    }
    ds_grid_set(global::substring_grid, 6, i, box_left);
    ds_grid_set(global::substring_grid, 7, i, box_right);
    ds_grid_set(global::substring_grid, 8, i, box_bottom);
    ds_grid_set(global::substring_grid, 9, i, box_top);
    ds_grid_set(global::substring_grid, 10, i, text_x);
    ds_grid_set(global::substring_grid, 11, i, text_y);
  }
}

void Highlights(const Value& text) {
  const Value l = global::language_index;
  for (Value i = 0; i < ds_grid_height(global::substring_grid); i += 1) {
    const Value k = ds_grid_get(global::substring_grid, l + 14, i);
    Value a2 = ds_grid_get(global::substring_grid, 13, i);
    if (string_pos(k, text) != 0) {
      // Rows whose keyword is "-1" take the other colour here and are skipped by Boxes, so they
      // get no explanation.
      draw_set_colour(k != "-1" ? _substring_color : _keyword_color);
      draw_set_alpha(1);
      draw_set_font(_fnt_dialogue);
      draw_text(ds_grid_get(global::substring_grid, 2, i), ds_grid_get(global::substring_grid, 4, i), k);
      a2 += 0.5;
    } else {
      a2 -= 0.5;
    }
    ds_grid_set(global::substring_grid, 13, i, clamp(a2, 0, 1));
  }
}

void Boxes(const Value& text, const Value& mx, const Value& my, const Value& h) {
  const Value p = kMargin;
  const Value l = global::language_index;
  for (Value i = 0; i < ds_grid_height(global::substring_grid); i += 1) {
    const Value k = ds_grid_get(global::substring_grid, l + 14, i);
    if (k == "-1") continue;
    const Value e = ds_grid_get(global::substring_grid, l + 23, i);
    // Indexed by table column, so elements 0 and 1 stay unset.
    Value cell[12];
    for (int c = 2; c < 12; ++c) cell[c] = ds_grid_get(global::substring_grid, c, i);
    const Value &x1 = cell[2], &x2 = cell[3], &top = cell[4], &bottom = cell[5];
    const Value &box_left = cell[6], &box_right = cell[7], &box_bottom = cell[8], &box_top = cell[9];
    // The fade left by the previous call is what gets drawn; the hover test below only changes the
    // next one. At 0.2 a call, a box needs five calls to appear or vanish fully.
    Value a = ds_grid_get(global::substring_grid, 12, i);
    const Value ew = ExplanationWidth(e);
    draw_set_alpha(a);
    draw_set_colour(16777215);
    draw_set_font(global::fnt_18);
    // Drawn p / 5, that is 2 units, larger on every side than the box that follows, which leaves a
    // rim in the keyword colour.
    draw_roundrect_color(box_left - p / 5, box_bottom + p / 5, box_right + p / 5, box_top - p / 5, _substring_color,
                         _substring_color, false);
    draw_roundrect_color(box_left, box_bottom, box_right, box_top, _tooltip_box_color, _tooltip_box_color, false);
    draw_text_ext_transformed(cell[10], cell[11], e, h, ew, _tooltip_fnt_scale, _tooltip_fnt_scale, 0);
    // Redraws the word over the highlighted one at the box's alpha, so its colour shifts to the
    // hover colour together with the fade.
    draw_set_colour(_substring_hover_color);
    draw_set_font(_fnt_dialogue);
    draw_text(x1, top, k);
    const Value off = global::Blackbar_Offset;
    // The table holds surface positions, so the horizontal bar offset is added before comparing
    // with the mouse. The string_pos test stops an absent keyword's stored rectangle from
    // reacting.
    if (point_in_rectangle(mx, my, off + x1, top, off + x2, bottom) && string_pos(k, text) != 0) {
      a += 0.2;
    } else {
      a -= 0.2;
    }
    ds_grid_set(global::substring_grid, 12, i, clamp(a, 0, 1));
  }
}

}  // namespace

KW_SCRIPT(scr_tooltip_text) {
  const Value x = argument[0];
  const Value y = argument[1];
  const Value text = argument[2];
  const Value sep = argument[3];
  const Value w = argument[4];
  // Leaves before the surface exists, so there is nothing to free and the stored fades stay as
  // they are.
  if (is_undefined(text)) return 0;
  const Value surface = surface_create_safe(global::gui_width, global::gui_height);
  surface_set_target(surface);
  draw_clear_alpha(0, 0);
  // Uses the font, colour and alpha the caller has set. The keyword positions fit only if that
  // font is _fnt_dialogue, because Layout measures with it.
  draw_text_ext(x, y, text, sep, w);
  const Value v = view_camera[0];
  const Value pos = application_get_position();
  // Turns the room position into a fraction of the view, then into GUI units: a mouse 400 into a
  // view 800 wide is at 0.5, or 960 on a GUI of 1920, before the offsets are added.
  const Value mx = pos.at(0) + (mouse_x - camera_get_view_x(v)) / camera_get_view_width(v) * global::gui_width +
                   view_xport[0];
  const Value my = pos.at(1) + (mouse_y - camera_get_view_y(v)) / camera_get_view_height(v) * global::gui_height +
                   view_yport[0];
  draw_set_font(global::fnt_18);
  const Value h = string_height("|") * 1.25;
  draw_set_font(_fnt_dialogue);
  Layout(x, y, text, sep, w, h);
  Highlights(text);
  Boxes(text, mx, my, h);
  // The target must be released before the surface is itself drawn, and the surface freed after
  // that, since every call creates a new one.
  surface_reset_target();
  draw_surface_ext_safe(surface, 0, 0, global::Gui_Scale_W, global::Gui_Scale_H, 0, 16777215, 1);
  surface_free_safe(surface);
  return 0;
}

}  // namespace xyl
