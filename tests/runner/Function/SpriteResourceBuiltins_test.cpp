// The sprite and background resource built-ins: queries of present and missing assets, the exact
// runtime errors and console lines, residency results, and the instance refresh after changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "runner/Animation/Skeleton.h"
#include "runner/Background/Background.h"
#include "runner/Graphics/Texture.h"
#include "runner/Graphics_API/Bitmap.h"
#include "runner/Graphics_API/ImageDecode.h"
#include "runner/Graphics_API/PngCache.h"
#include "runner/Graphics/TexturePage.h"
#include "runner/Object/CInstance.h"
#include "runner/Room/CRoom.h"
#include "runner/Sprite/CSprite.h"
#include "runner/Sprite/Sprite.h"
#include "runner/Support/Paths.h"
#include "testkit/ScratchDir.h"
#include "tests/runner/Animation/SkeletonFixture.h"
#include "tests/runner/Function/ResourceBuiltinsFixture.h"
#include "tests/runner/Sprite/SpriteFixture.h"

namespace sprite_resource_builtins_test {

// The colour that fills frame i of a FilledSprite.
uint32_t FrameColour(int32_t i) { return 0xFF000000u | (((static_cast<uint32_t>(i) + 1) * 0x010307u) & 0xFFFFFFu); }

// Gives each test empty sprite, background and texture page tables, and takes down what the test
// made. LoadSprites supplies a sprite that draws from a data file and has no frame bitmaps,
// FilledSprite one made at run time that has them; several built-ins treat the two differently.
// Showing adds instances to a room held by the fixture, for tests of the refresh after a change.
class SpriteResourceTest : public ResourceBuiltinTest {
 protected:
  void SetUp() override {
    ResourceBuiltinTest::SetUp();
    Sprite_FreeTable();
    Background_FreeTable();
    TexturePages_Reset();
  }
  void TearDown() override {
    // The fixture owns these instances. Each is unlinked before it is deleted, so the room's list
    // never holds a freed pointer.
    for (CInstance* i : instances_) {
      room_.UnlinkInstance(i);
      delete i;
    }
    // room_ is a member and dies with the fixture, so it must stop being the current room first.
    Room_SetCurrent(-1, nullptr);
    // Sprites and backgrounds are freed before the texture table they refer to.
    Sprite_FreeAll();
    Background_FreeAll();
    TexturePages_Reset();
    Texture_FreeAll();
    g_GameFile.corruption.clear();
    // Tests reset the save prefix at their end too, but an ASSERT that returns early skips that;
    // this line covers such a case.
    Paths_SetSavePrePend(nullptr);
    ResourceBuiltinTest::TearDown();
  }
  // Sprite 0: a 4 x 4 data-file sprite of two frames with origin (1, 2); slot 1 empty.
  void LoadSprites() {
    datafile::SpriteDef s = sprfix::Strip("spr_box", 4, 4, 0, 2, 1, 2);
    // The speed and its type are not defaults of the test: QueriesOfPresentAndMissingSprites reads
    // back this 12 and 1.
    s.playbackSpeed = 12.0f;
    s.playbackSpeedType = 1;
    s.extendedHeader = true;
    // The nullopt makes index 1 a slot inside the table without a sprite, a different kind of
    // missing from -1 or 7, which lie outside it.
    file_.sprites = {s, std::nullopt};
    // Both frames share one 8 x 4 page: the first item starts at x = 0 and the second at x = 4.
    file_.pages = {{0, 0, datafile::RawImage(8, 4, texfix::Numbered(8, 4))}};
    file_.items = {{0, 0, 4, 4, 0, 0, 4, 4, 4, 4, 0}, {4, 0, 4, 4, 0, 0, 4, 4, 4, 4, 0}};
    ASSERT_TRUE(file_.Build()) << file_.file.error;
    ASSERT_TRUE(file_.Load()) << g_GameFile.corruption;
  }
  // An instance of the running room that shows the sprite.
  CInstance* Showing(int32_t sprite) {
    // The room becomes current with the first instance, so tests that never call this run without
    // a room.
    if (CurrentRoom == nullptr) Room_SetCurrent(0, &room_);
    // Ids count up from 100001 with the number of instances made so far, so no two are the same.
    auto* i = new CInstance(0, 0, 100001 + static_cast<int32_t>(instances_.size()), 0, false);
    i->sprite_index = sprite;
    // The flag is cleared so that a test finding it set afterwards knows the built-in under test
    // set it.
    i->instanceFlags &= ~INSTANCE_BBOX_STALE;
    room_.active.InsertByDepth(i);
    instances_.push_back(i);
    return i;
  }

  // A run-time sprite of `frames` frames of w x h, frame i filled with FrameColour(i). Made from
  // strips the image loader takes, merged one after another.
  // The picture a saving built-in wrote to `file` (an empty one, with a test failure, when it does
  // not decode).
  static DecodedImage SavedImage(const std::filesystem::path& file) {
    // A file that is missing reads as no bytes, which then fails to decode and is reported the
    // same way as a damaged one.
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    DecodedImage image;
    std::string error;
    // EXPECT and not ASSERT, because ASSERT needs a function that returns void. The caller's size
    // checks stop the test on an empty image.
    EXPECT_TRUE(ImageDecode_PNG(bytes.data(), bytes.size(), &image, &error)) << file << ": " << error;
    return image;
  }
  static int32_t FilledSprite(int32_t frames, int32_t w, int32_t h) {
    const int32_t index = Sprite_AddEmpty();
    CSprite* sprite = Sprite_Data(index);
    // A strip may not be wider than the loader's limit. Were that 16384, a width of 200 would
    // allow 81 frames a strip, and 128 frames would take strips of 81 and 47. The lower bound of 1
    // keeps the loop below moving for a width over the limit.
    const int32_t perStrip = std::max(1, kImageDecodeMaxSide / w);
    for (int32_t first = 0; first < frames; first += perStrip) {
      const int32_t n = std::min(perStrip, frames - first);
      std::vector<uint32_t> px(static_cast<size_t>(n) * w * h);
      // The column within the strip, divided by the frame width, tells the frame. For n = 3 and w
      // = 4, pixel k = 17 is in column 5 and so belongs to the strip's frame 1.
      for (size_t k = 0; k < px.size(); ++k) px[k] = FrameColour(first + static_cast<int32_t>(k % (n * w)) / w);
      SpriteLoadParams p;
      p.frames = n;
      // The first strip sets the size of the sprite itself. Later ones become a temporary sprite
      // that is gone after the merge, so the merged frames must not depend on it.
      if (first == 0) {
        sprite->CreateFromPixels(px.data(), n * w, h, p);
      } else {
        CSprite piece;
        piece.CreateFromPixels(px.data(), n * w, h, p);
        sprite->Merge(piece);
      }
    }
    return index;
  }

  sprfix::SpriteFile file_;
  CRoomClass room_;
  // Owned here and deleted in TearDown; the room only links them.
  std::vector<CInstance*> instances_;
};

TEST_F(SpriteResourceTest, QueriesOfPresentAndMissingSprites) {
  LoadSprites();
  struct Case {
    const char* name;
    double present;
    double missing;
  };
  // The box edges are inclusive, so a sprite 4 wide that fills its frame has its right edge at 3.
  // Only sprite_exists answers 0 for a missing sprite; the other queries answer -1, which keeps a
  // missing sprite apart from a value of 0.
  for (const Case& c : {Case{"sprite_exists", 1, 0}, Case{"sprite_get_number", 2, -1}, Case{"sprite_get_width", 4, -1},
                        Case{"sprite_get_height", 4, -1}, Case{"sprite_get_xoffset", 1, -1},
                        Case{"sprite_get_yoffset", 2, -1}, Case{"sprite_get_bbox_left", 0, -1},
                        Case{"sprite_get_bbox_right", 3, -1}, Case{"sprite_get_bbox_bottom", 3, -1},
                        Case{"sprite_get_precise", 0, -1}, Case{"sprite_get_preload", 1, -1}}) {
    EXPECT_EQ(CallReal(c.name, {Real(0)}), c.present) << c.name;
    // Index 1 is the empty slot and -1 is below the table; both must give the same answer.
    EXPECT_EQ(CallReal(c.name, {Real(1)}), c.missing) << c.name;
    EXPECT_EQ(CallReal(c.name, {Real(-1)}), c.missing) << c.name;
  }
  EXPECT_EQ(CallText("sprite_get_name", {Real(0)}), "spr_box");
  EXPECT_EQ(CallText("sprite_name", {Real(1)}), "<undefined>");
  EXPECT_EQ(CallReal("sprite_get_speed", {Real(0)}), 12);
  EXPECT_EQ(CallReal("sprite_get_speed_type", {Real(0)}), 1);
  // None of the queries so far wrote to the console, although many were asked about missing
  // sprites. The speed built-ins that follow do write.
  EXPECT_EQ(DebugText(), "");
  EXPECT_EQ(CallReal("sprite_get_speed", {Real(7)}), -1);
  EXPECT_EQ(CallReal("sprite_get_speed_type", {Real(7)}), -1);
  Call("sprite_set_speed", {Real(7), Real(3), Real(0)});
  // One line for each of the three calls: the two getters and the setter.
  EXPECT_EQ(DebugText(), "Sprite id 7 not found\nSprite id 7 not found\nSprite id 7 not found\n");
  // Speed 3 and type 0 both differ from the loaded 12 and 1, so a setter that ignored either
  // argument would be seen.
  Call("sprite_set_speed", {Real(0), Real(3), Real(0)});
  EXPECT_EQ(CallReal("sprite_get_speed", {Real(0)}), 3);
  EXPECT_EQ(CallReal("sprite_get_speed_type", {Real(0)}), 0);
  EXPECT_EQ(Errors(), "");
}

TEST_F(SpriteResourceTest, StubsAndMissingSpritesForChanges) {
  LoadSprites();
  EXPECT_EQ(CallReal("sprite_get_tpe", {Real(0), Real(0)}), 0);
  EXPECT_EQ(CallReal("sprite_set_cache_size", {Real(0), Real(4)}), 0);
  EXPECT_EQ(CallReal("sprite_set_cache_size_ext", {Real(0), Real(1), Real(4)}), 0);
  EXPECT_EQ(CallReal("sprite_add_sprite", {Str("x")}), -1);
  EXPECT_EQ(CallReal("sprite_replace_sprite", {Real(0), Str("x")}), -1);
  EXPECT_EQ(DebugText(), "unsupported functionunsupported function");  // the text carries no line feed
  // For these three a missing sprite is answered with -1 alone, without a runtime error. Assigning
  // and merging, further down, do raise one.
  EXPECT_EQ(CallReal("sprite_duplicate", {Real(1)}), -1);
  EXPECT_EQ(CallReal("sprite_delete", {Real(1)}), -1);
  EXPECT_EQ(CallReal("sprite_replace", {Real(1), Str("x.png"), Real(1), Real(0), Real(0), Real(0), Real(0)}), -1);
  EXPECT_EQ(Errors(), "");

  Call("sprite_assign", {Real(0), Real(1)});
  EXPECT_TRUE(Reported("Cannot assign to or from non-existing sprite")) << Errors();
  ClearErrors();
  Call("sprite_merge", {Real(1), Real(0)});
  EXPECT_TRUE(Reported("Cannot merge to or from non-existing sprite")) << Errors();
  ClearErrors();
  // The kind is overwritten on a loaded bitmap sprite, which is enough to reach the refusal since
  // it comes before the sprite's data is used.
  Sprite_Data(0)->kind = kSpriteKind_Vector;
  // The result starts at 55 so that a write to it can be seen. That needs a direct call of the
  // routine with a result value of the test's own, which CallReal does not offer.
  RValue* left = Real(55);
  RValue* args[] = {Real(0)};
  // The routine takes its arguments as an array of values, while the fixture hands out pointers,
  // so the value is copied over.
  RValue argv[1] = {*args[0]};
  BuiltinRoutine duplicate = nullptr;
  BuiltinFunctionEntry* row = nullptr;
  Code_Function_GetEntry(IndexOf("sprite_duplicate"), &row, &duplicate, nullptr);
  duplicate(left, nullptr, nullptr, 1, argv);
  EXPECT_EQ(left->val, 55) << "the result is left as it was";
  EXPECT_TRUE(Reported("sprite_duplicate: not supported for vector sprites")) << Errors();
  ClearErrors();
  LoadSprites();  // a second, bitmap sprite in slot 2 of a fresh table
  // Sprite 0 is both source and destination here, and the message expected is the one about the
  // destination.
  Sprite_Data(0)->kind = kSpriteKind_Skeleton;
  Call("sprite_assign", {Real(0), Real(0)});
  EXPECT_TRUE(Reported("sprite_assign: not supported for skeleton based sprites - destination sprite is a skeleton "
                       "sprite"))
      << Errors();
  // The real kind is put back so that TearDown frees the sprite as what it is.
  Sprite_Data(0)->kind = kSpriteKind_Bitmap;
}

TEST_F(SpriteResourceTest, SavingSpritesWithoutFrameBitmaps) {
  // The sprite draws from a texture page and has no bitmaps of its own, so there are no pixels to
  // write.
  LoadSprites();
  testkit::ScratchDir dir("spritesave");
  const std::string file = dir.File("strip.png");
  Call("sprite_save_strip", {Real(0), Str(file.c_str())});
  EXPECT_EQ(DebugText(), "sprite_save_strip() failed - Missing bitmap data\n");
  EXPECT_FALSE(std::filesystem::exists(file));
  Call("sprite_save", {Real(0), Real(0), Str(file.c_str())});
  // The console text is not cleared between the two calls, so it must hold the first line followed
  // by the second.
  EXPECT_EQ(DebugText(),
            "sprite_save_strip() failed - Missing bitmap data\nsprite_save() failed - no bitmap data available\n");
  EXPECT_FALSE(std::filesystem::exists(file));
  Call("sprite_save", {Real(1), Real(0), Str(file.c_str())});  // missing: nothing
  EXPECT_EQ(Errors(), "");
}

// Each frame the sprite has is saved with its own pixels; a frame it does not have writes no
// file, never another frame's pixels.
TEST_F(SpriteResourceTest, SavedFramesAreTheFramesAskedFor) {
  testkit::ScratchDir dir("spriteframe");
  // The prefix is put straight in front of the file name, hence the closing slash. Relative names
  // given to the built-ins then land in the scratch directory.
  Paths_SetSavePrePend((dir.path().string() + "/").c_str());
  const int32_t s = FilledSprite(3, 4, 2);
  struct Case {
    double frame;
    int32_t saved;  // the frame written, -1 for none
  };
  // With three frames the valid numbers are 0 to 2. A fraction is cut off, so 1.7 saves frame 1; 3
  // is the first number past the end and is neither wrapped round to frame 0 nor clamped to 2.
  for (const Case& c : {Case{0, 0}, Case{2, 2}, Case{1.7, 1}, Case{3, -1}, Case{-1, -1}, Case{100, -1}}) {
    SCOPED_TRACE(c.frame);
    ClearErrors();
    const std::filesystem::path file = dir.path() / "frame.png";
    // Removes the picture of the round before, which would otherwise satisfy or break the checks
    // on whether a file exists.
    std::filesystem::remove(file);
    Call("sprite_save", {Real(s), Real(c.frame), Str("frame.png")});
    if (c.saved < 0) {
      EXPECT_EQ(DebugText(), "sprite_save() failed - no bitmap data available\n");
      EXPECT_FALSE(std::filesystem::exists(file));
      continue;
    }
    EXPECT_EQ(DebugText(), "");
    const DecodedImage image = SavedImage(file);
    ASSERT_EQ(image.width, 4);
    ASSERT_EQ(image.height, 2);
    // All 4 x 2 = 8 pixels have the colour of the frame asked for, so none came from a neighbour.
    EXPECT_EQ(std::count(image.pixels.begin(), image.pixels.end(), FrameColour(c.saved)), 8);
  }
  Paths_SetSavePrePend(nullptr);
}

// A strip holds every frame; one longer than a PNG side may be is refused with a line, never
// written cut short.
TEST_F(SpriteResourceTest, SavedStripsHoldEveryFrameOrAreRefused) {
  testkit::ScratchDir dir("spritestrip");
  Paths_SetSavePrePend((dir.path().string() + "/").c_str());
  struct Case {
    int32_t frames, width, height;
    const char* refusal;  // null: the file is written
  };
  // The limit is tried from both sides: 82 x 200 = 16400 is 16 pixels over it, 64 x 256 = 16384
  // meets it, and 81 x 200 = 16200 stays below.
  const Case cases[] = {
      {128, 200, 1, "sprite_save_strip() failed - strip of 25600 x 1 pixels is too large (at most 16384 a side)\n"},
      {82, 200, 1, "sprite_save_strip() failed - strip of 16400 x 1 pixels is too large (at most 16384 a side)\n"},
      {64, 256, 1, nullptr},  // exactly the longest side
      {81, 200, 2, nullptr},
      {3, 4, 2, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.frames << " frames of " << c.width << " x " << c.height);
    ClearErrors();
    const int32_t s = FilledSprite(c.frames, c.width, c.height);
    // Makes sure the long sprites were really built in full; otherwise a short strip could come
    // from FilledSprite and not from the save.
    ASSERT_EQ(CallReal("sprite_get_number", {Real(s)}), c.frames);
    // The frame counts of the cases all differ, so each case has a file name of its own and finds
    // no earlier file.
    const std::string name = "strip" + std::to_string(c.frames) + ".png";
    const std::filesystem::path file = dir.path() / name;
    Call("sprite_save_strip", {Real(s), Str(name.c_str())});
    EXPECT_EQ(Errors(), "");
    if (c.refusal != nullptr) {
      EXPECT_EQ(DebugText(), c.refusal);
      EXPECT_FALSE(std::filesystem::exists(file));
      continue;
    }
    EXPECT_EQ(DebugText(), "");
    const DecodedImage image = SavedImage(file);
    ASSERT_EQ(image.width, c.frames * c.width);
    ASSERT_EQ(image.height, c.height);
    int32_t wrong = 0;
    // The expected frame is the column divided by the frame width: in the 12-pixel strip of three
    // frames, column 9 belongs to frame 2.
    for (size_t k = 0; k < image.pixels.size(); ++k)
      wrong += image.pixels[k] != FrameColour(static_cast<int32_t>(k % image.width) / c.width);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(image.pixels.back(), FrameColour(c.frames - 1)) << "the last frame is there";
  }
  Paths_SetSavePrePend(nullptr);
}

// A refused merge leaves an empty destination as it was; an accepted one gives it the source's size.
TEST_F(SpriteResourceTest, MergeIntoAnEmptySprite) {
  LoadSprites();  // sprite 0 draws from the data file: no frame bitmaps
  const int32_t empty = Sprite_AddEmpty();
  // The size of an empty sprite is read and kept instead of written as a number; what counts is
  // that the refused merge does not alter it.
  const double width = CallReal("sprite_get_width", {Real(empty)});
  const double height = CallReal("sprite_get_height", {Real(empty)});
  Call("sprite_merge", {Real(empty), Real(0)});
  EXPECT_TRUE(Reported("sprite_merge() requires the source sprite to have been duplicated")) << Errors();
  EXPECT_EQ(CallReal("sprite_get_width", {Real(empty)}), width);
  EXPECT_EQ(CallReal("sprite_get_height", {Real(empty)}), height);
  EXPECT_EQ(CallReal("sprite_get_number", {Real(empty)}), 0);
  ClearErrors();

  // The size 5 x 3 differs from that of the refused source, so the checks below cannot pass on
  // something left over from the first merge.
  const int32_t made = FilledSprite(2, 5, 3);
  Call("sprite_merge", {Real(empty), Real(made)});
  EXPECT_EQ(Errors(), "");
  EXPECT_EQ(CallReal("sprite_get_number", {Real(empty)}), 2);
  EXPECT_EQ(CallReal("sprite_get_width", {Real(empty)}), 5);
  EXPECT_EQ(CallReal("sprite_get_height", {Real(empty)}), 3);
}

// A sprite merged with itself takes a copy of each of its frames once, after them and in order.
TEST_F(SpriteResourceTest, MergeWithItselfRepeatsItsFramesOnce) {
  const int32_t s = FilledSprite(3, 4, 2);
  // Source and destination are one list that grows during the merge. A merge that followed the
  // growing count would go on past three added frames; the check for 6 rules that out.
  Call("sprite_merge", {Real(s), Real(s)});
  EXPECT_EQ(Errors(), "");
  ASSERT_EQ(CallReal("sprite_get_number", {Real(s)}), 6);
  EXPECT_EQ(CallReal("sprite_get_width", {Real(s)}), 4);
  EXPECT_EQ(CallReal("sprite_get_height", {Real(s)}), 2);
  const CSprite* sprite = Sprite_Data(s);
  ASSERT_EQ(sprite->bitmaps.size(), size_t{6});
  for (size_t f = 0; f < 6; ++f) {
    SCOPED_TRACE(f);
    const CBitmap32* frame = sprite->bitmaps[f];
    ASSERT_TRUE(frame != nullptr && frame->valid);
    EXPECT_EQ(frame->GetWidth(), 4);
    EXPECT_EQ(frame->GetHeight(), 2);
    // Frames 3, 4 and 5 repeat 0, 1 and 2. One pixel is enough, as FilledSprite gives a frame a
    // single colour.
    EXPECT_EQ(frame->GetData()[0], FrameColour(static_cast<int32_t>(f % 3)));
  }
}

// Modes outside 0..2 and the current mode change nothing; -1 is the answer for a missing sprite.
TEST_F(SpriteResourceTest, BBoxModeOutsideTheRangeIsIgnored) {
  struct Case {
    double mode;
    double after;
  };
  // The lowest int32 stands beside -1 and 3 so that a range check which negates or subtracts would
  // be caught. Mode 0 is what a new sprite has, so it covers setting the current mode.
  for (const Case& c : {Case{-1, 0}, Case{-2147483648.0, 0}, Case{3, 0}, Case{0, 0}, Case{1, 1}, Case{2, 2}}) {
    SCOPED_TRACE(c.mode);
    // A fresh sprite for each case, so every one starts from mode 0 and none sees the mode set
    // before it.
    const int32_t s = FilledSprite(1, 4, 4);
    ASSERT_EQ(CallReal("sprite_get_bbox_mode", {Real(s)}), 0);
    Call("sprite_set_bbox_mode", {Real(s), Real(c.mode)});
    EXPECT_EQ(CallReal("sprite_get_bbox_mode", {Real(s)}), c.after);
  }
  EXPECT_EQ(Errors(), "");
}

// A box set by script may lie anywhere in the integer range; a collision mask that keeps it (a
// bounding-box mode outside 0..2) still builds its ellipse or diamond without overflowing.
TEST_F(SpriteResourceTest, CollisionMaskShapesOfAScriptBoxAtTheIntegerLimits) {
  struct Case {
    double left, top, right, bottom;
    double kind;
  };
  const double big = 2147483647.0, low = -2147483648.0;
  // The first two boxes are a single point at either end of the int32 range. The other two reach
  // from one end to the other, a span of 4294967296 pixels that no int32 can hold.
  for (const Case& c : {Case{big, big, big, big, 2}, Case{low, low, low, low, 3}, Case{low, 0, big, 3, 2},
                        Case{0, low, 3, big, 3}}) {
    SCOPED_TRACE(c.left);
    const int32_t s = FilledSprite(2, 4, 4);
    // Mode 2 has to be set first: in other modes sprite_set_bbox leaves the box as it was, and the
    // limits would never reach the mask code.
    Call("sprite_set_bbox_mode", {Real(s), Real(2)});
    Call("sprite_set_bbox", {Real(s), Real(c.left), Real(c.top), Real(c.right), Real(c.bottom)});
    // The four zeros are a box that must not be taken over: with mode 3 the box set by the script
    // stays, as the check on the left edge shows.
    Call("sprite_collision_mask", {Real(s), Real(1), Real(3), Real(0), Real(0), Real(0), Real(0), Real(c.kind),
                                   Real(0)});
    EXPECT_EQ(CallReal("sprite_get_bbox_left", {Real(s)}), c.left) << "the script's box is kept";
    EXPECT_EQ(CallReal("sprite_get_precise", {Real(s)}), 1);
  }
  EXPECT_EQ(Errors(), "");
}

// The separate-masks flag is an integer like the other sprite flags: only a value of 1 or more
// gives each frame its own mask; below that every later frame also takes frame 0's pixels.
TEST_F(SpriteResourceTest, CollisionMaskSeparateFlagIsAnIntegerAboveZero) {
  struct Case {
    RValue* separate;
    bool own;  // frame 1 keeps its own clear pixel
    const char* error;
  };
  // The value is cut to an integer before it is compared, so 0.75 counts as 0. The string "2" is
  // converted to a number and counts as 2, while undefined reports an error and leaves the masks
  // shared.
  const Case cases[] = {
      {Real(1), true, nullptr},
      {Real(0.75), false, nullptr},
      {Real(0), false, nullptr},
      {Str("2"), true, nullptr},
      {Undefined(), false, "sprite_collision_mask argument 2 incorrect type (undefined) expecting a Number (TBGI32)"},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(i);
    ClearErrors();
    const int32_t s = FilledSprite(2, 4, 4);
    CBitmap32* frame1 = Sprite_Data(s)->bitmaps[1];
    // Only the alpha is taken away. The same pixel in frame 0 stays opaque, which makes this the
    // one place where the two kinds of mask differ.
    frame1->pixels[0] &= 0x00FFFFFFu;  // frame 1's top-left pixel is clear
    Call("sprite_collision_mask",
         {Real(s), c.separate, Real(1), Real(0), Real(0), Real(0), Real(0), Real(0), Real(0)});
    const uint8_t* mask = Sprite_Data(s)->MaskForFrame(1);
    ASSERT_NE(mask, nullptr);
    // With a mask of its own, frame 1 has 0 at its clear pixel. With a shared mask the opaque
    // pixel of frame 0 fills the gap and the entry is not 0.
    EXPECT_EQ(mask[0] == 0, c.own);
    if (c.error != nullptr) {
      EXPECT_TRUE(SawError(c.error)) << Errors();
    } else {
      EXPECT_EQ(Errors(), "");
    }
  }
}

TEST_F(SpriteResourceTest, ResidencyResultsAndLines) {
  LoadSprites();
  // A success writes no line: the console text checked below holds just the one for sprite 9,
  // although two calls came before it.
  EXPECT_EQ(CallReal("sprite_flush", {Real(0)}), 0);
  EXPECT_EQ(CallReal("sprite_prefetch", {Real(0)}), 0);
  EXPECT_EQ(CallReal("sprite_flush", {Real(9)}), 0);
  EXPECT_EQ(DebugText(), "sprite_flush: Sprite id 9 not found\n");
  ClearErrors();
  // The missing sprite comes first in the list. It costs a line but does not stop the list or
  // change the result from 0.
  EXPECT_EQ(CallReal("sprite_flush_multi", {Numbers({9, 0})}), 0);
  EXPECT_EQ(DebugText(), "sprite_flush_multi: Sprite id 9 not found\n");
  ClearErrors();
  // An entry of the wrong type is treated like a missing sprite: named by its position, 0, and
  // passed over.
  EXPECT_EQ(CallReal("sprite_prefetch_multi", {Array({Str("spr"), Real(0)})}), 0);
  EXPECT_EQ(DebugText(), "sprite_prefetch_multi: array entry 0 has wrong type\n");
  ClearErrors();
  // A plain number instead of an array fails the whole call, so the result is -1 and not 0.
  EXPECT_EQ(CallReal("sprite_prefetch_multi", {Real(0)}), -1);
  EXPECT_EQ(DebugText(), "sprite_prefetch_multi: parameter should be array of sprite indices\n");
  ClearErrors();
  Sprite_Data(0)->kind = kSpriteKind_Vector;
  // A vector sprite ends the list. Had entry 9 been visited, a second line about a missing sprite
  // would follow.
  EXPECT_EQ(CallReal("sprite_flush_multi", {Numbers({0, 9})}), -1);
  EXPECT_EQ(DebugText(), "sprite_flush_multi: not supported for vector sprites (sprite id 0)\n")
      << "the entries after a vector sprite are not visited";
  ClearErrors();
  // The sprite is marked as a skeleton but has no skeleton data, and that is what the expected
  // line reports.
  Sprite_Data(0)->kind = kSpriteKind_Skeleton;
  EXPECT_EQ(CallReal("sprite_flush", {Real(0)}), -1);
  EXPECT_EQ(DebugText(), "sprite_flush: spine sprite does not have skeleton (sprite id 0)\n");
  Sprite_Data(0)->kind = kSpriteKind_Bitmap;
}

TEST_F(SpriteResourceTest, SkeletonPagesWithoutATextureAreReportedAndEndTheList) {
  // Sprite 0: a skeleton whose one atlas page has no image data; sprite 1 is never reached.
  datafile::SpriteDef bare = skelfix::Sprite("spr_bare", skelfix::kJson, skelfix::kAtlas);
  // The empty list at the end stands where the page images would be, so the atlas names a page
  // that has no picture.
  bare.body = datafile::SkeletonBody(2, skelfix::kJson, skelfix::kAtlas, {});
  ASSERT_TRUE(skelfix::Load(file_, {bare})) << g_GameFile.corruption;
  ASSERT_NE(Sprite_Data(0)->skeletonSprite, nullptr);
  // These three checks establish the state the test is about: a skeleton is present, it has one
  // page, and the page's texture is -1. A failure here means the data did not load as planned.
  ASSERT_EQ(CSkeletonSprite_GetPageCount(Sprite_Data(0)->skeletonSprite), 1);
  ASSERT_EQ(CSkeletonSprite_GetPageTexture(Sprite_Data(0)->skeletonSprite, 0), -1);
  struct Case {
    const char* name;
    bool list;
  };
  for (const Case& c : {Case{"sprite_prefetch", false}, Case{"sprite_flush", false},
                        Case{"sprite_prefetch_multi", true}, Case{"sprite_flush_multi", true}}) {
    SCOPED_TRACE(c.name);
    ClearErrors();
    // The list form gets sprite 9 after the skeleton. It does not exist, so visiting it would add
    // a line and break the exact comparison below.
    EXPECT_EQ(CallReal(c.name, {c.list ? Numbers({0, 9}) : Real(0)}), -1);
    EXPECT_EQ(DebugText(), std::string(c.name) + ": spine sprite atlas texture not valid (sprite id 0)\n")
        << "the missing sprite after the skeleton is not visited";
  }
}

TEST_F(SpriteResourceTest, ChangesRefreshTheInstancesThatShowTheSprite) {
  LoadSprites();
  CInstance* shows = Showing(0);
  // This instance shows sprite 3, which is not the one changed, so a refresh of all instances
  // would be noticed.
  CInstance* other = Showing(3);
  Call("sprite_set_offset", {Real(0), Real(3), Real(1)});
  EXPECT_EQ(CallReal("sprite_get_xoffset", {Real(0)}), 3);
  EXPECT_TRUE(shows->HasFlag(INSTANCE_BBOX_STALE));
  EXPECT_FALSE(other->HasFlag(INSTANCE_BBOX_STALE));
  // Cleared again before each change; otherwise the flag left by the change before would let the
  // next check pass.
  shows->instanceFlags &= ~INSTANCE_BBOX_STALE;
  // The box mode is not 2: the box stays, the instances are still refreshed.
  Call("sprite_set_bbox", {Real(0), Real(1), Real(1), Real(2), Real(2)});
  // The loaded right edge of 3 is still there, not the 2 that was passed in.
  EXPECT_EQ(CallReal("sprite_get_bbox_right", {Real(0)}), 3);
  EXPECT_TRUE(shows->HasFlag(INSTANCE_BBOX_STALE));
  shows->instanceFlags &= ~INSTANCE_BBOX_STALE;
  Call("sprite_set_precise", {Real(0), Real(1)});
  EXPECT_EQ(CallReal("sprite_get_precise", {Real(0)}), 1);
  EXPECT_TRUE(shows->HasFlag(INSTANCE_BBOX_STALE));
  Call("sprite_set_precise", {Real(0), Real(0)});
  EXPECT_EQ(CallReal("sprite_get_precise", {Real(0)}), 0);
  EXPECT_EQ(Errors(), "");
}

// The culling radius is measured from the origin: a moved origin moves it, or a sprite whose
// origin lies far from its image is culled while its image is in view.
TEST_F(SpriteResourceTest, AMovedOriginMovesTheCullingRadius) {
  LoadSprites();  // 4 x 4, origin (1, 2)
  // The radii agree with the distance from the origin to the farthest corner of the 4 x 4 image,
  // rounded up. For (-20, 30) that corner is (4, 0): 24 across and 30 down give 38.4, so 39. For
  // (2, 2) it is 2.83, so 3.
  struct Case {
    int32_t x, y;
    int32_t radius;
  };
  // An origin at the int32 ends gives the largest radius there is, not an overflow.
  for (const Case& c : {Case{100, 0, 101}, Case{-20, 30, 39}, Case{2, 2, 3}, Case{INT32_MAX, 0, INT32_MAX},
                        Case{INT32_MIN, INT32_MIN, INT32_MAX}}) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    Call("sprite_set_offset", {Real(0), Real(c.x), Real(c.y)});
    EXPECT_EQ(Sprite_Data(0)->cullRadius, c.radius);
  }
  EXPECT_EQ(Errors(), "");
}

// ---- backgrounds ---------------------------------------------------------------------------------

TEST_F(SpriteResourceTest, MissingBackgrounds) {
  struct Case {
    const char* name;
    double result;
  };
  // As with sprites, only the exists query answers 0 for a missing background.
  for (const Case& c : {Case{"background_exists", 0}, Case{"background_get_width", -1},
                        Case{"background_get_height", -1}, Case{"background_get_transparent", -1},
                        Case{"background_get_smooth", -1}, Case{"background_get_preload", -1}}) {
    EXPECT_EQ(CallReal(c.name, {Real(-1)}), c.result) << c.name;
  }
  EXPECT_EQ(CallText("background_get_name", {Real(3)}), "<undefined>");
  EXPECT_EQ(CallReal("background_add_background", {Real(0)}), -1);
  EXPECT_EQ(DebugText(), "unsupported function");
  EXPECT_EQ(Errors(), "");
  struct ErrorCase {
    const char* name;
    std::vector<RValue*> args;
    double result;
    const char* error;
  };
  // These raise a runtime error, where the sprite built-ins of the same kind just return -1. The
  // results differ too: -1 for a duplicate, but 0 for delete and replace.
  const ErrorCase cases[] = {
      {"background_duplicate", {Real(3)}, -1, "Trying to duplicate non-existing background."},
      {"background_delete", {Real(3)}, 0, "Trying to delete non-existing background."},
      {"background_replace", {Real(3), Str("x.png"), Real(0), Real(0)}, 0, "Trying to replace non-existing background."},
  };
  for (const ErrorCase& c : cases) {
    ClearErrors();
    EXPECT_EQ(CallReal(c.name, c.args), c.result) << c.name;
    EXPECT_TRUE(Reported(c.error)) << c.name << ": " << Errors();
  }
  ClearErrors();
  // Neither slot exists, so the assignment has no source. The model test further down shows that
  // an empty slot within the table may be a destination.
  Call("background_assign", {Real(3), Real(4)});
  EXPECT_TRUE(Reported("Error assigning a background.")) << Errors();
  ClearErrors();
  Call("background_save", {Real(3), Str("x.png")});
  EXPECT_TRUE(Reported("Trying to save non-existing background bitmap.")) << Errors();
}

TEST_F(SpriteResourceTest, BackgroundsMadeAtRunTime) {
  // The count is taken first because the test needs to know that one background was added, not how
  // many there are.
  const int32_t before = Background_Number();
  const double g = CallReal("background_create_gradient", {Real(64), Real(32), Real(0x0000FF), Real(0xFF0000), Real(0)});
  EXPECT_EQ(Background_Number(), before + 1);
  EXPECT_EQ(CallReal("background_get_width", {Real(g)}), 64);
  EXPECT_EQ(CallReal("background_get_height", {Real(g)}), 32);
  EXPECT_EQ(CallReal("background_get_preload", {Real(g)}), 1);
  const CBitmap32* bitmap = Background_Data(static_cast<int32_t>(g))->bitmap;
  ASSERT_NE(bitmap, nullptr);
  // The gradient runs across the picture, which is 64 wide, so pixels 0 and 63 are the two ends of
  // its first row.
  EXPECT_NE(bitmap->GetData()[0], bitmap->GetData()[63]) << "the two ends of the gradient differ";

  const double copy = CallReal("background_duplicate", {Real(g)});
  EXPECT_EQ(CallReal("background_get_width", {Real(copy)}), 64);
  // The copy must have its own bitmap: if the two shared one, deleting the copy would take the
  // pixels away from the original.
  EXPECT_NE(Background_Data(static_cast<int32_t>(copy))->bitmap, bitmap);
  const double colour = CallReal("background_create_colour", {Real(8), Real(4), Real(0x00FF00)});
  // The destination was 8 x 4, so a width of 64 afterwards proves that size and picture were
  // replaced together.
  Call("background_assign", {Real(colour), Real(g)});
  EXPECT_EQ(CallReal("background_get_width", {Real(colour)}), 64);
  EXPECT_EQ(CallReal("background_delete", {Real(copy)}), 1);
  EXPECT_EQ(CallReal("background_exists", {Real(copy)}), 0);

  // No back buffer here: the new background stays empty.
  const double screen = CallReal("background_create_from_screen", {Real(0), Real(0), Real(8), Real(8), Real(0), Real(0)});
  EXPECT_EQ(CallReal("background_exists", {Real(screen)}), 1);
  EXPECT_EQ(CallReal("background_get_width", {Real(screen)}), 0);
  // The slot exists but has no picture, so the save writes a console line. A slot that does not
  // exist raises a runtime error instead.
  Call("background_save", {Real(screen), Str("never.png")});
  EXPECT_EQ(DebugText(), "background_save() failed - no bitmap data available\n");
  EXPECT_EQ(Errors(), "");
}

// A background added from a file keeps the image's own alpha unless its background colour is
// removed; the fourth argument is the preload flag (set when it is left out).
TEST_F(SpriteResourceTest, BackgroundsAddedFromFilesKeepTheirAlphaAndTakeThePreloadFlag) {
  testkit::ScratchDir dir("bgadd");
  Paths_SetSavePrePend((dir.path().string() + "/").c_str());
  // Bytes R, G, B, A: a quarter-opaque red pixel, then an opaque green one.
  const uint8_t pixels[] = {0xFF, 0, 0, 0x40, 0, 0xFF, 0, 0xFF};
  ASSERT_TRUE(write_png_file("bg.png", pixels, 2, 1));  // into the save area
  // An alpha is at most 0xFF, so the 0xFFFFFFFF returned for a background without a bitmap cannot
  // match an expected value and shows up as a failure.
  auto alphaOf = [](double index, int x) {
    const CBitmap32* bitmap = Background_Data(static_cast<int32_t>(index))->bitmap;
    return bitmap != nullptr ? bitmap->GetData()[x] >> 24 : 0xFFFFFFFFu;
  };
  // Three arguments: the removal flag is 0, so alpha 0x40 must survive, and the absent preload
  // flag counts as set.
  const double kept = CallReal("background_add", {Str("bg.png"), Real(0), Real(0)});
  ASSERT_GE(kept, 0);
  EXPECT_EQ(alphaOf(kept, 0), 0x40u);
  EXPECT_EQ(alphaOf(kept, 1), 0xFFu);
  EXPECT_EQ(CallReal("background_get_preload", {Real(kept)}), 1);
  // The same file with a fourth argument of 0, so the preload flag is the only thing that changes.
  const double notPreloaded = CallReal("background_add", {Str("bg.png"), Real(0), Real(0), Real(0)});
  EXPECT_EQ(CallReal("background_get_preload", {Real(notPreloaded)}), 0);
  EXPECT_EQ(CallReal("background_add", {Str("missing.png"), Real(0), Real(0)}), -1);
  Paths_SetSavePrePend(nullptr);
}

// sprite_add takes six arguments or eight: the long form gives the precise and preload flags too,
// before the origin.
TEST_F(SpriteResourceTest, SpritesAddedWithSixOrEightArguments) {
  testkit::ScratchDir dir("spradd");
  Paths_SetSavePrePend((dir.path().string() + "/").c_str());
  // Four opaque pixels in a row. Split into two frames they give a width of 2, which tells frames
  // apart from a single picture 4 wide.
  const uint8_t pixels[] = {0xFF, 0, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  ASSERT_TRUE(write_png_file("two.png", pixels, 4, 1));
  struct Case {
    std::vector<double> flagsAndOrigin;  // after the file and the frame count
    double precise, transparent, smooth, preload, xorig, yorig;
  };
  // The short form reads as transparent, smooth, x, y, and the long one as precise, transparent,
  // smooth, preload, x, y. So {1, 0, 3, 2} sets transparent, while the leading 1 of {1, 0, 1, 1,
  // 3, 2} sets precise. Mixing up the forms would also move the origin.
  const Case cases[] = {
      {{1, 0, 3, 2}, 0, 1, 0, 0, 3, 2},
      {{0, 1, 5, 6}, 0, 0, 1, 0, 5, 6},
      {{1, 0, 1, 1, 3, 2}, 1, 0, 1, 1, 3, 2},
      {{0, 1, 0, 0, 7, 1}, 0, 1, 0, 0, 7, 1},
  };
  for (const Case& c : cases) {
    // Adds the file and the frame count, so a failure is labelled with 6 or 8, the number of
    // arguments passed.
    SCOPED_TRACE(c.flagsAndOrigin.size() + 2);
    std::vector<RValue*> args = {Str("two.png"), Real(2)};
    for (double v : c.flagsAndOrigin) args.push_back(Real(v));
    const double s = CallReal("sprite_add", args);
    ASSERT_GE(s, 0);
    EXPECT_EQ(CallReal("sprite_get_number", {Real(s)}), 2);
    EXPECT_EQ(CallReal("sprite_get_width", {Real(s)}), 2);
    EXPECT_EQ(CallReal("sprite_get_precise", {Real(s)}), c.precise);
    EXPECT_EQ(CallReal("sprite_get_transparent", {Real(s)}), c.transparent);
    EXPECT_EQ(CallReal("sprite_get_smooth", {Real(s)}), c.smooth);
    EXPECT_EQ(CallReal("sprite_get_preload", {Real(s)}), c.preload);
    EXPECT_EQ(CallReal("sprite_get_xoffset", {Real(s)}), c.xorig);
    EXPECT_EQ(CallReal("sprite_get_yoffset", {Real(s)}), c.yorig);
  }
  EXPECT_EQ(CallReal("sprite_add", {Str("missing.png"), Real(1), Real(0), Real(0), Real(0), Real(0)}), -1);
}

TEST_F(SpriteResourceTest, BackgroundResidency) {
  const double b = CallReal("background_create_colour", {Real(8), Real(4), Real(0x00FF00)});
  EXPECT_EQ(CallReal("background_flush", {Real(b)}), 0);
  EXPECT_EQ(CallReal("background_prefetch", {Real(9)}), 0);
  EXPECT_EQ(DebugText(), "background_prefetch: Background id 9 not found\n");
  ClearErrors();
  // Both bad entries stand before the valid one and each gets its own line, which shows that
  // neither ends the list.
  EXPECT_EQ(CallReal("background_flush_multi", {Array({Str("bg"), Real(9), Real(b)})}), 0);
  EXPECT_EQ(DebugText(), "background_flush_multi: array entry 0 has wrong type\n"
                         "background_flush_multi: Background id 9 not found\n");
  ClearErrors();
  EXPECT_EQ(CallReal("background_prefetch_multi", {Str("bg")}), -1);
  // The text is shared with the sprite lists and says sprite indices for backgrounds as well.
  EXPECT_EQ(DebugText(), "background_prefetch_multi: parameter should be array of sprite indices\n");
}

// Entries far outside the index range, or NaN, name no sprite or background: they are read as any
// index argument is, never converted out of range.
TEST_F(SpriteResourceTest, ResidencyListsTakeEntriesOutsideTheIndexRange) {
  for (const char* name : {"sprite_prefetch_multi", "sprite_flush_multi", "background_prefetch_multi",
                           "background_flush_multi"}) {
    SCOPED_TRACE(name);
    ClearErrors();
    // 1e10 wraps to its low 32 bits: 10000000000 - 2 x 4294967296 = 1410065408. The other two
    // entries must not stop the call, but the ids they turn into are not fixed by the test.
    EXPECT_EQ(CallReal(name, {Numbers({1e10, -1e300, std::nan("")})}), 0);
    const std::string text = DebugText();
    EXPECT_NE(text.find(" id 1410065408 not found\n"), std::string::npos) << text;
  }
}

// The live entries of the texture table.
int32_t LiveTextures() {
  int32_t live = 0;
  // A slot below the used count may have been freed, so each one is asked whether it still exists.
  for (int32_t t = 0; t < Texture_UsedCount(); ++t) live += Texture_Exists(t) ? 1 : 0;
  return live;
}

// Every texture a sprite or background made for itself is live, held by it alone and named by its
// own page item; a shared or stale id would be freed under one asset or handed out again while the
// other still drew it.
void ExpectTexturesHeldOnce(const std::string& after) {
  std::vector<int32_t> held;
  // Collects the texture ids of all sprites and backgrounds into one list, so that sharing between
  // the two kinds of asset is found too.
  for (int32_t i = 0; i < Sprite_Number(); ++i) {
    const CSprite* s = Sprite_Data(i);
    if (s == nullptr) continue;
    for (size_t f = 0; f < s->textures.size(); ++f) {
      if (s->textures[f] >= 0) held.push_back(s->textures[f]);
      // Only page items the sprite made for itself are compared. Items from a data file belong to
      // the file and may serve several sprites.
      if (s->ownsPageItems != 0 && f < s->pageItems.size()) {
        EXPECT_EQ(s->pageItems[f]->texturePage, s->textures[f]) << after << ": sprite " << i << " frame " << f;
      }
    }
  }
  for (int32_t i = 0; i < Background_Number(); ++i) {
    const CBackground* b = Background_Data(i);
    if (b == nullptr || b->texture < 0) continue;
    held.push_back(b->texture);
    if (b->itemOwned) {
      EXPECT_EQ(b->item->texturePage, b->texture) << after << ": background " << i;
    }
  }
  // Sorting brings equal ids next to each other, so one pass over neighbours finds a texture held
  // twice.
  std::sort(held.begin(), held.end());
  EXPECT_EQ(std::adjacent_find(held.begin(), held.end()), held.end()) << after << ": a texture held twice";
  for (int32_t t : held) EXPECT_TRUE(Texture_Exists(t)) << after << ": texture " << t;
  // No id occurs twice and all are live, so equal counts mean that the live textures are exactly
  // the held ones. A larger live count is a texture that was not freed.
  EXPECT_EQ(LiveTextures(), static_cast<int32_t>(held.size())) << after << ": textures nobody holds";
}

TEST_F(SpriteResourceTest, RunTimeTexturesBelongToOneAssetAndGoWithIt) {
  // The checks compare totals, so a texture left from elsewhere would be counted as one that
  // nobody holds.
  ASSERT_EQ(LiveTextures(), 0);
  const double a = FilledSprite(2, 4, 4), b = FilledSprite(3, 2, 2);
  const double g = CallReal("background_create_colour", {Real(4), Real(4), Real(0x102030)});
  const double h = CallReal("background_create_gradient", {Real(8), Real(2), Real(0), Real(0xFFFFFF), Real(0)});
  ExpectTexturesHeldOnce("made");
  struct Step {
    const char* name;
    std::vector<double> args;
  };
  // The steps build on each other and their order matters. After the assignment a has the 3 frames
  // of b, and merging a into b makes 6; a and g are deleted last among their kind, when b and h
  // have already taken pixels from them or given them some.
  const Step steps[] = {
      {"sprite_duplicate", {a}},
      {"sprite_assign", {a, b}},
      {"sprite_merge", {b, a}},
      {"sprite_set_alpha_from_sprite", {a, b}},
      {"sprite_collision_mask", {b, 1, 0, 0, 0, 0, 0, 0, 0}},
      {"sprite_delete", {a}},
      {"background_duplicate", {g}},
      {"background_assign", {g, h}},
      {"background_set_alpha_from_background", {h, g}},
      {"background_delete", {g}},
  };
  for (const Step& step : steps) {
    std::vector<RValue*> args;
    for (double v : step.args) args.push_back(Real(v));
    Call(step.name, args);
    // Checked after each step, so a failure names the built-in that caused it.
    ExpectTexturesHeldOnce(step.name);
  }
  EXPECT_EQ(Errors(), "");
  // Goes through every slot and not just the four known indices, because the duplicates made by
  // the steps have to go as well.
  for (int32_t i = 0; i < Sprite_Number(); ++i) {
    if (Sprite_Exists(i)) CallReal("sprite_delete", {Real(i)});
  }
  for (int32_t i = 0; i < Background_Number(); ++i) {
    if (Background_Exists(i)) CallReal("background_delete", {Real(i)});
  }
  EXPECT_EQ(LiveTextures(), 0) << "every texture goes with its asset";
}

// ---- run-time frames against a model -------------------------------------------------------------

// What a sprite or background made at run time holds: its size and its pixels (a sprite's frame
// by frame), as the built-ins should leave them.
struct PixelModel {
  int32_t width = 1, height = 1;
  // One vector for each frame, its pixels row by row from the top, so that it compares directly
  // with a bitmap's data.
  std::vector<std::vector<uint32_t>> frames;
};

// Nearest-neighbour scaling, as frames joining a sprite of another size are fitted to it.
std::vector<uint32_t> ModelResize(const std::vector<uint32_t>& from, int32_t fw, int32_t fh, int32_t w, int32_t h) {
  if (w == fw && h == fh) return from;
  std::vector<uint32_t> out(static_cast<size_t>(w) * h);
  for (int32_t y = 0; y < h; ++y) {
    // The expression runs from left to right: the source row is rounded down before it is
    // multiplied by the row length. From height 2 to height 4, row 3 reads row 3 x 2 / 4 = 1. From
    // width 2 to width 3, columns 0, 1 and 2 read 0, 0 and 1.
    for (int32_t x = 0; x < w; ++x)
      out[static_cast<size_t>(y) * w + x] =
          from[static_cast<size_t>(int64_t{y} * fh / h * fw + int64_t{x} * fw / w)];
  }
  return out;
}

// Each pixel's alpha becomes the smaller of its own and the grey of the other's pixel, over the
// rectangle both cover.
void ModelAlphaFrom(std::vector<uint32_t>& to, int32_t tw, int32_t th, const std::vector<uint32_t>& from, int32_t fw,
                    int32_t fh) {
  for (int32_t y = 0; y < std::min(th, fh); ++y) {
    for (int32_t x = 0; x < std::min(tw, fw); ++x) {
      uint32_t& p = to[static_cast<size_t>(y) * tw + x];
      const uint32_t q = from[static_cast<size_t>(y) * fw + x];
      // The other pixel's own alpha plays no part. For 0xFF306090 the grey is (144 + 96 + 48) / 3
      // = 96, so a pixel of alpha 192 drops to 96, while one of alpha 50 keeps its 50.
      const uint32_t grey = ((q & 255) + ((q >> 8) & 255) + ((q >> 16) & 255)) / 3;
      p = (p & 0xFFFFFFu) | (std::min(p >> 24, grey) << 24);
    }
  }
}

// The pixels of a saved PNG that differ from the model's (the colour of a wholly clear pixel is
// not compared).
int32_t WrongPixels(const DecodedImage& image, int32_t rowWidth,
                    const std::function<uint32_t(int32_t, int32_t)>& want) {
  int32_t wrong = 0;
  for (int32_t y = 0; y < image.height; ++y) {
    for (int32_t x = 0; x < image.width; ++x) {
      const uint32_t got = image.pixels[static_cast<size_t>(y) * rowWidth + x], w = want(x, y);
      // A difference is forgiven only when both pixels are wholly clear. If just one of them is,
      // the pixel counts as wrong.
      if (got != w && ((got >> 24) != 0 || (w >> 24) != 0)) ++wrong;
    }
  }
  return wrong;
}

// Random duplicates, merges (of other sizes and with itself), assignments, alpha transfers,
// deletions and saves of sprites with random pixels: every sprite keeps the frames, size and
// pixels of a model, and the PNG files hold them.
TEST_F(SpriteResourceTest, RunTimeFramesFollowAModelThroughRandomChanges) {
  testkit::ScratchDir dir("spriteframemodel");
  Paths_SetSavePrePend((dir.path().string() + "/").c_str());
  // The seed is fixed, so a round that fails can be run again with the same sequence.
  std::mt19937 rng(11);
  auto pick = [&](int n) { return static_cast<int32_t>(rng() % static_cast<unsigned>(n)); };
  // Keyed by sprite index and ordered, so walking it to a random position gives the same sprite in
  // each run.
  std::map<int32_t, PixelModel> model;
  auto make = [&] {
    const int32_t n = 1 + pick(3), w = 1 + pick(5), h = 1 + pick(4);
    std::vector<uint32_t> px(static_cast<size_t>(n) * w * h);
    // About half the pixels are made opaque; the others keep a random alpha, which the alpha
    // transfer and the PNG files must preserve.
    for (uint32_t& p : px) p = rng() | (pick(2) != 0 ? 0xFF000000u : 0u);
    const int32_t index = Sprite_AddEmpty();
    SpriteLoadParams params;
    params.frames = n;
    Sprite_Data(index)->CreateFromPixels(px.data(), n * w, h, params);
    // The model starts from what the strip became.
    const CSprite* s = Sprite_Data(index);
    // Size and pixels are read back from the new sprite instead of from px, so the test does not
    // depend on what creating a sprite does to them. It is the later changes that are being
    // checked.
    PixelModel m{s->width, s->height, {}};
    for (const CBitmap32* b : s->bitmaps)
      m.frames.emplace_back(b->GetData(), b->GetData() + static_cast<size_t>(b->GetWidth()) * b->GetHeight());
    model[index] = m;
  };
  // Mostly a sprite that exists, sometimes any index.
  auto any = [&]() -> int32_t {
    // One time in eight the index is drawn from -1 to 10, whether or not a sprite is there, so the
    // built-ins also meet missing sprites.
    if (model.empty() || pick(8) == 0) return pick(12) - 1;
    auto it = model.begin();
    std::advance(it, pick(static_cast<int>(model.size())));
    return it->first;
  };
  const std::filesystem::path saved = dir.path() / "saved.png";
  int32_t filesChecked = 0;
  for (int round = 0; round < 1500; ++round) {
    SCOPED_TRACE(round);
    ClearErrors();
    const int32_t a = any(), b = any();
    const bool hasA = model.count(a) != 0, hasB = model.count(b) != 0;
    // With fewer than two sprites a new one is made, so that the operations on pairs usually have
    // something to work on.
    switch (model.size() < 2 ? 0 : pick(8)) {
      case 0: make(); break;
      case 1: {
        const double copy = CallReal("sprite_duplicate", {Real(a)});
        if (hasA) {
          model[static_cast<int32_t>(copy)] = model[a];
        } else {
          EXPECT_EQ(copy, -1);
        }
        break;
      }
      case 2:
        Call("sprite_merge", {Real(a), Real(b)});
        if (hasA && hasB) {
          PixelModel& to = model[a];
          // A copy, because a and b may be the same sprite. The loop below would otherwise walk a
          // list that it is making longer.
          const PixelModel from = model[b];
          if (to.frames.empty()) to.width = from.width, to.height = from.height;
          for (const auto& f : from.frames)
            to.frames.push_back(ModelResize(f, from.width, from.height, to.width, to.height));
        }
        break;
      case 3:
        Call("sprite_assign", {Real(a), Real(b)});
        if (hasA && hasB) model[a] = model[b];
        break;
      case 4:
        Call("sprite_set_alpha_from_sprite", {Real(a), Real(b)});
        if (hasA && hasB && !model[b].frames.empty()) {
          PixelModel& to = model[a];
          const PixelModel from = model[b];
          // A source with fewer frames starts over: with 2 source frames, destination frames 0, 1
          // and 2 use 0, 1 and 0.
          for (size_t i = 0; i < to.frames.size(); ++i)
            ModelAlphaFrom(to.frames[i], to.width, to.height, from.frames[i % from.frames.size()], from.width,
                           from.height);
        }
        break;
      case 5:
        EXPECT_EQ(CallReal("sprite_delete", {Real(a)}), hasA ? 1 : -1);
        model.erase(a);
        break;
      case 6:
        // Without this a save that wrote nothing would leave the last round's picture to be
        // checked.
        std::filesystem::remove(saved);
        Call("sprite_save_strip", {Real(a), Str("saved.png")});
        if (hasA) {
          const PixelModel& m = model[a];
          const DecodedImage image = SavedImage(saved);
          ASSERT_EQ(image.width, m.width * static_cast<int32_t>(m.frames.size()));
          ASSERT_EQ(image.height, m.height);
          EXPECT_EQ(WrongPixels(image, image.width,
                                [&](int32_t x, int32_t y) {
                                  // Turns a strip column into a frame and a column within it: with
                                  // frames 5 wide, x = 12 is column 2 of frame 2.
                                  return m.frames[x / m.width][static_cast<size_t>(y) * m.width + x % m.width];
                                }),
                    0);
          ++filesChecked;
        }
        break;
      default: {
        // From -1 to 2, so frames below the range and, for short sprites, past its end are asked
        // for as well.
        const int32_t frame = pick(4) - 1;
        std::filesystem::remove(saved);
        Call("sprite_save", {Real(a), Real(frame), Str("saved.png")});
        if (hasA && frame >= 0 && frame < static_cast<int32_t>(model[a].frames.size())) {
          const PixelModel& m = model[a];
          const DecodedImage image = SavedImage(saved);
          ASSERT_EQ(image.width, m.width);
          ASSERT_EQ(image.height, m.height);
          EXPECT_EQ(WrongPixels(image, m.width,
                                [&](int32_t x, int32_t y) {
                                  return m.frames[frame][static_cast<size_t>(y) * m.width + x];
                                }),
                    0);
          ++filesChecked;
        } else {
          EXPECT_FALSE(std::filesystem::exists(saved));
        }
        break;
      }
    }
    // All sprites are compared after every round, not just a and b. A change that reaches another
    // sprite through shared pixels is caught in the round that made it.
    for (const auto& [index, m] : model) {
      SCOPED_TRACE(testing::Message() << "sprite " << index);
      const CSprite* s = Sprite_Data(index);
      ASSERT_NE(s, nullptr);
      ASSERT_EQ(CallReal("sprite_get_number", {Real(index)}), static_cast<double>(m.frames.size()));
      ASSERT_EQ(s->bitmaps.size(), m.frames.size());
      if (!m.frames.empty()) {
        ASSERT_EQ(CallReal("sprite_get_width", {Real(index)}), m.width);
        ASSERT_EQ(CallReal("sprite_get_height", {Real(index)}), m.height);
      }
      for (size_t f = 0; f < m.frames.size(); ++f) {
        const CBitmap32* frame = s->bitmaps[f];
        ASSERT_EQ(frame->GetWidth(), m.width) << "frame " << f;
        ASSERT_EQ(frame->GetHeight(), m.height) << "frame " << f;
        ASSERT_TRUE(std::equal(m.frames[f].begin(), m.frames[f].end(), frame->GetData())) << "frame " << f;
      }
    }
  }
  // Guards against a sequence in which no save was ever checked, which would let the PNG part pass
  // without testing anything.
  EXPECT_GT(filesChecked, 0);
  Paths_SetSavePrePend(nullptr);
}

// Random colour and gradient backgrounds (sides below 1 included), duplicates, assignments (into
// empty and missing slots too), alpha transfers, deletions and saves: every background keeps the
// size and pixels of a model, and the PNG files hold them.
TEST_F(SpriteResourceTest, RunTimeBackgroundsFollowAModelThroughRandomChanges) {
  testkit::ScratchDir dir("backgroundmodel");
  Paths_SetSavePrePend((dir.path().string() + "/").c_str());
  std::mt19937 rng(3);
  auto pick = [&](int n) { return static_cast<int32_t>(rng() % static_cast<unsigned>(n)); };
  std::map<int32_t, PixelModel> model;  // one frame each
  // The next index to be handed out. Deleted slots are not used again, so it only grows, and each
  // new background must return exactly this number.
  int32_t slots = 0;
  auto any = [&]() -> int32_t {
    // One time in six the index lies between -1 and slots, which takes in deleted slots and the
    // first one past the end.
    if (model.empty() || pick(6) == 0) return pick(slots + 2) - 1;
    auto it = model.begin();
    std::advance(it, pick(static_cast<int>(model.size())));
    return it->first;
  };
  const std::filesystem::path saved = dir.path() / "saved.png";
  int32_t filesChecked = 0;
  for (int round = 0; round < 1500; ++round) {
    SCOPED_TRACE(round);
    ClearErrors();
    const int32_t a = any(), b = any();
    const bool hasA = model.count(a) != 0, hasB = model.count(b) != 0;
    switch (model.size() < 2 ? 0 : pick(6)) {
      case 0: {
        const int32_t w = pick(7) - 1, h = pick(6) - 1, kind = pick(3);
        const uint32_t c1 = rng(), c2 = rng();
        // Sides are drawn from -1 up, and a side below 1 is expected to become 1: a request for -1
        // x 4 gives 1 x 4.
        PixelModel m{std::max(w, 1), std::max(h, 1), {}};
        m.frames.emplace_back(static_cast<size_t>(m.width) * m.height);
        double made = 0;
        if (kind == 0) {
          made = CallReal("background_create_colour", {Real(w), Real(h), Real(static_cast<int32_t>(c1))});
          // Only the low 24 bits of the colour count. The random top byte is dropped and the
          // picture is opaque.
          for (uint32_t& p : m.frames[0]) p = 0xFF000000u | (c1 & 0xFFFFFFu);
        } else {
          // Horizontal (0) and vertical (1): t is the column over the width or the row over the height.
          made = CallReal("background_create_gradient", {Real(w), Real(h), Real(static_cast<int32_t>(c1)),
                                                         Real(static_cast<int32_t>(c2)), Real(kind - 1)});
          for (int32_t y = 0; y < m.height; ++y) {
            for (int32_t x = 0; x < m.width; ++x) {
              // t stops short of 1, so the second colour is approached but not reached: in a width
              // of 4 the last column has t = 0.75.
              const double t = kind == 1 ? static_cast<double>(x) / m.width : static_cast<double>(y) / m.height;
              uint32_t v = 0xFF000000u;
              for (int k = 0; k < 3; ++k) {
                const double p = (c1 >> (8 * k)) & 255, q = (c2 >> (8 * k)) & 255;
                // Each channel is blended separately and its fraction cut off: from 0 to 255 at t
                // = 0.75 gives 191.25, stored as 191. Rounding to nearest would differ in some
                // pixels.
                v |= static_cast<uint32_t>(p * (1 - t) + q * t) << (8 * k);
              }
              m.frames[0][static_cast<size_t>(y) * m.width + x] = v;
            }
          }
        }
        ASSERT_EQ(made, slots);
        model[slots++] = m;
        break;
      }
      case 1: {
        const double copy = CallReal("background_duplicate", {Real(a)});
        if (hasA) {
          ASSERT_EQ(copy, slots);
          model[slots++] = model[a];
        } else {
          EXPECT_EQ(copy, -1);
          EXPECT_TRUE(Reported("Trying to duplicate non-existing background.")) << Errors();
        }
        break;
      }
      case 2:
        Call("background_assign", {Real(a), Real(b)});
        // The destination need not hold a background, it only has to lie within the table.
        // Assigning to a deleted slot brings it back, and the model gains an entry for it.
        if (hasB && a >= 0 && a < slots) {
          model[a] = model[b];
        } else {
          EXPECT_TRUE(Reported("Error assigning a background.")) << Errors();
        }
        break;
      case 3:
        Call("background_set_alpha_from_background", {Real(a), Real(b)});
        if (hasA && hasB) {
          // Copied first, since a background may take its alpha from itself, and the model should
          // read the pixels as they were before the change.
          const PixelModel from = model[b];
          PixelModel& to = model[a];
          ModelAlphaFrom(to.frames[0], to.width, to.height, from.frames[0], from.width, from.height);
        }
        break;
      case 4:
        // A missing background answers 0 here, where sprite_delete answers -1.
        EXPECT_EQ(CallReal("background_delete", {Real(a)}), hasA ? 1 : 0);
        model.erase(a);
        break;
      default:
        std::filesystem::remove(saved);
        Call("background_save", {Real(a), Str("saved.png")});
        if (hasA) {
          const PixelModel& m = model[a];
          const DecodedImage image = SavedImage(saved);
          ASSERT_EQ(image.width, m.width);
          ASSERT_EQ(image.height, m.height);
          EXPECT_EQ(WrongPixels(image, m.width,
                                [&](int32_t x, int32_t y) {
                                  return m.frames[0][static_cast<size_t>(y) * m.width + x];
                                }),
                    0);
          ++filesChecked;
        } else {
          EXPECT_TRUE(Reported("Trying to save non-existing background bitmap.")) << Errors();
          // The old file was removed above, so this shows that the refused save did not create
          // one.
          EXPECT_FALSE(std::filesystem::exists(saved));
        }
        break;
    }
    // As in the sprite test, every background is compared after every round, so a change to one
    // that shows in another is found at once.
    for (const auto& [index, m] : model) {
      SCOPED_TRACE(testing::Message() << "background " << index);
      ASSERT_EQ(CallReal("background_get_width", {Real(index)}), m.width);
      ASSERT_EQ(CallReal("background_get_height", {Real(index)}), m.height);
      const CBackground* bg = Background_Data(index);
      ASSERT_TRUE(bg != nullptr && bg->bitmap != nullptr);
      ASSERT_TRUE(std::equal(m.frames[0].begin(), m.frames[0].end(), bg->bitmap->GetData()));
    }
  }
  // At least one PNG must have been compared, or the save part of the test proved nothing.
  EXPECT_GT(filesChecked, 0);
  Paths_SetSavePrePend(nullptr);
}

}  // namespace sprite_resource_builtins_test
