// obj_dialogue_tip, the tip box that closes a tutorial level: a fixed list of lines handed over by
// its placed instance's creation code, translated once, each confirmed in turn once the box has
// been up three seconds; the last one confirmed ends the level.
#include "game/dialogue/TooltipBox.h"
#include "game/framework/GameCode.h"

namespace xyl {

// Create sets the starting state and a three-second alarm; Step translates once, plays the typing
// sound and walks message_item by index on each accepted press. Create does not set the lines,
// their count or the current message, so these must be in place before the first active Step.
// Unlike the message box, this box goes at once, with no closing slide.
KW_GLOBALS(fnt_24, fnt_18, language_index, sound_em, face1);
KW_INSTANCE_VARS(set_localization, menu_surface, flag_active, allow_continue, slide_in, message_current, message_draw,
                 characters, increase, ignore_space, text_height, anchorY, frequency, amplitude, timer, triangle_size,
                 space_size, _fnt_dialogue, _fnt_tooltip, _substring_color, _substring_hover_color, _tooltip_box_color,
                 message_item, messages_to_write, message, message_length);
KW_BUILTIN_VARS(alarm, room_speed, depth, cursor_sprite);
KW_FUNCTIONS(make_colour_rgb, string_length, string_char_at, audio_play_sound_on, keyboard_check_pressed,
             window_set_cursor, instance_destroy);
KW_SCRIPTS(input_check_pressed, scr_next_level);

namespace {

constexpr int kTypingSound = 200;
constexpr int kMenuPointer = 995;
constexpr int kSpaceKey = 32;

}  // namespace

KW_EVENT(obj_dialogue_tip, Create_0) {
  set_localization = 1;
  menu_surface = -1;
  flag_active = 1;
  allow_continue = 0;
  slide_in = 1;
  message_current = 0;
  message_draw = "";
  characters = 0;
  increase = 0.5;
  ignore_space = 0;
  text_height = 45;
  anchorY = -12;
  frequency = 0.08;
  amplitude = 5;
  timer = 0;
  triangle_size = 20;
  space_size = 55;
  _fnt_dialogue = global::fnt_24;
  _fnt_tooltip = global::fnt_18;
  _substring_color = make_colour_rgb(254, 143, 25);
  _substring_hover_color = make_colour_rgb(255, 187, 104);
  _tooltip_box_color = 0;
  // Alarms count in steps: at a room speed of 60 this is 180. It is armed once, so only presses in
  // the first three seconds are held back, not those on later lines.
  alarm[0] = room_speed * 3;
  event_inherited();
}

KW_EVENT(obj_dialogue_tip, Alarm_0) { allow_continue = 1; }

// Defining a Draw event, even an empty one, turns off the engine's default drawing of the sprite.
KW_EVENT(obj_dialogue_tip, Draw_0) {}

KW_EVENT(obj_dialogue_tip, Step_0) {
  if (flag_active == 1 && set_localization == 1) {
    // The translation walks message_list and writes each result back into message_item, which is
    // why the lines fetched below come out translated.
    if (global::language_index != 0) tooltip_translate_lines();
    set_localization = 0;
  }

  depth = -9995;
  cursor_sprite = kMenuPointer;
  window_set_cursor(-1);

  if (flag_active != 1) return;
  if (characters == 0 || string_char_at(message_draw, string_length(message_draw)) == " ") {
    audio_play_sound_on(global::sound_em, kTypingSound, false, 10);
  }
  const bool pressed =
      keyboard_check_pressed(kSpaceKey) > 0.5 || input_check_pressed(0, global::face1) > 0.5;
  // An early press is dropped, not remembered: the line must be fully typed and the alarm must
  // have run at the moment of the press.
  if (characters >= message_length && pressed && allow_continue == 1) {
    if (message_current < messages_to_write - 1) {
      message_current += 1;
      message = message_item[message_current];
      message_length = string_length(message);
      message_draw = "";
      characters = 0;
      ignore_space = 1;
    } else {
      scr_next_level();
      instance_destroy();
    }
  }
}

}  // namespace xyl
