// obj_dialogue_cinematic, the cutscene message box: closed until the scene that set it up opens it,
// then its messages translated once, advanced one press at a time after each reveal, and closed
// after the last; when it goes it releases the pause and tells its creator. Its Draw GUI pass is
// the message box's (obj_dialogue_draw.cpp).
#include "game/dialogue/MessageBox.h"
#include "game/platform/Localisation.h"
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(gui_width, fnt_24, fnt_18, language_index, sound_em, face1, pause);
KW_INSTANCE_VARS(set_localization, menu_surface, flag_active, hide_ui, creator, slide_in, spawn_dim, message_current,
                 message_draw, characters, text_padding, increase, ignore_space, text_height, _w, new_string, anchorY,
                 frequency, amplitude, timer, triangle_size, space_size, _dialogue_fnt_scale, _fnt_dialogue,
                 _fnt_tooltip, _substring_color, _keyword_color, _substring_hover_color, _tooltip_box_color,
                 background_width_current, slide_now, slide_rate_in, slide_rate_out, message_list, message_list_temp,
                 message_item, messages_to_write, message, message_length, dialogue_flag, dim_alpha, dim_speed,
                 show_reporter);
KW_BUILTIN_VARS(depth, cursor_sprite, x, y);
KW_FUNCTIONS(make_colour_rgb, ds_list_create, ds_list_add, ds_list_size, ds_list_copy, ds_list_destroy, ds_exists,
             is_array, array_length_1d, string_length, string_char_at, audio_play_sound_on, keyboard_check_pressed,
             window_set_cursor, instance_exists, instance_create_layer);
KW_FUNCTION_AS(string_, string);
KW_SCRIPTS(input_check_pressed);
KW_OBJECTS(obj_dim, obj_city);

namespace {

constexpr int kNoone = -4;
constexpr int kBoxDepth = -9995;
constexpr int kPointerSprite = 995;
constexpr int kNoCursor = -1;  // cr_none
constexpr int kTypingBlip = 200;
constexpr int kSpaceKey = 32;
constexpr int kListType = 2;  // ds_type_list

// The messages as the scene gave them; a scene that gave none shows empty lines.
Value items() { return message_item.is_set() ? message_item.get() : Value(); }

// Each held message in the current language, kept in English where the table has no cell.
void translate_messages() {
  message_list_temp = ds_list_create();
  for (Value i = 0; i < ds_list_size(message_list); i += 1) {
    const Value held = items();
    if (is_array(held) && i < array_length_1d(held)) {
      message_item[i] = local_csv_translate(string_(held.at(i.int32())));
    }
    ds_list_add(message_list_temp, message_box_line(items(), i));
  }
  ds_list_copy(message_list, message_list_temp);
  // Copied; nothing reads the working list again.
  ds_list_destroy(message_list_temp);
  message_list_temp = -1;
}

void start_message(const Value& index) {
  message = message_box_line(items(), index);
  message_length = string_length(message);
  message_box_wrap();
}

bool accept_pressed() {
  return keyboard_check_pressed(kSpaceKey) > 0.5 || input_check_pressed(0, global::face1) > 0.5;
}

}  // namespace

KW_EVENT(obj_dialogue_cinematic, Create_0) {
  set_localization = 1;
  menu_surface = -1;
  flag_active = 0;
  hide_ui = 1;
  creator = kNoone;
  slide_in = 1;
  spawn_dim = 0;
  message_current = 0;
  message_draw = "";
  characters = 0;
  text_padding = 50;
  increase = 0.5;
  ignore_space = 0;
  text_height = 45;
  _w = global::gui_width - text_padding * 2;
  new_string = "";
  anchorY = -12;
  frequency = 0.08;
  amplitude = 5;
  timer = 0;
  triangle_size = 20;
  space_size = 55;
  _dialogue_fnt_scale = 1;
  _fnt_dialogue = global::fnt_24;
  _fnt_tooltip = global::fnt_18;
  _substring_color = make_colour_rgb(254, 143, 25);
  _keyword_color = make_colour_rgb(251, 73, 52);
  _substring_hover_color = make_colour_rgb(255, 187, 104);
  _tooltip_box_color = 0;
  background_width_current = 0;
  slide_now = 0;
  slide_rate_in = 0.02;
  slide_rate_out = 0.04;
  event_inherited();
}

KW_EVENT(obj_dialogue_cinematic, Step_0) {
  depth = kBoxDepth;
  if (flag_active == 1 && set_localization == 1) {
    if (global::language_index != 0) translate_messages();
    messages_to_write = ds_list_size(message_list);
    start_message(0);
    set_localization = 0;
  }
  if (flag_active != 1) return;
  cursor_sprite = kPointerSprite;
  window_set_cursor(kNoCursor);
  if (characters == 0 || string_char_at(message_draw, string_length(message_draw)) == " ") {
    audio_play_sound_on(global::sound_em, kTypingBlip, false, 10);
  }
  if (characters >= message_length && accept_pressed()) {
    if (message_current < messages_to_write - 1) {
      message_current += 1;
      message_draw = "";
      characters = 0;
      ignore_space = 1;  // the press that advanced does not also skip the new message's typing
      start_message(message_current);
    } else {
      slide_in = 0;
    }
  }
}

KW_EVENT(obj_dialogue_cinematic, Destroy_0) {
  global::pause = 0;
  if (creator != kNoone && instance_exists(creator)) dialogue_flag.of(creator) = 1;
  if (spawn_dim == 1) {
    const Value dim = instance_create_layer(x, y, "Instances", obj_dim);
    dim_alpha.of(dim) = 0;
    dim_speed.of(dim) = -0.01;
  }
  if (instance_exists(obj_city)) {
    with (obj_city) show_reporter = 0;
  }
}

KW_EVENT(obj_dialogue_cinematic, Draw_0) {}

// The message list the scene handed over goes with the box, unless the creator still holds it as
// its own; then the parent frees the surface.
KW_EVENT(obj_dialogue_cinematic, CleanUp_0) {
  if (message_list.is_set()) {
    const Value list = message_list;
    bool shared = false;
    if (creator != kNoone && instance_exists(creator)) {
      with (creator) {
        if (message_list.is_set() && message_list == list) shared = true;
      }
    }
    if (!shared && list.is_number() && ds_exists(list, kListType)) ds_list_destroy(list);
  }
  event_inherited();
}

}  // namespace xyl
