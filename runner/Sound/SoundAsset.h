#pragma once
// The audio front end's sound record: the fields the Ogg layer reads and writes.
#include <cstdint>

struct SoundAsset {
  const char* name = "";
  float gain = 1.0f;               // current gain, changed by the front end's fades
  bool streamed = false;           // streamed from a file of the game bundle
  const char* fileName = nullptr;  // the bundle file of a streamed sound
  char* path = nullptr;            // its resolved path (memory manager), once resolved
  const uint8_t* data = nullptr;   // an in-memory Ogg image
  int64_t size = 0;
  float lengthSeconds = 0.0f;
  int32_t rate = 0;
  int32_t channels = 0;
  int64_t samples = 0;             // length in sample frames
};

// Frees what the record holds (its resolved path); the record itself stays the caller's.
void SoundAsset_Release(SoundAsset* sound);
