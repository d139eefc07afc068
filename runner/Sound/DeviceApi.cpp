// Opening and closing the mixer's devices: alut start and end, output and capture devices and
// their queries.
#include <cstring>
#include <string>

#include "host/audio/Audio.h"
#include "runner/Code/Console.h"
#include "runner/Sound/Devices.h"
#include "runner/Sound/Mixer.h"
#include "runner/Sound/Mixing.h"

namespace {

ALCcontext* g_OpenContext = nullptr;

// The capture list of the last enumeration: names one after another, an empty name ends it.
constexpr int32_t kCaptureListBytes = 1024;
char g_CaptureList[kCaptureListBytes + 1] = {};

constexpr uint32_t kFailed = 0x80004005u;  // the generic failure code of the endpoint API

// One step of the output set-up: its error is read (and so cleared) whether or not the step
// reported failure, so a failed set-up leaves no error for the next caller to report.
bool StepSucceeded(bool done) {
  const bool clean = alGetError() == AL_NO_ERROR;
  return done && clean;
}

}  // namespace

bool alutInit(int* argumentCount, char** arguments) {
  if (g_OpenContext != nullptr) return false;
  if ((argumentCount == nullptr) != (arguments == nullptr)) return false;
  ALCdevice_struct* device = alcOpenDevice(nullptr);
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (context == nullptr) {
    alcCloseDevice(device);
    return false;
  }
  alcMakeContextCurrent(context);
  g_OpenContext = context;
  return true;
}

// The device stops before the context is freed, so no mixing pass runs on a freed context.
bool alutExit() {
  if (g_OpenContext == nullptr) return false;
  ALCcontext* context = g_OpenContext;
  ALCdevice_struct* device = alcGetContextsDevice(context);
  alcMakeContextCurrent(nullptr);
  alcCloseDevice(device);
  alcDestroyContext(context);
  g_OpenContext = nullptr;
  return true;
}

bool alut_IsOpen() { return g_OpenContext != nullptr; }

ALCdevice_struct* alcOpenDevice(const char*) {
  // A stale error from an earlier call would otherwise read as a failed step.
  alGetError();
  ALCdevice_struct* device = new ALCdevice_wasapi;
  bool ok = StepSucceeded(device->OpenPlayback("null"));
  if (ok) {
    aluInitPanning(device);
    ok = StepSucceeded(true);
  }
  if (ok) ok = StepSucceeded(device->ResetPlayback());
  if (ok) ok = StepSucceeded(device->StartPlayback());
  if (ok) return device;
  delete device;
  MainConsole->Output("Could not initialize audio output device.  Falling back to use dummy output.\n");
  device = new ALCdevice_null;
  device->OpenPlayback("null");
  aluInitPanning(device);
  device->ResetPlayback();
  device->StartPlayback();
  return device;
}

bool alcCloseDevice(ALCdevice_struct* device) {
  if (device == nullptr) return false;
  device->StopPlayback();
  device->ClosePlayback();
  delete device;
  return true;
}

ALCdevice_struct* alcCaptureOpenDevice(const char* name) {
  const char* wanted = name != nullptr ? name : "";
  int32_t index = -1;
  int32_t i = 0;
  for (const char* entry = g_CaptureList; *entry != '\0'; entry += std::strlen(entry) + 1, ++i) {
    if (name != nullptr && std::strcmp(entry, name) == 0) {
      index = i;
      break;
    }
  }
  if (index < 0) {
    DebugConsole->Output("could not find device %s\n", wanted);
    return nullptr;
  }
  int32_t count = 0;
  std::string error;
  if (!host::audio::CaptureEndpointCount(&count, &error) || index >= count) {
    DebugConsole->Output("g_pCaptureDeviceCollection->Item %d\n", index);
    return nullptr;
  }
  auto* device = new ALCdevice_capture_wasapi(index);
  device->OpenCapture(kCaptureRate, 2 * kCaptureRate);
  if (!device->IsOpen()) {
    delete device;
    return nullptr;
  }
  return device;
}

// The device object stays allocated: the front end may still hold it.
bool alcCaptureCloseDevice(ALCdevice_struct* device) {
  if (device == nullptr) return false;
  device->StopCapture();
  device->CloseCapture();
  return true;
}

void alcCaptureStart(ALCdevice_struct* device) {
  if (device != nullptr) device->StartCapture();
}

void alcCaptureStop(ALCdevice_struct* device) {
  if (device != nullptr) device->StopCapture();
}

void alcCaptureSamples(ALCdevice_struct* device, void* dst, ALint count) {
  if (device != nullptr) device->CaptureSamples(dst, count);
}

void alcGetIntegerv(ALCdevice_struct* device, ALenum param, ALint size, ALint* out) {
  if (param == ALC_CAPTURE_SAMPLES) {
    if (out != nullptr && size >= 1 && device != nullptr) *out = device->AvailableSamples();
    return;
  }
  DebugConsole->Output("VARadoDi alcGetIntegerv currently does not support parameter %d\n", param);
}

namespace {

const char* EnumerateCaptureDevices() {
  std::memset(g_CaptureList, 0, sizeof(g_CaptureList));
  int32_t count = 0;
  std::string error;
  if (!host::audio::CaptureEndpointCount(&count, &error)) {
    DebugConsole->Output("gpCaptureDevice->GetCount has failed with return 0x%08x\n", kFailed);
    return g_CaptureList;
  }
  int32_t used = 0;
  for (int32_t i = 0; i < count; ++i) {
    std::string name;
    if (!host::audio::CaptureEndpointName(i, &name, &error)) {
      DebugConsole->Output("g_pCaptureDeviceCollection->Item %d failed with return 0x%08x\n", i, kFailed);
      continue;
    }
    const int32_t length = static_cast<int32_t>(name.size());
    if (length == 0) continue;  // an empty name would end the list early
    // Room for the name, its terminator and the empty name that ends the list.
    if (used + length + 1 >= kCaptureListBytes) {
      DebugConsole->Output("out of space for device string %d\n", i);
      break;
    }
    std::memcpy(g_CaptureList + used, name.data(), static_cast<size_t>(length));
    used += length + 1;
  }
  return g_CaptureList;
}

}  // namespace

const char* alcGetString(ALCdevice_struct* device, ALenum param) {
  switch (param) {
    case ALC_CAPTURE_DEVICE_SPECIFIER:
      if (device == nullptr) return EnumerateCaptureDevices();
      DebugConsole->Output("VARadoDi alcGetString currently does not support getting the name of a device\n");
      return nullptr;
    case ALC_DEVICE_SPECIFIER:
      return device != nullptr ? "VARadoDI Device" : nullptr;
    default:
      DebugConsole->Output("VARadoDi alcGetString currently does not support parameter %d\n", param);
      return nullptr;
  }
}
