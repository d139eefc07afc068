// The Codex's area map in the generated game: on every floor with guards or turrets the map tab
// shows the floor round the player as the player has explored it, with the player's own cell; a
// room without a mission (a hub, a story room) has no map, and its map tab draws nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/rooms/GeneratedRoomsGame.h"

namespace xyl::test {
namespace area_map_on_floors_test {

constexpr double kFloorColour = 254 + 143 * 256 + 25 * 65536;
constexpr double kPlayerColour = 230 + 57 * 256 + 45 * 65536;
constexpr const char* kMarkerFamilies[] = {"obj_item_parent", "obj_door", "obj_checkpoint_parent", "obj_stairs_room"};

double Rgb(int r, int g, int b) { return r + g * 256.0 + b * 65536.0; }

class AreaMapOnFloors : public EveryGeneratedRoom {
 protected:
  // The page's squares are recorded with the colour and alpha they are drawn in, and their place.
  struct Square {
    double colour, alpha, left, top, right, bottom;
    bool operator==(const Square&) const = default;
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
    game.StandIn("draw_rectangle", [this](const std::vector<Value>& a) {
      squares_.push_back({colour_, alpha_, a.at(0).real(), a.at(1).real(), a.at(2).real(), a.at(3).real()});
      return Value();
    });
  }
  // The map tab opened over the room and drawn for one frame, then closed again; the page's size
  // is given when asked for.
  std::vector<Square> MapTab(double* page_width = nullptr, double* page_height = nullptr) {
    squares_.clear();
    CInstance* page = game.Create("obj_map_menu", 0, 0, "controllers");
    if (page == nullptr) return {};
    game.RunEvent(page, EVENT_DRAW, 75);
    const std::vector<Square> drawn = squares_;
    if (page_width != nullptr) *page_width = game.Get(page, "w_width").real();
    if (page_height != nullptr) *page_height = game.Get(page, "w_height").real();
    game.Call("instance_destroy", {page->id});
    game.Step();
    game.SetGlobal("pause", 0);
    return drawn;
  }

  double Num(CInstance* instance, const char* name) { return game.Get(instance, name).real(); }
  CInstance* Marker(double id) {
    for (const char* family : kMarkerFamilies) {
      for (CInstance* c : game.Instances(family)) {
        if (c->id == id) return c;
      }
    }
    return nullptr;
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

// The area map of every generated floor against a model worked out here from the room itself: the
// floor grid is the box of the "tile_map" tiles sampled at each cell's top-left pixel; after a few
// map updates every marker within 10 cells of the player's cell on both axes is listed; and the map
// tab paints exactly the squares the model gives, in order, colour, opacity and place: each floor
// cell at its exploration, the player's cell, then each listed marker by its kind.
TEST_F(AreaMapOnFloors, EveryFloorsMapIsTheBoxOfItsTilesAndDrawsTheModelsSquares) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  RecordSquares();
  std::string report;
  int floors = 0;
  for (const gamedata::RoomEntry& room : manifest_.rooms) {
    if (room.index <= kFirstLevelRoom) continue;
    ASSERT_NO_FATAL_FAILURE(Enter(room.index));
    game.Step(3);
    if (CurrentRoomIndex != room.index || Player() == nullptr) continue;
    const std::vector<CInstance*> controllers = game.Instances("obj_map_controller");
    if (controllers.size() != 1) continue;
    CInstance* map = controllers[0];
    ++floors;

    // The box of the tiles, sampled as the room's own tile map answers.
    const Value tiles = game.Call("layer_tilemap_get_id", {game.Call("layer_get_id", {"tile_map"})});
    const auto tile_at = [&](double c, double r) {
      return game.Call("tilemap_get_at_pixel", {tiles, c * 32, r * 32}).real() > 0;
    };
    double left = 1e9, top = 1e9, right = -1, bottom = -1;
    for (int c = 0; c < Num(map, "map_tile_width"); ++c) {
      for (int r = 0; r < Num(map, "map_tile_height"); ++r) {
        if (!tile_at(c, r)) continue;
        left = std::min<double>(left, c), right = std::max<double>(right, c);
        top = std::min<double>(top, r), bottom = std::max<double>(bottom, r);
      }
    }
    const double x1 = Num(map, "x1"), y1 = Num(map, "y1"), columns = Num(map, "grid_width"),
                 rows = Num(map, "grid_height");
    if (x1 != left || y1 != top || columns != right - left + 1 || rows != bottom - top + 1) {
      report += room.name + ": the map is not the box of the tiles\n";
      continue;
    }
    const Value floor_grid = game.Get(map, "floor_grid"), player_grid = game.Get(map, "player_grid");
    for (int c = 0; c < columns; ++c) {
      for (int r = 0; r < rows; ++r) {
        if ((game.Call("ds_grid_get", {floor_grid, c, r}).real() == 1) != tile_at(x1 + c, y1 + r)) {
          report += room.name + ": floor cell " + std::to_string(c) + "," + std::to_string(r) + "\n";
        }
      }
    }

    // Past four updates with the player left alone.
    RemoveGuardsWithoutBodies(game);
    game.Set(Player(), "hp", 100000);
    game.Step(85);
    CInstance* player = Player();
    if (player == nullptr) continue;
    const auto cell = [&](CInstance* in) {
      return std::pair{std::floor(Num(in, "x") / 32) - x1, std::floor(Num(in, "y") / 32) - y1};
    };
    const auto [player_c, player_r] = cell(player);
    const Value list = game.Get(map, "object_list");
    for (const char* family : kMarkerFamilies) {
      for (CInstance* in : game.Instances(family)) {
        const auto [c, r] = cell(in);
        const bool near = std::abs(c - player_c) <= 10 && std::abs(r - player_r) <= 10;
        if (near && game.Call("ds_list_find_index", {list, in->id}).real() < 0) {
          report += room.name + ": a " + family + " near the player is not listed\n";
        }
      }
    }

    double page_width = 0, page_height = 0;
    const std::vector<Square> drawn = MapTab(&page_width, &page_height);
    const double w = game.Call("display_get_width").real(), h = game.Call("display_get_height").real();
    const double d = (w == 2560 && h == 1440) ? 8 : (w > 1366 && w < 1600) ? 7 : 6;
    const double start_x = std::floor(page_width / 2 - columns / 2 * d);
    const double start_y = std::floor(page_height / 2 - rows / 2 * d);
    std::vector<Square> model;
    const auto square = [&](double colour, double alpha, double c, double r) {
      const double cx = start_x + c * d, cy = start_y + r * d;
      model.push_back({colour, alpha, cx - d / 2 + 1, cy - d / 2 + 1, cx + d / 2 - 1, cy + d / 2 - 1});
    };
    for (int c = 0; c < columns; ++c) {
      for (int r = 0; r < rows; ++r) {
        if (game.Call("ds_grid_get", {floor_grid, c, r}).real() > 0) {
          square(Rgb(254, 143, 25), game.Call("ds_grid_get", {player_grid, c, r}).real(), c, r);
        }
      }
    }
    square(Rgb(230, 57, 45), 1, player_c, player_r);
    const double item_parent = game.Call("asset_get_index", {"obj_item_parent"}).real();
    for (int k = 0; k < game.Call("ds_list_size", {list}).real(); ++k) {
      CInstance* in = Marker(game.Call("ds_list_find_value", {list, k}).real());
      if (in == nullptr) continue;
      const double object = Num(in, "object_index");
      const std::string name = game.Call("object_get_name", {object}).text();
      const auto [c, r] = cell(in);
      if (game.Call("object_is_ancestor", {object, item_parent}).real() != 0) {
        square(Rgb(26, 168, 115), 1, c, r);
      } else if (name == "obj_checkpoint") {
        square(Rgb(255, 206, 66), 1, c, r);
      } else if (name == "obj_door") {
        square(Rgb(34, 139, 201), 1, c, r + 2), square(Rgb(34, 139, 201), 1, c + 1, r + 2);
      } else if (name == "obj_stairs_room") {
        square(Rgb(212, 98, 214), 1, c, r + 1), square(Rgb(212, 98, 214), 1, c + 1, r + 1);
      }
    }
    if (drawn != model) {
      report += room.name + ": " + std::to_string(drawn.size()) + " squares drawn, " +
                std::to_string(model.size()) + " expected";
      const auto diff = std::mismatch(drawn.begin(), drawn.end(), model.begin(), model.end());
      report += ", the first apart at " + std::to_string(diff.first - drawn.begin()) + "\n";
    }
    Collect(room.name);
  }
  EXPECT_GT(floors, 30) << "the floors with a map were not entered";
  EXPECT_EQ(report, "");
  EXPECT_EQ(failures_, "");
}

}  // namespace area_map_on_floors_test
}  // namespace xyl::test
