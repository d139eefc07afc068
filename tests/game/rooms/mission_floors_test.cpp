// The mission floors of the generated game as the player finds them: a start, a way out, a card per
// door and whatever opens a waiting talk, all within reach; left by their way out into the next room.
#include <gtest/gtest.h>

#include "game/rooms/GeneratedRoomsGame.h"

namespace xyl::test {
namespace {

// Whether a placed object makes the played character: a spawner, or the character itself.
bool StartsThePlayer(const std::string& object) {
  return object.rfind("obj_player_spawner", 0) == 0 || object == "obj_dodor" || object == "obj_ziv" ||
         object == "obj_spider";
}

// The mission floors as the player finds them: entered as the level select enters them, then judged
// on the running room. The ways out are a bed with its sleeper's marker (which holds the room's
// stairs shut), the stairs, or a closing conversation that fades into what follows; the walls are
// the solid blocks and the leaves of the shut doors, which a key card opens.
class MissionFloors : public EveryGeneratedRoom {
 protected:
  std::vector<CInstance*> Of(std::initializer_list<const char*> objects) const {
    std::vector<CInstance*> found;
    for (const char* o : objects)
      for (CInstance* i : game.Instances(o)) found.push_back(i);
    return found;
  }

  std::vector<CInstance*> Exits() const {
    std::vector<CInstance*> exits;
    const std::pair<const char*, const char*> beds[] = {{"obj_bed_dodor", "obj_dodor_bedtime"},
                                                        {"obj_bed_spider", "obj_spider_bedtime"},
                                                        {"obj_bed_ziv", "obj_ziv_bedtime"}};
    for (const auto& [bed, marker] : beds) {
      if (game.Instances(marker).empty()) continue;
      for (CInstance* b : game.Instances(bed)) exits.push_back(b);
    }
    for (CInstance* s : Of({"obj_stairs_room", "obj_stairs_level"})) exits.push_back(s);
    for (CInstance* talk : game.Instances("o_speech_parent")) {
      if (game.Get(talk, "spawn_dim").real() == 1) exits.push_back(talk);
    }
    return exits;
  }

  // What opens a waiting conversation: the ringing phone, a figure that wakes it, a box that
  // hands over to it.
  std::vector<CInstance*> Openers() const {
    std::vector<CInstance*> openers = Of({"obj_phone"});
    for (CInstance* figure : game.Instances("obj_doodad_player_parent")) {
      if (game.Get(figure, "activate_trigger").real() == 1) openers.push_back(figure);
    }
    for (CInstance* box : game.Instances("obj_dialogue")) {
      const Value key = game.Get(box, "dialogue_trigger");
      if (!(key.is_number() && key.real() == 0)) openers.push_back(box);
    }
    return openers;
  }

  // What keeps a floor from being left, "" when nothing does.
  std::string Judge(const gamedata::RoomEntry& room) {
    std::string faults;
    const auto fault = [&](const std::string& what) { faults += (faults.empty() ? "" : "; ") + what; };
    int starts = 0;
    for (const gamedata::PlacedEntry& p : room.instances) starts += StartsThePlayer(p.object) ? 1 : 0;
    if (starts != 1) fault(std::to_string(starts) + " player starts");
    const std::vector<CInstance*> players = game.Instances("obj_player_parent");
    if (players.size() != 1) {
      fault(std::to_string(players.size()) + " characters");
      return faults;
    }
    const std::vector<CInstance*> exits = Exits();
    if (exits.empty()) fault("no way out");
    const size_t doors = game.Instances("obj_door").size(), cards = game.Instances("obj_key").size();
    if (cards < doors) fault(std::to_string(doors) + " locked doors, " + std::to_string(cards) + " key cards");
    // The stairs refuse while a conversation waits: something in the room has to open it.
    const std::vector<CInstance*> openers = Openers();
    if (!game.Instances("o_speech_trigger").empty() && openers.empty()) fault("a conversation nothing opens");
    const Walkable walkable = WalkableFrom(room, players[0]);
    if (walkable.Empty()) fault("the character starts in a wall");
    if (!walkable.Empty() && !Solids().empty()) ++walled_;
    const auto reach = [&](const char* what, const std::vector<CInstance*>& targets) {
      for (CInstance* t : targets) {
        if (!walkable.Touches(t)) {
          fault(std::string(what) + " out of reach at (" + std::to_string(static_cast<int>(t->x)) + ", " +
                std::to_string(static_cast<int>(t->y)) + ")");
        }
      }
    };
    reach("the way out", exits);
    reach("a key card", Of({"obj_key"}));
    reach("a datapad", Of({"obj_datapad", "obj_ziv_datapad"}));
    reach("an opener", openers);
    reach("a conversation", Of({"o_speech_collide"}));
    return faults;
  }

  // Leaves the running floor by its real way out: the objectives its datapads hold marked done,
  // what opens a waiting conversation used, every line read with Space, then the character put
  // beside the way out and sent on. Gives the room that should follow.
  int LeaveByTheWayOut(int index) {
    const Value objectives = game.Global("objective_grid_checkpoint_temp");
    for (CInstance* pad : game.Instances("obj_datapad")) {
      game.Call("ds_grid_set", {objectives, 2, game.Get(pad, "objective_y"), 1});
    }
    const int next = game.Call("room_next", {index}).int32();
    for (int step = 0; step < 2000 && CurrentRoomIndex == index; ++step) {
      const std::vector<CInstance*> players = game.Instances("obj_player_parent");
      bool talking = false;
      for (CInstance* t : Of({"obj_dialogue", "o_speech_parent"}))
        talking = talking || game.Get(t, "flag_active").real() == 1;
      const std::vector<CInstance*> openers = Openers();
      const std::vector<CInstance*> exits = Exits();
      if (talking) {
        if (step % 10 == 0) {
          Tap(32);
          continue;
        }
      } else if (!players.empty() && !game.Instances("o_speech_trigger").empty() && !openers.empty()) {
        // A box opens as the character walks into it; the phone and a figure are used.
        CInstance* opener = openers[0];
        const bool box = opener->object_index == game.ObjectIndex("obj_dialogue");
        players[0]->SetPosition(opener->x + (box ? 8 : 0), opener->y + (box ? 8 : 16));
        if (!box) game.Set(opener, "picked_up", 1);
      } else if (!players.empty() && !exits.empty()) {
        CInstance* way = exits[0];
        for (CInstance* p : players) p->SetPosition(way->x, way->y);
        if (std::string(game.Call("object_get_name", {way->object_index}).text()).rfind("obj_bed", 0) == 0) {
          players[0]->SetPosition(way->x, way->y + 16);
          game.Set(way, "picked_up", 1);
        }
      }
      game.Step();
    }
    return next;
  }

  int walled_ = 0;  // floors whose walls the character's walk went round
};

TEST_F(MissionFloors, EveryFloorHasAStartAWayOutAndTheCardsAndTargetsWithinReach) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  std::string report;
  int floors = 0;
  for (const gamedata::RoomEntry& room : manifest_.rooms) {
    if (!MissionFloor(room.name)) continue;
    ++floors;
    ASSERT_NO_FATAL_FAILURE(StartLevelAt(room.index));
    game.Step(kStepsPerRoom);
    Collect(room.name);
    if (CurrentRoomIndex != room.index) {
      report += room.name + ": not entered\n";
      continue;
    }
    const std::string faults = Judge(room);
    if (!faults.empty()) report += room.name + ": " + faults + "\n";
  }
  EXPECT_GT(floors, 30) << "the mission floors were not found";
  EXPECT_GT(walled_, 0) << "no floor's walls were seen";
  EXPECT_EQ(report, "") << "floors that cannot be finished (floor: why)";
  EXPECT_EQ(failures_, "");
}

// The last room of each chapter left as the player leaves it, after a chapter played without an
// alarm, a kill, a hit taken or a tool used, with no enemy counted for it: the chapter awards
// follow, but for what the closing conversation takes away when its first answers are read on
// (in three rooms they end with a shot).
TEST_F(MissionFloors, LeavingEachChaptersLastRoomAwardsItsChapterAchievements) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  struct ChapterEnd {
    const char* room;
    const char* unearned;  // the awards the closing conversation costs, as the report lists them
  };
  const ChapterEnd kEnds[] = {{"rm_1_2", ""},  {"rm_2_2", ""},  {"rm_3_3", " merciful"},
                              {"rm_4_3", ""},  {"rm_5_2", ""},  {"rm_6_2", ""},
                              {"rm_7_3", " merciful"},  {"rm_8_2", ""},  {"rm_9_3", ""},
                              {"rm_10_2", ""}, {"rm_11_3", " merciful"}, {"rm_12_2", ""},
                              {"rm_13_3", ""}, {"rm_14_2", ""}, {"rm_15_2", ""},
                              {"rm_16_4", ""}};
  const char* const kAwards[] = {"merciful", "ghost", "invincible", "expert", "ruthless"};
  std::string report, expected;
  for (int chapter = 1; chapter <= 16; ++chapter) {
    const ChapterEnd& end = kEnds[chapter - 1];
    SCOPED_TRACE(end.room);
    if (*end.unearned != '\0') expected += std::string(end.room) + ": not awarded" + end.unearned + "\n";
    const int index = game.Call("asset_get_index", {end.room}).int32();
    ASSERT_GE(index, 0);
    ASSERT_NO_FATAL_FAILURE(StartLevelAt(index));
    game.Step(kStepsPerRoom);
    ASSERT_EQ(CurrentRoomIndex, index);
    // The guards go first: whether one happens to notice the character on the way out (its facing
    // and rounds are random) is no part of what the chapter's end awards.
    for (CInstance* guard : game.Instances("obj_enemy_parent")) game.Call("instance_destroy", {guard->id});
    const Value awarded = game.Global("achievements");
    for (const char* id : kAwards) game.Call("ds_map_replace", {awarded, id, 0});
    for (const char* flag : {"alert_flag", "invincible_flag", "expert_flag"}) {
      for (const char* tier : {"", "_level", "_temp"}) game.SetGlobal(std::string(flag) + tier, 0);
    }
    game.Call("ds_list_set", {game.Global("kills_list"), chapter, 0});
    game.Call("ds_list_set", {game.Global("total_enemies"), chapter, 0});
    const int next = LeaveByTheWayOut(index);
    Collect(end.room);
    if (CurrentRoomIndex != next) {
      report += std::string(end.room) + ": not left\n";
      continue;
    }
    std::string missing;
    for (const char* id : kAwards) {
      if (game.Call("ds_map_find_value", {awarded, id}).real() != 1) missing += std::string(" ") + id;
    }
    if (!missing.empty()) report += std::string(end.room) + ": not awarded" + missing + "\n";
  }
  EXPECT_EQ(report, expected) << "chapter ends whose awards did not follow (room: what)";
  EXPECT_EQ(failures_, "");
}

// A floor left by its real way out: the objectives its datapads hold marked done, what opens a
// waiting conversation used (the ringing phone, a figure; a box is walked into), every line read
// with Space, then the character put beside the way out and sent on (onto the stairs or the
// closing conversation, into the bed), which leads to the next room of the order.
TEST_F(MissionFloors, TheWayOutLeadsToTheNextRoomOnceTheObjectivesAreDone) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  std::string report;
  // Stairs to the next floor and to the next level, the closing conversations, a figure, a bed.
  for (const char* name : {"rm_1_1", "rm_1_2", "rm_3_3", "rm_4_3", "rm_7_3", "rm_9_3", "rm_9_4", "rm_11_3", "rm_13_2",
                           "rm_13_3", "rm_16_4"}) {
    SCOPED_TRACE(name);
    const int index = game.Call("asset_get_index", {name}).int32();
    ASSERT_GE(index, 0);
    ASSERT_NO_FATAL_FAILURE(StartLevelAt(index));
    game.Step(kStepsPerRoom);
    ASSERT_EQ(CurrentRoomIndex, index);
    const int next = LeaveByTheWayOut(index);
    Collect(name);
    if (CurrentRoomIndex != next) {
      report += std::string(name) + ": in room " + std::to_string(CurrentRoomIndex) + ", not " +
                std::to_string(next) + "\n";
    }
  }
  EXPECT_EQ(report, "") << "floors whose way out did not lead on (floor: where the player was left)";
  EXPECT_EQ(failures_, "");
}

// The first floor of each chapter hands the next floor the health and energy the character leaves
// it with, instead of a refill: its room code sets the flag on the way out the player takes.
TEST_F(MissionFloors, TheFirstFloorsWayOutCarriesTheCharactersHealthAndEnergyOn) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  std::string report;
  for (const char* name : {"rm_1_1", "rm_2_1", "rm_3_1", "rm_4_1", "rm_5_1", "rm_6_1", "rm_7_1", "rm_8_1", "rm_11_1",
                           "rm_12_1", "rm_13_1", "rm_14_1", "rm_15_1"}) {
    SCOPED_TRACE(name);
    ASSERT_NO_FATAL_FAILURE(EnterEmptied(name));
    const int index = CurrentRoomIndex;
    CInstance* player = Player();
    ASSERT_NE(player, nullptr);
    const double hp = game.Get(player, "hp").real() - 3, energy = game.Get(player, "energy").real() - 1;
    game.Set(player, "hp", hp);
    game.Set(player, "energy", energy);
    const int next = LeaveByTheWayOut(index);
    Collect(name);
    player = Player();
    if (CurrentRoomIndex != next || player == nullptr) {
      report += std::string(name) + ": not left for the next floor\n";
      continue;
    }
    const double hpThere = game.Get(player, "hp").real(), energyThere = game.Get(player, "energy").real();
    if (hpThere != hp || energyThere != energy) {
      report += std::string(name) + ": left with " + std::to_string(hp) + " health and " + std::to_string(energy) +
                " energy, arrived with " + std::to_string(hpThere) + " and " + std::to_string(energyThere) + "\n";
    }
  }
  EXPECT_EQ(report, "") << "floors whose way out refilled the character (floor: what)";
  EXPECT_EQ(failures_, "");
}

// The key cards a floor holds open its doors: each card taken adds one to the cards held, and each
// door asked to open spends one and opens.
TEST_F(MissionFloors, TheKeyCardsOfAFloorOpenItsDoors) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  for (const char* name : {"rm_1_1", "rm_5_1"}) {
    SCOPED_TRACE(name);
    ASSERT_NO_FATAL_FAILURE(StartLevelAt(game.Call("asset_get_index", {name}).int32()));
    game.Step(kStepsPerRoom);
    CInstance* player = game.Instances("obj_player_parent").at(0);
    const std::vector<CInstance*> cards = game.Instances("obj_key"), doors = game.Instances("obj_door");
    ASSERT_FALSE(doors.empty());
    ASSERT_EQ(cards.size(), doors.size());
    for (CInstance* card : cards) {
      player->SetPosition(card->x, card->y);
      game.Set(card, "picked_up", 1);
      game.Step();
    }
    EXPECT_TRUE(game.Instances("obj_key").empty());
    EXPECT_EQ(game.Global("key_temp").real(), static_cast<double>(doors.size()));
    for (CInstance* door : doors) {
      player->SetPosition(door->x + 16, door->y + 48);
      game.Set(door, "interact", 1);
      game.RunEvent(door, EVENT_STEP, 0);
      EXPECT_EQ(game.Get(door, "open").real(), 1) << "door at " << door->x << ", " << door->y;
      game.Step();
    }
    EXPECT_EQ(game.Global("key_temp").real(), 0);
    Collect(name);
  }
  EXPECT_EQ(failures_, "");
}

// An automatic checkpoint is an unseen area that takes the checkpoint on the first step the
// character touches it.
TEST_F(MissionFloors, AnAutomaticCheckpointTakesTheCheckpointOnTheFirstTouch) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(EnterEmptied("rm_16_1"));
  CInstance* player = Player();
  ASSERT_NE(player, nullptr);
  ASSERT_EQ(game.Global("activate_checkpoint").real(), 1);
  CInstance* area = game.Create("obj_checkpoint_auto", player->x - 16, player->y - 16);
  ASSERT_NE(area, nullptr);
  CInstance* away = game.Create("obj_checkpoint_auto", player->x + 200, player->y - 16);
  ASSERT_NE(away, nullptr);
  game.Step();
  EXPECT_EQ(game.Get(area, "activated").real(), 1);
  EXPECT_EQ(game.Get(area, "draw_checkpoint").real(), 1) << "its banner shows";
  EXPECT_EQ(game.Get(away, "activated").real(), 0);
  Collect("rm_16_1");
  EXPECT_EQ(failures_, "");
}

// A door is opened the way a player opens it: the character at the foot of the closed door, a card
// held for each door, Space pressed. Each door opens, spends its card, and its halves slide away.
TEST_F(MissionFloors, EveryDoorOpensToAPressAtItsFootAndItsHalvesSlideAway) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  std::string report;
  int opened = 0;
  for (const gamedata::RoomEntry& room : manifest_.rooms) {
    if (!Places(room, [](const std::string& o) { return o == "obj_door"; })) continue;
    ASSERT_NO_FATAL_FAILURE(Enter(room.index));
    game.Step(kStepsPerRoom - 1);
    const std::vector<CInstance*> doors = game.Instances("obj_door");
    game.SetGlobal("key_temp", static_cast<double>(doors.size()));
    const std::vector<CInstance*> players = game.Instances("obj_player_parent");
    // A scene that holds the character (a talk, a cinematic walk) leaves no press to the doors.
    if (players.size() != 1 || game.Get(players[0], "state").real() != 0) {
      Collect(room.name);
      continue;
    }
    for (CInstance* door : doors) {
      const double fx = door->x + 32, fy = door->y + 104;
      // An item within reach would take the press first.
      for (CInstance* item : game.Instances("obj_item_parent")) {
        if (std::hypot(item->x - fx, item->y - fy) < 96) game.Call("instance_destroy", {item->id});
      }
      for (int press = 0; press < 2 && game.Get(door, "open").real() == 0; ++press) {
        players[0]->SetPosition(fx, fy);
        Tap(32);
        game.Step();
      }
    }
    game.Step(130);
    size_t here = 0;
    for (CInstance* door : doors) {
      const std::string where = room.name + " door at (" + std::to_string(static_cast<int>(door->x)) + ", " +
                                std::to_string(static_cast<int>(door->y)) + ")";
      if (game.Get(door, "open").real() != 1) {
        report += where + ": stays shut\n";
        continue;
      }
      ++opened;
      ++here;
      const int left = game.Get(door, "door_left").int32(), right = game.Get(door, "door_right").int32();
      if (game.Call("instance_exists", {left}).real() != 0 || game.Call("instance_exists", {right}).real() != 0) {
        report += where + ": its halves are still there\n";
      }
    }
    if (game.Global("key_temp").real() != static_cast<double>(doors.size() - here)) {
      report += room.name + ": " + std::to_string(here) + " doors opened, cards left " +
                std::to_string(game.Global("key_temp").real()) + "\n";
    }
    Collect(room.name);
  }
  EXPECT_GT(opened, 0);
  EXPECT_EQ(report, "") << "doors (room, door: what went wrong)";
  EXPECT_EQ(failures_, "");
}

}  // namespace
}  // namespace xyl::test
