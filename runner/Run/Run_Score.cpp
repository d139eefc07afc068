#include "runner/Run/Run_Score.h"

#include <cstring>
#include <vector>

#include "runner/Platform/FileSandbox.h"
#include "runner/Platform/MemoryManager.h"

namespace {

constexpr uint32_t kMagic = 0x43534948;  // "HISC"
constexpr uint32_t kLongestName = 256;
constexpr const char* kFileName = "hiscore.dat";

struct Entry {
  std::string name;
  bool hasName = false;
  int32_t score = 0;
};

Entry g_table[kHighscorePlaces];
bool g_changed = false;
int32_t g_lastInsert = 0;
HighscoreSettings g_settings;

uint32_t ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

void PutU32(std::vector<uint8_t>& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The reader gives up at a name longer than kLongestName, so a longer name is stored cut to that
// length, backed off to the start of the character it would split so the text stays UTF-8.
uint32_t StoredNameLength(const std::string& name) {
  if (name.size() <= kLongestName) return static_cast<uint32_t>(name.size());
  uint32_t n = kLongestName;
  // A character is at most four bytes: at most three continuation bytes to back over.
  for (int i = 0; i < 3 && n > 0 && (static_cast<uint8_t>(name[n]) & 0xC0) == 0x80; ++i) --n;
  return n;
}

bool ValidPlace(int32_t place) { return place >= 1 && place <= kHighscorePlaces; }

std::string SavePath() {
  std::string path;
  File_ResolveSavePath(path, kFileName);
  return path;
}

}  // namespace

HighscoreSettings& Highscore_Settings() { return g_settings; }

void Highscore_Clear() {
  for (Entry& e : g_table) {
    e.name = g_settings.emptyPlace;
    e.hasName = true;
    e.score = 0;
  }
}

void Highscore_Insert(const char* name, int32_t score) {
  int32_t place = 0;
  while (place < kHighscorePlaces && g_table[place].score >= score) ++place;
  if (place == kHighscorePlaces) return;
  g_lastInsert = place;
  for (int32_t i = kHighscorePlaces - 1; i > place; --i) g_table[i] = g_table[i - 1];
  g_table[place].name = name != nullptr ? name : "";
  g_table[place].hasName = true;
  g_table[place].score = score;
  g_changed = true;
}

const char* Highscore_GetName(int32_t place) {
  if (!ValidPlace(place) || !g_table[place - 1].hasName) return "";
  return g_table[place - 1].name.c_str();
}

int32_t Highscore_GetScore(int32_t place) { return ValidPlace(place) ? g_table[place - 1].score : 0; }
bool Highscore_Changed() { return g_changed; }
int32_t Highscore_LastInsertPlace() { return g_lastInsert; }

void Highscore_Read(const char* path) {
  g_changed = false;
  int64_t size = 0;
  uint8_t* data = path != nullptr && path[0] != '\0' ? File_ReadSaveFile(path, &size) : nullptr;
  if (data == nullptr) return;
  const uint64_t length = static_cast<uint64_t>(size);
  if (length >= 8 && ReadU32(data) == kMagic && ReadU32(data + 4) <= length) {
    uint64_t at = 8;
    for (Entry& e : g_table) {
      if (length - at < 4) break;
      const uint32_t n = ReadU32(data + at);
      if (n > kLongestName) break;
      const uint64_t padded = (static_cast<uint64_t>(n) + 3) & ~3ull;
      // An entry that does not fit in the data is refused whole: it and the later ones stay.
      if (length - at - 4 < padded + 4) break;
      e.hasName = n != 0;
      e.name.assign(reinterpret_cast<const char*>(data + at + 4), n);
      e.score = static_cast<int32_t>(ReadU32(data + at + 4 + padded));
      at += 4 + padded + 4;
    }
  }
  MemoryManager_Free(data);
}

void Highscore_Write(const char* path) {
  g_changed = false;
  if (path == nullptr || path[0] == '\0') return;
  std::vector<uint8_t> out;
  PutU32(out, kMagic);
  PutU32(out, 0);
  for (const Entry& e : g_table) {
    // An entry without a name keeps its score: one read from a file with an empty name has one.
    const uint32_t n = e.hasName ? StoredNameLength(e.name) : 0;
    PutU32(out, n);
    out.insert(out.end(), e.name.begin(), e.name.begin() + n);
    while (out.size() % 4 != 0) out.push_back(0xF0);
    PutU32(out, static_cast<uint32_t>(e.score));
  }
  const auto total = static_cast<uint32_t>(out.size());
  for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<uint8_t>(total >> (8 * i));
  File_WriteSaveFile(path, out.data(), static_cast<int64_t>(out.size()));
}

void Highscore_Load() { Highscore_Read(SavePath().c_str()); }

void Highscore_SaveIfChanged() {
  if (g_changed) Highscore_Write(SavePath().c_str());
}

void Highscore_Reset() {
  g_settings = HighscoreSettings{};
  Highscore_Clear();
  g_changed = false;
  g_lastInsert = 0;
}
