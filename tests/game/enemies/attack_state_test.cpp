// The attack state: the frame every kind shares (suspicion at 0, the step count) and the melee
// guards' swing: one swing sound, then one damage volume once the animation reaches frame 2,
// sized by the reach volume.
#include <string>
#include <vector>

#include "game/enemies/EnemyStatesGame.h"

namespace xyl::test {
namespace {

// Each test builds a guard with Swinger, adds a Reach volume where the size of the strike matters,
// and calls the attack state directly through Attack. The results are read back from the guard's
// variables, the recorded engine calls and the obj_damage instances. No test steps the game, so a
// swing advances only when image_index is set by hand between calls.
class EnemyAttackStateTest : public EnemyStatesTest {
 protected:
  void SetUp() override {
    LoadStatesGame(60);
    game.SetGlobal("sound_em", 7);
  }
  void Attack(CInstance* e) { Run("scr_enemy_attack_state_list", e); }

  CInstance* Swinger(double frame) {
    CInstance* e = Enemy(100, 100);  // spr_guard: 16 pixels high, origin at the top
    game.Set(e, "state", 36);
    game.Set(e, "attack_desig", "melee");
    game.Set(e, "damage", 14);
    // Both start away from their expected results, so that the count to 4 and the reset of
    // see_time to 0 show up as changes.
    game.Set(e, "attack_steps", 3);
    game.Set(e, "see_time", 20);
    // Three sounds, so the random index must run from 0 to 2; index 1 gives sound 61.
    const Value swish = game.Call("ds_list_create");
    for (int sound = 60; sound <= 62; ++sound) game.Call("ds_list_add", {swish, sound});
    game.Set(e, "sound_list_swish", swish);
    SetBuiltin(e, "image_index", frame);
    return e;
  }
  CInstance* Reach(double xscale, double yscale) {
    // Placed at the origin, away from the guard at (100, 100), so a strike that took its position
    // from this volume instead of the guard would be noticed.
    CInstance* box = game.Create("obj_guard_m_range", 0, 0);
    game.Set(box, "xscale", xscale);
    game.Set(box, "yscale", yscale);
    return box;
  }
};

TEST_F(EnemyAttackStateTest, EveryKindHoldsSuspicionAtZeroAndCountsTheStep) {
  for (const char* kind : {"melee", "mine", "ranged", "spiderbot_melee", "spiderbot_ranged", "something"}) {
    CInstance* e = Swinger(0);
    game.Set(e, "attack_desig", kind);
    game.Set(e, "character", "bigbot");
    // A shooter's weapon as its Create leaves it, mid-cooldown so that no kind fires this step.
    game.Set(e, "bullet_cooldown", 5);
    game.Set(e, "ammo_clip", 1);
    game.Set(e, "ammo_capacity", 10);
    game.Set(e, "reloading", 0);
    Attack(e);
    EXPECT_EQ(game.LastError(), "") << kind;
    EXPECT_EQ(Var(e, "see_time"), 0) << kind;
    EXPECT_EQ(Var(e, "attack_steps"), 4) << kind;
  }
  EXPECT_TRUE(game.Instances("obj_damage").empty()) << "only the melee swing strikes, and not before frame 2";
}

TEST_F(EnemyAttackStateTest, ASwingPlaysOneSwingSoundAndStrikesOnceFromFrameTwo) {
  Reach(1.5, 2);
  CInstance* e = Swinger(0);
  randoms.push_back(Value(1));
  std::vector<size_t> volumes;
  // 1.9 must not round up to frame 2. The frames after 2.0 must add no second volume, since
  // attacked is already 1 by then.
  for (double frame : {0.0, 1.9, 2.0, 2.6, 3.0}) {
    SetBuiltin(e, "image_index", frame);
    Attack(e);
    volumes.push_back(game.Instances("obj_damage").size());
  }
  EXPECT_EQ(volumes, (std::vector<size_t>{0, 0, 1, 1, 1}));
  EXPECT_EQ(Args("irandom_range"), (std::vector<std::vector<double>>{{0, 2}}));
  // Emitter 7 from SetUp, the sound at index 1, no looping, priority 100.
  EXPECT_EQ(Args("audio_play_sound_on"), (std::vector<std::vector<double>>{{7, 61, 0, 100}}));
  EXPECT_EQ(Var(e, "swish_sound_flag"), 0);
  EXPECT_EQ(Var(e, "attacked"), 1);
  EXPECT_NEAR(Builtin(e, "image_speed"), 1.33333333333333, 1e-6);
  CInstance* strike = game.Instances("obj_damage")[0];
  EXPECT_EQ(Builtin(strike, "x"), 100);
  // 100 plus half of the 16-pixel height.
  EXPECT_EQ(Builtin(strike, "y"), 108) << "the middle of the guard's sprite";
  EXPECT_EQ(game.LayerOf(strike), "Instances");
  EXPECT_EQ(Var(strike, "creator"), Id(e).real());
  EXPECT_EQ(Var(strike, "damage"), 14);
  EXPECT_EQ(Builtin(strike, "sprite_index"), 290);
  EXPECT_EQ(Builtin(strike, "image_xscale"), 1.5);
  EXPECT_EQ(Builtin(strike, "image_yscale"), 2);
}

TEST_F(EnemyAttackStateTest, ASwingAlreadyPastFrameTwoStrikesInItsFirstStep) {
  Reach(1, 1);
  // Frame 2 itself is never seen here, so the strike must depend on reaching or passing it, not on
  // equality.
  CInstance* e = Swinger(3);
  Attack(e);
  EXPECT_EQ(game.Instances("obj_damage").size(), 1u);
}

TEST_F(EnemyAttackStateTest, WithoutAReachVolumeTheStrikeHasNoSize) {
  CInstance* e = Swinger(2);
  Attack(e);
  ASSERT_EQ(game.Instances("obj_damage").size(), 1u);
  CInstance* strike = game.Instances("obj_damage")[0];
  EXPECT_EQ(Builtin(strike, "image_xscale"), 0);
  EXPECT_EQ(Builtin(strike, "image_yscale"), 0);
}

TEST_F(EnemyAttackStateTest, ANewSwingSoundWaitsForTheChaseToRaiseTheFlag) {
  Reach(1, 1);
  CInstance* e = Swinger(0);
  Attack(e);
  // The first call lowered swish_sound_flag, so this one stays silent.
  Attack(e);
  EXPECT_EQ(Args("audio_play_sound_on").size(), 1u);
  game.Set(e, "swish_sound_flag", 1);
  Attack(e);
  EXPECT_EQ(Args("audio_play_sound_on").size(), 2u);
}

}  // namespace
}  // namespace xyl::test
