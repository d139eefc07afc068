#pragma once
// Output and capture devices of the mixer: the base record that mixing reads, and the manual
// device that mixes only when asked (tests, benchmarks, and any caller that pulls blocks itself).
#include <cstdint>

#include "runner/Sound/AL.h"

constexpr int kPanningRows = 512;
constexpr int kSpeakers = 9;

class ALCdevice_struct {
 public:
  ALCdevice_struct() = default;
  virtual ~ALCdevice_struct() = default;
  ALCdevice_struct(const ALCdevice_struct&) = delete;
  ALCdevice_struct& operator=(const ALCdevice_struct&) = delete;

  // The base does nothing in each and has no samples to give.
  virtual bool OpenPlayback(const char* name);
  virtual void ClosePlayback();
  virtual bool ResetPlayback();
  virtual bool StartPlayback();
  virtual void StopPlayback();
  virtual bool OpenCapture(int32_t rate, int32_t bufferBytes);
  virtual void CloseCapture();
  virtual void StartCapture();
  virtual void StopCapture();
  virtual void CaptureSamples(void* dst, int32_t count);
  virtual int32_t AvailableSamples();

  ALenum format = AL_FORMAT_STEREO16;
  int32_t rate = 48000;        // Hz
  int32_t updateSize = 1600;   // frames per block of the paced devices
  int32_t numUpdates = 1;
  uint32_t listenerMask = 1;   // sources sharing a bit with it are heard
  int32_t outputChannels = 2;
  int32_t speakerOrder[kSpeakers] = {};  // output slot -> speaker number
  float panning[kPanningRows][kSpeakers] = {};  // filled by aluInitPanning
};

// Mixes when its owner calls Render: one block into out (device format), then the sources
// advance past it. Nothing runs on its own.
class ALCdevice_manual : public ALCdevice_struct {
 public:
  // A device of the given format and rate with its panning prepared.
  ALCdevice_manual(ALenum format, int32_t rate);
  void Render(void* out, int32_t frames);
};
