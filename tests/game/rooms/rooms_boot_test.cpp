// The boot and menu rooms' creation code, run by the runner at each room start: the story
// position, the two logos and their second pass, the title menu's audio and the first
// mission-end room's controller, actors and message box.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/boot/BootGame.h"
#include "game/rooms/RoomEntriesGame.h"
#include "runner/Room/CRoom.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(sprite_list_idle);
KW_FUNCTIONS(ds_list_create, ds_list_add);

// An actor with an idle sprite per facing, as the game's characters make in their Create.
KW_EVENT(obj_boot_actor, Create_0) {
  sprite_list_idle = ds_list_create();
  // The list position is the facing in quarter turns: a move_angle of 270 goes with position 270 /
  // 90 = 3, which is sprite 33.
  ds_list_add(sprite_list_idle, 30, 31, 32, 33);
}

namespace test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Fixture shared by the boot, logo, menu and mission-end tests; each test passes in just the rooms
// it needs, and a room's place in that list is its index for room_goto.
class BootRoomsTest : public BootGameTest {
 protected:
  void LoadGame(const std::vector<TestRoom>& rooms, bool realRoomChanges = false) {
    StandInDisplay();
    for (const char* name : {"audio_stop_sound", "audio_play_sound_on", "audio_emitter_gain", "draw_set_alpha",
                             "draw_rectangle_color"}) {
      game.StandIn(name);
    }
    if (!realRoomChanges) game.StandIn("room_goto_next");
    for (const char* o : {"obj_first_room_controller", "obj_logo", "obj_dim", "obj_rooms_carrier", "obj_boot_actor"}) {
      game.AddObject({o});
    }
    for (const char* s : {"mouse_set_real", "scr_next_level", "scr_next_room"}) game.AddScript(s);
    for (const TestRoom& r : rooms) game.AddRoom(r);
    ASSERT_TRUE(game.Load());
    // The seeds differ from what the rooms are expected to write, so that a write shows:
    // music_volume starts at 0.1 and must become 0.6 x 0.5 = 0.3 in the title menu, and
    // ambience_volume starts at 0.7 and must drop to 0.
    for (const auto& [name, v] : std::vector<std::pair<const char*, double>>{
             {"show_logo", 1}, {"cycle_menu", 0}, {"dim_music", 0}, {"dim_sound", 1}, {"dim_ambience", 1},
             {"music_track", 179}, {"ambience_track", 220}, {"music_em", 1}, {"sound_em", 2}, {"ambience_em", 3},
             {"music_volume_def", 0.6}, {"music_volume_scalar", 0.5}, {"sound_volume_def", 0.8},
             {"sound_volume_scalar", 0.25}, {"music_fade_in", 1}, {"sound_fade_in", 1}, {"ambience_fade_in", 0},
             {"music_volume", 0.1}, {"ambience_volume", 0.7}, {"current_level", 0}, {"current_act", 0},
             {"current_room", 0}}) {
      game.SetGlobal(name, v);
    }
  }
  // Gives an empty string when the current index has no room or the room has no name, so a
  // comparison fails instead of reading through null.
  static std::string RoomName() {
    const CRoomClass* definition = Room_Get(CurrentRoomIndex);
    return definition != nullptr && definition->name != nullptr ? definition->name : "";
  }
};

TEST_F(BootRoomsTest, TheFirstRoomWritesTheStoryPositionOnEveryPass) {
  LoadGame({TestRoom("rm_first_room", {WithCode("obj_first_room_controller", "rm_first_room", 0)}),
            TestRoom("rm_other")});
  game.Start();
  for (int pass = 0; pass < 2; ++pass) {
    EXPECT_EQ(G("current_level"), 4);
    EXPECT_EQ(G("current_act"), 4);
    EXPECT_EQ(G("current_room"), 4);
    // Overwriting the position with 9 before leaving means the second pass finds 4 only if the
    // creation code ran again on return.
    for (const char* g : {"current_level", "current_act", "current_room"}) game.SetGlobal(g, 9);
    game.Call("room_goto", {1});
    game.Step();
    game.Call("room_goto", {0});
    game.Step();
  }
}

TEST_F(BootRoomsTest, TheFirstLogoRoomSetsItsPictureAndAShortWaitAtBlack) {
  LoadGame({TestRoom("rm_logo", {WithCode("obj_logo", "rm_logo", 0)}, {"Instances", "controllers"})});
  game.Start();
  CInstance* logo = game.Instances("obj_logo").at(0);
  EXPECT_EQ(V(logo, "logo_sprite"), 960);
  // At a room_speed of 60 this is 60 x 0.5 = 30 steps; the second logo's 60 x 1.5 gives 90.
  EXPECT_EQ(V(logo, "alarm_time"), 30) << "room_speed x 0.5";
  // The first logo must leave the flag set, because the second one still reads it.
  EXPECT_EQ(G("show_logo"), 1);
}

TEST_F(BootRoomsTest, TheSecondLogoRoomShowsItsLogoOnceAndClearsShowLogo) {
  LoadGame({TestRoom("rm_logo2", {WithCode("obj_logo", "rm_logo2", 0)}, {"Instances", "controllers"})});
  game.Start();
  CInstance* logo = game.Instances("obj_logo").at(0);
  EXPECT_EQ(V(logo, "logo_sprite"), 961);
  EXPECT_EQ(V(logo, "alarm_time"), 90) << "left at the card's room_speed x 1.5";
  EXPECT_EQ(G("show_logo"), 0);
  EXPECT_THAT(game.Calls("room_goto_next"), IsEmpty()) << "its Create read show_logo before the entry cleared it";
}

TEST_F(BootRoomsTest, ALaterPassSkipsBothLogosWithoutAFade) {
  LoadGame({TestRoom("rm_first_room"),
            TestRoom("rm_logo", {WithCode("obj_logo", "rm_logo", 0)}, {"Instances", "controllers"}),
            TestRoom("rm_logo2", {WithCode("obj_logo", "rm_logo2", 0)}, {"Instances", "controllers"}),
            TestRoom("rm_start_menu")},
           true);
  game.Start();
  // Cleared while the game is in the empty first room, before any logo is created, as the flag
  // would stand after a first showing.
  game.SetGlobal("show_logo", 0);
  game.Call("room_goto", {1});
  std::vector<std::string> rooms;
  // Each step completes one room change, so the names show one room per step; the fourth step
  // proves that the menu is where the chain stops.
  for (int i = 0; i < 4; ++i) {
    game.Step();
    rooms.push_back(RoomName());
    EXPECT_THAT(game.Instances("obj_dim"), IsEmpty());
  }
  EXPECT_THAT(rooms, ElementsAre("rm_logo", "rm_logo2", "rm_start_menu", "rm_start_menu"));
}

TEST_F(BootRoomsTest, TheTitleMenuAlwaysRestartsItsMusicAndFadesTheAmbienceIn) {
  LoadGame({TestRoom("rm_start_menu", {WithCode("obj_rooms_carrier", "rm_start_menu", 0)})});
  game.Start();
  // These are the seeded tracks, stopped although dim_music is 0: the menu does not wait to be
  // asked, unlike the mission-end room.
  EXPECT_THAT(Numbers("audio_stop_sound"), ElementsAre(ElementsAre(179), ElementsAre(220)));
  // The arguments are emitter, sound, loop flag and priority. Music on emitter 1 and ambience on 3
  // loop, while the sound on emitter 2 plays once.
  EXPECT_THAT(Numbers("audio_play_sound_on"),
              ElementsAre(ElementsAre(1, 187, 1, 300), ElementsAre(2, 189, 0, 300), ElementsAre(3, 188, 1, 300)));
  // Gains are level times scalar: 0.6 x 0.5 = 0.3 for music and 0.8 x 0.25 = 0.2 for sound.
  // Ambience starts at 0 because it is the one that fades in.
  EXPECT_THAT(Numbers("audio_emitter_gain"), ElementsAre(ElementsAre(1, 0.3), ElementsAre(2, 0.2), ElementsAre(3, 0)));
  EXPECT_EQ(G("music_track"), 187);
  EXPECT_EQ(G("ambience_track"), 188);
  EXPECT_DOUBLE_EQ(G("music_volume"), 0.3);
  EXPECT_DOUBLE_EQ(G("sound_volume"), 0.2);
  EXPECT_EQ(G("ambience_volume"), 0);
  EXPECT_EQ(G("music_fade_in"), 0) << "no fade for the music";
  EXPECT_EQ(G("sound_fade_in"), 0);
  EXPECT_EQ(G("ambience_fade_in"), 1);
  EXPECT_EQ(G("dim_music"), 0);
  EXPECT_EQ(G("dim_sound"), 0);
  EXPECT_EQ(G("dim_ambience"), 0);
  EXPECT_THAT(game.Calls("window_mouse_set"), IsEmpty());
}

TEST_F(BootRoomsTest, TheMissionEndRoomSilencesTheAudioOnlyWhenAsked) {
  LoadGame({TestRoom("rm_before"), TestRoom("rm_init", {WithCode("obj_rooms_carrier", "rm_init", 0)})});
  game.Start();
  for (double dim : {0.0, 1.0}) {
    SCOPED_TRACE(dim);
    game.SetGlobal("dim_music", dim);
    // Set again on both passes, since the silencing pass clears it. The level is also put back to
    // 0, so that the 1 expected below must come from this entry.
    game.SetGlobal("dim_sound", 1);
    game.SetGlobal("current_level", 0);
    const size_t calls = game.Calls().size();
    game.Call("room_goto", {1});
    game.Step();
    CInstance* controller = game.Instances("obj_rooms_carrier").at(0);
    EXPECT_EQ(G("current_level"), 1) << "the room's index";
    EXPECT_EQ(Alarm(controller, 2), 5);
    if (dim == 0) {
      EXPECT_EQ(game.Calls().size(), calls) << "music and ambience keep playing; the mouse stays";
      EXPECT_EQ(G("dim_sound"), 1);
    } else {
      // Numbers covers the whole run, yet the lists hold this pass alone, because the pass before
      // it added no calls.
      EXPECT_THAT(Numbers("audio_stop_sound"), ElementsAre(ElementsAre(179), ElementsAre(220)));
      // The order counts here: ambience on emitter 3 is silenced before music on emitter 1, and
      // the gain of sound emitter 2 is left alone.
      EXPECT_THAT(Numbers("audio_emitter_gain"), ElementsAre(ElementsAre(3, 0), ElementsAre(1, 0)));
      EXPECT_THAT(game.Calls("audio_play_sound_on"), IsEmpty()) << "no new tracks";
      EXPECT_EQ(G("music_volume"), 0);
      EXPECT_EQ(G("ambience_volume"), 0);
      EXPECT_EQ(G("dim_music"), 0);
      EXPECT_EQ(G("dim_sound"), 0);
      EXPECT_EQ(G("dim_ambience"), 0);
      EXPECT_THAT(Numbers("window_mouse_set"), ElementsAre(ElementsAre(960, 540)));
      EXPECT_EQ(G("music_track"), 179) << "the tracks keep their numbers";
    }
    // Back to the empty room, so that the next pass enters the mission-end room afresh and its
    // creation code runs again.
    game.Call("room_goto", {0});
    game.Step();
  }
}

TEST_F(BootRoomsTest, TheMissionEndRoomsActorsFaceDown) {
  LoadGame({TestRoom("rm_init", {WithCode("obj_boot_actor", "rm_init", 1), WithCode("obj_boot_actor", "rm_init", 3)})});
  game.Start();
  const auto actors = game.Instances("obj_boot_actor");
  ASSERT_EQ(actors.size(), 2u);
  for (CInstance* actor : actors) {
    EXPECT_EQ(V(actor, "move_angle"), 270);
    // Position 3 of the list made in Create; the sprite has to follow the angle that the entry
    // sets.
    EXPECT_EQ(actor->sprite_index, 33);
  }
  // Instances come in the order of the room's entries, so the second actor is the one made by
  // entry 3.
  EXPECT_EQ(V(actors[1], "energy_flag"), 0) << "entry 3's energy option";
}

TEST_F(BootRoomsTest, TheMissionEndRoomsBoxHoldsThePauseAndCodexHints) {
  LoadGame({TestRoom("rm_init", {WithCode("obj_rooms_carrier", "rm_init", 2)})});
  game.Start();
  CInstance* box = game.Instances("obj_rooms_carrier").at(0);
  const std::vector<std::string> keyboard = {
      "Well done. You can pause the game by pressing ESCAPE.",
      "You can open your Codex by pressing TAB. Your Codex stores important information, such as ability "
      "descriptions, mission objectives, and the area map.",
      "Find the information on the next floor to complete the mission."};
  // Must match the keyboard texts in number and order, as the box pairs them by position; only the
  // key names differ, and the third text is the same in both.
  const std::vector<std::string> gamepad = {
      "Well done. You can pause the game by pressing START.",
      "You can open your Codex by pressing BACK or SELECT. Your Codex stores important information, such as ability "
      "descriptions, mission objectives, and the area map.",
      "Find the information on the next floor to complete the mission."};
  std::vector<std::string> listed;
  // The keyboard texts are held twice, as a list and as an array, and both must agree; the gamepad
  // texts are only checked in the replacement array.
  for (const Value& v : game.ListItems(game.Get(box, "message_list"))) listed.push_back(v.text());
  EXPECT_EQ(listed, keyboard);
  const Value items = game.Get(box, "message_item");
  const Value replace = game.Get(box, "message_replace_item");
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(std::string(items.at(i).text()), keyboard[static_cast<size_t>(i)]);
    EXPECT_EQ(std::string(replace.at(i).text()), gamepad[static_cast<size_t>(i)]);
  }
  EXPECT_EQ(V(box, "messages_to_write"), 3);
  EXPECT_EQ(std::string(game.Get(box, "message").text()), keyboard[0]);
  // Length of the first message alone, 53 characters here. The text is plain ASCII, so its size in
  // bytes is also its number of characters.
  EXPECT_EQ(V(box, "message_length"), static_cast<double>(keyboard[0].size()));
  EXPECT_EQ(V(box, "hide_ui"), 0);
  for (const char* hud : {"f_draw", "e_draw", "q_draw", "p_draw", "gun_draw", "menu_draw"}) EXPECT_EQ(V(box, hud), 1) << hud;
  EXPECT_EQ(V(box, "replace_text"), 1);
  // Counts the replacement messages, not characters: one for each of the three texts.
  EXPECT_EQ(V(box, "replace_text_length"), 3);
}

}  // namespace
}  // namespace test
}  // namespace xyl
