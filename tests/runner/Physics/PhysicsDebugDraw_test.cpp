// Debug drawing into the vertex batch (no device: the batch is read back before anything draws).
#include <gtest/gtest.h>

#include "runner/Graphics/DrawColour.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "runner/Physics/PhysicsFixture.h"
#include "runner/Physics/PhysicsTestSupport.h"

namespace {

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

}  // namespace
