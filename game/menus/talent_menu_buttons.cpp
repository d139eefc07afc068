// obj_talent_menu's button row: the XP readout and FINISH (gold readout and grey button while a
// talent is still affordable, the other way round once nothing is), then BACK. Leaving either way
// first commits the screen's choices to the character's talent grid and XP; FINISH also writes
// all three characters' grids and XP into the saved game and leaves four seconds later behind a
// black cover, BACK goes to the previous room at once.
#include "game/menus/TalentMenuDraw.h"

#include "game/framework/GameCode.h"

namespace xyl {

// Draws both buttons and then tests them in the same call, so the boxes a player sees are the ones
// a press is checked against. The Draw event calls in here after the cell loop, which has already
// carried out this frame's purchase or refund, so the readout shows the new balance at once.
// Selected decides the highlight and Activated the action. Both exits run Commit first, which
// copies the flags and XP from the menu's instance variables into the current character's globals.
KW_GLOBALS(fnt_34, fnt_22, Blackbar_Offset, face1, sound_em, character, dodor_talent_grid, ziv_talent_grid,
           spider_talent_grid, dodor_exp_points, ziv_exp_points, spider_exp_points, dim_music, dim_ambience,
           cycle_menu, previous_room);
KW_INSTANCE_VARS(exp_points, xp_remaining_text, finish_text, back_text, w_width, element_width, element_height,
                 mouse_active, controller_x_pos, controller_y_pos, talent_grid, next_room_flag);
KW_BUILTIN_VARS(alarm, room_speed, room, cursor_sprite);
KW_FUNCTIONS(draw_set_halign, draw_set_valign, draw_set_font, string_height, draw_set_colour, make_colour_rgb,
             draw_text_color, draw_rectangle_color, draw_set_alpha, point_in_rectangle, floor, string,
             mouse_check_button_pressed, ds_grid_width, ds_grid_height, ds_grid_get, ds_grid_set, ds_grid_write,
             ds_list_find_value, audio_play_sound_on, window_set_cursor, room_get_name, room_goto_previous);
KW_SCRIPTS(scr_draw_rectangle_width, input_check_pressed, game_save_write, game_save_save);
KW_CONSTANTS(fa_center, fa_middle, c_white, mb_left, cr_none);

namespace {

// 64 in each colour channel (64 * 65536 + 64 * 256 + 64), so the channel order makes no
// difference.
constexpr double kGrey = 4210752;
constexpr int kFinishSound = 201;
constexpr int kBackSound = 205;
constexpr int kLeavingCursor = 999;

// Edges in the menu surface's own pixels. Drawing uses them as they are; only the pointer tests
// add Blackbar_Offset.
struct Box {
  Value left, top, right, bottom;
};

// Pointer on the box as the window shows it (past the letterbox bar) in mouse mode, or the cursor
// on one of the button's two columns of the button row.
bool Selected(const TalentFrame& frame, const Box& box, int a, int b) {
  return (static_cast<bool>(point_in_rectangle(frame.gui_mouse_x, frame.gui_mouse_y,
                                               box.left + global::Blackbar_Offset, box.top,
                                               box.right + global::Blackbar_Offset, box.bottom)) &&
          mouse_active == 1) ||
         ((controller_x_pos == a || controller_x_pos == b) && controller_y_pos == -1 && mouse_active == 0);
}

// Repeats the geometry of Selected and adds a press, so a change to one hit test must be made in
// both or a button would light up in one place and react in another. In mouse mode face1 counts as
// a click; in gamepad mode the mouse button is ignored.
bool Activated(const TalentFrame& frame, const Box& box, int a, int b) {
  return (static_cast<bool>(point_in_rectangle(frame.gui_mouse_x, frame.gui_mouse_y,
                                               box.left + global::Blackbar_Offset, box.top,
                                               box.right + global::Blackbar_Offset, box.bottom)) &&
          (static_cast<bool>(mouse_check_button_pressed(mb_left)) ||
           static_cast<bool>(input_check_pressed(0, global::face1))) &&
          mouse_active == 1) ||
         ((controller_x_pos == a || controller_x_pos == b) && controller_y_pos == -1 && mouse_active == 0 &&
          static_cast<bool>(input_check_pressed(0, global::face1)));
}

// The screen's flags and XP become the current character's.
void Commit() {
  // Entry 2 of each cell's list is the bought flag; the character's grid stores that bare number
  // at the same x and y, not a list, and so must be at least as large as talent_grid. The XP is
  // assigned again with the same value for each cell.
  for (Value commit_x = 0; commit_x < ds_grid_width(talent_grid); commit_x += 1) {
    for (Value commit_y = 0; commit_y < ds_grid_height(talent_grid); commit_y += 1) {
      const Value commit_flag = ds_list_find_value(ds_grid_get(talent_grid, commit_x, commit_y), 2);
      // Any other character value leaves all the globals as they were.
      if (global::character == 54) {
        ds_grid_set(global::dodor_talent_grid, commit_x, commit_y, commit_flag);
        global::dodor_exp_points = exp_points;
      } else if (global::character == 55) {
        ds_grid_set(global::ziv_talent_grid, commit_x, commit_y, commit_flag);
        global::ziv_exp_points = exp_points;
      } else if (global::character == 56) {
        ds_grid_set(global::spider_talent_grid, commit_x, commit_y, commit_flag);
        global::spider_exp_points = exp_points;
      }
    }
  }
}

void Finish() {
  // Must come before the writes below, because ds_grid_write turns the grid into a string as it
  // stands at that moment.
  Commit();
  game_save_write("dodor_talent_grid", ds_grid_write(global::dodor_talent_grid));
  game_save_write("ziv_talent_grid", ds_grid_write(global::ziv_talent_grid));
  game_save_write("spider_talent_grid", ds_grid_write(global::spider_talent_grid));
  game_save_write("dodor_exp_points", global::dodor_exp_points);
  game_save_write("ziv_exp_points", global::ziv_exp_points);
  game_save_write("spider_exp_points", global::spider_exp_points);
  game_save_save();
  audio_play_sound_on(global::sound_em, kFinishSound, 0, 100);
  // Alarms count steps and room_speed is steps per second: at 60 the alarm is set to 240.
  alarm[0] = room_speed * 4;
  // The Draw event checks this flag after the buttons, so the black cover appears in the very
  // frame of the press.
  next_room_flag = 1;
  cursor_sprite = kLeavingCursor;
  // The black cover is only drawn inside the window's picture, so the system pointer would still
  // show on top of it.
  window_set_cursor(cr_none);
  global::dim_music = 1;
  global::dim_ambience = 1;
}

// Writes nothing to the saved game: the choices are kept in the globals only.
void Back() {
  Commit();
  global::cycle_menu = 1;
  global::previous_room = room_get_name(room);
  audio_play_sound_on(global::sound_em, kBackSound, 0, 100);
  // Goes by room order and does not read the name stored above. The change waits for the end of
  // the event, so the rest of this frame's drawing still runs.
  room_goto_previous();
}

}  // namespace

void talent_menu_buttons(const TalentFrame& frame) {
  const Value ew = element_width;
  const Value eh = element_height;
  const Value gold = make_colour_rgb(250, 189, 47);

  // The readout and FINISH.
  draw_set_halign(fa_center);
  draw_set_valign(fa_middle);
  draw_set_font(global::fnt_34);
  // Measured in the font set just before, so the box has the height of fnt_34 although its caption
  // is drawn in fnt_22.
  Value button_height = string_height("|");
  // Half a column wide, with its right edge on that of cell column 3. With ew = 220 and cell_w_div
  // = 2.2 it runs from 1100 + 100 - 110 = 1090 to 1200.
  const Box finish{ew * 5 + ew / frame.cell_w_div - ew / 2, eh * frame.height_frac, ew * 5 + ew / frame.cell_w_div,
                   eh * frame.height_frac + button_height};
  Value button_mid_x = finish.left + (finish.right - finish.left) / 2;
  Value button_mid_y = finish.top + (finish.bottom - finish.top) / 2;
  // The cell loop clears this for an unbought talent whose cost is covered, whether or not the
  // tier to its left is bought.
  const bool nothing_to_buy = frame.nothing_affordable == 1;
  const Value readout_colour = nothing_to_buy ? Value(kGrey) : gold;
  const Value box_colour = nothing_to_buy ? gold : Value(kGrey);
  draw_set_font(frame.label_font);
  draw_text_color(floor(w_width / 2), floor(ew * 4.25 - ew / frame.cell_w_div),
                  string(xp_remaining_text) + ": " + string(exp_points), readout_colour, readout_colour,
                  readout_colour, readout_colour, 1);
  draw_set_colour(box_colour);
  scr_draw_rectangle_width(finish.left, finish.top, finish.right, finish.bottom, 2);
  if (Selected(frame, finish, 2, 3)) {
    draw_set_alpha(0.5);
    draw_rectangle_color(finish.left, finish.top, finish.right, finish.bottom, box_colour, box_colour, box_colour,
                         box_colour, false);
    // Draw alpha is shared state; left at 0.5 it would fade what is drawn next.
    draw_set_alpha(1);
    draw_set_font(global::fnt_22);
    draw_text_color(floor(button_mid_x), floor(button_mid_y), finish_text, c_white, c_white, c_white, c_white, 1);
  } else {
    draw_set_font(global::fnt_22);
    draw_text_color(floor(button_mid_x), floor(button_mid_y), finish_text, box_colour, box_colour, box_colour,
                    box_colour, 1);
  }

  // BACK, the mirror image of FINISH about the middle of the panel.
  draw_set_font(global::fnt_34);
  // Needs fnt_34 selected again, since the FINISH caption left fnt_22 active and the two boxes
  // would differ in height.
  button_height = string_height("|");
  // The left edge of cell column 0: with ew = 220 the box runs from 440 - 100 = 340 to 450.
  const Value back_left = ew * 2 - ew / frame.cell_w_div;
  const Box back_box{back_left, eh * frame.height_frac, back_left + ew / 2, eh * frame.height_frac + button_height};
  button_mid_x = back_box.left + (back_box.right - back_box.left) / 2;
  button_mid_y = back_box.top + (back_box.bottom - back_box.top) / 2;
  draw_set_colour(kGrey);
  scr_draw_rectangle_width(back_box.left, back_box.top, back_box.right, back_box.bottom, 2);
  if (Selected(frame, back_box, 0, 1)) {
    draw_set_alpha(0.5);
    draw_rectangle_color(back_box.left, back_box.top, back_box.right, back_box.bottom, kGrey, kGrey, kGrey, kGrey,
                         false);
    draw_set_alpha(1);
    draw_set_valign(fa_middle);
    draw_set_halign(fa_center);
    draw_set_font(global::fnt_22);
    draw_text_color(floor(button_mid_x), floor(button_mid_y), back_text, c_white, c_white, c_white, c_white, 1);
  } else {
    draw_set_valign(fa_middle);
    draw_set_font(global::fnt_22);
    draw_text_color(floor(button_mid_x), floor(button_mid_y), back_text, kGrey, kGrey, kGrey, kGrey, 1);
  }

  // Both are tested every frame, FINISH first; also while leaving.
  if (Activated(frame, finish, 2, 3)) Finish();
  // The two boxes and their cursor columns do not overlap, so a single press cannot set off both
  // exits.
  if (Activated(frame, back_box, 0, 1)) Back();
}

}  // namespace xyl
