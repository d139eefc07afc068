// Every room of the generated game entered in turn with the game's real objects: after the boot
// rooms, each room starts as the level select starts a level (a fresh game, the character of the
// level the room belongs to) and runs a few steps, each drawn on the recording display (real
// surfaces and sprites, so an object drawn without a sprite shows). No room may raise a runtime
// error.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "game/data/GeneratedGame.h"
#include "gamedata/generator/Manifest.h"
#include "runner/Code/ErrorState.h"
#include "runner/Object/Object.h"
#include "runner/Room/CRoom.h"
#include "testkit/GameHarness.h"
#include "tests/runner/Graphics_API/DisplayTestSupport.h"

namespace xyl::test {
namespace {

constexpr int kStepsPerRoom = 5;
constexpr int kFirstLevelRoom = 5;  // rm_init: the rooms before it are the boot road and the title

// The level select's level starts (room, character object): a room is played by the character of
// the last level that starts at or before it.
struct LevelStart {
  int room;
  int character;
};
constexpr LevelStart kLevelStarts[] = {{5, 54},  {12, 54}, {19, 55}, {30, 55},  {36, 55},  {44, 54},
                                       {52, 54}, {59, 56}, {69, 56}, {76, 56},  {87, 56},  {102, 55},
                                       {106, 54}, {115, 56}, {119, 55}, {123, 56}};
int CharacterOf(int room) {
  int character = kLevelStarts[0].character;
  for (const LevelStart& s : kLevelStarts) {
    if (s.room <= room) character = s.character;
  }
  return character;
}

class EveryGeneratedRoom : public GameTest {
 protected:
  testkit::ScratchDir scratch_{"every_room"};
};

TEST_F(EveryGeneratedRoom, EachRoomStartsAndRunsAFewStepsWithoutAnError) {
  gamedata::Manifest manifest;
  std::string error;
  ASSERT_TRUE(gamedata::LoadManifest(KW_MANIFEST_DIR, &manifest, &error)) << error;
  struct OnRecordingDisplay {
    disptest::RecordingDisplay display;
    OnRecordingDisplay() { display.Start(); }
    ~OnRecordingDisplay() { display.Stop(); }
  } screen;
  ASSERT_TRUE(screen.display.Init(0, 480, 270));
  ASSERT_NO_FATAL_FAILURE(LoadGeneratedGame(game, scratch_.File("data.win")));
  // The start-up objects set the start-up globals themselves (tables, language, platform).
  for (const char* name : {"audio_play_sound_on", "audio_stop_sound", "audio_emitter_gain"}) game.StandIn(name);
  game.Start();
  // The start-up room leaves by itself once the settings and the save are loaded.
  for (int i = 0; i < 30 && CurrentRoomIndex == 0; ++i) game.Step();
  EXPECT_NE(CurrentRoomIndex, 0) << "the start-up room never left";

  std::string failures;
  size_t dialogsSeen = 0;
  // A report without its frame lines: the object and event, the message and the call stack.
  auto compact = [](const std::string& report) {
    std::istringstream lines(report);
    std::string out;
    for (std::string line; std::getline(lines, line);) {
      if (line.empty() || line[0] == '#' || line[0] == '-') continue;
      out += (out.empty() ? "" : " | ") + line;
    }
    return out;
  };
  // Collects what the room raised: each error dialog's text, or the last error when it changed.
  auto collect = [&](const std::string& room) {
    const auto& dialogs = game.errors().Dialogs();
    std::string last = game.LastError();
    for (; dialogsSeen < dialogs.size(); ++dialogsSeen) {
      failures += room + ": " + compact(dialogs[dialogsSeen].text) + "\n";
      last.clear();
    }
    if (!last.empty()) failures += room + ": " + compact(last) + "\n";
    Error_SetLastString(nullptr);
    g_ErrorState.endingByError = false;  // the recorded abort did not end the process
  };
  collect(manifest.rooms.at(0).name);

  for (const gamedata::RoomEntry& room : manifest.rooms) {
    const int index = room.index;
    if (index == 0) continue;  // the start-up room ran above
    if (index >= kFirstLevelRoom) {
      // A fresh game at the room's level, as the level select builds one.
      CInstance* select = game.Create("obj_level_select_menu");
      ASSERT_NE(select, nullptr);
      game.Set(select, "new_game", 1);
      game.Set(select, "level_goto", index);
      game.SetGlobal("character", CharacterOf(index));
      game.RunEvent(select, EVENT_ALARM, 0);
    } else {
      game.Call("room_goto", {index});
    }
    game.Step();
    if (CurrentRoomIndex != index) {
      failures += room.name + ": not entered (in room " + std::to_string(CurrentRoomIndex) + ")\n";
    }
    game.Step(kStepsPerRoom - 1);
    collect(room.name);
  }
  EXPECT_EQ(failures, "") << "rooms that raised an error (room: error)";
}

}  // namespace
}  // namespace xyl::test
