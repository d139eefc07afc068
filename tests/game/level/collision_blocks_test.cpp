// The auto collision blocks: what each member builds at its first Step (inner block, bullet block,
// shadow area), where and how large, and the table's soft shadow.
#include <optional>
#include <string>
#include <vector>

#include "game/level/LevelGame.h"

namespace xyl::test {
namespace {

// Creates collision blocks in the level test game and measures the instances that appear around
// them. The table-driven test shares one loaded room between its rows: each row clears what the
// last one left, creates a block, changes its scale and flags, then runs a Frame so that the first
// Step builds from those values. The other two tests read variables straight after Create and the
// recorded draw calls. LoadLevelGame has to come first in each test, since it adds the objects and
// starts the game.
class CollisionBlocksTest : public LevelGameTest {};

struct Box {
  double left, top, width, height;
};

struct BlockCase {
  const char* what;
  const char* object;
  double xscale, yscale;
  int pillar;    // -1: left at its Create value
  int diagonal;  // -1: left at its Create value
  // An empty optional means no such piece may exist, which is not the same as a piece of zero
  // size: the "16 high" row still wants one bullet block, 32 wide and 0 high.
  std::optional<Box> inner, bullet, shadow;  // relative to the block's (x, y)
};

TEST_F(CollisionBlocksTest, EachMemberBuildsItsPiecesOnceInItsFirstStep) {
  // In the "wide wall" row, xscale 3 makes the block 96 wide: the inner block loses 1 pixel a side
  // (94), the bullet block keeps 96 and the shadow gains 12 a side (120). The pillar flag changes
  // the bullet block of a 32 high wall, but not that of a 64 high one.
  const std::vector<BlockCase> cases = {
      {"32 x 32 wall", "obj_collision_block_auto", 1, 1, -1, -1, Box{1, 1, 30, 30}, Box{0, -16, 32, 24}, Box{-12, -12, 56, 56}},
      {"pillar", "obj_collision_block_auto", 1, 1, 1, -1, Box{1, 1, 30, 30}, Box{0, -32, 32, 48}, Box{-12, -12, 56, 56}},
      {"64 high, not a pillar", "obj_collision_block_auto", 1, 2, 0, -1, Box{1, 1, 30, 62}, Box{0, -32, 32, 80}, Box{-12, -12, 56, 88}},
      {"64 high, a pillar", "obj_collision_block_auto", 1, 2, 1, -1, Box{1, 1, 30, 62}, Box{0, -32, 32, 80}, Box{-12, -12, 56, 88}},
      {"1.000001 counts as 1", "obj_collision_block_auto", 1, 1.000001, 0, -1, Box{1, 1, 30, 30}, Box{0, -16, 32, 24}, Box{-12, -12, 56, 56}},
      {"16 high", "obj_collision_block_auto", 1, 0.5, 0, -1, Box{1, 1, 30, 14}, Box{0, -16, 32, 0}, Box{-12, -12, 56, 40}},
      {"diagonal", "obj_collision_block_auto", 1, 1, -1, 1, Box{1, 1, 30, 30}, Box{0, -16, 32, 24}, std::nullopt},
      {"wide wall", "obj_collision_block_auto", 3, 1, -1, -1, Box{1, 1, 94, 30}, Box{0, -16, 96, 24}, Box{-12, -12, 120, 56}},
      {"bottom", "obj_collision_block_bottom_auto", 1, 1, -1, 1, Box{1, 1, 30, 30}, Box{0, 0, 32, 16}, Box{-12, -12, 56, 56}},
      {"table", "obj_collision_block_table_auto", 1, 1, -1, 1, Box{1, 1, 30, 30}, std::nullopt, Box{-12, -12, 56, 56}},
      {"no shadow", "obj_collision_block_auto_no_shadow", 1, 1, -1, -1, Box{1, 1, 30, 30}, Box{0, -16, 32, 16}, std::nullopt},
      {"low", "obj_low_collision_block_auto", 1, 1, -1, 1, std::nullopt, std::nullopt, Box{-12, -12, 56, 56}},
      {"low, plain", "obj_low_collision_block", 2, 1, -1, -1, std::nullopt, std::nullopt, Box{-12, -12, 88, 56}},
      {"low, no shadow", "obj_low_collision_block_auto_no_shadow", 1, 1, -1, -1, std::nullopt, std::nullopt, std::nullopt},
  };
  LoadLevelGame();
  const double bx = 160, by = 320;
  auto check = [&](const char* piece, const std::optional<Box>& want, const std::vector<CInstance*>& made) {
    if (!want) {
      EXPECT_TRUE(made.empty()) << piece;
      return;
    }
    // A failed ASSERT returns from this lambda only, so the row's other pieces are still checked.
    ASSERT_EQ(made.size(), 1u) << piece;
    const Rect r = RectOf(made[0]);
    EXPECT_NEAR(r.left, bx + want->left, 1e-4) << piece;
    EXPECT_NEAR(r.top, by + want->top, 1e-4) << piece;
    EXPECT_NEAR(r.width, want->width, 1e-3) << piece;
    // The 1.000001 row stretches 32 pixels by just 0.000032, well inside the tolerance, so it is
    // the bullet block's 24 against 80 that shows which height was taken.
    EXPECT_NEAR(r.height, want->height, 1e-3) << piece;
  };
  for (const BlockCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The checks count instances in the whole room, so a piece left from an earlier row would
    // break the expected count of one or none.
    for (const char* piece : {"obj_collision_block_inner", "obj_bullet_collision_block", "obj_shadow"}) {
      for (CInstance* i : game.Instances(piece)) game.Call("instance_destroy", {Value(i->id)});
    }
    // Every member descends from obj_collision_parent, the low ones too, so this one loop removes
    // whichever block the last row made.
    for (CInstance* i : game.Instances("obj_collision_parent")) game.Call("instance_destroy", {Value(i->id)});
    CInstance* block = game.Create(c.object, static_cast<float>(bx), static_cast<float>(by));
    // Scale and flags must be set before the first Frame, because later changes would come after
    // the pieces are built.
    S(block, "image_xscale", c.xscale);
    S(block, "image_yscale", c.yscale);
    if (c.pillar >= 0) S(block, "pillar", c.pillar);
    if (c.diagonal >= 0) S(block, "diagonal", c.diagonal);
    EXPECT_TRUE(game.Instances("obj_collision_block_inner").empty()) << "nothing is built at Create";
    Frame();
    check("inner", c.inner, game.Instances("obj_collision_block_inner"));
    check("bullet", c.bullet, game.Instances("obj_bullet_collision_block"));
    check("shadow", c.shadow, game.Instances("obj_shadow"));
    const bool builds = c.inner || c.bullet || c.shadow;
    // spawn starts at 1 and drops to 0 on building; the member that builds nothing keeps its 1.
    EXPECT_EQ(Real(block, "spawn"), builds ? 0 : 1);
    if (c.inner) {
      EXPECT_EQ(V(game.Instances("obj_collision_block_inner")[0], "creator").real(), Value(block->id).real());
    }
    if (c.shadow) {
      EXPECT_EQ(Real(game.Instances("obj_shadow")[0], "surf"), 0);
    }
    Frame(3);
    EXPECT_EQ(game.Instances("obj_collision_block_inner").size(), c.inner ? 1u : 0u) << "built once";
    EXPECT_EQ(game.Instances("obj_shadow").size(), c.shadow ? 1u : 0u) << "built once";
    if (c.shadow) {
      EXPECT_EQ(game.LayerOf(game.Instances("obj_shadow")[0]), "collisions");
    }
  }
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(CollisionBlocksTest, TheCreateValuesOfTheMembers) {
  LoadLevelGame();
  CInstance* wall = game.Create("obj_collision_block_auto", 0, 0);
  // Read without a Frame in between, as the first Step already clears spawn on a wall.
  for (const auto& [name, value] : std::vector<std::pair<const char*, double>>{
           {"spawn", 1}, {"pillar", 0}, {"sep", 1}, {"draw_shadow", 1}, {"diagonal", 0}, {"grid_add", 1}}) {
    EXPECT_EQ(Real(wall, name), value) << name;
  }
  CInstance* low = game.Create("obj_low_collision_block", 0, 0);
  EXPECT_EQ(Real(low, "spawn"), 1);
  EXPECT_EQ(Real(low, "grid_add"), 1) << "the parent's Create runs first";
}

TEST_F(CollisionBlocksTest, TheTableDrawsItsSoftShadowUnlessTold) {
  LoadLevelGame();
  CInstance* table = game.Create("obj_collision_block_table_auto", 48, 80);
  S(table, "image_xscale", 1.5);
  // A plain wall stands by as a control: Frame runs its Draw event too, yet it must add no call.
  game.Create("obj_collision_block_auto", 200, 80);
  Frame();
  const std::vector<StandInCall> draws = game.Calls("draw_sprite_ext");
  ASSERT_EQ(draws.size(), 1u) << "only the table draws";
  // The scales 3 and 2 are twice the table's own: 1.5 set above, and 1 left untouched.
  const std::vector<double> want = {871, 0, 48, 80, 3, 2, 0, 16777215, 0.5};
  ASSERT_EQ(draws[0].arguments.size(), want.size());
  for (size_t k = 0; k < want.size(); ++k) EXPECT_EQ(draws[0].arguments[k].real(), want[k]) << k;
  S(table, "draw_shadow", 0);
  Frame();
  // The call record keeps growing across frames, so a count still at 1 means the second Frame drew
  // nothing.
  EXPECT_EQ(game.Calls("draw_sprite_ext").size(), 1u) << "a table without draw_shadow draws nothing";
}

}  // namespace
}  // namespace xyl::test
