// Sync groups: several Ogg sounds decoded in lockstep on "Ogg Sync Thread" and summed, each with
// its own gain, into one 16-bit stream on the group's own source.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "runner/Code/Console.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Sound/Mixer.h"
#include "runner/Sound/MixerInternal.h"
#include "runner/Sound/OggAudio.h"
#include "runner/Sound/Sound.h"
#include "runner/Sound/SoundAsset.h"
#include "runner/Support/Mutex.h"
#include "runner/Support/Timing.h"

namespace {

constexpr float kAudible = 0.01f;
constexpr int32_t kFirstSyncSlots = 8;

int16_t* MixHalf(OggSyncGroup* group, int32_t half) {
  return reinterpret_cast<int16_t*>(group->mix + half * kOggBlockBytes);
}

float SoundGain(const SOggChannel* channel) {
  return channel->sound != nullptr ? SoundAsset_SharedGain(channel->sound) : 0.0f;
}

// A starting source takes the mask that the last play on any thread left in the mixer: the group's
// source is given its sounds' mask under the same hold of the mixer, so no pass mixes it on another.
void PlayGroupSource(OggSyncGroup* group) {
  Mutex_Lock(group->mutex);
  const uint32_t mask = group->channels.empty() ? 1u : group->channels[0]->listenerMask.load();
  Mutex_Unlock(group->mutex);
  MixerLock lock;
  alSourcePlay(group->source);
  alSourceSetListenerMask(group->source, mask);
}

// Opens every channel up to the last one with a sound and mixes their first block into half 0;
// false when a stream cannot be opened (the group then finishes).
bool StartPlaying(OggSyncGroup* group) {
  // A paused source still holds its two blocks: queued again they would be refused, and the
  // source would play on from its old frame through blocks refilled under it.
  alSourceStop(group->source);
  OggChannel_UnqueueAll(group->source);
  std::memset(group->mix, 0, 2 * kOggBlockBytes);
  group->framesQueued = 0;
  int32_t last = -1;
  for (int32_t i = 0; i < static_cast<int32_t>(group->channels.size()); ++i) {
    if (group->channels[static_cast<size_t>(i)]->sound != nullptr) last = i;
  }
  group->channelsPlaying = last + 1;
  bool haveFormat = false;
  for (int32_t i = 0; i <= last; ++i) {
    SOggChannel* channel = group->channels[static_cast<size_t>(i)];
    if (channel->sound == nullptr) continue;
    if (!OggChannel_Open(group, channel)) {
      group->Report("failed to open stream file!\n");
      Mutex_Lock(group->mutex);
      group->finished = true;
      Mutex_Unlock(group->mutex);
      return false;
    }
    channel->openMode = kOggLooping;
    channel->half = 0;
    channel->gain = SoundGain(channel);
    const int64_t total = OggStream_PcmTotal(&channel->stream);
    // The game thread's debug overlay reads the sync length and the block size under the mutex.
    Mutex_Lock(group->mutex);
    channel->syncLength = total > 0 ? total : INT64_MAX;
    // A sound that ended on an earlier start of a group that does not loop plays again.
    channel->active = 1;
    if (!haveFormat) {
      group->format = channel->stream.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
      group->rate = channel->stream.rate;
      group->blockFrames = kOggBlockBytes / (2 * channel->stream.channels);
      haveFormat = true;
    }
    Mutex_Unlock(group->mutex);
    if (channel->gain >= kAudible && OggSync_MixChannelBlock(group, channel, MixHalf(group, 0)) == 0) {
      OggChannel_Close(channel);
      OggChannel_MakeInactive(group, channel);
    }
  }
  alBufferData(group->buffers[0], group->format, MixHalf(group, 0), kOggBlockBytes, group->rate);
  group->framesQueued += group->blockFrames;
  group->positionBase = group->framesQueued.load();
  OggSync_MixNextBlock(group, MixHalf(group, 1));
  alBufferData(group->buffers[1], group->format, MixHalf(group, 1), kOggBlockBytes, group->rate);
  group->framesQueued += group->blockFrames;
  alSourceQueueBuffers(group->source, 2, group->buffers);
  group->positionBase = group->framesQueued.load();
  PlayGroupSource(group);
  alSourcef(group->source, AL_GAIN, 1.0f);
  group->mixHalf = 0;
  return true;
}

void Requeue(OggSyncGroup* group) {
  ALint processed = 0;
  alGetSourcei(group->source, AL_BUFFERS_PROCESSED, &processed);
  for (ALint i = 0; i < processed; ++i) {
    ALint buffer = 0;
    alSourceUnqueueBuffers(group->source, 1, &buffer);
    if (buffer == 0) break;
    group->positionBase = group->framesQueued + group->blockFrames;
    int16_t* half = MixHalf(group, group->mixHalf);
    std::memset(half, 0, kOggBlockBytes);
    OggSync_MixNextBlock(group, half);
    alBufferData(buffer, group->format, half, kOggBlockBytes, group->rate);
    group->mixHalf ^= 1;
    group->framesQueued = group->positionBase.load();
    alSourceQueueBuffers(group->source, 1, &buffer);
  }
}

int32_t SyncThread(Thread* thread) {
  auto* group = static_cast<OggSyncGroup*>(thread->argument);
  for (;;) {
    const uint64_t started = Timing_GetMicroseconds();
    Mutex_Lock(group->mutex);
    const bool quit = group->quit;
    const bool finished = group->finished;
    const bool play = group->playRequest;
    const bool stop = group->stopRequest;
    const bool pause = group->pauseRequest;
    const bool resume = group->resumeRequest;
    group->playRequest = group->stopRequest = group->pauseRequest = group->resumeRequest = false;
    group->TakeRequests();
    Mutex_Unlock(group->mutex);
    if (finished || quit) {
      alSourceStop(group->source);
      OggChannel_UnqueueAll(group->source);
      for (SOggChannel* channel : group->channels) {
        OggStream_Close(&channel->stream);
        channel->openMode = kOggClosed;
        OggChannel_MakeInactive(group, channel);
      }
      group->running.store(false);
      return 0;
    }
    ALint state = 0;
    alGetSourcei(group->source, AL_SOURCE_STATE, &state);
    if (play && state == AL_PLAYING) {
      // Only the start is ignored: a pause taken up with it still counts.
      group->Report("OggSyncThread already playing, ignoring new play request\n");
    } else if (play) {
      if (!StartPlaying(group)) continue;
      alGetSourcei(group->source, AL_SOURCE_STATE, &state);
    }
    if (stop) {
      alSourceStop(group->source);
      OggChannel_UnqueueAll(group->source);
      group->channelsPlaying = 0;
      state = AL_STOPPED;
    }
    const bool underrun = state == AL_STOPPED && group->channelsPlaying > 0;
    if (state == AL_PLAYING || underrun) {
      Requeue(group);
      if (underrun) {
        PlayGroupSource(group);
        ++group->underruns;
      }
    }
    if (pause && state == AL_PLAYING) alSourcePause(group->source);
    if (resume && state == AL_PAUSED) PlayGroupSource(group);
    OggThread_SleepRestOfCycle(started);
  }
}

}  // namespace

int32_t OggSync_MixChannelBlock(OggSyncGroup* group, SOggChannel* channel, int16_t* mix) {
  auto* half = channel->area + channel->half * kOggBlockBytes;
  bool failed = false;  // what was read before an error is still mixed
  const int32_t got = OggChannel_ReadBlock(group, channel, half, group->looping, &failed);
  if (got <= 0) {
    channel->half ^= 1;
    return 0;
  }
  const int32_t n = got / 2;
  const auto* samples = reinterpret_cast<const int16_t*>(half);
  const float g0 = channel->gain;
  const float g1 = SoundGain(channel);
  for (int32_t i = 0; i < n; ++i) {
    // An unchanged gain needs no glide (and an endless one would make it NaN).
    const float gain = g0 == g1 ? g0 : g0 + (static_cast<float>(i) / static_cast<float>(n)) * (g1 - g0);
    // Scripts may set any gain: the sum is clamped before it becomes an integer, and a product
    // that is no number (an endless gain on a silent sample) adds nothing.
    float value = gain * static_cast<float>(samples[i]) + static_cast<float>(mix[i]);
    if (std::isnan(value)) value = static_cast<float>(mix[i]);
    mix[i] = static_cast<int16_t>(std::clamp(value, -32767.0f, 32767.0f));
  }
  channel->gain = g1;
  channel->half ^= 1;
  return got;
}

void OggSync_MixNextBlock(OggSyncGroup* group, int16_t* mix) {
  for (int32_t i = 0; i < group->channelsPlaying && i < static_cast<int32_t>(group->channels.size()); ++i) {
    SOggChannel* channel = group->channels[static_cast<size_t>(i)];
    if (!OggStream_IsOpen(&channel->stream)) continue;
    const int64_t length = channel->syncLength > 0 ? channel->syncLength : INT64_MAX;
    // A looping group keeps each sound at its place in its own loop; in one that plays once, a
    // sound whose end has passed is over rather than taken back into its length.
    const int64_t target = group->looping ? group->framesQueued % length : group->framesQueued.load();
    // Inaudible channels are not decoded; one seek brings them back in step.
    if (channel->gain < kAudible && SoundGain(channel) < kAudible) continue;
    Mutex_Lock(group->mutex);
    const bool active = channel->active != 0;
    Mutex_Unlock(group->mutex);
    if (!active) continue;
    if (target >= length) {
      OggChannel_Close(channel);
      OggChannel_MakeInactive(group, channel);
      continue;
    }
    ++channel->refills;
    if (OggStream_PcmTell(&channel->stream) != target) OggStream_PcmSeek(&channel->stream, target);
    if (OggSync_MixChannelBlock(group, channel, mix) == 0) {
      OggChannel_Close(channel);
      OggChannel_MakeInactive(group, channel);
    }
  }
}

OggSyncGroup* COggAudio::SyncGroup(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(syncGroups_.size())) return nullptr;
  return syncGroups_[static_cast<size_t>(index)];
}

int32_t COggAudio::CreateSyncGroup(bool looping) {
  if (syncGroups_.empty()) syncGroups_.assign(kFirstSyncSlots, nullptr);
  size_t slot = 0;
  while (slot < syncGroups_.size() && syncGroups_[slot] != nullptr) ++slot;
  if (slot == syncGroups_.size()) syncGroups_.resize(syncGroups_.size() * 2, nullptr);
  auto* group = new OggSyncGroup;
  group->index = static_cast<int32_t>(slot);
  group->looping = looping;
  const int32_t capacity = GroupCount() > 0 ? channelCount_ / GroupCount() : 0;
  for (int32_t i = 0; i < capacity; ++i) group->channels.push_back(OggChannel_Create(0, -1));
  group->mix = static_cast<uint8_t*>(MemoryManager_AllocAligned(2 * kOggBlockBytes, 128, __FILE__, __LINE__, true));
  alGenSources(1, &group->source);
  // The mixer hands back a deleted voice source as that voice left it: a loop would hold the
  // first block for ever, a pitch would play the group at another speed.
  alSourcei(group->source, AL_LOOPING, 0);
  alSourcef(group->source, AL_PITCH, 1.0f);
  alSourcef(group->source, AL_GAIN, 0.0f);
  alSourcei(group->source, AL_DISTANCE_MODEL, AL_NONE);
  alSourcei(group->source, AL_DIRECT_CHANNELS, 1);
  alGenBuffers(2, group->buffers);
  group->snapshot.assign(group->channels.size(), 0);
  group->running.store(true);
  syncGroups_[slot] = group;
  if (!Thread_Start(group->thread, &SyncThread, group, "Ogg Sync Thread", 0)) {
    DebugConsole->Output("Error %d creating ogg thread\n", static_cast<int32_t>(group->thread->lastError));
    group->running.store(false);
    FreeSyncGroup(static_cast<int32_t>(slot));
    return -1;
  }
  if (syncCount_ < static_cast<int32_t>(slot) + 1) syncCount_ = static_cast<int32_t>(slot) + 1;
  return static_cast<int32_t>(slot);
}

void COggAudio::FreeSyncGroup(int32_t index) {
  OggSyncGroup* group = SyncGroup(index);
  if (group == nullptr) return;
  StopGroupThread(group, index);
  // A voice given this source next would otherwise play without distance or panning.
  alSourcei(group->source, AL_DIRECT_CHANNELS, 0);
  alDeleteSources(1, &group->source);
  alDeleteBuffers(2, group->buffers);
  for (SOggChannel* channel : group->channels) OggChannel_Destroy(channel);
  group->channels.clear();
  MemoryManager_Free(group->mix);
  delete group;
  syncGroups_[static_cast<size_t>(index)] = nullptr;
  if (syncCount_ < index + 1) syncCount_ = index + 1;
}

void COggAudio::DestroySyncGroup(int32_t index) { FreeSyncGroup(index); }

// Not only active channels: a stopped or ended group opens its sounds again on its next play, and
// the position reads the first channel's pending sound.
bool COggAudio::SyncGroupsHold(const SoundAsset* sound) {
  for (OggSyncGroup* group : syncGroups_) {
    if (group == nullptr) continue;
    bool held = false;
    Mutex_Lock(group->mutex);
    for (const SOggChannel* channel : group->channels) {
      if (channel->sound == sound || channel->pending == sound) held = true;
    }
    Mutex_Unlock(group->mutex);
    if (held) return true;
  }
  return false;
}

int32_t COggAudio::AddToSyncGroup(OggSyncGroup* group, int32_t voice, SoundAsset* sound, bool loop,
                                  float offsetSeconds, uint32_t listenerMask) {
  Mutex_Lock(group->mutex);
  if (group->soundCount >= static_cast<int32_t>(group->channels.size())) {
    Mutex_Unlock(group->mutex);
    DebugConsole->Output("Too many sounds added to sync group, not adding this one.\n");
    return -1;
  }
  const int32_t n = group->soundCount++;
  SOggChannel* channel = group->channels[static_cast<size_t>(n)];
  channel->requests = static_cast<uint8_t>(kOggPlay | (loop ? kOggLoop : 0) | (offsetSeconds > 0.0f ? kOggSeek : 0));
  channel->voice = voice;
  channel->listenerMask = listenerMask;
  channel->seekSeconds = offsetSeconds > 0.0f ? offsetSeconds : 0.0f;
  channel->pending = sound;
  channel->active = 1;
  channel->refills = 0;
  Mutex_Unlock(group->mutex);
  return n;
}

void COggAudio::SyncGroupPlay(int32_t index) {
  OggSyncGroup* group = SyncGroup(index);
  if (group == nullptr) return;
  Mutex_Lock(group->mutex);
  // Of opposite requests taken up in one cycle of the thread the later one counts.
  group->playRequest = true;
  group->stopRequest = false;
  group->playing = group->soundCount > 0;
  Mutex_Unlock(group->mutex);
}

void COggAudio::SyncGroupStop(int32_t index) {
  OggSyncGroup* group = SyncGroup(index);
  if (group == nullptr) return;
  Mutex_Lock(group->mutex);
  group->stopRequest = true;
  group->playRequest = false;
  group->playing = false;
  Mutex_Unlock(group->mutex);
}

void COggAudio::SyncGroupPause(int32_t index) {
  OggSyncGroup* group = SyncGroup(index);
  if (group == nullptr) return;
  Mutex_Lock(group->mutex);
  group->pauseRequest = true;
  group->resumeRequest = false;
  Mutex_Unlock(group->mutex);
}

void COggAudio::SyncGroupResume(int32_t index) {
  OggSyncGroup* group = SyncGroup(index);
  if (group == nullptr) return;
  Mutex_Lock(group->mutex);
  group->resumeRequest = true;
  group->pauseRequest = false;
  Mutex_Unlock(group->mutex);
}

bool COggAudio::SyncGroupIsPlaying(int32_t index) {
  OggSyncGroup* group = SyncGroup(index);
  if (group == nullptr) return false;
  Mutex_Lock(group->mutex);
  const bool playing = group->playing;
  Mutex_Unlock(group->mutex);
  return playing;
}

double COggAudio::SyncGroupGetPosition(int32_t index) {
  OggSyncGroup* group = SyncGroup(index);
  if (group == nullptr) return -1.0;
  ALint offset = 0;
  alGetSourcei(group->source, AL_SAMPLE_OFFSET, &offset);
  int32_t rate = 44100;
  SoundAsset* sound = group->channels.empty() ? nullptr : group->channels[0]->pending;
  if (sound != nullptr) {
    if (sound->rate <= 0) ReadStreamInfo(sound);
    if (sound->rate > 0) rate = sound->rate;
  }
  return static_cast<double>(offset + group->positionBase) / rate;
}
