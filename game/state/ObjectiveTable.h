#pragma once
// The master table of the sixteen missions' 32 objectives, shared by the persistent controller and
// every fresh game. Rows are addressed by number from rooms and datapads, so their order is fixed.

namespace xyl {

class Value;

struct ObjectiveRow {
  const char* mission;
  const char* text;
  int xp;
};
extern const ObjectiveRow kObjectiveRows[32];

// `objective_grid` becomes a new 4 x 32 grid of the table: mission, text, done flag 0, XP.
void objective_grid_fill_master();

// Whether an objective's text, in whichever language a grid shows it, marks an optional objective.
// Only the English text is sure to begin with "(": a translation need not, so the text's row of
// the localisation table gives the English back.
bool objective_is_optional(const Value& text);

}  // namespace xyl
