// Sources: generation and reuse, parameters, playing state and buffer queues.
#include <cmath>
#include <cstdint>

#include "runner/Sound/Mixer.h"
#include "runner/Sound/MixerInternal.h"

namespace {

// Truncation of a non-negative float into a frame index; saturates instead of overflowing.
uint32_t ToFrameIndex(double value) {
  if (!(value > 0.0)) return 0;
  if (value >= 4294967295.0) return UINT32_MAX;
  return static_cast<uint32_t>(value);
}

// Truncation of a float into an int32 result; saturates (the default maximum distance is the
// largest finite float) and reads NaN as 0.
ALint ToInt(float value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0f) return INT32_MAX;
  if (value <= -2147483648.0f) return INT32_MIN;
  return static_cast<ALint>(value);
}

bool InRange(float value, float low, float high) { return value >= low && value <= high; }  // NaN fails
bool NotNegative(float value) { return value >= 0.0f; }

bool PlayingOrPaused(const ALsource* source) { return source->state == AL_PLAYING || source->state == AL_PAUSED; }

// The float parameters a getter reads; false for an unknown parameter.
bool ReadFloat(const ALsource* source, ALenum param, float* out) {
  switch (param) {
    case AL_CONE_INNER_ANGLE: *out = source->coneInnerAngle; return true;
    case AL_CONE_OUTER_ANGLE: *out = source->coneOuterAngle; return true;
    case AL_PITCH: *out = source->pitch; return true;
    case AL_GAIN: *out = source->appliedGain; return true;
    case AL_MIN_GAIN: *out = source->minGain; return true;
    case AL_MAX_GAIN: *out = source->maxGain; return true;
    case AL_REFERENCE_DISTANCE: *out = source->referenceDistance; return true;
    case AL_ROLLOFF_FACTOR: *out = source->rolloffFactor; return true;
    case AL_CONE_OUTER_GAIN: *out = source->coneOuterGain; return true;
    case AL_MAX_DISTANCE: *out = source->maxDistance; return true;
    case AL_DOPPLER_FACTOR: *out = source->dopplerFactor; return true;
    case AL_SEC_OFFSET:
      // Without a current buffer (or with a rate of 0) there is no time to give.
      *out = PlayingOrPaused(source) && source->buffer != nullptr && source->buffer->rate > 0
                 ? static_cast<float>(source->frameIndex) / static_cast<float>(source->buffer->rate)
                 : 0.0f;
      return true;
    case AL_SAMPLE_OFFSET: *out = PlayingOrPaused(source) ? static_cast<float>(source->frameIndex) : 0.0f; return true;
    case AL_BYTE_OFFSET: *out = 0.0f; return true;
    default: return false;
  }
}

}  // namespace

void Mixer_FreeSourceRecord(ALsource* source) { delete source; }

void alGenSources(ALint n, ALint* ids) {
  MixerLock lock;
  ALCcontext* context = lock.context;
  if (context == nullptr || n <= 0) return;
  if (ids == nullptr) {
    Mixer_SetError(AL_INVALID_VALUE);
    return;
  }
  for (ALint i = 0; i < n; ++i) {
    ALsource* source = context->freeSources;
    if (source != nullptr) {
      // A reused record keeps its id and every field it had when deleted.
      context->freeSources = source->next;
    } else if (context->nextSourceId > kMixerMaxSources) {
      // A script's channel count is any integer: records for all of them would take the memory.
      Mixer_SetError(AL_OUT_OF_MEMORY);
      return;
    } else {
      source = new ALsource();
      source->id = context->nextSourceId++;
    }
    Mixer_Append(&context->sourceFirst, &context->sourceLast, source);
    ids[i] = source->id;
  }
}

void alDeleteSources(ALint n, const ALint* ids) {
  MixerLock lock;
  ALCcontext* context = lock.context;
  if (context == nullptr || n <= 0 || ids == nullptr) return;
  for (ALint i = 0; i < n; ++i) {
    ALsource* source = Mixer_FindSource(context, ids[i]);
    if (source == nullptr) continue;
    Mixer_Unlink(&context->sourceFirst, &context->sourceLast, source);
    source->next = context->freeSources;
    context->freeSources = source;
  }
}

void alSourcef(ALint id, ALenum param, float value) {
  MixerLock lock;
  if (lock.context == nullptr) return;
  ALsource* s = Mixer_FindSource(lock.context, id);
  if (s == nullptr) return;
  bool ok = true;
  switch (param) {
    case AL_CONE_INNER_ANGLE: if ((ok = InRange(value, 0.0f, 360.0f))) s->coneInnerAngle = value; break;
    case AL_CONE_OUTER_ANGLE: if ((ok = InRange(value, 0.0f, 360.0f))) s->coneOuterAngle = value; break;
    case AL_PITCH: if ((ok = NotNegative(value))) s->pitch = value < 0.001f ? 0.001f : value; break;
    case AL_GAIN: if ((ok = NotNegative(value))) s->gain = value; break;
    case AL_MIN_GAIN: if ((ok = InRange(value, 0.0f, 1.0f))) s->minGain = value; break;
    case AL_MAX_GAIN: if ((ok = InRange(value, 0.0f, 1.0f))) s->maxGain = value; break;
    case AL_REFERENCE_DISTANCE: if ((ok = NotNegative(value))) s->referenceDistance = value; break;
    case AL_ROLLOFF_FACTOR: if ((ok = NotNegative(value))) s->rolloffFactor = value; break;
    case AL_CONE_OUTER_GAIN: if ((ok = InRange(value, 0.0f, 1.0f))) s->coneOuterGain = value; break;
    case AL_MAX_DISTANCE: if ((ok = NotNegative(value))) s->maxDistance = value; break;
    case AL_DOPPLER_FACTOR: if ((ok = InRange(value, 0.0f, 1.0f))) s->dopplerFactor = value; break;
    case AL_SEC_OFFSET:
      // Needs the current buffer's rate; without one nothing changes.
      if ((ok = NotNegative(value)) && s->buffer != nullptr) {
        s->frameIndex = ToFrameIndex(static_cast<double>(value * static_cast<float>(s->buffer->rate)));
      }
      break;
    case AL_SAMPLE_OFFSET: if ((ok = NotNegative(value))) s->frameIndex = ToFrameIndex(value); break;
    case AL_BYTE_OFFSET: ok = NotNegative(value); break;
    default: Mixer_SetError(AL_INVALID_ENUM); return;
  }
  if (!ok) Mixer_SetError(AL_INVALID_VALUE);
}

void alSourcei(ALint id, ALenum param, ALint value) {
  MixerLock lock;
  if (lock.context == nullptr) return;
  ALsource* s = Mixer_FindSource(lock.context, id);
  if (s == nullptr) return;
  switch (param) {
    case AL_SOURCE_RELATIVE:
    case AL_LOOPING:
      if (value != 0 && value != 1) {
        Mixer_SetError(AL_INVALID_VALUE);
      } else if (param == AL_LOOPING) {
        s->looping = static_cast<uint8_t>(value);
      } else {
        s->headRelative = static_cast<uint8_t>(value);
      }
      break;
    case AL_BUFFER:
      if (s->state != AL_INITIAL && s->state != AL_STOPPED) {
        Mixer_SetError(AL_INVALID_VALUE);
        break;
      }
      s->buffer = Mixer_FindBuffer(lock.context, value);
      if (s->buffer == nullptr) s->buffersProcessed = 0;
      s->frameIndex = 0;
      break;
    case AL_DISTANCE_MODEL: s->distanceModel = value; break;
    case AL_DIRECT_CHANNELS: s->directChannels = value != 0 ? 1 : 0; break;
    default: Mixer_SetError(AL_INVALID_ENUM); break;
  }
}

void alSource3f(ALint id, ALenum param, float x, float y, float z) {
  MixerLock lock;
  if (lock.context == nullptr) return;
  ALsource* s = Mixer_FindSource(lock.context, id);
  if (s == nullptr) return;
  float* target = nullptr;
  if (param == AL_POSITION) target = s->position;
  else if (param == AL_DIRECTION) target = s->direction;
  else if (param == AL_VELOCITY) target = s->velocity;
  Mixer_Store3(target, x, y, z);
}

void alGetSourcef(ALint id, ALenum param, float* out) {
  MixerLock lock;
  if (lock.context == nullptr) return;
  const ALsource* s = Mixer_FindSource(lock.context, id);
  if (Mixer_CanAnswer(s, out) && !ReadFloat(s, param, out)) Mixer_SetError(AL_INVALID_ENUM);
}

void alGetSourcei(ALint id, ALenum param, ALint* out) {
  MixerLock lock;
  if (lock.context == nullptr) return;
  const ALsource* s = Mixer_FindSource(lock.context, id);
  if (!Mixer_CanAnswer(s, out)) return;
  switch (param) {
    case AL_SOURCE_RELATIVE: *out = s->headRelative; return;
    case AL_LOOPING: *out = s->looping; return;
    case AL_BUFFER: *out = s->buffer != nullptr ? 1 : 0; return;
    case AL_SOURCE_STATE: *out = s->state; return;
    case AL_BUFFERS_QUEUED: *out = s->buffersQueued; return;
    case AL_BUFFERS_PROCESSED: *out = s->buffersProcessed; return;
    case AL_SOURCE_TYPE: *out = s->sourceType; return;
    case AL_DISTANCE_MODEL: *out = s->distanceModel; return;
    case AL_CONE_INNER_ANGLE:
    case AL_CONE_OUTER_ANGLE:
    case AL_REFERENCE_DISTANCE:
    case AL_ROLLOFF_FACTOR:
    case AL_MAX_DISTANCE:
    case AL_DOPPLER_FACTOR:
    case AL_SEC_OFFSET:
    case AL_SAMPLE_OFFSET:
    case AL_BYTE_OFFSET: {
      float value = 0.0f;
      ReadFloat(s, param, &value);
      *out = ToInt(value);
      return;
    }
    default: Mixer_SetError(AL_INVALID_ENUM); return;
  }
}

void alSourcePlay(ALint id) {
  MixerLock lock;
  if (lock.context == nullptr) return;
  ALsource* s = Mixer_FindSource(lock.context, id);
  if (s == nullptr) return;
  const ALenum previous = s->state;
  s->state = AL_PLAYING;
  s->listenerMask = lock.context->playListenerMask;
  s->startTime = Audio_CurrentTime;
  s->justStarted = 1;
  s->mixOffset = 0;
  if (previous != AL_PAUSED) {
    s->frameIndex = 0;
    s->fraction = 0;
  }
  // A source stopped part-way through its queue counts every buffer as played while one is still
  // current: played on from there it would count more buffers played than it holds, and a buffer
  // queued after they were unqueued would never be heard. It starts its queue over instead, also
  // when more were queued since the stop. One that ran dry and was fed again goes on as it is.
  if (previous == AL_STOPPED && Mixer_QueuedOn(s->buffer, s)) {
    int32_t position = 0;
    for (const ALbuffer* b = s->queueFirst; b != s->buffer; b = b->queueNext) ++position;
    if (position < s->buffersProcessed) {
      s->buffer = s->queueFirst;
      s->buffersProcessed = 0;
    }
  }
}

void alSourcePause(ALint id) {
  MixerLock lock;
  if (lock.context == nullptr) return;
  if (ALsource* s = Mixer_FindSource(lock.context, id)) s->state = AL_PAUSED;
}

void alSourceStop(ALint id) {
  MixerLock lock;
  if (lock.context == nullptr) return;
  if (ALsource* s = Mixer_FindSource(lock.context, id)) {
    s->state = AL_STOPPED;
    s->buffersProcessed = s->buffersQueued;
  }
}

void alSourceQueueBuffers(ALint id, ALint n, const ALint* ids) {
  MixerLock lock;
  if (lock.context == nullptr) return;
  ALsource* s = Mixer_FindSource(lock.context, id);
  if (s == nullptr || n <= 0 || ids == nullptr) return;
  for (ALint i = 0; i < n; ++i) {
    ALbuffer* b = Mixer_FindBuffer(lock.context, ids[i]);
    if (b == nullptr) continue;
    if (b->queueOwner != nullptr) {
      // Its queue links are taken: queueing it again would tie the queue into a loop.
      Mixer_SetError(AL_INVALID_VALUE);
      continue;
    }
    b->queueOwner = s;
    b->queueNext = nullptr;
    b->queuePrev = s->queueLast;
    if (s->queueLast != nullptr) s->queueLast->queueNext = b;
    else s->queueFirst = b;
    s->queueLast = b;
    ++s->buffersQueued;
  }
  // Play goes on from the first buffer not yet passed. A queue that ran dry and is fed again
  // before its played buffers were unqueued would play them again, and once they were unqueued
  // the source would be left playing without a buffer, the new ones never heard.
  if (s->buffer == nullptr) {
    ALbuffer* next = s->queueFirst;
    for (int32_t i = 0; i < s->buffersProcessed && next != nullptr; ++i) next = next->queueNext;
    s->buffer = next;
  }
}

void alSourceUnqueueBuffers(ALint id, ALint n, ALint* ids) {
  MixerLock lock;
  if (lock.context == nullptr) return;
  ALsource* s = Mixer_FindSource(lock.context, id);
  if (s == nullptr || n <= 0) return;
  if (s->buffersProcessed < n || ids == nullptr) {
    Mixer_SetError(AL_INVALID_VALUE);
    return;
  }
  for (ALint i = 0; i < n && s->queueFirst != nullptr; ++i) {
    ALbuffer* b = s->queueFirst;
    s->queueFirst = b->queueNext;
    if (s->queueFirst != nullptr) s->queueFirst->queuePrev = nullptr;
    else s->queueLast = nullptr;
    b->queueNext = nullptr;
    b->queuePrev = nullptr;
    b->queueOwner = nullptr;
    ids[i] = b->id;
    if (s->buffer == b) s->buffer = nullptr;
    --s->buffersQueued;
    --s->buffersProcessed;
  }
}

void alSourceSetListenerMask(ALint id, uint32_t mask) {
  MixerLock lock;
  if (lock.context == nullptr) return;
  if (ALsource* s = Mixer_FindSource(lock.context, id)) s->listenerMask = mask;
}
