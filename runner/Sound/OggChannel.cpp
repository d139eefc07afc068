// A decoding channel: opening its sound, filling the two halves of its decode area into its
// two mixer buffers, and keeping them queued on its source.
#include <cstdarg>
#include <cstdint>
#include <cstdio>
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

OggThreadGroup::OggThreadGroup() : mutex(Mutex_Create("OggMutex")), thread(new Thread) {}

OggThreadGroup::~OggThreadGroup() {
  for (SOggChannel* channel : channels) OggChannel_Destroy(channel);
  Mutex_Destroy(mutex);
  delete mutex;
  delete thread;
}

void OggThreadGroup::Report(const char* format, ...) {
  char line[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof(line), format, args);
  va_end(args);
  Mutex_Lock(mutex);
  const size_t used = std::strlen(errorText);
  const size_t room = sizeof(errorText) - 1 - used;
  size_t n = std::strlen(line);
  if (n > room) n = room;
  std::memcpy(errorText + used, line, n);
  errorText[used + n] = '\0';
  errorPending = true;
  Mutex_Unlock(mutex);
}

void OggThreadGroup::PrintPending(int32_t index) {
  Mutex_Lock(mutex);
  if (errorPending) {
    DebugConsole->Output("(%d): %s", index, errorText);
    errorText[0] = '\0';
    errorPending = false;
  }
  Mutex_Unlock(mutex);
}

void OggThreadGroup::TakeRequests() {
  for (size_t i = 0; i < channels.size(); ++i) {
    SOggChannel* channel = channels[i];
    snapshot[i] = channel->requests;
    channel->sound = channel->pending;
    channel->requests = 0;
    // Offsets come from scripts: one past what milliseconds hold seeks as far as they reach.
    // Worked in float, as the script's seconds are: the float 0.7 lies a shade below 0.7, and
    // in double its milliseconds truncated to 699.
    const float ms = channel->seekSeconds * 1000.0f;
    channel->seekMs = ms < 2147483648.0f ? static_cast<int32_t>(ms) : INT32_MAX;
  }
}

void OggThread_SleepRestOfCycle(uint64_t started) {
  constexpr int64_t kCycleMicroseconds = 16000;
  const int64_t spent = static_cast<int64_t>(Timing_GetMicroseconds() - started);
  const int64_t rest = (kCycleMicroseconds - spent) / 1000;
  if (rest > 0) Thread_SleepMilliseconds(static_cast<int32_t>(rest));
}

SOggChannel* OggChannel_Create(ALint source, int32_t voice) {
  auto* channel = new SOggChannel;
  channel->source = source;
  channel->voice = voice;
  channel->area = static_cast<uint8_t*>(MemoryManager_Alloc(2 * kOggBlockBytes, __FILE__, __LINE__, true));
  Audio_CheckALError("SOggChannel before alGenBuffers");
  alGenBuffers(2, channel->buffers);
  Audio_CheckALError("SOggChannel alGenBuffers");
  return channel;
}

void OggChannel_Destroy(SOggChannel* channel) {
  if (channel == nullptr) return;
  OggChannel_Close(channel);
  // Deleting the buffers detaches them from any source first, so the area may go after.
  alDeleteBuffers(2, channel->buffers);
  MemoryManager_Free(channel->area);
  delete channel;
}

bool OggChannel_Open(OggThreadGroup* group, SOggChannel* channel) {
  if (channel->sound == nullptr) return false;
  char report[256];
  if (!OggStream_OpenSound(&channel->stream, channel->sound, report, sizeof(report))) {
    group->Report("%s", report);
    return false;
  }
  // The decoder interleaves every channel of the stream; only mono and stereo have a format.
  if (channel->stream.channels != 1 && channel->stream.channels != 2) {
    group->Report("Ogg stream %s has %d channels: not played\n", channel->sound->name, channel->stream.channels);
    OggStream_Close(&channel->stream);
    return false;
  }
  return true;
}

int32_t OggChannel_ReadBlock(OggThreadGroup* group, SOggChannel* channel, uint8_t* half, bool loop, bool* failed) {
  int32_t got = 0;
  bool wrapped = false;
  while (got < kOggBlockBytes) {
    const int32_t n = OggStream_Read(&channel->stream, half + got, kOggBlockBytes - got);
    if (n < 0) {
      group->Report("ov_read error: %d\n", n);
      *failed = true;
      break;
    }
    if (n == 0) {
      // A stream that gives nothing right after its wrap would loop for ever.
      if (!loop || wrapped) break;
      const int32_t result = OggStream_RawSeek(&channel->stream, 0);
      if (result != 0) {
        group->Report("ov_raw_seek error %d\n", result);
        break;
      }
      wrapped = true;
      continue;
    }
    wrapped = false;
    got += n;
  }
  return got;
}

int32_t OggChannel_FillBlock(OggThreadGroup* group, SOggChannel* channel, ALint buffer, bool loop) {
  uint8_t* half = channel->area + channel->half * kOggBlockBytes;
  bool failed = false;
  const int32_t got = OggChannel_ReadBlock(group, channel, half, loop, &failed);
  if (failed) {
    // What came before the error is dropped with the block.
    channel->half ^= 1;
    return 0;
  }
  if (got > 0) {
    const ALenum format = channel->stream.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    alBufferData(buffer, format, half, got, channel->stream.rate);
  }
  channel->half ^= 1;
  return got;
}

void OggChannel_UnqueueAll(ALint source) {
  ALint queued = 0;
  alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
  for (ALint i = 0; i < queued; ++i) {
    ALint id = 0;
    alSourceUnqueueBuffers(source, 1, &id);
  }
}

void OggChannel_MakeInactive(OggThreadGroup* group, SOggChannel* channel) {
  Mutex_Lock(group->mutex);
  // A play the game asked for after this cycle took its requests is the next cycle's to start:
  // the channel stays active for it, or the game would free its voice and sound as finished.
  if ((channel->requests & kOggPlay) == 0) channel->active = 0;
  Mutex_Unlock(group->mutex);
}

namespace {

// Plays a source on (an underrun, a seek): not a new play, so it keeps its listener mask rather
// than take the one the last play on any thread left in the mixer. One hold of the mixer, so no
// pass mixes it on another mask in between.
void PlayOn(ALint source) {
  MixerLock lock;
  const ALsource* s = lock.context != nullptr ? Mixer_FindSource(lock.context, source) : nullptr;
  if (s == nullptr) return;
  const uint32_t mask = s->listenerMask;
  alSourcePlay(source);
  alSourceSetListenerMask(source, mask);
}

// The decoder refuses a place past the stream's end and reads on from where it was: a looping
// stream goes round to that place within itself, one played once is left at its end.
void SeekStream(SOggChannel* channel, int32_t ms) {
  if (OggStream_TimeSeek(&channel->stream, ms) == 0) return;
  const int64_t total = OggStream_TimeTotal(&channel->stream);
  if (total <= 0 || ms < total) return;
  if (channel->openMode == kOggLooping && OggStream_TimeSeek(&channel->stream, ms % total) == 0) return;
  OggStream_PcmSeek(&channel->stream, OggStream_PcmTotal(&channel->stream));
}

// Fills both buffers from half 0 and queues those that got data; the count queued.
int32_t FillAndQueue(OggThreadGroup* group, SOggChannel* channel) {
  const bool loop = channel->openMode == kOggLooping;
  channel->half = 0;
  if (OggChannel_FillBlock(group, channel, channel->buffers[0], loop) == 0) return 0;
  const int32_t n = OggChannel_FillBlock(group, channel, channel->buffers[1], loop) > 0 ? 2 : 1;
  alSourceQueueBuffers(channel->source, n, channel->buffers);
  return n;
}

}  // namespace

void OggChannel_Start(OggThreadGroup* group, SOggChannel* channel, bool loop, int32_t seekMs) {
  if (!OggChannel_Open(group, channel)) {
    OggChannel_MakeInactive(group, channel);
    return;
  }
  channel->openMode = loop ? kOggLooping : kOggOnce;
  channel->refills = 0;
  alGetError();
  alSourcei(channel->source, AL_BUFFER, 0);
  if (const ALenum error = alGetError(); error != AL_NO_ERROR) group->Report("AL Error %x detaching buffer", error);
  alSourcei(channel->source, AL_LOOPING, 0);
  if (const ALenum error = alGetError(); error != AL_NO_ERROR) group->Report("AL Error %x set looping to false", error);
  if (seekMs > 0) SeekStream(channel, seekMs);
  if (FillAndQueue(group, channel) == 0) {
    OggChannel_Close(channel);
    OggChannel_MakeInactive(group, channel);
    return;
  }
  // One hold of the mixer: a mask the game thread sets meanwhile comes before or after the start.
  MixerLock lock;
  alcSetPlayListenerMask(channel->listenerMask);
  alSourcePlay(channel->source);
}

void OggChannel_Refill(OggThreadGroup* group, SOggChannel* channel) {
  ALint processed = 0;
  alGetSourcei(channel->source, AL_BUFFERS_PROCESSED, &processed);
  for (ALint i = 0; i < processed; ++i) {
    ALint buffer = 0;
    alSourceUnqueueBuffers(channel->source, 1, &buffer);
    if (buffer == 0) break;
    ++channel->refills;
    if (OggChannel_FillBlock(group, channel, buffer, channel->openMode == kOggLooping) > 0) {
      alSourceQueueBuffers(channel->source, 1, &buffer);
    } else {
      channel->openMode = kOggEnded;
    }
  }
  ALint state = 0;
  alGetSourcei(channel->source, AL_SOURCE_STATE, &state);
  if (state != AL_STOPPED) return;
  if (channel->openMode == kOggEnded) {
    OggChannel_Close(channel);
    OggChannel_MakeInactive(group, channel);
  } else {
    PlayOn(channel->source);  // an underrun: play on with what is queued
  }
}

void OggChannel_Seek(OggThreadGroup* group, SOggChannel* channel, int32_t seekMs) {
  if (!OggStream_IsOpen(&channel->stream)) return;
  ALint state = 0;
  alGetSourcei(channel->source, AL_SOURCE_STATE, &state);
  alSourceStop(channel->source);
  OggChannel_UnqueueAll(channel->source);
  channel->refills = 0;
  if (channel->openMode == kOggEnded) channel->openMode = kOggOnce;
  SeekStream(channel, seekMs);
  if (FillAndQueue(group, channel) == 0) {
    // Nothing left to play from there: the stream ends, as one whose start reads nothing. Played
    // on with no buffer, its source would never stop and its voice never be handed back.
    OggChannel_Close(channel);
    OggChannel_MakeInactive(group, channel);
    return;
  }
  PlayOn(channel->source);
  alSourcef(channel->source, AL_SAMPLE_OFFSET, 0.0f);
  if (state == AL_PAUSED) alSourcePause(channel->source);
}

void OggChannel_Close(SOggChannel* channel) {
  if (channel->openMode == kOggClosed && !OggStream_IsOpen(&channel->stream)) return;
  if (channel->source != 0) {
    alSourceStop(channel->source);
    OggChannel_UnqueueAll(channel->source);
  }
  OggStream_Close(&channel->stream);
  channel->openMode = kOggClosed;
  channel->refills = 0;
}
