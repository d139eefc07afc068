// obj_dialogue_tooltip and obj_dialogue_tooltip_demo: the keyword tooltip boxes a message box or a
// conversation opens to teach keyword hovering. Create, Clean Up, the empty Draw and the Step event
// they share (the one-time translation, the screen ownership, the first-step wrap, the typing sound).
#include "game/dialogue/TooltipBox.h"
#include "game/platform/Localisation.h"
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(gui_width, fnt_24, fnt_18, language_index, sound_em);
KW_INSTANCE_VARS(substring_grid_tooltip, message_list, first_step, set_localization, menu_surface,
                 substring_grid_update, substring_grid_flag, flag_active, hide_ui, creator, message_draw, characters,
                 increase, ignore_space, text_height, _w, new_string, _dialogue_fnt_scale, _tooltip_fnt_scale,
                 _fnt_dialogue, _fnt_tooltip, _substring_color, _keyword_color, _substring_hover_color,
                 _tooltip_box_color, q_draw, e_draw, f_draw, p_draw, menu_draw, gun_draw, spawn_dim, slide_in,
                 message_current, text_alpha, text_width, text_padding, box_border, box_padding, portrait_width,
                 anchorY, frequency, amplitude, timer, triangle_size, space_size, tooltip_w_mult, message_item,
                 message_list_temp, messages_to_write, message, message_length, message_item_use, active);
KW_BUILTIN_VARS(depth, cursor_sprite);
KW_FUNCTIONS(ds_grid_create, ds_grid_set, ds_grid_destroy, ds_list_create, ds_list_add, ds_list_size, ds_list_copy,
             ds_list_destroy, ds_exists, make_colour_rgb, string_length, string_char_at, draw_set_font,
             audio_play_sound_on, window_set_cursor, instance_exists);
KW_SCRIPTS(string_wordwrap_width);
KW_OBJECTS(obj_pause_menu, obj_info_menu, obj_objective_menu);
KW_CONSTANTS(ds_type_grid, ds_type_list);

namespace {

constexpr int kTypingSound = 200;
constexpr int kMenuPointer = 995;

// One sample row: the key text, 0 in columns 1 to 13, the keyword in nine languages, then the
// tooltip text in nine languages.
void sample_row(const Value& grid, int row, const char* key, const char* const (&keywords)[9],
                const char* const (&tooltips)[9]) {
  ds_grid_set(grid, 0, row, key);
  for (int c = 1; c <= 13; ++c) ds_grid_set(grid, c, row, 0);
  for (int l = 0; l < 9; ++l) ds_grid_set(grid, 14 + l, row, keywords[l]);
  for (int l = 0; l < 9; ++l) ds_grid_set(grid, 23 + l, row, tooltips[l]);
}

void placeholder_row(const Value& grid, int row, const char* key) {
  const char* const same[9] = {key, key, key, key, key, key, key, key, key};
  sample_row(grid, row, key, same, same);
}

// The variables both boxes start with.
void tooltip_box_defaults() {
  message_list = ds_list_create();
  first_step = 1;
  set_localization = 1;
  menu_surface = -1;
  substring_grid_update = 0;
  substring_grid_flag = 0;
  flag_active = 0;
  hide_ui = 1;
  creator = -4;
  message_draw = "";
  characters = 0;
  increase = 0.5;
  ignore_space = 1;
  text_height = 45;
  q_draw = 0;
  e_draw = 0;
  f_draw = 0;
  p_draw = 0;
  menu_draw = 0;
  gun_draw = 0;
  spawn_dim = 0;
  slide_in = 1;
  message_current = 0;
  text_alpha = 0.75;
  text_width = 1000;
  text_padding = 50;
  _w = global::gui_width - text_padding * 2;
  new_string = "";
  box_border = 2;
  box_padding = 10;
  portrait_width = 200;
  anchorY = -12;
  frequency = 0.08;
  amplitude = 5;
  timer = 0;
  triangle_size = 20;
  space_size = 55;
  tooltip_w_mult = 0;
  _dialogue_fnt_scale = 1;
  _tooltip_fnt_scale = 1;
  _fnt_dialogue = global::fnt_24;
  _fnt_tooltip = global::fnt_18;
  _substring_color = make_colour_rgb(254, 143, 25);
  _keyword_color = make_colour_rgb(251, 73, 52);
  _substring_hover_color = make_colour_rgb(255, 187, 104);
  _tooltip_box_color = 0;
}

// The box's own lists go with it: nothing reads the queue or a pass's working list afterwards.
void release_box_lists() {
  if (ds_exists(message_list, ds_type_list)) ds_list_destroy(message_list);
  message_list = -1;
}

}  // namespace

KW_EVENT(obj_dialogue_tooltip, Create_0) {
  substring_grid_tooltip = ds_grid_create(32, 3);
  placeholder_row(substring_grid_tooltip, 0, "placeholder1");
  sample_row(substring_grid_tooltip, 1, "orange",
             {"orange", "orange", "naranja", "Orangen", "laranja", "оранжевый", "橙色", "橘子", "オレンジ"},
             {"Yes, just like that.", "Voilà, vous avez compris.", "Sí, eso es.", "Ja, genau so.",
              "Isso, assim mesmo.", "Да, именно так.", "对， 就像这样。", "對， 就是這樣。", "そう、 こんな感じ。"});
  placeholder_row(substring_grid_tooltip, 2, "placeholder2");
  tooltip_box_defaults();
  event_inherited();
}

KW_EVENT(obj_dialogue_tooltip_demo, Create_0) {
  tooltip_box_defaults();
  event_inherited();
}

KW_EVENT(obj_dialogue_tooltip, CleanUp_0) {
  event_inherited();
  // Something else may have released the grid already; destroying it twice would stop the game.
  if (ds_exists(substring_grid_tooltip, ds_type_grid)) ds_grid_destroy(substring_grid_tooltip);
  release_box_lists();
}

// The demo owns no grid (the game-wide one stays), only its lists; the parent frees the surface.
KW_EVENT(obj_dialogue_tooltip_demo, CleanUp_0) {
  event_inherited();
  release_box_lists();
}

// Empty: the box shows nothing of its sprite in the room.
KW_EVENT(obj_dialogue_tooltip, Draw_0) {}
KW_EVENT(obj_dialogue_tooltip_demo, Draw_0) {}

KW_EVENT(obj_dialogue_tooltip, Step_0) { tooltip_box_step(); }
KW_EVENT(obj_dialogue_tooltip_demo, Step_0) { tooltip_box_step(); }

void tooltip_translate_lines() {
  message_list_temp = ds_list_create();
  for (Value i = 0; i < ds_list_size(message_list); i += 1) {
    message_item[i] = local_csv_translate(message_item[i]);
    ds_list_add(message_list_temp, message_item[i]);
  }
  ds_list_copy(message_list, message_list_temp);
  // Copied: nothing reads the working list again.
  ds_list_destroy(message_list_temp);
  messages_to_write = ds_list_size(message_list);
  message = message_item[0];
  message_length = string_length(message);
}

void tooltip_box_step() {
  if (flag_active == 1 && set_localization == 1) {
    if (global::language_index != 0) {
      tooltip_translate_lines();
      draw_set_font(_fnt_dialogue);
      new_string = string_wordwrap_width(message, _w, "\n", 1);
      message_item_use = message_item.get();
    }
    set_localization = 0;
  }

  const Value pause_active = instance_exists(obj_pause_menu) ? active.of(obj_pause_menu).get() : Value(0);
  if (pause_active != 0 || instance_exists(obj_info_menu) || instance_exists(obj_objective_menu)) return;
  depth = -9996;
  cursor_sprite = kMenuPointer;
  window_set_cursor(-1);

  if (first_step) {
    messages_to_write = ds_list_size(message_list);
    message = message_item[0];
    message_length = string_length(message);
    first_step = 0;
    draw_set_font(_fnt_dialogue);
    new_string = string_wordwrap_width(message, _w, "\n", 1);
    substring_grid_update = 1;
  }

  if (flag_active == 1 &&
      (characters == 0 || string_char_at(message_draw, string_length(message_draw)) == " ")) {
    audio_play_sound_on(global::sound_em, kTypingSound, 0, 10);
  }
}

}  // namespace xyl
