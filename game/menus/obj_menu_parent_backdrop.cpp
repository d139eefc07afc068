// obj_menu_parent, Draw GUI Begin: what lies behind the menu in control. Opaque black over the
// game; on the title screen (no player) the scrolling band with the picture over it; and, while
// the title room fades in, the black cover at 1 - shader_dim_current: inside the backdrop on
// displays 1920 wide or more, drawn by every menu on the GUI layer on narrower ones.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(scroll_index, scroll_speed, AppWidth, AppHeight);
KW_INSTANCE_VARS(active, shader_dim_current);
KW_FUNCTIONS(surface_set_target, surface_get_target, surface_reset_target, draw_clear_alpha, draw_set_alpha,
             draw_rectangle_color, draw_sprite, draw_sprite_ext, display_get_width, display_get_height,
             instance_exists);
KW_SCRIPTS(surface_create_safe, surface_free_safe, draw_surface_stretched_ext_safe);
KW_OBJECTS(obj_player_parent);

namespace {

constexpr int kBandSprite = 977;
constexpr int kTitlePicture = 1063;
constexpr int kWhite = 16777215;

void fade_cover() {
  draw_set_alpha(Value(1) - shader_dim_current);
  draw_rectangle_color(0, 0, display_get_width(), display_get_height(), 0, 0, 0, 0, false);
  draw_set_alpha(1);
}

}  // namespace

KW_EVENT(obj_menu_parent, Draw_74) {
  if (active == 1) {
    const Value backdrop = surface_create_safe(1920, 1080);
    surface_set_target(backdrop);
    draw_clear_alpha(0, 0);
    draw_set_alpha(1);
    draw_clear_alpha(0, 1);
    draw_rectangle_color(0, 0, display_get_width(), display_get_height(), 0, 0, 0, 0, false);
    if (!instance_exists(obj_player_parent)) {
      if (global::scroll_index == 960) global::scroll_index = 0;
      draw_sprite_ext(kBandSprite, 0, Value(0) - global::scroll_index, 168, 2, 2, 0, kWhite, 1);
      draw_sprite_ext(kBandSprite, 0, Value(960) - global::scroll_index, 168, 2, 2, 0, kWhite, 1);
      draw_sprite_ext(kBandSprite, 0, Value(1920) - global::scroll_index, 168, 2, 2, 0, kWhite, 1);
      draw_sprite(kTitlePicture, 0, 0, 0);
      global::scroll_index += global::scroll_speed;
    }
    if (display_get_width() >= 1920) fade_cover();
    if (surface_get_target() != -1) {
      surface_reset_target();
      draw_surface_stretched_ext_safe(backdrop, 0, 0, global::AppWidth + 1, global::AppHeight, kWhite, 1);
    }
    surface_free_safe(backdrop);
  }
  if (display_get_width() < 1920) fade_cover();
}

}  // namespace xyl
