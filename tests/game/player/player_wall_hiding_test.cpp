// The wall check and the hiding check. The character's box is 16x16 pixels from its position.
#include <cmath>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "game/player/MovementGame.h"
#include "runner/Room/CollisionQuery.h"

namespace xyl::test {
namespace {

class WallCheckTest : public MovementGameTest {
 protected:
  void SetUp() override { LoadMovementGame(); }
};

TEST_F(WallCheckTest, BlockedAxesMoveToContactAndStop) {
  struct Case {
    const char* name;
    float wx, wy, ww, wh;  // the wall
    float px, py;          // the character
    double hspeed, vspeed;
    float x, y;            // after the check
    double hafter, vafter;
  };
  const Case cases[] = {
      // A wall 1 pixel away: of the two one-pixel steps allowed, the second is blocked.
      {"right, 1 pixel away", 117, 60, 20, 80, 100, 100, 1.75, 0, 101, 100, 0, 0},
      {"left, 1 pixel away", 79, 60, 20, 80, 100, 100, -1.75, 0, 99, 100, 0, 0},
      {"up, 1 pixel away", 60, 79, 80, 20, 100, 100, 0, -1.75, 100, 99, 0, 0},
      {"down, 1 pixel away", 60, 117, 80, 20, 100, 100, 0, 1.75, 100, 101, 0, 0},
      {"right, free", 140, 60, 20, 80, 100, 100, 1.75, 0, 100, 100, 1.75, 0},
      // Down-right into a wall on the right: it slides down.
      {"down-right, wall on the right", 116, 60, 20, 80, 100, 100, 1.2374, 1.2374, 100, 100, 0, 1.2374},
      // Up-left into a wall above: it slides left.
      {"up-left, wall above", 60, 80, 80, 20, 100, 100, -1.2374, -1.2374, 100, 100, -1.2374, 0},
      // An outer corner that only the diagonal meets: the vertical contact move runs from the
      // current position, where the way is open (2 steps), and vspeed stops. From there the
      // horizontal motion would enter the block, so it moves to contact (1 step) and stops too.
      {"outer corner", 117, 117, 20, 20, 100, 100, 1.75, 1.75, 101, 102, 0, 0},
      // Already inside a wall: nothing moves, every speed whose target overlaps stops.
      {"inside", 90, 90, 40, 40, 100, 100, 1.75, -1.75, 100, 100, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CInstance* wall = Wall(c.wx, c.wy, c.ww, c.wh);
    player->SetPosition(c.px, c.py);
    Speeds(c.hspeed, c.vspeed);
    EXPECT_EQ(Run("scr_check_collisions"), 0);
    EXPECT_EQ(player->x, c.x);
    EXPECT_EQ(player->y, c.y);
    EXPECT_FLOAT_EQ(player->hspeed, static_cast<float>(c.hafter));
    EXPECT_FLOAT_EQ(player->vspeed, static_cast<float>(c.vafter));
    game.Call("instance_destroy", {wall->id});
  }
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(WallCheckTest, SpeedsOfZeroTestNothing) {
  Wall(90, 90, 40, 40);  // the character stands inside it
  game.StandIn("place_free");
  game.StandIn("move_contact_solid");
  Speeds(0, 0);
  Run("scr_check_collisions");
  EXPECT_TRUE(game.Calls("place_free").empty());
  EXPECT_TRUE(game.Calls("move_contact_solid").empty());
  EXPECT_EQ(player->x, 100);
  EXPECT_EQ(player->y, 100);
}

// The horizontal test is at (x + hspeed, y); the vertical at the diagonal target with x and
// hspeed as the horizontal test left them.
TEST_F(WallCheckTest, TheTestPositionsAndContactMoves) {
  game.StandIn("place_free", [](const std::vector<Value>&) { return Value(0); });
  game.StandIn("move_contact_solid");
  Speeds(-1.5, 2.25);
  Run("scr_check_collisions");
  const std::vector<StandInCall> tests = game.Calls("place_free");
  ASSERT_EQ(tests.size(), 2u);
  EXPECT_EQ(tests[0].arguments[0].real(), 98.5);
  EXPECT_EQ(tests[0].arguments[1].real(), 100);
  EXPECT_EQ(tests[1].arguments[0].real(), 100) << "hspeed is 0 by then";
  EXPECT_EQ(tests[1].arguments[1].real(), 102.25);
  const std::vector<StandInCall> moves = game.Calls("move_contact_solid");
  ASSERT_EQ(moves.size(), 2u);
  EXPECT_EQ(moves[0].arguments[0].real(), 180);
  EXPECT_EQ(moves[0].arguments[1].real(), 1.5);
  EXPECT_EQ(moves[1].arguments[0].real(), 270);
  EXPECT_EQ(moves[1].arguments[1].real(), 2.25);
  Speeds(1, -3);
  Run("scr_check_collisions");
  const std::vector<StandInCall> more = game.Calls("move_contact_solid");
  ASSERT_EQ(more.size(), 4u);
  EXPECT_EQ(more[2].arguments[0].real(), 0);
  EXPECT_EQ(more[2].arguments[1].real(), 1);
  EXPECT_EQ(more[3].arguments[0].real(), 90);
  EXPECT_EQ(more[3].arguments[1].real(), 3);
}

// Walking diagonally into the outer corner of a block, whichever of its four corners: the vertical
// contact move runs from where the character stands, and the horizontal motion that follows from
// there stops at contact too; no step ends inside the block, and the character slides on along
// the block's side.
TEST_F(WallCheckTest, ADiagonalIntoAnOuterCornerNeverEntersTheBlock) {
  struct Case {
    const char* name;
    float px, py;  // the character's start, diagonally off one corner of the block
    std::set<int> keys;
    float dx;      // the held horizontal direction
  };
  // The block covers x and y from 117 to 136.
  const Case cases[] = {
      {"down-right", 100, 100, {kRight, kDown}, 1},
      {"down-left", 138, 100, {kLeft, kDown}, -1},
      {"up-right", 100, 138, {kRight, kUp}, 1},
      {"up-left", 138, 138, {kLeft, kUp}, -1},
  };
  CInstance* block = Wall(117, 117, 20, 20);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    player->SetPosition(c.px, c.py);
    Hold(c.keys);
    for (int step = 0; step < 6; ++step) {
      Step();
      ASSERT_TRUE(Instance_PlaceFree(player, player->x, player->y))
          << "step " << step << " ends inside the block at " << player->x << ", " << player->y;
    }
    EXPECT_FALSE(Instance_PlaceFree(player, player->x + 2 * c.dx, player->y)) << "it slides along the block's side";
    Hold({});
    Step();
  }
  EXPECT_EQ(game.LastError(), "");
  game.Call("instance_destroy", {block->id});
}

// Random blocks about the character, random starts clear of them (whole and fractional) and random
// speeds, the eight walking directions among them: wherever the check leaves the character, the
// motion it leaves never carries the character into a block.
TEST_F(WallCheckTest, NoMotionLeftByTheCheckEndsInsideABlock) {
  std::mt19937 rng(99);
  std::uniform_real_distribution<float> place(60, 140), size(1, 30), speed(-3.5f, 3.5f), part(0, 1);
  int checked = 0;
  for (int trial = 0; trial < 6000; ++trial) {
    std::vector<CInstance*> blocks;
    for (int n = 1 + static_cast<int>(rng() % 4); n > 0; --n) {
      float bx = place(rng), by = place(rng);
      if (rng() % 2 == 0) {
        bx = std::floor(bx);
        by = std::floor(by);
      }
      blocks.push_back(Wall(bx, by, std::floor(size(rng)) + (rng() % 3 == 0 ? part(rng) : 0), std::floor(size(rng))));
    }
    float px = 90 + 20 * part(rng), py = 90 + 20 * part(rng);
    if (rng() % 2 == 0) {
      px = std::floor(px);
      py = std::floor(py);
    }
    player->SetPosition(px, py);
    if (Instance_PlaceFree(player, px, py)) {
      double h = speed(rng), v = speed(rng);
      if (rng() % 4 == 0) h = 0;
      if (rng() % 4 == 0) v = 0;
      if (rng() % 3 == 0) {
        const double angle = static_cast<double>(rng() % 8) * 45 * M_PI / 180;
        h = 1.75 * std::cos(angle);
        v = -1.75 * std::sin(angle);
      }
      Speeds(h, v);
      Run("scr_check_collisions");
      ++checked;
      ASSERT_TRUE(Instance_PlaceFree(player, player->x, player->y) &&
                  Instance_PlaceFree(player, player->x + player->hspeed, player->y + player->vspeed))
          << "trial " << trial << ": from " << px << ", " << py << " at " << h << ", " << v << " it stands at "
          << player->x << ", " << player->y << " moving " << player->hspeed << ", " << player->vspeed;
    }
    for (CInstance* block : blocks) game.Call("instance_destroy", {block->id});
  }
  EXPECT_GT(checked, 3000);
  EXPECT_EQ(game.LastError(), "");
}

class HidingTest : public MovementGameTest {
 protected:
  void SetUp() override { LoadMovementGame(); }
};

TEST_F(HidingTest, ShadowHidesSmokeOnlyShows) {
  struct Case {
    const char* name;
    bool shadow, smoke;
    double hidden, alpha, depth;
  };
  // Before each run: hidden 0.5, alpha 0.3, depth 55, so that every value written shows.
  const Case cases[] = {
      {"shadow", true, false, 1, 0.6, 55},
      {"smoke", false, true, 0, 0.8, -14997},
      {"both", true, true, 1, 0.6, -14997},
      {"neither", false, false, 0, 1, 55},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<CInstance*> areas;
    if (c.shadow) areas.push_back(Area("obj_shadow", 90, 90, 40, 40));
    if (c.smoke) areas.push_back(Area("obj_smoke_new", 80, 80, 30, 30));
    game.Set(player, "hidden", 0.5);
    player->SetImageAlpha(0.3f);
    player->depth = 55;
    EXPECT_EQ(Run("scr_check_hidden"), 0);
    EXPECT_EQ(Var(player, "hidden"), c.hidden);
    EXPECT_FLOAT_EQ(player->image_alpha, static_cast<float>(c.alpha));
    EXPECT_EQ(player->depth, c.depth);
    for (CInstance* a : areas) game.Call("instance_destroy", {a->id});
  }
}

TEST_F(HidingTest, OutsideAMissionNothingChangesEvenInAShadow) {
  Area("obj_shadow", 90, 90, 40, 40);
  Area("obj_smoke_new", 90, 90, 40, 40);
  for (double inMission : {0.0, 2.0, 0.99}) {
    game.SetGlobal("in_mission", inMission);
    game.Set(player, "hidden", 0);
    player->SetImageAlpha(0.3f);
    player->depth = 55;
    Run("scr_check_hidden");
    EXPECT_EQ(Var(player, "hidden"), 0) << inMission;
    EXPECT_FLOAT_EQ(player->image_alpha, 0.3f);
    EXPECT_EQ(player->depth, 55);
  }
  game.SetGlobal("in_mission", 1.000001);
  Run("scr_check_hidden");
  EXPECT_EQ(Var(player, "hidden"), 1) << "1 within the runtime's tolerance";
}

// Through whole steps (the player's End Step runs the check): leaving the shadow shows the
// character again, and the base's Step puts the depth back after smoke.
TEST_F(HidingTest, LeavingTheShadowShowsTheCharacterAgain) {
  Area("obj_shadow", 90, 90, 40, 40);
  Step();
  EXPECT_EQ(Var(player, "hidden"), 1);
  EXPECT_EQ(Global("PlayerHidden"), 1);
  EXPECT_FLOAT_EQ(player->image_alpha, 0.6f);
  player->SetPosition(300, 300);
  Step();
  EXPECT_EQ(Var(player, "hidden"), 0);
  EXPECT_EQ(Global("PlayerHidden"), 0);
  EXPECT_FLOAT_EQ(player->image_alpha, 1.0f);
  CInstance* smoke = Area("obj_smoke_new", 290, 290, 40, 40);
  Step();
  EXPECT_EQ(player->depth, -14997);
  game.Call("instance_destroy", {smoke->id});
  Step();
  EXPECT_EQ(player->depth, -300) << "depth = -y again";
}

}  // namespace
}  // namespace xyl::test
