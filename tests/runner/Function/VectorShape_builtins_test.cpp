// draw_shape, draw_shape_string and collision_shape through the registry on a vector sprite of
// a small data file, drawn on the recording device.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runner/Function/Function_SpriteDraw.h"
#include "runner/Graphics/DrawColour.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "runner/Sprite/CSprite.h"
#include "runner/Sprite/Sprite.h"
#include "runner/Sprite/VectorSprite.h"
#include "tests/runner/Function/BuiltinDisplayTest.h"
#include "tests/runner/Sprite/SpriteFixture.h"
#include "tests/runner/Sprite/VectorFixture.h"

namespace vector_shape_builtins_test {

class VectorShapeBuiltinsTest : public BuiltinDisplayTest {
 protected:
  void SetUp() override {
    BuiltinDisplayTest::SetUp();
    int index = -1;
    if (!Code_Function_Find("draw_shape", &index)) SpriteDraw_RegisterBuiltins();
    GR_Draw_InitDefaults();
    GR_SetSwfAntiAlias(false);
    // Sprite 0: the vector square (shape 7); sprite 1: an ordinary bitmap sprite.
    const auto data = vecfix::Data(vecfix::Square{});
    std::vector<uint8_t> body = {6, 0, 0, 0};
    body.insert(body.end(), data.begin(), data.end());
    datafile::SpriteDef vector = sprfix::Strip("spr_vector", 1, 1, 0, 0);
    vector.extendedHeader = true;
    vector.kind = 1;
    vector.body = body;
    file_.secondGeneration = false;
    file_.sprites = {vector, sprfix::Strip("spr_plain", 1, 1, 0, 0)};
    Sprite_FreeTable();
    ASSERT_TRUE(file_.Build());
    ASSERT_TRUE(file_.LoadSprites());
    ASSERT_EQ(Sprite_Data(0)->kind, kSpriteKind_Vector);
    FlushVertexBatch();
    display_.Rec().Reset();
    display_.Rec().enabled = true;
  }
  void TearDown() override {
    FlushVertexBatch();
    Sprite_FreeAll();
    g_GameFile.secondGeneration = false;
    GR_Draw_InitDefaults();
    BuiltinDisplayTest::TearDown();
  }
  std::vector<RValue*> Args(std::initializer_list<double> numbers) {
    std::vector<RValue*> out;
    for (double d : numbers) out.push_back(Real(d));
    return out;
  }
  const std::vector<host::gpu::DrawRecord>& Draws() {
    FlushVertexBatch();
    return display_.Rec().draws;
  }

  sprfix::SpriteFile file_;
};

TEST_F(VectorShapeBuiltinsTest, DrawShapeReadsItsArgumentsInOrder) {
  // sprite, id, depth, clip depth, x, y, x scale, y scale, angle, colour, second colour, alpha
  Call("draw_shape", Args({0, 7, 1, 0, 5, 6, 0.5, 2, 0, 0xFFFFFF, 0x00FF00, 1}));
  const auto& d = Draws();
  ASSERT_EQ(d.size(), 1u);
  ASSERT_EQ(d[0].vertexCount, 6u);
  VertexPosColour v[6];
  std::memcpy(v, d[0].vertices.data(), sizeof v);
  EXPECT_FLOAT_EQ(v[2].x, 15);  // 20 pixels at half scale from x 5
  EXPECT_FLOAT_EQ(v[2].y, 46);  // 20 pixels at twice the scale from y 6
  EXPECT_EQ(v[0].colour, 0xFE0000FEu);
  EXPECT_EQ(Errors(), "");

  // A clip depth queues a mask until the end of the list.
  Call("draw_shape", Args({0, 7, 1, 4, 0, 0, 1, 1, 0, 0xFFFFFF, 0, 1}));
  EXPECT_EQ(Vector_QueuedShapeMasks(), 1u);
  Call("draw_shape", Args({0, -2, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 0, 1}));
  EXPECT_EQ(Vector_QueuedShapeMasks(), 0u);
}

TEST_F(VectorShapeBuiltinsTest, DrawShapeStringDrawsNothing) {
  std::vector<RValue*> args = {Real(0), Real(7), Str("text"), Real(0), Real(0), Real(1), Real(1), Real(0),
                               Real(0xFFFFFF), Real(0), Real(1)};
  Call("draw_shape_string", args);
  EXPECT_TRUE(Draws().empty());
  EXPECT_EQ(Errors(), "");
  args[0] = Real(9);
  Call("draw_shape_string", args);
  EXPECT_TRUE(SawError("Trying to draw non-existing sprite.")) << Errors();
  EXPECT_EQ(Fatals(), 0);
  // Nothing is drawn, but every argument is converted: one of the wrong kind is reported.
  const struct {
    size_t position;
    const char* error;
  } wrongKinds[] = {
      {1, "draw_shape_string argument 2 incorrect type (string)"},
      {2, "draw_shape_string argument 3 incorrect type (undefined)"},
      {7, "draw_shape_string argument 8 incorrect type (string)"},
      {10, "draw_shape_string argument 11 incorrect type (string)"},
  };
  for (const auto& c : wrongKinds) {
    ClearErrors();
    std::vector<RValue*> bad = {Real(0), Real(7), Str("text"), Real(0), Real(0), Real(1), Real(1), Real(0),
                                Real(0xFFFFFF), Real(0), Real(1)};
    bad[c.position] = c.position == 2 ? Undefined() : Str("nope");
    Call("draw_shape_string", bad);
    EXPECT_TRUE(SawError(c.error)) << Errors();
    EXPECT_EQ(Fatals(), 1) << c.position;
  }
}

TEST_F(VectorShapeBuiltinsTest, CollisionShapeAnswersABooleanFromTheShapesTriangles) {
  struct Case {
    std::initializer_list<double> args;  // sprite, id, x, y, angle, x scale, y scale, px, py
    bool hit;
  };
  const Case cases[] = {
      {{0, 7, 100, 100, 0, 1, 1, 110, 110}, true},
      {{0, 7, 100, 100, 0, 1, 1, 121, 110}, false},
      {{0, 7, 100, 100, 0, 2, 2, 139, 139}, true},    // scaled
      {{0, 7, 100, 100, 90, 1, 1, 110, 90}, true},    // turned anticlockwise: the square is above
      {{0, 7, 100, 100, 90, 1, 1, 110, 110}, false},
      {{0, 8, 100, 100, 0, 1, 1, 110, 110}, false},   // no such shape
      {{1, 7, 100, 100, 0, 1, 1, 100, 100}, false},   // not a vector sprite
  };
  for (const Case& c : cases) {
    RValue* r = Call("collision_shape", Args(c.args));
    EXPECT_EQ(r->kind, VALUE_BOOL);
    EXPECT_EQ(r->val != 0, c.hit) << *(c.args.begin() + 4) << " " << *(c.args.begin() + 7);
  }
  EXPECT_EQ(Errors(), "");
}

}  // namespace vector_shape_builtins_test
