// Chapter 2's mission floors and chapter 3's flat, boxing gym and bar, run through the room start
// on small stand-ins of the objects they configure, and their entry counts checked against the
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
#include "game/rooms/RoomEntriesGame.h"
#include "gamedata/generator/Manifest.h"
#include "runner/Room/CRoom.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(sprite_list_idle, image_speed_def, move_speed_def, color, alpha, door_left, door_right,
                 health_energy_flag, message_list, unhide_ui, dialogue, section, malik_flag, activate_time,
                 spawn_dim, object_follow, flag_active, boxing, dim_music_flag, dim_sound_flag, dim_ambience_flag);
KW_FUNCTIONS(ds_list_create, ds_list_add);
KW_BUILTIN_VARS(alarm);

// What the objects' Create events leave for the entries, as the game's objects make them.
KW_EVENT(obj_c23_actor, Create_0) {
  // The list holds one idle sprite per quarter turn, in order, so a facing can be checked by
  // number: angle 270 is index 270 / 90 = 3, which is sprite 33. Reordering these four values
  // breaks every sprite check that uses 30 + angle / 90.
  sprite_list_idle = ds_list_create();
  ds_list_add(sprite_list_idle, 30, 31, 32, 33);
  image_speed_def = 0.5;
  move_speed_def = 3;
  boxing = 0;
}
KW_EVENT(obj_c23_light, Create_0) {
  // Alpha 0.6 and white (16777215, all three channels at 255) are the starting values. The entries
  // replace the white everywhere it is checked, but 0.6 is also the final alpha of some lights,
  // such as entry 39 of the first floor.
  alpha = 0.6;
  color = 16777215;
}
// The dust keeps its colour as a text, unlike the lights, which hold a number. The flat's test
// therefore reads it back as text and expects "yellow".
KW_EVENT(obj_c23_dust, Create_0) { color = "white"; }
KW_EVENT(obj_c23_door, Create_0) {
  door_left = -4;
  door_right = -4;
}
KW_EVENT(obj_c23_stairs, Create_0) { health_energy_flag = 0; }
KW_EVENT(obj_c23_pad, Create_0) {
  // The list has to exist before the entry runs, because the pad's three lines are read from
  // message_list afterwards. No line count is set here, and the second floor's test checks that
  // none appears.
  message_list = ds_list_create();
  unhide_ui = 0;
}
KW_EVENT(obj_c23_phone, Create_0) {
  // The alarm starts running at 120 so that the flat's entry has something to switch off; the test
  // expects -1, the value of an alarm that is not set.
  alarm[0] = 120;
  dialogue = 0;
}
KW_EVENT(obj_c23_speech, Create_0) {
  section = "";
  malik_flag = 0;
}
KW_EVENT(obj_c23_box, Create_0) {
  message_list = ds_list_create();
  flag_active = 0;
  spawn_dim = 0;
  // The three dim flags start at 1 so that the gym's test can tell a written 0 from a default.
  // spawn_dim and flag_active already start at 0, and for them the test shows only that they end
  // there.
  dim_music_flag = 1;
  dim_sound_flag = 1;
  dim_ambience_flag = 1;
}
KW_EVENT(obj_c23_gate, Create_0) {
  for (const char* flag : {"allow_healthbar", "allow_stealth", "allow_attack", "allow_reload", "allow_shoot",
                           "allow_deadeye", "allow_electro", "allow_grenade", "allow_medkit", "allow_info",
                           "allow_objective", "allow_dermal"}) {
    // The flags are set by name, so they need no place in the variable list at the top. All twelve
    // start at 0, which means that a 1 found later was put there by the room's entry.
    NamedVariable(flag) = 0;
  }
}
KW_EVENT(obj_c23_collide, Create_0) {
  section = "";
  // These three values differ from the ones the bar is expected to leave: 60 becomes 120, 57
  // becomes 126 and spawn_dim goes from 1 to 0. A skipped assignment therefore shows up in the
  // test.
  activate_time = 60;
  object_follow = 57;
  spawn_dim = 1;
}

namespace test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

std::vector<std::string> FirstFloor() {
  // All 48 places begin as lights and the exceptions are written over them. That leaves 25 lights:
  // 19 to 39 and 44 to 47. A number missing from the guard list would silently stay a light,
  // without the variables a guard's checks read.
  std::vector<std::string> o(48, "obj_c23_light");
  o[0] = "obj_c23_carrier";
  o[1] = "obj_c23_door";
  for (int n : {2, 3, 4, 6, 7, 10, 13, 14, 17, 5, 8, 9, 11, 12, 15, 16, 40, 41, 42, 43}) {
    o[static_cast<size_t>(n)] = "obj_c23_actor";
  }
  o[18] = "obj_c23_stairs";
  return o;
}
std::vector<std::string> SecondFloor() {
  // Thirty-five places, again lights unless overwritten, which leaves 12 to 29 as lights. Entry 34
  // is a plain carrier because the magazine excerpt needs nothing prepared by a Create event.
  std::vector<std::string> o(35, "obj_c23_light");
  o[0] = "obj_c23_carrier";
  o[1] = o[6] = "obj_c23_pad";
  for (int n : {2, 4, 7, 9, 3, 5, 8, 10, 11, 30, 31, 32, 33}) o[static_cast<size_t>(n)] = "obj_c23_actor";
  o[34] = "obj_c23_carrier";
  return o;
}
// The order matters more than the names: the tests address the player as 8, the phone as 9, the
// conversation as 10 and the dialogue box as 11.
const std::vector<std::string> kFlat = {"obj_c23_carrier", "obj_c23_carrier", "obj_c23_light", "obj_c23_light",
                                        "obj_c23_light",   "obj_c23_light",   "obj_c23_dust",  "obj_c23_dust",
                                        "obj_c23_actor",   "obj_phone",       "obj_c23_speech", "obj_c23_box"};
const std::vector<std::string> kGym = {"obj_c23_carrier", "obj_c23_carrier", "obj_c23_actor", "obj_c23_box",
                                       "obj_c23_gate"};
std::vector<std::string> Bar() {
  // Of thirteen places, 3 to 9 and 12 stay lights. Number 12 comes after the conversation area and
  // the gate, so the lights are not one unbroken run and the bar's test has to list them.
  std::vector<std::string> o(13, "obj_c23_light");
  o[0] = o[1] = "obj_c23_carrier";
  o[2] = "obj_c23_actor";
  o[10] = "obj_c23_collide";
  o[11] = "obj_c23_gate";
  return o;
}

class Chapter23RoomsTest : public RoomEntriesTest {
 protected:
  // Rooms 1 to 5: the two floors, the flat, the gym and the bar; room 0 is the room before.
  void SetUp() override {
    StandInDisplay();
    for (const char* name : {"audio_stop_sound", "audio_play_sound_on", "audio_emitter_gain"}) game.StandIn(name);
    for (const char* o : {"obj_c23_carrier", "obj_c23_actor", "obj_c23_light", "obj_c23_dust", "obj_c23_door",
                          "obj_c23_stairs", "obj_c23_pad", "obj_c23_phone", "obj_c23_speech", "obj_c23_box",
                          "obj_c23_gate", "obj_c23_collide"}) {
      game.AddObject({o});
    }
    // The flat's list uses the name obj_phone, while the Create event above is written for
    // obj_c23_phone. The second value ties the two together, so the phone starts with its alarm
    // and dialogue set.
    game.AddObject({"obj_phone", "obj_c23_phone", false, false});
    game.AddScript("mouse_set_real");
    // Rooms are numbered in the order they are added. This one takes 0, which makes the five rooms
    // under test 1 to 5, the numbers passed to Enter.
    game.AddRoom(TestRoom("rm_before"));
    for (const TestRoom& r : {RoomOf("rm_2_1", FirstFloor()), RoomOf("rm_2_2", SecondFloor()), RoomOf("rm_3_0", kFlat),
                              RoomOf("rm_3_0_2", kGym), RoomOf("rm_3_0_3", Bar())}) {
      game.AddRoom(r);
    }
    ASSERT_TRUE(game.Load());
    game.Start();
    // These globals must be in place before a test enters a room, because the entries work from
    // them. The emitters have different numbers (1, 2, 3) so a sound sent to the wrong one is
    // noticed. The default music volume times its scalar, 0.6 * 0.5, gives the 0.3 expected later,
    // and dim_music is 0 so that rooms leave the audio alone unless a test asks otherwise.
    for (const auto& [name, v] : std::vector<std::pair<const char*, double>>{
             {"dim_music", 0}, {"dim_sound", 1}, {"dim_ambience", 1}, {"music_track", 187}, {"ambience_track", 188},
             {"music_em", 1}, {"sound_em", 2}, {"ambience_em", 3}, {"music_volume_def", 0.6},
             {"music_volume_scalar", 0.5}, {"music_fade_in", 1}, {"sound_fade_in", 0}, {"ambience_fade_in", 0},
             {"music_volume", 0.1}, {"sound_volume", 0.4}, {"ambience_volume", 0.7}, {"current_level", 2},
             {"current_act", 4}, {"character", 54}, {"controller", 0}}) {
      game.SetGlobal(name, v);
    }
    SetKills({0, 0});
    // Paths 0 to 76; chapter 2's patrols walk 57 to 76, each from its own first point.
    for (int i = 0; i <= 76; ++i) game.Call("path_add");
    // The first point encodes the path's own number: path 58 starts at x 580, y 78. A guard's
    // return position therefore proves which path it was given. The shared second point lies
    // elsewhere, so a guard placed halfway cannot be mistaken for one standing at the start.
    for (int p = 57; p <= 76; ++p) {
      game.Call("path_add_point", {p, 10.0 * p, 20.0 + p, 100});
      game.Call("path_add_point", {p, 900, 500, 100});
    }
  }
  void SetKills(const std::vector<Value>& kills) {
    // A new list is made on each call and the global is pointed at it. List position is the
    // chapter number, so SetKills({4, 6}) produces 99, 4, 6, with chapter 1 at index 1 and chapter
    // 2 at index 2.
    const Value list = game.Call("ds_list_create");
    game.Call("ds_list_add", {list, 99});  // chapter 0: never read
    for (const Value& k : kills) game.Call("ds_list_add", {list, k});
    game.SetGlobal("kills_list", list);
  }
  void Enter(int index, const char* name) {
    roomName = name;
    game.Call("room_goto", {index});
    // room_goto only requests the change, and the room is switched when the step finishes, so one
    // step must run before anything can be read. A failed assertion here returns from this helper
    // alone; the calling test carries on to its own checks.
    game.Step();
    ASSERT_EQ(CurrentRoomIndex, index);
  }
};

// ---- the generated rooms ------------------------------------------------------------------------

TEST(Chapter23GeneratedRooms, EachRoomPlacesExactlyItsCompiledEntriesOnTheRightObjects) {
  gamedata::Manifest manifest;
  std::string error;
  ASSERT_TRUE(gamedata::LoadManifest(KW_MANIFEST_DIR, &manifest, &error)) << error;
  const std::vector<std::string> compiled = GameCode_SortedNames();
  // Only entries whose object matters are named, and the numbers are positions among the instances
  // with creation code, not among all instances of the room.
  const std::map<std::string, std::map<int, std::string>> carriers = {
      {"rm_2_1", {{0, "obj_main"}, {1, "obj_door"}, {18, "obj_stairs_room"}, {19, "obj_generic_light"}}},
      {"rm_2_2", {{1, "obj_datapad"}, {6, "obj_datapad"}, {34, "obj_lore"}}},
      {"rm_3_0", {{8, "obj_dodor"}, {9, "obj_phone"}, {10, "o_speech_trigger"}, {11, "obj_dialogue"}}},
      {"rm_3_0_2", {{2, "obj_ziv"}, {3, "obj_dialogue"}, {4, "obj_ability_allow"}}},
      {"rm_3_0_3", {{2, "obj_ziv"}, {10, "o_speech_collide"}, {11, "obj_ability_allow"}}},
  };
  for (const auto& [room, count] : std::vector<std::pair<std::string, int>>{
           {"rm_2_1", 48}, {"rm_2_2", 35}, {"rm_3_0", 12}, {"rm_3_0_2", 5}, {"rm_3_0_3", 13}}) {
    SCOPED_TRACE(room);
    auto it = std::find_if(manifest.rooms.begin(), manifest.rooms.end(),
                           [&](const gamedata::RoomEntry& r) { return r.name == room; });
    ASSERT_NE(it, manifest.rooms.end());
    std::vector<std::string> objects;
    for (const gamedata::PlacedEntry& p : it->instances) {
      // Instances without creation code have no compiled entry, so counting them would shift every
      // later number.
      if (p.creationCode) objects.push_back(p.object);
    }
    ASSERT_EQ(objects.size(), static_cast<size_t>(count));
    for (const auto& [n, object] : carriers.at(room)) EXPECT_EQ(objects[static_cast<size_t>(n)], object) << n;
    // The loop runs one past the end on purpose. For the gym, with a count of 5, entries 0 to 4
    // must be found and entry 5 must not, which catches a surplus entry as well as a missing one.
    // The binary search relies on the compiled names being sorted.
    for (int n = 0; n <= count; ++n) {
      const std::string entry = CompiledEntryName(room, n);
      EXPECT_EQ(std::binary_search(compiled.begin(), compiled.end(), entry), n < count) << entry;
    }
  }
  // The gym also places the fight's timer and Ziv's opponent.
  auto gym = std::find_if(manifest.rooms.begin(), manifest.rooms.end(),
                          [](const gamedata::RoomEntry& r) { return r.name == "rm_3_0_2"; });
  // Here every instance is collected, with or without creation code. The loop above has already
  // asserted that rm_3_0_2 is in the manifest, so the iterator is used without another check.
  std::vector<std::string> all;
  for (const gamedata::PlacedEntry& p : gym->instances) all.push_back(p.object);
  EXPECT_NE(std::find(all.begin(), all.end(), "obj_ziv_boxing_timer"), all.end());
  EXPECT_NE(std::find(all.begin(), all.end(), "obj_cleaver"), all.end());
}

// ---- the room audio, over dim_music ----------------------------------------------------------------

TEST_F(Chapter23RoomsTest, RoomAudioSwapsOnlyWhenAskedWhileTheLevelActAndCharacterFollowTheRoom) {
  struct Case {
    int room;
    const char* name;
    double music, ambience;
    bool fadeIn;        // music from silence; sound effects left alone
    double level;       // current_level afterwards (2: kept)
    double act;         // current_act afterwards (4: kept)
    double character;   // character afterwards (54: kept)
  };
  const Case cases[] = {
      {1, "rm_2_1", 181, 225, false, 1, 4, 54}, {2, "rm_2_2", 181, 225, false, 2, 4, 54},
      {3, "rm_3_0", 179, 220, false, 3, 8, 54}, {4, "rm_3_0_2", 186, 222, true, 4, 4, 55},
      {5, "rm_3_0_3", 186, 222, true, 2, 4, 55},
  };
  for (const Case& c : cases) {
    for (double dim : {1.0, 0.0}) {
      SCOPED_TRACE(testing::Message() << c.name << " dim_music " << dim);
      // Every pass sets the globals again, because entering a room changes several of them; the
      // level left by one room would otherwise be taken for a value kept by the next. The current
      // tracks are 181 and 225, the same pair the two mission floors ask for.
      for (const auto& [name, v] : std::vector<std::pair<const char*, double>>{
               {"dim_music", dim}, {"dim_sound", 1}, {"dim_ambience", 1}, {"music_track", 181}, {"ambience_track", 225},
               {"music_fade_in", 0}, {"sound_fade_in", 0}, {"ambience_fade_in", 0}, {"sound_volume", 0.4},
               {"current_level", 2}, {"current_act", 4}, {"character", 54}}) {
        game.SetGlobal(name, v);
      }
      // The mark must come before the room is entered: the checks below expect exactly the calls
      // of this pass, not those added up over earlier ones.
      Mark();
      Enter(c.room, c.name);
      ASSERT_EQ(game.LastError(), "");
      EXPECT_EQ(G("current_level"), c.level);
      EXPECT_EQ(G("current_act"), c.act);
      EXPECT_EQ(G("character"), c.character);
      if (dim == 1) {
        // Restarted even though both were already playing.
        EXPECT_THAT(Since("audio_stop_sound"), ElementsAre(ElementsAre(181), ElementsAre(225)));
        EXPECT_THAT(Since("audio_play_sound_on"),
                    ElementsAre(ElementsAre(1, c.music, 1, 300), ElementsAre(3, c.ambience, 1, 300)));
        EXPECT_EQ(G("music_fade_in"), c.fadeIn ? 1 : 0);
        // A fading room starts its music at 0, while the others start at full level, 0.6 * 0.5 =
        // 0.3. The product is a floating-point result, hence the tolerance.
        EXPECT_NEAR(G("music_volume"), c.fadeIn ? 0 : 0.3, 1e-12);
        EXPECT_EQ(G("sound_volume"), c.fadeIn ? 0.4 : 0);
        EXPECT_EQ(G("sound_fade_in"), c.fadeIn ? 0 : 1);
        EXPECT_EQ(G("dim_sound"), c.fadeIn ? 1 : 0) << "the fade-in form leaves the sound effects alone";
        EXPECT_EQ(G("ambience_volume"), 0);
        EXPECT_EQ(G("ambience_fade_in"), 1);
        EXPECT_EQ(G("dim_music"), 0);
        EXPECT_EQ(G("dim_ambience"), 0);
        // Only the first call is compared, since the bar centres the mouse twice. The point is the
        // middle of a 1920 by 1080 screen.
        EXPECT_THAT(Since("window_mouse_set").at(0), ElementsAre(960, 540));
      } else {
        // dim_music alone decides. dim_sound and dim_ambience are both 1 in this pass too, yet
        // nothing is stopped or started and both keep their value. The level, act and character
        // checks above apply in either case.
        EXPECT_THAT(Since("audio_stop_sound"), IsEmpty());
        EXPECT_THAT(Since("audio_play_sound_on"), IsEmpty());
        EXPECT_THAT(Since("audio_emitter_gain"), IsEmpty());
        EXPECT_EQ(G("dim_sound"), 1);
        EXPECT_EQ(G("dim_ambience"), 1);
        EXPECT_EQ(G("music_fade_in"), 0);
      }
      Leave();
    }
  }
}

// ---- rm_2_1 -------------------------------------------------------------------------------------

TEST_F(Chapter23RoomsTest, TheFirstFloorsGuardsDoorStairsAndLights) {
  Enter(1, "rm_2_1");
  ASSERT_EQ(game.LastError(), "");
  const std::vector<std::string> o = FirstFloor();
  // Standing guards are checked by facing and by the sprite that follows from it: entry 6 at 180
  // degrees must show 30 + 180 / 90 = 32.
  for (const auto& [n, angle] : std::vector<std::pair<int, double>>{
           {2, 0}, {3, 270}, {4, 0}, {6, 180}, {7, 90}, {10, 270}, {13, 90}, {14, 90}, {17, 180}}) {
    EXPECT_EQ(V(EntryOf(o, n), "move_angle"), angle) << n;
    EXPECT_EQ(EntryOf(o, n)->sprite_index, 30 + angle / 90) << n;
  }
  // Each row gives the entry, its path and how far along it the guard begins. Entry 5 starts
  // halfway along path 58, but its return point is still that path's first point, 580 and 78.
  for (const auto& [n, path, position] : std::vector<std::tuple<int, double, double>>{
           {5, 58, 0.5}, {8, 67, 0}, {9, 61, 0}, {11, 64, 0}, {12, 63, 0}, {15, 66, 0.5},
           {16, 59, 0.5}, {40, 60, 0.5}, {41, 65, 0.5}, {42, 62, 0.5}, {43, 57, 0.5}}) {
    CInstance* guard = EntryOf(o, n);
    EXPECT_EQ(V(guard, "patrol_path"), path) << n;
    EXPECT_EQ(V(guard, "move_angle"), 0) << n;
    EXPECT_DOUBLE_EQ(game.Call("variable_instance_get", {guard->id, "path_position"}).real(), position) << n;
    EXPECT_EQ(V(guard, "return_x"), 10 * path) << n << ": the first point of its path";
    EXPECT_EQ(V(guard, "return_y"), 20 + path) << n;
  }
  CInstance* door = EntryOf(o, 1);
  EXPECT_EQ(V(door, "left_door_sprite"), 915);
  EXPECT_EQ(V(door, "right_door_sprite"), 916);
  EXPECT_EQ(door->sprite_index, 923);
  EXPECT_EQ(V(EntryOf(o, 18), "health_energy_flag"), 1);
  // Colours are stored as red + 256 * green + 65536 * blue, so this one is red 88, green 169, blue
  // 244. The same formula turns pure green into 256 * 255 = 65280, the value used for entries 46
  // and 47.
  const double blue = 88 + 256 * 169 + 65536 * 244;
  for (int n = 19; n <= 47; ++n) {
    if (n >= 40 && n <= 43) continue;
    CInstance* light = EntryOf(o, n);
    const double colour = n == 39 ? 104 + 256 * 249 + 65536 * 239 : n >= 46 ? 65280 : blue;
    const double a = n == 39 ? 0.6 : n >= 46 ? 0.2 : 0.4;
    EXPECT_EQ(V(light, "color"), colour) << n;
    EXPECT_DOUBLE_EQ(V(light, "alpha"), a) << n;
  }
  EXPECT_EQ(game.Call("make_colour_rgb", {0, 255, 0}).real(), 65280);
}

// ---- rm_2_2 -------------------------------------------------------------------------------------

TEST_F(Chapter23RoomsTest, TheSecondFloorsDatapadsGuardsLightsAndMagazineExcerpt) {
  Enter(2, "rm_2_2");
  ASSERT_EQ(game.LastError(), "");
  const std::vector<std::string> o = SecondFloor();
  // Each row holds the entry, its objective row and the sizes of its three lines in bytes. The
  // sizes include the quotation marks at both ends, which are part of the text.
  for (const auto& [n, row, lengths] : std::vector<std::tuple<int, double, std::vector<size_t>>>{
           {1, 3, {121, 34, 125}}, {6, 2, {94, 81, 99}}}) {
    CInstance* pad = EntryOf(o, n);
    EXPECT_EQ(V(pad, "objective_y"), row) << n;
    const std::vector<std::string> lines = ListTexts(game.Get(pad, "message_list"));
    ASSERT_EQ(lines.size(), 3u) << n;
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(lines[i].size(), lengths[i]) << n << " line " << i;
      EXPECT_EQ(lines[i].front(), '"');
      EXPECT_EQ(lines[i].back(), '"');
    }
    EXPECT_EQ(V(pad, "unhide_ui"), 1);
    EXPECT_EQ(T(pad, "portrait_name"), "Dodor");
    EXPECT_EQ(V(pad, "portrait_sprite"), 885);
    EXPECT_EQ(pad->sprite_index, 743);
    EXPECT_FALSE(Has(pad, "messages_to_write")) << "the pad counts its own lines";
  }
  for (int n : {2, 4, 7, 9}) {
    EXPECT_EQ(V(EntryOf(o, n), "move_angle"), 270) << n;
    EXPECT_EQ(EntryOf(o, n)->sprite_index, 33) << n;
  }
  for (const auto& [n, path] : std::vector<std::pair<int, double>>{
           {3, 74}, {5, 73}, {8, 72}, {10, 70}, {11, 69}, {30, 76}, {31, 68}, {32, 71}, {33, 75}}) {
    CInstance* guard = EntryOf(o, n);
    EXPECT_EQ(V(guard, "patrol_path"), path) << n;
    // Entry 30 is the one patrol on this floor that begins at the start of its path; the other
    // eight begin halfway.
    EXPECT_DOUBLE_EQ(game.Call("variable_instance_get", {guard->id, "path_position"}).real(), n == 30 ? 0 : 0.5) << n;
    EXPECT_EQ(V(guard, "return_x"), 10 * path) << n;
    EXPECT_EQ(V(guard, "return_y"), 20 + path) << n;
  }
  for (int n = 12; n <= 29; ++n) {
    EXPECT_EQ(V(EntryOf(o, n), "color"), 88 + 256 * 169 + 65536 * 244) << n;
    EXPECT_DOUBLE_EQ(V(EntryOf(o, n), "alpha"), 0.4) << n;
  }
  CInstance* lore = EntryOf(o, 34);
  EXPECT_EQ(T(lore, "_string_2"), "\n \n");
  // The full text is joined from three parts, the middle one being just the three-character gap:
  // 945 + 3 + 834 = 1782 bytes. Checking the join and the sizes avoids repeating the long text
  // here.
  EXPECT_EQ(T(lore, "_string"), T(lore, "_string_1") + "\n \n" + T(lore, "_string_3"));
  EXPECT_EQ(T(lore, "_string_1").size(), 945u);
  EXPECT_EQ(T(lore, "_string_3").size(), 834u);
  EXPECT_EQ(T(lore, "_string_1").substr(0, 3), "...");
  EXPECT_EQ(T(lore, "_string_3").substr(T(lore, "_string_3").size() - 3), "...");
  EXPECT_EQ(T(lore, "_title"), "[Excerpt From Popular Magazine]");
}

// ---- rm_3_0 -------------------------------------------------------------------------------------

TEST_F(Chapter23RoomsTest, TheFlatsLightsDustPlayerPhoneAndReminder) {
  Enter(3, "rm_3_0");
  ASSERT_EQ(game.LastError(), "");
  EXPECT_EQ(V(EntryOf(kFlat, 1), "dim_delay"), 60);
  for (int n = 2; n <= 5; ++n) {
    EXPECT_EQ(V(EntryOf(kFlat, n), "color"), 250 + 256 * 189 + 65536 * 47) << n;
    EXPECT_DOUBLE_EQ(V(EntryOf(kFlat, n), "alpha"), 0.6) << n;
  }
  for (int n : {6, 7}) EXPECT_EQ(T(EntryOf(kFlat, n), "color"), "yellow");
  CInstance* dodor = EntryOf(kFlat, 8);
  EXPECT_EQ(V(dodor, "move_angle"), 270);
  EXPECT_EQ(dodor->sprite_index, 33);
  CInstance* phone = EntryOf(kFlat, 9);
  EXPECT_EQ(Alarm(phone, 0), -1) << "the phone does not ring by itself";
  EXPECT_EQ(V(phone, "messages_to_write"), 2);
  EXPECT_EQ(V(phone, "message_length"), 94);
  EXPECT_EQ(ListTexts(game.Get(phone, "message_list")).at(1).size(), 96u);
  EXPECT_EQ(T(phone, "portrait_name"), "Dodor");
  EXPECT_EQ(V(phone, "portrait_sprite"), 885);
  // SetUp leaves both kill counts at 0, which selects the low section, yet the phone still carries
  // the high section's name. The trigger is therefore set whatever the kills are.
  EXPECT_EQ(T(phone, "dialogue_trigger"), "level2_kill_high");
  CInstance* box = EntryOf(kFlat, 11);
  EXPECT_EQ(V(box, "messages_to_write"), 1);
  EXPECT_EQ(V(box, "message_length"), 24);
  for (const char* flag : {"q_draw", "e_draw", "f_draw", "p_draw", "gun_draw", "menu_draw"}) EXPECT_EQ(V(box, flag), 0);
  EXPECT_EQ(T(box, "portrait_name"), "Dodor");
}

// Chapter 1's kills are A, chapter 2's B; the first pair of the table that holds decides.
TEST_F(Chapter23RoomsTest, MaliksConversationFollowsTheKillsOfChaptersOneAndTwo) {
  struct Case {
    Value a, b;
    const char* section;
  };
  // Neither count decides alone: 25 and 0 is low, while 1 and 7 is high. The fractional rows pin
  // down the tolerance of number comparisons: 4.000001 with 6 must give medium like 4 with 6, and
  // 0.000001 with 7 must give medium like 0 with 7, although 1 with 7 is high.
  const Case cases[] = {
      {25, 0, "level2_kill_low"},  {0, 0, "level2_kill_low"},   {4, 6, "level2_kill_med"},
      {5, 6, "level2_kill_high"},  {0, 6, "level2_kill_med"},   {0, 7, "level2_kill_med"},
      {1, 7, "level2_kill_high"},  {4.000001, 6, "level2_kill_med"}, {5, 0.000001, "level2_kill_low"},
      {0.000001, 7, "level2_kill_med"}, {5, 6.000001, "level2_kill_high"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a.real() << " " << c.b.real());
    SetKills({c.a, c.b});
    Enter(3, "rm_3_0");
    ASSERT_EQ(game.LastError(), "");
    CInstance* speech = EntryOf(kFlat, 10);
    CInstance* phone = EntryOf(kFlat, 9);
    EXPECT_EQ(T(speech, "section"), c.section);
    const bool high = std::string(c.section) == "level2_kill_high";
    // The high section reaches two instances: the phone's dialogue and the conversation's own flag
    // change together, and both stay 0 for low and medium.
    EXPECT_EQ(V(phone, "dialogue"), high ? 1 : 0);
    EXPECT_EQ(V(speech, "malik_flag"), high ? 1 : 0);
    EXPECT_EQ(Has(speech, "npc_name"), high) << "low and medium keep the speaker's defaults";
    if (high) {
      EXPECT_EQ(T(speech, "npc_name"), "Malik");
      EXPECT_EQ(V(speech, "portrait_sprite_npc"), 901);
      const std::vector<std::string> lines = ListTexts(game.Get(speech, "message_list"));
      ASSERT_EQ(lines.size(), 5u);
      const size_t lengths[] = {47, 98, 121, 176, 64};
      for (size_t i = 0; i < 5; ++i) EXPECT_EQ(lines[i].size(), lengths[i]) << i;
      EXPECT_EQ(V(speech, "messages_to_write"), 5);
      // The stored length is that of the first line, 47, not of the whole conversation.
      EXPECT_EQ(V(speech, "message_length"), 47);
      EXPECT_EQ(T(speech, "portrait_name"), "Dodor");
      EXPECT_EQ(V(speech, "portrait_sprite"), 885);
    }
    Leave();
  }
}

// A chapter the kill list does not reach yet counts as no kills instead of stopping the game.
TEST_F(Chapter23RoomsTest, AChapterMissingFromTheKillListCountsAsNone) {
  // With {5} the list is 99, 5 and has no index 2; with an empty one it is just 99. Both must end
  // in the low section without an error, as 5 and 0 or 0 and 0 would.
  for (const auto& [kills, section] : std::vector<std::pair<std::vector<Value>, const char*>>{
           {{5}, "level2_kill_low"}, {{}, "level2_kill_low"}}) {
    SetKills(kills);
    Enter(3, "rm_3_0");
    EXPECT_EQ(game.LastError(), "");
    EXPECT_EQ(T(EntryOf(kFlat, 10), "section"), section);
    Leave();
  }
}

// ---- rm_3_0_2 and rm_3_0_3 --------------------------------------------------------------------------

TEST_F(Chapter23RoomsTest, TheGymPutsZivInTheRingFillsTheAnnouncersOwnListAndGrantsSneakingOnly) {
  Enter(4, "rm_3_0_2");
  ASSERT_EQ(game.LastError(), "");
  EXPECT_EQ(V(EntryOf(kGym, 1), "dim_delay"), 60);
  CInstance* ziv = EntryOf(kGym, 2);
  EXPECT_EQ(V(ziv, "move_angle"), 0);
  EXPECT_EQ(ziv->sprite_index, 30);
  EXPECT_EQ(V(ziv, "boxing"), 1);
  CInstance* box = EntryOf(kGym, 3);
  const std::vector<std::string> lines = ListTexts(game.Get(box, "message_list"));
  ASSERT_EQ(lines.size(), 6u) << "added to the list the box's Create made";
  const size_t lengths[] = {88, 110, 35, 111, 29, 92};
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(lines[i].size(), lengths[i]) << i;
    EXPECT_EQ(lines[i].front(), '"');
    EXPECT_EQ(lines[i].back(), '"');
  }
  // The box must not receive counts from the room here, unlike the flat's box, which is given a
  // count of 1 and a length of 24.
  for (const char* counted : {"messages_to_write", "message", "message_length"}) EXPECT_FALSE(Has(box, counted));
  for (const char* flag : {"q_draw", "e_draw", "f_draw", "p_draw", "gun_draw", "menu_draw", "dim_music_flag",
                           "dim_sound_flag", "dim_ambience_flag", "spawn_dim", "flag_active"}) {
    EXPECT_EQ(V(box, flag), 0) << flag;
  }
  EXPECT_EQ(T(box, "portrait_name"), "Announcer");
  EXPECT_EQ(V(box, "portrait_sprite"), 890);
  CInstance* gate = EntryOf(kGym, 4);
  for (const char* flag : {"allow_healthbar", "allow_stealth", "allow_attack", "allow_reload", "allow_shoot",
                           "allow_deadeye", "allow_electro", "allow_grenade", "allow_medkit", "allow_info",
                           "allow_objective", "allow_dermal"}) {
    EXPECT_EQ(V(gate, flag), std::string(flag) == "allow_stealth" ? 1 : 0) << flag;
  }
}

TEST_F(Chapter23RoomsTest, TheBarsLightsZivAndCurtissConversation) {
  game.SetGlobal("dim_music", 0);
  Mark();
  Enter(5, "rm_3_0_3");
  ASSERT_EQ(game.LastError(), "");
  const std::vector<std::string> o = Bar();
  CInstance* ziv = EntryOf(o, 2);
  EXPECT_EQ(V(ziv, "move_angle"), 90);
  EXPECT_EQ(ziv->sprite_index, 31);
  EXPECT_EQ(Since("window_mouse_set").size(), 2u) << "the player's start and the conversation centre the mouse";
  // Both colours have no red and equal green and blue: 16776960 is 255 in each, and 8421376 is 128
  // in each. Entry 9 is the single brighter light, in colour and in alpha.
  for (int n : {3, 4, 5, 6, 7, 8, 9, 12}) {
    EXPECT_EQ(V(EntryOf(o, n), "color"), n == 9 ? 16776960 : 8421376) << n;
    EXPECT_DOUBLE_EQ(V(EntryOf(o, n), "alpha"), n == 9 ? 0.6 : 0.4) << n;
  }
  CInstance* area = EntryOf(o, 10);
  EXPECT_EQ(V(area, "object_follow"), 126);
  EXPECT_EQ(V(area, "spawn_dim"), 0);
  EXPECT_EQ(V(area, "activate_time"), 120);
  EXPECT_EQ(T(area, "section"), "level3_1");
  EXPECT_EQ(V(area, "portrait_sprite_npc"), 891);
  EXPECT_EQ(V(area, "portrait_sprite_player"), 887);
  EXPECT_EQ(T(area, "npc_name"), "Curtis");
  EXPECT_EQ(T(area, "player_name"), "Ziv");
  CInstance* gate = EntryOf(o, 11);
  EXPECT_EQ(V(gate, "allow_stealth"), 1);
  EXPECT_EQ(V(gate, "allow_dermal"), 0);
  EXPECT_EQ(V(gate, "allow_attack"), 0);
}

// ---- the texts against the localisation table ----------------------------------------------------

// Each line is looked up by its exact English text, so each must be a row of the shipped table.
TEST_F(Chapter23RoomsTest, EveryNarrativeLineIsARowOfTheLocalisationTable) {
  gamedata::Manifest manifest;
  std::string error;
  ASSERT_TRUE(gamedata::LoadManifest(KW_MANIFEST_DIR, &manifest, &error)) << error;
  // The comparison is exact, so a changed space or quotation mark is enough to make a line
  // unknown.
  const auto known = [&](const std::string& text) {
    return std::find(manifest.masterTexts.begin(), manifest.masterTexts.end(), text) != manifest.masterTexts.end();
  };
  std::vector<std::string> texts;
  const auto lists = [&](CInstance* i) {
    for (const std::string& t : ListTexts(game.Get(i, "message_list"))) texts.push_back(t);
  };
  Enter(2, "rm_2_2");
  lists(EntryOf(SecondFloor(), 1));
  lists(EntryOf(SecondFloor(), 6));
  CInstance* lore = EntryOf(SecondFloor(), 34);
  for (const char* part : {"_string_1", "_string_3", "_title"}) texts.push_back(T(lore, part));
  Leave();
  // These counts select the high section, the one that fills the conversation's list. With the
  // default zeros its five lines would be absent and the total below would fall short.
  SetKills({5, 7});
  Enter(3, "rm_3_0");
  for (int n : {9, 10, 11}) lists(EntryOf(kFlat, n));
  Leave();
  Enter(4, "rm_3_0_2");
  lists(EntryOf(kGym, 3));
  // The total guards against lists that came back empty, which would pass the loop below
  // unnoticed. Nine come from the second floor (3 + 3 pad lines and 3 excerpt parts), eight from
  // the flat (2 + 5 + 1) and six from the gym.
  EXPECT_EQ(texts.size(), 9u + 8u + 6u);
  for (const std::string& t : texts) EXPECT_TRUE(known(t)) << t;
}

}  // namespace
}  // namespace test
}  // namespace xyl
