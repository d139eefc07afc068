// The pieces around the walls: the inner block's corners, the bullet block that follows a crate,
// and the two shadow spawners.
#include "game/level/LevelGame.h"

namespace xyl::test {
namespace {

// Each test loads the level game, places instances, runs whole frames and reads their variables
// back. Scales and creators are written after Create and before the first Frame, so the results
// show what the objects read in their frame events.
class InnerBulletSpawnersTest : public LevelGameTest {};

TEST_F(InnerBulletSpawnersTest, TheInnerBlockOfAWallTakesItsExactCornersInItsFirstStep) {
  LoadLevelGame();
  // A wall at (100, 200) puts its inner block one pixel in, at (101, 201). The scale 30/32 makes
  // it 30 pixels wide, so its far corners lie at 101 + 30 = 131 and 201 + 30 = 231.
  game.Create("obj_collision_block_auto", 100, 200);
  Frame();
  CInstance* inner = Only("obj_collision_block_inner");
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(Real(inner, "x"), 101);
  EXPECT_EQ(Real(inner, "y"), 201);
  EXPECT_EQ(Real(inner, "image_xscale"), 30.0 / 32);
  EXPECT_EQ(Real(inner, "image_yscale"), 30.0 / 32);
  Frame();
  const struct {
    const char* name;
    double value;
  } corners[] = {{"tl_x", 100.9999}, {"tl_y", 200.9999}, {"tr_x", 131}, {"tr_y", 200.9999},
                 {"bl_x", 101},      {"bl_y", 231},      {"br_x", 131}, {"br_y", 231}};
  for (const auto& c : corners) EXPECT_NEAR(Real(inner, c.name), c.value, 1e-9) << c.name;
  EXPECT_EQ(Real(inner, "depth"), -9999);
  EXPECT_EQ(Real(inner, "update_variables"), 0);
  // A second computation would give a right edge of 330 here, so 131 proves that the corners are
  // fixed after the first.
  S(inner, "x", 300);
  Frame();
  EXPECT_EQ(Real(inner, "tr_x"), 131) << "never computed again";
}

TEST_F(InnerBulletSpawnersTest, ABulletBlockFollowsItsCreatorAndStaysWhenTheCreatorIsGone) {
  LoadLevelGame();
  CInstance* crate = game.Create("obj_item_parent", 400, 300);
  CInstance* block = game.Create("obj_bullet_collision_block", 10, 10, "bullet_collisions");
  EXPECT_EQ(Real(block, "creator"), -4);
  S(block, "creator", Value(crate->id));
  Frame();
  // The block stands 16 pixels up and left of its creator: 400 - 16 = 384 and 300 - 16 = 284. Its
  // depth is -y - 1000 from the y it had before moving, here 10, and it catches up with 284 a
  // frame later.
  EXPECT_EQ(Real(block, "x"), 384);
  EXPECT_EQ(Real(block, "y"), 284);
  EXPECT_EQ(Real(block, "depth"), -1010) << "the depth is taken before the move";
  S(crate, "x", 500);
  Frame();
  EXPECT_EQ(Real(block, "x"), 484);
  EXPECT_EQ(Real(block, "depth"), -284 - 1000);
  // The block still holds the id of the crate that is gone, so its step must cope with a missing
  // creator, without an error and without moving.
  game.Call("instance_destroy", {Value(crate->id)});
  Frame(2);
  EXPECT_EQ(Real(block, "x"), 484);
  EXPECT_EQ(Real(block, "y"), 284);
  EXPECT_EQ(game.LastError(), "");
  CInstance* wall = game.Create("obj_bullet_collision_block", 50, 60, "bullet_collisions");
  Frame();
  EXPECT_EQ(Real(wall, "x"), 50) << "a wall's bullet block never moves";
}

TEST_F(InnerBulletSpawnersTest, TheSpawnersBuildOneShadowArea) {
  LoadLevelGame();
  CInstance* spawner = game.Create("obj_shadow_spawner", 100, 100);
  S(spawner, "image_xscale", 2);
  EXPECT_EQ(Real(spawner, "spawn"), 1);
  Frame();
  CInstance* area = Only("obj_shadow");
  ASSERT_NE(area, nullptr);
  // The area reaches 12 pixels past the spawner on each side: 100 - 12 = 88, and with a 32-pixel
  // base, 2 * 32 + 24 = 88 wide and 32 + 24 = 56 high.
  const Rect r = RectOf(area);
  EXPECT_EQ(r.left, 88);
  EXPECT_EQ(r.top, 88);
  EXPECT_NEAR(r.width, 88, 1e-9);
  EXPECT_NEAR(r.height, 56, 1e-9);
  EXPECT_EQ(Real(area, "surf"), 0);
  EXPECT_EQ(Real(spawner, "spawn"), 0);
  // With the first area gone and its spawner spent, the area found below must come from the exact
  // spawner, which adds no margin.
  game.Call("instance_destroy", {Value(area->id)});
  CInstance* exact = game.Create("obj_shadow_spawner_exact", 300, 40);
  S(exact, "image_xscale", 2);
  Frame(2);
  area = Only("obj_shadow");
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(Real(area, "x"), 300);
  EXPECT_EQ(Real(area, "y"), 40);
  EXPECT_EQ(Real(area, "image_xscale"), 2);
  EXPECT_EQ(Real(area, "image_yscale"), 1);
  EXPECT_EQ(Real(area, "surf"), 0);
  EXPECT_EQ(game.Instances("obj_shadow").size(), 1u) << "built once";
}

}  // namespace
}  // namespace xyl::test
