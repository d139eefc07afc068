// The player's contact with enemies: the one-pixel push away from a chasing or attacking enemy,
// and the bump that makes a patrolling or investigating enemy suspicious, then aggressive.
#include <vector>

#include "game/player/PlayerBodyGame.h"

namespace xyl::test {
namespace {

// Touch hands this name to Collide, so every contact in these tests runs through this one handler.
constexpr const char* kParentCollision = "xyl_Object_obj_player_parent_Collision_00c28512_22e1_4ecf_950e_67648216ce10";

// Places a guard in a chosen state, runs one contact with Touch, and reads back the fields of both
// sides. With perception_increment at 2 a felt bump adds 3.5 to the guard's see_time, and
// see_time_current is the cap at which the guard turns aggressive.
class PlayerCollisionTest : public PlayerBodyGameTest {
 protected:
  void SetUp() override {
    LoadBodyGame();
    player = game.Create("obj_player_test", 100, 100);
    // After the player's Create, which resets it.
    game.SetGlobal("perception_increment", 2);
  }
  // The defaults leave see_time far below the cap, so one bump cannot turn the guard. alarmed and
  // create_aggro_sound start at 0 so that a later 1 must come from the handler, and the height of
  // 40 comes back as an argument of scr_spawn_mark.
  CInstance* Guard(double state, float px, float py, double seeTime = 0, double cap = 100) {
    CInstance* g = game.Create("obj_enemy_parent", px, py);
    game.Set(g, "state", state);
    game.Set(g, "see_time", seeTime);
    game.Set(g, "see_time_current", cap);
    game.Set(g, "alarmed", 0);
    game.Set(g, "create_aggro_sound", 0);
    game.Set(g, "height", 40);
    return g;
  }
  // Sets the speeds without moving anything; the handler uses them to tell a moving character from
  // a standing one.
  void Move(double h, double v) {
    SetB(player, "hspeed", h);
    SetB(player, "vspeed", v);
  }
  void Touch(CInstance* guard) { Collide(kParentCollision, player, guard); }
  CInstance* player = nullptr;
};

struct PushCase {
  const char* what;
  double state;
  double gx, gy;  // the guard's place (the player stands at 100, 100)
  double h, v;
  // Places that count as solid for this case, given as the player's would-be position.
  std::vector<std::pair<double, double>> blocked;
  double x, y;  // the player's place afterwards
};

TEST_F(PlayerCollisionTest, AChasingOrAttackingGuardPushesAMovingCharacterAway) {
  // The push goes one pixel away from the guard on each axis where the two differ, whatever the
  // direction of movement. x goes first: in "blocked on y only" the player reaches 101, 100, and
  // then y is tried at 101, 101, which is solid, so y stays at 100.
  const PushCase cases[] = {
      {"standing still: no push", 35, 90, 90, 0, 0, {}, 100, 100},
      {"aggro, up-left of a moving character", 35, 90, 90, 1, 0, {}, 101, 101},
      {"attacking, down-right", 36, 110, 110, 0, -1, {}, 99, 99},
      {"to the left, a wall one pixel to the right", 36, 90, 100, 1, 0, {{101, 100}}, 100, 100},
      {"to the left, free: x only, the shared y stays", 36, 90, 100, 1, 0, {}, 101, 100},
      {"to the right, a wall one pixel to the left", 36, 110, 100, -1, 0, {{99, 100}}, 100, 100},
      {"below, a wall one pixel above", 35, 100, 110, 0, -1, {{100, 99}}, 100, 100},
      {"blocked on y only", 35, 90, 90, 1, 1, {{101, 101}}, 101, 100},
      {"patrolling guards do not push", 33, 90, 90, 1, 0, {}, 100, 100},
      {"stunned guards do not push", 177, 90, 90, 1, 0, {}, 100, 100},
  };
  for (const PushCase& c : cases) {
    // One player serves all the cases, so its place and the solid spots are set anew; otherwise a
    // push from the previous row would shift the next one.
    SetB(player, "x", 100);
    SetB(player, "y", 100);
    Move(c.h, c.v);
    blocked.clear();
    for (const auto& b : c.blocked) blocked.insert(b);
    CInstance* guard = Guard(c.state, static_cast<float>(c.gx), static_cast<float>(c.gy));
    Touch(guard);
    EXPECT_EQ(B(player, "x").real(), c.x) << c.what;
    EXPECT_EQ(B(player, "y").real(), c.y) << c.what;
    Destroy(guard);
  }
  EXPECT_EQ(game.LastError(), "");
}

struct BumpCase {
  const char* what;
  double state;
  double invisible;
  double seeTime;  // after the bump (perception_increment 2: +3.5)
  bool sound;
};

TEST_F(PlayerCollisionTest, PatrollingAndInvestigatingGuardsFeelTheBump) {
  // Invisibility matters only to the investigating guard: it ignores an unseen character, while a
  // patrolling one still feels the contact. Every guard starts at 10, so a felt bump gives 10 +
  // 3.5 = 13.5, well below the cap, and the state must not change.
  const BumpCase cases[] = {
      {"patrolling, visible character", 33, 0, 13.5, true},
      {"patrolling, invisible character", 33, 1, 13.5, true},
      {"investigating, visible character", 34, 0, 13.5, true},
      {"investigating, invisible character", 34, 1, 10, false},
      {"aggressive", 35, 0, 10, false},
      {"attacking", 36, 0, 10, false},
      {"frozen", 39, 0, 10, false},
  };
  for (const BumpCase& c : cases) {
    game.Set(player, "invisible", c.invisible);
    // The sound log keeps growing over the cases, so the difference is what counts.
    const size_t before = Sounds().size();
    CInstance* guard = Guard(c.state, 90, 100, 10);
    Touch(guard);
    EXPECT_NEAR(Var(guard, "see_time"), c.seeTime, 1e-9) << c.what;
    EXPECT_EQ(Sounds().size() - before, c.sound ? 1u : 0u) << c.what;
    if (c.sound) {
      EXPECT_EQ(Sounds().back(), 90) << c.what;
    }
    EXPECT_EQ(Var(guard, "state"), c.state) << c.what;
    Destroy(guard);
  }
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(PlayerCollisionTest, TheBumpSoundDoesNotRestartWhilePlaying) {
  // Sound 90 is reported as already playing. That silences the bump but must not stop see_time
  // from rising.
  playing = {90};
  CInstance* guard = Guard(33, 90, 100);
  Touch(guard);
  EXPECT_TRUE(Sounds().empty());
  EXPECT_NEAR(Var(guard, "see_time"), 3.5, 1e-9);
}

TEST_F(PlayerCollisionTest, AtTheCapTheGuardTurnsAggressive) {
  // 96.5 + 3.5 reaches the cap of 100 exactly.
  CInstance* guard = Guard(33, 90, 100, 96.5, 100);
  Touch(guard);
  EXPECT_EQ(Var(guard, "state"), 35);
  EXPECT_EQ(Var(guard, "alarmed"), 1);
  EXPECT_EQ(Var(guard, "create_aggro_sound"), 1);
  EXPECT_EQ(game.Calls("path_end").size(), 1u);
  const auto marks = ScriptCalls("scr_spawn_mark");
  ASSERT_EQ(marks.size(), 1u);
  // The mark is spawned in the guard's name, not the player's, though the collision event belongs
  // to the player.
  EXPECT_EQ(marks[0].self, Id(guard));
  std::vector<double> args;
  for (const Value& v : marks[0].arguments) args.push_back(v.real());
  EXPECT_EQ(args, (std::vector<double>{Id(guard), static_cast<double>(game.ObjectIndex("obj_exclamation")), 40, 180, 1}));
  // The order matters: the bump sound 90 comes first, then the alert 89.
  EXPECT_EQ(Sounds(), (std::vector<double>{90, 89}));
  // Below the cap nothing of that happens.
  CInstance* calm = Guard(33, 90, 100, 96, 100);
  Touch(calm);
  EXPECT_EQ(Var(calm, "state"), 33);
  EXPECT_EQ(Var(calm, "alarmed"), 0);
  EXPECT_EQ(ScriptCalls("scr_spawn_mark").size(), 1u);
  // The alert sound does not restart while it plays.
  playing = {89};
  CInstance* third = Guard(34, 90, 100, 99, 100);
  Touch(third);
  EXPECT_EQ(Var(third, "state"), 35);
  // The calm guard added one 90. The third passes the cap with 99 + 3.5 = 102.5 and adds its 90,
  // but no second 89.
  EXPECT_EQ(Sounds(), (std::vector<double>{90, 89, 90, 90}));
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(PlayerCollisionTest, TwoGuardsTouchedInOneStepEachGetTheirOwnIncrease) {
  CInstance* a = Guard(33, 90, 100, 97, 100);
  CInstance* b = Guard(33, 110, 100, 0, 100);
  Touch(a);
  Touch(b);
  // 97 + 3.5 = 100.5: see_time is not cut back to the cap. The second guard starts from its own 0,
  // so nothing carries over from the first contact.
  EXPECT_NEAR(Var(a, "see_time"), 100.5, 1e-9);
  EXPECT_NEAR(Var(b, "see_time"), 3.5, 1e-9);
  EXPECT_EQ(Var(a, "state"), 35);
  EXPECT_EQ(Var(b, "state"), 33);
  EXPECT_EQ(ScriptCalls("scr_spawn_mark").size(), 1u);
}

}  // namespace
}  // namespace xyl::test
