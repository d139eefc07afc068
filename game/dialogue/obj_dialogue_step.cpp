// obj_dialogue's Step: the opening translation, the portrait measures and wrap width, the first
// free step, the keyboard/gamepad wording swap of tutorial boxes, and advancing line by line.
#include "game/dialogue/MessageBox.h"
#include "game/dialogue/MenuFocus.h"
#include "game/framework/GameCode.h"

namespace xyl {

// Each step first refreshes the box's data (translation, portrait size, wrap width), then, unless
// a menu blocks it, sets up the first line, swaps the wording after a device change and handles
// the confirm press. The count of typed characters is only reset and compared here. Closing just
// sets slide_in to 0; the Draw GUI pass then slides the panel shut and destroys the box.
KW_GLOBALS(gui_width, language_index, controller, sound_em, face1);
KW_INSTANCE_VARS(flag_active, set_localization, first_step, message_list, message_item, message_replace_item,
                 message_item_use, replace_text, replace_text_length, replace_flag, controller_prev, messages_to_write,
                 message_current, message, message_length, new_string, message_draw, characters, ignore_space,
                 substring_grid_update, _w, text_padding, portrait_name, portrait_sprite, portrait_width, portrait_w,
                 portrait_name_height, portrait_sprite_height, spawn_damage, spawn_damage_section, dmg_object, damage,
                 _tip, spawn_tooltip_message, slide_in, active, dialogue_flag);
KW_BUILTIN_VARS(depth, cursor_sprite, x, y);
KW_FUNCTIONS(ds_list_add, ds_list_size, string_length, string_height, string_char_at, sprite_get_height,
             instance_exists, instance_destroy, instance_create_layer, window_set_cursor,
             audio_play_sound_on, keyboard_check_pressed);
KW_SCRIPTS(input_check_pressed);
KW_OBJECTS(obj_pause_menu, obj_info_menu, obj_objective_menu, obj_camera_snap, obj_player_camera, obj_player_parent,
           obj_damage_permanent);

namespace {

constexpr int kBoxDepth = -9995;
constexpr int kPointerSprite = 995;
constexpr int kTypingBlip = 200;
constexpr int kSpaceKey = 32;
constexpr int kDamage = 20;

// Restarts the box at its first line in wording W.
void load_wording(const Value& wording) {
  message_list = message_box_new_list();
  for (Value i = 0; i < replace_text_length; i += 1) ds_list_add(message_list, message_box_line(wording, i));
  message_current = 0;
  message_draw = "";
  messages_to_write = ds_list_size(message_list);
  message = message_box_line(wording, 0);
  message_length = string_length(message);
  characters = 0;
  message_box_wrap();
  message_item_use = wording;
  // Clearing the flag makes one device change reload the list once; left set, the box would
  // restart at its first line every step.
  replace_flag = 0;
  substring_grid_update = 1;
}

Value keyboard_wording() { return message_item.get(); }
Value gamepad_wording() { return message_replace_item.get(); }

bool menu_blocks() {
  // The pause menu blocks only while its active is non-zero, and that is read only if the menu
  // exists; the other two block just by existing.
  const Value pause_active = instance_exists(obj_pause_menu) ? active.of(obj_pause_menu).get() : Value(0);
  return pause_active != 0 || instance_exists(obj_info_menu) || instance_exists(obj_objective_menu);
}

}  // namespace

KW_EVENT(obj_dialogue, Step_0) {
  message_box_release_superseded_list();
  const Value width = global::gui_width;

  // Waits for the box to become active. Language 0 skips the translation but still uses up the
  // flag, so a later language change does not translate this box.
  if (flag_active == 1 && set_localization == 1) {
    if (global::language_index != 0) message_box_translate();
    substring_grid_update = 1;
    set_localization = 0;
  }

  if (portrait_name != -1) {
    portrait_w = portrait_width;
    portrait_name_height = string_height(portrait_name);
    portrait_sprite_height = sprite_get_height(portrait_sprite);
  } else {
    portrait_w = 0;
    portrait_name_height = 0;
    portrait_sprite_height = 0;
  }
  // A GUI width of 1920, padding of 50 and a 200 wide portrait leave 1920 - 100 - 200 = 1620 for
  // the text. It is set before the first-step wrap further down.
  _w = width - 2 * text_padding - portrait_w;

  // Returning here also leaves controller_prev alone, so a device change made under a menu is
  // noticed on the first step after it closes.
  if (menu_blocks()) return;
  depth = kBoxDepth;

  if (first_step) {
    messages_to_write = ds_list_size(message_list);
    message_box_load_first_line();
    first_step = 0;
    message_box_wrap();
    // Later lines are fetched from message_item_use, so it has to name the wording on show;
    // load_wording repoints it on a swap.
    message_item_use = keyboard_wording();
    substring_grid_update = 1;
  }

  if (controller_prev != global::controller && replace_text == 1) replace_flag = 1;
  controller_prev = global::controller;
  if (global::controller == 1 && replace_text == 1 && replace_flag == 1) load_wording(gamepad_wording());
  if (global::controller == 0 && replace_text == 1 && replace_flag == 1) load_wording(keyboard_wording());

  if (flag_active != 1) return;
  if (!instance_exists(obj_camera_snap)) {
    cursor_sprite = kPointerSprite;
    window_set_cursor(-1);
  }
  if (instance_exists(obj_player_camera)) {
    with (obj_player_camera) dialogue_flag = 1;
  }
  if (characters == 0 || string_char_at(message_draw, string_length(message_draw)) == " ") {
    audio_play_sound_on(global::sound_em, kTypingBlip, false, 10);
  }

  const bool pressed = keyboard_check_pressed(kSpaceKey) > 0.5 || input_check_pressed(0, global::face1) > 0.5;
  // A press while the line is still being typed is ignored rather than finishing the line.
  if (!(characters >= message_length && pressed && !menu_has_focus())) return;

  // With three lines, presses at index 0 and 1 advance and the press at index 2 closes the box.
  if (message_current < messages_to_write - 1) {
    message_current += 1;
    message = message_box_line(message_item_use, message_current);
    message_length = string_length(message);
    message_draw = "";
    characters = 0;
    ignore_space = 1;
    substring_grid_update = 1;
    // Tested after the index has moved, so section 1 fires as the second line opens. Clearing
    // spawn_damage keeps it to one spawn, even if a wording swap restarts the lines.
    if (instance_exists(obj_player_parent) && spawn_damage == 1 && message_current == spawn_damage_section) {
      Value px = 0;
      Value py = 0;
      with (obj_player_parent) {
        px = x;
        py = y;
        break;
      }
      dmg_object = instance_create_layer(px, py, "Instances", obj_damage_permanent);
      // Set after creation, so it replaces a value given by the new instance's Create event.
      damage.of(dmg_object) = kDamage;
      spawn_damage = 0;
    }
    message_box_wrap();
    if (instance_exists(_tip)) {
      with (_tip) instance_destroy();
      spawn_tooltip_message = 0;
    }
  } else {
    slide_in = 0;
  }
}

}  // namespace xyl
