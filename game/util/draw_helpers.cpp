// Small drawing scripts: a thick circle outline, the blend-mode setters under the runtime's old
// names, a self-draw lifted by z, rectangles stretched from the one-pixel sprite, and the two line
// layouts of the end credits.
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(z, font_names, font_dec, text, w_width, h_border_size, text_height, line_sep, line_width,
                 line_sep_mult);
KW_BUILTIN_VARS(sprite_index, image_index, x, y, image_xscale, image_yscale, image_angle, image_blend,
                image_alpha);
KW_FUNCTIONS(lengthdir_x, lengthdir_y, draw_line_width, gpu_set_blendmode, gpu_set_blendmode_ext, draw_sprite_ext,
             round, draw_get_color, draw_get_alpha, draw_set_font, draw_text_color, draw_text_ext, string_height,
             string_height_ext, floor, make_colour_rgb);

namespace {

// The one white pixel, origin top-left, that the rectangles stretch.
constexpr int kPixelSprite = 957;

// The rectangle from (x1, y1) up to but not including (x2, y2), filled or as a one-pixel outline
// inside that area.
void pixel_rectangle(const Value& x1, const Value& y1, const Value& x2, const Value& y2, const Value& colour,
                     const Value& alpha, bool outline) {
  if (!outline) {
    draw_sprite_ext(kPixelSprite, 0, x1, y1, x2 - x1, y2 - y1, 0, colour, alpha);
    return;
  }
  draw_sprite_ext(kPixelSprite, 0, x1, y1, x2 - x1, 1, 0, colour, alpha);
  draw_sprite_ext(kPixelSprite, 0, x1, y2 - Value(1), x2 - x1, 1, 0, colour, alpha);
  draw_sprite_ext(kPixelSprite, 0, x1, y1, 1, y2 - y1, 0, colour, alpha);
  draw_sprite_ext(kPixelSprite, 0, x2 - Value(1), y1, 1, y2 - y1, 0, colour, alpha);
}

Value credits_orange() { return make_colour_rgb(254, 143, 25); }

}  // namespace

KW_SCRIPT(draw_circle_width_scripts) {
  const Value cx = argument[0];
  const Value cy = argument[1];
  const Value radius = static_cast<double>(static_cast<float>(argument[2].real()));
  const Value width = argument[3];
  const Value segments = argument[4];
  // A count of 0 or below never reaches 360 degrees: nothing to draw.
  if (segments <= 0) return 0;
  const Value step = Value(360) / segments;
  for (Value a = 0; a < 360; a += step) {
    const Value from = static_cast<double>(static_cast<float>(a.real()));
    const Value to = static_cast<double>(static_cast<float>((a + step).real()));
    draw_line_width(cx + lengthdir_x(radius, from), cy + lengthdir_y(radius, from), cx + lengthdir_x(radius, to),
                    cy + lengthdir_y(radius, to), width);
  }
  return 0;
}

KW_SCRIPT(draw_set_blend_mode) {
  gpu_set_blendmode(argument[0]);
  return 0;
}

KW_SCRIPT(draw_set_blend_mode_ext) {
  gpu_set_blendmode_ext(argument[0], argument[1]);
  return 0;
}

KW_SCRIPT(draw_self_z) {
  draw_sprite_ext(sprite_index, image_index, round(x), round(y - z), image_xscale, image_yscale, image_angle,
                  image_blend, image_alpha);
  return 0;
}

KW_SCRIPT(draw_rectangle_spr) {
  pixel_rectangle(argument[0], argument[1], argument[2], argument[3], draw_get_color(), draw_get_alpha(),
                  static_cast<bool>(argument[4]));
  return 0;
}

KW_SCRIPT(draw_rectangle_spr_color) {
  // The second to fourth colours are accepted for draw_rectangle_color's argument list only.
  pixel_rectangle(argument[0], argument[1], argument[2], argument[3], argument[4], draw_get_alpha(),
                  static_cast<bool>(argument[8]));
  return 0;
}

KW_SCRIPT(scr_credits_header) {
  const Value orange = credits_orange();
  draw_set_font(font_names);
  text = argument[0];
  draw_text_color(w_width / Value(2), floor(h_border_size + text_height), text, orange, orange, orange, orange, 1);
  text_height += string_height_ext(text, string_height(text), line_width) +
                 string_height(text) * line_sep_mult * Value(2);
  return 0;
}

KW_SCRIPT(scr_credits_person) {
  const Value orange = credits_orange();
  draw_set_font(font_names);
  text = argument[0];
  draw_text_color(w_width / Value(2), floor(h_border_size + text_height), text, orange, orange, orange, orange, 1);
  text_height += string_height(text);
  draw_set_font(font_dec);
  text = argument[1];
  draw_text_ext(w_width / Value(2), floor(h_border_size + text_height), text, line_sep, line_width);
  text_height += string_height_ext(text, string_height(text), line_width) +
                 string_height(text) * line_sep_mult * Value(2);
  return 0;
}

}  // namespace xyl
