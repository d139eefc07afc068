// obj_pause_menu, Draw GUI: the black cover while "Main Menu" fades out; while in charge, the page
// in its own GUI-sized surface (opaque black, the backdrop box, "PAUSED" with its underline), the
// pointer in GUI pixels, the five rows with their hover, the up and down moves, the start of the
// fade for "Main Menu" and the page on the GUI layer; every frame, `interactable` from `active`.
#include "game/menus/MenuPage.h"
#include "game/menus/MenuPointer.h"
// Last: it defines the `with` block of game code.
#include "game/menus/MenuLatch.h"

#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(gui_width, gui_height, fnt_34, fnt_80, controller, up_keyboard, down_keyboard, Blackbar_Offset, sound_em,
           dim_music, dim_music_2, dim_music_3, dim_ambience, cursor_show);
KW_INSTANCE_VARS(fading, active, dim_alpha, menu_surface, menu, title_text, mpos, text_scale, mouse_active, guix, guiy,
                 guix_prev, guiy_prev, mouse_hover_flag, cycle_up, cycle_down, active_index, fade_flag, interactable);
KW_BUILTIN_VARS(alarm, room_speed);
KW_FUNCTIONS(array_length_1d, surface_set_target, surface_exists, draw_clear_alpha, draw_set_halign, draw_set_valign,
             draw_set_font, draw_set_colour, draw_set_alpha, make_colour_rgb, string_width, string, draw_rectangle,
             draw_rectangle_color, draw_line_width_color, draw_text_transformed, abs, max, point_in_rectangle,
             audio_play_sound_on);
KW_SCRIPTS(surface_rebuild, surface_free_safe, input_action_check_pressed, scr_check_key_pressed);

namespace {

constexpr int kBlack = 0;
constexpr int kMoveSound = 202;
constexpr int kUpArrow = 38;
constexpr int kDownArrow = 40;

void play_move() { audio_play_sound_on(global::sound_em, kMoveSound, 0, 100); }

// What the page leaves the rows: where they go and in which colours.
struct RowLayout {
  Value half_dash;
  Value row_pitch;
  Value title_width;
  Value row_box_div;
  Value row_x;
  Value row_y;
  Value col_black;
  Value col_orange;
};

// The page: its surface made the target, opaque black, the backdrop box, the title on its
// underline. The block is as wide as the game's name in the title font, whatever the title says.
RowLayout pause_screen(const Value& w, const Value& h) {
  RowLayout l;
  const Value n = array_length_1d(menu);
  menu_surface = surface_rebuild(menu_surface, w, h);
  surface_set_target(menu_surface);
  draw_clear_alpha(kBlack, 0);

  draw_set_halign(0);
  draw_set_valign(1);
  draw_set_font(global::fnt_34);
  draw_set_colour(make_colour_rgb(0, 0, 0));
  l.col_black = make_colour_rgb(0, 0, 0);
  l.col_orange = make_colour_rgb(254, 143, 25);
  l.half_dash = string_width("-") / 2;
  l.row_pitch = h / 10;

  draw_set_alpha(1);
  draw_rectangle(0, 0, w, h, false);
  draw_set_alpha(dim_alpha);
  event_inherited();  // the parent has no Draw GUI: nothing is drawn

  draw_set_colour(l.col_orange);
  draw_set_font(global::fnt_80);
  l.title_width = string_width("KESTRUNE");
  const Value title_x = w / 2 - l.title_width / 2;
  const Value menu_top = h / (n + 1);

  draw_set_alpha(0.9);
  draw_set_colour(kBlack);
  draw_rectangle(title_x - 2 * l.half_dash, menu_top + (n - 4) * l.row_pitch + l.half_dash,
                 title_x + l.title_width + 2 * l.half_dash, menu_top + (n + 1) * l.row_pitch + 2 * l.half_dash, false);

  draw_set_colour(l.col_orange);
  draw_set_valign(2);
  draw_set_font(global::fnt_80);
  draw_set_alpha(dim_alpha);
  draw_text_transformed(w / 2 - string_width(title_text) / 2, menu_top + l.row_pitch, title_text, 1, 1, 0);
  draw_set_valign(1);

  draw_set_alpha(1);
  draw_line_width_color(title_x, menu_top + l.row_pitch, title_x + l.title_width, menu_top + l.row_pitch, 1,
                        l.col_orange, l.col_orange);
  draw_set_alpha(dim_alpha);

  draw_set_font(global::fnt_34);
  l.half_dash = string_width("-") / 2;
  l.row_box_div = 2.5;
  l.row_x = title_x + l.half_dash;
  l.row_y = menu_top + l.row_pitch + (l.row_pitch - l.row_pitch / l.row_box_div);
  return l;
}

// The pointer in GUI pixels; a move of more than 5 on either axis hands the menu to the pointer,
// gamepad mode takes it back.
void track_pointer() {
  guix = menu_pointer_gui_x();
  guiy = menu_pointer_gui_y();
  if (mouse_active == 0 && (abs(guix - guix_prev) > 5 || abs(guiy - guiy_prev) > 5)) mouse_active = 1;
  if (global::controller == 1) mouse_active = 0;
  guix_prev = menu_pointer_gui_x();
  guiy_prev = menu_pointer_gui_y();
}

void draw_rows(RowLayout& l) {
  draw_set_halign(0);
  for (int row_index = 0; Value(row_index) < array_length_1d(menu); ++row_index) {
    l.col_orange = make_colour_rgb(254, 143, 25);
    const Value centre = l.row_y + row_index * l.row_pitch;
    const Value left = l.row_x - l.half_dash;
    const Value right = l.row_x - l.half_dash + l.title_width;
    const Value top = centre - l.row_pitch / l.row_box_div;
    const Value bottom = centre + l.row_pitch / l.row_box_div;
    const Value c = l.col_orange;
    draw_set_alpha(mpos == row_index ? Value(1) : Value(0.25));
    draw_rectangle_color(left, top, right, bottom, c, c, c, c, false);
    if (mpos == row_index) {
      const Value grow = l.half_dash / 2;
      draw_rectangle_color(left - grow, top - grow, right + grow, bottom + grow, c, c, c, c, true);
    }
    draw_set_alpha(dim_alpha);
    // The pointer is tested against the box moved by the letterbox offset.
    if (mouse_active == 1 && point_in_rectangle(guix, guiy, left + global::Blackbar_Offset, top,
                                                right + global::Blackbar_Offset, bottom)) {
      if (mpos != row_index) {
        play_move();
        mpos = row_index;
      }
      mouse_hover_flag = 1;
    }
    draw_set_colour(mpos == row_index ? l.col_black : l.col_orange);
    draw_text_transformed(l.row_x, centre, string(menu[row_index]), text_scale, text_scale, 0);
  }
}

// Up and down: the library's actions only in gamepad mode, each held back by its latch until a
// step without either; the arrow keys and the bound keys otherwise. From the third step in charge.
void move_rows() {
  const MenuPush pad = menu_latched_vertical();
  const int pad_up = pad.up;
  const int pad_down = pad.down;
  Value row_step = 0;
  if (global::controller == 1) row_step = pad_down - pad_up;
  row_step -= max(scr_check_key_pressed(kUpArrow, 0), scr_check_key_pressed(global::up_keyboard, 0), 0);
  row_step += max(scr_check_key_pressed(kDownArrow, 0), scr_check_key_pressed(global::down_keyboard, 0), 0);
  if (row_step != 0 && active_index >= 3) {
    mouse_active = 0;
    play_move();
    mpos += row_step;
    if (mpos < 0) mpos = array_length_1d(menu) - 1;
    if (mpos > array_length_1d(menu) - 1) mpos = 0;
  }
}

}  // namespace

KW_EVENT(obj_pause_menu, Draw_64) {
  const Value w = global::gui_width;
  const Value h = global::gui_height;
  if (fading == 1) {
    draw_set_alpha(1);
    draw_rectangle_color(0, 0, 9999, 9999, kBlack, kBlack, kBlack, kBlack, false);
    draw_set_alpha(dim_alpha);
  }
  if (active == 1 && fading == 0) {
    RowLayout layout = pause_screen(w, h);
    track_pointer();
    draw_rows(layout);
    move_rows();
    // "Main Menu" was accepted: music and ambience fade, the room changes in one second, the
    // screen is black from the next frame and the pointer is hidden.
    if (fade_flag == 1) {
      global::dim_music = 1;
      global::dim_music_2 = 1;
      global::dim_music_3 = 1;
      global::dim_ambience = 1;
      alarm[0] = room_speed * 1;
      fading = 1;
      global::cursor_show = 0;
    }
    menu_surface_present();
  }
  interactable = active == 1 ? 1 : 0;
  // A dormant menu whose surface was lost lets go of its registry entry; one that still exists is
  // kept for the next time the menu takes charge.
  if (!active && !surface_exists(menu_surface)) surface_free_safe(menu_surface);
}

}  // namespace xyl
