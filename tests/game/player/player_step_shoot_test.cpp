// The player step's shooting blocks: the shoot key, the shot cooldown and the reload key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/player/PlayerActionGame.h"

namespace xyl::test {
namespace {

// Runs the shooting blocks with chosen keys, clip and alarms, then checks the state, the shot flag
// and the reload they leave behind. The shoot key either enters state 5 or, with an empty clip and
// spare bullets, starts a reload; the reload key starts one directly. A reload shows in three
// places at once: the reloading flag, alarm 3 and one sound. Recorded sounds add up during a test,
// so the loops compare counts from before and after the run. The same run also counts
// bullet_cooldown down.
class PlayerShootTest : public PlayerActionTest {};

TEST_F(PlayerShootTest, TheShootKey) {
  struct Case {
    const char* what;
    const char* character;
    // clip is what is loaded and capacity the spare bullets. medkit_alarm goes into alarm 1, with
    // -1 for not running.
    double state, image_index, clip, capacity, reloading, medkit_alarm;
    // expected
    double state_after, stored_state, has_shot, reload_sounds, reloading_after, reload_alarm, medkit_alarm_after,
        medkit_cooldown_alarm;
  };
  // An empty clip reloads only from outside the shot: with 4 spare bullets, state 0 starts alarm 3
  // at 90, while state 5 starts nothing. With a reload already under way, the press neither
  // repeats the sound nor restarts the alarm. Shooting breaks off Dodor's medkit and starts its
  // cooldown of 360 in alarm 2, but leaves Ziv's alarm 1 at 40.
  const std::vector<Case> cases = {
      {"swing at frame 4", "ziv", 4, 4, 3, 0, 0, -1, 4, 0, 0, 0, 0, -1, -1, -1},
      {"swing at frame 4.5", "ziv", 4, 4.5, 3, 0, 0, -1, 5, 4, 1, 0, 0, -1, -1, -1},
      {"moving", "ziv", 0, 0, 3, 0, 0, -1, 5, 0, 1, 0, 0, -1, -1, -1},
      {"sneaking", "ziv", 3, 0, 3, 0, 0, -1, 5, 3, 1, 0, 0, -1, -1, -1},
      {"dodging", "ziv", 2, 0, 3, 0, 0, -1, 5, 2, 1, 0, 0, -1, -1, -1},
      {"carrying", "ziv", 7, 0, 3, 0, 0, -1, 7, 0, 0, 0, 0, -1, -1, -1},
      {"held in the shot", "ziv", 5, 0, 3, 0, 0, -1, 5, 0, 1, 0, 0, -1, -1, -1},
      {"held in the shot, clip empty", "ziv", 5, 0, 0, 4, 0, -1, 5, 0, 0, 0, 0, -1, -1, -1},
      {"empty clip, no spare bullets", "ziv", 0, 0, 0, 0, 0, -1, 0, 0, 0, 0, 0, -1, -1, -1},
      {"empty clip reloads", "ziv", 0, 0, 0, 4, 0, -1, 0, 0, 0, 1, 1, 90, -1, -1},
      {"empty clip while reloading", "ziv", 0, 0, 0, 4, 1, -1, 0, 0, 0, 0, 1, -1, -1, -1},
      {"Dodor during a medkit", "dodor", 0, 0, 3, 0, 0, 40, 5, 0, 1, 0, 0, -1, -1, 360},
      {"Ziv keeps his alarm 1", "ziv", 0, 0, 3, 0, 0, 40, 5, 0, 1, 0, 0, -1, 40, -1},
  };
  for (const Case& c : cases) {
    CInstance* p = game.Create("obj_player_test", 320, 240);
    // has_melee starts at 1 so that clearing it can be seen.
    SetAll(p, {{"character", c.character}, {"shoot_key", 1}, {"reload_key", 0}, {"state", c.state},
               {"ammo_clip", c.clip}, {"ammo_clip_size", 6}, {"ammo_capacity", c.capacity},
               {"reloading", c.reloading}, {"reload_sound", 44}, {"medkit_cooldown", 360}, {"has_melee", 1}});
    SetBuiltin(p, "image_index", c.image_index);
    p->alarm[1] = static_cast<int32_t>(c.medkit_alarm);
    const size_t sounds = Sounds().size();
    Run("shoot", p);
    ASSERT_EQ(game.LastError(), "") << c.what;
    EXPECT_EQ(Var(p, "state"), c.state_after) << c.what;
    EXPECT_EQ(Var(p, "stored_state"), c.stored_state) << c.what;
    EXPECT_EQ(Var(p, "has_shot"), c.has_shot) << c.what;
    // has_melee is cleared on entering the shot. A key held while already in state 5 leaves it at
    // 1, as does a refused shot.
    EXPECT_EQ(Var(p, "has_melee"), c.state_after == 5 && c.state != 5 ? 0 : 1) << c.what;
    EXPECT_EQ(Sounds().size() - sounds, c.reload_sounds) << c.what;
    EXPECT_EQ(Var(p, "reloading"), c.reloading_after) << c.what;
    EXPECT_EQ(p->alarm[3], c.reload_alarm) << c.what;
    EXPECT_EQ(p->alarm[1], c.medkit_alarm_after) << c.what;
    EXPECT_EQ(p->alarm[2], c.medkit_cooldown_alarm) << c.what;
  }
  // The reload sound: the character's own, once, not looped, priority 10.
  ASSERT_FALSE(SoundCalls().empty());
  // One case above makes a sound, the empty clip that reloads, so the last call is that one.
  EXPECT_EQ(SoundCalls().back(), (std::vector<double>{11, 44, 0, 10}));
}

TEST_F(PlayerShootTest, TheShotCooldownNeverGoesBelowZero) {
  // The step reads both keys before its shooting blocks.
  SetAll(player, {{"shoot_key", 0}, {"reload_key", 0}});
  // A step takes off 1, but a fraction does not survive: 1.5 goes to 0, not to 0.5. At 0 it stays.
  for (const auto& [before, after] : std::vector<std::pair<double, double>>{{1.5, 0}, {3, 2}, {0, 0}, {1, 0}, {2, 1}}) {
    game.Set(player, "bullet_cooldown", before);
    Run("shoot");
    EXPECT_EQ(Var(player, "bullet_cooldown"), after) << before;
  }
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(PlayerShootTest, HasShotOnEveryHeldStepOfTheShotWithBulletsLeft) {
  SetAll(player,
         {{"character", "spider"}, {"shoot_key", 1}, {"reload_key", 0}, {"ammo_clip", 2}, {"ammo_clip_size", 6}});
  // This run enters the shot from the starting state; the loop then covers the steps in which the
  // key is held.
  Run("shoot");
  EXPECT_EQ(Var(player, "state"), 5);
  for (int step = 0; step < 3; ++step) {
    // Cleared by hand, so a 1 afterwards can only have been set by this step.
    game.Set(player, "has_shot", 0);
    Run("shoot");
    EXPECT_EQ(Var(player, "has_shot"), 1) << step;
    EXPECT_EQ(Var(player, "state"), 5);
  }
  // The clip runs dry: the held key no longer counts as a shot.
  game.Set(player, "ammo_clip", 0);
  game.Set(player, "has_shot", 0);
  Run("shoot");
  EXPECT_EQ(Var(player, "has_shot"), 0);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(PlayerShootTest, TheReloadKey) {
  struct Case {
    const char* what;
    const char* character;
    double clip, capacity, reloading, state, medkit_alarm;
    bool starts;
  };
  // A reload needs room in the clip, so 6 of 6 refuses, as well as spare bullets and no reload
  // under way. State 8 blocks it but state 5 does not. Alarm 1 counts for Dodor alone: at 40 it
  // stops his reload and not Vudodu's.
  const std::vector<Case> cases = {
      {"half a clip", "ziv", 3, 10, 0, 0, -1, true},
      {"full clip", "ziv", 6, 10, 0, 0, -1, false},
      {"no spare bullets", "ziv", 3, 0, 0, 0, -1, false},
      {"already reloading", "ziv", 3, 10, 1, 0, -1, false},
      {"in a dialogue", "ziv", 3, 10, 0, 8, -1, false},
      {"while shooting", "ziv", 3, 10, 0, 5, -1, true},
      {"Dodor without a medkit", "dodor", 3, 10, 0, 0, -1, true},
      {"Dodor during a medkit", "dodor", 3, 10, 0, 0, 40, false},
      {"Vudodu with her alarm 1", "spider", 3, 10, 0, 0, 40, true},
  };
  for (const Case& c : cases) {
    CInstance* p = game.Create("obj_player_test", 320, 240);
    SetAll(p, {{"character", c.character}, {"shoot_key", 0}, {"reload_key", 1}, {"state", c.state},
               {"ammo_clip", c.clip}, {"ammo_clip_size", 6}, {"ammo_capacity", c.capacity},
               {"reloading", c.reloading}, {"reload_sound", 57}, {"reload_time", 1.25}});
    p->alarm[1] = static_cast<int32_t>(c.medkit_alarm);
    const size_t sounds = Sounds().size();
    Run("shoot", p);
    ASSERT_EQ(game.LastError(), "") << c.what;
    EXPECT_EQ(Sounds().size() - sounds, c.starts ? 1u : 0u) << c.what;
    // A refused press keeps the old value, so the character already reloading still shows 1.
    EXPECT_EQ(Var(p, "reloading"), c.starts ? 1 : c.reloading) << c.what;
    // The alarm is reload_time in seconds times 60 steps: 1.25 * 60 = 75. For the refused press
    // during a reload it stays at -1, which shows that the time is not restarted.
    EXPECT_EQ(p->alarm[3], c.starts ? 75 : -1) << c.what;
    if (c.starts) {
      EXPECT_EQ(SoundCalls().back(), (std::vector<double>{11, 57, 0, 10})) << c.what;
    }
  }
}

// The key is not kept: once the medkit is done, the next step without a press reloads nothing.
TEST_F(PlayerShootTest, DodorsReloadDuringAMedkitIsNotQueued) {
  SetAll(player, {{"character", "dodor"}, {"shoot_key", 0}, {"reload_key", 1}, {"ammo_clip", 2},
                  {"ammo_clip_size", 6}, {"ammo_capacity", 10}});
  // The medkit is in its last step, and even that is enough to refuse the key.
  player->alarm[1] = 1;
  Run("shoot");
  // Ends the medkit by hand, since this test runs just the shooting blocks.
  player->alarm[1] = -1;
  game.Set(player, "reload_key", 0);
  Run("shoot");
  EXPECT_EQ(Var(player, "reloading"), 0);
  // Covers both runs: neither the refused press nor the step after it made a sound.
  EXPECT_TRUE(Sounds().empty());
}

}  // namespace
}  // namespace xyl::test
