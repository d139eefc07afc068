#pragma once
// The fixed-function style 3-D state over the renderer: 3-D mode, the draw depth of 2-D
// primitives, projections, the world transform with its own stack, and the light table that
// mirrors what the state manager carries to the shaders.
#include <cstdint>

constexpr int32_t kTransformStackSize = 51;
constexpr int32_t kLightCount = 8;

// 3-D mode switches the perspective flag and the wanted depth test with it; a change flushes.
void GR_Set3DMode(bool on);
bool GR_Get3DMode();
// Clamped to -16000..16000 for second-generation games or in 3-D mode, else 0.
void GR_SetDrawDepth(float depth);
float GR_GetDrawDepth();
// Sprites are drawn without view culling while set (an orthographic d3d projection).
extern bool GR_NoSpriteCulling;

void GR_SetProjection(const float from[3], const float to[3], const float up[3]);
void GR_SetProjectionExt(const float from[3], const float to[3], const float up[3], float angle, float aspect,
                         float znear, float zfar);
void GR_SetProjectionOrtho(float x, float y, float w, float h, float angle);
void GR_SetProjectionPerspective(float x, float y, float w, float h, float angle);

// The world matrix: replaced by m, or post-multiplied (world = world x m).
void GR_Transform_Set(const float m[16]);
void GR_Transform_Add(const float m[16]);
void GR_Transform_Vertex(const float in[3], float out[3]);
void GR_TransformStack_Clear();
bool GR_TransformStack_Empty();
bool GR_TransformStack_Push();
bool GR_TransformStack_Pop();
bool GR_TransformStack_Top();
bool GR_TransformStack_Discard();

struct LightTable {
  float enabled[kLightCount];
  int32_t kind[kLightCount];  // 0 directional, 1 point
  float direction[kLightCount][4];
  float position[kLightCount][4];
  float colour[kLightCount][4];
  int32_t ambient;
  bool lighting;
};
const LightTable& GR_GetLightTable();
// False (nothing changes) for an index outside 0..7.
bool GR_Light_DefineDirection(int32_t index, float dx, float dy, float dz, int32_t colour);
bool GR_Light_DefinePoint(int32_t index, float x, float y, float z, float range, int32_t colour);
bool GR_Light_Enable(int32_t index, bool on);
void GR_Light_DefineAmbient(int32_t colour);
// The lighting flag and render state 21.
void GR_Light_SetLighting(bool on);
// enabled, kind, four direction or position values, the packed colour (0xAABBGGRR).
bool GR_Light_Get(int32_t index, double out[7]);

// Start values: 3-D mode off, depth 0, empty stack, cleared light table (tests, restart).
void GR_D3D_ResetState();
