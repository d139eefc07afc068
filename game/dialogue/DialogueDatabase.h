#pragma once
// The dialogue database text and its decoding into Dialogue_Map.
#include "game/framework/Value.h"

namespace xyl {

// The database text made from the shipped rows: a JSON object of sections, each an object whose
// members are the node keys and whose values are the nodes' ds_grid_write texts.
Value dialogue_database_text();

// Sets Dialogue_Map to the decoded text. A text that does not parse stops the game with a clear
// error rather than leaving -1 where every conversation expects a map.
void dialogue_map_decode(const Value& text);

}  // namespace xyl
