// The story's road through the generated game: the room order each room leads on by, the epilogue
// rooms and the ending played through in each of its orders.
#include <gtest/gtest.h>

#include "game/rooms/GeneratedRoomsGame.h"

namespace xyl::test {
namespace {

// The news room and each character's epilogue room open the ending's message box, and each character
// room holds its own character.
TEST_F(EveryGeneratedRoom, EachEpilogueRoomOpensItsMessageBox) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  const std::vector<std::pair<std::string, const char*>> rooms = {{"rm_epilogue_news", nullptr},
                                                                  {"rm_epilogue_dodor", "obj_dodor"},
                                                                  {"rm_epilogue_ziv", "obj_ziv"},
                                                                  {"rm_epilogue_spider", "obj_spider"}};
  for (const auto& [name, character] : rooms) {
    SCOPED_TRACE(name);
    const int index = game.Call("asset_get_index", {name.c_str()}).int32();
    ASSERT_GE(index, 0);
    ASSERT_NO_FATAL_FAILURE(Enter(index));
    game.Step(kStepsPerRoom - 1);
    EXPECT_EQ(game.Instances("obj_epilogue_1").size(), 1u);
    EXPECT_FALSE(game.Instances("obj_dialogue").empty());
    if (character != nullptr) {
      EXPECT_FALSE(game.Instances(character).empty());
    }
    Collect(name);
  }
  EXPECT_EQ(failures_, "");
}

// The ending played from the news broadcast to the start of the game in each of the three epilogue
// orders: Space for every line, the ringing phone answered, the stairs taken once the room's box has
// gone, Escape on the credits. Each room with a box opens one, its speaker's (the broadcast has
// none); it is switched on before it goes (a phone's message only once the phone is answered) and
// goes before the room is left. The rooms follow the order the end scene chose, and the credits
// award the ending's achievement and return to the start of the game.
class GeneratedEnding : public EveryGeneratedRoom, public ::testing::WithParamInterface<int> {};

TEST_P(GeneratedEnding, TheEpilogueOrderPlaysThroughToTheStartOfTheGame) {
  const int order = GetParam();
  const std::vector<std::vector<std::string>> epilogues = {
      {"rm_ziv_cinematic", "rm_epilogue_ziv", "rm_spider_cinematic", "rm_epilogue_spider", "rm_dodor_cinematic",
       "rm_epilogue_dodor"},
      {"rm_dodor_cinematic", "rm_epilogue_dodor", "rm_spider_cinematic", "rm_epilogue_spider", "rm_ziv_cinematic",
       "rm_epilogue_ziv"},
      {"rm_dodor_cinematic", "rm_epilogue_dodor", "rm_ziv_cinematic", "rm_epilogue_ziv", "rm_spider_cinematic",
       "rm_epilogue_spider"}};
  std::vector<std::string> expected = {"rm_epilogue_news"};
  expected.insert(expected.end(), epilogues.at(order).begin(), epilogues.at(order).end());
  expected.insert(expected.end(), {"rm_thanks", "rm_first_room"});
  // A fresh game's record: Ziduv Hubbard thanks Dodor.
  const std::map<std::string, std::string> speakers = {
      {"rm_epilogue_news", ""}, {"rm_epilogue_dodor", "Ziduv"}, {"rm_epilogue_ziv", "Ziv"}, {"rm_epilogue_spider", "Vaz"}};

  ASSERT_NO_FATAL_FAILURE(StartGame());
  game.SetGlobal("epilogue_order", order);
  ASSERT_NO_FATAL_FAILURE(Enter(game.Call("asset_get_index", {"rm_epilogue_news"}).int32()));
  std::vector<std::string> visited;
  std::string report;
  std::string name;
  std::vector<std::string> opened;  // the speakers of the room's boxes
  std::map<int, bool> switchedOn;   // the room's boxes by id
  int inRoom = 0;
  bool answered = false;
  bool early = false;      // a call switched on before its phone was answered
  size_t openBefore = 0;  // boxes open in the step before
  const auto leave = [&] {
    if (!speakers.count(name)) return;
    if (opened != std::vector<std::string>{speakers.at(name)}) {
      std::string got;
      for (const std::string& s : opened) got += "'" + s + "' ";
      report += name + ": boxes of " + got + "\n";
    }
    for (const auto& [id, on] : switchedOn) {
      if (!on) report += name + ": a box never switched on\n";
    }
    if (early) report += name + ": the call plays before the phone is answered\n";
    if (openBefore != 0) report += name + ": left with a box open\n";
  };
  for (int step = 0; step < 12000 && CurrentRoomIndex != 1; ++step) {
    const std::string now = manifest_.rooms.at(CurrentRoomIndex).name;
    if (now != name || inRoom == 0) {
      if (!name.empty()) {
        leave();
        Collect(name);
      }
      name = now;
      visited.push_back(name);
      opened.clear();
      switchedOn.clear();
      inRoom = 0;
      answered = false;
      early = false;
    }
    ++inRoom;
    const std::vector<CInstance*> boxes = game.Instances("obj_dialogue");
    const std::vector<CInstance*> phones = game.Instances("obj_phone");
    for (CInstance* box : boxes) {
      if (!switchedOn.count(box->id)) {
        const Value speaker = game.Get(box, "portrait_name");
        opened.push_back(speaker.is_string() ? speaker.text() : "");
      }
      const bool on = game.Get(box, "flag_active").real() == 1;
      early = early || (on && !phones.empty() && !answered);
      switchedOn[box->id] = switchedOn[box->id] || on;
    }
    openBefore = boxes.size();
    std::vector<CInstance*> players = game.Instances("obj_player_parent");
    if (!players.empty() && !phones.empty() && inRoom == 200) {
      game.Set(phones[0], "picked_up", 1);
      answered = true;
    }
    const std::vector<CInstance*> stairs = game.Instances("obj_stairs_room");
    if (!players.empty() && !stairs.empty() && boxes.empty() && phones.empty() && inRoom > 200) {
      players[0]->SetPosition(stairs[0]->x, stairs[0]->y);
    }
    if (name == "rm_thanks" && inRoom == 700) {
      Tap(27);  // after the achievements' ten seconds
    } else if (inRoom % 15 == 0) {
      Tap(32);
    } else {
      game.Step();
    }
  }
  visited.push_back(manifest_.rooms.at(CurrentRoomIndex).name);
  Collect(name);
  EXPECT_EQ(visited, expected);
  EXPECT_EQ(report, "");
  EXPECT_EQ(game.MapGet(game.Global("achievements"), "last_stop").real(), 1);
  EXPECT_EQ(failures_, "");
}

INSTANTIATE_TEST_SUITE_P(ByOrder, GeneratedEnding, ::testing::Values(0, 1, 2));

// Dodor's own closing words when he neither freed Ziduv Hubbard nor took Malik's call: the box opens
// where he stands, the phone still rings in a room that is not the last epilogue, and once it is
// answered and the box has gone the stairs lead on by the epilogue order.
TEST_F(EveryGeneratedRoom, DodorsOwnClosingOpensAtHimAndTheRoomStillLeads) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  const auto index = [&](const char* room) { return game.Call("asset_get_index", {room}).int32(); };
  const int room = index("rm_epilogue_dodor");
  ASSERT_NO_FATAL_FAILURE(StartLevelAt(room));
  game.SetGlobal("epilogue_order", 1);
  game.Call("ds_list_set", {game.Global("kills_list"), 1, 15});   // a middling kill total
  game.Call("ds_list_set", {game.Global("choices_list"), 13, 1});  // Hubbard left in custody
  game.Step();
  ASSERT_EQ(CurrentRoomIndex, room);
  const std::vector<CInstance*> epilogue = game.Instances("obj_epilogue_1");
  ASSERT_EQ(epilogue.size(), 1u);
  ASSERT_EQ(game.Get(epilogue[0], "dodor_end").real(), 5);
  const std::vector<CInstance*> boxes = game.Instances("obj_dialogue");
  CInstance* player = Player();
  ASSERT_EQ(boxes.size(), 1u);
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(game.Get(boxes[0], "portrait_name").text(), std::string("Dodor"));
  EXPECT_EQ(boxes[0]->x, player->x);
  EXPECT_EQ(boxes[0]->y, player->y);
  ASSERT_EQ(game.Instances("obj_phone").size(), 1u) << "only the other closing removes the phone";
  bool switchedOn = false;
  for (int step = 1; step < 3000 && CurrentRoomIndex == room; ++step) {
    for (CInstance* box : game.Instances("obj_dialogue")) switchedOn |= game.Get(box, "flag_active").real() == 1;
    const std::vector<CInstance*> phones = game.Instances("obj_phone");
    const std::vector<CInstance*> stairs = game.Instances("obj_stairs_room");
    player = Player();
    if (!phones.empty() && step == 200) game.Set(phones[0], "picked_up", 1);
    if (player != nullptr && !stairs.empty() && phones.empty() && game.Instances("obj_dialogue").empty()) {
      player->SetPosition(stairs[0]->x, stairs[0]->y);
    }
    if (step % 15 == 0) {
      Tap(32);
    } else {
      game.Step();
    }
  }
  EXPECT_TRUE(switchedOn);
  EXPECT_EQ(CurrentRoomIndex, index("rm_spider_cinematic"));
  Collect("rm_epilogue_dodor");
  EXPECT_EQ(failures_, "");
}

// The news broadcast ends the way into the epilogue: its fade takes the first music layer and the
// ambience away, so the first cinematic (by the epilogue order) starts the epilogue's music on the
// second layer and its own ambience, while the date card's music fades out.
TEST_F(EveryGeneratedRoom, TheNewsRoomHandsTheEpilogueItsOwnMusic) {
  struct Case {
    int order;
    const char* cinematic;
    double ambience;
  };
  const Case cases[] = {{0, "rm_ziv_cinematic", 223}, {1, "rm_dodor_cinematic", 220}};
  ASSERT_NO_FATAL_FAILURE(StartGame());
  const auto index = [&](const char* room) { return game.Call("asset_get_index", {room}).int32(); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cinematic);
    ASSERT_NO_FATAL_FAILURE(Enter(index("rm_epilogue_news")));
    game.SetGlobal("epilogue_order", c.order);
    for (int step = 0; step < 4000 && CurrentRoomIndex == index("rm_epilogue_news"); ++step) {
      if (step % 15 == 0) {
        Tap(32);
      } else {
        game.Step();
      }
    }
    ASSERT_EQ(CurrentRoomIndex, index(c.cinematic));
    EXPECT_EQ(game.Global("music_track_2").real(), 198);
    EXPECT_EQ(game.Global("ambience_track").real(), c.ambience);
    EXPECT_EQ(game.Global("dim_music").real(), 1) << "the first layer still fading";
    const std::vector<StandInCall> plays = game.Calls("audio_play_sound_on");
    ASSERT_GE(plays.size(), 2u);
    EXPECT_EQ(plays.end()[-2].arguments.at(0).real(), game.Global("music_em_2").real());
    EXPECT_EQ(plays.end()[-2].arguments.at(1).real(), 198);
    EXPECT_EQ(plays.end()[-1].arguments.at(0).real(), game.Global("ambience_em").real());
    EXPECT_EQ(plays.end()[-1].arguments.at(1).real(), c.ambience);
    Collect(c.cinematic);
  }
  EXPECT_EQ(failures_, "");
}

// The thanks room plays its music on the third layer; skipping the credits fades it out with the
// screen, so that within the title's first second only the title's own music is left.
TEST_F(EveryGeneratedRoom, TheThanksMusicEndsWithTheCredits) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  const auto index = [&](const char* room) { return game.Call("asset_get_index", {room}).int32(); };
  // As the last epilogue room leaves it: the second layer fading, the third free.
  game.SetGlobal("dim_music_2", 1);
  game.SetGlobal("dim_music_3", 0);
  game.Call("room_goto", {index("rm_thanks")});
  game.Step();
  ASSERT_EQ(CurrentRoomIndex, index("rm_thanks"));
  ASSERT_EQ(game.Global("music_track_3").real(), 199);
  const double full = game.Global("music_volume_def_3").real() * game.Global("music_volume_scalar").real();
  ASSERT_GT(full, 0);
  for (int i = 0; i < 1000 && game.Global("music_fade_in_3").real() == 1; ++i) game.Step();
  ASSERT_NEAR(game.Global("music_volume_3").real(), full, 1e-9);
  Tap(27);
  for (int i = 0; i < 1000 && CurrentRoomIndex != index("rm_start_menu"); ++i) game.Step();
  ASSERT_EQ(CurrentRoomIndex, index("rm_start_menu"));
  game.Step(60);
  EXPECT_EQ(game.Global("music_track").real(), 187) << "the title's own music";
  EXPECT_EQ(game.Global("music_volume_3").real(), 0) << "the thanks music still plays under the title";
  double layer3 = -1;  // the gain the third layer's emitter was given last
  for (const StandInCall& c : game.Calls("audio_emitter_gain")) {
    if (c.arguments.at(0).real() == game.Global("music_em_3").real()) layer3 = c.arguments.at(1).real();
  }
  EXPECT_EQ(layer3, 0);
  Collect("rm_thanks");
  EXPECT_EQ(failures_, "");
}

// The game goes on by the room order: each chapter passes from its opening rooms through its
// journeys to the upgrade screen, the talent screen (whose Back returns to the upgrade screen) and
// its first mission floor, and the last chapter's end scene leads into the epilogue.
TEST(GeneratedRoomOrder, EachRoomLeadsToTheOneTheStoryGoesOnTo) {
  gamedata::Manifest manifest;
  std::string error;
  ASSERT_TRUE(gamedata::LoadManifest(KW_MANIFEST_DIR, &manifest, &error)) << error;
  std::map<std::string, size_t> index;
  for (size_t i = 0; i < manifest.rooms.size(); ++i) index[manifest.rooms[i].name] = i;
  std::vector<std::pair<std::string, std::string>> follows = {
      {"rm_2_train", "rm_upgrade_menu_2"}, {"rm_3_0_5", "rm_3_train"},     {"rm_3_train", "rm_3_1"},
      {"rm_4_train", "rm_upgrade_menu_4"}, {"rm_5_train_1", "rm_5_0_0"},   {"rm_5_0_1", "rm_5_train_2"},
      {"rm_5_train_2", "rm_upgrade_menu_5"}, {"rm_6_0_1", "rm_6_train"},   {"rm_6_train", "rm_upgrade_menu_6"},
      {"rm_7_0_1", "rm_7_train"},          {"rm_7_train", "rm_upgrade_menu_7"}, {"rm_7_2", "rm_7_3"},
      {"rm_8_0_3", "rm_8_train_1"},        {"rm_8_train_1", "rm_8_0_4"},   {"rm_8_0_4", "rm_8_train_2"},
      {"rm_8_train_2", "rm_8_1"},          {"rm_9_train_1", "rm_upgrade_menu_9"}, {"rm_9_3", "rm_9_train_2"},
      {"rm_9_train_2", "rm_9_4"},          {"rm_10_0_4", "rm_10_train"},   {"rm_10_train", "rm_upgrade_menu_10"},
      {"rm_11_train_1", "rm_upgrade_menu_11"}, {"rm_11_3", "rm_11_train_2"}, {"rm_12_0_2", "rm_12_train_1"},
      {"rm_12_train_1", "rm_12_0_3"},      {"rm_12_0_6", "rm_12_train_2"}, {"rm_12_train_2", "rm_upgrade_menu_12"},
      {"rm_13_0_2", "rm_13_train"},        {"rm_13_train", "rm_upgrade_menu_13"}, {"rm_16_0_1", "rm_16_train"},
      {"rm_16_train", "rm_16_1"},          {"rm_16_4", "rm_epilogue_date"},
      // Closing scenes of one chapter that open the next one's room numbers, and the date card.
      {"rm_2_2", "rm_3_0"},                {"rm_3_3", "rm_4_train"},       {"rm_4_3", "rm_5_train_1"},
      {"rm_5_2", "rm_6_0_0"},              {"rm_6_0_0", "rm_6_0_0_1"},     {"rm_6_0_0_1", "rm_6_0_1"},
      {"rm_6_2", "rm_7_0_0"},              {"rm_7_0_0", "rm_7_0_1"},       {"rm_epilogue_date", "rm_epilogue_news"}};
  for (int chapter : {2, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15}) {
    const std::string n = std::to_string(chapter);
    follows.emplace_back("rm_upgrade_menu_" + n, "rm_talent_menu_" + n);
    follows.emplace_back("rm_talent_menu_" + n, "rm_" + n + "_1");
  }
  for (const auto& [room, next] : follows) {
    ASSERT_TRUE(index.count(room) && index.count(next)) << room << " or " << next;
    const size_t after = index[room] + 1;
    EXPECT_EQ(manifest.rooms.at(after).name, next) << "after " << room;
  }
}

}  // namespace
}  // namespace xyl::test
