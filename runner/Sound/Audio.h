#pragma once
// The audio engine: sounds of the data file and of scripts, voices that play them on the
// mixer's sources, the per-frame tick with fades, emitters, the listener, falloff models and
// audio groups loaded in the background.
#include <cstddef>
#include <cstdint>

#include "runner/Sound/AL.h"

struct SoundAsset;
struct AudioVoice;
struct AudioEmitter;
struct AudioListener;

constexpr int32_t kBufferSoundBase = 100000;
constexpr int32_t kQueueSoundBase = 200000;
constexpr int32_t kStreamSoundBase = 300000;
constexpr int32_t kFirstVoiceId = 400000;
constexpr float kSoftStopPriority = -1000000000.0f;

struct AudioVoice {
  uint8_t loop = 0;
  uint8_t active = 0;
  int32_t stopCountdown = 0;  // 1..3 while a soft stop runs
  uint8_t ogg = 0;
  uint8_t hardStopped = 0;
  int32_t sourceIndex = -1;
  int32_t voiceId = 0;
  int32_t soundId = 0;
  float priority = 1.0f;
  float pitch = 1.0f;
  float gain = 1.0f;
  int32_t oggSlot = -1;
  uint32_t listenerMask = 1;
  float fadeStartGain = 0.0f;
  float fadeTargetGain = 0.0f;
  uint64_t fadeStartTime = 0;
  uint64_t fadeEndTime = 0;
  AudioEmitter* emitter = nullptr;
};

struct AudioEmitter {
  float x = 0, y = 0, z = 0;
  float vx = 0, vy = 0, vz = 0;
  uint8_t active = 0;
  float falloffReference = 100.0f;
  float falloffMaximum = 100000.0f;
  float falloffFactor = 1.0f;
  float gain = 1.0f;
  float pitch = 1.0f;
  uint32_t listenerMask = 1;
  AudioVoice** voices = nullptr;  // slots may be empty
  int32_t voiceCount = 0;
  int32_t voiceCapacity = 0;
};

struct AudioListener {
  float position[3];
  float velocity[3];
  float at[3];
  float up[3];
  float gain;
};

// ---- engine switches and values --------------------------------------------------------------
// "-noaudio": every operation does nothing.
extern bool g_AudioOff;
// The options chunk's audio-system flag; cleared by Audio_Init under "-noaudio".
extern bool g_AudioEngine;
// Neither switch keeps audio off.
bool Audio_Enabled();
extern uint64_t Audio_FirstTickTime;
int32_t Audio_SourceCount();
int32_t Audio_VoiceLimit();
int32_t Audio_NextVoiceId();
int32_t Audio_VoiceCount();
AudioVoice* Audio_VoiceAt(int32_t index);
// The mixer source of a voice slot, 0 when there is none.
ALint Audio_SourceOf(const AudioVoice* voice);
AudioListener* Audio_Listener();
bool Audio_IsVoiceId(int32_t id);
bool Audio_IsQueueId(int32_t id);
bool Audio_IsStreamId(int32_t id);

// ---- start-up, sounds and look-ups -----------------------------------------------------------
void Audio_Init();
void Audio_CreateSources(int32_t n);
// SOND and AUDO readers: every count and offset is checked against the image; false (with the
// reason in Audio_LoadError) for a chunk that lies.
bool Audio_Load(const uint8_t* chunk, size_t size, const uint8_t* image, const uint8_t* imageEnd);
bool Audio_WAVs(const uint8_t* table, size_t size, const uint8_t* image, const uint8_t* imageEnd, int32_t group);
const char* Audio_LoadError();
void Audio_Prepare();
void SoundAsset_LoadData(SoundAsset* sound, int32_t group);
SoundAsset* Audio_GetSound(int32_t id);
bool Audio_Exists(int32_t id);
int32_t Audio_FindSoundIndex(const char* name);
const char* Audio_GetSoundName(int32_t id);
const char* Audio_SoundNameAt(int32_t index);
int32_t Audio_SoundCount();
float Audio_GetSoundLength(int32_t id);
int32_t Audio_GetType(int32_t id);
void Audio_SetChannelCount(int32_t n);
void Audio_Shutdown();
// The listener and the engine's own values (voice limit, voice ids, listener mask, falloff model)
// back to those of process start, for the next game a restart runs in this process.
void Audio_ResetEngineValues();
// Everything back to the state before start-up (the mixer is the caller's).
void Audio_ResetForTests();

// ---- voices and playing ----------------------------------------------------------------------
AudioVoice* Audio_AllocVoice(int32_t soundId, float priority);
int32_t Audio_PlaySimpleSound(int32_t soundId, double priority, int32_t loop);
int32_t Audio_PlaySoundAt(int32_t soundId, double x, double y, double z, double reference, double maximum,
                          double factor, int32_t loop, double priority);
int32_t Audio_PlaySound(int32_t emitter, int32_t soundId, int32_t loop, double priority);
bool Audio_StartVoice(SoundAsset* sound, AudioVoice* voice);
void Audio_StopVoice(AudioVoice* voice, bool hard);
void Audio_ReleaseVoice(AudioVoice* voice);
void Audio_Stop(int32_t id);
void Audio_StopAll(bool hard);
void Audio_GroupStopAll(int32_t group);
void Audio_Pause(int32_t id);
void Audio_Resume(int32_t id);
void Audio_PauseAll();
void Audio_ResumeAll();
void Audio_PauseVoice(AudioVoice* voice);
void Audio_ResumeVoice(AudioVoice* voice);
AudioVoice* Audio_FindVoiceById(int32_t id);
AudioVoice* Audio_FindVoiceBySound(int32_t soundId);
bool Audio_IsVoicePlaying(const AudioVoice* voice);
bool Audio_IsVoicePaused(const AudioVoice* voice);
bool Audio_IsPlaying(int32_t id);
bool Audio_IsPaused(int32_t id);
float Audio_GetTrackPos(int32_t id);
void Audio_SetTrackPos(int32_t id, float seconds);
uint32_t Audio_GetVoiceListenerMask(int32_t id);
void Audio_SetVoiceListenerMask(int32_t id, uint32_t mask);
// True when no active voice plays a sound of the group.
bool Audio_GroupIsSilent(int32_t group);

// ---- tick, gains, fades ----------------------------------------------------------------------
void Audio_Tick();
void Audio_SetGain(int32_t id, float gain, int32_t milliseconds);
void Audio_FadeVoice(AudioVoice* voice, float gain, int32_t milliseconds);
float Audio_GetGain(int32_t id);
void Audio_SetPitch(int32_t id, float pitch);
float Audio_GetPitch(int32_t id);
void Audio_ApplyVoiceGain(AudioVoice* voice);
// voice x sound x emitter gain for a source; 0 where an endless gain meets a gain of 0.
float Audio_CombinedGain(float voiceGain, float soundGain, float emitterGain);
void Audio_ApplySoundGain(int32_t soundId);
void Audio_GroupSetGain(int32_t group, float gain, int32_t milliseconds);

// ---- emitters, listener, falloff -------------------------------------------------------------
int32_t AudioEmitter_Create();
void AudioEmitter_Free(int32_t index);
bool AudioEmitter_Exists(int32_t index);
void AudioEmitter_Reset(AudioEmitter* emitter);
AudioEmitter* AudioEmitter_Get(int32_t index);
void AudioEmitter_AddVoice(AudioEmitter* emitter, AudioVoice* voice);
void AudioEmitter_RemoveVoice(AudioEmitter* emitter, AudioVoice* voice);
void AudioEmitter_SetPosition(int32_t index, float x, float y, float z);
void AudioEmitter_SetVelocity(int32_t index, float x, float y, float z);
void AudioEmitter_SetFalloff(int32_t index, float reference, float maximum, float factor);
void AudioEmitter_SetGain(int32_t index, float gain);
void AudioEmitter_SetPitch(int32_t index, float pitch);
void AudioEmitter_SetListenerMask(int32_t index, uint32_t mask);
uint32_t AudioEmitter_GetListenerMask(int32_t index);
float AudioEmitter_GetGain(int32_t index);
float AudioEmitter_GetPitch(int32_t index);
// Coordinate 0..2 of the position, 3..5 of the velocity.
float AudioEmitter_GetCoordinate(int32_t index, int32_t which);
int32_t Audio_CountEmitters();
void Audio_FreeEmitters();

void Listener_Init(AudioListener* listener);
void Listener_Apply();
void AudioListener_SetPosition(int32_t index, float x, float y, float z);
void AudioListener_SetVelocity(int32_t index, float x, float y, float z);
void AudioListener_SetOrientation(int32_t index, float ax, float ay, float az, float ux, float uy, float uz);
void Audio_SetMasterGain(int32_t index, float gain);
float Audio_GetMasterGain(int32_t index);
int32_t AudioListener_GetData(int32_t index);
int32_t AudioListener_GetInfo(int32_t index);
void Audio_SetListenerMask(uint32_t mask);
uint32_t Audio_GetListenerMask();
void Audio_SetFalloffModel(int32_t model);
int32_t Audio_GetFalloffModel();
ALenum Audio_GetFalloffModelEnum();

// ---- buffer sounds, play queues, recording, sync groups and streams ------------------------
// The buffer data types a buffer sound plays.
constexpr int32_t kAudioBufferU8 = 1;
constexpr int32_t kAudioBufferS16 = 4;
// The asynchronous events of recorders and play queues.
constexpr int32_t kAudioRecordingEvent = 73;
constexpr int32_t kAudioQueueEvent = 74;

int32_t Audio_CreateBufferSound(int32_t buffer, int32_t type, int32_t rate, int32_t offset, int32_t length,
                                int32_t channels);
int32_t Audio_FreeBufferSound(int32_t id);
int32_t Audio_CreatePlayQueue(int32_t type, int32_t rate, int32_t channels);
int32_t Audio_QueueSound(int32_t queue, int32_t buffer, int32_t offset, int32_t length);
int32_t Audio_FreePlayQueue(int32_t id);
// Unqueues the voice's played chunks, frees their buffer sounds and reports each (event 74).
void Audio_ProcessQueue(AudioVoice* voice, int32_t queueId, bool shutdown);
// The voice that plays a queue: the one the queue last took while it still carries the queue's
// id with no stop counting down, else the first voice that does; none for other ids.
AudioVoice* Audio_FindQueueVoice(int32_t queueId);
// The play-queue step of the tick.
void Audio_TickQueues();
// Frees every buffer sound (shut-down); their script buffers become free to change again.
void Audio_FreeAllBufferSounds();

int32_t Audio_GetRecorderCount();
int32_t Audio_GetRecorderInfo(int32_t device);
int32_t Audio_StartRecording(int32_t device);
int32_t Audio_StopRecording(int32_t recorder);
// The recorder step of the tick: posts event 73 for every recorder with more than 0.1 s waiting.
void Audio_TickRecorders();
// Stops every recorder (shut-down).
void Audio_StopAllRecorders();

int32_t Audio_CreateSyncGroup(int32_t loop);
void Audio_DestroySyncGroup(int32_t group);
int32_t Audio_PlayInSyncGroup(int32_t group, int32_t soundId);
void Audio_StartSyncGroup(int32_t group);
void Audio_StopSyncGroup(int32_t group);
void Audio_PauseSyncGroup(int32_t group);
void Audio_ResumeSyncGroup(int32_t group);
double Audio_GetSyncGroupTrackPos(int32_t group);
bool Audio_SyncGroupIsPlaying(int32_t group);
// Selects the sync group the Ogg layer's debug view shows (-1: none).
void Audio_SetSyncGroupDebug(int32_t group);

int32_t Audio_CreateStream(const char* fileName);
int32_t Audio_DestroyStream(int32_t id);

// The debug overlay's audio view (the mixer's sources) and the Ogg layer's sync-group view.
void Audio_DrawDebugOverlay();
void Audio_DrawSyncGroupDebug();

// ---- audio groups ----------------------------------------------------------------------------
bool AudioGroup_Load(const uint8_t* chunk, size_t size, const uint8_t* image, const uint8_t* imageEnd);
void AudioGroup_AssignSounds();
bool AudioGroup_Exists();
int32_t AudioGroup_Count();
int32_t AudioGroup_State(int32_t index);
bool AudioGroup_IsLoaded(int32_t index);
// True while the group's load thread may still write the data fields of its sounds.
bool AudioGroup_LoadRunning(int32_t index);
bool AudioGroup_StartLoad(int32_t index);
bool AudioGroup_Unload(int32_t index);
double AudioGroup_GetLoadProgress(int32_t index);
const char* AudioGroup_GetName(int32_t index);
void AudioGroup_Tick();
// The map of event 72 for a finished load: {"type": "audiogroup_load", "group_id": index}.
int32_t AudioGroup_MakeLoadedMap(int32_t index);
// How many load-finished events have been posted since the process started.
int32_t AudioGroup_LoadEventsPosted();
// Joins every load thread still running, then frees the table.
void AudioGroup_DestroyAll();
