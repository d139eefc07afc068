// obj_map_menu, Create, End Step and Clean Up: the area map page halts the game while it is open,
// keeps its six texts in the current language, holds the music and ambience at a third, and on
// Escape, Tab or the pad's select gives the player back its state and the audio its gain.
#include "game/menus/PauseAudio.h"
#include "game/menus/TabPage.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(gui_width, gui_height, pause, sound_em, language_index);
KW_INSTANCE_VARS(can_exit, w_width, w_height, text_scale, menu_surface, cycle_right, cycle_left,
                 stored_language_index, player_text, checkpoint_text, item_text, door_text, stair_text, title_text);
KW_BUILTIN_VARS(depth);
KW_FUNCTIONS(audio_play_sound_on);

KW_EVENT(obj_map_menu, Create_0) {
  event_inherited();
  audio_play_sound_on(global::sound_em, kTabOpenSound, false, 100);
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
      *text = tab_page_translated(*text);
    }
    stored_language_index = global::language_index;
  }
  pause_audio_lower();
  if (tab_page_close_requested() && can_exit == 1) tab_page_close(kTabMap);
  can_exit = 1;
}

KW_EVENT(obj_map_menu, CleanUp_0) { tab_page_clean_up(); }

}  // namespace xyl
