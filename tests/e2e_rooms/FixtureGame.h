#pragma once
// The game's own data file, made from its manifest with a test's changes (a small room of its
// own, a shorter room order), written into a test folder with the localisation tables and font
// files the generated game keeps beside it. The real executable plays it with the game's code,
// sprites, fonts and sounds.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game/framework/EntryNames.h"
#include "gamedata/generator/GameData.h"
#include "gamedata/generator/Manifest.h"
#include "tools/datafile/DataFile.h"

namespace e2e {

// The folder of the executable and of the generated game's companion files.
inline std::filesystem::path BuildFolder() { return std::filesystem::path(KW_EXECUTABLE).parent_path(); }

// Writes "<folder>/data.win" from the manifest as `edit` leaves it; false (and a test failure)
// when it cannot be built.
inline bool WriteFixtureGame(const std::filesystem::path& folder, const std::function<void(gamedata::Manifest&)>& edit) {
  namespace fs = std::filesystem;
  gamedata::Manifest manifest;
  std::string error;
  if (!gamedata::LoadManifest(KW_MANIFEST_DIR, &manifest, &error)) {
    ADD_FAILURE() << "manifest: " << error;
    return false;
  }
  edit(manifest);
  gamedata::BuildReport report;
  const datafile::DataFile file = gamedata::BuildGameData(manifest, xyl::GameCode_SortedNames(), &report);
  if (!file.ok()) {
    ADD_FAILURE() << "data file: " << file.error;
    return false;
  }
  fs::create_directories(folder);
  if (!datafile::WriteFile((folder / "data.win").string(), file.bytes, &error)) {
    ADD_FAILURE() << error;
    return false;
  }
  // The tables and fonts are the generated game's: only the data file differs. The game opens
  // no links out of its folder, so they are hard links, or copies across file systems.
  for (const auto& entry : fs::directory_iterator(BuildFolder())) {
    const std::string extension = entry.path().extension().string();
    if (extension != ".csv" && extension != ".otf") continue;
    const fs::path to = folder / entry.path().filename();
    std::error_code linkError;
    fs::create_hard_link(entry.path(), to, linkError);
    if (linkError) fs::copy_file(entry.path(), to, fs::copy_options::overwrite_existing);
  }
  return true;
}

// A room added after the manifest's own, with the layer set of the playable rooms; its instances
// have no creation code unless a test marks them (their entries are then named after this room).
inline gamedata::RoomEntry& AddFixtureRoom(gamedata::Manifest& manifest, const std::string& name, int width, int height) {
  gamedata::RoomEntry room;
  room.index = static_cast<int32_t>(manifest.rooms.size());
  room.name = name;
  room.width = width;
  room.height = height;
  // Take the size, views and layers of the first playable room.
  for (const gamedata::RoomEntry& other : manifest.rooms) {
    if (other.name == "rm_1_0_2") {
      room.layerSet = other.layerSet;
      room.views = other.views;
      room.viewsEnabled = other.viewsEnabled;
      room.backgroundColour = other.backgroundColour;
    }
  }
  manifest.rooms.push_back(room);
  return manifest.rooms.back();
}

}  // namespace e2e
