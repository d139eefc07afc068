// The Aura light record: what makes an instance an Aura light (radius, colour, alpha, flags and a
// light surface twice the radius square, the light at its centre) or a fast light (its own sprite
// and image transform), and the repair of a light surface that was lost.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(Is_Console, aura_active);
KW_INSTANCE_VARS(aura_light_radius, aura_light_colour, aura_light_alpha, aura_light_static, aura_light_update,
                 aura_light_enabled, aura_light_surface);
KW_BUILTIN_VARS(sprite_index, image_index, image_xscale, image_yscale, image_angle, image_blend, image_alpha);
KW_FUNCTIONS(sprite_get_width, sprite_get_height, surface_exists, surface_set_target, surface_reset_target,
             draw_clear_alpha, show_debug_message, layer_exists, instance_create_layer);
KW_SCRIPTS(surface_create_safe, Aura_Light_Init, Aura_Light_Init_Fast);

namespace {

constexpr int kNoone = -4;

Value Diameter() { return Value(2) * aura_light_radius; }

}  // namespace

KW_SCRIPT(Aura_Light_Init) {
  aura_light_radius = argument.at(0);
  aura_light_colour = argument.at(1);
  aura_light_alpha = argument.at(2);
  aura_light_static = argument.at(3);
  aura_light_update = 1;
  aura_light_enabled = 1;
  if (argument.count() > 4 && argument.at(4)) {
    // The whole sprite, not its bounding box, spans the diameter.
    image_xscale = Diameter() / sprite_get_width(sprite_index);
    image_yscale = Diameter() / sprite_get_height(sprite_index);
  }
  if (global::Is_Console != 0 || global::aura_active != 1) {
    aura_light_surface = -1;
    return 0;
  }
  aura_light_surface = surface_create_safe(Diameter(), Diameter());
  // A surface that could not be made is re-created by the light update.
  if (surface_exists(aura_light_surface)) {
    surface_set_target(aura_light_surface);
    draw_clear_alpha(0, 1);
    surface_reset_target();
  }
  return 0;
}

KW_SCRIPT(Aura_Light_Create) {
  const Value layer = argument.at(0);
  if (!layer_exists(layer)) return kNoone;
  const Value sprite = argument.at(2);
  const Value frame = argument.at(3);
  const Value radius = argument.at(6);
  const Value colour = argument.at(7);
  const Value alpha = argument.at(8);
  const Value isStatic = argument.at(9);
  const Value enabled = argument.at(10);
  const Value light = instance_create_layer(argument.at(4), argument.at(5), layer, argument.at(1));
  with (light) {
    if (sprite != -1) sprite_index = sprite;
    if (frame != -1) image_index = frame;
    Aura_Light_Init(radius, colour, alpha, isStatic);
    aura_light_enabled = enabled;
  }
  return light;
}

KW_SCRIPT(Aura_Light_Create_Fast) {
  const Value layer = argument.at(0);
  if (!layer_exists(layer)) return kNoone;
  const Value sprite = argument.at(2);
  const Value frame = argument.at(3);
  const Value xscale = argument.at(6);
  const Value yscale = argument.at(7);
  const Value angle = argument.at(8);
  const Value blend = argument.at(9);
  const Value alpha = argument.at(10);
  const Value light = instance_create_layer(argument.at(4), argument.at(5), layer, argument.at(1));
  with (light) {
    if (sprite != -1) sprite_index = sprite;
    if (frame != -1) image_index = frame;
    Aura_Light_Init_Fast(xscale, yscale, angle, blend, alpha);
  }
  return light;
}

KW_SCRIPT(Aura_Light_Init_Fast) {
  image_xscale = argument.at(0);
  image_yscale = argument.at(1);
  image_angle = argument.at(2);
  image_blend = argument.at(3);
  image_alpha = argument.at(4);
  return 0;
}

KW_SCRIPT(Aura_Light_ReInit) {
  show_debug_message("Light surface re-initialised");
  const Value attempts = argument.at(0);
  // Not cleared here: the light update redraws it once the light is in view.
  for (Value i = 0; !surface_exists(aura_light_surface) && i < attempts; i = i + Value(1)) {
    aura_light_surface = surface_create_safe(Diameter(), Diameter());
  }
  if (surface_exists(aura_light_surface)) {
    aura_light_update = 1;
    return 1;
  }
  show_debug_message("Light Surface Error - Light has been disabled");
  aura_light_update = 0;
  aura_light_enabled = 0;
  return 0;
}

}  // namespace xyl
