// Emitters, the one listener, listener masks and the falloff models.
#include <cstdlib>

#include "runner/Code/Console.h"
#include "runner/Sound/AudioInternal.h"
#include "runner/Sound/Mixer.h"
#include "runner/Sound/SoundAsset.h"
#include "runner/Support/CDS_Map.h"

namespace {

// Keeps the emitter records, the listener's values and the falloff model, and passes part of them
// on to the mixer. An emitter is known by its index in one shared table; freeing it marks the
// record inactive and leaves the slot for a later create. Each emitter lists its voices without
// owning them, so that falloff and pitch changes reach sources already in use, while position,
// velocity, gain and mask are just stored. Falloff models are numbered by their place in this
// table, so 3 is linear distance.
constexpr ALenum kFalloffModels[7] = {AL_NONE,
                                      AL_INVERSE_DISTANCE,
                                      AL_INVERSE_DISTANCE_CLAMPED,
                                      AL_LINEAR_DISTANCE,
                                      AL_LINEAR_DISTANCE_CLAMPED,
                                      AL_EXPONENT_DISTANCE,
                                      AL_EXPONENT_DISTANCE_CLAMPED};

// The emitter record at an index for the setters: none while audio is off, outside the table
// or for an empty slot; active or not.
AudioEmitter* Settable(int32_t index) {
  if (g_AudioOff) return nullptr;
  return AudioEmitter_Get(index);
}

// Gated by the engine flag where Settable looks at the off switch: with the engine flag clear the
// getters built on this give their fallback values, though a setter may still write the record.
AudioEmitter* Readable(int32_t index) {
  if (!g_AudioEngine) return nullptr;
  return AudioEmitter_Get(index);
}

}  // namespace

// Hands out freed records too, so a caller that needs a live emitter has to look at active, as
// AudioEmitter_Exists does.
AudioEmitter* AudioEmitter_Get(int32_t index) {
  AudioState& s = Audio_State();
  if (index < 0 || index >= static_cast<int32_t>(s.emitters.size())) return nullptr;
  return s.emitters[static_cast<size_t>(index)];
}

// Leaves the voices array and voiceCapacity alone, so a reused record keeps the block it has
// already allocated.
void AudioEmitter_Reset(AudioEmitter* e) {
  e->x = e->y = e->z = 0.0f;
  e->vx = e->vy = e->vz = 0.0f;
  e->active = 0;
  e->falloffReference = 100.0f;
  e->falloffMaximum = 100000.0f;
  e->falloffFactor = 1.0f;
  e->gain = 1.0f;
  e->pitch = 1.0f;
  e->listenerMask = Audio_State().defaultListenerMask;
  // The voices belong to the voice table: the list only forgets them.
  e->voiceCount = 0;
}

// Takes the lowest slot that is empty or holds an inactive record: with 0 to 2 live and 3 freed,
// the new emitter gets index 3 again.
int32_t AudioEmitter_Create() {
  if (!g_AudioEngine) return -1;
  AudioState& s = Audio_State();
  int32_t taken = -1;
  for (size_t i = 0; i < s.emitters.size() && taken < 0; ++i) {
    if (s.emitters[i] == nullptr) {
      s.emitters[i] = new AudioEmitter;
      taken = static_cast<int32_t>(i);
    } else if (s.emitters[i]->active == 0) {
      taken = static_cast<int32_t>(i);
    }
  }
  // Grows by eight slots and fills just the first: a full table of 8 becomes 16 with the new
  // emitter at 8, and slots 9 to 15 stay null until later calls need them.
  if (taken < 0) {
    taken = static_cast<int32_t>(s.emitters.size());
    s.emitters.resize(s.emitters.size() + 8, nullptr);
    s.emitters[static_cast<size_t>(taken)] = new AudioEmitter;
  }
  AudioEmitter* e = s.emitters[static_cast<size_t>(taken)];
  AudioEmitter_Reset(e);
  e->active = 1;
  return taken;
}

void AudioEmitter_Free(int32_t index) {
  if (!g_AudioEngine) return;
  AudioEmitter* e = AudioEmitter_Get(index);
  if (e == nullptr) return;
  for (int32_t i = 0; i < e->voiceCount; ++i) {
    AudioVoice* v = e->voices[i];
    if (v != nullptr && v->active != 0 && v->stopCountdown == 0 && v->sourceIndex >= 0) Audio_Stop(v->voiceId);
  }
  e->active = 0;
}

bool AudioEmitter_Exists(int32_t index) {
  const AudioEmitter* e = AudioEmitter_Get(index);
  return e != nullptr && e->active != 0;
}

// The voice takes a copy of the listener mask at this moment; AudioEmitter_SetListenerMask later
// changes the emitter's field alone.
void AudioEmitter_AddVoice(AudioEmitter* e, AudioVoice* voice) {
  voice->emitter = e;
  voice->listenerMask = e->listenerMask;
  // Holes left by AudioEmitter_RemoveVoice and entries of voices no longer active are filled
  // first, which keeps the list short.
  for (int32_t i = 0; i < e->voiceCount; ++i) {
    if (e->voices[i] == nullptr || e->voices[i]->active == 0) {
      e->voices[i] = voice;
      return;
    }
  }
  // Capacity goes 0, 8, 16, 32. The array comes from realloc, so it must be released with
  // std::free; a failed call leaves the old block and count as they were.
  if (e->voiceCount == e->voiceCapacity) {
    const int32_t capacity = e->voiceCapacity > 0 ? e->voiceCapacity * 2 : 8;
    auto** grown = static_cast<AudioVoice**>(std::realloc(e->voices, sizeof(AudioVoice*) * static_cast<size_t>(capacity)));
    if (grown == nullptr) return;
    e->voices = grown;
    e->voiceCapacity = capacity;
  }
  e->voices[e->voiceCount++] = voice;
}

// Empties the entry instead of closing the gap: voiceCount stays, so loops over the list must
// expect null. The scan runs to the end, which also clears a voice listed twice.
void AudioEmitter_RemoveVoice(AudioEmitter* e, AudioVoice* voice) {
  for (int32_t i = 0; i < e->voiceCount; ++i) {
    if (e->voices[i] == voice) e->voices[i] = nullptr;
  }
  voice->emitter = nullptr;
}

void AudioEmitter_SetPosition(int32_t index, float x, float y, float z) {
  if (AudioEmitter* e = Settable(index)) {
    e->x = x;
    e->y = y;
    e->z = z;
  }
}

void AudioEmitter_SetVelocity(int32_t index, float x, float y, float z) {
  if (AudioEmitter* e = Settable(index)) {
    e->vx = x;
    e->vy = y;
    e->vz = z;
  }
}

// Stores the values as given, with no range check, then sets them on the source of each listed
// voice that is playing.
void AudioEmitter_SetFalloff(int32_t index, float reference, float maximum, float factor) {
  AudioEmitter* e = Settable(index);
  if (e == nullptr) return;
  e->falloffReference = reference;
  e->falloffMaximum = maximum;
  e->falloffFactor = factor;
  for (int32_t i = 0; i < e->voiceCount; ++i) {
    const AudioVoice* v = e->voices[i];
    if (!Audio_IsVoicePlaying(v)) continue;
    const ALint source = Audio_SourceOf(v);
    alSourcef(source, AL_MAX_DISTANCE, maximum);
    alSourcef(source, AL_REFERENCE_DISTANCE, reference);
    alSourcef(source, AL_ROLLOFF_FACTOR, factor);
    if (alGetError() != AL_NO_ERROR) DebugConsole->Output("Error updating emitter\n");
  }
}

void AudioEmitter_SetGain(int32_t index, float gain) {
  AudioEmitter* e = Settable(index);
  if (e != nullptr && gain >= 0.0f) e->gain = gain;
}

void AudioEmitter_SetPitch(int32_t index, float pitch) {
  AudioEmitter* e = Settable(index);
  // Written as a negated comparison because NaN compares false: a test for pitch < 0 would let it
  // through.
  if (e == nullptr || !(pitch >= 0.0f)) return;
  e->pitch = pitch;
  for (int32_t i = 0; i < e->voiceCount; ++i) {
    const AudioVoice* v = e->voices[i];
    if (v == nullptr || v->active == 0 || v->stopCountdown != 0 || v->sourceIndex < 0) continue;
    // The source gets the product, so a sound of pitch 1.5 on an emitter at 2 is set to 3. An id
    // with no sound, a destroyed stream included, leaves the source's pitch as it was.
    const SoundAsset* sound = Audio_GetSound(v->soundId);
    if (sound != nullptr) alSourcef(Audio_SourceOf(v), AL_PITCH, sound->pitch * pitch);
  }
}

void AudioEmitter_SetListenerMask(int32_t index, uint32_t mask) {
  if (AudioEmitter* e = Settable(index)) e->listenerMask = mask;
}

uint32_t AudioEmitter_GetListenerMask(int32_t index) {
  const AudioEmitter* e = Readable(index);
  return e != nullptr ? e->listenerMask : 1;
}

float AudioEmitter_GetGain(int32_t index) {
  const AudioEmitter* e = Readable(index);
  return e != nullptr ? e->gain : 0.0f;
}

float AudioEmitter_GetPitch(int32_t index) {
  const AudioEmitter* e = Readable(index);
  return e != nullptr ? e->pitch : 1.0f;
}

float AudioEmitter_GetCoordinate(int32_t index, int32_t which) {
  const AudioEmitter* e = Readable(index);
  if (e == nullptr) return 0.0f;
  // 0 to 2 give the position and 3 to 5 the velocity, so 4 is vy; other values of which give 0.
  const float values[6] = {e->x, e->y, e->z, e->vx, e->vy, e->vz};
  return which >= 0 && which < 6 ? values[which] : 0.0f;
}

// Counts allocated records, freed ones included, since AudioEmitter_Free keeps them.
int32_t Audio_CountEmitters() {
  int32_t count = 0;
  for (const AudioEmitter* e : Audio_State().emitters) count += e != nullptr ? 1 : 0;
  return count;
}

// Voices keep their emitter pointer here, so they have to be gone first: Audio_ResetForTests runs
// Audio_Shutdown, which deletes them, before this.
void Audio_FreeEmitters() {
  for (AudioEmitter*& e : Audio_State().emitters) {
    if (e == nullptr) continue;
    std::free(e->voices);
    delete e;
    e = nullptr;
  }
  Audio_State().emitters.clear();
}

// ---- the listener ------------------------------------------------------------------------------

void Listener_Init(AudioListener* l) {
  // Audio_Init overwrites the position and both direction vectors afterwards; the velocity and
  // gain set here stay.
  for (int i = 0; i < 3; ++i) l->position[i] = l->velocity[i] = l->at[i] = l->up[i] = 0.0f;
  l->at[2] = -1.0f;
  l->up[2] = 1.0f;
  l->gain = 1.0f;
}

void AudioListener_SetPosition(int32_t index, float x, float y, float z) {
  AudioListener* l = Audio_Listener();
  if (index != 0 || l == nullptr) return;
  l->position[0] = x;
  l->position[1] = y;
  l->position[2] = z;
}

void AudioListener_SetVelocity(int32_t index, float x, float y, float z) {
  AudioListener* l = Audio_Listener();
  if (index != 0 || l == nullptr) return;
  l->velocity[0] = x;
  l->velocity[1] = y;
  l->velocity[2] = z;
}

void AudioListener_SetOrientation(int32_t index, float ax, float ay, float az, float ux, float uy, float uz) {
  AudioListener* l = Audio_Listener();
  if (index != 0 || l == nullptr) return;
  l->at[0] = ax;
  l->at[1] = ay;
  l->at[2] = az;
  l->up[0] = ux;
  l->up[1] = uy;
  l->up[2] = uz;
}

// With the engine flag clear the legacy layer plays through the same mixer: it keeps its gain.
void Audio_SetMasterGain(int32_t index, float gain) {
  if (!Audio_Enabled() || index != 0) return;
  if (!(gain >= 0.0f)) gain = 0.0f;  // NaN as well: the mixer would refuse it and keep the old gain
  if (AudioListener* l = Audio_Listener()) l->gain = gain;
  alListenerf(AL_GAIN, gain);
}

float Audio_GetMasterGain(int32_t index) {
  const AudioListener* l = Audio_Listener();
  return index == 0 && l != nullptr ? l->gain : 0.0f;
}

int32_t AudioListener_GetData(int32_t index) {
  const AudioListener* l = Audio_Listener();
  if (index != 0 || l == nullptr) return -1;
  const DsMapPair pairs[] = {
      {"x", l->position[0], nullptr}, {"y", l->position[1], nullptr},  {"z", l->position[2], nullptr},
      {"vx", l->velocity[0], nullptr}, {"vy", l->velocity[1], nullptr}, {"vz", l->velocity[2], nullptr},
      {"lookat_x", l->at[0], nullptr}, {"lookat_y", l->at[1], nullptr}, {"lookat_z", l->at[2], nullptr},
      {"up_x", l->up[0], nullptr},     {"up_y", l->up[1], nullptr},     {"up_z", l->up[2], nullptr},
  };
  return DsMap_CreateFromPairs(12, pairs);
}

int32_t AudioListener_GetInfo(int32_t index) {
  if (index != 0) return -1;
  const DsMapPair pairs[] = {{"name", 0, "default"}, {"mask", 1, nullptr}, {"index", 0, nullptr}};
  return DsMap_CreateFromPairs(3, pairs);
}

// AudioEmitter_Reset copies this mask into each emitter it sets up; emitters already made keep
// theirs.
void Audio_SetListenerMask(uint32_t mask) { Audio_State().defaultListenerMask = mask; }
uint32_t Audio_GetListenerMask() { return Audio_State().defaultListenerMask; }

void Audio_SetFalloffModel(int32_t model) {
  if (!Audio_Enabled()) return;
  // The number is kept even when unknown: after 9 the mixer stays on its former model,
  // Audio_GetFalloffModel gives 9 and Audio_GetFalloffModelEnum gives -1.
  Audio_State().falloffModel = model;
  if (model >= 0 && model <= 6) {
    alDistanceModel(kFalloffModels[model]);
  } else {
    DebugConsole->Output("Attempting to set audio falloff to unknown model\n");
  }
}

int32_t Audio_GetFalloffModel() { return Audio_State().falloffModel; }

ALenum Audio_GetFalloffModelEnum() {
  const int32_t model = Audio_State().falloffModel;
  if (model >= 0 && model <= 6) return kFalloffModels[model];
  DebugConsole->Output("Audio falloff is an unknown model\n");
  return -1;
}
