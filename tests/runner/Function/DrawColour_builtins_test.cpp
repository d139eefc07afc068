// The draw colour, alpha, colour arithmetic and small state built-ins, called through the registry.
#include "runner/Font/Font.h"
#include "runner/Function/Function_Draw.h"
#include "runner/Graphics/DrawColour.h"
#include "runner/Graphics_API/RenderState.h"
#include "runner/Support/RunState.h"
#include "tests/runner/Function/BuiltinTestSupport.h"
#include "tests/runner/Graphics_API/DisplayTestSupport.h"

namespace draw_colour_builtins_test {

class DrawColourBuiltinsTest : public BuiltinTest {
 protected:
  void SetUp() override {
    BuiltinTest::SetUp();
    int index = -1;
    if (!Code_Function_Find("draw_set_colour", &index)) DrawColour_RegisterBuiltins();
    GR_Draw_InitDefaults();
  }
  void TearDown() override {
    GR_Draw_InitDefaults();
    g_RunnerGlobals.automaticDraw = true;
    BuiltinTest::TearDown();
  }
};

TEST_F(DrawColourBuiltinsTest, AlphaIsClampedAndTruncatedToAByte) {
  EXPECT_EQ(GR_GetDrawColour(), 0xFF000000u) << "opaque black at start";
  Call("draw_set_alpha", {Real(1.5)});
  EXPECT_EQ(GR_GetDrawAlphaByte(), 255u);
  EXPECT_EQ(CallReal("draw_get_alpha", {}), 1.0);
  Call("draw_set_alpha", {Real(0.5)});
  EXPECT_EQ(GR_GetDrawAlphaByte(), 127u);
  EXPECT_EQ(CallReal("draw_get_alpha", {}), static_cast<double>(127.0f / 255.0f));
  Call("draw_set_alpha", {Real(-3)});
  EXPECT_EQ(GR_GetDrawAlphaByte(), 0u);
}

TEST_F(DrawColourBuiltinsTest, ColourKeepsTheAlphaByteAndTheGetterHidesIt) {
  Call("draw_set_alpha", {Real(0.5)});
  Call("draw_set_colour", {Real(0x123456)});
  EXPECT_EQ(GR_GetDrawColour(), 0x7F123456u);
  EXPECT_EQ(CallReal("draw_get_colour", {}), 0x123456);
  // The top byte of a script colour is dropped; the other spelling is the same routine.
  Call("draw_set_color", {Real(static_cast<double>(0xAB654321u))});
  EXPECT_EQ(GR_GetDrawColour(), 0x7F654321u);
  EXPECT_EQ(CallReal("draw_get_color", {}), 0x654321);
}

TEST_F(DrawColourBuiltinsTest, ColourArithmetic) {
  struct Case {
    const char* name;
    std::vector<double> args;
    double want;
  };
  const Case cases[] = {
      {"make_colour_rgb", {255, 0, 0}, 255},
      {"make_color_rgb", {0, 0, 255}, 16711680},
      {"make_colour", {300, 0, 0}, 300},  // no masking
      {"make_colour_rgb", {0, 0, 32768}, -2147483648.0},  // signed 32-bit
      {"make_colour_hsv", {0, 0, 128}, 0x808080},
      {"make_color_hsv", {85, 255, 255}, 65280},
      {"merge_colour", {0, 0xFFFFFF, 0.5}, 0x808080},
      {"merge_color", {0xFF, 0xFF00, 0}, 0xFF},
      {"colour_get_red", {0x123456}, 0x56},
      {"color_get_green", {0x123456}, 0x34},
      {"colour_get_blue", {0x123456}, 0x12},
      {"colour_get_hue", {255}, 0},
      {"colour_get_saturation", {255}, 255},
      {"color_get_value", {255}, 255},
      {"colour_get_hue", {16711680}, 170},
      {"colour_get_saturation", {0x123456}, static_cast<double>(201.62791f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<RValue*> args;
    for (double d : c.args) args.push_back(Real(d));
    EXPECT_NEAR(CallReal(c.name, args), c.want, 1e-3);
  }
}

TEST_F(DrawColourBuiltinsTest, CirclePrecisionIsAMultipleOfFourIn4To64) {
  EXPECT_EQ(CallReal("draw_get_circle_precision", {}), 24);
  const std::pair<double, double> cases[] = {{1, 4}, {30, 28}, {100, 64}, {63, 60}, {-7, 4}, {24, 24}};
  for (const auto& [given, stored] : cases) {
    Call("draw_set_circle_precision", {Real(given)});
    EXPECT_EQ(CallReal("draw_get_circle_precision", {}), stored) << given;
  }
  // The tables close the circle: entry N is entry 0.
  Call("draw_set_circle_precision", {Real(8)});
  EXPECT_NEAR(GR_CircleCos()[8], 1.0f, 1e-6);
  EXPECT_NEAR(GR_CircleSin()[8], 0.0f, 1e-6);
  EXPECT_NEAR(GR_CircleCos()[2], 0.0f, 1e-6);
  EXPECT_NEAR(GR_CircleSin()[2], 1.0f, 1e-6);
}

TEST_F(DrawColourBuiltinsTest, CornerColoursCodeTheCornerWhenAsked) {
  const uint32_t* plain = GR_CornerColours(0xFFFFFF, 1.0f);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(plain[i], 0xFFFFFFFFu);
  Call("shader_enable_corner_id", {Real(1)});
  const uint32_t* coded = GR_CornerColours(0xFFFFFF, 1.0f);
  EXPECT_EQ(coded[0], 0xFFFEFFFEu);
  EXPECT_EQ(coded[1], 0xFFFEFFFFu);
  EXPECT_EQ(coded[2], 0xFFFFFFFEu);
  EXPECT_EQ(coded[3], 0xFFFFFFFFu);
  // A moved alpha rebuilds the white cache; other colours get the same coding.
  const uint32_t* half = GR_CornerColours(0xFFFFFF, 0.5f);
  EXPECT_EQ(half[3], 0x7FFFFFFFu);
  EXPECT_EQ(half[0], 0x7FFEFFFEu);
  const uint32_t* red = GR_CornerColours(0x0000FF, 1.0f);
  EXPECT_EQ(red[0], 0xFF0000FEu);
  EXPECT_EQ(red[3], 0xFF0100FFu);
  Call("shader_enable_corner_id", {Real(0)});
  const uint32_t* again = GR_CornerColours(0x0000FF, 2.0f);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(again[i], 0xFF0000FFu);
}

TEST_F(DrawColourBuiltinsTest, StateBuiltinsSetWhatTheyName) {
  Call("draw_enable_drawevent", {Real(0)});
  EXPECT_FALSE(g_RunnerGlobals.automaticDraw);
  Call("draw_enable_drawevent", {Real(1)});
  EXPECT_TRUE(g_RunnerGlobals.automaticDraw);

  EXPECT_EQ(CallReal("draw_enable_skeleton_blendmodes", {Real(1)}), -1);
  EXPECT_EQ(CallReal("draw_get_enable_skeleton_blendmodes", {}), 1);
  Call("draw_enable_swf_aa", {Real(1)});
  EXPECT_TRUE(GR_GetSwfAntiAlias());
  Call("draw_set_swf_aa_level", {Real(3)});
  EXPECT_EQ(CallReal("draw_get_swf_aa_level", {}), 1);
  Call("draw_set_swf_aa_level", {Real(-1)});
  EXPECT_EQ(CallReal("draw_get_swf_aa_level", {}), 0);

  // The alpha test needs a device.
  disptest::RecordingDisplay display;
  display.Start();
  ASSERT_TRUE(display.Init());
  RenderState_InitDefaults();
  Call("draw_set_alpha_test", {Real(1)});
  Call("draw_set_alpha_test_ref_value", {Real(40)});
  EXPECT_EQ(CallReal("draw_get_alpha_test", {}), 1);
  EXPECT_EQ(CallReal("draw_get_alpha_test_ref_value", {}), 40);
  Call("draw_set_blend_mode", {Real(1)});
  EXPECT_EQ(RenderState_Get(kRS_DestBlend), 2u) << "additive: one";
  Call("draw_set_colour_write_enable", {Real(1), Real(0), Real(1), Real(0)});
  EXPECT_EQ(RenderState_Get(kRS_ColourWriteEnable), 5u);
  RenderState_InitDefaults();
  display.Stop();

  Call("draw_set_halign", {Real(2)});
  Call("draw_set_valign", {Real(7)});
  EXPECT_EQ(CallReal("draw_get_halign", {}), 2);
  EXPECT_EQ(CallReal("draw_get_valign", {}), 0) << "out of range: 0";
  Call("draw_set_halign", {Real(0)});
  Call("draw_set_font", {Real(3)});
  EXPECT_EQ(CallReal("draw_get_font", {}), -1) << "no fonts are loaded";
}

TEST_F(DrawColourBuiltinsTest, EveryColourSpellingSharesOneRoutine) {
  const char* pairs[][2] = {{"draw_set_colour", "draw_set_color"},         {"draw_get_colour", "draw_get_color"},
                            {"make_colour_rgb", "make_color_rgb"},         {"make_colour", "make_color_rgb"},
                            {"make_colour_hsv", "make_color_hsv"},         {"colour_get_red", "color_get_red"},
                            {"colour_get_value", "color_get_value"},       {"merge_colour", "merge_color"},
                            {"draw_set_colour_write_enable", "draw_set_color_write_enable"}};
  for (const auto& p : pairs) {
    BuiltinRoutine a = nullptr, b = nullptr;
    Code_Function_GetEntry(IndexOf(p[0]), nullptr, &a, nullptr);
    Code_Function_GetEntry(IndexOf(p[1]), nullptr, &b, nullptr);
    EXPECT_EQ(a, b) << p[0];
  }
}

TEST_F(DrawColourBuiltinsTest, DirectEntries) {
  EXPECT_EQ(Direct_colour_get_red(0x123456), 0x56);
  EXPECT_EQ(Direct_colour_get_green(int64_t{0x7F123456}), 0x34);
  EXPECT_EQ(Direct_colour_get_blue(int64_t{0x7F123456}), 0x12);
  EXPECT_EQ(Direct_make_colour_rgb(300, 0, 0), 300);
  Direct_draw_set_halign(1);
  EXPECT_EQ(GR_Text_GetHAlign(), 1);
  Direct_draw_set_halign(0);
}

}  // namespace draw_colour_builtins_test
