#pragma once
// The render-state block: every render and sampler state drawing code and scripts change, kept
// as wanted values with dirty bits; the next draw hands the changed ones to the state manager.
// Also the 32-entry GPU state stack and the named setters of the drawing built-ins.
#include <cstdint>

constexpr int kRenderStateCount = 36;
constexpr int kSamplerStages = 8;
constexpr int kSamplerStatesPerStage = 10;
constexpr int kSamplerStateCount = kSamplerStages * kSamplerStatesPerStage;
constexpr int kRenderStateStackSize = 32;

// Render state numbers with a named use.
enum RenderStateIndex : int {
  kRS_ZTestEnable = 1, kRS_FillMode = 2, kRS_Shading = 3, kRS_ZWriteEnable = 4, kRS_AlphaTestEnable = 5,
  kRS_SrcBlend = 6, kRS_DestBlend = 7, kRS_CullMode = 8, kRS_ZFunc = 9, kRS_AlphaRef = 10,
  kRS_AlphaFunc = 11, kRS_BlendEnable = 12, kRS_FogEnable = 13, kRS_FogColour = 15, kRS_FogMode = 16,
  kRS_FogStart = 17, kRS_FogEnd = 18, kRS_Lighting = 21, kRS_ColourWriteEnable = 24, kRS_StencilEnable = 25,
  kRS_StencilFail = 26, kRS_StencilZFail = 27, kRS_StencilPass = 28, kRS_StencilFunc = 29, kRS_StencilRef = 30,
  kRS_StencilReadMask = 31, kRS_StencilWriteMask = 32, kRS_SepAlphaEnable = 33, kRS_SrcBlendAlpha = 34,
  kRS_DestBlendAlpha = 35,
};

// Sampler state k of a stage.
enum SamplerStateIndex : int {
  kSS_MagFilter = 0, kSS_MinFilter = 1, kSS_AddressU = 2, kSS_AddressV = 3, kSS_MipFilter = 4, kSS_MinMip = 5,
  kSS_MaxMip = 6, kSS_MipBias = 7, kSS_MaxAniso = 8, kSS_MipEnable = 9,
};

struct RenderStateEntry {
  uint32_t render[kRenderStateCount];
  uint32_t sampler[kSamplerStateCount];
};

struct RenderStateBlock {
  uint64_t renderDirty = 0;
  uint64_t samplerDirtyLow = 0;   // sampler states 0..63
  uint32_t samplerDirtyHigh = 0;  // sampler states 64..79
  bool anyDirty = false;          // either mask non-zero; the batch tests it before appending
  uint32_t sentRender[kRenderStateCount] = {};
  uint32_t wantedRender[kRenderStateCount] = {};
  uint32_t sentSampler[kSamplerStateCount] = {};
  uint32_t wantedSampler[kSamplerStateCount] = {};
  RenderStateEntry stack[kRenderStateStackSize] = {};
  int32_t stackCount = 0;

  // Remembered settings beside the block.
  bool interpolate[kSamplerStages] = {1, 1, 1, 1, 1, 1, 1, 1};
  bool repeat[kSamplerStages] = {};
  bool fogEnabled = false;
  uint32_t fogColour = 0;
  float fogStart = 0.0f;
  float fogEnd = 1.0f;
  bool zTestWanted = true;
  bool perspective = true;
};
extern RenderStateBlock g_RenderState;

// 3-D mode decides whether the depth test reaches the device; its built-ins switch it.
extern bool g_3DMode;

void RenderState_Set(int index, uint32_t value);
void RenderState_SetFloat(int index, float value);
void SamplerState_Set(int stage, int k, uint32_t value);
void SamplerState_SetFloat(int stage, int k, float value);
uint32_t RenderState_Get(int index);
float RenderState_GetFloat(int index);
uint32_t SamplerState_Get(int stage, int k);
float SamplerState_GetFloat(int stage, int k);
uint32_t SamplerState_GetSent(int stage, int k);
bool RenderState_IsDirty();

void RenderState_Flush();
void RenderState_ApplyAll();
void RenderState_InitDefaults();
// False when the stack is full (nothing is saved).
bool RenderState_Push();
void RenderState_Pop();
// The wanted values of states 1..35, 4 bytes each, little-endian (the saved-game form).
void RenderState_Write(uint8_t out[35 * 4]);
void GR_ApplyDefaultStates();

// Device start and the first-generation display reset.
void RenderState_ApplyDefaults();
// At the start of a step: the whole wanted state is sent again.
void RenderState_Reapply();
void RenderState_SetWorldIdentity();

void GR_SetAlphaTestEnable(bool on);
void GR_SetAlphaTestRef(int32_t ref);
void GR_SetBlendMode(int32_t mode);
void GR_SetBlendModeExt(int32_t src, int32_t dest);
void GR_SetColourWriteEnable(bool r, bool g, bool b, bool a);
void GR_SetCulling(bool on);
void GR_SetShading(bool smooth);
void GR_SetZWrite(bool on);
void GR_SetZTest(bool on);
void GR_SetPerspective(bool on);
void GR_SetLighting(bool on);
void GR_SetFog(bool on, uint32_t colour, int32_t start, int32_t end);
void GR_SetTextureInterpolationAll(bool on);
void GR_SetTextureInterpolationStage(int stage, bool on);
void GR_SetTextureRepeatAll(bool on);
void GR_SetTextureRepeatStage(int stage, bool on);
void GR_SetTextureBlending(bool on);
bool GR_GetAlphaTestEnable();
int32_t GR_GetAlphaTestRef();
bool GR_GetTextureInterpolation();
bool GR_GetTextureRepeat();

// Repeats textures on every stage while it lives (flushing the batch on the way in and out), then
// gives each stage back its own addressing and flag: the gpu_* setters change the addressing
// without the flags, and the texture_* ones may leave the stages differing.
class TextureRepeatScope {
 public:
  TextureRepeatScope();
  ~TextureRepeatScope();
  TextureRepeatScope(const TextureRepeatScope&) = delete;
  TextureRepeatScope& operator=(const TextureRepeatScope&) = delete;

 private:
  bool flags_[kSamplerStages];
  uint32_t u_[kSamplerStages], v_[kSamplerStages];
};
