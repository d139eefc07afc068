// The draw_shape display list on the recording device: shapes placed by id, masks queued by clip
// depth and taken out of the stencil by deeper shapes or the end of the list, the saved states
// restored, and queued masks of a freed sprite forgotten. Also the vector paths of the stretched,
// tiled and culled sprite draws.
#include <cstring>
#include <string>
#include <vector>

#include "runner/Graphics/CullBounds.h"
#include "runner/Graphics/DrawColour.h"
#include "runner/Graphics/Texture.h"
#include "runner/Graphics/TexturePage.h"
#include "runner/Graphics_API/RenderState.h"
#include "runner/Graphics_API/ShaderProgram.h"
#include "runner/Sprite/CSprite.h"
#include "runner/Sprite/VectorSprite.h"
#include "tests/runner/Graphics_API/BatchTestSupport.h"
#include "tests/runner/Sprite/VectorFixture.h"

namespace vector_shape_test {

using namespace host::gpu;

class VectorShapeTest : public batchtest::BatchTest {
 protected:
  void SetUp() override {
    BatchTest::SetUp();
    GR_Draw_InitDefaults();
    GR_SetSwfAntiAlias(false);
    const auto data = vecfix::Data(vecfix::Square{});
    ASSERT_TRUE(sprite_.LoadVectorData(data.data(), data.size(), 0, 0, false));
  }
  void TearDown() override {
    sprite_.DrawShape(-2, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 0, 1);
    GR_Draw_InitDefaults();
    BatchTest::TearDown();
  }
  const std::vector<DrawRecord>& Draws() {
    FlushVertexBatch();
    return Rec().draws;
  }
  // Forgets what was drawn so far (flushed first).
  void Fresh() {
    FlushVertexBatch();
    Rec().Reset();
  }
  // draw_shape with white, full alpha and unit scales.
  void Place(int32_t id, int32_t depth, int32_t clip, float x = 0, float y = 0) {
    sprite_.DrawShape(id, depth, clip, x, y, 1, 1, 0, 0xFFFFFF, 0x123456, 1);
  }

  CSprite sprite_;
};

TEST_F(VectorShapeTest, ShapesArePlacedWithoutTheOriginScaledRotatedAndMoved) {
  sprite_.xOrigin = 50;  // the origin is not used by the display list
  sprite_.DrawShape(7, 1, 0, 100, 200, 2, 1, 90, 0x00FF00, 0, 0.5f);
  const auto& draws = Draws();
  ASSERT_EQ(draws.size(), 1u);
  ASSERT_EQ(draws[0].vertexCount, 6u);
  VertexPosColour v[6];
  std::memcpy(v, draws[0].vertices.data(), sizeof v);
  // Corner (400, 0) twips: 20 pixels, times 2, turned 90 degrees anticlockwise (up on the screen).
  EXPECT_NEAR(v[1].x, 100, 1e-3);
  EXPECT_NEAR(v[1].y, 160, 1e-3);
  // Corner (400, 400): the y step of 20 pixels turned to the right.
  EXPECT_NEAR(v[2].x, 120, 1e-3);
  EXPECT_NEAR(v[2].y, 160, 1e-3);
  // Red fill times green colour: nothing; alpha 255 * 0.5 -> 127, times 255 >> 8 -> 126.
  EXPECT_EQ(v[0].colour, 0x7E000000u);
  EXPECT_EQ(Vector_QueuedShapeMasks(), 0u);
}

TEST_F(VectorShapeTest, ClipDepthQueuesAMaskOverTheShapesUpToItsDepth) {
  const uint32_t func = RenderState_Get(kRS_StencilFunc);
  Place(-1, 0, 0);  // saves the stencil and write states
  Place(7, 1, 3);
  EXPECT_EQ(Vector_QueuedShapeMasks(), 1u);
  Place(7, 2, 0);
  Place(7, 3, 0);  // at the clip depth: still masked
  Place(7, 4, 0);  // deeper than the mask's clip depth: the mask comes out first
  EXPECT_EQ(Vector_QueuedShapeMasks(), 0u);
  const auto& d = Draws();
  ASSERT_EQ(d.size(), 4u) << "mask, the two masked shapes, the mask removed, the unmasked shape";
  EXPECT_TRUE(d[0].depthStencil.stencilEnable);
  EXPECT_EQ(d[0].depthStencil.frontFace.func, Comparison::kAlways);
  EXPECT_EQ(d[0].depthStencil.frontFace.passOp, StencilOp::kIncr);
  EXPECT_EQ(d[0].blend.renderTarget.renderTargetWriteMask, 0u) << "a mask writes no colour";
  EXPECT_EQ(d[1].vertexCount, 12u);
  EXPECT_EQ(d[1].depthStencil.frontFace.func, Comparison::kEqual);
  EXPECT_EQ(d[1].depthStencil.frontFace.passOp, StencilOp::kKeep);
  EXPECT_EQ(d[1].stencilRef, 1u);
  EXPECT_NE(d[1].blend.renderTarget.renderTargetWriteMask, 0u);
  EXPECT_EQ(d[2].depthStencil.frontFace.passOp, StencilOp::kDecr);
  EXPECT_EQ(d[3].stencilRef, 0u) << "the queue is empty again";
  EXPECT_EQ(d[3].depthStencil.frontFace.func, Comparison::kEqual);
  Place(-2, 0, 0);
  EXPECT_EQ(RenderState_Get(kRS_StencilEnable), 0u) << "the saved states come back";
  EXPECT_EQ(RenderState_Get(kRS_StencilFunc), func);
}

TEST_F(VectorShapeTest, EndOfListRemovesEveryMaskNewestFirst) {
  Place(-1, 0, 0);
  Place(7, 1, 10);
  Place(7, 2, 10);
  EXPECT_EQ(RenderState_Get(kRS_StencilRef), 2u);
  Fresh();
  Place(-2, 0, 0);
  const auto& d = Draws();
  ASSERT_EQ(d.size(), 1u) << "both removals share one batch";
  EXPECT_EQ(d[0].vertexCount, 12u);
  EXPECT_EQ(d[0].depthStencil.frontFace.passOp, StencilOp::kDecr);
  EXPECT_EQ(Vector_QueuedShapeMasks(), 0u);
  EXPECT_EQ(RenderState_Get(kRS_StencilEnable), 0u);
  EXPECT_EQ(RenderState_Get(kRS_StencilRef), 0u);
  EXPECT_NE(RenderState_Get(kRS_ColourWriteEnable), 0u);
}

TEST_F(VectorShapeTest, UnknownIdsDrawNothingButStillRemoveShallowerMasks) {
  Place(7, 1, 2);
  Fresh();
  Place(99, 5, 0);
  EXPECT_EQ(Vector_QueuedShapeMasks(), 0u);
  const auto& d = Draws();
  ASSERT_EQ(d.size(), 1u) << "only the removal";
  EXPECT_EQ(d[0].depthStencil.frontFace.passOp, StencilOp::kDecr);
}

TEST_F(VectorShapeTest, SpritesWithoutShapesOrFramesDoNothing) {
  CSprite empty;
  empty.DrawShape(7, 1, 3, 0, 0, 1, 1, 0, 0xFFFFFF, 0, 1);
  empty.DrawShape(-1, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 0, 1);
  EXPECT_EQ(Vector_QueuedShapeMasks(), 0u);
  EXPECT_TRUE(Draws().empty());
}

TEST_F(VectorShapeTest, QueuedMasksOfAFreedSpriteAreForgotten) {
  {
    CSprite other;
    const auto data = vecfix::Data(vecfix::Square{});
    ASSERT_TRUE(other.LoadVectorData(data.data(), data.size(), 0, 0, false));
    other.DrawShape(7, 1, 5, 0, 0, 1, 1, 0, 0xFFFFFF, 0, 1);
    Place(7, 1, 5);
    EXPECT_EQ(Vector_QueuedShapeMasks(), 2u);
  }
  EXPECT_EQ(Vector_QueuedShapeMasks(), 1u);
  Fresh();
  Place(-2, 0, 0);
  const auto& d = Draws();
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].vertexCount, 6u) << "only this sprite's mask is drawn again";
}

TEST_F(VectorShapeTest, FringesOnlyWithAntiAliasingAndNeverOnMasks) {
  GR_SetSwfAntiAlias(true);
  Place(7, 1, 0);
  EXPECT_EQ(Draws()[0].vertexCount, 6u + 4 * 6);
  Fresh();
  Place(7, 2, 3);
  EXPECT_EQ(Draws()[0].vertexCount, 6u);
  GR_SetSwfAntiAlias(false);
}

TEST_F(VectorShapeTest, ShapeStringDrawsNothing) {
  sprite_.DrawShapeString();
  EXPECT_TRUE(Draws().empty());
}

TEST_F(VectorShapeTest, UnderAUserShaderSolidFillsSampleTheFirstPageItemsCorner) {
  const std::vector<uint32_t> pixels(16, 0xFFFFFFFFu);
  const int32_t texture = Texture_CreateFromPixels(4, 4, reinterpret_cast<const uint8_t*>(pixels.data()), 64);
  ASSERT_TRUE(Texture_Exists(texture));
  TexturePageItem item{};
  item.sourceX = 2;
  item.sourceY = 1;
  item.sourceWidth = item.sourceHeight = 1;
  item.texturePage = static_cast<int16_t>(texture);
  sprite_.pageItems.push_back(&item);
  ShaderRecord* shader = Shader_Add("shd_vector", 1);
  shader->hasVertex = shader->hasPixel = true;
  shader->vertex.code = "vertex program";
  shader->pixel.code = "pixel program";
  Shader_Compile(shader);
  Shader_SetPending(shader);
  Place(7, 1, 0);
  const auto& d = Draws();
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].stride, 24u);
  VertexTexColourPos v[6];
  std::memcpy(v, d[0].vertices.data(), sizeof v);
  for (const VertexTexColourPos& p : v) {
    EXPECT_FLOAT_EQ(p.u, 0.5f);
    EXPECT_FLOAT_EQ(p.v, 0.25f);
  }
  EXPECT_EQ(v[0].colour, 0xFE0000FEu);
  Shader_SetPending(nullptr);
  Shader_FreeAll();
  // Without the shader the fill is untextured again.
  Fresh();
  Place(7, 1, 0);
  EXPECT_EQ(Draws()[0].stride, 16u);
  sprite_.pageItems.clear();
  Texture_Free(texture);
}

// ---- the sprite draws' vector paths -------------------------------------------------------------

TEST_F(VectorShapeTest, StretchedAndTiledDrawsUseTheVectorRenderer) {
  sprite_.xOrigin = 5;
  sprite_.DrawStretched(0, 10, 10, 40, 20, 0xFFFFFF, 1);  // 20 x 20 stretched to 40 x 20, origin unused
  auto d = Draws();
  ASSERT_EQ(d.size(), 1u);
  VertexPosColour v[6];
  std::memcpy(v, d[0].vertices.data(), sizeof v);
  EXPECT_FLOAT_EQ(v[0].x, 10);
  EXPECT_FLOAT_EQ(v[1].x, 50);
  EXPECT_FLOAT_EQ(v[2].y, 30);
  Fresh();
  // Tiled across a 50-pixel area: ceil(50 / 20) + 1 = 4 columns, one row.
  sprite_.DrawTiled(0, 0, 0, 1, 1, true, false, 0, 0, 50, 50, 0xFFFFFF, 1);
  d = Draws();
  size_t vertices = 0;
  for (const DrawRecord& r : d) vertices += r.vertexCount;
  EXPECT_EQ(vertices, 4u * 6);
}

// The 20-pixel square tiled over an area: ceil(area / tile) + 1 columns (rows); a count above 2^20
// tiles, as at a scale far below a pixel, draws nothing, as the bitmap tiling does.
TEST_F(VectorShapeTest, TilingAboveTheTileBoundDrawsNothing) {
  struct Case {
    float scale;
    bool across, down;
    float areaW, areaH;
    size_t tiles;
  };
  const Case cases[] = {
      {1e-6f, true, false, 1366, 768, 0},  // about 68 million columns
      {1e-6f, true, true, 1366, 768, 0},
      {1, true, true, 20 * 1023, 20 * 1024, 0},  // 1024 x 1025, just above 2^20
      {1, true, false, 20 * 5000, 768, 5001},    // one row, past 4096 columns
      {1, false, true, 768, 20 * 4999, 5000},
      {1, true, true, 20 * 3, 20 * 2, 4 * 3},
      {1, true, true, -100, 40, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.scale << " " << c.areaW << " x " << c.areaH);
    Fresh();
    sprite_.DrawTiled(0, 0, 0, c.scale, c.scale, c.across, c.down, 0, 0, c.areaW, c.areaH, 0xFFFFFF, 1);
    size_t vertices = 0;
    for (const DrawRecord& r : Draws()) vertices += r.vertexCount;
    EXPECT_EQ(vertices, c.tiles * 6);
  }
}

TEST_F(VectorShapeTest, VectorSpritesAreCulledByTheirRadius) {
  GR_SetCullBounds(0, 0, 100, 100);
  ASSERT_EQ(sprite_.cullRadius, 28);  // the corner (20, 20) from the origin (0, 0)
  sprite_.Draw(0, -40, 50, 1, 1, 0, 0xFFFFFF, 1);
  sprite_.DrawSimple(0, -40, 50);
  EXPECT_TRUE(Draws().empty()) << "40 pixels left of the view with radius 28";
  sprite_.Draw(0, -40, 50, 2, 2, 0, 0xFFFFFF, 1);  // radius 56
  sprite_.DrawSimple(0, -20, 50);
  size_t vertices = 0;
  for (const DrawRecord& r : Draws()) vertices += r.vertexCount;
  EXPECT_EQ(vertices, 12u);
  GR_ResetCullBounds();
}

}  // namespace vector_shape_test
