// The investigate state: arrival at the point (with and without a hologram), the wait, the pick of
// a leg with a clear line, the smooth turn with the standing sprite of the facing, and the start of
// each leg with a new wait.
#include <cmath>
#include <string>
#include <vector>

#include "game/enemies/EnemyStatesGame.h"
#include "runner/Path/Path.h"

namespace xyl::test {
namespace {

class InvestigateStateTest : public EnemyStatesTest {
 protected:
  void SetUp() override { LoadStatesGame(60); }
  void Investigate(CInstance* e) { Run("scr_investigate_state", e); }

  // An enemy at (200, 200) that has arrived and waited: the next step looks around.
  CInstance* Searcher() {
    CInstance* e = Enemy(200, 200);
    game.Set(e, "state", 34);
    game.Set(e, "inv_steps", 50);
    game.Set(e, "inv_rand", 10);
    return e;
  }
  void Wall(float wx, float wy) { game.Create("obj_collision_parent", wx, wy); }
  // A straight walk of the enemy from where it stands to its point, under way (the state's own
  // path calls are stood in); the path is the caller's to delete.
  Value WalkTowardsThePoint(CInstance* e) {
    const Value walk = game.Call("path_add");
    game.Call("path_add_point", {walk, Builtin(e, "x"), Builtin(e, "y"), 100});
    game.Call("path_add_point", {walk, Var(e, "investigate_x"), Var(e, "investigate_y"), 100});
    Path_Start(e, walk.int32(), 2, 1.0f, 0, false, 0);
    EXPECT_EQ(Builtin(e, "path_index"), walk.real());
    return walk;
  }
  // The two draws and two choices of one leg.
  void Leg(double dx, double dy, double signX, double signY) {
    randoms.push_back(Value(dx));
    randoms.push_back(Value(dy));
    choices.push_back(Value(signX));
    choices.push_back(Value(signY));
  }
};

TEST_F(InvestigateStateTest, ArrivalEndsTheWalkAndStartsTheWaitWithAHeadStart) {
  CInstance* e = Enemy(100, 100);
  game.Set(e, "investigating", 1);
  game.Set(e, "investigate_x", 120);
  game.Set(e, "investigate_y", 110);
  game.Set(e, "inv_rand", 90);
  randoms.push_back(Value(15));
  Investigate(e);
  EXPECT_EQ(Var(e, "investigating"), 0);
  EXPECT_EQ(Args("path_end").size(), 1u);
  ASSERT_EQ(Args("irandom_range").size(), 1u);
  EXPECT_EQ(Args("irandom_range")[0], (std::vector<double>{0, 22.5}));  // a quarter of the wait
  EXPECT_EQ(Var(e, "inv_steps"), 16) << "the head start, then the step's count";
  EXPECT_EQ(Var(e, "inv_rand"), 90);
  EXPECT_EQ(ScriptCalls("scr_perceive_player").size(), 1u);
}

TEST_F(InvestigateStateTest, AHologramHoldsTheSearchUntilItStartsToFade) {
  CInstance* holo = game.Create("obj_holo", 0, 0);
  SetAlarm(holo, 0, 50);
  CInstance* e = Enemy(100, 100);
  game.Set(e, "investigating", 1);
  game.Set(e, "investigate_x", 100);
  game.Set(e, "investigate_y", 100);
  Investigate(e);
  EXPECT_EQ(Var(e, "inv_rand"), 50);
  EXPECT_EQ(Var(e, "inv_steps"), 1);
  EXPECT_EQ(Var(e, "move_angle_temp_flag"), 0) << "no look-around yet";
}

TEST_F(InvestigateStateTest, StillWalkingToThePointNeitherStopsNorLooksAround) {
  CInstance* e = Searcher();
  game.Set(e, "investigating", 1);
  game.Set(e, "investigate_x", 235);  // 35 pixels: not there yet
  game.Set(e, "investigate_y", 200);
  const Value walk = WalkTowardsThePoint(e);
  Investigate(e);
  EXPECT_TRUE(Args("path_end").empty());
  EXPECT_EQ(Var(e, "investigating"), 1);
  EXPECT_EQ(Var(e, "move_angle_temp_flag"), 0);
  EXPECT_EQ(Var(e, "inv_steps"), 51);
  game.Call("path_delete", {walk});
}

// Sent back to searching from a chase, or at the end of a route that stops short of the point, the
// enemy has no walk left that could bring it there: it searches where it stands.
TEST_F(InvestigateStateTest, WithNoWalkLeftToThePointTheSearchStartsWhereItStands) {
  struct Case {
    const char* what;
    double inv_steps;  // against a wait of 10
    bool looksAround;
  };
  const Case cases[] = {{"its wait long over", 50, true}, {"its wait still running", 5, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CInstance* e = Searcher();
    game.Set(e, "investigating", 1);
    game.Set(e, "investigate_x", 400);
    game.Set(e, "investigate_y", 200);
    game.Set(e, "inv_steps", c.inv_steps);
    ASSERT_EQ(Builtin(e, "path_index"), -1);
    Leg(40, 50, 1, -1);
    Investigate(e);
    EXPECT_EQ(Var(e, "investigating"), 0);
    EXPECT_EQ(Var(e, "move_angle_temp_flag"), c.looksAround ? 1 : 0);
    EXPECT_EQ(Var(e, "inv_steps"), c.inv_steps + 1) << "the wait is not drawn again";
    EXPECT_EQ(Var(e, "inv_rand"), 10);
    randoms.clear();
    choices.clear();
    game.Call("instance_destroy", {Id(e)});
  }
}

TEST_F(InvestigateStateTest, NoLookAroundWhileWaitingOrWhileAHologramIsPerceived) {
  CInstance* waiting = Searcher();
  game.Set(waiting, "inv_steps", 10);  // not above the wait
  Investigate(waiting);
  EXPECT_EQ(Var(waiting, "move_angle_temp_flag"), 0);
  EXPECT_EQ(Var(waiting, "inv_steps"), 11);
  CInstance* held = Searcher();
  game.Set(held, "perceive_holo", 1);
  Investigate(held);
  EXPECT_EQ(Var(held, "move_angle_temp_flag"), 0);
  EXPECT_TRUE(Args("path_end").empty());
}

TEST_F(InvestigateStateTest, TheLookAroundPicksALegAndTurnsTowardsIt) {
  CInstance* e = Searcher();
  Leg(40, 50, 1, -1);  // 40 right, 50 up
  Investigate(e);
  EXPECT_EQ(Var(e, "inv_x"), 40);
  EXPECT_EQ(Var(e, "inv_y"), -50);
  // point_direction answers in single precision.
  const double target = std::atan2(50.0, 40.0) * 180 / M_PI;
  EXPECT_NEAR(Var(e, "move_angle_temp"), target, 1e-5);
  EXPECT_EQ(Var(e, "move_angle_temp_flag"), 1);
  EXPECT_EQ(Var(e, "fail_safe_index"), 0);
  EXPECT_NEAR(Var(e, "move_angle"), 4 * std::sin(target * M_PI / 180), 1e-5);
  EXPECT_EQ(Var(e, "set_inv_path"), 0);
  EXPECT_EQ(Builtin(e, "sprite_index"), Sprite("spr_es_idle_0"));
  EXPECT_EQ(Args("path_end").size(), 1u);
  EXPECT_EQ(Var(e, "inv_steps"), 51);
  Investigate(e);
  EXPECT_EQ(Args("irandom_range").size(), 2u) << "the leg is picked once per look-around";
  EXPECT_EQ(Args("path_end").size(), 2u) << "the walk is ended on every step of the look-around";
}

// The leg's draws come in their written order: x's distance and sign, then y's.
TEST_F(InvestigateStateTest, TheLegDrawsEachDistanceBeforeItsSign) {
  CInstance* e = Searcher();
  Investigate(e);
  std::vector<std::string> draws;
  for (size_t i = callsMark; i < game.Calls().size(); ++i) {
    const std::string& name = game.Calls()[i].name;
    if (name == "irandom_range" || name == "choose") draws.push_back(name);
  }
  EXPECT_EQ(draws, (std::vector<std::string>{"irandom_range", "choose", "irandom_range", "choose"}));
}

TEST_F(InvestigateStateTest, ALegWhoseLineMeetsAWallIsPickedAgain) {
  struct Case {
    const char* what;
    bool wallOnFirstLeg;
    bool enemyInsideWall;
    double threshold;
    double index, legY;
  };
  const Case cases[] = {
      {"a clear line", false, false, 100, 0, -50},
      {"a wall 20% beyond the leg's end", true, false, 100, 1, 50},
      {"no re-pick allowed: the blocked leg stands", true, false, 0, 0, -50},
      {"inside a wall block: the first pick unchecked", true, true, 100, 0, -50},
  };
  for (const Case& c : cases) {
    CInstance* e = Searcher();
    game.Set(e, "fail_safe_threshold", c.threshold);
    // Up-right the line runs to (248, 140); (235, 145) lies past the leg's end at (240, 150).
    if (c.wallOnFirstLeg) Wall(236, 130);
    if (c.enemyInsideWall) Wall(190, 190);
    Leg(40, 50, 1, -1);
    Leg(40, 50, 1, 1);
    Investigate(e);
    EXPECT_EQ(Var(e, "fail_safe_index"), c.index) << c.what;
    EXPECT_EQ(Var(e, "inv_y"), c.legY) << c.what;
    for (CInstance* w : game.Instances("obj_collision_parent")) game.Call("instance_destroy", {Id(w)});
    randoms.clear();
    choices.clear();
  }
}

TEST_F(InvestigateStateTest, WithNoClearLegTheLastPickIsWalked) {
  CInstance* e = Searcher();
  game.Set(e, "fail_safe_threshold", 3);
  game.Create("obj_collision_parent", 236, 130);
  for (int pick = 0; pick < 4; ++pick) Leg(40, 50 + pick, 1, -1);  // all up-right into the wall
  Investigate(e);
  EXPECT_EQ(Var(e, "fail_safe_index"), 3);
  EXPECT_EQ(Var(e, "inv_y"), -53);
}

TEST_F(InvestigateStateTest, AFinishedTurnStartsTheLegAndANewWait) {
  CInstance* e = Searcher();
  game.Set(e, "move_angle_temp_flag", 1);
  game.Set(e, "inv_x", 40);
  game.Set(e, "inv_y", 50);
  game.Set(e, "move_angle_temp", 300);
  game.Set(e, "move_angle", 299.5);
  randoms.push_back(Value(100));
  Investigate(e);
  EXPECT_EQ(Var(e, "move_angle"), 300) << "snapped to the leg's direction";
  const double path = Var(e, "path");
  EXPECT_EQ(Args("mp_linear_path"), (std::vector<std::vector<double>>{{path, 240, 250, 2, 0}}));
  EXPECT_EQ(Args("path_start"), (std::vector<std::vector<double>>{{path, 2, 0, 0}}));
  EXPECT_EQ(Args("irandom_range"), (std::vector<std::vector<double>>{{90, 150}}));
  EXPECT_EQ(Var(e, "inv_rand"), 100);
  EXPECT_EQ(Var(e, "inv_steps"), 1);
  EXPECT_EQ(Var(e, "move_angle_temp_flag"), 0);
  EXPECT_EQ(Var(e, "set_inv_path"), 0);
  EXPECT_EQ(Builtin(e, "sprite_index"), Sprite("spr_es_idle_3"));
}

// Straight behind (or within a hair of it) the sine of what is left rounds to 0; the turn still has
// to start, crawl for some seconds and then swing round, so that the leg gets walked.
TEST_F(InvestigateStateTest, ATargetStraightBehindIsStillTurnedTo) {
  struct Case {
    double from, target;
  };
  for (const Case& c : {Case{90, 270}, Case{270, 90}, Case{0, 180}, Case{180, 0}, Case{180, 360}, Case{45, 225},
                        Case{10, 190.0001}, Case{10, 189.9999}, Case{0, 180.0005}, Case{90, 269.9995}}) {
    CInstance* e = Searcher();
    game.Set(e, "move_angle_temp_flag", 1);
    game.Set(e, "inv_x", 40);
    game.Set(e, "inv_y", 50);
    game.Set(e, "move_angle_temp", c.target);
    game.Set(e, "move_angle", c.from);
    int steps = 0;
    for (; steps < 1000 && Args("path_start").empty(); ++steps) {
      Investigate(e);
      if (steps == 100) {
        EXPECT_NEAR(Var(e, "move_angle"), c.from, 1) << c.from << " to " << c.target;
      }
    }
    EXPECT_EQ(Args("path_start").size(), 1u) << c.from << " to " << c.target;
    EXPECT_EQ(Var(e, "move_angle"), c.target) << c.from << " to " << c.target;
    EXPECT_GT(steps, 200) << c.from << " to " << c.target << ": the turn starts slowly";
  }
}

// The standing sprite by facing, seen on the step the turn completes (facing = target).
TEST_F(InvestigateStateTest, TheStandingSpriteFollowsTheFacingSectors) {
  struct Case {
    double facing;
    const char* sprite;  // nullptr: unchanged
  };
  const Case cases[] = {{-10, "spr_es_idle_0"},  {0, "spr_es_idle_0"},   {34.9, "spr_es_idle_0"},
                        {35, "spr_es_idle_1"},   {144.9, "spr_es_idle_1"}, {145, "spr_es_idle_2"},
                        {215, "spr_es_idle_3"},  {324.9, "spr_es_idle_3"}, {325, "spr_es_idle_0"},
                        {365, nullptr}};
  for (const Case& c : cases) {
    CInstance* e = Searcher();
    SetBuiltin(e, "sprite_index", Sprite("spr_es_shoot"));
    game.Set(e, "move_angle_temp_flag", 1);
    game.Set(e, "inv_x", 40);
    game.Set(e, "inv_y", 40);
    game.Set(e, "move_angle_temp", c.facing);
    game.Set(e, "move_angle", c.facing);
    Investigate(e);
    EXPECT_EQ(Builtin(e, "sprite_index"), Sprite(c.sprite != nullptr ? c.sprite : "spr_es_shoot")) << c.facing;
  }
}

TEST_F(InvestigateStateTest, APerceptionThatTurnsHostileLetsTheRestOfTheStepRun) {
  StatesWorld().perceiveTo = 35;
  CInstance* e = Searcher();
  Leg(40, 50, 1, 1);
  Investigate(e);
  EXPECT_EQ(Var(e, "state"), 35);
  EXPECT_EQ(Var(e, "move_angle_temp_flag"), 1);
  EXPECT_EQ(Var(e, "inv_steps"), 51);
}

}  // namespace
}  // namespace xyl::test
