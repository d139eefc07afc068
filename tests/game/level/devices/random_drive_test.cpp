// Long random drives of the devices against small models of their rules: the spike traps' cycle
// under halts and a wandering player, the camera's sweep, meter and alarm, the alarm panel's
// guards, the laser's cooldown, the turret's volleys and losses and its beam's steering, the mine's
// fuse; and every device at once while their companions come and go.
#include <algorithm>
#include <cmath>
#include <random>
#include <set>

#include "game/level/devices/DeviceGame.h"

namespace xyl::test {
namespace {

// Loads the devices with the fixture's default switches. The mine fixture sets enemyCode first,
// and the turret and havoc fixtures set turretCode first.
class DeviceDriveTest : public DeviceGameTest {
 protected:
  void SetUp() override { LoadDeviceGame(); }
};

// The runner's alarm phase: a running counter steps down and fires on reaching 0.
template <typename Fire>
void AlarmPhase(int& counter, Fire fire) {
  // A counter set to 30 in one step reaches 0, and fires, 30 phases later. It then rests at 0 for
  // one step and drops to -1 in the next without firing again, so -1 means idle and 0 means it
  // fired in this very step.
  if (counter >= 0) {
    counter -= 1;
    if (counter == 0) fire();
  }
}

// A spike trap reduced to its counters, stepped beside the real one and compared after every step.
// index is the place in the cycle, look the sprite expected, alarm0 the end of the spikes' time
// out and alarm1 the end of the pause between two hurts.
struct TrapModel {
  bool timed;
  double threshold, almost;
  double on, off, warning;
  double index = 0;
  int flag = 0, damageFlag = 0;
  int alarm0 = -1, alarm1 = -1;
  double look = -1;
  int hurts = 0;

  void Step(bool halted, bool onPlate) {
    AlarmPhase(alarm0, [&] {
      index = 0;
      flag = 0;
    });
    AlarmPhase(alarm1, [&] { damageFlag = 0; });
    if (halted) {
      // The alarm phase has already counted this step, so a halt gives the count back. An alarm
      // standing at 1 fires and returns to 1, and so fires again in each halted step; the
      // callbacks only reset values, so the repeats change nothing. One that has just dropped to
      // -1 stays idle.
      if (alarm0 != -1) alarm0 += 1;
      if (alarm1 != -1) alarm1 += 1;
      return;
    }
    auto switchOn = [&] {
      flag = 1;
      look = on;
      damageFlag = 0;
      alarm0 = 120;
    };
    auto hurt = [&] {
      ++hurts;
      // The flag blocks further hurts until alarm1 clears it 30 running steps later. A player who
      // stays on a timed trap is hurt 0, 30, 60 and 90 steps after the spikes come out; at 120
      // alarm0 has already cleared flag, so there is no fifth hurt.
      damageFlag = 1;
      alarm1 = 30;
    };
    if (timed) {
      // With a threshold of 108, index passes 86.4 at 87, shows the warning for 21 steps and
      // switches on at 108. alarm0 resets it 120 steps later, which makes a cycle of 228 running
      // steps. The 1e-5 lets a value a hair below a limit count as having reached it.
      if (index >= threshold - 1e-5) {
        if (flag == 0) switchOn();
      } else {
        look = index >= almost - 1e-5 ? warning : off;
      }
      index += 1;
      if (flag == 1 && damageFlag == 0 && onPlate) hurt();
    } else {
      // The plate is checked before the switch-on, so the first hurt comes one step after the
      // spikes appear, while a timed trap hurts in the same step. Moving this block below the
      // switch-on would shift every hurt by a step.
      if (onPlate) {
        // Stepping on an idle trap jumps straight to the warning part of the cycle. From 112.2 the
        // index reaches 132.2 after 20 steps, so the spikes come out on the 21st step on the
        // plate.
        if (look == off) index = almost;
        if (flag == 1 && damageFlag == 0) hurt();
      }
      if (index < threshold - 1e-5) {
        look = index >= almost - 1e-5 ? warning : off;
      } else if (flag == 0) {
        switchOn();
      }
      // Once the warning shows, the count runs on even if the player leaves the plate. While the
      // look is off the index stands still, so an untouched trap never starts by itself.
      if (look == warning || look == on) index += 1;
    }
  }
};

TEST_F(DeviceDriveTest, SpikeTrapsFollowTheirCycleThroughHaltsAndAWanderingPlayer) {
  struct Kind {
    const char* object;
    bool timed;
    double threshold, almost, on, off, warning;
  };
  // The warning begins at a fixed share of the threshold: 0.8 of 108 is 86.4 for the timed traps,
  // and 0.85 of 132 is 112.2 for the plates. The _bk kinds differ only in their sprites.
  const Kind kinds[] = {
      {"obj_spike_trap_timer", true, 108, 86.4, 511, 509, 510},
      {"obj_spike_trap_timer_bk", true, 108, 86.4, 517, 515, 516},
      {"obj_spike_trap", false, 132, 112.2, 508, 506, 507},
      {"obj_spike_trap_bk", false, 132, 112.2, 514, 512, 513},
  };
  // A fixed seed makes a failing step come up again on the next run. Adding or removing a single
  // draw shifts all later ones, and with them the counts that the closing expectations rely on.
  std::mt19937 rng(14);
  CInstance* player = game.Create("obj_player_parent", 500, 500);
  // Inside, on each edge, just outside and far away.
  const double spots[][2] = {{108, 108}, {100, 100}, {116, 116}, {116, 100}, {100, 116},
                             {99.5, 108}, {108, 116.5}, {500, 500}, {300, 108}};
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.object);
    CInstance* trap = game.Create(k.object, 100, 100);
    TrapModel model{k.timed, k.threshold, k.almost, k.on, k.off, k.warning};
    if (k.timed) {
      // A shift of 0 to 90 starts each timed trap somewhere else in its cycle, at times already
      // past 86.4 and so inside the warning.
      const double shift = static_cast<double>(rng() % 91);
      S(trap, "activate_index", shift);
      model.index = shift;
    }
    // The model takes over the sprite the trap was created with, because a halted first step
    // leaves the look untouched.
    model.look = Real(trap, "sprite_index");
    double lastVolume = -4;
    int hurts = 0;
    bool halted = false;
    for (int step = 0; step < 4000; ++step) {
      if (rng() % 40 == 0) halted = !halted;
      if (halted) {
        // Either global alone must hold the trap. Both can end up set during a longer halt, since
        // nothing is cleared until the halt is over.
        game.SetGlobal(rng() % 2 ? "pause" : "targetting", 1);
      } else {
        game.SetGlobal("pause", 0);
        game.SetGlobal("targetting", 0);
      }
      // Five draws in nine pick one of the first five spots, which lie on the plate; the others
      // pick from the four outside. The split depends on the order of the table above.
      const auto& spot = spots[rng() % 9 < 5 ? rng() % 5 : 5 + rng() % 4];
      const bool onPlate = spot[0] >= 100 && spot[0] <= 116 && spot[1] >= 100 && spot[1] <= 116;
      S(player, "x", spot[0]);
      S(player, "y", spot[1]);
      model.Step(halted, onPlate);
      game.Step();
      // A hurt shows only as a new id in damage_obj, so changes of the id are counted. The
      // variable may not exist before the first hurt, hence the check for undefined.
      if (!V(trap, "damage_obj").is_undefined() && Real(trap, "damage_obj") != lastVolume) {
        lastVolume = Real(trap, "damage_obj");
        ++hurts;
      }
      ASSERT_NEAR(Real(trap, "activate_index"), model.index, 1e-6) << "step " << step;
      ASSERT_EQ(Real(trap, "activate_flag"), model.flag) << "step " << step;
      ASSERT_EQ(Real(trap, "damage_flag"), model.damageFlag) << "step " << step;
      ASSERT_EQ(Real(trap, "sprite_index"), model.look) << "step " << step;
      ASSERT_EQ(hurts, model.hurts) << "step " << step;
    }
    EXPECT_GT(model.hurts, 10);
    // The next kind is created on the same spot, so this trap has to go first, and the halt is
    // lifted so that the new one starts in a running world.
    game.Call("instance_destroy", {Value(trap->id)});
    game.SetGlobal("pause", 0);
    game.SetGlobal("targetting", 0);
    game.Step();
  }
  EXPECT_EQ(game.LastError(), "");
}


// The camera's rules without its drawing or its sight test: whether a target is seen is passed in,
// and only its distance sets how long the meter takes to fill.
struct CameraModel {
  double angle = 270, turn = 1, moveAngle = 270;
  double seeTime = 0, threshold = 20;
  bool active = false, alarmed = false;
  double noise = 0, noiseType = 2;

  // One watched target: seen, its distance from the ground point and whether it is hidden.
  void Seen(double dist, bool hidden) {
    // A nearer target fills the meter sooner. In the open, a distance of 140 gives 40 / 175 * 140
    // = 32 steps; a hidden target at 46 gives 16, raised to the floor of 20. At or beyond the
    // radius the last threshold stays in force.
    const double radius = hidden ? 115 : 175;
    if (dist < radius - 1e-5) threshold = std::clamp(40 / radius * dist, 20.0, 40.0);
    seeTime += 1;
  }
  void Step(bool halted, bool on, bool player, double playerDist, bool playerHidden, bool body, double bodyDist,
            bool bodyHidden) {
    if (halted) return;
    if (!active && on) {
      angle += turn * 0.5;
      // The turn flips only after passing 45 degrees, so the sweep runs from 224.5 to 315.5. At
      // half a degree per step the first swing takes 91 steps and each full one 182.
      if (std::fabs(270 - angle) > 45 + 1e-5) turn = -turn;
      moveAngle = std::clamp(angle, 0.0, 359.0);
      if (player) Seen(playerDist, playerHidden);
      // The body comes second, so its threshold wins when both are in range, and the meter gains 2
      // in a step that sees both.
      if (body) Seen(bodyDist, bodyHidden);
      if (!player && !body) {
        // The meter drains at half the speed it fills. The upper bound also pulls an overfull
        // meter down: 30 with a threshold of 20 becomes 20, not 29.5.
        seeTime = std::clamp(seeTime - 0.5, 0.0, threshold);
        alarmed = false;
      }
      if (seeTime >= threshold - 1e-5 && player) {
        noise = 250;
        active = true;
      }
      if (seeTime >= threshold - 1e-5 && body && !alarmed) {
        noiseType = 3;
        noise = 250;
        active = true;
      }
    }
    // Switching off comes last and silences even a raised alarm. Clearing active does not lower
    // the noise by itself: it stays at 250 until a running step finds the camera off.
    if (active) noise = 250;
    if (!on) noise = 0;
  }
};

TEST_F(DeviceDriveTest, TheCameraSweepsFillsAndDrainsItsMeterAndRaisesTheAlarmAsItsRulesSay) {
  std::mt19937 rng(1414);
  CInstance* camera = game.Create("obj_camera", 200, 100);
  CInstance* player = game.Create("obj_player_parent", 200, 200);
  CInstance* body = game.Create("obj_enemy_body", 150, 220);
  S(player, "hidden", 0);
  S(body, "hidden", 0);
  CInstance* sound = nullptr;
  for (CInstance* s : game.Instances("obj_sound_source")) {
    // The camera may not own the only sound source in the room, so its own is picked by id.
    if (s->id == Real(camera, "camera_sound")) sound = s;
  }
  ASSERT_NE(sound, nullptr);
  CameraModel model;
  bool halted = false, on = true, seePlayer = false, seeBody = false;
  int alarms = 0;
  std::uniform_real_distribution<double> spread(-150, 150);
  for (int step = 0; step < 6000; ++step) {
    if (rng() % 50 == 0) halted = !halted;
    game.SetGlobal("pause", halted ? 1 : 0);
    if (rng() % 200 == 0) on = !on;
    S(camera, "on", on ? 1 : 0);
    if (rng() % 12 == 0) seePlayer = !seePlayer;
    if (rng() % 15 == 0) seeBody = !seeBody;
    Sight(seePlayer, seeBody, false, body->id);
    if (rng() % 10 == 0) {
      S(player, "x", 200 + spread(rng));
      S(player, "y", 160 + spread(rng));
      S(player, "hidden", rng() % 3 == 0 ? 1 : 0);
    }
    if (rng() % 25 == 0) {
      S(body, "x", 200 + spread(rng));
      S(body, "y", 160 + spread(rng));
      S(body, "hidden", rng() % 4 == 0 ? 1 : 0);
    }
    // A reload clears an alarm: the drive goes on watching.
    if (model.active && rng() % 60 == 0) {
      // Both sides are cleared before the step. The meter is not emptied, so a target still in
      // sight can raise the alarm again in the next running step.
      S(camera, "active", 0);
      model.active = false;
      ++alarms;
    }
    // The ground point of this step comes from last step's facing.
    const double gx = 200 + 58 * std::cos(model.moveAngle * M_PI / 180);
    // Room y grows downward, so the sine is subtracted. Facing 270, the point lies at (200, 158),
    // 58 below the camera. It has to be worked out before the model steps, which changes
    // moveAngle.
    const double gy = 100 - 58 * std::sin(model.moveAngle * M_PI / 180);
    const double pd = std::hypot(Real(player, "x") - gx, Real(player, "y") - gy);
    const double bd = std::hypot(Real(body, "x") - gx, Real(body, "y") - gy);
    model.Step(halted, on, seePlayer, pd, Real(player, "hidden") == 1, seeBody, bd, Real(body, "hidden") == 1);
    game.Step();
    ASSERT_NEAR(Real(camera, "image_angle"), model.angle, 1e-6) << "step " << step;
    ASSERT_NEAR(Real(camera, "move_angle"), model.moveAngle, 1e-6) << "step " << step;
    ASSERT_NEAR(Real(camera, "see_time_current"), model.threshold, 1e-3) << "step " << step;
    ASSERT_NEAR(Real(camera, "see_time"), model.seeTime, 1e-3) << "step " << step;
    ASSERT_EQ(Real(camera, "active"), model.active ? 1 : 0) << "step " << step;
    ASSERT_EQ(Real(sound, "noise_level"), model.noise) << "step " << step;
  }
  EXPECT_GT(alarms, 10);
  EXPECT_EQ(game.LastError(), "");
}


TEST_F(DeviceDriveTest, TheAlarmPanelKeepsItsGuardsSortedAndSendsOnlyTheNearestFightingOne) {
  std::mt19937 rng(2814);
  CInstance* panel = game.Create("obj_alarm", 300, 300);
  // Mirrors one row of the panel's grid: the id in column 0 and the distance in column 1.
  struct Row {
    double id, dist;
  };
  struct Guard {
    CInstance* instance;
    int alarmId;  // -1: never given one
  };
  std::vector<Row> rows;
  std::vector<Guard> guards;  // live ones, in the order the runner finds them
  std::uniform_real_distribution<double> where(0, 600);
  const double states[] = {33, 34, 35, 36, 37, 38, 177};
  bool active = false;
  int sent = 0;
  for (int step = 0; step < 5000; ++step) {
    const unsigned roll = rng() % 100;
    // With eight guards alive a low roll falls through to the next branch and removes one, so the
    // number never exceeds eight.
    if (roll < 4 && guards.size() < 8) {
      CInstance* g = game.Create("obj_enemy_alarm", where(rng), where(rng));
      for (const char* name : {"noise", "grid", "path", "move_speed_def", "image_speed_def"}) S(g, name, 5);
      S(g, "state", states[rng() % 7]);
      const int alarmId = rng() % 5 == 0 ? -1 : static_cast<int>(rng() % 2);
      if (alarmId >= 0) S(g, "alarm_id", alarmId);
      guards.push_back({g, alarmId});
    } else if (roll < 7 && !guards.empty()) {
      const size_t k = rng() % guards.size();
      game.Call("instance_destroy", {Value(guards[k].instance->id)});
      guards.erase(guards.begin() + static_cast<long>(k));
    } else if (roll < 20 && !guards.empty()) {
      Guard& g = guards[rng() % guards.size()];
      S(g.instance, "x", where(rng));
      S(g.instance, "y", where(rng));
    } else if (roll < 35 && !guards.empty()) {
      S(guards[rng() % guards.size()].instance, "state", states[rng() % 7]);
    } else if (roll == 35) {
      active = !active;  // a guard pressed it, or a reload cleared it
      S(panel, "active", active ? 1 : 0);
    }
    // The model of the End Step, on the positions and states the step will see.
    std::vector<double> expectedStates;
    // Taken before the step, so that every guard the panel leaves alone is checked to have kept
    // its state.
    for (const Guard& g : guards) expectedStates.push_back(Real(g.instance, "state"));
    if (!active && !guards.empty()) {
      for (const Guard& g : guards) {
        // Only guards with alarm_id 0 enter the grid; those with 1 or with none set are passed
        // over, however near they stand.
        if (g.alarmId != 0) continue;
        const double d = std::hypot(Real(g.instance, "x") - 300, Real(g.instance, "y") - 300);
        auto found = std::find_if(rows.begin(), rows.end(), [&](const Row& r) { return r.id == g.instance->id; });
        if (found != rows.end()) {
          found->dist = d;
        } else {
          rows.push_back({static_cast<double>(g.instance->id), d});
        }
      }
      // Guards that are gone keep their row and last distance, so they are still sorted among the
      // others. The stable sort leaves rows at equal distance in the order they had.
      std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.dist < b.dist; });
      if (!rows.empty()) {
        auto first = std::find_if(guards.begin(), guards.end(),
                                  [&](const Guard& g) { return g.instance->id == rows[0].id; });
        if (first != guards.end()) {
          // Only the guard in the first row is considered. If it is not in state 35 or 36 nobody
          // is sent, even when the second one is.
          const double st = expectedStates[static_cast<size_t>(first - guards.begin())];
          if (st != 38 && (st == 35 || st == 36)) {
            expectedStates[static_cast<size_t>(first - guards.begin())] = 38;
            ++sent;
          }
        } else if (guards.back().alarmId == 0) {
          // One stale row goes per step, and nobody is sent in that step. With a gone guard at 50
          // and a fighting one at 80, the first step drops the row and the second sends the guard,
          // provided the last guard in the list has alarm_id 0.
          rows.erase(rows.begin());
        }
      }
    }
    game.Step();
    const Value grid = V(panel, "enemy_grid");
    const int height = static_cast<int>(game.Call("ds_grid_height", {grid}).real());
    ASSERT_EQ(height, static_cast<int>(rows.size())) << "step " << step;
    ASSERT_EQ(Real(panel, "grid_y"), rows.size()) << "step " << step;
    for (int r = 0; r < height; ++r) {
      ASSERT_EQ(game.Call("ds_grid_get", {grid, 0, r}).real(), rows[static_cast<size_t>(r)].id) << "step " << step;
      ASSERT_NEAR(game.Call("ds_grid_get", {grid, 1, r}).real(), rows[static_cast<size_t>(r)].dist, 1e-3)
          << "step " << step;
    }
    for (size_t k = 0; k < guards.size(); ++k) {
      ASSERT_EQ(Real(guards[k].instance, "state"), expectedStates[k]) << "step " << step;
    }
  }
  EXPECT_GT(sent, 20);
  EXPECT_EQ(game.LastError(), "");
}


TEST_F(DeviceDriveTest, TheLaserHurtsAtMostOncePerCooldownWhateverTheDodgesAndCrossings) {
  std::mt19937 rng(18106);
  CInstance* laser = game.Create("obj_laser", 400, 400);
  S(laser, "aim_direction", 180);  // the beam runs from 400 to 80 along y = 400
  CInstance* player = game.Create("obj_player_parent", 200, 392);
  CInstance* hitbox = game.Create("obj_player_hitbox_dodor", 200, 392);
  S(hitbox, "creator", player->id);
  for (const char* name : {"state", "armor", "hit_rect_flag", "hit"}) S(player, name, 0);
  S(player, "hp", 1000000);
  S(player, "height", 20);
  S(player, "life_type", "human");
  S(player, "bullet_stun_duration", 12);
  // Follows Alarm 0 of the laser, which is compared directly: -1 is ready, and 0 is the step in
  // which it fires but still blocks.
  int cooldown = -1;
  double hp = 1000000;
  bool crossing = true;
  int hits = 0;
  for (int step = 0; step < 6000; ++step) {
    if (rng() % 9 == 0) crossing = !crossing;
    // x runs from 90 to 369, between the ends of the beam, so y alone decides whether the hitbox
    // crosses it.
    const double hx = 90 + static_cast<double>(rng() % 280);
    const double hy = crossing ? 392 + static_cast<double>(rng() % 8) : (rng() % 2 ? 300 : 420);
    S(hitbox, "x", hx);
    S(hitbox, "y", hy);
    const bool dodging = rng() % 4 == 0;
    S(player, "state", dodging ? 2 : 0);
    if (cooldown >= 0) cooldown -= 1;
    if (crossing && cooldown == -1) {
      if (!dodging) {
        hp -= 15;
        ++hits;
      }
      // A dodged contact uses up the cooldown as well. After either kind the next contact counts
      // 31 steps later: 30 steps down to 0 and one more to -1.
      cooldown = 30;
    }
    game.Step();
    ASSERT_EQ(Real(player, "hp"), hp) << "step " << step;
    ASSERT_EQ(laser->GetAlarm(0), cooldown) << "step " << step;
  }
  EXPECT_GT(hits, 50);
  EXPECT_EQ(game.LastError(), "");
}

class TurretDriveTest : public DeviceGameTest {
 protected:
  void SetUp() override {
    // Perception would start alerts of its own; this drive starts them itself.
    quiet.Replace("scr_perceive_turret", "device_test_nothing");
    turretCode = true;
    LoadDeviceGame();
  }
  ScriptReplacement quiet;
};

TEST_F(TurretDriveTest, AHostileTurretFiresEveryTwoSecondsOfRunningStepsAndLosesAPlayerOutOfReach) {
  std::mt19937 rng(18202);
  CInstance* player = game.Create("obj_player_parent", 300, 203);
  CInstance* hitbox = game.Create("obj_player_hitbox_dodor", 300, 203);
  S(hitbox, "creator", player->id);
  for (const char* name : {"invisible", "hidden", "state", "hspeed", "vspeed", "direction", "armor", "shoot_height",
                           "hit", "hit_rect_flag"}) {
    S(player, name, 0);
  }
  S(player, "hp", 1000000);
  S(player, "height", 20);
  S(player, "life_type", "human");
  CInstance* turret = game.Create("obj_turret", 200, 200);
  game.Step();
  bool aggro = false;
  double cooldown = 0, clip = 100000;
  size_t shots = 0;
  bool halted = false, near = true;
  int losses = 0;
  for (int step = 0; step < 5000; ++step) {
    if (rng() % 30 == 0) halted = !halted;
    game.SetGlobal("targetting", halted ? 1 : 0);
    // Near (within 250 of the turret) or far; the hitbox sits on the player.
    if (rng() % 60 == 0) near = !near;
    // Near places the player at most 199 to the side of the turret, far exactly 260, which is past
    // the reach of 250 whatever the turret's height.
    const double px = near ? 200 + static_cast<double>(rng() % 200) : 460;
    const double py = 203;
    for (CInstance* i : {player, hitbox}) {
      S(i, "x", px);
      S(i, "y", py);
    }
    if (!aggro && rng() % 20 == 0) {
      // The alert is raised by running the event directly, which also works during a halt; the
      // turret then waits for the next running step to fire.
      game.RunEvent(turret, EVENT_ALARM, 0);
      aggro = true;
    }
    // The turret's y follows its hatch; the distance is measured from where it stands.
    if (!halted && aggro) {
      // Reach is tested only when a shot is due. A player who goes far and returns between two
      // shots is never lost.
      if (cooldown < 1 && clip > 0) {
        const double d = std::hypot(px - Real(turret, "x"), py - Real(turret, "y"));
        if (d > 250) {
          aggro = false;
          clip = 10000;
          ++losses;
        } else {
          ++shots;
          // The count drops in the firing step too, so it stands at 119 afterwards and reaches 0
          // in time for the shot 120 running steps later. A loss skips that drop and sets the clip
          // to 10000.
          cooldown = 120;
          clip -= 1;
        }
      }
      if (aggro) cooldown = std::max(0.0, cooldown - 1);
    }
    game.Step();
    ASSERT_EQ(Real(turret, "aggro"), aggro ? 1 : 0) << "step " << step;
    ASSERT_EQ(Real(turret, "bullet_cooldown"), cooldown) << "step " << step;
    ASSERT_EQ(Real(turret, "ammo_clip"), clip) << "step " << step;
    ASSERT_EQ(Plays(238), shots) << "step " << step;
  }
  EXPECT_GT(shots, 10u);
  EXPECT_GT(losses, 5);
  EXPECT_EQ(game.LastError(), "");
}


class MineDriveTest : public DeviceGameTest {
 protected:
  void SetUp() override {
    enemyCode = true;
    LoadDeviceGame();
  }
};

TEST_F(MineDriveTest, MinesArmOnContactDefuseWhenStunnedAndExplodeOnceAfterTheirFuse) {
  std::mt19937 rng(18101);
  game.Create("obj_player_camera");
  const int hitboxPartner = game.ObjectIndex("obj_player_hitbox_dodor");
  int mines = 0;
  size_t blasts = 0;
  std::set<int32_t> volumes;  // every damage volume seen: one per blast
  while (mines < 60) {
    CInstance* mine = game.Create("obj_mine", 100, 100);
    // The id is kept apart because existence is asked after the mine may be gone, when its pointer
    // must no longer be read.
    const double id = mine->id;
    S(mine, "state", 33);
    ++mines;
    bool explode = false;
    int fuse = -1, removal = -1;
    for (int step = 0; step < 200; ++step) {
      if (rng() % 6 == 0) {
        const double state = rng() % 3 == 0 ? 177 : 33;
        S(mine, "state", state);
      }
      const double state = Real(mine, "state");
      if (rng() % 5 == 0) {
        game.RunEvent(mine, EVENT_COLLISION, hitboxPartner);
        if (state != 177 && !explode) {
          // The contact comes before the step, and the same step already counts: the alarm reads 2
          // after it, and the blast comes in the third step.
          fuse = 3;
          explode = true;
        }
      }
      bool gone = false;
      if (fuse >= 0 && --fuse == 0) {
        // A fuse that runs out on a stunned mine is defused, not blown.
        if (state == 177) {
          fuse = -1;
          explode = false;
        } else {
          ++blasts;
          // The check below takes one off in this same step, so the mine is hidden after the blast
          // step and gone after the next.
          removal = 2;
        }
      }
      if (removal >= 0 && --removal == 0) gone = true;
      // This is the defusing in the Step event, after the alarms: a stun with two steps left ends
      // the fuse here, while one on its last step is caught by the alarm above.
      if (fuse != -1 && state == 177 && !gone) {
        fuse = -1;
        explode = false;
      }
      game.Step();
      // Collected after each step and never emptied, so a volume that has since vanished still
      // counts and a second one from the same mine would show.
      for (CInstance* v : game.Instances("obj_damage")) volumes.insert(v->id);
      ASSERT_EQ(volumes.size(), blasts) << "mine " << mines << " step " << step;
      const bool exists = game.Call("instance_exists", {id}).real() > 0.5;
      ASSERT_EQ(exists, !gone) << "mine " << mines << " step " << step;
      if (gone) break;
      ASSERT_EQ(Real(mine, "explode"), explode ? 1 : 0) << "mine " << mines << " step " << step;
      ASSERT_EQ(mine->GetAlarm(1), fuse) << "mine " << mines << " step " << step;
      ASSERT_EQ(Real(mine, "visible"), removal == -1 ? 1 : 0) << "mine " << mines << " step " << step;
    }
    // A mine that outlived its 200 steps is removed here, so that the next one starts alone.
    if (game.Call("instance_exists", {id}).real() > 0.5) game.Call("instance_destroy", {id});
    game.Step();
  }
  EXPECT_GT(blasts, 10u);
  EXPECT_EQ(game.LastError(), "");
}


// Wraps a difference of directions into -180..180.
double Wrapped(double a) {
  while (a > 180) a -= 360;
  while (a < -180) a += 360;
  return a;
}

TEST_F(DeviceDriveTest, TheTurretsBeamTurnsTowardTheHitboxAtItsRateAndHitsAtMostEveryHalfSecond) {
  std::mt19937 rng(18204);
  CInstance* turret = game.Create("obj_turret", 300, 297);
  CInstance* gun = game.Create("obj_turret_gun", 300, 297);
  S(turret, "turret_gun", gun->id);
  S(turret, "state", 0);
  S(turret, "attack_angle", 0);
  CInstance* player = game.Create("obj_player_parent", 400, 300);
  CInstance* hitbox = game.Create("obj_player_hitbox_dodor", 392, 292);
  S(hitbox, "creator", player->id);
  for (const char* name : {"armor", "hit", "hit_rect_flag", "invisible", "shoot_height"}) S(player, name, 0);
  S(player, "hp", 1000000);
  S(player, "height", 20);
  S(player, "life_type", "human");
  CInstance* beam = game.Create("obj_laser_bullet", 305, 300);
  for (const char* name : {"direction", "image_angle", "attack_angle"}) S(beam, name, 0);
  S(beam, "damage", 16);
  S(beam, "creator", turret->id);
  S(beam, "creator_id", turret->id);
  std::uniform_real_distribution<double> where(0, 600);
  double lastHp = 1000000;
  // Far enough in the past that the first hit passes the spacing check.
  int lastHit = -1000, hits = 0, checked = 0;
  for (int step = 0; step < 6000; ++step) {
    if (rng() % 25 == 0) {
      const double hx = where(rng), hy = where(rng);
      S(hitbox, "x", hx);
      S(hitbox, "y", hy);
      S(player, "x", hx + 8);
      S(player, "y", hy + 8);
    }
    S(player, "speed", rng() % 3 == 0 ? 2 : 0);
    // The turn this step, from where the beam stood after the last one.
    const double bx = Real(beam, "x"), by = Real(beam, "y");
    // Each prediction starts from the beam's real angle, not from the last prediction, so rounding
    // does not add up and a skipped comparison does not upset the next one.
    const double angle = Real(beam, "attack_angle");
    const double hx = Real(hitbox, "x"), hy = Real(hitbox, "y");
    const double dist = std::hypot(hx - bx, hy - by);
    // The beam turns slower the farther the hitbox is: half a degree per step at 160, one degree
    // within 80. The zero case avoids a division by zero.
    const double rate = dist == 0 ? 1 : std::min(80 / dist, 1.0);
    const double aim = std::atan2(-(hy - by), hx - bx) * 180 / M_PI;
    const double error = Wrapped(angle - aim);
    const bool moving = Real(player, "speed") != 0;
    double expected = angle;
    // A beam within one degree of a standing player is left alone; a moving one is followed
    // however small the error. The smaller of error and rate keeps the beam from swinging past its
    // aim.
    if (moving || std::fabs(error) > 1) expected = angle - std::min(std::fabs(error), rate) * (error > 0 ? 1 : -1);
    game.Step();
    // Directions near the 1-degree gate or a half turn are left to single precision.
    if (std::fabs(std::fabs(error) - 1) > 1e-2 && std::fabs(std::fabs(error) - 180) > 1e-2) {
      ASSERT_NEAR(Wrapped(Real(beam, "attack_angle") - expected), 0, 1e-2) << "step " << step;
      ++checked;
    }
    const double a = Real(beam, "attack_angle") * M_PI / 180;
    ASSERT_NEAR(Real(beam, "x"), 300 + 5 * std::cos(a), 1e-3) << "step " << step;
    ASSERT_NEAR(Real(beam, "y"), 300 - 5 * std::sin(a), 1e-3) << "step " << step;
    const double hp = Real(player, "hp");
    if (hp != lastHp) {
      ASSERT_EQ(lastHp - hp, 16) << "step " << step;
      ASSERT_GE(step - lastHit, 30) << "step " << step;  // Alarm 1 clears the gate before the End Step
      lastHit = step;
      lastHp = hp;
      ++hits;
    }
  }
  EXPECT_GT(hits, 20);
  // Keeps the skipped comparisons from hollowing out the test: more than 5000 of the 6000 steps
  // must really have been checked.
  EXPECT_GT(checked, 5000);
  EXPECT_EQ(game.LastError(), "");
}

// Every device at once while companions, devices and the player's hitbox come and go at random.
class DeviceHavocTest : public DeviceGameTest {
 protected:
  void SetUp() override {
    turretCode = true;
    LoadDeviceGame();
  }
};

TEST_F(DeviceHavocTest, DevicesOutliveTheirCompanionsAndEachOtherWithoutARuntimeError) {
  std::mt19937 rng(1820);
  std::uniform_real_distribution<double> where(50, 450);
  CInstance* player = game.Create("obj_player_parent", 200, 250);
  CInstance* hitbox = game.Create("obj_player_hitbox_dodor", 200, 250);
  S(hitbox, "creator", player->id);
  for (const char* name : {"invisible", "hidden", "state", "hspeed", "vspeed", "direction", "armor", "shoot_height",
                           "hit", "hit_rect_flag", "speed", "in_smoke"}) {
    S(player, name, 0);
  }
  S(player, "hp", 1000000);
  S(player, "height", 20);
  S(player, "life_type", "human");
  S(player, "bullet_stun_duration", 12);
  game.Create("obj_player_camera");
  // The draws below use 9 and 15 as the lengths of these two tables, so a new entry needs its
  // number raised too. The player's parent object is in neither, as its pointer is used
  // throughout.
  const char* devices[] = {"obj_camera", "obj_alarm", "obj_laser", "obj_turret", "obj_spike_trap",
                           "obj_spike_trap_timer", "obj_explosion", "obj_explosion_missile", "obj_turret_exp"};
  const char* companions[] = {"obj_sound_source", "obj_vision_cone_camera", "obj_Aura_Fast_Light_Laser",
                              "obj_turret_floor", "obj_turret_gun", "obj_vision_cone_spiderbot_quad",
                              "obj_Aura_Bullet_Light", "obj_enemy_hitbox", "obj_Aura_Fast_Light_Turret",
                              "obj_Aura_Fast_Light_Mine", "obj_laser_bullet", "obj_Aura_Fast_Light_Bullet_Laser",
                              "obj_exclamation", "obj_damage", "obj_player_hitbox_dodor"};
  for (int step = 0; step < 6000; ++step) {
    const unsigned roll = rng() % 100;
    if (roll < 3) {
      CInstance* d = game.Create(devices[rng() % 9], where(rng), where(rng));
      if (rng() % 2) S(d, "aim_direction", (rng() % 4) * 90);
    } else if (roll < 6) {
      auto list = game.Instances(companions[rng() % 15]);
      if (!list.empty()) game.Call("instance_destroy", {Value(list[rng() % list.size()]->id)});
    } else if (roll < 8) {
      auto list = game.Instances(devices[rng() % 9]);
      if (!list.empty()) game.Call("instance_destroy", {Value(list[rng() % list.size()]->id)});
    } else if (roll < 12) {
      for (CInstance* t : game.Instances("obj_turret")) {
        if (rng() % 2) game.RunEvent(t, EVENT_ALARM, rng() % 2 ? 0 : 11);
        if (rng() % 3 == 0) S(t, "state", rng() % 2 ? 177 : 33);
        if (rng() % 5 == 0) S(t, "hp", -1);
        if (rng() % 5 == 0) S(t, "hit", 1);
      }
    } else if (roll < 20) {
      S(player, "x", where(rng));
      S(player, "y", where(rng));
      // The hitbox is one of the companions that get destroyed, so it is looked up again each time
      // instead of through the pointer from the start.
      auto hb = game.Instances("obj_player_hitbox_dodor");
      if (!hb.empty()) {
        S(hb[0], "x", Real(player, "x"));
        S(hb[0], "y", Real(player, "y"));
      }
      S(player, "invisible", rng() % 6 == 0 ? 1 : 0);
      S(player, "state", rng() % 5 == 0 ? 2 : 0);
    } else if (roll < 24) {
      game.SetGlobal("pause", rng() % 4 == 0 ? 1 : 0);
      game.SetGlobal("targetting", rng() % 4 == 0 ? 1 : 0);
    } else if (roll < 28) {
      auto holos = game.Instances("obj_holo");
      const bool holo = !holos.empty() && rng() % 3 == 0;
      Sight(rng() % 2, rng() % 3 == 0, holo, holo ? holos[0]->id : player->id);
      for (CInstance* c : game.Instances("obj_electronic_parent")) {
        if (rng() % 3 == 0) S(c, "on", rng() % 2);
      }
    } else if (roll < 31) {
      // Smoke clouds and decoys come and go.
      const bool smoke = rng() % 2;
      auto list = game.Instances(smoke ? "obj_smoke_new" : "obj_holo");
      if (!list.empty() && rng() % 2) {
        game.Call("instance_destroy", {Value(list[rng() % list.size()]->id)});
      } else if (smoke) {
        CInstance* cloud = game.Create("obj_smoke_new", where(rng), where(rng));
        S(cloud, "fade", rng() % 2);
        S(cloud, "image_alpha", (rng() % 11) / 10.0);
        S(cloud, "image_alpha_max", 1);
      } else {
        CInstance* decoy = game.Create("obj_holo", where(rng), where(rng));
        S(decoy, "hidden", rng() % 2);
        S(decoy, "fade", 0);
      }
    } else if (roll == 31 && game.Instances("obj_player_hitbox_dodor").empty()) {
      // A lost hitbox returns only on one roll in a hundred, so the devices also run for long
      // stretches with a player but no hitbox.
      CInstance* h = game.Create("obj_player_hitbox_dodor", Real(player, "x"), Real(player, "y"));
      S(h, "creator", player->id);
    }
    // The sight stand-ins see a decoy only while one is there, as the real tests do.
    auto holos = game.Instances("obj_holo");
    if (holos.empty()) game.SetGlobal("test_see_holo", 0);
    game.SetGlobal("test_seen_object", holos.empty() ? player->id : holos[0]->id);
    game.Step();
    // Checked in each step, so that a failure names the step that caused it.
    ASSERT_EQ(game.LastError(), "") << "step " << step;
  }
}

}  // namespace
}  // namespace xyl::test
