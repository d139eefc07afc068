// The controllers a mission floor brings with it, as the player meets them: one blood controller,
// whose splats stay on the floor, and one shadow controller, which draws the floor's shadow areas
// over the floor tiles and under everything standing on them. No other room holds either.
#include <gtest/gtest.h>

#include <string>

#include "game/rooms/GeneratedRoomsGame.h"

namespace xyl::test {
namespace floor_controllers_test {

class FloorControllers : public EveryGeneratedRoom {
 protected:
  static int Count(const gamedata::RoomEntry& room, const std::string& object) {
    int n = 0;
    for (const gamedata::PlacedEntry& p : room.instances) n += p.object == object ? 1 : 0;
    return n;
  }
  double LayerDepth(const char* name) {
    return game.Call("layer_get_depth", {game.Call("layer_get_id", {name})}).real();
  }
};

TEST_F(FloorControllers, EveryMissionFloorHoldsOneOfEachAndNoOtherRoomAny) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  std::string faults;
  int floors = 0;
  for (const gamedata::RoomEntry& room : manifest_.rooms) {
    const int wanted = MissionFloor(room.name) ? 1 : 0;
    for (const char* object : {"obj_blood_controller", "obj_shadow_controller"}) {
      if (Count(room, object) != wanted) {
        faults += room.name + ": " + std::to_string(Count(room, object)) + " " + object + "\n";
      }
    }
    if (wanted == 0) continue;
    ++floors;
    ASSERT_NO_FATAL_FAILURE(Enter(room.index));
    game.Step(2);
    if (game.Instances("obj_blood_controller").size() != 1 || game.Instances("obj_shadow_controller").size() != 1) {
      faults += room.name + ": the running floor lacks a controller\n";
      continue;
    }
    // Splats lie just over the floor tiles; the shadows over them, under the walls and the figures.
    if (game.Call("layer_exists", {game.Call("layer_get_id", {"blood_splat"})}).real() != 1) {
      faults += room.name + ": no blood_splat layer\n";
    } else if (LayerDepth("blood_splat") != LayerDepth("tile_floor3") - 1) {
      faults += room.name + ": blood_splat not right over the floor\n";
    }
    const double shadows = game.Instances("obj_shadow_controller")[0]->depth;
    if (!(shadows < LayerDepth("blood_splat") && shadows > LayerDepth("Instances"))) {
      faults += room.name + ": shadows drawn at depth " + std::to_string(shadows) + "\n";
    }
    Collect(room.name);
  }
  EXPECT_GT(floors, 30);
  EXPECT_EQ(faults, "");
  EXPECT_EQ(failures_, "");
}

// A floor with shadow areas: from its first drawn frames the controller holds all of them in its
// buffer and draws them from a room-sized surface.
TEST_F(FloorControllers, AFloorsShadowAreasAreDrawn) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  const int room = game.Call("asset_get_index", {"rm_15_2"}).int32();
  ASSERT_NO_FATAL_FAILURE(Enter(room));
  game.Step(3);
  const size_t areas = game.Instances("obj_shadow").size();
  ASSERT_GT(areas, 0u);
  ASSERT_EQ(game.Instances("obj_shadow_controller").size(), 1u);
  CInstance* c = game.Instances("obj_shadow_controller")[0];
  EXPECT_EQ(game.Get(c, "shadow_count").real(), double(areas));
  EXPECT_EQ(game.Call("vertex_get_number", {game.Get(c, "shadow_vb")}).real(), 6.0 * double(areas));
  const Value surface = game.Get(c, "shadow_surf_main");
  ASSERT_EQ(game.Call("surface_exists", {surface}).real(), 1);
  EXPECT_EQ(game.Call("surface_get_width", {surface}).real(), manifest_.rooms.at(room).width);
  EXPECT_EQ(game.Call("surface_get_height", {surface}).real(), manifest_.rooms.at(room).height);
  Collect("rm_15_2");
  EXPECT_EQ(failures_, "");
}

}  // namespace floor_controllers_test
}  // namespace xyl::test
