#pragma once
// One sound of any kind (data file, buffer, queue, stream): what the audio engine and the Ogg
// layer read and write of it.
#include <atomic>
#include <cstdint>
#include <string>

struct AudioVoice;

struct SoundAsset {
  const char* name = "";            // points at ownedName once the engine filled the record
  const char* fileName = nullptr;   // points at ownedFile once the engine filled the record
  float gain = 1.0f;                // the sound's own gain, changed by fades (shared: see below)
  float pitch = 1.0f;
  const uint8_t* waveData = nullptr;  // an AUDO entry: 32-bit byte count, then the file's bytes
  int32_t bufferIndex = -1;         // the script buffer of a buffer sound
  int32_t audioIndex = 0;           // its AUDO entry
  int32_t alBuffer = -1;            // mixer buffer; 0 when filled from a SOND record
  float fadeStartGain = 0.0f;
  float fadeTargetGain = 0.0f;
  uint64_t fadeStartTime = 0;
  uint64_t fadeEndTime = 0;         // 0: no fade running
  bool streamed = false;            // decoded from its bundle file while it plays
  bool compressed = false;          // Ogg data in memory, decoded while it plays
  bool decompressAtLoad = false;    // Ogg data decoded whole when prepared
  bool destroyed = false;
  const uint8_t* data = nullptr;    // the Ogg bytes the Ogg layer decodes
  int64_t size = 0;
  char* path = nullptr;             // resolved path of a streamed sound (memory manager), once found
  float lengthSeconds = 0.0f;       // -1 while unknown for data-file sounds
  int32_t rate = 0;
  int32_t channels = 0;
  int64_t samples = 0;              // length in sample frames (Ogg layer)
  float startPosition = 0.0f;
  int32_t group = 0;
  int32_t queueFormat = 0;
  int32_t queueChannels = 0;
  AudioVoice* queueVoice = nullptr;
  bool isQueue = false;

  std::string ownedName;
  std::string ownedFile;
};

// An Ogg sync thread reads a sound's gain while the game thread sets and fades it: the game
// thread's writes and the sync threads' reads go through these.
inline float SoundAsset_SharedGain(SoundAsset* sound) {
  return std::atomic_ref<float>(sound->gain).load(std::memory_order_relaxed);
}
inline void SoundAsset_SetGain(SoundAsset* sound, float gain) {
  std::atomic_ref<float>(sound->gain).store(gain, std::memory_order_relaxed);
}

// An Ogg sound plays through the Ogg layer.
inline bool SoundAsset_IsOgg(const SoundAsset* sound) { return sound->streamed || sound->compressed; }
// A streamed sound without a resolved path: its file name resolved in the game bundle, kept as
// its path when the file is there. True when the sound has a path afterwards.
bool SoundAsset_FindBundleFile(SoundAsset* sound);
// Frees what the record holds (resolved path, mixer buffer); the record itself stays the caller's.
void SoundAsset_Release(SoundAsset* sound);
// Deletes only the sound's mixer buffer.
void SoundAsset_FreeALBuffer(SoundAsset* sound);
