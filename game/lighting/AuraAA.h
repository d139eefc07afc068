#pragma once
// The anti-aliasing level the Aura settings keep: what was asked, held to the largest level the
// display offers (8, 4, 2 or none, from what the display reports).
#include "game/framework/Value.h"

namespace xyl {

inline Value AuraLargestAA(const Value& displayAA) {
  if (displayAA >= 12) return 8;
  if (displayAA >= 6) return 4;
  if (displayAA >= 2) return 2;
  return 0;
}

inline Value AuraAALevel(const Value& asked, const Value& displayAA) {
  const Value largest = AuraLargestAA(displayAA);
  return asked > largest ? largest : asked;
}

}  // namespace xyl
