/*
 * Keeps the wanted device state on the CPU and sends it to the graphics device only when a draw
 * needs it. Setters write into the shared g_SM and raise bits in its dirty mask; ApplyRenderState
 * later turns the raised bits into constant buffer uploads and new state objects, binds them and
 * resets the mask. Light, ambient and matrix setters flush the vertex batch before they change
 * anything, while the render and sampler state setters do not. The CPU values outlive the device
 * objects, so after a release the same state can be built again from them.
 */
#include "runner/Graphics_API/StateManager.h"

#include <cfloat>
#include <cstring>

#include "host/gpu/Device.h"
#include "runner/Graphics_API/Display.h"
#include "runner/Graphics_API/GR_CheckHResult.h"
#include "runner/Graphics_API/Shader.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "runner/Support/GameFile.h"

using namespace host::gpu;

// A macro rather than a function, so that __LINE__ gives the line of the failing call.
#define CHECK_HR(hr, text) GR_CheckHResult((hr), (text), kStateManagerSource, __LINE__)

namespace {

// Values as the caller passed them; CreateSampler gives them meaning. An address value of 0 wraps
// and any other clamps, and maxAniso matters only when mipFilter is 2.
struct SamplerValues {
  uint32_t magFilter = 1, minFilter = 1, mipFilter = 1, addressU = 0, addressV = 0;
  float minLod = 0.0f, maxLod = 16.0f, lodBias = 0.0f;
  uint32_t maxAniso = 16;
};

// Raw values, not yet mapped: a number the device would not accept can sit here until a Create
// function passes it through a StateManager_Map function. The snapshot copies the whole struct, so
// a field added here is saved and restored with the rest.
struct DeviceValues {
  uint32_t srcBlend = 2, destBlend = 1, srcBlendAlpha = 2, destBlendAlpha = 1;
  uint32_t colourWriteMask = 15;
  bool blendEnable = false;
  bool depthEnable = true;
  uint32_t depthFunc = 4;
  bool depthWrite = true;
  bool lightingEnable = true;
  uint32_t cullMode = 0;
  uint32_t fillMode = 3;
  SamplerValues samplers[8];
  bool alphaTestEnable = false;
  uint32_t alphaRef = 0;
  bool fogEnable = false;
  uint32_t fogColour = 0;
  float fogStart = 0.0f, fogEnd = 1.0f;
  bool stencilEnable = false;
  uint32_t stencilRef = 0, stencilReadMask = 0xFFFFFFFFu, stencilWriteMask = 0xFFFFFFFFu;
  uint32_t stencilFunc = 8, stencilFail = 1, stencilZFail = 1, stencilPass = 1;
};

struct StateManager {
  // One bit per group of state to send again. It starts with every bit set, so the first built-in
  // draw creates and binds everything.
  uint32_t dirty = 0xFFFFFFFFu;
  DeviceValues wanted;
  // Holds the defaults until the first save, so a restore without a save brings those back.
  DeviceValues snapshot;
  // Stages with a texture; a sampler change on another stage waits in wanted until a texture is
  // bound there.
  bool textureBound[8] = {};
  BlendState* blend = nullptr;
  RasterizerState* rasterizer = nullptr;
  DepthStencilState* depthStencil = nullptr;
  SamplerState* samplers[8] = {};
  Buffer* matrices = nullptr;
  Buffer* lights = nullptr;
  Buffer* pixel = nullptr;
  Buffer* fogLighting = nullptr;
  // World, view and projection plus two products derived from them; MatricesChanged must run after
  // a write to keep the products in step.
  float matrix[5][16] = {};
  StateManagerLight light[kMaxLights];
  float ambient[4] = {};
};

StateManager g_SM = [] {
  StateManager s;
  // Sets elements 0, 5, 10 and 15, the diagonal. With all five matrices identity, the two products
  // are already right before the first set.
  for (auto& m : s.matrix)
    for (int i = 0; i < 4; ++i) m[i * 5] = 1.0f;
  return s;
}();

// Reinterprets the bits and does not convert the number: 0x3F800000 becomes 1.0f. Float states
// travel through the integer setters this way.
float AsFloat(uint32_t u) {
  float f;
  std::memcpy(&f, &u, 4);
  return f;
}

// Takes the pointer by reference and clears it, so a second release does nothing and
// ConstantBuffer sees that it has to create again.
template <class T>
void SafeRelease(T*& p) {
  if (p != nullptr) p->Release();
  p = nullptr;
}

// Creates the buffer on first use. The size counts only then, so a slot must be asked for with the
// same size each time, and Direct3D wants a multiple of 16 bytes.
Buffer* ConstantBuffer(Buffer*& slot, uint32_t size) {
  if (slot == nullptr) {
    BufferDesc d;
    d.byteWidth = size;
    d.usage = Usage::kDefault;
    d.bindFlags = kBindConstantBuffer;
    CHECK_HR(g_Display.device->CreateBuffer(d, nullptr, &slot), "GR_D3D_Device->CreateBuffer");
  }
  return slot;
}

// Replaces the whole buffer, so data must hold at least the size the buffer was created with. A
// buffer that could not be created is skipped.
void Upload(Buffer* b, const void* data) {
  if (b != nullptr) g_Display.context->UpdateSubresource(b, 0, nullptr, data, 0, 0);
}

// Three matrices of 64 bytes make the 192: world at byte 0, world-view at 64,
// world-view-projection at 128. Vertex slot 0.
void SendMatrices() {
  Buffer* b = ConstantBuffer(g_SM.matrices, 192);
  float data[48];
  std::memcpy(data, g_SM.matrix[kMatrixWorld], 64);
  std::memcpy(data + 16, g_SM.matrix[kMatrixWorldView], 64);
  std::memcpy(data + 32, g_SM.matrix[kMatrixWorldViewProjection], 64);
  Upload(b, data);
  g_Display.context->VSSetConstantBuffers(0, 1, &b);
}

void SendFogLighting() {
  Buffer* b = ConstantBuffer(g_SM.fogLighting, 16);
  const DeviceValues& w = g_SM.wanted;
  uint8_t data[16];
  const int32_t lighting = w.lightingEnable ? 1 : 0, fog = w.fogEnable ? 1 : 0;
  const float range = w.fogEnd - w.fogStart;
  // The reciprocal spares the shader a division: start 100 and end 300 give 0.005. An empty or
  // reversed range gives 1 and so avoids dividing by zero.
  const float rcp = range > 0.0f ? 1.0f / range : 1.0f;
  std::memcpy(data, &lighting, 4);
  std::memcpy(data + 4, &fog, 4);
  std::memcpy(data + 8, &w.fogStart, 4);
  std::memcpy(data + 12, &rcp, 4);
  Upload(b, data);
  g_Display.context->VSSetConstantBuffers(1, 1, &b);
}

// The layout is 4 floats of ambient, then 64 floats for lights of kind 0 and 64 for kind 1, which
// makes 132 floats or 528 bytes. A light keeps its index in both blocks: light 3 of kind 1 starts
// at float 4 + 64 + 24 = 92.
void SendLights() {
  Buffer* b = ConstantBuffer(g_SM.lights, 528);
  float data[132] = {};
  std::memcpy(data, g_SM.ambient, 16);
  for (int i = 0; i < kMaxLights; ++i) {
    const StateManagerLight& l = g_SM.light[i];
    for (int kind = 0; kind < 2; ++kind) {
      float* e = data + 4 + kind * 64 + i * 8;
      if (l.enabled && l.kind == kind) {
        const float v[8] = {l.x, l.y, l.z, l.range, l.r, l.g, l.b, l.a};
        std::memcpy(e, v, sizeof v);
      } else {
        // A disabled light, or one of the other kind, still fills its entry: black, with a unit
        // direction and a range of 1, so it adds no light and its numbers are not degenerate.
        const float v[8] = {0, 1, 0, 1, 0, 0, 0, 0};
        std::memcpy(e, v, sizeof v);
      }
    }
  }
  Upload(b, data);
  g_Display.context->VSSetConstantBuffers(2, 1, &b);
}

void SendPixel() {
  Buffer* b = ConstantBuffer(g_SM.pixel, 32);
  const DeviceValues& w = g_SM.wanted;
  uint8_t data[32] = {};
  const int32_t fog = w.fogEnable ? 1 : 0, alpha = w.alphaTestEnable ? 1 : 0;
  // The lowest byte is red: 0x0000FF gives 1, 0, 0. The three floats fill the 16-byte register
  // that the fog flag begins, so the alpha test flag starts the next one at byte 16.
  const float col[3] = {static_cast<float>(w.fogColour & 0xFF) / 255.0f,
                        static_cast<float>((w.fogColour >> 8) & 0xFF) / 255.0f,
                        static_cast<float>((w.fogColour >> 16) & 0xFF) / 255.0f};
  const float ref = static_cast<float>(w.alphaRef) / 255.0f;
  std::memcpy(data, &fog, 4);
  std::memcpy(data + 4, col, 12);
  std::memcpy(data + 16, &alpha, 4);
  std::memcpy(data + 20, &ref, 4);
  Upload(b, data);
  g_Display.context->PSSetConstantBuffers(0, 1, &b);
}

// State objects cannot be changed once made, so a change to any one blend value builds a new
// object from all of them and drops the old one.
void CreateBlend() {
  const DeviceValues& w = g_SM.wanted;
  BlendDesc d;
  d.renderTarget.blendEnable = w.blendEnable;
  d.renderTarget.srcBlend = static_cast<Blend>(StateManager_MapBlend(w.srcBlend));
  d.renderTarget.destBlend = static_cast<Blend>(StateManager_MapBlend(w.destBlend));
  d.renderTarget.blendOp = BlendOp::kAdd;
  d.renderTarget.srcBlendAlpha = static_cast<Blend>(StateManager_MapBlendAlpha(w.srcBlendAlpha));
  d.renderTarget.destBlendAlpha = static_cast<Blend>(StateManager_MapBlendAlpha(w.destBlendAlpha));
  d.renderTarget.blendOpAlpha = BlendOp::kAdd;
  d.renderTarget.renderTargetWriteMask = static_cast<uint8_t>(w.colourWriteMask & 15);
  SafeRelease(g_SM.blend);
  CHECK_HR(g_Display.device->CreateBlendState(d, &g_SM.blend), "GR_D3D_Device->CreateBlendState");
  const float factor[4] = {0, 0, 0, 0};
  g_Display.context->OMSetBlendState(g_SM.blend, factor, 0xFFFFFFFFu);
}

void CreateDepthStencil() {
  const DeviceValues& w = g_SM.wanted;
  DepthStencilDesc d;
  d.depthEnable = w.depthEnable;
  d.depthWriteAll = w.depthWrite;
  d.depthFunc = static_cast<Comparison>(StateManager_MapComparison(w.depthFunc));
  d.stencilEnable = w.stencilEnable;
  // The device has 8-bit stencil masks, so the default 0xFFFFFFFF becomes 0xFF.
  d.stencilReadMask = static_cast<uint8_t>(w.stencilReadMask & 0xFF);
  d.stencilWriteMask = static_cast<uint8_t>(w.stencilWriteMask & 0xFF);
  StencilOpDesc f;
  f.failOp = static_cast<StencilOp>(StateManager_MapStencilOp(w.stencilFail));
  f.depthFailOp = static_cast<StencilOp>(StateManager_MapStencilOp(w.stencilZFail));
  f.passOp = static_cast<StencilOp>(StateManager_MapStencilOp(w.stencilPass));
  f.func = static_cast<Comparison>(StateManager_MapComparison(w.stencilFunc));
  // Both faces share one set of operations, so the stencil result does not depend on the winding.
  d.frontFace = f;
  d.backFace = f;
  SafeRelease(g_SM.depthStencil);
  CHECK_HR(g_Display.device->CreateDepthStencilState(d, &g_SM.depthStencil), "GR_D3D_Device->CreateDepthStencilState");
  // The reference value is given at bind time and is not part of the object, which is why a new
  // reference also has to come through here.
  g_Display.context->OMSetDepthStencilState(g_SM.depthStencil, w.stencilRef);
}

void CreateRasterizer() {
  const DeviceValues& w = g_SM.wanted;
  RasterizerDesc d;
  // 1 and 2 both give wireframe; any other value, such as the default 3, is solid.
  d.fillMode = (w.fillMode == 1 || w.fillMode == 2) ? FillMode::kWireframe : FillMode::kSolid;
  d.cullMode = w.cullMode == 1 ? CullMode::kFront : (w.cullMode == 2 ? CullMode::kBack : CullMode::kNone);
  d.frontCounterClockwise = false;
  d.depthClipEnable = true;
  // The scissor test is always on, so drawing is cut to the scissor rectangles the context holds.
  d.scissorEnable = true;
  SafeRelease(g_SM.rasterizer);
  CHECK_HR(g_Display.device->CreateRasterizerState(d, &g_SM.rasterizer), "GR_D3D_Device->CreateRasterizerState");
  g_Display.context->RSSetState(g_SM.rasterizer);
}

// Only creates the object; ApplyRenderState binds the samplers together afterwards.
void CreateSampler(int stage) {
  const SamplerValues& v = g_SM.wanted.samplers[stage];
  SamplerDesc d;
  // A mip filter of 2 selects anisotropic filtering whatever the other two say. Otherwise the
  // linear bits are combined: with all three at 1 the result is 0x10 + 0x04 + 0x01 = 0x15, linear
  // throughout.
  if (v.mipFilter == 2) {
    d.filter = Filter::kAnisotropic;
  } else {
    d.filter = static_cast<Filter>((v.minFilter == 1 ? 0x10u : 0u) | (v.magFilter == 1 ? 0x04u : 0u) |
                                   (v.mipFilter == 1 ? 0x01u : 0u));
  }
  d.addressU = v.addressU == 0 ? AddressMode::kWrap : AddressMode::kClamp;
  d.addressV = v.addressV == 0 ? AddressMode::kWrap : AddressMode::kClamp;
  d.addressW = AddressMode::kClamp;
  d.mipLodBias = v.lodBias;
  d.maxAnisotropy = v.maxAniso;
  d.comparisonFunc = Comparison::kNever;
  d.minLod = v.minLod;
  // Direct3D feature levels 9_x do not support an upper LOD limit, so the wanted value is ignored
  // there.
  d.maxLod = g_Display.featureLevel <= static_cast<uint32_t>(FeatureLevel::k9_3) ? FLT_MAX : v.maxLod;
  SafeRelease(g_SM.samplers[stage]);
  CHECK_HR(g_Display.device->CreateSamplerState(d, &g_SM.samplers[stage]), "");
}

}  // namespace

// Passes the factors the device knows and turns the rest, 12 and 13 included, into 1, which is
// ZERO.
uint32_t StateManager_MapBlend(uint32_t v) { return ((v >= 2 && v <= 11) || v == 14 || v == 15) ? v : 1; }

// Direct3D refuses colour factors in the alpha slots, so each becomes its alpha counterpart: 3
// turns into 5, 4 into 6, 9 into 7 and 10 into 8.
uint32_t StateManager_MapBlendAlpha(uint32_t v) {
  switch (v) {
    case 2: return 2;
    case 3: case 5: return 5;
    case 4: case 6: return 6;
    case 7: case 9: return 7;
    case 8: case 10: return 8;
    case 11: case 14: case 15: return v;
    default: return 1;
  }
}

// Anything outside 1 to 7 becomes 8, which always passes.
uint32_t StateManager_MapComparison(uint32_t v) { return v >= 1 && v <= 7 ? v : 8; }
uint32_t StateManager_MapStencilOp(uint32_t v) { return v >= 2 && v <= 8 ? v : 1; }

// Stores the value and marks its group, without comparing it to the old one, so setting an equal
// value still rebuilds the object. The vertex batch is not flushed here; vertices that need the
// old state must be drawn before the call. Unknown indices are ignored.
void StateManager_SetRenderState(int32_t index, uint32_t value) {
  DeviceValues& w = g_SM.wanted;
  uint32_t& d = g_SM.dirty;
  switch (index) {
    case 1:
      w.depthEnable = value != 0;
      // For files that are not second generation, switching the depth test also switches depth
      // writing, overriding an earlier state 4. A later state 4 can separate the two again.
      if (!g_GameFile.secondGeneration) w.depthWrite = value != 0;
      d |= kSM_DepthStencil;
      break;
    case 2: w.fillMode = value; d |= kSM_Rasterizer; break;
    case 4: w.depthWrite = value != 0; d |= kSM_DepthStencil; break;
    case 5: w.alphaTestEnable = value != 0; d |= kSM_PixelConstants; break;
    case 6: w.srcBlend = value; d |= kSM_Blend; break;
    case 7: w.destBlend = value; d |= kSM_Blend; break;
    case 8: w.cullMode = value; d |= kSM_Rasterizer; break;
    case 9: w.depthFunc = value; d |= kSM_DepthStencil; break;
    case 10: w.alphaRef = value; d |= kSM_PixelConstants; break;
    case 12: w.blendEnable = value != 0; d |= kSM_Blend; break;
    // The fog flag is in both the pixel and the fog and lighting buffers, so both have to go up.
    case 13: w.fogEnable = value != 0; d |= kSM_PixelConstants | kSM_FogLighting; break;
    case 15: w.fogColour = value; d |= kSM_PixelConstants; break;
    case 17: w.fogStart = AsFloat(value); d |= kSM_FogLighting; break;
    case 18: w.fogEnd = AsFloat(value); d |= kSM_FogLighting; break;
    case 21: w.lightingEnable = value != 0; d |= kSM_FogLighting; break;
    case 24: w.colourWriteMask = value; d |= kSM_Blend; break;
    case 25: w.stencilEnable = value != 0; d |= kSM_DepthStencil; break;
    case 26: w.stencilFail = value; d |= kSM_DepthStencil; break;
    case 27: w.stencilZFail = value; d |= kSM_DepthStencil; break;
    case 28: w.stencilPass = value; d |= kSM_DepthStencil; break;
    case 29: w.stencilFunc = value; d |= kSM_DepthStencil; break;
    case 30: w.stencilRef = value; d |= kSM_DepthStencil; break;
    case 31: w.stencilReadMask = value; d |= kSM_DepthStencil; break;
    case 32: w.stencilWriteMask = value; d |= kSM_DepthStencil; break;
    case 34: w.srcBlendAlpha = value; d |= kSM_Blend; break;
    case 35: w.destBlendAlpha = value; d |= kSM_Blend; break;
    default: break;
  }
}

void StateManager_SetSamplerState(int32_t stage, int32_t k, uint32_t value) {
  if (stage < 0 || stage >= 8 || k < 0 || k > 8) return;
  SamplerValues& v = g_SM.wanted.samplers[stage];
  switch (k) {
    case 0: v.magFilter = value; break;
    case 1: v.minFilter = value; break;
    case 2: v.addressU = value; break;
    case 3: v.addressV = value; break;
    case 4: v.mipFilter = value; break;
    case 5: v.minLod = AsFloat(value); break;
    case 6: v.maxLod = AsFloat(value); break;
    case 7: v.lodBias = AsFloat(value); break;
    case 8: v.maxAniso = value; break;
    default: break;
  }
  // Without a texture the value is only stored; StateManager_TextureBound raises the bit later.
  if (g_SM.textureBound[stage]) g_SM.dirty |= kSM_SamplerStage0 << stage;
}

void StateManager_TextureBound(int32_t stage, bool bound) {
  if (stage < 0 || stage >= 8) return;
  g_SM.textureBound[stage] = bound;
  if (bound) g_SM.dirty |= kSM_SamplerStage0 << stage;
}

// Run before a draw; builtinPrograms tells whether the built-in shaders are in use. Without a
// device it returns with the mask untouched, so nothing pending is lost.
void ApplyRenderState(bool builtinPrograms) {
  uint32_t& d = g_SM.dirty;
  // A user program goes on even with a clean mask, because the last line must still mark the
  // constant buffers for the next built-in draw.
  if (g_Display.device == nullptr || (d == 0 && builtinPrograms)) return;
  if (builtinPrograms) {
    if ((d & kSM_Matrices) != 0) SendMatrices();
    if ((d & kSM_FogLighting) != 0) SendFogLighting();
    if ((d & kSM_Lights) != 0) SendLights();
    if ((d & kSM_PixelConstants) != 0) SendPixel();
  }
  if ((d & kSM_Blend) != 0) CreateBlend();
  if ((d & kSM_DepthStencil) != 0) CreateDepthStencil();
  if ((d & kSM_Rasterizer) != 0) CreateRasterizer();
  int highest = -1;
  for (int s = 0; s < 8; ++s) {
    if ((d & (kSM_SamplerStage0 << s)) == 0) continue;
    CreateSampler(s);
    d &= ~(kSM_SamplerStage0 << s);
    highest = s;
  }
  // One call covers stages 0 up to the highest changed one. If 0 and 3 changed, four samplers are
  // sent, and 1 and 2 go along as they stand, null if never created.
  if (highest >= 0) g_Display.context->PSSetSamplers(0, static_cast<uint32_t>(highest + 1), g_SM.samplers);
  // A user program binds its own constant buffers, from slot 0 on, over the built-in ones: the
  // next built-in draw binds them again.
  d = builtinPrograms ? 0u : kSM_ConstantBuffers;
}

// Resets only the values named here; fog, alpha test, stencil, depth writing and the samplers keep
// theirs. Everything but the matrices is marked for sending.
void StateManager_ResetDefaults() {
  DeviceValues& w = g_SM.wanted;
  w.srcBlend = w.srcBlendAlpha = 2;
  w.destBlend = w.destBlendAlpha = 1;
  w.blendEnable = false;
  w.depthEnable = true;
  w.lightingEnable = true;
  w.cullMode = 0;
  w.fillMode = 3;
  g_SM.dirty |= ~kSM_Matrices;
}

void StateManager_SaveSnapshot() { g_SM.snapshot = g_SM.wanted; }
// Covers DeviceValues only: matrices, lights, ambient and the bound texture flags are not part of
// the snapshot. The difference to the current state is not worked out, so all but the matrices is
// marked.
void StateManager_RestoreSnapshot() {
  g_SM.wanted = g_SM.snapshot;
  g_SM.dirty |= ~kSM_Matrices;
}

// Leaves the dirty mask alone; an object released here comes back only once its bit is raised, as
// StateManager_ReleaseAll does.
void StateManager_ReleaseStateObjects() {
  SafeRelease(g_SM.blend);
  SafeRelease(g_SM.rasterizer);
  SafeRelease(g_SM.depthStencil);
  for (auto& s : g_SM.samplers) SafeRelease(s);
}

void StateManager_ReleaseAll() {
  StateManager_ReleaseStateObjects();
  SafeRelease(g_SM.matrices);
  SafeRelease(g_SM.lights);
  SafeRelease(g_SM.pixel);
  SafeRelease(g_SM.fogLighting);
  g_SM.dirty = 0xFFFFFFFFu;
}

void StateManager_DirtyAll() { g_SM.dirty = 0xFFFFFFFFu; }
void StateManager_Release() { StateManager_ReleaseAll(); }
uint32_t StateManager_DirtyFlags() { return g_SM.dirty; }
bool StateManager_LightingEnabled() { return g_SM.wanted.lightingEnable; }
bool StateManager_FogEnabled() { return g_SM.wanted.fogEnable; }
bool StateManager_AlphaTestEnabled() { return g_SM.wanted.alphaTestEnable; }
bool StateManager_DepthEnabled() { return g_SM.wanted.depthEnable; }
int32_t StateManager_CullMode() { return static_cast<int32_t>(g_SM.wanted.cullMode); }

// True when a pixel of alpha 0 would leave the target as it was, so drawing it has no effect.
// Stencil or depth writes would leave a trace even then, so they rule it out. Factors 5 and 6
// qualify, as source * 0 + target * 1 is the target; 2 and 1 do not, because the source replaces
// it.
bool StateManager_ZeroAlphaKeepsTarget() {
  const DeviceValues& w = g_SM.wanted;
  if (!w.blendEnable || w.stencilEnable || (w.depthEnable && w.depthWrite)) return false;
  // A source alpha of 0 adds nothing through ZERO or SRCALPHA, and ONE or INVSRCALPHA keep the
  // destination; alpha is blended by its own pair.
  const auto keeps = [](uint32_t src, uint32_t dest) { return (src == 1 || src == 5) && (dest == 2 || dest == 6); };
  return keeps(StateManager_MapBlend(w.srcBlend), StateManager_MapBlend(w.destBlend)) &&
         keeps(StateManager_MapBlendAlpha(w.srcBlendAlpha), StateManager_MapBlendAlpha(w.destBlendAlpha));
}

// The lights go up with the next draw: what is already batched is drawn under the lights it was
// batched under.
void StateManager_SetLightDirectional(int index, float dx, float dy, float dz, float r, float g, float b, float a) {
  // A bad index returns before the flush, so it costs no draw. The enabled flag is left alone: a
  // light has to be switched on separately.
  if (index < 0 || index >= kMaxLights) return;
  FlushVertexBatch();
  StateManagerLight& l = g_SM.light[index];
  l.kind = 0;
  l.x = dx, l.y = dy, l.z = dz, l.range = 0;
  l.r = r, l.g = g, l.b = b, l.a = a;
  g_SM.dirty |= kSM_Lights;
}

void StateManager_SetLightPoint(int index, float x, float y, float z, float range, float r, float g, float b,
                                float a) {
  if (index < 0 || index >= kMaxLights) return;
  FlushVertexBatch();
  StateManagerLight& l = g_SM.light[index];
  l.kind = 1;
  l.x = x, l.y = y, l.z = z, l.range = range;
  l.r = r, l.g = g, l.b = b, l.a = a;
  g_SM.dirty |= kSM_Lights;
}

void StateManager_SetLightEnable(int index, bool on) {
  if (index < 0 || index >= kMaxLights) return;
  FlushVertexBatch();
  g_SM.light[index].enabled = on;
  g_SM.dirty |= kSM_Lights;
}

void StateManager_SetAmbient(float r, float g, float b, float a) {
  FlushVertexBatch();
  g_SM.ambient[0] = r, g_SM.ambient[1] = g, g_SM.ambient[2] = b, g_SM.ambient[3] = a;
  g_SM.dirty |= kSM_Lights;
}

// An index out of range yields light 0. The reference is to the live entry, so later setter calls
// show through it.
const StateManagerLight& StateManager_GetLight(int index) {
  return g_SM.light[index < 0 || index >= kMaxLights ? 0 : index];
}
void StateManager_GetAmbient(float out[4]) { std::memcpy(out, g_SM.ambient, 16); }

// Row-major product a * b; with row vectors a is applied first. The result is built in a local
// array, so out may be the same array as a or b.
void Matrix_Multiply(const float a[16], const float b[16], float out[16]) {
  float r[16];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      r[i * 4 + j] = a[i * 4] * b[j] + a[i * 4 + 1] * b[4 + j] + a[i * 4 + 2] * b[8 + j] + a[i * 4 + 3] * b[12 + j];
  std::memcpy(out, r, sizeof r);
}

void GR_GetMatrix(int index, float out[16]) {
  // A bad index leaves out unwritten.
  if (index < 0 || index > 4) return;
  std::memcpy(out, g_SM.matrix[index], 64);
}

namespace {
// Rebuilds the derived matrices in order, since the second product uses the first. A change to the
// projection alone can pass false and keep world-view. Shader_MatricesChanged comes after both,
// when GR_GetMatrix already returns the new values.
void MatricesChanged(bool worldView) {
  float(&m)[5][16] = g_SM.matrix;
  if (worldView) Matrix_Multiply(m[kMatrixWorld], m[kMatrixView], m[kMatrixWorldView]);
  Matrix_Multiply(m[kMatrixWorldView], m[kMatrixProjection], m[kMatrixWorldViewProjection]);
  Shader_MatricesChanged();
  g_SM.dirty |= kSM_Matrices;
}
}  // namespace

// A null argument keeps that matrix. Setting several at once costs one flush and one rebuild,
// where separate GR_SetMatrix calls would pay for each. Without a device nothing is stored.
void GR_SetMatrices(const float* world, const float* view, const float* projection) {
  if (g_Display.device == nullptr) return;
  FlushVertexBatch();
  if (world != nullptr) std::memcpy(g_SM.matrix[kMatrixWorld], world, 64);
  if (view != nullptr) std::memcpy(g_SM.matrix[kMatrixView], view, 64);
  if (projection != nullptr) std::memcpy(g_SM.matrix[kMatrixProjection], projection, 64);
  MatricesChanged(world != nullptr || view != nullptr);
}

// Makes world-view-projection the identity for the object's lifetime, so positions are taken as
// clip space. The destructor puts the saved matrices back, and both ends flush the batch, so
// vertices queued inside the scope are drawn under the identity.
ClipSpaceMatrices::ClipSpaceMatrices() {
  GR_GetMatrix(kMatrixWorld, saved_[0]);
  GR_GetMatrix(kMatrixView, saved_[1]);
  GR_GetMatrix(kMatrixProjection, saved_[2]);
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  GR_SetMatrices(identity, identity, identity);
}

ClipSpaceMatrices::~ClipSpaceMatrices() { GR_SetMatrices(saved_[0], saved_[1], saved_[2]); }

// Accepts 0 to 2 only, although GR_GetMatrix reads up to 4. Both products are rebuilt whichever
// matrix was set.
void GR_SetMatrix(int index, const float m[16]) {
  if (index < 0 || index > 2 || g_Display.device == nullptr) return;
  FlushVertexBatch();
  std::memcpy(g_SM.matrix[index], m, 64);
  MatricesChanged(true);
}
