// obj_language_menu, Draw GUI: the layout for a running level or the title screen, and, while the
// menu has control, its frame painted into its own surface: the level blacked out behind it, the
// title with its underline, the nine languages beside their boxes (the chosen one filled, the one
// under the cursor fainter), the "Confirm" button, the pointer's hover, the up and down moves and
// the surface put on the GUI layer. Every frame ends by recording whether the menu may take input
// in its next Step.
#include "game/menus/MenuPage.h"
#include "game/menus/MenuPointer.h"
// Last: it defines the `with` block of game code.
#include "game/menus/MenuLatch.h"

#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(fnt_24, fnt_34, fnt_60, fnt_80, controller, Blackbar_Offset, sound_em);
KW_INSTANCE_VARS(space, menu_shift, title_font, content_font, simp_font, trad_font, jp_font, w_width, w_height, active,
                 menu, dim_alpha, title_text, mpos, selected, mouse_active, guix_prev, guiy_prev, mouse_hover_flag,
                 text_scale, cycle_up, cycle_down, active_index, interactable);
KW_FUNCTIONS(instance_exists, array_length_1d, draw_set_halign, draw_set_valign, draw_set_font, draw_set_colour,
             draw_set_alpha, make_colour_rgb, string_width, string_height, string, floor, draw_rectangle_color,
             draw_line_width_color, draw_text, draw_text_transformed, abs, max, point_in_rectangle,
             keyboard_check_pressed, audio_play_sound_on);
KW_SCRIPTS(input_action_check_pressed, scr_draw_rectangle_width);
KW_OBJECTS(obj_player_parent, obj_player_hitbox_parent);

namespace {

constexpr int kBlack = 0;
constexpr int kMoveSound = 202;
constexpr int kLeft = 0;
constexpr int kMiddle = 1;
constexpr int kBottom = 2;

void play_move() { audio_play_sound_on(global::sound_em, kMoveSound, 0, 100); }

// The values the title block measures and the rows, the button and the keys read.
struct Layout {
  Value text_black;
  Value row_colour;
  Value title_width;
  Value menu_left;
  Value menu_right;
  Value row_step;
  Value box_size;
  Value box_border;
  Value text_gap;
  Value dash_half;
  Value box_divisor;
  Value rows_top;
  Value gui_mouse_x;
  Value gui_mouse_y;
};

// The surface, the blackout over a level and the title with its underline. The column is as wide
// as the reference word in the title font ("GAME PAUSED" while a player's hitbox exists), whatever
// the title says.
Layout title_block() {
  menu_surface_begin();
  draw_set_halign(kLeft);
  draw_set_valign(kMiddle);
  draw_set_font(content_font);
  draw_set_colour(make_colour_rgb(0, 0, 0));
  Layout l;
  l.text_black = make_colour_rgb(0, 0, 0);
  l.row_colour = make_colour_rgb(254, 143, 25);
  draw_set_alpha(1);
  if (instance_exists(obj_player_parent)) draw_rectangle_color(0, 0, 9999, 9999, kBlack, kBlack, kBlack, kBlack, 0);
  draw_set_alpha(1 * dim_alpha);
  event_inherited();  // the parent has no Draw GUI: nothing is drawn
  draw_set_colour(l.row_colour);
  draw_set_font(title_font);
  l.title_width = string_width(instance_exists(obj_player_hitbox_parent) ? "GAME PAUSED" : "KESTRUNE");
  l.menu_left = w_width / 2 - l.title_width / 2;
  l.row_step = w_height / (array_length_1d(menu) + menu_shift);
  draw_set_font(content_font);
  l.box_size = string_height("|") / 1.75;
  l.box_border = 4;
  l.text_gap = l.box_size / 1.5;
  l.menu_right = l.menu_left + l.title_width;
  l.dash_half = string_width("-") / 2;

  draw_set_colour(l.row_colour);
  draw_set_font(title_font);
  draw_set_valign(kBottom);
  draw_set_alpha(1 * dim_alpha);
  draw_text_transformed(w_width / 2 - string_width(title_text) / 2, l.row_step + space, title_text, 1, 1, 0);
  draw_set_colour(make_colour_rgb(254, 143, 25));
  draw_set_valign(kMiddle);
  draw_set_font(content_font);
  draw_set_alpha(1);
  draw_line_width_color(l.menu_left, l.row_step + space, l.menu_left + l.title_width, l.row_step + space, 1,
                        l.row_colour, l.row_colour);
  draw_set_alpha(1 * dim_alpha);
  l.box_divisor = 2.5;
  l.rows_top = (l.row_step + space) + (space - space / l.box_divisor);
  return l;
}

// The nine language rows: a box outline, the name in its own script, the pointer's hover over the
// box (no sound), the chosen language's box filled and the cursor's fainter.
void language_rows(Layout& l) {
  space = instance_exists(obj_player_parent) ? w_height / 20 : w_height / 38;
  draw_set_halign(kLeft);
  for (int row = 0; Value(row) < array_length_1d(menu) - 1; ++row) {
    if (row == 5 || row == 6) {
      draw_set_font(simp_font);
    } else if (row == 7) {
      draw_set_font(trad_font);
    } else if (row == 8) {
      draw_set_font(jp_font);
    }
    l.row_colour = make_colour_rgb(254, 143, 25);
    draw_set_colour(l.row_colour);
    draw_set_alpha(dim_alpha);
    const Value row_y = l.rows_top + row * space;
    const Value top = row_y - l.box_size / 2;
    const Value bottom = row_y + l.box_size / 2;
    scr_draw_rectangle_width(l.menu_left, top, l.menu_left + l.box_size, bottom, l.box_border / 2);
    draw_set_colour(l.row_colour);
    draw_text(floor(l.menu_left + l.box_size + l.text_gap), floor(row_y), string(menu[row]));

    // A move of more than 5 GUI pixels hands the menu to the pointer; gamepad mode takes it back.
    // Only the first row of a frame can see a move: later rows compare the pointer with itself.
    l.gui_mouse_x = menu_pointer_gui_x();
    l.gui_mouse_y = menu_pointer_gui_y();
    if (mouse_active == 0 && (abs(l.gui_mouse_x - guix_prev) > 5 || abs(l.gui_mouse_y - guiy_prev) > 5)) {
      mouse_active = 1;
    }
    if (global::controller == 1) mouse_active = 0;
    guix_prev = menu_pointer_gui_x();
    guiy_prev = menu_pointer_gui_y();
    if (mouse_active == 1 && point_in_rectangle(l.gui_mouse_x, l.gui_mouse_y, global::Blackbar_Offset + l.menu_left,
                                                top, global::Blackbar_Offset + l.menu_left + l.box_size, bottom)) {
      if (mpos != row) mpos = row;
      mouse_hover_flag = 1;
    }

    const Value fill_left = l.menu_left + l.box_border + 1;
    const Value fill_top = top + l.box_border + 1;
    const Value fill_right = l.menu_left + l.box_size - l.box_border;
    const Value fill_bottom = bottom - l.box_border;
    const Value c = l.row_colour;
    if (selected == row) {
      draw_set_alpha(dim_alpha);
      draw_rectangle_color(fill_left, fill_top, fill_right, fill_bottom, c, c, c, c, 0);
    }
    if (row == mpos) {
      draw_set_alpha(0.6 * dim_alpha);
      draw_rectangle_color(fill_left, fill_top, fill_right, fill_bottom, c, c, c, c, 0);
    }
  }
}

// "Confirm": a box across the column one row pitch below the last language, full while it is the
// cursor's row and half otherwise (never faded with the menu), with the row sound when the
// pointer takes it.
void confirm_button(Layout& l) {
  draw_set_font(content_font);
  const Value row = array_length_1d(menu) - 1;
  l.row_colour = make_colour_rgb(254, 143, 25);
  const Value c = l.row_colour;
  draw_set_alpha(mpos == row ? 1 : 0.5);
  const Value row_y = l.rows_top + row * space;
  const Value y1 = row_y - space / l.box_divisor + space * 0.5;
  const Value y2 = row_y + space / l.box_divisor + space * 1.5;
  draw_rectangle_color(l.menu_left, y1, l.menu_right, y2, c, c, c, c, 0);
  draw_set_alpha(1);
  if (mpos == row) {
    const Value m = l.dash_half / 2;
    draw_rectangle_color(l.menu_left - m, y1 - m, l.menu_right + m, y2 + m, c, c, c, c, 1);
  }
  if (mouse_active == 1 && point_in_rectangle(l.gui_mouse_x, l.gui_mouse_y, global::Blackbar_Offset + l.menu_left, y1,
                                              global::Blackbar_Offset + l.menu_right, y2)) {
    if (mpos != row) {
      play_move();
      mpos = row;
    }
    mouse_hover_flag = 1;
  }
  draw_set_colour(mpos == row ? l.text_black : l.row_colour);
  draw_text_transformed(l.menu_left + l.dash_half, row_y + space, string(menu[row]), text_scale, text_scale,
                        0);
}

// Up and down: the keys in every mode, the input library's actions in gamepad mode with a latch
// per direction; from the third step in control, wrapping at both ends.
void navigate() {
  const MenuPush pad = menu_latched_vertical();
  const int move_up = pad.up;
  const int move_down = pad.down;
  Value move_step = 0;
  if (global::controller == 1) {
    move_step = move_step - move_up;
    move_step = move_step + move_down;
  }
  move_step -= max(keyboard_check_pressed(38), keyboard_check_pressed(87), 0);
  move_step += max(keyboard_check_pressed(40), keyboard_check_pressed(83), 0);
  if (move_step != 0 && !(active_index < 3)) {
    mouse_active = 0;
    play_move();
    mpos += move_step;
    if (mpos < 0) mpos = array_length_1d(menu) - 1;
    if (mpos > array_length_1d(menu) - 1) mpos = 0;
  }
}

void frame() {
  Layout l = title_block();
  language_rows(l);
  confirm_button(l);
  navigate();
  menu_surface_present();
}

}  // namespace

KW_EVENT(obj_language_menu, Draw_64) {
  if (instance_exists(obj_player_parent)) {
    space = w_height / 10;
    menu_shift = -4;
    title_font = global::fnt_80;
    content_font = global::fnt_34;
    simp_font = 13;
    trad_font = 14;
    jp_font = 16;
  } else {
    space = w_height / 15;
    menu_shift = -8.1;
    title_font = global::fnt_60;
    content_font = global::fnt_24;
    simp_font = 11;
    trad_font = 12;
    jp_font = 15;
  }
  if (active == 1) frame();
  interactable = active == 1 ? 1 : 0;
}

}  // namespace xyl
