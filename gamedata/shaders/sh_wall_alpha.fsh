#version 330 core
// Shader 6: a faded wall's tiles, their alpha scaled by the wall's fade.
uniform sampler2D lw_BaseTexture;
layout(std140) uniform PixelParams {
  float u_alpha;  // 0.1 to 1
};
in vec4 v_colour;
in vec2 v_uv;
layout(location = 0) out vec4 o_colour;

void main() {
  vec4 base = v_colour * texture(lw_BaseTexture, v_uv);
  o_colour = vec4(base.rgb, base.a * u_alpha);
}
