// The front end and the pause menu of the generated game driven by keys alone, as a player at the
// keyboard drives them: Escape opens the pause menu in a level, the down arrow moves to a row and
// Enter takes it, and one Escape from any settings page behind it resumes play; on the title
// screen "New Game" over a saved game asks first, "Cancel" comes back and "Confirm" begins the
// game four seconds later. Volumes set on the audio page in a level are saved by that Escape and
// played at their full level once play resumes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/rooms/GeneratedRoomsGame.h"

namespace xyl::test {
namespace menus_driven_by_keys_test {

constexpr int kLevelRoom = 12;  // rm_2_0
constexpr int kTitleRoom = 4;
constexpr int kEnter = 13;
constexpr int kEscape = 27;
constexpr int kDown = 40;

class MenusByKeys : public EveryGeneratedRoom {
 protected:
  // Enter let go in the step after the one it went down in: the menus act on the release.
  void Accept() {
    Tap(kEnter);
    game.Step();
  }

  void Down(int times) {
    for (int i = 0; i < times; ++i) {
      Tap(kDown);
      game.Step();
    }
  }

  // From play in a level: Escape, "Settings", then the hub's row (-1 stays on the hub).
  void OpenSettingsPage(int hubRow) {
    Tap(kEscape);
    game.Step(5);
    Down(3);
    Accept();  // "Settings"
    game.Step(30);
    if (hubRow >= 0) {
      Down(hubRow);
      Accept();
      game.Step(30);
    }
  }
};

TEST_F(MenusByKeys, EachPauseRowTakenWithTheKeysInALevel) {
  struct Case {
    int row;
    int room;     // where the game is 150 steps later
    double pause;
    int menu;     // the menu in control then
  };
  const Case cases[] = {{0, kLevelRoom, 0, -1},   // "Resume Game"
                        {1, kLevelRoom, 0, -1},   // "Restart Checkpoint": no checkpoint, the level again
                        {2, kLevelRoom, 0, -1},   // "Restart Level"
                        {3, kLevelRoom, 1, 250},  // "Settings": the hub
                        {4, 1, 1, -1}};           // "Main Menu": room 1 one second after the fade
  ASSERT_NO_FATAL_FAILURE(StartGame());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    ASSERT_NO_FATAL_FAILURE(Enter(kLevelRoom));
    game.Step(60);
    ASSERT_EQ(CurrentRoomIndex, kLevelRoom);
    Tap(kEscape);
    game.Step(5);
    ASSERT_EQ(MenuInControl(), 249);
    EXPECT_EQ(game.Global("pause").real(), 1);
    Down(c.row);
    EXPECT_EQ(game.Get(game.Instances("obj_pause_menu").at(0), "mpos").real(), c.row);
    Accept();
    game.Step(150);
    EXPECT_EQ(CurrentRoomIndex, c.room);
    EXPECT_EQ(game.Global("pause").real(), c.pause);
    EXPECT_EQ(MenuInControl(), c.menu);
    Collect("pause row " + std::to_string(c.row));
  }
  EXPECT_EQ(failures_, "");
}

// "Restart Checkpoint" taken while a conversation is open starts the room again: the world runs,
// the character walks and the camera follows it alone, and the conversation waits to be walked
// into once more, when it opens again.
TEST_F(MenusByKeys, RestartCheckpointDuringAConversationLeavesItWaitingInTheRoomStartedAgain) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  const int room = game.Call("asset_get_index", {"rm_3_0_3"}).int32();
  ASSERT_NO_FATAL_FAILURE(StartLevelAt(room));
  game.SetGlobal("character", 55);
  game.Step();
  ASSERT_EQ(CurrentRoomIndex, room);
  ASSERT_TRUE(WalkIntoConversation(Player(), game.Instances("o_speech_collide").at(0)));
  game.Step(30);
  ASSERT_EQ(game.Global("pause").real(), 1);
  Tap(kEscape);
  game.Step(5);
  ASSERT_EQ(MenuInControl(), 249);
  Down(1);
  Accept();  // "Restart Checkpoint"
  game.Step(150);
  EXPECT_EQ(CurrentRoomIndex, room);
  EXPECT_EQ(MenuInControl(), -1);
  EXPECT_EQ(game.Global("pause").real(), 0);
  const std::vector<CInstance*> talks = game.Instances("o_speech_collide");
  ASSERT_EQ(talks.size(), 1u);
  EXPECT_EQ(game.Get(talks[0], "flag_active").real(), 0);
  CInstance* ziv = Player();
  ASSERT_NE(ziv, nullptr);
  EXPECT_EQ(game.Get(ziv, "state").real(), 0);
  for (CInstance* camera : game.Instances("obj_player_camera")) EXPECT_EQ(game.Get(camera, "dialogue_flag").real(), 0);
  EXPECT_TRUE(WalkIntoConversation(ziv, talks[0]));
  Collect("rm_3_0_3");
  EXPECT_EQ(failures_, "");
}

// Escape on any page the pause menu leads to closes every menu at once, writes the settings file
// and gives the level back; the next Escape pauses again.
TEST_F(MenusByKeys, OneEscapeFromEachSettingsPageResumesAndSaves) {
  struct Case {
    int hubRow;  // -1: the hub itself
    int page;    // the menu in control before the Escape
  };
  const Case cases[] = {{-1, 250},  // the settings hub
                        {0, 251},   // "Language"
                        {1, 253},   // "Game"
                        {2, 255},   // "Controls": keyboard and mouse
                        {3, 252}};  // "Audio"
  ASSERT_NO_FATAL_FAILURE(StartGame());
  const std::string settings =
      game.SaveArea() + "/" + game.Call("string", {game.Global("UserId")}).text() + "/settings.json";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hubRow);
    ASSERT_NO_FATAL_FAILURE(Enter(kLevelRoom));
    game.Step(60);
    OpenSettingsPage(c.hubRow);
    ASSERT_EQ(MenuInControl(), c.page);
    std::filesystem::remove(settings);
    Tap(kEscape);
    game.Step(40);
    EXPECT_EQ(MenuInControl(), -1);
    EXPECT_EQ(game.Global("pause").real(), 0);
    ASSERT_NE(Player(), nullptr);
    EXPECT_EQ(game.Get(Player(), "state").real(), 0);
    EXPECT_TRUE(std::filesystem::exists(settings));
    Tap(kEscape);
    game.Step(5);
    EXPECT_EQ(MenuInControl(), 249);
    Collect("escape from page " + std::to_string(c.page));
  }
  EXPECT_EQ(failures_, "");
}

// Tab on a settings page behind the pause menu opens no tab menu over it: the character stays held
// in the halted level, walks nowhere when Tab is pressed again, and the Escape that resumes play
// lets it go.
TEST_F(MenusByKeys, TabOnASettingsPageLeavesTheCharacterHeldUntilPlayResumes) {
  constexpr int kTab = 9;
  const int pages[] = {-1, 0};  // the hub itself, then "Language"
  ASSERT_NO_FATAL_FAILURE(StartGame());
  for (int hubRow : pages) {
    SCOPED_TRACE(hubRow);
    ASSERT_NO_FATAL_FAILURE(Enter(kLevelRoom));
    game.Step(60);
    CInstance* player = Player();
    ASSERT_NE(player, nullptr);
    OpenSettingsPage(hubRow);
    const int page = MenuInControl();
    ASSERT_NE(page, -1);
    Tap(kTab);
    game.Step(30);
    EXPECT_TRUE(game.Instances("obj_tab_menu_parent").empty()) << "a tab menu over the settings";
    Tap(kTab);  // what closes a tab menu
    game.Step(30);
    const double x = player->x;
    Hold('D', true);
    game.Step(60);
    Hold('D', false);
    EXPECT_EQ(player->x, x) << "the character walked while a menu held the level";
    EXPECT_EQ(MenuInControl(), page);
    Tap(kEscape);
    game.Step(30);
    EXPECT_EQ(MenuInControl(), -1);
    EXPECT_EQ(game.Global("pause").real(), 0);
    Hold('D', true);
    game.Step(60);
    Hold('D', false);
    EXPECT_GT(player->x, x) << "play resumed";
    Collect("tab on page " + std::to_string(page));
  }
  EXPECT_EQ(failures_, "");
}

TEST_F(MenusByKeys, NewGameOverASavedGameAsksCancelReturnsAndConfirmStartsInFourSeconds) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  const std::string dir = game.SaveArea() + "/" + game.Call("string", {game.Global("UserId")}).text();
  std::filesystem::create_directories(dir);
  const std::string saved = R"({"level":"rm_3_0_0"})";
  std::ofstream(dir + "/save.json") << saved;
  game.Call("room_goto", {kTitleRoom});
  game.Step(200);
  ASSERT_EQ(CurrentRoomIndex, kTitleRoom);
  ASSERT_EQ(MenuInControl(), 258);
  CInstance* confirm = game.Instances("obj_confirm_menu").at(0);

  Accept();  // "New Game"
  game.Step(30);
  EXPECT_EQ(MenuInControl(), 248);
  EXPECT_EQ(game.Get(confirm, "mpos").real(), 1);  // "Cancel"
  Accept();
  game.Step(30);
  EXPECT_EQ(MenuInControl(), 258);

  Accept();
  game.Step(30);
  ASSERT_EQ(MenuInControl(), 248);
  Tap(kDown);
  game.Step();
  EXPECT_EQ(game.Get(confirm, "mpos").real(), 0);  // "Confirm"
  Accept();
  int steps = 0;
  while (CurrentRoomIndex == kTitleRoom && steps < 300) {
    game.Step();
    ++steps;
  }
  EXPECT_EQ(CurrentRoomIndex, kFirstLevelRoom);
  EXPECT_GE(steps, 235);
  EXPECT_LE(steps, 240);
  EXPECT_EQ(game.Global("character").real(), 54);
  std::stringstream file;
  file << std::ifstream(dir + "/save.json").rdbuf();
  EXPECT_EQ(file.str(), saved);
  Collect("title");
  EXPECT_EQ(failures_, "");
}

// The audio page behind the pause menu, worked with the keys: the music muted on its label and the
// ambience set to its fifth square hold at a third while paused; the Escape that resumes play puts
// both into "settings.json" and gives every channel its full level at the new volume.
TEST_F(MenusByKeys, VolumesSetOnTheAudioPageInALevelAreSavedAndPlayedOnResume) {
  constexpr int kSpace = 32;
  constexpr int kLeft = 37;
  constexpr int kRight = 39;
  auto press = [&](int key) {
    Tap(key);
    game.Step();
  };
  auto global = [&](const char* name) { return game.Global(name).real(); };
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(Enter(kLevelRoom));
  game.Step(60);
  const double sound = global("sound_volume");
  OpenSettingsPage(3);
  ASSERT_EQ(MenuInControl(), 252);
  Down(1);      // "Music: "
  press(kLeft);  // its label
  press(kSpace);
  EXPECT_EQ(global("music_volume_scalar"), 0);
  Down(1);  // "Ambience: ", on its label too
  for (int i = 0; i < 5; ++i) press(kRight);
  press(kSpace);
  EXPECT_NEAR(global("ambience_volume_scalar"), 0.5, 1e-9);
  game.Step(2);
  EXPECT_NEAR(global("ambience_volume"), global("ambience_volume_def") / 3 * 0.5, 1e-9);
  for (const char* layer : {"music_volume", "music_volume_2", "music_volume_3"}) EXPECT_EQ(global(layer), 0) << layer;

  const std::string settings =
      game.SaveArea() + "/" + game.Call("string", {game.Global("UserId")}).text() + "/settings.json";
  std::filesystem::remove(settings);
  Tap(kEscape);
  game.Step(40);
  ASSERT_EQ(MenuInControl(), -1);
  EXPECT_EQ(global("pause"), 0);
  EXPECT_NEAR(global("ambience_volume"), global("ambience_volume_def") * 0.5, 1e-9);
  for (const char* layer : {"music_volume", "music_volume_2", "music_volume_3"}) EXPECT_EQ(global(layer), 0) << layer;
  EXPECT_EQ(global("sound_volume"), sound);
  std::ifstream file(settings);
  ASSERT_TRUE(file.good());
  std::stringstream text;
  text << file.rdbuf();
  const Value saved = game.Call("json_decode", {text.str().c_str()});
  EXPECT_EQ(game.MapGet(saved, "music_volume").real(), 0) << text.str();
  EXPECT_NEAR(game.MapGet(saved, "ambience_volume").real(), 0.5, 1e-9) << text.str();
  EXPECT_EQ(game.MapGet(saved, "sound_volume").real(), global("sound_volume_scalar")) << text.str();
  Collect("audio page in a level");
  EXPECT_EQ(failures_, "");
}

}  // namespace menus_driven_by_keys_test
}  // namespace xyl::test
