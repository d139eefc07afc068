// The display device on the recording device: creation, the checks of failed calls, device
// loss, fullscreen switching and multisample levels.
#include <gtest/gtest.h>

#include <functional>

#include "host/gpu/Device.h"
#include "host/gpu/Recorder.h"
#include "host/gpu/SwapChain.h"
#include "runner/Graphics/Window.h"
#include "runner/Graphics/WindowGeometry.h"
#include "runner/Graphics_API/Display.h"
#include "runner/Graphics_API/GPUTexture.h"
#include "runner/Graphics_API/GR_CheckHResult.h"
#include "runner/Graphics_API/RenderState.h"
#include "runner/Graphics_API/Shader.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "runner/Graphics_API/ViewArea.h"
#include "runner/Platform/MemoryManager.h"
#include "tests/runner/Graphics_API/DisplayTestSupport.h"

namespace display_test {

using namespace host::gpu;

using disptest::RecordingDisplayTest;

using DisplayDeviceTest = RecordingDisplayTest;

// The script stands in for the desktop: a 1920 x 1080 screen and a 640 x 480 client area. The
// output size is taken from the screen, while the screen target takes the size asked for, which
// here equals the client area.
TEST_F(DisplayDeviceTest, InitOpensHardwareDeviceSwapChainAndScreenTarget) {
  ASSERT_TRUE(Init());
  ASSERT_NE(g_Display.device, nullptr);
  EXPECT_EQ(g_Display.featureLevel, static_cast<uint32_t>(FeatureLevel::k11_0));
  EXPECT_NE(g_Display.swapChain, nullptr);
  EXPECT_NE(g_Display.backBufferView, nullptr);
  EXPECT_TRUE(g_Display.deviceReady);
  EXPECT_EQ(g_Display.screenTarget.width, 640);
  EXPECT_EQ(g_Display.screenTarget.height, 480);
  EXPECT_EQ(g_Display.outputWidth, 1920);
  EXPECT_EQ(g_Display.outputHeight, 1080);
  EXPECT_NE(consoles_.Debug().find("DirectX11: Using hardware device\n"), std::string::npos);
  SwapChainDesc sd;
  g_Display.swapChain->GetDesc(&sd);
  EXPECT_EQ(sd.format, Format::kB8G8R8A8_UNorm);
  EXPECT_TRUE(sd.windowed);
  EXPECT_EQ(sd.flags, kSwapChainAllowModeSwitch);
}

// Each axis is limited on its own. The width of 1000 is over the client's 640 and becomes 640; the
// height of 300 is under 480 and stays. The render size follows the clamped size, not the request.
TEST_F(DisplayDeviceTest, SizeIsClampedToTheClientArea) {
  ASSERT_TRUE(Init(0, 1000, 300));
  EXPECT_EQ(g_Display.windowWidth, 640);
  EXPECT_EQ(g_Display.windowHeight, 300);
  EXPECT_EQ(g_Display.renderWidth, 640);
  EXPECT_EQ(g_Display.renderHeight, 300);
}

TEST_F(DisplayDeviceTest, WithoutHardwareTheWarpDeviceIsUsed) {
  // The recording defaults must be changed before Init, which is when the device is made from
  // them. Stop puts the saved configuration back, so the change does not reach the next test.
  RecordingDefaults().hardwareAvailable = false;
  ASSERT_TRUE(Init());
  EXPECT_NE(consoles_.Debug().find("DirectX11: Using warp device\n"), std::string::npos);
}

TEST_F(DisplayDeviceTest, RuntimeWithoutLevel11_1GetsADeviceFromTheSecondList) {
  // A runtime that rejects 11_1 fails the first attempt, so the level must come from the second
  // list: 11_0, although the maximum allows 11_1. The failed first attempt must stay silent, hence
  // the check for no boxes.
  RecordingDefaults().rejectsLevel11_1 = true;
  RecordingDefaults().maxLevel = FeatureLevel::k11_1;
  ASSERT_TRUE(Init());
  EXPECT_EQ(g_Display.featureLevel, static_cast<uint32_t>(FeatureLevel::k11_0));
  EXPECT_TRUE(script_.boxes.empty());
}

TEST_F(DisplayDeviceTest, DesktopOfTwentyFourBitsRefusesToStart) {
  // Replaces the 32-bit answer that Start installed. Start resets the seams, so an override has to
  // come after SetUp and before Init.
  Display_Seams().desktopBitsPerPixel = [](int32_t* bits) {
    *bits = 24;
    return true;
  };
  EXPECT_FALSE(Init());
  // A refusal must leave no half-opened device behind, and it is told to the user in exactly one
  // box.
  EXPECT_EQ(g_Display.device, nullptr);
  ASSERT_EQ(script_.boxes.size(), 1u);
  EXPECT_EQ(script_.boxes[0],
            "This program requires 16-bit (High Color) or 32-bit (Full Color) mode. Please change this in your display "
            "properties and run again.");
}

// A plain TEST without the fixture: the lookup works from the level number alone and needs no
// display or device.
TEST(DisplayMaxTextureSizeTest, FollowsTheFeatureLevel) {
  struct Case {
    FeatureLevel level;
    int32_t size;
  };
  const Case cases[] = {{FeatureLevel::k9_1, 2048},  {FeatureLevel::k9_2, 2048},  {FeatureLevel::k9_3, 4096},
                        {FeatureLevel::k10_0, 8192}, {FeatureLevel::k10_1, 8192}, {FeatureLevel::k11_0, 16384},
                        {FeatureLevel::k11_1, 16384}};
  for (const Case& c : cases)
    EXPECT_EQ(Display_MaxTextureSizeForLevel(static_cast<uint32_t>(c.level)), c.size) << std::hex
                                                                                        << static_cast<uint32_t>(c.level);
  // A level that is not in the table gets the smallest size, 2048, and not zero.
  EXPECT_EQ(Display_MaxTextureSizeForLevel(0), 2048);
}

TEST_F(DisplayDeviceTest, MaxTextureSizeOfTheOpenedDevice) {
  // Caps the device at 10_1, so the size comes from the level that was really opened: 8192 instead
  // of the 16384 of an 11_0 device.
  RecordingDefaults().maxLevel = FeatureLevel::k10_1;
  ASSERT_TRUE(Init());
  EXPECT_EQ(Display_MaxTextureSize(), 8192);
}

TEST_F(DisplayDeviceTest, FailedCallIsShownWithItsCallTextLineAndFileName) {
  ASSERT_TRUE(Init());
  // Armed after Init so that the GetBuffer call made while opening the display still succeeds. The
  // next one, made by the direct call to Display_CreateSwapChain, is the first counted and fails.
  g_Display.device->Faults().FailNth(Call::kGetBuffer, 1, kOutOfMemory);
  Display_CreateSwapChain(Window(), 640, 480, 0);
  ASSERT_EQ(script_.boxes.size(), 1u);
  // "...at line <n> in file \Graphics_DisplayM.cpp", whatever the line number is.
  const std::string& box = script_.boxes[0];
  const std::string head = "Win32 function failed: HRESULT: 0x8007000e\n\nCall: g_SwapChain->GetBuffer at line ";
  const std::string tail = " in file \\Graphics_DisplayM.cpp";
  // The substr calls below subtract these lengths from an unsigned size. A box shorter than head
  // and tail together would wrap around, so the test stops here instead.
  ASSERT_GT(box.size(), head.size() + tail.size()) << box;
  EXPECT_EQ(box.substr(0, head.size()), head) << box;
  EXPECT_EQ(box.substr(box.size() - tail.size()), tail) << box;
  // What is left between the head and the tail is the line number. It has to be there and consist
  // of digits only; its value is free to change as the source is edited.
  const std::string line = box.substr(head.size(), box.size() - head.size() - tail.size());
  EXPECT_FALSE(line.empty());
  EXPECT_EQ(line.find_first_not_of("0123456789"), std::string::npos) << box;
}

using GRCheckHResultTest = RecordingDisplayTest;

TEST_F(GRCheckHResultTest, SuccessCodesAndTheFileNameCut) {
  // A status code such as kStatusOccluded is not a failure, so neither of these calls may open a
  // box.
  GR_CheckHResult(kOk, "a", "x.cpp", 1);
  GR_CheckHResult(kStatusOccluded, "a", "x.cpp", 1);
  EXPECT_TRUE(script_.boxes.empty());
  // The path is cut at its last separator and the separator is kept: this one becomes
  // "\VertexBuilderM.cpp", and "a/b/ShaderM.cpp" below becomes "/ShaderM.cpp". Both kinds of slash
  // count.
  GR_CheckHResult(kFail, "GR_D3D_Device->CreateBuffer", "Files\\Graphics_API\\WinMetro\\VertexBuilderM.cpp", 42);
  // An empty call text is printed as it is, which leaves two spaces after "Call:" in the expected
  // box.
  GR_CheckHResult(kInvalidArg, "", "a/b/ShaderM.cpp", 7);
  ASSERT_EQ(script_.boxes.size(), 2u);
  EXPECT_EQ(script_.boxes[0],
            "Win32 function failed: HRESULT: 0x80004005\n\nCall: GR_D3D_Device->CreateBuffer at line 42 in file "
            "\\VertexBuilderM.cpp");
  EXPECT_EQ(script_.boxes[1], "Win32 function failed: HRESULT: 0x80070057\n\nCall:  at line 7 in file /ShaderM.cpp");
}

// Each part of the layer names its own source file in the box: the batch, the state manager,
// the shaders, the read-back functions and the textures as well as the display itself.
TEST_F(DisplayDeviceTest, FailedCallsNameTheSourceOfTheirPart) {
  ASSERT_TRUE(Init());
  // Allocating and flushing one triangle drives the batch through its buffers and the pending
  // device state, so the cases below can make either of them fail.
  const auto opaqueTriangle = [] {
    auto* v = static_cast<VertexPosColour*>(AllocBatchVertices(kPrimTriangleList, nullptr, 16, 3));
    for (int i = 0; i < 3; ++i) v[i] = VertexPosColour{0, 0, 0, 0xFFFFFFFFu};
    FlushVertexBatch();
  };
  struct Case {
    const char* what;
    Call call;
    const char* callText;
    const char* file;
    std::function<void()> run;
  };
  // The order of the cases matters. The ring buffer case comes before any other triangle, while
  // the buffer still has to be created. The mapping case then draws with CreateBuffer working
  // again, so that it gets as far as Map.
  const Case cases[] = {
      {"a ring buffer", Call::kCreateBuffer, "GR_D3D_Device->CreateBuffer", "VertexBuilderM.cpp",
       [&] {
         // This runs with the CreateBuffer fault already armed. The expected file name therefore
         // also demands that the first buffer created is the batch's and not one of the shaders'.
         GR_BuiltinShaders_Init();
         opaqueTriangle();
       }},
      {"mapping a ring buffer", Call::kMap, "GR_D3D_Context->Map", "VertexBuilderM.cpp", opaqueTriangle},
      {"a blend state", Call::kCreateBlendState, "GR_D3D_Device->CreateBlendState", "StateManagerM.cpp",
       [&] {
         // Changing the blend mode makes the flush ask for a blend state, which is the call that
         // fails. Mode 0 is set again afterwards so that the later cases do not inherit this one.
         GR_SetBlendMode(1);
         opaqueTriangle();
         GR_SetBlendMode(0);
       }},
      {"a built-in input layout", Call::kCreateInputLayout, "GR_D3D_Device->CreateInputLayout", "ShaderM.cpp",
       [] { GR_BuiltinShaders_Init(); }},
      {"a read-back's staging texture", Call::kCreateTexture2D, "GR_D3D_Device->CreateTexture2D",
       "Graphics_FunctionsM.cpp",
       [] {
         GPUTexture* white = GR_WhiteTexture();
         // The texture fault is already armed here. The box names the read-back's file only if the
         // white texture is resident by now and this call creates nothing.
         GR_Texture_MakeResident(white, true, -1);
         uint32_t* pixels = GR_Texture_ReadPixels(white, 0, 0, 1, 1);
         // The caller owns the returned pixels and frees them through the memory manager. A failed
         // read-back may return null, which is skipped.
         if (pixels != nullptr) MemoryManager_Free(pixels);
       }},
      {"a texture", Call::kCreateTexture2D, "GR_D3D_Device->CreateTexture2D", "TexturesM.cpp",
       [] {
         GPUTexture* t = GR_Texture_Create(4, 4, 0, 0, 6);
         // Creating the texture object does not have to touch the device; making it resident does.
         // The object is freed even though its device texture failed.
         GR_Texture_MakeResident(t, true, -1);
         GR_Texture_Free(t);
       }},
  };
  for (const Case& c : cases) {
    script_.boxes.clear();
    g_Display.device->Faults().FailNth(c.call, 1, kOutOfMemory);
    c.run();
    // Disarms a fault that did not fire, so that it cannot hit a call of the next case and hide
    // which case went wrong.
    g_Display.device->Faults().Clear();
    ASSERT_EQ(script_.boxes.size(), 1u) << c.what;
    const std::string& box = script_.boxes[0];
    EXPECT_NE(box.find(std::string("Call: ") + c.callText + " at line "), std::string::npos) << c.what << ": " << box;
    // The leading backslash is part of the check: it is the separator that GR_CheckHResult keeps
    // when it cuts the path.
    const std::string tail = std::string(" in file \\") + c.file;
    ASSERT_GT(box.size(), tail.size()) << c.what;
    EXPECT_EQ(box.substr(box.size() - tail.size()), tail) << c.what << ": " << box;
  }
}

TEST_F(DisplayDeviceTest, DeviceRemovedIsReportedOnceWithItsReason) {
  ASSERT_TRUE(Init());
  // The failing calls return "removed" (0x887a0005), but the device gives "hung" (0x887a0006) as
  // its reason. The box must show both codes, each in its place.
  g_Display.device->Faults().RemoveDevice(kErrorDeviceHung);
  GR_CheckHResult(kErrorDeviceRemoved, "GR_D3D_Device->CreateTexture2D", "Graphics_DisplayM.cpp", 10);
  // The first report marks the device as lost. From then on neither the same code nor an unrelated
  // failure such as kFail opens another box, since one lost device makes many calls fail in a row.
  GR_CheckHResult(kErrorDeviceRemoved, "GR_D3D_Device->CreateTexture2D", "Graphics_DisplayM.cpp", 11);
  GR_CheckHResult(kFail, "GR_D3D_Context->Map", "Graphics_DisplayM.cpp", 12);
  ASSERT_EQ(script_.boxes.size(), 1u);
  // The file name has no separator here, so it is printed whole and without a leading slash,
  // unlike the cut paths in the tests above.
  EXPECT_EQ(script_.boxes[0],
            "Win32 function failed: HRESULT: 0x887a0005\n\nCall: GR_D3D_Device->CreateTexture2D at line 10 in file "
            "Graphics_DisplayM.cpp\nDevice lost - reason: 0x887a0006\n");
  EXPECT_TRUE(g_Display.deviceLost);
}

TEST_F(DisplayDeviceTest, RemovedForItsOwnSakeGoesOnlyToTheDebugConsole) {
  ASSERT_TRUE(Init());
  g_Display.device->Faults().RemoveDevice(kErrorDeviceRemoved);
  // Init writes its own line about the device used. It is dropped here because the console text is
  // compared whole below.
  consoles_.Clear();
  GR_CheckHResult(kErrorDeviceRemoved, "c", "f.cpp", 3);
  EXPECT_TRUE(script_.boxes.empty());
  EXPECT_EQ(consoles_.Debug(),
            "Win32 function failed: HRESULT: 0x887a0005\n\nCall: c at line 3 in file f.cpp\nDevice lost - reason: "
            "0x887a0005\n");
}

TEST_F(DisplayDeviceTest, PresentOnARemovedDeviceRebuildsEverything) {
  ASSERT_TRUE(Init());
  Device* old = g_Display.device;
  old->Faults().RemoveDevice(kErrorDeviceRemoved);
  g_FramePacing.vsyncCounting = false;
  // Starting a frame succeeds even though the device is already removed. The loss is dealt with
  // when the frame is presented, and End_Frame still reports success once the rebuild is done.
  ASSERT_TRUE(Start_Frame());
  ASSERT_TRUE(End_Frame(true));
  ASSERT_NE(g_Display.device, nullptr);
  EXPECT_TRUE(g_Display.deviceReady);
  EXPECT_NE(g_Display.swapChain, nullptr);
  EXPECT_NE(g_Display.screenTarget.view, nullptr);
  // The removed state belongs to the device, so a device that is not removed shows that the old
  // one was replaced. This avoids comparing addresses, which a new device could reuse.
  EXPECT_EQ(g_Display.device->Faults().Removed(), false);
  EXPECT_TRUE(script_.boxes.empty());
  // The rebuilt device presents again.
  ASSERT_TRUE(Start_Frame());
  ASSERT_TRUE(End_Frame(true));
  // Rec() goes through the current device, so this counts on the rebuilt one: only the second
  // frame's present is there.
  EXPECT_EQ(Rec().presents, 1u);
}

// A fullscreen frame is the client's size, not the window's: a device rebuilt after a loss makes
// it again at that size, and the present still copies it over the back buffer whole.
TEST_F(DisplayDeviceTest, ARebuiltDeviceKeepsTheFramesFullscreenSize) {
  // The client area must grow before Init, which would otherwise clamp 800 x 600 down to the
  // default 640 x 480.
  script_.clientW = 800;
  script_.clientH = 600;
  ASSERT_TRUE(Init(0, 800, 600));
  ASSERT_TRUE(disptest::GoFullscreen());
  ASSERT_EQ(g_Display.screenTarget.width, 1920);
  ASSERT_EQ(g_Display.screenTarget.height, 1080);
  // The window keeps 800 while the frame is 1920 wide. The two must differ here, or a rebuild that
  // used the window's size would go unnoticed.
  ASSERT_EQ(g_Display.windowWidth, 800);

  g_Display.device->Faults().RemoveDevice(kErrorDeviceRemoved);
  g_FramePacing.vsyncCounting = false;
  ASSERT_TRUE(Start_Frame());
  ASSERT_TRUE(End_Frame(true));
  EXPECT_EQ(g_Display.screenTarget.width, 1920);
  EXPECT_EQ(g_Display.screenTarget.height, 1080);
  EXPECT_EQ(g_Display.renderWidth, 1920);
  // Must come after the rebuild: the recorder is looked up through the current device, and the one
  // from before the loss is gone.
  Rec().enabled = true;
  ASSERT_TRUE(Start_Frame());
  ASSERT_TRUE(End_Frame(true));
  // One copy and no draw means that the target and the back buffer have the same size; a mismatch
  // would make the present draw a quad instead.
  EXPECT_EQ(Rec().Count(Call::kCopyPixels), 1u);
  EXPECT_EQ(Rec().Count(Call::kDraw), 0u);
}

TEST_F(DisplayDeviceTest, FullscreenOnAndOffRestoresTheWindowedSize) {
  script_.clientW = 800;
  script_.clientH = 600;
  ASSERT_TRUE(Init(0, 800, 600));
  ASSERT_TRUE(disptest::GoFullscreen());
  EXPECT_TRUE(g_WindowState.fullscreenApplied);
  EXPECT_TRUE(g_Display.swapChain->GetFullscreenState());
  EXPECT_EQ(g_Display.clientWidth, 1920);
  EXPECT_EQ(g_Display.clientHeight, 1080);
  // The swap chain takes the screen; the window geometry stays for the way back.
  EXPECT_TRUE(script_.placements.empty());
  EXPECT_EQ(script_.windowedStyles, 0);

  g_WindowState.fullscreenWanted = false;
  ASSERT_TRUE(GR_ResetDevice());
  // Leaving fullscreen gives the window its windowed frame back (once: staying windowed keeps it).
  EXPECT_EQ(script_.windowedStyles, 1);
  EXPECT_FALSE(g_WindowState.fullscreenApplied);
  EXPECT_FALSE(g_Display.swapChain->GetFullscreenState());
  EXPECT_EQ(g_Display.clientWidth, 800);
  EXPECT_EQ(g_Display.clientHeight, 600);
  EXPECT_EQ(g_Display.windowWidth, 800);
  EXPECT_EQ(g_Display.screenTarget.width, 800);
  const disptest::Placement last = script_.placements.back();
  EXPECT_FALSE(last.fullscreen);
  EXPECT_EQ(last.w, 800);
  EXPECT_EQ(last.h, 600);
  // The restored window is centred on the screen: (1920 - 800) / 2 = 560 across and (1080 - 600) /
  // 2 = 240 down.
  EXPECT_EQ(last.x, (1920 - 800) / 2);
  EXPECT_EQ(last.y, (1080 - 600) / 2);
  // -1 stands for no remembered size. It is cleared once used, so a later reset cannot bring an
  // old size back.
  EXPECT_EQ(g_WindowState.savedWidth, -1);
  ASSERT_TRUE(GR_ResetDevice());
  EXPECT_EQ(script_.windowedStyles, 1);
}

// Fullscreen remembers the size the window has when it is entered, which the game may have set
// since the window was made, and leaving it brings that size back.
TEST_F(DisplayDeviceTest, LeavingFullscreenBringsBackTheSizeTheGameGaveTheWindow) {
  g_WindowState.width = 640;
  g_WindowState.height = 480;
  ASSERT_TRUE(Init());
  // Only asks for the size; the reset on the next line applies it and updates the window state.
  Window_SetSize(1024, 768);
  ASSERT_TRUE(GR_ResetDevice());
  EXPECT_EQ(g_WindowState.width, 1024);
  EXPECT_EQ(g_WindowState.height, 768);
  Window_SetFullscreen(true);
  // The size is remembered at the moment of the request, before any reset. By the time the reset
  // runs, the client size is already becoming the screen's.
  EXPECT_EQ(g_WindowState.savedWidth, 1024);
  EXPECT_EQ(g_WindowState.savedHeight, 768);
  ASSERT_TRUE(GR_ResetDevice());
  ASSERT_EQ(g_Display.clientWidth, 1920);
  // The fullscreen size is the screen's, not the window's.
  EXPECT_EQ(g_WindowState.width, 1024);
  Window_SetFullscreen(false);
  ASSERT_TRUE(GR_ResetDevice());
  EXPECT_EQ(g_Display.windowWidth, 1024);
  EXPECT_EQ(g_Display.windowHeight, 768);
  EXPECT_EQ(g_Display.clientWidth, 1024);
  ASSERT_FALSE(script_.placements.empty());
  EXPECT_FALSE(script_.placements.back().fullscreen);
  EXPECT_EQ(script_.placements.back().w, 1024);
  EXPECT_EQ(script_.placements.back().h, 768);
  // A size set while fullscreen is the one the window comes back at.
  Window_SetFullscreen(true);
  ASSERT_TRUE(GR_ResetDevice());
  // Three sizes are in play now: the screen's 1920, the 1024 remembered on entering, and this 800.
  // The last one asked for has to win.
  Window_SetSize(800, 600);
  Window_SetFullscreen(false);
  ASSERT_TRUE(GR_ResetDevice());
  EXPECT_EQ(g_Display.windowWidth, 800);
  EXPECT_EQ(g_WindowState.width, 800);
  EXPECT_EQ(g_WindowState.height, 600);
}

// A reset while still fullscreen (display_reset, a display mode change) must not lose a size the
// game set meanwhile: leaving fullscreen later brings that size, not the one from before entering.
TEST_F(DisplayDeviceTest, ASizeSetWhileFullscreenSurvivesAResetBeforeLeaving) {
  g_WindowState.width = 640;
  g_WindowState.height = 480;
  ASSERT_TRUE(Init());
  Window_SetFullscreen(true);
  ASSERT_TRUE(GR_ResetDevice());
  Window_SetSize(800, 600);
  // Fullscreen is still wanted, so this reset keeps the client at 1920. It must carry the 800 x
  // 600 request over to the remembered size and not use it up.
  ASSERT_TRUE(GR_ResetDevice());
  ASSERT_EQ(g_Display.clientWidth, 1920);
  Window_SetFullscreen(false);
  ASSERT_TRUE(GR_ResetDevice());
  EXPECT_EQ(g_Display.windowWidth, 800);
  EXPECT_EQ(g_Display.clientHeight, 600);
  EXPECT_EQ(g_WindowState.width, 800);
  EXPECT_EQ(g_WindowState.height, 600);
}

// Fullscreen switched off and on again before the display applied the way out (Alt+Enter pressed
// twice in one frame) never left it: the windowed size it remembers is kept, not replaced by the
// window's size from before fullscreen.
TEST_F(DisplayDeviceTest, FullscreenOffAndOnBeforeTheResetKeepsTheRememberedSize) {
  g_WindowState.width = 640;
  g_WindowState.height = 480;
  ASSERT_TRUE(Init());
  // Both cases run on the same display. The second starts with the 800 x 600 window the first one
  // left, so its 1000 x 700 cannot be mistaken for a leftover.
  const struct {
    int toggles, w, h;
  } cases[] = {{1, 800, 600}, {2, 1000, 700}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.toggles);
    Window_SetFullscreen(true);
    ASSERT_TRUE(GR_ResetDevice());
    Window_SetSize(c.w, c.h);
    ASSERT_TRUE(GR_ResetDevice());
    // No reset runs inside this loop, so the display never sees fullscreen off. After one or two
    // rounds the request is on again, just as it was applied.
    for (int i = 0; i < c.toggles; ++i) {
      Window_SetFullscreen(false);
      Window_SetFullscreen(true);
    }
    ASSERT_TRUE(GR_ResetDevice());
    EXPECT_EQ(g_Display.clientWidth, 1920);
    // The window state still holds the size from before fullscreen, 640 in the first case.
    // Remembering again on the way in would store that instead of 800.
    EXPECT_EQ(g_WindowState.savedWidth, c.w);
    EXPECT_EQ(g_WindowState.savedHeight, c.h);
    Window_SetFullscreen(false);
    ASSERT_TRUE(GR_ResetDevice());
    EXPECT_EQ(g_Display.clientWidth, c.w);
    EXPECT_EQ(g_Display.clientHeight, c.h);
    EXPECT_EQ(g_WindowState.width, c.w);
    EXPECT_EQ(g_WindowState.height, c.h);
  }
}

TEST_F(DisplayDeviceTest, StartingFullscreenUsesTheScreenSizeAndRemembersTheWindowedOne) {
  ASSERT_TRUE(Init(kDisplayFlagFullscreen));
  EXPECT_TRUE(g_WindowState.fullscreenWanted);
  EXPECT_TRUE(g_WindowState.fullscreenApplied);
  EXPECT_EQ(g_Display.clientWidth, 1920);
  // The 640 passed to Init is kept for leaving fullscreen, while the client area takes the
  // screen's width straight away.
  EXPECT_EQ(g_Display.savedWindowedWidth, 640);
  SwapChainDesc sd;
  g_Display.swapChain->GetDesc(&sd);
  EXPECT_FALSE(sd.windowed);
}

// The start-up step opens the device with the header's option flags: fullscreen at start, vsync
// and the default texture interpolation follow them, and the flags are kept for the swap chain.
TEST_F(DisplayDeviceTest, StartUpHookOpensTheDeviceWithTheHeaderFlags) {
  // The expected values follow single bits: 0x1 fullscreen, 0x2 vsync, 0x8 interpolation. 0x4000
  // changes none of the three. The last case sets all four: 0x4000 + 0x8 + 0x2 + 0x1 = 0x400b.
  struct Case {
    const char* name;
    uint32_t headerFlags;
    bool fullscreen, vsync, interpolate;
  } cases[] = {
      {"none", 0, false, false, false},
      {"vsync", 0x2, false, true, false},
      {"interpolation", 0x8, false, false, true},
      {"show once, borderless", 0x4000, false, false, false},
      {"fullscreen at start", 0x1, true, false, false},
      {"all", 0x400b, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp has already started a display, so each case stops it before starting its own. The last
    // one stays open for TearDown to stop.
    display_.Stop();
    display_.Start();
    Window_ResetState();
    // The hook takes no arguments: it finds the window, its size and the option flags in these
    // globals, which must be filled in after the reset above.
    g_WindowState.handle = Window();
    g_WindowState.width = 640;
    g_WindowState.height = 480;
    g_WindowGameConfig.headerFlags = c.headerFlags;
    ASSERT_TRUE(Display_StartUpHook());
    EXPECT_EQ(g_Display.displayFlags, static_cast<int32_t>(c.headerFlags));
    EXPECT_EQ(g_Display.vsync, c.vsync);
    EXPECT_EQ(g_WindowState.fullscreenWanted, c.fullscreen);
    EXPECT_EQ(g_Display.clientWidth, c.fullscreen ? 1920 : 640);
    EXPECT_EQ(GR_GetTextureInterpolation(), c.interpolate);
    SwapChainDesc sd;
    g_Display.swapChain->GetDesc(&sd);
    EXPECT_EQ(sd.windowed, !c.fullscreen);
  }
  // The display's Stop does not restore the header flags, so they are put back here or later tests
  // would start with the last case's options.
  g_WindowGameConfig = WindowGameConfig{};
  Window_ResetState();
}

TEST_F(DisplayDeviceTest, OccludedFullscreenIsRetriedLater) {
  ASSERT_TRUE(Init());
  g_WindowState.fullscreenWanted = true;
  // Only the first switch fails. The reset itself still succeeds, and because the fullscreen
  // request stays set, the next reset tries again and gets through.
  g_Display.device->Faults().FailNth(Call::kSetFullscreenState, 1, kErrorNotCurrentlyAvailable);
  ASSERT_TRUE(GR_ResetDevice());
  EXPECT_FALSE(g_WindowState.fullscreenApplied);
  EXPECT_NE(consoles_.Debug().find(
                "Couldn't set app to fullscreen as it's occluded by something. Will try again later...\n"),
            std::string::npos);
  ASSERT_TRUE(GR_ResetDevice());
  EXPECT_TRUE(g_WindowState.fullscreenApplied);
}

TEST_F(DisplayDeviceTest, SameSizeRequestResizesTheSwapChainButNotTheWindow) {
  ASSERT_TRUE(Init());
  g_WindowState.requestedWidth = 640;
  g_WindowState.requestedHeight = 480;
  Texture2D* oldTarget = g_Display.screenTarget.texture;
  // Init may have resized the buffers already, so the check compares with this count and not with
  // zero.
  const uint32_t resizes = Rec().Count(Call::kResizeBuffers);
  ASSERT_TRUE(GR_ResetDevice());
  // The request equals the current client size, so the window is neither moved nor announced as
  // resizing, yet the swap chain's buffers are still remade.
  EXPECT_TRUE(script_.placements.empty());
  EXPECT_GT(Rec().Count(Call::kResizeBuffers), resizes);
  EXPECT_NE(g_Display.screenTarget.texture, nullptr);
  (void)oldTarget;
  EXPECT_EQ(consoles_.Debug().find("Resizing window..."), std::string::npos);
}

TEST_F(DisplayDeviceTest, NewWindowSizeIsAppliedAndCentred) {
  ASSERT_TRUE(Init());
  g_WindowState.requestedWidth = 1024;
  g_WindowState.requestedHeight = 768;
  ASSERT_TRUE(GR_ResetDevice());
  EXPECT_EQ(g_Display.clientWidth, 1024);
  EXPECT_EQ(g_Display.windowHeight, 768);
  EXPECT_EQ(g_Display.savedWindowedWidth, 1024);
  // The request is used up when applied and goes back to -1; left in place, it would be applied
  // again by the next reset.
  EXPECT_EQ(g_WindowState.requestedWidth, -1);
  ASSERT_EQ(script_.placements.size(), 1u);
  // Centred on the screen: x is (1920 - 1024) / 2 = 448 and y is (1080 - 768) / 2 = 156.
  EXPECT_EQ(script_.placements[0].x, (1920 - 1024) / 2);
  EXPECT_EQ(script_.placements[0].y, (1080 - 768) / 2);
  EXPECT_NE(consoles_.Debug().find("Resizing window..."), std::string::npos);
}

// A size no frame can be made at is not taken: the resets that follow would leave the window
// that size with no back buffer or screen target, and nothing shown until another size came.
TEST_F(DisplayDeviceTest, ASizeTooLargeForAFrameKeepsTheShownOne) {
  // The limit is the 16384 texture size of an 11_0 device. 20000 is well over it in width, 16385
  // is one over in height, and 16384 is just allowed. One axis over the limit refuses the whole
  // size, so 800 is not taken either.
  struct Case {
    int32_t w, h;
    int32_t expectW, expectH;
  } cases[] = {{20000, 600, 640, 480}, {800, 16385, 640, 480}, {16384, 600, 16384, 600}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
    g_WindowState.width = 640;
    g_WindowState.height = 480;
    ASSERT_TRUE(Init());
    script_.placements.clear();
    script_.boxes.clear();
    Window_SetSize(c.w, c.h);
    // Runs only the reset step of a frame. It is repeated because a wrongly accepted size would do
    // its damage in the resets after the first.
    for (int frame = 0; frame < 12; ++frame) Frame_DisplayResetStep();
    EXPECT_TRUE(script_.boxes.empty());
    EXPECT_NE(g_Display.backBuffer, nullptr);
    EXPECT_NE(g_Display.screenTarget.texture, nullptr);
    EXPECT_EQ(g_Display.clientWidth, c.expectW);
    EXPECT_EQ(g_Display.clientHeight, c.expectH);
    EXPECT_EQ(g_WindowState.width, c.expectW);
    // A refused size leaves the width at 640, and then the window must not have been moved at all,
    // not even for a moment.
    const bool applied = c.expectW != 640;
    EXPECT_EQ(script_.placements.empty(), !applied);
    for (const disptest::Placement& p : script_.placements) EXPECT_LE(p.w, 16384);
    // Each round opens its own device. The objects are released before the state is reset, because
    // the state holds the pointers to them.
    GR_FreeDeviceObjects();
    Display_ResetState();
  }
}

TEST_F(DisplayDeviceTest, PendingSizeTickKeepsTheCornerAndSetsTheRenderSize) {
  ASSERT_TRUE(Init());
  g_WindowState.requestedWidth = 320;
  g_WindowState.requestedHeight = 200;
  // Unlike a full reset, the tick keeps the window's top left corner at the scripted 100, 50.
  // Centring would have put it at 800, 440.
  GR_DisplayTick();
  ASSERT_EQ(script_.placements.size(), 1u);
  EXPECT_EQ(script_.placements[0].x, 100);
  EXPECT_EQ(script_.placements[0].y, 50);
  EXPECT_EQ(g_Display.renderWidth, 320);
  EXPECT_EQ(g_Display.renderHeight, 200);
}

TEST_F(DisplayDeviceTest, MultisampleLevelsTheDeviceCannotDoFallBackToZero) {
  // Here bit n stands for n samples, so this allows 2 and 4. The display's own mask below is built
  // differently: it joins the sample counts themselves, 2 | 4 = 6.
  RecordingDefaults().sampleCountMask = (1u << 2) | (1u << 4);
  ASSERT_TRUE(Init());
  EXPECT_EQ(g_Display.supportedSampleMask, 2 | 4);
  struct Case {
    int32_t asked, kept;
  };
  // 8 and 16 are real levels that this device lacks. 3 and 6 overlap the mask's bits, and 6 even
  // equals the whole mask, so a bare bit test would wrongly accept them.
  for (const Case c : {Case{2, 2}, Case{4, 4}, Case{8, 0}, Case{16, 0}, Case{0, 0}, Case{3, 0}, Case{6, 0}}) {
    Display_SetMultisample(c.asked);
    EXPECT_EQ(g_Display.multisample, c.kept) << c.asked;
  }
}

TEST_F(DisplayDeviceTest, ReleaseLeavesNoDeviceAndFramesDoNothing) {
  ASSERT_TRUE(Init());
  // TearDown releases the device objects again through Stop, so a second release with no device
  // left has to work too.
  GR_FreeDeviceObjects();
  EXPECT_EQ(g_Display.device, nullptr);
  EXPECT_EQ(g_Display.swapChain, nullptr);
  EXPECT_FALSE(g_Display.deviceReady);
  // Without a device a frame is refused by its return value. End_Frame refuses as well, although
  // no frame was started.
  EXPECT_FALSE(Start_Frame());
  EXPECT_FALSE(End_Frame(true));
}

}  // namespace display_test
