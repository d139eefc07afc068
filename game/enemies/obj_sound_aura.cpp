// obj_sound_aura: a one-time pulse on the floor around the player, a thin white ring that eases out
// to 75 pixels, holds while it fades, then goes. Its outline stops at walls that block sight and
// shimmers by a pixel. It stands in the rooms by their layout.
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(draw_alpha, draw_alpha_fade, noise_level_draw, slide_now, slide_rate_in, fade);
KW_BUILTIN_VARS(x, y, depth, current_time);
KW_FUNCTIONS(instance_exists, instance_destroy, layer_get_id, layer_get_depth, draw_primitive_begin,
             draw_vertex_colour, draw_primitive_end, sin, min, lengthdir_x, lengthdir_y);
KW_SCRIPTS(scr_range_finder);
KW_OBJECTS(obj_player_parent, obj_collision_sight_parent);
KW_CONSTANTS(pi, pr_linestrip);

namespace {

constexpr int kFullRadius = 75;
constexpr int kPointStep = 4;  // degrees between outline points
constexpr int kWhite = 16777215;

}  // namespace

KW_EVENT(obj_sound_aura, Create_0) {
  draw_alpha = 0.4;
  draw_alpha_fade = 0.005;
  noise_level_draw = 0;
  slide_now = 0;
  slide_rate_in = 0.05;
  fade = 0;
}

KW_EVENT(obj_sound_aura, Step_0) {
  if (instance_exists(obj_player_parent)) {
    x = x.of(obj_player_parent);
    y = y.of(obj_player_parent);
    depth = layer_get_depth(layer_get_id("tile_floor")) - Value(1);
  } else {
    instance_destroy();
  }
}

KW_EVENT(obj_sound_aura, Draw_0) {
  if (fade != 0) {
    draw_alpha = draw_alpha - draw_alpha_fade;
  } else {
    slide_now = min(slide_now + slide_rate_in, 1);
    noise_level_draw = sin(slide_now * pi / 2) * kFullRadius;
  }
  if (draw_alpha <= 0) instance_destroy();
  if (noise_level_draw == kFullRadius) fade = 1;
  const Value r = noise_level_draw;
  if (r > 0) {
    draw_primitive_begin(pr_linestrip);
    for (int a = 0; a <= 360; a += kPointStep) {
      const Value d = scr_range_finder(x, y, a, r, obj_collision_sight_parent, false, true);
      const Value distance = (d != -1 && d != noone) ? d : r;
      draw_vertex_colour(x + lengthdir_x(distance, a), y + lengthdir_y(distance, a) + sin(current_time / 50 + a),
                         kWhite, 0.6);
    }
    draw_primitive_end();
  }
}

}  // namespace xyl
