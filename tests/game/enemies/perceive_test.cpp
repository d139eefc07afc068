// The perception steps on the suspicion meter: the patrol step (every test, its hand-overs to a
// hologram, aggro and the two investigations), the investigating step, the object step, and the
// turret's and mine's meters. The sight and hearing tests answer what each test sets.
#include <string>
#include <utility>
#include <vector>

#include "game/enemies/PerceptionGame.h"

namespace xyl::test {
namespace {

constexpr double kNoone = -4;

class MeterTest : public PerceptionTest {
 protected:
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

  void Run(const char* script = "scr_perceive") { game.RunScript(script, {}, w); }

  // The test answers 1; a target it names is what it writes into `seen_object`.
  void Notice(const char* answer, CInstance* target = nullptr) {
    game.SetGlobal(std::string("perception_test_") + answer, 1);
    if (target != nullptr) game.SetGlobal(std::string("perception_test_") + answer + "_target", Id(target));
  }
  void Forget(const char* answer) { game.SetGlobal(std::string("perception_test_") + answer, 0); }

  void Meter(double level, double threshold) {
    game.Set(w, "see_time", level);
    game.Set(w, "see_time_current", threshold);
  }
  double Level() { return Var(w, "see_time"); }
  double Threshold() { return Var(w, "see_time_current"); }
  int Count(const std::string& script) { return static_cast<int>(ScriptCalls(script).size()); }

  // The marks made: {mark object, height, duration, permanent}, the target checked to be the watcher.
  std::vector<std::vector<double>> Marks() {
    std::vector<std::vector<double>> out;
    for (const PerceptionCall& c : ScriptCalls("scr_spawn_mark")) {
      EXPECT_EQ(c.arguments[0].real(), Id(w).real());
      out.push_back({c.arguments[1].real(), c.arguments[2].real(), c.arguments[3].real(), c.arguments[4].real()});
    }
    return out;
  }
  double Question() { return game.ObjectIndex("obj_question"); }
  double Exclamation() { return game.ObjectIndex("obj_exclamation"); }

  CInstance* w = nullptr;
};

// ---- the patrol step ---------------------------------------------------------------------------

class PatrolPerceptionTest : public MeterTest {};

TEST_F(PatrolPerceptionTest, NothingNoticedLowersTheLevelWithinZeroAndTheThreshold) {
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

TEST_F(PatrolPerceptionTest, RunsEverySightAndHearingTestOnceInOrder) {
  Run();
  std::vector<std::string> order;
  for (const PerceptionCall& c : PerceptionCalls()) order.push_back(c.script);
  EXPECT_EQ(order, (std::vector<std::string>{"scr_see_stun", "scr_see_holo", "scr_see_blood", "scr_see_body",
                                             "scr_see_player", "scr_hear_player"}));
}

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
  Meter(0, 60);
  Run();
  EXPECT_DOUBLE_EQ(Level(), 2);
  EXPECT_DOUBLE_EQ(Threshold(), 45);
  EXPECT_EQ(Var(w, "seen_object"), Id(body).real());
  EXPECT_EQ(Played(), std::vector<int>{90}) << "the level rose from 0";

  // A body in smoke is measured against the smoke range.
  game.Set(body, "in_smoke", 1);
  SetBuiltin(body, "x", 120);
  Meter(0, 60);
  Run();
  EXPECT_DOUBLE_EQ(Threshold(), 48);
  EXPECT_DOUBLE_EQ(Var(w, "detection_radius"), 25);
}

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
  game.Set(w, "perceive_holo", 1);  // the hologram itself adds nothing
  Meter(10, 60);
  Run();
  EXPECT_DOUBLE_EQ(Threshold(), 45);
  EXPECT_EQ(game.LastError(), "");
}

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
  Meter(59, 60);
  Run();
  EXPECT_EQ(Marks(), (std::vector<std::vector<double>>{{Question(), 40, 90, 0}}))
      << "the mark goes when the hologram starts to fade";
  EXPECT_EQ(Var(w, "move_angle_temp"), 270);
  EXPECT_EQ(Var(w, "move_angle"), 90);
  EXPECT_EQ(Var(w, "sprite_index_prev"), Builtin(w, "sprite_index"));
  EXPECT_EQ(Var(w, "perceive_holo"), 1);
  EXPECT_DOUBLE_EQ(Level(), 0);
  EXPECT_EQ(Var(w, "state"), 33);
  EXPECT_EQ(Var(w, "alarmed"), 0);
  EXPECT_TRUE(Played().empty());
}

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
  game.Set(w, "see_time_min", 0.5);
  Notice("body", Target("obj_body_controller", 101, 100));  // the threshold falls to its minimum
  Meter(0, 60);
  Run();
  EXPECT_EQ(Marks(), (std::vector<std::vector<double>>{{Question(), 40, 180, 1}}));
  const std::vector<PerceptionCall> noises = ScriptCalls("scr_create_sound");
  ASSERT_EQ(noises.size(), 1u);
  std::vector<double> noise;
  for (const Value& v : noises[0].arguments) noise.push_back(v.real());
  EXPECT_EQ(noise, (std::vector<double>{175, 100, 100, 3, Id(w).real(), 0, 0}));
  EXPECT_EQ(Count("scr_investigate"), 1);
  EXPECT_EQ(Var(w, "investigating"), 1);
  EXPECT_EQ(Var(w, "state"), 34);
  EXPECT_DOUBLE_EQ(Level(), 0);
  EXPECT_TRUE(Played().empty()) << "the level was reset at the hand-over";
}

TEST_F(PatrolPerceptionTest, AStunSpotAtAFullMeterStartsAQuietInvestigation) {
  Notice("stun", Target("obj_stun_sight", 320, 100));  // beyond the range: the threshold stays
  Meter(59.6, 60);
  Run();
  EXPECT_EQ(Marks(), (std::vector<std::vector<double>>{{Question(), 40, 180, 1}}));
  EXPECT_EQ(Count("scr_create_sound"), 0);
  EXPECT_EQ(Count("scr_investigate"), 0);
  EXPECT_EQ(Var(w, "investigating"), 0);
  EXPECT_EQ(Var(w, "state"), 34);
  EXPECT_DOUBLE_EQ(Level(), 0);
}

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
  Meter(0, 60);
  playing.insert(90);
  Run();
  EXPECT_EQ(Played(), std::vector<int>{90}) << "already playing";
}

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

// ---- the investigating step --------------------------------------------------------------------

class InvestigatePerceptionTest : public MeterTest {
 protected:
  void SetUp() override {
    MeterTest::SetUp();
    game.Set(w, "state", 34);
    game.Set(w, "investigating", 1);
  }
};

TEST_F(InvestigatePerceptionTest, HearingThePlayerLongEnoughTurnsTheWatcherAggressive) {
  Notice("hear");
  int steps = 0;
  while (Var(w, "state") == 34 && steps < 100) {
    Run("scr_perceive_player");
    ++steps;
  }
  EXPECT_EQ(steps, 60);
  EXPECT_EQ(Var(w, "state"), 35);
  EXPECT_EQ(Marks(), (std::vector<std::vector<double>>{{Exclamation(), 40, 180, 1}}));
  EXPECT_EQ(Played(), (std::vector<int>{90, 89}));
  EXPECT_EQ(Var(w, "create_aggro_sound"), 1);
}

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
  game.Set(w, "perceive_holo", 1);
  Notice("holo", Target("obj_holo", 250, 100));
  Player(1000, 100);
  Notice("player");
  Meter(59, 60);
  Run("scr_perceive_player");
  EXPECT_EQ(Var(w, "state"), 35);
  EXPECT_EQ(Marks(), (std::vector<std::vector<double>>{{Exclamation(), 40, 180, 1}}));
}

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

// ---- the object step ---------------------------------------------------------------------------

class ObjectPerceptionTest : public MeterTest {};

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
  Run("scr_perceive_object");
  EXPECT_DOUBLE_EQ(Threshold(), 48);
  EXPECT_DOUBLE_EQ(Var(w, "detection_radius"), 100);
  EXPECT_EQ(Count("scr_see_blood"), 3) << "blood is looked for only when no body is seen";
}

TEST_F(ObjectPerceptionTest, AFullMeterTurnsTheWatcherAggressiveSilently) {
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
  void SetUp() override {
    MeterTest::SetUp();
    for (const auto& [name, value] : std::vector<std::pair<const char*, double>>{
             {"see_time_current", 30}, {"aggro_speed", 40}, {"sound", kNoone}, {"holo_pause", 0},
             {"activate_aggro", 0}, {"height", 20}, {"explode", 0}, {"aggro", 0}, {"mine_aggro", 0}}) {
      game.Set(w, name, value);
    }
    player = Player(250, 100);  // 150 away: a threshold of 45
  }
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
  Meter(44, 60);
  Run("scr_perceive_turret");
  EXPECT_EQ(Marks(), (std::vector<std::vector<double>>{{Question(), 20, 90, 0}, {Exclamation(), 20, 180, 1}}));
  EXPECT_EQ(Played(), std::vector<int>{89});
  EXPECT_EQ(Var(w, "create_aggro_sound"), 1);
  EXPECT_EQ(Alarm(w, 0), 40);
  EXPECT_EQ(Var(w, "activate_aggro"), 1);
  EXPECT_EQ(Var(w, "holo_pause"), 1);
  EXPECT_DOUBLE_EQ(Level(), 45) << "the player in sight keeps the level";

  Run("scr_perceive_turret");
  EXPECT_EQ(Marks().size(), 2u) << "an activated turret marks nothing more";
}

TEST_F(DevicePerceptionTest, ATurretWithItsNoiseStillThereAsksForNoNewOne) {
  CInstance* noise = game.Create("obj_sound_source", 100, 100);
  game.Set(w, "sound", Id(noise));
  Notice("player");
  Meter(44, 60);
  Run("scr_perceive_turret");
  EXPECT_EQ(Var(w, "activate_aggro"), 1);
  EXPECT_EQ(Var(w, "create_aggro_sound"), 0);
}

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
  Run("scr_perceive_mine");
  EXPECT_EQ(Marks().size(), 2u);
  EXPECT_EQ(Count("scr_create_sound"), 2);
}

TEST_F(DevicePerceptionTest, AMineAlertedByItsBarkTriggersAtTheMinimum) {
  game.Set(w, "aggro_sound", 1);
  for (int step = 1; step < 30; ++step) {
    Meter(step - 1, 60);
    Run("scr_perceive_mine");
    EXPECT_DOUBLE_EQ(Threshold(), 30);
  }
  EXPECT_TRUE(Marks().empty());
  Run("scr_perceive_mine");
  EXPECT_DOUBLE_EQ(Level(), 30);
  EXPECT_EQ(Var(w, "mine_aggro"), 1);
}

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
  for (int step = 0; step < 5; ++step) game.RunScript("scr_perceive", {}, guard);
  EXPECT_DOUBLE_EQ(Var(guard, "see_time"), 0);
  EXPECT_EQ(Var(guard, "state"), 33);
  EXPECT_EQ(game.LastError(), "");
}

}  // namespace
}  // namespace xyl::test
