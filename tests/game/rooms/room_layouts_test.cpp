// The generated rooms' layouts against what play needs: from where the character starts it can walk
// to every way out, door, card, item, checkpoint, figure and conversation of the room; nobody stands
// in a wall or outside the room; a conversation's camera has its other party to frame; and the story
// props that the rooms' code waits for are there to be used.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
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

  // Each room of the order from the first level room on, entered and three steps in (the guards on
  // their rounds); `visit` runs in those the game stays in.
  void VisitEachRoom(const std::function<void(const gamedata::RoomEntry&)>& visit) {
    for (const gamedata::RoomEntry& room : manifest_.rooms) {
      if (room.index < kFirstLevelRoom) continue;
      ASSERT_NO_FATAL_FAILURE(Enter(room.index));
      game.Step(3);
      Collect(room.name);
      if (CurrentRoomIndex == room.index) visit(room);
    }
  }

  static std::string At(const CInstance* i) {
    return " at (" + std::to_string(static_cast<int>(i->x)) + ", " + std::to_string(static_cast<int>(i->y)) + ")";
  }
};

// Every room of the order that holds a character.
TEST_F(RoomLayouts, TheCharacterReachesWhatEachRoomNeedsAndNothingStandsInAWallOrOutside) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  std::string report;
  int rooms = 0, walled = 0, reached = 0, placed = 0;
  VisitEachRoom([&](const gamedata::RoomEntry& room) {
    CInstance* player = Player();
    if (player == nullptr) return;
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
      return;
    }
    for (const char* kind : {"obj_stairs_room", "obj_stairs_level", "obj_door_parent", "obj_item_parent",
                             "obj_checkpoint_parent", "obj_doodad_parent", "o_speech_collide", "obj_npc_parent"}) {
      for (CInstance* t : game.Instances(kind)) {
        ++reached;
        // A shut door is a wall: it is reached from within its pickup range.
        const bool door = std::string(kind) == "obj_door_parent";
        const double reach = door ? game.Get(t, "pickup_range").real() - 1 : 0;
        if (!walkable.Touches(t, reach)) fault(NameOf(t) + " out of reach" + At(t));
      }
    }
  });
  EXPECT_GT(rooms, 70) << "the rooms with a character were not entered";
  EXPECT_GT(walled, 5) << "no room's walls were seen";
  EXPECT_GT(reached, 300);
  EXPECT_GT(placed, 1000);
  EXPECT_EQ(report, "") << "rooms whose layout play cannot use (room: what)";
  EXPECT_EQ(failures_, "");
}

// The rooms are larger than the view: wherever the character goes in a room, the camera takes the
// view along.
TEST_F(RoomLayouts, TheViewFollowsTheCharacterToTheFarCornerOfEachRoom) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  std::string report;
  int rooms = 0;
  VisitEachRoom([&](const gamedata::RoomEntry& room) {
    CInstance* player = Player();
    if (player == nullptr) return;
    const double x = player->x < room.width / 2 ? room.width - 40 : 40;
    const double y = player->y < room.height / 2 ? room.height - 40 : 40;
    game.Set(player, "x", x);
    game.Set(player, "y", y);
    game.Set(player, "hp", 100000);  // the room's guards would kill it in the meantime
    game.Step(120);
    if (CurrentRoomIndex != room.index || Player() != player) return;  // it walked into a way out
    if (player->x < 0 || player->y < 0 || player->x >= room.width || player->y >= room.height) return;  // walked out
    const std::vector<CInstance*> cameras = game.Instances("obj_player_camera");
    if (cameras.size() != 1) {
      report += room.name + ": " + std::to_string(cameras.size()) + " cameras\n";
      return;
    }
    // Framing a conversation, or held on a snap point between the character and a figure.
    if (game.Get(cameras[0], "dialogue_flag").real() != 0 || !game.Instances("obj_camera_snap").empty()) return;
    ++rooms;
    const Value camera = game.Get(nullptr, "view_camera[0]");
    const double left = game.Call("camera_get_view_x", {camera}).real();
    const double top = game.Call("camera_get_view_y", {camera}).real();
    const double width = game.Call("camera_get_view_width", {camera}).real();
    const double height = game.Call("camera_get_view_height", {camera}).real();
    if (player->x < left || player->x >= left + width || player->y < top || player->y >= top + height) {
      report += room.name + ": the character" + At(player) + ", the view at (" + std::to_string(left) + ", " +
                std::to_string(top) + ")\n";
    }
  });
  EXPECT_GT(rooms, 60) << "the rooms with a character were not entered";
  EXPECT_EQ(report, "") << "rooms whose view leaves the character behind (room: where)";
  EXPECT_EQ(failures_, "");
}

// The party a conversation's camera frames with the character stands in the room when it starts.
TEST_F(RoomLayouts, EveryConversationsOtherPartyStandsInItsRoom) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  std::string report;
  int talks = 0;
  VisitEachRoom([&](const gamedata::RoomEntry& room) {
    for (CInstance* talk : game.Instances("o_speech_parent")) {
      ++talks;
      const Value party = game.Get(talk, "object_follow");
      if (game.Call("instance_exists", {party}).real() != 1) {
        report += room.name + ": " + NameOf(talk) + " follows " +
                  (party.is_number() ? std::to_string(static_cast<int>(party.real())) : std::string("a non-number")) +
                  ", which is not in the room\n";
      }
    }
  });
  EXPECT_GT(talks, 30);
  EXPECT_EQ(report, "") << "conversations whose other party is missing (room: which)";
  EXPECT_EQ(failures_, "");
}

// In Ziv's apartment, once the first talk is over, Vudodu reads Ziv's terminal, and what she finds
// there places the next talk with Ziv where the terminal stood; the stairs wait for both.
TEST_F(RoomLayouts, ZivsApartmentHoldsHisTerminalWhoseReadingPlacesTheNextTalk) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(Enter(game.Call("asset_get_index", {"rm_8_0_4"}).int32()));
  game.Step(2);
  const std::vector<CInstance*> terminals = game.Instances("obj_ziv_datapad");
  ASSERT_EQ(terminals.size(), 1u) << "Ziv's terminal is not in his apartment";
  CInstance* terminal = terminals[0];
  EXPECT_EQ(game.Call("sprite_exists", {terminal->sprite_index}).real(), 1) << "the terminal is not drawn";
  const double tx = terminal->x, ty = terminal->y;
  for (CInstance* talk : game.Instances("o_speech_trigger")) game.Call("instance_destroy", {talk->id});
  game.Step();
  CInstance* stairs = game.Instances("obj_stairs_room").at(0);
  CInstance* player = Player();
  ASSERT_NE(player, nullptr);
  player->SetPosition(stairs->x, stairs->y);
  game.Step();
  EXPECT_EQ(game.Get(stairs, "player_collide").real(), 0) << "the stairs let Vudodu go before she read the terminal";
  for (CInstance* box : game.Instances("obj_dialogue")) game.Call("instance_destroy", {box->id});
  player->SetPosition(tx, ty + 8);
  game.Step();
  EXPECT_EQ(game.Get(terminal, "draw_outline").real(), 1) << "Vudodu at the terminal is not offered its use";
  game.Set(terminal, "picked_up", 1);
  game.Step();
  const std::vector<CInstance*> boxes = game.Instances("obj_dialogue");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(game.ListItems(game.Get(boxes[0], "message_list")).size(), 5u);
  game.Call("instance_destroy", {boxes[0]->id});
  game.Step();
  EXPECT_TRUE(game.Instances("obj_ziv_datapad").empty());
  const std::vector<CInstance*> talks = game.Instances("o_speech_trigger");
  ASSERT_EQ(talks.size(), 1u);
  EXPECT_EQ(std::string(game.Get(talks[0], "section").text()), "level8_start_4");
  EXPECT_EQ(talks[0]->x, tx);
  EXPECT_EQ(talks[0]->y, ty);
  Collect("rm_8_0_4");
  EXPECT_EQ(failures_, "");
}

// Dodor's flat at the end of chapter 13 is left through his bed: its stairs tell him what to do
// first, whichever call the story gave him, and let him go nowhere.
TEST_F(RoomLayouts, DodorsStairsAtTheEndOfChapter13SendHimToTheCallOrToBed) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  const int index = game.Call("asset_get_index", {"rm_13_3"}).int32();
  struct Case {
    int choice;  // 0 and 1: a call to make; 2: the phone is put away
    bool afterTheCall;
    const char* line;
  };
  const Case cases[] = {{0, false, "\"I should answer my terminal.\""},
                        {0, true, "\"I'd better get some sleep before going back out.\""},
                        {2, false, "\"I'd better get some sleep before going back out.\""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.choice) + (c.afterTheCall ? ", after the call" : ""));
    ASSERT_NO_FATAL_FAILURE(StartLevelAt(index));
    game.SetGlobal("character", 54);
    game.Call("ds_list_set", {game.Global("choices_list"), 2, c.choice});
    game.Step(kStepsPerRoom);
    ASSERT_EQ(CurrentRoomIndex, index);
    if (c.afterTheCall) {
      for (CInstance* phone : game.Instances("obj_phone")) game.Call("instance_destroy", {phone->id});
      for (CInstance* talk : game.Instances("o_speech_trigger")) game.Call("instance_destroy", {talk->id});
      game.Step();
    }
    for (CInstance* box : game.Instances("obj_dialogue")) game.Call("instance_destroy", {box->id});
    std::vector<CInstance*> stairs = game.Instances("obj_stairs_room");
    for (CInstance* s : game.Instances("obj_stairs_level")) stairs.push_back(s);
    ASSERT_EQ(stairs.size(), 1u);
    CInstance* player = Player();
    ASSERT_NE(player, nullptr);
    player->SetPosition(stairs[0]->x + 16, stairs[0]->y + 8);
    game.Step();
    EXPECT_EQ(game.Get(stairs[0], "player_collide").real(), 0) << "the stairs let Dodor go before he slept";
    const std::vector<CInstance*> boxes = game.Instances("obj_dialogue");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(std::string(game.Get(boxes[0], "message").text()), c.line);
    Collect("rm_13_3");
  }
  EXPECT_EQ(failures_, "");
}

// The tutorial floor marks two of its gates for its ability trigger: the character touching the
// trigger opens attacking and shooting in those two and in no other gate, and the trigger goes.
TEST_F(RoomLayouts, TheTutorialFloorsAbilityTriggerOpensAttackAndShootingInItsMarkedGates) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  const int index = game.Call("asset_get_index", {"rm_1_1"}).int32();
  ASSERT_NO_FATAL_FAILURE(Enter(index));
  game.Step(3);
  ASSERT_EQ(CurrentRoomIndex, index);
  const std::vector<CInstance*> triggers = game.Instances("obj_ability_allow_trigger");
  ASSERT_EQ(triggers.size(), 1u) << "the floor holds no ability trigger for its marked gates";
  CInstance* player = Player();
  ASSERT_NE(player, nullptr);
  const gamedata::RoomEntry& room = manifest_.rooms.at(static_cast<size_t>(index));
  EXPECT_TRUE(WalkableFrom(room, player).Touches(triggers[0])) << "the trigger is out of reach" << At(triggers[0]);
  const std::vector<CInstance*> gates = game.Instances("obj_ability_allow");
  int marked = 0;
  for (CInstance* g : gates) {
    if (game.Get(g, "trigger").real() != 1) continue;
    ++marked;
    EXPECT_EQ(game.Get(g, "allow_attack").real(), 0) << "a marked gate" << At(g) << " before the touch";
    EXPECT_EQ(game.Get(g, "allow_shoot").real(), 0) << "a marked gate" << At(g) << " before the touch";
  }
  EXPECT_EQ(marked, 2);
  std::vector<std::pair<double, double>> before;
  for (CInstance* g : gates) before.emplace_back(game.Get(g, "allow_attack").real(), game.Get(g, "allow_shoot").real());
  player->SetPosition(triggers[0]->x + 16, triggers[0]->y + 16);
  game.Step();
  EXPECT_TRUE(game.Instances("obj_ability_allow_trigger").empty()) << "the trigger stayed after the touch";
  for (size_t i = 0; i < gates.size(); ++i) {
    const bool isMarked = game.Get(gates[i], "trigger").real() == 1;
    const double attack = game.Get(gates[i], "allow_attack").real(), shoot = game.Get(gates[i], "allow_shoot").real();
    if (isMarked) {
      EXPECT_EQ(attack, 1) << "a marked gate" << At(gates[i]);
      EXPECT_EQ(shoot, 1) << "a marked gate" << At(gates[i]);
    } else {
      EXPECT_EQ(attack, before[i].first) << "an unmarked gate" << At(gates[i]);
      EXPECT_EQ(shoot, before[i].second) << "an unmarked gate" << At(gates[i]);
    }
  }
  Collect("rm_1_1");
  EXPECT_EQ(failures_, "");
}

}  // namespace
}  // namespace xyl::test
