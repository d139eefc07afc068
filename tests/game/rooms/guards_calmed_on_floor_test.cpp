// Guards on a mission floor of the generated game that turn hostile on their way to an
// investigation point and are then sent back to searching: by Vudodu's cloak after they saw her,
// or after Ziv's charge woke them hostile; and a guard sent to a point it has no route to. Once the
// walk they were on is over, they look around where they stand rather than wait for good for an
// arrival at a point they no longer walk to.
#include <gtest/gtest.h>

#include "game/rooms/GeneratedRoomsGame.h"

namespace xyl::test {
namespace guards_calmed_on_floor_test {

constexpr double kInvestigateState = 34;
constexpr double kAggroState = 35;
constexpr double kAttackState = 36;
constexpr double kStunnedState = 177;

class GuardsCalmedOnFloor : public EveryGeneratedRoom {
 protected:
  bool Hostile(CInstance* guard) {
    const double s = Var(guard, "state");
    return s == kAggroState || s == kAttackState;
  }
  // A guard 100 pixels above `player` sent walking to (tx, ty); a blind one notices no one.
  CInstance* WalkingGuard(CInstance* player, double tx, double ty, bool blind) {
    CInstance* guard = game.Create("obj_enemy_melee_t1_thug", player->x, player->y - 100);
    if (guard == nullptr) return nullptr;
    if (blind) Blind(guard);
    game.Step(3);
    game.Set(guard, "investigate_x", tx);
    game.Set(guard, "investigate_y", ty);
    game.RunScript("scr_investigate", {}, guard);
    game.Set(guard, "investigating", 1);
    game.Set(guard, "state", kInvestigateState);
    return guard;
  }
  // The floor's gates taken away so that the character's abilities answer their keys.
  void OpenGates() {
    for (CInstance* gate : game.Instances("obj_ability_allow")) game.Call("instance_destroy", {gate->id});
    game.Step();
  }
  // Steps while the guard searches, until it starts a look-around; false when none comes.
  bool LooksAround(CInstance* guard, int steps) {
    for (int i = 0; i < steps && Var(guard, "state") == kInvestigateState; ++i) {
      game.Step();
      if (Var(guard, "move_angle_temp_flag") == 1 || Var(guard, "set_inv_path") == 1) return true;
    }
    return false;
  }
};

// Seen on its way, the guard chases Vudodu; her cloak sends it back to searching in the middle of
// its chase.
TEST_F(GuardsCalmedOnFloor, AGuardThatSawVudoduSearchesOnceHerCloakCalmsIt) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(EnterEmptied("rm_8_1"));
  CInstance* vudodu = Player();
  ASSERT_NE(vudodu, nullptr);
  ASSERT_EQ(game.Instances("obj_spider").size(), 1u);
  game.Set(vudodu, "hp", 100000);
  ASSERT_NO_FATAL_FAILURE(OpenGates());
  // Sent to a point past her, it walks straight at her.
  CInstance* guard = WalkingGuard(vudodu, vudodu->x, vudodu->y + 100, false);
  ASSERT_NE(guard, nullptr);
  for (int i = 0; i < 300 && !Hostile(guard); ++i) game.Step();
  ASSERT_TRUE(Hostile(guard)) << "it sees her";
  EXPECT_GT(guard->y, vudodu->y - 100) << "it set out";
  EXPECT_LT(guard->y, vudodu->y + 100 - 35) << "turned hostile on its way";
  game.Step(5);
  ASSERT_TRUE(Hostile(guard));

  game.Set(vudodu, "can_invisibility", 1);
  game.Set(vudodu, "allow_invis", 1);
  game.Set(vudodu, "energy", 10);
  Tap(game.Global("q_ability_keyboard").int32());
  ASSERT_EQ(Var(vudodu, "invisible"), 1) << "cloaked";
  EXPECT_EQ(Var(guard, "state"), kInvestigateState);
  EXPECT_TRUE(LooksAround(guard, 400)) << "it searches where its chase ended";
  EXPECT_EQ(Var(guard, "investigating"), 0);
  EXPECT_EQ(Var(guard, "state"), kInvestigateState);
  Collect("rm_8_1");
  EXPECT_EQ(failures_, "");
}

// Struck by the charge on its way, the guard wakes hostile; once sent back to searching, its walk
// is long over.
TEST_F(GuardsCalmedOnFloor, AGuardWokenHostileByZivsChargeSearchesWhenSentBack) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(EnterEmptied("rm_3_1"));
  CInstance* ziv = Player();
  ASSERT_NE(ziv, nullptr);
  ASSERT_EQ(game.Instances("obj_ziv").size(), 1u);
  game.Set(ziv, "hp", 100000);
  ASSERT_NO_FATAL_FAILURE(OpenGates());
  game.Set(ziv, "allow_charge", 1);
  game.Set(ziv, "can_charge", 1);
  game.Set(ziv, "energy", 10);
  const double startX = ziv->x, startY = ziv->y;
  CInstance* guard = WalkingGuard(ziv, ziv->x + 200, ziv->y - 100, true);
  ASSERT_NE(guard, nullptr);
  game.Step(10);
  ASSERT_NE(Var(guard, "path_index"), -1) << "the walk is under way";
  // Ziv starts his charge where the guard walks.
  game.Set(ziv, "x", guard->x);
  game.Set(ziv, "y", guard->y);
  Tap(game.Global("e_ability_keyboard").int32());
  bool struck = false;
  for (int i = 0; i < 10 && !struck; ++i) {
    struck = Var(guard, "state") == kStunnedState;
    if (!struck) game.Step();
  }
  ASSERT_TRUE(struck) << "the charge stuns it";
  for (int i = 0; i < 900 && Var(guard, "state") == kStunnedState; ++i) game.Step();
  ASSERT_EQ(Var(guard, "state"), kAggroState) << "it wakes hostile";
  EXPECT_EQ(Var(guard, "investigating"), 1) << "woken off its walk";
  game.Step(30);

  // Sent back to searching as a cloak sends every hostile guard (its alarm noise silenced, its
  // meter emptied), with Ziv out of its reach.
  game.Set(ziv, "x", startX);
  game.Set(ziv, "y", startY);
  for (CInstance* noise : game.Instances("obj_sound_source")) game.Call("instance_destroy", {noise->id});
  game.Set(guard, "state", kInvestigateState);
  game.Set(guard, "aggro_sound", 0);
  game.Set(guard, "see_time", 0);
  EXPECT_TRUE(LooksAround(guard, 400)) << "it searches where its chase ended";
  EXPECT_EQ(Var(guard, "investigating"), 0);
  Collect("rm_3_1");
  EXPECT_EQ(failures_, "");
}

// A point beyond the floor's grid has no route to it: the walk ends, if it starts at all, far from
// the point.
TEST_F(GuardsCalmedOnFloor, AGuardSentToAPointOutOfReachSearchesWhereItsWalkEnds) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(EnterEmptied("rm_8_1"));
  CInstance* player = Player();
  ASSERT_NE(player, nullptr);
  game.Set(player, "hp", 100000);
  CInstance* guard = WalkingGuard(player, -5000, -5000, true);
  ASSERT_NE(guard, nullptr);
  EXPECT_TRUE(LooksAround(guard, 600));
  EXPECT_EQ(Var(guard, "investigating"), 0);
  EXPECT_EQ(Var(guard, "state"), kInvestigateState);
  Collect("rm_8_1");
  EXPECT_EQ(failures_, "");
}

}  // namespace guards_calmed_on_floor_test
}  // namespace xyl::test
