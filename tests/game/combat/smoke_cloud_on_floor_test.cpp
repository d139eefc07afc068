// Dodor's smoke cloud on a mission floor of the generated game, as his grenade leaves it: how long
// it holds and fades by his grenade's values and upgrades, its look, and a cloud with no Dodor in
// the room that never fades.
#include <gtest/gtest.h>

#include <string>

#include "game/GameColours.h"
#include "game/rooms/GeneratedRoomsGame.h"

namespace xyl::test {
namespace smoke_cloud_on_floor_test {

constexpr int kCloudSprite = 1219;
constexpr int kUpgradedCloudSprite = 696;

class SmokeCloudOnAFloor : public EveryGeneratedRoom {
 protected:
  bool Alive(double id) {
    for (CInstance* c : game.Instances("obj_smoke_new")) {
      if (c->id == id) return true;
    }
    return false;
  }
  // Steps until the cloud has gone, at most `limit` steps; how many it took, or -1.
  int StepsUntilGone(double id, int limit) {
    const int room = CurrentRoomIndex;
    for (int step = 1; step <= limit; ++step) {
      game.Step();
      EXPECT_EQ(CurrentRoomIndex, room) << "the floor was left at step " << step;
      if (!Alive(id)) return step;
    }
    return -1;
  }
};

// Thrown by Dodor and set off, the cloud holds for his grenade's duration and fades over 50 steps;
// his first upgrade changes only its drawn look, his second its duration and tint.
TEST_F(SmokeCloudOnAFloor, DodorsCloudHoldsForHisGrenadesDurationThenFades) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  struct Case {
    bool first_upgrade, second_upgrade;
    int sprite, duration;
    double blend;
  };
  for (const Case& c : {Case{false, false, kCloudSprite, 240, kWhite},
                        Case{true, false, kUpgradedCloudSprite, 240, kWhite},
                        Case{false, true, kCloudSprite, 360, kSmokeGreen},
                        Case{true, true, kUpgradedCloudSprite, 360, kSmokeGreen}}) {
    SCOPED_TRACE(std::to_string(c.first_upgrade) + " " + std::to_string(c.second_upgrade));
    ASSERT_NO_FATAL_FAILURE(EnterEmptied("rm_2_1"));
    CInstance* dodor = Player();
    ASSERT_NE(dodor, nullptr);
    ASSERT_EQ(dodor->object_index, game.ObjectIndex("obj_dodor"));
    game.SetGlobal("dodor_f1_flag", c.first_upgrade ? 1 : 0);
    game.SetGlobal("dodor_f2_flag", c.second_upgrade ? 1 : 0);
    if (c.second_upgrade) {  // what his Create gives him with the upgrade
      game.Set(dodor, "grenade_duration", 360);
      game.Set(dodor, "grenade_damage", 1);
      game.Set(dodor, "damage_threshold", 32);
    }
    ASSERT_NE(game.Create("obj_smoke_grenade", dodor->x + 60, dodor->y), nullptr);
    game.RunScript("scr_trigger_grenade", {}, dodor);
    ASSERT_EQ(game.Instances("obj_smoke_new").size(), 1u);
    CInstance* cloud = game.Instances("obj_smoke_new")[0];
    EXPECT_EQ(game.Get(dodor, "smoke_obj").real(), cloud->id);
    EXPECT_EQ(cloud->sprite_index, c.sprite);
    EXPECT_EQ(cloud->mask_index, kCloudSprite);
    EXPECT_EQ(cloud->image_blend, c.blend);
    EXPECT_EQ(cloud->alarm[0], c.duration);
    EXPECT_EQ(StepsUntilGone(cloud->id, 1000), c.duration + 50);
  }
  Collect("rm_2_1");
  EXPECT_EQ(failures_, "");
}

// On Ziv's floor there is no Dodor to give the cloud a life time: it holds at full density.
TEST_F(SmokeCloudOnAFloor, WithoutDodorInTheRoomTheCloudNeverFades) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(EnterEmptied("rm_3_1"));
  ASSERT_TRUE(game.Instances("obj_dodor").empty());
  CInstance* player = Player();
  ASSERT_NE(player, nullptr);
  CInstance* cloud = game.Create("obj_smoke_new", player->x + 60, player->y);
  ASSERT_NE(cloud, nullptr);
  EXPECT_EQ(StepsUntilGone(cloud->id, 600), -1);
  EXPECT_EQ(game.Get(cloud, "fade").real(), 0);
  EXPECT_EQ(cloud->image_alpha, 1);
  EXPECT_EQ(cloud->image_xscale, 1);
  Collect("rm_3_1");
  EXPECT_EQ(failures_, "");
}

}  // namespace smoke_cloud_on_floor_test
}  // namespace xyl::test
