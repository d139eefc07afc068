// The move built-ins against instances with real collision masks in a running room.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "runner/Base/Random.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Function/CollisionFixture.h"
#include "runner/Function/Function_Motion.h"
#include "runner/Motion/Motion.h"
#include "runner/Path/Path.h"
#include "runner/Path/PathClass.h"
#include "runner/Path/PathTable.h"

class MotionBuiltinsTest : public CollisionTest {
 protected:
  void SetUp() override {
    CollisionTest::SetUp();
    Motion_RegisterBuiltins();
    Path_ResetTable();
    datafile::ObjectDef wall = Obj("wall");
    wall.solid = true;
    LoadAndBuild({Obj("mover"), wall, Obj("ghost")});
    room->width = 640;
    room->height = 480;
    block_ = AddBlock(10, 10);
  }
  void TearDown() override {
    Code_Function_Free();
    Path_FreeAll();
    CollisionTest::TearDown();
  }

 public:
  void Call(const char* name, CInstance* self, std::vector<double> args) {
    int index = -1;
    ASSERT_TRUE(Code_Function_Find(name, &index)) << name;
    std::vector<RValue> values(args.size());
    std::vector<RValue*> pointers;
    for (size_t i = 0; i < args.size(); ++i) {
      RValue_InitUnset(&values[i]);
      RValue_SetReal(&values[i], args[i]);
      pointers.push_back(&values[i]);
    }
    RValue result;
    RValue_InitUnset(&result);
    CallBuiltinByIndex(self, nullptr, &result, static_cast<int>(args.size()), index, pointers.data());
  }
  CInstance* Mover(float x, float y) { return Make(0, x, y, block_); }
  CInstance* Wall(float x, float y, int32_t sprite = -2) { return Make(1, x, y, sprite == -2 ? block_ : sprite); }

 protected:
  int32_t block_ = -1;
};

TEST_F(MotionBuiltinsTest, MotionSetAndAdd) {
  CInstance* m = Mover(0, 0);
  Call("motion_set", m, {90, 3});
  EXPECT_EQ(m->hspeed, 0);
  EXPECT_EQ(m->vspeed, -3);
  Call("motion_add", m, {0, 3});
  EXPECT_EQ(m->hspeed, 3);
  EXPECT_EQ(m->direction, 45);
  EXPECT_FLOAT_EQ(m->speed, 4.2426405f);
}

// The mover (10 wide) steps right one pixel at a time until the next pixel would overlap the wall
// at x = 30: it stops touching at 20.
TEST_F(MotionBuiltinsTest, MoveContactStopsTouchingTheWall) {
  CInstance* m = Mover(0, 0);
  Wall(30, 0);
  Call("move_contact_solid", m, {0, 0});
  EXPECT_EQ(m->x, 20);
  EXPECT_EQ(m->y, 0);
  m->SetPosition(0, 0);
  Call("move_contact_solid", m, {0, 7});
  EXPECT_EQ(m->x, 7);
  m->SetPosition(25, 0);  // already overlapping: no move at all
  Call("move_contact_solid", m, {0, 0});
  EXPECT_EQ(m->x, 25);
}

TEST_F(MotionBuiltinsTest, MoveContactAllMeetsNonSolidsToo) {
  CInstance* m = Mover(0, 0);
  Make(2, 0, 40, block_);  // not solid
  Call("move_contact_solid", m, {270, 100});
  EXPECT_EQ(m->y, 100);
  m->SetPosition(0, 0);
  Call("move_contact_all", m, {270, 100});
  EXPECT_EQ(m->y, 30);
}

// A mask with a notch: only the mask's set pixels stop the mover.
TEST_F(MotionBuiltinsTest, MoveContactFollowsThePreciseMask) {
  const int32_t notched = AddSprite(4, 4, 0, 0, {0, 0, 3, 3}, kSpriteCollision_Precise);
  SetMasks(notched, {{"####", "#...", "#...", "####"}});
  CInstance* m = Make(0, 0, 1, AddBlock(2, 2));
  Wall(20, 0, notched);
  Call("move_contact_solid", m, {0, 0});
  EXPECT_EQ(m->x, 18);  // one more pixel would meet the wall's left column at x = 20
  // Inside the notch, inside the wall's box but clear of its set pixels: free, so it steps left
  // until the next pixel would meet that column.
  m->SetPosition(22, 1);
  Call("move_contact_solid", m, {180, 0});
  EXPECT_EQ(m->x, 21);
}

TEST_F(MotionBuiltinsTest, MoveOutsideStopsWhenFreeOrAtTheMaximum) {
  CInstance* m = Mover(25, 0);
  Wall(30, 0);
  Call("move_outside_all", m, {180, 3});
  EXPECT_EQ(m->x, 22);  // still overlapping after three pixels
  Call("move_outside_solid", m, {180, 0});
  EXPECT_EQ(m->x, 20);
  Call("move_outside_solid", m, {180, 0});
  EXPECT_EQ(m->x, 20);  // already free
}

// Collision checks made through the sprite lookup, to see how long a move keeps trying.
MotionBuiltinsTest* g_MoveStallOwner = nullptr;
int64_t g_MoveStallLookups = 0;
SpriteCollisionData* MoveStallLookup(int32_t index) {
  ++g_MoveStallLookups;
  return g_MoveStallOwner->Sprite(index);
}

// At x = 2^24 a one-pixel step right rounds back to the same x: once a step no longer moves the
// instance, every further step would test the same place again, so the move ends there (with a
// huge maximum it would otherwise spin for billions of tests).
TEST_F(MotionBuiltinsTest, MovesEndOnceAStepNoLongerMoves) {
  constexpr float kFar = 16777216.0f;
  struct Case {
    const char* name;
    bool outside;
    float wallX;  // the wall is placed at this x
  };
  const Case cases[] = {{"move_contact_solid", false, 0}, {"move_outside_solid", true, kFar}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CInstance* m = Mover(kFar, 0);
    CInstance* wall = Wall(c.wallX, 0);
    g_MoveStallOwner = this;
    g_MoveStallLookups = 0;
    Sprite_SetCollisionLookup(MoveStallLookup);
    Call(c.name, m, {0, 100000});
    ASSERT_LT(g_MoveStallLookups, 100);
    EXPECT_EQ(m->x, kFar);
    EXPECT_EQ(m->y, 0);
    g_MoveStallLookups = 0;
    Call(c.name, m, {0, 1e10});
    EXPECT_LT(g_MoveStallLookups, 100);
    EXPECT_EQ(m->x, kFar);
    wall->SetPosition(-1000, -1000);
  }
}

// With a huge maximum a contact move still stops at what lies ahead, however far; once nothing is
// left ahead it ends where the same one-pixel steps would leave it (where a step no longer moves it)
// without testing each of the millions of steps on the way.
TEST_F(MotionBuiltinsTest, MoveContactWithAHugeMaximumEndsWhereItsStepsWould) {
  struct Case {
    const char* name;
    bool tree;
    const char* builtin;
    float direction;
    float startX, startY;
    int32_t object;  // of the far instance, placed at (farX, farY); 2 is not solid
    float farX, farY;
    float wantX, wantY;
  };
  const Case cases[] = {
      {"a wall far ahead", false, "move_contact_solid", 0, 0, 0, 1, 5000, 0, 4990, 0},
      {"a wall far above, moving up", true, "move_contact_solid", 90, 100, 3000, 1, 100, 0, 100, 10},
      {"a wall far to the left", true, "move_contact_solid", 180, 3000, 100, 1, 0, 100, 10, 100},
      {"a non-solid ahead, against all", true, "move_contact_all", 0, 0, 0, 2, 5000, 0, 4990, 0},
      {"a non-solid ahead, against solids", true, "move_contact_solid", 0, 300, 200, 2, 5000, 200, 16777216, 200},
      {"a wall behind", false, "move_contact_solid", 0, 300, 200, 1, 0, 200, 16777216, 200},
      {"a wall behind, with the tree", true, "move_contact_solid", 0, 300, 200, 1, 0, 200, 16777216, 200},
      {"up and right", false, "move_contact_solid", 45, 300, 200, 1, 0, 400, 16777216, -16777216},
      {"nearly up", true, "move_contact_solid", 89.99f, 300, 200, 1, 0, 400, 4096, -16777216},
      {"left and down", true, "move_contact_all", 200, 300, 200, 2, 600, 0, -16777216, 8388608},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetFlags(c.tree, false);
    CInstance* m = Mover(c.startX, c.startY);
    CInstance* far = Make(c.object, c.farX, c.farY, block_);
    g_MoveStallOwner = this;
    g_MoveStallLookups = 0;
    Sprite_SetCollisionLookup(MoveStallLookup);
    Call(c.builtin, m, {c.direction, 1e30});
    EXPECT_LT(g_MoveStallLookups, 100000);
    EXPECT_EQ(m->x, c.wantX);
    EXPECT_EQ(m->y, c.wantY);
    m->SetPosition(-100000, -100000);
    far->SetPosition(-100000, -100000);
  }
}

TEST_F(MotionBuiltinsTest, MoveContactWithOneArgumentGetsOutFirst) {
  CInstance* m = Mover(25, 0);
  Wall(30, 0);
  Call("move_contact", m, {180});
  EXPECT_EQ(m->x, 20);
  Call("move_contact", m, {0});
  EXPECT_EQ(m->x, 20);  // free, and the next pixel right overlaps
}

struct BounceCase {
  const char* name;
  float wallX, wallY;
  float hspeed, vspeed;
  float wantH, wantV;
};

class MoveBounceTest : public MotionBuiltinsTest, public ::testing::WithParamInterface<BounceCase> {};

TEST_P(MoveBounceTest, ReversesTheBlockedComponents) {
  const BounceCase& c = GetParam();
  CInstance* m = Mover(100, 100);
  Wall(c.wallX, c.wallY);
  Motion_SetHspeed(m, c.hspeed);
  Motion_SetVspeed(m, c.vspeed);
  Call("move_bounce_solid", m, {0});
  EXPECT_EQ(m->hspeed, c.wantH);
  EXPECT_EQ(m->vspeed, c.wantV);
}

INSTANTIATE_TEST_SUITE_P(Cases, MoveBounceTest,
                         ::testing::Values(BounceCase{"VerticalWall", 112, 100, 4, 3, -4, 3},
                                           BounceCase{"Floor", 100, 112, 4, 3, 4, -3},
                                           BounceCase{"CornerOnlyDiagonally", 112, 112, 4, 4, -4, -4},
                                           BounceCase{"NothingAhead", 200, 200, 4, 4, 4, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MotionBuiltinsTest, BounceAgainstWallsOnBothSidesReversesBoth) {
  CInstance* m = Mover(100, 100);
  Wall(112, 100);
  Wall(100, 112);
  Motion_SetHspeed(m, 4);
  Motion_SetVspeed(m, 4);
  Call("move_bounce_all", m, {0});
  EXPECT_EQ(m->hspeed, -4);
  EXPECT_EQ(m->vspeed, -4);
}

// Advanced bounce off a vertical wall: heading 0 at speed 4 toward a wall 2 pixels away. The
// probes fail clockwise and counter-clockwise alike until the rightward part of a step is small
// enough; the two free angles are symmetric, so the new direction mirrors the heading.
TEST_F(MotionBuiltinsTest, AdvancedBounceMirrorsOffAWall) {
  CInstance* m = Mover(100, 100);
  Wall(112, 60, AddBlock(10, 100));
  Motion_SetDirection(m, 0);
  Motion_SetSpeed(m, 4);
  Call("move_bounce_solid", m, {1});
  // l + e + 180 - d0 with l = -e.
  EXPECT_EQ(m->direction, 180);
  EXPECT_FLOAT_EQ(m->hspeed, -4);
}

TEST_F(MotionBuiltinsTest, AdvancedBounceWithRoomAheadChangesNothing) {
  CInstance* m = Mover(100, 100);
  Motion_SetDirection(m, 30);
  Motion_SetSpeed(m, 4);
  Call("move_bounce_solid", m, {1});
  EXPECT_EQ(m->direction, 30);
}

TEST_F(MotionBuiltinsTest, BounceWhileStuckGoesBackToThePreviousPosition) {
  CInstance* m = Mover(105, 100);
  m->xprevious = 90;
  m->yprevious = 100;
  Wall(112, 100);
  Motion_SetHspeed(m, 4);
  Call("move_bounce_solid", m, {0});
  EXPECT_EQ(m->x, 90);
  EXPECT_EQ(m->hspeed, 4);  // from the previous place the way is free
}

TEST_F(MotionBuiltinsTest, SnapRoundsHalvesToEven) {
  CInstance* m = Mover(24, 40);
  Call("move_snap", m, {16, 16});
  EXPECT_EQ(m->x, 32);  // 1.5 rounds to 2
  EXPECT_EQ(m->y, 32);  // 2.5 rounds to 2
  m->SetPosition(7, 9);
  Call("move_snap", m, {0, -4});
  EXPECT_EQ(m->x, 7);
  EXPECT_EQ(m->y, 9);
}

// The quotient is rounded as a float: 87.1 / 0.2 comes out at exactly 435.5, which goes to the even
// 436, though in double it lies just below the half.
TEST_F(MotionBuiltinsTest, SnapRoundsTheFloatQuotient) {
  struct Case {
    float x, cell, want;
  } cases[] = {{87.1f, 0.2f, 436 * 0.2f}, {72.1f, 1.4f, 52 * 1.4f}, {38.5f, 2.2f, 18 * 2.2f},
               {-87.1f, 0.2f, -436 * 0.2f}};
  for (const Case& c : cases) {
    CInstance* m = Mover(c.x, 0);
    Call("move_snap", m, {c.cell, 0});
    EXPECT_EQ(m->x, c.want) << c.x << " to " << c.cell;
  }
}

// Cells far smaller or larger than the position still snap it to a finite place: a cell too small
// to count in (the position is its own nearest multiple), an infinite one to 0, and a nearest
// multiple past the largest float gives the one a cell nearer zero.
TEST_F(MotionBuiltinsTest, SnapToExtremeCellsStaysFinite) {
  struct Case {
    float x, cell, want;
  } cases[] = {{5, 1e-40f, 5},  {-3e38f, 1e-38f, -3e38f}, {5, INFINITY, 0},        {-5, 1e30f, 0},
               {24, 16, 32},    {3e38f, 2e38f, 2e38f},     {-3e38f, 2e38f, -2e38f}};
  for (const Case& c : cases) {
    CInstance* m = Mover(c.x, c.x);
    Call("move_snap", m, {c.cell, c.cell});
    EXPECT_FLOAT_EQ(m->x, c.want) << c.x << " to " << c.cell;
    EXPECT_FLOAT_EQ(m->y, c.want) << c.x << " to " << c.cell;
  }
}

TEST_F(MotionBuiltinsTest, WrapWithAMargin) {
  struct Case {
    float x, y;
    bool h, v;
    float margin, wantX, wantY;
  } cases[] = {{-1, 5, true, false, 0, 639, 5},     {641, 5, true, false, 0, 1, 5},
               {-1, -1, false, true, 0, -1, 479},   {-5, 5, true, false, 10, -5, 5},
               {-11, 5, true, false, 10, 649, 5},   {651, 490, true, true, 10, -9, 490}};
  for (const Case& c : cases) {
    CInstance* m = Mover(c.x, c.y);
    Call("move_wrap", m, {c.h ? 1.0 : 0.0, c.v ? 1.0 : 0.0, c.margin});
    EXPECT_EQ(m->x, c.wantX) << c.x << "," << c.y;
    EXPECT_EQ(m->y, c.wantY) << c.x << "," << c.y;
  }
}

TEST_F(MotionBuiltinsTest, ActionWrapUsesTheSpriteSizeInTheDirectionOfMotion) {
  CInstance* m = Mover(-3, 10);
  Instance_Wrap(m, true, true);
  EXPECT_EQ(m->x, -3);  // not moving: stays
  Motion_SetHspeed(m, -1);
  Instance_Wrap(m, true, true);
  EXPECT_EQ(m->x, 647);  // 640 - 3 + 10
}

TEST_F(MotionBuiltinsTest, TowardsPointSetsSpeedAlongTheLine) {
  CInstance* m = Mover(10, 10);
  Call("move_towards_point", m, {13, 14, 10});
  EXPECT_FLOAT_EQ(m->hspeed, 6);
  EXPECT_FLOAT_EQ(m->vspeed, 8);
  Call("move_towards_point", m, {10, 10, 3});
  EXPECT_EQ(m->hspeed, 0);
  EXPECT_EQ(m->vspeed, 0);
}

// The same seed gives the same places; each lies inside the room for the mover's box and on the
// snap grid, and clear of the solid wall.
TEST_F(MotionBuiltinsTest, MoveRandomIsSeededSnappedAndFree) {
  CInstance* m = Mover(0, 0);
  Wall(0, 0, AddBlock(640, 240));  // the top half of the room is walled
  std::vector<std::pair<float, float>> first;
  Random_SetSeed(42);
  for (int k = 0; k < 20; ++k) {
    Call("move_random", m, {8, 8});
    first.emplace_back(m->x, m->y);
    EXPECT_EQ(static_cast<int>(m->x) % 8, 0);
    EXPECT_EQ(static_cast<int>(m->y) % 8, 0);
    EXPECT_GE(m->y, 240);
    EXPECT_LE(m->x, 630);
    EXPECT_LE(m->y, 470);
  }
  Random_SetSeed(42);
  m->SetPosition(0, 0);
  for (int k = 0; k < 20; ++k) {
    Call("move_random", m, {8, 8});
    EXPECT_EQ(m->x, first[static_cast<size_t>(k)].first);
    EXPECT_EQ(m->y, first[static_cast<size_t>(k)].second);
  }
}

TEST_F(MotionBuiltinsTest, MoveRandomWithNoFreePlaceStays) {
  CInstance* m = Mover(3, 4);
  Wall(0, 0, AddBlock(640, 480));
  Call("move_random", m, {0, 0});
  EXPECT_EQ(m->x, 3);
  EXPECT_EQ(m->y, 4);
}

// A mover exactly as wide as the room has no random column: it keeps the left edge instead of
// dividing by zero.
TEST_F(MotionBuiltinsTest, MoveRandomWithAZeroRangeKeepsThatEdge) {
  CInstance* m = Make(0, 50, 50, AddBlock(641, 10));
  Random_SetSeed(7);
  Call("move_random", m, {0, 0});
  EXPECT_EQ(m->x, 0);
  EXPECT_GE(m->y, 0);
  EXPECT_LE(m->y, 470);
}

// An axis with no range still takes its word from the generator (a bound of 0 gives 0), so the
// other axis and everything drawn after the move see the same words as with any other mover.
TEST_F(MotionBuiltinsTest, MoveRandomWithAZeroRangeStillDrawsForThatAxis) {
  struct Case {
    int32_t width, height;
    float x, y;            // place before the move
    uint32_t xMod, yMod;   // the ranges of the two axes; 0 means none
  };
  const Case cases[] = {
      {641, 10, 0, 50, 0, 471},  // as wide as the room
      {10, 481, 50, 0, 631, 0},  // as tall as the room
  };
  for (const Case& c : cases) {
    CInstance* m = Make(0, c.x, c.y, AddBlock(c.width, c.height));
    Random_SetSeed(7);
    const uint32_t xWord = Random_Next(), yWord = Random_Next(), after = Random_Next();
    Random_SetSeed(7);
    Call("move_random", m, {0, 0});
    EXPECT_EQ(m->x, c.xMod == 0 ? 0.0f : static_cast<float>(xWord % c.xMod)) << c.width;
    EXPECT_EQ(m->y, c.yMod == 0 ? 0.0f : static_cast<float>(yWord % c.yMod)) << c.width;
    EXPECT_EQ(Random_Next(), after) << c.width;
  }
}

TEST_F(MotionBuiltinsTest, PathStartAndEnd) {
  const int32_t p = Path_AddNew();
  Path_Get(p)->SetClosed(false);
  Path_Get(p)->AddPoint(10, 10, 100);
  Path_Get(p)->AddPoint(10, 50, 100);
  CInstance* m = Mover(0, 0);
  Call("path_start", m, {static_cast<double>(p), 4, 3, 1});
  EXPECT_EQ(m->x, 10);
  EXPECT_EQ(Path_GetInstanceField(m->pathState, kPathField_EndAction), 3);
  EXPECT_EQ(Path_GetInstanceField(m->pathState, kPathField_Scale), 1);
  Path_Advance(m);
  EXPECT_EQ(m->y, 14);
  Call("path_end", m, {});
  EXPECT_EQ(Path_GetInstanceField(m->pathState, kPathField_Index), -1);
  CInstance* r = Mover(100, 100);
  Call("path_start", r, {static_cast<double>(p), 4, 0, 0});  // relative: stays
  EXPECT_EQ(r->x, 100);
  Path_Advance(r);
  EXPECT_EQ(r->y, 104);
  Call("path_start", r, {static_cast<double>(p + 5), 4, 0, 0});
  EXPECT_EQ(Path_GetInstanceField(r->pathState, kPathField_Index), -1);
}
