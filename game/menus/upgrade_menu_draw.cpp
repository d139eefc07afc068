// obj_upgrade_menu, Draw GUI: the whole screen, composed every frame on the menu's own GUI-sized
// surface: the pointer in GUI pixels and who drives the selection, the fonts by display size, the
// focus moves, the black panel with the title and the help text, then the boxes, the points and
// NEXT, the texts in the boxes and the ability names; at the end the surface goes on the GUI layer.
#include "game/menus/MenuPage.h"
#include "game/menus/MenuPointer.h"
#include "game/menus/UpgradeMenu.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(AppWidth, AppHeight, controller, fnt_16, fnt_18, fnt_20, fnt_34);
KW_INSTANCE_VARS(menu_surface, mouse_active, guix_prev, guiy_prev, w_width, w_height, upgrade_title,
                 upgrade_description);
KW_FUNCTIONS(surface_reset_target, display_get_width, display_get_height, abs, floor, draw_set_colour, draw_rectangle,
             draw_set_halign, draw_set_valign, draw_set_font, make_colour_rgb, string_height, draw_text_transformed,
             draw_text_ext);
KW_SCRIPTS(draw_surface_stretched_ext_safe);

namespace {

constexpr int kBlack = 0;
constexpr int kWhite = 16777215;

// The pointer in GUI pixels; a move of more than 5 on either axis hands the screen to the mouse,
// gamepad mode takes it back on every frame.
void track_pointer(UpgradeFrame& f) {
  f.gui_mouse_x = menu_pointer_gui_x();
  f.gui_mouse_y = menu_pointer_gui_y();
  if (mouse_active == 0 && (abs(f.gui_mouse_x - guix_prev) > 5 || abs(f.gui_mouse_y - guiy_prev) > 5)) {
    mouse_active = 1;
  }
  if (global::controller == 1) mouse_active = 0;
  guix_prev = menu_pointer_gui_x();
  guiy_prev = menu_pointer_gui_y();
}

void choose_fonts(UpgradeFrame& f) {
  if (display_get_width() == 2560 && display_get_height() == 1440) {
    f.font_text = global::fnt_20;
    f.font_label = global::fnt_20;
  } else if (display_get_width() < 1600 && display_get_width() > 1366) {
    f.font_text = global::fnt_16;
    f.font_label = global::fnt_16;
  } else {
    f.font_text = global::fnt_16;
    f.font_label = global::fnt_18;
  }
}

// The panel follows the size the screen was made for, not the surface's.
void header(UpgradeFrame& f) {
  draw_set_colour(kBlack);
  draw_rectangle(0, 0, w_width, w_height, false);
  f.gap_h = floor(w_height / 18);
  f.col_w = w_width / 7;
  f.row_h = w_height / 6;
  const Value desc_w = f.col_w * 4;

  draw_set_halign(1);
  draw_set_valign(0);
  draw_set_font(global::fnt_34);
  draw_set_colour(make_colour_rgb(254, 143, 25));
  draw_text_transformed(floor(w_width / 2), floor(f.row_h * kUpgradeRowFraction), upgrade_title, 1, 1, 0);

  draw_set_halign(0);
  draw_set_valign(0);
  draw_set_colour(make_colour_rgb(243, 243, 243));
  draw_set_font(f.font_text);
  const Value line_h = string_height("|");
  draw_text_ext(floor(f.col_w * 2 - f.col_w / 2.2), floor(f.row_h), upgrade_description, line_h, desc_w);
}

}  // namespace

KW_EVENT(obj_upgrade_menu, Draw_64) {
  UpgradeFrame f;
  menu_surface_begin();
  track_pointer(f);
  choose_fonts(f);
  if (global::controller == 1) upgrade_menu_navigate();
  header(f);
  upgrade_menu_boxes(f);
  upgrade_menu_points_and_next(f);
  upgrade_menu_captions(f);
  upgrade_menu_ability_row(f);
  surface_reset_target();
  draw_surface_stretched_ext_safe(menu_surface, 0, 0, global::AppWidth + 1, global::AppHeight, kWhite, 1);
}

}  // namespace xyl
