// Debug drawing into the vertex batch (no device: the batch is read back before anything draws).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/Graphics/DrawColour.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "runner/Physics/PhysicsFixture.h"
#include "runner/Physics/PhysicsTestSupport.h"

namespace physics_debug_draw_test {

class PhysicsDebugDrawTest : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    FlushVertexBatch();
    g_VertexBatch.type = -1;
    g_VertexBatch.count = 0;
  }
  void TearDown() override {
    g_VertexBatch.type = -1;
    g_VertexBatch.count = 0;
    PhysicsTest::TearDown();
  }
  static const VertexPosColour* Vertices() { return reinterpret_cast<const VertexPosColour*>(g_VertexBatch.array); }
};

TEST_F(PhysicsDebugDrawTest, FlagsWithoutAnEngineMeaningDrawNothing) {
  LoadAndBuild({Obj("obj_box")});
  BindBox(Spawn(0, 0, 50, 50), 10, 10, 1);
  const int32_t before = GR_VertexRequestCount;
  Call("physics_world_draw_debug", nullptr, {16});
  Call("physics_world_draw_debug", nullptr, {32});
  EXPECT_EQ(GR_VertexRequestCount, before);
  Call("physics_world_draw_debug", nullptr, {1});
  EXPECT_EQ(GR_VertexRequestCount, before + 2);  // a box filled as two triangles
  ASSERT_EQ(g_VertexBatch.type, kPrimTriangleList);
  ASSERT_EQ(g_VertexBatch.count, 6);
  for (int i = 0; i < 6; ++i) {
    EXPECT_NEAR(Vertices()[i].x, 50, 10.01) << i;
    EXPECT_NEAR(Vertices()[i].y, 50, 10.01) << i;
  }
}

TEST_F(PhysicsDebugDrawTest, ACircleWithAnOffsetIsOutlinedAroundTheBodyOrigin) {
  LoadAndBuild({Obj("obj_ball")});
  CInstance* ball = Spawn(0, 0, 100, 100);
  const int32_t f = PhysicsFixture_Create();
  PhysicsFixture_SetCircle(f, 0.5f);  // 5 pixels
  PhysicsWorld_BindFixture(f, ball, 20, 0);
  const int32_t before = GR_VertexRequestCount;
  Call("physics_draw_debug", ball, {});
  EXPECT_EQ(GR_VertexRequestCount, before + 32);  // one line per segment of the outline
  ASSERT_EQ(g_VertexBatch.type, kPrimLineList);
  ASSERT_GE(g_VertexBatch.count, 2);
  // The body origin is 20 pixels left of the instance; the outline closes r to its right.
  const VertexPosColour& last = Vertices()[g_VertexBatch.count - 1];
  EXPECT_NEAR(last.x, 85, 1e-3);
  EXPECT_NEAR(last.y, 100, 1e-3);
}

TEST_F(PhysicsDebugDrawTest, AnInstanceOutlineTakesTheScriptsDrawColourOpaque) {
  LoadAndBuild({Obj("obj_box")});
  CInstance* box = Spawn(0, 0, 50, 50);
  BindBox(box, 10, 10, 1);
  GR_SetDrawAlpha(0.5f);
  GR_SetDrawColour(0x00FF8040u);
  Call("physics_draw_debug", box, {});
  ASSERT_EQ(g_VertexBatch.type, kPrimLineList);
  ASSERT_GE(g_VertexBatch.count, 2);
  for (int i = 0; i < g_VertexBatch.count; ++i) EXPECT_EQ(Vertices()[i].colour, 0xFFFF8040u) << i;
  GR_SetDrawAlpha(1.0f);
  GR_SetDrawColour(0xFFFFFFu);
}

// Each joint kind's outline after the 4 lines of a's box (a at (100, 100), b at (200, 100)).
struct JointOutlineCase {
  const char* name;
  const char* builtin;
  std::vector<double> args;  // after the two instance ids
  int lines;
  float lastX1, lastY1, lastX2, lastY2;  // the joint's last line, when it has one
  // Drawn by the world: the lines and the last of them.
  int worldLines;
  float worldX1, worldY1, worldX2, worldY2;
};

class PhysicsJointOutlineTest : public PhysicsDebugDrawTest, public ::testing::WithParamInterface<JointOutlineCase> {
 protected:
  // Two boxed instances at (100, 100) and (200, 100) joined by the case's joint; the first, or null
  // when the joint is refused.
  CInstance* JoinedPair() {
    const JointOutlineCase& c = GetParam();
    LoadAndBuild({Obj("obj_a"), Obj("obj_b")});
    CInstance* a = Spawn(0, 0, 100, 100);
    CInstance* b = Spawn(1, 0, 200, 100);
    BindBox(a, 5, 5, 0);
    BindBox(b, 5, 5, 1);
    std::vector<double> args = {double(a->id), double(b->id)};
    args.insert(args.end(), c.args.begin(), c.args.end());
    return Real(c.builtin, a, args) >= 1 ? a : nullptr;
  }
};

const JointOutlineCase kJointOutlineCases[] = {
    {"Distance", "physics_joint_distance_create", {100, 100, 200, 100, 0}, 1, 100, 100, 200, 100,
     1, 100, 100, 200, 100},
    {"Rope", "physics_joint_rope_create", {100, 100, 200, 100, 150, 0}, 0, 0, 0, 0, 0, 3, 200, 100, 200, 100},
    {"Revolute", "physics_joint_revolute_create", {150, 100, -45, 45, 1, 10, 1, 1, 0}, 2, 148, 102, 152, 98,
     3, 200, 100, 150, 100},
    {"Prismatic", "physics_joint_prismatic_create", {150, 120, 1, 0, -10, 10, 1, 5, 1, 0, 0}, 1, 150, 120, 100, 100,
     3, 200, 100, 150, 120},
    {"Pulley", "physics_joint_pulley_create", {100, 0, 200, 0, 0, 0, 0, 0, 1, 0}, 2, 100, 0, 200, 0,
     3, 100, 0, 200, 0},
    {"Wheel", "physics_joint_wheel_create", {200, 100, 0, 1, 0, 10, 1, 4, 0.7, 0}, 0, 0, 0, 0, 0,
     3, 200, 100, 200, 100},
    {"Weld", "physics_joint_weld_create", {150, 100, 0, 0, 0, 0}, 0, 0, 0, 0, 0, 3, 200, 100, 150, 100},
    {"Friction", "physics_joint_friction_create", {150, 100, 1, 1, 0}, 0, 0, 0, 0, 0, 3, 200, 100, 150, 100},
};

TEST_P(PhysicsJointOutlineTest, EachKindHasItsOwnOutline) {
  const JointOutlineCase& c = GetParam();
  CInstance* a = JoinedPair();
  ASSERT_NE(a, nullptr);
  const int32_t before = GR_VertexRequestCount;
  Call("physics_draw_debug", a, {});
  EXPECT_EQ(GR_VertexRequestCount - before, 4 + c.lines);
  if (c.lines == 0) return;
  ASSERT_EQ(g_VertexBatch.type, kPrimLineList);
  ASSERT_GE(g_VertexBatch.count, 2);  // the batch may have been flushed on the way
  const VertexPosColour* last = Vertices() + g_VertexBatch.count - 2;
  EXPECT_NEAR(last[0].x, c.lastX1, 1e-3);
  EXPECT_NEAR(last[0].y, c.lastY1, 1e-3);
  EXPECT_NEAR(last[1].x, c.lastX2, 1e-3);
  EXPECT_NEAR(last[1].y, c.lastY2, 1e-3);
}

// The world's joint drawing: lines from each body's origin to its anchor and between the anchors
// (anchor to anchor for a distance joint, through the ground anchors for a pulley), one colour.
TEST_P(PhysicsJointOutlineTest, TheWorldDrawsEachKindAsAnchorLines) {
  const JointOutlineCase& c = GetParam();
  ASSERT_NE(JoinedPair(), nullptr);
  const int32_t before = GR_VertexRequestCount;
  Call("physics_world_draw_debug", nullptr, {2});
  EXPECT_EQ(GR_VertexRequestCount - before, c.worldLines);
  ASSERT_EQ(g_VertexBatch.type, kPrimLineList);
  // The batch may have been flushed on the way: where it wraps depends on what the tests before drew.
  ASSERT_GE(g_VertexBatch.count, 2);
  for (int i = 0; i < g_VertexBatch.count; ++i) EXPECT_EQ(Vertices()[i].colour, 0xFFCCCC80u) << i;
  const VertexPosColour* last = Vertices() + g_VertexBatch.count - 2;
  EXPECT_NEAR(last[0].x, c.worldX1, 1e-3);
  EXPECT_NEAR(last[0].y, c.worldY1, 1e-3);
  EXPECT_NEAR(last[1].x, c.worldX2, 1e-3);
  EXPECT_NEAR(last[1].y, c.worldY2, 1e-3);
  GR_SetDrawColour(0xFFFFFFu);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PhysicsJointOutlineTest, ::testing::ValuesIn(kJointOutlineCases),
                         [](const ::testing::TestParamInfo<JointOutlineCase>& info) { return std::string(info.param.name); });

}  // namespace physics_debug_draw_test
