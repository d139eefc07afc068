#version 330 core
// The unused slots: the sprite as it is.
uniform sampler2D lw_BaseTexture;
in vec4 v_colour;
in vec2 v_uv;
layout(location = 0) out vec4 o_colour;

void main() {
  vec4 base = v_colour * texture(lw_BaseTexture, v_uv);
  o_colour = base;
}
