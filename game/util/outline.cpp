// Drawing a sprite with a coloured outline through the outline shader (shader 5): the uniform
// handles are looked up once per instance, outline_start feeds the frame's texel size and UV
// rectangle with the settings, and the shader stays selected until outline_end.
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(uni_size, uni_thick, uni_color, uni_acc, uni_tol, uni_uvs);
KW_BUILTIN_VARS(sprite_index, image_index);
KW_FUNCTIONS(shader_get_uniform, shader_set, shader_reset, shader_set_uniform_f, sprite_get_texture,
             texture_get_texel_width, texture_get_texel_height, sprite_get_uvs, colour_get_red, colour_get_green,
             colour_get_blue);

namespace {

constexpr int kOutlineShader = 5;

}  // namespace

KW_SCRIPT(outline_init) {
  uni_size = shader_get_uniform(kOutlineShader, "size");
  uni_thick = shader_get_uniform(kOutlineShader, "thick");
  uni_color = shader_get_uniform(kOutlineShader, "oColor");
  uni_acc = shader_get_uniform(kOutlineShader, "accuracy");
  uni_tol = shader_get_uniform(kOutlineShader, "tol");
  uni_uvs = shader_get_uniform(kOutlineShader, "uvs");
  return 0;
}

KW_SCRIPT(outline_start) {
  // Thickness and colour are required: a call without them is the runtime's argument error.
  const Value thickness = argument.at(0);
  const Value colour = argument.at(1);
  const Value sprite = argument.count() > 2 ? argument[2] : Value(sprite_index);
  shader_set(kOutlineShader);
  // The frame is the instance's own image_index, also for another sprite.
  const Value texture = sprite_get_texture(sprite, image_index);
  shader_set_uniform_f(uni_size, texture_get_texel_width(texture), texture_get_texel_height(texture));
  shader_set_uniform_f(uni_thick, thickness);
  shader_set_uniform_f(uni_color, colour_get_red(colour) / Value(255.0), colour_get_green(colour) / Value(255.0),
                       colour_get_blue(colour) / Value(255.0));
  shader_set_uniform_f(uni_acc, argument.count() > 3 ? argument[3] : Value(16));
  shader_set_uniform_f(uni_tol, argument.count() > 4 ? argument[4] : Value(0));
  const Value uvs = sprite_get_uvs(sprite, image_index);
  shader_set_uniform_f(uni_uvs, uvs.at(0), uvs.at(1), uvs.at(2), uvs.at(3));
  return 0;
}

KW_SCRIPT(outline_end) {
  shader_reset();
  return 0;
}

}  // namespace xyl
