// The instances that the generated rooms' creation code starts on a path, the patrolling guards
// among them: each path has points inside its room, clear of the walls and of the cells the
// guards' grid blocks, and its follower keeps to it as it walks on past the path's end.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "game/rooms/GeneratedRoomsGame.h"
#include "runner/Path/Path.h"

namespace xyl::test {
namespace path_followers_test {

class PathFollowersInRooms : public EveryGeneratedRoom {};

constexpr int kPatrolState = 33;
constexpr int kSamples = 32;     // places along a path at which the follower's box is tested
constexpr int kWalkSteps = 100;  // a patrol walks 66 pixels: past two corners of a short round
constexpr double kSlack = 1;     // pixels a follower may stand off its path's bounds

struct Follower {
  CInstance* instance;
  int id;
  std::string name;
  int path;
};

// Each room's path followers at its start, then walked: the path's points and the follower's box
// along it stay in the room and off the walls and blocked grid cells, and a follower that still
// patrols after the walk, or walks its path without being a guard, has moved and stands within its
// path's bounds.
TEST_F(PathFollowersInRooms, EachFollowerKeepsToItsPathInsideTheRoomAndOffTheWalls) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  const int walls = game.ObjectIndex("obj_collision_parent");
  ASSERT_GE(walls, 0);
  std::string report;
  int followers = 0, patrolling = 0;
  for (const gamedata::RoomEntry& room : manifest_.rooms) {
    if (room.index < kFirstLevelRoom) continue;
    ASSERT_NO_FATAL_FAILURE(Enter(room.index));
    std::vector<Follower> found;
    for (const char* kind : {"obj_life_parent", "obj_crate"}) {
      for (CInstance* i : game.Instances(kind)) {
        const int path = static_cast<int>(Path_GetInstanceField(i->pathState, kPathField_Index));
        if (path >= 0) found.push_back({i, i->id, game.Call("object_get_name", {i->object_index}).text(), path});
      }
    }
    if (found.empty()) {
      Collect(room.name);
      continue;
    }
    followers += static_cast<int>(found.size());
    game.Step(40);  // the guards' grid has taken in the walls
    const std::vector<CInstance*> grids = game.Instances("obj_enemy_grid");
    const Value grid = grids.empty() ? Value(-1) : game.Get(grids[0], "enemy_grid");
    const double width = room.width, height = room.height;
    struct Bounds {
      double left, top, right, bottom;
    };
    std::vector<Bounds> bounds;
    for (const Follower& f : found) {
      const std::string who = room.name + ": " + f.name + " on path " + std::to_string(f.path);
      const int points = game.Call("path_get_number", {f.path}).int32();
      if (points < 2) report += who + " has " + std::to_string(points) + " points\n";
      Bounds b{1e9, 1e9, -1e9, -1e9};
      for (int k = 0; k < points; ++k) {
        const double x = game.Call("path_get_point_x", {f.path, k}).real();
        const double y = game.Call("path_get_point_y", {f.path, k}).real();
        b = {std::min(b.left, x), std::min(b.top, y), std::max(b.right, x), std::max(b.bottom, y)};
        if (x < 0 || y < 0 || x > width || y > height) report += who + ": a point outside the room\n";
      }
      bounds.push_back(b);
      if (game.Call("instance_exists", {f.id}).real() < 0.5) continue;
      // The follower's box about its position, carried along the path.
      const double left = f.instance->bbox_left - f.instance->x, top = f.instance->bbox_top - f.instance->y;
      const double right = f.instance->bbox_right - f.instance->x, bottom = f.instance->bbox_bottom - f.instance->y;
      bool walled = false, blocked = false;
      for (int s = 0; s < kSamples; ++s) {
        const double x = game.Call("path_get_x", {f.path, static_cast<double>(s) / kSamples}).real();
        const double y = game.Call("path_get_y", {f.path, static_cast<double>(s) / kSamples}).real();
        walled |= game.Call("collision_rectangle", {x + left, y + top, x + right, y + bottom, walls, false, true})
                      .real() >= 0;
        if (grid.real() >= 0) {
          blocked |= game.Call("mp_grid_get_cell", {grid, static_cast<int>(x) / 16, static_cast<int>(y) / 16})
                         .real() < 0;
        }
      }
      if (walled) report += who + " meets a wall on it\n";
      if (blocked) report += who + " crosses a blocked cell of the guards' grid\n";
    }
    std::vector<std::pair<double, double>> starts;
    for (const Follower& f : found) {
      const bool here = game.Call("instance_exists", {f.id}).real() > 0.5;
      starts.emplace_back(here ? f.instance->x : 0, here ? f.instance->y : 0);
    }
    game.Step(kWalkSteps);
    // A conversation or an aimed ability holds every enemy where it stands.
    const bool halted = game.Global("pause").real() == 1 || game.Global("targetting").real() == 1;
    for (size_t n = 0; n < found.size(); ++n) {
      const Follower& f = found[n];
      if (game.Call("instance_exists", {f.id}).real() < 0.5) continue;
      const bool enemy = game.Call("object_is_ancestor", {f.instance->object_index, game.ObjectIndex("obj_enemy_parent")})
                             .real() > 0.5;
      if (enemy && game.Get(f.instance, "state").real() != kPatrolState) continue;  // it has seen the player
      const std::string who = room.name + ": " + f.name + " on path " + std::to_string(f.path);
      const Bounds& b = bounds[n];
      const double x = f.instance->x, y = f.instance->y;
      if (x < b.left - kSlack || x > b.right + kSlack || y < b.top - kSlack || y > b.bottom + kSlack) {
        report += who + " has left it for " + std::to_string(x) + ", " + std::to_string(y) + "\n";
      }
      if (enemy) {
        ++patrolling;
        if (Path_GetInstanceField(f.instance->pathState, kPathField_Index) != f.path) report += who + " no longer walks it\n";
      }
      // A follower that is no guard has nothing else to do than walk its path.
      if (x == starts[n].first && y == starts[n].second && !halted) report += who + " stands still on it\n";
    }
    Collect(room.name);
  }
  EXPECT_GT(followers, 0);
  EXPECT_GT(patrolling, 0);
  EXPECT_EQ(report, "");
  EXPECT_EQ(failures_, "");
}

}  // namespace path_followers_test
}  // namespace xyl::test
