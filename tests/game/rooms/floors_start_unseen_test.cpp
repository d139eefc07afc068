// A mission floor starts its character unseen: standing still where the floor puts it, the
// character is noticed by none of the floor's guards, turrets and cameras, so the player chooses
// when to be found (a guard that sees the start at once sets the whole floor hunting before the
// first key is pressed).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/rooms/GeneratedRoomsGame.h"

namespace xyl::test {
namespace floors_start_unseen_test {

constexpr int kStandingSteps = 120;  // two seconds at the room speed

TEST_F(EveryGeneratedRoom, NoWatcherNoticesTheCharacterStandingAtItsFloorsStart) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  const auto watcher = [](const std::string& object) {
    return object.rfind("obj_enemy_", 0) == 0 || object.rfind("obj_bot_", 0) == 0 || object == "obj_turret" ||
           object == "obj_camera" || object == "obj_mine";
  };
  std::string report;
  int floors = 0;
  for (const gamedata::RoomEntry& room : manifest_.rooms) {
    if (room.index < kFirstLevelRoom || !MissionFloor(room.name) || !Places(room, watcher)) continue;
    ASSERT_NO_FATAL_FAILURE(Enter(room.index));
    if (CurrentRoomIndex != room.index || Player() == nullptr) {
      report += room.name + ": not entered with its character\n";
      Collect(room.name);
      continue;
    }
    ++floors;
    // The watchers' first step reads the character's position before the character has published
    // it; from the next step on, a meter that rises has noticed the character.
    game.Step();
    std::map<int, double> meters;  // by watcher id, as the last step left them
    const auto watchers = [&] {
      std::vector<CInstance*> all = game.Instances("obj_enemy_parent");
      for (const char* device : {"obj_turret", "obj_camera", "obj_mine"}) {
        for (CInstance* d : game.Instances(device)) all.push_back(d);
      }
      return all;
    };
    for (CInstance* w : watchers()) meters[w->id] = game.Get(w, "see_time").real();
    std::string noticed;
    for (int step = 1; step < kStandingSteps && noticed.empty() && CurrentRoomIndex == room.index; ++step) {
      game.Step();
      for (CInstance* w : watchers()) {
        const double meter = game.Get(w, "see_time").real();
        const auto last = meters.find(w->id);
        if (noticed.empty() && last != meters.end() && meter > last->second) {
          noticed = std::string(game.Call("object_get_name", {w->object_index}).text()) + " at (" +
                    std::to_string(int(w->x)) + ", " + std::to_string(int(w->y)) + ") after " +
                    std::to_string(step + 1) + " steps";
        }
        meters[w->id] = meter;
      }
    }
    if (!noticed.empty()) {
      const CInstance* p = Player();
      report += room.name + ": the character at (" + std::to_string(p ? int(p->x) : -1) + ", " +
                std::to_string(p ? int(p->y) : -1) + ") is noticed by " + noticed + "\n";
    }
    Collect(room.name);
  }
  EXPECT_GT(floors, 30) << "the floors with watchers were not entered";
  EXPECT_EQ(report, "") << "floors whose start is in sight (floor: by whom)";
  EXPECT_EQ(failures_, "");
}

}  // namespace floors_start_unseen_test
}  // namespace xyl::test
