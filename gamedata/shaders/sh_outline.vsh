#version 330 core
// Shader 5's vertex stage: the sprite's quad as the renderer draws it.
layout(std140) uniform VertexParams {
  mat4 lw_Matrices[5];  // view, projection, world, world-view, world-view-projection
};
in vec3 POSITION0;
in vec4 COLOR0;
in vec2 TEXCOORD0;
out vec4 v_colour;
out vec2 v_uv;
void main() {
  gl_Position = lw_Matrices[4] * vec4(POSITION0, 1.0);
  v_colour = COLOR0;
  v_uv = TEXCOORD0;
}
