// The corner colours of the one-colour item quad helpers on the recording device: four equal
// colours, or each corner numbered in the low bits of red and blue while corner ids are on.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>

#include "runner/Graphics/DrawColour.h"
#include "runner/Graphics/Texture.h"
#include "runner/Graphics/TexturePage.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "tests/runner/Graphics/TexturePageFixture.h"
#include "tests/runner/Graphics_API/BatchTestSupport.h"

namespace texture_quad_corners_test {

using datafile::RawImage;
using texfix::Numbered;

class TextureQuadCornersTest : public batchtest::BatchTest {
 protected:
  void SetUp() override {
    batchtest::BatchTest::SetUp();
    Texture_FreeTable();
    TexturePages_Reset();
    f.pages = {{0, 0, RawImage(8, 8, Numbered(8, 8))}};
    f.items = {{0, 0, 8, 8, 0, 0, 8, 8, 8, 8, 0}};
    ASSERT_TRUE(f.Build()) << f.file.error;
    ASSERT_TRUE(f.Load());
  }
  void TearDown() override {
    FlushVertexBatch();
    GR_SetCornerIdEnabled(false);
    GR_SetDrawAlpha(1.0f);
    TexturePages_Reset();
    Texture_FreeAll();
    g_GameFile.secondGeneration = false;
    batchtest::BatchTest::TearDown();
  }

  // Corner 0..3 (top-left, top-right, bottom-right, bottom-left) of a pending vertex, from where
  // it lies in the quad's bounding box.
  static int CornerOf(const VertexTexColourPos& v, float minX, float minY, float maxX, float maxY) {
    const bool right = v.x > (minX + maxX) / 2, bottom = v.y > (minY + maxY) / 2;
    return bottom ? (right ? 2 : 3) : (right ? 1 : 0);
  }

  // Every pending vertex has the colour of its corner.
  static void ExpectCorners(const uint32_t want[4], const std::string& what) {
    const int32_t n = g_VertexBatch.count;
    ASSERT_GE(n, 4) << what;
    const auto* v = reinterpret_cast<const VertexTexColourPos*>(g_VertexBatch.array);
    float minX = v[0].x, maxX = v[0].x, minY = v[0].y, maxY = v[0].y;
    for (int32_t i = 1; i < n; ++i) {
      minX = std::min(minX, v[i].x), maxX = std::max(maxX, v[i].x);
      minY = std::min(minY, v[i].y), maxY = std::max(maxY, v[i].y);
    }
    for (int32_t i = 0; i < n; ++i) {
      const int corner = CornerOf(v[i], minX, minY, maxX, maxY);
      EXPECT_EQ(v[i].colour, want[corner]) << what << " vertex " << i << " corner " << corner;
    }
  }

  texfix::TextureFile f;
};

TEST_F(TextureQuadCornersTest, OneColourItemHelpersTakeTheCornerColours) {
  TexturePageItem* item = TexturePageItem_Get(0);
  const float points[8] = {10, 10, 30, 10, 30, 30, 10, 30};
  const struct {
    const char* name;
    uint32_t colour;  // what the helper is given (the simple one: white at the draw alpha)
    std::function<bool()> draw;
  } cases[] = {
      {"item", 0x123456, [&] { return GR_DrawTexturePageItem(item, 0, 0, 10, 10, 2, 2, 0, 0x123456, 0.5f); }},
      {"item turned", 0x123456, [&] { return GR_DrawTexturePageItem(item, 0, 0, 10, 10, 2, 2, 0.3f, 0x123456, 0.5f); }},
      {"item part", 0x123456,
       [&] { return GR_DrawTexturePageItemPart(item, 1, 1, 4, 4, 10, 10, 1, 1, 0, 0x123456, 0.5f); }},
      {"item simple", 0xFFFFFF, [&] { return GR_DrawTexturePageItemSimple(item, 10, 10); }},
      {"item on four points", 0x123456, [&] { return GR_DrawTexturePageItemPos(item, points, 0x123456, 0.5f); }},
  };
  GR_SetDrawAlpha(0.5f);
  for (const bool marked : {false, true}) {
    GR_SetCornerIdEnabled(marked);
    for (const auto& c : cases) {
      const std::string what = std::string(c.name) + (marked ? " marked" : " plain");
      const uint32_t base = (c.colour & 0xFFFFFFu) | 0x7F000000u;
      uint32_t want[4] = {base, base, base, base};
      if (marked) {
        want[0] = base & ~0x10001u;
        want[1] = (base | 0x1u) & ~0x10000u;
        want[2] = (base | 0x10000u) & ~0x1u;
        want[3] = base | 0x10001u;
      }
      ASSERT_TRUE(c.draw()) << what;
      ExpectCorners(want, what);
      FlushVertexBatch();
    }
  }
}

// The helpers that pack their colour themselves are not marked.
TEST_F(TextureQuadCornersTest, TextureIndexHelpersKeepOneColour) {
  GR_SetCornerIdEnabled(true);
  const int32_t page = TexturePage_TextureId(0);
  const uint32_t plain[4] = {0x7F123456u, 0x7F123456u, 0x7F123456u, 0x7F123456u};
  ASSERT_TRUE(GR_DrawTexture(page, 0, 0, 10, 10, 1, 1, 0, 0x123456, 0.5f));
  ExpectCorners(plain, "texture");
  FlushVertexBatch();
  ASSERT_TRUE(GR_DrawTexturePart(page, 0, 0, 4, 4, 10, 10, 1, 1, 0, 0x123456, 0.5f));
  ExpectCorners(plain, "texture part");
}

// An alpha that is no number (a script's NaN) packs as fully clear, as GR_ColourWithAlpha does.
TEST_F(TextureQuadCornersTest, AnAlphaThatIsNoNumberIsClear) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const int32_t page = TexturePage_TextureId(0);
  const uint32_t clear[4] = {0x00123456u, 0x00123456u, 0x00123456u, 0x00123456u};
  const std::pair<const char*, std::function<bool()>> draws[] = {
      {"texture", [&] { return GR_DrawTexture(page, 0, 0, 10, 10, 1, 1, 0, 0x123456, nan); }},
      {"texture part", [&] { return GR_DrawTexturePart(page, 0, 0, 4, 4, 10, 10, 1, 1, 0, 0x123456, nan); }},
      {"texture general",
       [&] { return GR_DrawTextureGeneral(page, 0, 0, 4, 4, 10, 10, 1, 1, 0, 0x123456, 0x123456, 0x123456, 0x123456,
                                          nan); }},
  };
  for (const auto& [what, draw] : draws) {
    ASSERT_TRUE(draw()) << what;
    ExpectCorners(clear, what);
    FlushVertexBatch();
  }
}

}  // namespace texture_quad_corners_test
