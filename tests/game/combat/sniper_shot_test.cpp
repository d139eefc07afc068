// The sniper's beam: its creation values, the once-only hit in its two-step window (damage with
// and without Ziv's armour, blood, stun, impact bursts), a beam with no shooter, and its fade.
#include <string>
#include <vector>

#include "game/GameColours.h"
#include "game/combat/ShotGame.h"

namespace xyl::test {

namespace {

// The shooter is made afresh for each test and its depth of -77 is an unusual value, so a beam
// found at that depth must have copied it.
class SniperShotTest : public ShotGameTest {
 protected:
  void SetUp() override {
    LoadShotGame();
    shooter = game.Create("obj_bot_big", 0, 100);
    shooter->depth = -77;
  }
  // As the attack state fires: along the x axis from (0, 100), `length` pixels long.
  CInstance* Fire(double length = 300, double damage = 25) {
    // The beam's length is its horizontal scale, and creation leaves that at 0.1. Fire therefore
    // has to set it before an event runs, along with creator_id, without which the shot hurts
    // nobody.
    CInstance* shot = game.Create("obj_sniper_bullet", 0, 100);
    SetBuiltin(shot, "direction", 0);
    SetBuiltin(shot, "image_angle", 0);
    SetBuiltin(shot, "image_xscale", length);
    game.Set(shot, "damage", damage);
    game.Set(shot, "creator", Id(shooter));
    game.Set(shot, "creator_id", Id(shooter));
    return shot;
  }
  CInstance* shooter = nullptr;
};

TEST_F(SniperShotTest, ItStartsHarmlessWithItsFleshSoundsAndATwoStepWindow) {
  // Created directly and not through Fire, which would overwrite the damage, scale and creator_id
  // that are checked here.
  CInstance* shot = game.Create("obj_sniper_bullet", 10, 20);
  EXPECT_EQ(Var(shot, "creator_id"), noone);
  EXPECT_EQ(Var(shot, "damage"), 1);
  EXPECT_EQ(shot->alarm[0], 240);
  EXPECT_EQ(shot->alarm[1], 2);
  EXPECT_EQ(Var(shot, "_draw_alpha"), 1.5);
  EXPECT_EQ(Var(shot, "hit_yet"), 0);
  EXPECT_EQ(Var(shot, "bullet_shake"), 4);
  EXPECT_FLOAT_EQ(shot->image_xscale, 0.1f);
  EXPECT_FLOAT_EQ(shot->image_yscale, 0.1f);
  EXPECT_EQ(Var(shot, "lethal"), 1);
  const std::vector<Value> sounds = game.ListItems(game.Get(shot, "sound_list_impact_flesh"));
  ASSERT_EQ(sounds.size(), 8u);
  for (size_t i = 0; i < sounds.size(); ++i) EXPECT_EQ(sounds[i].real(), 146 + static_cast<double>(i));
  // The handle is read before the shot is destroyed, as its variables are out of reach afterwards.
  const Value list = game.Get(shot, "sound_list_impact_flesh");
  game.Call("instance_destroy", {Id(shot)});
  EXPECT_FALSE(ListExists(list));
}

TEST_F(SniperShotTest, ABeamAcrossThePlayerHurtsOnceAndStunsThem) {
  CInstance* dodor = Character("obj_dodor", 200, 96);
  CInstance* shot = Fire();
  // Both steps of the window pass with the beam across the player, yet health falls only from 100
  // to 75: hit_yet stops the second step from hurting again.
  game.Step(2);
  EXPECT_EQ(Var(dodor, "hp"), 75);
  EXPECT_EQ(Var(dodor, "hit_rect_flag"), 1);
  EXPECT_EQ(Var(dodor, "hit"), 1);
  EXPECT_EQ(Var(shot, "hit_yet"), 1);
  EXPECT_EQ(shot->depth, -77) << "on its shooter's depth";
  EXPECT_EQ(Var(camera, "shake"), 4);
  ASSERT_EQ(game.Calls("audio_play_sound_on").size(), 1u);
  const double sound = game.Calls("audio_play_sound_on")[0].arguments.at(1).real();
  // The sound is drawn from the shot's list of eight, so the test can only check that it lies
  // between 146 and 153.
  EXPECT_GE(sound, 146);
  EXPECT_LE(sound, 153);
  ASSERT_EQ(game.Instances("obj_dmg_number").size(), 1u);
  CInstance* number = game.Instances("obj_dmg_number")[0];
  EXPECT_EQ(Var(number, "damage"), 25);
  EXPECT_EQ(Var(number, "creator"), Id(dodor).real());
  // The number appears 40 pixels above the character's y of 96.
  EXPECT_EQ(number->y, 56);
  const std::vector<RecordedCall> blood = ScriptCalls("scr_spawn_blood");
  ASSERT_EQ(blood.size(), 1u);
  EXPECT_EQ(blood[0].arguments.at(0).real(), 200);
  EXPECT_EQ(blood[0].arguments.at(2).real(), kRed);
  const std::vector<RecordedCall> stuns = ScriptCalls("scr_stunned");
  ASSERT_EQ(stuns.size(), 1u);
  // The stun script runs with the character that was hit as self, not the shot.
  EXPECT_EQ(stuns[0].self, Id(dodor).real());
  EXPECT_EQ(stuns[0].arguments.at(0).real(), 30);
  const std::vector<RecordedCall> bursts = ScriptCalls("scr_spawn_effect");
  ASSERT_EQ(bursts.size(), 1u);
  const double hit_effect = game.ObjectIndex("obj_hit_effect");
  const std::vector<double> expected = {200, 96 - 25, 4, 20, 10, hit_effect, -110, kDarkRed};
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(bursts[0].arguments.at(i).real(), expected[i]) << i;
}

TEST_F(SniperShotTest, ZivsArmourTakesTheHitFirst) {
  struct Case {
    double armor, damage, hp_after, armor_after, flag;
  };
  for (const Case& c :
       {Case{10, 25, 85, 0, 1}, Case{10, 5, 100, 5, 0}, Case{0, 1, 99, 0, 0}, Case{30, 30, 100, 0, 0}}) {
    SCOPED_TRACE(std::to_string(c.armor) + " " + std::to_string(c.damage));
    CInstance* ziv = Character("obj_ziv", 200, 96);
    game.Set(ziv, "armor", c.armor);
    CInstance* shot = Fire(300, c.damage);
    // Only the End Step event is run, so alarm 1 doesn't count down and the window stays open.
    game.RunEvent(shot, EVENT_STEP, 2);
    EXPECT_EQ(Var(ziv, "hp"), c.hp_after);
    EXPECT_EQ(Var(ziv, "armor"), c.armor_after);
    EXPECT_EQ(Var(ziv, "hit_rect_flag"), c.flag);
    EXPECT_EQ(Var(game.Instances("obj_dmg_number").back(), "damage"), c.damage) << "the full damage shows";
    // The shooter must stay, since the next Fire refers to it. The character's hitbox is a
    // separate instance and is removed as well, or the next beam could still meet it.
    for (const char* object : {"obj_ziv", "obj_player_hitbox_dodor", "obj_sniper_bullet", "obj_dmg_number"}) {
      for (CInstance* i : game.Instances(object)) game.Call("instance_destroy", {Id(i)});
    }
  }
}

TEST_F(SniperShotTest, WithoutZivASmallHitLeavesNoMark) {
  CInstance* dodor = Character("obj_dodor", 200, 96);
  CInstance* shot = Fire(300, 1);
  game.RunEvent(shot, EVENT_STEP, 2);
  EXPECT_EQ(Var(dodor, "hp"), 99);
  // One point of damage is too little for the mark without armour as well, while the 25 of a
  // normal shot sets it.
  EXPECT_EQ(Var(dodor, "hit_rect_flag"), 0);
}

TEST_F(SniperShotTest, AStunShotStunsWithCyanBurstsAndNoBloodAndNonHumansDoNotBleed) {
  CInstance* dodor = Character("obj_dodor", 200, 96);
  CInstance* stun = Fire();
  // A shot that isn't lethal still does its full damage; the flag decides the blood and the colour
  // of the bursts.
  game.Set(stun, "lethal", 0);
  game.RunEvent(stun, EVENT_STEP, 2);
  EXPECT_EQ(Var(dodor, "hp"), 75);
  EXPECT_TRUE(ScriptCalls("scr_spawn_blood").empty());
  EXPECT_EQ(ScriptCalls("scr_stunned").size(), 1u);
  EXPECT_EQ(ScriptCalls("scr_spawn_effect").at(0).arguments.at(7).real(), kAqua);
  // The second shot is lethal, so here it is the target's life_type that prevents the blood, while
  // the bursts go back to dark red.
  game.Set(dodor, "life_type", "robot");
  CInstance* lethal = Fire();
  game.RunEvent(lethal, EVENT_STEP, 2);
  EXPECT_TRUE(ScriptCalls("scr_spawn_blood").empty());
  // Recorded script calls add up over both shots, so index 1 is the second shot's burst.
  EXPECT_EQ(ScriptCalls("scr_spawn_effect").at(1).arguments.at(7).real(), kDarkRed);
}

TEST_F(SniperShotTest, AShotWithoutAShooterNeverHurtsAndNoHitboxMeansNothing) {
  CInstance* shot = Fire();
  game.RunEvent(shot, EVENT_STEP, 2);  // no hitbox in the room
  // Finding no hitbox doesn't use the shot up, so the same shot can be tried again below.
  EXPECT_EQ(Var(shot, "hit_yet"), 0);
  CInstance* dodor = Character("obj_dodor", 200, 96);
  game.Set(shot, "creator_id", noone);
  // Without a creator_id the beam crosses the hitbox but does nothing and isn't marked as spent,
  // which is why it is run twice.
  game.RunEvent(shot, EVENT_STEP, 2);
  game.RunEvent(shot, EVENT_STEP, 2);
  EXPECT_EQ(Var(dodor, "hp"), 100);
  EXPECT_EQ(Var(shot, "hit_yet"), 0) << "the test repeats";
  EXPECT_TRUE(game.Calls("audio_play_sound_on").empty());
  EXPECT_TRUE(game.Instances("obj_dmg_number").empty());
  EXPECT_TRUE(ScriptCalls("scr_spawn_effect").empty());
}

TEST_F(SniperShotTest, ABeamCutShortOfThePlayerOrLateMissesThem) {
  CInstance* dodor = Character("obj_dodor", 200, 96);
  // The beam ends at x 150, short of the character at x 200.
  CInstance* short_beam = Fire(150);
  game.RunEvent(short_beam, EVENT_STEP, 2);
  EXPECT_EQ(Var(dodor, "hp"), 100);
  CInstance* late = Fire();
  // A scale of 0.1 keeps the beam off the player while the window runs out. Full length is
  // restored only afterwards, so the miss is due to time and not to distance.
  SetBuiltin(late, "image_xscale", 0.1);
  game.Step(2);  // its window closes
  // The closing window sets the same flag as a hit, so 1 here means the shot is spent, not that it
  // struck.
  EXPECT_EQ(Var(late, "hit_yet"), 1);
  SetBuiltin(late, "image_xscale", 300);
  game.Step();
  EXPECT_EQ(Var(dodor, "hp"), 100);
}

TEST_F(SniperShotTest, TheBeamIsDrawnThirtyTimesAsItFades) {
  CInstance* shot = Fire(300);
  int draws = 0;
  // Each Draw event lowers the opacity by 0.05 and the shot removes itself when it runs out: 1.5 /
  // 0.05 gives 30 draws. The limit of 40 ends the loop if it never does.
  while (!game.Instances("obj_sniper_bullet").empty() && draws < 40) {
    game.RunEvent(shot, EVENT_DRAW, 0);
    ++draws;
  }
  EXPECT_EQ(draws, 30);
  const std::vector<StandInCall> bodies = game.Calls("draw_sprite_ext");
  ASSERT_EQ(bodies.size(), 30u);
  // In order: sprite, frame, x, y, the two scales, rotation, colour and opacity. The body starts 2
  // pixels left of and 1 above the shot at (0, 100).
  const std::vector<double> first = {949, 0, -2, 99, 300, 1, 0, kRed, 1.5};
  for (size_t i = 0; i < first.size(); ++i) EXPECT_NEAR(bodies[0].arguments.at(i).real(), first[i], 1e-6) << i;
  // The 30th draw comes after 29 reductions: 1.5 - 29 * 0.05 = 0.05.
  EXPECT_NEAR(bodies[29].arguments.at(8).real(), 0.05, 1e-6);
  // The white core is 2 pixels wide and as long as the beam, from -3 to -3 + 300 = 297.
  const std::vector<double> line = {-3, 99, 297, 99, 2, 16777215, 16777215};
  const StandInCall core = game.Calls("draw_line_width_color").at(0);
  for (size_t i = 0; i < line.size(); ++i) EXPECT_NEAR(core.arguments.at(i).real(), line[i], 1e-4) << i;
  // Opacity is global drawing state, so the shot has to set it back to 1 or whatever is drawn next
  // would be faded too.
  EXPECT_EQ(game.Calls("draw_set_alpha").back().arguments.at(0).real(), 1);
}

TEST_F(SniperShotTest, AnUndrawnShotEndsAfterFourSecondsOrOutsideTheRoom) {
  CInstance* shot = Fire();
  // Fading happens in the Draw event, so a shot that isn't drawn relies on alarm 0, set to 240
  // steps, to be removed.
  game.RunEvent(shot, EVENT_ALARM, 0);
  EXPECT_TRUE(game.Instances("obj_sniper_bullet").empty());
  CInstance* outside = Fire();
  // Subtype 0 of the Other events is the one for leaving the room.
  game.RunEvent(outside, EVENT_OTHER, 0);
  EXPECT_TRUE(game.Instances("obj_sniper_bullet").empty());
}

}  // namespace
}  // namespace xyl::test
