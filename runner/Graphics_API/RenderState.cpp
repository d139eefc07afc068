/*
 * Holds the wanted render and sampler states beside the values last sent, and passes just the
 * differences to the state manager. Setters change the wanted copy and mark entries in dirty
 * masks; RenderState_Flush sends the marked entries and clears the masks. The state stack saves
 * wanted values and restores them through the same setters, so a pop reaches the state manager at
 * the next flush. The GR_ setters turn named settings into state words, and some also keep flags
 * that GR_ApplyDefaultStates reads back. RenderState_InitDefaults has to run first, as it fills
 * both copies and marks the whole set dirty.
 */
#include "runner/Graphics_API/RenderState.h"

#include <cstring>

#include "runner/Code/Console.h"
#include "runner/Graphics_API/Display.h"
#include "runner/Graphics_API/StateManager.h"
#include "runner/Graphics_API/TextureStage.h"
#include "runner/Graphics_API/VertexBatch.h"

RenderStateBlock g_RenderState;
// GR_SetZTest reads this when called; changing it does not by itself alter the depth state.
bool g_3DMode = false;

namespace {

// States are stored as 32-bit words, so floats travel as their bit pattern: 1.0f is 0x3F800000.
// memcpy avoids the undefined behaviour of reading a float through an integer pointer.
uint32_t FloatBits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}
float BitsFloat(uint32_t u) {
  float f;
  std::memcpy(&f, &u, 4);
  return f;
}

// The sampler states do not fit one 64-bit mask, and a shift by 64 or more is undefined, so index
// 70 goes to bit 6 of the high mask.
void SetSamplerDirty(int index, bool dirty) {
  RenderStateBlock& b = g_RenderState;
  if (index < 64) {
    const uint64_t bit = uint64_t{1} << index;
    b.samplerDirtyLow = dirty ? (b.samplerDirtyLow | bit) : (b.samplerDirtyLow & ~bit);
  } else {
    const uint32_t bit = 1u << (index - 64);
    b.samplerDirtyHigh = dirty ? (b.samplerDirtyHigh | bit) : (b.samplerDirtyHigh & ~bit);
  }
}

bool SamplerDirty(int index) {
  const RenderStateBlock& b = g_RenderState;
  return index < 64 ? ((b.samplerDirtyLow >> index) & 1) != 0 : ((b.samplerDirtyHigh >> (index - 64)) & 1) != 0;
}

// anyDirty is derived from the three masks, so it has to be refreshed whenever one of them
// changes.
void Recompute() {
  const RenderStateBlock& b = g_RenderState;
  g_RenderState.anyDirty = b.renderDirty != 0 || b.samplerDirtyLow != 0 || b.samplerDirtyHigh != 0;
}

// index is the flat number across stages and is not range-checked here.
void SetSamplerIndex(int index, uint32_t value) {
  RenderStateBlock& b = g_RenderState;
  if (b.wantedSampler[index] == value) return;
  // Compared with the sent value, not the previous wanted one: going back to what was last sent
  // clears the bit, and the flush skips the entry.
  SetSamplerDirty(index, value != b.sentSampler[index]);
  b.wantedSampler[index] = value;
  Recompute();
}

// Positional: entry i is the default of render state i, so the order must follow the kRS_ indices.
// Float states are given as bit patterns.
constexpr uint32_t kRenderDefaults[kRenderStateCount] = {
    0, 0, 3, 2, 1, 0, 5, 6, 0, 4, 0, 5, 1, 0, 0, 0, 1, 0 /* 0.0f */, 0x3F800000u /* 1.0f */,
    0, 0, 0, 0, 3, 15, 0, 1, 1, 1, 8, 0, 0xFFFFFFFFu, 0xFFFFFFFFu, 0, 5, 6};
// One stage's worth, indexed by k; RenderState_InitDefaults copies it into each stage.
constexpr uint32_t kSamplerDefaults[kSamplerStatesPerStage] = {
    1, 1, 0, 0, 1, 0 /* 0.0f */, 0x41800000u /* 16.0f */, 0 /* 0.0f */, 16, 2};

// Goes through the setters, so only words that differ from the sent ones end up dirty.
void Restore(const RenderStateEntry& e) {
  for (int i = 0; i < kRenderStateCount; ++i) RenderState_Set(i, e.render[i]);
  for (int i = 0; i < kSamplerStateCount; ++i) SetSamplerIndex(i, e.sampler[i]);
}

}  // namespace

// index must be from 0 to kRenderStateCount - 1, as nothing here checks it. If 1 was sent, setting
// 0 marks the state dirty, and setting 1 again before a flush unmarks it.
void RenderState_Set(int index, uint32_t value) {
  RenderStateBlock& b = g_RenderState;
  if (b.wantedRender[index] == value) return;
  const uint64_t bit = uint64_t{1} << index;
  b.renderDirty = value == b.sentRender[index] ? (b.renderDirty & ~bit) : (b.renderDirty | bit);
  b.wantedRender[index] = value;
  Recompute();
}

void RenderState_SetFloat(int index, float value) { RenderState_Set(index, FloatBits(value)); }

// Stages lie one after another in the flat arrays. Neither stage nor k is checked, unlike in the
// getters.
void SamplerState_Set(int stage, int k, uint32_t value) { SetSamplerIndex(stage * kSamplerStatesPerStage + k, value); }
void SamplerState_SetFloat(int stage, int k, float value) { SamplerState_Set(stage, k, FloatBits(value)); }

// Returns the wanted value, which may not have been flushed yet; an index out of range reads as 0.
uint32_t RenderState_Get(int index) {
  return index >= 0 && index < kRenderStateCount ? g_RenderState.wantedRender[index] : 0;
}
float RenderState_GetFloat(int index) { return BitsFloat(RenderState_Get(index)); }

uint32_t SamplerState_Get(int stage, int k) {
  if (stage < 0 || stage >= kSamplerStages || k < 0 || k >= kSamplerStatesPerStage) return 0;
  return g_RenderState.wantedSampler[stage * kSamplerStatesPerStage + k];
}
float SamplerState_GetFloat(int stage, int k) { return BitsFloat(SamplerState_Get(stage, k)); }

// The value from the last flush that sent this state, or the default filled in by
// RenderState_InitDefaults if none has.
uint32_t SamplerState_GetSent(int stage, int k) {
  if (stage < 0 || stage >= kSamplerStages || k < 0 || k >= kSamplerStatesPerStage) return 0;
  return g_RenderState.sentSampler[stage * kSamplerStatesPerStage + k];
}

bool RenderState_IsDirty() { return g_RenderState.anyDirty; }

// Sends in ascending index order, render states before sampler states. The masks are cleared after
// both loops, because the loops still test them.
void RenderState_Flush() {
  RenderStateBlock& b = g_RenderState;
  if (b.renderDirty != 0) {
    for (int i = 0; i < kRenderStateCount; ++i) {
      if (((b.renderDirty >> i) & 1) == 0) continue;
      StateManager_SetRenderState(i, b.wantedRender[i]);
      b.sentRender[i] = b.wantedRender[i];
    }
  }
  if (b.samplerDirtyLow != 0 || b.samplerDirtyHigh != 0) {
    for (int i = 0; i < kSamplerStateCount; ++i) {
      if (!SamplerDirty(i)) continue;
      StateManager_SetSamplerState(i / kSamplerStatesPerStage, i % kSamplerStatesPerStage, b.wantedSampler[i]);
      b.sentSampler[i] = b.wantedSampler[i];
    }
  }
  b.renderDirty = 0;
  b.samplerDirtyLow = 0;
  b.samplerDirtyHigh = 0;
  b.anyDirty = false;
}

// Resends the render states even where nothing changed, and the sampler states of stage 0. Later
// stages are sent only where they were already dirty, which is why the sampler mask is extended
// with |= and not assigned.
void RenderState_ApplyAll() {
  RenderStateBlock& b = g_RenderState;
  b.renderDirty = (uint64_t{1} << kRenderStateCount) - 1;
  b.samplerDirtyLow |= (uint64_t{1} << kSamplerStatesPerStage) - 1;
  b.anyDirty = true;
  RenderState_Flush();
}

void RenderState_InitDefaults() {
  RenderStateBlock& b = g_RenderState;
  for (int i = 0; i < kSamplerStages; ++i) {
    b.interpolate[i] = true;
    b.repeat[i] = false;
  }
  b.fogEnabled = false;
  b.fogColour = 0;
  b.fogStart = 0.0f;
  b.fogEnd = 1.0f;
  b.zTestWanted = true;
  b.perspective = true;
  std::memcpy(b.wantedRender, kRenderDefaults, sizeof kRenderDefaults);
  // The sent copy is filled as if the defaults had gone out. They have not, so the masks below are
  // set in full to make the next flush send them.
  std::memcpy(b.sentRender, kRenderDefaults, sizeof kRenderDefaults);
  for (int s = 0; s < kSamplerStages; ++s) {
    std::memcpy(b.wantedSampler + s * kSamplerStatesPerStage, kSamplerDefaults, sizeof kSamplerDefaults);
    std::memcpy(b.sentSampler + s * kSamplerStatesPerStage, kSamplerDefaults, sizeof kSamplerDefaults);
  }
  b.renderDirty = (uint64_t{1} << kRenderStateCount) - 1;
  b.samplerDirtyLow = ~uint64_t{0};
  // Sets bits just for the sampler states numbered 64 and up that exist.
  b.samplerDirtyHigh = (1u << (kSamplerStateCount - 64)) - 1;
  b.anyDirty = true;
  // Forgets saved entries; their contents stay in the array.
  b.stackCount = 0;
}

// Saves wanted values, so changes not yet flushed are included. Flags kept beside the words, such
// as repeat, interpolate and zTestWanted, are not part of an entry. A full stack saves nothing and
// returns false, so the caller must not pop for that push.
bool RenderState_Push() {
  RenderStateBlock& b = g_RenderState;
  if (b.stackCount >= kRenderStateStackSize) {
    DebugConsole->Output("GPU state stack has run out of space\n");
    return false;
  }
  RenderStateEntry& e = b.stack[b.stackCount++];
  std::memcpy(e.render, b.wantedRender, sizeof e.render);
  std::memcpy(e.sampler, b.wantedSampler, sizeof e.sampler);
  return true;
}

void RenderState_Pop() {
  RenderStateBlock& b = g_RenderState;
  if (b.stackCount <= 0) {
    DebugConsole->Output("Attempting to drop below bottom of GPU state stack\n");
    // Slot 0 is not erased by a pop, so an extra pop applies the outermost saved entry again and
    // leaves the count at 0.
    Restore(b.stack[0]);
    return;
  }
  --b.stackCount;
  Restore(b.stack[b.stackCount]);
}

// State 0 is left out, so state i starts at byte (i - 1) * 4. Bytes go lowest first whatever the
// machine's order: 0x3F800000 is written as 00 00 80 3F. The buffer has room for 35 states, so
// kRenderStateCount may not exceed 36.
void RenderState_Write(uint8_t out[35 * 4]) {
  for (int i = 1; i < kRenderStateCount; ++i) {
    const uint32_t v = g_RenderState.wantedRender[i];
    uint8_t* p = out + (i - 1) * 4;
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
  }
}

// Sets the base states again while keeping the wanted depth test, the fog and stage 0's repeat
// flag, which it applies to the other stages too. Without a device it does nothing.
void GR_ApplyDefaultStates() {
  if (g_Display.device == nullptr) return;
  // Reset before GR_SetTextureStage below uses it as the stage to clear.
  GR_BaseTextureStage = 0;
  StateManager_ResetDefaults();
  RenderState_Set(kRS_BlendEnable, 1);
  GR_SetZTest(g_RenderState.zTestWanted);
  const RenderStateBlock& b = g_RenderState;
  // The casts lose nothing for values stored by GR_SetFog, which are whole numbers in the 16-bit
  // range.
  GR_SetFog(b.fogEnabled, b.fogColour, static_cast<int32_t>(b.fogStart), static_cast<int32_t>(b.fogEnd));
  GR_SetTextureStage(GR_BaseTextureStage, nullptr);
  GR_SetTextureInterpolationAll((g_Display.displayFlags & kDisplayFlagInterpolate) != 0);
  FlushVertexBatch();
  GR_SetTextureRepeatAll(g_RenderState.repeat[0]);
  // Comes last so that the values set above are part of what is sent.
  RenderState_ApplyAll();
}

void RenderState_ApplyDefaults() { GR_ApplyDefaultStates(); }
void RenderState_Reapply() { RenderState_ApplyAll(); }

void RenderState_SetWorldIdentity() {
  static const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  GR_SetMatrix(kMatrixWorld, kIdentity);
}

// ---- named setters ----------------------------------------------------------------------

void GR_SetAlphaTestEnable(bool on) {
  // Without a device the request is dropped, not remembered.
  if (g_Display.device != nullptr) RenderState_Set(kRS_AlphaTestEnable, on ? 1 : 0);
}
void GR_SetAlphaTestRef(int32_t ref) { RenderState_Set(kRS_AlphaRef, static_cast<uint32_t>(ref)); }

// The same pair of factors serves colour and alpha.
void GR_SetBlendModeExt(int32_t src, int32_t dest) {
  RenderState_Set(kRS_SrcBlend, static_cast<uint32_t>(src));
  RenderState_Set(kRS_DestBlend, static_cast<uint32_t>(dest));
  RenderState_Set(kRS_SrcBlendAlpha, static_cast<uint32_t>(src));
  RenderState_Set(kRS_DestBlendAlpha, static_cast<uint32_t>(dest));
}

void GR_SetBlendMode(int32_t mode) {
  switch (mode) {
    case 1: GR_SetBlendModeExt(5, 2); break;
    case 2: GR_SetBlendModeExt(5, 4); break;
    case 3: GR_SetBlendModeExt(1, 4); break;
    // Mode 0 and unknown modes land here.
    default: GR_SetBlendModeExt(5, 6); break;
  }
}

void GR_SetColourWriteEnable(bool r, bool g, bool b, bool a) {
  // One bit per channel: red, green and blue without alpha give 1 + 2 + 4 = 7.
  RenderState_Set(kRS_ColourWriteEnable, (r ? 1u : 0u) | (g ? 2u : 0u) | (b ? 4u : 0u) | (a ? 8u : 0u));
}
void GR_SetCulling(bool on) { RenderState_Set(kRS_CullMode, on ? 2 : 0); }
void GR_SetShading(bool smooth) { RenderState_Set(kRS_Shading, smooth ? 2 : 1); }
void GR_SetZWrite(bool on) { RenderState_Set(kRS_ZWriteEnable, on ? 1 : 0); }
void GR_SetZTest(bool on) {
  // The wish is kept apart from the state word, because outside 3D mode the word is 0 whatever was
  // asked. A later call can then pass the wish back in.
  g_RenderState.zTestWanted = on;
  RenderState_Set(kRS_ZTestEnable, on && g_3DMode ? 1 : 0);
}
// Records the flag only; no state word changes.
void GR_SetPerspective(bool on) { g_RenderState.perspective = on; }
void GR_SetLighting(bool on) { RenderState_Set(kRS_Lighting, on ? 1 : 0); }

void GR_SetFog(bool on, uint32_t colour, int32_t start, int32_t end) {
  RenderStateBlock& b = g_RenderState;
  // The start and end travel as 16-bit signed values.
  const float s = static_cast<float>(static_cast<int16_t>(static_cast<uint16_t>(start)));
  // Values beyond the 16-bit range wrap: 40000 becomes -25536.
  const float e = static_cast<float>(static_cast<int16_t>(static_cast<uint16_t>(end)));
  b.fogEnabled = on;
  // Alpha is forced to full, so 0x000000FF is stored as 0xFF0000FF.
  b.fogColour = colour | 0xFF000000u;
  b.fogStart = s;
  b.fogEnd = e;
  if (on) {
    RenderState_Set(kRS_FogEnable, 1);
    RenderState_Set(kRS_FogMode, 3);
    RenderState_Set(kRS_FogColour, b.fogColour);
    RenderState_SetFloat(kRS_FogStart, s);
    RenderState_SetFloat(kRS_FogEnd, e);
  } else {
    // The other fog words keep their old values; the new ones are held in the block until fog is
    // switched on.
    RenderState_Set(kRS_FogEnable, 0);
  }
}

void GR_SetTextureInterpolationAll(bool on) {
  for (int s = 0; s < kSamplerStages; ++s) {
    g_RenderState.interpolate[s] = on;
    SamplerState_Set(s, kSS_MagFilter, on ? 1 : 0);
    SamplerState_Set(s, kSS_MinFilter, on ? 1 : 0);
  }
}

void GR_SetTextureInterpolationStage(int stage, bool on) {
  if (stage < 0 || stage >= kSamplerStages) return;
  g_RenderState.interpolate[stage] = on;
  SamplerState_Set(stage, kSS_MagFilter, on ? 1 : 0);
  SamplerState_Set(stage, kSS_MinFilter, on ? 1 : 0);
}

void GR_SetTextureRepeatAll(bool on) {
  for (int s = 0; s < kSamplerStages; ++s) {
    g_RenderState.repeat[s] = on;
    // The address word is 0 for repeat and 1 otherwise, the reverse of the flag.
    SamplerState_Set(s, kSS_AddressU, on ? 0 : 1);
    SamplerState_Set(s, kSS_AddressV, on ? 0 : 1);
  }
}

// Turns repeat on for the lifetime of the object. The batch is flushed first so that vertices
// queued earlier are not drawn with the new addressing. The address words are saved along with the
// flags, since SamplerState_Set can give them values that the flags do not reflect.
TextureRepeatScope::TextureRepeatScope() {
  FlushVertexBatch();
  for (int s = 0; s < kSamplerStages; ++s) {
    flags_[s] = g_RenderState.repeat[s];
    u_[s] = SamplerState_Get(s, kSS_AddressU);
    v_[s] = SamplerState_Get(s, kSS_AddressV);
  }
  GR_SetTextureRepeatAll(true);
}

TextureRepeatScope::~TextureRepeatScope() {
  // Vertices queued inside the scope have to go out before the old addressing returns.
  FlushVertexBatch();
  for (int s = 0; s < kSamplerStages; ++s) {
    g_RenderState.repeat[s] = flags_[s];
    SamplerState_Set(s, kSS_AddressU, u_[s]);
    SamplerState_Set(s, kSS_AddressV, v_[s]);
  }
}

void GR_SetTextureRepeatStage(int stage, bool on) {
  if (stage < 0 || stage >= kSamplerStages) return;
  g_RenderState.repeat[stage] = on;
  SamplerState_Set(stage, kSS_AddressU, on ? 0 : 1);
  SamplerState_Set(stage, kSS_AddressV, on ? 0 : 1);
}

// The argument is ignored; the call's one effect is to flush the batch.
void GR_SetTextureBlending(bool) { FlushVertexBatch(); }

bool GR_GetAlphaTestEnable() { return RenderState_Get(kRS_AlphaTestEnable) != 0; }
int32_t GR_GetAlphaTestRef() { return static_cast<int32_t>(RenderState_Get(kRS_AlphaRef)); }
// Reports stage 0 alone, so a different setting made for another stage does not show; the repeat
// getter works the same way.
bool GR_GetTextureInterpolation() { return g_RenderState.interpolate[0]; }
bool GR_GetTextureRepeat() { return g_RenderState.repeat[0]; }
