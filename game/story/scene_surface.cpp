// The story objects' scene surface (see SceneSurface.h).
#include "game/story/SceneSurface.h"

#include "game/framework/GameCode.h"

namespace xyl {

// Redirects an object's drawing to its own menu_surface and then stretches the result over the
// application's area. Begin and end must be paired within one draw event, and menu_surface needs a
// value before the first begin, as obj_tv2 gives it with -1.
KW_GLOBALS(AppWidth, AppHeight);
KW_INSTANCE_VARS(menu_surface);
KW_FUNCTIONS(surface_set_target, surface_get_target, surface_reset_target, surface_exists, draw_clear_alpha);
KW_SCRIPTS(surface_rebuild, surface_free_safe, draw_surface_stretched_ext_safe);

void scene_surface_begin(double width, double height) {
  menu_surface = surface_rebuild(menu_surface, width, height);
  surface_set_target(menu_surface);
  draw_clear_alpha(0, 0);
}

void scene_surface_end() {
  if (surface_get_target() != -1) {
    surface_reset_target();
    draw_surface_stretched_ext_safe(menu_surface, 0, 0, global::AppWidth + 1, global::AppHeight, 16777215, 1);
  }
}

void scene_surface_clean_up() {
  if (surface_exists(menu_surface)) {
    // A target still set is released first, so the surface is not freed while being drawn to.
    if (surface_get_target() != -1) surface_reset_target();
    surface_free_safe(menu_surface);
  }
}

}  // namespace xyl
