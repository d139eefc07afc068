// A shut door is a wall: the character stops at its leaves, and passes once they have slid away. So
// no room may lay a door's leaves over another wall, another door, or anything that has to move or
// be reached.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/rooms/GeneratedRoomsGame.h"

namespace xyl::test {
namespace door_leaves_test {

constexpr int kMoveState = 0;
constexpr int kSpaceKey = 32;

class DoorLeaves : public EveryGeneratedRoom {
 protected:
  // Walks the character straight up from below the door towards a point past its top edge, for at
  // most `steps` steps; gives the highest `y` reached.
  double WalkUpThrough(CInstance* player, const CInstance* door, int steps) {
    const double tx = door->x + 32, ty = door->y - 16;
    double top = player->y;
    for (int i = 0; i < steps && !WalkTowards(player, tx, ty); ++i) {
      game.Step();
      top = std::min<double>(top, player->y);
    }
    LetGo();
    game.Step();
    return top;
  }

  std::string NameOf(const CInstance* i) const {
    return manifest_.objects.at(static_cast<size_t>(i->object_index)).name;
  }
  static std::string At(double x, double y) {
    return " at (" + std::to_string(static_cast<int>(x)) + ", " + std::to_string(static_cast<int>(y)) + ")";
  }
};

TEST_F(DoorLeaves, TheCharacterStopsAtAShutDoorAndPassesOnceItHasOpened) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(EnterEmptied("rm_13_1"));
  CInstance* player = Player();
  ASSERT_NE(player, nullptr);
  for (int i = 0; i < 400 && game.Get(player, "state").real() != kMoveState; ++i) game.Step();
  const std::vector<CInstance*> doors = game.Instances("obj_door");
  ASSERT_EQ(doors.size(), 1u);
  CInstance* door = doors[0];
  const double foot = door->y + 104;  // just below the leaves' lower edge
  player->SetPosition(door->x + 32, foot + 40);
  game.Step();

  EXPECT_GE(WalkUpThrough(player, door, 300), door->y + 96) << "the character walked into the shut door";
  EXPECT_EQ(game.Get(door, "open").real(), 0);

  // Asked at its foot with a card in hand, the door opens; the leaves slide away and go.
  game.SetGlobal("key_temp", 1);
  player->SetPosition(door->x + 32, foot);
  Tap(kSpaceKey);
  game.Step();
  ASSERT_EQ(game.Get(door, "open").real(), 1);
  const int left = game.Get(door, "door_left").int32();
  for (int i = 0; i < 200 && game.Call("instance_exists", {left}).real() != 0; ++i) game.Step();
  ASSERT_EQ(game.Call("instance_exists", {left}).real(), 0) << "the leaves never went";

  player->SetPosition(door->x + 32, foot + 40);
  game.Step();
  EXPECT_LT(WalkUpThrough(player, door, 300), door->y + 8) << "the open doorway still stops the character";
  Collect("rm_13_1");
  EXPECT_EQ(failures_, "");
}

// The guards plan their ways on the room's grid: a shut doorway is a wall there too, and once the
// door has opened the grid is rebuilt with the doorway free.
TEST_F(DoorLeaves, TheGuardsGridHoldsAShutDoorwayAndFreesItOnceTheDoorHasOpened) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(Enter(game.Call("asset_get_index", {"rm_12_1"}).int32()));
  game.Step(40);  // past the half second after which the obstacles register
  ASSERT_FALSE(game.Instances("obj_enemy_parent").empty());
  const std::vector<CInstance*> grids = game.Instances("obj_enemy_grid"), doors = game.Instances("obj_door");
  ASSERT_EQ(grids.size(), 1u);
  ASSERT_EQ(doors.size(), 1u);
  CInstance* door = doors[0];
  const Value grid = game.Get(grids[0], "enemy_grid");
  const auto cell = [&](double x, double y) {
    return game.Call("mp_grid_get_cell", {grid, std::floor(x / 16), std::floor(y / 16)}).real();
  };
  const double mx = door->x + 32, my = door->y + 48;  // the middle of the doorway
  EXPECT_EQ(cell(mx, my), -1) << "the guards' grid has no shut door";
  EXPECT_EQ(cell(door->x + 8, door->y + 8), -1);
  EXPECT_EQ(cell(door->x + 56, door->y + 88), -1);

  game.Set(door, "clicked", 1);  // opened as a reload opens it, with nobody at the door
  const int left = game.Get(door, "door_left").int32();
  for (int i = 0; i < 200 && game.Call("instance_exists", {left}).real() != 0; ++i) game.Step();
  ASSERT_EQ(game.Call("instance_exists", {left}).real(), 0) << "the leaves never went";
  EXPECT_EQ(cell(mx, my), 0) << "the opened doorway is still a wall to the guards";
  EXPECT_EQ(cell(door->x + 8, door->y + 8), 0);
  EXPECT_EQ(cell(door->x + 56, door->y + 88), 0);
  Collect("rm_12_1");
  EXPECT_EQ(failures_, "");
}

// Every laid-out room, entered with its guards on their rounds: the leaves of each shut door lie
// clear of every other solid (another door's leaves among them), of the feet of whatever moves and
// of every point of a guard's round, and of whatever has to be reached.
TEST_F(DoorLeaves, NoRoomLaysADoorOverAWallAnotherDoorOrWhatMustMoveOrBeReached) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  std::string report;
  int doors = 0;
  for (const gamedata::RoomEntry& room : manifest_.rooms) {
    if (room.index < kFirstLevelRoom) continue;
    if (!Places(room, [](const std::string& o) { return o == "obj_door" || o == "obj_door_tutorial"; })) continue;
    ASSERT_NO_FATAL_FAILURE(Enter(room.index));
    game.Step(3);
    Collect(room.name);
    if (CurrentRoomIndex != room.index) continue;
    const auto fault = [&](const std::string& what) { report += room.name + ": " + what + "\n"; };
    constexpr Box kFeet{-8, -8, 7, 7};  // the character's mask about its position
    const auto feet = [&](double x, double y) {
      return Box{x + kFeet.left, y + kFeet.top, x + kFeet.right, y + kFeet.bottom};
    };
    struct Kept {
      std::string what;
      Box box;
      int id;  // the instance, -1 for a point of a round
    };
    std::vector<Kept> kept;  // what the leaves must keep clear of
    for (const gamedata::ObjectEntry& o : manifest_.objects) {
      if (!o.solid) continue;
      for (CInstance* i : game.Instances(o.name)) {
        if (i->object_index == o.index) kept.push_back({o.name + At(i->x, i->y), BoxOf(i), i->id});
      }
    }
    for (const char* kind : {"obj_enemy_parent", "obj_turret", "obj_camera", "obj_npc_parent", "obj_doodad_parent",
                             "obj_player_parent", "obj_crate"}) {
      for (CInstance* i : game.Instances(kind)) kept.push_back({NameOf(i) + At(i->x, i->y), feet(i->x, i->y), i->id});
    }
    for (CInstance* e : game.Instances("obj_enemy_parent")) {
      const Value path = game.Get(e, "path_index");
      if (!path.is_number() || path.real() < 0) continue;
      const int points = game.Call("path_get_number", {path}).int32();
      for (int k = 0; k < points; ++k) {
        const double x0 = game.Call("path_get_point_x", {path, k}).real();
        const double y0 = game.Call("path_get_point_y", {path, k}).real();
        const double x1 = game.Call("path_get_point_x", {path, (k + 1) % points}).real();
        const double y1 = game.Call("path_get_point_y", {path, (k + 1) % points}).real();
        const int parts = std::max(1, static_cast<int>(std::hypot(x1 - x0, y1 - y0) / 4));
        for (int s = 0; s <= parts; ++s) {
          const double t = static_cast<double>(s) / parts;
          kept.push_back(
              {"the round of " + NameOf(e) + At(e->x, e->y), feet(x0 + t * (x1 - x0), y0 + t * (y1 - y0)), -1});
        }
      }
    }
    for (const char* kind : {"obj_item_parent", "obj_stairs_room", "obj_stairs_level", "obj_checkpoint_parent",
                             "o_speech_collide", "obj_datapad"}) {
      for (CInstance* i : game.Instances(kind)) kept.push_back({NameOf(i) + At(i->x, i->y), BoxOf(i), i->id});
    }
    for (CInstance* door : game.Instances("obj_door_parent")) {
      ++doors;
      const std::string which = NameOf(door) + At(door->x, door->y);
      for (const char* side : {"door_left", "door_right"}) {
        const int half = game.Get(door, side).int32();
        if (game.Call("instance_exists", {half}).real() == 0) {
          fault(which + " has no " + side);
          continue;
        }
        CInstance* leaf = nullptr;
        for (CInstance* i : game.Instances("obj_collision_parent")) leaf = i->id == half ? i : leaf;
        if (leaf == nullptr) {
          fault(which + ": its " + side + " is no obstacle");
          continue;
        }
        const Box box = BoxOf(leaf);
        std::string last;
        const int other = game.Get(door, side == std::string("door_left") ? "door_right" : "door_left").int32();
        for (const Kept& k : kept) {
          // Its own pair meets edge to edge, which the boxes' shared edges do not count.
          if (k.id == half || k.id == other || k.what == last || !Overlap(box, k.box)) continue;
          fault(which + ": its " + side + " lies over " + k.what);
          last = k.what;
        }
      }
    }
  }
  EXPECT_GT(doors, 60) << "the rooms' doors were not seen";
  EXPECT_EQ(report, "") << "doors laid over what play needs (room: door: what)";
  EXPECT_EQ(failures_, "");
}

}  // namespace door_leaves_test
}  // namespace xyl::test
