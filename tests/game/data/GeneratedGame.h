#pragma once
// The game's own data file, generated from the asset manifest with the game code linked into the
// tests, for tests that load the real game.
#include <gtest/gtest.h>

#include <string>

#include "game/framework/EntryNames.h"
#include "gamedata/generator/GameData.h"
#include "gamedata/generator/Manifest.h"
#include "tools/datafile/DataFile.h"

namespace xyl::test {

// Writes the generated data file to `path`; a failure is a fatal test failure.
inline void WriteGeneratedGame(const std::string& path) {
  gamedata::Manifest manifest;
  std::string error;
  ASSERT_TRUE(gamedata::LoadManifest(KW_MANIFEST_DIR, &manifest, &error)) << error;
  gamedata::BuildReport report;
  const datafile::DataFile file = gamedata::BuildGameData(manifest, GameCode_SortedNames(), &report);
  ASSERT_TRUE(file.ok()) << file.error;
  ASSERT_TRUE(datafile::WriteFile(path, file.bytes, &error)) << error;
}

}  // namespace xyl::test
