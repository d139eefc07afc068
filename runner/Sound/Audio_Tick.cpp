// The per-frame audio tick, and the gains, pitches and fades of sounds and voices. A voice's
// source gain is voice gain x sound gain x emitter gain.
#include <cmath>
#include <limits>
#include <vector>

#include "runner/Code/Console.h"
#include "runner/Sound/AudioInternal.h"
#include "runner/Sound/Mixer.h"
#include "runner/Sound/Sound.h"
#include "runner/Sound/SoundAsset.h"
#include "runner/Support/Timing.h"

namespace {

// Advances one fade; true while it still runs.
template <typename T>
void AdvanceFade(T* owner, float* gain, uint64_t now) {
  if (now > owner->fadeEndTime) {
    *gain = owner->fadeTargetGain;
    owner->fadeEndTime = 0;
    return;
  }
  const double span = static_cast<double>(owner->fadeEndTime - owner->fadeStartTime);
  const double done = static_cast<double>(now) - static_cast<double>(owner->fadeStartTime);
  const double t = span > 0.0 ? done / span : 1.0;
  *gain = static_cast<float>(owner->fadeStartGain + (static_cast<double>(owner->fadeTargetGain) - owner->fadeStartGain) * t);
}

void FadeSounds(std::vector<SoundAsset*>& table, uint64_t now) {
  for (SoundAsset* sound : table) {
    if (sound == nullptr || sound->fadeEndTime == 0) continue;
    float gain = sound->gain;
    AdvanceFade(sound, &gain, now);
    SoundAsset_SetGain(sound, gain);
  }
}

float SoundGainOf(int32_t soundId) {
  const SoundAsset* sound = Audio_GetSound(soundId);
  return sound != nullptr ? sound->gain : 1.0f;
}

// The end of a fade that lasts `milliseconds` from now. One that would end before the clock
// started ends at its first microsecond: 0 marks no fade, and any end in the past has the next
// tick set the target.
uint64_t FadeEndTime(int32_t milliseconds) {
  const int64_t span = int64_t{milliseconds} * 1000;
  const uint64_t now = Audio_CurrentTime;
  if (span >= 0) return now + static_cast<uint64_t>(span);
  const uint64_t back = static_cast<uint64_t>(-span);
  return back < now ? now - back : 1;
}

// Clamps to lo..hi; NaN counts as below the range, so the mixer is never handed one.
float ClampOrLow(float value, float lo, float hi) {
  if (!(value >= lo)) return lo;
  return value > hi ? hi : value;
}

float NonNegativeGain(float gain) { return ClampOrLow(gain, 0.0f, std::numeric_limits<float>::infinity()); }

void ListenerError(const char* message) {
  const ALenum error = alGetError();
  if (error != AL_NO_ERROR) DebugConsole->Output(message, error);
}

}  // namespace

void Listener_Apply() {
  const AudioListener* l = Audio_Listener();
  if (l == nullptr) return;
  alListener3f(AL_POSITION, l->position[0], l->position[1], l->position[2]);
  ListenerError("Error setting listener position %d\n");
  alListener3f(AL_VELOCITY, l->velocity[0], l->velocity[1], l->velocity[2]);
  ListenerError("Error setting listener velocity %d\n");
  const float orientation[6] = {l->at[0], l->at[1], l->at[2], l->up[0], l->up[1], l->up[2]};
  alListenerfv(AL_ORIENTATION, orientation);
  ListenerError("Error setting listener orientation %d\n");
}

void Audio_Tick() {
  if (!g_AudioEngine) return;
  AudioState& s = Audio_State();
  const uint64_t clock = Timing_GetMicroseconds();
  if (Audio_FirstTickTime == 0) Audio_FirstTickTime = clock;
  Audio_CurrentTime = clock;
  const uint64_t now = Audio_CurrentTime;

  AudioGroup_Tick();
  if (s.listener != nullptr) Listener_Apply();
  Audio_CheckALError("Audio_Tick Start");

  std::vector<uint8_t> oggVoices(s.voices.size(), 0);
  for (size_t i = 0; i < s.voices.size(); ++i) oggVoices[i] = s.voices[i]->active != 0 && s.voices[i]->ogg != 0;
  Audio_TickOgg(oggVoices.data(), static_cast<int32_t>(oggVoices.size()));

  FadeSounds(s.sounds, now);
  FadeSounds(s.bufferSounds, now);
  FadeSounds(s.queues, now);
  // A stream takes a fade like any sound: left out, its gain would never move.
  FadeSounds(s.streams, now);

  for (AudioVoice* voice : s.voices) {
    // A play queue's voice can be stopped before it ever played: its stop must still come, or its
    // chunks stay queued, unreported, with their buffers locked.
    if (voice->active == 0 && voice->stopCountdown == 0) continue;
    if (voice->stopCountdown != 0) {
      ++voice->stopCountdown;
      if (voice->stopCountdown == 3) {
        Audio_StopVoice(voice, true);
      } else if (voice->stopCountdown > 3) {
        voice->stopCountdown = 0;
      }
      continue;
    }
    if (voice->fadeEndTime > 0) AdvanceFade(voice, &voice->gain, now);
    if (voice->sourceIndex >= 0) {
      const float emitterGain = voice->emitter != nullptr ? voice->emitter->gain : 1.0f;
      alSourcef(Audio_SourceOf(voice), AL_GAIN, Audio_CombinedGain(voice->gain, SoundGainOf(voice->soundId), emitterGain));
    }
  }

  for (AudioEmitter* emitter : s.emitters) {
    if (emitter == nullptr || emitter->active == 0) continue;
    for (int32_t i = 0; i < emitter->voiceCount; ++i) {
      AudioVoice* voice = emitter->voices[i];
      if (voice == nullptr) continue;
      const SoundAsset* sound = voice->active != 0 ? Audio_GetSound(voice->soundId) : nullptr;
      // A voice of a destroyed stream stays until the Ogg tick frees it with its channel's end.
      bool playing = sound == nullptr && voice->active != 0 && voice->ogg != 0;
      if (sound != nullptr) {
        ALint state = 0;
        alGetSourcei(Audio_SourceOf(voice), AL_SOURCE_STATE, &state);
        playing = SoundAsset_IsOgg(sound) || state == AL_PLAYING || state == AL_PAUSED;
      }
      if (playing) {
        const ALint source = Audio_SourceOf(voice);
        alSource3f(source, AL_POSITION, emitter->x, emitter->y, emitter->z);
        alSource3f(source, AL_VELOCITY, emitter->vx, emitter->vy, emitter->vz);
        if (alGetError() != AL_NO_ERROR) DebugConsole->Output("Error updating emitter\n");
      } else {
        voice->active = 0;
        voice->stopCountdown = 0;
        voice->hardStopped = 0;
        voice->emitter = nullptr;
        emitter->voices[i] = nullptr;
      }
    }
  }
  Audio_TickRecorders();
  Audio_TickQueues();
  Audio_CheckALError("Audio_Tick End");
}

void Audio_SetGain(int32_t id, float gain, int32_t milliseconds) {
  if (!Audio_Enabled()) return;
  gain = NonNegativeGain(gain);
  if (Audio_IsVoiceId(id)) {
    if (AudioVoice* voice = Audio_FindVoiceById(id)) Audio_FadeVoice(voice, gain, milliseconds);
    return;
  }
  SoundAsset* sound = Audio_GetSound(id);
  if (sound == nullptr) return;
  if (milliseconds != 0) {
    sound->fadeStartGain = sound->gain;
    sound->fadeTargetGain = gain;
    sound->fadeStartTime = Audio_CurrentTime;
    sound->fadeEndTime = FadeEndTime(milliseconds);
    return;
  }
  if (gain != sound->gain || sound->fadeEndTime != 0) {
    SoundAsset_SetGain(sound, gain);
    sound->fadeEndTime = 0;
    Audio_ApplySoundGain(id);
  }
}

void Audio_FadeVoice(AudioVoice* voice, float gain, int32_t milliseconds) {
  if (voice == nullptr) return;
  gain = NonNegativeGain(gain);
  if (milliseconds != 0) {
    voice->fadeStartGain = voice->gain;
    voice->fadeTargetGain = gain;
    voice->fadeStartTime = Audio_CurrentTime;
    // A negative duration ends in the past: the next tick sets the target.
    voice->fadeEndTime = FadeEndTime(milliseconds);
    return;
  }
  if (gain != voice->gain || voice->fadeEndTime != 0) {
    voice->gain = gain;
    voice->fadeEndTime = 0;
    Audio_ApplyVoiceGain(voice);
  }
}

float Audio_GetGain(int32_t id) {
  if (!g_AudioEngine) return 0.0f;
  if (Audio_IsVoiceId(id)) {
    const AudioVoice* voice = Audio_FindVoiceById(id);
    return voice != nullptr ? voice->gain : 0.0f;
  }
  const SoundAsset* sound = Audio_GetSound(id);
  return sound != nullptr ? sound->gain : 0.0f;
}

void Audio_ApplyVoiceGain(AudioVoice* voice) {
  if (voice == nullptr || voice->active == 0 || voice->stopCountdown != 0 || voice->sourceIndex < 0) return;
  const float soundGain = g_AudioOff ? 1.0f : SoundGainOf(voice->soundId);
  const float emitterGain = voice->emitter != nullptr ? voice->emitter->gain : 1.0f;
  alSourcef(Audio_SourceOf(voice), AL_GAIN, Audio_CombinedGain(voice->gain, soundGain, emitterGain));
}

float Audio_CombinedGain(float voiceGain, float soundGain, float emitterGain) {
  const float gain = voiceGain * soundGain * emitterGain;
  // The mixer refuses NaN and would keep the old gain: a gain set to 0 is silence.
  return std::isnan(gain) ? 0.0f : gain;
}

void Audio_ApplySoundGain(int32_t soundId) {
  for (AudioVoice* voice : Audio_State().voices) {
    if (voice->soundId == soundId) Audio_ApplyVoiceGain(voice);
  }
}

void Audio_GroupSetGain(int32_t group, float gain, int32_t milliseconds) {
  AudioState& s = Audio_State();
  for (size_t i = 0; i < s.sounds.size(); ++i) {
    if (s.sounds[i] != nullptr && s.sounds[i]->group == group) Audio_SetGain(static_cast<int32_t>(i), gain, milliseconds);
  }
}

void Audio_SetPitch(int32_t id, float pitch) {
  if (!Audio_Enabled()) return;
  pitch = ClampOrLow(pitch, 0.0039f, 256.0f);
  if (Audio_IsVoiceId(id)) {
    AudioVoice* voice = Audio_FindVoiceById(id);
    if (voice == nullptr) return;
    voice->pitch = pitch;
    if (voice->sourceIndex >= 0) alSourcef(Audio_SourceOf(voice), AL_PITCH, pitch);
    return;
  }
  if (SoundAsset* sound = Audio_GetSound(id)) sound->pitch = pitch;
  for (AudioVoice* voice : Audio_State().voices) {
    if (voice->soundId != id || voice->active == 0 || voice->stopCountdown != 0) continue;
    const float emitterPitch = voice->emitter != nullptr ? voice->emitter->pitch : 1.0f;
    alSourcef(Audio_SourceOf(voice), AL_PITCH, pitch * emitterPitch);
  }
}

float Audio_GetPitch(int32_t id) {
  if (!g_AudioEngine) return 1.0f;
  if (Audio_IsVoiceId(id)) {
    const AudioVoice* voice = Audio_FindVoiceById(id);
    return voice != nullptr ? voice->pitch : 1.0f;
  }
  const SoundAsset* sound = Audio_GetSound(id);
  return sound != nullptr ? sound->pitch : 1.0f;
}
