/*
 * Checks the packed 32-bit tile word first, then the grid operations of a tilemap that hold such
 * words. The grid tests share a fixture that puts a 10 by 10 map on a layer, changes it through
 * the Tilemap functions and reads it back with Cell, so a wrong store shows up as a wrong word.
 * Calls ending in WithTileset receive the fixture's ten-tile set directly, while the plain forms
 * search by the map's tile set number. Console text builds up within a test, so tests clear it or
 * read the last output before comparing a later message.
 */
#include "runner/Room/Tilemap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/Room/LayerTestSupport.h"
#include "testkit/ErrorCapture.h"

// ---- the tile word -------------------------------------------------------------------------------

struct TileWordCase {
  const char* name;
  // Computed while the case table is built, so the test body only compares two finished words;
  // yes-or-no results are turned into 1 or 0 to fit.
  uint32_t result;
  uint32_t expected;
};

class TileWordTest : public ::testing::TestWithParam<TileWordCase> {};

TEST_P(TileWordTest, Bits) { EXPECT_EQ(GetParam().result, GetParam().expected) << GetParam().name; }

// The index is the low 19 bits: emptying 0xFFFFFFFF leaves 0xFFF80000, and the largest index is
// 524287. 1 << 19 is one past that, and SetIndex lets it through into the higher bits. A flag is
// set only by a value above 0.5, so exactly 0.5 clears it. Names must stay alphanumeric, since the
// generator below turns them into test names.
INSTANTIATE_TEST_SUITE_P(
    Cases, TileWordTest,
    ::testing::Values(
        TileWordCase{"SetIndexKeepsOtherBits", TileWord_SetIndex(kTileFlipBit | 5, 7), kTileFlipBit | 7},
        TileWordCase{"SetIndexIsNotMasked", TileWord_SetIndex(kTileFlipBit | 5, 1u << 19), kTileFlipBit | (1u << 19)},
        TileWordCase{"SetEmptyKeepsHighBits", TileWord_SetEmpty(0xFFFFFFFFu), 0xFFF80000u},
        TileWordCase{"FlipAtHalfClears", TileWord_SetFlip(kTileFlipBit | 3, 0.5f), 3u},
        TileWordCase{"FlipAboveHalfSets", TileWord_SetFlip(3, 0.51f), kTileFlipBit | 3},
        TileWordCase{"MirrorSets", TileWord_SetMirror(0, 1.0f), kTileMirrorBit},
        TileWordCase{"RotateClears", TileWord_SetRotate(0xFFFFFFFFu, 0.0f), 0xBFFFFFFFu},
        TileWordCase{"IndexOfAllOnes", TileWord_Index(0xFFFFFFFFu), 524287u},
        TileWordCase{"HighBitsAloneAreEmpty", TileWord_IsEmpty(0x70000000u) ? 1u : 0u, 1u},
        TileWordCase{"IndexMakesNonEmpty", TileWord_IsEmpty(1) ? 1u : 0u, 0u},
        TileWordCase{"GetFlip", TileWord_Flip(kTileFlipBit), 1u},
        TileWordCase{"GetMirror", TileWord_Mirror(kTileFlipBit), 0u},
        TileWordCase{"GetRotate", TileWord_Rotate(kTileRotateBit | kTileMirrorBit), 1u}),
    [](const ::testing::TestParamInfo<TileWordCase>& i) { return std::string(i.param.name); });

// ---- tilemaps ------------------------------------------------------------------------------------

// Tile sets are background resources, which the runner does not have yet: the tests give the
// map's tile set to the forms that take it, and the forms that look it up find none.
class TilemapTest : public LayerTest {
 protected:
  void SetUp() override {
    LayerTest::SetUp();
    tiles_.tileWidth = 16;
    tiles_.tileHeight = 16;
    tiles_.tileCount = 10;
    tiles_.frameCount = 4;
    // In microseconds, as the frame time test shows: a tenth of a second for each of the four
    // frames.
    tiles_.frameDuration = 100000;
    layer_ = RoomLayers_CreateLayer(room_, 0, "Tiles");
    map_ = static_cast<CLayerTilemapElement*>(RoomLayers_NewElement(eLayerElement_Tilemap));
    map_->tileset = 1;
    RoomLayers_AddElement(room_, layer_, map_, true);
    TilemapElement_Resize(map_, 10, 10);
  }
  void TearDown() override {
    // The mask is global and outlives the fixture; a test that left it at 0 would switch off the
    // index check for the tests after it.
    TilemapGlobalMask = 0x7FFFFFFFu;
    LayerTest::TearDown();
  }
  uint32_t Cell(int32_t cx, int32_t cy) {
    // A value no test stores, so a failed read is not mistaken for an empty cell, which is 0.
    uint32_t w = 0xDEADu;
    EXPECT_TRUE(Tilemap_GetCell(map_, cx, cy, &w));
    return w;
  }
  TilesetInfo tiles_;  // tile set 1, the map's
  CLayer* layer_ = nullptr;
  CLayerTilemapElement* map_ = nullptr;
};

// Indices 0 to 9 are valid for ten tiles. The masks affect only the index being checked, never the
// word being stored.
TEST_F(TilemapTest, SetRefusesAnIndexAtTheTileCountUnlessTheMasksHideIt) {
  EXPECT_FALSE(Tilemap_SetWithTileset(map_, &tiles_, 10, 2, 3));
  EXPECT_EQ(consoles_.Debug(), "tilemap_set() - tile index outside tile set size\n");
  EXPECT_EQ(Cell(2, 3), 0u);

  TilemapGlobalMask = 0;
  EXPECT_TRUE(Tilemap_SetWithTileset(map_, &tiles_, 10, 2, 3));
  EXPECT_EQ(Cell(2, 3), 10u);  // stored unmasked
  // Back to the full mask, so that the next store passes through the map's own mask alone.
  TilemapGlobalMask = 0x7FFFFFFFu;
  map_->mask = 0x3;
  EXPECT_TRUE(Tilemap_SetWithTileset(map_, &tiles_, 0x80000000u | 12, 0, 0));  // 12 & 3 = 0
  EXPECT_EQ(Cell(0, 0), 0x8000000Cu);
}

// A cell outside the grid is refused silently, but a null map or one without cells also writes a
// message.
TEST_F(TilemapTest, SetOutsideTheGridOrOnACorruptedMap) {
  consoles_.Clear();
  EXPECT_FALSE(Tilemap_Set(map_, 1, 10, 0));
  EXPECT_FALSE(Tilemap_Set(map_, 1, 0, -1));
  EXPECT_EQ(consoles_.Debug(), "");
  EXPECT_FALSE(Tilemap_Set(nullptr, 1, 0, 0));
  EXPECT_EQ(consoles_.Debug(), "tilemap_set() - couldn't find specified tilemap\n");
  consoles_.Clear();
  CLayerTilemapElement empty;
  EXPECT_FALSE(Tilemap_Set(&empty, 1, 0, 0));
  EXPECT_EQ(consoles_.Debug(), "tilemap_set() - tilemap is 0 by 0, not setting anything\n");
}

TEST_F(TilemapTest, GetReadsTheWholeWord) {
  // Cells lie row by row: column 4 of row 3 is index 34.
  map_->cells[3 * 10 + 4] = 0x80000001u;
  EXPECT_EQ(Cell(4, 3), 2147483649u);
  uint32_t w = 0;
  EXPECT_FALSE(Tilemap_GetCell(map_, -1, 0, &w));
  EXPECT_FALSE(Tilemap_GetCell(map_, 0, 10, &w));
}

struct PixelCase {
  float x;
  int32_t cell;  // -1: outside
};

// With the layer at 32 and ten 16-pixel columns, the map covers x from 32 up to but not including
// 192. At 31.9 the quotient is about -0.006, which plain truncation would turn into column 0
// instead of outside.
TEST_F(TilemapTest, PixelToCellBoundaries) {
  layer_->x = 32;
  for (const PixelCase& c : {PixelCase{31.9f, -1}, PixelCase{32.0f, 0}, PixelCase{47.99f, 0}, PixelCase{48.0f, 1},
                             PixelCase{191.99f, 9}, PixelCase{192.0f, -1}}) {
    int32_t cx = -1, cy = -1;
    const bool inside = Tilemap_PixelToCell(layer_, map_, 16, 16, c.x, 0.0f, &cx, &cy);
    EXPECT_EQ(inside ? cx : -1, c.cell) << "x = " << c.x;
    if (inside) {
      EXPECT_EQ(cy, 0);
    }
  }
  int32_t cx = 0, cy = 0;
  // A zero tile width must be refused before it is used as a divisor.
  EXPECT_FALSE(Tilemap_PixelToCell(layer_, map_, 0, 16, 40.0f, 0.0f, &cx, &cy));
  // The map's own offset counts too: y 7.9 is 0.1 above the map, and y 24 gives (24 - 8) / 16 =
  // row 1.
  map_->y = 8;
  EXPECT_FALSE(Tilemap_PixelToCell(layer_, map_, 16, 16, 40.0f, 7.9f, &cx, &cy));
  EXPECT_TRUE(Tilemap_PixelToCell(layer_, map_, 16, 16, 40.0f, 24.0f, &cx, &cy));
  EXPECT_EQ(cy, 1);
}

// Pixel (50, 20) falls in column (50 - 32) / 16 = 1 and row 20 / 16 = 1; (63, 31) is the last
// whole pixel of that same cell.
TEST_F(TilemapTest, SetAndGetAtPixel) {
  layer_->x = 32;
  EXPECT_TRUE(Tilemap_SetAtPixelWithTileset(layer_, map_, &tiles_, kTileMirrorBit | 3, 50.0f, 20.0f));
  EXPECT_EQ(Cell(1, 1), kTileMirrorBit | 3);
  uint32_t w = 0;
  EXPECT_TRUE(Tilemap_GetAtPixelWithTileset(layer_, map_, &tiles_, 63.0f, 31.0f, &w));
  EXPECT_EQ(w, kTileMirrorBit | 3);
  EXPECT_FALSE(Tilemap_GetAtPixelWithTileset(layer_, map_, &tiles_, 0.0f, 0.0f, &w));
  EXPECT_FALSE(Tilemap_SetAtPixelWithTileset(layer_, map_, &tiles_, 1, 500.0f, 0.0f));
  EXPECT_EQ(consoles_.Debug(), "");
  EXPECT_FALSE(Tilemap_SetAtPixelWithTileset(layer_, map_, &tiles_, 11, 50.0f, 20.0f));
  EXPECT_EQ(consoles_.Debug(), "tilemap_set_at_pixel() - tile index outside tile set count\n");
  EXPECT_FALSE(Tilemap_SetAtPixel(layer_, nullptr, 1, 50.0f, 20.0f));
  // The console still holds the message from the refused index, so only the newest output is
  // compared.
  EXPECT_EQ(consoles_.DebugConsoleCapture().Outputs().back(), "tilemap_set_at_pixel() - couldn't find specified tilemap\n");
}

TEST_F(TilemapTest, PixelMembersReportAMissingTileset) {
  map_->tileset = 5;
  uint32_t w = 0;
  {
    ErrorCapture errors;
    EXPECT_FALSE(Tilemap_GetAtPixel(layer_, map_, 1.0f, 1.0f, &w));
    EXPECT_EQ(consoles_.Main(), "ERROR!!! :: tilemap_get_at_pixel() - could not find tileset for this map\n");
  }
  consoles_.Clear();
  {
    ErrorCapture errors;
    EXPECT_FALSE(Tilemap_SetAtPixel(layer_, map_, 1, 1.0f, 1.0f));
    EXPECT_EQ(consoles_.Main(), "ERROR!!! :: tilemap_set_at_pixel() - could not find tileset for this map\n");
  }
  EXPECT_EQ(Cell(0, 0), 0u);
}

// This map has neither cells nor a tile set that can be found; the exact match proves that only
// the first problem is reported.
TEST_F(TilemapTest, PixelMembersReportACorruptedMapFirst) {
  ErrorCapture errors;
  CLayerTilemapElement empty;
  empty.tileset = 5;
  EXPECT_FALSE(Tilemap_SetAtPixel(layer_, &empty, 1, 1.0f, 1.0f));
  EXPECT_EQ(consoles_.Main(), "ERROR!!! :: tilemap_set_at_pixel() - tilemap element corrupted\n\n");
}

TEST_F(TilemapTest, ClearStoresTheWordAsGiven) {
  Tilemap_Clear(map_, 0xFFFFu);
  EXPECT_EQ(Cell(0, 0), 0xFFFFu);
  EXPECT_EQ(Cell(9, 9), 0xFFFFu);
}

// Each cell holds row * 100 + column, so a value tells where it came from. Narrowing to one column
// changes the row stride, and a flat copy would put 1 in row 1 instead of 100. Sizes below 1
// become 1, and newly gained cells start at 0.
TEST_F(TilemapTest, ResizeKeepsTheOverlap) {
  for (int32_t cy = 0; cy < 10; ++cy) {
    for (int32_t cx = 0; cx < 10; ++cx) map_->cells[cy * 10 + cx] = static_cast<uint32_t>(cy * 100 + cx);
  }
  TilemapElement_Resize(map_, 0, 10);
  EXPECT_EQ(map_->width, 1);
  EXPECT_EQ(map_->height, 10);
  for (int32_t cy = 0; cy < 10; ++cy) EXPECT_EQ(Cell(0, cy), static_cast<uint32_t>(cy * 100));
  TilemapElement_Resize(map_, 3, -4);
  EXPECT_EQ(map_->width, 3);
  EXPECT_EQ(map_->height, 1);
  EXPECT_EQ(Cell(0, 0), 0u);
  map_->cells[0] = 77;
  TilemapElement_Resize(map_, 3, 2);
  EXPECT_EQ(Cell(0, 0), 77u);
  EXPECT_EQ(Cell(2, 1), 0u);
  EXPECT_TRUE(map_->cellsOwned);
}

// The one size check of creating and resizing: never negative, at most 2^28 cells.
TEST(TilemapSizeTest, RangeEndsAtTheCellCap) {
  struct Case {
    int64_t width, height;
    bool inRange;
  };
  // 16384 x 16384 is exactly 2^28. The shift binds tighter than the bitwise or, so 1 << 28 | 1
  // means 2^28 + 1.
  const Case cases[] = {
      {0, 0, true},
      {1, int64_t{1} << 28, true},            // just inside
      {int64_t{1} << 28, 1, true},
      {16384, 16384, true},
      {16384, 16385, false},                  // just past
      {int64_t{1} << 28 | 1, 1, false},
      {1, (int64_t{1} << 28) + 1, false},
      {2147483647, 2147483647, false},
      {-1, 5, false},
      {5, -1, false},
      {-1, -1, false},                        // the product alone would look in range
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Tilemap_SizeInRange(c.width, c.height), c.inRange) << c.width << " x " << c.height;
  }
}

// The cells start out in an array on the stack, which resizing must neither change nor free. Going
// from two to three columns moves the start of row 1 from index 2 to 3, so the value 3 ends up in
// cells[3].
TEST_F(TilemapTest, ResizingBorrowedCellsCopiesThem) {
  uint32_t image[4] = {1, 2, 3, 4};
  CLayerTilemapElement borrowed;
  borrowed.cells = image;
  borrowed.width = 2;
  borrowed.height = 2;
  TilemapElement_Resize(&borrowed, 3, 2);
  EXPECT_TRUE(borrowed.cellsOwned);
  EXPECT_EQ(borrowed.cells[0], 1u);
  EXPECT_EQ(borrowed.cells[3], 3u);
  EXPECT_EQ(image[2], 3u);
  // The map was never added to a room, so the test frees the new block itself.
  MemFree(borrowed.cells);
}

// At 60 updates a second one step lasts 16667 microseconds, a sixth of a 100000 microsecond frame.
// From 3.9 that reaches 4.0667, which wraps at four frames to 0.0667.
TEST_F(TilemapTest, FrameTimeAdvancesBySpeedAndWraps) {
  Tilemap_AdvanceFrameWithTileset(map_, &tiles_, 60.0);
  EXPECT_FLOAT_EQ(map_->frameTime, 1.0f / 6.0f);
  map_->frameTime = 3.9f;
  Tilemap_AdvanceFrameWithTileset(map_, &tiles_, 60.0);
  EXPECT_LT(map_->frameTime, 4.0f);
  EXPECT_NEAR(map_->frameTime, 0.0667f, 1e-3);
}

// A frame duration of 0 would make the step a division by zero, so the time has to stay as it was.
TEST_F(TilemapTest, FrameTimeStaysWithoutAUsableClock) {
  TilesetInfo still;
  still.frameCount = 4;
  still.frameDuration = 0;
  map_->frameTime = 1.5f;
  Tilemap_AdvanceFrameWithTileset(map_, &still, 60.0);
  EXPECT_EQ(map_->frameTime, 1.5f);
}

// With no tile set found, index 10 is stored although the ten-tile set would refuse it, and the
// animation stands still. The lookup also accepts a null result pointer.
TEST_F(TilemapTest, WithoutBackgroundsNoTileSetIsFound) {
  EXPECT_FALSE(Tilemap_FindTileset(1, nullptr));
  EXPECT_TRUE(Tilemap_Set(map_, 10, 2, 3)) << "no tile set to check the index against";
  EXPECT_EQ(Cell(2, 3), 10u);
  map_->frameTime = 1.5f;
  Tilemap_AdvanceFrame(map_, 60.0);
  EXPECT_EQ(map_->frameTime, 1.5f);
}
