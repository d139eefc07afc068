// obj_audio_menu, Draw GUI: the menu painted into its own surface every frame while it has control
// (panel, title and underline; three volume rows, each a bar of ten squares and a label that is its
// mute switch; the Confirm and Reset buttons), the pointer and the keys or pad working it, and the
// surface put on the GUI layer. The volume choices act here; Confirm and Reset act in the Step.
#include "game/menus/AudioMenu.h"
#include "game/menus/MenuPage.h"
#include "game/menus/MenuPointer.h"
// Last: it defines the `with` block of game code.
#include "game/menus/MenuLatch.h"

#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(controller, Blackbar_Offset, sound_em, face1, sound_volume_scalar, music_volume_scalar,
           ambience_volume_scalar, sound_volume_scalar_default, music_volume_scalar_default,
           ambience_volume_scalar_default);
KW_INSTANCE_VARS(space, menu_shift, title_font, content_font, w_width, w_height, active, dim_alpha, menu, title_text,
                 confirm_text, reset_text, mpos, mpos_prev, button_pos, button_pos_prev, square_pos, play_chirp,
                 mouse_active, mouse_hover_flag, guix_prev, guiy_prev, scale_use, interactable, cycle_up, cycle_down,
                 cycle_right, cycle_left, active_index, fade_flag, fade_alpha, next_level_flag, dim_out);
KW_BUILTIN_VARS(alarm, room_speed);
KW_FUNCTIONS(instance_exists, array_length_1d, draw_set_halign, draw_set_valign, draw_set_font, draw_set_colour,
             draw_set_alpha, make_colour_rgb, string_width, string_height, string, floor, abs, clamp, draw_rectangle,
             draw_rectangle_color, draw_line_width_color, draw_text_transformed, draw_text_color, point_in_rectangle,
             mouse_check_button_pressed, keyboard_check_released, audio_play_sound_on);
KW_SCRIPTS(input_check_pressed, input_action_check_pressed, scr_draw_rectangle_width);
KW_OBJECTS(obj_player_parent);

namespace {

constexpr int kBlack = 0;
constexpr int kSoundMove = 202;
// A stored volume far above 1 draws squares on to the right; past this many they lie beyond any
// GUI, and an absurd value from a hand-edited settings file cannot hold the frame.
constexpr int kMostSquares = 1000;

Value orange() { return make_colour_rgb(254, 143, 25); }
Value red() { return make_colour_rgb(251, 73, 52); }

// The values the blocks of one frame share.
struct Frame {
  Value accept_pressed;
  Value accent_colour;
  Value centre_x;
  Value menu_top;
  Value panel_width;
  Value gap_divisor;
  Value dash_half_width;
  Value m_half_width;
  Value square_gap;
  Value square_size;
  Value label_width;
  Value label_right_x;
  Value first_row_y;
  Value mouse_gui_x;
  Value mouse_gui_y;
};

// The row's user volume and what un-muting gives back.
GlobalVariable* row_volume(int row) {
  switch (row) {
    case 0: return &global::sound_volume_scalar;
    case 1: return &global::music_volume_scalar;
    case 2: return &global::ambience_volume_scalar;
    default: return nullptr;
  }
}
Value row_default(int row) {
  switch (row) {
    case 0: return global::sound_volume_scalar_default;
    case 1: return global::music_volume_scalar_default;
    default: return global::ambience_volume_scalar_default;
  }
}

// The orange frame 2 to 4 pixels outside a square and the black ring inside it.
void square_mark(const Value& x1, const Value& y1, const Value& x2, const Value& y2) {
  draw_set_colour(make_colour_rgb(254, 143, 25));
  scr_draw_rectangle_width(x1 - 3, y1 - 3, x2 + 3, y2 + 3, 2);
  draw_set_colour(make_colour_rgb(0, 0, 0));
  scr_draw_rectangle_width(x1 - 1, y1 - 1, x2 + 1, y2 + 1, 2);
}

// A volume changed here after the Step has written the settings map on the way out (Space over a
// label with the pointer both confirms and switches it; the menu takes input while it fades) goes
// into the map too: else the map, the file and the next room's menu keep the value from before.
void apply_changed_volume() {
  audio_menu_apply_volumes();
  if (dim_out == 1) audio_menu_write_volumes();
}

void choose_square(int row, int square) {
  GlobalVariable* volume = row_volume(row);
  if (volume != nullptr) *volume = Value(square + 1) / 10;
  apply_changed_volume();
}

// The pointer in GUI pixels and the input mode; then the row's bar, with the keyboard and pad
// choice and the pointer on each square.
void volume_bar(Frame& f, int row) {
  draw_set_alpha(dim_alpha);
  f.mouse_gui_x = menu_pointer_gui_x();
  f.mouse_gui_y = menu_pointer_gui_y();
  if (mouse_active == 0 && (abs(f.mouse_gui_x - guix_prev) > 5 || abs(f.mouse_gui_y - guiy_prev) > 5)) {
    mouse_active = 1;
  }
  if (global::controller == 1) mouse_active = 0;
  guix_prev = f.mouse_gui_x;
  guiy_prev = f.mouse_gui_y;

  GlobalVariable* volume = row_volume(row);
  scale_use = volume != nullptr ? Value(*volume) : Value(0);
  const Value c = f.accent_colour;
  auto x1 = [&](int i) { return f.label_right_x + i * f.square_size + i * f.square_gap + 2 * f.m_half_width; };
  auto x2 = [&](int i) {
    return f.label_right_x + (i + 1) * f.square_size + i * f.square_gap + 2 * f.m_half_width;
  };
  const Value y1 = f.first_row_y - f.square_size / 2 + row * space;
  const Value y2 = f.first_row_y + f.square_size / 2 + row * space;

  for (int i = 0; i < kMostSquares && Value(i) < scale_use * 10; ++i) {
    draw_rectangle_color(x1(i), y1, x2(i), y2, c, c, c, c, false);
  }
  for (int i = 0; i < 10; ++i) {
    draw_set_alpha(0.25 * dim_alpha);
    draw_rectangle_color(x1(i), y1, x2(i), y2, c, c, c, c, false);
    draw_set_alpha(dim_alpha);
    if (mpos == row && square_pos == i && mouse_active == 0) {
      square_mark(x1(i), y1, x2(i), y2);
      if ((input_check_pressed(0, global::face1) || keyboard_check_released(32)) && interactable == 1) {
        choose_square(row, i);
      }
    }
    const Value off = global::Blackbar_Offset;
    if (point_in_rectangle(f.mouse_gui_x, f.mouse_gui_y, off + x1(i), y1, off + x2(i), y2)) {
      square_mark(x1(i), y1, x2(i), y2);
      if (mouse_check_button_pressed(1) && interactable == 1) choose_square(row, i);
    }
  }
}

// The row's label, red when selected or muted, struck through when muted; activating a selected
// label mutes its volume or gives back the default.
void volume_label(const Frame& f, int row) {
  GlobalVariable* volume = row_volume(row);
  if (volume == nullptr) return;
  const Value text = string(menu[row]);
  const Value lx = floor(f.label_right_x);
  const Value ly = floor(f.first_row_y + row * space);
  const Value w = string_width(text);
  const Value h = string_height(text);
  const Value off = global::Blackbar_Offset;
  const bool selected =
      (point_in_rectangle(f.mouse_gui_x, f.mouse_gui_y, off + lx - w, ly - h / 2, off + lx, ly + h / 2) &&
       mouse_active == 1) ||
      (mpos == row && square_pos == -1 && mouse_active == 0);
  const Value r = red();
  auto strike = [&] { draw_line_width_color(lx - w, ly, lx - f.m_half_width, ly, 3, r, r); };
  if (selected) {
    if (f.accept_pressed && interactable == 1) {
      *volume = (Value(*volume) == 0) ? row_default(row) : Value(0);
      apply_changed_volume();
    }
    draw_set_alpha(dim_alpha);
    draw_text_color(lx, ly, text, r, r, r, r, dim_alpha);
    if (Value(*volume) == 0) strike();
  } else if (Value(*volume) == 0) {
    draw_set_alpha(dim_alpha * 0.5);
    draw_text_color(lx, ly, text, r, r, r, r, dim_alpha * 0.5);
    strike();
  } else {
    const Value c = f.accent_colour;
    draw_text_color(lx, ly, text, c, c, c, c, dim_alpha);
  }
}

// Confirm and Reset: faint plates, the one under the pointer (or selected with keys) solid with a
// ring, and sound 202 when the pointer comes onto a button.
void buttons(const Frame& f) {
  const Value o = orange();
  const Value row_y = f.first_row_y + 3 * space;
  const Value h = space / f.gap_divisor;
  const Value ring = f.dash_half_width / 2;
  const Value c_left = f.centre_x - f.panel_width / 2;
  const Value c_right = f.centre_x - f.m_half_width;
  const Value r_left = f.centre_x + f.m_half_width;
  const Value r_right = f.centre_x + f.panel_width / 2;
  const Value text_y = floor(row_y);
  auto plate = [&](const Value& l, const Value& r) { draw_rectangle_color(l, row_y - h, r, row_y + h, o, o, o, o, false); };
  auto outline = [&](const Value& l, const Value& r) {
    draw_rectangle_color(l - ring, row_y - h - ring, r + ring, row_y + h + ring, o, o, o, o, true);
  };
  auto labels = [&](bool confirm_dark, bool reset_dark) {
    const Value cc = confirm_dark ? Value(kBlack) : o;
    const Value rc = reset_dark ? Value(kBlack) : o;
    draw_text_color(c_left + f.dash_half_width, text_y, confirm_text, cc, cc, cc, cc, dim_alpha);
    draw_text_color(r_left + f.dash_half_width, text_y, reset_text, rc, rc, rc, rc, dim_alpha);
  };
  auto hovered = [&](int button) {
    mouse_hover_flag = 1;
    if (button_pos != button) button_pos = button;
    if (play_chirp == 1 || button_pos != button_pos_prev) audio_play_sound_on(global::sound_em, kSoundMove, 0, 100);
    play_chirp = 0;
  };

  draw_set_alpha(0.25 * dim_alpha);
  draw_set_halign(0);
  plate(c_left, c_right);
  plate(r_left, r_right);
  const Value off = global::Blackbar_Offset;
  if (mouse_active == 1) {
    // During the fade to black the buttons show no text and take no pointer.
    if (fade_flag != 0) return;
    if (point_in_rectangle(f.mouse_gui_x, f.mouse_gui_y, off + c_left, row_y - h, off + c_right, row_y + h)) {
      draw_set_alpha(1);
      plate(c_left, c_right);
      outline(c_left, c_right);
      labels(true, false);
      hovered(0);
    } else if (point_in_rectangle(f.mouse_gui_x, f.mouse_gui_y, off + r_left, row_y - h, off + r_right, row_y + h)) {
      draw_set_alpha(dim_alpha);
      plate(r_left, r_right);
      outline(r_left, r_right);
      labels(false, true);
      hovered(1);
    } else {
      labels(false, false);
      play_chirp = 1;
    }
  } else if (mpos == 3) {
    if (button_pos == 0) {
      draw_set_alpha(dim_alpha);
      plate(c_left, c_right);
      outline(c_left, c_right);
      labels(true, false);
    } else if (button_pos == 1) {
      draw_set_alpha(dim_alpha);
      plate(r_left, r_right);
      outline(r_left, r_right);
      labels(false, true);
    }
  } else {
    labels(false, false);
  }
}

// One step per press of the four direction actions: up and down over the four rows, left and right
// along a bar (the label is -1) or between the buttons; from the third step in control.
void navigate() {
  const MenuPush pad = menu_latched_four_way();
  const int push_up = pad.up;
  const int push_down = pad.down;
  const int push_right = pad.right;
  const int push_left = pad.left;
  const Value move_v = push_down - push_up;
  const Value move_h = push_right - push_left;
  if (move_v != 0 && active_index >= 3) {
    mouse_active = 0;
    audio_play_sound_on(global::sound_em, kSoundMove, 0, 100);
    mpos += move_v;
    if (mpos < 0) mpos = array_length_1d(menu) - 1;
    if (mpos > array_length_1d(menu) - 1) mpos = 0;
  }
  if (move_h != 0 && active_index >= 3) {
    mouse_active = 0;
    audio_play_sound_on(global::sound_em, kSoundMove, 0, 100);
    if (mpos == 3) {
      button_pos += move_h;
      if (button_pos < 0) button_pos = 1;
      if (button_pos > 1) button_pos = 0;
    } else {
      square_pos += move_h;
      if (square_pos < -1) square_pos = 9;
      if (square_pos > 9) square_pos = -1;
    }
  }
}

// A black cover over the menu and alarm 0 (the next room) a second later; nothing in this menu
// starts it.
void fade_to_black() {
  draw_set_alpha(fade_alpha);
  draw_rectangle_color(0, 0, w_width, w_height, kBlack, kBlack, kBlack, kBlack, false);
  fade_alpha += 1.01;
  draw_set_alpha(1);
  if (fade_alpha >= 1 && next_level_flag == 0) {
    alarm[0] = room_speed * 1;
    next_level_flag = 1;
  }
  fade_alpha = clamp(fade_alpha, 0, 1);
}

void menu_frame() {
  Frame f;
  f.accept_pressed = 0;
  if (mouse_check_button_pressed(1) || input_check_pressed(0, global::face1) || keyboard_check_released(32)) {
    f.accept_pressed = 1;
  }
  menu_surface_begin();
  button_pos_prev = button_pos;

  draw_set_halign(1);
  draw_set_valign(1);
  draw_set_font(content_font);
  draw_set_colour(make_colour_rgb(0, 0, 0));
  draw_set_alpha(1);
  f.accent_colour = orange();
  if (instance_exists(obj_player_parent)) draw_rectangle_color(0, 0, 9999, 9999, kBlack, kBlack, kBlack, kBlack, false);
  draw_set_alpha(dim_alpha);
  event_inherited();  // the parent has no Draw GUI: nothing is drawn

  const Value n = array_length_1d(menu);
  draw_set_colour(f.accent_colour);
  draw_set_font(title_font);
  f.centre_x = w_width / 2;
  f.menu_top = w_height / (n + menu_shift);
  f.panel_width = string_width("KESTRUNE");
  f.gap_divisor = 2.5;
  draw_set_font(content_font);
  f.dash_half_width = string_width("-") / 2;
  f.m_half_width = string_width("M") / 2;
  f.square_gap = 10;
  f.square_size = string_height("H") / 2;
  f.label_width = 0;
  for (int i = 0; Value(i) < n - 1; ++i) {
    const Value w = string_width(menu[i]);
    if (w > f.label_width) f.label_width = w;
  }

  draw_set_alpha(0.9);
  draw_set_colour(make_colour_rgb(0, 0, 0));
  draw_rectangle(f.centre_x - f.panel_width / 2 - 2 * f.dash_half_width,
                 f.menu_top + (n - 3) * space + f.dash_half_width,
                 f.centre_x + f.panel_width / 2 + 2 * f.dash_half_width,
                 f.menu_top + (n + 1) * space + 2 * f.dash_half_width, false);

  draw_set_colour(f.accent_colour);
  draw_set_valign(2);
  draw_set_font(title_font);
  draw_set_alpha(dim_alpha);
  draw_text_transformed(w_width / 2, f.menu_top + space, title_text, 1, 1, 0);

  draw_set_font(content_font);
  draw_set_valign(1);
  draw_set_alpha(1);
  const Value base = f.menu_top + space;
  draw_line_width_color(f.centre_x - f.panel_width / 2, base, f.centre_x + f.panel_width / 2, base, 1,
                        f.accent_colour, f.accent_colour);

  draw_set_alpha(dim_alpha);
  f.label_right_x = f.centre_x - f.panel_width / 2 + f.label_width;
  f.first_row_y = f.menu_top + space + (space - space / f.gap_divisor);
  draw_set_halign(2);

  for (int row = 0; Value(row) < array_length_1d(menu) - 1; ++row) {
    f.accent_colour = orange();
    volume_bar(f, row);
    volume_label(f, row);
  }
  buttons(f);
  if (fade_flag == 0) navigate();
  if (fade_flag == 1) fade_to_black();

  // Arriving on the buttons row selects Confirm.
  if (mpos == 3 && mpos != mpos_prev) button_pos = 0;
  mpos_prev = mpos;

  menu_surface_present();
}

}  // namespace

KW_EVENT(obj_audio_menu, Draw_64) {
  menu_page_layout(2, -2.1);
  if (active == 1) menu_frame();
  interactable = active == 1 ? 1 : 0;
}

}  // namespace xyl
