// obj_confirm_menu, Draw GUI: the confirmation painted into its own surface every frame while it
// has control (the panel, "WARNING" with its underline, the framed warning and the two rows), the
// pointer's hover, the up and down moves, the start of the fade into a new game once "Confirm" was
// accepted, and the surface put on the GUI layer. Over a running game the layout is larger.
#include "game/menus/MenuPage.h"
#include "game/menus/MenuPointer.h"
// Last: it defines the `with` block of game code.
#include "game/menus/MenuLatch.h"

#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(fnt_18, language_index, controller, Blackbar_Offset, sound_em, dim_music, dim_ambience, ambience_fade_in,
           cursor_show);
KW_INSTANCE_VARS(space, menu_shift, title_font, content_font, w_width, w_height, fading, active, dim_alpha, dim_out,
                 dim_object, menu, title_text, warning_text, mpos, mouse_active, guix_prev, guiy_prev, mouse_hover_flag,
                 fade_flag, text_scale, cycle_up, cycle_down, active_index, interactable);
KW_BUILTIN_VARS(id, alarm, room_speed);
KW_FUNCTIONS(instance_exists, array_length_1d, draw_set_halign, draw_set_valign, draw_set_font, draw_set_colour,
             draw_set_alpha, make_colour_rgb, string_width, string_height, string, draw_rectangle, draw_rectangle_color,
             draw_line_width_color, draw_text_transformed, draw_text_ext, abs, max, point_in_rectangle,
             keyboard_check_pressed, audio_play_sound_on, audio_stop_sound);
KW_SCRIPTS(input_action_check_pressed);
KW_OBJECTS(obj_player_hitbox_parent, obj_start_menu, obj_pause_menu);

namespace {

constexpr int kBlack = 0;
constexpr int kMoveSound = 202;
constexpr int kJapanese = 8;

void play_move() { audio_play_sound_on(global::sound_em, kMoveSound, 0, 100); }

// Whether the box of a row is drawn at full strength: the selected row's while the menu fades
// towards the title or the pause menu too.
bool hands_to_front_menu() { return dim_object == obj_start_menu || dim_object == obj_pause_menu; }

// The rows with their boxes, the selection frame and the pointer's hover.
void rows(const Value& header_w, const Value& pad, const Value& box_div, const Value& text_x, const Value& box_y) {
  const Value col_black = make_colour_rgb(0, 0, 0);
  for (int row = 0; Value(row) < array_length_1d(menu); ++row) {
    const Value row_y = box_y + row * space;
    Value col_text = make_colour_rgb(254, 143, 25);
    if (mpos == row) {
      draw_set_alpha(dim_out == 1 && !hands_to_front_menu() ? Value(dim_alpha) : Value(1));
      if (fade_flag == 1) col_text = make_colour_rgb(251, 73, 52);
    } else {
      draw_set_alpha(hands_to_front_menu() ? Value(0.25) : 0.25 * dim_alpha);
    }
    // A move of more than 5 GUI pixels hands the menu to the pointer; gamepad mode takes it back.
    if (mouse_active == 0 &&
        (abs(menu_pointer_gui_x() - guix_prev) > 5 || abs(menu_pointer_gui_y() - guiy_prev) > 5)) {
      mouse_active = 1;
    }
    if (global::controller == 1) mouse_active = 0;
    guix_prev = menu_pointer_gui_x();
    guiy_prev = menu_pointer_gui_y();
    const Value left = text_x - pad;
    const Value right = text_x - pad + header_w;
    const Value top = row_y - space / box_div;
    const Value bottom = row_y + space / box_div;
    draw_rectangle_color(left, top, right, bottom, col_text, col_text, col_text, col_text, false);
    draw_set_alpha(dim_alpha);
    if (mpos == row) {
      if (dim_out == 0 || mpos == 4) draw_set_alpha(1);
      draw_rectangle_color(left - pad / 2, top - pad / 2, right + pad / 2, bottom + pad / 2, col_text, col_text,
                           col_text, col_text, true);
    }
    draw_set_alpha(dim_alpha);
    if (mouse_active == 1 && fade_flag == 0 &&
        point_in_rectangle(menu_pointer_gui_x(), menu_pointer_gui_y(), global::Blackbar_Offset + left, top,
                           global::Blackbar_Offset + right, bottom)) {
      if (mpos != row) {
        play_move();
        mpos = row;
      }
      mouse_hover_flag = 1;
    }
    draw_set_colour(mpos == row ? col_black : col_text);
    draw_text_transformed(text_x, row_y, string(menu[row]), text_scale, text_scale, 0);
  }
}

// Up and down from keys in every mode, from the pad's actions in gamepad mode with a latch; from
// the third step in control.
void navigate() {
  const MenuPush pad = menu_latched_vertical();
  const int step_up = pad.up;
  const int step_down = pad.down;
  Value move = 0;
  if (global::controller == 1) move = move - step_up + step_down;
  move -= max(keyboard_check_pressed(38), keyboard_check_pressed(87), 0);
  move += max(keyboard_check_pressed(40), keyboard_check_pressed(83), 0);
  if (move != 0 && active_index >= 3) {
    mouse_active = 0;
    play_move();
    mpos += move;
    const Value n = array_length_1d(menu);
    if (mpos < 0) mpos = n - 1;
    if (mpos > n - 1) mpos = 0;
  }
}

void menu_frame() {
  const Value n = array_length_1d(menu);
  menu_surface_begin();

  draw_set_halign(1);
  draw_set_valign(1);
  draw_set_font(content_font);
  const Value col_text = make_colour_rgb(254, 143, 25);
  draw_set_alpha(dim_alpha);
  event_inherited();  // the parent has no Draw GUI: nothing is drawn
  draw_set_colour(col_text);
  draw_set_font(title_font);

  // The panel, the underline and the frames are as wide as the pause or title header would be;
  // the header itself is not drawn here.
  const Value header_w = string_width(instance_exists(obj_player_hitbox_parent) ? "GAME PAUSED" : "KESTRUNE");
  const Value frame_x = w_width / 2 - header_w / 2;
  const Value base_y = w_height / (n + menu_shift);
  draw_set_font(content_font);
  Value pad = string_width("-") / 2;

  draw_set_alpha(0.9);
  draw_set_colour(kBlack);
  draw_rectangle(frame_x - 2 * pad, base_y + (n - 1) * space + pad, frame_x + header_w + 2 * pad,
                 base_y + (n + 3) * space + 2 * pad, false);

  draw_set_colour(col_text);
  draw_set_valign(2);
  draw_set_font(title_font);
  draw_set_alpha(dim_alpha);
  draw_text_transformed(w_width / 2, base_y + space, title_text, 1, 1, 0);

  draw_set_valign(1);
  draw_set_alpha(dim_object == id ? Value(dim_alpha) : Value(1));
  draw_line_width_color(frame_x, base_y + space, frame_x + header_w, base_y + space, 1, col_text, col_text);
  draw_set_alpha(dim_alpha);

  draw_set_font(content_font);
  pad = string_width("-") / 2;
  const Value box_div = 2.5;
  const Value text_x = frame_x + pad;
  const Value box_y = base_y + 3 * space + (space - space / box_div);

  draw_set_alpha(1);
  draw_rectangle_color(text_x - pad, box_y - 2 * space - space / box_div, text_x - pad + header_w,
                       box_y - space + space / box_div, col_text, col_text, col_text, col_text, true);

  draw_set_alpha(dim_alpha);
  draw_set_colour(col_text);
  draw_set_halign(0);
  if (global::language_index == kJapanese) draw_set_font(global::fnt_18);
  draw_text_ext(text_x + 10, box_y - 2 * space + space / box_div, warning_text, string_height("|"), header_w - 20);
  draw_set_font(content_font);
  draw_set_halign(0);

  rows(header_w, pad, box_div, text_x, box_y);

  if (fade_flag == 0) navigate();

  // The first frame after "Confirm": music and ambience fade, alarm 0 builds the game in four
  // seconds, the screen goes black from the next frame and the pointer is hidden.
  if (fade_flag == 1) {
    global::dim_music = 1;
    global::dim_ambience = 1;
    global::ambience_fade_in = 0;
    alarm[0] = room_speed * 4;
    fading = 1;
    global::cursor_show = 0;
  }

  menu_surface_present();
}

}  // namespace

KW_EVENT(obj_confirm_menu, Draw_64) {
  menu_page_layout(1, -0.1);
  if (fading == 1) {
    draw_set_alpha(1);
    draw_rectangle_color(0, 0, 9999, 9999, kBlack, kBlack, kBlack, kBlack, false);
    draw_set_alpha(dim_alpha);
  }
  if (active == 1 && fading == 0) menu_frame();
  interactable = active == 1 ? 1 : 0;
  if (alarm[1] != -1) audio_stop_sound(kMoveSound);
}

}  // namespace xyl
