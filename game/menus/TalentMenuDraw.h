#pragma once
// The talent screen's Draw GUI event, in the stretches it runs every frame: the frame and
// composition (talent_menu_draw.cpp) call the cursor and stick steps, the cell loop, the tree
// headers and the buttons with the frame's shared values.
#include "game/framework/Value.h"

namespace xyl {

// Values the frame sets up once and the later stretches read (the cell loop writes the colours
// and clears nothing_affordable).
struct TalentFrame {
  Value gui_mouse_x;
  Value gui_mouse_y;
  Value text_font;
  Value label_font;
  Value cell_w_div;
  Value cell_h_div;
  Value text_margin;
  Value cell_colour;
  Value text_colour;
  Value nothing_affordable;
  Value height_frac;
};

// Gamepad mode only: the selection cursor over the grid and the button row.
void talent_menu_navigate();
// Gamepad mode only: the right stick moves the pointer.
void talent_menu_steer();
// The sixteen cells: box, highlight, purchase or refund, texts, label, tier link, affordability.
void talent_menu_cells(TalentFrame& frame);
// Buying or giving back talent (i, j) once its cell is activated.
void talent_menu_activate(const Value& i, const Value& j);
// The tree names beside their rows and the description of the one under the pointer.
void talent_menu_headers(const TalentFrame& frame);
// The XP readout, FINISH and BACK, and what each does when activated.
void talent_menu_buttons(const TalentFrame& frame);

}  // namespace xyl
