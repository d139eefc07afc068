// The matrix, matrix stack and frustum built-ins: element layout of the builders, the product's
// order, the stack's bounds and errors, and the frustum planes.
#include <cmath>
#include <cstring>
#include <random>

#include "runner/Function/Function_Matrix.h"
#include "runner/Graphics_API/Matrix.h"
#include "runner/Graphics_API/StateManager.h"
#include "runner/Support/GameFile.h"
#include "tests/runner/Function/BuiltinTestSupport.h"
#include "tests/runner/Graphics_API/DisplayTestSupport.h"

namespace matrix_builtins_test {

// Checks built-ins through the same registry that scripts call, then compares the arrays and error
// texts that come back with hand-worked matrices or with the C++ builders. MatrixBuiltinsTest
// registers the family when it is absent and resets the script-side state, so a case can count on
// an empty stack and start-up frustum planes. Its cases pass arguments as fixture values and read
// results element by element, taking a pending fatal report before they go on. The cases that
// touch renderer matrices need a started display and put identities back before stopping it. The
// two plain MatrixMath tests use the maths functions directly, without a fixture.
class MatrixBuiltinsTest : public BuiltinTest {
 protected:
  void SetUp() override {
    BuiltinTest::SetUp();
    int index = -1;
    // The lookup keeps the family from being registered again for each test. The generation flag
    // is raised just for the registration and lowered afterwards, so the tests themselves run with
    // it off.
    if (!Code_Function_Find("matrix_stack_push", &index)) {
      g_GameFile.secondGeneration = true;
      Matrix_RegisterBuiltins();
      g_GameFile.secondGeneration = false;
    }
    // The stack lives outside the fixture, so entries pushed by one test would otherwise still be
    // there for the next, and the stack test's first check expects it empty.
    Matrix_ResetScriptState();
  }
  // A fatal report ends the game: the next reports are held back until it is taken.
  bool TakeFatal() {
    // Reading also clears the flag, so a second call without a new fatal report returns false. The
    // stack test relies on this to tell fatal reports from those that let the game go on.
    const bool ending = g_ErrorState.endingByError;
    g_ErrorState.endingByError = false;
    return ending;
  }
  RValue* Matrix(const float m[16]) {
    return Numbers({m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8], m[9], m[10], m[11], m[12], m[13], m[14],
                    m[15]});
  }
  static void ExpectMatrix(const RValue* v, const float want[16], double tol = 1e-5) {
    // A failed ASSERT returns from this helper only: the element loop is skipped for a result of
    // the wrong length, but the calling test carries on.
    ASSERT_EQ(RowLength(v, 0), 16);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(Element(v, 0, i), want[i], tol) << "element " << i;
  }
};

TEST_F(MatrixBuiltinsTest, BuildRotatesLikeTheSingleAxisBuilders) {
  RValue* m = Call("matrix_build", {Real(0), Real(0), Real(0), Real(90), Real(0), Real(0), Real(1), Real(1), Real(1)});
  // A quarter turn about x puts -sin 90 = -1 in element 6 and +sin 90 = 1 in element 9. Swapped
  // signs would mean the opposite sense of rotation.
  EXPECT_NEAR(Element(m, 0, 6), -1.0, 1e-6);
  EXPECT_NEAR(Element(m, 0, 9), 1.0, 1e-6);
  struct Case {
    double xr, yr, zr;
    void (*build)(float*, float);
    float angle;
  } cases[] = {{37, 0, 0, Matrix_BuildRotationX, 37}, {0, -55, 0, Matrix_BuildRotationY, -55},
               {0, 0, 120, Matrix_BuildRotationZ, 120}};
  for (const Case& c : cases) {
    float want[16];
    c.build(want, c.angle);
    ExpectMatrix(Call("matrix_build", {Real(0), Real(0), Real(0), Real(c.xr), Real(c.yr), Real(c.zr), Real(1), Real(1),
                                       Real(1)}),
                 want);
  }
  // Scales multiply whole columns; translation in 12..14.
  RValue* s = Call("matrix_build", {Real(5), Real(6), Real(7), Real(0), Real(0), Real(0), Real(2), Real(3), Real(4)});
  // Scales 2, 3 and 4 land on the diagonal, and the translation 5, 6, 7 stays unscaled in elements
  // 12 to 14, so scaling comes before translation.
  const float want[16] = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 5, 6, 7, 1};
  ExpectMatrix(s, want);
  Call("matrix_build", {Real(0), Real(0)});
  EXPECT_TRUE(SawError("Illegal argument count or type"));
  EXPECT_TRUE(TakeFatal());
}

TEST_F(MatrixBuiltinsTest, AxisRotationTurnsTheOtherWay) {
  float axis[3] = {2, 0, 0}, a[16], x[16];
  // The axis has length 2 on purpose: the result matches a unit x axis only because the builder
  // normalises it first. Minus 30 about the axis equals plus 30 from the x builder.
  Matrix_BuildRotationAxis(a, axis, -30);
  Matrix_BuildRotationX(x, 30);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(a[i], x[i], 1e-6) << i;
  EXPECT_FLOAT_EQ(axis[0], 1.0f);  // normalised in place
}

TEST_F(MatrixBuiltinsTest, MultiplyAppliesTheLeftFirst) {
  const float t[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 0, 0, 1};
  const float s[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};
  RValue* m = Call("matrix_multiply", {Matrix(t), Matrix(s)});
  // The left matrix moves by 10 and the right one doubles, so the offset becomes 10 * 2 = 20. With
  // the operands applied the other way round it would stay 10.
  EXPECT_DOUBLE_EQ(Element(m, 0, 12), 20.0);
  Call("matrix_multiply", {Matrix(t)});
  EXPECT_TRUE(SawError("Illegal argument count expected 2 got 1"));
  Call("matrix_multiply", {Matrix(t), Real(3)});
  EXPECT_TRUE(SawError("Illegal argument type expected array"));
  Call("matrix_multiply", {Matrix(t), Numbers({1, 2, 3})});
  EXPECT_TRUE(SawError("Illegal matrix expected array with 16 elements"));
}

TEST_F(MatrixBuiltinsTest, TransformVertexIsUndividedAndBoundedByTheRow) {
  float p[16];
  Matrix_BuildPerspective(p, 2, 2, 1, 100);
  RValue* v = Call("matrix_transform_vertex", {Matrix(p), Real(1), Real(2), Real(10)});
  ASSERT_EQ(RowLength(v, 0), 3);
  EXPECT_NEAR(Element(v, 0, 0), 1.0, 1e-5);  // 2n/w = 1, no division by w' = 10
  EXPECT_NEAR(Element(v, 0, 1), 2.0, 1e-5);
  // Depth is z * f/(f-n) - n*f/(f-n). With n = 1, f = 100 and z = 10 that is 1000/99 - 100/99,
  // about 9.09, again without the division by w'.
  EXPECT_NEAR(Element(v, 0, 2), 10 * 100.0 / 99 - 100.0 / 99, 1e-4);
  // A short row is never read past its end: missing elements are those of the identity.
  RValue* s = Call("matrix_transform_vertex", {Numbers({2, 0, 0, 0, 0, 3}), Real(1), Real(1), Real(1)});
  // The six given elements cover 0 to 5, so x is scaled by 2 and y by 3. Element 10 is absent and
  // counts as 1, which leaves z at 1.
  EXPECT_DOUBLE_EQ(Element(s, 0, 0), 2.0);
  EXPECT_DOUBLE_EQ(Element(s, 0, 1), 3.0);
  EXPECT_DOUBLE_EQ(Element(s, 0, 2), 1.0);
  Call("matrix_transform_vertex", {Real(1), Real(1), Real(1), Real(1)});
  EXPECT_TRUE(SawError("Illegal argument type"));
  EXPECT_TRUE(TakeFatal());
}

TEST_F(MatrixBuiltinsTest, ProjectionBuildersAndTheirErrors) {
  // Near and far are both 5, which would make the depth range zero. The builder answers with the
  // identity and reports nothing, unlike the perspective builders below.
  RValue* o = Call("matrix_build_projection_ortho", {Real(640), Real(480), Real(5), Real(5)});
  float id[16];
  Matrix_SetIdentity(id);
  ExpectMatrix(o, id);
  EXPECT_EQ(Errors(), "");
  Call("matrix_build_projection_perspective", {Real(0), Real(480), Real(1), Real(100)});
  EXPECT_TRUE(SawError("matrix_build_projection_perspective() - can't have width or height of zero"));
  EXPECT_TRUE(TakeFatal());
  Call("matrix_build_projection_perspective_fov", {Real(60), Real(0), Real(1), Real(100)});
  EXPECT_TRUE(SawError("matrix_build_projection_perspective_fov() - can't have fov or aspect of zero"));
  EXPECT_TRUE(TakeFatal());
  RValue* f = Call("matrix_build_projection_perspective_fov", {Real(90), Real(2), Real(1), Real(101)});
  // Half of the 90 degree field gives 1/tan 45 = 1 for y, and the aspect of 2 halves it to 0.5 for
  // x. Element 14 is -n*f/(f-n) = -1 * 101 / 100 = -1.01.
  EXPECT_NEAR(Element(f, 0, 5), 1.0, 1e-5);
  EXPECT_NEAR(Element(f, 0, 0), 0.5, 1e-5);
  EXPECT_NEAR(Element(f, 0, 14), -101.0 / 100, 1e-5);
}

TEST_F(MatrixBuiltinsTest, GetAndSetTheRendererSlots) {
  disptest::RecordingDisplay display;
  display.Start();
  ASSERT_TRUE(display.Init());
  const float t[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 7, 8, 9, 1};
  for (int type : {0, 1, 2}) {
    Call("matrix_set", {Real(type), Matrix(t)});
    ExpectMatrix(Call("matrix_get", {Real(type)}), t);
  }
  Call("matrix_get", {Real(3)});
  EXPECT_TRUE(SawError("Illegal matrix type"));
  EXPECT_TRUE(TakeFatal());
  // The previous report, "Illegal matrix type", contains the text looked for next. Without
  // clearing it, the check on matrix_set could be met by the old message.
  ClearErrors();
  Call("matrix_set", {Real(0), Numbers({1, 2})});
  EXPECT_TRUE(SawError("Illegal matrix"));
  EXPECT_TRUE(TakeFatal());
  float id[16];
  Matrix_SetIdentity(id);
  GR_SetMatrices(id, id, id);
  display.Stop();
}

TEST_F(MatrixBuiltinsTest, StackBoundsAndErrors) {
  EXPECT_EQ(CallReal("matrix_stack_is_empty", {}), 1);
  // Fifty pushes fit without a report and the 51st is refused, which pins the limit from both
  // sides.
  for (int i = 0; i < 50; ++i) Call("matrix_stack_push", {});
  EXPECT_EQ(Errors(), "");
  Call("matrix_stack_push", {});
  EXPECT_TRUE(SawError("matrix_stack_push() - stack is full"));
  EXPECT_TRUE(TakeFatal());
  Call("matrix_stack_clear", {});
  ClearErrors();

  const float t[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 0, 0, 1};
  const float s[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};
  // Setting replaces the current top, here the bottom entry, so the push below has s to multiply
  // with.
  Call("matrix_stack_set", {Matrix(s)});
  Call("matrix_stack_push", {Matrix(t)});  // t x s: translated, then scaled
  EXPECT_DOUBLE_EQ(Element(Call("matrix_stack_top", {}), 0, 12), 20.0);
  EXPECT_EQ(CallReal("matrix_stack_is_empty", {}), 0);
  Call("matrix_stack_push", {Real(4)});
  EXPECT_TRUE(SawError("matrix_stack_push() - argument must be matrix"));
  // A value that is no array is reported but lets the game go on, while an array of the wrong
  // length is fatal. Both set and push keep this distinction.
  EXPECT_FALSE(TakeFatal());
  Call("matrix_stack_push", {Numbers({1, 2, 3})});
  EXPECT_TRUE(SawError("matrix_stack_multiply() - matrix not valid"));
  EXPECT_TRUE(TakeFatal());
  Call("matrix_stack_set", {Real(1)});
  EXPECT_TRUE(SawError("matrix_stack_set() - expects matrix"));
  EXPECT_FALSE(TakeFatal());
  Call("matrix_stack_set", {Numbers({1})});
  EXPECT_TRUE(SawError("matrix_stack_set() - Illegal matrix"));
  EXPECT_TRUE(TakeFatal());
  EXPECT_DOUBLE_EQ(Element(Call("matrix_stack_top", {}), 0, 12), 20.0);  // unchanged by the errors
  // Popping past the bottom resets entry 0 to the identity.
  Call("matrix_stack_pop", {});
  // The first pop uncovers s in the bottom entry and the second finds nothing below it. Without
  // that reset the top would still show the 2s of s on its diagonal.
  Call("matrix_stack_pop", {});
  float id[16];
  Matrix_SetIdentity(id);
  ExpectMatrix(Call("matrix_stack_top", {}), id);
}

TEST_F(MatrixBuiltinsTest, FrustumPlanes) {
  // Start-up planes: the origin sits on all of them, (1, 1, 1) behind the first.
  EXPECT_EQ(CallReal("frustum_test_sphere", {Real(0), Real(0), Real(0), Real(0)}), 1);
  EXPECT_EQ(CallReal("frustum_test_sphere", {Real(1), Real(1), Real(1), Real(0)}), 0);
  disptest::RecordingDisplay display;
  display.Start();
  ASSERT_TRUE(display.Init());
  float id[16], proj[16];
  Matrix_SetIdentity(id);
  // The view is 640 wide about the origin, so its left plane is at x = -320. The sphere tests
  // below use z = 0.5, midway between near 0 and far 1.
  Matrix_BuildOrtho(proj, 640, 480, 0, 1);
  GR_SetMatrices(id, id, proj);
  EXPECT_EQ(CallReal("frustum_build", {}), 0);
  // A sphere of radius 1 at -320.5 reaches to -319.5 and still touches the view. At -322 it
  // reaches only to -321 and is outside.
  EXPECT_EQ(CallReal("frustum_test_sphere", {Real(-320.5), Real(0), Real(0.5), Real(1)}), 1);
  EXPECT_EQ(CallReal("frustum_test_sphere", {Real(-322), Real(0), Real(0.5), Real(1)}), 0);
  GR_SetMatrices(id, id, id);
  display.Stop();
}

TEST(MatrixMath, InvertAndLookAt) {
  float m[16];
  Matrix_Build(m, 3, 4, 5, 0.3f, 0.2f, 0.1f, 2, 2, 2);
  float inv[16];
  // Matrix_Invert works in place, so the original is copied first to be multiplied with the
  // result.
  std::memcpy(inv, m, sizeof m);
  ASSERT_TRUE(Matrix_Invert(inv));
  float p[16];
  Matrix_Multiply(m, inv, p);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(p[i], (i % 5 == 0) ? 1.0f : 0.0f, 1e-5) << i;
  float z[16] = {};
  EXPECT_FALSE(Matrix_Invert(z));
  const float eye[3] = {320, 180, -16000}, to[3] = {320, 180, 0}, up[3] = {0, 1, 0};
  Matrix_BuildLookAt(m, eye, to, up);
  // Looking along +z with y up leaves the axes as they are, so the view's translation is simply
  // the negated eye position.
  EXPECT_FLOAT_EQ(m[12], -320);
  EXPECT_FLOAT_EQ(m[13], -180);
  EXPECT_FLOAT_EQ(m[14], 16000);
}

// Every cofactor term counts: a perspective camera's inverse leans on the last column that an
// affine matrix leaves at (0, 0, 0, 1), so dense matrices with all sixteen elements set are
// inverted and multiplied back both ways.
TEST(MatrixMath, DenseMatricesInvertBothWays) {
  // The fixed seed makes the engine's sequence repeatable, though the standard leaves the mapping
  // to floats to each library, so the exact matrices may differ between toolchains.
  std::mt19937 rng(20270105);
  std::uniform_real_distribution<float> element(-4.0f, 4.0f);
  int inverted = 0;
  for (int round = 0; round < 500; ++round) {
    float m[16], inv[16], left[16], right[16];
    for (float& e : m) e = element(rng);
    std::memcpy(inv, m, sizeof m);
    if (!Matrix_Invert(inv)) continue;
    Matrix_Multiply(m, inv, left);
    Matrix_Multiply(inv, m, right);
    // Well-conditioned only: a near-singular draw loses the digits, not the formula.
    float largest = 0;
    // An inverse with any element above 50 in size marks a draw too close to singular for the 1e-3
    // tolerance.
    for (float e : inv) largest = std::fmax(largest, std::fabs(e));
    if (largest > 50.0f) continue;
    ++inverted;
    for (int i = 0; i < 16; ++i) {
      const float want = (i % 5 == 0) ? 1.0f : 0.0f;
      ASSERT_NEAR(left[i], want, 1e-3) << "round " << round << " element " << i;
      ASSERT_NEAR(right[i], want, 1e-3) << "round " << round << " element " << i;
    }
  }
  // Guards against an empty success: if nearly all draws were skipped above, the loop would have
  // proved nothing.
  EXPECT_GT(inverted, 100);
  // The perspective builder's own inverse: its last column is (0, 0, 1, 0).
  float p[16], inv[16], product[16];
  // The negative height flips y: element 5 becomes 2 * 1 / -0.5625, about -3.56, so the inverse
  // must cope with a mirrored axis too.
  Matrix_BuildPerspective(p, 1.0f, -0.5625f, 1.0f, 32000.0f);
  std::memcpy(inv, p, sizeof p);
  ASSERT_TRUE(Matrix_Invert(inv));
  Matrix_Multiply(p, inv, product);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(product[i], (i % 5 == 0) ? 1.0f : 0.0f, 1e-4) << i;
}

}  // namespace matrix_builtins_test
