// The menus' pointer conversion from room to GUI pixels.
#include "game/menus/MenuPointer.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(gui_width, gui_height);
KW_BUILTIN_VARS(mouse_x, mouse_y, view_camera, view_xport, view_yport);
KW_FUNCTIONS(application_get_position, camera_get_view_x, camera_get_view_y, camera_get_view_width,
             camera_get_view_height);

Value menu_pointer_gui_x() {
  const Value app_pos = application_get_position();
  const Value cam = view_camera[0];
  return app_pos.at(0) + (mouse_x - camera_get_view_x(cam)) / camera_get_view_width(cam) * global::gui_width +
         view_xport[0];
}

// Without the surface's top: the GUI layer starts there, and the menus' hover boxes have no
// vertical counterpart of the black bar offset. In a window taller than the picture (fullscreen on
// a 16:10 display) the band's height would put the pointer on a lower row than the one under it.
Value menu_pointer_gui_y() {
  const Value cam = view_camera[0];
  return (mouse_y - camera_get_view_y(cam)) / camera_get_view_height(cam) * global::gui_height + view_yport[0];
}

}  // namespace xyl
