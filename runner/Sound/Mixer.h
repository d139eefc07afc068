#pragma once
// The runner's software mixer: one context with a listener, sources that play buffers or
// queues of buffers, and one process-wide last-error word. Every operation except the
// context calls and alGetError works on the current context and holds its mutex throughout.
#include <atomic>
#include <cstdint>

#include "runner/Sound/AL.h"

class ALCdevice_struct;
struct ALCcontext;

// The audio tick's clock reading, taken at the start of every tick; alSourcePlay stamps a
// source's start time with it so mixing can start the source part-way into a block. The Ogg
// threads start the sources they refill, so they read it while the game thread's tick writes it.
extern std::atomic<uint64_t> Audio_CurrentTime;

// Context and errors.
ALCcontext* alcCreateContext(ALCdevice_struct* device, const ALint* attributes);
// Frees the context with its sources, buffers (owned data too) and mutex.
void alcDestroyContext(ALCcontext* context);
bool alcMakeContextCurrent(ALCcontext* context);
ALCcontext* alcGetCurrentContext();
ALCdevice_struct* alcGetContextsDevice(ALCcontext* context);
void alcSetPlayListenerMask(uint32_t mask);
void alcProcessContext();
ALenum alGetError();
void alDistanceModel(ALenum model);

// Listener.
void alListener3f(ALenum param, float x, float y, float z);
void alListenerf(ALenum param, float value);
void alListenerfv(ALenum param, const float* values);

// Sources. A context makes at most this many source records (deleted ones are reused); past
// that alGenSources leaves the rest of the ids as they were and reports AL_OUT_OF_MEMORY.
constexpr ALint kMixerMaxSources = 16384;
void alGenSources(ALint n, ALint* ids);
void alDeleteSources(ALint n, const ALint* ids);
void alSourcef(ALint id, ALenum param, float value);
void alSourcei(ALint id, ALenum param, ALint value);
void alSource3f(ALint id, ALenum param, float x, float y, float z);
void alGetSourcef(ALint id, ALenum param, float* out);
void alGetSourcei(ALint id, ALenum param, ALint* out);
void alSourcePlay(ALint id);
void alSourcePause(ALint id);
void alSourceStop(ALint id);
void alSourceQueueBuffers(ALint id, ALint n, const ALint* ids);
void alSourceUnqueueBuffers(ALint id, ALint n, ALint* ids);
void alSourceSetListenerMask(ALint id, uint32_t mask);

// Buffers. A buffer points at the caller's samples; the caller keeps them alive until the
// buffer is deleted or refilled, or hands them over with alBufferMarkOwned.
void alGenBuffers(ALint n, ALint* ids);
// Sources still playing a deleted buffer lose it first, so the caller may free the samples
// as soon as this returns.
void alDeleteBuffers(ALint n, const ALint* ids);
void alBufferData(ALint id, ALenum format, const void* data, ALint size, ALint rate);
void alBufferMarkOwned(ALint id);
void alBufferSetName(ALint id, const char* name);
void alGetBufferi(ALint id, ALenum param, ALint* out);
bool alIsBuffer(ALint id);
// A new buffer over PCM samples (1 or 2 channels, 8 or 16 bits); its id, or 0.
ALint alutCreateBufferFromPCM(const void* data, ALint size, ALint channels, ALint bits, float rate);
// A new buffer over the data chunk of a RIFF WAVE image (not copied); its id, or 0.
ALint alutCreateBufferFromFileImage(const void* data, ALint size);

// Devices. alutInit opens the output device (the silent one when the system endpoint cannot
// be used), creates the one context and makes it current; alutExit undoes it.
bool alutInit(int* argumentCount, char** arguments);
bool alutExit();
bool alut_IsOpen();
// Always a usable output device, running; the name is ignored.
ALCdevice_struct* alcOpenDevice(const char* name);
bool alcCloseDevice(ALCdevice_struct* device);
// Opens a name from the last capture list of alcGetString(null, ALC_CAPTURE_DEVICE_SPECIFIER).
ALCdevice_struct* alcCaptureOpenDevice(const char* name);
bool alcCaptureCloseDevice(ALCdevice_struct* device);
void alcCaptureStart(ALCdevice_struct* device);
void alcCaptureStop(ALCdevice_struct* device);
void alcCaptureSamples(ALCdevice_struct* device, void* dst, ALint count);
void alcGetIntegerv(ALCdevice_struct* device, ALenum param, ALint size, ALint* out);
const char* alcGetString(ALCdevice_struct* device, ALenum param);
