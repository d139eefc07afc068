#pragma once
// The stages of the upgrade screen's Draw GUI and the values of one run that pass between them:
// the pointer in GUI pixels, the two fonts chosen by display size and the layout of the box grid.
#include "game/framework/Value.h"

namespace xyl {

struct UpgradeFrame {
  Value gui_mouse_x;
  Value gui_mouse_y;
  Value font_text;   // running text
  Value font_label;  // labels
  Value col_w;       // w_width / 7
  Value row_h;       // w_height / 6
  Value gap_h;       // floor(w_height / 18)
};

// A little less than a third: the title and the NEXT button hang from it.
inline constexpr double kUpgradeRowFraction = 0.333333333333333;

// Gamepad mode: the focus cell moves with the left stick and the arrow and W, A, S, D keys.
void upgrade_menu_navigate();
// The eight upgrade boxes, each with its hover and its buy, give-back or exchange.
void upgrade_menu_boxes(const UpgradeFrame& f);
// The points line, the NEXT button and, when it is taken, the commit and the room change.
void upgrade_menu_points_and_next(const UpgradeFrame& f);
// The effect text and the name of each upgrade in its box.
void upgrade_menu_captions(const UpgradeFrame& f);
// The ability names beside the rows, with the description of the one under the pointer.
void upgrade_menu_ability_row(const UpgradeFrame& f);

}  // namespace xyl
