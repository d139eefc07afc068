#pragma once
// Stand-in surfaces for game tests, whose harness draws nothing. They answer as the runtime's
// surface built-ins do: ids from 1, each surface keeps the size it was made with (-1 for an id that
// is not live), surface_set_target pushes a live surface onto the target stack and
// surface_reset_target pops it; surface_get_target gives the innermost target or -1. The table is
// shared with the stand-ins, since the harness may still call them while it shuts the game down,
// after the fixture's own members are gone:
//
//   std::shared_ptr<SurfaceTable> surfaces = std::make_shared<SurfaceTable>();
//   StandInSurfaces(game, surfaces);
//   ...
//   surfaces->live.clear();  // the graphics layer lost every surface
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace xyl::test {

class GameHarness;

struct SurfaceTable {
  std::map<int, std::pair<double, double>> live;  // id: width and height
  std::vector<int> targets;                       // the target stack, innermost last
  int next = 1;                                   // the id the next surface gets
  bool failing = false;                           // surface_create fails (-1) while set
  int freed = 0;                                  // live surfaces freed so far

  bool Live(int id) const { return live.count(id) > 0; }
  int Target() const { return targets.empty() ? -1 : targets.back(); }
  // What surface_set_target and surface_reset_target do (false: nothing changed).
  bool SetTarget(int id);
  bool ResetTarget();
};

// Stands in for surface_create, surface_exists, surface_free, surface_get_width,
// surface_get_height, surface_set_target, surface_reset_target and surface_get_target over `table`
// (a table of their own when the test does not look into it).
void StandInSurfaces(GameHarness& game, const std::shared_ptr<SurfaceTable>& table = std::make_shared<SurfaceTable>());

}  // namespace xyl::test
