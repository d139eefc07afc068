#include "runner/Platform/FileSearch.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

namespace fs = std::filesystem;

struct Match {
  std::string name;
  int32_t attributes;
};

char Fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Past the UTF-8 character at n: its lead byte and the continuation bytes after it.
const char* NextCharacter(const char* n) {
  ++n;
  while ((static_cast<unsigned char>(*n) & 0xC0) == 0x80) ++n;
  return n;
}

bool MatchFrom(const char* p, const char* n) {
  // Iterative '*' matching with one backtrack point: linear in practice, never exponential.
  // '?' and the star's retries step by whole characters, so a name is never split inside one.
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*n != '\0') {
    if (*p == '*') {
      star = p++;
      resume = n;
    } else if (*p == '?') {
      ++p;
      n = NextCharacter(n);
    } else if (*p != '\0' && Fold(*p) == Fold(*n)) {
      ++p;
      ++n;
    } else if (star != nullptr) {
      p = star + 1;
      n = resume = NextCharacter(resume);
    } else {
      return false;
    }
  }
  while (*p == '*') ++p;
  return *p == '\0';
}

int32_t AttributesOf(const fs::directory_entry& entry, const std::string& name) {
  std::error_code error;
  int32_t bits = 0;
  const fs::file_status status = entry.status(error);
  if (error) return 0;
  bits |= fs::is_directory(status) ? kFileAttr_Directory : kFileAttr_Archive;
  if ((status.permissions() & fs::perms::owner_write) == fs::perms::none) bits |= kFileAttr_ReadOnly;
  if (!name.empty() && name[0] == '.') bits |= kFileAttr_Hidden;
  return bits & kFileAttr_Reported;
}

// A pattern split into its folder and its last level; false when there is no last level.
bool Split(const char* pattern, std::string* folder, std::string* leaf) {
  if (pattern == nullptr || pattern[0] == '\0') return false;
  std::string text(pattern);
  std::replace(text.begin(), text.end(), '\\', '/');
  const size_t slash = text.rfind('/');
  *folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : text.substr(0, slash));
  *leaf = slash == std::string::npos ? text : text.substr(slash + 1);
  return !leaf->empty();
}

// The entry spelt exactly as the last level, into out when it exists.
bool Literal(const std::string& folder, const std::string& leaf, std::vector<Match>* out) {
  std::error_code error;
  const fs::directory_entry entry(fs::path(folder) / leaf, error);
  if (error || !entry.exists(error) || error) return false;
  out->push_back({leaf, AttributesOf(entry, leaf)});
  return true;
}

// The entries of the pattern's folder whose names match its last level, in name order.
std::vector<Match> Enumerate(const char* pattern) {
  std::vector<Match> out;
  std::string folder;
  std::string leaf;
  if (!Split(pattern, &folder, &leaf)) return out;
  if (leaf == "*.*") leaf = "*";
  if (leaf.find_first_of("*?") == std::string::npos) {
    // A plain name is that entry itself, spelt as given.
    Literal(folder, leaf, &out);
    return out;
  }
  std::error_code error;
  fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
  if (error) return out;
  // Stepping with an error code: a folder that fails mid-listing ends the listing, not the game.
  for (; !error && it != fs::directory_iterator(); it.increment(error)) {
    const fs::directory_entry& entry = *it;
    const std::string name = entry.path().filename().string();
    if (!File_WildcardMatch(leaf.c_str(), name.c_str())) continue;
    out.push_back({name, AttributesOf(entry, name)});
  }
  std::sort(out.begin(), out.end(), [](const Match& a, const Match& b) { return a.name < b.name; });
  return out;
}

bool Taken(int32_t attributes, int32_t mask) {
  if ((attributes & kFileAttr_Directory) != 0) return (mask & kFileAttr_Directory) != 0;
  if ((mask & ~kFileAttr_Directory) != 0) return (mask & attributes & kFileAttr_Reported) != 0;
  return true;
}

int32_t MaskOf(double mask) {
  if (!std::isfinite(mask) || mask < INT32_MIN || mask > INT32_MAX) return 0;
  return static_cast<int32_t>(mask);
}

}  // namespace

bool File_WildcardMatch(const char* pattern, const char* name) {
  if (pattern == nullptr || name == nullptr) return false;
  return MatchFrom(pattern, name);
}

void NameList_AddUnique(FileFindList* list, const char* name) {
  if (list == nullptr || name == nullptr) return;
  if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return;
  if (!list->listed.emplace(name).second) return;
  list->names.emplace_back(name);
  list->count = static_cast<int32_t>(list->names.size());
}

void FileFindList_Clear(FileFindList* list) {
  if (list == nullptr) return;
  list->names.clear();
  list->listed.clear();
  list->cursor = 0;
  list->count = 0;
}

void File_FindAll(FileFindList* list, const char* savePattern, const char* bundlePattern, double mask) {
  const int32_t bits = MaskOf(mask);
  for (const char* pattern : {savePattern, bundlePattern}) {
    for (const Match& m : Enumerate(pattern)) {
      if (Taken(m.attributes, bits)) NameList_AddUnique(list, m.name.c_str());
    }
  }
}

int32_t File_GetAttributes(const char* path) {
  // A name may itself hold '*' or '?': the entry of that very name is the first match, not
  // whichever other entry its characters also match.
  std::string folder;
  std::string leaf;
  std::vector<Match> own;
  if (!Split(path, &folder, &leaf)) return 0;
  if (Literal(folder, leaf, &own)) return own.front().attributes;
  // A plain name was that lookup already.
  if (leaf.find_first_of("*?") == std::string::npos) return 0;
  const std::vector<Match> matches = Enumerate(path);
  return matches.empty() ? 0 : matches.front().attributes;
}
