// The sight and hearing tests: range, sight blockers, cones and facing lists, smoke and shadow for
// the player, bodies, stun spots and holograms; what each test writes into the watcher; and the
// hearing of the player's noise.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "game/enemies/PerceptionGame.h"

namespace xyl::test {
namespace {

// Within a test, one watcher and its targets are usually reused across a table of cases instead of
// being made anew. A case therefore inherits whatever the last one left in the instances and
// globals, so any field that a row depends on has to be written again before the sight script
// runs.
class SightTest : public PerceptionTest {
 protected:
  // Fixtures derived from this one get the loaded game through this override. One that adds its
  // own SetUp has to call this first, because the tests create instances straight away.
  void SetUp() override { LoadPerceptionGame(); }

  void MoveTo(CInstance* i, double px, double py) {
    SetBuiltin(i, "x", px);
    SetBuiltin(i, "y", py);
  }
  // The player's place is kept twice, in the instance and in the PlayerX and PlayerY globals.
  // Moving the instance alone would leave the globals at the old spot, and a case would then test
  // two different positions at once.
  void MovePlayer(CInstance* p, double px, double py) {
    MoveTo(p, px, py);
    game.SetGlobal("PlayerX", px);
    game.SetGlobal("PlayerY", py);
  }
};

TEST_F(SightTest, PlayerIsSeenWithinTheRangeOfTheSmokeAndShadowState) {
  CInstance* w = Watcher();  // eye (100, 100), facing right, 45 degrees each side
  CInstance* p = Player(250, 100);
  struct Case {
    const char* name;
    double px, py, playerSmoke, playerHidden, watcherSmoke, invisible, expected;
  };
  // Distances count from the eye at (100, 100): x 300 is 200 away and unseen, x 299 is 199 away
  // and seen, so the range excludes its own end. The cone does the same: (200, 0) lies exactly 45
  // degrees up, while (200, 1) is at about 44.7 degrees and is seen.
  const std::vector<Case> cases = {
      {"in the open ahead", 250, 100, 0, 0, 0, 0, 1},
      {"at the sight range", 300, 100, 0, 0, 0, 0, 0},
      {"just inside the sight range", 299, 100, 0, 0, 0, 0, 1},
      {"invisible", 150, 100, 0, 0, 0, 1, 0},
      {"behind", 0, 100, 0, 0, 0, 0, 0},
      {"on the cone's edge", 200, 0, 0, 0, 0, 0, 0},
      {"just inside the cone's edge", 200, 1, 0, 0, 0, 0, 1},
      {"in shadow beyond the shadow range", 250, 100, 0, 1, 0, 0, 0},
      {"in shadow within the shadow range", 180, 100, 0, 1, 0, 0, 1},
      {"in smoke within the smoke range", 120, 100, 1, 0, 0, 0, 1},
      {"in smoke beyond the smoke range", 130, 100, 1, 0, 0, 0, 0},
      {"in smoke and shadow within the smoke range", 120, 100, 1, 1, 0, 0, 1},
      {"open, watcher in smoke, within the smoke range", 120, 100, 0, 0, 1, 0, 1},
      {"open, watcher in smoke, beyond the smoke range", 130, 100, 0, 0, 1, 0, 0},
      {"hidden neither 0 nor 1", 150, 100, 0, 0.5, 0, 0, 0},
  };
  for (const Case& c : cases) {
    MovePlayer(p, c.px, c.py);
    game.Set(p, "in_smoke", c.playerSmoke);
    game.Set(p, "hidden", c.playerHidden);
    game.Set(w, "in_smoke", c.watcherSmoke);
    game.SetGlobal("PlayerInvisible", c.invisible);
    EXPECT_EQ(See("scr_see_player", w), c.expected) << c.name;
  }
  EXPECT_EQ(game.LastError(), "");
}

// The globals alone put a player 50 pixels straight ahead, well within range and cone. The 0 must
// therefore come from the missing instance, and the empty error text shows that its absence is
// handled without a runtime error.
TEST_F(SightTest, NoPlayerInstanceIsNeverSeen) {
  CInstance* w = Watcher();
  game.SetGlobal("PlayerX", 150);
  game.SetGlobal("PlayerY", 100);
  EXPECT_EQ(See("scr_see_player", w), 0);
  EXPECT_EQ(game.LastError(), "");
}

// Bodies, stun spots and holograms stand together at one place; each test looks at its own kind.
TEST_F(SightTest, TargetsFollowTheRangeAndTheSmokeAndShadowRule) {
  CInstance* w = Watcher();
  std::vector<CInstance*> targets = {Target("obj_body_controller", 250, 100), Target("obj_stun_sight", 250, 100),
                                     Target("obj_holo", 250, 100)};
  struct Case {
    const char* name;
    double distance, targetSmoke, targetHidden, watcherSmoke;
    double bodyOrStun, holo;  // the hologram has no smoke range
  };
  const std::vector<Case> cases = {
      {"in the open", 150, 0, 0, 0, 1, 1},
      {"just inside the range", 199, 0, 0, 0, 1, 1},
      {"at the range", 200, 0, 0, 0, 0, 0},
      {"in shadow beyond the shadow range", 150, 0, 1, 0, 0, 0},
      {"in shadow within the shadow range", 80, 0, 1, 0, 1, 1},
      {"in smoke within the smoke range", 20, 1, 0, 0, 1, 1},
      {"in smoke beyond the smoke range", 30, 1, 0, 0, 0, 1},
      {"watcher in smoke, within the smoke range", 20, 0, 0, 1, 1, 1},
      {"watcher in smoke, beyond the smoke range", 30, 0, 0, 1, 0, 1},
      {"hidden neither 0 nor 1", 150, 0, 0.5, 0, 0, 0},
  };
  for (const Case& c : cases) {
    for (CInstance* t : targets) {
      // All targets stay level with the eye on the facing side, so the cone is met in each row and
      // only distance, smoke and shadow can change the answer.
      MoveTo(t, 100 + c.distance, 100);
      game.Set(t, "hidden", c.targetHidden);
      // The hologram must stay last in the vector, since it is picked out by index. It is given no
      // in_smoke value, and its expected column stays 1 in the rows where smoke hides the other
      // two.
      if (t != targets[2]) game.Set(t, "in_smoke", c.targetSmoke);
    }
    game.Set(w, "in_smoke", c.watcherSmoke);
    EXPECT_EQ(See("scr_see_body", w), c.bodyOrStun) << c.name;
    EXPECT_EQ(See("scr_see_stun", w), c.bodyOrStun) << c.name;
    EXPECT_EQ(See("scr_see_holo", w), c.holo) << c.name;
  }
  EXPECT_EQ(game.LastError(), "");
}

// A wall blocks only the stun sight; a screen (a sight blocker, itself a wall here) every sight;
// anything else none.
TEST_F(SightTest, SightBlockersOnTheLine) {
  CInstance* w = Watcher();
  Player(250, 100);
  for (const char* object : {"obj_body_controller", "obj_stun_sight", "obj_holo"}) Target(object, 250, 100);
  struct Case {
    const char* blocker;
    double player, body, stun, holo;
  };
  const std::vector<Case> cases = {
      {kScreen, 0, 0, 0, 0},
      {kWall, 1, 1, 0, 1},
      {kCrate, 1, 1, 1, 1},
  };
  for (const Case& c : cases) {
    // The blocker goes on the level line from the eye at x 100 to the targets at x 250. One
    // position serves all four scripts, so a differing result can only come from the kind of
    // blocker.
    CInstance* block = game.Create(c.blocker, 167, 92);
    EXPECT_EQ(See("scr_see_player", w), c.player) << c.blocker;
    EXPECT_EQ(See("scr_see_body", w), c.body) << c.blocker;
    EXPECT_EQ(See("scr_see_stun", w), c.stun) << c.blocker;
    EXPECT_EQ(See("scr_see_holo", w), c.holo) << c.blocker;
    // Parked far off the line, the old blocker cannot affect the next row, which would otherwise
    // be tested with two blockers at once.
    MoveTo(block, 5000, 5000);
  }
}

TEST_F(SightTest, FacingListsGiveOneConePerDirection) {
  CInstance* w = Watcher();
  CInstance* p = Player(0, 100);
  std::vector<CInstance*> targets = {Target("obj_body_controller", 0, 100), Target("obj_stun_sight", 0, 100),
                                     Target("obj_holo", 0, 100)};
  struct Case {
    const char* name;
    std::vector<double> facings, halfAngles;  // no half-angles: -1, the single sight angle
    double tx, ty, expected;
  };
  // The last two rows pin which half-angle belongs to which facing. (150, 13.4) lies at 60
  // degrees: 60 off the first facing, but 30 off the second, inside its 60. (194, 65.8) lies at 20
  // degrees: outside the first facing's 10 and, at 70 off, outside the second's 60. Were the
  // half-angles swapped, this last point would be seen.
  const std::vector<Case> cases = {
      {"behind, in the second of two opposite cones", {0, 180}, {}, 0, 100, 1},
      {"above, in neither of two opposite cones", {0, 180}, {}, 100, 0, 0},
      {"an empty list", {}, {}, 200, 100, 0},
      {"within the wide half-angle of the second facing", {0, 90}, {10, 60}, 150, 13.4, 1},
      {"outside the narrow half-angle of the first facing", {0, 90}, {10, 60}, 194, 65.8, 0},
  };
  for (const Case& c : cases) {
    game.Set(w, "move_angle_list", NewList(c.facings));
    // An empty halfAngles vector becomes -1, not an empty list, so the watcher's single sight
    // angle applies to all facings. An empty facings vector does become a real, empty list, and
    // that gives no cone at all, even for a target straight ahead.
    game.Set(w, "sight_angle_list", c.halfAngles.empty() ? Value(-1) : NewList(c.halfAngles));
    MovePlayer(p, c.tx, c.ty);
    for (CInstance* t : targets) MoveTo(t, c.tx, c.ty);
    EXPECT_EQ(See("scr_see_player", w), c.expected) << c.name;
    EXPECT_EQ(See("scr_see_body", w), c.expected) << c.name;
    EXPECT_EQ(See("scr_see_stun", w), c.expected) << c.name;
    EXPECT_EQ(See("scr_see_holo", w), c.expected) << c.name;
  }
  EXPECT_EQ(game.LastError(), "");
}

// A cloud at either end of the line hides a body, stun spot or hologram; the player's sight has no
// such test.
TEST_F(SightTest, SmokeAtEitherEndOfTheLineHidesTargets) {
  CInstance* w = Watcher();
  Player(250, 100);
  for (const char* object : {"obj_body_controller", "obj_stun_sight", "obj_holo"}) Target(object, 250, 100);
  // Clouds are 32 pixels wide and placed by their top-left corner: one at (90, 90) covers the eye
  // at (100, 100), and one at (240, 90) covers the targets at (250, 100).
  for (const auto& [place, cx, cy] : std::vector<std::tuple<const char*, double, double>>{
           {"at the eye", 90, 90}, {"at the target", 240, 90}}) {
    CInstance* cloud = game.Create("obj_smoke_new", static_cast<float>(cx), static_cast<float>(cy));
    EXPECT_EQ(See("scr_see_body", w), 0) << place;
    EXPECT_EQ(See("scr_see_stun", w), 0) << place;
    EXPECT_EQ(See("scr_see_holo", w), 0) << place;
    EXPECT_EQ(See("scr_see_player", w), 1) << place;
    MoveTo(cloud, 5000, 5000);
  }
  // With both clouds moved away the body is seen again, so the zeros above came from the smoke and
  // not from a badly placed target.
  EXPECT_EQ(See("scr_see_body", w), 1);
}

TEST_F(SightTest, EachTestWritesWhatItSawAndNothingWhenItSawNothing) {
  CInstance* w = Watcher();
  // 77 is a marker that no target's coordinates here would produce, so any write by a script that
  // saw nothing shows up as a changed value.
  for (const char* name : {"seen_object", "investigate_x", "investigate_y", "holo_x", "holo_y"}) game.Set(w, name, 77);
  for (const char* test : {"scr_see_body", "scr_see_stun", "scr_see_holo", "scr_see_blood"}) {
    EXPECT_EQ(See(test, w), 0) << test << " in a room without targets";
  }
  // Out of view: behind the watcher.
  Target("obj_body_controller", 0, 100);
  Target("obj_stun_sight", 0, 100);
  Target("obj_holo", 0, 100);
  for (const char* test : {"scr_see_body", "scr_see_stun", "scr_see_holo"}) EXPECT_EQ(See(test, w), 0) << test;
  for (const char* name : {"seen_object", "investigate_x", "investigate_y", "holo_x", "holo_y"}) {
    EXPECT_EQ(Var(w, name), 77) << name;
  }

  // Two in view: the first that the runtime's with block visits is the one recorded.
  Target("obj_body_controller", 200, 110);
  Target("obj_body_controller", 200, 110);
  const Value first = game.RunScript("perception_test_first_visited", {game.ObjectIndex("obj_body_controller")});
  EXPECT_EQ(See("scr_see_body", w), 1);
  EXPECT_EQ(Var(w, "seen_object"), first.real());
  EXPECT_EQ(Var(w, "investigate_x"), 200);
  EXPECT_EQ(Var(w, "investigate_y"), 110);

  // Placed at x 180 so that a stun sight that wrote the investigation point would change the 200
  // left there by the body.
  CInstance* stun = Target("obj_stun_sight", 180, 95);
  EXPECT_EQ(See("scr_see_stun", w), 1);
  EXPECT_EQ(Var(w, "seen_object"), Id(stun).real());
  EXPECT_EQ(Var(w, "investigate_x"), 200) << "the stun sight leaves the investigation point";

  // Holograms are looked at by their place in the instance list (instance_find).
  CInstance* near = Target("obj_holo", 160, 105);
  CInstance* far = Target("obj_holo", 170, 100);
  CInstance* holo = nullptr;
  // There are three holograms by now, hence the bound of 3. The one behind the watcher matches
  // neither near nor far, so the loop passes over it and stops at the first visible one in
  // instance_find order. A further hologram in this test would need a higher bound.
  for (int i = 0; i < 3 && holo == nullptr; ++i) {
    const double found = game.Call("instance_find", {game.ObjectIndex("obj_holo"), i}).real();
    for (CInstance* h : {near, far}) {
      if (Id(h).real() == found) holo = h;
    }
  }
  ASSERT_NE(holo, nullptr);
  EXPECT_EQ(See("scr_see_holo", w), 1);
  EXPECT_EQ(Var(w, "seen_object"), Id(holo).real());
  EXPECT_EQ(Var(w, "holo_x"), Builtin(holo, "x"));
  EXPECT_EQ(Var(w, "holo_y"), Builtin(holo, "y"));
  EXPECT_EQ(Var(w, "investigate_x"), 200);

  // With no blood to see, the script must also leave the hologram's id in place, not clear it.
  EXPECT_EQ(See("scr_see_blood", w), 0);
  EXPECT_EQ(Var(w, "seen_object"), Id(holo).real());
  EXPECT_EQ(game.LastError(), "");
}

// Random players, facings, half-angles and smoke, shadow and cloak states against a model of the
// player sight rule written from the rule itself. Cases within a hair of a range or cone edge are
// drawn again: the edges have cases of their own above.
TEST_F(SightTest, PlayerSightMatchesAModelOverRandomStates) {
  CInstance* w = Watcher();
  CInstance* p = Player(0, 0);
  // The fixed seed makes a failing case repeatable with the same standard library. The
  // distributions are not specified bit for bit, so another library may draw other cases from the
  // same seed.
  std::mt19937 rng(20270105);
  auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
  // Repeated values act as weights: {0, 0, 1} yields 1 in about a third of the draws. The list
  // must not be empty, or size() - 1 would wrap round.
  auto pick = [&](std::vector<double> from) { return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(rng)]; };
  // std::remainder folds the difference into -180 to 180, so facings on either side of 0 compare
  // properly: 350 against 10 gives 20, not 340.
  auto offAngle = [](double a, double b) { return std::abs(std::remainder(a - b, 360.0)); };
  int seenCount = 0;
  for (int n = 0; n < 1000; ++n) {
    const double normal = uniform(60, 260), shadow = uniform(20, 200), smoke = uniform(5, 120);
    const double moveAngle = uniform(0, 360), half = uniform(5, 120);
    const int facingCount = static_cast<int>(uniform(-1, 4));  // -1: the single cone along move_angle
    std::vector<double> facings, halves;
    const bool ownHalves = facingCount > 0 && uniform(0, 1) < 0.5;
    for (int i = 0; i < facingCount; ++i) {
      facings.push_back(uniform(0, 360));
      if (ownHalves) halves.push_back(uniform(5, 120));
    }
    const double reach = uniform(1, 300), towards = uniform(0, 2 * std::numbers::pi);
    // Room y grows downward while angles grow counter-clockwise, hence the minus before the sine
    // here and the negated y in the atan2 below. A player at (100, 50) comes out at 90 degrees,
    // straight up.
    const double px = std::round(100 + reach * std::cos(towards)), py = std::round(100 - reach * std::sin(towards));
    const double playerSmoke = pick({0, 0, 1}), playerHidden = pick({0, 0, 1, 2}), watcherSmoke = pick({0, 0, 1});
    const double invisible = pick({0, 0, 0, 1});

    // Measured from the rounded position, not taken from reach: rounding to whole pixels shifts
    // both distance and direction.
    const double dist = std::hypot(px - 100, py - 100);
    const double dir = std::atan2(-(py - 100), px - 100) * 180 / std::numbers::pi;
    bool nearEdge = std::abs(dist - normal) < 0.01 || std::abs(dist - shadow) < 0.01 || std::abs(dist - smoke) < 0.01;
    bool inCone = false;
    auto cone = [&](double facing, double h) {
      const double off = offAngle(dir, facing);
      nearEdge = nearEdge || std::abs(off - h) < 0.01;
      inCone = inCone || off < h;
    };
    if (facingCount < 0) {
      cone(moveAngle, half);
    } else {
      for (int i = 0; i < facingCount; ++i) cone(facings[i], ownHalves ? halves[i] : half);
    }
    // Stepping n back cancels the loop's increment, so rejected draws do not use up the 1000
    // cases. A distance under 0.5 means the player stands on the eye itself, where no direction
    // exists. Rejection comes before the lists are made, so nothing has to be freed.
    if (nearEdge || dist < 0.5) {
      --n;
      continue;
    }
    double expected = 0;
    // The normal range caps the others. With normal 60, smoke 120 and a player 90 away, the answer
    // is 0 although 90 is within the smoke range. Smoke is tested before shadow, so a player in
    // both is judged by the smoke range alone.
    if (invisible == 0 && dist < normal && inCone) {
      if (playerSmoke == 1 || watcherSmoke == 1) {
        expected = dist < smoke ? 1 : 0;
      } else if (playerHidden == 1) {
        expected = dist < shadow ? 1 : 0;
      } else {
        // Reached with hidden at 0 or 2, and 2 is never seen in the open. In smoke the hidden
        // value has no say.
        expected = playerHidden == 0 ? 1 : 0;
      }
    }
    if (expected == 1) ++seenCount;

    for (const auto& [name, value] : std::vector<std::pair<const char*, double>>{
             {"detection_rad_normal", normal},
             {"detection_rad_hidden", shadow},
             {"detection_rad_smoke_def", smoke},
             {"move_angle", moveAngle},
             {"sight_angle", half},
             {"in_smoke", watcherSmoke}}) {
      game.Set(w, name, value);
    }
    const Value facingList = facingCount < 0 ? Value(-1) : NewList(facings);
    const Value halfList = ownHalves ? NewList(halves) : Value(-1);
    game.Set(w, "move_angle_list", facingList);
    game.Set(w, "sight_angle_list", halfList);
    MovePlayer(p, px, py);
    game.Set(p, "in_smoke", playerSmoke);
    game.Set(p, "hidden", playerHidden);
    game.SetGlobal("PlayerInvisible", invisible);
    ASSERT_EQ(See("scr_see_player", w), expected)
        << "case " << n << ": player (" << px << ", " << py << ") dist " << dist << " dir " << dir << " facings "
        << facingCount << " smoke " << playerSmoke << "/" << watcherSmoke << " hidden " << playerHidden
        << " invisible " << invisible;
    // Lists in the runtime are not freed with the C++ values that hold their ids, so each one made
    // for this case is destroyed here. The watcher keeps the dead ids only until the next case
    // writes its own.
    if (facingCount >= 0) game.Call("ds_list_destroy", {facingList});
    if (ownHalves) game.Call("ds_list_destroy", {halfList});
  }
  // A model that always expected 0 could agree with a script that sees nothing; this floor makes
  // sure that positive cases were compared too.
  EXPECT_GT(seenCount, 40) << "the draw must reach the seen side too";
  EXPECT_EQ(game.LastError(), "");
}

class HearingTest : public SightTest {
 protected:
  CInstance* Noise(float nx, float ny, double level, double type) {
    CInstance* n = game.Create("obj_sound_source", nx, ny);
    game.Set(n, "noise_level", level);
    game.Set(n, "type", type);
    return n;
  }
  double Hear(CInstance* w) { return game.RunScript("scr_hear_player", {}, w).real(); }
};

TEST_F(HearingTest, ThePlayersNoiseIsHeardUpToItsLevelThroughAFreeLine) {
  CInstance* w = Watcher();
  EXPECT_EQ(Hear(w), 0) << "no noise at all";
  // The noise is 50 pixels away with level 50 and is heard, so the hearing limit includes its end,
  // unlike the sight ranges.
  CInstance* noise = Noise(150, 100, 50, 0);
  EXPECT_EQ(Hear(w), 1) << "heard at exactly its level";
  game.Set(noise, "noise_level", 49);
  EXPECT_EQ(Hear(w), 0) << "a pixel short";
  game.Set(noise, "noise_level", 100);
  game.Set(noise, "type", 2);
  EXPECT_EQ(Hear(w), 0) << "another kind of noise";
  game.Set(noise, "type", 0);
  CInstance* screen = game.Create(kScreen, 117, 92);
  EXPECT_EQ(Hear(w), 0) << "a sight blocker between";
  // The screen has to go before the wall is made on the same spot, or the line would still be
  // blocked and the last check would fail.
  MoveTo(screen, 5000, 5000);
  game.Create(kWall, 117, 92);
  EXPECT_EQ(Hear(w), 1) << "a wall that is no sight blocker";
}

TEST_F(HearingTest, ANearbyNoiseLetsEveryNoiseOfTheRoomBeMeasured) {
  CInstance* w = Watcher();
  Noise(300, 100, 200, 0);  // far outside the square about the watcher's feet, but loud enough
  EXPECT_EQ(Hear(w), 0) << "nothing near the watcher";
  // At 10 pixels with level 5 and type 3 this noise cannot be heard itself. The answer turns to 1
  // because its presence opens the measuring of the first noise, which is 200 away with level 200.
  Noise(110, 100, 5, 3);  // near, of another kind, and too quiet
  EXPECT_EQ(Hear(w), 1);
}

// Random noises and sight blockers around a watcher, with a quiet noise of another kind at its
// feet so that every noise of the room is measured, against a model of the hearing rule. Noises
// at a hair from their reach and lines that graze a blocker are drawn again.
TEST_F(HearingTest, HearingMatchesAModelOverRandomNoisesAndBlockers) {
  CInstance* w = Watcher();
  std::mt19937 rng(5012027);
  auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
  // How far the line from the watcher to (nx, ny) stays out of the box, negative when it passes
  // through it.
  auto clearance = [](double nx, double ny, double bx, double by) {
    double worst = 1e9;
    for (int i = 0; i <= 2000; ++i) {
      const double t = i / 2000.0, px = 100 + (nx - 100) * t, py = 100 + (ny - 100) * t;
      // Each box reaches 8 pixels from its centre, and a point is inside only when both values are
      // negative, hence the max. For a noise at (300, 100), a box at (200, 100) gives -8 and
      // blocks; one at (200, 112) gives 4 and leaves the line free. The longest line is about 354
      // pixels, so samples lie under 0.2 pixels apart, far finer than the 1.5 margin used below.
      const double dx = std::abs(px - bx) - 8, dy = std::abs(py - by) - 8;
      worst = std::min(worst, std::max(dx, dy));
    }
    return worst;
  };
  int heardCount = 0;
  for (int n = 0; n < 150; ++n) {
    // Clearing at the top also removes what a rejected draw left behind, since noises and blockers
    // are created before it is known whether the case will be drawn again.
    for (const char* object : {"obj_sound_source", kScreen}) {
      for (CInstance* i : game.Instances(object)) game.Call("instance_destroy", {i->id});
    }
    Noise(105, 100, 1, 3);
    std::vector<std::pair<double, double>> blocks;
    // The cast drops the fraction, giving 0 to 2 blockers here and 1 to 4 noises below.
    for (int b = static_cast<int>(uniform(0, 3)); b > 0; --b) {
      blocks.emplace_back(std::round(uniform(-100, 300)), std::round(uniform(-100, 300)));
      Block(kScreen, static_cast<float>(blocks.back().first), static_cast<float>(blocks.back().second));
    }
    bool expected = false, redraw = false;
    for (int k = static_cast<int>(uniform(1, 5)); k > 0; --k) {
      const double nx = std::round(uniform(-150, 350)), ny = std::round(uniform(-150, 350));
      const double level = uniform(10, 300), type = uniform(0, 1) < 0.6 ? 0 : 2;
      const double dist = std::hypot(nx - 100, ny - 100);
      bool blocked = false;
      for (const auto& [bx, by] : blocks) {
        const double c = clearance(nx, ny, bx, by);
        redraw = redraw || std::abs(c) < 1.5;
        blocked = blocked || c < 0;
      }
      redraw = redraw || std::abs(dist - level) < 0.01;
      // One audible noise is enough, and later ones never take the result back. The comparison is
      // inclusive, to match the noise heard at exactly its level.
      if (type == 0 && dist <= level && !blocked) expected = true;
      Noise(static_cast<float>(nx), static_cast<float>(ny), level, type);
    }
    if (redraw) {
      --n;
      continue;
    }
    if (expected) ++heardCount;
    ASSERT_EQ(Hear(w), expected ? 1 : 0) << "case " << n;
  }
  // The two bounds together ensure that, out of 150 cases, both heard and unheard ones were
  // compared in good number.
  EXPECT_GT(heardCount, 20);
  EXPECT_LT(heardCount, 130);
  EXPECT_EQ(game.LastError(), "");
}

}  // namespace
}  // namespace xyl::test
