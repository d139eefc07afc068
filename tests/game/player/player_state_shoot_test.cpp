// The shoot state: trigger pulls with their bullets, spreads, noise, sound, clip and cooldown;
// the rhythm of a held trigger; a conversation's scripted shooting; Vudodu's cloak; shooting from
// sneaking; Dodor's electro shot; the reload; and Ziv's kill list of each shot.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/game/player/PlayerStatesGame.h"

namespace xyl::test {
namespace {

// Runs the shoot state step by step on a character whose trigger, aim and cooldown are set by
// hand, as the player's own Step does not run here. What a pull causes is read from several
// places: the bullet instances, the logged noises and sounds, the character's counters, and the
// arguments recorded by the test's attack engine. Cooldown passes only through HeldStep or a
// direct write, so repeated plain runs do not bring the next pull closer. Tests that loop over
// characters destroy them, and the bullets where they are counted or measured, before the next
// case.
class ShootStateTest : public PlayerStatesTest {
 protected:
  std::vector<CInstance*> Bullets() { return game.Instances("obj_bullet"); }
  void ClearBullets() {
    for (CInstance* b : Bullets()) game.Call("instance_destroy", {Builtin(b, "id")});
  }
  // Counts the sounds whose index lies between low and high, both included. A range is needed
  // where a shot may play one of several sounds.
  int Gunshots(double low, double high) {
    int n = 0;
    for (double s : Sounds()) n += s >= low && s <= high;
    return n;
  }
  // A step of a held trigger as the player's Step leaves the cooldown, then the state.
  void HeldStep(CInstance* c) {
    // The decrease comes before the state runs and stops at 0. A cooldown set to n therefore reads
    // 0 on the nth step after the pull, and the trigger can fire in that same step.
    game.Set(c, "bullet_cooldown", std::max(0.0, Var(c, "bullet_cooldown") - 1));
    Run("scr_shoot_state", c);
  }
  // The aim is measured from 25 above the feet, where the bullets start. Measured from the feet, a
  // near target would give a visibly different angle.
  double Muzzle(CInstance* c, double tx, double ty) {
    return game.Call("point_direction", {Num(c, "x"), Num(c, "y") - 25, tx, ty}).real();
  }
};

TEST_F(ShootStateTest, OneTriggerPullOfZiv) {
  CInstance* camera = game.Create("obj_player_camera");
  CInstance* ziv = Character("obj_ziv");
  Hold({});
  // With this controller setting the aim is stick_angle, so the expected directions do not depend
  // on a mouse position.
  game.SetGlobal("controller", 1);
  game.Set(ziv, "stick_angle", 30);
  game.Set(ziv, "state", 5);
  game.Set(ziv, "stored_state", 0);
  game.Set(ziv, "shoot_key", 1);
  Run("scr_shoot_state", ziv);

  const std::vector<CInstance*> bullets = Bullets();
  // An assertion that ends the test, because directions.back() below needs at least one bullet.
  ASSERT_EQ(bullets.size(), 6u);
  const double id = Num(ziv, "id");
  std::vector<double> directions;
  for (CInstance* b : bullets) {
    const double direction = Num(b, "direction");
    directions.push_back(direction);
    // The aim of 30 with a spread of 3 to either side gives 27 to 33; the tiny margin absorbs
    // rounding.
    EXPECT_GE(direction, 27 - 1e-9);
    EXPECT_LE(direction, 33 + 1e-9);
    EXPECT_EQ(Num(b, "x"), 100);
    EXPECT_EQ(Num(b, "y"), 75);  // the muzzle, shoot_height above the feet
    EXPECT_NEAR(Num(b, "speed"), 15, 1e-6);
    EXPECT_EQ(Var(b, "move_speed"), 15);
    EXPECT_EQ(Var(b, "damage"), 5);
    EXPECT_EQ(Var(b, "creator"), id);
  }
  // Each bullet has its own spread around the aim; they do not add up.
  EXPECT_NEAR(Var(ziv, "attack_angle"), directions.back(), 1e-4);
  // Each noise is logged as its seven arguments, each followed by a comma, hence the comma at the
  // end. There is one noise per bullet, whereas the gunshot, the clip and the cooldown count once
  // per pull. The position logged is the character's own 100,100 and not the muzzle at y 75.
  EXPECT_EQ(Noises(), std::vector<std::string>(6, "275,100,100,2," + std::to_string(static_cast<int>(id)) + ",1,1,"));
  EXPECT_EQ(Gunshots(14, 17), 1);
  EXPECT_EQ(Sounds().size(), 1u);
  EXPECT_EQ(Var(ziv, "ammo_clip"), 9);
  EXPECT_EQ(Var(ziv, "bullet_cooldown"), 29);
  EXPECT_EQ(Var(ziv, "dialogue_kill_shoot_index"), 1);
  EXPECT_EQ(Var(ziv, "shoot_sprite_index"), 7);
  EXPECT_EQ(Var(ziv, "shoot_sprite_flag"), 1);
  EXPECT_EQ(Var(camera, "shake"), 8);
  CInstance* light = game.Instances("obj_Aura_Bullet_Light").front();
  EXPECT_EQ(Var(light, "aura_light_alpha"), 1);
  EXPECT_EQ(Var(light, "aura_light_update"), 1);
  EXPECT_EQ(Num(light, "alarm[0]"), 4);
  // The trigger is still held: the state goes on, moving through the attack engine.
  EXPECT_EQ(Var(ziv, "state"), 5);
  // The state's own animation speed (2) is replaced by the one it hands the engine.
  EXPECT_FLOAT_EQ(Num(ziv, "image_speed"), 0.6);
  // The recorded arguments are move speed, animation speed and noise level. Three entries also
  // mean that the engine ran exactly once.
  EXPECT_EQ(EngineArgs(), (std::vector<double>{1.75, 0.6, 0}));
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(ShootStateTest, DodorsBulletFliesExactlyAlongTheAim) {
  CInstance* dodor = Character("obj_dodor");
  Hold({});
  game.SetGlobal("controller", 1);
  // 123.25 has an exact binary form, so with no spread the direction can be compared for equality
  // instead of within a tolerance.
  game.Set(dodor, "stick_angle", 123.25);
  game.Set(dodor, "shoot_key", 1);
  game.Set(dodor, "state", 5);
  Run("scr_shoot_state", dodor);
  ASSERT_EQ(Bullets().size(), 1u);
  EXPECT_EQ(Num(Bullets()[0], "direction"), 123.25);
  EXPECT_EQ(Var(dodor, "angle_spread"), 0);
  EXPECT_EQ(Var(dodor, "attack_angle"), 123.25);
  EXPECT_EQ(Var(Bullets()[0], "damage"), 25);
  // Without an obj_ziv no kill list is kept.
  EXPECT_FALSE(game.Get(dodor, "blast_kill_list").is_number());
}

TEST_F(ShootStateTest, AHeldTriggerPullsExactlyTheCooldownApart) {
  for (const char* object : {"obj_dodor", "obj_ziv", "obj_spider"}) {
    CInstance* c = Character(object);
    Hold({});
    // Far more than 100 steps can use up, so an empty clip cannot break the rhythm.
    game.Set(c, "ammo_clip", 1000);
    game.Set(c, "shoot_key", 1);
    game.Set(c, "state", 5);
    std::vector<int> pulls;
    for (int step = 0; step < 100; ++step) {
      const double before = Var(c, "ammo_clip");
      HeldStep(c);
      // A pull is recognised by the drop of the clip, which works for each character however many
      // bullets a pull releases.
      if (Var(c, "ammo_clip") < before) pulls.push_back(step);
    }
    const int gap = static_cast<int>(Var(c, "bullet_cooldown_def"));
    // Three pulls give at least two gaps; with fewer, the loop below could pass after checking
    // little or nothing.
    ASSERT_GE(pulls.size(), 3u) << object;
    for (size_t i = 1; i < pulls.size(); ++i) EXPECT_EQ(pulls[i] - pulls[i - 1], gap) << object;
    EXPECT_EQ(Var(c, "state"), 5) << object;
    game.Call("instance_destroy", {Builtin(c, "id")});
    ClearBullets();
  }
  EXPECT_EQ(game.LastError(), "");
}

// The shot index a conversation starts from and the number of pulls expected before the state
// hands back.
struct ScriptedCase {
  const char* object;
  double index_before;
  int pulls;
};

TEST_F(ShootStateTest, AConversationShootsThresholdPlusOnePullsAtItsTargetAndThenHandsBack) {
  // The index is compared after a pull, so at least one shot is fired. Vudodu's index goes 1, 2, 3
  // and stops once it is above 2, which makes three pulls; starting from 5 it becomes 6 and stops
  // after one.
  const ScriptedCase cases[] = {
      {"obj_dodor", 0, 1}, {"obj_ziv", 0, 1}, {"obj_spider", 0, 3}, {"obj_spider", 5, 1}};
  for (const ScriptedCase& c : cases) {
    CInstance* who = Character(c.object);
    Hold({});
    // On a gamepad the conversation's target wins over the stick.
    game.SetGlobal("controller", 1);
    game.Set(who, "stick_angle", 200);
    game.Set(who, "dialogue_kill_shoot_index", c.index_before);
    game.Set(who, "dialogue_kill_shoot", 1);
    game.Set(who, "dialogue_shoot_target_x", 300);
    game.Set(who, "dialogue_shoot_target_y", 100);
    game.Set(who, "has_shot", 1);
    game.Set(who, "stored_state", 3);
    game.Set(who, "state", 5);
    int pulls = 0;
    int steps = 0;
    // The limit of 500 steps turns a state that never hands back into a failed check instead of an
    // endless loop.
    while (Var(who, "state") == 5 && steps < 500) {
      const double before = Var(who, "ammo_clip");
      HeldStep(who);
      pulls += Var(who, "ammo_clip") < before;
      ++steps;
    }
    EXPECT_EQ(pulls, c.pulls) << c.object << " from " << c.index_before;
    EXPECT_EQ(Var(who, "state"), 3) << c.object;
    EXPECT_EQ(Var(who, "dialogue_kill_shoot"), 0) << c.object;
    // The index is not reset on handing back: from 5 with one pull it stays at 6.
    EXPECT_EQ(Var(who, "dialogue_kill_shoot_index"), c.index_before + c.pulls) << c.object;
    EXPECT_EQ(Num(who, "alarm[11]"), 75) << c.object << ": the shot pose lasts shot_duration";
    const double aim = Muzzle(who, 300, 100);
    const double spread = Var(who, "bullet_spread");
    // From the muzzle at 100,75 to the target at 300,100 the aim is about 352.9, far from the
    // stick's 200, so following the stick would fail. The angles are compared as plain numbers, so
    // the aim has to lie further from 360 than the spread.
    for (CInstance* b : Bullets()) EXPECT_NEAR(Num(b, "direction"), aim, spread + 1e-6) << c.object;
    game.Call("instance_destroy", {Builtin(who, "id")});
    ClearBullets();
  }
  EXPECT_EQ(game.LastError(), "");
}

// Both runs start cloaked with alarm[4] running and a raised speed. Normally the pull stops that
// alarm (-1 means not running), starts alarm[5] at 600 and sets speed_mult back to 1. With
// shadow_strike all four values stay as they were.
TEST_F(ShootStateTest, VudodusCloakEndsAtTheFirstPullUnlessShadowStrike) {
  for (int shadow_strike : {0, 1}) {
    CInstance* spider = Character("obj_spider");
    Hold({});
    game.Set(spider, "invisible", 1);
    game.Set(spider, "shadow_strike", shadow_strike);
    game.Set(spider, "speed_mult", 1.3);
    Put(spider, "alarm[4]", 200);
    game.Set(spider, "shoot_key", 1);
    game.Set(spider, "state", 5);
    Run("scr_shoot_state", spider);
    if (shadow_strike == 0) {
      EXPECT_EQ(Var(spider, "invisible"), 0);
      EXPECT_EQ(Num(spider, "alarm[4]"), -1);
      EXPECT_EQ(Num(spider, "alarm[5]"), 600);
      EXPECT_EQ(Var(spider, "speed_mult"), 1);
    } else {
      EXPECT_EQ(Var(spider, "invisible"), 1);
      EXPECT_EQ(Num(spider, "alarm[4]"), 200);
      EXPECT_EQ(Num(spider, "alarm[5]"), -1);
      EXPECT_EQ(Var(spider, "speed_mult"), 1.3);
    }
    game.Call("instance_destroy", {Builtin(spider, "id")});
  }
}

TEST_F(ShootStateTest, AShotFromSneakingMovesAtSneakingSpeedSilentlyWhileTheBulletsStillMakeNoise) {
  CInstance* ziv = Character("obj_ziv");
  Hold({});
  game.Set(ziv, "stim_speed", 1.5);
  game.Set(ziv, "speed_mult", 1.2);
  game.Set(ziv, "stored_state", 3);
  game.Set(ziv, "shoot_key", 1);
  game.Set(ziv, "state", 5);
  Run("scr_shoot_state", ziv);
  const std::vector<double> args = EngineArgs();
  ASSERT_EQ(args.size(), 3u);
  // The stored state 3 selects the sneaking pace of 1.2 in place of 1.75: 1.2 x 1.5 x 1.2 = 2.16.
  EXPECT_NEAR(args[0], 1.2 * 1.5 * 1.2, 1e-9);
  EXPECT_EQ(args[1], 0.6);
  EXPECT_EQ(args[2], 0);
  // This is the noise of the character's own movement; the bullets report theirs separately, so
  // the two must be checked apart.
  EXPECT_EQ(Var(ziv, "noise_level"), 0);
  EXPECT_EQ(Noises().size(), 6u);
  EXPECT_EQ(Noises()[0].substr(0, 4), "275,");
}

TEST_F(ShootStateTest, TheElectroShotIsOneStunningBulletThatLeavesClipCooldownAndLightAlone) {
  CInstance* camera = game.Create("obj_player_camera");
  CInstance* dodor = Character("obj_dodor");
  Hold({});
  game.SetGlobal("controller", 1);
  game.Set(dodor, "stick_angle", 80);
  game.Set(dodor, "bullet_spread", 0);
  // A cooldown that is still running proves two things: it does not block the electro shot, and
  // the shot does not restart it.
  game.Set(dodor, "bullet_cooldown", 5);
  // This shot is triggered by target_key. shoot_key stays unset, which is why the state can hand
  // back within the same step.
  game.Set(dodor, "target_key", 1);
  game.Set(dodor, "stored_state", 3);
  game.Set(dodor, "state", 5);
  Run("scr_shoot_state", dodor);
  ASSERT_EQ(Bullets().size(), 1u);
  CInstance* b = Bullets()[0];
  EXPECT_EQ(Num(b, "sprite_index"), 706);
  EXPECT_EQ(Num(b, "direction"), 80);
  EXPECT_EQ(Var(b, "lethal"), 0);
  EXPECT_EQ(Var(b, "create_sound"), 0);
  EXPECT_EQ(Var(b, "damage"), 15);
  EXPECT_EQ(Var(b, "move_speed"), 15);
  EXPECT_EQ(Var(b, "creator"), Num(dodor, "id"));
  EXPECT_EQ(Var(dodor, "ammo_clip"), 10);
  EXPECT_EQ(Var(dodor, "bullet_cooldown"), 5);
  EXPECT_EQ(Var(dodor, "dialogue_kill_shoot_index"), 0);
  EXPECT_TRUE(Noises().empty());
  EXPECT_EQ(Gunshots(30, 33), 1);
  EXPECT_EQ(Sounds().size(), 1u);
  EXPECT_EQ(Var(camera, "shake"), 6);
  EXPECT_EQ(Var(game.Instances("obj_Aura_Bullet_Light").front(), "aura_light_alpha"), 0);
  // A one-step visit: back to sneaking at once.
  EXPECT_EQ(Var(dodor, "state"), 3);
  EXPECT_EQ(Num(dodor, "alarm[11]"), 75);
}

// A row of ammunition values and whether a reload follows. It needs all three conditions: an empty
// clip, spare bullets, and no reload already running.
struct ReloadCase {
  const char* what;
  double clip, capacity, reloading;
  bool starts;
};

TEST_F(ShootStateTest, ReleasedWithAnEmptyClipStartsAReloadWhenSpareBulletsExist) {
  const ReloadCase cases[] = {
      {"empty clip, spares", 0, 20, 0, true},
      {"no spares", 0, 0, 0, false},
      {"already reloading", 0, 20, 1, false},
      {"bullets left", 3, 20, 0, false},
  };
  for (const ReloadCase& c : cases) {
    CInstance* dodor = Character("obj_dodor");
    Hold({});
    game.Set(dodor, "ammo_clip", c.clip);
    game.Set(dodor, "ammo_capacity", c.capacity);
    game.Set(dodor, "reloading", c.reloading);
    game.Set(dodor, "state", 5);
    // The sound log grows over all the cases, so each one is compared with the count from just
    // before its run.
    const size_t sounds = Sounds().size();
    Run("scr_shoot_state", dodor);
    EXPECT_EQ(Var(dodor, "state"), 0) << c.what;
    if (c.starts) {
      ASSERT_EQ(Sounds().size(), sounds + 1) << c.what;
      const StandInCall call = game.Calls("audio_play_sound_on").back();
      EXPECT_EQ(call.arguments[1].real(), 44) << c.what;
      EXPECT_EQ(call.arguments[3].real(), 10) << c.what;
      EXPECT_EQ(Var(dodor, "reloading"), 1) << c.what;
      EXPECT_EQ(Num(dodor, "alarm[3]"), 90) << c.what;
    } else {
      EXPECT_EQ(Sounds().size(), sounds) << c.what;
      EXPECT_EQ(Num(dodor, "alarm[3]"), -1) << c.what;
    }
    EXPECT_TRUE(Bullets().empty()) << c.what;
    game.Call("instance_destroy", {Builtin(dodor, "id")});
  }
}

// Holding the trigger on an empty clip does not reload; the reload in the table above comes with
// the release. The engine still runs once, leaving its three arguments, so the character can keep
// moving.
TEST_F(ShootStateTest, AnEmptyClipHeldFiresNothingAndStays) {
  CInstance* dodor = Character("obj_dodor");
  Hold({});
  game.Set(dodor, "ammo_clip", 0);
  game.Set(dodor, "shoot_key", 1);
  game.Set(dodor, "state", 5);
  Run("scr_shoot_state", dodor);
  EXPECT_TRUE(Bullets().empty());
  EXPECT_EQ(Var(dodor, "reloading"), 0);
  EXPECT_EQ(Var(dodor, "state"), 5);
  EXPECT_EQ(game.Call("ds_list_size", {game.Global("states_test_engine_args")}).real(), 3);
}

// A medkit whose state to go back to is the shoot state (his Step no longer stores it there, as it
// keeps the state the shot goes back to): once healed he is back in the shot. While the trigger
// stays held he keeps firing; let go, he walks again instead of staying in the shot for good (no
// swing, no sneaking, a sprite that no longer follows his facing).
TEST_F(ShootStateTest, AShotResumedAfterTheMedkitEndsInTheWalk) {
  CInstance* dodor = Character("obj_dodor");
  Hold({});
  game.Set(dodor, "state", 11);
  game.Set(dodor, "stored_state", 5);
  Put(dodor, "alarm[1]", 40);
  Run("scr_medkit_state", dodor);
  ASSERT_EQ(Var(dodor, "state"), 5) << "healed: back to the shot it interrupted";
  game.Set(dodor, "shoot_key", 1);
  Run("scr_shoot_state", dodor);
  EXPECT_EQ(Bullets().size(), 1u);
  EXPECT_EQ(Var(dodor, "state"), 5) << "the held trigger keeps it in the shot";
  game.Set(dodor, "shoot_key", 0);
  // Up to three steps are allowed for the change, so the test requires that the state ends after
  // the release without fixing the exact step.
  for (int step = 0; step < 3; ++step) {
    Run("scr_shoot_state", dodor);
    if (Var(dodor, "state") != 5) break;
  }
  EXPECT_EQ(Var(dodor, "state"), 0);
  EXPECT_EQ(Num(dodor, "alarm[11]"), 75) << "the shot pose is held as after any shot";
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(ShootStateTest, EachShotWhileZivIsThereReplacesAndReleasesTheKillList) {
  CInstance* ziv = Character("obj_ziv");
  Hold({});
  game.Set(ziv, "ammo_clip", 100);
  game.Set(ziv, "shoot_key", 1);
  game.Set(ziv, "state", 5);
  Run("scr_shoot_state", ziv);
  for (int shot = 0; shot < 5; ++shot) {
    const Value old = game.Get(ziv, "blast_kill_list");
    ASSERT_TRUE(old.is_number());
    game.Call("ds_list_add", {old, 77});  // an enemy the last shot killed
    // Run does not count the cooldown down, so it is cleared by hand; otherwise the next call
    // would fire nothing and the old list would remain.
    game.Set(ziv, "bullet_cooldown", 0);
    Run("scr_shoot_state", ziv);
    const Value fresh = game.Get(ziv, "blast_kill_list");
    // An empty list shows that the 77 added above was not carried over into the new shot.
    EXPECT_EQ(game.Call("ds_list_size", {fresh}).real(), 0) << shot;
    // The old list is gone (its handle may be given out again, to the new list).
    EXPECT_TRUE(fresh.real() == old.real() || game.Call("ds_exists", {old, 2}).real() == 0) << shot;
  }
  EXPECT_EQ(game.LastError(), "");
}

}  // namespace
}  // namespace xyl::test
