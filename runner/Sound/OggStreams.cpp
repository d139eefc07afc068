// The stream groups: "OggThread" serves the channels of voices g, g + G, g + 2G, ..., taking up
// the game thread's requests and keeping every open channel's buffers queued.
#include <algorithm>
#include <string>

#include "runner/Code/Console.h"
#include "runner/Sound/Mixer.h"
#include "runner/Sound/MixerInternal.h"
#include "runner/Sound/OggAudio.h"
#include "runner/Sound/Sound.h"
#include "runner/Sound/SoundAsset.h"
#include "runner/Support/Mutex.h"
#include "runner/Support/Paths.h"
#include "runner/Support/Timing.h"

namespace {

// Plays Ogg voices by handing them to worker threads. Game-side calls find a voice's channel,
// start its group's thread on first use, and leave request bits and parameters on the channel
// under the group mutex. The thread takes the bits up once per cycle and then opens, seeks,
// refills or closes decoders without holding that mutex. When a channel goes inactive, Tick gives
// its voice back and deletes queued sounds that nothing holds any longer. Shutdown joins the
// threads before it frees anything they could still be using.
int32_t StreamThread(Thread* thread) {
  auto* group = static_cast<OggStreamGroup*>(thread->argument);
  const size_t count = group->channels.size();
  for (;;) {
    const uint64_t started = Timing_GetMicroseconds();
    Mutex_Lock(group->mutex);
    const bool quit = group->quit;
    group->TakeRequests();
    Mutex_Unlock(group->mutex);
    if (quit) {
      for (SOggChannel* channel : group->channels) {
        OggChannel_Close(channel);
        OggChannel_MakeInactive(group, channel);
      }
      group->running.store(false);
      return 0;
    }
    for (size_t i = 0; i < count; ++i) {
      SOggChannel* channel = group->channels[i];
      const uint8_t requests = group->snapshot[i];
      // A closed channel without requests has nothing to refill; one with requests must pass,
      // because a play normally arrives while the stream is closed.
      if (requests == 0 && !OggStream_IsOpen(&channel->stream)) continue;
      // A play closes the old stream too, so a sound restarted on a busy voice begins afresh. Just
      // the stop marks the channel inactive: doing so for a play would let Tick release the voice
      // that is about to start.
      if ((requests & (kOggPlay | kOggStop)) != 0) {
        OggChannel_Close(channel);
        if ((requests & kOggStop) != 0) OggChannel_MakeInactive(group, channel);
      }
      if ((requests & kOggPlay) != 0) {
        OggChannel_Start(group, channel, (requests & kOggLoop) != 0, (requests & kOggSeek) != 0 ? channel->seekMs : 0);
      } else if ((requests & kOggSeek) != 0) {
        OggChannel_Seek(group, channel, channel->seekMs);
      }
      // Tested again because the requests above may have opened or closed the stream.
      if (OggStream_IsOpen(&channel->stream)) OggChannel_Refill(group, channel);
    }
    OggThread_SleepRestOfCycle(started);
  }
}

}  // namespace

COggAudio::~COggAudio() { Shutdown(); }

void COggAudio::Init(int32_t groups, int32_t channels, const ALint* voiceSources) {
  Shutdown();
  if (groups <= 0 || channels <= 0) return;
  // Rounded down to a multiple of groups so that the groups own equally many channels: 10 channels
  // in 4 groups leave 8, and voices 8 and 9 are refused.
  channelCount_ = channels - channels % groups;
  voiceSources_.assign(voiceSources, voiceSources + channels);
  for (int32_t g = 0; g < groups; ++g) {
    auto* group = new OggStreamGroup;
    group->first = g;
    streamGroups_.push_back(group);
  }
}

// Channels are made on the first request; a failed thread start takes them down again.
bool COggAudio::StartStreamGroup(OggStreamGroup* group) {
  if (group->running.load()) return true;
  const int32_t groups = GroupCount();
  // With 12 channels in 4 groups, group 1 gets voices 1, 5 and 9. The list must be complete before
  // the thread starts, since the thread reads its size once and walks it without the mutex.
  for (int32_t voice = group->first; voice < channelCount_; voice += groups) {
    group->channels.push_back(OggChannel_Create(voiceSources_[voice], voice));
  }
  group->snapshot.assign(group->channels.size(), 0);
  group->quit = false;
  // Set before the start, so that it cannot overwrite the false that the thread stores when it
  // quits.
  group->running.store(true);
  delete group->thread;
  group->thread = new Thread;
  if (!Thread_Start(group->thread, &StreamThread, group, "OggThread", 2)) {
    DebugConsole->Output("Error %d creating ogg thread\n", static_cast<int32_t>(group->thread->lastError));
    group->running.store(false);
    for (SOggChannel* channel : group->channels) OggChannel_Destroy(channel);
    // Emptied so that the next request can try again without adding the same voices twice.
    group->channels.clear();
    group->snapshot.clear();
    return false;
  }
  return true;
}

// Serves stream groups and sync groups alike. Once the join returns, the thread no longer touches
// the channels, so the caller may free them; the mutex must not be held here, as the thread needs
// it to see quit.
void COggAudio::StopGroupThread(OggThreadGroup* group, int32_t index) {
  if (group->thread->handle != nullptr) {
    Mutex_Lock(group->mutex);
    group->quit = true;
    Mutex_Unlock(group->mutex);
    Thread_Join(group->thread);
  }
  group->running.store(false);
  group->PrintPending(index);
}

SOggChannel* COggAudio::VoiceChannel(int32_t voice, OggStreamGroup** group) {
  if (voice < 0 || voice >= channelCount_ || GroupCount() == 0) return nullptr;
  OggStreamGroup* g = streamGroups_[voice % GroupCount()];
  if (!StartStreamGroup(g)) return nullptr;
  *group = g;
  // The inverse of the layout made at the start: voice 9 of 4 groups is in group 1 at index 2.
  const size_t index = static_cast<size_t>(voice / GroupCount());
  return index < g->channels.size() ? g->channels[index] : nullptr;
}

void COggAudio::ReadStreamInfo(SoundAsset* sound) {
  if (sound == nullptr) return;
  if (sound->streamed && sound->path == nullptr && sound->fileName != nullptr && !SoundAsset_FindBundleFile(sound)) {
    const std::string path = std::string(GetGameDirectory() != nullptr ? GetGameDirectory() : "") + sound->fileName;
    DebugConsole->Output("can't find file for %s at %s\n", sound->name, path.c_str());
    return;
  }
  // The search above may have filled in the path; without one there is nothing to open, and the
  // sound's fields stay as they were.
  if (sound->streamed && sound->path == nullptr) return;
  OggStream stream;
  const int32_t result = sound->streamed ? OggStream_OpenFile(&stream, sound->path)
                                         : OggStream_OpenMemory(&stream, sound->data, sound->size);
  if (result != 0) return;
  const int64_t total = OggStream_PcmTotal(&stream);
  sound->rate = stream.rate;
  sound->channels = stream.channels;
  sound->samples = total > 0 ? total : 0;
  // 66150 frames at 44100 Hz give 1.5 seconds; an unknown total, reported as negative, gives zero
  // samples and zero length.
  sound->lengthSeconds = total > 0 && stream.rate > 0 ? static_cast<float>(total) / static_cast<float>(stream.rate) : 0.0f;
  OggStream_Close(&stream);
}

// Returns the channel's index within its group, or -1 when nothing was queued. Success means the
// request was left for the thread, not that the stream could be opened.
int32_t COggAudio::PlaySound(int32_t voice, SoundAsset* sound, bool loop, float offsetSeconds, uint32_t listenerMask,
                             int32_t syncGroup) {
  if (sound == nullptr) return -1;
  if (sound->streamed && sound->path == nullptr) {
    DebugConsole->Output("COggAudio::PlaySound- could not find audio file for sound %s\n", sound->name);
    return -1;
  }
  if (syncGroup != -1) {
    OggSyncGroup* group = SyncGroup(syncGroup);
    if (group == nullptr) return -1;
    return AddToSyncGroup(group, voice, sound, loop, offsetSeconds, listenerMask);
  }
  OggStreamGroup* group = nullptr;
  SOggChannel* channel = VoiceChannel(voice, &group);
  if (channel == nullptr) return -1;
  Mutex_Lock(group->mutex);
  // Assigned rather than added, so a play replaces a stop or seek that the thread has not taken up
  // yet.
  channel->requests = static_cast<uint8_t>(kOggPlay | (loop ? kOggLoop : 0) | (offsetSeconds > 0.0f ? kOggSeek : 0));
  channel->listenerMask = listenerMask;
  channel->seekSeconds = offsetSeconds > 0.0f ? offsetSeconds : 0.0f;
  channel->pending = sound;
  // Set here and not left to the thread: a Tick that ran before the thread's next cycle would
  // otherwise find the channel inactive and release the voice.
  channel->active = 1;
  channel->refills = 0;
  Mutex_Unlock(group->mutex);
  alBufferSetName(channel->buffers[0], sound->name);
  alBufferSetName(channel->buffers[1], sound->name);
  return voice / GroupCount();
}

void COggAudio::Pause(int32_t voice) {
  if (voice < 0 || voice >= channelCount_) return;
  ALint state = 0;
  alGetSourcei(voiceSources_[voice], AL_SOURCE_STATE, &state);
  if (state == AL_PLAYING) alSourcePause(voiceSources_[voice]);
}

void COggAudio::Resume(int32_t voice) {
  if (voice < 0 || voice >= channelCount_) return;
  ALint state = 0;
  alGetSourcei(voiceSources_[voice], AL_SOURCE_STATE, &state);
  // Limited to paused sources, because playing a source that is already playing restarts it from
  // the beginning.
  if (state == AL_PAUSED) alSourcePlay(voiceSources_[voice]);
}

void COggAudio::Stop(int32_t voice) {
  OggStreamGroup* group = nullptr;
  SOggChannel* channel = VoiceChannel(voice, &group);
  if (channel == nullptr) return;
  Mutex_Lock(group->mutex);
  // Drops a play still waiting. The channel stays active until the thread has closed it, so the
  // voice comes free on a later Tick.
  channel->requests = kOggStop;
  Mutex_Unlock(group->mutex);
}

void COggAudio::SetPosition(int32_t voice, float seconds) {
  OggStreamGroup* group = nullptr;
  SOggChannel* channel = VoiceChannel(voice, &group);
  if (channel == nullptr) return;
  Mutex_Lock(group->mutex);
  // Added to the waiting bits, so a seek right after a play makes that play start at the new
  // position.
  channel->requests |= kOggSeek;
  channel->seekSeconds = seconds > 0.0f ? seconds : 0.0f;
  Mutex_Unlock(group->mutex);
}

void COggAudio::SetListenerMask(int32_t voice, uint32_t mask) {
  if (voice < 0 || voice >= channelCount_ || GroupCount() == 0) return;
  MixerLock lock;
  // The channel's copy and the source's mask change under one hold of the mixer. FindChannel is
  // used because, unlike VoiceChannel, it does not start a thread.
  if (SOggChannel* channel = FindChannel(voice, -1)) channel->listenerMask = mask;
  alSourceSetListenerMask(voiceSources_[static_cast<size_t>(voice)], mask);
}

// With syncGroup -1 the id is a voice and its place is computed; otherwise the group's channels
// are searched for the first one carrying that voice.
SOggChannel* COggAudio::FindChannel(int32_t id, int32_t syncGroup) {
  if (syncGroup == -1) {
    if (id < 0 || id >= channelCount_ || GroupCount() == 0) return nullptr;
    OggStreamGroup* group = streamGroups_[id % GroupCount()];
    if (!group->running.load()) return nullptr;
    const size_t index = static_cast<size_t>(id / GroupCount());
    return index < group->channels.size() ? group->channels[index] : nullptr;
  }
  OggSyncGroup* group = SyncGroup(syncGroup);
  if (group == nullptr) return nullptr;
  for (SOggChannel* channel : group->channels) {
    if (channel->voice == id) return channel;
  }
  return nullptr;
}

int32_t COggAudio::Tick(const uint8_t* oggVoices, int32_t voiceCount) {
  int32_t released = 0;
  for (OggStreamGroup* group : streamGroups_) {
    if (!group->running.load()) continue;
    group->PrintPending(group->first);
    for (SOggChannel* channel : group->channels) {
      const int32_t voice = channel->voice;
      if (oggVoices == nullptr || voice < 0 || voice >= voiceCount || oggVoices[voice] == 0) continue;
      Mutex_Lock(group->mutex);
      const bool active = channel->active != 0;
      // Released before Audio_ReleaseVoice, which therefore runs without the group's mutex.
      Mutex_Unlock(group->mutex);
      if (!active) {
        Audio_ReleaseVoice(voice);
        ++released;
      }
    }
  }
  for (SoundAsset*& sound : deletions_) {
    if (sound == nullptr) continue;
    // A sound held by a sync group that finishes in this Tick stays queued until the next one,
    // since finished groups are freed further down.
    if (StreamsHold(sound) || SyncGroupsHold(sound)) continue;
    SoundAsset_Release(sound);
    delete sound;
    // The slot is emptied, not erased, and QueueDeletion fills it again.
    sound = nullptr;
  }
  for (int32_t i = 0; i < static_cast<int32_t>(syncGroups_.size()); ++i) {
    OggSyncGroup* group = syncGroups_[static_cast<size_t>(i)];
    if (group == nullptr) continue;
    group->PrintPending(i);
    Mutex_Lock(group->mutex);
    const bool finished = group->finished;
    Mutex_Unlock(group->mutex);
    if (finished) FreeSyncGroup(i);
  }
  return released;
}

bool COggAudio::StreamsHold(const SoundAsset* sound) {
  bool held = false;
  for (OggStreamGroup* group : streamGroups_) {
    Mutex_Lock(group->mutex);
    for (const SOggChannel* channel : group->channels) {
      // Pending counts as well, for a play not yet taken up; pointers left on an inactive channel
      // do not keep a sound alive.
      if (channel->active != 0 && (channel->sound == sound || channel->pending == sound)) held = true;
    }
    Mutex_Unlock(group->mutex);
  }
  return held;
}

void COggAudio::QueueDeletion(SoundAsset* sound) {
  if (sound == nullptr) return;
  for (SoundAsset*& slot : deletions_) {
    if (slot == nullptr) {
      slot = sound;
      return;
    }
  }
  deletions_.push_back(sound);
}

bool COggAudio::Deleting(const SoundAsset* sound) const {
  return sound != nullptr && std::find(deletions_.begin(), deletions_.end(), sound) != deletions_.end();
}

int32_t COggAudio::PendingDeletions() const {
  int32_t n = 0;
  // Emptied slots stay in the list, so its size would count too many.
  for (const SoundAsset* sound : deletions_) n += sound != nullptr ? 1 : 0;
  return n;
}

// Leaves everything empty, so Init and the destructor can both call it, even with nothing started.
void COggAudio::Shutdown() {
  for (OggStreamGroup* group : streamGroups_) {
    StopGroupThread(group, group->first);
    delete group;
  }
  streamGroups_.clear();
  for (int32_t i = 0; i < static_cast<int32_t>(syncGroups_.size()); ++i) {
    if (syncGroups_[static_cast<size_t>(i)] != nullptr) FreeSyncGroup(i);
  }
  syncGroups_.clear();
  syncCount_ = 0;
  // No channel streams any more: what was waiting for its end goes now.
  for (SoundAsset*& sound : deletions_) {
    if (sound == nullptr) continue;
    SoundAsset_Release(sound);
    delete sound;
  }
  deletions_.clear();
  voiceSources_.clear();
  channelCount_ = 0;
}
