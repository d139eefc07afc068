#pragma once
// The device state manager: turns engine render and sampler states into device state objects
// and the built-in programs' constant buffers, sent at the next draw; owns the five transform
// matrices and the light tables.
#include <cstdint>

enum MatrixIndex : int {
  kMatrixView = 0, kMatrixProjection = 1, kMatrixWorld = 2, kMatrixWorldView = 3, kMatrixWorldViewProjection = 4,
};

// Dirty flags.
constexpr uint32_t kSM_Matrices = 0x1;
constexpr uint32_t kSM_Blend = 0x2;
constexpr uint32_t kSM_DepthStencil = 0x4;
constexpr uint32_t kSM_Rasterizer = 0x8;
constexpr uint32_t kSM_SamplerStage0 = 0x10;  // << stage
constexpr uint32_t kSM_PixelConstants = 0x1000;
constexpr uint32_t kSM_FogLighting = 0x2000;
constexpr uint32_t kSM_Lights = 0x4000;
constexpr uint32_t kSM_ConstantBuffers = kSM_Matrices | kSM_PixelConstants | kSM_FogLighting | kSM_Lights;

constexpr int kMaxLights = 8;

struct StateManagerLight {
  bool enabled = false;
  int32_t kind = 0;  // 0 directional, 1 point
  float x = 0, y = 0, z = 0, range = 0;
  float r = 0, g = 0, b = 0, a = 0;
};

void StateManager_SetRenderState(int32_t index, uint32_t value);
void StateManager_SetSamplerState(int32_t stage, int32_t k, uint32_t value);
// A texture was bound to (or taken from) a stage: its sampler is sent again at the next draw.
void StateManager_TextureBound(int32_t stage, bool bound);
void ApplyRenderState(bool builtinPrograms);
void StateManager_ResetDefaults();
void StateManager_SaveSnapshot();
void StateManager_RestoreSnapshot();
void StateManager_ReleaseStateObjects();
void StateManager_ReleaseAll();
// The device changed behind the manager's back: every part is sent again.
void StateManager_DirtyAll();
void StateManager_Release();
uint32_t StateManager_DirtyFlags();
bool StateManager_LightingEnabled();
bool StateManager_FogEnabled();
bool StateManager_AlphaTestEnabled();
bool StateManager_DepthEnabled();
int32_t StateManager_CullMode();
// Whether, under the device values the next draw applies (those set directly on the manager, as
// a drawn clear does, included), a draw whose every pixel has alpha 0 leaves its target as it
// was: the blend keeps the destination and neither depth nor stencil is written.
bool StateManager_ZeroAlphaKeepsTarget();

void StateManager_SetLightDirectional(int index, float dx, float dy, float dz, float r, float g, float b, float a);
void StateManager_SetLightPoint(int index, float x, float y, float z, float range, float r, float g, float b,
                                float a);
void StateManager_SetLightEnable(int index, bool on);
void StateManager_SetAmbient(float r, float g, float b, float a);
const StateManagerLight& StateManager_GetLight(int index);
void StateManager_GetAmbient(float out[4]);

void GR_GetMatrix(int index, float out[16]);
void GR_SetMatrix(int index, const float m[16]);
void GR_SetMatrices(const float* world, const float* view, const float* projection);
// For its life, world, view and projection are identity (drawing in clip space); the caller's
// three come back afterwards.
class ClipSpaceMatrices {
 public:
  ClipSpaceMatrices();
  ~ClipSpaceMatrices();
  ClipSpaceMatrices(const ClipSpaceMatrices&) = delete;
  ClipSpaceMatrices& operator=(const ClipSpaceMatrices&) = delete;

 private:
  float saved_[3][16];
};
// Row vectors: out = a x b.
void Matrix_Multiply(const float a[16], const float b[16], float out[16]);

// Engine numbering -> device numbering (equal for every kept value).
uint32_t StateManager_MapBlend(uint32_t v);
uint32_t StateManager_MapBlendAlpha(uint32_t v);
uint32_t StateManager_MapComparison(uint32_t v);
uint32_t StateManager_MapStencilOp(uint32_t v);
