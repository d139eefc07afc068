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

// The Holoprojector's lesson tells the character to try it on the turret in the room: walked from the
// start towards the stairs, the character comes within the turret's sight after that lesson's box came
// up, where the Holoprojector is allowed, and standing there is noticed as the turret sweeps round.
TEST_F(TutorialFloorGates, WalkedToTheHoloprojectorsTurretTheCharacterMeetsItInThatLesson) {
  constexpr int kSweepSteps = 400;  // more than one turn of the turret's sight
  ASSERT_NO_FATAL_FAILURE(StartGame());
  const gamedata::RoomEntry& room = RoomNamed("rm_8_1");
  Floor floor;
  ASSERT_NO_FATAL_FAILURE(Enter(room, 0, &floor));
  CInstance* player = floor.player;
  const std::vector<CInstance*> turrets = game.Instances("obj_turret");
  ASSERT_EQ(turrets.size(), 1u) << "the turret the Holoprojector's lesson names";
  CInstance* turret = turrets[0];
  // The Holoprojector's box (creation-code entry 10), by where it was placed: it is gone once read.
  const gamedata::PlacedEntry* lesson = nullptr;
  int entry = 0;
  for (const gamedata::PlacedEntry& p : room.instances) {
    if (p.creationCode && entry++ == 10) lesson = &p;
  }
  ASSERT_NE(lesson, nullptr);
  const double reach = game.Get(turret, "detection_rad_normal").real();
  const double startY = player->y;
  const double tx = floor.stairs->x + 32, ty = floor.stairs->y + 16;
  bool told = false;
  std::string met;
  int standing = 0;
  for (int step = 0; step < 3000 && standing < kSweepSteps && CurrentRoomIndex == room.index; ++step) {
    bool reading = false;
    for (CInstance* b : game.Instances("obj_dialogue")) {
      if (game.Get(b, "flag_active").real() != 1) continue;
      reading = true;
      told = told || (b->x == lesson->x && b->y == lesson->y);
    }
    if (reading) {
      ReadOn(step);
      continue;
    }
    if (met.empty() && std::hypot(player->x - turret->x, player->y - turret->y) < reach) {
      std::string gate = "no gate";
      for (const auto& [e, g] : floor.gates) {
        if (Overlap(BoxOf(player), BoxOf(g))) gate = "gate " + std::to_string(e);
      }
      met = std::string(told ? "after" : "before") + " the lesson, in " + gate + ", holo " +
            std::to_string(static_cast<int>(game.Get(player, "allow_holo").real()));
    }
    if (met.empty()) {
      WalkTowards(player, tx, std::abs(player->x - tx) > 8 ? startY : ty);
    } else {
      LetGo();
      if (game.Get(turret, "see_time").real() > 0) break;
      ++standing;
    }
    game.Step();
  }
  LetGo();
  EXPECT_EQ(met, "after the lesson, in gate 4, holo 1") << "where the character first comes within the turret's sight";
  EXPECT_LT(standing, kSweepSteps) << "the turret never noticed the character standing within its sight";
  Collect("rm_8_1");
  EXPECT_EQ(failures_, "");
}

// What each lesson needs, met on the way from the start to the stairs (along the start's row, then
// up or down onto them): each guard, checkpoint, refill pickup, key card and door stands in its
// lesson's gate within reach of the way; no guard sees the way where the character cannot fight
// yet (the start among it), and a posted guard sees none of it before its own gate; a door's card
// lies before it; and the floor's lights cover the whole way.
struct Needed {
  int entry;           // its creation-code entry; -1 for the floor's one instance of `object`
  const char* object;  // for an instance without an entry
  int gate;
};
struct FloorNeeds {
  const char* room;
  std::vector<Needed> needed;
};
const FloorNeeds kNeeds[] = {
    // Sneaking past two guards; the attacks on two; Deadeye; Shock Bolter's guard; Smoke Grenade's
    // two and the patrols of its practice area; the tougher pair at the door; the node, the refills.
    {"rm_1_1",
     {{20, nullptr, 3}, {21, nullptr, 3}, {23, nullptr, 11}, {25, nullptr, 4}, {22, nullptr, 5}, {26, nullptr, 6},
      {27, nullptr, 9}, {28, nullptr, 9}, {24, nullptr, 10}, {30, nullptr, 10}, {29, nullptr, 32}, {114, nullptr, 32},
      {-1, "obj_checkpoint", 8}, {110, nullptr, 9}, {111, nullptr, 7}, {-1, "obj_key", 32}, {115, nullptr, 32}}},
    // The attacks' guards; Dermal Plating's room; Charge's guard; Force Grenade's; Combat Stim's.
    {"rm_3_1",
     {{5, nullptr, 9}, {6, nullptr, 9}, {13, nullptr, 16}, {15, nullptr, 16}, {14, nullptr, 16}, {61, nullptr, 16},
      {19, nullptr, 11}, {69, nullptr, 12}, {52, nullptr, 10}, {53, nullptr, 10}, {68, nullptr, 10},
      {18, nullptr, 10}, {54, nullptr, 10}, {59, nullptr, 10}, {60, nullptr, 10}, {17, nullptr, 12}}},
    // The attacks' guards; the turret the Holoprojector is tried on, just past its gates; Pulse
    // Grenade's; the guards run past under the Cloaking Field; the node in the Nanobattery's quiet area.
    {"rm_8_1",
     {{1, nullptr, 3}, {56, nullptr, 53}, {50, nullptr, 54}, {-1, "obj_turret", 6}, {52, nullptr, 6},
      {51, nullptr, 8}, {57, nullptr, 8}, {12, nullptr, 8}, {13, nullptr, 8}, {58, nullptr, 8}, {16, nullptr, 55}}},
};

TEST_F(TutorialFloorGates, WhatEachLessonNeedsStandsOnTheWayInItsGateAndTheWayIsLit) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  constexpr double kNear = 48;  // an item's pickup reach
  std::string report;
  for (const FloorNeeds& f : kNeeds) {
    const gamedata::RoomEntry& room = RoomNamed(f.room);
    // Entered with its guards, the character standing at the start.
    ASSERT_NO_FATAL_FAILURE(EveryGeneratedRoom::Enter(room.index));
    game.Step(3);
    CInstance* player = Player();
    ASSERT_NE(player, nullptr) << f.room;
    const std::map<int, CInstance*> gates = GatesByEntry(room);
    const std::vector<CInstance*> stairs = game.Instances("obj_stairs_room");
    ASSERT_EQ(stairs.size(), 1u) << f.room;
    const Box mask = MaskOf(player);
    const double sx = player->x, sy = player->y, tx = stairs[0]->x + 32, ty = stairs[0]->y + 16;
    std::vector<std::pair<double, double>> way;
    for (double x = sx; std::abs(x - tx) > 2; x += tx > sx ? 4 : -4) way.push_back({x, sy});
    for (double y = sy; std::abs(y - ty) > 2; y += ty > sy ? 4 : -4) way.push_back({tx, y});
    way.push_back({tx, ty});
    const auto gateOf = [&](double x, double y) {
      for (const auto& [e, g] : gates) {
        const Box b = BoxOf(g);
        if (x >= b.left && x <= b.right && y >= b.top && y <= b.bottom) return e;
      }
      return -1;
    };
    // Where the character cannot fight yet: gates that hold the attack back, as the room starts.
    const auto unarmed = [&](double x, double y) {
      const auto g = gates.find(gateOf(x, y));
      return g == gates.end() || game.Get(g->second, "allow_attack").real() != 1;
    };
    const CRoomClass* records = Room_Get(room.index);
    ASSERT_NE(records, nullptr);
    ASSERT_EQ(records->instanceRecords.size(), room.instances.size());
    double doorX = -1, cardX = -1;
    for (const Needed& n : f.needed) {
      // The live instance of the placement.
      std::string what = n.object != nullptr ? n.object : "entry " + std::to_string(n.entry);
      CInstance* it = nullptr;
      int entry = 0;
      for (size_t i = 0; i < room.instances.size(); ++i) {
        const gamedata::PlacedEntry& p = room.instances[i];
        const bool mine = n.entry >= 0 ? p.creationCode && entry == n.entry : p.object == n.object;
        entry += p.creationCode ? 1 : 0;
        if (!mine) continue;
        for (CInstance* i2 : game.Instances(p.object)) {
          if (i2->id == records->instanceRecords[i].id) it = i2;
        }
        what = p.object + " (" + what + ")";
      }
      if (it == nullptr) {
        report += std::string(f.room) + ": " + what + " is not in the room\n";
        continue;
      }
      const Box box = BoxOf(it);
      const auto g = gates.find(n.gate);
      ASSERT_NE(g, gates.end()) << f.room << " gate " << n.gate;
      if (gateOf(it->x, it->y) != n.gate) {
        report += std::string(f.room) + ": " + what + " at " + At(it->x, it->y) + " stands in gate " +
                  std::to_string(gateOf(it->x, it->y)) + ", not " + std::to_string(n.gate) + "\n";
      }
      double nearest = 1e9;
      for (const auto& [x, y] : way) {
        const Box me{x + mask.left, y + mask.top, x + mask.right, y + mask.bottom};
        const double dx = std::max({0.0, box.left - me.right, me.left - box.right});
        const double dy = std::max({0.0, box.top - me.bottom, me.top - box.bottom});
        nearest = std::min(nearest, std::hypot(dx, dy));
      }
      if (nearest > kNear) {
        report += std::string(f.room) + ": " + what + " at " + At(it->x, it->y) + " lies " +
                  std::to_string(static_cast<int>(nearest)) + " px off the way\n";
      }
      if (what.rfind("obj_door", 0) == 0) doorX = it->x;
      if (what.rfind("obj_key", 0) == 0) cardX = it->x;
      if (what.rfind("obj_enemy_", 0) != 0) continue;
      // The guard's sight: its cone from where it stands, or all round from every point of its path.
      const double radius = game.Get(it, "detection_rad_normal").real();
      const double half = game.Get(it, "sight_angle").real();
      const double facing = game.Get(it, "move_angle").real();
      const double path = game.Get(it, "path_index").real();
      std::vector<std::pair<double, double>> eyes = {{it->x, it->y}};
      if (path >= 0) {
        const int points = game.Call("path_get_number", {path}).int32();
        for (int k = 0; k < points; ++k) {
          eyes.push_back(
              {game.Call("path_get_point_x", {path, k}).real(), game.Call("path_get_point_y", {path, k}).real()});
        }
      }
      const auto sees = [&](double x, double y) {
        for (const auto& [ex, ey] : eyes) {
          if (std::hypot(x - ex, y - ey) >= radius) continue;
          if (path >= 0) return true;
          const double dir = game.Call("point_direction", {ex, ey, x, y}).real();
          if (std::abs(game.Call("angle_difference", {dir, facing}).real()) < half) return true;
        }
        return false;
      };
      const double gateLeft = BoxOf(g->second).left;
      bool told = false;
      for (const auto& [x, y] : way) {
        if (told || !sees(x, y)) continue;
        if (unarmed(x, y)) {
          report += std::string(f.room) + ": " + what + " at " + At(it->x, it->y) + " sees the way at " + At(x, y) +
                    ", where the character cannot fight yet\n";
          told = true;
        } else if (path < 0 && x < gateLeft) {
          report += std::string(f.room) + ": " + what + " at " + At(it->x, it->y) + " sees the way at " + At(x, y) +
                    ", before its gate\n";
          told = true;
        }
      }
    }
    if (doorX >= 0 && !(cardX >= 0 && cardX < doorX)) {
      report += std::string(f.room) + ": the door's key card does not lie before it on the way\n";
    }
    // The lights: each lights the disc its glow covers.
    std::vector<CInstance*> lights = game.Instances("obj_light_parent");
    int dark = 0;
    std::string firstDark;
    for (const auto& [x, y] : way) {
      const bool lit = std::any_of(lights.begin(), lights.end(), [&](CInstance* l) {
        return std::hypot(x - l->x, y - l->y) <= (l->bbox_right - l->bbox_left) / 2.0;
      });
      if (lit) continue;
      if (dark++ == 0) firstDark = At(x, y);
    }
    if (dark > 0) {
      report += std::string(f.room) + ": " + std::to_string(dark * 4) + " px of the way are unlit, from " + firstDark +
                "\n";
    }
    LetGo();
    Collect(f.room);
  }
  EXPECT_EQ(report, "");
  EXPECT_EQ(failures_, "");
}

}  // namespace tutorial_floor_gates_test
}  // namespace xyl::test
