// Guards stunned on a mission floor of the generated game on their way to an investigation point:
// by Dodor's stun bolts (once, or again while the stun runs) and by Vudodu's stun pulse. However
// the stun came, the guard wakes searching where it stands: it looks around and walks its legs
// rather than standing for good at the place where its walk was cut short.
#include <gtest/gtest.h>

#include <string>

#include "game/rooms/GeneratedRoomsGame.h"

namespace xyl::test {
namespace stunned_guards_on_floor_test {

constexpr double kInvestigateState = 34;
constexpr double kStunnedState = 177;

enum class Stun { kBolt, kTwoBolts, kPulse };

struct Case {
  const char* what;
  const char* floor;  // one of the stunner's own levels
  Stun stun;
};

class StunnedGuardsOnFloor : public EveryGeneratedRoom {
 protected:
  // A guard 100 pixels above the player's start, sent walking 200 pixels to the right of it. It
  // sees no one, so only the stun decides what it does next.
  CInstance* WalkingGuard(CInstance* player) {
    CInstance* guard = game.Create("obj_enemy_melee_t1_thug", player->x, player->y - 100);
    if (guard == nullptr) return nullptr;
    Blind(guard);
    game.Step(3);
    game.Set(guard, "investigate_x", guard->x + 200);
    game.Set(guard, "investigate_y", guard->y);
    game.RunScript("scr_investigate", {}, guard);
    game.Set(guard, "investigating", 1);
    game.Set(guard, "state", kInvestigateState);
    game.Step(20);
    return guard;
  }
};

TEST_F(StunnedGuardsOnFloor, AGuardStunnedOnItsWayWakesSearchingWhereItStands) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  const Case cases[] = {
      {"a stun bolt", "rm_1_1", Stun::kBolt},
      {"a second bolt while stunned", "rm_1_1", Stun::kTwoBolts},
      {"the stun pulse", "rm_8_1", Stun::kPulse},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(EnterEmptied(c.floor));
    CInstance* player = Player();
    ASSERT_NE(player, nullptr);
    game.Set(player, "hp", 100000);
    CInstance* guard = WalkingGuard(player);
    ASSERT_NE(guard, nullptr);
    ASSERT_NE(Var(guard, "path_index"), -1) << "the walk is under way";
    ASSERT_EQ(Var(guard, "investigating"), 1);
    const double walkedTo = guard->x;
    ASSERT_GT(walkedTo, player->x) << "it walks towards its point";

    if (c.stun == Stun::kPulse) {
      ASSERT_NE(game.Create("obj_stun", guard->x, guard->y - 20), nullptr);
      game.Step();
    } else {
      ASSERT_NO_FATAL_FAILURE(StunBolt(player, guard, 1));
    }
    ASSERT_EQ(Var(guard, "state"), kStunnedState);
    if (c.stun == Stun::kTwoBolts) {
      game.Step(30);
      ASSERT_NO_FATAL_FAILURE(StunBolt(player, guard, 1));
      EXPECT_EQ(Var(guard, "state"), kStunnedState);
      EXPECT_EQ(Var(guard, "prev_state"), kStunnedState) << "the stun it was in";
    }
    EXPECT_EQ(Var(guard, "base_state"), kInvestigateState);

    int steps = 0;
    for (; steps < 900 && Var(guard, "state") == kStunnedState; ++steps) game.Step();
    ASSERT_EQ(Var(guard, "state"), kInvestigateState) << "the stun ends";
    EXPECT_NEAR(guard->x, walkedTo, 3) << "held where the stun caught it";
    EXPECT_EQ(Var(guard, "investigating"), 0);
    // Its first look-around picks a leg within a few seconds of the wait.
    bool lookedAround = false;
    for (int i = 0; i < 400 && !lookedAround; ++i) {
      game.Step();
      lookedAround = Var(guard, "move_angle_temp_flag") == 1 || Var(guard, "set_inv_path") == 1;
    }
    EXPECT_TRUE(lookedAround) << "it searches";
    EXPECT_EQ(Var(guard, "state"), kInvestigateState);
    Collect(c.floor);
  }
  EXPECT_EQ(failures_, "");
}

}  // namespace stunned_guards_on_floor_test
}  // namespace xyl::test
