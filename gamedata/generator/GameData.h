#pragma once
// Builds the game's data file from the manifest and the game code's entry names. An object gets
// an event, a script slot its code and a placed instance its creation code exactly when the game
// code has the entry; what the manifest names but the code does not have yet is listed as pending.
#include <string>
#include <vector>

#include "gamedata/generator/Manifest.h"
#include "tools/datafile/DataFileWriter.h"
#include "tools/datafile/ObjectChunk.h"
#include "tools/datafile/RoomChunk.h"

namespace gamedata {

struct BuildReport {
  std::vector<std::string> pending;   // entries the manifest names that the game code lacks
  std::vector<std::string> unplaced;  // entries the game code has that nothing in the file uses
};

// The code list is `codeNames` in order (entry i is code index i). The file is the same bytes
// for the same inputs.
datafile::DataFile BuildGameData(const Manifest& manifest, const std::vector<std::string>& codeNames, BuildReport* report);

// The object and room records of that file.
std::vector<datafile::ObjectDef> ObjectDefs(const Manifest& manifest, const std::vector<std::string>& codeNames,
                                            BuildReport* report);
std::vector<datafile::RoomDef> RoomDefs(const Manifest& manifest, const std::vector<std::string>& codeNames, BuildReport* report);

// The compiled name of the creation code of a room's n-th instance with creation code.
std::string RoomEntryName(const std::string& room, int n);

}  // namespace gamedata
