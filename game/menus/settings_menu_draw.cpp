// obj_settings_menu, Draw GUI: the layout for a running level or the title screen, and, while the
// hub has control, its frame painted into its own surface (the level blacked out behind it, the
// panel, the title with its underline, the row bars with the selection outline and the labels),
// the pointer's hover, the up and down moves and the surface put on the GUI layer. Every frame
// ends by recording whether the hub may take input in its next Step.
#include "game/menus/MenuPage.h"
#include "game/menus/MenuPointer.h"
// Last: it defines the `with` block of game code.
#include "game/menus/MenuLatch.h"

#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(controller, Blackbar_Offset, sound_em);
KW_INSTANCE_VARS(on_console, space, menu_shift, title_font, content_font, w_width, w_height, active, menu, dim_alpha,
                 dim_out, dim_object, title_text, mpos, mouse_active, guix_prev, guiy_prev, mouse_hover_flag,
                 text_scale, cycle_up, cycle_down, active_index, interactable);
KW_FUNCTIONS(instance_exists, array_length_1d, draw_set_halign, draw_set_valign, draw_set_font, draw_set_colour,
             draw_set_alpha, make_colour_rgb, string_width, string, draw_rectangle, draw_rectangle_color,
             draw_line_width_color, draw_text_transformed, abs, max, point_in_rectangle, keyboard_check_pressed,
             audio_play_sound_on);
KW_SCRIPTS(input_action_check_pressed);
KW_OBJECTS(obj_player_parent, obj_start_menu, obj_pause_menu);

namespace {

constexpr int kBlack = 0;
constexpr int kMoveSound = 202;
constexpr int kLeft = 0;
constexpr int kCentre = 1;
constexpr int kMiddle = 1;
constexpr int kBottom = 2;
// The "Back" row of the desktop set: its outline stays at full strength during a fade-out.
constexpr int kBackRow = 4;

void play_move() { audio_play_sound_on(global::sound_em, kMoveSound, 0, 100); }

// While the hub fades towards the title or the pause menu (and before its first hand-over) the
// bars keep their strength; towards one of the settings menus they fade with it.
bool towards_front_menu() { return dim_object == obj_start_menu || dim_object == obj_pause_menu; }

struct Layout {
  Value col_black;
  Value game_title_w;
  Value game_title_x;
  Value top;
  Value dash_half;
  Value rows_x;
  Value first_row_y;
  Value bar_div;
};

// The panel behind the title and the rows, as wide as "KESTRUNE" in the title font plus a dash of
// the row font on either side.
Layout panel() {
  const Value n = array_length_1d(menu);
  menu_surface_begin();
  draw_set_halign(kCentre);
  draw_set_valign(kMiddle);
  draw_set_font(content_font);
  Layout l;
  l.col_black = make_colour_rgb(0, 0, 0);
  draw_set_alpha(1);
  // Over a level the hub hides the game entirely.
  if (instance_exists(obj_player_parent)) draw_rectangle_color(0, 0, 9999, 9999, kBlack, kBlack, kBlack, kBlack, false);
  draw_set_alpha(dim_alpha);
  event_inherited();  // the parent has no Draw GUI: nothing is drawn
  draw_set_font(title_font);
  l.game_title_w = string_width("KESTRUNE");
  l.game_title_x = w_width / 2 - l.game_title_w / 2;
  l.top = w_height / (n + menu_shift);
  draw_set_font(content_font);
  l.dash_half = string_width("-") / 2;
  draw_set_alpha(0.9);
  draw_set_colour(kBlack);
  draw_rectangle(l.game_title_x - 2 * l.dash_half, l.top + (n - 4) * space + l.dash_half,
                 l.game_title_x + l.game_title_w + 2 * l.dash_half, l.top + (n + 1) * space + 2 * l.dash_half,
                 false);
  return l;
}

// The title, and under it an underline as wide as "KESTRUNE" that never fades.
void title(Layout& l, const Value& title_copy) {
  const Value col_orange = make_colour_rgb(254, 143, 25);
  draw_set_colour(col_orange);
  draw_set_valign(kBottom);
  draw_set_font(title_font);
  draw_set_alpha(dim_alpha);
  draw_text_transformed(w_width / 2, l.top + space, title_copy, 1, 1, 0);
  draw_set_colour(make_colour_rgb(254, 143, 25));
  draw_set_valign(kMiddle);
  draw_set_alpha(1);
  draw_line_width_color(l.game_title_x, l.top + space, l.game_title_x + l.game_title_w, l.top + space, 1, col_orange,
                        col_orange);
  draw_set_alpha(dim_alpha);
  draw_set_font(content_font);
  l.dash_half = string_width("-") / 2;
  l.bar_div = 2.5;
  l.rows_x = l.game_title_x + l.dash_half;
  l.first_row_y = l.top + space + (space - space / l.bar_div);
  draw_set_halign(kLeft);
}

// One row: its bar at the alpha chosen by selection and hand-over, the selection outline, the
// pointer's hover (which may select it, with the row sound) and the label.
void row(const Layout& l, int i) {
  const Value col_orange = make_colour_rgb(254, 143, 25);
  if (mpos == i) {
    draw_set_alpha(!towards_front_menu() && dim_out == 1 ? Value(dim_alpha) : Value(1));
  } else {
    draw_set_alpha(!towards_front_menu() ? 0.25 * dim_alpha : Value(0.25));
  }
  // A move of more than 5 GUI pixels hands the hub to the pointer; gamepad mode takes it back.
  // Only the first row of a frame can see a move: later rows compare the pointer with itself.
  const Value mouse_gui_x = menu_pointer_gui_x();
  const Value mouse_gui_y = menu_pointer_gui_y();
  if (mouse_active == 0 && (abs(mouse_gui_x - guix_prev) > 5 || abs(mouse_gui_y - guiy_prev) > 5)) mouse_active = 1;
  if (global::controller == 1) mouse_active = 0;
  guix_prev = menu_pointer_gui_x();
  guiy_prev = menu_pointer_gui_y();

  const Value centre = l.first_row_y + i * space;
  const Value left = l.rows_x - l.dash_half;
  const Value right = left + l.game_title_w;
  const Value top = centre - space / l.bar_div;
  const Value bottom = centre + space / l.bar_div;
  draw_rectangle_color(left, top, right, bottom, col_orange, col_orange, col_orange, col_orange, false);
  draw_set_alpha(dim_alpha);
  if (mpos == i) {
    if (dim_out == 0 || mpos == kBackRow) draw_set_alpha(1);
    const Value m = l.dash_half / 2;
    draw_rectangle_color(left - m, top - m, right + m, bottom + m, col_orange, col_orange, col_orange, col_orange,
                         true);
  }
  draw_set_alpha(dim_alpha);
  if (mouse_active == 1 && point_in_rectangle(mouse_gui_x, mouse_gui_y, left + global::Blackbar_Offset, top,
                                              right + global::Blackbar_Offset, bottom)) {
    if (mpos != i) {
      play_move();
      mpos = i;
    }
    mouse_hover_flag = 1;
  }
  draw_set_colour(mpos == i ? l.col_black : col_orange);
  draw_text_transformed(l.rows_x, centre, string(menu[i]), text_scale, text_scale, 0);
}

// Up and down: the keys in every mode, the input library's actions in gamepad mode with a latch
// per direction; from the third step in control, wrapping at both ends.
void navigate() {
  const MenuPush pad = menu_latched_vertical();
  const int up = pad.up;
  const int down = pad.down;
  Value move = 0;
  if (global::controller == 1) move = move - up + down;
  move -= max(keyboard_check_pressed(38), keyboard_check_pressed(87), 0);
  move += max(keyboard_check_pressed(40), keyboard_check_pressed(83), 0);
  if (move != 0 && active_index >= 3) {
    mouse_active = 0;
    play_move();
    mpos += move;
    if (mpos < 0) mpos = array_length_1d(menu) - 1;
    if (mpos > array_length_1d(menu) - 1) mpos = 0;
  }
}

void frame() {
  Layout l = panel();
  title(l, title_text);
  for (int i = 0; Value(i) < array_length_1d(menu); ++i) row(l, i);
  navigate();
  menu_surface_present();
}

}  // namespace

KW_EVENT(obj_settings_menu, Draw_64) {
  menu_page_layout(on_console == 1 ? 2 : 1, on_console == 1 ? -2.1 : -3.1);
  if (active == 1) frame();
  interactable = active == 1 ? 1 : 0;
}

}  // namespace xyl
