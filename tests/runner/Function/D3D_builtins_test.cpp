// The d3d and draw_light built-ins: 3-D mode and its depth test, the draw depth, the transform
// stack and order, projections, and the light table with its messages.
#include <cmath>
#include <cstring>

#include "runner/Function/Function_Draw.h"
#include "runner/Graphics/D3D.h"
#include "runner/Graphics_API/RenderState.h"
#include "runner/Graphics_API/StateManager.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "runner/Support/GameFile.h"
#include "tests/runner/Function/BuiltinDisplayTest.h"

namespace d3_d_builtins_test {

// Render states, matrices, the vertex batch and the light enables are process-wide, so SetUp and
// TearDown both put them back to known values. A case can then rely on starting in 2-D, with
// identity matrices, nothing pending and the first generation selected.
class D3DBuiltinsTest : public BuiltinDisplayTest {
 protected:
  void SetUp() override {
    BuiltinDisplayTest::SetUp();
    int index = -1;
    // The function table outlives a single test, so each group is registered only when its probe
    // name is not found yet.
    if (!Code_Function_Find("d3d_start", &index)) D3D_RegisterFirstGenerationBuiltins();
    if (!Code_Function_Find("draw_light_get", &index)) D3D_RegisterLightBuiltins();
    GR_D3D_ResetState();
    RenderState_InitDefaults();
    Identity();
    FlushVertexBatch();
    g_GameFile.secondGeneration = false;  // the cases name the generation they need
  }
  void TearDown() override {
    // Vertices a case left pending go out before the states are reset, so they cannot count
    // towards the next test's batch.
    FlushVertexBatch();
    // Lights the cases enable stay in the state manager: later drawing in this process must not
    // be lit by them.
    for (int i = 0; i < 8; ++i) StateManager_SetLightEnable(i, false);
    GR_D3D_ResetState();
    RenderState_InitDefaults();
    Identity();
    g_GameFile.secondGeneration = false;
    BuiltinDisplayTest::TearDown();
  }
  // With view, projection and world all at identity, the numbers a transform case reads back come
  // from its own calls alone.
  static void Identity() {
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (int m : {kMatrixView, kMatrixProjection, kMatrixWorld}) GR_SetMatrix(m, identity);
  }
  void Run(const char* name, std::initializer_list<double> numbers) {
    std::vector<RValue*> args;
    for (double d : numbers) args.push_back(Real(d));
    Call(name, args);
  }
  double RunReal(const char* name, std::initializer_list<double> numbers) {
    std::vector<RValue*> args;
    for (double d : numbers) args.push_back(Real(d));
    return CallReal(name, args);
  }
  // Leaves one vertex waiting, so g_VertexBatch.count shows whether the next call flushed: 0 after
  // a flush, 1 if the batch was left alone. The vertex is filled in because a later flush will
  // read it.
  static void Pending() {
    auto* v = static_cast<VertexPosColour*>(AllocBatchVertices(kPrimPointList, nullptr, 16, 1));
    v[0] = {0, 0, 0, 0};
  }
};

TEST_F(D3DBuiltinsTest, StartFlushesOnceAndTurnsTheDepthTestOnWithIt) {
  Pending();
  EXPECT_EQ(RunReal("d3d_start", {}), 1);
  EXPECT_EQ(g_VertexBatch.count, 0) << "the first start flushes";
  EXPECT_EQ(RenderState_Get(kRS_ZTestEnable), 1u);
  EXPECT_TRUE(g_RenderState.perspective);
  // A new pending vertex makes a second flush visible: the count would drop to 0 if d3d_start did
  // its work again while 3-D mode is already on.
  Pending();
  Run("d3d_start", {});
  EXPECT_EQ(g_VertexBatch.count, 1) << "the second changes nothing";

  // Switching the depth test off by hand separates the two kinds of start. One inside 3-D mode
  // leaves it at 0, while one that follows d3d_end sets it to 1 again.
  Run("d3d_set_hidden", {0});
  EXPECT_EQ(RenderState_Get(kRS_ZTestEnable), 0u);
  Run("d3d_start", {});
  EXPECT_EQ(RenderState_Get(kRS_ZTestEnable), 0u) << "kept until an end and a new start";
  EXPECT_EQ(RunReal("d3d_end", {}), 1);
  EXPECT_EQ(RenderState_Get(kRS_ZTestEnable), 0u);
  EXPECT_FALSE(g_RenderState.perspective);
  Run("d3d_start", {});
  EXPECT_EQ(RenderState_Get(kRS_ZTestEnable), 1u);
}

TEST_F(D3DBuiltinsTest, SwitchesReachTheirRenderStates) {
  // The state holds a cull mode, not the script's flag: 1 becomes 2, and 0 stays 0.
  Run("d3d_set_culling", {1});
  EXPECT_EQ(RenderState_Get(kRS_CullMode), 2u);
  Run("d3d_set_culling", {0});
  EXPECT_EQ(RenderState_Get(kRS_CullMode), 0u);
  // Shading is also translated: a script value of 0 is stored as 1.
  Run("d3d_set_shading", {0});
  EXPECT_EQ(RenderState_Get(kRS_Shading), 1u);
  Run("d3d_set_zwriteenable", {1});
  EXPECT_EQ(RenderState_Get(kRS_ZWriteEnable), 1u);
  Run("d3d_set_lighting", {1});
  EXPECT_EQ(RenderState_Get(kRS_Lighting), 1u);
  // The d3d_ and draw_ names share one lighting state, so a value set through either is seen by
  // draw_get_lighting.
  EXPECT_EQ(RunReal("draw_get_lighting", {}), 1);
  Run("draw_set_lighting", {0});
  EXPECT_EQ(RunReal("draw_get_lighting", {}), 0);
  // The fourth argument is the fog end. It is held as a float, so it has to be read with
  // RenderState_GetFloat.
  Run("d3d_set_fog", {1, 0x0000FF, 10, 200});
  EXPECT_EQ(RenderState_Get(kRS_FogEnable), 1u);
  EXPECT_EQ(RenderState_GetFloat(kRS_FogEnd), 200.0f);
}

TEST_F(D3DBuiltinsTest, DepthIsClampedOnlyForSecondGenerationOrIn3DMode) {
  // In 2-D the first generation ignores the call altogether: the depth stays at 0 from the reset
  // and is not clamped to 16000.
  Run("d3d_set_depth", {20000});
  EXPECT_EQ(GR_GetDrawDepth(), 0) << "first generation, 2-D";
  g_GameFile.secondGeneration = true;
  Run("d3d_set_depth", {20000});
  EXPECT_EQ(GR_GetDrawDepth(), 16000);
  Run("d3d_set_depth", {-20000});
  EXPECT_EQ(GR_GetDrawDepth(), -16000);
  g_GameFile.secondGeneration = false;
  // With the generation flag off again, 3-D mode alone lets the depth through. 123.5 is inside
  // -16000 to 16000, so it is kept with its fraction.
  Run("d3d_start", {});
  Run("d3d_set_depth", {123.5});
  EXPECT_EQ(GR_GetDrawDepth(), 123.5f);
}

TEST_F(D3DBuiltinsTest, TransformStackHolds51AndTopKeepsTheEntry) {
  // On an empty stack pop, top and discard each return 0 to report failure.
  EXPECT_EQ(RunReal("d3d_transform_stack_empty", {}), 1);
  EXPECT_EQ(RunReal("d3d_transform_stack_pop", {}), 0);
  EXPECT_EQ(RunReal("d3d_transform_stack_top", {}), 0);
  EXPECT_EQ(RunReal("d3d_transform_stack_discard", {}), 0);
  // The translation lands in elements 12 to 14 of the world matrix, so 7, 8 and 9 mark the matrix
  // that all the pushes store.
  Run("d3d_transform_set_translation", {7, 8, 9});
  for (int i = 0; i < 51; ++i) EXPECT_EQ(RunReal("d3d_transform_stack_push", {}), 1) << i;
  EXPECT_EQ(RunReal("d3d_transform_stack_push", {}), 0) << "the 52nd";
  // The world matrix is wiped before each top, so the 7 and the 8 can only have come from the
  // stack.
  Run("d3d_transform_set_identity", {});
  EXPECT_EQ(RunReal("d3d_transform_stack_top", {}), 1);
  float m[16];
  GR_GetMatrix(kMatrixWorld, m);
  EXPECT_EQ(m[12], 7);
  Run("d3d_transform_set_identity", {});
  EXPECT_EQ(RunReal("d3d_transform_stack_top", {}), 1);
  GR_GetMatrix(kMatrixWorld, m);
  EXPECT_EQ(m[13], 8) << "a second top gives the same matrix";
  EXPECT_EQ(RunReal("d3d_transform_stack_discard", {}), 1);
  // 51 entries less the one discarded leave 50, so the clear has real work to do before the stack
  // reports empty.
  Run("d3d_transform_stack_clear", {});
  EXPECT_EQ(RunReal("d3d_transform_stack_empty", {}), 1);
}

TEST_F(D3DBuiltinsTest, AddedStepsActAfterTheExistingTransform) {
  Run("d3d_transform_set_identity", {});
  Run("d3d_transform_add_translation", {10, 0, 0});
  Run("d3d_transform_add_rotation_z", {90});
  // The origin shows the order: moved to (10, 0, 0) and then turned by 90 degrees it ends at (0,
  // -10, 0). Had the rotation acted first, it would have stayed at (10, 0, 0). The tolerance
  // covers rounding in the sine and cosine.
  RValue* r = Call("d3d_transform_vertex", {Real(0), Real(0), Real(0)});
  ASSERT_EQ(r->kind, VALUE_ARRAY);
  EXPECT_NEAR(Element(r, 0, 0), 0, 1e-5);
  EXPECT_NEAR(Element(r, 0, 1), -10, 1e-5);
  EXPECT_NEAR(Element(r, 0, 2), 0, 1e-5);
  // The axis form turns the same way as the z form.
  Run("d3d_transform_set_identity", {});
  Run("d3d_transform_add_translation", {10, 0, 0});
  Run("d3d_transform_add_rotation_axis", {0, 0, 1, 90});
  RValue* a = Call("d3d_transform_vertex", {Real(0), Real(0), Real(0)});
  EXPECT_NEAR(Element(a, 0, 0), 0, 1e-5);
  EXPECT_NEAR(Element(a, 0, 1), -10, 1e-5);
  Run("d3d_transform_set_scaling", {2, 3, 4});
  // Scaling (1, 1, 1) by (2, 3, 4) gives z = 1 * 4 = 4, which a float holds exactly, so no
  // tolerance is needed.
  RValue* s = Call("d3d_transform_vertex", {Real(1), Real(1), Real(1)});
  EXPECT_EQ(Element(s, 0, 2), 4);
}

TEST_F(D3DBuiltinsTest, OrthographicProjectionFlipsYAndStopsSpriteCulling) {
  Run("d3d_set_projection_ortho", {0, 0, 200, 100, 0});
  EXPECT_TRUE(GR_NoSpriteCulling);
  float view[16], projection[16];
  GR_GetMatrix(kMatrixView, view);
  GR_GetMatrix(kMatrixProjection, projection);
  float vp[16];
  // Points are row vectors, so view comes before projection in the product. For (0, 0) only the
  // translation elements 12 and 13 remain.
  Matrix_Multiply(view, projection, vp);
  // Room (0, 0) is the top-left corner of clip space; y grows downwards.
  const float x = 0 * vp[0] + 0 * vp[4] + vp[12], y = 0 * vp[1] + 0 * vp[5] + vp[13];
  EXPECT_NEAR(x, -1, 1e-5);
  EXPECT_NEAR(y, 1, 1e-5);
  // A perspective projection must clear the flag again, or sprite culling would stay off after a
  // single orthographic call.
  Run("d3d_set_projection_perspective", {0, 0, 200, 100, 0});
  EXPECT_FALSE(GR_NoSpriteCulling);
}

TEST_F(D3DBuiltinsTest, LightsFillTheTableAndTheStateManager) {
  Run("draw_light_define_direction", {2, 0, 0, 2, 0xFFFFFF});
  Run("draw_light_enable", {2, 1});
  RValue* r = Call("draw_light_get", {Real(2)});
  ASSERT_EQ(r->kind, VALUE_ARRAY);
  ASSERT_EQ(RowLength(r, 0), 7);
  // The row holds enabled, kind, three coordinates, a sixth value and the colour. The direction
  // (0, 0, 2) is normalised and negated to (0, 0, -1), and 0xFFFFFF gains a full top byte, giving
  // 0xFFFFFFFF = 4294967295.
  const double want[7] = {1, 0, 0, 0, -1, 1, 4294967295.0};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(Element(r, 0, i), want[i]) << i;
  const StateManagerLight& sm = StateManager_GetLight(2);
  EXPECT_TRUE(sm.enabled);
  EXPECT_EQ(sm.z, 1) << "the manager takes the direction unnegated";
  EXPECT_EQ(sm.r, 1);

  Run("d3d_light_define_point", {3, 10, 20, 30, 40, 0x0000FF});
  RValue* p = Call("draw_light_get", {Real(3)});
  // Light 3 was defined but not enabled, so the row starts with 0. Kind 1 marks a point light,
  // whose position and range are stored as given.
  const double point[7] = {0, 1, 10, 20, 30, 40, static_cast<double>(0xFF0000FFu)};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(Element(p, 0, i), point[i]) << i;

  Run("draw_light_define_ambient", {0x102030});
  EXPECT_EQ(RunReal("draw_light_get_ambient", {}), 0x102030);
  float ambient[4];
  StateManager_GetAmbient(ambient);
  // Red is the lowest byte of a colour, so the third component, blue, comes from the 0x10 in
  // 0x102030. The getter returns the colour without a top byte.
  EXPECT_FLOAT_EQ(ambient[2], 0x10 / 255.0f);
}

TEST_F(D3DBuiltinsTest, BadLightIndicesReportAndChangeNothing) {
  // This has to be a copy: a reference would follow the table, and the comparisons below would
  // then compare it with itself.
  const LightTable before = GR_GetLightTable();
  Run("d3d_light_define_direction", {8, 1, 0, 0, 0xFFFFFF});
  Run("draw_light_define_point", {-1, 1, 0, 0, 5, 0xFFFFFF});
  Run("draw_light_enable", {8, 1});
  EXPECT_TRUE(SawError("Light index out of range - must be between 0 and 7 (inclusive)")) << Errors();
  EXPECT_EQ(Fatals(), 0);
  const LightTable& after = GR_GetLightTable();
  EXPECT_EQ(std::memcmp(before.enabled, after.enabled, sizeof before.enabled), 0);
  EXPECT_EQ(std::memcmp(before.kind, after.kind, sizeof before.kind), 0);
  EXPECT_EQ(std::memcmp(before.direction, after.direction, sizeof before.direction), 0);
  EXPECT_EQ(std::memcmp(before.position, after.position, sizeof before.position), 0);
  EXPECT_EQ(std::memcmp(before.colour, after.colour, sizeof before.colour), 0);
  // Clearing between calls ties each message to the call just made.
  ClearErrors();
  Call("draw_light_get", {Real(8)});
  EXPECT_TRUE(SawError("draw_light_get() - light index out of range"));
  ClearErrors();
  Call("draw_light_get", {});
  EXPECT_TRUE(SawError("draw_light_get() - wrong number of arguments - should take light index"));
}

TEST_F(D3DBuiltinsTest, AZeroLengthDirectionStoresNoNotANumber) {
  // Dividing a zero vector by its length would be 0 / 0, which is NaN and would spread into any
  // lighting computed from it. Both the table and the state manager's copy are checked.
  Run("draw_light_define_direction", {1, 0, 0, 0, 0xFFFFFF});
  const LightTable& t = GR_GetLightTable();
  for (int k = 0; k < 4; ++k) EXPECT_FALSE(std::isnan(t.direction[1][k])) << k;
  const StateManagerLight& sm = StateManager_GetLight(1);
  EXPECT_FALSE(std::isnan(sm.x) || std::isnan(sm.y) || std::isnan(sm.z));
  EXPECT_EQ(sm.x, 0);
}

}  // namespace d3_d_builtins_test
