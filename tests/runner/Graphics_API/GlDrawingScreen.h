#pragma once
// A square GL screen for pixel tests of drawing: the texture, page and sprite tables empty, cull
// bounds reset, vsync counting off, nearest filtering and pixel space with no camera. Close puts
// all of it back.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "runner/Graphics/Camera.h"
#include "runner/Graphics/CullBounds.h"
#include "runner/Graphics/Texture.h"
#include "runner/Graphics/TexturePage.h"
#include "runner/Graphics_API/Display.h"
#include "runner/Graphics_API/Frame.h"
#include "runner/Graphics_API/RenderState.h"
#include "runner/Graphics_API/StateManager.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "runner/Sprite/Sprite.h"
#include "runner/Support/GameFile.h"
#include "tests/host/gpu/GpuTestSupport.h"
#include "tests/runner/Graphics_API/DisplayTestSupport.h"

namespace disptest {

class GlDrawingScreen {
 public:
  // False when there is no screen: no GL window on this machine (the reason in *why, the caller
  // skips) or the device failed to start (a test failure is recorded).
  bool Open(int size, std::string* why) {
    size_ = size;
    if (!StartGlScreen(size, &window_, why)) return false;
    Texture_FreeTable();
    TexturePages_Reset();
    Sprite_FreeTable();
    // A camera an earlier test left active would be saved and restored around every surface.
    Camera_Init();
    GR_ResetCullBounds();
    ResetGlDrawing();  // an earlier test's draw depth would put every quad outside the clip range
    UsePixelSpace(size, size);
    GR_SetTextureInterpolationAll(false);
    return true;
  }

  void Close() {
    if (window_ == nullptr) return;
    FlushVertexBatch();
    Sprite_FreeAll();
    TexturePages_Reset();
    Texture_FreeAll();
    Camera_Init();
    GR_ResetCullBounds();
    GR_SetTextureInterpolationAll(true);
    g_GameFile.secondGeneration = false;
    CloseGlDisplay(window_);
    window_ = nullptr;
  }

  bool IsOpen() const { return window_ != nullptr; }
  SDL_Window* Window() const { return window_; }

  // The screen target filled with one colour (opaque black unless told), depth and stencil too.
  void Clear(uint32_t colour = 0xFF000000u) {
    FlushVertexBatch();
    Display_BindScreenTarget();
    EXPECT_TRUE(Display_Clear(colour, 1.0f, 7));
  }

  // The screen's bytes, RGBA rows from the top, after everything queued is drawn.
  std::vector<uint8_t> Pixels() {
    FlushVertexBatch();
    return gputest::ReadBack(g_Display.device, g_Display.context, g_Display.screenTarget.texture);
  }
  uint32_t At(int x, int y) {
    return gputest::Pixel(Pixels(), static_cast<uint32_t>(size_), static_cast<uint32_t>(x), static_cast<uint32_t>(y));
  }

 private:
  SDL_Window* window_ = nullptr;
  int size_ = 0;
};

}  // namespace disptest
