/*
 * Keeps one global generator of sixteen 32-bit words. Fill expands a seed into the words;
 * Random_Next rewrites two of them per draw and steps index back by one. Random_IntBelow and
 * Random_Real each use up one draw, so a call to either shifts the sequence that later callers
 * see.
 */
#include "runner/Base/Random.h"

namespace {

constexpr uint32_t kMask = 0xDA442D24u;
// Differs from kMask in bit 2 only. Random_Next applies the mask to a << 5, whose low five bits
// are zero, so d comes out the same.
constexpr uint32_t kOldMask = 0xDA442D20u;

struct RandomState {
  uint32_t words[16];
  int32_t index;
  int32_t seed;
  uint32_t mask;
};

constexpr void Fill(RandomState& state, int32_t seed) {
  uint32_t s = static_cast<uint32_t>(seed);
  for (uint32_t& word : state.words) {
    // The shift copies the sign in: a sum with its top bit set gives ones in bits 16 to 30.
    const int32_t sum = static_cast<int32_t>(s * 214013u + 2531011u);
    // Each word is also the input for the next. Seed 0 gives the sum 2531011, hence 38, and 38
    // leads to 162.
    s = static_cast<uint32_t>(sum >> 16) & 0x7FFFFFFFu;
    word = s;
  }
  state.index = 0;
  state.seed = seed;
}

constexpr RandomState Seeded(int32_t seed) {
  RandomState state{};
  Fill(state, seed);
  state.mask = kMask;
  return state;
}

// Seeded with 0 before any code runs.
constinit RandomState g_random = Seeded(0);

}  // namespace

int32_t Random_SetSeed(int32_t seed) {
  Fill(g_random, seed);
  return seed;
}

int32_t Random_GetSeed() { return g_random.seed; }

uint32_t Random_Next() {
  uint32_t* const state = g_random.words;
  const int32_t index = g_random.index;
  uint32_t a = state[index];
  // The mask wraps negative positions round the ring: index 0 reads word 13.
  uint32_t c = state[(index - 3) & 15];
  const uint32_t b = a ^ c ^ (a << 16) ^ (c << 15);
  c = state[(index - 7) & 15];
  c = c ^ (c >> 11);
  a = b ^ c;
  state[index] = a;
  const uint32_t d = a ^ ((a << 5) & g_random.mask);
  g_random.index = (index - 1) & 15;
  a = state[g_random.index];
  state[g_random.index] = a ^ b ^ d ^ (a << 2) ^ (b << 18) ^ (c << 28);
  return state[g_random.index];
}

uint32_t Random_IntBelow(int32_t n) {
  const uint32_t bound = n < 0 ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
  const uint32_t value = Random_Next();
  // A zero bound would divide by zero.
  return bound == 0 ? 0u : value % bound;
}

double Random_Real(double x) {
  return static_cast<double>(Random_Next()) * (1.0 / 4294967296.0) * x;
}

void Random_SetVariant(bool oldVersion) { g_random.mask = oldVersion ? kOldMask : kMask; }
