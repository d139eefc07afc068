/*
 * Answers the game's surface built-ins from a table of ids and sizes, so no graphics layer is
 * needed. The lambdas share the table and read it at call time, so a test that clears the live map
 * or sets the failing flag between two calls changes the next answer. Freeing edits the live map
 * alone and leaves the target stack as it was.
 */
#include "testkit/SurfaceStandIns.h"

#include "testkit/GameHarness.h"

namespace xyl::test {

bool SurfaceTable::SetTarget(int id) {
  if (!Live(id)) return false;
  targets.push_back(id);
  return true;
}

bool SurfaceTable::ResetTarget() {
  if (targets.empty()) return false;
  targets.pop_back();
  return true;
}

void StandInSurfaces(GameHarness& game, const std::shared_ptr<SurfaceTable>& table) {
  // The runtime's answers are numbers (1 or 0), not booleans; a missing argument is never read.
  const auto id = [](const std::vector<Value>& a) { return a.empty() ? -1 : a[0].int32(); };
  // A failing create returns before the counter moves: with next at 3 it gives -1, and the next
  // one that works still gets 3.
  game.StandIn("surface_create", [s = table](const std::vector<Value>& a) {
    if (s->failing) return Value(-1);
    s->live[s->next] = {a.size() > 0 ? a[0].real() : 0, a.size() > 1 ? a[1].real() : 0};
    return Value(s->next++);
  });
  game.StandIn("surface_exists",
               [s = table, id](const std::vector<Value>& a) { return Value(s->Live(id(a)) ? 1 : 0); });
  game.StandIn("surface_free", [s = table, id](const std::vector<Value>& a) {
    // The erase count keeps a second free of the same id from being counted.
    s->freed += s->live.erase(id(a)) > 0 ? 1 : 0;
    return Value();
  });
  game.StandIn("surface_get_width", [s = table, id](const std::vector<Value>& a) {
    const auto it = s->live.find(id(a));
    return Value(it == s->live.end() ? -1.0 : it->second.first);
  });
  game.StandIn("surface_get_height", [s = table, id](const std::vector<Value>& a) {
    const auto it = s->live.find(id(a));
    return Value(it == s->live.end() ? -1.0 : it->second.second);
  });
  game.StandIn("surface_set_target",
               [s = table, id](const std::vector<Value>& a) { return Value(s->SetTarget(id(a)) ? 1 : 0); });
  game.StandIn("surface_reset_target",
               [s = table](const std::vector<Value>&) { return Value(s->ResetTarget() ? 1 : 0); });
  game.StandIn("surface_get_target", [s = table](const std::vector<Value>&) { return Value(s->Target()); });
}

}  // namespace xyl::test
