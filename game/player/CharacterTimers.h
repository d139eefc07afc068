#pragma once
// What the three characters' own steps and alarms share: holding their timers while the world is
// halted, completing a reload and the trail of a sped-up character.
#include <initializer_list>

namespace xyl {

// Each listed alarm of self that is above 0 goes up by one, in the order given, so that the next
// alarm phase leaves it where it was.
void character_hold_alarms(std::initializer_list<int> alarms);
// Self's reload completes: the clip takes what it misses, as far as the spare bullets reach.
void character_reload_complete();
// While self is sped up (stim or speed multiplier above 1), one fading copy of its frame a step.
void character_speed_trail();

}  // namespace xyl
