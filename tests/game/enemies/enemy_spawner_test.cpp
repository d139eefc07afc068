// The enemy spawner: at the end of its first step it becomes the enemy it names, facing the way it
// was given and, with a path, already walking a copy of it at a third of the enemy's own speed.
#include <string>
#include <vector>

#include "game/enemies/EnemyGame.h"

namespace xyl::test {
namespace {

class EnemySpawnerTest : public EnemyGameTest {
 protected:
  void SetUp() override {
    idleStates = true;
    testScripts = {"enemy_test_state"};
    game.AddObject({"obj_enemy_spawner"});
    LoadEnemyGame(60);
    route = game.Call("path_add");
    game.Call("path_add_point", {route, 40, 50, 100});
    game.Call("path_add_point", {route, 40, 250, 100});
    game.Call("path_set_closed", {route, false});
  }
  CInstance* Spawner(const Value& enemyType, double angle) {
    CInstance* s = game.Create("obj_enemy_spawner", 300, 120);
    if (!enemyType.is_undefined()) game.Set(s, "enemy_type", enemyType);
    game.Set(s, "move_angle", angle);
    return s;
  }
  Value Object(const std::string& name) { return game.ObjectIndex(name); }
  std::string Printed() { return game.console().Debug() + game.console().Main(); }

  Value route;
};

TEST_F(EnemySpawnerTest, ASpawnerWithoutAPathMakesItsEnemyFacingTheGivenWayAndGoes) {
  CInstance* s = Spawner(Object("obj_enemy_melee_t2_thug"), 270);
  EXPECT_EQ(Var(s, "has_path"), 0);
  const Value spawner = Id(s);
  game.Step();
  EXPECT_EQ(ById("obj_enemy_spawner", spawner), nullptr);
  ASSERT_EQ(game.Instances("obj_enemy_melee_t2_thug").size(), 1u);
  CInstance* e = game.Instances("obj_enemy_melee_t2_thug")[0];
  EXPECT_EQ(game.LayerOf(e), "Instances");
  EXPECT_EQ(Builtin(e, "x"), 300);
  EXPECT_EQ(Builtin(e, "y"), 120);
  EXPECT_EQ(Var(e, "move_angle"), 270);
  EXPECT_EQ(Builtin(e, "path_index"), -1);
  EXPECT_EQ(game.LastError(), "");
}

// The path speed is the enemy's own: a third of 3 for a tier 3 guard, of 2 for the parent's default.
TEST_F(EnemySpawnerTest, ASpawnerWithAPathStartsTheEnemyOnACopyOfItAtAThirdOfItsSpeed) {
  struct Case {
    const char* object;
    double speed;
  };
  for (const Case& c : {Case{"obj_enemy_melee_t3_hp", 1}, Case{"obj_enemy_parent", 2.0 / 3}}) {
    CInstance* s = Spawner(Object(c.object), 90);
    game.Set(s, "has_path", 1);
    game.Set(s, "path", route);
    game.Step();
    CInstance* e = game.Instances(c.object).back();
    const Value own = game.Get(e, "path");
    EXPECT_NE(own.real(), route.real()) << c.object << ": its own path, which its Clean Up deletes";
    EXPECT_EQ(Builtin(e, "path_index"), own.real()) << c.object;
    EXPECT_NEAR(Builtin(e, "path_speed"), c.speed, 1e-6) << c.object;
    EXPECT_EQ(Builtin(e, "path_endaction"), 2) << c.object;
    EXPECT_EQ(game.Call("path_get_number", {own}).real(), 2) << c.object;
    EXPECT_EQ(game.Call("path_get_point_y", {own, 1}).real(), 250) << c.object;
    // Absolute: the walk starts at the path's first point.
    EXPECT_EQ(Builtin(e, "x"), 40) << c.object;
    EXPECT_EQ(Builtin(e, "y"), 50) << c.object;
    EXPECT_EQ(Var(e, "move_angle"), 90) << c.object;
    game.Call("instance_destroy", {Id(e)});
  }
  // The room's path outlives the enemies that walked it.
  EXPECT_EQ(game.Call("path_exists", {route}).real(), 1);
  EXPECT_TRUE(game.Instances("obj_enemy_spawner").empty());
  EXPECT_EQ(game.LastError(), "");
}

// A placement that names no enemy object makes nothing and says so; the spawner still goes.
TEST_F(EnemySpawnerTest, ASpawnerThatNamesNoEnemyMakesNothing) {
  for (const Value& type : {Value(), Value(9999), Value(-4)}) {
    Spawner(type, 0);
    game.Step();
    EXPECT_TRUE(game.Instances("obj_enemy_spawner").empty());
    EXPECT_TRUE(game.Instances("obj_enemy_parent").empty());
  }
  EXPECT_NE(Printed().find("Enemy spawner at 300, 120 names no enemy object"), std::string::npos);
  EXPECT_EQ(game.LastError(), "");
}

// Odd placement values (a name where an index belongs, an object that is no enemy, the spawner
// itself) make nothing, stop nothing, and the spawner still goes after its one step.
TEST_F(EnemySpawnerTest, ASpawnerThatNamesSomethingOtherThanAnEnemyMakesNothingOnce) {
  struct Case {
    const char* label;
    Value type;
    const char* made;  // the object it must not have made
  };
  const Case cases[] = {
      {"a name", Value("obj_enemy_parent"), "obj_enemy_parent"},
      {"a non-enemy", Object("obj_enemy_grid"), "obj_enemy_grid"},
      {"itself", Object("obj_enemy_spawner"), "obj_enemy_spawner"},
  };
  for (const Case& c : cases) {
    CInstance* s = Spawner(c.type, 0);
    game.Set(s, "has_path", 1);
    game.Set(s, "path", route);
    game.Step(3);
    EXPECT_EQ(game.LastError(), "") << c.label;
    EXPECT_TRUE(game.Instances("obj_enemy_spawner").empty()) << c.label;
    EXPECT_TRUE(game.Instances(c.made).empty()) << c.label;
    for (CInstance* i : game.Instances(c.made)) game.Call("instance_destroy", {Id(i)});
  }
  EXPECT_NE(Printed().find("Enemy spawner at 300, 120 names no enemy object"), std::string::npos);
}

// A path given as a name is no path: the enemy stands, once.
TEST_F(EnemySpawnerTest, ASpawnerWhosePathIsANameMakesOneEnemyStanding) {
  CInstance* s = Spawner(Object("obj_enemy_melee_t2_thug"), 0);
  game.Set(s, "has_path", 1);
  game.Set(s, "path", Value("route"));
  game.Step(3);
  EXPECT_EQ(game.LastError(), "");
  EXPECT_TRUE(game.Instances("obj_enemy_spawner").empty());
  ASSERT_EQ(game.Instances("obj_enemy_melee_t2_thug").size(), 1u);
  EXPECT_EQ(Builtin(game.Instances("obj_enemy_melee_t2_thug")[0], "path_index"), -1);
  EXPECT_NE(Printed().find("Enemy spawner at 300, 120 has no path to give"), std::string::npos);
}

TEST_F(EnemySpawnerTest, ASpawnerWhosePathIsMissingMakesItsEnemyStanding) {
  CInstance* s = Spawner(Object("obj_enemy_parent"), 0);
  game.Set(s, "has_path", 1);
  game.Step();
  ASSERT_EQ(game.Instances("obj_enemy_parent").size(), 1u);
  EXPECT_EQ(Builtin(game.Instances("obj_enemy_parent")[0], "path_index"), -1);
  EXPECT_NE(Printed().find("Enemy spawner at 300, 120 has no path to give"), std::string::npos);
  EXPECT_EQ(game.LastError(), "");
}

}  // namespace
}  // namespace xyl::test
