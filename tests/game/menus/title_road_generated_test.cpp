// The title menu of the generated game in one run, as a player goes back to it: a checkpoint saved
// on a floor, the pause menu's way back (room 1, the logos skipped) and Continue, twice, with a new
// game over the saved one (through the confirmation) in between. Each Continue puts Ziv back on the
// saved node with the saved health; the new game in between leaves the save to the next Continue.
// Random keys and pointer moves on the title and its confirmation keep one of the two in control.
#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "game/data/GeneratedGame.h"
#include "runner/IO/IO_Input.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "runner/Room/CRoom.h"
#include "testkit/GameHarness.h"
#include "testkit/SurfaceStandIns.h"

namespace xyl::test {
namespace title_road_generated_test {

constexpr int kEnter = 13;

class TitleRoadGenerated : public GameTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(WriteGeneratedGame(scratch.File("data.win")));
    for (const char* f : {"audio_play_sound_on", "audio_stop_sound", "audio_emitter_gain", "draw_surface_stretched_ext"})
      game.StandIn(f);
    ASSERT_TRUE(game.LoadFile(scratch.File("data.win"))) << game.LastError();
    StandInSurfaces(game);
    IO_ResetAll();
    game.Start();
  }
  CInstance* Player() const {
    const std::vector<CInstance*> p = game.Instances("obj_player_parent");
    return p.empty() ? nullptr : p[0];
  }
  // A step with the GUI drawing of the menus and the fades, which drives their hand-overs.
  void Frame() {
    game.Step();
    for (CInstance* m : game.Instances("obj_menu_parent")) game.RunEvent(m, EVENT_DRAW, 64);
    for (CInstance* d : game.Instances("obj_dim")) game.RunEvent(d, EVENT_DRAW, 64);
  }
  bool FramesUntilRoom(int room, int most) {
    for (int i = 0; i < most && CurrentRoomIndex != room; ++i) Frame();
    return CurrentRoomIndex == room;
  }
  // A menu row chosen with the keys: Enter pressed in one frame, released in the next.
  void Choose(const char* menu, int row) {
    CInstance* m = game.Instances(menu).at(0);
    game.Set(m, "mouse_active", 0);
    game.Set(m, "mpos", row);
    IO_PostKeyDown(kEnter, false);
    Frame();
    IO_PostKeyUp(kEnter);
    Frame();
  }
  // The pause menu's way back: room 1, then the title menu once it has faded in. With
  // `restartGame` the game restarts instead, as a conversation's closing fade does.
  void BackToTheTitle() {
    if (restartGame) {
      game.Call("game_restart");
      Frame();
    } else {
      game.Call("room_goto", {1});
    }
    ASSERT_TRUE(FramesUntilRoom(4, 600));
    for (int i = 0; i < 110; ++i) Frame();
  }
  void ContinueToTheNode() {
    ASSERT_NO_FATAL_FAILURE(BackToTheTitle());
    Choose("obj_start_menu", 1);
    ASSERT_TRUE(FramesUntilRoom(floor, 300));
    for (int i = 0; i < 30; ++i) Frame();
    ASSERT_NE(Player(), nullptr);
    EXPECT_EQ(Player()->object_index, 55);
    EXPECT_EQ(Player()->x, nodeX);
    EXPECT_EQ(Player()->y, nodeY);
    EXPECT_EQ(game.Get(Player(), "hp").real(), savedHp);
  }
  // Ziv saved on the first node of chapter 5's first floor, by a new game from the level select.
  void SaveOnTheNode() {
    ASSERT_TRUE(FramesUntilRoom(4, 1000)) << "the start-up road";
    floor = GeneratedRoomIndex("rm_5_1");
    ASSERT_NO_FATAL_FAILURE(StartLevelThroughSelect(game, floor, 55));
    ASSERT_TRUE(FramesUntilRoom(floor, 10));
    for (int i = 0; i < 5; ++i) Frame();
    CInstance* node = game.Instances("obj_checkpoint_parent").at(0);
    for (CInstance* e : game.Instances("obj_enemy_parent")) game.Set(e, "state", 178);  // calm
    game.Set(Player(), "hp", 31);
    for (int s = 0; s < 40 && game.Get(node, "activated").real() == 0; ++s) {
      Player()->SetPosition(node->x, node->y);
      game.Step();
    }
    ASSERT_EQ(game.Get(node, "activated").real(), 1);
    nodeX = node->x;
    nodeY = node->y;
    savedHp = game.Get(Player(), "hp").real();
  }
  testkit::ScratchDir scratch{"title_road_generated"};
  bool restartGame = false;
  int floor = -1;
  double nodeX = 0, nodeY = 0, savedHp = 0;
};

TEST_F(TitleRoadGenerated, ContinueTwiceWithANewGameBetweenPutsZivBackOnTheSavedNode) {
  ASSERT_NO_FATAL_FAILURE(SaveOnTheNode());

  ASSERT_NO_FATAL_FAILURE(ContinueToTheNode());
  game.Set(Player(), "hp", 3);

  // New Game over the saved game: the confirmation's first row confirms.
  ASSERT_NO_FATAL_FAILURE(BackToTheTitle());
  Choose("obj_start_menu", 0);
  for (int i = 0; i < 20; ++i) Frame();
  ASSERT_EQ(game.Get(game.Instances("obj_confirm_menu").at(0), "active").real(), 1);
  Choose("obj_confirm_menu", 0);
  ASSERT_TRUE(FramesUntilRoom(5, 300));
  EXPECT_EQ(game.Global("character").real(), 54);

  ASSERT_NO_FATAL_FAILURE(ContinueToTheNode());
  EXPECT_EQ(game.LastError(), "");
}

// A restart of the game keeps the globals and runs the persistent controller's Create again, and the
// saved game and the settings are read back from their files: Continue still puts Ziv back on the
// node with the saved health, and the settings in force before the restart stay in force.
TEST_F(TitleRoadGenerated, AfterARestartOfTheGameContinuePutsZivBackOnTheSavedNode) {
  ASSERT_NO_FATAL_FAILURE(SaveOnTheNode());
  // Settings changed and saved in play, as the pause menu's settings write them.
  game.RunScript("game_settings_write", {"music_volume", 0.3});
  game.RunScript("game_settings_write", {"kb+m_up", "I"});
  game.RunScript("game_settings_save");
  game.Set(Player(), "hp", 3);
  Frame();
  restartGame = true;
  ASSERT_NO_FATAL_FAILURE(ContinueToTheNode());
  EXPECT_EQ(game.Global("music_volume_scalar").real(), 0.3);
  EXPECT_EQ(game.Global("up_keyboard").real(), 'I');
  EXPECT_EQ(game.Instances("obj_persist").size(), 1u);
  EXPECT_EQ(game.LastError(), "");
}

// Random runs of keys, key releases and pointer moves on the title menu and its confirmation, with a
// saved game present (the accept keys are held back while Settings or Quit Game is highlighted):
// in every frame exactly one of the two menus has control, nothing raises a runtime error, and the
// only ways out are a new game's first room and the saved floor.
TEST_F(TitleRoadGenerated, RandomInputOnTheTitleAndItsConfirmationKeepsOneMenuInControl) {
  ASSERT_NO_FATAL_FAILURE(SaveOnTheNode());
  const int kKeys[] = {kEnter, 32, 38, 40, 87, 83};
  for (unsigned seed = 0; seed < 20; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    ASSERT_NO_FATAL_FAILURE(BackToTheTitle());
    CInstance* title = game.Instances("obj_start_menu").at(0);
    std::vector<int> held;
    for (int f = 0; f < 1200 && CurrentRoomIndex == 4; ++f) {
      const bool acceptHeld = game.Get(title, "active").real() == 1 && game.Get(title, "mpos").real() >= 2;
      for (size_t k = 0; k < held.size();) {
        const bool accept = held[k] == kEnter || held[k] == 32;
        if (rng() % 3 == 0 && !(accept && acceptHeld)) {
          IO_PostKeyUp(held[k]);
          held.erase(held.begin() + static_cast<long>(k));
        } else {
          ++k;
        }
      }
      if (acceptHeld) {
        IO_PostKeyDown(38, false);
        held.push_back(38);
      } else if (rng() % 3 == 0) {
        held.push_back(kKeys[rng() % std::size(kKeys)]);
        IO_PostKeyDown(held.back(), false);
      } else if (rng() % 4 == 0) {
        IO_PostMouseMove(static_cast<int>(rng() % 1920), static_cast<int>(rng() % 1080));
      }
      Frame();
      if (CurrentRoomIndex != 4) break;
      int inControl = 0;
      for (CInstance* m : game.Instances("obj_menu_parent")) {
        if (game.Get(m, "active").real() != 1) continue;
        ++inControl;
        EXPECT_TRUE(m->object_index == 258 || m->object_index == 248) << "frame " << f;
      }
      ASSERT_EQ(inControl, 1) << "frame " << f;
    }
    for (int k : held) IO_PostKeyUp(k);
    EXPECT_TRUE(CurrentRoomIndex == 4 || CurrentRoomIndex == 5 || CurrentRoomIndex == floor) << CurrentRoomIndex;
    ASSERT_EQ(game.LastError(), "");
  }
}

}  // namespace title_road_generated_test
}  // namespace xyl::test
