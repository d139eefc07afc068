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

  // The floor entered with its character standing, its gates and its one way out.
  struct Floor {
    CInstance* player = nullptr;
    std::map<int, CInstance*> gates;
    CInstance* stairs = nullptr;
  };
  void Enter(const gamedata::RoomEntry& room, size_t gateCount, Floor* floor) {
    floor->player = EnterAndStand(room);
    ASSERT_NE(floor->player, nullptr) << room.name;
    floor->gates = GatesByEntry(room);
    if (gateCount != 0) {
      ASSERT_EQ(floor->gates.size(), gateCount) << room.name;
    }
    const std::vector<CInstance*> stairs = game.Instances("obj_stairs_room");
    ASSERT_EQ(stairs.size(), 1u) << room.name;
    floor->stairs = stairs[0];
  }

  // A box is up: let go of the keys, and tap Space now and then to read on.
  void ReadOn(int step) {
    LetGo();
    if (step % 15 == 0) {
      Tap(kSpaceKey);
    } else {
      game.Step();
    }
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
    Floor floor;
    ASSERT_NO_FATAL_FAILURE(Enter(room, f.gates.size(), &floor));
    CInstance* player = floor.player;
    const std::map<int, CInstance*>& gates = floor.gates;
    const std::vector<CInstance*> stairs = {floor.stairs};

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
    Floor floor;
    ASSERT_NO_FATAL_FAILURE(Enter(room, f.gates.size(), &floor));
    CInstance* player = floor.player;
    const std::map<int, CInstance*>& gates = floor.gates;
    const std::vector<CInstance*> stairs = {floor.stairs};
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
        ReadOn(step);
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

// The lessons of each floor, in the order the character walked to the stairs meets them: a message box
// (it comes up as he walks into it) or a control prompt (it shows while he stands in its area), each
// with the gate of its lesson, the one he stands in as it comes up.
struct Lesson {
  int entry;  // the box's or prompt's creation-code entry
  int gate;
};
struct FloorLessons {
  const char* room;
  std::vector<Lesson> lessons;
};
const FloorLessons kLessons[] = {
    // Sneaking; the attacks, past the trigger; the Uplink Node; Deadeye; Shock Bolter; Smoke Grenade
    // (and Shock Bolter again in its practice area); First Aid; tougher guards and the door's
    // interaction; the end of the lesson, pausing and the Codex.
    {"rm_1_1",
     {{112, 3}, {113, 11}, {17, 8}, {121, 8}, {12, 5}, {122, 5}, {16, 6}, {118, 6}, {14, 9}, {119, 9}, {123, 10},
      {13, 7}, {120, 7}, {15, 32}, {124, 32}, {19, 31}, {117, 31}}},
    // The attacks; Dermal Plating; Charge; Force Grenade; Combat Stim.
    {"rm_3_1", {{62, 9}, {63, 9}, {7, 16}, {64, 16}, {3, 11}, {65, 11}, {4, 12}, {66, 12}, {2, 10}, {67, 10}}},
    // The mission; the attacks; Nanobattery; Holoprojector; Pulse Grenade; Cloaking Field.
    {"rm_8_1", {{15, 2}, {9, 3}, {45, 3}, {42, 55}, {46, 55}, {10, 4}, {47, 4}, {48, 6}, {11, 8}, {49, 8}}},
};

TEST_F(TutorialFloorGates, WalkedToTheStairsEachFloorShowsItsLessonsInOrderEachInItsGate) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  for (const FloorLessons& f : kLessons) {
    const gamedata::RoomEntry& room = RoomNamed(f.room);
    Floor floor;
    ASSERT_NO_FATAL_FAILURE(Enter(room, 0, &floor));
    CInstance* player = floor.player;
    const std::map<int, CInstance*>& gates = floor.gates;
    const std::vector<CInstance*> stairs = {floor.stairs};
    // The boxes and prompts by their creation-code entry (found by where they were placed).
    std::map<double, int> entryOf;
    int entry = 0;
    for (const gamedata::PlacedEntry& p : room.instances) {
      if (p.creationCode && (p.object == "obj_dialogue" || p.object == "obj_text_tutorial")) {
        for (CInstance* i : game.Instances(p.object.c_str())) {
          if (i->x == p.x && i->y == p.y) entryOf[i->id] = entry;
        }
      }
      entry += p.creationCode ? 1 : 0;
    }
    const auto gateAt = [&](double x, double y) {
      for (const auto& [e, g] : gates) {
        const Box b = BoxOf(g);
        if (x >= b.left && x < b.right && y >= b.top && y < b.bottom) return e;
      }
      return -1;
    };
    const double startY = player->y;
    const double tx = stairs[0]->x + 32, ty = stairs[0]->y + 16;
    std::string met;
    std::set<int> seen;
    for (int step = 0; step < 3000 && CurrentRoomIndex == room.index; ++step) {
      bool reading = false;
      for (const char* object : {"obj_dialogue", "obj_text_tutorial"}) {
        for (CInstance* i : game.Instances(object)) {
          if (entryOf.count(i->id) == 0 || game.Get(i, "flag_active").real() != 1) continue;
          reading = reading || object == std::string("obj_dialogue");
          if (!seen.insert(entryOf[i->id]).second) continue;
          met += std::to_string(entryOf[i->id]) + "@" + std::to_string(gateAt(player->x, player->y)) + " ";
        }
      }
      if (reading) {
        ReadOn(step);
        continue;
      }
      if (Overlap(BoxOf(player), BoxOf(stairs[0]))) {
        LetGo();
      } else {
        WalkTowards(player, tx, std::abs(player->x - tx) > 8 ? startY : ty);
      }
      game.Step();
    }
    LetGo();
    std::string expected;
    for (const Lesson& l : f.lessons) expected += std::to_string(l.entry) + "@" + std::to_string(l.gate) + " ";
    EXPECT_EQ(met, expected) << f.room << ": the lessons met on the way (entry@gate)";
    Collect(f.room);
  }
  EXPECT_EQ(failures_, "");
}

}  // namespace tutorial_floor_gates_test
}  // namespace xyl::test
