// The rooms from chapter 3's bar to chapter 6's first floor, run through the room start on small
// stand-ins of the objects they configure: each room is a table of its entries by family, from
// which the stand-ins are placed and the values the entries leave are checked; the generated rooms
// are checked against the compiled entries.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "game/GameColours.h"
#include "game/framework/EntryNames.h"
#include "game/rooms/Families.h"
#include "game/rooms/RoomEntriesGame.h"
#include "gamedata/generator/Manifest.h"
#include "runner/Room/CRoom.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

// These names become plain identifiers inside the event bodies below. An event that assigns a bare
// name missing from this list will not compile, so a new default needs its name added here first.
// The HUD and ability flags are absent because their events reach them by string through
// NamedVariable.
KW_INSTANCE_VARS(sprite_list_idle, image_speed_def, move_speed_def, rotate_speed, color, alpha, door_left, door_right,
                 rotate_index, sprite_turret_floor, sprite_turret_floor_open, sprite_turret_floor_close,
                 sprite_turret_body_floor, activate_index, blinking_sprite, uplink_node_on, message_list, hide_ui,
                 replace_text, unhide_ui, section, object_follow, spawn_dim, restart_game, activate_time,
                 cinematic_dialogue, spawn_dialogue, alarm_time, dim_delay, health_energy_flag, dim_music_flag,
                 dim_sound_flag, dim_ambience_flag, origin_text, destination_text, xbox_sprite_list, substring_list,
                 update_text, text_kbm, text_kbm_stripped, text_con, text_con_stripped, message_kbm, message_con,
                 message, text_stripped, button_sprites, paragraph, single_line, kill_with_phone, button_anim_speed,
                 text1, text2, first_room, _title, trigger, cinematic_flag, state);
KW_FUNCTIONS(ds_list_create, ds_list_add);
KW_BUILTIN_VARS(alarm);

// What the objects' Create events leave for the entries, as the game's objects make them.
KW_EVENT(obj_r43_actor, Create_0) {
  sprite_list_idle = ds_list_create();
  // The four sprites are numbered by facing, so an expected sprite can be computed as 30 plus the
  // angle over 90. An entry that turns its actor to 270 must leave sprite 33, and one that turns
  // it to 180 must leave 32. Changing this list means changing that formula in the population
  // test.
  ds_list_add(sprite_list_idle, 30, 31, 32, 33);
  image_speed_def = 0.5;
  // Two families read this value differently. A patrol must walk its path at a third of it, which
  // gives 1, while a follower with no speed of its own must run at the full 3.
  move_speed_def = 3;
  // The reversing entries must leave exactly the negative of this, -0.5, so the default has to
  // stay non-zero for the sign to show.
  rotate_speed = 0.5;
  state = 0;
}
KW_EVENT(obj_r43_light, Create_0) {
  // Light rows with no alpha column expect this 0.6 to survive the entry. Rows that name 0.6
  // themselves expect the same number, so only the 0.4 rows tell a written alpha from a kept one.
  alpha = 0.6;
  color = 16777215;
}
// The dust colour is a string here, unlike the light's numeric colour, and the entries must change
// it to "yellow".
KW_EVENT(obj_r43_dust, Create_0) { color = "white"; }
KW_EVENT(obj_r43_door, Create_0) {
  door_left = -4;
  door_right = -4;
}
KW_EVENT(obj_r43_turret, Create_0) {
  rotate_index = 0;
  // The four sprites differ from the 538 and 550 series the rooms use, so a turret that kept its
  // defaults fails the check. The expected values run on from the row's first sprite: 538 means
  // 538, 539, 540 and 541 in the order of these lines.
  sprite_turret_floor = 530;
  sprite_turret_floor_open = 531;
  sprite_turret_floor_close = 532;
  sprite_turret_body_floor = 533;
}
// Trap rows with phase 0 expect the same number as this default, so it is the rows with other
// phases, such as 30 or 60, that show the entry wrote its value.
KW_EVENT(obj_r43_trap, Create_0) { activate_index = 0; }
KW_EVENT(obj_r43_node, Create_0) {
  // The entries must move both sprites on by three, to 753 and 751, and set the instance's own
  // sprite to 752.
  blinking_sprite = 750;
  uplink_node_on = 748;
}
// The alarm is armed here so that the phone entry has something to cancel. The test expects -1,
// GameMaker's value for an alarm that is not running, which an alarm left alone would not show
// after one step.
KW_EVENT(obj_r43_phone, Create_0) { alarm[0] = 120; }
KW_EVENT(obj_r43_fade, Create_0) {
  // Both delays start at 1 step, so entries that set them in seconds stand out as 60 or 120. Rows
  // expecting alarm_time 1 check that the entry left this default alone.
  dim_delay = 1;
  alarm_time = 1;
  health_energy_flag = 0;
  dim_music_flag = 0;
  dim_sound_flag = 0;
  dim_ambience_flag = 0;
}
// The message box and the datapad make the list their lines are added to.
KW_EVENT(obj_r43_box, Create_0) {
  message_list = ds_list_create();
  // The marker line tells two kinds of entry apart. An entry that appends leaves it at the front
  // of the list, while an entry that makes a new list loses it, and the box tests check for both
  // outcomes.
  ds_list_add(message_list, "made by Create");
  // The tutorial boxes must turn this to 0, while the boxes holding spoken thoughts must leave it
  // at 1. Starting from 1 makes both results visible.
  hide_ui = 1;
  replace_text = 0;
  for (const char* flag : {"q_draw", "e_draw", "f_draw", "p_draw", "gun_draw", "menu_draw"}) NamedVariable(flag) = 0;
}
KW_EVENT(obj_r43_pad, Create_0) {
  // Unlike the box, the datapad starts with an empty list, so its two expected lines match whether
  // the entry appends or makes a new list.
  message_list = ds_list_create();
  unhide_ui = 0;
}
KW_EVENT(obj_r43_speech, Create_0) {
  // These defaults are chosen against the conversation table: an entry that sets only some fields
  // must leave the others at these numbers. For example, rm_5_0_1 names no object to follow and
  // must still show 57, while rm_3_0_4 must bring all three dim flags down from 1 to 0.
  section = "";
  object_follow = 57;
  spawn_dim = 0;
  restart_game = 1;
  activate_time = 30;
  cinematic_dialogue = 0;
  spawn_dialogue = 1;
  alarm_time = 1;
  dim_music_flag = 1;
  dim_sound_flag = 1;
  dim_ambience_flag = 1;
}
KW_EVENT(obj_r43_gate, Create_0) {
  // All abilities start closed, so a 1 found later was written by the room's entry, and a gate the
  // entry does not touch reads 0.
  for (const char* flag : {"allow_healthbar", "allow_stealth", "allow_attack", "allow_reload", "allow_shoot",
                           "allow_charge", "allow_grenade", "allow_stim", "allow_info", "allow_objective",
                           "allow_dermal"}) {
    NamedVariable(flag) = 0;
  }
  // The tutorial gates must keep this -1 and the 0 below. The closing rooms' gates must raise
  // cinematic_flag to 1.
  trigger = -1;
  cinematic_flag = 0;
}
KW_EVENT(obj_r43_train, Create_0) {
  // Music and sound start at 0 and ambience at 1, so the travel test can see that only rm_3_train
  // raises the first two and that no map touches the third.
  dim_music_flag = 0;
  dim_sound_flag = 0;
  dim_ambience_flag = 1;
  alarm_time = 30;
  // rm_6_train starts from this same place, so in that room the changed destination is what shows
  // that the entry ran. The other maps change both texts.
  origin_text = "Dodor's Apartment";
  destination_text = "Clinic";
}
KW_EVENT(obj_r43_card, Create_0) {
  // The leading space is part of the text: the title card test compares the whole string and
  // expects the space in front of the new date as well.
  text1 = " November 19, 2048";
  text2 = "New York City";
  first_room = 1;
}
// The page in rm_5_2 expects this same title, while the pages in rm_4_1 and rm_6_1 must replace
// it.
KW_EVENT(obj_r43_lore, Create_0) { _title = "[Excerpt From Local Newspaper]"; }
// The panel's defaults; glyph n of the pad list is sprite 100 + n.
KW_EVENT(obj_r43_panel, Create_0) {
  xbox_sprite_list = ds_list_create();
  // Eighteen glyphs, sprites 100 to 117, give the prompt entries a full list to index into while
  // they build controller text.
  for (int n = 0; n < 18; ++n) ds_list_add(xbox_sprite_list, 100 + n);
  substring_list = ds_list_create();
  update_text = 0;
  // The texts start empty, so the strings the prompt test finds were built by the entry.
  // replace_text is not set here, which leaves its value entirely to the entry.
  text_kbm = "";
  text_kbm_stripped = "";
  text_con = "";
  text_con_stripped = "";
  message_kbm = "";
  message_con = "";
  message = "";
  text_stripped = "";
  button_sprites = 0;
  paragraph = 0;
  single_line = 0;
  kill_with_phone = 0;
  button_anim_speed = 30;
}

namespace test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Zero is a real value for angles, positions and phases, so an unset column needs a marker outside
// the number range. NaN compares unequal even to itself, so code that reads a column must use
// std::isnan and never ==.
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
// GameMaker packs a colour with red in the low byte, then green, then blue. This one is 250 +
// 48384 + 3080192 = 3128826.
const double kWarm = 250 + 189 * 256 + 47 * 65536;
const double kPaleCyan = 104 + 249 * 256 + 239 * 65536;
// The test rooms run at 60 steps a second.
constexpr double kRoomSpeed = 60;
// In the same byte order this is 128 + 128 * 256, so red and green are 128 and blue is 0.
constexpr double kOlive = 32896;

// The families as the room tables name them; Other is checked by its own test.
enum class Kind { Light, Dust, Posted, Patrol, Follower, Door, Turret, Trap, Node, Reverse, Phone, Fade, Box, Pad,
                  Speech, Gate, Train, Card, Lore, Panel, Actor, Carrier };

// Entries first to last of one family, with the family's columns (kNone: not set).
struct Row {
  // Both ends are inclusive, and a single entry has first equal to last. The numbers are the entry
  // numbers of the room, so the rows of one room must run on from 0 without gaps or overlaps.
  int first;
  int last;
  Kind kind;
  // The meaning of the columns depends on the kind. A light holds colour and alpha, a patrol path
  // and position, a follower speed, path, end action and position, a door its two leaf sprites and
  // its own sprite, a turret rotation and first sprite, and posted guards and traps use only the
  // first. The builders below fill them in that order, and whatever they leave out stays NaN.
  double a = kNone, b = kNone, c = kNone, d = kNone;
};

// The switch has no default on purpose-neutral grounds: a compiler that warns about unhandled enum
// values can then point at a newly added kind. Such a kind would otherwise fall through to the
// empty name at the end.
const char* StandIn(Kind k) {
  switch (k) {
    case Kind::Light: return "obj_r43_light";
    case Kind::Dust: return "obj_r43_dust";
    // These five families share one object because their entries read the same defaults: the idle
    // sprites, the move speed and the rotate speed. The kind still decides which values are
    // checked.
    case Kind::Posted:
    case Kind::Patrol:
    case Kind::Follower:
    case Kind::Reverse:
    case Kind::Actor: return "obj_r43_actor";
    case Kind::Door: return "obj_r43_door";
    case Kind::Turret: return "obj_r43_turret";
    case Kind::Trap: return "obj_r43_trap";
    case Kind::Node: return "obj_r43_node";
    case Kind::Phone: return "obj_r43_phone";
    case Kind::Fade: return "obj_r43_fade";
    case Kind::Box: return "obj_r43_box";
    case Kind::Pad: return "obj_r43_pad";
    case Kind::Speech: return "obj_r43_speech";
    case Kind::Gate: return "obj_r43_gate";
    case Kind::Train: return "obj_r43_train";
    case Kind::Card: return "obj_r43_card";
    case Kind::Lore: return "obj_r43_lore";
    case Kind::Panel: return "obj_r43_panel";
    case Kind::Carrier: return "obj_r43_carrier";
  }
  return "";
}

struct RoomTable {
  const char* name;
  std::vector<Row> rows;
  // Entry numbers start at 0, so the count is one more than the last number. For rm_3_0_4, whose
  // final row is lights 4 to 5, that gives 6. It relies on the rows being in ascending order and
  // on the room having at least one row, since back() on an empty vector is undefined.
  int count() const { return rows.back().last + 1; }
};

// Leaving alpha out says that the entry does not set it, so the check falls back to the 0.6 from
// Create.
Row Lights(int first, int last, double colour, double alpha = kNone) { return {first, last, Kind::Light, colour, alpha}; }
Row Posted(int n, double angle) { return {n, n, Kind::Posted, angle}; }
Row Patrol(int n, double path, double position = kNone) { return {n, n, Kind::Patrol, path, position}; }
// The speed comes first and may be kNone, which stands for a follower that keeps the default speed
// of 3. The path is therefore in column b here, while a patrol has it in column a.
Row Follower(int n, double speed, double path, double end, double position) {
  return {n, n, Kind::Follower, speed, path, end, position};
}
Row Traps(int first, int last, double phase) { return {first, last, Kind::Trap, phase}; }
// Only the first of four consecutive sprites is stored, and a kNone rotation means the turret
// keeps rotate_index 0.
Row Turret(int n, double rotate, double first) { return {n, n, Kind::Turret, rotate, first}; }
Row Door(int n, double l, double r, double f) { return {n, n, Kind::Door, l, r, f}; }
Row One(int n, Kind kind) { return {n, n, kind}; }

// Each room's entries, as the room tables give them.
const std::vector<RoomTable>& Rooms() {
  // The list is built once, on the first call, and its order carries meaning: a room's index in
  // the running game is its position here plus one. Inserting or moving a room shifts the indices
  // after it, which IndexOf recomputes, so tests should ask IndexOf and not write the numbers out.
  static const std::vector<RoomTable> rooms = {
      {"rm_3_0_4", {One(0, Kind::Carrier), One(1, Kind::Gate), One(2, Kind::Actor), One(3, Kind::Speech),
                    Lights(4, 5, kTeal, 0.4)}},
      {"rm_3_0_5", {One(0, Kind::Carrier), One(1, Kind::Fade), One(2, Kind::Actor), One(3, Kind::Fade),
                    Lights(4, 9, kTeal, 0.4), Lights(10, 10, kAqua), One(11, Kind::Speech), One(12, Kind::Gate),
                    Lights(13, 13, kTeal, 0.4)}},
      {"rm_3_train", {One(0, Kind::Train)}},
      {"rm_3_3", {One(0, Kind::Carrier), Posted(1, 0), One(2, Kind::Speech), One(3, Kind::Gate), One(4, Kind::Actor),
                  Lights(5, 5, kWarm, 0.6)}},
      {"rm_3_1", {One(0, Kind::Carrier), One(1, Kind::Fade), One(2, Kind::Box), One(3, Kind::Box), One(4, Kind::Box),
                  Posted(5, 270), Posted(6, 0), One(7, Kind::Box), {8, 12, Kind::Gate}, Posted(13, 270),
                  Patrol(14, 79, 0.5), Posted(15, 0), One(16, Kind::Gate), One(17, Kind::Node), Patrol(18, 80, 0.5),
                  Posted(19, 0), One(20, Kind::Fade), Lights(21, 47, kWarm, 0.6), Lights(48, 49, kWarm, 0.4),
                  Lights(50, 51, kWarm, 0.6), Posted(52, 270), Posted(53, 270), Patrol(54, 83, 0),
                  Lights(55, 56, kPaleCyan), Lights(57, 57, kLime), Lights(58, 58, kWarm, 0.6), Patrol(59, 82, 0),
                  Patrol(60, 81, 0), Patrol(61, 79, 0), One(62, Kind::Box), {63, 67, Kind::Panel}, Posted(68, 180),
                  Posted(69, 90)}},
      {"rm_3_2", {One(0, Kind::Carrier), One(1, Kind::Fade), Follower(2, kNone, 97, 2, 0.2),
                  Follower(3, kNone, 97, 2, 0.6), Follower(4, kNone, 97, 2, 0.4), Follower(5, kNone, 97, 2, 0.8),
                  Follower(6, kNone, 97, 2, 1), Follower(7, 0.833333333333333, 98, 1, 0.99),
                  Follower(8, 0.833333333333333, 98, 1, 0.33), Follower(9, 0.833333333333333, 98, 1, 0.66),
                  Posted(10, 270), Posted(11, 180), Follower(12, kNone, 101, 1, 0.5), Follower(13, kNone, 100, 1, 0.5),
                  Follower(14, kNone, 101, 1, 0), Follower(15, kNone, 100, 1, 0), Patrol(16, 90, 0.5),
                  One(17, Kind::Fade), One(18, Kind::Reverse), Follower(19, kNone, 102, 1, 0),
                  Follower(20, kNone, 102, 1, 0.25), Follower(21, kNone, 102, 1, 0.5),
                  Follower(22, kNone, 102, 1, 0.75), One(23, Kind::Reverse), Posted(24, 270), Patrol(25, 94, 0.5),
                  Posted(26, 180), Posted(27, 90), Lights(28, 43, kWarm, 0.6), Lights(44, 45, kWarm, 0.4),
                  Lights(46, 56, kWarm, 0.6), Patrol(57, 95, 0.5), Posted(58, 270), Posted(59, 270), Posted(60, 0),
                  Posted(61, 0), Posted(62, 270), Patrol(63, 95, 0), Posted(64, 90), Posted(65, 270), Posted(66, 270),
                  Posted(67, 90), Posted(68, 0), Door(69, 905, 906, 921), Lights(70, 70, kLime),
                  Lights(71, 71, kPaleCyan), Lights(72, 73, kWarm, 0.6), One(74, Kind::Node), Lights(75, 76, kWarm, 0.6),
                  Lights(77, 77, kLime),
                  Patrol(78, 91, 0.5), Patrol(79, 92, 0.5), Patrol(80, 93, 0.5), Patrol(81, 89, 0.25)}},
      {"rm_4_train", {One(0, Kind::Carrier), One(1, Kind::Train)}},
      {"rm_upgrade_menu_4", {One(0, Kind::Carrier)}},
      {"rm_talent_menu_4", {One(0, Kind::Carrier)}},
      {"rm_5_train_1", {One(0, Kind::Carrier), One(1, Kind::Train)}},
      {"rm_5_train_2", {One(0, Kind::Carrier), One(1, Kind::Train)}},
      {"rm_upgrade_menu_5", {One(0, Kind::Carrier)}},
      {"rm_talent_menu_5", {One(0, Kind::Carrier)}},
      {"rm_6_train", {One(0, Kind::Carrier), One(1, Kind::Train)}},
      {"rm_upgrade_menu_6", {One(0, Kind::Carrier)}},
      {"rm_talent_menu_6", {One(0, Kind::Carrier)}},
      {"rm_4_1", {One(0, Kind::Carrier), Posted(1, 180), Posted(2, 90), Patrol(3, 120, 0), Door(4, 907, 908, 922),
                  Patrol(5, 120, 0.5), Patrol(6, 114, 0), Posted(7, 180), Posted(8, 270), Patrol(9, 123, 0.5),
                  Patrol(10, 125, 0), Patrol(11, 124, 0.5), Posted(12, 270), One(13, Kind::Node),
                  Patrol(14, 115, 0.5), Patrol(15, 121, 0.5), Patrol(16, 122, 0.5), Lights(17, 28, kTeal, 0.4),
                  Lights(29, 32, kOlive, 0.6), Lights(33, 33, kTeal, 0.4), Lights(34, 47, kOlive, 0.6),
                  Lights(48, 50, kTeal, 0.4), Lights(51, 54, kOlive, 0.6), Lights(55, 56, kAqua), Patrol(57, 119),
                  Patrol(58, 117, 0.5), Patrol(59, 118, 0.5), Patrol(60, 116, 0.5), One(61, Kind::Fade),
                  One(62, Kind::Lore)}},
      {"rm_4_2", {One(0, Kind::Carrier), Patrol(1, 110, 0), Posted(2, 90), Patrol(3, 109, 0.5), Patrol(4, 105),
                  Patrol(5, 104, 0.6), Patrol(6, 110, 0.5), One(7, Kind::Node), Patrol(8, 113), Door(9, 907, 908, 922),
                  Patrol(10, 111, 0.5), Traps(11, 11, 30), Traps(12, 12, 0), Traps(13, 14, 60), Traps(15, 15, 30),
                  Traps(16, 16, 0), Traps(17, 17, 30), Traps(18, 18, 0), Traps(19, 20, 60), Traps(21, 21, 30),
                  Traps(22, 22, 0), Posted(23, 0), Patrol(24, 107), One(25, Kind::Fade), Posted(26, 90),
                  Patrol(27, 112, 0.5), Lights(28, 56, kOlive, 0.6), Lights(57, 76, kTeal, 0.4), Lights(77, 77, kAqua),
                  Patrol(78, 111, 0), Posted(79, 270), Posted(80, 90), Patrol(81, 103, 0), Posted(82, 180),
                  Posted(83, 270), Posted(84, 270)}},
      {"rm_4_3", {One(0, Kind::Carrier), Posted(1, 0), One(2, Kind::Speech), One(3, Kind::Gate), One(4, Kind::Actor),
                  Lights(5, 5, kTeal, 0.4), Lights(6, 7, kOlive, 0.6)}},
      {"rm_5_0_0", {One(0, Kind::Carrier), Lights(1, 4, kTeal, 0.4), Posted(5, 270), One(6, Kind::Box)}},
      {"rm_5_0_1", {One(0, Kind::Carrier), One(1, Kind::Actor), Lights(2, 5, kTeal, 0.4), One(6, Kind::Fade),
                    One(7, Kind::Speech), One(8, Kind::Phone), One(9, Kind::Box)}},
      {"rm_5_1", {One(0, Kind::Carrier), Turret(1, kNone, 538), Traps(2, 3, 60), Traps(4, 5, 30), Traps(6, 7, 0),
                  Patrol(8, 127), Door(9, 913, 914, 926), Turret(10, kNone, 538), One(11, Kind::Node),
                  Patrol(12, 130, 0.5), Posted(13, 90), Door(14, 913, 914, 926), Door(15, 913, 914, 926),
                  Turret(16, kNone, 538), Turret(17, kNone, 538), Turret(18, kNone, 538), Patrol(19, 134, 0),
                  Patrol(20, 128, 0), Patrol(21, 128, 0.5), Posted(22, 180), Patrol(23, 131, 0.99),
                  Patrol(24, 132, 0.5), Posted(25, 270), Posted(26, 90), Patrol(27, 132, 0), One(28, Kind::Fade),
                  Patrol(29, 129, 0.99), Posted(30, 270), Posted(31, 90), Patrol(32, 133, 0.5), Lights(33, 33, kTeal),
                  Patrol(34, 126, 0.33), Patrol(35, 126, 0.99), Patrol(36, 126, 0.66)}},
      {"rm_5_2", {One(0, Kind::Carrier), Posted(1, 180), One(2, Kind::Node), Turret(3, kNone, 538),
                  Turret(4, 16, 538), Turret(5, 8, 538), Turret(6, kNone, 538), Door(7, 913, 914, 926),
                  Door(8, 913, 914, 926), Patrol(9, 137, 0), Patrol(10, 138, 0), Posted(11, 90), Posted(12, 90),
                  Patrol(13, 140, 0), Patrol(14, 139, 0), Patrol(15, 136, 0.5), Posted(16, 270), One(17, Kind::Pad),
                  Patrol(18, 139, 0.5), Posted(19, 180), Patrol(20, 144, 0), Posted(21, 270), Traps(22, 23, 90),
                  Traps(24, 24, 40), Traps(25, 25, 0), Traps(26, 26, 50), Traps(27, 27, 10), Traps(28, 28, 70),
                  Traps(29, 29, 20), Traps(30, 30, 30), Traps(31, 31, 80), Traps(32, 33, 0), Traps(34, 35, 60),
                  Lights(36, 36, kTeal), One(37, Kind::Lore)}},
      {"rm_6_0_0", {One(0, Kind::Carrier), Lights(1, 4, kTeal, 0.4), One(5, Kind::Fade), Posted(6, 270),
                    One(7, Kind::Phone), One(8, Kind::Speech)}},
      {"rm_6_0_0_1", {One(0, Kind::Card)}},
      {"rm_6_0_1", {One(0, Kind::Carrier), One(1, Kind::Fade), One(2, Kind::Box), One(3, Kind::Fade),
                    Lights(4, 7, kWarm), {8, 13, Kind::Dust}, One(14, Kind::Actor)}},
      {"rm_6_1", {One(0, Kind::Carrier), One(1, Kind::Fade), Posted(2, 270), Posted(3, 270), Door(4, 907, 908, 922),
                  Posted(5, 180), Posted(6, 270), Patrol(7, 186, 0), Posted(8, 90), Posted(9, 0), Patrol(10, 190, 0.5),
                  Posted(11, 0), Posted(12, 180), Turret(13, 8, 550), Turret(14, 8, 550), Lights(15, 33, kOlive, 0.6),
                  Lights(34, 48, kTeal, 0.4), Patrol(49, 190, 0), Patrol(50, 189, 0), Patrol(51, 193, 0.5),
                  Patrol(52, 194, 0.5), Patrol(53, 188, 0), Patrol(54, 187, 0.5), One(55, Kind::Node),
                  Patrol(56, 196, 0.5), Patrol(57, 185, 0.5), Lights(58, 59, kAqua), Patrol(60, 192, 0),
                  Patrol(61, 191, 0.5), Posted(62, 270), One(63, Kind::Lore)}},
  };
  return rooms;
}

// Expands the rows into one object name per entry, so that position n holds the object for entry
// n. For rm_3_0_4 the result is carrier, gate, actor, speech, light, light. SetUp builds the rooms
// from this list and Entry looks instances up through it, which keeps placement and lookup in
// step.
std::vector<std::string> Objects(const RoomTable& room) {
  std::vector<std::string> objects;
  for (const Row& row : room.rows) {
    // A row must start where the list has got to. If rows ended at 5 and the next began at 7, the
    // size would be 6 and the check would fail; an overlap fails the same way. It does not stop
    // the run, so later failures in that room may only be a result of this one.
    EXPECT_EQ(row.first, static_cast<int>(objects.size())) << room.name << ": the rows leave a gap";
    for (int n = row.first; n <= row.last; ++n) objects.push_back(StandIn(row.kind));
  }
  return objects;
}

// Loads all the rooms of the table into one game and lets a test walk through them. A test
// normally sets its globals, calls Enter, fetches instances with Entry and compares their
// variables, then calls Leave before the next room. Globals survive from room to room, so a test
// that loops must put back those the entries change.
class LaterRoomsTest : public RoomEntriesTest {
 protected:
  // Objects, scripts and rooms are all registered before Load and Start, and the globals and data
  // structures are created afterwards in the started game. Nothing here enters a room of the
  // table, so a test can still change globals before the entries run.
  void SetUp() override {
    StandInDisplay();
    // Text is measured at ten units a byte, so "abc" is 30 wide, and a value that is not a string
    // measures 0. Layout code thus gets the same widths on any machine, without a font.
    game.StandIn("string_width", [](const std::vector<Value>& a) {
      return Value(a[0].is_string() ? 10.0 * std::string(a[0].text()).size() : 0.0);
    });
    // No sound is played; the audio tests read the calls back through Since and compare their
    // arguments.
    for (const char* name : {"audio_stop_sound", "audio_play_sound_on", "audio_emitter_gain"}) game.StandIn(name);
    for (const char* o : {"obj_r43_carrier", "obj_r43_actor", "obj_r43_light", "obj_r43_dust", "obj_r43_door",
                          "obj_r43_turret", "obj_r43_trap", "obj_r43_node", "obj_r43_phone", "obj_r43_fade",
                          "obj_r43_box", "obj_r43_pad", "obj_r43_speech", "obj_r43_gate", "obj_r43_train",
                          "obj_r43_card", "obj_r43_lore", "obj_r43_panel"}) {
      game.AddObject({o});
    }
    for (const char* s : {"mouse_set_real", "keyboard_key_name", "scr_tutorial_update", "justify_parse_text_colored"}) {
      game.AddScript(s);
    }
    // This room takes index 0, which is why the rooms of the table begin at 1. Adding another room
    // ahead of the loop would break IndexOf.
    game.AddRoom(TestRoom("rm_before"));
    for (const RoomTable& r : Rooms()) game.AddRoom(RoomOf(r.name, Objects(r)));
    ASSERT_TRUE(game.Load());
    game.Start();
    // The starting values matter to several tests. dim_music is 0, so entering a room swaps no
    // audio unless a test asks for it. A default of 0.6 times a scalar of 0.5 gives the 0.3
    // expected for music at full volume. Level 2, act 4 and character 56 are the values that count
    // as kept.
    for (const auto& [name, v] : std::vector<std::pair<const char*, double>>{
             {"dim_music", 0}, {"dim_sound", 1}, {"dim_ambience", 1}, {"music_track", 187}, {"ambience_track", 188},
             {"music_em", 1}, {"sound_em", 2}, {"ambience_em", 3}, {"music_volume_def", 0.6},
             {"music_volume_scalar", 0.5}, {"music_fade_in", 0}, {"sound_fade_in", 0}, {"ambience_fade_in", 0},
             {"music_volume", 0.1}, {"sound_volume", 0.4}, {"ambience_volume", 0.7}, {"current_level", 2},
             {"current_act", 4}, {"character", 56}, {"controller", 0}, {"language_index", 0}, {"fnt_24", 0}}) {
      game.SetGlobal(name, v);
    }
    // Key names: melee and shooting on the mouse buttons, the abilities on E, F and Q.
    const Value names = game.Call("ds_map_create");
    // The E key is stored in lower case, while the prompts and boxes are expected to show a
    // capital E, so the name has to be raised to upper case on its way into the text.
    for (const auto& [code, name] : std::vector<std::pair<int, const char*>>{
             {1, "MB1"}, {2, "MB2"}, {69, "e"}, {70, "F"}, {81, "Q"}}) {
      game.Call("ds_map_add", {names, code, name});
    }
    game.SetGlobal("keyboard_key_to_name", names);
    // Actions map to key or button codes, and the keyboard codes lead on to the names in the map
    // above: e_ability_keyboard is 69, which gives "e".
    for (const auto& [g, v] : std::vector<std::pair<const char*, int>>{
             {"melee_keyboard", 1}, {"shoot_keyboard", 2}, {"e_ability_keyboard", 69}, {"f_ability_keyboard", 70},
             {"q_ability_keyboard", 81}, {"melee_controller", 32771}, {"shoot_controller", 32784},
             {"e_ability_controller", 32773}, {"f_ability_controller", 32774}, {"q_ability_controller", 32772}}) {
      game.SetGlobal(g, v);
    }
    const Value grid = game.Call("ds_grid_create", {9, 1});
    // The grid has one row, with a column per language. All columns get the English name, then
    // column 1 gets the French one, so language_index 1 turns LEFT MOUSE BUTTON into BOUTON
    // GAUCHE. There is no row for the right button, and the prompt test relies on that to see an
    // unlisted name stay English.
    for (int x = 0; x < 9; ++x) game.Call("ds_grid_set", {grid, x, 0, "LEFT MOUSE BUTTON"});
    game.Call("ds_grid_set", {grid, 1, 0, "BOUTON GAUCHE"});
    game.SetGlobal("keybind_grid", grid);
    game.SetGlobal("keybind_grid_width", 9);
    game.SetGlobal("keybind_grid_height", 1);
    // Column 2 holds the done marks, one objective to a row. The handle is kept in the fixture
    // because the closing rooms test clears and reads the same grid that the entries write to.
    objectiveGrid = game.Call("ds_grid_create", {3, 10});
    game.SetGlobal("objective_grid_checkpoint_temp", objectiveGrid);
    SetKills({0, 0, 0, 0, 0, 0});
    // Paths 0 to 196, each from its own first point.
    for (int p = 0; p <= 196; ++p) {
      // The loop uses p as the path's id, so it relies on path_add handing out 0, 1, 2 and so on,
      // with no path made before it. The highest path in the table is 196; a room that needs a
      // later one needs a longer loop.
      game.Call("path_add");
      // The start point depends on the path, so an instance's x shows which path it was put on:
      // path 79 starts at x 89.
      game.Call("path_add_point", {p, 10.0 + p, 20.0 + p, 100});
      game.Call("path_add_point", {p, 900, 500, 100});
    }
  }
  // Publishes a fresh list under kills_list, where the position is the chapter. It takes Values
  // and not ints so that a test can pass a fractional count.
  void SetKills(const std::vector<Value>& kills) {
    const Value list = game.Call("ds_list_create");
    for (const Value& k : kills) game.Call("ds_list_add", {list, k});
    game.SetGlobal("kills_list", list);
  }
  // The result counts from 1 because rm_before holds index 0, so rm_3_0_4 is 1 and rm_3_1 is 5. An
  // unknown name gives -1.
  static int IndexOf(const std::string& name) {
    const std::vector<RoomTable>& rooms = Rooms();
    for (size_t i = 0; i < rooms.size(); ++i) {
      if (rooms[i].name == name) return static_cast<int>(i) + 1;
    }
    return -1;
  }
  // Undoes the offset of IndexOf. A misspelt name gives -1 - 1 = -2, which becomes a huge size_t,
  // so at() throws instead of returning a wrong table.
  static const RoomTable& Table(const std::string& name) { return Rooms().at(static_cast<size_t>(IndexOf(name) - 1)); }
  // Remembers the table before changing rooms, because Entry resolves numbers through it. The
  // change asked for by room_goto is carried out by the step that follows, so the entries have run
  // when this returns. The assertions end only this method: after a failed Enter the calling test
  // goes on, and its later failures may just be consequences.
  void Enter(const std::string& name) {
    roomName = name;
    current = &Table(name);
    const int index = IndexOf(name);
    game.Call("room_goto", {index});
    game.Step();
    ASSERT_EQ(CurrentRoomIndex, index);
    ASSERT_EQ(game.LastError(), "");
  }
  // The instance that carries entry n of the room entered last.
  CInstance* Entry(int n) { return EntryOf(Objects(*current), n); }
  // A built-in variable of an instance.
  double B(CInstance* i, const char* name) { return game.Call("variable_instance_get", {i->id, name}).real(); }
  // Null until the first Enter, and Entry dereferences it without a check, so a test must enter a
  // room before it asks for an entry.
  const RoomTable* current = nullptr;
  Value objectiveGrid;
};

// ---- the level population of every room --------------------------------------------------------

TEST_F(LaterRoomsTest, EveryRoomsLightsGuardsPathsDoorsTurretsTrapsAndNodesTakeTheirValues) {
  for (const RoomTable& room : Rooms()) {
    SCOPED_TRACE(room.name);
    Enter(room.name);
    for (const Row& row : room.rows) {
      for (int n = row.first; n <= row.last; ++n) {
        SCOPED_TRACE(n);
        CInstance* i = Entry(n);
        switch (row.kind) {
          case Kind::Light:
            EXPECT_EQ(V(i, "color"), row.a);
            // A row without alpha is compared with 0.6, the value Create gave; NaN itself could
            // never compare equal.
            EXPECT_EQ(V(i, "alpha"), std::isnan(row.b) ? 0.6 : row.b) << "no alpha keeps Create's";
            break;
          case Kind::Dust: EXPECT_EQ(T(i, "color"), "yellow"); break;
          case Kind::Posted:
            EXPECT_EQ(V(i, "move_angle"), row.a);
            // For an angle of 180 this expects 30 + 2 = 32, which ties the sprite to the order of
            // the idle list.
            EXPECT_EQ(i->sprite_index, 30 + row.a / 90);
            break;
          case Kind::Patrol:
            EXPECT_EQ(B(i, "path_index"), row.a);
            EXPECT_FLOAT_EQ(B(i, "path_speed"), 1);  // a third of 3
            // Patrols all share one end action, so it is fixed here, whereas followers carry
            // theirs in the row. A patrol whose position column is empty must stand at position 0.
            EXPECT_EQ(B(i, "path_endaction"), 2);
            EXPECT_EQ(V(i, "move_angle"), 0);
            EXPECT_FLOAT_EQ(B(i, "path_position"), std::isnan(row.b) ? 0 : row.b);  // kept as a float
            EXPECT_EQ(i->x, 10 + row.a) << "on the path's first point";
            EXPECT_FALSE(Has(i, "patrol_path")) << "this room code keeps no path number";
            break;
          case Kind::Follower:
            EXPECT_EQ(B(i, "path_index"), row.b);
            // The instance's own variable keeps the full double, so 0.833333333333333 is compared
            // exactly. The built-in path speed and position need the float comparison.
            EXPECT_EQ(V(i, "move_speed_def"), std::isnan(row.a) ? 3 : row.a);
            EXPECT_FLOAT_EQ(B(i, "path_speed"), std::isnan(row.a) ? 3 : row.a);
            EXPECT_EQ(B(i, "path_endaction"), row.c);
            EXPECT_FLOAT_EQ(B(i, "path_position"), row.d);
            break;
          case Kind::Door:
            EXPECT_EQ(V(i, "left_door_sprite"), row.a);
            EXPECT_EQ(V(i, "right_door_sprite"), row.b);
            EXPECT_EQ(i->sprite_index, row.c);
            break;
          case Kind::Turret:
            EXPECT_EQ(V(i, "rotate_index"), std::isnan(row.a) ? 0 : row.a);
            EXPECT_EQ(V(i, "sprite_turret_floor"), row.b);
            EXPECT_EQ(V(i, "sprite_turret_floor_open"), row.b + 1);
            EXPECT_EQ(V(i, "sprite_turret_floor_close"), row.b + 2);
            EXPECT_EQ(V(i, "sprite_turret_body_floor"), row.b + 3);
            break;
          case Kind::Trap: EXPECT_EQ(V(i, "activate_index"), row.a); break;
          case Kind::Node:
            EXPECT_EQ(V(i, "blinking_sprite"), 753);
            EXPECT_EQ(V(i, "uplink_node_on"), 751);
            EXPECT_EQ(i->sprite_index, 752);
            break;
          case Kind::Reverse: EXPECT_EQ(V(i, "rotate_speed"), -0.5); break;
          case Kind::Phone: EXPECT_EQ(Alarm(i, 0), -1) << "Create's alarm never rings"; break;
          // The remaining families carry values that vary from entry to entry, so the tests
          // further down check them from tables of their own.
          default: break;
        }
      }
    }
    Leave();
  }
}

// ---- room audio ---------------------------------------------------------------------------------

TEST_F(LaterRoomsTest, RoomAudioSwapsOnlyAfterAMusicFadeWhileTheRecordsFollowTheRoom) {
  // The variants differ in what fades in. Mission starts music at full volume and fades in sound
  // and ambience. Bar fades in music and ambience and leaves sound effects as they were. Travel
  // fades in music and sound and has no ambience track, so the 0 in its ambience column is never
  // read.
  enum Variant { Mission, Bar, Travel };
  struct Case {
    const char* room;
    Variant variant;
    double music, ambience;
    // True where entering the room must record the room's own index as current_level, as rm_3_1
    // does with 5. False rooms, such as rm_3_2, must leave the 2 set before entering.
    bool level;
    double character;  // afterwards (56: kept)
    double act;        // afterwards (4: kept)
  };
  const Case cases[] = {
      {"rm_3_0_4", Bar, 186, 222, false, 56, 4},     {"rm_3_0_5", Bar, 186, 222, false, 55, 4},
      {"rm_3_1", Mission, 185, 224, true, 56, 4},    {"rm_3_2", Mission, 185, 224, false, 56, 4},
      {"rm_4_train", Travel, 186, 0, true, 56, 4},   {"rm_5_train_1", Travel, 186, 0, true, 56, 4},
      {"rm_5_train_2", Travel, 186, 0, true, 56, 4}, {"rm_6_train", Travel, 186, 0, true, 56, 4},
      {"rm_4_1", Mission, 184, 229, true, 56, 4},    {"rm_4_2", Mission, 184, 229, false, 56, 4},
      {"rm_5_0_0", Mission, 186, 226, true, 56, 4},  {"rm_5_0_1", Mission, 186, 226, true, 56, 4},
      {"rm_5_1", Mission, 183, 228, true, 56, 4},    {"rm_5_2", Mission, 183, 228, false, 56, 4},
      {"rm_6_0_0", Mission, 186, 226, true, 56, 4},  {"rm_6_0_1", Mission, 179, 220, true, 54, 8},
      {"rm_6_1", Mission, 182, 229, true, 56, 4},
  };
  for (const Case& c : cases) {
    for (double dim : {1.0, 0.0}) {
      SCOPED_TRACE(testing::Message() << c.room << " dim_music " << dim);
      // The entries overwrite these globals, so they are put back for each pass. Tracks 181 and
      // 225 belong to no case, which makes a swap visible in both the globals and the stop calls.
      for (const auto& [name, v] : std::vector<std::pair<const char*, double>>{
               {"dim_music", dim}, {"dim_sound", 1}, {"dim_ambience", 1}, {"music_track", 181}, {"ambience_track", 225},
               {"music_fade_in", 0}, {"sound_fade_in", 0}, {"ambience_fade_in", 0}, {"sound_volume", 0.4},
               {"ambience_volume", 0.7}, {"current_level", 2}, {"current_act", 4}, {"character", 56}}) {
        game.SetGlobal(name, v);
      }
      // Marking just before entering limits Since to the calls made by this room.
      Mark();
      Enter(c.room);
      // Level, character and act are checked ahead of the dim branch because they must follow the
      // room whether or not the audio changes.
      EXPECT_EQ(G("current_level"), c.level ? IndexOf(c.room) : 2);
      EXPECT_EQ(G("character"), c.character);
      EXPECT_EQ(G("current_act"), c.act);
      // Without a preceding music fade nothing may be stopped, started or regained, even though
      // dim_sound and dim_ambience are still 1: the music flag alone decides for all three layers.
      if (dim == 0) {
        EXPECT_THAT(Since("audio_stop_sound"), IsEmpty());
        EXPECT_THAT(Since("audio_play_sound_on"), IsEmpty());
        EXPECT_THAT(Since("audio_emitter_gain"), IsEmpty());
        EXPECT_EQ(G("dim_sound"), 1);
        EXPECT_EQ(G("dim_ambience"), 1);
        Leave();
        continue;
      }
      EXPECT_EQ(G("dim_music"), 0);
      EXPECT_EQ(G("music_track"), c.music);
      EXPECT_EQ(G("music_fade_in"), c.variant == Mission ? 0 : 1);
      // Mission rooms expect 0.6 * 0.5 = 0.3, compared with a tolerance because the product is not
      // exact in binary. The others begin at 0 and let the fade raise it.
      EXPECT_NEAR(G("music_volume"), c.variant == Mission ? 0.3 : 0, 1e-12);
      EXPECT_EQ(G("sound_volume"), c.variant == Bar ? 0.4 : 0) << "the bar leaves the sound effects alone";
      EXPECT_EQ(G("sound_fade_in"), c.variant == Bar ? 0 : 1);
      EXPECT_EQ(G("dim_sound"), c.variant == Bar ? 1 : 0);
      if (c.variant == Travel) {
        EXPECT_THAT(Since("audio_stop_sound"), ElementsAre(ElementsAre(181)));
        // The arguments are emitter, sound, loop and priority. Emitter 1 is the value of music_em
        // and 3 that of ambience_em, so the pair of numbers also shows that a track went to the
        // right layer.
        EXPECT_THAT(Since("audio_play_sound_on"), ElementsAre(ElementsAre(1, 186, 1, 300)));
        EXPECT_EQ(G("ambience_track"), 225) << "no ambience layer of its own";
        EXPECT_EQ(G("dim_ambience"), 1);
      } else {
        EXPECT_THAT(Since("audio_stop_sound"), ElementsAre(ElementsAre(181), ElementsAre(225)));
        EXPECT_THAT(Since("audio_play_sound_on"),
                    ElementsAre(ElementsAre(1, c.music, 1, 300), ElementsAre(3, c.ambience, 1, 300)));
        EXPECT_EQ(G("ambience_volume"), 0);
        EXPECT_EQ(G("ambience_fade_in"), 1);
        EXPECT_EQ(G("dim_ambience"), 0);
      }
      EXPECT_THAT(Since("window_mouse_set").at(0), ElementsAre(960, 540));
      Leave();
    }
  }
}

// ---- fades, timers, the player and the menus ----------------------------------------------------

TEST_F(LaterRoomsTest, FadesTimersPlayerStartsAndMenusSetTheirVariables) {
  struct Case {
    const char* room;
    int entry;
    const char* variable;
    double value;
  };
  // There is one row per variable, so an entry that sets several appears several times. Times are
  // given in steps: kRoomSpeed * 2 is two seconds, or 120. Rows that expect a value Create already
  // gave, such as alarm_time 1, check that the entry leaves it alone.
  const Case cases[] = {
      {"rm_3_0_5", 1, "dim_delay", kRoomSpeed},          {"rm_3_0_5", 3, "alarm_time", kRoomSpeed * 2},
      {"rm_3_0_5", 3, "dim_ambience_flag", 1},   {"rm_3_0_5", 3, "dim_music_flag", 0},
      {"rm_3_0_5", 2, "move_angle", 90},         {"rm_3_1", 1, "dim_delay", kRoomSpeed},
      {"rm_3_1", 20, "health_energy_flag", 1},   {"rm_3_2", 1, "dim_delay", kRoomSpeed},
      {"rm_3_2", 17, "dim_music_flag", 1},       {"rm_3_2", 17, "alarm_time", 1},
      {"rm_4_1", 61, "health_energy_flag", 1},   {"rm_4_2", 25, "dim_music_flag", 1},
      {"rm_4_2", 25, "alarm_time", kRoomSpeed * 2},          {"rm_5_0_1", 6, "alarm_time", kRoomSpeed * 2},
      {"rm_5_0_1", 6, "dim_ambience_flag", 1},   {"rm_5_0_1", 6, "dim_music_flag", 0},
      {"rm_5_0_1", 1, "move_angle", 270},        {"rm_5_0_1", 1, "visible", 0},
      {"rm_5_0_1", 1, "state", 13},              {"rm_5_1", 28, "health_energy_flag", 1},
      {"rm_6_0_0", 5, "dim_music_flag", 1},      {"rm_6_0_0", 5, "dim_ambience_flag", 1},
      {"rm_6_0_0", 5, "alarm_time", 1},          {"rm_6_0_1", 1, "dim_delay", kRoomSpeed},
      {"rm_6_0_1", 3, "alarm_time", kRoomSpeed * 2},         {"rm_6_0_1", 3, "dim_ambience_flag", 1},
      {"rm_6_0_1", 14, "state", 13},             {"rm_6_0_1", 14, "move_angle", 270},
      {"rm_6_1", 1, "health_energy_flag", 1},
  };
  // The whole table runs with and without a controller, as none of these values may depend on the
  // input device.
  for (double controller : {0.0, 1.0}) {
    game.SetGlobal("controller", controller);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.room << " " << c.entry << " " << c.variable);
      Enter(c.room);
      CInstance* i = Entry(c.entry);
      // visible belongs to the instance itself and is not one of its own variables, so it is read
      // through B.
      if (std::string(c.variable) == "visible") {
        EXPECT_EQ(B(i, "visible"), 0);
      } else {
        EXPECT_EQ(V(i, c.variable), c.value);
      }
      Leave();
    }
    // The hidden starts move the mouse only with keyboard and mouse.
    Mark();
    Enter("rm_6_0_1");
    EXPECT_EQ(Entry(14)->sprite_index, 33);
    // With keyboard and mouse exactly one call is expected, and with a controller none. The marks
    // are set again before this room, so the calls from the table above do not count.
    EXPECT_EQ(Since("window_mouse_set").size(), controller == 0 ? 1u : 0u);
    Leave();
  }
  for (const auto& [room, who] : std::vector<std::pair<const char*, double>>{
           {"rm_upgrade_menu_4", 55}, {"rm_talent_menu_4", 55}, {"rm_upgrade_menu_5", 55},
           {"rm_talent_menu_5", 55}, {"rm_upgrade_menu_6", 54}, {"rm_talent_menu_6", 54}}) {
    // Character goes back to 56 before each menu, since two menus in a row expect 55 and the
    // second would otherwise pass on the first one's result.
    game.SetGlobal("character", 56);
    Enter(room);
    EXPECT_EQ(G("character"), who) << room;
    Leave();
  }
}

// Only rm_3_train raises the music and sound flags. The other maps leave both at 0, and all of
// them leave ambience at Create's 1.
TEST_F(LaterRoomsTest, TheTravelMapsNameTheirJourneysAndLeaveMusicAndSoundToTheNextRoom) {
  struct Case {
    const char* room;
    int entry;
    // One column serves both the music and the sound flag, because each map gives them the same
    // value.
    double flags;
    const char* origin;
    const char* destination;
  };
  const Case cases[] = {
      {"rm_3_train", 0, 1, "Ray's Bar", "Zazizov's Warehouse"},
      {"rm_4_train", 1, 0, "Zazizov's Warehouse", "Humanity Today Safehouse"},
      {"rm_5_train_1", 1, 0, "Humanity Today Safehouse", "Ziv's Apartment"},
      {"rm_5_train_2", 1, 0, "Ziv's Apartment", "Zirozu-Krauss Facility"},
      {"rm_6_train", 1, 0, "Dodor's Apartment", "Russian Mob Outpost"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.room);
    Enter(c.room);
    CInstance* train = Entry(c.entry);
    EXPECT_EQ(V(train, "dim_music_flag"), c.flags);
    EXPECT_EQ(V(train, "dim_sound_flag"), c.flags);
    EXPECT_EQ(V(train, "dim_ambience_flag"), 1) << "Create's";
    // Three seconds at 60 steps is 180, in place of the 30 from Create.
    EXPECT_EQ(V(train, "alarm_time"), kRoomSpeed * 3);
    EXPECT_EQ(T(train, "origin_text"), c.origin);
    EXPECT_EQ(T(train, "destination_text"), c.destination);
    Leave();
  }
}

// ---- conversations ------------------------------------------------------------------------------

TEST_F(LaterRoomsTest, ConversationTriggersSetOnlyTheirOwnStatements) {
  struct Case {
    const char* room;
    int entry;
    const char* section;
    // dims is the single value expected in all three dim flags. A column that matches Create's
    // number means the entry must not touch that field, so the full row is compared for every
    // trigger and an unintended write shows up too.
    double follow, spawnDim, cinematic, restart, activate, npc, player, dims, alarmTime;
    const char* npcName;
  };
  // The stand-in's Create: follow 57, spawn_dim 0, restart 1, activate 30, cinematic 0, flags 1, alarm 1.
  const Case cases[] = {
      {"rm_3_0_4", 3, "level3_2", 132, 1, 1, 0, 30, 893, 887, 0, 1, "Ray"},
      {"rm_3_0_5", 11, "level3_3", 126, 0, 0, 1, kRoomSpeed * 2, 891, 887, 1, 1, "Curtis"},
      {"rm_3_3", 2, "level3_4", 130, 1, 0, 0, 30, 894, 887, 1, kRoomSpeed * 3, "Zazizov"},
      {"rm_5_0_1", 7, "level5_start", 57, 0, 0, 1, 30, 892, 887, 1, 1, "Vaz"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.room);
    Mark();
    Enter(c.room);
    CInstance* t = Entry(c.entry);
    EXPECT_EQ(T(t, "section"), c.section);
    EXPECT_EQ(V(t, "object_follow"), c.follow);
    EXPECT_EQ(V(t, "spawn_dim"), c.spawnDim);
    EXPECT_EQ(V(t, "cinematic_dialogue"), c.cinematic);
    EXPECT_EQ(V(t, "restart_game"), c.restart);
    EXPECT_EQ(V(t, "activate_time"), c.activate);
    EXPECT_EQ(V(t, "portrait_sprite_npc"), c.npc);
    EXPECT_EQ(V(t, "portrait_sprite_player"), c.player);
    EXPECT_EQ(T(t, "npc_name"), c.npcName);
    EXPECT_EQ(T(t, "player_name"), "Ziv");
    for (const char* flag : {"dim_music_flag", "dim_sound_flag", "dim_ambience_flag"}) {
      EXPECT_EQ(V(t, flag), c.dims) << flag;
    }
    EXPECT_EQ(V(t, "alarm_time"), c.alarmTime);
    Leave();
  }
}

TEST_F(LaterRoomsTest, TheClosingConversationsFollowOneChaptersKillCount) {
  struct Case {
    const char* room;
    int entry;
    int level;  // the kill list position read
    double kills;
    const char* section;
  };
  // The cases sit on both sides of the limits. In rm_4_3 a count of 2 is still low and 3 is high;
  // in rm_6_0_0 the last low count is 5. The 2.000001 case must count as 2, which matches
  // GameMaker's comparison tolerance of 0.00001 and would fail with an exact comparison.
  const Case cases[] = {
      {"rm_4_3", 2, 4, 0, "level4_kill_low"},      {"rm_4_3", 2, 4, 2, "level4_kill_low"},
      {"rm_4_3", 2, 4, 2.000001, "level4_kill_low"}, {"rm_4_3", 2, 4, 3, "level4_kill_high"},
      {"rm_4_3", 2, 4, 12, "level4_kill_high"},    {"rm_6_0_0", 8, 5, 0, "level5_end_kill_low"},
      {"rm_6_0_0", 8, 5, 5, "level5_end_kill_low"}, {"rm_6_0_0", 8, 5, 6, "level5_end_kill_high"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.room << " kills " << c.kills);
    // Every other chapter's count is high: only the one position decides.
    std::vector<Value> kills(6, 99);
    // For rm_4_3 with 2 kills the list becomes 99, 99, 99, 99, 2, 99. An entry that read a
    // neighbouring position, or added the chapters up, would pick the high section.
    kills[static_cast<size_t>(c.level)] = c.kills;
    SetKills(kills);
    Enter(c.room);
    CInstance* t = Entry(c.entry);
    EXPECT_EQ(T(t, "section"), c.section);
    EXPECT_EQ(V(t, "portrait_sprite_player"), 887);
    EXPECT_EQ(T(t, "player_name"), "Ziv");
    // The two rooms share the player's portrait and name. rm_4_3 also sets its own target, flags
    // and delay, while rm_6_0_0 must leave those at the defaults.
    if (std::string(c.room) == "rm_4_3") {
      EXPECT_EQ(V(t, "object_follow"), 129);
      EXPECT_EQ(V(t, "spawn_dim"), 1);
      EXPECT_EQ(V(t, "restart_game"), 0);
      EXPECT_EQ(V(t, "spawn_dialogue"), 0);
      EXPECT_EQ(V(t, "portrait_sprite_npc"), 895);
      EXPECT_EQ(T(t, "npc_name"), "Mason");
      EXPECT_EQ(V(t, "alarm_time"), kRoomSpeed * 3);
    } else {
      EXPECT_EQ(V(t, "object_follow"), 57) << "Create's";
      EXPECT_EQ(V(t, "spawn_dialogue"), 1) << "Create's";
      EXPECT_EQ(V(t, "alarm_time"), 1) << "Create's";
      EXPECT_EQ(V(t, "portrait_sprite_npc"), 892);
      EXPECT_EQ(T(t, "npc_name"), "Vaz");
    }
    Leave();
  }
}

// ---- the closing rooms --------------------------------------------------------------------------

TEST_F(LaterRoomsTest, ClosingRoomsMarkTheirObjectiveCloseEveryGateAndHideZivsDisplay) {
  // The row is the objective that must be marked done, and -1 marks none, since no r in the loop
  // equals it. The clip is 99 where the entry loads the weapon; 0 is for the room that does not.
  for (const auto& [room, row, character, clip] : std::vector<std::tuple<const char*, int, double, double>>{
           {"rm_3_3", 5, 55, 99}, {"rm_4_3", 7, 56, 99}, {"rm_3_0_4", -1, 56, 0}}) {
    SCOPED_TRACE(room);
    game.SetGlobal("character", 56);
    // The marks of the previous room are cleared first, so the loop after Enter proves that this
    // room set its own row and no other.
    for (int r = 0; r < 10; ++r) game.Call("ds_grid_set", {objectiveGrid, 2, r, 0});
    Enter(room);
    for (int r = 0; r < 10; ++r) {
      EXPECT_EQ(game.Call("ds_grid_get", {objectiveGrid, 2, r}).real(), r == row ? 1 : 0) << r;
    }
    EXPECT_EQ(G("character"), character);
    // The gate is entry 1 in rm_3_0_4 and entry 3 in the other two rooms. The player's actor
    // directly follows the gate in all three tables, which is what the + 1 below depends on.
    const int gateEntry = std::string(room) == "rm_3_0_4" ? 1 : 3;
    CInstance* gate = Entry(gateEntry);
    EXPECT_EQ(V(gate, "cinematic_flag"), 1);
    for (const char* flag : {"allow_healthbar", "allow_stealth", "allow_attack", "allow_shoot", "allow_dermal"}) {
      EXPECT_EQ(V(gate, flag), 0) << flag;
    }
    CInstance* ziv = Entry(gateEntry + 1);
    for (const char* flag : {"q_draw", "e_draw", "f_draw", "p_draw", "gun_draw", "menu_draw"}) {
      EXPECT_EQ(V(ziv, flag), 0) << flag;
    }
    EXPECT_EQ(V(ziv, "state"), 10);
    // The actor's Create makes no ammo_clip, so Has is asked first and a missing variable counts
    // as 0.
    EXPECT_EQ(Has(ziv, "ammo_clip") ? V(ziv, "ammo_clip") : 0, clip);
    Leave();
  }
}

// ---- chapter 3's tutorial floor -----------------------------------------------------------------

TEST_F(LaterRoomsTest, TheTutorialFloorsGatesOnlyEverOpenMore) {
  Enter("rm_3_1");
  // The order of this list gives the columns of the table below. Entry 8 thus opens stealth,
  // healthbar, info and objective; entry 9 adds shoot, attack and reload; entry 16 adds dermal to
  // those of entry 9. Adding or moving a name means changing each row to match.
  const std::vector<const char*> gates = {"allow_stealth", "allow_healthbar", "allow_shoot", "allow_attack",
                                          "allow_reload",  "allow_charge",    "allow_grenade", "allow_stim",
                                          "allow_info",    "allow_objective", "allow_dermal"};
  const std::map<int, std::vector<int>> open = {
      {8, {1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 0}},  {9, {1, 1, 1, 1, 1, 0, 0, 0, 1, 1, 0}},
      {10, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}}, {11, {1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 1}},
      {12, {1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1}}, {16, {1, 1, 1, 1, 1, 0, 0, 0, 1, 1, 1}},
  };
  for (const auto& [n, values] : open) {
    CInstance* gate = Entry(n);
    for (size_t g = 0; g < gates.size(); ++g) EXPECT_EQ(V(gate, gates[g]), values[g]) << n << " " << gates[g];
    EXPECT_EQ(V(gate, "trigger"), -1) << n;
    EXPECT_EQ(V(gate, "cinematic_flag"), 0) << n;
  }
}

TEST_F(LaterRoomsTest, TheTutorialFloorsBoxesCarryTheirLinesAndControllerLines) {
  Enter("rm_3_1");
  // kept says whether the entry appends to the list from Create or replaces it, and hud lists the
  // flags that must be 1 while those not named must be 0. lines counts the entry's own lines,
  // without the marker.
  struct Case {
    int entry;
    bool kept;
    std::vector<const char*> hud;
    size_t lines;
    const char* last;
    const char* lastCon;  // nullptr: no controller lines
  };
  const Case cases[] = {
      {2, false, {"f_draw", "e_draw", "p_draw", "q_draw", "gun_draw"}, 4,
       "Use your Combat Stim by pressing Q, then eliminate the guards in this room.",
       "Use your Combat Stim by pressing B, then eliminate the guards in this room."},
      {3, false, {"e_draw", "p_draw", "gun_draw"}, 4,
       "Use Charge on the guard in this room by pressing E while aiming your crosshair at him, then eliminate the "
       "guard while he's stunned.",
       "Use Charge on the guard in this room by pressing RIGHT BUMPER while aiming your crosshair at him, then "
       "eliminate the guard while he's stunned."},
      {4, false, {"f_draw", "e_draw", "p_draw", "gun_draw"}, 4,
       "Use Force Grenade on the guard in this room by pressing F while aiming your crosshair at him. The grenade "
       "will detonate upon striking an enemy, or can be detonated by pressing F again.",
       "Use Force Grenade on the guard in this room by pressing LEFT BUMPER while aiming your crosshair at him. The "
       "grenade will detonate upon striking an enemy, or can be detonated by pressing RIGHT BUMPER again."},
      {7, true, {"p_draw", "gun_draw"}, 4, "Get through this room using what you've learned so far.", nullptr},
      {62, true, {"gun_draw"}, 3, "Eliminate the guards in this room.", "Eliminate the guards in this room."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    CInstance* box = Entry(c.entry);
    std::vector<std::string> lines = ListTexts(game.Get(box, "message_list"));
    if (c.kept) {
      // An appending entry leaves its own lines plus the marker, so entry 7 must have 4 + 1 = 5.
      // The marker is then removed so that the checks after the branch work on the same lines for
      // both kinds of box.
      ASSERT_EQ(lines.size(), c.lines + 1);
      EXPECT_EQ(lines.front(), "made by Create") << "a kept list is appended to";
      lines.erase(lines.begin());
      EXPECT_FALSE(Has(box, "messages_to_write"));
    } else {
      ASSERT_EQ(lines.size(), c.lines) << "a new list replaces Create's";
      // An entry that makes a new list must also set the count, the first message and its length
      // to match. For appending entries the count must not even exist.
      EXPECT_EQ(V(box, "messages_to_write"), static_cast<double>(c.lines));
      EXPECT_EQ(T(box, "message"), lines[0]);
      EXPECT_EQ(V(box, "message_length"), static_cast<double>(lines[0].size()));
    }
    EXPECT_EQ(lines.back(), c.last);
    EXPECT_EQ(V(box, "hide_ui"), 0);
    for (const char* flag : {"q_draw", "e_draw", "f_draw", "p_draw", "gun_draw", "menu_draw"}) {
      // The comparison goes through std::string because comparing two char pointers would compare
      // addresses and not the names.
      const bool on = std::find_if(c.hud.begin(), c.hud.end(), [&](const char* h) {
                        return std::string(h) == flag;
                      }) != c.hud.end();
      EXPECT_EQ(V(box, flag), on ? 1 : 0) << flag;
    }
    if (c.lastCon == nullptr) {
      EXPECT_EQ(V(box, "replace_text"), 0) << "never swaps";
    } else {
      EXPECT_EQ(V(box, "replace_text"), 1);
      EXPECT_EQ(V(box, "replace_text_length"), static_cast<double>(c.lines));
      const Value con = game.Get(box, "message_replace_item");
      // Entry 62 is left out of the first-line comparison; for the other boxes the controller text
      // must begin with the same line as the keyboard text.
      if (c.entry != 62) {
        EXPECT_EQ(std::string(con.at(0).text()), lines[0]) << "only the key sentence differs";
      }
      // The replacement lines are an array indexed from 0, so with 4 lines the last is at 3.
      EXPECT_EQ(std::string(con.at(static_cast<int32_t>(c.lines) - 1).text()), c.lastCon);
    }
  }
}

TEST_F(LaterRoomsTest, TheTutorialFloorsPromptsNameZivsBindings) {
  for (double controller : {0.0, 1.0}) {
    SCOPED_TRACE(controller);
    // The global is set before entering because the entries choose the displayed text during the
    // room start; setting it afterwards would leave the text of the earlier device.
    game.SetGlobal("controller", controller);
    Enter("rm_3_1");
    const std::map<int, const char*> ids = {
        {63, "ziv_shoot"}, {64, "dermal"}, {65, "charge"}, {66, "force_grenade"}, {67, "combat_stim"}};
    for (const auto& [n, id] : ids) {
      CInstance* panel = Entry(n);
      EXPECT_EQ(T(panel, "text_id"), id) << n;
      // Entry 64 describes a passive ability with no key in its text, so it alone must not ask for
      // a text swap.
      EXPECT_EQ(V(panel, "replace_text"), n == 64 ? 0 : 1) << n;
      EXPECT_EQ(V(panel, "paragraph"), 1) << n;
      EXPECT_EQ(T(panel, "text_stripped"),
                T(panel, controller == 1 ? "text_con_stripped" : "text_kbm_stripped"))
          << n;
    }
    // The key name is wrapped in a colour tag, and a second tag returns to white. The keyboard
    // text is checked in both passes, so it must be built even when a controller is in use.
    EXPECT_NE(T(Entry(63), "text_kbm").find("[c=fb4934]LEFT MOUSE BUTTON[c=ffffff]"), std::string::npos);
    EXPECT_NE(T(Entry(63), "text_kbm").find("[c=fb4934]RIGHT MOUSE BUTTON[c=ffffff]"), std::string::npos)
        << "no grid row: the English name stays";
    const std::string charge = T(Entry(65), "text_kbm");
    const std::string tail = "[c=fb4934]E[c=ffffff] to activate [c=fb4934]CHARGE.[c=ffffff]";
    // Guards the subtraction below: with a text shorter than the tail the unsigned result would
    // wrap round and substr would throw.
    ASSERT_GE(charge.size(), tail.size());
    EXPECT_EQ(charge.substr(charge.size() - tail.size()), tail);
    EXPECT_EQ(T(Entry(64), "text_con"), T(Entry(64), "text_kbm")) << "the passive prompt never switches";
    Leave();
  }
  // In French the mouse button takes the key table's name.
  game.SetGlobal("controller", 0);
  // Only the language index changes, which moves the lookup from column 0 to column 1 of the
  // keybind grid. The room is entered again because the texts are built at its start.
  game.SetGlobal("language_index", 1);
  Enter("rm_3_1");
  EXPECT_NE(T(Entry(63), "text_kbm").find("[c=fb4934]BOUTON GAUCHE[c=ffffff]"), std::string::npos);
}

// ---- message boxes, the datapad, the title card and the lore pages -------------------------------

TEST_F(LaterRoomsTest, ThoughtsAndTheImplantDatapadCountTheirQuotedLines) {
  struct Case {
    const char* room;
    int entry;
    std::vector<const char*> lines;
    const char* name;
    double portrait;
    double length;  // of line 0, its quotation marks included
  };
  const Case cases[] = {
      {"rm_5_0_0", 6,
       {"\"If I want to figure out who Zovivod is, I'll have to trace Mason's terminal. I've never been good with "
        "computers...\"",
        "\"Hmm... maybe I'll try giving Vaz a call in the morning, after I've gotten some sleep.\""},
       "Ziv", 887, 117},
      {"rm_5_0_1", 9, {"\"I think I left my terminal on the table.\""}, "Ziv", 887, 42},
      {"rm_6_0_1", 2,
       {"\"Ugh... I slept like shit. My old nightmares about Dozudov came back last night for the first time in "
        "years.\"",
        "\"I suppose I should head to Brighton Hollow and pay him a visit. I have to find him first, though.\"",
        "\"I'll start looking at a Russian mob outpost I used to investigate back in the day.\""},
       "Dodor", 885, 109},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.room);
    Enter(c.room);
    CInstance* box = Entry(c.entry);
    // The list must match as a whole, so the marker line from Create may not be in it: these
    // entries make a new list. The count, message and length that go with it are checked next.
    EXPECT_THAT(ListTexts(game.Get(box, "message_list")), ElementsAreArray(c.lines));
    EXPECT_EQ(V(box, "messages_to_write"), static_cast<double>(c.lines.size()));
    EXPECT_EQ(T(box, "message"), c.lines[0]);
    // The quotation marks count as characters, so the one line of rm_5_0_1 has 40 characters of
    // speech and a length of 42.
    EXPECT_EQ(V(box, "message_length"), c.length);
    EXPECT_EQ(V(box, "hide_ui"), 1) << "the HUD stays hidden while Ziv or Dodor think aloud";
    for (const char* flag : {"q_draw", "e_draw", "f_draw", "p_draw", "gun_draw", "menu_draw"}) {
      EXPECT_EQ(V(box, flag), 0) << flag;
    }
    EXPECT_EQ(T(box, "portrait_name"), c.name);
    EXPECT_EQ(V(box, "portrait_sprite"), c.portrait);
    Leave();
  }
  Enter("rm_5_2");
  CInstance* pad = Entry(17);
  EXPECT_THAT(ListTexts(game.Get(pad, "message_list")),
              ElementsAre("\"This must be the neural implant that Vaz wanted.\"",
                          "\"I should hurry and get out of here.\""));
  // The datapad names the objective it belongs to, here row 9, the last of the ten rows in the
  // fixture's grid.
  EXPECT_EQ(V(pad, "objective_y"), 9);
  EXPECT_EQ(pad->sprite_index, 744);
  EXPECT_EQ(T(pad, "portrait_name"), "Ziv");
  EXPECT_EQ(V(pad, "portrait_sprite"), 887);
  EXPECT_EQ(V(pad, "unhide_ui"), 0);
}

TEST_F(LaterRoomsTest, ChapterSixsTitleCardStartsTheMusicItselfOnlyAfterAFade) {
  // This room has no carrier entry, so the card itself must start track 179. The second pass has
  // no fade before it and must make no play call, while the texts must be set in both passes.
  for (double dim : {1.0, 0.0}) {
    SCOPED_TRACE(dim);
    game.SetGlobal("dim_music", dim);
    game.SetGlobal("music_track", 186);
    Mark();
    Enter("rm_6_0_0_1");
    CInstance* card = Entry(0);
    EXPECT_EQ(T(card, "text1"), " November 21, 2048");
    EXPECT_EQ(T(card, "text2"), "Manhattan");
    EXPECT_EQ(V(card, "first_room"), 0);
    if (dim == 1) {
      EXPECT_THAT(Since("audio_play_sound_on"), ElementsAre(ElementsAre(1, 179, 1, 300)));
      EXPECT_EQ(G("music_fade_in"), 1);
    } else {
      EXPECT_THAT(Since("audio_play_sound_on"), IsEmpty());
    }
    Leave();
  }
}

TEST_F(LaterRoomsTest, LorePagesJoinTheirTwoParagraphsWithOneBlankLine) {
  struct Case {
    const char* room;
    int entry;
    const char* title;
    // The two paragraphs are pinned by their length in bytes along with their opening and closing
    // words. A lost or doubled character in the middle therefore fails too, without the full text
    // being repeated here.
    size_t first, second;
    const char* begins;
    const char* ends;
    const char* secondBegins;
    const char* secondEnds;
  };
  const Case cases[] = {
      {"rm_4_1", 62, "[Excerpt From Popular Magazine]", 924, 825,
       "...has long been a thorn in the side of research institutes across the globe.", "that a human can perform.",
       "Though some members of Humanity Today are far more extreme than others",
       "They believe the time to act is now rather than..."},
      {"rm_5_2", 37, "[Excerpt From Local Newspaper]", 819, 728, "...deal was finalized on January 16th, 2021.",
       "and Rackham Weapons Manufacturing.", "In order to protect its assets from corporate saboteurs",
       "The threat of industrial sabotage..."},
      {"rm_6_1", 63, "[Excerpt From Popular Magazine]", 958, 1068, "...ongoing conflicts in the Middle East.",
       "relations to deteriorate further.", "By 2031, tensions between Iran and Saudi Arabia reached a breaking point",
       "The conflict proved catastrophic for..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.room);
    Enter(c.room);
    CInstance* page = Entry(c.entry);
    const std::string first = T(page, "_string_1");
    const std::string second = T(page, "_string_3");
    EXPECT_EQ(first.size(), c.first);
    EXPECT_EQ(second.size(), c.second);
    // rfind with position 0 can only match at the very start, so this is a test for a prefix.
    EXPECT_EQ(first.rfind(c.begins, 0), 0u);
    // Compares the tail of the same length as the expected ending. The paragraph must be at least
    // that long, or the subtraction wraps round and substr throws.
    EXPECT_EQ(first.substr(first.size() - std::string(c.ends).size()), c.ends);
    EXPECT_EQ(second.rfind(c.secondBegins, 0), 0u);
    EXPECT_EQ(second.substr(second.size() - std::string(c.secondEnds).size()), c.secondEnds);
    EXPECT_EQ(T(page, "_string_2"), "\n \n");
    // The page text must be the three parts joined in order. The separator is a line break, a
    // space and a line break, so the blank line holds one space.
    EXPECT_EQ(T(page, "_string"), first + "\n \n" + second);
    EXPECT_EQ(T(page, "_title"), c.title);
    Leave();
  }
}

// ---- the generated rooms ------------------------------------------------------------------------

TEST(LaterGeneratedRooms, EachRoomPlacesExactlyItsCompiledEntriesOnTheRightObjects) {
  // This test starts no game. It compares the room table with the generated manifest and with the
  // names of the compiled entries, so the rooms tested above keep the same numbering as the
  // generated ones.
  gamedata::Manifest manifest;
  std::string error;
  ASSERT_TRUE(gamedata::LoadManifest(KW_MANIFEST_DIR, &manifest, &error)) << error;
  // The names must be in sorted order, because the lookup at the end uses binary_search.
  const std::vector<std::string> compiled = GameCode_SortedNames();
  // What each stand-in stands for in the generated rooms; carriers are checked one by one.
  const std::map<Kind, std::vector<std::string>> objects = {
      {Kind::Light, {"obj_generic_light"}},
      {Kind::Dust, {"obj_dust_controller"}},
      {Kind::Posted, {"obj_enemy_melee_t1_thug", "obj_enemy_melee_t1_hp", "obj_enemy_melee_t1_security", "obj_ziv",
                      "obj_zazizov", "obj_mason"}},
      {Kind::Patrol, {"obj_enemy_melee_t1_thug", "obj_enemy_melee_t1_hp", "obj_enemy_melee_t1_security"}},
      {Kind::Follower, {"obj_crate"}},
      {Kind::Reverse, {"obj_enemy_melee_t1_thug"}},
      {Kind::Door, {"obj_door"}},
      {Kind::Turret, {"obj_turret"}},
      {Kind::Trap, {"obj_spike_trap_timer"}},
      {Kind::Node, {"obj_checkpoint"}},
      {Kind::Phone, {"obj_phone"}},
      {Kind::Fade, {"obj_dim", "obj_stairs_room", "obj_stairs_level"}},
      {Kind::Box, {"obj_dialogue"}},
      {Kind::Pad, {"obj_datapad"}},
      {Kind::Speech, {"o_speech_collide", "o_speech_trigger"}},
      {Kind::Gate, {"obj_ability_allow"}},
      {Kind::Train, {"obj_train_controller"}},
      {Kind::Card, {"obj_time_place_text"}},
      {Kind::Lore, {"obj_lore"}},
      {Kind::Panel, {"obj_text_tutorial"}},
      {Kind::Actor, {"obj_ziv", "obj_dodor"}},
      {Kind::Carrier, {"obj_main"}},
  };
  for (const RoomTable& room : Rooms()) {
    SCOPED_TRACE(room.name);
    auto it = std::find_if(manifest.rooms.begin(), manifest.rooms.end(),
                           [&](const gamedata::RoomEntry& r) { return r.name == room.name; });
    // Stops before the iterator is used, since a room missing from the manifest would leave it at
    // the end.
    ASSERT_NE(it, manifest.rooms.end());
    std::vector<std::string> placed;
    for (const gamedata::PlacedEntry& p : it->instances) {
      // Only instances with creation code carry an entry number, so the others are skipped and the
      // position in this list becomes the entry number. It must keep the manifest's order.
      if (p.creationCode) placed.push_back(p.object);
    }
    // Has to stop the test on a mismatch, because the loop below indexes placed by the table's
    // entry numbers and would otherwise read past its end.
    ASSERT_EQ(placed.size(), static_cast<size_t>(room.count()));
    for (const Row& row : room.rows) {
      for (int n = row.first; n <= row.last; ++n) {
        // at() throws for a kind with no line in the map, so a new kind must be added there as
        // well as in StandIn.
        const std::vector<std::string>& allowed = objects.at(row.kind);
        EXPECT_NE(std::find(allowed.begin(), allowed.end(), placed[static_cast<size_t>(n)]), allowed.end())
            << n << " " << placed[static_cast<size_t>(n)];
      }
    }
    // Runs one step past the last entry on purpose. For rm_3_train, with a count of 1, entry 0
    // must be compiled and entry 1 must not be, so an extra compiled entry is noticed as well as a
    // lost one.
    for (int n = 0; n <= room.count(); ++n) {
      const std::string entry = CompiledEntryName(room.name, n);
      EXPECT_EQ(std::binary_search(compiled.begin(), compiled.end(), entry), n < room.count()) << entry;
    }
  }
}

}  // namespace
}  // namespace test
}  // namespace xyl
