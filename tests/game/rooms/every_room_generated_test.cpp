// Every room of the generated game entered in turn with the game's real objects: after the boot
// rooms, each room starts as the level select starts a level (a fresh game, the character of the
// level the room belongs to) and runs a few steps, each drawn on the recording display (real
// surfaces and sprites, so an object drawn without a sprite shows). No room may raise a runtime
// error.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>

#include "game/rooms/GeneratedRoomsGame.h"
#include "runner/Sound/Audio.h"
#include "runner/Sprite/Sprite.h"

namespace xyl::test {
namespace {

// The level a room belongs to, as the objective grid keys it: "3" for "rm_3_2".
std::string LevelOf(const std::string& room) { return room.substr(3, room.find('_', 3) - 3); }

// The grid row of the level's optional objective, the upgrade kit's, or -1.
int KitRow(GameHarness& game, const Value& grid, const std::string& level) {
  int row = -1;
  for (int r = 0; r < game.Call("ds_grid_height", {grid}).int32(); ++r) {
    const Value key = game.Call("ds_grid_get", {grid, 0, r}), text = game.Call("ds_grid_get", {grid, 1, r});
    if (key.is_string() && key.text() == level && text.is_string() && text.text()[0] == '(') row = r;
  }
  return row;
}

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

// Continue takes the saved choices, kill counts and epilogue order back as long as each is a
// number, so a hand-edited save may hold values the story never records: the rooms that read them
// still start and run without an error.
TEST_F(EveryGeneratedRoom, EachRoomStartsWithSavedChoicesAndKillsTheStoryNeverRecords) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  for (const double odd : {-1.0, 2.5}) {
    SCOPED_TRACE(odd);
    for (const gamedata::RoomEntry& room : manifest_.rooms) {
      if (room.index < kFirstLevelRoom) continue;
      ASSERT_NO_FATAL_FAILURE(StartLevelAt(room.index));
      for (const char* list : {"choices_list", "kills_list"}) {
        const Value entries = game.Global(list);
        const int size = game.Call("ds_list_size", {entries}).int32();
        for (int i = 0; i < size; ++i) game.Call("ds_list_set", {entries, i, odd});
      }
      game.SetGlobal("epilogue_order", odd);
      game.Step(kStepsPerRoom);
      Collect(room.name);
    }
  }
  EXPECT_EQ(failures_, "") << "rooms that raised an error (room: error)";
}

// Every room entered again under fade requests, devices, characters, languages and epilogue orders
// drawn at random (from a fixed seed), as the rooms before it may leave them: no room raises an
// error, the music emitters start only music and the ambience emitter only ambience, and no channel
// is left with a gain below 0 or above 1.
TEST_F(EveryGeneratedRoom, EachRoomStartedUnderRandomFadeRequestsPlaysEachTrackOnItsOwnChannel) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  std::map<int, std::string> kinds;
  for (const gamedata::SoundEntry& s : manifest_.sounds) kinds[s.index] = s.kind;
  std::mt19937 draw(20270105);
  std::string report;
  for (int pass = 0; pass < 2; ++pass) {
    for (const gamedata::RoomEntry& room : manifest_.rooms) {
      if (room.index < kFirstLevelRoom) continue;
      ASSERT_NO_FATAL_FAILURE(Enter(room.index));
      if (CurrentRoomIndex != room.index) continue;
      for (const char* dim : {"dim_music", "dim_music_2", "dim_music_3", "dim_sound", "dim_ambience"}) {
        game.SetGlobal(dim, static_cast<double>(draw() % 2));
      }
      // A flag that equals 1 only within the comparison's tolerance counts as set.
      if (draw() % 4 == 0) game.SetGlobal("dim_music", 0.999995);
      game.SetGlobal("controller", static_cast<double>(draw() % 2));
      game.SetGlobal("character", static_cast<double>(54 + draw() % 3));
      game.SetGlobal("language_index", static_cast<double>(draw() % 9));
      game.SetGlobal("epilogue_order", static_cast<double>(draw() % 3));
      const size_t since = SoundsStarted();
      game.Call("room_restart");
      game.Step(kStepsPerRoom);
      const std::vector<StandInCall> plays = game.Calls("audio_play_sound_on");
      for (size_t i = since; i < plays.size(); ++i) {
        const double emitter = plays[i].arguments.at(0).real();
        const int sound = plays[i].arguments.at(1).int32();
        std::string channel;
        for (const char* music : {"music_em", "music_em_2", "music_em_3"}) {
          if (emitter == G(music)) channel = "music";
        }
        if (emitter == G("ambience_em")) channel = "ambience";
        if (!channel.empty() && kinds[sound] != channel) {
          report += room.name + ": sound " + std::to_string(sound) + " (" + kinds[sound] + ") on the " + channel +
                    " emitter\n";
        }
      }
      for (const char* gain : {"music_volume", "music_volume_2", "music_volume_3", "sound_volume", "ambience_volume"}) {
        if (!(G(gain) >= 0 && G(gain) <= 1)) report += room.name + ": " + gain + " " + std::to_string(G(gain)) + "\n";
      }
      Collect(room.name);
    }
  }
  EXPECT_EQ(report, "") << "rooms that play a track on another kind's channel or leave a gain out of range";
  EXPECT_EQ(failures_, "") << "rooms that raised an error (room: error)";
}

// A room's controller makes the room's menus through one menu manager: a second controller in a
// room would stack a second set of the ten menus over the first, each answering the same keys.
TEST_F(EveryGeneratedRoom, EveryRoomWithAControllerHoldsOneSetOfMenus) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  int checked = 0;
  for (const gamedata::RoomEntry& room : manifest_.rooms) {
    if (room.index == 0 || !Places(room, [](const std::string& o) { return o == "obj_main"; })) continue;
    ASSERT_NO_FATAL_FAILURE(Enter(room.index));
    if (CurrentRoomIndex != room.index) continue;
    ++checked;
    for (const char* kind : {"obj_main", "obj_menu_manager", "obj_pause_menu"}) {
      const size_t n = game.Instances(kind).size();
      if (n != 1) failures_ += room.name + ": " + std::to_string(n) + " " + kind + "\n";
    }
    Collect(room.name);
  }
  EXPECT_GT(checked, 100);
  EXPECT_EQ(failures_, "") << "rooms whose menus are not made once (room: count object)";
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

// The tutorial door's keycard lessons, in their keyboard and gamepad wording, and the walking
// announcer's line are looked up like any box's lines. Neither object stands in a room yet, so
// both are made on the tutorial floor: the door asked without a keycard, the announcer at the
// end of its way out.
TEST_F(EveryGeneratedRoom, TheTutorialDoorAndWalkingAnnouncerLinesHaveTheirRowsInTheMasterTable) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  const std::set<std::string> master(manifest_.masterTexts.begin(), manifest_.masterTexts.end());
  const int floor = game.Call("asset_get_index", {"rm_1_1"}).int32();
  ASSERT_GE(floor, 0);
  ASSERT_NO_FATAL_FAILURE(Enter(floor));
  CInstance* player = Player();
  ASSERT_NE(player, nullptr);
  std::set<double> earlier;
  for (CInstance* box : game.Instances("obj_dialogue")) earlier.insert(box->id);
  CInstance* door = game.Create("obj_door_tutorial", player->x + 96, player->y - 96);
  game.SetGlobal("key_temp", 0);
  game.Set(door, "interact", 1);
  game.RunEvent(door, EVENT_STEP, 0);
  for (CInstance* s : game.Instances("o_speech_collide")) game.Call("instance_destroy", {s->id});
  CInstance* announcer = game.Create("obj_announcer_walk", player->x - 96, player->y);
  game.Call("variable_instance_set", {announcer->id, "path_position", 1});
  game.RunEvent(announcer, EVENT_STEP, 0);
  std::set<std::string> lines;
  for (CInstance* box : game.Instances("obj_dialogue")) {
    if (earlier.count(box->id) != 0) continue;
    for (const Value& line : game.ListItems(game.Get(box, "message_list"))) lines.insert(line.text());
    const Value gamepad = game.Call("variable_instance_get", {box->id, "message_replace_item"});
    if (game.Call("is_array", {gamepad}).real() == 0) continue;
    const int count = game.Call("array_length_1d", {gamepad}).int32();
    for (int k = 0; k < count; ++k) lines.insert(gamepad.at(k).text());
  }
  EXPECT_EQ(lines.size(), 5u) << "three lessons, the gamepad's last one and the announcer's line";
  std::string missing;
  for (const std::string& line : lines) missing += master.count(line) == 0 ? line + "\n" : "";
  EXPECT_EQ(missing, "") << "lines without a row";
  Collect("rm_1_1");
  EXPECT_EQ(failures_, "");
}

// A door as the rooms furnish it: each half draws its leaf and then its 32-row bottom strip 64 rows
// lower, and the halves stand 32 pixels apart, so a half's sprite is 32 x 96 and the frame over
// both 64 x 96. Checked once the door's first step has handed the halves their sprites.
TEST_F(EveryGeneratedRoom, EveryDoorHasHalvesAndAFrameOfTheSizesItsDrawingNeeds) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  std::set<std::string> faults;
  int halves = 0;
  const auto size = [&](const std::string& room, const char* what, CInstance* i, int width, int height) {
    int32_t w = 0, h = 0, ox = 0, oy = 0;
    if (!Sprite_GetGeometry(i->sprite_index, &w, &h, &ox, &oy) || w != width || h != height) {
      faults.insert(room + ": " + what + " sprite " + std::to_string(i->sprite_index) + " is " + std::to_string(w) +
                    " x " + std::to_string(h));
    }
  };
  for (const gamedata::RoomEntry& room : manifest_.rooms) {
    if (!Places(room, [](const std::string& o) { return o == "obj_door" || o == "obj_door_tutorial"; })) continue;
    ASSERT_NO_FATAL_FAILURE(Enter(room.index));
    game.Step();
    for (const char* half : {"obj_door_left", "obj_door_right", "obj_door_left_tutorial", "obj_door_right_tutorial"}) {
      for (CInstance* i : game.Instances(half)) {
        ++halves;
        size(room.name, half, i, 32, 96);
      }
    }
    for (CInstance* door : game.Instances("obj_door_parent")) size(room.name, "frame", door, 64, 96);
    Collect(room.name);
  }
  EXPECT_GT(halves, 0);
  std::string report;
  for (const std::string& f : faults) report += f + "\n";
  EXPECT_EQ(report, "") << "doors drawn with sprites of another size (room: what)";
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

// The silent phone that a room sets out before a call is drawn where it stands, as one still
// picture: it is not yet ringing.
TEST_F(EveryGeneratedRoom, TheSilentPhoneStandsInSightBeforeTheCall) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  int phones = 0;
  for (const gamedata::RoomEntry& room : manifest_.rooms) {
    if (!Places(room, [](const std::string& o) { return o == "obj_phone_static"; })) continue;
    SCOPED_TRACE(room.name);
    ASSERT_NO_FATAL_FAILURE(Enter(room.index));
    game.Step(kStepsPerRoom - 1);
    for (CInstance* phone : game.Instances("obj_phone_static")) {
      ++phones;
      EXPECT_EQ(game.Call("sprite_exists", {phone->sprite_index}).real(), 1);
      EXPECT_EQ(game.Call("sprite_get_number", {phone->sprite_index}).real(), 1);
      EXPECT_EQ(game.Call("variable_instance_get", {phone->id, "visible"}).real(), 1);
    }
    Collect(room.name);
  }
  EXPECT_GT(phones, 0);
  EXPECT_EQ(failures_, "");
}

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

// Every item and pickup placed in a level room can be used: its sprite exists, a datapad's
// objective row lies in the live grid and its box has lines, a kit's level has its kit row; taken,
// each does its work and goes.
TEST_F(EveryGeneratedRoom, EveryPlacedItemAndPickupCanBeTaken) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  const std::set<std::string> kinds = {"obj_datapad", "obj_upgrade_kit", "obj_key", "obj_ammo", "obj_energy",
                                       "obj_health"};
  std::string report;
  std::map<std::string, int> seen;
  std::set<int> kitLevels;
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
        if (kind == "obj_upgrade_kit") {
          // The kit row of the room's level: its floor is the one the row's text names.
          const std::string level = LevelOf(room.name);
          const std::string floor = room.name.back() == '1' ? "first floor" : "second floor";
          const int kitRow = KitRow(game, grid, level);
          const std::string text = kitRow < 0 ? "" : game.Call("ds_grid_get", {grid, 1, kitRow}).text();
          if (text.find(floor) == std::string::npos) {
            fault("a kit on a floor its objective does not name");
          }
          if (kitRow < 0 || game.Call("ds_grid_get", {grid, 2, kitRow}).real() != 1) {
            fault("a kit taken without its objective done");
          }
          kitLevels.insert(std::stoi(level));
        }
        if (game.Call("instance_exists", {id}).real() == 1) {
          fault(kind + " at (" + std::to_string(x) + ", " + std::to_string(y) + ") not taken");
        }
        for (CInstance* box : game.Instances("obj_dialogue")) game.Call("instance_destroy", {box->id});
      }
    }
    Collect(room.name);
  }
  // The generated rooms place no pickups yet; they are checked wherever they appear. Each of
  // levels 1 to 15 has one kit, whose optional objective can be done.
  EXPECT_GT(seen["obj_datapad"], 5);
  EXPECT_GT(seen["obj_key"], 20);
  EXPECT_EQ(seen["obj_upgrade_kit"], 15);
  EXPECT_EQ(kitLevels.size(), 15u);
  EXPECT_EQ(report, "") << "items that cannot be taken (room: why)";
  EXPECT_EQ(failures_, "");
}

// An upgrade kit laid on a floor near the character lies there in sight, drawn with its own
// picture, until it is taken.
TEST_F(EveryGeneratedRoom, AnUpgradeKitLaidOnAFloorIsDrawnWhereItLies) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(EnterEmptied("rm_1_1"));
  std::vector<CInstance*> players = game.Instances("obj_player_parent");
  ASSERT_FALSE(players.empty());
  CInstance* kit = game.Create("obj_upgrade_kit", players[0]->x + 48, players[0]->y);
  ASSERT_NE(kit, nullptr);
  const double id = kit->id;
  game.Step(kStepsPerRoom);
  ASSERT_EQ(game.Call("instance_exists", {id}).real(), 1);
  EXPECT_EQ(game.Call("sprite_exists", {kit->sprite_index}).real(), 1);
  Collect("rm_1_1");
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
    const std::string level = LevelOf(room.name);
    const Value grid = game.Global("objective_grid_checkpoint_temp");
    const int row = KitRow(game, grid, level);
    CInstance* kit = game.Create("obj_upgrade_kit", players[0]->x, players[0]->y);
    ASSERT_NE(kit, nullptr);
    const int kitId = kit->id;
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
    if (game.Call("instance_exists", {kitId}).real() == 1) report += room.name + ": kit not taken\n";
    Collect(room.name);
  }
  EXPECT_GT(floors, 30);
  EXPECT_EQ(report, "") << "floors whose kit does not count (floor: why)";
  EXPECT_EQ(failures_, "");
}

// A room reached through a screen transition (every channel dimmed) starts its music and ambience
// looping: each sound it starts looping is a seamless loop of whole seconds, not a 50 ms tone
// that would repeat as a buzz.
TEST_F(EveryGeneratedRoom, EverySoundARoomStartsLoopingIsALoop) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  std::map<int, std::set<std::string>> looped;
  size_t seen = 0;
  for (const gamedata::RoomEntry& room : manifest_.rooms) {
    if (room.index == 0) continue;
    for (const char* dim : {"dim_music", "dim_music_2", "dim_music_3", "dim_sound", "dim_ambience"}) {
      game.SetGlobal(dim, 1);
    }
    ASSERT_NO_FATAL_FAILURE(Enter(room.index));
    game.Step(kStepsPerRoom - 1);
    const std::vector<StandInCall>& calls = game.Calls();
    for (; seen < calls.size(); ++seen) {
      const StandInCall& c = calls[seen];
      if (c.name == "audio_play_sound_on" && c.arguments.at(2).real() > 0) {
        looped[c.arguments.at(1).int32()].insert(room.name);
      }
    }
    Collect(room.name);
  }
  // The music of the floors, hubs, story rooms and endings and the ambience of each.
  EXPECT_GE(looped.size(), 25u);
  std::string report;
  for (const auto& [sound, rooms] : looped) {
    const float length = Audio_GetSoundLength(sound);
    if (length >= 4.0f && length <= 8.0f) continue;
    report += "sound " + std::to_string(sound) + " (" + std::to_string(length) + " s) in " + *rooms.begin() +
              (rooms.size() > 1 ? " and " + std::to_string(rooms.size() - 1) + " more" : "") + "\n";
  }
  EXPECT_EQ(report, "") << "sounds started looping that are no loop";
  EXPECT_EQ(failures_, "");
}

}  // namespace
}  // namespace xyl::test
