#pragma once
// Counts what growing an accumulator copied: the bytes it held each time they lay in a new place.
#include <cstdint>

#include "runner/Networking/NetFraming.h"

namespace nettest {

struct AccumulatorMoves {
  const uint8_t* at = nullptr;
  int64_t moved = 0;
  void Look(const NetAccumulator& a) {
    if (a.length() > 0 && a.bytes.data() != at) {
      at = a.bytes.data();
      moved += a.length();
    }
  }
};

}  // namespace nettest
