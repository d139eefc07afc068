// Every story room of the generated game played to its end with the keys, one test per room.
#include <gtest/gtest.h>

#include "game/rooms/GeneratedRoomsGame.h"

namespace xyl::test {
namespace {

// The story rooms played to their end as a player plays them, with the keys: the character gets
// up where the room holds it still, walks into the room's message box and reads it, walks into a
// conversation that starts on contact, walks to what opens the waiting conversation (the ringing
// phone, a figure of the room) and uses it, answers every line to the conversation's end, reads the
// terminal the room holds, goes to bed where the room has one, and walks onto the stairs (the
// room's, else the level's), which lead to the next room. A room without a player (a broadcast, a
// title card, a ride) or without stairs (a fight's timer) moves on by itself, its lines read on. A
// room holds one playable character.
struct PlayedRoom {
  const char* room;
  int character;  // the global `character` the story gives the room
};

void PrintTo(const PlayedRoom& r, std::ostream* out) { *out << r.room; }

class StoryRoomPlayer : public EveryGeneratedRoom {
 protected:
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
  // A terminal the room waits on the player to read (nullptr: none, or it is being read).
  CInstance* Terminal() {
    for (CInstance* t : game.Instances("obj_ziv_datapad")) {
      if (game.Get(t, "picked_up").real() == 0) return t;
    }
    return nullptr;
  }
  // Walks the character to `target`; there it lets go of the keys and presses Space to use it.
  void WalkToAndUse(CInstance* player, const CInstance* target) {
    if (WalkTowards(player, target->x, target->y)) {
      LetGo();
      Tap(32);
    } else {
      game.Step();
    }
  }
  // Reads on with Space; where the open conversation lists an answer that `picks_` names (a part of
  // its text or of one of its triggers), the down key first moves the selection onto it.
  void Answer() {
    for (CInstance* c : game.Instances("o_speech_parent")) {
      if (game.Get(c, "flag_active").real() != 1) continue;
      sections_.insert(game.Get(c, "section").text());
      if (game.Get(c, "characters").real() < game.Get(c, "message_length").real()) continue;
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
  // Plays the room from its first step; "" once its stairs have led to the next room (to any room
  // with `anyNext`), else where the player was left.
  std::string PlayThrough(int index, bool anyNext = false) {
    const int next = game.Call("room_next", {index}).int32();
    std::string stuck = "never left";
    for (int step = 0; step < 4000 && CurrentRoomIndex == index; ++step) {
      bool talking = false;
      CInstance* box = nullptr;  // a message box still to be walked into
      for (CInstance* b : game.Instances("obj_dialogue")) {
        if (game.Get(b, "flag_active").real() != 1) {
          box = b;
          continue;
        }
        talking = true;
        if (!read_.insert(b->id).second) continue;
        const Value list = game.Get(b, "message_list");
        if (!list.is_number()) continue;
        for (const Value& line : game.ListItems(list)) lines_ += std::string(line.is_string() ? line.text() : "") + "\n";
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
      } else if (talks.empty() && !game.Instances("obj_phone").empty()) {
        // A call with no conversation waiting brings its message box to the player.
        stuck = "walking to the phone";
        CInstance* phone = game.Instances("obj_phone")[0];
        WalkToAndUse(player, phone);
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
        WalkToAndUse(player, opener);
      } else if (CInstance* terminal = talks.empty() ? Terminal() : nullptr; terminal != nullptr) {
        stuck = "walking to the terminal";
        WalkToAndUse(player, terminal);
      } else if (bed != nullptr && game.Instances("obj_phone").empty()) {
        stuck = "walking to the bed";
        WalkToAndUse(player, bed);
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
    if (CurrentRoomIndex != next && !anyNext) return "went to room " + std::to_string(CurrentRoomIndex) + ", not " + std::to_string(next);
    return "";
  }

  static constexpr int kDownKey = 40;
  std::vector<std::string> picks_;  // the answers to take where they are offered; else the first
  std::set<std::string> sections_;  // the conversations held
  std::set<int> read_;               // the message boxes read
  std::string lines_;                // their lines, one a line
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
  const bool walkIn = !game.Instances("o_speech_collide").empty();
  EXPECT_EQ(PlayThrough(index), "") << "where the player was left in " << r.room;
  // The stairs do not wait for a conversation the character walks into: the way to it must not
  // lead over them, or the room is left with the conversation never held.
  if (walkIn) {
    EXPECT_FALSE(sections_.empty()) << r.room << " was left before its conversation";
  }
  Collect(r.room);
  EXPECT_EQ(failures_, "");
}

INSTANTIATE_TEST_SUITE_P(StoryRooms, PlayedStoryRoom, ::testing::ValuesIn(kStoryRooms),
                         [](const ::testing::TestParamInfo<PlayedRoom>& info) { return std::string(info.param.room); });

// Chapter 1's card and the news broadcast after it, played in each language the game ships besides
// English: the card shows the table's lines for its date and place, every news line the box reads
// is a line of that language's column, and each room leads on to the next.
class TranslatedPrologue : public StoryRoomPlayer, public ::testing::WithParamInterface<int> {};

TEST_P(TranslatedPrologue, TheCardAndTheBroadcastReadTheirLanguagesLinesAndLeadOn) {
  const int language = GetParam();
  ASSERT_NO_FATAL_FAILURE(StartTranslatedGame());
  game.SetGlobal("language_index", language);
  game.RunScript("game_settings_write", {"language", language});
  const int card = game.Call("asset_get_index", {"rm_1_0_0"}).int32();
  ASSERT_NO_FATAL_FAILURE(StartLevelAt(card));
  game.SetGlobal("character", 54);
  game.Step();
  ASSERT_EQ(CurrentRoomIndex, card);
  const std::vector<CInstance*> captions = game.Instances("obj_time_place_text");
  ASSERT_EQ(captions.size(), 1u);
  game.Step();
  for (const auto& [line, english] : {std::pair{"text1", " November 19, 2048"}, std::pair{"text2", "New York City"}}) {
    const std::string shown = game.Get(captions[0], line).text();
    EXPECT_NE(shown, english) << line;
    EXPECT_EQ(shown, Cell(language, RowIn(0, english))) << line;
  }
  EXPECT_EQ(PlayThrough(card), "") << "the card";
  const int broadcast = game.Call("asset_get_index", {"rm_1_0_1"}).int32();
  ASSERT_EQ(CurrentRoomIndex, broadcast);
  EXPECT_EQ(PlayThrough(broadcast), "") << "the broadcast";
  std::istringstream read(lines_);
  int count = 0;
  for (std::string line; std::getline(read, line); ++count) {
    const double row = RowIn(language, line);
    EXPECT_GE(row, 1) << line;
    EXPECT_NE(Cell(0, row), line) << "read in English: " << line;
  }
  EXPECT_EQ(count, 5) << lines_;
  EXPECT_EQ(game.LastError(), "");
}

INSTANTIATE_TEST_SUITE_P(Languages, TranslatedPrologue, ::testing::Range(1, 9));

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
    {"rm_3_0_zudez", "rm_3_0", 54, {{2, 0}}, {}, {}, 0, 0},
    {"rm_3_0_malik", "rm_3_0", 54, {{2, 1}}, {}, {}, 0, 0},
    {"rm_3_0_nobody", "rm_3_0", 54, {{2, 2}}, {}, {}, 0, 0},
    {"rm_4_3_kill", "rm_4_3", 55, {{4, 0}}, {"So did I.", "@c 4=1"}, {{4, 1}}, 4, 1},
    {"rm_4_3_leave", "rm_4_3", 55, {{4, 1}}, {"@c 4=0"}, {{4, 0}}, 4, 0},
    {"rm_7_3_kill", "rm_7_3", 54, {{7, 0}}, {"@c 7=1"}, {{7, 1}}, 7, 1},
    {"rm_7_3_leave", "rm_7_3", 54, {{7, 1}}, {"not worth the bullet", "@c 7=0"}, {{7, 0}}, 7, 0},
    {"rm_9_3_together", "rm_9_3", 56, {{9, 1}}, {"@c 9=0"}, {{9, 0}}, 9, 0},
    {"rm_9_3_alone", "rm_9_3", 56, {{9, 0}}, {"not my problem", "@c 9=1"}, {{9, 1}}, 9, 0},
    {"rm_9_4_together", "rm_9_4", 56, {{9, 0}}, {}, {}, 0, 0},
    {"rm_9_4_alone", "rm_9_4", 56, {{9, 1}}, {}, {}, 0, 0},
    {"rm_11_3_vaz_leads", "rm_11_3", 56, {{10, 9}}, {}, {{10, 1}, {11, 1}}, 11, 1},
    {"rm_11_3_vudodu_leads", "rm_11_3", 56, {{10, 9}}, {"I will lead it."}, {{10, 0}}, 11, 1},
    {"rm_11_3_the_path_ends", "rm_11_3", 56, {{10, 9}}, {"should end with you"}, {{10, 2}}, 11, 1},
    {"rm_11_3_deza_stays", "rm_11_3", 56, {{10, 9}}, {"keep your chair"}, {{10, 3}}, 11, 1},
    {"rm_11_3_deza_spared", "rm_11_3", 56, {{11, 1}}, {"depends on what you do next", "@c11=0"}, {{11, 0}}, 11, 0},
    {"rm_16_4_dodor_court", "rm_16_4", 54, {{16, 9}}, {"@c16=0"}, {{16, 0}}, 16, 0},
    {"rm_16_4_ziv_kill", "rm_16_4", 55, {{16, 9}}, {"@c16=1"}, {{16, 1}}, 16, 1},
    {"rm_16_4_spider_kill", "rm_16_4", 56, {{16, 9}}, {"@c16=1"}, {{16, 1}}, 16, 1},
    {"rm_16_4_spider_go_on", "rm_16_4", 56, {{16, 9}}, {"@c16=2"}, {{16, 2}}, 16, 0},
    {"rm_16_4_ziv_offer", "rm_16_4", 55, {{16, 9}}, {"@c16=3"}, {{16, 3}}, 16, 0},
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

namespace xyl::test {
namespace {

// The last chapter played with each character chosen to go inside, from the workshop through the
// hub and the ride, then the end scene with one of its endings, and on through the epilogue: the
// chosen character plays the rest of the chapter and the end scene, the epilogue runs in that
// character's order, and that character's closing message tells the ending chosen.
struct LastChapter {
  const char* name;
  const char* pick;       // the answer that picks the character
  int character;          // its object index
  const char* object;
  const char* section;    // the end scene's conversation
  const char* ending;     // the end scene's answer
  int order;              // the epilogue order the end scene records
  const char* epilogue;   // the character's epilogue room
  const char* closing;    // a line of the character's closing message
};

void PrintTo(const LastChapter& c, std::ostream* out) { *out << c.name; }

class LastChapterPlayed : public StoryRoomPlayer, public ::testing::WithParamInterface<LastChapter> {};

TEST_P(LastChapterPlayed, TheChosenCharacterPlaysOnToTheirOwnEpilogue) {
  const LastChapter& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(StartGame());
  const auto index = [&](const char* room) { return game.Call("asset_get_index", {room}).int32(); };
  ASSERT_NO_FATAL_FAILURE(StartLevelAt(index("rm_16_0_0")));
  game.SetGlobal("character", 55);
  game.Step();
  picks_ = {c.pick};
  std::string report;
  for (const char* room : {"rm_16_0_0", "rm_16_0_1", "rm_16_train"}) {
    ASSERT_EQ(CurrentRoomIndex, index(room));
    if (std::string(room) == "rm_16_0_1") {
      EXPECT_EQ(game.Global("character").real(), c.character);
      EXPECT_EQ(game.Instances(c.object).size(), 1u) << "in " << room;
    }
    const std::string left = PlayThrough(index(room));
    if (!left.empty()) report += std::string(room) + ": " + left + "\n";
    Collect(room);
  }
  // The mission floors are played elsewhere; the end scene is entered as the last floor leaves.
  game.Call("room_goto", {index("rm_16_4")});
  game.Step();
  ASSERT_EQ(CurrentRoomIndex, index("rm_16_4"));
  EXPECT_EQ(game.Instances(c.object).size(), 1u) << "in rm_16_4";
  picks_ = {c.ending};
  const std::string left = PlayThrough(index("rm_16_4"));
  if (!left.empty()) report += "rm_16_4: " + left + "\n";
  Collect("rm_16_4");
  EXPECT_TRUE(sections_.count(c.section)) << "the end scene's conversation";
  EXPECT_EQ(game.Global("epilogue_order").real(), c.order);
  // The epilogue, read through to the thanks.
  std::vector<std::string> visited;
  std::string closing;  // the lines read in the character's epilogue room
  for (int room = 0; room < 12 && report.empty() && CurrentRoomIndex != index("rm_thanks"); ++room) {
    const int now = CurrentRoomIndex;
    visited.push_back(manifest_.rooms.at(now).name);
    lines_.clear();
    const std::string stuck = PlayThrough(now, true);  // the epilogue goes by its order
    if (visited.back() == c.epilogue) closing = lines_;
    if (!stuck.empty()) report += visited.back() + ": " + stuck + "\n";
    Collect(visited.back());
  }
  EXPECT_EQ(report, "") << "rooms not left (room: where the player was)";
  ASSERT_GE(visited.size(), 2u);
  EXPECT_EQ(visited.end()[-1], c.epilogue) << "the chosen character's epilogue comes last";
  EXPECT_NE(closing.find(c.closing), std::string::npos) << closing;
  EXPECT_EQ(failures_, "");
}

const LastChapter kLastChapters[] = {
    {"dodor_lets_her_go", "char_pick=dodor", 54, "obj_dodor", "level16_end_1_dodor", "@c16=2", 0,
     "rm_epilogue_dodor", epilogue_text::msg_dodor_leave},
    {"ziv_kills_her", "char_pick=ziv", 55, "obj_ziv", "level16_end_1_ziv", "@c16=1", 1, "rm_epilogue_ziv",
     epilogue_text::msg_ziv_justice_peaceful},
    {"spider_takes_the_offer", "char_pick=spider", 56, "obj_spider", "level16_end_1_spider", "@c16=3", 2,
     "rm_epilogue_spider", epilogue_text::msg_vaz_company_betrayal},
};

INSTANTIATE_TEST_SUITE_P(ByCharacter, LastChapterPlayed, ::testing::ValuesIn(kLastChapters),
                         [](const ::testing::TestParamInfo<LastChapter>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace xyl::test

namespace xyl::test {
namespace {

// The closing scenes walk the character to the talk; whoever stands at a post there must not see
// the walk and raise the alarm (which would also cost the chapter's no-alarm award).
TEST_F(EveryGeneratedRoom, ClosingScenesRaiseNoAlarmOnTheWayToTheTalk) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  for (const char* name : {"rm_3_3", "rm_4_3", "rm_7_3", "rm_9_3", "rm_11_3", "rm_16_4"}) {
    SCOPED_TRACE(name);
    const int index = game.Call("asset_get_index", {name}).int32();
    ASSERT_NO_FATAL_FAILURE(StartLevelAt(index));
    game.Step();
    ASSERT_EQ(CurrentRoomIndex, index);
    game.SetGlobal("alert_flag_temp", 0);
    const std::vector<CInstance*> talks = game.Instances("o_speech_collide");
    ASSERT_EQ(talks.size(), 1u);
    int step = 0;
    for (; step < 600 && game.Get(talks[0], "flag_active").real() != 1; ++step) game.Step();
    ASSERT_LT(step, 600) << "the conversation never opened";
    EXPECT_EQ(game.Global("alert_flag_temp").real(), 0);
    EXPECT_TRUE(game.Instances("obj_exclamation").empty()) << "a watcher marked the walk";
    for (CInstance* watcher : game.Instances("obj_enemy_parent")) {
      EXPECT_EQ(game.Get(watcher, "alarmed").real(), 0) << "watcher " << watcher->id;
    }
    Collect(name);
  }
  EXPECT_EQ(failures_, "");
}

}  // namespace
}  // namespace xyl::test
