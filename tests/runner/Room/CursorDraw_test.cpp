// The cursor sprite is drawn last in a frame, at the pointer's window position, with the step
// counter as its frame; no cursor sprite draws nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "host/gpu/Recorder.h"
#include "runner/Graphics/Texture.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "runner/IO/IO_Input.h"
#include "runner/Sprite/Sprite.h"
#include "runner/Support/RunState.h"
#include "tests/runner/Room/RoomDrawWorld.h"
#include "tests/runner/Sprite/SpriteFixture.h"

namespace cursor_draw_test {

using host::gpu::DrawRecord;

class CursorDrawTest : public RoomDrawTest {
 protected:
  void SetUp() override {
    RoomDrawTest::SetUp();
    LoadAndBuild({Obj("o_still", -1, {})});
    // Sprite 0: four 2 x 2 frames side by side on one page, origin (1, 1).
    file_.pages = {{0, 0, datafile::RawImage(8, 2, std::vector<uint32_t>(16, 0xFFFFFFFFu))}};
    for (int f = 0; f < 4; ++f) file_.items.push_back({static_cast<int16_t>(2 * f), 0, 2, 2, 0, 0, 2, 2, 2, 2, 0});
    file_.sprites = {sprfix::Strip("spr_cursor", 2, 2, 0, 4, 1, 1)};
    ASSERT_TRUE(file_.Build());
    ASSERT_TRUE(file_.Load());
  }
  void TearDown() override {
    g_RunnerGlobals.cursorSprite = -1;
    g_RunnerGlobals.stepCounter = 0;
    IO_StepSide.mouseWindowX[0] = IO_StepSide.mouseWindowY[0] = 0;
    Sprite_FreeAll();
    Texture_FreeAll();
    RoomDrawTest::TearDown();
  }
  // The corners of the draw's first quad.
  static std::vector<VertexTexColourPos> Vertices(const DrawRecord& d) {
    std::vector<VertexTexColourPos> out(d.vertices.size() / sizeof(VertexTexColourPos));
    if (!out.empty()) std::memcpy(out.data(), d.vertices.data(), out.size() * sizeof(VertexTexColourPos));
    return out;
  }

  sprfix::SpriteFile file_;
};

TEST_F(CursorDrawTest, TheCursorIsDrawnLastAtThePointerWithTheStepCounterAsFrame) {
  IO_StepSide.mouseWindowX[0] = 300;
  IO_StepSide.mouseWindowY[0] = 200;
  g_RunnerGlobals.stepCounter = 6;  // frame 6 of 4 is frame 2
  g_RunnerGlobals.cursorSprite = 0;
  display_.Rec().draws.clear();
  DrawRoom();
  ASSERT_FALSE(display_.Rec().draws.empty());
  const std::vector<VertexTexColourPos> v = Vertices(display_.Rec().draws.back());
  ASSERT_GE(v.size(), 4u);
  float left = v[0].x, top = v[0].y, right = v[0].x, bottom = v[0].y, u = v[0].u;
  for (size_t i = 0; i < 4; ++i) {
    left = std::min(left, v[i].x);
    right = std::max(right, v[i].x);
    top = std::min(top, v[i].y);
    bottom = std::max(bottom, v[i].y);
    u = std::min(u, v[i].u);
    EXPECT_EQ(v[i].colour, 0xFFFFFFFFu);
  }
  // The 2 x 2 frame around its origin (1, 1) at the pointer, and the third frame's texels.
  EXPECT_FLOAT_EQ(left, 299);
  EXPECT_FLOAT_EQ(top, 199);
  EXPECT_FLOAT_EQ(right, 301);
  EXPECT_FLOAT_EQ(bottom, 201);
  EXPECT_FLOAT_EQ(u, 4.0f / 8.0f);
}

TEST_F(CursorDrawTest, NoCursorSpriteOrAMissingOneDrawsNothing) {
  for (const int32_t sprite : {-1, 7}) {
    g_RunnerGlobals.cursorSprite = sprite;
    display_.Rec().draws.clear();
    DrawRoom();
    EXPECT_TRUE(display_.Rec().draws.empty()) << sprite;
  }
}

}  // namespace cursor_draw_test
