// The card surface shared by the logo, title and thanks cards.
#include "game/boot/CardFrame.h"
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(gui_width, gui_height, AppWidth, AppHeight);
KW_INSTANCE_VARS(menu_surface);
KW_FUNCTIONS(surface_set_target, surface_reset_target, surface_get_target, surface_exists, draw_clear_alpha);
KW_SCRIPTS(surface_rebuild, draw_surface_stretched_ext_safe, surface_free_safe);

void card_begin_surface() {
  menu_surface = surface_rebuild(menu_surface, global::gui_width, global::gui_height);
  surface_set_target(menu_surface);
  draw_clear_alpha(0, 0);
}

void card_present_surface() {
  surface_reset_target();
  draw_surface_stretched_ext_safe(menu_surface, 0, 0, global::AppWidth + 1, global::AppHeight, 16777215, 1);
}

void card_free_surface() {
  if (surface_exists(menu_surface)) {
    if (surface_get_target() != -1) surface_reset_target();
    surface_free_safe(menu_surface);
  }
}

}  // namespace xyl
