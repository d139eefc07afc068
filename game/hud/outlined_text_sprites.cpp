// Outlines from offset copies: scr_draw_text_outline rings a text with copies in the outline
// colours and draws the text over them; scr_draw_sprite_outline draws four tinted copies of the
// instance's frame one pixel left, right, up and down and the sprite over them;
// scr_draw_sprite_outlined draws only the four copies, scaled and rotated like the sprite.
#include "game/framework/GameCode.h"

namespace xyl {

KW_FUNCTIONS(lengthdir_x, lengthdir_y, draw_text_transformed_color, draw_sprite_ext, draw_sprite);
KW_FUNCTION_AS(string_, string);

KW_SCRIPT(scr_draw_text_outline) {
  const Value text = string_(argument[2]);
  const Value distance = argument[9];
  const Value step = Value(360) / argument[10];
  // A count below 0 would turn the direction away from 360 for ever: such a call draws no outline.
  if (!(step.real() < 0) && !std::isnan(step.real())) {
    for (Value outline_dir = 0; outline_dir < 360;) {
      draw_text_transformed_color(argument[0] + lengthdir_x(distance, outline_dir),
                                  argument[1] + lengthdir_y(distance, outline_dir), text, argument[11], argument[12],
                                  argument[13], argument[6], argument[6], argument[7], argument[7], argument[8]);
      const Value next = outline_dir + step;
      // A step too small to move the direction could not end either.
      if (!(next.real() > outline_dir.real())) break;
      outline_dir = next;
    }
  }
  draw_text_transformed_color(argument[0], argument[1], text, argument[11], argument[12], argument[13], argument[3],
                              argument[3], argument[4], argument[4], argument[5]);
  return 0;
}

KW_SCRIPT(scr_draw_sprite_outline) {
  Value read[5];
  for (int n = 0; n < 5; ++n) {
    read[n] = argument.at(n);
    if (n >= argument.count()) return 0;
  }
  const Value& sprite = read[0];
  const Value& x = read[1];
  const Value& y = read[2];
  const Value& colour = read[4];
  draw_sprite_ext(sprite, -1, x - 1, y, 1, 1, 0, colour, 1);
  draw_sprite_ext(sprite, -1, x + 1, y, 1, 1, 0, colour, 1);
  draw_sprite_ext(sprite, -1, x, y - 1, 1, 1, 0, colour, 1);
  draw_sprite_ext(sprite, -1, x, y + 1, 1, 1, 0, colour, 1);
  draw_sprite(sprite, -1, x, y);
  return 0;
}

KW_SCRIPT(scr_draw_sprite_outlined) {
  const Value x = argument[2];
  const Value y = argument[3];
  const Value xscale = argument[4];
  const Value yscale = argument[5];
  const Value offsets[4][2] = {{x - xscale, y}, {x + xscale, y}, {x, y - yscale}, {x, y + yscale}};
  for (const auto& at : offsets) {
    draw_sprite_ext(argument[0], argument[1], at[0], at[1], xscale, yscale, argument[6], argument[7], 1);
  }
  return 0;
}

}  // namespace xyl
