/*
 * Gives each test its own context on a device that renders only when asked. Open sets up clock,
 * device and context in that order and Close takes them down in reverse; Reopen does both to
 * change the output format within a test. The New and Get helpers leave the error word for the
 * test to read.
 */
#pragma once
// A current mixer context on a manual device, on the fake clock, for the mixer's tests.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "host/os/FakeClock.h"
#include "runner/Sound/Mixer.h"
#include "runner/Sound/MixerDevice.h"
#include "runner/Support/Timing.h"

class MixerFixture : public ::testing::Test {
 protected:
  void SetUp() override { Open(AL_FORMAT_STEREO16, 48000); }
  void TearDown() override { Close(); }

  void Open(ALenum format, int32_t rate) {
    clock_.frequency = 1000000;
    clock_.counter = 0;
    host::FakeClock_Install(&clock_);
    Timing_Init();
    Audio_CurrentTime = 0;
    device_ = std::make_unique<ALCdevice_manual>(format, rate);
    context_ = alcCreateContext(device_.get(), nullptr);
    alcMakeContextCurrent(context_);
    // Drops any error from the setup, so tests start at AL_NO_ERROR.
    alGetError();
  }
  void Close() {
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    context_ = nullptr;
    device_.reset();
    host::FakeClock_Install(nullptr);
    Timing_Init();
    Audio_CurrentTime = 0;
    alGetError();
  }
  void Reopen(ALenum format, int32_t rate) {
    Close();
    Open(format, rate);
  }

  // One block of 16-bit output from the manual device.
  std::vector<int16_t> Render16(int32_t frames) {
    // One slot per channel of each frame, interleaved.
    std::vector<int16_t> out(static_cast<size_t>(frames) * static_cast<size_t>(device_->outputChannels), 0);
    device_->Render(out.data(), frames);
    return out;
  }

  ALint NewSource() {
    ALint id = 0;
    alGenSources(1, &id);
    return id;
  }
  ALint NewBuffer(ALenum format, const void* data, ALint size, ALint rate) {
    ALint id = 0;
    alGenBuffers(1, &id);
    alBufferData(id, format, data, size, rate);
    return id;
  }
  ALint GetI(ALint source, ALenum param) {
    // Still there after a failed call, which tells a refused read from a real 0.
    ALint value = -12345;
    alGetSourcei(source, param, &value);
    return value;
  }
  float GetF(ALint source, ALenum param) {
    float value = -12345.0f;
    alGetSourcef(source, param, &value);
    return value;
  }

  host::FakeClock clock_;
  std::unique_ptr<ALCdevice_manual> device_;
  ALCcontext* context_ = nullptr;
};
