// The pause menu of the generated game under random play: Escape opens and closes it over a
// floor, the keys and the pointer move and choose its rows and those of the settings pages
// reached from it. At every frame at most one menu is in control; a step in which the pause menu
// took input leaves the music and ambience at a third; once no menu is in control and play goes
// on, the game is not paused, the player is not held still and the gains are whole again; no
// surface is left as the draw target and none piles up.
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <random>
#include <vector>

#include "game/data/GeneratedGame.h"
#include "runner/IO/IO_Input.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "runner/Room/CRoom.h"
#include "testkit/GameHarness.h"
#include "testkit/SurfaceStandIns.h"

namespace xyl::test {
namespace pause_road_generated_test {

constexpr int kEscape = 27;
constexpr int kNothingState = 178;

class PauseRoadGenerated : public GameTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(WriteGeneratedGame(scratch.File("data.win")));
    for (const char* f : {"audio_play_sound_on", "audio_stop_sound", "audio_emitter_gain", "draw_surface_stretched_ext"})
      game.StandIn(f);
    ASSERT_TRUE(game.LoadFile(scratch.File("data.win"))) << game.LastError();
    StandInSurfaces(game, surfaces);
    IO_ResetAll();
    game.Start();
  }
  CInstance* Player() const {
    const std::vector<CInstance*> p = game.Instances("obj_player_parent");
    return p.empty() ? nullptr : p[0];
  }
  // A step, then the GUI drawing of the menus (Draw GUI Begin before Draw GUI) and the fades.
  void Frame() {
    game.Step();
    for (CInstance* m : game.Instances("obj_menu_parent")) game.RunEvent(m, EVENT_DRAW, 74);
    for (CInstance* m : game.Instances("obj_menu_parent")) game.RunEvent(m, EVENT_DRAW, 64);
    for (CInstance* d : game.Instances("obj_dim")) game.RunEvent(d, EVENT_DRAW, 64);
  }
  bool FramesUntilRoom(int room, int most) {
    for (int i = 0; i < most && CurrentRoomIndex != room; ++i) Frame();
    return CurrentRoomIndex == room;
  }
  double Global(const char* name) const { return game.Global(name).real(); }
  testkit::ScratchDir scratch{"pause_road_generated"};
  std::shared_ptr<SurfaceTable> surfaces = std::make_shared<SurfaceTable>();
};

TEST_F(PauseRoadGenerated, RandomKeysOverAFloorLeaveOneMenuInControlAndPlayWholeOnceNoneIs) {
  ASSERT_TRUE(FramesUntilRoom(4, 1000)) << "the start-up road";
  const int floor = GeneratedRoomIndex("rm_5_1");
  // Escape often, the rows' keys, never the keys that would walk the player out of the room.
  const int kKeys[] = {kEscape, kEscape, 13, 32, 38, 40, 87, 83};
  for (unsigned seed = 0; seed < 4; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    std::vector<int> held;
    int mouseX = 0, mouseY = 0;
    bool buttonDown = false;
    int idleFrames = 0, checked = 0, entries = 0, lowered = 0;
    for (int f = 0; f < 3000; ++f) {
      if (CurrentRoomIndex != floor) {
        // A restart comes back to the floor through the reload room; the way back to the title
        // is followed by a fresh start on the floor.
        for (int k : held) IO_PostKeyUp(k);
        held.clear();
        if (!FramesUntilRoom(floor, 400)) {
          ASSERT_NO_FATAL_FAILURE(StartLevelThroughSelect(game, floor, 55));
          ASSERT_TRUE(FramesUntilRoom(floor, 10));
        }
        ++entries;
        for (int i = 0; i < 5; ++i) Frame();
        for (CInstance* e : game.Instances("obj_enemy_parent")) game.Set(e, "state", 178);  // calm
        idleFrames = 0;
      }
      for (size_t k = 0; k < held.size();) {
        if (rng() % 2 == 0) {
          IO_PostKeyUp(held[k]);
          held.erase(held.begin() + static_cast<long>(k));
        } else {
          ++k;
        }
      }
      if (rng() % 3 == 0) {
        held.push_back(kKeys[rng() % std::size(kKeys)]);
        IO_PostKeyDown(held.back(), false);
      }
      // The pointer over the rows now and then, and the left button.
      if (rng() % 4 == 0) {
        mouseX = 850 + static_cast<int>(rng() % 300);
        mouseY = 250 + static_cast<int>(rng() % 650);
        IO_PostMouseMove(mouseX, mouseY);
      }
      if (rng() % 6 == 0) {
        if (buttonDown) {
          IO_PostMouseUp(1, mouseX, mouseY);
        } else {
          IO_PostMouseDown(1, mouseX, mouseY);
        }
        buttonDown = !buttonDown;
      }
      CInstance* pauseBefore = game.Instances("obj_pause_menu").at(0);
      const bool pauseTakesInput =
          game.Get(pauseBefore, "active").real() == 1 && game.Get(pauseBefore, "interactable").real() == 1;
      Frame();
      // Every surface a menu draws into is let go as the frame ends, and none piles up.
      ASSERT_TRUE(surfaces->targets.empty()) << "frame " << f;
      ASSERT_LT(surfaces->live.size(), 32u) << "frame " << f;
      if (CurrentRoomIndex != floor) continue;
      int inControl = 0;
      for (CInstance* m : game.Instances("obj_menu_parent")) {
        if (game.Get(m, "active").real() == 1) ++inControl;
      }
      ASSERT_LE(inControl, 1) << "frame " << f;
      // A step in which the pause menu took input left the music and ambience at a third.
      if (pauseTakesInput && game.Get(pauseBefore, "active").real() == 1 && Global("dim_music") == 0 &&
          Global("music_volume") > 0) {
        ++lowered;
        ASSERT_NEAR(Global("music_volume"), Global("music_volume_def") / 3 * Global("music_volume_scalar"), 1e-9)
            << "frame " << f;
        ASSERT_NEAR(Global("ambience_volume"), Global("ambience_volume_def") / 3 * Global("ambience_volume_scalar"),
                    1e-9)
            << "frame " << f;
      }
      CInstance* pause = game.Instances("obj_pause_menu").at(0);
      const bool leaving = game.Get(pause, "fading").real() == 1 || game.Get(pause, "fade_flag").real() == 1;
      idleFrames = inControl == 0 && !leaving ? idleFrames + 1 : 0;
      if (idleFrames < 3 || Player() == nullptr) continue;
      ++checked;
      ASSERT_EQ(Global("pause"), 0) << "frame " << f;
      ASSERT_NE(game.Get(Player(), "state").real(), kNothingState) << "frame " << f;
      // The room's own fades in and out move the gains as they go.
      if (Global("dim_music") == 0 && Global("music_fade_in") == 0 && Global("music_volume") > 0) {
        ASSERT_NEAR(Global("music_volume"), Global("music_volume_def") * Global("music_volume_scalar"), 1e-9)
            << "frame " << f;
      }
      if (Global("dim_ambience") == 0 && Global("ambience_fade_in") == 0) {
        ASSERT_NEAR(Global("ambience_volume"), Global("ambience_volume_def") * Global("ambience_volume_scalar"), 1e-9)
            << "frame " << f;
      }
    }
    // The run reached what it checks.
    EXPECT_GT(entries, 5);
    EXPECT_GT(checked, 100);
    EXPECT_GT(lowered, 100);
    for (int k : held) IO_PostKeyUp(k);
    if (buttonDown) IO_PostMouseUp(1, mouseX, mouseY);
    Frame();
    ASSERT_EQ(game.LastError(), "");
  }
}

}  // namespace pause_road_generated_test
}  // namespace xyl::test
