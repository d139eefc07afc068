#version 330 core
// Shader 7: the soft composite of the light surface: a 3 x 3 box blur, its taps `softness`
// texels apart. The texel is the surface's own: the width and height passed in are a camera
// view's, which differ from a room-sized surface's.
uniform sampler2D lw_BaseTexture;
layout(std140) uniform PixelParams {
  vec3 size;  // width and height of a camera view in pixels, softness
};
in vec4 v_colour;
in vec2 v_uv;
layout(location = 0) out vec4 o_colour;

void main() {
  vec2 texel = vec2(size.z) / vec2(max(textureSize(lw_BaseTexture, 0), ivec2(1)));
  vec4 sum = vec4(0.0);
  for (int y = -1; y <= 1; ++y)
    for (int x = -1; x <= 1; ++x) sum += texture(lw_BaseTexture, v_uv + vec2(x, y) * texel);
  o_colour = v_colour * (sum / 9.0);
}
