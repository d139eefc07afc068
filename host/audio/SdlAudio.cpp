// Output and capture endpoints over SDL2 audio. SDL's device thread calls back at the endpoint's
// pace, so the output's fill and the capture's packet run on that thread.
#include <SDL.h>

#include <cstdlib>
#include <new>

#include "host/audio/Audio.h"

namespace host::audio {
namespace {

struct SdlOutput {
  SDL_AudioDeviceID device = 0;
  FillFn fill = nullptr;
  void* user = nullptr;
  int32_t frameBytes = 0;
};

// SDL hands over its block uncleared: a fill that writes nothing (no context is current) would
// play the block before it again.
void OutputCallback(void* user, Uint8* stream, int len) {
  auto* output = static_cast<SdlOutput*>(user);
  SDL_memset(stream, 0, static_cast<size_t>(len));
  output->fill(output->user, stream, len / output->frameBytes);
}

void SdlStart(OutputBackend* self) { SDL_PauseAudioDevice(static_cast<SdlOutput*>(self->state)->device, 0); }

// Pausing takes the device lock, so no callback runs once it returns.
void SdlStop(OutputBackend* self) { SDL_PauseAudioDevice(static_cast<SdlOutput*>(self->state)->device, 1); }

void SdlClose(OutputBackend* self) {
  auto* output = static_cast<SdlOutput*>(self->state);
  SDL_CloseAudioDevice(output->device);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  delete output;
  *self = OutputBackend{};
}

void FromSpec(const SDL_AudioSpec& spec, MixFormat* format) {
  format->rate = spec.freq;
  format->channels = spec.channels;
  format->bitsPerSample = SDL_AUDIO_BITSIZE(spec.format);
  format->isFloat = SDL_AUDIO_ISFLOAT(spec.format) != 0;
}

// The shared-mode shape: the endpoint keeps its rate; samples are always 32-bit float, which SDL
// converts to whatever the driver wants.
bool CreateSdlOutput(OutputBackend* out, MixFormat* mix, FillFn fill, void* user, std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    *error = SDL_GetError();
    return false;
  }
  auto* output = new (std::nothrow) SdlOutput;
  if (output == nullptr) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    *error = "out of memory";
    return false;
  }
  output->fill = fill;
  output->user = user;
  SDL_AudioSpec want{};
  want.freq = 48000;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  // The silent driver's thread sleeps a whole period between callbacks (two while paused), and
  // closing the device waits for it to wake: a short period lets a headless run end promptly.
  const char* driver = SDL_GetCurrentAudioDriver();
  want.samples = driver != nullptr && SDL_strcmp(driver, "dummy") == 0 ? 256 : 1024;
  want.callback = &OutputCallback;
  want.userdata = output;
  SDL_AudioSpec have{};
  output->device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (output->device == 0) {
    *error = SDL_GetError();
    delete output;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  FromSpec(have, mix);
  output->frameBytes = have.channels * static_cast<int32_t>(SDL_AUDIO_BITSIZE(have.format) / 8);
  out->name = "sdl";
  out->state = output;
  out->start = &SdlStart;
  out->stop = &SdlStop;
  out->close = &SdlClose;
  return true;
}

using CreateFn = bool (*)(OutputBackend*, MixFormat*, FillFn, void*, std::string*);
constexpr CreateFn kOutputBootstrap[] = {&CreateSdlOutput};

}  // namespace

void PreferSilentDriver() {
  const char* chosen = std::getenv("SDL_AUDIODRIVER");
  if (chosen == nullptr || *chosen == '\0') SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
}

const char* CurrentDriver() {
  const char* name = SDL_GetCurrentAudioDriver();
  return name != nullptr ? name : "";
}

bool OpenOutput(OutputBackend* out, MixFormat* mix, FillFn fill, void* user, std::string* error) {
  *out = OutputBackend{};
  for (CreateFn create : kOutputBootstrap) {
    if (create(out, mix, fill, user, error)) return true;
  }
  return false;
}

struct CaptureStream {
  SDL_AudioDeviceID device = 0;
  PacketFn packet = nullptr;
  void* user = nullptr;
  int32_t frameBytes = 0;
  SDL_AudioFormat format = 0;
};

namespace {

void CaptureCallback(void* user, Uint8* stream, int len) {
  auto* capture = static_cast<CaptureStream*>(user);
  capture->packet(capture->user, stream, len / capture->frameBytes, false);
}

// The endpoint list is only meaningful once the subsystem runs; it stays up while the runner
// may ask for names again.
bool EnsureAudio(std::string* error) {
  if (SDL_WasInit(SDL_INIT_AUDIO) != 0) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) return true;
  *error = SDL_GetError();
  return false;
}

}  // namespace

bool CaptureEndpointCount(int32_t* count, std::string* error) {
  if (!EnsureAudio(error)) return false;
  const int n = SDL_GetNumAudioDevices(1);
  if (n < 0) {
    *error = SDL_GetError();
    return false;
  }
  *count = n;
  return true;
}

bool CaptureEndpointName(int32_t index, std::string* name, std::string* error) {
  const char* text = SDL_GetAudioDeviceName(index, 1);
  if (text == nullptr) {
    *error = SDL_GetError();
    return false;
  }
  *name = text;
  return true;
}

CaptureStream* OpenCapture(int32_t index, const MixFormat& requested, int32_t bufferFrames, MixFormat* got,
                           PacketFn packet, void* user, std::string* error) {
  if (!EnsureAudio(error)) return nullptr;
  const char* name = SDL_GetAudioDeviceName(index, 1);
  if (name == nullptr) {
    *error = SDL_GetError();
    return nullptr;
  }
  auto* capture = new (std::nothrow) CaptureStream;
  if (capture == nullptr) {
    *error = "out of memory";
    return nullptr;
  }
  capture->packet = packet;
  capture->user = user;
  SDL_AudioSpec want{};
  want.freq = requested.rate;
  want.format = requested.isFloat ? AUDIO_F32SYS : (requested.bitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16SYS);
  want.channels = static_cast<Uint8>(requested.channels);
  want.samples = static_cast<Uint16>(bufferFrames > 0 && bufferFrames < 65536 ? bufferFrames : 1024);
  want.callback = &CaptureCallback;
  want.userdata = capture;
  SDL_AudioSpec have{};
  capture->device = SDL_OpenAudioDevice(name, 1, &want, &have,
                                        SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
  if (capture->device == 0) {
    *error = SDL_GetError();
    delete capture;
    return nullptr;
  }
  FromSpec(have, got);
  capture->frameBytes = have.channels * static_cast<int32_t>(SDL_AUDIO_BITSIZE(have.format) / 8);
  return capture;
}

void StartCapture(CaptureStream* stream) {
  if (stream != nullptr) SDL_PauseAudioDevice(stream->device, 0);
}

void CloseCapture(CaptureStream* stream) {
  if (stream == nullptr) return;
  SDL_CloseAudioDevice(stream->device);
  delete stream;
}

}  // namespace host::audio
