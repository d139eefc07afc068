// obj_info_menu, the character page: Create, Draw GUI End, End Step and Clean Up. It is the tab
// frame with the page's tab title as its heading; it halts the game while it is open, holds the
// music and ambience at a third, and closes on Escape, Tab or the pad's select like the others.
#include "game/menus/PauseAudio.h"
#include "game/menus/TabPage.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(gui_width, gui_height, pause, sound_em, language_index, navigation_list);
KW_INSTANCE_VARS(can_exit, menu_surface, w_width, w_height, text_scale, cycle_left, cycle_right, title_text);
KW_FUNCTIONS(audio_play_sound_on, floor);

KW_EVENT(obj_info_menu, Create_0) {
  event_inherited();
  audio_play_sound_on(global::sound_em, kTabOpenSound, false, 100);
  global::pause = 1;
  can_exit = 0;
  menu_surface = -1;
  w_width = global::gui_width;
  w_height = global::gui_height;
  text_scale = 1;
  cycle_left = 1;
  cycle_right = 1;
}

KW_EVENT(obj_info_menu, Draw_75) {
  const TabFrame frame = tab_page_frame_open(kTabInfo);
  // The heading is the page's own tab title, so it follows the language without a table lookup.
  title_text = global::navigation_list(global::language_index, kTabInfo);
  tab_page_title(floor(w_height / 6));
  tab_page_frame_close(frame);
}

KW_EVENT(obj_info_menu, Step_2) {
  pause_audio_lower();
  if (tab_page_close_requested() && can_exit == 1) tab_page_close(kTabInfo);
  can_exit = 1;
}

KW_EVENT(obj_info_menu, CleanUp_0) { tab_page_clean_up(); }

}  // namespace xyl
