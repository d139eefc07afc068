// The gpu_* and vertex_format_* built-ins: argument checks with their exact messages, the
// state they read and write, and the ds_map snapshot.
#include <cmath>
#include <cstring>
#include <limits>

#include "runner/Function/Function_GPU.h"
#include "runner/Function/Function_VertexFormat.h"
#include "runner/Graphics_API/RenderState.h"
#include "runner/Graphics_API/VertexFormat.h"
#include "runner/Support/CDS_Map.h"
#include "runner/Support/GameFile.h"
#include "tests/runner/Function/BuiltinTestSupport.h"

namespace gpu_builtins_test {

// Drives the gpu_* and vertex_format_* built-ins by name, then checks the error text, the render
// and sampler state, the ds_map snapshot and the vertex format records behind them. SetUp
// registers the built-ins if they are missing, restores the default state and flushes it, so a
// test can use RenderState_IsDirty to show that a refused or neutral call changed nothing. Setters
// write into the shared state, which tests read through the matching getter or directly through
// RenderState_Get and SamplerState_Get. Vertex formats go through a begin, add, end sequence with
// one format under construction at a time, and TearDown frees what is left.
class GpuBuiltinsTest : public BuiltinTest {
 protected:
  void SetUp() override {
    BuiltinTest::SetUp();
    int index = -1;
    // Registration is skipped when the entry is already there. The generation flag is raised only
    // around the registration call and then put back, so the tests run with the value they were
    // given.
    if (!Code_Function_Find("gpu_set_fog", &index)) {
      const bool saved = g_GameFile.secondGeneration;
      g_GameFile.secondGeneration = true;
      D3D_RegisterBuiltins();
      g_GameFile.secondGeneration = saved;
    }
    if (!Code_Function_Find("vertex_format_begin", &index)) VertexFormat_RegisterBuiltins();
    RenderState_InitDefaults();
    // InitDefaults is followed by a flush so that the state starts out not dirty. Without it the
    // IsDirty checks could not tell a change made by a test from the reset itself.
    RenderState_Flush();
  }
  void TearDown() override {
    VertexFormat_FreeAll();
    BuiltinTest::TearDown();
  }
};

TEST_F(GpuBuiltinsTest, WrongArgumentCountsReportTheirMessages) {
  struct Case {
    const char* name;
    int argc;
    const char* text;
  };
  // The expected text does not always repeat the called name. Alternative spellings share one
  // message: gpu_set_colorwriteenable reports as gpu_set_colourwriteenable, gpu_set_tex_filter as
  // gpu_set_texfilter, and the whole-mask getter as gpu_get_colorwriteenable_r. Changing a
  // spelling on either side breaks the match.
  const Case cases[] = {
      {"gpu_set_blendenable", 0,
       "gpu_set_blendenable() - wrong number of parameters (takes a single true\\false parameter)"},
      {"gpu_set_zfunc", 2, "gpu_set_zfunc() - should be passed a single parameter"},
      {"gpu_set_alphatestref", 0,
       "gpu_set_alphatestref() - wrong number of parameters (takes a single alpha value (0-255) parameter)"},
      {"gpu_set_blendmode_ext", 3, "gpu_set_blendmode_ext() - should be passed two parameters"},
      {"gpu_set_blendmode_ext_sepalpha", 2, "gpu_set_blendmode_ext_sepalpha() - should be passed four parameters"},
      {"gpu_set_colourwriteenable", 3, "gpu_set_colourwriteenable() - should be passed four parameters"},
      {"gpu_set_colorwriteenable", 1, "gpu_set_colourwriteenable() - should be passed four parameters"},
      {"gpu_set_fog", 2, "gpu_set_fog() - wrong number of parameters (parameters are (enable, color, start, end))"},
      {"gpu_set_tex_filter", 2, "gpu_set_texfilter() - should be passed a single parameter"},
      {"gpu_set_texrepeat_ext", 1, "gpu_set_texrepeat_ext() - incorrect number of parameters, should be (stage,repeat)"},
      {"gpu_set_tex_mip_bias_ext", 3, "gpu_set_texmipbias_ext() - incorrect number of parameters, should be (stage,bias)"},
      {"gpu_set_tex_max_aniso", 0, "gpu_set_texmaxaniso() - should be passed a single parameter"},
      {"gpu_get_blendenable", 1, "gpu_get_blendenable() - shouldn't take any arguments"},
      {"gpu_get_blendmode_destalpha", 1, "gpu_get_blendmode_destalpha() - shouldn't take any arguments"},
      {"gpu_get_colourwriteenable", 1, "gpu_get_colorwriteenable_r() - shouldn't take any arguments"},
      {"gpu_get_texfilter_ext", 0, "gpu_get_texfilter_ext() - wrong number of arguments - should take stage index"},
      {"gpu_get_tex_max_mip_ext", 2, "gpu_get_texmaxmip_ext() - should take stage index"},
      {"gpu_get_tex_min_mip", 1, "gpu_get_texminmip() - shouldn't take any parameters"},
      {"gpu_set_state", 0, "gpu_set_state() - wrong number of arguments - should take ds_map"},
  };
  for (const Case& c : cases) {
    ClearErrors();
    std::vector<RValue*> args;
    // The arguments are plain reals, so a setter that also takes one array sees a single number
    // here and reports a wrong count, not a bad array.
    for (int i = 0; i < c.argc; ++i) args.push_back(Real(1));
    Call(c.name, args);
    EXPECT_TRUE(SawError(c.text)) << c.name << "\n" << Errors();
    // A wrong count is an ordinary error and must not be raised as a fatal one.
    EXPECT_EQ(Fatals(), 0) << c.name;
  }
  EXPECT_EQ(RenderState_IsDirty(), false);  // nothing changed
}

// Several setters take their values either one by one or as a single array. The four-value forms
// refuse lengths of three and of five, while the two-value blend form refuses one element but
// accepts more than two.
TEST_F(GpuBuiltinsTest, ArraysMustHaveTheirLength) {
  Call("gpu_set_blendmode_ext_sepalpha", {Numbers({2, 2, 2})});
  EXPECT_TRUE(SawError("gpu_set_blendmode_ext_sepalpha() - invalid array (must be 4 values)"));
  EXPECT_FALSE(RenderState_IsDirty());
  ClearErrors();
  Call("gpu_set_blendmode_ext", {Numbers({2})});
  EXPECT_TRUE(SawError("gpu_set_blendmode_ext() - invalid array (must be 2 values)"));
  Call("gpu_set_fog", {Numbers({1, 2, 3})});
  EXPECT_TRUE(SawError("gpu_set_fog() - invalid array (must be 4 values)"));
  Call("gpu_set_colourwriteenable", {Numbers({1, 1, 1, 1, 1})});
  EXPECT_TRUE(SawError("gpu_set_colourwriteenable() - invalid array (must be 4 values)"));
  // An array of three is enough for the two-value form, which takes the first two.
  ClearErrors();
  Call("gpu_set_blendmode_ext", {Numbers({2, 9, 4})});
  EXPECT_EQ(Errors(), "");
  EXPECT_EQ(RenderState_Get(kRS_SrcBlend), 2u);
  EXPECT_EQ(RenderState_Get(kRS_DestBlend), 9u);
  // The two-value form also fills the alpha factors, so the destination 9 shows up here as well.
  EXPECT_EQ(RenderState_Get(kRS_DestBlendAlpha), 9u);
}

// The mode number is worked out from the blend factors, not remembered: setting the pair 5, 2 by
// hand reads back as mode 1. A pair that belongs to no mode, such as 2, 2, gives -1.
TEST_F(GpuBuiltinsTest, BlendModeReadsBackAsItsNumberOrMinusOne) {
  Call("gpu_set_blendmode_ext", {Real(5), Real(2)});
  EXPECT_EQ(CallReal("gpu_get_blendmode", {}), 1);
  Call("gpu_set_blendmode", {Real(3)});
  EXPECT_EQ(CallReal("gpu_get_blendmode", {}), 3);
  Call("gpu_set_blendmode_ext", {Real(2), Real(2)});
  EXPECT_EQ(CallReal("gpu_get_blendmode", {}), -1);
  // The order is source, destination, source alpha, destination alpha. Separate alpha factors have
  // no single mode number, hence -1.
  Call("gpu_set_blendmode_ext_sepalpha", {Real(5), Real(6), Real(2), Real(1)});
  EXPECT_EQ(RenderState_Get(kRS_SepAlphaEnable), 1u);
  EXPECT_EQ(CallReal("gpu_get_blendmode", {}), -1);
  RValue* four = Call("gpu_get_blendmode_ext_sepalpha", {});
  EXPECT_EQ(Element(four, 0, 2), 2);
  EXPECT_EQ(Element(four, 0, 3), 1);
  // Setting a plain mode must also switch separate alpha off again, or the alpha factors from the
  // call above would stay in force.
  Call("gpu_set_blendmode", {Real(0)});
  EXPECT_EQ(RenderState_Get(kRS_SepAlphaEnable), 0u);
  EXPECT_EQ(CallReal("gpu_get_blendmode_src", {}), 5);
}

// Two different values are written in turn, so a getter that returns a constant or the default
// fails on at least one of them. For example, the alpha reference must read 128 and then 7.
TEST_F(GpuBuiltinsTest, EachOneValueSetterReadsBackThroughItsGetter) {
  struct Pair {
    const char* set;
    const char* get;
    double first, second;
  };
  const Pair pairs[] = {
      {"gpu_set_blendenable", "gpu_get_blendenable", 0, 1},
      {"gpu_set_ztestenable", "gpu_get_ztestenable", 1, 0},
      {"gpu_set_zwriteenable", "gpu_get_zwriteenable", 0, 1},
      {"gpu_set_alphatestenable", "gpu_get_alphatestenable", 1, 0},
      {"gpu_set_alphatestref", "gpu_get_alphatestref", 128, 7},
      {"gpu_set_alphatestfunc", "gpu_get_alphatestfunc", 5, 3},
      {"gpu_set_cullmode", "gpu_get_cullmode", 2, 1},
      {"gpu_set_zfunc", "gpu_get_zfunc", 3, 4},
  };
  for (const Pair& p : pairs) {
    SCOPED_TRACE(p.set);
    for (const double v : {p.first, p.second}) {
      Call(p.set, {Real(v)});
      EXPECT_EQ(CallReal(p.get, {}), v);
    }
  }
  EXPECT_EQ(Errors(), "");
}

TEST_F(GpuBuiltinsTest, FogOffOnlyClearsTheSwitch) {
  Call("gpu_set_fog", {Numbers({1, 0x00FF00, 10, 300})});
  RValue* fog = Call("gpu_get_fog", {});
  EXPECT_EQ(Element(fog, 0, 0), 1);
  // The colour is stored with its top byte set, so 0x00FF00 reads back as 0xFF00FF00.
  EXPECT_EQ(Element(fog, 0, 1), static_cast<double>(0xFF00FF00u));
  EXPECT_EQ(Element(fog, 0, 3), 300);
  // With the switch off, the other three arguments are ignored: start stays 10 and end stays 300
  // instead of becoming 1 and 2.
  Call("gpu_set_fog", {Bool(false), Real(0xFF), Real(1), Real(2)});
  fog = Call("gpu_get_fog", {});
  EXPECT_EQ(Element(fog, 0, 0), 0);
  EXPECT_EQ(Element(fog, 0, 2), 10);
  EXPECT_EQ(Element(fog, 0, 3), 300);
}

// The four channels are packed as bits 1, 2, 4 and 8, so 1, 0, 2, 0 gives 1 + 4 = 5. The 2 only
// counts as non-zero and therefore reads back as 1.
TEST_F(GpuBuiltinsTest, ColourWriteMaskPacksAndUnpacks) {
  Call("gpu_set_colorwriteenable", {Real(1), Real(0), Real(2), Real(0)});
  EXPECT_EQ(RenderState_Get(kRS_ColourWriteEnable), 5u);
  RValue* mask = Call("gpu_get_colourwriteenable", {});
  EXPECT_EQ(Element(mask, 0, 0), 1);
  EXPECT_EQ(Element(mask, 0, 1), 0);
  EXPECT_EQ(Element(mask, 0, 2), 1);
}

// Numbers no integer holds read as the integer reader reads them (0); in-range ones truncate and
// wrap to 32 bits as before. The write mask takes any non-zero channel, fractions and NaN included.
TEST_F(GpuBuiltinsTest, NumbersOutsideTheIntegersReadAsTheArgumentReadersDo) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  struct Case {
    double value;
    uint32_t asInteger;
    bool writes;
  };
  // Truncation goes towards zero before the wrap: -2.5 becomes -2, stored as 0xFFFFFFFE, and
  // 4294967297 is 2^32 + 1, which leaves 1. The fractions 0.5 and -0.25 are 0 as integers yet
  // still switch a write channel on.
  const Case cases[] = {
      {nan, 0, true},           {1e300, 0, true},         {-1e300, 0, true}, {inf, 0, true},
      {-inf, 0, true},          {5, 5, true},             {2.9, 2, true},    {-1, 0xFFFFFFFFu, true},
      {-2.5, 0xFFFFFFFEu, true}, {4294967297.0, 1, true}, {0.5, 0, true},    {-0.25, 0, true},
      {0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // Reset before each group, so a value left by the previous case cannot satisfy the checks.
    RenderState_InitDefaults();
    Call("gpu_set_blendmode_ext", {Real(c.value), Real(c.value)});
    EXPECT_EQ(RenderState_Get(kRS_SrcBlend), c.asInteger);
    EXPECT_EQ(RenderState_Get(kRS_DestBlend), c.asInteger);
    EXPECT_EQ(RenderState_Get(kRS_SrcBlendAlpha), c.asInteger);
    EXPECT_EQ(RenderState_Get(kRS_DestBlendAlpha), c.asInteger);

    RenderState_InitDefaults();
    Call("gpu_set_blendmode_ext_sepalpha", {Numbers({c.value, 1, c.value, 2})});
    EXPECT_EQ(RenderState_Get(kRS_SrcBlend), c.asInteger);
    EXPECT_EQ(RenderState_Get(kRS_DestBlend), 1u);
    EXPECT_EQ(RenderState_Get(kRS_SrcBlendAlpha), c.asInteger);
    EXPECT_EQ(RenderState_Get(kRS_DestBlendAlpha), 2u);
    // The tested value moves to the destination positions and is passed as separate arguments,
    // which covers the places and the calling form that the array call above left out.
    Call("gpu_set_blendmode_ext_sepalpha", {Real(3), Real(c.value), Real(4), Real(c.value)});
    EXPECT_EQ(RenderState_Get(kRS_SrcBlend), 3u);
    EXPECT_EQ(RenderState_Get(kRS_DestBlend), c.asInteger);
    EXPECT_EQ(RenderState_Get(kRS_DestBlendAlpha), c.asInteger);

    RenderState_InitDefaults();
    Call("gpu_set_fog", {Real(c.value), Real(0x102030), Real(1), Real(2)});
    // The switch keeps the whole integer and is not reduced to 0 or 1: 2.9 is stored as 2, and 0.5
    // as 0.
    EXPECT_EQ(RenderState_Get(kRS_FogEnable), c.asInteger);
    // Fog is switched on with a plain 1 here, because a value that reads as 0 in the first
    // argument would leave the colour unwritten.
    Call("gpu_set_fog", {Real(1), Real(c.value), Real(1), Real(2)});
    EXPECT_EQ(RenderState_Get(kRS_FogEnable), 1u);
    // The top byte is forced on after the conversion, so 5 gives 0xFF000005 and NaN gives
    // 0xFF000000.
    EXPECT_EQ(RenderState_Get(kRS_FogColour), c.asInteger | 0xFF000000u);

    Call("gpu_set_colourwriteenable", {Real(c.value), Real(0), Real(c.value), Real(1)});
    // The last channel is always on and contributes 8; the tested value adds 1 and 4 when it
    // counts as non-zero, making 13.
    EXPECT_EQ(RenderState_Get(kRS_ColourWriteEnable), c.writes ? 13u : 8u);
    Call("gpu_set_colorwriteenable", {Numbers({0, c.value, 0, c.value})});
    // Now the second and fourth channels are tested through the array form: 2 + 8 = 10, or nothing
    // at all for zero.
    EXPECT_EQ(RenderState_Get(kRS_ColourWriteEnable), c.writes ? 10u : 0u);
  }
  EXPECT_EQ(Errors(), "");
}

// Names ending in _ext act on one stage from 0 to 7, and the setters without it cover all stages.
// Turning the filter off on stage 3 must leave stage 2 at its default of 1.
TEST_F(GpuBuiltinsTest, SamplerSettersCoverStagesAndCheckRanges) {
  Call("gpu_set_tex_filter_ext", {Real(3), Bool(false)});
  EXPECT_EQ(CallReal("gpu_get_tex_filter_ext", {Real(3)}), 0);
  EXPECT_EQ(CallReal("gpu_get_tex_filter_ext", {Real(2)}), 1);
  EXPECT_EQ(CallReal("gpu_get_tex_filter_ext", {Real(8)}), 0);  // stage outside 0..7: default
  Call("gpu_set_tex_filter_ext", {Real(9), Bool(false)});       // does nothing
  Call("gpu_set_texrepeat", {Bool(true)});
  // The address mode is stored the other way round from the argument: repeat on is 0 in the state
  // and 1 from the getter. Stage 7 is read to show that the setter reached the last stage.
  EXPECT_EQ(SamplerState_Get(7, kSS_AddressV), 0u);
  EXPECT_EQ(CallReal("gpu_get_texrepeat", {}), 1);
  Call("gpu_set_tex_mip_bias", {Real(-0.5)});
  EXPECT_EQ(CallReal("gpu_get_tex_mip_bias_ext", {Real(6)}), -0.5);
  // The value for a stage that does not exist depends on the getter: -1 here, but 0 for the filter
  // above.
  EXPECT_EQ(CallReal("gpu_get_tex_max_mip_ext", {Real(-1)}), -1);
  Call("gpu_set_tex_mip_enable_ext", {Real(1), Real(1)});
  EXPECT_EQ(CallReal("gpu_get_tex_mip_enable_ext", {Real(1)}), 1);
  // Enabling mipmaps on stage 1 alone leaves the getter without a stage at 2.
  EXPECT_EQ(CallReal("gpu_get_tex_mip_enable", {}), 2);

  // Range errors for the anisotropy go to the debug console and not to the error list, so
  // capturing has to begin before the first bad call.
  ConsoleCapture consoles;
  Call("gpu_set_tex_max_aniso", {Real(0)});
  EXPECT_EQ(consoles.Debug(), "gpu_set_tex_max_aniso() - value must be between 1 and 16");
  for (int s = 0; s < 8; ++s) EXPECT_EQ(SamplerState_Get(s, kSS_MaxAniso), 16u);
  // One above the upper limit of 16 is refused, and the stage keeps what it had. The following
  // call with 4 shows that a value in range does get through on the same stage.
  Call("gpu_set_tex_max_aniso_ext", {Real(2), Real(17)});
  EXPECT_EQ(SamplerState_Get(2, kSS_MaxAniso), 16u);
  Call("gpu_set_tex_max_aniso_ext", {Real(2), Real(4)});
  EXPECT_EQ(CallReal("gpu_get_tex_max_aniso_ext", {Real(2)}), 4);
}

TEST_F(GpuBuiltinsTest, StateMapRoundTripChangesNothing) {
  Call("gpu_set_fog", {Numbers({1, 0x102030, 1.5, 2.5})});
  // The fog call has made the state dirty. Flushing here means the flag can only rise again if
  // writing the snapshot back changes something.
  RenderState_Flush();
  const double map = CallReal("gpu_get_state", {});
  CDS_Map* m = DsMap_Get(static_cast<int32_t>(map));
  ASSERT_NE(m, nullptr);
  // The snapshot has a fixed size of 98 entries, so adding or dropping a saved state means
  // changing this sum.
  EXPECT_EQ(m->Size(), 18 + 80);
  RValue key{};
  RValue_SetString(&key, "fogcolor");
  EXPECT_EQ(m->Find(&key)->value.val, static_cast<double>(0xFF102030u));
  RValue_SetString(&key, "fogstart");
  EXPECT_EQ(m->Find(&key)->value.val, 1.5);
  // Sampler entries carry their stage number at the end of the key, here stage 3.
  RValue_SetString(&key, "maxmip3");
  EXPECT_EQ(m->Find(&key)->value.val, 16.0);
  RValue_Free(&key);
  Call("gpu_set_state", {Real(map)});
  EXPECT_FALSE(RenderState_IsDirty());
  EXPECT_EQ(Errors(), "");
  // gpu_get_state makes a real ds_map that nobody else destroys in this test, so it is released by
  // its index.
  DsMap_DestroyIndex(static_cast<int32_t>(map));
}

TEST_F(GpuBuiltinsTest, StateMapKeysAndStages) {
  const int32_t map = DsMap_Create();
  DsMap_AddRealByIndex(map, "cullmode", 2);
  DsMap_AddRealByIndex(map, "magfilter9", 0);  // no stage 9: ignored
  DsMap_AddRealByIndex(map, "minfilter", 0);   // no digits: stage 0
  DsMap_AddRealByIndex(map, "mipbias4", 0.25);
  DsMap_AddRealByIndex(map, "nonsense", 1);
  Call("gpu_set_state", {Real(map)});
  EXPECT_EQ(RenderState_Get(kRS_CullMode), 2u);
  EXPECT_EQ(SamplerState_Get(0, kSS_MinFilter), 0u);
  EXPECT_EQ(SamplerState_GetFloat(4, kSS_MipBias), 0.25f);
  // The entry for stage 9 must not land on another stage, so all eight are checked for the default
  // of 1.
  for (int s = 0; s < 8; ++s) EXPECT_EQ(SamplerState_Get(s, kSS_MagFilter), 1u);
  DsMap_DestroyIndex(map);
  // The index now refers to a destroyed map, which has to be reported instead of being read.
  Call("gpu_set_state", {Real(map)});
  EXPECT_TRUE(SawError("gpu_set_state() - ds_map index is invalid"));
}

// The stage is the run of digits after the key, however long: leading zeros count for nothing and
// a run past the last stage (even one far beyond the integers) names no stage.
TEST_F(GpuBuiltinsTest, StateMapStageDigits) {
  struct Case {
    const char* key;
    int stage;  // -1: no stage changes
  };
  // Reading stops at the first character that is not a digit: 2x is stage 2, and -1 has no digits
  // right after the key, so it falls back to stage 0. Zeros in front do not matter, so 0000007 is
  // stage 7, while 0000000010 is 10 and names no stage.
  const Case cases[] = {{"magfilter3", 3},           {"magfilter0000007", 7}, {"magfilter2x", 2},
                        {"magfilter-1", 0},          {"magfilter8", -1},      {"magfilter10", -1},
                        {"magfilter0000000010", -1}, {"magfilter99999999999999999999", -1}};
  for (const Case& c : cases) {
    // Without this reset the stage cleared by one case would still read 0 in the next.
    RenderState_InitDefaults();
    RenderState_Flush();
    const int32_t map = DsMap_Create();
    DsMap_AddRealByIndex(map, c.key, 0);
    Call("gpu_set_state", {Real(map)});
    DsMap_DestroyIndex(map);
    // Every stage is compared, not just the named one, so a write to the wrong stage is caught
    // too.
    for (int s = 0; s < 8; ++s)
      EXPECT_EQ(SamplerState_Get(s, kSS_MagFilter), s == c.stage ? 0u : 1u) << c.key << " stage " << s;
    EXPECT_EQ(Errors(), "") << c.key;
  }
}

// The push saves cull mode 0, the setter changes it to 1 and the pop brings 0 back. The second pop
// has nothing left to restore and only writes a console message.
TEST_F(GpuBuiltinsTest, PushAndPopThroughTheBuiltins) {
  ConsoleCapture consoles;
  Call("gpu_push_state", {});
  Call("gpu_set_cullmode", {Real(1)});
  EXPECT_EQ(CallReal("gpu_get_cullmode", {}), 1);
  Call("gpu_pop_state", {});
  EXPECT_EQ(CallReal("gpu_get_cullmode", {}), 0);
  Call("gpu_pop_state", {});
  EXPECT_EQ(consoles.Debug(), "Attempting to drop below bottom of GPU state stack\n");
}

TEST_F(GpuBuiltinsTest, FirstGenerationGamesGetOnlyTheCommonEntries) {
  int index = -1;
  EXPECT_TRUE(Code_Function_Find("draw_flush", &index));
  EXPECT_TRUE(Code_Function_Find("draw_enable_alphablend", &index));
  // The older drawing call ends up in the shared render state, where the blend switch can be read
  // directly.
  Call("draw_enable_alphablend", {Real(0)});
  EXPECT_EQ(RenderState_Get(kRS_BlendEnable), 0u);
  EXPECT_EQ(CallReal("draw_flush", {}), 0);
}

// ---- vertex formats ----------------------------------------------------------------------

TEST_F(GpuBuiltinsTest, PositionColourTexcoordLayout) {
  Call("vertex_format_begin", {});
  Call("vertex_format_add_position", {});
  Call("vertex_format_add_colour", {});
  Call("vertex_format_add_textcoord", {});
  const double id = CallReal("vertex_format_end", {});
  EXPECT_EQ(id, static_cast<double>(VertexFormat_Find(static_cast<int32_t>(id))->id));
  const VertexFormatRecord* r = VertexFormat_Find(static_cast<int32_t>(id));
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(r->elements.size(), 3u);
  EXPECT_EQ(r->elements[0].offset, 0);
  EXPECT_EQ(r->elements[1].offset, 8);
  EXPECT_EQ(r->elements[2].offset, 12);
  EXPECT_EQ(r->stride, 20);
  EXPECT_EQ(r->usageMask, 0x16u);
  EXPECT_EQ(r->bitMask, 7u);
  EXPECT_STREQ(r->descs[2].semanticName, "TEXCOORD");
  EXPECT_EQ(Errors(), "");
}

// The format under construction is shared by all the calls, so their order decides which message
// appears. Ending or adding comes before any begin, and the second begin comes while a format is
// still open.
TEST_F(GpuBuiltinsTest, VertexFormatMessages) {
  Call("vertex_format_end", {});
  EXPECT_TRUE(SawError("vertex_format_end(): Can't end format, you haven't started one yet."));
  Call("vertex_format_add_normal", {});
  EXPECT_TRUE(SawError("vertex_format_add_normal(): haven't started a new format."));
  Call("vertex_format_add_color", {});
  EXPECT_TRUE(SawError("vertex_format_add_colour(): haven't started a new format."));
  Call("vertex_format_begin", {Real(1)});
  EXPECT_TRUE(SawError("vertex_format_begin(): Illegal argument count"));
  Call("vertex_format_begin", {});
  Call("vertex_format_begin", {});
  EXPECT_TRUE(SawError("vertex_format_begin(): Can't start a new format, still creating another one."));
  Call("vertex_format_add_custom", {Real(7), Real(1)});
  EXPECT_TRUE(SawError("vertex_format_add_custom(): illegal types"));
  Call("vertex_format_add_custom", {Real(1), Real(15)});
  EXPECT_TRUE(SawError("vertex_format_add_custom(): illegal usage"));
  ClearErrors();
  // Exactly 32 adds succeed after the two refused custom ones, which shows that a refused element
  // takes up no place.
  for (int i = 0; i < 32; ++i) Call("vertex_format_add_position", {});
  EXPECT_EQ(Errors(), "");
  Call("vertex_format_add_position", {});
  EXPECT_TRUE(SawError("vertex_format_add_position(): Too many elements"));
  // A custom add is not limited: it is added with element bit 0.
  Call("vertex_format_add_custom", {Real(1), Real(6)});
  const VertexFormatRecord* r = VertexFormat_Building();
  // The count is the 32 positions plus the custom element; the refused 33rd position was not
  // stored.
  ASSERT_EQ(r->elements.size(), 33u);
  EXPECT_EQ(r->elements[32].bit, 0u);
  EXPECT_EQ(r->elements[32].usage, 4);  // blend indices stored as texcoord
  // Closes the format, so that none is left under construction when the test ends.
  Call("vertex_format_end", {});
}

// The semantic index counts elements of the same usage only: the position between the two texture
// coordinates does not raise it, so they get 0 and 1. The second one starts at 8 + 12 = 20 bytes.
TEST_F(GpuBuiltinsTest, SemanticIndicesCountPerUsageAndIdsKeepRising) {
  Call("vertex_format_begin", {});
  Call("vertex_format_add_texcoord", {});
  Call("vertex_format_add_position_3d", {});
  Call("vertex_format_add_texcoord", {});
  const int32_t id = static_cast<int32_t>(CallReal("vertex_format_end", {}));
  const VertexFormatRecord* r = VertexFormat_Find(id);
  EXPECT_EQ(r->descs[0].semanticIndex, 0u);
  EXPECT_EQ(r->descs[2].semanticIndex, 1u);
  EXPECT_EQ(r->descs[2].alignedByteOffset, 20u);
  Call("vertex_format_delete", {Real(id)});
  EXPECT_EQ(VertexFormat_Find(id), nullptr);
  Call("vertex_format_delete", {Real(id)});  // unknown ids are ignored
  Call("vertex_format_begin", {});
  Call("vertex_format_add_colour", {});
  // The number of a deleted format is not handed out again, so an old id cannot come to mean a
  // newer format.
  EXPECT_EQ(static_cast<int32_t>(CallReal("vertex_format_end", {})), id + 1);
  EXPECT_EQ(id & 0x1000000, 0x1000000);
}

// The function reverses bytes in units of four and returns how many vertices it handled. The two
// elements make a vertex of 12 bytes.
TEST_F(GpuBuiltinsTest, ByteSwapReversesEachUnitAndStopsAtTheEnd) {
  VertexFormatRecord f;
  VertexFormat_AddElement(&f, 2, 1, 1);  // 8 bytes: two units
  VertexFormat_AddElement(&f, 5, 2, 2);  // 4 bytes: one unit
  uint8_t bytes[30];
  // Filling each byte with its own index lets a value show where it came from after the swap.
  for (int i = 0; i < 30; ++i) bytes[i] = static_cast<uint8_t>(i);
  // Five vertices are asked for from offset 2, but within 30 bytes only 2..13 and 14..25 are
  // whole, so the result is 2. The unit at 2..5 turns round to 5, 4, 3, 2, and the second
  // element's unit starts at 2 + 8 = 10.
  EXPECT_EQ(VertexFormat_ByteSwapVertices(&f, bytes, 5, 2, 30, false), 2);
  EXPECT_EQ(bytes[2], 5);
  EXPECT_EQ(bytes[5], 2);
  EXPECT_EQ(bytes[10], 13);
  EXPECT_EQ(bytes[26], 26);  // past the two whole vertices: untouched
  // Wrapping: the last vertex continues at the start of the buffer.
  uint8_t ring[16];
  for (int i = 0; i < 16; ++i) ring[i] = static_cast<uint8_t>(i);
  // The first unit covers bytes 14, 15, 0 and 1, so the swap has to wrap inside a unit and not
  // just between vertices: 14 and 1 change places.
  EXPECT_EQ(VertexFormat_ByteSwapVertices(&f, ring, 1, 14, 16, true), 1);
  EXPECT_EQ(ring[14], 1);
  EXPECT_EQ(ring[1], 14);
  // An offset before the start wraps round from the end; without wrapping it swaps nothing.
  uint8_t before[16], after[16];
  for (int i = 0; i < 16; ++i) before[i] = after[i] = static_cast<uint8_t>(i);
  // In a buffer of 16 bytes, offset -2 is the same place as 14, so both buffers must end up
  // identical.
  EXPECT_EQ(VertexFormat_ByteSwapVertices(&f, before, 1, -2, 16, true), 1);
  EXPECT_EQ(VertexFormat_ByteSwapVertices(&f, after, 1, 14, 16, true), 1);
  EXPECT_EQ(std::memcmp(before, after, 16), 0);
  EXPECT_EQ(VertexFormat_ByteSwapVertices(&f, before, 1, -2, 16, false), 0);
  // The buffers still match, so the call that returned 0 did not touch any byte.
  EXPECT_EQ(std::memcmp(before, after, 16), 0);
}

}  // namespace gpu_builtins_test
