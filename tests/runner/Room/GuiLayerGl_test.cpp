// The GUI layer drawn on the GL back end (SDL's offscreen driver): what a Draw GUI event draws
// lands on the window pixels the GUI size, or the maximised scale and offset, put it on.
#include <gtest/gtest.h>

#include <vector>

#include "runner/Graphics/GuiDisplay.h"
#include "runner/Graphics/Prim3D.h"
#include "runner/Graphics/Surface.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "runner/Runner/RoomDraw.h"
#include "runner/Support/GameFile.h"
#include "tests/runner/Room/RoomGlScreen.h"

namespace gui_layer_gl_test {

constexpr int kGuiScreen = 32;
constexpr uint32_t kRoomColour = 0x202020, kRed = 0x0000FF;

class GuiLayerGlTest : public RoomGlScreenTest {
 protected:
  void SetUp() override {
    RoomWorldTest::SetUp();
    OpenScreen(kGuiScreen);
    if (IsSkipped()) return;
    Camera_Init();
    LoadAndBuild({Obj("o_hud", -1, {Ev(8, 64, 0)})});
    // The Draw GUI event fills GUI (2, 2)-(6, 4) red.
    actions[0] = [](CInstance*, CInstance*) {
      Prim3D_Begin(kPrimTriangleFan, -1);
      Prim3D_VertexColour(2, 2, 0, kRed, 1);
      Prim3D_VertexColour(6, 2, 0, kRed, 1);
      Prim3D_VertexColour(6, 4, 0, kRed, 1);
      Prim3D_VertexColour(2, 4, 0, kRed, 1);
      Prim3D_End();
    };
    g_GameFile.secondGeneration = true;
    room->width = 64;
    room->height = 64;
    room->viewsEnabled = false;
    room->showBackgroundColour = true;
    room->backgroundColour = kRoomColour;
    Spawn(0);
  }
  void TearDown() override {
    Display_ResetGuiSettings();
    RoomGlScreenTest::TearDown();
  }
  // Whether one frame shows the red square on window [x1, x2) x [y1, y2) over the room's colour,
  // which covers window rows [top, bottom) (black above and below).
  void ExpectSquareAt(int x1, int y1, int x2, int y2, int top = 0, int bottom = kGuiScreen) {
    screen_.Clear();
    DrawRoom();
    FlushVertexBatch();
    const std::vector<uint8_t> bytes = screen_.Pixels();
    int differ = 0, first = -1;
    for (int y = 0; y < kGuiScreen; ++y) {
      for (int x = 0; x < kGuiScreen; ++x) {
        const uint32_t got =
            gputest::Pixel(bytes, kGuiScreen, static_cast<uint32_t>(x), static_cast<uint32_t>(y)) & 0xFFFFFFu;
        const uint32_t room = y >= top && y < bottom ? kRoomColour : 0;
        const uint32_t want = x >= x1 && x < x2 && y >= y1 && y < y2 ? kRed : room;
        if (got != want && differ++ == 0) first = y * kGuiScreen + x;
      }
    }
    EXPECT_EQ(differ, 0) << "first at " << first % kGuiScreen << "," << first / kGuiScreen;
  }
};

TEST_F(GuiLayerGlTest, TheGuiSizeStretchesOverTheWindow) {
  const struct {
    const char* what;
    int width, height;
    int square[4];
  } cases[] = {
      {"the window's own size", -1, -1, {2, 2, 6, 4}},
      {"half the window", 16, 16, {4, 4, 12, 8}},
      {"twice as wide, half as high", 64, 16, {1, 4, 3, 8}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    Display_SetGuiSize(k.width, k.height);
    ExpectSquareAt(k.square[0], k.square[1], k.square[2], k.square[3]);
  }
}

TEST_F(GuiLayerGlTest, AMaximisedGuiScalesAndMovesByItsOffsets) {
  const struct {
    const char* what;
    int count;
    double values[4];
    int square[4];
  } cases[] = {
      {"no arguments", 0, {}, {2, 2, 6, 4}},
      {"scaled twice", 2, {2, 2}, {4, 4, 12, 8}},
      {"scaled twice, moved by (8, 4)", 4, {2, 2, 8, 4}, {12, 8, 20, 12}},
      {"unscaled, moved back by (2, 2)", 4, {1, 1, -2, -2}, {0, 0, 4, 2}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    Display_SetGuiMaximise(k.count, k.values);
    ExpectSquareAt(k.square[0], k.square[1], k.square[2], k.square[3]);
  }
}

// With the application surface in use and its aspect kept, the GUI covers the rectangle the surface
// is shown in: a 32 x 16 surface sits in window rows 8 to 24, and the GUI of its size sits there too.
TEST_F(GuiLayerGlTest, TheGuiSitsOnTheLetterboxedApplicationSurface) {
  g_AppSurface.enabled = true;
  Surface_SetApplicationSize(32, 16);
  const struct {
    const char* what;
    int width, height;
    int square[4];
  } cases[] = {
      {"the surface's size", -1, -1, {2, 10, 6, 12}},
      {"half the surface", 16, 8, {4, 12, 12, 16}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    Display_SetGuiSize(k.width, k.height);
    ExpectSquareAt(k.square[0], k.square[1], k.square[2], k.square[3], 8, 24);
  }
}

}  // namespace gui_layer_gl_test
