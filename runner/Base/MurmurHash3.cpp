/*
 * Hashes a range of bytes to 32 bits. Whole 4-byte blocks are mixed into h first, then up to three
 * leftover bytes, then the length, and Finalise spreads the high bits into the low ones.
 * String_Hash feeds a C string through the same path. No state is kept between calls.
 */
#include "runner/Base/MurmurHash3.h"

#include <cstring>

namespace {

inline uint32_t Rotl32(uint32_t x, int r) { return (x << r) | (x >> (32 - r)); }

// Little-endian block read; memcpy keeps unaligned input legal.
inline uint32_t Block(const uint8_t* p) {
  uint32_t k;
  std::memcpy(&k, p, sizeof k);
  return k;
}

inline uint32_t Finalise(uint32_t h) {
  h ^= h >> 16;
  h *= 0x85EBCA6Bu;
  h ^= h >> 13;
  h *= 0xC2B2AE35u;
  h ^= h >> 16;
  return h;
}

}  // namespace

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "blocks are read little-endian");

uint32_t Hash_Murmur3(const void* data, size_t length, uint32_t seed) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  const size_t blocks = length / 4;
  constexpr uint32_t c1 = 0xCC9E2D51u;
  constexpr uint32_t c2 = 0x1B873593u;
  uint32_t h = seed;

  for (size_t i = 0; i < blocks; ++i) {
    uint32_t k = Block(bytes + i * 4);
    k *= c1;
    k = Rotl32(k, 15);
    k *= c2;
    h ^= k;
    h = Rotl32(h, 13);
    h = h * 5u + 0xE6546B64u;
  }

  const uint8_t* tail = bytes + blocks * 4;
  uint32_t k = 0;
  // The cases fall through so that every leftover byte lands in its own position. For 7 bytes, one
  // block is done and bytes 4 to 6 form a 24-bit k. With nothing left over, h is not touched here.
  switch (length & 3u) {
    case 3:
      k ^= static_cast<uint32_t>(tail[2]) << 16;
      [[fallthrough]];
    case 2:
      k ^= static_cast<uint32_t>(tail[1]) << 8;
      [[fallthrough]];
    case 1:
      k ^= tail[0];
      k *= c1;
      k = Rotl32(k, 15);
      k *= c2;
      h ^= k;
      break;
    default:
      break;
  }

  // The length enters as 32 bits, as the x86 variant defines it.
  h ^= static_cast<uint32_t>(length);
  return Finalise(h);
}

uint32_t String_Hash(const char* text) {
  if (text == nullptr) return Hash_Murmur3("", 0, 0);
  return Hash_Murmur3(text, std::strlen(text), 0);
}
