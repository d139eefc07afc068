// The tutorial floors hand the character's actions and abilities out area by area through their
// ability gates, and a gate acts only while the character stands in it. So on each such floor every
// place the character can stand lies in a gate, the stairs cannot be reached past any gate, and the
// character walked from its start to the stairs meets the gates in the order of the lessons, each
// leaving it with what that gate and the ones before it allow and nothing more.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/rooms/GeneratedRoomsGame.h"

namespace xyl::test {
namespace tutorial_floor_gates_test {

constexpr int kMoveState = 0;
constexpr int kSpaceKey = 32;

struct TutorialFloor {
  const char* room;
  std::vector<int> gates;  // the gates' creation-code entries, in the order of the lessons
};
const TutorialFloor kFloors[] = {
    // Health bar only; sneaking (attacks open at the trigger); the attacks; Deadeye; Shock Bolter;
    // Smoke Grenade; First Aid; the two tab menus at the stairs.
    {"rm_1_1", {2, 3, 11, 4, 8, 5, 6, 9, 10, 7, 32, 31}},
    // Sneaking and the tab menus; the attacks; Dermal Plating; Charge; Force Grenade; Combat Stim.
    {"rm_3_1", {8, 9, 16, 11, 12, 10}},
    // Sneaking and the tab menus; the attacks; Nanobattery; Holoprojector; Pulse Grenade; Cloaking Field.
    {"rm_8_1", {2, 3, 53, 54, 55, 4, 5, 6, 7, 8}},
};

class TutorialFloorGates : public EveryGeneratedRoom {
 protected:
  const gamedata::RoomEntry& RoomNamed(const std::string& name) const {
    return *std::find_if(manifest_.rooms.begin(), manifest_.rooms.end(),
                         [&](const gamedata::RoomEntry& r) { return r.name == name; });
  }

  // The running room's gates by their creation-code entry (a gate is found by where it was placed).
  std::map<int, CInstance*> GatesByEntry(const gamedata::RoomEntry& room) {
    std::map<int, CInstance*> gates;
    int entry = 0;
    for (const gamedata::PlacedEntry& p : room.instances) {
      if (p.object == "obj_ability_allow") {
        for (CInstance* g : game.Instances("obj_ability_allow")) {
          if (g->x == p.x && g->y == p.y) gates[entry] = g;
        }
      }
      entry += p.creationCode ? 1 : 0;
    }
    return gates;
  }

  // The floor entered without its guards, the character standing free to walk.
  CInstance* EnterAndStand(const gamedata::RoomEntry& room) {
    EnterEmptied(room.name.c_str());
    if (HasFatalFailure()) return nullptr;
    CInstance* p = Player();
    for (int i = 0; p != nullptr && i < 400 && game.Get(p, "state").real() != kMoveState; ++i) game.Step();
    return p;
  }

  static std::string At(double x, double y) {
    return "(" + std::to_string(static_cast<int>(x)) + ", " + std::to_string(static_cast<int>(y)) + ")";
  }
};

TEST_F(TutorialFloorGates, EveryPlaceLiesInAGateAndTheStairsLieBeyondEachGate) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  std::string report;
  for (const TutorialFloor& f : kFloors) {
    const gamedata::RoomEntry& room = RoomNamed(f.room);
    CInstance* player = EnterAndStand(room);
    ASSERT_NE(player, nullptr) << f.room;
    const std::map<int, CInstance*> gates = GatesByEntry(room);
    ASSERT_EQ(gates.size(), f.gates.size()) << f.room;
    const std::vector<CInstance*> stairs = game.Instances("obj_stairs_room");
    ASSERT_EQ(stairs.size(), 1u) << f.room;

    const Walkable walkable = WalkableFrom(room, player);
    ASSERT_FALSE(walkable.Empty()) << f.room;
    int open = 0;
    std::string first;
    for (size_t n = 0; n < walkable.cells.size(); ++n) {
      if (walkable.cells[n] == 0) continue;
      const Box me = walkable.At(n);
      if (std::any_of(gates.begin(), gates.end(), [&](const auto& g) { return Overlap(me, BoxOf(g.second)); }))
        continue;
      if (open++ == 0) first = At(me.left, me.top);
    }
    if (open > 0) {
      report += std::string(f.room) + ": " + std::to_string(open) + " places in no gate, the first at " + first + "\n";
    }
    for (const auto& [entry, gate] : gates) {
      if (WalkableFrom(room, player, {BoxOf(gate)}).Touches(stairs[0])) {
        report += std::string(f.room) + ": the stairs are reached without entering gate " + std::to_string(entry) +
                  "\n";
      }
    }
    Collect(f.room);
  }
  EXPECT_EQ(report, "");
  EXPECT_EQ(failures_, "");
}

TEST_F(TutorialFloorGates, WalkedToTheStairsEachFloorOpensItsAbilitiesGateByGate) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  std::string report;
  for (const TutorialFloor& f : kFloors) {
    const gamedata::RoomEntry& room = RoomNamed(f.room);
    CInstance* player = EnterAndStand(room);
    ASSERT_NE(player, nullptr) << f.room;
    const std::map<int, CInstance*> gates = GatesByEntry(room);
    ASSERT_EQ(gates.size(), f.gates.size()) << f.room;
    const std::vector<CInstance*> stairs = game.Instances("obj_stairs_room");
    ASSERT_EQ(stairs.size(), 1u) << f.room;
    // Each gate's allowances as the room set them (the start's gate has handed its own to all).
    std::map<int, std::set<std::string>> allows;
    for (const auto& [entry, gate] : gates) {
      for (const char* flag : kGateCarriedFlags) {
        if (game.Get(gate, flag).real() == 1) allows[entry].insert(flag);
      }
    }
    const double startY = player->y;
    const double tx = stairs[0]->x + 32, ty = stairs[0]->y + 16;
    std::vector<int> met;
    std::set<std::string> allowed;  // what the gates met so far allow
    bool gap = false, taken = false;
    for (int step = 0; step < 3000 && CurrentRoomIndex == room.index; ++step) {
      const std::vector<CInstance*> boxes = game.Instances("obj_dialogue");
      const auto reading = [&](CInstance* b) { return game.Get(b, "flag_active").real() == 1; };
      if (std::any_of(boxes.begin(), boxes.end(), reading)) {
        LetGo();
        if (step % 15 == 0) {
          Tap(kSpaceKey);
        } else {
          game.Step();
        }
        continue;
      }
      // Along the floor first, then onto the stairs.
      if (taken) {
        LetGo();
      } else {
        WalkTowards(player, tx, std::abs(player->x - tx) > 8 ? startY : ty);
      }
      game.Step();
      if (CurrentRoomIndex != room.index) break;
      // From the stairs on the character is taken up them, out of the floor.
      if (!taken && Overlap(BoxOf(player), BoxOf(stairs[0]))) {
        taken = true;
        // A trigger lies across the way too: the character has opened the gates marked for it.
        if (!game.Instances("obj_ability_allow_trigger").empty()) {
          report += std::string(f.room) + ": the ability trigger was never touched\n";
        }
      }
      if (taken) continue;
      std::vector<std::pair<int, CInstance*>> in;
      for (const auto& [entry, gate] : gates) {
        if (Overlap(BoxOf(player), BoxOf(gate))) in.push_back({entry, gate});
      }
      if (in.empty() && !gap) {
        gap = true;
        report += std::string(f.room) + ": the character walks out of every gate at " + At(player->x, player->y) + "\n";
      }
      for (const auto& [entry, gate] : in) {
        if (std::find(met.begin(), met.end(), entry) != met.end()) continue;
        met.push_back(entry);
        allowed.insert(allows[entry].begin(), allows[entry].end());
        // The character's draw opens its actions each frame and the gate it stands in closes them
        // again in its Begin Step, so its flags are read as that Begin Step leaves them.
        for (const auto& [e, g] : in) game.RunEvent(g, EVENT_STEP, 1);
        for (const char* flag : kGateCarriedFlags) {
          if ((game.Get(player, flag).real() == 1) != (allowed.count(flag) == 1)) {
            report += std::string(f.room) + ": entering gate " + std::to_string(entry) + ", " + flag + " is " +
                      std::to_string(game.Get(player, flag).real()) + "\n";
          }
        }
      }
    }
    LetGo();
    if (CurrentRoomIndex == room.index) {
      report += std::string(f.room) + ": the stairs never led on; the character stopped at " +
                At(player->x, player->y) + "\n";
    }
    std::string order;
    for (int entry : met) order += std::to_string(entry) + " ";
    std::string expected;
    for (int entry : f.gates) expected += std::to_string(entry) + " ";
    EXPECT_EQ(order, expected) << f.room << ": the gates met on the way";
    Collect(f.room);
  }
  EXPECT_EQ(report, "");
  EXPECT_EQ(failures_, "");
}

}  // namespace tutorial_floor_gates_test
}  // namespace xyl::test
