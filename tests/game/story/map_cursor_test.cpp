// The map cursor's eased speed along its path, its hold while hidden and its trail lists.
#include <gtest/gtest.h>

#include <cmath>

#include "game/story/StoryGame.h"

namespace xyl::test {
namespace {

// Each test reads the speed the cursor's Step event leaves in path_speed, or the lists it keeps,
// on a freshly loaded story.
class MapCursorTest : public StoryGameTest {
 protected:
  void SetUp() override { LoadStory(); }
  // Path variables go through the game's own variable_instance_get and variable_instance_set,
  // addressed by instance id.
  double Builtin(CInstance* i, const char* name) {
    return game.Call("variable_instance_get", {B(i, "id"), name}).real();
  }
  void SetBuiltin(CInstance* i, const char* name, double v) {
    game.Call("variable_instance_set", {B(i, "id"), name, v});
  }
};

TEST_F(MapCursorTest, SpeedIsSlowAtBothEndsAndFastestHalfWay) {
  // The squares of the speeds are 0.025, 1.025 and 2.025, mirrored around position 0.5, so the
  // cursor still moves at either end.
  const std::pair<double, double> table[] = {
      {0, std::sqrt(0.025)}, {0.25, std::sqrt(1.025)}, {0.5, std::sqrt(2.025)}, {0.75, std::sqrt(1.025)},
      {1, std::sqrt(0.025)},
  };
  CInstance* cursor = game.Create("obj_map_cursor", 40, 50);
  for (const auto& [position, speed] : table) {
    SetBuiltin(cursor, "path_position", position);
    game.RunEvent(cursor, EVENT_STEP, 0);
    EXPECT_NEAR(Builtin(cursor, "path_speed"), speed, 1e-6) << "at " << position;
  }
  // One cursor runs through the whole table, so this flag depends on the row for position 1.
  EXPECT_EQ(V(cursor, "arrived_at_destination"), 1) << "position 1 was reached";
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(MapCursorTest, AHiddenCursorKeepsItsLastSpeedUntilItIsShownAgain) {
  CInstance* cursor = game.Create("obj_map_cursor");
  // 3 lies above the table's peak of about 1.42, so finding it again proves the Step left the
  // speed alone.
  SetBuiltin(cursor, "path_speed", 3);
  SetB(cursor, "visible", 0);
  SetBuiltin(cursor, "path_position", 0.5);
  game.RunEvent(cursor, EVENT_STEP, 0);
  EXPECT_EQ(Builtin(cursor, "path_speed"), 3);
  EXPECT_EQ(V(cursor, "arrived_at_destination"), 0);
  SetB(cursor, "visible", 1);
  game.RunEvent(cursor, EVENT_STEP, 0);
  EXPECT_NEAR(Builtin(cursor, "path_speed"), std::sqrt(2.025), 1e-6);
}

TEST_F(MapCursorTest, WithoutAPathItCreepsAtTheEndSpeedAndStaysPut) {
  CInstance* cursor = game.Create("obj_map_cursor", 40, 50);
  game.Step(5);
  // About 0.158, the same speed as at position 0.
  EXPECT_NEAR(Builtin(cursor, "path_speed"), std::sqrt(0.025), 1e-6);
  EXPECT_EQ(B(cursor, "x").real(), 40);
  EXPECT_EQ(B(cursor, "y").real(), 50);
  EXPECT_EQ(game.LastError(), "");
}

// The trail lists start at the creation point, grow each End Step and go with the cursor.
TEST_F(MapCursorTest, TheTrailListsGrowEachStepAndAreFreedWithTheCursor) {
  CInstance* cursor = game.Create("obj_map_cursor", 40, 50);
  // The list handles are fetched first because they are still needed after the cursor is
  // destroyed.
  const Value xs = game.Get(cursor, "x_list");
  const Value ys = game.Get(cursor, "y_list");
  game.Step(3);
  // One creation point plus three steps; index 0 keeps the creation y, so new points go behind it.
  EXPECT_EQ(game.ListItems(xs).size(), 4u);
  EXPECT_EQ(game.ListItems(ys).at(0).real(), 50);
  game.Call("instance_destroy", {B(cursor, "id")});
  EXPECT_EQ(game.Call("ds_exists", {xs, 2}).real(), 0);
  EXPECT_EQ(game.Call("ds_exists", {ys, 2}).real(), 0);
}

}  // namespace
}  // namespace xyl::test
