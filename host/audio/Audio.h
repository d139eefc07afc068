#pragma once
// Audio endpoints over the platform: an output that pulls mixed blocks from a thread paced by
// the device, and capture endpoints that hand over each packet they record. The mixer itself
// lives above; this layer only moves samples.
#include <cstdint>
#include <string>

namespace host::audio {

// The format of an endpoint's samples: interleaved, little-endian; float samples are 32-bit.
struct MixFormat {
  int32_t rate = 0;
  int32_t channels = 0;
  int32_t bitsPerSample = 0;
  bool isFloat = false;
};

// Fills frames of the output's mix format into out. Called on the device's own thread.
using FillFn = void (*)(void* user, void* out, int32_t frames);

// An output back end. A back end fills this table once in its create function; the bootstrap
// list in OpenOutput picks the first back end that opens.
struct OutputBackend {
  const char* name = "";
  void* state = nullptr;
  // Starts and stops the calls of fill; stop returns once no fill call is running.
  void (*start)(OutputBackend* self) = nullptr;
  void (*stop)(OutputBackend* self) = nullptr;
  // Closes the endpoint and frees state; the table is empty afterwards.
  void (*close)(OutputBackend* self) = nullptr;
};

// Runs without a sound card: the silent "dummy" driver of the platform, unless the environment
// already chose one (SDL_AUDIODRIVER, e.g. "disk" to write the output to a file).
void PreferSilentDriver();
// The audio driver in use; "" before the first endpoint opened.
const char* CurrentDriver();

// Opens the default output endpoint (stopped) in its shared mix format. False with a reason in
// *error when no back end could open one.
bool OpenOutput(OutputBackend* out, MixFormat* mix, FillFn fill, void* user, std::string* error);

// Capture endpoints. A packet is frames of the stream's format; silent marks a packet that holds
// no recorded signal. Called on the endpoint's own thread.
using PacketFn = void (*)(void* user, const void* packet, int32_t frames, bool silent);
struct CaptureStream;

// Names of the active capture endpoints, in enumeration order; false when they cannot be listed.
bool CaptureEndpointCount(int32_t* count, std::string* error);
bool CaptureEndpointName(int32_t index, std::string* name, std::string* error);
// Opens endpoint index for the requested format; the endpoint may answer with its closest match
// (*got). No packet arrives before StartCapture, so the caller can first take on that format.
// Null with *error on failure.
CaptureStream* OpenCapture(int32_t index, const MixFormat& requested, int32_t bufferFrames, MixFormat* got,
                           PacketFn packet, void* user, std::string* error);
// From here packet is called on the endpoint's thread until CloseCapture.
void StartCapture(CaptureStream* stream);
// Stops the stream (no packet call runs afterwards) and frees it.
void CloseCapture(CaptureStream* stream);

}  // namespace host::audio
