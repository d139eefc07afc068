// The remaining set-up families of room creation code, through their edge cases: path followers,
// turrets, traps and doodads, uplink nodes, diagonal blocks, spawners, single-sprite bosses,
// objective checkpoints, the hidden-HUD player, title cards, the cinematic controller, travel
// texts, conversation triggers and the datapad and conversation-key message boxes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/boot/BootGame.h"
#include "runner/Support/DS_Registry.h"
#include "game/rooms/Families.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

// Runs room set-up helpers inside a loaded game and checks the variables, lists, grid cells and
// audio calls they leave behind. Each KW_SCRIPT below wraps one helper, so that a test can run it
// by name with a chosen instance as self; the wrapper passes fixed values or turns script
// arguments into the helper's parameters. The fixture registers the objects and scripts, loads and
// starts the game, and its Run method executes a wrapper and expects no script error. A test
// creates an instance, seeds variables or globals, calls Run and reads the results back. Globals
// and recorded calls outlive a loop pass, so tests with several passes seed the globals again and
// compare call counts as differences.
KW_INSTANCE_VARS(message_list);
KW_FUNCTIONS(ds_list_create, ds_list_add);
KW_BUILTIN_VARS(alarm);

// A datapad and a message box make their list in Create; the box also starts its alarm.
KW_EVENT(obj_fam_pad, Create_0) {
  // Every instance gets its own list with one entry already in it, so a test can tell appending
  // from replacing: three datapad lines must give a size of 4.
  message_list = ds_list_create();
  ds_list_add(message_list, "already there");
  // Gives the conversation-key test a running alarm to cancel.
  alarm[0] = 30;
}

KW_SCRIPT(fam2_follower) {
  // An undefined second argument becomes nullopt, meaning no position was given. The test expects
  // path_position 0 in that case and 0.25 when 0.25 is passed.
  path_follower_setup(argument[0], argument[1].is_undefined() ? std::nullopt : std::optional<Value>(argument[1]));
  return 0;
}
KW_SCRIPT(fam2_follower_once) {
  // With these two trailing zeros the path is relative: the instance keeps its placed x of 7 and
  // does not jump to the path's first point at 100.
  path_follower_setup(argument[0], std::nullopt, 0, 0);
  return 0;
}
KW_SCRIPT(fam2_turret) {
  // The check is for undefined and not for zero, because a rotation of 0 is a real value that must
  // overwrite rotate_index.
  turret_sprite_setup(argument[0], argument[1].is_undefined() ? std::nullopt : std::optional<Value>(argument[1]));
  return 0;
}
KW_SCRIPT(fam2_spikes) {
  // A plain number selects the overload that starts the count; the doodad wrapper below passes a
  // TrapDoodad to reach the other one.
  trap_activation_setup(argument[0]);
  return 0;
}
KW_SCRIPT(fam2_doodad) {
  trap_activation_setup(TrapDoodad{argument[0].is_undefined() ? std::nullopt : std::optional<Value>(argument[0])});
  return 0;
}
KW_SCRIPT(fam2_uplink) {
  uplink_node_setup();
  return 0;
}
KW_SCRIPT(fam2_diagonal) {
  collision_diagonal_setup();
  return 0;
}
KW_SCRIPT(fam2_spawner) {
  player_spawner_setup(argument[0]);
  return 0;
}
KW_SCRIPT(fam2_boss) {
  // The first number fills both sprite lists, the second is the body, the third the death sprite
  // and the last becomes sprite_index.
  boss_sprite_list_setup(600, 601, 602, 603);
  return 0;
}
KW_SCRIPT(fam2_checkpoint) {
  objective_checkpoint_setup(argument[0], argument[1] == 1);
  return 0;
}
KW_SCRIPT(fam2_hud_hidden) {
  // One argument switches both options together, so a test sees either both or neither.
  hud_hidden_player_setup({.walk = argument[0] == 1, .fullClip = argument[0] == 1});
  return 0;
}
KW_SCRIPT(fam2_title) {
  // The leading space belongs to the text, and the test expects it to survive.
  title_card_setup(" November 20, 2048", "The Bronx", 190);
  return 0;
}
KW_SCRIPT(fam2_cinematic) {
  // In order: the cinema sprite, the next location, the track for the second music layer and the
  // ambience track.
  cinematic_room_setup(970, 12, 191, 226);
  return 0;
}
KW_SCRIPT(fam2_destination) {
  travel_text_setup({.destination = "Laboratory"});
  return 0;
}
KW_SCRIPT(fam2_trigger) {
  // Designated initialisers must follow the order in which the struct declares its members, so a
  // new option goes in at its declared place and not simply at the end.
  dialogue_trigger_setup({.objectFollow = 5,
                          .spawnDim = 1,
                          .centre = true,
                          .activateSeconds = 0.5,
                          .section = "level3_1",
                          .portraitNpc = 886,
                          .portraitPlayer = 887,
                          .npcName = "Curtis",
                          .playerName = "Ziv",
                          .clearDims = true,
                          .alarmSeconds = 2});
  return 0;
}
KW_SCRIPT(fam2_datapad) {
  // The three items are appended to the list the pad made in Create; objectiveRow is 0 to show
  // that the first row counts as a given value.
  message_list_setup(Datapad{.objectiveRow = 0,
                             .items = {"one", "two", "three"},
                             .unhideUi = true,
                             .portraitName = "Dodor",
                             .portraitSprite = 885,
                             .sprite = 700});
  return 0;
}
KW_SCRIPT(fam2_conversation_key) {
  message_list_setup(MessageList{.items = {"Welcome to the fight."},
                                 .portraitName = "Announcer",
                                 .portraitSprite = 890,
                                 .dialogueTrigger = "level3_0"});
  return 0;
}

namespace test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Scripts that SetUp adds before the game loads. A new wrapper has to be named here as well, or
// Run cannot find it.
const char* const kScripts[] = {"mouse_set_real", "fam2_follower", "fam2_follower_once", "fam2_turret", "fam2_spikes",
                                "fam2_doodad", "fam2_uplink", "fam2_diagonal", "fam2_spawner", "fam2_boss",
                                "fam2_checkpoint", "fam2_hud_hidden", "fam2_title", "fam2_cinematic",
                                "fam2_destination", "fam2_trigger", "fam2_datapad", "fam2_conversation_key"};

class StoryFamiliesTest : public BootGameTest {
 protected:
  void SetUp() override {
    StandInDisplay();
    game.AddObject({"obj_fam_thing"});
    game.AddObject({"obj_fam_pad"});
    for (const char* s : kScripts) game.AddScript(s);
    for (const char* name : {"audio_stop_sound", "audio_play_sound_on", "audio_emitter_gain"}) game.StandIn(name);
    // A fatal failure here leaves SetUp before Start, and GoogleTest then skips the test body, so
    // no test runs on a game that failed to load.
    ASSERT_TRUE(game.Load());
    game.Start();
  }
  // Drops the script's return value and checks the last error instead. The check is an EXPECT, so
  // the test goes on and can still report which variables are wrong.
  void Run(const std::string& family, CInstance* self, const std::vector<Value>& arguments = {}) {
    game.RunScript(family, arguments, self);
    EXPECT_EQ(game.LastError(), "") << family;
  }
  // Returns a marker for a value that is not a string, so a wrong type shows up as a plain
  // mismatch and text() is not called on a number.
  std::string T(CInstance* i, const char* name) const {
    const Value v = game.Get(i, name);
    return v.is_string() ? v.text() : "<not a text>";
  }
  // Reads every entry as a number, so it suits the sprite lists but not the message lists, which
  // hold text.
  std::vector<double> Items(const Value& list) {
    std::vector<double> out;
    for (const Value& v : game.ListItems(list)) out.push_back(v.real());
    return out;
  }
};

TEST_F(StoryFamiliesTest, APathFollowerWalksAtFullSpeedFromThePathsFirstPoint) {
  const Value path = game.Call("path_add");
  // The arguments after the path are x, y and the point's speed in percent, so both points run at
  // the normal rate.
  game.Call("path_add_point", {path, 100, 50, 100});
  game.Call("path_add_point", {path, 300, 50, 100});
  for (const Value& position : {Value(), Value(0.25)}) {
    CInstance* walker = game.Create("obj_fam_thing", 7, 9);
    game.Set(walker, "move_speed_def", 3);
    Run("fam2_follower", walker, {path, position});
    // Holds for the 0.25 pass too: the position is stored, but the instance stays on the first
    // point because no game step runs in between.
    EXPECT_EQ(walker->x, 100) << "absolute: on the first point";
    EXPECT_DOUBLE_EQ(game.Call("variable_instance_get", {walker->id, "path_speed"}).real(), 3);
    EXPECT_DOUBLE_EQ(game.Call("variable_instance_get", {walker->id, "path_position"}).real(),
                     position.is_undefined() ? 0 : 0.25);
  }
  CInstance* relative = game.Create("obj_fam_thing", 7, 9);
  game.Set(relative, "move_speed_def", 2);
  Run("fam2_follower_once", relative, {path});
  EXPECT_EQ(relative->x, 7) << "a relative path leaves the instance where it stands";
}

TEST_F(StoryFamiliesTest, ATurretTakesFourConsecutiveSpritesAndKeepsItsRotationUnlessGiven) {
  // Each case holds the first sprite, the rotation argument and the rotate_index expected.
  // Undefined keeps the seeded 4, 2 replaces it, and 0 replaces it as well.
  for (const auto& [first, rotate, expected] : std::vector<std::tuple<double, Value, double>>{
           {538, Value(), 4}, {534, Value(2), 2}, {550, Value(0), 0}}) {
    CInstance* turret = game.Create("obj_fam_thing");
    game.Set(turret, "rotate_index", 4);
    Run("fam2_turret", turret, {first, rotate});
    EXPECT_EQ(V(turret, "rotate_index"), expected);
    // The sprites follow from the first one: 538 gives floor 538, open 539, close 540 and body
    // 541.
    EXPECT_EQ(V(turret, "sprite_turret_floor"), first);
    EXPECT_EQ(V(turret, "sprite_turret_floor_open"), first + 1);
    EXPECT_EQ(V(turret, "sprite_turret_floor_close"), first + 2);
    EXPECT_EQ(V(turret, "sprite_turret_body_floor"), first + 3);
  }
}

TEST_F(StoryFamiliesTest, TrapsStartTheirCountAndDoodadsWaitForTheirTrigger) {
  for (double n : {0.0, 40.0, 90.0}) {
    CInstance* spikes = game.Create("obj_fam_thing");
    Run("fam2_spikes", spikes, {n});
    EXPECT_EQ(V(spikes, "activate_index"), n);
  }
  CInstance* plain = game.Create("obj_fam_thing");
  // A seeded sprite proves that an absent sprite argument writes nothing; a default written by the
  // helper would replace the 12.
  plain->sprite_index = 12;
  Run("fam2_doodad", plain, {Value()});
  EXPECT_EQ(plain->sprite_index, 12) << "no sprite statement";
  EXPECT_EQ(V(plain, "activate_trigger"), 0);
  CInstance* drawn = game.Create("obj_fam_thing");
  Run("fam2_doodad", drawn, {44});
  EXPECT_EQ(drawn->sprite_index, 44);
  EXPECT_EQ(V(drawn, "activate_trigger"), 0);
}

TEST_F(StoryFamiliesTest, UplinkNodesDiagonalBlocksAndSpawners) {
  CInstance* node = game.Create("obj_fam_thing");
  Run("fam2_uplink", node);
  EXPECT_EQ(V(node, "blinking_sprite"), 753);
  EXPECT_EQ(V(node, "uplink_node_on"), 751);
  EXPECT_EQ(node->sprite_index, 752);
  CInstance* block = game.Create("obj_fam_thing");
  Run("fam2_diagonal", block);
  EXPECT_EQ(V(block, "diagonal"), 1);
  // The list index is the angle in quarter turns: 270 / 90 = 3.
  for (const auto& [angle, index] : std::vector<std::pair<double, double>>{{0, 0}, {90, 1}, {180, 2}, {270, 3}}) {
    CInstance* spawner = game.Create("obj_fam_thing");
    Run("fam2_spawner", spawner, {angle});
    EXPECT_EQ(V(spawner, "set_direction"), 1);
    EXPECT_EQ(V(spawner, "move_angle"), angle);
    EXPECT_EQ(V(spawner, "sprite_list_index"), index);
  }
}

TEST_F(StoryFamiliesTest, ABossGetsTwoNewListsOfItsOneSprite) {
  CInstance* boss = game.Create("obj_fam_thing");
  // This boss has no sprite lists yet, so the helper also has to work when there is nothing old to
  // release.
  Run("fam2_boss", boss);
  const Value idle = game.Get(boss, "sprite_list_idle");
  const Value walk = game.Get(boss, "sprite_list");
  // Two handles are required: with one shared list, changing or destroying the idle list would
  // also hit the walking one.
  EXPECT_NE(idle.real(), walk.real());
  EXPECT_THAT(Items(idle), ElementsAre(600, 600, 600, 600));
  EXPECT_THAT(Items(walk), ElementsAre(600, 600, 600, 600));
  EXPECT_EQ(V(boss, "sprite_body"), 601);
  EXPECT_EQ(V(boss, "sprite_death"), 602);
  EXPECT_EQ(boss->sprite_index, 603);
}

// The lists a boss wore before its room code are its own and go when the code replaces them: each
// start of a boss room left two behind.
TEST_F(StoryFamiliesTest, ABossDressedBeforeItsRoomCodeKeepsNoListOfItsOldLooks) {
  CInstance* boss = game.Create("obj_fam_thing");
  // Dresses the boss in two lists of its own, with a sprite that is not among the new ones, so
  // leftovers would show in the contents.
  for (const char* name : {"sprite_list_idle", "sprite_list"}) {
    const Value list = game.Call("ds_list_create");
    game.Call("ds_list_add", {list, 779});
    game.Set(boss, name, list);
  }
  const Value lists = game.Call("ds_list_create");
  // Counts the two old lists and the unrelated one. The helper adds two and must free two; if it
  // freed none, the count would end at before + 2.
  const int32_t before = DsList_CountLive();
  Run("fam2_boss", boss);
  EXPECT_EQ(DsList_CountLive(), before) << "two new lists in place of the two old ones";
  EXPECT_THAT(Items(game.Get(boss, "sprite_list_idle")), ElementsAre(600, 600, 600, 600));
  EXPECT_THAT(Items(game.Get(boss, "sprite_list")), ElementsAre(600, 600, 600, 600));
  EXPECT_EQ(game.Call("ds_exists", {lists, 2}).real(), 1) << "a list the boss does not hold stays";
}

TEST_F(StoryFamiliesTest, AnObjectiveCheckpointMarksItsRowDoneAndForcesZivOnlyWhenAsked) {
  // Three columns by five rows, all cells 0 at first. The helper writes column 2 of the row it is
  // given, so row 4 is the last one that fits.
  const Value grid = game.Call("ds_grid_create", {3, 5});
  game.SetGlobal("objective_grid_checkpoint_temp", grid);
  game.SetGlobal("character", 54);
  CInstance* c = game.Create("obj_fam_thing");
  Run("fam2_checkpoint", c, {3, 0});
  EXPECT_EQ(game.Call("ds_grid_get", {grid, 2, 3}).real(), 1);
  EXPECT_EQ(game.Call("ds_grid_get", {grid, 1, 3}).real(), 0) << "only the done mark";
  EXPECT_EQ(G("character"), 54);
  // The second run uses the same instance and grid but asks for the character change, so 54
  // becomes 55 only now.
  Run("fam2_checkpoint", c, {4, 1});
  EXPECT_EQ(game.Call("ds_grid_get", {grid, 2, 4}).real(), 1);
  EXPECT_EQ(G("character"), 55);
}

TEST_F(StoryFamiliesTest, TheCutscenePlayerHidesEveryHudPanel) {
  for (double extras : {0.0, 1.0}) {
    CInstance* player = game.Create("obj_fam_thing");
    // Seeded values that differ from the 10 and 99 the options write, so the pass without extras
    // can show that both stay untouched.
    game.Set(player, "state", 2);
    game.Set(player, "ammo_clip", 5);
    Run("fam2_hud_hidden", player, {extras});
    for (const char* panel : {"q_draw", "e_draw", "f_draw", "p_draw", "gun_draw", "menu_draw"}) {
      EXPECT_EQ(V(player, panel), 0) << panel;
    }
    EXPECT_EQ(V(player, "state"), extras == 1 ? 10 : 2);
    EXPECT_EQ(V(player, "ammo_clip"), extras == 1 ? 99 : 5);
  }
}

TEST_F(StoryFamiliesTest, ATitleCardFadesItsMusicInOnlyWhenAsked) {
  for (double dim : {0.0, 1.0}) {
    SCOPED_TRACE(dim);
    // Seeded again in each pass, because the helper clears dim_music and, when it was 1, changes
    // the track, volume and fade as well.
    game.SetGlobal("dim_music", dim);
    game.SetGlobal("music_track", 186);
    game.SetGlobal("music_em", 1);
    game.SetGlobal("music_volume", 0.4);
    game.SetGlobal("music_fade_in", 0);
    // Recorded calls add up over both passes, so the checks below subtract these starting counts.
    const size_t plays = game.Calls("audio_play_sound_on").size();
    const size_t moves = game.Calls("window_mouse_set").size();
    CInstance* card = game.Create("obj_fam_thing");
    Run("fam2_title", card);
    EXPECT_EQ(T(card, "text1"), " November 20, 2048");
    EXPECT_EQ(T(card, "text2"), "The Bronx");
    EXPECT_EQ(V(card, "first_room"), 0);
    EXPECT_EQ(game.Calls("audio_play_sound_on").size() - plays, dim == 1 ? 1u : 0u);
    EXPECT_EQ(game.Calls("window_mouse_set").size() - moves, dim == 1 ? 1u : 0u);
    EXPECT_EQ(G("music_track"), dim == 1 ? 190 : 186);
    EXPECT_EQ(G("music_volume"), dim == 1 ? 0 : 0.4);
    EXPECT_EQ(G("music_fade_in"), dim == 1 ? 1 : 0);
    // The flag ends at 0 in both passes: a request to fade is used up once it has been served.
    EXPECT_EQ(G("dim_music"), 0);
  }
}

TEST_F(StoryFamiliesTest, TheCinematicControllerTestsEachLayerOnItsOwn) {
  // All four combinations are needed: the two mixed ones show that neither flag switches the other
  // layer.
  for (const auto& [music, ambience] : std::vector<std::pair<double, double>>{{0, 0}, {1, 0}, {0, 1}, {1, 1}}) {
    SCOPED_TRACE(testing::Message() << music << " " << ambience);
    // Restores every global the helper may write, since an earlier pass can leave track 191 or 226
    // and a raised fade flag behind.
    for (const auto& [g, v] : std::vector<std::pair<const char*, double>>{
             {"dim_music_2", music}, {"dim_ambience", ambience}, {"music_track_2", 5}, {"music_em_2", 4},
             {"music_volume_2", 0.5}, {"music_fade_in_2", 0}, {"ambience_track", 6}, {"ambience_em", 3},
             {"ambience_volume", 0.5}, {"ambience_fade_in", 0}, {"music_track", 179}}) {
      game.SetGlobal(g, v);
    }
    CInstance* c = game.Create("obj_fam_thing");
    Run("fam2_cinematic", c);
    EXPECT_EQ(V(c, "cinema_sprite"), 970);
    EXPECT_EQ(V(c, "next_location"), 12);
    EXPECT_EQ(G("music_track_2"), music == 1 ? 191 : 5);
    EXPECT_EQ(G("music_fade_in_2"), music == 1 ? 1 : 0);
    EXPECT_EQ(G("dim_music_2"), 0);
    EXPECT_EQ(G("ambience_track"), ambience == 1 ? 226 : 6);
    EXPECT_EQ(G("ambience_fade_in"), ambience == 1 ? 1 : 0);
    EXPECT_EQ(G("dim_ambience"), 0);
    EXPECT_EQ(G("music_track"), 179) << "the first layer is not touched";
  }
}

TEST_F(StoryFamiliesTest, ATravelEntryWithADestinationAloneLeavesTheRest) {
  CInstance* train = game.Create("obj_fam_thing");
  // The 9 is a marker: if the helper wrote a default to a field the entry leaves out, the value
  // would change.
  for (const char* f : {"dim_music_flag", "dim_sound_flag", "dim_ambience_flag", "alarm_time"}) game.Set(train, f, 9);
  game.Set(train, "origin_text", "Ray's Bar");
  Run("fam2_destination", train);
  EXPECT_EQ(T(train, "destination_text"), "Laboratory");
  EXPECT_EQ(T(train, "origin_text"), "Ray's Bar");
  for (const char* f : {"dim_music_flag", "dim_sound_flag", "dim_ambience_flag", "alarm_time"}) {
    EXPECT_EQ(V(train, f), 9) << f;
  }
}

TEST_F(StoryFamiliesTest, AConversationTriggerWithEveryOption) {
  CInstance* trigger = game.Create("obj_fam_thing");
  const size_t moves = game.Calls("window_mouse_set").size();
  Run("fam2_trigger", trigger);
  EXPECT_EQ(V(trigger, "object_follow"), 5);
  EXPECT_EQ(V(trigger, "spawn_dim"), 1);
  // The centre option moves the mouse exactly once.
  EXPECT_EQ(game.Calls("window_mouse_set").size() - moves, 1u);
  EXPECT_EQ(V(trigger, "activate_time"), 30) << "room_speed x 0.5";
  EXPECT_EQ(T(trigger, "section"), "level3_1");
  EXPECT_EQ(V(trigger, "portrait_sprite_npc"), 886);
  EXPECT_EQ(V(trigger, "portrait_sprite_player"), 887);
  EXPECT_EQ(T(trigger, "npc_name"), "Curtis");
  EXPECT_EQ(T(trigger, "player_name"), "Ziv");
  for (const char* f : {"dim_music_flag", "dim_sound_flag", "dim_ambience_flag"}) EXPECT_EQ(V(trigger, f), 0) << f;
  // Two seconds at the same 60 steps a second that turn 0.5 seconds into 30.
  EXPECT_EQ(V(trigger, "alarm_time"), 120);
}

TEST_F(StoryFamiliesTest, ADatapadAddsItsLinesToItsOwnListAndLeavesTheCountToThePad) {
  CInstance* pad = game.Create("obj_fam_pad");
  const Value list = game.Get(pad, "message_list");
  // No list can have a size of -5, so finding it again afterwards proves that the datapad branch
  // does not write the count.
  game.Set(pad, "messages_to_write", -5);
  Run("fam2_datapad", pad);
  // The handle must stay the same: a replaced list would lose the line from Create and leave the
  // old list without an owner.
  EXPECT_EQ(game.Get(pad, "message_list").real(), list.real()) << "no new list";
  EXPECT_EQ(game.ListItems(list).size(), 4u);
  EXPECT_EQ(std::string(game.ListItems(list).at(3).text()), "three");
  EXPECT_EQ(V(pad, "objective_y"), 0);
  EXPECT_EQ(V(pad, "unhide_ui"), 1);
  EXPECT_EQ(T(pad, "portrait_name"), "Dodor");
  EXPECT_EQ(V(pad, "portrait_sprite"), 885);
  EXPECT_EQ(pad->sprite_index, 700);
  EXPECT_EQ(V(pad, "messages_to_write"), -5);
}

TEST_F(StoryFamiliesTest, AConversationKeyBoxCancelsItsAlarmAndNamesTheConversationLast) {
  CInstance* box = game.Create("obj_fam_pad");
  // Checked first because an alarm that never ran would also read -1, and the test would then
  // prove nothing about cancelling.
  ASSERT_EQ(Alarm(box, 0), 30);
  Run("fam2_conversation_key", box);
  EXPECT_EQ(Alarm(box, 0), -1);
  // One line was passed, and the expected count is 1 although Create had already put an entry in
  // the list.
  EXPECT_EQ(V(box, "messages_to_write"), 1);
  // The length in characters of the one line, with its spaces and full stop.
  EXPECT_EQ(V(box, "message_length"), 21);
  EXPECT_EQ(T(box, "portrait_name"), "Announcer");
  EXPECT_EQ(V(box, "portrait_sprite"), 890);
  EXPECT_EQ(T(box, "dialogue_trigger"), "level3_0");
}

}  // namespace
}  // namespace test
}  // namespace xyl
