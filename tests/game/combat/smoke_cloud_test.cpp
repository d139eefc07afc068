// Dodor's smoke cloud: its strength taken from Dodor, growth, hold and fade, the damage ticks, the
// once-per-cloud blinding of guards and turrets with the room's alarm clean-up, and its partner
// drawn in front of it.
#include <cmath>
#include <string>
#include <vector>

#include "game/GameColours.h"
#include "game/combat/AreaEffectGame.h"

namespace xyl::test {
namespace {

// Most tests here call one event by hand through RunEvent, Touch or Collide, which fixes the
// counters, and use game.Step only where timers or the order of events within a step matter.
class SmokeCloudTest : public AreaEffectGameTest {
 protected:
  void SetUp() override { LoadAreaGame(); }
  CInstance* Cloud(float px = 100, float py = 100) { return game.Create("obj_smoke_new", px, py); }
  // Steps the game until the instance has gone; the number of steps it took (or -1).
  int StepsUntilGone(CInstance* i, const std::string& object, int limit) {
    // Counting starts at 1 and the check follows the step, so a result of n means the instance was
    // still there after n - 1 steps from the call and gone after the nth.
    for (int step = 1; step <= limit; ++step) {
      game.Step();
      if (!Alive(i, object)) return step;
    }
    return -1;
  }
  // Marks are matched on the owner's id stored in create_id, so a bystander's marks in the same
  // room don't count towards the guard's.
  std::vector<CInstance*> MarksOf(const std::string& object, CInstance* owner) {
    std::vector<CInstance*> out;
    for (CInstance* m : game.Instances(object)) {
      if (Var(m, "create_id") == Id(owner).real()) out.push_back(m);
    }
    return out;
  }
  // Something that made a lasting noise, switched on or off.
  CInstance* ActiveMaker(double active) {
    CInstance* m = game.Create("obj_crate_collision");
    game.Set(m, "active", active);
    return m;
  }
  // Type 2 is the alarm noise and type 3 the search noise in these tests. The creator decides what
  // becomes of a permanent one: the clean-up looks at whether that maker is active.
  CInstance* Noise(double type, double permanent, const Value& creator) {
    CInstance* n = game.Create("obj_sound_source", 0, 0, "controllers");
    game.Set(n, "type", type);
    game.Set(n, "permanent", permanent);
    game.Set(n, "creator", creator);
    return n;
  }
};

TEST_F(SmokeCloudTest, ItTakesItsStrengthFromDodorAndStartsAsAPoint) {
  for (const double upgraded : {0.0, 1.0}) {
    SCOPED_TRACE(upgraded);
    game.SetGlobal("dodor_f2_flag", upgraded);
    // The arguments are duration, damage per tick and tick threshold. Each set differs from the
    // other, so a value that the cloud didn't read from Dodor would fail in one of the two rounds.
    CInstance* dodor = upgraded == 1 ? Dodor(360, 1, 32) : Dodor(240, 0, 24);
    CInstance* cloud = Cloud();
    EXPECT_EQ(Var(cloud, "fade"), 0);
    EXPECT_EQ(cloud->image_alpha, 1);
    EXPECT_EQ(Var(cloud, "image_alpha_max"), 1);
    EXPECT_EQ(cloud->alarm[0], upgraded == 1 ? 360 : 240);
    EXPECT_EQ(cloud->alarm[1], 60);
    EXPECT_EQ(Var(cloud, "damage"), upgraded);
    EXPECT_EQ(Var(cloud, "damage_threshold"), upgraded == 1 ? 32 : 24);
    EXPECT_EQ(Var(cloud, "damage_counter"), 0);
    EXPECT_EQ(cloud->image_blend, upgraded == 1 ? kSmokeGreen : 16777215);
    EXPECT_FLOAT_EQ(cloud->image_speed, 2.75f);
    EXPECT_EQ(cloud->image_xscale, 0);
    EXPECT_EQ(cloud->image_yscale, 0);
    EXPECT_EQ(Var(cloud, "scale_factor"), 0);
    EXPECT_EQ(Var(cloud, "scale_now"), 0);
    EXPECT_TRUE(ListExists(game.Get(cloud, "enemy_list")));
    EXPECT_TRUE(game.ListItems(game.Get(cloud, "enemy_list")).empty());
    // Both rounds share one loaded game, so the cloud and its Dodor are removed before the next
    // round places a different Dodor.
    game.Call("instance_destroy", {Id(cloud)});
    game.Call("instance_destroy", {Id(dodor)});
  }
}

TEST_F(SmokeCloudTest, ItGrowsEasedToFullSizeInFiftyStepsAndSitsAtCloudDepth) {
  Dodor();
  CInstance* cloud = Cloud();
  for (int step = 1; step <= 60; ++step) {
    // Only the Step event runs here, so no alarm counts down and the cloud can't begin to fade
    // during the 60 rounds.
    game.RunEvent(cloud, EVENT_STEP, 0);
    // The growth factor gains 0.02 a step and the scale is the sine of that share of a quarter
    // turn: step 25 gives sin(0.5 * pi / 2), about 0.707, and step 50 gives 1. Steps 51 to 60
    // check that the factor stops at 1, since the sine would fall again beyond it.
    const double expected = std::sin(std::min(step * 0.02, 1.0) * M_PI / 2);
    EXPECT_NEAR(cloud->image_xscale, expected, 1e-5) << step;
    EXPECT_EQ(cloud->image_yscale, cloud->image_xscale);
    EXPECT_EQ(cloud->depth, -9995);
    EXPECT_EQ(cloud->image_alpha, 1) << "held at its full density";
  }
  EXPECT_EQ(Var(cloud, "damage_counter"), 60);
}

TEST_F(SmokeCloudTest, ItHoldsForTheDurationPlusPausedStepsThenFadesOverFiftyOneSteps) {
  Dodor(30);
  CInstance* cloud = Cloud();
  // The handle is kept in a local because the cloud's variables can't be read once it is gone, and
  // the test must still check that the list was freed with it.
  const Value list = game.Get(cloud, "enemy_list");
  game.Step(29);
  EXPECT_EQ(Var(cloud, "fade"), 0);
  game.Step();
  EXPECT_EQ(Var(cloud, "fade"), 1);
  // The alarm comes before the Step event within one step, so the step that sets fade also takes
  // off the first 0.02.
  EXPECT_NEAR(cloud->image_alpha, 0.98, 1e-5) << "the Step of the alarm's step fades first";
  // The 50th decrement lands within the comparison tolerance of 0, which is not below it: the 51st ends it.
  EXPECT_EQ(StepsUntilGone(cloud, "obj_smoke_new", 100), 50);
  EXPECT_FALSE(ListExists(list));

  CInstance* held = Cloud();
  game.SetGlobal("pause", 1);
  game.Step(10);
  // Ten paused steps still raise the growth factor to 10 * 0.02 = 0.2.
  EXPECT_NEAR(held->image_xscale, std::sin(0.2 * M_PI / 2), 1e-5) << "it grows while paused";
  game.SetGlobal("pause", 0);
  // The 30th step after the pause makes the first decrement and the 80th makes the 51st. Had the
  // alarm run during the ten paused steps, the count here would be 70.
  EXPECT_EQ(StepsUntilGone(held, "obj_smoke_new", 200), 30 + 50);
}

TEST_F(SmokeCloudTest, AnAimingOverlayHoldsTheLifeTimerToo) {
  Dodor(30);
  CInstance* cloud = Cloud();
  game.SetGlobal("targetting", 1);
  game.Step(5);
  game.SetGlobal("targetting", 0);
  // The five steps under the overlay don't shorten the hold; if they did, the cloud would go after
  // 75 steps rather than 80.
  EXPECT_EQ(StepsUntilGone(cloud, "obj_smoke_new", 200), 30 + 50);
}

TEST_F(SmokeCloudTest, AGuardIsBlindedByStateWithItsAlarmCleanedUpWhenItWasAlert) {
  struct Case {
    double state;
    double state_after;
    bool path_ended;
    bool question;
    bool forgets;  // investigating 0, new inv_steps
    bool clean_up;
  };
  // States 33 and 34 end the guard's path and settle in 34 with no room clean-up. States 35 and 36
  // also become 34, but clean up the alarm instead of ending a path. State 177 is kept, with a
  // question mark and the clean-up but no forgetting. States 37 and 178 keep their state and get
  // no mark, yet still take the resets checked below without a condition.
  for (const Case& c : {Case{33, 34, true, true, true, false}, Case{34, 34, true, true, true, false},
                        Case{35, 34, false, true, true, true}, Case{36, 34, false, true, true, true},
                        Case{177, 177, false, true, false, true}, Case{37, 37, false, false, false, false},
                        Case{178, 178, false, false, false, false}}) {
    SCOPED_TRACE(c.state);
    Dodor();
    CInstance* cloud = Cloud();
    CInstance* guard = Enemy(120, 120, c.state);
    CInstance* bystander = Enemy(300, 300, 35);
    // The guard and the bystander both carry an exclamation mark, so the checks can tell removing
    // the guard's own mark from wiping the marks of the whole room.
    game.RunScript("scr_spawn_mark", {Id(guard), game.ObjectIndex("obj_exclamation"), 40, 180, 1}, bystander);
    game.RunScript("scr_spawn_mark", {Id(bystander), game.ObjectIndex("obj_exclamation"), 40, 180, 1}, bystander);
    // The noises cover each outcome of the clean-up: a passing alarm noise is destroyed, a lasting
    // one with an active maker is turned into a search noise, a lasting one with an idle maker is
    // left alone, and a search noise stays as it is. None of them was made by the guard, so the
    // clean-up can't be limited to its own noise.
    CInstance* loud = Noise(2, 0, Id(bystander));
    CInstance* active_alarm = ActiveMaker(1);
    CInstance* lasting = Noise(2, 1, Id(active_alarm));
    CInstance* idle_alarm = ActiveMaker(0);
    CInstance* lasting_idle = Noise(2, 1, Id(idle_alarm));
    CInstance* search = Noise(3, 0, Id(bystander));
    // Recorded calls pile up over the cases, so the count from before the touch is the base for
    // the comparison.
    const size_t path_ends = game.Calls("path_end").size();

    Touch("obj_smoke_new", cloud, guard);

    EXPECT_EQ(Var(guard, "hit_by_smoke"), 1);
    EXPECT_EQ(Var(guard, "state"), c.state_after);
    EXPECT_EQ(game.Calls("path_end").size(), path_ends + (c.path_ended ? 1 : 0));
    EXPECT_EQ(MarksOf("obj_question", guard).size(), c.question ? 1u : 0u);
    if (c.question) {
      CInstance* mark = MarksOf("obj_question", guard)[0];
      EXPECT_EQ(mark->y, 120 - 40);
      EXPECT_EQ(Var(mark, "duration"), 180);
      EXPECT_EQ(Var(mark, "permanent"), 1);
    }
    EXPECT_EQ(Var(guard, "investigating"), c.forgets ? 0 : 1);
    EXPECT_EQ(Var(guard, "inv_steps"), c.forgets ? 30 : 0);
    // This follows the state and not the clean-up: 177 cleans up the room's alarm and still keeps
    // its see_time of 50.
    EXPECT_EQ(Var(guard, "see_time"), c.state == 35 || c.state == 36 ? 0 : 50);
    // From here to the sprite check the expectations hold for each case, including 37 and 178, so
    // these resets must not be moved under a state condition.
    EXPECT_EQ(Var(guard, "aggro_sound"), 0);
    EXPECT_EQ(Var(guard, "has_shot"), 0);
    EXPECT_EQ(Var(guard, "shoot_sprite_index"), 0);
    EXPECT_EQ(Var(guard, "shoot_sprite_flag"), 0);
    EXPECT_EQ(guard->alarm[8], 15);
    EXPECT_EQ(Var(guard, "first_smoke"), 1);
    EXPECT_EQ(guard->sprite_index, 12) << "standing, facing up: its idle sprite";
    // The room's alarm: only the guard's own exclamation mark, every passing alarm noise.
    EXPECT_EQ(MarksOf("obj_exclamation", guard).empty(), c.clean_up);
    EXPECT_EQ(MarksOf("obj_exclamation", bystander).size(), 1u);
    EXPECT_EQ(Alive(loud, "obj_sound_source"), !c.clean_up);
    EXPECT_EQ(Var(lasting, "type"), c.clean_up ? 3 : 2);
    EXPECT_EQ(Var(lasting_idle, "type"), 2);
    EXPECT_EQ(Var(search, "type"), 3);

    std::vector<CInstance*> labels;
    // Damage numbers and blinded labels are instances of the same kind, told apart by their damage
    // value, which is text for a label. Filtering by creator leaves those that belong to the
    // guard.
    for (CInstance* n : Numbers()) {
      if (Var(n, "creator") == Id(guard).real()) labels.push_back(n);
    }
    ASSERT_EQ(labels.size(), 1u) << "no damage number for 0 damage; the blinded label";
    EXPECT_EQ(std::string(game.Get(labels[0], "damage").text()), "BLINDED");
    EXPECT_EQ(Var(labels[0], "collision"), 0);
    EXPECT_EQ(labels[0]->x, 120);
    EXPECT_EQ(labels[0]->y, 80);
    ClearRoom();
  }
}

TEST_F(SmokeCloudTest, AMovingGuardKeepsItsSpriteAndOddAnglesLeaveItToo) {
  struct Case {
    double angle;
    bool moving;
    int sprite;
  };
  // The angles sit at the edges of the four facings: 35, 145, 215 and 325 already belong to the
  // next sprite, while 34.9 is still the first. Angles from 325 up to just under 360 share sprite
  // 11 with those from 0. 360 and -10 aren't wrapped round, so they match no facing and the sprite
  // stays.
  for (const Case& c : {Case{0, false, 11}, Case{34.9, false, 11}, Case{35, false, 12}, Case{145, false, 13},
                        Case{215, false, 14}, Case{325, false, 11}, Case{359.9, false, 11}, Case{360, false, 5},
                        Case{-10, false, 5}, Case{90, true, 5}}) {
    SCOPED_TRACE(c.angle);
    Dodor();
    CInstance* cloud = Cloud();
    // State 37 isn't changed by the smoke, so the sprite depends on the angle and the movement
    // alone.
    CInstance* guard = Enemy(120, 120, 37);
    // Sprite 5 belongs to none of the four facings, so finding it afterwards shows that nothing
    // was assigned.
    guard->sprite_index = 5;
    game.Set(guard, "move_angle", c.angle);
    // A previous x of 118 against the present 120 makes the guard count as moving, so 90 degrees
    // doesn't give it sprite 12.
    if (c.moving) game.Set(guard, "x_prev", 118);
    Touch("obj_smoke_new", cloud, guard);
    EXPECT_EQ(guard->sprite_index, c.sprite);
    ClearRoom();
  }
}

TEST_F(SmokeCloudTest, EachCloudBlindsAGuardOnceAndTicksDamageOnItsSchedule) {
  Dodor(240, 1, 24);
  CInstance* cloud = Cloud();
  CInstance* guard = Enemy(120, 120, 33);
  Touch("obj_smoke_new", cloud, guard);  // damage_counter 0: a tick, and the blinding
  EXPECT_EQ(Var(guard, "hp"), 99);
  EXPECT_EQ(Numbers().size(), 2u);
  const size_t marks = game.Instances("obj_question").size();
  struct Tick {
    double counter;
    bool ticks;
  };
  // The schedule isn't simply each multiple of 24: 264 is 11 * 24 and expects no tick, while 240
  // before it and 288 after it do. Keep these three rows together when changing the tick rule.
  for (const Tick& t : {Tick{1, false}, Tick{23, false}, Tick{24, true}, Tick{48, true}, Tick{240, true},
                        Tick{264, false}, Tick{288, true}}) {
    SCOPED_TRACE(t.counter);
    const double hp = Var(guard, "hp");
    const size_t numbers = Numbers().size();
    // Setting the counter directly reaches late ticks without stepping the game, which would fade
    // the cloud and run its own collisions with the guard.
    game.Set(cloud, "damage_counter", t.counter);
    Touch("obj_smoke_new", cloud, guard);
    EXPECT_EQ(Var(guard, "hp"), t.ticks ? hp - 1 : hp);
    EXPECT_EQ(Numbers().size(), numbers + (t.ticks ? 1 : 0)) << "a number per tick, no second label";
  }
  EXPECT_EQ(game.Instances("obj_question").size(), marks) << "not blinded twice by one cloud";
  // Eight touches leave a single entry, so the guard is recorded on the first and found there on
  // the others.
  EXPECT_EQ(game.ListItems(game.Get(cloud, "enemy_list")).size(), 1u);

  CInstance* second = Cloud(200, 200);
  // A counter of 5 is no tick, so this touch tests the blinding alone. The second cloud has its
  // own list, which doesn't yet hold the guard.
  game.Set(second, "damage_counter", 5);
  Touch("obj_smoke_new", second, guard);
  EXPECT_EQ(game.Instances("obj_question").size(), marks + 1) << "another cloud blinds it again";
}

TEST_F(SmokeCloudTest, OnlyAFreshCloudKeepsResettingTheAlertFlag) {
  Dodor();
  CInstance* cloud = Cloud();
  CInstance* guard = Enemy(120, 120, 37);
  Touch("obj_smoke_new", cloud, guard);
  game.Set(guard, "aggro_sound", 1);
  // The guard is already in the cloud's list, so this reset can't come from the once-only
  // blinding; it depends on alarm 1 still running.
  Touch("obj_smoke_new", cloud, guard);
  EXPECT_EQ(Var(guard, "aggro_sound"), 0) << "in its first second";
  // Alarm 1 starts at 60, so 61 steps see it run out. The flag is set again only afterwards,
  // because collisions during those steps could clear it.
  game.Step(61);
  EXPECT_EQ(cloud->alarm[1], -1);
  game.Set(guard, "aggro_sound", 1);
  Touch("obj_smoke_new", cloud, guard);
  EXPECT_EQ(Var(guard, "aggro_sound"), 1);
}

TEST_F(SmokeCloudTest, ATurretCalmsDownOnlyWhenHostileOrStunned) {
  struct Case {
    double aggro, activate_aggro, state;
    bool calms;
  };
  // One of the three signs is enough to calm the turret: aggro, activate_aggro or state 177. The
  // last row has none of them and keeps its clip, see_time and has_shot, though it is still
  // damaged and labelled.
  for (const Case& c : {Case{1, 0, 0, true}, Case{0, 1, 0, true}, Case{0, 0, 177, true}, Case{0, 0, 0, false}}) {
    SCOPED_TRACE(std::to_string(c.aggro) + " " + std::to_string(c.activate_aggro) + " " + std::to_string(c.state));
    Dodor(240, 1, 24);
    CInstance* cloud = Cloud();
    CInstance* turret = Enemy(120, 120, c.state, "obj_turret");
    game.Set(turret, "aggro", c.aggro);
    game.Set(turret, "activate_aggro", c.activate_aggro);
    turret->sprite_index = 5;
    CInstance* loud = Noise(2, 0, Id(turret));
    Touch("obj_smoke_new", cloud, turret);
    // A guard gets 1 here. A turret also keeps its state and sprite and gets no question mark,
    // whether or not it calms down.
    EXPECT_EQ(Var(turret, "hit_by_smoke"), 0);
    EXPECT_EQ(Var(turret, "hp"), 99);
    EXPECT_EQ(turret->alarm[8], 15);
    EXPECT_EQ(Var(turret, "first_smoke"), 1);
    EXPECT_EQ(Var(turret, "state"), c.state);
    EXPECT_EQ(turret->sprite_index, 5);
    EXPECT_TRUE(game.Instances("obj_question").empty());
    EXPECT_EQ(Var(turret, "ammo_clip"), c.calms ? 6 : 1);
    EXPECT_EQ(Var(turret, "aggro"), c.calms ? 0 : c.aggro);
    EXPECT_EQ(Var(turret, "see_time"), c.calms ? 0 : 50);
    EXPECT_EQ(Var(turret, "has_shot"), c.calms ? 0 : 1);
    EXPECT_EQ(Alive(loud, "obj_sound_source"), !c.calms);
    EXPECT_EQ(Numbers().size(), 2u) << "the damage number and the blinded label";
    ClearRoom();
  }
}

TEST_F(SmokeCloudTest, AHitboxWhoseOwnerIsGoneIsIgnored) {
  Dodor(240, 1, 24);
  CInstance* cloud = Cloud();
  CInstance* guard = Enemy(120, 120, 33);
  // The hitbox is an instance of its own and is looked up while its owner still exists. Collide is
  // then given the hitbox itself, so the cloud has to cope with an owner id that no longer leads
  // anywhere.
  CInstance* hitbox = hitboxOf[guard];
  game.Call("instance_destroy", {Id(guard)});
  Collide("obj_smoke_new", kEnemyHitboxKey, cloud, hitbox);
  EXPECT_TRUE(Numbers().empty());
  EXPECT_TRUE(game.ListItems(game.Get(cloud, "enemy_list")).empty());
  EXPECT_TRUE(game.LastError().empty()) << game.LastError();
}

TEST_F(SmokeCloudTest, WithoutDodorTheCloudNeverTicksNorFades) {
  CInstance* cloud = Cloud();
  CInstance* guard = Enemy(120, 120, 33);
  Touch("obj_smoke_new", cloud, guard);
  // The counter is 0, which with a Dodor would be a tick, yet no health is lost.
  EXPECT_EQ(Var(guard, "hp"), 100);
  EXPECT_EQ(Var(guard, "state"), 34) << "it still blinds";
  // 300 steps are longer than the 240 step hold used in other tests, so a cloud that had picked up
  // such a duration would be fading by now.
  game.Step(300);
  EXPECT_EQ(Var(cloud, "fade"), 0);
  EXPECT_TRUE(game.LastError().empty()) << game.LastError();
}

TEST_F(SmokeCloudTest, ItsPartnerIsDrawnInFrontOfItSeeThroughWhileFadingToo) {
  Dodor();
  CInstance* cloud = Cloud();
  game.Set(cloud, "fade", 1);
  CInstance* other = Cloud(50, 70);
  Collide("obj_smoke_new", kCloudPartnerGuid, cloud, other);
  EXPECT_FLOAT_EQ(other->image_alpha, 0.8f);
  // Lower depths are drawn in front: the partner at y 70 gets -10069, ahead of the cloud's own
  // -9995.
  EXPECT_EQ(other->depth, -70 - 9999);
}

TEST_F(SmokeCloudTest, AGuardWalkingIntoTheGrownCloudIsBlindedByTheCollisionPhase) {
  Dodor();
  CInstance* cloud = Cloud(100, 100);
  // The scale starts at 0, so the cloud needs its 50 steps of growth before it can reach a guard
  // 30 pixels away on each axis.
  game.Step(50);
  CInstance* guard = Enemy(130, 130, 33);
  game.Step();
  EXPECT_EQ(Var(guard, "state"), 34);
  EXPECT_EQ(MarksOf("obj_question", guard).size(), 1u);
  EXPECT_EQ(game.ListItems(game.Get(cloud, "enemy_list")).size(), 1u);
}


// A cloud is its own partner kind: overlapping clouds hold each other at 0.8 in front while they
// hold, but each still fades out from there (41 fading Steps) and goes on its own time.
TEST_F(SmokeCloudTest, OverlappingCloudsStillFadeOutAndGo) {
  struct Case {
    int laterBy;  // steps between the two clouds
    int firstGoesAt, secondGoesAt;
  };
  // Fading starts on step 30 of a cloud's life from 0.8, and the 41st decrement falls on step 70,
  // ten steps sooner than for a cloud on its own. The second row moves the later cloud's end by
  // its ten steps, to 80.
  for (const Case c : {Case{0, 70, 70}, Case{10, 70, 80}}) {
    SCOPED_TRACE(c.laterBy);
    ClearRoom();
    Dodor(30);
    CInstance* first = Cloud(100, 100);
    game.Step(c.laterBy);
    CInstance* second = Cloud(110, 110);
    int firstGone = -1;
    int secondGone = -1;
    // Steps are numbered from the first cloud's creation, so both expected ends are on the same
    // count.
    for (int step = c.laterBy + 1; step <= 400 && secondGone < 0; ++step) {
      game.Step();
      // Step 20 lies before either fade begins, at 30 for the first cloud and at 30 or 40 for the
      // second, so the 0.8 can only come from the overlap.
      if (step == 20) {
        EXPECT_FLOAT_EQ(second->image_alpha, 0.8f) << "held at 0.8 in front of the other";
      }
      if (firstGone < 0 && !Alive(first, "obj_smoke_new")) firstGone = step;
      if (secondGone < 0 && !Alive(second, "obj_smoke_new")) secondGone = step;
    }
    EXPECT_EQ(firstGone, c.firstGoesAt);
    EXPECT_EQ(secondGone, c.secondGoesAt);
  }
}

}  // namespace
}  // namespace xyl::test
