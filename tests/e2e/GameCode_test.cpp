// The real executable with Kestrune's game code: a data file that places the start-up object before
// the persistent controller (as the game's start-up room does) binds their handlers by name, and
// both Create events run to the end in the first room.
#include <gtest/gtest.h>

#include "e2e/E2ESupport.h"

#include <cstdio>
#include <string>
#include <vector>

#include "e2e/BytecodeFixture.h"
#include "tools/datafile/CodeChunks.h"
#include "tools/datafile/DataFile.h"
#include "tools/datafile/DataFileWriter.h"
#include "tools/datafile/ExtensionChunk.h"
#include "tools/datafile/HeaderChunk.h"
#include "tools/datafile/ObjectChunk.h"
#include "tools/datafile/RoomChunk.h"
#include "tools/datafile/ScriptChunks.h"

namespace {

enum Code {
  kPersistPreCreate, kPersistCreate, kRoomCreation, kGlobal0, kGlobal1, kGlobal2, kGlobal3, kStartupCreate,
  kXboxCreate, kPs4Create, kSwitchCreate, kSteamCreate, kGogCreate, kSaverCreate, kQueueStart, kCodeCount
};
const char* const kCodeNames[kCodeCount] = {
    "xyl_Object_obj_persist_PreCreate_0", "xyl_Object_obj_persist_Create_0", "xyl_RoomCC_rm_e2e_Create",
    "xyl_GlobalScript_0", "xyl_GlobalScript_1", "xyl_GlobalScript_2", "xyl_GlobalScript_3",
    "xyl_Object_obj_startup_Create_0", "xyl_Object_obj_xboxone_Create_0", "xyl_Object_obj_ps4_startup_Create_0",
    "xyl_Object_obj_nintendoswitch_Create_0", "xyl_Object_obj_steam_Create_0", "xyl_Object_obj_gog_Create_0",
    "xyl_Object_obj_buffer_async_Create_0", "xyl_Script_buffer_async_ini"};

// One room holding the controller; its creation code ends a headless run once the room has started.
std::vector<uint8_t> Game() {
  datafile::DataFileWriter w;
  e2e::AddOneRoomHeader(w, "GameCodeE2E");
  datafile::AddCodeChunk(w, datafile::CompiledCodeUnits({std::begin(kCodeNames), std::end(kCodeNames)}));
  // The stores the settings step reads, made by the game's global scripts.
  datafile::AddGlobalInitChunk(w, {kGlobal0, kGlobal1, kGlobal2, kGlobal3});
  // The save and load queue, started by the game's own extension package.
  datafile::AddScriptChunk(w, {datafile::ScriptDef{"buffer_async_ini", kQueueStart, {}}});
  datafile::ExtensionPackageDef package;
  package.name = "game";
  datafile::ExtensionFileDef queue;
  queue.initName = "buffer_async_ini";
  package.files.emplace_back(std::move(queue));
  std::vector<std::optional<datafile::ExtensionPackageDef>> packages;
  packages.emplace_back(std::move(package));
  datafile::AddExtensionChunk(w, std::move(packages));
  datafile::ObjectDef persist;
  persist.name = "obj_persist";
  persist.persistent = true;
  persist.events = {{14, 0, {kPersistPreCreate}}, {0, 0, {kPersistCreate}}};
  datafile::ObjectDef particles;
  particles.name = "obj_Particle_Controller";
  // The start-up object and the platform objects it makes (the desktop one sets the save folder's
  // user, the save object is made by it).
  auto object = [](const char* name, int32_t create) {
    datafile::ObjectDef d;
    d.name = name;
    d.persistent = true;
    d.events = {{0, 0, {create}}};
    return d;
  };
  datafile::ObjectDef startup = object("obj_startup", kStartupCreate);
  startup.persistent = false;
  datafile::AddObjectChunk(w, {persist, particles, startup, object("obj_xboxone", kXboxCreate),
                               object("obj_ps4_startup", kPs4Create), object("obj_nintendoswitch", kSwitchCreate),
                               object("obj_steam", kSteamCreate), object("obj_gog", kGogCreate),
                               object("obj_buffer_async", kSaverCreate)});
  datafile::RoomDef room;
  room.name = "rm_e2e";
  room.speed = 60;
  room.creationCode = kRoomCreation;
  datafile::InstanceDef first;
  first.object = 2;
  first.id = 100001;
  datafile::InstanceDef placed;
  placed.object = 0;
  placed.id = 100002;
  room.instances = {first, placed};
  datafile::LayerDef instances;
  instances.name = "Instances";
  instances.id = 1;
  instances.instances = {100001, 100002};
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

TEST(GameCodeE2ETest, ThePersistentControllerRunsInTheRealExecutable) {
  e2e::ScratchDir dir("game_code");
  std::string error;
  ASSERT_TRUE(datafile::WriteFile((dir.path() / "game.win").string(), Game(), &error)) << error;
  const e2e::RunResult run = e2e::RunIn(dir.path(), "env XDG_DATA_HOME='" + (dir.path() / "xdg").string() + "' '" KW_EXECUTABLE
                                                         "' -game game.win -headless -debugoutput debug.log");
  const std::string log = e2e::ReadText(dir.path() / "debug.log");
  EXPECT_EQ(run.exitCode, 0) << run.output << log;
  EXPECT_EQ(run.output.find("ERROR!!!"), std::string::npos) << run.output;
  // Bound by name: the controller's handlers are there, the room's creation code is not.
  EXPECT_EQ(log.find("Compiled code not found for xyl_Object_obj_persist"), std::string::npos) << log;
  EXPECT_NE(log.find("Compiled code not found for xyl_RoomCC_rm_e2e_Create\n"), std::string::npos) << log;
  // Scripts bind by name too, whether the data file lists them or not.
  EXPECT_EQ(log.find("Compiled code not found for xyl_Script_surface_safe_ini"), std::string::npos) << log;
  EXPECT_EQ(log.find("Compiled code not found for xyl_Script_game_settings_save"), std::string::npos) << log;
  // The resource built-ins the game calls are bound.
  EXPECT_EQ(log.find("Built-in function not found: font_exists\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("Built-in function not found: asset_get_index\n"), std::string::npos) << log;
  // The Create event ran to its end: its closing steps looked for the menus, which this game has
  // none of.
  EXPECT_NE(log.find("Object not found: obj_menu_parent\n"), std::string::npos) << log;
}

}  // namespace
