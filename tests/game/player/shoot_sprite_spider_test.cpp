// Vudodu's shooting animation: the stick's gate, her arm places and lifts with the one-pixel
// shift, the arm frame kept in shoot_index, and the hand-over of the arm to her limb while she is
// cloaked (made once, then updated, every limb updated).
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "game/player/ShootGame.h"

namespace xyl::test {
namespace {

// Poses a shooter, runs one draw and compares what it recorded: the arm's sprite, place and
// rotation, and the order of the draw and shader calls. Shooter and Aim fix the shooter and its
// aim, Move gives it speeds and a walk frame, Draw runs the animation, and Sprites and Sequence
// read the record back. Uncloaked, the arm is checked as a drawn sprite; cloaked, the same arm is
// read from the variables of obj_spider_limb. The shooter stands at (100, 200), so an arm drawn at
// (102, 180) corresponds to a limb with x_shift 2 and y_shift 20.
class ShootSpriteSpiderTest : public ShootGameTest {};

TEST_F(ShootSpriteSpiderTest, HerArmTakesItsListPlaceAndLiftByQuarterSneakingAndWalk) {
  // x and y are room positions, while turn is what the rotation adds to the aim. The sum is
  // compared unwrapped: aiming at 270 with a turn of 90 expects 360, not 0.
  struct Row {
    double angle;
    int state;
    double h, v, legsFrame;
    int arm;
    double x, y, turn;
  };
  // Sprites 50 to 53 are the tall arms and 60 to 63 the sneaking ones, both in the order right,
  // up, left, down. The walk frame changes the height: running right expects y 177 at frame 2, but
  // 180, the standing height, at frame 8.
  const Row rows[] = {
      // Standing tall.
      {0, 0, 0, 0, 0, 50, 102, 180, 0},
      {90, 0, 0, 0, 0, 51, 102, 180, -90},
      {180, 0, 0, 0, 0, 52, 97, 180, 180},
      {270, 0, 0, 0, 0, 53, 96, 177, 90},
      // Running: the down arm shifts a pixel left.
      {270, 0, 0, 2, 0, 53, 95, 179, 90},
      {0, 0, 2, 0, 2, 50, 102, 177, 0},
      {90, 0, 0, -2, 2, 51, 102, 176, -90},
      {180, 0, -2, 0, 1, 52, 97, 178, 180},
      {0, 0, 2, 0, 8, 50, 102, 180, 0},
      // Sneaking: the sneaking arms everywhere; moving, the up arm shifts.
      {0, 3, 0, 0, 0, 60, 95, 182, 0},
      {90, 3, 0, 0, 0, 61, 106, 184, -90},
      {90, 3, 0, -2, 3, 61, 105, 181, -90},
      {180, 3, 0, 0, 0, 62, 104, 182, 180},
      {270, 3, 0, 0, 0, 63, 93, 183, 90},
      {270, 3, 0, 2, 2, 63, 93, 181, 90},
      {270, 3, 0, 2, 7, 63, 93, 182, 90},
      {0, 3, 2, 0, 5, 60, 95, 181, 0},
      {0, 3, 2, 0, 8, 60, 95, 182, 0},
      {180, 3, -2, 0, 0, 62, 104, 181, 180},
  };
  // One shooter serves all the rows, so each row sets aim, state, speeds and walk frame again; an
  // input left out would carry over from the row before.
  CInstance* p = Shooter(kShootSpider);
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.angle) + " state " + std::to_string(row.state) + " move " +
                 std::to_string(row.h) + "," + std::to_string(row.v) + " frame " + std::to_string(row.legsFrame));
    Aim(p, row.angle);
    game.Set(p, "state", row.state);
    Move(p, row.h, row.v, row.legsFrame);
    Draw(p);
    const std::vector<SpriteDraw> arms = Sprites();
    ASSERT_EQ(arms.size(), 1u);
    EXPECT_EQ(arms[0].sprite, row.arm);
    EXPECT_FLOAT_EQ(arms[0].x, row.x);
    EXPECT_FLOAT_EQ(arms[0].y, row.y);
    EXPECT_DOUBLE_EQ(arms[0].angle, row.angle + row.turn);
    EXPECT_EQ(arms[0].colour, 16777215);
    EXPECT_EQ(Var(p, "shoot_angle_limb"), 0) << "uncloaked, the limb's angle is 0";
    // Aiming up, the arm is drawn before the body and so ends up behind it; in the other quarters
    // it lies on top. The shader is reset after the arm even when no hit shader was set.
    const std::vector<std::string> order =
        row.angle == 90 ? std::vector<std::string>{"draw_sprite_ext", "shader_reset", "draw_self"}
                        : std::vector<std::string>{"draw_self", "draw_sprite_ext", "shader_reset"};
    EXPECT_EQ(Sequence(), order);
  }
  EXPECT_EQ(Var(p, "attack_speed"), 15);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(ShootSpriteSpiderTest, TheStickAimsOnlyWhileAttacking) {
  CInstance* p = Shooter(kShootSpider, 123);
  Draw(p);
  EXPECT_EQ(Angle(p), 123);
  // With the stick no longer attacking, the aim comes from the mouse. It is measured from (100,
  // 175), which is 25 pixels above the shooter's own position.
  const auto [mx, my] = MouseAt(40, 30);
  game.Set(p, "stick_attack", 0);
  Draw(p);
  EXPECT_EQ(Var(p, "mousex"), mx);
  EXPECT_EQ(Angle(p), game.Call("point_direction", {100, 175, mx, my}).real());
}

TEST_F(ShootSpriteSpiderTest, TheArmFrameIsKeptForTheLimb) {
  CInstance* p = Shooter(kShootSpider);
  game.Set(p, "shoot_sprite_speed", 1);
  // With a speed of 1 the frame is the index itself with its fraction cut off, so 2.5 gives frame
  // 2 both in the drawn sprite and in shoot_index.
  for (double index : {0.0, 1.0, 2.5, 3.0}) {
    game.Set(p, "shoot_sprite_index", index);
    Draw(p);
    EXPECT_EQ(Var(p, "shoot_index"), static_cast<int>(index));
    EXPECT_EQ(Sprites().at(0).frame, static_cast<int>(index));
  }
}

TEST_F(ShootSpriteSpiderTest, CloakedSheHandsTheArmToOneLimbAndUpdatesItAfterwards) {
  // An aim of 100 falls in the up quarter without being its exact middle, so the limb's angle of
  // 10 (100 - 90) shows that the aim itself is used and not the quarter's direction.
  CInstance* p = Shooter(kShootSpider, 100);
  game.Set(p, "invisible", 1);
  game.Set(p, "state", 3);
  game.Set(p, "hit", 1);
  Move(p, 0, -2, 3);
  Draw(p);
  EXPECT_TRUE(Sprites().empty());
  // The hit shader is still set and reset before the body, but no arm is drawn between the two
  // calls.
  EXPECT_EQ(Sequence(), (std::vector<std::string>{"shader 3", "shader_reset", "draw_self"}));
  EXPECT_EQ(Var(p, "shoot_angle_limb"), 10);
  ASSERT_EQ(game.Instances("obj_spider_limb").size(), 1u);
  CInstance* limb = game.Instances("obj_spider_limb")[0];
  EXPECT_EQ(game.LayerOf(limb), "Instances");
  EXPECT_FLOAT_EQ(limb->x, 100);
  EXPECT_FLOAT_EQ(limb->y, 200);
  EXPECT_EQ(Var(limb, "creator"), p->id);
  // The limb gets the id of the whole sprite list and picks its sprite with animation_index, so a
  // change of stance has to replace the list as well as the index.
  EXPECT_EQ(Var(limb, "sprite_index_list"), game.Get(p, "sprite_list_arm_sneak_shoot").real());
  // Sneaking and moving up: the shifted arm, lifted by 3.
  EXPECT_EQ(Var(limb, "x_shift"), 5);
  // At rest the sneaking up arm is drawn at (106, 184), a shift of 6 and a lift of 16. Moving
  // takes one pixel off the shift and walk frame 3 adds 3 to the lift, which matches the drawn arm
  // at (105, 181).
  EXPECT_EQ(Var(limb, "y_shift"), 3 + 16);
  EXPECT_EQ(Var(limb, "animation_index"), 1);

  // Standing tall, aiming down: the same limb, reconfigured.
  game.Set(p, "state", 0);
  Aim(p, 300);
  Move(p, 0, 0, 0);
  Draw(p);
  ASSERT_EQ(game.Instances("obj_spider_limb").size(), 1u);
  // The down quarter adds 90 to the aim, and 300 + 90 stays 390 without being wrapped into one
  // turn.
  EXPECT_EQ(Var(p, "shoot_angle_limb"), 390);
  EXPECT_EQ(Var(limb, "sprite_index_list"), game.Get(p, "sprite_list_arm_shoot").real());
  EXPECT_EQ(Var(limb, "x_shift"), -4);
  EXPECT_EQ(Var(limb, "y_shift"), 23);
  EXPECT_EQ(Var(limb, "animation_index"), 3);

  // Two limbs: both follow.
  CInstance* second = game.Create("obj_spider_limb");
  Aim(p, 0);
  Draw(p);
  ASSERT_EQ(game.Instances("obj_spider_limb").size(), 2u);
  for (CInstance* l : {limb, second}) {
    EXPECT_EQ(Var(l, "x_shift"), 2);
    EXPECT_EQ(Var(l, "y_shift"), 20);
    EXPECT_EQ(Var(l, "animation_index"), 0);
  }
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(ShootSpriteSpiderTest, ACloakStateOtherThanOnOrOffDrawsNoArmAndLeavesTheLimb) {
  CInstance* p = Shooter(kShootSpider, 0);
  CInstance* limb = game.Create("obj_spider_limb");
  // 77 here and 55 below are marker values: the limb's shift has to survive the draw, while the
  // shooter's own limb angle has to be reset to 0.
  game.Set(limb, "x_shift", 77);
  game.Set(p, "invisible", 0.5);
  game.Set(p, "shoot_angle_limb", 55);
  Draw(p);
  EXPECT_TRUE(Sprites().empty());
  EXPECT_EQ(Sequence(), (std::vector<std::string>{"draw_self", "shader_reset"}));
  EXPECT_EQ(Var(limb, "x_shift"), 77);
  EXPECT_EQ(Var(p, "shoot_angle_limb"), 0);
  EXPECT_EQ(game.Instances("obj_spider_limb").size(), 1u);
}

// Cloaked, the limb must show the arm exactly as she would have drawn it: the same sprite, place
// and rotation, over random aims, gaits, walk frames and movements.
TEST_F(ShootSpriteSpiderTest, TheCloakedArmGoesWhereTheDrawnArmWould) {
  CInstance* p = Shooter(kShootSpider, 0);
  // The fixed seed repeats the same sequence of cases on every run with the same standard library,
  // so the iteration number in the trace is enough to find a failing case again.
  std::mt19937 rng(23);
  // The range reaches a quarter turn beyond 0 and 360, so aims that need wrapping are covered too.
  std::uniform_real_distribution<double> angleOf(-90, 450);
  std::uniform_int_distribution<int> pick(0, 1000);
  const double speeds[] = {-2, 0, 0, 2, 0.5};
  const int states[] = {0, 3, 5};
  for (int i = 0; i < 400; ++i) {
    // Every eighth case takes an exact multiple of 45, from 0 at i = 0 through 45 at i = 8 to 360
    // at i = 64. Random angles would hardly ever land exactly on a border between two quarters.
    const double angle = i % 8 == 0 ? 45.0 * (i / 8 % 9) : angleOf(rng);
    const double h = speeds[pick(rng) % 5];
    const double v = speeds[pick(rng) % 5];
    const double legsFrame = pick(rng) % 9 + (pick(rng) % 2) * 0.5;  // the legs sprites have 9 frames
    const int state = states[pick(rng) % 3];
    const int storedState = states[pick(rng) % 3];
    SCOPED_TRACE(std::to_string(i) + ": angle " + std::to_string(angle) + " speed " + std::to_string(h) + "," +
                 std::to_string(v) + " frame " + std::to_string(legsFrame) + " states " + std::to_string(state) +
                 "/" + std::to_string(storedState));
    Aim(p, angle);
    game.Set(p, "state", state);
    game.Set(p, "stored_state", storedState);
    game.Set(p, "shoot_sprite_index", pick(rng) % 19);
    // Adding 1 keeps the speed between 1 and 6, so the frame calculation does not divide by zero.
    game.Set(p, "shoot_sprite_speed", 1 + pick(rng) % 6);
    game.Set(p, "invisible", 0);
    Move(p, h, v, legsFrame);
    p->image_speed = 0.5f;
    Draw(p);
    const std::vector<SpriteDraw> drawn = Sprites();
    ASSERT_EQ(drawn.size(), 1u);
    const double legs = p->sprite_index;
    EXPECT_EQ(drawn[0].frame, Var(p, "shoot_index"));

    game.Set(p, "invisible", 1);
    // Speeds and walk frame are given again so that the cloaked draw starts from the same values
    // as the uncloaked one, whatever the first draw did to them.
    Move(p, h, v, legsFrame);
    Draw(p);
    EXPECT_TRUE(Sprites().empty());
    EXPECT_EQ(p->sprite_index, legs);
    // The first cloaked draw makes the limb and the later iterations update it, so the count stays
    // at one throughout the loop.
    ASSERT_EQ(game.Instances("obj_spider_limb").size(), 1u);
    CInstance* limb = game.Instances("obj_spider_limb")[0];
    // Looking the index up in the limb's list gives the actual sprite, which can then be compared
    // with the one drawn uncloaked.
    EXPECT_EQ(game.Call("ds_list_find_value", {game.Get(limb, "sprite_index_list"), game.Get(limb, "animation_index")})
                  .real(),
              drawn[0].sprite);
    EXPECT_FLOAT_EQ(100 + Var(limb, "x_shift"), drawn[0].x);
    // y_shift counts upwards while room y grows downwards, hence the subtraction: a lift of 20
    // gives y 180.
    EXPECT_FLOAT_EQ(200 - Var(limb, "y_shift"), drawn[0].y);
    EXPECT_NEAR(Var(p, "shoot_angle_limb"), drawn[0].angle, 1e-9);
  }
  EXPECT_EQ(game.LastError(), "");
}

}  // namespace
}  // namespace xyl::test
