// obj_map_menu, Create, End Step and Clean Up: the area map page halts the game while it is open,
// keeps its six texts in the current language, holds the music and ambience at a third, and on
// Escape, Tab or the pad's select gives the player back its state and the audio its gain.
#include "game/menus/PauseAudio.h"
#include "game/menus/TabPage.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(gui_width, gui_height, pause, current_menu, sound_em, language_index, local_csv, local_csv_width,
           local_csv_height);
KW_INSTANCE_VARS(can_exit, w_width, w_height, text_scale, menu_surface, cycle_right, cycle_left,
                 stored_language_index, player_text, checkpoint_text, item_text, door_text, stair_text, title_text,
                 state, stored_state);
KW_BUILTIN_VARS(depth);
KW_FUNCTIONS(audio_play_sound_on, ds_grid_value_y, ds_grid_get, string, keyboard_check_pressed, instance_destroy,
             instance_exists);
KW_SCRIPTS(input_check_pressed);
KW_OBJECTS(obj_player_parent);

namespace {

constexpr int kOpenSound = 203;
constexpr int kCloseSound = 204;
constexpr int kEscape = 27;
constexpr int kTab = 9;
constexpr int kPadSelect = 32777;

// The cell of the current language on the first row that holds the text in any language; a text
// the table does not hold (the read then lies outside it) or an "undefined" cell keeps the text.
void translate(InstanceVariable& text) {
  const Value row =
      ds_grid_value_y(global::local_csv, 0, 0, global::local_csv_width, global::local_csv_height, text);
  const Value candidate = string(ds_grid_get(global::local_csv, global::language_index, row));
  if (candidate != "undefined") text = candidate;
}

bool close_requested() {
  return keyboard_check_pressed(kEscape) || keyboard_check_pressed(kTab) || input_check_pressed(0, kPadSelect);
}

}  // namespace

KW_EVENT(obj_map_menu, Create_0) {
  event_inherited();
  audio_play_sound_on(global::sound_em, kOpenSound, false, 100);
  can_exit = 0;
  w_width = global::gui_width;
  w_height = global::gui_height;
  text_scale = 1;
  menu_surface = -1;
  cycle_right = 1;
  cycle_left = 1;
  global::pause = 1;
  depth = -9999;
  stored_language_index = 0;
  player_text = "Player";
  checkpoint_text = "Checkpoint";
  item_text = "Item";
  door_text = "Door";
  stair_text = "Stairs";
  title_text = "AREA MAP";
}

KW_EVENT(obj_map_menu, Step_2) {
  if (stored_language_index != global::language_index) {
    for (InstanceVariable* text : {&player_text, &checkpoint_text, &item_text, &door_text, &stair_text, &title_text}) {
      translate(*text);
    }
    stored_language_index = global::language_index;
  }
  pause_audio_lower();
  if (close_requested() && can_exit == 1) {
    // With no player there is no state to give back.
    if (instance_exists(obj_player_parent)) state.of(obj_player_parent) = stored_state.of(obj_player_parent);
    global::pause = 0;
    tab_page_audio_restore();
    audio_play_sound_on(global::sound_em, kCloseSound, false, 100);
    global::current_menu = kTabMap;
    instance_destroy();
  }
  can_exit = 1;
}

KW_EVENT(obj_map_menu, CleanUp_0) { tab_page_clean_up(); }

}  // namespace xyl
