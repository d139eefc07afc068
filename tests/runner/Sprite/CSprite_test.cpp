// CSprite: frames from pixels, bounding boxes, collision masks on request and by default, copying
// and merging frames.
#include "runner/Sprite/CSprite.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "runner/Graphics/Texture.h"
#include "runner/Graphics/TexturePage.h"
#include "runner/Graphics_API/Bitmap.h"
#include "testkit/ConsoleCapture.h"
#include "testkit/ErrorCapture.h"

namespace c_sprite_test {

// Alpha is the top byte, so this pixel is fully opaque. The three colour bytes all differ, so a
// swapped channel shows up in the tests that compare a copied pixel with it.
constexpr uint32_t kSolid = 0xFF2040C0u;

// Rows of '#' (opaque), '+' (alpha 0x80) and '.' (clear) as w x h pixels.
std::vector<uint32_t> Pixels(const std::vector<const char*>& rows) {
  std::vector<uint32_t> px;
  for (const char* r : rows)
    for (const char* p = r; *p != '\0'; ++p) px.push_back(*p == '#' ? kSolid : *p == '+' ? 0x80102030u : 0u);
  return px;
}

// Masks hold one byte per pixel, row after row with a stride of s.width and no padding. Mask m
// must already be built, since nothing here checks the index. Each row ends in a newline, the last
// one too, so expected strings need it as well.
std::string MaskRows(const CSprite& s, int32_t m) {
  std::string out;
  for (int32_t y = 0; y < s.height; ++y) {
    for (int32_t x = 0; x < s.width; ++x) out += s.masks[m].bytes[y * s.width + x] != 0 ? '#' : '.';
    out += '\n';
  }
  return out;
}

class CSpriteTest : public ::testing::Test {
 protected:
  // Runs after the test body has returned, so its local sprites are already destroyed when the
  // shared textures are freed.
  void TearDown() override { Texture_FreeAll(); }
  // A sprite of `frames` frames cut from one strip of pixels, alpha kept.
  static void Make(CSprite& s, const std::vector<const char*>& rows, int32_t frames, bool precise = true) {
    // px dies when Make returns, so the sprite has to keep its own copy of the pixels for the
    // later checks on bitmaps and masks.
    const std::vector<uint32_t> px = Pixels(rows);
    SpriteLoadParams p;
    p.frames = frames;
    p.precise = precise;
    p.removeBackground = true;
    p.keepAlpha = true;
    // The width comes from the first row alone. All rows must have that length, or the reader is
    // told of more pixels than px holds.
    s.CreateFromPixels(px.data(), static_cast<int32_t>(std::string(rows[0]).size()), static_cast<int32_t>(rows.size()),
                       p);
  }
  // googletest builds a new fixture for each test, so captured console text never carries over
  // from one test to the next.
  ConsoleCapture consoles_;
};

TEST_F(CSpriteTest, AStripSplitsIntoWholeFramesAndBuildsBoxAndMasks) {
  CSprite s;
  Make(s, {"..#.#...##", ".....#...."}, 3);
  EXPECT_EQ(s.frameCount, 3);
  EXPECT_EQ(s.width, 3) << "10 / 3 pixels, the rest dropped";
  EXPECT_EQ(s.height, 2);
  EXPECT_EQ(s.bitmaps.size(), 3u);
  EXPECT_EQ(s.ownsPageItems, 1);
  ASSERT_EQ(s.pageItems.size(), 3u);
  EXPECT_EQ(s.pageItems[0]->sourceWidth, 3);
  EXPECT_EQ(s.pageItems[0]->boundingHeight, 2);
  // Frames: "..#/...", ".#./..#", "..#/..." -> box from x 1 to 2, rows 0 to 1.
  EXPECT_EQ(s.bbox.left, 1);
  EXPECT_EQ(s.bbox.top, 0);
  EXPECT_EQ(s.bbox.right, 2);
  // Right and bottom name the last solid pixel, not one past it: right is 2 in a frame 3 pixels
  // wide.
  EXPECT_EQ(s.bbox.bottom, 1);
  ASSERT_EQ(s.masksBuilt, 1);
  EXPECT_EQ(MaskRows(s, 1), ".#.\n..#\n");
  EXPECT_EQ(s.cullRadius, 4);  // ceil(sqrt(9 + 4))
}

TEST_F(CSpriteTest, ZeroOrNegativeFramesGiveOneWholeFrame) {
  // Both counts end up as one frame, so the width is 4 / 1 = 4 and neither a zero nor a negative
  // divisor reaches the split.
  for (int32_t frames : {0, -4}) {
    CSprite s;
    Make(s, {"####"}, frames);
    EXPECT_EQ(s.frameCount, 1);
    EXPECT_EQ(s.width, 4);
  }
}

TEST_F(CSpriteTest, ALoaderWithoutAFrameLeavesTheSpriteEmpty) {
  CSprite s;
  BitmapLoader empty(nullptr, 0, 0);
  s.LoadStrip(empty, true, false, 2, true);
  EXPECT_EQ(s.frameCount, 0);
  EXPECT_EQ(consoles_.Debug(), "CSprite::LoadStrip :: Unable to load sprite data\n");
}

TEST_F(CSpriteTest, AutomaticBoxOfClearFramesStaysAtItsStart) {
  CSprite s;
  Make(s, {"....", "....", "...."}, 1);
  // The box starts inverted, left and top at the last column and row (4 - 1 and 3 - 1), right and
  // bottom at 0, and solid pixels pull the edges outwards. With none, left stays greater than
  // right, which marks an empty box.
  EXPECT_EQ(s.bbox.left, 3);
  EXPECT_EQ(s.bbox.top, 2);
  EXPECT_EQ(s.bbox.right, 0);
  EXPECT_EQ(s.bbox.bottom, 0);
}

TEST_F(CSpriteTest, ModesAndManualBoxes) {
  CSprite s;
  Make(s, {"....", ".#..", "...."}, 1);
  // The sprite is still in automatic mode 0, where the box is the single solid pixel at (1, 1), so
  // this call must change nothing.
  s.SetBBox(0, 0, 9, 9);
  EXPECT_EQ(s.bbox.right, 1) << "a box is stored only in manual mode";
  // Mode 1 covers the whole frame whatever its pixels: right is 4 - 1 = 3 and bottom is 3 - 1 = 2.
  s.SetBBoxMode(1);
  EXPECT_EQ(s.bbox.right, 3);
  EXPECT_EQ(s.bbox.bottom, 2);
  s.SetBBoxMode(3);
  EXPECT_EQ(s.bboxMode, 1);
  s.SetBBoxMode(2);
  s.SetBBox(1, 1, 2, 2);
  EXPECT_EQ(s.bbox.right, 2);
}

// A mode outside 0..2, or the current one, leaves mode and box alone; a change recomputes the box.
TEST_F(CSpriteTest, BBoxModeChangesOnlyToAnotherModeInRange) {
  struct Case {
    int32_t mode;
    int32_t after;
    int32_t right;  // 9 is the box edge set before the call
  };
  for (const Case& c : {Case{-1, 0, 9}, Case{INT32_MIN, 0, 9}, Case{3, 0, 9}, Case{INT32_MAX, 0, 9}, Case{0, 0, 9},
                        Case{1, 1, 3}}) {
    SCOPED_TRACE(c.mode);
    CSprite s;
    Make(s, {"....", ".#..", "...."}, 1);
    ASSERT_EQ(s.bboxMode, 0);
    // No mode can compute 9 in a frame 4 wide, so finding it afterwards proves the box was not
    // recomputed. Automatic mode would give 1 and the full frame 3, which is how setting mode 0
    // again is told from a real change.
    s.bbox.right = 9;
    s.SetBBoxMode(c.mode);
    EXPECT_EQ(s.bboxMode, c.after);
    EXPECT_EQ(s.bbox.right, c.right);
  }
}

TEST_F(CSpriteTest, ManualCollisionBoxIsClampedIntoTheFrame) {
  std::vector<const char*> rows(32, "################################");
  CSprite s;
  Make(s, rows, 1);
  s.SetCollisionMask(true, 2, {-5, -5, 1000, 1000}, 1, 0);
  EXPECT_EQ(s.bbox.left, 0);
  EXPECT_EQ(s.bbox.top, 0);
  EXPECT_EQ(s.bbox.right, 31);
  EXPECT_EQ(s.bbox.bottom, 31);
  EXPECT_EQ(s.maskCount, 1);
}

// The rows use MaskRows' format. The name becomes part of the test's name, so it must be unique
// and made of letters and digits.
struct MaskCase {
  const char* name;
  CollisionRect box;
  int32_t kind;
  const char* rows;
};

class CSpriteMaskKindTest : public CSpriteTest, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(CSpriteMaskKindTest, MarksThePixelsOfItsShape) {
  const MaskCase& c = GetParam();
  CSprite s;
  // Every pixel is clear, so whatever the mask marks comes from the shape and not from the image.
  Make(s, {".....", ".....", ".....", ".....", "....."}, 1);
  s.SetCollisionMask(true, 2, c.box, c.kind, 0);
  ASSERT_EQ(s.masksBuilt, 1);
  EXPECT_EQ(MaskRows(s, 0), c.rows);
}

// Boxes are left, top, right, bottom with both ends included: {1, 1, 3, 2} marks columns 1 to 3 of
// rows 1 and 2. In EllipseOneColumn row 3 lies inside the box yet stays clear, because it is 2
// below the centre and (2 / 1.5)^2 is about 1.78, more than 1.
INSTANTIATE_TEST_SUITE_P(
    Kinds, CSpriteMaskKindTest,
    ::testing::Values(MaskCase{"Rectangle", {1, 1, 3, 2}, 1, ".....\n.###.\n.###.\n.....\n.....\n"},
                      // A one-pixel-wide box: rx = 0.5, cy = 1, ry = 1.5.
                      MaskCase{"EllipseOneColumn", {2, 0, 2, 3}, 2, "..#..\n..#..\n..#..\n.....\n.....\n"},
                      MaskCase{"Ellipse", {0, 0, 4, 4}, 2, ".###.\n#####\n#####\n#####\n.###.\n"},
                      MaskCase{"Diamond", {0, 0, 4, 4}, 3, "..#..\n.###.\n#####\n.###.\n..#..\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CSpriteTest, PreciseMasksUseTheToleranceAndMergeFrameZero) {
  CSprite s;
  Make(s, {"#.+", "...", ".#."}, 3);  // frames "#/./." , "./././#", "+/./."
  ASSERT_EQ(s.frameCount, 3);
  // The tolerance sits in the alpha byte's position. It is shifted as int64_t because 0x80 << 24
  // is 2147483648, one more than a 32-bit int can hold.
  s.SetCollisionMask(true, 1, {}, 0, int64_t{0x7F} << 24);
  EXPECT_EQ(MaskRows(s, 2), "#\n.\n.\n") << "alpha 0x80 is above 0x7F";
  s.SetCollisionMask(true, 1, {}, 0, int64_t{0x80} << 24);
  // The colour bits must stay out of the comparison: the whole pixel 0x80102030 is greater than
  // 0x80000000, yet it is not marked, as its alpha only equals the tolerance.
  EXPECT_EQ(MaskRows(s, 2), ".\n.\n.\n") << "the comparison is strictly greater";
  EXPECT_EQ(MaskRows(s, 1), ".\n.\n#\n");
  // With false as the first argument, frame 1 keeps its own pixel in row 2 and gains frame 0's in
  // row 0, while frame 0 takes nothing from the later frames.
  s.SetCollisionMask(false, 1, {}, 0, 0);
  EXPECT_EQ(MaskRows(s, 1), "#\n.\n#\n") << "frame 0's pixels join every later frame";
  EXPECT_EQ(MaskRows(s, 0), "#\n.\n.\n");
}

TEST_F(CSpriteTest, AutomaticCollisionBoxTrimsOwnItems) {
  CSprite s;
  Make(s, {"......", "..#...", "...#..", "......"}, 1);
  s.SetCollisionMask(true, 0, {}, 0, 0);
  EXPECT_EQ(s.bbox.left, 2);
  EXPECT_EQ(s.bbox.top, 1);
  EXPECT_EQ(s.bbox.right, 3);
  EXPECT_EQ(s.bbox.bottom, 2);
  const TexturePageItem* item = s.pageItems[0];
  EXPECT_EQ(item->sourceX, 2);
  EXPECT_EQ(item->sourceY, 1);
  EXPECT_EQ(item->targetX, 2);
  EXPECT_EQ(item->targetY, 1);
  EXPECT_EQ(item->targetWidth, 2);
  EXPECT_EQ(item->sourceHeight, 2);
  // Trimming moves source and target by the same offset and shrinks both to the 2 x 2 box, but the
  // bounding size stays that of the full frame, so the picture keeps its place.
  EXPECT_EQ(item->boundingWidth, 6);
}

// Scripts often set the mask again (each instance's Create): the item keeps showing the same
// pixels instead of sliding further into the frame with every call.
TEST_F(CSpriteTest, RepeatedAutomaticCollisionMasksTrimOwnItemsOnce) {
  CSprite s;
  Make(s, {"......", "..#...", "...#..", "......"}, 1);
  // Adding the box's left edge on every call would make sourceX 2, 4, 6; it has to stay 2.
  for (int call = 1; call <= 3; ++call) {
    s.SetCollisionMask(true, 0, {}, 0, 0);
    const TexturePageItem* item = s.pageItems[0];
    EXPECT_EQ(item->sourceX, 2) << "call " << call;
    EXPECT_EQ(item->sourceY, 1) << "call " << call;
    EXPECT_EQ(item->targetX, 2) << "call " << call;
    EXPECT_EQ(item->targetY, 1) << "call " << call;
    EXPECT_EQ(item->sourceWidth, 2) << "call " << call;
    EXPECT_EQ(item->sourceHeight, 2) << "call " << call;
  }
}

TEST_F(CSpriteTest, DefaultMasksNeedPreciseAndTransparent) {
  CSprite s;
  Make(s, {"#."}, 1, false);
  EXPECT_EQ(s.masksBuilt, 0);
  // Make always sets removeBackground, so precise is the only condition that changes here. Masks
  // are built or dropped at once, without loading the frames again.
  s.SetPrecise(true);
  EXPECT_EQ(s.masksBuilt, 1);
  s.SetPrecise(false);
  EXPECT_EQ(s.masksBuilt, 0);
}

TEST_F(CSpriteTest, AssignCopiesFramesButNotNameOrIndex) {
  CSprite a;
  Make(a, {"#..#"}, 2);
  a.xOrigin = 1;
  CSprite b;
  b.name = "mine";
  b.index = 7;
  b.Assign(a);
  EXPECT_STREQ(b.name, "mine");
  EXPECT_EQ(b.index, 7);
  EXPECT_EQ(b.frameCount, 2);
  EXPECT_EQ(b.xOrigin, 1);
  ASSERT_EQ(b.bitmaps.size(), 2u);
  // Different pointers show that the frames are deep copies, so neither sprite depends on the
  // other's lifetime.
  EXPECT_NE(b.bitmaps[0], a.bitmaps[0]);
  // "#..#" cut in two gives "#." and ".#", so the solid pixel of frame 1 is at index 1.
  EXPECT_EQ(b.bitmaps[1]->pixels[1], kSolid);
  EXPECT_EQ(b.ownsPageItems, 1);
  EXPECT_EQ(MaskRows(b, 1), ".#\n");
}

TEST_F(CSpriteTest, MergeAppendsResizedFramesAndNeedsOwnFrames) {
  ErrorCapture errors;
  errors.SetDialogAnswer(0);  // go on after each report
  CSprite a;
  Make(a, {"##"}, 1);
  CSprite b;
  Make(b, {"#..."}, 1);
  a.Merge(b);
  EXPECT_EQ(a.frameCount, 2);
  EXPECT_EQ(a.bitmaps[1]->GetWidth(), 2) << "resized to the destination's size";
  EXPECT_EQ(consoles_.Main(), "");

  // A sprite drawing from the data file's items holds no bitmaps.
  TexturePageItem item{};
  CSprite fromFile;
  // A frame count above zero without any bitmaps is the state that Merge has to refuse, both as
  // destination and as source.
  fromFile.frameCount = 1;
  fromFile.pageItems = {&item};
  fromFile.Merge(b);
  EXPECT_EQ(fromFile.frameCount, 1);
  EXPECT_NE(consoles_.Main().find("sprite_merge() requires the destination sprite to have been duplicated"),
            std::string::npos)
      << consoles_.Main();
  // Clearing between the calls makes sure that each search can only match the report of the call
  // just before it.
  consoles_.Clear();
  a.Merge(fromFile);
  EXPECT_EQ(a.frameCount, 2);
  EXPECT_NE(consoles_.Main().find("sprite_merge() requires the source sprite to have been duplicated"),
            std::string::npos);
  consoles_.Clear();
  a.SetAlphaFromSprite(fromFile);
  EXPECT_NE(consoles_.Main().find("sprite_set_alpha_from_sprite() requires the source sprite to have been duplicated"),
            std::string::npos);
  // The item lives on the stack, so the list is emptied before fromFile is destroyed and its
  // destructor finds no item to release.
  fromFile.pageItems.clear();
  fromFile.frameCount = 0;
}

// An empty sprite takes the source's size only when the merge goes ahead.
TEST_F(CSpriteTest, MergeIntoAnEmptySpriteTakesTheSizeOnlyWhenItMerges) {
  ErrorCapture errors;
  errors.SetDialogAnswer(0);
  TexturePageItem item{};
  CSprite fromFile;
  fromFile.width = 4;
  fromFile.height = 4;
  fromFile.frameCount = 1;
  fromFile.pageItems = {&item};
  CSprite empty;
  // The starting size is read instead of assumed, and the check that the width is not 4 ensures
  // that a size wrongly taken from fromFile would be noticed.
  const int32_t width = empty.width;
  const int32_t height = empty.height;
  ASSERT_NE(width, 4);
  empty.Merge(fromFile);
  EXPECT_NE(consoles_.Main().find("sprite_merge() requires the source sprite to have been duplicated"),
            std::string::npos)
      << consoles_.Main();
  EXPECT_EQ(empty.frameCount, 0);
  EXPECT_EQ(empty.width, width);
  EXPECT_EQ(empty.height, height);
  fromFile.pageItems.clear();
  fromFile.frameCount = 0;

  CSprite b;
  Make(b, {"#..", "..#"}, 1);
  // The same sprite is used again, which also shows that the refused merge left it fit for a later
  // one.
  empty.Merge(b);
  EXPECT_EQ(empty.frameCount, 1);
  EXPECT_EQ(empty.width, 3);
  EXPECT_EQ(empty.height, 2);
  ASSERT_EQ(empty.bitmaps.size(), 1u);
  EXPECT_EQ(empty.bitmaps[0]->GetWidth(), 3);
  // Index 5 is row 1, column 2 of a frame 3 wide (1 * 3 + 2), the solid pixel at the end of "..#".
  EXPECT_EQ(empty.bitmaps[0]->pixels[5], kSolid);
}

TEST_F(CSpriteTest, FrameTextureIsTheWrappedFramesTexture) {
  CSprite s;
  EXPECT_EQ(s.GetFrameTexture(0), -1) << "no frames";
  Make(s, {"#.#"}, 3);
  ASSERT_EQ(s.textures.size(), 3u);
  // Frame numbers wrap in both directions: -1 becomes 2 and 4 becomes 1. A plain C++ remainder is
  // not enough, since -1 % 3 is -1.
  EXPECT_EQ(s.GetFrameTexture(-1), s.textures[2]);
  EXPECT_EQ(s.GetFrameTexture(4), s.textures[1]);
  // The textures are still there, so -1 now comes from the kind alone.
  s.kind = kSpriteKind_Vector;
  EXPECT_EQ(s.GetFrameTexture(0), -1);
  // Put back so that the sprite is destroyed under the kind its frames were made with.
  s.kind = kSpriteKind_Bitmap;
}

}  // namespace c_sprite_test
