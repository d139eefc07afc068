// obj_talent_menu's Draw GUI event: every frame the whole screen is drawn into its own surface
// (panel, title, description, then the cells, headers and buttons), with the pointer in GUI
// pixels and the mouse-or-gamepad mode worked out first; the surface is then put on the GUI
// layer, under a black cover once the screen is leaving.
#include "game/menus/MenuPage.h"
#include "game/menus/MenuPointer.h"
#include "game/menus/TalentMenuDraw.h"

#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(gui_width, gui_height, AppWidth, AppHeight, fnt_16, fnt_18, fnt_20, fnt_34, controller);
KW_INSTANCE_VARS(menu_surface, mouse_active, guix_prev, guiy_prev, w_width, w_height, element_width, element_height,
                 menu_title, menu_description, next_room_flag);
KW_FUNCTIONS(surface_reset_target, draw_rectangle, draw_rectangle_color, draw_set_colour, draw_set_alpha,
             draw_set_halign, draw_set_valign, draw_set_font, make_colour_rgb, draw_text_transformed, draw_text_ext,
             string_height, display_get_width, display_get_height, floor, abs);
KW_SCRIPTS(draw_surface_stretched_ext_safe);
KW_CONSTANTS(c_white, fa_left, fa_center, fa_top);

KW_EVENT(obj_talent_menu, Draw_64) {
  menu_surface_begin();

  TalentFrame frame;
  frame.gui_mouse_x = menu_pointer_gui_x();
  frame.gui_mouse_y = menu_pointer_gui_y();

  if (mouse_active == 0 &&
      (abs(frame.gui_mouse_x - guix_prev) > 5 || abs(frame.gui_mouse_y - guiy_prev) > 5)) {
    mouse_active = 1;
  }
  if (global::controller == 1) mouse_active = 0;
  guix_prev = menu_pointer_gui_x();
  guiy_prev = menu_pointer_gui_y();

  if (display_get_width() == 2560 && display_get_height() == 1440) {
    frame.text_font = global::fnt_20;
    frame.label_font = global::fnt_20;
  } else if (display_get_width() < 1600 && display_get_width() > 1366) {
    frame.text_font = global::fnt_16;
    frame.label_font = global::fnt_16;
  } else {
    frame.text_font = global::fnt_16;
    frame.label_font = global::fnt_18;
  }

  if (global::controller == 1) talent_menu_navigate();

  draw_set_colour(0);
  draw_rectangle(0, 0, w_width, w_height, false);
  draw_set_halign(fa_left);
  draw_set_valign(fa_top);
  draw_set_colour(c_white);
  draw_set_font(frame.text_font);

  frame.cell_w_div = 2.2;
  frame.cell_h_div = 6;
  frame.text_margin = 40;
  frame.cell_colour = 16777215;
  frame.text_colour = 16777215;
  frame.nothing_affordable = 1;
  // Fifteen threes, a little under a third: the title lands a pixel higher than at a true third.
  frame.height_frac = 0.333333333333333;

  draw_set_halign(fa_center);
  draw_set_valign(fa_top);
  draw_set_font(global::fnt_34);
  draw_set_colour(make_colour_rgb(254, 143, 25));
  draw_text_transformed(floor(w_width / 2), floor(element_height * frame.height_frac), menu_title, 1, 1, 0);

  draw_set_halign(fa_left);
  draw_set_valign(fa_top);
  draw_set_colour(c_white);
  draw_set_font(frame.text_font);
  const Value description_width = element_width * 4;
  const Value description_sep = string_height("|");
  draw_text_ext(floor(element_width * 2 - element_width / frame.cell_w_div), floor(element_height * 1),
                menu_description, description_sep, description_width);

  if (global::controller == 1) talent_menu_steer();
  talent_menu_cells(frame);
  talent_menu_headers(frame);
  talent_menu_buttons(frame);

  if (next_room_flag == 1) {
    draw_set_alpha(1);
    const Value black = make_colour_rgb(0, 0, 0);
    draw_rectangle_color(0, 0, global::gui_width, global::gui_height, black, black, black, black, false);
  }

  surface_reset_target();
  draw_surface_stretched_ext_safe(menu_surface, 0, 0, global::AppWidth + 1, global::AppHeight, c_white, 1);
}

}  // namespace xyl
