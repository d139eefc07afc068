// Sync groups (forwarded to the Ogg layer) and stream sounds (Ogg files played by name).
#include <cstring>
#include <string>
#include <vector>

#include "runner/Code/Console.h"
#include "runner/Platform/FileSandbox.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Sound/AudioInternal.h"
#include "runner/Sound/Sound.h"
#include "runner/Sound/SoundAsset.h"
#include "runner/Support/RunState.h"

namespace {

constexpr size_t kMaxStreamPath = 2047;

char* TrackedCopy(const std::string& text) {
  auto* copy = static_cast<char*>(MemoryManager_Alloc(text.size() + 1, __FILE__, __LINE__, false));
  std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

}  // namespace

void Audio_TickOgg(const uint8_t* oggVoices, int32_t voiceCount) {
  AudioState& s = Audio_State();
  // Read before the tick, which may free these records.
  std::vector<size_t> destroyed;
  for (size_t i = 0; i < s.streams.size(); ++i) {
    if (s.streams[i] != nullptr && s.streams[i]->destroyed) destroyed.push_back(i);
  }
  s.ogg.Tick(oggVoices, voiceCount);
  // A destroyed stream's slot is free once the tick has released its record, not before: until
  // then voices the tick has yet to give back still carry its id.
  for (const size_t i : destroyed) {
    if (!s.ogg.Deleting(s.streams[i])) s.streams[i] = nullptr;
  }
}

void Audio_EmptyDestroyedStreamSlots() {
  for (SoundAsset*& sound : Audio_State().streams) {
    if (sound != nullptr && sound->destroyed) sound = nullptr;
  }
}

int32_t Audio_CreateSyncGroup(int32_t loop) {
  const int32_t group = Audio_State().ogg.CreateSyncGroup(loop > 0);
  Audio_CheckALError("Audio_CreateSyncGroup");
  return group;
}

void Audio_DestroySyncGroup(int32_t group) { Audio_State().ogg.DestroySyncGroup(group); }

int32_t Audio_PlayInSyncGroup(int32_t group, int32_t soundId) {
  if (!Audio_Enabled()) return -1;
  SoundAsset* sound = Audio_GetSound(soundId);
  if (sound == nullptr) {
    DebugConsole->Output("Error: no sound exists for soundid %d\n", soundId);
    return -1;
  }
  if (!SoundAsset_IsOgg(sound)) {
    DebugConsole->Output("Error: cannot play uncompressed sounds in a sync group\n");
    return -1;
  }
  if (!AudioGroup_IsLoaded(sound->group)) {
    DebugConsole->Output("%s: Audio Group %d is not loaded\n", Audio_GetSoundName(soundId), sound->group);
    return -1;
  }
  // A streamed sound's bundle file is found on its first play, as for any play: a missing one is
  // the Ogg layer's to report.
  SoundAsset_FindBundleFile(sound);
  return Audio_State().ogg.PlaySound(-1, sound, false, 0.0f, 1, group);
}

void Audio_StartSyncGroup(int32_t group) { Audio_State().ogg.SyncGroupPlay(group); }
void Audio_StopSyncGroup(int32_t group) { Audio_State().ogg.SyncGroupStop(group); }
void Audio_PauseSyncGroup(int32_t group) { Audio_State().ogg.SyncGroupPause(group); }
void Audio_ResumeSyncGroup(int32_t group) { Audio_State().ogg.SyncGroupResume(group); }
double Audio_GetSyncGroupTrackPos(int32_t group) { return Audio_State().ogg.SyncGroupGetPosition(group); }

bool Audio_SyncGroupIsPlaying(int32_t group) {
  if (!Audio_Enabled()) return false;
  return Audio_State().ogg.SyncGroupIsPlaying(group);
}

void Audio_SetSyncGroupDebug(int32_t group) {
  g_CommandLine.debugFlags = group != -1 ? 32 : 0;
  Audio_State().ogg.SetDebugSyncGroup(group);
}

int32_t Audio_CreateStream(const char* fileName) {
  const char* name = fileName != nullptr ? fileName : "";
  const std::string path = File_ExistingPath(name);
  if (path.empty() || path.size() > kMaxStreamPath) {
    DebugConsole->Output("audio_create_stream : could not file file '%s'\n", name);
    return -1;
  }
  AudioState& s = Audio_State();
  size_t slot = s.streams.size();
  for (size_t i = 0; i < s.streams.size(); ++i) {
    if (s.streams[i] == nullptr) {
      slot = i;
      break;
    }
  }
  if (slot == s.streams.size()) s.streams.push_back(nullptr);
  auto* sound = new SoundAsset;
  sound->alBuffer = 0;
  sound->channels = 1;
  sound->lengthSeconds = 0.0f;
  sound->streamed = true;
  sound->compressed = true;
  sound->ownedFile = path;
  sound->fileName = sound->ownedFile.c_str();
  sound->path = TrackedCopy(path);
  s.streams[slot] = sound;
  const int32_t id = kStreamSoundBase + static_cast<int32_t>(slot);
  DebugConsole->Output("create stream %d\n", id);
  return id;
}

int32_t Audio_DestroyStream(int32_t id) {
  if (!Audio_IsStreamId(id)) {
    DebugConsole->Output("audio_destroy_stream : Invalid stream id: %d\n", id);
    return -1;
  }
  AudioState& s = Audio_State();
  const size_t slot = static_cast<size_t>(id - kStreamSoundBase);
  if (slot >= s.streams.size() || s.streams[slot] == nullptr || s.streams[slot]->destroyed) return -1;
  for (AudioVoice* voice : s.voices) {
    if (voice->soundId == id) Audio_StopVoice(voice, true);
  }
  SoundAsset* sound = s.streams[slot];
  sound->destroyed = true;
  // The Ogg layer frees the record once no channel streams it; the slot stays taken until then, so
  // a new stream cannot take over the id of voices the Ogg tick has yet to release.
  s.ogg.QueueDeletion(sound);
  return 1;
}
