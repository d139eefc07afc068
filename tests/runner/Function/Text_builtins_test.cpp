// The string_width and string_height families, font_get_texture and font_get_uvs through the
// built-in registry, and the text argument of the draw_text family.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>
#include <optional>
#include <random>
#include <string>

#include "runner/Font/CFontLW.h"
#include "runner/Font/Font.h"
#include "runner/Function/Function_Draw.h"
#include "runner/Function/Function_String.h"
#include "runner/Graphics/DrawColour.h"
#include "runner/Graphics/Texture.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "runner/Platform/MemoryManager.h"
#include "tests/runner/Font/FontFixture.h"
#include "tests/runner/Function/BuiltinDisplayTest.h"
#include "tests/runner/Function/TextDrawTest.h"

namespace text_builtins_test {

class TextBuiltinsTest : public BuiltinTest {
 protected:
  void SetUp() override {
    BuiltinTest::SetUp();
    int index = -1;
    if (!Code_Function_Find("string_width", &index)) Text_RegisterBuiltins();
    Font_Init();
    TexturePages_Reset();
    datafile::FontDef f;
    f.name = "fnt_hud";
    f.item = 0;
    f.glyphs = {fontfix::Glyph('M', 1, 1, 6, 8, 7), fontfix::Glyph('i', 8, 1, 2, 8, 3)};
    file_.fonts = {f};
    // The item sits at (4, 8) of a 16 x 32 page, 8 x 16 in size.
    file_.pages = {{0, 0, datafile::RawImage(16, 32, std::vector<uint32_t>(16 * 32, 0xFFFFFFFFu))}};
    file_.items = {{4, 8, 8, 16, 0, 0, 8, 16, 8, 16, 0}};
    ASSERT_TRUE(file_.Build());
    ASSERT_TRUE(file_.Load());
    GR_Text_ResetDefaults();
    GR_Text_SetFont(0);
  }
  void TearDown() override {
    GR_Text_Shutdown();
    Font_FreeTextures();
    TexturePages_Reset();
    Texture_FreeAll();
    g_GameFile.secondGeneration = false;
    BuiltinTest::TearDown();
  }
  fontfix::FontFile file_;
};

TEST_F(TextBuiltinsTest, Measuring) {
  EXPECT_EQ(CallReal("string_width", {Str("MiM")}), 17);
  EXPECT_EQ(CallReal("string_height", {Str("")}), 0);
  EXPECT_EQ(CallReal("string_height", {Str("i")}), 8);
  EXPECT_EQ(CallReal("string_height", {Str("i\nM\nM")}), 24);
  EXPECT_EQ(CallReal("string_width_ext", {Str("MM MM"), Real(-1), Real(20)}), 14);
  EXPECT_EQ(CallReal("string_height_ext", {Str("MM MM"), Real(10), Real(20)}), 18);
  // Numbers are measured as their text.
  EXPECT_EQ(CallReal("string_width", {Real(5)}), 0);
}

TEST_F(TextBuiltinsTest, TextureAndUvsOfAFont) {
  RValue* texture = Call("font_get_texture", {Real(0)});
  EXPECT_EQ(texture->kind, VALUE_PTR);
  EXPECT_EQ(reinterpret_cast<intptr_t>(texture->ptr), Font_Data(0)->GetTexture());
  EXPECT_EQ(TexturePageItem_FromHandle(Font_Data(0)->GetTexture()), Font_Data(0)->item);
  RValue* uvs = Call("font_get_uvs", {Real(0), Real(0)});
  ASSERT_EQ(RowLength(uvs, 0), 4);
  EXPECT_DOUBLE_EQ(Element(uvs, 0, 0), 4.0 / 16);
  EXPECT_DOUBLE_EQ(Element(uvs, 0, 1), 8.0 / 32);
  EXPECT_DOUBLE_EQ(Element(uvs, 0, 2), 12.0 / 16);
  EXPECT_DOUBLE_EQ(Element(uvs, 0, 3), 24.0 / 32);
}

TEST_F(TextBuiltinsTest, MissingFontIsReported) {
  for (const char* name : {"font_get_texture", "font_get_uvs"}) {
    SCOPED_TRACE(name);
    ClearErrors();
    RValue* r = Call(name, {Real(9), Real(0)});
    EXPECT_TRUE(SawError("trying to get texture from non-existing font")) << Errors();
    if (std::string(name) == "font_get_uvs") {
      EXPECT_EQ(Element(r, 0, 2), 1.0);
    } else {
      EXPECT_EQ(reinterpret_cast<intptr_t>(r->ptr), -1);
    }
  }
}

class DrawTextBuiltinsTest : public TextDrawTest {
 protected:
  // The built-in's arguments with `text` third, the default separation and no wrapping for the
  // _ext forms, and 1 for the rest (scales, angle, colours, alpha).
  std::vector<RValue*> Args(int count, RValue* text, bool ext = false) {
    std::vector<RValue*> args;
    for (int i = 0; i < count; ++i) {
      if (i == 2) {
        args.push_back(text);
      } else {
        args.push_back(Real(i < 2 ? 10 + i : ext && i < 5 ? -1 : 1));
      }
    }
    return args;
  }
  std::string TextOf(const RValue* value) {
    char* text = RValue_ToNewText(value);
    std::string out = text;
    MemFree(text);
    return out;
  }
  // The vertices of every draw the call sends.
  std::vector<VertexTexColourPos> DrawnVertices(const char* name, std::vector<RValue*> args) {
    const std::vector<uint8_t> bytes = Drawn(name, std::move(args));
    std::vector<VertexTexColourPos> out(bytes.size() / sizeof(VertexTexColourPos));
    if (!out.empty()) std::memcpy(out.data(), bytes.data(), out.size() * sizeof(VertexTexColourPos));
    return out;
  }
  // The vertices the call leaves in the batch (read before the flush, which sends no batch whose
  // vertices are all clear).
  std::vector<VertexTexColourPos> BatchedVertices(const char* name, std::vector<RValue*> args) {
    FlushVertexBatch();
    Call(name, std::move(args));
    std::vector<VertexTexColourPos> out;
    if (g_VertexBatch.format == 24 && g_VertexBatch.count > 0) {
      out.resize(static_cast<size_t>(g_VertexBatch.count));
      std::memcpy(out.data(), g_VertexBatch.array, out.size() * sizeof(VertexTexColourPos));
    }
    FlushVertexBatch();
    return out;
  }
};

TEST_F(DrawTextBuiltinsTest, AnyValueIsDrawnAsItsText) {
  int marker = 0;
  RValue* pointer = NewValue();
  RValue_SetPtr(pointer, &marker);
  struct Case {
    const char* what;
    RValue* value;
    std::string text;
  };
  const Case cases[] = {
      {"undefined", Undefined(), "undefined"},
      {"real", Real(2.5), ""},
      {"bool", Bool(true), "1"},
      {"int32", Int32(-7), "-7"},
      {"int64", Int64(123456789012), "123456789012"},
      {"array", Array({Real(1), Str("ab")}), ""},
      {"pointer", pointer, ""},
  };
  struct Builtin {
    const char* name;
    int args;
  };
  const Builtin builtins[] = {
      {"draw_text", 3},
      {"draw_text_ext", 5},
      {"draw_text_colour", 8},
      {"draw_text_color", 8},
      {"draw_text_ext_colour", 10},
      {"draw_text_ext_color", 10},
      {"draw_text_transformed", 6},
      {"draw_text_ext_transformed", 8},
      {"draw_text_transformed_colour", 11},
      {"draw_text_transformed_color", 11},
      {"draw_text_ext_transformed_colour", 13},
      {"draw_text_ext_transformed_color", 13},
  };
  for (const Case& c : cases) {
    const std::string text = c.text.empty() ? TextOf(c.value) : c.text;
    ASSERT_FALSE(text.empty()) << c.what;
    for (const Builtin& b : builtins) {
      SCOPED_TRACE(std::string(c.what) + " through " + b.name);
      ClearErrors();
      const bool ext = std::strstr(b.name, "_ext") != nullptr;
      const std::vector<uint8_t> want = Drawn(b.name, Args(b.args, Str(text.c_str()), ext));
      ASSERT_FALSE(want.empty());
      EXPECT_EQ(Drawn(b.name, Args(b.args, c.value, ext)), want);
      EXPECT_EQ(Errors(), "");
    }
  }
}

TEST_F(DrawTextBuiltinsTest, AnUnsetValueIsStillAnError) {
  RValue* unset = NewValue();
  Drawn("draw_text", Args(3, unset));
  EXPECT_TRUE(SawError("STRING argument is unset")) << Errors();
}

// Separations far beyond the screen still place the lines by plain arithmetic: the aligned start
// is sep x lines (or half of it) above y, not a wrapped 32-bit product.
TEST_F(DrawTextBuiltinsTest, HugeSeparationsAlignWithoutWrapping) {
  struct Case {
    int32_t valign;
    double sep;
    double top;  // of the first line's glyph quad (its one-pixel margin included)
  };
  const double big = 1 << 30;
  const Case cases[] = {
      {2, big, 11 - 3 * big - 1},
      {1, big, 11 - 1.5 * big - 1},
      {2, 2147483647.0, 11 - 3 * 2147483647.0 - 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.valign);
    GR_Text_SetVAlign(c.valign);
    const std::vector<VertexTexColourPos> v =
        DrawnVertices("draw_text_ext", {Real(10), Real(11), Str("!\n!\n!"), Real(c.sep), Real(-1)});
    ASSERT_FALSE(v.empty());
    float top = v[0].y;
    for (const VertexTexColourPos& p : v) top = std::min(top, p.y);
    EXPECT_FLOAT_EQ(top, static_cast<float>(c.top));
  }
  GR_Text_SetVAlign(0);
}

// A text whose height passes the 32-bit range measures as the largest height there is.
TEST_F(DrawTextBuiltinsTest, HeightsBeyondTheIntegerRangeSaturate) {
  EXPECT_EQ(CallReal("string_height_ext", {Str("!\n!"), Real(2147483647.0), Real(-1)}), 2147483647.0);
  EXPECT_EQ(CallReal("string_height_ext", {Str("!\n!\n!"), Real(2000000000.0), Real(-1)}), 2147483647.0);
  EXPECT_EQ(CallReal("string_height_ext", {Str("!\n!"), Real(5), Real(-1)}), 6);
}

// An alpha that is no number draws the text fully transparent, as every other coloured quad does.
TEST_F(DrawTextBuiltinsTest, GradientTextWithANaNAlphaIsTransparent) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    std::vector<RValue*> args;
  };
  const Case cases[] = {
      {"draw_text_colour", {Real(10), Real(11), Str("!#"), Real(0xFF), Real(0xFF00), Real(0xFF), Real(0xFF00),
                            Real(nan)}},
      {"draw_text_transformed_colour", {Real(10), Real(11), Str("!#"), Real(1), Real(1), Real(0), Real(0xFF),
                                        Real(0xFF00), Real(0xFF), Real(0xFF00), Real(nan)}},
      {"draw_text_transformed_colour", {Real(10), Real(11), Str("!#"), Real(2), Real(1), Real(30), Real(0xFF),
                                        Real(0xFF00), Real(0xFF), Real(0xFF00), Real(nan)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<VertexTexColourPos> v = BatchedVertices(c.name, c.args);
    ASSERT_FALSE(v.empty());
    for (const VertexTexColourPos& p : v) EXPECT_EQ(p.colour >> 24, 0u);
  }
}

// A font whose file scales it far out of range (here mirrored) gives a line the lowest width there
// is; aligning the line still places it, on the far side of x.
TEST_F(DrawTextBuiltinsTest, AlignedLinesOfSaturatedWidthsArePlaced) {
  file_.fonts[0]->scaleX = -1e9f;
  ASSERT_TRUE(file_.Build());
  ASSERT_TRUE(file_.Load());
  GR_Text_SetFont(0);
  // "!" advances 1, so three of them come to -3e9.
  const uint32_t bangs[] = {'!', '!', '!', 0};
  EXPECT_EQ(Font_Data(0)->TextWidth(bangs), INT32_MIN);
  for (int32_t halign : {1, 2}) {
    SCOPED_TRACE(halign);
    GR_Text_SetHAlign(halign);
    const std::vector<VertexTexColourPos> v = DrawnVertices("draw_text", {Real(10), Real(11), Str("!!!")});
    ASSERT_FALSE(v.empty());
    float left = v[0].x;
    for (const VertexTexColourPos& p : v) left = std::min(left, p.x);
    // The last glyph's pen is two advances (-1e9 each) past the aligned start; its quad of
    // 1 + 2 texels starts at the margin, a texel at the font's scale (1e9 to the right, mirrored),
    // and reaches 3e9 further left.
    const double pen = 10 + (halign == 1 ? 1073741824.0 : 2147483648.0);
    EXPECT_NEAR(left, pen - 2e9 + 1e9 - 3e9, 4096.0);
  }
  GR_Text_SetHAlign(0);
}

// A font chunk damaged at random bytes (counts, offsets, sizes, glyph records) either fails the
// load or gives fonts whose glyphs are sorted records inside the file; every draw form and measure
// then runs over them, and over the empty slots, without reading outside the file.
TEST_F(DrawTextBuiltinsTest, DamagedFontChunksDrawAndMeasureInsideTheFile) {
  const datafile::FontDef font = *file_.fonts[0];
  std::mt19937 random(59);
  for (int round = 0; round < 600; ++round) {
    FlushVertexBatch();
    Font_Init();
    TexturePages_Reset();
    Texture_FreeAll();
    file_.fonts = {font, std::nullopt, font};
    file_.formatVersion = round % 2 != 0 ? 17 : 16;
    ASSERT_TRUE(file_.Build());
    const datafile::ChunkInfo chunk = file_.Chunk("FONT");
    for (int k = 1 + static_cast<int>(random() % 4); k > 0; --k) {
      const uint8_t values[] = {0, 0x7F, 0x80, 0xFF, static_cast<uint8_t>(random())};
      file_.Image()[chunk.payloadOffset + random() % chunk.size] = values[random() % std::size(values)];
    }
    if (!file_.Load()) continue;
    for (int32_t f = 0; f < Font_Number(); ++f) {
      const CFontLW* data = Font_Data(f);
      if (data == nullptr) continue;
      for (int32_t g = 0; g < data->GlyphCount(); ++g) {
        const auto* record = reinterpret_cast<const uint8_t*>(data->GlyphAt(g));
        ASSERT_TRUE(record >= file_.Image() && record + sizeof(FontGlyph) <= file_.End()) << "font " << f;
        if (g > 0) {
          ASSERT_LE(data->GlyphAt(g - 1)->ch, data->GlyphAt(g)->ch) << "font " << f;
        }
      }
    }
    for (int32_t f = -1; f <= 3; ++f) {
      SCOPED_TRACE("round " + std::to_string(round) + ", font " + std::to_string(f));
      GR_Text_SetFont(f);
      RValue* text = Str("!A \"\n~\xe2\x96\xaf B!");
      Call("draw_text_ext", {Real(3), Real(4), text, Real(-1), Real(6)});
      Call("draw_text_colour", {Real(3), Real(4), text, Real(0xFF), Real(0xFF00), Real(0xFF0000), Real(0xFFFFFF),
                                Real(0.5)});
      Call("draw_text_transformed", {Real(3), Real(4), text, Real(2), Real(0.5), Real(33)});
      Call("draw_text_ext_transformed_colour", {Real(3), Real(4), text, Real(2), Real(-1), Real(1), Real(1),
                                                Real(20), Real(1), Real(2), Real(3), Real(4), Real(1)});
      CallReal("string_width_ext", {text, Real(-1), Real(5)});
      CallReal("string_height", {text});
      Call("font_get_uvs", {Real(f), Real(0)});
    }
  }
}

}  // namespace text_builtins_test
