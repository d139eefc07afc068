// The string_width and string_height families, font_get_texture and font_get_uvs through the
// built-in registry.
#include <gtest/gtest.h>

#include "runner/Font/CFontLW.h"
#include "runner/Font/Font.h"
#include "runner/Function/Function_Draw.h"
#include "runner/Graphics/Texture.h"
#include "tests/runner/Font/FontFixture.h"
#include "tests/runner/Function/BuiltinTestSupport.h"

namespace {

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

}  // namespace
