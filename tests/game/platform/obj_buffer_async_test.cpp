// The save object: its Create, the loads its user event asks for, the decoding in the save/load
// event, the fallback to the temporary twin, given-up loads and undecodable texts, and the
// console branches, through the real queue and files of a scratch save area.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "game/platform/PlatformGame.h"
#include "runner/Object/CInstance.h"
#include "runner/Support/DS_Registry.h"

namespace xyl::test {
namespace {

using ::testing::ElementsAre;

class SaveObjectTest : public PlatformGameTest {
 protected:
  CInstance* MakeSaveObject() {
    game.SetGlobal("UserId", -1);
    CInstance* saver = game.Create("obj_buffer_async");
    game.console().Clear();
    return saver;
  }
  void AskForLoads(CInstance* saver) { game.RunEvent(saver, 7 /* other */, 10 /* user event 0 */); }
  // Both loads asked for afresh (their flags reset) and taken up by the next step.
  void LoadBothStores(CInstance* saver) {
    game.SetGlobal("SavedataLoad", -99);
    game.SetGlobal("SettingsLoad", -99);
    AskForLoads(saver);
    game.AsyncPhase();
    game.Step();
  }
  int QueueLength() { return static_cast<int>(game.ListItems(game.Global("Buffer_Async_Pointers")).size()); }
};

TEST_F(SaveObjectTest, ASecondSaveObjectRemovesItselfAndLeavesTheFlags) {
  LoadGame();
  MakeSaveObject();
  EXPECT_EQ(Flag("SavedataLoad"), -99);
  EXPECT_EQ(Flag("SettingsLoad"), -99);
  game.SetGlobal("SavedataLoad", 1);
  game.SetGlobal("SettingsLoad", -2);
  game.Create("obj_buffer_async");
  EXPECT_EQ(Count("obj_buffer_async"), 1);
  EXPECT_EQ(Flag("SavedataLoad"), 1);
  EXPECT_EQ(Flag("SettingsLoad"), -2);
}

TEST_F(SaveObjectTest, WithNeitherFileBothFlagsFinishAtOnceAndNothingIsQueued) {
  LoadGame();
  CInstance* saver = MakeSaveObject();
  AskForLoads(saver);
  EXPECT_EQ(Flag("SavedataLoad"), -2);
  EXPECT_EQ(Flag("SettingsLoad"), -2);
  EXPECT_EQ(QueueLength(), 0);
  EXPECT_TRUE(Lines().empty());
}

TEST_F(SaveObjectTest, ALoadedFileIsDecodedInTheSameEvent) {
  LoadGame();
  Put("-1/settings.json", "{\"language\":4}");
  CInstance* saver = MakeSaveObject();
  AskForLoads(saver);
  EXPECT_EQ(Flag("SettingsLoad"), -1);
  EXPECT_EQ(Flag("SavedataLoad"), -2);
  // The flag is 1 for the decoding step of the very event that read the file.
  game.SetGlobal("Game_Settings_Map", -1);
  game.AsyncPhase();
  EXPECT_EQ(Flag("SettingsLoad"), -2);
  EXPECT_EQ(game.MapGet(game.Global("Game_Settings_Map"), "language").real(), 4);
  EXPECT_THAT(Lines(), ElementsAre("Attempting to load \"-1/settings.json\"", "File, \"-1/settings.json\" exist.",
                                   "Looking for save and settings data"));
}

TEST_F(SaveObjectTest, AResultWithATypeLeavesTheQueueButTheDecodeStillRuns) {
  LoadGame();
  Put("-1/save.json", "{\"level\":\"2\"}");
  CInstance* saver = MakeSaveObject();
  AskForLoads(saver);
  const std::vector<Value> before = game.ListItems(game.Global("Buffer_Async_Pointers"));
  ASSERT_EQ(before.size(), 1u);
  // Written by hand into the buffer, as a finished read would have left it.
  game.Call("buffer_write", {game.Global("Game_Save_Buffer"), 13, "{\"level\":\"9\"}"});
  game.Call("buffer_seek", {game.Global("Game_Save_Buffer"), 0, 0});
  game.SetGlobal("SavedataLoad", 1);
  game.DeliverAsync({{"type", "audiogroup_load"}, {"group_id", 1}});
  const std::vector<Value> after = game.ListItems(game.Global("Buffer_Async_Pointers"));
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after[0].real(), before[0].real());
  EXPECT_EQ(Flag("SavedataLoad"), -2);
  EXPECT_EQ(Text(game.MapGet(game.Global("Game_Save_Map"), "level")), "9");
}

TEST_F(SaveObjectTest, AnUnreadableFileWithAReadableTwinIsReadFromTheTwinAndRepaired) {
  LoadGame();
  Unreadable("-1/save.json");
  Put("-1/save.json_temp", "{\"level\":\"5\"}");
  CInstance* saver = MakeSaveObject();
  AskForLoads(saver);
  EXPECT_EQ(Flag("SavedataLoad"), -1);
  // The failed read of the real file: the request moves to the twin and stays.
  game.AsyncPhase();
  EXPECT_EQ(Flag("SavedataLoad"), -2);
  EXPECT_EQ(Text(game.MapGet(game.Global("Game_Save_Map"), "level")), "5");
  EXPECT_THAT(Lines(), ElementsAre("Attempting to load \"-1/save.json\"",
                                   "File, \"-1/save.json\" does not exist.",
                                   "Didn't find the file, checking temp file -1/save.json_temp",
                                   "File, \"-1/save.json_temp\" exist.",
                                   "Copying temp file to actual file location",
                                   "Looking for save and settings data"));
  EXPECT_EQ(QueueLength(), 0);
  // The twin is copied over the file and stays; nothing is deleted first.
  EXPECT_EQ(Bytes("-1/save.json"), "{\"level\":\"5\"}");
  EXPECT_EQ(Bytes("-1/save.json_temp"), "{\"level\":\"5\"}");
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(SaveObjectTest, TheFlagGoesToOneThenMinusTwoAfterTheTwinIsRead) {
  LoadGame();
  Put("-1/save.json", "{\"level\":\"1\"}");
  Put("-1/save.json_temp", "{\"level\":\"6\"}");
  CInstance* saver = MakeSaveObject();
  AskForLoads(saver);
  const Value first = game.ListItems(game.Global("Buffer_Async_Pointers"))[0];
  // The read of the real file reported failed: the twin is asked for next.
  game.DeliverAsync({{"id", first}, {"status", 0}, {"error", 0}});
  EXPECT_EQ(Flag("SavedataLoad"), -1);
  game.AsyncPhase();
  EXPECT_EQ(Flag("SavedataLoad"), -2);
  EXPECT_EQ(Bytes("-1/save.json"), "{\"level\":\"6\"}");
  EXPECT_EQ(Text(game.MapGet(game.Global("Game_Save_Map"), "level")), "6");
}

TEST_F(SaveObjectTest, ALoadThatGivesUpCountsAsFinishedOnTheDefaultsAndLeavesTheFile) {
  LoadGame();
  Unreadable("-1/settings.json");
  CInstance* saver = MakeSaveObject();
  const Value defaults = game.Global("Game_Settings_Map");
  game.Call("ds_map_set", {defaults, "language", 1});
  AskForLoads(saver);
  game.AsyncPhase();
  EXPECT_EQ(Flag("SettingsLoad"), -2);
  EXPECT_EQ(game.Global("Game_Settings_Map").real(), defaults.real());
  EXPECT_EQ(game.MapGet(defaults, "language").real(), 1);
  EXPECT_EQ(std::filesystem::file_size(Path("-1/settings.json")), 0x80000000ULL);
  EXPECT_THAT(Lines(), ::testing::Contains("Could not read \"settings.json\": its defaults apply"));
  EXPECT_EQ(QueueLength(), 0);
}

// The runner's json_decode wraps most texts as "default"; where it answers -1 all the same, the
// store keeps a map.
TEST_F(SaveObjectTest, ATextThatDoesNotDecodeLeavesAnEmptyMap) {
  LoadGame();
  game.StandIn("json_decode", [](const std::vector<Value>&) { return Value(-1); });
  Put("-1/save.json", "{{{");
  CInstance* saver = MakeSaveObject();
  AskForLoads(saver);
  game.AsyncPhase();
  EXPECT_EQ(Flag("SavedataLoad"), -2);
  const Value map = game.Global("Game_Save_Map");
  EXPECT_EQ(game.Call("ds_exists", {map, 1}).real(), 1);
  EXPECT_EQ(game.MapSize(map), 0);
  EXPECT_THAT(Lines(), ::testing::Contains("\"save.json\" does not hold JSON: its defaults apply"));
  EXPECT_EQ(Text(game.RunScript("game_save_read", {"level", "0"})), "0");
}

// A damaged file (cut short, or any text that is no JSON object) is wrapped by the decoder under the
// one key "default", which neither store uses. Taken as stored settings it would unbind every key;
// it reads as an empty store instead, and the file stays as it was.
TEST_F(SaveObjectTest, ADamagedFileReadsAsAnEmptyStoreAndIsLeftAsItIs) {
  LoadGame();
  for (const char* text : {"{\"kb+m_up\":\"W\",\"kb+m_do", "[1, 2]", "W", "", "{\"default\": 1"}) {
    SCOPED_TRACE(text);
    game.RunScript("game_settings_ini");
    game.RunScript("game_save_ini");
    Put("-1/settings.json", text);
    Put("-1/save.json", text);
    CInstance* saver = MakeSaveObject();
    LoadBothStores(saver);
    ASSERT_EQ(Flag("SettingsLoad"), -2);
    ASSERT_EQ(Flag("SavedataLoad"), -2);
    EXPECT_EQ(game.MapSize(game.Global("Game_Settings_Map")), 0);
    EXPECT_EQ(game.MapSize(game.Global("Game_Save_Map")), 0);
    EXPECT_THAT(Lines(), ::testing::Contains("\"settings.json\" does not hold JSON: its defaults apply"));
    EXPECT_THAT(Lines(), ::testing::Contains("\"save.json\" does not hold JSON: its defaults apply"));
    EXPECT_EQ(Bytes("-1/settings.json"), text);
    EXPECT_EQ(game.LastError(), "");
    game.Call("instance_destroy", {saver->id});
  }
}

TEST_F(SaveObjectTest, OnTheSwitchEveryResultCommitsTheSaveDataOnceAfterTheResultRoutine) {
  LoadGame(21);
  game.StandIn("switch_save_data_commit");
  Put("0/save.json", "{}");
  game.SetGlobal("UserId", 0);
  CInstance* saver = game.Create("obj_buffer_async");
  AskForLoads(saver);
  game.AsyncPhase();
  EXPECT_EQ(game.Calls("switch_save_data_commit").size(), 1u);
  game.DeliverAsync({{"id", 999}, {"status", 1}, {"error", 0}});
  game.DeliverAsync({{"type", "audiogroup_load"}});
  EXPECT_EQ(game.Calls("switch_save_data_commit").size(), 3u);
  EXPECT_EQ(Flag("SavedataLoad"), -2);
}

TEST_F(SaveObjectTest, OnThePlayStationTheGroupResultSetsTwoAndAFailedOneLeavesTheMaps) {
  LoadGame(14);
  for (const char* name : {"buffer_async_group_begin", "buffer_async_group_option", "buffer_load_async"}) {
    game.StandIn(name);
  }
  game.StandIn("buffer_async_group_end", [](const std::vector<Value>&) { return Value(41); });
  CInstance* saver = game.Create("obj_buffer_async");
  AskForLoads(saver);
  EXPECT_EQ(game.Global("LoadPointer").real(), 41);
  ASSERT_EQ(game.Calls("buffer_load_async").size(), 2u);
  EXPECT_EQ(Text(game.Calls("buffer_load_async")[0].arguments[1]), "save.json");
  EXPECT_EQ(Text(game.Calls("buffer_async_group_begin")[0].arguments[0]), "SaveData");
  const Value settings = game.Global("Game_Settings_Map");
  const Value save = game.Global("Game_Save_Map");
  game.DeliverAsync({{"id", 40}, {"status", 1}, {"error", 0}});
  EXPECT_EQ(Flag("SavedataLoad"), -99);
  game.DeliverAsync({{"id", 41}, {"status", 0}, {"error", 0}});
  EXPECT_EQ(Flag("SavedataLoad"), 2);
  EXPECT_EQ(game.Global("Game_Settings_Map").real(), settings.real());
  EXPECT_EQ(game.Global("Game_Save_Map").real(), save.real());
  EXPECT_EQ(game.Global("LoadPointer").real(), 41);
}

// Each finished group load replaces both maps; the ones it replaces go with it.
TEST_F(SaveObjectTest, OnThePlayStationRepeatedGroupLoadsLeaveNoReplacedMapBehind) {
  LoadGame(14);
  for (const char* name : {"buffer_async_group_begin", "buffer_async_group_option", "buffer_load_async"}) {
    game.StandIn(name);
  }
  game.StandIn("buffer_async_group_end", [](const std::vector<Value>&) { return Value(41); });
  CInstance* saver = game.Create("obj_buffer_async");
  const int32_t live = DsMap_CountLive();
  for (int load = 0; load < 3; ++load) {
    game.Call("buffer_write", {game.Global("Game_Save_Buffer"), 11, "{\"level\":\"4\"}"});
    AskForLoads(saver);
    game.DeliverAsync({{"id", 41}, {"status", 1}, {"error", 0}});
    ASSERT_EQ(game.Global("LoadPointer").real(), -1);
  }
  EXPECT_EQ(DsMap_CountLive(), live);
  EXPECT_EQ(Text(game.RunScript("game_save_read", {"level", "0"})), "4");
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(SaveObjectTest, TheStepIssuesTheHeadAgainWhileTheQueueHoldsAnything) {
  LoadGame();
  CInstance* saver = MakeSaveObject();
  (void)saver;
  const Value buffer = game.Call("buffer_create", {1, 1, 1});
  game.Call("buffer_write", {buffer, 13, "{}"});
  game.RunScript("buffer_async_save", {buffer, "save.json", "-1", "SavingFlag"});
  const Value first = game.ListItems(game.Global("Buffer_Async_Pointers"))[0];
  game.Step();
  EXPECT_EQ(Flag("SavingFlag"), 1);
  EXPECT_EQ(Bytes("-1/save.json").substr(0, 2), "{}");
  EXPECT_GE(first.real(), 0);
  EXPECT_EQ(QueueLength(), 0);
}

// A game restart keeps the stores and runs the start-up loads again: their buffers stand where the
// last saves left them, after the text.
TEST_F(SaveObjectTest, ALoadAfterASaveOfTheSameStoreReadsTheFileFromItsStart) {
  LoadGame();
  CInstance* saver = MakeSaveObject();
  game.Call("ds_map_set", {game.Global("Game_Settings_Map"), "language", 4});
  game.Call("ds_map_set", {game.Global("Game_Save_Map"), "level", "7"});
  game.RunScript("game_settings_save");
  game.AsyncPhase();
  game.RunScript("game_save_save");
  game.AsyncPhase();
  ASSERT_TRUE(Exists("-1/settings.json"));
  ASSERT_TRUE(Exists("-1/save.json"));
  LoadBothStores(saver);
  EXPECT_EQ(Flag("SettingsLoad"), -2);
  EXPECT_EQ(Flag("SavedataLoad"), -2);
  EXPECT_EQ(game.MapGet(game.Global("Game_Settings_Map"), "language").real(), 4);
  EXPECT_EQ(Text(game.MapGet(game.Global("Game_Save_Map"), "level")), "7");
}


// A game restart starts the game's extension again, and with it the queue's start: the saves still
// queued at the restart are carried out afterwards, once the start-up room has made the save
// object again, and the queue's lists are the same ones.
TEST_F(SaveObjectTest, SavesQueuedWhenTheGameRestartsAreStillWritten) {
  LoadGame(0, {PlacedInstance("obj_startup")});
  game.Step(3);
  ASSERT_EQ(Count("obj_buffer_async"), 1);
  const Value list = game.Global("Buffer_Async_List");
  const Value pointers = game.Global("Buffer_Async_Pointers");
  game.Call("ds_map_set", {game.Global("Game_Save_Map"), "level", "7"});
  game.Call("ds_map_set", {game.Global("Game_Settings_Map"), "language", 3});
  game.RunScript("game_save_save");
  game.RunScript("game_settings_save");
  ASSERT_EQ(QueueLength(), 2);
  game.Call("game_restart");
  game.Step(4);
  EXPECT_EQ(game.Global("Buffer_Async_List").real(), list.real());
  EXPECT_EQ(game.Global("Buffer_Async_Pointers").real(), pointers.real());
  EXPECT_EQ(QueueLength(), 0);
  EXPECT_THAT(Bytes("-1/save.json"), ::testing::HasSubstr("\"level\": \"7\""));
  EXPECT_THAT(Bytes("-1/settings.json"), ::testing::HasSubstr("\"language\": 3"));
  EXPECT_EQ(Flag("SavingFlag"), 1);
  EXPECT_EQ(game.LastError(), "");
}

// The file reader takes NaN and Infinity as numbers, which no key of a store is meant to hold: in
// a file they read as missing, and the store saved again reads back with the same keys.
TEST_F(SaveObjectTest, NaNAndInfinityInAFileReadAsMissingSoTheNextSaveStaysReadable) {
  LoadGame();
  Put("-1/save.json", "{\"level\":\"7\",\"checkpoint_x\":NaN,\"dodor_hp\":Infinity,\"ziv_hp\":-Infinity,"
                      "\"dodor_kills\":3}");
  Put("-1/settings.json", "{\"language\":4,\"music_volume\":NaN}");
  CInstance* saver = MakeSaveObject();
  for (int load = 0; load < 2; ++load) {
    SCOPED_TRACE(load == 0 ? "as edited" : "as saved again");
    LoadBothStores(saver);
    ASSERT_EQ(Flag("SavedataLoad"), -2);
    ASSERT_EQ(Flag("SettingsLoad"), -2);
    const Value save = game.Global("Game_Save_Map");
    const Value settings = game.Global("Game_Settings_Map");
    EXPECT_EQ(Text(game.MapGet(save, "level")), "7");
    EXPECT_EQ(game.MapGet(save, "dodor_kills").real(), 3);
    for (const char* key : {"checkpoint_x", "dodor_hp", "ziv_hp"}) {
      EXPECT_TRUE(game.MapGet(save, key).is_undefined()) << key;
    }
    EXPECT_EQ(game.MapGet(settings, "language").real(), 4);
    EXPECT_TRUE(game.MapGet(settings, "music_volume").is_undefined());
    game.RunScript("game_save_save");
    game.AsyncPhase();
    game.RunScript("game_settings_save");
    game.AsyncPhase();
  }
}

// Saves and loads of three files made at random between steps, some of them while the head is
// still being carried out. A file may start missing, or with a temporary twin; a file whose
// temporary name is taken by a folder cannot be saved.
// Once the queue has run empty, every request's outcome, every file and the live maps and lists
// are what carrying the requests out one after the other in order of arrival gives.
TEST_F(SaveObjectTest, RandomSavesAndLoadsEndAsIfCarriedOutInOrder) {
  LoadGame();
  MakeSaveObject();
  const char* const files[] = {"a.json", "b.json", "c.json"};
  int failures = 0;
  for (unsigned seed = 1; seed <= 60 && failures < 3; ++seed) {
    std::mt19937 rng(seed);
    std::filesystem::remove_all(Path("-1"));
    std::filesystem::create_directories(Path("-1"));
    // Each file and its temporary twin ("" while it does not exist).
    std::map<std::string, std::string> content;
    std::map<std::string, std::string> twin;
    std::map<std::string, bool> blocked;
    for (const char* f : files) {
      const std::string name = std::string("-1/") + f;
      blocked[f] = rng() % 4 == 0;
      if (blocked[f]) std::filesystem::create_directories(Path(name + "_temp"));
      if (rng() % 2 != 0) {
        content[f] = std::string("first ") + f;
        Put(name, content[f]);
      }
      if (!blocked[f] && rng() % 2 != 0) {
        twin[f] = std::string("twin ") + f;
        Put(name + "_temp", twin[f]);
      }
    }
    std::map<std::string, double> outcome;
    std::vector<Value> loadBuffers;
    const int lists = DsList_CountLive();
    const int maps = DsMap_CountLive();
    int requests = 0;
    for (int step = 0; step < 12; ++step) {
      for (int n = static_cast<int>(rng() % 4); n > 0; --n) {
        const std::string f = files[rng() % 3];
        const std::string flag = "RandomQueueOutcome" + std::to_string(requests++);
        if (rng() % 2 != 0) {
          const int length = 1 + static_cast<int>(rng() % 20);
          std::string text;
          for (int i = 0; i < length; ++i) text += static_cast<char>('a' + rng() % 26);
          const Value buffer = game.Call("buffer_create", {length, 0, 1});
          game.Call("buffer_write", {buffer, 13, text.c_str()});
          game.RunScript("buffer_async_save", {buffer, f.c_str(), "-1", flag.c_str()});
          // The queue keeps its own copy: the caller may overwrite or free the buffer at once.
          game.Call("buffer_seek", {buffer, 0, 0});
          game.Call("buffer_write", {buffer, 13, std::string(static_cast<size_t>(length), 'Z').c_str()});
          if (rng() % 2 != 0) game.Call("buffer_delete", {buffer});
          if (!blocked[f]) content[f] = twin[f] = text;
          outcome[flag] = blocked[f] ? -1 : 1;
        } else {
          const Value buffer = game.Call("buffer_create", {1, 1, 1});
          game.RunScript("buffer_async_load", {buffer, ("-1/" + f).c_str(), flag.c_str(), static_cast<int>(rng() % 2)});
          loadBuffers.push_back(buffer);
          // Only a missing file is read from its twin, which is then copied over it.
          if (content[f].empty()) content[f] = twin[f];
          outcome[flag] = content[f].empty() ? -1 : 1;
        }
      }
      game.Step();
    }
    for (int i = 0; i < 50 && QueueLength() > 0; ++i) game.Step();
    std::string differences;
    if (QueueLength() != 0) differences += "the queue did not run empty; ";
    for (const auto& [flag, want] : outcome) {
      if (Flag(flag.c_str()) != want) differences += flag + " is " + std::to_string(Flag(flag.c_str())) + "; ";
    }
    for (const char* f : files) {
      const std::string name = std::string("-1/") + f;
      if ((Exists(name) ? Bytes(name) : "") != content[f]) differences += name + " holds \"" + Bytes(name) + "\"; ";
      if (!blocked[f] && (Exists(name + "_temp") ? Bytes(name + "_temp") : "") != twin[f]) {
        differences += name + "_temp holds \"" + Bytes(name + "_temp") + "\"; ";
      }
    }
    for (const Value& buffer : loadBuffers) game.Call("buffer_delete", {buffer});
    if (DsList_CountLive() != lists || DsMap_CountLive() != maps) differences += "structures left behind; ";
    if (!differences.empty() || !game.LastError().empty()) {
      ++failures;
      ADD_FAILURE() << "seed " << seed << ": " << differences << game.LastError();
    }
  }
}

}  // namespace
}  // namespace xyl::test
