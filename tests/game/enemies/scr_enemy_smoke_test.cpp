// The enemies' smoke check: standing in a cloud veils a watcher and draws it in front; a cloud on
// the line to the player only marks it; with no cloud left the sight ranges go back to calm.
#include <string>

#include "game/enemies/SignalsGame.h"

namespace xyl::test {
namespace {

class EnemySmokeTest : public SignalsGameTest {
 protected:
  // An enemy at (100, 100) with its eye point there, its sight ranges lowered and half veiled.
  CInstance* Watcher() {
    CInstance* e = game.Create("obj_enemy_parent", 100, 100);
    game.Set(e, "cy", 100);
    game.Set(e, "detection_rad_normal", 35);
    game.Set(e, "detection_rad_hidden", 23);
    SetBuiltin(e, "image_alpha", 0.5);
    return e;
  }
  void Check(CInstance* e) { game.RunScript("scr_enemy_smoke", {}, e); }
};

TEST_F(EnemySmokeTest, TheCheckSetsInSmokeAlphaDepthAndRangesByWhereTheCloudsLie) {
  LoadSignalsGame();
  struct Case {
    const char* name;
    bool player;
    std::vector<std::pair<float, float>> clouds;  // top-left corners of 32-pixel clouds
    double inSmoke, alpha, depth;                 // depth -1: left as the step had it
    bool rangesRestored;
  };
  const Case cases[] = {
      {"no cloud", true, {}, 0, 1, -1, true},
      {"in a cloud", true, {{90, 90}}, 1, 0.8, -100 - 9999, false},
      {"in a cloud, no player", false, {{90, 90}}, 1, 0.8, -100 - 9999, false},
      {"cloud on the line", true, {{180, 90}}, 1, 0.5, -1, false},
      {"cloud elsewhere", true, {{100, 300}}, 0, 1, -1, false},
      {"cloud where the player would be, no player", false, {{180, 90}}, 0, 1, -1, false},
  };
  for (const Case& c : cases) {
    if (c.player) game.Create("obj_player_parent", 300, 100);
    for (const auto& [cx, cy] : c.clouds) game.Create("obj_smoke_new", cx, cy);
    CInstance* e = Watcher();
    SetBuiltin(e, "depth", -1);
    Check(e);
    EXPECT_EQ(Var(e, "in_smoke"), c.inSmoke) << c.name;
    EXPECT_NEAR(Builtin(e, "image_alpha"), c.alpha, 1e-6) << c.name;
    EXPECT_EQ(Builtin(e, "depth"), c.depth) << c.name;
    EXPECT_EQ(Var(e, "detection_rad_normal"), c.rangesRestored ? 175 : 35) << c.name;
    EXPECT_EQ(Var(e, "detection_rad_hidden"), c.rangesRestored ? 115 : 23) << c.name;
    for (const char* object : {"obj_player_parent", "obj_smoke_new", "obj_enemy_parent"}) {
      for (CInstance* i : game.Instances(object)) game.Call("instance_destroy", {Id(i)});
    }
  }
  EXPECT_EQ(game.LastError(), "");
}

// Leaving the cloud with nothing on the line: back to full opacity and out of smoke.
TEST_F(EnemySmokeTest, OnTheStepItLeavesTheCloudTheWatcherIsClearAgain) {
  LoadSignalsGame();
  game.Create("obj_player_parent", 300, 100);
  game.Create("obj_smoke_new", 90, 90);
  CInstance* e = Watcher();
  Check(e);
  ASSERT_EQ(Var(e, "in_smoke"), 1);
  SetBuiltin(e, "x", 100);
  game.Set(e, "cy", 200);
  SetBuiltin(e, "y", 200);
  Check(e);
  EXPECT_EQ(Var(e, "in_smoke"), 0);
  EXPECT_EQ(Builtin(e, "image_alpha"), 1);
}

}  // namespace
}  // namespace xyl::test
