// obj_controls_menu_con, Draw GUI: the whole screen and its input, in immediate mode. Sizing by
// context, the panel, title and labels; each binding cell's highlight, the choice of a cell to
// rebind and its glyph; the capture of the next pad button into the waiting cell; the button row
// (three buttons on PC, two on consoles); the cursor; the surface shown and the input gate.
#include "game/menus/MenuPage.h"
#include "game/menus/MenuPointer.h"
// Last: it defines the `with` block of game code.
#include "game/menus/MenuLatch.h"

#include "game/framework/GameCode.h"

namespace xyl {

// Draws the screen and reads its input in one pass per frame, so the order of the stages matters.
// The cells come first and may empty one name, which marks that cell as waiting; the capture then
// fills it, the button row follows, and navigation runs last, so its moves show in the next frame.
// The stages share a Frame for measurements and the instance's fields for what outlasts a frame:
// mpos is the row, with 4 for the buttons, and button_pos the column or button. The Step event
// acts on the button chosen here.
KW_GLOBALS(controller, Blackbar_Offset, face1, sound_em);
KW_INSTANCE_VARS(active, active_index, interactable, w_width, w_height, space, menu_shift, title_font, content_font,
                 button_pos, button_pos_prev, dim_alpha, dim_object, title_text, text_grid, key_grid, menu,
                 mouse_active, guix_prev, guiy_prev, xbox_sprite_list, mpos, last_pressed_key_x, last_pressed_key_y,
                 last_pressed_coord, keyboard_released, mouse_released, gamepad_released, on_console, confirm_text,
                 control_text, reset_text, play_chirp, mouse_hover_flag, cycle_up, cycle_down, cycle_right, cycle_left);
KW_FUNCTIONS(instance_exists, draw_set_halign, draw_set_valign, draw_set_font, draw_set_colour, draw_set_alpha,
             make_colour_rgb, draw_rectangle, draw_rectangle_color, draw_line_width_color, draw_text, draw_text_color,
             draw_text_transformed, draw_sprite, string_width, string_height, string, string_upper, abs, max,
             array_length_1d, ds_grid_width, ds_grid_height, ds_grid_get, ds_grid_set, ds_grid_value_exists,
             ds_grid_value_x, ds_grid_value_y, ds_list_find_value, sprite_get_height, point_in_rectangle,
             mouse_check_button_pressed, mouse_check_button_released, keyboard_check_pressed, keyboard_check_released,
             audio_play_sound_on);
KW_SCRIPTS(input_check, input_check_pressed, input_check_released, input_action_check_pressed, controller_key_index,
           controller_key_name);
KW_OBJECTS(obj_player_parent, obj_controls_menu_con, obj_controls_menu_kbm);

namespace {

constexpr int kSoundMove = 202;
constexpr int kSoundChoose = 206;
constexpr int kBlack = 0;
constexpr double kSeventh = 0.142857142857143;
// A quarter plus a seventh of the width; kRightLabels is three quarters minus a seventh. At a
// width of 1400 the columns centre on 350, 550, 850 and 1050: label, key, label, key.
constexpr double kLeftKeys = 0.392857142857143;
constexpr double kRightLabels = 0.607142857142857;
constexpr int kLastScanned = 32788;  // the right stick's vertical axis is not scanned

void play(int sound) { audio_play_sound_on(global::sound_em, sound, 0, 100); }

// What one frame's stages hand each other.
struct Frame {
  Value box_pad = 32;
  Value col_orange;
  Value menu_y;
  Value gui_mouse_x;
  Value gui_mouse_y;
  Value label_w;
  Value dash_half_w;
  Value space_div = 2.5;
  Value rows_y;
  Value wait_name;  // undefined while no cell is named
  Value btn_col_w;
  Value btn_pad;
};

// Column 0 has its own place and any other column takes the right one, so this fits two columns
// only. The result is the left edge of a text as wide as label_w.
Value key_x_of(const Value& col, const Frame& f) {
  return col == 0 ? w_width * Value(kLeftKeys) - f.label_w / 2 : w_width * Value(0.75) - f.label_w / 2;
}

Value label_x_of(const Value& col, const Frame& f) {
  return col == 0 ? w_width * Value(0.25) - f.label_w / 2 : w_width * Value(kRightLabels) - f.label_w / 2;
}

// Panel, title with its underline, and the pointer in GUI pixels.
void frame_set_up(Frame& f) {
  menu_surface_begin();
  f.box_pad = 32;
  // Taken before the button row can change button_pos, so that the row can tell when the pointer
  // has moved to another button in this frame.
  button_pos_prev = button_pos;
  draw_set_halign(0);
  draw_set_valign(1);
  draw_set_font(content_font);
  draw_set_colour(kBlack);
  f.col_orange = make_colour_rgb(254, 143, 25);
  draw_set_alpha(1);
  // Drawn at alpha 1, before dim_alpha applies, so the backdrop over a running game stays opaque
  // while the menu fades.
  if (instance_exists(obj_player_parent)) draw_rectangle_color(0, 0, 9999, 9999, kBlack, kBlack, kBlack, kBlack, 0);
  draw_set_alpha(dim_alpha);
  event_inherited();  // the parent has no Draw GUI: nothing is drawn

  draw_set_colour(f.col_orange);
  draw_set_font(title_font);
  const Value title_str = title_text;
  const Value title_w = string_width(title_str);
  const Value title_x = w_width / 2 - title_w / 2;
  f.menu_y = w_height / (ds_grid_height(text_grid) + menu_shift);

  f.gui_mouse_x = menu_pointer_gui_x();
  f.gui_mouse_y = menu_pointer_gui_y();
  // The mouse takes over again only after moving more than 5 pixels on one axis since the last
  // frame, so small jitter does not steal the cursor from keys or pad. A slow drift of 5 pixels a
  // frame does not count either.
  if (mouse_active == 0 && (abs(f.gui_mouse_x - guix_prev) > 5 || abs(f.gui_mouse_y - guiy_prev) > 5)) {
    mouse_active = 1;
  }
  // Comes after the movement test so that controller mode wins over a moved mouse.
  if (global::controller == 1) mouse_active = 0;
  guix_prev = menu_pointer_gui_x();
  guiy_prev = menu_pointer_gui_y();

  draw_set_font(content_font);
  // Measured from a fixed text in the content font, so the columns do not shift when the labels
  // are translated. The font has to be set first.
  f.label_w = string_width("Ability 1");
  f.dash_half_w = string_width("-") / 2;

  const Value n = array_length_1d(menu);
  draw_set_alpha(0.9);
  draw_set_colour(kBlack);
  // With the four entries of menu and a space of 100, the panel runs from 100 to 600 below menu_y,
  // plus the dash margins.
  draw_rectangle(w_width * Value(0.25) - f.label_w / 2 - 2 * f.dash_half_w, f.menu_y + (n - 3) * space + f.dash_half_w,
                 w_width * Value(0.75) + f.label_w / 2 + 2 * f.dash_half_w,
                 f.menu_y + (n + 2) * space + 6 * f.dash_half_w, false);

  draw_set_colour(f.col_orange);
  draw_set_font(title_font);
  // Bottom alignment makes the title stand on the underline, which is drawn at the same height;
  // middle alignment is restored for the rows.
  draw_set_valign(2);
  draw_set_alpha(dim_alpha);
  draw_text_transformed(title_x, f.menu_y + space, title_str, 1, 1, 0);

  draw_set_font(content_font);
  draw_set_valign(1);
  draw_set_alpha(1);
  draw_line_width_color(w_width * Value(0.25) - f.label_w / 2, f.menu_y + space, w_width * Value(0.75) + f.label_w / 2,
                        f.menu_y + space, 1, f.col_orange, f.col_orange);
  draw_set_alpha(dim_alpha);

  f.space_div = 2.5;
  // This is 1.6 spaces below menu_y: with a space of 100 the rows lie at 160, 260, 360 and 460.
  f.rows_y = f.menu_y + space + (space - space / f.space_div);
}

// One binding cell after its label: highlight, the start of a rebinding, the glyph.
void binding_cell(const Frame& f, const Value& col, const Value& row, const Value& key_name, const Value& key_x,
                  const Value& key_y) {
  const Value w = string_width("|");
  const Value h = string_height("|");
  // The box is sized from the bar glyph, not from the key's name. With a glyph 4 wide and 40 high
  // it spans key_x - 8 to key_x + 34. The capture repeats this formula for its black box, so the
  // two must change together.
  const Value x1 = key_x + w / 2 - h / 4;
  const Value x2 = key_x + w / 2 + f.box_pad;
  const Value y1 = key_y - h / 2;
  const Value y2 = key_y + h / 2;
  // The pointer test adds Blackbar_Offset, while the drawing below uses the plain x values. Only
  // one of the two ways applies at a time, depending on mouse_active.
  const bool highlighted =
      (mouse_active == 1 && point_in_rectangle(f.gui_mouse_x, f.gui_mouse_y, x1 + global::Blackbar_Offset, y1,
                                               x2 + global::Blackbar_Offset, y2)) ||
      (mouse_active == 0 && mpos == row && button_pos == col);
  if (highlighted) {
    draw_set_alpha(Value(0.3) * dim_alpha);
    const Value orange = make_colour_rgb(254, 143, 25);
    draw_rectangle_color(x1, y1, x2, y2, orange, orange, orange, orange, 0);
    const bool pressed = mouse_check_button_pressed(1) || keyboard_check_pressed(32) ||
                         input_check_pressed(0, global::face1);
    // Column 1, row 2 gives "12". The test below also lets face1 itself be bound: choosing the
    // waiting cell again would clear gamepad_released on that very press, and the capture would
    // skip it.
    const Value coord = string(col) + string(row);
    // The cell that already waits is not chosen again.
    if (pressed && (last_pressed_coord != coord || ds_grid_get(key_grid, col, row) != "")) {
      // An empty name in the last chosen cell is the whole waiting state. If another cell was
      // waiting, it stays empty and is no longer the target.
      ds_grid_set(key_grid, col, row, "");
      last_pressed_key_x = col;
      last_pressed_key_y = row;
      last_pressed_coord = coord;
      keyboard_released = 0;
      mouse_released = 0;
      gamepad_released = 0;
      play(kSoundChoose);
    }
  }
  draw_set_alpha(dim_alpha);
  // The name was read before the cell could be emptied above, so the old glyph is still drawn in
  // the choosing frame; the capture paints its black box later, on top.
  const Value n = controller_key_index(key_name);
  if (n != -1) {
    const Value s = ds_list_find_value(xbox_sprite_list, n);
    draw_sprite(s, 0, key_x, key_y - sprite_get_height(s) / 2);
  }
}

// Navigation sets the target to -1, -1 when it gives up a waiting cell; this check keeps those
// values away from the grid read.
bool in_grid(const Value& x, const Value& y) {
  return x >= 0 && y >= 0 && x < ds_grid_width(key_grid) && y < ds_grid_height(key_grid);
}

// The waiting cell's black box, then the next pad button held once the choosing press is over.
void capture(Frame& f) {
  f.wait_name = Value();
  if (in_grid(last_pressed_key_x, last_pressed_key_y)) {
    f.wait_name = ds_grid_get(key_grid, last_pressed_key_x, last_pressed_key_y);
  }
  // The type is checked first because undefined means no target, while an empty string means a
  // cell that waits.
  if (f.wait_name.is_string() && f.wait_name == "") {
    const Value wait_x = last_pressed_key_x == 0 ? w_width * Value(kLeftKeys) - f.label_w / 2
                                                 : w_width * Value(0.75) - f.label_w / 2;
    const Value wait_y = f.rows_y + last_pressed_key_y * space;
    draw_set_alpha(dim_alpha);
    const Value w = string_width("|");
    const Value h = string_height("|");
    draw_rectangle_color(wait_x + w / 2 - h / 4, wait_y - h / 2, wait_x + w / 2 + f.box_pad, wait_y + h / 2, kBlack,
                         kBlack, kBlack, kBlack, 0);
  }
  // The number 0 means nothing captured; only a string is accepted below.
  Value new_key_name = 0;
  // Without this gate the face1 press that chose the cell would be bound to it in the same frame.
  if (gamepad_released == 1) {
    // There is no break, so the last held input in the scan wins. face1 gives "1" and face1 + 8
    // gives "9"; a held select or start also discards whatever was found before it.
    for (Value pad_input = global::face1; pad_input < kLastScanned; pad_input = pad_input + 1) {
      if (input_check(0, pad_input)) {
        new_key_name = string(pad_input + 1 - global::face1);
        if (new_key_name == "9" || new_key_name == "10") {
          new_key_name = 0;  // select and start are never bound
        } else {
          new_key_name = controller_key_name(new_key_name);
        }
      }
    }
  }
  if (new_key_name.is_string() && new_key_name != "" && f.wait_name.is_string() && f.wait_name == "") {
    // The default names are upper case, and the search for a duplicate compares whole names.
    const Value u = string_upper(new_key_name);
    const Value gw = ds_grid_width(key_grid);
    const Value gh = ds_grid_height(key_grid);
    // One button serves one action. If Melee holds "L TRIG" and that name is captured for Shoot,
    // Melee becomes empty. The search has to run before the new name is stored, or it could find
    // the new cell instead.
    if (ds_grid_value_exists(key_grid, 0, 0, gw, gh, u) == 1) {
      const Value clash_x = ds_grid_value_x(key_grid, 0, 0, gw, gh, u);
      const Value clash_y = ds_grid_value_y(key_grid, 0, 0, gw, gh, u);
      ds_grid_set(key_grid, clash_x, clash_y, "");
    }
    ds_grid_set(key_grid, last_pressed_key_x, last_pressed_key_y, u);
  }
  // Any one of the three releases opens all three flags. As this follows the scan, capturing
  // starts in the next frame at the earliest.
  if (mouse_check_button_released(1) || keyboard_check_released(32) || input_check_released(0, global::face1)) {
    mouse_released = 1;
    keyboard_released = 1;
    gamepad_released = 1;
  }
}

// One button of the row: its rectangle, label anchor and number.
struct Button {
  Value x1;
  Value x2;
  Value label;
  // The value the Step event compares with button_pos: 0 confirms, 1 switches to the keyboard
  // screen on PC but resets on consoles, and 2 resets on PC.
  int number;
};

// The row under the grid: base boxes, labels, then the first button under the pointer or cursor.
void button_row(const Frame& f, const Button* buttons, int count, bool rearm_when_none) {
  // A quarter space lower than a fifth row would be. With a space of 100 the centre is 585 below
  // menu_y and the buttons reach 40 up and down.
  const Value y0 = f.rows_y + Value(4.25) * space;
  const Value h = space / f.space_div;
  for (int i = 0; i < count; ++i) {
    // These boxes use the faint alpha the caller has set; the labels' own alpha is set only
    // afterwards.
    draw_rectangle_color(buttons[i].x1, y0 - h, buttons[i].x2, y0 + h, f.col_orange, f.col_orange, f.col_orange,
                         f.col_orange, 0);
  }
  // While the target is one of the two controls screens the labels keep full alpha, so the row
  // does not fade during a switch between them.
  const Value row_alpha = (dim_object == obj_controls_menu_con || dim_object == obj_controls_menu_kbm)
                              ? Value(1)
                              : Value(dim_alpha);
  draw_set_alpha(row_alpha);
  for (int i = 0; i < count; ++i) draw_text(buttons[i].x1 + f.dash_half_w, y0, buttons[i].label);
  for (int i = 0; i < count; ++i) {
    // The first match in array order is lit and ends the loop, so at most one button is
    // highlighted.
    const Button& b = buttons[i];
    const bool hit = point_in_rectangle(f.gui_mouse_x, f.gui_mouse_y, b.x1 + global::Blackbar_Offset, y0 - h,
                                        b.x2 + global::Blackbar_Offset, y0 + h) > 0.5;
    const bool cursor = mpos == 4 && button_pos == b.number && mouse_active == 0;
    if (!hit && !cursor) continue;
    draw_rectangle_color(b.x1, y0 - h, b.x2, y0 + h, f.col_orange, f.col_orange, f.col_orange, f.col_orange, 0);
    const Value m = f.dash_half_w / 2;
    draw_rectangle_color(b.x1 - m, y0 - h - m, b.x2 + m, y0 + h + m, f.col_orange, f.col_orange, f.col_orange,
                         f.col_orange, 1);
    draw_text_color(b.x1 + f.dash_half_w, y0, b.label, kBlack, kBlack, kBlack, kBlack, 1);
    // Step accepts a mouse release only when this flag is set.
    mouse_hover_flag = 1;
    // An active mouse drags the cursor along, so Step acts on the button under the pointer and no
    // cell counts as selected by the cursor.
    if (mouse_active == 1) {
      button_pos = b.number;
      mpos = 4;
    }
    // Sounds on entering the row or changing button, not in each frame the pointer rests there.
    if (play_chirp == 1 || button_pos_prev != button_pos) play(kSoundMove);
    play_chirp = 0;
    return;
  }
  // Leaving the PC row arms the sound for the next entry. The console row passes false, so after
  // its first sound only a change of button within this function sounds again.
  if (rearm_when_none) play_chirp = 1;
}

void pc_button_row(const Frame& f) {
  const Value cx1 = w_width / 2 - f.btn_col_w / 2;
  const Value cx2 = w_width / 2 + f.btn_col_w / 2;
  const Value shift = f.btn_pad + f.btn_col_w;
  // On screen the order is Confirm, Keyboard or its translation, Reset; the middle button is
  // listed first because the others are placed by shifting it.
  const Button buttons[] = {{cx1, cx2, control_text, 1},
                            {cx1 - shift, cx2 - shift, confirm_text, 0},
                            {cx1 + shift, cx2 + shift, reset_text, 2}};
  button_row(f, buttons, 3, true);
}

void console_button_row(const Frame& f) {
  const Value mid = w_width / 2;
  // The buttons sit either side of the middle. At a width of 1400 with a pad of 10, Confirm spans
  // 490 to 690 and Reset 710 to 910.
  const Button buttons[] = {{mid + f.btn_pad, mid + f.btn_pad + f.btn_col_w, reset_text, 1},
                            {mid - f.btn_pad - f.btn_col_w, mid - f.btn_pad, confirm_text, 0}};
  button_row(f, buttons, 2, false);
}

// Keys and the direction actions; a move of either kind gives up a waiting cell.
void navigation(const Frame& f) {
  // Button 2 exists only in the PC row. Coming from there into the grid, which has columns 0 and
  // 1, the cursor returns to column 0.
  if (mpos != 4 && button_pos > 1) button_pos = 0;
  const MenuPush pad = menu_latched_four_way();
  const int move_up = pad.up;
  const int move_down = pad.down;
  const int move_right = pad.right;
  const int move_left = pad.left;
  // Pad directions count only while the mouse is inactive; the keys below always count and so can
  // take over from the mouse.
  const bool pad_moves = mouse_active == 0;
  // The arrows and W, A, S, D are also bound to the direction actions, so one key press is reported
  // twice: each direction counts once per step, by key or by action, or a press would skip a cell.
  const Value move_step = max(pad_moves ? move_down : 0, keyboard_check_pressed(40), keyboard_check_pressed(83), 0) -
                          max(pad_moves ? move_up : 0, keyboard_check_pressed(38), keyboard_check_pressed(87), 0);
  // Opposite directions held down in the same frame cancel out: 1 - 1 leaves no move.
  const Value move_step_h =
      max(pad_moves ? move_right : 0, keyboard_check_pressed(39), keyboard_check_pressed(68), 0) -
      max(pad_moves ? move_left : 0, keyboard_check_pressed(37), keyboard_check_pressed(65), 0);
  if (move_step != 0 && active_index >= 3) {
    mouse_active = 0;
    play(kSoundMove);
    mpos = mpos + move_step;
    // There are five positions, four rows and the button row: up from 0 gives -1 and wraps to 4,
    // down from 4 gives 5 and wraps to 0.
    if (mpos < 0) mpos = array_length_1d(menu);
    if (mpos > array_length_1d(menu)) mpos = 0;
  }
  if (move_step_h != 0 && active_index >= 3) {
    mouse_active = 0;
    play(kSoundMove);
    button_pos = button_pos + move_step_h;
    // Only the PC button row has three stops; the grid and the console row have two.
    if (mpos == 4 && on_console == 0) {
      if (button_pos < 0) button_pos = 2;
      if (button_pos > 2) button_pos = 0;
    } else {
      if (button_pos < 0) button_pos = 1;
      if (button_pos > 1) button_pos = 0;
    }
  }
  // This is not tied to active_index, so even an ignored move ends the wait. The cell stays empty,
  // and clearing the coordinate lets it be chosen again. A direction that is itself captured is
  // already stored by now and is kept.
  if ((move_step != 0 || move_step_h != 0) && f.wait_name.is_string() && f.wait_name == "") {
    last_pressed_key_x = -1;
    last_pressed_key_y = -1;
    last_pressed_coord = "";
  }
}

}  // namespace

KW_EVENT(obj_controls_menu_con, Draw_64) {
  menu_page_layout(2, -2.1);
  if (active == 1) {
    Frame f;
    frame_set_up(f);
    for (Value col = 0; col < ds_grid_width(text_grid); col = col + 1) {
      for (Value row = 0; row < ds_grid_height(text_grid); row = row + 1) {
        const Value label_text = ds_grid_get(text_grid, col, row);
        const Value key_name = ds_grid_get(key_grid, col, row);
        const Value label_x = label_x_of(col, f);
        const Value key_x = key_x_of(col, f);
        const Value key_y = f.rows_y + row * space;
        draw_text(label_x, key_y, label_text);
        binding_cell(f, col, row, key_name, key_x, key_y);
      }
    }
    capture(f);
    // Sets the alpha for the button boxes, with the same exception for a switch between the
    // controls screens as the labels have.
    if (dim_object != obj_controls_menu_con && dim_object != obj_controls_menu_kbm) {
      draw_set_alpha(Value(0.25) * dim_alpha);
    } else {
      draw_set_alpha(0.25);
    }
    f.btn_col_w = w_width * Value(kSeventh);
    f.btn_pad = string_width("M") / 2;
    draw_set_halign(0);
    if (on_console == 0) {
      pc_button_row(f);
    } else {
      console_button_row(f);
    }
    navigation(f);
    menu_surface_present();
  }
  // Written last, so Step takes no button until a frame has been drawn with the menu active.
  interactable = active == 1 ? 1 : 0;
}

}  // namespace xyl
