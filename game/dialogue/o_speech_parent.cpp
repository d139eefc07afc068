// o_speech_parent, the branching conversation: its defaults and answer colours, the opening that
// loads the first node in the current language, the restart after a change of language, the
// pointer's return to the window centre under the look stick, and the events that draw nothing in
// the room, draw the pointer and free the panel's surface.
#include "game/dialogue/Conversation.h"
#include "game/platform/Localisation.h"
#include "game/framework/GameCode.h"

namespace xyl {

// Sets up a branching conversation in two stages and keeps it in step with the game's language.
// Create fills in every default and arms alarm 0, which loads the node named by file and section,
// translates it if needed and wraps it into new_string for the typewriter. The end-of-step event
// watches the language index: on a change it wipes the text and arms the same alarm, so loading
// has a single path. The panel's surface id starts at -1 and is released in the clean-up event.
KW_GLOBALS(gui_width, fnt_24, fnt_18, character, language_index);
KW_INSTANCE_VARS(file, section, message, dia_numanswers, selected, dia_answer, dia_dest, dia_req1, dia_req2, dia_req3,
                 dia_trigger1, dia_trigger2, dia_trigger3, n, npc_name, npc_name_prev, player_name,
                 portrait_sprite_npc, portrait_sprite_player, object_follow, flag_active, alarm_1_flag, q_draw,
                 e_draw, f_draw, p_draw, gun_draw, menu_draw, health_draw, spawn_dim, dim_music_flag, dim_sound_flag,
                 dim_ambience_flag, dim_speed, restart_game, spawn_dialogue, malik_flag, center_mouse, new_string,
                 message_length, characters, message_draw, message_current, increase, ignore_space,
                 stored_language_index, substring_grid_update, substring_grid_flag, _substring_color,
                 _substring_hover_color, _tooltip_box_color, _tooltip_fnt_scale, spawn_tooltip_message, _spawntip,
                 _alreadyspawned, _tip, done_writing_tooltip, menu_surface, slide_in, slide_now,
                 background_width_current, total_lines, text_padding, box_padding, text_height, _w, _fnt_dialogue,
                 _fnt_tooltip, _dialogue_fnt_scale, select_col, response_col, mouse_active, mouse_select, guix_prev,
                 guiy_prev);
KW_BUILTIN_VARS(image_speed, image_index, alarm, visible);
KW_FUNCTIONS(instance_exists, make_colour_rgb, font_get_size, floor, string_length, draw_set_font, surface_exists,
             surface_get_target, surface_reset_target, window_get_width, window_get_height, abs);
KW_SCRIPTS(dialog_init, string_wordwrap_width, draw_mouse_console, surface_free_safe, input_check_axis_raw,
           mouse_set_real);
KW_OBJECTS(obj_ziv, obj_dodor, obj_spider, obj_player_parent, obj_cursor_2);
KW_CONSTANTS(gp_axisrh, gp_axisrv);

namespace {

// GameMaker's number for the keyword noone.
constexpr int kNoone = -4;
constexpr int kDodor = 54, kZiv = 55, kSpider = 56;

enum class Palette { Ziv, Dodor, Vudodu };

// A character object present in the room decides before the global character number does. With
// obj_spider in the room and no obj_ziv or obj_dodor, the answer is Vudodu even if the global says
// 55. The number counts only when none of the three objects exists, and an unknown number falls
// back to Dodor.
Palette palette() {
  if (instance_exists(obj_ziv)) return Palette::Ziv;
  if (instance_exists(obj_dodor)) return Palette::Dodor;
  if (instance_exists(obj_spider)) return Palette::Vudodu;
  if (global::character == kZiv) return Palette::Ziv;
  if (global::character == kSpider) return Palette::Vudodu;
  if (global::character == kDodor) return Palette::Dodor;
  return Palette::Dodor;
}

// select_col and response_col get their values here and nowhere else in this file, so a new
// palette needs its own case or both would stay unset.
void choose_answer_colours() {
  switch (palette()) {
    case Palette::Ziv:
      select_col = make_colour_rgb(173, 65, 65);
      response_col = make_colour_rgb(250, 94, 94);
      break;
    case Palette::Dodor:
      select_col = make_colour_rgb(236, 192, 85);
      response_col = make_colour_rgb(255, 230, 170);
      break;
    case Palette::Vudodu:
      select_col = make_colour_rgb(41, 158, 159);
      response_col = make_colour_rgb(66, 253, 255);
      break;
  }
}

}  // namespace

// Always starts from the plain message and leaves it unchanged, so wrapping again never works on
// text that already has breaks in it. Both _w and _fnt_dialogue must be set beforehand, which
// Create does.
void conversation_wrap_message() {
  draw_set_font(_fnt_dialogue);
  new_string = string_wordwrap_width(message, _w, "\n", 1);
}

KW_EVENT(o_speech_parent, PreCreate_0) { event_inherited(); }

// The values here are starting points. The node is loaded only when alarm 0 runs, so a file,
// section or name written after this event and before that alarm is the one used.
KW_EVENT(o_speech_parent, Create_0) {
  event_inherited();
  file = "kestrune_dialog107.ini";
  section = "zudez_dodor_prologue";
  message = "";
  dia_numanswers = 0;
  selected = 0;
  npc_name = "Zudez";
  npc_name_prev = npc_name;
  player_name = "Dodor";
  portrait_sprite_npc = 889;
  portrait_sprite_player = 885;
  object_follow = obj_player_parent;
  flag_active = 0;
  alarm_1_flag = 0;
  q_draw = 0;
  e_draw = 0;
  f_draw = 0;
  p_draw = 0;
  gun_draw = 0;
  menu_draw = 0;
  health_draw = 0;
  spawn_dim = 0;
  dim_music_flag = 1;
  dim_sound_flag = 1;
  dim_ambience_flag = 1;
  dim_speed = -0.01;
  restart_game = 1;
  spawn_dialogue = 0;
  malik_flag = 0;
  center_mouse = 1;
  new_string = "";
  message_length = 0;
  characters = 0;
  message_draw = "";
  message_current = 0;
  // Plain typing adds a whole 1 per frame and doesn't use this. It counts in the typewriter's
  // skip, which adds increase + 1000 * hold: one press gives 1000.5, enough to pass the end of any
  // line under 1000 characters.
  increase = 0.5;
  // The typewriter refuses a skip while this is 1, so it has to be cleared before the reader's
  // presses count.
  ignore_space = 1;
  // Starts at 0, the index that needs no translation. If the game runs with index 3, the first
  // end-of-step check sees a difference and reloads the conversation once.
  stored_language_index = 0;
  substring_grid_update = 0;
  substring_grid_flag = 0;
  _substring_color = make_colour_rgb(254, 143, 25);
  _substring_hover_color = make_colour_rgb(255, 187, 104);
  _tooltip_box_color = 0;
  _tooltip_fnt_scale = 1;
  spawn_tooltip_message = 0;
  _spawntip = 0;
  _alreadyspawned = 0;
  _tip = kNoone;
  done_writing_tooltip = 0;
  // No surface has this id, so clean-up has nothing to free if the panel was never drawn.
  menu_surface = -1;
  slide_in = 1;
  slide_now = 0;
  background_width_current = 0;
  total_lines = 0;
  text_padding = 32;
  box_padding = 10;
  // A font of size 24 gives a line height of 42.
  text_height = floor(font_get_size(global::fnt_24) * 1.75);
  // Needs text_padding, set just above. With a GUI width of 1280 the text gets 1280 - 96 - 250 =
  // 934.
  _w = global::gui_width - text_padding * 3 - 250;
  _fnt_dialogue = global::fnt_24;
  _fnt_tooltip = global::fnt_18;
  _dialogue_fnt_scale = 1;
  mouse_active = 1;
  mouse_select = 0;
  guix_prev = 0;
  guiy_prev = 0;
  image_speed = 0;
  image_index = 1;
  n = 0;
  // Gives slots 0 to 9 of all eight answer arrays an empty string, so a slot that a node doesn't
  // fill can still be read. The counter n is an instance variable and is left at 10.
  for (int i = 0; i < 10; ++i) {
    const Value at = n;
    for (InstanceVariable* array : {&dia_answer, &dia_dest, &dia_req1, &dia_req2, &dia_req3, &dia_trigger1,
                                    &dia_trigger2, &dia_trigger3}) {
      (*array)[at] = "";
    }
    n = n + 1;
  }
  // One step is the shortest delay, and it puts the load after this event has finished.
  alarm[0] = 1;
  choose_answer_colours();
}

// dialog_init has to come first, since it supplies the text that the rest translates, measures and
// wraps. Index 0 uses the text as loaded. The length is taken after translation but before
// wrapping, and the keyword grid's update flag goes up last, once new_string is ready.
KW_EVENT(o_speech_parent, Alarm_0) {
  dialog_init(file, section);
  if (global::language_index != 0) {
    message = local_csv_translate(message);
    player_name = local_csv_translate(player_name);
    npc_name = local_csv_translate(npc_name);
  }
  message_length = string_length(message);
  conversation_wrap_message();
  substring_grid_update = 1;
}

// While the look stick aims, the system pointer waits at the window centre and the second cursor
// shows this step.
KW_EVENT(o_speech_parent, Alarm_4) {
  // A dead zone: the event stops only when both axes are within 0.2 of the middle. A stick at 0.3
  // across and 0 down still counts as aiming.
  if (abs(input_check_axis_raw(0, gp_axisrh)) <= 0.2 && abs(input_check_axis_raw(0, gp_axisrv)) <= 0.2) return;
  mouse_set_real(window_get_width() / 2, window_get_height() / 2);
  if (instance_exists(obj_cursor_2)) {
    with (obj_cursor_2) visible = true;
  }
}

KW_EVENT(o_speech_parent, Step_2) {
  // The stored index is updated at once, so one change causes one reload. The counters are cleared
  // with the text because the typewriter would otherwise carry on from the old position in a line
  // of another length.
  if (stored_language_index != global::language_index) {
    alarm[0] = 1;
    stored_language_index = global::language_index;
    dia_numanswers = 0;
    selected = 0;
    new_string = "";
    message = "";
    message_draw = "";
    message_length = 0;
    message_current = 0;
    characters = 0;
  }
  // Catches a speaker's name that changed since the last step, whoever set it. The previous name
  // is stored after the translation; if the untranslated one were kept, the translated name would
  // look like another change and be translated again on every step.
  if (npc_name_prev != npc_name) {
    if (global::language_index != 0) npc_name = local_csv_translate(npc_name);
    npc_name_prev = npc_name;
  }
}

// The conversation draws nothing in the room, whatever its sprite.
KW_EVENT(o_speech_parent, Draw_0) {}

// Event 75 is GameMaker's last GUI drawing stage, so the pointer ends up on top of the panel.
KW_EVENT(o_speech_parent, Draw_75) { draw_mouse_console(); }

// GameMaker runs clean-up when the instance is destroyed and also when the room ends, which a
// destroy event would miss. Surfaces aren't freed along with their instance, and they can vanish
// by themselves, hence the existence check.
KW_EVENT(o_speech_parent, CleanUp_0) {
  if (!surface_exists(menu_surface)) return;
  // A surface must not be freed while it is still the drawing target, so the target is reset
  // first.
  if (surface_get_target() != -1) surface_reset_target();
  surface_free_safe(menu_surface);
}

}  // namespace xyl
