#pragma once
// The End Step that every menu shares: the pointer sprite, the hover flag, the menu's own fade and
// the hand-over of control to the menu named by dim_object. The parent's, level-select and
// confirmation menus' End Steps run it as it is; the title menu's runs it with the slow first
// fade-in (a tenth of the rate while dim_object is still the menu's own id).

namespace xyl {

void menu_hand_over(bool slow_first_fade_in);

}  // namespace xyl
