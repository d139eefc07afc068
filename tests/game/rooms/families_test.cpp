// The set-up families of room creation code, through their edge cases: guards' idle sprites and
// return points, lights' defaults, doors with a missing half, the room's audio on a return, the
// kill-count conversation, the hidden player start, message boxes and lore pages.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/boot/BootGame.h"
#include "game/rooms/Families.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

// Checks room set-up helpers by running them as scripts on instances of a loaded game, with an eye
// to options left out, a door half that is noone and paths that cannot be followed. The wrappers
// turn plain script arguments into the helpers' structs, enums and optionals. Every test calls
// LoadGame itself before it creates anything, which leaves room to change the window size first.
// SetPlayingAudio then raises the flags that make the audio helper swap tracks. Run does not look
// at script errors, so a test that cares about them reads LastError itself.
KW_INSTANCE_VARS(sprite_list_idle, door_left, door_right);
KW_FUNCTIONS(ds_list_create, ds_list_add);

// Stand-ins for the objects' Create events the families rely on (the generic light's is its own).
KW_EVENT(obj_fam_actor, Create_0) {
  // Four idle sprites, one per facing: entry 0 is 20 and entry 3 is 23. The guard and
  // hidden-player tests read their expected sprite_index from this list.
  sprite_list_idle = ds_list_create();
  ds_list_add(sprite_list_idle, 20, 21, 22, 23);
}

// Each family as a script the tests run on an instance.
KW_SCRIPT(fam_posted) {
  posted_guard_setup(argument[0], argument[1], argument[2] == 1 ? PostedExtra::NoEnergy : PostedExtra::None);
  return 0;
}
KW_SCRIPT(fam_patrol) {
  // Only the path is set at first. The position and its place in the order keep the struct's
  // defaults unless the arguments below ask for something else.
  PatrolGuard patrol{argument[0]};
  if (!argument[1].is_undefined()) patrol.position = argument[1];
  if (argument[2] == 1) patrol.at = PathPositionAt::Last;
  patrol_guard_setup(patrol);
  return 0;
}
KW_SCRIPT(fam_light_alpha) {
  // The first parameter is the colour and the second the alpha; nullopt leaves that one at the
  // light's own default.
  light_tint_setup(std::nullopt, argument[0]);
  return 0;
}
KW_SCRIPT(fam_light_color) {
  light_tint_setup(argument[0], std::nullopt);
  return 0;
}
KW_SCRIPT(fam_door) {
  // Left half, right half and then the sprite of the door itself.
  door_sprite_setup(903, 904, 920);
  return 0;
}
KW_SCRIPT(fam_mission_audio) {
  // Music is swapped at once, while sound and ambience go through a fade; levelLast covers the
  // write of current_level.
  room_audio_setup({.music = RoomAudio::Music::Immediate, .musicTrack = 180, .soundBlock = true, .ambience = 225,
                    .centre = true, .levelLast = true});
  return 0;
}
KW_SCRIPT(fam_kills) {
  kill_count_dialogue_setup({.low = "level1_kill_low", .medium = "level1_kill_med", .high = "level1_kill_high"});
  return 0;
}
KW_SCRIPT(fam_player_hidden) {
  player_start_setup(270, true);
  return 0;
}
KW_SCRIPT(fam_lore) {
  lore_excerpt_setup("First part.", "Second part.", "[Excerpt From Local Newspaper]");
  return 0;
}
KW_SCRIPT(fam_fade) {
  // Each flag is a pair of a variable name and the value to store under it, so one 0 and one 1
  // show that the value is really used.
  fade_timer_setup({.dimDelay = 60, .flags = {{"dim_music_flag", 0}, {"dim_sound_flag", 1}}, .healthEnergy = true,
                    .cancelAlarm0 = true});
  return 0;
}

namespace test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Fixture that loads the game on request instead of in SetUp, because the display size has to be
// chosen before LoadGame runs.
class FamiliesTest : public BootGameTest {
 protected:
  // Call once at the start of a test, after any change to windowW or windowH. A failed load ends
  // only this method, since ASSERT returns from the function it stands in.
  void LoadGame() {
    StandInDisplay();
    for (const char* o : {"obj_fam_actor", "obj_generic_light", "obj_door_half", "obj_player_parent"}) {
      game.AddObject({o});
    }
    // The door controller has its own handlers now: the family needs only its variables.
    game.AddObject(TestObject("obj_door", "", false, false));
    for (const char* s : {"mouse_set_real", "fam_posted", "fam_patrol", "fam_light_alpha", "fam_light_color",
                          "fam_door", "fam_mission_audio", "fam_kills", "fam_player_hidden", "fam_lore", "fam_fade"}) {
      game.AddScript(s);
    }
    for (const char* name : {"audio_stop_sound", "audio_play_sound_on", "audio_emitter_gain"}) game.StandIn(name);
    ASSERT_TRUE(game.Load());
    game.Start();
  }
  // The audio globals as a mission in play leaves them, every dim flag up.
  void SetPlayingAudio() {
    // The values are distinct so that checks can tell them apart: emitters 1, 2 and 3, old tracks
    // 187 and 188, and level 9 where the helper must write 0. The two volumes multiply to a gain
    // of 0.25.
    for (const auto& [name, v] : std::vector<std::pair<const char*, double>>{
             {"dim_music", 1}, {"dim_sound", 1}, {"dim_ambience", 1}, {"music_track", 187}, {"ambience_track", 188},
             {"music_em", 1}, {"sound_em", 2}, {"ambience_em", 3}, {"music_volume_def", 0.5},
             {"music_volume_scalar", 0.5}, {"current_level", 9}}) {
      game.SetGlobal(name, v);
    }
  }
  // Hands back the script's result and checks nothing else.
  Value Run(const std::string& family, CInstance* self, const std::vector<Value>& arguments = {}) {
    return game.RunScript(family, arguments, self);
  }
};

TEST_F(FamiliesTest, APostedGuardShowsTheIdleSpriteOfItsIndex) {
  LoadGame();
  struct Case {
    double angle, index, sprite;
  };
  // The first four cases pair each angle with its usual index. The last one, angle 270 with index
  // 1, must show 21 and so proves that the sprite follows the index and not the angle.
  for (const Case c : {Case{0, 0, 20}, Case{90, 1, 21}, Case{180, 2, 22}, Case{270, 3, 23}, Case{270, 1, 21}}) {
    CInstance* guard = game.Create("obj_fam_actor");
    // Raised beforehand to show that the plain option leaves it alone.
    game.Set(guard, "energy_flag", 1);
    Run("fam_posted", guard, {c.angle, c.index, 0});
    EXPECT_EQ(V(guard, "move_angle"), c.angle);
    EXPECT_EQ(guard->sprite_index, c.sprite) << c.angle;
    EXPECT_EQ(V(guard, "energy_flag"), 1);
  }
  CInstance* guard = game.Create("obj_fam_actor");
  Run("fam_posted", guard, {270, 3, 1});
  EXPECT_EQ(V(guard, "energy_flag"), 0) << "the energy option";
}

TEST_F(FamiliesTest, APatrolsReturnPointIsItsPathsFirstPointInBothOrders) {
  LoadGame();
  const Value path = game.Call("path_add");
  game.Call("path_add_point", {path, 100, 50, 100});
  game.Call("path_add_point", {path, 300, 50, 100});
  game.Call("path_add_point", {path, 300, 250, 100});
  // Sets the path position before or after the other statements; the return point must come out
  // the same either way.
  for (double last : {0.0, 1.0}) {
    CInstance* guard = game.Create("obj_fam_actor", 7, 9);
    game.Set(guard, "move_speed_def", 3);
    Run("fam_patrol", guard, {path, 0.5, last});
    // The return point is the path's start at 100, 50, neither the placed 7, 9 nor a point halfway
    // along the path.
    EXPECT_EQ(V(guard, "return_x"), 100) << "path_position set " << (last ? "last" : "first");
    EXPECT_EQ(V(guard, "return_y"), 50);
    EXPECT_EQ(V(guard, "patrol_path"), path.real());
    EXPECT_EQ(V(guard, "move_angle"), 0);
    EXPECT_EQ(guard->x, 100) << "not moved by the path position";
    EXPECT_DOUBLE_EQ(game.Call("variable_instance_get", {guard->id, "path_position"}).real(), 0.5);
    // With a move_speed_def of 3 the patrol still runs at 1, so it does not walk at full move
    // speed.
    EXPECT_DOUBLE_EQ(game.Call("variable_instance_get", {guard->id, "path_speed"}).real(), 1);
  }
}

// A path that names no path, or one without length, ends at once: the guard keeps its placed
// position as its return point and the later path position moves nothing.
TEST_F(FamiliesTest, APatrolOnAMissingOrEmptyPathStaysWherePlaced) {
  LoadGame();
  const Value empty = game.Call("path_add");
  // Two identical points make a path that exists but has length 0, which is a different case from
  // the unknown index 9999.
  game.Call("path_add_point", {empty, 100, 50, 100});
  game.Call("path_add_point", {empty, 100, 50, 100});
  for (const Value& path : {Value(9999), empty}) {
    SCOPED_TRACE(testing::Message() << "path " << path.real());
    CInstance* guard = game.Create("obj_fam_actor", 7, 9);
    game.Set(guard, "move_speed_def", 3);
    Run("fam_patrol", guard, {path, 0.5, 0});
    EXPECT_EQ(game.LastError(), "");
    EXPECT_EQ(V(guard, "return_x"), 7);
    EXPECT_EQ(V(guard, "return_y"), 9);
    // An index of -1 means that the instance follows no path.
    EXPECT_EQ(game.Call("variable_instance_get", {guard->id, "path_index"}).real(), -1);
    // One step is needed to prove it: a path still active at position 0.5 would move the guard
    // only when the game advances.
    game.Step();
    EXPECT_EQ(guard->x, 7);
    EXPECT_EQ(guard->y, 9);
    game.Call("instance_destroy", {guard->id});
  }
}

TEST_F(FamiliesTest, ALightKeepsTheDefaultItsEntryDoesNotSet) {
  LoadGame();
  CInstance* dim = game.Create("obj_generic_light");
  Run("fam_light_alpha", dim, {0.2});
  EXPECT_EQ(V(dim, "alpha"), 0.2);
  // White, with all three channels at 255.
  EXPECT_EQ(V(dim, "color"), 16777215);
  CInstance* blue = game.Create("obj_generic_light");
  // Colours are packed as red + green * 256 + blue * 65536, here 88 + 43264 + 15990784 = 16034136.
  Run("fam_light_color", blue, {88 + 169 * 256 + 244 * 65536});
  EXPECT_EQ(V(blue, "color"), 88 + 169 * 256 + 244 * 65536);
  EXPECT_EQ(V(blue, "alpha"), 0.6);
}

TEST_F(FamiliesTest, ADoorHalfThatIsNooneIsSkipped) {
  LoadGame();
  CInstance* door = game.Create("obj_door");
  CInstance* right = game.Create("obj_door_half");
  // The left half is missing while the right one exists, so the helper has to skip one and still
  // dress the other.
  game.Set(door, "door_left", noone);
  game.Set(door, "door_right", right->id);
  Run("fam_door", door);
  EXPECT_EQ(right->sprite_index, 904);
  // Both sprite numbers are stored on the door, even the one for the half that is missing.
  EXPECT_EQ(V(door, "left_door_sprite"), 903);
  EXPECT_EQ(V(door, "right_door_sprite"), 904);
  EXPECT_EQ(door->sprite_index, 920);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(FamiliesTest, ReturningToAPlayingRoomKeepsItsAudioAndStillSetsTheLevel) {
  LoadGame();
  CInstance* self = game.Create("obj_fam_actor");
  game.SetGlobal("dim_music", 0);
  game.SetGlobal("current_level", 3);
  game.SetGlobal("music_track", 180);
  Run("fam_mission_audio", self);
  // Calls without a name covers every recorded function, so a stray stop, play, gain or mouse call
  // fails here.
  EXPECT_THAT(game.Calls(), IsEmpty()) << "no audio call and no mouse move";
  EXPECT_EQ(G("current_level"), 0) << "the room's index (rm_test is room 0), written by the member's last statement";
  EXPECT_EQ(G("music_track"), 180);
}

TEST_F(FamiliesTest, AMissionRoomSwapsItsTracksWhenAskedTo) {
  LoadGame();
  CInstance* self = game.Create("obj_fam_actor");
  SetPlayingAudio();
  Run("fam_mission_audio", self);
  // The old music is stopped before the old ambience.
  EXPECT_THAT(Numbers("audio_stop_sound"), ElementsAre(ElementsAre(187), ElementsAre(188)));
  // The arguments are emitter, track, loop and priority: music goes to emitter 1 and ambience to
  // emitter 3, both looping.
  EXPECT_THAT(Numbers("audio_play_sound_on"), ElementsAre(ElementsAre(1, 180, 1, 300), ElementsAre(3, 225, 1, 300)));
  // Music starts at its full gain, 0.5 * 0.5 = 0.25. Sound and ambience start silent because they
  // fade in, which the flags below confirm.
  EXPECT_THAT(Numbers("audio_emitter_gain"), ElementsAre(ElementsAre(1, 0.25), ElementsAre(2, 0), ElementsAre(3, 0)));
  EXPECT_EQ(G("music_fade_in"), 0);
  EXPECT_EQ(G("sound_fade_in"), 1);
  EXPECT_EQ(G("ambience_fade_in"), 1);
  EXPECT_EQ(G("dim_music"), 0);
  EXPECT_EQ(G("dim_sound"), 0);
  EXPECT_EQ(G("dim_ambience"), 0);
  EXPECT_THAT(Numbers("window_mouse_set"), ElementsAre(ElementsAre(960, 540)));
  EXPECT_EQ(G("current_level"), 0) << "the room's index";
}

// The halves are real divisions: a window of odd size puts the mouse on a half pixel.
TEST_F(FamiliesTest, AnOddSizedWindowCentresTheMouseOnAHalfPixel) {
  // Set before LoadGame so that the game starts with this size. 1365 / 2 is 682.5 and 767 / 2 is
  // 383.5; integer division would give 682 and 383.
  windowW = 1365;
  windowH = 767;
  LoadGame();
  CInstance* self = game.Create("obj_fam_actor");
  SetPlayingAudio();
  Run("fam_mission_audio", self);
  EXPECT_EQ(game.LastError(), "");
  EXPECT_THAT(Numbers("window_mouse_set"), ElementsAre(ElementsAre(682.5, 383.5)));
  // The globals must hold the same half pixels that were sent to the window.
  EXPECT_EQ(G("Mouse_X"), 682.5);
  EXPECT_EQ(G("Mouse_Y"), 383.5);
}

TEST_F(FamiliesTest, TheKillCountPicksTheConversation) {
  LoadGame();
  roomName = "rm_2_0";
  const Value kills = game.Call("ds_list_create");
  game.SetGlobal("kills_list", kills);
  struct Case {
    double count;
    const char* section;
  };
  // 0 is low, 1 to 4 is medium and 5 is high. 4.000001 still counts as 4 because GameMaker
  // compares numbers with a small tolerance, so a plain C++ comparison with 4 would pick the wrong
  // conversation.
  for (const Case c : {Case{0, "level1_kill_low"}, Case{1, "level1_kill_med"}, Case{4, "level1_kill_med"},
                       Case{4.000001, "level1_kill_med"}, Case{5, "level1_kill_high"}}) {
    // The list is emptied and filled again, not recreated, so the handle in kills_list stays
    // valid.
    game.Call("ds_list_clear", {kills});
    // The count under test sits at index 1 between two 99s; reading a neighbour by mistake would
    // select the high conversation.
    game.Call("ds_list_add", {kills, 99, c.count, 99});
    CInstance* talk = game.Create("obj_fam_actor");
    Run("fam_kills", talk);
    EXPECT_STREQ(game.Get(talk, "section").text(), c.section) << c.count;
  }
}

TEST_F(FamiliesTest, TheHiddenPlayerStartCentresTheMouseOnlyWithKeyboardAndMouse) {
  LoadGame();
  for (double controller : {0.0, 1.0}) {
    game.SetGlobal("controller", controller);
    CInstance* player = game.Create("obj_fam_actor");
    game.Set(player, "image_speed_def", 0.6);
    // A starting count, since the first pass has already recorded a mouse move when the second
    // begins.
    const size_t moves = game.Calls("window_mouse_set").size();
    Run("fam_player_hidden", player);
    EXPECT_EQ(game.Calls("window_mouse_set").size() - moves, controller == 0 ? 1u : 0u);
    EXPECT_EQ(V(player, "move_angle"), 270);
    // Angle 270 gives entry 3 of the idle list, which is 23.
    EXPECT_EQ(player->sprite_index, 23);
    EXPECT_FALSE(player->HasFlag(INSTANCE_VISIBLE));
    EXPECT_EQ(V(player, "state"), 13);
    // Compared as a float, because 0.6 has no exact binary form and its float and double values
    // differ.
    EXPECT_FLOAT_EQ(player->image_speed, 0.6f);
  }
}

TEST_F(FamiliesTest, ALorePageJoinsItsPartsWithAnEmptyLine) {
  LoadGame();
  CInstance* page = game.Create("obj_fam_actor");
  Run("fam_lore", page);
  // The separating line is not quite empty: it holds a single space between the two line breaks.
  EXPECT_STREQ(game.Get(page, "_string").text(), "First part.\n \nSecond part.");
  EXPECT_STREQ(game.Get(page, "_title").text(), "[Excerpt From Local Newspaper]");
}

TEST_F(FamiliesTest, AFadeTimerWritesItsStatementsInOrder) {
  LoadGame();
  CInstance* fade = game.Create("obj_fam_actor");
  // A running alarm, so that -1 at the end shows it was cancelled and not merely never set.
  fade->SetAlarm(0, 40);
  Run("fam_fade", fade);
  EXPECT_EQ(V(fade, "dim_delay"), 60);
  EXPECT_EQ(V(fade, "dim_music_flag"), 0);
  EXPECT_EQ(V(fade, "dim_sound_flag"), 1);
  EXPECT_EQ(V(fade, "health_energy_flag"), 1);
  EXPECT_EQ(Alarm(fade, 0), -1);
}

}  // namespace
}  // namespace test
}  // namespace xyl
