#pragma once
// What the title menu's Step and its Alarm 0 share about the saved level.

namespace xyl {

class Value;

// True when the saved level (a number, or the text of one) names a room of the game.
bool saved_level_is_room(const Value& level);

}  // namespace xyl
