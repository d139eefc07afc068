// The keyword layout and keyword highlighting of the message box's text section are not here yet.
// Until they are, the highlighting's end is kept: it lets the reader's presses skip the typing
// from the frame after a line starts.
#include "game/dialogue/MessageBox.h"
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(ignore_space);

void message_box_keyword_layout(const MessageTextFrame&) {}

void message_box_keyword_highlight(const MessageTextFrame&) { ignore_space = 0; }

}  // namespace xyl
