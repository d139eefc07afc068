// The aggro state: the alert upkeep, the chase on the grid (standing within 15 pixels of the
// player's middle; the mine's own chase to the hitbox) and the shooting kinds' hand-over to the
// attack when the player is in range with a clear line of fire.
#include <string>
#include <vector>

#include "game/enemies/EnemyStatesGame.h"

namespace xyl::test {
namespace {

class AggroStateTest : public EnemyStatesTest {
 protected:
  void SetUp() override { LoadStatesGame(60); }
  void Aggro(CInstance* e) { Run("scr_aggro_state", e); }

  // A guard of that kind at (100, 100), its middle at 108; its eye level `cy` at its feet.
  CInstance* Guard(const char* kind) {
    CInstance* e = Enemy(100, 100);
    game.Set(e, "state", 35);
    game.Set(e, "attack_desig", kind);
    game.Set(e, "center_y", 28);
    game.Set(e, "bullet_cooldown_aggro", 10);
    game.Set(e, "bullet_cooldown", 40);
    return e;
  }
};

TEST_F(AggroStateTest, EveryStepHoldsTheEnemyAtFullAlert) {
  Player(300, 300);
  CInstance* e = Guard("melee");
  game.Set(e, "see_time", 12);
  game.Set(e, "swish_sound_flag", 0);
  game.SetGlobal("alert_flag_temp", 0);
  Aggro(e);
  EXPECT_EQ(Var(e, "see_time"), 0);
  EXPECT_EQ(Var(e, "alarmed"), 1);
  EXPECT_EQ(Builtin(e, "image_speed"), 0.5);
  EXPECT_EQ(Var(e, "swish_sound_flag"), 1);
  EXPECT_EQ(game.Global("alert_flag_temp").real(), 1);
}

TEST_F(AggroStateTest, AGuardChasesUntilTheMiddlesAreWithin15Pixels) {
  struct Case {
    const char* what;
    float playerY;  // the player's middle is 16 below its feet
    bool chases;
  };
  const Case cases[] = {
      {"middles 48 apart", 140, true},
      {"middles 12 apart, feet 20", 80, false},
      {"middles 15 apart", 77, false},
      {"middles 16 apart", 76, true},
  };
  for (const Case& c : cases) {
    CInstance* p = Player(100, c.playerY);
    CInstance* e = Guard("melee");
    const double grid = Var(e, "grid");
    const double path = Var(e, "path");
    Aggro(e);
    if (c.chases) {
      EXPECT_EQ(Args("mp_grid_path"), (std::vector<std::vector<double>>{{grid, path, 100, 100, 100, c.playerY, 1}}))
          << c.what;
      EXPECT_EQ(Args("path_start"), (std::vector<std::vector<double>>{{path, 2, 0, 0}})) << c.what;
      EXPECT_EQ(Args("path_set_kind"), (std::vector<std::vector<double>>{{path, 0}})) << c.what;
      EXPECT_TRUE(Args("path_end").empty()) << c.what;
    } else {
      EXPECT_TRUE(Args("mp_grid_path").empty()) << c.what;
      EXPECT_TRUE(Args("path_start").empty()) << c.what;
      EXPECT_EQ(Args("path_end").size(), 1u) << c.what;
    }
    EXPECT_EQ(Var(e, "state"), 35) << c.what << ": a melee guard never hands over here";
    game.Call("instance_destroy", {Id(p)});
  }
}

TEST_F(AggroStateTest, AGuardWalksThePathEvenWhenTheGridFindsNoRoute) {
  Player(300, 300);
  CInstance* e = Guard("melee");
  gridAnswers.push_back(Value(0));
  Aggro(e);
  EXPECT_EQ(Args("path_start").size(), 1u);
}

TEST_F(AggroStateTest, AMineChasesTheHitboxFirstAndStopsOnlyOnThePlayer) {
  struct Case {
    const char* what;
    float playerX, playerY;
    std::vector<double> gridAnswers;
    size_t searches, starts, ends;
  };
  const Case cases[] = {
      {"a route to the hitbox", 100, 108, {1}, 1, 1, 0},
      {"no route to the hitbox: to the player", 100, 108, {0, 0}, 2, 1, 0},
      {"standing exactly on the player", 100, 100, {}, 0, 0, 1},
  };
  for (const Case& c : cases) {
    CInstance* p = Player(c.playerX, c.playerY);
    CInstance* e = Guard("mine");
    for (double a : c.gridAnswers) gridAnswers.push_back(Value(a));
    Aggro(e);
    const auto searches = Args("mp_grid_path");
    ASSERT_EQ(searches.size(), c.searches) << c.what;
    if (c.searches > 0) {
      EXPECT_EQ(searches[0][4], c.playerX) << c.what;
      EXPECT_EQ(searches[0][5], c.playerY - 10) << c.what << ": the hitbox";
    }
    if (c.searches > 1) {
      EXPECT_EQ(searches[1][5], c.playerY) << c.what << ": the player's feet";
    }
    EXPECT_EQ(Args("path_start").size(), c.starts) << c.what;
    EXPECT_EQ(Args("path_set_kind").size(), c.starts) << c.what;
    EXPECT_EQ(Args("path_end").size(), c.ends) << c.what;
    game.Call("instance_destroy", {Id(p)});
    gridAnswers.clear();
  }
}

TEST_F(AggroStateTest, TheShootingKindsAttackInRangeWithAClearLineOfFire) {
  struct Case {
    const char* kind;
    float playerX;
    float blockY;  // a bullet-stopping block 32 pixels square at x 180 (-1: none)
    double cy;     // the range is measured from (x, cy)
    double stateAfter;
  };
  // The guard stands at (100, 100) and fires from (100, 72) to the hitbox centre at y 72.
  const Case cases[] = {
      {"ranged", 300, -1, 100, 36},
      {"spiderbot_melee", 300, -1, 100, 36},
      {"spiderbot_ranged", 300, -1, 100, 36},
      {"ranged", 360, -1, 100, 35},   // 260 away: out of range
      {"ranged", 300, -1, -100, 35},  // 200 from the feet, 283 from (x, cy)
      {"ranged", 300, 60, 100, 35},   // the block lies on the line of fire
      {"ranged", 300, 90, 100, 36},   // below the line of fire, though on the line from the feet
  };
  for (const Case& c : cases) {
    StatesWorld().hitboxX = c.playerX;
    StatesWorld().hitboxY = 72;
    CInstance* p = Player(c.playerX, 100);
    CInstance* block = c.blockY >= 0 ? game.Create("obj_bullet_collision_block", 180, c.blockY) : nullptr;
    CInstance* e = Guard(c.kind);
    game.Set(e, "cy", c.cy);
    Aggro(e);
    const std::string what = std::string(c.kind) + " at " + std::to_string(c.playerX) + " block " +
                             std::to_string(c.blockY) + " cy " + std::to_string(c.cy);
    EXPECT_EQ(Var(e, "aggroed"), 1) << what;
    EXPECT_EQ(Var(e, "bullet_cooldown"), 10) << what;
    EXPECT_EQ(ScriptCalls("scr_find_player_hitbox").size(), 1u) << what;
    EXPECT_EQ(Var(e, "state"), c.stateAfter) << what;
    if (c.stateAfter == 36) {
      EXPECT_EQ(Var(e, "attack_x"), c.playerX) << what;
      EXPECT_EQ(Var(e, "attack_y"), 72) << what;
    }
    game.Call("instance_destroy", {Id(p)});
    if (block != nullptr) game.Call("instance_destroy", {Id(block)});
    StatesWorld().calls.clear();
  }
}

TEST_F(AggroStateTest, TheOtherKindsNeitherAskForTheHitboxNorAttack) {
  Player(150, 100);
  for (const char* kind : {"melee", "mine", ""}) {
    CInstance* e = Guard(kind);
    Aggro(e);
    EXPECT_EQ(Var(e, "state"), 35) << kind;
  }
  EXPECT_TRUE(ScriptCalls("scr_find_player_hitbox").empty());
}

}  // namespace
}  // namespace xyl::test
