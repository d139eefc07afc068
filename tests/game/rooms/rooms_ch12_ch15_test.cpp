// The rooms of chapter 12's last floor and of chapters 13 to 15, run through the room start on
// small stand-ins of the objects they configure: each entry's values by table, the room audio over
// the fade flags, and the entry counts against the compiled entries and the generated rooms.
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

// The Create events below use these names as plain identifiers, so a new variable set there has to
// be added to this list. Names the tests merely read back, such as patrol_path or
// left_door_sprite, are passed as strings and need no place here. One name can hold different
// kinds of value on different objects: color is a number on the light and a text on the dust.
KW_INSTANCE_VARS(sprite_list_idle, move_speed_def, color, alpha, door_left, door_right, sprite_turret_floor,
                 sprite_turret_floor_open, sprite_turret_floor_close, sprite_turret_body_floor, blinking_sprite,
                 uplink_node_on, message_list, portrait_name, portrait_sprite, activate_trigger, diagonal,
                 health_energy_flag, section, object_follow, activate_time, spawn_dim, restart_game, dim_music_flag,
                 dim_sound_flag, dim_ambience_flag, npc_name, portrait_sprite_npc);
KW_FUNCTIONS(ds_list_create, ds_list_add);
KW_BUILTIN_VARS(alarm);

// What the objects' Create events leave for the entries, as the game's objects make them.
KW_EVENT(obj_r46_actor, Create_0) {
  // Posted() expects sprite_index to be 30 + angle / 90, which matches this list read at index
  // angle / 90. The four values therefore have to stay consecutive and start at 30: a guard facing
  // 180 is expected to show 32, the value at index 2.
  sprite_list_idle = ds_list_create();
  ds_list_add(sprite_list_idle, 30, 31, 32, 33);
  move_speed_def = 3;
}
KW_EVENT(obj_r46_light, Create_0) {
  // The lamps on the floors and in rm_13_3 are expected to have this same alpha of 0.6, so for
  // them the colour is what tells a written value from a kept one. The workshop lamps are expected
  // at 0.4 or 0.2 and differ in both. No table expects 16777215, so a lamp that kept its colour
  // fails its check.
  alpha = 0.6;
  color = 16777215;
}
KW_EVENT(obj_r46_door, Create_0) {
  // Door() reads left_door_sprite and right_door_sprite, which are variables apart from these two,
  // so neither -4 can satisfy a door check.
  door_left = -4;
  door_right = -4;
}
KW_EVENT(obj_r46_turret, Create_0) {
  // The groups the tables expect start at 534, 538, 554 and 558 and run over four numbers, so none
  // of them touches 530 to 533. Any of the four variables that an entry leaves alone shows up as a
  // mismatch.
  sprite_turret_floor = 530;
  sprite_turret_floor_open = 531;
  sprite_turret_floor_close = 532;
  sprite_turret_body_floor = 533;
}
KW_EVENT(obj_r46_node, Create_0) {
  // Node() expects 753 and 751 here, so both of these starting values have to be replaced for a
  // checkpoint test to pass.
  blinking_sprite = 750;
  uplink_node_on = 748;
}
KW_EVENT(obj_r46_pad, Create_0) {
  // The list has to exist before the room entry runs, since the entry adds its lines to it and
  // CheckPad() reads them back. messages_to_write is not set here, which is how CheckPad() can
  // tell that a pad's entry did not add it.
  message_list = ds_list_create();
  portrait_name = -1;
  portrait_sprite = -1;
}
// The workshop table expects 0 from the three props in rm_13_0_0 and rm_13_0_1 and from entries 13
// and 14 of rm_13_0_2, so the 1 set here makes a skipped write visible.
KW_EVENT(obj_r46_prop, Create_0) { activate_trigger = 1; }
KW_EVENT(obj_r46_block, Create_0) { diagonal = 0; }
KW_EVENT(obj_r46_fade, Create_0) {
  // The stairs of rm_13_1, rm_14_1 and rm_15_1 are expected to turn this 0 into 1. The three dim
  // flags start at 1, so an expected 0 means the entry wrote it, while an expected 1 is what a
  // flag left alone reads.
  health_energy_flag = 0;
  dim_music_flag = 1;
  dim_sound_flag = 1;
  dim_ambience_flag = 1;
}
KW_EVENT(obj_r46_gate, Create_0) {
  // These flags are not among the names declared above, so they are set by text through
  // NamedVariable. All five start at 0: in the workshop tests an expected 1 has to come from the
  // entry, and an expected 0, such as allow_dermal, also holds when the entry leaves the flag
  // alone.
  for (const char* flag : {"allow_healthbar", "allow_stealth", "allow_info", "allow_objective", "allow_dermal"}) {
    NamedVariable(flag) = 0;
  }
}
// The rm_13_3 test expects alarm 0 of the phone to read -1, which is how the runner shows an alarm
// that is not running. The 120 set here is the countdown that has to be gone by then.
KW_EVENT(obj_r46_ringer, Create_0) { alarm[0] = 120; }
KW_EVENT(obj_r46_dust, Create_0) { color = "white"; }
KW_EVENT(obj_r46_call, Create_0) {
  // These three values are what the ending tests expect for choices 2 and 5, where no caller is
  // picked: section phone_default, speaker nobody, portrait -1. Choices 0 and 1 must replace all
  // three.
  section = "phone_default";
  npc_name = "nobody";
  portrait_sprite_npc = -1;
}
KW_EVENT(obj_r46_talk, Create_0) {
  // The speech entries of rm_13_0_0 and rm_13_0_1 must change every one of these eight values:
  // activate_time becomes 60, spawn_dim 1, and restart_game and the dim flags 0. In rm_13_0_2 the
  // values of object_follow, activate_time, spawn_dim, restart_game and dim_music_flag are
  // expected as they stand here.
  section = "";
  object_follow = 57;
  activate_time = 30;
  spawn_dim = 0;
  restart_game = 1;
  dim_music_flag = 1;
  dim_sound_flag = 1;
  dim_ambience_flag = 1;
}

namespace test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A colour is packed as red + 256 * green + 65536 * blue, so this is 88 + 43264 + 15990784 =
// 16034136. The lamp checks for rm_13_1 and rm_13_2 write the same colour as that plain number,
// and a change to one needs the other.
constexpr double kBlue = 88 + 256 * 169 + 65536 * 244;

// Stand-in objects by role.
const char* const kCarrier = "obj_r46_carrier";
// A role can cover more than one object of the generated rooms, because what counts is which
// variables the entry touches. kBlock, for example, takes the place of obj_collision_block_auto
// and also of obj_shadow, which carries entry 3 of rm_15_2; both are checked for diagonal alone.
const char* const kActor = "obj_r46_actor";
const char* const kLight = "obj_r46_light";
const char* const kDoor = "obj_r46_door";
const char* const kTurret = "obj_r46_turret";
const char* const kNode = "obj_r46_node";
const char* const kPad = "obj_r46_pad";
const char* const kProp = "obj_r46_prop";
const char* const kBlock = "obj_r46_block";
const char* const kFade = "obj_r46_fade";
const char* const kGate = "obj_r46_gate";
const char* const kTalk = "obj_r46_talk";
const char* const kLore = "obj_r46_lore";
const char* const kDust = "obj_r46_dust";
const char* const kCall = "obj_r46_call";
// Unlike the other roles, the phone goes by the name the generated room places, obj_phone. The
// ending tests count its instances by this name to see whether the phone was put away.
const char* const kPhone = "obj_phone";

// A room's carriers in entry order: `fill` everywhere but the entries given.
std::vector<std::string> Plan(size_t count, const char* fill, const std::map<const char*, std::vector<int>>& others) {
  // Position in the result is the entry number, so Plan(3, "a", {{"b", {1}}}) gives a, b, a.
  std::vector<std::string> o(count, fill);
  for (const auto& [object, entries] : others) {
    // The index is not checked, so the numbers have to lie in 0 to count - 1. The map is ordered
    // by pointer and not by text, so an entry listed under two objects would get whichever pointer
    // sorts last; the lists below keep their numbers disjoint.
    for (int n : entries) o[static_cast<size_t>(n)] = object;
  }
  return o;
}

// Twelve of the 44 entries are named here, which leaves 32 guards. The test of rm_12_2 covers them
// as 14 patrols and 18 posted guards, so a change to this plan has to be matched in those two
// tables.
std::vector<std::string> Floor12() {
  return Plan(44, kActor,
              {{kCarrier, {0}},
               {kNode, {1}},
               {kDoor, {2, 23}},
               {kTurret, {9, 10, 17, 19, 22}},
               {kPad, {24}},
               {kLight, {25, 26}}});
}

// The last of the three workshop rooms has its own layout with one entry more. Doors, the nine
// blue lamps at 3 to 11 and the gate at 12 keep their numbers; after that the numbers part, with
// the three green lamps at 16 to 18 here and at 18 to 20 in the other layout, and the speech at 21
// instead of 17.
std::vector<std::string> Workshop(bool dodor) {
  if (dodor) {
    return Plan(22, kLight,
                {{kCarrier, {0}},
                 {kDoor, {1, 2}},
                 {kGate, {12}},
                 {kProp, {13, 14, 20}},
                 {kActor, {15}},
                 {kFade, {19}},
                 {kTalk, {21}}});
  }
  return Plan(21, kLight,
              {{kCarrier, {0}}, {kDoor, {1, 2}}, {kGate, {12}}, {kActor, {13}}, {kProp, {14, 15, 16}}, {kTalk, {17}}});
}

// Of the 47 entries 36 stay guards: 16 patrols and 20 posted ones in the rm_13_1 test. Entry 42 is
// a guard that sits between the stairs at 41 and the lamps at 43 to 45.
std::vector<std::string> Floor13One() {
  return Plan(47, kActor,
              {{kNode, {0}},
               {kCarrier, {1}},
               {kTurret, {2, 3, 4}},
               {kDoor, {40}},
               {kFade, {41}},
               {kLight, {43, 44, 45}},
               {kLore, {46}}});
}

// Nine special entries out of 50 leave 41 guards, tested as 19 patrols and 22 posted. One turret
// sits apart from the others as the very last entry, 49.
std::vector<std::string> Floor13Two() {
  return Plan(50, kActor,
              {{kNode, {0}}, {kCarrier, {1}}, {kDoor, {2}}, {kTurret, {19, 23, 49}}, {kPad, {45}}, {kLight, {47, 48}}});
}

// Written out in full because hardly any object repeats. kCarrier appears twice: entry 0 is the
// room's own, and entry 11 is the dialogue box that the ending tests read through Entry(11). The
// phone at 9 and the call at 10 come before that box.
const std::vector<std::string> kEnding = {kCarrier, kFade, kLight, kLight, kLight, kLight,
                                          kDust,    kDust, kActor, kPhone, kCall,  kCarrier};

// Fifteen entries are named, so 57 of the 72 are guards: 21 patrols and 36 posted in the rm_14_1
// test.
std::vector<std::string> Floor14One() {
  return Plan(72, kActor,
              {{kNode, {0}},
               {kBlock, {1, 2, 3}},
               {kCarrier, {4}},
               {kDoor, {5}},
               {kTurret, {18, 20, 31, 40, 46, 55, 64}},
               {kFade, {70}},
               {kLore, {71}}});
}

// Eleven named entries leave 47 guards, tested as 25 patrols and 22 posted. The order inside a
// list of entry numbers has no effect, so 49 may stand before 45.
std::vector<std::string> Floor14Two() {
  return Plan(58, kActor,
              {{kCarrier, {0}}, {kDoor, {1}}, {kBlock, {2, 3}}, {kTurret, {19, 30, 49, 45, 46, 56}}, {kPad, {57}}});
}

// Eleven named entries leave 43 guards, 17 on patrol and 26 posted. Entry 53, after the stairs at
// 52, is one of the posted guards.
std::vector<std::string> Floor15One() {
  return Plan(
      54, kActor,
      {{kNode, {0}}, {kBlock, {1, 2}}, {kCarrier, {3}}, {kDoor, {4}}, {kTurret, {10, 18, 29, 30, 12}}, {kFade, {52}}});
}

// Fourteen named entries leave 57 guards, 22 on patrol and 35 posted. This plan has no door and no
// stairs.
std::vector<std::string> Floor15Two() {
  return Plan(71, kActor,
              {{kNode, {0}},
               {kBlock, {1, 2, 3, 4}},
               {kCarrier, {5}},
               {kTurret, {20, 40, 46, 42, 54, 63}},
               {kPad, {69}},
               {kLore, {70}}});
}

// The rooms in room order; room 0 is the room before.
struct RoomPlan {
  const char* name;
  // The object at position n carries entry n. The size is therefore the number of entries the room
  // has, which the generated-rooms test compares with both the manifest and the compiled names.
  std::vector<std::string> objects;
};
// The order matters: SetUp() adds rm_before first and then these, so a room's index is its
// position here plus one. rm_12_2 is room 1 and rm_15_2, the eighteenth, is room 18. The audio
// test compares current_level with these same indices.
std::vector<RoomPlan> Rooms() {
  return {{"rm_12_2", Floor12()},
          {"rm_13_0_0", Workshop(false)},
          {"rm_13_0_1", Workshop(false)},
          {"rm_13_0_2", Workshop(true)},
          {"rm_13_train", {kCarrier, kFade}},
          {"rm_upgrade_menu_13", {kCarrier}},
          {"rm_talent_menu_13", {kCarrier}},
          {"rm_13_1", Floor13One()},
          {"rm_13_2", Floor13Two()},
          {"rm_13_3", kEnding},
          {"rm_upgrade_menu_14", {kCarrier}},
          {"rm_talent_menu_14", {kCarrier}},
          {"rm_upgrade_menu_15", {kCarrier}},
          {"rm_talent_menu_15", {kCarrier}},
          {"rm_14_1", Floor14One()},
          {"rm_14_2", Floor14Two()},
          {"rm_15_1", Floor15One()},
          {"rm_15_2", Floor15Two()}};
}

// The one added to the position accounts for rm_before at index 0. "rm_13_train" stands at
// position 4 and so gives 5. A name that is not in Rooms() gives -1, which matches no room.
int IndexOf(const char* name) {
  const std::vector<RoomPlan> rooms = Rooms();
  for (size_t i = 0; i < rooms.size(); ++i) {
    if (std::string(rooms[i].name) == name) return static_cast<int>(i) + 1;
  }
  return -1;
}

// One value an entry leaves: a variable of its instance (sprite_index and path_position built in).
struct Want {
  int n;
  const char* variable;
  // Numbers only. Texts such as section, npc_name or the dust's color are checked with T() beside
  // the table.
  double value;
};
std::vector<Want> Posted(int n, double angle) {
  return {{n, "move_angle", angle}, {n, "sprite_index", 30 + angle / 90}};
}
// The patrols' paths start at (10 p, 20 + p).
std::vector<Want> Patrol(int n, double path, double position) {
  // The return point is the path's first point whatever position the guard starts from. For path
  // 370 that is x = 3700, y = 390, for the guard at 0.5 as well as for the one at 0. The formula
  // has to agree with the points SetUp() adds.
  return {{n, "patrol_path", path},   {n, "move_angle", 0},       {n, "path_position", position},
          {n, "return_x", 10 * path}, {n, "return_y", 20 + path}, {n, "path_speed", 1}};
}
std::vector<Want> Turret(int n, double s) {
  // Four sprites in a row, so one number describes a turret: 554 expects 554, 555, 556 and 557.
  return {{n, "sprite_turret_floor", s},
          {n, "sprite_turret_floor_open", s + 1},
          {n, "sprite_turret_floor_close", s + 2},
          {n, "sprite_turret_body_floor", s + 3}};
}
std::vector<Want> Door(int n, double left, double frame) {
  // The right leaf is the sprite after the left one, while the frame is given apart: Door(2, 913,
  // 926) expects 913, 914 and 926.
  return {{n, "left_door_sprite", left}, {n, "right_door_sprite", left + 1}, {n, "sprite_index", frame}};
}
std::vector<Want> Light(int n, double colour, double a) { return {{n, "color", colour}, {n, "alpha", a}}; }
std::vector<Want> Node(int n) {
  // All three checkpoint sprites are the same in the rooms that use this helper, so the entry
  // number is the sole parameter.
  return {{n, "blinking_sprite", 753}, {n, "uplink_node_on", 751}, {n, "sprite_index", 752}};
}
std::vector<Want> Join(std::initializer_list<std::vector<Want>> parts) {
  std::vector<Want> all;
  // The parts are appended in order and nothing is removed. If two parts named the same variable
  // of the same entry, both would be checked and at least one would fail unless the values agree.
  for (const std::vector<Want>& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

class LateChapterRoomsTest : public RoomEntriesTest {
 protected:
  void SetUp() override {
    StandInDisplay();
    // These three are replaced so that no sound is played and their arguments can be read back:
    // the audio test compares the recorded calls of the first two, and the test of Ziv's talent
    // menu expects no gain change at all.
    for (const char* name : {"audio_stop_sound", "audio_play_sound_on", "audio_emitter_gain"}) game.StandIn(name);
    for (const char* o : {kCarrier, kActor, kLight, kDoor, kTurret, kNode, kPad, kProp, kBlock, kFade, kGate, kTalk,
                          kLore, kDust, kCall, "obj_r46_ringer"}) {
      game.AddObject({o});
    }
    // The phone is registered along with obj_r46_ringer, the object whose Create event starts
    // alarm 0.
    game.AddObject({kPhone, "obj_r46_ringer", false, false});
    game.AddScript("mouse_set_real");
    // This room takes index 0, so that IndexOf() can add one to a position in Rooms(). Adding
    // another room before the loop would shift every expected index.
    game.AddRoom(TestRoom("rm_before"));
    for (const RoomPlan& r : rooms_) game.AddRoom(RoomOf(r.name, r.objects));
    // Objects and rooms are all added before the load, and Start() comes after it. A failed
    // assertion here ends SetUp() and the framework then skips the test body.
    ASSERT_TRUE(game.Load());
    game.Start();
    // With dim_music at 0 and dim_ambience at 0 no room swaps its audio, so the tests that check
    // guards and turrets see the entries alone. current_level starts at -7, which is no room
    // index, so a room that writes it is noticed. The volumes 0.6 and 0.5 give the 0.3 that the
    // audio test expects after a swap, and the emitters 1 and 3 come back there as the first
    // argument of a started sound.
    for (const auto& [name, v] : std::vector<std::pair<const char*, double>>{{"dim_music", 0},
                                                                             {"dim_sound", 1},
                                                                             {"dim_ambience", 0},
                                                                             {"music_track", 187},
                                                                             {"ambience_track", 188},
                                                                             {"music_em", 1},
                                                                             {"sound_em", 2},
                                                                             {"ambience_em", 3},
                                                                             {"music_volume_def", 0.6},
                                                                             {"music_volume_scalar", 0.5},
                                                                             {"music_fade_in", 0},
                                                                             {"sound_fade_in", 0},
                                                                             {"ambience_fade_in", 0},
                                                                             {"music_volume", 0.1},
                                                                             {"sound_volume", 0.4},
                                                                             {"ambience_volume", 0.7},
                                                                             {"current_level", -7},
                                                                             {"current_act", 4},
                                                                             {"character", 57}}) {
      game.SetGlobal(name, v);
    }
    // The patrols walk paths 358 to 518, each from its own first point.
    for (int i = 0; i <= 518; ++i) game.Call("path_add");
    for (int p = 358; p <= 518; ++p) {
      // Different first points make each path recognisable: Patrol() derives return_x and return_y
      // from them, so a guard put on a neighbouring path is off by 10 in x and 1 in y. The second
      // point gives the path a length, without which a guard could not move along it.
      game.Call("path_add_point", {p, 10.0 * p, 20.0 + p, 100});
      game.Call("path_add_point", {p, 900, 500, 100});
    }
  }
  // The assertion at the end returns from this helper alone, not from the calling test. Callers
  // therefore go on to check game.LastError() themselves, which also reports a failure inside an
  // entry.
  void Enter(const char* name) {
    const int index = IndexOf(name);
    roomName = name;
    game.Call("room_goto", {index});
    // room_goto merely asks for the change; the runner carries it out at the end of the step, and
    // the room's entries run then. Without this step the tests would still look at the room
    // before.
    game.Step();
    ASSERT_EQ(CurrentRoomIndex, index);
  }
  // The instance that carries entry n of the current room.
  CInstance* Entry(int n) { return EntryOf(rooms_.at(static_cast<size_t>(CurrentRoomIndex - 1)).objects, n); }
  double Read(CInstance* i, const std::string& variable) {
    // The three built-in variables need their own way in: sprite_index is read from the instance's
    // field and the two path values through the runner's getter. The rest are ordinary instance
    // variables that V() finds by name.
    if (variable == "sprite_index") return i->sprite_index;
    if (variable == "path_position" || variable == "path_speed") {
      return game.Call("variable_instance_get", {i->id, variable.c_str()}).real();
    }
    return V(i, variable);
  }
  void Check(const std::vector<Want>& wants) {
    for (const Want& w : wants) {
      // The runner keeps a path position in single precision.
      const double tolerance = std::string(w.variable) == "path_position" ? 1e-6 : 0;
      // A tolerance of 0 makes this an exact comparison for all but path positions. There a value
      // such as 0.33 has no exact single-precision form and comes back off by about 1e-8, well
      // inside 1e-6, while 0.5 or 0.25 come back exactly. The entry number and variable are
      // printed because hundreds of values pass through this one line.
      EXPECT_NEAR(Read(Entry(w.n), w.variable), w.value, tolerance) << w.n << " " << w.variable;
    }
  }
  // A datapad's lines: each quoted, of the given lengths.
  void CheckPad(int n, double row, const std::vector<size_t>& lengths, const char* reader, double portrait) {
    // The row is the number expected in objective_y, the lengths are in bytes and include both
    // quote marks. The first line of the pad in rm_14_2, "This must be the security console.", has
    // 34 characters and so is expected at 36.
    CInstance* pad = Entry(n);
    EXPECT_EQ(V(pad, "objective_y"), row);
    const std::vector<std::string> lines = ListTexts(game.Get(pad, "message_list"));
    // The count is asserted, not just expected, because the loop below indexes lengths by the
    // pad's own number of lines.
    ASSERT_EQ(lines.size(), lengths.size());
    for (size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].size(), lengths[i]) << i;
      EXPECT_EQ(lines[i].front(), '"');
      EXPECT_EQ(lines[i].back(), '"');
    }
    EXPECT_EQ(T(pad, "portrait_name"), reader);
    EXPECT_EQ(V(pad, "portrait_sprite"), portrait);
    EXPECT_FALSE(Has(pad, "messages_to_write")) << "the pad counts its own lines";
  }
  // A lore page: two parts of the given lengths joined by an empty line, and its source.
  void CheckLore(int n, size_t first, size_t second, const char* title) {
    // The page is kept in parts so that each can be checked and looked up in the text table by
    // itself: _string_1 and _string_3 are the two halves, _string_2 the break between them and
    // _string the joined result.
    CInstance* lore = Entry(n);
    const std::string a = T(lore, "_string_1");
    const std::string b = T(lore, "_string_3");
    EXPECT_EQ(a.size(), first);
    EXPECT_EQ(b.size(), second);
    // The dots mark an excerpt: they open the first half and close the second. Together with the
    // two lengths this notices a half that was cut or swapped.
    EXPECT_EQ(a.substr(0, 3), "...");
    EXPECT_EQ(b.substr(b.size() - 3), "...");
    EXPECT_EQ(T(lore, "_string_2"), "\n \n");
    EXPECT_EQ(T(lore, "_string"), a + "\n \n" + b);
    // The break counts three characters, newline, space, newline. For the newspaper of rm_13_1
    // that makes 936 + 3 + 857 = 1796.
    EXPECT_EQ(T(lore, "_string").size(), first + 3 + second);
    EXPECT_EQ(T(lore, "_title"), title);
    // Neither half may hold a line break of its own, so the one between the halves is the single
    // break in the page.
    EXPECT_EQ(a.find('\n'), std::string::npos);
    EXPECT_EQ(b.find('\n'), std::string::npos);
  }
  // Built once for each test object, before SetUp() runs. Entry() looks up the plan of the current
  // room here by CurrentRoomIndex - 1, and for room 0 that lookup throws instead of returning a
  // wrong plan.
  const std::vector<RoomPlan> rooms_ = Rooms();
};

// ---- rm_12_2 --------------------------------------------------------------------------------------

TEST_F(LateChapterRoomsTest, Floor12TwoPopulatesItsGuardsTurretsDoorsNodeAndLights) {
  // The tables below take the 44 entries apart by role. Entry 0, on the room's own carrier, leaves
  // nothing on its instance that is checked here; the audio test covers its effects on the
  // globals.
  Enter("rm_12_2");
  ASSERT_EQ(game.LastError(), "");
  std::vector<Want> wants =
      Join({Node(1), Door(2, 913, 926), Door(23, 913, 926), Light(25, 8421376, 0.6), Light(26, 8421376, 0.6)});
  for (int n : {9, 10, 17, 19, 22}) wants = Join({wants, Turret(n, 538)});
  // Each row is entry, path and starting position. Entries 20 and 21 share path 370 at 0.5 and 0,
  // and the next test watches them move.
  for (const auto& [n, path, q] : std::vector<std::tuple<int, double, double>>{{3, 364, 0},
                                                                               {4, 358, 0},
                                                                               {5, 359, 0},
                                                                               {6, 360, 0},
                                                                               {7, 366, 0},
                                                                               {8, 365, 0},
                                                                               {11, 363, 0},
                                                                               {12, 369, 0},
                                                                               {13, 367, 0},
                                                                               {14, 368, 0},
                                                                               {16, 361, 0},
                                                                               {20, 370, 0.5},
                                                                               {21, 370, 0},
                                                                               {36, 362, 0}}) {
    wants = Join({wants, Patrol(n, path, q)});
  }
  for (const auto& [n, angle] : std::vector<std::pair<int, double>>{{15, 270},
                                                                    {18, 180},
                                                                    {27, 270},
                                                                    {28, 0},
                                                                    {29, 180},
                                                                    {30, 90},
                                                                    {31, 270},
                                                                    {32, 90},
                                                                    {33, 0},
                                                                    {34, 180},
                                                                    {35, 270},
                                                                    {37, 180},
                                                                    {38, 270},
                                                                    {39, 180},
                                                                    {40, 180},
                                                                    {41, 270},
                                                                    {42, 270},
                                                                    {43, 0}}) {
    wants = Join({wants, Posted(n, angle)});
  }
  Check(wants);
  // Entry 24 expects row 23 and two lines of 83 and 110 bytes, read by Ziv. Its sprite is checked
  // on the next line because CheckPad() leaves the sprite to the caller: the pad in rm_14_2 keeps
  // its own.
  CheckPad(24, 23, {83, 110}, "Ziv", 887);
  EXPECT_EQ(Entry(24)->sprite_index, 741);
}

TEST_F(LateChapterRoomsTest, TheTwoGuardsOnPath370WalkItHalfALapApart) {
  Enter("rm_12_2");
  CInstance* first = Entry(20);
  CInstance* second = Entry(21);
  // Setting a path position does not move the instance at once. Right after the room start both
  // guards still have the x of the first point, 3700, and only the next step puts them at their
  // own places on the path.
  EXPECT_EQ(first->x, second->x) << "both stand on the path's first point";
  game.Step();
  // One step moves both forward by the same amount: the first goes from 0.5 to a little more and
  // the second from 0 to a little more. The upper bound on the second also shows that the step is
  // shorter than half a lap.
  EXPECT_GT(Read(first, "path_position"), 0.5);
  EXPECT_LT(Read(second, "path_position"), 0.5);
  EXPECT_GT(Read(second, "path_position"), 0);
  EXPECT_NE(first->x, second->x);
}

// ---- rm_13_0_0 to rm_13_0_2 ------------------------------------------------------------------------

TEST_F(LateChapterRoomsTest, TheWorkshopRoomsShareOnePlan) {
  // One test walks through all three rooms because they share doors, blue lamps and gate. The flag
  // dodor picks the layout that Workshop() builds for the third room, and the two sides of the
  // branch below have to keep to the entry numbers of that layout.
  for (const char* room : {"rm_13_0_0", "rm_13_0_1", "rm_13_0_2"}) {
    SCOPED_TRACE(room);
    const bool dodor = std::string(room) == "rm_13_0_2";
    Enter(room);
    ASSERT_EQ(game.LastError(), "");
    std::vector<Want> wants = Join({Door(1, 915, 923), Door(2, 915, 923)});
    for (int n = 3; n <= 11; ++n) wants = Join({wants, Light(n, kBlue, 0.4)});
    // The lamps at 3 to 11 are blue at 0.4 in all three rooms; these three are green at 0.2 and
    // have different entry numbers in the two layouts.
    for (int n : dodor ? std::vector<int>{16, 17, 18} : std::vector<int>{18, 19, 20}) {
      wants = Join({wants, Light(n, 65280, 0.2)});
    }
    // In the third room the gate is expected to open allow_stealth alone, while the first two also
    // open the health bar, info and objective panels. The value is 1 or 0 and serves for all three
    // panels at once.
    const double panels = dodor ? 0 : 1;
    wants = Join({wants,
                  {{12, "allow_stealth", 1},
                   {12, "allow_healthbar", panels},
                   {12, "allow_info", panels},
                   {12, "allow_objective", panels},
                   {12, "allow_dermal", 0}}});
    if (dodor) {
      wants = Join({wants,
                    Posted(15, 180),
                    {{13, "sprite_index", 155},
                     {13, "activate_trigger", 0},
                     {14, "sprite_index", 197},
                     {14, "activate_trigger", 0},
                     {19, "alarm_time", 120},
                     {19, "dim_ambience_flag", 1},
                     {19, "dim_music_flag", 0},
                     {19, "dim_sound_flag", 1},
                     {20, "sprite_index", 761},
                     {21, "portrait_sprite_npc", 892},
                     {21, "portrait_sprite_player", 885},
                     {21, "object_follow", 57},
                     {21, "activate_time", 30},
                     {21, "spawn_dim", 0},
                     {21, "restart_game", 1},
                     {21, "dim_music_flag", 1}}});
    } else {
      wants = Join({wants,
                    Posted(13, 90),
                    {{14, "sprite_index", 69},
                     {14, "activate_trigger", 0},
                     {15, "sprite_index", 155},
                     {15, "activate_trigger", 0},
                     {16, "sprite_index", -1},
                     {16, "activate_trigger", 0},
                     {17, "portrait_sprite_player", 887},
                     {17, "activate_time", 60},
                     {17, "spawn_dim", 1},
                     {17, "restart_game", 0},
                     {17, "dim_music_flag", 0},
                     {17, "dim_sound_flag", 0},
                     {17, "dim_ambience_flag", 0}}});
    }
    Check(wants);
    CInstance* talk = Entry(dodor ? 21 : 17);
    const bool vudodu = std::string(room) == "rm_13_0_1";
    // Each room has its own section of the story: rm_13_0_0 plays level13_start_1 and rm_13_0_1
    // level13_start_2, where Vudodu speaks in place of Vaz, and rm_13_0_2 plays level13_start_3
    // with Dodor as the player.
    EXPECT_EQ(T(talk, "section"), dodor ? "level13_start_3" : vudodu ? "level13_start_2" : "level13_start_1");
    EXPECT_EQ(T(talk, "npc_name"), vudodu ? "Vudodu" : "Vaz");
    EXPECT_EQ(T(talk, "player_name"), dodor ? "Dodor" : "Ziv");
    // The speaker's portrait and the object the camera data follows differ between the first two
    // rooms, so they are checked here; for the third room both are already in the table above.
    if (!dodor) {
      EXPECT_EQ(V(talk, "object_follow"), vudodu ? 277 : 275);
      EXPECT_EQ(V(talk, "portrait_sprite_npc"), vudodu ? 886 : 892);
    }
    Leave();
  }
}

// ---- rm_13_train and the menus ----------------------------------------------------------------------

TEST_F(LateChapterRoomsTest, TheTravelRoomGoesFromTheWorkshopToThePoliceStationInThreeSeconds) {
  // dim_ambience is raised by hand because SetUp() leaves it at 0. With dim_music still 0 this is
  // a fade of the ambience alone, which the travel room is expected to ignore, so the 1 must still
  // be there at the end.
  game.SetGlobal("dim_ambience", 1);
  Enter("rm_13_train");
  ASSERT_EQ(game.LastError(), "");
  CInstance* train = Entry(1);
  EXPECT_EQ(T(train, "origin_text"), "Vaz's Workshop");
  EXPECT_EQ(T(train, "destination_text"), "Police Station");
  EXPECT_EQ(V(train, "dim_music_flag"), 0);
  EXPECT_EQ(V(train, "dim_sound_flag"), 0);
  EXPECT_EQ(V(train, "dim_ambience_flag"), 1) << "its object's own";
  // The countdown is in steps: 180 of them last the three seconds of the test's name at 60 steps a
  // second.
  EXPECT_EQ(V(train, "alarm_time"), 180);
  EXPECT_EQ(G("dim_ambience"), 1) << "the travel room leaves the ambience alone";
}

TEST_F(LateChapterRoomsTest, MenuRoomsSwitchToTheirCharacterWhateverItWas) {
  for (const auto& [room, who] : std::vector<std::pair<const char*, double>>{{"rm_upgrade_menu_13", 54},
                                                                             {"rm_talent_menu_13", 54},
                                                                             {"rm_upgrade_menu_14", 56},
                                                                             {"rm_talent_menu_14", 56},
                                                                             {"rm_upgrade_menu_15", 55},
                                                                             {"rm_talent_menu_15", 55}}) {
    // Each menu is entered from all three characters, its own included, so a menu that merely
    // toggled or advanced the character would fail for at least one of them.
    for (double before : {54.0, 55.0, 56.0}) {
      game.SetGlobal("character", before);
      Enter(room);
      EXPECT_EQ(G("character"), who) << room << " from " << before;
      Leave();
    }
  }
}

// ---- rm_13_1 ---------------------------------------------------------------------------------------------

TEST_F(LateChapterRoomsTest, Floor13OnePopulatesItsGuardsTurretsDoorStairsLightsAndNewspaper) {
  Enter("rm_13_1");
  ASSERT_EQ(game.LastError(), "");
  std::vector<Want> wants =
      Join({Node(0),
            Turret(2, 534),
            Turret(3, 534),
            Turret(4, 534),
            Door(40, 909, 924),
            {{41, "health_energy_flag", 1}, {41, "dim_music_flag", 1}, {41, "dim_sound_flag", 1}}});
  // 16034136 is kBlue written as a number; the alpha of 0.6 sets these lamps apart from the
  // workshop's 0.4.
  for (int n : {43, 44, 45}) wants = Join({wants, Light(n, 16034136, 0.6)});
  for (const auto& [n, path] : std::vector<std::pair<int, double>>{{5, 372},
                                                                   {6, 371},
                                                                   {7, 373},
                                                                   {8, 374},
                                                                   {9, 375},
                                                                   {10, 376},
                                                                   {11, 377},
                                                                   {12, 378},
                                                                   {13, 380},
                                                                   {14, 381},
                                                                   {15, 383},
                                                                   {16, 382},
                                                                   {17, 386},
                                                                   {18, 385},
                                                                   {35, 384},
                                                                   {36, 379}}) {
    // Entry 15 is the one patrol of this room that starts halfway; the other fifteen start at the
    // beginning of their paths.
    wants = Join({wants, Patrol(n, path, n == 15 ? 0.5 : 0)});
  }
  for (const auto& [n, angle] :
       std::vector<std::pair<int, double>>{{19, 270}, {20, 180}, {21, 270}, {22, 270}, {23, 270}, {24, 90},  {25, 180},
                                           {26, 180}, {27, 0},   {28, 270}, {29, 270}, {30, 90},  {31, 270}, {32, 180},
                                           {33, 90},  {34, 270}, {37, 0},   {38, 90},  {39, 270}, {42, 90}}) {
    wants = Join({wants, Posted(n, angle)});
  }
  Check(wants);
  // The lore page is the last entry of the room, 46, with halves of 936 and 857 bytes.
  CheckLore(46, 936, 857, "[Excerpt From Local Newspaper]");
}

// ---- rm_13_2 ---------------------------------------------------------------------------------------------

TEST_F(LateChapterRoomsTest, Floor13TwoPopulatesItsGuardsTurretsDoorLightsAndThePoliceTerminal) {
  Enter("rm_13_2");
  ASSERT_EQ(game.LastError(), "");
  std::vector<Want> wants = Join({Node(0), Door(2, 909, 924), Turret(19, 534), Turret(23, 534), Turret(49, 534),
                                  Light(47, 16034136, 0.6), Light(48, 16034136, 0.6)});
  // Guards that share a path are spread along it. On path 390 three of them start at 0.33, 0.66
  // and 0.99, a third of a lap apart, and on paths 391, 396 and 399 two start half a lap apart.
  for (const auto& [n, path, q] : std::vector<std::tuple<int, double, double>>{{3, 392, 0.5},
                                                                               {4, 389, 0},
                                                                               {5, 390, 0.33},
                                                                               {6, 390, 0.66},
                                                                               {7, 395, 0},
                                                                               {8, 387, 0},
                                                                               {9, 391, 0},
                                                                               {10, 390, 0.99},
                                                                               {11, 394, 0.5},
                                                                               {12, 391, 0.5},
                                                                               {13, 388, 0},
                                                                               {14, 396, 0},
                                                                               {15, 396, 0.5},
                                                                               {16, 397, 0},
                                                                               {17, 398, 0.5},
                                                                               {18, 400, 0.5},
                                                                               {20, 393, 0},
                                                                               {21, 399, 0},
                                                                               {22, 399, 0.5}}) {
    wants = Join({wants, Patrol(n, path, q)});
  }
  for (const auto& [n, angle] : std::vector<std::pair<int, double>>{
           {24, 180}, {25, 0},   {26, 90},  {27, 180}, {28, 90},  {29, 270}, {30, 0}, {31, 270},
           {32, 90},  {33, 0},   {34, 180}, {35, 270}, {36, 180}, {37, 270}, {38, 0}, {39, 90},
           {40, 90},  {41, 270}, {42, 270}, {43, 90},  {44, 270}, {46, 0}}) {
    wants = Join({wants, Posted(n, angle)});
  }
  Check(wants);
  // This pad has four lines and is read by Dodor, so both name and portrait differ from those of
  // the pad in rm_12_2. Its sprite is the next number, 742.
  CheckPad(45, 25, {101, 93, 171, 95}, "Dodor", 885);
  EXPECT_EQ(Entry(45)->sprite_index, 742);
}

// A pad hands its list all its lines in one ds_list_add, line 1 first: a list that fails is
// reported once, not once a line.
TEST_F(LateChapterRoomsTest, AFloorsDatapadAddsAllItsLinesInOneCall) {
  game.StandIn("ds_list_add");
  for (const auto& [entry, lengths] : std::vector<std::pair<const char*, std::vector<size_t>>>{
           {"xyl_RoomCC_rm_12_2_24_Create", {83, 110}}, {"xyl_RoomCC_rm_13_2_45_Create", {101, 93, 171, 95}}}) {
    SCOPED_TRACE(entry);
    // The pad is made directly, without a room, so its Create event has already prepared
    // message_list when the entry is run by hand. The entry gets the pad as both of its instance
    // arguments.
    CInstance* pad = game.Create(kPad);
    // Taken before the entry runs, so that earlier calls do not count. The entry has to raise the
    // number by exactly one.
    const size_t before = game.Calls("ds_list_add").size();
    const CompiledFunctionEntry* code = CompiledCode_Find(entry);
    ASSERT_NE(code, nullptr);
    code->event(pad, pad);
    const std::vector<StandInCall> calls = game.Calls("ds_list_add");
    ASSERT_EQ(calls.size(), before + 1);
    const std::vector<Value>& arguments = calls.back().arguments;
    // One argument more than there are lines, because the list itself comes first: three arguments
    // for the pad of rm_12_2 and five for that of rm_13_2.
    ASSERT_EQ(arguments.size(), lengths.size() + 1);
    EXPECT_EQ(arguments[0].real(), V(pad, "message_list"));
    for (size_t i = 0; i < lengths.size(); ++i) {
      ASSERT_TRUE(arguments[i + 1].is_string()) << i;
      EXPECT_EQ(std::string(arguments[i + 1].text()).size(), lengths[i]) << i;
    }
  }
}

// ---- rm_13_3 ---------------------------------------------------------------------------------------------

constexpr const char* kGoodNight = "\"I had better get some sleep. I wonder how Ziv and Vudodu are doing.\"";

TEST_F(LateChapterRoomsTest, TheEndingsLampsDustDodorAndPhoneAlarm) {
  game.SetGlobal("choices_list", game.Call("ds_list_create"));
  // The ending reads the choice at index 2 of this list, so it needs three values before the room
  // is entered. Choice 0 is enough here, since this test looks at the lamps, the dust, the player
  // and the phone's alarm.
  game.Call("ds_list_add", {game.Global("choices_list"), 0, 0, 0});
  // Placed before the room is entered, so that the mouse calls counted at the end are those of the
  // room start alone. dim_music is 0 in this test, so the audio swap adds no call of its own.
  Mark();
  Enter("rm_13_3");
  ASSERT_EQ(game.LastError(), "");
  std::vector<Want> wants = Join({Posted(8, 270), {{1, "dim_delay", 60}}});
  // The packed colour is 250 + 48384 + 3080192 = 3128826, with red in the lowest byte.
  for (int n = 2; n <= 5; ++n) wants = Join({wants, Light(n, 250 + 256 * 189 + 65536 * 47, 0.6)});
  Check(wants);
  // On this controller color is a text, set to white by its Create event, so it is read with T()
  // and kept out of the number table.
  for (int n : {6, 7}) EXPECT_EQ(T(Entry(n), "color"), "yellow");
  EXPECT_EQ(Alarm(Entry(9), 0), -1);
  EXPECT_EQ(Since("window_mouse_set").size(), 1u) << "Dodor's start centres the mouse";
}

TEST_F(LateChapterRoomsTest, TheRecordedChoicePicksTheCallOrPutsThePhoneAway) {
  struct Case {
    double choice;
    const char* section;
    double portrait;
    const char* npc;
    const char* intent;
    // The number of phones left in the room: 0 when the entry has put the phone away, 1 when it
    // stays.
    size_t phones;
  };
  // The row with 1.000001 rests on the runner's comparison, which treats numbers within 0.00001 as
  // equal: the difference is 0.000001, so it counts as choice 1. Rows 2 and 5 expect the same
  // texts and differ in the number of phones alone.
  const Case cases[] = {
      {0, "level13_end_zudez", 889, "Zudez", "\"I'd better call Zudez.\"", 1},
      {1, "level13_end_malik", 901, "Malik", "\"I'd better call Malik.\"", 1},
      {2, "phone_default", -1, "nobody", kGoodNight, 0},
      {1.000001, "level13_end_malik", 901, "Malik", "\"I'd better call Malik.\"", 1},
      // A choice the story never records, as a hand-edited save may hold: the phone stays.
      {5, "phone_default", -1, "nobody", kGoodNight, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.choice);
    game.SetGlobal("choices_list", game.Call("ds_list_create"));
    // The first two values are 5, which picks no caller and leaves the phone, so an entry that
    // read the wrong place in the list would fail the rows for choices 0, 1 and 2.
    game.Call("ds_list_add", {game.Global("choices_list"), 5, 5, c.choice});
    Enter("rm_13_3");
    ASSERT_EQ(game.LastError(), "");
    EXPECT_EQ(game.Instances(kPhone).size(), c.phones);
    CInstance* call = game.Instances(kCall).at(0);
    EXPECT_EQ(T(call, "section"), c.section);
    EXPECT_EQ(V(call, "portrait_sprite_npc"), c.portrait);
    EXPECT_EQ(T(call, "npc_name"), c.npc);
    // The call's own line is the good-night text for every choice. The choice changes whom the
    // call reaches and what the dialogue box at entry 11 says.
    EXPECT_THAT(ListTexts(game.Get(call, "message_list")), ElementsAre(kGoodNight));
    EXPECT_EQ(V(call, "messages_to_write"), 1);
    EXPECT_EQ(T(call, "message"), kGoodNight);
    // The length counts the quote marks: 67 characters of text and 2 quotes make 69. Unlike the
    // floors' pads, this entry sets the number of lines, the first message and its length itself,
    // and all three have to agree with the list.
    EXPECT_EQ(V(call, "message_length"), 69);
    EXPECT_EQ(T(call, "portrait_name"), "Dodor");
    EXPECT_EQ(V(call, "portrait_sprite"), 885);
    EXPECT_EQ(V(call, "spawn_dialogue"), 1);
    CInstance* box = Entry(11);
    EXPECT_THAT(ListTexts(game.Get(box, "message_list")), ElementsAre(c.intent));
    EXPECT_EQ(V(box, "messages_to_write"), 1);
    EXPECT_EQ(T(box, "message"), c.intent);
    // Derived from the expected text, so it follows the case: 24 for both of the caller lines and
    // 69 for the good-night line.
    EXPECT_EQ(V(box, "message_length"), std::string(c.intent).size());
    for (const char* hud : {"q_draw", "e_draw", "f_draw", "p_draw", "gun_draw", "menu_draw"}) {
      EXPECT_EQ(V(box, hud), 0) << hud;
    }
    EXPECT_EQ(T(box, "portrait_name"), "Dodor");
    EXPECT_EQ(V(box, "portrait_sprite"), 885);
    Leave();
  }
}

TEST_F(LateChapterRoomsTest, WithNoPhoneInTheRoomChoiceTwoStillSaysGoodNight) {
  game.SetGlobal("choices_list", game.Call("ds_list_create"));
  game.Call("ds_list_add", {game.Global("choices_list"), 0, 0, 2});
  // The box is created on its own and the entry run by hand, so no phone exists when choice 2
  // tries to put one away. The entry has to finish without an error and still fill the list.
  CInstance* box = game.Create(kCarrier);
  const CompiledFunctionEntry* entry = CompiledCode_Find("xyl_RoomCC_rm_13_3_11_Create");
  ASSERT_NE(entry, nullptr);
  entry->event(box, box);
  ASSERT_EQ(game.LastError(), "");
  EXPECT_THAT(ListTexts(game.Get(box, "message_list")), ElementsAre(kGoodNight));
}

// The talent menu before chapter 15 touches nothing but the character, even after a fade.
TEST_F(LateChapterRoomsTest, ZivsTalentMenuOnlyPicksZiv) {
  // dim_music at 1 is what makes the other rooms swap their audio and clear the flag. Here it has
  // to remain 1, with no gain change and no centring of the mouse, so this menu is tested apart
  // from the audio table.
  game.SetGlobal("dim_music", 1);
  Mark();
  Enter("rm_talent_menu_15");
  EXPECT_EQ(G("character"), 55);
  EXPECT_EQ(G("dim_music"), 1);
  EXPECT_EQ(G("current_level"), -7);
  EXPECT_THAT(Since("audio_emitter_gain"), IsEmpty());
  EXPECT_THAT(Since("window_mouse_set"), IsEmpty());
}

// ---- rm_14_1 ---------------------------------------------------------------------------------------------

TEST_F(LateChapterRoomsTest, Floor14OnePopulatesItsGuardsTurretsBlocksDoorStairsAndManual) {
  Enter("rm_14_1");
  ASSERT_EQ(game.LastError(), "");
  std::vector<Want> wants = Join({Node(0),
                                  Door(5, 911, 925),
                                  {{1, "diagonal", 1},
                                   {2, "diagonal", 1},
                                   {3, "diagonal", 1},
                                   {70, "health_energy_flag", 1},
                                   {70, "dim_music_flag", 1}}});
  // Paths 406, 407, 410, 411 and 416 each carry two guards half a lap apart, listed as one row at
  // 0 and one at 0.5.
  for (const auto& [n, path, q] : std::vector<std::tuple<int, double, double>>{
           {6, 401, 0.5}, {11, 416, 0}, {12, 416, 0.5}, {16, 415, 0.5}, {21, 406, 0}, {22, 406, 0.5}, {23, 405, 0},
           {24, 403, 0},  {25, 404, 0}, {33, 407, 0.5}, {34, 407, 0},   {39, 402, 0}, {44, 411, 0.5}, {45, 411, 0},
           {47, 410, 0},  {48, 408, 0}, {49, 409, 0.5}, {50, 410, 0.5}, {61, 413, 0}, {62, 412, 0},   {66, 414, 0}}) {
    wants = Join({wants, Patrol(n, path, q)});
  }
  for (const auto& [n, angle] : std::vector<std::pair<int, double>>{
           {7, 270},  {8, 270},  {9, 180},  {10, 0},   {13, 270}, {14, 180}, {15, 270}, {17, 270}, {19, 0},
           {26, 180}, {27, 0},   {28, 90},  {29, 0},   {30, 90},  {32, 270}, {35, 180}, {36, 180}, {37, 90},
           {38, 270}, {41, 270}, {42, 180}, {43, 180}, {51, 0},   {52, 270}, {53, 180}, {54, 270}, {56, 0},
           {57, 180}, {58, 90},  {59, 0},   {60, 180}, {63, 0},   {65, 270}, {67, 180}, {68, 0},   {69, 0}}) {
    wants = Join({wants, Posted(n, angle)});
  }
  // Two turret groups are in use: entries 18 and 64 start at 558 and the other five at 554.
  for (const auto& [n, first] :
       std::vector<std::pair<int, double>>{{18, 558}, {20, 554}, {31, 554}, {40, 554}, {46, 554}, {55, 554}, {64, 558}})
    wants = Join({wants, Turret(n, first)});
  Check(wants);
  CheckLore(71, 827, 740, "[Excerpt From Technical Manual]");
}

// ---- rm_14_2 ---------------------------------------------------------------------------------------------

TEST_F(LateChapterRoomsTest, Floor14TwoPopulatesItsGuardsTurretsBlocksDoorAndTheSecurityConsole) {
  Enter("rm_14_2");
  ASSERT_EQ(game.LastError(), "");
  // The room has no checkpoint, so the list starts with the door and the two diagonal blocks.
  std::vector<Want> wants = Join({Door(1, 911, 925), {{2, "diagonal", 1}, {3, "diagonal", 1}}});
  // Path 432 has its two guards at 0.25 and 0.75: they too are half a lap apart, but neither
  // starts at the path's beginning.
  for (const auto& [n, path, q] : std::vector<std::tuple<int, double, double>>{
           {4, 417, 0},  {8, 418, 0},    {9, 418, 0.5},   {13, 419, 0},   {14, 420, 0},    {18, 421, 0},   {20, 423, 0},
           {23, 425, 0}, {24, 424, 0},   {28, 424, 0.5},  {29, 425, 0.5}, {31, 422, 0},    {32, 427, 0},   {33, 426, 0},
           {34, 428, 0}, {35, 429, 0},   {36, 432, 0.25}, {37, 433, 0},   {38, 432, 0.75}, {39, 433, 0.5}, {44, 431, 0},
           {47, 430, 0}, {48, 430, 0.5}, {53, 434, 0},    {54, 434, 0.5}}) {
    wants = Join({wants, Patrol(n, path, q)});
  }
  for (const auto& [n, angle] : std::vector<std::pair<int, double>>{
           {5, 0},    {6, 270},  {7, 270},  {10, 0},   {11, 180}, {12, 270}, {15, 270}, {16, 90},
           {17, 180}, {21, 90},  {22, 270}, {25, 90},  {26, 270}, {27, 0},   {40, 270}, {41, 270},
           {42, 90},  {43, 180}, {50, 270}, {51, 270}, {52, 90},  {55, 270}}) {
    wants = Join({wants, Posted(n, angle)});
  }
  for (const auto& [n, first] :
       std::vector<std::pair<int, double>>{{19, 554}, {30, 554}, {45, 558}, {46, 558}, {49, 554}, {56, 558}})
    wants = Join({wants, Turret(n, first)});
  Check(wants);
  CheckPad(57, 27, {36, 79}, "Vudodu", 886);
  // The full text is compared for this one line; for the other pad lines the length and the quotes
  // are checked here and the wording against the text table further down.
  EXPECT_EQ(ListTexts(game.Get(Entry(57), "message_list")).at(0), "\"This must be the security console.\"");
  EXPECT_EQ(Entry(57)->sprite_index, -1) << "the pad keeps its own look";
}

// ---- rm_15_1 ---------------------------------------------------------------------------------------------

TEST_F(LateChapterRoomsTest, Floor15OnePopulatesItsGuardsTurretsBlocksNodeDoorAndStairs) {
  Enter("rm_15_1");
  ASSERT_EQ(game.LastError(), "");
  std::vector<Want> wants =
      Join({Node(0), Door(4, 911, 925), {{1, "diagonal", 1}, {2, "diagonal", 1}, {52, "health_energy_flag", 1}}});
  // Guards on path 440 start at 0.25 and 0.75, while paths 437, 439, 445 and 446 have theirs at 0
  // and 0.5.
  for (const auto& [n, path, q] : std::vector<std::tuple<int, double, double>>{{5, 436, 0},
                                                                               {6, 440, 0.25},
                                                                               {7, 440, 0.75},
                                                                               {8, 439, 0},
                                                                               {9, 439, 0.5},
                                                                               {11, 435, 0},
                                                                               {13, 446, 0.5},
                                                                               {17, 446, 0},
                                                                               {22, 445, 0.5},
                                                                               {23, 445, 0},
                                                                               {24, 437, 0},
                                                                               {26, 437, 0.5},
                                                                               {28, 438, 0.5},
                                                                               {37, 444, 0},
                                                                               {41, 441, 0},
                                                                               {42, 443, 0.5},
                                                                               {45, 442, 0}}) {
    wants = Join({wants, Patrol(n, path, q)});
  }
  for (const auto& [n, angle] : std::vector<std::pair<int, double>>{
           {14, 180}, {15, 270}, {16, 270}, {19, 90},  {20, 270}, {21, 180}, {25, 180}, {27, 90}, {31, 270},
           {32, 0},   {33, 180}, {34, 0},   {35, 270}, {36, 270}, {38, 270}, {39, 90},  {40, 90}, {43, 90},
           {44, 270}, {46, 0},   {47, 180}, {48, 0},   {49, 180}, {50, 90},  {51, 0},   {53, 180}}) {
    wants = Join({wants, Posted(n, angle)});
  }
  for (const auto& [n, first] :
       std::vector<std::pair<int, double>>{{10, 558}, {12, 554}, {18, 558}, {29, 558}, {30, 558}})
    wants = Join({wants, Turret(n, first)});
  Check(wants);
  // The runner returns its truth values as numbers, hence the comparison with 0.5. The flag has to
  // be an instance variable of the stairs, entry 52, and must not appear among the globals.
  EXPECT_FALSE(game.Call("variable_global_exists", {"health_energy_flag"}).real() > 0.5)
      << "written on the stairs only";
}

// ---- rm_15_2 ---------------------------------------------------------------------------------------------

TEST_F(LateChapterRoomsTest, Floor15TwoPopulatesItsGuardsTurretsDiagonalsNodeDatapadAndManual) {
  Enter("rm_15_2");
  ASSERT_EQ(game.LastError(), "");
  std::vector<Want> wants =
      Join({Node(0), {{1, "diagonal", 1}, {2, "diagonal", 1}, {3, "diagonal", 1}, {4, "diagonal", 1}}});
  // Path 458 carries three guards a third of a lap apart, with the first entry furthest along: 47
  // at 0.99, 48 at 0.66 and 49 at 0.33.
  for (const auto& [n, path, q] : std::vector<std::tuple<int, double, double>>{
           {6, 456, 0.5},  {7, 447, 0.5},  {8, 448, 0.5},   {9, 448, 0},     {11, 449, 0.5},  {12, 451, 0.5},
           {13, 453, 0.5}, {14, 453, 0},   {15, 452, 0.5},  {16, 450, 0.5},  {27, 454, 0.5},  {31, 455, 0.5},
           {32, 455, 0},   {41, 457, 0},   {47, 458, 0.99}, {48, 458, 0.66}, {49, 458, 0.33}, {51, 459, 0.5},
           {55, 462, 0.5}, {56, 460, 0.5}, {57, 461, 0.5},  {58, 463, 0.5}}) {
    wants = Join({wants, Patrol(n, path, q)});
  }
  for (const auto& [n, angle] : std::vector<std::pair<int, double>>{
           {10, 0},   {17, 270}, {18, 180}, {19, 180}, {21, 270}, {22, 270}, {23, 180}, {24, 0},   {25, 270},
           {26, 270}, {28, 0},   {29, 270}, {30, 180}, {33, 270}, {34, 270}, {35, 180}, {36, 0},   {37, 180},
           {38, 270}, {39, 270}, {43, 90},  {44, 90},  {45, 270}, {50, 270}, {52, 180}, {53, 270}, {59, 270},
           {60, 180}, {61, 270}, {62, 180}, {64, 270}, {65, 90},  {66, 270}, {67, 0},   {68, 270}}) {
    wants = Join({wants, Posted(n, angle)});
  }
  for (const auto& [n, first] :
       std::vector<std::pair<int, double>>{{20, 558}, {40, 558}, {42, 554}, {46, 558}, {54, 554}, {63, 554}})
    wants = Join({wants, Turret(n, first)});
  Check(wants);
  // The pad's three lines are read by Ziv, so reader and portrait equal those of rm_12_2. The
  // manual at entry 70 is the room's last entry.
  CheckPad(69, 29, {103, 152, 55}, "Ziv", 887);
  CheckLore(70, 915, 911, "[Excerpt From Technical Manual]");
}

// ---- the room audio, over the fade flags -------------------------------------------------------------

struct AudioCase {
  const char* room;
  // The music and ambience tracks the room starts after a fade. With -1 the track playing before
  // is expected to go on and no stop or start call may be recorded for it.
  double music, ambience;      // -1: none started
  bool musicFadeIn;            // the music rises from silence
  bool ambienceBranch;         // a fade of the ambience alone restarts it
  double act;                  // current_act afterwards (4: kept)
  double character;            // character afterwards (57: kept)
  bool level;                  // current_level := room
  bool playerCentres = false;  // the player's start centres the mouse as well
};

// rm_talent_menu_15 is not in this table because it does nothing after a fade and has its own
// test. rm_upgrade_menu_15 has no tracks of its own either, yet it still clears the fade flags and
// centres the mouse.
const AudioCase kAudio[] = {
    {"rm_12_2", 184, 228, false, false, 4, 57, false},         {"rm_13_0_0", 179, 224, false, true, 4, 57, true},
    {"rm_13_0_1", 179, 224, false, true, 4, 57, true},         {"rm_13_0_2", 179, 224, false, true, 4, 57, true},
    {"rm_13_train", 190, -1, true, false, 4, 57, true},        {"rm_13_1", 182, 225, false, false, 4, 54, true},
    {"rm_13_2", 182, 225, false, false, 4, 54, false},         {"rm_13_3", 179, 220, false, false, 8, 57, true, true},
    {"rm_upgrade_menu_15", -1, -1, false, false, 4, 55, true}, {"rm_14_1", 193, 227, false, false, 4, 56, true},
    {"rm_14_2", 193, 227, false, false, 4, 56, false},         {"rm_15_1", 185, 227, false, false, 4, 55, true},
    {"rm_15_2", 185, 227, false, false, 4, 55, false},
};

TEST_F(LateChapterRoomsTest, RoomAudioSwapsOnlyAfterAFadeWhileLevelActAndCharacterFollowTheRoom) {
  game.SetGlobal("choices_list", game.Call("ds_list_create"));
  game.Call("ds_list_add", {game.Global("choices_list"), 0, 0, 0});
  for (const AudioCase& c : kAudio) {
    // The four pairs cover the branches: a full fade; one at 0.999995, which is within 0.00001 of
    // 1 and still counts; a fade of the ambience alone; and 0.9999, which is off by 0.0001 and
    // counts as no fade. In the second pair the ambience is swapped too, although its own flag is
    // 0.
    for (const auto& [music, ambience] :
         std::vector<std::pair<double, double>>{{1, 1}, {0.999995, 0}, {0, 1}, {0.9999, 0}}) {
      SCOPED_TRACE(testing::Message() << c.room << " dim_music " << music << " dim_ambience " << ambience);
      // A swap changes these globals, so they are put back before every pass; otherwise the second
      // pass would start from the first one's tracks and cleared flags.
      for (const auto& [name, v] : std::vector<std::pair<const char*, double>>{{"dim_music", music},
                                                                               {"dim_sound", 1},
                                                                               {"dim_ambience", ambience},
                                                                               {"music_track", 187},
                                                                               {"ambience_track", 188},
                                                                               {"music_fade_in", 0},
                                                                               {"sound_fade_in", 0},
                                                                               {"ambience_fade_in", 0},
                                                                               {"sound_volume", 0.4},
                                                                               {"music_volume", 0.1},
                                                                               {"current_level", -7},
                                                                               {"current_act", 4},
                                                                               {"character", 57}}) {
        game.SetGlobal(name, v);
      }
      Mark();
      Enter(c.room);
      ASSERT_EQ(game.LastError(), "");
      EXPECT_EQ(G("current_level"), c.level ? IndexOf(c.room) : -7);
      EXPECT_EQ(G("current_act"), c.act);
      EXPECT_EQ(G("character"), c.character);
      // The same tolerance as the runner's comparison. The ambience branch is looked at only when
      // there was no swap, because a swap already restarts both tracks.
      const bool swap = std::abs(music - 1) <= 0.00001;
      const bool ambienceOnly = !swap && ambience == 1 && c.ambienceBranch;
      // The expected calls are built in the order music, then ambience. A start is emitter, track,
      // loop and priority: for rm_12_2 after a full fade that is 1, 184, 1, 300 and then 3, 228,
      // 1, 300, with 187 and 188 stopped.
      std::vector<std::vector<double>> stopped, started;
      if (swap && c.music >= 0) {
        stopped.push_back({187});
        started.push_back({1, c.music, 1, 300});
      }
      if ((swap || ambienceOnly) && c.ambience >= 0) {
        stopped.push_back({188});
        started.push_back({3, c.ambience, 1, 300});
      }
      EXPECT_EQ(Since("audio_stop_sound"), stopped);
      EXPECT_EQ(Since("audio_play_sound_on"), started);
      EXPECT_EQ(G("music_track"), swap && c.music >= 0 ? c.music : 187);
      EXPECT_EQ(G("dim_music"), swap ? 0 : music);
      EXPECT_EQ(G("dim_sound"), swap ? 0 : 1);
      EXPECT_EQ(G("sound_volume"), swap ? 0 : 0.4);
      EXPECT_EQ(G("sound_fade_in"), swap ? 1 : 0);
      if (swap && c.music >= 0) {
        // The volume after a swap is music_volume_def times music_volume_scalar, 0.6 * 0.5 = 0.3,
        // compared with a small tolerance because the product is a rounded double. rm_13_train
        // instead starts at 0 with its fade-in running.
        EXPECT_NEAR(G("music_volume"), c.musicFadeIn ? 0 : 0.3, 1e-12);
        EXPECT_EQ(G("music_fade_in"), c.musicFadeIn ? 1 : 0);
      } else {
        EXPECT_EQ(G("music_volume"), 0.1);
      }
      const bool ambienceSwapped = (swap || ambienceOnly) && c.ambience >= 0;
      EXPECT_EQ(G("ambience_track"), ambienceSwapped ? c.ambience : 188);
      EXPECT_EQ(G("ambience_fade_in"), ambienceSwapped ? 1 : 0);
      EXPECT_EQ(G("dim_ambience"), ambienceSwapped ? 0 : ambience);
      // Centring comes with either kind of swap, and once more from the player's start in rm_13_3.
      // That room expects 2 calls after a full fade and 1 without, while rm_13_0_0 expects 1 for a
      // fade of the ambience alone.
      EXPECT_EQ(Since("window_mouse_set").size(), (swap || ambienceOnly ? 1u : 0u) + (c.playerCentres ? 1u : 0u));
      Leave();
    }
  }
}

// ---- the generated rooms -------------------------------------------------------------------------------

TEST(LateChapterGeneratedRooms, EachRoomPlacesExactlyItsCompiledEntriesOnTheRightObjects) {
  gamedata::Manifest manifest;
  std::string error;
  ASSERT_TRUE(gamedata::LoadManifest(KW_MANIFEST_DIR, &manifest, &error)) << error;
  // The names have to be sorted, since the loop at the end looks them up by binary search.
  const std::vector<std::string> compiled = GameCode_SortedNames();
  // A sample for each room, not the full plan: entry numbers where the object changes or where a
  // mistake in the order would show. Every room of Rooms() needs a row, because the lookup below
  // throws for a name that is not there.
  const std::map<std::string, std::map<int, std::string>> carriers = {
      {"rm_12_2",
       {{0, "obj_main"},
        {1, "obj_checkpoint"},
        {2, "obj_door"},
        {9, "obj_turret"},
        {24, "obj_datapad"},
        {25, "obj_generic_light"},
        {43, "obj_enemy_melee_t1_security"}}},
      {"rm_13_0_0",
       {{0, "obj_main"},
        {1, "obj_door"},
        {3, "obj_generic_light"},
        {12, "obj_ability_allow"},
        {13, "obj_ziv"},
        {14, "obj_dodor_doodad"},
        {15, "obj_spider_doodad"},
        {16, "obj_vaz_doodad"},
        {17, "o_speech_collide"},
        {20, "obj_generic_light"}}},
      {"rm_13_0_1", {{13, "obj_ziv"}, {16, "obj_vaz_doodad"}, {17, "o_speech_collide"}}},
      {"rm_13_0_2",
       {{12, "obj_ability_allow"},
        {13, "obj_spider_doodad"},
        {14, "obj_ziv_doodad"},
        {15, "obj_dodor"},
        {19, "obj_stairs_room"},
        {20, "obj_vaz_doodad"},
        {21, "o_speech_trigger"}}},
      {"rm_13_train", {{0, "obj_main"}, {1, "obj_train_controller"}}},
      {"rm_upgrade_menu_13", {{0, "obj_main"}}},
      {"rm_talent_menu_13", {{0, "obj_main"}}},
      {"rm_upgrade_menu_14", {{0, "obj_main"}}},
      {"rm_talent_menu_14", {{0, "obj_main"}}},
      {"rm_upgrade_menu_15", {{0, "obj_main"}}},
      {"rm_talent_menu_15", {{0, "obj_main"}}},
      {"rm_14_1",
       {{0, "obj_checkpoint"},
        {1, "obj_collision_block_auto"},
        {4, "obj_main"},
        {5, "obj_door"},
        {18, "obj_turret"},
        {6, "obj_enemy_melee_t1_security"},
        {70, "obj_stairs_room"},
        {71, "obj_lore"}}},
      {"rm_14_2",
       {{0, "obj_main"},
        {1, "obj_door"},
        {2, "obj_collision_block_auto"},
        {4, "obj_enemy_melee_t1_security"},
        {19, "obj_turret"},
        {56, "obj_turret"},
        {57, "obj_datapad"}}},
      {"rm_15_1",
       {{0, "obj_checkpoint"},
        {1, "obj_collision_block_auto"},
        {3, "obj_main"},
        {4, "obj_door"},
        {10, "obj_turret"},
        {5, "obj_enemy_melee_t1_security"},
        {52, "obj_stairs_room"},
        {53, "obj_enemy_melee_t1_security"}}},
      {"rm_15_2",
       {{0, "obj_checkpoint"},
        {1, "obj_collision_block_auto"},
        {3, "obj_shadow"},
        {5, "obj_main"},
        {20, "obj_turret"},
        {6, "obj_enemy_melee_t1_security"},
        {69, "obj_datapad"},
        {70, "obj_lore"}}},
      {"rm_13_1",
       {{0, "obj_checkpoint"},
        {1, "obj_main"},
        {2, "obj_turret"},
        {5, "obj_enemy_melee_t1_security"},
        {40, "obj_door"},
        {41, "obj_stairs_room"},
        {43, "obj_generic_light"},
        {46, "obj_lore"}}},
      {"rm_13_2",
       {{0, "obj_checkpoint"},
        {1, "obj_main"},
        {2, "obj_door"},
        {3, "obj_enemy_melee_t1_security"},
        {19, "obj_turret"},
        {45, "obj_datapad"},
        {47, "obj_generic_light"},
        {49, "obj_turret"}}},
      {"rm_13_3",
       {{0, "obj_main"},
        {1, "obj_dim"},
        {2, "obj_generic_light"},
        {6, "obj_dust_controller"},
        {8, "obj_dodor"},
        {9, "obj_phone"},
        {10, "o_speech_trigger"},
        {11, "obj_dialogue"}}},
  };
  for (const RoomPlan& room : Rooms()) {
    SCOPED_TRACE(room.name);
    auto it = std::find_if(manifest.rooms.begin(), manifest.rooms.end(),
                           [&](const gamedata::RoomEntry& r) { return r.name == room.name; });
    ASSERT_NE(it, manifest.rooms.end());
    std::vector<std::string> objects;
    for (const gamedata::PlacedEntry& p : it->instances) {
      if (p.creationCode) objects.push_back(p.object);
    }
    const int count = static_cast<int>(room.objects.size());
    // Asserted so that the sample check that follows cannot index past the end of objects.
    ASSERT_EQ(objects.size(), room.objects.size());
    for (const auto& [n, object] : carriers.at(room.name)) EXPECT_EQ(objects[static_cast<size_t>(n)], object) << n;
    // The loop runs one past the last entry on purpose of the comparison n < count: for rm_12_2
    // the names 0 to 43 must be compiled and 44 must not, so an extra entry is noticed as well.
    for (int n = 0; n <= count; ++n) {
      const std::string entry = CompiledEntryName(room.name, n);
      EXPECT_EQ(std::binary_search(compiled.begin(), compiled.end(), entry), n < count) << entry;
    }
  }
}

// ---- the texts against the localisation table ------------------------------------------------------------

// Each line is looked up by its exact English text, so each must be a row of the shipped table.
TEST_F(LateChapterRoomsTest, EveryNarrativeLineIsARowOfTheLocalisationTable) {
  gamedata::Manifest manifest;
  std::string error;
  ASSERT_TRUE(gamedata::LoadManifest(KW_MANIFEST_DIR, &manifest, &error)) << error;
  std::vector<std::string> texts;
  // Texts are collected from the instances after the entries ran, so what is looked up is what the
  // player would be shown and not a copy kept in this test.
  for (const auto& [room, pads] : std::vector<std::pair<const char*, std::vector<int>>>{
           {"rm_12_2", {24}}, {"rm_13_2", {45}}, {"rm_14_2", {57}}, {"rm_15_2", {69}}}) {
    Enter(room);
    for (int n : pads) {
      for (const std::string& t : ListTexts(game.Get(Entry(n), "message_list"))) texts.push_back(t);
    }
    Leave();
  }
  // The three choices give three different lines in entry 11 and the same good-night line in entry
  // 10. Choice 2 gives that line in both, so the collection holds repeats, which do no harm to the
  // lookup.
  for (double choice : {0, 1, 2}) {
    game.SetGlobal("choices_list", game.Call("ds_list_create"));
    game.Call("ds_list_add", {game.Global("choices_list"), 0, 0, choice});
    Enter("rm_13_3");
    for (int n : {10, 11}) {
      for (const std::string& t : ListTexts(game.Get(Entry(n), "message_list"))) texts.push_back(t);
    }
    Leave();
  }
  Enter("rm_13_train");
  for (const char* place : {"origin_text", "destination_text"}) texts.push_back(T(Entry(1), place));
  Leave();
  for (const auto& [room, n] :
       std::vector<std::pair<const char*, int>>{{"rm_13_1", 46}, {"rm_14_1", 71}, {"rm_15_2", 70}}) {
    Enter(room);
    for (const char* part : {"_string_1", "_string_3", "_title"}) texts.push_back(T(Entry(n), part));
    Leave();
  }
  // Four pads give 2, 4, 2 and 3 lines... the ending 3 * 2 = 6, the travel room 2 and the lore
  // pages 3 each, 28 in all. The sum guards the loop below, which would pass without checking
  // anything if the collection came out empty.
  EXPECT_EQ(texts.size(), 2u + 4u + 2u + 3u + 6u + 2u + 3u + 3u + 3u);
  for (const std::string& t : texts) {
    EXPECT_NE(std::find(manifest.masterTexts.begin(), manifest.masterTexts.end(), t), manifest.masterTexts.end()) << t;
  }
}

}  // namespace
}  // namespace test
}  // namespace xyl
