// The generated data file, read back through the runner's own loader: the code list binds, every
// object and room is where the manifest puts it, placed instances get their creation code by
// the numbering the game code uses, and the same inputs give the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

#include "game/data/GeneratedGame.h"
#include "game/framework/EntryNames.h"
#include "gamedata/generator/GameData.h"
#include "gamedata/generator/Manifest.h"
#include "runner/Background/Background.h"
#include "runner/Code/CompiledCode.h"
#include "runner/Object/Object.h"
#include "runner/Room/CRoom.h"
#include "runner/Script/Script.h"
#include "testkit/GameHarness.h"
#include "testkit/StartUpGlobals.h"
#include "tools/datafile/DataFile.h"

namespace gamedata {
namespace {

using xyl::test::GameManifest;

class GeneratedGame : public xyl::test::GameTest {
 protected:
  bool Write(const std::vector<std::string>& codeNames) {
    file_ = BuildGameData(GameManifest(), codeNames, &report_);
    if (!file_.ok()) return false;
    std::string error;
    return datafile::WriteFile(scratch_.File("data.win"), file_.bytes, &error);
  }
  std::string Path() { return scratch_.File("data.win"); }

  datafile::DataFile file_;
  BuildReport report_;
  testkit::ScratchDir scratch_{"generated"};
};

TEST_F(GeneratedGame, LoadsWithEveryCodeEntryBound) {
  const std::vector<std::string> names = xyl::GameCode_SortedNames();
  ASSERT_TRUE(Write(names)) << file_.error;
  ASSERT_TRUE(game.LoadFile(Path())) << game.LastError();
  for (size_t i = 0; i < names.size(); ++i) {
    const CompiledFunctionEntry* entry = CompiledCode_Entry(static_cast<int>(i));
    ASSERT_NE(entry, nullptr) << names[i];
    EXPECT_STREQ(entry->name, names[i].c_str());
  }
  const Manifest& m = GameManifest();
  ASSERT_EQ(Object_Count(), static_cast<int32_t>(m.objects.size()));
  for (const ObjectEntry& o : m.objects) EXPECT_STREQ(Object_GetName(o.index), o.name.c_str());
  ASSERT_EQ(Room_Count(), static_cast<int32_t>(m.rooms.size()));
  for (const RoomEntry& r : m.rooms) EXPECT_STREQ(Room_GetName(r.index), r.name.c_str());
  EXPECT_EQ(Room_First(), 0);
  EXPECT_EQ(Room_Next(4), 5);  // New Game goes to the next room of the title menu's
  // Handlers the game code has reach their object's event table.
  CObjectClass* persist = Object_FindByIndex(m.ObjectIndex("obj_persist"));
  ASSERT_NE(persist, nullptr);
  EXPECT_TRUE(persist->HasEvent(0, 0));  // Create
  // Every object has its Pre-Create, most of them only running the parent's.
  for (const ObjectEntry& o : m.objects) {
    EXPECT_TRUE(Object_FindByIndex(o.index)->HasEvent(EVENT_PRECREATE, 0)) << o.name;
  }
}

// An instance marked for creation code whose entry the game code lacks would be built with no
// code at all, so its room would start without that instance's set-up and without a word.
TEST_F(GeneratedGame, EveryPlacedCreationCodeHasItsEntryInTheGameCode) {
  ASSERT_TRUE(Write(xyl::GameCode_SortedNames())) << file_.error;
  std::vector<std::string> missing;
  for (const std::string& name : report_.pending) {
    if (name.rfind("xyl_RoomCC_", 0) == 0) missing.push_back(name);
  }
  EXPECT_EQ(missing, std::vector<std::string>{});
}

TEST(GeneratedData, ObjectsGetAnEventExactlyWhenTheCodeHasItsHandler) {
  // A made-up code list: handlers of two objects, a collision named by a known GUID and one by an
  // unknown GUID, a handler of an object whose name extends another's.
  const std::vector<std::string> names = {
      "xyl_Object_obj_dialogue_Collision_9c16b8bd_0000_0000_0000_000000000000",
      "xyl_Object_obj_dialogue_Collision_e0e95724_74ce_45b9_b194_08049127678d",
      "xyl_Object_obj_dodor_getup_Other_7",
      "xyl_Object_obj_logo_Alarm_0",
      "xyl_Object_obj_logo_Draw_64",
  };
  const Manifest& m = GameManifest();
  BuildReport report;
  const std::vector<datafile::ObjectDef> objects = ObjectDefs(m, names, &report);
  struct Expect {
    const char* object;
    std::vector<std::vector<int32_t>> events;  // {type, subtype, code}
  };
  const Expect cases[] = {
      {"obj_logo", {{2, 0, 3}, {8, 64, 4}}},
      {"obj_dialogue", {{4, m.ObjectIndex("obj_player_parent"), 1}}},
      {"obj_dodor_getup", {{7, 7, 2}}},
      {"obj_dodor", {}},
      {"obj_main", {}},
  };
  for (const Expect& e : cases) {
    SCOPED_TRACE(e.object);
    std::vector<std::vector<int32_t>> got;
    for (const datafile::EventDef& d : objects[static_cast<size_t>(m.ObjectIndex(e.object))].events)
      got.push_back({d.type, d.subtype, d.actions.at(0)});
    EXPECT_EQ(got, e.events);
  }
  EXPECT_EQ(report.pending, (std::vector<std::string>{
                                "xyl_Object_obj_dialogue_Collision_9c16b8bd_0000_0000_0000_000000000000 (its GUID names no object yet)"}));
}

TEST(GeneratedData, ScriptsSitAtTheirFixedSlots) {
  BuildReport report;
  const datafile::DataFile file = BuildGameData(GameManifest(), {"xyl_Script_keyboard_key_name", "xyl_Script_scr_stationary_state"}, &report);
  ASSERT_TRUE(file.ok()) << file.error;
  const auto slot13 = file.layout.Name("SCPT/13");
  ASSERT_TRUE(slot13.has_value());
  uint32_t code = 0;
  std::memcpy(&code, file.bytes.data() + *slot13 + 4, 4);  // {name, code index}
  EXPECT_EQ(code, 1u);
  // A slot whose script the game code does not have yet stays empty.
  EXPECT_FALSE(file.layout.Name("SCPT/0").has_value());
  EXPECT_TRUE(std::find(report.pending.begin(), report.pending.end(), "xyl_Script_scr_move_state") != report.pending.end());
}

// The queue starts from the game's extension package at game start, so the global
// initialisation scripts stay four.
TEST_F(GeneratedGame, FourGlobalScriptsAndTheQueueStartedBeforeTheFirstRoom) {
  ASSERT_TRUE(Write(xyl::GameCode_SortedNames())) << file_.error;
  ASSERT_TRUE(game.LoadFile(Path())) << game.LastError();
  EXPECT_EQ(Script_GlobalInitCount(), 4);
  EXPECT_FALSE(game.GlobalExists("Buffer_Async_List"));
  EXPECT_TRUE(game.GlobalExists("Game_Save_Map"));
  xyl::test::SetStartUpGlobals(game);
  game.Start();
  EXPECT_TRUE(game.GlobalExists("Buffer_Async_List"));
  EXPECT_TRUE(game.GlobalExists("Buffer_Async_Pointers"));
  EXPECT_EQ(game.LastError(), "");
}

TEST(GeneratedData, CreationCodeIsNumberedOverTheInstancesThatHaveIt) {
  const Manifest& m = GameManifest();
  const RoomEntry& flat = m.rooms[8];
  ASSERT_EQ(flat.instances[3].object, "obj_phone");
  ASSERT_EQ(flat.instances[16].object, "obj_dodor");
  EXPECT_EQ(RoomEntryName("rm_1_0_2", 1), "xyl_RoomCC_rm_1_0_2_1_Create");
  const std::vector<std::string> names = {"xyl_RoomCC_rm_1_0_2_0_Create", "xyl_RoomCC_rm_1_0_2_14_Create",
                                          "xyl_RoomCC_rm_1_0_2_1_Create"};
  BuildReport report;
  const std::vector<datafile::RoomDef> rooms = RoomDefs(m, names, &report);
  // The camera and the fade have no creation code, so the phone (the fourth instance) has entry 1
  // and the player (the seventeenth) entry 14.
  struct Expect {
    size_t instance;
    int32_t code;
  };
  for (const Expect& e : {Expect{0, 0}, Expect{1, -1}, Expect{2, -1}, Expect{3, 2}, Expect{16, 1}})
    EXPECT_EQ(rooms[8].instances.at(e.instance).creationCode, e.code) << "instance " << e.instance;
  // Ids are unique across every room, from 100000 on.
  std::set<int32_t> ids;
  for (const datafile::RoomDef& room : rooms) {
    for (const datafile::InstanceDef& i : room.instances) {
      EXPECT_GE(i.id, 100000);
      EXPECT_TRUE(ids.insert(i.id).second) << i.id;
    }
  }
  // Layers hold their placed instances, in placement order.
  for (const datafile::LayerDef& layer : rooms[0].layers) {
    if (layer.name == std::optional<std::string>("Instances")) {
      EXPECT_EQ(layer.instances.size(), 4u);
    }
  }
}

// The walls the generator adds along the played rooms' edges are numbered after every laid-out
// instance of every room, so the laid-out ones keep the ids a saved game's level state holds.
TEST(GeneratedData, AddedWallsAreNumberedAfterEveryLaidOutInstance) {
  const Manifest& m = GameManifest();
  BuildReport report;
  const std::vector<datafile::RoomDef> rooms = RoomDefs(m, {}, &report);
  ASSERT_EQ(rooms.size(), m.rooms.size());
  int32_t laidOut = 0, added = 0;
  for (const RoomEntry& room : m.rooms) {
    for (const PlacedEntry& p : room.instances) ++(p.added ? added : laidOut);
  }
  EXPECT_GT(added, 300);
  int32_t next = 100000;
  for (size_t r = 0; r < rooms.size(); ++r) {
    ASSERT_EQ(rooms[r].instances.size(), m.rooms[r].instances.size());
    for (size_t i = 0; i < rooms[r].instances.size(); ++i) {
      const int32_t id = rooms[r].instances[i].id;
      if (m.rooms[r].instances[i].added) {
        EXPECT_GE(id, 100000 + laidOut) << m.rooms[r].name << " " << i;
      } else {
        EXPECT_EQ(id, next++) << m.rooms[r].name << " " << i;
      }
    }
  }
}

// Tiles placed on a room's tile layers: each such layer gets a tilemap over the whole room from
// their tile set, every tile in its cell and the rest empty; layers without tiles stay without a
// tilemap. The tile set is a background that the runner reads as a tile set of 16-pixel tiles.
TEST_F(GeneratedGame, PlacedTilesFillTheirLayersTilemapFromTheirTileSet) {
  Manifest m = GameManifest();
  RoomEntry& flat = m.rooms[8];
  ASSERT_EQ(flat.width, 960);
  ASSERT_EQ(flat.height, 540);
  flat.tiles = {{"tile_walls", 1, 32, 48, 2}, {"tile_walls", 1, 944, 528, 3}, {"tile_walls2", 1, 0, 0, 1}};
  BuildReport report;
  const std::vector<datafile::RoomDef> rooms = RoomDefs(m, xyl::GameCode_SortedNames(), &report);
  int tilemaps = 0;
  for (const datafile::LayerDef& layer : rooms[8].layers) {
    SCOPED_TRACE(*layer.name);
    if (*layer.name != "tile_walls" && *layer.name != "tile_walls2") {
      EXPECT_EQ(layer.tileset, -1);
      EXPECT_TRUE(layer.cells.empty());
      continue;
    }
    ++tilemaps;
    EXPECT_EQ(layer.kind, datafile::LayerDef::Tiles);
    EXPECT_EQ(layer.tileset, 1);
    // 540 / 16 cells, the last one cut by the room's edge.
    ASSERT_EQ(layer.width, 60);
    ASSERT_EQ(layer.height, 34);
    ASSERT_EQ(layer.cells.size(), 60u * 34u);
    std::map<size_t, uint32_t> placed;
    for (size_t k = 0; k < layer.cells.size(); ++k)
      if (layer.cells[k] != 0) placed[k] = layer.cells[k];
    if (*layer.name == "tile_walls") {
      EXPECT_EQ(placed, (std::map<size_t, uint32_t>{{3 * 60 + 2, 2}, {33 * 60 + 59, 3}}));
    } else {
      EXPECT_EQ(placed, (std::map<size_t, uint32_t>{{0, 1}}));
    }
  }
  EXPECT_EQ(tilemaps, 2);

  file_ = BuildGameData(m, xyl::GameCode_SortedNames(), &report_);
  ASSERT_TRUE(file_.ok()) << file_.error;
  std::string error;
  ASSERT_TRUE(datafile::WriteFile(Path(), file_.bytes, &error)) << error;
  ASSERT_TRUE(game.LoadFile(Path())) << game.LastError();
  EXPECT_FALSE(Background_Exists(0));
  TilesetInfo walls;
  ASSERT_TRUE(Background_GetTileset(1, &walls));
  EXPECT_EQ(walls.tileWidth, 16);
  EXPECT_EQ(walls.tileHeight, 16);
  EXPECT_EQ(walls.tileCount, 4);
  EXPECT_EQ(walls.frameCount, 1);
  EXPECT_STREQ(Background_Name(1), "ts_walls");
}

TEST_F(GeneratedGame, SameInputsGiveTheSameBytes) {
  const std::vector<std::string> names = xyl::GameCode_SortedNames();
  ASSERT_TRUE(Write(names));
  const std::vector<uint8_t> first = file_.bytes;
  ASSERT_TRUE(Write(names));
  EXPECT_EQ(first, file_.bytes);
}

}  // namespace
}  // namespace gamedata
