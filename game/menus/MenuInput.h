#pragma once
// The accept and back inputs that the menus' Steps read.

namespace xyl {

// Enter or Space released, the input library's accept pressed, or the left button released over a
// row (the Draw GUI sets the hover flag).
bool menu_accepted();
// The input library's back pressed while keys or a pad drive the menu; a pointer user takes "Back".
bool menu_back_pressed();

}  // namespace xyl
