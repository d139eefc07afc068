// Every room of the generated game entered in turn with the game's real objects: after the boot
// rooms, each room starts as the level select starts a level (a fresh game, the character of the
// level the room belongs to) and runs a few steps, each drawn on the recording display (real
// surfaces and sprites, so an object drawn without a sprite shows). No room may raise a runtime
// error.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "game/data/GeneratedGame.h"
#include "game/story/EpilogueTexts.h"
#include "gamedata/generator/Manifest.h"
#include "runner/Code/ErrorState.h"
#include "runner/IO/IO_Input.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "runner/Room/CRoom.h"
#include "testkit/GameHarness.h"
#include "tests/runner/Graphics_API/DisplayTestSupport.h"

namespace xyl::test {
namespace {

constexpr int kStepsPerRoom = 5;
constexpr int kDsTypeList = 2;
constexpr int kFirstLevelRoom = 5;  // rm_init: the rooms before it are the boot road and the title

// The level select's level starts (room, character object): a room is played by the character of
// the last level that starts at or before it.
struct LevelStart {
  int room;
  int character;
};
constexpr LevelStart kLevelStarts[] = {{5, 54},  {12, 54}, {19, 55}, {30, 55},  {36, 55},  {44, 54},
                                       {52, 54}, {59, 56}, {69, 56}, {76, 56},  {87, 56},  {102, 55},
                                       {106, 54}, {115, 56}, {119, 55}, {123, 56}};
int CharacterOf(int room) {
  int character = kLevelStarts[0].character;
  for (const LevelStart& s : kLevelStarts) {
    if (s.room <= room) character = s.character;
  }
  return character;
}

// A report without its frame lines: the object and event, the message and the call stack.
std::string Compact(const std::string& report) {
  std::istringstream lines(report);
  std::string out;
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == '#' || line[0] == '-') continue;
    out += (out.empty() ? "" : " | ") + line;
  }
  return out;
}

// The generated game started on the recording display (real surfaces and sprites) and out of its
// start-up room.
class EveryGeneratedRoom : public GameTest {
 protected:
  void StartGame() {
    std::string error;
    ASSERT_TRUE(gamedata::LoadManifest(KW_MANIFEST_DIR, &manifest_, &error)) << error;
    ASSERT_TRUE(screen_.display.Init(0, 480, 270));
    ASSERT_NO_FATAL_FAILURE(LoadGeneratedGame(game, scratch_.File("data.win")));
    // The start-up objects set the start-up globals themselves (tables, language, platform).
    for (const char* name : {"audio_play_sound_on", "audio_stop_sound", "audio_emitter_gain"}) game.StandIn(name);
    game.Start();
    // The start-up room leaves by itself once the settings and the save are loaded.
    for (int i = 0; i < 30 && CurrentRoomIndex == 0; ++i) game.Step();
    EXPECT_NE(CurrentRoomIndex, 0) << "the start-up room never left";
    Collect(manifest_.rooms.at(0).name);
  }

  // A fresh game at the room's level, as the level select builds one, entered on the next step.
  void StartLevelAt(int room) {
    CInstance* select = game.Create("obj_level_select_menu");
    ASSERT_NE(select, nullptr);
    game.Set(select, "new_game", 1);
    game.Set(select, "level_goto", room);
    game.SetGlobal("character", CharacterOf(room));
    game.RunEvent(select, EVENT_ALARM, 0);
  }

  // The room entered as the player reaches it: a level room through the level select, a room before
  // them directly; its first step runs.
  void Enter(int room) {
    if (room >= kFirstLevelRoom) {
      ASSERT_NO_FATAL_FAILURE(StartLevelAt(room));
    } else {
      game.Call("room_goto", {room});
    }
    game.Step();
  }

  // A key pressed for one step.
  void Tap(int key) {
    IO_PostKeyDown(key, false);
    game.Step();
    IO_PostKeyUp(key);
  }

  // Adds what was raised since the last call, under `label`: each error dialog's text, or the last
  // error when there was no dialog.
  void Collect(const std::string& label) {
    const auto& dialogs = game.errors().Dialogs();
    std::string last = game.LastError();
    for (; dialogsSeen_ < dialogs.size(); ++dialogsSeen_) {
      failures_ += label + ": " + Compact(dialogs[dialogsSeen_].text) + "\n";
      last.clear();
    }
    if (!last.empty()) failures_ += label + ": " + Compact(last) + "\n";
    Error_SetLastString(nullptr);
    g_ErrorState.endingByError = false;  // the recorded abort did not end the process
  }

  // Whether the room places an instance of an object that `is` picks by name.
  template <typename Pick>
  static bool Places(const gamedata::RoomEntry& room, Pick is) {
    for (const gamedata::PlacedEntry& p : room.instances) {
      if (is(p.object)) return true;
    }
    return false;
  }

  // Enters each room that `holds` picks and checks the texts that the instances of `object` hold in
  // `fields` against the master table; `report` gets "room: text" for each one without a row and
  // `seen` counts the instances.
  template <typename Holds>
  void CheckTextsHaveRows(Holds holds, const char* object, std::initializer_list<const char*> fields, int* seen,
                          std::string* report) {
    const std::set<std::string> master(manifest_.masterTexts.begin(), manifest_.masterTexts.end());
    std::set<std::string> missing;
    for (const gamedata::RoomEntry& room : manifest_.rooms) {
      if (!holds(room)) continue;
      ASSERT_NO_FATAL_FAILURE(Enter(room.index));
      for (CInstance* holder : game.Instances(object)) {
        ++*seen;
        for (const char* field : fields) {
          const Value text = game.Get(holder, field);
          if (!text.is_string()) {
            missing.insert(room.name + ": no " + field);
          } else if (master.count(text.text()) == 0) {
            missing.insert(room.name + ": " + std::string(text.text()).substr(0, 60));
          }
        }
      }
      Collect(room.name);
    }
    for (const std::string& m : missing) *report += m + "\n";
  }

  struct OnRecordingDisplay {
    disptest::RecordingDisplay display;
    OnRecordingDisplay() { display.Start(); }
    ~OnRecordingDisplay() { display.Stop(); }
  } screen_;
  testkit::ScratchDir scratch_{"every_room"};
  gamedata::Manifest manifest_;
  std::string failures_;
  size_t dialogsSeen_ = 0;
};

TEST_F(EveryGeneratedRoom, EachRoomStartsAndRunsAFewStepsWithoutAnError) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  for (const gamedata::RoomEntry& room : manifest_.rooms) {
    const int index = room.index;
    if (index == 0) continue;  // the start-up room ran above
    ASSERT_NO_FATAL_FAILURE(Enter(index));
    if (CurrentRoomIndex != index) {
      failures_ += room.name + ": not entered (in room " + std::to_string(CurrentRoomIndex) + ")\n";
    }
    game.Step(kStepsPerRoom - 1);
    Collect(room.name);
  }
  EXPECT_EQ(failures_, "") << "rooms that raised an error (room: error)";
}

// A box's lines are looked up in the master table when the player takes another language: every
// line that a room's message boxes, and the props that open one, carry in the keyboard and the
// gamepad wording has its row there (a missing one stays English in every language).
TEST_F(EveryGeneratedRoom, EveryMessageBoxLineHasItsRowInTheMasterTable) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  const std::set<std::string> master(manifest_.masterTexts.begin(), manifest_.masterTexts.end());
  std::set<std::string> missing;
  const auto check = [&](const std::string& room, const Value& line) {
    if (line.is_string() && master.count(line.text()) == 0) missing.insert(room + ": " + line.text());
  };
  int lines = 0;
  for (const gamedata::RoomEntry& room : manifest_.rooms) {
    if (room.index == 0) continue;
    ASSERT_NO_FATAL_FAILURE(Enter(room.index));
    game.Step(kStepsPerRoom - 1);
    // The boxes, and the props and items that open one with their own lines.
    std::set<CInstance*> holders;
    for (const char* object : {"obj_dialogue", "obj_doodad_parent", "obj_item_parent"}) {
      for (CInstance* i : game.Instances(object)) holders.insert(i);
    }
    // The news's protest and testimony lines are joined from rows (a head, the witnesses and a
    // tail, each translated on its own), so the whole line has none.
    const auto joined = [](const std::string& line) {
      namespace e = epilogue_text;
      for (const auto& [head, tail] : {std::pair{e::news_protest_head, e::news_protest_tail},
                                       std::pair{e::news_testimony_head, e::news_testimony_tail}}) {
        const std::string h = head, t = tail;
        if (line.size() >= h.size() + t.size() && line.starts_with(h) && line.ends_with(t)) return true;
      }
      return false;
    };
    for (CInstance* box : holders) {
      const Value list = game.Get(box, "message_list");
      if (!list.is_number() || game.Call("ds_exists", {list, kDsTypeList}).real() != 1) continue;
      for (const Value& line : game.ListItems(list)) {
        if (line.is_string() && joined(line.text())) continue;
        check(room.name, line);
        ++lines;
      }
      const Value gamepadWording = game.Get(box, "replace_text");
      if (!gamepadWording.is_number() || gamepadWording.real() != 1) continue;
      const Value gamepad = game.Get(box, "message_replace_item");
      for (int i = 0; i < game.Get(box, "replace_text_length").int32(); ++i) check(room.name, gamepad.at(i));
    }
    Collect(room.name);
  }
  EXPECT_GT(lines, 50) << "the rooms' boxes were not reached";
  std::string report;
  for (const std::string& m : missing) report += m + "\n";
  EXPECT_EQ(report, "") << "lines without a row (room: line)";
  EXPECT_EQ(failures_, "");
}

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

// The travel map looks up its two place names in the master table when the player takes another
// language: every name a travel room gives its controller has its row there.
TEST_F(EveryGeneratedRoom, EveryTravelMapPlaceHasItsRowInTheMasterTable) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  int maps = 0;
  std::string report;
  ASSERT_NO_FATAL_FAILURE(CheckTextsHaveRows(
      [](const gamedata::RoomEntry& room) { return room.name.find("_train") != std::string::npos; },
      "obj_train_controller", {"origin_text", "destination_text"}, &maps, &report));
  EXPECT_GT(maps, 10) << "the travel rooms' maps were not reached";
  EXPECT_EQ(report, "") << "places without a row (room: place)";
  EXPECT_EQ(failures_, "");
}

// The uplink nodes' banner is looked up again whenever the player takes another language: the text
// each node starts with has its row (a missing one stays English in every language).
TEST_F(EveryGeneratedRoom, EveryCheckpointBannerHasItsRowInTheMasterTable) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  int banners = 0;
  std::string report;
  ASSERT_NO_FATAL_FAILURE(CheckTextsHaveRows(
      [](const gamedata::RoomEntry& room) {
        return Places(room, [](const std::string& o) { return o.rfind("obj_checkpoint", 0) == 0; });
      },
      "obj_checkpoint_parent", {"checkpoint_text"}, &banners, &report));
  EXPECT_GT(banners, 20) << "the rooms' uplink nodes were not reached";
  EXPECT_EQ(report, "") << "banners without a row (room: banner)";
  EXPECT_EQ(failures_, "");
}

// A lore page looks its source line and both paragraphs up when the player takes another language
// (the close prompt is chosen per language by the page itself): each has its row.
TEST_F(EveryGeneratedRoom, EveryLorePageTextHasItsRowInTheMasterTable) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  int pages = 0;
  std::string report;
  ASSERT_NO_FATAL_FAILURE(CheckTextsHaveRows(
      [](const gamedata::RoomEntry& room) {
        return Places(room, [](const std::string& o) { return o == "obj_lore"; });
      },
      "obj_lore", {"_title", "_string_1", "_string_3"}, &pages, &report));
  EXPECT_GE(pages, 12) << "the rooms' lore pages were not reached";
  EXPECT_EQ(report, "") << "lore texts without a row (room: text)";
  EXPECT_EQ(failures_, "");
}

// A chapter's title card finds its date and place in the master table in any other language: each
// card's two lines have their rows.
TEST_F(EveryGeneratedRoom, EveryTitleCardLineHasItsRowInTheMasterTable) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  int cards = 0;
  std::string report;
  ASSERT_NO_FATAL_FAILURE(CheckTextsHaveRows(
      [](const gamedata::RoomEntry& room) {
        return Places(room, [](const std::string& o) { return o == "obj_time_place_text"; });
      },
      "obj_time_place_text", {"text1", "text2"}, &cards, &report));
  EXPECT_GE(cards, 6) << "the rooms' title cards were not reached";
  EXPECT_EQ(report, "") << "title card lines without a row (room: line)";
  EXPECT_EQ(failures_, "");
}

// A shut door asked to open without a keycard has the character say it is locked, in a box that
// looks the line up like any other.
TEST_F(EveryGeneratedRoom, TheLockedDoorLineHasItsRowInTheMasterTable) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  const std::set<std::string> master(manifest_.masterTexts.begin(), manifest_.masterTexts.end());
  const int floor = game.Call("asset_get_index", {"rm_1_1"}).int32();
  ASSERT_GE(floor, 0);
  ASSERT_NO_FATAL_FAILURE(Enter(floor));
  const std::vector<CInstance*> doors = game.Instances("obj_door");
  ASSERT_FALSE(doors.empty());
  ASSERT_FALSE(game.Instances("obj_player_parent").empty());
  game.SetGlobal("key_temp", 0);
  game.Set(doors[0], "interact", 1);
  game.RunEvent(doors[0], EVENT_STEP, 0);
  std::vector<std::string> lines;
  for (CInstance* box : game.Instances("obj_dialogue")) {
    if (game.Get(box, "creator").real() != doors[0]->id) continue;
    for (const Value& line : game.ListItems(game.Get(box, "message_list"))) lines.push_back(line.text());
  }
  ASSERT_EQ(lines.size(), 1u) << "the door opened no box of its own";
  EXPECT_EQ(master.count(lines[0]), 1u) << lines[0];
  Collect("rm_1_1");
  EXPECT_EQ(failures_, "");
}

// The way a player leaves a floor: the character stands on the room's stairs, climbs behind the
// fade and arrives in the next room with what it carried. Stairs a story object still holds (a
// speech, a bed, a datapad) stay shut; every room the stairs do lead to is the next one of the
// room order, entered and run without an error.
TEST_F(EveryGeneratedRoom, EveryStairsLeadsToTheNextRoomWithoutAnError) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  const auto characters = [&] {
    std::vector<CInstance*> found;
    for (const char* name : {"obj_dodor", "obj_ziv", "obj_spider"})
      for (CInstance* c : game.Instances(name)) found.push_back(c);
    return found;
  };
  int climbed = 0;
  for (const gamedata::RoomEntry& room : manifest_.rooms) {
    const int index = room.index;
    if (index < kFirstLevelRoom || room.name.rfind("rm_epilogue", 0) == 0) continue;
    ASSERT_NO_FATAL_FAILURE(StartLevelAt(index));
    game.Step(kStepsPerRoom);
    Collect(room.name);
    std::vector<CInstance*> stairs = game.Instances("obj_stairs_room");
    for (CInstance* s : game.Instances("obj_stairs_level")) stairs.push_back(s);
    if (CurrentRoomIndex != index || stairs.empty()) continue;
    CInstance* way = stairs[0];
    // On the stairs until they take the character (or stay shut), then through the fade.
    for (int i = 0; i < 5 && CurrentRoomIndex == index && game.Get(way, "player_collide").real() == 0; ++i) {
      for (CInstance* c : characters()) c->SetPosition(way->x, way->y);
      game.Step();
    }
    if (CurrentRoomIndex == index && game.Get(way, "player_collide").real() == 0) continue;
    for (int i = 0; i < 300 && CurrentRoomIndex == index; ++i) game.Step();
    const int next = game.Call("room_next", {index}).int32();
    if (CurrentRoomIndex != next) {
      failures_ += room.name + ": the stairs led to room " + std::to_string(CurrentRoomIndex) + ", not " +
                   std::to_string(next) + "\n";
      continue;
    }
    ++climbed;
    game.Step(kStepsPerRoom);
    Collect(room.name + ", then room " + std::to_string(next));
  }
  EXPECT_EQ(failures_, "") << "stairs that went wrong (room: error)";
  EXPECT_GT(climbed, 0) << "no stairs took the character";
}

// A mission floor: rm_<chapter>_<floor> with a floor number of 1 or more (rm_2_0 is a hub, rm_3_0_5
// a story room).
bool MissionFloor(const std::string& name) {
  if (name.rfind("rm_", 0) != 0) return false;
  const std::string rest = name.substr(3);
  const size_t sep = rest.find('_');
  if (sep == std::string::npos || sep == 0) return false;
  const std::string chapter = rest.substr(0, sep), floor = rest.substr(sep + 1);
  const auto digits = [](const std::string& s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
  };
  return digits(chapter) && digits(floor) && floor[0] != '0';
}

// Whether a placed object makes the played character: a spawner, or the character itself.
bool StartsThePlayer(const std::string& object) {
  return object.rfind("obj_player_spawner", 0) == 0 || object == "obj_dodor" || object == "obj_ziv" ||
         object == "obj_spider";
}

// The mission floors as the player finds them: entered as the level select enters them, then judged
// on the running room. The ways out are the stairs, a bed with its sleeper's marker, or a closing
// conversation that fades into what follows; the walls are the collision blocks (a door's leaves
// stop nobody, only its lock does, which a key card opens).
class MissionFloors : public EveryGeneratedRoom {
 protected:
  static constexpr int kCell = 8;
  static constexpr int kHalf = 6;  // half the side of the box the character needs

  std::vector<CInstance*> Of(std::initializer_list<const char*> objects) const {
    std::vector<CInstance*> found;
    for (const char* o : objects)
      for (CInstance* i : game.Instances(o)) found.push_back(i);
    return found;
  }

  std::vector<CInstance*> Exits() const {
    std::vector<CInstance*> exits = Of({"obj_stairs_room", "obj_stairs_level"});
    const std::pair<const char*, const char*> beds[] = {{"obj_bed_dodor", "obj_dodor_bedtime"},
                                                        {"obj_bed_spider", "obj_spider_bedtime"},
                                                        {"obj_bed_ziv", "obj_ziv_bedtime"}};
    for (const auto& [bed, marker] : beds) {
      if (game.Instances(marker).empty()) continue;
      for (CInstance* b : game.Instances(bed)) exits.push_back(b);
    }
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

  // The cells of the room a character standing at (x, y) can walk to.
  std::set<std::pair<int, int>> Walkable(const gamedata::RoomEntry& room, double x, double y) {
    const int walls = game.ObjectIndex("obj_collision_parent");
    const int width = room.width, height = room.height;
    const auto free = [&](int cx, int cy) {
      const double px = cx * kCell + kCell / 2.0, py = cy * kCell + kCell / 2.0;
      if (px < 0 || py < 0 || px >= width || py >= height) return false;
      return game.Call("collision_rectangle", {px - kHalf, py - kHalf, px + kHalf, py + kHalf, walls, false, false})
                 .real() < 0;
    };
    std::set<std::pair<int, int>> seen;
    std::vector<std::pair<int, int>> open = {{static_cast<int>(x) / kCell, static_cast<int>(y) / kCell}};
    if (!free(open[0].first, open[0].second)) return seen;
    seen.insert(open[0]);
    while (!open.empty()) {
      const auto [cx, cy] = open.back();
      open.pop_back();
      for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
        const std::pair<int, int> next{cx + dx, cy + dy};
        if (seen.count(next) || !free(next.first, next.second)) continue;
        seen.insert(next);
        open.push_back(next);
      }
    }
    return seen;
  }

  // Whether a walkable cell lies within an arm's length of the instance's position.
  static bool Within(const std::set<std::pair<int, int>>& walkable, const CInstance* i) {
    constexpr int kReach = 3;
    const int cx = static_cast<int>(i->x) / kCell, cy = static_cast<int>(i->y) / kCell;
    for (int dx = -kReach; dx <= kReach; ++dx)
      for (int dy = -kReach; dy <= kReach; ++dy)
        if (walkable.count({cx + dx, cy + dy})) return true;
    return false;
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
    const std::set<std::pair<int, int>> walkable = Walkable(room, players[0]->x, players[0]->y);
    if (walkable.empty()) fault("the character starts in a wall");
    const size_t cells = static_cast<size_t>(room.width / kCell) * static_cast<size_t>(room.height / kCell);
    if (!walkable.empty() && walkable.size() < cells) ++walled_;
    const auto reach = [&](const char* what, const std::vector<CInstance*>& targets) {
      for (CInstance* t : targets) {
        if (!Within(walkable, t)) {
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

  int walled_ = 0;  // floors whose walls kept the character from some of the room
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
// (in two rooms they end with a shot).
TEST_F(MissionFloors, LeavingEachChaptersLastRoomAwardsItsChapterAchievements) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  struct ChapterEnd {
    const char* room;
    const char* unearned;  // the awards the closing conversation costs, as the report lists them
  };
  const ChapterEnd kEnds[] = {{"rm_1_2", ""},  {"rm_2_2", ""},  {"rm_3_3", " merciful"},
                              {"rm_4_3", ""},  {"rm_5_2", ""},  {"rm_6_2", ""},
                              {"rm_7_3", ""},  {"rm_8_2", ""},  {"rm_9_3", ""},
                              {"rm_10_2", ""}, {"rm_11_3", " merciful ghost"}, {"rm_12_2", ""},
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

// A conversation placed for the player to walk into opens once the character stands on it: its
// delay runs from the first step of contact.
TEST_F(EveryGeneratedRoom, EveryContactConversationOpensWhenTheCharacterWalksIntoIt) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  int opened = 0, placed = 0;
  for (const gamedata::RoomEntry& room : manifest_.rooms) {
    if (room.index < kFirstLevelRoom) continue;
    ASSERT_NO_FATAL_FAILURE(Enter(room.index));
    const std::vector<CInstance*> speeches = game.Instances("o_speech_collide");
    if (CurrentRoomIndex != room.index || speeches.empty()) continue;
    ++placed;
    CInstance* speech = speeches[0];
    const int delay = game.Get(speech, "activate_time").int32();
    for (int i = 0; i <= delay + 1 && game.Get(speech, "flag_active").real() != 1; ++i) {
      for (const char* name : {"obj_dodor", "obj_ziv", "obj_spider"})
        for (CInstance* c : game.Instances(name)) c->SetPosition(speech->x, speech->y);
      game.Step();
    }
    if (game.Get(speech, "flag_active").real() == 1) {
      ++opened;
    } else {
      failures_ += room.name + ": not opened after " + std::to_string(delay + 2) + " steps of contact\n";
    }
    Collect(room.name);
  }
  EXPECT_GT(placed, 10) << "the rooms' contact conversations were not reached";
  EXPECT_EQ(opened, placed);
  EXPECT_EQ(failures_, "") << "contact conversations that stayed shut (room: what)";
}

// Dozudov's end scene and the first meeting with Dodor have no phone or message box to open their
// conversation: the character walks into it.
TEST_F(EveryGeneratedRoom, TheScenesWithoutAnOpenerStartTheirTalkOnContact) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  for (const char* name : {"rm_7_3", "rm_10_0_2"}) {
    SCOPED_TRACE(name);
    const int index = game.Call("asset_get_index", {name}).int32();
    ASSERT_GE(index, 0);
    ASSERT_NO_FATAL_FAILURE(Enter(index));
    std::vector<CInstance*> talks;
    for (const char* object : {"o_speech_collide", "o_speech_trigger"})
      for (CInstance* t : game.Instances(object)) talks.push_back(t);
    ASSERT_EQ(talks.size(), 1u);
    CInstance* talk = talks[0];
    for (int i = 0; i < 120 && game.Get(talk, "flag_active").real() != 1; ++i) {
      for (const char* character : {"obj_dodor", "obj_ziv", "obj_spider"})
        for (CInstance* c : game.Instances(character)) c->SetPosition(talk->x, talk->y);
      game.Step();
    }
    EXPECT_EQ(game.Get(talk, "flag_active").real(), 1);
    Collect(name);
  }
  EXPECT_EQ(failures_, "");
}

// Dodor's apartment: the talk Ziv walks into ends on the answer that has Vaz call, so the room's
// silent phone gives way to a ringing one and Vaz's conversation waits for it to be answered.
TEST_F(EveryGeneratedRoom, TheApartmentTalkEndsWithVazCalling) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  const int index = game.Call("asset_get_index", {"rm_12_0_2"}).int32();
  ASSERT_GE(index, 0);
  ASSERT_NO_FATAL_FAILURE(Enter(index));
  const std::vector<CInstance*> talks = game.Instances("o_speech_collide");
  ASSERT_EQ(talks.size(), 1u);
  CInstance* talk = talks[0];
  ASSERT_EQ(std::string(game.Get(talk, "section").text()), "level12_start_3");
  // Ziv walks into it, then takes the first answer of each message once it is written out.
  for (int i = 0; i < 2000 && !game.Instances("o_speech_collide").empty(); ++i) {
    for (CInstance* c : game.Instances("obj_ziv")) c->SetPosition(talk->x, talk->y);
    const bool answer = game.Get(talk, "flag_active").real() == 1 && i % 10 == 0;
    if (answer) IO_PostKeyDown(32, false);
    game.Step();
    if (answer) IO_PostKeyUp(32);
  }
  ASSERT_TRUE(game.Instances("o_speech_collide").empty()) << "the talk never ended";
  Collect("rm_12_0_2");
  EXPECT_EQ(game.Instances("obj_phone_static").size(), 0u);
  EXPECT_EQ(game.Instances("obj_phone").size(), 1u);
  const std::vector<CInstance*> calls = game.Instances("o_speech_trigger");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(std::string(game.Get(calls[0], "section").text()), "level12_start_4");
  EXPECT_EQ(game.Get(calls[0], "flag_active").real(), 0) << "it waits for the phone";
  EXPECT_EQ(failures_, "");
}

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

class PlayedStoryRoom : public EveryGeneratedRoom, public ::testing::WithParamInterface<PlayedRoom> {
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
          Tap(32);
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
      } else if (!talks.empty() && opener == nullptr) {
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

  std::map<int, bool> held_;
};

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

// An instance made in a step that has already asked for a room change gets no Pre-Create or
// Create (the room-change gate), yet its Clean Up runs as the room ends: a shot fired as the
// player leaves a floor, say. No object's Clean Up may then raise an error.
TEST_F(EveryGeneratedRoom, AnInstanceMadeAsTheRoomChangesEndsWithoutAnError) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  int floor = -1;
  for (const gamedata::RoomEntry& room : manifest_.rooms)
    if (room.name == "rm_1_1") floor = room.index;
  ASSERT_GE(floor, 0);
  ASSERT_NO_FATAL_FAILURE(StartLevelAt(floor));
  game.Step(kStepsPerRoom);
  ASSERT_EQ(CurrentRoomIndex, floor);
  Collect("rm_1_1");
  for (const gamedata::ObjectEntry& object : manifest_.objects) {
    game.Call("room_goto", {floor});
    game.Call("instance_create_layer", {0, 0, "Instances", object.index});
    game.Step();
    Collect(object.name);
  }
  EXPECT_EQ(failures_, "") << "objects whose Clean Up raised an error (object: error)";
}

}  // namespace
}  // namespace xyl::test

namespace xyl::test {
namespace {

// Every item and pickup placed in a level room can be used: its sprite exists, a datapad's
// objective row lies in the live grid and its box has lines, a kit's level has its kit row; taken,
// each does its work and goes.
TEST_F(EveryGeneratedRoom, EveryPlacedItemAndPickupCanBeTaken) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  const std::set<std::string> kinds = {"obj_datapad", "obj_upgrade_kit", "obj_key", "obj_ammo", "obj_energy",
                                       "obj_health"};
  std::string report;
  std::map<std::string, int> seen;
  for (const gamedata::RoomEntry& room : manifest_.rooms) {
    if (room.index < kFirstLevelRoom) continue;
    if (!Places(room, [&](const std::string& o) { return kinds.count(o) != 0; })) continue;
    ASSERT_NO_FATAL_FAILURE(Enter(room.index));
    game.Step(kStepsPerRoom - 1);
    const auto fault = [&](const std::string& what) { report += room.name + ": " + what + "\n"; };
    for (const std::string& kind : kinds) {
      std::vector<int> ids;
      for (CInstance* item : game.Instances(kind)) ids.push_back(item->id);
      for (const int id : ids) {
        CInstance* item = nullptr;
        for (CInstance* i : game.Instances(kind)) item = i->id == id ? i : item;
        if (item == nullptr) continue;  // a kit that went with the one before
        ++seen[kind];
        if (game.Call("sprite_exists", {item->sprite_index}).real() != 1) fault(kind + " without a sprite");
        const Value grid = game.Global("objective_grid_checkpoint_temp");
        const Value row = game.Get(item, "objective_y");
        if (kind == "obj_datapad") {
          const double rows = game.Call("ds_grid_height", {grid}).real();
          if (!row.is_number() || row.real() < 0 || row.real() >= rows) {
            fault("a datapad's objective row out of the grid");
            continue;
          }
          if (game.ListItems(game.Get(item, "message_list")).empty()) fault("a datapad without lines");
        }
        std::vector<CInstance*> players = game.Instances("obj_player_parent");
        if (players.empty()) {
          fault("no character");
          continue;
        }
        game.Set(players[0], "ammo_capacity", 0);
        game.Set(players[0], "energy", 0);
        game.Set(players[0], "hp", 1);
        players[0]->SetPosition(item->x, item->y);
        const int x = static_cast<int>(item->x), y = static_cast<int>(item->y);
        const double cards = game.Global("key_temp").real();
        game.Set(item, "picked_up", 1);
        game.Step();
        if (kind == "obj_datapad") {
          if (game.Call("ds_grid_get", {grid, 2, row}).real() != 1) fault("a datapad read without its objective done");
          if (game.Instances("obj_dialogue").empty()) fault("a datapad read without its box");
        }
        if (kind == "obj_key" && game.Global("key_temp").real() != cards + 1) fault("a key card taken but not held");
        if (game.Call("instance_exists", {id}).real() == 1) {
          fault(kind + " at (" + std::to_string(x) + ", " + std::to_string(y) + ") not taken");
        }
        for (CInstance* box : game.Instances("obj_dialogue")) game.Call("instance_destroy", {box->id});
      }
    }
    Collect(room.name);
  }
  // The generated rooms place no pickups or kits yet; they are checked wherever they appear.
  EXPECT_GT(seen["obj_datapad"], 5);
  EXPECT_GT(seen["obj_key"], 20);
  EXPECT_EQ(report, "") << "items that cannot be taken (room: why)";
  EXPECT_EQ(failures_, "");
}

// An upgrade kit taken on any mission floor marks its level's kit row in the live grid and gives
// the character in play its point.
TEST_F(EveryGeneratedRoom, AnUpgradeKitTakenOnEveryMissionFloorMarksItsLevelsRow) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  std::string report;
  int floors = 0;
  for (const gamedata::RoomEntry& room : manifest_.rooms) {
    if (!MissionFloor(room.name)) continue;
    ASSERT_NO_FATAL_FAILURE(StartLevelAt(room.index));
    game.Step(kStepsPerRoom);
    std::vector<CInstance*> players = game.Instances("obj_player_parent");
    if (CurrentRoomIndex != room.index || players.empty()) continue;
    ++floors;
    const std::string level = room.name.substr(3, room.name.find('_', 3) - 3);
    const Value grid = game.Global("objective_grid_checkpoint_temp");
    int row = -1;
    for (int r = 0; r < game.Call("ds_grid_height", {grid}).int32(); ++r) {
      const Value key = game.Call("ds_grid_get", {grid, 0, r}), text = game.Call("ds_grid_get", {grid, 1, r});
      if (key.is_string() && key.text() == level && text.is_string() && text.text()[0] == '(') row = r;
    }
    CInstance* kit = game.Create("obj_upgrade_kit", players[0]->x, players[0]->y);
    ASSERT_NE(kit, nullptr);
    game.Set(kit, "picked_up", 1);
    game.Step();
    // The point goes to the character standing in the room (a floor may be played by another).
    const char* counter = !game.Instances("obj_dodor").empty() ? "upgrade_points_temp_dodor"
                          : !game.Instances("obj_ziv").empty() ? "upgrade_points_temp_ziv"
                                                               : "upgrade_points_temp_spider";
    if (game.Global(counter).real() != 1) report += room.name + ": no point for " + counter + "\n";
    // Each of the fifteen levels before the last has its kit row.
    if (row < 0 && std::stoi(level) < 16) report += room.name + ": no kit row\n";
    if (row >= 0 && game.Call("ds_grid_get", {grid, 2, row}).real() != 1) report += room.name + ": row not marked\n";
    if (!game.Instances("obj_upgrade_kit").empty()) report += room.name + ": kit not taken\n";
    Collect(room.name);
  }
  EXPECT_GT(floors, 30);
  EXPECT_EQ(report, "") << "floors whose kit does not count (floor: why)";
  EXPECT_EQ(failures_, "");
}

}  // namespace
}  // namespace xyl::test
