// The audio engine's state, start-up and shut-down, the sound records of the SOND and AUDO
// chunks and the look-ups every other part of the engine uses.
#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

#include "runner/Code/Console.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Sound/AudioInternal.h"
#include "runner/Sound/Mixer.h"
#include "runner/Sound/Sound.h"
#include "runner/Sound/SoundAsset.h"
#include "runner/Sound/WavImage.h"
#include "runner/Support/DataView.h"

bool g_AudioOff = false;
bool g_AudioEngine = false;
uint64_t Audio_FirstTickTime = 0;

namespace {

AudioState* g_State = nullptr;
std::string g_LoadError;

const char* kUndefined = "<undefined>";

// The first request for sources: what the start-up makes.
constexpr size_t kFirstSourceBatch = 128;

void FreeSounds(std::vector<SoundAsset*>& table) {
  for (SoundAsset*& sound : table) {
    if (sound == nullptr) continue;
    SoundAsset_Release(sound);
    delete sound;
    sound = nullptr;
  }
  table.clear();
}

bool Refuse(const std::string& why) {
  g_LoadError = why;
  return false;
}

// Kind word to the three flags.
void SetKind(SoundAsset* sound, int32_t kind) {
  sound->streamed = sound->compressed = sound->decompressAtLoad = false;
  if (kind < 100) {
    sound->streamed = sound->compressed = kind > 0;
  } else if (kind == 100) {
    sound->streamed = sound->compressed = true;
  } else if (kind == 102) {
    sound->compressed = true;
  } else if (kind == 103) {
    sound->decompressAtLoad = true;
  }
}

// The sound id a voice id stands for; other ids unchanged. -1 when the voice is not found.
int32_t SoundIdOf(int32_t id) {
  if (!Audio_IsVoiceId(id)) return id;
  const AudioVoice* voice = Audio_FindVoiceById(id);
  return voice != nullptr ? voice->soundId : -1;
}

SoundAsset* SlotOf(std::vector<SoundAsset*>& table, int64_t i) {
  if (i < 0 || i >= static_cast<int64_t>(table.size())) return nullptr;
  return table[static_cast<size_t>(i)];
}

}  // namespace

AudioState& Audio_State() {
  if (g_State == nullptr) g_State = new AudioState;
  return *g_State;
}

bool Audio_Enabled() { return !g_AudioOff && g_AudioEngine; }
int32_t Audio_SourceCount() { return Audio_State().sourceCount; }
int32_t Audio_VoiceLimit() { return Audio_State().voiceLimit; }
int32_t Audio_NextVoiceId() { return Audio_State().nextVoiceId; }
int32_t Audio_VoiceCount() { return static_cast<int32_t>(Audio_State().voices.size()); }
AudioVoice* Audio_VoiceAt(int32_t index) {
  AudioState& s = Audio_State();
  return index >= 0 && index < static_cast<int32_t>(s.voices.size()) ? s.voices[static_cast<size_t>(index)] : nullptr;
}
ALint Audio_SourceOf(const AudioVoice* voice) {
  AudioState& s = Audio_State();
  if (voice == nullptr || voice->sourceIndex < 0 || voice->sourceIndex >= static_cast<int32_t>(s.sources.size())) return 0;
  return s.sources[static_cast<size_t>(voice->sourceIndex)];
}
AudioListener* Audio_Listener() { return Audio_State().listener; }
bool Audio_IsVoiceId(int32_t id) { return id >= kFirstVoiceId; }
bool Audio_IsQueueId(int32_t id) { return id >= kQueueSoundBase && id <= 299999; }
bool Audio_IsStreamId(int32_t id) { return id >= kStreamSoundBase && id < kFirstVoiceId; }
const char* Audio_LoadError() { return g_LoadError.c_str(); }

void Audio_Init() {
  if (g_AudioOff) {
    g_AudioEngine = false;
    return;
  }
  if (!g_AudioEngine) return;
  AudioState& s = Audio_State();
  if (s.listener == nullptr) {
    s.listener = new AudioListener;
    Listener_Init(s.listener);
  }
  Audio_CreateSources(s.voiceLimit + 1);
  alDistanceModel(AL_INVERSE_DISTANCE);
  AudioListener* l = s.listener;
  l->position[0] = l->position[1] = l->position[2] = 0.0f;
  l->at[0] = 0.0f;
  l->at[1] = 0.0f;
  l->at[2] = 1.0f;
  l->up[0] = 0.0f;
  l->up[1] = 1.0f;
  l->up[2] = 0.0f;
  Audio_CheckALError("Audio_Init");
}

void Audio_CreateSources(int32_t n) {
  AudioState& s = Audio_State();
  s.sourceCount = n;
  s.voiceLimit = n - 1;
  // Asked for in batches that double, and the table keeps only the sources the mixer made: a
  // count it cannot give costs at most twice what it gave, not a table of the whole count.
  const size_t wanted = n > 0 ? static_cast<size_t>(n) : 0;
  s.sources.clear();
  ALenum error = AL_NO_ERROR;
  while (s.sources.size() < wanted) {
    const size_t made = s.sources.size();
    const size_t ask = std::min(wanted - made, std::max<size_t>(made, kFirstSourceBatch));
    s.sources.resize(made + ask, 0);
    alGenSources(static_cast<ALint>(ask), s.sources.data() + made);
    const ALenum batchError = alGetError();
    if (error == AL_NO_ERROR) error = batchError;
    // Source ids start at 1: an entry still 0 was not made.
    const auto firstUnmade = std::find(s.sources.begin() + static_cast<std::ptrdiff_t>(made), s.sources.end(), 0);
    const bool all = firstUnmade == s.sources.end();
    s.sources.erase(firstUnmade, s.sources.end());
    if (!all) break;
  }
  if (error != AL_NO_ERROR) DebugConsole->Output("Error creating audio sources %d\n", error);
  s.sourceCount = static_cast<int32_t>(s.sources.size());
  // Starting the Ogg layer again frees the destroyed streams it was keeping.
  Audio_EmptyDestroyedStreamSlots();
  s.ogg.Init(4, s.sourceCount, s.sources.data());
  s.voiceLimit = s.sourceCount;
  Audio_CheckALError("Audio_CreateSources");
}

bool Audio_Load(const uint8_t* chunk, size_t size, const uint8_t* image, const uint8_t* imageEnd) {
  SilentConsole->Output("Audio_Load()\n");
  DataView view(image, imageEnd);
  uint64_t at = 0;
  if (!view.OffsetOf(chunk, &at) || !view.Contains(at, size) || size < 4) return Refuse("SOND chunk is too short");
  const uint32_t count = view.U32(at);
  if (count > (size - 4) / 4) return Refuse("SOND: the sound count runs past the chunk");
  AudioState& s = Audio_State();
  FreeSounds(s.sounds);
  s.sounds.assign(count, nullptr);
  s.names.assign(count, std::string());
  s.hasName.assign(count, 0);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t record = view.U32(at + 4 + uint64_t{i} * 4);
    if (record == 0) continue;
    if (!view.Contains(record, 36)) return Refuse("SOND: record " + std::to_string(i) + " lies outside the file");
    const uint32_t nameAt = view.U32(record);
    const uint32_t fileAt = view.U32(record + 12);
    const char* name = view.TextOrNone(nameAt);
    const char* file = view.TextOrNone(fileAt);
    if (view.Failed()) return Refuse("SOND: a text of record " + std::to_string(i) + " lies outside the file");
    auto* sound = new SoundAsset;
    if (name != nullptr) sound->ownedName = name;
    sound->name = sound->ownedName.c_str();
    if (file != nullptr) {
      sound->ownedFile = file;
      sound->fileName = sound->ownedFile.c_str();
    }
    SetKind(sound, view.I32(record + 4));
    sound->gain = view.F32(record + 20);
    sound->pitch = 1.0f;
    sound->group = view.I32(record + 28);
    sound->audioIndex = view.I32(record + 32);
    sound->alBuffer = 0;
    sound->lengthSeconds = -1.0f;
    sound->channels = 1;
    s.sounds[i] = sound;
    s.names[i] = sound->ownedName;
    s.hasName[i] = name != nullptr ? 1 : 0;
  }
  return true;
}

bool Audio_WAVs(const uint8_t* table, size_t size, const uint8_t* image, const uint8_t* imageEnd, int32_t group) {
  SilentConsole->Output("Audio_WAVs()\n");
  WaveTable wavs;
  std::string why;
  if (!WaveTable_Open(&wavs, table, size, image, imageEnd, &why)) return Refuse(why);
  const bool groups = AudioGroup_Exists();
  for (SoundAsset* sound : Audio_State().sounds) {
    if (sound == nullptr) continue;
    if (!groups) sound->group = 0;
    if (sound->group != group) continue;
    sound->waveData = WaveTable_Entry(wavs, sound->audioIndex);
  }
  return true;
}

void Audio_Prepare() {
  if (!Audio_Enabled()) return;
  AudioGroup_AssignSounds();
  for (SoundAsset* sound : Audio_State().sounds) SoundAsset_LoadData(sound, 0);
}

void SoundAsset_LoadData(SoundAsset* sound, int32_t group) {
  if (g_AudioOff || sound == nullptr || sound->waveData == nullptr) return;
  if (AudioGroup_Exists()) {
    if (sound->group != group) return;
  } else {
    sound->group = 0;
  }
  if (sound->streamed) {
    if (sound->path != nullptr) MemoryManager_Free(sound->path);
    sound->path = nullptr;
    return;
  }
  uint32_t n = 0;
  std::memcpy(&n, sound->waveData, 4);
  const uint8_t* d = sound->waveData + 4;
  if (sound->decompressAtLoad) {
    sound->data = d;
    sound->size = n;
    const ALint buffer = DecompressOgg(sound);
    if (buffer > 0) {
      sound->alBuffer = buffer;
      alBufferMarkOwned(buffer);
    }
  } else if (sound->compressed) {
    sound->data = d;
    sound->size = n;
  } else {
    // The buffer says whether it was made: the mixer's error word is shared with the game
    // thread, whose unread error is not this sound's (a group loads on a thread of its own).
    const ALint buffer = alutCreateBufferFromFileImage(d, static_cast<ALint>(n));
    if (buffer != 0) {
      sound->alBuffer = buffer;
    } else {
      alGetError();  // the refusal is this sound's: not left for the game thread's next check
    }
  }
}

SoundAsset* Audio_GetSound(int32_t id) {
  AudioState& s = Audio_State();
  if (id >= 0 && id < static_cast<int32_t>(s.sounds.size())) return s.sounds[static_cast<size_t>(id)];
  if (SoundAsset* b = SlotOf(s.bufferSounds, int64_t{id} - kBufferSoundBase)) return b;
  if (SoundAsset* q = SlotOf(s.queues, int64_t{id} - kQueueSoundBase)) return q;
  SoundAsset* stream = SlotOf(s.streams, int64_t{id} - kStreamSoundBase);
  return stream != nullptr && !stream->destroyed ? stream : nullptr;
}

bool Audio_Exists(int32_t id) {
  if (g_AudioOff) return false;
  if (Audio_IsVoiceId(id)) return Audio_IsVoicePlaying(Audio_FindVoiceById(id));
  if ((id >= kStreamSoundBase && id < kFirstVoiceId) || Audio_IsQueueId(id)) return true;
  AudioState& s = Audio_State();
  return id >= 0 && id < static_cast<int32_t>(s.sounds.size()) && s.sounds[static_cast<size_t>(id)] != nullptr;
}

int32_t Audio_FindSoundIndex(const char* name) {
  AudioState& s = Audio_State();
  if (name == nullptr) return -1;
  // A record without a name is found by none, the empty name included.
  for (size_t i = 0; i < s.sounds.size(); ++i) {
    if (s.sounds[i] != nullptr && s.hasName[i] != 0 && std::strcmp(s.sounds[i]->name, name) == 0) {
      return static_cast<int32_t>(i);
    }
  }
  return -1;
}

const char* Audio_GetSoundName(int32_t id) {
  if (!g_AudioEngine) return kUndefined;
  id = SoundIdOf(id);
  AudioState& s = Audio_State();
  if (id < 0 || id >= static_cast<int32_t>(s.sounds.size())) return kUndefined;
  const SoundAsset* sound = s.sounds[static_cast<size_t>(id)];
  return sound != nullptr ? sound->name : kUndefined;
}

const char* Audio_SoundNameAt(int32_t index) {
  AudioState& s = Audio_State();
  if (index < 0 || index >= static_cast<int32_t>(s.names.size()) || s.hasName[static_cast<size_t>(index)] == 0)
    return nullptr;
  return s.names[static_cast<size_t>(index)].c_str();
}

int32_t Audio_SoundCount() { return static_cast<int32_t>(Audio_State().names.size()); }

float Audio_GetSoundLength(int32_t id) {
  if (!Audio_Enabled()) return -1.0f;
  SoundAsset* sound = Audio_GetSound(SoundIdOf(id));
  if (sound == nullptr) return -1.0f;
  if (sound->lengthSeconds > 0.0f) return sound->lengthSeconds;
  // Not known before the group's load thread is done with the data this reads (and with a
  // streamed sound's path, which finding the length would set while the thread frees it).
  if (AudioGroup_LoadRunning(sound->group)) return -1.0f;
  if (SoundAsset_IsOgg(sound)) {
    Audio_State().ogg.ReadStreamInfo(sound);
    return sound->lengthSeconds;
  }
  if (sound->alBuffer <= 0) return -1.0f;
  ALint bytes = 0, bits = 0, channels = 0, frequency = 0;
  alGetBufferi(sound->alBuffer, AL_SIZE, &bytes);
  alGetBufferi(sound->alBuffer, AL_BITS, &bits);
  alGetBufferi(sound->alBuffer, AL_CHANNELS, &channels);
  alGetBufferi(sound->alBuffer, AL_FREQUENCY, &frequency);
  if (alGetError() != AL_NO_ERROR) return -1.0f;
  // A buffer the mixer reports as empty of format has no length to give.
  if (channels <= 0 || bits < 8 || frequency <= 0) return -1.0f;
  const int32_t frames = (bytes / channels) / (bits / 8);
  sound->lengthSeconds = static_cast<float>(static_cast<double>(frames) / static_cast<double>(frequency));
  return sound->lengthSeconds;
}

int32_t Audio_GetType(int32_t id) {
  if (g_AudioOff) return -1;
  const SoundAsset* sound = Audio_GetSound(id);
  if (sound == nullptr) return -1;
  return sound->streamed ? 1 : 0;
}

namespace {

// Stops, detaches and deletes every source and forgets every voice.
void DropSourcesAndVoices(AudioState& s) {
  for (ALint source : s.sources) alSourcei(source, AL_BUFFER, 0);
  if (!s.sources.empty()) alDeleteSources(static_cast<ALint>(s.sources.size()), s.sources.data());
  s.sources.clear();
  for (AudioVoice*& voice : s.voices) {
    delete voice;
    voice = nullptr;
  }
  s.voices.clear();
  // A queue's remembered voice went with them.
  for (SoundAsset* queue : s.queues) {
    if (queue != nullptr) queue->queueVoice = nullptr;
  }
}

}  // namespace

void Audio_SetChannelCount(int32_t n) {
  if (!g_AudioEngine) return;
  AudioState& s = Audio_State();
  // In 64 bits: the rounding passes the top of int32. Source counts and ids are ALint, so no
  // more can exist than that.
  int64_t c = n > 2 ? n : 2;
  c += c % 4;
  c = std::min<int64_t>(c, std::numeric_limits<ALint>::max());
  if (c == s.sourceCount) return;
  DebugConsole->Output("Audio setting channel count to %d\n", static_cast<int32_t>(c));
  Audio_StopAll(true);
  Audio_EmptyDestroyedStreamSlots();
  s.ogg.Shutdown();
  // The emitters' lists point at voices about to be deleted.
  for (AudioEmitter* emitter : s.emitters) {
    if (emitter == nullptr) continue;
    for (int32_t i = 0; i < emitter->voiceCount; ++i) emitter->voices[i] = nullptr;
  }
  DropSourcesAndVoices(s);
  Audio_CreateSources(static_cast<int32_t>(c));
}

void Audio_Shutdown() {
  if (!g_AudioEngine) return;
  AudioState& s = Audio_State();
  Audio_StopAllRecorders();
  Audio_StopAll(true);
  Audio_EmptyDestroyedStreamSlots();
  s.ogg.Shutdown();
  AudioGroup_DestroyAll();
  for (AudioEmitter* emitter : s.emitters) {
    if (emitter == nullptr) continue;
    for (int32_t i = 0; i < emitter->voiceCount; ++i) emitter->voices[i] = nullptr;
    emitter->voiceCount = 0;
  }
  DropSourcesAndVoices(s);
  FreeSounds(s.sounds);
  s.names.clear();
  s.hasName.clear();
  Audio_FreeAllBufferSounds();
  FreeSounds(s.queues);
  FreeSounds(s.streams);
}

void Audio_ResetEngineValues() {
  AudioState& s = Audio_State();
  // The next start-up makes the listener anew and 128 sources again; what the game before set
  // would otherwise go on: its mask could even leave the next game silent.
  delete s.listener;
  s.listener = nullptr;
  s.sourceCount = 128;
  s.voiceLimit = 127;
  s.nextVoiceId = kFirstVoiceId + 1;
  s.defaultListenerMask = 1;
  s.defaultMaxDistance = 100000.0f;
  s.falloffModel = 0;
  Audio_FirstTickTime = 0;
}

void Audio_ResetForTests() {
  AudioState& s = Audio_State();
  // Without a current context the mixer calls of the shut-down do nothing; the records still go.
  g_AudioEngine = true;
  Audio_Shutdown();
  Audio_FreeEmitters();
  delete s.listener;
  delete g_State;
  g_State = nullptr;
  g_AudioOff = false;
  g_AudioEngine = false;
  Audio_FirstTickTime = 0;
  Audio_CurrentTime = 0;
  g_LoadError.clear();
}
