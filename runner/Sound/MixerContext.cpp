// The mixer's context, its last-error word, the listener and the lookups every operation uses.
#include <atomic>
#include <cmath>

#include "runner/Sound/Mixer.h"
#include "runner/Sound/MixerInternal.h"
#include "runner/Support/Mutex.h"

std::atomic<uint64_t> Audio_CurrentTime{0};

namespace {

// Written under the context mutex, read and cleared by alGetError without it.
std::atomic<ALenum> g_lastError{AL_NO_ERROR};
// Which context every operation works on. Operations without one return quietly and leave the
// error word untouched.
std::atomic<ALCcontext*> g_current{nullptr};

constexpr uint32_t kMaxStep = 1u << 30;

}  // namespace

// Gives channels and bytes per sample; their product is one frame's size, so AL_FORMAT_STEREO16
// yields {2, 2}, or 4 bytes. An unknown format yields {0, 0}, so check for zero before dividing by
// either number.
ALFormatInfo AL_FormatInfo(ALenum format) {
  switch (format) {
    case AL_FORMAT_MONO8: return {1, 1};
    case AL_FORMAT_MONO16: return {1, 2};
    case AL_FORMAT_STEREO8: return {2, 1};
    case AL_FORMAT_STEREO16: return {2, 2};
    case AL_FORMAT_MONO_FLOAT32: return {1, 4};
    case AL_FORMAT_STEREO_FLOAT32: return {2, 4};
    case AL_FORMAT_MONO_DOUBLE: return {1, 8};
    case AL_FORMAT_STEREO_DOUBLE: return {2, 8};
    case AL_FORMAT_QUAD8: case AL_FORMAT_QUAD8_ALT: return {4, 1};
    case AL_FORMAT_QUAD16: case AL_FORMAT_QUAD16_ALT: return {4, 2};
    case AL_FORMAT_QUAD32: return {4, 4};
    case AL_FORMAT_51CHN8: return {6, 1};
    case AL_FORMAT_51CHN16: return {6, 2};
    case AL_FORMAT_51CHN32: return {6, 4};
    case AL_FORMAT_61CHN8: return {7, 1};
    case AL_FORMAT_61CHN16: return {7, 2};
    case AL_FORMAT_61CHN32: return {7, 4};
    case AL_FORMAT_71CHN8: return {8, 1};
    case AL_FORMAT_71CHN16: return {8, 2};
    case AL_FORMAT_71CHN32: return {8, 4};
    default: return {0, 0};
  }
}

ALCcontext* Mixer_CurrentContext() { return g_current.load(std::memory_order_acquire); }

void Mixer_SetError(ALenum error) { g_lastError.store(error, std::memory_order_relaxed); }

// The context is read once and kept, so the destructor unlocks the same mutex that was locked here
// even if another context becomes current in between.
MixerLock::MixerLock() : context(Mixer_CurrentContext()) {
  if (context != nullptr) Mutex_Lock(context->mutex);
}

MixerLock::~MixerLock() {
  if (context != nullptr) Mutex_Unlock(context->mutex);
}

// Walks only the active list. A deleted source keeps its id on the free list but is not found here
// until alGenSources hands it out again.
ALsource* Mixer_FindSource(const ALCcontext* context, ALint id) {
  for (ALsource* s = context->sourceFirst; s != nullptr; s = s->next) {
    if (s->id == id) return s;
  }
  return nullptr;
}

ALbuffer* Mixer_FindBuffer(const ALCcontext* context, ALint id) {
  // Ids start at 1, so 0 means no buffer; alSourcei relies on this to clear a source's AL_BUFFER.
  if (id == 0) return nullptr;
  for (ALbuffer* b = context->bufferFirst; b != nullptr; b = b->next) {
    if (b->id == id) return b;
  }
  return nullptr;
}

uint32_t Mixer_Step(float pitchFactor, float pitch, int32_t bufferRate, int32_t deviceRate) {
  if (deviceRate <= 0) return 0;
  // 16384 is 2^14, one whole source frame. A 24000 Hz buffer on a 48000 Hz device with both
  // pitches 1 gives 0.5 * 16384 = 8192, half a frame per output frame.
  const float step = pitchFactor * pitch * static_cast<float>(bufferRate) / static_cast<float>(deviceRate) * 16384.0f;
  if (!(step > 0.0f)) return 0;  // also NaN
  // The bound is tested before the cast, because converting a float too large for uint32_t is
  // undefined; infinity ends here too.
  if (step >= static_cast<float>(kMaxStep)) return kMaxStep;
  return static_cast<uint32_t>(step);
}

ALCcontext* alcCreateContext(ALCdevice_struct* device, const ALint* /*attributes*/) {
  auto* context = new ALCcontext();
  context->mutex = Mutex_Create("ALC");
  context->device = device;
  return context;
}

void alcDestroyContext(ALCcontext* context) {
  if (context == nullptr) return;
  // Cleared before anything is freed, so later operations find no context instead of a dangling
  // one. Another context that is current stays so.
  if (g_current.load() == context) g_current.store(nullptr);
  auto freeSources = [](ALsource* s) {
    while (s != nullptr) {
      ALsource* next = s->next;
      Mixer_FreeSourceRecord(s);
      s = next;
    }
  };
  freeSources(context->sourceFirst);
  // Deleted sources are only moved to this list, so their records are released here.
  freeSources(context->freeSources);
  for (ALbuffer* b = context->bufferFirst; b != nullptr;) {
    ALbuffer* next = b->next;
    Mixer_FreeBufferRecord(b);
    b = next;
  }
  Mutex_Destroy(context->mutex);
  delete context->mutex;
  delete context;
}

bool alcMakeContextCurrent(ALCcontext* context) {
  // Null is accepted and leaves no context current. The release store pairs with the acquire load
  // in Mixer_CurrentContext, so a thread that sees the pointer also sees the fields filled in
  // before it.
  g_current.store(context, std::memory_order_release);
  return true;
}

ALCcontext* alcGetCurrentContext() { return Mixer_CurrentContext(); }

ALCdevice_struct* alcGetContextsDevice(ALCcontext* context) { return context != nullptr ? context->device : nullptr; }

void alcSetPlayListenerMask(uint32_t mask) {
  MixerLock lock;
  // Takes effect at the next alSourcePlay, which copies the mask into the source; sources already
  // playing keep theirs.
  if (lock.context != nullptr) lock.context->playListenerMask = mask;
}

void alcProcessContext() {}

// Reading and clearing are one atomic step, so an error stored by another thread at that moment is
// not lost between them.
ALenum alGetError() { return g_lastError.exchange(AL_NO_ERROR, std::memory_order_relaxed); }

void alDistanceModel(ALenum model) {
  MixerLock lock;
  if (lock.context == nullptr) return;
  if (model == AL_NONE || (model >= AL_INVERSE_DISTANCE && model <= AL_EXPONENT_DISTANCE_CLAMPED)) {
    lock.context->distanceModel = model;
  } else {
    Mixer_SetError(AL_INVALID_VALUE);
  }
}

void alListener3f(ALenum param, float x, float y, float z) {
  MixerLock lock;
  if (lock.context == nullptr) return;
  ALlistener& listener = lock.context->listener;
  float* target = nullptr;
  if (param == AL_POSITION) target = listener.position;
  else if (param == AL_VELOCITY) target = listener.velocity;
  Mixer_Store3(target, x, y, z);
}

void alListenerf(ALenum param, float value) {
  MixerLock lock;
  if (lock.context == nullptr) return;
  if (param != AL_GAIN) {
    Mixer_SetError(AL_INVALID_ENUM);
  } else if (!(value >= 0.0f)) {
    Mixer_SetError(AL_INVALID_VALUE);
  } else {
    lock.context->listener.gain = value;
  }
}

void alListenerfv(ALenum param, const float* values) {
  MixerLock lock;
  if (lock.context == nullptr) return;
  if (values == nullptr) {
    Mixer_SetError(AL_INVALID_VALUE);
    return;
  }
  switch (param) {
    case AL_POSITION:
    // Locks the context mutex a second time on this thread, which works only because that mutex is
    // re-entrant.
    case AL_VELOCITY: alListener3f(param, values[0], values[1], values[2]); break;
    case AL_GAIN: alListenerf(param, values[0]); break;
    // Reads six floats, the at vector first and then up, and stores them as given without
    // normalising.
    case AL_ORIENTATION: {
      ALlistener& listener = lock.context->listener;
      for (int i = 0; i < 3; ++i) {
        listener.at[i] = values[i];
        listener.up[i] = values[3 + i];
      }
      break;
    }
    default: Mixer_SetError(AL_INVALID_ENUM); break;
  }
}
