// The floor turret's own part: its set-up and companions, the sprites carried to the hatch and gun,
// the two hit-point pools with the hatch opening and closing, the turning body and cone, the hit
// flashes, the end of a stun, its destruction; detection and fire; the hatch, gun, wreck and blast.
#include "game/level/devices/DeviceGame.h"
#include "runner/Support/DS_Registry.h"

namespace xyl::test {
namespace {

// The turret works with companion instances linked by id: hatch, gun, hitbox, light and cone.
// State 177 is the stunned one and 33 the one a stun ends in. Tests set these variables directly
// and then run a step or one event.
class FloorTurretTest : public DeviceGameTest {
 protected:
  void SetUp() override {
    turretCode = true;
    LoadDeviceGame();
    game.SetGlobal("PlayerInvisible", 0);
    game.SetGlobal("PlayerHidden", 0);
    // About 990 pixels from a turret at (200, 200), far beyond its reach of 250, so a test that
    // does not call PlayerAt has no fight by accident.
    player = game.Create("obj_player_parent", 900, 900);
    hitbox = game.Create("obj_player_hitbox_dodor", 900, 900);
    S(hitbox, "creator", player->id);
    for (const char* name : {"invisible", "hidden", "state", "hspeed", "vspeed", "direction", "armor", "shoot_height",
                             "hit", "hit_rect_flag"}) {
      S(player, name, 0);
    }
    S(player, "hp", 1000);
    S(player, "height", 20);
    S(player, "life_type", "human");
  }
  // The player with its hitbox centred on (x, y).
  void PlayerAt(float x, float y) {
    // Player and hitbox are separate instances and nothing here ties their positions together, so
    // both must be moved or the turret would deal with two different places.
    S(player, "x", x);
    S(player, "y", y);
    S(hitbox, "x", x);
    S(hitbox, "y", y);
  }
  double FloorDepth(const char* layer) {
    return game.Call("layer_get_depth", {game.Call("layer_get_id", {layer})}).real();
  }
  CInstance* player = nullptr;
  CInstance* hitbox = nullptr;
  CInstance* MakeTurret() { return game.Create("obj_turret", 200, 200); }
  // Finds the companion by the id held in the turret's variable and by its object, so a null
  // result means a missing link or a link to the wrong kind of instance. With several turrets in
  // the room it still picks this one's own part.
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
  // The body has 26 frames and advances 0.12 a Draw, so a full turn takes 26 / 0.12 = 216.67
  // Draws, and the cone turns about 1.66 degrees in each.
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
  // These are set after Create, when the hatch already has its default 530. The turret has to pass
  // them on later, and set_misc_sprite at 0 marks that as done.
  S(turret, "sprite_turret_floor", 600);
  S(turret, "sprite_turret_floor_open", 601);
  game.Step();
  EXPECT_EQ(Real(turret, "set_misc_sprite"), 0);
  CInstance* hatch = Part(turret, "turret_floor", "obj_turret_floor");
  CInstance* gun = Part(turret, "turret_gun", "obj_turret_gun");
  EXPECT_EQ(Real(hatch, "sprite_index"), 600);
  EXPECT_EQ(Real(hatch, "sprite_turret_floor_open"), 601);
  EXPECT_EQ(Real(gun, "sprite_turret_floor"), 600);
  // The depth is minus y, so a turret lower on the screen is drawn in front of one higher up.
  EXPECT_EQ(Real(turret, "depth"), -200);
  EXPECT_EQ(Real(turret, "cy"), 200);
}

TEST_F(FloorTurretTest, AnAlertOpensTheHatchOnTheSecondPoolAndCalmClosesItBackOnTheFirst) {
  CInstance* turret = MakeTurret();
  game.Step();
  // hp is the pool in use, and hp_1_current and hp_2_current keep the one that is not. The odd
  // values 11 and 30 show that each pool comes back as it was left and is not refilled.
  S(turret, "hp", 11);
  S(turret, "activate_aggro", 1);
  game.Step();
  CInstance* hatch = Part(turret, "turret_floor", "obj_turret_floor");
  // The hatch shows its state by its sprite: 530 shut, 531 opening or open, 532 closing or closed
  // again.
  EXPECT_EQ(Real(hatch, "sprite_index"), 531);
  EXPECT_EQ(Real(hatch, "image_speed"), 2);
  EXPECT_EQ(Real(turret, "hp_2_flag"), 1);
  EXPECT_EQ(Real(turret, "hp_max"), 40);
  // The second pool starts full at 40, while the 11 left of the first is put aside.
  EXPECT_EQ(Real(turret, "hp"), 40);
  EXPECT_EQ(Real(turret, "hp_1_current"), 11);
  EXPECT_EQ(Plays(230), 1u);
  S(turret, "hp", 30);
  S(turret, "activate_aggro", 0);
  // Calm alone is not enough to close the hatch: see_time must have run out as well, so the two
  // conditions are taken away one at a time.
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
  // The hatch is closed and the turret alerted again, which would open it in a running world.
  // Still 532 after the step means that the halt held it.
  S(turret, "activate_aggro", 1);
  game.Step();
  EXPECT_EQ(Real(hatch, "sprite_index"), 532);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(FloorTurretTest, BreakingTheFirstPoolRaisesItForGoodAndBreakingTheSecondDestroysIt) {
  CInstance* turret = MakeTurret();
  game.Step();
  // The turret is calm here, so it is the empty first pool, and no alert, that raises it and
  // brings in the second pool.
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
  // Calm with see_time at 0 would close an unbroken turret's hatch within these steps.
  game.Step(5);
  EXPECT_EQ(Real(Part(turret, "turret_floor", "obj_turret_floor"), "sprite_index"), 531) << "never retracts";
  soundPlaying = true;
  S(turret, "hp", -3);
  game.Step();
  EXPECT_TRUE(game.Instances("obj_turret").empty());
  ASSERT_FALSE(game.Instances("obj_turret_exp").empty());
  // The blast of the first pool may still be in the room, so the newest one is read: 529 for the
  // destruction, against 528 for the broken pool.
  EXPECT_EQ(Real(game.Instances("obj_turret_exp").back(), "sprite_index"), 529);
  EXPECT_EQ(Plays(237), 1u);
  // Count adds up all calls since the game was loaded, so a stop in any earlier step would show
  // here too.
  EXPECT_EQ(Count("audio_stop_sound"), 5u);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(FloorTurretTest, TheBodyAndConeTurnTogetherAndFreezeWhenStunnedOrHalted) {
  CInstance* turret = MakeTurret();
  CInstance* cone = Part(turret, "vision_cone_1", "obj_vision_cone_spiderbot_quad");
  // Draw, not Step, turns the body and the cone, so the test runs that event alone and counts
  // turns exactly.
  game.RunEvent(turret, EVENT_DRAW, 0);
  EXPECT_NEAR(Real(turret, "rotate_index"), 0.12, 1e-9);
  EXPECT_NEAR(Real(cone, "move_angle"), 0, 1e-9) << "set back to 0 while the body's frame is 0";
  game.RunEvent(turret, EVENT_DRAW, 0);
  // The cone is one Draw behind the body: after Draw n it stands at (n - 1) * 1.66 degrees.
  EXPECT_NEAR(Real(cone, "move_angle"), 360 / (26 / 0.12), 1e-6);
  // Brings the total to 216 Draws and the frame to 216 * 0.12 = 25.92. One more would make 26.04,
  // past the 26 frames, so it wraps to 0.
  for (int k = 2; k < 216; ++k) game.RunEvent(turret, EVENT_DRAW, 0);
  EXPECT_GT(Real(turret, "rotate_index"), 25.8);
  game.RunEvent(turret, EVENT_DRAW, 0);
  EXPECT_EQ(Real(turret, "rotate_index"), 0) << "wraps in the 217th Draw";
  const double turned = Real(cone, "move_angle");
  EXPECT_GT(turned, 358);
  game.RunEvent(turret, EVENT_DRAW, 0);
  // The list has taken its 217th addition, about 360.55 degrees, while the cone itself starts
  // again at 0 with the body, so no error builds up from turn to turn.
  EXPECT_GT(game.ListItems(V(turret, "move_angle_list"))[0].real(), 360);
  EXPECT_EQ(Real(cone, "move_angle"), 0);
  S(turret, "state", 177);
  game.RunEvent(turret, EVENT_DRAW, 0);
  // 0.12 is the value left by the Draw just before, so the stunned Draw added nothing.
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
  // The flash has two parts: hit lasts 2 steps, then hit_after lasts up to 5 more, both ended by
  // Alarm 10.
  game.Step(5);
  EXPECT_EQ(Real(turret, "hit_after"), 0);
  S(turret, "taser_hit", 1);
  // The same alarm serves the taser flash, so the flag that is set decides which after-flash
  // follows.
  game.RunEvent(turret, EVENT_ALARM, 10);
  EXPECT_EQ(Real(turret, "taser_hit_after"), 1);
  EXPECT_EQ(Real(turret, "hit_after"), 0);
  S(turret, "state", 177);
  game.RunEvent(turret, EVENT_DRAW, 0);
  EXPECT_EQ(game.Calls("shader_set").back().arguments[0].real(), 2) << "the taser look wins over the stun";
  const double seed = game.Calls("shader_set_uniform_f").back().arguments[1].real();
  EXPECT_TRUE(seed >= -100 && seed <= 100);
  // Alarm 11 ends the stun. It must also clear the taser look, which would otherwise outlast it.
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
  // -4 is GameMaker's noone, so this noise belongs to no turret and has to survive the withdrawal.
  S(other, "creator", -4);
  game.Step();
  EXPECT_EQ(game.Instances("obj_sound_source").size(), 1u);
  soundPlaying = true;
  S(turret, "state", 177);
  game.Step();
  EXPECT_EQ(Count("audio_stop_sound"), 5u);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(FloorTurretTest, HostileItFiresInTheStepOfAlarm0AndThenEveryTwoSeconds) {
  CInstance* turret = MakeTurret();
  S(turret, "activate_aggro", 1);
  PlayerAt(300, 203);  // 100 pixels to the right of (x, y + 3)
  game.Step();
  // An alert alone does not fire. Alarm 0 turns activate_aggro into aggro, and the shot needs the
  // latter.
  EXPECT_TRUE(game.Instances("obj_laser_bullet").empty());
  game.RunEvent(turret, EVENT_ALARM, 0);
  EXPECT_EQ(Real(turret, "aggro"), 1);
  EXPECT_EQ(Real(turret, "activate_aggro"), 0);
  game.Step();
  ASSERT_EQ(game.Instances("obj_laser_bullet").size(), 1u);
  CInstance* shot = game.Instances("obj_laser_bullet")[0];
  EXPECT_NEAR(Real(shot, "attack_angle"), 0, 1e-3);
  // The muzzle is 5 pixels from (200, 203) along the angle of the shot, here 0 degrees: 200 + 5.
  EXPECT_NEAR(Real(shot, "x"), 205, 1e-3);
  EXPECT_NEAR(Real(shot, "y"), 203, 1e-3);
  EXPECT_EQ(Real(shot, "creator"), turret->id);
  EXPECT_EQ(Real(shot, "creator_id"), turret->id);
  EXPECT_EQ(Real(shot, "damage"), 16);
  CInstance* light = game.Instances("obj_Aura_Fast_Light_Bullet_Laser").at(0);
  EXPECT_EQ(Real(shot, "aura_light"), light->id);
  EXPECT_EQ(Real(light, "creator"), shot->id);
  EXPECT_EQ(Real(turret, "bullet_obj"), shot->id);
  EXPECT_EQ(Real(turret, "ammo_clip"), 99999);
  EXPECT_EQ(Plays(238), 1u);
  EXPECT_EQ(game.Global("test_sound_level").real(), 225);
  // The shot sets the cooldown to 120 and the same step already takes 1 off. After 119 more steps
  // it is at 0, and the step after those fires again.
  EXPECT_EQ(Real(turret, "bullet_cooldown"), 119);
  game.Step(119);
  EXPECT_EQ(Plays(238), 1u);
  game.Step();
  EXPECT_EQ(Plays(238), 2u);
  EXPECT_EQ(game.LastError(), "");
}

// A room may give a turret more bullets a volley: each one is a beam of its own with its own
// light, but the volley takes one unit of the clip and sets one cooldown.
TEST_F(FloorTurretTest, AVolleyOfThreeMakesThreeBeamsForOneUnitOfTheClip) {
  CInstance* turret = MakeTurret();
  S(turret, "bullet_amount", 3);
  PlayerAt(300, 203);
  game.RunEvent(turret, EVENT_ALARM, 0);
  game.Step();
  const std::vector<CInstance*> shots = game.Instances("obj_laser_bullet");
  ASSERT_EQ(shots.size(), 3u);
  // A set drops duplicates, so a size of 3 proves three different lights, where a vector would
  // also accept one light shared by all beams.
  std::set<double> lights;
  for (CInstance* shot : shots) {
    EXPECT_NEAR(Real(shot, "attack_angle"), 0, 1e-3);
    EXPECT_EQ(Real(shot, "creator"), turret->id);
    lights.insert(Real(shot, "aura_light"));
  }
  EXPECT_EQ(lights.size(), 3u) << "each beam has its own light";
  EXPECT_EQ(game.Instances("obj_Aura_Fast_Light_Bullet_Laser").size(), 3u);
  EXPECT_EQ(Real(turret, "bullet_obj"), shots.back()->id);
  // The clip starts at 100000 and pays once for the volley, although each beam plays its own shot
  // sound.
  EXPECT_EQ(Real(turret, "ammo_clip"), 99999);
  EXPECT_EQ(Real(turret, "bullet_cooldown"), 119);
  EXPECT_EQ(Plays(238), 3u);
  EXPECT_EQ(game.LastError(), "");
}

// A smoke cloud on the line scatters each shot by up to 20 degrees; a clear line aims true.
TEST_F(FloorTurretTest, ShotsThroughSmokeScatterByAtMostTwentyDegrees) {
  CInstance* turret = MakeTurret();
  PlayerAt(300, 203);
  game.RunEvent(turret, EVENT_ALARM, 0);
  game.Step();
  EXPECT_EQ(Real(turret, "smoke_spread"), 0);
  game.Create("obj_smoke_new", 240, 190);
  double widest = 0;
  for (int volley = 0; volley < 40; ++volley) {
    // Removing the cooldown makes every step a volley, so 40 samples take 40 steps.
    S(turret, "bullet_cooldown", 0);
    game.Step();
    const double spread = Real(turret, "smoke_spread");
    ASSERT_LE(std::abs(spread), 20 + 1e-9);
    double off = Real(turret, "attack_angle");
    // Angles run from 0 to 360, so a scatter of -10 is stored as 350. Taking 360 off brings it
    // back to the signed form of smoke_spread.
    if (off > 180) off -= 360;
    EXPECT_NEAR(off, spread, 1e-3) << "the scatter is the whole of the shot's turn";
    widest = std::max(widest, std::abs(spread));
  }
  // If the scatter is even over -20 to 20, a single shot stays within 5 degrees one time in four,
  // so all 40 doing so by chance is practically impossible.
  EXPECT_GT(widest, 5) << "the scatter is random over the range";
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(FloorTurretTest, AMovingPlayerIsLedAndOneBeyond250PixelsIsLost) {
  CInstance* turret = MakeTurret();
  PlayerAt(300, 203);
  S(player, "hspeed", 2);
  game.RunEvent(turret, EVENT_ALARM, 0);
  game.Step();
  // Aimed 12 pixels left of the hitbox centre: at (288, 203) from the muzzle (205, 203).
  EXPECT_NEAR(Real(turret, "attack_x"), 288, 1e-3);
  EXPECT_NEAR(Real(turret, "attack_angle"), 0, 1e-3);
  CInstance* mark = game.Create("obj_exclamation");
  S(mark, "create_id", turret->id);
  CInstance* other = game.Create("obj_exclamation");
  S(other, "create_id", -4);
  // The reach is measured from the turret's own (200, 200), not from the line of fire 3 pixels
  // lower: from there the 251 used below would be only 248 and still within reach.
  PlayerAt(200, 200 + 250);  // exactly 250: kept
  S(turret, "bullet_cooldown", 0);
  game.Step();
  EXPECT_EQ(Real(turret, "aggro"), 1);
  EXPECT_EQ(Plays(238), 2u);
  PlayerAt(200, 200 + 251);
  // With the cooldown at 0 a shot is due, so the unchanged sound count shows that losing the
  // player comes before firing.
  S(turret, "bullet_cooldown", 0);
  game.Step();
  EXPECT_EQ(Real(turret, "aggro"), 0);
  EXPECT_EQ(Real(turret, "has_shot"), 0);
  // Losing the player refills the clip to 10000, which is less than the 100000 it starts with.
  // That makes the refill easy to tell from a clip that was not touched.
  EXPECT_EQ(Real(turret, "ammo_clip"), 10000);
  EXPECT_EQ(game.Instances("obj_exclamation").size(), 1u) << "only its own mark goes";
  EXPECT_EQ(Plays(238), 2u);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(FloorTurretTest, ABlockOnTheLineLosesThePlayerAndAnInvisiblePlayerEndsTheFightAtOnce) {
  CInstance* turret = MakeTurret();
  PlayerAt(300, 200);
  game.Create("obj_bullet_collision_block", 250, 195);
  game.RunEvent(turret, EVENT_ALARM, 0);
  game.Step();
  EXPECT_EQ(Real(turret, "aggro"), 0);
  EXPECT_TRUE(game.Instances("obj_laser_bullet").empty());
  // Placed 400 pixels below the first turret, so the player beside it is out of the first one's
  // reach and away from the block.
  CInstance* second = game.Create("obj_turret", 200, 600);
  PlayerAt(300, 600);
  S(player, "invisible", 1);
  game.RunEvent(second, EVENT_ALARM, 0);
  game.Step();
  EXPECT_EQ(Real(second, "aggro"), 0);
  EXPECT_TRUE(game.Instances("obj_laser_bullet").empty());
  EXPECT_EQ(Real(second, "ammo_clip"), 100000) << "turning invisible refills nothing";
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(FloorTurretTest, TheAlertNoiseComes30RunningStepsAfterTheAlertAndAStunResetsTheCount) {
  CInstance* turret = MakeTurret();
  S(turret, "activate_aggro", 1);
  S(turret, "create_aggro_sound", 1);
  // Leaves a part count behind. If the stun did not clear it, the noise would come 10 steps early
  // and fail the check after 29 steps.
  game.Step(10);
  S(turret, "state", 177);
  game.Step();
  EXPECT_EQ(Real(turret, "create_aggro_index"), 0);
  S(turret, "state", 33);
  game.SetGlobal("pause", 1);
  game.Step(5);
  EXPECT_EQ(Real(turret, "create_aggro_index"), 0) << "a halted world does not count";
  game.SetGlobal("pause", 0);
  game.Step(29);
  EXPECT_EQ(Real(turret, "create_aggro_sound"), 1);
  const double before = game.Global("test_sounds").real();
  game.Step();
  EXPECT_EQ(Real(turret, "create_aggro_sound"), 0);
  EXPECT_EQ(game.Global("test_sounds").real(), before + 1);
  // The noise of an alert has level 200, against 225 for a shot, so this value also shows that no
  // shot was the last sound.
  EXPECT_EQ(game.Global("test_sound_level").real(), 200);
  EXPECT_EQ(game.Global("test_sound_type").real(), 2);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(FloorTurretTest, Alarm3EndsAReload) {
  CInstance* turret = MakeTurret();
  S(turret, "ammo_clip", 0);
  S(turret, "reloading", 1);
  game.RunEvent(turret, EVENT_ALARM, 3);
  EXPECT_EQ(Real(turret, "ammo_clip"), 10000);
  EXPECT_EQ(Real(turret, "reloading"), 0);
}

TEST_F(FloorTurretTest, TheHatchRaisesAndLowersTheTurretAndPicksItsBody) {
  // One state of the hatch and what its Step must write to the turret. hp1 is what is left of the
  // first pool: at 0 the damaged bodies 522 and 524 take the place of 521 and 523.
  struct Frame {
    int sprite;  // 531 opening, 532 closing
    double index, hp1;
    double body;
    double y;  // -1: left as it was (set to 77 before)
  };
  // Opening changes the body between frames 4 and 5, closing between 7 and 10. The y is written
  // only at some frames, 200 for lowered and 194 for raised, and left alone at the others.
  const std::vector<Frame> frames = {
      {531, 3, 15, 521, 200}, {531, 4, 15, 521, 200}, {531, 5, 15, 523, -1}, {531, 12, 15, 523, 194},
      {532, 7, 15, 523, -1},  {532, 3, 15, 523, 194}, {532, 10, 15, 521, -1}, {531, 12, 0, 524, 194},
      {532, 11, 0, 522, -1},
  };
  CInstance* turret = MakeTurret();
  CInstance* hatch = Part(turret, "turret_floor", "obj_turret_floor");
  for (const Frame& f : frames) {
    SCOPED_TRACE(std::to_string(f.sprite) + " frame " + std::to_string(f.index));
    // 77 is neither 200 nor 194, so a y that is still 77 proves that the hatch did not write it.
    S(turret, "y", 77);
    S(turret, "hp_1_current", f.hp1);
    S(hatch, "sprite_index", f.sprite);
    S(hatch, "image_index", f.index);
    game.RunEvent(hatch, EVENT_STEP, 0);
    EXPECT_EQ(Real(turret, "turret_body"), f.body);
    EXPECT_EQ(Real(turret, "y"), f.y < 0 ? 77 : f.y);
  }
  S(hatch, "sprite_index", 530);
  S(turret, "turret_body", 1);
  game.RunEvent(hatch, EVENT_STEP, 0);
  EXPECT_EQ(Real(turret, "turret_body"), 1) << "the shut hatch writes nothing";
  // Opening and closing stop on their last frame.
  S(hatch, "sprite_index", 531);
  S(hatch, "image_speed", 2);
  // Other event 7 is GameMaker's Animation End, and Step event 2 below is the End Step, where the
  // hatch sets its depth.
  game.RunEvent(hatch, EVENT_OTHER, 7);
  EXPECT_EQ(Real(hatch, "image_speed"), 0);
  game.RunEvent(hatch, EVENT_STEP, 2);
  EXPECT_EQ(Real(hatch, "depth"), FloorDepth("tile_floor") - 1);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(FloorTurretTest, TheGunShowsWithTheHatchAimsWhenHostileAndSortsByItsAngle) {
  CInstance* turret = MakeTurret();
  CInstance* hatch = Part(turret, "turret_floor", "obj_turret_floor");
  CInstance* gun = Part(turret, "turret_gun", "obj_turret_gun");
  game.RunEvent(gun, EVENT_STEP, 0);
  EXPECT_EQ(Real(gun, "visible"), 0) << "shut hatch";
  S(hatch, "sprite_index", 531);
  S(turret, "attack_angle", 90);
  S(turret, "depth", -200);
  game.RunEvent(gun, EVENT_STEP, 0);
  EXPECT_EQ(Real(gun, "visible"), 1);
  EXPECT_EQ(Real(gun, "image_angle"), 90);
  // The larger depth is drawn first, so a gun pointing up (90 degrees) lies behind the body at +2.
  // At 180 degrees it lies in front at -2.
  EXPECT_EQ(Real(gun, "depth"), -198);
  S(turret, "attack_angle", 180);
  game.RunEvent(gun, EVENT_STEP, 0);
  EXPECT_EQ(Real(gun, "depth"), -202);
  S(turret, "aggro", 1);
  PlayerAt(300, 200);
  game.RunEvent(gun, EVENT_STEP, 0);
  EXPECT_NEAR(Real(gun, "image_angle"), 0, 1e-4);
  S(turret, "state", 177);
  PlayerAt(200, 100);
  // The player now stands above and the turret has moved, so a gun that still aimed would turn to
  // about 96 degrees. Only its position may follow.
  S(turret, "x", 210);
  game.RunEvent(gun, EVENT_STEP, 0);
  EXPECT_NEAR(Real(gun, "image_angle"), 0, 1e-4) << "a stunned turret's gun keeps its angle";
  EXPECT_EQ(Real(gun, "x"), 210);
  game.Call("instance_destroy", {Value(player->id)});
  game.RunEvent(gun, EVENT_STEP, 0);
  EXPECT_TRUE(game.Instances("obj_turret_gun").empty()) << "no player: the gun goes";
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(FloorTurretTest, ADestroyedTurretLeavesItsWreckAndTheExplosionFadesItsLight) {
  CInstance* turret = MakeTurret();
  game.Call("instance_destroy", {Value(turret->id)});
  game.Step();
  EXPECT_TRUE(game.Instances("obj_turret_floor").empty());
  EXPECT_TRUE(game.Instances("obj_turret_gun").empty());
  ASSERT_EQ(game.Instances("obj_turret_body_base").size(), 1u);
  ASSERT_EQ(game.Instances("obj_turret_body_floor").size(), 1u);
  CInstance* plate = game.Instances("obj_turret_body_floor")[0];
  EXPECT_EQ(Real(plate, "sprite_index"), 533);
  EXPECT_EQ(Real(plate, "x"), 200);
  // The wreck's plate gets its depth in a step of its own, after the one that removes the turret.
  game.Step();
  EXPECT_EQ(Real(plate, "depth"), FloorDepth("tile_floor2") - 1);
  EXPECT_EQ(Real(game.Instances("obj_turret_body_base")[0], "depth"), -200);
  EXPECT_EQ(Real(game.Instances("obj_turret_body_base")[0], "image_speed"), 2);
  for (double sprite : {529.0, 528.0}) {
    CInstance* blast = game.Create("obj_turret_exp", 50, 50);
    S(blast, "sprite_index", sprite);
    // Holds the blast on its first frame, so the light's strength depends only on which of the two
    // sprites is shown.
    S(blast, "image_speed", 0);
    CInstance* light = game.Instances("obj_Aura_Fast_Light_Turret").back();
    EXPECT_EQ(Real(light, "y"), 56);
    EXPECT_EQ(Real(light, "creator"), blast->id);
    game.RunEvent(blast, EVENT_STEP, 0);
    EXPECT_NEAR(Real(light, "image_alpha"), sprite == 529 ? 1.0 / 3 : 0.25, 1e-6);
    EXPECT_EQ(Real(blast, "depth"), -150);
    game.RunEvent(blast, EVENT_OTHER, 7);
    game.Step();
    EXPECT_TRUE(game.Instances("obj_turret_exp").empty());
  }
  EXPECT_EQ(game.LastError(), "");
}

// Beaten in its own Step, the turret's Destroy and Clean Up run at once and the rest of that Step
// still perceives and fires: the cone directions and shot sounds it reads there are still its own.
TEST_F(FloorTurretTest, BeatenWhileHostileItStillFiresItsLastShotWithItsOwnLists) {
  CInstance* turret = MakeTurret();
  // The list ids are kept as plain numbers, because the turret that holds them is gone when they
  // are looked up.
  const int32_t cones = Real(turret, "move_angle_list");
  const int32_t shots = Real(turret, "sound_list_shoot");
  PlayerAt(300, 203);
  S(turret, "activate_aggro", 1);
  game.Step();
  // Makes sure that the second pool is in use. Otherwise an hp of -3 would only break the first
  // one and the turret would live on.
  ASSERT_EQ(Real(turret, "hp_2_flag"), 1);
  game.RunEvent(turret, EVENT_ALARM, 0);
  game.Step();
  ASSERT_EQ(Plays(238), 1u);
  // A shot must be due in the very step in which the turret is beaten, so the cooldown is removed
  // together with its last hit points.
  S(turret, "bullet_cooldown", 0);
  S(turret, "hp", -3);
  game.Step();
  EXPECT_TRUE(game.Instances("obj_turret").empty());
  EXPECT_EQ(Plays(237), 1u);
  EXPECT_EQ(Plays(238), 2u) << "the last shot of the Step it was beaten in";
  EXPECT_EQ(DsList_Lookup(cones), nullptr) << "and its lists go with it";
  EXPECT_EQ(DsList_Lookup(shots), nullptr);
  EXPECT_EQ(game.LastError(), "");
}

// The turret's cone directions and shot sounds go with it, whether it is destroyed or its room ends
// (which runs no Destroy): a restart of a floor leaves none behind.
TEST_F(FloorTurretTest, ATurretGoneWithOrWithoutItsDestroyLeavesNoListBehind) {
  for (bool destroyEvent : {false, true}) {
    SCOPED_TRACE(destroyEvent ? "destroyed" : "at the room's end");
    const int32_t lists = DsList_CountLive();
    CInstance* turret = MakeTurret();
    // The two lists are move_angle_list and sound_list_shoot. The check keeps the later equality
    // from passing for a turret that made none.
    ASSERT_EQ(DsList_CountLive(), lists + 2);
    game.Call("instance_destroy", {Value(turret->id), destroyEvent});
    game.Step();
    EXPECT_EQ(DsList_CountLive(), lists);
  }
  EXPECT_EQ(game.LastError(), "");
}

// Without the floor layers the parts' depths read -1 from them: the hatch and the wreck's plate
// sit at -2.
TEST_F(FloorTurretTest, WithoutTheFloorLayersTheHatchAndTheWrecksPlateSitAtMinusTwo) {
  // Both layers go before the turret is made: the hatch takes its depth from tile_floor, the
  // wreck's plate from tile_floor2.
  for (const char* layer : {"tile_floor", "tile_floor2"}) {
    game.Call("layer_destroy", {game.Call("layer_get_id", {layer})});
  }
  CInstance* turret = MakeTurret();
  CInstance* hatch = Part(turret, "turret_floor", "obj_turret_floor");
  game.Step();
  EXPECT_EQ(Real(hatch, "depth"), -2);
  game.Call("instance_destroy", {Value(turret->id)});
  game.Step(2);
  ASSERT_EQ(game.Instances("obj_turret_body_floor").size(), 1u);
  EXPECT_EQ(Real(game.Instances("obj_turret_body_floor")[0], "depth"), -2);
  EXPECT_EQ(game.LastError(), "");
}

}  // namespace
}  // namespace xyl::test
