// Buffers: records over the caller's samples, their formats, and buffers made from PCM and
// from WAV file images.
#include <cstring>

#include "runner/Code/CountedString.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Sound/Mixer.h"
#include "runner/Sound/MixerInternal.h"
#include "runner/Sound/WavImage.h"

namespace {

// Creates, fills, queries and deletes the mixer's buffer records. A record points at samples it
// does not copy, and BufferData sets that pointer together with the layout values the resamplers
// read, once its input has passed the checks. The calls that take an id hold MixerLock from the
// lookup to the last use, so no mixing pass sees a half-written record. Samples are freed with the
// record only when it is flagged as their owner, and a name is freed unless it is the shared
// default.
const char kDefaultName[] = "test";

bool AcceptedFormat(ALenum format) {
  switch (format) {
    case AL_FORMAT_MONO8: case AL_FORMAT_MONO16: case AL_FORMAT_STEREO8: case AL_FORMAT_STEREO16:
    case AL_FORMAT_MONO_FLOAT32: case AL_FORMAT_STEREO_FLOAT32:
    case AL_FORMAT_MONO_DOUBLE: case AL_FORMAT_STEREO_DOUBLE: return true;
    default: return false;
  }
}

void FreeName(ALbuffer* buffer) {
  if (buffer->name != kDefaultName) MemFree(const_cast<char*>(buffer->name));
  buffer->name = kDefaultName;
}

void FreeOwnedData(ALbuffer* buffer) {
  if ((buffer->flags & kALBufferOwnsData) != 0) MemFree(const_cast<uint8_t*>(buffer->data));
  buffer->flags &= ~kALBufferOwnsData;
}

void UnlinkFromQueue(ALsource* source, ALbuffer* buffer) {
  // Processed buffers are the first ones of the queue.
  int32_t position = 0;
  // Counts the buffers ahead of this one, to learn whether it was already processed. With A, B and
  // C queued and one processed, removing A (position 0) lowers the processed count to 0, while
  // removing C (position 2) leaves it at 1.
  for (ALbuffer* b = source->queueFirst; b != nullptr && b != buffer; b = b->queueNext) ++position;
  if (buffer->queuePrev != nullptr) buffer->queuePrev->queueNext = buffer->queueNext;
  else source->queueFirst = buffer->queueNext;
  if (buffer->queueNext != nullptr) buffer->queueNext->queuePrev = buffer->queuePrev;
  else source->queueLast = buffer->queuePrev;
  buffer->queueNext = nullptr;
  buffer->queuePrev = nullptr;
  buffer->queueOwner = nullptr;
  --source->buffersQueued;
  if (position < source->buffersProcessed) --source->buffersProcessed;
}

void DetachFrom(ALsource* list, ALbuffer* buffer) {
  for (ALsource* s = list; s != nullptr; s = s->next) {
    if (s->buffer == buffer) {
      // The source's state stays as it is; mixing and advancing both skip a source without a
      // buffer.
      s->buffer = nullptr;
      s->frameIndex = 0;
      s->fraction = 0;
    }
    if (buffer->queueOwner == s) UnlinkFromQueue(s, buffer);
  }
}

// alBufferData's checks and store; returns the error it recorded, or AL_NO_ERROR.
ALenum BufferData(ALbuffer* b, ALenum format, const void* data, ALint size, ALint rate) {
  ALenum error = AL_NO_ERROR;
  const ALFormatInfo info = AL_FormatInfo(format);
  // The format is judged before the remainder is taken, so the divisor comes from an accepted
  // format. 16-bit stereo has 4-byte frames, so 4002 bytes are refused.
  if (size <= 0) error = AL_INVALID_VALUE;
  else if (!AcceptedFormat(format)) error = AL_INVALID_ENUM;
  else if (size % (info.channels * info.bytes) != 0) error = AL_INVALID_VALUE;
  else if (data == nullptr) error = AL_INVALID_VALUE;  // the mixer would read through it
  if (error != AL_NO_ERROR) {
    Mixer_SetError(error);
    return error;
  }
  // Owned samples being replaced are the buffer's to free; the new ones stay the caller's.
  if (b->data != data) FreeOwnedData(b);
  // When the caller passes the pointer already held, nothing was freed above, so the samples stay
  // readable and the ownership flag is kept.
  b->data = static_cast<const uint8_t*>(data);
  b->size = size;
  b->format = format;
  b->rate = rate;
  b->channels = info.channels;
  b->bytesPerSample = info.bytes;
  b->frameSize = info.channels * info.bytes;
  // The length counts frames, not bytes: 4000 bytes of 16-bit stereo make 1000.
  b->length = static_cast<uint32_t>(size / b->frameSize);
  return AL_NO_ERROR;
}

}  // namespace

void Mixer_FreeBufferRecord(ALbuffer* buffer) {
  FreeOwnedData(buffer);
  FreeName(buffer);
  delete buffer;
}

void Mixer_DetachBuffer(ALCcontext* context, ALbuffer* buffer) {
  DetachFrom(context->sourceFirst, buffer);
  // Records of deleted sources are searched too, so that none comes back into use with a pointer
  // to a freed buffer.
  DetachFrom(context->freeSources, buffer);
}

void alGenBuffers(ALint n, ALint* ids) {
  MixerLock lock;
  ALCcontext* context = lock.context;
  if (context == nullptr || n <= 0) return;
  if (ids == nullptr) {
    Mixer_SetError(AL_INVALID_VALUE);
    return;
  }
  for (ALint i = 0; i < n; ++i) {
    auto* b = new ALbuffer();
    b->name = kDefaultName;
    b->id = context->nextBufferId++;
    Mixer_Append(&context->bufferFirst, &context->bufferLast, b);
    ids[i] = b->id;
  }
}

void alDeleteBuffers(ALint n, const ALint* ids) {
  MixerLock lock;
  ALCcontext* context = lock.context;
  if (context == nullptr || n <= 0 || ids == nullptr) return;
  for (ALint i = 0; i < n; ++i) {
    ALbuffer* b = Mixer_FindBuffer(context, ids[i]);
    if (b == nullptr) continue;
    // Under the mutex no mixing pass runs: once the sources let go, nothing reads it again.
    Mixer_DetachBuffer(context, b);
    Mixer_Unlink(&context->bufferFirst, &context->bufferLast, b);
    Mixer_FreeBufferRecord(b);
  }
}

void alBufferData(ALint id, ALenum format, const void* data, ALint size, ALint rate) {
  MixerLock lock;
  if (lock.context == nullptr) return;
  if (ALbuffer* b = Mixer_FindBuffer(lock.context, id)) BufferData(b, format, data, size, rate);
}

void alBufferMarkOwned(ALint id) {
  MixerLock lock;
  if (lock.context == nullptr) return;
  // The samples will be released with MemFree, so they must come from the matching allocator.
  // BufferData also frees them when other samples replace them.
  if (ALbuffer* b = Mixer_FindBuffer(lock.context, id)) b->flags |= kALBufferOwnsData;
}

void alBufferSetName(ALint id, const char* name) {
  MixerLock lock;
  if (lock.context == nullptr) return;
  ALbuffer* b = Mixer_FindBuffer(lock.context, id);
  if (b == nullptr) return;
  // This puts the default name back, which is what a null name then leaves in place.
  FreeName(b);
  if (name != nullptr) b->name = String_Duplicate(name);
}

void alGetBufferi(ALint id, ALenum param, ALint* out) {
  MixerLock lock;
  if (lock.context == nullptr) return;
  const ALbuffer* b = Mixer_FindBuffer(lock.context, id);
  if (!Mixer_CanAnswer(b, out)) return;
  switch (param) {
    case AL_FREQUENCY: *out = b->rate; break;
    case AL_BITS: *out = b->bytesPerSample * 8; break;
    case AL_CHANNELS: *out = b->channels; break;
    case AL_SIZE: *out = b->size; break;
    default: Mixer_SetError(AL_INVALID_ENUM); break;
  }
}

bool alIsBuffer(ALint id) {
  MixerLock lock;
  if (lock.context == nullptr) return false;
  return Mixer_FindBuffer(lock.context, id) != nullptr;
}

ALint alutCreateBufferFromPCM(const void* data, ALint size, ALint channels, ALint bits, float rate) {
  MixerLock lock;
  if (lock.context == nullptr) return 0;
  ALenum format = 0;
  if (channels == 1 && bits == 8) format = AL_FORMAT_MONO8;
  else if (channels == 1 && bits == 16) format = AL_FORMAT_MONO16;
  else if (channels == 2 && bits == 8) format = AL_FORMAT_STEREO8;
  else if (channels == 2 && bits == 16) format = AL_FORMAT_STEREO16;
  else return 0;
  // A rate the integer field cannot hold would make the conversion undefined.
  if (!(rate >= 0.0f && rate < 2147483648.0f)) {
    // A NaN rate lands here as well, since it fails both comparisons.
    Mixer_SetError(AL_INVALID_VALUE);
    return 0;
  }
  ALint id = 0;
  // alGenBuffers takes the mixer lock again while this function holds it, so the lock must allow
  // nesting in one thread. Holding it throughout keeps other threads from deleting the new buffer
  // before it is filled.
  alGenBuffers(1, &id);
  if (id == 0) return 0;
  if (BufferData(Mixer_FindBuffer(lock.context, id), format, data, size, static_cast<ALint>(rate)) != AL_NO_ERROR) {
    // A refused buffer has no id to give back, so nobody else could ever delete it.
    alDeleteBuffers(1, &id);
    return 0;
  }
  return id;
}

ALint alutCreateBufferFromFileImage(const void* data, ALint size) {
  WavReader reader;
  // A null or empty image is passed on as zero available bytes, so the reader is told there is
  // nothing behind the pointer.
  reader.available = data != nullptr && size > 0 ? size : 0;
  reader.cursor = static_cast<const uint8_t*>(data);
  return WavImage_Read(&reader);
}
