#version 330 core
// Shader 0: the fading flash after a hit (stunned enemies): the sprite washed halfway to white.
uniform sampler2D lw_BaseTexture;
in vec4 v_colour;
in vec2 v_uv;
layout(location = 0) out vec4 o_colour;

void main() {
  vec4 base = v_colour * texture(lw_BaseTexture, v_uv);
  o_colour = vec4(mix(base.rgb, vec3(1.0), 0.5), base.a);
}
