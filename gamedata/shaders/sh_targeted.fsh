#version 330 core
// Shader 1: the highlight of the thing being targeted: the sprite tinted red.
uniform sampler2D lw_BaseTexture;
in vec4 v_colour;
in vec2 v_uv;
layout(location = 0) out vec4 o_colour;

void main() {
  vec4 base = v_colour * texture(lw_BaseTexture, v_uv);
  o_colour = vec4(mix(base.rgb, vec3(1.0, 0.25, 0.25), 0.5), base.a);
}
