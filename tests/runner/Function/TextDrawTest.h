#pragma once
// Text built-in tests on the recording device: a font with a glyph for every printable character
// (each its own texel, advances 1 to 3) and a space, so that a drawn text is known by the vertices
// it leaves.
#include <cstdint>
#include <utility>
#include <vector>

#include "runner/Code/Function.h"
#include "runner/Font/Font.h"
#include "runner/Function/Function_Draw.h"
#include "runner/Graphics/DrawColour.h"
#include "runner/Graphics/Texture.h"
#include "runner/Graphics/TexturePage.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "runner/Support/GameFile.h"
#include "tests/runner/Font/FontFixture.h"
#include "tests/runner/Function/BuiltinDisplayTest.h"

class TextDrawTest : public BuiltinDisplayTest {
 protected:
  void SetUp() override {
    BuiltinDisplayTest::SetUp();
    int index = -1;
    if (!Code_Function_Find("draw_text", &index)) Text_RegisterBuiltins();
    secondGeneration_ = g_GameFile.secondGeneration;
    Font_Init();
    TexturePages_Reset();
    GR_Draw_InitDefaults();
    datafile::FontDef f;
    f.name = "fnt_all";
    f.item = 0;
    for (uint16_t ch = 33; ch < 127; ++ch)
      f.glyphs.push_back(fontfix::Glyph(ch, static_cast<int16_t>(ch % 16), static_cast<int16_t>(ch / 16 - 2), 1, 1,
                                        static_cast<int16_t>(1 + ch % 3)));
    f.glyphs.push_back(fontfix::Glyph(' ', 0, 0, 0, 0, 2));
    file_.fonts = {f};
    file_.pages = {{0, 0, datafile::RawImage(16, 6, std::vector<uint32_t>(16 * 6, 0xFFFFFFFFu))}};
    file_.items = {{0, 0, 16, 6, 0, 0, 16, 6, 16, 6, 0}};
    ASSERT_TRUE(file_.Build());
    ASSERT_TRUE(file_.Load());
    GR_Text_ResetDefaults();
    GR_Text_SetFont(0);
  }
  void TearDown() override {
    FlushVertexBatch();
    GR_Text_Shutdown();
    Font_FreeTextures();
    TexturePages_Reset();
    Texture_FreeAll();
    g_GameFile.secondGeneration = secondGeneration_;
    BuiltinDisplayTest::TearDown();
  }
  // The bytes of every vertex the call draws.
  std::vector<uint8_t> Drawn(const char* name, std::vector<RValue*> args) {
    FlushVertexBatch();
    display_.Rec().Reset();
    Call(name, std::move(args));
    FlushVertexBatch();
    std::vector<uint8_t> out;
    for (const auto& d : display_.Rec().draws) out.insert(out.end(), d.vertices.begin(), d.vertices.end());
    return out;
  }
  fontfix::FontFile file_;
  bool secondGeneration_ = false;
};
