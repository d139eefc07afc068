// Script chunks: SCPT (script slots), GLOB (global initialisation code
// indices) and GMEN (game-end code indices).
// A script record is {name, code index}; with `sourceText` set its second
// word is a reference to that text instead (files without code). An empty
// optional is an empty slot (offset 0). Records are named "SCPT/<slot>".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace datafile {

class DataFileWriter;

struct ScriptDef {
  std::string name;
  int32_t codeIndex = -1;
  std::optional<std::string> sourceText;
};

uint32_t AddScriptChunk(DataFileWriter& w, std::vector<std::optional<ScriptDef>> scripts);
uint32_t AddGlobalInitChunk(DataFileWriter& w, std::vector<int32_t> codeIndices);
uint32_t AddGameEndChunk(DataFileWriter& w, std::vector<int32_t> codeIndices);

}  // namespace datafile
