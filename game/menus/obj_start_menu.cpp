// obj_start_menu: the title menu. Its state and entries, the choice taken in the Step (hand-over to
// the confirmation menu or the settings hub, the start of New Game or Continue, Quit Game), its own
// End Step (the slow first fade-in, a start left behind by a finished hand-over dropped, the labels
// in the current language) and the empty Alarm 1 that makes the first half second's timer run.
#include "game/menus/MenuHandOver.h"
#include "game/menus/MenuInput.h"
#include "game/menus/SettingsHub.h"
#include "game/menus/StartMenuGame.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(Is_Console, Console_Ready, show_logo, UserId, sound_em, activate_checkpoint, language_index, local_csv,
           local_csv_width, local_csv_height, gui_width, gui_height);
KW_INSTANCE_VARS(menu_surface, _on_console, menu, stored_language_index, mpos, _continue, new_game, dim_alpha,
                 dim_alpha_increase, dim_out, dim_object, text_scale, active, interactable, w_width, w_height, space,
                 fade_flag, fading, mouse_active, mouse_hover_flag, guix, guiy, guix_prev, guiy_prev);
KW_BUILTIN_VARS(room, room_speed, alarm, cursor_sprite, depth, id);
KW_FUNCTIONS(show_debug_message, string, room_get_name, file_exists, audio_play_sound_on, game_end, array_length_1d,
             ds_grid_value_y, ds_grid_get);
KW_SCRIPTS(game_save_read);
KW_OBJECTS(obj_confirm_menu);

namespace {

constexpr int kSoundStart = 201;
constexpr int kSoundHandOver = 206;

void play(int sound) { audio_play_sound_on(global::sound_em, sound, 0, 100); }

}  // namespace

KW_EVENT(obj_start_menu, PreCreate_0) { event_inherited(); }

KW_EVENT(obj_start_menu, Create_0) {
  event_inherited();
  show_debug_message("Language Index: " + string(global::language_index));
  _on_console = global::Is_Console;
  menu_surface = -1;
  menu[0] = "New Game";
  menu[1] = "Continue";
  menu[2] = "Settings";
  if (_on_console == 0) menu[3] = "Quit Game";
  stored_language_index = 0;
  mpos = 0;
  _continue = game_save_read("level", "0");
  new_game = 0;
  alarm[1] = room_speed / 2;
  dim_alpha = 0;
  dim_alpha_increase = 0.1;
  dim_out = 0;
  dim_object = id;
  cursor_sprite = 995;
  depth = -9999;
  text_scale = 1;
  if (room_get_name(room) == "rm_start_menu") {
    active = 1;
  } else {
    active = 0;
  }
  interactable = 0;
  w_width = global::gui_width;
  w_height = global::gui_height;
  space = w_height / 10;
  fade_flag = 0;
  mouse_active = 1;
  mouse_hover_flag = 0;
  guix = 0;
  guiy = 0;
  guix_prev = 0;
  guiy_prev = 0;
}

KW_EVENT(obj_start_menu, Destroy_0) { cursor_sprite = 999; }

KW_EVENT(obj_start_menu, Alarm_1) {}

KW_EVENT(obj_start_menu, Step_0) {
  event_inherited();
  global::show_logo = 0;
  if (!global::Console_Ready) return;
  if (interactable != 1) return;
  if (!menu_accepted()) return;
  if (mpos == 0) {
    if (file_exists(string(global::UserId) + "/save.json")) {
      dim_out = 1;
      dim_object = obj_confirm_menu;
      mpos.of(obj_confirm_menu) = 1;
      play(kSoundHandOver);
    } else if (fade_flag == 0) {
      play(kSoundStart);
      fade_flag = 1;
      new_game = 1;
    }
  } else if (mpos == 1) {
    // A saved level that names no room is refused like a missing one: entering it would stop
    // the game.
    if (_continue != "0" && fade_flag == 0 && saved_level_is_room(_continue)) {
      play(kSoundStart);
      fade_flag = 1;
      global::activate_checkpoint = 0;
    }
  } else if (mpos == 2) {
    settings_hub_open();
  } else if (mpos == 3) {
    if (_on_console == 0) game_end();
  }
}

KW_EVENT(obj_start_menu, Step_2) {
  if (!global::Console_Ready) return;
  menu_hand_over(true);
  // New Game or Continue accepted in the step a hand-over ended comes too late for the screen to
  // start the fade: it goes with the menu, or the game would start as soon as control came back.
  if (active != 1 && fading == 0) {
    // A dropped Continue also gives back the checkpoints it turned off for its restore: left off,
    // no checkpoint of the game played next would ever activate.
    if (fade_flag == 1 && new_game != 1) global::activate_checkpoint = 1;
    fade_flag = 0;
    new_game = 0;
  }
  if (stored_language_index != global::language_index) {
    for (int i = 0; Value(i) < array_length_1d(menu); ++i) {
      const Value row = ds_grid_value_y(global::local_csv, 0, 0, global::local_csv_width, global::local_csv_height,
                                        string(menu[i]));
      if (row == -1) continue;  // not in the table: no cell is read
      const Value text = string(ds_grid_get(global::local_csv, global::language_index, row));
      if (text != "undefined") menu[i] = text;
    }
    stored_language_index = global::language_index;
  }
}

}  // namespace xyl
