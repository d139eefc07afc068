#pragma once
// A square GL screen for pixel tests that draw shapes and surfaces through the built-ins: the
// texture and page tables empty, the surface table started, the view area in pixels, the white
// texture (shapes are drawn textured with it) and the draw defaults. Close puts all of it back.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "runner/Graphics/D3D.h"
#include "runner/Graphics/DrawColour.h"
#include "runner/Graphics/Primitives.h"
#include "runner/Graphics/Surface.h"
#include "runner/Graphics/Texture.h"
#include "runner/Graphics/TexturePage.h"
#include "runner/Graphics_API/Display.h"
#include "runner/Graphics_API/Frame.h"
#include "runner/Graphics_API/GPUTexture.h"
#include "runner/Graphics_API/RenderState.h"
#include "runner/Graphics_API/StateManager.h"
#include "runner/Graphics_API/TextureStage.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "runner/Graphics_API/ViewArea.h"
#include "tests/runner/Graphics_API/DisplayTestSupport.h"

namespace disptest {

class GlShapeScreen {
 public:
  // False when there is no screen: no GL window on this machine (the reason in *why, the caller
  // skips) or the device failed to start (a test failure is recorded).
  bool Open(int size, std::string* why) {
    if (!StartGlScreen(size, &window_, why)) return false;
    Texture_FreeTable();
    TexturePages_Reset();
    Surface_Init();
    GR_SetViewport(0, 0, size, size);
    GR_SetViewArea(0, 0, static_cast<float>(size), static_cast<float>(size), 0);
    ResetGlDrawing();
    return true;
  }

  void Close() {
    if (window_ == nullptr) return;
    FlushVertexBatch();
    GR_Draw_InitDefaults();
    GR_FreeWhiteTexture();
    Surface_FreeAll();
    TexturePages_Reset();
    Texture_FreeAll();
    CloseGlDisplay(window_);
    window_ = nullptr;
  }

  bool IsOpen() const { return window_ != nullptr; }

 private:
  SDL_Window* window_ = nullptr;
};

}  // namespace disptest
