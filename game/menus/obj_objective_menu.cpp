// obj_objective_menu, Create, End Step and Clean Up: the journal page halts the game while it is
// open, keeps its title and the sixteen levels' story texts in the current language with the
// current level's text wrapped to the page, holds the music and ambience at a third, and on
// Escape, Tab or the pad's select gives the player back its state and the audio its gain.
#include "game/menus/ObjectiveJournal.h"
#include "game/menus/PauseAudio.h"
#include "game/menus/TabPage.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(gui_width, gui_height, pause, sound_em, language_index, fnt_22);
KW_INSTANCE_VARS(can_exit, menu_surface, w_width, w_height, border_size, text_scale, cycle_right, cycle_left,
                 first_step, title_text, _substring_color, _keyword_color, _substring_hover_color, _tooltip_box_color,
                 _tooltip_fnt_scale, objective_map, new_string, stored_language_index);
KW_BUILTIN_VARS(room);
KW_FUNCTIONS(audio_play_sound_on, make_colour_rgb, ds_map_create, ds_map_add, ds_map_find_value, ds_map_replace,
             ds_exists, ds_map_destroy, is_undefined, real, room_get_name, draw_set_font);
KW_CONSTANTS(ds_type_map);
KW_SCRIPTS(string_wordwrap_width);

namespace {

constexpr int kLevels = 16;

// The journal entry of each level, 1 to 16, in English.
constexpr const char* kStoryTexts[kLevels] = {
    "Ziduv has gone missing. I need to find any clues related to him before the trail goes cold.",
    "The first floor should hold a clue to where Ziduv went, and the floor above a second one.",
    "Zazizov was the last one to see Ziduv. I have to find him and hear what he knows.",
    "Darav's name keeps coming up. I need to find any clues related to him.",
    "Vaz wants his neural implant back, and he will not talk until I recover it.",
    "Dozudov has dropped out of sight. His people must know his whereabouts.",
    "I know where Dozudov is hiding now. Time to find him.",
    "Veve Deza is tied to Zovivod somehow. I need to find out how deep it goes.",
    "Veze Viz can lead me to Veve Deza. First I have to find Veze Viz.",
    "Veve Deza is somewhere in this building. I have to find her.",
    "Veve Deza slipped away again. This time I will find her.",
    "Everything leads back to the neural implant. I need any clue related to it.",
    "Someone framed Ziduv. I need to find any clues related to who did it and why.",
    "The building's security console will show me who comes and goes. I have to reach it.",
    "Zede Zirozu is behind all of this. It is time to confront him.",
    "This ends tonight. I have to confront Zede Zirozu.",
};

// The title and every story text in the current language.
void translate_texts() {
  title_text = tab_page_translated(title_text);
  for (int level = 1; level <= kLevels; ++level) {
    ds_map_replace(objective_map, level, tab_page_translated(ds_map_find_value(objective_map, level)));
  }
}

// The current level's story text wrapped to the page in the font set now; empty when the room
// has no level or the level no text.
Value wrapped_story() {
  const Value level = objective_room_level(room_get_name(room));
  if (level == "") return "";
  const Value story = ds_map_find_value(objective_map, real(level));
  if (is_undefined(story)) return "";
  return string_wordwrap_width(story, w_width - border_size * 2, "\n", 1);
}

}  // namespace

KW_EVENT(obj_objective_menu, Create_0) {
  event_inherited();
  audio_play_sound_on(global::sound_em, kTabOpenSound, false, 100);
  global::pause = 1;
  can_exit = 0;
  menu_surface = -1;
  w_width = global::gui_width;
  w_height = global::gui_height;
  border_size = w_height / 3;
  text_scale = 1;
  cycle_right = 1;
  cycle_left = 1;
  first_step = 1;
  title_text = "MISSION OBJECTIVES";
  _substring_color = make_colour_rgb(254, 143, 25);
  _keyword_color = make_colour_rgb(251, 73, 52);
  _substring_hover_color = make_colour_rgb(255, 187, 104);
  _tooltip_box_color = 0;
  _tooltip_fnt_scale = 1;
  objective_map = ds_map_create();
  for (int level = 1; level <= kLevels; ++level) ds_map_add(objective_map, level, kStoryTexts[level - 1]);
  if (global::language_index != 0) translate_texts();
  // Create has translated already: the End Step translates again only on a change.
  stored_language_index = global::language_index;
  draw_set_font(global::fnt_22);
  new_string = wrapped_story();
}

KW_EVENT(obj_objective_menu, Step_2) {
  if (stored_language_index != global::language_index) {
    translate_texts();
    new_string = wrapped_story();
    first_step = 1;
    stored_language_index = global::language_index;
  }
  pause_audio_lower();
  if (tab_page_close_requested() && can_exit == 1) tab_page_close(kTabObjective);
  can_exit = 1;
}

// The story texts go with the page: each opening makes its own.
KW_EVENT(obj_objective_menu, CleanUp_0) {
  tab_page_clean_up();
  if (ds_exists(objective_map, ds_type_map)) ds_map_destroy(objective_map);
}

}  // namespace xyl
