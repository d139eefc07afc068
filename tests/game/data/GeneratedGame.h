#pragma once
// The game's own data file, generated from the asset manifest with the game code linked into the
// tests, for tests that load the real game. The manifest and the file are made once per test
// process: the tests only read them.
#include <gtest/gtest.h>

#include <string>

#include "game/framework/EntryNames.h"
#include "gamedata/generator/GameData.h"
#include "gamedata/generator/Manifest.h"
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

}  // namespace xyl::test
