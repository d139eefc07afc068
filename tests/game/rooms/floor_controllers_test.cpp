// The controllers a mission floor brings with it, as the player meets them: one blood controller,
// whose splats stay on the floor, and one shadow controller, which draws the floor's shadow areas
// over the floor tiles and under everything standing on them. No other room holds either. The last
// room of a level whose own datapad completes the level also holds the objective watcher, which
// ends the level through one fade once its objectives are done.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/rooms/GeneratedRoomsGame.h"

namespace xyl::test {
namespace floor_controllers_test {

// The rooms that end their level when their datapad is read. rm_13_2's datapad completes its level
// too, but the level goes on into rm_13_3's closing scene; rooms whose creation code completes the
// level (rm_3_3 and the like) play a closing scene that the watcher would cut short.
const std::set<std::string> kEndedByObjectives = {"rm_1_2",  "rm_2_2",  "rm_5_2",  "rm_6_2", "rm_8_2",
                                                  "rm_10_2", "rm_12_2", "rm_14_2", "rm_15_2"};

class FloorControllers : public EveryGeneratedRoom {
 protected:
  // The fades the objective watcher has started in the running room.
  std::vector<CInstance*> ObjectiveFades() const {
    std::vector<CInstance*> fades;
    for (CInstance* d : game.Instances("obj_dim")) {
      if (game.Get(d, "pause_enemies").real() == 1 && game.Get(d, "dim_speed").real() < 0) fades.push_back(d);
    }
    return fades;
  }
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
    const int watchers = Count(room, "obj_objective_dim");
    if (watchers != (kEndedByObjectives.count(room.name) != 0 ? 1 : 0)) {
      faults += room.name + ": " + std::to_string(watchers) + " obj_objective_dim\n";
    }
    if (wanted == 0) continue;
    ++floors;
    ASSERT_NO_FATAL_FAILURE(Enter(room.index));
    game.Step(2);
    // Entered with the level's objectives open, the floor does not end by itself.
    if (!ObjectiveFades().empty() || CurrentRoomIndex != room.index) faults += room.name + ": ends on entry\n";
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

// Reading the clinic's datapad completes chapter 1: one fade darkens the screen, holds it black and
// ends the level into the next room, once.
TEST_F(FloorControllers, AFloorWhoseObjectivesAreDoneFadesToItsLevelsEndOnce) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(EnterEmptied("rm_1_2"));
  const int room = CurrentRoomIndex;
  const Value live = game.Global("objective_grid_checkpoint_temp");
  game.Step(30);
  EXPECT_TRUE(ObjectiveFades().empty());
  game.Call("ds_grid_set", {live, 2, 0, 1});  // what reading the datapad does
  game.Step();
  ASSERT_EQ(ObjectiveFades().size(), 1u);
  std::set<int> fades;
  int changes = 0, step = 0;
  for (int last = room; step < 600 && changes == 0; ++step) {
    for (CInstance* d : ObjectiveFades()) fades.insert(d->id);
    game.Step();
    changes += CurrentRoomIndex != last ? 1 : 0;
    last = CurrentRoomIndex;
  }
  EXPECT_EQ(fades.size(), 1u);
  EXPECT_EQ(CurrentRoomIndex, room + 1);
  // About 100 frames of darkening and three seconds of black.
  EXPECT_GT(step, 100 + 3 * 60);
  // The level's end committed the done objective.
  EXPECT_EQ(game.Call("ds_grid_get", {game.Global("objective_grid"), 2, 0}).real(), 1);
  game.Step(30);
  EXPECT_EQ(CurrentRoomIndex, room + 1);
  Collect("rm_1_2");
  EXPECT_EQ(failures_, "");
}

}  // namespace floor_controllers_test
}  // namespace xyl::test
