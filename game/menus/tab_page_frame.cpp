// The tab pages' shared frame: surface, pointer, tab row, hand-over, cycling, title and closing.
#include "game/input/BindingChecks.h"
#include "game/menus/MenuPointer.h"
#include "game/menus/TabPage.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(gui_width, gui_height, AppWidth, AppHeight, Blackbar_Offset, fnt_24, fnt_34, language_index,
           navigation_list, face1, right_keyboard, left_keyboard);
KW_INSTANCE_VARS(menu_surface, w_width, w_height, text_scale, title_text, cycle_left, cycle_right);
KW_BUILTIN_VARS(x, y);
KW_FUNCTIONS(draw_clear_alpha, surface_set_target, surface_get_target, surface_reset_target, surface_exists,
             draw_set_font, draw_set_halign, draw_set_valign, draw_set_alpha, draw_set_colour, make_colour_rgb,
             string_width, string_height, array_length_2d, draw_rectangle_color, point_in_rectangle,
             mouse_check_button_pressed, draw_text, draw_text_transformed_color,
             instance_create_layer, instance_destroy, max);
KW_SCRIPTS(surface_rebuild, surface_free_safe, draw_surface_stretched_ext_safe, draw_mouse_console,
           scr_draw_rectangle_width, input_check_pressed, input_action_check_pressed);
KW_OBJECTS(obj_info_menu, obj_objective_menu, obj_map_menu);

namespace {

constexpr int kBlack = 0;
constexpr int kWhite = 16777215;
constexpr int kCentre = 1;
constexpr int kMiddle = 1;
constexpr int kLeftButton = 1;
constexpr int kMargin = 10;
constexpr int kActionLeft = 2;
constexpr int kActionRight = 3;

Value orange() { return make_colour_rgb(254, 143, 25); }

Value page_object(int tab) {
  if (tab == kTabInfo) return obj_info_menu;
  if (tab == kTabObjective) return obj_objective_menu;
  return obj_map_menu;
}

// The new page starts where this one stands, and runs its Create at once.
void open_page(int tab, TabFrame& frame) {
  instance_create_layer(x, y, "controllers", page_object(tab));
  frame.close_page = true;
}

void tab_row(int this_tab, TabFrame& frame) {
  draw_set_font(global::fnt_24);
  Value tab_width = 0;
  Value tab_height = 0;
  for (int i = 0; i < 3; ++i) {
    tab_width = max(tab_width, string_width(global::navigation_list(global::language_index, i)));
    tab_height = max(tab_height, string_height(global::navigation_list(global::language_index, i)));
  }
  tab_width = tab_width * 1.5;
  tab_height = tab_height * 1.5;
  const Value tab_count = array_length_2d(global::navigation_list, 0);
  draw_set_halign(kCentre);
  draw_set_valign(kMiddle);
  const Value tabs_x = w_width / 2 - tab_count * tab_width / 2;
  const Value col = orange();
  for (int i = 0; i < tab_count; ++i) {
    const Value x1 = tabs_x + kMargin + i * tab_width + i * kMargin;
    const Value x2 = x1 + tab_width;
    const Value y1 = kMargin;
    const Value y2 = kMargin + tab_height;
    draw_set_alpha(i == this_tab ? 1 : 0.15);
    draw_rectangle_color(x1, y1, x2, y2, col, col, col, col, false);
    draw_set_alpha(1);
    // The hit box is the drawn tab moved right by the letterbox offset; the outline is not moved.
    if (i != this_tab && point_in_rectangle(frame.gui_mouse_x, frame.gui_mouse_y, x1 + global::Blackbar_Offset, y1,
                                            x2 + global::Blackbar_Offset, y2)) {
      draw_set_colour(col);
      scr_draw_rectangle_width(x1, y1, x2, y2, 2);
      if (mouse_check_button_pressed(kLeftButton) || input_check_pressed(0, global::face1)) open_page(i, frame);
    }
    draw_set_colour(i == this_tab ? Value(kBlack) : col);
    draw_text(x1 + tab_width / 2, y1 + tab_height / 2, global::navigation_list(global::language_index, i));
  }
  draw_set_alpha(1);
  draw_set_colour(kWhite);
}

// Each lock is cleared only in a frame without a left or right press, so the press that opened
// this page does not cycle it on at once.
void cycling(int this_tab, TabFrame& frame) {
  // A tab click has handed over already: a second page would stay open beside the first.
  if (frame.close_page) return;
  const Value cycle_dir = input_action_check_pressed(0, kActionRight) - input_action_check_pressed(0, kActionLeft);
  if ((cycle_dir > 0.2 || binding_check_pressed(global::right_keyboard)) && cycle_left == 0) {
    open_page((this_tab + 1) % 3, frame);
  } else if ((cycle_dir < -0.2 || binding_check_pressed(global::left_keyboard)) && cycle_right == 0) {
    open_page((this_tab + 2) % 3, frame);
  } else if (cycle_dir > -0.2 && cycle_dir < 0.2) {
    cycle_left = 0;
    cycle_right = 0;
  }
}

}  // namespace

TabFrame tab_page_frame_open(int this_tab) {
  draw_clear_alpha(kBlack, 1);
  menu_surface = surface_rebuild(menu_surface, global::gui_width, global::gui_height);
  surface_set_target(menu_surface);
  draw_clear_alpha(kBlack, 1);
  TabFrame frame;
  frame.gui_mouse_x = menu_pointer_gui_x().real();
  frame.gui_mouse_y = menu_pointer_gui_y().real();
  tab_row(this_tab, frame);
  cycling(this_tab, frame);
  return frame;
}

Value tab_page_title(const Value& title_y) {
  draw_set_halign(kCentre);
  draw_set_valign(kMiddle);
  draw_set_font(global::fnt_34);
  const Value col = orange();
  draw_text_transformed_color(w_width / 2, title_y, title_text, text_scale, text_scale, 0, col, col, col, col, 1);
  return string_height(title_text) * text_scale;
}

void tab_page_frame_close(const TabFrame& frame) {
  if (surface_get_target() != -1) {
    surface_reset_target();
    draw_clear_alpha(kBlack, 1);
    draw_surface_stretched_ext_safe(menu_surface, 0, 0, global::AppWidth + 1, global::AppHeight, kWhite, 1);
  }
  if (frame.close_page) instance_destroy();
  draw_mouse_console();
}

void tab_page_clean_up() {
  if (!surface_exists(menu_surface)) return;
  if (surface_get_target() != -1) surface_reset_target();
  surface_free_safe(menu_surface);
}

}  // namespace xyl
