// The real executable with Kestrune's game code: a data file that places the persistent controller
// binds its handlers by name, and the controller's Create runs in the first room.
#include <gtest/gtest.h>

#include "e2e/E2ESupport.h"

#include <cstdio>
#include <string>
#include <vector>

#include "tools/datafile/CodeChunks.h"
#include "tools/datafile/DataFile.h"
#include "tools/datafile/DataFileWriter.h"
#include "tools/datafile/HeaderChunk.h"
#include "tools/datafile/ObjectChunk.h"
#include "tools/datafile/RoomChunk.h"
#include "tools/datafile/ScriptChunks.h"

namespace {

enum Code { kPersistPreCreate, kPersistCreate, kRoomCreation, kGlobal0, kGlobal1, kGlobal2, kGlobal3, kCodeCount };
const char* const kCodeNames[kCodeCount] = {"xyl_Object_obj_persist_PreCreate_0", "xyl_Object_obj_persist_Create_0",
                                            "xyl_RoomCC_rm_e2e_Create",           "xyl_GlobalScript_0",
                                            "xyl_GlobalScript_1",                 "xyl_GlobalScript_2",
                                            "xyl_GlobalScript_3"};

// One room holding the controller; its creation code ends a headless run once the room has started.
std::vector<uint8_t> Game() {
  datafile::DataFileWriter w;
  datafile::HeaderDef h;
  h.gameName = "GameCodeE2E";
  h.majorVersion = 2;
  h.lastInstanceId = 100010;
  h.roomOrder = {0};
  datafile::AddHeaderChunk(w, h);
  datafile::AddCodeChunk(w, datafile::CompiledCodeUnits({std::begin(kCodeNames), std::end(kCodeNames)}));
  // The stores the settings step reads, made by the game's global scripts.
  datafile::AddGlobalInitChunk(w, {kGlobal0, kGlobal1, kGlobal2, kGlobal3});
  datafile::ObjectDef persist;
  persist.name = "obj_persist";
  persist.persistent = true;
  persist.events = {{14, 0, {kPersistPreCreate}}, {0, 0, {kPersistCreate}}};
  datafile::ObjectDef particles;
  particles.name = "obj_Particle_Controller";
  datafile::AddObjectChunk(w, {persist, particles});
  datafile::RoomDef room;
  room.name = "rm_e2e";
  room.speed = 60;
  room.creationCode = kRoomCreation;
  datafile::InstanceDef placed;
  placed.object = 0;
  placed.id = 100001;
  room.instances = {placed};
  datafile::LayerDef instances;
  instances.name = "Instances";
  instances.id = 1;
  instances.instances = {100001};
  datafile::LayerDef controllers;
  controllers.name = "Controllers";
  controllers.id = 2;
  controllers.depth = -100;
  room.layers = {instances, controllers};
  datafile::AddRoomChunk(w, {room});
  w.AddStringChunk();
  datafile::DataFile file = w.Finish();
  EXPECT_TRUE(file.ok()) << file.error;
  return file.bytes;
}

// The game holds no start-up object: the controller's Create runs through its sections into the
// settings step, whose save folder is the user that the desktop platform object sets; the runtime
// stops there with its own report. (A game with the start-up road places those objects first.)
TEST(GameCodeE2ETest, ThePersistentControllerRunsInTheRealExecutable) {
  e2e::ScratchDir dir("game_code");
  std::string error;
  ASSERT_TRUE(datafile::WriteFile((dir.path() / "game.win").string(), Game(), &error)) << error;
  const e2e::RunResult run = e2e::RunIn(dir.path(), "'" KW_EXECUTABLE "' -game game.win -headless -debugoutput debug.log");
  const std::string log = e2e::ReadText(dir.path() / "debug.log");
  // Bound by name: the controller's handlers are there, the room's creation code is not.
  EXPECT_EQ(log.find("Compiled code not found for xyl_Object_obj_persist"), std::string::npos) << log;
  EXPECT_NE(log.find("Compiled code not found for xyl_RoomCC_rm_e2e_Create\n"), std::string::npos) << log;
  // Scripts bind by name too, whether the data file lists them or not.
  EXPECT_EQ(log.find("Compiled code not found for xyl_Script_surface_safe_ini"), std::string::npos) << log;
  EXPECT_EQ(log.find("Compiled code not found for xyl_Script_game_settings_save"), std::string::npos) << log;
  // The resource built-ins the game calls are bound.
  EXPECT_EQ(log.find("Built-in function not found: font_exists\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("Built-in function not found: asset_get_index\n"), std::string::npos) << log;
  // The Create ran into the settings step: the stores were there, the user was not.
  EXPECT_EQ(run.output.find("'Game_Settings_Map'"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("global variable name 'UserId'"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("called from - xyl_Object_obj_persist_Create_0"), std::string::npos) << run.output;
}

}  // namespace
