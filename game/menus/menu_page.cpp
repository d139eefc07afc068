// The menu pages' layout and surface.
#include "game/menus/MenuPage.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(gui_width, gui_height, AppWidth, AppHeight, fnt_24, fnt_34, fnt_60, fnt_80);
KW_INSTANCE_VARS(space, menu_shift, title_font, content_font, w_height, menu_surface);
KW_FUNCTIONS(instance_exists, surface_set_target, surface_get_target, surface_reset_target, draw_clear_alpha);
KW_SCRIPTS(surface_rebuild, draw_surface_stretched_ext_safe);
KW_OBJECTS(obj_player_parent);

namespace {

constexpr int kBlack = 0;
constexpr int kWhite = 16777215;

}  // namespace

// Needs w_height set beforehand, since the row pitch derives from it: a height of 1080 gives 108
// while a player exists and 72 otherwise.
void menu_page_layout(const Value& shift_in_level, const Value& shift_on_title) {
  if (instance_exists(obj_player_parent)) {
    space = w_height / 10;
    menu_shift = shift_in_level;
    title_font = global::fnt_80;
    content_font = global::fnt_34;
  } else {
    space = w_height / 15;
    menu_shift = shift_on_title;
    title_font = global::fnt_60;
    content_font = global::fnt_24;
  }
}

void menu_surface_begin() {
  // The handle is stored back because the rebuild may return a different surface from the one
  // passed in.
  menu_surface = surface_rebuild(menu_surface, global::gui_width, global::gui_height);
  surface_set_target(menu_surface);
  // Clearing to zero alpha keeps undrawn parts of the page transparent when it is presented.
  draw_clear_alpha(kBlack, 0);
}

void menu_surface_present() {
  // With no target set, both the reset and the draw are skipped. Otherwise the reset must come
  // first, so that the surface is not drawn onto itself.
  if (surface_get_target() != -1) {
    surface_reset_target();
    draw_surface_stretched_ext_safe(menu_surface, 0, 0, global::AppWidth + 1, global::AppHeight, kWhite, 1);
  }
}

}  // namespace xyl
