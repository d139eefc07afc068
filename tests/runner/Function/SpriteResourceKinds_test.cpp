// The sprite resource built-ins that take only bitmap sprites: the exact error each reports for a
// vector sprite, and the one-sprite residency calls' results for sprites and backgrounds that
// cannot be visited.
#include <gtest/gtest.h>

#include <string>

#include "runner/Background/Background.h"
#include "runner/Graphics/Texture.h"
#include "runner/Graphics/TexturePage.h"
#include "runner/Sprite/CSprite.h"
#include "runner/Sprite/Sprite.h"
#include "tests/runner/Function/ResourceBuiltinsFixture.h"

namespace sprite_resource_kinds_test {

// Checks how the sprite and background built-ins refuse resources they cannot work on. The fixture
// starts from emptied tables and adds two sprites, one marked as vector and one left an empty
// bitmap, and the tests pass their ids to built-ins by name. Refusals that raise an error are
// checked through ExpectOnly, which also clears the log for the next call. The residency calls are
// checked by return value and by debug text, which builds up over a whole test.
class SpriteKindTest : public ResourceBuiltinTest {
 protected:
  void SetUp() override {
    ResourceBuiltinTest::SetUp();
    Sprite_FreeTable();
    Background_FreeTable();
    vector_ = Sprite_AddEmpty();
    bitmap_ = Sprite_AddEmpty();
    // Only the tag and the count are set; no vector data is attached, so tests may use this sprite
    // only in calls that refuse it.
    Sprite_Data(vector_)->kind = kSpriteKind_Vector;
    Sprite_Data(vector_)->frameCount = 1;
  }
  void TearDown() override {
    // Undo the hand-made marking before Sprite_FreeAll, so that it meets an empty bitmap sprite
    // and not a vector one with a frame that was never filled in.
    Sprite_Data(vector_)->kind = kSpriteKind_Bitmap;
    Sprite_Data(vector_)->frameCount = 0;
    Sprite_FreeAll();
    Background_FreeAll();
    TexturePages_Reset();
    Texture_FreeAll();
    ResourceBuiltinTest::TearDown();
  }
  // The call reported this error and no other refusal.
  void ExpectOnly(const char* error) {
    EXPECT_TRUE(Reported(error)) << Errors();
    const std::string& text = Errors();
    const size_t first = text.find("not supported");
    // Searching from first + 1 finds a second refusal in the log. If there was none at all, npos +
    // 1 wraps to 0 and this check passes, so the Reported check above is the one that fails.
    EXPECT_EQ(text.find("not supported", first + 1), std::string::npos) << text;
    ClearErrors();
  }

  int32_t vector_ = -1;
  int32_t bitmap_ = -1;
};

TEST_F(SpriteKindTest, FrameAddingAndSavingReportVectorSprites) {
  const double v = vector_;
  Call("sprite_add_from_screen", {Real(v), Real(0), Real(0), Real(4), Real(4), Real(0), Real(0)});
  ExpectOnly("sprite_add_from_screen: not supported with vector sprites");
  Call("sprite_add_from_surface", {Real(v), Real(0), Real(0), Real(0), Real(4), Real(4), Real(0), Real(0)});
  ExpectOnly("sprite_add_from_surface: not supported with vector sprites");
  Call("sprite_collision_mask",
       {Real(v), Real(0), Real(0), Real(0), Real(0), Real(3), Real(3), Real(0), Real(0)});
  ExpectOnly("sprite_collision_mask: not supported for vector sprites");
  Call("sprite_save", {Real(v), Real(0), Str("never.png")});
  ExpectOnly("sprite_save: not supported for vector sprites");
  Call("sprite_save_strip", {Real(v), Str("never.png")});
  ExpectOnly("sprite_save_strip: not supported for vector sprites");
  EXPECT_EQ(DebugText(), "");
  EXPECT_EQ(Sprite_Data(vector_)->kind, kSpriteKind_Vector) << "nothing was added or made precise";
}

TEST_F(SpriteKindTest, AlphaFromSpriteNamesTheVectorSide) {
  const double v = vector_, b = bitmap_;
  Call("sprite_set_alpha_from_sprite", {Real(v), Real(b)});
  ExpectOnly("sprite_set_alpha_from_sprite: not supported with vector sprites - sprite to change is a vector "
             "sprite");
  Call("sprite_set_alpha_from_sprite", {Real(b), Real(v)});
  ExpectOnly("sprite_set_alpha_from_sprite: not supported with vector sprites - sprite to derive transparency "
             "from is a vector sprite");
  // With vector sprites on both sides only the sprite to change is named; a second report would
  // fail ExpectOnly.
  Call("sprite_set_alpha_from_sprite", {Real(v), Real(v)});
  ExpectOnly("sprite_set_alpha_from_sprite: not supported with vector sprites - sprite to change is a vector "
             "sprite");
}

TEST_F(SpriteKindTest, OneSpriteResidencyOfVectorAndMissingSprites) {
  EXPECT_EQ(CallReal("sprite_prefetch", {Real(vector_)}), -1);
  EXPECT_EQ(CallReal("sprite_flush", {Real(99)}), 0);
  // This sprite exists but has no frames, so the result is 0 like the missing id's, yet it adds no
  // line to the debug text below.
  EXPECT_EQ(CallReal("sprite_flush", {Real(bitmap_)}), 0);
  EXPECT_EQ(DebugText(), "sprite_prefetch: not supported for vector sprites (sprite id " + std::to_string(vector_) +
                             ")\n"
                             "sprite_flush: Sprite id 99 not found\n");
  EXPECT_EQ(Errors(), "");
}

TEST_F(SpriteKindTest, OneBackgroundResidencyOfMissingBackgrounds) {
  EXPECT_EQ(CallReal("background_flush", {Real(7)}), 0);
  // A negative id gets the same result and message form as an unused positive one.
  EXPECT_EQ(CallReal("background_prefetch", {Real(-1)}), 0);
  EXPECT_EQ(DebugText(), "background_flush: Background id 7 not found\n"
                         "background_prefetch: Background id -1 not found\n");
  EXPECT_EQ(Errors(), "");
}

}  // namespace sprite_resource_kinds_test
