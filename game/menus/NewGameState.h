#pragma once
// The state of a fresh game, built in one pass by the three menus that start one: the title menu
// (New Game without a saved file), the confirmation menu (New Game over a saved file) and the level
// select (a fresh game at a chosen level). The pass is the same statement for statement; the
// values that differ between the three are a parameter set. The caller asks for the room itself.

namespace xyl {

struct NewGameValues {
  int banked_upgrade_points;  // upgrade_points_main_<character>
  int list_entries;           // zeros in kills_list and in choices_list
  int exp_points;             // <character>_exp_points
  bool starts_as_dodor;       // character := obj_dodor (the level select sets it with the level)
  bool room_entry_values;     // the _floor tier of the statistics
  bool clears_bodies_grid;    // bodies_grid := -1 with the other snapshots
};

inline constexpr NewGameValues kNewGameFromTitle{0, 18, 0, true, true, true};
inline constexpr NewGameValues kNewGameFromConfirm{0, 18, 0, true, true, true};
inline constexpr NewGameValues kNewGameFromLevelSelect{4, 19, 100, false, false, false};

// The objective grid and its three copies, each a grid of its own.
void new_game_objective_grids();
// The objective grids, then every other value of a fresh game. The containers the globals held
// before are released when nothing else holds them (see the definition).
void new_game_state(const NewGameValues& values);

}  // namespace xyl
