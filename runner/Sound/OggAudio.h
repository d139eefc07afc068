#pragma once
// The Ogg layer: whole-sound decoding at load time, streams that decode 16,384-byte blocks
// into two queued mixer buffers on a voice's source (served by "OggThread" groups), and sync
// groups that decode several sounds in lockstep and sum them onto one source.
#include <atomic>
#include <cstdint>
#include <vector>

#include "runner/Platform/Thread.h"
#include "runner/Sound/AL.h"
#include "runner/Sound/OggStream.h"

struct Mutex;
struct SoundAsset;

constexpr int32_t kOggBlockBytes = 16384;
constexpr int32_t kOggErrorBytes = 2048;

// Request flags of a channel.
constexpr uint8_t kOggPlay = 1;
constexpr uint8_t kOggLoop = 2;
constexpr uint8_t kOggStop = 8;
constexpr uint8_t kOggSeek = 16;

// Open modes of a channel.
constexpr int32_t kOggClosed = 0;
constexpr int32_t kOggOnce = 1;
constexpr int32_t kOggLooping = 2;
constexpr int32_t kOggEnded = 3;

// Decodes a sound held in memory whole into a new mixer buffer; its id, 0 on failure. The
// caller hands the decoded samples to the buffer with alBufferMarkOwned.
ALint DecompressOgg(SoundAsset* sound);
// The most bytes DecompressOgg produces for one sound.
extern int64_t Ogg_DecompressLimit;

// One decoding slot.
struct SOggChannel {
  OggStream stream;
  uint8_t* area = nullptr;  // two halves of kOggBlockBytes
  int32_t half = 0;
  ALint buffers[2] = {0, 0};
  ALint source = 0;
  int32_t voice = -1;
  SoundAsset* sound = nullptr;
  SoundAsset* pending = nullptr;
  int32_t openMode = kOggClosed;
  uint8_t active = 0;
  uint8_t requests = 0;
  float seekSeconds = 0.0f;
  int32_t seekMs = 0;
  std::atomic<uint32_t> listenerMask{1};  // the game thread may change it while the thread starts
  std::atomic<int32_t> refills{0};  // read by the game thread for the track position
  float gain = 1.0f;
  int64_t syncLength = INT64_MAX;
};

// What the stream and sync threads share: the error text the game thread prints, the quit and
// running flags, the "OggMutex" and the thread.
struct OggThreadGroup {
  OggThreadGroup();
  ~OggThreadGroup();
  OggThreadGroup(const OggThreadGroup&) = delete;
  OggThreadGroup& operator=(const OggThreadGroup&) = delete;
  // Appends a report (at most 255 characters) to the error text under the mutex.
  void Report(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Prints a pending error text on the debug console after "(%d): " with index, then clears it.
  void PrintPending(int32_t index);
  // Under the mutex, at the start of a cycle: every channel's requests move into the snapshot,
  // and its pending sound and seek time become current.
  void TakeRequests();

  char errorText[kOggErrorBytes] = {};
  bool errorPending = false;
  bool quit = false;
  std::atomic<bool> running{false};
  Mutex* mutex = nullptr;
  Thread* thread = nullptr;
  std::vector<SOggChannel*> channels;
  std::vector<uint8_t> snapshot;
};

// Sleeps what is left of the threads' 16 ms cycle that began at started (microseconds).
void OggThread_SleepRestOfCycle(uint64_t started);

struct OggStreamGroup : OggThreadGroup {
  int32_t first = 0;
};

struct OggSyncGroup : OggThreadGroup {
  int32_t index = 0;
  bool finished = false;
  int32_t soundCount = 0;
  bool looping = false;
  bool stopRequest = false;
  bool playRequest = false;
  bool pauseRequest = false;
  bool resumeRequest = false;
  bool playing = false;
  uint8_t* mix = nullptr;  // two halves of kOggBlockBytes
  int32_t mixHalf = 0;
  ALint buffers[2] = {0, 0};
  ALint source = 0;
  std::atomic<int64_t> framesQueued{0};  // read by the game thread's debug overlay
  std::atomic<int64_t> positionBase{0};  // read by the game thread for the track position
  std::atomic<int32_t> underruns{0};     // read by the game thread's debug overlay
  int32_t channelsPlaying = 0;  // channels the last play request opened
  ALenum format = AL_FORMAT_STEREO16;  // of the first channel's stream, for the whole group
  int32_t rate = 44100;
  int32_t blockFrames = kOggBlockBytes / 4;  // set under the mutex (the debug overlay reads it)
};

// Sync-group mixing steps (exposed for their tests).
int32_t OggSync_MixChannelBlock(OggSyncGroup* group, SOggChannel* channel, int16_t* mix);
void OggSync_MixNextBlock(OggSyncGroup* group, int16_t* mix);

// Channel work done on the threads (exposed for the tests of each step).
SOggChannel* OggChannel_Create(ALint source, int32_t voice);
void OggChannel_Destroy(SOggChannel* channel);
// Decodes up to one block into half; at the end of the stream a looping read starts it again
// (once, so an empty stream cannot loop for ever). The bytes read; a read error is reported and
// sets *failed, and the bytes read before it still count.
int32_t OggChannel_ReadBlock(OggThreadGroup* group, SOggChannel* channel, uint8_t* half, bool loop, bool* failed);
// Decodes up to one block into the next half and gives it to buffer; the bytes read.
int32_t OggChannel_FillBlock(OggThreadGroup* group, SOggChannel* channel, ALint buffer, bool loop);
void OggChannel_Start(OggThreadGroup* group, SOggChannel* channel, bool loop, int32_t seekMs);
void OggChannel_Refill(OggThreadGroup* group, SOggChannel* channel);
void OggChannel_Seek(OggThreadGroup* group, SOggChannel* channel, int32_t seekMs);
void OggChannel_Close(SOggChannel* channel);
// Clears the channel's active flag under the group's mutex, unless the game has asked for a play
// since the thread took the channel's requests.
void OggChannel_MakeInactive(OggThreadGroup* group, SOggChannel* channel);
// Takes every queued buffer off the source.
void OggChannel_UnqueueAll(ALint source);
// Opens the channel's current sound; false (reported) when it cannot be decoded here.
bool OggChannel_Open(OggThreadGroup* group, SOggChannel* channel);

class COggAudio {
 public:
  COggAudio() = default;
  ~COggAudio();
  COggAudio(const COggAudio&) = delete;
  COggAudio& operator=(const COggAudio&) = delete;

  // voiceSources: the mixer source of every voice (at least channels of them).
  void Init(int32_t groups, int32_t channels, const ALint* voiceSources);
  // Length, rate, channels and samples of a sound, from its stream.
  void ReadStreamInfo(SoundAsset* sound);
  int32_t PlaySound(int32_t voice, SoundAsset* sound, bool loop, float offsetSeconds, uint32_t listenerMask,
                    int32_t syncGroup);
  void Pause(int32_t voice);
  void Resume(int32_t voice);
  void Stop(int32_t voice);
  void SetPosition(int32_t voice, float seconds);
  // The voice's mask, for its source now and for the start its stream thread may still owe it.
  void SetListenerMask(int32_t voice, uint32_t mask);
  int32_t CreateSyncGroup(bool looping);
  void DestroySyncGroup(int32_t index);
  void SyncGroupPlay(int32_t index);
  void SyncGroupStop(int32_t index);
  void SyncGroupPause(int32_t index);
  void SyncGroupResume(int32_t index);
  bool SyncGroupIsPlaying(int32_t index);
  double SyncGroupGetPosition(int32_t index);
  SOggChannel* FindChannel(int32_t id, int32_t syncGroup);
  // A sound the front end deletes while it may still stream: released by the first Tick after
  // no stream channel plays it any more and no sync group holds it.
  void QueueDeletion(SoundAsset* sound);
  int32_t PendingDeletions() const;
  // Whether a sound queued for deletion is still waiting (not yet released).
  bool Deleting(const SoundAsset* sound) const;
  // Whether a channel of a sync group has the sound as its current or pending one.
  bool SyncGroupsHold(const SoundAsset* sound);
  // Whether an active stream channel has the sound as its current or pending one.
  bool StreamsHold(const SoundAsset* sound);
  // oggVoices[v] is non-zero for a voice in use that plays an Ogg sound. Voices whose stream
  // ended go back to the front end; returns how many.
  int32_t Tick(const uint8_t* oggVoices, int32_t voiceCount);
  void Shutdown();
  // The sync group the debug view shows (-1: none) and the view itself, on the debug overlay.
  void SetDebugSyncGroup(int32_t index) { debugSyncGroup_ = index; }
  int32_t DebugSyncGroup() const { return debugSyncGroup_; }
  void DrawDebug();

  int32_t GroupCount() const { return static_cast<int32_t>(streamGroups_.size()); }
  int32_t ChannelCount() const { return channelCount_; }
  int32_t SyncCount() const { return syncCount_; }
  OggStreamGroup* StreamGroup(int32_t g) { return g >= 0 && g < GroupCount() ? streamGroups_[g] : nullptr; }
  OggSyncGroup* SyncGroup(int32_t index);

 private:
  bool StartStreamGroup(OggStreamGroup* group);
  void StopGroupThread(OggThreadGroup* group, int32_t index);
  SOggChannel* VoiceChannel(int32_t voice, OggStreamGroup** group);
  int32_t AddToSyncGroup(OggSyncGroup* group, int32_t voice, SoundAsset* sound, bool loop, float offsetSeconds,
                         uint32_t listenerMask);
  void FreeSyncGroup(int32_t index);

  std::vector<OggStreamGroup*> streamGroups_;
  std::vector<ALint> voiceSources_;
  int32_t channelCount_ = 0;
  std::vector<SoundAsset*> deletions_;
  std::vector<OggSyncGroup*> syncGroups_;
  int32_t syncCount_ = 0;
  int32_t debugSyncGroup_ = -1;
};
