#pragma once
// The menus' direction actions, one push per movement of the stick or press of a direction: each
// direction is latched in the menu's `cycle_*` variable until the axes come back inside the dead
// zone.

namespace xyl {

struct MenuPush {
  int up = 0;
  int down = 0;
  int right = 0;
  int left = 0;
};

// Up and down only, with a dead zone of 0.2.
MenuPush menu_latched_vertical();
// Up, down, right and left, in that order of precedence, with a dead zone of 0.4.
MenuPush menu_latched_four_way();

}  // namespace xyl
