// The render-state block and the state manager on the recording device: dirty tracking, the
// state stack, fog, the objects and constant buffers a draw sends.
#include <cmath>
#include <random>

#include "runner/Graphics_API/Shader.h"
#include "runner/Support/GameFile.h"
#include "tests/runner/Graphics_API/BatchTestSupport.h"

namespace render_state_test {

using namespace host::gpu;

using batchtest::BatchTest;

// Every vertex sits at the origin because the tests look at the states and objects sent with the
// draw, not at pixels. The flush matters: it turns the allocated vertices into a recorded draw, so
// the recorder has a new entry when this returns. The stride of 16 is passed by hand and must
// match the size of VertexPosColour, which the indexing below uses.
void DrawOne() {
  auto* v = static_cast<VertexPosColour*>(AllocBatchVertices(kPrimTriangleList, nullptr, 16, 3));
  for (int i = 0; i < 3; ++i) v[i] = {0, 0, 0, 0xFFFFFFFFu};
  FlushVertexBatch();
}

// The offset counts bytes, not floats, and is not checked against the vector, so the caller must
// know that four bytes exist there. memcpy avoids reading a float through a byte pointer.
float FloatAt(const std::vector<uint8_t>& bytes, size_t offset) {
  float f;
  std::memcpy(&f, bytes.data() + offset, 4);
  return f;
}
int32_t IntAt(const std::vector<uint8_t>& bytes, size_t offset) {
  int32_t i;
  std::memcpy(&i, bytes.data() + offset, 4);
  return i;
}

TEST_F(BatchTest, DefaultsAreTheTableValues) {
  RenderState_InitDefaults();
  EXPECT_EQ(RenderState_Get(kRS_FillMode), 3u);
  EXPECT_EQ(RenderState_Get(kRS_SrcBlend), 5u);
  EXPECT_EQ(RenderState_Get(kRS_DestBlend), 6u);
  EXPECT_EQ(RenderState_Get(kRS_ZFunc), 4u);
  EXPECT_EQ(RenderState_GetFloat(kRS_FogEnd), 1.0f);
  // State 23 is addressed by its bare index.
  EXPECT_EQ(RenderState_Get(23), 3u);
  EXPECT_EQ(RenderState_Get(kRS_StencilReadMask), 0xFFFFFFFFu);
  EXPECT_EQ(SamplerState_GetFloat(7, kSS_MaxMip), 16.0f);
  EXPECT_EQ(SamplerState_Get(3, kSS_MaxAniso), 16u);
  EXPECT_EQ(SamplerState_Get(0, kSS_MipEnable), 2u);
  // The last three reads are just out of range and must give 0: render states end at 35, sampler
  // stages at 7 and the states of a stage at 9.
  EXPECT_EQ(RenderState_Get(36), 0u);
  EXPECT_EQ(SamplerState_Get(8, 0), 0u);
  EXPECT_EQ(SamplerState_GetSent(0, 10), 0u);
}

TEST_F(BatchTest, SettingBackToTheSentValueClearsTheDirtyBit) {
  // Dirtiness compares the wanted value with the sent one, so going on and off again without a
  // flush leaves nothing to send. This relies on culling being off in what was last sent.
  GR_SetCulling(true);
  EXPECT_TRUE(RenderState_IsDirty());
  GR_SetCulling(false);
  EXPECT_FALSE(RenderState_IsDirty());
  SamplerState_Set(7, kSS_MipEnable, 1);  // the last of the 80 sampler states
  EXPECT_TRUE(RenderState_IsDirty());
  // 2 is the default of this state, so this restores the sent value and the bit of the very last
  // sampler state has to clear.
  SamplerState_Set(7, kSS_MipEnable, 2);
  EXPECT_FALSE(RenderState_IsDirty());
}

TEST_F(BatchTest, StatesWithoutVisibleEffectStillForceAFlush) {
  // The first DrawOne gives one draw. The two allocations after it have the same format and would
  // merge into one more, but the state change between them must split them, which makes three.
  // Adding 1 to the current value guarantees a real change whatever the state held.
  for (int index : {kRS_AlphaFunc, kRS_SepAlphaEnable}) {
    Rec().Reset();
    DrawOne();
    AllocBatchVertices(kPrimTriangleList, nullptr, 16, 3);
    RenderState_Set(index, RenderState_Get(index) + 1);
    AllocBatchVertices(kPrimTriangleList, nullptr, 16, 3);
    FlushVertexBatch();
    EXPECT_EQ(Rec().draws.size(), 3u) << index;
  }
}

TEST_F(BatchTest, StackHoldsThirtyTwoEntries) {
  // Each entry gets its own AlphaRef, 0 to 31, so the pops below can tell exactly which copy came
  // back.
  for (int i = 0; i < 32; ++i) {
    RenderState_Set(kRS_AlphaRef, static_cast<uint32_t>(i));
    RenderState_Push();
  }
  EXPECT_EQ(consoles_.Debug(), "");
  RenderState_Set(kRS_AlphaRef, 99);
  // The 33rd push must be refused without damage: the message appears, the count stays 32 and the
  // top entry still holds 31 instead of 99.
  RenderState_Push();
  EXPECT_EQ(consoles_.Debug(), "GPU state stack has run out of space\n");
  EXPECT_EQ(g_RenderState.stackCount, 32);
  EXPECT_EQ(g_RenderState.stack[31].render[kRS_AlphaRef], 31u);
  for (int i = 31; i >= 0; --i) {
    RenderState_Pop();
    EXPECT_EQ(RenderState_Get(kRS_AlphaRef), static_cast<uint32_t>(i));
  }
  // The console text accumulates, so without clearing it the next comparison would also see the
  // overflow message.
  consoles_.Clear();
  RenderState_Set(kRS_AlphaRef, 77);
  RenderState_Pop();
  EXPECT_EQ(consoles_.Debug(), "Attempting to drop below bottom of GPU state stack\n");
  EXPECT_EQ(RenderState_Get(kRS_AlphaRef), 0u);  // entry 0 restored
}

TEST_F(BatchTest, PopOnANeverUsedStackRestoresZeros) {
  RenderState_InitDefaults();
  // The stack is global and popped entries keep their contents, so entry 0 may still hold states
  // pushed earlier. Zeroing it makes the result certain: SrcBlend goes from its default 5 to 0,
  // which shows that the pop copied the entry even though nothing was pushed.
  std::memset(g_RenderState.stack, 0, sizeof g_RenderState.stack);
  RenderState_Pop();
  EXPECT_EQ(RenderState_Get(kRS_SrcBlend), 0u);
  EXPECT_EQ(consoles_.Debug(), "Attempting to drop below bottom of GPU state stack\n");
}

// The restored values equal the ones already sent, so a pop that marked everything dirty without
// comparing would fail here.
TEST_F(BatchTest, PopMarksOnlyChangedStatesDirty) {
  RenderState_Push();
  RenderState_Pop();
  EXPECT_FALSE(RenderState_IsDirty());
}

// Random sets, pushes, pops and flushes of all 36 render and 80 sampler states against the rules:
// a state is dirty exactly while its wanted value differs from the one last sent, a flush sends
// every wanted value, the stack keeps 32 copies and a pop below the bottom restores entry 0.
TEST_F(BatchTest, RandomStateTrafficFollowsTheDirtyAndStackRules) {
  // Both kinds of state share one index here: 0 to 35 are the render states, 36 to 115 the sampler
  // states.
  struct Model {
    uint32_t wanted[kRenderStateCount + kSamplerStateCount];
    uint32_t sent[kRenderStateCount + kSamplerStateCount];
  };
  constexpr int kAll = kRenderStateCount + kSamplerStateCount;
  const auto read = [](Model* m) {
    for (int i = 0; i < kRenderStateCount; ++i) {
      m->wanted[i] = g_RenderState.wantedRender[i];
      m->sent[i] = g_RenderState.sentRender[i];
    }
    for (int i = 0; i < kSamplerStateCount; ++i) {
      m->wanted[kRenderStateCount + i] = g_RenderState.wantedSampler[i];
      m->sent[kRenderStateCount + i] = g_RenderState.sentSampler[i];
    }
  };
  // The fixed seed gives the same traffic on every run, so the round and step printed by a failure
  // can be reached again.
  std::mt19937 random(20270105);
  for (int round = 0; round < 20; ++round) {
    RenderState_InitDefaults();
    RenderState_Flush();
    Model model;
    read(&model);
    // Each round starts with an empty model stack, while the previous round may have ended with
    // entries pushed. The stackCount check therefore also requires RenderState_InitDefaults to
    // empty the real stack.
    std::vector<std::vector<uint32_t>> stack;
    // Entry 0 as the last push into it left it (a pop below the bottom restores it as it stands).
    std::vector<uint32_t> bottom(g_RenderState.stack[0].render, g_RenderState.stack[0].render + kRenderStateCount);
    bottom.insert(bottom.end(), g_RenderState.stack[0].sampler, g_RenderState.stack[0].sampler + kSamplerStateCount);
    for (int step = 0; step < 400; ++step) {
      // Out of 100 steps about 70 set a state, 12 push, 12 pop and 6 flush. With pushes and pops
      // equally likely, the depth wanders and pops also hit an empty stack.
      const uint32_t what = random() % 100;
      if (what < 70) {
        const int index = static_cast<int>(random() % kAll);
        // Few values, so that states often go back to what was sent.
        const uint32_t value = random() % 3 == 0 ? model.sent[index] : random() % 4;
        if (index < kRenderStateCount) {
          RenderState_Set(index, value);
        } else {
          // Splits the flat index into stage and state. With ten states per stage, index 93 gives
          // k = 57, which is stage 5, state 7.
          const int k = index - kRenderStateCount;
          SamplerState_Set(k / kSamplerStatesPerStage, k % kSamplerStatesPerStage, value);
        }
        model.wanted[index] = value;
      } else if (what < 82) {
        // A push onto a full stack changes nothing in the model, but the real push below is still
        // made, so its refusal is tested too. A push that lands in entry 0 also replaces what a
        // later pop below the bottom restores.
        if (stack.size() < 32) {
          stack.emplace_back(model.wanted, model.wanted + kAll);
          if (stack.size() == 1) bottom = stack[0];
        }
        RenderState_Push();
      } else if (what < 94) {
        // This has to be a copy, taken before pop_back destroys the entry. Only the wanted values
        // are overwritten, since a pop sends nothing.
        const std::vector<uint32_t> back = stack.empty() ? bottom : stack.back();
        if (!stack.empty()) stack.pop_back();
        std::copy(back.begin(), back.end(), model.wanted);
        RenderState_Pop();
      } else {
        RenderState_Flush();
        std::copy(model.wanted, model.wanted + kAll, model.sent);
      }
      Model seen;
      read(&seen);
      // The expected flag is worked out afresh from all 116 states after each step, so a dirty bit
      // left over or lost by any earlier operation shows up at once. The checks are ASSERTs
      // because later steps would build on a wrong state.
      bool dirty = false;
      for (int i = 0; i < kAll; ++i) {
        ASSERT_EQ(seen.wanted[i], model.wanted[i]) << "round " << round << " step " << step << " state " << i;
        ASSERT_EQ(seen.sent[i], model.sent[i]) << "round " << round << " step " << step << " state " << i;
        dirty = dirty || model.wanted[i] != model.sent[i];
      }
      ASSERT_EQ(RenderState_IsDirty(), dirty) << "round " << round << " step " << step;
      ASSERT_EQ(g_RenderState.stackCount, static_cast<int32_t>(stack.size()));
    }
  }
  // The random values are in global state, so the defaults are put back for whatever runs next.
  RenderState_InitDefaults();
}

TEST_F(BatchTest, FogStartAndEndAreSixteenBitSigned) {
  // Both distances are narrowed to 16 bits: 70000 - 65536 = 4464 and -70000 + 65536 = -4464. The
  // colour is passed without alpha and stored with 0xFF in the top byte.
  GR_SetFog(true, 0x123456, 70000, -70000);
  EXPECT_EQ(RenderState_GetFloat(kRS_FogStart), 4464.0f);
  EXPECT_EQ(RenderState_GetFloat(kRS_FogEnd), -4464.0f);
  EXPECT_EQ(RenderState_Get(kRS_FogColour), 0xFF123456u);
  EXPECT_EQ(RenderState_Get(kRS_FogMode), 3u);
  EXPECT_EQ(g_RenderState.fogStart, 4464.0f);
  GR_SetFog(false, 0, 5, 6);
  EXPECT_EQ(RenderState_Get(kRS_FogEnable), 0u);
  EXPECT_EQ(RenderState_GetFloat(kRS_FogStart), 4464.0f);  // off touches only the switch
}

TEST_F(BatchTest, NamedSetters) {
  struct Case {
    int mode;
    uint32_t src, dest;
  };
  // The separate alpha factors must follow the colour factors in each case. Mode 9 is outside the
  // known modes and gives the same pair as mode 0.
  for (const Case c : {Case{1, 5, 2}, Case{2, 5, 4}, Case{3, 1, 4}, Case{0, 5, 6}, Case{9, 5, 6}}) {
    GR_SetBlendMode(c.mode);
    EXPECT_EQ(RenderState_Get(kRS_SrcBlend), c.src);
    EXPECT_EQ(RenderState_Get(kRS_DestBlend), c.dest);
    EXPECT_EQ(RenderState_Get(kRS_SrcBlendAlpha), c.src);
    EXPECT_EQ(RenderState_Get(kRS_DestBlendAlpha), c.dest);
  }
  GR_SetColourWriteEnable(true, false, true, false);
  // The flags become bits in argument order, so the first and third give 1 + 4 = 5.
  EXPECT_EQ(RenderState_Get(kRS_ColourWriteEnable), 5u);
  GR_SetShading(false);
  EXPECT_EQ(RenderState_Get(kRS_Shading), 1u);
  GR_SetTextureRepeatStage(2, true);
  EXPECT_EQ(SamplerState_Get(2, kSS_AddressU), 0u);
  GR_SetTextureRepeatAll(false);
  // Stage 2 was set to repeat just above, so a 1 here shows that the call for all stages overrides
  // the setting of a single one.
  EXPECT_EQ(SamplerState_Get(2, kSS_AddressV), 1u);
  EXPECT_FALSE(GR_GetTextureRepeat());
  GR_SetTextureInterpolationStage(9, false);  // ignored
  GR_SetTextureInterpolationAll(false);
  EXPECT_EQ(SamplerState_Get(5, kSS_MinFilter), 0u);
  EXPECT_FALSE(GR_GetTextureInterpolation());
  GR_SetAlphaTestEnable(true);
  GR_SetAlphaTestRef(128);
  EXPECT_TRUE(GR_GetAlphaTestEnable());
  EXPECT_EQ(GR_GetAlphaTestRef(), 128);
}

TEST_F(BatchTest, DepthTestReachesTheStateOnlyInThreeDMode) {
  // Outside 3D mode the request must leave the render state at 0. The setter is called again after
  // the switch because the test does not rely on the mode change alone applying the earlier
  // request.
  GR_SetZTest(true);
  EXPECT_EQ(RenderState_Get(kRS_ZTestEnable), 0u);
  g_3DMode = true;
  GR_SetZTest(true);
  EXPECT_EQ(RenderState_Get(kRS_ZTestEnable), 1u);
}

TEST_F(BatchTest, SaveFormHoldsStatesOneToThirtyFive) {
  RenderState_Set(kRS_ZTestEnable, 1);
  RenderState_Set(kRS_DestBlendAlpha, 0x01020304);
  // State 0 is left out, so state n lies at byte (n - 1) * 4 and the 35 states fill 140 bytes.
  // DestBlendAlpha is state 35, at byte 136. Words are little-endian: 0x01020304 begins with 4 and
  // ends with 1.
  uint8_t bytes[35 * 4];
  RenderState_Write(bytes);
  EXPECT_EQ(bytes[0], 1);
  EXPECT_EQ(bytes[34 * 4], 4);
  EXPECT_EQ(bytes[34 * 4 + 3], 1);
}

TEST_F(BatchTest, AlternatingBlendModesMakeAnObjectPerDraw) {
  for (int i = 0; i < 4; ++i) {
    GR_SetBlendMode(i % 2);
    DrawOne();
  }
  // Modes 0 and 1 take turns, so two objects could serve all four draws. The count of 4 pins down
  // that returning to an earlier combination creates a new object.
  EXPECT_EQ(Rec().Count(Call::kCreateBlendState), 4u);
  EXPECT_EQ(Rec().draws[1].blend.renderTarget.destBlend, Blend::kOne);
  EXPECT_EQ(Rec().draws[2].blend.renderTarget.destBlend, Blend::kInvSrcAlpha);
}

TEST_F(BatchTest, ConstantBuffersCarryFogAlphaAndMatrices) {
  // End equal to start would make the reciprocal of the range a division by zero; the value
  // expected in its place is 1. The lowest colour byte is red, so 0x0000FF arrives as 1.0 followed
  // by 0.0.
  GR_SetFog(true, 0x0000FF, 10, 10);  // red fog, end equal to start
  GR_SetAlphaTestEnable(true);
  GR_SetAlphaTestRef(51);
  const float world[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};
  GR_SetMatrix(kMatrixWorld, world);
  DrawOne();
  ASSERT_EQ(Rec().draws.size(), 1u);
  const DrawRecord& d = Rec().draws[0];
  ASSERT_EQ(d.vsConstants[1].size(), 16u);
  EXPECT_EQ(IntAt(d.vsConstants[1], 4), 1);
  EXPECT_EQ(FloatAt(d.vsConstants[1], 8), 10.0f);
  EXPECT_EQ(FloatAt(d.vsConstants[1], 12), 1.0f);  // rcpfogrange
  ASSERT_EQ(d.psConstants[0].size(), 32u);
  EXPECT_EQ(IntAt(d.psConstants[0], 0), 1);
  EXPECT_EQ(FloatAt(d.psConstants[0], 4), 1.0f);
  EXPECT_EQ(FloatAt(d.psConstants[0], 8), 0.0f);
  EXPECT_EQ(IntAt(d.psConstants[0], 16), 1);
  // The reference is scaled from a byte to the range 0 to 1: 51 / 255 = 0.2.
  EXPECT_FLOAT_EQ(FloatAt(d.psConstants[0], 20), 0.2f);
  // 192 bytes are three 4x4 float matrices of 64 bytes each.
  ASSERT_EQ(d.vsConstants[0].size(), 192u);
  // The world matrix goes up as it is kept: row vectors, translation in elements 12-14.
  EXPECT_EQ(FloatAt(d.vsConstants[0], 48), 5.0f);
  EXPECT_EQ(FloatAt(d.vsConstants[0], 52), 6.0f);
  // The draw must have sent everything that was pending, leaving no flag for the next one.
  EXPECT_EQ(StateManager_DirtyFlags(), 0u);
}

TEST_F(BatchTest, MatrixProductsFollowTheRowVectorConvention) {
  const float world[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 0, 0, 1};
  const float view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 3, 0, 1};
  // The order of the product matters here: view before world would scale the view's translation as
  // well and give 6 in y instead of 3.
  GR_SetMatrices(world, view, nullptr);
  float wv[16];
  GR_GetMatrix(kMatrixWorldView, wv);
  // (x, y, z, 1) x world x view: scale by 2, then +1 in x, then +3 in y.
  EXPECT_EQ(wv[0], 2.0f);
  EXPECT_EQ(wv[12], 1.0f);
  EXPECT_EQ(wv[13], 3.0f);
}

// The pixel program without the alpha-test and fog branches is taken only while both are off.
TEST_F(BatchTest, PlainPixelProgramOnlyWithAlphaTestAndFogOff) {
  // If both programs were the same object, the comparisons below would pass without proving
  // anything.
  ASSERT_NE(GR_BuiltinPlainPixelProgram(kProgUntextured), GR_BuiltinPixelProgram(kProgUntextured));
  const struct {
    bool alphaTest, fog, plain;
  } kCases[] = {{false, false, true}, {true, false, false}, {false, true, false}, {true, true, false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << "alpha test " << c.alphaTest << ", fog " << c.fog);
    GR_SetAlphaTestEnable(c.alphaTest);
    GR_SetFog(c.fog, 0, 0, 100);
    // Drops the previous case's record so that draws[0] belongs to this case.
    Rec().draws.clear();
    DrawOne();
    ASSERT_EQ(Rec().draws.size(), 1u);
    EXPECT_EQ(Rec().draws[0].pixelShader, c.plain ? GR_BuiltinPlainPixelProgram(kProgUntextured)
                                                   : GR_BuiltinPixelProgram(kProgUntextured));
  }
  GR_SetAlphaTestEnable(false);
  GR_SetFog(false, 0, 0, 100);
}

TEST_F(BatchTest, FogRangeReciprocalAndLightsBuffer) {
  GR_SetFog(true, 0, 0, 200);
  GR_SetLighting(true);
  StateManager_SetLightDirectional(0, 0, 0, 1, 1, 0.5f, 0.25f, 1);
  StateManager_SetLightEnable(0, true);
  StateManager_SetLightPoint(1, 1, 2, 3, 50, 1, 1, 1, 1);
  StateManager_SetLightEnable(1, true);
  // The 36-byte vertex carries a normal, which together with the lighting switch selects the lit
  // 3D program checked below.
  auto* v = static_cast<VertexPosNormColourTex*>(AllocBatchVertices(kPrimTriangleList, nullptr, 36, 3));
  for (int i = 0; i < 3; ++i) v[i] = VertexPosNormColourTex{0, 0, 0, 0, 0, -1, 0xFFFFFFFFu, 0, 0};
  FlushVertexBatch();
  ASSERT_EQ(Rec().draws.size(), 1u);
  const DrawRecord& d = Rec().draws[0];
  EXPECT_EQ(d.vertexShader, GR_BuiltinVertexProgram(kProg3DLit));
  EXPECT_FLOAT_EQ(FloatAt(d.vsConstants[1], 12), 1.0f / 200.0f);
  // The offsets below follow from the layout: 16 bytes, then eight directional lights of 32 bytes
  // from 16, then eight point lights of 32 bytes from 272, which gives 16 + 256 + 256 = 528. A
  // light index owns a slot in both arrays, and the slot of the kind it is not must hold neutral
  // values.
  ASSERT_EQ(d.vsConstants[2].size(), 528u);
  EXPECT_EQ(FloatAt(d.vsConstants[2], 16 + 8), 1.0f);        // directional 0 z
  EXPECT_EQ(FloatAt(d.vsConstants[2], 16 + 20), 0.5f);       // its green
  EXPECT_EQ(FloatAt(d.vsConstants[2], 16 + 32 + 4), 1.0f);   // directional 1 is neutral: y 1
  EXPECT_EQ(FloatAt(d.vsConstants[2], 272 + 32 + 12), 50.0f);  // point 1 range
  EXPECT_EQ(FloatAt(d.vsConstants[2], 272 + 4), 1.0f);       // point 0 neutral
}

TEST_F(BatchTest, SamplerFlagsWaitForABoundTexture) {
  DrawOne();
  const uint32_t before = Rec().Count(Call::kCreateSamplerState);
  GR_SetTextureInterpolationStage(3, false);
  // Stage 3 has no texture yet, so its changed filter must not create a sampler object. The change
  // is kept, and binding a texture makes the next draw create exactly one.
  DrawOne();
  EXPECT_EQ(Rec().Count(Call::kCreateSamplerState), before);
  const uint32_t white = 0xFFFFFFFFu;
  GPUTexture* texture = GR_Texture_CreateFromRGBA(&white, 1, 1, nullptr);
  GR_SetTextureStage(3, texture);
  DrawOne();
  EXPECT_EQ(Rec().Count(Call::kCreateSamplerState), before + 1);
  // The stage is unbound before the texture is freed, so it does not keep a pointer to a dead
  // texture.
  GR_SetTextureStage(3, nullptr);
  GR_Texture_Free(texture);
}

TEST_F(BatchTest, MappingFunctions) {
  // The blend map replaces 12 but passes 14 through. The alpha variant has replacements of its
  // own, such as 3 to 5 and 10 to 8. An input of 0 is turned into a non-zero value by both the
  // alpha and the comparison map.
  EXPECT_EQ(StateManager_MapBlend(12), 1u);
  EXPECT_EQ(StateManager_MapBlend(14), 14u);
  EXPECT_EQ(StateManager_MapBlendAlpha(3), 5u);
  EXPECT_EQ(StateManager_MapBlendAlpha(10), 8u);
  EXPECT_EQ(StateManager_MapBlendAlpha(0), 1u);
  EXPECT_EQ(StateManager_MapComparison(0), 8u);
  EXPECT_EQ(StateManager_MapStencilOp(9), 1u);
}

}  // namespace render_state_test
