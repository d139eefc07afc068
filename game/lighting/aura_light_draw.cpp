// Adding the lights into the controller's main surface (its target, additive blending set by the
// controller): each enabled Aura light as its light surface, tinted and faded, and each fast light as
// its own sprite; and the release of one light's surface at the controller's clean-up.
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(aura_view, aura_light_enabled, aura_light_surface, aura_light_radius, aura_light_colour,
                 aura_light_alpha);
KW_BUILTIN_VARS(x, y, sprite_index, image_index, image_xscale, image_yscale, image_angle, image_blend, image_alpha,
                view_camera);
KW_FUNCTIONS(camera_get_view_x, camera_get_view_y, draw_sprite_ext, surface_exists);
KW_SCRIPTS(draw_surface_ext_safe, surface_free_safe);
KW_OBJECTS(obj_Aura_Light_Parent, obj_Aura_Light_Parent_Fast);

namespace {

// The top-left corner of the area the main surface covers, in room coordinates.
struct Corner {
  Value left = 0, top = 0;
};
Corner ViewCorner(const Value& view) {
  if (!(view > -1)) return {};
  const Value cam = view_camera[view];
  return {camera_get_view_x(cam), camera_get_view_y(cam)};
}

}  // namespace

KW_SCRIPT(Aura_Light_Draw) {
  const Value view = aura_view;
  with (obj_Aura_Light_Parent) {
    if (!aura_light_enabled) continue;
    const Corner c = ViewCorner(view);
    draw_surface_ext_safe(aura_light_surface, x - aura_light_radius - c.left, y - aura_light_radius - c.top, 1, 1, 0,
                          aura_light_colour, aura_light_alpha);
  }
  return 0;
}

KW_SCRIPT(Aura_Light_Draw_Fast) {
  const Value view = aura_view;
  with (obj_Aura_Light_Parent_Fast) {
    const Corner c = ViewCorner(view);
    draw_sprite_ext(sprite_index, image_index, x - c.left, y - c.top, image_xscale, image_yscale, image_angle,
                    image_blend, image_alpha);
  }
  return 0;
}

KW_SCRIPT(Aura_Light_Free) {
  // The index stays as it was; nothing else of the light is released.
  if (surface_exists(aura_light_surface)) surface_free_safe(aura_light_surface);
  return 0;
}

}  // namespace xyl
