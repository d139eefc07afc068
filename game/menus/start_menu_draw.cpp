// obj_start_menu, Draw GUI: the title screen, composed on a surface of its own every frame. The
// ready prompt until the platform is ready; the black cover once a choice fades out; otherwise the
// title "KESTRUNE", the entries with their boxes, the pointer's hover and the up and down moves,
// the start of the way out when a choice was accepted, and the frame put on the GUI layer.
#include "game/menus/MenuPointer.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(Console_Ready, gui_width, gui_height, AppWidth, AppHeight, fnt_24, fnt_60, controller, Blackbar_Offset,
           sound_em, dim_music, dim_ambience, music_fade_in, ambience_fade_in, cursor_show);
KW_INSTANCE_VARS(active, fading, dim_alpha, dim_object, menu, mpos, _continue, fade_flag, mouse_active,
                 mouse_hover_flag, active_index, interactable, w_width, w_height, space, text_scale, guix_prev,
                 guiy_prev);
KW_BUILTIN_VARS(id, alarm, room_speed);
KW_FUNCTIONS(surface_set_target, surface_get_target, surface_reset_target, draw_clear_alpha, draw_set_halign,
             draw_set_valign, draw_set_font, draw_set_colour, draw_set_alpha, make_colour_rgb, draw_rectangle,
             draw_rectangle_color, draw_line_width_color, draw_text, draw_text_transformed, draw_sprite,
             string_width, string, abs, array_length_1d, point_in_rectangle,
             audio_play_sound_on, audio_stop_sound);
KW_SCRIPTS(surface_create_safe, surface_free_safe, draw_surface_stretched_ext_safe, input_action_check_pressed);

namespace {

constexpr int kWhite = 16777215;
constexpr int kBlack = 0;
constexpr int kPadPrompt = 1004;
constexpr int kMoveSound = 202;

void present(const Value& surface) {
  draw_surface_stretched_ext_safe(surface, 0, 0, global::AppWidth + 1, global::AppHeight, kWhite, 1);
}

void ready_prompt() {
  const Value frame_surface = surface_create_safe(global::gui_width, global::gui_height);
  surface_set_target(frame_surface);
  draw_clear_alpha(kBlack, 0);
  draw_set_halign(1);
  draw_set_valign(1);
  draw_set_font(global::fnt_24);
  // Colour and alpha are whatever is in force.
  if (global::controller) {
    draw_sprite(kPadPrompt, 0, global::gui_width * Value(0.5), global::gui_height * Value(0.65));
  } else {
    draw_text(global::gui_width * Value(0.5), global::gui_height * Value(0.65), "[SPACEBAR]");
  }
  surface_reset_target();
  present(frame_surface);
  surface_free_safe(frame_surface);
}

void menu_frame() {
  const Value frame_surface = surface_create_safe(global::gui_width, global::gui_height);
  surface_set_target(frame_surface);
  draw_clear_alpha(kBlack, 0);
  draw_set_halign(0);
  draw_set_valign(1);
  draw_set_font(global::fnt_24);
  draw_set_colour(kBlack);
  const Value dark_colour = make_colour_rgb(0, 0, 0);
  Value text_colour = make_colour_rgb(254, 143, 25);
  draw_set_alpha(dim_alpha);
  event_inherited();  // the parent has no Draw GUI: nothing is drawn

  // Layout.
  w_width = global::gui_width;
  w_height = global::gui_height;
  space = w_height / 15;
  draw_set_font(global::fnt_60);
  const Value title_text = "KESTRUNE";
  const Value title_width = string_width(title_text);
  const Value title_x = w_width / 2 - title_width / 2;
  const Value n = array_length_1d(menu);
  Value menu_top = w_height / (n - 2.1);
  if (n == 3) menu_top = w_height / (n - 1.1);
  draw_set_font(global::fnt_24);
  const Value d = string_width("-") / 2;

  // The box behind the entries.
  draw_set_alpha(0.9);
  draw_set_colour(kBlack);
  const Value box_top = n == 4 ? menu_top + (n - 3) * space + d : menu_top + (n - 2) * space + d;
  draw_rectangle(title_x - 2 * d, box_top, title_x + title_width + 2 * d, menu_top + (n + 1) * space + 2 * d, false);

  // The title's underline fades with the first appearance only.
  draw_set_alpha(dim_object == id ? Value(dim_alpha) : Value(1));
  draw_line_width_color(title_x, menu_top + space, title_x + title_width, menu_top + space, 1, text_colour,
                        text_colour);
  draw_set_alpha(dim_alpha);
  draw_set_font(global::fnt_24);
  const Value box_divisor = 2.5;

  draw_set_font(global::fnt_60);
  draw_set_valign(2);
  draw_set_colour(text_colour);
  draw_text_transformed(title_x, menu_top + space, title_text, 1, 1, 0);
  draw_set_font(global::fnt_24);
  draw_set_valign(1);

  const Value entry_x = title_x + d;
  const Value entry_y = menu_top + space + (space - space / box_divisor);

  // Who drives the menu: a move of more than 5 GUI pixels gives it to the pointer, gamepad mode
  // takes it away in the same frame.
  const Value pointer_x = menu_pointer_gui_x();
  const Value pointer_y = menu_pointer_gui_y();
  if (mouse_active == 0 && (abs(pointer_x - guix_prev) > 5 || abs(pointer_y - guiy_prev) > 5)) mouse_active = 1;
  if (global::controller == 1) mouse_active = 0;
  guix_prev = menu_pointer_gui_x();
  guiy_prev = menu_pointer_gui_y();

  // Entries.
  draw_set_halign(0);
  const Value h = space / box_divisor;
  const Value left = entry_x - d;
  const Value right = left + title_width;
  const Value m = d / 2;
  for (int i = 0; Value(i) < array_length_1d(menu); ++i) {
    const Value row_y = entry_y + i * space;
    text_colour = make_colour_rgb(254, 143, 25);
    const bool continue_unavailable = i == 1 && _continue == "0";
    Value alpha;
    if (mpos == i && !continue_unavailable) {
      alpha = 1;
      if (fade_flag == 1) text_colour = make_colour_rgb(251, 73, 52);
    } else if (mpos == i) {
      alpha = 0.5;
    } else {
      alpha = 0.25;
    }
    if (dim_object == id) alpha = alpha * dim_alpha;
    draw_set_alpha(alpha);
    draw_rectangle_color(left, row_y - h, right, row_y + h, text_colour, text_colour, text_colour, text_colour, 0);
    if (mpos == i) {
      draw_rectangle_color(left - m, row_y - h - m, right + m, row_y + h + m, text_colour, text_colour, text_colour,
                           text_colour, 1);
    }
    draw_set_alpha(dim_alpha);
    if (mouse_active == 1 && fade_flag == 0 &&
        point_in_rectangle(pointer_x, pointer_y, global::Blackbar_Offset + left, row_y - h,
                           global::Blackbar_Offset + right, row_y + h)) {
      if (mpos != i) {
        audio_play_sound_on(global::sound_em, kMoveSound, 0, 100);
        mpos = i;
      }
      mouse_hover_flag = 1;
    }
    draw_set_colour(mpos == i || continue_unavailable ? dark_colour : text_colour);
    draw_text_transformed(entry_x, row_y, string(menu[i]), text_scale, text_scale, 0);
  }

  // Up and down, from the third step in control; both at once cancel.
  if (fade_flag == 0) {
    const Value up = input_action_check_pressed(0, 0);
    const Value down = input_action_check_pressed(0, 1);
    const Value move = down - up;
    if (move != 0 && active_index >= 3) {
      mouse_active = 0;
      audio_play_sound_on(global::sound_em, kMoveSound, 0, 100);
      mpos = mpos + move;
      if (mpos < 0) mpos = array_length_1d(menu) - 1;
      if (mpos > array_length_1d(menu) - 1) mpos = 0;
    }
  }

  // The way out: the music and ambience fade, alarm 0 in four seconds, the pointer hidden.
  if (fade_flag == 1) {
    global::dim_music = 1;
    global::dim_ambience = 1;
    global::music_fade_in = 0;
    global::ambience_fade_in = 0;
    alarm[0] = room_speed * 4;
    fading = 1;
    global::cursor_show = 0;
  }

  if (surface_get_target() != -1) {
    surface_reset_target();
    present(frame_surface);
  }
  surface_free_safe(frame_surface);
}

}  // namespace

KW_EVENT(obj_start_menu, Draw_64) {
  if (!global::Console_Ready) {
    ready_prompt();
    return;
  }
  if (fading == 1) {
    draw_set_alpha(1);
    draw_rectangle_color(0, 0, 9999, 9999, kBlack, kBlack, kBlack, kBlack, false);
    draw_set_alpha(dim_alpha);
  }
  if (active == 1 && fading == 0) menu_frame();
  draw_set_alpha(1);
  draw_set_colour(kWhite);
  interactable = active == 1 ? 1 : 0;
  if (alarm[1] != -1) audio_stop_sound(kMoveSound);
}

}  // namespace xyl
