// sprite_get_texture and sprite_get_uvs over sprites of the data file and sprites made at run time.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Function/CollisionFixture.h"
#include "runner/Function/Function_Sprite.h"
#include "runner/Graphics/Texture.h"
#include "runner/Sprite/CSprite.h"
#include "tests/runner/Graphics/TexturePageFixture.h"
#include "tests/runner/Sprite/SpriteFixture.h"
#include "testkit/ConsoleCapture.h"
#include "testkit/ErrorCapture.h"

namespace sprite_texture_builtins_test {

// Fixture with a small data file built in memory: sprite 0 is a two-frame strip, sprite 1 carries
// the extended header that makes it a vector sprite. Sprites, texture pages and the built-in table
// are global, so SetUp empties them before the file loads and TearDown frees them again.
class SpriteTextureBuiltinsTest : public CollisionTest {
 protected:
  void SetUp() override {
    CollisionTest::SetUp();
    Sprite_SetCollisionLookup(nullptr);
    Sprite_RegisterTextureBuiltins();
    Sprite_FreeTable();
    TexturePages_Reset();
    errors_.SetDialogAnswer(0);
    // A 16 x 8 page; sprite 0: two frames, the second trimmed by (2, 1) inside a 6 x 5 box.
    file_.pages = {{0, 0, datafile::RawImage(16, 8, texfix::Numbered(16, 8))}};
    // Each row gives position and size on the page, then the margin and size inside the box, then
    // the box itself and the page number. The second item is 3 x 2 pixels at (8, 2).
    file_.items = {{0, 0, 6, 5, 0, 0, 6, 5, 6, 5, 0}, {8, 2, 3, 2, 2, 1, 3, 2, 6, 5, 0}};
    datafile::SpriteDef vector = sprfix::Strip("spr_vector", 4, 4, 0, 0);
    vector.extendedHeader = true;
    vector.kind = 1;
    vector.body = std::vector<uint8_t>(4, 0);
    file_.sprites = {sprfix::Strip("spr_file", 6, 5, 0, 2), vector};
    ASSERT_TRUE(file_.Build());
    ASSERT_TRUE(file_.Load());
  }
  void TearDown() override {
    Code_Function_Free();
    CollisionTest::TearDown();
    Sprite_FreeAll();
    TexturePages_Reset();
    Texture_FreeAll();
    g_GameFile.secondGeneration = false;
  }
  // Goes through the name table and the indexed call, so the registration is exercised as well as
  // the routine. Ownership of the returned RValue passes to the caller; Uvs frees the array it
  // gets.
  RValue Call(const char* name, CInstance* self, double sprite, double frame) {
    int index = -1;
    EXPECT_TRUE(Code_Function_Find(name, &index)) << name;
    RValue values[2];
    RValue* pointers[2];
    const double args[2] = {sprite, frame};
    for (int i = 0; i < 2; ++i) {
      RValue_InitUnset(&values[i]);
      RValue_SetReal(&values[i], args[i]);
      pointers[i] = &values[i];
    }
    RValue result;
    RValue_InitUnset(&result);
    CallBuiltinByIndex(self, nullptr, &result, 2, index, pointers);
    return result;
  }
  std::vector<double> Uvs(CInstance* self, double sprite, double frame) {
    RValue r = Call("sprite_get_uvs", self, sprite, frame);
    std::vector<double> out;
    for (int i = 0; i < 8; ++i) {
      // A missing element becomes -999, which matches no expected value, so a short or absent
      // array shows up as a failed comparison instead of a null access.
      const RValue* item = RValue_ArrayElementOrNull(&r, i);
      out.push_back(item != nullptr ? item->val : -999);
    }
    RValue_Free(&r);
    return out;
  }
  // The handle travels in the pointer field. Going through intptr_t keeps the sign, so a stored -1
  // still compares equal to -1.
  static int64_t PointerOf(const RValue& r) { return static_cast<int64_t>(reinterpret_cast<intptr_t>(r.ptr)); }

  ErrorCapture errors_;
  sprfix::SpriteFile file_;
};

TEST_F(SpriteTextureBuiltinsTest, FileSpritesGiveTheirItemsHandleAndCoordinates) {
  EXPECT_EQ(PointerOf(Call("sprite_get_texture", nullptr, 0, 1)), TexturePageItem_ToHandle(TexturePageItem_Get(1)));
  // Frame 3 of a two-frame sprite is 3 mod 2 = 1, hence the same item as above.
  EXPECT_EQ(PointerOf(Call("sprite_get_texture", nullptr, 0, 3)), TexturePageItem_ToHandle(TexturePageItem_Get(1)))
      << "frames wrap";
  EXPECT_EQ(Uvs(nullptr, 0, 0), (std::vector<double>{0, 0, 6 / 16.0, 5 / 8.0, 0, 0, 1, 1}));
  // The trimmed frame: its margin, and the last two values below 1.
  EXPECT_EQ(Uvs(nullptr, 0, 1), (std::vector<double>{8 / 16.0, 2 / 8.0, 11 / 16.0, 4 / 8.0, 2, 1, 3 / 6.0, 2 / 5.0}));
}

TEST_F(SpriteTextureBuiltinsTest, ANegativeFrameTakesTheInstancesFrame) {
  LoadAndBuild({Obj("thing")});
  CInstance* self = Make(0, 0, 0);
  self->image_index = 1.7f;
  // Element 4 is the left margin, 2 for frame 1 and 0 for frame 0, so this one value tells which
  // frame was chosen.
  EXPECT_EQ(Uvs(self, 0, -1)[4], 2) << "floor(1.7) = frame 1";
}

// An image_index past the int32 range, or not a number, takes frame 0 as the draw built-ins do.
TEST_F(SpriteTextureBuiltinsTest, AnInstanceFrameOutsideTheInt32RangeIsFrameZero) {
  LoadAndBuild({Obj("thing")});
  CInstance* self = Make(0, 0, 0);
  // 3.0e9 lies above 2147483647, and converting such a float or a NaN to int is undefined in C++,
  // so the range has to be checked before the cast.
  for (const float index : {3.0e9f, -3.0e9f, std::numeric_limits<float>::quiet_NaN()}) {
    SCOPED_TRACE(index);
    self->image_index = index;
    EXPECT_EQ(Uvs(self, 0, -1)[4], 0) << "frame 0 is not trimmed";
    EXPECT_EQ(PointerOf(Call("sprite_get_texture", self, 0, -1)), PointerOf(Call("sprite_get_texture", self, 0, 0)));
  }
}

TEST_F(SpriteTextureBuiltinsTest, RunTimeSpritesCoverTheirOwnTexture) {
  CSprite* s = Sprite_Data(Sprite_AddEmpty());
  std::vector<uint32_t> px(5 * 3, 0xFFFFFFFFu);
  SpriteLoadParams p;
  s->CreateFromPixels(px.data(), 5, 3, p);
  const std::vector<double> uvs = Uvs(nullptr, s->index, 0);
  const TexturePageEntry* page = Texture_GetPage(s->textures[0]);
  ASSERT_NE(page, nullptr);
  // The edges are pixel counts times the page's own texel size, so the expectation holds whatever
  // size the texture was given.
  EXPECT_EQ(uvs, (std::vector<double>{0, 0, 5 * page->texelWidth, 3 * page->texelHeight, 0, 0, 1, 1}));
  // A sprite made at run time has no page item; its handle is the texture number itself.
  EXPECT_EQ(PointerOf(Call("sprite_get_texture", nullptr, s->index, 0)), s->textures[0]);
}

TEST_F(SpriteTextureBuiltinsTest, MissingAndVectorSpritesAreReported) {
  ConsoleCapture consoles;
  struct Case {
    const char* builtin;
    double sprite;
    const char* error;
  };
  // The file holds sprites 0 and 1, so 9 and -1 do not exist, while 1 exists but is refused for
  // its kind.
  for (const Case& c : {Case{"sprite_get_texture", 9, "Trying to get texture from non-existing sprite."},
                        Case{"sprite_get_uvs", -1, "Trying to get texture from non-existing sprite."},
                        Case{"sprite_get_texture", 1, "sprite_get_texture: not supported for vector sprites"},
                        Case{"sprite_get_uvs", 1, "sprite_get_uvs: not supported for vector sprites"}}) {
    SCOPED_TRACE(c.builtin);
    // Without this, the text of an earlier row could satisfy the search in a later one.
    consoles.Clear();
    RValue r = Call(c.builtin, nullptr, c.sprite, 0);
    EXPECT_NE(consoles.Main().find(c.error), std::string::npos) << consoles.Main();
    if (std::string(c.builtin) == "sprite_get_texture") {
      EXPECT_EQ(PointerOf(r), -1);
    }
    RValue_Free(&r);
  }
}

}  // namespace sprite_texture_builtins_test
