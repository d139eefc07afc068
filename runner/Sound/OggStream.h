#pragma once
// One Ogg Vorbis stream opened through the integer decoder, from memory or from a file.
#include <cstdint>

struct SoundAsset;

struct OggStream {
  void* decoder = nullptr;  // the decoder's file state; null while closed
  void* file = nullptr;     // the open file of a file stream
  const uint8_t* data = nullptr;  // the image of a memory stream
  int64_t size = 0;
  int64_t position = 0;
  int32_t channels = 0;
  int32_t rate = 0;
};

// Memory opening: 0, or the decoder's error code (negative); a sample rate out of range is a
// bad header.
int32_t OggStream_OpenMemory(OggStream* stream, const uint8_t* data, int64_t size);
// File opening: 0; -1 when the file cannot be opened; else the decoder's error code, as above.
int32_t OggStream_OpenFile(OggStream* stream, const char* path);
// Opens a sound from its resolved path or its in-memory image; false with a report in report.
bool OggStream_OpenSound(OggStream* stream, const SoundAsset* sound, char* report, int32_t reportSize);
void OggStream_Close(OggStream* stream);
bool OggStream_IsOpen(const OggStream* stream);
// 16-bit little-endian PCM of every channel, interleaved: bytes read, 0 at the end, negative on error.
int32_t OggStream_Read(OggStream* stream, void* dst, int32_t bytes);
int32_t OggStream_RawSeek(OggStream* stream, int64_t position);
int32_t OggStream_PcmSeek(OggStream* stream, int64_t sample);
int32_t OggStream_TimeSeek(OggStream* stream, int64_t ms);
int64_t OggStream_PcmTell(OggStream* stream);
// Total sample frames of the links read, or a negative value when unknown.
int64_t OggStream_PcmTotal(OggStream* stream);
// The length of the links read in milliseconds, or a negative value when unknown.
int64_t OggStream_TimeTotal(OggStream* stream);
