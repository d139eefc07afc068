#pragma once
// The mouse pointer in GUI pixels, as the menus' row steps track it: the room position through the
// first view's camera and port; across, plus the window position of the application surface, which
// the hover boxes match by the black bar offset.

namespace xyl {

class Value;

Value menu_pointer_gui_x();
Value menu_pointer_gui_y();

}  // namespace xyl
