// obj_talent_menu's tree headers: each tree's name stands right-aligned left of its row of cells;
// the one under the pointer (also the stick-driven pointer in gamepad mode, never the cursor) is
// lit and shows the tree's description in a rounded tooltip above it, kept inside the screen.
#include "game/menus/TalentMenuDraw.h"

#include "game/framework/GameCode.h"

namespace xyl {

// Walks the tree names once per frame, drawing each, measuring it and testing the pointer against
// the measured text. A hit redraws the name in the lighter colour and calls Tooltip, which sizes
// its box from the wrapped description before drawing it. Rows use the same divisors from the
// frame as the cells, which keeps names and cells level. Font and alignment are shared draw state
// that Tooltip changes, so the loop sets them anew for each name.
KW_GLOBALS(gui_width, Blackbar_Offset);
KW_INSTANCE_VARS(talent_names, talent_descriptions, element_width, element_height, _tooltip_box_color,
                 _substring_color, _tooltip_fnt_scale);
KW_FUNCTIONS(draw_set_colour, make_colour_rgb, draw_set_halign, draw_set_valign, draw_set_font, draw_set_alpha,
             draw_text, draw_text_ext_transformed, draw_roundrect_color, string_width, string_height,
             string_height_ext, floor, abs, ds_list_size, ds_list_find_value, point_in_rectangle);
KW_CONSTANTS(fa_left, fa_right, fa_top, fa_middle, c_white);

namespace {

// The description of tree `tree_index`, above its header (left, top, right of the name's text).
void Tooltip(const TalentFrame& frame, const Value& tree_index, const Value& header_left, const Value& header_top,
             const Value& header_right) {
  draw_set_halign(fa_left);
  draw_set_valign(fa_top);
  // Has to precede the measuring calls below, which use the current font.
  draw_set_font(frame.text_font);
  const Value tooltip_sep = string_height("|") * 1.25;
  const Value tooltip_wrap_ratio = 2.5;
  const Value tooltip_pad = 10;
  const Value tree_description = ds_list_find_value(talent_descriptions, tree_index);
  // Wrapping at 1/2.5 of the unwrapped width makes the box grow with the text: a line of 1000
  // pixels wraps at 400 and needs at least three lines.
  const Value tooltip_wrap_w = string_width(tree_description) / tooltip_wrap_ratio;
  const Value tooltip_text_h = string_height_ext(tree_description, tooltip_sep, tooltip_wrap_w);
  const Value header_cx = header_left + (header_right - header_left) / 2;
  // Leaves 15 pixels between text and box on either side, while top and bottom get 10. With
  // header_top = 300 and a text height of 80 the box spans 190 to 290 and the text starts at 200.
  Value tooltip_left = (header_cx - tooltip_wrap_w * 0.5) - tooltip_pad * 1.5;
  const Value tooltip_bottom = header_top - tooltip_pad;
  Value tooltip_right = (header_cx + tooltip_wrap_w * 0.5) + tooltip_pad * 1.5;
  const Value tooltip_top = (header_top - tooltip_text_h) - tooltip_pad * 3;
  Value tooltip_text_x = header_cx - tooltip_wrap_w * 0.5;
  const Value tooltip_text_y = (header_top - tooltip_text_h) - tooltip_pad * 2;

  // One correction only, left edge first.
  if (tooltip_left < 0) {
    // Moves the box to 15 pixels from the edge without changing its width: left -65 and right 465
    // become 15 and 545, and the text starts at 30.
    const Value tooltip_overflow = abs(tooltip_left);
    tooltip_left = (tooltip_left + tooltip_overflow) + tooltip_pad * 1.5;
    tooltip_right = (tooltip_right + tooltip_overflow) + tooltip_pad * 1.5;
    tooltip_text_x = tooltip_left + tooltip_pad * 1.5;
  } else if (tooltip_right > global::gui_width) {
    // The same shift the other way: with gui_width = 1920 a right edge of 1950 is 30 over and ends
    // at 1905.
    const Value tooltip_overflow = abs(global::gui_width - tooltip_right);
    tooltip_left = (tooltip_left - tooltip_overflow) - tooltip_pad * 1.5;
    tooltip_right = (tooltip_right - tooltip_overflow) - tooltip_pad * 1.5;
    tooltip_text_x = tooltip_left + tooltip_pad * 1.5;
  }

  draw_set_alpha(1);
  draw_set_colour(c_white);
  draw_set_font(frame.text_font);
  // The last argument selects outline or fill: one filled box, then two outlines a pixel apart
  // that form the border.
  draw_roundrect_color(tooltip_left - 1, tooltip_bottom + 1, tooltip_right + 1, tooltip_top - 1, _tooltip_box_color,
                       _tooltip_box_color, false);
  draw_roundrect_color(tooltip_left - 1, tooltip_bottom + 1, tooltip_right + 1, tooltip_top - 1, _substring_color,
                       _substring_color, true);
  draw_roundrect_color(tooltip_left - 2, tooltip_bottom + 2, tooltip_right + 2, tooltip_top - 2, _substring_color,
                       _substring_color, true);
  draw_text_ext_transformed(floor(tooltip_text_x), floor(tooltip_text_y), tree_description, tooltip_sep,
                            tooltip_wrap_w, _tooltip_fnt_scale, _tooltip_fnt_scale, 0);
}

}  // namespace

void talent_menu_headers(const TalentFrame& frame) {
  for (Value tree_index = 0; tree_index < ds_list_size(talent_names); tree_index += 1) {
    draw_set_colour(make_colour_rgb(254, 143, 25));
    draw_set_halign(fa_right);
    draw_set_valign(fa_middle);
    draw_set_font(frame.label_font);
    const Value eh = element_height;
    // The cell formula with the tree index as the row: with eh = 120 and cell_h_div = 6, tree 0
    // spans 220 to 300 and its name is centred on 260.
    const Value top = eh * (tree_index + 2) - eh / frame.cell_h_div;
    const Value bottom = eh * (tree_index + 2) + eh / 2;
    const Value header_mid_y = top + (bottom - top) / 2;
    const Value header_x = floor(element_width * 1 + element_width / frame.cell_w_div);
    const Value header_y = floor(header_mid_y);
    const Value name = ds_list_find_value(talent_names, tree_index);
    draw_text(floor(header_x), floor(header_y), name);
    // Taken while label_font is still set, so the hit box fits the name as drawn.
    const Value header_w = string_width(name);
    const Value header_h = string_height(name);
    // The name is right-aligned and vertically centred, so its box reaches a full width to the
    // left but half a height up and down. Only x needs the bar offset.
    if (!point_in_rectangle(frame.gui_mouse_x, frame.gui_mouse_y, (global::Blackbar_Offset + header_x) - header_w,
                            header_y - header_h / 2, global::Blackbar_Offset + header_x, header_y + header_h / 2)) {
      continue;
    }
    draw_set_colour(make_colour_rgb(255, 187, 104));
    draw_text(floor(header_x), floor(header_y), name);
    // Passes the edges without the bar offset, because the tooltip is drawn into the surface like
    // the name.
    Tooltip(frame, tree_index, header_x - header_w, header_y - header_h / 2, header_x);
  }
}

}  // namespace xyl
