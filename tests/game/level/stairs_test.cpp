// The level stairs, the room stairs and the stairs decoration: stairs 64 x 32 and characters 16 x 16
// from their top-left corners, stand-in characters, fade, message box and story objects. The room's
// name is what each case needs (a stand-in answers it). The level flow's scripts are the game's
// own; the room change is a stand-in.
#include <string>
#include <utility>
#include <vector>

#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "runner/Support/RunState.h"
#include "testkit/GameHarness.h"
#include "testkit/LevelFlowGlobals.h"

namespace xyl::test {
namespace {

// Puts a character on a flight of stairs, steps the game and checks which of two outcomes follows.
// Either the stairs accept: the characters go to state 9, player_collide becomes 1 and a fade is
// made or the stairs' own alarm counts down to the room change. Or they refuse: a message box
// opens and the character is pushed 2 pixels down. What decides is the room's name together with
// the story objects present, so most tests set those two and then look at the fade, the box and
// the character. LoadStairs has to run first in each test, as there is no SetUp.
constexpr const char* kTerminal = "\"I should answer my terminal.\"";
// The escaped quotes are part of the text the box shows. The room stairs' lines carry them, while
// the level stairs' reminders do not.
constexpr const char* kSleep = "\"I'd better get some sleep before going back out.\"";

class StairsTest : public GameTest {
 protected:
  // The speed goes both to the room and to game_set_speed, and defaults to 60. Call it once per
  // test, before creating anything; later changes of room are made through roomName.
  void LoadStairs(const std::string& name, int roomSpeed = 60) {
    roomName = name;
    for (const char* builtin : {"draw_self", "room_goto", "room_goto_next"}) game.StandIn(builtin);
    // The lambda reads roomName at each call rather than keeping a copy of name, so a test can
    // move to another room by assigning roomName, without loading again.
    game.StandIn("room_get_name", [this](const std::vector<Value>&) { return Value(roomName.c_str()); });
    game.AddSprite("spr_stairs", 1, 64, 32);
    game.AddSprite("spr_body", 1, 16, 16);
    auto add = [this](const char* name, const char* parent, const char* sprite, bool code) {
      TestObject o(name, parent, false, code);
      o.sprite = sprite;
      game.AddObject(o);
    };
    add("obj_stairs_level", "", "spr_stairs", true);
    add("obj_stairs_room", "", "spr_stairs", true);
    add("obj_stairs_doodad", "", "spr_stairs", true);
    add("obj_player_parent", "", "spr_body", false);
    add("obj_dodor", "obj_player_parent", "spr_body", false);
    add("obj_ziv", "obj_player_parent", "spr_body", false);
    add("obj_spider", "obj_player_parent", "spr_body", false);
    add("obj_dim", "", "", false);
    add("level_test_dialogue", "", "", true);
    // The boxes are made as obj_dialogue, which has no code of its own here and inherits that of
    // level_test_dialogue. This is why a box in these tests really fills its message variables.
    add("obj_dialogue", "level_test_dialogue", "", false);
    for (const char* story : {"o_speech_trigger", "obj_phone", "obj_bed_dodor", "obj_bed_spider", "obj_bed_ziv",
                              "obj_ziv_datapad"}) {
      add(story, "", "", false);
    }
    // Contact is declared against the parent object, so the three characters count through
    // inheritance, and so does a plain obj_player_parent instance.
    game.AddCollisionPartner("e0e95724_74ce_45b9_b194_08049127678d", "obj_player_parent");
    game.AddScript("scr_next_level");
    game.AddScript("scr_next_room");
    TestRoom room("rm_stairs_test");
    room.speed = roomSpeed;
    game.AddRoom(room);
    ASSERT_TRUE(game.Load());
    game.Start();
    game.Call("game_set_speed", {roomSpeed, 0});
    SetLevelFlowGlobals(game);
    for (const char* flag : {"dim_sound", "dim_music", "language_index"}) game.SetGlobal(flag, 0);
    // An empty table and language 0 are the starting point, so lines come out in English unless a
    // test supplies its own grid, width and height.
    game.SetGlobal("local_csv", game.Call("ds_grid_create", {0, 0}));
    game.SetGlobal("local_csv_width", 0);
    game.SetGlobal("local_csv_height", 0);
  }
  // A character standing on stairs at (100, 100) (or elsewhere).
  CInstance* Character(const char* object = "obj_dodor", float x = 120, float y = 110) {
    CInstance* c = game.Create(object, x, y);
    for (const auto& [name, value] : std::vector<std::pair<const char*, double>>{
             {"state", 0}, {"hp", 4}, {"energy", 2}, {"ammo_clip", 5}, {"ammo_capacity", 6},
             {"grenade_amount", 1}, {"kills", 0}, {"medkit_amount", 1}, {"stim_amount", 1},
             {"spider_invisibility_amount", 1}}) {
      game.Set(c, name, value);
    }
    return c;
  }
  Value V(CInstance* i, const std::string& name) { return game.Call("variable_instance_get", {i->id, name.c_str()}); }
  double R(CInstance* i, const std::string& name) { return V(i, name).real(); }
  void S(CInstance* i, const std::string& name, const Value& v) {
    game.Call("variable_instance_set", {i->id, name.c_str(), v});
  }
  std::vector<CInstance*> Boxes() { return game.Instances("obj_dialogue"); }
  // The shown text is the first element of the message_item array. It is copied into the returned
  // string while item still holds the array.
  std::string Line(CInstance* box) {
    const Value item = game.Call("variable_instance_get", {box->id, "message_item"});
    return item.at(0).text();
  }
  // The box holds exactly one line, shown, with the HUD parts it hides hidden.
  void ExpectOneLineBox(CInstance* box, const std::string& line) {
    EXPECT_EQ(Line(box), line);
    EXPECT_EQ(game.ListItems(V(box, "message_list")).size(), 1u);
    EXPECT_STREQ(game.ListItems(V(box, "message_list")).at(0).text(), line.c_str());
    EXPECT_EQ(R(box, "messages_to_write"), 1);
    EXPECT_STREQ(V(box, "message").text(), line.c_str());
    // The size is in bytes, which equals the number of characters as long as the expected lines
    // stay plain ASCII. An empty line is valid too: length 0, but still one list entry and one
    // message to write.
    EXPECT_EQ(R(box, "message_length"), static_cast<double>(line.size()));
    for (const char* hud : {"q_draw", "e_draw", "f_draw", "p_draw", "gun_draw", "menu_draw"}) {
      EXPECT_EQ(R(box, hud), 0) << hud;
    }
  }
  // The lists alive among the first hundred indices.
  int LiveLists() {
    int n = 0;
    for (int i = 0; i < 100; ++i) n += game.Call("ds_exists", {i, 2}).real() > 0.5 ? 1 : 0;
    return n;
  }
  size_t RoomChanges() { return game.Calls("room_goto_next").size(); }
  // Removes every instance of these objects (the next case starts without them).
  void Clear(const std::vector<const char*>& objects) {
    for (const char* o : objects) {
      for (CInstance* i : game.Instances(o)) game.Call("instance_destroy", {i->id});
    }
    game.Step();
  }
  std::string roomName;
};

// ---- both stairs ---------------------------------------------------------------------------------

TEST_F(StairsTest, CreateGivesEachStairsItsDefaults) {
  // Loaded at 30 steps a second instead of the default 60; the level stairs' expected alarm_time
  // of 30 belongs to this choice, while the room stairs start with 1.
  LoadStairs("rm_test", 30);
  CInstance* level = game.Create("obj_stairs_level", 100, 100);
  CInstance* room = game.Create("obj_stairs_room", 300, 100);
  const std::vector<std::pair<const char*, double>> levelDefaults = {
      {"player_collide", 0},   {"spawn_dim", 1},         {"dim_audio", 1},  {"dim_music_flag", 1},
      {"dim_sound_flag", 1},   {"dim_ambience_flag", 1}, {"alarm_time", 30}};
  for (const auto& [name, value] : levelDefaults) EXPECT_EQ(R(level, name), value) << name;
  const std::vector<std::pair<const char*, double>> roomDefaults = {
      {"player_collide", 0},    {"spawn_dim", 1},        {"alarm_time", 1},         {"dim_music_flag", 0},
      {"dim_music_flag_2", 0},  {"dim_music_flag_3", 0}, {"dim_ambience_flag", 0}, {"dim_sound_flag", 1},
      {"text", -4},             {"health_energy_flag", 0}};
  for (const auto& [name, value] : roomDefaults) EXPECT_EQ(R(room, name), value) << name;
}

TEST_F(StairsTest, StairsDrawOnTopAndHideTheCursorOnlyWhileTheTransitionRuns) {
  LoadStairs("rm_test");
  for (const char* object : {"obj_stairs_level", "obj_stairs_room"}) {
    SCOPED_TRACE(object);
    CInstance* stairs = game.Create(object, 400, 400);
    // The cursor is a runner global that outlives the stairs, so it is reset for each object;
    // otherwise the 999 left by the first would hide a failure in the second.
    g_RunnerGlobals.cursorSprite = -1;
    game.Step();
    EXPECT_EQ(R(stairs, "depth"), -9999);
    EXPECT_EQ(g_RunnerGlobals.cursorSprite, -1) << "waiting";
    // Set directly, with no character in the room, so that the transition flag alone is seen to
    // change the cursor.
    S(stairs, "player_collide", 1);
    game.Step();
    EXPECT_EQ(g_RunnerGlobals.cursorSprite, 999);
    // The count is taken after the steps, so that just the two draw events run below can add to
    // it.
    const size_t drawn = game.Calls("draw_self").size();
    game.RunEvent(stairs, EVENT_DRAW, 0);
    game.RunEvent(stairs, EVENT_DRAW, 64);
    EXPECT_EQ(game.Calls("draw_self").size(), drawn + 1) << "Draw draws the stairs, Draw GUI nothing";
    game.Call("instance_destroy", {stairs->id});
    game.Step();
  }
}

TEST_F(StairsTest, TheDecorationSortsByItsFoot) {
  LoadStairs("rm_test");
  CInstance* doodad = game.Create("obj_stairs_doodad", 40, 250);
  game.Step();
  // Depth is minus the y position, 250 giving -250. Lower depths draw in front, so stairs further
  // down the screen cover what stands behind them.
  EXPECT_EQ(R(doodad, "depth"), -250);
}

// ---- level stairs --------------------------------------------------------------------------------

TEST_F(StairsTest, TheFirstContactSendsEveryCharacterUpBehindAFadeWithTheStairsFlags) {
  LoadStairs("rm_4_1");
  CInstance* stairs = game.Create("obj_stairs_level", 100, 100);
  // Both values differ from the defaults of 1 and 60, which shows that the fade gets what these
  // stairs hold at the moment of contact.
  S(stairs, "dim_ambience_flag", 0);
  S(stairs, "alarm_time", 45);
  CInstance* dodor = Character();
  CInstance* ziv = Character("obj_ziv", 500, 500);
  game.Step();
  ASSERT_EQ(game.Instances("obj_dim").size(), 1u);
  CInstance* fade = game.Instances("obj_dim")[0];
  const std::vector<std::pair<const char*, double>> handed = {
      {"x", 100}, {"y", 100}, {"dim_alpha", 0}, {"dim_speed", -0.01}, {"dim_music_flag", 1},
      {"dim_sound_flag", 1}, {"dim_ambience_flag", 0}, {"alarm_time", 45}};
  for (const auto& [name, value] : handed) EXPECT_NEAR(R(fade, name), value, 1e-9) << name;
  EXPECT_EQ(game.LayerOf(fade), "Instances");
  // This is where the level stairs differ from the room stairs, which hand over the string "room".
  EXPECT_FALSE(V(fade, "next_location").is_string()) << "the fade keeps its own default";
  EXPECT_EQ(R(dodor, "state"), 9);
  EXPECT_EQ(R(ziv, "state"), 9) << "every character, touching or not";
  EXPECT_EQ(R(stairs, "player_collide"), 1);
  EXPECT_EQ(game.Global("dim_sound").real(), 1);
  EXPECT_EQ(game.Global("dim_music").real(), 1);
  // The state is put back by hand while the character still stands on the stairs. A second
  // acceptance in the next three steps would set it to 9 again or add another fade.
  game.Set(dodor, "state", 0);
  game.Step(3);
  EXPECT_EQ(game.Instances("obj_dim").size(), 1u) << "no second acceptance";
  EXPECT_EQ(R(dodor, "state"), 0);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(StairsTest, WithoutAudioDimTheLevelStairsLeaveTheAudioFlags) {
  LoadStairs("rm_4_1");
  CInstance* stairs = game.Create("obj_stairs_level", 100, 100);
  // dim_audio governs the two global flags and not the fade, which is still made. Both globals
  // start at 0 from LoadStairs, so a 0 here means they were not touched.
  S(stairs, "dim_audio", 0);
  Character();
  game.Step();
  EXPECT_EQ(game.Instances("obj_dim").size(), 1u);
  EXPECT_EQ(game.Global("dim_sound").real(), 0);
  EXPECT_EQ(game.Global("dim_music").real(), 0);
}

TEST_F(StairsTest, WithoutAFadeTheLevelEndsExactlyAlarmTimeStepsAfterTheFirstContact) {
  LoadStairs("rm_4_1");
  CInstance* stairs = game.Create("obj_stairs_level", 100, 100);
  S(stairs, "spawn_dim", 0);
  S(stairs, "alarm_time", 5);
  Character();
  // The contact step starts the alarm and does not count towards it: four more steps pass without
  // a change and the fifth brings it. The character stays in contact all along, so this also shows
  // that continued contact does not restart the alarm.
  game.Step();  // the contact
  EXPECT_TRUE(game.Instances("obj_dim").empty());
  game.Step(4);
  EXPECT_EQ(RoomChanges(), 0u);
  game.Step();
  EXPECT_EQ(RoomChanges(), 1u) << "the next level, by the room order";
}

// An empty line still means a refusal with a box, one that shows no text.
struct ReminderCase {
  const char* room;
  const char* line;
};

// While a speech trigger waits, every step of contact opens a new box and pushes the character 2
// pixels back; the line goes by the fourth character of the room's name.
TEST_F(StairsTest, AWaitingSpeechTriggerMakesTheLevelStairsRefuseWithTheRoomsReminder) {
  // The fourth character is the first digit after "rm_", so rm_13_3, rm_14_2 and rm_1_0_2 all
  // count as "1" and share a line. rm_4_0 has no line for its "4", yet the stairs still refuse.
  const std::vector<ReminderCase> cases = {
      {"rm_2_0", "Call Zudez before leaving the apartment."},
      {"rm_3_1", "Call Zudez before leaving the apartment."},
      {"rm_13_3", "Answer your terminal before leaving the apartment."},
      {"rm_14_2", "Answer your terminal before leaving the apartment."},
      {"rm_1_0_2", "Answer your terminal before leaving the apartment."},
      {"rm_4_0", ""},
  };
  LoadStairs("rm_test");
  CInstance* stairs = game.Create("obj_stairs_level", 100, 100);
  game.Create("o_speech_trigger");
  for (const ReminderCase& c : cases) {
    SCOPED_TRACE(c.room);
    roomName = c.room;
    CInstance* dodor = Character("obj_dodor", 120, 100);
    game.Step();
    ASSERT_EQ(Boxes().size(), 1u);
    CInstance* box = Boxes()[0];
    ExpectOneLineBox(box, c.line);
    // The box is created before the push, so it keeps the character's old y of 100 while the
    // character is already at 102. Two more steps bring it to 106.
    EXPECT_EQ(R(box, "x"), 120) << "at the character";
    EXPECT_EQ(R(box, "y"), 100);
    EXPECT_EQ(R(dodor, "y"), 102);
    game.Step(2);
    EXPECT_EQ(Boxes().size(), 3u) << "a new box every step of contact";
    EXPECT_EQ(R(dodor, "y"), 106);
    EXPECT_EQ(R(dodor, "state"), 0);
    EXPECT_EQ(R(stairs, "player_collide"), 0);
    EXPECT_TRUE(game.Instances("obj_dim").empty());
    Clear({"obj_dialogue", "obj_dodor"});
  }
}

TEST_F(StairsTest, ASpeechTriggerMadeDuringTheTransitionRefusesAgainWhileItGoesOn) {
  LoadStairs("rm_2_1");
  CInstance* stairs = game.Create("obj_stairs_level", 100, 100);
  CInstance* dodor = Character("obj_dodor", 120, 100);
  game.Step();
  EXPECT_EQ(R(dodor, "state"), 9);
  // The trigger arrives when player_collide is already 1. The refusal must therefore be decided
  // before that flag is looked at, and it neither clears the flag nor removes the fade.
  game.Create("o_speech_trigger");
  game.Step();
  ASSERT_EQ(Boxes().size(), 1u);
  ExpectOneLineBox(Boxes()[0], "Call Zudez before leaving the apartment.");
  EXPECT_EQ(R(dodor, "y"), 102);
  EXPECT_EQ(R(stairs, "player_collide"), 1);
  EXPECT_EQ(game.Instances("obj_dim").size(), 1u) << "the fade goes on";
}

// ---- room stairs ---------------------------------------------------------------------------------

TEST_F(StairsTest, TheRoomStairsHandTheFadeTheirFlagsAndTheRoomAsTheNextPlace) {
  LoadStairs("rm_1_1");
  CInstance* stairs = game.Create("obj_stairs_room", 100, 100);
  // Neighbouring flags get different values, 1, 0 and 1 for the three music flags, so that a
  // mix-up between them on the way to the fade would show.
  for (const auto& [name, value] : std::vector<std::pair<const char*, double>>{
           {"dim_music_flag", 1}, {"dim_music_flag_3", 1}, {"alarm_time", 120}, {"health_energy_flag", 1}}) {
    S(stairs, name, value);
  }
  CInstance* dodor = Character();
  game.Step();
  ASSERT_EQ(game.Instances("obj_dim").size(), 1u);
  CInstance* fade = game.Instances("obj_dim")[0];
  const std::vector<std::pair<const char*, double>> handed = {
      {"dim_alpha", 0},        {"dim_speed", -0.01},   {"dim_music_flag", 1},    {"dim_music_flag_2", 0},
      {"dim_music_flag_3", 1}, {"dim_ambience_flag", 0}, {"dim_sound_flag", 1}, {"alarm_time", 120},
      {"health_energy_flag", 1}};
  for (const auto& [name, value] : handed) EXPECT_NEAR(R(fade, name), value, 1e-9) << name;
  EXPECT_STREQ(V(fade, "next_location").text(), "room");
  EXPECT_EQ(R(dodor, "state"), 9);
  EXPECT_EQ(R(stairs, "player_collide"), 1);
  EXPECT_EQ(game.Global("dim_sound").real(), 1);
  // The global stays 0 even though dim_music_flag was set to 1 above: that flag is passed to the
  // fade and does not reach the global here.
  EXPECT_EQ(game.Global("dim_music").real(), 0) << "the room stairs leave the music";
  game.Step(2);
  EXPECT_EQ(game.Instances("obj_dim").size(), 1u);
}

// Without a fade the stairs' own alarm runs the next-room script with the stairs as self: their
// flag decides whether health and energy are carried over or refilled.
TEST_F(StairsTest, WithoutAFadeTheStairsOwnFlagDecidesWhatTheNextRoomKeeps) {
  // With the flag at 1 the character's hp of 4 is kept; with 0 the stored health becomes 10,
  // whatever the character had.
  const std::vector<std::pair<double, double>> flagAndHealth = {{1, 4}, {0, 10}};
  LoadStairs("rm_1_1");
  for (const auto& [flag, health] : flagAndHealth) {
    SCOPED_TRACE(flag);
    // A value neither case expects, so the check below cannot pass on what the previous round
    // stored.
    game.SetGlobal("dodor_hp", -1);
    CInstance* stairs = game.Create("obj_stairs_room", 100, 100);
    S(stairs, "spawn_dim", 0);
    S(stairs, "alarm_time", 3);
    S(stairs, "health_energy_flag", flag);
    Character();
    const size_t before = RoomChanges();
    // These three steps are the contact and two steps of the alarm of 3; the next one completes
    // it.
    game.Step(3);
    EXPECT_EQ(RoomChanges(), before);
    game.Step();
    EXPECT_EQ(RoomChanges(), before + 1);
    EXPECT_TRUE(game.Instances("obj_dim").empty());
    EXPECT_EQ(game.Global("dodor_hp").real(), health);
    EXPECT_EQ(game.LastError(), "");
    Clear({"obj_stairs_room", "obj_dodor"});
  }
}

struct StairsBlockCase {
  const char* room;
  std::vector<const char*> present;  // story objects in the room
  const char* line;                  // nullptr: the stairs take the character on
};

TEST_F(StairsTest, StoryObjectsHoldTheRoomStairsWithTheLineOfTheRoom) {
  // Many cases come in pairs that show which object wins. In rm_3_0 a phone beside the bed gives
  // the call line, and the bed alone gives the sleep line. The same object can matter in one room
  // and not in another: obj_phone alone holds rm_epilogue_dodor but not rm_1_0_2. Keep "" and
  // nullptr apart: rm_10_0_4 with just the bed refuses with an empty box, while rm_12_0_6 lets the
  // character go.
  const std::vector<StairsBlockCase> cases = {
      {"rm_1_0_2", {"o_speech_trigger", "obj_phone"}, kTerminal},
      {"rm_1_0_2", {"obj_phone"}, nullptr},
      {"rm_1_0_2", {"obj_bed_ziv"}, nullptr},
      {"rm_1_0_2", {"obj_bed_dodor"}, kTerminal},
      {"rm_2_0", {"obj_bed_spider"}, "\"I should call Zudez before leaving.\""},
      {"rm_2_3", {"obj_ziv_datapad"}, "\"I should call Zudez before leaving.\""},
      {"rm_3_0", {"obj_phone", "obj_bed_dodor"}, "\"I should call Zudez.\""},
      {"rm_3_0", {"obj_bed_dodor"}, kSleep},
      {"rm_4_0", {"o_speech_trigger"}, "\"I should give Vaz a call.\""},
      {"rm_5_0_1", {"o_speech_trigger"}, "\"I should give Vaz a call.\""},
      {"rm_6_0_0", {"obj_phone", "obj_bed_dodor"}, "\"I should call Vaz.\""},
      {"rm_6_0_0", {"obj_bed_dodor"}, "\"I should lay down for a bit and wait to hear from Vaz again.\""},
      {"rm_7_0_0", {"obj_bed_spider"}, kSleep},
      {"rm_8_0_1", {"obj_phone", "obj_bed_spider"}, kTerminal},
      {"rm_8_0_2", {"obj_bed_spider"}, "\"I'm going back to sleep.\""},
      {"rm_8_0_3", {"o_speech_trigger"}, kTerminal},
      {"rm_8_0_4", {"obj_ziv_datapad", "o_speech_trigger"}, "\"I should check out Ziv's terminal.\""},
      {"rm_8_0_4", {"o_speech_trigger"}, "\"I should talk to Ziv.\""},
      {"rm_10_0_4", {"obj_phone", "obj_bed_dodor"}, kTerminal},
      {"rm_10_0_4", {"obj_bed_dodor"}, ""},
      {"rm_13_3", {"obj_phone", "o_speech_trigger"}, kTerminal},
      {"rm_13_3", {"o_speech_trigger"}, kSleep},
      {"rm_9_1", {"o_speech_trigger"}, ""},
      {"rm_12_0_6", {"obj_bed_dodor", "o_speech_trigger"}, nullptr},
      {"rm_13_0_2", {"obj_ziv_datapad"}, nullptr},
      {"rm_epilogue_dodor", {"obj_phone"}, kTerminal},
      {"rm_epilogue_spider", {"obj_phone", "obj_bed_spider"}, kTerminal},
      {"rm_epilogue_ziv", {"obj_phone"}, nullptr},
  };
  LoadStairs("rm_test");
  for (const StairsBlockCase& c : cases) {
    SCOPED_TRACE(std::string(c.room) + (c.present.empty() ? "" : std::string(" with ") + c.present[0]));
    roomName = c.room;
    for (const char* o : c.present) game.Create(o);
    CInstance* stairs = game.Create("obj_stairs_room", 100, 100);
    CInstance* dodor = Character("obj_dodor", 120, 100);
    game.Step();
    EXPECT_EQ(game.LastError(), "");
    if (c.line == nullptr) {
      EXPECT_EQ(R(dodor, "state"), 9);
      EXPECT_EQ(R(stairs, "player_collide"), 1);
      EXPECT_EQ(game.Instances("obj_dim").size(), 1u);
      EXPECT_TRUE(Boxes().empty());
    } else {
      EXPECT_EQ(R(dodor, "state"), 0);
      EXPECT_EQ(R(stairs, "player_collide"), 0);
      EXPECT_TRUE(game.Instances("obj_dim").empty());
      EXPECT_EQ(R(dodor, "y"), 102);
      ASSERT_EQ(Boxes().size(), 1u);
      ExpectOneLineBox(Boxes()[0], c.line);
      // The stairs remember the id of the box they opened in text, which starts as -4. That is how
      // a later refusal can find the box and refill it.
      EXPECT_EQ(R(stairs, "text"), Value(Boxes()[0]->id).real());
      EXPECT_STREQ(V(Boxes()[0], "portrait_name").text(), "Dodor");
      EXPECT_EQ(R(Boxes()[0], "portrait_sprite"), 885);
    }
    // The list names everything a case may have made, including the fade. A story object left over
    // would change the outcome of the next room.
    Clear({"obj_stairs_room", "obj_dodor", "obj_dialogue", "obj_dim", "o_speech_trigger", "obj_phone",
           "obj_bed_dodor", "obj_bed_spider", "obj_bed_ziv", "obj_ziv_datapad"});
  }
}

TEST_F(StairsTest, AnEpiloguePhoneRefusesEvenAfterTheTransitionStarted) {
  LoadStairs("rm_epilogue_spider");
  CInstance* stairs = game.Create("obj_stairs_room", 100, 100);
  CInstance* spider = Character("obj_spider", 120, 100);
  game.Step();
  EXPECT_EQ(R(spider, "state"), 9);
  // Back to 0, so that a renewed acceptance would show up as state 9 in the check below.
  game.Set(spider, "state", 0);
  game.Create("obj_phone");
  game.Step();
  ASSERT_EQ(Boxes().size(), 1u);
  ExpectOneLineBox(Boxes()[0], kTerminal);
  EXPECT_STREQ(V(Boxes()[0], "portrait_name").text(), "Vudodu");
  EXPECT_EQ(R(Boxes()[0], "portrait_sprite"), 886);
  EXPECT_EQ(R(spider, "state"), 0);
  EXPECT_EQ(game.Instances("obj_dim").size(), 1u) << "the one fade of the first contact";
  EXPECT_EQ(R(stairs, "player_collide"), 1);
}

// A held-up character standing on: one box, refilled each step (the list it showed before is
// released; the box's own list is the box's), the character 2 pixels further back each step.
TEST_F(StairsTest, StandingOnBlockedStairsRefillsTheOneBoxTheyOpened) {
  LoadStairs("rm_3_0");
  game.Create("obj_stairs_room", 100, 100);
  CInstance* phone = game.Create("obj_phone");
  game.Create("obj_bed_dodor");
  CInstance* ziv = Character("obj_ziv", 120, 96);
  game.Step();
  ASSERT_EQ(Boxes().size(), 1u);
  CInstance* box = Boxes()[0];
  // Measured once the first box is open, so the four refills that follow must leave the number of
  // lists unchanged.
  const int lists = LiveLists();
  ExpectOneLineBox(box, "\"I should call Zudez.\"");
  EXPECT_STREQ(V(box, "portrait_name").text(), "Ziv");
  EXPECT_EQ(R(box, "portrait_sprite"), 887);
  // Without the phone the bed decides the line, so the next refusal has a different text to put
  // into the same box.
  game.Call("instance_destroy", {phone->id});
  game.Step();
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0], box);
  ExpectOneLineBox(box, kSleep);
  game.Step(3);
  EXPECT_EQ(LiveLists(), lists) << "each refill releases the stairs' earlier list";
  EXPECT_EQ(R(box, "message_list_own"), R(box, "message_list")) << "the box owns the line it shows";
  EXPECT_EQ(Boxes().size(), 1u);
  // Five refused steps so far, 96 + 5 * 2 = 106, still within the stairs' reach.
  EXPECT_EQ(R(ziv, "y"), 106);
  // Once the box has gone, the next refusal opens a new one.
  game.Call("instance_destroy", {box->id});
  game.Step();
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0], box);
}

// The stairs keep no list of the boxes they fill: each box takes its line's list with it.
TEST_F(StairsTest, EveryRefusalsListGoesWithItsBox) {
  struct Case {
    const char* stairs;
    const char* room;
    std::vector<const char*> holders;
  };
  const std::vector<Case> cases = {
      {"obj_stairs_level", "rm_2_0", {"o_speech_trigger"}},
      {"obj_stairs_room", "rm_3_0", {"obj_phone", "obj_bed_dodor"}},
  };
  LoadStairs("rm_2_0");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stairs);
    roomName = c.room;
    // Holders and stairs are kept in one list, so that what is created for the case is also what
    // gets cleared at its end.
    std::vector<const char*> made = c.holders;
    made.push_back(c.stairs);
    for (const char* object : made) game.Create(object, 100, 100);
    // Counted with the stairs and story objects in place but before any refusal. Three refused
    // steps then give the level stairs three boxes and the room stairs one box filled three times;
    // in both cases the count must return to this number once the boxes are gone.
    const int lists = LiveLists();
    CInstance* dodor = Character("obj_dodor", 120, 100);
    game.Step(3);
    EXPECT_EQ(R(dodor, "y"), 106) << "refused in each step";
    ASSERT_FALSE(Boxes().empty());
    Clear({"obj_dialogue", "obj_dodor"});
    EXPECT_EQ(LiveLists(), lists);
    EXPECT_EQ(game.LastError(), "");
    Clear(made);
  }
}

TEST_F(StairsTest, ABoxStillShowingKeepsItsLineWhereTheRoomGivesNoneAndANewOneIsEmpty) {
  LoadStairs("rm_10_0_4");
  game.Create("obj_stairs_room", 100, 100);
  CInstance* phone = game.Create("obj_phone");
  game.Create("obj_bed_dodor");
  Character("obj_dodor", 120, 96);
  game.Step();
  ASSERT_EQ(Boxes().size(), 1u);
  CInstance* box = Boxes()[0];
  // With the phone gone the room still refuses but has no line to give. The open box is left with
  // the text it had; a box opened afterwards starts empty and does not take over the old line.
  game.Call("instance_destroy", {phone->id});
  game.Step();
  ExpectOneLineBox(box, kTerminal);
  game.Call("instance_destroy", {box->id});
  game.Step();
  ASSERT_EQ(Boxes().size(), 1u);
  ExpectOneLineBox(Boxes()[0], "");
}

TEST_F(StairsTest, WithoutACharacterObjectTheBoxKeepsItsPortrait) {
  LoadStairs("rm_1_0_2");
  game.Create("obj_stairs_room", 100, 100);
  game.Create("o_speech_trigger");
  // A player instance that is none of the three characters.
  Character("obj_player_parent", 120, 100);
  game.Step();
  ASSERT_EQ(Boxes().size(), 1u);
  // The portrait name is chosen by which character object exists. With none of the three it is not
  // set to a string, but the refusal and its line are the same.
  EXPECT_FALSE(game.Get(Boxes()[0], "portrait_name").is_string());
  ExpectOneLineBox(Boxes()[0], kTerminal);
}

// The english field is the key the table is searched by, and shown is the line expected in the
// box.
struct StairsTranslationCase {
  const char* what;
  double language;
  const char* english;  // the table's row (nullptr: none)
  const char* shown;
};

TEST_F(StairsTest, TheRoomStairsTranslateTheirLineInAnotherLanguage) {
  const std::vector<StairsTranslationCase> cases = {
      {"English", 0, kTerminal, kTerminal},
      {"French, in the table", 1, kTerminal, "[fr] terminal"},
      {"French, not in the table", 1, nullptr, kTerminal},
  };
  LoadStairs("rm_1_0_2");
  game.Create("o_speech_trigger");
  for (const StairsTranslationCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Column 0 holds the English line and column 1 the French one, matching language_index 1. The
    // English case has the same row and must still show the original, and a line without a row
    // falls back to English instead of coming out empty.
    const Value grid = game.Call("ds_grid_create", {2, 1});
    game.Call("ds_grid_set", {grid, 0, 0, c.english != nullptr ? c.english : "another line"});
    game.Call("ds_grid_set", {grid, 1, 0, "[fr] terminal"});
    game.SetGlobal("local_csv", grid);
    game.SetGlobal("local_csv_width", 2);
    game.SetGlobal("local_csv_height", 1);
    game.SetGlobal("language_index", c.language);
    game.Create("obj_stairs_room", 100, 100);
    Character("obj_dodor", 120, 100);
    game.Step();
    ASSERT_EQ(Boxes().size(), 1u);
    ExpectOneLineBox(Boxes()[0], c.shown);
    // The speech trigger is left in place on purpose: it was created once before the loop and
    // holds the stairs in all three cases.
    Clear({"obj_stairs_room", "obj_dodor", "obj_dialogue"});
  }
}

}  // namespace
}  // namespace xyl::test
