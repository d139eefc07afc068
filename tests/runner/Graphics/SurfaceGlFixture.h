#pragma once
// A display on the GL back end (SDL's offscreen driver) of kScreen x kScreen with the surface
// built-ins registered, and a kSurf x kSurf surface holding a known pattern. Tests skip where this
// machine cannot make a GL window.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "runner/Code/ErrorState.h"
#include "runner/Function/Function_Surface.h"
#include "runner/Graphics/Surface.h"
#include "runner/Graphics/Texture.h"
#include "runner/Graphics/TexturePage.h"
#include "runner/Graphics/WindowGeometry.h"
#include "runner/Graphics_API/Display.h"
#include "runner/Graphics_API/Frame.h"
#include "runner/Graphics_API/GPUTexture.h"
#include "runner/Graphics_API/RenderState.h"
#include "runner/Graphics_API/StateManager.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "runner/Graphics_API/ViewArea.h"
#include "runner/Platform/MemoryManager.h"
#include "tests/host/gpu/GpuTestSupport.h"
#include "tests/runner/Function/BuiltinTestSupport.h"
#include "tests/runner/Graphics_API/DisplayTestSupport.h"

namespace surfacegl {

constexpr int kScreen = 32;
constexpr int kSurf = 8;

// Surface pixel (x, y): red x * 30, green y * 30, blue 0x80, opaque; (1, 1) is pure red.
inline uint32_t Pattern(int x, int y) {
  if (x == 1 && y == 1) return 0xFF0000FFu;
  return 0xFF000000u | 0x800000u | (static_cast<uint32_t>(y * 30) << 8) | static_cast<uint32_t>(x * 30);
}

class SurfaceGlTest : public BuiltinTest {
 protected:
  void SetUp() override {
    BuiltinTest::SetUp();
    std::string why;
    window_ = disptest::OpenGlDisplay(kScreen, kScreen, &why);
    if (window_ == nullptr) GTEST_SKIP() << why;
    ASSERT_TRUE(GR_D3D_Init(window_, kScreen, kScreen, 0));
    g_FramePacing.vsyncCounting = false;
    int index = -1;
    if (!Code_Function_Find("surface_create", &index)) Surface_RegisterBuiltins();
    Texture_FreeTable();
    TexturePages_Reset();
    Surface_Init();
    GR_SetTextureInterpolationAll(false);
    GR_SetViewport(0, 0, kScreen, kScreen);
    GR_SetViewArea(0, 0, kScreen, kScreen, 0);
    WindowGeometry_Reset();  // room positions reach window pixels through the ports
  }
  void TearDown() override {
    if (window_ != nullptr) {
      FlushVertexBatch();
      Surface_FreeAll();
      Surface_SetDepthEnabled(true);  // a script's surface_depth_disable would reach later tests' targets
      TexturePages_Reset();
      Texture_FreeAll();
      GR_SetTextureInterpolationAll(true);
      disptest::CloseGlDisplay(window_);
    }
    BuiltinTest::TearDown();
  }

  // A surface of kSurf x kSurf holding the pattern, drawn into it through the batch.
  int32_t PatternSurface() {
    std::vector<uint32_t> px(kSurf * kSurf);
    for (int y = 0; y < kSurf; ++y)
      for (int x = 0; x < kSurf; ++x) px[static_cast<size_t>(y * kSurf + x)] = Pattern(x, y);
    const int32_t tex = Texture_CreateFromPixels(kSurf, kSurf, reinterpret_cast<const uint8_t*>(px.data()),
                                                 kSurf * kSurf * 4);
    EXPECT_GE(tex, 0);
    const int32_t id = static_cast<int32_t>(CallReal("surface_create", {Real(kSurf), Real(kSurf)}));
    EXPECT_EQ(CallReal("surface_set_target", {Real(id)}), 1);
    EXPECT_TRUE(GR_DrawTexture(tex, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1));
    EXPECT_EQ(CallReal("surface_reset_target", {}), 1);
    return id;
  }

  // The pattern stretched over the whole frame: frame pixel (x, y) shows Pattern(x / 4, y / 4).
  void PatternFrame() {
    const int32_t id = PatternSurface();
    FlushVertexBatch();
    Display_BindScreenTarget();
    ASSERT_TRUE(Display_Clear(0xFF000000u, 1.0f, 7));
    ASSERT_TRUE(Surface_DrawStretched(id, 0, 0, kScreen, kScreen, 0xFFFFFF, 1));
    FlushVertexBatch();
  }

  std::vector<uint8_t> Screen() {
    FlushVertexBatch();
    return gputest::ReadBack(g_Display.device, g_Display.context, g_Display.screenTarget.texture);
  }

  // This capture is made after the base one, so the error reports arrive here.
  bool Saw(const std::string& text) const { return debug_.Main().find(text) != std::string::npos; }

  SDL_Window* window_ = nullptr;
  ConsoleCapture debug_;
};

}  // namespace surfacegl
