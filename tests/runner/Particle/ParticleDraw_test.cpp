// Drawing particle systems on the recording device: the vertices of the built-in shapes, blending
// switched per type, the draw order, the early ends of a pass, the depth queries, one frame of the
// room drawing with a system of two types, the layers' order in a drawn room, and sprite frames.
#include <cmath>
#include <cstring>
#include <limits>

#include "runner/Graphics/CullBounds.h"
#include "runner/Graphics/D3D.h"
#include "runner/Graphics/EmbeddedImages.h"
#include "runner/Graphics/Texture.h"
#include "runner/Graphics/TexturePage.h"
#include "runner/Graphics_API/GPUTexture.h"
#include "runner/Room/RoomLayers.h"
#include "runner/Runner/RoomDraw.h"
#include "runner/Sprite/Sprite.h"
#include "tests/runner/Graphics_API/BatchTestSupport.h"
#include "tests/runner/Particle/ParticleTestSupport.h"
#include "tests/runner/Sprite/SpriteFixture.h"
#include "tools/datafile/DataFileWriter.h"
#include "tools/datafile/TextureChunks.h"

namespace particle_draw_test {

struct V {
  float u, v;
  uint32_t colour;
  float x, y, z;
};

std::vector<V> Vertices(const host::gpu::DrawRecord& d) {
  std::vector<V> out(d.vertices.size() / sizeof(V));
  if (!out.empty()) std::memcpy(out.data(), d.vertices.data(), out.size() * sizeof(V));
  return out;
}

GPUTexture* TextureFromImage(const uint8_t* data, int32_t size, int32_t flag) {
  return GR_Texture_CreateFromData(data, size, nullptr, flag);
}

class ParticleDrawTest : public batchtest::BatchTest {
 protected:
  void SetUp() override {
    batchtest::BatchTest::SetUp();
    savedSecondGeneration_ = g_GameFile.secondGeneration;
    g_GameFile.secondGeneration = false;
    Particle_InitModule();
    Random_SetSeed(5);
    EmbeddedImages_InitBuiltin();
    GR_EmbeddedImages_SetTextureFactory(TextureFromImage);
    Particle_CreateTextures();
    GR_SetDrawDepth(0);
    GR_ResetCullBounds();  // sprite particles are culled against the view an earlier test drew
    FlushVertexBatch();
    Rec().Reset();
    Rec().enabled = true;
  }
  void TearDown() override {
    FlushVertexBatch();
    Particle_FreeAll();
    RenderState_InitDefaults();  // the particle pass leaves normal blending, not the start values
    GR_EmbeddedImages_SetTextureFactory(nullptr);
    Room_SetCurrent(-1, nullptr);
    g_GameFile.secondGeneration = false;
    GR_SetDrawDepth(0);
    g_GameFile.secondGeneration = savedSecondGeneration_;
    batchtest::BatchTest::TearDown();
  }

  // One particle of the type at (x, y) with its random draws fixed.
  static void Put(int32_t system, int32_t type, float x, float y) {
    ParticleSystem_CreateParticles(system, x, y, type, 1);
    ParticleSystem* s = ParticleSystem_Get(system);
    s->particles[s->particleCount - 1]->wiggleSeed = 0;
  }
  std::vector<host::gpu::DrawRecord> Draws() {
    FlushVertexBatch();
    return Rec().draws;
  }
  // The room drawn over (0, 0, w, h): the first vertex of every quad, in the order drawn.
  std::vector<V> QuadCornersOfTheRoom(float w, float h) {
    Rec().Reset();
    Rec().enabled = true;
    const float rect[4] = {0, 0, w, h};
    DrawTheRoom(rect);
    std::vector<V> corners;
    for (const host::gpu::DrawRecord& d : Draws()) {
      const std::vector<V> v = Vertices(d);
      for (size_t quad = 0; quad < v.size(); quad += 6) corners.push_back(v[quad]);
    }
    return corners;
  }

  ErrorCapture errors_;

 private:
  bool savedSecondGeneration_ = false;
};

TEST_F(ParticleDrawTest, BuiltInShapeQuad) {
  const int32_t s = ParticleSystem_Create(-1, true);
  const int32_t t = ParticleType_Create();
  ParticleType_SetShape(t, 1);
  ParticleType_SetSize(t, 0.5f, 0.5f, 0, 0);
  ParticleType_SetScale(t, 1, 2);
  ParticleType_SetColour1(t, 0x0000FF);
  ParticleType_SetAlpha1(t, 0.5f);
  Put(s, t, 10.7f, 20.2f);
  ParticleSystem_SetPosition(s, 100, 0);
  g_GameFile.secondGeneration = true;  // 2-D drawing of first-generation games writes z 0
  GR_SetDrawDepth(7);
  ParticleSystem_Draw(s);
  const auto draws = Draws();
  ASSERT_EQ(draws.size(), 1u);
  const auto v = Vertices(draws[0]);
  ASSERT_EQ(v.size(), 6u);
  // Centre (110, 20) truncated; w = 0.5 -> x +-16; h = 1 -> y +-32.
  const float xs[6] = {94, 126, 126, 126, 94, 94}, ys[6] = {-12, -12, 52, 52, 52, -12};
  const float us[6] = {0, 1, 1, 1, 0, 0}, vs[6] = {0, 0, 1, 1, 1, 0};
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(v[k].x, xs[k]) << k;
    EXPECT_EQ(v[k].y, ys[k]) << k;
    EXPECT_EQ(v[k].u, us[k]) << k;
    EXPECT_EQ(v[k].v, vs[k]) << k;
    EXPECT_EQ(v[k].z, 7.0f) << k;
    EXPECT_EQ(v[k].colour, 0x7F0000FFu) << k;  // alpha 0.5 * 255 truncated
  }
}

// A data-file image whose name holds a shape's name, with other text around it, takes that
// shape's place: drawn as its item about (32, 32), at the particle's exact position, scaled and
// turned; the other shapes keep their built-in textures. Without the image the star is built in.
TEST_F(ParticleDrawTest, DataFileImageReplacesTheShapeWhoseNameItHolds) {
  const std::vector<uint8_t> pixels(8 * 8 * 4, 0xFF);
  const int32_t page = Texture_CreateFromPixels(8, 8, pixels.data(), static_cast<int32_t>(pixels.size()));
  ASSERT_GE(page, 0);
  // The images point into the file written here: they go with it, also when a check stops the test.
  struct Forget {
    int32_t page;
    ~Forget() {
      TexturePages_Reset();
      Particle_BindShapeImages();
      Texture_Free(page);
    }
  } forget{page};
  datafile::DataFileWriter w;
  w.AddStringChunk();
  datafile::TexturePageItemDef item;
  item.sourceWidth = item.sourceHeight = 8;
  item.targetX = 4, item.targetY = 6, item.targetWidth = 8, item.targetHeight = 8;
  item.boundingWidth = item.boundingHeight = 64;
  item.texturePage = static_cast<int16_t>(page);
  datafile::AddEmbeddedImageChunk(w, {{"logo", {}}, {"big_pt_shape_star_2", item}});
  datafile::DataFile file = w.Finish();
  ASSERT_TRUE(file.ok()) << file.error;
  const datafile::ChunkInfo* c = file.layout.Find("EMBI");
  ASSERT_NE(c, nullptr);
  uint8_t* image = file.bytes.data();
  ASSERT_TRUE(EmbeddedImage_Load(image + c->payloadOffset, c->size, image, image + file.bytes.size()));
  Particle_BindShapeImages();

  const int32_t s = ParticleSystem_Create(-1, true);
  const int32_t star = ParticleType_Create(), disk = ParticleType_Create();
  ParticleType_SetShape(star, 4);
  ParticleType_SetShape(disk, 1);
  for (int32_t t : {star, disk}) {
    ParticleType_SetSize(t, 0.5f, 0.5f, 0, 0);
    ParticleType_SetScale(t, 1, 2);
  }
  ParticleType_SetOrientation(star, 90, 90, 0, 0, false);
  Put(s, star, 10.5f, 20.25f);
  Put(s, disk, 10.5f, 20.25f);
  ParticleSystem_SetPosition(s, 100, 0);
  ParticleSystem_Draw(s);
  auto draws = Draws();
  ASSERT_EQ(draws.size(), 2u);
  auto v = Vertices(draws[0]);
  ASSERT_GE(v.size(), 4u);
  // Offsets before the turn: left -(32 - 4) * 0.5 = -14, top -(32 - 6) * 1 = -26, 8 * 0.5 wide and
  // 8 * 1 high; a quarter turn counter-clockwise takes the top-left corner (-14, -26) to (-26, 14),
  // (-10, -18) the bottom-right one to (-18, 10).
  EXPECT_NEAR(v[0].x, 110.5f - 26, 1e-3);
  EXPECT_NEAR(v[0].y, 20.25f + 14, 1e-3);
  EXPECT_NEAR(v[2].x, 110.5f - 18, 1e-3);
  EXPECT_NEAR(v[2].y, 20.25f + 10, 1e-3);
  // The disk is still the built-in quad about the truncated centre (110, 20), 32 by 64 pixels.
  const auto d = Vertices(draws[1]);
  ASSERT_EQ(d.size(), 6u);
  EXPECT_EQ(d[0].x, 94);
  EXPECT_EQ(d[0].y, -12);

  TexturePages_Reset();
  Particle_BindShapeImages();
  Rec().Reset();
  ParticleSystem_Draw(s);
  draws = Draws();
  ASSERT_EQ(draws.size(), 2u);
  v = Vertices(draws[0]);
  ASSERT_EQ(v.size(), 6u);
  // The built-in star's top-left corner (-16, -32) turned a quarter: (-32, 16) from (110, 20).
  EXPECT_NEAR(v[0].x, 78, 1e-3);
  EXPECT_NEAR(v[0].y, 36, 1e-3);
}

// Alphas far outside 0..1 (a script's alpha is not checked) clamp to the byte; NaN draws clear,
// so nothing is sent.
TEST_F(ParticleDrawTest, VertexAlphaClampsAnyAlpha) {
  struct Case {
    float alpha;
    uint32_t colour;
  };
  const Case cases[] = {{1e10f, 0xFF0000FFu},        {std::numeric_limits<float>::infinity(), 0xFF0000FFu},
                        {-1e10f, 0x000000FFu},       {-std::numeric_limits<float>::infinity(), 0x000000FFu},
                        {std::nanf(""), 0x000000FFu}, {0.5f, 0x7F0000FFu},
                        {1.5f, 0xFF0000FFu},         {-0.002f, 0x000000FFu}};
  for (const Case& c : cases) {
    const int32_t s = ParticleSystem_Create(-1, true);
    const int32_t t = ParticleType_Create();
    ParticleType_SetShape(t, 1);
    ParticleType_SetColour1(t, 0x0000FF);
    Put(s, t, 10, 20);
    ParticleSystem_Get(s)->particles[0]->alpha = c.alpha;
    Rec().Reset();
    ParticleSystem_Draw(s);
    const auto draws = Draws();
    ParticleSystem_Destroy(s);
    // A batch whose every vertex is clear is not sent at all.
    if ((c.colour >> 24) == 0) {
      EXPECT_TRUE(draws.empty()) << c.alpha;
      continue;
    }
    ASSERT_EQ(draws.size(), 1u) << c.alpha;
    const auto v = Vertices(draws[0]);
    ASSERT_EQ(v.size(), 6u) << c.alpha;
    for (int k = 0; k < 6; ++k) EXPECT_EQ(v[k].colour, c.colour) << c.alpha << " " << k;
  }
}

TEST_F(ParticleDrawTest, RotatedQuadTurnsCounterClockwise) {
  const int32_t s = ParticleSystem_Create(-1, true);
  const int32_t t = ParticleType_Create();
  ParticleType_SetShape(t, 2);
  ParticleType_SetOrientation(t, 90, 90, 0, 0, false);
  ParticleType_SetSize(t, 0.25f, 0.25f, 0, 0);
  Put(s, t, 50, 50);
  ParticleSystem_Draw(s);
  const auto v = Vertices(Draws().at(0));
  // Top-left offset (-8, -8) turned 90 degrees counter-clockwise on the screen (y down): (-8, 8).
  EXPECT_NEAR(v[0].x, 42, 1e-4);
  EXPECT_NEAR(v[0].y, 58, 1e-4);
  EXPECT_NEAR(v[1].x, 42, 1e-4);  // top-right (8, -8) -> (-8, -8)
  EXPECT_NEAR(v[1].y, 42, 1e-4);
  EXPECT_NEAR(v[2].x, 58, 1e-4);  // bottom-right (8, 8) -> (8, -8)
  EXPECT_NEAR(v[2].y, 42, 1e-4);
}

TEST_F(ParticleDrawTest, AdditiveTypeSwitchesBlendingOnAndOffAndEndsNormal) {
  const int32_t s = ParticleSystem_Create(-1, true);
  const int32_t glow = ParticleType_Create();
  ParticleType_SetShape(glow, 8);
  ParticleType_SetBlend(glow, true);
  const int32_t plain = ParticleType_Create();
  ParticleType_SetShape(plain, 8);
  Put(s, glow, 0, 0);
  Put(s, glow, 1, 0);
  Put(s, plain, 2, 0);
  ParticleSystem_Draw(s);
  const auto draws = Draws();
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].vertexCount, 12u);
  EXPECT_EQ(draws[0].blend.renderTarget.destBlend, host::gpu::Blend::kOne);
  EXPECT_EQ(draws[1].vertexCount, 6u);
  EXPECT_EQ(draws[1].blend.renderTarget.destBlend, host::gpu::Blend::kInvSrcAlpha);
  EXPECT_EQ(RenderState_Get(kRS_DestBlend), 6u) << "the pass ends with normal blending";
}

// Every pass of an existing system ends with normal blending, also one with no particles to draw,
// so what a script draws next does not depend on whether the system is empty.
TEST_F(ParticleDrawTest, EveryPassEndsWithNormalBlending) {
  constexpr uint32_t kInvSrcAlpha = 6, kOne = 2;
  const int32_t s = ParticleSystem_Create(-1, true);
  const int32_t t = ParticleType_Create();
  struct Case {
    const char* label;
    int32_t system;
    int particles;
    uint32_t destBlend;
  };
  const Case cases[] = {
      {"empty system", s, 0, kInvSrcAlpha},
      {"one particle", s, 1, kInvSrcAlpha},
      {"no such system", s + 1, 0, kOne},
  };
  for (const Case& c : cases) {
    ParticleSystem_ClearParticles(s);
    for (int k = 0; k < c.particles; ++k) Put(s, t, 0, 0);
    GR_SetBlendMode(1);
    ParticleSystem_Draw(c.system);
    EXPECT_EQ(RenderState_Get(kRS_DestBlend), c.destBlend) << c.label;
  }
  GR_SetBlendMode(0);
}

TEST_F(ParticleDrawTest, DrawOrderAndEarlyEnds) {
  const int32_t s = ParticleSystem_Create(-1, true);
  const int32_t t = ParticleType_Create();
  ParticleType_SetShape(t, 0);
  for (int k = 0; k < 3; ++k) Put(s, t, 100.0f * static_cast<float>(k), 0);
  auto centres = [&]() {
    std::vector<float> out;
    for (const auto& d : Draws())
      for (size_t at = 0; at + 6 <= Vertices(d).size(); at += 6) out.push_back(Vertices(d)[at].x + 32);
    Rec().Reset();
    Rec().enabled = true;
    return out;
  };
  ParticleSystem_Draw(s);
  EXPECT_EQ(centres(), (std::vector<float>{0, 100, 200}));
  ParticleSystem_SetDrawOrder(s, false);
  ParticleSystem_Draw(s);
  EXPECT_EQ(centres(), (std::vector<float>{200, 100, 0}));
  // A particle of life 0 ends the pass; one of a destroyed type is skipped.
  ParticleSystem_SetDrawOrder(s, true);
  ParticleSystem_Get(s)->particles[1]->life = 0;
  ParticleSystem_Draw(s);
  EXPECT_EQ(centres(), (std::vector<float>{0}));
  ParticleSystem_Get(s)->particles[1]->life = 100;
  ParticleSystem_Get(s)->particles[1]->type = 77;
  ParticleSystem_Draw(s);
  EXPECT_EQ(centres(), (std::vector<float>{0, 200}));
  // A shape outside 0..13 ends the pass.
  ParticleType_SetShape(t, 14);
  ParticleSystem_Draw(s);
  EXPECT_TRUE(centres().empty());
}

TEST_F(ParticleDrawTest, DepthQueries) {
  EXPECT_EQ(ParticleSystem_GetMaxDepth(), -1e9f);
  const int32_t a = ParticleSystem_Create(-1, true);
  const int32_t b = ParticleSystem_Create(-1, true);
  const int32_t c = ParticleSystem_Create(-1, true);
  ParticleSystem_SetDepth(a, 10);
  ParticleSystem_SetDepth(b, 10.005f);
  ParticleSystem_SetDepth(c, 50);
  ParticleSystem_SetAutomaticDraw(c, false);
  EXPECT_EQ(ParticleSystem_GetMaxDepth(), 10.005f);
  EXPECT_EQ(ParticleSystem_GetNextDepthBelow(10.005f), 10.0f);
  EXPECT_EQ(ParticleSystem_GetNextDepthBelow(10.0f), -1e9f);
  const int32_t t = ParticleType_Create();
  Put(a, t, 0, 0);
  Put(b, t, 0, 0);
  Put(c, t, 0, 0);
  ParticleSystem_DrawAtDepth(10);
  EXPECT_EQ(Draws().at(0).vertexCount, 12u);
}

// One frame: the step's update, then the room drawing of a room without layers, where the system
// of two types (an additive one, then a normal one) is drawn among the instances at its depth.
TEST_F(ParticleDrawTest, OneFrameOfASystemWithTwoTypes) {
  CRoomClass room;
  room.width = 320;
  room.height = 240;
  Room_SetCurrent(0, &room);
  const int32_t s = ParticleSystem_Create(-1, true);
  const int32_t spark = ParticleType_Create();
  ParticleType_SetShape(spark, 9);
  ParticleType_SetBlend(spark, true);
  ParticleType_SetSpeed(spark, 2, 2, 0, 0);
  const int32_t smoke = ParticleType_Create();
  ParticleType_SetShape(smoke, 12);
  ParticleType_SetSize(smoke, 0.5f, 0.5f, 0, 0);
  Put(s, spark, 40, 40);
  Put(s, smoke, 80, 80);
  Put(s, spark, 120, 40);
  ParticleSystem_SetDepth(s, 25);
  ParticleSystem_UpdateAll();
  Rec().Reset();
  Rec().enabled = true;
  const float rect[4] = {0, 0, 320, 240};
  DrawTheRoom(rect);
  const auto draws = Draws();
  ASSERT_EQ(draws.size(), 3u);
  const host::gpu::Blend dest[3] = {host::gpu::Blend::kOne, host::gpu::Blend::kInvSrcAlpha, host::gpu::Blend::kOne};
  const float left[3] = {10, 64, 90};  // moved 2 right; spark quads 64 wide, the smoke quad 32
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(draws[k].vertexCount, 6u) << k;
    EXPECT_EQ(draws[k].blend.renderTarget.destBlend, dest[k]) << k;
    EXPECT_EQ(Vertices(draws[k])[0].x, left[k]) << k;
    EXPECT_EQ(Vertices(draws[k])[0].z, 0.0f) << k;  // 2-D drawing of a first-generation game
  }
  EXPECT_EQ(draws[0].textures[0], draws[2].textures[0]);
  EXPECT_NE(draws[0].textures[0], draws[1].textures[0]);
  // Not drawn when its automatic drawing is off.
  ParticleSystem_SetAutomaticDraw(s, false);
  Rec().Reset();
  Rec().enabled = true;
  DrawTheRoom(rect);
  EXPECT_TRUE(Draws().empty());
}

// Systems a hundredth apart lie outside each other's band of drawing: the room draws each once,
// and a system inside the band of a deeper one is not drawn a second time.
TEST_F(ParticleDrawTest, RoomWithoutLayersDrawsSystemsAHundredthApart) {
  CRoomClass room;
  room.width = 320;
  room.height = 240;
  Room_SetCurrent(0, &room);
  struct Case {
    std::vector<float> depths;
    std::vector<float> lefts;  // the quads' left edges, in drawing order
  };
  const Case cases[] = {
      {{10.0f, 9.99f}, {-32, 68}},
      {{0.0f, -0.01f}, {-32, 68}},
      {{10.0f, 10.005f, 9.0f}, {-32, 68, 168}},
      {{-0.01f, 0.0f, 50.0f}, {168, 68, -32}},
      // 10.005 lies in the bands of both 10.012 and 10: it goes with the deeper one only.
      {{10.012f, 10.005f, 10.0f}, {-32, 68, 168}},
      {{10.0f, 10.005f, 10.012f, 9.995f}, {68, 168, -32, 268}},
  };
  for (const Case& c : cases) {
    Particle_InitModule();
    const int32_t t = ParticleType_Create();
    for (size_t k = 0; k < c.depths.size(); ++k) {
      const int32_t s = ParticleSystem_Create(-1, true);
      ParticleSystem_SetDepth(s, c.depths[k]);
      Put(s, t, 100.0f * static_cast<float>(k), 0);
    }
    std::vector<float> lefts;
    for (const V& corner : QuadCornersOfTheRoom(320, 240)) lefts.push_back(corner.x);
    EXPECT_EQ(lefts, c.lefts) << c.depths.size() << " systems from depth " << c.depths[0];
  }
}

TEST_F(ParticleDrawTest, LayerElementDrawsTheSystemAtTheLayerDepth) {
  g_GameFile.secondGeneration = true;
  RoomLayers_ShutDown();
  CRoomClass room;
  Room_SetCurrent(0, &room);
  RoomLayers_CreateLayer(&room, 400, "Below");
  const int32_t s = ParticleSystem_Create(-1, true);
  ParticleSystem_SetDepth(s, 400);
  Particle_MoveSystems();
  const int32_t t = ParticleType_Create();
  Put(s, t, 5, 5);
  Rec().Reset();
  Rec().enabled = true;
  const float rect[4] = {0, 0, 100, 100};
  DrawTheRoom(rect);
  const auto draws = Draws();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(Vertices(draws[0])[0].z, 400.0f);
  Particle_InitModule();
  RoomLayers_ClearRoom(&room);
  RoomLayers_ShutDown();
}

// The layers are kept in ascending depth; the room draws them from the deepest, so a nearer layer
// covers a deeper one whatever order they were made in.
TEST_F(ParticleDrawTest, TheDeepestLayerIsDrawnFirst) {
  g_GameFile.secondGeneration = true;
  RoomLayers_ShutDown();
  CRoomClass room;
  Room_SetCurrent(0, &room);
  const int32_t depths[] = {-400, 400, 0};
  const int32_t t = ParticleType_Create();
  for (int32_t depth : depths) {
    RoomLayers_CreateLayer(&room, depth, nullptr);
    const int32_t s = ParticleSystem_Create(-1, true);
    ParticleSystem_SetDepth(s, static_cast<float>(depth));
    Put(s, t, 5, 5);
  }
  Particle_MoveSystems();
  std::vector<float> order;
  for (const V& corner : QuadCornersOfTheRoom(100, 100)) order.push_back(corner.z);
  EXPECT_EQ(order, (std::vector<float>{400, 0, -400}));
  Particle_InitModule();
  RoomLayers_ClearRoom(&room);
  RoomLayers_ShutDown();
}

// Sprite 0: four 2 x 2 frames side by side on one 8 x 2 page, origin (1, 1); sprite 1 has no frames.
class ParticleSpriteDrawTest : public ParticleDrawTest {
 protected:
  void SetUp() override {
    ParticleDrawTest::SetUp();
    file_.pages = {{0, 0, datafile::RawImage(8, 2, std::vector<uint32_t>(16, 0xFFFFFFFFu))}};
    for (int f = 0; f < 4; ++f) file_.items.push_back({static_cast<int16_t>(2 * f), 0, 2, 2, 0, 0, 2, 2, 2, 2, 0});
    file_.sprites = {sprfix::Strip("spr_four", 2, 2, 0, 4, 1, 1), sprfix::Strip("spr_none", 2, 2, 0, 0)};
    ASSERT_TRUE(file_.Build());
    ASSERT_TRUE(file_.Load());
    g_GameFile.secondGeneration = false;
    FlushVertexBatch();
    Rec().Reset();
    Rec().enabled = true;
  }
  void TearDown() override {
    FlushVertexBatch();
    Sprite_FreeAll();
    Texture_FreeAll();
    ParticleDrawTest::TearDown();
  }
  // The left texture coordinate and the width of each quad drawn.
  std::vector<std::pair<float, float>> Quads() {
    std::vector<std::pair<float, float>> out;
    for (const host::gpu::DrawRecord& d : Draws()) {
      const std::vector<V> v = Vertices(d);
      for (size_t q = 0; q + 6 <= v.size(); q += 6) {
        float u = v[q].u, left = v[q].x, right = v[q].x;
        for (size_t k = q; k < q + 6; ++k) {
          u = std::min(u, v[k].u);
          left = std::min(left, v[k].x);
          right = std::max(right, v[k].x);
        }
        out.emplace_back(u, right - left);
      }
    }
    Rec().Reset();
    Rec().enabled = true;
    return out;
  }

  sprfix::SpriteFile file_;
};

// The frame: the offset alone without animation, plus the age when animated, plus the age's share
// of the frames over the life when stretched; the sprite wraps it.
TEST_F(ParticleSpriteDrawTest, FrameFollowsTheAgeAsTheTypeAnimates) {
  const struct {
    const char* label;
    bool animate, stretch;
    int32_t offset, age, life, frame;
  } cases[] = {{"still", false, false, 3, 6, 10, 3},         {"animated", true, false, 0, 6, 10, 2},
               {"stretched", true, true, 0, 5, 8, 2},         {"stretched from an offset", true, true, 1, 7, 8, 0},
               {"random offset, animated", true, false, 9998, 1, 10, 3}};
  for (const auto& c : cases) {
    Particle_InitModule();
    const int32_t s = ParticleSystem_Create(-1, true);
    const int32_t t = ParticleType_Create();
    ParticleType_SetSprite(t, 0, c.animate, c.stretch, false);
    Put(s, t, 50, 50);
    Particle* p = ParticleSystem_Get(s)->particles[0];
    p->age = c.age;
    p->life = c.life;
    p->frameOffset = c.offset;
    ParticleSystem_Draw(s);
    const auto quads = Quads();
    ASSERT_EQ(quads.size(), 1u) << c.label;
    EXPECT_FLOAT_EQ(quads[0].first, static_cast<float>(c.frame) * 2.0f / 8.0f) << c.label;
    EXPECT_FLOAT_EQ(quads[0].second, 2.0f) << c.label;
  }
}

// A type whose sprite is gone draws its shape again; a sprite without frames ends the pass.
TEST_F(ParticleSpriteDrawTest, MissingSpriteDrawsTheShapeAndOneWithoutFramesEndsThePass) {
  const int32_t s = ParticleSystem_Create(-1, true);
  const int32_t t = ParticleType_Create();
  ParticleType_SetShape(t, 2);
  ParticleType_SetSprite(t, 9, true, false, false);
  Put(s, t, 50, 50);
  const int32_t empty = ParticleType_Create();
  ParticleType_SetSprite(empty, 1, true, false, false);
  ParticleSystem_Draw(s);
  auto quads = Quads();
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_FLOAT_EQ(quads[0].first, 0.0f);
  EXPECT_FLOAT_EQ(quads[0].second, 64.0f);  // the built-in square, not a 2-pixel frame
  Put(s, empty, 60, 60);
  Put(s, t, 70, 70);
  ParticleSystem_Draw(s);
  EXPECT_EQ(Quads().size(), 1u);
}

}  // namespace particle_draw_test
