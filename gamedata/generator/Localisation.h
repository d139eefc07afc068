#pragma once
// The three localisation tables the game loads beside its data file. No header row; every field
// quoted; column c is the text in language c (0 English). Until real translations exist each
// other language holds the English text behind its language tag, so every language switch
// visibly changes every text and keeps each cell unique.
#include <string>
#include <vector>

#include "gamedata/generator/Manifest.h"

namespace gamedata {

struct TextFile {
  std::string name;
  std::string text;
};

inline constexpr const char* kMasterTable = "master_localization_7.csv";
inline constexpr const char* kKeywordTable = "keyword_localization_12.csv";
inline constexpr const char* kKeyNameTable = "keybind_localization_3.csv";

// The tables, or false with the first text that the game's CSV reader could not take back
// exactly (a line break, a quote followed by a comma, a duplicate row, a blank keyword or tooltip).
bool BuildLocalisation(const Manifest& manifest, std::vector<TextFile>* files, std::string* error);

}  // namespace gamedata
