/*
 * Turns 3-D calls into matrices, render states and light data for the renderer. The world matrix
 * lives with the state manager: the transform calls read it from there and hand it back through
 * SetWorld. Matrix changes made here go through SetWorld, SetView or SetProjectionMatrix, which
 * also mark the cull rectangle stale. Light calls write the table and the state manager together,
 * so the two must be kept in step.
 */
#include "runner/Graphics/D3D.h"

#include <cmath>
#include <cstring>

#include "runner/Graphics/CullBounds.h"
#include "runner/Graphics_API/Matrix.h"
#include "runner/Graphics_API/RenderState.h"
#include "runner/Graphics_API/StateManager.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "runner/Support/GameFile.h"

bool GR_NoSpriteCulling = false;

namespace {

float g_DrawDepth = 0.0f;
float g_TransformStack[kTransformStackSize][16];
int32_t g_TransformTop = -1;
LightTable g_Lights{};

constexpr float kByteScale = 0.003921569f;

// Red sits in the low byte, so 0x0080FF gives 255, 128, 0; the top byte is ignored.
void ChannelsOf(int32_t colour, float out[3]) {
  const uint32_t c = static_cast<uint32_t>(colour);
  out[0] = static_cast<float>(c & 255u);
  out[1] = static_cast<float>((c >> 8) & 255u);
  out[2] = static_cast<float>((c >> 16) & 255u);
}

void SetTableColour(int32_t index, int32_t colour) {
  float ch[3];
  ChannelsOf(colour, ch);
  for (int k = 0; k < 3; ++k) g_Lights.colour[index][k] = ch[k] * kByteScale;
  g_Lights.colour[index][3] = 1.0f;
}

// The cull rectangle is the view mapped through the inverse world matrix, so without the
// invalidation culling would go on with the old transform.
void SetWorld(const float m[16]) {
  GR_SetMatrix(kMatrixWorld, m);
  GR_InvalidateCullBounds();
}

void SetView(const float from[3], const float to[3], const float up[3]) {
  float view[16];
  Matrix_BuildLookAt(view, from, to, up);
  GR_SetMatrix(kMatrixView, view);
  GR_InvalidateCullBounds();
}

void SetProjectionMatrix(const float m[16]) {
  GR_SetMatrix(kMatrixProjection, m);
  GR_InvalidateCullBounds();
}

}  // namespace

void GR_Set3DMode(bool on) {
  if (on == g_3DMode) return;
  // Vertices already queued must go out under the old perspective and depth-test states, so the
  // flush comes before either changes.
  FlushVertexBatch();
  g_3DMode = on;
  GR_SetPerspective(on);
  GR_SetZTest(on);
}
bool GR_Get3DMode() { return g_3DMode; }

void GR_SetDrawDepth(float depth) {
  if (g_GameFile.secondGeneration || g_3DMode) {
    if (depth > 16000.0f) depth = 16000.0f;
    // The negated test also catches not-a-number, which becomes 0, while a number below the range
    // becomes -16000.
    if (!(depth >= -16000.0f)) depth = depth != depth ? 0.0f : -16000.0f;
    g_DrawDepth = depth;
  } else {
    g_DrawDepth = 0.0f;
  }
}
float GR_GetDrawDepth() { return g_DrawDepth; }

// Only the view changes; the projection matrix and GR_NoSpriteCulling keep their last values.
void GR_SetProjection(const float from[3], const float to[3], const float up[3]) { SetView(from, to, up); }

void GR_SetProjectionExt(const float from[3], const float to[3], const float up[3], float angle, float aspect,
                         float znear, float zfar) {
  SetView(from, to, up);
  float projection[16];
  Matrix_BuildPerspectiveFov(projection, angle * 0.017453292f, aspect, znear, zfar);
  SetProjectionMatrix(projection);
  GR_NoSpriteCulling = false;
}

void GR_SetProjectionOrtho(float x, float y, float w, float h, float angle) {
  const float a = angle * -3.1415927f / 180.0f;
  // The eye sits 16000 in front of the z = 0 plane, over the middle of the area. With near 1 and
  // far 32000 the visible z runs from -15999 to 16000.
  const float from[3] = {x + w / 2, y + h / 2, -16000.0f}, to[3] = {x + w / 2, y + h / 2, 0.0f};
  const float up[3] = {std::sin(a), std::cos(a), 0.0f};
  SetView(from, to, up);
  float projection[16];
  Matrix_BuildOrtho(projection, w, -h, 1.0f, 32000.0f);
  SetProjectionMatrix(projection);
  GR_NoSpriteCulling = true;
}

void GR_SetProjectionPerspective(float x, float y, float w, float h, float angle) {
  const float a = angle * -0.017453292f;
  const float from[3] = {x + w / 2, y + h / 2, -w}, to[3] = {x + w / 2, y + h / 2, 0.0f};
  const float up[3] = {std::sin(a), std::cos(a), 0.0f};
  SetView(from, to, up);
  float projection[16];
  // The window is 1 wide at distance 1, so at the eye's distance w it spans w by h: for 640 by 480
  // the near window is 1 by 0.75, and the z = 0 plane shows the requested area.
  Matrix_BuildPerspective(projection, w / w, h / w, 1.0f, 32000.0f);
  SetProjectionMatrix(projection);
  GR_NoSpriteCulling = false;
}

void GR_Transform_Set(const float m[16]) { SetWorld(m); }

void GR_Transform_Add(const float m[16]) {
  float world[16], out[16];
  GR_GetMatrix(kMatrixWorld, world);
  // Points are row vectors with the translation in elements 12 to 14, so world x m applies the
  // present world first and m after it.
  Matrix_Multiply(world, m, out);
  SetWorld(out);
}

void GR_Transform_Vertex(const float in[3], float out[3]) {
  float world[16];
  GR_GetMatrix(kMatrixWorld, world);
  Matrix_TransformPoint(world, in, out);
}

void GR_TransformStack_Clear() { g_TransformTop = -1; }
bool GR_TransformStack_Empty() { return g_TransformTop < 0; }

bool GR_TransformStack_Push() {
  // The top index runs from -1 (empty) to 50, so a 52nd push is refused and the stack stays as it
  // was.
  if (g_TransformTop >= kTransformStackSize - 1) return false;
  ++g_TransformTop;
  GR_GetMatrix(kMatrixWorld, g_TransformStack[g_TransformTop]);
  return true;
}

bool GR_TransformStack_Pop() {
  if (g_TransformTop < 0) return false;
  SetWorld(g_TransformStack[g_TransformTop]);
  --g_TransformTop;
  return true;
}

// Restores like a pop, but the saved matrix stays for another restore.
bool GR_TransformStack_Top() {
  if (g_TransformTop < 0) return false;
  SetWorld(g_TransformStack[g_TransformTop]);
  return true;
}

// Drops the saved matrix and leaves the current world alone.
bool GR_TransformStack_Discard() {
  if (g_TransformTop < 0) return false;
  --g_TransformTop;
  return true;
}

const LightTable& GR_GetLightTable() { return g_Lights; }

bool GR_Light_DefineDirection(int32_t index, float dx, float dy, float dz, int32_t colour) {
  if (index < 0 || index >= kLightCount) return false;
  // A zero-length direction would divide by zero: such a light keeps a zero direction (it lights
  // nothing) instead of carrying not-a-number values into the shaders.
  const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
  float n[3] = {0.0f, 0.0f, 0.0f};
  if (length > 0.0f && std::isfinite(length)) {
    n[0] = dx / length;
    n[1] = dy / length;
    n[2] = dz / length;
  }
  g_Lights.kind[index] = 0;
  // The table stores the direction reversed, while the state manager gets it unreversed: (0, 0, 2)
  // goes there as (0, 0, 1) and is kept here as (0, 0, -1). Zero components are written as plain
  // 0, since negating them would give -0.
  for (int k = 0; k < 3; ++k) g_Lights.direction[index][k] = n[k] == 0.0f ? 0.0f : -n[k];
  g_Lights.direction[index][3] = 1.0f;
  std::memset(g_Lights.position[index], 0, sizeof g_Lights.position[index]);
  SetTableColour(index, colour);
  float ch[3];
  ChannelsOf(colour, ch);
  StateManager_SetLightDirectional(index, n[0], n[1], n[2], ch[0] / 255.0f, ch[1] / 255.0f, ch[2] / 255.0f, 1.0f);
  return true;
}

bool GR_Light_DefinePoint(int32_t index, float x, float y, float z, float range, int32_t colour) {
  if (index < 0 || index >= kLightCount) return false;
  g_Lights.kind[index] = 1;
  std::memset(g_Lights.direction[index], 0, sizeof g_Lights.direction[index]);
  g_Lights.position[index][0] = x;
  g_Lights.position[index][1] = y;
  g_Lights.position[index][2] = z;
  g_Lights.position[index][3] = range;
  SetTableColour(index, colour);
  float ch[3];
  ChannelsOf(colour, ch);
  StateManager_SetLightPoint(index, x, y, z, range, ch[0] / 255.0f, ch[1] / 255.0f, ch[2] / 255.0f, 1.0f);
  return true;
}

bool GR_Light_Enable(int32_t index, bool on) {
  if (index < 0 || index >= kLightCount) return false;
  g_Lights.enabled[index] = on ? 1.0f : 0.0f;
  StateManager_SetLightEnable(index, on);
  return true;
}

void GR_Light_DefineAmbient(int32_t colour) {
  g_Lights.ambient = colour;
  float ch[3];
  ChannelsOf(colour, ch);
  StateManager_SetAmbient(ch[0] / 255.0f, ch[1] / 255.0f, ch[2] / 255.0f, 1.0f);
}

void GR_Light_SetLighting(bool on) {
  g_Lights.lighting = on;
  GR_SetLighting(on);
}

bool GR_Light_Get(int32_t index, double out[7]) {
  if (index < 0 || index >= kLightCount) return false;
  out[0] = g_Lights.enabled[index];
  out[1] = g_Lights.kind[index];
  // A directional light gives back the reversed unit direction from the table, not the vector
  // passed in.
  const float* values = g_Lights.kind[index] == 0 ? g_Lights.direction[index] : g_Lights.position[index];
  for (int k = 0; k < 4; ++k) out[2 + k] = values[k];
  uint32_t packed = 255u << 24;
  for (int k = 0; k < 3; ++k) {
    const float scaled = g_Lights.colour[index][k] * 255.0f;
    const uint32_t byte = scaled >= 255.0f ? 255u : (scaled > 0.0f ? static_cast<uint32_t>(scaled) : 0u);
    packed |= byte << (8 * k);
  }
  out[6] = static_cast<double>(packed);
  return true;
}

void GR_D3D_ResetState() {
  g_3DMode = false;
  g_DrawDepth = 0.0f;
  GR_NoSpriteCulling = false;
  g_TransformTop = -1;
  g_Lights = LightTable{};
}
