// The output devices: the system endpoint (through the host's audio output back end) and the
// silent real-time fallback.
#include <string>

#include "host/audio/Audio.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Sound/Devices.h"
#include "runner/Sound/MixerInternal.h"
#include "runner/Sound/Mixing.h"
#include "runner/Support/Timing.h"

// Connects the mixer to something that asks for sound. The endpoint device is pulled: the host
// back end calls FillFromMixer whenever it wants frames. The silent device pushes: its own thread
// works out from the clock how many blocks are due. Both paths end in aluMixBlock, which mixes in
// the rate and format held by the device, so OpenPlayback fills these in from the endpoint's mix
// format.
ALenum ALC_FormatOfMix(const host::audio::MixFormat& mix) {
  if (mix.isFloat) {
    switch (mix.channels) {
      case 2: return AL_FORMAT_STEREO_FLOAT32;
      case 4: return AL_FORMAT_QUAD32;
      case 6: return AL_FORMAT_51CHN32;
      case 7: return AL_FORMAT_61CHN32;
      case 8: return AL_FORMAT_71CHN32;
      default: return AL_FORMAT_MONO_FLOAT32;
    }
  }
  if (mix.bitsPerSample == 16) {
    switch (mix.channels) {
      case 2: return AL_FORMAT_STEREO16;
      case 4: return AL_FORMAT_QUAD16;
      case 6: return AL_FORMAT_51CHN16;
      case 7: return AL_FORMAT_61CHN16;
      case 8: return AL_FORMAT_71CHN16;
      default: return AL_FORMAT_MONO16;
    }
  }
  if (mix.bitsPerSample == 8) {
    switch (mix.channels) {
      case 2: return AL_FORMAT_STEREO8;
      case 4: return AL_FORMAT_QUAD8;
      case 6: return AL_FORMAT_51CHN8;
      case 7: return AL_FORMAT_61CHN8;
      case 8: return AL_FORMAT_71CHN8;
      default: return AL_FORMAT_MONO8;
    }
  }
  return AL_FORMAT_STEREO_FLOAT32;
}

void ALC_UseHeadlessOutput() { host::audio::PreferSilentDriver(); }

namespace {

void FillFromMixer(void* user, void* out, int32_t frames) {
  aluMixBlock(static_cast<ALCdevice_struct*>(user), out, frames);
}

}  // namespace

ALCdevice_wasapi::ALCdevice_wasapi() : backend_(new host::audio::OutputBackend) {}

// The back end holds this device as its callback argument, so playback is closed before the object
// goes away.
ALCdevice_wasapi::~ALCdevice_wasapi() {
  ClosePlayback();
  delete backend_;
}

// The name is ignored: the default endpoint is always the one opened.
bool ALCdevice_wasapi::OpenPlayback(const char*) {
  host::audio::MixFormat mix;
  std::string error;
  if (!host::audio::OpenOutput(backend_, &mix, &FillFromMixer, this, &error)) {
    Mixer_SetError(AL_INVALID_VALUE);
    return false;
  }
  rate = mix.rate;
  format = ALC_FormatOfMix(mix);
  numUpdates = 1;
  outputChannels = mix.channels;
  return true;
}

void ALCdevice_wasapi::ClosePlayback() {
  // Without a close hook no endpoint is open, so a second close or a destructor after a failed
  // open has nothing to stop.
  if (backend_->close == nullptr) return;
  StopPlayback();
  backend_->close(backend_);
}

bool ALCdevice_wasapi::StartPlayback() {
  if (backend_->start == nullptr) return true;  // no endpoint: nothing to run
  backend_->start(backend_);
  running_ = true;
  return true;
}

// Returns once the endpoint's thread no longer mixes.
void ALCdevice_wasapi::StopPlayback() {
  if (!running_) return;
  backend_->stop(backend_);
  running_ = false;
}

// The thread mixes into block_, so it is asked to stop and joined before the block is freed.
ALCdevice_null::~ALCdevice_null() {
  if (started_) {
    Thread_RequestStop(&thread_);
    Thread_Join(&thread_);
  }
  if (block_ != nullptr) MemoryManager_Free(block_);
}

bool ALCdevice_null::StartPlayback() {
  if (started_) return true;
  started_ = true;
  return Thread_Start(&thread_, &Routine, this, "ALCdevice_null thread", 1);
}

void ALCdevice_null::StopPlayback() {
  // Unlike the endpoint device this does not wait: a block may still be mixing on return. The join
  // is left to the destructor.
  if (started_) Thread_RequestStop(&thread_);
}

int32_t ALCdevice_null::MixDue(uint64_t now) {
  if (block_ == nullptr) {
    const ALFormatInfo info = AL_FormatInfo(format);
    const size_t bytes = static_cast<size_t>(updateSize) * static_cast<size_t>(info.channels * info.bytes);
    block_ = static_cast<uint8_t*>(MemoryManager_Alloc(bytes > 0 ? bytes : 1, __FILE__, __LINE__, true));
  }
  // A time before start_ would wrap round in the unsigned subtraction below.
  if (now < start_ || rate <= 0 || updateSize <= 0) return 0;
  // Counted from start_ and not from the last call, so rounding never adds up. At rate 44100 and
  // updateSize 1024, 50000 microseconds owe 2205 frames: two blocks (2048) are mixed, and the
  // third waits until 3072 are owed.
  const uint64_t owed = (now - start_) * static_cast<uint64_t>(rate) / 1000000u;
  int32_t mixed = 0;
  while (owed >= framesMixed_ + static_cast<uint64_t>(updateSize)) {
    aluMixBlock(this, block_, updateSize);
    framesMixed_ += static_cast<uint64_t>(updateSize);
    ++mixed;
  }
  blocksMixed.fetch_add(mixed);
  return mixed;
}

int32_t ALCdevice_null::Routine(Thread* thread) {
  auto* device = static_cast<ALCdevice_null*>(thread->argument);
  device->ResetClock(Timing_GetMicroseconds());
  while (thread->stopRequest.load() == 0) {
    // Sleeps only when nothing was due; after mixing, the clock is read again at once.
    if (device->MixDue(Timing_GetMicroseconds()) == 0) Thread_SleepMilliseconds(1);
  }
  return 0;
}
