/*
 * Checks pixel collision of SpriteCollisionData and PreciseCollision on small hand-made masks
 * whose answers can be worked out on paper. Fill turns rows of text into byte masks, and each test
 * then places the sprite by position, scale and angle and asks whether a point, rectangle,
 * ellipse, line or second sprite meets a solid pixel. The closing random test has no fixed
 * answers: it compares the shape tests with a plain scan that looks up each pixel through
 * PlacedFrame. Boxes and rectangles are inclusive on all sides, so a right edge is left + width -
 * 1.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include "runner/Sprite/SpriteMask.h"

namespace sprite_mask_test {

// A sprite with byte masks from rows of '#' and '.'.
void Fill(SpriteCollisionData& s, const std::vector<std::vector<const char*>>& frames) {
  // The size comes from the first row of the first frame; other rows and frames must match it, or
  // the flat masks would not line up.
  s.height = static_cast<int32_t>(frames[0].size());
  s.width = static_cast<int32_t>(std::char_traits<char>::length(frames[0][0]));
  s.frameCount = static_cast<int32_t>(frames.size());
  s.bbox = {0, 0, s.width - 1, s.height - 1};
  std::vector<std::vector<uint8_t>> bytes;
  for (const auto& rows : frames) {
    std::vector<uint8_t> m;
    for (const char* row : rows)
      for (const char* p = row; *p; ++p) m.push_back(*p == '#');
    bytes.push_back(m);
  }
  std::vector<const uint8_t*> ptrs;
  // These point into locals that end with this function, while the tests query s afterwards.
  for (auto& m : bytes) ptrs.push_back(m.data());
  s.SetMasks(ptrs.data(), static_cast<int32_t>(ptrs.size()));
}

TEST(SpriteMaskTest, UnpacksBitMasksRowByRowAndOnlyWhatFits) {
  SpriteCollisionData s;
  s.width = 10;
  s.height = 2;
  s.frameCount = 3;
  // Two bytes per row: pixel x is bit 7 - x % 8 of byte x / 8.
  const uint8_t packed[] = {0x80, 0x40, 0x01, 0x00, /* mask 1 */ 0xFF, 0xC0, 0x00, 0x00, /* truncated */ 0xFF};
  // Width 10 takes 2 bytes a row, so a mask is 4 bytes and the 9 bytes here hold two masks and a
  // quarter. In the first, 0x80 is x 0, 0x40 in the second byte is x 8 + 1 = 9, and 0x01 in row 1
  // is x 7.
  s.packedMasks = packed;
  s.packedMaskBytes = sizeof(packed);
  s.packedMaskCount = 3;
  s.BuildMasks();
  ASSERT_EQ(s.masksBuilt, 1);
  EXPECT_EQ(s.maskCount, 2) << "the third mask lies past the data";
  // Still 1, although three frames are left with two masks.
  EXPECT_EQ(s.masksPerFrame, 1);
  const uint8_t* m0 = s.masks[0].bytes;
  EXPECT_EQ(m0[0], 1);
  EXPECT_EQ(m0[1], 0);
  EXPECT_EQ(m0[9], 1);
  EXPECT_EQ(m0[10 + 7], 1);
  EXPECT_EQ(m0[10 + 6], 0);
  for (int x = 0; x < 10; ++x) EXPECT_EQ(s.masks[1].bytes[x], 1);
}

TEST(SpriteMaskTest, PointTestWrapsFramesAndMapsThroughTheOrigin) {
  SpriteCollisionData s;
  Fill(s, {{"#..", "..."}, {"...", "..#"}});
  s.xOrigin = 1;
  s.yOrigin = 1;
  // Instance at (10, 10): frame pixel (0, 0) is room (9, 9).
  EXPECT_TRUE(s.CollidePoint(0, 10, 10, 1, 1, 0, 9, 9));
  // Frame 1 is clear at its pixel (0, 0), so the frame index has to pick the mask.
  EXPECT_FALSE(s.CollidePoint(1, 10, 10, 1, 1, 0, 9, 9));
  // The solid pixel (2, 1) of the last frame lands on room (10 - 1 + 2, 10 - 1 + 1) = (11, 10).
  EXPECT_TRUE(s.CollidePoint(-1, 10, 10, 1, 1, 0, 11, 10)) << "frame -1 wraps to the last frame";
  EXPECT_FALSE(s.CollidePoint(0, 10, 10, 1, 1, 0, 50, 50));
  EXPECT_FALSE(s.CollidePoint(0, 10, 10, 0, 1, 0, 9, 9)) << "a zero scale maps nothing";
  // Zero scales combined with an angle must miss as well, not only unturned ones.
  EXPECT_FALSE(s.CollidePoint(0, 10, 10, 0, 0, 30, 9, 9));
}

TEST(SpriteMaskTest, WithoutMasksShapeTestsAnswerTrueWithoutFramesFalse) {
  SpriteCollisionData none;
  none.frameCount = 1;
  EXPECT_TRUE(none.CollideRect(0, {0, 0, 3, 3}, 0, 0, 1, 1, 0, {0, 0, 1, 1}));
  SpriteCollisionData empty;
  Fill(empty, {{"#"}});
  // The mask stays in place; the count alone decides, since an index cannot be wrapped into zero
  // frames.
  empty.frameCount = 0;
  EXPECT_FALSE(empty.CollidePoint(0, 0, 0, 1, 1, 0, 0, 0));
}

TEST(SpriteMaskTest, HorizontalLineGivenEitherWayHitsAlike) {
  SpriteCollisionData s;
  Fill(s, {{"....", "..#.", "...."}});
  const CollisionRect box = {0, 0, 3, 2};
  EXPECT_TRUE(s.CollideLine(0, box, 0, 0, 1, 1, 0, 0, 1, 3, 1));
  EXPECT_TRUE(s.CollideLine(0, box, 0, 0, 1, 1, 0, 3, 1, 0, 1));
  EXPECT_FALSE(s.CollideLine(0, box, 0, 0, 1, 1, 0, 3, 0, 0, 0));
  // At column 2 the line is at y = 2 * 2 / 3 = 1.33, which falls in row 1, where the solid pixel
  // is.
  EXPECT_TRUE(s.CollideLine(0, box, 0, 0, 1, 1, 0, 0, 0, 3, 2)) << "a diagonal walks its columns";
}

TEST(SpriteMaskTest, EllipseOverAOnePixelWideRectangleNeverDividesByZero) {
  SpriteCollisionData s;
  Fill(s, {{"#", "#", "#", "#", "#"}});
  const CollisionRect box = {0, 0, 0, 4};
  EXPECT_TRUE(s.CollideEllipse(0, box, 0, 0, 1, 1, 0, {0, 0, 0, 4}));
  // Half-widths are integer divisions, so a rectangle two pixels wide also has a radius of (1 - 0)
  // / 2 = 0.
  EXPECT_TRUE(s.CollideEllipse(0, box, 0, 0, 1, 1, 0, {0, 2, 1, 2}));
  // Column 1 lies beside the one-pixel-wide sprite, so a zero radius must not turn into a hit
  // everywhere.
  EXPECT_FALSE(s.CollideEllipse(0, box, 0, 0, 1, 1, 0, {1, 0, 1, 4}));
}

TEST(SpriteMaskTest, MirroredSpriteCoversTheReflectionAboutItsOrigin) {
  SpriteCollisionData a;
  Fill(a, {{"##.."}});
  SpriteCollisionData dot;
  Fill(dot, {{"#"}});
  // a at x = 10 with xscale -1: frame columns 0, 1 (solid) land on room 9 and 8.
  const CollisionRect boxA = {7, 0, 10, 0};
  // The sweep starts and ends one pixel outside the box. The instance's own column 10 misses:
  // measured from pixel centres, a scale of -1 maps it to floor(9.5 - 10) = -1, left of the frame.
  for (int x = 6; x <= 11; ++x) {
    const bool expected = x == 8 || x == 9;
    EXPECT_EQ(PreciseCollision(&a, 0, boxA, 10, 0, -1.0f, 1.0f, 0, &dot, 0, {x, 0, x, 0}, x, 0, 1.0f, 1.0f, 0), expected)
        << "x " << x;
  }
}

TEST(SpriteMaskTest, PreciseCollisionNeedsNonZeroScalesAndFrames) {
  SpriteCollisionData a;
  Fill(a, {{"##", "##"}});
  SpriteCollisionData b;
  Fill(b, {{"##", "##"}});
  const CollisionRect box = {0, 0, 1, 1};
  // The control: the same arguments hit, so each miss below comes from the one argument changed.
  EXPECT_TRUE(PreciseCollision(&a, 0, box, 0, 0, 1, 1, 0, &b, 0, box, 0, 0, 1, 1, 0));
  EXPECT_FALSE(PreciseCollision(&a, 0, box, 0, 0, 0, 1, 0, &b, 0, box, 0, 0, 1, 1, 0));
  EXPECT_FALSE(PreciseCollision(&a, 0, box, 0, 0, 1, 1, 0, &b, 0, box, 0, 0, 1, 0, 0));
  EXPECT_FALSE(PreciseCollision(&a, 0, box, 0, 0, 1, 1, 0, nullptr, 0, box, 0, 0, 1, 1, 0));
}

TEST(SpriteMaskTest, PreciseCollisionOfATurnedSprite) {
  SpriteCollisionData bar;
  Fill(bar, {{"####"}});  // one row, 4 wide, origin (0, 0)
  SpriteCollisionData dot;
  Fill(dot, {{"#"}});
  // Turned 90 degrees counter-clockwise the bar points up from (10, 10).
  const CollisionRect box = {9, 6, 11, 11};
  // The four pixels stand in column 10, rows 9 up to 6, so row 8 is frame pixel 1.
  EXPECT_TRUE(PreciseCollision(&bar, 0, box, 10, 10, 1, 1, 90, &dot, 0, {10, 8, 10, 8}, 10, 8, 1, 1, 0));
  // Unturned, the bar would cover (11, 10); the miss shows that the angle was applied.
  EXPECT_FALSE(PreciseCollision(&bar, 0, box, 10, 10, 1, 1, 90, &dot, 0, {11, 10, 11, 10}, 11, 10, 1, 1, 0));
}

// A box set beyond the frame (sprite_set_bbox in the manual mode) reaches pixels the frame does not
// cover: unscaled and unturned, the pixels just outside each side of a solid frame miss in every
// test and those on its edges hit.
TEST(SpriteMaskTest, PixelsJustOutsideAnUnturnedFrameMissThoughTheBoxReachesThem) {
  SpriteCollisionData s;
  Fill(s, {{"###", "###"}});
  s.xOrigin = 1;
  s.yOrigin = 1;
  SpriteCollisionData dot;
  Fill(dot, {{"#"}});
  // At (10, 10) the frame covers room columns 9 .. 11 and rows 9 .. 10.
  const CollisionRect box = {0, 0, 20, 20};
  struct Pixel {
    int32_t i, j;
    bool hit;
  };
  // One miss on each side and one past a corner, then the four corners of the frame.
  const Pixel pixels[] = {{8, 9, false}, {9, 8, false}, {12, 9, false}, {9, 11, false}, {8, 8, false},
                          {9, 9, true},  {11, 10, true}, {11, 9, true},  {9, 10, true}};
  for (const Pixel& p : pixels) {
    SCOPED_TRACE(testing::Message() << "pixel " << p.i << ", " << p.j);
    const CollisionRect one = {p.i, p.j, p.i, p.j};
    EXPECT_EQ(s.CollideRect(0, box, 10, 10, 1, 1, 0, one), p.hit);
    EXPECT_EQ(s.CollidePoint(0, 10, 10, 1, 1, 0, p.i, p.j), p.hit);
    EXPECT_EQ(s.CollideEllipse(0, box, 10, 10, 1, 1, 0, one), p.hit);
    // Both ends are the same pixel, so the line has no length and no slope to divide by.
    EXPECT_EQ(s.CollideLine(0, box, 10, 10, 1, 1, 0, p.i, p.j, p.i, p.j), p.hit);
    EXPECT_EQ(PreciseCollision(&s, 0, box, 10, 10, 1, 1, 0, &dot, 0, one, p.i, p.j, 1, 1, 0), p.hit);
  }
}

// Room pixel (i, j) solid for a frame placed at (x, y) by the general mapping, looked up directly.
struct PlacedFrame {
  // Held by reference: the sprite and its mask must outlive this object.
  const SpriteCollisionData& s;
  const std::vector<uint8_t>& mask;
  int32_t x, y;
  float xscale, yscale, angle;
  bool Hit(float i, float j) const {
    // Negated because room y grows downwards while angles turn counter-clockwise. The arithmetic
    // stays in float, as floor can tip to the next pixel on the last bit.
    const float theta = angle * -3.1415927f / 180.0f;
    const float c = static_cast<float>(std::cos(static_cast<double>(theta)));
    const float sn = static_cast<float>(std::sin(static_cast<double>(theta)));
    // Subtracting x - 0.5 measures from the centre of the pixel, so no scale or turn samples at
    // its corner.
    const float dx = i - (static_cast<float>(x) - 0.5f), dy = j - (static_cast<float>(y) - 0.5f);
    // Goes backwards from room to frame: undo the turn, undo the scale, then add the origin.
    const float u = std::floor((dx * c + dy * sn) / xscale + static_cast<float>(s.xOrigin));
    const float v = std::floor((dy * c - dx * sn) / yscale + static_cast<float>(s.yOrigin));
    // Compared as floats before the casts, since converting a negative or huge float to size_t is
    // undefined. The negated form also turns NaN into a miss.
    if (!(u >= 0 && u < static_cast<float>(s.width) && v >= 0 && v < static_cast<float>(s.height))) return false;
    return mask[static_cast<size_t>(v) * static_cast<size_t>(s.width) + static_cast<size_t>(u)] != 0;
  }
};

// The rectangle, ellipse and line tests narrow their scans to where the frame can reach; on turned
// and scaled frames, origins inside and outside the frame, they answer as a scan of the whole
// shape within the box does.
TEST(SpriteMaskTest, TurnedAndScaledShapesAnswerAsAScanOfTheWholeShape) {
  // A fixed seed makes every run draw the same rounds, so a failing round number can be repeated.
  std::mt19937 random(5);
  const float scales[] = {2, 0.5f, -1, -2, 1.5f, 3, 1};
  // No angle is 0, so each frame is turned. The moduli 7 and 8 below must follow the lengths of
  // these two arrays.
  const float angles[] = {90, 45, 30, 180, 270, 13, -60, 200};
  int hits = 0;
  for (int round = 0; round < 2000; ++round) {
    SpriteCollisionData s;
    s.width = static_cast<int32_t>(random() % 12) + 1;
    s.height = static_cast<int32_t>(random() % 12) + 1;
    s.frameCount = 1;
    // Origins run from -2 to 13 against sizes of 1 to 12, so they fall on both sides of the
    // frame's edges.
    s.xOrigin = static_cast<int32_t>(random() % 16) - 2;
    s.yOrigin = static_cast<int32_t>(random() % 16) - 2;
    s.bbox = {0, 0, s.width - 1, s.height - 1};
    std::vector<uint8_t> mask(static_cast<size_t>(s.width * s.height));
    for (uint8_t& b : mask) b = random() % 4 == 0;
    const uint8_t* bytes = mask.data();
    s.SetMasks(&bytes, 1);
    const int32_t x = static_cast<int32_t>(random() % 40) - 20, y = static_cast<int32_t>(random() % 40) - 20;
    // A braced list evaluates left to right, which keeps the order of the random draws fixed.
    const PlacedFrame frame{s, mask, x, y, scales[random() % 7], scales[random() % 7], angles[random() % 8]};
    const CollisionRect box = {x - 40, y - 40, x + 40, y + 40};
    // Offsets of -30 to 29 keep each shape inside the box of 40 around the instance.
    auto near = [&]() { return static_cast<int32_t>(random() % 60) - 30; };
    const int32_t x1 = x + near(), y1 = y + near(), x2 = x + near(), y2 = y + near();
    const CollisionRect r = {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    // Division truncates towards zero: left -5 and right 0 give cx -2 and rx 2, so column -5 has
    // tx -1.5 and lies outside the ellipse.
    const int32_t cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    const int32_t rx = (r.right - r.left) / 2, ry = (r.bottom - r.top) / 2;
    bool rect = false, ellipse = false;
    for (int32_t i = std::max(r.left, box.left); i <= std::min(r.right, box.right); ++i) {
      for (int32_t j = std::max(r.top, box.top); j <= std::min(r.bottom, box.bottom); ++j) {
        if (!frame.Hit(static_cast<float>(i), static_cast<float>(j))) continue;
        rect = true;
        const float tx = rx != 0 ? static_cast<float>(i - cx) / static_cast<float>(rx) : 0.0f;
        const float ty = ry != 0 ? static_cast<float>(j - cy) / static_cast<float>(ry) : 0.0f;
        if (tx * tx + ty * ty <= 1) ellipse = true;
      }
    }
    // The line walks its longer axis within the box, the other coordinate interpolated.
    bool line = false;
    const bool steep = std::abs(y2 - y1) > std::abs(x2 - x1);
    const int32_t from = steep ? std::max(r.top, box.top) : std::max(r.left, box.left);
    const int32_t to = steep ? std::min(r.bottom, box.bottom) : std::min(r.right, box.right);
    // Lines along an axis are left out here and in the comparison below.
    for (int32_t k = from; k <= to && x1 != x2 && y1 != y2; ++k) {
      if (steep) {
        const float along = static_cast<float>(x1) + static_cast<float>(k - y1) * (static_cast<float>(x2 - x1) /
                                                                                  static_cast<float>(y2 - y1));
        line = line || frame.Hit(along, static_cast<float>(k));
      } else {
        // Starts from the left end whichever way the line is given: from (4, 0) to (0, 2), ay is 2
        // and by is 0, so column 1 has y = 2 + 1 * (-2 / 4) = 1.5.
        const int32_t ax = std::min(x1, x2), ay = x1 < x2 ? y1 : y2, by = x1 < x2 ? y2 : y1;
        const float along = static_cast<float>(ay) + static_cast<float>(k - ax) * (static_cast<float>(by - ay) /
                                                                                  static_cast<float>(r.right - ax));
        line = line || frame.Hit(static_cast<float>(k), along);
      }
    }
    EXPECT_EQ(s.CollideRect(0, box, x, y, frame.xscale, frame.yscale, frame.angle, r), rect) << round;
    EXPECT_EQ(s.CollideEllipse(0, box, x, y, frame.xscale, frame.yscale, frame.angle, r), ellipse) << round;
    if (x1 != x2 && y1 != y2) {
      EXPECT_EQ(s.CollideLine(0, box, x, y, frame.xscale, frame.yscale, frame.angle, x1, y1, x2, y2), line) << round;
    }
    hits += rect + ellipse + line;
  }
  // Without this the test could pass on shapes that mostly miss, where both sides agree on false.
  EXPECT_GT(hits, 1000) << "the shapes should meet the frames often";
}

}  // namespace sprite_mask_test
