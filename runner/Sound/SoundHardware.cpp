// The legacy sound device: opens and closes the mixer, plays wave sounds on four round-robin
// sources, fades them a step per tick, and the sample table with playing by file name.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "runner/Code/Console.h"
#include "runner/Code/ProfilerScope.h"
#include "runner/Platform/AsyncRequests.h"
#include "runner/Sound/Audio.h"
#include "runner/Sound/LegacySound.h"
#include "runner/Sound/Mixer.h"
#include "runner/Sound/Sound.h"
#include "runner/Support/CDS_Map.h"
#include "runner/Support/MemoryStream.h"
#include "runner/Support/OptionsRecord.h"
#include "runner/Support/RunState.h"

namespace {

// Plays legacy sounds through the mixer and music by file name through the MP3 functions.
// Sound_SystemInit makes the device and opens the mixer, CreateHandle turns a legacy sound into a
// slot of the sample table, and the Sound_Hardware functions then work by name and slot index.
// Volume changes are only planned when asked for; SoundTick carries them out step by step.
// Sound_Shutdown closes the mixer and drops the samples, and Sound_DeleteAll then deletes the
// device.
constexpr int32_t kSystemEvent = 75;

struct HardwareState {
  bool initialised = false;
  // The file PlayMP3 started last. For "song.mid" this is "song.mp3", while currentMusic keeps
  // "song.mid", the name callers use to stop or query it.
  std::string musicFile;
  bool hasCurrentMusic = false;
  std::string currentMusic;
  int32_t musicFadeSteps = 0;
  float musicFadeStep = 0.0f;
  std::string bufferName;
  // A sample's handle is its index here. The slots only point at their sounds; the list below owns
  // them.
  std::vector<LegacySample> samples;
  std::vector<HardwareSound*> loaded;  // every hardware sound made, freed when the mixer closes
};

HardwareState g_Hardware;
SoundHardware* g_Device = nullptr;

int32_t DefaultFadeSpeed() { return 30; }
int32_t (*g_FadeSpeed)() = DefaultFadeSpeed;

// alGetError also clears the error, so checking after each call ties a report to the call that
// caused it.
void CheckAL() {
  const ALenum error = alGetError();
  if (error != AL_NO_ERROR) DebugConsole->Output("AL Error : %08x(%d)\n", static_cast<uint32_t>(error), error);
}

// Whole ticks of a fade: 1000 / speed milliseconds each (at least 1), at least one tick.
int32_t FadeSteps(int32_t milliseconds) {
  int32_t speed = g_FadeSpeed();
  if (speed < 1) speed = 1;
  // At speed 30 a tick counts as 33 ms, so 500 ms make 15 steps. A time of 0 still gives one step,
  // which lands on the target at the next tick.
  int32_t step = 1000 / speed;
  if (step < 1) step = 1;
  const int32_t steps = milliseconds / step;
  return steps < 1 ? 1 : steps;
}

bool EndsWith(const std::string& text, const char* suffix) {
  const std::string s = suffix;
  // The length test comes first because the unsigned subtraction would wrap on a short name. Case
  // counts: ".MP3" does not match ".mp3".
  return text.size() >= s.size() && text.compare(text.size() - s.size(), s.size(), s) == 0;
}

// Null for an index out of range, such as -1, and for a slot with no hardware sound, such as
// music. Play, Stop and Playing accept null.
HardwareSound* HardwareOf(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(g_Hardware.samples.size())) return nullptr;
  return g_Hardware.samples[static_cast<size_t>(index)].hardware;
}

}  // namespace

void Sound_SetFadeSpeedSource(int32_t (*speed)()) { g_FadeSpeed = speed != nullptr ? speed : DefaultFadeSpeed; }
SoundHardware* Sound_Hardware() { return g_Device; }

// ---- the device ------------------------------------------------------------------------------

void SoundHardware::Init() {
  // With audio off nothing is marked initialised and the mixer is never opened.
  if (g_AudioOff) return;
  g_Hardware.initialised = true;
  g_Hardware.musicFile.clear();
  int count = 0;
  char* none[] = {nullptr};
  alutInit(&count, none);
}

HardwareSound* SoundHardware::Load(const void* image, int32_t size) {
  if (g_AudioOff) return nullptr;
  const ALint buffer = alutCreateBufferFromFileImage(image, size);
  if (buffer == 0) {
    DebugConsole->Output("error on loading sfx\n");
    return nullptr;
  }
  // An error left over from an earlier call fails the load too, which is why the other mixer calls
  // here are checked straight away.
  const ALenum error = alGetError();
  if (error != AL_NO_ERROR) {
    DebugConsole->Output("AL error on load %08x(%d)\n", static_cast<uint32_t>(error), error);
    return nullptr;
  }
  auto* sound = new HardwareSound;
  sound->buffer = buffer;
  // Four sources share one buffer, so a sound can overlap itself up to four times.
  alGenSources(4, sound->sources);
  CheckAL();
  for (ALint source : sound->sources) {
    alSourcei(source, AL_BUFFER, buffer);
    CheckAL();
  }
  // CreateHandle puts the sound's file name in bufferName just before loading.
  alBufferSetName(buffer, g_Hardware.bufferName.c_str());
  g_Hardware.loaded.push_back(sound);
  return sound;
}

void SoundHardware::Play(HardwareSound* sound, bool loop) {
  if (g_AudioOff || sound == nullptr) return;
  const ALint source = sound->sources[sound->nextSource];
  // Plays use sources 0, 1, 2, 3 and then 0 again, so a fifth play takes over the first source
  // even if it is still sounding.
  sound->nextSource = (sound->nextSource + 1) % 4;
  alSourcef(source, AL_GAIN, sound->volume * masterVolume);
  CheckAL();
  alSourcei(source, AL_LOOPING, loop ? 1 : 0);
  CheckAL();
  alSourcePlay(source);
  CheckAL();
}

bool SoundHardware::Playing(const HardwareSound* sound) {
  if (g_AudioOff || sound == nullptr) return false;
  for (ALint source : sound->sources) {
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    CheckAL();
    if (state == AL_PLAYING) return true;
  }
  return false;
}

void SoundHardware::Stop(HardwareSound* sound) {
  if (g_AudioOff || sound == nullptr) return;
  for (ALint source : sound->sources) {
    alSourceStop(source);
    CheckAL();
  }
}

void SoundHardware::PlayMP3(const char* name, bool loop) {
  if (g_AudioOff || name == nullptr) return;
  // StopMusic clears musicFile, so it has to run before the new name is stored.
  if (!g_Hardware.musicFile.empty()) StopMusic();
  g_Hardware.musicFile = name;
  MP3_Play(name, loop);
}

void SoundHardware::PlayMIDI(const char* name, bool loop) {
  if (g_AudioOff || name == nullptr) return;
  std::string file = name;
  // Only the letters after the dot are replaced: both "song.midi" and "song.mid" become
  // "song.mp3".
  if (EndsWith(file, ".midi")) file.replace(file.size() - 4, 4, "mp3");
  else if (EndsWith(file, ".mid")) file.replace(file.size() - 3, 3, "mp3");
  PlayMP3(file.c_str(), loop);
}

void SoundHardware::StopMusic() {
  if (g_AudioOff) return;
  g_Hardware.musicFile.clear();
  MP3_Stop();
}

void SoundHardware::SetVolume(HardwareSound* target, float volume, int32_t milliseconds) {
  if (g_AudioOff || target == nullptr) return;
  const int32_t steps = FadeSteps(milliseconds);
  target->fadeSteps = steps;
  // Nothing is heard until Tick adds the step. Going from 1.0 to 0.25 in 15 steps gives -0.05 a
  // tick. A call during a fade replaces it, starting from the volume reached so far.
  target->fadeStep = (volume - target->volume) / static_cast<float>(steps);
}

void SoundHardware::SetMusicVolume(float volume, int32_t milliseconds) {
  if (g_AudioOff) return;
  const int32_t steps = FadeSteps(milliseconds);
  g_Hardware.musicFadeSteps = steps;
  // The music volume is not clamped, so a script's NaN or infinity can reach it; no step from there
  // lands on a number again, so the fade starts at its target.
  if (!std::isfinite(MP3_MusicVolume())) MP3_KeepMusicVolume(volume);
  g_Hardware.musicFadeStep = (volume - MP3_MusicVolume()) / static_cast<float>(steps);
}

void SoundHardware::Tick() {
  if (g_AudioOff) return;
  Audio_CheckALError("SoundHardware::Tick");
  alcProcessContext();
  for (LegacySample& sample : g_Hardware.samples) {
    HardwareSound* sound = sample.hardware;
    // Slots with no fade running are passed over, so their sources keep the gain set by Play.
    if (sample.inUse == 0 || sound == nullptr || sound->fadeSteps <= 0) continue;
    float volume = sound->volume + sound->fadeStep;
    // NaN (a script's volume) too: kept, it would make every later step NaN as well.
    if (!(volume >= 0.0f)) volume = 0.0f;
    if (volume > 1.0f) volume = 1.0f;
    sound->volume = volume;
    --sound->fadeSteps;
    for (ALint source : sound->sources) {
      ALint state = 0;
      alGetSourcei(source, AL_SOURCE_STATE, &state);
      CheckAL();
      // Idle sources need no update: Play sets their gain from the stored volume when they start.
      if (state != AL_PLAYING) continue;
      // A refused gain (a negative or NaN master volume) is reported now: left pending, the next
      // sound loaded would be refused for it.
      alSourcef(source, AL_GAIN, masterVolume * volume);
      CheckAL();
    }
  }
  // Music has a single fade of its own, shared by all music samples.
  if (g_Hardware.musicFadeSteps > 0) {
    --g_Hardware.musicFadeSteps;
    MP3_SetVolume(MP3_MusicVolume() + g_Hardware.musicFadeStep);
  }
}

void SoundHardware::Quit() {
  if (g_AudioOff || !g_Hardware.initialised) return;
  // The audio engine is shut down while the mixer is still open; alutExit then closes it. Clearing
  // initialised makes a second Quit do nothing.
  Audio_Shutdown();
  alutExit();
  MP3_Stop();
  g_Hardware.initialised = false;
  // The mixer's buffers and sources went with its context; the records go with them.
  LegacySample_FreeAll();
}

// ---- samples ---------------------------------------------------------------------------------

int32_t LegacySample_Add(int32_t kind) {
  std::vector<LegacySample>& samples = g_Hardware.samples;
  size_t i = 0;
  while (i < samples.size() && samples[i].inUse != 0) ++i;
  if (i == samples.size()) samples.emplace_back();
  // Wipes whatever the slot held before. A sound it pointed at still lives in g_Hardware.loaded.
  samples[i] = LegacySample{};
  samples[i].inUse = 1;
  samples[i].kind = kind == 3 ? 1 : kind;
  return static_cast<int32_t>(i);
}

int32_t LegacySample_LoadStream(MemoryStream* stream, int32_t kind) {
  const int32_t index = LegacySample_Add(kind);
  if (stream != nullptr && g_Device != nullptr) {
    HardwareSound* sound = g_Device->Load(stream->Data(), static_cast<int32_t>(stream->Size()));
    // Remembered so that LegacySample_ReleaseStream can find the sounds made from this stream. A
    // failed load still returns a valid index, with no hardware sound behind it.
    if (sound != nullptr) sound->stream = stream;
    g_Hardware.samples[static_cast<size_t>(index)].hardware = sound;
  }
  return index;
}

void LegacySample_ReleaseStream(const MemoryStream* stream) {
  if (stream == nullptr) return;
  // A discarded handle leaves older sounds on the same stream, still able to play: all of them.
  for (HardwareSound* sound : g_Hardware.loaded) {
    if (sound->stream != stream) continue;
    for (ALint source : sound->sources) {
      // The stop must come first: OpenAL refuses to change the buffer of a playing source.
      alSourceStop(source);
      alSourcei(source, AL_BUFFER, 0);
    }
    sound->stream = nullptr;
  }
}

int32_t LegacySample_LoadWave(const uint8_t* wave, int32_t kind) {
  const int32_t index = LegacySample_Add(kind);
  LegacySample& sample = g_Hardware.samples[static_cast<size_t>(index)];
  // Music is played by name, so a sample of kind 1 keeps its slot but loads no wave.
  if (sample.kind != 1 && wave != nullptr && g_Device != nullptr) {
    // Wave_Init checked that the entry's bytes lie inside the file.
    const uint32_t size = static_cast<uint32_t>(wave[0]) | static_cast<uint32_t>(wave[1]) << 8 |
                          static_cast<uint32_t>(wave[2]) << 16 | static_cast<uint32_t>(wave[3]) << 24;
    HardwareSound* sound = g_Device->Load(wave + 4, static_cast<int32_t>(size > INT32_MAX ? INT32_MAX : size));
    g_Hardware.samples[static_cast<size_t>(index)].hardware = sound;
  }
  return index;
}

void LegacySample_SetVolume(int32_t index, float volume, int32_t milliseconds) {
  if (index < 0 || index >= static_cast<int32_t>(g_Hardware.samples.size()) || g_Device == nullptr) return;
  const LegacySample& sample = g_Hardware.samples[static_cast<size_t>(index)];
  // Any music sample changes the one music volume, whichever file is playing.
  if (sample.kind == 1) {
    g_Device->SetMusicVolume(volume, milliseconds);
  } else {
    g_Device->SetVolume(sample.hardware, volume, milliseconds);
  }
}

// The pointer goes stale when the table grows or is cleared, so it should not be kept past a later
// LegacySample_Add or LegacySample_FreeAll.
const LegacySample* LegacySample_Get(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(g_Hardware.samples.size())) return nullptr;
  return &g_Hardware.samples[static_cast<size_t>(index)];
}

// Deletes the records without touching the mixer. Both lists are cleared together because the
// slots point into the owning one.
void LegacySample_FreeAll() {
  for (HardwareSound* sound : g_Hardware.loaded) delete sound;
  g_Hardware.loaded.clear();
  g_Hardware.samples.clear();
}

void Sound_HardwarePlay(const char* name, int32_t index, bool loop) {
  if (g_Device == nullptr) return;
  // The extension decides first: for music names the index is ignored. A null name counts as empty
  // and falls through to the index.
  const std::string file = name != nullptr ? name : "";
  if (EndsWith(file, ".mp3")) {
    g_Hardware.hasCurrentMusic = true;
    g_Hardware.currentMusic = file;
    g_Device->PlayMP3(file.c_str(), loop);
  } else if (EndsWith(file, ".mid") || EndsWith(file, ".midi")) {
    g_Hardware.hasCurrentMusic = true;
    g_Hardware.currentMusic = file;
    g_Device->PlayMIDI(file.c_str(), loop);
  } else if (HardwareSound* sound = HardwareOf(index)) {
    g_Device->Play(sound, loop);
  }
}

void Sound_HardwareStop(const char* name, int32_t index) {
  if (g_Device == nullptr) return;
  // The name must equal the one given to Sound_HardwarePlay. Anything else is taken as a sample
  // index, and stops all four of its sources.
  if (g_Hardware.hasCurrentMusic && name != nullptr && g_Hardware.currentMusic == name) {
    g_Device->StopMusic();
    g_Hardware.hasCurrentMusic = false;
    g_Hardware.currentMusic.clear();
    return;
  }
  g_Device->Stop(HardwareOf(index));
}

bool Sound_HardwareIsPlaying(const char* name, int32_t index) {
  if (g_Device == nullptr) return false;
  if (g_Hardware.hasCurrentMusic && name != nullptr && g_Hardware.currentMusic == name) return g_Device->PlayingMP3();
  return g_Device->Playing(HardwareOf(index));
}

void Sound_StopAll() {
  if (g_Device == nullptr) return;
  for (LegacySample& sample : g_Hardware.samples) g_Device->Stop(sample.hardware);
  g_Device->StopMusic();
}

void CLegacySound::CreateHandle() {
  // Set before any loading, since Load labels the new buffer with it.
  g_Hardware.bufferName = fileName;
  if (kind != 0 && extension.compare(0, 4, ".mp3") == 0) {
    // Played by name through the media player.
    sample = LegacySample_Add(kind);
    return;
  }
  if (kind >= 0 && kind != 3) {
    // With neither bytes nor a stream no slot is taken.
    if (stream == nullptr && waveData == nullptr) return;
    // Wave data wins when both are present.
    sample = waveData != nullptr ? LegacySample_LoadWave(waveData, kind) : LegacySample_LoadStream(stream, kind);
  } else if (kind == 3) {
    sample = LegacySample_Add(3);
  }
  // Zero milliseconds is a one-step fade, so the sound's own volume takes hold at the next tick,
  // not here.
  if (sample >= 0) LegacySample_SetVolume(sample, static_cast<float>(volume), 0);
}

// ---- the runner's hooks ----------------------------------------------------------------------

void Sound_NoOpHook() {}

void Sound_SystemInit() {
  // The switches come first: Init reads g_AudioOff to decide whether to open the mixer.
  g_AudioOff = g_CommandLine.noAudio;
  g_AudioEngine = Options_Has(kOption_AudioSystem);
  if (g_Device == nullptr) g_Device = new SoundHardware;
  g_Device->masterVolume = 1.0f;
  g_Device->Init();
  LegacySample_FreeAll();
  // Runs after Init, so the engine starts with the mixer already open.
  Audio_Init();
}

bool Sound_Prepare() {
  Audio_Prepare();
  for (int32_t i = 0; i < Sound_Count(); ++i) {
    CLegacySound* sound = Sound_Get(i);
    if (sound != nullptr && sound->preload != 0) sound->CreateHandle();
  }
  return true;
}

void Sound_ReleaseAssetData() {}

void Audio_PostSystemAvailable() {
  const DsMapPair pairs[] = {
      {"event_type", 0.0, "audio_system_status"},
      {"status", 0.0, "available"},
  };
  Async_PostEvent(DsMap_CreateFromPairs(2, pairs), kSystemEvent);
}

void SoundTick() {
  if (g_AudioOff) return;
  ProfilerScope scope(kPhase_SoundTick);
  // The device goes first, so the mixer context is processed before the engine's own tick.
  if (g_Device != nullptr) g_Device->Tick();
  Audio_Tick();
}

void Sound_StopAllVoices() { Audio_StopAll(true); }

bool Sound_Shutdown() {
  // The device object outlives this; only the mixer and the samples go.
  if (g_Device != nullptr) g_Device->Quit();
  return true;
}

void Sound_DeleteAll() {
  Sound_ClearTable();
  // The shut-down frees the groups only when the mixer ran: not under -noaudio, nor after a load
  // that failed before the sound start.
  AudioGroup_DestroyAll();
  Audio_FreeEmitters();
  Audio_ResetEngineValues();
  // The next game's music starts at full volume, with no fade or current music of this one. The
  // alias number goes on: an alias whose file had finished may still be open.
  g_Hardware.musicFile.clear();
  g_Hardware.hasCurrentMusic = false;
  g_Hardware.currentMusic.clear();
  g_Hardware.musicFadeSteps = 0;
  g_Hardware.musicFadeStep = 0.0f;
  MP3_KeepMusicVolume(1.0f);
  delete g_Device;
  // Null lets Sound_SystemInit make a fresh device for the next game.
  g_Device = nullptr;
}
