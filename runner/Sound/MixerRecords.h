#pragma once
// The mixer's records. Readable directly while the context mutex is held: the audio debug
// overlay walks the active source list this way.
#include <cstdint>

#include "runner/Sound/AL.h"

struct Mutex;
class ALCdevice_struct;

struct ALbuffer {
  ALbuffer* next = nullptr;  // context buffer list
  ALbuffer* prev = nullptr;
  ALbuffer* queueNext = nullptr;  // queue of the source it is queued on (one queue at a time)
  ALbuffer* queuePrev = nullptr;
  struct ALsource* queueOwner = nullptr;  // the source whose queue holds it, if any
  const uint8_t* data = nullptr;  // the caller's samples: never copied
  int32_t size = 0;               // bytes
  ALenum format = 0;
  int32_t rate = 0;  // Hz
  int32_t frameSize = 0;
  int32_t channels = 0;
  int32_t bytesPerSample = 0;
  uint32_t length = 0;  // frames
  uint32_t flags = 0;   // bit 0: owns its data (freed through the memory manager)
  ALint id = 0;
  const char* name = nullptr;  // "test" until alBufferSetName
};

constexpr uint32_t kALBufferOwnsData = 1u;

struct ALsource {
  ALsource* next = nullptr;  // active list; also chains the free list
  ALsource* prev = nullptr;
  ALbuffer* queueFirst = nullptr;
  ALbuffer* queueLast = nullptr;
  int32_t buffersQueued = 0;
  int32_t buffersProcessed = 0;
  uint32_t listenerMask = 1;
  ALint id = 0;
  ALenum state = AL_INITIAL;
  uint8_t justStarted = 0;
  uint8_t directChannels = 0;
  float previousGains[10] = {};  // nine channel gains and the pitch factor of the last pass
  uint64_t startTime = 0;        // microseconds
  int32_t mixOffset = 0;         // frames
  float pitch = 1.0f;
  float appliedGain = 1.0f;
  float gain = 1.0f;
  float coneOuterGain = 0.0f;
  float minGain = 0.0f;
  float maxGain = 1.0f;
  float coneInnerAngle = 360.0f;
  float coneOuterAngle = 360.0f;
  float referenceDistance = 1.0f;
  float maxDistance = 3.402823466e+38f;
  float rolloffFactor = 1.0f;
  float position[3] = {};
  float velocity[3] = {};
  float direction[3] = {};
  uint8_t headRelative = 0;
  uint8_t looping = 0;
  ALenum distanceModel = AL_INVERSE_DISTANCE_CLAMPED;
  uint32_t frameIndex = 0;
  uint32_t fraction = 0;  // 14 fractional bits
  float dopplerFactor = 1.0f;
  ALbuffer* buffer = nullptr;  // current buffer
  float pitchFactor = 1.0f;    // of the current pass
  ALenum sourceType = AL_UNDETERMINED;
};

struct ALlistener {
  float position[3] = {0.0f, 0.0f, 0.0f};
  float velocity[3] = {0.0f, 0.0f, 0.0f};
  float up[3] = {0.0f, 1.0f, 0.0f};
  float at[3] = {0.0f, 0.0f, -1.0f};
  float gain = 1.0f;
};

struct ALCcontext {
  ALlistener listener;
  ALenum distanceModel = 0;
  float dopplerFactor = 1.0f;
  float dopplerVelocity = 1.0f;
  float speedOfSound = 343.3f;
  uint32_t playListenerMask = 1;
  Mutex* mutex = nullptr;  // "ALC", re-entrant
  ALsource* sourceFirst = nullptr;  // active list, newest last
  ALsource* sourceLast = nullptr;
  ALint nextSourceId = 1;
  ALsource* freeSources = nullptr;  // last freed first
  ALbuffer* bufferFirst = nullptr;  // newest last
  ALbuffer* bufferLast = nullptr;
  ALint nextBufferId = 1;
  ALCdevice_struct* device = nullptr;
  uint64_t lastPassTime = 0;  // microseconds; 0 until the first mixing pass
};
