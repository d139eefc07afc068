// The played rooms are walled in: the character, walked into each edge of each room from a little
// way in, stops at the edge with its mask still inside the room; the walls stay all through a room's
// play, no guard or crate stands or moves into them, and no crate shoves the character into them.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "game/rooms/GeneratedRoomsGame.h"

namespace xyl::test {
namespace room_edges_test {

class RoomEdges : public EveryGeneratedRoom {
 protected:
  // Takes out of the room the guards, the ways out and conversations.
  void ClearThePeople() {
    for (const char* kind : {"obj_enemy_parent", "obj_stairs_room", "obj_stairs_level", "o_speech_parent",
                             "obj_dialogue_parent"}) {
      for (CInstance* i : game.Instances(kind)) game.Call("instance_deactivate_object", {i->id});
    }
  }
  // Takes out of the room what would stop or turn the walk before the edge: the people, and every
  // solid inside the room (what lies outside it stays).
  void ClearTheWay(const gamedata::RoomEntry& room) {
    ClearThePeople();
    const Box inside{0, 0, room.width - 1.0, room.height - 1.0};
    for (const gamedata::ObjectEntry& o : manifest_.objects) {
      if (!o.solid) continue;
      for (CInstance* i : game.Instances(o.name)) {
        if (Overlap(BoxOf(i), inside)) game.Call("instance_deactivate_object", {i->id});
      }
    }
  }
};

constexpr double kStartIn = 40;  // pixels between the edge and where the walk starts
constexpr int kWalkSteps = 40;   // at 1.75 pixels a step: 30 pixels past the edge
constexpr double kWalked = 16;   // a walk this far towards the edge is judged; some rooms hold the character

// Walked out, or stopped short of the edge after walking: the rooms the character cannot walk in
// (a scene holds it) are passed over, and so is a room that a way out ends on the walk.
TEST_F(RoomEdges, TheCharacterStopsAtEveryEdgeOfEveryPlayedRoom) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  struct Edge {
    const char* name;
    int key;
    double dx, dy;
  };
  const Edge edges[] = {{"left", 'A', -1, 0}, {"top", 'W', 0, -1}, {"right", 'D', 1, 0}, {"bottom", 'S', 0, 1}};
  std::string report;
  int met = 0;
  for (const gamedata::RoomEntry& room : manifest_.rooms) {
    if (room.index < kFirstLevelRoom) continue;
    ASSERT_NO_FATAL_FAILURE(Enter(room.index));
    game.Step(3);
    CInstance* player = Player();
    if (CurrentRoomIndex != room.index || player == nullptr) {
      Collect(room.name);
      continue;
    }
    ClearTheWay(room);
    const int id = player->id;
    const double w = room.width, h = room.height;
    for (const Edge& e : edges) {
      const double x = e.dx < 0 ? kStartIn : e.dx > 0 ? w - kStartIn : w / 2;
      const double y = e.dy < 0 ? kStartIn : e.dy > 0 ? h - kStartIn : h / 2;
      game.Set(player, "x", x);
      game.Set(player, "y", y);
      game.Set(player, "state", 0);
      game.Set(player, "hp", 100000);
      Hold(e.key, true);
      game.Step(kWalkSteps);
      Hold(e.key, false);
      game.Step();
      if (CurrentRoomIndex != room.index || game.Call("instance_exists", {id}).real() < 0.5) break;
      const std::string at = " at (" + std::to_string(player->x) + ", " + std::to_string(player->y) + ")\n";
      const Box b = BoxOf(player);
      if (b.left < 0 || b.top < 0 || b.right >= w || b.bottom >= h) {
        report += room.name + " " + e.name + ": walked out" + at;
        continue;
      }
      if ((player->x - x) * e.dx + (player->y - y) * e.dy < kWalked) continue;
      const bool edge = (e.dx < 0 && b.left == 0) || (e.dy < 0 && b.top == 0) || (e.dx > 0 && b.right == w - 1) ||
                        (e.dy > 0 && b.bottom == h - 1);
      if (edge) {
        ++met;
      } else {
        report += room.name + " " + e.name + ": stopped short" + at;
      }
    }
    Collect(room.name);
  }
  EXPECT_GT(met, 200) << "the character met too few edges: the walks were not made";
  EXPECT_EQ(report, "");
  EXPECT_EQ(failures_, "");
}

constexpr int kPlaySteps = 200;  // a crate's loop and then some
constexpr int kSettle = 2;       // steps before the boxes follow the first moves

// A guard whose box overlaps a wall stays where it is on its solid-flag moves (pushed apart from
// another guard, a search walk), so none may stand or walk into one, nor may a crate on its run.
// Rooms the game leaves by itself (a chapter start) are passed over.
TEST_F(RoomEdges, TheWallsStayAndNoGuardOrCrateMeetsThemWhileARoomIsPlayed) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  std::string report;
  int played = 0, guards = 0;
  for (const gamedata::RoomEntry& room : manifest_.rooms) {
    if (room.index < kFirstLevelRoom) continue;
    std::vector<size_t> walls;
    for (size_t i = 0; i < room.instances.size(); ++i) {
      if (room.instances[i].added) walls.push_back(i);
    }
    if (walls.empty()) continue;
    ASSERT_NO_FATAL_FAILURE(Enter(room.index));
    const CRoomClass* records = Room_Get(room.index);
    ASSERT_NE(records, nullptr);
    ASSERT_EQ(records->instanceRecords.size(), room.instances.size()) << room.name;
    std::set<int> met;  // each instance is told once
    int step = 0;
    for (; step < kPlaySteps && CurrentRoomIndex == room.index; ++step) {
      std::vector<Box> boxes;
      for (size_t w : walls) {
        const int id = records->instanceRecords[w].id;
        CInstance* wall = nullptr;
        for (CInstance* i : game.Instances("obj_collision_sound_block")) wall = i->id == id ? i : wall;
        const gamedata::PlacedEntry& p = room.instances[w];
        if (wall == nullptr || wall->x != p.x || wall->y != p.y) {
          if (met.insert(id).second) {
            report += room.name + ": the wall at (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ") " +
                      (wall == nullptr ? "gone" : "moved") + " at step " + std::to_string(step) + "\n";
          }
          continue;
        }
        boxes.push_back(BoxOf(wall));
      }
      if (step == 0) guards += static_cast<int>(game.Instances("obj_enemy_parent").size());
      for (const char* kind : {"obj_enemy_parent", "obj_crate"}) {
        for (CInstance* i : step < kSettle ? std::vector<CInstance*>{} : game.Instances(kind)) {
          const Box b = BoxOf(i);
          if (std::none_of(boxes.begin(), boxes.end(), [&](const Box& w) { return Overlap(b, w); })) continue;
          if (!met.insert(i->id).second) continue;
          report += room.name + ": " + game.Call("object_get_name", {i->object_index}).text() + " laid out at (" +
                    std::to_string(static_cast<int>(i->xstart)) + ", " + std::to_string(static_cast<int>(i->ystart)) +
                    ") meets a wall at (" + std::to_string(static_cast<int>(i->x)) + ", " +
                    std::to_string(static_cast<int>(i->y)) + ") at step " + std::to_string(step) + "\n";
        }
      }
      game.Step();
    }
    played += step == kPlaySteps ? 1 : 0;
    Collect(room.name);
  }
  EXPECT_GT(played, 80) << "the played rooms were not played";
  EXPECT_GT(guards, 500);
  EXPECT_EQ(report, "");
  EXPECT_EQ(failures_, "");
}

// The crate frees a character squeezed into a wall only from the sight blockers, which the edge
// walls are not: a crate's run must leave the character room to stand between it and an edge. The
// room is measured, and then the character is set on the side of the box each loop's crates sweep that faces the nearest edge, up
// or down and then sideways, and left there for a lap of the loop, the crates shoving it out of
// their way; its box must never reach a wall.
TEST_F(RoomEdges, NoCrateShovesTheCharacterIntoAnEdgeWall) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  constexpr int kLap = 200;  // a crate's 128-pixel loop at two thirds of a pixel a step, and then some
  std::string report;
  int runs = 0;
  for (const gamedata::RoomEntry& room : manifest_.rooms) {
    if (room.index < kFirstLevelRoom ||
        std::none_of(room.instances.begin(), room.instances.end(),
                     [](const gamedata::PlacedEntry& p) { return p.object == "obj_crate"; })) {
      continue;
    }
    ASSERT_NO_FATAL_FAILURE(Enter(room.index));
    game.Step(3);
    CInstance* player = Player();
    if (CurrentRoomIndex != room.index || player == nullptr) {
      Collect(room.name);
      continue;
    }
    ClearThePeople();
    const std::vector<CInstance*> walls = game.Instances("obj_collision_sound_block");
    const Box mask = MaskOf(player);
    std::set<double> loops;  // crates on one loop share their run: one of them is followed
    for (CInstance* c : game.Instances("obj_crate")) {
      const double path = game.Get(c, "path_index").real();
      if (!loops.insert(path).second) continue;
      // The box the crate sweeps on its loop, from the loop's corners.
      const Box own = MaskOf(c);
      Box run{1e9, 1e9, -1e9, -1e9};
      for (double at : {0.0, 0.25, 0.5, 0.75}) {
        const double px = game.Call("path_get_x", {path, at}).real(), py = game.Call("path_get_y", {path, at}).real();
        run = {std::min(run.left, px + own.left), std::min(run.top, py + own.top), std::max(run.right, px + own.right),
               std::max(run.bottom, py + own.bottom)};
      }
      // A character shoved out of the box ends beside it, half a pixel over at most: it must fit
      // between the box and every edge.
      const double tall = mask.bottom - mask.top + 2, wide = mask.right - mask.left + 2;
      if (run.top < tall || room.height - 1 - run.bottom < tall || run.left < wide || room.width - 1 - run.right < wide) {
        report += room.name + " loop " + std::to_string(static_cast<int>(path)) + " sweeps (" +
                  std::to_string(static_cast<int>(run.left)) + ", " + std::to_string(static_cast<int>(run.top)) + ") to (" +
                  std::to_string(static_cast<int>(run.right)) + ", " + std::to_string(static_cast<int>(run.bottom)) +
                  "): no room for the character beside an edge\n";
      }
      for (int across = 0; across < 2 && CurrentRoomIndex == room.index; ++across) {
        double x = (run.left + run.right) / 2, y = (run.top + run.bottom) / 2;
        if (across == 0) {
          y = y < room.height / 2.0 ? run.top : run.bottom;
        } else {
          x = x < room.width / 2.0 ? run.left : run.right;
        }
        x = std::clamp(x, -mask.left, room.width - 1 - mask.right);
        y = std::clamp(y, -mask.top, room.height - 1 - mask.bottom);
        const std::string from = room.name + " loop " + std::to_string(static_cast<int>(path)) + ", character at (" +
                                 std::to_string(static_cast<int>(x)) + ", " + std::to_string(static_cast<int>(y)) + ")";
        game.Set(player, "x", x);
        game.Set(player, "y", y);
        game.Set(player, "state", 0);
        game.Set(player, "hp", 100000);
        ++runs;
        for (int step = 0; step < kLap && CurrentRoomIndex == room.index; ++step) {
          game.Step();
          const Box b = BoxOf(player);
          if (std::any_of(walls.begin(), walls.end(), [&](const CInstance* w) { return Overlap(b, BoxOf(w)); })) {
            report += from + ": in a wall at (" + std::to_string(player->x) + ", " + std::to_string(player->y) +
                      ") at step " + std::to_string(step) + "\n";
            break;
          }
        }
      }
    }
    Collect(room.name);
  }
  EXPECT_GE(runs, 12) << "the crates' rooms were not played";
  EXPECT_EQ(report, "");
  EXPECT_EQ(failures_, "");
}

}  // namespace room_edges_test
}  // namespace xyl::test
