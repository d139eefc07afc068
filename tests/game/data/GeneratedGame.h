#pragma once
// The game's own data file, generated from the asset manifest with the game code linked into the
// tests, for tests that load the real game. The manifest and the file are made once per test
// process: the tests only read them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/framework/EntryNames.h"
#include "gamedata/generator/GameData.h"
#include "gamedata/generator/Manifest.h"
#include "runner/IO/IO_Input.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "runner/Room/CRoom.h"
#include "testkit/GameHarness.h"
#include "tools/datafile/DataFile.h"

namespace xyl::test {

inline const gamedata::Manifest& GameManifest() {
  static const gamedata::Manifest manifest = [] {
    gamedata::Manifest m;
    std::string error;
    EXPECT_TRUE(gamedata::LoadManifest(KW_MANIFEST_DIR, &m, &error)) << error;
    return m;
  }();
  return manifest;
}

inline const datafile::DataFile& GeneratedGameFile() {
  static const datafile::DataFile file = [] {
    gamedata::BuildReport report;
    return gamedata::BuildGameData(GameManifest(), GameCode_SortedNames(), &report);
  }();
  return file;
}

// The index of the manifest's room `name`, -1 when it has none.
inline int GeneratedRoomIndex(const std::string& name) {
  const auto& rooms = GameManifest().rooms;
  for (size_t i = 0; i < rooms.size(); ++i) {
    if (rooms[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

// Writes the generated data file to `path`; a failure is a fatal test failure.
inline void WriteGeneratedGame(const std::string& path) {
  const datafile::DataFile& file = GeneratedGameFile();
  ASSERT_TRUE(file.ok()) << file.error;
  std::string error;
  ASSERT_TRUE(datafile::WriteFile(path, file.bytes, &error)) << error;
}

// Writes the generated data file to `path` and loads it into `game`; a failure is a fatal test failure.
inline void LoadGeneratedGame(GameHarness& game, const std::string& path) {
  ASSERT_NO_FATAL_FAILURE(WriteGeneratedGame(path));
  ASSERT_TRUE(game.LoadFile(path)) << game.LastError();
}

// A fresh game at the level of `room`, played by `character`, as the level select builds one; the
// room is entered on the next step.
inline void StartLevelThroughSelect(GameHarness& game, int room, int character) {
  CInstance* select = game.Create("obj_level_select_menu");
  ASSERT_NE(select, nullptr);
  game.Set(select, "new_game", 1);
  game.Set(select, "level_goto", room);
  game.SetGlobal("character", character);
  game.RunEvent(select, EVENT_ALARM, 0);
}

// Every guard of the room taken out, leaving no body behind to raise an alarm.
inline void RemoveGuardsWithoutBodies(GameHarness& game) {
  for (CInstance* e : game.Instances("obj_enemy_parent")) {
    game.Set(e, "body_flag", 0);
    game.Call("instance_destroy", {e->id});
  }
}

// The level of `room` started through the level select and played by `character`, its guards
// taken out after its first steps so that nothing but the test decides what happens; the player,
// or null unless that character is the one player.
inline CInstance* EnterLevelWithoutGuards(GameHarness& game, int room, int character) {
  StartLevelThroughSelect(game, room, character);
  game.Step(5);
  RemoveGuardsWithoutBodies(game);
  game.Step(2);
  const std::vector<CInstance*> players = game.Instances("obj_player_parent");
  if (players.size() != 1u || players[0]->object_index != character) return nullptr;
  return players[0];
}

// The generated game written to `path` and loaded with its sounds stood in, `stand_ins` called for
// whatever else the test stands in, then the real start-up road and a fresh level started in room
// `name` by `character` through the level select, with its first steps run; `*room` is its index.
template <typename StandIns>
void StartGeneratedLevel(GameHarness& game, const std::string& path, const std::string& name, int character,
                         const StandIns& stand_ins, int* room) {
  ASSERT_NO_FATAL_FAILURE(WriteGeneratedGame(path));
  for (const char* f : {"audio_play_sound_on", "audio_stop_sound", "audio_emitter_gain"}) game.StandIn(f);
  ASSERT_TRUE(game.LoadFile(path)) << game.LastError();
  stand_ins();
  IO_ResetAll();
  game.Start();
  // The start-up room leaves by itself once the settings and the save are loaded.
  for (int i = 0; i < 30 && CurrentRoomIndex == 0; ++i) game.Step();
  *room = GeneratedRoomIndex(name);
  ASSERT_GE(*room, 0) << name;
  ASSERT_NO_FATAL_FAILURE(StartLevelThroughSelect(game, *room, character));
  game.Step(5);
  ASSERT_EQ(CurrentRoomIndex, *room);
}

}  // namespace xyl::test
