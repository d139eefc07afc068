// Surfaces on the GL back end (SDL's offscreen driver): ids, the target stack and its errors,
// read-back with clipping, copies, drawing a surface stretched onto the frame, surfaces lost with
// the device, and the blend, write-mask and alpha-test built-ins as a surface's pixels show them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "runner/Debug/DebugMessages.h"
#include "runner/Function/Function_Draw.h"
#include "runner/Function/Function_GPU.h"
#include "runner/Graphics/Camera.h"
#include "runner/Graphics/CullBounds.h"
#include "runner/Graphics/D3D.h"
#include "runner/Graphics/DrawColour.h"
#include "runner/Graphics/GuiDisplay.h"
#include "runner/Graphics/Primitives.h"
#include "runner/Graphics/Surface.h"
#include "runner/Graphics/Texture.h"
#include "runner/Graphics_API/Bitmap.h"
#include "runner/Graphics_API/Display.h"
#include "runner/Graphics_API/GPUTexture.h"
#include "runner/Graphics_API/StateManager.h"
#include "runner/Graphics_API/TextureStage.h"
#include "runner/Graphics_API/ViewArea.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Support/GameFile.h"
#include "tests/runner/Graphics/SurfaceGlFixture.h"

namespace surface_gl_test {

using surfacegl::kScreen;
using surfacegl::kSurf;
using surfacegl::Pattern;
using surfacegl::SurfaceGlTest;

// Second-generation drawing with a default camera, and a 320 x 180 view of the room at (100, 50)
// active and applied; returns the default camera.
CCamera* ApplyAViewCamera() {
  g_GameFile.secondGeneration = true;
  Camera_Init();
  CCamera* def = CameraManager_Create();
  Camera_SetDefaultId(def->id);
  CCamera* view = CameraManager_Create();
  view->viewX = 100, view->viewY = 50, view->viewWidth = 320, view->viewHeight = 180;
  Camera_Rebuild(view);
  CameraManager_SetActive(view->id);
  Camera_Apply(view);
  return def;
}

TEST_F(SurfaceGlTest, IdsAreNotReusedAtOnce) {
  for (int want : {0, 1, 2}) EXPECT_EQ(CallReal("surface_create", {Real(4), Real(4)}), want);
  Call("surface_free", {Real(1)});
  EXPECT_EQ(CallReal("surface_exists", {Real(1)}), 0);
  EXPECT_EQ(CallReal("surface_create", {Real(4), Real(4)}), 3);
  EXPECT_EQ(CallReal("surface_get_width", {Real(3)}), 4);
  EXPECT_EQ(CallReal("surface_get_width", {Real(1)}), -1);
  Call("surface_create", {Real(0), Real(4)});
  EXPECT_TRUE(Saw("Can't create a surface with either a width or height of 0"));
}

// Second-generation games whose header leaves the debugger on tell it of every surface made,
// resized and freed (graphics messages, kind 4); others tell it nothing.
TEST_F(SurfaceGlTest, TheDebuggerHearsOfSurfacesOnlyWhenTheGameTellsIt) {
  const bool savedSecond = g_GameFile.secondGeneration;
  const uint8_t savedDisabled = g_GameFile.header.debuggerDisabled;
  struct Case {
    bool second;
    uint8_t disabled;
    bool told;
  };
  for (const Case c : {Case{true, 0, true}, Case{true, 1, false}, Case{false, 0, false}}) {
    g_GameFile.secondGeneration = c.second;
    g_GameFile.header.debuggerDisabled = c.disabled;
    Debug_ClearMessages();
    const int32_t a = static_cast<int32_t>(CallReal("surface_create", {Real(4), Real(2)}));
    const int32_t b = static_cast<int32_t>(CallReal("surface_create_special", {Real(8), Real(8), Real(0)}));
    EXPECT_EQ(CallReal("surface_resize", {Real(a), Real(6), Real(3)}), 1);
    Call("surface_resize", {Real(99), Real(6), Real(3)});  // no such surface: nothing to tell
    Call("surface_free", {Real(a)});
    Call("surface_free", {Real(b)});
    std::vector<std::string> told;
    for (int i = 0; i < Debug_QueuedMessageCount(); ++i) {
      EXPECT_EQ(Debug_QueuedMessage(i)->kind, kDebugMessageGraphics);
      told.emplace_back(Debug_QueuedMessage(i)->text);
    }
    const std::vector<std::string> expected =
        c.told ? std::vector<std::string>{"Create 4x2 surface (id " + std::to_string(a) + ")",
                                          "Create 8x8 surface (id " + std::to_string(b) + ")",
                                          "Resize surface to 6x3 (id " + std::to_string(a) + ")",
                                          "Free surface (id " + std::to_string(a) + ")",
                                          "Free surface (id " + std::to_string(b) + ")"}
               : std::vector<std::string>{};
    EXPECT_EQ(told, expected) << c.second << "/" << int{c.disabled};
  }
  Debug_ClearMessages();
  g_GameFile.secondGeneration = savedSecond;
  g_GameFile.header.debuggerDisabled = savedDisabled;
}

TEST_F(SurfaceGlTest, TargetStackErrorsAndBalance) {
  // Setting the current target again still pushes an entry: one reset each.
  const int32_t a = static_cast<int32_t>(CallReal("surface_create", {Real(4), Real(4)}));
  ASSERT_EQ(CallReal("surface_set_target", {Real(a)}), 1);
  const int32_t level = GR_TargetLevel();
  ASSERT_EQ(CallReal("surface_set_target", {Real(a)}), 1);
  EXPECT_EQ(GR_TargetLevel(), level);
  EXPECT_EQ(Surface_StackCount(), 2);
  EXPECT_EQ(CallReal("surface_get_target", {}), a);
  EXPECT_EQ(CallReal("surface_reset_target", {}), 1);
  EXPECT_EQ(CallReal("surface_get_target", {}), a);
  EXPECT_EQ(CallReal("surface_reset_target", {}), 1);
  EXPECT_EQ(CallReal("surface_get_target", {}), -1);
  EXPECT_EQ(GR_TargetLevel(), 0);

  EXPECT_EQ(CallReal("surface_reset_target", {}), 0);
  EXPECT_TRUE(Saw("Unbalanced surface stack. you are trying to pop a surface that has not been set."));
  EXPECT_EQ(CallReal("surface_set_target", {Real(42)}), 0);
  EXPECT_TRUE(Saw("Trying to set a surface target that does not exist."));

  // The same surface 17 times fills the stack; the 18th set fails.
  for (int i = 0; i < kSurfaceStackDepth; ++i) ASSERT_EQ(CallReal("surface_set_target", {Real(a)}), 1) << i;
  EXPECT_EQ(CallReal("surface_set_target", {Real(a)}), 0);
  EXPECT_TRUE(Saw(
      "Surface stack is full - ensure surface_reset_target() is called for each surface_set_target()."));
  Call("surface_free", {Real(a)});
  EXPECT_TRUE(Saw("Surface in use via surface_set_target(). It can not be freed until it has been removed"));
  EXPECT_TRUE(Surface_Exists(a));
  for (int i = 0; i < kSurfaceStackDepth; ++i) ASSERT_EQ(CallReal("surface_reset_target", {}), 1) << i;
  EXPECT_EQ(Surface_StackCount(), 0);

  // Nine different surfaces: the device holds eight levels above the screen.
  std::vector<int32_t> ids;
  for (int i = 0; i < 9; ++i) ids.push_back(static_cast<int32_t>(CallReal("surface_create", {Real(2), Real(2)})));
  ClearErrors();
  for (int i = 0; i < 8; ++i) ASSERT_EQ(CallReal("surface_set_target", {Real(ids[i])}), 1) << i;
  EXPECT_EQ(CallReal("surface_set_target", {Real(ids[8])}), 0);
  EXPECT_TRUE(Saw(
      "surface stack is full - ensure surface_reset_target() is called for each surface_set_target()."));
  EXPECT_EQ(CallReal("surface_get_target", {}), ids[7]);
  EXPECT_EQ(GR_GetTarget(0), Texture_GetTexture(Surface_GetTexture(ids[7])));
  for (int i = 0; i < 9; ++i) ASSERT_EQ(CallReal("surface_reset_target", {}), 1) << i;
  EXPECT_EQ(GR_TargetLevel(), 0);
  EXPECT_EQ(CallReal("surface_get_target", {}), -1);
}

// The sprite no-cull flag that an orthographic d3d projection sets (or a perspective one clears)
// while a surface is the target is the surface's own: the reset gives back the one from before
// the set, also when the set named the current target again.
TEST_F(SurfaceGlTest, TheResetGivesBackTheSpriteNoCullFlagOfBeforeTheSet) {
  const int32_t a = static_cast<int32_t>(CallReal("surface_create", {Real(4), Real(4)}));
  for (const bool before : {false, true}) {
    for (const bool again : {false, true}) {
      GR_NoSpriteCulling = before;
      ASSERT_EQ(CallReal("surface_set_target", {Real(a)}), 1);
      if (again) {
        ASSERT_EQ(CallReal("surface_set_target", {Real(a)}), 1);
      }
      GR_NoSpriteCulling = !before;
      ASSERT_EQ(CallReal("surface_reset_target", {}), 1);
      EXPECT_EQ(GR_NoSpriteCulling, before) << before << again;
      EXPECT_EQ(GR_SpriteCullingOff(), before) << before << again;
      if (again) {
        ASSERT_EQ(CallReal("surface_reset_target", {}), 1);
      }
    }
  }
  EXPECT_EQ(Surface_StackCount(), 0);
  GR_NoSpriteCulling = false;
}

// A reset of a set of the current target, after which only slot 1 changed, gives slot 1 back and
// keeps drawing in the surface the outer set made the target (not on the screen below it).
TEST_F(SurfaceGlTest, AResetAfterASlotOneSetInsideARepeatedSetKeepsTheOuterTarget) {
  Display_BindScreenTarget();
  ASSERT_TRUE(Display_Clear(0xFF000000u, 1.0f, 7));
  const int32_t a = static_cast<int32_t>(CallReal("surface_create", {Real(4), Real(4)}));
  const int32_t b = static_cast<int32_t>(CallReal("surface_create", {Real(4), Real(4)}));
  GPUTexture* aTexture = Texture_GetTexture(Surface_GetTexture(a));
  ASSERT_EQ(CallReal("surface_set_target", {Real(a)}), 1);
  const int32_t level = GR_TargetLevel();
  ASSERT_EQ(CallReal("surface_set_target", {Real(a)}), 1);
  ASSERT_EQ(CallReal("surface_set_target_ext", {Real(1), Real(b)}), 1);
  ASSERT_EQ(CallReal("surface_reset_target", {}), 1);
  EXPECT_EQ(CallReal("surface_get_target", {}), a);
  EXPECT_EQ(CallReal("surface_get_target_ext", {Real(1)}), -1);
  EXPECT_EQ(GR_TargetLevel(), level);
  EXPECT_EQ(GR_GetTarget(0), aTexture);
  EXPECT_EQ(GR_GetTarget(1), nullptr);

  std::vector<uint32_t> white(16, 0xFFFFFFFFu);
  const int32_t tex = Texture_CreateFromPixels(4, 4, reinterpret_cast<const uint8_t*>(white.data()), 64);
  ASSERT_TRUE(GR_DrawTexture(tex, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1));
  FlushVertexBatch();
  EXPECT_EQ(CallReal("surface_getpixel_ext", {Real(a), Real(1), Real(1)}), 0xFFFFFFFFu);
  const std::vector<uint8_t> screen = Screen();
  const size_t at = 4u * (kScreen + 1);
  EXPECT_EQ(screen[at], 0);  // red of screen pixel (1, 1)

  ASSERT_EQ(CallReal("surface_reset_target", {}), 1);
  EXPECT_EQ(GR_TargetLevel(), 0);
  EXPECT_EQ(CallReal("surface_get_target", {}), -1);
}

// A surface drawn while it is bound as target 1, with another surface as target 2 and no target
// set in slot 0, is not read: nothing reaches the frame and the surface keeps its pixels.
TEST_F(SurfaceGlTest, ASurfaceDrawnWhileItIsOneOfSeveralTargetsIsNotRead) {
  const int32_t id = PatternSurface();
  const int32_t other = static_cast<int32_t>(CallReal("surface_create", {Real(4), Real(4)}));
  FlushVertexBatch();
  Display_BindScreenTarget();
  ASSERT_TRUE(Display_Clear(0xFF204060u, 1.0f, 7));
  ASSERT_EQ(CallReal("surface_set_target_ext", {Real(1), Real(id)}), 1);
  ASSERT_EQ(CallReal("surface_set_target_ext", {Real(2), Real(other)}), 1);
  ASSERT_TRUE(Surface_Draw(id, 0, 0));
  const std::vector<uint8_t> screen = Screen();
  // Screen pixel (1, 1) as cleared.
  EXPECT_EQ(gputest::Pixel(screen, kScreen, 1, 1), gputest::Rgba(0x20, 0x40, 0x60, 0xFF));
  EXPECT_EQ(CallReal("surface_getpixel_ext", {Real(id), Real(1), Real(1)}), Pattern(1, 1));
}

TEST_F(SurfaceGlTest, ReadBackOfPixelsIsClipped) {
  const int32_t id = PatternSurface();
  EXPECT_EQ(CallReal("surface_getpixel", {Real(id), Real(1), Real(1)}), 255);
  EXPECT_EQ(CallReal("surface_getpixel_ext", {Real(id), Real(1), Real(1)}), 4278190335.0);
  EXPECT_EQ(CallReal("surface_getpixel_ext", {Real(id), Real(3), Real(5)}), Pattern(3, 5));
  EXPECT_EQ(CallReal("surface_getpixel_ext", {Real(id), Real(8), Real(0)}), 0);
  EXPECT_EQ(CallReal("surface_getpixel_ext", {Real(id), Real(-1), Real(0)}), 0);
  Call("surface_getpixel", {Real(99), Real(0), Real(0)});
  EXPECT_TRUE(Saw("Trying to use non-existing surface."));

  // A 10 x 10 rectangle at (-5, -5): the first five rows and columns stay 0.
  uint32_t* block = Surface_ReadPixels(id, -5, -5, 10, 10);
  ASSERT_NE(block, nullptr);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x)
      EXPECT_EQ(block[y * 10 + x], (x < 5 || y < 5) ? 0u : Pattern(x - 5, y - 5)) << x << "," << y;
  MemoryManager_Free(block);
  EXPECT_EQ(Surface_ReadPixels(id, 8, 8, 4, 4), nullptr);
  EXPECT_EQ(Surface_ReadPixels(id, 0, 0, 0, 4), nullptr);
  // Script sizes beyond any texture's are refused before anything is allocated for them.
  EXPECT_EQ(Surface_ReadPixels(id, 0, 0, kTextureMaxDimension + 1, 1), nullptr);
  EXPECT_EQ(Surface_GrabBitmap(id, 0, 0, 100000, 100000), nullptr);
  EXPECT_EQ(Surface_GrabBitmap(id, -5, 0, 1, kTextureMaxDimension + 1), nullptr);

  TBitmap* grab = Surface_GrabBitmap(id, -5, -5, 10, 10);
  ASSERT_NE(grab, nullptr);
  EXPECT_NE(debug_.Debug().find("Trying to grab data from outside surface bounds: x = -5, y = -5, w = 10, h = 10\n"),
            std::string::npos);
  uint8_t* row = nullptr;
  int32_t pitch = 0;
  grab->Lock(0, &row, &pitch);
  ASSERT_NE(row, nullptr);
  const auto at = [&](int x, int y) { return *reinterpret_cast<const uint32_t*>(row + y * pitch + x * 4); };
  EXPECT_EQ(at(4, 4), 0u);
  EXPECT_EQ(at(6, 6), Pattern(1, 1));
  delete grab;
}

// With multisampling a surface is drawn into its multisampled copy: a read while it is the target
// resolves what was drawn so far, and what is cleared or drawn after that still shows in the next
// read and when the surface is drawn.
TEST_F(SurfaceGlTest, AMultisampledSurfaceReadWhileItIsTheTargetKeepsWhatIsDrawnAfter) {
  struct SingleSampledAfter {
    ~SingleSampledAfter() { Display_SetMultisample(0); }
  } restore;
  Display_SetMultisample(4);
  if (g_Display.multisample != 4) GTEST_SKIP() << "no 4x multisampling here";
  GR_ResetTextureStages();  // as a scene starts: the white texture on every stage
  const int32_t id = static_cast<int32_t>(CallReal("surface_create", {Real(4), Real(4)}));
  ASSERT_EQ(CallReal("surface_set_target", {Real(id)}), 1);
  GR_Draw_Clear(0xFF0000FFu);
  EXPECT_EQ(CallReal("surface_getpixel_ext", {Real(id), Real(1), Real(1)}), 0xFF0000FFu);
  GR_Draw_Clear(0xFF00FF00u);
  EXPECT_EQ(CallReal("surface_getpixel_ext", {Real(id), Real(2), Real(2)}), 0xFF00FF00u);
  GR_SetDrawColour(0xFF0000u);
  GR_Draw_Rectangle(-1, -1, 5, 5, false);
  GR_SetDrawColour(0xFFFFFFu);
  ASSERT_EQ(CallReal("surface_reset_target", {}), 1);
  EXPECT_EQ(CallReal("surface_getpixel_ext", {Real(id), Real(1), Real(1)}), 0xFFFF0000u);
  FlushVertexBatch();
  Display_BindScreenTarget();
  ASSERT_TRUE(Display_Clear(0xFF000000u, 1.0f, 7));
  ASSERT_TRUE(Surface_DrawStretched(id, 0, 0, kScreen, kScreen, 0xFFFFFF, 1));
  const std::vector<uint8_t> screen = Screen();
  ASSERT_EQ(screen.size(), static_cast<size_t>(kScreen * kScreen * 4));
  const size_t centre = (static_cast<size_t>(kScreen / 2) * kScreen + kScreen / 2) * 4;
  EXPECT_EQ(screen[centre], 0);
  EXPECT_EQ(screen[centre + 1], 0);
  EXPECT_EQ(screen[centre + 2], 255);
}

// A surface drawn into, read back and freed leaves nothing of itself in what the frame is drawn
// into afterwards: its depth buffer stayed attached there, so the frame was drawn only where it
// overlapped the freed surface, and not at all when the surface was multisampled. Without
// multisampling the freed device objects wait among the spare targets: four more freed ones push
// them out.
TEST_F(SurfaceGlTest, AFreedSurfaceLeavesLaterFramesWhole) {
  struct SingleSampledAfter {
    ~SingleSampledAfter() { Display_SetMultisample(0); }
  } restore;
  GR_ResetTextureStages();  // as a scene starts: the white texture on every stage
  for (int samples : {0, 4}) {
    SCOPED_TRACE(samples);
    Display_SetMultisample(samples);
    if (g_Display.multisample != samples) continue;  // no such multisampling here
    const int32_t id = static_cast<int32_t>(CallReal("surface_create", {Real(kSurf), Real(kSurf)}));
    ASSERT_EQ(CallReal("surface_set_target", {Real(id)}), 1);
    GR_Draw_Clear(0xFF000000u);
    GR_SetDrawColour(0xFF0000u);
    GR_Draw_Rectangle(0, 0, 2, 2, false);
    ASSERT_EQ(CallReal("surface_reset_target", {}), 1);
    EXPECT_EQ(CallReal("surface_getpixel_ext", {Real(id), Real(1), Real(1)}), 0xFFFF0000u);
    Call("surface_free", {Real(id)});
    for (int k = 1; k <= 4; ++k) {
      const int32_t other = static_cast<int32_t>(CallReal("surface_create", {Real(kSurf + k), Real(kSurf)}));
      EXPECT_EQ(CallReal("surface_getpixel_ext", {Real(other), Real(0), Real(0)}), 0);
      Call("surface_free", {Real(other)});
    }
    FlushVertexBatch();
    Display_BindScreenTarget();
    ASSERT_TRUE(Display_Clear(0xFF000000u, 1.0f, 7));
    GR_SetDrawColour(0x00FF00u);
    GR_Draw_Rectangle(0, 0, kScreen, kScreen, false);
    GR_SetDrawColour(0xFFFFFFu);
    const std::vector<uint8_t> screen = Screen();
    ASSERT_EQ(screen.size(), static_cast<size_t>(kScreen * kScreen * 4));
    for (int at : {1, kSurf + 2, kScreen - 2}) {
      const size_t i = (static_cast<size_t>(at) * kScreen + at) * 4;
      EXPECT_EQ(screen[i + 1], 255) << "green of screen pixel (" << at << ", " << at << ")";
    }
  }
}

// Every kind of special surface holds what is drawn into it while it is the target: kinds 1 and
// 2 had no device format, so their textures were never made and the drawing went to the screen.
TEST_F(SurfaceGlTest, SpecialSurfacesHoldWhatIsDrawnIntoThem) {
  std::vector<uint32_t> white(16, 0xFFFFFFFFu);
  const int32_t tex = Texture_CreateFromPixels(4, 4, reinterpret_cast<const uint8_t*>(white.data()), 64);
  for (int kind : {0, 1, 2, 3}) {
    SCOPED_TRACE(kind);
    Display_BindScreenTarget();
    ASSERT_TRUE(Display_Clear(0xFF000000u, 1.0f, 7));
    const int32_t id = static_cast<int32_t>(CallReal("surface_create_special", {Real(kSurf), Real(kSurf), Real(kind)}));
    ASSERT_GE(id, 0);
    ASSERT_EQ(CallReal("surface_set_target", {Real(id)}), 1);
    ASSERT_TRUE(GR_DrawTexture(tex, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1));
    ASSERT_EQ(CallReal("surface_reset_target", {}), 1);
    EXPECT_EQ(CallReal("surface_getpixel_ext", {Real(id), Real(1), Real(1)}), 0xFFFFFFFFu);
    EXPECT_EQ(CallReal("surface_getpixel_ext", {Real(id), Real(5), Real(5)}), 0);
    EXPECT_EQ(Screen()[4u * (kScreen + 1)], 0);  // red of screen pixel (1, 1)
  }
}

// A surface wider than any texture the device makes has no texture to draw into: setting it as
// the target (slot 0 or another) fails and drawing stays in the target in force, where before the
// set reported success and the drawing went to the screen. The failed slot-0 set still takes one
// reset, which leaves the outer target as it was.
TEST_F(SurfaceGlTest, ASurfaceTheDeviceCannotHoldIsNoTarget) {
  Display_BindScreenTarget();
  ASSERT_TRUE(Display_Clear(0xFF000000u, 1.0f, 7));
  std::vector<uint32_t> white(16, 0xFFFFFFFFu);
  const int32_t tex = Texture_CreateFromPixels(4, 4, reinterpret_cast<const uint8_t*>(white.data()), 64);
  const int32_t outer = static_cast<int32_t>(CallReal("surface_create", {Real(4), Real(4)}));
  const int32_t wide =
      static_cast<int32_t>(CallReal("surface_create", {Real(GR_GetMaxTextureSize() + 1), Real(2)}));
  ASSERT_GE(wide, 0);
  ASSERT_EQ(CallReal("surface_set_target", {Real(outer)}), 1);
  const int32_t level = GR_TargetLevel();
  EXPECT_EQ(CallReal("surface_set_target", {Real(wide)}), 0);
  EXPECT_EQ(CallReal("surface_get_target", {}), outer);
  EXPECT_EQ(GR_TargetLevel(), level);
  EXPECT_EQ(CallReal("surface_set_target_ext", {Real(1), Real(wide)}), 0);
  EXPECT_EQ(CallReal("surface_get_target_ext", {Real(1)}), -1);
  ASSERT_TRUE(GR_DrawTexture(tex, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1));
  FlushVertexBatch();
  EXPECT_EQ(CallReal("surface_getpixel_ext", {Real(outer), Real(1), Real(1)}), 0xFFFFFFFFu);
  EXPECT_EQ(Screen()[4u * (kScreen + 1)], 0);  // red of screen pixel (1, 1)
  EXPECT_EQ(CallReal("surface_reset_target", {}), 1);
  EXPECT_EQ(CallReal("surface_get_target", {}), outer);
  EXPECT_EQ(GR_TargetLevel(), level);
  EXPECT_EQ(CallReal("surface_reset_target", {}), 1);
  EXPECT_EQ(CallReal("surface_get_target", {}), -1);
  EXPECT_EQ(GR_TargetLevel(), 0);
  EXPECT_EQ(Surface_StackCount(), 0);
}

TEST_F(SurfaceGlTest, StretchedOntoTheFrame) {
  const int32_t id = PatternSurface();
  FlushVertexBatch();
  Display_BindScreenTarget();
  ASSERT_TRUE(Display_Clear(0xFF000000u, 1.0f, 7));
  ASSERT_TRUE(Surface_DrawStretched(id, 0, 0, kScreen, kScreen, 0xFFFFFF, 1));
  const std::vector<uint8_t> px = Screen();
  ASSERT_EQ(px.size(), static_cast<size_t>(kScreen * kScreen * 4));
  // Each surface pixel covers a 4 x 4 block of the frame.
  for (int y = 0; y < kScreen; ++y) {
    for (int x = 0; x < kScreen; ++x) {
      const uint32_t want = Pattern(x / 4, y / 4);
      const uint8_t* p = &px[static_cast<size_t>((y * kScreen + x) * 4)];
      const uint32_t got = uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
      ASSERT_EQ(got, want) << x << "," << y;
    }
  }
}

TEST_F(SurfaceGlTest, CopyReplacesTheDestinationPixels) {
  const int32_t src = PatternSurface();
  // A half-transparent source pixel must arrive as it is, not blended over the destination.
  const int32_t dest = static_cast<int32_t>(CallReal("surface_create", {Real(kSurf), Real(kSurf)}));
  uint32_t half = 0x80FF0000u;
  GR_Texture_WritePixels(&half, Texture_GetTexture(Surface_GetTexture(src)), 2, 2, 1, 1);
  Call("surface_copy_part", {Real(dest), Real(1), Real(0), Real(src), Real(1), Real(1), Real(3), Real(3)});
  EXPECT_EQ(CallReal("surface_getpixel_ext", {Real(dest), Real(1), Real(0)}), Pattern(1, 1));
  EXPECT_EQ(CallReal("surface_getpixel_ext", {Real(dest), Real(2), Real(1)}), half);
  EXPECT_EQ(CallReal("surface_getpixel_ext", {Real(dest), Real(3), Real(2)}), Pattern(3, 3));
  Call("surface_copy", {Real(dest), Real(0), Real(0), Real(77)});
  EXPECT_TRUE(Saw("Trying to use non-existing surface."));
  EXPECT_EQ(Surface_StackCount(), 0);
}

// A copy whose set the device refuses removes the entry that set pushed, and only that one; a copy
// that cannot set at all leaves the script's entries alone.
TEST_F(SurfaceGlTest, CopyLeavesTheTargetStackAsItFoundIt) {
  struct Case {
    const char* name;
    int levels;        // different surfaces set before the copy
    bool sameSurface;  // instead the first surface, set kSurfaceStackDepth times
    bool intoCurrent;  // the copy's destination is the current target
  };
  const Case cases[] = {
      {"surface_copy", 8, false, false},  // the device stack is full
      {"surface_copy_part", 8, false, false},
      {"surface_copy", 8, false, true},  // no device level needed
      {"surface_copy_part", 3, false, false},
      {"surface_copy", 0, true, false},  // the surface stack is full
      {"surface_copy_part", 0, true, false},
  };
  std::vector<int32_t> ids;
  for (int i = 0; i < 10; ++i) ids.push_back(static_cast<int32_t>(CallReal("surface_create", {Real(2), Real(2)})));
  const int32_t src = ids[9];
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << " " << c.levels << " " << c.sameSurface << " " << c.intoCurrent);
    const int sets = c.sameSurface ? kSurfaceStackDepth : c.levels;
    for (int i = 0; i < sets; ++i) ASSERT_EQ(CallReal("surface_set_target", {Real(ids[c.sameSurface ? 0 : i])}), 1);
    const int32_t current = Surface_GetTarget();
    const int32_t level = GR_TargetLevel();
    const int32_t dest = c.intoCurrent ? current : ids[8];
    if (std::string(c.name) == "surface_copy")
      Call(c.name, {Real(dest), Real(0), Real(0), Real(src)});
    else
      Call(c.name, {Real(dest), Real(0), Real(0), Real(src), Real(0), Real(0), Real(1), Real(1)});
    EXPECT_EQ(Surface_StackCount(), sets);
    EXPECT_EQ(Surface_GetTarget(), current);
    EXPECT_EQ(GR_TargetLevel(), level);
    for (int i = 0; i < sets; ++i) ASSERT_EQ(CallReal("surface_reset_target", {}), 1) << i;
    EXPECT_EQ(Surface_StackCount(), 0);
    EXPECT_EQ(GR_TargetLevel(), 0);
    EXPECT_EQ(Surface_GetTarget(), -1);
  }
}

// A copy made while the script's GPU state stack is full still replaces the pixels, and leaves
// the script's entries and its blend and depth-test states as they were.
TEST_F(SurfaceGlTest, CopyLeavesAFullGpuStateStackAlone) {
  const int32_t src = PatternSurface();
  const int32_t dest = static_cast<int32_t>(CallReal("surface_create", {Real(kSurf), Real(kSurf)}));
  uint32_t half = 0x80FF0000u;
  GR_Texture_WritePixels(&half, Texture_GetTexture(Surface_GetTexture(src)), 2, 2, 1, 1);
  // Every saved entry has blending and depth testing off; the script's own state has them on.
  RenderState_Set(kRS_BlendEnable, 0);
  RenderState_Set(kRS_ZTestEnable, 0);
  for (int i = 0; i < kRenderStateStackSize; ++i) RenderState_Push();
  RenderState_Set(kRS_BlendEnable, 1);
  RenderState_Set(kRS_ZTestEnable, 1);
  Call("surface_copy", {Real(dest), Real(0), Real(0), Real(src)});
  EXPECT_EQ(CallReal("surface_getpixel_ext", {Real(dest), Real(2), Real(2)}), half);
  EXPECT_EQ(g_RenderState.stackCount, kRenderStateStackSize);
  EXPECT_EQ(RenderState_Get(kRS_BlendEnable), 1u);
  EXPECT_EQ(RenderState_Get(kRS_ZTestEnable), 1u);
  for (int i = 0; i < kRenderStateStackSize; ++i) RenderState_Pop();
  EXPECT_EQ(g_RenderState.stackCount, 0);
}

// draw_surface is white at the draw alpha; the other draws take the alpha they are given.
TEST_F(SurfaceGlTest, DrawingASurfacePlainlyTakesTheDrawAlpha) {
  const int32_t id = PatternSurface();
  struct Case {
    const char* name;
    float drawAlpha;
    bool plain;       // Surface_Draw, else Surface_DrawExt at alpha 1
    int wantRed;      // of the pure red pixel over black
  };
  const Case cases[] = {
      {"plain, opaque", 1.0f, true, 255},
      {"plain, half", 0.5f, true, 127},
      {"plain, clear", 0.0f, true, 0},
      {"ext ignores the draw alpha", 0.5f, false, 255},
  };
  for (const Case& c : cases) {
    FlushVertexBatch();
    Display_BindScreenTarget();
    ASSERT_TRUE(Display_Clear(0xFF000000u, 1.0f, 7));
    GR_SetDrawAlpha(c.drawAlpha);
    ASSERT_TRUE(c.plain ? Surface_Draw(id, 0, 0) : Surface_DrawExt(id, 0, 0, 1, 1, 0, 0xFFFFFF, 1)) << c.name;
    const std::vector<uint8_t> px = Screen();
    const uint8_t* p = &px[static_cast<size_t>((1 * kScreen + 1) * 4)];
    EXPECT_NEAR(p[0], c.wantRed, 1) << c.name;
    EXPECT_EQ(p[1], 0) << c.name;
    // Outside the surface the frame stays black.
    EXPECT_EQ(px[static_cast<size_t>((kSurf * kScreen + kSurf) * 4)], 0) << c.name;
  }
  GR_SetDrawAlpha(1.0f);
  EXPECT_FALSE(Surface_Draw(99, 0, 0));
}

// A copy lands on the destination's own pixels whatever world transform or view the caller has
// in force, and leaves both as they were.
TEST_F(SurfaceGlTest, CopyIgnoresTheCallersTransformAndView) {
  const int32_t src = PatternSurface();
  struct Case {
    const char* name;
    float world[16];
    bool destAlreadyTarget;  // the caller draws into the destination with a view of its own
  };
  const Case cases[] = {
      {"moved and doubled world", {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, 3, 2, 0, 1}, false},
      {"destination set with a wider view", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t dest = static_cast<int32_t>(CallReal("surface_create", {Real(kSurf), Real(kSurf)}));
    const std::vector<uint32_t> clear(kSurf * kSurf, 0u);
    GR_Texture_WritePixels(clear.data(), Texture_GetTexture(Surface_GetTexture(dest)), 0, 0, kSurf, kSurf);
    if (c.destAlreadyTarget) {
      ASSERT_EQ(CallReal("surface_set_target", {Real(dest)}), 1);
      GR_SetViewArea(0, 0, 4 * kSurf, 4 * kSurf, 0);
      GR_SetViewport(0, 0, 2, 2);
    }
    GR_SetMatrix(kMatrixWorld, c.world);
    float view[16], projection[16];
    GR_GetMatrix(kMatrixView, view);
    GR_GetMatrix(kMatrixProjection, projection);
    int32_t viewport[4];
    GR_GetDeviceViewport(viewport);
    Call("surface_copy_part", {Real(dest), Real(2), Real(1), Real(src), Real(1), Real(1), Real(3), Real(2)});
    float after[3][16];
    GR_GetMatrix(kMatrixWorld, after[0]);
    GR_GetMatrix(kMatrixView, after[1]);
    GR_GetMatrix(kMatrixProjection, after[2]);
    for (int i = 0; i < 16; ++i) {
      EXPECT_FLOAT_EQ(after[0][i], c.world[i]) << i;
      EXPECT_FLOAT_EQ(after[1][i], view[i]) << i;
      EXPECT_FLOAT_EQ(after[2][i], projection[i]) << i;
    }
    int32_t viewportAfter[4];
    GR_GetDeviceViewport(viewportAfter);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(viewportAfter[i], viewport[i]) << i;
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    GR_SetMatrix(kMatrixWorld, identity);
    if (c.destAlreadyTarget) {
      ASSERT_EQ(CallReal("surface_reset_target", {}), 1);
    }
    // Source (1..3, 1..2) at (2, 1); the rest of the destination untouched (clear).
    for (int y = 0; y < kSurf; ++y) {
      for (int x = 0; x < kSurf; ++x) {
        const bool in = x >= 2 && x < 5 && y >= 1 && y < 3;
        ASSERT_EQ(CallReal("surface_getpixel_ext", {Real(dest), Real(x), Real(y)}), in ? Pattern(x - 1, y) : 0u)
            << x << "," << y;
      }
    }
  }
  EXPECT_EQ(Surface_StackCount(), 0);
}

TEST_F(SurfaceGlTest, SurfacesDoNotSurviveADeviceReset) {
  const int32_t id = PatternSurface();
  ASSERT_EQ(CallReal("surface_set_target", {Real(id)}), 1);
  ASSERT_TRUE(GR_ResetDevice());
  EXPECT_EQ(CallReal("surface_exists", {Real(id)}), 0);
  EXPECT_EQ(Surface_StackCount(), 0);
  EXPECT_EQ(CallReal("surface_get_target", {}), -1);
  EXPECT_EQ(GR_TargetLevel(), 0);
  ClearErrors();
  EXPECT_FALSE(Surface_DrawPart(id, 0, 0, 4, 4, 0, 0, 1, 1, 0xFFFFFF, 1));
  EXPECT_TRUE(Saw("Trying to use non-existing surface."));
  EXPECT_FALSE(Surface_DrawStretched(id, 0, 0, 4, 4, 0xFFFFFF, 1));
  EXPECT_EQ(CallReal("surface_getpixel", {Real(id), Real(0), Real(0)}), 0);
  // Ids go on increasing across the reset.
  EXPECT_EQ(CallReal("surface_create", {Real(4), Real(4)}), id + 1);
}

// A surface's texture is its only copy: the texture flush lets go of the textures it can make again
// (pages, pixels kept on the CPU) and leaves every surface, the target among them, as it is.
TEST_F(SurfaceGlTest, ATextureFlushKeepsWhatSurfacesHold) {
  int index = -1;
  if (!Code_Function_Find("draw_texture_flush", &index)) {
    const bool saved = g_GameFile.secondGeneration;
    g_GameFile.secondGeneration = true;
    D3D_RegisterBuiltins();
    g_GameFile.secondGeneration = saved;
  }
  const uint32_t green[4] = {0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u};
  const int32_t tex = Texture_CreateFromPixels(2, 2, reinterpret_cast<const uint8_t*>(green), sizeof green);
  GR_Texture_Prefetch(Texture_GetTexture(tex));
  ASSERT_NE(Texture_GetTexture(tex)->objects, nullptr);
  const int32_t idle = PatternSurface(), target = PatternSurface();
  ASSERT_EQ(CallReal("surface_set_target", {Real(target)}), 1);
  Call("draw_texture_flush", {});
  EXPECT_EQ(Texture_GetTexture(tex)->objects, nullptr);
  // Drawn after the flush: the page is made again and lands in the target.
  ASSERT_TRUE(GR_DrawTexture(tex, 0, 0, 4, 4, 1, 1, 0, 0xFFFFFF, 1));
  ASSERT_EQ(CallReal("surface_reset_target", {}), 1);
  EXPECT_EQ(GR_TargetLevel(), 0);
  const struct {
    int32_t id, x, y;
    uint32_t want;
  } cases[] = {{idle, 1, 1, Pattern(1, 1)}, {idle, 5, 4, Pattern(5, 4)}, {target, 1, 1, Pattern(1, 1)},
               {target, 4, 4, 0xFF00FF00u}, {target, 5, 5, 0xFF00FF00u}, {target, 6, 6, Pattern(6, 6)}};
  for (const auto& c : cases) {
    uint32_t* p = Surface_ReadPixels(c.id, c.x, c.y, 1, 1);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[0], c.want) << "surface " << c.id << " at " << c.x << ", " << c.y;
    MemoryManager_Free(p);
  }
}

TEST_F(SurfaceGlTest, ApplicationSurfaceSizeAndResize) {
  Surface_SetApplicationSize(640, 360);
  const int32_t app = static_cast<int32_t>(CallReal("surface_create", {Real(16), Real(16)}));
  Surface_SetApplicationSurface(app);
  Surface_SetApplicationSize(16, 16);
  EXPECT_EQ(CallReal("surface_resize", {Real(app), Real(20), Real(10)}), 1);
  EXPECT_EQ(CallReal("surface_get_width", {Real(app)}), 16);
  int32_t w = 0, h = 0;
  ASSERT_TRUE(Surface_TakeApplicationResize(&w, &h));
  EXPECT_EQ(w, 20);
  EXPECT_EQ(h, 10);
  ASSERT_TRUE(Surface_Resize(app, w, h));
  EXPECT_EQ(CallReal("surface_get_width", {Real(app)}), 20);
  Call("surface_free", {Real(app)});
  EXPECT_TRUE(Surface_Exists(app));
  Call("surface_resize", {Real(app), Real(0), Real(10)});
  EXPECT_TRUE(Saw("Invalid surface dimensions"));
  Call("surface_resize", {Real(55), Real(4), Real(4)});
  EXPECT_TRUE(Saw("Surface does not exist"));
}

TEST_F(SurfaceGlTest, ResizingTheApplicationSurfaceBeforeItIsMadeRecordsTheSize) {
  Surface_SetApplicationSurface(-1);
  EXPECT_EQ(Surface_GetApplicationSurface(), -1);
  EXPECT_EQ(CallReal("surface_resize", {Real(-1), Real(1365), Real(768)}), 1);
  EXPECT_FALSE(Saw("Surface does not exist"));
  int32_t w = 0, h = 0;
  ASSERT_TRUE(Surface_TakeApplicationResize(&w, &h));
  EXPECT_EQ(w, 1365);
  EXPECT_EQ(h, 768);
}

// Before the first drawn frame and after a display reset until the next one, application_surface
// reads -1; its size queries still answer the size the room drawing will make it at (a camera that
// divides by it snapped to a far grid for the frame after every fullscreen switch).
TEST_F(SurfaceGlTest, TheApplicationSurfaceAnswersItsSizeWhileItIsNotMade) {
  // What a script reads as surface_get_width and surface_get_height of application_surface.
  const auto size = [this] {
    const int32_t id = Surface_GetApplicationSurface();
    return std::pair<double, double>{CallReal("surface_get_width", {Real(id)}),
                                     CallReal("surface_get_height", {Real(id)})};
  };
  Surface_SetApplicationSurface(-1);
  Surface_SetApplicationSize(640, 360);
  EXPECT_EQ(size(), (std::pair<double, double>{640, 360})) << "before it is made";
  const int32_t app = static_cast<int32_t>(CallReal("surface_create", {Real(16), Real(12)}));
  Surface_SetApplicationSurface(app);
  Surface_SetApplicationSize(16, 12);
  EXPECT_EQ(size(), (std::pair<double, double>{16, 12})) << "made";
  // While it exists, -1 is no surface at all.
  EXPECT_EQ(CallReal("surface_get_width", {Real(-1)}), -1);
  ASSERT_TRUE(GR_ResetDevice());
  EXPECT_EQ(Surface_GetApplicationSurface(), -1);
  EXPECT_EQ(size(), (std::pair<double, double>{16, 12})) << "freed by the reset";
}

TEST_F(SurfaceGlTest, SecondGenerationTargetsDrawThroughTheDefaultCamera) {
  CCamera* def = ApplyAViewCamera();
  float before[16];
  GR_GetMatrix(kMatrixView, before);

  const int32_t id = static_cast<int32_t>(CallReal("surface_create", {Real(16), Real(8)}));
  ASSERT_EQ(CallReal("surface_set_target", {Real(id)}), 1);
  EXPECT_EQ(Camera_GetActive(), def);
  EXPECT_EQ(def->viewWidth, 16);
  EXPECT_EQ(def->viewHeight, 8);
  float during[16];
  GR_GetMatrix(kMatrixView, during);
  EXPECT_FLOAT_EQ(during[12], -8);
  ASSERT_EQ(CallReal("surface_reset_target", {}), 1);
  // The saved area and matrices come back (into the camera that is active now).
  float after[16];
  GR_GetMatrix(kMatrixView, after);
  for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(after[i], before[i]) << i;
  EXPECT_EQ(Camera_GetActive()->viewX, 100);
  EXPECT_EQ(Camera_GetActive()->viewWidth, 320);
  Camera_Init();
  g_GameFile.secondGeneration = false;
}

// Outside a view no camera is active: the area a surface saves is the one the last camera
// applied, not an older one, and the reset brings that back.
TEST_F(SurfaceGlTest, AResetWithoutACameraRestoresTheAreaTheLastCameraApplied) {
  ApplyAViewCamera();
  float area[5];
  GR_GetViewArea(area);
  EXPECT_NEAR(area[0], 100, 0.01);
  EXPECT_NEAR(area[1], 50, 0.01);
  EXPECT_NEAR(area[2], 320, 0.01);
  EXPECT_NEAR(area[3], 180, 0.01);
  CameraManager_SetActive(-1);

  const int32_t id = static_cast<int32_t>(CallReal("surface_create", {Real(16), Real(8)}));
  ASSERT_EQ(CallReal("surface_set_target", {Real(id)}), 1);
  ASSERT_EQ(CallReal("surface_reset_target", {}), 1);
  GR_GetViewArea(area);
  EXPECT_NEAR(area[0], 100, 0.01);
  EXPECT_NEAR(area[2], 320, 0.01);
  // The view matrix looks at the middle of that area again.
  float m[16];
  GR_GetMatrix(kMatrixView, m);
  EXPECT_NEAR(m[12], -260, 0.01);
  EXPECT_NEAR(m[13], -140, 0.01);
  Camera_Init();
  g_GameFile.secondGeneration = false;
}

// Outside a view the set still makes the default camera active; after the reset that camera holds
// the area drawn with again, not the surface's, so applying it keeps drawing where it was.
TEST_F(SurfaceGlTest, TheCameraASetMadeActiveTakesTheAreaBackAtTheReset) {
  g_GameFile.secondGeneration = true;
  Camera_Init();
  CCamera* def = CameraManager_Create();
  Camera_SetDefaultId(def->id);
  GR_SetViewArea(4, 2, kScreen, kScreen, 0);
  float before[16];
  GR_GetMatrix(kMatrixView, before);

  const int32_t id = static_cast<int32_t>(CallReal("surface_create", {Real(16), Real(8)}));
  ASSERT_EQ(CallReal("surface_set_target", {Real(id)}), 1);
  ASSERT_EQ(Camera_GetActive(), def);
  ASSERT_EQ(CallReal("surface_reset_target", {}), 1);
  ASSERT_EQ(Camera_GetActive(), def);
  EXPECT_EQ(def->viewX, 4);
  EXPECT_EQ(def->viewY, 2);
  EXPECT_EQ(def->viewWidth, kScreen);
  EXPECT_EQ(def->viewHeight, kScreen);
  Camera_Apply(Camera_GetActive());
  float area[5];
  GR_GetViewArea(area);
  EXPECT_NEAR(area[0], 4, 0.01);
  EXPECT_NEAR(area[1], 2, 0.01);
  EXPECT_NEAR(area[2], kScreen, 0.01);
  EXPECT_NEAR(area[3], kScreen, 0.01);
  float after[16];
  GR_GetMatrix(kMatrixView, after);
  EXPECT_NEAR(after[12], before[12], 0.01);
  EXPECT_NEAR(after[13], before[13], 0.01);
  Camera_Init();
  g_GameFile.secondGeneration = false;
}

// The camera the first reset handed the area back to has not rebuilt its matrices yet: the next
// set saves the matrices of that area, not the first surface's, so every later reset brings back
// the area drawn with, whatever the surfaces' sizes.
TEST_F(SurfaceGlTest, SurfacesSetOneAfterAnotherOutsideAViewEachGiveTheAreaBack) {
  g_GameFile.secondGeneration = true;
  Camera_Init();
  Camera_SetDefaultId(CameraManager_Create()->id);
  GR_SetViewArea(4, 2, kScreen, kScreen, 0);
  float beforeView[16], beforeProjection[16];
  GR_GetMatrix(kMatrixView, beforeView);
  GR_GetMatrix(kMatrixProjection, beforeProjection);
  for (const int32_t size : {4, 16, 6}) {
    SCOPED_TRACE(size);
    const int32_t id = static_cast<int32_t>(CallReal("surface_create", {Real(size), Real(size / 2)}));
    ASSERT_EQ(CallReal("surface_set_target", {Real(id)}), 1);
    ASSERT_EQ(CallReal("surface_reset_target", {}), 1);
    float area[5];
    GR_GetViewArea(area);
    const float want[4] = {4, 2, kScreen, kScreen};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(area[i], want[i], 0.01) << i;
    float view[16], projection[16];
    GR_GetMatrix(kMatrixView, view);
    GR_GetMatrix(kMatrixProjection, projection);
    // Where x and y land; the depth range is the camera's own.
    for (int i = 0; i < 16; ++i) {
      EXPECT_NEAR(view[i], beforeView[i], 1e-3) << i;
      if (i % 4 < 2) {
        EXPECT_NEAR(projection[i], beforeProjection[i], 1e-6) << i;
      }
    }
  }
  Camera_Init();
  g_GameFile.secondGeneration = false;
}

// In the GUI pass, a reset that empties the stack gives back the GUI layer's view, not what the
// camera a surface left active holds: a second surface drawn in the pass used to bring back the
// first surface's area, and what followed was drawn at that surface's scale.
TEST_F(SurfaceGlTest, TheGuiPassGetsItsOwnViewBackAfterEachSurface) {
  g_GameFile.secondGeneration = true;
  Camera_Init();
  Camera_SetDefaultId(CameraManager_Create()->id);
  g_GuiSettings.drawingGui = true;
  Display_UpdateGuiBounds();
  float guiView[16], guiProjection[16];
  GR_GetMatrix(kMatrixView, guiView);
  GR_GetMatrix(kMatrixProjection, guiProjection);
  for (const int32_t size : {48, 16}) {
    SCOPED_TRACE(size);
    const int32_t id = static_cast<int32_t>(CallReal("surface_create", {Real(size), Real(size / 2)}));
    ASSERT_EQ(CallReal("surface_set_target", {Real(id)}), 1);
    ASSERT_EQ(CallReal("surface_reset_target", {}), 1);
    float view[16], projection[16];
    GR_GetMatrix(kMatrixView, view);
    GR_GetMatrix(kMatrixProjection, projection);
    for (int i = 0; i < 16; ++i) {
      EXPECT_FLOAT_EQ(view[i], guiView[i]) << i;
      EXPECT_FLOAT_EQ(projection[i], guiProjection[i]) << i;
    }
  }
  g_GuiSettings.drawingGui = false;
  Camera_Init();
  g_GameFile.secondGeneration = false;
}

// The drawing built-ins on a surface, read back with surface_getpixel_ext: what each blend mode,
// factor pair, write mask and alpha test leaves in the colour and alpha of a pixel.
class SurfaceBlendGlTest : public SurfaceGlTest {
 protected:
  void SetUp() override {
    SurfaceGlTest::SetUp();
    if (IsSkipped()) return;
    int index = -1;
    if (!Code_Function_Find("draw_rectangle", &index)) DrawShapes_RegisterBuiltins();
    if (!Code_Function_Find("draw_set_colour", &index)) DrawColour_RegisterBuiltins();
    disptest::ResetGlDrawing();  // shapes draw with the white texture
  }
  void TearDown() override {
    if (window_ != nullptr) {
      FlushVertexBatch();
      GR_Draw_InitDefaults();
      GR_FreeWhiteTexture();
    }
    SurfaceGlTest::TearDown();
  }
};

TEST_F(SurfaceBlendGlTest, BlendModesMasksAndTheAlphaTestGiveTheWorkedPixel) {
  struct Case {
    const char* what;
    double clear, clearAlpha;  // draw_clear_alpha
    const char* state;         // the built-in set before the rectangle, none when null
    std::vector<double> stateArgs;
    double colour, alpha;      // the filled rectangle's draw colour and alpha
    uint32_t want;             // surface_getpixel_ext: alpha in the top byte, red in the low one
  };
  // Alpha 0.5 is the byte 127 (a = 0.498); every channel is blended by the factor pair, alpha by
  // its alpha form (a colour factor reads the matching alpha).
  const Case cases[] = {
      {"normal", 0x0000FF, 0.5, nullptr, {}, 0x00FF00, 0.5, 0x7F007F80u},
      {"normal onto a clear pixel", 0, 0, nullptr, {}, 0x00FF00, 0.5, 0x3F007F00u},
      {"add", 0x0000FF, 1, "draw_set_blend_mode", {1}, 0x00FF00, 0.5, 0xFF007FFFu},
      {"subtract", 0x808080, 1, "draw_set_blend_mode", {3}, 0x402010, 1, 0x00607078u},
      {"max", 0x808080, 1, "draw_set_blend_mode", {2}, 0x503C28, 0.5, 0xBF808080u},
      {"one, zero", 0x0000FF, 1, "draw_set_blend_mode_ext", {2, 1}, 0x00FF00, 0.25, 0x3F00FF00u},
      {"destination colour, zero", 0x808080, 1, "draw_set_blend_mode_ext", {9, 1}, 0x8040FF, 1, 0xFF402080u},
      {"inverse destination alpha, destination alpha", 0x0000FF, 0.25, "draw_set_blend_mode_ext", {8, 7}, 0x00FF00, 1,
       0xD000C03Fu},
      {"red and blue written", 0x0000FF, 0.5, "draw_set_colour_write_enable", {1, 0, 1, 0}, 0xFFFFFF, 1, 0x7FFF00FFu},
      {"alpha at the reference discarded", 0x0000FF, 1, "draw_set_alpha_test_ref_value", {127}, 0x00FF00, 0.5,
       0xFF0000FFu},
      {"alpha above the reference drawn", 0x0000FF, 1, "draw_set_alpha_test_ref_value", {126}, 0x00FF00, 0.5,
       0xBF007F80u},
  };
  const double id = CallReal("surface_create", {Real(4), Real(4)});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(CallReal("surface_set_target", {Real(id)}), 1);
    Call("draw_clear_alpha", {Real(c.clear), Real(c.clearAlpha)});
    if (c.state != nullptr) {
      std::vector<RValue*> args;
      for (double a : c.stateArgs) args.push_back(Real(a));
      Call(c.state, args);
    }
    const bool alphaTest = std::string(c.state != nullptr ? c.state : "") == "draw_set_alpha_test_ref_value";
    Call("draw_set_alpha_test", {Real(alphaTest ? 1 : 0)});
    Call("draw_set_colour", {Real(c.colour)});
    Call("draw_set_alpha", {Real(c.alpha)});
    Call("draw_rectangle", {Real(0), Real(0), Real(3), Real(3), Real(0)});
    Call("draw_set_blend_mode", {Real(0)});
    Call("draw_set_colour_write_enable", {Real(1), Real(1), Real(1), Real(1)});
    Call("draw_set_alpha_test", {Real(0)});
    Call("draw_set_alpha", {Real(1)});
    ASSERT_EQ(CallReal("surface_reset_target", {}), 1);
    const auto got = static_cast<uint32_t>(CallReal("surface_getpixel_ext", {Real(id), Real(2), Real(1)}));
    for (int shift = 0; shift < 32; shift += 8)
      EXPECT_NEAR(static_cast<int>((got >> shift) & 255u), static_cast<int>((c.want >> shift) & 255u), 1)
          << std::hex << got << " for " << c.want;
  }
}

// Random rectangles in random blend modes, factor pairs (numbers outside the table included),
// write masks, blending on and off and the alpha test, several to a step so that some share a
// batch and some split it: each step's pixels are what a direct model of the blend makes of the
// pixels read back before it.
TEST_F(SurfaceBlendGlTest, RandomBlendedRectanglesGiveTheModelsPixels) {
  constexpr int kSide = 16;
  const double id = CallReal("surface_create", {Real(kSide), Real(kSide)});
  // A factor of the colour or alpha pair (the alpha pair takes its own form of a colour factor).
  struct Pixel {
    double c[4];  // red, green, blue, alpha in 0..1
  };
  const auto factor = [](int32_t f, bool alpha, const Pixel& src, const Pixel& dst, int k) -> double {
    if (alpha) {
      switch (f) {
        case 3: f = 5; break;
        case 4: f = 6; break;
        case 9: f = 7; break;
        case 10: f = 8; break;
        default: break;
      }
    }
    switch (f) {
      case 2: return 1;
      case 3: return src.c[k];
      case 4: return 1 - src.c[k];
      case 5: return src.c[3];
      case 6: return 1 - src.c[3];
      case 7: return dst.c[3];
      case 8: return 1 - dst.c[3];
      case 9: return dst.c[k];
      case 10: return 1 - dst.c[k];
      case 11: return alpha ? 1 : std::min(src.c[3], 1 - dst.c[3]);
      case 15: return 1;  // the inverse of the blend factor, which is 0
      default: return 0;  // zero, the blend factor, and every number outside the table
    }
  };
  const auto unpack = [](uint32_t v) {
    Pixel p;
    for (int k = 0; k < 4; ++k) p.c[k] = static_cast<double>((v >> (8 * k)) & 255u) / 255.0;
    return p;
  };
  const int32_t sources[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 15, 99};
  const int32_t dests[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 14, 15, 99};
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    std::mt19937 rng(seed);
    auto below = [&rng](uint32_t n) { return static_cast<int32_t>(rng() % n); };
    ASSERT_EQ(CallReal("surface_set_target", {Real(id)}), 1);
    Call("draw_clear_alpha", {Real(rng() & 0xFFFFFFu), Real((below(256) + 0.25) / 255.0)});
    ASSERT_EQ(CallReal("surface_reset_target", {}), 1);
    for (int step = 0; step < 10; ++step) {
      uint32_t* before = Surface_ReadPixels(static_cast<int32_t>(id), 0, 0, kSide, kSide);
      ASSERT_NE(before, nullptr);
      std::vector<Pixel> model(kSide * kSide);
      std::vector<bool> known(kSide * kSide, true);
      for (int i = 0; i < kSide * kSide; ++i) model[static_cast<size_t>(i)] = unpack(before[i]);
      MemoryManager_Free(before);
      ASSERT_EQ(CallReal("surface_set_target", {Real(id)}), 1);
      std::string done;
      const int rects = 1 + below(4);
      for (int r = 0; r < rects; ++r) {
        // The state: a mode or a factor pair, blending on or off, a mask and the alpha test.
        int32_t src = 5, dest = 6;
        const int32_t mode = below(6);
        if (mode < 4) {
          Call("draw_set_blend_mode", {Real(mode)});
          const int32_t pairs[4][2] = {{5, 6}, {5, 2}, {5, 4}, {1, 4}};
          src = pairs[mode][0], dest = pairs[mode][1];
        } else {
          src = sources[below(sizeof sources / sizeof sources[0])];
          dest = dests[below(sizeof dests / sizeof dests[0])];
          Call("draw_set_blend_mode_ext", {Real(src), Real(dest)});
        }
        const bool blend = below(6) != 0;
        RenderState_Set(kRS_BlendEnable, blend ? 1 : 0);
        const int32_t mask = below(3) == 0 ? below(16) : 15;
        Call("draw_set_colour_write_enable",
             {Real(mask & 1), Real((mask >> 1) & 1), Real((mask >> 2) & 1), Real((mask >> 3) & 1)});
        const uint32_t colour = rng() & 0xFFFFFFu;
        const int32_t alphaByte = below(256);
        // A reference well away from the alpha: the test is not asked to split a byte.
        int32_t ref = -1;
        if (below(4) == 0) {
          ref = below(256);
          if (std::abs(ref - alphaByte) <= 1) ref = -1;
        }
        Call("draw_set_alpha_test", {Real(ref >= 0 ? 1 : 0)});
        if (ref >= 0) Call("draw_set_alpha_test_ref_value", {Real(ref)});
        Call("draw_set_colour", {Real(colour)});
        Call("draw_set_alpha", {Real((alphaByte + 0.25) / 255.0)});
        int x1 = below(kSide), x2 = below(kSide), y1 = below(kSide), y2 = below(kSide);
        if (x1 > x2) std::swap(x1, x2);
        if (y1 > y2) std::swap(y1, y2);
        Call("draw_rectangle", {Real(x1), Real(y1), Real(x2), Real(y2), Real(0)});
        done += " [" + std::to_string(src) + "," + std::to_string(dest) + (blend ? "" : " off") + " mask " +
                std::to_string(mask) + " ref " + std::to_string(ref) + " " + std::to_string(x1) + "," +
                std::to_string(y1) + "-" + std::to_string(x2) + "," + std::to_string(y2) + "]";
        Pixel s;
        for (int k = 0; k < 3; ++k) s.c[k] = static_cast<double>((colour >> (8 * k)) & 255u) / 255.0;
        s.c[3] = alphaByte / 255.0;
        const bool discarded = ref >= 0 && alphaByte <= ref;
        // Only pixels well inside or outside the rectangle are judged: its edges are the
        // rasteriser's to place.
        for (int y = 0; y < kSide; ++y)
          for (int x = 0; x < kSide; ++x) {
            const bool inside = x > x1 + 1 && x < x2 - 1 && y > y1 + 1 && y < y2 - 1;
            const bool outside = x < x1 - 1 || x > x2 + 1 || y < y1 - 1 || y > y2 + 1;
            const size_t at = static_cast<size_t>(y * kSide + x);
            if (!inside && !outside) known[at] = false;
            if (!inside || discarded) continue;
            Pixel& d = model[at];
            Pixel out = d;
            for (int k = 0; k < 4; ++k) {
              const bool alpha = k == 3;
              double v = s.c[k];
              if (blend) {
                v = s.c[k] * factor(src, alpha, s, d, k) + d.c[k] * factor(dest, alpha, s, d, k);
              }
              v = std::clamp(v, 0.0, 1.0);
              if ((mask >> k) & 1) out.c[k] = std::round(v * 255.0) / 255.0;
            }
            d = out;
          }
      }
      Call("draw_set_blend_mode", {Real(0)});
      RenderState_Set(kRS_BlendEnable, 1);
      Call("draw_set_colour_write_enable", {Real(1), Real(1), Real(1), Real(1)});
      Call("draw_set_alpha_test", {Real(0)});
      Call("draw_set_alpha", {Real(1)});
      ASSERT_EQ(CallReal("surface_reset_target", {}), 1);
      uint32_t* after = Surface_ReadPixels(static_cast<int32_t>(id), 0, 0, kSide, kSide);
      ASSERT_NE(after, nullptr);
      int wrong = 0;
      for (int i = 0; i < kSide * kSide && wrong < 4; ++i) {
        if (!known[static_cast<size_t>(i)]) continue;
        const Pixel got = unpack(after[i]);
        for (int k = 0; k < 4; ++k) {
          const int g = static_cast<int>(std::lround(got.c[k] * 255)),
                    w = static_cast<int>(std::lround(model[static_cast<size_t>(i)].c[k] * 255));
          if (std::abs(g - w) > 1) {
            ++wrong;
            ADD_FAILURE() << "seed " << seed << " step " << step << " pixel " << i % kSide << "," << i / kSide
                          << " channel " << k << ": " << g << " for " << w << " after" << done;
            break;
          }
        }
      }
      MemoryManager_Free(after);
    }
  }
}

}  // namespace surface_gl_test
