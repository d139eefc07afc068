// The bullet's flight: its defaults, the motion and its hold, the range kept from a living shooter,
// the early impact sound of the players' shots, walls, its end and its glowing trail.
#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "game/combat/CombatGame.h"

namespace xyl::test {
namespace {

// Puts obj_bullet instances through whole steps, single End Steps and directly run events, then
// reads back their variables, the sounds, the sparks and the recorded script calls. Shoot gives a
// bullet its motion and shooter, Wall sets an obstacle in its way, and TrailCalls turns the
// recorded drawing calls into comparable rows. The record of script calls is one static list that
// grows until it is cleared, so the loops that count calls clear it in each pass, while sounds and
// blend modes are counted from a mark taken beforehand.
class BulletTest : public CombatGameTest {
 protected:
  // A bullet as a shooter leaves it: flying along `direction` at `speed`.
  CInstance* Shoot(CInstance* shooter, float px, float py, double direction = 0, double speed = 6) {
    CInstance* b = game.Create("obj_bullet", px, py);
    SetBuiltin(b, "direction", direction);
    // The pace is given twice, here as the instance variable move_speed and below as the built-in
    // speed that moves the instance. The damage of 5 replaces the 1 of Create.
    SetAll(b, {{"move_speed", speed}, {"damage", 5}});
    SetBuiltin(b, "speed", speed);
    // Without a shooter, creator keeps the -4 that Create gives it.
    if (shooter != nullptr) game.Set(b, "creator", Id(shooter));
    return b;
  }
  CInstance* Wall(float px, float py) { return game.Create("obj_bullet_collision_block", px, py); }
  // A row starts with 1 for draw_trail_scripts or 0 for draw_trail_scripts_static, followed by the
  // call's arguments in order, so one comparison covers both the script chosen and what it was
  // given.
  std::vector<std::vector<double>> TrailCalls() {
    std::vector<std::vector<double>> out;
    for (const RecordedCall& c : RecordedCalls()) {
      if (c.script != "draw_trail_scripts" && c.script != "draw_trail_scripts_static") continue;
      std::vector<double> row = {c.script == "draw_trail_scripts" ? 1.0 : 0.0};
      for (const Value& a : c.arguments) row.push_back(a.real());
      out.push_back(row);
    }
    return out;
  }
};

TEST_F(BulletTest, CreateSetsTheDefaultsAndItsSoundLists) {
  CInstance* b = game.Create("obj_bullet", 10, 20);
  const std::vector<std::pair<const char*, double>> numbers = {
      {"creator", -4},    {"creator_id", -4}, {"damage", 1},         {"target_x", 0},        {"target_y", 0},       {"angle", 0},
      {"move_speed", 0},  {"stun_duration", 60}, {"step_index", 0},      {"step_threshold", 10}, {"bullet_range", 400},
      {"bullet_shake", 4}, {"GridTrail", -1},    {"flag", 0},            {"lethal", 1},         {"count", 0},
      {"create_sound", 1}, {"create_audio", 1},  {"wall_sound", 150}};
  for (const auto& [name, value] : numbers) EXPECT_EQ(Var(b, name), value) << name;
  EXPECT_EQ(b->GetAlarm(0), 600);
  // 0.1 has no exact binary form, so the scale is compared with a float tolerance.
  EXPECT_FLOAT_EQ(b->image_xscale, 0.1f);
  EXPECT_FLOAT_EQ(b->image_yscale, 0.1f);
  EXPECT_EQ(b->image_angle, 0);
  auto items = [&](const char* list) {
    std::vector<double> out;
    for (const Value& v : game.ListItems(game.Get(b, list))) out.push_back(v.real());
    return out;
  };
  EXPECT_EQ(items("sound_list_impact_flesh"), (std::vector<double>{146, 147, 148, 149, 150, 151, 152, 153}));
  EXPECT_EQ(items("sound_list_impact_bot"), (std::vector<double>{154, 155, 156, 157, 158, 159, 160, 161}));
  EXPECT_EQ(items("sound_list_impact_concrete"), (std::vector<double>{138, 139, 140, 141, 142, 143, 144, 145}));
}

TEST_F(BulletTest, ItFliesAndHangsWhileTheWorldIsHeld) {
  // Heading 90 is up and y grows downwards, so one step at speed 6 takes y from 100 to 94 and
  // leaves x alone.
  CInstance* b = Shoot(nullptr, 100, 100, 90, 6);
  game.Step();
  EXPECT_EQ(game.LastError(), "");
  EXPECT_EQ(b->x, 100);
  EXPECT_EQ(b->y, 94);
  EXPECT_EQ(b->image_angle, 90);
  EXPECT_EQ(b->image_xscale, 1);
  // Taken from the y after the move, the depth would be -94 - 32 = -126 instead of -132.
  EXPECT_EQ(b->depth, -100 - 32) << "from its y when the step began";
  for (const char* hold : {"targetting", "pause"}) {
    game.SetGlobal(hold, 1);
    // Read again in each pass, because the first hold has already used up three steps of the
    // alarm.
    const int alarm = b->GetAlarm(0);
    game.Step(3);
    EXPECT_EQ(b->y, 94) << hold;
    EXPECT_EQ(b->speed, 0);
    EXPECT_EQ(b->GetAlarm(0), alarm - 3) << "its lifetime still runs";
    game.SetGlobal(hold, 0);
  }
  // The holds left speed at 0, yet this single step covers the full 6 pixels, so the speed has to
  // be back before the step's motion is applied.
  game.Step();
  EXPECT_EQ(b->y, 88);
}

TEST_F(BulletTest, AHeldBulletKeepsItsFirstSizeUntilReleased) {
  // The hold comes before the bullet is made, since one free step would already have raised its
  // scale to 1.
  game.SetGlobal("pause", 1);
  CInstance* b = Shoot(nullptr, 100, 100);
  game.Step(2);
  EXPECT_FLOAT_EQ(b->image_xscale, 0.1f);
  EXPECT_EQ(b->x, 100);
}

// The range is measured from where a living shooter is now, in End Steps 1, 11, 21...
TEST_F(BulletTest, ItEndsBeyondItsRangeFromALivingShooterOnlyAtEveryTenthEndStep) {
  CInstance* shooter = Character("obj_dodor", 0, 100);
  // One pixel beyond the default bullet_range of 400, with speed 0 so that the distance stays
  // fixed. A new bullet has step_index 0, and its first End Step already checks the range.
  CInstance* first = Shoot(shooter, 401, 100, 0, 0);
  EndStep(first);
  EXPECT_FALSE(Alive(first));
  CInstance* between = Shoot(shooter, 401, 100, 0, 0);
  // Starting at 1 skips the check made at 0: nine End Steps bring the index to 10, the
  // step_threshold, and the tenth End Step measures the range.
  game.Set(between, "step_index", 1);
  for (int i = 0; i < 9; ++i) EndStep(between);
  EXPECT_TRUE(Alive(between));
  EXPECT_EQ(Var(between, "step_index"), 10);
  EndStep(between);
  EXPECT_FALSE(Alive(between));
  // Exactly 400 still counts as within range.
  CInstance* within = Shoot(shooter, 400, 100, 0, 0);
  EndStep(within);
  EXPECT_TRUE(Alive(within));
  // The shooter running after it keeps it going.
  SetBuiltin(shooter, "x", 300);
  // 650 - 300 = 350 is within range, while from the shooter's first place at 0 it would be 650 and
  // the bullet would end.
  CInstance* followed = Shoot(shooter, 650, 100, 0, 0);
  EndStep(followed);
  EXPECT_TRUE(Alive(followed));
  // The shooter must still exist here, because Shoot stores its id. At 700 pixels away the bullet
  // would end if the range were still checked.
  CInstance* orphan = Shoot(shooter, 1000, 100, 0, 0);
  Destroy(shooter);
  EndStep(orphan);
  EXPECT_TRUE(Alive(orphan)) << "a dead shooter's bullet has no range";
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(BulletTest, ThePlayersShotsSoundTheirImpactAheadOnce) {
  struct Case {
    const char* shooter;  // obj_ziv or obj_enemy_parent
    const char* life;
    double lethal;
    double low, high;  // range of the sound played (0: none)
  };
  const Case cases[] = {{"obj_ziv", "human", 1, 146, 153}, {"obj_ziv", "robot", 1, 154, 161},
                        {"obj_ziv", "human", 0, 60, 61},   {"obj_enemy_parent", "human", 1, 0, 0}};
  for (const Case& c : cases) {
    CInstance* target = Enemy(150, 100);
    // With a lethal shot, life_type decides which list the sound comes from: 146 to 153 for a
    // human, 154 to 161 for a robot.
    game.Set(target, "life_type", c.life);
    CInstance* shooter = std::string(c.shooter) == "obj_ziv" ? Character("obj_ziv", 0, 105) : Enemy(0, 105);
    CInstance* b = Shoot(shooter, 100, 105);
    game.Set(b, "lethal", c.lethal);
    const size_t before = Sounds().size();
    EndStep(b);
    // The second End Step has the same target ahead, but the first one set create_audio to 0, so
    // it must add no sound.
    EndStep(b);
    const auto sounds = Sounds();
    if (c.low == 0) {
      EXPECT_EQ(sounds.size(), before) << c.shooter;
      EXPECT_EQ(Var(b, "create_audio"), 1);
    } else {
      ASSERT_EQ(sounds.size(), before + 1) << c.life << " " << c.lethal;
      // The sound may be any one of its group, so only the bounds are checked.
      EXPECT_GE(sounds.back().first, c.low);
      EXPECT_LE(sounds.back().first, c.high);
      EXPECT_EQ(sounds.back().second, 10);
      EXPECT_EQ(Var(b, "create_audio"), 0);
    }
    // The hitbox is an instance of its own that outlives its owner, so it is destroyed by name;
    // left behind, it would lie in the path of the next case's bullet.
    for (CInstance* i : {target, hitboxOf[target], shooter, b}) Destroy(i);
  }
}

TEST_F(BulletTest, NoHitboxAheadOrAFrozenBulletMakesNoEarlySound) {
  CInstance* ziv = Character("obj_ziv", 0, 105);
  Enemy(170, 100);
  CInstance* short_ = Shoot(ziv, 100, 105, 0, 6);  // reaches 160
  EndStep(short_);
  // At speed 0 there is no path ahead to search.
  CInstance* frozen = Shoot(ziv, 100, 105, 0, 0);
  EndStep(frozen);
  // Even at speed 20 the path leads away from the enemy, which stands to the right.
  CInstance* away = Shoot(ziv, 100, 105, 180, 20);
  EndStep(away);
  EXPECT_TRUE(Sounds().empty());
}

TEST_F(BulletTest, AWallStopsItWithSparksSoundAndNoise) {
  CInstance* guard = Enemy(0, 300);
  Wall(200, 90);
  struct Case {
    double lethal;
    bool noise;
  };
  for (const Case& c : {Case{1, true}, Case{0, false}}) {
    RecordedCalls().clear();
    // One step takes it from 190 to 210, past the wall's left edge at 200.
    CInstance* b = Shoot(guard, 190, 100, 0, 20);
    // creator_id is set apart from creator, since Shoot fills in only the latter and the noise is
    // expected to carry this id.
    SetAll(b, {{"creator_id", Id(guard)}, {"lethal", c.lethal}});
    const size_t before = Sounds().size();
    game.Step();
    EXPECT_FALSE(Alive(b)) << "its path crossed the wall";
    const auto sparks = game.Instances("obj_sparks");
    // The number of sparks varies between runs of the event, so the test accepts 4 to 16.
    EXPECT_GE(sparks.size(), 4u);
    EXPECT_LE(sparks.size(), 16u);
    for (CInstance* s : sparks) {
      // Each spark has moved once since it was made at the bullet's previous position.
      EXPECT_NEAR(s->xstart, 190, 1e-4);
      EXPECT_NEAR(s->ystart, 100, 1e-4);
    }
    const auto noise = ScriptCalls("scr_create_sound");
    if (c.noise) {
      ASSERT_EQ(noise.size(), 1u);
      // The noise is placed at 210, where the bullet arrived in this step, while the sparks start
      // from 190, where it came from. The leading 150 equals the default wall_sound.
      const std::vector<double> args = {150, 210, 100, 2, Id(guard), 1, 1};
      ASSERT_EQ(noise[0].arguments.size(), args.size());
      for (size_t i = 0; i < args.size(); ++i) EXPECT_EQ(noise[0].arguments[i].real(), args[i]) << i;
    } else {
      EXPECT_TRUE(noise.empty());
    }
    // The impact sound is due in both cases; only the noise depends on lethal.
    ASSERT_EQ(Sounds().size(), before + 1);
    EXPECT_GE(Sounds().back().first, 138);
    EXPECT_LE(Sounds().back().first, 145);
    // Given an object index, instance_destroy removes every instance of that object, so the next
    // case counts only its own sparks.
    game.Call("instance_destroy", {game.Call("asset_get_index", {"obj_sparks"})});
  }
}

TEST_F(BulletTest, ABulletMadeInsideAWallEndsAtItsFirstEndStep) {
  Wall(200, 90);
  CInstance* b = Shoot(nullptr, 210, 100, 0, 0);
  // With the previous position equal to the present one the path has no length, so only the
  // overlap with the wall can end the bullet.
  SetBuiltin(b, "xprevious", 210);
  SetBuiltin(b, "yprevious", 100);
  EndStep(b);
  EXPECT_FALSE(Alive(b));
  EXPECT_FALSE(game.Instances("obj_sparks").empty());
  EXPECT_EQ(ScriptCalls("scr_create_sound").size(), 1u) << "a lethal shot's noise, without a shooter";
}

// Bullets of any speed and heading, fired from all round a wall: none gets through it, and none ends
// before its mask or its path meets the wall, unless it leaves the room.
TEST_F(BulletTest, NoBulletFliesThroughAWallWhateverItsSpeedAndHeading) {
  constexpr double kLeft = 300, kTop = 220, kSize = 32;
  Wall(kLeft, kTop);
  // Nearest the segment comes to the wall's box grown by `grow` on every side (0 when they meet).
  auto distance = [&](double x0, double y0, double x1, double y1, double grow) {
    double nearest = 1e9;
    // The segment is sampled at 201 points; at the top speed of 25 they lie 0.125 pixels apart.
    for (int i = 0; i <= 200; ++i) {
      const double x = x0 + (x1 - x0) * i / 200, y = y0 + (y1 - y0) * i / 200;
      // The gap is 0 between the edges and positive outside: with no growth, x = 290 gives max(10,
      // 0, -42) = 10.
      const double dx = std::max({kLeft - grow - x, 0.0, x - (kLeft + kSize + grow)});
      const double dy = std::max({kTop - grow - y, 0.0, y - (kTop + kSize + grow)});
      nearest = std::min(nearest, std::hypot(dx, dy));
    }
    return nearest;
  };
  struct Flight {
    CInstance* bullet;
    int id;
    double x, y, heading, speed;
  };
  // The fixed seed gives the same flights in each run, so a failure can be repeated.
  std::mt19937 random(12345);
  std::uniform_real_distribution<double> unit(0, 1);
  CInstance* probe = Shoot(nullptr, 10, 10, 0, 0);
  const double width = Var(probe, "room_width"), height = Var(probe, "room_height");
  // The bullet's 16-pixel mask turned along its flight, from its top-left origin.
  const double reach = 16 * std::sqrt(2.0) + 1;
  Destroy(probe);
  std::string report;
  int ended = 0;
  for (int volley = 0; volley < 4; ++volley) {
    std::vector<Flight> flying;
    for (int k = 0; k < 150; ++k) {
      double x, y;
      // Starts from which the turned mask could already touch the wall are drawn again.
      do {
        x = 180 + unit(random) * 270;
        y = 100 + unit(random) * 270;
      } while (distance(x, y, x, y, reach) == 0);
      // Whole headings and speeds as well as any.
      const double heading = unit(random) < 0.2 ? std::floor(unit(random) * 8) * 45 : unit(random) * 360;
      const double speed = unit(random) < 0.3 ? std::floor(1 + unit(random) * 25) : 1 + unit(random) * 24;
      CInstance* b = Shoot(nullptr, static_cast<float>(x), static_cast<float>(y), heading, speed);
      // The id is kept beside the pointer so that existence can be asked first; the pointer is
      // read only while the bullet lives.
      flying.push_back({b, b->id, b->x, b->y, heading, speed});
    }
    for (int step = 0; step < 25 && !flying.empty(); ++step) {
      game.Step();
      std::vector<Flight> still;
      for (Flight f : flying) {
        if (game.Call("instance_exists", {f.id}).real() > 0.5) {
          // Shrinking the box by 1 pixel lets a path graze its edge without being reported.
          if (distance(f.x, f.y, f.bullet->x, f.bullet->y, -1) == 0) {
            report += "through the wall from " + std::to_string(f.x) + ", " + std::to_string(f.y) + "\n";
          }
          f.x = f.bullet->x;
          f.y = f.bullet->y;
          still.push_back(f);
          continue;
        }
        ++ended;
        // A bullet that has ended has no position to read, so its last move is worked out from
        // heading and speed, with the sine subtracted because y grows downwards.
        const double nx = f.x + f.speed * std::cos(f.heading * M_PI / 180);
        const double ny = f.y - f.speed * std::sin(f.heading * M_PI / 180);
        const bool left = nx < reach || ny < reach || nx > width - reach || ny > height - reach;
        if (!left && distance(f.x, f.y, nx, ny, reach) > 0) {
          report += "ended away from the wall at " + std::to_string(f.x) + ", " + std::to_string(f.y) + "\n";
        }
      }
      flying = still;
    }
    for (const Flight& f : flying) Destroy(f.bullet);
  }
  EXPECT_EQ(report, "");
  // Of the 600 bullets more than half must end, or the checks above would have had little to
  // judge.
  EXPECT_GT(ended, 300);
}

TEST_F(BulletTest, ItsAlarmAndLeavingTheRoomEndItAndItsListsGoWithIt) {
  for (int way = 0; way < 3; ++way) {
    CInstance* b = Shoot(nullptr, 100, 100);
    // The list ids are read while the bullet exists, because they cannot be fetched from it
    // afterwards.
    std::vector<Value> lists;
    for (const char* list : {"sound_list_impact_flesh", "sound_list_impact_bot", "sound_list_impact_concrete"}) {
      lists.push_back(game.Get(b, list));
    }
    if (way == 0) game.RunEvent(b, EVENT_ALARM, 0);
    if (way == 1) game.RunEvent(b, EVENT_OTHER, 0);
    if (way == 2) Destroy(b);
    EXPECT_FALSE(Alive(b)) << way;
    for (const Value& list : lists) EXPECT_FALSE(ListExists(list)) << way;
  }
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(BulletTest, TheTrailFollowsTheSpriteAndGlows) {
  const double golden = kGolden;
  // Red is in the lowest byte, then green, then blue: 110, 205, 211.
  const double teal = 110 + 205 * 256 + 211 * 65536;
  const double red = kFlesh;
  struct Case {
    double sprite;
    double e1;
    std::vector<double> args;  // length, width, colour (empty: nothing drawn)
  };
  // The e1 flag is tried on sprite 706, where it lengthens the trail from 6 to 10 and widens it
  // from 3 to 5.
  const Case cases[] = {{704, 0, {4, 3, golden}}, {706, 0, {6, 3, teal}}, {706, 1, {10, 5, teal}},
                        {707, 0, {10, 4, red}},  {705, 0, {}}};
  for (const Case& c : cases) {
    RecordedCalls().clear();
    const size_t blends = game.Calls("gpu_set_blendmode").size();
    game.SetGlobal("dodor_e1_flag", c.e1);
    CInstance* b = Shoot(nullptr, 100, 100);
    SetBuiltin(b, "sprite_index", c.sprite);
    game.RunEvent(b, EVENT_DRAW, 0);
    const auto calls = TrailCalls();
    if (c.args.empty()) {
      EXPECT_TRUE(calls.empty()) << c.sprite;
      EXPECT_EQ(game.Calls("gpu_set_blendmode").size(), blends);
      continue;
    }
    const std::vector<double> row = {1, c.args[0], c.args[1], c.args[2], -1, 1, 1};
    // The same trail is expected twice, both times by the moving script.
    EXPECT_EQ(calls, (std::vector<std::vector<double>>{row, row})) << c.sprite << " " << c.e1;
    const auto modes = game.Calls("gpu_set_blendmode");
    // Exactly two changes, to 1 and back to 0, so the glow does not carry over to whatever is
    // drawn next.
    ASSERT_EQ(modes.size(), blends + 2);
    EXPECT_EQ(modes[blends].arguments.at(0).real(), 1);
    EXPECT_EQ(modes[blends + 1].arguments.at(0).real(), 0);
  }
}

TEST_F(BulletTest, AHeldWorldDrawsTheStoredTrail) {
  for (const char* hold : {"targetting", "pause"}) {
    RecordedCalls().clear();
    game.SetGlobal(hold, 1);
    CInstance* b = Shoot(nullptr, 100, 100);
    SetBuiltin(b, "sprite_index", 704);
    game.RunEvent(b, EVENT_DRAW, 0);
    const auto calls = TrailCalls();
    ASSERT_EQ(calls.size(), 2u);
    for (const auto& row : calls) EXPECT_EQ(row[0], 0) << hold;
    // Released here so that the next pass tests its own hold alone.
    game.SetGlobal(hold, 0);
  }
}

}  // namespace
}  // namespace xyl::test
