// Chapter 8's tutorial floor run through the room start on small stand-ins of the objects it
// configures: Vudodu's audio and character, the ability gates, the boxes that explain her attacks
// and abilities, the control panels in the chosen language, and the practice guards and lights.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "game/rooms/Families.h"
#include "game/rooms/RoomEntriesGame.h"
#include "gamedata/generator/Manifest.h"
#include "runner/Room/CRoom.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

// The events below use these names bare. The twelve ability flags and the box's draw switches are
// not listed because they are reached by string through NamedVariable.
KW_INSTANCE_VARS(sprite_list_idle, image_speed_def, move_speed_def, color, alpha, health_energy_flag, message_list,
                 hide_ui, replace_text, xbox_sprite_list, substring_list, update_text, text_kbm, text_kbm_stripped,
                 text_con, text_con_stripped, message_kbm, message_con, message, text_stripped, paragraph, single_line,
                 kill_with_phone, button_anim_speed, button_sprites, blinking_sprite, uplink_node_on);
KW_FUNCTIONS(ds_list_create, ds_list_add);

namespace {
// Both the gate's Create and the gate test walk this list, so a flag is cleared and checked only
// if it is named here. A new ability flag has to be added here as well as to the expected sets.
const char* const kAllow[] = {"allow_healthbar", "allow_stealth", "allow_attack", "allow_reload", "allow_shoot",
                              "allow_holo",      "allow_grenade", "allow_charge", "allow_invis",  "allow_info",
                              "allow_objective", "allow_battery"};
}  // namespace

// The idle sprites start at 30 so that a guard's sprite_index shows which list position was
// picked, one position for each quarter turn.
KW_EVENT(obj_t8_actor, Create_0) {
  sprite_list_idle = ds_list_create();
  ds_list_add(sprite_list_idle, 30, 31, 32, 33);
  image_speed_def = 0.5;
  move_speed_def = 3;
}
// The starting colour is plain white, which matches neither of the two colours expected after the
// room start, so a light the room failed to tint is caught.
KW_EVENT(obj_t8_light, Create_0) {
  alpha = 0.6;
  color = 16777215;
}
// Every flag exists and reads 0 before the room start, so the test can tell a flag that was
// granted from one that was left alone.
KW_EVENT(obj_t8_gate, Create_0) {
  for (const char* flag : kAllow) NamedVariable(flag) = 0;
}
// The list must exist before the room start runs, since the room's code appends to it. The other
// values are the opposite of what the configured boxes end with, and the mission box is expected
// to keep hide_ui and replace_text as they are here.
KW_EVENT(obj_t8_box, Create_0) {
  message_list = ds_list_create();
  hide_ui = 1;
  for (const char* flag : {"q_draw", "e_draw", "f_draw", "p_draw", "gun_draw", "menu_draw"}) NamedVariable(flag) = 0;
  replace_text = 0;
}
KW_EVENT(obj_t8_stairs, Create_0) { health_energy_flag = 0; }
// Both numbers differ from the 753 and 751 expected later, so leaving the defaults in place fails
// the test.
KW_EVENT(obj_t8_node, Create_0) {
  blinking_sprite = 750;
  uplink_node_on = 748;
}
// The panel's defaults; glyph n of the pad list is sprite 100 + n.
KW_EVENT(obj_t8_panel, Create_0) {
  xbox_sprite_list = ds_list_create();
  // Eighteen entries cover positions 0 to 17. The highest one the tests look up is 16, the second
  // picture of the shooting panel.
  for (int n = 0; n < 18; ++n) ds_list_add(xbox_sprite_list, 100 + n);
  substring_list = ds_list_create();
  update_text = 0;
  text_kbm = "";
  // The lone dot marks a text the room start never wrote. With an unknown language it stays on
  // every panel, and on entry 46 it also turns up in text_con_stripped, which shows that the copy
  // ran.
  text_kbm_stripped = ".";
  text_con = "";
  text_con_stripped = "";
  message_kbm = "";
  message_con = "";
  message = "";
  text_stripped = "";
  // A plain number, not an array. Panels with a key get an array of sprites here, while the
  // passive ability's panel must still hold this 0.
  button_sprites = 0;
  replace_text = 0;
  paragraph = 0;
  single_line = 0;
  kill_with_phone = 0;
  button_anim_speed = 30;
}

namespace test {
namespace {

using ::testing::ElementsAre;

// The floor's placements in entry order, by the stand-in of each family's object.
std::vector<std::string> Floor() {
  // Everything starts as a light and the lines below overwrite the exceptions, which leaves lights
  // at 17 to 44 except 42. The position in this vector is the entry number used by every test, so
  // inserting or moving an item renumbers the ones after it.
  std::vector<std::string> o(59, "obj_t8_light");
  o[0] = "obj_t8_carrier";
  for (int n : {1, 12, 13, 50, 51, 52, 56, 57, 58}) o[static_cast<size_t>(n)] = "obj_t8_actor";
  for (int n : {2, 3, 4, 5, 6, 7, 8, 53, 54, 55}) o[static_cast<size_t>(n)] = "obj_t8_gate";
  for (int n : {9, 10, 11, 15, 42}) o[static_cast<size_t>(n)] = "obj_t8_box";
  o[14] = "obj_t8_stairs";
  o[16] = "obj_t8_node";
  for (int n = 45; n <= 49; ++n) o[static_cast<size_t>(n)] = "obj_t8_panel";
  return o;
}

// Each test gets a fresh game with two rooms, the globals, key names and paths that the room start
// reads, and then calls Enter to run it. Tests that go in more than once call Leave in between.
class TutorialFloor8Test : public RoomEntriesTest {
 protected:
  void SetUp() override {
    StandInDisplay();
    // Text width is a fixed 10 per byte, so "F" is 10 wide and no font has to be loaded. Values
    // that are not strings measure 0.
    game.StandIn("string_width", [](const std::vector<Value>& a) {
      return Value(a[0].is_string() ? 10.0 * std::string(a[0].text()).size() : 0.0);
    });
    for (const char* name : {"audio_stop_sound", "audio_play_sound_on", "audio_emitter_gain"}) game.StandIn(name);
    for (const char* o : {"obj_t8_carrier", "obj_t8_actor", "obj_t8_light", "obj_t8_gate", "obj_t8_box",
                          "obj_t8_stairs", "obj_t8_node", "obj_t8_panel"}) {
      game.AddObject({o});
    }
    for (const char* s : {"mouse_set_real", "keyboard_key_name", "scr_tutorial_update", "justify_parse_text_colored"}) {
      game.AddScript(s);
    }
    // Rooms are numbered in the order they are added: rm_before is 0 and rm_8_1 is 1, the number
    // Enter goes to. Adding a room ahead of them would break that.
    game.AddRoom(TestRoom("rm_before"));
    game.AddRoom(RoomOf("rm_8_1", Floor()));
    ASSERT_TRUE(game.Load());
    game.Start();
    // Several of these are deliberately unlike the expected results, so that an assignment can be
    // seen: character goes from 54 to 56, current_level from 7 to 1, and music_volume from 0.1 to
    // 0.3.
    for (const auto& [name, v] : std::vector<std::pair<const char*, double>>{
             {"dim_music", 1}, {"dim_sound", 1}, {"dim_ambience", 1}, {"music_track", 187}, {"ambience_track", 188},
             {"music_em", 1}, {"sound_em", 2}, {"ambience_em", 3}, {"music_volume_def", 0.6},
             {"music_volume_scalar", 0.5}, {"music_fade_in", 1}, {"sound_fade_in", 0}, {"ambience_fade_in", 0},
             {"music_volume", 0.1}, {"sound_volume", 0.4}, {"ambience_volume", 0.7}, {"current_level", 7},
             {"character", 54}, {"controller", 0}, {"language_index", 0}, {"fnt_24", 0}}) {
      game.SetGlobal(name, v);
    }
    // Maps a key code to its name. The panel texts do not show these names as they stand: "MB1" is
    // expected as LEFT MOUSE BUTTON and the lower-case "e" as E.
    const Value names = game.Call("ds_map_create");
    for (const auto& [code, name] : std::vector<std::pair<int, const char*>>{
             {1, "MB1"}, {2, "MB2"}, {69, "e"}, {70, "F"}, {81, "Q"}, {32, "SPACE"}}) {
      game.Call("ds_map_add", {names, code, name});
    }
    game.SetGlobal("keyboard_key_to_name", names);
    // A pad code minus 32768 is the position in the panel's glyph list. For example melee's 32771
    // gives 3, which is sprite 103, and shoot's 32784 gives 16, which is sprite 116.
    for (const auto& [g, v] : std::vector<std::pair<const char*, int>>{
             {"melee_keyboard", 1}, {"shoot_keyboard", 2}, {"e_ability_keyboard", 69}, {"f_ability_keyboard", 70},
             {"q_ability_keyboard", 81}, {"melee_controller", 32771}, {"shoot_controller", 32784},
             {"e_ability_controller", 32773}, {"f_ability_controller", 32774}, {"q_ability_controller", 32772}}) {
      game.SetGlobal(g, v);
    }
    // The key-name table: "Q" has a French name.
    const Value grid = game.Call("ds_grid_create", {9, 1});
    // The column is the language index and the row is one key. Columns 0 to 8 exist, so language 9
    // in the last fixture test lies outside the grid.
    for (int x = 0; x < 9; ++x) game.Call("ds_grid_set", {grid, x, 0, "Q"});
    game.Call("ds_grid_set", {grid, 1, 0, "A-Q"});
    game.SetGlobal("keybind_grid", grid);
    game.SetGlobal("keybind_grid_width", 9);
    game.SetGlobal("keybind_grid_height", 1);
    // Paths get their numbers in order of creation, so 234 of them are needed before 230 to 233,
    // the ones the guards patrol, exist.
    for (int i = 0; i <= 233; ++i) game.Call("path_add");
    for (int p = 230; p <= 233; ++p) {
      // The first point encodes the path number, so path 231 starts at (2310, 251). The guards'
      // return_x and return_y can then be traced back to the path they came from.
      game.Call("path_add_point", {p, 10.0 * p, 20.0 + p, 100});
      game.Call("path_add_point", {p, 900, 500, 100});
    }
  }
  // room_goto only takes effect when the step finishes, hence the Step before the checks. A failed
  // ASSERT here leaves this helper but not the calling test, which carries on with its own
  // expectations.
  void Enter() {
    game.Call("room_goto", {1});
    game.Step();
    ASSERT_EQ(CurrentRoomIndex, 1);
    ASSERT_EQ(game.LastError(), "");
  }
  CInstance* Entry(int n) { return EntryOf(Floor(), n); }
  // Reads the first n items of the box's array of pad texts. An item that is not a string becomes
  // a marker text, so the comparison fails with a readable message.
  std::vector<std::string> ReplaceItems(CInstance* box, int n) {
    std::vector<std::string> out;
    const Value items = game.Get(box, "message_replace_item");
    for (int i = 0; i < n; ++i) {
      const Value v = items.at(i);
      out.push_back(v.is_string() ? v.text() : "<not a text>");
    }
    return out;
  }
};

TEST_F(TutorialFloor8Test, VudodusAudioLevelAndCharacter) {
  // The same room is entered with dim_music on and then off. With it off, the track must stay at
  // 187 and nothing may be played, while character and level are still set.
  for (double dim : {1.0, 0.0}) {
    SCOPED_TRACE(dim);
    // The first pass leaves character at 56 and music_track at 191, so both are put back before
    // the second.
    game.SetGlobal("dim_music", dim);
    game.SetGlobal("character", 54);
    game.SetGlobal("music_track", 187);
    // The call log keeps growing across passes, so only the difference from this count belongs to
    // the current entry.
    const size_t plays = game.Calls("audio_play_sound_on").size();
    Enter();
    EXPECT_EQ(G("character"), 56);
    EXPECT_EQ(G("current_level"), 1);
    EXPECT_EQ(G("music_track"), dim == 1 ? 191 : 187);
    EXPECT_EQ(game.Calls("audio_play_sound_on").size() - plays, dim == 1 ? 2u : 0u);
    if (dim == 1) {
      EXPECT_EQ(G("ambience_track"), 224);
      // 0.3 is music_volume_def times music_volume_scalar, 0.6 times 0.5. The tolerance absorbs
      // the rounding of that product.
      EXPECT_NEAR(G("music_volume"), 0.3, 1e-12);
      EXPECT_EQ(G("music_fade_in"), 0);
      EXPECT_EQ(G("sound_fade_in"), 1);
      EXPECT_EQ(G("dim_ambience"), 0);
    }
    // Going back out makes the next Enter a real room change, so the room start runs again.
    Leave();
  }
}

TEST_F(TutorialFloor8Test, EachGateGrantsExactlyItsAbilities) {
  Enter();
  // The sets mostly grow along the floor, with one swap: gate 7 has allow_charge in place of
  // allow_holo. Gate 8 grants everything except allow_charge, eleven of the twelve flags.
  const std::vector<std::pair<int, std::set<std::string>>> gates = {
      {2, {"allow_stealth", "allow_healthbar", "allow_info", "allow_objective"}},
      {3, {"allow_stealth", "allow_healthbar", "allow_shoot", "allow_attack", "allow_reload", "allow_info",
           "allow_objective"}},
      {4, {"allow_stealth", "allow_shoot", "allow_attack", "allow_healthbar", "allow_reload", "allow_holo", "allow_info",
           "allow_objective", "allow_battery"}},
      {5, {"allow_stealth", "allow_shoot", "allow_attack", "allow_healthbar", "allow_reload", "allow_holo", "allow_info",
           "allow_objective", "allow_battery"}},
      {6, {"allow_stealth", "allow_shoot", "allow_attack", "allow_healthbar", "allow_reload", "allow_holo",
           "allow_grenade", "allow_info", "allow_objective", "allow_battery"}},
      {7, {"allow_stealth", "allow_shoot", "allow_attack", "allow_healthbar", "allow_reload", "allow_charge",
           "allow_grenade", "allow_info", "allow_objective", "allow_battery"}},
      {8, {"allow_stealth", "allow_shoot", "allow_attack", "allow_healthbar", "allow_reload", "allow_holo",
           "allow_grenade", "allow_invis", "allow_info", "allow_objective", "allow_battery"}},
      {53, {"allow_stealth", "allow_healthbar", "allow_shoot", "allow_attack", "allow_reload", "allow_info",
            "allow_objective"}},
      {54, {"allow_stealth", "allow_healthbar", "allow_shoot", "allow_attack", "allow_reload", "allow_info",
            "allow_objective"}},
      {55, {"allow_stealth", "allow_healthbar", "allow_shoot", "allow_attack", "allow_reload", "allow_info",
            "allow_objective", "allow_battery"}},
  };
  for (const auto& [n, granted] : gates) {
    // Walks all twelve flags, so a flag granted by mistake fails just like a missing one. A name
    // in a set above that is not in kAllow would never be looked at.
    for (const char* flag : kAllow) EXPECT_EQ(V(Entry(n), flag), granted.count(flag) ? 1 : 0) << n << " " << flag;
  }
}

TEST_F(TutorialFloor8Test, TheBoxesExplainingAttacksAbilitiesAndTheMission) {
  Enter();
  // The attacks' box adds its three lines to the list its Create made and counts nothing itself.
  CInstance* attacks = Entry(9);
  const std::vector<std::string> lines = ListTexts(game.Get(attacks, "message_list"));
  // This has to be an ASSERT, because the lines below index the vector up to 2.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[2], "Eliminate the guards in this room.");
  // The expected ending is 11 characters long. On a text shorter than that the subtraction would
  // wrap around and substr would throw.
  EXPECT_EQ(lines[1].substr(lines[1].size() - 11), "pressing R.");
  // Unlike the three boxes in the loop below, this one must not have the variable at all. Results
  // above 0.5 count as true in GameMaker.
  EXPECT_FALSE(game.Call("variable_instance_exists", {attacks->id, "messages_to_write"}).real() > 0.5);
  EXPECT_EQ(V(attacks, "hide_ui"), 0);
  EXPECT_EQ(V(attacks, "gun_draw"), 1);
  EXPECT_EQ(V(attacks, "e_draw"), 0);
  EXPECT_EQ(V(attacks, "replace_text"), 1);
  EXPECT_EQ(V(attacks, "replace_text_length"), 3);
  const std::vector<std::string> pad = ReplaceItems(attacks, 3);
  EXPECT_EQ(pad[0].substr(0, 18), "Click LEFT TRIGGER");
  EXPECT_EQ(pad[1].substr(pad[1].size() - 11), "pressing Y.");
  EXPECT_EQ(pad[2], lines[2]);

  // One expected box. last and lastPad are fragments of the single message whose wording differs
  // between keyboard and pad.
  struct Box {
    int n;
    size_t count;
    std::vector<std::string> on;  // switches set to 1
    std::string last, lastPad;
  };
  const Box boxes[] = {
      {10, 4, {"e_draw", "gun_draw"}, "pressing E while", "pressing RIGHT BUMPER while"},
      {11, 4, {"f_draw", "e_draw", "p_draw", "q_draw", "gun_draw"}, "pressing Q,", "pressing B,"},
      {42, 2, {"e_draw", "p_draw", "gun_draw"}, "green energy point", "purple energy point"},
  };
  for (const Box& b : boxes) {
    SCOPED_TRACE(b.n);
    CInstance* box = Entry(b.n);
    const std::vector<std::string> items = ListTexts(game.Get(box, "message_list"));
    ASSERT_EQ(items.size(), b.count);
    EXPECT_EQ(V(box, "messages_to_write"), static_cast<double>(b.count));
    EXPECT_EQ(T(box, "message"), items[0]);
    // size() counts bytes, which equals the number of characters as long as the first message is
    // plain ASCII.
    EXPECT_EQ(V(box, "message_length"), static_cast<double>(items[0].size()));
    EXPECT_EQ(V(box, "hide_ui"), 0);
    for (const char* s : {"q_draw", "e_draw", "f_draw", "p_draw", "gun_draw", "menu_draw"}) {
      EXPECT_EQ(V(box, s), std::count(b.on.begin(), b.on.end(), s) ? 1 : 0) << s;
    }
    EXPECT_EQ(V(box, "replace_text_length"), static_cast<double>(b.count));
    const std::vector<std::string> replace = ReplaceItems(box, static_cast<int>(b.count));
    // Position of the one message that is reworded for the pad: the last, so 3 of 0 to 3, for
    // boxes 10 and 11, but the first for box 42. All other items must be identical in both
    // versions.
    const size_t changed = b.n == 42 ? 0 : b.count - 1;
    for (size_t i = 0; i < b.count; ++i) {
      if (i == changed) {
        EXPECT_NE(items[i].find(b.last), std::string::npos) << items[i];
        EXPECT_NE(replace[i].find(b.lastPad), std::string::npos) << replace[i];
      } else {
        EXPECT_EQ(replace[i], items[i]) << i;
      }
    }
  }
  CInstance* mission = Entry(15);
  EXPECT_THAT(ListTexts(game.Get(mission, "message_list")),
              ElementsAre("Zazizov is somewhere on the second floor. Find him to complete the mission."));
  // These are the values from the box's Create. The room start gives this box its message only,
  // without a pad version and without showing the interface.
  EXPECT_EQ(V(mission, "replace_text"), 0);
  EXPECT_EQ(V(mission, "hide_ui"), 1);
}

TEST_F(TutorialFloor8Test, GuardsLightsCheckpointAndRefill) {
  Enter();
  for (const auto& [n, angle] : std::vector<std::pair<int, double>>{{1, 270}, {50, 270}, {51, 180}, {56, 0}, {57, 180}}) {
    EXPECT_EQ(V(Entry(n), "move_angle"), angle) << n;
    // The facing picks the sprite: 270 gives 30 + 3 = 33, 180 gives 32 and 0 gives 30.
    EXPECT_EQ(Entry(n)->sprite_index, 30 + angle / 90) << n;
  }
  // Entry, path and starting position along it. Guards that start halfway, such as entry 13 on
  // path 232, still get the path's first point, (2320, 252), as the place to return to.
  for (const auto& [n, path, position] :
       std::vector<std::tuple<int, double, double>>{{12, 231, 0}, {13, 232, 0.5}, {52, 233, 0}, {58, 230, 0.5}}) {
    EXPECT_EQ(V(Entry(n), "patrol_path"), path) << n;
    EXPECT_FLOAT_EQ(static_cast<float>(game.Call("variable_instance_get", {Entry(n)->id, "path_position"}).real()),
                    static_cast<float>(position))
        << n;
    EXPECT_EQ(V(Entry(n), "return_x"), 10 * path) << n;
    EXPECT_EQ(V(Entry(n), "return_y"), 20 + path) << n;
  }
  EXPECT_EQ(V(Entry(14), "health_energy_flag"), 1);
  EXPECT_EQ(V(Entry(16), "blinking_sprite"), 753);
  EXPECT_EQ(V(Entry(16), "uplink_node_on"), 751);
  EXPECT_EQ(Entry(16)->sprite_index, 752);
  // GameMaker colours keep red in the lowest byte, then green, then blue, so this is red 250,
  // green 189, blue 47.
  const double warm = 250 + 256 * 189 + 65536 * 47;
  for (int n = 17; n <= 44; ++n) {
    // Entry 42 is a message box sitting in the middle of the run of lights.
    if (n == 42) continue;
    EXPECT_EQ(V(Entry(n), "color"), n == 41 ? 104 + 256 * 249 + 65536 * 239 : warm) << n;
    EXPECT_DOUBLE_EQ(V(Entry(n), "alpha"), 0.6) << n << (n == 41 ? ": its Create's alpha" : "");
  }
}

TEST_F(TutorialFloor8Test, ThePanelsFollowTheBindingsTheLanguageAndTheDevice) {
  // Both the keyboard and the pad texts are built whichever device is active, so the expectations
  // below are the same in both passes. Only text_stripped follows the controller global.
  for (double controller : {0.0, 1.0}) {
    SCOPED_TRACE(controller);
    game.SetGlobal("controller", controller);
    Enter();
    const std::vector<std::pair<int, const char*>> ids = {
        {45, "ziv_shoot"}, {46, "nanobattery"}, {47, "holoprojector"}, {48, "pulse_grenade"}, {49, "cloak"}};
    for (const auto& [n, id] : ids) {
      CInstance* panel = Entry(n);
      EXPECT_EQ(T(panel, "text_id"), id) << n;
      EXPECT_EQ(V(panel, "replace_text"), n == 46 ? 0 : 1) << n;
      EXPECT_EQ(V(panel, "paragraph"), 1) << n;
      EXPECT_EQ(T(panel, "text_stripped"),
                controller == 1 ? T(panel, "text_con_stripped") : T(panel, "text_kbm_stripped"))
          << n;
    }
    EXPECT_EQ(T(Entry(45), "text_kbm_stripped"),
              "Press LEFT MOUSE BUTTON to perform a non-lethal melee attack, and press RIGHT MOUSE BUTTON to perform "
              "a lethal ranged attack.");
    EXPECT_EQ(T(Entry(47), "text_kbm_stripped"),
              "Your first active ability is HOLOPROJECTOR. This ability allows you to create a hologram at your "
              "crosshair, drawing the attention of all enemies who see it for 4 seconds. Press E to activate "
              "HOLOPROJECTOR.");
    // The key is named twice in this text, and each mention carries its own colour tags. Both are
    // checked, so replacing only the first would fail.
    EXPECT_NE(T(Entry(48), "text_kbm").find("Press [c=fb4934]F[c=ffffff] to activate"), std::string::npos);
    EXPECT_NE(T(Entry(48), "text_kbm").find("press [c=fb4934]F[c=ffffff] again"), std::string::npos);
    // The stripped pad text holds --- where the key would be named. The button itself is given as
    // a picture, sprite 104 in button_sprites.
    EXPECT_EQ(T(Entry(49), "text_con_stripped"),
              "Your third active ability is CLOAKING FIELD. This ability allows you to render yourself invisible, "
              "becoming undetectable to all enemies for 3 seconds. Press --- to activate CLOAKING FIELD.");
    EXPECT_EQ(T(Entry(46), "text_con"), T(Entry(46), "text_kbm")) << "the passive ability has no key";
    // The room's own wording repeats "to"; the panel's rebuild on entering its area does not.
    EXPECT_EQ(T(Entry(46), "text_kbm"),
              "Your passive ability is [c=fb4934]NANOBATTERY.[c=ffffff] This ability allows you to to access expanded "
              "power reserves, providing 1 additional energy point that regenerates over 10 seconds.");
    EXPECT_EQ(T(Entry(46), "text_stripped"),
              "Your passive ability is NANOBATTERY. This ability allows you to to access expanded power reserves, "
              "providing 1 additional energy point that regenerates over 10 seconds.");
    // Pad pictures: glyph n is sprite 100 + n.
    const Value shoot = game.Get(Entry(45), "button_sprites");
    EXPECT_EQ(shoot.at(0).real(), 103);
    EXPECT_EQ(shoot.at(1).real(), 116);
    EXPECT_EQ(game.Get(Entry(47), "button_sprites").at(0).real(), 105);
    // Two equal sprites, one for each mention of the key in the grenade text.
    EXPECT_EQ(game.Get(Entry(48), "button_sprites").at(0).real(), 106);
    EXPECT_EQ(game.Get(Entry(48), "button_sprites").at(1).real(), 106);
    EXPECT_EQ(game.Get(Entry(49), "button_sprites").at(0).real(), 104);
    EXPECT_EQ(game.Get(Entry(46), "button_sprites").real(), 0) << "left as the panel's Create set it";
    Leave();
  }
}

TEST_F(TutorialFloor8Test, TheKeyNameTableAndALanguageOutsideTheCases) {
  // Language 1 selects the second column of the key-name grid, where "Q" reads "A-Q". The cloak is
  // the ability bound to Q, so its panel shows the change.
  game.SetGlobal("language_index", 1);
  Enter();
  EXPECT_NE(T(Entry(49), "text_kbm").find("[c=fb4934]A-Q[c=ffffff]"), std::string::npos) << T(Entry(49), "text_kbm");
  Leave();
  // No case matches this index, so the keyboard texts keep the values from the panel's Create.
  // What is set outside the cases, paragraph and the pad pictures, must still arrive.
  game.SetGlobal("language_index", 9);
  Enter();
  for (int n = 45; n <= 49; ++n) {
    EXPECT_EQ(T(Entry(n), "text_kbm"), "") << n;
    EXPECT_EQ(T(Entry(n), "text_kbm_stripped"), ".") << n;
    // The passive ability copies its keyboard texts over the gamepad ones after the cases.
    EXPECT_EQ(T(Entry(n), "text_con_stripped"), n == 46 ? "." : "") << n;
    EXPECT_EQ(V(Entry(n), "paragraph"), 1) << n;
  }
  EXPECT_EQ(game.Get(Entry(49), "button_sprites").at(0).real(), 104);
}

// ---- against the generated room -----------------------------------------------------------------

TEST(TutorialFloor8GeneratedRoom, PlacesExactlyItsCompiledEntriesOnTheRightObjects) {
  gamedata::Manifest manifest;
  std::string error;
  ASSERT_TRUE(gamedata::LoadManifest(KW_MANIFEST_DIR, &manifest, &error)) << error;
  auto it = std::find_if(manifest.rooms.begin(), manifest.rooms.end(),
                         [](const gamedata::RoomEntry& r) { return r.name == "rm_8_1"; });
  ASSERT_NE(it, manifest.rooms.end());
  std::vector<std::string> objects;
  // Only placements with creation code count as entries. Including the others would shift the
  // numbers away from those in Floor.
  for (const gamedata::PlacedEntry& p : it->instances) {
    if (p.creationCode) objects.push_back(p.object);
  }
  const std::vector<std::string> stand = Floor();
  // The sizes must agree before the loop, which indexes both vectors with the same n.
  ASSERT_EQ(objects.size(), stand.size());
  const std::map<std::string, std::string> real = {
      {"obj_t8_carrier", "obj_main"},        {"obj_t8_actor", "obj_enemy_melee_t1_security"},
      {"obj_t8_light", "obj_generic_light"}, {"obj_t8_gate", "obj_ability_allow"},
      {"obj_t8_box", "obj_dialogue"},        {"obj_t8_stairs", "obj_stairs_room"},
      {"obj_t8_node", "obj_checkpoint"},     {"obj_t8_panel", "obj_text_tutorial"}};
  for (size_t n = 0; n < objects.size(); ++n) EXPECT_EQ(objects[n], real.at(stand[n])) << n;
}

}  // namespace
}  // namespace test
}  // namespace xyl
