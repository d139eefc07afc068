// The ability draw block and the blood marker, the shadow areas, the pipes and the tile animation
// objects.
#include "game/level/LevelGame.h"
#include "runner/Code/CompiledCode.h"

namespace xyl::test {
namespace {

// The tests place instances by hand and read either their variables or the recorded drawing calls,
// so what is drawn is checked by its arguments and not by pixels.
class MarkersShadowsTest : public LevelGameTest {};

// The same six names are used on the block and on the players, because the block writes its own
// values into the players' variables of the same name.
constexpr const char* kFlags[] = {"q_draw", "e_draw", "f_draw", "p_draw", "gun_draw", "menu_draw"};

TEST_F(MarkersShadowsTest, TheAbilityDrawBlockSwitchesOffEveryPlayersHudPartsForGood) {
  LoadLevelGame();
  CInstance* block = game.Create("obj_ability_draw_block", 100, 100);
  for (const char* flag : kFlags) EXPECT_EQ(Real(block, flag), 0) << flag;
  CInstance* walker = game.Create("obj_dodor", 110, 110);
  CInstance* elsewhere = game.Create("obj_ziv", 900, 900);
  // Both players start with every flag at 1, so a 0 after the frame must have been written by the
  // block. One of them touching the block is enough to change both.
  for (CInstance* p : {walker, elsewhere}) {
    for (const char* flag : kFlags) S(p, flag, 1);
  }
  Frame();
  for (const char* flag : kFlags) {
    EXPECT_EQ(Real(walker, flag), 0) << flag;
    EXPECT_EQ(Real(elsewhere, flag), 0) << flag << ": every player";
  }
  S(walker, "x", 600);
  Frame(3);
  for (const char* flag : kFlags) EXPECT_EQ(Real(walker, flag), 0) << flag << ": nothing puts it back";
  // With its own values (room creation code), the block writes those.
  S(block, "gun_draw", 1);
  // Stepping back onto the block makes it write again. The block's gun_draw is now 1 and its
  // menu_draw still 0, and the far player gets exactly these, so the block copies its values and
  // does not simply clear the flags.
  S(walker, "x", 110);
  Frame();
  EXPECT_EQ(Real(elsewhere, "gun_draw"), 1);
  EXPECT_EQ(Real(elsewhere, "menu_draw"), 0);
}

TEST_F(MarkersShadowsTest, TheBloodMarkerKeepsItsSmokeFlag) {
  LoadLevelGame();
  CInstance* marker = game.Create("obj_blood_collision1", 100, 100);
  EXPECT_EQ(Real(marker, "hidden"), 0);
  EXPECT_EQ(Real(marker, "invisible"), 0);
  Frame();
  EXPECT_EQ(Real(marker, "in_smoke"), 0) << "no smoke in the room";
  CInstance* smoke = game.Create("obj_smoke_new", 400, 400);
  Frame();
  EXPECT_EQ(Real(marker, "in_smoke"), 0) << "smoke elsewhere";
  // Moving the smoke to (90, 90) lays it over the marker at (100, 100). The two checks before it
  // rule out a flag that is set merely because smoke exists.
  S(smoke, "x", 90);
  S(smoke, "y", 90);
  Frame();
  EXPECT_EQ(Real(marker, "in_smoke"), 1);
}

// The hidden test itself belongs to the player states; this checks the marker's use of it once
// it is there.
TEST_F(MarkersShadowsTest, TheBloodMarkerIsHiddenInAShadowAreaLikeThePlayer) {
  // The script is looked up by name at run time, so a build without it skips this test and does
  // not fail it.
  if (CompiledCode_Find("xyl_Script_scr_check_hidden") == nullptr) GTEST_SKIP() << "the hidden test is not built here";
  LoadLevelGame();
  CInstance* marker = game.Create("obj_blood_collision1", 100, 100);
  game.Create("obj_shadow", 96, 96, "collisions");
  Frame();
  EXPECT_EQ(Real(marker, "hidden"), 1);
  EXPECT_FLOAT_EQ(Real(marker, "image_alpha"), 0.6);  // a single-precision built-in
}

TEST_F(MarkersShadowsTest, AStaticShadowAreaIsNeverDrawnYetHides) {
  LoadLevelGame();
  CInstance* fixed = game.Create("obj_shadow", 100, 100, "collisions");
  EXPECT_EQ(Real(fixed, "surf"), -1);
  EXPECT_EQ(Real(fixed, "creator"), -4);
  CInstance* zero = game.Create("obj_shadow", 300, 100, "collisions");
  S(zero, "surf", 0);
  // An area that followed this crate would land 28 pixels up and left of it, at (22, 22), so an x
  // that stays 300 shows that a creator alone does not move an area.
  S(zero, "creator", V(game.Create("obj_item_parent", 50, 50), "id"));
  Frame(5);
  EXPECT_EQ(CallCount("draw_sprite_ext"), 0u);
  EXPECT_EQ(Real(zero, "x"), 300) << "only surf 1 follows";
  // What the hidden test asks of a character standing there.
  EXPECT_EQ(game.Call("instance_position", {104, 104, game.ObjectIndex("obj_shadow")}).real(), Value(fixed->id).real());
}

TEST_F(MarkersShadowsTest, AFollowingAreaStandsOffItsCreatorAndStaysHidingWhenItGoes) {
  LoadLevelGame();
  CInstance* crate = game.Create("obj_item_parent", 200, 300);
  CInstance* area = game.Create("obj_shadow", 0, 0, "collisions");
  S(area, "surf", 1);
  S(area, "creator", Value(crate->id));
  S(area, "image_xscale", 4);
  Frame();
  // The area stands 28 pixels up and left of its creator: 200 - 28 = 172 and 300 - 28 = 272.
  EXPECT_EQ(Real(area, "x"), 172);
  EXPECT_EQ(Real(area, "y"), 272);
  ASSERT_EQ(CallCount("draw_sprite_ext"), 1u);
  const StandInCall draw = game.Calls("draw_sprite_ext")[0];
  // These are the arguments of draw_sprite_ext in order: sprite, frame 0, the position after the
  // move, the scales 4 and 1, no rotation, black, and alpha 0.3.
  const double want[] = {V(area, "sprite_index").real(), 0, 172, 272, 4, 1, 0, 0, 0.3};
  for (size_t k = 0; k < std::size(want); ++k) EXPECT_EQ(draw.arguments[k].real(), want[k]) << k;
  game.Call("instance_destroy", {Value(crate->id)});
  Frame(3);
  EXPECT_EQ(Real(area, "x"), 172);
  EXPECT_EQ(CallCount("draw_sprite_ext"), 1u) << "undrawn once the creator is gone";
  // The point (180, 280) is inside the area left at (172, 272). A result of -4, GameMaker's
  // `noone`, would mean that the area went with its creator.
  EXPECT_NE(game.Call("instance_position", {180, 280, game.ObjectIndex("obj_shadow")}).real(), -4) << "still an area";
}

TEST_F(MarkersShadowsTest, TheWarehouseDoorShadowKeepsInFront) {
  LoadLevelGame();
  CInstance* s = game.Create("obj_warehouse_door_shadow", 10, 250);
  Frame();
  // The depth is -y - 1000, so y 250 gives -1250.
  EXPECT_EQ(Real(s, "depth"), -1250);
}

TEST_F(MarkersShadowsTest, PipesDrawInFrontWithTheDrawingAlphaAtOne) {
  LoadLevelGame();
  CInstance* pipe = game.Create("obj_warehouse_pipe_fade", 10, 20);
  S(pipe, "image_alpha", 0.4);
  Frame();
  EXPECT_EQ(Real(pipe, "depth"), -15998);
  ASSERT_EQ(CallCount("draw_set_alpha"), 1u);
  EXPECT_EQ(game.Calls("draw_set_alpha")[0].arguments[0].real(), 1);
  EXPECT_EQ(CallCount("draw_self"), 1u);
  EXPECT_NEAR(Real(pipe, "image_alpha"), 0.4, 1e-6) << "the piece keeps its own alpha";
}

TEST_F(MarkersShadowsTest, TileAnimationsTakeTheirLayersDepthOnceAtCreate) {
  LoadLevelGame();
  CInstance* bee = game.Create("obj_tile_bee", 0, 0);
  CInstance* facility = game.Create("obj_tile_bk_facility_1", 0, 0);
  EXPECT_EQ(Real(bee, "depth"), game.Call("layer_get_depth", {"tile_walls3"}).real());
  EXPECT_EQ(Real(facility, "depth"), game.Call("layer_get_depth", {"tile_walls4"}).real());
  const double before = Real(bee, "depth");
  // The layer's depth changes after Create. If the object read it again each frame, its own depth
  // would become 12345.
  game.Call("layer_depth", {game.Call("layer_get_id", {"tile_walls3"}), 12345});
  Frame();
  EXPECT_EQ(Real(bee, "depth"), before);
}

TEST_F(MarkersShadowsTest, WithoutTheLayerATileAnimationTakesDepthMinusOne) {
  // The room is loaded without the tile_walls layers, so the depth lookup has no layer to find and
  // the objects fall back to -1.
  LoadLevelGame({"Instances"});
  CInstance* bee = game.Create("obj_tile_animation", 0, 0);
  CInstance* parent = game.Create("obj_tile_anim_parent", 0, 0);
  EXPECT_EQ(Real(bee, "depth"), -1);
  EXPECT_EQ(Real(parent, "depth"), -1);
}

}  // namespace
}  // namespace xyl::test
