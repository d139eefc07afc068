#pragma once
// Reading whole WAV file images held in memory into mixer buffers.
#include <cstdint>

#include "runner/Sound/AL.h"

struct WavReader {
  int64_t available = 0;  // bytes left from the cursor
  const uint8_t* cursor = nullptr;
};

// Reads a little-endian 32-bit word and advances; false when fewer than 4 bytes are left.
bool WavReader_ReadU32(WavReader* reader, uint32_t* out);
// Validates the RIFF WAVE image and makes a buffer from the samples of its data chunk (which
// the buffer points into). The buffer id, or 0 on failure; nothing is printed.
ALint WavImage_Read(WavReader* reader);
// Why the last WavImage_Read on this thread failed ("" after a success), for the caller's report.
const char* WavImage_FailureText();
