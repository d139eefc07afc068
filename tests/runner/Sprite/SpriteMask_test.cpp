#include <gtest/gtest.h>

#include <vector>

#include "runner/Sprite/SpriteMask.h"

namespace sprite_mask_test {

// A sprite with byte masks from rows of '#' and '.'.
void Fill(SpriteCollisionData& s, const std::vector<std::vector<const char*>>& frames) {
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
  s.packedMasks = packed;
  s.packedMaskBytes = sizeof(packed);
  s.packedMaskCount = 3;
  s.BuildMasks();
  ASSERT_EQ(s.masksBuilt, 1);
  EXPECT_EQ(s.maskCount, 2) << "the third mask lies past the data";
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
  EXPECT_FALSE(s.CollidePoint(1, 10, 10, 1, 1, 0, 9, 9));
  EXPECT_TRUE(s.CollidePoint(-1, 10, 10, 1, 1, 0, 11, 10)) << "frame -1 wraps to the last frame";
  EXPECT_FALSE(s.CollidePoint(0, 10, 10, 1, 1, 0, 50, 50));
  EXPECT_FALSE(s.CollidePoint(0, 10, 10, 0, 1, 0, 9, 9)) << "a zero scale maps nothing";
  EXPECT_FALSE(s.CollidePoint(0, 10, 10, 0, 0, 30, 9, 9));
}

TEST(SpriteMaskTest, WithoutMasksShapeTestsAnswerTrueWithoutFramesFalse) {
  SpriteCollisionData none;
  none.frameCount = 1;
  EXPECT_TRUE(none.CollideRect(0, {0, 0, 3, 3}, 0, 0, 1, 1, 0, {0, 0, 1, 1}));
  SpriteCollisionData empty;
  Fill(empty, {{"#"}});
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
  EXPECT_TRUE(s.CollideLine(0, box, 0, 0, 1, 1, 0, 0, 0, 3, 2)) << "a diagonal walks its columns";
}

TEST(SpriteMaskTest, EllipseOverAOnePixelWideRectangleNeverDividesByZero) {
  SpriteCollisionData s;
  Fill(s, {{"#", "#", "#", "#", "#"}});
  const CollisionRect box = {0, 0, 0, 4};
  EXPECT_TRUE(s.CollideEllipse(0, box, 0, 0, 1, 1, 0, {0, 0, 0, 4}));
  EXPECT_TRUE(s.CollideEllipse(0, box, 0, 0, 1, 1, 0, {0, 2, 1, 2}));
  EXPECT_FALSE(s.CollideEllipse(0, box, 0, 0, 1, 1, 0, {1, 0, 1, 4}));
}

TEST(SpriteMaskTest, MirroredSpriteCoversTheReflectionAboutItsOrigin) {
  SpriteCollisionData a;
  Fill(a, {{"##.."}});
  SpriteCollisionData dot;
  Fill(dot, {{"#"}});
  // a at x = 10 with xscale -1: frame columns 0, 1 (solid) land on room 9 and 8.
  const CollisionRect boxA = {7, 0, 10, 0};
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
  EXPECT_TRUE(PreciseCollision(&bar, 0, box, 10, 10, 1, 1, 90, &dot, 0, {10, 8, 10, 8}, 10, 8, 1, 1, 0));
  EXPECT_FALSE(PreciseCollision(&bar, 0, box, 10, 10, 1, 1, 90, &dot, 0, {11, 10, 11, 10}, 11, 10, 1, 1, 0));
}

}  // namespace sprite_mask_test
