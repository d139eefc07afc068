#include "gamedata/generator/Localisation.h"

#include <set>

namespace gamedata {
namespace {

constexpr int kLanguages = 9;
// Languages 1..8: French, Spanish, German, Portuguese, Russian, Simplified Chinese, Traditional
// Chinese, Japanese.
const char* const kTags[kLanguages] = {"", "[fr] ", "[es] ", "[de] ", "[pt] ", "[рус] ", "[简] ", "[繁] ", "[日] "};
// The keyword table: columns 2..13 are working cells of the keyword scripts, 14 + language the
// keyword, 23 + language its tooltip.
constexpr int kKeywordColumns = 32;
constexpr int kKeywordColumn = 14;
constexpr int kTooltipColumn = 23;

// The reader ends a line at CR or LF even inside quotes, and closes a quoted field at `",` even
// when the quote is doubled.
bool Check(const std::string& table, const std::string& text, std::string* error) {
  const char* fault = nullptr;
  if (text.empty()) fault = "is empty";
  if (text.find_first_of("\r\n") != std::string::npos) fault = "holds a line break";
  if (text.find("\",") != std::string::npos) fault = "holds a quote followed by a comma";
  if (fault == nullptr) return true;
  *error = table + ": the text \"" + text + "\" " + fault;
  return false;
}

std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    out += c;
    if (c == '"') out += '"';
  }
  return out + "\"";
}

std::string Line(const std::vector<std::string>& cells) {
  std::string line;
  for (size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) line += ',';
    line += Quoted(cells[i]);
  }
  return line + "\n";
}

// One row per English text, the other languages tagged; rows must be unique. The empty text is a
// key too (a menu looks up its unlabelled row) and stays empty in every language: a tag would show.
bool TranslatedTable(const char* name, const std::vector<std::string>& texts, TextFile* file, std::string* error) {
  file->name = name;
  std::set<std::string> seen;
  for (const std::string& english : texts) {
    if (!english.empty() && !Check(name, english, error)) return false;
    if (!seen.insert(english).second) {
      *error = std::string(name) + ": the text \"" + english + "\" has two rows";
      return false;
    }
    std::vector<std::string> cells;
    for (int language = 0; language < kLanguages; ++language) {
      cells.push_back(english.empty() ? english : kTags[language] + english);
    }
    file->text += Line(cells);
  }
  return true;
}

bool KeywordTable(const Manifest& m, TextFile* file, std::string* error) {
  file->name = kKeywordTable;
  for (size_t row = 0; row < m.keywords.size(); ++row) {
    const Keyword& k = m.keywords[row];
    if (!Check(kKeywordTable, k.keyword, error) || !Check(kKeywordTable, k.tooltip, error)) return false;
    std::vector<std::string> cells(kKeywordColumns, "0");
    cells[0] = std::to_string(row);
    cells[1] = k.keyword;
    // Tagged lines keep the English keyword, so it is highlighted in every language.
    for (int language = 0; language < kLanguages; ++language) {
      cells[kKeywordColumn + language] = k.keyword;
      cells[kTooltipColumn + language] = kTags[language] + k.tooltip;
    }
    file->text += Line(cells);
  }
  return true;
}

}  // namespace

bool BuildLocalisation(const Manifest& manifest, std::vector<TextFile>* files, std::string* error) {
  files->clear();
  TextFile master, keywords, keys;
  if (!TranslatedTable(kMasterTable, manifest.masterTexts, &master, error)) return false;
  if (!KeywordTable(manifest, &keywords, error)) return false;
  if (!TranslatedTable(kKeyNameTable, manifest.keyNames, &keys, error)) return false;
  // A keyword is found in a line by its text: each must occur in some English line.
  for (const Keyword& k : manifest.keywords) {
    bool found = false;
    for (const std::string& text : manifest.masterTexts) found = found || text.find(k.keyword) != std::string::npos;
    if (!found) {
      *error = std::string(kKeywordTable) + ": the keyword \"" + k.keyword + "\" occurs in no text";
      return false;
    }
  }
  files->push_back(std::move(master));
  files->push_back(std::move(keywords));
  files->push_back(std::move(keys));
  return true;
}

}  // namespace gamedata
