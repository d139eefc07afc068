// The stun pulse and the force field: what each makes at its start, the one-time hit of the
// hitboxes it covers in its first step, the stun, the fall-back states, the held life time and
// the field's animation.
#include <string>
#include <vector>

#include "game/GameColours.h"
#include "game/combat/AreaEffectGame.h"

namespace xyl::test {
namespace {

// Drives the pulse and the field both ways, by running single events by hand and by stepping the
// whole game, then reads back instance variables, recorded script calls and drawing calls. SetUp
// supplies the camera whose shake the effects write and the character whose stun duration the
// pulse reads; the cases share both pointers. Armed and Touch together stage one hit without a
// full step, and NumbersOver picks out the damage numbers it leaves over one enemy. Loops that use
// the camera after clearing the room create it again first, because the old pointer must not be
// relied on.
class AreaEffectsTest : public AreaEffectGameTest {
 protected:
  void SetUp() override {
    LoadAreaGame();
    camera = game.Create("obj_player_camera");
    game.Set(camera, "shake", 0);
    spider = game.Create("obj_spider");
    // The pulse has no duration of its own: this value must come back as the first argument of
    // scr_stunned.
    game.Set(spider, "grenade_stun_duration", 240);
  }
  // The effect after its first Begin Step, ready for its collision phase.
  CInstance* Armed(const char* object, float px = 100, float py = 100) {
    CInstance* e = game.Create(object, px, py);
    // Step subtype 1 is Begin Step. Without it a touch does no damage, and a second one would
    // already be too late, so it runs exactly once here.
    game.RunEvent(e, EVENT_STEP, 1);
    return e;
  }
  // Numbers over other enemies are left out by comparing creator with the owner's id. The result
  // keeps the order of Numbers(), which the stun test relies on: the amount at index 0, the label
  // at index 1.
  std::vector<CInstance*> NumbersOver(CInstance* owner) {
    std::vector<CInstance*> out;
    for (CInstance* n : Numbers()) {
      if (Var(n, "creator") == Id(owner).real()) out.push_back(n);
    }
    return out;
  }
  CInstance* camera = nullptr;
  CInstance* spider = nullptr;
};

TEST_F(AreaEffectsTest, TheStunPulseMakesItsBlastAndANoiseGuardsHear) {
  for (const double upgraded : {0.0, 1.0}) {
    SCOPED_TRACE(upgraded);
    // This flag changes only the size of the pulse and its blast, from 1 to 1.25; the damage
    // checked below stays 15 in both rounds.
    game.SetGlobal("spider_f2_flag", upgraded);
    CInstance* pulse = game.Create("obj_stun", 100, 120);
    const float scale = upgraded == 1 ? 1.25f : 1.0f;
    EXPECT_EQ(pulse->alarm[0], 10);
    EXPECT_EQ(Var(pulse, "damage"), 15);
    EXPECT_EQ(Var(pulse, "step_count"), 0);
    EXPECT_FLOAT_EQ(pulse->image_xscale, scale);
    EXPECT_FLOAT_EQ(pulse->image_yscale, scale);
    ASSERT_EQ(game.Instances("obj_explosion").size(), 1u);
    CInstance* blast = game.Instances("obj_explosion")[0];
    // The pulse keeps the blast's id, and the blast takes over its position, scale and sprite.
    EXPECT_EQ(Var(pulse, "explosion_obj"), Id(blast).real());
    EXPECT_EQ(blast->x, 100);
    EXPECT_EQ(blast->y, 120);
    EXPECT_FLOAT_EQ(blast->image_xscale, scale);
    EXPECT_FLOAT_EQ(blast->image_yscale, scale);
    EXPECT_EQ(blast->sprite_index, pulse->sprite_index);
    EXPECT_EQ(Var(blast, "lightning_scale"), 40);
    const std::vector<RecordedCall> noises = ScriptCalls("scr_create_sound");
    ASSERT_EQ(noises.size(), 1u);
    // The second and third values are the pulse's position and the fifth is its id, so the noise
    // can be traced to the pulse that made it.
    const std::vector<double> expected = {175, 100, 120, 3, Id(pulse).real(), 1, 1};
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(noises[0].arguments.at(i).real(), expected[i]) << i;
    // The newest sound source is the one just made. The pulse holds on to its id so that the noise
    // can be removed when the pulse ends.
    EXPECT_EQ(Var(pulse, "pulse_noise"), Id(game.Instances("obj_sound_source").back()).real());
    ClearRoom();
    // Recorded calls pile up from round to round; without this the second round would find two
    // noises where it expects one.
    RecordedCalls().clear();
  }
}

TEST_F(AreaEffectsTest, TheForceFieldShakesTheScreenAndHitsHarderWithZivsUpgrade) {
  for (const double upgraded : {0.0, 1.0}) {
    SCOPED_TRACE(upgraded);
    game.SetGlobal("ziv_f2_flag", upgraded);
    CInstance* field = game.Create("obj_force", 100, 120);
    EXPECT_EQ(field->alarm[0], 60);
    // Unlike the pulse's size flag, this one raises the damage as well as the scale: 40 becomes 55
    // and 1 becomes 1.25.
    EXPECT_EQ(Var(field, "damage"), upgraded == 1 ? 55 : 40);
    EXPECT_EQ(Var(field, "grenade_index"), 0);
    EXPECT_EQ(Var(field, "step_count"), 0);
    EXPECT_EQ(Var(camera, "shake"), 5);
    EXPECT_FLOAT_EQ(field->image_xscale, upgraded == 1 ? 1.25f : 1.0f);
    // The field makes a noise as the pulse does, but no blast object.
    EXPECT_TRUE(game.Instances("obj_explosion").empty());
    EXPECT_EQ(ScriptCalls("scr_create_sound").size(), 1u);
    game.Call("instance_destroy", {Id(field)});
    RecordedCalls().clear();
  }
}

// The events are run by hand so that three moments can be told apart: before any Begin Step the
// enemy keeps 100, after the first it drops by 40 to 60, and after the second it stays at 60.
TEST_F(AreaEffectsTest, EachHitboxIsHitOnceInTheFirstStepOnly) {
  CInstance* field = game.Create("obj_force", 100, 100);
  CInstance* early = Enemy(120, 120, 33);
  Touch("obj_force", field, early);
  EXPECT_EQ(Var(early, "hp"), 100) << "before its first Begin Step";
  game.RunEvent(field, EVENT_STEP, 1);
  Touch("obj_force", field, early);
  EXPECT_EQ(Var(early, "hp"), 60);
  game.RunEvent(field, EVENT_STEP, 1);
  Touch("obj_force", field, early);
  EXPECT_EQ(Var(early, "hp"), 60) << "a later step hits nothing";
}

TEST_F(AreaEffectsTest, AForceFieldHitHurtsFlashesAndSendsTheEnemyToSearchOrBackToTheChase) {
  struct Case {
    double state;
    double base_state;
  };
  // The fall-back state depends on the state the enemy was in: 35 and 36 lead to 35 with
  // investigating set, while 33, 34, 37 and 177 lead to 34 with it cleared.
  for (const Case& c : {Case{33, 34}, Case{34, 34}, Case{35, 35}, Case{36, 35}, Case{177, 34}, Case{37, 34}}) {
    SCOPED_TRACE(c.state);
    CInstance* field = Armed("obj_force");
    CInstance* guard = Enemy(120, 120, c.state);
    // Creating the field has already set the shake to 5, so it is zeroed here to make sure that
    // the 4 checked below comes from the hit.
    game.Set(camera, "shake", 0);
    Touch("obj_force", field, guard);
    EXPECT_EQ(Var(guard, "hp"), 60);
    EXPECT_EQ(Var(guard, "blood_flag"), 0);
    EXPECT_EQ(Var(guard, "attacked"), 0);
    EXPECT_EQ(Var(guard, "prev_state"), c.state);
    EXPECT_EQ(Var(guard, "state"), c.state) << "the field does not stun";
    EXPECT_EQ(Var(guard, "hit"), 1);
    EXPECT_EQ(Var(camera, "shake"), 4);
    EXPECT_EQ(Var(guard, "base_state"), c.base_state);
    EXPECT_EQ(Var(guard, "investigating"), c.base_state == 34 ? 0 : 1);
    const std::vector<CInstance*> numbers = NumbersOver(guard);
    ASSERT_EQ(numbers.size(), 1u);
    EXPECT_EQ(Var(numbers[0], "damage"), 40);
    EXPECT_EQ(numbers[0]->x, 120);
    // The number appears 40 pixels above the enemy, which stands at y 120.
    EXPECT_EQ(numbers[0]->y, 80);
    EXPECT_TRUE(ScriptCalls("scr_stunned").empty());
    ClearRoom();
    // Only the camera is needed again: the field's hit does not stun, so it never asks for a stun
    // duration.
    camera = game.Create("obj_player_camera");
  }
}

TEST_F(AreaEffectsTest, AStunPulseHitStunsForVudodusDurationWithALabel) {
  struct Case {
    double upgrade;
    double state;
    double amount;
    double base_state;
  };
  // The upgrade lifts the damage from 15 to 25, leaving 75 of 100. The last row hits an enemy
  // already in state 177, which is stunned afresh and gets 177 as its prev_state too.
  for (const Case& c : {Case{0, 33, 15, 34}, Case{1, 33, 25, 34}, Case{0, 35, 15, 35}, Case{0, 177, 15, 34}}) {
    SCOPED_TRACE(std::to_string(c.upgrade) + " " + std::to_string(c.state));
    game.SetGlobal("spider_f1_flag", c.upgrade);
    CInstance* pulse = Armed("obj_stun");
    CInstance* guard = Enemy(120, 120, c.state);
    Touch("obj_stun", pulse, guard);
    EXPECT_EQ(Var(guard, "hp"), 100 - c.amount);
    EXPECT_EQ(Var(guard, "state"), 177);
    EXPECT_EQ(Var(guard, "prev_state"), c.state);
    EXPECT_EQ(Var(guard, "base_state"), c.base_state);
    EXPECT_EQ(Var(guard, "investigating"), c.base_state == 34 ? 0 : 1);
    EXPECT_EQ(Var(guard, "draw_stun_numbers"), 1);
    EXPECT_EQ(Var(guard, "taser_hit"), 1);
    EXPECT_EQ(Var(guard, "hit"), 1);
    EXPECT_EQ(Var(camera, "shake"), 4);
    const std::vector<RecordedCall> stuns = ScriptCalls("scr_stunned");
    ASSERT_EQ(stuns.size(), 1u);
    // The script must run with the guard as self, not the pulse, since it is the guard that is
    // stunned.
    EXPECT_EQ(stuns[0].self, Id(guard).real());
    EXPECT_EQ(stuns[0].arguments.at(0).real(), 240);
    const std::vector<CInstance*> numbers = NumbersOver(guard);
    // A stun leaves two numbers where the field leaves one: first the damage, then a text label
    // stored in the same damage variable.
    ASSERT_EQ(numbers.size(), 2u);
    EXPECT_EQ(Var(numbers[0], "damage"), c.amount);
    EXPECT_EQ(std::string(game.Get(numbers[1], "damage").text()), "STUNNED");
    for (const char* name : {"x_mod", "y_mod", "collision"}) EXPECT_EQ(Var(numbers[1], name), 0) << name;
    ClearRoom();
    camera = game.Create("obj_player_camera");
    spider = game.Create("obj_spider");
    game.Set(spider, "grenade_stun_duration", 240);
    RecordedCalls().clear();
  }
}

TEST_F(AreaEffectsTest, AHitboxWhoseOwnerIsGoneIsIgnored) {
  CInstance* field = Armed("obj_force");
  CInstance* guard = Enemy(120, 120, 33);
  CInstance* hitbox = hitboxOf[guard];
  game.Call("instance_destroy", {Id(guard)});
  // The hitbox is handed to the collision directly, because the handler must find out for itself
  // that the creator it names no longer exists.
  Collide("obj_force", kEnemyHitboxKey, field, hitbox);
  EXPECT_TRUE(Numbers().empty());
  EXPECT_TRUE(game.LastError().empty()) << game.LastError();
}

TEST_F(AreaEffectsTest, TheEffectsEndWithTheirNoiseAfterTheirLifeTimeHeldByPauseAndAiming) {
  struct Case {
    const char* object;
    int life;
  };
  // The lives equal the starting values of alarm 0 checked in the creation tests.
  for (const Case& c : {Case{"obj_stun", 10}, Case{"obj_force", 60}}) {
    for (const char* hold : {"pause", "targetting"}) {
      SCOPED_TRACE(std::string(c.object) + " " + hold);
      CInstance* effect = game.Create(c.object, 100, 100);
      game.SetGlobal(hold, 1);
      game.Step(5);
      // All five steps so far were held, so the depth does not wait for play to resume.
      EXPECT_EQ(effect->depth, -9995);
      game.SetGlobal(hold, 0);
      // The five held steps must not count. After them the pulse lasts 9 more steps and the field
      // 59, and the single step further down ends each.
      game.Step(c.life - 1);
      EXPECT_EQ(game.Instances(c.object).size(), 1u);
      EXPECT_EQ(game.Instances("obj_sound_source").size(), 1u);
      // Clearing the shake just before the last step isolates what the ending itself does: the
      // pulse shakes the screen by 4, the field not at all.
      game.Set(camera, "shake", 0);
      game.Step();
      EXPECT_TRUE(game.Instances(c.object).empty());
      EXPECT_TRUE(game.Instances("obj_sound_source").empty());
      EXPECT_EQ(Var(camera, "shake"), std::string(c.object) == "obj_stun" ? 4 : 0);
      ClearRoom();
      camera = game.Create("obj_player_camera");
    }
  }
}

// The alarm counts down before the Step adds the held step back, so a hold that starts on the
// last step does not save the effect.
TEST_F(AreaEffectsTest, AHoldStartingOnTheLastStepStillEndsTheEffect) {
  struct Case {
    const char* object;
    int life;
  };
  for (const Case& c : {Case{"obj_stun", 10}, Case{"obj_force", 60}}) {
    for (const char* hold : {"pause", "targetting"}) {
      SCOPED_TRACE(std::string(c.object) + " " + hold);
      CInstance* effect = game.Create(c.object, 100, 100);
      game.Step(c.life - 1);
      ASSERT_EQ(game.Instances(c.object).size(), 1u);
      // At 1 the next countdown fires the alarm, before the Step event gets a chance to restore
      // it.
      EXPECT_EQ(effect->alarm[0], 1);
      game.SetGlobal(hold, 1);
      game.Step();
      EXPECT_TRUE(game.Instances(c.object).empty());
      EXPECT_TRUE(game.Instances("obj_sound_source").empty());
      // The hold has to be lifted before the next round, or that round's effect would never count
      // down.
      game.SetGlobal(hold, 0);
      ClearRoom();
      camera = game.Create("obj_player_camera");
    }
  }
}

TEST_F(AreaEffectsTest, ANoiseThatEndedFirstIsLeftAlone) {
  CInstance* pulse = game.Create("obj_stun", 100, 100);
  // This leaves the pulse with the id of a noise that is gone, which its alarm must tolerate when
  // it cleans up.
  for (CInstance* n : game.Instances("obj_sound_source")) game.Call("instance_destroy", {Id(n)});
  game.RunEvent(pulse, EVENT_ALARM, 0);
  EXPECT_TRUE(game.Instances("obj_stun").empty());
  EXPECT_TRUE(game.LastError().empty()) << game.LastError();
}

TEST_F(AreaEffectsTest, TheFieldPlaysItsAnimationOnceAndTheUpgradeDrawsItLarger) {
  for (const double upgraded : {0.0, 1.0}) {
    SCOPED_TRACE(upgraded);
    game.SetGlobal("ziv_f2_flag", upgraded);
    CInstance* field = game.Create("obj_force", 100, 120);
    std::vector<double> frames;
    for (int frame = 0; frame < 14; ++frame) {
      game.RunEvent(field, EVENT_DRAW, 0);
      const StandInCall call = game.Calls("draw_sprite_ext").back();
      frames.push_back(call.arguments.at(1).real());
      // The field paints this sprite in place of its own, so the draw call is the one place where
      // its animation frame can be read.
      EXPECT_EQ(call.arguments.at(0).real(), 1057);
      EXPECT_EQ(call.arguments.at(4).real(), upgraded == 1 ? 1.25 : 1);
      EXPECT_EQ(call.arguments.at(5).real(), upgraded == 1 ? 1.25 : 1);
      EXPECT_EQ(call.arguments.at(7).real(), kWhite);
      EXPECT_EQ(call.arguments.at(8).real(), 1);
    }
    // 0.75 a frame over an 8-frame sprite, held on frame 7.
    const std::vector<double> expected = {0, 0, 1, 2, 3, 3, 4, 5, 6, 6, 7, 7, 7, 7};
    // Before rounding down, the position runs 0, 0.75, 1.5, 2.25, 3, 3.75 and so on, which gives
    // the repeated 0, 3 and 6. The twelfth draw would be at 8.25, past the last frame, so it stays
    // on 7.
    EXPECT_EQ(frames, expected);
    game.Call("instance_destroy", {Id(field)});
  }
  CInstance* pulse = game.Create("obj_stun", 100, 120);
  // Counting from here keeps earlier draw_self calls out of the comparison.
  const size_t drawn = game.Calls("draw_self").size();
  game.RunEvent(pulse, EVENT_DRAW, 0);
  EXPECT_EQ(game.Calls("draw_self").size(), drawn + 1);
}

TEST_F(AreaEffectsTest, AnEnemyInThePulseAtItsFirstStepIsHitAndOneArrivingLaterIsNot) {
  CInstance* guard = Enemy(110, 110, 33);
  game.Create("obj_stun", 100, 100);
  // A full step is used so that the runner's own order is tested: Begin Step arms the pulse and
  // the collision phase of the same step lands the hit, 100 - 15 = 85.
  game.Step();
  EXPECT_EQ(Var(guard, "hp"), 85);
  CInstance* late = Enemy(120, 120, 33);
  game.Step();
  EXPECT_EQ(Var(late, "hp"), 100);
}

}  // namespace
}  // namespace xyl::test
