// The Codex's area map in the generated game: on every floor with guards or turrets the map tab
// shows the floor round the player as the player has explored it, with the player's own cell; a
// room without a mission (a hub, a story room) has no map, and its map tab draws nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/rooms/GeneratedRoomsGame.h"

namespace xyl::test {
namespace area_map_on_floors_test {

constexpr double kFloorColour = 254 + 143 * 256 + 25 * 65536;
constexpr double kPlayerColour = 230 + 57 * 256 + 45 * 65536;

class AreaMapOnFloors : public EveryGeneratedRoom {
 protected:
  // The page's squares are recorded with the colour and alpha they are drawn in.
  struct Square {
    double colour, alpha;
  };
  void RecordSquares() {
    game.StandIn("draw_set_colour", [this](const std::vector<Value>& a) {
      colour_ = a.at(0).real();
      return Value();
    });
    game.StandIn("draw_set_alpha", [this](const std::vector<Value>& a) {
      alpha_ = a.at(0).real();
      return Value();
    });
    game.StandIn("draw_rectangle", [this](const std::vector<Value>&) {
      squares_.push_back({colour_, alpha_});
      return Value();
    });
  }
  // The map tab opened over the room and drawn for one frame, then closed again.
  std::vector<Square> MapTab() {
    squares_.clear();
    CInstance* page = game.Create("obj_map_menu", 0, 0, "controllers");
    if (page == nullptr) return {};
    game.RunEvent(page, EVENT_DRAW, 75);
    const std::vector<Square> drawn = squares_;
    game.Call("instance_destroy", {page->id});
    game.Step();
    game.SetGlobal("pause", 0);
    return drawn;
  }

  double colour_ = 0, alpha_ = 1;
  std::vector<Square> squares_;
};

TEST_F(AreaMapOnFloors, EveryFloorWithWatchersMapsItsFloorAndThePlayerAndNoOtherRoomHasAMap) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  RecordSquares();
  const auto watcher = [](const std::string& object) {
    return object.rfind("obj_enemy_", 0) == 0 || object.rfind("obj_bot_", 0) == 0 || object == "obj_turret";
  };
  std::string report;
  int floors = 0, others = 0;
  for (const gamedata::RoomEntry& room : manifest_.rooms) {
    if (room.index <= kFirstLevelRoom) continue;  // rm_init and the boot road
    game.console().Clear();
    ASSERT_NO_FATAL_FAILURE(Enter(room.index));
    game.Step(3);
    if (CurrentRoomIndex != room.index || Player() == nullptr) continue;
    const bool mission = Places(room, watcher);
    if (!mission) {
      ++others;
      if (!game.Instances("obj_map_controller").empty()) report += room.name + ": a map in a room without a mission\n";
      if (!MapTab().empty()) report += room.name + ": the map tab drew in a room without a map\n";
      Collect(room.name);
      continue;
    }
    ++floors;
    const std::vector<CInstance*> controllers = game.Instances("obj_map_controller");
    if (controllers.size() != 1) {
      report += room.name + ": " + std::to_string(controllers.size()) + " map controllers\n";
      Collect(room.name);
      continue;
    }
    // The player left alone, past four map updates (the first in the 21st step): time enough for
    // the nearest cells to be seen fully.
    RemoveGuardsWithoutBodies(game);
    game.Set(Player(), "hp", 100000);
    game.Step(90);
    int floor = 0, seen = 0, player = 0;
    for (const Square& s : MapTab()) {
      if (s.colour == kFloorColour && s.alpha > 0) ++floor;
      if (s.colour == kFloorColour && s.alpha == 1) ++seen;
      if (s.colour == kPlayerColour && s.alpha == 1) ++player;
    }
    // Fully seen: the cells nearer than 7 cells to the player's, at least the 43 of them that lie
    // inside the room from a corner cell.
    if (seen < 43) report += room.name + ": " + std::to_string(seen) + " floor cells fully seen\n";
    if (floor < seen) report += room.name + ": fewer floor cells shown than fully seen\n";
    if (player != 1) report += room.name + ": " + std::to_string(player) + " player cells\n";
    // The map's grids are never addressed outside their size.
    for (const char* grid : {"floor_grid", "player_grid"}) {
      const std::string line = "Grid " + std::to_string(game.Get(controllers[0], grid).int32()) + ", index out";
      if (game.console().Main().find(line) != std::string::npos) report += room.name + ": " + grid + " misused\n";
    }
    Collect(room.name);
  }
  EXPECT_GT(floors, 30) << "the floors with watchers were not entered";
  EXPECT_GT(others, 10) << "the rooms without a mission were not entered";
  EXPECT_EQ(report, "");
  EXPECT_EQ(failures_, "");
}

}  // namespace area_map_on_floors_test
}  // namespace xyl::test
