// obj_controls_menu_kbm, Draw GUI: the whole screen and its input, in immediate mode. Sizing by
// context, the panel, title and accent line; each binding cell's label, highlight, pick and key
// cap; the capture of the next key or mouse button into the picked cell; the row of Confirm,
// Controller and Reset; the cursor; the surface shown and the input gate.
#include "game/menus/MenuPage.h"
#include "game/menus/MenuPointer.h"
#include "game/platform/Localisation.h"
// Last: it defines the `with` block of game code.
#include "game/menus/MenuLatch.h"

#include "game/framework/GameCode.h"

namespace xyl {

// Draws the keyboard and mouse binding screen and handles its input in one pass per frame, so what
// is drawn and what reacts share the same measurements. A Frame carries those measurements from
// step to step, while the cursor, the picked cell and the pointer or cursor mode stay in instance
// variables between frames. Picking a cell empties its entry in key_grid, and that empty string,
// together with last_pressed_key_x and last_pressed_key_y, means the cell waits for a key. The
// steps must keep their order: set-up measures, the table finds the waiting cell, the capture
// fills it, and the button row and navigation come after.
KW_GLOBALS(controller, Blackbar_Offset, face1, sound_em);
KW_INSTANCE_VARS(active, active_index, interactable, w_width, w_height, space, menu_shift, title_font, content_font,
                 button_pos, button_pos_prev, dim_alpha, dim_object, title_text, text_grid, key_grid, menu,
                 mouse_active, guix_prev, guiy_prev, mpos, last_pressed_key_x, last_pressed_key_y, last_pressed_coord,
                 keyboard_released, mouse_released, confirm_text, control_text, reset_text, play_chirp,
                 mouse_hover_flag, cycle_up, cycle_down, cycle_right, cycle_left);
KW_BUILTIN_VARS(keyboard_key, mouse_button);
KW_FUNCTIONS(instance_exists, draw_set_halign, draw_set_valign, draw_set_font, draw_set_colour, draw_set_alpha,
             make_colour_rgb, draw_rectangle, draw_rectangle_color, draw_line_width_color, draw_text, draw_text_color,
             draw_text_transformed, string_width, string_height, string_length, string, string_upper, abs, max,
             array_length_1d, ds_grid_width, ds_grid_height, ds_grid_get, ds_grid_set, ds_grid_value_exists,
             ds_grid_value_x, ds_grid_value_y, point_in_rectangle, mouse_check_button_pressed,
             mouse_check_button_released, keyboard_check_pressed, keyboard_check_released, audio_play_sound_on);
KW_SCRIPTS(input_check_pressed, input_check_released, input_action_check_pressed, keyboard_key_name,
           scr_draw_rectangle_width);
KW_OBJECTS(obj_player_parent, obj_controls_menu_con, obj_controls_menu_kbm);

namespace {

constexpr int kSoundMove = 202;
constexpr int kSoundPick = 206;
constexpr int kBlack = 0;
// The columns' label and key edges: 1/7 to 6/7 of the width, as fifteen-digit decimals.
constexpr double kSevenths[7] = {0,
                                 0.142857142857143,
                                 0.285714285714286,
                                 0.428571428571429,
                                 0.571428571428571,
                                 0.714285714285714,
                                 0.857142857142857};

void play(int sound) { audio_play_sound_on(global::sound_em, sound, 0, 100); }

// Lives for one frame. frame_set_up fills the measurements and the pointer position, binding_table
// sets capture_key and key_capture sets the button sizes, so a step that runs too early reads
// undefined values.
struct Frame {
  Value accent_colour;
  Value menu_top;
  Value guix;
  Value guiy;
  Value ability_width;
  Value dash_half;
  Value table_y;
  Value capture_key;  // undefined while no cell is picked
  Value button_width;
  Value button_gap;
};

// Keys sit on the even sevenths of the width and labels on the odd ones. Half of ability_width is
// taken off, so a text as wide as "Ability 1" is centred there: at a width of 700 and a text width
// of 80, column 1 has its label at 260 and its key at 360. Any other column value, -1 included,
// falls to the last pair, so check the column first.
Value key_x_of(const Value& column, const Frame& f) {
  const int c = column == 0 ? 2 : column == 1 ? 4 : 6;
  return w_width * Value(kSevenths[c]) - f.ability_width / 2;
}

Value label_x_of(const Value& column, const Frame& f) {
  const int c = column == 0 ? 1 : column == 1 ? 3 : 5;
  return w_width * Value(kSevenths[c]) - f.ability_width / 2;
}

// Tells a real cell from the -1, -1 that navigation stores when a pick is dropped; without it the
// grid would be read outside its bounds.
bool in_grid(const Value& x, const Value& y) {
  return x >= 0 && y >= 0 && x < ds_grid_width(key_grid) && y < ds_grid_height(key_grid);
}

void frame_set_up(Frame& f) {
  menu_surface_begin();
  // Taken before anything moves the cursor this frame, so button_row can tell that the pointer has
  // just changed the button. Moves made by navigation come later and are already included in the
  // next frame's copy.
  button_pos_prev = button_pos;
  draw_set_halign(0);
  draw_set_valign(1);
  draw_set_font(content_font);
  draw_set_colour(make_colour_rgb(0, 0, 0));
  f.accent_colour = make_colour_rgb(254, 143, 25);
  draw_set_alpha(1);
  // With a player in the room, the level is covered in black at full alpha, which is why dim_alpha
  // is set only afterwards.
  if (instance_exists(obj_player_parent)) draw_rectangle_color(0, 0, 9999, 9999, kBlack, kBlack, kBlack, kBlack, false);
  draw_set_alpha(dim_alpha);
  event_inherited();  // the parent has no Draw GUI: nothing is drawn

  draw_set_colour(f.accent_colour);
  draw_set_font(title_font);
  const Value title_string = title_text;
  // Text is measured in the font currently set, so the title has to be measured here, before the
  // switch to content_font.
  const Value title_width = string_width(title_string);
  const Value title_x = w_width / 2 - title_width / 2;
  f.menu_top = w_height / (ds_grid_height(text_grid) + menu_shift);

  f.guix = menu_pointer_gui_x();
  f.guiy = menu_pointer_gui_y();
  // Moving the pointer hands the screen (and the game's prompts) to keyboard and mouse.
  if (mouse_active == 0 && (f.guix != guix_prev || f.guiy != guiy_prev)) {
    global::controller = 0;
    mouse_active = 1;
  }
  // Comes after the movement test, which clears the flag: a pointer that moves in cursor mode wins
  // this frame, even if the controller was in use.
  if (global::controller == 1) mouse_active = 0;
  guix_prev = f.guix;
  guiy_prev = f.guiy;

  draw_set_font(content_font);
  f.ability_width = string_width("Ability 1");
  f.dash_half = string_width("-") / 2;

  const Value n = array_length_1d(menu);
  draw_set_alpha(0.9);
  draw_set_colour(0);
  draw_rectangle(w_width * Value(kSevenths[1]) - f.ability_width / 2 - 2 * f.dash_half,
                 f.menu_top + (n - 3) * space + f.dash_half,
                 w_width * Value(kSevenths[6]) + f.ability_width / 2 + 2 * f.dash_half,
                 f.menu_top + (n + 2) * space + 6 * f.dash_half, false);

  draw_set_colour(f.accent_colour);
  draw_set_font(title_font);
  // Bottom alignment stands the title on the accent line, which is drawn at the same height,
  // menu_top + space.
  draw_set_valign(2);
  draw_set_alpha(dim_alpha);
  draw_text_transformed(title_x, f.menu_top + space, title_string, 1, 1, 0);

  draw_set_font(content_font);
  draw_set_valign(1);
  draw_set_alpha(1);
  draw_line_width_color(w_width * Value(kSevenths[1]) - f.ability_width / 2, f.menu_top + space,
                        w_width * Value(kSevenths[6]) + f.ability_width / 2, f.menu_top + space, 1, f.accent_colour,
                        f.accent_colour);
  draw_set_alpha(dim_alpha);
  // The centre of the first row, 1.6 spaces below menu_top: with menu_top 100 and space 50 it is
  // 180. The other rows follow at one space each.
  f.table_y = f.menu_top + space + (space - space / 2.5);
}

// The highlight and pick of one cell, before its key cap is drawn.
void cell_highlight(const Frame& f, const Value& column, const Value& row, const Value& key_name, const Value& key_x,
                    const Value& key_y) {
  const Value bar_w = string_width("|");
  const Value bar_h = string_height("|");
  // A name of one character, or none, gets a square as high as "|"; a longer one gets a box that
  // grows with the text. With key_x 100, a bar 4 wide and 20 high, the square runs from 97 to 117,
  // and a name 60 wide ends at 165.
  const bool wide = string_length(key_name) > 1;
  const Value left = (key_x + bar_w / 2) - bar_h * Value(0.25);
  const Value right =
      wide ? (key_x + string_width(key_name)) + bar_h * Value(0.25) : (key_x + bar_w / 2) + bar_h * Value(0.75);
  const Value top = wide ? key_y - string_height(key_name) / 2 : key_y - bar_h / 2;
  const Value bottom = wide ? key_y + string_height(key_name) / 2 : key_y + bar_h / 2;
  bool highlighted = false;
  // The cell is drawn without Blackbar_Offset but tested with it, on x only. Pointer and cursor
  // modes exclude each other, so a resting pointer does not light a second cell.
  if (mouse_active == 1 &&
      point_in_rectangle(f.guix, f.guiy, global::Blackbar_Offset + left, top, global::Blackbar_Offset + right,
                         bottom) == 1) {
    highlighted = true;
  } else if (mouse_active == 0 && mpos == row && button_pos == column) {
    highlighted = true;
  }
  if (!highlighted) return;
  draw_set_alpha(Value(0.3) * dim_alpha);
  const Value c = make_colour_rgb(254, 143, 25);
  draw_rectangle_color(left, top, right, bottom, c, c, c, c, false);
  const bool pressed =
      mouse_check_button_pressed(1) || keyboard_check_pressed(32) || input_check_pressed(0, global::face1);
  const Value coord = string(column) + string(row);
  // Pressing again on the cell that already waits does nothing, while a cell that has received its
  // key can be picked anew. The coordinate is column then row as text, so column 1, row 2 gives
  // "12".
  if (pressed && (last_pressed_coord != coord || ds_grid_get(key_grid, column, row) != "")) {
    ds_grid_set(key_grid, column, row, "");
    last_pressed_key_x = column;
    last_pressed_key_y = row;
    last_pressed_coord = coord;
    // The press that picks the cell is still held now; clearing both flags keeps key_capture from
    // binding that same press.
    keyboard_released = 0;
    mouse_released = 0;
    play(kSoundPick);
  }
}

void binding_table(Frame& f) {
  for (Value column = 0; column < ds_grid_width(text_grid); column = column + 1) {
    for (Value row = 0; row < ds_grid_height(text_grid); row = row + 1) {
      const Value label = ds_grid_get(text_grid, column, row);
      // The key's name as shown in the current language.
      const Value key_name = keybind_translate(string_upper(ds_grid_get(key_grid, column, row)));
      const Value label_x = label_x_of(column, f);
      const Value key_x = key_x_of(column, f);
      const Value key_y = f.table_y + row * space;
      draw_text(label_x, key_y, label);
      // Must come before the outline and the name, which are drawn over the highlight. It may
      // leave the alpha at 0.3 of dim_alpha, hence the reset that follows.
      cell_highlight(f, column, row, key_name, key_x, key_y);
      draw_set_alpha(dim_alpha);
      const Value bar_w = string_width("|");
      const Value bar_h = string_height("|");
      const Value x2 = string_length(key_name) > 1 ? key_x + string_width(key_name) + bar_h * Value(0.25)
                                                   : key_x + bar_w / 2 + bar_h * Value(0.75);
      scr_draw_rectangle_width(key_x + bar_w / 2 - bar_h * Value(0.25), key_y - string_height(key_name) / 2, x2,
                               key_y + string_height(key_name) / 2, 2);
      draw_set_alpha(dim_alpha);
      draw_text(key_x, key_y, key_name);
    }
  }
  // The picked cell, while it waits for its key, is a black area beside its label.
  f.capture_key = Value();
  // Read after the loops so that a pick made in this frame counts at once. An undefined value
  // means no cell is picked, and the is_string tests keep it from being compared with an empty
  // string.
  if (in_grid(last_pressed_key_x, last_pressed_key_y)) {
    f.capture_key = ds_grid_get(key_grid, last_pressed_key_x, last_pressed_key_y);
  }
  if (f.capture_key.is_string() && f.capture_key == "") {
    const Value capture_x = key_x_of(last_pressed_key_x, f);
    const Value capture_y = f.table_y + last_pressed_key_y * space;
    draw_set_alpha(dim_alpha);
    const Value bar_w = string_width("|");
    const Value bar_h = string_height("|");
    draw_rectangle_color(capture_x + bar_w / 2 - bar_h * Value(0.25), capture_y - bar_h / 2,
                         capture_x + bar_w / 2 + bar_h, capture_y + bar_h / 2, kBlack, kBlack, kBlack, kBlack, false);
  }
}

// The next key or mouse button held once the picking press is over; Escape and Tab are refused.
void key_capture(Frame& f) {
  Value new_key = 0;
  if (keyboard_released == 1) new_key = keyboard_key;
  if (new_key == 0 && mouse_released == 1) new_key = mouse_button;
  const Value held_name = string_upper(keyboard_key_name(new_key));
  if (held_name == "ESCAPE" || held_name == "TAB") new_key = 0;
  if (new_key != 0 && f.capture_key.is_string() && f.capture_key == "") {
    const Value name = string_upper(keyboard_key_name(new_key));
    const Value gw = ds_grid_width(key_grid);
    const Value gh = ds_grid_height(key_grid);
    // Keeps a key from serving two actions: its former cell is emptied before the new one is
    // written. If "E" is at column 0, row 1 and is pressed for column 1, row 2, the first becomes
    // empty and the second "E". The picked cell is empty itself, so it is not the one found.
    if (ds_grid_value_exists(key_grid, 0, 0, gw, gh, name)) {
      const Value clash_x = ds_grid_value_x(key_grid, 0, 0, gw, gh, name);
      const Value clash_y = ds_grid_value_y(key_grid, 0, 0, gw, gh, name);
      ds_grid_set(key_grid, clash_x, clash_y, "");
    }
    ds_grid_set(key_grid, last_pressed_key_x, last_pressed_key_y, name);
  }
  if (mouse_check_button_released(1) || keyboard_check_released(32) || input_check_released(0, global::face1)) {
    mouse_released = 1;
    keyboard_released = 1;
  }
  // While dim_object is one of the two controls menus, the row of buttons ignores dim_alpha and
  // stays steady as the table fades; otherwise it fades with the rest.
  const bool between_controls = dim_object == obj_controls_menu_con || dim_object == obj_controls_menu_kbm;
  draw_set_alpha(between_controls ? Value(0.25) : Value(0.25) * dim_alpha);
  f.button_width = w_width * Value(kSevenths[1]);
  f.button_gap = string_width("M") / 2;
  draw_set_halign(0);
}

// Controller in the middle, Confirm left, Reset right; the first under the pointer or cursor is
// highlighted, in that order.
void button_row(const Frame& f) {
  const Value yc = f.table_y + Value(4.25) * space;
  const Value hh = space / 2.5;
  const Value step = f.button_gap + f.button_width;
  struct Button {
    Value shift;
    int k;
    Value label;
  };
  // Here k is the button's place from left to right, which button_pos holds, while the array order
  // is the order of testing. At a width of 700 with a gap of 10, Confirm spans 190 to 290,
  // Controller 300 to 400 and Reset 410 to 510.
  const Button buttons[] = {{0, 1, control_text}, {-step, 0, confirm_text}, {step, 2, reset_text}};
  const Value c = f.accent_colour;
  auto x1_of = [&](const Button& b) { return w_width / 2 - f.button_width / 2 + b.shift; };
  auto x2_of = [&](const Button& b) { return w_width / 2 + f.button_width / 2 + b.shift; };
  for (const Button& b : buttons) draw_rectangle_color(x1_of(b), yc - hh, x2_of(b), yc + hh, c, c, c, c, 0);
  const bool between_controls = dim_object == obj_controls_menu_con || dim_object == obj_controls_menu_kbm;
  draw_set_alpha(between_controls ? Value(1) : Value(dim_alpha));
  for (const Button& b : buttons) draw_text(x1_of(b) + f.dash_half, yc, b.label);
  for (const Button& b : buttons) {
    const Value x1 = x1_of(b);
    const Value x2 = x2_of(b);
    const bool hit =
        point_in_rectangle(f.guix, f.guiy, global::Blackbar_Offset + x1, yc - hh, global::Blackbar_Offset + x2,
                           yc + hh) > 0.5;
    const bool cursor = mpos == 4 && button_pos == b.k && mouse_active == 0;
    if (!hit && !cursor) continue;
    draw_rectangle_color(x1, yc - hh, x2, yc + hh, c, c, c, c, 0);
    const Value m = f.dash_half / 2;
    draw_rectangle_color(x1 - m, yc - hh - m, x2 + m, yc + hh + m, c, c, c, c, 1);
    draw_text_color(x1 + f.dash_half, yc, b.label, 0, 0, 0, 0, 1);
    mouse_hover_flag = 1;
    // The pointer carries the cursor along, so keys pressed afterwards move on from the button it
    // was over.
    if (mouse_active == 1) {
      button_pos = b.k;
      mpos = 4;
    }
    // Sounds once on reaching the row, when play_chirp is still 1 from a frame with no button lit,
    // and again when the pointer passes straight from one button to another. Resting on a button
    // stays silent.
    if (play_chirp == 1 || button_pos_prev != button_pos) play(kSoundMove);
    play_chirp = 0;
    return;
  }
  play_chirp = 1;
}

// Has to run after key_capture. W, A, S, D and the arrows can be bound as keys and also move the
// cursor; run earlier, a move would drop the pick before the key was stored.
void navigation(const Frame& f) {
  const MenuPush pad = menu_latched_four_way();
  const int nav_up = pad.up;
  const int nav_down = pad.down;
  const int nav_right = pad.right;
  const int nav_left = pad.left;
  const bool pad_moves = mouse_active == 0;
  // The arrows and W, A, S, D are also bound to the direction actions, so one key press is reported
  // twice: each direction counts once per step, by key or by action, or a press would skip a cell.
  const Value move_dy = max(pad_moves ? nav_down : 0, keyboard_check_pressed(40), keyboard_check_pressed(83), 0) -
                        max(pad_moves ? nav_up : 0, keyboard_check_pressed(38), keyboard_check_pressed(87), 0);
  const Value move_dx = max(pad_moves ? nav_right : 0, keyboard_check_pressed(39), keyboard_check_pressed(68), 0) -
                        max(pad_moves ? nav_left : 0, keyboard_check_pressed(37), keyboard_check_pressed(65), 0);
  // Until active_index reaches 3, moves are ignored, with no sound and no change of mode.
  if (move_dy != 0 && active_index >= 3) {
    mouse_active = 0;
    play(kSoundMove);
    mpos = mpos + move_dy;
    // The length of menu is itself a valid position, one past its last entry: with four entries
    // the rows run from 0 to 4, and 4 is the button row. Down from 4 gives 5 and wraps to 0.
    if (mpos < 0) mpos = array_length_1d(menu);
    if (mpos > array_length_1d(menu)) mpos = 0;
  }
  if (move_dx != 0 && active_index >= 3) {
    mouse_active = 0;
    play(kSoundMove);
    // One index serves both the three table columns and the three buttons, so moving up or down
    // keeps the horizontal place.
    button_pos = button_pos + move_dx;
    if (button_pos < 0) button_pos = 2;
    if (button_pos > 2) button_pos = 0;
  }
  // A move drops the waiting pick, though the cell stays empty. last_pressed_coord has to be
  // cleared too, or the pick test would refuse that same empty cell. capture_key still holds the
  // value read before the capture, so this also runs in the frame that binds a direction key,
  // after the binding is stored.
  if ((move_dy != 0 || move_dx != 0) && f.capture_key.is_string() && f.capture_key == "") {
    last_pressed_key_x = -1;
    last_pressed_key_y = -1;
    last_pressed_coord = "";
  }
}

}  // namespace

// The layout is set even while the menu is inactive; drawing and input need active to be 1.
// interactable is written last in either case, so it turns 1 only after a frame has been drawn
// with the menu in control, and returns to 0 on the first draw without it.
KW_EVENT(obj_controls_menu_kbm, Draw_64) {
  menu_page_layout(2, -2.1);
  if (active == 1) {
    Frame f;
    frame_set_up(f);
    binding_table(f);
    key_capture(f);
    button_row(f);
    navigation(f);
    menu_surface_present();
  }
  interactable = active == 1 ? 1 : 0;
}

}  // namespace xyl
