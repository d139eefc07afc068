#pragma once
// 3-D primitives built vertex by vertex (d3d_primitive_begin ... end) and the solids made of them
// (block, cylinder, cone, ellipsoid, wall, floor). Vertices are 36-byte position, normal, colour,
// texture coordinates; a finished primitive goes to the vertex batch, or into the recording of a
// model while one is active. Colours taken from the draw colour have bit 0 cleared, explicit ones
// bit 0 set, so that a recording can later recolour only the inherited ones.
#include <cstdint>

struct GraphicsRecorder;
struct TexturePageItem;
struct VertexPosNormColourTex;

constexpr int32_t kPrim3DCapacity = 1001;

struct Prim3DBuild {
  int32_t kind = 0;
  int32_t limit = 0;
  int32_t texture = -1;
  const TexturePageItem* item = nullptr;
  float pageWidth = 0.0f;
  float pageHeight = 0.0f;
  int32_t count = 0;
};
const Prim3DBuild& Prim3D_State();
const VertexPosNormColourTex* Prim3D_Vertices();

// texture: -1, a texture index or a texture page item handle; anything else draws untextured.
void Prim3D_Begin(int32_t kind, int64_t texture);
void Prim3D_End();
void Prim3D_Vertex(float x, float y, float z);
void Prim3D_VertexColour(float x, float y, float z, uint32_t colour, float alpha);
void Prim3D_VertexTexture(float x, float y, float z, float u, float v);
void Prim3D_VertexTextureColour(float x, float y, float z, float u, float v, uint32_t colour, float alpha);
void Prim3D_VertexNormal(float x, float y, float z, float nx, float ny, float nz);
void Prim3D_VertexNormalColour(float x, float y, float z, float nx, float ny, float nz, uint32_t colour,
                               float alpha);
void Prim3D_VertexNormalTexture(float x, float y, float z, float nx, float ny, float nz, float u, float v);
void Prim3D_VertexNormalTextureColour(float x, float y, float z, float nx, float ny, float nz, float u, float v,
                                      uint32_t colour, float alpha);

// While set, every finished primitive is handed to this recording instead of the batch.
void Prim3D_SetRecording(GraphicsRecorder* recording);
GraphicsRecorder* Prim3D_Recording();

// Steps of the round solids are clamped to 3..128.
void Mesh_DrawBlock(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float h, float v);
void Mesh_DrawCylinder(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float h, float v,
                       bool closed, int32_t steps);
void Mesh_DrawCone(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float h, float v,
                   bool closed, int32_t steps);
void Mesh_DrawEllipsoid(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float h, float v,
                        int32_t steps);
void Mesh_DrawWall(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float h, float v);
void Mesh_DrawFloor(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float h, float v);

// Start values (tests, restart).
void Prim3D_ResetState();
