// scr_investigate sends an enemy along a grid path to its investigation point, facing the point
// in a straight line; scr_find_player_hitbox stores the player hitbox's centre and its corners 3
// pixels inside the box of sprite 66.
#include <string>
#include <vector>

#include "game/enemies/SignalsGame.h"

namespace xyl::test {
namespace {

class InvestigateTest : public SignalsGameTest {};

// A wall of grid cells straight above the enemy: the path leads sideways around it, the enemy
// faces straight up all the same.
TEST_F(InvestigateTest, TheEnemyWalksItsGridPathFacingThePointInAStraightLine) {
  LoadSignalsGame();
  CInstance* e = game.Create("obj_enemy_melee_t2_thug", 104, 200);
  const Value grid = game.Get(e, "grid");
  game.Call("mp_grid_add_rectangle", {grid, 64, 120, 160, 150});
  game.Set(e, "investigate_x", 104);
  game.Set(e, "investigate_y", 56);
  game.RunScript("scr_investigate", {}, e);
  EXPECT_EQ(Var(e, "move_angle"), 90);
  const Value path = game.Get(e, "path");
  EXPECT_EQ(Builtin(e, "path_index"), path.real());
  EXPECT_EQ(Builtin(e, "path_speed"), 2.5) << "the tier 2 walking speed";
  EXPECT_NEAR(Builtin(e, "image_speed"), Var(e, "image_speed_def"), 1e-6);
  EXPECT_EQ(game.Call("path_get_kind", {path}).real(), 0);
  EXPECT_EQ(game.Call("path_get_precision", {path}).real(), 8);
  const int points = game.Call("path_get_number", {path}).int32();
  ASSERT_GE(points, 3) << "a way around the wall";
  EXPECT_EQ(game.Call("path_get_point_x", {path, points - 1}).real(), 104);
  EXPECT_EQ(game.Call("path_get_point_y", {path, points - 1}).real(), 56);
  bool sideways = false;
  for (int k = 0; k < points; ++k) sideways |= game.Call("path_get_point_x", {path, k}).real() != 104;
  EXPECT_TRUE(sideways);
}

// An enemy already on a path drops it for the new one.
TEST_F(InvestigateTest, AnEnemyOnAnotherPathDropsItForTheNewOne) {
  LoadSignalsGame();
  CInstance* e = game.Create("obj_enemy_parent", 100, 100);
  const Value other = game.Call("path_add");
  game.Call("path_add_point", {other, 100, 100, 100});
  game.Call("path_add_point", {other, 300, 100, 100});
  game.RunScript("ability_test_start_path", {other, 3, 0, 1}, e);
  ASSERT_EQ(Builtin(e, "path_index"), other.real());
  game.Set(e, "investigate_x", 40);
  game.Set(e, "investigate_y", 100);
  game.RunScript("scr_investigate", {}, e);
  EXPECT_EQ(Builtin(e, "path_index"), game.Get(e, "path").real());
  EXPECT_EQ(Var(e, "move_angle"), 180);
  game.Call("path_delete", {other});
}

class PlayerHitboxPointsTest : public SignalsGameTest {};

// A hitbox sprite whose box ends at (16, 32), the hitbox at (200, 100).
TEST_F(PlayerHitboxPointsTest, TheCentreAndTheFourCornersThreePixelsInside) {
  game.StandIn("sprite_get_bbox_right",
               [](const std::vector<Value>& a) { return Value(a[0].real() == 66 ? 16 : -1); });
  game.StandIn("sprite_get_bbox_bottom",
               [](const std::vector<Value>& a) { return Value(a[0].real() == 66 ? 32 : -1); });
  LoadSignalsGame();
  game.Create("obj_player_hitbox_dodor", 200, 100);
  game.Create("obj_player_hitbox_dodor", 500, 500);  // only the first counts
  for (const char* watcher : {"obj_enemy_parent", "obj_turret"}) {
    CInstance* e = game.Create(watcher, 10, 10);
    game.RunScript("scr_find_player_hitbox", {}, e);
    const std::vector<std::pair<const char*, double>> expected = {
        {"px", 200},    {"py", 100},    {"px_tl", 195}, {"py_tl", 87},  {"px_tr", 205},
        {"py_tr", 87},  {"px_bl", 195}, {"py_bl", 113}, {"px_br", 205}, {"py_br", 113}};
    for (const auto& [name, value] : expected) EXPECT_EQ(Var(e, name), value) << watcher << " " << name;
  }
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(PlayerHitboxPointsTest, WithNoPlayerHitboxTheRuntimeReportsTheMissingInstance) {
  LoadSignalsGame();
  CInstance* e = game.Create("obj_enemy_parent", 10, 10);
  game.RunScript("scr_find_player_hitbox", {}, e);
  EXPECT_NE(game.LastError().find("Unable to find any instance for object index"), std::string::npos)
      << game.LastError();
  EXPECT_NE(game.LastError().find("obj_player_hitbox_dodor"), std::string::npos);
}

}  // namespace
}  // namespace xyl::test
