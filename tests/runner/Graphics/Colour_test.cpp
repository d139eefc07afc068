// Colour arithmetic against Python's colorsys (the reference values below were printed by
// python3 with colorsys.rgb_to_hsv / hsv_to_rgb, hue and channels scaled by 255, channels of the
// way back rounded as int(x * 255 + 0.5)).
#include <gtest/gtest.h>

#include "runner/Graphics/Colour.h"

namespace colour_test {

TEST(ColourTest, ToHSVMatchesColorsys) {
  struct Case {
    uint32_t colour;
    float h, s, v;
  };
  const Case cases[] = {
      {0xFF, 0, 255, 255},          {0xFF0000, 170, 255, 255},         {0x00FF00, 85, 255, 255},
      {0x808080, 0, 0, 128},        {0x123456, 21.25f, 201.6279f, 86}, {0xC08040, 148.75f, 170, 192},
      {0x40A0F0, 23.1818f, 187, 240}, {0xFF00FF, 212.5f, 255, 255},    {0x0A0B0C, 21.25f, 42.5f, 12},
      {0xFFFFFF, 0, 0, 255},        {0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.colour);
    const ColourHSV hsv = Colour_ToHSV(c.colour);
    EXPECT_NEAR(hsv.hue, c.h, 1e-3);
    EXPECT_NEAR(hsv.saturation, c.s, 1e-3);
    EXPECT_NEAR(hsv.value, c.v, 1e-3);
  }
}

TEST(ColourTest, FromHSVMatchesColorsysAndHue255IsHue0) {
  struct Case {
    float h, s, v;
    uint32_t colour;
  };
  const Case cases[] = {
      {85, 255, 255, 0xFF00},   {0, 0, 128, 0x808080},       {255, 255, 255, 0xFF},
      {0, 255, 255, 0xFF},      {21.25f, 201.6279f, 86, 0x123456}, {148.75f, 170, 192, 0xC08040},
      {23.1818f, 187, 240, 0x40A0F0}, {200, 100, 50, 0x321E2C}, {42.5f, 127.5f, 255, 0x80FFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.colour);
    EXPECT_EQ(Colour_FromHSV(Colour_MakeHSV(c.h, c.s, c.v)), c.colour);
  }
}

TEST(ColourTest, MakeHSVClampsEveryValueAndNotANumberIsZero) {
  const ColourHSV a = Colour_MakeHSV(-5, 300, 128);
  EXPECT_EQ(a.hue, 0);
  EXPECT_EQ(a.saturation, 255);
  EXPECT_EQ(a.value, 128);
  const ColourHSV b = Colour_MakeHSV(__builtin_nanf(""), 0, 0);
  EXPECT_EQ(b.hue, 0);
}

TEST(ColourTest, MergeRoundsHalfToEvenPerChannelAndDoesNotClampTheAmount) {
  EXPECT_EQ(Colour_Merge(0, 0xFFFFFF, 0.5f), 0x808080u);  // 127.5 -> 128
  EXPECT_EQ(Colour_Merge(0, 0x010101, 0.5f), 0u);         // 0.5 -> 0
  EXPECT_EQ(Colour_Merge(0, 0x030303, 0.5f), 0x020202u);  // 1.5 -> 2
  EXPECT_EQ(Colour_Merge(0x0000FF, 0xFF0000, 0.25f), 0x4000BFu);
  // The top byte never shows; an amount of 2 runs past the second colour and keeps 8 bits.
  EXPECT_EQ(Colour_Merge(0xFF000010, 0xFF000020, 2.0f), 0x30u);
  EXPECT_EQ(Colour_Merge(0x10, 0x08, 3.0f), static_cast<uint32_t>((16 - 3 * 16 + 3 * 8) & 255));
}

TEST(ColourTest, RGBBytesAreBlueGreenRed) {
  const ColourBytes b = Colour_MakeRGBBytes(1, 2, 3);
  EXPECT_EQ(b.blue, 3);
  EXPECT_EQ(b.green, 2);
  EXPECT_EQ(b.red, 1);
  EXPECT_EQ(Colour_FromRGBBytes(b), 0x030201u);
}

// Hue, saturation and value are kept unrounded, so every colour comes back from them unchanged.
TEST(ColourTest, EveryColourSurvivesTheWayToHSVAndBack) {
  int mismatches = 0;
  for (uint32_t colour = 0; colour < 0x1000000u; colour += 7) {
    const uint32_t back = Colour_FromHSV(Colour_ToHSV(colour));
    if (back != colour && ++mismatches <= 5) ADD_FAILURE() << std::hex << colour << " came back as " << back;
  }
  EXPECT_EQ(mismatches, 0);
}

}  // namespace colour_test
