// The conversation's answer list: once the message is typed out (or the hint box it asked for
// has typed its own text) the node's answers are listed under it, the selected one in the bright
// colour with a marker; the pointer selects the row it rests on after it has moved, the up and
// down actions move the selection and wrap at both ends.
#include "game/dialogue/Conversation.h"
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(Blackbar_Offset);
KW_INSTANCE_VARS(mouse_select, _fnt_dialogue, characters, message_length, spawn_tooltip_message, _tip,
                 done_writing_tooltip, dia_numanswers, dia_answer, select_col, response_col, selected, triangle_size,
                 text_padding, text_height, _dialogue_fnt_scale, mouse_active, guix_prev, guiy_prev, d_lines,
                 ignore_space);
KW_FUNCTIONS(instance_exists, draw_set_font, draw_set_colour, draw_triangle_colour, draw_text_ext_transformed,
             string_hash_to_newline, string_height_ext, string_width, point_in_rectangle, floor, ceil, max);
KW_SCRIPTS(input_action_check_pressed);

namespace {

constexpr int kUpAction = 0;
constexpr int kDownAction = 1;

bool answers_shown() {
  if (characters >= message_length && spawn_tooltip_message == 0) return true;
  return instance_exists(_tip) && done_writing_tooltip == 1;
}

void list_answers(const ConversationPanelFrame& frame) {
  const Value tp = text_padding, th = text_height, P = frame.portrait_w;
  const Value wrap_w = frame.gui_w - 3 * tp - P;
  const Value hit_w = frame.gui_w - 2 * tp - P;
  Value row_offset = 0;
  const int count = dia_numanswers.get().int32();
  for (int row = 0; row < count; ++row) {
    const Value answer = dia_answer[row];
    draw_set_colour(select_col);
    if (selected == row) {
      draw_set_colour(response_col);
      triangle_size = 20;
      const Value tip_x = P + 1.5 * tp;
      const Value centre_y = frame.answer_y + row_offset + th / 2.5;
      draw_triangle_colour(tip_x, centre_y, tip_x - triangle_size / 2, centre_y - triangle_size / 3,
                           tip_x - triangle_size / 2, centre_y + triangle_size / 3, response_col, response_col,
                           response_col, false);
    }
    draw_text_ext_transformed(floor(P + 2 * tp), floor(frame.answer_y + row_offset), string_hash_to_newline(answer),
                              th, wrap_w, _dialogue_fnt_scale, _dialogue_fnt_scale, 0);

    Value mouse_gx, mouse_gy;
    conversation_gui_mouse(mouse_gx, mouse_gy);
    if (mouse_active == 0 && (mouse_gx != guix_prev || mouse_gy != guiy_prev)) mouse_active = 1;
    guix_prev = mouse_gx;
    guiy_prev = mouse_gy;

    const Value left = global::Blackbar_Offset + tp + P;
    const Value top = frame.answer_y + row_offset;
    const Value bottom = top + string_height_ext(string_hash_to_newline(answer), th, hit_w);
    if (mouse_active == 1 && point_in_rectangle(mouse_gx, mouse_gy, left, top, left + hit_w, bottom) > 0.5) {
      selected = row;
      mouse_select = 1;
    }

    // One line more than the quotient at an exact multiple: the row advance keeps a margin.
    d_lines = ceil(string_width(answer) / wrap_w + 0.001);
    row_offset += th * d_lines + th / 2;
  }

  if (input_action_check_pressed(0, kUpAction)) {
    selected = selected - 1;
    mouse_active = 0;
  }
  if (input_action_check_pressed(0, kDownAction)) {
    selected = selected + 1;
    mouse_active = 0;
  }
  const Value last = max(dia_numanswers - 1, 0);
  if (selected < 0) selected = last;
  if (selected > last) selected = 0;
}

}  // namespace

void conversation_answers(const ConversationPanelFrame& frame) {
  mouse_select = 0;
  draw_set_font(_fnt_dialogue);
  if (answers_shown()) list_answers(frame);
  ignore_space = 0;
}

}  // namespace xyl
