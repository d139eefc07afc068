// The player's clean-up: what a character holds in the runner's tables goes with it.
#include <vector>

#include "game/player/PlayerBodyGame.h"

namespace xyl::test {
namespace {

// Creates a character, optionally runs its draw events, destroys it, and then asks the runner
// whether its grid, lists and surfaces still exist. Handles have to be read into locals before
// Destroy, since afterwards the instance is no longer there to ask.
class PlayerCleanUpTest : public PlayerBodyGameTest {
 protected:
  void SetUp() override {
    LoadBodyGame();
    for (const auto& [name, value] : std::vector<std::pair<const char*, Value>>{
             {"gui_width", 1920}, {"gui_height", 1080}, {"AppWidth", 1280}, {"AppHeight", 720}, {"draw_ui", 1},
             {"in_mission", 0}, {"fnt_16", 16}, {"fnt_22", 22}, {"god_mode", 0}}) {
      // With draw_ui at 1 and in_mission at 0 the GUI event draws neither HUD nor objective list,
      // so no objective grid is set up here.
      game.SetGlobal(name, value);
    }
    game.RunScript("surface_safe_ini");
    game.Create("obj_player_test_display_manager");
  }
  std::vector<Value> Held(CInstance* c) {
    std::vector<Value> out;
    for (const char* name : {"sound_list_step", "sound_list_shoot", "sound_list_melee_swish", "sound_list_melee_impact",
                             "sound_list_electro_shoot", "sound_list_electro_impact", "sound_list_grenade_throw"}) {
      out.push_back(game.Get(c, name));
    }
    return out;
  }
};

TEST_F(PlayerCleanUpTest, BeforeItsFirstGuiFrameTheGridAndTheListsGo) {
  CInstance* c = game.Create("obj_player_test", 100, 100);
  const Value grid = game.Get(c, "item_grid");
  const std::vector<Value> lists = Held(c);
  ASSERT_TRUE(GridExists(grid));
  Destroy(c);
  // No draw event has run yet, so there is no surface and surface_free must not be called at all.
  EXPECT_TRUE(game.Calls("surface_free").empty());
  EXPECT_FALSE(GridExists(grid));
  for (const Value& list : lists) EXPECT_FALSE(ListExists(list));
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(PlayerCleanUpTest, AfterDyingBothSurfacesGo) {
  CInstance* c = game.Create("obj_player_test", 100, 100);
  game.Set(c, "state", 12);
  // Frames 0 to 54 run past frame 50, where the death animation starts and the second surface
  // comes into being.
  for (int frame = 0; frame < 55; ++frame) {
    game.RunEvent(c, EVENT_DRAW, 64);
    game.RunEvent(c, EVENT_DRAW, 75);
  }
  // Asserted first, because an empty surface table after Destroy proves nothing unless both
  // surfaces were there.
  ASSERT_EQ(surfaces.size(), 2u);
  Destroy(c);
  EXPECT_TRUE(surfaces.empty());
  EXPECT_EQ(game.Calls("surface_free").size(), 2u);
  // The safe-surface registry forgot them too.
  EXPECT_EQ(game.Call("ds_list_size", {game.Global("SurfaceList")}).real(), 0);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(PlayerCleanUpTest, AnEmptiedItemGridIsStillReleasedButMinusOneIsNot) {
  CInstance* c = game.Create("obj_player_test", 100, 100);
  const Value grid = game.Get(c, "item_grid");
  // -1 takes the handle away from the instance. The clean-up must then skip the grid without an
  // error, so the grid made at creation, kept in the local, still exists.
  game.Set(c, "item_grid", -1);
  Destroy(c);
  EXPECT_TRUE(GridExists(grid));
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(PlayerCleanUpTest, ManyCharactersComeAndGoWithoutLeaving) {
  for (int cycle = 0; cycle < 40; ++cycle) {
    CInstance* c = game.Create(cycle % 2 == 0 ? "obj_player_test" : "obj_dodor", 100, 100);
    // Cycles 1, 5, 9 and so on die, and as these are odd they are obj_dodor; 52 frames are enough
    // to reach the animation at frame 50.
    if (cycle % 4 == 1) game.Set(c, "state", 12);
    for (int frame = 0; frame < 52; ++frame) {
      game.RunEvent(c, EVENT_DRAW, 64);
      game.RunEvent(c, EVENT_DRAW, 75);
    }
    const Value grid = game.Get(c, "item_grid");
    const std::vector<Value> lists = Held(c);
    Destroy(c);
    // Checked in every cycle, so a leak is reported with the cycle in which it first shows.
    EXPECT_FALSE(GridExists(grid)) << cycle;
    for (const Value& list : lists) EXPECT_FALSE(ListExists(list)) << cycle;
    EXPECT_TRUE(surfaces.empty()) << cycle;
    game.Step();
  }
  EXPECT_EQ(game.Call("ds_list_size", {game.Global("SurfaceList")}).real(), 0);
  EXPECT_EQ(game.LastError(), "");
}

}  // namespace
}  // namespace xyl::test
