// Every story room of the generated game played to its end with the keys, one test per room.
#include <gtest/gtest.h>

#include "game/rooms/GeneratedRoomsGame.h"

namespace xyl::test {
namespace {

// The story rooms played to their end as a player plays them, with the keys: the character gets
// up where the room holds it still, walks into the room's message box and reads it, walks into a
// conversation that starts on contact, walks to what opens the waiting conversation (the ringing
// phone, a figure of the room) and uses it, answers every line to the conversation's end, goes to
// bed where the room has one, and walks onto the stairs (the room's, else the level's), which lead
// to the next room. A room without a player (a broadcast, a title card, a ride) or without stairs
// (a fight's timer) moves on by itself, its lines read on. A room holds one playable character.
struct PlayedRoom {
  const char* room;
  int character;  // the global `character` the story gives the room
};

void PrintTo(const PlayedRoom& r, std::ostream* out) { *out << r.room; }

class StoryRoomPlayer : public EveryGeneratedRoom {
 protected:
  void Hold(int key, bool down) {
    if (held_[key] == down) return;
    held_[key] = down;
    if (down) {
      IO_PostKeyDown(key, false);
    } else {
      IO_PostKeyUp(key);
    }
  }
  void LetGo() {
    for (int key : {'W', 'A', 'S', 'D'}) Hold(key, false);
  }
  // Holds the movement keys that lead the player towards (tx, ty); true once it stands there.
  bool WalkTowards(CInstance* player, double tx, double ty) {
    constexpr double kNear = 6;
    const double dx = tx - player->x, dy = ty - player->y;
    Hold('D', dx > kNear);
    Hold('A', dx < -kNear);
    Hold('S', dy > kNear);
    Hold('W', dy < -kNear);
    return std::abs(dx) <= kNear && std::abs(dy) <= kNear;
  }
  // What the room waits on the player to use: the ringing phone, else a figure that wakes the
  // room's conversation (nullptr: none).
  CInstance* Opener() {
    const std::vector<CInstance*> phones = game.Instances("obj_phone");
    if (!phones.empty()) return phones[0];
    for (CInstance* figure : game.Instances("obj_doodad_player_parent")) {
      if (game.Get(figure, "activate_trigger").real() == 1 && game.Get(figure, "spawn_trigger_dialogue").real() == 0 &&
          game.Get(figure, "picked_up").real() == 0)
        return figure;
    }
    return nullptr;
  }
  // Reads on with Space; where the open conversation lists an answer that `picks_` names (a part of
  // its text or of one of its triggers), the down key first moves the selection onto it.
  void Answer() {
    for (CInstance* c : game.Instances("o_speech_parent")) {
      if (game.Get(c, "flag_active").real() != 1 ||
          game.Get(c, "characters").real() < game.Get(c, "message_length").real())
        continue;
      const int count = game.Get(c, "dia_numanswers").int32();
      for (int row = 0; row < count; ++row) {
        for (const char* field : {"dia_answer", "dia_trigger1", "dia_trigger2", "dia_trigger3"}) {
          const Value text = game.Get(c, field).at(row);
          if (!text.is_string()) continue;
          for (const std::string& pick : picks_) {
            if (std::string(text.text()).find(pick) == std::string::npos) continue;
            return Tap(game.Get(c, "selected").int32() == row ? 32 : kDownKey);
          }
        }
      }
    }
    Tap(32);
  }
  // Plays the room from its first step; "" once its stairs have led to the next room, else where
  // the player was left.
  std::string PlayThrough(int index) {
    const int next = game.Call("room_next", {index}).int32();
    std::string stuck = "never left";
    for (int step = 0; step < 4000 && CurrentRoomIndex == index; ++step) {
      bool talking = false;
      CInstance* box = nullptr;  // a message box still to be walked into
      for (CInstance* b : game.Instances("obj_dialogue")) {
        if (game.Get(b, "flag_active").real() == 1) talking = true;
        else box = b;
      }
      CInstance* contact = nullptr;  // a conversation that starts when the player walks into it
      for (CInstance* c : game.Instances("o_speech_collide")) {
        if (game.Get(c, "flag_active").real() == 1) talking = true;
        else contact = c;
      }
      const std::vector<CInstance*> talks = game.Instances("o_speech_trigger");
      for (CInstance* t : talks) talking = talking || game.Get(t, "flag_active").real() == 1;
      const std::vector<CInstance*> players = game.Instances("obj_player_parent");
      if (players.size() > 1) return std::to_string(players.size()) + " playable characters";
      if (players.empty()) {
        // A scene without a player (a broadcast, a title card, a ride) runs by itself; its lines
        // are still read on.
        stuck = "no player";
        if (talking && step % 15 == 0) {
          Tap(32);
        } else {
          game.Step();
        }
        continue;
      }
      CInstance* player = players[0];
      bool gettingUp = false;
      for (const char* getup : {"obj_dodor_getup", "obj_ziv_getup", "obj_spider_getup"})
        gettingUp = gettingUp || !game.Instances(getup).empty();
      CInstance* opener = talks.empty() ? nullptr : Opener();
      CInstance* bed = nullptr;  // the way on from a room where the character sleeps
      for (const char* object : {"obj_bed_dodor", "obj_bed_ziv", "obj_bed_spider"})
        for (CInstance* b : game.Instances(object))
          if (game.Get(b, "picked_up").real() == 0) bed = b;
      const double state = game.Get(player, "state").real();
      if (gettingUp) {
        stuck = "getting up";
        game.Step();
      } else if (talking) {
        stuck = "in a conversation";
        LetGo();
        if (step % 15 == 0) {
          Answer();
        } else {
          game.Step();
        }
      } else if (state != 0) {
        stuck = "held in state " + std::to_string(static_cast<int>(state)) +
                ((player->instanceFlags & INSTANCE_VISIBLE) != 0 ? "" : ", hidden");
        LetGo();
        game.Step();
      } else if (box != nullptr) {
        stuck = "walking into a message box";
        WalkTowards(player, box->x + 8, box->y + 8);
        game.Step();
      } else if (contact != nullptr) {
        stuck = "walking into a conversation";
        WalkTowards(player, (contact->bbox_left + contact->bbox_right) / 2.0,
                    (contact->bbox_top + contact->bbox_bottom) / 2.0);
        game.Step();
      } else if (!talks.empty() && opener == nullptr && bed == nullptr) {
        stuck = "a conversation waits with nothing to open it";
        LetGo();
        game.Step();
      } else if (opener != nullptr) {
        stuck = "walking to what opens the conversation";
        if (WalkTowards(player, opener->x, opener->y)) {
          LetGo();
          Tap(32);
        } else {
          game.Step();
        }
      } else if (bed != nullptr && game.Instances("obj_phone").empty()) {
        stuck = "walking to the bed";
        if (WalkTowards(player, bed->x, bed->y)) {
          LetGo();
          Tap(32);
        } else {
          game.Step();
        }
      } else {
        // Without stairs the room moves on by itself (a fight's timer, a closing scene).
        std::vector<CInstance*> stairs = game.Instances("obj_stairs_room");
        if (stairs.empty()) stairs = game.Instances("obj_stairs_level");  // the last room of a level
        stuck = stairs.empty() ? "no stairs" : "walking onto the stairs";
        if (stairs.empty()) {
          LetGo();
        } else {
          WalkTowards(player, stairs[0]->x + 32, stairs[0]->y + 16);
        }
        game.Step();
      }
    }
    LetGo();
    if (CurrentRoomIndex == index) return stuck;
    if (CurrentRoomIndex != next) return "went to room " + std::to_string(CurrentRoomIndex) + ", not " + std::to_string(next);
    return "";
  }

  static constexpr int kDownKey = 40;
  std::map<int, bool> held_;
  std::vector<std::string> picks_;  // the answers to take where they are offered; else the first
};

class PlayedStoryRoom : public StoryRoomPlayer, public ::testing::WithParamInterface<PlayedRoom> {};

// The story rooms in the order the game plays them, with the character the story gives each.
constexpr PlayedRoom kStoryRooms[] = {
    {"rm_init", 54}, {"rm_1_0_0", 54}, {"rm_1_0_1", 54}, {"rm_1_0_2", 54}, {"rm_1_train", 54}, {"rm_2_0", 54},
    {"rm_2_train", 54}, {"rm_3_0", 54}, {"rm_3_0_0", 54}, {"rm_3_0_1", 54}, {"rm_3_0_2", 55}, {"rm_3_0_3", 55},
    {"rm_3_0_4", 55}, {"rm_3_0_5", 55}, {"rm_3_train", 55}, {"rm_3_3", 55}, {"rm_4_train", 55}, {"rm_4_3", 55},
    {"rm_5_train_1", 55}, {"rm_5_0_0", 55}, {"rm_5_0_1", 55}, {"rm_5_train_2", 55}, {"rm_6_0_0", 55},
    {"rm_6_0_0_1", 55}, {"rm_6_0_1", 54}, {"rm_6_train", 54}, {"rm_7_0_0", 54}, {"rm_7_0_1", 54},
    {"rm_7_train", 54}, {"rm_7_3", 54}, {"rm_8_0_0", 54}, {"rm_8_0_1", 54}, {"rm_8_0_2", 56}, {"rm_8_0_3", 56},
    {"rm_8_train_1", 56}, {"rm_8_0_4", 56}, {"rm_8_train_2", 56}, {"rm_9_train_1", 56}, {"rm_9_3", 56},
    {"rm_9_train_2", 56}, {"rm_9_4", 56}, {"rm_10_0_0", 55}, {"rm_10_0_1", 55}, {"rm_10_0_2", 55},
    {"rm_10_0_3", 55}, {"rm_10_0_4", 56}, {"rm_10_train", 56}, {"rm_11_train_1", 56}, {"rm_11_3", 56},
    {"rm_11_train_2", 56}, {"rm_12_0_0", 56}, {"rm_12_0_1", 55}, {"rm_12_0_2", 55}, {"rm_12_train_1", 55},
    {"rm_12_0_3", 55}, {"rm_12_0_4", 55}, {"rm_12_0_5", 55}, {"rm_12_0_6", 55}, {"rm_12_train_2", 55},
    {"rm_13_0_0", 55}, {"rm_13_0_1", 55}, {"rm_13_0_2", 54}, {"rm_13_train", 54}, {"rm_13_3", 54},
    {"rm_16_0_0", 55}, {"rm_16_0_1", 54}, {"rm_16_train", 54}, {"rm_16_4", 54},
};

TEST_P(PlayedStoryRoom, CanBePlayedOntoItsStairs) {
  const PlayedRoom& r = GetParam();
  ASSERT_NO_FATAL_FAILURE(StartGame());
  const int index = game.Call("asset_get_index", {r.room}).int32();
  ASSERT_GE(index, 0);
  ASSERT_NO_FATAL_FAILURE(StartLevelAt(index));
  game.SetGlobal("character", r.character);
  game.Step();
  ASSERT_EQ(CurrentRoomIndex, index);
  EXPECT_EQ(PlayThrough(index), "") << "where the player was left in " << r.room;
  Collect(r.room);
  EXPECT_EQ(failures_, "");
}

INSTANTIATE_TEST_SUITE_P(StoryRooms, PlayedStoryRoom, ::testing::ValuesIn(kStoryRooms),
                         [](const ::testing::TestParamInfo<PlayedRoom>& info) { return std::string(info.param.room); });

}  // namespace
}  // namespace xyl::test

namespace xyl::test {
namespace {

// A story room played with the answers a player may give, after the answers recorded earlier that
// it reads: the answers are recorded, the room leads on, and a room that ends a chapter counts the
// kills made there (two before the scene, and the one shot of a "kill" answer) for that chapter.
struct AnsweredRoom {
  const char* name;
  const char* room;
  int character;
  std::vector<std::pair<int, int>> earlier;  // choice slot and value recorded before the room
  std::vector<std::string> picks;            // the answers taken where offered, else the first
  std::vector<std::pair<int, int>> recorded;  // choice slot and value once the room is left
  int chapter;                                // the chapter the room ends (0: none)
  int shots;                                  // the figures the answers shoot
};

void PrintTo(const AnsweredRoom& r, std::ostream* out) { *out << r.name; }

class AnsweredStoryRoom : public StoryRoomPlayer, public ::testing::WithParamInterface<AnsweredRoom> {};

TEST_P(AnsweredStoryRoom, RecordsTheAnswersAndLeadsOn) {
  const AnsweredRoom& r = GetParam();
  ASSERT_NO_FATAL_FAILURE(StartGame());
  const int index = game.Call("asset_get_index", {r.room}).int32();
  ASSERT_GE(index, 0);
  ASSERT_NO_FATAL_FAILURE(StartLevelAt(index));
  game.SetGlobal("character", r.character);
  const Value choices = game.Global("choices_list");
  for (const auto& [slot, value] : r.earlier) game.Call("ds_list_set", {choices, slot, value});
  game.Step();
  ASSERT_EQ(CurrentRoomIndex, index);
  // Two kills made in the room before its closing scene.
  const std::vector<CInstance*> players = game.Instances("obj_player_parent");
  ASSERT_EQ(players.size(), 1u);
  game.Set(players[0], "kills", 2);
  picks_ = r.picks;
  EXPECT_EQ(PlayThrough(index), "") << "where the player was left in " << r.room;
  for (const auto& [slot, value] : r.recorded) {
    EXPECT_EQ(game.Call("ds_list_find_value", {choices, slot}).real(), value) << "choice " << slot;
  }
  if (r.chapter != 0) {
    EXPECT_EQ(game.Call("ds_list_find_value", {game.Global("kills_list"), r.chapter}).real(), 2 + r.shots)
        << "kills of chapter " << r.chapter;
  }
  Collect(r.room);
  EXPECT_EQ(failures_, "");
}

const AnsweredRoom kAnsweredRooms[] = {
    {"rm_3_3_kill", "rm_3_3", 55, {{3, 0}}, {"[Kill him.]"}, {{3, 1}}, 3, 1},
    {"rm_3_3_leave", "rm_3_3", 55, {{3, 1}}, {"[Leave.]"}, {{3, 0}}, 3, 0},
    {"rm_13_3_zudez", "rm_13_3", 54, {{2, 0}, {13, 9}}, {}, {{13, 0}}, 13, 0},
    {"rm_13_3_malik_rescue", "rm_13_3", 54, {{2, 1}, {13, 9}}, {}, {{13, 2}}, 13, 0},
    {"rm_13_3_malik_papers", "rm_13_3", 54, {{2, 1}, {13, 9}}, {"another way"}, {{13, 3}}, 13, 0},
    {"rm_13_3_malik_judge", "rm_13_3", 54, {{2, 1}, {13, 9}}, {"another way", "judge myself"}, {{13, 4}}, 13, 0},
    {"rm_13_3_nobody", "rm_13_3", 54, {{2, 2}, {13, 9}}, {}, {{13, 9}}, 13, 0},
};

INSTANTIATE_TEST_SUITE_P(Answers, AnsweredStoryRoom, ::testing::ValuesIn(kAnsweredRooms),
                         [](const ::testing::TestParamInfo<AnsweredRoom>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace xyl::test
