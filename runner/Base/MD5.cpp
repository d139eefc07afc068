/*
 * Computes MD5 digests piece by piece. Md5_Update gathers bytes into 64-byte blocks and runs
 * Md5_Transform on each full one; Md5_Final adds the padding and the message length through the
 * same path, then writes the digest. All progress lives in the caller's Md5Context, so Md5_Init
 * must come first, and again before the context takes another message. Bytes and words are
 * converted with shifts, which gives the same digest on hosts of either byte order.
 */
#include "runner/Base/MD5.h"

#include <cstring>

namespace {

// n must lie between 1 and 31, because a shift by 32 is undefined. The amounts in kShift run from
// 4 to 23.
inline uint32_t RotateLeft(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }
inline uint32_t F(uint32_t x, uint32_t y, uint32_t z) { return (x & y) | (~x & z); }
inline uint32_t G(uint32_t x, uint32_t y, uint32_t z) { return (x & z) | (y & ~z); }
inline uint32_t H(uint32_t x, uint32_t y, uint32_t z) { return x ^ y ^ z; }
inline uint32_t I(uint32_t x, uint32_t y, uint32_t z) { return y ^ (x | ~z); }

// Shift amounts and sine-derived constants of the four rounds.
const int kShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                        5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                        4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                        6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};
const uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

// Low byte first: the bytes 01 02 03 04 become 0x04030201. EncodeWords is the exact reverse.
void DecodeBlock(uint32_t out[16], const uint8_t* in) {
  for (int i = 0; i < 16; ++i)
    out[i] = uint32_t(in[4 * i]) | (uint32_t(in[4 * i + 1]) << 8) | (uint32_t(in[4 * i + 2]) << 16) |
             (uint32_t(in[4 * i + 3]) << 24);
}

void EncodeWords(uint8_t* out, const uint32_t* in, int words) {
  for (int i = 0; i < words; ++i) {
    out[4 * i] = uint8_t(in[i]);
    out[4 * i + 1] = uint8_t(in[i] >> 8);
    out[4 * i + 2] = uint8_t(in[i] >> 16);
    out[4 * i + 3] = uint8_t(in[i] >> 24);
  }
}

}  // namespace

void Md5_Transform(uint32_t state[4], const uint32_t input[16]) {
  uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
  for (int i = 0; i < 64; ++i) {
    uint32_t f;
    int g;
    if (i < 16) {
      f = F(b, c, d);
      g = i;
    } else if (i < 32) {
      f = G(b, c, d);
      // Each round reads all sixteen words once, in its own order. From i = 16 the indices here
      // run 1, 6, 11, 0 and so on.
      g = (5 * i + 1) & 15;
    } else if (i < 48) {
      f = H(b, c, d);
      g = (3 * i + 5) & 15;
    } else {
      f = I(b, c, d);
      g = (7 * i) & 15;
    }
    // The old d becomes the next a, but a itself is still needed in the sum below, so d waits in t
    // until the end of the step.
    uint32_t t = d;
    d = c;
    c = b;
    b = b + RotateLeft(a + f + kSine[i] + input[g], kShift[i]);
    a = t;
  }
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
}

void Md5_Init(Md5Context* context) {
  context->count[0] = 0;
  context->count[1] = 0;
  context->state[0] = 0x67452301;
  context->state[1] = 0xEFCDAB89;
  context->state[2] = 0x98BADCFE;
  context->state[3] = 0x10325476;
}

void Md5_Update(Md5Context* context, const void* bytes, uint64_t length) {
  const uint8_t* in = static_cast<const uint8_t*>(bytes);
  // Taken from the old count, before it advances: 520 bits are 65 bytes, so one byte is already
  // waiting in input.
  unsigned int used = (context->count[0] >> 3) & 63;
  uint64_t bits = (uint64_t(context->count[1]) << 32 | context->count[0]) + (length << 3);
  context->count[0] = uint32_t(bits);
  context->count[1] = uint32_t(bits >> 32);
  uint32_t block[16];
  while (length > 0) {
    uint64_t take = 64 - used;
    if (take > length) take = length;
    memcpy(context->input + used, in, size_t(take));
    used += unsigned(take);
    in += take;
    length -= take;
    if (used == 64) {
      DecodeBlock(block, context->input);
      Md5_Transform(context->state, block);
      used = 0;
    }
  }
}

void Md5_Final(Md5Context* context) {
  static const uint8_t kPadding[64] = {0x80};
  uint8_t bits[8];
  // The length is encoded before the padding goes in, because Md5_Update counts the padding bytes
  // as well.
  EncodeWords(bits, context->count, 2);
  unsigned int used = (context->count[0] >> 3) & 63;
  // Fills up to byte 56 of a block, leaving 8 for the length. With 3 bytes used this is 53; with
  // 56 used it is 64, which is all of kPadding.
  unsigned int padLength = used < 56 ? 56 - used : 120 - used;
  Md5_Update(context, kPadding, padLength);
  Md5_Update(context, bits, 8);
  EncodeWords(context->digest, context->state, 4);
}
