#pragma once
// What the conversation's events share.
#include "game/framework/Value.h"

namespace xyl {

// new_string := message wrapped to _w in the conversation's font (which stays set).
void conversation_wrap_message();

// The panel's values of the frame that the answer section uses.
struct ConversationPanelFrame {
  Value gui_w;       // gui_width at the start of the frame
  Value portrait_w;  // the player portrait's width or the speaker portrait's height, the larger
  Value answer_y;    // top of the first answer row
};

// The mouse in GUI coordinates, through view 0's camera and port.
void conversation_gui_mouse(Value& gui_x, Value& gui_y);

// The answer section of the panel's Draw GUI pass: the rows under the message, hover and the up
// and down actions, then the end of the text section (ignore_space 0).
void conversation_answers(const ConversationPanelFrame& frame);

}  // namespace xyl
