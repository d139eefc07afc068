// obj_display_manager: fits the window, the application surface and the GUI layer to the display,
// owns the main camera and places view 0 on the surface's pixel grid. One instance lives through
// the whole run; its font half is in display_fonts.cpp.
#include "game/boot/DisplaySections.h"
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(gui_width, gui_height, Gui_Scale_W, Gui_Scale_H, AppWidth, AppHeight, Blackbar_Offset, view_x, view_y,
           view_w, view_h);
KW_INSTANCE_VARS(display_width, display_height, aspect_ratio, ideal_width, ideal_height, max_zoom, zoom, _window_w,
                 _window_h, camera);
KW_BUILTIN_VARS(alarm, view_camera, view_enabled, view_visible, room, application_surface);
KW_FUNCTIONS(display_get_width, display_get_height, round, ceil, floor, window_set_size, surface_resize,
             display_set_gui_size, display_set_gui_maximize, camera_create, application_get_position, instance_exists,
             camera_set_view_size, camera_set_view_pos, surface_get_width, room_get_name, window_get_width,
             window_center, window_set_fullscreen, window_get_fullscreen);
KW_SCRIPTS(round_n);
KW_OBJECTS(obj_player_parent);

namespace {
// The 16:9 factor as the decimal the game writes, not 16/9.
constexpr double kWide = 1.77777777777778;
}  // namespace

KW_EVENT(obj_display_manager, PreCreate_0) { event_inherited(); }

KW_EVENT(obj_display_manager, Create_0) {
  ideal_width = 0;
  ideal_height = 270;
  zoom = 4;
  max_zoom = 1;
  display_width = display_get_width();
  display_height = display_get_height();
  // The GUI is laid out against the display itself when it is one of the two native sizes or
  // narrower than 1920, against 1920 x 1080 otherwise.
  if ((display_get_width() == 1920 && display_get_height() == 1080) ||
      (display_get_width() == 2560 && display_get_height() == 1440) || display_get_width() < 1920) {
    global::gui_width = display_get_width();
    global::gui_height = display_get_height();
  } else {
    global::gui_width = 1920;
    global::gui_height = 1080;
  }
  global::Blackbar_Offset = 0;
  global::AppWidth = 0;
  global::AppHeight = 0;
  display_fonts_at_create_handles();
  global::Gui_Scale_W = 1;
  // A runner without a display reports no size: nothing to divide by, so the sizing keeps its
  // first values and the window and surface are left as they are.
  const bool measured = display_width > 0 && display_height > 0;
  if (measured) {
    aspect_ratio = display_width / display_height;
    ideal_width = round(ideal_height * aspect_ratio);
    if (display_width % ideal_width != 0) {
      Value k = round(display_width / ideal_width);
      ideal_width = display_width / k;
    }
    if (display_height % ideal_height != 0) {
      Value k = round(display_height / ideal_height);
      ideal_height = display_height / k;
    }
    // An odd whole part gets one more; the fraction stays.
    if (floor(ideal_width) % 2 != 0) ideal_width += 1;
    if (floor(ideal_height) % 2 != 0) ideal_height += 1;
  }
  display_fonts_at_create_scale();
  if (measured) max_zoom = ceil(display_width / ideal_width);
  zoom = max_zoom;
  display_fonts_at_create_language();
  _window_h = display_get_height();
  _window_w = _window_h * kWide;
  if (measured) {
    window_set_size(_window_w, _window_h);
    surface_resize(application_surface, _window_w, _window_h);
  }
  display_set_gui_size(display_get_width(), display_get_height());
  alarm[0] = 1;
  camera = camera_create();
  global::view_x = 0;
  global::view_y = 0;
  global::view_w = 480;
  global::view_h = 270;
}

KW_EVENT(obj_display_manager, Alarm_0) { window_center(); }

KW_EVENT(obj_display_manager, Alarm_1) { window_set_fullscreen(!window_get_fullscreen()); }

// The GUI layer follows the rectangle the application surface is drawn in, at scale 1.
KW_EVENT(obj_display_manager, Step_0) {
  Value pos = application_get_position();
  Value w = pos.at(2) - pos.at(0);
  Value h = pos.at(3) - pos.at(1);
  display_set_gui_size(w, h);
  display_set_gui_maximize(1, 1, pos.at(0), pos.at(1));
  ideal_height = display_get_height();
  ideal_width = ideal_height * kWide;
  global::Gui_Scale_W = w / 1920;
  global::Gui_Scale_H = h / 1080;
  display_fonts_step();
}

// The view is always 480 x 270 and its corner lands on the application surface's pixel grid.
KW_EVENT(obj_display_manager, Step_2) {
  if (!instance_exists(obj_player_parent)) {
    global::view_x = 0;
    global::view_y = 0;
  }
  camera_set_view_size(view_camera[0], 480, 270);
  Value p = global::view_w / surface_get_width(application_surface);
  camera_set_view_pos(view_camera[0], round_n(global::view_x, p), round_n(global::view_y, p));
}

KW_EVENT(obj_display_manager, Other_4) {
  if (room_get_name(room) != Value("rm_display_init")) {
    view_camera[0] = camera;
    view_enabled = true;
    view_visible[0] = true;
  }
}

KW_EVENT(obj_display_manager, Other_5) { view_camera[0] = noone; }

// Drawn after every Draw GUI: GUI code sees the previous frame's values (0 in the first frame).
KW_EVENT(obj_display_manager, Draw_75) {
  Value pos = application_get_position();
  global::AppWidth = pos.at(2) - pos.at(0);
  global::AppHeight = pos.at(3) - pos.at(1);
  global::Blackbar_Offset = (window_get_width() - global::AppWidth) * 0.5;
}

}  // namespace xyl
