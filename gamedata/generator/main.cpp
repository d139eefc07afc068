// Writes the game's data file and its localisation tables from the manifest:
//   kestrune_datagen <manifest folder> <output folder>
// Entries the manifest names that the game code does not have yet are left out (listed with -v);
// an entry of the game code that the manifest has no place for stops the build.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>
#include <string>

#include "game/framework/EntryNames.h"
#include "gamedata/generator/FontAssets.h"
#include "gamedata/generator/GameData.h"
#include "gamedata/generator/Localisation.h"

namespace {

bool WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  return static_cast<bool>(out);
}

std::vector<uint8_t> ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The font files the game adds at run time, each cut from its face.
bool WriteFontFiles(const gamedata::Manifest& manifest, const std::string& out) {
  for (const gamedata::FontFile& file : manifest.fontFiles) {
    const gamedata::FontFace* face = manifest.Face(file.face);
    std::vector<uint8_t> bytes;
    std::string error;
    if (!gamedata::ExtractFontFace(ReadWhole(face->file), face->index, &bytes, &error)) {
      std::fprintf(stderr, "font file %s from %s: %s\n", file.name.c_str(), face->file.c_str(), error.c_str());
      return false;
    }
    if (!datafile::WriteFile(out + "/" + file.name, bytes, &error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const bool verbose = argc == 4 && std::strcmp(argv[3], "-v") == 0;
  if (argc != 3 && !verbose) {
    std::fprintf(stderr, "usage: %s <manifest folder> <output folder> [-v]\n", argv[0]);
    return 2;
  }
  const std::string manifestFolder = argv[1];
  const std::string out = argv[2];
  gamedata::Manifest manifest;
  std::string error;
  if (!gamedata::LoadManifest(manifestFolder, &manifest, &error)) {
    std::fprintf(stderr, "manifest: %s\n", error.c_str());
    return 1;
  }
  gamedata::BuildReport report;
  const datafile::DataFile file = gamedata::BuildGameData(manifest, xyl::GameCode_SortedNames(), &report);
  if (!file.ok()) {
    std::fprintf(stderr, "data file: %s\n", file.error.c_str());
    return 1;
  }
  if (!report.unplaced.empty()) {
    for (const std::string& name : report.unplaced)
      std::fprintf(stderr, "manifest: the game code has %s, which nothing in %s places (a script slot, an object or a room entry)\n",
                   name.c_str(), manifestFolder.c_str());
    return 1;
  }
  std::vector<gamedata::TextFile> tables;
  if (!gamedata::BuildLocalisation(manifest, &tables, &error)) {
    std::fprintf(stderr, "localisation: %s\n", error.c_str());
    return 1;
  }
  if (!datafile::WriteFile(out + "/data.win", file.bytes, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  if (!WriteFontFiles(manifest, out)) return 1;
  for (const gamedata::TextFile& table : tables) {
    if (!WriteText(out + "/" + table.name, table.text)) {
      std::fprintf(stderr, "cannot write %s/%s\n", out.c_str(), table.name.c_str());
      return 1;
    }
  }
  if (verbose) {
    for (const std::string& name : report.pending) std::printf("pending: %s\n", name.c_str());
    for (const std::string& name : report.unplaced) std::printf("unused: %s\n", name.c_str());
  }
  return 0;
}
