#pragma once
// The legacy sound layer: the sound device (`SoundHardware`) that opens and closes the mixer,
// plays wave sounds on four round-robin mixer sources each and plays music files through the
// media player; the sample table; and the legacy sound table of `CLegacySound` objects that the
// older sound_* built-ins use in games whose data file leaves the audio-engine flag clear.
#include <cstddef>
#include <cstdint>
#include <string>

#include "runner/Sound/AL.h"

class MemoryStream;

struct HardwareSound {
  ALint buffer = 0;
  ALint sources[4] = {0, 0, 0, 0};
  int32_t nextSource = 0;
  float volume = 1.0f;
  float fadeStep = 0.0f;
  int32_t fadeSteps = 0;
  const MemoryStream* stream = nullptr;  // the stream whose bytes the buffer plays in place, if any
};

struct LegacySample {
  uint8_t inUse = 0;
  int32_t kind = 0;  // kind 3 is stored as 1
  HardwareSound* hardware = nullptr;
};

class SoundHardware {
 public:
  void Init();
  // A wave sound from a WAV file image (not copied); null when it cannot be loaded.
  HardwareSound* Load(const void* image, int32_t size);
  void Play(HardwareSound* sound, bool loop);
  bool Playing(const HardwareSound* sound);
  void Stop(HardwareSound* sound);
  void PlayMP3(const char* name, bool loop);
  // MIDI music plays from the MP3 file of the same name.
  void PlayMIDI(const char* name, bool loop);
  bool PlayingMP3();
  void StopMusic();
  void SetMasterVolume(float volume) { masterVolume = volume; }
  // Starts a fade of a wave sound (nothing for none) or of the music.
  void SetVolume(HardwareSound* target, float volume, int32_t milliseconds);
  void SetMusicVolume(float volume, int32_t milliseconds);
  void Tick();
  void Quit();

  float masterVolume = 1.0f;
};

class CLegacySound {
 public:
  CLegacySound();
  ~CLegacySound();
  CLegacySound(const CLegacySound&) = delete;
  CLegacySound& operator=(const CLegacySound&) = delete;

  void Reset();
  bool LoadFile(const char* path, int32_t kind, bool preload);
  // The sample index, making the hardware sound first when there is none.
  int32_t GetHandle();
  void CreateHandle();
  void ReleaseHandle() { sample = -1; }

  CLegacySound* self;
  int32_t kind = -1;  // 0 normal, 1 background music, 2 3-D, 3 media player
  std::string extension;
  std::string fileName;
  MemoryStream* stream = nullptr;
  uint8_t preload = 1;
  int32_t effects = 0;
  double volume = 1.0;
  double pan = 0.0;
  int32_t sample = -1;
  const uint8_t* waveData = nullptr;  // an AUDO entry: 32-bit size, then a WAV file
  int32_t audioIndex = 0;
};

// ---- start-up, frame and shut-down -----------------------------------------------------------
void Sound_ClearTable();
// SOND and AUDO readers for games without the audio engine; every offset is checked against the
// image, false for a chunk that lies (the reason in Sound_LoadError).
bool Sound_Init(const uint8_t* chunk, size_t size, const uint8_t* image, const uint8_t* imageEnd);
bool Wave_Init(const uint8_t* chunk, size_t size, const uint8_t* image, const uint8_t* imageEnd);
const char* Sound_LoadError();
// The steps per second that legacy fades count in (the wiring gives the game's or room's speed).
void Sound_SetFadeSpeedSource(int32_t (*speed)());
SoundHardware* Sound_Hardware();

// ---- the legacy sound table ------------------------------------------------------------------
int32_t Sound_Add(const char* path, int32_t kind, bool preload);
bool Sound_Replace(int32_t index, const char* path, int32_t kind, bool preload);
bool Sound_Delete(int32_t index);
CLegacySound* Sound_Get(int32_t index);
bool Sound_Exists(int32_t index);
int32_t Sound_Count();
int32_t Sound_Find(const char* name);
const char* Sound_GetName(int32_t index);

// ---- samples and playing by name -------------------------------------------------------------
int32_t LegacySample_Add(int32_t kind);
int32_t LegacySample_LoadStream(MemoryStream* stream, int32_t kind);
// Stops every hardware sound made from the stream and takes its buffer off the sources, so the
// stream's bytes may be freed while the mixer runs; the records themselves stay.
void LegacySample_ReleaseStream(const MemoryStream* stream);
int32_t LegacySample_LoadWave(const uint8_t* wave, int32_t kind);
void LegacySample_SetVolume(int32_t index, float volume, int32_t milliseconds);
const LegacySample* LegacySample_Get(int32_t index);
void LegacySample_FreeAll();
void Sound_HardwarePlay(const char* name, int32_t index, bool loop);
void Sound_HardwareStop(const char* name, int32_t index);
bool Sound_HardwareIsPlaying(const char* name, int32_t index);
void Sound_StopAll();

// ---- the media player ------------------------------------------------------------------------
void MP3_Play(const char* name, bool loop);
void MP3_SetVolume(float volume);
bool MP3_IsOpen();
void MP3_Stop();
// The number N of the open alias "MediaFile" N, 0 when none.
int32_t MP3_AliasNumber();
float MP3_MusicVolume();
// Sets the music volume that the next volume command sends, sending none now.
void MP3_KeepMusicVolume(float volume);
void MP3_Reset();
