// The saved-game and settings stores: reads with defaults, values keeping their type, the file
// bytes a save writes (the text, then zeros up to a power of two), snapshots in order, and where
// the files go on the desktop and on PS4.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/state/QueueGame.h"

namespace xyl::test {
namespace {

using ::testing::ElementsAre;

// Fixture for both stores. A test writes keys into a store's map, a save script turns the map into
// text in a buffer, and the file appears once AsyncPhase or Step has let the write finish. The
// tests then compare the file's bytes with the map's JSON text.
class StoresTest : public QueueGameTest {
 protected:
  // Gives the map's text as it is at this moment, so a test must take it before the next write if
  // it wants to compare it with an earlier save.
  std::string Encoded(const char* store) { return game.Call("json_encode", {game.Global(store)}).text(); }
  // A saved-game map whose JSON text is exactly `length` bytes: one key with a text of x.
  void FillToLength(int length) {
    game.Call("ds_map_clear", {game.Global("Game_Save_Map")});
    game.RunScript("game_save_write", {"k", ""});
    // Measures the JSON around an empty text. Each x needs no escaping and adds exactly one byte,
    // so the filler is the wanted length less this frame.
    const size_t frame = Encoded("Game_Save_Map").size();
    // The length must not be less than the frame: the subtraction is unsigned and would wrap round
    // to a huge size.
    const std::string filler(static_cast<size_t>(length) - frame, 'x');
    game.RunScript("game_save_write", {"k", filler.c_str()});
    // A failed ASSERT_EQ returns from this helper alone, which is why the helper is void. The
    // calling test goes on after it.
    ASSERT_EQ(std::string(game.Call("json_encode", {game.Global("Game_Save_Map")}).text()).size(),
              static_cast<size_t>(length));
  }
};

TEST_F(StoresTest, ReadsGiveTheStoredValueWithItsTypeOrTheDefault) {
  LoadGame();
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, Value>> writes;
    const char* key;
    Value fallback;
    Value expected;
  };
  // Writes are applied in order to an empty map. With level written as 4 and then 12, the read
  // gives 12; with level 4 and a read of Level, the default -1 comes back, as keys are told apart
  // by case.
  const Case cases[] = {
      {"never written", {}, "music_volume", 0.8, 0.8},
      {"a number stays a number", {{"music_volume", 0.25}}, "music_volume", 0.8, 0.25},
      {"a text stays a text", {{"language", "3"}}, "language", 0, "3"},
      {"a later write replaces", {{"level", 4}, {"level", 12}}, "level", 0, 12},
      {"an undefined value reads as the default", {{"lore", Value()}}, "lore", 7, 7},
      {"another key's value is not taken", {{"level", 4}}, "Level", -1, -1},
  };
  // Both families run the same table, so the settings and the save scripts are held to the same
  // behaviour.
  for (const char* family : {"settings", "save"}) {
    const std::string store = std::string(family) == "save" ? "Game_Save_Map" : "Game_Settings_Map";
    for (const Case& c : cases) {
      game.Call("ds_map_clear", {game.Global(store)});
      for (const auto& [key, value] : c.writes) game.RunScript(std::string("game_") + family + "_write", {key, value});
      const Value read = game.RunScript(std::string("game_") + family + "_read", {c.key, c.fallback});
      // The kind is checked apart from the value, so a text "3" that came back as the number 3
      // fails here however the comparison treats the two.
      EXPECT_EQ(read.kind(), c.expected.kind()) << family << ": " << c.name;
      EXPECT_TRUE(read == c.expected) << family << ": " << c.name;
    }
  }
  EXPECT_EQ(game.LastError(), "");
}

// A failed decode of a loaded file can leave -1 in a store's map global.
TEST_F(StoresTest, AStoreWithoutAMapReadsTheDefaultWithoutADataStructureError) {
  LoadGame();
  for (const char* family : {"settings", "save"}) {
    const std::string store = std::string(family) == "save" ? "Game_Save_Map" : "Game_Settings_Map";
    // Neither value names a live map: -1 is what the failed decode leaves, 9999 is a handle with
    // nothing behind it. A check for negative values alone would miss the second.
    for (const Value& held : {Value(-1), Value(9999)}) {
      game.SetGlobal(store, held);
      const Value read = game.RunScript(std::string("game_") + family + "_read", {"language", 5});
      EXPECT_TRUE(read.is_number() && read == 5) << family;
    }
  }
  EXPECT_EQ(game.LastError(), "");
  // A data structure error told just as a console line would leave LastError empty, so the console
  // text is searched as well.
  EXPECT_EQ(game.console().Main().find("does not exist"), std::string::npos) << game.console().Main();
}

TEST_F(StoresTest, TheFileIsTheTextFollowedByZerosUpToAPowerOfTwo) {
  LoadGame();
  struct Case {
    int text;
    size_t file;
  };
  // 4096 is already a power of two and gets no zeros at all, while one byte more doubles the file
  // to 8192. The 15-byte text comes last on purpose of order: after 8192 bytes the buffer and the
  // file must shrink to 16, with nothing left of the longer save.
  const Case cases[] = {{3000, 4096}, {4096, 4096}, {4097, 8192}, {15, 16}};
  for (const Case& c : cases) {
    FillToLength(c.text);
    const std::string text = game.Call("json_encode", {game.Global("Game_Save_Map")}).text();
    game.RunScript("game_save_save");
    game.AsyncPhase();
    const std::string bytes = Bytes("-1/save.json");
    // Asserted before the contents are looked at, since the checks below take positions within
    // these bytes.
    ASSERT_EQ(bytes.size(), c.file) << c.text;
    EXPECT_EQ(bytes.substr(0, text.size()), text) << c.text;
    // The first zero must stand right after the text. For the 4096-byte text there is none, so the
    // search has to find nothing.
    EXPECT_EQ(bytes.find('\0'), static_cast<size_t>(c.text) < c.file ? text.size() : std::string::npos) << c.text;
    EXPECT_EQ(bytes.find_first_not_of('\0', text.size()), std::string::npos) << c.text;
    EXPECT_EQ(game.Call("buffer_get_size", {game.Global("Game_Save_Buffer")}).int32(), static_cast<int>(c.file));
    EXPECT_EQ(game.Global("SavingFlag").real(), 1);
  }
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(StoresTest, TwoSavesInARowWriteTwoCompleteSnapshotsInOrder) {
  LoadGame();
  game.RunScript("game_save_write", {"level", 5});
  game.RunScript("game_save_save");
  // Taken after the save but before the next write, so it is the state the first save must keep
  // even though the map changes while that save is still waiting.
  const std::string first = game.Call("json_encode", {game.Global("Game_Save_Map")}).text();
  game.RunScript("game_save_write", {"level", 6});
  game.RunScript("game_save_write", {"checkpoint", 2});
  game.RunScript("game_save_save");
  const std::string second = game.Call("json_encode", {game.Global("Game_Save_Map")}).text();
  // If both texts were equal, the file could not show which of the two saves it holds.
  ASSERT_NE(first, second);
  // The first save is written and completed; the second waits for the next step.
  game.AsyncPhase();
  // One byte more than the text is compared. The zero after it proves that the text ends there and
  // is not merely the start of a longer one.
  EXPECT_EQ(Bytes("-1/save.json").substr(0, first.size() + 1), first + '\0');
  EXPECT_EQ(QueueLength(), 1);
  game.Step();
  EXPECT_EQ(Bytes("-1/save.json").substr(0, second.size() + 1), second + '\0');
  EXPECT_EQ(Bytes("-1/save.json_temp"), Bytes("-1/save.json"));
  EXPECT_EQ(QueueLength(), 0);
  // The list must match exactly, so the two saves together give one pair of lines.
  EXPECT_THAT(Lines(), ElementsAre("Attempting to save \"save.json\"", "Adding \"save.json_temp\" to queue"));
}

TEST_F(StoresTest, OnTheDesktopBothFilesLieInTheFolderNamedAfterTheUserId) {
  LoadGame();
  game.RunScript("game_settings_write", {"language", 2});
  const std::string settings = Encoded("Game_Settings_Map");
  game.RunScript("game_settings_save");
  game.Step();
  game.RunScript("game_save_write", {"level", 5});
  game.RunScript("game_save_save");
  game.Step();
  for (const char* file : {"save.json", "save.json_temp", "settings.json", "settings.json_temp"}) {
    EXPECT_TRUE(Exists(std::string("-1/") + file)) << file;
    // The same name without the folder must be absent, which catches a write that went to both
    // places.
    EXPECT_FALSE(Exists(file)) << file;
  }
  EXPECT_EQ(Bytes("-1/settings.json").substr(0, settings.size() + 1), settings + '\0');
}

TEST_F(StoresTest, OnPs4TheSaveGoesStraightIntoTheSaveDataGroup) {
  LoadGame();
  // Set after loading, so the save script has to look at the system type when it saves.
  game.SetOsType(14);
  game.RunScript("game_save_write", {"level", 5});
  const std::string text = Encoded("Game_Save_Map");
  game.RunScript("game_save_save");
  const double pointer = game.Global("SavePointer").real();
  EXPECT_GE(pointer, 0);
  // Checked before the async phase: the save has been started, as SavePointer shows, yet nothing
  // was put into the queue.
  EXPECT_EQ(QueueLength(), 0);
  game.AsyncPhase();
  EXPECT_EQ(Bytes("SaveData/save.json").substr(0, text.size() + 1), text + '\0');
  EXPECT_FALSE(Exists("SaveData/save.json_temp"));
  EXPECT_FALSE(Exists("-1"));
  EXPECT_TRUE(Lines().empty());
  // The queue's result routine is not run for it on PS4.
  EXPECT_EQ(game.Global("queue_test_results").real(), 1);
  EXPECT_EQ(game.Global("queue_test_answer").real(), -1);
}

TEST_F(StoresTest, OnPs4TheGroupCarriesTheConsoleOptions) {
  LoadGame();
  game.SetOsType(14);
  for (const char* name : {"buffer_async_group_begin", "buffer_async_group_option", "buffer_save_async"}) game.StandIn(name);
  // 41 is an arbitrary id that the save script must pass on to SavePointer, as checked at the end.
  game.StandIn("buffer_async_group_end", [](const std::vector<Value>&) { return Value(41); });
  game.RunScript("game_settings_save");
  std::vector<std::string> calls;
  for (const StandInCall& call : game.Calls()) {
    std::string line = call.name;
    // Flattens each call to its name and arguments in one line, so a single comparison covers the
    // names, the values and the order.
    for (const Value& a : call.arguments) line += " " + std::string(a.is_string() ? a.text() : std::to_string(a.int32()));
    calls.push_back(line);
  }
  // The whole buffer: the empty map's text grew it from 1 byte to 4.
  const Value buffer = game.Global("Game_Settings_Buffer");
  // The order matters: the options and the buffer save must lie between begin and end, as the
  // group takes in what is queued before its end.
  EXPECT_THAT(calls, ElementsAre("buffer_async_group_begin SaveData", "buffer_async_group_option slottitle Kestrune",
                                 "buffer_async_group_option subtitle Kestrune", "buffer_async_group_option savepadindex 0",
                                 "buffer_async_group_option showdialog 0",
                                 "buffer_save_async " + std::to_string(buffer.int32()) + " settings.json 0 4",
                                 "buffer_async_group_end"));
  EXPECT_EQ(game.Global("SavePointer").real(), 41);
}

}  // namespace
}  // namespace xyl::test
