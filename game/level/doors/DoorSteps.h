#pragma once
// The parts of the door controller's Create and Step that the sliding door and the tutorial door
// share (sliding_door.cpp). Each runs on the controller as self.

#include "game/framework/Value.h"

namespace xyl::door_steps {

// Creates both halves on "doors" (the left at x, the right at x + 32) and the door's emitter.
void create_halves(const Value& leftObject, const Value& rightObject);
void create_emitter();
// The bullet blocker across the doorway, once.
void bullet_blocker();
// The emitter follows the sound setting and the door.
void emitter_follows();
// Opens on a player's request with a keycard (one spent) or on a reload's `clicked` (none spent),
// when both halves exist. True when it opened.
bool open_if_asked();
// A player's request without a keycard on a closed door: the locked sound. True when it was one.
bool locked_request();
// Both halves beyond 32 pixels: the guards' grid is rebuilt and the halves destroyed. True then.
bool full_opening();

}  // namespace xyl::door_steps
