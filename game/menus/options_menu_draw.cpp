// obj_video_menu, Draw GUI: the game options painted into the menu's own surface every frame while
// it has control (panel, title and rule; option rows with their tick boxes and the text-size hint;
// the Confirm bar), the pointer taking rows, the keys and pad moving the current row, the fade to
// black nothing here starts, and the surface put on the GUI layer.
#include "game/menus/MenuPage.h"
#include "game/menus/MenuPointer.h"
// Last: it defines the `with` block of game code.
#include "game/menus/MenuLatch.h"

#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(fnt_24, fnt_34, fnt_60, fnt_80, Is_Console, controller, Blackbar_Offset, sound_em);
KW_INSTANCE_VARS(space, menu_shift, title_font, content_font, w_width, w_height, active, dim_alpha, menu, title_text,
                 mpos, selected, mouse_active, mouse_hover_flag, guix_prev, guiy_prev, fade_flag, fade_alpha,
                 next_level_flag, text_scale, cycle_up, cycle_down, active_index, interactable);
KW_BUILTIN_VARS(alarm, room_speed);
KW_FUNCTIONS(instance_exists, array_length_1d, draw_set_halign, draw_set_valign, draw_set_font, draw_set_colour,
             draw_set_alpha, make_colour_rgb, string_width, string_height, string, floor, abs, max, clamp,
             draw_rectangle, draw_rectangle_color, draw_line_width_color, draw_text, draw_text_transformed,
             point_in_rectangle, keyboard_check_pressed, audio_play_sound_on);
KW_SCRIPTS(input_action_check_pressed, scr_draw_rectangle_width);
KW_OBJECTS(obj_player_parent);

namespace {

constexpr int kBlack = 0;
constexpr int kSoundMove = 202;
// The text-size hint row: no box, no hover, its label where the boxes begin.
constexpr int kHintRow = 4;

Value orange() { return make_colour_rgb(254, 143, 25); }

// The values the blocks of one frame share.
struct Frame {
  Value dark_colour;
  Value accent_colour;
  Value box_size;
  Value box_line;
  Value box_gap;
  Value panel_left;
  Value panel_right;
  Value dash_half;
  Value bar_divisor;
  Value first_row_y;
  Value pointer_gui_x;
  Value pointer_gui_y;
};

// An option row (or the hint row): its box and label, the pointer and the input mode, the hover,
// the tick and the current-row fill.
void option_row(Frame& f, int i) {
  const Value row_y = f.first_row_y + i * space;
  f.accent_colour = orange();
  draw_set_colour(f.accent_colour);
  draw_set_alpha(dim_alpha);
  if (i != kHintRow) {
    scr_draw_rectangle_width(f.panel_left, row_y - f.box_size / 2, f.panel_left + f.box_size,
                             row_y + f.box_size / 2, f.box_line / 2);
  }
  draw_set_colour(f.accent_colour);
  if (i != kHintRow) {
    draw_text(floor(f.panel_left + f.box_size + f.box_gap), floor(row_y), string(menu[i]));
  } else {
    draw_text(floor(f.panel_left), floor(row_y), string(menu[i]));
  }
  f.pointer_gui_x = menu_pointer_gui_x();
  f.pointer_gui_y = menu_pointer_gui_y();
  if (mouse_active == 0 &&
      (abs(f.pointer_gui_x - guix_prev) > 5 || abs(f.pointer_gui_y - guiy_prev) > 5)) {
    mouse_active = 1;
  }
  if (global::controller == 1) mouse_active = 0;
  guix_prev = f.pointer_gui_x;
  guiy_prev = f.pointer_gui_y;
  if (i == kHintRow) return;

  const Value top = row_y - f.box_size / 2;
  const Value bottom = row_y + f.box_size / 2;
  const Value off = global::Blackbar_Offset;
  if (mouse_active == 1 && fade_flag == 0 &&
      point_in_rectangle(f.pointer_gui_x, f.pointer_gui_y, off + f.panel_left, top, off + f.panel_left + f.box_size,
                         bottom)) {
    mpos = i;
    mouse_hover_flag = 1;
  }
  const Value c = f.accent_colour;
  auto fill = [&] {
    draw_rectangle_color(f.panel_left + f.box_line + 1, top + f.box_line + 1, f.panel_left + f.box_size - f.box_line,
                         bottom - f.box_line, c, c, c, c, false);
  };
  if (selected[i] == 1) {
    draw_set_alpha(dim_alpha);
    fill();
  }
  if (mpos == i) {
    draw_set_alpha(0.25 * dim_alpha);
    fill();
  }
}

// The Confirm bar across the panel; the pointer taking it chirps.
void confirm_row(Frame& f) {
  const int i = static_cast<int>((array_length_1d(menu) - 1).real());
  const Value row_y = f.first_row_y + i * space;
  const Value h = space / f.bar_divisor;
  const Value m = f.dash_half / 2;
  f.accent_colour = orange();
  if (mpos == i) {
    draw_set_alpha(1);
    if (fade_flag == 1) f.accent_colour = make_colour_rgb(251, 73, 52);
  } else {
    draw_set_alpha(0.25);
  }
  const Value c = f.accent_colour;
  draw_rectangle_color(f.panel_left, row_y - h, f.panel_right, row_y + h, c, c, c, c, false);
  draw_set_alpha(1);
  if (mpos == i) {
    draw_rectangle_color(f.panel_left - m, row_y - h - m, f.panel_right + m, row_y + h + m, c, c, c, c, true);
  }
  const Value off = global::Blackbar_Offset;
  if (mouse_active == 1 && fade_flag == 0 &&
      point_in_rectangle(f.pointer_gui_x, f.pointer_gui_y, off + f.panel_left, row_y - h, off + f.panel_right,
                         row_y + h)) {
    if (mpos != i) {
      audio_play_sound_on(global::sound_em, kSoundMove, false, 100);
      mpos = i;
    }
    mouse_hover_flag = 1;
  }
  draw_set_colour(mpos == i ? f.dark_colour : f.accent_colour);
  draw_text_transformed(f.panel_left + f.dash_half, row_y, string(menu[i]), text_scale, text_scale, 0);
}

// Up and down: the keys in every mode, the pad's actions (through their latches) in gamepad mode;
// from the third step in control, wrapping at both ends.
void navigate() {
  const MenuPush pad = menu_latched_vertical();
  const int nav_up = pad.up;
  const int nav_down = pad.down;
  Value nav_move = 0;
  if (global::controller == 1) {
    nav_move = nav_move - nav_up;
    nav_move = nav_move + nav_down;
  }
  nav_move = nav_move - max(keyboard_check_pressed(38), keyboard_check_pressed(87), 0);
  nav_move = nav_move + max(keyboard_check_pressed(40), keyboard_check_pressed(83), 0);
  if (nav_move != 0 && active_index >= 3) {
    mouse_active = 0;
    audio_play_sound_on(global::sound_em, kSoundMove, 0, 100);
    mpos += nav_move;
    if (mpos < 0) mpos = array_length_1d(menu) - 1;
    if (mpos > array_length_1d(menu) - 1) mpos = 0;
  }
}

void fade_to_black() {
  draw_set_alpha(fade_alpha);
  draw_rectangle_color(0, 0, w_width, w_height, kBlack, kBlack, kBlack, kBlack, false);
  fade_alpha += 1.01;
  draw_set_alpha(1);
  if (fade_alpha >= 1 && next_level_flag == 0) {
    alarm[0] = room_speed;
    next_level_flag = 1;
  }
  fade_alpha = clamp(fade_alpha, 0, 1);
}

void menu_frame() {
  Frame f;
  menu_surface_begin();

  draw_set_halign(0);
  draw_set_valign(1);
  draw_set_font(content_font);
  draw_set_colour(kBlack);
  f.dark_colour = make_colour_rgb(0, 0, 0);
  f.accent_colour = orange();
  draw_set_alpha(1);
  if (instance_exists(obj_player_parent)) draw_rectangle_color(0, 0, 9999, 9999, kBlack, kBlack, kBlack, kBlack, false);
  draw_set_alpha(dim_alpha);
  event_inherited();  // the parent has no Draw GUI: nothing is drawn

  draw_set_font(title_font);
  const Value title_word_width = string_width("KESTRUNE");
  const Value title_x = w_width / 2 - title_word_width / 2;
  const Value menu_top = w_height / (array_length_1d(menu) + menu_shift);
  draw_set_font(content_font);
  f.box_size = string_height("|") / 1.75;
  f.box_line = 4;
  f.box_gap = f.box_size / 1.5;
  f.panel_left = title_x + title_word_width / 2 - title_word_width / 2;
  f.panel_right = title_x + title_word_width / 2 + title_word_width / 2;
  const Value title_line_y = menu_top + space;
  f.dash_half = string_width("-") / 2;

  const Value n = array_length_1d(menu);
  draw_set_alpha(0.9);
  draw_set_colour(kBlack);
  draw_rectangle(f.panel_left - 2 * f.dash_half, menu_top + space + f.dash_half, f.panel_right + 3 * f.dash_half,
                 menu_top + (n + 1) * space + 2 * f.dash_half, false);

  draw_set_colour(f.accent_colour);
  draw_set_font(title_font);
  draw_set_valign(2);
  draw_set_alpha(dim_alpha);
  draw_text_transformed(w_width / 2 - string_width(title_text) / 2, menu_top + space, title_text, 1, 1, 0);

  draw_set_colour(make_colour_rgb(254, 143, 25));
  draw_set_valign(1);
  draw_set_font(content_font);
  draw_set_alpha(1);
  draw_line_width_color(f.panel_left, title_line_y, f.panel_right, title_line_y, 1, f.accent_colour,
                        f.accent_colour);
  draw_set_alpha(dim_alpha);

  f.dash_half = string_width("-") / 2;
  f.bar_divisor = 2.5;
  f.first_row_y = menu_top + space + (space - space / f.bar_divisor);
  draw_set_halign(0);

  for (int i = 0; Value(i) < array_length_1d(menu) - 1; ++i) option_row(f, i);
  confirm_row(f);

  if (fade_flag == 0) navigate();
  if (fade_flag == 1) fade_to_black();

  menu_surface_present();
}

}  // namespace

KW_EVENT(obj_video_menu, Draw_64) {
  if (instance_exists(obj_player_parent)) {
    space = w_height / 11.75;
    menu_shift = -0.49;
    title_font = global::fnt_80;
    content_font = global::fnt_34;
    if (global::Is_Console) menu_shift = 3;
  } else {
    space = w_height / 17.5;
    menu_shift = -4.1325;
    title_font = global::fnt_60;
    content_font = global::fnt_24;
    if (global::Is_Console) menu_shift = -1.1;
  }
  if (active == 1) menu_frame();
  interactable = active == 1 ? 1 : 0;
}

}  // namespace xyl
