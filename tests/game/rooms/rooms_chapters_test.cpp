// The rooms of chapters 1 and 2: the news broadcast, Dodor's flat with its two control prompts,
// the travel maps, the tutorial and clinic floors and chapter 2's hub and menus, run through the
// room start on small stand-ins of the objects they configure, and their entry counts checked
// against the compiled entries and the generated rooms.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "game/framework/EntryNames.h"
#include "game/rooms/Families.h"
#include "game/rooms/RoomEntriesGame.h"
#include "gamedata/generator/Manifest.h"
#include "runner/Room/CRoom.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(sprite_list_idle, image_speed_def, color, alpha, dim_speed, alarm_time, dim_music_flag,
                 dim_sound_flag, dim_ambience_flag, origin_text, destination_text, section, spawn_tooltip_message,
                 flag_active, slide_rate_in, slide_rate_out, xbox_sprite_list, substring_list, update_text, text_kbm,
                 text_kbm_stripped, text_con, text_con_stripped, message_kbm, message_con, message, text_stripped,
                 paragraph, single_line, kill_with_phone, button_anim_speed, button_sprites, phone_mark, trigger, hide_ui, replace_text,
                 spawn_damage, heal_health, door_left, door_right, move_speed_def, message_list,
                 unhide_ui, _title);
KW_FUNCTIONS(ds_list_create, ds_list_add);
KW_BUILTIN_VARS(alarm);

// What the objects' Create events leave for the entries, as the game's objects make them.
KW_EVENT(obj_ch1_actor, Create_0) {
  // The position in this list is the facing angle divided by 90: 0 gives sprite 30, 90 gives 31,
  // 180 gives 32 and 270 gives 33. The guard tables below pair their angles and sprites by this
  // order, so reordering the list breaks them.
  sprite_list_idle = ds_list_create();
  ds_list_add(sprite_list_idle, 30, 31, 32, 33);
  // Comes back as the actor's image_speed in the flat test, which expects 0.5 after the entry has
  // posed the actor.
  image_speed_def = 0.5;
  move_speed_def = 3;
}
KW_EVENT(obj_ch1_light, Create_0) {
  // No alpha that the tests expect a light's entry to write equals 0.6, so reading 0.6 back shows
  // that the entry left the alpha alone.
  alpha = 0.6;
  // White, 0xFFFFFF. Lights whose entry has no colour of its own to set are recognised by this
  // value in the floor tests.
  color = 16777215;
}
// The dust keeps a colour name here, while the light keeps a packed number in a variable of the
// same name. Checks on dust therefore read text and checks on lights read a number.
KW_EVENT(obj_ch1_dust, Create_0) { color = "white"; }
KW_EVENT(obj_ch1_dim, Create_0) {
  dim_speed = 0.01;
  // One second at the room speed of 60 these tests run with. Entries that lengthen it write a
  // multiple, 120 or 180, so an untouched value stands out.
  alarm_time = 60;
  dim_ambience_flag = 0;
}
KW_EVENT(obj_ch1_box, Create_0) {
  flag_active = 0;
  // The two rates differ from each other and from the 0.01 that the news rooms set for both, so
  // each check needs its own write to pass.
  slide_rate_in = 0.02;
  slide_rate_out = 0.04;
  spawn_tooltip_message = 0;
}
KW_EVENT(obj_ch1_speech, Create_0) {
  section = "";
  spawn_tooltip_message = 0;
}
// A marker value: the flat's entry for the phone is empty, and finding 7 afterwards shows that
// nothing overwrote it.
KW_EVENT(obj_ch1_phone, Create_0) { phone_mark = 7; }
KW_EVENT(obj_ch1_train, Create_0) {
  dim_music_flag = 0;
  dim_sound_flag = 0;
  // Set here and not by the rooms' entries: both train tests expect the ambience flag to be 1,
  // whether or not the entry raises the music and sound flags.
  dim_ambience_flag = 1;
  alarm_time = 60;
  origin_text = "Dodor's Apartment";
  destination_text = "Clinic";
}
KW_EVENT(obj_ch1_gate, Create_0) {
  for (const char* flag : {"allow_healthbar", "allow_stealth", "allow_attack", "allow_reload", "allow_shoot",
                           "allow_deadeye", "allow_electro", "allow_grenade", "allow_medkit", "allow_info",
                           "allow_objective", "allow_dermal"}) {
    // The flags are reached by name because they are not among the instance variables declared
    // above. Starting each at 0 lets the gate test tell an ability that was granted from one that
    // was not.
    NamedVariable(flag) = 0;
  }
  // Stays at -1 for a gate whose entry sets no trigger; the gate test expects 1 on entries 3 and
  // 11 and -1 on the rest.
  trigger = -1;
}
KW_EVENT(obj_ch1_hintbox, Create_0) {
  // Starts at 1 because six of the seven hint boxes are expected to hold 0. With a default of 0 a
  // box that never wrote the value would look the same as one that did.
  hide_ui = 1;
  for (const char* flag : {"q_draw", "e_draw", "f_draw", "p_draw", "gun_draw", "menu_draw"}) NamedVariable(flag) = 0;
  replace_text = 0;
  spawn_damage = 0;
}
KW_EVENT(obj_ch1_pad, Create_0) {
  message_list = ds_list_create();
  unhide_ui = 0;
}
KW_EVENT(obj_ch1_lore, Create_0) { _title = "[Excerpt From Local Newspaper]"; }
// A running alarm for the hub's entry to stop. The hub test expects -1, GameMaker's value for an
// alarm that is not set, which counting down from 30 for a step could not give.
KW_EVENT(obj_ch1_alarmed, Create_0) { alarm[0] = 30; }
// The two refill pickups of the tutorial floor turn this to 0, while the pickup of entry 116 has
// to keep it.
KW_EVENT(obj_ch1_pickup, Create_0) { heal_health = 1; }
KW_EVENT(obj_ch1_door, Create_0) {
  // GameMaker's noone, so the door starts with no leaf instances.
  door_left = -4;
  door_right = -4;
}
// The panel's defaults; glyph n of the pad list is sprite 100 + n.
KW_EVENT(obj_ch1_panel, Create_0) {
  xbox_sprite_list = ds_list_create();
  // Fills positions 0 to 17 with sprites 100 to 117. A prompt's expected glyph is thus 100 plus
  // the button's position, such as 101 for position 1, and a sprite such as 1014 cannot have come
  // from this list.
  for (int n = 0; n < 18; ++n) ds_list_add(xbox_sprite_list, 100 + n);
  substring_list = ds_list_create();
  // The panel's request to be built. Entering a room leaves it at 1, and running
  // scr_tutorial_update on the panel brings it to 0.
  update_text = 1;
  text_kbm = "";
  // A full stop and not an empty string, so that a prompt which never writes its stripped text can
  // be told from one which writes an empty text.
  text_kbm_stripped = ".";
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
  // The flat's interact prompt keeps this speed, while its movement prompt lowers it to 10.
  button_anim_speed = 30;
}

namespace test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The order matters in this list and in the other room lists: the object at position n is the one
// that entry n configures, so position 1 here gets the dimmer's settings and position 2 the box's.
const std::vector<std::string> kNewsRoom = {"obj_ch1_carrier", "obj_ch1_dim", "obj_ch1_box"};
// Builds the flat's 17 placements: four single objects at 0 to 3, lights at 4 to 7, dust at 8 to
// 13, the actor at 14 and the two panels at 15 and 16. The movement prompt is the first panel and
// the interact prompt the second, which the tests rely on when they index the panels.
std::vector<std::string> FlatRoom() {
  std::vector<std::string> o = {"obj_ch1_carrier", "obj_ch1_phone", "obj_ch1_speech", "obj_ch1_dim"};
  for (int i = 0; i < 4; ++i) o.push_back("obj_ch1_light");
  for (int i = 0; i < 6; ++i) o.push_back("obj_ch1_dust");
  o.push_back("obj_ch1_actor");
  o.push_back("obj_ch1_panel");
  o.push_back("obj_ch1_panel");
  return o;
}

// Shared setup for the tests that run rooms. A test calls LoadGame with its room lists, then
// game.Start, and then Enter for each visit; globals that a room consumes have to be set again
// before the next visit.
class Chapter1RoomsTest : public RoomEntriesTest {
 protected:
  void LoadGame(const std::vector<TestRoom>& rooms) {
    StandInDisplay();
    // Gives text a fixed width of 10 per byte, so "MOUSE" measures 50, and 0 for anything that is
    // not a string. It counts bytes and not characters, so a Cyrillic or Chinese word measures
    // wider than its letter count suggests.
    game.StandIn("string_width", [](const std::vector<Value>& a) {
      return Value(a[0].is_string() ? 10.0 * std::string(a[0].text()).size() : 0.0);
    });
    // The audio calls do nothing here; the tests look at their recorded arguments through Since.
    for (const char* name : {"audio_stop_sound", "audio_play_sound_on", "audio_emitter_gain"}) game.StandIn(name);
    for (const char* o : {"obj_ch1_carrier", "obj_ch1_actor", "obj_ch1_light", "obj_ch1_dust", "obj_ch1_dim",
                          "obj_ch1_box", "obj_ch1_speech", "obj_ch1_phone", "obj_ch1_train", "obj_ch1_panel",
                          "obj_ch1_gate", "obj_ch1_hintbox", "obj_ch1_pickup", "obj_ch1_door", "obj_ch1_pad",
                          "obj_ch1_lore", "obj_ch1_alarmed"}) {
      game.AddObject({o});
    }
    for (const char* s : {"mouse_set_real", "keyboard_key_name", "scr_tutorial_update", "justify_parse_text_colored"}) {
      game.AddScript(s);
    }
    // Takes index 0, so the first room passed in is room 1, the second is room 2 and so on. Going
    // back to it lets a test enter the same room again with freshly created instances.
    game.AddRoom(TestRoom("rm_before"));
    for (const TestRoom& r : rooms) game.AddRoom(r);
    ASSERT_TRUE(game.Load());
    // The starting values are picked to be told apart from what the rooms write. For instance
    // ambience_volume starts at 0.7, so the 0 found after the news room was written by it, and
    // music_volume_def times music_volume_scalar, 0.6 x 0.5, gives the gain of 0.3 expected on the
    // music emitter. The emitters are 1 for music, 2 for sound and 3 for ambience, which
    // identifies the channel in each recorded audio call.
    for (const auto& [name, v] : std::vector<std::pair<const char*, double>>{
             {"dim_music", 0}, {"dim_sound", 1}, {"dim_ambience", 1}, {"music_track", 187}, {"ambience_track", 188},
             {"music_em", 1}, {"sound_em", 2}, {"ambience_em", 3}, {"music_volume_def", 0.6},
             {"music_volume_scalar", 0.5}, {"music_fade_in", 1}, {"sound_fade_in", 0}, {"ambience_fade_in", 0},
             {"music_volume", 0.1}, {"sound_volume", 0.4}, {"ambience_volume", 0.7}, {"current_level", 2},
             {"current_act", 4}, {"controller", 0}, {"language_index", 0}, {"fnt_24", 0}}) {
      game.SetGlobal(name, v);
    }
    // The key-name map and the key-name table: "SPACE" has a French name.
    const Value names = game.Call("ds_map_create");
    // Maps key codes to names. "up" and "e" are in lower case on purpose for the checks: the
    // movement prompt shows a name as it is stored, while the interact prompt upper-cases it
    // first.
    for (const auto& [code, name] : std::vector<std::pair<int, const char*>>{
             {87, "W"}, {65, "A"}, {83, "S"}, {68, "D"}, {32, "SPACE"}, {38, "up"}, {69, "e"}, {1, "MB1"},
             {2, "MB2"}, {16, "SHIFT"}, {70, "F"}, {81, "Q"}}) {
      game.Call("ds_map_add", {names, code, name});
    }
    game.SetGlobal("keyboard_key_to_name", names);
    // The movement keys are W, A, S and D by their codes, and the prompt joins them in the order
    // up, left, down, right to read "WASD". The interact button 32769 sits at position 1 of the
    // pad list and so yields sprite 101.
    for (const auto& [g, v] : std::vector<std::pair<const char*, int>>{{"stealth_keyboard", 16},
                                                                      {"melee_keyboard", 1},
                                                                      {"shoot_keyboard", 2},
                                                                      {"e_ability_keyboard", 69},
                                                                      {"f_ability_keyboard", 70},
                                                                      {"q_ability_keyboard", 81},
                                                                      {"stealth_controller", 32775},
                                                                      {"melee_controller", 32771},
                                                                      {"shoot_controller", 32784},
                                                                      {"e_ability_controller", 32773},
                                                                      {"f_ability_controller", 32774},
                                                                      {"q_ability_controller", 32772},
                                                                      {"up_keyboard", 87},
                                                                      {"left_keyboard", 65},
                                                                      {"down_keyboard", 83},
                                                                      {"right_keyboard", 68},
                                                                      {"interact_keyboard", 32},
                                                                      {"interact_controller", 32769}}) {
      game.SetGlobal(g, v);
    }
    const Value grid = game.Call("ds_grid_create", {9, 2});
    // Nine columns, one per language index from 0 to 8, and one row per key, with the English name
    // in column 0. Every cell gets the English name first and then a single cell is changed, so
    // language 1 finds "ESPACE" in the row of "SPACE".
    for (int x = 0; x < 9; ++x) {
      game.Call("ds_grid_set", {grid, x, 0, "SPACE"});
      game.Call("ds_grid_set", {grid, x, 1, "E"});
    }
    game.Call("ds_grid_set", {grid, 1, 0, "ESPACE"});
    game.SetGlobal("keybind_grid", grid);
    game.SetGlobal("keybind_grid_width", 9);
    game.SetGlobal("keybind_grid_height", 2);
  }
  // Enters room `index` from the room before it.
  void Enter(int index) {
    game.Call("room_goto", {index});
    game.Step();
    // Checks that the change really happened, since otherwise the later checks would read the room
    // that was left.
    ASSERT_EQ(CurrentRoomIndex, index);
  }
};

// ---- the generated rooms ------------------------------------------------------------------------

TEST(Chapter1GeneratedRooms, EachRoomPlacesOneInstancePerEntryOfTheRightObject) {
  gamedata::Manifest manifest;
  std::string error;
  ASSERT_TRUE(gamedata::LoadManifest(KW_MANIFEST_DIR, &manifest, &error)) << error;
  const std::vector<std::string> flatObjects = {
      "obj_main", "obj_phone", "o_speech_trigger", "obj_stairs_room", "obj_generic_light", "obj_generic_light",
      "obj_generic_light", "obj_generic_light", "obj_dust_controller", "obj_dust_controller", "obj_dust_controller",
      "obj_dust_controller", "obj_dust_controller", "obj_dust_controller", "obj_dodor", "obj_text_tutorial",
      "obj_text_tutorial"};
  const std::map<std::string, std::vector<std::string>> expected = {
      {"rm_1_0_1", {"obj_main", "obj_dim", "obj_dialogue"}},
      {"rm_1_0_2", flatObjects},
      {"rm_1_train", {"obj_train_controller"}}};
  const std::vector<std::string> compiled = GameCode_SortedNames();
  for (const auto& [room, objects] : expected) {
    SCOPED_TRACE(room);
    auto it = std::find_if(manifest.rooms.begin(), manifest.rooms.end(),
                           [&](const gamedata::RoomEntry& r) { return r.name == room; });
    // Has to stop the test when the room is missing, because the iterator is dereferenced next.
    ASSERT_NE(it, manifest.rooms.end());
    std::vector<std::string> carriers;
    for (const gamedata::PlacedEntry& p : it->instances) {
      // Placements without creation code are skipped, as they have no entry and do not advance the
      // numbering.
      if (p.creationCode) carriers.push_back(p.object);
    }
    EXPECT_EQ(carriers, objects);
    for (size_t n = 0; n < objects.size(); ++n) {
      const std::string entry = CompiledEntryName(room, n);
      // binary_search needs the sorted order that GameCode_SortedNames supplies.
      EXPECT_TRUE(std::binary_search(compiled.begin(), compiled.end(), entry)) << entry;
    }
    // Looks one number past the end: a room with 17 carriers has entries 0 to 16, so a compiled
    // entry 17 would mean that the code and the room disagree.
    const std::string past = CompiledEntryName(room, objects.size());
    EXPECT_FALSE(std::binary_search(compiled.begin(), compiled.end(), past)) << past;
  }
}

// ---- rm_1_0_1 -----------------------------------------------------------------------------------

TEST_F(Chapter1RoomsTest, TheNewsRoomRestartsItsAmbienceWhateverDimMusicHolds) {
  LoadGame({RoomOf("rm_1_0_1", kNewsRoom)});
  game.Start();
  for (double dim : {0.0, 1.0}) {
    SCOPED_TRACE(dim);
    Mark();
    // The globals are set again on each pass because the visit before changed some of them:
    // ambience_track would already be 220 and ambience_fade_in already 1.
    game.SetGlobal("dim_music", dim);
    game.SetGlobal("dim_ambience", 1);
    game.SetGlobal("ambience_track", 188);
    game.SetGlobal("ambience_fade_in", 0);
    game.SetGlobal("current_level", 2);
    Enter(1);
    EXPECT_THAT(Since("audio_stop_sound"), ElementsAre(ElementsAre(188)));
    // The arguments are emitter, sound, loop and priority, so this is sound 220 looping on the
    // ambience emitter with priority 300.
    EXPECT_THAT(Since("audio_play_sound_on"), ElementsAre(ElementsAre(3, 220, 1, 300)));
    EXPECT_THAT(Since("audio_emitter_gain"), ElementsAre(ElementsAre(3, 0)));
    EXPECT_EQ(G("ambience_track"), 220);
    EXPECT_EQ(G("ambience_volume"), 0);
    EXPECT_EQ(G("ambience_fade_in"), 1);
    EXPECT_EQ(G("dim_ambience"), 0);
    EXPECT_EQ(G("dim_music"), dim) << "the music channel is left alone";
    EXPECT_EQ(G("music_track"), 187);
    EXPECT_EQ(G("current_level"), 2) << "the news room sets no level";
    EXPECT_THAT(Since("window_mouse_set"), IsEmpty());
    game.Call("room_goto", {0});
    game.Step();
  }
}

TEST_F(Chapter1RoomsTest, TheNewsBoxHoldsFiveQuotedLinesAndSlidesInSlowly) {
  LoadGame({RoomOf("rm_1_0_1", kNewsRoom)});
  game.Start();
  Enter(1);
  CInstance* dim = game.Instances("obj_ch1_dim").at(0);
  EXPECT_DOUBLE_EQ(V(dim, "dim_speed"), 0.005);
  CInstance* box = game.Instances("obj_ch1_box").at(0);
  EXPECT_EQ(V(box, "messages_to_write"), 5);
  // Taken from the first line, since message starts out as lines[0]; its 55 bytes include the
  // quote marks.
  EXPECT_EQ(V(box, "message_length"), 55) << "the first line with its two quote marks";
  const std::vector<std::string> lines = ListTexts(game.Get(box, "message_list"));
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(T(box, "message"), lines[0]);
  // The lengths in bytes stand in for the texts themselves, so any edit to a line of the broadcast
  // has to be matched here.
  const size_t lengths[] = {55, 360, 306, 305, 149};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(lines[i].size(), lengths[i]) << i;
    EXPECT_EQ(lines[i].front(), '"');
    EXPECT_EQ(lines[i].back(), '"');
  }
  EXPECT_EQ(V(box, "flag_active"), 0);
  EXPECT_DOUBLE_EQ(V(box, "slide_rate_in"), 0.01);
  EXPECT_DOUBLE_EQ(V(box, "slide_rate_out"), 0.01);
  EXPECT_EQ(V(box, "spawn_tooltip_message"), 1);
}

// ---- rm_1_0_2 -----------------------------------------------------------------------------------

TEST_F(Chapter1RoomsTest, TheFlatSwapsTheAudioOnlyWhenAskedAndAlwaysSetsTheStoryPosition) {
  LoadGame({RoomOf("rm_1_0_2", FlatRoom())});
  game.Start();
  struct Case {
    double dimMusic;
    double controller;
    size_t mouseMoves;  // entry 0's centring, then entry 14's
  };
  // Entry 0 centres the mouse when dim_music is 1, and entry 14 does so when controller is 0. Both
  // conditions give 2 moves, one gives 1, and a controller with no audio swap gives 0.
  for (const Case& c : {Case{1, 0, 2}, Case{1, 1, 1}, Case{0, 0, 1}, Case{0, 1, 0}}) {
    SCOPED_TRACE(testing::Message() << "dim_music " << c.dimMusic << " controller " << c.controller);
    Mark();
    game.SetGlobal("dim_music", c.dimMusic);
    game.SetGlobal("dim_sound", 1);
    game.SetGlobal("dim_ambience", 1);
    game.SetGlobal("controller", c.controller);
    game.SetGlobal("music_track", 187);
    game.SetGlobal("ambience_track", 188);
    // Zeroed before each visit so that the 1 and 8 expected below must come from this visit and
    // not from the last one.
    game.SetGlobal("current_level", 0);
    game.SetGlobal("current_act", 0);
    Enter(1);
    EXPECT_EQ(G("current_level"), 1);
    EXPECT_EQ(G("current_act"), 8);
    EXPECT_EQ(Since("window_mouse_set").size(), c.mouseMoves);
    if (c.dimMusic == 1) {
      // The stops come in channel order, music before ambience, and the matcher is strict about
      // that order as well as about the number of calls.
      EXPECT_THAT(Since("audio_stop_sound"), ElementsAre(ElementsAre(187), ElementsAre(188)));
      EXPECT_THAT(Since("audio_play_sound_on"), ElementsAre(ElementsAre(1, 179, 1, 300), ElementsAre(3, 220, 1, 300)));
      // Music starts at its full gain of 0.6 x 0.5 = 0.3 and so needs no fade-in, while sound and
      // ambience start at 0 with their fade-in flags raised.
      EXPECT_THAT(Since("audio_emitter_gain"),
                  ElementsAre(ElementsAre(1, 0.3), ElementsAre(2, 0), ElementsAre(3, 0)));
      EXPECT_EQ(G("music_track"), 179);
      EXPECT_EQ(G("music_fade_in"), 0);
      EXPECT_EQ(G("sound_fade_in"), 1);
      EXPECT_EQ(G("ambience_fade_in"), 1);
      EXPECT_EQ(G("dim_music"), 0);
      EXPECT_EQ(G("dim_sound"), 0);
      EXPECT_EQ(G("dim_ambience"), 0);
    } else {
      EXPECT_THAT(Since("audio_stop_sound"), IsEmpty());
      EXPECT_THAT(Since("audio_play_sound_on"), IsEmpty());
      EXPECT_EQ(G("music_track"), 187);
      EXPECT_EQ(G("dim_sound"), 1);
    }
    game.Call("room_goto", {0});
    game.Step();
  }
}

// Reads each object once after a single visit and separates what the entry wrote from the defaults
// it kept, such as the light's alpha and the dimmer's speed.
TEST_F(Chapter1RoomsTest, TheFlatsLightsDustFadeTriggerAndHiddenDodor) {
  LoadGame({RoomOf("rm_1_0_2", FlatRoom())});
  game.Start();
  Enter(1);
  EXPECT_EQ(V(game.Instances("obj_ch1_phone").at(0), "phone_mark"), 7) << "entry 1 is empty";
  CInstance* speech = game.Instances("obj_ch1_speech").at(0);
  EXPECT_EQ(T(speech, "section"), "zudez_dodor_prologue");
  EXPECT_EQ(V(speech, "spawn_tooltip_message"), 0);
  CInstance* dim = game.Instances("obj_ch1_dim").at(0);
  EXPECT_EQ(V(dim, "alarm_time"), 120) << "room_speed x 2";
  EXPECT_EQ(V(dim, "dim_ambience_flag"), 1);
  EXPECT_DOUBLE_EQ(V(dim, "dim_speed"), 0.01) << "the fade's own setting";
  const std::vector<CInstance*> lights = game.Instances("obj_ch1_light");
  ASSERT_EQ(lights.size(), 4u);
  for (CInstance* light : lights) {
    // Packs a colour as red + 256 x green + 65536 x blue, here red 250, green 189 and blue 47,
    // which makes 3128826.
    EXPECT_EQ(V(light, "color"), 250 + 256 * 189 + 65536 * 47);
    EXPECT_DOUBLE_EQ(V(light, "alpha"), 0.6) << "no alpha statement";
  }
  const std::vector<CInstance*> dust = game.Instances("obj_ch1_dust");
  ASSERT_EQ(dust.size(), 6u);
  for (CInstance* d : dust) EXPECT_EQ(T(d, "color"), "yellow");
  CInstance* dodor = game.Instances("obj_ch1_actor").at(0);
  EXPECT_EQ(V(dodor, "move_angle"), 270);
  EXPECT_EQ(V(dodor, "state"), 13);
  // The actor faces 270, and 270 / 90 = 3 selects the fourth idle sprite, 33.
  EXPECT_EQ(dodor->sprite_index, 33);
  EXPECT_FALSE(dodor->HasFlag(INSTANCE_VISIBLE)) << "hidden";
  EXPECT_DOUBLE_EQ(dodor->image_speed, 0.5);
}

// The two prompts as a table over the device and the language.
TEST_F(Chapter1RoomsTest, TheFlatsPromptsNameTheBoundKeysInTheChosenLanguageAndDevice) {
  LoadGame({RoomOf("rm_1_0_2", FlatRoom())});
  game.Start();
  struct Case {
    double controller;
    double language;
    const char* movement;  // what the movement prompt shows
    const char* interact;
  };
  // A controller value of 2 gives the same texts as 0, so only 1 selects the gamepad wording here.
  // Language 9 lies past the last column, 8, and leaves both messages empty. A null interact text
  // means that the case checks the movement prompt alone.
  const Case cases[] = {
      {0, 0, "Move using the WASD keys, and move your crosshair using the MOUSE.",
       "Press SPACE to interact with nearby items."},
      {2, 0, "Move using the WASD keys, and move your crosshair using the MOUSE.",
       "Press SPACE to interact with nearby items."},
      {1, 0, "Move using  ---   and move your crosshair using  - -  ", "Press  ---  to interact with nearby items."},
      {0, 1, "Utilisez les touches WASD pour vous déplacer, et la SOURIS pour déplacer votre curseur.", nullptr},
      {0, 8, "WASD キ ー ク で 移 動 し、 マ ウ ス で 十 字 を 動 か し ま す。", nullptr},
      // Three blanks after the button in both Chinese gamepad texts of this room's panel.
      {1, 6, "使用   ---    移动，并使用   - -    移动十字准线", "按  ---   与附近的物品互动。"},
      {1, 7, "使用   ---    移動   - -    移動準星", "按  ---   與附近的物品互動。"},
      {0, 9, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "controller " << c.controller << " language " << c.language);
    game.SetGlobal("controller", c.controller);
    game.SetGlobal("language_index", c.language);
    Enter(1);
    const std::vector<CInstance*> panels = game.Instances("obj_ch1_panel");
    ASSERT_EQ(panels.size(), 2u);
    CInstance* move = panels[0];
    CInstance* interact = panels[1];
    EXPECT_EQ(T(move, "message"), c.movement);
    if (c.interact != nullptr) {
      EXPECT_EQ(T(interact, "message"), c.interact);
    }
    EXPECT_EQ(T(move, "text_kbm_stripped"), ".") << "a single-line prompt writes no stripped text";
    // The words to be picked out in the text: the mouse in each language, then the joined movement
    // keys. The list is the same in every case, as it does not depend on the chosen language or
    // device.
    EXPECT_THAT(ListTexts(game.Get(move, "substring_list")),
                ElementsAre("MOUSE", "SOURIS", "RATÓN", "MAUS", "МЫШЬ", "鼠标", "滑鼠", "マウス", "WASD"));
    // These two glyphs lie outside the 100 to 117 of the pad list, so the movement prompt names
    // its stick sprites directly and does not look up a binding.
    EXPECT_EQ(game.Get(move, "button_sprites").at(0).real(), 1014);
    EXPECT_EQ(game.Get(move, "button_sprites").at(1).real(), 1015);
    EXPECT_EQ(game.Get(interact, "button_sprites").at(0).real(), 101) << "the pad list's position of gp_face1";
    EXPECT_EQ(T(interact, "text_id"), "interact");
    // Accepts both an id that was never set and an empty one; only a non-empty string fails.
    EXPECT_FALSE(game.Get(move, "text_id").is_string() && T(move, "text_id") != "") << "the movement prompt has no id";
    for (CInstance* p : panels) {
      EXPECT_EQ(V(p, "replace_text"), 1);
      EXPECT_EQ(V(p, "paragraph"), 1);
      EXPECT_EQ(V(p, "single_line"), 1);
      EXPECT_EQ(V(p, "kill_with_phone"), 1);
    }
    EXPECT_EQ(V(move, "button_anim_speed"), 10);
    EXPECT_EQ(V(interact, "button_anim_speed"), 30);
    game.Call("room_goto", {0});
    game.Step();
  }
}

// Shows how the two prompts treat a key name differently. The movement prompt joins "up", "A", "S"
// and nothing for the unnamed code 999 into "upAS", while the interact prompt turns the stored "e"
// into "E".
TEST_F(Chapter1RoomsTest, TheMovementPromptShowsTheMapNamesAsTheyAre) {
  LoadGame({RoomOf("rm_1_0_2", FlatRoom())});
  game.Start();
  game.SetGlobal("up_keyboard", 38);     // "up", lower case in the map
  game.SetGlobal("right_keyboard", 999);  // no name in the map
  game.SetGlobal("interact_keyboard", 69);
  Enter(1);
  CInstance* move = game.Instances("obj_ch1_panel").at(0);
  EXPECT_EQ(T(move, "message"), "Move using the upAS keys, and move your crosshair using the MOUSE.");
  CInstance* interact = game.Instances("obj_ch1_panel").at(1);
  EXPECT_EQ(T(interact, "message"), "Press E to interact with nearby items.") << "upper-cased and looked up";
}

// The room leaves the panel's own build request standing: the player's first walk into the area,
// where the panel's step runs the builder, builds the prompt afresh from the bindings of the moment.
TEST_F(Chapter1RoomsTest, AFlatPromptIsBuiltAfreshWhenThePlayerFirstWalksIn) {
  LoadGame({RoomOf("rm_1_0_2", FlatRoom())});
  game.Start();
  game.SetGlobal("controller", 1);
  game.SetGlobal("language_index", 6);
  Enter(1);
  CInstance* interact = game.Instances("obj_ch1_panel").at(1);
  EXPECT_EQ(T(interact, "message"), "按  ---   与附近的物品互动。") << "the room's own wording";
  EXPECT_EQ(V(interact, "update_text"), 1);
  game.SetGlobal("interact_controller", 32770);
  // Runs the compiled script with the panel as its instance, in place of the player's walk into
  // the area.
  game.RunScript("scr_tutorial_update", {}, interact);
  EXPECT_EQ(T(interact, "message"), "按  ---  与附近的物品互动。");
  EXPECT_EQ(game.Get(interact, "button_sprites").at(0).real(), 102) << "the pad list's position of gp_face2";
  EXPECT_EQ(V(interact, "update_text"), 0);
}

// ---- rm_1_train ---------------------------------------------------------------------------------

TEST_F(Chapter1RoomsTest, TheTravelMapFadesMusicAndSoundAndKeepsItsPlaceNames) {
  LoadGame({RoomOf("rm_1_train", {"obj_ch1_train"})});
  game.Start();
  Enter(1);
  CInstance* train = game.Instances("obj_ch1_train").at(0);
  EXPECT_EQ(V(train, "dim_music_flag"), 1);
  EXPECT_EQ(V(train, "dim_sound_flag"), 1);
  EXPECT_EQ(V(train, "dim_ambience_flag"), 1) << "the controller's own";
  EXPECT_EQ(V(train, "alarm_time"), 180) << "room_speed x 3";
  EXPECT_EQ(T(train, "origin_text"), "Dodor's Apartment");
  EXPECT_EQ(T(train, "destination_text"), "Clinic");
}

// ---- rm_1_1 ------------------------------------------------------------------------------------

// The tutorial floor's placements in entry order, by the stand-in of each family's object.
std::vector<std::string> TutorialFloor() {
  // Starts with 125 lights and then overwrites the positions of the other objects, which leaves
  // the lights at 33 to 109.
  std::vector<std::string> o(125, "obj_ch1_light");
  o[0] = "obj_ch1_carrier";
  o[1] = o[18] = "obj_ch1_dim";
  for (int n : {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 31, 32}) o[n] = "obj_ch1_gate";
  for (int n : {12, 13, 14, 15, 16, 17, 19}) o[n] = "obj_ch1_hintbox";
  for (int n = 20; n <= 30; ++n) o[n] = "obj_ch1_actor";
  o[114] = "obj_ch1_actor";
  o[110] = o[111] = "obj_ch1_pickup";
  o[115] = "obj_ch1_door";
  o[116] = "obj_ch1_pickup";
  for (int n : {112, 113, 117, 118, 119, 120, 121, 122, 123, 124}) o[n] = "obj_ch1_panel";
  return o;
}

// Loads the tutorial floor once per test and adds the paths its patrols need. The paths have to
// exist before Enter, because the patrol entries read them as the room starts.
class TutorialFloorTest : public Chapter1RoomsTest {
 protected:
  void SetUp() override {
    LoadGame({RoomOf("rm_1_1", TutorialFloor())});
    game.Start();
    // Paths 0 to 42; the patrols walk 41 and 42.
    for (int i = 0; i <= 42; ++i) game.Call("path_add");
    for (int p : {41, 42}) {
      // The first point's x is 100 plus the path id, so a guard's return_x of 141 or 142 tells
      // which path it was read from.
      game.Call("path_add_point", {p, 100.0 + p, 50, 100});
      game.Call("path_add_point", {p, 400, 50, 100});
    }
  }
  // The instance that carries entry n.
  CInstance* Entry(int n) { return EntryOf(TutorialFloor(), n); }
};

// Checks both ends of the range: entries 0 to 124 must be compiled and entry 125 must not.
TEST(Chapter1GeneratedRooms, TheTutorialFloorHasOneHundredAndTwentyFiveEntries) {
  const std::vector<std::string> compiled = GameCode_SortedNames();
  for (int n = 0; n <= 125; ++n) {
    const std::string entry = CompiledEntryName("rm_1_1", n);
    EXPECT_EQ(std::binary_search(compiled.begin(), compiled.end(), entry), n < 125) << entry;
  }
}

// Visits the floor with dim_music at 1 and then at 0. The audio swap and the centring of the mouse
// depend on it, while the level, the dimmer's delay and the energy flag of entry 18 are expected
// in both passes.
TEST_F(TutorialFloorTest, TheFloorStartsItsMusicOnlyWhenAskedAndAlwaysSetsTheLevel) {
  for (double dim : {1.0, 0.0}) {
    SCOPED_TRACE(dim);
    Mark();
    game.SetGlobal("dim_music", dim);
    game.SetGlobal("dim_sound", 1);
    game.SetGlobal("dim_ambience", 1);
    game.SetGlobal("current_level", 0);
    Enter(1);
    EXPECT_EQ(game.LastError(), "");
    EXPECT_EQ(G("current_level"), 1);
    // The controller stays 0 in both passes, so the single centring depends on dim_music alone,
    // unlike in the flat.
    EXPECT_EQ(Since("window_mouse_set").size(), dim == 1 ? 1u : 0u);
    if (dim == 1) {
      EXPECT_THAT(Since("audio_play_sound_on"), ElementsAre(ElementsAre(1, 180, 1, 300), ElementsAre(3, 225, 1, 300)));
      EXPECT_THAT(Since("audio_emitter_gain"), ElementsAre(ElementsAre(1, 0.3), ElementsAre(2, 0), ElementsAre(3, 0)));
      EXPECT_EQ(G("music_fade_in"), 0) << "full volume at once";
      EXPECT_EQ(G("sound_fade_in"), 1);
      EXPECT_EQ(G("ambience_fade_in"), 1);
      for (const char* flag : {"dim_music", "dim_sound", "dim_ambience"}) EXPECT_EQ(G(flag), 0) << flag;
    } else {
      EXPECT_THAT(Since("audio_play_sound_on"), IsEmpty());
      EXPECT_EQ(G("dim_sound"), 1);
    }
    EXPECT_EQ(V(Entry(1), "dim_delay"), 60) << "room_speed";
    EXPECT_EQ(V(Entry(18), "health_energy_flag"), 1);
    game.Call("room_goto", {0});
    game.Step();
  }
}

// Checks every listed ability on every gate in both directions, so a gate that grants too much
// fails just as one that grants too little.
TEST_F(TutorialFloorTest, TheGatesGrantTheirAbilities) {
  Enter(1);
  const char* const all[] = {"allow_healthbar", "allow_stealth", "allow_attack", "allow_reload",
                             "allow_shoot",     "allow_deadeye", "allow_electro", "allow_grenade",
                             "allow_medkit",    "allow_info",    "allow_objective"};
  // Abilities granted per gate, as the initials of the list above.
  const std::map<int, std::vector<std::string>> granted = {
      {2, {"allow_healthbar"}},
      {3, {"allow_healthbar", "allow_stealth"}},
      {4, {"allow_healthbar", "allow_stealth", "allow_attack", "allow_reload", "allow_shoot"}},
      {5, {"allow_healthbar", "allow_stealth", "allow_attack", "allow_reload", "allow_shoot", "allow_deadeye"}},
      {6, {"allow_healthbar", "allow_stealth", "allow_attack", "allow_reload", "allow_shoot", "allow_deadeye",
           "allow_electro"}},
      {7, {"allow_healthbar", "allow_stealth", "allow_attack", "allow_reload", "allow_shoot", "allow_deadeye",
           "allow_electro", "allow_grenade", "allow_medkit"}},
      {8, {"allow_healthbar", "allow_stealth", "allow_attack", "allow_reload", "allow_shoot"}},
      {9, {"allow_healthbar", "allow_stealth", "allow_attack", "allow_reload", "allow_shoot", "allow_deadeye",
           "allow_electro", "allow_grenade"}},
      {10, {"allow_healthbar", "allow_stealth", "allow_attack", "allow_reload", "allow_shoot", "allow_deadeye",
            "allow_electro", "allow_grenade"}},
      {11, {"allow_healthbar", "allow_stealth"}},
      {31, {"allow_healthbar", "allow_stealth", "allow_attack", "allow_reload", "allow_shoot", "allow_deadeye",
            "allow_electro", "allow_grenade", "allow_medkit", "allow_info", "allow_objective"}},
      {32, {"allow_healthbar", "allow_stealth", "allow_attack", "allow_reload", "allow_shoot", "allow_deadeye",
            "allow_electro", "allow_grenade", "allow_medkit"}},
  };
  for (const auto& [n, flags] : granted) {
    CInstance* gate = Entry(n);
    for (const char* flag : all) {
      const bool on = std::find(flags.begin(), flags.end(), flag) != flags.end();
      EXPECT_EQ(V(gate, flag), on ? 1 : 0) << "gate " << n << " " << flag;
    }
    // The || binds tighter than the ?:, so this reads as 1 for gates 3 and 11 and -1 for the
    // others.
    EXPECT_EQ(V(gate, "trigger"), n == 3 || n == 11 ? 1 : -1) << "gate " << n;
  }
}

TEST_F(TutorialFloorTest, TheHintBoxes) {
  Enter(1);
  // One row per hint box: the entry, the number of lines, hide_ui, the HUD flags that are on, and
  // the number of replacement texts, where 0 means that the box has none.
  struct Box {
    int entry;
    double lines;
    double hideUi;
    std::vector<std::string> hud;
    double replace;
  };
  const Box boxes[] = {
      {12, 5, 0, {"p_draw", "gun_draw"}, 0},
      {13, 4, 0, {"q_draw", "e_draw", "p_draw", "f_draw", "gun_draw"}, 4},
      {14, 4, 0, {"f_draw", "e_draw", "p_draw", "gun_draw"}, 4},
      {15, 2, 0, {"f_draw", "e_draw", "q_draw", "p_draw", "gun_draw"}, 0},
      {16, 5, 0, {"e_draw", "p_draw", "gun_draw"}, 5},
      {17, 5, 1, {"gun_draw"}, 0},
      {19, 3, 0, {"f_draw", "e_draw", "q_draw", "p_draw", "gun_draw", "menu_draw"}, 3},
  };
  for (const Box& b : boxes) {
    SCOPED_TRACE(b.entry);
    CInstance* box = Entry(b.entry);
    EXPECT_EQ(V(box, "messages_to_write"), b.lines);
    // Compares with the message's own size so that the length and the first line cannot drift
    // apart when a text is edited.
    EXPECT_EQ(V(box, "message_length"), static_cast<double>(T(box, "message").size()));
    EXPECT_EQ(V(box, "hide_ui"), b.hideUi);
    for (const char* flag : {"q_draw", "e_draw", "f_draw", "p_draw", "gun_draw", "menu_draw"}) {
      const bool on = std::find(b.hud.begin(), b.hud.end(), flag) != b.hud.end();
      EXPECT_EQ(V(box, flag), on ? 1 : 0) << flag;
    }
    EXPECT_EQ(V(box, "replace_text"), b.replace > 0 ? 1 : 0);
    // The length is read only when the row has replacements; a box without them is checked through
    // replace_text being 0.
    if (b.replace > 0) {
      EXPECT_EQ(V(box, "replace_text_length"), b.replace);
    }
    EXPECT_EQ(V(box, "spawn_damage"), b.entry == 13 ? 1 : 0);
  }
  // Entry 13 is the one box that hurts the player, at section 3. Its replacement text at index 3
  // is the one that tells the player to heal, so the two numbers have to move together.
  EXPECT_EQ(V(Entry(13), "spawn_damage_section"), 3);
  EXPECT_EQ(std::string(game.Get(Entry(13), "message_replace_item").at(3).text()),
            "It looks like you've taken some damage. Use First Aid on yourself by pressing B.");
}

TEST_F(TutorialFloorTest, GuardsPickupsDoorAndLights) {
  Enter(1);
  ASSERT_EQ(game.LastError(), "");
  struct Posted {
    int entry;
    double angle;
    int sprite;
    double energy;  // -1: left as it was
  };
  // The posted guards. The sprite follows from the angle through the idle list, as in 90 / 90 = 1
  // for sprite 31. The patrols 24 and 30 are left out and checked on their own, because they have
  // a path instead of a fixed post.
  for (const Posted& p : {Posted{20, 270, 33, 0}, Posted{21, 90, 31, 0}, Posted{22, 0, 30, 0}, Posted{23, 270, 33, 0},
                          Posted{25, 270, 33, -1}, Posted{26, 0, 30, -1}, Posted{27, 270, 33, -1},
                          Posted{28, 0, 30, -1}, Posted{29, 270, 33, -1}, Posted{114, 270, 33, -1}}) {
    SCOPED_TRACE(p.entry);
    CInstance* guard = Entry(p.entry);
    EXPECT_EQ(V(guard, "move_angle"), p.angle);
    EXPECT_EQ(guard->sprite_index, p.sprite);
    // Read only for the rows that expect 0, since the actor's Create event makes no energy_flag to
    // compare the other guards with.
    if (p.energy == 0) {
      EXPECT_EQ(V(guard, "energy_flag"), 0);
    }
  }
  CInstance* patrol24 = Entry(24);
  EXPECT_EQ(V(patrol24, "patrol_path"), 41);
  // The guard starts halfway along its path, yet the point it returns to is the path's first,
  // (141, 50), and not the point where it starts.
  EXPECT_DOUBLE_EQ(game.Call("variable_instance_get", {patrol24->id, "path_position"}).real(), 0.5);
  EXPECT_EQ(V(patrol24, "return_x"), 141);
  EXPECT_EQ(V(patrol24, "return_y"), 50);
  EXPECT_EQ(V(patrol24, "energy_flag"), 0);
  CInstance* patrol30 = Entry(30);
  EXPECT_EQ(V(patrol30, "patrol_path"), 42);
  EXPECT_DOUBLE_EQ(game.Call("variable_instance_get", {patrol30->id, "path_position"}).real(), 0);
  EXPECT_EQ(V(patrol30, "return_x"), 142);
  EXPECT_EQ(V(Entry(110), "heal_health"), 0);
  EXPECT_EQ(V(Entry(111), "heal_health"), 0);
  EXPECT_EQ(V(Entry(116), "damage"), 20);
  EXPECT_EQ(V(Entry(116), "heal_health"), 1) << "not a refill override";
  CInstance* door = Entry(115);
  EXPECT_EQ(door->sprite_index, 920);
  EXPECT_EQ(V(door, "left_door_sprite"), 903);
  EXPECT_EQ(V(door, "right_door_sprite"), 904);
  // Red 88, green 169 and blue 244 packed with red in the lowest byte, giving 16034136.
  const double blue = 88 + 256 * 169 + 65536 * 244;
  int faint = 0;
  int bright = 0;
  for (int n = 33; n <= 109; ++n) {
    CInstance* light = Entry(n);
    const bool own = n == 35 || n == 36 || n == 105 || n == 106 || n == 108 || n == 109;
    EXPECT_EQ(V(light, "color"), own ? 16777215 : blue) << n;
    if (own) {
      EXPECT_DOUBLE_EQ(V(light, "alpha"), 0.2) << n;
    }
    // Exact comparison works because the entries assign the same decimal literals. The 48 faint,
    // 23 bright and 6 white lights add up to the 77 lights from 33 to 109, so no light is left
    // with the default alpha.
    faint += V(light, "alpha") == 0.12 ? 1 : 0;
    bright += V(light, "alpha") == 0.4 ? 1 : 0;
  }
  EXPECT_EQ(faint, 48);
  EXPECT_EQ(bright, 23);
}

// Builds the ten prompts once for the keyboard and once for the gamepad. Both sets of texts are
// stored in either case; the device decides which one reaches message and text_stripped.
TEST_F(TutorialFloorTest, TheControlPrompts) {
  for (double controller : {0.0, 1.0}) {
    SCOPED_TRACE(controller);
    game.SetGlobal("controller", controller);
    Enter(1);
    ASSERT_EQ(game.LastError(), "");
    // Entries 118 and 123 share the id shock_bolter, which is why their texts are compared with
    // each other further down.
    const std::map<int, const char*> ids = {{112, "sneak"},        {113, "dodor_shoot"}, {117, "info"},
                                            {118, "shock_bolter"}, {119, "smoke_grenade"}, {120, "first_aid"},
                                            {121, "uplink_node"},  {122, "deadeye"},     {123, "shock_bolter"},
                                            {124, "interact"}};
    for (const auto& [n, id] : ids) {
      CInstance* panel = Entry(n);
      EXPECT_EQ(T(panel, "text_id"), id) << n;
      // The ?: covers both comparisons: 0 for entries 121 and 122, and 1 for the rest.
      EXPECT_EQ(V(panel, "replace_text"), n == 121 || n == 122 ? 0 : 1) << n;
      EXPECT_EQ(V(panel, "paragraph"), 1) << n;
      EXPECT_EQ(V(panel, "kill_with_phone"), 0) << n;
      EXPECT_EQ(V(panel, "update_text"), 1) << n << ": the first walk into the area still builds";
    }
    EXPECT_EQ(V(Entry(124), "single_line"), 1);
    EXPECT_EQ(T(Entry(118), "text_kbm"), T(Entry(123), "text_kbm"));
    EXPECT_EQ(T(Entry(118), "text_con_stripped"), T(Entry(123), "text_con_stripped"));
    EXPECT_EQ(T(Entry(118), "text_stripped"), T(Entry(123), "text_stripped"));
    EXPECT_NE(T(Entry(113), "text_kbm").find("LEFT MOUSE BUTTON"), std::string::npos);
    // The key name carries its colour tags in the full text: one to set the colour and one to
    // return to ffffff.
    EXPECT_NE(T(Entry(117), "text_kbm").find("[c=fb4934]ESCAPE[c=ffffff]"), std::string::npos);
    EXPECT_EQ(T(Entry(124), "message"), controller == 1 ? "Press  ---  to interact with nearby items."
                                                        : "Press SPACE to interact with nearby items.");
    // Checks which of the two stripped texts was taken, without repeating the text itself here.
    EXPECT_EQ(T(Entry(112), "text_stripped"), controller == 1 ? T(Entry(112), "text_con_stripped")
                                                              : T(Entry(112), "text_kbm_stripped"));
    game.Call("room_goto", {0});
    game.Step();
  }
}

// ---- rm_1_2 ------------------------------------------------------------------------------------

std::vector<std::string> ClinicFloor() {
  std::vector<std::string> o(54, "obj_ch1_light");
  o[0] = "obj_ch1_carrier";
  o[1] = "obj_ch1_dim";
  o[2] = "obj_ch1_door";
  o[3] = "obj_ch1_pad";
  for (int n : {4, 5, 6, 46, 47, 48, 49, 50, 51, 52}) o[static_cast<size_t>(n)] = "obj_ch1_actor";
  o[53] = "obj_ch1_lore";
  return o;
}

// Loads the clinic floor and lays out the four patrol paths before any test enters the room.
class ClinicFloorTest : public Chapter1RoomsTest {
 protected:
  void SetUp() override {
    LoadGame({RoomOf("rm_1_2", ClinicFloor())});
    game.Start();
    // Creates ids 0 to 54, because the patrols refer to paths as high as 54.
    for (int i = 0; i <= 54; ++i) game.Call("path_add");
    for (int p : {43, 45, 53, 54}) {
      // The first point's x is ten times the path id, so the guard on path 45 has to return to x =
      // 450.
      game.Call("path_add_point", {p, 10.0 * p, 60, 100});
      game.Call("path_add_point", {p, 900, 60, 100});
    }
  }
  CInstance* Entry(int n) { return EntryOf(ClinicFloor(), n); }
};

TEST(Chapter1GeneratedRooms, TheClinicFloorHasFiftyFourEntries) {
  const std::vector<std::string> compiled = GameCode_SortedNames();
  for (int n = 0; n <= 54; ++n) {
    const std::string entry = CompiledEntryName("rm_1_2", n);
    EXPECT_EQ(std::binary_search(compiled.begin(), compiled.end(), entry), n < 54) << entry;
  }
}

// The level is set to 5 beforehand and has to stay 5, in contrast to the tutorial floor, which
// writes 1.
TEST_F(ClinicFloorTest, TheClinicRestartsItsMusicWhenAskedAndNeverSetsTheLevel) {
  for (double dim : {1.0, 0.0}) {
    SCOPED_TRACE(dim);
    Mark();
    game.SetGlobal("dim_music", dim);
    // Track 180 is the one this room plays itself. Starting with it already set shows that the
    // entry stops and restarts it without comparing the tracks first.
    game.SetGlobal("music_track", 180);
    game.SetGlobal("current_level", 5);
    Enter(1);
    EXPECT_EQ(game.LastError(), "");
    EXPECT_EQ(G("current_level"), 5);
    if (dim == 1) {
      // Only the first stop is looked at, which belongs to the music channel.
      EXPECT_THAT(Since("audio_stop_sound").at(0), ElementsAre(180)) << "restarted even when already playing";
      EXPECT_THAT(Since("audio_play_sound_on"), ElementsAre(ElementsAre(1, 180, 1, 300), ElementsAre(3, 225, 1, 300)));
    } else {
      EXPECT_THAT(Since("audio_play_sound_on"), IsEmpty());
      EXPECT_THAT(Since("window_mouse_set"), IsEmpty());
    }
    game.Call("room_goto", {0});
    game.Step();
  }
}

// Covers the rest of the floor in one visit. LastError is asserted first, because an entry that
// stopped halfway would otherwise show up as a long run of unrelated failures.
TEST_F(ClinicFloorTest, ThePatientRecordGuardsLightsAndExcerpt) {
  Enter(1);
  ASSERT_EQ(game.LastError(), "");
  EXPECT_EQ(V(Entry(1), "dim_delay"), 60);
  EXPECT_EQ(Entry(2)->sprite_index, 920);
  CInstance* pad = Entry(3);
  EXPECT_EQ(V(pad, "objective_y"), 0);
  const std::vector<std::string> lines = ListTexts(game.Get(pad, "message_list"));
  ASSERT_EQ(lines.size(), 3u);
  // The three record texts are held by their byte lengths, so a change of wording has to be
  // followed here.
  EXPECT_EQ(lines[0].size(), 105u);
  EXPECT_EQ(lines[1].size(), 126u);
  EXPECT_EQ(lines[2].size(), 50u);
  EXPECT_EQ(T(pad, "portrait_name"), "Dodor");
  EXPECT_EQ(V(pad, "portrait_sprite"), 885);
  EXPECT_EQ(pad->sprite_index, 740);
  EXPECT_EQ(V(pad, "unhide_ui"), 0);
  EXPECT_EQ(game.Call("variable_instance_exists", {pad->id, "messages_to_write"}).real(), 0) << "the pad counts";
  CInstance* four = Entry(4);
  EXPECT_NEAR(game.Call("variable_instance_get", {four->id, "path_position"}).real(), 0.3, 1e-6);
  EXPECT_EQ(V(four, "return_x"), 450) << "the first point of path 45";
  EXPECT_EQ(V(four, "return_y"), 60);
  // Each patrol is paired with its path; the numbers do not follow the entry order, as entry 47
  // walks path 43 and entry 5 walks path 53.
  for (const auto& [n, path] : std::vector<std::pair<int, double>>{{4, 45}, {5, 53}, {47, 43}, {51, 54}}) {
    EXPECT_EQ(V(Entry(n), "patrol_path"), path) << n;
  }
  for (const auto& [n, angle, sprite] : std::vector<std::tuple<int, double, int>>{
           {6, 270, 33}, {46, 270, 33}, {48, 0, 30}, {49, 180, 32}, {50, 270, 33}, {52, 270, 33}}) {
    EXPECT_EQ(V(Entry(n), "move_angle"), angle) << n;
    EXPECT_EQ(Entry(n)->sprite_index, sprite) << n;
  }
  const double blue = 88 + 256 * 169 + 65536 * 244;
  // Counts the lights per alpha. The expected counts 8 + 1 + 24 + 2 + 4 make 39, the number of
  // lights from 7 to 45, so none can be left with the default of 0.6.
  std::map<double, int> alphas;
  for (int n = 7; n <= 45; ++n) {
    const bool own = n == 34 || n == 35 || n == 39 || n == 40 || n == 43 || n == 44;
    EXPECT_EQ(V(Entry(n), "color"), own ? 16777215 : blue) << n;
    ++alphas[V(Entry(n), "alpha")];
  }
  EXPECT_EQ(alphas[0.4], 8);
  EXPECT_EQ(alphas[0.25], 1);
  EXPECT_EQ(alphas[0.12], 24);
  EXPECT_EQ(alphas[0.1], 2);
  EXPECT_EQ(alphas[0.2], 4);
  CInstance* lore = Entry(53);
  EXPECT_EQ(T(lore, "_string_2"), "\n \n");
  // The excerpt is its two parts with a blank line between them, and _string has to be put
  // together after the parts are set.
  EXPECT_EQ(T(lore, "_string"), T(lore, "_string_1") + "\n \n" + T(lore, "_string_3"));
  EXPECT_EQ(T(lore, "_string_1").size(), 809u);
  EXPECT_EQ(T(lore, "_string_3").size(), 944u);
  EXPECT_EQ(T(lore, "_title"), "[Excerpt From Local Newspaper]");
}

// ---- chapter 2's hub and interludes ------------------------------------------------------------

std::vector<std::string> Chapter2Hub() {
  std::vector<std::string> o = {"obj_ch1_carrier", "obj_ch1_dim"};
  for (int i = 0; i < 4; ++i) o.push_back("obj_ch1_light");
  for (int i = 0; i < 6; ++i) o.push_back("obj_ch1_dust");
  for (const char* rest : {"obj_ch1_dim", "obj_ch1_actor", "obj_ch1_alarmed", "obj_ch1_speech", "obj_ch1_box"}) {
    o.push_back(rest);
  }
  return o;
}

// For each room the entries up to count - 1 must be compiled and the one numbered count must not,
// which catches both a missing and an extra entry.
TEST(Chapter2GeneratedRooms, TheHubAndInterludesHaveTheirEntries) {
  const std::vector<std::string> compiled = GameCode_SortedNames();
  for (const auto& [room, count] : std::vector<std::pair<std::string, int>>{
           {"rm_2_0", 17}, {"rm_2_train", 2}, {"rm_upgrade_menu_2", 2}, {"rm_talent_menu_2", 1}}) {
    for (int n = 0; n <= count; ++n) {
      const std::string entry = CompiledEntryName(room, n);
      EXPECT_EQ(std::binary_search(compiled.begin(), compiled.end(), entry), n < count) << entry;
    }
  }
}

// First visits the hub with three combinations of dim_music and controller for the story position
// and the audio, then once more for the settings of its objects.
TEST_F(Chapter1RoomsTest, TheChapter2HubSetsTheStoryPositionAndSwapsTheAudioOnlyWhenAsked) {
  LoadGame({RoomOf("rm_2_0", Chapter2Hub())});
  // The hub derives its chapter from the room's name, so the name has to be supplied before the
  // room starts.
  roomName = "rm_2_0";
  game.Start();
  const Value kills = game.Call("ds_list_create");
  // Position 1 holds the kills of chapter 1, here 3; position 0 is not the one the hub reads.
  game.Call("ds_list_add", {kills, 0, 3});
  game.SetGlobal("kills_list", kills);
  for (const auto& [dim, controller] : std::vector<std::pair<double, double>>{{1, 1}, {0, 1}, {0, 0}}) {
    SCOPED_TRACE(testing::Message() << dim << " " << controller);
    Mark();
    game.SetGlobal("dim_music", dim);
    game.SetGlobal("controller", controller);
    game.SetGlobal("current_level", 0);
    game.SetGlobal("current_act", 0);
    Enter(1);
    ASSERT_EQ(game.LastError(), "");
    EXPECT_EQ(G("current_act"), 8);
    EXPECT_EQ(G("current_level"), 1);
    // One move from entry 13 plus one from the audio swap when dim_music is 1. The actor's entry
    // does not look at the controller here, whereas the flat's does.
    EXPECT_EQ(Since("window_mouse_set").size(), dim == 1 ? 2u : 1u) << "entry 13 centres in every case";
    EXPECT_EQ(Since("audio_play_sound_on").size(), dim == 1 ? 2u : 0u);
    game.Call("room_goto", {0});
    game.Step();
  }
  Enter(1);
  const std::vector<CInstance*> dims = game.Instances("obj_ch1_dim");
  // The dimmers come in placement order: the first is entry 1, the second entry 12.
  EXPECT_EQ(V(dims.at(0), "dim_delay"), 60);
  EXPECT_EQ(V(dims.at(1), "alarm_time"), 120);
  EXPECT_EQ(V(dims.at(1), "dim_ambience_flag"), 1);
  EXPECT_EQ(V(dims.at(1), "dim_music_flag"), 0);
  EXPECT_EQ(Alarm(game.Instances("obj_ch1_alarmed").at(0), 0), -1);
  for (CInstance* light : game.Instances("obj_ch1_light")) EXPECT_EQ(V(light, "color"), 250 + 256 * 189 + 65536 * 47);
  for (CInstance* d : game.Instances("obj_ch1_dust")) EXPECT_EQ(T(d, "color"), "yellow");
  CInstance* dodor = game.Instances("obj_ch1_actor").at(0);
  EXPECT_EQ(V(dodor, "move_angle"), 270);
  EXPECT_EQ(dodor->sprite_index, 33);
  // The actor is visible in the hub, while the same pose in chapter 1's flat is hidden.
  EXPECT_TRUE(dodor->HasFlag(INSTANCE_VISIBLE));
  CInstance* box = game.Instances("obj_ch1_box").at(0);
  EXPECT_EQ(V(box, "messages_to_write"), 1);
  EXPECT_EQ(V(box, "message_length"), 29);
  EXPECT_EQ(T(box, "portrait_name"), "Dodor");
  EXPECT_EQ(V(box, "portrait_sprite"), 885);
  for (const char* flag : {"q_draw", "e_draw", "f_draw", "p_draw", "gun_draw", "menu_draw"}) EXPECT_EQ(V(box, flag), 0);
}

// Chapter 1's kill count picks the conversation; the hub's name gives the chapter.
TEST_F(Chapter1RoomsTest, TheHubsConversationFollowsChapter1sKillCount) {
  LoadGame({RoomOf("rm_2_0", Chapter2Hub())});
  roomName = "rm_2_0";
  game.Start();
  struct Case {
    Value kills;
    const char* section;
  };
  // The fractional counts sit just past a boundary: 4.000001 is still medium and 0.000001 is still
  // low, because GameMaker's comparisons treat numbers that close as equal. A plain C++ comparison
  // would move both up a step.
  const Case cases[] = {{0, "level1_kill_low"},         {1, "level1_kill_med"},  {4, "level1_kill_med"},
                        {5, "level1_kill_high"},        {12, "level1_kill_high"}, {4.000001, "level1_kill_med"},
                        {0.000001, "level1_kill_low"},  {Value(), "level1_kill_high"}};
  for (const Case& c : cases) {
    const Value kills = game.Call("ds_list_create");
    // A large number at position 0, so that reading the wrong position would give the high
    // conversation and fail the low and medium cases.
    game.Call("ds_list_add", {kills, 99});
    // For the undefined case nothing is added, so position 1 does not exist and the entry's lookup
    // finds no value.
    if (!c.kills.is_undefined()) game.Call("ds_list_add", {kills, c.kills});
    game.SetGlobal("kills_list", kills);
    Enter(1);
    EXPECT_EQ(game.LastError(), "");
    EXPECT_EQ(T(game.Instances("obj_ch1_speech").at(0), "section"), c.section)
        << (c.kills.is_undefined() ? std::string("missing") : std::to_string(c.kills.real()));
    game.Call("room_goto", {0});
    game.Step();
  }
}

TEST_F(Chapter1RoomsTest, TheLaboratoryRideAndDodorsMenus) {
  // Three rooms in one game, at indices 1, 2 and 3 in the order listed.
  LoadGame({RoomOf("rm_2_train", {"obj_ch1_carrier", "obj_ch1_train"}),
            RoomOf("rm_upgrade_menu_2", {"obj_ch1_carrier", "obj_ch1_carrier"}),
            RoomOf("rm_talent_menu_2", {"obj_ch1_carrier"})});
  game.Start();
  Enter(1);
  CInstance* train = game.Instances("obj_ch1_train").at(0);
  EXPECT_EQ(T(train, "origin_text"), "Dodor's Apartment");
  EXPECT_EQ(T(train, "destination_text"), "Laboratory");
  EXPECT_EQ(V(train, "dim_music_flag"), 0);
  EXPECT_EQ(V(train, "dim_sound_flag"), 0);
  EXPECT_EQ(V(train, "dim_ambience_flag"), 1);
  EXPECT_EQ(V(train, "alarm_time"), 60);
  for (int room : {2, 3}) {
    // Set to another number before each menu, so that the second menu cannot pass on the 54 left
    // by the first.
    game.SetGlobal("character", 55);
    Enter(room);
    EXPECT_EQ(G("character"), 54) << room;
  }
}

// ---- every room of these chapters against the generated rooms ----------------------------------

TEST(ChapterGeneratedRooms, EachRoomPlacesExactlyItsCompiledEntries) {
  gamedata::Manifest manifest;
  std::string error;
  ASSERT_TRUE(gamedata::LoadManifest(KW_MANIFEST_DIR, &manifest, &error)) << error;
  const std::vector<std::string> compiled = GameCode_SortedNames();
  for (const auto& [room, count] : std::vector<std::pair<std::string, int>>{
           {"rm_1_0_1", 3}, {"rm_1_0_2", 17}, {"rm_1_train", 1}, {"rm_1_1", 125}, {"rm_1_2", 54}, {"rm_2_0", 17},
           {"rm_2_train", 2}, {"rm_upgrade_menu_2", 2}, {"rm_talent_menu_2", 1}, {"rm_3_0_0", 1}, {"rm_3_0_1", 3}}) {
    SCOPED_TRACE(room);
    auto it = std::find_if(manifest.rooms.begin(), manifest.rooms.end(),
                           [&](const gamedata::RoomEntry& r) { return r.name == room; });
    // Guards the uses of the iterator below; a room absent from the manifest ends the test here.
    ASSERT_NE(it, manifest.rooms.end());
    EXPECT_EQ(std::count_if(it->instances.begin(), it->instances.end(),
                            [](const gamedata::PlacedEntry& p) { return p.creationCode; }),
              count);
    for (int n = 0; n <= count; ++n) {
      const std::string entry = CompiledEntryName(room, n);
      EXPECT_EQ(std::binary_search(compiled.begin(), compiled.end(), entry), n < count) << entry;
    }
  }
}

// ---- chapter 3's title card and news -------------------------------------------------------------

TEST_F(Chapter1RoomsTest, ChapterThreesCardAndNews) {
  LoadGame({RoomOf("rm_3_0_0", {"obj_ch1_carrier"}), RoomOf("rm_3_0_1", {"obj_ch1_carrier", "obj_ch1_dim", "obj_ch1_box"})});
  game.Start();
  for (double dim : {1.0, 0.0}) {
    SCOPED_TRACE(dim);
    Mark();
    game.SetGlobal("dim_music", dim);
    game.SetGlobal("music_track", 179);
    game.SetGlobal("current_level", 0);
    Enter(1);
    // The card is read before the next Enter, because its instance belongs to the room that is
    // about to be left.
    CInstance* card = game.Instances("obj_ch1_carrier").at(0);
    EXPECT_EQ(T(card, "text1"), " November 20, 2048");
    EXPECT_EQ(T(card, "text2"), "The Bronx");
    EXPECT_EQ(V(card, "first_room"), 0);
    EXPECT_EQ(G("music_track"), dim == 1 ? 186 : 179);
    EXPECT_EQ(Since("window_mouse_set").size(), dim == 1 ? 1u : 0u);
    // Starts the record afresh so that the card's centring of the mouse is not counted against the
    // news room, which must not centre it.
    Mark();
    // Asked for again because the card has already handled the first request; the news then moves
    // the track on from 186 to 190.
    game.SetGlobal("dim_music", dim);
    Enter(2);
    EXPECT_EQ(G("music_track"), dim == 1 ? 190 : 179);
    EXPECT_EQ(G("music_fade_in"), dim == 1 ? 1 : 0);
    EXPECT_THAT(Since("window_mouse_set"), IsEmpty());
    EXPECT_EQ(G("current_level"), 0);
    CInstance* box = game.Instances("obj_ch1_box").at(0);
    EXPECT_EQ(V(box, "messages_to_write"), 4);
    // As long as the first line of chapter 1's broadcast, though this one has four lines in place
    // of five.
    EXPECT_EQ(V(box, "message_length"), 55);
    const std::vector<std::string> lines = ListTexts(game.Get(box, "message_list"));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1].size(), 385u);
    EXPECT_EQ(lines[2].size(), 199u);
    EXPECT_EQ(lines[3].size(), 351u);
    EXPECT_DOUBLE_EQ(V(box, "slide_rate_in"), 0.01);
    EXPECT_DOUBLE_EQ(V(box, "slide_rate_out"), 0.01);
    // The default is kept here, as is the dimmer's speed below; chapter 1's news room sets 1 and
    // 0.005 in their place.
    EXPECT_EQ(V(box, "spawn_tooltip_message"), 0);
    EXPECT_DOUBLE_EQ(V(game.Instances("obj_ch1_dim").at(0), "dim_speed"), 0.01);
    // Cleared for the second pass, which expects 0 to show that nothing raises the fade-in when no
    // swap is asked for.
    game.SetGlobal("music_fade_in", 0);
    game.Call("room_goto", {0});
    game.Step();
  }
}

}  // namespace
}  // namespace test
}  // namespace xyl
