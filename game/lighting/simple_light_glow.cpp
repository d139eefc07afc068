// The simple lighting's glow pass: one controller per room draws every simple light's own sprite,
// added onto the scene, offset, scaled, tinted and faded by the light's variables. The lights
// never draw themselves. The window floor lights draw their own fixed glow just in front of the
// room's wall tiles and are not simple lights.
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(x_shift, y_shift, scale_mult, alpha, color);
KW_BUILTIN_VARS(x, y, depth, sprite_index, image_xscale, image_yscale);
KW_FUNCTIONS(draw_sprite_ext, layer_get_depth, make_colour_rgb);
KW_SCRIPTS(draw_set_blend_mode);
KW_OBJECTS(obj_light_parent);

namespace {

constexpr int kGlowDepth = -14998;

// The tint reaches the draw as a whole colour number.
Value WholeColour(const Value& c) { return Value(static_cast<double>(c.int64())); }

void DrawFloorGlow(const Value& colour, double glowAlpha) {
  draw_set_blend_mode(1);
  draw_sprite_ext(sprite_index, 0, x, y, image_xscale, image_yscale, 0, colour, glowAlpha);
  draw_set_blend_mode(0);
}

}  // namespace

KW_EVENT(obj_light_controller, Create_0) { depth = kGlowDepth; }

KW_EVENT(obj_light_controller, Draw_0) {
  draw_set_blend_mode(1);
  with (obj_light_parent) {
    draw_sprite_ext(sprite_index, 0, x + x_shift, y - y_shift, image_xscale * scale_mult, image_yscale * scale_mult, 0,
                    WholeColour(color), alpha);
  }
  draw_set_blend_mode(0);
}

// Replaces the runner's default drawing: the controller draws the glow.
KW_EVENT(obj_light_parent, Draw_0) {}

KW_EVENT(obj_window_light_floor, Step_0) { depth = layer_get_depth("tile_walls3") - Value(1); }
KW_EVENT(obj_window_light_floor, Draw_0) { DrawFloorGlow(make_colour_rgb(254, 143, 25), 0.8); }

KW_EVENT(obj_window_light_floor_part, Step_0) { depth = layer_get_depth("tile_walls3") - Value(1); }
KW_EVENT(obj_window_light_floor_part, Draw_0) { DrawFloorGlow(make_colour_rgb(254, 143, 25), 0.8); }

KW_EVENT(obj_window_light_floor_penthouse, Step_0) { depth = layer_get_depth("tile_walls3") - Value(1); }
KW_EVENT(obj_window_light_floor_penthouse, Draw_0) { DrawFloorGlow(16711935, 0.6); }

}  // namespace xyl
