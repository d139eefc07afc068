#version 330 core
// Shader 3: the flash of a hit: the sprite's shape in plain white.
uniform sampler2D lw_BaseTexture;
in vec4 v_colour;
in vec2 v_uv;
layout(location = 0) out vec4 o_colour;

void main() {
  vec4 base = v_colour * texture(lw_BaseTexture, v_uv);
  o_colour = vec4(vec3(1.0), base.a);
}
