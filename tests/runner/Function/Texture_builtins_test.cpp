// The texture_* built-ins: texture queries by index, item uvs through checked handles, the
// global scale and its error, and the sampler settings.
#include "runner/Function/Function_Texture.h"
#include "runner/Graphics/Surface.h"
#include "runner/Graphics/Texture.h"
#include "runner/Graphics_API/PngCache.h"
#include "runner/Graphics_API/RenderState.h"
#include "tests/runner/Function/BuiltinTestSupport.h"
#include "tests/runner/Graphics/TexturePageFixture.h"

namespace texture_builtins_test {

// Textures, pages, render state and the global scale are process-wide, so SetUp begins each test
// with none loaded and default sampler settings, and TearDown frees what was made and puts the
// scale back to 1.
class TextureBuiltinsTest : public BuiltinTest {
 protected:
  void SetUp() override {
    BuiltinTest::SetUp();
    int index = -1;
    // The registry outlives a test, so the built-ins are registered only when the lookup fails.
    if (!Code_Function_Find("texture_exists", &index)) Texture_RegisterBuiltins();
    Texture_FreeTable();
    TexturePages_Reset();
    RenderState_InitDefaults();
  }
  void TearDown() override {
    TexturePages_Reset();
    Texture_FreeAll();
    g_TextureGlobalScale = 1;
    g_GameFile.secondGeneration = false;
    BuiltinTest::TearDown();
  }
};

TEST_F(TextureBuiltinsTest, QueriesReadTextureIndices) {
  EXPECT_EQ(CallReal("texture_exists", {Real(-1)}), 0);
  EXPECT_EQ(CallReal("texture_exists", {Real(0)}), 0);
  std::vector<uint32_t> px(100 * 50, 0xFFFFFFFFu);
  const int32_t index = Texture_CreateFromPixels(100, 50, reinterpret_cast<const uint8_t*>(px.data()), 100 * 50 * 4);
  EXPECT_EQ(CallReal("texture_exists", {Real(index)}), 1);
  // The result is the used share of a texture padded to powers of two: 100 goes into 128 and 50
  // into 64. An index that names no texture, such as 77 below, gives 1.
  EXPECT_DOUBLE_EQ(CallReal("texture_get_width", {Real(index)}), 100.0 / 128.0);
  EXPECT_DOUBLE_EQ(CallReal("texture_get_height", {Real(index)}), 50.0 / 64.0);
  EXPECT_DOUBLE_EQ(CallReal("texture_get_width", {Real(77)}), 1.0);
}

// A surface's texture is all image whatever its size, including sizes past 16 bits and past the
// device's cap on render targets.
TEST_F(TextureBuiltinsTest, SurfaceTexturesAreWhollyUsedAtAnySize) {
  struct Case {
    int32_t width, height;
  };
  // The widths step over the signed 16-bit limit (32767, 32768), and the last case passes 65535
  // both ways.
  const Case cases[] = {{100, 4}, {20000, 4}, {32767, 4}, {32768, 4}, {40000, 4}, {4, 40000}, {65536, 70000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    const int32_t id = Surface_Create(c.width, c.height, -1);
    ASSERT_GE(id, 0);
    const double texture = Surface_GetTexture(id);
    EXPECT_DOUBLE_EQ(CallReal("texture_get_width", {Real(texture)}), 1.0);
    EXPECT_DOUBLE_EQ(CallReal("texture_get_height", {Real(texture)}), 1.0);
    EXPECT_EQ(Surface_GetWidth(id), c.width);  // the surface keeps the size it was asked for
    EXPECT_EQ(Surface_GetHeight(id), c.height);
    // Freed in each round, so the large surfaces do not pile up.
    Surface_Free(id, true);
  }
}

TEST_F(TextureBuiltinsTest, UvsOfATrimmedFrameAndOfAnIndex) {
  texfix::TextureFile f;
  f.pages = {{0, 0, datafile::RawImage(32, 32, texfix::Numbered(32, 32))}};
  // A 16 x 16 frame trimmed to 10 x 8 at (3, 4), placed at (8, 16) on the page.
  f.items = {{8, 16, 10, 8, 3, 4, 10, 8, 16, 16, 0}};
  ASSERT_TRUE(f.Build());
  ASSERT_TRUE(f.Load());
  // The handle is a 64-bit value, so it goes in as an Int64; a real holds only 53 bits exactly.
  const int64_t handle = TexturePageItem_ToHandle(TexturePageItem_Get(0));
  RValue* uvs = Call("texture_get_uvs", {Int64(handle)});
  ASSERT_EQ(RowLength(uvs, 0), 8);
  // Page corners first: 8/32, 16/32, (8 + 10)/32 and (16 + 8)/32. Then the trim offset 3, 4 in
  // texels, and the share of the frame left after trimming, 10/16 and 8/16.
  const double want[8] = {0.25, 0.5, 18.0 / 32, 24.0 / 32, 3, 4, 0.625, 0.5};
  for (int i = 0; i < 8; ++i) EXPECT_DOUBLE_EQ(Element(uvs, 0, i), want[i]) << i;
  // Indices and numbers that name no item give the whole texture.
  for (double h : {-1.0, 0.0, 3.0, 987654321.0}) {
    RValue* whole = Call("texture_get_uvs", {Real(h)});
    // The same layout with nothing trimmed: corners (0, 0) and (1, 1), offset 0, full share.
    const double all[8] = {0, 0, 1, 1, 0, 0, 1, 1};
    for (int i = 0; i < 8; ++i) EXPECT_DOUBLE_EQ(Element(whole, 0, i), all[i]) << h;
  }
}

TEST_F(TextureBuiltinsTest, GlobalScaleMustBeAPowerOfTwoButIsStoredAsGiven) {
  Call("texture_global_scale", {Real(4)});
  EXPECT_EQ(Errors(), "");
  EXPECT_EQ(g_TextureGlobalScale, 4);
  // 3 is no power of two, and 0 and -2 are not positive. The error does not stop the store, which
  // is why TearDown has to reset the scale.
  for (double bad : {3.0, 0.0, -2.0}) {
    ClearErrors();
    Call("texture_global_scale", {Real(bad)});
    EXPECT_TRUE(SawError("texture global scale needs to be a positive power of 2 integer (i.e. 1, 2, 4, 8....)"))
        << bad;
    EXPECT_EQ(g_TextureGlobalScale, static_cast<int32_t>(bad));
  }
}

TEST_F(TextureBuiltinsTest, InterpolationAndRepeatSetTheSamplerStages) {
  Call("texture_set_interpolation", {Bool(false)});
  for (int s = 0; s < kSamplerStages; ++s) EXPECT_FALSE(g_RenderState.interpolate[s]) << s;
  // The _ext form sets one stage and leaves its neighbours, so stage 2 must keep the false written
  // by the call for all stages.
  Call("texture_set_interpolation_ext", {Real(3), Bool(true)});
  EXPECT_TRUE(g_RenderState.interpolate[3]);
  EXPECT_FALSE(g_RenderState.interpolate[2]);
  Call("texture_set_interpolation_ext", {Real(8), Bool(true)});  // ignored
  Call("texture_set_repeat", {Bool(true)});
  for (int s = 0; s < kSamplerStages; ++s) EXPECT_TRUE(g_RenderState.repeat[s]) << s;
  Call("texture_set_repeat_ext", {Real(0), Bool(false)});
  EXPECT_FALSE(g_RenderState.repeat[0]);
  EXPECT_TRUE(g_RenderState.repeat[1]);
  // These three are checked only for running without an error, as is the call for stage 8 above;
  // no state is read back.
  Call("texture_set_blending", {Bool(true)});
  Call("texture_preload", {Real(0)});
  Call("texture_set_priority", {Real(0), Real(5)});
  EXPECT_EQ(Errors(), "");
}

}  // namespace texture_builtins_test
