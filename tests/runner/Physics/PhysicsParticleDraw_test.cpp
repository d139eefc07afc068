// Drawing physics particles with a sprite frame on the recording device: corner positions from
// the frame's trimmed offset and the sprite's origin, texture coordinates, per-particle colours,
// the type-mask and category filters, the wrapped frame, the scaled and turned form with one
// colour, and the cases that draw nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "runner/Graphics/D3D.h"
#include "runner/Graphics/Texture.h"
#include "runner/Graphics/TexturePage.h"
#include "runner/Graphics_API/Display.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "runner/Physics/PhysicsParticles.h"
#include "runner/Physics/PhysicsWorld.h"
#include "runner/Sprite/Sprite.h"
#include "tests/runner/Graphics_API/BatchTestSupport.h"
#include "tests/runner/Sprite/SpriteFixture.h"

namespace physics_particle_draw_test {

struct V {
  float u, v;
  uint32_t colour;
  float x, y, z;
};

class PhysicsParticleDrawTest : public batchtest::BatchTest {
 protected:
  void SetUp() override {
    batchtest::BatchTest::SetUp();
    Texture_FreeTable();
    TexturePages_Reset();
    Sprite_FreeTable();
    // A 16 x 8 page. Sprite 0 (6 x 5, origin (3, 2)): frame 0 whole at (0, 0); frame 1 a 3 x 2
    // image at (8, 2) trimmed by (2, 1).
    file_.pages = {{0, 0, datafile::RawImage(16, 8, texfix::Numbered(16, 8))}};
    file_.items = {{0, 0, 6, 5, 0, 0, 6, 5, 6, 5, 0}, {8, 2, 3, 2, 2, 1, 3, 2, 6, 5, 0}};
    file_.sprites = {sprfix::Strip("spr_drop", 6, 5, 0, 2, 3, 2)};
    ASSERT_TRUE(file_.Build());
    ASSERT_TRUE(file_.Load());
    GR_SetDrawDepth(0);
    world_ = Physics_CreateWorld(0.1f, 60);
    FlushVertexBatch();
    Rec().Reset();
  }
  void TearDown() override {
    FlushVertexBatch();
    Physics_DestroyWorld(world_);
    Sprite_FreeAll();
    TexturePages_Reset();
    Texture_FreeAll();
    g_GameFile.secondGeneration = false;
    batchtest::BatchTest::TearDown();
  }
  std::vector<std::vector<V>> Draws() {
    FlushVertexBatch();
    std::vector<std::vector<V>> out;
    for (const host::gpu::DrawRecord& d : Rec().draws) {
      std::vector<V> v(d.vertices.size() / sizeof(V));
      if (!v.empty()) std::memcpy(v.data(), d.vertices.data(), v.size() * sizeof(V));
      out.push_back(v);
    }
    return out;
  }
  void Add(uint32_t flags, float x, float y, int32_t colour, float alpha, int32_t category) {
    PhysicsWorld_CreateParticle(world_, flags, x, y, 0, 0, colour, alpha, category);
  }
  // The quad of particle k in a draw: corners top-left, top-right, bottom-right, bottom-left.
  static void ExpectQuad(const std::vector<V>& v, size_t k, float left, float top, float right, float bottom) {
    ASSERT_GE(v.size(), 6 * (k + 1));
    const float xs[6] = {left, right, right, right, left, left}, ys[6] = {top, top, bottom, bottom, bottom, top};
    for (size_t i = 0; i < 6; ++i) {
      EXPECT_NEAR(v[6 * k + i].x, xs[i], 1e-3) << k << " " << i;
      EXPECT_NEAR(v[6 * k + i].y, ys[i], 1e-3) << k << " " << i;
    }
  }

  sprfix::SpriteFile file_;
  PhysicsWorld* world_ = nullptr;
};

TEST_F(PhysicsParticleDrawTest, EachParticleIsAQuadOfTheWrappedFrameInItsOwnColour) {
  Add(0, 100, 50, 0x336699, 0.5f, 0);
  Add(0, 20, 30, 0x0000FF, 1, 0);
  GR_SetDrawDepth(4);
  ASSERT_TRUE(PhysicsWorld_DrawParticles(world_, 0, 0, 0, 3));  // frame 3 of 2 is frame 1
  const auto draws = Draws();
  ASSERT_EQ(draws.size(), 1u);
  ASSERT_EQ(draws[0].size(), 12u);
  // Frame 1 sits (2 - 3, 1 - 2) from the particle and is 3 x 2.
  ExpectQuad(draws[0], 0, 99, 49, 102, 51);
  ExpectQuad(draws[0], 1, 19, 29, 22, 31);
  const float us[6] = {8 / 16.0f, 11 / 16.0f, 11 / 16.0f, 11 / 16.0f, 8 / 16.0f, 8 / 16.0f};
  const float vs[6] = {2 / 8.0f, 2 / 8.0f, 4 / 8.0f, 4 / 8.0f, 4 / 8.0f, 2 / 8.0f};
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_FLOAT_EQ(draws[0][i].u, us[i]) << i;
    EXPECT_FLOAT_EQ(draws[0][i].v, vs[i]) << i;
    EXPECT_EQ(draws[0][i].colour, 0x7F336699u) << "alpha, blue, green, red";
    EXPECT_EQ(draws[0][6 + i].colour, 0xFF0000FFu);
    EXPECT_EQ(draws[0][i].z, 4.0f);
  }
  // A negative frame counts back from the end: -1 is frame 1.
  Rec().Reset();
  ASSERT_TRUE(PhysicsWorld_DrawParticles(world_, 0, 0, 0, -1));
  ExpectQuad(Draws().at(0), 0, 99, 49, 102, 51);
}

TEST_F(PhysicsParticleDrawTest, TheTypeMaskAndCategoryChooseTheParticles) {
  Add(0, 10, 10, 0xFFFFFF, 1, 7);
  Add(kParticleWall, 20, 10, 0xFFFFFF, 1, 7);
  Add(kParticleViscous, 30, 10, 0xFFFFFF, 1, 8);
  const struct {
    uint32_t mask;
    int32_t category;
    std::vector<float> lefts;  // frame 0 is 3 px left of its particle
  } cases[] = {{0, 0, {7}},                                   // flags 0 only
               {kParticleWall, 0, {7, 17}},                   // plus the wall particle
               {kParticleWall | kParticleViscous, 0, {7, 17, 27}},
               {kParticleWall | kParticleViscous, 8, {27}},  // one category
               {kParticleWall, 8, {}}};
  for (const auto& c : cases) {
    Rec().Reset();
    EXPECT_EQ(PhysicsWorld_DrawParticles(world_, c.mask, c.category, 0, 0), !c.lefts.empty()) << c.mask;
    const auto draws = Draws();
    if (c.lefts.empty()) {
      EXPECT_TRUE(draws.empty());
      continue;
    }
    ASSERT_EQ(draws.size(), 1u);
    ASSERT_EQ(draws[0].size(), 6 * c.lefts.size()) << c.mask << " " << c.category;
    for (size_t k = 0; k < c.lefts.size(); ++k) EXPECT_NEAR(draws[0][6 * k].x, c.lefts[k], 1e-3);
  }
}

TEST_F(PhysicsParticleDrawTest, TheExtendedFormScalesTurnsAndUsesOneColour) {
  Add(0, 100, 50, 0x336699, 0.25f, 0);
  Add(0, 200, 50, 0x00FF00, 1, 0);
  // Frame 0 (6 x 5, origin (3, 2)) at x scale 2: 12 wide from -6; y scale 1: 5 high from -2.
  ASSERT_TRUE(PhysicsWorld_DrawParticlesExt(world_, 0, 0, 0, 0, 2, 1, 0, 0x0000FF, 2));
  auto draws = Draws();
  ASSERT_EQ(draws.size(), 1u);
  ExpectQuad(draws[0], 0, 94, 48, 106, 53);
  ExpectQuad(draws[0], 1, 194, 48, 206, 53);
  for (const V& v : draws[0]) EXPECT_EQ(v.colour, 0xFF0000FFu) << "alpha 2 clamped to 255";
  EXPECT_FLOAT_EQ(draws[0][1].u, 6 / 16.0f);
  EXPECT_FLOAT_EQ(draws[0][2].v, 5 / 8.0f);

  // 90 degrees turns counter-clockwise on the screen: the offset (ox, oy) becomes (oy, -ox).
  Rec().Reset();
  ASSERT_TRUE(PhysicsWorld_DrawParticlesExt(world_, 0, 0, 0, 0, 2, 1, 90, 0xFFFFFF, 0.5f));
  draws = Draws();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_NEAR(draws[0][0].x, 100 - 2, 1e-3);  // top-left (-6, -2)
  EXPECT_NEAR(draws[0][0].y, 50 + 6, 1e-3);
  EXPECT_NEAR(draws[0][1].x, 100 - 2, 1e-3);  // top-right (6, -2)
  EXPECT_NEAR(draws[0][1].y, 50 - 6, 1e-3);
  EXPECT_EQ(draws[0][0].colour, 0x7FFFFFFFu);
}

TEST_F(PhysicsParticleDrawTest, NothingIsDrawnWithoutASpriteOrParticles) {
  EXPECT_FALSE(PhysicsWorld_DrawParticles(world_, 0, 0, 0, 0)) << "no particles";
  Add(0, 10, 10, 0xFFFFFF, 1, 0);
  EXPECT_FALSE(PhysicsWorld_DrawParticles(world_, 0, 0, 5, 0)) << "no such sprite";
  EXPECT_FALSE(PhysicsWorld_DrawParticles(world_, 0, 0, -1, 0));
  EXPECT_FALSE(PhysicsWorld_DrawParticlesExt(world_, 0, 0, 9, 0, 1, 1, 0, 0xFFFFFF, 1));
  EXPECT_TRUE(Draws().empty());
}

TEST_F(PhysicsParticleDrawTest, AZeroSizedFrameDrawsOnePixel) {
  TexturePageItem_Get(0)->targetWidth = 0;
  TexturePageItem_Get(0)->targetHeight = 0;
  EXPECT_FALSE(PhysicsWorld_DrawParticles(world_, 0, 0, 0, 0));
  EXPECT_EQ(TexturePageItem_Get(0)->targetWidth, 0) << "untouched while no particle is drawn";
  Add(0, 10, 10, 0xFFFFFF, 1, 0);
  ASSERT_TRUE(PhysicsWorld_DrawParticles(world_, 0, 0, 0, 0));
  ExpectQuad(Draws().at(0), 0, 7, 8, 8, 9);
  EXPECT_EQ(TexturePageItem_Get(0)->targetWidth, 1);
  EXPECT_EQ(TexturePageItem_Get(0)->targetHeight, 1);
}

// More particles than one batch array can hold (7.5 million quads are over a gigabyte of
// vertices) are written in requests the batch has room for, in both forms.
TEST_F(PhysicsParticleDrawTest, MillionsOfParticlesGoInRequestsTheBatchCanHold) {
  constexpr int32_t kParticles = 7500000;
  for (int32_t i = 0; i < kParticles; ++i) {
    Add(0, static_cast<float>(i % 1000), static_cast<float>(i / 1000), 0xFF, 1, 0);
  }
  // Batches are counted, not sent.
  FlushVertexBatch();
  struct DeviceAside {
    decltype(g_Display.device) kept = g_Display.device;
    DeviceAside() { g_Display.device = nullptr; }
    ~DeviceAside() {
      FlushVertexBatch();
      g_Display.device = kept;
    }
  } aside;
  const int64_t perRequest = GR_Batch_MaxVertices() / 6;
  const int32_t before = GR_VertexRequestCount;
  ASSERT_TRUE(PhysicsWorld_DrawParticlesExt(world_, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1));
  const int32_t ext = GR_VertexRequestCount - before;
  EXPECT_GE(ext, (kParticles + perRequest - 1) / perRequest);
  ASSERT_TRUE(PhysicsWorld_DrawParticles(world_, 0, 0, 0, 0));
  EXPECT_EQ(GR_VertexRequestCount - before - ext, ext);
}

}  // namespace physics_particle_draw_test
