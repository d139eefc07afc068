// The generated rooms' layouts against what play needs: from where the character starts it can walk
// to every way out, door, card, item, checkpoint, figure and conversation of the room; nobody stands
// in a wall or outside the room; and a conversation's camera has its other party to frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/rooms/GeneratedRoomsGame.h"

namespace xyl::test {
namespace {

class RoomLayouts : public EveryGeneratedRoom {
 protected:
  std::string NameOf(const CInstance* i) const {
    return manifest_.objects.at(static_cast<size_t>(i->object_index)).name;
  }

  static std::string At(const CInstance* i) {
    return " at (" + std::to_string(static_cast<int>(i->x)) + ", " + std::to_string(static_cast<int>(i->y)) + ")";
  }
};

// Every room of the order that holds a character, a few steps in (the guards on their rounds).
TEST_F(RoomLayouts, TheCharacterReachesWhatEachRoomNeedsAndNothingStandsInAWallOrOutside) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  std::string report;
  int rooms = 0, walled = 0, reached = 0, placed = 0;
  for (const gamedata::RoomEntry& room : manifest_.rooms) {
    if (room.index < kFirstLevelRoom) continue;
    ASSERT_NO_FATAL_FAILURE(Enter(room.index));
    game.Step(3);
    Collect(room.name);
    CInstance* player = Player();
    if (CurrentRoomIndex != room.index || player == nullptr) continue;
    ++rooms;
    const auto fault = [&](const std::string& what) { report += room.name + ": " + what + "\n"; };
    const std::vector<Box> solids = Solids();
    walled += solids.empty() ? 0 : 1;
    // Feet in a wall: the spot the movers stand on, at the character's mask size.
    const Box mask = MaskOf(player);
    for (const char* kind : {"obj_enemy_parent", "obj_turret", "obj_camera", "obj_npc_parent", "obj_item_parent",
                             "obj_doodad_parent", "obj_player_parent"}) {
      for (CInstance* i : game.Instances(kind)) {
        ++placed;
        if (i->x < 0 || i->y < 0 || i->x >= room.width || i->y >= room.height) fault(NameOf(i) + " outside" + At(i));
        const Box feet{i->x + mask.left, i->y + mask.top, i->x + mask.right, i->y + mask.bottom};
        if (std::any_of(solids.begin(), solids.end(), [&](const Box& s) { return Overlap(feet, s); })) {
          fault(NameOf(i) + " in a wall" + At(i));
        }
      }
    }
    const Walkable walkable = WalkableFrom(room, player);
    if (walkable.Empty()) {
      fault("the character starts in a wall");
      continue;
    }
    for (const char* kind : {"obj_stairs_room", "obj_stairs_level", "obj_door_parent", "obj_item_parent",
                             "obj_checkpoint_parent", "obj_doodad_parent", "o_speech_collide", "obj_npc_parent"}) {
      for (CInstance* t : game.Instances(kind)) {
        ++reached;
        if (!walkable.Touches(t)) fault(NameOf(t) + " out of reach" + At(t));
      }
    }
  }
  EXPECT_GT(rooms, 70) << "the rooms with a character were not entered";
  EXPECT_GT(walled, 5) << "no room's walls were seen";
  EXPECT_GT(reached, 300);
  EXPECT_GT(placed, 1000);
  EXPECT_EQ(report, "") << "rooms whose layout play cannot use (room: what)";
  EXPECT_EQ(failures_, "");
}

// The party a conversation's camera frames with the character stands in the room when it starts.
TEST_F(RoomLayouts, EveryConversationsOtherPartyStandsInItsRoom) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  std::string report;
  int talks = 0;
  for (const gamedata::RoomEntry& room : manifest_.rooms) {
    if (room.index < kFirstLevelRoom) continue;
    ASSERT_NO_FATAL_FAILURE(Enter(room.index));
    game.Step(3);
    Collect(room.name);
    if (CurrentRoomIndex != room.index) continue;
    for (CInstance* talk : game.Instances("o_speech_parent")) {
      ++talks;
      const Value party = game.Get(talk, "object_follow");
      if (game.Call("instance_exists", {party}).real() != 1) {
        report += room.name + ": " + NameOf(talk) + " follows " +
                  (party.is_number() ? std::to_string(static_cast<int>(party.real())) : std::string("a non-number")) +
                  ", which is not in the room\n";
      }
    }
  }
  EXPECT_GT(talks, 30);
  EXPECT_EQ(report, "") << "conversations whose other party is missing (room: which)";
  EXPECT_EQ(failures_, "");
}

}  // namespace
}  // namespace xyl::test
