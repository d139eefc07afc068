// The simple lights: obj_light_parent's defaults (red at full opacity until a room recolours it)
// and each child's own glow after them. Five of them also make a light of the Aura system, a twin
// that lights the scene only in Aura mode; the twin is made after the glow's colour and alpha are
// set, and copies of scale or sprite reach it after its own Create has run.
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(x_shift, y_shift, scale_mult, alpha, color, aura_light, _light);
KW_BUILTIN_VARS(x, y, depth, sprite_index, image_xscale, image_yscale);
KW_FUNCTIONS(make_colour_rgb, instance_create_layer);
KW_OBJECTS(obj_Aura_point_light, obj_Aura_Fast_Light_Square_Small, obj_128_circle_light);

namespace {

void Glow(double glowAlpha, const Value& colour) {
  alpha = glowAlpha;
  color = colour;
}

Value MakeTwin(const Value& object) { return instance_create_layer(x, y, "lights_small", object); }

// The twin takes the light's scales, as they are after its own Create.
void CopyScales(const Value& twin) {
  image_xscale.of(twin) = image_xscale;
  image_yscale.of(twin) = image_yscale;
}

// The headquarters lights' twins are a little larger than the glow and share its sprite.
void HeadquartersTwin() {
  _light = MakeTwin(obj_128_circle_light);
  const Value twin = _light;
  image_xscale.of(twin) = image_xscale * Value(1.1);
  image_yscale.of(twin) = image_yscale * Value(1.1);
  sprite_index.of(twin) = sprite_index;
}

}  // namespace

KW_EVENT(obj_light_parent, Create_0) {
  depth = -14998;
  y_shift = 0;
  x_shift = 0;
  scale_mult = 1;
  alpha = 1;
  color = 255;
}

KW_EVENT(obj_light_point, Create_0) {
  event_inherited();
  Glow(0.4, make_colour_rgb(63, 216, 131));
  aura_light = MakeTwin(obj_Aura_point_light);
  CopyScales(aura_light);
}

KW_EVENT(obj_window_light, Create_0) {
  event_inherited();
  y_shift = -8;
  scale_mult = 1.4;
  Glow(0.6, make_colour_rgb(254, 143, 25));
}

KW_EVENT(obj_fridge_light_clinic, Create_0) {
  event_inherited();
  Glow(0.2, 65280);
}

KW_EVENT(obj_wall_light, Create_0) {
  event_inherited();
  y_shift = -8;
  scale_mult = 1.4;
  Glow(0.2, 16777215);
}

KW_EVENT(obj_light_doodad_bk_facility, Create_0) {
  event_inherited();
  Glow(0.6, make_colour_rgb(63, 216, 131));
}

KW_EVENT(obj_light_bk_ceiling, Create_0) {
  event_inherited();
  Glow(0.4, make_colour_rgb(201, 73, 85));
  MakeTwin(obj_Aura_Fast_Light_Square_Small);
}

KW_EVENT(obj_light_bk_screen, Create_0) {
  event_inherited();
  Glow(0.4, make_colour_rgb(63, 216, 131));
  aura_light = MakeTwin(obj_Aura_Fast_Light_Square_Small);
  CopyScales(aura_light);
}

KW_EVENT(obj_window_light_bk, Create_0) {
  event_inherited();
  Glow(0.2, make_colour_rgb(63, 216, 131));
}

KW_EVENT(obj_wall_light_penthouse, Create_0) {
  event_inherited();
  Glow(0.4, 4235519);
}

KW_EVENT(obj_wall_light_penthouse_2, Create_0) {
  event_inherited();
  Glow(0.4, 16776960);
}

KW_EVENT(obj_window_light_penthouse, Create_0) {
  event_inherited();
  Glow(0.6, make_colour_rgb(216, 116, 128));
}

KW_EVENT(obj_generic_light, Create_0) {
  event_inherited();
  Glow(0.6, 16777215);
}

KW_EVENT(obj_generic_light_police_wall, Create_0) {
  event_inherited();
  Glow(0.6, make_colour_rgb(88, 169, 244));
}

KW_EVENT(obj_generic_light_police_floor, Create_0) {
  event_inherited();
  Glow(0.3, make_colour_rgb(88, 169, 244));
}

KW_EVENT(obj_generic_light_police_screen, Create_0) {
  event_inherited();
  Glow(0.4, 4235519);
}

KW_EVENT(obj_clinic_light, Create_0) {
  event_inherited();
  Glow(0.3, 32768);
}

KW_EVENT(obj_light_bk_hq_circle, Create_0) {
  event_inherited();
  Glow(0.4, make_colour_rgb(81, 177, 182));
  HeadquartersTwin();
}

KW_EVENT(obj_light_bk_hq_square, Create_0) {
  event_inherited();
  Glow(0.6, make_colour_rgb(81, 177, 182));
  HeadquartersTwin();
}

}  // namespace xyl
