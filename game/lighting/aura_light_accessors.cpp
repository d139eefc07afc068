// Reading and changing an Aura light's record from outside the light. Every accessor answers
// noone for a light that is not there and -1 for an instance without the variable it tests, and
// then touches nothing; a setter that wrote answers 1.
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(aura_light_enabled, aura_light_static, aura_light_update, aura_light_radius, aura_light_colour,
                 aura_light_alpha, aura_light_surface);
KW_BUILTIN_VARS(sprite_index, image_xscale, image_yscale);
KW_FUNCTIONS(instance_exists, variable_instance_exists, clamp, sprite_get_width, sprite_get_height, surface_exists,
             surface_set_target, surface_reset_target, draw_clear_alpha);
KW_SCRIPTS(surface_create_safe, surface_free_safe);
KW_CONSTANTS(c_black);

namespace {

// noone or -1 when the light cannot be used for `tested`, else 1.
Value Check(const Value& light, const InstanceVariable& tested) {
  if (!instance_exists(light)) return noone;
  if (!variable_instance_exists(light, tested.name())) return -1;
  return 1;
}

Value Get(const Value& light, const InstanceVariable& variable) {
  const Value status = Check(light, variable);
  return status == 1 ? Value(variable.of(light)) : status;
}

// `tested` is the variable whose presence makes the instance a light for this setter. The new
// value is read only then, so a light that is not there is answered for before anything else.
template <typename Write>
Value Set(const Value& light, const InstanceVariable& tested, Write write) {
  const Value status = Check(light, tested);
  if (status == 1) write();
  return status;
}

}  // namespace

KW_SCRIPT(Aura_Light_Get_Enabled) { return Get(argument.at(0), aura_light_enabled); }
KW_SCRIPT(Aura_Light_Get_Static) { return Get(argument.at(0), aura_light_static); }
KW_SCRIPT(Aura_Light_Is_Updating) { return Get(argument.at(0), aura_light_update); }
KW_SCRIPT(Aura_Light_Get_Radius) { return Get(argument.at(0), aura_light_radius); }
KW_SCRIPT(Aura_Light_Get_Colour) { return Get(argument.at(0), aura_light_colour); }
KW_SCRIPT(Aura_Light_Get_Alpha) { return Get(argument.at(0), aura_light_alpha); }

KW_SCRIPT(Aura_Light_Set_Enabled) {
  const Value light = argument.at(0);
  return Set(light, aura_light_enabled, [&] { aura_light_enabled.of(light) = argument.at(1); });
}

KW_SCRIPT(Aura_Light_Set_Update) {
  const Value light = argument.at(0);
  return Set(light, aura_light_update, [&] { aura_light_update.of(light) = argument.at(1); });
}

KW_SCRIPT(Aura_Light_Set_Static) {
  const Value light = argument.at(0);
  return Set(light, aura_light_static, [&] {
    const Value value = argument.at(1);
    aura_light_static.of(light) = value;
    // A light that stops being static is redrawn on every pass again, starting with the next.
    if (value == 0) aura_light_update.of(light) = 1;
  });
}

// Colour and alpha act when the light is drawn: no redraw of its surface is needed.
KW_SCRIPT(Aura_Light_Set_Colour) {
  const Value light = argument.at(0);
  return Set(light, aura_light_update, [&] { aura_light_colour.of(light) = argument.at(1); });
}

KW_SCRIPT(Aura_Light_Set_Alpha) {
  const Value light = argument.at(0);
  return Set(light, aura_light_update, [&] { aura_light_alpha.of(light) = clamp(argument.at(1), 0, 1); });
}

// A new radius needs a new light surface; the optional third argument refits the sprite to it.
KW_SCRIPT(Aura_Light_Set_Radius) {
  const Value light = argument.at(0);
  const Value status = Check(light, aura_light_radius);
  if (status != 1) return status;
  const Value radius = argument.at(1);
  const bool refit = argument.count() > 2 && argument[2];
  with (light) {
    aura_light_radius = radius;
    if (refit) {
      image_xscale = Value(2) * aura_light_radius / sprite_get_width(sprite_index);
      image_yscale = Value(2) * aura_light_radius / sprite_get_height(sprite_index);
    }
    if (surface_exists(aura_light_surface)) surface_free_safe(aura_light_surface);
    aura_light_surface = surface_create_safe(Value(2) * aura_light_radius, Value(2) * aura_light_radius);
    // The light update re-creates a surface that could not be made.
    if (!surface_exists(aura_light_surface)) return 0;
    surface_set_target(aura_light_surface);
    draw_clear_alpha(c_black, 1);
    surface_reset_target();
    aura_light_update = 1;
  }
  return 1;
}

}  // namespace xyl
