// The global initialisation scripts and the queue's start: what exists right after the prepare
// step, before the first room, and before the first Create event of any instance.
#include <gtest/gtest.h>

#include <string>

#include "game/framework/GameCode.h"
#include "game/state/QueueGame.h"
#include "runner/Code/CompiledCode.h"

namespace xyl {

KW_GLOBALS(global_scripts_probe_lists, global_scripts_probe_stores);
KW_FUNCTIONS(variable_global_exists);

// What the first instance of the first room finds.
KW_EVENT(obj_global_scripts_probe, Create_0) {
  global::global_scripts_probe_lists =
      variable_global_exists("Buffer_Async_List") && variable_global_exists("Buffer_Async_Pointers") &&
      variable_global_exists("Buffer_Async_Queued");
  global::global_scripts_probe_stores =
      variable_global_exists("Game_Save_Map") && variable_global_exists("Game_Settings_Map");
}

namespace test {
namespace {

class GlobalScriptsTest : public QueueGameTest {};

TEST_F(GlobalScriptsTest, ThePrepareStepMakesBothStoresEmptyWithOneByteBuffers) {
  game.AddObject({"obj_queue_test_driver"});
  for (int n = 0; n < 4; ++n) game.AddGlobalScript("xyl_GlobalScript_" + std::to_string(n));
  ASSERT_TRUE(game.Load());
  // The room is not entered yet.
  for (const char* store : {"Game_Save_Map", "Game_Settings_Map"}) {
    ASSERT_TRUE(game.GlobalExists(store)) << store;
    EXPECT_TRUE(game.Call("ds_exists", {game.Global(store), 1}).real() == 1) << store;
    EXPECT_EQ(game.MapSize(game.Global(store)), 0) << store;
  }
  for (const char* buffer : {"Game_Save_Buffer", "Game_Settings_Buffer"}) {
    ASSERT_TRUE(game.GlobalExists(buffer)) << buffer;
    EXPECT_EQ(game.Call("buffer_get_size", {game.Global(buffer)}).real(), 1) << buffer;
  }
  EXPECT_NE(game.Global("Game_Save_Map").real(), game.Global("Game_Settings_Map").real());
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(GlobalScriptsTest, TheQueueStartsOnceAtGameStartBeforeTheFirstCreate) {
  game.AddObject({"obj_global_scripts_probe"});
  game.AddScript("buffer_async_ini");
  game.AddExtensionInit("buffer_async_ini");
  // The two store scripts make maps and buffers, no lists.
  game.AddGlobalScript("xyl_GlobalScript_2");
  game.AddGlobalScript("xyl_GlobalScript_3");
  game.AddRoom(TestRoom("rm_first", {PlacedInstance("obj_global_scripts_probe")}));
  ASSERT_TRUE(game.Load());
  EXPECT_FALSE(game.GlobalExists("Buffer_Async_List"));
  game.Start();
  EXPECT_EQ(game.Global("global_scripts_probe_lists").real(), 1);
  EXPECT_EQ(game.Global("global_scripts_probe_stores").real(), 1);
  EXPECT_TRUE(game.ListItems(game.Global("Buffer_Async_List")).empty());
  EXPECT_TRUE(game.ListItems(game.Global("Buffer_Async_Pointers")).empty());
  EXPECT_TRUE(game.Global("Buffer_Async_Queued").kind() == VALUE_BOOL && !game.Global("Buffer_Async_Queued"));
  // Once: its two lists are the only lists made, and steps make no more.
  game.Step(3);
  int lists = 0;
  for (int i = 0; i < 16; ++i) lists += game.Call("ds_exists", {i, 2}).int32();
  EXPECT_EQ(lists, 2);
}

// The depth tables and the dialogue database come from scripts of other parts of the game; once
// those scripts are in the game code their tables exist after the prepare step, and until then
// the load names the missing script.
TEST_F(GlobalScriptsTest, TheDepthTablesAndTheDialogueDatabaseExistOnceTheirScriptsDo) {
  for (int n = 0; n < 4; ++n) game.AddGlobalScript("xyl_GlobalScript_" + std::to_string(n));
  game.AddObject({"obj_dodor_standing"});
  ASSERT_TRUE(game.Load());
  struct Case {
    const char* script;
    std::vector<const char*> globals;
  };
  const Case cases[] = {
      {"xyl_Script___global_object_depths", {"__objectDepths", "__objectNames", "__objectID2Depth"}},
      {"xyl_Script_dialogue_map_generate", {"Dialogue_Map"}},
  };
  for (const Case& c : cases) {
    if (CompiledCode_Find(c.script) != nullptr) {
      for (const char* global : c.globals) EXPECT_TRUE(game.GlobalExists(global)) << global;
    } else {
      EXPECT_NE(game.console().Debug().find(std::string("Compiled code not found for ") + c.script), std::string::npos)
          << c.script;
    }
  }
}

}  // namespace
}  // namespace test
}  // namespace xyl
