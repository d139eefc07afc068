// Tile-set cells and legacy tiles on the GL back end (SDL's offscreen driver), pixel by pixel
// against a model of the tile set's layout: tiles cut by column and row past their borders, the
// frame table of animated tiles, the mirror, flip and rotate bits, and the place of every quad.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "runner/Background/Background.h"
#include "runner/Code/Function.h"
#include "runner/Function/Function_Layer.h"
#include "runner/Graphics/CullBounds.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Room/CRoom.h"
#include "runner/Room/RoomLayers.h"
#include "runner/Room/TileDraw.h"
#include "runner/Room/Tilemap.h"
#include "tests/runner/Function/BuiltinTestSupport.h"
#include "tests/runner/Graphics/TexturePageFixture.h"
#include "tests/runner/Graphics_API/GlDrawingScreen.h"
#include "tools/datafile/BackgroundChunk.h"

namespace tile_draw_gl_test {

constexpr int kScreen = 32;
constexpr int kPageWidth = 40;
constexpr int kPageHeight = 24;
// Each tile set's image is 24 x 16; the third lies at (13, 6) of the page, not at its corner.
constexpr int kImageWidth = 24;
constexpr int kImageHeight = 16;
constexpr int kOffsetX = 13;
constexpr int kOffsetY = 6;
constexpr uint32_t kBlack = 0xFF000000u;

// One tile set layout: tiles of w x h with borders bx, by around each, in `columns` columns.
struct Layout {
  int32_t w, h, bx, by, columns;
  int32_t Left(int32_t tile) const { return (tile % columns) * (w + 2 * bx) + bx; }
  int32_t Top(int32_t tile) const { return (tile / columns) * (h + 2 * by) + by; }
};

// Square 4 x 4 tiles with borders 1 and 2 in 3 columns (pitch 6 x 8); 5 x 3 tiles with border 1
// and 0 in 4 columns (pitch 7 x 3).
constexpr Layout kSquare{4, 4, 1, 2, 3};
constexpr Layout kWide{5, 3, 1, 0, 3};
// The fourth is the third's image trimmed by the packer: only its 14 x 10 pixels from (2, 3) were
// not clear and are on the page, cutting into tiles on every side.
constexpr int kTrimX = 2;
constexpr int kTrimY = 3;
constexpr int kTrimWidth = 14;
constexpr int kTrimHeight = 10;
enum : int32_t { kSquareSet = 0, kWideSet = 1, kOffsetSet = 2, kTrimmedSet = 3 };

// Two frames per tile: frame 0 shows the tile itself, frame 1 the next tile of the image (wrapping
// past the last).
constexpr int32_t kTileCount = 6;
std::vector<uint32_t> FrameTable() {
  std::vector<uint32_t> t;
  for (uint32_t i = 0; i < kTileCount; ++i) t.insert(t.end(), {i, i % (kTileCount - 1) + 1});
  return t;
}

datafile::BackgroundDef Set(const char* name, const Layout& l, int32_t item) {
  datafile::BackgroundDef d;
  d.name = name;
  d.item = item;
  d.preload = false;
  d.version = 2;
  d.tileWidth = l.w;
  d.tileHeight = l.h;
  d.borderX = l.bx;
  d.borderY = l.by;
  d.tileColumns = l.columns;
  d.framesPerTile = 2;
  d.tileCount = kTileCount;
  d.frameTime = 100000;
  d.tiles = FrameTable();
  return d;
}

struct SetFile : texfix::ChunkFile {
  std::vector<uint32_t> page = texfix::Numbered(kPageWidth, kPageHeight);
  bool Build() {
    datafile::DataFileWriter w;
    w.AddStringChunk();
    datafile::AddBackgroundChunk(w, {Set("ts_square", kSquare, 0), Set("ts_wide", kWide, 0),
                                     Set("ts_offset", kSquare, 1), Set("ts_trimmed", kSquare, 2)});
    // {source x, y, w, h, target x, y, w, h, bounding w, h, page}
    datafile::AddTexturePageItemChunk(
        w,
        {{0, 0, kImageWidth, kImageHeight, 0, 0, kImageWidth, kImageHeight, kImageWidth, kImageHeight, 0},
         {kOffsetX, kOffsetY, kImageWidth, kImageHeight, 0, 0, kImageWidth, kImageHeight, kImageWidth, kImageHeight, 0},
         {kOffsetX, kOffsetY, kTrimWidth, kTrimHeight, kTrimX, kTrimY, kTrimWidth, kTrimHeight, kImageWidth,
          kImageHeight, 0}});
    datafile::AddTexturePageChunk(w, {{0, 0, datafile::RawImage(kPageWidth, kPageHeight, page)}}, true);
    file = w.Finish();
    return file.ok();
  }
};

class TileDrawGlTest : public BuiltinTest {
 protected:
  void SetUp() override {
    BuiltinTest::SetUp();
    std::string why;
    if (!screen_.Open(kScreen, &why)) GTEST_SKIP() << why;
    Background_FreeTable();
    ASSERT_TRUE(file_.Build());
    ASSERT_TRUE(file_.ReadBackgrounds());
    Background_InitTextures();
    int index = -1;
    if (!Code_Function_Find("draw_tile", &index)) RoomLayers_RegisterBuiltins();
    GR_SetCullBounds(0, 0, kScreen, kScreen);
    ClearErrors();
  }
  void TearDown() override {
    if (screen_.IsOpen()) {
      FlushVertexBatch();
      Background_FreeAll();
      screen_.Close();
    }
    BuiltinTest::TearDown();
  }

  uint32_t PagePixel(int32_t x, int32_t y) const { return file_.page[static_cast<size_t>(y * kPageWidth + x)]; }

  // The expected screen: black, with each model quad laid over it in order. A quad covers the
  // pixels whose centres lie in [x, x + w) by [y, y + h); `texel` gives the page pixel for the
  // offset (i, j) of a covered pixel from the quad's first covered pixel, or nullopt for none.
  struct Quad {
    float x, y;
    int32_t w, h;
    std::function<std::optional<uint32_t>(int32_t i, int32_t j)> texel;
  };
  static std::vector<uint32_t> Model(const std::vector<Quad>& quads) {
    std::vector<uint32_t> out(kScreen * kScreen, kBlack);
    for (const Quad& q : quads) {
      for (int32_t py = 0; py < kScreen; ++py) {
        for (int32_t px = 0; px < kScreen; ++px) {
          const float cx = static_cast<float>(px) + 0.5f, cy = static_cast<float>(py) + 0.5f;
          if (cx < q.x || cx >= q.x + static_cast<float>(q.w) || cy < q.y || cy >= q.y + static_cast<float>(q.h))
            continue;
          const auto i = static_cast<int32_t>(std::floor(cx - q.x)), j = static_cast<int32_t>(std::floor(cy - q.y));
          if (const auto t = q.texel(i, j)) out[static_cast<size_t>(py * kScreen + px)] = *t;
        }
      }
    }
    return out;
  }

  // The model of one tile word drawn with its top-left at (x, y): the tile the frame table gives,
  // turned by the word's bits. A turned tile is the mirrored and flipped tile given a quarter turn
  // clockwise, over the cell.
  // (atX, atY): where the image lies on the page; with trimmed, only the packer's rectangle of it.
  Quad Cell(const Layout& l, uint32_t word, int32_t frame, float x, float y, int32_t atX = 0, int32_t atY = 0,
            bool trimmed = false) const {
    const auto index = static_cast<int32_t>(word & 0x7FFFF);
    const std::vector<uint32_t> table = FrameTable();
    const auto tile = static_cast<int32_t>(table[static_cast<size_t>(index * 2 + frame % 2)]);
    const bool mirror = (word & 0x10000000u) != 0, flip = (word & 0x20000000u) != 0;
    const bool rotate = (word & 0x40000000u) != 0;
    const int32_t left = l.Left(tile), top = l.Top(tile);
    const int32_t qw = rotate ? l.h : l.w, qh = rotate ? l.w : l.h;
    return Quad{x, y, qw, qh, [=, this](int32_t i, int32_t j) -> std::optional<uint32_t> {
                  int32_t u = i, v = j;
                  if (rotate) u = j, v = l.h - 1 - i;
                  if (mirror) u = l.w - 1 - u;
                  if (flip) v = l.h - 1 - v;
                  const int32_t ix = left + u, iy = top + v;
                  if (!trimmed) return PagePixel(atX + ix, atY + iy);
                  if (ix < kTrimX || iy < kTrimY || ix >= kTrimX + kTrimWidth || iy >= kTrimY + kTrimHeight)
                    return std::nullopt;
                  return PagePixel(atX + ix - kTrimX, atY + iy - kTrimY);
                }};
  }

  std::vector<uint32_t> Screen() {
    const std::vector<uint8_t> bytes = screen_.Pixels();
    std::vector<uint32_t> out(kScreen * kScreen);
    for (int y = 0; y < kScreen; ++y)
      for (int x = 0; x < kScreen; ++x)
        out[static_cast<size_t>(y * kScreen + x)] =
            gputest::Pixel(bytes, kScreen, static_cast<uint32_t>(x), static_cast<uint32_t>(y));
    return out;
  }

  // The pixels that differ, listed (empty when none).
  static std::string Differences(const std::vector<uint32_t>& got, const std::vector<uint32_t>& want) {
    std::ostringstream s;
    int n = 0;
    for (int y = 0; y < kScreen; ++y)
      for (int x = 0; x < kScreen; ++x) {
        const size_t k = static_cast<size_t>(y * kScreen + x);
        if (got[k] != want[k] && n++ < 8)
          s << " (" << x << "," << y << ") got " << std::hex << got[k] << " want " << want[k] << std::dec;
      }
    if (n > 8) s << " ... " << n << " in all";
    return s.str();
  }

  disptest::GlDrawingScreen screen_;
  SetFile file_;
};

TEST_F(TileDrawGlTest, EveryTurnOfATileDrawsOverItsCell) {
  for (uint32_t bits = 0; bits < 8; ++bits) {
    for (const uint32_t index : {1u, 4u, 5u}) {
      for (const int32_t frame : {0, 1, 3}) {
        const uint32_t word = index | (bits << 28);
        SCOPED_TRACE(::testing::Message() << "word " << std::hex << word << std::dec << " frame " << frame);
        screen_.Clear(kBlack);
        RoomDraw_Tile(kSquareSet, word, frame, 8, 12, 0);
        EXPECT_EQ(Differences(Screen(), Model({Cell(kSquare, word, frame, 8, 12)})), "");
        screen_.Clear(kBlack);
        RoomDraw_Tile(kOffsetSet, word, frame, 20, 3, 0);
        EXPECT_EQ(Differences(Screen(), Model({Cell(kSquare, word, frame, 20, 3, kOffsetX, kOffsetY)})), "");
      }
    }
  }
}

// Tiles of a trimmed image keep their place in every turn: the trimmed-off pixels stay clear.
TEST_F(TileDrawGlTest, TilesOfATrimmedImageTurnInPlace) {
  for (uint32_t bits = 0; bits < 8; ++bits) {
    for (const uint32_t index : {1u, 2u, 3u, 5u}) {
      const uint32_t word = index | (bits << 28);
      SCOPED_TRACE(::testing::Message() << "word " << std::hex << word);
      screen_.Clear(kBlack);
      RoomDraw_Tile(kTrimmedSet, word, 0, 14, 22, 0);
      EXPECT_EQ(Differences(Screen(), Model({Cell(kSquare, word, 0, 14, 22, kOffsetX, kOffsetY, true)})), "");
    }
  }
}

TEST_F(TileDrawGlTest, WideTilesMirrorAndFlipInPlace) {
  for (uint32_t bits = 0; bits < 4; ++bits) {
    for (const uint32_t index : {1u, 3u, 5u}) {
      const uint32_t word = index | (bits << 28);
      SCOPED_TRACE(::testing::Message() << "word " << std::hex << word);
      screen_.Clear(kBlack);
      RoomDraw_Tile(kWideSet, word, 0, 9.25f, 3.75f, 0);
      EXPECT_EQ(Differences(Screen(), Model({Cell(kWide, word, 0, 9.25f, 3.75f)})), "");
    }
  }
}

TEST_F(TileDrawGlTest, ATilemapIsPlacedFromItsLayerCellByCell) {
  struct Case {
    float lx, ly, ex, ey, frameTime;
    bool withLayer;
    float dx, dy;  // draw_tilemap's place when drawn without a layer
  };
  // Rows of four: every turn, an empty cell and bit 31 (which the element's mask clears).
  uint32_t cells[4 * 3] = {1, 0, 2 | 0x10000000u, 3 | 0x20000000u, 4 | 0x40000000u, 5, 0x30000001u, 0x80000002u,
                           0x70000003u, 0x50000004u, 0x60000005u, 1};
  for (const Case& c : {Case{0, 0, 0, 0, 0, true, 0, 0}, Case{3.25f, 1.75f, 2, 4, 1.7f, true, 0, 0},
                        Case{-6.25f, 20, 0, 6, 0.2f, true, 0, 0}, Case{10, 10, 10, 10, 3.9f, false, 17.75f, -2.25f},
                        Case{0, 0, 0, 0, 0, false, 25.75f, 27.25f}}) {
    SCOPED_TRACE(::testing::Message() << c.lx << "," << c.ly << " " << c.ex << "," << c.ey << " " << c.withLayer);
    CLayer layer;
    layer.x = c.lx;
    layer.y = c.ly;
    CLayerTilemapElement map;
    map.tileset = kSquareSet;
    map.x = c.ex;
    map.y = c.ey;
    map.width = 4;
    map.height = 3;
    map.cells = cells;
    map.frameTime = c.frameTime;
    screen_.Clear(kBlack);
    RoomDraw_TilemapElement(c.withLayer ? &layer : nullptr, &map, c.dx, c.dy, 0);
    const float ox = c.withLayer ? c.ex + c.lx : c.dx, oy = c.withLayer ? c.ey + c.ly : c.dy;
    std::vector<Quad> quads;
    for (int32_t row = 0; row < 3; ++row)
      for (int32_t col = 0; col < 4; ++col) {
        const uint32_t word = cells[row * 4 + col] & 0x7FFFFFFFu;
        if ((word & 0x7FFFF) == 0) continue;
        quads.push_back(Cell(kSquare, word, static_cast<int32_t>(c.frameTime), ox + static_cast<float>(col * 4),
                             oy + static_cast<float>(row * 4)));
      }
    EXPECT_EQ(Differences(Screen(), Model(quads)), "");
  }
}

TEST_F(TileDrawGlTest, LegacyTilesScaleBlendAndFade) {
  struct Case {
    float x, y, xs, ys;
    int32_t left, top, w, h;
    uint32_t blend;
    float alpha;
    int32_t background = kSquareSet;
  };
  // On the trimmed image the rectangle reaches into what the packer cut away, which stays clear.
  for (const Case& c :
       {Case{2, 3, 1, 1, 1, 2, 7, 5, 0xFFFFFF, 1}, Case{3, 4, 1, 1, 0, 0, 20, 16, 0xFFFFFF, 1, kTrimmedSet},
        Case{25, 2, -1, 2, 1, 1, 8, 12, 0xFFFFFF, 1, kTrimmedSet},
        Case{2, 30, 2, -2, 0, 2, 14, 12, 0xFFFFFF, 1, kTrimmedSet}, Case{4.25f, 6.25f, 2, 3, 3, 0, 5, 4, 0xFFFFFF, 1},
        Case{20, 12, -1, 1, 0, 0, 9, 6, 0xFFFFFF, 1}, Case{10.2f, 20, 1.5f, -2, 2, 3, 6, 5, 0xFFFFFF, 1},
        Case{1, 1, 1, 1, 0, 0, 12, 10, 0x80FF40, 1}, Case{1, 1, 2, 2, 4, 4, 10, 10, 0xFFFFFF, 0.5f},
        Case{-5, -3, 1, 1, 0, 0, 20, 12, 0x2040FF, 0.75f}}) {
    SCOPED_TRACE(::testing::Message() << c.x << "," << c.y << " scale " << c.xs << "," << c.ys);
    RoomTile t;
    t.x = c.x;
    t.y = c.y;
    t.background = c.background;
    t.left = c.left;
    t.top = c.top;
    t.width = c.w;
    t.height = c.h;
    t.xscale = c.xs;
    t.yscale = c.ys;
    t.blend = c.blend;
    t.alpha = c.alpha;
    screen_.Clear(kBlack);
    RoomDraw_LegacyTile(t);
    const std::vector<uint32_t> got = Screen();
    int bad = 0;
    std::ostringstream s;
    for (int32_t py = 0; py < kScreen; ++py)
      for (int32_t px = 0; px < kScreen; ++px) {
        const float u = (static_cast<float>(px) + 0.5f - c.x) / c.xs, v = (static_cast<float>(py) + 0.5f - c.y) / c.ys;
        uint32_t want = kBlack;
        if (u >= 0 && u < static_cast<float>(c.w) && v >= 0 && v < static_cast<float>(c.h)) {
          const int32_t ix = c.left + static_cast<int32_t>(u), iy = c.top + static_cast<int32_t>(v);
          const bool trimmed = c.background == kTrimmedSet;
          const bool clear = trimmed && (ix < kTrimX || iy < kTrimY || ix >= kTrimX + kTrimWidth ||
                                         iy >= kTrimY + kTrimHeight);
          const uint32_t p = clear     ? kBlack
                             : trimmed ? PagePixel(kOffsetX + ix - kTrimX, kOffsetY + iy - kTrimY)
                                       : PagePixel(ix, iy);
          for (int ch = 0; ch < 3; ++ch) {
            const double tv = (p >> (8 * ch)) & 0xFF, bv = (c.blend >> (8 * ch)) & 0xFF;
            want |= static_cast<uint32_t>(std::lround(tv * bv / 255.0 * c.alpha)) << (8 * ch);
          }
        }
        const uint32_t g = got[static_cast<size_t>(py * kScreen + px)];
        bool same = true;
        for (int ch = 0; ch < 3; ++ch)
          if (std::abs(static_cast<int>((g >> (8 * ch)) & 0xFF) - static_cast<int>((want >> (8 * ch)) & 0xFF)) > 2)
            same = false;
        if (!same && bad++ < 6)
          s << " (" << px << "," << py << ") got " << std::hex << g << " want " << want << std::dec;
      }
    EXPECT_EQ(bad, 0) << s.str();
  }
}

// Nothing for an empty word (whatever its other bits), an index past the tile set, or a frame
// whose table entry is the empty tile; draw_tile says why it refuses one past the set.
TEST_F(TileDrawGlTest, EmptyAndOutOfRangeWordsDrawNothing) {
  const std::vector<uint32_t> black(kScreen * kScreen, kBlack);
  for (const uint32_t word : {0u, 0x70000000u, 0x80000000u, uint32_t{kTileCount}, kTileCount | 0x40000000u, 0x7FFFFu}) {
    SCOPED_TRACE(::testing::Message() << "word " << std::hex << word);
    screen_.Clear(kBlack);
    RoomDraw_Tile(kSquareSet, word, 0, 8, 8, 0);
    uint32_t cells[1] = {word};
    CLayerTilemapElement map;
    map.tileset = kSquareSet;
    map.width = map.height = 1;
    map.cells = cells;
    RoomDraw_TilemapElement(nullptr, &map, 16, 16, 0);
    EXPECT_EQ(Differences(Screen(), black), "");
  }
  screen_.Clear(kBlack);
  CallReal("draw_tile", {Real(kSquareSet), Real(kTileCount), Real(0), Real(8), Real(8)});
  EXPECT_EQ(DebugText(), "draw_tile() - tile index outside tile set count\n");
  EXPECT_EQ(Differences(Screen(), black), "");
}

// draw_tile hands the whole word, the frame and the place on to the drawer.
TEST_F(TileDrawGlTest, DrawTileDrawsTheWordItIsGiven) {
  struct Case {
    double word;
    int32_t frame;
    float x, y;
  };
  for (const Case& c : {Case{2, 0, 3, 4}, Case{0x30000004, 1, 20.25f, 7.75f}, Case{0x40000005, 5, -1.25f, 29.25f},
                        Case{-2147483647.0, 2, 12, 12}}) {
    SCOPED_TRACE(::testing::Message() << "word " << c.word << " frame " << c.frame);
    screen_.Clear(kBlack);
    CallReal("draw_tile", {Real(kSquareSet), Real(c.word), Real(c.frame), Real(c.x), Real(c.y)});
    const auto word = static_cast<uint32_t>(static_cast<int32_t>(c.word));
    EXPECT_EQ(Differences(Screen(), Model({Cell(kSquare, word, c.frame, c.x, c.y)})), "");
  }
  EXPECT_EQ(DebugText(), "");
}

// A resized map draws each cell from the row it now lies in; frames follow the map's clock.
TEST_F(TileDrawGlTest, AResizedAndAnimatedMapDrawsItsCells) {
  CLayerTilemapElement map;
  map.tileset = kSquareSet;
  TilemapElement_Resize(&map, 3, 2);
  const uint32_t words[6] = {1, 2, 3 | 0x10000000u, 4, 5 | 0x20000000u, 1 | 0x40000000u};
  for (int32_t k = 0; k < 6; ++k) ASSERT_TRUE(Tilemap_Set(&map, words[k], k % 3, k / 3));
  TilemapElement_Resize(&map, 5, 3);
  ASSERT_TRUE(Tilemap_Set(&map, 2 | 0x60000000u, 4, 2));
  const auto expect = [&](int32_t frame) {
    std::vector<Quad> quads;
    for (int32_t row = 0; row < map.height; ++row)
      for (int32_t col = 0; col < map.width; ++col) {
        uint32_t word = 0;
        EXPECT_TRUE(Tilemap_GetCell(&map, col, row, &word));
        if ((word & 0x7FFFF) != 0) quads.push_back(Cell(kSquare, word, frame, 2.25f + col * 4, 3.75f + row * 4));
      }
    return Model(quads);
  };
  // Two frames of 100000 microseconds at 60 steps a second: a sixth of a frame a step.
  float time = 0;
  for (int32_t step = 0; step <= 14; ++step) {
    SCOPED_TRACE(step);
    screen_.Clear(kBlack);
    RoomDraw_TilemapElement(nullptr, &map, 2.25f, 3.75f, 0);
    EXPECT_EQ(Differences(Screen(), expect(static_cast<int32_t>(time))), "");
    Tilemap_AdvanceFrame(&map, 60);
    time = std::fmod(static_cast<float>(static_cast<double>(time) + 1000000.0 / 100000.0 / 60.0), 2.0f);
    EXPECT_EQ(map.frameTime, time);
  }
  MemFree(map.cells);
}

// Culling leaves out cells, never what lies under the view: inside the rectangle the screen is as
// drawn without culling, and outside it each pixel is either that or untouched.
TEST_F(TileDrawGlTest, CullingKeepsWhatTheViewShows) {
  uint32_t cells[8 * 8];
  for (int32_t k = 0; k < 64; ++k) cells[k] = static_cast<uint32_t>(k % 5 + 1) | (static_cast<uint32_t>(k % 8) << 28);
  CLayerTilemapElement map;
  map.tileset = kSquareSet;
  map.width = map.height = 8;
  map.cells = cells;
  struct Case {
    int32_t left, top, right, bottom;
    float x, y;
  };
  for (const Case& c : {Case{9, 9, 20, 20, 1.25f, 2.75f}, Case{8, 4, 16, 12, 0, 0}, Case{0, 0, 31, 31, -9.75f, -3.25f},
                        Case{13, 0, 14, 31, 5.25f, 0.25f}}) {
    SCOPED_TRACE(::testing::Message() << c.left << "," << c.top << " to " << c.right << "," << c.bottom);
    GR_SetCullBounds(c.left, c.top, c.right, c.bottom);
    screen_.Clear(kBlack);
    RoomDraw_TilemapElement(nullptr, &map, c.x, c.y, 0);
    const std::vector<uint32_t> got = Screen();
    std::vector<Quad> quads;
    for (int32_t row = 0; row < 8; ++row)
      for (int32_t col = 0; col < 8; ++col)
        quads.push_back(Cell(kSquare, cells[row * 8 + col], 0, c.x + static_cast<float>(col * 4),
                             c.y + static_cast<float>(row * 4)));
    const std::vector<uint32_t> all = Model(quads);
    int32_t bad = 0;
    for (int32_t py = 0; py < kScreen; ++py)
      for (int32_t px = 0; px < kScreen; ++px) {
        const size_t k = static_cast<size_t>(py * kScreen + px);
        const bool inside = px >= c.left && px < c.right && py >= c.top && py < c.bottom;
        if (got[k] != all[k] && (inside || got[k] != kBlack)) ++bad;
      }
    EXPECT_EQ(bad, 0);
  }
}

}  // namespace tile_draw_gl_test
