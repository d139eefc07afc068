// The perception steps on the suspicion meter: the patrol step (every test, its hand-overs to a
// hologram, aggro and the two investigations), the investigating step, the object step, and the
// turret's and mine's meters. The sight and hearing tests answer what each test sets.
#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "game/enemies/PerceptionGame.h"

namespace xyl::test {
namespace {

// Checks how one run of a perception script moves a watcher's suspicion level and threshold and
// which reaction a full meter brings. The six sight and hearing tests are replaced by scripts that
// answer from globals, so a scenario picks what is noticed, sets the meter, runs the script and
// reads back variables, marks and sounds. Two of the scripts are also compared with a model
// written in C++ over 2000 random cases each. The last fixture keeps the real sight and hearing
// tests and lets a guard react to a player.
constexpr double kNoone = -4;

// Most expected thresholds come from one rule: when a target is nearer than the radius, the
// threshold is 60 / radius x distance, held between 30 and 60. The radius is 200 in the open, 100
// in shadow and 25 in smoke. The watcher stands at (100, 100), so a target at x 250 is 150 away
// and gives 60 / 200 x 150 = 45.
class MeterTest : public PerceptionTest {
 protected:
  // Redirects the six tests to their answering scripts and sets each answer to 0, so a watcher
  // notices nothing until a scenario calls Notice. The variables written afterwards give every
  // scenario the same starting meter and clear the flags that would raise it or block a reaction.
  void SetUp() override {
    LoadPerceptionGame();
    for (const char* test : {"see_stun", "see_holo", "see_blood", "see_body", "see_player", "hear_player"}) {
      Replace(std::string("scr_") + test, std::string("perception_test_") + test);
    }
    for (const char* answer : {"stun", "holo", "blood", "body", "player", "hear"}) {
      game.SetGlobal(std::string("perception_test_") + answer, 0);
    }
    w = Watcher();
    // The meter: threshold 30 to 60 steps, now 60.
    for (const auto& [name, value] : std::vector<std::pair<const char*, double>>{
             {"see_time", 0}, {"see_time_prev", 0}, {"see_time_current", 60}, {"see_time_min", 30},
             {"see_time_max", 60}, {"detection_radius", 0}, {"perceive_holo", 0}, {"holo_sound", 0},
             {"investigate_sound", 0}, {"aggro_sound", 0}, {"investigating", 0}, {"alarmed", 0},
             {"create_aggro_sound", 0}, {"noise", 175}, {"height", 40}, {"move_angle_temp", 0},
             {"sprite_index_prev", -1}, {"state", 33}, {"seen_object", kNoone}, {"holo_x", 0}, {"holo_y", 0}}) {
      game.Set(w, name, value);
    }
  }

  // Runs the script with the watcher as self, which is how it finds its meter and flags. The
  // default is the patrol step; the other steps are named by the caller.
  void Run(const char* script = "scr_perceive") { game.RunScript(script, {}, w); }

  // The test answers 1; a target it names is what it writes into `seen_object`.
  void Notice(const char* answer, CInstance* target = nullptr) {
    game.SetGlobal(std::string("perception_test_") + answer, 1);
    // Without a target the global keeps its old value, so an answer that should point at an object
    // must be given one.
    if (target != nullptr) game.SetGlobal(std::string("perception_test_") + answer + "_target", Id(target));
  }
  // Clears only the answer. The target global stays, and so does whatever an earlier run wrote
  // into `seen_object`.
  void Forget(const char* answer) { game.SetGlobal(std::string("perception_test_") + answer, 0); }

  // Both values persist on the watcher from run to run. Loops over cases call this before each
  // run, since a threshold lowered by one case would otherwise be the starting point of the next.
  void Meter(double level, double threshold) {
    game.Set(w, "see_time", level);
    game.Set(w, "see_time_current", threshold);
  }
  double Level() { return Var(w, "see_time"); }
  double Threshold() { return Var(w, "see_time_current"); }
  int Count(const std::string& script) { return static_cast<int>(ScriptCalls(script).size()); }

  // The marks made: {mark object, height, duration, permanent}, the target checked to be the watcher.
  std::vector<std::vector<double>> Marks() {
    // Collects every mark since the record was last cleared, so in a scenario with several runs
    // the list grows.
    std::vector<std::vector<double>> out;
    for (const PerceptionCall& c : ScriptCalls("scr_spawn_mark")) {
      EXPECT_EQ(c.arguments[0].real(), Id(w).real());
      out.push_back({c.arguments[1].real(), c.arguments[2].real(), c.arguments[3].real(), c.arguments[4].real()});
    }
    return out;
  }
  double Question() { return game.ObjectIndex("obj_question"); }
  double Exclamation() { return game.ObjectIndex("obj_exclamation"); }

  // Null until SetUp creates it. Run, Meter, Level, Threshold and Marks all work on this one
  // instance.
  CInstance* w = nullptr;
};

// ---- the patrol step ---------------------------------------------------------------------------

class PatrolPerceptionTest : public MeterTest {};

TEST_F(PatrolPerceptionTest, NothingNoticedLowersTheLevelWithinZeroAndTheThreshold) {
  // The level loses 0.5 and is then held between 0 and the threshold: 0.2 would go to -0.3 and
  // becomes 0, and 70 goes to 69.5 and is cut to 60. That last row ends with a full meter, yet
  // there is no reaction, because a reaction also needs something noticed.
  for (const auto& [before, after] : std::vector<std::pair<double, double>>{{3, 2.5}, {0.2, 0}, {70, 60}}) {
    Meter(before, 60);
    game.Set(w, "alarmed", 1);
    Run();
    EXPECT_DOUBLE_EQ(Level(), after) << before;
    EXPECT_EQ(Var(w, "alarmed"), 0);
  }
  EXPECT_EQ(Var(w, "state"), 33);
  EXPECT_TRUE(Marks().empty());
  EXPECT_TRUE(Played().empty());
}

// The order matters because the stun, hologram and body tests can each write `seen_object`. The
// last one that finds something decides which object the distances are measured to.
TEST_F(PatrolPerceptionTest, RunsEverySightAndHearingTestOnceInOrder) {
  Run();
  std::vector<std::string> order;
  for (const PerceptionCall& c : PerceptionCalls()) order.push_back(c.script);
  EXPECT_EQ(order, (std::vector<std::string>{"scr_see_stun", "scr_see_holo", "scr_see_blood", "scr_see_body",
                                             "scr_see_player", "scr_hear_player"}));
}

// A flag adds 1 to the level and sets the threshold to its minimum after the distance rule has
// run, so 30 replaces the 45 the player's place would give. A player in view adds a second 1: 5
// becomes 7. Both levels stay below 30, which keeps the state at 33.
TEST_F(PatrolPerceptionTest, AnAlertFlagRaisesTheLevelAndDropsTheThresholdOverTheDistanceRule) {
  Player(1000, 1000);
  for (const char* flag : {"holo_sound", "investigate_sound", "aggro_sound"}) {
    for (bool playerSeen : {false, true}) {
      game.Set(w, flag, 1);
      game.SetGlobal("PlayerX", 250);  // 150 away: the distance rule alone would give 45
      game.SetGlobal("PlayerY", 100);
      game.SetGlobal("perception_test_player", playerSeen ? 1 : 0);
      Meter(5, 60);
      Run();
      EXPECT_DOUBLE_EQ(Level(), playerSeen ? 7 : 6) << flag << " " << playerSeen;
      EXPECT_DOUBLE_EQ(Threshold(), 30) << flag << " " << playerSeen;
      EXPECT_EQ(Var(w, "state"), 33) << flag;
      // Cleared before the next flag is tried, as two flags together would add 2 to the level.
      game.Set(w, flag, 0);
    }
  }
}

TEST_F(PatrolPerceptionTest, ThePlayersDistanceSetsTheThreshold) {
  CInstance* p = Player(1000, 1000);  // the globals, not the object's place, are measured
  struct Case {
    const char* name;
    double px, playerSmoke, playerHidden, threshold, radius;
  };
  // Worked by the distance rule: 50 away gives 15, raised to 30; 20 away in smoke gives 60 / 25 x
  // 20 = 48; 80 away in shadow gives 60 / 100 x 80 = 48. At 220 away the threshold keeps its 60,
  // but the radius used is still written.
  const std::vector<Case> cases = {
      {"three quarters of the open range", 250, 0, 0, 45, 200},
      {"a quarter of the open range: raised to the minimum", 150, 0, 0, 30, 200},
      {"beyond the open range: the threshold stays", 320, 0, 0, 60, 200},
      {"in smoke, within its range", 120, 1, 0, 48, 25},
      {"in shadow, within its range", 180, 0, 1, 48, 100},
  };
  Notice("player");
  for (const Case& c : cases) {
    game.SetGlobal("PlayerX", c.px);
    game.SetGlobal("PlayerY", 100);
    game.Set(p, "in_smoke", c.playerSmoke);
    game.SetGlobal("PlayerHidden", c.playerHidden);
    Meter(0, 60);
    Run();
    EXPECT_DOUBLE_EQ(Threshold(), c.threshold) << c.name;
    EXPECT_DOUBLE_EQ(Var(w, "detection_radius"), c.radius) << c.name;
    EXPECT_DOUBLE_EQ(Level(), 1) << c.name;
  }
}

// Hearing has no distance rule, so the threshold stays at 60 and each run adds 1. It also stops
// the level from falling, which is why 59 reaches exactly 60 in the second part and the watcher
// turns to state 35.
TEST_F(PatrolPerceptionTest, HearingRaisesTheLevelAndLeadsOnlyToAggro) {
  Notice("hear");
  Meter(5, 60);
  Run();
  EXPECT_DOUBLE_EQ(Level(), 6);
  EXPECT_DOUBLE_EQ(Threshold(), 60);

  Meter(59, 60);
  Run();
  EXPECT_EQ(Var(w, "state"), 35);
  EXPECT_DOUBLE_EQ(Level(), 60) << "the aggro hand-over keeps the level";
  EXPECT_EQ(Var(w, "alarmed"), 1);
  EXPECT_EQ(Var(w, "create_aggro_sound"), 1);
  EXPECT_EQ(Marks(), (std::vector<std::vector<double>>{{Exclamation(), 40, 180, 1}}));
  const std::vector<StandInCall> plays = game.Calls("audio_play_sound_on");
  ASSERT_EQ(plays.size(), 1u);
  // The arguments follow the order of GameMaker's function: emitter, sound, loop flag, priority.
  // The alert sound must therefore not loop.
  const std::vector<Value>& played = plays[0].arguments;
  EXPECT_EQ(played[0].real(), 7);
  EXPECT_EQ(played[1].real(), 89);
  EXPECT_EQ(played[2].real(), 0);
  EXPECT_EQ(played[3].real(), 10);
  EXPECT_EQ(Count("scr_investigate"), 0);
  EXPECT_EQ(Count("scr_create_sound"), 0);
}

TEST_F(PatrolPerceptionTest, AStunSpotAndABodyAreBothMeasuredAgainstTheBody) {
  CInstance* stun = Target("obj_stun_sight", 150, 100);  // 50 away
  CInstance* body = Target("obj_body_controller", 250, 100);  // 150 away
  Notice("stun", stun);
  Notice("body", body);
  // Both raises apply, giving level 2, but both measure `seen_object`, which the body test writes
  // last. The stun spot at 50 away would have given the minimum of 30; the body at 150 gives 45.
  Meter(0, 60);
  Run();
  EXPECT_DOUBLE_EQ(Level(), 2);
  EXPECT_DOUBLE_EQ(Threshold(), 45);
  EXPECT_EQ(Var(w, "seen_object"), Id(body).real());
  EXPECT_EQ(Played(), std::vector<int>{90}) << "the level rose from 0";

  // A body in smoke is measured against the smoke range.
  game.Set(body, "in_smoke", 1);
  // Now 20 away with a radius of 25, so the threshold is 60 / 25 x 20 = 48.
  SetBuiltin(body, "x", 120);
  Meter(0, 60);
  Run();
  EXPECT_DOUBLE_EQ(Threshold(), 48);
  EXPECT_DOUBLE_EQ(Var(w, "detection_radius"), 25);
}

// A stun spot raises the level by 1 but is not among the things that stop the decay, so the same
// run takes 0.5 off again: 10 + 1 - 0.5 = 10.5.
TEST_F(PatrolPerceptionTest, AStunSpotAloneGainsTheIncrementLessTheDecrement) {
  CInstance* stun = Target("obj_stun_sight", 250, 100);
  Notice("stun", stun);
  Meter(10, 60);
  Run();
  EXPECT_DOUBLE_EQ(Level(), 10.5);
  EXPECT_DOUBLE_EQ(Threshold(), 45);
}

TEST_F(PatrolPerceptionTest, AHologramLastWrittenIsTheTargetOfTheStunReading) {
  // The hologram test runs after the stun test: a hologram carries no smoke flag, read as none.
  CInstance* stun = Target("obj_stun_sight", 150, 100);
  CInstance* holo = Target("obj_holo", 250, 100);
  Notice("stun", stun);
  Notice("holo", holo);
  // With the reaction to the hologram already under way its own raise is skipped, so the 45 can
  // only come from the stun raise measuring the hologram at 150 away. The stun spot itself would
  // have given 30.
  game.Set(w, "perceive_holo", 1);  // the hologram itself adds nothing
  Meter(10, 60);
  Run();
  EXPECT_DOUBLE_EQ(Threshold(), 45);
  EXPECT_EQ(game.LastError(), "");
}

// While `investigating` is 1, neither a body nor a stun spot raises the level or applies the
// distance rule. They still differ: the body stops the decay and the level stays at 10, whereas
// the stun spot does not and it falls to 9.5.
TEST_F(PatrolPerceptionTest, WhileInvestigatingBodiesAndStunsAddNothing) {
  game.Set(w, "investigating", 1);
  CInstance* body = Target("obj_body_controller", 250, 100);
  Notice("body", body);
  Meter(10, 60);
  Run();
  EXPECT_DOUBLE_EQ(Level(), 10) << "a body seen keeps the level from falling";
  EXPECT_DOUBLE_EQ(Threshold(), 60);

  Forget("body");
  Notice("stun", Target("obj_stun_sight", 250, 100));
  Run();
  EXPECT_DOUBLE_EQ(Level(), 9.5);

  // Filled by an investigation noise, the meter still hands over to a new investigation.
  game.Set(w, "investigate_sound", 1);
  // The noise adds 1 and drops the threshold to 30, so 29 is just enough to fill the meter in one
  // run.
  Meter(29, 60);
  Run();
  EXPECT_EQ(Var(w, "state"), 34);
  EXPECT_EQ(Count("scr_investigate"), 1);
}

TEST_F(PatrolPerceptionTest, AHologramInViewOfAFullMeterComesBeforeAggro) {
  Player(1000, 1000);
  game.SetGlobal("PlayerX", 250);
  game.SetGlobal("PlayerY", 100);
  CInstance* holo = Target("obj_holo", 100, 50);  // straight up, 50 away
  SetAlarm(holo, 0, 90);
  Notice("player");
  Notice("holo", holo);
  game.Set(w, "move_angle", 270);
  // Player and hologram both add 1, and the hologram, measured last at 50 away, puts the threshold
  // at 30. The meter is full with both in view, so the run could go either way, and the order of
  // the hand-overs picks the hologram.
  Meter(59, 60);
  Run();
  EXPECT_EQ(Marks(), (std::vector<std::vector<double>>{{Question(), 40, 90, 0}}))
      << "the mark goes when the hologram starts to fade";
  // The old angle and sprite are put aside before the watcher turns to the hologram. Straight up
  // is 90 degrees.
  EXPECT_EQ(Var(w, "move_angle_temp"), 270);
  EXPECT_EQ(Var(w, "move_angle"), 90);
  EXPECT_EQ(Var(w, "sprite_index_prev"), Builtin(w, "sprite_index"));
  EXPECT_EQ(Var(w, "perceive_holo"), 1);
  EXPECT_DOUBLE_EQ(Level(), 0);
  EXPECT_EQ(Var(w, "state"), 33);
  EXPECT_EQ(Var(w, "alarmed"), 0);
  EXPECT_TRUE(Played().empty());
}

// No hologram instance exists here, so the direction comes from the place stored with the noise:
// (100, 200) is straight below the watcher, 270 degrees. With no fade timer to read, the mark gets
// 180 steps.
TEST_F(PatrolPerceptionTest, AHologramNoiseWithTheHologramGoneGivesTheMarkTheUsualTime) {
  game.Set(w, "holo_sound", 1);
  game.Set(w, "holo_x", 100);
  game.Set(w, "holo_y", 200);
  Meter(29, 60);
  Run();
  EXPECT_EQ(Marks(), (std::vector<std::vector<double>>{{Question(), 40, 180, 0}}));
  EXPECT_EQ(Var(w, "move_angle"), 270);
  EXPECT_EQ(Var(w, "perceive_holo"), 1);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(PatrolPerceptionTest, ABodyAtAFullMeterStartsAnInvestigationWithANoise) {
  // At 1 pixel away the rule gives 60 / 200 x 1 = 0.3, raised to this minimum of 0.5. A single
  // raise from 0 to 1 then fills the meter, so one run both leaves level 0 and hands over. No
  // suspicion sound follows, since the level is back at 0 when that is decided.
  game.Set(w, "see_time_min", 0.5);
  Notice("body", Target("obj_body_controller", 101, 100));  // the threshold falls to its minimum
  Meter(0, 60);
  Run();
  EXPECT_EQ(Marks(), (std::vector<std::vector<double>>{{Question(), 40, 180, 1}}));
  const std::vector<PerceptionCall> noises = ScriptCalls("scr_create_sound");
  ASSERT_EQ(noises.size(), 1u);
  std::vector<double> noise;
  for (const Value& v : noises[0].arguments) noise.push_back(v.real());
  // The noise takes its strength from the watcher's `noise` variable and its place from the
  // watcher, which also passes itself as an argument.
  EXPECT_EQ(noise, (std::vector<double>{175, 100, 100, 3, Id(w).real(), 0, 0}));
  EXPECT_EQ(Count("scr_investigate"), 1);
  EXPECT_EQ(Var(w, "investigating"), 1);
  EXPECT_EQ(Var(w, "state"), 34);
  EXPECT_DOUBLE_EQ(Level(), 0);
  EXPECT_TRUE(Played().empty()) << "the level was reset at the hand-over";
}

TEST_F(PatrolPerceptionTest, AStunSpotAtAFullMeterStartsAQuietInvestigation) {
  Notice("stun", Target("obj_stun_sight", 320, 100));  // beyond the range: the threshold stays
  // The raise is followed by the decay, as a stun spot does not stop it: 59.6 + 1 - 0.5 = 60.1,
  // cut to 60, which is full. Starting at 59 would end at 59.5 and start nothing.
  Meter(59.6, 60);
  Run();
  EXPECT_EQ(Marks(), (std::vector<std::vector<double>>{{Question(), 40, 180, 1}}));
  // Unlike a body, a stun spot only changes the state: no noise, no call that starts the walk, and
  // `investigating` stays 0.
  EXPECT_EQ(Count("scr_create_sound"), 0);
  EXPECT_EQ(Count("scr_investigate"), 0);
  EXPECT_EQ(Var(w, "investigating"), 0);
  EXPECT_EQ(Var(w, "state"), 34);
  EXPECT_DOUBLE_EQ(Level(), 0);
}

// The body keeps the decay from running, and the decay is what clears `alarmed`. The flag is
// therefore still set when the hand-over is considered and blocks it, while the level stays full
// at 60.
TEST_F(PatrolPerceptionTest, AnAlarmedWatcherStartsNoInvestigation) {
  game.Set(w, "alarmed", 1);
  Notice("body", Target("obj_body_controller", 320, 100));
  Meter(59, 60);
  Run();
  EXPECT_DOUBLE_EQ(Level(), 60);
  EXPECT_EQ(Var(w, "state"), 33);
  EXPECT_TRUE(Marks().empty());
}

TEST_F(PatrolPerceptionTest, TheSuspicionSoundPlaysWhenTheLevelRisesFromZero) {
  Notice("hear");
  Run();
  EXPECT_EQ(Played(), std::vector<int>{90});
  Run();
  EXPECT_EQ(Played(), std::vector<int>{90}) << "the level did not rise from 0";
  // Back at 0, the next rise would play the sound again. Listing it as playing is then the one
  // thing that holds it back.
  Meter(0, 60);
  playing.insert(90);
  Run();
  EXPECT_EQ(Played(), std::vector<int>{90}) << "already playing";
}

// There are two separate decays of 0.5. The first needs no hologram in view, the second needs
// `perceive_holo` to be 1. With nothing in view both run, 10 to 9; the second run goes on from 9
// with the hologram in view and loses only 0.5.
TEST_F(PatrolPerceptionTest, FacingAHologramTheLevelFallsTwiceAsFast) {
  game.Set(w, "perceive_holo", 1);
  Meter(10, 60);
  Run();
  EXPECT_DOUBLE_EQ(Level(), 9) << "nothing in view: both decays";
  CInstance* holo = Target("obj_holo", 250, 100);
  Notice("holo", holo);
  Run();
  EXPECT_DOUBLE_EQ(Level(), 8.5) << "the hologram still in view: the second decay only";
}

// Random answers of the six tests, alert flags and meters against a model of the patrol step
// written from its rules: the distance rule per target, the raises, both decays, the first
// hand-over that applies and the suspicion sound.
TEST_F(PatrolPerceptionTest, TheStepMatchesAModelOverRandomAnswersFlagsAndMeters) {
  CInstance* p = Player(300, 100);
  CInstance* stun = Target("obj_stun_sight", 150, 100);  // 50 away
  CInstance* holo = Target("obj_holo", 180, 100);        // 80 away
  CInstance* body = Target("obj_body_controller", 250, 100);  // 150 away
  // The value differs from the usual 180 steps, so a mark that failed to take its time from the
  // hologram's alarm would show.
  SetAlarm(holo, 0, 77);
  // The fixed seed repeats the same cases on each run with the same library, so a reported case
  // number can be found again. Adding or reordering draws below shifts all the values drawn after
  // them.
  std::mt19937 rng(20270105);
  auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
  auto chance = [&](double pr) { return uniform(0, 1) < pr ? 1.0 : 0.0; };
  int handOvers[4] = {0, 0, 0, 0};
  for (int n = 0; n < 2000; ++n) {
    const double aStun = chance(0.4), aHolo = chance(0.4), aBody = chance(0.4), aPlayer = chance(0.4),
                 aHear = chance(0.3);
    const double ph = chance(0.25), hs = chance(0.2), is = chance(0.2), as = chance(0.2), inv = chance(0.25),
                 alarmedAt = chance(0.25);
    // Whole distances from 1 to 300 put the player on both sides of the radii 25, 100 and 200.
    const double playerX = std::round(uniform(101, 400)), playerSmoke = chance(0.3), playerHidden = chance(0.3);
    const double stunSmoke = chance(0.3), stunHidden = chance(0.3), bodySmoke = chance(0.3), bodyHidden = chance(0.3),
                 holoHidden = chance(0.3);
    // Four cases in ten start at exactly 0, the only level from which the suspicion sound can
    // play. The others may start above the threshold, which exercises the cut made by the decay.
    const double level0 = chance(0.4) ? 0.0 : uniform(0.1, 70), threshold0 = uniform(30, 60);

    // The model.
    double level = level0, thr = threshold0, radius = -1, alarmed = alarmedAt, state = 33, perceiveHolo = ph,
           investigating = inv, aggroAsked = 0;
    auto rule = [&](double tx, double rad) {
      const double d = std::abs(tx - 100);
      radius = rad;
      if (d < rad) thr = std::clamp(60 / rad * d, 30.0, 60.0);
    };
    double seenX = 0, seenSmoke = 0, seenHidden = 0;
    // Later lines overwrite earlier ones, as the tests do with `seen_object`: a body wins over a
    // hologram and a hologram over a stun spot. A hologram has no smoke flag, so it counts as out
    // of smoke.
    if (aStun) seenX = 150, seenSmoke = stunSmoke, seenHidden = stunHidden;
    if (aHolo) seenX = 180, seenSmoke = 0, seenHidden = holoHidden;
    if (aBody) seenX = 250, seenSmoke = bodySmoke, seenHidden = bodyHidden;
    const double targetRadius = seenSmoke == 1 ? 25 : seenHidden == 1 ? 100 : 200;
    // The raises run in a fixed order, and where several apply the distance rule the last target
    // within its radius sets the threshold. A player at 50 away gives 30, but a body then measured
    // at 150 in the open changes it to 45.
    if (aPlayer) rule(playerX, playerSmoke == 1 ? 25 : playerHidden == 1 ? 100 : 200), level += 1;
    if (aStun && inv == 0) rule(seenX, targetRadius), level += 1;
    if (aBody && inv == 0) rule(seenX, targetRadius), level += 1;
    if (aHolo && ph == 0 && hs == 0) rule(seenX, seenHidden == 1 ? 100 : 200), level += 1;
    // The alert flags come after the distance rules so that their 30 stands. The hologram's noise
    // counts only while `perceive_holo` is 0; the other two have no such condition.
    if (hs == 1 && ph == 0) level += 1, thr = 30;
    if (is == 1) level += 1, thr = 30;
    if (as == 1) level += 1, thr = 30;
    if (aHear) level += 1;
    auto decay = [&] {
      // The cut uses the threshold as the raises above left it, so a level of 70 can fall straight
      // to 30 in one step.
      level = std::clamp(level - 0.5, 0.0, thr);
      alarmed = 0;
    };
    // A stun spot is missing here on purpose of the rule: it raises the level without stopping the
    // decay. The hologram and its noise stop only the first decay.
    const bool quiet = !aPlayer && !aHear && !aBody && as == 0 && is == 0;
    if (quiet && !aHolo && hs == 0) decay();
    if (quiet && ph == 1) decay();
    // Taken once, after the raises and decays. The branches below reset the level, so it has to be
    // known before them.
    const bool full = level >= thr;
    std::vector<std::vector<double>> marks;
    int noises = 0, walks = 0;
    bool alert = false;
    int handOver = -1;
    // The first branch that fits is the only one taken. It tests `alarmed` after the decays, so a
    // flag cleared in this same step no longer blocks a reaction.
    if (full && (aHolo || hs == 1) && alarmed == 0 && ph == 0) {
      handOver = 0;
      marks.push_back({Question(), 40, 77, 0});
      perceiveHolo = 1;
      level = 0;
    } else if (full && (aPlayer || aHear || as == 1)) {
      // Turning hostile is the one hand-over that neither looks at `alarmed` nor resets the level.
      // It does not look at `perceive_holo` either, so a watcher facing a hologram can still be
      // alerted.
      handOver = 1;
      alarmed = 1;
      marks.push_back({Exclamation(), 40, 180, 1});
      aggroAsked = 1;
      alert = true;
      state = 35;
    } else if (full && (aBody || is == 1) && alarmed == 0) {
      handOver = 2;
      marks.push_back({Question(), 40, 180, 1});
      noises = 1;
      walks = 1;
      investigating = 1;
      state = 34;
      level = 0;
    } else if (full && aStun && alarmed == 0) {
      handOver = 3;
      marks.push_back({Question(), 40, 180, 1});
      state = 34;
      level = 0;
    }
    if (handOver >= 0) ++handOvers[handOver];
    std::vector<int> sounds;
    // The alert sound is expected before the suspicion sound. The latter compares the final level
    // with the one at the start, so a hand-over that resets the level silences it.
    if (alert) sounds.push_back(89);
    if (level > 0 && level0 == 0) sounds.push_back(90);

    // The game.
    for (const auto& [name, value] : std::vector<std::pair<const char*, double>>{
             {"perceive_holo", ph}, {"holo_sound", hs}, {"investigate_sound", is}, {"aggro_sound", as},
             {"investigating", inv}, {"alarmed", alarmedAt}, {"state", 33}, {"create_aggro_sound", 0},
             {"detection_radius", -1}, {"seen_object", kNoone}}) {
      // Every variable the step may have changed is written again, as the same watcher serves all
      // cases and a state or flag left by one would spoil the next.
      game.Set(w, name, value);
    }
    game.SetGlobal("PlayerX", playerX);
    game.Set(p, "in_smoke", playerSmoke);
    game.SetGlobal("PlayerHidden", playerHidden);
    game.Set(stun, "in_smoke", stunSmoke);
    game.Set(stun, "hidden", stunHidden);
    game.Set(body, "in_smoke", bodySmoke);
    game.Set(body, "hidden", bodyHidden);
    game.Set(holo, "hidden", holoHidden);
    for (const auto& [answer, value] : std::vector<std::pair<const char*, double>>{
             {"stun", aStun}, {"holo", aHolo}, {"body", aBody}, {"player", aPlayer}, {"hear", aHear}}) {
      if (value == 1) {
        const std::string a = answer;
        // Player and hearing get no target, because they do not report through `seen_object`.
        Notice(answer, a == "stun" ? stun : a == "holo" ? holo : a == "body" ? body : nullptr);
      } else {
        Forget(answer);
      }
    }
    Meter(level0, threshold0);
    // Marks and script counts are read from this record, so clearing it makes them cover one case.
    // The list of sounds is not cleared; its length is noted instead and only the later entries
    // are compared.
    PerceptionCalls().clear();
    const size_t playedBefore = Played().size();
    Run();

    const std::string at = "case " + std::to_string(n);
    EXPECT_NEAR(Level(), level, 1e-9) << at;
    EXPECT_NEAR(Threshold(), thr, 1e-9) << at;
    EXPECT_EQ(Var(w, "detection_radius"), radius) << at;
    EXPECT_EQ(Var(w, "alarmed"), alarmed) << at;
    EXPECT_EQ(Var(w, "state"), state) << at;
    EXPECT_EQ(Var(w, "perceive_holo"), perceiveHolo) << at;
    EXPECT_EQ(Var(w, "investigating"), investigating) << at;
    EXPECT_EQ(Var(w, "create_aggro_sound"), aggroAsked) << at;
    EXPECT_EQ(Marks(), marks) << at;
    EXPECT_EQ(Count("scr_create_sound"), noises) << at;
    EXPECT_EQ(Count("scr_investigate"), walks) << at;
    const std::vector<int> played = Played();
    EXPECT_EQ(std::vector<int>(played.begin() + static_cast<long>(playedBefore), played.end()), sounds) << at;
    // Stops at the first case that differs, so its number is not buried under the cases after it.
    if (HasFailure()) break;
  }
  // Guards the test itself: agreement would prove little if the random values hardly ever filled
  // the meter in one of the four ways.
  for (int h = 0; h < 4; ++h) EXPECT_GT(handOvers[h], 5) << "hand-over " << h << " is reached often enough";
  EXPECT_EQ(game.LastError(), "");
}

// ---- the investigating step --------------------------------------------------------------------

class InvestigatePerceptionTest : public MeterTest {
 protected:
  void SetUp() override {
    // Must come first: it creates the watcher and writes state 33 and `investigating` 0, which the
    // next two lines replace.
    MeterTest::SetUp();
    game.Set(w, "state", 34);
    game.Set(w, "investigating", 1);
  }
};

TEST_F(InvestigatePerceptionTest, HearingThePlayerLongEnoughTurnsTheWatcherAggressive) {
  Notice("hear");
  int steps = 0;
  // The bound ends the loop if the state never changes; the step count check then reports it.
  while (Var(w, "state") == 34 && steps < 100) {
    Run("scr_perceive_player");
    ++steps;
  }
  // Each run adds 1 and nothing takes any off, so the threshold of 60 is met on run 60. The
  // suspicion sound belongs to the first run, the alert sound to the last.
  EXPECT_EQ(steps, 60);
  EXPECT_EQ(Var(w, "state"), 35);
  EXPECT_EQ(Marks(), (std::vector<std::vector<double>>{{Exclamation(), 40, 180, 1}}));
  EXPECT_EQ(Played(), (std::vector<int>{90, 89}));
  EXPECT_EQ(Var(w, "create_aggro_sound"), 1);
}

// The noise adds 1 per run, sets the threshold to 30 and also stops the decay, so the level equals
// the number of runs. After 29 runs the state is still 34, and the 30th changes it.
TEST_F(InvestigatePerceptionTest, AnAlarmNoiseDropsTheThresholdAndNothingLetsTheLevelFall) {
  game.Set(w, "aggro_sound", 1);
  for (int step = 1; step < 30; ++step) {
    Run("scr_perceive_player");
    EXPECT_DOUBLE_EQ(Level(), step);
    EXPECT_DOUBLE_EQ(Threshold(), 30);
  }
  EXPECT_EQ(Var(w, "state"), 34);
  Run("scr_perceive_player");
  EXPECT_EQ(Var(w, "state"), 35);
}

// Things that raise the level on patrol are ignored here: the three sight tests are not even
// called, and the investigation noise counts for nothing. The run is therefore a quiet one and 10
// falls to 9.5.
TEST_F(InvestigatePerceptionTest, BodiesStunsAndInvestigationNoisesAreNotLookedAt) {
  Notice("body", Target("obj_body_controller", 250, 100));
  Notice("stun", Target("obj_stun_sight", 250, 100));
  Notice("blood");
  game.Set(w, "investigate_sound", 1);
  Meter(10, 60);
  Run("scr_perceive_player");
  EXPECT_DOUBLE_EQ(Level(), 9.5);
  EXPECT_EQ(Count("scr_see_body") + Count("scr_see_stun") + Count("scr_see_blood"), 0);
  EXPECT_EQ(Var(w, "state"), 34);
}

// A hologram in view does not stop the decay in this step, so 59.5 + 1 - 0.5 = 60 is just full.
// The mark lasts 180 steps although the hologram's alarm is at 90, unlike on patrol, where the
// alarm gives the time.
TEST_F(InvestigatePerceptionTest, TheHologramReactionKeepsTheStateAndEndsTheWalk) {
  CInstance* holo = Target("obj_holo", 400, 100);  // beyond the range: the threshold stays
  SetAlarm(holo, 0, 90);
  Notice("holo", holo);
  Meter(59.5, 60);
  Run("scr_perceive_player");
  EXPECT_EQ(Marks(), (std::vector<std::vector<double>>{{Question(), 40, 180, 1}})) << "a permanent mark";
  EXPECT_EQ(Var(w, "perceive_holo"), 1);
  EXPECT_EQ(Var(w, "investigating"), 0);
  EXPECT_EQ(Var(w, "state"), 34);
  EXPECT_EQ(Var(w, "move_angle"), 0);
  EXPECT_DOUBLE_EQ(Level(), 0);
}

TEST_F(InvestigatePerceptionTest, AHologramNotYetReactedToGainsTheIncrementLessTheDecrement) {
  Notice("holo", Target("obj_holo", 250, 100));
  Meter(10, 60);
  Run("scr_perceive_player");
  EXPECT_DOUBLE_EQ(Level(), 10.5);
  EXPECT_DOUBLE_EQ(Threshold(), 45);
}

TEST_F(InvestigatePerceptionTest, FacingAHologramThePlayerReachingTheThresholdTurnsItAggressive) {
  // This rules out a second reaction to the hologram in view, leaving the full meter to turn the
  // watcher hostile. The player is 900 away, so the threshold stays at 60 and 59 + 1 meets it.
  game.Set(w, "perceive_holo", 1);
  Notice("holo", Target("obj_holo", 250, 100));
  Player(1000, 100);
  Notice("player");
  Meter(59, 60);
  Run("scr_perceive_player");
  EXPECT_EQ(Var(w, "state"), 35);
  EXPECT_EQ(Marks(), (std::vector<std::vector<double>>{{Exclamation(), 40, 180, 1}}));
}

// The globals say far away and hidden, which would leave 60; the object at 150 away in the open
// gives 45. This differs from the patrol step, which measures the globals. Later the object's own
// shadow flag brings the radius down to 100, and 80 away gives 48.
TEST_F(InvestigatePerceptionTest, ThePlayerIsMeasuredAtTheObjectWithItsOwnShadowFlag) {
  CInstance* p = Player(250, 100);
  game.SetGlobal("PlayerX", 1000);
  game.SetGlobal("PlayerHidden", 1);
  Notice("player");
  Run("scr_perceive_player");
  EXPECT_DOUBLE_EQ(Threshold(), 45);
  EXPECT_DOUBLE_EQ(Var(w, "detection_radius"), 200);
  game.Set(p, "hidden", 1);
  SetBuiltin(p, "x", 180);
  Run("scr_perceive_player");
  EXPECT_DOUBLE_EQ(Threshold(), 48);
  EXPECT_DOUBLE_EQ(Var(w, "detection_radius"), 100);
}

// Random answers, alert flags and meters against a model of the investigating step: the player
// measured at the object with its own shadow flag, the hologram's raise, the alarm flags, both
// decays and its two hand-overs.
TEST_F(InvestigatePerceptionTest, TheStepMatchesAModelOverRandomAnswersFlagsAndMeters) {
  CInstance* p = Player(300, 100);
  CInstance* holo = Target("obj_holo", 180, 100);  // 80 away
  std::mt19937 rng(20270106);
  auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
  auto chance = [&](double pr) { return uniform(0, 1) < pr ? 1.0 : 0.0; };
  int handOvers[2] = {0, 0};
  for (int n = 0; n < 2000; ++n) {
    const double aHolo = chance(0.4), aPlayer = chance(0.4), aHear = chance(0.3);
    const double ph = chance(0.25), hs = chance(0.2), as = chance(0.2), alarmedAt = chance(0.25);
    const double playerX = std::round(uniform(101, 400)), playerSmoke = chance(0.3), playerHidden = chance(0.3),
                 holoHidden = chance(0.3);
    const double level0 = chance(0.4) ? 0.0 : uniform(0.1, 70), threshold0 = uniform(30, 60);

    // `investigating` starts at 1 here and the state at 34, the values the fixture sets for this
    // step.
    double level = level0, thr = threshold0, radius = -1, alarmed = alarmedAt, state = 34, perceiveHolo = ph,
           investigating = 1, aggroAsked = 0;
    auto rule = [&](double tx, double rad) {
      const double d = std::abs(tx - 100);
      radius = rad;
      if (d < rad) thr = std::clamp(60 / rad * d, 30.0, 60.0);
    };
    auto decay = [&] {
      level = std::clamp(level - 0.5, 0.0, thr);
      alarmed = 0;
    };
    if (aPlayer) rule(playerX, playerSmoke == 1 ? 25 : playerHidden == 1 ? 100 : 200), level += 1;
    if (aHolo && ph == 0 && hs == 0) rule(180, holoHidden == 1 ? 100 : 200), level += 1;
    if (hs == 1 && ph == 0) level += 1, thr = 30;
    if (as == 1) level += 1, thr = 30;
    if (aHear) level += 1;
    // Here the hologram's noise stops the first decay but a hologram in view does not. The second
    // decay ignores both and asks only for `perceive_holo`.
    if (!aPlayer && !aHear && as == 0 && hs == 0) decay();
    if (!aPlayer && !aHear && as == 0 && ph == 1) decay();
    std::vector<std::vector<double>> marks;
    bool alert = false;
    // The hologram comes first here too, but it also ends the investigation and its mark has a
    // fixed time.
    if (level >= thr && (aHolo || hs == 1) && alarmed == 0 && ph == 0) {
      ++handOvers[0];
      marks.push_back({Question(), 40, 180, 1});
      perceiveHolo = 1;
      level = 0;
      investigating = 0;
    } else if (level >= thr) {
      // Any other full meter turns the watcher hostile, with nobody in view or heard. A level of
      // 70 over a threshold of 60 decays to 60, is still full and leads to state 35, whereas the
      // patrol step would stay calm.
      ++handOvers[1];
      alarmed = 1;
      marks.push_back({Exclamation(), 40, 180, 1});
      aggroAsked = 1;
      alert = true;
      state = 35;
    }
    std::vector<int> sounds;
    if (alert) sounds.push_back(89);
    if (level > 0 && level0 == 0) sounds.push_back(90);

    for (const auto& [name, value] : std::vector<std::pair<const char*, double>>{
             {"perceive_holo", ph}, {"holo_sound", hs}, {"aggro_sound", as}, {"investigating", 1},
             {"alarmed", alarmedAt}, {"state", 34}, {"create_aggro_sound", 0}, {"detection_radius", -1},
             {"seen_object", kNoone}}) {
      game.Set(w, name, value);
    }
    // The globals say otherwise: the object is what counts here.
    SetBuiltin(p, "x", playerX);
    // Global place and shadow flag are set to disagree with the object, so a script reading the
    // wrong source gives another threshold or radius in many cases.
    game.SetGlobal("PlayerX", 1000 - playerX);
    game.Set(p, "in_smoke", playerSmoke);
    game.Set(p, "hidden", playerHidden);
    game.SetGlobal("PlayerHidden", 1 - playerHidden);
    game.Set(holo, "hidden", holoHidden);
    if (aHolo == 1) {
      Notice("holo", holo);
    } else {
      Forget("holo");
    }
    if (aPlayer == 1) {
      Notice("player");
    } else {
      Forget("player");
    }
    if (aHear == 1) {
      Notice("hear");
    } else {
      Forget("hear");
    }
    Meter(level0, threshold0);
    PerceptionCalls().clear();
    const size_t playedBefore = Played().size();
    Run("scr_perceive_player");

    const std::string at = "case " + std::to_string(n);
    EXPECT_NEAR(Level(), level, 1e-9) << at;
    EXPECT_NEAR(Threshold(), thr, 1e-9) << at;
    EXPECT_EQ(Var(w, "detection_radius"), radius) << at;
    EXPECT_EQ(Var(w, "alarmed"), alarmed) << at;
    EXPECT_EQ(Var(w, "state"), state) << at;
    EXPECT_EQ(Var(w, "perceive_holo"), perceiveHolo) << at;
    EXPECT_EQ(Var(w, "investigating"), investigating) << at;
    EXPECT_EQ(Var(w, "create_aggro_sound"), aggroAsked) << at;
    EXPECT_EQ(Marks(), marks) << at;
    EXPECT_EQ(Count("scr_create_sound"), 0) << at;
    const std::vector<int> played = Played();
    EXPECT_EQ(std::vector<int>(played.begin() + static_cast<long>(playedBefore), played.end()), sounds) << at;
    if (HasFailure()) break;
  }
  EXPECT_GT(handOvers[0], 5);
  EXPECT_GT(handOvers[1], 5);
  EXPECT_EQ(game.LastError(), "");
}

// ---- the object step ---------------------------------------------------------------------------

class ObjectPerceptionTest : public MeterTest {};

// A body adds 1, while the player, seen or heard, adds nothing and only stops the decay of 0.5. So
// a body alone gives 10.5, a body with the player 11, the player alone 10 and an empty view 9.5.
TEST_F(ObjectPerceptionTest, BodiesRaiseTheLevelAndThePlayerOnlyKeepsItFromFalling) {
  CInstance* body = Target("obj_body_controller", 100, 258);  // 150 below the sprite's middle
  struct Case {
    const char* name;
    bool body, player, heard;
    double after;
  };
  const std::vector<Case> cases = {
      {"a body alone", true, false, false, 10.5},
      {"a body and the player seen", true, true, false, 11},
      {"a body and the player heard", true, false, true, 11},
      {"the player seen alone", false, true, false, 10},
      {"the player heard alone", false, false, true, 10},
      {"nothing", false, false, false, 9.5},
  };
  for (const Case& c : cases) {
    game.SetGlobal("perception_test_body", c.body ? 1 : 0);
    game.SetGlobal("perception_test_body_target", Id(body));
    game.SetGlobal("perception_test_player", c.player ? 1 : 0);
    game.SetGlobal("perception_test_hear", c.heard ? 1 : 0);
    Meter(10, 60);
    Run("scr_perceive_object");
    EXPECT_DOUBLE_EQ(Level(), c.after) << c.name;
    // Measured from the middle of the 16-pixel sprite (y 108), not from the eye point (y 100).
    EXPECT_DOUBLE_EQ(Threshold(), c.body ? 45 : 60) << c.name;
  }
  game.Set(body, "hidden", 1);
  SetBuiltin(body, "y", 188);
  Notice("body", body);
  // The body is now 188 - 108 = 80 below the middle and in shadow, so the threshold is 60 / 100 x
  // 80 = 48.
  Run("scr_perceive_object");
  EXPECT_DOUBLE_EQ(Threshold(), 48);
  EXPECT_DOUBLE_EQ(Var(w, "detection_radius"), 100);
  // Three of the six cases have no body; the extra run after the loop has one and adds no call.
  EXPECT_EQ(Count("scr_see_blood"), 3) << "blood is looked for only when no body is seen";
}

TEST_F(ObjectPerceptionTest, AFullMeterTurnsTheWatcherAggressiveSilently) {
  // The body is 392 from the sprite's middle, out of range, so the threshold stays at 60. The
  // player stops the decay, and the body's 1 brings 59 to exactly 60.
  Notice("body", Target("obj_body_controller", 100, 500));
  Notice("player");
  Meter(59, 60);
  Run("scr_perceive_object");
  EXPECT_EQ(Var(w, "state"), 35);
  EXPECT_EQ(Var(w, "alarmed"), 1);
  EXPECT_EQ(Var(w, "create_aggro_sound"), 1);
  EXPECT_EQ(Marks(), (std::vector<std::vector<double>>{{Exclamation(), 40, 180, 1}}));
  EXPECT_TRUE(Played().empty());
}

// ---- turrets and mines -------------------------------------------------------------------------

class DevicePerceptionTest : public MeterTest {
 protected:
  // The base fixture runs first because these values go onto its watcher and lower its threshold
  // from 60 to 30. The empty `sound` means the device has no noise of its own yet.
  void SetUp() override {
    MeterTest::SetUp();
    for (const auto& [name, value] : std::vector<std::pair<const char*, double>>{
             {"see_time_current", 30}, {"aggro_speed", 40}, {"sound", kNoone}, {"holo_pause", 0},
             {"activate_aggro", 0}, {"height", 20}, {"explode", 0}, {"aggro", 0}, {"mine_aggro", 0}}) {
      game.Set(w, name, value);
    }
    player = Player(250, 100);  // 150 away: a threshold of 45
  }
  // Kept so that scenarios can move the player or remove it; after the removal the pointer must
  // not be used.
  CInstance* player = nullptr;
};

TEST_F(DevicePerceptionTest, TheTurretsThresholdFollowsThePlayerObject) {
  CInstance* holo = Target("obj_holo", 300, 300);
  SetAlarm(holo, 0, 90);
  struct Case {
    const char* name;
    const char* answer;
    double px, threshold;
  };
  const std::vector<Case> cases = {
      {"player at three quarters of the range", "player", 250, 45},
      {"player at a quarter of the range", "player", 150, 30},
      {"player beyond the range", "player", 320, 30},
      {"only a hologram seen, the player at three quarters", "holo", 250, 45},
  };
  // Both answers are reset for each case, so only the named one is noticed. In the last case the
  // hologram is out of range at (300, 300), which shows that the 45 is measured to the player
  // though only the hologram is seen.
  for (const Case& c : cases) {
    game.SetGlobal("perception_test_player", 0);
    game.SetGlobal("perception_test_holo", 0);
    Notice(c.answer, std::string(c.answer) == "holo" ? holo : nullptr);
    SetBuiltin(player, "x", c.px);
    Meter(0, 30);
    Run("scr_perceive_turret");
    EXPECT_DOUBLE_EQ(Threshold(), c.threshold) << c.name;
    EXPECT_DOUBLE_EQ(Level(), 1) << c.name;
  }
  Forget("holo");
  Forget("player");
  // With nothing noticed the turret's level falls like a guard's: 50 loses 0.5 and is then cut to
  // the threshold of 30.
  for (const auto& [before, after] : std::vector<std::pair<double, double>>{{50, 30}, {10, 9.5}, {0.2, 0}}) {
    Meter(before, 30);
    Run("scr_perceive_turret");
    EXPECT_DOUBLE_EQ(Level(), after) << before;
  }
}

TEST_F(DevicePerceptionTest, ATurretStaresAtAHologramWithoutTriggering) {
  CInstance* holo = Target("obj_holo", 300, 300);
  SetAlarm(holo, 0, 90);
  Notice("holo", holo);
  // The unseen player at 150 away brings the threshold to 45, so 44 + 1 is full on the first run.
  Meter(44, 60);
  Run("scr_perceive_turret");
  EXPECT_EQ(Marks(), (std::vector<std::vector<double>>{{Question(), 20, 90, 0}}));
  EXPECT_EQ(Var(w, "holo_pause"), 1);
  EXPECT_DOUBLE_EQ(Level(), 0);
  // Every later run refills it from 0, replaying the suspicion sound, and empties it again; no
  // second mark, no trigger.
  for (int step = 0; step < 3; ++step) {
    Run("scr_perceive_turret");
    EXPECT_DOUBLE_EQ(Level(), 0);
  }
  EXPECT_EQ(Marks().size(), 1u);
  EXPECT_EQ(Var(w, "activate_aggro"), 0);
  // One sound for each of the three later runs. The first run started at 44, not 0, and played
  // none.
  EXPECT_EQ(Played(), (std::vector<int>{90, 90, 90}));
  // Once the hologram is out of sight the fixation ends.
  Forget("holo");
  Run("scr_perceive_turret");
  EXPECT_EQ(Var(w, "holo_pause"), 0);
}

TEST_F(DevicePerceptionTest, ATurretSeeingThePlayerAtAFullMeterActivates) {
  CInstance* holo = Target("obj_holo", 300, 300);
  SetAlarm(holo, 0, 90);
  Notice("holo", holo);
  Notice("player");
  // One run handles both targets: the hologram's mark and pause come first, then the alert, and
  // the level is kept at 45 where a hologram alone would empty it.
  Meter(44, 60);
  Run("scr_perceive_turret");
  EXPECT_EQ(Marks(), (std::vector<std::vector<double>>{{Question(), 20, 90, 0}, {Exclamation(), 20, 180, 1}}));
  EXPECT_EQ(Played(), std::vector<int>{89});
  EXPECT_EQ(Var(w, "create_aggro_sound"), 1);
  // Alarm 0 receives the turret's `aggro_speed`.
  EXPECT_EQ(Alarm(w, 0), 40);
  EXPECT_EQ(Var(w, "activate_aggro"), 1);
  EXPECT_EQ(Var(w, "holo_pause"), 1);
  EXPECT_DOUBLE_EQ(Level(), 45) << "the player in sight keeps the level";

  Run("scr_perceive_turret");
  EXPECT_EQ(Marks().size(), 2u) << "an activated turret marks nothing more";
}

TEST_F(DevicePerceptionTest, ATurretWithItsNoiseStillThereAsksForNoNewOne) {
  CInstance* noise = game.Create("obj_sound_source", 100, 100);
  // The variable now names an instance that exists. Activation goes ahead as usual, and only the
  // request for a new noise is left out.
  game.Set(w, "sound", Id(noise));
  Notice("player");
  Meter(44, 60);
  Run("scr_perceive_turret");
  EXPECT_EQ(Var(w, "activate_aggro"), 1);
  EXPECT_EQ(Var(w, "create_aggro_sound"), 0);
}

// With the player gone there is nothing to measure, so the threshold must stay at 50 while the
// hologram still adds 1. The check for an empty error at the end shows that the missing player was
// handled.
TEST_F(DevicePerceptionTest, ADeviceSeeingAHologramWithNoPlayerKeepsItsThreshold) {
  game.Call("instance_destroy", {Id(player)});
  Notice("holo", Target("obj_holo", 300, 300));
  for (const char* script : {"scr_perceive_turret", "scr_perceive_mine"}) {
    Meter(0, 50);
    Run(script);
    EXPECT_DOUBLE_EQ(Threshold(), 50) << script;
    EXPECT_DOUBLE_EQ(Level(), 1) << script;
  }
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(DevicePerceptionTest, AMineHearingThePlayerFillsItsMeterAndTriggersOnEveryFullRun) {
  Notice("hear");
  // Hearing adds 1 without touching the threshold, so 29 becomes 30 and the mine triggers at once.
  Meter(29, 30);
  Run("scr_perceive_mine");
  EXPECT_EQ(Marks(), (std::vector<std::vector<double>>{{Exclamation(), 20, 180, 1}}));
  EXPECT_EQ(Played(), std::vector<int>{89});
  EXPECT_EQ(Builtin(w, "speed"), 1);
  EXPECT_EQ(Var(w, "aggro"), 1);
  EXPECT_EQ(Var(w, "mine_aggro"), 1);
  const std::vector<PerceptionCall> noises = ScriptCalls("scr_create_sound");
  ASSERT_EQ(noises.size(), 1u);
  std::vector<double> noise;
  for (const Value& v : noises[0].arguments) noise.push_back(v.real());
  EXPECT_EQ(noise, (std::vector<double>{175, 100, 100, 2, Id(w).real(), 0, 0}));
  // The meter is still full and nothing marks the mine as already triggered for this purpose, so a
  // second run gives a second mark and a second noise.
  Run("scr_perceive_mine");
  EXPECT_EQ(Marks().size(), 2u);
  EXPECT_EQ(Count("scr_create_sound"), 2);
}

TEST_F(DevicePerceptionTest, AMineAlertedByItsBarkTriggersAtTheMinimum) {
  game.Set(w, "aggro_sound", 1);
  for (int step = 1; step < 30; ++step) {
    // The threshold is put back to 60 before each run, so the 30 checked below is set anew each
    // time and not left over from the run before.
    Meter(step - 1, 60);
    Run("scr_perceive_mine");
    EXPECT_DOUBLE_EQ(Threshold(), 30);
  }
  EXPECT_TRUE(Marks().empty());
  // Goes on from the 29 left by the loop: one more raise meets the minimum of 30.
  Run("scr_perceive_mine");
  EXPECT_DOUBLE_EQ(Level(), 30);
  EXPECT_EQ(Var(w, "mine_aggro"), 1);
}

// `explode` blocks the trigger even with the level far above the threshold and the player both
// seen and heard. The meter itself goes on working: once nothing is noticed, 10 falls to 9.5.
TEST_F(DevicePerceptionTest, AMineGoingOffNeverTriggers) {
  game.Set(w, "explode", 1);
  Notice("player");
  Notice("hear");
  Meter(100, 30);
  Run("scr_perceive_mine");
  EXPECT_TRUE(Marks().empty());
  EXPECT_EQ(Count("scr_create_sound"), 0);
  EXPECT_EQ(Var(w, "mine_aggro"), 0);
  Forget("player");
  Forget("hear");
  Meter(10, 30);
  Run("scr_perceive_mine");
  EXPECT_DOUBLE_EQ(Level(), 9.5);
}

// ---- a guard with the real sight and hearing tests ------------------------------------------------

class GuardPerceptionTest : public PerceptionTest {
 protected:
  // Nothing is replaced here, so whether the player is noticed depends on where the guard stands
  // and faces.
  void SetUp() override { LoadPerceptionGame(); }
};

TEST_F(GuardPerceptionTest, AGuardWatchingThePlayerTurnsAggressiveAfterItsThreshold) {
  CInstance* guard = game.Create("obj_enemy_melee_t1_thug", 100, 100);
  Player(200, 100);  // 100 ahead: a threshold of 60 / 175 x 100
  const double threshold = 60.0 / 175 * 100;
  int steps = 0;
  while (Var(guard, "state") == 33 && steps < 100) {
    game.RunScript("scr_perceive", {}, guard);
    ++steps;
  }
  // The threshold is about 34.29 and each run adds 1, so run 34 falls short and run 35 is the
  // first to reach it. The player stands still, which keeps the threshold the same throughout.
  EXPECT_EQ(steps, static_cast<int>(threshold) + 1);
  EXPECT_NEAR(Var(guard, "see_time_current"), threshold, 1e-9);
  EXPECT_EQ(Var(guard, "state"), 35);
  ASSERT_EQ(ScriptCalls("scr_spawn_mark").size(), 1u);
  EXPECT_EQ(ScriptCalls("scr_spawn_mark")[0].arguments[2].real(), Var(guard, "height"));
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(GuardPerceptionTest, AGuardFacingAwayCalmsDown) {
  CInstance* guard = game.Create("obj_enemy_melee_t1_thug", 100, 100);
  Player(0, 100);
  game.Set(guard, "see_time", 2);
  // Four runs at 0.5 take the level from 2 to 0, and the fifth checks that it stays there and does
  // not go negative.
  for (int step = 0; step < 5; ++step) game.RunScript("scr_perceive", {}, guard);
  EXPECT_DOUBLE_EQ(Var(guard, "see_time"), 0);
  EXPECT_EQ(Var(guard, "state"), 33);
  EXPECT_EQ(game.LastError(), "");
}

}  // namespace
}  // namespace xyl::test
