#pragma once
// Shared inside the mixer's files only.
#include <cstdint>

#include "runner/Sound/AL.h"
#include "runner/Sound/MixerRecords.h"

ALCcontext* Mixer_CurrentContext();
void Mixer_SetError(ALenum error);

// Holds the current context's mutex for its lifetime; context is null without a current one.
class MixerLock {
 public:
  MixerLock();
  ~MixerLock();
  MixerLock(const MixerLock&) = delete;
  MixerLock& operator=(const MixerLock&) = delete;
  ALCcontext* const context;
};

ALsource* Mixer_FindSource(const ALCcontext* context, ALint id);
ALbuffer* Mixer_FindBuffer(const ALCcontext* context, ALint id);

// The context's source and buffer lists, linked through next and prev.
template <typename T>
void Mixer_Append(T** first, T** last, T* record) {
  record->next = nullptr;
  record->prev = *last;
  if (*last != nullptr) (*last)->next = record;
  else *first = record;
  *last = record;
}
template <typename T>
void Mixer_Unlink(T** first, T** last, T* record) {
  if (record->prev != nullptr) record->prev->next = record->next;
  else *first = record->next;
  if (record->next != nullptr) record->next->prev = record->prev;
  else *last = record->prev;
  record->next = nullptr;
  record->prev = nullptr;
}

// A getter's checks: AL_INVALID_NAME without the record, AL_INVALID_VALUE without a place for
// the answer; true when it may answer.
inline bool Mixer_CanAnswer(const void* record, const void* out) {
  if (record == nullptr) {
    Mixer_SetError(AL_INVALID_NAME);
    return false;
  }
  if (out == nullptr) {
    Mixer_SetError(AL_INVALID_VALUE);
    return false;
  }
  return true;
}

// A three-float parameter's store; a null target (the parameter has none) is AL_INVALID_ENUM.
inline void Mixer_Store3(float* target, float x, float y, float z) {
  if (target == nullptr) {
    Mixer_SetError(AL_INVALID_ENUM);
    return;
  }
  target[0] = x;
  target[1] = y;
  target[2] = z;
}

// The 14-bit fixed-point position step of one output frame. Kept within 0..2^30 (65,536 source
// frames per output frame) so position arithmetic cannot overflow on absurd pitches.
uint32_t Mixer_Step(float pitchFactor, float pitch, int32_t bufferRate, int32_t deviceRate);

// True when a source plays from a queue that holds buffer (so its successor is the next
// queued buffer).
inline bool Mixer_QueuedOn(const ALbuffer* buffer, const ALsource* source) {
  return buffer != nullptr && buffer->queueOwner == source;
}

// Takes a buffer away from every source (active or deleted) that plays or queues it.
void Mixer_DetachBuffer(ALCcontext* context, ALbuffer* buffer);
// Frees a source record with nothing else.
void Mixer_FreeSourceRecord(ALsource* source);
// Frees a buffer record (and its data when it owns it); unlinking is the caller's.
void Mixer_FreeBufferRecord(ALbuffer* buffer);
