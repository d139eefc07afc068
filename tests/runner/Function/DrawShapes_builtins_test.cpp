// The shape built-ins and draw_primitive: the vertices each writes into the pending batch (read
// back before the batch is dropped; no device is open), their kinds and formats, and the errors.
#include <cmath>
#include <cstring>

#include "runner/Function/Function_Draw.h"
#include "runner/Graphics/D3D.h"
#include "runner/Graphics/DrawColour.h"
#include "runner/Graphics/Primitives.h"
#include "runner/Graphics/Texture.h"
#include "runner/Graphics/TexturePage.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "runner/Path/PathClass.h"
#include "runner/Path/PathTable.h"
#include "runner/Support/GameFile.h"
#include "tests/runner/Function/BuiltinTestSupport.h"
#include "tests/runner/Graphics_API/DisplayTestSupport.h"

namespace draw_shapes_builtins_test {

// Common form for both vertex layouts, so the checks need not know which one a shape used.
// Vertices without texture coordinates get u and v of 0.
struct Vertex {
  float x, y, z;
  uint32_t colour;
  float u, v;
};

// A copy that owns its vertices, so it stays readable after the pending batch has been dropped and
// later shapes have been drawn.
struct ShapeBatch {
  int32_t type = -1;
  int32_t format = 0;
  std::vector<Vertex> v;
};

// Fixture for built-ins that leave their vertices in the global pending batch. A test runs a
// built-in and calls Take to get what it wrote. The batch holds one kind of primitive at a time,
// so a shape made of several kinds shows its last one here; seeing all of them takes a recording
// display.
class DrawShapesTest : public BuiltinTest {
 protected:
  void SetUp() override {
    BuiltinTest::SetUp();
    int index = -1;
    if (!Code_Function_Find("draw_rectangle", &index)) DrawShapes_RegisterBuiltins();
    GR_Draw_InitDefaults();
    GR_D3D_ResetState();
    // Vertices still pending from earlier work would otherwise be counted with the first shape of
    // this test.
    FlushVertexBatch();
  }
  void TearDown() override {
    FlushVertexBatch();
    GR_Draw_InitDefaults();
    // Paths live in a global table, and the path test expects index 0 to be free when it starts.
    Path_ResetTable();
    BuiltinTest::TearDown();
  }

  // A fatal report ends the game: the next reports are held back until it is taken.
  static bool TakeFatal() {
    // Reads and clears the flag in one step, so a test can check that a report was fatal and still
    // see the next one.
    const bool ending = g_ErrorState.endingByError;
    g_ErrorState.endingByError = false;
    return ending;
  }

  // The pending batch, then dropped.
  static ShapeBatch Take() {
    ShapeBatch out;
    const VertexBatch& b = g_VertexBatch;
    out.type = b.type;
    out.format = b.format;
    for (int32_t i = 0; i < b.count; ++i) {
      const uint8_t* p = b.array + static_cast<size_t>(i) * b.stride;
      Vertex v{};
      // Format 16 is position and colour, and any other format is read as the 24-byte layout with
      // u and v. A test that gets a new layout needs a branch of its own here.
      if (b.format == 16) {
        VertexPosColour c;
        // The batch is a plain byte array, so the vertex is copied out instead of being read
        // through a cast pointer, which would depend on alignment.
        std::memcpy(&c, p, sizeof c);
        v = {c.x, c.y, c.z, c.colour, 0, 0};
      } else {
        VertexTexColourPos t;
        std::memcpy(&t, p, sizeof t);
        v = {t.x, t.y, t.z, t.colour, t.u, t.v};
      }
      out.v.push_back(v);
    }
    // This comes after the loop because p points into the batch. It also lets the next Take see
    // just the vertices written after this one.
    FlushVertexBatch();
    return out;
  }

  void Run(const char* name, std::initializer_list<double> numbers) {
    std::vector<RValue*> args;
    for (double d : numbers) args.push_back(Real(d));
    Call(name, args);
  }
};

using XY = std::pair<float, float>;
// Reduces a batch to its positions, so that one comparison covers the count, the order and the
// coordinates of a shape.
std::vector<XY> Points(const ShapeBatch& b) {
  std::vector<XY> out;
  for (const Vertex& v : b.v) out.emplace_back(v.x, v.y);
  return out;
}

// The corners arrive swapped and are sorted to (0, 0)-(10, 10). The far edge then moves out by 1
// to 11, so that the pixel at the second corner is covered, while the near corner stays at 0. Two
// triangles give six vertices, and both argument orders must give the same ones.
TEST_F(DrawShapesTest, FilledRectangleSortsItsCornersAndCoversTheSecondCorner) {
  Run("draw_rectangle", {10, 10, 0, 0, 0});
  const ShapeBatch b = Take();
  EXPECT_EQ(b.type, kPrimTriangleList);
  EXPECT_EQ(b.format, 24);
  EXPECT_EQ(Points(b), (std::vector<XY>{{0, 0}, {11, 0}, {11, 11}, {11, 11}, {0, 11}, {0, 0}}));
  for (const Vertex& v : b.v) EXPECT_EQ(v.colour, 0xFF000000u);
  Run("draw_rectangle", {0, 0, 10, 10, 0});
  EXPECT_EQ(Points(Take()), (std::vector<XY>{{0, 0}, {11, 0}, {11, 11}, {11, 11}, {0, 11}, {0, 0}}));
}

TEST_F(DrawShapesTest, OutlineRectangleIsAStripThenItsFourCornersAsPoints) {
  disptest::RecordingDisplay display;
  display.Start();
  ASSERT_TRUE(display.Init());
  // Setup output is flushed before the recorder is reset and enabled, so the recorded draws come
  // from the rectangle alone.
  FlushVertexBatch();
  display.Rec().Reset();
  display.Rec().enabled = true;
  Run("draw_rectangle", {10, 20, 0, 5, 1});
  // The strip is followed by points, a different kind. The points are still pending when the
  // built-in returns, and this flush makes them the second recorded draw.
  FlushVertexBatch();
  const auto& draws = display.Rec().draws;
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].topology, host::gpu::PrimitiveTopology::kLineStrip);
  EXPECT_EQ(draws[0].vertexCount, 5u);
  EXPECT_EQ(draws[0].stride, 24u);
  EXPECT_EQ(draws[1].topology, host::gpu::PrimitiveTopology::kPointList);
  EXPECT_EQ(draws[1].vertexCount, 4u);
  std::vector<XY> strip;
  for (size_t at = 0; at + 24 <= draws[0].vertices.size(); at += 24) {
    float xy[2];
    // In the 24-byte vertex the position starts at byte 12, and x and y are its first 8 bytes. The
    // corners (10, 20) and (0, 5) are sorted and moved by 1, giving (1, 6)-(11, 21), and the fifth
    // vertex closes the strip.
    std::memcpy(xy, draws[0].vertices.data() + at + 12, 8);
    strip.emplace_back(xy[0], xy[1]);
  }
  EXPECT_EQ(strip, (std::vector<XY>{{1, 6}, {11, 6}, {11, 21}, {1, 21}, {1, 6}}));
  display.Stop();
}

TEST_F(DrawShapesTest, RectangleWithFourColoursMovesAWholeFarEdgeOut) {
  GR_SetDrawAlpha(0.5f);
  Run("draw_rectangle_colour", {0, 0, 10, 9.5, 0x11, 0x22, 0x33, 0x44, 0});
  const ShapeBatch b = Take();
  EXPECT_EQ(b.type, kPrimTriangleFan);
  ASSERT_EQ(b.v.size(), 5u);
  EXPECT_FLOAT_EQ(b.v[1].x, 11.01f);
  EXPECT_FLOAT_EQ(b.v[2].y, 10.5f);
  EXPECT_EQ(b.v[0].colour, 0x7F000011u);
  EXPECT_EQ(b.v[1].colour, 0x7F000022u);
  EXPECT_EQ(b.v[2].colour, 0x7F000033u);
  EXPECT_EQ(b.v[3].colour, 0x7F000044u);
  EXPECT_EQ(b.v[4].colour, 0x7F000011u);
  // The outline follows the same edge rule, here with the fractional edge in x: 10.5 becomes 11.5
  // and 10 becomes 11.01.
  Run("draw_rectangle_color", {0, 0, 10.5, 10, 0, 0, 0, 0, 1});
  const ShapeBatch outline = Take();
  EXPECT_EQ(outline.type, kPrimLineStrip);
  EXPECT_FLOAT_EQ(outline.v[1].x, 11.5f);
  EXPECT_FLOAT_EQ(outline.v[2].y, 11.01f);
}

TEST_F(DrawShapesTest, CirclesWriteTheirPrecisionsVertices) {
  GR_SetDrawColour(0x0000FF);
  Run("draw_circle", {50, 40, 10, 1});
  const ShapeBatch outline = Take();
  EXPECT_EQ(outline.type, kPrimLineStrip);
  // The default precision of 24 gives 24 edge points and one more that closes the strip. Vertex 6
  // is a quarter turn, 6 * 15 = 90 degrees, so it lies 10 below the centre at (51, 51).
  ASSERT_EQ(outline.v.size(), 25u);
  EXPECT_FLOAT_EQ(outline.v[0].x, 61);  // centre 51, 41 after the offset
  EXPECT_FLOAT_EQ(outline.v[0].y, 41);
  EXPECT_NEAR(outline.v[6].x, 51, 1e-4);
  EXPECT_NEAR(outline.v[6].y, 51, 1e-4);
  EXPECT_NEAR(outline.v[24].x, 61, 1e-4);
  Run("draw_circle", {50, 40, 10, 0});
  const ShapeBatch filled = Take();
  EXPECT_EQ(filled.type, kPrimTriangleList);
  // 24 triangles of three vertices each, with no sharing: 24 * 3 = 72. The first vertex of a
  // triangle is the centre, which is why the coloured circle below has its inner colour at index 0
  // and its outer one at index 1.
  ASSERT_EQ(filled.v.size(), 72u);
  EXPECT_EQ(filled.v[0].x, 51);
  EXPECT_EQ(filled.v[0].colour, 0xFF0000FFu);
  Run("draw_circle_colour", {0, 0, 5, 0x00FF00, 0xFF0000, 0});
  const ShapeBatch coloured = Take();
  EXPECT_EQ(coloured.v[0].colour, 0xFF00FF00u) << "centre";
  EXPECT_EQ(coloured.v[1].colour, 0xFFFF0000u) << "edge";
  GR_SetCirclePrecision(4);
  Run("draw_ellipse", {0, 0, 20, 10, 1});
  EXPECT_EQ(Take().v.size(), 5u);
}

TEST_F(DrawShapesTest, RoundRectWritesPrecisionPlusSixAndLargeRadiiGiveTheInscribedEllipse) {
  Run("draw_roundrect", {0, 0, 40, 20, 0});
  const ShapeBatch b = Take();
  EXPECT_EQ(b.type, kPrimTriangleFan);
  // 24 + 6 = 30: the centre, 28 vertices along the edge and a repeat of the first edge vertex to
  // close the fan.
  ASSERT_EQ(b.v.size(), 30u);
  EXPECT_EQ(b.v[0].x, (1 + 41.01f) / 2) << "the centre";
  EXPECT_EQ(b.v[29].x, b.v[1].x);
  EXPECT_EQ(b.v[29].y, b.v[1].y);

  Run("draw_roundrect_ext", {0, 0, 40, 20, 500, 500, 1});
  const ShapeBatch e = Take();
  EXPECT_EQ(e.type, kPrimLineStrip);
  ASSERT_EQ(e.v.size(), 30u);
  // An outline has no centre vertex. Its first edge vertex is doubled in that place, so the count
  // stays at 30.
  EXPECT_EQ(e.v[0].x, e.v[1].x) << "an outline starts on the edge";
  // Radii of 500 are cut to half the rectangle's width and height. Each vertex must then satisfy
  // the ellipse equation, with the far edges at 41.01 and 21.01.
  const float cx = (1 + 41.01f) / 2, cy = (1 + 21.01f) / 2, rx = 40.01f / 2, ry = 20.01f / 2;
  for (const Vertex& v : e.v) {
    const float dx = (v.x - cx) / rx, dy = (v.y - cy) / ry;
    EXPECT_NEAR(dx * dx + dy * dy, 1.0f, 1e-4);
  }
}

TEST_F(DrawShapesTest, LinesAndWideLines) {
  GR_SetDrawColour(0x123456);
  Run("draw_line", {0, 0, 10, 5});
  const ShapeBatch line = Take();
  EXPECT_EQ(line.type, kPrimLineList);
  EXPECT_EQ(line.format, 16);
  EXPECT_EQ(Points(line), (std::vector<XY>{{1, 1}, {11, 6}}));
  EXPECT_EQ(line.v[1].colour, 0xFF123456u);

  Run("draw_line_width_colour", {0, 0, 10, 0, 4, 0xAA, 0xBB});
  const ShapeBatch wide = Take();
  EXPECT_EQ(wide.type, kPrimTriangleFan);
  // The line runs from (1, 1) to (11, 1) after the offset, and half the width of 4 goes to each
  // side: y is 1 + 2 = 3 and 1 - 2 = -1. The fan visits start, end, end, start, and the two
  // colours follow that order.
  EXPECT_EQ(Points(wide), (std::vector<XY>{{1, 3}, {11, 3}, {11, -1}, {1, -1}}));
  EXPECT_EQ(wide.v[0].colour, 0xFF0000AAu);
  EXPECT_EQ(wide.v[1].colour, 0xFF0000BBu);
  EXPECT_EQ(wide.v[2].colour, 0xFF0000BBu);
  EXPECT_EQ(wide.v[3].colour, 0xFF0000AAu);

  // A line without length has no direction to widen along. The request counter shows that the
  // built-ins return before asking for vertices at all, which an empty batch alone would not
  // prove.
  const int32_t requests = GR_VertexRequestCount;
  Run("draw_line_width", {5, 5, 5, 5, 3});
  Run("draw_arrow", {5, 5, 5, 5, 3});
  EXPECT_EQ(GR_VertexRequestCount, requests) << "zero length draws nothing";
  EXPECT_TRUE(Take().v.empty());
}

// A head of size 50 on a line of length 10 is cut to 10, so its base lies at the start of the
// line. The base corners are a third of the size to either side, 1 + 10 / 3 and 1 - 10 / 3, and
// the tip is the offset end point (11, 1).
TEST_F(DrawShapesTest, ArrowHeadIsCutToTheLineLength) {
  Run("draw_arrow", {0, 0, 10, 0, 50});
  const ShapeBatch head = Take();
  EXPECT_EQ(head.type, kPrimTriangleList);
  ASSERT_EQ(head.v.size(), 3u);
  EXPECT_FLOAT_EQ(head.v[0].x, 1);
  EXPECT_FLOAT_EQ(head.v[0].y, 1 + 10.0f / 3);
  EXPECT_FLOAT_EQ(head.v[1].x, 11);
  EXPECT_FLOAT_EQ(head.v[2].y, 1 - 10.0f / 3);
}

TEST_F(DrawShapesTest, TrianglesAndPointsTakeTheOffset) {
  Run("draw_triangle", {0, 0, 10, 0, 0, 10, 1});
  const ShapeBatch outline = Take();
  EXPECT_EQ(outline.type, kPrimLineStrip);
  EXPECT_EQ(Points(outline), (std::vector<XY>{{1, 1}, {11, 1}, {1, 11}, {1, 1}}));
  Run("draw_triangle_colour", {0, 0, 10, 0, 0, 10, 1, 2, 3, 0});
  const ShapeBatch filled = Take();
  EXPECT_EQ(filled.type, kPrimTriangleList);
  EXPECT_EQ(filled.v[2].colour, 0xFF000003u);
  Run("draw_point_colour", {3, 4, 0xFFFFFF});
  const ShapeBatch point = Take();
  EXPECT_EQ(point.type, kPrimPointList);
  EXPECT_EQ(Points(point), (std::vector<XY>{{4, 5}}));
  EXPECT_EQ(point.v[0].colour, 0xFFFFFFFFu);
}

TEST_F(DrawShapesTest, VerticesTakeTheDrawDepth) {
  // The depth is checked with this flag on. The fixture does not touch it, so the test clears it
  // again itself before resetting the state.
  g_GameFile.secondGeneration = true;
  GR_SetDrawDepth(-250);
  Run("draw_point", {0, 0});
  EXPECT_EQ(Take().v[0].z, -250);
  g_GameFile.secondGeneration = false;
  GR_D3D_ResetState();
}

TEST_F(DrawShapesTest, HealthBarColourDirectionAndAmount) {
  struct Case {
    double amount;
    double direction;
    uint32_t colour;
    float x1, x2, y1, y2;
  };
  // Bar (0, 0)-(100, 10): the second corner takes the offset and whole edges move by 0.01.
  const Case cases[] = {
      {150, 0, 0x0000FF, 0, 101.01f, 0, 11.01f},   // full, in maxColour
      {50, 0, 0x00FF00, 0, 51.01f, 0, 11.01f},     // midColour
      {50, 7, 0x00FF00, 0, 51.01f, 0, 11.01f},     // any other direction fills left to right
      {50, 1, 0x00FF00, 50, 101.01f, 0, 11.01f},   // right to left
      {50, 3, 0x00FF00, 0, 101.01f, 5, 11.01f},    // bottom to top
  };
  // Amount 150 is limited to 100. At 50 half the bar is filled: left to right ends at 50 + 1.01,
  // right to left starts at 50, and bottom to top starts at y 5. Back and border are switched off,
  // so the batch holds the bar alone.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.direction);
    // back black, min red, max blue; mid is their merge at 0.5.
    Run("draw_healthbar", {0, 0, 100, 10, c.amount, 0, 0x0000FF, 0xFF0000, c.direction, 0, 0});
    const ShapeBatch b = Take();
    ASSERT_EQ(b.v.size(), 5u);
    // Red 0x0000FF and blue 0xFF0000 merged at 0.5 give 127.5 in both channels, which rounds to
    // 0x80.
    const uint32_t mid = 0xFF800080u;
    const uint32_t want = c.amount > 100 ? 0xFFFF0000u : mid;
    (void)c.colour;
    EXPECT_EQ(b.v[0].colour, want);
    // Vertex 0 is the top left corner, vertex 1 the top right and vertex 2 the bottom right, so
    // these three are enough to check all four edges.
    EXPECT_FLOAT_EQ(b.v[0].x, c.x1);
    EXPECT_FLOAT_EQ(b.v[1].x, c.x2);
    EXPECT_FLOAT_EQ(b.v[0].y, c.y1);
    EXPECT_FLOAT_EQ(b.v[2].y, c.y2);
  }
  // No amount: only the back (and its border) are drawn.
  Run("draw_healthbar", {0, 0, 100, 10, 0, 0x222222, 0, 0, 0, 1, 1});
  // The border is drawn last and as a line strip, so it is what remains pending. It is black and
  // does not take the back colour 0x222222.
  const ShapeBatch border = Take();
  EXPECT_EQ(border.type, kPrimLineStrip);
  EXPECT_EQ(border.v[0].colour, 0xFF000000u);
}

// The end call needs at least one whole primitive, here three vertices, and then submits
// everything held. Four vertices go out as four, while two are dropped.
TEST_F(DrawShapesTest, PrimitiveSubmitsWhatItHoldsOnlyWithAWholePrimitive) {
  Run("draw_primitive_begin", {kPrimTriangleList});
  for (int i = 0; i < 4; ++i) Run("draw_vertex", {static_cast<double>(i), 0});
  Run("draw_primitive_end", {});
  const ShapeBatch four = Take();
  EXPECT_EQ(four.type, kPrimTriangleList);
  EXPECT_EQ(four.format, 24);
  EXPECT_EQ(four.v.size(), 4u) << "the incomplete triangle goes with it";
  EXPECT_EQ(four.v[3].x, 3) << "no offset";

  Run("draw_primitive_begin", {kPrimTriangleList});
  Run("draw_vertex", {0, 0});
  Run("draw_vertex", {1, 0});
  Run("draw_primitive_end", {});
  EXPECT_TRUE(Take().v.empty());

  Run("draw_primitive_begin", {9});
  Run("draw_vertex", {0, 0});
  Run("draw_primitive_end", {});
  EXPECT_TRUE(Take().v.empty()) << "an unknown kind draws nothing";
}

TEST_F(DrawShapesTest, ThePrimitiveHolds1001VerticesAndDropsThe1002nd) {
  Run("draw_primitive_begin", {kPrimPointList});
  for (int i = 0; i < 1002; ++i) Run("draw_vertex", {static_cast<double>(i), 0});
  // The loop numbers the vertices by x, so a last x of 1000 shows that the extra vertex was
  // ignored and did not overwrite an earlier one.
  EXPECT_EQ(GR_Primitive_Count(), 1001);
  Run("draw_primitive_end", {});
  const ShapeBatch b = Take();
  ASSERT_EQ(b.v.size(), 1001u);
  EXPECT_EQ(b.v.back().x, 1000);
  // The batch is kept after the end; a new begin empties it.
  EXPECT_EQ(GR_Primitive_Count(), 1001);
  Run("draw_primitive_begin", {kPrimPointList});
  EXPECT_EQ(GR_Primitive_Count(), 0);
}

// A vertex with its own alpha uses that instead of the draw alpha: 0.5 gives 0x7F, and 7 is
// clamped to 0xFF. The textured vertex without a colour takes the current draw colour and alpha,
// black with 0.2 * 255 = 51 = 0x33.
TEST_F(DrawShapesTest, VertexColourAndAlphaReplaceTheDrawAlpha) {
  GR_SetDrawAlpha(0.2f);
  Run("draw_primitive_begin", {kPrimLineList});
  Run("draw_vertex_colour", {0, 0, 0x010203, 0.5});
  Run("draw_vertex_texture_colour", {1, 1, 0.25, 0.75, 0x040506, 7});
  Run("draw_vertex_texture", {2, 2, 0.5, 0.5});
  Run("draw_primitive_end", {});
  const ShapeBatch b = Take();
  ASSERT_EQ(b.v.size(), 3u);
  EXPECT_EQ(b.v[0].colour, 0x7F010203u);
  EXPECT_EQ(b.v[1].colour, 0xFF040506u);
  EXPECT_EQ(b.v[1].u, 0.25f) << "no item: u and v as given";
  EXPECT_EQ(b.v[2].colour, 0x33000000u);
}

TEST_F(DrawShapesTest, IllegalTextureEndsTheGameAndMinusOneDrawsUntextured) {
  Run("draw_primitive_begin_texture", {kPrimTriangleList, 5});
  EXPECT_TRUE(SawError("Illegal texture supplied.")) << Errors();
  EXPECT_TRUE(TakeFatal()) << "the report ends the game";
  // Cleared so that the next check cannot be satisfied by the report of the first call.
  ClearErrors();
  // A number above 16384 that names no texture page item is refused as well.
  Run("draw_primitive_begin_texture", {kPrimTriangleList, 123456});
  EXPECT_TRUE(SawError("Illegal texture supplied."));
  EXPECT_TRUE(TakeFatal());
  ClearErrors();
  Run("draw_primitive_begin_texture", {kPrimTriangleList, -1});
  EXPECT_FALSE(TakeFatal());
  EXPECT_TRUE(Errors().empty());
  for (int i = 0; i < 3; ++i) Run("draw_vertex", {0, 0});
  Run("draw_primitive_end", {});
  // Read before Take, which flushes the batch this pointer belongs to.
  EXPECT_EQ(g_VertexBatch.texture, nullptr);
  EXPECT_EQ(Take().v.size(), 3u);
}

TEST_F(DrawShapesTest, PathIsDrawnFromItsStartOrWhereItLies) {
  Run("draw_path", {0, 5, 5, 0});
  EXPECT_TRUE(SawError("Trying to drawn non-existing path.")) << Errors();
  // A missing path is reported but the game goes on, unlike the wrong argument type at the end of
  // this test, which counts as fatal.
  EXPECT_EQ(Fatals(), 0);

  const int32_t index = Path_AddNew();
  CPathClass* path = Path_Get(index);
  // Left open, the path is a single run of 40 pixels; closed, it would also lead back to its first
  // point.
  path->SetClosed(false);
  path->AddPoint(10, 20, 100);
  path->AddPoint(50, 20, 100);
  GR_SetDrawColour(0x00FF00);
  Run("draw_path", {static_cast<double>(index), 100, 200, 0});
  const ShapeBatch shifted = Take();
  EXPECT_EQ(shifted.type, kPrimLineStrip);
  EXPECT_EQ(shifted.format, 16);
  // The steps run from 0 to 36, so the last vertex is at 100 + 4 * 9 = 136 and the end point at
  // 140 gets none.
  ASSERT_EQ(shifted.v.size(), 10u) << "one vertex every 4 pixels of 40";
  for (size_t k = 0; k < shifted.v.size(); ++k) {
    EXPECT_NEAR(shifted.v[k].x, 100 + 4.0f * k, 1e-3) << k;
    EXPECT_EQ(shifted.v[k].y, 200);
    EXPECT_EQ(shifted.v[k].colour, 0xFF00FF00u);
  }
  Run("draw_path", {static_cast<double>(index), 100, 200, 1});
  const ShapeBatch absolute = Take();
  ASSERT_EQ(absolute.v.size(), 10u);
  // With the last argument set, the position 100, 200 is not applied and the path starts at its
  // own first point.
  EXPECT_EQ(absolute.v[0].x, 10);
  EXPECT_EQ(absolute.v[0].y, 20);
  // A path drawn where it lies still converts its position.
  ClearErrors();
  Call("draw_path", {Real(index), Str("left"), Real(200), Real(1)});
  EXPECT_TRUE(SawError("draw_path argument 2 incorrect type (string)")) << Errors();
  EXPECT_EQ(Fatals(), 1);
}

}  // namespace draw_shapes_builtins_test
