#pragma once
// Code of random words for the interpreter's hostile-code tests: opcodes, types, scopes and
// operands drawn at random, branches forward (popenv may also branch back to its body).
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "runner/Code/VMInternal.h"

namespace vmtest {

// Every opcode but call.i (a random built-in could do anything: only the given ones are called)
// and the debugger break.
inline constexpr uint8_t kOps[] = {0x05, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10, 0x11,
                                   0x12, 0x13, 0x14, 0x15, 0x45, 0x80, 0x84, 0x86, 0x99, 0x9C, 0x9D, 0x9E,
                                   0xB6, 0xB7, 0xB8, 0xBA, 0xBB, 0xC0, 0xC1, 0xC2, 0xC3};
// Pushes and conversions, drawn as often as the rest so that programs get past their first words.
inline constexpr uint8_t kPushes[] = {0xC0, 0x84, 0x07, 0x86};
inline constexpr uint32_t kTypes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 15};
inline constexpr int32_t kScopes[] = {100000, 100001, 100002, 0, 1, 7, -1, -2, -3, -4, -5, -6, -7,
                                      -8,     -9,     -10,    -11, -12, -13, -14, -15};

inline void Put(std::vector<uint8_t>* bytes, uint32_t word) {
  bytes->resize(bytes->size() + 4);
  std::memcpy(bytes->data() + bytes->size() - 4, &word, 4);
}

// Branches go forward (a loop on itself is a program that never ends, as it should be); popenv
// may also branch back to its body. With `callable` given, the program starts with a few values
// (numbers, strings and what those built-ins give without arguments) for its words to consume,
// and a word in four or so is a call of one of the built-ins with up to two arguments.
inline std::vector<uint8_t> RandomProgram(std::mt19937* rng, const std::vector<int32_t>& callable = {}) {
  std::mt19937& r = *rng;
  std::vector<uint8_t> bytes;
  const int values = callable.empty() ? 0 : static_cast<int>(r() % 6);
  for (int k = 0; k < values; ++k) {
    switch (r() % 3) {
      case 0: Put(&bytes, 0xC0000000u); Put(&bytes, 0); Put(&bytes, 0x40000000u | (r() % 4)); break;  // push.d
      case 1: Put(&bytes, 0xC0060000u); Put(&bytes, r() % 4); break;  // push.s
      default: Put(&bytes, 0xD9020000u); Put(&bytes, static_cast<uint32_t>(callable[r() % callable.size()])); break;
    }
  }
  const int count = 1 + static_cast<int>(r() % 14);
  for (int k = 0; k < count; ++k) {
    if (!callable.empty() && r() % 4 == 0) {
      Put(&bytes, 0xD9020000u | (r() % 3));
      Put(&bytes, static_cast<uint32_t>(callable[r() % callable.size()]));
      continue;
    }
    const uint8_t op = r() % 2 == 0 ? kPushes[r() % std::size(kPushes)] : kOps[r() % std::size(kOps)];
    if ((op & 0x20) != 0 && (op & 0x40) == 0) {
      const auto step = static_cast<int32_t>(r() % 4);
      const int32_t offset = op == 0xBB && r() % 2 == 0 ? -step : 1 + step;
      uint32_t low = static_cast<uint32_t>(offset) & 0x7FFFFFu;
      if (op == 0xBB && r() % 3 == 0) low = 0xF00000u;
      if (op == 0xBA && r() % 4 == 0) low |= 0x800000u;
      Put(&bytes, (static_cast<uint32_t>(op) << 24) | low);
      continue;
    }
    uint32_t imm;
    switch (r() % 4) {
      case 0: imm = static_cast<uint32_t>(kScopes[r() % std::size(kScopes)]) & 0xFFFFu; break;
      case 1: imm = r() & 0xFFFFu; break;
      case 2: imm = (r() % 3) << 8; break;  // the object-model modes
      default: imm = r() % 8; break;
    }
    const uint32_t type1 = kTypes[r() % std::size(kTypes)];
    const uint32_t type2 = kTypes[r() % std::size(kTypes)];
    const uint32_t word = (static_cast<uint32_t>(op) << 24) | (type2 << 20) | (type1 << 16) | imm;
    Put(&bytes, word);
    for (uint32_t b = 0; b < VM_OperandSize(word); b += 4) {
      switch (r() % 3) {
        case 0: Put(&bytes, 0xA0000000u | (100000 + r() % 10)); break;  // a variable without an index
        case 1: Put(&bytes, r()); break;
        default: Put(&bytes, r() % 4); break;
      }
    }
  }
  return bytes;
}

}  // namespace vmtest
