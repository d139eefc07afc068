// obj_level_select_menu, Draw GUI: the black screen after a choice; while in charge, "SELECT LEVEL"
// with its rule, the pointer in GUI pixels, the 4 x 4 grid (numbered down the columns) and Back
// with the pointer's hover, the moves from the actions and the keys, and the start of the fade
// once a level was chosen; every frame, `interactable` from `active`.
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(fnt_34, fnt_80, controller, sound_em, Blackbar_Offset, dim_music, dim_ambience, ambience_fade_in,
           cursor_show);
KW_INSTANCE_VARS(w_width, w_height, space, rows, columns, menu, text_scale, mpos, active, fading, fade_flag, dim_alpha,
                 m, mouse_active, mouse_hover_flag, guix_prev, guiy_prev, cycle_up, cycle_down, cycle_left,
                 cycle_right, active_index, interactable);
KW_BUILTIN_VARS(alarm, room_speed, mouse_x, mouse_y, view_camera, view_xport, view_yport);
KW_FUNCTIONS(instance_exists, draw_set_halign, draw_set_valign, draw_set_font, draw_set_colour, draw_set_alpha,
             make_colour_rgb, string_width, string, draw_rectangle_color, draw_line_width_color,
             draw_text_transformed, application_get_position, camera_get_view_x, camera_get_view_y,
             camera_get_view_width, camera_get_view_height, display_get_gui_width, display_get_gui_height, abs, max,
             point_in_rectangle, audio_play_sound_on, keyboard_check_pressed, array_length_1d);
KW_SCRIPTS(input_action_check_pressed);
KW_OBJECTS(obj_player_hitbox_parent);

namespace {

constexpr int kBlack = 0;
constexpr int kMoveSound = 202;
constexpr int kBack = 16;

void play_move() { audio_play_sound_on(global::sound_em, kMoveSound, 0, 100); }

void black_cover() {
  draw_set_alpha(1);
  draw_rectangle_color(0, 0, 9999, 9999, kBlack, kBlack, kBlack, kBlack, false);
}

// A filled one-colour box.
void box(const Value& x1, const Value& y1, const Value& x2, const Value& y2, const Value& colour) {
  draw_rectangle_color(x1, y1, x2, y2, colour, colour, colour, colour, false);
}

// The pointer over a hover box: the entry becomes the current one (one sound when it changes).
void hover(const Value& px, const Value& py, const Value& x1, const Value& y1, const Value& x2, const Value& y2) {
  if (mouse_active == 1 && fade_flag == 0 && point_in_rectangle(px, py, x1, y1, x2, y2)) {
    if (mpos != m) {
      play_move();
      mpos = m;
    }
    mouse_hover_flag = 1;
  }
}

// A latch counts as clear only once a neutral step has given it the value 0: the Create leaves
// the left and right latches without one.
bool latch_clear(const InstanceVariable& latch) { return latch.is_set() && latch == 0; }

void level_grid() {
  const Value orange = make_colour_rgb(254, 143, 25);
  const Value dark_colour = make_colour_rgb(0, 0, 0);
  Value text_colour = orange;

  draw_set_halign(1);
  draw_set_valign(1);
  black_cover();
  draw_set_alpha(dim_alpha);
  draw_set_colour(text_colour);
  draw_set_font(global::fnt_80);
  // As wide as the pause title while a level is in play, else as the game's name; neither is drawn.
  const Value title_width = string_width(instance_exists(obj_player_hitbox_parent) ? "GAME PAUSED" : "KESTRUNE");
  const Value title_x = w_width / 2 - title_width / 2;
  const Value title_y = w_height / 5;
  draw_text_transformed(w_width / 2, title_y, "SELECT LEVEL", 1, 1, 0);

  draw_set_alpha(1);
  draw_line_width_color(title_x, title_y + space, title_x + title_width, title_y + space, 1, text_colour,
                        text_colour);
  draw_set_alpha(dim_alpha);
  draw_set_font(global::fnt_34);
  const Value dash_half_width = string_width("-") / 2;
  const Value entry_x = title_x + dash_half_width;
  const Value entry_y = title_y + space + (space - space / 2.5);

  // The pointer in GUI pixels, through the first view; across, plus the window position of the
  // application surface, which the hover boxes match by the black bar offset. Down, as in every
  // other menu, without the surface's top: the GUI layer starts there, so a window taller than the
  // picture would put the pointer on a lower cell than the one under it. A move of more than 5
  // hands the menu to the pointer, gamepad mode takes it back.
  const Value app_pos = application_get_position();
  const Value cam = view_camera[0];
  const Value pointer_x = app_pos.at(0) + (mouse_x - camera_get_view_x(cam)) / camera_get_view_width(cam) *
                                              display_get_gui_width() + view_xport[0];
  const Value pointer_y =
      (mouse_y - camera_get_view_y(cam)) / camera_get_view_height(cam) * display_get_gui_height() + view_yport[0];
  if (mouse_active == 0 && (abs(pointer_x - guix_prev) > 5 || abs(pointer_y - guiy_prev) > 5)) mouse_active = 1;
  if (global::controller == 1) mouse_active = 0;
  guix_prev = pointer_x;
  guiy_prev = pointer_y;

  // The cells, numbered down each column.
  draw_set_halign(0);
  m = 0;
  const Value w = title_width / columns;
  const Value h = space / 2.5;
  for (int i = 0; Value(i) < rows; ++i) {
    for (int j = 0; Value(j) < columns; ++j) {
      const Value y = entry_y + j * space;
      const Value left = entry_x + i * w - dash_half_width;
      text_colour = orange;
      if (m == mpos) {
        draw_set_alpha(1);
        if (fade_flag == 1) text_colour = make_colour_rgb(251, 73, 52);
      } else {
        draw_set_alpha(0.15);
      }
      box(left, y - h, left + title_width / 4.4, y + h, text_colour);
      draw_set_alpha(dim_alpha);
      // The hover box is moved by the letterbox offset and a little wider than the drawn box.
      hover(pointer_x, pointer_y, global::Blackbar_Offset + left, y - h,
            global::Blackbar_Offset + left + title_width / 4.2, y + h);
      draw_set_colour(m == mpos ? dark_colour : text_colour);
      draw_text_transformed(entry_x + i * w, y, string(menu[m]), text_scale, text_scale, 0);
      m += 1;
    }
  }

  // Back, one pitch below the grid and as wide as it.
  text_colour = orange;
  const Value y = entry_y + columns * space;
  const Value left = entry_x - dash_half_width;
  const Value right = entry_x + (rows - 1) * w - dash_half_width;
  if (m != mpos) draw_set_alpha(0.15);  // the current Back fades with the menu
  box(left, y - h, right + title_width / 4.4, y + h, text_colour);
  draw_set_alpha(dim_alpha);
  hover(pointer_x, pointer_y, global::Blackbar_Offset + left, y - h,
        global::Blackbar_Offset + right + title_width / 4.2, y + h);
  draw_set_colour(m == mpos ? dark_colour : text_colour);
  draw_text_transformed(entry_x, y, "Back", text_scale, text_scale, 0);
}

// The moves: the actions (latched, only while the pointer is not in use) and the keys (W A S D
// and the arrows), vertical first; from the third step in charge.
void level_moves() {
  const Value vertical_input = input_action_check_pressed(0, 1) - input_action_check_pressed(0, 0);
  const Value horizontal_input = input_action_check_pressed(0, 3) - input_action_check_pressed(0, 2);
  int up = 0, down = 0, left = 0, right = 0;
  if (vertical_input < -0.4 && cycle_up == 0) {
    up = 1;
    cycle_up = 1;
  } else if (vertical_input > 0.4 && cycle_down == 0) {
    down = 1;
    cycle_down = 1;
  } else if (horizontal_input > 0.4 && latch_clear(cycle_right)) {
    right = 1;
    cycle_right = 1;
  } else if (horizontal_input < -0.4 && latch_clear(cycle_left)) {
    left = 1;
    cycle_left = 1;
  } else if (vertical_input > -0.4 && vertical_input < 0.4 && horizontal_input > -0.4 && horizontal_input < 0.4) {
    cycle_up = 0;
    cycle_down = 0;
    cycle_left = 0;
    cycle_right = 0;
  }
  Value vertical_move = 0;
  Value horizontal_move = 0;
  if (mouse_active == 0) {
    vertical_move += down - up;
    horizontal_move += right - left;
  }
  vertical_move -= max(keyboard_check_pressed(38), keyboard_check_pressed(87), 0);
  vertical_move += max(keyboard_check_pressed(40), keyboard_check_pressed(83), 0);
  horizontal_move -= max(keyboard_check_pressed(37), keyboard_check_pressed(65), 0);
  horizontal_move += max(keyboard_check_pressed(39), keyboard_check_pressed(68), 0);

  if (vertical_move != 0 && active_index >= 3) {
    mouse_active = 0;
    play_move();
    if (vertical_move > 0) {
      if (mpos == 3 || mpos == 7 || mpos == 11 || mpos == 15) {
        mpos = kBack;
      } else {
        mpos += 1;
      }
    } else {
      if (mpos == 0 || mpos == 4 || mpos == 8 || mpos == 12) {
        mpos = kBack;
      } else {
        mpos -= 1;
      }
    }
    if (mpos < 0) mpos = array_length_1d(menu);
    if (mpos > array_length_1d(menu)) mpos = 0;
  }
  if (horizontal_move != 0 && active_index >= 3) {
    mouse_active = 0;
    play_move();
    if (mpos != kBack) {
      if (horizontal_move > 0) {
        if (mpos < 12) {
          mpos += 4;
        } else {
          mpos -= 12;
        }
      } else {
        if (mpos < 4) {
          mpos += 12;
        } else {
          mpos -= 4;
        }
      }
    }
  }
}

}  // namespace

KW_EVENT(obj_level_select_menu, Draw_64) {
  if (fading == 1) {
    black_cover();
    draw_set_alpha(dim_alpha);
  }
  if (active == 1 && fading == 0) {
    level_grid();
    level_moves();
    // A level was chosen: music and ambience fade, the pointer is hidden and Alarm 0 builds the
    // game two seconds later.
    if (fade_flag == 1) {
      global::dim_music = 1;
      global::dim_ambience = 1;
      global::ambience_fade_in = 0;
      alarm[0] = room_speed * 2;
      fading = 1;
      global::cursor_show = 0;
    }
  }
  interactable = active == 1 ? 1 : 0;
}

}  // namespace xyl
