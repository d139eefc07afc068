/*
 * Checks the room code from both ends: damaged or intact ROOM chunks going in, and definitions,
 * live instances and tiles coming out. Most tests build room definitions, write them to an
 * in-memory data file, read that file into the room table and compare fields or start the
 * fixture's running room from a table entry with CopyFrom. The damage tests reuse the written
 * file, patch one word of it and read it again. Other tests cover the room order, the header's
 * counters, and rooms added, duplicated, assigned, reset or cleared. The flags, counters and
 * tables involved are global, so a test sets what it needs before the load and relies on the
 * fixture to put the rest back.
 */
#include <cstring>
#include <optional>

#include "runner/Graphics/Camera.h"
#include "runner/Option/Options.h"
#include "runner/Physics/PhysicsWorld.h"
#include "runner/Room/RoomWorld.h"
#include "runner/Sprite/SpriteMask.h"
#include "tools/datafile/DataFileWriter.h"

using ::testing::HasSubstr;

namespace room_test {

// Fields not set here keep the InstanceDef defaults, so a record made this way has no creation
// code. An object of -1 gives a record that makes no instance.
datafile::InstanceDef Inst(int32_t object, int32_t id, int32_t x = 0, int32_t y = 0) {
  datafile::InstanceDef d;
  d.object = object;
  d.id = id;
  d.x = x;
  d.y = y;
  return d;
}

// Level 0 is set outright because the level decides whether a layer list offset is read: it stays
// 0 below level 2.
datafile::RoomDef RoomNamed(const std::string& name) {
  datafile::RoomDef r;
  r.name = name;
  r.formatLevel = 0;
  return r;
}

// Keeps the written file beside the room table, so a test can load rooms, change bytes and read
// the same file again.
class RoomTableTest : public RoomWorldTest {
 protected:
  void SetUp() override {
    RoomWorldTest::SetUp();
    // The second argument is the parent: obj_b descends from obj_a (index 0), and obj_c stands
    // alone. Instance counts per object depend on this.
    LoadAndBuild({Obj("obj_a"), Obj("obj_b", 0), Obj("obj_c")});
  }
  // Writes the rooms into a ROOM chunk and reads it back.
  bool LoadRooms(std::vector<std::optional<datafile::RoomDef>> rooms, uint32_t version = 17) {
    datafile::DataFileWriter w;
    // This sets only the version the writer uses. The reader gets no version argument, so a test
    // that passes something other than the fixture's 17 must also set g_GameFile.formatVersion.
    w.SetFormatVersion(version);
    w.AddStringChunk();
    datafile::AddRoomChunk(w, std::move(rooms));
    file = w.Finish();
    // An ASSERT_ macro returns void and so cannot be used in a function that returns bool.
    EXPECT_TRUE(file.ok()) << file.error;
    return ReadBack();
  }
  // Needs a file that LoadRooms has written, since the chunk lookup is used without a null check.
  // The loader gets the chunk's payload and also the bounds of the whole file, because the offsets
  // stored in the chunk count from the start of the file.
  bool ReadBack() {
    const datafile::ChunkInfo* chunk = file.layout.Find("ROOM");
    return Room_LoadChunk(file.bytes.data() + chunk->payloadOffset, chunk->size, file.bytes.data(),
                          file.bytes.data() + file.bytes.size());
  }
  // The offset counts from the start of the file, and the caller keeps all four bytes inside it.
  // memcpy avoids an unaligned write.
  void PutU32(uint32_t at, uint32_t value) { std::memcpy(file.bytes.data() + at, &value, 4); }
  // File offset of a room's record, taken from the labels noted while writing. The room must have
  // been written: the result is dereferenced at once.
  uint32_t RoomAt(int r) { return *file.layout.Name("ROOM/" + std::to_string(r)); }

 public:
  // Public because the damage cases patch it from plain functions outside the class.
  datafile::DataFile file;
};

// ---- the ROOM chunk ---------------------------------------------------------------------------

struct RoomVersionCase {
  // Used twice: as the version the file is written with and as the version the game file state
  // reports while reading.
  uint8_t versionByte;
  int16_t formatLevel;
  // Whether the physics settings must come back from the record; if not, they read as off and zero
  // although the definition sets them.
  bool physicsRead;
};

class RoomRecordVersionTest : public RoomTableTest, public ::testing::WithParamInterface<RoomVersionCase> {};

TEST_P(RoomRecordVersionTest, ReadsTheFieldsOfItsFormat) {
  const RoomVersionCase& c = GetParam();
  // Must come before the load and match the version handed to LoadRooms, or writer and reader
  // would disagree on which fields a record has.
  g_GameFile.formatVersion = c.versionByte;
  datafile::RoomDef d = RoomNamed("rm_cave");
  d.caption = "Cave";
  d.width = 1024;
  d.height = 768;
  d.speed = 60;
  d.persistent = true;
  d.backgroundColour = 0x123456;
  d.showBackgroundColour = false;
  d.viewsEnabled = true;
  d.keepDisplayBuffer = true;
  d.formatLevel = c.formatLevel;
  d.physicsEnabled = true;
  d.gravityX = 2.7f;
  d.gravityY = -9.8f;
  d.pixelsToMetres = 0.25f;
  datafile::RoomBackgroundDef b;
  b.visible = true;
  b.index = 4;
  b.x = 10;
  b.y = -5;
  b.htiled = false;
  b.hspeed = 3;
  d.backgrounds = {b};
  datafile::ViewDef v;
  v.visible = true;
  v.x = 16;
  v.width = 320;
  v.portWidth = 960;
  v.object = 2;
  d.views = {v};
  ASSERT_TRUE(LoadRooms({d}, c.versionByte)) << Room_LoadError();
  CRoomClass* r = Room_Get(0);
  ASSERT_NE(r, nullptr);
  EXPECT_STREQ(r->name, "rm_cave");
  EXPECT_STREQ(r->caption, "Cave");
  EXPECT_EQ(r->width, 1024);
  EXPECT_EQ(r->height, 768);
  EXPECT_EQ(r->speed, 60);
  EXPECT_TRUE(r->persistent);
  EXPECT_EQ(r->backgroundColour, 0x123456u);
  EXPECT_FALSE(r->showBackgroundColour);
  EXPECT_TRUE(r->viewsEnabled);
  EXPECT_FALSE(r->clearWindowBeforeViews);
  // The stored flag has the opposite sense: keepDisplayBuffer was set to true, so clearing is off.
  EXPECT_FALSE(r->clearDisplayBuffer);
  EXPECT_EQ(r->record.formatLevel, c.formatLevel);
  EXPECT_EQ(r->physicsWorldEnabled, c.physicsRead);
  // Gravity is cut to a whole number towards zero: 2.7 gives 2, and -9.8 gives -9 where rounding
  // down would give -10.
  EXPECT_EQ(r->gravityX, c.physicsRead ? 2 : 0);
  EXPECT_EQ(r->gravityY, c.physicsRead ? -9 : 0);
  EXPECT_FLOAT_EQ(r->pixelsToMetres, c.physicsRead ? 0.25f : 0.0f);
  EXPECT_TRUE(r->backgrounds[0].visible);
  EXPECT_EQ(r->backgrounds[0].index, 4);
  EXPECT_EQ(r->backgrounds[0].x, 10.0f);
  EXPECT_EQ(r->backgrounds[0].y, -5.0f);
  EXPECT_FALSE(r->backgrounds[0].htiled);
  EXPECT_TRUE(r->backgrounds[0].vtiled);
  EXPECT_EQ(r->backgrounds[0].hspeed, 3.0f);
  // The definition has one background and one view, so the next slots show the defaults: no
  // background (-1) and, below, a view 640 wide.
  EXPECT_EQ(r->backgrounds[1].index, -1);
  EXPECT_TRUE(r->views[0].visible);
  EXPECT_EQ(r->views[0].x, 16.0f);
  EXPECT_EQ(r->views[0].width, 320.0f);
  EXPECT_EQ(r->views[0].portWidth, 960);
  EXPECT_EQ(r->views[0].object, 2);
  // No camera is made for a view here because the fixture leaves secondGeneration false.
  EXPECT_EQ(r->views[0].camera, -1);
  EXPECT_EQ(r->views[1].width, 640.0f);
  // The two version 17 cases differ only in the format level, which shows that the level and not
  // the version byte brings in the layer list.
  EXPECT_EQ(r->record.layerListOffset != 0, c.formatLevel >= 2);
}

// Versions 5 and 6 sit on either side of the point where the physics settings start to be read.
INSTANTIATE_TEST_SUITE_P(Versions, RoomRecordVersionTest,
                         ::testing::Values(RoomVersionCase{5, 0, false}, RoomVersionCase{6, 0, true},
                                           RoomVersionCase{17, 0, true}, RoomVersionCase{17, 2, true}));

TEST_F(RoomTableTest, APhysicsRoomGetsAWorldFromItsSettings) {
  datafile::RoomDef d = RoomNamed("rm_phys");
  d.speed = 45;
  d.physicsEnabled = true;
  d.gravityX = -1.5f;
  d.gravityY = 9.9f;
  d.pixelsToMetres = 0.5f;
  ASSERT_TRUE(LoadRooms({d}));
  EXPECT_TRUE(Room_Get(0)->physicsWorldEnabled);
  EXPECT_EQ(Room_Get(0)->pixelsToMetres, 0.5f);
  // Cut towards zero before the world is made: -1.5 becomes -1 and 9.9 becomes 9, so the world
  // below reports whole numbers as well.
  EXPECT_EQ(Room_Get(0)->gravityX, -1);
  EXPECT_EQ(Room_Get(0)->gravityY, 9);
  // The world takes the scale, the room's speed as its update speed, and the truncated gravity.
  PhysicsWorld* w = Room_Get(0)->physicsWorld;
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(Physics_GetScale(w), 0.5f);
  EXPECT_EQ(Physics_GetUpdateSpeed(w), 45);
  // The room definition has no setting for this; the 10 does not come from the file.
  EXPECT_EQ(Physics_GetIterations(w), 10);
  float gx = 0, gy = 0;
  Physics_GetGravity(w, &gx, &gy);
  EXPECT_EQ(gx, -1.0f);
  EXPECT_EQ(gy, 9.0f);
}

TEST_F(RoomTableTest, WithoutBackgroundsAStretchedBackgroundKeepsItsScale) {
  datafile::RoomDef d = RoomNamed("rm_wide");
  d.width = 1024;
  datafile::RoomBackgroundDef b;
  b.index = 0;
  b.stretch = true;
  d.backgrounds = {b};
  ASSERT_TRUE(LoadRooms({d}));
  // Background index 0 refers to nothing loaded, so there is no image size to divide the 1024
  // pixels by, and the scale must stay at 1.
  EXPECT_EQ(Room_Get(0)->backgrounds[0].xscale, 1.0f);
  EXPECT_EQ(Room_Get(0)->backgrounds[0].yscale, 1.0f);
}

TEST_F(RoomTableTest, SecondGenerationViewsGetTheirOwnCameras) {
  // Has to be set before the load, because the cameras are made while the views are read. The
  // fixture restores the flag.
  g_GameFile.secondGeneration = true;
  Camera_Init();
  datafile::RoomDef d = RoomNamed("rm_a");
  d.views = {datafile::ViewDef{}, datafile::ViewDef{}};
  ASSERT_TRUE(LoadRooms({d, d}));
  const int32_t ids[4] = {Room_Get(0)->views[0].camera, Room_Get(0)->views[1].camera, Room_Get(1)->views[0].camera,
                          Room_Get(1)->views[1].camera};
  // Index i walks both rooms: i / 2 is the room and i % 2 the view, so 3 means room 1, view 1. The
  // inner loop compares each id with the earlier ones, so even two rooms with equal definitions
  // must not share a camera.
  for (int i = 0; i < 4; ++i) {
    const CCamera* c = CameraManager_Find(ids[i]);
    ASSERT_NE(c, nullptr) << i;
    const RoomView& v = Room_Get(i / 2)->views[i % 2];
    EXPECT_EQ(c->viewWidth, v.width) << i;
    EXPECT_EQ(c->viewHeight, v.height) << i;
    for (int j = 0; j < i; ++j) EXPECT_NE(ids[i], ids[j]);
  }
  EXPECT_NE(CameraManager_Find(Camera_GetDefaultId()), nullptr);
  // RoomWorldTest has no camera step of its own in its teardown, so the cameras made here are
  // dealt with by the test.
  Camera_Init();
}

TEST_F(RoomTableTest, EmptySlotsAndNameLookups) {
  // Slot 1 is an empty entry: it counts towards Room_Count and keeps its index, but not towards
  // Room_CountDefined. Slots 2 and 3 share a name on purpose.
  ASSERT_TRUE(LoadRooms({RoomNamed("rm_Title"), std::nullopt, RoomNamed("rm_title"), RoomNamed("rm_title")}));
  EXPECT_EQ(Room_Count(), 4);
  EXPECT_EQ(Room_CountDefined(), 3);
  EXPECT_FALSE(Room_Exists(1));
  EXPECT_EQ(Room_Get(1), nullptr);
  // An empty slot and an index out of range on either side give this same text, never a null
  // pointer.
  EXPECT_STREQ(Room_GetName(1), "<undefined>");
  EXPECT_STREQ(Room_GetName(-1), "<undefined>");
  EXPECT_STREQ(Room_GetName(4), "<undefined>");
  EXPECT_STREQ(Room_GetName(2), "rm_title");
  // With a repeated name the lowest index wins. The comparison minds case, so "RM_TITLE" matches
  // none of the four.
  EXPECT_EQ(Room_FindByName("rm_title"), 2);
  EXPECT_EQ(Room_FindByName("rm_Title"), 0);
  EXPECT_EQ(Room_FindByName("RM_TITLE"), -1);
}

TEST_F(RoomTableTest, RoomStartCreatesRecordInstancesInRecordOrderWithTheirIds) {
  datafile::RoomDef d = RoomNamed("rm_start");
  datafile::InstanceDef styled = Inst(1, 100050, 12, 34);
  styled.creationCode = 7;
  styled.preCreationCode = 8;
  styled.xscale = 2;
  styled.imageSpeed = 0.5f;
  styled.imageIndex = 3;
  // The top byte is the alpha and the lower three are the blend colour: 0x80 becomes 128 / 255 and
  // 0xFF0000 becomes image_blend.
  styled.colour = 0x80FF0000u;
  styled.rotation = 90;
  // The ids are out of numeric order so that record order can be told from sorting. The record
  // with object -1 must leave no gap or entry in the lists checked below.
  d.instances = {Inst(0, 100040), styled, Inst(-1, 100060), Inst(2, 100030, 5, 6)};
  ASSERT_TRUE(LoadRooms({d}));
  // The tree on, and objects with a sprite that take part in it (as collision partners: the reset
  // before the copy clears what queries mark): every instance made is entered.
  static SpriteCollisionData block;
  block.bbox = {0, 0, 3, 3};
  block.frameCount = 1;
  // Undoes the option bit and the sprite lookup in its destructor, so they are put back even when
  // a failed ASSERT leaves the test early.
  struct Restore {
    uint32_t bits = g_Options.bits;
    ~Restore() {
      g_Options.bits = bits;
      Sprite_SetCollisionLookup(nullptr);
    }
  } restore;
  g_Options.bits |= kOption_CollisionTree;
  // The lookup is a plain function pointer, so the lambda can capture nothing; that is why block
  // is static.
  Sprite_SetCollisionLookup([](int32_t i) { return i == 0 ? &block : nullptr; });
  for (int32_t o = 0; o < 3; ++o) {
    Object_FindByIndex(o)->flags |= OBJECT_IN_COLLISION_PAIR;
    Object_FindByIndex(o)->sprite = 0;
  }
  // The options, object flags and sprites above must be in place first, since instances enter the
  // tree as they are made. The running room is a separate object from the table's definition it
  // copies.
  room->CopyFrom(Room_Get(0), true, true);
  EXPECT_EQ(Ids(room->active), (std::vector<int32_t>{100040, 100050, 100030}));
  EXPECT_EQ(room->createdIds, (std::vector<int32_t>{100040, 100050, 100030}));
  CInstance* s = InstanceIdMap_Find(100050);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->object_index, 1);
  EXPECT_EQ(s->x, 12.0f);
  EXPECT_EQ(s->y, 34.0f);
  EXPECT_EQ(s->image_xscale, 2.0f);
  EXPECT_EQ(s->image_speed, 0.5f);
  EXPECT_EQ(s->image_index, 3.0f);
  EXPECT_EQ(s->image_blend, 0xFF0000u);
  EXPECT_FLOAT_EQ(s->image_alpha, 128.0f / 255.0f);
  EXPECT_EQ(s->image_angle, 90.0f);
  // The flag marks an instance whose scale, angle and colour are untouched. The styled record
  // changes these, so it must be cleared, while the plain instance below keeps it.
  EXPECT_FALSE(s->HasFlag(INSTANCE_DEFAULT_TRANSFORM));
  ASSERT_NE(s->creationCode, nullptr);
  EXPECT_EQ(s->creationCode->index, 7);
  ASSERT_NE(s->preCreationCode, nullptr);
  EXPECT_EQ(s->preCreationCode->index, 8);
  CInstance* plain = InstanceIdMap_Find(100040);
  EXPECT_TRUE(plain->HasFlag(INSTANCE_DEFAULT_TRANSFORM));
  EXPECT_EQ(plain->creationCode, nullptr);
  int32_t inTree = 0;
  for (CInstance* i = room->active.first; i != nullptr; i = i->next) inTree += i->HasFlag(INSTANCE_IN_COLLISION_TREE);
  EXPECT_EQ(inTree, 3);
  // The instances are in their object lists (obj_b's instance is obj_a's descendant).
  EXPECT_EQ(Object_FindByIndex(0)->allInstances.count, 2);
}

TEST_F(RoomTableTest, RoomWithoutInstanceRecordsStartsEmpty) {
  ASSERT_TRUE(LoadRooms({RoomNamed("rm_empty")}));
  // A definition without instances is written with no list at all, so the reader must accept a
  // missing list as well as an empty one.
  EXPECT_FALSE(Room_Get(0)->record.hasInstanceList);
  EXPECT_TRUE(Room_Get(0)->instanceRecords.empty());
  room->CopyFrom(Room_Get(0), true, true);
  EXPECT_EQ(room->active.count, 0);
  EXPECT_TRUE(room->createdIds.empty());
}

TEST_F(RoomTableTest, RoomStartBuildsLegacyTilesFromRecords) {
  datafile::RoomDef d = RoomNamed("rm_tiles");
  datafile::TileDef t;
  t.x = 8;
  t.y = 16;
  t.background = 3;
  t.width = 32;
  t.height = 24;
  t.depth = 1000;
  t.id = 10000005;
  t.xscale = -1;
  t.colour = 0x33ABCDEFu;
  // Both tiles carry the same id and both are built: repeated ids are refused for instance
  // records, not for tiles.
  d.tiles = {t, t};
  ASSERT_TRUE(LoadRooms({d}));
  EXPECT_EQ(Room_Get(0)->tileRecords.size(), 2u);
  room->CopyFrom(Room_Get(0), true, true);
  ASSERT_EQ(room->tileCount, 2);
  const RoomTile& tile = room->tiles[0];
  EXPECT_EQ(tile.x, 8.0f);
  EXPECT_EQ(tile.depth, 1000.0f);
  EXPECT_EQ(tile.id, 10000005);
  EXPECT_EQ(tile.xscale, -1.0f);
  EXPECT_EQ(tile.blend, 0xABCDEFu);
  // Split like an instance's colour: 0x33 is 51, giving an alpha of 0.2, and the remaining
  // 0xABCDEF is the blend.
  EXPECT_FLOAT_EQ(tile.alpha, 0x33 / 255.0f);
  EXPECT_TRUE(tile.visible);
}

// ---- damaged chunks ---------------------------------------------------------------------------

struct RoomDamageCase {
  // Also becomes the test's name suffix, so it may hold only letters and digits.
  const char* name;
  // Matched as a part of the message, so it can leave out a prefix or a number that varies.
  const char* expected;
  // Patches the written file: (test, offset of room 0's record).
  void (*patch)(RoomTableTest* t, uint32_t record);
};

// Opens the file to the patch functions of the cases. They receive the base type, which is
// declared before them, and cast it down; that holds because only this fixture's tests call them.
class RoomDamageTest : public RoomTableTest, public ::testing::WithParamInterface<RoomDamageCase> {
 public:
  void Patch(uint32_t at, uint32_t value) { PutU32(at, value); }
  uint32_t Word(uint32_t at) {
    uint32_t v;
    std::memcpy(&v, file.bytes.data() + at, 4);
    return v;
  }
  uint32_t Size() const { return static_cast<uint32_t>(file.bytes.size()); }
};

TEST_P(RoomDamageTest, FailsTheLoadWithAClearMessage) {
  datafile::RoomDef d = RoomNamed("rm_bad");
  d.instances = {Inst(0, 100001)};
  d.tiles = {datafile::TileDef{}};
  // The undamaged file has to load first, so that the later failure can come only from the patch.
  ASSERT_TRUE(LoadRooms({d}));
  // Empties the table of the good load; otherwise the last check could not show that a failed load
  // leaves no room behind.
  Room_FreeAll();
  GetParam().patch(this, RoomAt(0));
  // The failure text is global. It is emptied before the read so that the comparison sees only
  // this load's text, and again afterwards so that none is left over.
  g_GameFile.corruption.clear();
  EXPECT_FALSE(ReadBack());
  EXPECT_THAT(Room_LoadError(), HasSubstr(GetParam().expected));
  // The loader fails the load with the same text.
  EXPECT_EQ(g_GameFile.corruption, Room_LoadError());
  g_GameFile.corruption.clear();
  EXPECT_EQ(Room_Get(0), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RoomDamageTest,
    ::testing::Values(
        RoomDamageCase{"RecordOutsideFile", "ROOM: room 0: record lies outside the file",
                   [](RoomTableTest* t, uint32_t) {
                     auto* d = static_cast<RoomDamageTest*>(t);
                     const uint32_t list = d->file.layout.Find("ROOM")->payloadOffset;
                     // The room list is a count followed by record offsets, so list + 4 is room
                     // 0's. The new offset lies inside the file but leaves only 8 bytes, so
                     // checking the start of a record is not enough.
                     d->Patch(list + 4, d->Size() - 8);
                   }},
        RoomDamageCase{"NameOutsideFile", "room 0: name lies outside the file",
                   [](RoomTableTest* t, uint32_t r) { static_cast<RoomDamageTest*>(t)->Patch(r, 0x7FFFFFF0u); }},
        RoomDamageCase{"HugeInstanceCount", "room 0: instance list lies outside the file",
                   [](RoomTableTest* t, uint32_t r) {
                     auto* d = static_cast<RoomDamageTest*>(t);
                     // The word at r + 0x30 leads to the instance list, whose first word is the
                     // count. With 4-byte entries this count needs 0x100000000 bytes, which wraps
                     // to 0 in 32 bits, so the bounds check must not multiply in that width.
                     d->Patch(d->Word(r + 0x30), 0x40000000u);
                   }},
        RoomDamageCase{"InstanceRecordOutsideFile", "room 0: instance list lies outside the file",
                   [](RoomTableTest* t, uint32_t r) {
                     auto* d = static_cast<RoomDamageTest*>(t);
                     // Again an offset inside the file, with just 20 bytes left for the instance
                     // record it points to.
                     d->Patch(d->Word(r + 0x30) + 4, d->Size() - 20);
                   }},
        RoomDamageCase{"BadCodeIndex", "room 0: instance record 0 has a bad code index",
                   [](RoomTableTest* t, uint32_t r) {
                     auto* d = static_cast<RoomDamageTest*>(t);
                     // Two steps: the list's offset from the room record, then the first record's
                     // offset from just after the count.
                     const uint32_t record = d->Word(d->Word(r + 0x30) + 4);
                     // -1 is the valid "no code" value, so only indices below it count as damage.
                     d->Patch(record + 0x10, static_cast<uint32_t>(-7));
                   }},
        RoomDamageCase{"BadRoomCode", "room 0: creation code index -2 is not a code index",
                   [](RoomTableTest* t, uint32_t r) {
                     static_cast<RoomDamageTest*>(t)->Patch(r + 0x20, static_cast<uint32_t>(-2));
                   }},
        RoomDamageCase{"TileListOutsideFile", "room 0: tile list lies outside the file",
                   [](RoomTableTest* t, uint32_t r) {
                     auto* d = static_cast<RoomDamageTest*>(t);
                     d->Patch(r + 0x34, d->Size() + 64);
                   }},
        RoomDamageCase{"RoomCountPastChunk", "ROOM: room list of",
                   [](RoomTableTest* t, uint32_t) {
                     auto* d = static_cast<RoomDamageTest*>(t);
                     // The first word of the payload is the room count. At 4 bytes an entry, this
                     // one would need 0x40000000 bytes.
                     d->Patch(d->file.layout.Find("ROOM")->payloadOffset, 0x10000000u);
                   }}),
    [](const ::testing::TestParamInfo<RoomDamageCase>& info) { return std::string(info.param.name); });

// Two instances made under one id: the id map and the room's layers would hold only one of them.
// A record that makes no instance (negative object) takes no id.
TEST_F(RoomTableTest, InstanceRecordsThatRepeatAnIdAreRefused) {
  struct Case {
    const char* label;
    std::vector<datafile::InstanceDef> instances;
    const char* error;  // nullptr: the room reads
  };
  // In the first case another record sits between the two equal ids, so comparing neighbours would
  // miss it; the error names the later record, index 2.
  const Case cases[] = {
      {"two instances, one id", {Inst(0, 100001), Inst(1, 100002), Inst(2, 100001)},
       "room 0: instance record 2 repeats the id 100001"},
      {"a record without an object shares it", {Inst(0, 100001), Inst(-1, 100001)}, nullptr},
      {"different ids", {Inst(0, 100001), Inst(0, 100002)}, nullptr},
  };
  for (const Case& c : cases) {
    Room_FreeAll();
    datafile::RoomDef d = RoomNamed("rm_ids");
    d.instances = c.instances;
    g_GameFile.corruption.clear();
    // EXPECT rather than ASSERT, so one failing case does not hide those after it.
    EXPECT_EQ(LoadRooms({d}), c.error == nullptr) << c.label;
    if (c.error != nullptr) {
      EXPECT_THAT(Room_LoadError(), HasSubstr(c.error)) << c.label;
    }
    g_GameFile.corruption.clear();
  }
}

TEST_F(RoomTableTest, LayerListIsCheckedForSecondGenerationRooms) {
  datafile::RoomDef d = RoomNamed("rm_layers");
  d.formatLevel = 2;
  datafile::LayerDef layer;
  layer.name = "Instances";
  d.layers = {layer};
  ASSERT_TRUE(LoadRooms({d}));
  // Read before Room_FreeAll, which discards the record holding it. It is a file offset, so it
  // stays valid for the patch.
  const uint32_t list = Room_Get(0)->record.layerListOffset;
  ASSERT_NE(list, 0u);
  Room_FreeAll();
  // Overwrites the count at the head of the layer list; the offset to the list itself stays
  // correct.
  PutU32(list, 0x20000000u);
  EXPECT_FALSE(ReadBack());
  EXPECT_THAT(Room_LoadError(), HasSubstr("room 0: layer list lies outside the file"));
}

// ---- room order -------------------------------------------------------------------------------

struct OrderCase {
  // Room indices in playing order. They need be neither sorted nor unique.
  std::vector<int32_t> order;
  int32_t room;
  int32_t next;
  int32_t previous;
};

class RoomOrderTest : public RoomWorldTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(RoomOrderTest, NextAndPrevious) {
  const OrderCase& c = GetParam();
  // For the empty order data() may be null, so the loader has to cope with a null pointer and a
  // size of 0.
  Room_LoadOrder(c.order.data(), c.order.size());
  EXPECT_EQ(Room_Next(c.room), c.next);
  EXPECT_EQ(Room_Previous(c.room), c.previous);
}

// Here -1 appears just for orders of fewer than two rooms; in 3, 1, 2 the absent room 9 gets 1
// both ways. In 5, 6, 5, 7 the successor of 5 is taken after its second occurrence, giving 7,
// while the predecessor skips the first 5, which has nothing before it, and gives 6.
INSTANTIATE_TEST_SUITE_P(Orders, RoomOrderTest,
                         ::testing::Values(OrderCase{{}, 0, -1, -1}, OrderCase{{4}, 4, -1, -1},
                                           OrderCase{{3, 1, 2}, 1, 2, 3},
                                           // The last room: no successor found, the second room.
                                           OrderCase{{3, 1, 2}, 2, 1, 1},
                                           // Not in the order at all.
                                           OrderCase{{3, 1, 2}, 9, 1, 1},
                                           // Next follows the last occurrence; previous takes the
                                           // first occurrence that has a predecessor.
                                           OrderCase{{5, 6, 5, 7}, 5, 7, 6}, OrderCase{{5, 6, 7, 5}, 7, 5, 6}));

TEST_F(RoomWorldTest, FirstAndLastOfTheOrder) {
  // SetUp has reset the room globals, so no order is loaded yet and both ends report -1.
  EXPECT_EQ(Room_First(), -1);
  EXPECT_EQ(Room_Last(), -1);
  const int32_t order[] = {2, 0, 1};
  Room_LoadOrder(order, 3);
  EXPECT_EQ(Room_First(), 2);
  EXPECT_EQ(Room_Last(), 1);
}

TEST_F(RoomWorldTest, HeaderPassFeedsCountersAndOrder) {
  datafile::DataFileWriter w;
  datafile::HeaderDef h;
  h.lastInstanceId = 100777;
  h.lastTileId = 10000123;
  // Reversed, so that the first room can only come from this order and not from the lowest index.
  h.roomOrder = {1, 0};
  datafile::AddHeaderChunk(w, h);
  w.AddStringChunk();
  datafile::DataFile f = w.Finish();
  ASSERT_TRUE(f.ok()) << f.error;
  // Has to come before Gen8_Load, which is given an offset into the image and not a pointer.
  LoadGame_SetImage(f.bytes.data(), f.bytes.size());
  const datafile::ChunkInfo* c = f.layout.Find("GEN8");
  Gen8_Load(c->payloadOffset, c->size);
  EXPECT_EQ(LastInstanceId, 100777);
  EXPECT_EQ(LastTileId, 10000123);
  EXPECT_EQ(Room_First(), 1);
  EXPECT_EQ(Room_Last(), 0);
  // The bytes belong to the local f, so the game data is released while f still exists.
  GameData_Free();
}

// ---- editing definitions ----------------------------------------------------------------------

TEST_F(RoomTableTest, AddedRoomsAreNamedAfterTheRoomCount) {
  std::vector<std::optional<datafile::RoomDef>> rooms;
  // Rooms 0 to 41 fill the table, so the new room gets index 42 and that number in its name.
  for (int i = 0; i < 42; ++i) rooms.push_back(RoomNamed("rm_" + std::to_string(i)));
  ASSERT_TRUE(LoadRooms(rooms));
  EXPECT_EQ(Room_AddNew(), 42);
  EXPECT_STREQ(Room_GetName(42), "__newroom42");
  EXPECT_EQ(Room_Get(42)->record.speed, 30);
  // The record's own name pointer stays null for an added room; code that needs the name must go
  // through Room_GetName.
  EXPECT_EQ(Room_Get(42)->name, nullptr);
  EXPECT_EQ(Room_FindByName("__newroom42"), 42);
}

TEST_F(RoomTableTest, DuplicateOwnsItsRecordLists) {
  datafile::RoomDef d = RoomNamed("rm_src");
  d.instances = {Inst(0, 100001)};
  d.width = 800;
  ASSERT_TRUE(LoadRooms({d}));
  // New instance ids are one above this counter, which makes the added record's id 100011.
  LastInstanceId = 100010;
  EXPECT_EQ(Room_Duplicate(5), -1);
  const int32_t copy = Room_Duplicate(0);
  ASSERT_EQ(copy, 1);
  EXPECT_STREQ(Room_GetName(1), "__newroom1");
  CRoomClass* c = Room_Get(1);
  EXPECT_TRUE(c->duplicate);
  EXPECT_EQ(c->width, 800);
  EXPECT_EQ(c->instanceRecords.size(), 1u);
  // Positions are cut towards zero: 3.9 is stored as 3 and -2.5 as -2. The size checks after it
  // show that the copy grew and the source did not.
  EXPECT_EQ(c->AddInstanceRecord(3.9f, -2.5f, 2), 100011);
  EXPECT_EQ(c->instanceRecords.size(), 2u);
  EXPECT_EQ(Room_Get(0)->instanceRecords.size(), 1u);
  const RoomInstanceRecord& added = c->instanceRecords.back();
  EXPECT_EQ(added.x, 3);
  EXPECT_EQ(added.y, -2);
  EXPECT_EQ(added.creationCode, -1);
  // A room start of the copy makes both instances; the added one has no code.
  room->CopyFrom(c, true, true);
  EXPECT_EQ(Ids(room->active), (std::vector<int32_t>{100001, 100011}));
  EXPECT_EQ(InstanceIdMap_Find(100011)->creationCode, nullptr);
}

TEST_F(RoomTableTest, AssignReplacesTheDefinitionWithoutLiveInstances) {
  datafile::RoomDef a = RoomNamed("rm_a");
  a.instances = {Inst(0, 100001)};
  a.speed = 15;
  ASSERT_TRUE(LoadRooms({a, RoomNamed("rm_b")}));
  // Destination first, then source. A missing source (7) and a missing destination (9) are both
  // refused.
  EXPECT_FALSE(Room_Assign(1, 7));
  EXPECT_FALSE(Room_Assign(9, 0));
  EXPECT_TRUE(Room_Assign(1, 0));
  EXPECT_EQ(Room_Get(1)->speed, 15);
  EXPECT_EQ(Room_Get(1)->instanceRecords.size(), 1u);
  // Only the definition is copied: the instance record arrives, but no instance is made and its id
  // stays unregistered until a room start.
  EXPECT_EQ(Room_Get(1)->active.count, 0);
  EXPECT_EQ(InstanceIdMap_Find(100001), nullptr);
  // The destination keeps its own name, so lookups by name still find it at the same index.
  EXPECT_STREQ(Room_GetName(1), "rm_b");
}

TEST_F(RoomTableTest, TileRecordsAddAndClear) {
  ASSERT_TRUE(LoadRooms({RoomNamed("rm_t")}));
  // Tile ids count up from here, so the two tiles get the next two numbers.
  LastTileId = 10000000;
  CRoomClass* r = Room_Get(0);
  EXPECT_EQ(r->AddTile(2, 0, 0, 16, 16, 5, 6, 100, 1, 1, 0xFFFFFFFFu), 10000001);
  EXPECT_EQ(r->AddTile(2, 16, 0, 16, 16, 21, 6, 100, 1, 1, 0xFFFFFFFFu), 10000002);
  ASSERT_EQ(r->tileRecords.size(), 2u);
  // The second argument is the left edge within the background; the tile's place in the room (21,
  // 6) comes later in the list.
  EXPECT_EQ(r->tileRecords[1].left, 16);
  r->ClearTiles();
  EXPECT_TRUE(r->tileRecords.empty());
}

TEST_F(RoomTableTest, ResetRestoresDefaultsAndDeletesInstances) {
  Make(0);
  // Marking alone does not move the instance; ApplyActivation puts it on the deactivated list, so
  // Reset has an entry to delete in both lists.
  Make(1)->SetDeactivated(true);
  room->ApplyActivation();
  room->width = 99;
  room->views[3].hborder = 1;
  room->Reset();
  EXPECT_EQ(room->width, 640);
  EXPECT_EQ(room->speed, 30);
  EXPECT_EQ(room->backgroundColour, 0xC0C0C0u);
  EXPECT_EQ(room->views[3].hborder, 32);
  EXPECT_EQ(room->active.count, 0);
  EXPECT_EQ(room->deactivated.count, 0);
  EXPECT_EQ(room->tileCache, -1);
}

TEST_F(RoomWorldTest, ClearRunsCleanUpForPlainActiveInstancesInSecondGenerationGames) {
  g_GameFile.secondGeneration = true;
  LoadAndBuild({Obj("obj_a", -1, {Ev(EVENT_CLEANUP, 0, 1)})});
  CInstance* plain = Make(0);
  CInstance* dead = Make(0);
  // The three instances cover the ways Clear can treat one: this dead one and the persistent one
  // below must get no clean-up event.
  dead->instanceFlags |= INSTANCE_DEAD;
  CInstance* kept = Make(0);
  kept->instanceFlags |= INSTANCE_PERSISTENT;
  // Noted now because Clear takes the instance away, and the log is compared afterwards.
  const int32_t plainId = plain->id;
  (void)kept;
  room->Clear();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].self, plainId);
  // The dead and persistent instances leave the active list too, although neither got the event.
  EXPECT_EQ(room->active.count, 0);
  EXPECT_EQ(CurrentRoom, room);
}

}  // namespace room_test
