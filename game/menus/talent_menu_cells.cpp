// obj_talent_menu's cell loop: column by column, each talent cell is classified (locked, bought,
// available), framed in its state colour and highlighted under the pointer or the cursor; an
// activated cell is bought or given back at once, then the cell gets its effect text, its name
// and cost, the link to the next tier, and the affordability test the points readout uses.
#include "game/menus/TalentMenuDraw.h"

#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(Blackbar_Offset, face1);
KW_INSTANCE_VARS(talent_grid, talent_name_grid, exp_points, element_width, element_height, mouse_active,
                 controller_x_pos, controller_y_pos, xp_text);
KW_FUNCTIONS(ds_grid_width, ds_grid_height, ds_grid_get, ds_list_find_value, draw_set_colour, draw_set_alpha,
             make_colour_rgb, draw_rectangle_color, point_in_rectangle, mouse_check_button_pressed, draw_set_halign,
             draw_set_valign, draw_set_font, string_height, draw_text_ext_color, draw_text_color,
             draw_line_width_color, floor, string);
KW_SCRIPTS(scr_draw_rectangle_width, input_check_pressed);
KW_CONSTANTS(mb_left);

namespace {

constexpr double kGrey = 4210752;
constexpr double kWhite = 16777215;

Value Flag(const Value& x, const Value& y) { return ds_list_find_value(ds_grid_get(talent_grid, x, y), 2); }
Value Cost(const Value& x, const Value& y) { return ds_list_find_value(ds_grid_get(talent_grid, x, y), 1); }

// Locked: the tier to the left is not bought, or the talent is not bought and costs too much.
bool Locked(const Value& i, const Value& j) {
  return (i > 0 && Flag(i - 1, j) == 0) || (Flag(i, j) == 0 && exp_points < Cost(i, j));
}

}  // namespace

void talent_menu_cells(TalentFrame& frame) {
  const Value gold = make_colour_rgb(250, 189, 47);
  for (Value i = 0; i < ds_grid_width(talent_grid); i += 1) {
    for (Value j = 0; j < ds_grid_height(talent_grid); j += 1) {
      const Value ew = element_width;
      const Value eh = element_height;
      const Value left = ew * (i + 2) - ew / frame.cell_w_div;
      const Value top = eh * (j + 2) - eh / frame.cell_h_div;
      const Value right = ew * (i + 2) + ew / frame.cell_w_div;
      const Value bottom = eh * (j + 2) + eh / 2;

      if (Locked(i, j)) {
        draw_set_colour(kGrey);
        frame.cell_colour = kGrey;
      } else if (Flag(i, j) == 1) {
        draw_set_colour(gold);
        frame.cell_colour = gold;
        draw_set_alpha(0.2);
        draw_rectangle_color(left, top, right, bottom, gold, gold, gold, gold, false);
        draw_set_alpha(1);
      } else {
        draw_set_colour(kWhite);
        frame.cell_colour = kWhite;
      }
      scr_draw_rectangle_width(left, top, right, bottom, 2);
      const Value cell_mid_y = top + (bottom - top) / 2;

      // The pointer tests the box where it shows on the window, past the letterbox bar.
      const Value hit_left = left + global::Blackbar_Offset;
      const Value hit_right = right + global::Blackbar_Offset;
      const bool pointed = static_cast<bool>(
          point_in_rectangle(frame.gui_mouse_x, frame.gui_mouse_y, hit_left, top, hit_right, bottom));
      const bool cursor = controller_x_pos == i && controller_y_pos == j && mouse_active == 0;
      if ((pointed && mouse_active == 1) || cursor) {
        draw_set_colour(Locked(i, j) ? Value(kGrey) : gold);
        scr_draw_rectangle_width(left, top, right, bottom, 4);
      }
      const bool activated =
          (pointed &&
           (static_cast<bool>(mouse_check_button_pressed(mb_left)) ||
            static_cast<bool>(input_check_pressed(0, global::face1))) &&
           mouse_active == 1) ||
          (cursor && static_cast<bool>(input_check_pressed(0, global::face1)));
      if (activated) talent_menu_activate(i, j);

      draw_set_halign(0);
      draw_set_valign(0);
      draw_set_font(frame.text_font);
      if (frame.cell_colour == kGrey) {
        frame.text_colour = kGrey;
      } else if (frame.cell_colour == kWhite || frame.cell_colour == gold) {
        frame.text_colour = kWhite;
      }
      const Value effect_text = ds_list_find_value(ds_grid_get(talent_grid, i, j), 0);
      const Value effect_text_width = (right - left) - frame.text_margin / 4;
      const Value tc = frame.text_colour;
      draw_text_ext_color(floor(left + frame.text_margin / 4), floor(top + frame.text_margin / 4), effect_text,
                          string_height("|"), effect_text_width, tc, tc, tc, tc, 1);

      draw_set_halign(1);
      draw_set_valign(2);
      draw_set_font(frame.label_font);
      const Value tier_cost = (i + 1) * 5;
      const Value label = string(ds_grid_get(talent_name_grid, i, j)) + " (" + string(tier_cost) + " " +
                          string(xp_text) + ")";
      const Value green = make_colour_rgb(86, 210, 163);
      draw_text_color(floor(ew * (i + 2)), floor(top - frame.text_margin / 8), label, green, green, green, green, 1);

      if (i != ds_grid_width(talent_grid) - 1) {
        draw_line_width_color(ew * (i + 2) + ew / frame.cell_w_div, cell_mid_y, ew * (i + 3) - ew / frame.cell_w_div,
                              cell_mid_y, 2, frame.cell_colour, frame.cell_colour);
      }

      if (Flag(i, j) == 0 && exp_points >= Cost(i, j)) frame.nothing_affordable = 0;
    }
  }
}

}  // namespace xyl
