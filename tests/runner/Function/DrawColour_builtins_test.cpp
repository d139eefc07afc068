// The draw colour, alpha, colour arithmetic and small state built-ins, called through the registry.
#include <cstdio>
#include <sstream>
#include <string>

#include "runner/Font/Font.h"
#include "runner/Function/Function_Draw.h"
#include "runner/Graphics/DrawColour.h"
#include "runner/Graphics_API/RenderState.h"
#include "runner/Support/RunState.h"
#include "tests/runner/Function/BuiltinTestSupport.h"
#include "tests/runner/Graphics_API/DisplayTestSupport.h"
#include "testkit/PythonReference.h"
#include "testkit/ScratchDir.h"

namespace draw_colour_builtins_test {

// Fixture for built-ins that work on state shared by the whole process: draw colour, alpha, circle
// precision and various flags. The defaults are set before and after each test, so a test may
// expect opaque black and a precision of 24 without setting them, and leaves neither changed for
// the next one.
class DrawColourBuiltinsTest : public BuiltinTest {
 protected:
  void SetUp() override {
    BuiltinTest::SetUp();
    int index = -1;
    // The registry outlives a single test, so registration is skipped once the name can be found.
    // The index is just an output the lookup asks for.
    if (!Code_Function_Find("draw_set_colour", &index)) DrawColour_RegisterBuiltins();
    GR_Draw_InitDefaults();
  }
  void TearDown() override {
    GR_Draw_InitDefaults();
    // This flag sits in the runner globals and is put back by hand, so a test that stops between
    // its disable and enable calls does not leave drawing off.
    g_RunnerGlobals.automaticDraw = true;
    BuiltinTest::TearDown();
  }
};

// Alpha is stored as one byte. 0.5 * 255 = 127.5 is cut to 127, not rounded to 128, while 1.5 and
// -3 are clamped to 255 and 0. The getter divides the byte again, so a script that sets 0.5 reads
// back about 0.498.
TEST_F(DrawColourBuiltinsTest, AlphaIsClampedAndTruncatedToAByte) {
  EXPECT_EQ(GR_GetDrawColour(), 0xFF000000u) << "opaque black at start";
  Call("draw_set_alpha", {Real(1.5)});
  EXPECT_EQ(GR_GetDrawAlphaByte(), 255u);
  EXPECT_EQ(CallReal("draw_get_alpha", {}), 1.0);
  Call("draw_set_alpha", {Real(0.5)});
  EXPECT_EQ(GR_GetDrawAlphaByte(), 127u);
  // The comparison is exact, so the expected value is divided in single precision and widened
  // afterwards. 127.0 / 255.0 computed in double differs in its low bits and would not match.
  EXPECT_EQ(CallReal("draw_get_alpha", {}), static_cast<double>(127.0f / 255.0f));
  Call("draw_set_alpha", {Real(-3)});
  EXPECT_EQ(GR_GetDrawAlphaByte(), 0u);
}

// Colour and alpha share one 32-bit word with alpha in the top byte. Alpha 0.5 leaves 0x7F there,
// and setting 0x123456 replaces the lower 24 bits, giving 0x7F123456.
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
  // Red is the low byte and blue the third, so blue 255 is 255 * 65536 = 16711680, and blue 32768
  // reaches 2^31 and wraps to the lowest 32-bit integer. Hue runs over 0 to 255 for the full
  // circle: 85 is 120 degrees, green, and blue's 240 degrees come back as 170. Merging 0 and 255
  // at 0.5 gives 127.5, which rounds to 0x80. The last saturation is (86 - 18) / 86 * 255, and it
  // stays fractional.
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
    // The tolerance is for the fractional saturation. Whole-number results are still pinned, since
    // a neighbouring integer is 1 away.
    EXPECT_NEAR(CallReal(c.name, args), c.want, 1e-3);
  }
}

TEST_F(DrawColourBuiltinsTest, CirclePrecisionIsAMultipleOfFourIn4To64) {
  EXPECT_EQ(CallReal("draw_get_circle_precision", {}), 24);
  // Values are limited to 4 through 64 and rounded down to a multiple of four: 30 becomes 28 and
  // 63 becomes 60, not the nearer 64. The pair 24, 24 shows that a valid value is kept.
  const std::pair<double, double> cases[] = {{1, 4}, {30, 28}, {100, 64}, {63, 60}, {-7, 4}, {24, 24}};
  for (const auto& [given, stored] : cases) {
    Call("draw_set_circle_precision", {Real(given)});
    EXPECT_EQ(CallReal("draw_get_circle_precision", {}), stored) << given;
  }
  // The tables close the circle: entry N is entry 0.
  Call("draw_set_circle_precision", {Real(8)});
  // At precision 8 one step is 45 degrees, so entry 2 is the quarter turn with cosine 0 and sine
  // 1. Reading entry 8 means the tables hold one entry more than the precision.
  EXPECT_NEAR(GR_CircleCos()[8], 1.0f, 1e-6);
  EXPECT_NEAR(GR_CircleSin()[8], 0.0f, 1e-6);
  EXPECT_NEAR(GR_CircleCos()[2], 0.0f, 1e-6);
  EXPECT_NEAR(GR_CircleSin()[2], 1.0f, 1e-6);
}

// With coding on, the corner number is written into two colour bits: bit 0 takes its low bit and
// bit 16 its high bit. Corner 1 of white is therefore 0xFFFEFFFF and corner 2 is 0xFFFFFFFE. Each
// array is checked before the next one is requested, so no check relies on an older pointer
// staying valid.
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
  // Bit 16 is set here although the colour has no blue, so coding overwrites the bit instead of
  // just clearing it: 0x0000FF becomes 0x0100FF at corner 3.
  EXPECT_EQ(red[3], 0xFF0100FFu);
  Call("shader_enable_corner_id", {Real(0)});
  // Switching the coding off must also drop the coded values kept for this same colour. Alpha 2.0
  // is clamped to the byte 0xFF.
  const uint32_t* again = GR_CornerColours(0x0000FF, 2.0f);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(again[i], 0xFF0000FFu);
}

TEST_F(DrawColourBuiltinsTest, StateBuiltinsSetWhatTheyName) {
  Call("draw_enable_drawevent", {Real(0)});
  EXPECT_FALSE(g_RunnerGlobals.automaticDraw);
  Call("draw_enable_drawevent", {Real(1)});
  EXPECT_TRUE(g_RunnerGlobals.automaticDraw);

  // The setter returns -1, not the old or new setting; the state has to be read through the
  // getter.
  EXPECT_EQ(CallReal("draw_enable_skeleton_blendmodes", {Real(1)}), -1);
  EXPECT_EQ(CallReal("draw_get_enable_skeleton_blendmodes", {}), 1);
  Call("draw_enable_swf_aa", {Real(1)});
  EXPECT_TRUE(GR_GetSwfAntiAlias());
  Call("draw_set_swf_aa_level", {Real(3)});
  // The level is limited to 0 through 1, so 3 reads back as 1 and -1 as 0.
  EXPECT_EQ(CallReal("draw_get_swf_aa_level", {}), 1);
  Call("draw_set_swf_aa_level", {Real(-1)});
  EXPECT_EQ(CallReal("draw_get_swf_aa_level", {}), 0);

  // The alpha test needs a device.
  disptest::RecordingDisplay display;
  display.Start();
  ASSERT_TRUE(display.Init());
  // The defaults are set once the display is up, so the checks below start from known render
  // states. They are set again before the display stops, so the changed blend and write states do
  // not remain.
  RenderState_InitDefaults();
  Call("draw_set_alpha_test", {Real(1)});
  Call("draw_set_alpha_test_ref_value", {Real(40)});
  EXPECT_EQ(CallReal("draw_get_alpha_test", {}), 1);
  EXPECT_EQ(CallReal("draw_get_alpha_test_ref_value", {}), 40);
  Call("draw_set_blend_mode", {Real(1)});
  EXPECT_EQ(RenderState_Get(kRS_DestBlend), 2u) << "additive: one";
  Call("draw_set_colour_write_enable", {Real(1), Real(0), Real(1), Real(0)});
  // The four flags become a bit mask with the first flag in bit 0. The first and third are on, so
  // the mask is 1 + 4 = 5.
  EXPECT_EQ(RenderState_Get(kRS_ColourWriteEnable), 5u);
  RenderState_InitDefaults();
  display.Stop();

  Call("draw_set_halign", {Real(2)});
  // An alignment out of range falls back to 0 and is not clamped to the nearest valid value.
  Call("draw_set_valign", {Real(7)});
  EXPECT_EQ(CallReal("draw_get_halign", {}), 2);
  EXPECT_EQ(CallReal("draw_get_valign", {}), 0) << "out of range: 0";
  Call("draw_set_halign", {Real(0)});
  Call("draw_set_font", {Real(3)});
  EXPECT_EQ(CallReal("draw_get_font", {}), -1) << "no fonts are loaded";
}

// Compares the routine pointers stored in the registry, so two spellings cannot drift apart in
// behaviour. The make_colour pair is matched with make_color_rgb on purpose: these names lead to
// one routine.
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

// The direct entries take plain numbers, with no registry lookup or argument list. They must agree
// with the built-ins: bits above the channel are ignored, so 0x7F123456 still has green 0x34, and
// make_colour_rgb leaves 300 unmasked.
TEST_F(DrawColourBuiltinsTest, DirectEntries) {
  EXPECT_EQ(Direct_colour_get_red(0x123456), 0x56);
  EXPECT_EQ(Direct_colour_get_green(int64_t{0x7F123456}), 0x34);
  EXPECT_EQ(Direct_colour_get_blue(int64_t{0x7F123456}), 0x12);
  EXPECT_EQ(Direct_make_colour_rgb(300, 0, 0), 300);
  Direct_draw_set_halign(1);
  EXPECT_EQ(GR_Text_GetHAlign(), 1);
  Direct_draw_set_halign(0);
}

// The colour arithmetic built-ins against the conversions written in Python step by step in single
// precision: hue, saturation and value of random colours (some past 24 bits), make_colour_hsv of
// random levels in and out of range, and merge_colour of random pairs at random amounts.
const char* const kColourModel = R"PY(
import math, random, struct, sys
mode, docs_path, ours_path = sys.argv[1], sys.argv[2], sys.argv[3]
rng = random.Random(20270105)

def f32(x): return struct.unpack('f', struct.pack('f', x))[0]
def div(a, b): return f32(a / b)
def clamp255(v): return 0.0 if not v > 0 else 255.0 if v > 255 else v

def to_hsv(c):
    r, g, b = div(c & 255, 255.0), div((c >> 8) & 255, 255.0), div((c >> 16) & 255, 255.0)
    top, low = max(r, g, b), min(r, g, b)
    hue = sat = 0.0
    if top != 0:
        sat = div(f32(top - low), top)
        if sat != 0:
            d = f32(top - low)
            if r == top: hue = div(f32(f32(g - b) * 60), d)
            elif g != top: hue = f32(div(f32(f32(r - g) * 60), d) + 240)
            else: hue = f32(div(f32(f32(b - r) * 60), d) + 120)
            if hue < 0: hue = f32(hue + 360)
    return clamp255(div(f32(hue * 255), 360.0)), clamp255(f32(sat * 255)), clamp255(f32(top * 255))

def channel(v):
    x = f32(f32(v * 255) + 0.5)
    return 0 if not x >= 0 else 255 if x >= 255 else int(x)

def from_hsv(h, s, v):
    h, s, v = clamp255(f32(h)), div(clamp255(f32(s)), 255.0), div(clamp255(f32(v)), 255.0)
    r = g = b = v
    if s != 0:
        hh = div(f32(h * 360), 255.0)
        if not 0 <= hh < 360: hh = 0.0
        hh = div(hh, 60.0)
        i = int(hh)
        f = f32(hh - i)
        p, q, t = f32(f32(1 - s) * v), f32(f32(1 - f32(f * s)) * v), f32(f32(1 - f32(f32(1 - f) * s)) * v)
        r, g, b = [(v, t, p), (q, v, p), (p, v, t), (p, q, v), (t, p, v), (v, p, q)][min(i, 5)]
    return channel(b) * 65536 + channel(g) * 256 + channel(r)

def merge(c1, c2, t):
    t, out = f32(t), 0
    for shift in (0, 8, 16):
        m = f32(f32(((c1 >> shift) & 255) * f32(1 - t)) + f32(((c2 >> shift) & 255) * t))
        # Nearest, ties to even; far out-of-range amounts keep only the low 8 bits.
        out |= ((round(m) if math.isfinite(m) and abs(m) < 1e15 else 0) & 255) << shift
    return out

def colour():
    return rng.choice([rng.randrange(1 << 24), rng.randrange(1 << 32), rng.choice([0, 255, 65280, 16711680, 0xFFFFFF, 0x808080])])
def level(): return rng.choice([rng.uniform(-20, 280), float(rng.randint(0, 255)), 255.0, 0.0, rng.random() * 255])

if mode == 'write':
    with open(docs_path, 'w') as out:
        for _ in range(20000):
            k = rng.randrange(3)
            if k == 0: out.write('hsv %d\n' % colour())
            elif k == 1: out.write('make %r %r %r\n' % (level(), level(), level()))
            else: out.write('merge %d %d %r\n' % (colour(), colour(), rng.choice([0.5, 0.25, rng.uniform(-2, 3), rng.random(), 1e20])))
    sys.exit(0)
bad = 0
for line, got in zip(open(docs_path).read().splitlines(), open(ours_path).read().splitlines()):
    p = line.split()
    if p[0] == 'hsv': want = ' '.join('%.9g' % v for v in to_hsv(int(p[1]) & 0xFFFFFFFF))
    elif p[0] == 'make': want = '%d' % from_hsv(*[float(v) for v in p[1:]])
    else: want = '%d' % merge(int(p[1]) & 0xFFFFFFFF, int(p[2]) & 0xFFFFFFFF, float(p[3]))
    if want != got:
        bad += 1
        if bad <= 10: print('differs', line, 'want', want, 'got', got)
print('colours', bad, 'differ')
sys.exit(1 if bad else 0)
)PY";

// The script's write mode produces the input lines from a fixed seed, so a failure can be
// repeated. The callback answers one line with the built-ins, and the script's other mode
// recomputes the answers and compares them as text. The output format is therefore part of the
// check.
TEST_F(DrawColourBuiltinsTest, RandomColourArithmeticAgreesWithPython) {
  testkit::ScratchDir scratch("colour_arithmetic_against_python");
  const int cases = testkit::CheckAgainstPython(scratch, kColourModel, [&](const std::string& line) {
    std::stringstream in(line);
    std::string kind;
    // An hsv line carries a single number, so b and c keep their zeros there and are not used.
    double a = 0, b = 0, c = 0;
    in >> kind >> a >> b >> c;
    char text[96];
    if (kind == "hsv") {
      // Nine significant digits are enough to tell any two single-precision values apart, so equal
      // text means equal floats. The script prints its results with the same format.
      std::snprintf(text, sizeof text, "%.9g %.9g %.9g", CallReal("colour_get_hue", {Real(a)}),
                    CallReal("colour_get_saturation", {Real(a)}), CallReal("colour_get_value", {Real(a)}));
    } else if (kind == "make") {
      // Colours are whole numbers held in a double. This prints them without a fraction or
      // exponent, to match the script's integer output.
      std::snprintf(text, sizeof text, "%.0f", CallReal("make_colour_hsv", {Real(a), Real(b), Real(c)}));
    } else {
      std::snprintf(text, sizeof text, "%.0f", CallReal("merge_colour", {Real(a), Real(b), Real(c)}));
    }
    return std::string(text);
  });
  // The script writes 20000 lines, so a smaller count would mean that part of the comparison did
  // not run.
  EXPECT_EQ(cases, 20000);
}

}  // namespace draw_colour_builtins_test
