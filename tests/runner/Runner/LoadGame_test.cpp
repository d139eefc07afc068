/*
 * Builds small game data files in memory, in some tests breaks a few bytes, loads them and checks
 * the return value, the console text and the tables the load filled. Most tests go through the
 * fixture's Load; those on RunnerLoadGameTest write the bytes to a scratch directory and start
 * from RunnerLoadGame, which reads the file before the chunk passes run. Finish yields both the
 * bytes and a layout of chunk and record offsets, so damage is applied after it and before the
 * load. The loader writes to process-wide state such as g_GameFile and the asset tables, which the
 * fixture resets around each test and which loops over cases must reset themselves where a case
 * must not see the last one. Silent carries the step log, Main the damage messages and Debug the
 * unknown-chunk notice, so a check has to name the right stream.
 */
#include "runner/Runner/LoadGame.h"

#include <gmock/gmock.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

#include "runner/Background/Background.h"
#include "runner/Font/CFontLW.h"
#include "runner/Font/Font.h"
#include "runner/Graphics/TexturePage.h"
#include "runner/Graphics/Camera.h"
#include "runner/Javascript/JS_Object.h"
#include "runner/Object/Object.h"
#include "runner/Path/PathTable.h"
#include "runner/Room/CRoom.h"
#include "runner/Run/Run_Requests.h"
#include "runner/Runner/LoadGameFixture.h"
#include "runner/Timeline/Timeline.h"
#include "runner/Runner/Subsystems.h"
#include "tools/datafile/BackgroundChunk.h"
#include "tools/datafile/CodeChunks.h"
#include "tools/datafile/FontChunk.h"
#include "tools/datafile/ObjectChunk.h"
#include "tools/datafile/OptionsChunk.h"
#include "tools/datafile/PathChunk.h"
#include "tools/datafile/RoomChunk.h"
#include "tools/datafile/TextureChunks.h"
#include "tools/datafile/TimelineChunk.h"
#include "runner/Runner/StartUp.h"
#include "runner/Sprite/Sprite.h"
#include "testkit/ScratchDir.h"

namespace load_game_test {

using ::testing::HasSubstr;
using ::testing::Not;

class LoadGameTest : public LoadGameFixture {};

// The expected sizes come from the writer's layout rather than from constants, so the test holds
// when the header or string table grows. An empty Debug stream shows that neither chunk was taken
// for an unknown one.
TEST_F(LoadGameTest, EmptyValidGameLoadsAndLogsEveryChunk) {
  auto w = MinimalWriter();
  datafile::DataFile file = Finish(w);
  EXPECT_TRUE(Load(file.bytes));
  const auto* gen8 = file.layout.Find("GEN8");
  const auto* strg = file.layout.Find("STRG");
  EXPECT_THAT(console_.Silent(), HasSubstr("initialise everything!\n"));
  EXPECT_THAT(console_.Silent(), HasSubstr("Get Header Information\nInitXYLFunctions\n"));
  EXPECT_THAT(console_.Silent(), HasSubstr("ID_STRG\n"));
  EXPECT_THAT(console_.Silent(), HasSubstr("Process Chunk: GEN8   " + std::to_string(gen8->size) + "\n"));
  EXPECT_THAT(console_.Silent(), HasSubstr("Process Chunk: STRG   " + std::to_string(strg->size) + "\n"));
  EXPECT_EQ(console_.Debug(), "");
  EXPECT_NE(Variable_Global_Instance(), nullptr);
}

// A game without asset chunks finds none of the assets made before its load (what a game before
// it, or its own start-up, left in the tables).
TEST_F(LoadGameTest, TheAssetTablesAreEmptiedBeforeTheChunksAreRead) {
  // The sprite has to come first because the sprite font below is made from its id.
  const int32_t sprite = Sprite_AddEmpty();
  const int32_t path = Path_AddNew();
  const int32_t background = Background_AddEmpty();
  const int32_t room = Room_AddNew();
  const int32_t font = Font_AddSprite(sprite, 32, true, 0);
  // Objects are inserted under a chosen index instead of getting one back, which is why the checks
  // use a literal 0.
  Object_Insert(new CObjectClass(0));
  // Proves the assets exist before the load. Without it the checks after the load would also pass
  // if one of them had never been made.
  ASSERT_TRUE(Sprite_Exists(sprite) && Path_Exists(path) && Background_Exists(background) && Room_Exists(room) &&
              Font_Exists(font) && Object_Exists(0));
  auto w = MinimalWriter();
  ASSERT_TRUE(Load(Finish(w).bytes));
  EXPECT_FALSE(Sprite_Exists(sprite));
  EXPECT_FALSE(Path_Exists(path));
  EXPECT_FALSE(Background_Exists(background));
  EXPECT_FALSE(Room_Exists(room));
  EXPECT_FALSE(Font_Exists(font));
  EXPECT_FALSE(Object_Exists(0));
}

// A second-generation game has its default camera from the load on, whether or not its rooms
// list any views; a first-generation game makes none.
TEST_F(LoadGameTest, SecondGenerationDataMakesTheDefaultCameraBeforeTheChunks) {
  struct Case {
    uint32_t major;
    bool withDefault;
  };
  // The second-generation case runs first, so the first-generation case also shows that no default
  // camera is carried over once Camera_Init has run.
  for (const Case c : {Case{2, true}, Case{1, false}}) {
    SCOPED_TRACE(c.major);
    Camera_Init();
    // A camera made before the load. In the first-generation case it must still be found
    // afterwards, which shows that such a load leaves the camera table alone.
    const int32_t before = CameraManager_Create()->id;
    // The header is written by hand because MinimalWriter has no parameter for the major version.
    datafile::DataFileWriter w;
    datafile::HeaderDef h;
    h.gameName = "Kestrune";
    h.majorVersion = c.major;
    datafile::AddHeaderChunk(w, h);
    w.AddStringChunk();
    datafile::AddRoomChunk(w, {datafile::RoomDef{}});
    ASSERT_TRUE(Load(Finish(w).bytes));
    const int32_t id = Camera_GetDefaultId();
    if (c.withDefault) {
      // The default camera gets id 0 although another camera was made before the load.
      EXPECT_EQ(id, 0);
      ASSERT_NE(CameraManager_Find(id), nullptr);
      EXPECT_EQ(CameraManager_Find(id)->viewWidth, 0);
    } else {
      EXPECT_EQ(id, -1);
      EXPECT_NE(CameraManager_Find(before), nullptr);
    }
  }
  // The fixture's Reset has no camera call of its own, so the cameras of the last case are dropped
  // here.
  Camera_Init();
}

// The unknown chunk stands before the global init chunk on purpose: the pass must report failure
// and still read what follows.
TEST_F(LoadGameTest, UnknownChunkFailsThePassButTheWalkGoesOn) {
  auto w = MinimalWriter();
  w.AddRawChunk("ZZZZ", {1, 2, 3, 4});
  datafile::AddGlobalInitChunk(w, {4, 7});
  datafile::DataFile file = Finish(w);
  EXPECT_FALSE(Load(file.bytes));
  // The message prints the tag as a signed number. Z is 0x5A, so four of them give 0x5A5A5A5A, or
  // 1515870810, whichever byte order is used. The comparison is for equality, so a second notice
  // would fail it too.
  EXPECT_EQ(console_.Debug(), "unknown Chunk ZZZZ:" + std::to_string(static_cast<int32_t>(0x5A5A5A5A)) + "\n");
  EXPECT_EQ(g_GameFile.globalInitScripts, (std::vector<int32_t>{4, 7}));
}

// The same unknown tag that fails the pass with four bytes of payload is accepted with none. The
// empty GMEN chunk has not even room for a count, so it loads only because its reader is not run.
TEST_F(LoadGameTest, ZeroSizeChunkIsLoggedAndNotRead) {
  auto w = MinimalWriter();
  w.AddRawChunk("ZZZZ", {});
  w.AddRawChunk("GMEN", {});
  datafile::DataFile file = Finish(w);
  EXPECT_TRUE(Load(file.bytes));
  EXPECT_THAT(console_.Silent(), HasSubstr("Process Chunk: ZZZZ   0\n"));
  EXPECT_EQ(console_.Debug(), "");
}

TEST_F(LoadGameTest, GlobalInitAndGameEndListsAreKept) {
  auto w = MinimalWriter();
  datafile::AddGlobalInitChunk(w, {2});
  datafile::AddGameEndChunk(w, {5, 6, 9});
  datafile::DataFile file = Finish(w);
  ASSERT_TRUE(Load(file.bytes));
  // This is the number of entries, not the entry itself: the list holds the one value 2.
  EXPECT_EQ(Script_GlobalInitCount(), 1);
  EXPECT_EQ(g_GameFile.gameEndScripts, (std::vector<int32_t>{5, 6, 9}));
}

// Each load hands its GMEN list to the game end; a file without one leaves no game-end code of the
// file loaded before it.
TEST_F(LoadGameTest, EachLoadGivesTheGameEndItsOwnList) {
  // The order of the rows matters. The loads follow one another without a Reset, so the row
  // without a chunk gives 0 only if the three entries of the row before it are dropped.
  struct Case {
    const char* name;
    std::optional<std::vector<int32_t>> gameEnd;  // none: no GMEN chunk
    int32_t count;
  } cases[] = {
      {"three entries", std::vector<int32_t>{5, 6, 9}, 3},
      {"no chunk after a file with one", std::nullopt, 0},
      {"one entry", std::vector<int32_t>{4}, 1},
      {"an empty list", std::vector<int32_t>{}, 0},
  };
  for (const Case& c : cases) {
    auto w = MinimalWriter();
    // No chunk at all and a chunk with an empty list are different files, and both must end with a
    // count of 0.
    if (c.gameEnd) datafile::AddGameEndChunk(w, *c.gameEnd);
    ASSERT_TRUE(Load(Finish(w).bytes)) << c.name;
    EXPECT_EQ(Game_EndScriptCount(), c.count) << c.name;
  }
  // Clears the run requests at the end of the loop, as Reset does not call this itself.
  RunRequests_Reset();
}

TEST_F(LoadGameTest, SubsystemReadersGetTheirPayloads) {
  auto w = MinimalWriter();
  datafile::ObjectDef seen;
  seen.name = "obj_seen";
  datafile::AddObjectChunk(w, {seen});
  datafile::TimelineDef timeline;
  timeline.name = "tl_seen";
  timeline.moments = {{4, {0}}};
  // The empty first slot still takes index 0. The list therefore counts 2 and tl_seen is found at
  // index 1.
  datafile::AddTimelineChunk(w, {std::nullopt, timeline});
  datafile::DataFile file = Finish(w);
  ASSERT_TRUE(Load(file.bytes)) << console_.Main();
  EXPECT_EQ(Object_Count(), 1);
  EXPECT_EQ(Object_FindByName("obj_seen"), 0);
  EXPECT_EQ(TimeLine_Count(), 2);
  EXPECT_EQ(TimeLine_Find("tl_seen"), 1);
  // The first moment of the time line is the one written for step 4.
  EXPECT_EQ(CTimeLine_GetMomentTime(TimeLine_Get(1), 0), 4);
  Object_FreeAll();
  // Freeing the game data drops the time lines, whose names lie in the file image.
  GameData_Free();
  EXPECT_EQ(TimeLine_Count(), 0);
}

// Under the object model every asset is a number property of `resource`; a later family's asset
// of the same name wins, the name keeping its first place; the properties are read-only.
TEST_F(LoadGameTest, TheObjectModelGetsEveryAssetByName) {
  // MinimalWriter sets no option flags, and the object model is switched on by one in the header,
  // so this file gets its own header.
  datafile::DataFileWriter w;
  datafile::HeaderDef h;
  h.formatVersion = 17;
  h.gameName = "Kestrune";
  h.optionFlags = kHeader_ObjectModel;
  datafile::AddHeaderChunk(w, h);
  datafile::ObjectDef a, shared;
  a.name = "obj_a";
  shared.name = "shared";
  // Gives obj_a index 0 and shared index 1.
  datafile::AddObjectChunk(w, {a, shared});
  datafile::TimelineDef tl, tlShared;
  tl.name = "tl_x";
  tlShared.name = "shared";
  // Gives tl_x index 0, leaves index 1 empty and gives the second shared index 2. As time lines
  // come after objects, the property shared must read 2 and not 1.
  datafile::AddTimelineChunk(w, {tl, std::nullopt, tlShared});
  w.AddStringChunk();
  datafile::DataFile file = Finish(w);
  ASSERT_TRUE(Load(file.bytes)) << console_.Main();
  // The assets are reached as a script would reach them: resource is read from the global object,
  // then each asset by name from resource.
  RValue v;
  RValue_InitUnset(&v);
  JS_Get(JS_GlobalObject(), &v, "resource");
  TBObjectBase* resource = JS_ObjectOf(&v);
  ASSERT_NE(resource, nullptr);
  struct Expect {
    const char* name;
    double index;
  };
  for (const Expect& e : {Expect{"obj_a", 0}, Expect{"shared", 2}, Expect{"tl_x", 0}}) {
    RValue p;
    RValue_InitUnset(&p);
    JS_Get(resource, &p, e.name);
    EXPECT_EQ(RValue_Kind(&p), VALUE_REAL) << e.name;
    EXPECT_EQ(p.val, e.index) << e.name;
    RValue_Free(&p);
  }
  // Tries to overwrite obj_a, whose value is 0, with 99. The property is read-only, so reading it
  // back must still give 0.
  RValue changed;
  RValue_InitUnset(&changed);
  RValue_SetReal(&changed, 99);
  JS_Put(resource, &changed, "obj_a", false);
  RValue after;
  RValue_InitUnset(&after);
  JS_Get(resource, &after, "obj_a");
  EXPECT_EQ(after.val, 0);
  std::vector<std::string> order;
  // Walks the enumerable properties to check their order. The name shared stays second, where the
  // object put it, although its value came from the later time line. The texts are copied into
  // strings because key is reused for the next name.
  JS_PropertyEnumerator* keys = JS_PropertyEnumerator_Create(resource, MEMBER_ENUMERABLE);
  RValue key;
  RValue_InitUnset(&key);
  while (JS_PropertyEnumerator_Next(keys, &key)) order.emplace_back(RValue_GetText(&key));
  JS_PropertyEnumerator_Delete(keys);
  RValue_Free(&key);
  EXPECT_EQ(order, (std::vector<std::string>{"obj_a", "shared", "tl_x"}));
  RValue_Free(&after);
  RValue_Free(&v);
  // The values read from the script objects are released first, then the tables, and the script
  // state is reset last.
  Object_FreeAll();
  GameData_Free();
  JS_Reset();
}

// The count of 1 is stored little-endian and fills the whole four-byte payload. One offset of four
// bytes would need a payload of eight, so the reader must stop before fetching it.
TEST_F(LoadGameTest, TimeLineListRunningPastItsChunkIsDamage) {
  auto w = MinimalWriter();
  w.AddRawChunk("TMLN", {1, 0, 0, 0});  // one time line, no room for its offset
  datafile::DataFile file = Finish(w);
  EXPECT_FALSE(Load(file.bytes));
  EXPECT_EQ(console_.Main(), "Game data file is damaged: TMLN chunk lists more time lines than it holds\n");
}

// The same shape of damage as for time lines, but with the message of the background reader, which
// also states the count.
TEST_F(LoadGameTest, BackgroundListRunningPastItsChunkIsDamage) {
  auto w = MinimalWriter();
  w.AddRawChunk("BGND", {1, 0, 0, 0});  // one background, no room for its offset
  datafile::DataFile file = Finish(w);
  EXPECT_FALSE(Load(file.bytes));
  EXPECT_THAT(console_.Main(), HasSubstr("BGND: background list of 1 backgrounds runs past its chunk"));
}

TEST_F(LoadGameTest, ReaderReportingDamageFailsTheLoad) {
  auto w = MinimalWriter();
  // A count of 5 needs 4 + 5 * 4 = 24 bytes, and the payload has 4.
  w.AddRawChunk("ROOM", {5, 0, 0, 0});
  datafile::DataFile file = Finish(w);
  EXPECT_FALSE(Load(file.bytes));
  EXPECT_EQ(console_.Main(), "Game data file is damaged: ROOM: room list of 5 rooms runs past its chunk\n");
  Room_FreeAll();
}

// An asset whose name reference is 0 has no name: it never takes the text at the start of the file
// ("FORM" and the bytes of the container's size), by which a look-up would then find it.
struct UnnamedCase {
  const char* name;
  // Plain function pointers, so the lambdas in the table below cannot capture anything and get
  // what they need as arguments.
  void (*write)(datafile::DataFileWriter& w);
  const char* record;  // the named record, or the chunk for a list of pairs
  uint32_t nameAt;     // the name word inside it
  void (*check)(const std::string& fileStart);
  // Null means that the load must succeed and check is run. Otherwise the load must fail with this
  // text and check is not called, so it may be null.
  const char* damage;  // for a chunk whose records must be named
};

// One parameter stands for one kind of named asset; the test body is the same for all of them and
// the case supplies the chunk, the place of the name and the look-ups.
class UnnamedAssetTest : public LoadGameFixture, public ::testing::WithParamInterface<UnnamedCase> {
 protected:
  // The asset tables the fixture's reset leaves.
  void TearDown() override {
    // Runs before the base class frees the loaded game and resets the script objects.
    Font_FreeTextures();
    Background_FreeAll();
    LoadGameFixture::TearDown();
  }
};

TEST_P(UnnamedAssetTest, HasNoName) {
  const UnnamedCase& c = GetParam();
  auto w = MinimalWriter();
  c.write(w);
  datafile::DataFile file = Finish(w);
  // The same text is tried as a record name and as a chunk tag. PATH/0 is found as a record, while
  // EMBI is found as a chunk and is addressed from the start of its payload.
  const std::optional<uint32_t> record = file.layout.Name(c.record);
  const datafile::ChunkInfo* chunk = file.layout.Find(c.record);
  ASSERT_TRUE(record.has_value() || chunk != nullptr) << c.record;
  // Zeroes just the name word. For EMBI this is payloadOffset + 8; for the typeface it is the
  // record's address + 4, which leaves the font's own name in place.
  datafile::PatchU32(file.bytes, (record ? *record : chunk->payloadOffset) + c.nameAt, 0);
  // Takes the text a name reference of 0 would point at, up to the first zero byte. With a
  // container size of 0x234 that is FORM followed by the bytes 0x34 and 0x02; the zero high bytes
  // of a small file's size end the string.
  const std::string fileStart(reinterpret_cast<const char*>(file.bytes.data()));
  ASSERT_EQ(fileStart.substr(0, 4), "FORM");
  if (c.damage != nullptr) {
    EXPECT_FALSE(Load(file.bytes));
    EXPECT_EQ(console_.Main(), std::string("Game data file is damaged: ") + c.damage + "\n");
    return;
  }
  ASSERT_TRUE(Load(file.bytes)) << console_.Main();
  c.check(fileStart);
}

// What an unnamed asset answers differs by kind: paths and time lines give <undefined>,
// backgrounds and fonts give an empty string. In the cases that load, a look-up by the text at the
// start of the file must find nothing, except for the typeface, which is no look-up key here.
INSTANTIATE_TEST_SUITE_P(
    Chunks, UnnamedAssetTest,
    ::testing::Values(
        UnnamedCase{"Path",
                    [](datafile::DataFileWriter& w) { datafile::AddPathChunk(w, {datafile::PathDef{"pth_a", 0, false, 4, {}}}); },
                    "PATH/0", 0,
                    [](const std::string& fileStart) {
                      EXPECT_STREQ(Path_GetName(0), "<undefined>");
                      EXPECT_EQ(Path_FindByName(fileStart.c_str()), -1);
                    },
                    nullptr},
        UnnamedCase{"Background",
                    [](datafile::DataFileWriter& w) {
                      datafile::BackgroundDef background;
                      background.name = "bg_a";
                      datafile::AddBackgroundChunk(w, {background});
                    },
                    "BGND/0", 0,
                    [](const std::string& fileStart) {
                      EXPECT_STREQ(Background_Name(0), "");
                      EXPECT_EQ(Background_Find(fileStart.c_str()), -1);
                    },
                    nullptr},
        UnnamedCase{"Font",
                    [](datafile::DataFileWriter& w) {
                      datafile::FontDef font;
                      font.name = "fnt_a";
                      font.typeface = "Sans";
                      datafile::AddFontChunk(w, {font});
                    },
                    "FONT/0", 0,
                    [](const std::string& fileStart) {
                      EXPECT_STREQ(Font_Name(0), "");
                      EXPECT_EQ(Font_Find(fileStart.c_str()), -1);
                      ASSERT_NE(Font_Data(0), nullptr);
                      // The typeface is a separate word of the record and must survive the loss of
                      // the asset name.
                      EXPECT_STREQ(Font_Data(0)->name, "Sans");
                    },
                    nullptr},
        UnnamedCase{"Typeface",
                    [](datafile::DataFileWriter& w) {
                      datafile::FontDef font;
                      font.name = "fnt_a";
                      font.typeface = "Sans";
                      datafile::AddFontChunk(w, {font});
                    },
                    "FONT/0", 4,
                    [](const std::string&) {
                      // The reverse of the case above: the asset is still found by name and just
                      // the typeface is empty.
                      EXPECT_EQ(Font_Find("fnt_a"), 0);
                      ASSERT_NE(Font_Data(0), nullptr);
                      EXPECT_STREQ(Font_Data(0)->name, "");
                    },
                    nullptr},
        UnnamedCase{"TimeLine",
                    [](datafile::DataFileWriter& w) { datafile::AddTimelineChunk(w, {datafile::TimelineDef{"tl_a", {}}}); },
                    "TMLN/0", 0,
                    [](const std::string& fileStart) {
                      // Having no name does not make the slot empty; the time line still exists at
                      // index 0.
                      EXPECT_TRUE(TimeLine_Exists(0));
                      EXPECT_STREQ(TimeLine_GetName(0), "<undefined>");
                      EXPECT_EQ(TimeLine_Find(fileStart.c_str()), -1);
                    },
                    nullptr},
        UnnamedCase{"EmbeddedImage",
                    [](datafile::DataFileWriter& w) {
                      datafile::AddEmbeddedImageChunk(w, {datafile::EmbeddedImageDef{"pt_shape_disk", {}}});
                    },
                    "EMBI", 8,
                    [](const std::string& fileStart) {
                      EXPECT_EQ(EmbeddedImage_Find(fileStart.c_str(), false), nullptr);
                      // Looks up the first four letters alone with the flag set, next to the whole
                      // text with the flag clear.
                      EXPECT_EQ(EmbeddedImage_Find("FORM", true), nullptr);
                    },
                    nullptr},
        UnnamedCase{"TextureGroup",
                    [](datafile::DataFileWriter& w) {
                      datafile::TextureGroupDef group;
                      group.name = "tg_a";
                      datafile::AddTextureGroupChunk(w, {group});
                    },
                    "TGIN/0", 0, nullptr, "TGIN: group 0 has no name"}),
    [](const auto& info) { return std::string(info.param.name); });

struct BrokenCase {
  const char* name;
  // Gets the finished file with its layout, so a case can find a chunk by tag and change the bytes
  // in place.
  void (*damage)(datafile::DataFile& file);
  const char* message;
};

class LoadGameBrokenTest : public LoadGameFixture, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(LoadGameBrokenTest, FailsWithItsMessage) {
  auto w = MinimalWriter();
  // Gives the cases a chunk with a list to break. Those on the container, header and string table
  // leave it as it is.
  datafile::AddGlobalInitChunk(w, {1, 2, 3});
  datafile::DataFile file = Finish(w);
  GetParam().damage(file);
  EXPECT_FALSE(Load(file.bytes));
  EXPECT_THAT(console_.Main(), HasSubstr(GetParam().message));
}

// The right container size is the file length less the 8 bytes of the FORM tag and size word.
// Writing the full length is therefore 8 too many, and cutting 3 bytes off the end leaves the
// stated size 3 too large. The size of all ones must be printed as 4294967295, that is unsigned,
// and must not wrap when it is added to an offset.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadGameBrokenTest,
    ::testing::Values(
        BrokenCase{"FormSizeTooLarge",
                   [](datafile::DataFile& f) { datafile::PatchFormSize(f.bytes, static_cast<uint32_t>(f.bytes.size())); },
                   "does not match the file length"},
        BrokenCase{"Truncated", [](datafile::DataFile& f) { datafile::TruncateFile(f.bytes, f.bytes.size() - 3); },
                   "does not match the file length"},
        BrokenCase{"NoForm", [](datafile::DataFile& f) { f.bytes[0] = 'X'; }, "no FORM header"},
        BrokenCase{"ChunkSizePastEnd",
                   [](datafile::DataFile& f) { datafile::PatchChunkSize(f.bytes, *f.layout.Find("GLOB"), 4000); },
                   "claims 4000 bytes past the end of the file"},
        BrokenCase{"ChunkSizeOfAllOnes",
                   [](datafile::DataFile& f) { datafile::PatchChunkSize(f.bytes, *f.layout.Find("GLOB"), 0xFFFFFFFFu); },
                   "claims 4294967295 bytes past the end of the file"},
        BrokenCase{"TailShorterThanAChunkHeader",
                   [](datafile::DataFile& f) {
                     // Appends a bare tag without the size word that should follow it. The
                     // container size is then corrected, as otherwise the length check would fail
                     // first and the tail would not be reached.
                     f.bytes.insert(f.bytes.end(), {'G', 'M', 'E', 'N'});
                     datafile::PatchFormSize(f.bytes, static_cast<uint32_t>(f.bytes.size() - 8));
                   },
                   "runs past the end of the file"},
        // Four times this count wraps to 4 in 32 bits.
        BrokenCase{"GlobCountWrappingInWords",
                   [](datafile::DataFile& f) {
                     // The count is 1073741825. A byte length worked out in 32 bits would come to
                     // 4 and seem to fit the chunk, so the bound must be checked without that
                     // wrap.
                     datafile::PatchU32(f.bytes, f.layout.Find("GLOB")->payloadOffset, 0x40000001u);
                   },
                   "GLOB: code list runs past its chunk"},
        BrokenCase{"GlobCountPastChunk",
                   [](datafile::DataFile& f) { datafile::PatchU32(f.bytes, f.layout.Find("GLOB")->payloadOffset, 999); },
                   "GLOB: code list runs past its chunk"},
        BrokenCase{"HeaderStringOutside",
                   [](datafile::DataFile& f) {
                     // Taken as a signed number this offset is -256, so a signed comparison with
                     // the file length would let it through.
                     datafile::PatchU32(f.bytes, f.layout.Find("GEN8")->payloadOffset + 40, 0xFFFFFF00u);
                   },
                   "GEN8: header string at 40 lies outside the file"},
        BrokenCase{"StringTableOutside",
                   [](datafile::DataFile& f) {
                     // This offset stays positive when taken as signed, so it tests the upper
                     // bound alone.
                     datafile::PatchU32(f.bytes, f.layout.Find("STRG")->payloadOffset + 4, 0x7FFFFFF0u);
                   },
                   "STRG: string table lies outside the file"}),
    [](const auto& info) { return std::string(info.param.name); });

// Both files are sound containers: FORM alone has size 0, which matches its 8 bytes. What fails
// them is the missing header chunk.
TEST_F(LoadGameTest, AFileWithoutItsHeaderChunkIsNoGame) {
  datafile::DataFileWriter strings;
  strings.AddStringChunk();
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"FORM alone", {'F', 'O', 'R', 'M', 0, 0, 0, 0}},
      {"string table alone", strings.Finish().bytes},
  };
  for (const auto& c : cases) {
    // The console gathers text across loads, so it is cleared for the equality check of each case.
    console_.Clear();
    EXPECT_FALSE(Load(c.bytes)) << c.name;
    EXPECT_EQ(console_.Main(), "Game data file is damaged: no header chunk (GEN8)\n") << c.name;
    LoadGame_FreeAll();
  }
}

// Each header chunk registers every built-in function family again: a file of many header chunks
// would fill memory with copies of the tables, so a second header chunk is damage.
TEST_F(LoadGameTest, ASecondHeaderChunkIsDamageAndTheBuiltinsRegisterOnce) {
  datafile::DataFileWriter one = MinimalWriter();
  ASSERT_TRUE(Load(Finish(one).bytes)) << console_.Main();
  // The number of functions after one header chunk, used below as the measure for a single
  // registration.
  const int builtins = Code_Function_Count();
  ASSERT_GT(builtins, 0);
  for (const char* second : {"GEN8", "GENL", "GEN7"}) {
    // Empties the function table left by the previous load. The count after the failed load then
    // equals builtins only if the first header registered the functions and the second did not.
    Reset();
    console_.Clear();
    datafile::DataFileWriter w = MinimalWriter();
    datafile::HeaderDef h;
    h.formatVersion = 17;
    datafile::AddHeaderChunk(w, h);
    datafile::DataFile file = Finish(w);
    const std::string bytes(file.bytes.begin(), file.bytes.end());
    // Bytes 0 to 7 hold FORM and the size, and bytes 8 to 11 the first chunk's tag. Searching from
    // 12 skips that tag and finds the second header.
    const size_t at = bytes.find("GEN8", 12);
    ASSERT_NE(at, std::string::npos);
    // Changes the tag in place and keeps the payload, as the three tags have the same length. For
    // GEN8 the bytes stay as they were.
    std::memcpy(file.bytes.data() + at, second, 4);
    EXPECT_FALSE(Load(file.bytes)) << second;
    EXPECT_EQ(console_.Main(), std::string("Game data file is damaged: ") + second + ": a second header chunk\n");
    EXPECT_EQ(Code_Function_Count(), builtins) << second;
  }
}

// The options, variable and function chunks each build a whole table: a second one is damage, as
// a second code chunk is, rather than a table rebuilt once for every small chunk of a file.
TEST_F(LoadGameTest, ASecondOptionsVariableOrFunctionChunkIsDamage) {
  struct Case {
    const char* name;
    void (*add)(datafile::DataFileWriter& w);
    const char* message;
  };
  const Case cases[] = {
      {"options", [](datafile::DataFileWriter& w) { datafile::AddOptionsChunk(w, datafile::OptionsDef{}); },
       "OPTN: a second options chunk"},
      {"variables",
       [](datafile::DataFileWriter& w) {
         datafile::VariablesDef vars;
         vars.globalCount = 1;
         vars.variables = {{"score", -5, 0, {}}};
         datafile::AddVariableChunk(w, vars);
       },
       "VARI: a second variable chunk"},
      {"functions", [](datafile::DataFileWriter& w) { datafile::AddFunctionChunk(w, datafile::FunctionsDef{}); },
       "FUNC: a second function chunk"},
  };
  for (const Case& c : cases) {
    // The run with one chunk is the control: it shows that the chunk loads by itself, so the
    // failure with two is due to the repetition.
    for (const int chunks : {1, 2}) {
      Reset();
      console_.Clear();
      datafile::DataFileWriter w = MinimalWriter();
      for (int i = 0; i < chunks; ++i) c.add(w);
      const bool loaded = Load(Finish(w).bytes);
      if (chunks == 1) {
        EXPECT_TRUE(loaded) << c.name << ": " << console_.Main();
      } else {
        EXPECT_FALSE(loaded) << c.name;
        EXPECT_EQ(console_.Main(), std::string("Game data file is damaged: ") + c.message + "\n") << c.name;
      }
    }
  }
}

// Debug data has no header chunk and goes through its own scan. Unlike the game's chunk pass, that
// scan accepts a tag it does not know, here JUNK, and just logs it.
TEST_F(LoadGameTest, DebugDataKeepsItsParts) {
  datafile::DataFileWriter w;
  w.AddRawChunk("DBGI", {1, 2, 3, 4});
  // A count of 2 followed by two words, 4 + 2 * 4 = 12 bytes in all.
  w.AddRawChunk("INST", {2, 0, 0, 0, 7, 0, 0, 0, 8, 0, 0, 0});
  w.AddRawChunk("JUNK", {0, 0, 0, 0});
  datafile::DataFile debug = w.Finish();
  ASSERT_TRUE(DebugData_Scan(debug.bytes.data(), debug.bytes.size()));
  // An offset into the debug image, which is why it can be compared with the layout directly.
  EXPECT_EQ(g_GameFile.debugDbgi, debug.layout.Find("DBGI")->payloadOffset);
  EXPECT_EQ(g_GameFile.debugInstCount, 2u);
  EXPECT_THAT(console_.Silent(), HasSubstr("Process Chunk: JUNK   4\n"));
}

// Loads from a real file in a scratch directory of its own, so that the files looked for beside
// the game, such as options.ini, can be put there or left out.
class RunnerLoadGameTest : public LoadGameFixture {
 protected:
  void SetUp() override {
    LoadGameFixture::SetUp();
    path_ = (dir_ / "data.win").string();
  }
  // A failed ASSERT returns from this helper and not from the test that called it, so the test
  // goes on with its next line.
  void Write(const std::vector<uint8_t>& bytes) {
    std::string error;
    ASSERT_TRUE(datafile::WriteFile(path_, bytes, &error)) << error;
  }
  // The temporary stream is closed at the end of the statement, so the text is on disk before the
  // loader looks for it.
  void WriteIni(const std::string& text) { std::ofstream(dir_ / "options.ini") << text; }
  testkit::ScratchDir scratch_{"loadgame"};
  // Refers to the path held by scratch_ and must stay declared after it, as members are
  // initialised in the order of their declaration.
  const std::filesystem::path& dir_ = scratch_.path();
  std::string path_;
};

TEST_F(RunnerLoadGameTest, ReadsTheImageAndPrintsItsSteps) {
  auto w = MinimalWriter();
  datafile::DataFile file = Finish(w);
  Write(file.bytes);
  ASSERT_TRUE(RunnerLoadGame(path_.c_str()));
  const std::string ini = dir_.string() + "/options.ini";
  // Compares the whole log, so an added, missing or reordered step fails here. It also shows that
  // an absent options.ini is looked for and then passed over without an error.
  EXPECT_EQ(console_.Silent(), "RunnerLoadGame: " + path_ + "\nTBG Game launching. Game file: " + path_ +
                                   "\nChecking if INIFile exists at " + ini + "\nReading File " + path_ +
                                   "\nLoaded File " + path_ + "(" + std::to_string(file.bytes.size()) +
                                   ")\nIFF wad found\n");
  EXPECT_EQ(g_GameFile.length, file.bytes.size());
  EXPECT_STREQ(LoadGame_GameFile(), path_.c_str());
}

// The debug data beside the game is read and its chunks logged before the game file itself, and
// the parts it keeps stay with the game's image.
TEST_F(RunnerLoadGameTest, DebugDataIsScannedBeforeTheDataFileIsRead) {
  auto w = MinimalWriter();
  Write(Finish(w).bytes);
  datafile::DataFileWriter d;
  d.AddRawChunk("DBGI", {1, 2, 3, 4});
  d.AddRawChunk("INST", {1, 0, 0, 0, 7, 0, 0, 0});
  datafile::DataFile debug = d.Finish();
  std::string error;
  // The debug file lies next to data.win and has the same stem.
  ASSERT_TRUE(datafile::WriteFile((dir_ / "data.tbdebug").string(), debug.bytes, &error)) << error;

  ASSERT_TRUE(RunnerLoadGame(path_.c_str()));
  const std::string silent = console_.Silent();
  // The payload is a count and one entry, 8 bytes.
  const size_t scanned = silent.find("Process Chunk: INST   8\n");
  ASSERT_NE(scanned, std::string::npos) << silent;
  EXPECT_LT(scanned, silent.find("Reading File " + path_ + "\n")) << silent;
  EXPECT_EQ(g_GameFile.debugImage, debug.bytes);
  EXPECT_EQ(g_GameFile.debugDbgi, debug.layout.Find("DBGI")->payloadOffset);
  EXPECT_EQ(g_GameFile.debugInstCount, 1u);
}

// What is not a plain file is refused before a byte is read: a pipe without a writer would
// otherwise wait for ever, and a device such as /dev/zero would be read until memory runs out.
TEST_F(RunnerLoadGameTest, WhatIsNotAPlainFileIsRefusedAtOnceWithTheReason) {
  // Nothing opens the other end of this pipe, so a loader that opened it for reading in the usual
  // way would hang the test instead of failing it.
  const std::string fifo = (dir_ / "pipe.win").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    std::string path;
    std::string reason;
  } cases[] = {
      {dir_.string(), "it is not a plain file"},
      {fifo, "it is not a plain file"},
      {"/dev/zero", "it is not a plain file"},
      {(dir_ / "absent.win").string(), "No such file or directory"},
  };
  for (const auto& c : cases) {
    console_.Clear();
    EXPECT_FALSE(RunnerLoadGame(c.path.c_str())) << c.path;
    EXPECT_EQ(console_.Main(), "FAILED to load File " + c.path + "\nCannot read the game data file " + c.path + ": " +
                                   c.reason + "\n");
    // A refused file must leave no image behind for the chunk passes to read.
    EXPECT_EQ(g_GameFile.image, nullptr) << c.path;
  }
}

TEST_F(RunnerLoadGameTest, OptionsIniIsReadBesideTheDataFile) {
  auto w = MinimalWriter();
  Write(Finish(w).bytes);
  // The margin differs from the 10 set by Reset, so reading 4 afterwards proves that it came from
  // the file. Debug=1 must both set the debug switch and give debugFlags the value 2.
  WriteIni("[Windows]\nSleepMargin=4\n[DEFAULT]\nDebug=1\nTrace=1\n");
  ASSERT_TRUE(RunnerLoadGame(path_.c_str()));
  EXPECT_THAT(console_.Silent(), HasSubstr("INIFile " + dir_.string() + "/options.ini Exists, loading....\n"));
  EXPECT_NE(LoadGame_OptionsIni(), nullptr);
  EXPECT_EQ(Timing_SleepMargin, 4);
  EXPECT_TRUE(g_CommandLine.debug);
  EXPECT_EQ(g_CommandLine.debugFlags, 2);
  EXPECT_TRUE(g_CommandLine.traceExecution);
}

TEST_F(RunnerLoadGameTest, SleepMarginPrecedence) {
  struct Case {
    const char* arguments;
    bool iniHasMargin;
    bool chunkHasMargin;
    int expected;
  };
  const Case cases[] = {
      {"", true, false, 4},
      {"-sleepmargin 3", true, false, 3},
      {"-sleepmargin 3", true, true, 7},
      {"", true, true, 7},
      {"", false, false, 10},
  };
  for (const Case& c : cases) {
    // Puts the margin back to 10 and clears the command line, as the result of one row would
    // otherwise show up in the next.
    Reset();
    CommandLine_ResetAll();
    ErrorDialog_Seams().showMessageBox = [](const char*, const char* text) { Boxes().emplace_back(text); };
    Runner_ParseCommandLine(c.arguments);
    auto w = MinimalWriter();
    datafile::OptionsDef o;
    if (c.chunkHasMargin) o.constants = {{"@@SleepMargin", "7"}};
    // The chunk is written in all rows, so what changes is whether it holds the constant and not
    // whether there is a chunk.
    datafile::AddOptionsChunk(w, o);
    Write(Finish(w).bytes);
    // All rows share one directory. The last row expects the default of 10 and would read 4 if the
    // options.ini of an earlier row were still there.
    std::filesystem::remove(dir_ / "options.ini");
    if (c.iniHasMargin) WriteIni("[Windows]\nSleepMargin=4\n");
    ASSERT_TRUE(RunnerLoadGame(path_.c_str()));
    // The options chunk is read in the passes that follow RunnerLoadGame, after the command line
    // and options.ini have been applied, and so has the last word.
    ScanGameHeaderChunks();
    ASSERT_TRUE(ProcessGameChunks());
    EXPECT_EQ(Timing_SleepMargin, c.expected) << c.arguments << " ini " << c.iniHasMargin;
  }
}

TEST_F(RunnerLoadGameTest, StartUpHooksReachTheLoaderAndPrepareSteps) {
  auto w = MinimalWriter();
  Write(Finish(w).bytes);
  EXPECT_TRUE(RunnerLoadGame(path_.c_str()));
  // The step is looked up by its name in the start-up phase and run through the table, as start-up
  // would run it, so renaming the step breaks this test.
  EXPECT_TRUE(FindStep(RunnerPhase::kStartUp, "ScanGameHeaderChunks")->run());
  EXPECT_TRUE(PrepareGame());
  EXPECT_THAT(console_.Silent(), HasSubstr("LoadGameData()\n"));
  // The space before the line break belongs to the expected text.
  EXPECT_THAT(console_.Silent(), HasSubstr("PrepareGame()\nExtension_Prepare() \n"));
  EXPECT_THAT(console_.Silent(), HasSubstr("Finished PrepareGame() \nRun_Start\n"));
}

TEST_F(RunnerLoadGameTest, CorruptFileFailsPrepareGame) {
  auto w = MinimalWriter();
  datafile::DataFile file = Finish(w);
  // Damages just the container size. Reading the file and the header step both still report
  // success, and the failure comes out in PrepareGame.
  datafile::PatchFormSize(file.bytes, 3);
  Write(file.bytes);
  ASSERT_TRUE(RunnerLoadGame(path_.c_str()));
  EXPECT_TRUE(FindStep(RunnerPhase::kStartUp, "ScanGameHeaderChunks")->run());
  EXPECT_FALSE(PrepareGame());
  EXPECT_THAT(console_.Debug(), HasSubstr("Failed to load the game\n"));
  // The line that opens the preparation must be absent, which shows that the game data is loaded
  // first and that a failure there ends the call before any preparing.
  EXPECT_THAT(console_.Silent(), Not(HasSubstr("PrepareGame()\n")));
}

}  // namespace load_game_test
