#pragma once
// Id counters that start over. A counter standing at the end of the int range (or below `lowest`)
// starts over at `restart`; from then on the ids `held` answers for are passed over, since a lookup
// by id finds only one of two holders. Until it starts over every id is new and `held` is not asked.
#include <cstdint>

template <class Held>
int32_t IdCounter_Next(int32_t& last, int32_t restart, int32_t lowest, bool& startedOver, Held&& held) {
  do {
    const bool inRange = last >= lowest && last < INT32_MAX;
    if (!inRange) startedOver = true;
    last = inRange ? last + 1 : restart;
  } while (startedOver && held(last));
  return last;
}
