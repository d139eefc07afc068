#pragma once
// Whether a menu stands in front of the dialogue windows, the message and tooltip boxes and the
// tutorial panel: they then neither take a press nor draw.

namespace xyl {

// True while a menu (an obj_menu_parent) is active; every one of them is asked.
bool menu_has_focus();
// True while a menu has the focus or the info or objective tab menu is open.
bool menu_in_front();

}  // namespace xyl
