// Texture pages, items and groups read from a data file, the checked item handles and the quad
// helpers' geometry on the recording device.
#include "runner/Graphics/TexturePage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "runner/Animation/Skeleton.h"
#include "runner/Code/CountedArray.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Debug/DebugMessages.h"
#include "runner/Function/Function_GPU.h"
#include "runner/Function/Function_Resource.h"
#include "runner/Graphics/CullBounds.h"
#include "runner/Graphics/D3D.h"
#include "runner/Graphics/DrawColour.h"
#include "runner/Graphics/Texture.h"
#include "runner/Graphics_API/GPUTexture.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "runner/Sprite/Sprite.h"
#include "tests/runner/Animation/SkeletonFixture.h"
#include "tests/runner/Function/ResourceBuiltinsFixture.h"
#include "tests/runner/Graphics/TexturePageFixture.h"
#include "tests/runner/Graphics_API/BatchTestSupport.h"

namespace texture_page_test {

using datafile::RawImage;
using texfix::Numbered;

// Builds a small data file in memory, runs the chunk readers over it and checks what the lookups,
// builtins and draw helpers make of the result. SetUp only fills in the definitions in f. A test
// may change them before Build turns them into bytes, and may damage those bytes before Load reads
// them. The page, item, group and texture tables are global, so they are emptied on both sides of
// a test. Draw results are read from the vertices still waiting in the batch, which is why the
// drawing tests flush between one draw and the next.
class TexturePageTest : public batchtest::BatchTest {
 protected:
  void SetUp() override {
    batchtest::BatchTest::SetUp();
    Texture_FreeTable();
    TexturePages_Reset();
    f.pages = {{0, 0, RawImage(8, 8, Numbered(8, 8))}, {1, 2, RawImage(4, 4, Numbered(4, 4))}};
    // 0: page 0 untrimmed; 1: page 1 trimmed by 5 on the left; 2: a page the file does not have.
    f.items = {{0, 0, 8, 8, 0, 0, 8, 8, 8, 8, 0}, {1, 1, 2, 3, 5, 2, 2, 3, 16, 16, 1}, {0, 0, 1, 1, 0, 0, 1, 1, 1, 1, 7}};
    f.groups = {{"level1", {0}, {3, 4}, {}, {2}, {}}};
  }
  void TearDown() override {
    // Vertices a test left waiting may belong to a texture that is about to be freed, so they go
    // out before the tables are emptied.
    FlushVertexBatch();
    TexturePages_Reset();
    Texture_FreeAll();
    // Some tests change these globals, and a later test in the same process would otherwise start
    // from their values.
    g_TextureDebugLevel = 0;
    g_GameFile.secondGeneration = false;
    g_GameFile.corruption.clear();
    batchtest::BatchTest::TearDown();
  }
  // The vertices waiting in the batch.
  static const VertexTexColourPos* Pending(int32_t* count) {
    *count = g_VertexBatch.count;
    // The pointer looks straight into the batch's own storage, so it has to be read before the
    // next flush and fetched again after each new draw.
    return reinterpret_cast<const VertexTexColourPos*>(g_VertexBatch.array);
  }

  // The readers work on these bytes in place, so f has to outlive the loaded tables. As a member
  // it does: TearDown empties them before it is destroyed.
  texfix::TextureFile f;
};

TEST_F(TexturePageTest, PagesItemsAndGroupsLoadAndItemsNameRuntimeTextures) {
  ASSERT_TRUE(f.Build()) << f.file.error;
  ASSERT_TRUE(f.Load()) << TexturePage_LoadError();
  // A page index out of range is reported but does not fail the load.
  EXPECT_EQ(consoles_.Debug(), "what!!!!\n");  // item 2 names page 7 of 2
  ASSERT_EQ(TexturePage_Count(), 2);
  // File positions and runtime texture ids are separate numbers, and TexturePage_TextureId turns
  // the first into the second.
  const int32_t id0 = TexturePage_TextureId(0), id1 = TexturePage_TextureId(1);
  ASSERT_TRUE(Texture_Exists(id0));
  EXPECT_EQ(Texture_GetPage(id1)->width, 4);
  EXPECT_FLOAT_EQ(Texture_GetPage(id1)->texelWidth, 0.25f);
  // Loading the pages rewrites the item's page field from a file position to a runtime texture id.
  // Code that runs after the load must not take it for a position any more.
  EXPECT_EQ(TexturePageItem_Get(0)->texturePage, id0);
  EXPECT_EQ(TexturePageItem_Get(1)->texturePage, id1);
  EXPECT_EQ(TexturePageItem_Get(2)->texturePage, 7);  // left as it was
  // The second page asks for mipmaps (limit 2); the first does not.
  EXPECT_EQ(Texture_GetTexture(id1)->flags & kTexMipsRequested, kTexMipsRequested);
  EXPECT_EQ(Texture_GetTexture(id1)->mipLimit, 2);
  EXPECT_EQ(Texture_GetTexture(id0)->flags & kTexMipsRequested, 0u);
  const TextureGroup* g = TextureGroup_Find("level1");
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->textureCount, 1);
  // The group's page list goes through the same change from position to texture id.
  EXPECT_EQ(g->textures[0], id0);
  EXPECT_EQ(g->spriteCount, 2);
  EXPECT_EQ(g->fontCount, 1);
  EXPECT_EQ(TextureGroup_FindByTexture(id0), g);
  EXPECT_EQ(TextureGroup_FindByTexture(id1), nullptr);
  // Group names are matched with their case, so a capital letter is enough to miss.
  EXPECT_EQ(TextureGroup_Find("Level1"), nullptr);
}

TEST_F(TexturePageTest, GroupBuiltinsListWhatTheGroupHolds) {
  ASSERT_TRUE(f.Build()) << f.file.error;
  ASSERT_TRUE(f.Load()) << TexturePage_LoadError();
  int index = -1;
  // The function table outlives a single test, so the builtins are registered only if an earlier
  // test has not done it already.
  if (!Code_Function_Find("texturegroup_get_tilesets", &index)) {
    RegisterForNewerDataFiles(TextureResource_RegisterBuiltins);
  }
  // Textures come back as runtime ids, while sprites and fonts keep the numbers written in the
  // file. A group without tilesets has to give an empty array, not some other kind of value.
  const struct {
    const char* name;
    std::vector<double> expected;
  } kCases[] = {
      {"texturegroup_get_textures", {static_cast<double>(TexturePage_TextureId(0))}},
      {"texturegroup_get_sprites", {3, 4}},
      {"texturegroup_get_fonts", {2}},
      {"texturegroup_get_tilesets", {}},
  };
  for (const auto& c : kCases) {
    ASSERT_TRUE(Code_Function_Find(c.name, &index)) << c.name;
    RValue name{};
    RValue_SetString(&name, "level1");
    RValue* args[] = {&name};
    RValue result{};
    CallBuiltinByIndex(nullptr, nullptr, &result, 1, index, args);
    ASSERT_EQ(result.kind, VALUE_ARRAY) << c.name;
    std::vector<double> listed;
    const CountedArray* a = result.pArray;
    // The row count is tested before rows[0] is touched, because an array for an empty list may
    // have no row at all.
    for (int32_t i = 0; a->rowCount > 0 && i < a->rows[0].length; ++i) {
      EXPECT_EQ(a->rows[0].items[i].kind, VALUE_REAL) << c.name;
      listed.push_back(a->rows[0].items[i].val);
    }
    EXPECT_EQ(listed, c.expected) << c.name;
    RValue_Free(&result);
    RValue_Free(&name);
  }
}

// Page 1 is still defined with a mip limit of 2, but the first-generation layout does not carry
// it, so it loads as 0. The flag in f steers both the writer and, through Load, the readers, which
// keeps the two in step.
TEST_F(TexturePageTest, FirstGenerationEntriesHaveNoMipLimit) {
  f.secondGeneration = false;
  ASSERT_TRUE(f.Build());
  ASSERT_TRUE(f.Load()) << TexturePage_LoadError();
  EXPECT_EQ(Texture_GetPage(TexturePage_TextureId(0))->width, 8);
  EXPECT_EQ(Texture_GetTexture(TexturePage_TextureId(1))->mipLimit, 0);
}

// Each case overwrites one count or offset in an otherwise good file and expects the load to stop
// with a message that names the chunk and the entry.
TEST_F(TexturePageTest, CountsAndOffsetsOutsideTheChunkOrFileFailTheLoad) {
  struct Case {
    const char* name;
    // A plain function pointer is enough here because the lambdas capture nothing.
    void (*damage)(texfix::TextureFile& f);
    const char* error;
  };
  // In TXTR and TPAG a 4-byte count comes first and 4-byte offsets follow, so payload + 4 is entry
  // 0 and payload + 8 is entry 1. The page count 0x40000000 is chosen for its size: times 4 it is
  // 2^32, which would wrap to 0 in 32 bits and slip past a check done in that width.
  const Case cases[] = {
      {"page count", [](texfix::TextureFile& t) { t.PutU32(t.Chunk("TXTR").payloadOffset, 0x40000000u); },
       "TXTR: page list of 1073741824 pages runs past its chunk"},
      {"page entry offset",
       [](texfix::TextureFile& t) { t.PutU32(t.Chunk("TXTR").payloadOffset + 8, 0xFFFFFFF0u); },
       "TXTR: page 1 lies outside the file"},
      {"page data offset",
       [](texfix::TextureFile& t) { t.PutU32(*t.file.layout.Name("TXTR/0") + 8, 0x7FFFFFFFu); },
       "TXTR: data of page 0 lies outside the file"},
      {"item count", [](texfix::TextureFile& t) { t.PutU32(t.Chunk("TPAG").payloadOffset, 1000u); },
       "TPAG: item list of 1000 items runs past its chunk"},
      {"item offset",
       [](texfix::TextureFile& t) {
         // The item starts inside the file, but only 10 bytes are left there, fewer than an item
         // takes. Checking the start alone would not catch it.
         t.PutU32(t.Chunk("TPAG").payloadOffset + 4, static_cast<uint32_t>(t.file.bytes.size() - 10));
       },
       "TPAG: item 0 lies outside the file"},
      {"group list",
       [](texfix::TextureFile& t) { t.PutU32(*t.file.layout.Name("TGIN/0") + 4, 0xFFFFFF00u); },
       "TGIN: group 0 has a list outside the file"},
      {"group count", [](texfix::TextureFile& t) { t.PutU32(t.Chunk("TGIN").payloadOffset + 4, 99u); },
       "TGIN: group list runs past its chunk"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The readers run in the order TGIN, TPAG, TXTR, so a case that fails late has already filled
    // the earlier tables.
    TexturePages_Reset();
    Texture_FreeAll();
    // The damage is done to the written bytes, not to the definitions, so building again gives the
    // next case an undamaged file.
    ASSERT_TRUE(f.Build());
    c.damage(f);
    EXPECT_FALSE(f.Load());
    EXPECT_STREQ(TexturePage_LoadError(), c.error);
    // Load clears this text first, so it has to hold the message of this one failure and nothing
    // more.
    EXPECT_EQ(g_GameFile.corruption, c.error);
  }
  // A chunk said to reach past the file.
  ASSERT_TRUE(f.Build());
  // The size passed is that of the whole file, counted from the payload, so the chunk would end
  // payloadOffset bytes beyond End().
  EXPECT_FALSE(Texture_LoadPages(f.Image() + f.Chunk("TXTR").payloadOffset, f.file.bytes.size(), f.Image(), f.End()));
}

// An item offset of 0 names no item: the start of the file is the container's header, not an item
// whose page field the remap would rewrite.
TEST_F(TexturePageTest, AnItemOffsetOfZeroIsNoItem) {
  ASSERT_TRUE(f.Build());
  // This is the first entry of the offset list, just after the count.
  f.PutU32(f.Chunk("TPAG").payloadOffset + 4, 0);
  // A copy of the bytes an item at offset 0 would cover. Comparing them after the load shows that
  // the remap wrote nothing there.
  const std::vector<uint8_t> start(f.file.bytes.begin(), f.file.bytes.begin() + sizeof(TexturePageItem));
  ASSERT_TRUE(f.Load()) << TexturePage_LoadError();
  // The empty entry still counts and keeps its place, so items 1 and 2 do not move down an index.
  EXPECT_EQ(TexturePageItem_Count(), 3);
  EXPECT_EQ(TexturePageItem_Get(0), nullptr);
  EXPECT_EQ(TexturePageItem_FromHandle(kTexturePageItemHandleBase), nullptr);
  EXPECT_EQ(TexturePageItem_ToHandle(nullptr), -1);
  EXPECT_EQ(TexturePageItem_Get(1)->texturePage, TexturePage_TextureId(1));
  EXPECT_TRUE(std::equal(start.begin(), start.end(), f.file.bytes.begin()));
}

// A group chunk in a newer layout is passed over without failing the load, so the rest of the file
// stays usable.
TEST_F(TexturePageTest, NewerGroupLayoutsGiveNoGroups) {
  f.groupVersion = 2;
  ASSERT_TRUE(f.Build());
  ASSERT_TRUE(f.Load());
  EXPECT_EQ(TextureGroup_Count(), 0);
}

// Prefetching a group makes the device objects of its textures and flushing drops them. Level 1
// reports this for grouped textures only, and level 2 for the others as well.
TEST_F(TexturePageTest, GroupsNameTheirTexturesAsTheyAreUnpackedAndFlushed) {
  ASSERT_TRUE(f.Build());
  ASSERT_TRUE(f.Load());
  const int32_t id0 = TexturePage_TextureId(0), id1 = TexturePage_TextureId(1);
  g_TextureDebugLevel = 1;
  consoles_.Clear();
  ASSERT_TRUE(TextureGroup_Prefetch("level1"));
  EXPECT_NE(Texture_GetTexture(id0)->objects, nullptr);
  GR_Texture_Prefetch(Texture_GetTexture(id1));  // no group: silent at level 1
  ASSERT_TRUE(TextureGroup_Flush("level1"));
  EXPECT_EQ(Texture_GetTexture(id0)->objects, nullptr);
  const std::string n = std::to_string(id0);
  EXPECT_EQ(consoles_.Main(), "Texture unpacked - Group: \"level1\", Texture ID: " + n + ", Width: 8, Height 8\n" +
                                  "Texture flushed - Group: \"level1\", Texture ID: " + n + ", Width: 8, Height 8\n");
  g_TextureDebugLevel = 2;
  consoles_.Clear();
  // This texture was unpacked above while the level was 1, so there is something to flush, and at
  // level 2 the message gives its group as None.
  GR_Texture_Flush(Texture_GetTexture(id1));
  EXPECT_EQ(consoles_.Main(),
            "Texture flushed - Group: None, Texture ID: " + std::to_string(id1) + ", Width: 4, Height 4\n");
  EXPECT_FALSE(TextureGroup_Prefetch("nope"));
}

// Negative levels show that the two tests differ: -3 is not 0, so grouped textures are named, but
// it is not above 1, so the others stay silent.
TEST_F(TexturePageTest, DebugMessagesFollowTheLevel) {
  ASSERT_TRUE(f.Build());
  ASSERT_TRUE(f.Load());
  const int32_t id0 = TexturePage_TextureId(0), id1 = TexturePage_TextureId(1);
  const std::string grouped = "Texture unpacked - Group: \"level1\", Texture ID: " + std::to_string(id0) +
                              ", Width: 8, Height 8\nTexture flushed - Group: \"level1\", Texture ID: " +
                              std::to_string(id0) + ", Width: 8, Height 8\n";
  const std::string alone = "Texture unpacked - Group: None, Texture ID: " + std::to_string(id1) +
                            ", Width: 4, Height 4\nTexture flushed - Group: None, Texture ID: " + std::to_string(id1) +
                            ", Width: 4, Height 4\n";
  struct Case {
    int32_t level;
    bool grouped, alone;
  };
  // Any level but 0 names grouped textures; only levels above 1 the others.
  for (const Case& c : {Case{0, false, false}, Case{1, true, false}, Case{2, true, true}, Case{7, true, true},
                        Case{-1, true, false}, Case{-3, true, false}}) {
    SCOPED_TRACE(c.level);
    g_TextureDebugLevel = c.level;
    // The console is emptied for each level, so the comparison sees only the four calls below. The
    // grouped texture goes first, which fixes the order of the expected text.
    consoles_.Clear();
    GR_Texture_Prefetch(Texture_GetTexture(id0));
    GR_Texture_Flush(Texture_GetTexture(id0));
    GR_Texture_Prefetch(Texture_GetTexture(id1));
    GR_Texture_Flush(Texture_GetTexture(id1));
    EXPECT_EQ(consoles_.Main(), (c.grouped ? grouped : "") + (c.alone ? alone : ""));
  }
}

// Groups with skeleton sprites: sprites (first-generation layout) before the groups, then the
// items and pages, as in a real file.
class SkeletonGroupTest : public TexturePageTest {
 protected:
  void SetUp() override {
    TexturePageTest::SetUp();
    Sprite_FreeTable();
  }
  // Sprites are freed while the textures behind their atlas pages still exist, since the base
  // TearDown frees those.
  void TearDown() override {
    FlushVertexBatch();
    Sprite_FreeAll();
    TexturePageTest::TearDown();
  }
  // Writes and reads the chunks in an order the result depends on. Sprites come first, so the
  // atlas pages already have texture ids when the groups collect them; the file's own pages get
  // theirs last, and only then can the group's page positions be turned into ids. The file goes
  // into file_, with f supplying just the items and pages. False means a failed write or the first
  // reader that failed.
  bool BuildAndLoad(std::vector<std::optional<datafile::SpriteDef>> sprites,
                    std::vector<datafile::TextureGroupDef> groups) {
    datafile::DataFileWriter w;
    w.AddStringChunk();
    datafile::AddSpriteChunk(w, std::move(sprites), false);
    datafile::AddTextureGroupChunk(w, std::move(groups));
    datafile::AddTexturePageItemChunk(w, f.items);
    datafile::AddTexturePageChunk(w, f.pages, false);
    file_.file = w.Finish();
    if (!file_.file.ok()) return false;
    g_GameFile.secondGeneration = false;
    g_GameFile.corruption.clear();
    return file_.Read("SPRT", Sprite_Load) && file_.Read("TGIN", TextureGroup_Load) && file_.ReadItemsAndPages();
  }
  // The atlas page textures of a sprite.
  static std::vector<int32_t> Pages(int32_t sprite) {
    const CSkeletonSprite* s = Skeleton_SpriteData(sprite);
    std::vector<int32_t> out;
    for (int32_t p = 0; p < CSkeletonSprite_GetPageCount(s); ++p) out.push_back(CSkeletonSprite_GetPageTexture(s, p));
    return out;
  }
  static std::vector<int32_t> Textures(const TextureGroup* g) {
    // A group that was not found gives an empty list, so the comparison fails with a readable
    // message instead of reading through null.
    return g != nullptr ? std::vector<int32_t>(g->textures, g->textures + g->textureCount) : std::vector<int32_t>{};
  }
  // Held apart from f, whose Build writes no sprite chunk. It has to stay alive for as long as the
  // loaded tables are used.
  texfix::ChunkFile file_;
};

// Two pages: the body region on the first, the arm on the second.
const char* kTwoPageAtlas =
    "\n"
    "one.png\n"
    "size: 16,16\n"
    "format: RGBA8888\n"
    "filter: Nearest,Nearest\n"
    "repeat: none\n"
    "body\n"
    "  rotate: false\n"
    "  xy: 0, 0\n"
    "  size: 8, 8\n"
    "  orig: 8, 8\n"
    "  offset: 0, 0\n"
    "  index: -1\n"
    "\n"
    "two.png\n"
    "size: 16,16\n"
    "format: RGBA8888\n"
    "filter: Nearest,Nearest\n"
    "repeat: none\n"
    "arm\n"
    "  rotate: false\n"
    "  xy: 8, 0\n"
    "  size: 8, 8\n"
    "  orig: 8, 8\n"
    "  offset: 0, 0\n"
    "  index: -1\n";

// Takes the ordinary skeleton definition and replaces its body with one holding two 16 x 16 page
// images, in the order in which the atlas names one.png and two.png.
datafile::SpriteDef TwoPageSkeleton() {
  datafile::SpriteDef s = skelfix::Sprite("spr_two", skelfix::kJson, kTwoPageAtlas);
  s.body = datafile::SkeletonBody(2, skelfix::kJson, kTwoPageAtlas, {{16, 16, skelfix::Page()}, {16, 16, skelfix::Page()}});
  return s;
}

// A group's texture list holds the file's pages first and then the atlas pages of its skeleton
// sprites. The first part holds positions that need remapping, the second part holds runtime ids
// already. The five file pages make a mix-up visible: an atlas id of 1, wrongly taken for a
// position, would become the id of file page 1.
TEST_F(SkeletonGroupTest, AtlasPagesOfTheGroupsSkeletonsFollowTheFileTextures) {
  // Enough file pages that the atlas pages' ids (made first, with the sprites) are below their count.
  f.pages = {{0, 0, RawImage(8, 8, Numbered(8, 8))}, {0, 0, RawImage(4, 4, Numbered(4, 4))},
             {0, 0, RawImage(2, 2, Numbered(2, 2))}, {0, 0, RawImage(2, 2, Numbered(2, 2))},
             {0, 0, RawImage(2, 2, Numbered(2, 2))}};
  f.items = {};
  ASSERT_TRUE(BuildAndLoad(
      {TwoPageSkeleton(), sprfix::Strip("spr_plain", 1, 1, 0, 0), skelfix::Sprite("spr_one", skelfix::kJson, skelfix::kAtlas)},
      {{"mixed", {3, 1}, {1}, {0, 1, 2, 9}, {}, {}}, {"two_only", {2}, {}, {0}, {}, {}}, {"none", {4}, {}, {}, {}, {}}}))
      << TexturePage_LoadError() << g_GameFile.corruption;
  const std::vector<int32_t> two = Pages(0), one = Pages(2);
  ASSERT_EQ(two.size(), 2u);
  ASSERT_EQ(one.size(), 1u);
  for (int32_t id : {two[0], two[1], one[0]}) {
    ASSERT_TRUE(Texture_Exists(id));
    ASSERT_LT(id, TexturePage_Count()) << "the case where a remap of atlas ids would show";
  }
  // A bitmap sprite and a missing sprite in the skeleton list add nothing.
  const TextureGroup* mixed = TextureGroup_Find("mixed");
  ASSERT_NE(mixed, nullptr);
  // Two pages come from the file. The skeleton count keeps all four listed sprites, although only
  // sprites 0 and 2 have atlas pages, so the whole list is 2 + 2 + 1 = 5 textures.
  EXPECT_EQ(mixed->fileTextureCount, 2);
  EXPECT_EQ(mixed->skeletonCount, 4);
  EXPECT_EQ(Textures(mixed),
            (std::vector<int32_t>{TexturePage_TextureId(3), TexturePage_TextureId(1), two[0], two[1], one[0]}));
  // More pages than skeleton sprites: only the file's entries are remapped.
  const TextureGroup* twoOnly = TextureGroup_Find("two_only");
  ASSERT_NE(twoOnly, nullptr);
  EXPECT_EQ(Textures(twoOnly), (std::vector<int32_t>{TexturePage_TextureId(2), two[0], two[1]}));
  EXPECT_EQ(Textures(TextureGroup_Find("none")), (std::vector<int32_t>{TexturePage_TextureId(4)}));
  // Both groups hold this texture, and the lookup answers with the one that comes first in the
  // file.
  EXPECT_EQ(TextureGroup_FindByTexture(two[1]), mixed);
  EXPECT_EQ(TextureGroup_FindByTexture(TexturePage_TextureId(2)), twoOnly);

  // Prefetching and flushing the group reaches the atlas pages.
  ASSERT_TRUE(TextureGroup_Prefetch("two_only"));
  EXPECT_NE(Texture_GetTexture(two[0])->objects, nullptr);
  EXPECT_NE(Texture_GetTexture(two[1])->objects, nullptr);
  // The one-page skeleton belongs only to the other group, so prefetching this one must leave it
  // alone.
  EXPECT_EQ(Texture_GetTexture(one[0])->objects, nullptr);
  ASSERT_TRUE(TextureGroup_Flush("two_only"));
  EXPECT_EQ(Texture_GetTexture(two[0])->objects, nullptr);
  EXPECT_EQ(Texture_GetTexture(two[1])->objects, nullptr);
}

// The atlas still describes one page, but the sprite carries no image for it, so its texture is
// -1. The group keeps that -1 in its list, and prefetch and flush have to step over it and still
// succeed.
TEST_F(SkeletonGroupTest, PagesWithoutDataAreListedAsNoTexture) {
  datafile::SpriteDef bare = skelfix::Sprite("spr_bare", skelfix::kJson, skelfix::kAtlas);
  bare.body = datafile::SkeletonBody(2, skelfix::kJson, skelfix::kAtlas, {});
  ASSERT_TRUE(BuildAndLoad({bare}, {{"bare", {0}, {}, {0}, {}, {}}})) << g_GameFile.corruption;
  ASSERT_EQ(Pages(0), (std::vector<int32_t>{-1}));
  EXPECT_EQ(Textures(TextureGroup_Find("bare")), (std::vector<int32_t>{TexturePage_TextureId(0), -1}));
  EXPECT_TRUE(TextureGroup_Prefetch("bare"));
  EXPECT_TRUE(TextureGroup_Flush("bare"));
}

// draw_texture_flush drops the device copies of every texture not kept resident (they are made
// again when next drawn) and tells the debugger of second-generation games.
TEST_F(TexturePageTest, DrawTextureFlushDropsTheDeviceCopiesOfTexturesNotKeptResident) {
  ASSERT_TRUE(f.Build());
  ASSERT_TRUE(f.Load());
  GPUTexture* plain = Texture_GetTexture(TexturePage_TextureId(0));
  GPUTexture* resident = Texture_GetTexture(TexturePage_TextureId(1));
  // This flag is the only difference that matters between the two textures: both are put on the
  // device, and only the one without it may lose its copy.
  resident->flags |= kTexKeepResident;
  GR_Texture_Prefetch(plain);
  GR_Texture_Prefetch(resident);
  ASSERT_NE(plain->objects, nullptr);
  ASSERT_NE(resident->objects, nullptr);
  int index = -1;
  if (!Code_Function_Find("draw_texture_flush", &index)) {
    D3D_RegisterBuiltins();
    ASSERT_TRUE(Code_Function_Find("draw_texture_flush", &index));
  }
  g_GameFile.secondGeneration = true;
  // Saved here and put back at the end, because this fixture's TearDown resets only the generation
  // and the corruption text of g_GameFile.
  const uint8_t savedDisabled = g_GameFile.header.debuggerDisabled;
  g_GameFile.header.debuggerDisabled = 0;
  // The queue is emptied so that the count of 1 below is the work of this call alone.
  Debug_ClearMessages();
  RValue result;
  RValue_InitUnset(&result);
  CallBuiltinByIndex(nullptr, nullptr, &result, 0, index, nullptr);
  EXPECT_EQ(result.val, 0.0);
  EXPECT_EQ(plain->objects, nullptr);
  EXPECT_NE(resident->objects, nullptr);
  ASSERT_EQ(Debug_QueuedMessageCount(), 1);
  EXPECT_EQ(Debug_QueuedMessage(0)->kind, kDebugMessageGraphics);
  EXPECT_STREQ(Debug_QueuedMessage(0)->text, "Flushed all textures");
  GR_Texture_Prefetch(plain);
  EXPECT_NE(plain->objects, nullptr) << "made again when wanted";
  Debug_ClearMessages();
  g_GameFile.header.debuggerDisabled = savedDisabled;
}

// A script value is either a small index or an item handle. The round trip through ToHandle and
// FromHandle must give back the same item, and h + 3 fails because it lies beyond the three items
// loaded.
TEST_F(TexturePageTest, ScriptHandlesAreIndicesOrCheckedItemIds) {
  ASSERT_TRUE(f.Build());
  ASSERT_TRUE(f.Load());
  EXPECT_TRUE(Texture_HandleIsIndex(0));
  EXPECT_TRUE(Texture_HandleIsIndex(3));
  EXPECT_TRUE(Texture_HandleIsIndex(-1));
  const int64_t h = TexturePageItem_ToHandle(TexturePageItem_Get(1));
  EXPECT_FALSE(Texture_HandleIsIndex(h));
  EXPECT_EQ(TexturePageItem_FromHandle(h), TexturePageItem_Get(1));
  // Numbers that name no item never become an address.
  for (int64_t made : {int64_t{0}, int64_t{3}, int64_t{-5}, h + 3, int64_t{123456789}, int64_t{0x7FFF00001000}})
    EXPECT_EQ(TexturePageItem_FromHandle(made), nullptr) << made;
}

// Checks the geometry and colour of the quads for an item whose visible part starts at (5, 2) of
// its full area. Each draw is flushed before the next, so v[0] is the first corner of the latest
// one.
TEST_F(TexturePageTest, ATrimmedItemDrawsFromItsOffset) {
  ASSERT_TRUE(f.Build());
  ASSERT_TRUE(f.Load());
  TexturePageItem* item = TexturePageItem_Get(1);  // target x 5, y 2, 2 x 3 drawn
  ASSERT_TRUE(GR_DrawTexturePageItem(item, 0, 0, 100, 50, 1, 1, 0, 0xFFFFFF, 1));
  int32_t n = 0;
  const VertexTexColourPos* v = Pending(&n);
  ASSERT_EQ(n, 4);  // the corners: top-left, top-right, bottom-right, bottom-left
  EXPECT_FLOAT_EQ(v[0].x, 105);
  EXPECT_FLOAT_EQ(v[0].y, 52);
  EXPECT_FLOAT_EQ(v[2].x, 107);  // bottom-right
  EXPECT_FLOAT_EQ(v[2].y, 55);
  EXPECT_FLOAT_EQ(v[0].u, 0.25f);  // source x 1 of a 4-wide page
  EXPECT_FLOAT_EQ(v[2].v, 1.0f);   // source y 1 + 3
  EXPECT_EQ(v[0].colour, 0xFFFFFFFFu);
  // Scaled about the origin: origin 5 at scale 2 puts the left edge on x.
  FlushVertexBatch();
  ASSERT_TRUE(GR_DrawTexturePageItem(item, 5, 0, 100, 50, 2, 2, 0, 0x0000FF, 0.5f));
  // The left edge is 100 + (5 - 5) * 2 = 100, and the drawn width of 2 at scale 2 puts the right
  // edge at 104.
  v = Pending(&n);
  EXPECT_FLOAT_EQ(v[0].x, 100);
  EXPECT_FLOAT_EQ(v[1].x, 104);
  // Alpha goes into the top byte and is cut down, not rounded: 0.5 * 255 = 127.5 becomes 0x7F. The
  // low three bytes keep the colour as it was passed.
  EXPECT_EQ(v[0].colour, 0x7F0000FFu);
  FlushVertexBatch();
  ASSERT_TRUE(GR_DrawTexturePageItemSimple(item, 100, 50));
  v = Pending(&n);
  EXPECT_FLOAT_EQ(v[0].x, 105);
  EXPECT_FLOAT_EQ(v[0].y, 52);
  FlushVertexBatch();
  // The simple draws take the draw alpha and depth of the draw state.
  GR_SetDrawAlpha(0.5f);
  GR_SetDrawDepth(7);
  ASSERT_TRUE(GR_DrawTexturePageItemSimple(item, 100, 50));
  v = Pending(&n);
  EXPECT_EQ(v[0].colour, 0x7FFFFFFFu);
  EXPECT_FLOAT_EQ(v[0].z, 7);
  GR_SetDrawAlpha(1.0f);
  GR_SetDrawDepth(0);
  FlushVertexBatch();
  // A part entirely in the trimmed-away border draws nothing and still succeeds.
  EXPECT_TRUE(GR_DrawTexturePageItemPart(item, 0, 0, 4, 16, 10, 10, 1, 1, 0, 0xFFFFFF, 1));
  Pending(&n);
  // The part covers x from 0 to 4, but the visible pixels start at 5, so nothing is left to queue.
  EXPECT_EQ(n, 0);
  // A part over the trimmed region is clipped to it.
  EXPECT_TRUE(GR_DrawTexturePageItemPart(item, 0, 0, 16, 16, 10, 10, 1, 1, 0, 0xFFFFFF, 1));
  v = Pending(&n);
  // Parts are queued as two triangles, six vertices, where the whole-item draw queued four
  // corners. The left edge is 10 + 5 = 15 and the right edge 15 + 2 = 17.
  ASSERT_EQ(n, 6);
  EXPECT_FLOAT_EQ(v[0].x, 15);
  EXPECT_FLOAT_EQ(v[1].x, 17);
  FlushVertexBatch();
  // An item naming a page that does not exist, or no item, is refused.
  EXPECT_FALSE(GR_DrawTexturePageItem(TexturePageItem_Get(2), 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1));
  EXPECT_FALSE(GR_DrawTexturePageItem(nullptr, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1));
  EXPECT_FALSE(GR_DrawTexture(99, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1));
}

// An item with no drawn size is drawn one pixel wide and high by every item helper, which
// write that size into it first.
TEST_F(TexturePageTest, ItemsWithoutADrawnSizeDrawOnePixelByEveryHelper) {
  // This becomes item 3. Its source rectangle is 8 x 8, but its drawn width and height, the
  // seventh and eighth numbers, are 0.
  f.items.push_back({0, 0, 8, 8, 0, 0, 0, 0, 8, 8, 0});
  ASSERT_TRUE(f.Build());
  // The four corners of an 8 x 8 square, clockwise from the top left at (10, 10).
  const float points[8] = {10, 10, 18, 10, 18, 18, 10, 18};
  const struct {
    const char* name;
    bool (*draw)(TexturePageItem*, const float*);
  } cases[] = {
      {"item", [](TexturePageItem* it, const float*) {
         return GR_DrawTexturePageItem(it, 0, 0, 10, 10, 1, 1, 0, 0xFFFFFF, 1);
       }},
      {"general", [](TexturePageItem* it, const float*) {
         return GR_DrawTexturePageItemGeneral(it, 0, 0, 8, 8, 10, 10, 1, 1, 0, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF,
                                              0xFFFFFF, 1);
       }},
      {"four points", [](TexturePageItem* it, const float* p) {
         return GR_DrawTexturePageItemPos(it, p, 0xFFFFFF, 1);
       }},
      {"tiled", [](TexturePageItem* it, const float*) {
         GR_SetCullBounds(0, 0, 32, 32);  // the view it tiles over
         const bool drew = GR_DrawTexturePageItemTiled(it, 0, 0, 10, 10, 1, 1, true, false, 0xFFFFFF, 1);
         // The bounds are global, so they are reset before returning or they would go on limiting
         // later draws.
         GR_ResetCullBounds();
         return drew;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(f.Load());  // the item as the file has it
    TexturePageItem* item = TexturePageItem_Get(3);
    // The helper writes 1 into the item where it lies in the bytes of f, so loading the same bytes
    // again for the next helper would bring back 1. Setting 0 here gives each helper the case
    // under test.
    item->targetWidth = item->targetHeight = 0;
    ASSERT_TRUE(c.draw(item, points));
    EXPECT_EQ(item->targetWidth, 1);
    EXPECT_EQ(item->targetHeight, 1);
    int32_t n = 0;
    const VertexTexColourPos* v = Pending(&n);
    // The count depends on the helper: tiling repeats the item, so only a lower limit is checked.
    ASSERT_GE(n, 4);
    EXPECT_NE(v[0].x, v[2].x);  // a corner and the one across from it
    EXPECT_NE(v[0].y, v[2].y);
    FlushVertexBatch();
    TexturePages_Reset();
    Texture_FreeAll();
  }
}

// The second argument of the lookup chooses between matching part of a name and matching all of
// it. A version 2 chunk loads without error but gives no images, so even the exact name finds
// nothing.
TEST_F(TexturePageTest, EmbeddedImagesAreFoundByNameOrPart) {
  for (uint32_t version : {1u, 2u}) {
    datafile::DataFileWriter w;
    w.AddStringChunk();
    datafile::AddEmbeddedImageChunk(w, {{"pt_shape_disk_a", {1, 2, 3, 4, 0, 0, 3, 4, 3, 4, 0}}, {"logo", {}}}, version);
    const datafile::DataFile file = w.Finish();
    ASSERT_TRUE(file.ok()) << file.error;
    // The reader runs over this copy, which stays alive until the last lookup of the pass.
    std::vector<uint8_t> bytes = file.bytes;
    const datafile::ChunkInfo* c = file.layout.Find("EMBI");
    ASSERT_TRUE(EmbeddedImage_Load(bytes.data() + c->payloadOffset, c->size, bytes.data(), bytes.data() + bytes.size()));
    if (version != 1) {
      EXPECT_EQ(EmbeddedImage_Find("logo", false), nullptr);
      continue;
    }
    const EmbeddedImage* disk = EmbeddedImage_Find("pt_shape_disk", true);
    ASSERT_NE(disk, nullptr);
    EXPECT_STREQ(disk->name, "pt_shape_disk_a");
    EXPECT_EQ(disk->item->sourceY, 2);
    EXPECT_EQ(EmbeddedImage_Find("pt_shape_disk", false), nullptr);
    // An image whose item is all defaults is still found by its name.
    EXPECT_NE(EmbeddedImage_Find("logo", false), nullptr);
  }
}

// With y growing downwards, counterclockwise on screen means that a corner to the right of the
// pivot moves up. The pivot is the draw position (20, 20), so the corner ends at (20, 20 - 8) =
// (20, 12). A small tolerance is needed because the angle is only close to a quarter turn.
TEST_F(TexturePageTest, RotationTurnsCornersCounterClockwise) {
  ASSERT_TRUE(f.Build());
  ASSERT_TRUE(f.Load());
  // 90 degrees: the top-right corner (8, 0) from the pivot goes to (0, -8).
  ASSERT_TRUE(GR_DrawTexture(TexturePage_TextureId(0), 0, 0, 20, 20, 1, 1, 1.5707963f, 0xFFFFFF, 1));
  int32_t n = 0;
  const VertexTexColourPos* v = Pending(&n);
  EXPECT_NEAR(v[1].x, 20, 1e-4);
  EXPECT_NEAR(v[1].y, 12, 1e-4);
}

}  // namespace texture_page_test

namespace texture_page_test {

// A group is ready only while every page of it is resident; a page id answers for that page alone.
// Prefetching and flushing answer -1 for a group and for a page.
TEST_F(TexturePageTest, ResidencyBuiltinsAnswerForTheWholeGroup) {
  // Page 0 is in both groups and page 1 only in the second, so the second group can be made half
  // resident.
  f.groups = {{"level1", {0}, {3, 4}, {}, {2}, {}}, {"both", {0, 1}, {}, {}, {}, {}}};
  ASSERT_TRUE(f.Build()) << f.file.error;
  ASSERT_TRUE(f.Load()) << TexturePage_LoadError();
  int index = -1;
  if (!Code_Function_Find("texture_is_ready", &index)) RegisterForNewerDataFiles(TextureResource_RegisterBuiltins);
  RValue both{}, page0{}, page1{};
  RValue_SetString(&both, "both");
  RValue_SetReal(&page0, TexturePage_TextureId(0));
  RValue_SetReal(&page1, TexturePage_TextureId(1));
  // Calls a one-argument builtin by name and returns its number. The value is copied out before
  // the result is freed.
  auto call = [](const char* name, RValue* arg) {
    int i = -1;
    EXPECT_TRUE(Code_Function_Find(name, &i)) << name;
    RValue* args[] = {arg};
    RValue result{};
    CallBuiltinByIndex(nullptr, nullptr, &result, 1, i, args);
    EXPECT_EQ(result.kind, VALUE_REAL) << name;
    const double answer = result.val;
    RValue_Free(&result);
    return answer;
  };
  // Both pages are flushed first, so the opening question about the group starts from a known
  // answer of 0.
  GR_Texture_Flush(Texture_GetTexture(TexturePage_TextureId(0)));
  GR_Texture_Flush(Texture_GetTexture(TexturePage_TextureId(1)));
  struct Step {
    const char* name;
    RValue* arg;
    double answer;
  };
  // The steps build on each other, so their order matters. With only page 0 prefetched the group
  // is not ready; prefetching the group brings in page 1 and makes it ready; flushing page 1 takes
  // that away while page 0 still answers 1; flushing the group then drops page 0 as well.
  const Step steps[] = {
      {"texture_is_ready", &both, 0},   {"texture_prefetch", &page0, -1}, {"texture_is_ready", &page0, 1},
      {"texture_is_ready", &page1, 0},  {"texture_is_ready", &both, 0},   {"texture_prefetch", &both, -1},
      {"texture_is_ready", &both, 1},   {"texture_flush", &page1, -1},    {"texture_is_ready", &both, 0},
      {"texture_is_ready", &page0, 1},  {"texture_flush", &both, -1},     {"texture_is_ready", &page0, 0},
  };
  for (size_t i = 0; i < std::size(steps); ++i) EXPECT_EQ(call(steps[i].name, steps[i].arg), steps[i].answer) << i;
  // Only this argument holds a string; the two page arguments are plain numbers with nothing to
  // free.
  RValue_Free(&both);
}

}  // namespace texture_page_test
