#version 330 core
// Shader 2: the taser's after-effect: a pale blue crackle that changes with the seed.
uniform sampler2D lw_BaseTexture;
layout(std140) uniform PixelParams {
  float u_seed;  // -100 to 100, a new one each frame
};
in vec4 v_colour;
in vec2 v_uv;
layout(location = 0) out vec4 o_colour;

void main() {
  vec4 base = v_colour * texture(lw_BaseTexture, v_uv);
  float crackle = fract(sin(dot(v_uv, vec2(12.9898, 78.233)) + u_seed) * 43758.5453);
  o_colour = vec4(mix(base.rgb, vec3(0.6, 0.8, 1.0), 0.4 + 0.6 * crackle), base.a);
}
