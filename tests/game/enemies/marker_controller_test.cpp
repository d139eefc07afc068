// The marker controller: its depth in front of everything, and the ring and question mark it
// draws over each enemy and turret whose suspicion is rising but has not turned it hostile.
#include <set>
#include <string>
#include <vector>

#include "game/GameColours.h"
#include "game/enemies/SignalsGame.h"

namespace xyl::test {
namespace {

class MarkerControllerTest : public SignalsGameTest {
 protected:
  CInstance* Watcher(const char* object, double state, double seeTime, double current) {
    CInstance* w = game.Create(object, 200, 150);
    game.Set(w, "state", state);
    game.Set(w, "see_time", seeTime);
    game.Set(w, "see_time_current", current);
    game.Set(w, "height", 40);
    return w;
  }
  CInstance* Turret(double aggro, double state, double activate, double seeTime, double current) {
    CInstance* t = Watcher("obj_turret", state, seeTime, current);
    game.Set(t, "aggro", aggro);
    game.Set(t, "activate_aggro", activate);
    return t;
  }
};

TEST_F(MarkerControllerTest, EachEndStepPutsTheControllerInFront) {
  LoadSignalsGame();
  CInstance* c = game.Create("obj_marker_controller", 0, 0, "controllers");
  game.RunEvent(c, EVENT_STEP, 2);
  EXPECT_EQ(Builtin(c, "depth"), -9999);
}

// A rising meter over an enemy: the mark for one step, the black ring a quarter fainter, then
// the meter from the top in the colour between amber and red.
TEST_F(MarkerControllerTest, ARisingMeterDrawsTheMarkTheBackgroundAndTheMeter) {
  LoadSignalsGame();
  CInstance* c = game.Create("obj_marker_controller", 0, 0, "controllers");
  CInstance* e = Watcher("obj_enemy_parent", 33, 12, 48);
  SetBuiltin(e, "image_alpha", 0.8);
  game.RunEvent(c, EVENT_DRAW, 0);
  EXPECT_EQ(Var(e, "px"), 200);
  EXPECT_EQ(Var(e, "py"), 150);
  ASSERT_EQ(Marks().size(), 1u);
  EXPECT_EQ(Marks()[0], (std::vector<double>{Id(e).real(), double(game.ObjectIndex("obj_question")), 40, 1, 0}));
  const std::vector<std::vector<double>> rings = Rings();
  ASSERT_EQ(rings.size(), 2u);
  const std::vector<double> background = {199, 109, 6, 2, 100, 100, 90, 360, -1, 0, 0};
  const std::vector<double> meter = {199, 109, 6, 2, 100, 25, 90, 360, 1, kAmber, kRed};
  EXPECT_EQ(std::vector<double>(rings[0].begin(), rings[0].end() - 1), background);
  EXPECT_NEAR(rings[0].back(), 0.6, 1e-6);
  EXPECT_EQ(std::vector<double>(rings[1].begin(), rings[1].end() - 1), meter);
  EXPECT_NEAR(rings[1].back(), 0.8, 1e-6);
  EXPECT_NEAR(game.Call("draw_get_alpha").real(), 0.8, 1e-6) << "left at the last watcher's alpha";
}

TEST_F(MarkerControllerTest, OnlyAnEnemyWithAPartlyFilledMeterThatIsNotHostileOrStunnedIsMarked) {
  LoadSignalsGame();
  CInstance* c = game.Create("obj_marker_controller", 0, 0, "controllers");
  struct Case {
    double state, seeTime, current;
    bool marked;
  };
  const Case cases[] = {
      {33, 10, 30, true},  {34, 29, 30, true},  {178, 5, 30, true},  // patrol, investigate, idle
      {35, 10, 30, false}, {36, 10, 30, false}, {177, 10, 30, false},  // aggro, attack, stunned
      {38, 0, 30, false},                                                // the alarm run holds the meter at 0
      {33, 30, 30, false}, {33, 0, 30, false}, {33, 31, 30, false},      // at the cap, empty, past it
  };
  for (const Case& k : cases) {
    CInstance* e = Watcher("obj_enemy_melee_t1_thug", k.state, k.seeTime, k.current);
    const size_t marks = Marks().size();
    const size_t rings = Rings().size();
    game.RunEvent(c, EVENT_DRAW, 0);
    EXPECT_EQ(Marks().size(), marks + (k.marked ? 1 : 0)) << k.state << " " << k.seeTime << "/" << k.current;
    EXPECT_EQ(Rings().size(), rings + (k.marked ? 2 : 0)) << k.state << " " << k.seeTime << "/" << k.current;
    game.Call("instance_destroy", {Id(e)});
  }
}

TEST_F(MarkerControllerTest, ATurretIsMarkedOnlyWhileCalmUnstunnedAndNotAboutToActivate) {
  LoadSignalsGame();
  CInstance* c = game.Create("obj_marker_controller", 0, 0, "controllers");
  struct Case {
    double aggro, state, activate;
    bool marked;
  };
  const Case cases[] = {{0, 0, 0, true}, {1, 0, 0, false}, {0, 177, 0, false}, {0, 0, 1, false}};
  for (const Case& k : cases) {
    CInstance* t = Turret(k.aggro, k.state, k.activate, 15, 30);
    SetBuiltin(t, "image_alpha", 1);
    const size_t marks = Marks().size();
    game.RunEvent(c, EVENT_DRAW, 0);
    EXPECT_EQ(Marks().size(), marks + (k.marked ? 1 : 0)) << k.aggro << " " << k.state << " " << k.activate;
    if (k.marked) {
      EXPECT_EQ(Rings().back()[5], 50) << "half way to the cap";
      EXPECT_EQ(Var(t, "px"), 200);
    }
    game.Call("instance_destroy", {Id(t)});
  }
}

// Every watcher gets its own ring in one Draw.
TEST_F(MarkerControllerTest, EveryRisingWatcherIsMarkedInOneDraw) {
  LoadSignalsGame();
  CInstance* c = game.Create("obj_marker_controller", 0, 0, "controllers");
  CInstance* a = Watcher("obj_enemy_parent", 33, 10, 30);
  CInstance* b = Watcher("obj_enemy_melee_t2_hp", 34, 20, 30);
  CInstance* t = Turret(0, 0, 0, 5, 30);
  game.RunEvent(c, EVENT_DRAW, 0);
  std::set<double> targets;
  for (const std::vector<double>& m : Marks()) targets.insert(m[0]);
  EXPECT_EQ(targets, (std::set<double>{Id(a).real(), Id(b).real(), Id(t).real()}));
  EXPECT_EQ(Marks().size(), 3u);
  EXPECT_EQ(Rings().size(), 6u);
}

}  // namespace
}  // namespace xyl::test
