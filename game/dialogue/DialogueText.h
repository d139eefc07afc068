#pragma once
// The text section that both dialogue windows run in their Draw GUI pass while their panel is in:
// the keyword layout, the typewriter with its first-time tip and skip, the revealed text, and the
// keyword highlights with their tooltips. The message box, its cutscene variant and the
// conversation window differ in a few points only; `window` says which one runs it.
#include "game/framework/Value.h"

namespace xyl {

enum class TextWindow { MessageBox, Cutscene, Conversation };

// What the window's Draw GUI pass hands to the text section.
struct MessageTextFrame {
  TextWindow window = TextWindow::MessageBox;
  Value current_message;  // the message box's line before wrapping (its hover test)
  Value line_height;
  Value width_divisor;
  Value keyword_padding;
  Value text_x;
  Value text_y;
  Value gui_mouse_x;
  Value gui_mouse_y;
  Value gui_w;         // message box: its panel's full width at a skip
  Value panel_margin;  // message box only
};

// 3.5 for the Chinese scripts and Japanese, 4.5 otherwise: the tooltip's width divisor.
Value dialogue_width_divisor();

// Layout, typewriter and highlighting, in that order.
void dialogue_text_section(const MessageTextFrame& frame);
// Every keyword row's rectangle in the wrapped text and its tooltip box, into columns 2 to 11 of
// the keyword table: once per new text (substring_grid_update 1), in the cutscene box every pass.
void dialogue_keyword_layout(const MessageTextFrame& frame);
void dialogue_typewriter(const MessageTextFrame& frame);
// Revealed keywords in the accent colour, the hover fade and the tooltips (columns 12 and 13).
void dialogue_keyword_highlight(const MessageTextFrame& frame);

}  // namespace xyl
