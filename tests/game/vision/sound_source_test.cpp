// The sound source: a noise that follows its maker and tells the enemies and traps in range,
// past no sound block, what they heard by its type; short noises remove themselves.
#include <utility>

#include "game/vision/VisionGame.h"

namespace xyl::test {
namespace {

// Checks how a noise spreads to listeners by building a room of one maker, a few enemies and traps
// around it, running the noise and reading back what it wrote on them. SetUp places the maker at
// (200, 200), and each test sets up listeners whose fields start at zero, so a value that changed
// came from the noise. Most tests run the noise's step event alone through StepOf; those about
// lifetime advance whole frames with game.Step, because alarms have to count down. A noise starts
// at (0, 0) and takes its maker's place only in its step, so a step must come before any check
// that relies on position.
class SoundSourceTest : public VisionTest {
 protected:
  void SetUp() override {
    LoadVisionGame();
    maker = game.Create("obj_vision_test_watcher", 200, 200);
  }
  // A noise of `maker` at (200, 200) of radius 100.
  CInstance* Noise(double type, double pen = 0, double temp = 0, CInstance* by = nullptr) {
    CInstance* s = game.Create("obj_sound_source", 0, 0, "controllers");
    game.Set(s, "noise_level", 100);
    game.Set(s, "type", type);
    // A default argument cannot name a member such as `maker`, so null stands for it here.
    game.Set(s, "creator", Id(by != nullptr ? by : maker));
    game.Set(s, "temp", temp);
    game.Set(s, "pen", pen);
    return s;
  }
  CInstance* Enemy(float ex, float ey, double state = 33) {
    CInstance* e = game.Create("obj_enemy_parent", ex, ey);
    // Every flag starts at 0 and the state at 33 unless given, so a listener differs from a calm
    // enemy only by what a test then sets.
    for (const auto& [name, value] : std::vector<std::pair<const char*, double>>{
             {"state", state}, {"alarmed", 0}, {"in_smoke", 0}, {"investigating", 0}, {"height", 40},
             {"aggro_sound", 0}, {"investigate_sound", 0}, {"holo_sound", 0}}) {
      game.Set(e, name, value);
    }
    return e;
  }
  CInstance* Trap(float tx, float ty) {
    CInstance* t = game.Create("obj_trap_parent", tx, ty);
    game.Set(t, "state", 0);
    game.Set(t, "aggro", 0);
    game.Set(t, "aggro_sound", 0);
    return t;
  }
  // Runs this one instance's step event without a frame: no alarm counts down and other noises
  // left in the room stay silent.
  void StepOf(CInstance* s) { game.RunEvent(s, EVENT_STEP, 0); }
  // What the type of noise wrote on a listener: its flag of that type.
  static const char* Flag(double type) {
    // Type 3 has no flag of its own and falls through to aggro_sound; its effect shows in the
    // enemy's state instead, which becomes 34.
    return type == 1 ? "investigate_sound" : type == 4 ? "holo_sound" : "aggro_sound";
  }

  CInstance* maker = nullptr;
};

TEST_F(SoundSourceTest, CreateSetsItsDefaultsAndTheDrawnCirclePulsesEveryFortyFrames) {
  CInstance* s = Noise(0);
  EXPECT_EQ(Var(s, "base_alpha"), 0.1);
  EXPECT_EQ(Var(s, "current_alpha"), 0.1);
  EXPECT_EQ(Var(s, "alpha_sign"), 1);
  EXPECT_EQ(Var(s, "permanent"), 0);
  // Without this step the circle would be drawn at (0, 0), not at the maker.
  StepOf(s);
  Mark();
  game.RunEvent(s, EVENT_DRAW, 0);
  const auto circle = After("draw_circle_color");
  ASSERT_EQ(circle.size(), 1u);
  const double red = game.Call("make_colour_rgb", {251, 73, 52}).real();
  // Arguments in order: x, y, radius, inner and outer colour, outline. Equal colours give a flat
  // disc, and 0 fills it.
  const std::vector<double> expected = {200, 200, 100, red, red, 0};
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(circle[0].arguments[i].real(), expected[i]) << i;
  EXPECT_EQ(After("draw_set_circle_precision").at(0).arguments[0].real(), 32);
  // The alpha moves before it is drawn, so the first frame already shows 0.1 + 0.025 = 0.125.
  EXPECT_NEAR(After("draw_set_alpha").front().arguments[0].real(), 0.125, 1e-9);
  EXPECT_EQ(After("draw_set_alpha").back().arguments[0].real(), 1);
  // With the draw above this makes 20 frames: 0.1 + 20 * 0.025 = 0.6, where the sign flips. Twenty
  // more bring it back to 0.1.
  for (int i = 0; i < 19; ++i) game.RunEvent(s, EVENT_DRAW, 0);
  EXPECT_NEAR(Var(s, "current_alpha"), 0.6, 1e-9);
  EXPECT_EQ(Var(s, "alpha_sign"), -1);
  for (int i = 0; i < 20; ++i) game.RunEvent(s, EVENT_DRAW, 0);
  EXPECT_NEAR(Var(s, "current_alpha"), 0.1, 1e-9);
  EXPECT_EQ(Var(s, "alpha_sign"), 1);
}

TEST_F(SoundSourceTest, ItFollowsItsMakerAndScalesItsMaskWithItsRadius) {
  CInstance* s = Noise(0);
  StepOf(s);
  EXPECT_EQ(Builtin(s, "x"), 200);
  EXPECT_EQ(Builtin(s, "y"), 200);
  // A radius of 100 gives a scale of 2.
  EXPECT_EQ(Builtin(s, "image_xscale"), 2);
  EXPECT_EQ(Builtin(s, "image_yscale"), 2);
}

TEST_F(SoundSourceTest, EveryTypeReachesAListenerAtItsRadiusButNotAPixelFurtherNorPastASoundBlock) {
  for (double type : {1, 2, 3, 4}) {
    SCOPED_TRACE(type);
    // Pen 1 matters to type 2 only in the sight blocker test; it is passed here so that the alarm
    // is at its most penetrating and still stops at the sound block.
    CInstance* s = Noise(type, 1);
    CInstance* atRadius = Enemy(300, 200);
    // One pixel past the radius, at distance 101, while the others stand at exactly 100.
    CInstance* beyond = Enemy(200, 301);
    CInstance* walled = Enemy(100, 200);
    CInstance* trapAtRadius = Trap(200, 100);
    game.Create("obj_collision_sound_block", 140, 192);
    StepOf(s);
    // Types 1, 2 and 4 raise their flag; type 3 passes by the state alone.
    EXPECT_EQ(Var(atRadius, Flag(type)) == 1 || Var(atRadius, "state") == 34, true);
    EXPECT_EQ(Var(beyond, Flag(type)), 0);
    EXPECT_EQ(Var(beyond, "state"), 33);
    EXPECT_EQ(Var(walled, Flag(type)), 0);
    EXPECT_EQ(Var(walled, "state"), 33);
    EXPECT_EQ(Var(trapAtRadius, "aggro_sound"), type == 2 ? 1 : 0) << "traps hear alarms only";
    for (const char* object : {"obj_enemy_parent", "obj_trap_parent", "obj_collision_sound_block", "obj_sound_source"}) {
      // Clears the listeners, the block and the noise for the next type; the maker is left out of
      // the list because every round needs it.
      for (CInstance* i : game.Instances(object)) game.Call("instance_destroy", {Id(i)});
    }
  }
}

TEST_F(SoundSourceTest, AnEnemyNeverHearsItsOwnNoise) {
  CInstance* enemy = Enemy(200, 200);
  // The enemy is calm and at distance 0, so it would qualify in every other way; only being the
  // creator keeps its flag at 0.
  CInstance* s = Noise(1, 0, 0, enemy);
  StepOf(s);
  EXPECT_EQ(Var(enemy, "investigate_sound"), 0);
}

TEST_F(SoundSourceTest, AnAlarmCrossesSightBlockersOnlyWhenItPenetrates) {
  game.Create("obj_collision_sight_parent", 240, 192);
  // Pairs of pen and whether listeners behind the blocker hear. Pen 0 reaches only the open enemy,
  // 1 reaches all three, 2 reaches none.
  for (const auto& [pen, heard] : std::vector<std::pair<double, double>>{{0, 0}, {1, 1}, {2, 0}}) {
    SCOPED_TRACE(pen);
    CInstance* behind = Enemy(290, 200);
    CInstance* open = Enemy(200, 290);
    CInstance* trap = Trap(290, 205);
    StepOf(Noise(2, pen));
    EXPECT_EQ(Var(behind, "aggro_sound"), heard);
    EXPECT_EQ(Var(trap, "aggro_sound"), heard);
    EXPECT_EQ(Var(open, "aggro_sound"), pen == 2 ? 0 : 1) << "any other pen alarms no one";
    for (const char* object : {"obj_enemy_parent", "obj_trap_parent", "obj_sound_source"}) {
      for (CInstance* i : game.Instances(object)) game.Call("instance_destroy", {Id(i)});
    }
  }
}

TEST_F(SoundSourceTest, AnAlarmSparesTheAlarmedAndStunnedAndReachesIntoSmokeOnlyFromThePlayer) {
  CInstance* alarmed = Enemy(250, 200);
  game.Set(alarmed, "alarmed", 1);
  CInstance* stunned = Enemy(250, 210, 177);
  CInstance* smoked = Enemy(250, 220);
  game.Set(smoked, "in_smoke", 1);
  CInstance* hostileTrap = Trap(150, 200);
  game.Set(hostileTrap, "aggro", 1);
  CInstance* stunnedTrap = Trap(150, 210);
  game.Set(stunnedTrap, "state", 177);
  // Pen 1 and no blockers, with all five well within 100 pixels, so only their own condition can
  // keep them from hearing.
  StepOf(Noise(2, 1));
  for (CInstance* i : {alarmed, stunned, smoked, hostileTrap, stunnedTrap}) EXPECT_EQ(Var(i, "aggro_sound"), 0);

  CInstance* player = PlayerAt(200, 200);
  // Same type and pen as before; only the creator changed, so the smoked enemy's new flag is due
  // to the player.
  StepOf(Noise(2, 1, 0, player));
  EXPECT_EQ(Var(smoked, "aggro_sound"), 1);
  EXPECT_EQ(Var(alarmed, "aggro_sound"), 0);
  EXPECT_EQ(Var(stunned, "aggro_sound"), 0);
}

TEST_F(SoundSourceTest, AnInvestigateNoiseRedirectsOnlyCalmPatrollingEnemies) {
  CInstance* calm = Enemy(250, 200);
  CInstance* investigating = Enemy(250, 210);
  game.Set(investigating, "investigating", 1);
  // State 34 rules an enemy out even while its investigating flag is 0; the two are separate
  // conditions.
  CInstance* inState = Enemy(250, 220, 34);
  CInstance* stunned = Enemy(250, 230, 177);
  CInstance* alarmed = Enemy(250, 240);
  game.Set(alarmed, "alarmed", 1);
  StepOf(Noise(1));
  EXPECT_EQ(Var(calm, "investigate_sound"), 1);
  EXPECT_EQ(Var(calm, "investigate_x"), 200);
  EXPECT_EQ(Var(calm, "investigate_y"), 200);
  for (CInstance* i : {investigating, inState, stunned, alarmed}) EXPECT_EQ(Var(i, "investigate_sound"), 0);
}

TEST_F(SoundSourceTest, ASuspiciousNoiseSendsEachEnemyInRangeToInvestigateWithItsOwnQuestionMark) {
  CInstance* first = Enemy(250, 200);
  CInstance* second = Enemy(200, 250);
  game.Set(second, "height", 55);
  CInstance* stunned = Enemy(150, 200, 177);
  CInstance* alarmed = Enemy(200, 150);
  game.Set(alarmed, "alarmed", 1);
  Mark();
  StepOf(Noise(3));
  EXPECT_EQ(Var(first, "state"), 34);
  EXPECT_EQ(Var(second, "state"), 34);
  EXPECT_EQ(Var(stunned, "state"), 177);
  EXPECT_EQ(Var(alarmed, "state"), 33);
  // One call per redirected enemy; the stunned and alarmed ones keep their paths.
  EXPECT_EQ(After("path_end").size(), 2u);
  auto marks = ScriptCalls("scr_spawn_mark");
  ASSERT_EQ(marks.size(), 2u);
  if (marks[0].arguments[0].real() != Id(first).real()) std::swap(marks[0], marks[1]);  // visiting order is the runtime's
  EXPECT_EQ(marks[0].arguments[0].real(), Id(first).real());
  EXPECT_EQ(marks[0].arguments[1].real(), game.ObjectIndex("obj_question"));
  // The mark's height is the enemy's own: 40 by default here, 55 for the second.
  EXPECT_EQ(marks[0].arguments[2].real(), 40);
  EXPECT_EQ(marks[0].arguments[3].real(), 180);
  EXPECT_EQ(marks[0].arguments[4].real(), 1);
  EXPECT_EQ(marks[1].arguments[0].real(), Id(second).real());
  EXPECT_EQ(marks[1].arguments[2].real(), 55);
}

TEST_F(SoundSourceTest, AHologramNoiseReachesPatrollingAndInvestigatingEnemiesWhateverTheirAlert) {
  CInstance* patrol = Enemy(250, 200, 33);
  // An alarmed enemy ignores types 1 to 3 but hears this one; only the state, 33 or 34, decides.
  game.Set(patrol, "alarmed", 1);
  CInstance* investigate = Enemy(200, 250, 34);
  CInstance* aggressive = Enemy(150, 200, 35);
  CInstance* stunned = Enemy(200, 150, 177);
  StepOf(Noise(4));
  for (CInstance* i : {patrol, investigate}) {
    EXPECT_EQ(Var(i, "holo_sound"), 1);
    EXPECT_EQ(Var(i, "holo_x"), 200);
    EXPECT_EQ(Var(i, "holo_y"), 200);
  }
  EXPECT_EQ(Var(aggressive, "holo_sound"), 0);
  EXPECT_EQ(Var(stunned, "holo_sound"), 0);
}

TEST_F(SoundSourceTest, AShortNoiseEndsASixthOfASecondAfterItsFirstStepAndALastingOneStays) {
  CInstance* shortNoise = Noise(0, 0, 1);
  Noise(0, 0, 0);
  game.Step();
  // The first step arms the alarm at 10. Nine more frames bring it to 1 and the next removes the
  // noise, 11 frames in all.
  EXPECT_EQ(Alarm(shortNoise, 0), 10);
  game.Step(9);
  EXPECT_EQ(Alarm(shortNoise, 0), 1) << "the running alarm is not re-armed";
  EXPECT_EQ(game.Instances("obj_sound_source").size(), 2u);
  game.Step();
  ASSERT_EQ(game.Instances("obj_sound_source").size(), 1u);
  EXPECT_EQ(Var(game.Instances("obj_sound_source")[0], "temp"), 0);
}

TEST_F(SoundSourceTest, ANoiseWhoseMakerIsGoneIsStillHeardOnceAtItsLastPositionThenEnds) {
  CInstance* s = Noise(1);
  // Moves the noise to (200, 200) before the maker goes; at (0, 0) it would be some 344 pixels
  // from the enemy and out of range.
  StepOf(s);
  CInstance* enemy = Enemy(280, 200);
  game.Call("instance_destroy", {Id(maker)});
  game.Step();
  EXPECT_EQ(Var(enemy, "investigate_sound"), 1);
  EXPECT_EQ(Var(enemy, "investigate_x"), 200);
  // Its temp is 0, so it is the missing maker and not the short-noise alarm that ends it.
  EXPECT_TRUE(game.Instances("obj_sound_source").empty());
  EXPECT_TRUE(game.LastError().empty()) << game.LastError();
}

}  // namespace
}  // namespace xyl::test
