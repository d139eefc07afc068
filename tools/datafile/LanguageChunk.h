// The language chunk (LANG): u32 0, u32 language count, u32 entry count, the entry keys' string
// references, then per language its name, its region and one text reference per entry.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace datafile {

class DataFileWriter;

struct LanguageDef {
  std::string name;
  std::string region;
  std::vector<std::optional<std::string>> texts;  // one per key; empty: reference 0
};

struct LanguageTableDef {
  std::vector<std::optional<std::string>> keys;  // empty: reference 0
  std::vector<LanguageDef> languages;
};

uint32_t AddLanguageChunk(DataFileWriter& w, LanguageTableDef table);

}  // namespace datafile
