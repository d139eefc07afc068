#pragma once
// A square GL screen for pixel tests of user shaders: vsync counting off, errors reported without
// a dialog, pixel space, the white texture (shapes are drawn textured with it), the texture stages
// and the draw defaults. Close frees the loaded shaders and puts the rest back.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "runner/Code/ErrorState.h"
#include "runner/Graphics/D3D.h"
#include "runner/Graphics/DrawColour.h"
#include "runner/Graphics/Primitives.h"
#include "runner/Graphics_API/Display.h"
#include "runner/Graphics_API/Frame.h"
#include "runner/Graphics_API/GPUTexture.h"
#include "runner/Graphics_API/Shader.h"
#include "runner/Graphics_API/StateManager.h"
#include "runner/Graphics_API/TextureStage.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "tests/host/gpu/GpuTestSupport.h"
#include "tests/runner/Graphics_API/DisplayTestSupport.h"

namespace disptest {

class GlShaderScreen {
 public:
  // False when there is no screen: no GL window on this machine (the reason in *why, the caller
  // skips) or the device failed to start (a test failure is recorded).
  bool Open(int size, std::string* why) {
    size_ = size;
    if (!StartGlScreen(size, &window_, why)) return false;
    g_ErrorState.headless = true;
    UsePixelSpace(size, size);
    ResetGlDrawing();
    return true;
  }

  void Close() {
    if (window_ == nullptr) return;
    FlushVertexBatch();
    Shader_FreeAll();
    GR_Draw_InitDefaults();
    GR_FreeWhiteTexture();
    CloseGlDisplay(window_);
    window_ = nullptr;
  }

  // A pixel of the screen target, after everything queued is drawn.
  uint32_t At(int x, int y) {
    FlushVertexBatch();
    const std::vector<uint8_t> px = gputest::ReadBack(g_Display.device, g_Display.context, g_Display.screenTarget.texture);
    return gputest::Pixel(px, static_cast<uint32_t>(size_), static_cast<uint32_t>(x), static_cast<uint32_t>(y));
  }

 private:
  SDL_Window* window_ = nullptr;
  int size_ = 0;
};

}  // namespace disptest
