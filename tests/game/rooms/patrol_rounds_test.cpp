// The patrolling guards of the generated rooms walk their rounds where their room places them: a
// guard's path passes close by the place it stands in the room, and its box stays inside the room
// (off the walls around it) all the way round.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "game/rooms/GeneratedRoomsGame.h"
#include "runner/Path/Path.h"

namespace xyl::test {
namespace patrol_rounds_test {

class PatrolRounds : public EveryGeneratedRoom {};

constexpr int kSamples = 64;   // places along a path at which the guard's box is tested
constexpr double kReach = 48;  // the farthest a guard may stand from its round: one step of the layout grid

std::string At(double x, double y) {
  char text[48];
  std::snprintf(text, sizeof text, "(%.0f, %.0f)", x, y);
  return text;
}

TEST_F(PatrolRounds, EachGuardsRoundRunsByItsPlaceAndInsideItsRoom) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  std::string report;
  int guards = 0;
  for (const gamedata::RoomEntry& room : manifest_.rooms) {
    if (room.index < kFirstLevelRoom) continue;
    ASSERT_NO_FATAL_FAILURE(Enter(room.index));
    for (CInstance* g : game.Instances("obj_enemy_parent")) {
      // The round its room set it on, whether or not it still walks it, else the round it walks.
      const bool set = game.Call("variable_instance_exists", {g->id, "patrol_path"}).real() > 0.5;
      const int path = set ? game.Get(g, "patrol_path").int32()
                           : static_cast<int>(Path_GetInstanceField(g->pathState, kPathField_Index));
      if (path < 0 || path > manifest_.highestPath) continue;
      ++guards;
      const std::string who = room.name + ": " + game.Call("object_get_name", {g->object_index}).text() + " at " +
                              At(g->xstart, g->ystart) + " on path " + std::to_string(path);
      // The guard's mask about its feet, carried round the path (its box of the moment may lag behind).
      const int mask = g->mask_index >= 0 ? g->mask_index : g->sprite_index;
      const double ox = game.Call("sprite_get_xoffset", {mask}).real();
      const double oy = game.Call("sprite_get_yoffset", {mask}).real();
      const double left = game.Call("sprite_get_bbox_left", {mask}).real() - ox;
      const double top = game.Call("sprite_get_bbox_top", {mask}).real() - oy;
      const double right = game.Call("sprite_get_bbox_right", {mask}).real() - ox;
      const double bottom = game.Call("sprite_get_bbox_bottom", {mask}).real() - oy;
      double nearest = 1e9;
      std::string out;
      for (int s = 0; s <= kSamples; ++s) {
        const double x = game.Call("path_get_x", {path, static_cast<double>(s) / kSamples}).real();
        const double y = game.Call("path_get_y", {path, static_cast<double>(s) / kSamples}).real();
        nearest = std::min(nearest, std::hypot(x - g->xstart, y - g->ystart));
        if (out.empty() && (x + left < 0 || y + top < 0 || x + right >= room.width || y + bottom >= room.height)) {
          out = who + ": its box leaves the room at " + At(x, y) + "\n";
        }
      }
      report += out;
      if (nearest > kReach) {
        report += who + ": its round passes " + std::to_string(static_cast<int>(nearest)) + " pixels away, from " +
                  At(game.Call("path_get_point_x", {path, 0}).real(), game.Call("path_get_point_y", {path, 0}).real()) +
                  "\n";
      }
    }
    Collect(room.name);
  }
  EXPECT_GT(guards, 0);
  EXPECT_EQ(report, "");
  EXPECT_EQ(failures_, "");
}

}  // namespace patrol_rounds_test
}  // namespace xyl::test
