#version 330 core
// Shader 5's pixel stage: the sprite with a coloured outline. An empty pixel of the frame turns
// into outline colour when a covered pixel lies within `thick` texels in one of `accuracy`
// directions; samples never leave the frame's rectangle on its page.
uniform sampler2D lw_BaseTexture;
layout(std140) uniform PixelParams {
  vec2 size;       // texel width and height of the texture page
  float thick;     // outline thickness in texels
  vec3 oColor;     // outline colour, 0 to 1
  float accuracy;  // directions looked along
  float tol;       // alpha at or below which a pixel counts as empty
  vec4 uvs;        // the frame on its page: left, top, right, bottom
};
in vec4 v_colour;
in vec2 v_uv;
layout(location = 0) out vec4 o_colour;

const float kMaxDirections = 64.0;

bool covered(vec2 uv) {
  if (uv.x < uvs.x || uv.y < uvs.y || uv.x > uvs.z || uv.y > uvs.w) return false;
  return texture(lw_BaseTexture, uv).a > tol;
}

void main() {
  vec4 base = v_colour * texture(lw_BaseTexture, v_uv);
  if (base.a > tol) {
    o_colour = base;
    return;
  }
  float directions = clamp(accuracy, 1.0, kMaxDirections);
  for (float i = 0.0; i < directions; i += 1.0) {
    float angle = 6.28318530718 * i / directions;
    // Every distance up to the thickness, so thin parts of the sprite are not stepped over.
    for (float d = 1.0; d <= thick; d += 1.0) {
      if (covered(v_uv + vec2(cos(angle), sin(angle)) * d * size)) {
        o_colour = vec4(oColor, v_colour.a);
        return;
      }
    }
  }
  o_colour = base;
}
