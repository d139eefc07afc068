// A placed floor turret against Vudodu's cloak on a mission floor of the generated game: cloaking
// ends its fight at once (its beam goes, it fires no more and fills no suspicion while she is
// cloaked), and once the cloak has run its time it spots her again and burns her.
#include <gtest/gtest.h>

#include <vector>

#include "game/rooms/GeneratedRoomsGame.h"

namespace xyl::test {
namespace turret_against_cloak_on_floor_test {

class TurretAgainstCloak : public EveryGeneratedRoom {};

TEST_F(TurretAgainstCloak, CloakingEndsTheFightAtOnceAndTheTurretSpotsHerAgainAfterwards) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(EnterEmptied("rm_8_1"));
  CInstance* vudodu = Player();
  ASSERT_NE(vudodu, nullptr);
  ASSERT_EQ(game.Instances("obj_spider").size(), 1u);
  ClearTheWay();
  CInstance* turret = KeepOneTurret();
  ASSERT_NE(turret, nullptr);
  game.Step();
  game.Set(vudodu, "allow_invis", 1);
  game.Set(vudodu, "x", turret->x + 60);
  game.Set(vudodu, "y", turret->y + 30);
  game.Set(turret, "aggro", 1);
  const double full = 1000;
  auto step = [&] {
    game.Set(vudodu, "hp", full);
    game.Step();
    return game.Get(vudodu, "hp").real() < full;
  };
  bool burnt = false;
  for (int i = 0; i < 20; ++i) burnt = step() || burnt;
  ASSERT_TRUE(burnt) << "hostile beside her, it burns her";
  ASSERT_EQ(game.Instances("obj_laser_bullet").size(), 1u) << "its beam is on her";

  Tap(game.Global("q_ability_keyboard").int32());
  ASSERT_EQ(game.Get(vudodu, "invisible").real(), 1);
  EXPECT_EQ(game.Get(turret, "aggro").real(), 0) << "the fight ends in the step she cloaks";
  EXPECT_TRUE(game.Instances("obj_laser_bullet").empty()) << "and its beam with it";
  int cloaked = 0, hurt = 0, shots = 0, suspicious = 0;
  while (game.Get(vudodu, "invisible").real() == 1 && cloaked < 600) {
    hurt += step() ? 1 : 0;
    ++cloaked;
    shots += game.Instances("obj_laser_bullet").empty() ? 0 : 1;
    suspicious += game.Get(turret, "see_time").real() > 0 || game.Get(turret, "aggro").real() != 0 ||
                          game.Get(turret, "activate_aggro").real() != 0
                      ? 1
                      : 0;
  }
  EXPECT_GT(cloaked, 60);
  EXPECT_EQ(game.Get(vudodu, "invisible").real(), 0) << "the cloak ran out";
  EXPECT_EQ(hurt, 0);
  EXPECT_EQ(shots, 0);
  EXPECT_EQ(suspicious, 0) << "it neither fights nor fills its meter while she is cloaked";

  burnt = false;
  for (int i = 0; i < 400 && !burnt; ++i) burnt = step();
  EXPECT_EQ(game.Get(turret, "aggro").real(), 1) << "it spots her again";
  EXPECT_TRUE(burnt) << "and burns her";
  Collect("rm_8_1");
  EXPECT_EQ(failures_, "");
}

}  // namespace turret_against_cloak_on_floor_test
}  // namespace xyl::test
