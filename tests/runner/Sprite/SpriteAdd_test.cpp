// Adding and replacing sprites from image files in the sandbox: the save area first, then the
// game bundle; strips split into frames; failed loads leave the table as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runner/Graphics/Texture.h"
#include "runner/Graphics_API/Bitmap.h"
#include "runner/Graphics_API/ImageDecode.h"
#include "runner/Platform/AsyncRequests.h"
#include "runner/Sprite/CSprite.h"
#include "runner/Support/CDS_Map.h"
#include "runner/Sprite/Sprite.h"
#include "runner/Support/Paths.h"
#include "testkit/ConsoleCapture.h"
#include "testkit/ScratchDir.h"

namespace fs = std::filesystem;

namespace sprite_add_test {

// Runs the sprite table's add, replace, duplicate, assign and delete calls against real image
// files under a scratch root. Write puts files below that root, Png makes images whose pixels tell
// their own column, and the path settings made in SetUp let bare file names be found. The table
// and the paths outlive a single test, so SetUp and TearDown both clear sprites; the fixed indices
// and names expected below rely on starting from an empty table. Downloads are not fetched: the
// last two tests build a finished request by hand and pass it to the callback.
class SpriteAddTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Sprites left by another suite would shift the indices, and tests here expect the first add
    // to return 0.
    Sprite_FreeTable();
    fs::create_directories(dir_.path() / "save");
    fs::create_directories(dir_.path() / "game");
    root_ = fs::weakly_canonical(dir_.path()).string();
    Paths_SetSavePrePend((root_ + "/save/").c_str());
    // Only the folder part matters here: data.win is never written, yet files under game/ are
    // found through it.
    Paths_SetDataFilePath((root_ + "/game/data.win").c_str());
  }
  void TearDown() override {
    Sprite_FreeAll();
    Texture_FreeAll();
    Paths_SetSavePrePend("");
    Paths_SetDataFilePath("");
  }
  void Write(const std::string& where, const std::vector<uint8_t>& bytes) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // a test loads the file. The path is relative to the root, so a name without a folder lands
    // beside save/ and game/.
    std::ofstream(root_ + "/" + where, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                                static_cast<std::streamsize>(bytes.size()));
  }
  // A w x h PNG, opaque, pixel (x, y) coloured by x.
  static std::vector<uint8_t> Png(int32_t w, int32_t h) {
    std::vector<uint32_t> px(static_cast<size_t>(w * h));
    // The column number sits in the low byte, so it stays readable only up to x = 255; the widest
    // image here is 100.
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) px[static_cast<size_t>(y * w + x)] = 0xFF000000u | static_cast<uint32_t>(x);
    std::vector<uint8_t> out;
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and this
    // function has to return the bytes.
    EXPECT_TRUE(ImageEncode_PNG(px.data(), w, h, &out));
    return out;
  }
  testkit::ScratchDir dir_{"sprite_add"};
  std::string root_;
  ConsoleCapture consoles_;
};

// The first field is the frame count asked for; the other two are what the sprite should end up
// with.
struct StripCase {
  int32_t frames;
  int32_t frameCount;
  int32_t frameWidth;
};

TEST_F(SpriteAddTest, AStripSplitsIntoFramesOfWholePixels) {
  Write("game/strip.png", Png(100, 4));
  // Width 100 in 3 frames gives 33 whole pixels each, and the last column is dropped. Counts of 0
  // and -2 both act as one frame of 100, and 4 divides evenly into 25.
  for (const StripCase& c : {StripCase{3, 3, 33}, StripCase{0, 1, 100}, StripCase{-2, 1, 100}, StripCase{4, 4, 25}}) {
    SCOPED_TRACE(c.frames);
    // Sprites pile up over the cases, so each add should append at the current count: 0, 1, 2,
    // then 3.
    const int32_t before = Sprite_Number();
    const int32_t index = Sprite_Add("strip.png", c.frames, false, false, false, false, 5, 6);
    ASSERT_EQ(index, before);
    const CSprite* s = Sprite_Data(index);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->frameCount, c.frameCount);
    EXPECT_EQ(s->width, c.frameWidth);
    EXPECT_EQ(s->height, 4);
    EXPECT_EQ(s->xOrigin, 5);
    EXPECT_EQ(s->yOrigin, 6);
    EXPECT_EQ(s->index, index);
    const std::string name = "__newsprite" + std::to_string(index);
    EXPECT_STREQ(Sprite_Name(index), name.c_str());
    EXPECT_EQ(Sprite_Find(name.c_str()), index);
    // Frame 1 starts at x = frame width in the strip.
    if (c.frameCount > 1) {
      // The mask drops alpha and leaves the source column: 33 for three frames, 25 for four.
      EXPECT_EQ(s->bitmaps[1]->pixels[0] & 0xFFu, static_cast<uint32_t>(c.frameWidth));
    }
  }
}

TEST_F(SpriteAddTest, TheSaveAreaComesBeforeTheBundle) {
  Write("game/same.png", Png(8, 2));
  Write("save/same.png", Png(6, 2));
  // The two files differ only in width, so 6 shows that the save copy was read and 8 would mean
  // the bundle's.
  EXPECT_EQ(Sprite_Data(Sprite_Add("same.png", 1, false, false, false, false, 0, 0))->width, 6);
}

TEST_F(SpriteAddTest, FailedAddsLeaveTheTableAsItWas) {
  Write("game/text.png", std::vector<uint8_t>{'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'});
  // A PNG header claiming a 20000 x 20000 image: refused before anything is allocated.
  std::vector<uint8_t> huge = Png(1, 1);
  // 20000 is 0x4E20, stored big-endian as PNG requires. Width and height are at bytes 16 and 20,
  // after the 8-byte signature and the header chunk's length and type.
  const uint8_t side[4] = {0x00, 0x00, 0x4E, 0x20};
  std::copy(side, side + 4, huge.begin() + 16);
  std::copy(side, side + 4, huge.begin() + 20);
  Write("game/huge.png", huge);
  // A valid image, so "../outside.png" is refused for leaving its folder and not for its contents.
  Write("outside.png", Png(2, 2));
  // The upper-case HTTP name gets no slot, unlike the lower-case address in the next test.
  for (const char* file : {"missing.png", "text.png", "huge.png", "../outside.png", "HTTP://host/a.png", "art.tbs"}) {
    SCOPED_TRACE(file);
    EXPECT_EQ(Sprite_Add(file, 1, false, false, false, false, 0, 0), -1);
    EXPECT_EQ(Sprite_Number(), 0);
  }
  EXPECT_EQ(Sprite_Add(nullptr, 1, false, false, false, false, 0, 0), -1);
  EXPECT_EQ(Sprite_AddAlpha("missing.png", 1, false, false, 0, 0), -1);
  EXPECT_EQ(Sprite_Number(), 0);
  EXPECT_EQ(Sprite_Find("__newsprite0"), -1);
}

TEST_F(SpriteAddTest, AUrlGetsAnEmptySpriteAtOnce) {
  const int32_t index = Sprite_Add("http://example.invalid/a.png", 2, false, false, false, false, 0, 0);
  ASSERT_EQ(index, 0);
  ASSERT_NE(Sprite_Data(0), nullptr);
  // Two frames were asked for, but the sprite has none until the download is decoded; its index
  // and name are already taken.
  EXPECT_EQ(Sprite_Data(0)->frameCount, 0);
  EXPECT_EQ(Sprite_Find("__newsprite0"), 0);
  // Slot 0 exists, so the refusal comes from the address: replacing does not start from a URL as
  // adding does.
  EXPECT_FALSE(Sprite_Replace(0, "https://example.invalid/b.png", 1, false, false, false, false, 0, 0));
}

TEST_F(SpriteAddTest, ReplaceDuplicateAssignAndDelete) {
  Write("game/a.png", Png(4, 2));
  Write("game/b.png", Png(9, 3));
  const int32_t a = Sprite_Add("a.png", 2, true, false, false, false, 0, 0);
  ASSERT_EQ(a, 0);
  EXPECT_TRUE(Sprite_Replace(a, "b.png", 3, false, false, false, false, 1, 1));
  EXPECT_EQ(Sprite_Data(a)->width, 3);
  EXPECT_EQ(Sprite_Data(a)->frameCount, 3);
  EXPECT_FALSE(Sprite_Replace(a, "missing.png", 1, false, false, false, false, 0, 0));
  EXPECT_FALSE(Sprite_Replace(5, "b.png", 1, false, false, false, false, 0, 0));
  EXPECT_EQ(Sprite_Data(a)->frameCount, 3) << "a failed replace keeps the sprite";

  const int32_t copy = Sprite_Duplicate(a);
  ASSERT_EQ(copy, 1);
  EXPECT_EQ(Sprite_Data(copy)->frameCount, 3);
  EXPECT_EQ(Sprite_Data(copy)->index, 1);
  EXPECT_STREQ(Sprite_Data(copy)->name, "__newsprite1");
  EXPECT_EQ(Sprite_Duplicate(7), -1);

  const int32_t empty = Sprite_AddEmpty();
  EXPECT_EQ(Sprite_Data(empty)->frameCount, 0);
  // Assigning copies the frames, while the target keeps the name made from its own index.
  EXPECT_TRUE(Sprite_Assign(empty, a));
  EXPECT_EQ(Sprite_Data(empty)->frameCount, 3);
  EXPECT_STREQ(Sprite_Data(empty)->name, "__newsprite2");
  // Index 9 was never allocated, so it fails both as source and as target.
  EXPECT_FALSE(Sprite_Assign(empty, 9));
  EXPECT_FALSE(Sprite_Assign(9, a));

  EXPECT_TRUE(Sprite_Delete(copy));
  // A deleted slot cannot be a source, but it can still be a target, unlike an index outside the
  // table.
  EXPECT_FALSE(Sprite_Assign(empty, copy));
  EXPECT_TRUE(Sprite_Assign(copy, a)) << "an emptied slot gets a new sprite";
  EXPECT_EQ(Sprite_Data(copy)->frameCount, 3);

  const int32_t alpha = Sprite_AddAlpha("a.png", 1, false, false, 0, 0);
  EXPECT_EQ(alpha, 3);
  EXPECT_TRUE(Sprite_ReplaceAlpha(alpha, "b.png", 1, false, false, 0, 0));
  EXPECT_EQ(Sprite_Data(alpha)->width, 9);
}

TEST_F(SpriteAddTest, AFinishedDownloadDecodesIntoItsSlot) {
  const int32_t index = Sprite_Add("http://example.invalid/a.png", 2, false, false, false, false, 0, 0);
  SpriteHttpRequest request;
  request.index = index;
  // The serial ties the request to this particular sprite, since a slot's index can be reused.
  request.serial = Sprite_Data(index)->serial;
  request.frames = 2;
  request.xOrigin = 3;
  struct Case {
    int32_t httpStatus;
    std::vector<uint8_t> body;
    int32_t frames;
    const char* debug;
  };
  const std::vector<uint8_t> png = Png(10, 2);
  // The successful case must come last: the failures expect a sprite still without frames, and the
  // checks after the loop read the decoded one. The 404 carries a valid PNG, so its status alone
  // stops the decoding, and without a message.
  for (const Case& c : {Case{404, png, 0, ""}, Case{200, {'G', 'I', 'F', '8', 0, 1}, 0,
                                                      "Failed to decode data in Sprite_Add http://example.invalid/a.png\n"},
                        Case{200, png, 2, ""}}) {
    SCOPED_TRACE(c.httpStatus);
    consoles_.Clear();
    // The request is a local shared by all three records, so no record may free it.
    auto* record = new HTTP_REQ_CONTEXT("http://example.invalid/a.png", static_cast<int32_t>(c.body.size()), nullptr,
                                        nullptr, &request, false);
    std::copy(c.body.begin(), c.body.end(), record->data);
    record->received = static_cast<int32_t>(c.body.size());
    record->httpStatus = c.httpStatus;
    int32_t map = -1;
    // Failure and success alike return 60 and fill a four-entry map, which the test destroys
    // itself.
    EXPECT_EQ(Sprite_HttpLoadCallback(record, &request, &map), 60);
    ASSERT_NE(DsMap_Get(map), nullptr);
    EXPECT_EQ(DsMap_Get(map)->Size(), 4);
    DsMap_DestroyIndex(map);
    EXPECT_EQ(Sprite_Data(index)->frameCount, c.frames);
    EXPECT_EQ(consoles_.Debug(), c.debug);
    Async_ResetForTests();
  }
  EXPECT_EQ(Sprite_Data(index)->width, 5);
  // The add passed an origin of 0, so 3 can only have come from the request. The width is 10 / 2 =
  // 5.
  EXPECT_EQ(Sprite_Data(index)->xOrigin, 3);
  EXPECT_EQ(Sprite_Data(index)->index, index);
  EXPECT_STREQ(Sprite_Data(index)->name, "__newsprite0");
}


TEST_F(SpriteAddTest, ADownloadLeavesANewSpriteInItsEmptiedSlotAlone) {
  Write("game/b.png", Png(6, 3));
  const int32_t index = Sprite_Add("http://example.invalid/a.png", 2, false, false, false, false, 0, 0);
  const int32_t other = Sprite_Add("b.png", 1, false, false, false, false, 0, 0);
  SpriteHttpRequest request;
  request.index = index;
  // Read before the delete, while the slot still holds the sprite that started the download.
  request.serial = Sprite_Data(index)->serial;
  request.frames = 2;
  // The script deletes the sprite while it downloads and assigns another into the emptied slot.
  ASSERT_TRUE(Sprite_Delete(index));
  ASSERT_TRUE(Sprite_Assign(index, other));
  const std::vector<uint8_t> png = Png(10, 2);
  auto* record = new HTTP_REQ_CONTEXT("http://example.invalid/a.png", static_cast<int32_t>(png.size()), nullptr,
                                      nullptr, &request, false);
  std::copy(png.begin(), png.end(), record->data);
  record->received = static_cast<int32_t>(png.size());
  record->httpStatus = 200;
  int32_t map = -1;
  EXPECT_EQ(Sprite_HttpLoadCallback(record, &request, &map), 60);
  ASSERT_NE(DsMap_Get(map), nullptr) << "the event still reports the download";
  DsMap_DestroyIndex(map);
  Async_ResetForTests();
  // These are b.png's values; decoding the download into the slot would have given width 5 and two
  // frames.
  EXPECT_EQ(Sprite_Data(index)->width, 6);
  EXPECT_EQ(Sprite_Data(index)->frameCount, 1);
}

}  // namespace sprite_add_test
