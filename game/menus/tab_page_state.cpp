// What the tab pages share outside their drawing: the translation of a page text, the close
// inputs, and the closing that gives the player and the audio back what the page took.
#include "game/menus/PauseAudio.h"
#include "game/menus/TabPage.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(pause, current_menu, sound_em, language_index, local_csv, local_csv_width, local_csv_height);
KW_INSTANCE_VARS(state, stored_state);
KW_FUNCTIONS(audio_play_sound_on, ds_grid_value_y, ds_grid_get, string, keyboard_check_pressed, instance_destroy,
             instance_exists);
KW_SCRIPTS(input_check_pressed);
KW_OBJECTS(obj_player_parent);

namespace {

constexpr int kCloseSound = 204;
constexpr int kEscape = 27;
constexpr int kTab = 9;
constexpr int kPadSelect = 32777;

}  // namespace

// The cell of the current language on the first row that holds the text in any language; a text
// the table does not hold (the read then lies outside it) or an "undefined" cell keeps the text.
Value tab_page_translated(const Value& text) {
  const Value row =
      ds_grid_value_y(global::local_csv, 0, 0, global::local_csv_width, global::local_csv_height, text);
  const Value candidate = string(ds_grid_get(global::local_csv, global::language_index, row));
  return candidate != "undefined" ? candidate : text;
}

bool tab_page_close_requested() {
  return keyboard_check_pressed(kEscape) || keyboard_check_pressed(kTab) || input_check_pressed(0, kPadSelect);
}

void tab_page_close(int this_tab) {
  // With no player there is no state to give back.
  if (instance_exists(obj_player_parent)) state.of(obj_player_parent) = stored_state.of(obj_player_parent);
  global::pause = 0;
  tab_page_audio_restore();
  audio_play_sound_on(global::sound_em, kCloseSound, false, 100);
  global::current_menu = this_tab;
  instance_destroy();
}

}  // namespace xyl
