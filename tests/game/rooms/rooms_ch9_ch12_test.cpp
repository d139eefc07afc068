// The rooms of chapter 9's end to chapter 12's first floor, run through the room start on
// stand-ins of the objects the generated rooms place, and their entries checked against the
// compiled entries and the generated rooms.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "game/framework/EntryNames.h"
#include "game/rooms/Families.h"
#include "game/rooms/Rooms45Game.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

// The Create events below write these instance variables by bare name. Names the tests pass as
// strings, such as patrol_path or left_door_sprite, are looked up at run time and need no place in
// this list. A new bare name in a Create event does.
KW_INSTANCE_VARS(sprite_list_idle, image_speed_def, move_speed_def, color, alpha, door_left, door_right,
                 health_energy_flag, message_list, section, npc_name, player_name, portrait_sprite_npc,
                 portrait_sprite_player, object_follow, spawn_dim, restart_game, activate_time, alarm_time,
                 dim_music_flag, dim_sound_flag, dim_ambience_flag, dim_delay, origin_text, destination_text,
                 text1, text2, first_room, rotate_direction, _title, sprite_turret_floor, activate_trigger,
                 has_shot, stop_moving, state, cinematic_flag, create_snap, allow_stealth, allow_healthbar,
                 allow_info, allow_objective, allow_dermal);
KW_FUNCTIONS(ds_list_create, ds_list_add);

// What the objects' Create events leave for the entries, as the game's objects make them.
KW_EVENT(s45_actor, Create_0) {
  // The four sprites are ordered by facing, so index = angle / 90: 30 for 0, 31 for 90, 32 for
  // 180, 33 for 270. ExpectFloor and the facing checks rely on this order and on 30 being the
  // first number.
  sprite_list_idle = ds_list_create();
  ds_list_add(sprite_list_idle, 30, 31, 32, 33);
  image_speed_def = 0.5;
  move_speed_def = 3;
  // has_shot and stop_moving start as the opposite of what rm_10_0_2 gives its entry 13 (1 and 0),
  // so that test fails if the entry stops writing them.
  has_shot = 0;
  stop_moving = 1;
  // A state of 0 lets the tests tell entries that change the state (10 or 13) from the one in
  // rm_12_0_0 that leaves it alone.
  state = 0;
}
// These defaults matter in both directions. Where an entry writes a field, the expected value
// mostly differs from the one here (restart_game 0, alarm_time 180). Where an entry leaves it, the
// tests expect this value back, as with object_follow 57 in rm_9_4 and spawn_dim 0 in rm_12_0_2.
// Changing a default here changes those expectations.
KW_EVENT(s45_speech, Create_0) {
  section = "zudez_dodor_prologue";
  npc_name = "Zudez";
  player_name = "Dodor";
  portrait_sprite_npc = 889;
  portrait_sprite_player = 885;
  object_follow = 57;
  spawn_dim = 0;
  restart_game = 1;
  dim_music_flag = 1;
  dim_sound_flag = 1;
  dim_ambience_flag = 1;
  alarm_time = 1;
  activate_time = 60;
}
// The alpha of 0.6 is what the tests expect of lights whose entry sets only a colour. The colour
// 16777215 is expected nowhere, so a light whose entry failed to write its colour would show up.
KW_EVENT(s45_light, Create_0) {
  alpha = 0.6;
  color = 16777215;
}
// This colour is a string, unlike the packed number of the lights, so the tests read it with T and
// compare it with "yellow".
KW_EVENT(s45_dust, Create_0) { color = "white"; }
// In GameMaker -4 is noone, so both variables start without an instance.
KW_EVENT(s45_door, Create_0) {
  door_left = -4;
  door_right = -4;
}
// The floors expect 538, 542 or 546 here, never 530. sprite_turret_body_floor is not created at
// all, so the value the club's test finds must come from the entry.
KW_EVENT(s45_turret, Create_0) { sprite_turret_floor = 530; }
KW_EVENT(s45_camera, Create_0) { rotate_direction = 1; }
// The list starts empty, so a line that a test reads out of it was put there after the Create ran.
KW_EVENT(s45_pad, Create_0) { message_list = ds_list_create(); }
KW_EVENT(s45_lore, Create_0) { _title = "[Excerpt From Local Newspaper]"; }
// The alarm time and both texts differ from what the rides expect. dim_ambience_flag is already 1,
// so an entry may write it or leave it and the ride test accepts either.
KW_EVENT(s45_train, Create_0) {
  dim_music_flag = 0;
  dim_sound_flag = 0;
  dim_ambience_flag = 1;
  alarm_time = 60;
  origin_text = "Dodor's Apartment";
  destination_text = "Clinic";
}
// first_room starts at 1 and both texts differ from those of rm_10_0_0, so the title card test
// sees whether the entry replaced all three.
KW_EVENT(s45_card, Create_0) {
  text1 = " November 19, 2048";
  text2 = "New York City";
  first_room = 1;
}
// The fade flags start at 0, so a flag found at 1 on an exit was raised by its entry. The delay of
// 1 is likewise distinct from the 60 expected in rm_10_0_1.
KW_EVENT(s45_exit, Create_0) {
  dim_delay = 1;
  alarm_time = 1;
  health_energy_flag = 0;
  dim_music_flag = 0;
  dim_sound_flag = 0;
  dim_ambience_flag = 0;
}
KW_EVENT(s45_gate, Create_0) {
  for (const char* flag : {"allow_stealth", "allow_healthbar", "allow_info", "allow_objective", "allow_dermal"}) {
    // NamedVariable reaches the instance variable through its name as a string, which lets one
    // loop clear all five. Starting from 0 shows exactly which switches an entry turns on: four in
    // rm_12_0_3, only allow_stealth in rm_12_0_6.
    NamedVariable(flag) = 0;
  }
  cinematic_flag = 0;
}
KW_EVENT(s45_doodad, Create_0) {
  // Both values are the reverse of what the entries are expected to leave: activate_trigger
  // becomes 0 in rm_12_0_0 and create_snap becomes 1 in rm_10_0_3.
  activate_trigger = 1;
  create_snap = 0;
}

namespace test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Pairs a room with its number of entries, which are numbered from 0 without gaps: rm_9_3 with 7
// has entries 0 to 6. The generated rooms test checks the counts, and AllRooms takes the names
// from here, so a room added to this table is also loaded by the fixture and started by
// EveryRoomStartsWithoutAnError.
const std::vector<std::pair<std::string, int>> kRooms = {
    {"rm_9_3", 7},           {"rm_9_train_2", 2},       {"rm_9_4", 13},        {"rm_10_0_0", 1},
    {"rm_10_0_1", 16},       {"rm_10_0_2", 16},         {"rm_10_0_3", 16},     {"rm_10_0_4", 11},
    {"rm_10_train", 2},      {"rm_upgrade_menu_10", 1}, {"rm_talent_menu_10", 1}, {"rm_10_1", 48},
    {"rm_10_2", 45},         {"rm_11_train_1", 2},      {"rm_upgrade_menu_11", 1}, {"rm_talent_menu_11", 1},
    {"rm_11_1", 97},         {"rm_11_2", 102},          {"rm_11_3", 8},        {"rm_11_train_2", 2},
    {"rm_12_0_0", 17},       {"rm_12_0_1", 13},         {"rm_12_0_2", 13},     {"rm_12_train_1", 2},
    {"rm_12_0_3", 21},       {"rm_12_0_4", 21},         {"rm_12_0_5", 20},     {"rm_12_0_6", 22},
    {"rm_12_train_2", 2},    {"rm_upgrade_menu_12", 1}, {"rm_talent_menu_12", 1}, {"rm_12_1", 44},
};

std::vector<std::string> AllRooms() {
  std::vector<std::string> out;
  for (const auto& [room, count] : kRooms) out.push_back(room);
  return out;
}

// ---- the generated rooms ------------------------------------------------------------------------

TEST(Chapter9To12GeneratedRooms, EachRoomPlacesExactlyItsCompiledEntriesOnTheNamedObjects) {
  gamedata::Manifest manifest;
  std::string error;
  ASSERT_TRUE(gamedata::LoadManifest(KW_MANIFEST_DIR, &manifest, &error)) << error;
  // The names must be in sorted order, because the loop below looks them up with a binary search.
  const std::vector<std::string> compiled = GameCode_SortedNames();
  // The objects the entries name: the card, the ride controllers, the datapad and lore, the
  // players, the camera, the menus' carriers and the crate on Dodor's floor.
  const std::map<std::string, std::map<int, std::string>> named = {
      {"rm_9_3", {{4, "obj_zazizov"}, {6, "obj_spider"}}},
      {"rm_9_train_2", {{1, "obj_train_controller"}}},
      {"rm_9_4", {{3, "obj_spider"}, {10, "obj_dialogue"}, {11, "obj_dodor_doodad"}}},
      {"rm_10_0_0", {{0, "obj_time_place_text"}}},
      {"rm_10_0_1", {{12, "obj_dialogue"}, {14, "obj_ability_allow"}}},
      {"rm_10_0_2", {{15, "obj_crate"}}},
      {"rm_10_0_3", {{15, "obj_dodor_doodad"}}},
      {"rm_10_0_4", {{3, "obj_spider"}}},
      {"rm_10_train", {{1, "obj_train_controller"}}},
      {"rm_10_1", {{1, "obj_checkpoint"}, {16, "obj_turret"}, {46, "obj_collision_block_auto"}}},
      {"rm_10_2", {{14, "obj_camera"}, {19, "obj_datapad"}, {20, "obj_lore"}}},
      {"rm_11_train_1", {{1, "obj_train_controller"}}},
      {"rm_11_3", {{3, "obj_mason"}, {7, "obj_spider"}}},
      {"rm_11_train_2", {{1, "obj_train_controller"}}},
      {"rm_12_0_0", {{15, "obj_spider"}}},
      {"rm_12_train_1", {{1, "obj_train_controller"}}},
      {"rm_12_0_3", {{17, "o_speech_collide"}}},
      {"rm_12_train_2", {{1, "obj_train_controller"}}},
      {"rm_12_1", {{31, "obj_lore"}}},
  };
  for (const auto& [room, count] : kRooms) {
    SCOPED_TRACE(room);
    const std::vector<std::string> objects = GeneratedEntryObjects(manifest, room);
    // This has to be an ASSERT: the next check indexes objects by entry number, and a shorter list
    // would be read past its end.
    ASSERT_EQ(objects.size(), static_cast<size_t>(count));
    // Rooms without named objects are skipped here, since at() throws for a missing key.
    if (named.count(room) > 0) {
      for (const auto& [n, object] : named.at(room)) EXPECT_EQ(objects[static_cast<size_t>(n)], object) << n;
    }
    // The loop runs one past the last entry on purpose. For rm_9_3 it expects 0 to 6 to be
    // compiled and 7 to be absent, so both a lost entry and one added at the end are caught.
    for (int n = 0; n <= count; ++n) {
      const std::string entry = CompiledEntryName(room, n);
      EXPECT_EQ(std::binary_search(compiled.begin(), compiled.end(), entry), n < count) << entry;
    }
  }
  // The menus are created after the entry that chooses their character.
  for (const char* room : {"rm_talent_menu_10", "rm_talent_menu_11", "rm_talent_menu_12"}) {
    auto it = std::find_if(manifest.rooms.begin(), manifest.rooms.end(),
                           [&](const gamedata::RoomEntry& r) { return r.name == room; });
    // Stops before the iterator is dereferenced when the manifest lacks the room. The size check
    // after it does the same for the two indexed instances.
    ASSERT_NE(it, manifest.rooms.end());
    ASSERT_EQ(it->instances.size(), 2u) << room;
    EXPECT_TRUE(it->instances[0].creationCode);
    EXPECT_EQ(it->instances[1].object, "obj_talent_menu");
  }
}

// Entry -> path and path position (-1: none written) of the patrols of a floor.
struct Patrol {
  // The entry's number within its room, as passed to Entry().
  int entry;
  // The path's index. It also fixes where the path begins, because ExpectFloor derives the first
  // point from it.
  double path;
  // The start along the path as a fraction from 0 to 1. A guard with -1 is expected to stand at 0,
  // the same as one with an explicit 0; the table merely keeps the two apart.
  double position;
};
struct Posted {
  int entry;
  // The facing in degrees, a multiple of 90, because it is also turned into a sprite index.
  double angle;
};

// Loads all the rooms of the table for each test and adds two helpers to the base fixture. A test
// normally goes ResetGlobals, then Mark if calls are to be counted, then Enter, its checks, and
// Leave before another room is entered.
class Chapter9To12RoomsTest : public Rooms45Test {
 protected:
  void SetUp() override { LoadRooms(AllRooms()); }
  // Reads a built-in such as x, visible or path_endaction through the runtime's own
  // variable_instance_get and returns it as a number.
  double B(CInstance* i, const char* builtin) {
    return game.Call("variable_instance_get", {i->id, builtin}).real();
  }
  // Enters a floor and checks its patrols (each from its path's first point) and posted guards.
  void ExpectFloor(const char* room, const std::vector<Patrol>& patrols, const std::vector<Posted>& posts) {
    SCOPED_TRACE(room);
    // Starts with dim_music at 0, so the floor's entry does not restart the music. It also puts
    // the character back to 54, which the data center test relies on afterwards.
    ResetGlobals(0);
    Enter(room);
    // An ASSERT in a helper returns from the helper only, so after a failed start the caller still
    // goes on to its own checks. The room is left entered on return: callers read more entries
    // from it and must call Leave before a second ExpectFloor.
    ASSERT_EQ(game.LastError(), "");
    for (const Patrol& p : patrols) {
      CInstance* guard = Entry(p.entry);
      EXPECT_EQ(V(guard, "patrol_path"), p.path) << p.entry;
      // A patrolling guard keeps a move_angle of 0, whatever direction its path takes.
      EXPECT_EQ(V(guard, "move_angle"), 0) << p.entry;
      // The runtime keeps a path position in single precision.
      EXPECT_NEAR(PathPosition(guard), p.position < 0 ? 0 : p.position, 1e-6) << p.entry;
      // The test's paths begin at x = 2 * path and y = 1000 - path, so path 286 begins at (572,
      // 714). The guard returns to that first point even when it starts further along: one at
      // position 0.5 has the same return_x as one at 0.
      EXPECT_EQ(V(guard, "return_x"), 2 * p.path) << p.entry << ": the first point of its path";
      EXPECT_EQ(V(guard, "return_y"), 1000 - p.path) << p.entry;
    }
    for (const Posted& p : posts) {
      EXPECT_EQ(V(Entry(p.entry), "move_angle"), p.angle) << p.entry;
      // The sprite follows the facing through the Create's idle list: 270 gives 30 + 3 = 33 and 90
      // gives 31. An entry that turned the guard but kept the old sprite would fail here.
      EXPECT_EQ(Entry(p.entry)->sprite_index, 30 + p.angle / 90) << p.entry;
    }
  }
};

// Every room starts on its placed objects without a runtime error, whatever dim_music holds.
TEST_F(Chapter9To12RoomsTest, EveryRoomStartsWithoutAnError) {
  for (const std::string& room : AllRooms()) {
    for (double dim : {1.0, 0.0}) {
      SCOPED_TRACE(testing::Message() << room << " dim_music " << dim);
      // The reset belongs inside the inner loop, because starting a room can clear dim_music and
      // the second pass would then not begin from the value it names.
      ResetGlobals(dim);
      Enter(room);
      EXPECT_EQ(game.LastError(), "");
      Leave();
    }
  }
}

// ---- the room audio over the fade flags ---------------------------------------------------------

enum class Form { Ride, Floor, Hub, TwoBranch, HubNoElse, Apartment };
// One row of the audio table. The form says which fades restart what: a Ride leaves ambience
// alone, a Floor restarts music and ambience together when dim_music is 1, a Hub can also restart
// ambience by itself, and an Apartment restarts ambience unconditionally. The test expects the
// same of Hub and TwoBranch, and the same of Floor and HubNoElse.
struct AudioCase {
  const char* room;
  int entry;
  Form form;
  // The sounds expected when each track restarts. A Ride has 0 for ambience, and that number is
  // never compared because a Ride never restarts it.
  double music, ambience;
  double act;        // current_act afterwards (4: kept)
  double character;  // afterwards (54: kept)
  bool level;        // current_level := the room
};
// Rows with act 4 or character 54 expect the reset values back, or the same values written again.
// rm_10_2 and rm_11_2 leave current_level as it was, so it stays at 2 after the reset.
const AudioCase kAudio[] = {
    {"rm_9_train_2", 0, Form::Ride, 190, 0, 4, 54, true},
    {"rm_9_4", 1, Form::Apartment, 190, 220, 4, 56, true},
    {"rm_10_0_1", 0, Form::Hub, 179, 224, 6, 54, true},
    {"rm_10_0_2", 0, Form::Hub, 179, 220, 8, 54, true},
    {"rm_10_0_3", 0, Form::HubNoElse, 179, 220, 8, 54, true},
    {"rm_10_0_4", 1, Form::Apartment, 190, 220, 4, 56, true},
    {"rm_10_train", 0, Form::Ride, 190, 0, 4, 54, true},
    {"rm_10_1", 0, Form::Floor, 192, 227, 4, 56, true},
    {"rm_10_2", 0, Form::Floor, 192, 227, 4, 56, false},
    {"rm_11_train_1", 0, Form::Ride, 190, 0, 4, 54, true},
    {"rm_11_1", 0, Form::Floor, 191, 229, 4, 56, true},
    {"rm_11_2", 0, Form::Floor, 191, 229, 4, 56, false},
    {"rm_11_train_2", 0, Form::Ride, 179, 0, 4, 54, true},
    {"rm_12_0_0", 0, Form::Hub, 179, 220, 8, 54, true},
    {"rm_12_0_1", 0, Form::HubNoElse, 179, 220, 8, 54, true},
    {"rm_12_0_2", 0, Form::HubNoElse, 179, 220, 8, 54, true},
    {"rm_12_train_1", 0, Form::Ride, 179, 0, 4, 54, true},
    {"rm_12_0_3", 0, Form::TwoBranch, 179, 224, 4, 54, true},
    {"rm_12_0_4", 0, Form::Floor, 179, 224, 4, 54, true},
    {"rm_12_0_5", 0, Form::Floor, 179, 224, 4, 55, true},
    {"rm_12_0_6", 0, Form::TwoBranch, 179, 224, 4, 54, true},
    {"rm_12_train_2", 0, Form::Ride, 179, 0, 4, 54, true},
    {"rm_12_1", 0, Form::Floor, 184, 228, 4, 54, true},
};

TEST_F(Chapter9To12RoomsTest, RoomAudioRestartsOnlyWhatThePreviousRoomFadedOut) {
  for (const AudioCase& c : kAudio) {
    // dim_music, dim_ambience on entry.
    for (const auto& [dimMusic, dimAmbience] : std::vector<std::pair<double, double>>{{1, 1}, {0, 1}, {0, 0}}) {
      SCOPED_TRACE(testing::Message() << c.room << " dim_music " << dimMusic << " dim_ambience " << dimAmbience);
      ResetGlobals(dimMusic);
      // Set after ResetGlobals, which takes only the dim_music value, so that the reset cannot
      // replace it.
      game.SetGlobal("dim_ambience", dimAmbience);
      // Mark has to come before Enter, as Since reports the calls made from the mark on and the
      // room's calls happen during Enter.
      Mark();
      Enter(c.room);
      ASSERT_EQ(game.LastError(), "");
      EXPECT_EQ(G("current_act"), c.act);
      EXPECT_EQ(G("character"), c.character);
      EXPECT_EQ(G("current_level"), c.level ? IndexOf(c.room) : 2);
      const bool hubElse = c.form == Form::Hub || c.form == Form::TwoBranch;
      const bool ambienceAlways = c.form == Form::Apartment;
      const bool musicRestarts = dimMusic == 1;
      // Three ways lead to an ambience restart. With flags (0, 1) a Hub takes the last one and
      // starts its ambience alone, while a Floor starts nothing and leaves dim_ambience at 1. With
      // (0, 0) only an Apartment still restarts it. With (1, 1) all forms but Ride do.
      const bool ambienceRestarts = ambienceAlways || (musicRestarts && c.form != Form::Ride) ||
                                    (!musicRestarts && hubElse && dimAmbience == 1);
      // Each inner list holds the arguments of one audio_play_sound_on call: emitter, sound, loop
      // and priority. Music goes to emitter 1 and ambience to emitter 3. The comparison includes
      // the order of the calls, which is why the Apartment is built separately.
      std::vector<std::vector<double>> plays;
      if (musicRestarts && c.form == Form::Apartment) {
        // The apartment's ambience comes first, the music after its test.
        plays = {{3, c.ambience, 1, 300}, {1, c.music, 1, 300}};
      } else {
        if (musicRestarts) plays.push_back({1, c.music, 1, 300});
        if (ambienceRestarts) plays.push_back({3, c.ambience, 1, 300});
      }
      EXPECT_EQ(Since("audio_play_sound_on"), plays);
      // 187 and 188 are the tracks set by the reset, so finding them means that nothing was
      // started in their place.
      EXPECT_EQ(G("music_track"), musicRestarts ? c.music : 187);
      EXPECT_EQ(G("ambience_track"), ambienceRestarts ? c.ambience : 188);
      EXPECT_EQ(G("dim_music"), 0);
      // A fade flag is cleared by the restart that answers it. Where the ambience is not restarted
      // the flag keeps its value, and the next room can still act on it.
      EXPECT_EQ(G("dim_ambience"), ambienceRestarts ? 0 : dimAmbience);
      if (ambienceRestarts) {
        EXPECT_EQ(G("ambience_volume"), 0);
        EXPECT_EQ(G("ambience_fade_in"), 1);
      }
      if (musicRestarts) {
        // Rides and apartments start the music at volume 0 and fade it in. The other forms start
        // it at 0.3 with no fade.
        const bool fromSilence = c.form == Form::Ride || c.form == Form::Apartment;
        EXPECT_NEAR(G("music_volume"), fromSilence ? 0 : 0.3, 1e-12);
        EXPECT_EQ(G("music_fade_in"), fromSilence ? 1 : 0);
        // An apartment does not touch the sound group when it restarts the music, so the volume of
        // 0.4 and dim_sound of 1 from the reset remain. The other forms bring sound back from 0
        // with a fade.
        const bool sound = c.form != Form::Apartment;
        EXPECT_EQ(G("sound_volume"), sound ? 0 : 0.4);
        EXPECT_EQ(G("sound_fade_in"), sound ? 1 : 0);
        EXPECT_EQ(G("dim_sound"), sound ? 0 : 1);
      } else {
        // Without a music restart these are the reset values, also when a hub restarted its
        // ambience alone.
        EXPECT_EQ(G("music_volume"), 0.1);
        EXPECT_EQ(G("sound_volume"), 0.4);
        EXPECT_EQ(G("dim_sound"), 1);
      }
      // The mouse is centred by the branch that restarts something, but not by an apartment's
      // unconditional ambience. For rm_9_4 that makes two calls with flags (1, 1), one from the
      // music branch and one from the player's start, and one call with (0, 0).
      const bool centred = musicRestarts || (hubElse && dimAmbience == 1);
      // Vudodu's start in the apartments centres the mouse too, under keyboard and mouse.
      const size_t others = std::string(c.room) == "rm_10_0_4" || std::string(c.room) == "rm_9_4" ? 1 : 0;
      EXPECT_EQ(Since("window_mouse_set").size(), (centred ? 1u : 0u) + others);
      Leave();
    }
  }
}

TEST_F(Chapter9To12RoomsTest, TheTitleCardAlwaysAsksTheNextRoomForItsAmbience) {
  for (double dim : {1.0, 0.0}) {
    SCOPED_TRACE(dim);
    ResetGlobals(dim);
    // Starting from 0 makes the expected 1 proof that the card raised the flag itself.
    game.SetGlobal("dim_ambience", 0);
    Mark();
    Enter("rm_10_0_0");
    CInstance* card = Entry(0);
    EXPECT_EQ(T(card, "text1"), " November 23, 2048");
    EXPECT_EQ(T(card, "text2"), "Manhattan");
    EXPECT_EQ(V(card, "first_room"), 0);
    EXPECT_EQ(G("dim_ambience"), 1);
    // With dim_music at 1 the card starts track 179 at volume 0 with a fade-in and centres the
    // mouse once. With 0 the track, volume and fade from the reset stay and the mouse is not
    // moved.
    EXPECT_EQ(G("music_track"), dim == 1 ? 179 : 187);
    EXPECT_EQ(G("music_volume"), dim == 1 ? 0 : 0.1);
    EXPECT_EQ(G("music_fade_in"), dim == 1 ? 1 : 0);
    EXPECT_EQ(Since("window_mouse_set").size(), dim == 1 ? 1u : 0u);
    EXPECT_EQ(G("current_act"), 4);
    EXPECT_EQ(G("current_level"), 2);
    // The hub after it restarts at least its ambience.
    Leave();
    // The globals are deliberately not reset here: the hub must run on the flags the card left
    // behind. In the pass with dim_music 0, the raised dim_ambience sends the hub into its
    // ambience-only branch, which starts 224 and clears the flag.
    Mark();
    Enter("rm_10_0_1");
    EXPECT_EQ(G("ambience_track"), 224);
    EXPECT_EQ(G("dim_ambience"), 0);
    Leave();
  }
}

TEST_F(Chapter9To12RoomsTest, RidesAndMenusSetTheirTextsFlagsAndCharacter) {
  struct Ride {
    const char* room;
    // Only the first ride raises the sound flag. The others are expected to leave it at 0.
    double soundFlag;
    const char* origin;
    const char* destination;
  };
  for (const Ride& r : {Ride{"rm_9_train_2", 1, "The Tombs", "Vudodu's Apartment"},
                        Ride{"rm_10_train", 0, "Vudodu's Apartment", "Red Lady Club"},
                        Ride{"rm_11_train_1", 0, "Red Lady Club", "Veve Deza's Safehouse"},
                        Ride{"rm_11_train_2", 0, "Veve Deza's Safehouse", "Dodor's Apartment"},
                        Ride{"rm_12_train_1", 0, "Dodor's Apartment", "Vaz's Workshop"},
                        Ride{"rm_12_train_2", 0, "Vaz's Workshop", "Zirozu-Krauss Data Center"}}) {
    SCOPED_TRACE(r.room);
    Enter(r.room);
    CInstance* train = Entry(1);
    EXPECT_EQ(V(train, "dim_music_flag"), 0);
    EXPECT_EQ(V(train, "dim_sound_flag"), r.soundFlag);
    EXPECT_EQ(V(train, "dim_ambience_flag"), 1) << "written or kept from the Create";
    // The Create leaves 60, so 180 shows that the entry wrote the alarm.
    EXPECT_EQ(V(train, "alarm_time"), 180);
    EXPECT_EQ(T(train, "origin_text"), r.origin);
    EXPECT_EQ(T(train, "destination_text"), r.destination);
    Leave();
  }
  for (const auto& [room, character] : std::vector<std::pair<const char*, double>>{
           {"rm_upgrade_menu_10", 56}, {"rm_talent_menu_10", 56}, {"rm_upgrade_menu_11", 56},
           {"rm_talent_menu_11", 56}, {"rm_upgrade_menu_12", 55}, {"rm_talent_menu_12", 55}}) {
    // Put back to 54 before each menu. No menu expects 54, so a menu that wrote nothing could not
    // pass on the value left by the one before it.
    game.SetGlobal("character", 54);
    Enter(room);
    EXPECT_EQ(G("character"), character) << room;
    Leave();
  }
}

// ---- chapter 9's end ----------------------------------------------------------------------------

TEST_F(Chapter9To12RoomsTest, TheTombsMarkZezsObjectiveDressHimAndEndOnTheNextLevel) {
  Enter("rm_9_3");
  ASSERT_EQ(game.LastError(), "");
  // ds_grid_get takes the column before the row, so this is column 2 of row 17. The entry marks
  // the temporary checkpoint grid; rm_11_3 does the same on row 21.
  EXPECT_EQ(game.Call("ds_grid_get", {game.Global("objective_grid_checkpoint_temp"), 2, 17}).real(), 1);
  EXPECT_EQ(V(Entry(1), "left_door_sprite"), 907);
  EXPECT_EQ(Entry(1)->sprite_index, 922);
  EXPECT_EQ(Entry(2)->sprite_index, 33);
  EXPECT_EQ(V(Entry(3), "cinematic_flag"), 1);
  CInstance* zez = Entry(4);
  // All four facings hold the same sprite, so he looks the same whichever way he turns. The
  // Create's 30 to 33 must be gone from the list and not just followed by the new ones.
  EXPECT_THAT(game.ListItems(game.Get(zez, "sprite_list_idle")), ElementsAre(799, 799, 799, 799));
  EXPECT_THAT(game.ListItems(game.Get(zez, "sprite_list")), ElementsAre(799, 799, 799, 799));
  EXPECT_EQ(V(zez, "sprite_body"), 795);
  EXPECT_EQ(V(zez, "sprite_death"), 794);
  EXPECT_EQ(zez->sprite_index, 799);
  CInstance* talk = Entry(5);
  EXPECT_EQ(V(talk, "object_follow"), 130);
  EXPECT_EQ(V(talk, "spawn_dim"), 1);
  EXPECT_EQ(V(talk, "restart_game"), 0) << "on to the next level, not a restart";
  EXPECT_EQ(T(talk, "section"), "level9_end");
  EXPECT_EQ(V(talk, "portrait_sprite_npc"), 902);
  EXPECT_EQ(V(talk, "portrait_sprite_player"), 886);
  EXPECT_EQ(T(talk, "npc_name"), "Zez");
  EXPECT_EQ(T(talk, "player_name"), "Vudodu");
  // These flags are 1 from the Create already, so the check guards against an entry clearing them.
  for (const char* flag : {"dim_music_flag", "dim_sound_flag", "dim_ambience_flag"}) EXPECT_EQ(V(talk, flag), 1);
  EXPECT_EQ(V(talk, "alarm_time"), 180);
  CInstance* vudodu = Entry(6);
  for (const char* flag : {"q_draw", "e_draw", "f_draw", "p_draw", "gun_draw", "menu_draw"}) {
    EXPECT_EQ(V(vudodu, flag), 0) << flag;
  }
  EXPECT_EQ(V(vudodu, "state"), 10);
  EXPECT_EQ(V(vudodu, "ammo_clip"), 99);
}

TEST_F(Chapter9To12RoomsTest, ZezStaysInTheApartmentOnlyIfVudodoTookHimAlong) {
  for (const char* choice : {"0", "1"}) {
    SCOPED_TRACE(choice);
    // The choice has to be set before Enter, because the entries act on it while the room starts.
    // With "0" the room keeps one doodad and one speech trigger; with "1" neither is left.
    SetChoice9(choice);
    Enter("rm_9_4");
    ASSERT_EQ(game.LastError(), "");
    const bool left = std::string(choice) == "1";
    EXPECT_EQ(game.Instances("obj_dodor_doodad").size(), left ? 0u : 1u);
    EXPECT_EQ(game.Instances("o_speech_trigger").size(), left ? 0u : 1u);
    if (!left) {
      // The counts above are EXPECTs and do not stop the test, so at() is used: on an empty list
      // it throws where an index would read past the end.
      EXPECT_EQ(game.Instances("obj_dodor_doodad").at(0)->sprite_index, 799);
      CInstance* talk = game.Instances("o_speech_trigger").at(0);
      EXPECT_EQ(T(talk, "section"), "level9_end_2");
      EXPECT_EQ(T(talk, "npc_name"), "Zez");
      EXPECT_EQ(T(talk, "player_name"), "Vudodu");
      EXPECT_EQ(V(talk, "portrait_sprite_npc"), 902);
      EXPECT_EQ(V(talk, "portrait_sprite_player"), 886);
      EXPECT_EQ(V(talk, "object_follow"), 57) << "kept from the trigger's Create";
    }
    Leave();
  }
}

TEST_F(Chapter9To12RoomsTest, TheApartmentsLightsBoxPlayerAndExit) {
  for (double controller : {0.0, 1.0}) {
    SCOPED_TRACE(controller);
    ResetGlobals(0);
    game.SetGlobal("controller", controller);
    // With both dim flags at 0 nothing asks for a restart, so an ambience of 220 shows that the
    // apartment starts it regardless. It also means that any mouse call counted below comes from
    // the player's start and not from the music branch.
    game.SetGlobal("dim_ambience", 0);
    Mark();
    Enter("rm_9_4");
    // The ambience restarts whatever the flags; the mouse is centred only for the player's start
    // under keyboard and mouse.
    EXPECT_EQ(G("ambience_track"), 220);
    EXPECT_EQ(Since("window_mouse_set").size(), controller == 0 ? 1u : 0u);
    CInstance* vudodu = Entry(3);
    EXPECT_EQ(V(vudodu, "move_angle"), 270);
    EXPECT_EQ(vudodu->sprite_index, 33);
    EXPECT_EQ(Entry(0)->sprite_index, 33);
    for (int n : {2, 4}) {
      // Colours are packed as red + green * 256 + blue * 65536, so this one is 250 + 48384 +
      // 3080192 = 3128826. Swapping red and blue would give a different number.
      EXPECT_EQ(V(Entry(n), "color"), 250 + 189 * 256 + 47 * 65536) << n;
      EXPECT_DOUBLE_EQ(V(Entry(n), "alpha"), 0.6) << n;
    }
    for (const auto& [n, colour] : std::vector<std::pair<int, double>>{{6, 74 + 70 * 256 + 84 * 65536},
                                                                       {7, 63 + 216 * 256 + 131 * 65536},
                                                                       {8, 63 + 216 * 256 + 131 * 65536},
                                                                       {9, 74 + 70 * 256 + 84 * 65536}}) {
      EXPECT_EQ(V(Entry(n), "color"), colour) << n;
      EXPECT_DOUBLE_EQ(V(Entry(n), "alpha"), 0.6) << n << ": the light's own alpha";
    }
    EXPECT_EQ(V(Entry(5), "dim_music_flag"), 1);
    EXPECT_EQ(V(Entry(5), "dim_ambience_flag"), 1);
    EXPECT_EQ(V(Entry(5), "dim_sound_flag"), 0);
    CInstance* box = Entry(10);
    EXPECT_THAT(ListTexts(game.Get(box, "message_list")), ElementsAre("\"I'd better get some sleep.\""));
    EXPECT_EQ(V(box, "messages_to_write"), 1);
    // The length counts the two quotation marks as well: 26 characters of text and 2 quotes make
    // 28.
    EXPECT_EQ(V(box, "message_length"), 28);
    EXPECT_EQ(T(box, "portrait_name"), "Vudodu");
    EXPECT_EQ(V(box, "portrait_sprite"), 886);
    for (const char* flag : {"q_draw", "e_draw", "f_draw", "p_draw", "gun_draw", "menu_draw"}) EXPECT_EQ(V(box, flag), 0);
    Leave();
  }
}

// ---- chapter 10's hubs and apartment ------------------------------------------------------------

TEST_F(Chapter9To12RoomsTest, ZivsLeadAndTheTalksWithDodor) {
  Enter("rm_10_0_1");
  EXPECT_EQ(V(Entry(1), "dim_delay"), 60);
  for (int n = 2; n <= 9; ++n) EXPECT_DOUBLE_EQ(V(Entry(n), "alpha"), 0.6) << n;
  EXPECT_EQ(V(Entry(10), "color"), 104 + 249 * 256 + 239 * 65536);
  EXPECT_EQ(V(Entry(11), "color"), 65280);
  CInstance* box = Entry(12);
  const std::vector<std::string> lines = ListTexts(game.Get(box, "message_list"));
  // An ASSERT, because lines[1] is read below.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(V(box, "messages_to_write"), 3);
  // 83 is not the length of the line compared below, which has 61 characters with its quotes.
  EXPECT_EQ(V(box, "message_length"), 83);
  EXPECT_EQ(lines[1], "\"Apartment 68F. It should be the third elevator on the left.\"");
  EXPECT_EQ(T(box, "portrait_name"), "Ziv");
  EXPECT_EQ(V(Entry(14), "allow_dermal"), 0);
  EXPECT_EQ(V(Entry(14), "allow_stealth"), 0) << "only the dermal flag is written";
  EXPECT_EQ(V(Entry(15), "dim_ambience_flag"), 1);
  Leave();

  Enter("rm_10_0_2");
  CInstance* ziv = Entry(13);
  // This entry breaks the usual pairing of angle and sprite: 270 would give 33 by the idle list's
  // order, yet 31 is expected. Correcting the sprite to match the angle would fail the next check.
  EXPECT_EQ(V(ziv, "move_angle"), 270);
  EXPECT_EQ(ziv->sprite_index, 31) << "the up-facing idle sprite, as the entry gives it";
  EXPECT_EQ(V(ziv, "has_shot"), 1);
  EXPECT_EQ(V(ziv, "stop_moving"), 0);
  for (int n = 7; n <= 12; ++n) EXPECT_EQ(T(Entry(n), "color"), "yellow") << n;
  for (int n = 3; n <= 6; ++n) EXPECT_DOUBLE_EQ(V(Entry(n), "alpha"), 0.6) << n;
  CInstance* talk = Entry(14);
  EXPECT_EQ(T(talk, "section"), "level10_start_1");
  EXPECT_EQ(V(talk, "object_follow"), 276);
  EXPECT_EQ(V(talk, "restart_game"), 0);
  EXPECT_EQ(V(talk, "activate_time"), 60) << "the trigger's own delay";
  for (const char* flag : {"dim_music_flag", "dim_sound_flag", "dim_ambience_flag"}) EXPECT_EQ(V(talk, flag), 0);
  CInstance* walker = Entry(15);
  // The first point of path 11 is at x = 2 * 11 = 22, by the same rule ExpectFloor uses.
  EXPECT_EQ(B(walker, "x"), 22) << "at path 11's first point";
  EXPECT_DOUBLE_EQ(PathPosition(walker), 0);
  // An end action of 0 stops the instance at the end of its path, so it does not start over.
  EXPECT_EQ(B(walker, "path_endaction"), 0);
  Leave();

  Enter("rm_10_0_3");
  EXPECT_EQ(Entry(13)->sprite_index, 32);
  // Here the entry replaces the trigger's default of 60, unlike in rm_10_0_2, where the default
  // stays.
  EXPECT_EQ(V(Entry(14), "activate_time"), 180);
  EXPECT_EQ(T(Entry(14), "section"), "level10_start_2");
  EXPECT_EQ(V(Entry(15), "create_snap"), 1);
  EXPECT_EQ(Entry(15)->sprite_index, 68);
  Leave();
}

TEST_F(Chapter9To12RoomsTest, TheApartmentHandsTheChapterToAHiddenVudodu) {
  for (double controller : {0.0, 1.0}) {
    SCOPED_TRACE(controller);
    ResetGlobals(0);
    game.SetGlobal("controller", controller);
    // The mark is set anew for each controller value, so calls from the first pass are not counted
    // in the second.
    Mark();
    Enter("rm_10_0_4");
    EXPECT_EQ(Since("window_mouse_set").size(), controller == 0 ? 1u : 0u);
    CInstance* vudodu = Entry(3);
    // visible and image_speed are built-ins, so they go through B. The image speed of 0.5 equals
    // the actor's image_speed_def.
    EXPECT_EQ(B(vudodu, "visible"), 0);
    EXPECT_EQ(V(vudodu, "state"), 13);
    EXPECT_EQ(vudodu->sprite_index, 33);
    EXPECT_DOUBLE_EQ(B(vudodu, "image_speed"), 0.5);
    CInstance* talk = Entry(2);
    EXPECT_EQ(T(talk, "section"), "level10_start_3");
    EXPECT_EQ(V(talk, "spawn_dim"), 0);
    EXPECT_EQ(V(talk, "object_follow"), 57);
    EXPECT_EQ(V(Entry(4), "alarm_time"), 120);
    EXPECT_EQ(V(Entry(4), "dim_ambience_flag"), 1);
    EXPECT_EQ(V(Entry(4), "dim_music_flag"), 0);
    for (int n : {5, 6}) EXPECT_EQ(V(Entry(n), "color"), 250 + 189 * 256 + 47 * 65536) << n;
    Leave();
  }
}

// ---- the mission floors ------------------------------------------------------------------------

TEST_F(Chapter9To12RoomsTest, TheClubsFirstFloor) {
  // Guards that share a path are spread along it by their positions: four on path 290 start a
  // quarter apart, and three on path 295 at about a third. Equal positions would put them on top
  // of each other.
  ExpectFloor("rm_10_1",
              {{6, 286, 0}, {7, 290, 0}, {8, 290, 0.25}, {9, 290, 0.5}, {10, 290, 0.75}, {11, 292, 0}, {12, 292, 0.5},
               {13, 293, 0}, {14, 293, 0.5}, {15, 291, 0}, {20, 286, 0.5}, {21, 287, -1}, {22, 296, 0.75},
               {25, 284, -1}, {27, 285, -1}, {31, 288, -1}, {32, 289, -1}, {40, 294, 0}, {41, 294, 0.5},
               {43, 295, 0.66}, {44, 295, 0.33}, {45, 295, 0.99}},
              {{23, 270}, {24, 0}, {26, 90}, {28, 90}, {29, 180}, {30, 270}, {33, 270}, {34, 0}, {35, 90},
               {36, 180}, {37, 90}, {38, 180}, {39, 270}, {42, 90}});
  EXPECT_EQ(V(Entry(1), "blinking_sprite"), 753);
  EXPECT_EQ(V(Entry(1), "uplink_node_on"), 751);
  EXPECT_EQ(Entry(1)->sprite_index, 752);
  EXPECT_EQ(V(Entry(2), "health_energy_flag"), 1);
  for (int n = 3; n <= 5; ++n) {
    EXPECT_EQ(V(Entry(n), "left_door_sprite"), 917) << n;
    EXPECT_EQ(V(Entry(n), "right_door_sprite"), 918) << n;
    EXPECT_EQ(Entry(n)->sprite_index, 919) << n;
  }
  // The body sprite lies three after the floor sprite: 542 gives 545 and 546 gives 549. Entry 18
  // is the one turret here with the other pair.
  for (const auto& [n, first] : std::vector<std::pair<int, double>>{{16, 542}, {17, 542}, {18, 546}, {19, 542}}) {
    EXPECT_EQ(V(Entry(n), "sprite_turret_floor"), first) << n;
    EXPECT_EQ(V(Entry(n), "sprite_turret_body_floor"), first + 3) << n;
  }
  for (int n : {46, 47}) EXPECT_EQ(V(Entry(n), "diagonal"), 1) << n;
}

TEST_F(Chapter9To12RoomsTest, TheClubsSecondFloorWithDezasDatapadAndTheExcerpt) {
  ExpectFloor("rm_10_2",
              {{4, 305, 0}, {6, 303, 0.66}, {7, 303, 0.33}, {8, 303, 0.99}, {9, 298, -1}, {10, 299, -1},
               {11, 306, 0}, {12, 306, 0.5}, {13, 308, -1}, {22, 302, 0.99}, {23, 302, 0.51}, {25, 301, 0},
               {26, 300, 0}, {37, 297, 0}, {42, 304, 0}},
              {{21, 270}, {24, 270}, {27, 180}, {28, 0}, {29, 270}, {30, 270}, {31, 270}, {32, 90}, {33, 90},
               {34, 0}, {35, 270}, {36, 180}, {38, 270}, {39, 0}, {40, 270}, {41, 90}});
  // The Create sets 1, so -1 shows that the entry reversed the camera's turn.
  EXPECT_EQ(V(Entry(14), "rotate_direction"), -1);
  CInstance* pad = Entry(19);
  EXPECT_EQ(V(pad, "objective_y"), 19);
  const std::vector<std::string> lines = ListTexts(game.Get(pad, "message_list"));
  ASSERT_EQ(lines.size(), 2u);
  // The sizes pin the long texts without repeating them here. They count bytes, including the
  // quotation marks: the second line is 75 characters plus 2 quotes.
  EXPECT_EQ(lines[0].size(), 101u);
  EXPECT_EQ(lines[1].size(), 77u);
  EXPECT_EQ(lines[1], "\"Hmm... looks like Deza has a safehouse on Pell Street. That's my next stop.\"");
  EXPECT_EQ(T(pad, "portrait_name"), "Vudodu");
  EXPECT_EQ(pad->sprite_index, 741);
  CInstance* lore = Entry(20);
  EXPECT_EQ(T(lore, "_string").size(), 1538u);
  EXPECT_EQ(T(lore, "_string_1").size(), 828u);
  // The full text is its two parts with a newline, a space and a newline between them, so the
  // sizes add up as 828 + 3 + 707 = 1538. Editing one part means changing the full text and both
  // sizes with it.
  EXPECT_EQ(T(lore, "_string"), T(lore, "_string_1") + "\n \n" + T(lore, "_string_3"));
  EXPECT_EQ(T(lore, "_title"), "[Excerpt From Research Journal]");
}

TEST_F(Chapter9To12RoomsTest, TheSafehousesTwoFloors) {
  ExpectFloor("rm_11_1",
              {{4, 316, 0}, {5, 310, -1}, {6, 319, 0}, {7, 320, 0.5}, {8, 317, -1}, {9, 318, -1}, {10, 314, -1},
               {11, 313, -1}, {12, 325, -1}, {76, 309, 0}, {79, 311, -1}, {80, 312, -1}, {83, 315, 0},
               {84, 323, -1}, {85, 322, -1}, {92, 324, -1}, {93, 327, -1}, {94, 320, -1}, {95, 326, -1},
               {96, 321, -1}},
              {{75, 270}, {77, 180}, {78, 270}, {81, 270}, {82, 270}, {86, 180}, {87, 90}, {88, 270}, {89, 180},
               {90, 270}, {91, 270}});
  EXPECT_EQ(V(Entry(13), "health_energy_flag"), 1);
  for (int n = 14; n <= 74; ++n) {
    // Entries 14 to 74 are all lights. The middle run, 45 to 69, has the second colour and the
    // weaker alpha of 0.4; those on either side have 32896 and 0.6.
    const bool teal = n >= 45 && n <= 69;
    EXPECT_EQ(V(Entry(n), "color"), teal ? 8421376 : 32896) << n;
    EXPECT_DOUBLE_EQ(V(Entry(n), "alpha"), teal ? 0.4 : 0.6) << n;
  }
  // ExpectFloor enters a room but does not leave it, so the first floor has to be left before the
  // second is checked.
  Leave();
  ExpectFloor("rm_11_2",
              {{4, 328, 0}, {5, 343, 0}, {6, 333, -1}, {7, 338, -1}, {8, 339, -1}, {9, 335, 0}, {10, 332, -1},
               {11, 340, -1}, {85, 330, -1}, {86, 331, -1}, {87, 334, 0.5}, {88, 336, 0.5}, {89, 336, 0},
               {90, 337, 0.75}, {91, 337, 0.25}, {92, 329, -1}, {95, 341, -1}, {96, 344, -1}, {100, 342, 0}},
              {{82, 270}, {83, 0}, {84, 0}, {93, 270}, {94, 90}, {97, 0}, {98, 270}, {99, 0}, {101, 90}});
  EXPECT_EQ(V(Entry(12), "dim_music_flag"), 1);
  for (int n = 13; n <= 81; ++n) {
    // Three runs of lights follow one another: 13 to 50, 51 to 79, and the last two, 80 and 81.
    // The final pair has its own colour but goes back to the alpha of the first run, hence the
    // same nested choice for both values.
    const double colour = n <= 50 ? 32896 : n <= 79 ? 8421376 : 16776960;
    EXPECT_EQ(V(Entry(n), "color"), colour) << n;
    EXPECT_DOUBLE_EQ(V(Entry(n), "alpha"), n <= 50 ? 0.6 : n <= 79 ? 0.4 : 0.6) << n;
  }
  for (int n : {1, 2}) EXPECT_EQ(Entry(n)->sprite_index, 922) << n;
}

TEST_F(Chapter9To12RoomsTest, TheDataCentersFirstFloor) {
  ExpectFloor("rm_12_1",
              {{4, 349, -1}, {5, 348, -1}, {6, 347, -1}, {7, 356, -1}, {8, 350, -1}, {9, 351, -1}, {12, 352, -1},
               {15, 353, 0}, {16, 353, 0.5}, {17, 354, 0.5}, {18, 354, 0}, {26, 345, -1}, {27, 346, -1},
               {43, 357, -1}},
              {{10, 0}, {13, 270}, {14, 270}, {19, 90}, {21, 270}, {24, 270}, {25, 180}, {32, 270}, {33, 90},
               {34, 270}, {35, 180}, {36, 0}, {37, 0}, {38, 0}, {39, 270}, {40, 270}, {41, 270}, {42, 0}});
  // ExpectFloor resets the character to 54 before entering, so an entry that chose another one
  // would show here.
  EXPECT_EQ(G("character"), 54) << "the floor keeps the character of the menus";
  for (int n : {3, 11, 20, 22, 23}) EXPECT_EQ(V(Entry(n), "sprite_turret_floor"), 538) << n;
  EXPECT_EQ(Entry(2)->sprite_index, 926);
  EXPECT_EQ(V(Entry(28), "health_energy_flag"), 1);
  for (int n : {29, 30}) {
    EXPECT_EQ(V(Entry(n), "color"), 8421376) << n;
    EXPECT_DOUBLE_EQ(V(Entry(n), "alpha"), 0.6) << n;
  }
  CInstance* lore = Entry(31);
  EXPECT_EQ(T(lore, "_string").size(), 1805u);
  EXPECT_EQ(T(lore, "_string_1").size(), 829u);
  // The second part has to end in an ellipsis. substr throws if the text is shorter than three
  // characters, because the subtraction wraps round.
  EXPECT_EQ(T(lore, "_string_3").substr(T(lore, "_string_3").size() - 3), "...");
}

// ---- chapter 11's end and chapter 12's scenes ---------------------------------------------------

TEST_F(Chapter9To12RoomsTest, DezasConfrontation) {
  Enter("rm_11_3");
  ASSERT_EQ(game.LastError(), "");
  // Column 2 of row 21 in the temporary checkpoint grid, the counterpart of row 17 in rm_9_3.
  EXPECT_EQ(game.Call("ds_grid_get", {game.Global("objective_grid_checkpoint_temp"), 2, 21}).real(), 1);
  EXPECT_EQ(Entry(1)->sprite_index, 30);
  CInstance* talk = Entry(2);
  EXPECT_EQ(V(talk, "object_follow"), 129);
  EXPECT_EQ(V(talk, "spawn_dim"), 1);
  EXPECT_EQ(V(talk, "restart_game"), 0);
  EXPECT_EQ(T(talk, "section"), "level11_end");
  EXPECT_EQ(V(talk, "portrait_sprite_npc"), 900);
  EXPECT_EQ(T(talk, "npc_name"), "Deza");
  EXPECT_EQ(V(talk, "alarm_time"), 180);
  for (const char* flag : {"dim_music_flag", "dim_sound_flag", "dim_ambience_flag"}) EXPECT_EQ(V(talk, flag), 1);
  CInstance* deza = Entry(3);
  // As with Zez in rm_9_3, one sprite fills all four facings and the Create's entries are gone.
  EXPECT_THAT(game.ListItems(game.Get(deza, "sprite_list")), ElementsAre(796, 796, 796, 796));
  EXPECT_EQ(V(deza, "sprite_body"), 798);
  EXPECT_EQ(V(deza, "sprite_death"), 797);
  EXPECT_EQ(V(Entry(4), "color"), 8421376);
  EXPECT_DOUBLE_EQ(V(Entry(4), "alpha"), 0.4);
  EXPECT_EQ(V(Entry(7), "state"), 10);
  EXPECT_EQ(G("music_track"), 187) << "no entry here touches the music";
}

TEST_F(Chapter9To12RoomsTest, DodorsApartmentScenesOfChapter12) {
  Enter("rm_12_0_0");
  EXPECT_EQ(Entry(13)->sprite_index, 196);
  EXPECT_EQ(Entry(14)->sprite_index, 71);
  // The Create sets 1, so the entry has switched this trigger off.
  EXPECT_EQ(V(Entry(14), "activate_trigger"), 0);
  CInstance* vudodu = Entry(15);
  for (const char* flag : {"q_draw", "e_draw", "f_draw", "p_draw", "gun_draw", "menu_draw"}) EXPECT_EQ(V(vudodu, flag), 0);
  EXPECT_EQ(V(vudodu, "state"), 0) << "the HUD switches only";
  CInstance* talk = Entry(16);
  EXPECT_EQ(T(talk, "section"), "level12_start_1");
  EXPECT_EQ(V(talk, "object_follow"), 274);
  EXPECT_EQ(T(talk, "npc_name"), "Ziv");
  EXPECT_EQ(V(talk, "spawn_dim"), 1);
  EXPECT_EQ(V(talk, "restart_game"), 0);
  // Cleared by the entry, as the trigger's Create leaves it at 1.
  EXPECT_EQ(V(talk, "dim_ambience_flag"), 0);
  EXPECT_EQ(V(talk, "activate_time"), 60);
  Leave();

  Enter("rm_12_0_1");
  EXPECT_EQ(Entry(11)->sprite_index, 158);
  EXPECT_EQ(Entry(12)->sprite_index, 31);
  EXPECT_EQ(V(Entry(10), "object_follow"), 277);
  EXPECT_EQ(T(Entry(10), "player_name"), "Ziv");
  Leave();

  Enter("rm_12_0_2");
  CInstance* call = Entry(12);
  EXPECT_EQ(T(call, "section"), "level12_start_3");
  EXPECT_EQ(V(call, "activate_time"), 180);
  EXPECT_EQ(V(call, "spawn_dim"), 0) << "kept from the trigger's Create";
  EXPECT_EQ(V(call, "restart_game"), 1);
  // This call leaves the fade flags, restart_game and spawn_dim at the trigger's defaults, while
  // its section and its delay of 180 are its own. The trigger in rm_12_0_0 is the reverse: it
  // clears the ambience flag and restart_game and keeps the delay of 60.
  for (const char* flag : {"dim_music_flag", "dim_sound_flag", "dim_ambience_flag"}) EXPECT_EQ(V(call, flag), 1);
  EXPECT_EQ(Entry(10)->sprite_index, 155);
  Leave();
}

TEST_F(Chapter9To12RoomsTest, VazsWorkshopVisits) {
  const double blue = 88 + 169 * 256 + 244 * 65536;
  struct Visit {
    const char* room;
    // The number of the speech trigger's entry. It is also the base for the three lights after it:
    // 17 leads to entries 18 to 20, and 16 in rm_12_0_5 to 17 to 19, which are the last entries of
    // their rooms.
    int talk;
    const char* section;
    const char* npc;
    double follow;
    // Only the last of these visits keeps the ambience fade. The first two clear the flag that the
    // Create leaves at 1.
    double ambienceFlag;
  };
  for (const Visit& v : {Visit{"rm_12_0_3", 17, "level12_start_5", "Vaz", 275, 0},
                         Visit{"rm_12_0_4", 17, "level12_start_6", "Vudodu", 277, 0},
                         Visit{"rm_12_0_5", 16, "level12_start_7", "Vudodu", 277, 1}}) {
    SCOPED_TRACE(v.room);
    Enter(v.room);
    for (int n : {1, 2}) EXPECT_EQ(V(Entry(n), "left_door_sprite"), 915) << n;
    for (int n = 3; n <= 11; ++n) {
      EXPECT_EQ(V(Entry(n), "color"), blue) << n;
      EXPECT_DOUBLE_EQ(V(Entry(n), "alpha"), 0.4) << n;
    }
    CInstance* gate = Entry(12);
    for (const char* flag : {"allow_stealth", "allow_healthbar", "allow_info", "allow_objective"}) {
      EXPECT_EQ(V(gate, flag), 1) << flag;
    }
    // The dermal switch stays at 0 although the other four are turned on, so the gate is not
    // simply opened as a whole.
    EXPECT_EQ(V(gate, "allow_dermal"), 0);
    EXPECT_EQ(Entry(13)->sprite_index, 31);
    EXPECT_EQ(Entry(14)->sprite_index, 69);
    EXPECT_EQ(Entry(15)->sprite_index, 155);
    CInstance* talk = Entry(v.talk);
    EXPECT_EQ(T(talk, "section"), v.section);
    EXPECT_EQ(T(talk, "npc_name"), v.npc);
    EXPECT_EQ(V(talk, "object_follow"), v.follow);
    EXPECT_EQ(V(talk, "dim_ambience_flag"), v.ambienceFlag);
    EXPECT_EQ(V(talk, "spawn_dim"), 1);
    EXPECT_EQ(V(talk, "restart_game"), 0);
    EXPECT_EQ(V(talk, "activate_time"), 60);
    for (int n = v.talk + 1; n <= v.talk + 3; ++n) {
      EXPECT_EQ(V(Entry(n), "color"), 65280) << n;
      EXPECT_DOUBLE_EQ(V(Entry(n), "alpha"), 0.2) << n;
    }
    Leave();
  }
  Enter("rm_12_0_6");
  CInstance* gate = Entry(12);
  // The last visit is checked apart from the loop because its gate turns on stealth alone and its
  // speech trigger comes at the very end, as entry 21.
  EXPECT_EQ(V(gate, "allow_stealth"), 1);
  for (const char* flag : {"allow_healthbar", "allow_info", "allow_objective", "allow_dermal"}) {
    EXPECT_EQ(V(gate, flag), 0) << flag;
  }
  EXPECT_EQ(Entry(13)->sprite_index, 155);
  EXPECT_EQ(Entry(14)->sprite_index, 69);
  EXPECT_EQ(V(Entry(19), "alarm_time"), 120);
  EXPECT_EQ(V(Entry(19), "dim_ambience_flag"), 1);
  EXPECT_EQ(Entry(20)->sprite_index, 761);
  CInstance* talk = Entry(21);
  EXPECT_EQ(T(talk, "section"), "level12_start_8");
  // Both values equal the trigger's defaults, unlike the earlier visits, which follow another
  // object and set spawn_dim to 1.
  EXPECT_EQ(V(talk, "object_follow"), 57);
  EXPECT_EQ(V(talk, "spawn_dim"), 0);
}

}  // namespace
}  // namespace test
}  // namespace xyl
