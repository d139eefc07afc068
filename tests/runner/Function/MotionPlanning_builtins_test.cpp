// The mp_* built-ins and planners against instances with collision masks in a running room.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Function/CollisionFixture.h"
#include "runner/Function/Function_MotionPlanning.h"
#include "runner/Motion/Motion.h"
#include "runner/Motion/MotionGrid.h"
#include "runner/Motion/MotionPlan.h"
#include "runner/Path/PathClass.h"
#include "runner/Path/PathTable.h"
#include "runner/Support/CDS_Grid.h"
#include "runner/Support/DS_Registry.h"
#include "testkit/ConsoleCapture.h"

// Drives the grid, linear and potential planners on instances placed by hand, checking return
// values, recorded path points and where the walker ends up. The fixture registers the built-ins,
// empties the path table, restores the potential settings and builds a room with a walker, a solid
// wall and a ghost that is not solid. Tests place instances with Walker, Wall or Make, then go
// through Call or Real, which look a built-in up by name and run it by index. Grids, paths and
// settings are global state shared with the runner, so SetUp and TearDown both reset paths and
// settings, and TearDown destroys the grids.
class MotionPlanningTest : public CollisionTest {
 protected:
  void SetUp() override {
    CollisionTest::SetUp();
    MotionPlanning_RegisterBuiltins();
    Path_ResetTable();
    MotionPlan_ResetPotentialSettings();
    datafile::ObjectDef wall = Obj("wall");
    wall.solid = true;
    // The order here fixes the object indices used throughout the tests: 0 is the walker, 1 the
    // wall and 2 the ghost.
    LoadAndBuild({Obj("walker"), wall, Obj("ghost")});
    // The sprite shared by most instances is 10 by 10 pixels and extends right and down from the
    // position, so a walker at x = 12 covers 12 to 21.
    block_ = AddBlock(10, 10);
    errors.SetDialogAnswer(0);  // go on after each reported error
  }
  void TearDown() override {
    Code_Function_Free();
    // Destroying the grids here lets a later test count on its first grid getting index 0.
    MPGrid_DestroyAll();
    Path_ResetTable();
    MotionPlan_ResetPotentialSettings();
    CollisionTest::TearDown();
  }

 public:
  // The result as the built-in left it (undefined when it set none).
  RValue Call(const char* name, CInstance* self, std::vector<double> args) {
    int index = -1;
    EXPECT_TRUE(Code_Function_Find(name, &index)) << name;
    // The vector gets its full size before pointers to its elements are taken. Growing it inside
    // the loop could move the values and leave the earlier pointers dangling.
    std::vector<RValue> values(args.size());
    std::vector<RValue*> pointers;
    for (size_t i = 0; i < args.size(); ++i) {
      RValue_InitUnset(&values[i]);
      RValue_SetReal(&values[i], args[i]);
      pointers.push_back(&values[i]);
    }
    RValue result;
    RValue_InitUnset(&result);
    // Presetting undefined lets a test tell a built-in that wrote no result from one that returned
    // 0.
    result.kind = VALUE_UNDEFINED;
    CallBuiltinByIndex(self, nullptr, &result, static_cast<int>(args.size()), index, pointers.data());
    return result;
  }
  double Real(const char* name, CInstance* self, std::vector<double> args) {
    RValue r = Call(name, self, std::move(args));
    // The kind is checked before the number is used, so a missing result fails the test instead of
    // passing as a leftover value.
    EXPECT_EQ(r.kind, VALUE_REAL) << name;
    return r.val;
  }
  CInstance* Walker(float x, float y) { return Make(0, x, y, block_); }
  // The value -2 stands for "use the shared block", since a default argument cannot name the
  // member block_.
  CInstance* Wall(float x, float y, int32_t sprite = -2) { return Make(1, x, y, sprite == -2 ? block_ : sprite); }
  double NewPath() { return Path_AddNew(); }

 protected:
  int32_t block_ = -1;
};

TEST_F(MotionPlanningTest, GridPathThroughTheBuiltins) {
  // Three by three cells of 32 pixels cover 0 to 95 each way, and the cell centres lie at 16, 48
  // and 80.
  const double grid = Real("mp_grid_create", nullptr, {0, 0, 3, 3, 32, 32});
  Call("mp_grid_add_cell", nullptr, {grid, 1, 0});
  const double path = NewPath();
  EXPECT_EQ(Real("mp_grid_path", nullptr, {grid, path, 16, 16, 80, 80, 1}), 1);
  const CPathClass* p = Path_Get(static_cast<int32_t>(path));
  // With cell (1, 0) blocked, the way goes down to (16, 48), diagonally to (48, 80) and right to
  // (80, 80). The direct diagonal from the first cell would cut the corner of the blocked one.
  ASSERT_EQ(p->GetPointCount(), 4);
  EXPECT_EQ(p->GetPoint(1).x, 16);
  EXPECT_EQ(p->GetPoint(1).y, 48);
  EXPECT_EQ(p->GetPoint(2).x, 48);
  EXPECT_EQ(p->GetPoint(2).y, 80);
  EXPECT_EQ(Real("mp_grid_get_cell", nullptr, {grid, 1, 0}), -1);
  // Column 3 lies outside the grid and reads as -1, the same answer as a blocked cell.
  EXPECT_EQ(Real("mp_grid_get_cell", nullptr, {grid, 3, 0}), -1);
  EXPECT_EQ(Real("mp_grid_get_cell", nullptr, {grid, 2, 2}), 0);
  EXPECT_EQ(Real("mp_grid_path", nullptr, {grid, path, 16, 16, 16, 16, 1}), 1);
  // The rectangle is given in pixels and blocks all nine cells, start and goal included, so no
  // path is found.
  Call("mp_grid_add_rectangle", nullptr, {grid, 0, 0, 95, 95});
  EXPECT_EQ(Real("mp_grid_path", nullptr, {grid, path, 16, 16, 80, 80, 1}), 0);
  // This rectangle ends at y = 31 and frees just the top row, which is why (2, 1) is still blocked
  // below.
  Call("mp_grid_clear_rectangle", nullptr, {grid, 0, 0, 95, 31});
  Call("mp_grid_clear_cell", nullptr, {grid, 2, 2});
  EXPECT_EQ(Real("mp_grid_get_cell", nullptr, {grid, 2, 0}), 0);
  EXPECT_EQ(Real("mp_grid_get_cell", nullptr, {grid, 2, 1}), -1);
  Call("mp_grid_clear_all", nullptr, {grid});
  EXPECT_EQ(Real("mp_grid_get_cell", nullptr, {grid, 2, 1}), 0);
  Call("mp_grid_destroy", nullptr, {grid});
  // A destroyed grid's index is still accepted: cells read as blocked and path searches return 0.
  EXPECT_EQ(Real("mp_grid_get_cell", nullptr, {grid, 0, 0}), -1);
  EXPECT_EQ(Real("mp_grid_path", nullptr, {grid, path, 16, 16, 16, 16, 1}), 0);
}

TEST_F(MotionPlanningTest, PathBuiltinsReportAMissingPathAndSetNoResult) {
  ConsoleCapture console;
  const double grid = Real("mp_grid_create", nullptr, {0, 0, 3, 3, 32, 32});
  CInstance* w = Walker(0, 0);
  // No path has been added in this test and SetUp emptied the table, so index 5 cannot exist.
  const std::vector<std::pair<const char*, std::vector<double>>> calls = {
      {"mp_grid_path", {grid, 5, 16, 16, 80, 80, 1}},
      {"mp_linear_path", {5, 10, 10, 2, 0}},
      {"mp_linear_path_object", {5, 10, 10, 2, 1}},
      {"mp_potential_path", {5, 10, 10, 2, 4, 0}},
      {"mp_potential_path_object", {5, 10, 10, 2, 4, 1}}};
  for (const auto& [name, args] : calls) {
    console.Clear();
    RValue r = Call(name, w, args);
    EXPECT_EQ(r.kind, VALUE_UNDEFINED) << name;
    EXPECT_NE(console.Main().find("Trying to assign to a non-existing path."), std::string::npos) << name;
  }
  EXPECT_EQ(w->x, 0);
  // The dialog answer chosen in SetUp lets the game go on, so none of the five reports may have
  // led to an exit.
  EXPECT_TRUE(errors.ExitCodes().empty());
}

TEST_F(MotionPlanningTest, CreateRefusesCellSizesThatWouldDivideByZero) {
  EXPECT_EQ(Real("mp_grid_create", nullptr, {0, 0, 3, 3, 0, 32}), -1);
  EXPECT_EQ(Real("mp_grid_create", nullptr, {0, 0, 3, 3, 32, -2}), -1);
  EXPECT_EQ(Real("mp_grid_get_cell", nullptr, {-1, 0, 0}), -1);
  Call("mp_grid_add_rectangle", nullptr, {-1, 0, 0, 100, 100});
  // The refused calls above used up no index, so the first valid grid still gets 0.
  EXPECT_EQ(Real("mp_grid_create", nullptr, {0, 0, 3, 3, 32, 32}), 0);
}

TEST_F(MotionPlanningTest, ToDsGridCopiesOrReports) {
  ConsoleCapture console;
  const double grid = Real("mp_grid_create", nullptr, {0, 0, 3, 2, 16, 16});
  Call("mp_grid_add_cell", nullptr, {grid, 2, 1});
  const int32_t same = DsGrid_Create(3, 2);
  // This grid has six cells as well, but with width and height swapped. A comparison of cell
  // counts alone would let it through.
  const int32_t other = DsGrid_Create(2, 3);
  Call("mp_grid_to_ds_grid", nullptr, {grid, static_cast<double>(same)});
  EXPECT_EQ(console.Main(), "");
  CDS_Grid* g = DsGrid_Lookup(same);
  EXPECT_EQ(g->Cell(2, 1)->val, -1);
  EXPECT_EQ(g->Cell(0, 0)->val, 0);

  Call("mp_grid_to_ds_grid", nullptr, {grid, static_cast<double>(other)});
  EXPECT_NE(console.Main().find("Error, grid sizes do not match (mp_grid_to_ds_grid) \n"), std::string::npos)
      << console.Main();
  // The refused copy must leave the destination untouched.
  EXPECT_EQ(DsGrid_Lookup(other)->Cell(0, 0)->val, 0);
  console.Clear();
  Call("mp_grid_to_ds_grid", nullptr, {grid, 99});
  EXPECT_NE(console.Main().find("Invalid source or destination grid"), std::string::npos);
  console.Clear();
  Call("mp_grid_to_ds_grid", nullptr, {7, static_cast<double>(same)});
  EXPECT_NE(console.Main().find("Invalid source or destination grid"), std::string::npos);
  EXPECT_TRUE(errors.ExitCodes().empty());
  // The fixture's TearDown does not destroy ds grids itself, so they are removed here.
  DsGrid_DestroyIndex(same);
  DsGrid_DestroyIndex(other);
}

// A precise mask that is a diagonal line blocks only the cells the line crosses when asked to be
// precise; otherwise every cell of its box.
TEST_F(MotionPlanningTest, AddInstancesByBoxOrByShape) {
  const int32_t diagonal = AddSprite(16, 16, 0, 0, {0, 0, 15, 15}, kSpriteCollision_Precise);
  std::vector<const char*> rows;
  static std::vector<std::string> lines;
  lines.clear();
  for (int r = 0; r < 16; ++r) {
    std::string line(16, '.');
    line[static_cast<size_t>(r)] = '#';
    lines.push_back(line);
  }
  // The rows point into the strings, so they are collected only after the last push_back, because
  // a growing vector may move its strings. Keeping the strings static also lets them outlive the
  // test body.
  for (const std::string& l : lines) rows.push_back(l.c_str());
  SetMasks(diagonal, {rows});
  Wall(0, 0, diagonal);
  Make(2, 40, 40, block_);  // another object: not added for obj 1
  // With cells of 8 pixels the 16 pixel sprite spans four cells, and its diagonal line crosses
  // only (0, 0) and (1, 1).
  const double grid = Real("mp_grid_create", nullptr, {0, 0, 8, 8, 8, 8});
  Call("mp_grid_add_instances", nullptr, {grid, 1, 1});
  EXPECT_EQ(Real("mp_grid_get_cell", nullptr, {grid, 0, 0}), -1);
  EXPECT_EQ(Real("mp_grid_get_cell", nullptr, {grid, 1, 1}), -1);
  EXPECT_EQ(Real("mp_grid_get_cell", nullptr, {grid, 1, 0}), 0);
  EXPECT_EQ(Real("mp_grid_get_cell", nullptr, {grid, 0, 1}), 0);
  EXPECT_EQ(Real("mp_grid_get_cell", nullptr, {grid, 5, 5}), 0);
  Call("mp_grid_add_instances", nullptr, {grid, 1, 0});
  EXPECT_EQ(Real("mp_grid_get_cell", nullptr, {grid, 1, 0}), -1);
  EXPECT_EQ(Real("mp_grid_get_cell", nullptr, {grid, 0, 1}), -1);
  // Cell (2, 2) starts at pixel 16, just past the last pixel of the box at 15.
  EXPECT_EQ(Real("mp_grid_get_cell", nullptr, {grid, 2, 2}), 0);
  Call("mp_grid_add_instances", nullptr, {grid, -3, 0});  // every instance
  // The ghost covers 40 to 49, which is cells 40 / 8 = 5 to 49 / 8 = 6 in both directions.
  EXPECT_EQ(Real("mp_grid_get_cell", nullptr, {grid, 5, 5}), -1);
  EXPECT_EQ(Real("mp_grid_get_cell", nullptr, {grid, 6, 6}), -1);
}

TEST_F(MotionPlanningTest, DirectionOnScreen) {
  struct Case {
    float x, y, want;
  } cases[] = {{10, 10, 315}, {0, -5, 90}, {0, 0, 0}, {-3, 0, 180}, {0, 4, 270}, {5, -5, 45}};
  // The y axis points down the screen while angles grow anticlockwise, so (10, 10) is at 315 and
  // (0, -5) at 90. Equal points give 0.
  for (const Case& c : cases) EXPECT_FLOAT_EQ(MotionPlan_Direction(0, 0, c.x, c.y), c.want) << c.x << "," << c.y;
}

TEST_F(MotionPlanningTest, LinearStep) {
  CInstance* w = Walker(0, 0);
  EXPECT_EQ(Real("mp_linear_step", w, {10, 0, 4, 0}), 0);
  EXPECT_EQ(w->x, 4);
  EXPECT_EQ(w->direction, 0);
  w->SetPosition(7, 0);
  // Only 3 pixels remain and the step is 4, so the walker lands exactly on the goal instead of
  // passing it.
  EXPECT_EQ(Real("mp_linear_step", w, {10, 0, 4, 0}), 1);
  EXPECT_EQ(w->x, 10);
  EXPECT_EQ(Real("mp_linear_step", w, {10, 0, 4, 0}), 1);  // already there

  Wall(20, -5);
  w->SetPosition(10, 0);
  // At x = 13 the walker would cover 13 to 22 and overlap the wall, which starts at 20. The goal
  // is only 3 pixels away, so the call reports arrival without moving.
  EXPECT_EQ(Real("mp_linear_step", w, {13, 0, 4, 0}), 1);  // blocked goal within a step
  EXPECT_EQ(w->x, 10);
  EXPECT_EQ(Real("mp_linear_step", w, {10, 40, 5, 0}), 0);
  EXPECT_EQ(w->y, 5);
  EXPECT_EQ(w->direction, 270);

  // The ghost is not solid: only the object form or check-all sees it.
  Make(2, 10, 20, block_);
  EXPECT_EQ(Real("mp_linear_step", w, {10, 40, 5, 0}), 0);
  EXPECT_EQ(w->y, 10);
  // From y = 10 the next step would cover 15 to 24 and meet the ghost at 20. The step before it
  // was free because it covered just 10 to 19.
  EXPECT_EQ(Real("mp_linear_step", w, {10, 40, 5, 1}), 0);
  EXPECT_EQ(w->y, 10);
  EXPECT_EQ(Real("mp_linear_step_object", w, {10, 40, 5, 2}), 0);
  EXPECT_EQ(w->y, 10);
}

TEST_F(MotionPlanningTest, LinearPathRecordsTheWalkAndPutsTheInstanceBack) {
  CInstance* w = Walker(0, 0);
  // An odd starting direction makes it visible if the planner fails to restore it, since the walk
  // itself faces 0.
  Motion_SetDirection(w, 123);
  const double path = NewPath();
  EXPECT_EQ(Real("mp_linear_path", w, {path, 10, 0, 4, 0}), 1);
  const CPathClass* p = Path_Get(static_cast<int32_t>(path));
  // The start counts as a point, followed by 4, 8 and a last step shortened to 10.
  ASSERT_EQ(p->GetPointCount(), 4);
  EXPECT_EQ(p->GetPoint(1).x, 4);
  EXPECT_EQ(p->GetPoint(2).x, 8);
  EXPECT_EQ(p->GetPoint(3).x, 10);
  EXPECT_FALSE(p->GetClosed());
  EXPECT_EQ(w->x, 0);
  EXPECT_EQ(w->direction, 123);

  Wall(25, -5);  // the walk stops at x 12 (next step to 16 would overlap)
  EXPECT_EQ(Real("mp_linear_path", w, {path, 40, 0, 4, 0}), 0);
  // The path is rewritten rather than extended: again four points, now 0, 4, 8 and 12.
  ASSERT_EQ(p->GetPointCount(), 4);
  EXPECT_EQ(p->GetPoint(3).x, 12);
  EXPECT_EQ(Real("mp_linear_path", w, {path, 40, 0, 0, 0}), 0);  // no step size
  EXPECT_EQ(w->x, 0);
}

// With the collision tree (as second-generation games run), a planned walk meets a wall where it
// has moved to since it entered the tree, and once the plan is over queries find the walker where
// it started, not where its walk ended.
TEST_F(MotionPlanningTest, PathPlannersWithTheCollisionTreePutTheWalkerBackInIt) {
  SetFlags(true, true);
  struct Case {
    const char* name;
    const char* builtin;
    std::vector<double> args;  // after the path
    double reached;
    float lastX;
  };
  const Case cases[] = {
      {"linear walk stopped by the wall", "mp_linear_path", {40, 0, 4, 0}, 0, 12},
      {"potential walk round the wall", "mp_potential_path", {60, 0, 4, 4, 0}, 1, 60},
  };
  CInstance* w = Walker(0, 0);
  // The wall is created far away and then moved, so its place in the tree is out of date unless
  // the planner's queries bring it up to date.
  Wall(300, 300)->SetPosition(25, -5);
  // The probe is a ghost, not solid, so it does not hinder the planners. It is there only to ask
  // where the walker is found afterwards.
  CInstance* probe = Make(2, 500, 500, block_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Motion_SetDirection(w, 0);
    const double path = NewPath();
    std::vector<double> args{path};
    args.insert(args.end(), c.args.begin(), c.args.end());
    EXPECT_EQ(Real(c.builtin, w, args), c.reached);
    const CPathClass* p = Path_Get(static_cast<int32_t>(path));
    ASSERT_GT(p->GetPointCount(), 2);
    const PathControlPoint last = p->GetPoint(p->GetPointCount() - 1);
    EXPECT_EQ(last.x, c.lastX);
    for (int32_t i = 0; i < p->GetPointCount(); ++i) {
      EXPECT_TRUE(MotionPlan_IsFree(w, p->GetPoint(i).x, p->GetPoint(i).y, -3, false)) << i;
    }
    EXPECT_EQ(w->x, 0);
    EXPECT_EQ(w->y, 0);
    EXPECT_TRUE(Instance_PlaceMeeting(probe, 0, 0, 0));
    // The walker covers 0 to 9 once put back, so a probe at 12 or 60 meets it only if the tree
    // still holds the end of the walk.
    EXPECT_FALSE(Instance_PlaceMeeting(probe, 0, last.x, last.y));
  }
}

TEST_F(MotionPlanningTest, PotentialSettingsAreRaisedToOne) {
  Call("mp_potential_settings", nullptr, {0, -5, 0.5, 0});
  const PotentialSettings& s = MotionPlan_GetPotentialSettings();
  // The inputs 0, -5 and 0.5 are all below the minimum and come out as 1. The last argument is a
  // plain flag and stays false.
  EXPECT_EQ(s.maxRotation, 1);
  EXPECT_EQ(s.rotationStep, 1);
  EXPECT_EQ(s.aheadFactor, 1);
  EXPECT_FALSE(s.rotateOnSpot);
}

// Facing 0 with the goal straight up: only candidates within 30 degrees of 0 are allowed. A wall
// in front blocks them all, so the instance turns on the spot by 30.
TEST_F(MotionPlanningTest, PotentialStepTurnsOnTheSpotWhenEveryCandidateFails) {
  CInstance* w = Walker(100, 100);
  // The walker's right edge is at 109. Looking 12 pixels ahead at 30 degrees shifts it by about
  // 10.4, into the wall at 117, and smaller angles reach further still.
  Wall(117, 0, AddSprite(10, 300, 0, 0, {0, 0, 9, 299}));
  Motion_SetDirection(w, 0);
  EXPECT_EQ(Real("mp_potential_step", w, {100, 0, 4, 0}), 0);
  EXPECT_EQ(w->x, 100);
  EXPECT_EQ(w->y, 100);
  EXPECT_EQ(w->direction, 30);
  // Facing 30, the first candidate within 30 degrees is 60, and its look-ahead (12 pixels up and
  // to the right) is clear of the wall.
  EXPECT_EQ(Real("mp_potential_step", w, {100, 0, 4, 0}), 0);
  EXPECT_EQ(w->direction, 60);
  // A step of 4 at 60 degrees moves 4 * 0.5 = 2 pixels right and about 3.46 up.
  EXPECT_NEAR(w->x, 102, 1e-4);
  EXPECT_NEAR(w->y, 100 - 4 * std::sin(60 * 3.1415927 / 180), 1e-4);
}

TEST_F(MotionPlanningTest, PotentialStepWithoutTurningOnTheSpotStays) {
  CInstance* w = Walker(100, 100);
  // At 112 the wall is close enough to block even the plain step: at x = 104 the walker would
  // cover 104 to 113.
  Wall(112, 0, AddSprite(10, 300, 0, 0, {0, 0, 9, 299}));
  Call("mp_potential_settings", nullptr, {30, 10, 3, 0});
  Motion_SetDirection(w, 0);
  EXPECT_EQ(Real("mp_potential_step", w, {100, 0, 4, 0}), 0);
  EXPECT_EQ(w->direction, 0);
  // The goal is 2 pixels away, less than the step of 4, so the search for a direction is not
  // needed.
  EXPECT_EQ(Real("mp_potential_step", w, {102, 100, 4, 0}), 1);  // within a step: blocked or not
}

TEST_F(MotionPlanningTest, PotentialPathGoesAroundAnObstacle) {
  CInstance* w = Walker(0, 100);
  // The wall covers x 40 to 49 and y 90 to 119, right across the straight line of a walker that
  // covers y 100 to 109.
  Wall(40, 90, AddSprite(10, 30, 0, 0, {0, 0, 9, 29}));
  Motion_SetDirection(w, 0);
  const double path = NewPath();
  EXPECT_EQ(Real("mp_potential_path", w, {path, 100, 100, 4, 4, 0}), 1);
  const CPathClass* p = Path_Get(static_cast<int32_t>(path));
  const int32_t n = p->GetPointCount();
  // The straight distance alone takes 100 / 4 = 25 steps, so a path of 20 points or fewer could
  // not have reached the goal.
  ASSERT_GT(n, 20);
  EXPECT_EQ(p->GetPoint(n - 1).x, 100);
  EXPECT_EQ(p->GetPoint(n - 1).y, 100);
  EXPECT_EQ(w->x, 0);  // put back
  EXPECT_EQ(w->direction, 0);
  // Walked with the same walker, every recorded point is free of the wall.
  for (int32_t i = 0; i < n; ++i) {
    EXPECT_TRUE(MotionPlan_IsFree(w, p->GetPoint(i).x, p->GetPoint(i).y, -3, false)) << i;
  }
  // Too short a budget: false with the points walked so far.
  EXPECT_EQ(Real("mp_potential_path", w, {path, 100, 100, 4, 1, 0}), 0);
  EXPECT_GT(p->GetPointCount(), 1);
  EXPECT_EQ(Real("mp_potential_path", w, {path, 100, 100, 4, 0.5, 0}), 0);  // factor below 1
}

// Walled in on every side and not turning: the length never grows and the stall count ends the walk.
TEST_F(MotionPlanningTest, PotentialPathEndsWhenStuck) {
  CInstance* w = Walker(100, 100);
  const int32_t box = AddSprite(50, 50, 0, 0, {0, 0, 49, 49}, kSpriteCollision_Precise);
  Wall(80, 80, box);
  std::vector<const char*> rows;
  static std::vector<std::string> ring;
  ring.clear();
  // Rows 10 to 39 are solid only in their outer ten columns, which leaves a hollow of 30 by 30
  // pixels. Placed at 80, it spans 90 to 119 around the walker's 100 to 109.
  for (int r = 0; r < 50; ++r) ring.push_back((r < 10 || r >= 40) ? std::string(50, '#') : std::string(10, '#') + std::string(30, '.') + std::string(10, '#'));
  for (const std::string& s : ring) rows.push_back(s.c_str());
  SetMasks(box, {rows});
  Call("mp_potential_settings", nullptr, {30, 10, 3, 0});
  const double path = NewPath();
  // A step of 15 to the right would cover 115 to 124 and hit the ring at 120, and one to the left
  // would cover 85 to 94 and hit it at 89.
  EXPECT_EQ(Real("mp_potential_path", w, {path, 400, 100, 15, 4, 0}), 0);
  EXPECT_EQ(w->x, 100);
}
