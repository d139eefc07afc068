// The sprite table and the SPRT chunk: every header layout, empty slots, damaged counts and
// offsets, names through deletions, masks from the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "runner/Graphics/Texture.h"
#include "runner/Sprite/CSprite.h"
#include "runner/Sprite/Sprite.h"
#include "tests/runner/Graphics/TexturePageFixture.h"
#include "tests/runner/Sprite/SpriteFixture.h"
#include "tests/runner/Sprite/VectorFixture.h"
#include "testkit/ConsoleCapture.h"

namespace sprite_table_test {

// Gives each test an empty sprite table and empty texture pages, since both are global and outlive
// a test. The tests build a data file in memory, often overwrite words in it, load it and query
// the table. Console output is captured for the whole test, so a test that compares messages
// clears the capture just before the load.
class SpriteTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Sprite_FreeTable();
    TexturePages_Reset();
  }
  void TearDown() override {
    Sprite_FreeAll();
    TexturePages_Reset();
    Texture_FreeAll();
    // Fields of the global g_GameFile, which would otherwise carry over into the next test of the
    // same process.
    g_GameFile.secondGeneration = false;
    g_GameFile.corruption.clear();
  }
  ConsoleCapture consoles_;
};

// One header layout and what must be read from it. The value in frames is used twice: the strip is
// written with that count and the loaded sprite must report it.
struct LayoutCase {
  const char* name;
  bool secondGeneration;
  bool extended;
  int32_t frames;  // expected
  float speed;
  int32_t speedType;
};

class SpriteLayoutTest : public SpriteTableTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(SpriteLayoutTest, ReadsTheEntry) {
  const LayoutCase& c = GetParam();
  sprfix::SpriteFile f;
  f.secondGeneration = c.secondGeneration;
  datafile::SpriteDef s = sprfix::Strip("spr_hero", 6, 5, 1, c.frames, 2, 3);
  s.bboxLeft = 1, s.bboxTop = 0, s.bboxRight = 4, s.bboxBottom = 3;
  s.collisionKind = 2;
  s.smooth = true;
  s.preload = false;
  s.bboxMode = 2;
  s.extendedHeader = c.extended;
  // Written in each case, but only the extended second-generation header is expected to yield 15
  // and 1; the other layouts report 30 and 0.
  s.playbackSpeed = 15.0f;
  s.playbackSpeedType = 1;
  // The empty slot in front makes the sprite's index 1, so a loader that packed the sprites
  // together would fail. It also sets the slot count, 2, apart from the loaded count, 1.
  f.sprites = {std::nullopt, s};
  f.pages = {{0, 0, datafile::RawImage(8, 8, texfix::Numbered(8, 8))}};
  // The strip starts at item 1, so item 0 belongs to no frame and an index off by one shows up in
  // the pointer comparison.
  f.items = {{0, 0, 6, 5, 0, 0, 6, 5, 6, 5, 0}, {1, 1, 6, 5, 0, 0, 6, 5, 6, 5, 0}, {2, 2, 6, 5, 0, 0, 6, 5, 6, 5, 0}};
  ASSERT_TRUE(f.Build()) << f.file.error;
  ASSERT_TRUE(f.Load()) << g_GameFile.corruption;
  ASSERT_EQ(Sprite_Number(), 2);
  EXPECT_EQ(Sprite_CountLoaded(), 1);
  const CSprite* sp = Sprite_Data(1);
  ASSERT_NE(sp, nullptr);
  EXPECT_STREQ(Sprite_Name(1), "spr_hero");
  EXPECT_EQ(Sprite_Find("spr_hero"), 1);
  EXPECT_EQ(sp->index, 1);
  EXPECT_STREQ(sp->name, "spr_hero");
  EXPECT_EQ(sp->width, 6);
  EXPECT_EQ(sp->height, 5);
  EXPECT_EQ(sp->xOrigin, 2);
  EXPECT_EQ(sp->yOrigin, 3);
  EXPECT_EQ(sp->bbox.left, 1);
  EXPECT_EQ(sp->bbox.top, 0);
  EXPECT_EQ(sp->bbox.right, 4);
  EXPECT_EQ(sp->bbox.bottom, 3);
  // Collision kind 2 is the rotated rectangle; kind 1 would be the precise one.
  EXPECT_TRUE(sp->IsRotatedRect());
  EXPECT_FALSE(sp->IsPrecise());
  EXPECT_EQ(sp->smooth, 1);
  EXPECT_EQ(sp->preload, 0);
  EXPECT_EQ(sp->bboxMode, 2);
  EXPECT_EQ(sp->frameCount, c.frames);
  ASSERT_EQ(sp->pageItems.size(), static_cast<size_t>(c.frames));
  for (int32_t i = 0; i < c.frames; ++i) EXPECT_EQ(sp->pageItems[static_cast<size_t>(i)], TexturePageItem_Get(1 + i));
  EXPECT_EQ(sp->playbackSpeed, c.speed);
  EXPECT_EQ(sp->playbackSpeedType, c.speedType);
  float speed = 0;
  int32_t type = -1;
  EXPECT_TRUE(Sprite_GetSpeed(1, &speed, &type));
  // Slot 0 is empty, so there is no speed to report.
  EXPECT_FALSE(Sprite_GetSpeed(0, &speed, &type));
}

// The last argument names each instance from the case, so the names must be unique and fit for a
// gtest name, without spaces.
INSTANTIATE_TEST_SUITE_P(Layouts, SpriteLayoutTest,
                         ::testing::Values(LayoutCase{"FirstGeneration", false, false, 2, 30.0f, 0},
                                           LayoutCase{"SecondGenerationCountInHeader", true, false, 2, 30.0f, 0},
                                           // The marker: speed fields, then the count from the body.
                                           LayoutCase{"SecondGenerationExtended", true, true, 2, 15.0f, 1},
                                           // The marker in a first-generation file reads neither.
                                           LayoutCase{"FirstGenerationExtended", false, true, 0, 30.0f, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpriteTableTest, AnEmptySlotHasNoSpriteAndNoName) {
  sprfix::SpriteFile f;
  f.sprites = {std::nullopt, sprfix::Strip("spr_a", 1, 1, 0, 0)};
  ASSERT_TRUE(f.Build());
  ASSERT_TRUE(f.LoadSprites());
  EXPECT_FALSE(Sprite_Exists(0));
  EXPECT_EQ(Sprite_Data(0), nullptr);
  // Slot 0 is empty, -1 lies below the table and 2 just past its two slots; all three get the same
  // placeholder instead of a null pointer.
  EXPECT_STREQ(Sprite_Name(0), "<undefined>");
  EXPECT_STREQ(Sprite_Name(-1), "<undefined>");
  EXPECT_STREQ(Sprite_Name(2), "<undefined>");
  EXPECT_EQ(Sprite_Find(""), -1);
  EXPECT_EQ(Sprite_Find(nullptr), -1);
  EXPECT_TRUE(Sprite_Exists(1));
  int32_t w = 0, h = 0, x = 0, y = 0;
  EXPECT_FALSE(Sprite_GetGeometry(0, &w, &h, &x, &y));
  EXPECT_EQ(Sprite_GetFrameCount(0), 0);
}

TEST_F(SpriteTableTest, CullRadiusIsTheFarthestCornerRoundedUp) {
  sprfix::SpriteFile f;
  // The distance is measured from the origin to the corners: an origin of -20 with width 10 puts
  // the right side 30 away. For "far", 1 - INT32_MIN already exceeds int32, so the sums need a
  // wider type.
  f.sprites = {sprfix::Strip("one", 1, 1, 0, 0), sprfix::Strip("centred", 32, 32, 0, 0, 16, 16),
               sprfix::Strip("outside", 10, 10, 0, 0, -20, 0),
               sprfix::Strip("far", 1, 1, 0, 0, INT32_MIN, INT32_MAX),
               sprfix::Strip("huge", INT32_MAX, INT32_MAX, 0, 0)};
  ASSERT_TRUE(f.Build());
  ASSERT_TRUE(f.LoadSprites());
  EXPECT_EQ(Sprite_Data(0)->cullRadius, 2);   // ceil(sqrt 2)
  EXPECT_EQ(Sprite_Data(1)->cullRadius, 23);  // ceil(sqrt 512)
  EXPECT_EQ(Sprite_Data(2)->cullRadius, 32);  // ceil(sqrt(30² + 10²))
  // A file's origin or size at the int32 ends: the radius stops at the largest there is.
  EXPECT_EQ(Sprite_Data(3)->cullRadius, INT32_MAX);
  // The corner lies about 1.41 * INT32_MAX away, so the rounded result has to be clamped before it
  // is stored.
  EXPECT_EQ(Sprite_Data(4)->cullRadius, INT32_MAX);
}

// A damaged entry's size of INT32_MIN has no last pixel below it: the full-image and automatic
// boxes keep INT32_MIN rather than overflow.
TEST_F(SpriteTableTest, TheBoxOfTheLowestSizeStaysInRange) {
  datafile::SpriteDef lowest;
  lowest.name = "lowest";
  lowest.width = INT32_MIN;
  lowest.height = INT32_MIN;
  sprfix::SpriteFile f;
  f.sprites = {lowest};
  ASSERT_TRUE(f.Build());
  ASSERT_TRUE(f.LoadSprites());
  CSprite* s = Sprite_Data(0);
  // Mode 1 is the full-image box, whose right and bottom would be size - 1.
  s->SetBBoxMode(1);
  EXPECT_EQ(s->bbox.right, INT32_MIN);
  EXPECT_EQ(s->bbox.bottom, INT32_MIN);
  EXPECT_EQ(s->bbox.left, 0);
}

TEST_F(SpriteTableTest, DamagedCountsAndOffsetsAreRefusedOrDropped) {
  {
    sprfix::SpriteFile f;
    f.sprites = {sprfix::Strip("a", 1, 1, 0, 0)};
    ASSERT_TRUE(f.Build());
    // The chunk starts with its sprite count. A count the chunk cannot hold refuses the whole
    // load, while the damage in the blocks below costs a single sprite its contents.
    f.PutU32(f.Chunk("SPRT").payloadOffset, 1000);
    EXPECT_FALSE(f.LoadSprites());
    EXPECT_EQ(g_GameFile.corruption, "SPRT: sprite list of 1000 sprites runs past its chunk");
  }
  {
    // An entry offset past the end of the file leaves an empty-headed sprite, never a crash.
    sprfix::SpriteFile f;
    f.sprites = {sprfix::Strip("a", 1, 1, 0, 0), sprfix::Strip("b", 1, 1, 0, 0)};
    ASSERT_TRUE(f.Build());
    // The word after the count is the offset of sprite 0; sprite 1 keeps its own and must still be
    // found.
    f.PutU32(f.Chunk("SPRT").payloadOffset + 4, static_cast<uint32_t>(f.file.bytes.size() + 100));
    EXPECT_TRUE(f.LoadSprites());
    ASSERT_NE(Sprite_Data(0), nullptr);
    EXPECT_EQ(Sprite_Data(0)->frameCount, 0);
    EXPECT_EQ(Sprite_Find("b"), 1);
  }
  {
    // A frame count running past the file: no frames.
    sprfix::SpriteFile f;
    f.secondGeneration = false;
    f.sprites = {sprfix::Strip("a", 4, 4, 0, 1)};
    f.items = {{0, 0, 4, 4, 0, 0, 4, 4, 4, 4, 0}};
    ASSERT_TRUE(f.Build());
    // Byte 56 of this header holds the frame count; 0x10000000 is the 268435456 named in the
    // message.
    f.PutU32(f.Named("SPRT/0") + 56, 0x10000000u);
    consoles_.Clear();
    EXPECT_TRUE(f.LoadSprites());
    EXPECT_EQ(Sprite_Data(0)->frameCount, 0);
    EXPECT_TRUE(Sprite_Data(0)->pageItems.empty());
    EXPECT_EQ(consoles_.Debug(), "Sprite a: frame list of 268435456 frames lies outside the file\n");
  }
}

TEST_F(SpriteTableTest, ANameReferenceOfZeroIsNoName) {
  sprfix::SpriteFile f;
  f.sprites = {sprfix::Strip("spr_a", 3, 2, 0, 0), sprfix::Strip("spr_b", 1, 1, 0, 0)};
  ASSERT_TRUE(f.Build());
  // The entry's first word is its name reference. Only that changes, so the size and the next
  // sprite must read as usual.
  f.PutU32(f.Named("SPRT/0"), 0);
  // What a read of offset 0 would take for a name: "FORM" and the size bytes up to their first NUL.
  const auto* start = reinterpret_cast<const char*>(f.file.bytes.data());
  const std::string atStart(start, std::find(start, start + f.file.bytes.size(), '\0'));
  ASSERT_EQ(atStart.compare(0, 4, "FORM"), 0);
  ASSERT_TRUE(f.LoadSprites());
  const CSprite* sp = Sprite_Data(0);
  ASSERT_NE(sp, nullptr) << "the sprite is still read";
  EXPECT_EQ(sp->width, 3);
  EXPECT_EQ(sp->height, 2);
  EXPECT_STREQ(Sprite_Name(0), "");
  // An empty string rather than null, so the name can be passed on as a C string.
  ASSERT_NE(sp->name, nullptr);
  EXPECT_STREQ(sp->name, "");
  // The bytes at the start of the file must not have become a findable name.
  EXPECT_EQ(Sprite_Find(atStart.c_str()), -1);
  EXPECT_EQ(Sprite_Find("FORM"), -1);
  EXPECT_EQ(Sprite_Find("spr_b"), 1);
  EXPECT_STREQ(Sprite_Name(1), "spr_b");
}

TEST_F(SpriteTableTest, DeletingKeepsEveryOtherNameFindable) {
  sprfix::SpriteFile f;
  std::vector<std::string> names;
  for (int i = 0; i < 40; ++i) {
    names.push_back("spr_" + std::to_string(i * 7));
    f.sprites.push_back(sprfix::Strip(names.back().c_str(), 1, 1, 0, 0));
  }
  ASSERT_TRUE(f.Build());
  ASSERT_TRUE(f.LoadSprites());
  // Takes two neighbours, the last slot and the first, and deletes each twice to show that the
  // second call reports failure.
  for (int gone : {3, 17, 18, 39, 0}) {
    EXPECT_TRUE(Sprite_Delete(gone));
    EXPECT_FALSE(Sprite_Delete(gone)) << "already empty";
    EXPECT_EQ(Sprite_Find(names[static_cast<size_t>(gone)].c_str()), -1);
    EXPECT_STREQ(Sprite_Name(gone), "<undefined>");
  }
  int32_t found = 0;
  // Deleted names answer -1 and are skipped; each of the 40 - 5 = 35 left must still lead to its
  // own slot, which a deletion that disturbed other names would break.
  for (int i = 0; i < 40; ++i) {
    const int32_t at = Sprite_Find(names[static_cast<size_t>(i)].c_str());
    if (at >= 0) {
      EXPECT_EQ(at, i);
      ++found;
    }
  }
  EXPECT_EQ(found, 35);
  EXPECT_EQ(Sprite_Number(), 40) << "slots are never compacted";
  EXPECT_EQ(Sprite_CountLoaded(), 35);
  EXPECT_FALSE(Sprite_Delete(40));
  EXPECT_FALSE(Sprite_Delete(-1));
}

TEST_F(SpriteTableTest, PackedMasksUnpackOnFirstTest) {
  // A 10 x 2 precise sprite: row 0 solid only at x 0 and 9, row 1 solid at x 8 (bits across a byte).
  sprfix::SpriteFile f;
  datafile::SpriteDef s = sprfix::Strip("spr_mask", 10, 2, -1, 0);
  // Two frames without a page item, against a single mask below, so both frames have to share it.
  s.frames = {-1, -1};
  s.collisionKind = 1;
  std::vector<uint8_t> solid(20, 0);
  // Indexed as y * 10 + x, so 18 is x 8 of row 1.
  solid[0] = solid[9] = solid[18] = 1;
  s.masks = datafile::PackSpriteMask(10, 2, solid);
  // Two bytes a row: x 9 is bit 6 of the second byte, 0x40, and x 8 is its top bit, 0x80.
  ASSERT_EQ(s.masks, (std::vector<uint8_t>{0x80, 0x40, 0x00, 0x80}));
  s.maskCount = 1;
  f.sprites = {s};
  ASSERT_TRUE(f.Build());
  ASSERT_TRUE(f.LoadSprites());
  SpriteCollisionData* c = Sprite_CollisionData(0);
  ASSERT_EQ(c, Sprite_Data(0)) << "collision reads the table";
  // Loading leaves the masks packed; the first point test in the loop below unpacks them. Moving a
  // query above this line would break the check.
  EXPECT_EQ(c->masksBuilt, 0);
  for (int32_t x = 0; x < 10; ++x) {
    for (int32_t y = 0; y < 2; ++y) {
      // Frame 1 has no mask of its own and must answer from the only one.
      EXPECT_EQ(c->CollidePoint(1, 0, 0, 1, 1, 0, x, y), solid[static_cast<size_t>(y * 10 + x)] != 0) << x << "," << y;
    }
  }
  EXPECT_EQ(c->maskCount, 1);
  EXPECT_EQ(c->masksPerFrame, 0) << "one mask for two frames";

  // A mask count claiming more masks than the chunk holds: the masks are dropped and the sprite
  // is solid over its box.
  Sprite_FreeTable();
  // The pointer c belongs to the table just freed, so the second half fetches the data again.
  sprfix::SpriteFile g;
  s.maskCount = 0x7FFFFFFF;
  g.sprites = {s, sprfix::Strip("after", 1, 1, 0, 0)};
  ASSERT_TRUE(g.Build());
  consoles_.Clear();
  ASSERT_TRUE(g.LoadSprites());
  EXPECT_EQ(consoles_.Debug(), "Sprite spr_mask: 2147483647 masks run past the sprite chunk\n");
  // Pixel (5, 0) is clear in the mask, so a hit here shows that the mask is no longer consulted.
  EXPECT_TRUE(Sprite_CollisionData(0)->CollidePoint(0, 0, 0, 1, 1, 0, 5, 0));
  EXPECT_EQ(Sprite_CollisionData(0)->maskCount, 0);
  // The sprite after the damaged one must still load.
  EXPECT_EQ(Sprite_Find("after"), 1);
}

TEST_F(SpriteTableTest, AnInvalidSkeletonIsReportedAndKept) {
  sprfix::SpriteFile f;
  datafile::SpriteDef s = sprfix::Strip("spr_spine", 4, 4, 0, 0);
  s.extendedHeader = true;
  s.kind = 2;
  // With a body of zeros the skeleton cannot be built. That is reported on the main console, yet
  // the load succeeds and the slot stays a skeleton.
  s.body = std::vector<uint8_t>(24, 0);
  f.sprites = {s};
  ASSERT_TRUE(f.Build());
  consoles_.Clear();
  ASSERT_TRUE(f.LoadSprites());
  const CSprite* sp = Sprite_Data(0);
  ASSERT_NE(sp, nullptr);
  // The frame count of a skeleton is the largest int32, so code that loops or allocates by
  // frameCount has to exclude skeletons.
  EXPECT_EQ(sp->frameCount, 2147483647);
  EXPECT_TRUE(Sprite_IsSkeleton(0));
  const std::string bangs(77, '!');
  EXPECT_EQ(consoles_.Main(), bangs + "\n" + bangs + "\nSpine Error Detected: spr_spine - atlas holds no page\n" +
                                  bangs + "\n" + bangs + "\n");
}

TEST_F(SpriteTableTest, TexturesAreMadeOnlyForFramesTheSpriteHolds) {
  // A skeleton's frame count is 2147483647: one texture slot per counted frame would be 8 GB.
  sprfix::SpriteFile f;
  datafile::SpriteDef skeleton = sprfix::Strip("spr_spine", 4, 4, 0, 0);
  skeleton.extendedHeader = true;
  skeleton.kind = 2;
  skeleton.body = std::vector<uint8_t>(24, 0);
  datafile::SpriteDef vector = sprfix::Strip("spr_vec", 1, 1, 0, 0);
  vector.extendedHeader = true;
  vector.kind = 1;
  std::vector<uint8_t> body = {6, 0, 0, 0};
  const auto data = vecfix::Data(vecfix::Square{});
  body.insert(body.end(), data.begin(), data.end());
  vector.body = body;
  f.secondGeneration = false;
  f.sprites = {skeleton, vector, sprfix::Strip("spr_strip", 2, 2, 0, 2)};
  f.items = {{0, 0, 2, 2, 0, 0, 2, 2, 2, 2, 0}, {2, 0, 2, 2, 0, 0, 2, 2, 2, 2, 0}};
  f.pages = {{0, 0, datafile::RawImage(4, 2, texfix::Numbered(4, 2))}};
  ASSERT_TRUE(f.Build()) << f.file.error;
  ASSERT_TRUE(f.Load()) << g_GameFile.corruption;
  ASSERT_EQ(Sprite_Data(0)->frameCount, 2147483647);
  ASSERT_EQ(Sprite_Data(1)->kind, kSpriteKind_Vector);
  ASSERT_EQ(Sprite_Data(1)->frameCount, 1);
  // All three kinds end with empty texture and bitmap lists: the skeleton and the vector hold no
  // bitmap frames, and the strip draws from its page items.
  Sprite_InitTextures();
  for (int32_t i = 0; i < 3; ++i) {
    const CSprite* sp = Sprite_Data(i);
    EXPECT_TRUE(sp->textures.empty()) << Sprite_Name(i) << " holds " << sp->textures.size();
    EXPECT_TRUE(sp->bitmaps.empty()) << Sprite_Name(i);
  }
  EXPECT_EQ(Sprite_Data(0)->GetFrameTexture(0), -1);
  // The last index the count admits. A bounds check against frameCount alone would let it through
  // to an empty list.
  EXPECT_EQ(Sprite_Data(0)->GetFrameTexture(2147483646), -1);
  EXPECT_EQ(Sprite_Data(1)->GetFrameTexture(0), -1);
  // The strip still draws from its items in the file.
  EXPECT_EQ(Sprite_Data(2)->pageItems.size(), 2u);
  // The items belong to the texture pages, so the sprite must not free them.
  EXPECT_EQ(Sprite_Data(2)->ownsPageItems, 0);
  EXPECT_NE(Sprite_Data(2)->GetFrameTexture(1), -1);
}

// Damaged words anywhere in the sprite chunk (counts, offsets, sizes, kinds): loading and every
// mask, box and texture query on what was loaded stay inside the file and the masks.
TEST_F(SpriteTableTest, DamagedWordsInTheChunkNeverReadOutsideIt) {
  // Each 10 x 3 mask packs into 2 * 3 = 6 bytes. The first is solid and the second clear, 12 bytes
  // in all.
  datafile::SpriteDef masked = sprfix::Strip("spr_mask", 10, 3, 0, 2, 4, 1);
  masked.collisionKind = 1;
  masked.masks = datafile::PackSpriteMask(10, 3, std::vector<uint8_t>(30, 1));
  const std::vector<uint8_t> second = datafile::PackSpriteMask(10, 3, std::vector<uint8_t>(30, 0));
  masked.masks.insert(masked.masks.end(), second.begin(), second.end());
  masked.maskCount = 2;
  datafile::SpriteDef vector = sprfix::Strip("spr_vec", 1, 1, 0, 0);
  vector.extendedHeader = true;
  vector.kind = 1;
  std::vector<uint8_t> body = {8, 0, 0, 0, 1, 0, 0, 0};
  body.insert(body.end(), 4, 0);
  const auto data = vecfix::Data(vecfix::Square{});
  body.insert(body.end(), data.begin(), data.end());
  vector.body = body;
  datafile::SpriteDef skeleton = sprfix::Strip("spr_spine", 4, 4, 0, 0);
  skeleton.extendedHeader = true;
  skeleton.kind = 2;
  skeleton.body = std::vector<uint8_t>(24, 0);
  // A fixed seed repeats the same damage on each run. The shift drops the weak low bits and leaves
  // 31, so next() never has its top bit set; words with that bit come from the table below.
  uint64_t seed = 0x5eed;
  const auto next = [&seed] {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<uint32_t>(seed >> 33);
  };
  // Values around the limits of signed and unsigned counts, which purely random words would rarely
  // hit.
  const uint32_t words[] = {0, 1, 2, 7, 8, 0x7FFFFFFF, 0x80000000u, 0xFFFFFFFFu, 0xFFFFFFFEu, 0x10000, 64};
  for (int32_t round = 0; round < 400; ++round) {
    // Clears what the last round left, including a round that stopped early at a refused load.
    Sprite_FreeTable();
    TexturePages_Reset();
    sprfix::SpriteFile f;
    // Alternates the two file generations, so the same sprites are damaged under both ways of
    // reading the header.
    f.secondGeneration = (round & 1) == 0;
    f.sprites = {masked, std::nullopt, vector, skeleton, sprfix::Strip("spr_strip", 2, 2, 2, 1)};
    f.items = {{0, 0, 2, 2, 0, 0, 10, 3, 10, 3, 0}, {2, 0, 2, 2, 0, 0, 10, 3, 10, 3, 0}, {0, 0, 2, 2, 0, 0, 2, 2, 2, 2, 0}};
    f.pages = {{0, 0, datafile::RawImage(4, 2, texfix::Numbered(4, 2))}};
    ASSERT_TRUE(f.Build()) << f.file.error;
    const datafile::ChunkInfo& chunk = f.Chunk("SPRT");
    const uint32_t damaged = 1 + next() % 4;
    for (uint32_t d = 0; d < damaged; ++d) {
      // Picks an aligned word inside the chunk, the first one being the sprite count. One to four
      // words are damaged per round, and the same word may be hit twice.
      const uint32_t at = chunk.payloadOffset + 4 * (next() % static_cast<uint32_t>(chunk.size / 4));
      const uint32_t value = (next() & 1) != 0 ? words[next() % std::size(words)] : next();
      f.PutU32(at, value);
    }
    // A third of the rounds also flip single bits, reaching inside names and vector data.
    if (round % 3 == 0) {
      for (int32_t k = 0; k < 12; ++k) {
        f.file.bytes[chunk.payloadOffset + next() % chunk.size] ^= static_cast<uint8_t>(1u << (next() % 8));
      }
    }
    consoles_.Clear();
    // Refusing the file is an accepted outcome, so the round ends without a failure.
    if (!f.Load()) continue;
    for (int32_t i = 0; i < Sprite_Number(); ++i) {
      CSprite* sp = Sprite_Data(i);
      if (sp == nullptr) continue;
      const CollisionRect box = {-8, -8, 24, 24};
      // The answers are ignored; these calls matter for the memory they touch. Frames 1, -3 and 2
      // may lie outside the count and must wrap, and the mix of plain, mirrored, scaled and turned
      // placements reaches different scans.
      sp->CollidePoint(1, 4, 4, 1, 1, 0, 5, 5);
      sp->CollidePoint(-3, 4, 4, -2, 0.5f, 33, 5, 5);
      sp->CollideRect(2, box, 4, 4, 1, 1, 0, box);
      sp->CollideRect(2, box, 4, 4, 1.5f, -1, 90, box);
      sp->CollideEllipse(0, box, 4, 4, 1, 1, 0, box);
      sp->CollideLine(0, box, 4, 4, 1, 1, 0, -8, -3, 24, 11);
      // The sprite is tested against itself, two different frames and placements at once.
      PreciseCollision(sp, 0, box, 4, 4, 1, 1, 0, sp, 1, box, 5, 5, -1, 2, 45);
      // Damage can leave an enormous frame count, so the work on frames is kept to bitmap sprites
      // with fewer than 1000.
      if (sp->kind == kSpriteKind_Bitmap && sp->frameCount < 1000) {
        // Frame indices from below zero to possibly past the end, none of which may read outside
        // the frame lists.
        for (int32_t frame = -1; frame <= 2; ++frame) sp->GetFrameTexture(frame);
        sp->ComputeBoundingBox();
      }
    }
    Sprite_InitTextures();
    Sprite_FreeAll();
    Texture_FreeAll();
  }
}

}  // namespace sprite_table_test
