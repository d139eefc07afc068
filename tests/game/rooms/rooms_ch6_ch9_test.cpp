// Chapter 6's upper floor, chapter 7, chapter 8's opening rooms and journeys and chapter 9's
// journey, menus and first floor, run through the room start on small stand-ins of the objects
// they configure, and their entry counts checked against the compiled entries and the generated
// rooms.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "game/framework/EntryNames.h"
#include "game/rooms/RoomEntriesGame.h"
#include "gamedata/generator/Manifest.h"
#include "runner/Room/CRoom.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

// Names the instance variables that the Create events below assign without a prefix. The list
// covers only what those events set up. The tests read other variables, such as move_angle or
// patrol_path, through V and T with the name as a string.
KW_INSTANCE_VARS(sprite_list_idle, image_speed_def, move_speed_def, color, alpha, door_left, door_right,
                 health_energy_flag, message_list, flag_active, dim_music_flag, dim_sound_flag, dim_ambience_flag,
                 sprite_turret_floor, sprite_turret_floor_open, sprite_turret_floor_close, sprite_turret_body_floor,
                 rotate_index, blinking_sprite, uplink_node_on, cinematic_flag, section, spawn_dim, restart_game,
                 state, ammo_clip);
KW_FUNCTIONS(ds_list_create, ds_list_add);

// What the objects' Create events leave for the entries, as the game's objects make them.
KW_EVENT(obj_c68_actor, Create_0) {
  // The four sprites stand in the order of the angles 0, 90, 180 and 270, which is why
  // ExpectPosted can work out a posted guard's sprite as 30 + angle / 90. Change this list and
  // that formula has to change with it.
  sprite_list_idle = ds_list_create();
  ds_list_add(sprite_list_idle, 30, 31, 32, 33);
  image_speed_def = 0.5;
  move_speed_def = 3;
  // State 0 and a clip of 6 are the marks of an actor whose entry left them alone. The end scene
  // expects 10 and 99 instead, and the actor in rm_8_0_4 is expected to keep both of these.
  state = 0;
  ammo_clip = 6;
}
KW_EVENT(obj_c68_light, Create_0) {
  // The same alpha most light checks expect. The groups expected at 0.4, in rm_6_2 and rm_8_0_4,
  // are the ones that show an entry writing its own.
  alpha = 0.6;
  color = 16777215;
}
// Differs from the "yellow" the tests expect, so a dust entry that wrote nothing would fail them.
KW_EVENT(obj_c68_dust, Create_0) { color = "white"; }
KW_EVENT(obj_c68_door, Create_0) {
  door_left = -4;
  door_right = -4;
}
KW_EVENT(obj_c68_stairs, Create_0) {
  // The health flag starts at 0 and the three dim flags at 1, so a check shows which way an entry
  // moved them: the bed in rm_7_0_0 clears music and ambience but keeps sound at 1.
  health_energy_flag = 0;
  dim_music_flag = 1;
  dim_sound_flag = 1;
  dim_ambience_flag = 1;
}
// Serves both the datapads and the message boxes. The list exists before the entry runs, and the
// tests read the lines back from message_list.
KW_EVENT(obj_c68_pad, Create_0) { message_list = ds_list_create(); }
KW_EVENT(obj_c68_turret, Create_0) {
  // Four consecutive sprites, 530 to 533. The entries are expected to move the whole set, to one
  // starting at 534, 542, 546 or 550, so none of the checked values can come from this event.
  sprite_turret_floor = 530;
  sprite_turret_floor_open = 531;
  sprite_turret_floor_close = 532;
  sprite_turret_body_floor = 533;
  rotate_index = 0;
}
KW_EVENT(obj_c68_node, Create_0) {
  // Both numbers differ from the 753 and 751 that ExpectNode wants, so a node passes only if its
  // entry replaced them.
  blinking_sprite = 750;
  uplink_node_on = 748;
}
KW_EVENT(obj_c68_gate, Create_0) { cinematic_flag = 0; }
KW_EVENT(obj_c68_speech, Create_0) {
  // These settings are the opposite of what the end scene in rm_7_3 asks for: there spawn_dim and
  // the three dim flags become 1 and restart_game becomes 0. The shorter entries of chapter 8 are
  // recognised by restart_game still being 1.
  section = "";
  spawn_dim = 0;
  restart_game = 1;
  dim_music_flag = 0;
  dim_sound_flag = 0;
  dim_ambience_flag = 0;
}

namespace test {
namespace {

using ::testing::ElementsAre;

// A room's placements, one letter per entry: a audio or other carrier, g guard or player,
// l light, d dust, o door, s stairs or fade, p datapad, b message box, t turret, n uplink node,
// w gate, k conversation trigger, r lore page.
std::vector<std::string> Objects(const std::string& kinds) {
  // Several letters may share an object: a and r are both the plain carrier, p and b both the pad.
  // They are kept apart so that the room strings still tell a reader what each entry sits on.
  static const std::map<char, std::string> kObject = {
      {'a', "obj_c68_carrier"}, {'g', "obj_c68_actor"}, {'l', "obj_c68_light"},  {'d', "obj_c68_dust"},
      {'o', "obj_c68_door"},    {'s', "obj_c68_stairs"}, {'p', "obj_c68_pad"},   {'b', "obj_c68_pad"},
      {'t', "obj_c68_turret"},  {'n', "obj_c68_node"},   {'w', "obj_c68_gate"},  {'k', "obj_c68_speech"}, {'r', "obj_c68_carrier"}};
  std::vector<std::string> out;
  // at() throws for a letter that has no row in the map, so a typing mistake in a room string ends
  // the test instead of placing nothing and shifting the later entry numbers.
  for (char c : kinds) out.push_back(kObject.at(c));
  return out;
}

// One room and its entries: the letter at position n is entry n, and the length of the string is
// the room's entry count. In "asllllddgbs" the lights are entries 2 to 5, the guard is 8, the box
// 9 and the last s is 10.
struct RoomKinds {
  const char* name;
  std::string kinds;
};
// Rooms 1 to 16 in this order; room 0 is the room before.
const std::vector<RoomKinds>& Rooms() {
  // The position in this table is also the room index, so a row inserted in the middle moves the
  // later ones. Long runs are built by repetition: in rm_6_2, "aog" and 15 more guards fill
  // entries 0 to 17, the node is 18, two guards follow, the 25 lights are 21 to 45, the pad is 46
  // and the turret 51.
  static const std::vector<RoomKinds> kRooms = {
      {"rm_6_2", "aog" + std::string(15, 'g') + "ngg" + std::string(25, 'l') + "pggggt"},
      {"rm_7_0_0", "asllllddgbs"},
      {"rm_7_0_1", "asbsllllddddddg"},
      {"rm_7_train", "aa"},
      {"rm_upgrade_menu_7", "a"},
      {"rm_talent_menu_7", "a"},
      {"rm_7_1", "atgggn" + std::string(6, 'g') + "t" + std::string(11, 'g') + "tgggoosggg"},
      {"rm_7_2", "ggnagggtt" + std::string(12, 'g') + "soogggr"},
      {"rm_7_3", "aggggwkg"},
      {"rm_8_0_0", "a"},
      {"rm_8_0_1", "asb"},
      {"rm_8_0_2", "gaklglsllll"},
      {"rm_8_0_3", "gaklglsddllll"},
      {"rm_8_0_4", "allllkags"},
      {"rm_8_train_1", "aa"},
      {"rm_8_train_2", "aa"},
      {"rm_9_train_1", "aa"},
      {"rm_upgrade_menu_9", "a"},
      {"rm_talent_menu_9", "a"},
      {"rm_9_1", "ano" + std::string(10, 'g') + "ttsgolll" + std::string(20, 'g')},
      {"rm_8_2", "aogn" + std::string(10, 'g') + "op" + std::string(40, 'l') + std::string(18, 'g')},
      {"rm_9_2", "aontggtt" + std::string(11, 'g') + "tt" + std::string(5, 'g') + "solllr" + std::string(14, 'g')},
  };
  return kRooms;
}
// Gives the table position plus 1, because SetUp adds rm_before first and it takes index 0: rm_6_2
// is 1 and rm_9_2 is 22. An unknown name gives -1, which Enter rejects. Entry does not check it,
// so its room must be in the table.
int RoomIndex(const std::string& name) {
  for (size_t i = 0; i < Rooms().size(); ++i) {
    if (name == Rooms()[i].name) return static_cast<int>(i) + 1;
  }
  return -1;
}

// Builds a small game holding the rooms of Rooms(), with objects that have only the Create events
// above. A test enters a room, which runs its entries, then finds the carrier of entry n with
// Entry and compares its variables. Where calls matter, Mark comes before Enter and Since
// afterwards lists what was called.
class Chapters69RoomsTest : public RoomEntriesTest {
 protected:
  // Functions, objects, the script and the rooms are all registered before Load. Globals, the grid
  // and the paths are made after Start, in the running game, and before a test enters its first
  // room, since the entries read them.
  void SetUp() override {
    StandInDisplay();
    // Replaces the audio calls, so that no sound device is needed and the tests can compare the
    // arguments passed to audio_play_sound_on.
    for (const char* name : {"audio_stop_sound", "audio_play_sound_on", "audio_emitter_gain"}) game.StandIn(name);
    for (const char* o : {"obj_c68_carrier", "obj_c68_actor", "obj_c68_light", "obj_c68_dust", "obj_c68_door",
                          "obj_c68_stairs", "obj_c68_pad", "obj_c68_turret", "obj_c68_node", "obj_c68_gate",
                          "obj_c68_speech"}) {
      game.AddObject({o});
    }
    game.AddScript("mouse_set_real");
    // Has to be added first: it takes index 0 and so makes the indexes of the other rooms agree
    // with RoomIndex.
    game.AddRoom(TestRoom("rm_before"));
    for (const RoomKinds& r : Rooms()) game.AddRoom(RoomOf(r.name, Objects(r.kinds)));
    // A failed assertion in SetUp keeps googletest from running the test body, so no test goes on
    // with a game that did not load.
    ASSERT_TRUE(game.Load());
    game.Start();
    ResetAudio(0);
    game.SetGlobal("controller", 0);
    // 4 columns by 20 rows, so row 13, which the entry of rm_7_3 marks in column 2, lies inside.
    // The global and the member hold the same handle, which lets a test read what an entry wrote.
    grid = game.Call("ds_grid_create", {4, 20});
    game.SetGlobal("objective_grid_checkpoint_temp", grid);
    // Paths 0 to 283; each patrol path p runs from (10p, 20 + p) on.
    for (int i = 0; i <= 283; ++i) game.Call("path_add");
    // Only the patrol paths get points. The first point is different for each path, so a guard's
    // return point tells which path it was given: path 198 begins at (1980, 218). The second point
    // is shared and only gives the path a length to be placed along.
    for (int p = 197; p <= 283; ++p) {
      game.Call("path_add_point", {p, 10.0 * p, 20.0 + p, 100});
      game.Call("path_add_point", {p, 900, 500, 100});
    }
  }
  // Puts each global the room audio may touch at a known value before a room is entered; only
  // dim_music varies, by the argument. Track 181, ambience 225, level 99, act 4 and character 55
  // are values no case expects an entry to write, so finding one afterwards means it was left
  // alone.
  void ResetAudio(double dim) {
    for (const auto& [name, v] : std::vector<std::pair<const char*, double>>{
             {"dim_music", dim}, {"dim_sound", 1}, {"dim_ambience", 1}, {"music_track", 181}, {"ambience_track", 225},
             {"music_em", 1}, {"sound_em", 2}, {"ambience_em", 3}, {"music_volume_def", 0.6},
             {"music_volume_scalar", 0.5}, {"music_fade_in", 0}, {"sound_fade_in", 0}, {"ambience_fade_in", 0},
             {"music_volume", 0.1}, {"sound_volume", 0.4}, {"ambience_volume", 0.7}, {"current_level", 99},
             {"current_act", 4}, {"character", 55}}) {
      game.SetGlobal(name, v);
    }
  }
  // Changes room and runs one step, because room_goto only requests the change and the step
  // carries it out. On return the room's entries have run without an error. The assertions end
  // this helper but not the calling test, so after a failure here the checks that follow may fail
  // too.
  void Enter(const char* name) {
    const int index = RoomIndex(name);
    ASSERT_GT(index, 0) << name;
    game.Call("room_goto", {index});
    game.Step();
    ASSERT_EQ(CurrentRoomIndex, index);
    ASSERT_EQ(game.LastError(), "");
  }
  // The instance that carries entry n of the room entered last.
  CInstance* Entry(const char* room, int n) {
    // Finds the instance from the room's own letters, so the name must be that of the room just
    // entered; n counts entries from 0.
    return EntryOf(Objects(Rooms()[static_cast<size_t>(RoomIndex(room) - 1)].kinds), n);
  }
  // Checks guards that stand still, given as entry and angle. The sprite must follow the angle
  // through the actor's idle list: 270 gives 30 + 3 = 33.
  void ExpectPosted(const char* room, const std::vector<std::pair<int, double>>& guards) {
    for (const auto& [n, angle] : guards) {
      EXPECT_EQ(V(Entry(room, n), "move_angle"), angle) << room << " " << n;
      EXPECT_EQ(Entry(room, n)->sprite_index, 30 + angle / 90) << room << " " << n;
    }
  }
  // Checks walking guards, given as entry, path and position from 0 to 1. The position is compared
  // in single precision, since fractions such as 0.45 or 0.33 have no exact binary form. The
  // return point is the beginning of the path even for a guard that starts further along: entry 33
  // of rm_7_1 starts at 0.45 of path 217 and still returns to (2170, 237).
  void ExpectPatrols(const char* room, const std::vector<std::tuple<int, double, double>>& guards) {
    for (const auto& [n, path, position] : guards) {
      CInstance* guard = Entry(room, n);
      EXPECT_EQ(V(guard, "patrol_path"), path) << room << " " << n;
      EXPECT_EQ(V(guard, "move_angle"), 0) << room << " " << n;
      EXPECT_FLOAT_EQ(static_cast<float>(PathPosition(guard)), static_cast<float>(position)) << room << " " << n;
      EXPECT_EQ(V(guard, "return_x"), 10 * path) << room << " " << n << ": the first point of its path";
      EXPECT_EQ(V(guard, "return_y"), 20 + path) << room << " " << n;
    }
  }
  // Both ends of the range are included, so a single light is checked by giving its number twice.
  void ExpectLights(const char* room, int from, int to, double colour, double a) {
    for (int n = from; n <= to; ++n) {
      EXPECT_EQ(V(Entry(room, n), "color"), colour) << room << " " << n;
      EXPECT_DOUBLE_EQ(V(Entry(room, n), "alpha"), a) << room << " " << n;
    }
  }
  // Checks the four floor sprites as one consecutive set from `first`: 542 stands for 542, 543,
  // 544 and 545, in the order floor, open, close, body. A rotate of 0 is also what the Create
  // event leaves.
  void ExpectTurret(const char* room, int n, double first, double rotate) {
    CInstance* turret = Entry(room, n);
    EXPECT_EQ(V(turret, "sprite_turret_floor"), first) << room << " " << n;
    EXPECT_EQ(V(turret, "sprite_turret_floor_open"), first + 1) << room << " " << n;
    EXPECT_EQ(V(turret, "sprite_turret_floor_close"), first + 2) << room << " " << n;
    EXPECT_EQ(V(turret, "sprite_turret_body_floor"), first + 3) << room << " " << n;
    EXPECT_EQ(V(turret, "rotate_index"), rotate) << room << " " << n;
  }
  // A journal page: its two parts by beginning, end and length, joined by an empty line.
  void ExpectLore(const char* room, int n, const std::string& begin1, const std::string& end1, size_t size1,
                  const std::string& begin2, const std::string& end2, size_t size2) {
    CInstance* page = Entry(room, n);
    // The page keeps its two paragraphs in _string_1 and _string_3 with the separator in
    // _string_2. Length, beginning and end together pin down a long text without repeating it
    // here.
    const std::string first = T(page, "_string_1");
    const std::string second = T(page, "_string_3");
    EXPECT_EQ(first.size(), size1);
    EXPECT_EQ(first.substr(0, begin1.size()), begin1);
    EXPECT_EQ(first.substr(first.size() - end1.size()), end1);
    EXPECT_EQ(second.size(), size2);
    EXPECT_EQ(second.substr(0, begin2.size()), begin2);
    EXPECT_EQ(second.substr(second.size() - end2.size()), end2);
    EXPECT_EQ(T(page, "_string_2"), "\n \n");
    // The joined text must be built from exactly these parts, so its length is size1 + 3 + size2,
    // the separator being a line break, a space and a line break.
    EXPECT_EQ(T(page, "_string"), first + "\n \n" + second);
    EXPECT_EQ(T(page, "_title"), "[Excerpt From Research Journal]");
  }
  // The blinking and lit sprites are variables, while 752 is the instance's own current sprite, so
  // the entry has to set both kinds.
  void ExpectNode(const char* room, int n) {
    CInstance* node = Entry(room, n);
    EXPECT_EQ(V(node, "blinking_sprite"), 753) << room;
    EXPECT_EQ(V(node, "uplink_node_on"), 751) << room;
    EXPECT_EQ(node->sprite_index, 752) << room;
  }
  // The two door halves are variables that the object's Create event does not make, so they exist
  // only if the entry set them; `frame` is the sprite the instance itself shows.
  void ExpectDoor(const char* room, int n, double left, double right, double frame) {
    CInstance* door = Entry(room, n);
    EXPECT_EQ(V(door, "left_door_sprite"), left) << room << " " << n;
    EXPECT_EQ(V(door, "right_door_sprite"), right) << room << " " << n;
    EXPECT_EQ(door->sprite_index, frame) << room << " " << n;
  }
  // Handle of the objective grid made in SetUp. Each test has its own fixture and so its own grid.
  Value grid;
};

// Colours are packed as red + 256 * green + 65536 * blue, so this one, with red 250, green 189 and
// blue 47, is 3128826. The order matters: swapping red and blue gives another colour.
const double kWarm = 250 + 256 * 189 + 65536 * 47;
const double kDusk = 74 + 256 * 70 + 65536 * 84;

// ---- the generated rooms ------------------------------------------------------------------------

TEST(Chapters69GeneratedRooms, EachRoomPlacesExactlyItsCompiledEntriesOnTheRightObjects) {
  // This test reads the generated rooms' manifest and the compiled names directly and starts no
  // game. It ties the letters in Rooms() to the real placements; the other tests rely on those
  // letters for their entry numbers.
  gamedata::Manifest manifest;
  std::string error;
  ASSERT_TRUE(gamedata::LoadManifest(KW_MANIFEST_DIR, &manifest, &error)) << error;
  // The names must be sorted, since the lookup below is a binary search.
  const std::vector<std::string> compiled = GameCode_SortedNames();
  // For each room, the real object behind chosen entry numbers. It settles letters that cover more
  // than one object: s is obj_dim at entry 1 of rm_7_0_0 but obj_stairs_room at entry 3 of
  // rm_7_0_1. Each room in Rooms() needs a row here, because the lookup uses at(), which throws
  // without one.
  const std::map<std::string, std::map<int, std::string>> carriers = {
      {"rm_6_2", {{0, "obj_main"}, {1, "obj_door"}, {18, "obj_checkpoint"}, {21, "obj_generic_light"},
                  {46, "obj_datapad"}, {51, "obj_turret"}}},
      {"rm_7_0_0", {{1, "obj_dim"}, {6, "obj_dust_controller"}, {8, "obj_dodor"}, {9, "obj_dialogue"}}},
      {"rm_7_0_1", {{2, "obj_dialogue"}, {3, "obj_stairs_room"}, {14, "obj_dodor"}}},
      {"rm_7_train", {{1, "obj_train_controller"}}},
      {"rm_upgrade_menu_7", {{0, "obj_main"}}},
      {"rm_talent_menu_7", {{0, "obj_main"}}},
      {"rm_7_1", {{1, "obj_turret"}, {5, "obj_checkpoint"}, {28, "obj_door"}, {30, "obj_stairs_room"}}},
      {"rm_7_2", {{2, "obj_checkpoint"}, {8, "obj_turret"}, {21, "obj_stairs_room"}, {23, "obj_door"}, {27, "obj_lore"}}},
      {"rm_7_3", {{5, "obj_ability_allow"}, {6, "o_speech_collide"}, {7, "obj_dodor"}}},
      {"rm_8_0_0", {{0, "obj_time_place_text"}}},
      {"rm_8_0_1", {{1, "obj_dim"}, {2, "obj_dialogue"}}},
      {"rm_8_0_2", {{2, "o_speech_trigger"}, {4, "obj_spider"}, {6, "obj_stairs_room"}}},
      {"rm_8_0_3", {{2, "o_speech_trigger"}, {4, "obj_spider"}, {7, "obj_dust_controller"}}},
      {"rm_8_0_4", {{5, "o_speech_trigger"}, {7, "obj_spider"}}},
      {"rm_8_train_1", {{1, "obj_train_controller"}}},
      {"rm_8_train_2", {{1, "obj_train_controller"}}},
      {"rm_9_train_1", {{1, "obj_train_controller"}}},
      {"rm_upgrade_menu_9", {{0, "obj_main"}}},
      {"rm_talent_menu_9", {{0, "obj_main"}}},
      {"rm_9_1", {{0, "obj_main"}, {15, "obj_stairs_room"}, {18, "obj_generic_light"}}},
      {"rm_8_2", {{0, "obj_main"}, {15, "obj_datapad"}}},
      {"rm_9_2", {{0, "obj_main"}, {26, "obj_stairs_room"}, {31, "obj_lore"}}},
  };
  for (const RoomKinds& r : Rooms()) {
    const std::string room = r.name;
    const int count = static_cast<int>(r.kinds.size());
    SCOPED_TRACE(room);
    auto it = std::find_if(manifest.rooms.begin(), manifest.rooms.end(),
                           [&](const gamedata::RoomEntry& e) { return e.name == room; });
    // Fatal, because the next loop goes through the iterator.
    ASSERT_NE(it, manifest.rooms.end());
    std::vector<std::string> objects;
    for (const gamedata::PlacedEntry& p : it->instances) {
      // Only placements with creation code are numbered, in the manifest's order. Adding a plain
      // instance to a room therefore moves no entry, while adding one with creation code moves
      // those after it.
      if (p.creationCode) objects.push_back(p.object);
    }
    // Fatal as well: from here on the same n indexes both the placed objects and the letters, so
    // the two must be equally long.
    ASSERT_EQ(objects.size(), static_cast<size_t>(count));
    for (const auto& [n, object] : carriers.at(room)) EXPECT_EQ(objects[static_cast<size_t>(n)], object) << n;
    // The stand-in kinds follow the placed objects: every guard letter is an enemy or a player.
    for (size_t n = 0; n < objects.size(); ++n) {
      // Only l, o, t and n are checked at each place they occur, since each of them stands for one
      // real object.
      if (r.kinds[n] == 'l') {
        EXPECT_EQ(objects[n], "obj_generic_light") << n;
      }
      if (r.kinds[n] == 'o') {
        EXPECT_EQ(objects[n], "obj_door") << n;
      }
      if (r.kinds[n] == 't') {
        EXPECT_EQ(objects[n], "obj_turret") << n;
      }
      if (r.kinds[n] == 'n') {
        EXPECT_EQ(objects[n], "obj_checkpoint") << n;
      }
    }
    // Runs one past the last entry on purpose. Entries 0 to count - 1 must be compiled and entry
    // `count` must not be, so a room that gains an entry fails as surely as one that loses one:
    // for rm_8_0_0, entry 0 must exist and entry 1 must not.
    for (int n = 0; n <= count; ++n) {
      const std::string entry = CompiledEntryName(room, n);
      EXPECT_EQ(std::binary_search(compiled.begin(), compiled.end(), entry), n < count) << entry;
    }
  }
  // The menu rooms also place their menu.
  for (const auto& [room, menu] : std::vector<std::pair<std::string, std::string>>{
           {"rm_upgrade_menu_7", "obj_upgrade_menu"}, {"rm_talent_menu_7", "obj_talent_menu"},
           {"rm_upgrade_menu_9", "obj_upgrade_menu"}, {"rm_talent_menu_9", "obj_talent_menu"}}) {
    auto it = std::find_if(manifest.rooms.begin(), manifest.rooms.end(),
                           [&](const gamedata::RoomEntry& e) { return e.name == room; });
    ASSERT_NE(it, manifest.rooms.end());
    // The menu object must be placed without creation code. That is why the letters of these rooms
    // hold only the single a of obj_main.
    EXPECT_TRUE(std::any_of(it->instances.begin(), it->instances.end(),
                            [&](const gamedata::PlacedEntry& p) { return p.object == menu && !p.creationCode; }))
        << room;
  }
}

// ---- the room audio, over dim_music ----------------------------------------------------------------

enum class Form { Full, Travel, MusicOnly, AmbienceFirst, Swap, Title };

// Enters each room with four values of dim_music and derives the expected result from its form.
// Full swaps music and ambience and restarts the sound fade; Travel does so without ambience; Swap
// changes music and ambience but leaves sound alone; MusicOnly changes just the music. These act
// only when dim_music counts as 1. AmbienceFirst starts its ambience in any case and the music
// only on a swap, and Title starts its music in any case.
TEST_F(Chapters69RoomsTest, RoomAudioSwapsOnlyWhenAskedWhileLevelActAndCharacterFollowTheRoom) {
  struct Case {
    const char* name;
    Form form;
    double music, ambience;
    bool level;        // current_level := room in every case
    double act;        // 4: kept
    double character;  // 55: kept
  };
  // An ambience of 0 belongs to the forms that start none, and is never compared. Where `level` is
  // false, current_level must still be the 99 from ResetAudio.
  const Case cases[] = {
      {"rm_6_2", Form::Full, 182, 229, false, 4, 55},
      {"rm_7_0_0", Form::Full, 179, 220, true, 4, 55},
      {"rm_7_0_1", Form::Full, 179, 220, true, 8, 54},
      {"rm_7_train", Form::Travel, 186, 0, true, 4, 55},
      {"rm_7_1", Form::Full, 180, 227, true, 4, 55},
      {"rm_7_2", Form::Full, 180, 227, false, 4, 55},
      {"rm_8_0_0", Form::Title, 190, 0, false, 4, 55},
      {"rm_8_0_1", Form::MusicOnly, 186, 0, false, 4, 55},
      {"rm_8_0_2", Form::AmbienceFirst, 190, 220, true, 4, 56},
      {"rm_8_0_3", Form::Swap, 190, 220, true, 4, 56},
      {"rm_8_0_4", Form::Full, 186, 226, true, 4, 55},
      {"rm_8_train_1", Form::Travel, 186, 0, true, 4, 55},
      {"rm_8_train_2", Form::Travel, 186, 0, true, 4, 55},
      {"rm_9_train_1", Form::Travel, 190, 0, true, 4, 55},
      {"rm_9_1", Form::Full, 193, 225, true, 4, 56},
      {"rm_8_2", Form::Full, 191, 224, false, 4, 56},
      {"rm_9_2", Form::Full, 193, 225, false, 4, 56},
  };
  // The hidden player starts leave the mouse alone with a gamepad; the plain one does not.
  game.SetGlobal("controller", 1);
  for (const Case& c : cases) {
    // Within 1e-5 of 1 counts as 1; 0.99 does not.
    for (double dim : {1.0, 0.999995, 0.99, 0.0}) {
      SCOPED_TRACE(testing::Message() << c.name << " dim_music " << dim);
      // The order matters: the globals go back to their known values, Mark starts a new record of
      // calls, and only then does the room start run, so Since returns the calls of this entry
      // alone.
      ResetAudio(dim);
      Mark();
      Enter(c.name);
      // Any limit between 0.99 and 0.999995 would sort the four values the same way: the first two
      // swap, the last two do not.
      const bool swap = dim > 0.999;
      EXPECT_EQ(G("current_level"), c.level ? RoomIndex(c.name) : 99);
      EXPECT_EQ(G("current_act"), c.act);
      EXPECT_EQ(G("character"), c.character);
      // Builds the expected calls in the order they must come, each as emitter, sound, loop and
      // priority; emitter 1 is music_em and 3 is ambience_em. For rm_8_0_2 with dim_music at 1
      // that is {3, 220, 1, 300} and then {1, 190, 1, 300}; at 0 only the first remains.
      std::vector<std::vector<double>> plays;
      const bool ambienceAlways = c.form == Form::AmbienceFirst;
      const bool musicAlways = c.form == Form::Title;
      if (ambienceAlways) plays.push_back({3, c.ambience, 1, 300});
      if (swap || musicAlways) plays.push_back({1, c.music, 1, 300});
      if (swap && (c.form == Form::Full || c.form == Form::Swap)) plays.push_back({3, c.ambience, 1, 300});
      EXPECT_EQ(Since("audio_play_sound_on"), plays);
      // Once the music has started, dim_music must be back at 0. Otherwise it keeps the value it
      // came in with, 0.99 included.
      const bool moved = swap || musicAlways;
      EXPECT_EQ(G("music_track"), moved ? c.music : 181);
      EXPECT_EQ(G("dim_music"), moved ? 0 : dim);
      if (moved) {
        // Only the full form starts the music at its set volume, 0.6 * 0.5 = 0.3, with no fade.
        // The others start at 0 and fade in. The tolerance allows for rounding in that product.
        EXPECT_EQ(G("music_fade_in"), c.form == Form::Full ? 0 : 1);
        EXPECT_NEAR(G("music_volume"), c.form == Form::Full ? 0.3 : 0, 1e-12);
      } else {
        EXPECT_EQ(G("music_fade_in"), 0);
        EXPECT_EQ(G("music_volume"), 0.1);
      }
      // The sound volume drops to 0 and fades in again only in the full and travel forms. In the
      // others sound_volume stays at 0.4 and dim_sound at 1, even when the music changes.
      const bool sound = swap && (c.form == Form::Full || c.form == Form::Travel);
      EXPECT_EQ(G("sound_volume"), sound ? 0 : 0.4);
      EXPECT_EQ(G("sound_fade_in"), sound ? 1 : 0);
      EXPECT_EQ(G("dim_sound"), sound ? 0 : 1);
      // The ambience globals must change in just the cases where an ambience call was expected
      // above, so the track played and the track remembered stay in step.
      const bool ambience = ambienceAlways || (swap && (c.form == Form::Full || c.form == Form::Swap));
      EXPECT_EQ(G("ambience_track"), ambience ? c.ambience : 225);
      EXPECT_EQ(G("ambience_volume"), ambience ? 0 : 0.7);
      EXPECT_EQ(G("ambience_fade_in"), ambience ? 1 : 0);
      EXPECT_EQ(G("dim_ambience"), ambience ? 0 : 1);
      // The mouse is centred along with a music change, except in the music-only form. The player
      // start in rm_7_0_0 centres it once more whatever the controller, so that room expects two
      // calls on a swap and one without.
      const bool centred = moved && c.form != Form::MusicOnly;
      const size_t player = std::string(c.name) == "rm_7_0_0" ? 1 : 0;
      EXPECT_EQ(Since("window_mouse_set").size(), (centred ? 1u : 0u) + player);
      if (centred) {
        EXPECT_THAT(Since("window_mouse_set").at(0), ElementsAre(960, 540));
      }
      // The same room is entered four times in a row, so each pass leaves it before the next one
      // enters.
      Leave();
    }
  }
}

TEST_F(Chapters69RoomsTest, JourneysAndMenus) {
  struct Case {
    const char* room;
    double flags;
    const char* origin;
    const char* destination;
  };
  for (const Case& c : {Case{"rm_7_train", 0, "Dodor's Apartment", "Dozudov's Penthouse"},
                        Case{"rm_8_train_1", 0, "Vudodu's Apartment", "Ziv's Apartment"},
                        Case{"rm_8_train_2", 1, "Ziv's Apartment", "Veve Deza's Warehouse"},
                        Case{"rm_9_train_1", 0, "Veve Deza's Warehouse", "The Tombs"}}) {
    SCOPED_TRACE(c.room);
    Enter(c.room);
    // In each journey room entry 0 carries the audio and entry 1 the train controller. Only
    // rm_8_train_2 is expected to set the two dim flags.
    CInstance* train = Entry(c.room, 1);
    EXPECT_EQ(T(train, "origin_text"), c.origin);
    EXPECT_EQ(T(train, "destination_text"), c.destination);
    EXPECT_EQ(V(train, "dim_music_flag"), c.flags);
    EXPECT_EQ(V(train, "dim_sound_flag"), c.flags);
    EXPECT_EQ(V(train, "alarm_time"), 180);
    Leave();
  }
  for (const auto& [room, who] : std::vector<std::pair<const char*, double>>{{"rm_upgrade_menu_7", 54},
                                                                             {"rm_talent_menu_7", 54},
                                                                             {"rm_upgrade_menu_9", 56},
                                                                             {"rm_talent_menu_9", 56}}) {
    // Set back before each menu, since both menus of a chapter choose the same character: without
    // this the talent menu could pass on the value the upgrade menu had left.
    game.SetGlobal("character", 55);
    Enter(room);
    EXPECT_EQ(G("character"), who) << room;
    Leave();
  }
}

// ---- rm_6_2 -------------------------------------------------------------------------------------

TEST_F(Chapters69RoomsTest, ChapterSixUpperFloor) {
  Enter("rm_6_2");
  const char* r = "rm_6_2";
  ExpectDoor(r, 1, 907, 908, 922);
  ExpectPosted(r, {{3, 0}, {4, 270}, {5, 180}, {6, 270}, {7, 270}, {8, 0}, {10, 180}, {12, 270}, {20, 0},
                   {47, 270}, {48, 270}, {50, 0}});
  ExpectPatrols(r, {{2, 198, 0}, {9, 207, 0}, {11, 206, 0}, {13, 204, 0}, {14, 205, 0}, {15, 199, 0},
                    {16, 200, 0}, {17, 203, 0}, {19, 197, 0}, {49, 201, 0}});
  // The node is the first letter after the leading 18, and the lights start three further on, at
  // 21.
  ExpectNode(r, 18);
  // The 25 lights fall into three groups: 11 of one colour, 13 of a second at the lower alpha, and
  // a last one alone. 32896 is 128 + 256 * 128, equal red and green with no blue.
  ExpectLights(r, 21, 31, 32896, 0.6);
  ExpectLights(r, 32, 44, 8421376, 0.4);
  ExpectLights(r, 45, 45, 16776960, 0.6);
  ExpectTurret(r, 51, 550, 0);
  CInstance* pad = Entry(r, 46);
  EXPECT_EQ(V(pad, "objective_y"), 11);
  const std::vector<std::string> lines = ListTexts(game.Get(pad, "message_list"));
  // Fatal, because the lines are then read by index.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "\"Hmm... according to these files, the lab in Manhattan supplies the Russian mob with Shard, "
                      "which they then sell for a massive profit.\"");
  EXPECT_EQ(lines[1], "\"It doesn't seem like the Russians know who owns the lab or even where the lab is located. "
                      "That's interesting...\"");
  EXPECT_EQ(lines[2], "\"The address of Dozudov's penthouse is listed on here. If I want more answers, I'd better "
                      "talk with him face to face.\"");
  EXPECT_EQ(T(pad, "portrait_name"), "Dodor");
  EXPECT_EQ(V(pad, "portrait_sprite"), 885);
  EXPECT_EQ(pad->sprite_index, 745);
}

// ---- chapter 7 ----------------------------------------------------------------------------------

TEST_F(Chapters69RoomsTest, DodorsApartmentBeforeSleepAndOnSettingOut) {
  for (double controller : {0.0, 1.0}) {
    SCOPED_TRACE(controller);
    game.SetGlobal("controller", controller);
    // Mark is set again before each of the two rooms, so the mouse calls of one are not counted
    // for the other. Music stays unswapped here, dim_music being 0, and the calls counted are the
    // player starts' own.
    Mark();
    Enter("rm_7_0_0");
    EXPECT_EQ(Since("window_mouse_set").size(), 1u) << "the plain start always centres the mouse";
    EXPECT_EQ(V(Entry("rm_7_0_0", 1), "dim_delay"), 60);
    ExpectLights("rm_7_0_0", 2, 5, kWarm, 0.6);
    for (int n : {6, 7}) EXPECT_EQ(T(Entry("rm_7_0_0", n), "color"), "yellow");
    ExpectPosted("rm_7_0_0", {{8, 270}});
    CInstance* note = Entry("rm_7_0_0", 9);
    EXPECT_EQ(V(note, "messages_to_write"), 1);
    EXPECT_EQ(T(note, "message"), "\"I'd better get some sleep before going back out.\"");
    // The length includes the two quote characters: 48 characters of speech and 2 quotes make 50.
    // The same holds for the 91 in the next room. A changed text needs its number changed too.
    EXPECT_EQ(V(note, "message_length"), 50);
    EXPECT_EQ(V(note, "menu_draw"), 0);
    EXPECT_EQ(T(note, "portrait_name"), "Dodor");
    CInstance* bed = Entry("rm_7_0_0", 10);
    EXPECT_EQ(V(bed, "dim_music_flag"), 0);
    EXPECT_EQ(V(bed, "dim_ambience_flag"), 0);
    EXPECT_EQ(V(bed, "dim_sound_flag"), 1) << "left as its Create made it";
    Leave();

    Mark();
    Enter("rm_7_0_1");
    EXPECT_EQ(Since("window_mouse_set").size(), controller == 0 ? 1u : 0u);
    CInstance* note2 = Entry("rm_7_0_1", 2);
    EXPECT_EQ(V(note2, "message_length"), 91);
    EXPECT_EQ(T(note2, "message"),
              "\"Time to have a little chat with Dozudov and find out what he knows about Ziduv and Shard.\"");
    CInstance* door = Entry("rm_7_0_1", 3);
    EXPECT_EQ(V(door, "alarm_time"), 120);
    EXPECT_EQ(V(door, "dim_ambience_flag"), 1);
    EXPECT_EQ(V(door, "dim_music_flag"), 0);
    for (int n = 8; n <= 13; ++n) EXPECT_EQ(T(Entry("rm_7_0_1", n), "color"), "yellow") << n;
    CInstance* dodor = Entry("rm_7_0_1", 14);
    // The hidden start faces 270, hence sprite 33, and gives the actor state 13. Its animation
    // speed is the actor's image_speed_def of 0.5.
    EXPECT_EQ(dodor->sprite_index, 33);
    EXPECT_FALSE(dodor->HasFlag(INSTANCE_VISIBLE));
    EXPECT_EQ(V(dodor, "state"), 13);
    EXPECT_FLOAT_EQ(dodor->image_speed, 0.5f);
    Leave();
  }
}

// Entry numbers follow the room string: turrets at 1, 12 and 24, the node at 5, doors at 28 and
// 29, the stairs at 30. The remaining numbers apart from 0 are guards, each listed once as posted
// or patrolling.
TEST_F(Chapters69RoomsTest, ChapterSevenFirstFloor) {
  Enter("rm_7_1");
  const char* r = "rm_7_1";
  ExpectTurret(r, 1, 542, 0);
  // The sprite sets lie side by side: 542 to 545 for the first turret and the last, 546 to 549 for
  // this one.
  ExpectTurret(r, 12, 546, 0);
  ExpectTurret(r, 24, 542, 0);
  ExpectNode(r, 5);
  ExpectPosted(r, {{4, 0}, {6, 270}, {7, 270}, {9, 270}, {11, 270}, {14, 90}, {15, 0}, {17, 270}, {18, 270},
                   {20, 0}, {21, 180}, {22, 270}, {23, 90}, {31, 180}});
  ExpectPatrols(r, {{2, 208, 0}, {3, 209, 0}, {8, 212, 0}, {10, 213, 0}, {13, 214, 0}, {16, 215, 0}, {19, 216, 0},
                    {25, 218, 0}, {26, 210, 0}, {27, 219, 0}, {32, 217, 0}, {33, 217, 0.45}});
  ExpectDoor(r, 28, 917, 918, 919);
  ExpectDoor(r, 29, 917, 918, 919);
  EXPECT_EQ(V(Entry(r, 30), "health_energy_flag"), 1);
}

// The audio carrier is entry 3 in this room, not 0, so the guards begin at 0. Guards that share a
// path, such as 11 and 12 on path 223, are told apart by their start position, 0 and 0.5.
TEST_F(Chapters69RoomsTest, ChapterSevenSecondFloor) {
  Enter("rm_7_2");
  const char* r = "rm_7_2";
  ExpectPosted(r, {{0, 270}, {1, 270}, {9, 270}, {10, 90}, {13, 270}, {16, 90}, {24, 90}, {25, 270}});
  ExpectNode(r, 2);
  ExpectPatrols(r, {{4, 221, 0}, {5, 220, 0}, {6, 222, 0}, {11, 223, 0}, {12, 223, 0.5}, {14, 224, 0},
                    {15, 225, 0}, {17, 226, 0}, {18, 227, 0}, {19, 227, 0.5}, {20, 228, 0}, {26, 222, 0.5}});
  ExpectTurret(r, 7, 542, 0);
  // The one turret in these tests whose entry sets a rotate index; the 0 of its neighbour is the
  // default.
  ExpectTurret(r, 8, 542, 13);
  CInstance* stairs = Entry(r, 21);
  // Both values are what the Create event left, in contrast to the stairs of rm_7_1, which set the
  // health flag.
  EXPECT_EQ(V(stairs, "dim_music_flag"), 1);
  EXPECT_EQ(V(stairs, "health_energy_flag"), 0);
  ExpectDoor(r, 22, 917, 918, 919);
  ExpectDoor(r, 23, 917, 918, 919);
  ExpectLore(r, 27, "...marked by civil disorder and social chaos.",
             "led to the sudden and catastrophic crash of the global economy.", 1053,
             "While the effects of the Collapse were felt in countries all over the",
             "be seen throughout the nation. Economic disasters of this scale...", 1041);
}

// Entering this room both completes an objective and sets up the closing conversation. The checks
// cover the objective cell, four patrols, the trigger's fade settings and the player held for the
// scene.
TEST_F(Chapters69RoomsTest, DozudovsEndScene) {
  // Cleared first, so that the 1 found after Enter can only come from the room start. Row 12 is
  // read as well, to show that the neighbouring objective was not marked.
  game.Call("ds_grid_set", {grid, 2, 13, 0});
  Enter("rm_7_3");
  const char* r = "rm_7_3";
  EXPECT_EQ(game.Call("ds_grid_get", {grid, 2, 13}).real(), 1) << "Find Dozudov is done on arrival";
  EXPECT_EQ(game.Call("ds_grid_get", {grid, 2, 12}).real(), 0);
  ExpectPatrols(r, {{1, 221, 0}, {2, 220, 0}, {3, 224, 0}, {4, 225, 0}});
  EXPECT_EQ(V(Entry(r, 5), "cinematic_flag"), 1);
  CInstance* talk = Entry(r, 6);
  EXPECT_EQ(V(talk, "object_follow"), 131);
  EXPECT_EQ(V(talk, "spawn_dim"), 1);
  // Here the entry overrides the fade settings of the trigger's Create event, unlike the short
  // form in rm_8_0_2 and rm_8_0_3.
  EXPECT_EQ(V(talk, "restart_game"), 0);
  EXPECT_EQ(T(talk, "section"), "level7_end");
  EXPECT_EQ(V(talk, "portrait_sprite_npc"), 888);
  EXPECT_EQ(V(talk, "portrait_sprite_player"), 885);
  EXPECT_EQ(T(talk, "npc_name"), "Dozudov");
  EXPECT_EQ(T(talk, "player_name"), "Dodor");
  for (const char* flag : {"dim_music_flag", "dim_sound_flag", "dim_ambience_flag"}) EXPECT_EQ(V(talk, flag), 1) << flag;
  EXPECT_EQ(V(talk, "alarm_time"), 180);
  CInstance* dodor = Entry(r, 7);
  // The six draw switches go off, and the state, the clip and cinema_vert are set as well. The
  // player in rm_8_0_4 gets the switches alone.
  for (const char* s : {"q_draw", "e_draw", "f_draw", "p_draw", "gun_draw", "menu_draw"}) EXPECT_EQ(V(dodor, s), 0) << s;
  EXPECT_EQ(V(dodor, "state"), 10);
  EXPECT_EQ(V(dodor, "ammo_clip"), 99);
  EXPECT_EQ(V(dodor, "cinema_vert"), 0);
}

// ---- chapter 8's opening ------------------------------------------------------------------------

TEST_F(Chapters69RoomsTest, ChapterEightsCardNewsAndApartments) {
  Enter("rm_8_0_0");
  CInstance* card = Entry("rm_8_0_0", 0);
  EXPECT_EQ(T(card, "text1"), " November 22, 2048");
  EXPECT_EQ(T(card, "text2"), "Chinatown");
  EXPECT_EQ(V(card, "first_room"), 0);
  Leave();
  Enter("rm_8_0_1");
  EXPECT_DOUBLE_EQ(V(Entry("rm_8_0_1", 1), "dim_speed"), 0.01);
  CInstance* news = Entry("rm_8_0_1", 2);
  const std::vector<std::string> broadcast = ListTexts(game.Get(news, "message_list"));
  ASSERT_EQ(broadcast.size(), 4u);
  EXPECT_EQ(broadcast[0], "\"This is Rozivo Zari with your evening news broadcast.\"");
  // Each line between its two quote characters: length, beginning and end.
  const std::vector<std::tuple<size_t, std::string, std::string>> news_lines = {
      {213, "Tensions between the Chinatown tong known as the Harmonious Path and the",
       "assassination of Harmonious Path leader Justin Wu last month."},
      {331, "In addition to brokering the recent ceasefire between the Chinese and Russian mobs, Mr.",
       "a reignition of the war that decimated both criminal organizations."},
      {299, "It is now all but certain that Mayor Montgomery will sign the bill with defense",
       "the city, support for the contract has reached an all-time high."}};
  // The first line was compared in full above, so table row i belongs to broadcast line i + 1.
  for (size_t i = 0; i < news_lines.size(); ++i) {
    const auto& [size, begin, end] = news_lines[i];
    const std::string& line = broadcast[i + 1];
    // Taking off the quotes computes size() - 2, which would wrap round for a shorter line; the
    // fatal check rules that out.
    ASSERT_GE(line.size(), 2u);
    EXPECT_EQ(line.front(), '"');
    EXPECT_EQ(line.back(), '"');
    const std::string inner = line.substr(1, line.size() - 2);
    EXPECT_EQ(inner.size(), size) << i;
    EXPECT_EQ(inner.substr(0, begin.size()), begin) << i;
    EXPECT_EQ(inner.substr(inner.size() - end.size()), end) << i;
  }
  EXPECT_EQ(V(news, "messages_to_write"), 4);
  // The length is that of the first line only, 53 characters and 2 quotes, although four messages
  // are waiting to be written.
  EXPECT_EQ(V(news, "message_length"), 55);
  EXPECT_EQ(V(news, "flag_active"), 0);
  EXPECT_DOUBLE_EQ(V(news, "slide_rate_in"), 0.01);
  EXPECT_DOUBLE_EQ(V(news, "slide_rate_out"), 0.01);
  EXPECT_EQ(V(news, "spawn_tooltip_message"), 0);
  Leave();

  for (double controller : {0.0, 1.0}) {
    SCOPED_TRACE(controller);
    game.SetGlobal("controller", controller);
    for (const auto& [room, section, npc, name] : std::vector<std::tuple<const char*, const char*, double, const char*>>{
             {"rm_8_0_2", "level8_start_1", 892, "Vaz"}, {"rm_8_0_3", "level8_start_2", 887, "Ziv"}}) {
      SCOPED_TRACE(room);
      // With dim_music at 0 neither room changes its music, so no centring comes from the audio
      // entry and the count below is the player start's alone: one call without a gamepad, none
      // with one.
      ResetAudio(0);
      Mark();
      Enter(room);
      EXPECT_EQ(Since("window_mouse_set").size(), controller == 0 ? 1u : 0u);
      ExpectPosted(room, {{0, 270}});
      CInstance* talk = Entry(room, 2);
      EXPECT_EQ(T(talk, "section"), section);
      EXPECT_EQ(V(talk, "portrait_sprite_npc"), npc);
      EXPECT_EQ(V(talk, "portrait_sprite_player"), 886);
      EXPECT_EQ(T(talk, "npc_name"), name);
      EXPECT_EQ(T(talk, "player_name"), "Vudodu");
      EXPECT_EQ(V(talk, "restart_game"), 1) << "the short form leaves the trigger's own fade settings";
      ExpectLights(room, 3, 3, kWarm, 0.6);
      ExpectLights(room, 5, 5, kWarm, 0.6);
      CInstance* vudodu = Entry(room, 4);
      EXPECT_FALSE(vudodu->HasFlag(INSTANCE_VISIBLE));
      EXPECT_EQ(V(vudodu, "state"), 13);
      CInstance* timer = Entry(room, 6);
      EXPECT_EQ(V(timer, "alarm_time"), 120);
      EXPECT_EQ(V(timer, "dim_ambience_flag"), 1);
      EXPECT_EQ(V(timer, "dim_music_flag"), 0);
      // The two rooms share their layout up to entry 6. In rm_8_0_3 two dust entries, 7 and 8,
      // come next, which moves the four dusk lights from 7 to 10 to 9 to 12.
      const int firstDusk = std::string(room) == "rm_8_0_2" ? 7 : 9;
      ExpectLights(room, firstDusk, firstDusk + 3, kDusk, 0.6);
      Leave();
    }
  }
  for (int n : {7, 8}) {
    Enter("rm_8_0_3");
    EXPECT_EQ(T(Entry("rm_8_0_3", n), "color"), "yellow");
    Leave();
  }

  Enter("rm_8_0_4");
  // These four lights carry the colour and the 0.4 alpha of the middle group in rm_6_2.
  ExpectLights("rm_8_0_4", 1, 4, 8421376, 0.4);
  EXPECT_EQ(T(Entry("rm_8_0_4", 5), "section"), "level8_start_3");
  // Entry 6 is the second plain carrier of the room; its entry gives the instance a sprite.
  EXPECT_EQ(Entry("rm_8_0_4", 6)->sprite_index, 196);
  CInstance* vudodu = Entry("rm_8_0_4", 7);
  for (const char* s : {"q_draw", "e_draw", "f_draw", "p_draw", "gun_draw", "menu_draw"}) EXPECT_EQ(V(vudodu, s), 0) << s;
  EXPECT_EQ(V(vudodu, "state"), 0) << "the switches-only form keeps the state";
  EXPECT_EQ(V(vudodu, "ammo_clip"), 6);
  EXPECT_EQ(V(Entry("rm_8_0_4", 8), "alarm_time"), 120);
}

// ---- chapter 9 ----------------------------------------------------------------------------------

TEST_F(Chapters69RoomsTest, ChapterNineFirstFloor) {
  Enter("rm_9_1");
  const char* r = "rm_9_1";
  // The node comes before the first door here, the reverse of rm_6_2 and rm_8_2, so the numbers
  // cannot be carried over from one room to another.
  ExpectNode(r, 1);
  ExpectDoor(r, 2, 909, 910, 924);
  ExpectDoor(r, 17, 909, 910, 924);
  ExpectTurret(r, 13, 534, 0);
  ExpectTurret(r, 14, 534, 0);
  EXPECT_EQ(V(Entry(r, 15), "health_energy_flag"), 1);
  ExpectLights(r, 18, 20, 88 + 256 * 169 + 65536 * 244, 0.6);
  ExpectPosted(r, {{16, 270}, {22, 270}, {23, 180}, {24, 90}, {25, 270}, {26, 270}, {28, 90}, {29, 180}, {30, 90},
                   {31, 270}, {32, 0}, {33, 180}, {36, 270}, {37, 180}});
  // Entries without a position stay where the absolute start put them: the path's beginning.
  ExpectPatrols(r, {{3, 251, 0}, {4, 253, 0}, {5, 254, 0}, {6, 254, 0.5}, {7, 255, 0}, {8, 256, 0}, {9, 260, 0},
                    {10, 261, 0}, {11, 262, 0}, {12, 263, 0}, {21, 250, 0}, {27, 252, 0}, {34, 257, 0},
                    {35, 257, 0.5}, {38, 259, 0}, {39, 258, 0.25}, {40, 258, 0.75}});
}

// The largest room of the table, with 74 entries: 40 lights at 16 to 55 and guards on both sides
// of them. The three guards on path 247 start a third of the way apart, at 0, 0.33 and 0.66.
TEST_F(Chapters69RoomsTest, ChapterEightSecondFloor) {
  Enter("rm_8_2");
  const char* r = "rm_8_2";
  ExpectDoor(r, 1, 905, 906, 921);
  ExpectDoor(r, 14, 905, 906, 921);
  ExpectNode(r, 3);
  ExpectPatrols(r, {{2, 235, 0}, {4, 237, 0}, {5, 238, 0}, {6, 239, 0}, {7, 240, 0}, {8, 241, 0}, {9, 242, 0},
                    {10, 245, 0}, {11, 247, 0}, {12, 247, 0.33}, {13, 247, 0.66}, {56, 234, 0}, {59, 236, 0},
                    {66, 243, 0.5}, {67, 243, 0}, {70, 248, 0}, {71, 249, 0}});
  ExpectPosted(r, {{57, 180}, {58, 270}, {60, 180}, {61, 90}, {62, 180}, {63, 0}, {64, 270}, {65, 270}, {68, 180},
                   {69, 0}, {72, 270}, {73, 180}});
  // 38 lights share the warm colour, and the last two of the 40 have one of their own each.
  ExpectLights(r, 16, 53, kWarm, 0.6);
  ExpectLights(r, 54, 54, 65280, 0.6);
  ExpectLights(r, 55, 55, 104 + 256 * 249 + 65536 * 239, 0.6);
  CInstance* pad = Entry(r, 15);
  EXPECT_EQ(V(pad, "objective_y"), 15);
  const std::vector<std::string> lines = ListTexts(game.Get(pad, "message_list"));
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "\"This must be the terminal that Deza used to communicate with Zovivod through the Underweb.\"");
  EXPECT_EQ(lines[3], "\"What does Zez know that Deza doesn't want anybody to find out?\"");
  // The closing line is measured without its quotes, so 229 counts only the speech. The 21 and 62
  // below are the lengths of the expected beginning and end and must change along with those
  // texts.
  const std::string last = lines[4].substr(1, lines[4].size() - 2);
  EXPECT_EQ(last.size(), 229u);
  EXPECT_EQ(last.substr(0, 21), "This is my only lead.");
  EXPECT_EQ(last.substr(last.size() - 62), "Manhattan. Great, I've always wanted to break into a prison...");
  for (const std::string& line : lines) {
    EXPECT_EQ(line.front(), '"');
    EXPECT_EQ(line.back(), '"');
  }
  EXPECT_EQ(T(pad, "portrait_name"), "Vudodu");
  EXPECT_EQ(V(pad, "portrait_sprite"), 886);
  EXPECT_EQ(pad->sprite_index, 739);
}

// Doors, node, turrets, guards, lights and a journal page share this room's 46 entries. Seven
// guards are posted and 25 patrol, with pairs on one path kept half its length apart.
TEST_F(Chapters69RoomsTest, ChapterNineSecondFloor) {
  Enter("rm_9_2");
  const char* r = "rm_9_2";
  ExpectDoor(r, 1, 909, 910, 924);
  ExpectDoor(r, 27, 909, 910, 924);
  ExpectNode(r, 2);
  // All five turrets use the same set, 534 to 537, as those of rm_9_1, and none is rotated.
  for (int n : {3, 6, 7, 19, 20}) ExpectTurret(r, n, 534, 0);
  ExpectPatrols(r, {{4, 265, 0}, {5, 264, 0.5}, {8, 271, 0}, {9, 272, 0}, {10, 268, 0}, {11, 268, 0.5}, {12, 264, 0},
                    {13, 266, 0}, {14, 267, 0}, {15, 276, 0}, {16, 277, 0}, {17, 278, 0}, {18, 279, 0}, {21, 275, 0},
                    {22, 275, 0.5}, {23, 274, 0}, {24, 283, 0}, {25, 281, 0}, {38, 270, 0}, {39, 269, 0},
                    {40, 273, 0}, {41, 273, 0.5}, {42, 282, 0}, {44, 280, 0}, {45, 280, 0.5}});
  ExpectPosted(r, {{32, 90}, {33, 180}, {34, 270}, {35, 90}, {36, 270}, {37, 270}, {43, 270}});
  EXPECT_EQ(V(Entry(r, 26), "dim_music_flag"), 1);
  ExpectLights(r, 28, 30, 88 + 256 * 169 + 65536 * 244, 0.6);
  ExpectLore(r, 31, "...growing concerns about energy development.",
             "new ways of remodeling the energy infrastructure of their nations.", 895,
             "Within the United States, problems arose as early as 2031 when oil",
             "supply of these fuels. Currently, oil reserves are projected to...", 911);
  // 895 + 3 + 911 = 1809, the two parts and the separator between them.
  EXPECT_EQ(T(Entry(r, 31), "_string").size(), 1809u);
}

}  // namespace
}  // namespace test
}  // namespace xyl
