// Vertex buffers drawn on the GL back end (SDL's offscreen driver): a buffer submitted through the
// batch and a frozen one drawn from its device buffer land where their vertices say.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "runner/Buffer/VertexBuffer.h"
#include "runner/Function/Function_VertexBuffer.h"
#include "runner/Function/Function_VertexFormat.h"
#include "runner/Graphics/Texture.h"
#include "runner/Graphics_API/RenderState.h"
#include "runner/Graphics_API/Display.h"
#include "runner/Graphics_API/Frame.h"
#include "runner/Graphics_API/StateManager.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "runner/Graphics_API/VertexFormat.h"
#include "runner/Graphics_API/ViewArea.h"
#include "tests/host/gpu/GpuTestSupport.h"
#include "tests/runner/Function/BuiltinTestSupport.h"
#include "tests/runner/Graphics_API/DisplayTestSupport.h"

namespace vertex_buffer_gl_test {

// The window, viewport, view area and rectangle heights all use this size, so one vertex unit is
// one screen pixel and pixel probes can be worked out directly from vertex positions.
constexpr int kScreen = 32;

// Brings up a window and device for each test, then drives the vertex functions by name through
// Call and CallReal, as a script would. Results are checked on pixels read back from the screen
// target or on the device's object count.
class VertexBufferGlTest : public BuiltinTest {
 protected:
  void SetUp() override {
    BuiltinTest::SetUp();
    std::string why;
    window_ = disptest::OpenGlDisplay(kScreen, kScreen, &why);
    // Without an OpenGL display the test is skipped, not failed. googletest still runs TearDown
    // after a skip, with window_ null.
    if (window_ == nullptr) GTEST_SKIP() << why;
    ASSERT_TRUE(GR_D3D_Init(window_, kScreen, kScreen, 0));
    g_FramePacing.vsyncCounting = false;
    int index = -1;
    // Registration happens only when the lookup fails, since an earlier test in the same process
    // may have registered the functions already. One name stands for its whole group.
    if (!Code_Function_Find("vertex_format_begin", &index)) VertexFormat_RegisterBuiltins();
    if (!Code_Function_Find("vertex_create_buffer", &index)) VertexBuffer_RegisterBuiltins();
    GR_SetViewport(0, 0, kScreen, kScreen);
    GR_SetViewArea(0, 0, kScreen, kScreen, 0);
  }
  void TearDown() override {
    if (window_ != nullptr) {
      // Pending vertices are drawn first, while the buffers, formats and device objects released
      // below still exist. The window goes last because the GL context depends on it.
      FlushVertexBatch();
      const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
      GR_SetMatrices(identity, identity, identity);
      GR_FreeDeviceObjects();
      VertexBuffer_FreeAll();
      VertexFormat_FreeAll();
      Display_ResetState();
      Display_ResetSeams();
      Frame_ResetState();
      SDL_DestroyWindow(window_);
    }
    BuiltinTest::TearDown();
  }

  // Two triangles covering x0..x1 over the whole height, in one colour.
  int32_t Rectangle(int32_t format, float x0, float x1, uint32_t colour) {
    const int32_t vb = static_cast<int32_t>(CallReal("vertex_create_buffer", {}));
    Call("vertex_begin", {Real(vb), Real(format)});
    const float xs[6] = {x0, x1, x0, x1, x1, x0};
    // The corners run (x0,0), (x1,0), (x0,32) and then (x1,0), (x1,32), (x0,32), so the triangles
    // share the diagonal from top right to bottom left.
    const float ys[6] = {0, 0, kScreen, 0, kScreen, kScreen};
    for (int i = 0; i < 6; ++i) {
      // Position comes before colour, so the format passed in must have been built in that order.
      Call("vertex_position", {Real(vb), Real(xs[i]), Real(ys[i])});
      Call("vertex_colour", {Real(vb), Real(colour), Real(1)});
    }
    Call("vertex_end", {Real(vb)});
    // The caller may delete the buffer; one left alone is released by VertexBuffer_FreeAll in
    // TearDown.
    return vb;
  }

  // Screen pixel (x, y) as 0xAABBGGRR.
  uint32_t Pixel(const std::vector<uint8_t>& screen, int x, int y) {
    // Rows are tightly packed at four bytes a pixel: (4, 4) starts at byte (4 * 32 + 4) * 4 = 528.
    const size_t at = (static_cast<size_t>(y) * kScreen + static_cast<size_t>(x)) * 4;
    return static_cast<uint32_t>(screen[at]) | static_cast<uint32_t>(screen[at + 1]) << 8 |
           static_cast<uint32_t>(screen[at + 2]) << 16 | static_cast<uint32_t>(screen[at + 3]) << 24;
  }

  // Null until SetUp gets a display; TearDown uses it to tell whether there is graphics state to
  // undo.
  SDL_Window* window_ = nullptr;
};

TEST_F(VertexBufferGlTest, SubmittedAndFrozenBuffersDrawTheirTriangles) {
  Call("vertex_format_begin", {});
  Call("vertex_format_add_position", {});
  Call("vertex_format_add_colour", {});
  const int32_t format = static_cast<int32_t>(CallReal("vertex_format_end", {}));
  const int32_t red = Rectangle(format, 0, 16, 0x0000FF);
  const int32_t green = Rectangle(format, 16, 24, 0x00FF00);
  // Only the green buffer is frozen, so the two submits below cover both drawing paths in one
  // picture.
  Call("vertex_freeze", {Real(green)});
  ASSERT_TRUE(VertexBuffer_Get(green)->frozen);

  Display_BindScreenTarget();
  ASSERT_TRUE(Display_Clear(0xFF000000u, 1.0f, 7));
  Call("vertex_submit", {Real(red), Real(4), Real(-1)});
  Call("vertex_submit", {Real(green), Real(4), Real(-1)});
  // Submitted vertices can still be waiting in the batch, so they must be flushed before the
  // read-back.
  FlushVertexBatch();
  const std::vector<uint8_t> screen =
      gputest::ReadBack(g_Display.device, g_Display.context, g_Display.screenTarget.texture);
  // 32 * 32 * 4 = 4096 bytes; stopping here on a mismatch keeps Pixel within the vector.
  ASSERT_EQ(screen.size(), static_cast<size_t>(kScreen * kScreen * 4));
  // (4, 4) lies in the red rectangle's first triangle and (15, 30) in its second, on the last red
  // column. Column 18 is green, and column 28 is past both rectangles, so it keeps the clear
  // colour.
  EXPECT_EQ(Pixel(screen, 4, 4), 0xFF0000FFu);
  EXPECT_EQ(Pixel(screen, 15, 30), 0xFF0000FFu);
  EXPECT_EQ(Pixel(screen, 18, 10), 0xFF00FF00u);
  EXPECT_EQ(Pixel(screen, 28, 10), 0xFF000000u);
  EXPECT_EQ(Fatals(), 0);
}

// A script that makes, draws and deletes a vertex format every frame: each deleted format takes
// its device input layout with it, so the device objects stay as many as one frame needs.
TEST_F(VertexBufferGlTest, FormatsDeletedEveryFrameLeaveNoInputLayoutsBehind) {
  uint32_t arrays[2] = {};
  for (int frame = 0; frame < 8; ++frame) {
    Call("vertex_format_begin", {});
    Call("vertex_format_add_position", {});
    Call("vertex_format_add_colour", {});
    const int32_t format = static_cast<int32_t>(CallReal("vertex_format_end", {}));
    const int32_t vb = Rectangle(format, 0, 16, 0x0000FF);
    Call("vertex_submit", {Real(vb), Real(4), Real(-1)});
    // The draw has to finish while its buffer and format still exist, as both are deleted next.
    FlushVertexBatch();
    Call("vertex_delete_buffer", {Real(vb)});
    Call("vertex_format_delete", {Real(format)});
    // The baseline is taken after the second frame, so objects made once at start-up are already
    // counted. One array left behind per frame would make the final count 6 higher, from frames 2
    // to 7.
    if (frame == 1) arrays[0] = g_Display.device->VertexArrayCount();
  }
  arrays[1] = g_Display.device->VertexArrayCount();
  EXPECT_EQ(arrays[1], arrays[0]);
  EXPECT_EQ(Fatals(), 0);
}

// Formats of position, colour and texture coordinates, in any order and with a 2D or 3D
// position, draw with the built-in textured programs: each element is read from its own offset,
// so the texture lands across the screen as the coordinates say, tinted by the vertex colour.
TEST_F(VertexBufferGlTest, TexturedFormatsInAnyElementOrderDrawTheirTexture) {
  // Left texel red, right texel green.
  const uint32_t texels[2] = {0xFF0000FFu, 0xFF00FF00u};
  const int32_t texture = Texture_CreateFromPixels(2, 1, reinterpret_cast<const uint8_t*>(texels), sizeof texels);
  ASSERT_GE(texture, 0);
  // With interpolation off each half of the screen shows one flat texel; blending would shift the
  // exact colours expected below.
  GR_SetTextureInterpolationAll(false);
  enum Element { kPos, kPos3D, kColour, kUV };
  struct Case {
    const char* name;
    // Used twice: for the order in which elements are added to the format, and for the order in
    // which each vertex supplies them. The two must agree.
    Element order[3];
  };
  const Case cases[] = {
      {"position, colour, texcoord", {kPos, kColour, kUV}},
      {"texcoord, colour, position", {kUV, kColour, kPos}},
      {"colour, 3D position, texcoord", {kColour, kPos3D, kUV}},
      {"texcoord, 3D position, colour", {kUV, kPos3D, kColour}},
  };
  // Half-bright white: the tint shows in every channel the texel has.
  constexpr uint32_t kTint = 0x808080;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Call("vertex_format_begin", {});
    for (Element e : c.order) {
      const char* add = e == kPos ? "vertex_format_add_position"
                        : e == kPos3D ? "vertex_format_add_position_3d"
                        : e == kColour ? "vertex_format_add_colour"
                                       : "vertex_format_add_texcoord";
      Call(add, {});
    }
    const int32_t format = static_cast<int32_t>(CallReal("vertex_format_end", {}));
    const int32_t vb = static_cast<int32_t>(CallReal("vertex_create_buffer", {}));
    Call("vertex_begin", {Real(vb), Real(format)});
    const float xs[6] = {0, kScreen, 0, kScreen, kScreen, 0};
    const float ys[6] = {0, 0, kScreen, 0, kScreen, kScreen};
    for (int i = 0; i < 6; ++i) {
      for (Element e : c.order) {
        if (e == kPos) Call("vertex_position", {Real(vb), Real(xs[i]), Real(ys[i])});
        if (e == kPos3D) Call("vertex_position_3d", {Real(vb), Real(xs[i]), Real(ys[i]), Real(0)});
        if (e == kColour) Call("vertex_colour", {Real(vb), Real(kTint), Real(1)});
        // Dividing by the screen size runs the coordinates from 0 to 1, so the texel changes at x
        // = 16.
        if (e == kUV) Call("vertex_texcoord", {Real(vb), Real(xs[i] / kScreen), Real(ys[i] / kScreen)});
      }
    }
    Call("vertex_end", {Real(vb)});
    Display_BindScreenTarget();
    // Clearing for each case keeps the previous case's picture from satisfying the checks.
    ASSERT_TRUE(Display_Clear(0xFF000000u, 1.0f, 7));
    Call("vertex_submit", {Real(vb), Real(4), Real(texture)});
    FlushVertexBatch();
    const std::vector<uint8_t> screen =
        gputest::ReadBack(g_Display.device, g_Display.context, g_Display.screenTarget.texture);
    ASSERT_EQ(screen.size(), static_cast<size_t>(kScreen * kScreen * 4));
    // With columns 3 and 28, these rows probe both texels in both triangles: row 2 falls in the
    // first triangle and row 29 in the second.
    for (const int y : {2, 29}) {
      // A full channel times the tint gives 0xFF * 0x80 / 0xFF = 0x80, and the other channels stay
      // 0. The mask leaves alpha out of the comparison.
      EXPECT_EQ(Pixel(screen, 3, y) & 0xFFFFFFu, 0x000080u) << y;
      EXPECT_EQ(Pixel(screen, 28, y) & 0xFFFFFFu, 0x008000u) << y;
    }
    Call("vertex_delete_buffer", {Real(vb)});
    Call("vertex_format_delete", {Real(format)});
  }
  Texture_Free(texture);
  // The setting applies to all textures, so it is switched back on for the tests that follow.
  GR_SetTextureInterpolationAll(true);
  EXPECT_EQ(Fatals(), 0);
}

}  // namespace vertex_buffer_gl_test
