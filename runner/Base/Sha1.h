#pragma once
// SHA-1 message digest (FIPS 180-1), fed in pieces as in RFC 3174.
#include <cstdint>

struct Sha1Context {
  uint32_t state[5];
  uint64_t length;  // bytes processed so far
  uint8_t block[64];
  int blockUsed;
};

void Sha1_Init(Sha1Context* context);
void Sha1_Update(Sha1Context* context, const void* bytes, uint64_t length);
// Pads, processes the last block and leaves the digest in state[0..4].
void Sha1_Final(Sha1Context* context);
