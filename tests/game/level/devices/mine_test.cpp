// The walking mine on the enemy parent: its values, the arming by the player's hitbox and by the
// player behind a sight blocker, the fuse and the blast, defusing by a stun, and a killed mine.
#include "game/level/devices/DeviceGame.h"
#include "runner/Path/PathTable.h"
#include "runner/Support/DS_Registry.h"

namespace xyl::test {
namespace {

class WalkingMineTest : public DeviceGameTest {
 protected:
  void SetUp() override {
    enemyCode = true;
    LoadDeviceGame();
  }
  CInstance* MakeMine() {
    CInstance* mine = game.Create("obj_mine", 100, 100);
    S(mine, "state", 33);
    return mine;
  }
  void Touch(CInstance* mine, const char* guid) {
    game.RunEvent(mine, EVENT_COLLISION, game.ObjectIndex(guid));
  }
  void TouchHitbox(CInstance* mine) { Touch(mine, "obj_player_hitbox_dodor"); }
};

TEST_F(WalkingMineTest, CreateGivesTheMineItsOwnValuesOverTheEnemyParents) {
  CInstance* mine = MakeMine();
  EXPECT_EQ(Real(mine, "hp"), 25);
  EXPECT_EQ(Real(mine, "melee_stun_duration_enemy"), 30);
  EXPECT_EQ(Real(mine, "damage"), 16);
  EXPECT_EQ(Real(mine, "explode_time"), 3);
  EXPECT_EQ(std::string(V(mine, "attack_desig").text()), "mine");
  EXPECT_EQ(std::string(V(mine, "life_type").text()), "robot");
  EXPECT_EQ(Real(mine, "noise"), 200);
  EXPECT_EQ(Real(mine, "cy"), 120);
  EXPECT_EQ(Real(mine, "prev_state"), 33);
  EXPECT_EQ(Real(mine, "base_state"), 35);
  EXPECT_NEAR(Real(mine, "image_speed"), 1.0 / 3, 1e-6);
  EXPECT_EQ(game.ListItems(V(mine, "sound_list_explode")).size(), 3u);
  EXPECT_EQ(game.ListItems(V(mine, "sound_list_melee_impact")).size(), 8u);
  EXPECT_EQ(game.ListItems(V(mine, "sprite_list_melee")).size(), 8u);
  EXPECT_EQ(game.ListItems(V(mine, "move_angle_list")).size(), 1u);
  CInstance* light = game.Instances("obj_Aura_Bullet_Light").at(0);
  EXPECT_EQ(game.LayerOf(light), "lights_point");
  EXPECT_EQ(Real(light, "creator"), mine->id);
  EXPECT_EQ(Real(light, "aura_light_alpha"), 0);
  CInstance* hitbox = game.Instances("obj_enemy_hitbox").at(0);
  EXPECT_EQ(Real(hitbox, "sprite_index"), 289);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(WalkingMineTest, TheSpeedFollowsTheStateAndHoldsWhilePaused) {
  CInstance* mine = MakeMine();
  game.Step();
  EXPECT_EQ(Real(mine, "move_speed_def"), 2.5);
  EXPECT_EQ(Real(mine, "depth"), -120);
  S(mine, "state", 35);
  game.SetGlobal("pause", 1);
  game.Step();
  EXPECT_EQ(Real(mine, "move_speed_def"), 2.5);
  game.SetGlobal("pause", 0);
  game.Step();
  EXPECT_EQ(Real(mine, "move_speed_def"), 3.5);
}

TEST_F(WalkingMineTest, TheHitboxArmsOnceAndTheFuseEndsInABlastWithoutABody) {
  CInstance* mine = MakeMine();
  CInstance* camera = game.Create("obj_player_camera");
  TouchHitbox(mine);
  EXPECT_EQ(Real(mine, "explode"), 1);
  EXPECT_EQ(game.Global("test_sounds").real(), 1);
  EXPECT_EQ(game.Global("test_sound_type").real(), 2);
  EXPECT_EQ(game.Global("test_sound_level").real(), 200);
  game.Step();
  TouchHitbox(mine);  // a second contact does not restart the fuse
  EXPECT_EQ(game.Global("test_sounds").real(), 1);
  game.Step();
  EXPECT_TRUE(game.Instances("obj_explosion").empty());
  game.Step();
  ASSERT_EQ(game.Instances("obj_explosion").size(), 1u);
  ASSERT_EQ(game.Instances("obj_damage").size(), 1u);
  CInstance* volume = game.Instances("obj_damage")[0];
  EXPECT_EQ(Real(volume, "image_xscale"), 3);
  EXPECT_EQ(Real(volume, "image_yscale"), 3);
  // A stun blast, as the other non-lethal volumes mark theirs.
  EXPECT_EQ(game.Call("variable_instance_exists", {volume->id, "lethal"}).real(), 1);
  EXPECT_EQ(Real(volume, "lethal"), 0);
  EXPECT_EQ(Real(volume, "damage"), 16);
  EXPECT_EQ(Real(volume, "energy_damage"), 1);
  EXPECT_EQ(Real(volume, "creator"), mine->id);
  EXPECT_EQ(Real(camera, "shake"), 8);
  EXPECT_EQ(game.Global("test_sound_type").real(), 3);
  const double blast = game.Calls("audio_play_sound_on").back().arguments[1].real();
  EXPECT_TRUE(blast >= 135 && blast <= 137);
  EXPECT_EQ(Real(mine, "visible"), 0);
  EXPECT_EQ(Real(mine, "body_flag"), 0);
  game.Step(2);
  EXPECT_TRUE(game.Instances("obj_mine").empty());
  EXPECT_TRUE(game.Instances("obj_turret_exp").empty()) << "no small blast after its own";
  EXPECT_EQ(game.LastError(), "");
}

// The fuse runs out in the very step in which the player starts to aim: the world stands still from
// then on, and the blast is not made again in each held step.
TEST_F(WalkingMineTest, AFuseEndingAsThePlayerStartsToAimBlastsOnce) {
  CInstance* mine = MakeMine();
  game.Create("obj_player_camera");
  TouchHitbox(mine);
  game.Step(2);
  EXPECT_TRUE(game.Instances("obj_explosion").empty());
  auto blasts = [&] {
    int n = 0;
    for (const auto& call : game.Calls("audio_play_sound_on")) {
      const double sound = call.arguments[1].real();
      n += sound >= 135 && sound <= 137;
    }
    return n;
  };
  game.SetGlobal("targetting", 1);
  game.Step();
  ASSERT_EQ(game.Instances("obj_explosion").size(), 1u);
  game.Step(3);
  game.SetGlobal("targetting", 0);
  game.Step();
  EXPECT_EQ(blasts(), 1);
  EXPECT_EQ(game.Instances("obj_damage").size(), 1u);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(WalkingMineTest, ThePlayerArmsItOnlyBehindASightBlocker) {
  CInstance* mine = MakeMine();
  game.Create("obj_player_parent", 200, 100);
  game.Create("obj_player_hitbox_dodor", 200, 100);
  Touch(mine, "obj_player_parent");
  EXPECT_EQ(Real(mine, "explode"), 0) << "a clear line";
  game.Create("obj_collision_sight_parent", 140, 90);
  Touch(mine, "obj_player_parent");
  EXPECT_EQ(Real(mine, "explode"), 1);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(WalkingMineTest, AStunDefusesAnArmedMineAndAStunnedMineDoesNotArm) {
  CInstance* mine = MakeMine();
  TouchHitbox(mine);
  S(mine, "state", 177);
  game.Step();
  EXPECT_EQ(Real(mine, "explode"), 0);
  game.Step(5);
  EXPECT_TRUE(game.Instances("obj_explosion").empty());
  TouchHitbox(mine);
  EXPECT_EQ(Real(mine, "explode"), 0);
  S(mine, "state", 33);
  TouchHitbox(mine);
  EXPECT_EQ(Real(mine, "explode"), 1) << "it arms again later";
}

// The Step that defuses a stunned mine comes after the alarms, so the fuse's last step is called
// off by its own alarm: a stun landing with any step of the fuse left defuses the mine.
TEST_F(WalkingMineTest, AStunWithAnyStepOfTheFuseLeftDefusesTheMine) {
  for (int left = 1; left <= 3; ++left) {
    CInstance* mine = MakeMine();
    TouchHitbox(mine);
    while (mine->GetAlarm(1) > left) game.Step();
    ASSERT_EQ(mine->GetAlarm(1), left);
    S(mine, "state", 177);
    game.Step();
    EXPECT_EQ(Real(mine, "explode"), 0) << left << " steps left";
    EXPECT_EQ(mine->GetAlarm(1), -1) << left << " steps left";
    game.Step(5);
    EXPECT_TRUE(game.Instances("obj_explosion").empty()) << left << " steps left";
    EXPECT_TRUE(game.Instances("obj_damage").empty()) << left << " steps left";
    EXPECT_EQ(Real(mine, "visible"), 1) << left << " steps left";
    S(mine, "body_flag", 0);
    game.Call("instance_destroy", {Value(mine->id)});
    game.Step();
  }
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(WalkingMineTest, AKilledMineLeavesASmallBlastAndFreesItsLists) {
  CInstance* mine = MakeMine();
  const Value lists[] = {V(mine, "sound_list_explode"), V(mine, "sprite_list"), V(mine, "sprite_list_idle"),
                         V(mine, "sprite_list_melee")};
  game.Call("instance_destroy", {Value(mine->id)});
  ASSERT_EQ(game.Instances("obj_turret_exp").size(), 1u);
  EXPECT_EQ(Real(game.Instances("obj_turret_exp")[0], "sprite_index"), 528);
  EXPECT_EQ(game.Calls("audio_play_sound_on").back().arguments[1].real(), 236);
  EXPECT_TRUE(game.Instances("obj_damage").empty());
  for (const Value& list : lists) EXPECT_EQ(game.Call("ds_exists", {list, 2}).real(), 0);
  EXPECT_EQ(game.LastError(), "");
}

// Every list and path a mine holds goes with it, whether it is killed or its room ends (which runs
// no Destroy): the ones its enemy parent made and the mine replaced go at once.
TEST_F(WalkingMineTest, AMineGoneWithOrWithoutItsDestroyLeavesNoListOrPathBehind) {
  for (bool destroyEvent : {false, true}) {
    SCOPED_TRACE(destroyEvent ? "destroyed" : "at the room's end");
    const int32_t lists = DsList_CountLive();
    const int32_t paths = Path_CountLive();
    CInstance* mine = MakeMine();
    // Its own eight: the parent's smoke and step lists, and the mine's six.
    EXPECT_EQ(DsList_CountLive(), lists + 8);
    EXPECT_EQ(Path_CountLive(), paths + 1);
    game.Call("instance_destroy", {Value(mine->id), destroyEvent});
    game.Step();
    EXPECT_EQ(DsList_CountLive(), lists);
    EXPECT_EQ(Path_CountLive(), paths);
  }
  EXPECT_EQ(game.LastError(), "");
}

}  // namespace
}  // namespace xyl::test
