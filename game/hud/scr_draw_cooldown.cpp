// The slots' shared drawing scripts: scr_draw_cooldown shades the part of a rectangle a clock hand
// has swept, as a fan of triangles from its centre to its border; scr_draw_quantity draws a
// centred row of cyan pips, one per unit of a whole quantity from 0 to 7; scr_draw_quantity_old
// is the earlier form, a pre-drawn strip sprite per quantity.
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(bx, by);
KW_FUNCTIONS(abs, cos, sin, floor, draw_triangle_colour, draw_set_alpha, draw_rectangle_color, draw_sprite_ext,
             make_colour_rgb);

namespace {

constexpr double kDegreesToRadians = 0.0174532925199433;
// The strip sprites of 0 to 6 pips.
constexpr int kFirstStripSprite = 828;
constexpr int kStripSprites = 7;

// How far from the centre a ray at `angle` leaves a rectangle of half sides half_w, half_h.
Value border_distance(const Value& angle, const Value& half_w, const Value& half_h) {
  const Value abs_cos = abs(cos(angle));
  const Value abs_sin = abs(sin(angle));
  if (half_w * abs_sin <= half_h * abs_cos) return half_w / abs_cos;
  return half_h / abs_sin;
}


}  // namespace

KW_SCRIPT(scr_draw_cooldown) {
  const Value rect_left = argument[0];
  const Value rect_top = argument[1];
  const Value rect_right = argument[2];
  const Value rect_bottom = argument[3];
  const Value total_steps = argument[4];
  const Value steps = argument[5];
  const Value start_angle = argument[6];
  const Value sweep_angle = argument[7];
  const Value turn_sign = argument[8];
  const Value sweep_colour = argument[9];
  const Value angle_step = sweep_angle / total_steps * kDegreesToRadians;
  Value hand_angle = start_angle * kDegreesToRadians;
  const Value half_w = (rect_right - rect_left) / 2;
  const Value half_h = (rect_bottom - rect_top) / 2;
  const Value mid_x = (rect_left + rect_right) / 2;
  const Value mid_y = (rect_top + rect_bottom) / 2;
  Value border_dist = border_distance(hand_angle, half_w, half_h);
  Value prev_x = mid_x + cos(hand_angle) * border_dist;
  Value prev_y = mid_y - sin(hand_angle) * border_dist;
  for (int64_t n = repeat_count(steps); n > 0; --n) {
    hand_angle += turn_sign * angle_step;
    border_dist = border_distance(hand_angle, half_w, half_h);
    bx = mid_x + cos(hand_angle) * border_dist;
    by = mid_y - sin(hand_angle) * border_dist;
    draw_triangle_colour(prev_x, prev_y, bx, by, mid_x, mid_y, sweep_colour, sweep_colour, sweep_colour, false);
    prev_x = bx;
    prev_y = by;
  }
  return 0;
}

KW_SCRIPT(scr_draw_quantity) {
  const Value quantity = argument[0];
  const Value row_x = argument[2];
  const Value row_y = argument[3];
  const Value pip_alpha = argument[8];
  const Value pip_size = 8;
  const Value pip_gap = 3;
  const Value pip_drop = Value(15) - pip_gap + 1;
  const Value colour = make_colour_rgb(0, 222, 253);
  Value half_span;
  if (abs(quantity % 2) != 0) {
    half_span = floor(quantity / 2) * pip_size + floor(quantity / 2) * pip_gap;
  } else {
    half_span = floor(quantity / 2) * pip_size + floor(quantity / 2) * pip_gap - (pip_size / 2 + pip_gap / 2);
  }
  bool drawable = false;
  for (int q = 0; q <= 7; ++q) drawable = drawable || quantity == q;
  if (!drawable) return 0;
  for (Value i = 0; i < quantity; i += 1) {
    draw_set_alpha(pip_alpha);
    draw_rectangle_color(row_x - half_span - pip_size / 2 + i * pip_size + i * pip_gap, row_y - pip_size / 4 + pip_drop,
                         row_x - half_span + pip_size / 2 + i * pip_size + i * pip_gap, row_y + pip_size / 4 + pip_drop,
                         colour, colour, colour, colour, false);
  }
  return 0;
}

KW_SCRIPT(scr_draw_quantity_old) {
  const Value quantity = argument[0];
  for (int q = 0; q < kStripSprites; ++q) {
    if (quantity == q) {
      draw_sprite_ext(kFirstStripSprite + q, argument[1], argument[2], argument[3], argument[4], argument[5],
                      argument[6], make_colour_rgb(0, 222, 253), argument[8]);
      return 0;
    }
  }
  return 0;
}

}  // namespace xyl
