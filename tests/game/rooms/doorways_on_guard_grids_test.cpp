// The guards plan their ways on the room's grid: in every room a shut doorway is a wall there, and
// once its door has opened the grid is rebuilt with the doorway free.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/rooms/GeneratedRoomsGame.h"

namespace xyl::test {
namespace doorways_on_guard_grids_test {

// Faults are gathered as text while the rooms go by, so one run names every bad doorway instead of
// stopping at the first.
class DoorwaysOnGuardGrids : public EveryGeneratedRoom {};

TEST_F(DoorwaysOnGuardGrids, EveryRoomsGridHoldsShutDoorwaysAndFreesThemOnceOpened) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  std::string report;
  int doorways = 0;
  for (const gamedata::RoomEntry& room : manifest_.rooms) {
    if (room.index < kFirstLevelRoom) continue;
    if (!Places(room, [](const std::string& o) { return o == "obj_door"; })) continue;
    ASSERT_NO_FATAL_FAILURE(Enter(room.index));
    game.Step(40);  // past the half second after which the obstacles register
    Collect(room.name);
    // Stepping can lead on to another room; its doors would then be reported under the wrong name.
    if (CurrentRoomIndex != room.index) continue;
    const std::vector<CInstance*> grids = game.Instances("obj_enemy_grid");
    // Without guards or exactly one grid there is nothing to compare, and such a room's doors stay
    // out of the count.
    if (grids.size() != 1 || game.Instances("obj_enemy_parent").empty()) continue;
    const Value grid = game.Get(grids[0], "enemy_grid");
    // World position to 16-pixel cell: x = 132 gives 132 / 16 = 8.25, so column 8.
    // mp_grid_get_cell answers -1 for a blocked cell and 0 for a free one.
    const auto cell = [&](double x, double y) {
      return game.Call("mp_grid_get_cell", {grid, std::floor(x / 16), std::floor(y / 16)}).real();
    };
    std::vector<CInstance*> doors = game.Instances("obj_door");
    for (CInstance* door : doors) {
      if (game.Get(door, "open").real() != 0) continue;
      if (cell(door->x + 32, door->y + 48) != -1) {
        report += room.name + ": the shut door at (" + std::to_string(int(door->x)) + ", " +
                  std::to_string(int(door->y)) + ") is no wall to the guards\n";
      }
      // Every shut door is set going before any waiting, so a single wait below serves the whole
      // room.
      game.Set(door, "clicked", 1);
    }
    const auto standing = [&] {
      for (CInstance* door : game.Instances("obj_door")) {
        if (game.Call("instance_exists", {game.Get(door, "door_left")}).real() != 0) return true;
      }
      return false;
    };
    // The limit of 200 steps turns a door that stays shut into a line of the report, not an
    // endless loop.
    for (int i = 0; i < 200 && standing(); ++i) game.Step();
    Collect(room.name);
    if (CurrentRoomIndex != room.index) continue;
    for (CInstance* door : game.Instances("obj_door")) {
      ++doorways;
      if (game.Call("instance_exists", {game.Get(door, "door_left")}).real() != 0) {
        report += room.name + ": a door's leaves never went\n";
        continue;
      }
      // Near the top, middle and foot of the doorway, since a rebuild could free only some of its
      // cells.
      for (const double dy : {8.0, 48.0, 88.0}) {
        if (cell(door->x + 32, door->y + dy) != 0) {
          report += room.name + ": the open doorway at (" + std::to_string(int(door->x)) + ", " +
                    std::to_string(int(door->y + dy)) + ") is still a wall to the guards\n";
        }
      }
    }
  }
  // An empty report proves nothing if no door was looked at.
  EXPECT_GT(doorways, 40) << "the rooms' doors were not seen";
  EXPECT_EQ(report, "");
  EXPECT_EQ(failures_, "");
}

}  // namespace doorways_on_guard_grids_test
}  // namespace xyl::test
