// obj_confirm_menu: "New Game" over a saved game asks first. Its fields, the accept and back input
// of the Step, its End Step (the hand-back to the title menu and the texts in the current
// language), and Alarm 0, which builds the fresh game four seconds after "Confirm". The saved
// file is neither read nor written here.
#include "game/menus/MenuHandOver.h"
#include "game/menus/MenuInput.h"
#include "game/menus/NewGameState.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(sound_em, language_index, local_csv, local_csv_width, local_csv_height, gui_width, gui_height);
KW_INSTANCE_VARS(menu_surface, menu, title_text, warning_text, new_game, stored_language_index, mpos, dim_alpha,
                 dim_alpha_increase, dim_out, dim_object, text_scale, active, interactable, w_width, w_height, space,
                 fade_flag, mouse_active, mouse_hover_flag, guix_prev, guiy_prev, cycle_down, cycle_up, fading);
KW_BUILTIN_VARS(cursor_sprite, depth);
KW_FUNCTIONS(mouse_check_button_released, audio_play_sound_on, array_length_1d, ds_grid_value_y, ds_grid_get, string,
             room_goto_next);
KW_OBJECTS(obj_start_menu);

namespace {

constexpr int kSoundConfirm = 201;
constexpr int kSoundBack = 205;

void play(int sound) { audio_play_sound_on(global::sound_em, sound, 0, 100); }

// Control goes back to the title menu, on its row 3 when the left button did it.
void hand_back() {
  dim_out = 1;
  dim_object = obj_start_menu;
  if (mouse_check_button_released(1)) {
    mpos.of(obj_start_menu) = 3;
  } else {
    mpos.of(obj_start_menu) = 0;
  }
  play(kSoundBack);
}

// The text in the current language; a text the table does not hold stays as it is.
Value translated(const Value& text, const Value& searched) {
  const Value row =
      ds_grid_value_y(global::local_csv, 0, 0, global::local_csv_width, global::local_csv_height, searched);
  if (row == -1) return text;  // not in the table: no cell is read
  const Value cell = string(ds_grid_get(global::local_csv, global::language_index, row));
  return cell == "undefined" ? text : cell;
}

}  // namespace

KW_EVENT(obj_confirm_menu, Create_0) {
  event_inherited();
  menu_surface = -1;
  menu[0] = "Confirm";
  menu[1] = "Cancel";
  title_text = "WARNING";
  warning_text = "Starting a new game will erase current progress. Continue?";
  new_game = 0;
  stored_language_index = 0;
  mpos = 0;
  dim_alpha = 1;
  dim_alpha_increase = 0.1;
  dim_out = 0;
  dim_object = obj_start_menu;
  cursor_sprite = 995;
  depth = -9999;
  text_scale = 1;
  active = 0;
  interactable = 0;
  w_width = global::gui_width;
  w_height = global::gui_height;
  space = w_height / 10;
  fade_flag = 0;
  mouse_active = 1;
  mouse_hover_flag = 0;
  guix_prev = 0;
  guiy_prev = 0;
  cycle_down = 0;
  cycle_up = 0;
}

KW_EVENT(obj_confirm_menu, Destroy_0) { cursor_sprite = 999; }

KW_EVENT(obj_confirm_menu, Alarm_1) {}

KW_EVENT(obj_confirm_menu, Step_0) {
  event_inherited();
  if (interactable != 1) return;
  if (menu_back_pressed()) hand_back();
  if (!menu_accepted()) return;
  if (mpos == 0) {
    if (fade_flag == 0) {
      play(kSoundConfirm);
      fade_flag = 1;
      new_game = 1;
    }
  } else if (mpos == 1) {
    hand_back();
  }
}

// The parent's hand-over with the title menu as its only target; then the texts.
KW_EVENT(obj_confirm_menu, Step_2) {
  menu_hand_over(false);
  // "Confirm" accepted in the step the hand-back ended comes too late for the screen to start the
  // fade: it goes with the menu, or the next "New Game" would start the new game at once.
  if (active != 1 && fading == 0) {
    fade_flag = 0;
    new_game = 0;
  }
  if (stored_language_index != global::language_index) {
    for (int i = 0; Value(i) < array_length_1d(menu); ++i) menu[i] = translated(menu[i], string(menu[i]));
    title_text = translated(title_text, title_text);
    warning_text = translated(warning_text, warning_text);
    stored_language_index = global::language_index;
  }
}

KW_EVENT(obj_confirm_menu, Alarm_0) {
  fading = 0;
  new_game_state(kNewGameFromConfirm);
  room_goto_next();
  new_game = 0;
}

}  // namespace xyl
