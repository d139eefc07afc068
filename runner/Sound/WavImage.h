#pragma once
// Reading whole WAV file images held in memory into mixer buffers.
#include <cstddef>
#include <cstdint>
#include <string>

#include "runner/Sound/AL.h"

// The highest sample rate a sound is read with: the largest float below 2^31, so it survives the
// float a buffer is made with and fits a buffer's signed rate.
constexpr uint32_t kSound_MaxSampleRate = 2147483520u;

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

// The AUDO chunk: a count, then one file offset per WAV image (0: none), each image a byte count
// and its bytes.
struct WaveTable {
  const uint8_t* image = nullptr;
  const uint8_t* imageEnd = nullptr;
  uint64_t at = 0;  // file offset of the count
  uint32_t count = 0;
};
// Opens the table at `chunk`; false, with the reason in `why`, when the chunk or any image runs
// outside the file.
bool WaveTable_Open(WaveTable* table, const uint8_t* chunk, size_t size, const uint8_t* image, const uint8_t* imageEnd,
                    std::string* why);
// The image of entry `index` (its byte count first), or null for an empty or missing entry.
const uint8_t* WaveTable_Entry(const WaveTable& table, int32_t index);
