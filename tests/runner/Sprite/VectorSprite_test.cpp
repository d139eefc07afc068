// Vector sprites on the recording device: data written here word by word is parsed, damaged
// counts are refused before anything is read for them, frames draw their fills with or without
// anti-aliasing fringes, clip depths mask through the stencil, and too many points skip a subshape.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "runner/Graphics/DrawColour.h"
#include "runner/Graphics/Texture.h"
#include "runner/Sprite/CSprite.h"
#include "runner/Sprite/VectorSprite.h"
#include "tests/runner/Graphics_API/BatchTestSupport.h"
#include "tests/runner/Sprite/SpriteFixture.h"
#include "tests/runner/Sprite/VectorFixture.h"

namespace vector_sprite_test {

using namespace host::gpu;

using vecfix::Data;
using vecfix::Rec;
using vecfix::Square;

class VectorSpriteTest : public batchtest::BatchTest {
 protected:
  void SetUp() override {
    BatchTest::SetUp();
    GR_Draw_InitDefaults();
  }
  void TearDown() override {
    GR_Draw_InitDefaults();
    BatchTest::TearDown();
  }
  size_t Vertices() {
    FlushVertexBatch();
    size_t n = 0;
    for (const DrawRecord& d : Rec().draws) n += d.vertexCount;
    return n;
  }
};

TEST_F(VectorSpriteTest, ParsesShapesFramesAndTheSpriteBox) {
  CSprite s;
  const auto data = Data(Square{});
  ASSERT_TRUE(s.LoadVectorData(data.data(), data.size(), 10, 10, false));
  EXPECT_EQ(s.kind, kSpriteKind_Vector);
  EXPECT_EQ(s.frameCount, 1);
  EXPECT_EQ(s.width, 20);
  EXPECT_EQ(s.height, 20);
  EXPECT_EQ(s.bbox.right, 20);
  EXPECT_EQ(s.cullRadius, 14) << "the largest corner distance from the origin, truncated";
  ASSERT_NE(s.FindVectorShape(7), nullptr);
  EXPECT_EQ(s.FindVectorShape(8), nullptr);
  EXPECT_EQ(s.FindVectorShape(7)->groups[0].subshapes[0].points.size(), 8u);
  EXPECT_FALSE(s.LoadVectorData(nullptr, 0, 0, 0, false));
  // The automatic box of a vector sprite is its bounds again after the full-image box.
  s.SetBBoxMode(1);
  EXPECT_EQ(s.bbox.right, 19);
  s.SetBBoxMode(0);
  EXPECT_EQ(s.bbox.right, 20);
  EXPECT_EQ(s.bbox.bottom, 20);
}

// Bounds far past the int32 range (finite floats of damaged data) give a size, box and radius
// held at the range's ends, never an overflowing conversion.
TEST_F(VectorSpriteTest, BoundsPastTheInt32RangeAreHeldAtItsEnds) {
  const auto good = Data(Square{});
  // The sprite's bounds follow its frame count of 1: left, right, top, bottom.
  const float twips[5] = {0, 0, 400, 0, 400};
  uint32_t pattern[5];
  std::memcpy(pattern, twips, sizeof twips);
  pattern[0] = 1;
  size_t at = 0;
  while (at + sizeof pattern <= good.size() && std::memcmp(good.data() + at, pattern, sizeof pattern) != 0) at += 4;
  ASSERT_LT(at + sizeof pattern, good.size());
  struct Case {
    float left, right, top, bottom;
    int32_t width, height, boxLeft, boxTop;
  };
  const Case cases[] = {{-1e30f, 1e30f, -1e30f, 1e30f, INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN},
                        {0, 3e11f, 0, -3e11f, INT32_MAX, INT32_MIN, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.right);
    std::vector<uint8_t> data = good;
    const float bounds[4] = {c.left, c.right, c.top, c.bottom};
    std::memcpy(data.data() + at + 4, bounds, sizeof bounds);
    CSprite s;
    ASSERT_TRUE(s.LoadVectorData(data.data(), data.size(), 0, 0, false));
    EXPECT_EQ(s.width, c.width);
    EXPECT_EQ(s.height, c.height);
    EXPECT_EQ(s.bbox.left, c.boxLeft);
    EXPECT_EQ(s.bbox.top, c.boxTop);
    EXPECT_EQ(s.cullRadius, INT32_MAX);
    s.SetBBoxMode(1);
    s.SetBBoxMode(0);
    EXPECT_EQ(s.bbox.right, c.width);
  }
}

TEST_F(VectorSpriteTest, CountsAreBoundedByTheBytesPresent) {
  const auto good = Data(Square{});
  struct Case {
    const char* name;
    std::vector<uint8_t> data;
    const char* error;
  };
  std::vector<uint8_t> shapes = good;
  const uint32_t huge = 0x10000000u;
  std::memcpy(shapes.data() + 8, &huge, 4);
  std::vector<uint8_t> tables = good;
  const uint32_t bigTables = 0x80000000u | 0x7FFFFFF0u;
  std::memcpy(tables.data(), &bigTables, 4);
  Square lying;
  lying.claimedPoints = 0x3FFFFFFF;
  const Case cases[] = {
      {"shapes", shapes, "vector shape count runs past the data"},
      {"tables", tables, "vector JPEG tables run past the data"},
      {"points", Data(lying), "vector point count runs past the data"},
      {"cut", std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(good.size() - 8)),
       "vector record count runs past the data"},
  };
  for (const Case& c : cases) {
    CSprite s;
    s.name = "spr_vec";
    consoles_.Clear();
    ASSERT_TRUE(s.LoadVectorData(c.data.data(), c.data.size(), 0, 0, false)) << c.name;
    EXPECT_EQ(consoles_.Debug(), std::string("Vector sprite spr_vec: ") + c.error + "\n") << c.name;
    EXPECT_EQ(s.frameCount, 0) << c.name;
    s.DrawVectorFrame(0, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
    EXPECT_EQ(Vertices(), 0u) << c.name;
    s.name = nullptr;
  }
}

TEST_F(VectorSpriteTest, FillsDrawWithFringesOnlyWhenAntiAliasingIsOn) {
  CSprite s;
  const auto data = Data(Square{});
  ASSERT_TRUE(s.LoadVectorData(data.data(), data.size(), 0, 0, false));
  GR_SetSwfAntiAlias(false);
  s.DrawVectorFrame(0, 0, 0, 5, 6, 1, 1, 0, 0xFFFFFF, 1);
  FlushVertexBatch();
  ASSERT_EQ(Rec().draws.size(), 1u);
  const DrawRecord& d = Rec().draws[0];
  EXPECT_EQ(d.stride, 16u);
  ASSERT_EQ(d.vertexCount, 6u);
  VertexPosColour v[6];
  std::memcpy(v, d.vertices.data(), sizeof v);
  EXPECT_FLOAT_EQ(v[1].x, 25);  // 400 twips = 20 pixels, placed at (5, 6)
  EXPECT_FLOAT_EQ(v[2].y, 26);
  EXPECT_EQ(v[0].colour, 0xFE0000FEu) << "each byte times the fill colour byte, >> 8";
  Rec().Reset();
  GR_SetSwfAntiAlias(true);
  s.DrawVectorFrame(0, 0, 0, 5, 6, 1, 1, 0, 0xFFFFFF, 1);
  EXPECT_EQ(Vertices(), 6u + 4 * 6) << "two triangles per fringe edge";
  GR_SetSwfAntiAlias(false);
}

TEST_F(VectorSpriteTest, TooManyPointsSkipTheSubshapeWithTheMessage) {
  for (int32_t points : {65536, 65537}) {
    Square big;
    big.points = points;
    CSprite s;
    const auto data = Data(big);
    ASSERT_TRUE(s.LoadVectorData(data.data(), data.size(), 0, 0, false));
    consoles_.Clear();
    Rec().Reset();
    s.DrawVectorFrame(0, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
    const size_t drawn = Vertices();
    if (points == 65536) {
      EXPECT_EQ(drawn, 6u);
      EXPECT_EQ(consoles_.Debug(), "");
    } else {
      EXPECT_EQ(drawn, 0u);
      EXPECT_EQ(consoles_.Debug(), "SWF subshape has too many verts!!");
    }
  }
}

TEST_F(VectorSpriteTest, ClipDepthMasksTheRecordsUpToItsDepthThroughTheStencil) {
  CSprite s;
  // A mask clipping depths up to 3, a record at depth 2 and one at depth 4.
  const auto data = Data(Square{}, {{1, 3, 0}, {2, 0, 0}, {4, 0, 0}});
  ASSERT_TRUE(s.LoadVectorData(data.data(), data.size(), 0, 0, false));
  s.DrawVectorFrame(0, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
  FlushVertexBatch();
  ASSERT_EQ(Rec().draws.size(), 4u) << "mask, masked record, mask removed, unmasked record";
  const auto& mask = Rec().draws[0].depthStencil;
  EXPECT_TRUE(mask.stencilEnable);
  EXPECT_EQ(mask.frontFace.passOp, StencilOp::kIncr);
  EXPECT_EQ(mask.frontFace.func, Comparison::kAlways);
  const auto& masked = Rec().draws[1];
  EXPECT_TRUE(masked.depthStencil.stencilEnable);
  EXPECT_EQ(masked.depthStencil.frontFace.func, Comparison::kEqual);
  EXPECT_EQ(masked.stencilRef, 1u);
  EXPECT_EQ(Rec().draws[2].depthStencil.frontFace.passOp, StencilOp::kDecr);
  EXPECT_FALSE(Rec().draws[3].depthStencil.stencilEnable) << "the count is undone before depth 4";
  EXPECT_EQ(RenderState_Get(kRS_StencilEnable), 0u) << "restored";
}

TEST_F(VectorSpriteTest, AnOlderMaskEndsAtItsDepthUnderADeeperNewerOne) {
  CSprite s;
  // Mask A clips to depth 5, mask B (newer) to depth 10; the record at depth 6 is under B only.
  const auto data = Data(Square{}, {{1, 5, 0}, {2, 10, 0}, {6, 0, 0}});
  ASSERT_TRUE(s.LoadVectorData(data.data(), data.size(), 0, 0, false));
  s.DrawVectorFrame(0, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
  FlushVertexBatch();
  const auto& d = Rec().draws;
  ASSERT_EQ(d.size(), 5u) << "mask A, mask B, A removed, the record, B removed";
  EXPECT_EQ(d[1].depthStencil.frontFace.passOp, StencilOp::kIncr);
  EXPECT_EQ(d[2].depthStencil.frontFace.passOp, StencilOp::kDecr);
  EXPECT_EQ(d[3].stencilRef, 1u) << "only B is active";
  EXPECT_EQ(d[3].depthStencil.frontFace.func, Comparison::kEqual);
  EXPECT_EQ(d[4].depthStencil.frontFace.passOp, StencilOp::kDecr);
}

TEST_F(VectorSpriteTest, PointTestAndGradients) {
  CSprite s;
  const auto data = Data(Square{});
  ASSERT_TRUE(s.LoadVectorData(data.data(), data.size(), 0, 0, false));
  EXPECT_TRUE(s.ShapeHitPoint(7, 100, 100, 0, 1, 1, 110, 110));
  EXPECT_FALSE(s.ShapeHitPoint(7, 100, 100, 0, 1, 1, 121, 110));
  EXPECT_TRUE(s.ShapeHitPoint(7, 100, 100, 0, 2, 2, 139, 139));
  EXPECT_FALSE(s.ShapeHitPoint(8, 100, 100, 0, 1, 1, 110, 110));

  VectorFillStyle one;
  one.kind = 2;
  one.ratios = {128};
  one.stopColours = {0xFF336699u};
  for (float t : {0.0f, 128.0f, 255.0f}) EXPECT_EQ(Vector_GradientColour(one, t), 0xFF336699u) << t;
  VectorFillStyle two;
  two.kind = 2;
  two.ratios = {0, 255};
  two.stopColours = {0xFF000000u, 0xFF0000FFu};
  // e = 128 * 256 / 255 = 128; red = (128 * 255 >> 8) + (0 >> 8) = 127.
  EXPECT_EQ(Vector_GradientColour(two, 128) & 0xFFu, 127u);
}

// Triangles of no area cover no point: the edge tests they pass (all three sides zero) hold along
// their whole line, or everywhere when their corners meet. A triangulation may hold such slivers.
TEST_F(VectorSpriteTest, PointTestIgnoresTrianglesWithoutArea) {
  vecfix::Extra extra;
  vecfix::Words& d = extra.before;
  d.I(1), d.I(9);
  for (int i = 0; i < 4; ++i) d.U(0);
  d.I(1), d.I(1), d.I(0), d.I(1);  // one style group: one solid fill, one subshape
  d.I(1), d.U(0xFF0000FFu);
  d.U(0), d.I(0), d.I(-1), d.I(4), d.I(0), d.I(2), d.I(0), d.I(0), d.I(0), d.I(0), d.I(0), d.I(0);
  // Corners (0, 0), (200, 0), (400, 0), (400, 400) twips: (0, 1, 2) lies on the top edge.
  for (float v : {0.0f, 0.0f, 200.0f, 0.0f, 400.0f, 0.0f, 400.0f, 400.0f}) d.F(v);
  d.U(0), d.U(1), d.U(2), d.U(0), d.U(2), d.U(3);
  extra.shapesBefore = 1;
  CSprite s;
  const auto data = Data(Square{}, {{1, 0, 0}}, extra);
  ASSERT_TRUE(s.LoadVectorData(data.data(), data.size(), 0, 0, false));
  ASSERT_NE(s.FindVectorShape(9), nullptr);
  struct Case {
    int32_t id;
    float xscale, yscale, px, py;
    bool hit;
  };
  // Placed at (100, 100): shape 9 is the triangle (100, 100), (120, 100), (120, 120).
  for (const Case& c : {Case{9, 1, 1, 118, 105, true}, Case{9, 1, 1, 300, 100, false}, Case{9, 1, 1, 60, 100, false},
                        Case{9, 1, 1, 110, 100, true}, Case{7, 1, 1, 110, 110, true},
                        // Scales of 0 fold every triangle of the square onto its place or a line.
                        Case{7, 0, 0, 500, 500, false}, Case{7, 0, 0, 100, 100, false},
                        Case{7, 0, 1, 100, 300, false}}) {
    SCOPED_TRACE(testing::Message() << "shape " << c.id << " at scale " << c.xscale << ", " << c.yscale << " point "
                                    << c.px << ", " << c.py);
    EXPECT_EQ(s.ShapeHitPoint(c.id, 100, 100, 0, c.xscale, c.yscale, c.px, c.py), c.hit);
  }
}

// A gradient fill carries the index of a pre-rendered page item from version 8 on only; read at
// the wrong version, every word after it would shift.
TEST_F(VectorSpriteTest, GradientFillsReadTheirPageItemFromVersionEightOn) {
  struct Case {
    int32_t version;
    int32_t pageItem;  // written from version 8 on
    int32_t expected;
  };
  for (const Case c : {Case{6, 5, -1}, Case{7, 5, -1}, Case{8, 5, 5}, Case{8, -1, -1}, Case{9, 2, 2}}) {
    SCOPED_TRACE(c.version);
    Square square;
    square.gradientFill = true;
    square.gradientKind = 1;
    square.gradientPageItem = c.pageItem;
    vecfix::Extra extra;
    extra.version = c.version;
    const auto data = Data(square, {{1, 0, 0}}, extra);
    VectorData parsed;
    std::string error;
    ASSERT_TRUE(Vector_Parse(data.data(), data.size(), &parsed, &error)) << error;
    EXPECT_EQ(parsed.version, c.version);
    ASSERT_EQ(parsed.shapes.size(), 1u);
    ASSERT_EQ(parsed.shapes[0].groups.size(), 1u);
    const VectorStyleGroup& group = parsed.shapes[0].groups[0];
    ASSERT_EQ(group.fills.size(), 1u);
    const VectorFillStyle& f = group.fills[0];
    EXPECT_EQ(f.kind, 2);
    EXPECT_EQ(f.gradientKind, 1);
    EXPECT_EQ(f.pageItem, c.expected);
    EXPECT_EQ(std::vector<float>(f.matrix, f.matrix + 6), (std::vector<float>{2, 0, 10, 0, 3, 20}));
    EXPECT_EQ(f.ratios, (std::vector<uint8_t>{0, 255}));
    EXPECT_EQ(f.stopColours, (std::vector<uint32_t>{0xFF000000u, 0xFF0000FFu}));
    ASSERT_EQ(group.subshapes.size(), 1u);
    EXPECT_EQ(group.subshapes[0].points.size(), 8u);
    ASSERT_EQ(parsed.frames.size(), 1u);
    EXPECT_EQ(parsed.frames[0].records.size(), 1u);
  }
}

TEST_F(VectorSpriteTest, RunLengthMasksMakeARunTimeSpritePrecise) {
  vecfix::Extra extra;
  extra.maskWidth = 4;
  extra.maskHeight = 2;
  // Runs: 2 solid, 3 clear, 3 solid; then one solid pixel and the rest left clear; then a stream
  // with more runs than its mask holds (the extra ones are dropped).
  extra.masks = {{0x81, 0x02, 0x82}, {0x80}, {0x87, 0x85}};
  const auto data = Data(Square{}, {{1, 0, 0}}, extra);
  CSprite s;
  ASSERT_TRUE(s.LoadVectorData(data.data(), data.size(), 0, 0, false));
  EXPECT_TRUE(s.IsPrecise());
  EXPECT_EQ(s.width, 4);
  EXPECT_EQ(s.height, 2);
  ASSERT_EQ(s.maskCount, 3);
  EXPECT_EQ(s.masksBuilt, 1);
  const std::vector<uint8_t> want[3] = {{1, 1, 0, 0, 0, 1, 1, 1}, {1, 0, 0, 0, 0, 0, 0, 0}, {1, 1, 1, 1, 1, 1, 1, 1}};
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(std::vector<uint8_t>(s.masks[i].bytes, s.masks[i].bytes + 8), want[i]) << i;
  // The point test reads the mask: (1, 0) solid, (2, 0) clear.
  EXPECT_TRUE(s.CollidePoint(0, 0, 0, 1, 1, 0, 1, 0));
  EXPECT_FALSE(s.CollidePoint(0, 0, 0, 1, 1, 0, 2, 0));

  // A sprite of the data file keeps the precise flag of its entry: not precise, no masks.
  CSprite file;
  file.SetPrecise(false);
  ASSERT_TRUE(file.LoadVectorData(data.data(), data.size(), 0, 0, true));
  EXPECT_FALSE(file.IsPrecise());
  EXPECT_EQ(file.maskCount, 0);
  EXPECT_EQ(file.width, 4);

  // A mask larger than its stream can describe (a run is at most 128 pixels) is refused.
  extra.maskWidth = 100;
  extra.maskHeight = 100;
  extra.masks = {{0xFF, 0xFF}};
  const auto big = Data(Square{}, {{1, 0, 0}}, extra);
  CSprite damaged;
  damaged.name = "spr_big";
  consoles_.Clear();
  ASSERT_TRUE(damaged.LoadVectorData(big.data(), big.size(), 0, 0, false));
  EXPECT_EQ(consoles_.Debug(), "Vector sprite spr_big: vector mask does not match its size\n");
  EXPECT_EQ(damaged.maskCount, 0);
  EXPECT_EQ(damaged.frameCount, 1);
  damaged.name = nullptr;
}

TEST_F(VectorSpriteTest, SpriteChunkBodiesParseWithTheEntrysOriginAndDamagedOnesStayEmpty) {
  const auto data = Data(Square{});
  std::vector<uint8_t> body = {6, 0, 0, 0};
  body.insert(body.end(), data.begin(), data.end());
  std::vector<uint8_t> cut(body.begin(), body.begin() + 40);
  sprfix::SpriteFile f;
  f.secondGeneration = false;
  for (const auto& b : {body, cut}) {
    datafile::SpriteDef d = sprfix::Strip(f.sprites.empty() ? "spr_vec" : "spr_cut", 1, 1, 0, 0, 3, 4);
    d.extendedHeader = true;
    d.kind = 1;
    d.body = b;
    f.sprites.push_back(d);
  }
  Sprite_FreeTable();
  ASSERT_TRUE(f.Build());
  consoles_.Clear();
  ASSERT_TRUE(f.LoadSprites());
  const CSprite* s = Sprite_Data(0);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->kind, kSpriteKind_Vector);
  EXPECT_EQ(s->frameCount, 1);
  EXPECT_EQ(s->width, 20);
  EXPECT_EQ(s->xOrigin, 3) << "not precise: the entry's origin stays";
  const CSprite* c = Sprite_Data(1);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->frameCount, 0);
  EXPECT_NE(consoles_.Debug().find("Vector sprite spr_cut: "), std::string::npos);
  Sprite_FreeAll();
  g_GameFile.secondGeneration = false;
}

}  // namespace vector_sprite_test
