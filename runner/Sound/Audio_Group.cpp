// Audio groups: sets of sounds whose data lives in "audiogroup%d.dat" and is loaded by a
// thread of its own, then played, unloaded and freed as a whole.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "runner/Code/Console.h"
#include "runner/Platform/AsyncRequests.h"
#include "runner/Platform/FileSandbox.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Platform/Thread.h"
#include "runner/Sound/AudioInternal.h"
#include "runner/Sound/SoundAsset.h"
#include "runner/Support/CDS_Map.h"
#include "runner/Support/DataView.h"
#include "runner/Support/GameFile.h"
#include "runner/Support/Mutex.h"

namespace {

// Takes each group through unloaded, loading, loaded and unloading. AudioGroup_Load makes the
// entries, AudioGroup_AssignSounds gives them their sounds, and AudioGroup_StartLoad reads the
// data file, points the sounds into it and starts the thread that loads them. AudioGroup_Tick has
// to be called repeatedly: it notices that the thread has ended, or that nothing uses an unloading
// group any more, and moves the state on. The thread never touches the state; it reports through
// progress, which the entry's mutex guards. Group 0 is left out of loading and unloading, and
// AudioGroup_IsLoaded reports it as loaded.
struct AudioGroupEntry {
  int32_t state = 0;  // 0 unloaded, 1 loading, 2 loaded, 3 unloading
  int32_t index = 0;
  int32_t soundCount = 0;
  int32_t listedCount = 0;
  // Written by the load thread without the mutex; AudioGroup_StartLoad resets it while no thread
  // runs.
  int32_t loadedCount = 0;
  int32_t progress = 0;
  uint8_t* fileImage = nullptr;  // memory manager block
  int64_t fileSize = 0;
  std::string name;
  bool hasName = false;
  Thread* thread = nullptr;
  Mutex* mutex = nullptr;
  // Borrowed from the sound table: the groups have to be destroyed before the sounds, as
  // Audio_Shutdown does.
  std::vector<SoundAsset*> sounds;
};

std::vector<AudioGroupEntry*> g_Groups;
int32_t g_LoadEventsPosted = 0;

// Indexed by state without a check, so the order must follow the state numbers.
const char* const kStateNames[4] = {"Unloaded", "Loading...", "Loaded", "Unloading..."};

AudioGroupEntry* Entry(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(g_Groups.size())) return nullptr;
  return g_Groups[static_cast<size_t>(index)];
}

void SetState(AudioGroupEntry* entry, int32_t state) {
  entry->state = state;
  DebugConsole->Output("Audio group %d -> %s\n", entry->index, kStateNames[state]);
}

void FreeFile(AudioGroupEntry* entry) {
  if (entry->fileImage != nullptr) MemoryManager_Free(entry->fileImage);
  entry->fileImage = nullptr;
  entry->fileSize = 0;
}

void SoundLoaded(AudioGroupEntry* entry) {
  ++entry->loadedCount;
  Mutex_Lock(entry->mutex);
  // Whole percent, rounded down: 3 of 8 sounds gives 300 / 8 = 37, and the last sound gives 100.
  entry->progress = entry->soundCount > 0 ? entry->loadedCount * 100 / entry->soundCount : 100;
  Mutex_Unlock(entry->mutex);
}

// The Ogg threads decode from the group's data on their own time: sync groups hold their sounds
// apart from any voice and open them again on their next play, and a stream channel reads on
// until its thread takes the next request, even once its voice has gone on to another sound.
bool HeldByOggThreads(const AudioGroupEntry* entry) {
  COggAudio& ogg = Audio_State().ogg;
  for (const SoundAsset* sound : entry->sounds) {
    if (ogg.SyncGroupsHold(sound) || ogg.StreamsHold(sound)) return true;
  }
  return false;
}

int32_t AudioGroup_LoadThreadMain(Thread* thread) {
  auto* entry = static_cast<AudioGroupEntry*>(thread->argument);
  for (SoundAsset* sound : Audio_State().sounds) {
    if (sound == nullptr || sound->group != entry->index) continue;
    // A sound with no data returns from this at once but is counted all the same, so progress
    // still reaches 100.
    SoundAsset_LoadData(sound, entry->index);
    SoundLoaded(entry);
  }
  return 0;
}

}  // namespace

bool AudioGroup_Load(const uint8_t* chunk, size_t size, const uint8_t* image, const uint8_t* imageEnd) {
  SilentConsole->Output("AudioGroup_Load()\n");
  DataView view(image, imageEnd);
  uint64_t at = 0;
  if (!view.OffsetOf(chunk, &at) || !view.Contains(at, size) || size < 4) return false;
  const uint32_t count = view.U32(at);
  // Dividing avoids the overflow that count * 4 could have: a chunk of 20 bytes has room for (20 -
  // 4) / 4 = 4 offsets. A bad header is refused before the old groups are destroyed.
  if (count > (size - 4) / 4) return false;
  AudioGroup_DestroyAll();
  uint64_t names = GameFile_NameBudget(view.Size());
  // Entries are made for the whole count first, so a zero record still has its group and the
  // numbers match the chunk.
  for (uint32_t i = 0; i < count; ++i) {
    auto* entry = new AudioGroupEntry;
    entry->index = static_cast<int32_t>(i);
    g_Groups.push_back(entry);
  }
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t record = view.U32(at + 4 + uint64_t{i} * 4);
    if (record == 0) continue;
    const uint32_t nameAt = view.U32(record);
    const char* name = view.TextOrNone(nameAt);
    if (view.Failed() || !GameFile_SpendOnName("AGRP", name, &names)) {
      AudioGroup_DestroyAll();
      return false;
    }
    if (name != nullptr) {
      g_Groups[i]->name = name;
      g_Groups[i]->hasName = true;
    }
  }
  return true;
}

int32_t AudioGroup_MakeLoadedMap(int32_t index) {
  const DsMapPair pairs[] = {{"type", 0, "audiogroup_load"}, {"group_id", static_cast<double>(index), nullptr}};
  return DsMap_CreateFromPairs(2, pairs);
}

int32_t AudioGroup_LoadEventsPosted() { return g_LoadEventsPosted; }

bool AudioGroup_Exists() { return !g_Groups.empty(); }
int32_t AudioGroup_Count() { return static_cast<int32_t>(g_Groups.size()); }

int32_t AudioGroup_State(int32_t index) {
  const AudioGroupEntry* entry = Entry(index);
  return entry != nullptr ? entry->state : -1;
}

// Counts first, then fills the lists. It must run once per AudioGroup_Load, since the counts add
// up: a second run would turn 3 sounds into 6 listed and let progress stop at 50.
void AudioGroup_AssignSounds() {
  if (g_Groups.empty()) return;
  const int32_t count = static_cast<int32_t>(g_Groups.size());
  std::vector<SoundAsset*>& sounds = Audio_State().sounds;
  for (const SoundAsset* sound : sounds) {
    if (sound != nullptr && sound->group >= 0 && sound->group < count) ++g_Groups[static_cast<size_t>(sound->group)]->soundCount;
  }
  for (SoundAsset* sound : sounds) {
    if (sound == nullptr || sound->group < 0 || sound->group >= count) continue;
    AudioGroupEntry* entry = g_Groups[static_cast<size_t>(sound->group)];
    if (entry->listedCount < entry->soundCount) {
      entry->sounds.push_back(sound);
      ++entry->listedCount;
    }
  }
}

bool AudioGroup_IsLoaded(int32_t index) {
  if (index == 0) return true;
  const AudioGroupEntry* entry = Entry(index);
  return entry != nullptr && entry->state == 2;
}

// False once the thread has ended, even if AudioGroup_Tick has not yet made the group loaded; from
// then on Audio_GetSoundLength may read the data.
bool AudioGroup_LoadRunning(int32_t index) {
  const AudioGroupEntry* entry = index != 0 ? Entry(index) : nullptr;
  return entry != nullptr && entry->state == 1 && entry->thread != nullptr && entry->thread->running.load() != 0;
}

bool AudioGroup_StartLoad(int32_t index) {
  AudioGroupEntry* entry = index != 0 ? Entry(index) : nullptr;
  if (entry == nullptr || entry->soundCount == 0 || entry->state != 0) return false;
  char name[128];
  std::snprintf(name, sizeof name, "audiogroup%d.dat", index);
  int64_t size = 0;
  uint8_t* file = File_ReadBundleFile(name, &size);
  if (file == nullptr) {
    DebugConsole->Output("Failed to load %s\n", name);
    return false;
  }
  // The sixteen bytes before the data hold the chunk name at 8 and its size at 12, so a file of
  // 100 bytes can declare at most 84.
  uint32_t chunkSize = 0;
  if (size >= 16) std::memcpy(&chunkSize, file + 12, 4);
  // The chunk must lie inside the file as well as be named and non-empty.
  if (size < 16 || std::memcmp(file + 8, "AUDO", 4) != 0 || chunkSize == 0 ||
      chunkSize > static_cast<uint64_t>(size) - 16 ||
      !Audio_WAVs(file + 16, chunkSize, file, file + size, index)) {
    DebugConsole->Output("Format error loading %s\n", name);
    // Audio_WAVs refuses a table before it sets any sound's waveData, so no sound points into the
    // file freed here.
    MemoryManager_Free(file);
    return false;
  }
  entry->fileImage = file;
  entry->fileSize = size;
  SetState(entry, 1);
  entry->loadedCount = 0;
  entry->progress = 0;
  // Thread and mutex are kept for later loads. AudioGroup_Tick has joined the earlier run by then,
  // because a group has to be loaded before it can return to unloaded.
  if (entry->thread == nullptr) {
    entry->thread = new Thread;
    entry->mutex = Mutex_Create("AudioGroupMutex");
  }
  if (!Thread_Start(entry->thread, AudioGroup_LoadThreadMain, entry, "Audio group load thread", 1)) {
    // Without a thread the sounds are loaded here, so the group still reaches its loaded state.
    AudioGroup_LoadThreadMain(entry->thread);
  }
  return true;
}

bool AudioGroup_Unload(int32_t index) {
  AudioGroupEntry* entry = index != 0 ? Entry(index) : nullptr;
  // A group still loading is refused too, so its file is not taken from under the thread.
  if (entry == nullptr || entry->state != 2) return false;
  SetState(entry, 3);
  Audio_GroupStopAll(index);
  return true;
}

double AudioGroup_GetLoadProgress(int32_t index) {
  if (index == 0) return 100.0;
  AudioGroupEntry* entry = Entry(index);
  if (entry == nullptr) return 0.0;
  if (entry->state == 2) return 100.0;
  if (entry->state != 1 || entry->mutex == nullptr) return 0.0;
  Mutex_Lock(entry->mutex);
  const int32_t progress = entry->progress;
  Mutex_Unlock(entry->mutex);
  return progress;
}

const char* AudioGroup_GetName(int32_t index) {
  const AudioGroupEntry* entry = Entry(index);
  return entry != nullptr && entry->hasName ? entry->name.c_str() : "<undefined>";
}

void AudioGroup_Tick() {
  for (size_t i = 1; i < g_Groups.size(); ++i) {
    AudioGroupEntry* entry = g_Groups[i];
    if (entry->state == 3) {
      // Tried again on the next tick until no voice and no Ogg thread uses the group's data.
      if (!Audio_GroupIsSilent(entry->index) || HeldByOggThreads(entry)) continue;
      for (SoundAsset* sound : entry->sounds) {
        SoundAsset_FreeALBuffer(sound);
        // Cleared before the file goes; with waveData null SoundAsset_LoadData skips the sound
        // until Audio_WAVs sets it again.
        sound->waveData = nullptr;
        sound->data = nullptr;
        sound->size = 0;
      }
      FreeFile(entry);
      SetState(entry, 0);
    } else if (entry->state == 1) {
      if (entry->thread == nullptr || entry->thread->running.load() != 0) continue;
      SetState(entry, 2);
      Thread_Join(entry->thread);
      // Posted after the state change, so whoever handles the event finds the group loaded.
      Async_PostEvent(AudioGroup_MakeLoadedMap(entry->index), 72);
      ++g_LoadEventsPosted;
    }
  }
}

// Ogg threads decode from the images freed here, so they must have let go of them: Audio_Shutdown
// ends the Ogg layer first.
void AudioGroup_DestroyAll() {
  for (AudioGroupEntry*& entry : g_Groups) {
    // A load still running writes into the group's sounds: it ends before they go.
    if (entry->thread != nullptr) {
      Thread_Join(entry->thread);
      delete entry->thread;
    }
    if (entry->mutex != nullptr) {
      Mutex_Destroy(entry->mutex);
      delete entry->mutex;
    }
    FreeFile(entry);
    delete entry;
    entry = nullptr;
  }
  g_Groups.clear();
}
