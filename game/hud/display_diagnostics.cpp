// display_write_specs and display_write_specs1: one line of a display diagnostics readout, the
// size and aspect ratio of the display, window, GUI layer, application surface or view. The second
// form takes the view's size from the view_w and view_h globals instead of the first view's camera.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(view_w, view_h);
KW_BUILTIN_VARS(application_surface, view_camera);
KW_FUNCTIONS(display_get_width, display_get_height, window_get_width, window_get_height, display_get_gui_width,
             display_get_gui_height, surface_get_width, surface_get_height, camera_get_view_width,
             camera_get_view_height);
KW_FUNCTION_AS(string_, string);

namespace {

Value line(const char* label, const Value& width, const Value& height) {
  return Value(label) + string_(width) + Value(" x ") + string_(height) + Value(" (") + string_(width / height) +
         Value(")");
}

Value specs(const Arguments& argument, bool view_from_globals) {
  const Value kind = argument.at(0);
  if (argument.count() < 1) return "";
  if (kind == 0) return line("Display: ", display_get_width(), display_get_height());
  if (kind == 1) return line("Window: ", window_get_width(), window_get_height());
  if (kind == 2) return line("GUI: ", display_get_gui_width(), display_get_gui_height());
  if (kind == 3) {
    return line("App Surface: ", surface_get_width(application_surface), surface_get_height(application_surface));
  }
  if (kind == 4) {
    if (view_from_globals) return line("View: ", global::view_w, global::view_h);
    return line("View: ", camera_get_view_width(view_camera[0]), camera_get_view_height(view_camera[0]));
  }
  return "";
}

}  // namespace

KW_SCRIPT(display_write_specs) { return specs(argument, false); }

KW_SCRIPT(display_write_specs1) { return specs(argument, true); }

}  // namespace xyl
