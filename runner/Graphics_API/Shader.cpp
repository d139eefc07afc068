// The built-in programs and their layouts.
#include "runner/Graphics_API/Shader.h"

#include <vector>

#include "host/gpu/BuiltinGlsl.h"
#include "host/gpu/Device.h"
#include "runner/Code/Console.h"
#include "runner/Graphics_API/Display.h"
#include "runner/Graphics_API/GR_CheckHResult.h"
#include "runner/Graphics_API/ShaderProgram.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "runner/Graphics_API/VertexFormat.h"

using namespace host::gpu;

#define CHECK_HR(hr, text) GR_CheckHResult((hr), (text), kShaderSource, __LINE__)

namespace {

// A small cache searched in order. lastHit is the index of the entry found last, tried first by
// the next lookup; -1 means none. An entry may hold a null layout, which records a failed attempt.
struct LayoutCache {
  std::vector<std::pair<int32_t, InputLayout*>> entries;
  int32_t lastHit = -1;
};

// vs, ps, plain and caches are indexed by BuiltinProgramPair, so their order must follow that
// enum.
struct Builtins {
  VertexShader* vs[4] = {};
  PixelShader* ps[4] = {};
  PixelShader* plain[4] = {};
  PixelShader* white = nullptr;
  InputLayout* layouts[3] = {};  // strides 16, 24, 36
  LayoutCache caches[4];
};
Builtins g_Builtins;

// Nulling the pointer makes a second release harmless, so the release can also run on a set that
// is empty or half filled.
template <class T>
void SafeRelease(T*& p) {
  if (p != nullptr) p->Release();
  p = nullptr;
}

// 12 bytes of position and 4 of colour give the stride of 16.
const InputElementDesc kPosColour[] = {{"POSITION", 0, Format::kR32G32B32_Float, 0, 0},
                                       {"COLOR", 0, Format::kR8G8B8A8_UNorm, 0, 12}};
// Here the position comes last: 8 + 4 + 12 = 24 bytes.
const InputElementDesc kTexColourPos[] = {{"TEXCOORD", 0, Format::kR32G32_Float, 0, 0},
                                          {"COLOR", 0, Format::kR8G8B8A8_UNorm, 0, 8},
                                          {"POSITION", 0, Format::kR32G32B32_Float, 0, 12}};
// 12 + 12 + 4 + 8 = 36 bytes, used by the 3-D pairs.
const InputElementDesc kPosNormColourTex[] = {{"POSITION", 0, Format::kR32G32B32_Float, 0, 0},
                                              {"NORMAL", 0, Format::kR32G32B32_Float, 0, 12},
                                              {"COLOR", 0, Format::kR8G8B8A8_UNorm, 0, 24},
                                              {"TEXCOORD", 0, Format::kR32G32_Float, 0, 28}};

}  // namespace

// Programs come before layouts, because each layout is created against a vertex program. Without a
// device the function stops after GR_ReleaseVertexResources and creates nothing.
void GR_BuiltinShaders_Init() {
  GR_ReleaseVertexResources();
  Device* d = g_Display.device;
  if (d == nullptr) return;
  // Both tables are read with the pair number. The two 3-D pairs differ in the vertex program and
  // share the textured pixel source.
  static const BuiltinProgram kVertex[4] = {BuiltinProgram::kVertex3DUnlit, BuiltinProgram::kVertex3DLit,
                                            BuiltinProgram::kVertexUntextured, BuiltinProgram::kVertexTextured};
  static const BuiltinProgram kPixel[4] = {BuiltinProgram::kPixelTextured, BuiltinProgram::kPixelTextured,
                                           BuiltinProgram::kPixelUntextured, BuiltinProgram::kPixelTextured};
  for (int i = 0; i < 4; ++i) {
    CHECK_HR(d->CreateVertexShader(BuiltinGlsl(kVertex[i]), &g_Builtins.vs[i]), "GR_D3D_Device->CreateVertexShader");
    CHECK_HR(d->CreatePixelShader(BuiltinGlsl(kPixel[i]), &g_Builtins.ps[i]), "GR_D3D_Device->CreatePixelShader");
    // The plain variant follows the pixel source, not the pair number, so pairs 0, 1 and 3 get the
    // textured one and pair 2 the untextured one.
    const BuiltinProgram plain = kPixel[i] == BuiltinProgram::kPixelUntextured ? BuiltinProgram::kPixelUntexturedPlain
                                                                               : BuiltinProgram::kPixelTexturedPlain;
    CHECK_HR(d->CreatePixelShader(BuiltinGlsl(plain), &g_Builtins.plain[i]), "GR_D3D_Device->CreatePixelShader");
  }
  CHECK_HR(d->CreatePixelShader(BuiltinGlsl(BuiltinProgram::kPixelTexturedWhite), &g_Builtins.white),
           "GR_D3D_Device->CreatePixelShader");
  CHECK_HR(d->CreateInputLayout(kPosColour, 2, g_Builtins.vs[kProgUntextured], &g_Builtins.layouts[0]),
           "GR_D3D_Device->CreateInputLayout");
  CHECK_HR(d->CreateInputLayout(kTexColourPos, 3, g_Builtins.vs[kProgTextured], &g_Builtins.layouts[1]),
           "GR_D3D_Device->CreateInputLayout");
  // Made against the unlit program, yet GR_BuiltinLayout returns it by stride alone, so the lit
  // program's inputs must stay compatible with it.
  CHECK_HR(d->CreateInputLayout(kPosNormColourTex, 4, g_Builtins.vs[kProg3DUnlit], &g_Builtins.layouts[2]),
           "GR_D3D_Device->CreateInputLayout");
}

void GR_BuiltinShaders_Release() {
  for (auto& v : g_Builtins.vs) SafeRelease(v);
  for (auto& p : g_Builtins.ps) SafeRelease(p);
  for (auto& p : g_Builtins.plain) SafeRelease(p);
  SafeRelease(g_Builtins.white);
  for (auto& l : g_Builtins.layouts) SafeRelease(l);
  // The cached layouts were made against the vertex programs released above, so they go too. The
  // hit index is reset with the entries it points into.
  for (LayoutCache& c : g_Builtins.caches) {
    for (auto& e : c.entries) SafeRelease(e.second);
    c.entries.clear();
    c.lastHit = -1;
  }
}

VertexShader* GR_BuiltinVertexProgram(int pair) { return pair >= 0 && pair < 4 ? g_Builtins.vs[pair] : nullptr; }
PixelShader* GR_BuiltinPixelProgram(int pair) { return pair >= 0 && pair < 4 ? g_Builtins.ps[pair] : nullptr; }
PixelShader* GR_BuiltinPlainPixelProgram(int pair) {
  return pair >= 0 && pair < 4 ? g_Builtins.plain[pair] : nullptr;
}

PixelShader* GR_BuiltinWhitePixelProgram() { return g_Builtins.white; }

// The cases match the strides of the three element tables above; a new built-in layout needs a
// case here.
InputLayout* GR_BuiltinLayout(int32_t stride) {
  switch (stride) {
    case 16: return g_Builtins.layouts[0];
    case 24: return g_Builtins.layouts[1];
    case 36: return g_Builtins.layouts[2];
    default: return nullptr;
  }
}

// The test for a missing vertex program comes before the lookup. Otherwise a null layout would be
// cached for the format and still be returned once the programs exist.
InputLayout* GR_BuiltinLayoutForFormat(int pair, int32_t format) {
  if (pair < 0 || pair >= 4 || g_Builtins.vs[pair] == nullptr) return nullptr;
  LayoutCache& c = g_Builtins.caches[pair];
  return InputLayout_ForFormat(format, &c.entries, &c.lastHit, g_Builtins.vs[pair]);
}

void GR_ForgetFormatLayouts(int32_t format) {
  for (LayoutCache& c : g_Builtins.caches) InputLayoutCache_Forget(&c.entries, &c.lastHit, format);
  ShaderProgram_ForgetFormat(format);
}

void Shader_InitBuiltins() { GR_BuiltinShaders_Init(); }
