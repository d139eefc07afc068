// The dialogue windows' typewriter: one character a frame with a blip at the start of the text and
// after each space, the first-time tip box once a line is complete, the skip to the end of the
// line, and the revealed text drawn. The message box asks for its tip after its second line,
// queues the tip text translated and completes its slide on a skip; the cutscene box has no tip
// and leaves its slide alone; the conversation window asks after any complete line, queues the
// text in English (its tip box translates it), and a left click skips too.
#include "game/dialogue/DialogueText.h"
#include "game/platform/Localisation.h"
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(sound_em, face1, language_index);
KW_INSTANCE_VARS(_fnt_dialogue, _dialogue_fnt_scale, new_string, characters, message_draw, increase, hold,
                 ignore_space, message_current, spawn_tooltip_message, _spawntip, _alreadyspawned, _tip, creator,
                 message_item, message_list, flag_active, background_width_current, slide_now, slide_rate_in);
KW_BUILTIN_VARS(x, y, id);
KW_FUNCTIONS(draw_set_font, draw_set_colour, string_length, string_char_at, string_copy, audio_play_sound_on,
             instance_create_layer, ds_list_add, keyboard_check_pressed, mouse_check_button_pressed, max, floor,
             draw_text_ext_transformed);
KW_SCRIPTS(input_check_pressed);
KW_OBJECTS(obj_dialogue_tooltip, obj_dialogue_tooltip_demo);

namespace {

constexpr int kWhite = 16777215;
constexpr int kTypingBlip = 200;
constexpr int kSpaceKey = 32;
constexpr int kLeftButton = 1;
constexpr const char* kTipText = "(Tip: Hover over orange text to display additional information.)";

bool conversation(const MessageTextFrame& frame) { return frame.window == TextWindow::Conversation; }
bool cutscene(const MessageTextFrame& frame) { return frame.window == TextWindow::Cutscene; }

bool skip_pressed(const MessageTextFrame& frame) {
  if (keyboard_check_pressed(kSpaceKey) > 0.5) return true;
  if (input_check_pressed(0, global::face1) > 0.5) return true;
  return conversation(frame) && mouse_check_button_pressed(kLeftButton) > 0.5;
}

void open_tip(const MessageTextFrame& frame) {
  const bool translate = !conversation(frame) && global::language_index != 0;
  _tip = instance_create_layer(x, y, "Instances",
                               conversation(frame) ? obj_dialogue_tooltip_demo : obj_dialogue_tooltip);
  creator.of(_tip) = id;
  with (_tip) {
    message_item[0] = kTipText;
    if (translate) message_item[0] = local_csv_translate(message_item[0]);
    ds_list_add(message_list, message_item[0]);
    flag_active = 1;
  }
  _spawntip = 0;
  _alreadyspawned = 1;
}

}  // namespace

Value dialogue_width_divisor() {
  const Value lang = global::language_index;
  return (lang == 6 || lang == 7 || lang == 8) ? Value(3.5) : Value(4.5);
}

void dialogue_text_section(const MessageTextFrame& frame) {
  dialogue_keyword_layout(frame);
  dialogue_typewriter(frame);
  dialogue_keyword_highlight(frame);
}

void dialogue_typewriter(const MessageTextFrame& frame) {
  draw_set_font(_fnt_dialogue);
  draw_set_colour(kWhite);
  if (characters < string_length(new_string)) {
    if (characters == 0 || string_char_at(message_draw, string_length(message_draw)) == " ") {
      audio_play_sound_on(global::sound_em, kTypingBlip, false, 10);
    }
    characters += 1;
    message_draw = string_copy(new_string, 0, characters);
  } else if (!cutscene(frame) && spawn_tooltip_message == 1 && (conversation(frame) || message_current == 1)) {
    _spawntip = 1;
  }

  if (!cutscene(frame) && _spawntip == 1 && _alreadyspawned == 0) open_tip(frame);

  if (skip_pressed(frame) && characters < string_length(new_string) && ignore_space == 0) {
    hold = max(keyboard_check_pressed(kSpaceKey), input_check_pressed(0, global::face1));
    if (conversation(frame) && hold == 0) hold = mouse_check_button_pressed(kLeftButton);
    characters += increase + 1000 * hold;
    message_draw = string_copy(new_string, 0, characters);
    if (frame.window == TextWindow::MessageBox) {
      background_width_current = frame.gui_w - frame.panel_margin;
      slide_now = 1;
      slide_rate_in = 1;
    }
  }

  draw_text_ext_transformed(floor(frame.text_x), floor(frame.text_y), message_draw, frame.line_height, 100000,
                            _dialogue_fnt_scale, _dialogue_fnt_scale, 0);
}

}  // namespace xyl
