#pragma once
// The player's cell bars (health with Ziv's armour, energy with Vudodu's battery): the frame round
// a row, the empty cell and the fill of one cell, shared by both bars.
#include "game/framework/Value.h"

namespace xyl {

// The frame round n cells of a row starting at bar_x, its top line at `top`.
void hud_bar_frame(const Value& bar_x, const Value& top, const Value& cell_gap, const Value& cell_size,
                   const Value& frame_pad, const Value& n);
// The black background and faint white outline of the cell at left edge `left`.
void hud_cell_empty(const Value& left, const Value& top, const Value& cell_gap, const Value& cell_size);
// The fill of the cell with counter k of a run holding `value` in units of `unit`: the whole box up
// to the last full cell, the box after it cut to the remainder, nothing beyond. True when it drew.
bool hud_cell_fill(const Value& left, const Value& top, const Value& cell_gap, const Value& cell_size,
                   const Value& colour, const Value& k, const Value& value, const Value& unit);

}  // namespace xyl
