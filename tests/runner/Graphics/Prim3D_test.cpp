// 3-D primitives, solids and the primitive recorder on the recording device: how long primitives
// are cut into chunks, the colour marks, page-item texture coordinates, the vertex counts of the
// solids, and how a recording unrolls, stores, recolours and plays back primitives.
#include <cstring>
#include <vector>

#include "runner/Graphics/DrawColour.h"
#include "runner/Graphics/GraphicsRecorder.h"
#include "runner/Graphics/Prim3D.h"
#include "runner/Graphics/Texture.h"
#include "runner/Graphics/TexturePage.h"
#include "runner/Support/GameFile.h"
#include "tests/runner/Graphics/TexturePageFixture.h"
#include "tests/runner/Graphics_API/BatchTestSupport.h"

namespace prim3d_test {

using namespace host::gpu;

// Primitives are built in global state, so the fixture resets the build state and the draw
// defaults on both sides of a test. The base is set up first and torn down last, which keeps its
// recording device around while the primitive state is reset.
class Prim3DTest : public batchtest::BatchTest {
 protected:
  void SetUp() override {
    BatchTest::SetUp();
    Prim3D_ResetState();
    GR_Draw_InitDefaults();
  }
  void TearDown() override {
    Prim3D_ResetState();
    GR_Draw_InitDefaults();
    BatchTest::TearDown();
  }
  // Copies the recorded bytes into typed vertices. A vertex is 36 bytes: position 12, normal 12,
  // colour 4, texture coordinates 8. Code that changes the layout has to change the 36 here and
  // the colour offset 24 used further down.
  static std::vector<VertexPosNormColourTex> Vertices(const DrawRecord& d) {
    std::vector<VertexPosNormColourTex> out(d.vertices.size() / 36);
    if (!out.empty()) std::memcpy(out.data(), d.vertices.data(), out.size() * 36);
    return out;
  }
  // Gives vertex i the x value i, so that a vertex can be recognised after it has been cut into
  // chunks, repeated or reordered. The flush sends what the batch still holds to the device, where
  // the tests can see it.
  static void Numbered(int32_t kind, int n) {
    Prim3D_Begin(kind, -1);
    for (int i = 0; i < n; ++i) Prim3D_Vertex(static_cast<float>(i), 0, 0);
    Prim3D_End();
    FlushVertexBatch();
  }
};

// A cut strip or fan has to repeat vertices, or the shapes across the seam would be lost. A
// triangle strip repeats its last two (1000 + 502 = 1500 + 2), a fan its centre 0 and its last
// vertex 999, and a line strip just its last one (1000 + 501).
TEST_F(Prim3DTest, LongStripsAndFansContinueAcrossChunks) {
  struct Case {
    int32_t kind;
    int n;
    std::vector<uint32_t> counts;
    std::vector<float> secondStarts;  // x of the first vertices of the second chunk
  };
  const Case cases[] = {
      {kPrimTriangleStrip, 1500, {1000, 502}, {998, 999, 1000}},
      {kPrimTriangleFan, 1500, {1000, 502}, {0, 999, 1000}},
      {kPrimLineStrip, 1500, {1000, 501}, {999, 1000}},
  };
  for (const Case& c : cases) {
    Rec().Reset();
    Numbered(c.kind, c.n);
    std::string seen;
    for (const DrawRecord& d : Rec().draws) seen += std::to_string(d.vertexCount) + " ";
    ASSERT_EQ(Rec().draws.size(), c.counts.size()) << c.kind << " " << c.n << ": " << seen;
    // A fan of n vertices arrives as 3(n - 2) list vertices: the first chunk is 2994, and 2994 / 3
    // + 2 gives back 1000.
    for (size_t i = 0; i < c.counts.size(); ++i) {
      // The batch turns fans into lists; count the fan's vertices from its triangles.
      const uint32_t got = c.kind == kPrimTriangleFan ? Rec().draws[i].vertexCount / 3 + 2 : Rec().draws[i].vertexCount;
      EXPECT_EQ(got, c.counts[i]) << c.kind << " chunk " << i;
    }
    if (c.secondStarts.empty()) continue;
    // For the fan these are list vertices, but the first triangle of the chunk is still centre,
    // repeated vertex, new vertex, so the same comparison fits the three kinds.
    const auto v = Vertices(Rec().draws[1]);
    for (size_t k = 0; k < c.secondStarts.size(); ++k) EXPECT_EQ(v[k].x, c.secondStarts[k]) << c.kind;
  }
}

// A full chunk stays in the build buffer until one more vertex arrives: 999 triangle vertices
// leave 999, the 1000th leaves 1. The triangle limit is 999 and not 1000 so that a cut falls
// between whole triangles. For points, 2001 vertices leave 1 after two chunks of 1000.
TEST_F(Prim3DTest, ListsFillChunksOfTheirLimit) {
  // Lists merge again in the batch: the chunks show in the build buffer.
  struct Case {
    int32_t kind;
    int n;
    int32_t left;
  };
  for (const Case c : {Case{kPrimTriangleList, 999, 999}, Case{kPrimTriangleList, 1000, 1},
                       Case{kPrimPointList, 2001, 1}, Case{kPrimLineList, 1000, 1000}}) {
    Prim3D_Begin(c.kind, -1);
    for (int i = 0; i < c.n; ++i) Prim3D_Vertex(static_cast<float>(i), 0, 0);
    EXPECT_EQ(Prim3D_State().count, c.left) << c.kind << " " << c.n;
    // The newest vertex sits at index count - 1, so its x must be n - 1 however many chunks went
    // out before.
    EXPECT_EQ(Prim3D_Vertices()[c.left - 1].x, static_cast<float>(c.n - 1));
    Prim3D_End();
  }
  FlushVertexBatch();
  uint32_t total = 0;
  for (const DrawRecord& d : Rec().draws) total += d.vertexCount;
  // Lists have no shared vertices, so a cut repeats nothing and the total is exactly the 5000 that
  // went in.
  EXPECT_EQ(total, 999u + 1000u + 2001u + 1000u) << "every vertex drawn once";
}

// Bit 0 of red tells where a colour came from: clear for the current draw colour, set for one
// given with the vertex. The recorder depends on it when it recolours. Here red 0xFF becomes 0xFE
// when inherited, and a red of 0 becomes 1 when explicit.
TEST_F(Prim3DTest, InheritedColoursClearBitZeroAndExplicitOnesSetIt) {
  GR_SetDrawColour(0x0000FF);
  GR_SetDrawAlpha(1.0f);
  Prim3D_Begin(kPrimPointList, -1);
  Prim3D_Vertex(0, 0, 0);
  Prim3D_VertexColour(1, 0, 0, 0xFF0000, 0.5f);  // pure blue
  Prim3D_VertexNormalTextureColour(2, 0, 0, 0, 0, 1, 0.25f, 0.75f, 0x000000, 2.0f);
  Prim3D_VertexNormal(3, 0, 0, 0, 1, 0);
  // Looks at the build buffer while the primitive is still open, so the values are those before
  // the batch handles them.
  const VertexPosNormColourTex* v = Prim3D_Vertices();
  EXPECT_EQ(v[0].colour, 0xFF0000FEu);
  EXPECT_EQ(v[1].colour, 0x7FFF0001u) << "red 1 marks it explicit; alpha 0.5 truncates to 127";
  EXPECT_EQ(v[2].colour, 0xFF000001u) << "alpha clamped to 1";
  EXPECT_EQ(v[2].u, 0.25f);
  EXPECT_EQ(v[2].v, 0.75f);
  EXPECT_EQ(v[3].ny, 1.0f);
  EXPECT_EQ(v[3].nz, 0.0f);
}

// 1200 vertices is more than a chunk holds, so this covers the cut in the middle of a primitive as
// well as its end.
TEST_F(Prim3DTest, UnknownKindEmitsNothing) {
  Numbered(7, 1200);
  Numbered(0, 3);
  EXPECT_TRUE(Rec().draws.empty());
}

// The draw function is a plain pointer, so the lambdas in the table can capture nothing; the box
// and the flags are written out in each of them.
struct RoundCase {
  const char* name;
  void (*draw)(int32_t steps);
  int32_t steps;
  std::vector<uint32_t> counts;  // vertices per draw, as the batch sends them
};

// The counts reveal the clamped steps. Cylinder "2" is drawn with 3: fans of 3 x 3 = 9 and a side
// strip of 2(3 + 1) = 8. Cylinder "500" is drawn with 128, as 2(128 + 1) = 258. The cone's 8 steps
// give a side strip of 18 and a base fan of 8 triangles, and the ellipsoid's 4 steps give two
// bands of 2(4 + 1) = 10.
TEST_F(Prim3DTest, RoundSolidsClampTheirStepsAndBuildTheirBands) {
  const RoundCase cases[] = {
      // Cylinder: top fan (n + 2 -> 3n triangles as a list), side strip 2(n + 1), bottom fan.
      {"cylinder 2", [](int32_t s) { Mesh_DrawCylinder(0, 0, 0, 10, 10, 10, -1, 1, 1, true, s); }, 2, {9, 8, 9}},
      {"cylinder 500", [](int32_t s) { Mesh_DrawCylinder(0, 0, 0, 10, 10, 10, -1, 1, 1, false, s); }, 500, {258}},
      {"cone", [](int32_t s) { Mesh_DrawCone(0, 0, 0, 10, 10, 10, -1, 1, 1, true, s); }, 8, {18, 24}},
      {"ellipsoid 4", [](int32_t s) { Mesh_DrawEllipsoid(0, 0, 0, 10, 10, 10, -1, 1, 1, s); }, 4, {10, 10}},
  };
  for (const RoundCase& c : cases) {
    Rec().Reset();
    // There is no flush after this call: the counts rely on a solid's vertices having reached the
    // device by the time it returns.
    c.draw(c.steps);
    std::vector<uint32_t> counts;
    for (const DrawRecord& d : Rec().draws) counts.push_back(d.vertexCount);
    EXPECT_EQ(counts, c.counts) << c.name;
  }
}

TEST_F(Prim3DTest, EllipsoidStartsAtTheUpperPoleAndWrapsTextureCoordinates) {
  Mesh_DrawEllipsoid(-10, -10, -10, 10, 10, 10, -1, 2, 3, 4);
  ASSERT_EQ(Rec().draws.size(), 2u);
  // A band is a strip that alternates between its upper and lower ring, so index 0 is on the pole
  // and index 1 on the equator.
  const auto band0 = Vertices(Rec().draws[0]);
  EXPECT_NEAR(band0[0].z, 10.0f, 1e-5f);
  EXPECT_NEAR(band0[1].z, 0.0f, 1e-5f);
  EXPECT_NEAR(band0[1].x, 10.0f, 1e-5f);
  // The equator is half way down, so v is half of the vertical repeat 3. Index 9 is the last
  // vertex of the band, where u has reached the full horizontal repeat 2.
  EXPECT_EQ(band0[1].v, 1.5f);
  EXPECT_EQ(band0[9].u, 2.0f);
  const auto band1 = Vertices(Rec().draws[1]);
  EXPECT_NEAR(band1[1].z, -10.0f, 1e-5f);
  EXPECT_EQ(band1[1].v, 3.0f);
}

TEST_F(Prim3DTest, BlockIsThirtySixVerticesWithFaceNormals) {
  Mesh_DrawBlock(0, 0, 0, 1, 2, 3, -1, 4, 5);
  ASSERT_EQ(Rec().draws.size(), 1u);
  const auto v = Vertices(Rec().draws[0]);
  // Six faces of two triangles with three vertices each. A new face starts at each multiple of 6,
  // which is why the normals below are read at 6, 12, 18, 24 and 30.
  ASSERT_EQ(v.size(), 36u);
  // Face 1 (z1, normal -z): P Q R R S P with (0,0) (0,v) (h,v) (h,0).
  const float want[6][5] = {{0, 0, 0, 0, 0}, {0, 2, 0, 0, 5}, {1, 2, 0, 4, 5},
                            {1, 2, 0, 4, 5}, {1, 0, 0, 4, 0}, {0, 0, 0, 0, 0}};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(v[i].x, want[i][0]);
    EXPECT_EQ(v[i].y, want[i][1]);
    EXPECT_EQ(v[i].z, want[i][2]);
    EXPECT_EQ(v[i].u, want[i][3]);
    EXPECT_EQ(v[i].v, want[i][4]);
    EXPECT_EQ(v[i].nz, -1.0f);
  }
  EXPECT_EQ(v[6].nz, 1.0f);
  EXPECT_EQ(v[12].ny, 1.0f);
  EXPECT_EQ(v[18].nx, 1.0f);
  EXPECT_EQ(v[24].ny, -1.0f);
  EXPECT_EQ(v[30].nx, -1.0f);
}

TEST_F(Prim3DTest, SolidsTurnRepeatOnAndRestoreItAndFlatOnesOfNoLengthDrawNothing) {
  GR_SetTextureRepeatAll(false);
  // This wall starts and ends at the same point and the floor has the same x on both sides, so
  // neither has an area to draw.
  Mesh_DrawWall(5, 5, 0, 5, 5, 10, -1, 1, 1);
  Mesh_DrawFloor(3, 0, 7, 3, 10, 7, -1, 1, 1);
  EXPECT_TRUE(Rec().draws.empty());
  EXPECT_FALSE(GR_GetTextureRepeat());

  Mesh_DrawWall(0, 0, 0, 3, 4, 10, -1, 2, 1);
  ASSERT_EQ(Rec().draws.size(), 1u);
  EXPECT_FALSE(GR_GetTextureRepeat()) << "restored after drawing";
  EXPECT_TRUE(Rec().draws[0].samplers[0] != nullptr);
  const auto v = Vertices(Rec().draws[0]);
  // Exactly six vertices also shows that the two flat solids left nothing waiting in the batch.
  ASSERT_EQ(v.size(), 6u);  // the four-vertex fan as two triangles
  // The wall runs 3 along x and 4 along y, so its length is 5 and its normal (4 / 5, -3 / 5).
  EXPECT_FLOAT_EQ(v[0].nx, 0.8f);
  EXPECT_FLOAT_EQ(v[0].ny, -0.6f);

  // Starts with repeat on, to tell restoring the earlier value from simply switching repeat off.
  GR_SetTextureRepeatAll(true);
  Mesh_DrawFloor(0, 0, 0, 10, 10, 0, -1, 1, 1);
  EXPECT_TRUE(GR_GetTextureRepeat());
}

TEST_F(Prim3DTest, PageItemMapsUnitCoordinatesOntoItsRectangle) {
  // Empties the global tables first, so that item 0 is the one loaded here.
  Texture_FreeTable();
  TexturePages_Reset();
  texfix::TextureFile f;
  f.pages = {{0, 0, datafile::RawImage(64, 32, texfix::Numbered(64, 32))}};
  // Source (16, 8) 8 x 4 of the page, untrimmed.
  f.items = {{16, 8, 8, 4, 0, 0, 8, 4, 8, 4, 0}};
  ASSERT_TRUE(f.Build());
  ASSERT_TRUE(f.Load());
  const int64_t handle = TexturePageItem_ToHandle(TexturePageItem_Get(0));
  Prim3D_Begin(kPrimTriangleList, handle);
  Prim3D_VertexTexture(0, 0, 0, 0, 0);
  Prim3D_VertexTexture(0, 0, 0, 1, 1);
  const VertexPosNormColourTex* v = Prim3D_Vertices();
  // Coordinates 0 and 1 become the edges of the item within the 64 x 32 page: u runs from 16 / 64
  // to (16 + 8) / 64, v from 8 / 32 to (8 + 4) / 32.
  EXPECT_FLOAT_EQ(v[0].u, 16.0f / 64.0f);
  EXPECT_FLOAT_EQ(v[0].v, 8.0f / 32.0f);
  EXPECT_FLOAT_EQ(v[1].u, 24.0f / 64.0f);
  EXPECT_FLOAT_EQ(v[1].v, 12.0f / 32.0f);
  Prim3D_Begin(kPrimPointList, 123456789);  // names nothing: untextured, coordinates unchanged
  Prim3D_VertexTexture(0, 0, 0, 1, 1);
  EXPECT_EQ(Prim3D_State().texture, -1);
  // Begin starts the buffer again at index 0, so this is the new vertex and not one left from the
  // textured primitive.
  EXPECT_EQ(Prim3D_Vertices()[0].u, 1.0f);
  // The page tables and the generation flag are global and outlive the test; the overrides in this
  // fixture reset just the primitive and draw state.
  TexturePages_Reset();
  Texture_FreeAll();
  g_GameFile.secondGeneration = false;
}

// ---- the recorder ----------------------------------------------------------------------------

std::vector<VertexPosNormColourTex> Row(int n) {
  std::vector<VertexPosNormColourTex> v(static_cast<size_t>(n));
  // As in Numbered, x is the index; the other fields, colour included, are zero.
  for (int i = 0; i < n; ++i) v[static_cast<size_t>(i)] = VertexPosNormColourTex{static_cast<float>(i), 0, 0, 0, 0, 0, 0, 0, 0};
  return v;
}
std::vector<float> ListXs(const RecorderList& list) {
  std::vector<float> out;
  for (int i = 0; i < list.count; ++i) out.push_back(list.vertices[i].x);
  return out;
}

// Strips and fans are stored as separate triangles, so that primitives can follow one another in a
// single list. The second triangle of the strip is stored as 3, 2, 1: odd triangles have their
// order turned to keep the winding of the others.
TEST_F(Prim3DTest, RecorderUnrollsStripsFansAndLineStrips) {
  GraphicsRecorder r;
  GraphicsRecorder_AddPrimitive(&r, kPrimTriangleStrip, 5, Row(5).data());
  EXPECT_EQ(ListXs(r.triangles), (std::vector<float>{0, 1, 2, 3, 2, 1, 2, 3, 4}));
  GraphicsRecorder_AddPrimitive(&r, kPrimTriangleFan, 4, Row(4).data());
  EXPECT_EQ(r.triangles.count, 15);
  const std::vector<float> all = ListXs(r.triangles);
  EXPECT_EQ(std::vector<float>(all.begin() + 9, all.end()), (std::vector<float>{0, 1, 2, 0, 2, 3}));
  GraphicsRecorder_AddPrimitive(&r, kPrimLineStrip, 4, Row(4).data());
  EXPECT_EQ(ListXs(r.lines), (std::vector<float>{0, 1, 1, 2, 2, 3}));
  GraphicsRecorder_AddPrimitive(&r, kPrimPointList, 2, Row(2).data());
  // A kind the recorder does not know is stored as points, which makes the count 2 + 1 = 3.
  GraphicsRecorder_AddPrimitive(&r, 9, 1, Row(1).data());
  EXPECT_EQ(r.points.count, 3);
  GraphicsRecorder_AddPrimitive(&r, kPrimTriangleStrip, 2, Row(2).data());  // no whole triangle
  EXPECT_EQ(r.triangles.count, 15);
  GraphicsRecorder_Destroy(&r);
  EXPECT_EQ(r.triangles.vertices, nullptr);
}

// The shared list is cut into threes from its start, so one stray vertex would shift the triangles
// behind it. Of 4 vertices 3 are kept, of 2 none, of 3 all; lines do the same in twos, keeping 2,
// 0 and 2.
TEST_F(Prim3DTest, RecorderDropsTheUnfinishedEndOfAListSoTheNextPrimitiveStaysWhole) {
  GraphicsRecorder r;
  GraphicsRecorder_AddPrimitive(&r, kPrimTriangleList, 4, Row(4).data());
  GraphicsRecorder_AddPrimitive(&r, kPrimTriangleList, 2, Row(2).data());  // no whole triangle
  GraphicsRecorder_AddPrimitive(&r, kPrimTriangleList, 3, Row(3).data());
  EXPECT_EQ(ListXs(r.triangles), (std::vector<float>{0, 1, 2, 0, 1, 2}));
  GraphicsRecorder_AddPrimitive(&r, kPrimLineList, 3, Row(3).data());
  GraphicsRecorder_AddPrimitive(&r, kPrimLineList, 1, Row(1).data());
  GraphicsRecorder_AddPrimitive(&r, kPrimLineList, 2, Row(2).data());
  EXPECT_EQ(ListXs(r.lines), (std::vector<float>{0, 1, 0, 1}));
  GraphicsRecorder_Destroy(&r);
}

TEST_F(Prim3DTest, RecorderReserveGrowsByDoublingAndShrinksToFit) {
  RecorderList list;
  EXPECT_EQ(GraphicsRecorder_Reserve(&list, 0), nullptr);
  ASSERT_NE(GraphicsRecorder_Reserve(&list, 3), nullptr);
  EXPECT_EQ(list.capacity, 3);
  // Reserve adds to the count and returns the first new slot. 3 + 2 = 5 does not fit in 3, so the
  // capacity doubles to 6. Growing may move the vertices, so the slot is compared with the list's
  // current pointer.
  VertexPosNormColourTex* at = GraphicsRecorder_Reserve(&list, 2);
  EXPECT_EQ(at, list.vertices + 3);
  EXPECT_EQ(list.capacity, 6);
  EXPECT_EQ(list.count, 5);
  // A negative size adds nothing and trims the capacity to the count, here from 6 to 5.
  GraphicsRecorder_Reserve(&list, -1);
  EXPECT_EQ(list.capacity, 5);
  // 5 + 0x7FFFFFFF does not fit in a signed 32-bit count. The refusal has to leave the list as it
  // was, which the count below confirms.
  EXPECT_EQ(GraphicsRecorder_Reserve(&list, 0x7FFFFFFF), nullptr) << "a count past what 32 bits address";
  EXPECT_EQ(list.count, 5);
  GraphicsRecorder r;
  // The struct copy passes the vertex memory to the recorder, whose Destroy releases it; list must
  // not be used or released after this.
  r.triangles = list;
  GraphicsRecorder_Destroy(&r);
}

size_t Creates(Recorder& rec) {
  size_t n = 0;
  for (const CallRecord& c : rec.calls)
    if (c.call == Call::kCreateBuffer) ++n;
  return n;
}

// Three colours with a known mark are recorded, so a recolouring has to change vertices 0 and 2
// and leave the explicit white between them alone.
TEST_F(Prim3DTest, RecordingFreezesOnceRecoloursInheritedVerticesAndUploadsAgain) {
  GraphicsRecorder r;
  r.recordedColour = static_cast<int32_t>(0xFFFFFFFEu);
  auto tri = Row(3);
  tri[0].colour = 0xFFFFFFFEu;  // inherited
  tri[1].colour = 0xFFFFFFFFu;  // explicit white
  tri[2].colour = 0xFFFFFFFEu;
  GraphicsRecorder_AddPrimitive(&r, kPrimTriangleList, 3, tri.data());
  GraphicsRecorder_Draw(&r, 0, 0, 0);
  FlushVertexBatch();
  // Taken as a baseline after the flush, so later checks count only the buffers made from here on.
  const size_t first = Creates(Rec());
  // Another position moves the world matrix and not the vertices, so the device buffer can stay.
  GraphicsRecorder_Draw(&r, 5, 0, 0);
  EXPECT_EQ(Creates(Rec()), first) << "the frozen buffer is reused";
  ASSERT_EQ(Rec().draws.size(), 2u);
  EXPECT_EQ(Rec().draws[0].topology, PrimitiveTopology::kTriangleList);
  EXPECT_EQ(Rec().draws[0].vertexCount, 3u);

  // The new colour is stored with bit 0 cleared, 0xFF becoming 0xFE, so the vertices still count
  // as inherited at the next recolouring. The frozen buffer holds the old colours and has to go.
  GraphicsRecorder_Recolour(&r, 0xFF0000FFu);
  EXPECT_EQ(r.triangles.vertices[0].colour, 0xFF0000FEu);
  EXPECT_EQ(r.triangles.vertices[1].colour, 0xFFFFFFFFu) << "explicit colours keep theirs";
  EXPECT_EQ(r.triangles.vertices[2].colour, 0xFF0000FEu);
  EXPECT_EQ(r.triangles.frozen, nullptr);
  EXPECT_EQ(r.recordedColour, static_cast<int32_t>(0xFF0000FEu));
  GraphicsRecorder_Draw(&r, 0, 0, 0);
  EXPECT_EQ(Creates(Rec()), first + 1) << "recolouring makes the next draw upload again";
  uint32_t colour = 0;
  // Byte 24 is the colour, behind the position and normal. Reading it from the last draw proves
  // that the new colour reached the device and not just the list.
  std::memcpy(&colour, Rec().draws.back().vertices.data() + 24, 4);
  EXPECT_EQ(colour, 0xFF0000FEu);

  r.recordedColour = 1;  // bit 0 set: nothing to patch
  GraphicsRecorder_Recolour(&r, 0xFF00FF00u);
  EXPECT_EQ(r.triangles.vertices[0].colour, 0xFF0000FEu);
  GraphicsRecorder_Destroy(&r);
}

// A device buffer the device cannot make keeps no frozen node: the next draw tries again.
TEST_F(Prim3DTest, AFreezeTheDeviceRefusesIsTriedAgainAtTheNextDraw) {
  GraphicsRecorder r;
  GraphicsRecorder_AddPrimitive(&r, kPrimTriangleList, 3, Row(3).data());
  // Just the first buffer creation from here on fails, so the second draw below can succeed with
  // the same recorded vertices.
  g_Display.device->Faults().FailNth(Call::kCreateBuffer, 1, kOutOfMemory);
  GraphicsRecorder_Draw(&r, 0, 0, 0);
  FlushVertexBatch();
  EXPECT_EQ(r.triangles.frozen, nullptr);
  EXPECT_TRUE(Rec().draws.empty());
  GraphicsRecorder_Draw(&r, 0, 0, 0);
  ASSERT_NE(r.triangles.frozen, nullptr);
  ASSERT_EQ(Rec().draws.size(), 1u);
  EXPECT_EQ(Rec().draws[0].vertexCount, 3u);
  GraphicsRecorder_Destroy(&r);
}

TEST_F(Prim3DTest, PlaybackTranslatesTheWorldAndRestoresItAndDrawsOnlyFilledLists) {
  float before[16];
  GR_GetMatrix(kMatrixWorld, before);
  GraphicsRecorder r;
  GraphicsRecorder_AddPrimitive(&r, kPrimPointList, 2, Row(2).data());
  GraphicsRecorder_Draw(&r, 7, 8, 9);
  // One draw although a recorder has three lists: the empty triangle and line lists are skipped.
  ASSERT_EQ(Rec().draws.size(), 1u);
  EXPECT_EQ(Rec().draws[0].topology, PrimitiveTopology::kPointList);
  float after[16];
  GR_GetMatrix(kMatrixWorld, after);
  // Compares bytes, so the earlier matrix must come back exactly; even a rounding difference from
  // undoing the translation would show.
  EXPECT_EQ(std::memcmp(before, after, sizeof before), 0);
  GraphicsRecorder_Destroy(&r);
}

TEST_F(Prim3DTest, ActiveRecordingTakesFinishedPrimitivesInsteadOfTheBatch) {
  GraphicsRecorder r;
  Prim3D_SetRecording(&r);
  Mesh_DrawCylinder(0, 0, 0, 2, 2, 2, -1, 1, 1, true, 3);
  // The recorder is a local reached through a global pointer, so recording has to stop before it
  // is destroyed.
  Prim3D_SetRecording(nullptr);
  // Without the flush, vertices that had wrongly gone to the batch could still be waiting there
  // unseen.
  FlushVertexBatch();
  EXPECT_TRUE(Rec().draws.empty());
  // Top fan 5 vertices -> 3 triangles, side strip 8 -> 6, bottom fan 3.
  EXPECT_EQ(r.triangles.count, (3 + 6 + 3) * 3);
  GraphicsRecorder_Destroy(&r);
}

}  // namespace prim3d_test
