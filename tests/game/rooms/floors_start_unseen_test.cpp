// A mission floor starts its character unseen: standing still where the floor puts it, or where a
// checkpoint restart puts it back, the character is noticed by none of the floor's guards, turrets
// and cameras, so the player chooses when to be found (a guard that sees the start at once sets the
// whole floor hunting before the first key is pressed).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/rooms/GeneratedRoomsGame.h"

namespace xyl::test {
namespace floors_start_unseen_test {

constexpr int kStandingSteps = 120;  // two seconds at the room speed

class FloorsStartUnseen : public EveryGeneratedRoom {
 protected:
  static bool Watcher(const std::string& object) {
    return object.rfind("obj_enemy_", 0) == 0 || object.rfind("obj_bot_", 0) == 0 || object == "obj_turret" ||
           object == "obj_camera" || object == "obj_mine";
  }

  std::vector<CInstance*> Watchers() const {
    std::vector<CInstance*> all = game.Instances("obj_enemy_parent");
    for (const char* device : {"obj_turret", "obj_camera", "obj_mine"}) {
      for (CInstance* d : game.Instances(device)) all.push_back(d);
    }
    return all;
  }

  // The character left standing for two seconds from the room's first step: the first watcher whose
  // meter rises, "" when none does. The watchers' first step reads the character's position before
  // the character has published it, so what they notice there is not the character.
  std::string FirstToNotice(int room) {
    game.Step();
    std::map<int, double> meters;  // by watcher id, as the last step left them
    for (CInstance* w : Watchers()) meters[w->id] = game.Get(w, "see_time").real();
    for (int step = 1; step < kStandingSteps && CurrentRoomIndex == room; ++step) {
      game.Step();
      for (CInstance* w : Watchers()) {
        const double meter = game.Get(w, "see_time").real();
        const auto last = meters.find(w->id);
        if (last != meters.end() && meter > last->second) {
          const CInstance* p = Player();
          return "the character at (" + std::to_string(p ? int(p->x) : -1) + ", " +
                 std::to_string(p ? int(p->y) : -1) + ") is noticed by " +
                 game.Call("object_get_name", {w->object_index}).text() + " at (" + std::to_string(int(w->x)) +
                 ", " + std::to_string(int(w->y)) + ") after " + std::to_string(step + 1) + " steps";
        }
        meters[w->id] = meter;
      }
    }
    return "";
  }
};

TEST_F(FloorsStartUnseen, NoWatcherNoticesTheCharacterStandingAtItsFloorsStart) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  std::string report;
  int floors = 0;
  for (const gamedata::RoomEntry& room : manifest_.rooms) {
    if (room.index < kFirstLevelRoom || !MissionFloor(room.name) || !Places(room, Watcher)) continue;
    ASSERT_NO_FATAL_FAILURE(Enter(room.index));
    if (CurrentRoomIndex != room.index || Player() == nullptr) {
      report += room.name + ": not entered with its character\n";
      Collect(room.name);
      continue;
    }
    ++floors;
    const std::string noticed = FirstToNotice(room.index);
    if (!noticed.empty()) report += room.name + ": " + noticed + "\n";
    Collect(room.name);
  }
  EXPECT_GT(floors, 30) << "the floors with watchers were not entered";
  EXPECT_EQ(report, "") << "floors whose start is in sight (floor: by whom)";
  EXPECT_EQ(failures_, "");
}

// The checkpoint taken by standing on it with the floor calm, then the restart from it: the
// character is put back on it, and nobody there notices it.
TEST_F(FloorsStartUnseen, NoWatcherNoticesTheCharacterPutBackOnItsFloorsCheckpoint) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  const std::vector<gamedata::RoomEntry> rooms = manifest_.rooms;  // a fresh start reads the manifest again
  std::string report;
  int restarts = 0;
  for (const gamedata::RoomEntry& room : rooms) {
    const auto node = [](const std::string& object) { return object == "obj_checkpoint"; };
    if (room.index < kFirstLevelRoom || !MissionFloor(room.name) || !Places(room, Watcher) || !Places(room, node)) {
      continue;
    }
    // A fresh game for each floor: the level select does not leave a floor restarted this way.
    if (restarts > 0) {
      ASSERT_NO_FATAL_FAILURE(StartGame());
    }
    ASSERT_NO_FATAL_FAILURE(Enter(room.index));
    game.Step(30);  // past the start's re-activation of a node the character would stand on
    const std::vector<CInstance*> nodes = game.Instances("obj_checkpoint");
    if (CurrentRoomIndex != room.index || Player() == nullptr || nodes.size() != 1) {
      report += room.name + ": not entered with its character and one checkpoint\n";
      Collect(room.name);
      continue;
    }
    const float cx = nodes[0]->x, cy = nodes[0]->y;
    // Held on the node, which fills while no guard hunts the character (a hunted character may die
    // and start the floor again: the node is looked up each step).
    const auto taken = [&] {
      const std::vector<CInstance*> now = game.Instances("obj_checkpoint");
      return now.size() == 1 && game.Get(now[0], "activated").real() == 1;
    };
    for (int step = 0; step < 400 && !taken(); ++step) {
      if (CInstance* p = Player()) p->SetPosition(cx, cy);
      game.Step();
    }
    if (!taken() || Player() == nullptr) {
      report += room.name + ": the checkpoint is not taken (the floor hunts the character standing on it)\n";
      Collect(room.name);
      continue;
    }
    // The restart passes through the reload room; the persistent controller puts the character back
    // a few steps after the floor is rebuilt.
    game.RunScript("scr_reset_checkpoint", {}, Player());
    for (int step = 0; step < 120 && CurrentRoomIndex == room.index; ++step) game.Step();
    for (int step = 0; step < 120 && CurrentRoomIndex != room.index; ++step) game.Step();
    if (CurrentRoomIndex != room.index) {
      report += room.name + ": the restart did not come back\n";
      Collect(room.name);
      continue;
    }
    ++restarts;
    const std::string noticed = FirstToNotice(room.index);
    if (!noticed.empty()) report += room.name + ": " + noticed + "\n";
    const CInstance* p = Player();
    if (p == nullptr || p->x != cx || p->y != cy) {
      report += room.name + ": the restart did not put the character back\n";
    }
    Collect(room.name);
  }
  EXPECT_GT(restarts, 20) << "the floors with a checkpoint were not restarted";
  EXPECT_EQ(report, "") << "floors whose checkpoint is in sight (floor: by whom)";
  EXPECT_EQ(failures_, "");
}

}  // namespace floors_start_unseen_test
}  // namespace xyl::test
