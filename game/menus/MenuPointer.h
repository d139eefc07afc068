#pragma once
// The mouse pointer in GUI pixels, as the menus' row steps track it: the room position through the
// first view's camera and port, plus the window position of the application surface (which carries
// the letterbox offset).

namespace xyl {

class Value;

Value menu_pointer_gui_x();
Value menu_pointer_gui_y();

}  // namespace xyl
