#pragma once
// MD5 message digest (RFC 1321). The context lives on the caller's stack; nothing is allocated.
#include <cstdint>

struct Md5Context {
  uint32_t count[2];  // bits processed so far, low word first
  uint32_t state[4];
  uint8_t input[64];  // the partial block
  uint8_t digest[16];
};

void Md5_Init(Md5Context* context);
void Md5_Update(Md5Context* context, const void* bytes, uint64_t length);
void Md5_Final(Md5Context* context);
void Md5_Transform(uint32_t state[4], const uint32_t input[16]);
