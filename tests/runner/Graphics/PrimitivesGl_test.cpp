// Shapes drawn on the GL back end (SDL's offscreen driver) against the pixels their vertices give.
// The expected coverage is worked out here independently of the runner: rectangles and lines by
// hand (pixel centres at x + 0.5; a line lights the pixels it leaves, so its last one stays dark),
// circles and triangles by testing each pixel centre against the polygon in double precision,
// pixels whose centre lies on an edge left out of the comparison.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "host/gpu/Device.h"
#include "runner/Graphics/D3D.h"
#include "runner/Graphics/DrawColour.h"
#include "runner/Graphics/Primitives.h"
#include "runner/Graphics_API/Display.h"
#include "runner/Graphics_API/Frame.h"
#include "runner/Graphics_API/GPUTexture.h"
#include "runner/Graphics_API/RenderState.h"
#include "runner/Graphics_API/StateManager.h"
#include "runner/Graphics_API/TextureStage.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "runner/Graphics/Texture.h"
#include "runner/Motion/MotionGrid.h"
#include "runner/Graphics/TexturePage.h"
#include "tests/host/gpu/GpuTestSupport.h"
#include "tests/runner/Graphics/TexturePageFixture.h"
#include "tests/runner/Graphics_API/DisplayTestSupport.h"

namespace primitives_gl_test {

constexpr int kPrimitivesSize = 32;

struct P {
  double x, y;
};

// -1 outside, 1 inside, 0 within 0.05 of an edge (left out). The polygon is convex.
int Inside(const std::vector<P>& poly, double x, double y) {
  int sign = 0;
  for (size_t i = 0; i < poly.size(); ++i) {
    const P& a = poly[i];
    const P& b = poly[(i + 1) % poly.size()];
    const double ex = b.x - a.x, ey = b.y - a.y;
    const double cross = ex * (y - a.y) - ey * (x - a.x);
    const double distance = cross / std::sqrt(ex * ex + ey * ey);
    if (std::fabs(distance) < 0.05) return 0;
    const int s = distance > 0 ? 1 : -1;
    if (sign == 0) sign = s;
    if (s != sign) return -1;
  }
  return 1;
}

class PrimitivesGlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!disptest::StartGlScreen(kPrimitivesSize, &window_, &why)) GTEST_SKIP() << why;
    // Shapes of the textured layout draw with the white texture, made at start-up by the runner.
    disptest::ResetGlDrawing();
    // Room pixels to clip space, y down.
    disptest::UsePixelSpace(kPrimitivesSize, kPrimitivesSize);
    GR_SetDrawColour(0xFFFFFF);
  }
  void TearDown() override {
    if (window_ == nullptr) return;
    FlushVertexBatch();
    GR_Draw_InitDefaults();
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    GR_SetMatrix(kMatrixProjection, identity);
    GR_FreeWhiteTexture();
    disptest::CloseGlDisplay(window_);
  }

  void Black() {
    FlushVertexBatch();
    Display_BindScreenTarget();
    ASSERT_TRUE(Display_Clear(0xFF000000u, 1.0f, 7));
  }
  std::vector<uint8_t> Screen() {
    FlushVertexBatch();
    return gputest::ReadBack(g_Display.device, g_Display.context, g_Display.screenTarget.texture);
  }
  // Every pixel lit (white) exactly where want says; none elsewhere.
  void ExpectCoverage(const std::vector<uint8_t>& px, int (*want)(int x, int y, const void* data), const void* data) {
    ASSERT_EQ(px.size(), static_cast<size_t>(kPrimitivesSize * kPrimitivesSize * 4));
    int compared = 0;
    for (int y = 0; y < kPrimitivesSize; ++y) {
      for (int x = 0; x < kPrimitivesSize; ++x) {
        const int w = want(x, y, data);
        if (w == 0) continue;
        ++compared;
        const uint32_t got = gputest::Pixel(px, kPrimitivesSize, x, y);
        EXPECT_EQ(got, w > 0 ? 0xFFFFFFFFu : 0xFF000000u) << "pixel " << x << ", " << y;
      }
    }
    EXPECT_GT(compared, kPrimitivesSize * kPrimitivesSize / 2);
  }

  SDL_Window* window_ = nullptr;
};

struct Box {
  int x1, y1, x2, y2;  // inclusive
};
int InBox(int x, int y, const void* data) {
  const Box& b = *static_cast<const Box*>(data);
  return x >= b.x1 && x <= b.x2 && y >= b.y1 && y <= b.y2 ? 1 : -1;
}
int OnBoxEdge(int x, int y, const void* data) {
  const Box& b = *static_cast<const Box*>(data);
  const bool in = x >= b.x1 && x <= b.x2 && y >= b.y1 && y <= b.y2;
  const bool edge = in && (x == b.x1 || x == b.x2 || y == b.y1 || y == b.y2);
  return edge ? 1 : -1;
}
int InPolygon(int x, int y, const void* data) {
  return Inside(*static_cast<const std::vector<P>*>(data), x + 0.5, y + 0.5);
}

// mp_grid_draw: every cell a filled rectangle, red (255) blocked and green (32768) free, drawn
// column by column; a filled rectangle covers both corner pixels, so neighbours share an edge
// row or column, which the later cell paints.
TEST_F(PrimitivesGlTest, MotionGridCellsAreRedWhenBlockedAndGreenWhenFree) {
  const int32_t grid = MPGrid_Create(4, 4, 3, 2, 8, 6);
  ASSERT_GE(grid, 0);
  MPGrid_AddCell(grid, 1, 0);
  MPGrid_AddCell(grid, 2, 1);
  Black();
  MPGrid_Draw(grid);
  const std::vector<uint8_t> px = Screen();
  MPGrid_Destroy(grid);
  std::vector<uint32_t> want(kPrimitivesSize * kPrimitivesSize, 0xFF000000u);
  for (int c = 0; c < 3; ++c) {
    for (int r = 0; r < 2; ++r) {
      const bool blocked = (c == 1 && r == 0) || (c == 2 && r == 1);
      for (int y = 4 + 6 * r; y <= 4 + 6 * (r + 1); ++y)
        for (int x = 4 + 8 * c; x <= 4 + 8 * (c + 1); ++x) want[y * kPrimitivesSize + x] = blocked ? 0xFF0000FFu : 0xFF008000u;
    }
  }
  for (int y = 0; y < kPrimitivesSize; ++y)
    for (int x = 0; x < kPrimitivesSize; ++x)
      ASSERT_EQ(gputest::Pixel(px, kPrimitivesSize, x, y), want[y * kPrimitivesSize + x]) << "pixel " << x << ", " << y;
}

TEST_F(PrimitivesGlTest, FilledRectanglesCoverBothCornerPixels) {
  struct Case {
    float x1, y1, x2, y2;
    Box covered;
  };
  const Case cases[] = {
      {3, 4, 9, 7, {3, 4, 9, 7}},
      {10, 10, 0, 0, {0, 0, 10, 10}},  // corners sorted: vertices (0, 0) and (11, 11)
      {31, 31, 31, 31, {31, 31, 31, 31}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x1);
    Black();
    GR_Draw_Rectangle(c.x1, c.y1, c.x2, c.y2, false);
    ExpectCoverage(Screen(), InBox, &c.covered);
  }
}

TEST_F(PrimitivesGlTest, OutlineRectangleLightsItsBorderOnly) {
  Black();
  // Vertices at pixel centres (3.5, 3.5)-(11.5, 9.5) after the offset.
  GR_Draw_Rectangle(2.5f, 2.5f, 10.5f, 8.5f, true);
  const Box border{3, 3, 11, 9};
  ExpectCoverage(Screen(), OnBoxEdge, &border);
}

// Whole coordinates put points and lines on pixel boundaries (the primitive offset is 1): a point
// lights the pixel it names, and a line the row above or the column left of its boundary, so an
// outline traces the border of the filled rectangle of the same corners.
TEST_F(PrimitivesGlTest, PointsAndLinesOnWholeCoordinatesLightTheirOwnPixels) {
  const struct {
    const char* shape;
    void (*draw)();
    Box lit;
    bool edgeOnly;
  } cases[] = {
      {"point (0, 0)", [] { GR_Draw_Point(0, 0); }, {0, 0, 0, 0}, false},
      {"point (31, 31)", [] { GR_Draw_Point(31, 31); }, {31, 31, 31, 31}, false},
      {"point (7, 2)", [] { GR_Draw_Point(7, 2); }, {7, 2, 7, 2}, false},
      {"horizontal line", [] { GR_Draw_Line(2, 5, 12, 5); }, {3, 5, 12, 5}, false},
      {"vertical line", [] { GR_Draw_Line(20, 2, 20, 9); }, {20, 3, 20, 9}, false},
      {"outline rectangle", [] { GR_Draw_Rectangle(3, 4, 20, 12, true); }, {3, 4, 20, 12}, true},
      {"filled rectangle", [] { GR_Draw_Rectangle(3, 4, 20, 12, false); }, {3, 4, 20, 12}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shape);
    Black();
    c.draw();
    ExpectCoverage(Screen(), c.edgeOnly ? OnBoxEdge : InBox, &c.lit);
  }
}

TEST_F(PrimitivesGlTest, LinesLightThePixelsTheyLeave) {
  Black();
  GR_Draw_Line(2.5f, 5.5f, 12.5f, 5.5f);   // row 6, x 3..12 (13 is where it ends)
  GR_Draw_Line(20.5f, 2.5f, 20.5f, 9.5f);  // column 21, y 3..9
  const std::vector<uint8_t> px = Screen();
  for (int y = 0; y < kPrimitivesSize; ++y) {
    for (int x = 0; x < kPrimitivesSize; ++x) {
      const bool lit = (y == 6 && x >= 3 && x <= 12) || (x == 21 && y >= 3 && y <= 9);
      EXPECT_EQ(gputest::Pixel(px, kPrimitivesSize, x, y), lit ? 0xFFFFFFFFu : 0xFF000000u) << x << ", " << y;
    }
  }
}

TEST_F(PrimitivesGlTest, FilledCircleCoversItsPolygon) {
  for (int precision : {24, 8}) {
    SCOPED_TRACE(precision);
    GR_SetCirclePrecision(precision);
    Black();
    GR_Draw_Circle(15.5f, 15.5f, 11, false);
    std::vector<P> poly;
    const double pi = 3.14159265358979323846;
    for (int i = 0; i < precision; ++i)
      poly.push_back({16.5 + 11 * std::cos(2 * pi * i / precision), 16.5 + 11 * std::sin(2 * pi * i / precision)});
    ExpectCoverage(Screen(), InPolygon, &poly);
  }
}

TEST_F(PrimitivesGlTest, FilledTriangleAndWideLineCoverTheirPolygons) {
  Black();
  GR_Draw_Triangle(2, 2, 28, 6, 8, 27, false);
  const std::vector<P> triangle = {{3, 3}, {29, 7}, {9, 28}};
  ExpectCoverage(Screen(), InPolygon, &triangle);

  Black();
  GR_Draw_LineWidth(4, 4, 24, 20, 6);
  // Half-width 3 either side of (5, 5)-(25, 21).
  const double dx = 20, dy = 16, len = std::sqrt(dx * dx + dy * dy);
  const double nx = -dy * 3 / len, ny = dx * 3 / len;
  const std::vector<P> band = {{5 + nx, 5 + ny}, {25 + nx, 21 + ny}, {25 - nx, 21 - ny}, {5 - nx, 5 - ny}};
  ExpectCoverage(Screen(), InPolygon, &band);
}

// A primitive's unfinished last triangle stays in the batch; what is drawn after it into the same
// batch starts a triangle of its own rather than finishing that one.
TEST_F(PrimitivesGlTest, AShapeAfterAnUnfinishedPrimitiveTriangleIsDrawnWhole) {
  const Box covered{3, 4, 9, 7};
  const struct {
    const char* after;
    void (*draw)();
  } cases[] = {
      {"rectangle", [] { GR_Draw_Rectangle(3, 4, 9, 7, false); }},
      {"primitive", [] {
         GR_Primitive_Begin(kPrimTriangleList, -1);
         for (const P& p : {P{3, 4}, P{10, 4}, P{10, 8}, P{10, 8}, P{3, 8}, P{3, 4}})
           GR_Primitive_Vertex(static_cast<float>(p.x), static_cast<float>(p.y));
         GR_Primitive_End();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.after);
    Black();
    // One empty triangle and a stray fourth vertex.
    GR_Primitive_Begin(kPrimTriangleList, -1);
    for (int i = 0; i < 4; ++i) GR_Primitive_Vertex(0, 0);
    GR_Primitive_End();
    c.draw();
    ExpectCoverage(Screen(), InBox, &covered);
  }
}

TEST_F(PrimitivesGlTest, FourColourRectangleIsALeftToRightGradient) {
  Black();
  // Black on the left corners, white on the right: the right edge is 15 + 1 + 0.01.
  GR_Draw_RectangleColour(0, 0, 15, 7, 0x000000, 0xFFFFFF, 0xFFFFFF, 0x000000, false);
  const std::vector<uint8_t> px = Screen();
  for (int x = 0; x < 16; ++x) {
    const double want = 255.0 * (x + 0.5) / 16.01;
    for (int y : {0, 3, 7}) {
      const uint32_t got = gputest::Pixel(px, kPrimitivesSize, x, y);
      EXPECT_NEAR(static_cast<double>(got & 255), want, 1.5) << x << ", " << y;
      EXPECT_EQ((got >> 8) & 255, got & 255);
    }
  }
  EXPECT_EQ(gputest::Pixel(px, kPrimitivesSize, 16, 0), 0xFF000000u) << "outside the nudged edge";
  EXPECT_EQ(gputest::Pixel(px, kPrimitivesSize, 0, 8), 0xFF000000u);
}

// Unlike draw_rectangle's, the four-colour outline takes the offset on its second corner only and
// the nudge on its far edges: its strip runs round the outside of the fill of the same corners,
// one pixel off every side, and leaves the four corner pixels unset. A health bar's border is that
// outline, so it frames the bar from outside.
TEST_F(PrimitivesGlTest, FourColourOutlineFramesTheFillOfItsCornersFromOutside) {
  constexpr uint32_t kGrey = 0xFF808080u, kWhite = 0xFFFFFFFFu, kBlack = 0xFF000000u;
  const struct {
    const char* shape;
    void (*draw)();
    uint32_t ground, ring;
    Box inner;  // the fill of the same corners, which the ring surrounds
    bool filled;
  } cases[] = {
      {"outline", [] { GR_Draw_RectangleColour(3, 4, 12, 10, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, true); },
       kBlack, kWhite, {3, 4, 12, 10}, false},
      // Half of (3, 4)-(23, 10): the bar ends at x 13.
      {"health bar border",
       [] { GR_Draw_Healthbar(3, 4, 23, 10, 50, 0, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0, false, true); },
       kGrey, kBlack, {3, 4, 13, 10}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shape);
    FlushVertexBatch();
    Display_BindScreenTarget();
    ASSERT_TRUE(Display_Clear(c.ground, 1.0f, 7));
    c.draw();
    const std::vector<uint8_t> px = Screen();
    const Box& in = c.inner;
    for (int y = 0; y < kPrimitivesSize; ++y) {
      for (int x = 0; x < kPrimitivesSize; ++x) {
        const bool inside = x >= in.x1 && x <= in.x2 && y >= in.y1 && y <= in.y2;
        const bool row = (y == in.y1 - 1 || y == in.y2 + 1) && x >= in.x1 && x <= in.x2;
        const bool column = (x == in.x1 - 1 || x == in.x2 + 1) && y >= in.y1 && y <= in.y2;
        const uint32_t want = inside && c.filled ? kWhite : row || column ? c.ring : c.ground;
        EXPECT_EQ(gputest::Pixel(px, kPrimitivesSize, x, y), want) << "pixel " << x << ", " << y;
      }
    }
  }
}

TEST_F(PrimitivesGlTest, DrawAlphaBlendsAndClearAlphaClearsTransparent) {
  Black();
  GR_SetDrawAlpha(0.5f);
  GR_Draw_Rectangle(0, 0, 3, 3, false);
  const uint32_t half = gputest::Pixel(Screen(), kPrimitivesSize, 1, 1);
  // White at alpha byte 127 over black: 255 x 127 / 255 + 0 x (1 - 127 / 255).
  EXPECT_NEAR(static_cast<double>(half & 255), 127, 1) << std::hex << half;
  GR_SetDrawAlpha(1.0f);

  GR_Draw_ClearAlpha(0x3366CC, 0.0f);
  EXPECT_EQ(gputest::Pixel(Screen(), kPrimitivesSize, 5, 5), 0x003366CCu);
  GR_Draw_Clear(0x3366CC | 0xFF000000u);
  EXPECT_EQ(gputest::Pixel(Screen(), kPrimitivesSize, 5, 5), 0xFF3366CCu);
}

// With blending off the pixel is the vertex colour itself: the script colour's low 24 bits under
// the draw alpha truncated to a byte, whichever shape carries it.
TEST_F(PrimitivesGlTest, DrawColourAndAlphaAreTheVertexColourOfEveryShape) {
  struct Case {
    uint32_t colour;
    float alpha;
    uint32_t want;
  };
  const Case cases[] = {
      {0x0000FF, 1.0f, 0xFF0000FFu},   {0x00FF00, 1.0f, 0xFF00FF00u},   {0xFF0000, 1.0f, 0xFFFF0000u},
      {0x123456, 1.0f, 0xFF123456u},   {0xABCDEF, 0.5f, 0x7FABCDEFu},   {0xFFFFFF, 0.0f, 0x00FFFFFFu},
      {0xFFFFFF, 0.25f, 0x3FFFFFFFu},  {0xFFFFFF, 0.5f, 0x7FFFFFFFu},   {0x808080, 0.999f, 0xFE808080u},
      {0x7F000001, 2.0f, 0xFF000001u},  // top byte dropped, alpha clamped to 1
      {0x010203, -1.0f, 0x00010203u},   // alpha clamped to 0
  };
  constexpr int kShapes = 10;
  for (const Case& c : cases) {
    for (int shape = 0; shape < kShapes; ++shape) {
      SCOPED_TRACE(testing::Message() << "shape " << shape << " colour " << std::hex << c.colour << " alpha " << c.alpha);
      Black();
      RenderState_Set(kRS_BlendEnable, 0);
      GR_SetDrawAlpha(c.alpha);
      GR_SetDrawColour(c.colour);
      switch (shape) {
        case 0: GR_Draw_Rectangle(10, 10, 22, 22, false); break;
        case 1: GR_Draw_RectangleColour(10, 10, 22, 22, c.colour, c.colour, c.colour, c.colour, false); break;
        case 2: GR_Draw_Circle(16, 16, 6, false); break;
        case 3: GR_Draw_CircleColour(16, 16, 6, c.colour, c.colour, false); break;
        case 4: GR_Draw_Ellipse(10, 10, 22, 22, false); break;
        case 5: GR_Draw_Triangle(10, 10, 26, 10, 16, 26, false); break;
        case 6: GR_Draw_TriangleColour(10, 10, 26, 10, 16, 26, c.colour, c.colour, c.colour, false); break;
        case 7: GR_Draw_RoundRect(8, 8, 24, 24, 3, 3, false); break;
        case 8: GR_Draw_LineWidth(8, 16.5f, 24, 16.5f, 4); break;
        default:
          EXPECT_TRUE(GR_Primitive_Begin(kPrimTriangleList, -1));
          GR_Primitive_Vertex(8, 8);
          GR_Primitive_Vertex(24, 8);
          GR_Primitive_Vertex(16, 24);
          GR_Primitive_End();
          break;
      }
      const std::vector<uint8_t> px = Screen();
      EXPECT_EQ(gputest::Pixel(px, kPrimitivesSize, 16, 16), c.want) << std::hex << gputest::Pixel(px, kPrimitivesSize, 16, 16);
      EXPECT_EQ(gputest::Pixel(px, kPrimitivesSize, 1, 30), 0xFF000000u);
      RenderState_Set(kRS_BlendEnable, 1);
    }
  }
}

TEST_F(PrimitivesGlTest, TexturedPrimitiveMapsItsCoordinatesIntoTheItem) {
  Texture_FreeTable();
  TexturePages_Reset();
  texfix::TextureFile f;
  f.pages = {{0, 0, datafile::RawImage(16, 16, texfix::Numbered(16, 16))}};
  // Source (3, 6) 5 x 4 of the page, placed at (2, 1) in a 9 x 6 box.
  f.items = {{3, 6, 5, 4, 2, 1, 5, 4, 9, 6, 0}};
  ASSERT_TRUE(f.Build());
  ASSERT_TRUE(f.Load());
  TexturePageItem* item = TexturePageItem_Get(0);
  ASSERT_NE(item, nullptr);
  FlushVertexBatch();
  ASSERT_TRUE(GR_Primitive_Begin(kPrimTriangleStrip, TexturePageItem_ToHandle(item)));
  GR_Primitive_VertexTexture(0, 0, 0, 0);
  GR_Primitive_VertexTexture(5, 0, 1, 0);
  GR_Primitive_VertexTextureColour(0, 4, 0, 1, 0x00FF00, 0.5f);
  GR_Primitive_End();
  ASSERT_EQ(g_VertexBatch.count, 3);
  EXPECT_EQ(g_VertexBatch.texture, Texture_GetTexture(item->texturePage));
  VertexTexColourPos v[3];
  std::memcpy(v, g_VertexBatch.array, sizeof v);
  // u' = (target width x u + source x) / page width, v' likewise with heights and y.
  EXPECT_FLOAT_EQ(v[0].u, 3.0f / 16);
  EXPECT_FLOAT_EQ(v[0].v, 6.0f / 16);
  EXPECT_FLOAT_EQ(v[1].u, 8.0f / 16);
  EXPECT_FLOAT_EQ(v[2].v, 10.0f / 16);
  EXPECT_EQ(v[2].colour, 0x7F00FF00u);
  FlushVertexBatch();
  // A texture index is used as it is.
  ASSERT_TRUE(GR_Primitive_Begin(kPrimPointList, item->texturePage));
  GR_Primitive_VertexTexture(0, 0, 0.25f, 0.5f);
  GR_Primitive_End();
  EXPECT_EQ(g_VertexBatch.texture, Texture_GetTexture(item->texturePage));
  VertexTexColourPos one;
  std::memcpy(&one, g_VertexBatch.array, sizeof one);
  EXPECT_EQ(one.u, 0.25f);
  FlushVertexBatch();
  TexturePages_Reset();
  Texture_FreeAll();
  g_GameFile.secondGeneration = false;
}

// A textured primitive samples the texels its coordinates name: with a page item the unit square
// is the item's source rectangle, with a texture index the coordinates are the page's own.
// Primitive vertices take no offset, so whole coordinates are pixel edges. Items of two pages of
// different sizes: each begin takes the page size of its own item.
TEST_F(PrimitivesGlTest, TexturedPrimitiveDrawsTheTexelsItsCoordinatesName) {
  Texture_FreeTable();
  TexturePages_Reset();
  texfix::TextureFile f;
  const std::vector<uint32_t> page = texfix::Numbered(16, 16);
  std::vector<uint32_t> small = texfix::Numbered(8, 4);
  for (uint32_t& p : small) p ^= 0x00808080u;
  f.pages = {{0, 0, datafile::RawImage(16, 16, page)}, {0, 0, datafile::RawImage(8, 4, small)}};
  f.items = {{3, 6, 5, 4, 2, 1, 5, 4, 9, 6, 0},  // source (3, 6) 5 x 4 of the first page
             {2, 1, 5, 3, 0, 0, 5, 3, 5, 3, 1}};  // source (2, 1) 5 x 3 of the second
  ASSERT_TRUE(f.Build());
  ASSERT_TRUE(f.Load());
  const TexturePageItem* item = TexturePageItem_Get(0);
  const TexturePageItem* second = TexturePageItem_Get(1);
  ASSERT_NE(item, nullptr);
  ASSERT_NE(second, nullptr);
  const struct {
    const char* how;
    int64_t texture;
    float u1, v1, u2, v2;
    const std::vector<uint32_t>* pixels;
    int pageWidth, sourceX, sourceY, width, height;
  } cases[] = {
      {"page item", TexturePageItem_ToHandle(item), 0, 0, 1, 1, &page, 16, 3, 6, 5, 4},
      {"texture index", item->texturePage, 3 / 16.0f, 6 / 16.0f, 8 / 16.0f, 10 / 16.0f, &page, 16, 3, 6, 5, 4},
      {"item of the second page", TexturePageItem_ToHandle(second), 0, 0, 1, 1, &small, 8, 2, 1, 5, 3},
      {"first page item again", TexturePageItem_ToHandle(item), 0, 0, 1, 1, &page, 16, 3, 6, 5, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    Black();
    ASSERT_TRUE(GR_Primitive_Begin(kPrimTriangleStrip, c.texture));
    GR_Primitive_VertexTexture(10, 12, c.u1, c.v1);
    GR_Primitive_VertexTexture(10 + c.width, 12, c.u2, c.v1);
    GR_Primitive_VertexTexture(10, 12 + c.height, c.u1, c.v2);
    GR_Primitive_VertexTexture(10 + c.width, 12 + c.height, c.u2, c.v2);
    GR_Primitive_End();
    const std::vector<uint8_t> px = Screen();
    for (int y = 0; y < kPrimitivesSize; ++y) {
      for (int x = 0; x < kPrimitivesSize; ++x) {
        const bool inside = x >= 10 && x < 10 + c.width && y >= 12 && y < 12 + c.height;
        const size_t at = static_cast<size_t>((c.sourceY + y - 12) * c.pageWidth + (c.sourceX + x - 10));
        const uint32_t want = inside ? (*c.pixels)[at] : 0xFF000000u;
        ASSERT_EQ(gputest::Pixel(px, kPrimitivesSize, x, y), want) << x << ", " << y;
      }
    }
  }
  TexturePages_Reset();
  Texture_FreeAll();
}

// Round rectangles and ellipses against the polygons their arcs give, worked out in double
// precision from the corners, the radii and the circle table's angles.
TEST_F(PrimitivesGlTest, FilledRoundRectAndEllipseCoverTheirPolygons) {
  const double pi = 3.14159265358979323846;
  GR_SetCirclePrecision(24);
  Black();
  GR_Draw_RoundRect(26, 20, 3, 4, 12, 8, false);
  {
    // Sorted, whole far edges nudged by 0.01, then offset: (4, 5)-(27.01, 21.01), corner radii 6 and 4.
    const double x1 = 4, y1 = 5, x2 = 27.01, y2 = 21.01, cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
    const double dx = (x2 - x1) / 2 - 6, dy = (y2 - y1) / 2 - 4;
    const double ax[4] = {cx + dx, cx - dx, cx - dx, cx + dx}, ay[4] = {cy + dy, cy + dy, cy - dy, cy - dy};
    std::vector<P> poly;
    for (int q = 0; q < 4; ++q)
      for (int i = q * 6; i <= (q + 1) * 6; ++i)
        poly.push_back({std::cos(2 * pi * i / 24) * 6 + ax[q], std::sin(2 * pi * i / 24) * 4 + ay[q]});
    ExpectCoverage(Screen(), InPolygon, &poly);
  }
  Black();
  GR_Draw_Ellipse(2, 6, 29, 25, false);
  {
    std::vector<P> poly;
    for (int i = 0; i < 24; ++i)
      poly.push_back({16.5 + 13.5 * std::cos(2 * pi * i / 24), 16.5 + 9.5 * std::sin(2 * pi * i / 24)});
    ExpectCoverage(Screen(), InPolygon, &poly);
  }
}

TEST_F(PrimitivesGlTest, ButtonIsLitTopLeftShadedBottomRightAndFilledInTheDrawColour) {
  for (const bool up : {true, false}) {
    SCOPED_TRACE(up);
    Black();
    GR_SetDrawColour(0xFF0000);
    GR_Draw_Button(2, 2, 20, 14, up);
    const std::vector<uint8_t> px = Screen();
    const uint32_t light = up ? 0xFFFFFFFFu : 0xFF808080u, shade = up ? 0xFF808080u : 0xFFFFFFFFu;
    EXPECT_EQ(gputest::Pixel(px, kPrimitivesSize, 3, 3), light);
    EXPECT_EQ(gputest::Pixel(px, kPrimitivesSize, 3, 13), light);
    EXPECT_EQ(gputest::Pixel(px, kPrimitivesSize, 20, 4), shade);
    EXPECT_EQ(gputest::Pixel(px, kPrimitivesSize, 20, 14), shade);
    // The face covers (4, 4)-(18, 12), both corners included.
    for (const int x : {4, 10, 18})
      for (const int y : {4, 8, 12})
        EXPECT_EQ(gputest::Pixel(px, kPrimitivesSize, x, y), 0xFFFF0000u) << x << ", " << y;
    EXPECT_EQ(gputest::Pixel(px, kPrimitivesSize, 19, 8), shade);
    EXPECT_EQ(gputest::Pixel(px, kPrimitivesSize, 8, 3), light);
    EXPECT_EQ(gputest::Pixel(px, kPrimitivesSize, 22, 8), 0xFF000000u);
  }
}

}  // namespace primitives_gl_test

namespace primitives_gl_test {

// A script's fan and strip (no offset, pixel edges on whole coordinates) cover the convex shapes
// their vertices outline, the fan through the batch's expansion into a list.
TEST_F(PrimitivesGlTest, ScriptFansAndStripsCoverTheirPolygons) {
  const double pi = 3.14159265358979323846;
  std::vector<P> hexagon;
  for (int k = 0; k < 6; ++k) hexagon.push_back({16 + 12 * std::cos(pi * k / 3), 16 + 12 * std::sin(pi * k / 3)});
  const std::vector<P> band = {{4, 5}, {27, 5}, {27, 21}, {4, 21}};
  const struct {
    const char* kind;
    int32_t type;
    std::vector<P> vertices;
    const std::vector<P>* covered;
  } cases[] = {
      {"fan", kPrimTriangleFan,
       {{16, 16}, hexagon[0], hexagon[1], hexagon[2], hexagon[3], hexagon[4], hexagon[5], hexagon[0]}, &hexagon},
      {"strip", kPrimTriangleStrip, {{4, 5}, {4, 21}, {13, 5}, {13, 21}, {27, 5}, {27, 21}}, &band},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    Black();
    ASSERT_TRUE(GR_Primitive_Begin(c.type, -1));
    for (const P& p : c.vertices) GR_Primitive_Vertex(static_cast<float>(p.x), static_cast<float>(p.y));
    GR_Primitive_End();
    ExpectCoverage(Screen(), InPolygon, c.covered);
  }
}

// Colour variants shade from their first colour to their second: a circle from the centre out,
// a wide line from its start to its end, each channel linear in between.
TEST_F(PrimitivesGlTest, ColourVariantsShadeBetweenTheirTwoColours) {
  const struct {
    const char* shape;
    void (*draw)();
    int x, y;
    double towardsSecond;  // 0 at the first colour, 1 at the second
  } cases[] = {
      {"circle centre", [] { GR_Draw_CircleColour(15.5f, 15.5f, 12, 0x0000FF, 0xFF0000, false); }, 16, 16, 0},
      {"circle towards its edge", [] { GR_Draw_CircleColour(15.5f, 15.5f, 12, 0x0000FF, 0xFF0000, false); }, 27, 16,
       11.0 / 12},
      {"circle half way", [] { GR_Draw_CircleColour(15.5f, 15.5f, 12, 0x0000FF, 0xFF0000, false); }, 16, 22,
       6.0 / 12},
      // (2, 15)-(28, 15) with the offset: x 3..29.
      {"wide line start", [] { GR_Draw_LineWidthColour(2, 15, 28, 15, 6, 0x0000FF, 0xFF0000); }, 3, 16, 0.5 / 26},
      {"wide line middle", [] { GR_Draw_LineWidthColour(2, 15, 28, 15, 6, 0x0000FF, 0xFF0000); }, 15, 14,
       12.5 / 26},
      {"wide line end", [] { GR_Draw_LineWidthColour(2, 15, 28, 15, 6, 0x0000FF, 0xFF0000); }, 28, 18, 25.5 / 26},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shape);
    Black();
    c.draw();
    const uint32_t got = gputest::Pixel(Screen(), kPrimitivesSize, c.x, c.y);
    EXPECT_NEAR(static_cast<double>(got & 255), 255 * (1 - c.towardsSecond), 1.5) << std::hex << got;
    EXPECT_NEAR(static_cast<double>((got >> 16) & 255), 255 * c.towardsSecond, 1.5) << std::hex << got;
    EXPECT_EQ((got >> 8) & 255, 0u) << std::hex << got;
    EXPECT_EQ(got >> 24, 255u) << std::hex << got;
  }
}

// An outline circle lights a ring on its polygon: its four axis vertices sit on pixel centres and
// light those pixels, and nothing well inside or outside the ring is touched.
TEST_F(PrimitivesGlTest, OutlineCircleLightsOnlyItsRing) {
  for (const int precision : {64, 24}) {
    SCOPED_TRACE(precision);
    GR_SetCirclePrecision(precision);
    Black();
    GR_Draw_Circle(15.5f, 15.5f, 10, true);
    const std::vector<uint8_t> px = Screen();
    for (const auto& [x, y] : {std::pair{26, 16}, std::pair{16, 26}, std::pair{6, 16}, std::pair{16, 6}})
      EXPECT_EQ(gputest::Pixel(px, kPrimitivesSize, x, y), 0xFFFFFFFFu) << x << ", " << y;
    for (int y = 0; y < kPrimitivesSize; ++y) {
      for (int x = 0; x < kPrimitivesSize; ++x) {
        const double d = std::hypot(x + 0.5 - 16.5, y + 0.5 - 16.5);
        if (d > 8.5 && d < 11.5) continue;
        EXPECT_EQ(gputest::Pixel(px, kPrimitivesSize, x, y), 0xFF000000u) << x << ", " << y;
      }
    }
  }
}

}  // namespace primitives_gl_test
