/*
 * Turns a chunk of counts and offsets into arrays of text pointers, then answers range-checked
 * lookups from them. A load empties the table, checks the counts against the chunk size, and only
 * then allocates and resolves the offsets. The arrays belong to this code and go with
 * Language_Free, while the texts stay in the image and must not be freed here. A load that fails
 * leaves the table empty.
 */
#include "runner/Language/Language_Manager.h"

#include "runner/Platform/MemoryManager.h"
#include "runner/Support/DataView.h"

namespace {

struct LanguageRecord {
  const char* name;
  const char* region;
  const char** texts;  // one per entry
};

const char** g_keys = nullptr;
LanguageRecord* g_languages = nullptr;
int32_t g_languageCount = 0;
int32_t g_entryCount = 0;
int32_t g_current = -1;

// A text offset of the image: 0 is none; anything else must hold a whole text inside the image.
bool Resolve(DataView& view, uint32_t offset, const char** out) {
  if (offset == 0) {
    *out = nullptr;
    return true;
  }
  *out = view.Text(offset);
  return *out != nullptr;
}

}  // namespace

void Language_Free() {
  // Relies on g_languageCount covering exactly the records whose texts array has been allocated.
  for (int32_t l = 0; l < g_languageCount; ++l) MemFree(g_languages[l].texts);
  if (g_languages != nullptr) MemFree(g_languages);
  if (g_keys != nullptr) MemFree(g_keys);
  g_keys = nullptr;
  g_languages = nullptr;
  g_languageCount = g_entryCount = 0;
  g_current = -1;
}

bool Language_LoadChunk(const uint8_t* payload, size_t size, const uint8_t* image, const uint8_t* imageEnd) {
  // The old table goes first, so a refused chunk leaves no languages rather than the previous
  // ones.
  Language_Free();
  DataView view(image, imageEnd);
  uint64_t start = 0;
  if (!view.OffsetOf(payload, &start) || !view.Contains(start, size) || size < 12) return false;
  const uint32_t languages = view.U32(start + 4);
  const uint32_t entries = view.U32(start + 8);
  // Read as signed counts: anything below 1 leaves the table empty.
  if (static_cast<int32_t>(languages) < 1 || static_cast<int32_t>(entries) < 1) return true;
  // Three header words, one key per entry, then a name, a region and the texts per language: 2
  // languages with 3 entries need 3 + 3 + 2 * 5 = 16 words, or 64 bytes. The sum is 64-bit so that
  // large counts cannot wrap past the check.
  const uint64_t words = 3 + uint64_t{entries} + uint64_t{languages} * (uint64_t{entries} + 2);
  if (words > size / 4) return false;

  const size_t entryCount = entries;
  const char** keys = static_cast<const char**>(MemAllocClear(entryCount * sizeof(const char*)));
  auto* records = static_cast<LanguageRecord*>(MemAllocClear(size_t{languages} * sizeof(LanguageRecord)));
  // Published as they are built so that a failure part-way frees what exists.
  g_keys = keys;
  g_languages = records;
  g_entryCount = static_cast<int32_t>(entries);
  uint64_t at = start + 12;
  for (uint32_t e = 0; e < entries; ++e, at += 4) {
    if (!Resolve(view, view.U32(at), &keys[e])) {
      Language_Free();
      return false;
    }
  }
  for (uint32_t l = 0; l < languages; ++l) {
    LanguageRecord& record = records[l];
    record.texts = static_cast<const char**>(MemAllocClear(entryCount * sizeof(const char*)));
    // Counted before its texts are resolved, so that Language_Free also releases this record's
    // array when a later offset fails.
    g_languageCount = static_cast<int32_t>(l + 1);
    bool ok = Resolve(view, view.U32(at), &record.name) && Resolve(view, view.U32(at + 4), &record.region);
    at += 8;
    for (uint32_t e = 0; ok && e < entries; ++e, at += 4) ok = Resolve(view, view.U32(at), &record.texts[e]);
    if (!ok) {
      Language_Free();
      return false;
    }
  }
  g_current = 0;
  return true;
}

int32_t Language_Count() { return g_languageCount; }
int32_t Language_EntryCount() { return g_entryCount; }
int32_t Language_Current() { return g_current; }

const char* Language_Key(int32_t entry) {
  // A valid entry can still give null, when its offset in the chunk was 0.
  if (entry < 0 || entry >= g_entryCount) return nullptr;
  return g_keys[entry];
}

const char* Language_Name(int32_t language) {
  if (language < 0 || language >= g_languageCount) return nullptr;
  return g_languages[language].name;
}

const char* Language_Region(int32_t language) {
  if (language < 0 || language >= g_languageCount) return nullptr;
  return g_languages[language].region;
}

const char* Language_Text(int32_t language, int32_t entry) {
  if (language < 0 || language >= g_languageCount || entry < 0 || entry >= g_entryCount) return nullptr;
  return g_languages[language].texts[entry];
}
