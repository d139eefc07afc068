// The legacy sound table: CLegacySound objects by index with their names, filled from the SOND
// and AUDO chunks in games without the audio engine, or from files at run time.
#include <cstring>
#include <string>
#include <vector>

#include "runner/Code/Console.h"
#include "runner/Platform/FileSandbox.h"
#include "runner/Sound/LegacySound.h"
#include "runner/Sound/WavImage.h"
#include "runner/Support/DataView.h"
#include "runner/Support/FileHelpers.h"
#include "runner/Support/MemoryStream.h"

namespace {

// Keeps the legacy sounds in three parallel vectors (object, name, and whether it has a name) that
// share one index and must stay equal in length. Sound_Init rebuilds them from the SOND chunk, and
// Wave_Init must run after it, since it finds each sound's wave through the audioIndex read there.
// Sound_Add appends a slot at run time, while Sound_Delete only empties one, so the indexes of the
// other sounds stay valid. A slot can therefore be null, and lookups check for that as well as for
// the range.
struct LegacyTable {
  std::vector<CLegacySound*> sounds;
  std::vector<std::string> names;
  std::vector<uint8_t> named;
};

LegacyTable g_Table;
// Holds the reason of the last refusal; a later success does not clear it, so it is meaningful
// only right after a reader returns false.
std::string g_LoadError;
const char kUndefined[] = "<undefined>";

bool Refuse(const std::string& why) {
  g_LoadError = why;
  return false;
}

bool InTable(int32_t index) { return index >= 0 && index < static_cast<int32_t>(g_Table.sounds.size()); }

}  // namespace

CLegacySound::CLegacySound() : self(this) {}

CLegacySound::~CLegacySound() { Reset(); }

void CLegacySound::Reset() {
  kind = -1;
  extension.clear();
  fileName.clear();
  // The mixer reads a sound added from a file straight from the stream's bytes.
  LegacySample_ReleaseStream(stream);
  if (stream != nullptr) stream->Delete();
  stream = nullptr;
  volume = 1.0;
  pan = 0.0;
  effects = 0;
  preload = 1;
  // Forgets the sample index only; the sample record itself is not freed here.
  ReleaseHandle();
}

bool CLegacySound::LoadFile(const char* path, int32_t newKind, bool newPreload) {
  Reset();
  // Files are reached through the sandbox, as every other file a script names.
  if (path == nullptr || !(File_SaveExists(path) || File_BundleExists(path))) return false;
  extension = File_GetExtension(path);
  fileName = File_GetName(path);
  stream = new MemoryStream();
  stream->LoadFile(path, 0);
  kind = newKind;
  preload = newPreload ? 1 : 0;
  // Without preload, sample stays at -1 and GetHandle makes the hardware sound on first use.
  if (preload != 0) CreateHandle();
  return true;
}

int32_t CLegacySound::GetHandle() {
  if (sample < 0) CreateHandle();
  return sample;
}

void Sound_ClearTable() {
  for (CLegacySound* sound : g_Table.sounds) delete sound;
  g_Table.sounds.clear();
  g_Table.names.clear();
  g_Table.named.clear();
}

const char* Sound_LoadError() { return g_LoadError.c_str(); }

bool Sound_Init(const uint8_t* chunk, size_t size, const uint8_t* image, const uint8_t* imageEnd) {
  DebugConsole->Output("Sound_Init()\n");
  Sound_ClearTable();
  DataView view(image, imageEnd);
  uint64_t at = 0;
  if (!view.OffsetOf(chunk, &at) || !view.Contains(at, size) || size < 4) return Refuse("SOND chunk is too short");
  const uint32_t count = view.U32(at);
  // Size is at least 4 here, so the subtraction cannot wrap. A chunk of 12 bytes has room for (12
  // - 4) / 4 = 2 record offsets.
  if (count > (size - 4) / 4) return Refuse("SOND: the sound count runs past the chunk");
  g_Table.sounds.assign(count, nullptr);
  g_Table.names.assign(count, std::string());
  g_Table.named.assign(count, 0);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t record = view.U32(at + 4 + uint64_t{i} * 4);
    // A zero offset leaves a null slot, so the sounds after it keep their index.
    if (record == 0) continue;
    // A record is nine 32-bit fields, at offsets 0 to 32, which makes 36 bytes.
    if (!view.Contains(record, 36)) return Refuse("SOND: record " + std::to_string(i) + " lies outside the file");
    const uint32_t nameAt = view.U32(record);
    const uint32_t extensionAt = view.U32(record + 8);
    const uint32_t fileAt = view.U32(record + 12);
    const char* name = view.TextOrNone(nameAt);
    const char* extension = view.TextOrNone(extensionAt);
    const char* file = view.TextOrNone(fileAt);
    // One test covers all three texts and comes before the allocation, so a refused record creates
    // no object; those of earlier records stay in the table until Sound_ClearTable.
    if (view.Failed()) return Refuse("SOND: a text of record " + std::to_string(i) + " lies outside the file");
    auto* sound = new CLegacySound();
    sound->Reset();
    sound->kind = view.I32(record + 4);
    if (extension != nullptr) sound->extension = extension;
    if (file != nullptr) sound->fileName = file;
    sound->effects = view.I32(record + 16);
    sound->volume = view.F32(record + 20);
    sound->pan = view.F32(record + 24);
    sound->preload = view.I32(record + 28) != 0 ? 1 : 0;
    sound->audioIndex = view.I32(record + 32);
    g_Table.sounds[i] = sound;
    if (name != nullptr) g_Table.names[i] = name;
    // An unnamed sound has an empty string in names; this flag keeps Sound_Find from matching it
    // to an empty name.
    g_Table.named[i] = name != nullptr ? 1 : 0;
  }
  return true;
}

bool Wave_Init(const uint8_t* chunk, size_t size, const uint8_t* image, const uint8_t* imageEnd) {
  DebugConsole->Output("Wave_Init()\n");
  WaveTable table;
  std::string why;
  if (!WaveTable_Open(&table, chunk, size, image, imageEnd, &why)) return Refuse(why);
  for (CLegacySound* sound : g_Table.sounds) {
    if (sound != nullptr) sound->waveData = WaveTable_Entry(table, sound->audioIndex);
  }
  return true;
}

int32_t Sound_Add(const char* path, int32_t kind, bool preload) {
  g_Table.sounds.push_back(new CLegacySound());
  g_Table.names.emplace_back(path != nullptr ? path : "");
  g_Table.named.push_back(1);
  const int32_t index = static_cast<int32_t>(g_Table.sounds.size()) - 1;
  if (!g_Table.sounds.back()->LoadFile(path, kind, preload)) return -1;
  return index;
}

// The old object is deleted before the file is tried, so a failed load leaves an empty object in
// the slot, and earlier pointers from Sound_Get go stale either way. The name and its flag are not
// touched: a deleted slot that is filled again still reports kUndefined.
bool Sound_Replace(int32_t index, const char* path, int32_t kind, bool preload) {
  if (!InTable(index)) return false;
  CLegacySound*& slot = g_Table.sounds[static_cast<size_t>(index)];
  delete slot;
  slot = new CLegacySound();
  return slot->LoadFile(path, kind, preload);
}

bool Sound_Delete(int32_t index) {
  if (!InTable(index) || g_Table.sounds[static_cast<size_t>(index)] == nullptr) return false;
  delete g_Table.sounds[static_cast<size_t>(index)];
  g_Table.sounds[static_cast<size_t>(index)] = nullptr;
  g_Table.names[static_cast<size_t>(index)].clear();
  g_Table.named[static_cast<size_t>(index)] = 0;
  return true;
}

CLegacySound* Sound_Get(int32_t index) { return InTable(index) ? g_Table.sounds[static_cast<size_t>(index)] : nullptr; }
bool Sound_Exists(int32_t index) { return Sound_Get(index) != nullptr; }
int32_t Sound_Count() { return static_cast<int32_t>(g_Table.sounds.size()); }

int32_t Sound_Find(const char* name) {
  if (name == nullptr) return -1;
  for (size_t i = 0; i < g_Table.sounds.size(); ++i) {
    if (g_Table.sounds[i] != nullptr && g_Table.named[i] != 0 && g_Table.names[i] == name) return static_cast<int32_t>(i);
  }
  return -1;
}

// The text belongs to the table: adding a sound can move it, and deleting the sound or clearing
// the table ends it.
const char* Sound_GetName(int32_t index) {
  if (!Sound_Exists(index) || g_Table.named[static_cast<size_t>(index)] == 0) return kUndefined;
  return g_Table.names[static_cast<size_t>(index)].c_str();
}
