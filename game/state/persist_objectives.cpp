// The mission objective grids: the master table of the sixteen missions' 32 objectives and its
// three copies (room start, last checkpoint, live). Rows are addressed by number from rooms and
// datapads, so their order is fixed; a text beginning "(" marks an optional objective.
#include "game/state/ObjectiveTable.h"
#include "game/state/PersistSections.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(objective_grid, objective_grid_room, objective_grid_checkpoint, objective_grid_checkpoint_temp, local_csv,
           local_csv_width, local_csv_height);
KW_FUNCTIONS(variable_global_exists, ds_grid_create, ds_grid_set, ds_grid_get, ds_grid_width, ds_grid_height,
             ds_grid_copy, ds_grid_value_y, string_copy);

const ObjectiveRow kObjectiveRows[32] = {
    {"1", "Find any clues related to Ziduv. (5 XP)", 5},
    {"1", "(Optional) Find the upgrade kit on the second floor. (5 XP + 1 UP)", 5},
    {"2", "Find the first clue related to Ziduv. (5 XP)", 5},
    {"2", "Find the second clue related to Ziduv. (5 XP)", 5},
    {"2", "(Optional) Find the upgrade kit on the first floor. (5 XP + 1 UP)", 5},
    {"3", "Find Zazizov. (5 XP)", 5},
    {"3", "(Optional) Find the upgrade kit on the second floor. (5 XP + 1 UP)", 5},
    {"4", "Find any clues related to Darav. (10 XP)", 10},
    {"4", "(Optional) Find the upgrade kit on the second floor. (5 XP + 1 UP)", 5},
    {"5", "Recover the neural implant for Vaz. (15 XP)", 15},
    {"5", "(Optional) Find the upgrade kit on the second floor. (5 XP + 1 UP)", 5},
    {"6", "Find any clues related to Dozudov's whereabouts. (15 XP)", 15},
    {"6", "(Optional) Find the upgrade kit on the second floor. (5 XP + 1 UP)", 5},
    {"7", "Find Dozudov. (20 XP)", 20},
    {"7", "(Optional) Find the upgrade kit on the second floor. (5 XP + 1 UP)", 5},
    {"8", "Find any clues related to Veve Deza's involvement with Zovivod. (5 XP)", 5},
    {"8", "(Optional) Find the upgrade kit on the second floor. (5 XP + 1 UP)", 5},
    {"9", "Find Veze Viz. (10 XP)", 10},
    {"9", "(Optional) Find the upgrade kit on the first floor. (5 XP + 1 UP)", 5},
    {"10", "Find Veve Deza. (15 XP)", 15},
    {"10", "(Optional) Find the upgrade kit on the second floor. (5 XP + 1 UP)", 5},
    {"11", "Find Veve Deza. (20 XP)", 20},
    {"11", "(Optional) Find the upgrade kit on the first floor. (5 XP + 1 UP)", 5},
    {"12", "Find any clues related to the neural implant. (20 XP)", 20},
    {"12", "(Optional) Find the upgrade kit on the first floor. (5 XP + 1 UP)", 5},
    {"13", "Find any clues related to Ziduv's framing. (25 XP)", 25},
    {"13", "(Optional) Find the upgrade kit on the second floor. (5 XP + 1 UP)", 5},
    {"14", "Find the building's security console. (25 XP)", 25},
    {"14", "(Optional) Find the upgrade kit on the first floor. (5 XP + 1 UP)", 5},
    {"15", "Confront Zede Zirozu. (25 XP)", 25},
    {"15", "(Optional) Find the upgrade kit on the first floor. (5 XP + 1 UP)", 5},
    {"16", "Confront Zede Zirozu. (30 XP)", 30},
};

void objective_grid_fill_master() {
  global::objective_grid = ds_grid_create(4, 32);
  for (int row = 0; row < 32; ++row) {
    ds_grid_set(global::objective_grid, 0, row, kObjectiveRows[row].mission);
    ds_grid_set(global::objective_grid, 1, row, kObjectiveRows[row].text);
    ds_grid_set(global::objective_grid, 2, row, 0);
    ds_grid_set(global::objective_grid, 3, row, kObjectiveRows[row].xp);
  }
}

bool objective_is_optional(const Value& text) {
  Value english = text;
  const Value row = ds_grid_value_y(global::local_csv, 0, 0, global::local_csv_width, global::local_csv_height, text);
  if (row >= 0) {
    const Value found = ds_grid_get(global::local_csv, 0, row);
    if (found.is_string()) english = found;
  }
  return string_copy(english, 1, 1) == "(";
}

namespace {

// A copy is made once at the master's size, and filled from the master on every run.
void CopyMaster(const char* name, GlobalVariable& copy) {
  if (!variable_global_exists(name)) {
    copy = ds_grid_create(ds_grid_width(global::objective_grid), ds_grid_height(global::objective_grid));
  }
  ds_grid_copy(copy, global::objective_grid);
}

}  // namespace

// Section 11: the master once (guard "objective_grid"), the three copies reset to it every run.
void persist_objective_grids() {
  if (!variable_global_exists("objective_grid")) objective_grid_fill_master();
  CopyMaster("objective_grid_room", global::objective_grid_room);
  CopyMaster("objective_grid_checkpoint", global::objective_grid_checkpoint);
  CopyMaster("objective_grid_checkpoint_temp", global::objective_grid_checkpoint_temp);
}

}  // namespace xyl
