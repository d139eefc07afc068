#pragma once
// What the keyword tooltip boxes (obj_dialogue_tooltip, its twin obj_dialogue_tooltip_demo) and the
// tip box share: finding a keyword in a wrapped text, and the tooltip boxes' Draw GUI stages, each
// working on the keyword grid it is given (the box's own grid or the game-wide one).
#include "game/framework/Value.h"

namespace xyl {

// Where a keyword first stands in a wrapped text: the first line (split at "\n") that holds it,
// or the line count + 1 with the last line when none does, and the text in front of it there
// (empty when it is not found).
struct KeywordPlace {
  Value line_index;
  Value line;
  Value text_before;
};
KeywordPlace keyword_place(const Value& keyword, const Value& wrapped);

// The locals the tooltip box's panel set-up hands to its later stages.
struct TooltipFrame {
  Value text_x;
  Value text_y;
  Value line_height;
  Value tooltip_max_width;
  Value tooltip_margin;
  Value gui_mouse_x;
  Value gui_mouse_y;
};

// The mouse in GUI coordinates through view 0's camera and the window's letterbox.
Value tooltip_gui_mouse_x();
Value tooltip_gui_mouse_y();

// The one-time translation of the tip and tooltip boxes' lines: each line of message_item in place,
// message_list refilled from them, and the first line loaded with its length.
void tooltip_translate_lines();
// The Step event both boxes share: the one-time translation, the screen ownership, the first-step
// wrap and the typing sound.
void tooltip_box_step();
// The keyword pass on request: every row located in new_string and laid out (keyword rectangle,
// bubble, bubble text origin) into columns 2 to 11.
void tooltip_keyword_pass(const Value& grid, const TooltipFrame& frame);
// One character a frame, the report to the creator, the skip, and the revealed text drawn.
void tooltip_typewriter(const TooltipFrame& frame);
// The revealed keywords drawn over the text in their colour.
void tooltip_keyword_highlight(const Value& grid);
// The bubbles of the revealed keywords at their hover levels, and the levels stepped.
void tooltip_hover(const Value& grid, const TooltipFrame& frame);

}  // namespace xyl
