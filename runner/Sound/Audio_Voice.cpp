// Voices: one playing of one sound on the mixer source of the same table position; choosing a
// voice by priority, the three plays, stops, pauses and the per-voice queries.
#include <cmath>

#include "runner/Code/Console.h"
#include "runner/Sound/AudioInternal.h"
#include "runner/Sound/Mixer.h"
#include "runner/Sound/Sound.h"
#include "runner/Sound/SoundAsset.h"

namespace {

ALint SourceState(const AudioVoice* voice) {
  ALint state = 0;
  alGetSourcei(Audio_SourceOf(voice), AL_SOURCE_STATE, &state);
  return state;
}

bool PrintPending(const char* message, int32_t value) {
  const ALenum error = alGetError();
  if (error == AL_NO_ERROR) return false;
  DebugConsole->Output(message, value);
  return true;
}

// Steps 2 to 5 shared by the three plays. *result is set when the play ends there.
AudioVoice* BeginPlay(int32_t soundId, double priority, int32_t notLoaded, int32_t* result,
                      SoundAsset** soundOut) {
  SoundAsset* sound = Audio_GetSound(soundId);
  if (sound == nullptr) {
    DebugConsole->Output("Error: no sound exists for soundid %d\n", soundId);
    *result = 0;
    return nullptr;
  }
  if (!AudioGroup_IsLoaded(sound->group)) {
    DebugConsole->Output("%s: Audio Group %d is not loaded\n", Audio_GetSoundName(soundId), sound->group);
    *result = notLoaded;
    return nullptr;
  }
  AudioVoice* voice = Audio_AllocVoice(soundId, static_cast<float>(priority));
  if (voice == nullptr) {
    *result = -1;
    return nullptr;
  }
  // Taking a play queue's voice flushes its chunks: a stale buffer sound id may name one of them.
  if (Audio_GetSound(soundId) != sound) {
    DebugConsole->Output("Error: no sound exists for soundid %d\n", soundId);
    *result = 0;
    return nullptr;
  }
  *soundOut = sound;
  return voice;
}

void FillVoice(AudioVoice* voice, int32_t soundId, int32_t loop, double priority) {
  AudioState& s = Audio_State();
  // A play queue keeps its one voice from play to play: the new play decides its emitter, and the
  // one it played on before must neither move nor stop it. A refused play leaves it where it is.
  if (voice->emitter != nullptr) AudioEmitter_RemoveVoice(voice->emitter, voice);
  voice->voiceId = s.nextVoiceId++;
  voice->soundId = soundId;
  // A voice taken while an earlier stop still counts down must not have that stop end this play.
  voice->stopCountdown = 0;
  voice->loop = loop > 0 ? 1 : 0;
  voice->priority = static_cast<float>(priority);
  // A taken voice still holds the pitch set on its last play: the new play is not set to it.
  voice->pitch = 1.0f;
  voice->gain = 1.0f;
  voice->fadeEndTime = 0;
  // A queue played before its first chunk: the chunks queued next join this play, not a voice
  // set up anew under another id (that would leave this play's id finding nothing).
  if (Audio_IsQueueId(soundId)) {
    if (SoundAsset* queue = Audio_GetSound(soundId)) queue->queueVoice = voice;
  }
}

}  // namespace

AudioVoice* Audio_FindVoiceById(int32_t id) {
  for (AudioVoice* voice : Audio_State().voices) {
    if (voice != nullptr && voice->active != 0 && voice->stopCountdown == 0 && voice->voiceId == id) return voice;
  }
  return nullptr;
}

AudioVoice* Audio_FindVoiceBySound(int32_t soundId) {
  for (AudioVoice* voice : Audio_State().voices) {
    if (voice != nullptr && voice->stopCountdown == 0 && voice->soundId == soundId) return voice;
  }
  return nullptr;
}

bool Audio_IsVoicePlaying(const AudioVoice* voice) {
  if (voice == nullptr || voice->active == 0) return false;
  const SoundAsset* sound = Audio_GetSound(voice->soundId);
  if (sound == nullptr) return false;
  // A stopped Ogg voice stays active until the Ogg tick sees its channel end: it no longer plays.
  if (SoundAsset_IsOgg(sound)) return voice->hardStopped == 0;
  const ALint state = SourceState(voice);
  return state == AL_PLAYING || state == AL_PAUSED;
}

bool Audio_IsVoicePaused(const AudioVoice* voice) {
  // A stopped Ogg voice's source stays paused until the stream thread closes its channel.
  return voice != nullptr && voice->active != 0 && voice->hardStopped == 0 && SourceState(voice) == AL_PAUSED;
}

AudioVoice* Audio_AllocVoice(int32_t soundId, float priority) {
  if (!Audio_Enabled()) return nullptr;
  AudioState& s = Audio_State();
  const SoundAsset* requested = Audio_GetSound(soundId);
  const bool ogg = requested != nullptr && SoundAsset_IsOgg(requested);
  if (Audio_IsQueueId(soundId)) {
    if (AudioVoice* voice = Audio_FindQueueVoice(soundId)) return voice;
  }
  for (AudioVoice* voice : s.voices) {
    if (Audio_IsQueueId(voice->soundId)) {
      ALint queued = 0;
      alGetSourcei(Audio_SourceOf(voice), AL_BUFFERS_QUEUED, &queued);
      if (queued > 0) continue;
    }
    if (voice->active == 0) return voice;
    if (voice->ogg == 0) {
      const ALint state = SourceState(voice);
      if (state == AL_STOPPED || state == AL_INITIAL) {
        Audio_ReleaseVoice(voice);
        return voice;
      }
    } else if (voice->hardStopped != 0 && ogg && voice->stopCountdown == 0) {
      if (voice->emitter != nullptr) AudioEmitter_RemoveVoice(voice->emitter, voice);
      return voice;
    }
  }
  if (static_cast<int32_t>(s.voices.size()) < s.voiceLimit &&
      static_cast<int32_t>(s.voices.size()) < static_cast<int32_t>(s.sources.size())) {
    auto* voice = new AudioVoice;
    voice->sourceIndex = static_cast<int32_t>(s.voices.size());
    voice->listenerMask = s.defaultListenerMask;
    s.voices.push_back(voice);
    return voice;
  }
  AudioVoice* lowest = nullptr;
  for (AudioVoice* voice : s.voices) {
    // Only a strictly lower priority gives way; written so that NaN on either side never does.
    if (!(voice->priority < priority)) continue;
    if (voice->ogg != 0 && !ogg) continue;
    if (lowest == nullptr || voice->priority < lowest->priority) lowest = voice;
  }
  if (lowest == nullptr) return nullptr;
  Audio_StopVoice(lowest, true);
  // A hard-stopped Ogg voice stays active until the Ogg tick, and so on its emitter: the new
  // play must not be moved, muted or stopped with that emitter.
  if (lowest->emitter != nullptr) AudioEmitter_RemoveVoice(lowest->emitter, lowest);
  return lowest;
}

int32_t Audio_PlaySimpleSound(int32_t soundId, double priority, int32_t loop) {
  if (!Audio_Enabled()) return -1;
  int32_t result = -1;
  SoundAsset* sound = nullptr;
  AudioVoice* voice = BeginPlay(soundId, priority, -1, &result, &sound);
  if (voice == nullptr) return result;
  if (Audio_IsQueueId(soundId) && SourceState(voice) == AL_PLAYING) return -1;
  FillVoice(voice, soundId, loop, priority);
  PrintPending("Error before playing sample %d\n", soundId);
  AudioState& s = Audio_State();
  voice->listenerMask = s.defaultListenerMask;
  const ALint source = Audio_SourceOf(voice);
  alSourcef(source, AL_MAX_DISTANCE, s.defaultMaxDistance);
  alSourcef(source, AL_GAIN, sound->gain);
  alSourcef(source, AL_PITCH, sound->pitch);
  alSourcei(source, AL_SOURCE_RELATIVE, 1);
  alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
  alSource3f(source, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
  Audio_StartVoice(sound, voice);
  PrintPending("Error playing simple sound %d\n", soundId);
  return voice->voiceId;
}

int32_t Audio_PlaySoundAt(int32_t soundId, double x, double y, double z, double reference, double maximum,
                          double factor, int32_t loop, double priority) {
  if (!Audio_Enabled()) return -1;
  int32_t result = -1;
  SoundAsset* sound = nullptr;
  AudioVoice* voice = BeginPlay(soundId, priority, 0, &result, &sound);
  if (voice == nullptr) return result;
  FillVoice(voice, soundId, loop, priority);
  voice->listenerMask = Audio_State().defaultListenerMask;
  PrintPending("Error prior to playing sample\n", 0);
  const ALint source = Audio_SourceOf(voice);
  alSourcei(source, AL_SOURCE_RELATIVE, 0);
  alSourcef(source, AL_GAIN, sound->gain);
  alSourcef(source, AL_PITCH, sound->pitch);
  PrintPending("Error setting sample buffer\n", 0);
  alSourcef(source, AL_MAX_DISTANCE, static_cast<float>(maximum));
  alSourcei(source, AL_DISTANCE_MODEL, Audio_GetFalloffModelEnum());
  PrintPending("Error playing sample\n", 0);
  alSourcef(source, AL_REFERENCE_DISTANCE, static_cast<float>(reference));
  alSourcef(source, AL_ROLLOFF_FACTOR, static_cast<float>(factor));
  alSource3f(source, AL_POSITION, static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
  alSource3f(source, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
  PrintPending("Error updating sample position\n", 0);
  Audio_StartVoice(sound, voice);
  return voice->voiceId;
}

int32_t Audio_PlaySound(int32_t emitterIndex, int32_t soundId, int32_t loop, double priority) {
  if (!Audio_Enabled()) return -1;
  PrintPending("Error prior to playing sample 2 %d\n", soundId);
  AudioState& s = Audio_State();
  if (emitterIndex < 0 || emitterIndex >= static_cast<int32_t>(s.emitters.size())) return -1;
  AudioEmitter* emitter = s.emitters[static_cast<size_t>(emitterIndex)];
  if (emitter == nullptr || emitter->active == 0) {
    DebugConsole->Output("Audio_PlaySound Attempting to play sound on inactive emitter %d\n", emitterIndex);
    return -1;
  }
  int32_t result = -1;
  SoundAsset* sound = nullptr;
  AudioVoice* voice = BeginPlay(soundId, priority, 0, &result, &sound);
  if (voice == nullptr) return result;
  FillVoice(voice, soundId, loop, priority);
  AudioEmitter_AddVoice(emitter, voice);
  PrintPending("Error prior to playing sample %d\n", soundId);
  const ALint source = Audio_SourceOf(voice);
  alSourcei(source, AL_SOURCE_RELATIVE, 0);
  alSourcef(source, AL_MAX_DISTANCE, emitter->falloffMaximum);
  alSourcei(source, AL_DISTANCE_MODEL, Audio_GetFalloffModelEnum());
  alSourcef(source, AL_GAIN, Audio_CombinedGain(1.0f, sound->gain, emitter->gain));
  alSourcef(source, AL_PITCH, sound->pitch * emitter->pitch);
  alSourcef(source, AL_REFERENCE_DISTANCE, emitter->falloffReference);
  alSourcef(source, AL_ROLLOFF_FACTOR, emitter->falloffFactor);
  alSource3f(source, AL_POSITION, emitter->x, emitter->y, emitter->z);
  alSource3f(source, AL_VELOCITY, emitter->vx, emitter->vy, emitter->vz);
  Audio_StartVoice(sound, voice);
  PrintPending("Error playing sample %d\n", soundId);
  return voice->voiceId;
}

bool Audio_StartVoice(SoundAsset* sound, AudioVoice* voice) {
  if (!Audio_Enabled() || sound == nullptr || voice == nullptr) return false;
  const ALint source = Audio_SourceOf(voice);
  bool started = false;
  if (sound->isQueue) {
    // A voice the tick freed when its sound ended on an emitter still holds that sound's buffer:
    // a queue played before its first chunk would play that sound again, and the chunks queued
    // next would wait behind it for good. A source with chunks queued holds only chunks.
    ALint queued = 0, state = 0;
    alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    if (queued == 0 && (state == AL_INITIAL || state == AL_STOPPED)) alSourcei(source, AL_BUFFER, 0);
    // The source takes the mask of whichever play set it last.
    alcSetPlayListenerMask(voice->listenerMask);
    alSourcePlay(source);
    started = true;
  } else if (SoundAsset_IsOgg(sound)) {
    // A streamed sound of the data file finds its bundle file on its first play.
    SoundAsset_FindBundleFile(sound);
    started = Audio_State().ogg.PlaySound(voice->sourceIndex, sound, voice->loop != 0, sound->startPosition,
                                          voice->listenerMask, -1) != -1;
  } else if (sound->alBuffer > 0) {
    alSourcei(source, AL_BUFFER, sound->alBuffer);
    alBufferSetName(sound->alBuffer, sound->fileName != nullptr ? sound->fileName : sound->name);
    if (alGetError() != AL_NO_ERROR) DebugConsole->Output("Error setting sample buffer\n");
    alSourcei(source, AL_LOOPING, voice->loop);
    alcSetPlayListenerMask(voice->listenerMask);
    alSourcePlay(source);
    // The mixer's play rewinds a source to frame 0, so the start position goes after it.
    if (sound->startPosition > 0.0f) {
      alSourcef(source, AL_SEC_OFFSET, sound->startPosition);
      Audio_CheckALError("set track position offset failed");
    }
    started = true;
  }
  if (started) {
    voice->hardStopped = 0;
    voice->ogg = SoundAsset_IsOgg(sound) ? 1 : 0;
    voice->active = 1;
  } else if (voice->emitter != nullptr) {
    AudioEmitter_RemoveVoice(voice->emitter, voice);
  }
  return started;
}

void Audio_StopVoice(AudioVoice* voice, bool hard) {
  if (!Audio_Enabled() || voice == nullptr) return;
  if (voice->active == 0 && !Audio_IsQueueId(voice->soundId)) return;
  const ALint source = Audio_SourceOf(voice);
  if (hard) {
    voice->hardStopped = 1;
    const SoundAsset* sound = Audio_GetSound(voice->soundId);
    // A destroyed stream is no longer found, but its channel may still stream into the source:
    // the Ogg tick frees the voice once the channel has ended.
    const bool ogg = sound != nullptr ? SoundAsset_IsOgg(sound) : voice->active != 0 && voice->ogg != 0;
    if (ogg) {
      Audio_State().ogg.Stop(voice->sourceIndex);
    } else {
      alSourceStop(source);
      const ALenum error = alGetError();
      if (error != AL_NO_ERROR) DebugConsole->Output("Error stopping sound %d error code %d\n", voice->soundId, error);
      Audio_ReleaseVoice(voice);
    }
    return;
  }
  if (voice->stopCountdown != 0) return;
  voice->stopCountdown = 1;
  voice->gain = 0.0f;
  voice->priority = kSoftStopPriority;
  alSourcef(source, AL_GAIN, 0.0f);
}

void Audio_ReleaseVoice(AudioVoice* voice) {
  if (voice == nullptr) return;
  voice->active = 0;
  voice->stopCountdown = 0;
  voice->hardStopped = 0;
  if (voice->emitter != nullptr) AudioEmitter_RemoveVoice(voice->emitter, voice);
  Audio_ProcessQueue(voice, voice->soundId, true);
  alSourcei(Audio_SourceOf(voice), AL_BUFFER, 0);
}

void Audio_ReleaseVoice(int32_t voice) { Audio_ReleaseVoice(Audio_VoiceAt(voice)); }

void Audio_Stop(int32_t id) {
  if (!Audio_Enabled()) return;
  if (Audio_IsVoiceId(id)) {
    Audio_StopVoice(Audio_FindVoiceById(id), false);
    return;
  }
  for (AudioVoice* voice : Audio_State().voices) {
    if (voice->soundId == id && voice->hardStopped == 0) Audio_StopVoice(voice, false);
  }
}

void Audio_StopAll(bool hard) {
  if (!Audio_Enabled()) return;
  for (AudioVoice* voice : Audio_State().voices) Audio_StopVoice(voice, hard);
}

void Audio_GroupStopAll(int32_t group) {
  if (!Audio_Enabled()) return;
  for (AudioVoice* voice : Audio_State().voices) {
    if (voice->active == 0) continue;
    const SoundAsset* sound = Audio_GetSound(voice->soundId);
    if (sound != nullptr && sound->group == group) Audio_StopVoice(voice, false);
  }
}

bool Audio_GroupIsSilent(int32_t group) {
  for (AudioVoice* voice : Audio_State().voices) {
    if (voice->active == 0) continue;
    const SoundAsset* sound = Audio_GetSound(voice->soundId);
    if (sound != nullptr && sound->group == group) return false;
  }
  return true;
}

void Audio_PauseVoice(AudioVoice* voice) {
  if (!Audio_Enabled() || voice == nullptr || voice->active == 0) return;
  const SoundAsset* sound = Audio_GetSound(voice->soundId);
  if (sound == nullptr) return;
  if (SoundAsset_IsOgg(sound)) {
    Audio_State().ogg.Pause(voice->sourceIndex);
    return;
  }
  if (SourceState(voice) != AL_PLAYING) return;
  alSourcePause(Audio_SourceOf(voice));
  const ALenum error = alGetError();
  if (error != AL_NO_ERROR) DebugConsole->Output("Error pausing sound %d error code %d\n", voice->soundId, error);
}

void Audio_ResumeVoice(AudioVoice* voice) {
  if (!Audio_Enabled() || voice == nullptr || voice->active == 0) return;
  const SoundAsset* sound = Audio_GetSound(voice->soundId);
  if (sound == nullptr) return;
  if (SoundAsset_IsOgg(sound)) {
    // As below: a playing source takes the mask of whichever play set it last.
    alcSetPlayListenerMask(voice->listenerMask);
    Audio_State().ogg.Resume(voice->sourceIndex);
    return;
  }
  if (SourceState(voice) != AL_PAUSED) return;
  alcSetPlayListenerMask(voice->listenerMask);
  alSourcePlay(Audio_SourceOf(voice));
  const ALenum error = alGetError();
  if (error != AL_NO_ERROR) DebugConsole->Output("Error resuming sound %d error code %d\n", voice->soundId, error);
}

void Audio_Pause(int32_t id) {
  if (!Audio_Enabled()) return;
  if (Audio_IsVoiceId(id)) {
    Audio_PauseVoice(Audio_FindVoiceById(id));
    return;
  }
  for (AudioVoice* voice : Audio_State().voices) {
    if (voice->soundId == id) Audio_PauseVoice(voice);
  }
}

void Audio_Resume(int32_t id) {
  if (!Audio_Enabled()) return;
  if (Audio_IsVoiceId(id)) {
    Audio_ResumeVoice(Audio_FindVoiceById(id));
    return;
  }
  for (AudioVoice* voice : Audio_State().voices) {
    if (voice->soundId == id) Audio_ResumeVoice(voice);
  }
}

void Audio_PauseAll() {
  for (AudioVoice* voice : Audio_State().voices) Audio_PauseVoice(voice);
}

void Audio_ResumeAll() {
  for (AudioVoice* voice : Audio_State().voices) Audio_ResumeVoice(voice);
}

bool Audio_IsPlaying(int32_t id) {
  if (!Audio_Enabled()) return false;
  if (Audio_IsVoiceId(id)) {
    const AudioVoice* voice = Audio_FindVoiceById(id);
    return voice != nullptr && voice->stopCountdown == 0 && Audio_IsVoicePlaying(voice);
  }
  for (AudioVoice* voice : Audio_State().voices) {
    if (voice->soundId == id && voice->stopCountdown == 0 && Audio_IsVoicePlaying(voice)) return true;
  }
  return false;
}

bool Audio_IsPaused(int32_t id) {
  if (!Audio_Enabled()) return false;
  if (Audio_IsVoiceId(id)) return Audio_IsVoicePaused(Audio_FindVoiceById(id));
  for (AudioVoice* voice : Audio_State().voices) {
    if (voice->soundId == id && Audio_IsVoicePaused(voice)) return true;
  }
  return false;
}

float Audio_GetTrackPos(int32_t id) {
  const AudioVoice* voice = nullptr;
  if (Audio_IsVoiceId(id)) {
    voice = Audio_FindVoiceById(id);
  } else if (Audio_IsQueueId(id)) {
    voice = Audio_FindQueueVoice(id);
  } else if (id >= 0) {
    const SoundAsset* sound = Audio_GetSound(id);
    return sound != nullptr ? sound->startPosition : 0.0f;
  }
  if (voice == nullptr) return 0.0f;
  SoundAsset* sound = Audio_GetSound(voice->soundId);
  if (sound == nullptr) return 0.0f;
  if (!SoundAsset_IsOgg(sound)) {
    float seconds = 0.0f;
    alGetSourcef(Audio_SourceOf(voice), AL_SEC_OFFSET, &seconds);
    return seconds;
  }
  if (voice->hardStopped != 0) return 0.0f;
  AudioState& s = Audio_State();
  if (sound->rate == 0) s.ogg.ReadStreamInfo(sound);
  ALint sampleOffset = 0;
  alGetSourcei(Audio_SourceOf(voice), AL_SAMPLE_OFFSET, &sampleOffset);
  Audio_CheckALError("Audio_GetTrackPos");
  SOggChannel* channel = s.ogg.FindChannel(voice->sourceIndex, voice->oggSlot);
  if (channel == nullptr || sound->rate <= 0) return 0.0f;
  const int32_t channels = sound->channels > 0 ? sound->channels : 1;
  const int32_t framesPerBuffer = kOggBlockBytes / (channels * 2);
  ALint processed = 0;
  alGetSourcei(channel->source, AL_BUFFERS_PROCESSED, &processed);
  float position = static_cast<float>(static_cast<double>(framesPerBuffer) * (channel->refills + processed) + sampleOffset) /
                       static_cast<float>(sound->rate) +
                   channel->seekSeconds;
  if (sound->lengthSeconds > 0.0f && position > sound->lengthSeconds) {
    position = voice->loop != 0 ? std::fmod(position, sound->lengthSeconds) : sound->lengthSeconds;
  }
  return position;
}

void Audio_SetTrackPos(int32_t id, float seconds) {
  if (seconds < 0.0f) seconds = 0.0f;
  if (Audio_IsVoiceId(id)) {
    AudioVoice* voice = Audio_FindVoiceById(id);
    if (voice == nullptr) return;
    const SoundAsset* sound = Audio_GetSound(voice->soundId);
    if (sound == nullptr) return;
    if (SoundAsset_IsOgg(sound)) {
      Audio_State().ogg.SetPosition(voice->sourceIndex, seconds);
    } else if (Audio_IsVoicePlaying(voice)) {
      alSourcef(Audio_SourceOf(voice), AL_SEC_OFFSET, seconds);
      Audio_CheckALError("Set track position failed");
    }
    return;
  }
  if (Audio_IsQueueId(id)) {
    DebugConsole->Output("Error: audio_sound_set_track_position not supported on sound queues.\n");
    return;
  }
  SoundAsset* sound = Audio_GetSound(id);
  if (sound != nullptr && seconds < Audio_GetSoundLength(id)) sound->startPosition = seconds;
}

uint32_t Audio_GetVoiceListenerMask(int32_t id) {
  if (g_AudioOff) return 1;
  const AudioVoice* voice = Audio_IsVoiceId(id) ? Audio_FindVoiceById(id) : nullptr;
  return voice != nullptr ? voice->listenerMask : 1;
}

void Audio_SetVoiceListenerMask(int32_t id, uint32_t mask) {
  if (!Audio_IsVoiceId(id)) return;
  AudioVoice* voice = Audio_FindVoiceById(id);
  if (voice == nullptr) return;
  voice->listenerMask = mask;
  // An Ogg voice's stream thread may not have started its source yet: it must start on this mask.
  if (voice->ogg != 0) {
    Audio_State().ogg.SetListenerMask(voice->sourceIndex, mask);
  } else {
    alSourceSetListenerMask(Audio_SourceOf(voice), mask);
  }
}
