// The device base (every operation does nothing) and the manual device.
#include "runner/Sound/MixerDevice.h"

#include "runner/Sound/Mixing.h"

// The base reports success here, so a device with no hardware to open, such as the manual one,
// need not override it.
bool ALCdevice_struct::OpenPlayback(const char*) { return true; }
void ALCdevice_struct::ClosePlayback() {}
bool ALCdevice_struct::ResetPlayback() { return true; }
bool ALCdevice_struct::StartPlayback() { return true; }
void ALCdevice_struct::StopPlayback() {}
bool ALCdevice_struct::OpenCapture(int32_t, int32_t) { return true; }
void ALCdevice_struct::CloseCapture() {}
void ALCdevice_struct::StartCapture() {}
void ALCdevice_struct::StopCapture() {}
void ALCdevice_struct::CaptureSamples(void*, int32_t) {}
int32_t ALCdevice_struct::AvailableSamples() { return 0; }

ALCdevice_manual::ALCdevice_manual(ALenum deviceFormat, int32_t deviceRate) {
  format = deviceFormat;
  rate = deviceRate;
  // Runs last, once the given format and rate have replaced the base defaults.
  aluInitPanning(this);
}

// The caller sizes out: 480 frames of 16-bit stereo need 480 * 2 * 2 = 1920 bytes.
void ALCdevice_manual::Render(void* out, int32_t frames) {
  aluMixBlock(this, out, frames);
}
