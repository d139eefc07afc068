#pragma once
// The ways into and out of the settings hub (obj_settings_menu).

namespace xyl {

class Value;

// From the title or the pause menu: control goes to the hub, which a click opens on the row index
// the click chose, keys or a pad on its first row; then the hand-over sound.
void settings_hub_open();
// From one of the hub's menus: control goes back to the hub, which shows `hub_row` selected; then
// the back sound.
void settings_hub_hand_back(const Value& hub_row);

}  // namespace xyl
