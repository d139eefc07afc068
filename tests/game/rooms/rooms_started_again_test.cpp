// The boot road's and chapters 1 to 3's rooms started again in the generated game: each start
// hands its boxes, phones, conversation triggers, prompts and pads new lists, and the instances of
// the start before take theirs with them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/rooms/GeneratedRoomsGame.h"

namespace xyl::test {
namespace rooms_started_again_test {

class RoomsStartedAgain : public EveryGeneratedRoom {
 protected:
  int LiveLists() {
    int n = 0;
    for (int i = 0; i < 20000; ++i) n += game.Call("ds_exists", {i, kDsTypeList}).real() == 1 ? 1 : 0;
    return n;
  }
};

TEST_F(RoomsStartedAgain, ARestartedRoomKeepsNoListOfItsEarlierStarts) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  std::string report;
  struct Start {
    const char* name;
    // rm_3_0's conversation follows the kills of chapters 1 and 2: Malik's call, with the lines
    // its trigger holds for his monologue, takes many.
    double chapter1Kills = 0, chapter2Kills = 0;
    const char* section = nullptr;
  };
  for (const Start& s : {Start{"rm_init"}, Start{"rm_1_0_1"}, Start{"rm_1_0_2"}, Start{"rm_1_train"},
                         Start{"rm_1_1"}, Start{"rm_1_2"}, Start{"rm_2_0"}, Start{"rm_2_train"},
                         Start{"rm_upgrade_menu_2"}, Start{"rm_talent_menu_2"}, Start{"rm_2_1"}, Start{"rm_2_2"},
                         Start{"rm_3_0", 0, 0, "level2_kill_low"}, Start{"rm_3_0", 5, 7, "level2_kill_high"},
                         Start{"rm_3_0_0"}, Start{"rm_3_0_1"}, Start{"rm_3_0_2"}, Start{"rm_3_0_3"}}) {
    const std::string name = s.name;
    SCOPED_TRACE(name);
    const int index = game.Call("asset_get_index", {s.name}).int32();
    ASSERT_NO_FATAL_FAILURE(Enter(index));
    game.Step(3);
    ASSERT_EQ(CurrentRoomIndex, index);
    const Value kills = game.Global("kills_list");
    game.Call("ds_list_set", {kills, 1, s.chapter1Kills});
    game.Call("ds_list_set", {kills, 2, s.chapter2Kills});
    // The first restart settles what the level select's start leaves behind.
    game.Call("room_restart");
    game.Step(3);
    const int lists = LiveLists();
    for (int round = 0; round < 3; ++round) {
      game.Call("room_restart");
      game.Step(3);
    }
    ASSERT_EQ(CurrentRoomIndex, index);
    if (s.section != nullptr) {
      const std::vector<CInstance*> triggers = game.Instances("o_speech_trigger");
      ASSERT_EQ(triggers.size(), 1u);
      EXPECT_EQ(game.Get(triggers[0], "section").text(), std::string(s.section));
    }
    if (LiveLists() != lists) {
      report += name + ": " + std::to_string(lists) + " lists, then " + std::to_string(LiveLists()) + "\n";
    }
    Collect(name);
  }
  EXPECT_EQ(report, "") << "rooms whose restarts leave lists behind (room: before, after three restarts)";
  EXPECT_EQ(failures_, "");
}

// Every room from rm_init on, started again: each start's instances take with them every kind of
// data structure their Create events and room code made (maps, lists, stacks, queues, grids and
// priority queues), so restarts leave the count of each kind where the first start put it.
TEST_F(RoomsStartedAgain, EveryRoomStartedAgainKeepsNoDataStructureOfItsEarlierStarts) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  constexpr int kKinds = 6;  // ds_type_map to ds_type_priority
  const auto live = [&](int kind) {
    int n = 0;
    for (int i = 0; i < 4000; ++i) n += game.Call("ds_exists", {i, kind}).real() == 1 ? 1 : 0;
    return n;
  };
  std::string report;
  int rooms = 0;
  for (const gamedata::RoomEntry& room : manifest_.rooms) {
    if (room.index < kFirstLevelRoom) continue;
    ASSERT_NO_FATAL_FAILURE(Enter(room.index));
    if (CurrentRoomIndex != room.index) continue;
    ++rooms;
    game.Call("room_restart");
    game.Step(3);
    int before[kKinds + 1] = {};
    for (int kind = 1; kind <= kKinds; ++kind) before[kind] = live(kind);
    for (int round = 0; round < 2; ++round) {
      game.Call("room_restart");
      game.Step(3);
    }
    for (int kind = 1; kind <= kKinds; ++kind) {
      const int after = live(kind);
      if (after != before[kind]) {
        report += room.name + ": kind " + std::to_string(kind) + ", " + std::to_string(before[kind]) + " then " +
                  std::to_string(after) + "\n";
      }
    }
    Collect(room.name);
  }
  EXPECT_GT(rooms, 130);
  EXPECT_EQ(report, "") << "rooms whose restarts leave data structures behind (room: kind, before, after)";
  EXPECT_EQ(failures_, "");
}

}  // namespace rooms_started_again_test
}  // namespace xyl::test
