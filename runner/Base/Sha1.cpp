/*
 * Computes SHA-1 digests piece by piece. Sha1_Update collects bytes in block, and ProcessBlock
 * folds each full 64 bytes into state, reading words high byte first. The result is the five state
 * words rather than a string of bytes. A context needs Sha1_Init before its first message and
 * before each further one.
 */
#include "runner/Base/Sha1.h"

#include <cstring>

namespace {

inline uint32_t Rotl(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

void ProcessBlock(uint32_t state[5], const uint8_t block[64]) {
  uint32_t w[80];
  for (int t = 0; t < 16; ++t) {
    w[t] = (uint32_t{block[4 * t]} << 24) | (uint32_t{block[4 * t + 1]} << 16) | (uint32_t{block[4 * t + 2]} << 8) |
           uint32_t{block[4 * t + 3]};
  }
  // Each word builds on four earlier ones, so the schedule has to be filled in ascending order.
  for (int t = 16; t < 80; ++t) w[t] = Rotl(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);
  uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
  for (int t = 0; t < 80; ++t) {
    uint32_t f, k;
    if (t < 20) {
      f = (b & c) | (~b & d);
      k = 0x5A827999u;
    } else if (t < 40) {
      f = b ^ c ^ d;
      k = 0x6ED9EBA1u;
    } else if (t < 60) {
      f = (b & c) | (b & d) | (c & d);
      k = 0x8F1BBCDCu;
    } else {
      f = b ^ c ^ d;
      k = 0xCA62C1D6u;
    }
    const uint32_t temp = Rotl(a, 5) + f + e + w[t] + k;
    e = d;
    d = c;
    c = Rotl(b, 30);
    b = a;
    a = temp;
  }
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
  state[4] += e;
}

}  // namespace

void Sha1_Init(Sha1Context* context) {
  context->state[0] = 0x67452301u;
  context->state[1] = 0xEFCDAB89u;
  context->state[2] = 0x98BADCFEu;
  context->state[3] = 0x10325476u;
  context->state[4] = 0xC3D2E1F0u;
  context->length = 0;
  context->blockUsed = 0;
}

void Sha1_Update(Sha1Context* context, const void* bytes, uint64_t length) {
  const auto* p = static_cast<const uint8_t*>(bytes);
  context->length += length;
  while (length > 0) {
    const uint64_t room = 64 - static_cast<uint64_t>(context->blockUsed);
    const uint64_t n = length < room ? length : room;
    std::memcpy(context->block + context->blockUsed, p, n);
    context->blockUsed += static_cast<int>(n);
    p += n;
    length -= n;
    if (context->blockUsed == 64) {
      ProcessBlock(context->state, context->block);
      context->blockUsed = 0;
    }
  }
}

void Sha1_Final(Sha1Context* context) {
  // Taken before the padding, because Sha1_Update adds the padding bytes to length too.
  const uint64_t bits = context->length * 8;
  const uint8_t one = 0x80;
  const uint8_t zero = 0;
  const uint64_t saved = context->length;
  // The 0x80 byte is followed by zeros up to byte 56. With 3 bytes used that takes 52 zeros; with
  // 60 used, the zeros complete this block and run on to byte 56 of the next.
  Sha1_Update(context, &one, 1);
  while (context->blockUsed != 56) Sha1_Update(context, &zero, 1);
  uint8_t tail[8];
  for (int i = 0; i < 8; ++i) tail[i] = static_cast<uint8_t>(bits >> (56 - 8 * i));
  Sha1_Update(context, tail, 8);
  // length returns to the size of the message itself, while state has already taken in the
  // padding.
  context->length = saved;
}
