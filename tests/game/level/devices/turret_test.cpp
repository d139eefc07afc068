// The floor turret's own part: its set-up and companions, the sprites carried to the hatch and gun,
// the two hit-point pools with the hatch opening and closing, the turning body and cone, the hit
// flashes, the end of a stun, and its destruction.
#include "game/level/devices/DeviceGame.h"

namespace xyl::test {
namespace {

class FloorTurretTest : public DeviceGameTest {
 protected:
  void SetUp() override {
    turretCode = true;
    LoadDeviceGame();
  }
  CInstance* MakeTurret() { return game.Create("obj_turret", 200, 200); }
  CInstance* Part(CInstance* turret, const char* variable, const char* object) {
    for (CInstance* i : game.Instances(object)) {
      if (i->id == Real(turret, variable)) return i;
    }
    return nullptr;
  }
};

TEST_F(FloorTurretTest, CreateMakesTheCompanionsAndTheFirstPool) {
  CInstance* turret = MakeTurret();
  EXPECT_EQ(Real(turret, "hp"), 15);
  EXPECT_EQ(Real(turret, "hp_max"), 15);
  EXPECT_EQ(Real(turret, "hp_1_flag"), 1);
  EXPECT_EQ(Real(turret, "hp_2_flag"), 0);
  EXPECT_EQ(Real(turret, "melee_stun_duration_enemy"), 26);
  EXPECT_EQ(std::string(V(turret, "character").text()), "turret");
  EXPECT_NEAR(Real(turret, "sight_angle_rotate_speed"), 360 / (26 / 0.12), 1e-9);
  EXPECT_EQ(Real(turret, "aggro_speed"), 40);
  EXPECT_EQ(Real(turret, "bullet_cooldown_def"), 120);
  EXPECT_EQ(Real(turret, "see_time_current"), 30);
  for (auto [variable, object] : std::vector<std::pair<const char*, const char*>>{
           {"hitbox", "obj_enemy_hitbox"}, {"turret_floor", "obj_turret_floor"}, {"turret_gun", "obj_turret_gun"},
           {"shoot_light", "obj_Aura_Bullet_Light"}, {"vision_cone_1", "obj_vision_cone_spiderbot_quad"}}) {
    SCOPED_TRACE(variable);
    CInstance* part = Part(turret, variable, object);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(Real(part, "creator"), turret->id);
  }
  CInstance* hatch = Part(turret, "turret_floor", "obj_turret_floor");
  EXPECT_EQ(Real(hatch, "sprite_index"), 530);
  EXPECT_EQ(Real(hatch, "sprite_turret_body_floor"), 533);
  EXPECT_EQ(game.LayerOf(Part(turret, "shoot_light", "obj_Aura_Bullet_Light")), "lights_point");
  EXPECT_EQ(game.ListItems(V(turret, "sound_list_shoot")).size(), 4u);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(FloorTurretTest, TheFirstEndStepCarriesTheRoomsSpritesToTheHatchAndGun) {
  CInstance* turret = MakeTurret();
  S(turret, "sprite_turret_floor", 600);
  S(turret, "sprite_turret_floor_open", 601);
  game.Step();
  EXPECT_EQ(Real(turret, "set_misc_sprite"), 0);
  CInstance* hatch = Part(turret, "turret_floor", "obj_turret_floor");
  CInstance* gun = Part(turret, "turret_gun", "obj_turret_gun");
  EXPECT_EQ(Real(hatch, "sprite_index"), 600);
  EXPECT_EQ(Real(hatch, "sprite_turret_floor_open"), 601);
  EXPECT_EQ(Real(gun, "sprite_turret_floor"), 600);
  EXPECT_EQ(Real(turret, "depth"), -200);
  EXPECT_EQ(Real(turret, "cy"), 200);
}

TEST_F(FloorTurretTest, AnAlertOpensTheHatchOnTheSecondPoolAndCalmClosesItBackOnTheFirst) {
  CInstance* turret = MakeTurret();
  game.Step();
  S(turret, "hp", 11);
  S(turret, "activate_aggro", 1);
  game.Step();
  CInstance* hatch = Part(turret, "turret_floor", "obj_turret_floor");
  EXPECT_EQ(Real(hatch, "sprite_index"), 531);
  EXPECT_EQ(Real(hatch, "image_speed"), 2);
  EXPECT_EQ(Real(turret, "hp_2_flag"), 1);
  EXPECT_EQ(Real(turret, "hp_max"), 40);
  EXPECT_EQ(Real(turret, "hp"), 40);
  EXPECT_EQ(Real(turret, "hp_1_current"), 11);
  EXPECT_EQ(Plays(230), 1u);
  S(turret, "hp", 30);
  S(turret, "activate_aggro", 0);
  S(turret, "see_time", 5);
  game.Step();
  EXPECT_EQ(Real(hatch, "sprite_index"), 531) << "stays raised while see_time is above 0";
  S(turret, "see_time", 0);
  game.Step();
  EXPECT_EQ(Real(hatch, "sprite_index"), 532);
  EXPECT_EQ(Real(turret, "hp_1_flag"), 1);
  EXPECT_EQ(Real(turret, "hp"), 11);
  EXPECT_EQ(Real(turret, "hp_2_current"), 30);
  EXPECT_EQ(Plays(231), 1u);
  // A halted world neither opens nor closes.
  game.SetGlobal("pause", 1);
  S(turret, "activate_aggro", 1);
  game.Step();
  EXPECT_EQ(Real(hatch, "sprite_index"), 532);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(FloorTurretTest, BreakingTheFirstPoolRaisesItForGoodAndBreakingTheSecondDestroysIt) {
  CInstance* turret = MakeTurret();
  game.Step();
  S(turret, "hp", 0);
  game.Step();
  ASSERT_EQ(game.Instances("obj_turret_exp").size(), 1u);
  CInstance* blast = game.Instances("obj_turret_exp")[0];
  EXPECT_EQ(Real(blast, "sprite_index"), 528);
  EXPECT_EQ(Real(blast, "y"), 194);
  EXPECT_EQ(Plays(236), 1u);
  EXPECT_EQ(Real(turret, "hp_max"), 40);
  EXPECT_EQ(Real(turret, "hp"), 40);
  EXPECT_EQ(Real(Part(turret, "turret_floor", "obj_turret_floor"), "sprite_index"), 531);
  game.Step(5);
  EXPECT_EQ(Real(Part(turret, "turret_floor", "obj_turret_floor"), "sprite_index"), 531) << "never retracts";
  soundPlaying = true;
  S(turret, "hp", -3);
  game.Step();
  EXPECT_TRUE(game.Instances("obj_turret").empty());
  ASSERT_EQ(game.Instances("obj_turret_exp").size(), 2u);
  EXPECT_EQ(Real(game.Instances("obj_turret_exp")[1], "sprite_index"), 529);
  EXPECT_EQ(Plays(237), 1u);
  EXPECT_EQ(Count("audio_stop_sound"), 5u);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(FloorTurretTest, TheBodyAndConeTurnTogetherAndFreezeWhenStunnedOrHalted) {
  CInstance* turret = MakeTurret();
  CInstance* cone = Part(turret, "vision_cone_1", "obj_vision_cone_spiderbot_quad");
  game.RunEvent(turret, EVENT_DRAW, 0);
  EXPECT_NEAR(Real(turret, "rotate_index"), 0.12, 1e-9);
  EXPECT_NEAR(Real(cone, "move_angle"), 0, 1e-9) << "set back to 0 while the body's frame is 0";
  game.RunEvent(turret, EVENT_DRAW, 0);
  EXPECT_NEAR(Real(cone, "move_angle"), 360 / (26 / 0.12), 1e-6);
  for (int k = 2; k < 216; ++k) game.RunEvent(turret, EVENT_DRAW, 0);
  EXPECT_GT(Real(turret, "rotate_index"), 25.8);
  game.RunEvent(turret, EVENT_DRAW, 0);
  EXPECT_EQ(Real(turret, "rotate_index"), 0) << "wraps in the 217th Draw";
  const double turned = Real(cone, "move_angle");
  EXPECT_GT(turned, 358);
  game.RunEvent(turret, EVENT_DRAW, 0);
  EXPECT_GT(game.ListItems(V(turret, "move_angle_list"))[0].real(), 360);
  EXPECT_EQ(Real(cone, "move_angle"), 0);
  S(turret, "state", 177);
  game.RunEvent(turret, EVENT_DRAW, 0);
  EXPECT_NEAR(Real(turret, "rotate_index"), 0.12, 1e-6);
  EXPECT_EQ(game.Calls("shader_set").back().arguments[0].real(), 0) << "stunned: shader 0";
  S(turret, "state", 33);
  S(turret, "holo_pause", 1);
  game.RunEvent(turret, EVENT_DRAW, 0);
  EXPECT_NEAR(Real(turret, "rotate_index"), 0.12, 1e-6);
  EXPECT_EQ(game.Calls("draw_sprite").back().arguments[0].real(), 521);
}

TEST_F(FloorTurretTest, HitFlashesRunThroughAlarm10) {
  CInstance* turret = MakeTurret();
  S(turret, "hit", 1);
  game.RunEvent(turret, EVENT_DRAW, 0);
  EXPECT_EQ(game.Calls("shader_set").back().arguments[0].real(), 3);
  game.Step();  // starts alarm 10 at 2 steps
  game.Step(2);
  EXPECT_EQ(Real(turret, "hit"), 0);
  EXPECT_EQ(Real(turret, "hit_after"), 1);
  game.Step(5);
  EXPECT_EQ(Real(turret, "hit_after"), 0);
  S(turret, "taser_hit", 1);
  game.RunEvent(turret, EVENT_ALARM, 10);
  EXPECT_EQ(Real(turret, "taser_hit_after"), 1);
  EXPECT_EQ(Real(turret, "hit_after"), 0);
  S(turret, "state", 177);
  game.RunEvent(turret, EVENT_DRAW, 0);
  EXPECT_EQ(game.Calls("shader_set").back().arguments[0].real(), 2) << "the taser look wins over the stun";
  const double seed = game.Calls("shader_set_uniform_f").back().arguments[1].real();
  EXPECT_TRUE(seed >= -100 && seed <= 100);
  game.RunEvent(turret, EVENT_ALARM, 11);
  EXPECT_EQ(Real(turret, "state"), 33);
  EXPECT_EQ(Real(turret, "taser_hit_after"), 0);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(FloorTurretTest, ACalmTurretWithdrawsItsOwnNoisesAndAStunnedOneStopsItsShotSounds) {
  CInstance* turret = MakeTurret();
  CInstance* own = game.Create("obj_sound_source", 0, 0, "controllers");
  S(own, "creator", turret->id);
  CInstance* other = game.Create("obj_sound_source", 0, 0, "controllers");
  S(other, "creator", -4);
  game.Step();
  EXPECT_EQ(game.Instances("obj_sound_source").size(), 1u);
  soundPlaying = true;
  S(turret, "state", 177);
  game.Step();
  EXPECT_EQ(Count("audio_stop_sound"), 5u);
  EXPECT_EQ(game.LastError(), "");
}

}  // namespace
}  // namespace xyl::test
