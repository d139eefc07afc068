// The start-up splash: its frames on the recording device under a fake clock, the fit of the
// picture, missing and damaged files, headless runs, and its pixels on the GL back end.
#include "runner/Graphics/Splash.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "host/gpu/Device.h"
#include "host/gpu/Recorder.h"
#include "host/os/FakeClock.h"
#include "runner/Graphics/EmbeddedImages.h"
#include "runner/Graphics_API/Display.h"
#include "runner/Graphics_API/Frame.h"
#include "runner/Graphics_API/ImageDecode.h"
#include "runner/Runner/CommandLine.h"
#include "runner/Runner/GameHeader.h"
#include "runner/Support/Paths.h"
#include "runner/Support/Timing.h"
#include "tests/host/gpu/GpuTestSupport.h"
#include "tests/runner/Graphics_API/DisplayTestSupport.h"

namespace {

using namespace host::gpu;

constexpr uint32_t kRed = 0xFF0000FFu, kGreen = 0xFF00FF00u, kBlue = 0xFFFF0000u, kYellow = 0xFF00FFFFu;

// An 8 x 8 picture: red, green / blue, yellow quadrants (RGBA bytes in memory).
std::vector<uint32_t> QuadrantPixels() {
  std::vector<uint32_t> px(64);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) px[y * 8 + x] = y < 4 ? (x < 4 ? kRed : kGreen) : (x < 4 ? kBlue : kYellow);
  return px;
}

std::vector<uint8_t> QuadrantPng() {
  std::vector<uint8_t> file;
  const std::vector<uint32_t> px = QuadrantPixels();
  EXPECT_TRUE(ImageEncode_PNG(px.data(), 8, 8, &file));
  return file;
}

// What the splash's seams saw; the defaults still do the work unless a test replaces them.
struct Observed {
  bool headless = false;
  uint32_t flags = 0;
  bool fileExists = false;
  bool fileReadable = true;
  std::vector<uint8_t> file;
  std::vector<uint32_t> clears;
  std::vector<uint64_t> pumps;   // clock at each pump, one per frame
  std::vector<int64_t> sleeps;
  int builtinCreates = 0;
  int releases = 0;
  std::vector<std::vector<SplashVertex>> draws;
  std::vector<std::vector<float>> projections;
  // What the device bound for each splash draw, read while it was alive (recording device).
  struct Bound {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> bytes;
    Filter filter = Filter::kMinMagMipPoint;
  };
  std::vector<Bound> bound;
};
Observed* g_seen = nullptr;
SplashSeams g_defaults;

void InstallObservingSeams() {
  g_defaults = Splash_Seams();
  SplashSeams& s = Splash_Seams();
  s.headless = [] { return g_seen->headless; };
  s.optionFlags = [] { return g_seen->flags; };
  s.bundleFileExists = [](const char* name) { return std::string(name) == "splash.png" && g_seen->fileExists; };
  s.readBundleFile = [](const char* name, size_t* size) -> uint8_t* {
    *size = 0;
    if (std::string(name) != "splash.png" || !g_seen->fileExists || !g_seen->fileReadable) return nullptr;
    auto* bytes = static_cast<uint8_t*>(std::malloc(g_seen->file.size() + 1));
    if (!g_seen->file.empty()) std::memcpy(bytes, g_seen->file.data(), g_seen->file.size());
    *size = g_seen->file.size();
    return bytes;
  };
  s.createBuiltinTexture = [](SplashTexture* out) {
    ++g_seen->builtinCreates;
    return g_defaults.createBuiltinTexture(out);
  };
  s.releaseTexture = [](SplashTexture* t) {
    ++g_seen->releases;
    g_defaults.releaseTexture(t);
  };
  s.drawTriangles = [](const SplashTexture& t, const SplashVertex* v, int n, const float* projection) {
    g_seen->draws.emplace_back(v, v + n);
    g_seen->projections.emplace_back(projection, projection + 16);
    g_defaults.drawTriangles(t, v, n, projection);
    if (g_Display.device == nullptr || g_Display.device->GetRecorder().draws.empty()) return;
    const DrawRecord& d = g_Display.device->GetRecorder().draws.back();
    Observed::Bound b;
    if (const auto* tex = static_cast<const Texture2D*>(d.textures[0])) {
      b.width = tex->Desc().width;
      b.height = tex->Desc().height;
      if (tex->bytes_ != nullptr) b.bytes.assign(tex->bytes_, tex->bytes_ + tex->byteSize_);
    }
    if (d.samplers[0] != nullptr) b.filter = static_cast<const SamplerState*>(d.samplers[0])->Desc().filter;
    g_seen->bound.push_back(b);
  };
  s.clear = [](uint32_t colour) {
    g_seen->clears.push_back(colour);
    return g_defaults.clear(colour);
  };
  s.pumpMessages = [] { g_seen->pumps.push_back(Timing_GetMicroseconds()); };
  s.sleepMicroseconds = [](int64_t us) {
    g_seen->sleeps.push_back(us);
    g_defaults.sleepMicroseconds(us);
  };
}

class SplashTest : public disptest::RecordingDisplayTest {
 protected:
  void SetUp() override {
    RecordingDisplayTest::SetUp();
    clock_.advancePerRead = 50;
    host::FakeClock_Install(&clock_);
    Timing_Init();
    g_seen = &seen_;
    Splash_ResetState();
    Splash_ResetSeams();
    InstallObservingSeams();
    EmbeddedImages_InitBuiltin();
    ASSERT_TRUE(Init(0, 640, 480));
    g_Display.windowWidth = 640;
    g_Display.windowHeight = 480;
    presentsBefore_ = Rec().presents;
  }
  void TearDown() override {
    Splash_ResetState();
    Splash_ResetSeams();
    GR_EmbeddedImages_Init(nullptr, 0);
    host::FakeClock_Install(nullptr);
    Timing_Init();
    g_seen = nullptr;
    RecordingDisplayTest::TearDown();
  }

  uint32_t Presents() { return Rec().presents - presentsBefore_; }
  // The device's draws of six vertices (the splash's; the present's copy draws four).
  std::vector<DrawRecord> SplashDraws() {
    std::vector<DrawRecord> out;
    for (const DrawRecord& d : Rec().draws)
      if (d.vertexCount == 6) out.push_back(d);
    return out;
  }

  host::FakeClock clock_;
  Observed seen_;
  uint32_t presentsBefore_ = 0;
};

TEST_F(SplashTest, FileSplashShowsFiveClearedDrawnAndPresentedFrames) {
  seen_.fileExists = true;
  seen_.file = QuadrantPng();
  Splash_Seams().setInterpolation(false);
  Runner_ShowSplash();

  EXPECT_EQ(Presents(), 5u);
  EXPECT_EQ(seen_.pumps.size(), 5u);
  EXPECT_EQ(seen_.clears, std::vector<uint32_t>(5, 0xff000000u));
  const std::vector<DrawRecord> draws = SplashDraws();
  ASSERT_EQ(draws.size(), 5u);
  const void* texture = draws[0].textures[0];
  ASSERT_NE(texture, nullptr);
  for (const DrawRecord& d : draws) {
    EXPECT_EQ(d.textures[0], texture);
    EXPECT_EQ(d.topology, PrimitiveTopology::kTriangleList);
    EXPECT_EQ(d.renderTargets[0], g_Display.screenTarget.view);
    ASSERT_EQ(d.vertices.size(), 6 * sizeof(SplashVertex));
    ASSERT_GE(d.vsConstants[0].size(), 48 * sizeof(float));
  }
  // The texture holds the decoded file; the splash samples it with linear filtering.
  ASSERT_EQ(seen_.bound.size(), 5u);
  const std::vector<uint32_t> expected = QuadrantPixels();
  for (const Observed::Bound& b : seen_.bound) {
    EXPECT_EQ(b.width, 8u);
    EXPECT_EQ(b.height, 8u);
    ASSERT_EQ(b.bytes.size(), 64u * 4);
    EXPECT_EQ(std::memcmp(b.bytes.data(), expected.data(), 64 * 4), 0);
    EXPECT_EQ(b.filter, Filter::kMinMagMipLinear);
  }
  // Two triangles of the fitted square: the 4:3 window loses 80 pixels each side.
  SplashVertex v[6];
  std::memcpy(v, draws[0].vertices.data(), sizeof v);
  const float corners[6][4] = {{0, 0, -240, -240}, {1, 0, 240, -240}, {1, 1, 240, 240},
                               {1, 1, 240, 240},   {0, 1, -240, 240}, {0, 0, -240, -240}};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(v[i].u, corners[i][0]);
    EXPECT_EQ(v[i].v, corners[i][1]);
    EXPECT_FLOAT_EQ(v[i].x, corners[i][2]);
    EXPECT_FLOAT_EQ(v[i].y, corners[i][3]);
    EXPECT_EQ(v[i].colour, 0xFFFFFFFFu);
  }
  // World-view-projection: orthographic 640 by -480.
  float wvp[16];
  std::memcpy(wvp, draws[0].vsConstants[0].data() + 32 * sizeof(float), sizeof wvp);
  EXPECT_FLOAT_EQ(wvp[0], 2.0f / 640);
  EXPECT_FLOAT_EQ(wvp[5], -2.0f / 480);
  EXPECT_FLOAT_EQ(wvp[10], 1.0f / 31999);
  EXPECT_FLOAT_EQ(wvp[14], -1.0f / 31999);
  EXPECT_FLOAT_EQ(wvp[15], 1.0f);
  // The end: interpolation back as it was, the file's texture released.
  EXPECT_FALSE(Splash_Seams().getInterpolation());
  EXPECT_EQ(seen_.releases, 1);
}

TEST_F(SplashTest, FramesAfterTheFirstPauseHalfASecondAndARestartPausesAllFive) {
  seen_.fileExists = true;
  seen_.file = QuadrantPng();
  const uint64_t start = Timing_GetMicroseconds();
  Runner_ShowSplash();
  ASSERT_EQ(seen_.pumps.size(), 5u);
  EXPECT_EQ(seen_.sleeps, std::vector<int64_t>(4, 500000));
  EXPECT_LT(seen_.pumps[0] - start, 500000u);  // frame 1 does not wait
  for (int i = 1; i < 5; ++i) {
    const uint64_t gap = seen_.pumps[i] - seen_.pumps[i - 1];
    EXPECT_GE(gap, 500000u) << i;
    EXPECT_LT(gap, 520000u) << i;
  }
  EXPECT_GE(seen_.pumps[4] - start, 2000000u);
  EXPECT_EQ(Splash_DrawCount(), 5);

  // The next pass of the restart loop: the count was not reset.
  seen_.pumps.clear();
  seen_.sleeps.clear();
  const uint64_t again = Timing_GetMicroseconds();
  Runner_ShowSplash();
  EXPECT_EQ(seen_.sleeps, std::vector<int64_t>(5, 500000));
  ASSERT_EQ(seen_.pumps.size(), 5u);
  EXPECT_GE(seen_.pumps[0] - again, 500000u);
  EXPECT_GE(seen_.pumps[4] - again, 2500000u);
  EXPECT_EQ(Splash_DrawCount(), 10);
  EXPECT_EQ(Presents(), 10u);
}

TEST_F(SplashTest, BuiltinImageIsUsedWhenTheHeaderAsksAndKeptForTheNextSplash) {
  seen_.flags = kHeader_Splash;
  seen_.fileExists = true;  // the header flag wins over a file
  seen_.file = QuadrantPng();
  Runner_ShowSplash();
  const std::vector<DrawRecord> draws = SplashDraws();
  ASSERT_EQ(draws.size(), 5u);
  ASSERT_EQ(seen_.bound.size(), 5u);
  EXPECT_EQ(seen_.bound[0].width, 1920u);
  EXPECT_EQ(seen_.bound[0].height, 1080u);
  // 16:9 in a 4:3 window: 60 pixels off the top and the bottom.
  ASSERT_EQ(seen_.draws.size(), 5u);
  EXPECT_FLOAT_EQ(seen_.draws[0][0].x, -320);
  EXPECT_FLOAT_EQ(seen_.draws[0][0].y, -180);
  EXPECT_FLOAT_EQ(seen_.draws[0][2].x, 320);
  EXPECT_FLOAT_EQ(seen_.draws[0][2].y, 180);
  EXPECT_EQ(seen_.releases, 0);
  Runner_ShowSplash();
  EXPECT_EQ(seen_.builtinCreates, 1);
  EXPECT_EQ(SplashDraws().size(), 10u);
}

TEST_F(SplashTest, BuiltinImageIsRemadeOnTheDeviceOfTheNextPass) {
  seen_.flags = kHeader_Splash;
  Runner_ShowSplash();
  GR_FreeDeviceObjects();  // the pass ends; the next one makes a new device
  ASSERT_TRUE(Init(0, 640, 480));
  g_Display.windowWidth = 640;
  g_Display.windowHeight = 480;
  Runner_ShowSplash();
  const std::vector<DrawRecord> draws = SplashDraws();
  ASSERT_EQ(draws.size(), 5u);  // the new device's log
  ASSERT_EQ(seen_.bound.size(), 10u);
  EXPECT_EQ(seen_.bound[9].width, 1920u);
  EXPECT_EQ(seen_.builtinCreates, 1);
}

TEST_F(SplashTest, NothingIsShownWithoutASplashOrUnderHeadless) {
  struct Case {
    const char* name;
    bool headless;
    uint32_t flags;
    bool file;
  };
  const Case cases[] = {{"no flag, no file", false, 0, false},
                        {"headless with the flag", true, kHeader_Splash, false},
                        {"headless with a file", true, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    seen_.headless = c.headless;
    seen_.flags = c.flags;
    seen_.fileExists = c.file;
    seen_.file = QuadrantPng();
    Runner_ShowSplash();
    EXPECT_EQ(Presents(), 0u);
    EXPECT_TRUE(seen_.pumps.empty());
    EXPECT_TRUE(seen_.draws.empty());
    EXPECT_TRUE(SplashDraws().empty());
    EXPECT_EQ(Splash_DrawCount(), 0);
  }
}

TEST_F(SplashTest, HeadlessCommandLineSkipsItThroughTheDefaultCheck) {
  Splash_Seams().headless = g_defaults.headless;
  seen_.flags = kHeader_Splash;
  const bool saved = g_CommandLine.headless;
  g_CommandLine.headless = true;
  Runner_ShowSplash();
  g_CommandLine.headless = saved;
  EXPECT_EQ(Presents(), 0u);
  EXPECT_TRUE(seen_.draws.empty());
}

TEST_F(SplashTest, MissingOrDamagedFilesShowBlackFramesWithoutAPause) {
  const std::vector<uint8_t> good = QuadrantPng();
  std::vector<uint8_t> badHeader = good;
  badHeader[16] = 0xFF;  // IHDR width: the header no longer reads
  std::vector<uint8_t> truncated(good.begin(), good.begin() + static_cast<long>(good.size() - 20));
  struct Case {
    const char* name;
    bool readable;
    std::vector<uint8_t> bytes;
    const char* debugText;
  };
  const Case cases[] = {
      {"unreadable", false, good, ""},
      {"empty", true, {}, ""},
      {"not an image", true, {'h', 'e', 'l', 'l', 'o'}, ""},
      {"header damaged", true, badHeader, "an error occured"},
      {"data cut short", true, truncated, "ReadPNG :: a PNG error occured"},
      {"RAW header lies about its size", true, {'R', 'A', 'W', ' ', 64, 0, 0, 0, 64, 0, 0, 0, 0, 0, 0, 0}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Splash_ResetState();
    seen_ = Observed{};
    consoles_.Clear();
    seen_.fileExists = true;
    seen_.fileReadable = c.readable;
    seen_.file = c.bytes;
    const uint32_t before = Rec().presents;
    Runner_ShowSplash();
    EXPECT_EQ(Rec().presents - before, 5u);
    EXPECT_EQ(seen_.clears.size(), 5u);
    EXPECT_TRUE(seen_.draws.empty());
    EXPECT_TRUE(seen_.sleeps.empty());
    EXPECT_EQ(consoles_.Debug(), c.debugText);
  }
}

// The fit of the picture, drawn through a seam that only records.
TEST_F(SplashTest, PictureIsFittedIntoTheWindowKeepingItsAspect) {
  Splash_Seams().drawTriangles = [](const SplashTexture&, const SplashVertex* v, int n, const float* p) {
    g_seen->draws.emplace_back(v, v + n);
    g_seen->projections.emplace_back(p, p + 16);
  };
  Splash_Seams().createTextureFromData = [](const uint8_t* data, size_t, SplashTexture* out) {
    int32_t size[2];
    std::memcpy(size, data, sizeof size);
    out->object = nullptr;
    out->width = size[0];
    out->height = size[1];
    return true;
  };
  Splash_Seams().releaseTexture = [](SplashTexture* t) { *t = SplashTexture{}; };
  struct Case {
    int32_t windowW, windowH, imageW, imageH;
    float left, top, right, bottom;  // window pixels
  };
  const Case cases[] = {
      {640, 480, 8, 8, 80, 0, 560, 480},          // wider window: bars left and right
      {640, 480, 1920, 1080, 0, 60, 640, 420},    // taller window: bars top and bottom
      {400, 400, 50, 50, 0, 0, 400, 400},         // same aspect
      {200, 800, 100, 100, 0, 300, 200, 500},
      {1920, 1080, 1080, 1920, 656.25f, 0, 1263.75f, 1080},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.windowW << "x" << c.windowH << " " << c.imageW << "x" << c.imageH);
    Splash_ResetState();
    seen_.draws.clear();
    seen_.projections.clear();
    seen_.fileExists = true;
    seen_.file.assign(8, 0);
    std::memcpy(seen_.file.data(), &c.imageW, 4);
    std::memcpy(seen_.file.data() + 4, &c.imageH, 4);
    g_Display.windowWidth = c.windowW;
    g_Display.windowHeight = c.windowH;
    Splash_DrawFrame(0);
    Splash_DrawFrame(-1);
    ASSERT_EQ(seen_.draws.size(), 1u);
    const std::vector<SplashVertex>& v = seen_.draws[0];
    const float hw = c.windowW / 2.0f, hh = c.windowH / 2.0f;
    EXPECT_FLOAT_EQ(v[0].x, c.left - hw);
    EXPECT_FLOAT_EQ(v[0].y, c.top - hh);
    EXPECT_FLOAT_EQ(v[2].x, c.right - hw);
    EXPECT_FLOAT_EQ(v[2].y, c.bottom - hh);
    EXPECT_FLOAT_EQ(seen_.projections[0][0], 2.0f / c.windowW);
    EXPECT_FLOAT_EQ(seen_.projections[0][5], -2.0f / c.windowH);
  }
}

// The default bundle reader: "splash.png" beside the data file.
TEST_F(SplashTest, DefaultReaderFindsSplashPngBesideTheDataFile) {
  Splash_Seams().bundleFileExists = g_defaults.bundleFileExists;
  Splash_Seams().readBundleFile = g_defaults.readBundleFile;
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("kw_splash_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  Paths_SetDataFilePath((dir / "data.win").string().c_str());
  EXPECT_FALSE(Splash_IsAvailable());
  const std::vector<uint8_t> png = QuadrantPng();
  FILE* f = std::fopen((dir / "splash.png").string().c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(png.data(), 1, png.size(), f);
  std::fclose(f);
  EXPECT_TRUE(Splash_IsAvailable());
  Runner_ShowSplash();
  EXPECT_EQ(SplashDraws().size(), 5u);
  Paths_SetDataFilePath(nullptr);
  std::filesystem::remove_all(dir);
}

// Pixels on the GL back end, offscreen: the picture reaches the back buffer, letterboxed.
class SplashGlTest : public ::testing::Test {
 protected:
  static constexpr int kW = 32, kH = 16;
  void SetUp() override {
    std::string why;
    window_ = disptest::OpenGlDisplay(kW, kH, &why);
    if (window_ == nullptr) GTEST_SKIP() << why;
    ASSERT_TRUE(GR_D3D_Init(window_, kW, kH, 0));
    g_Display.windowWidth = kW;
    g_Display.windowHeight = kH;
    g_FramePacing.vsyncCounting = false;
    g_seen = &seen_;
    Splash_ResetState();
    Splash_ResetSeams();
    InstallObservingSeams();
    Splash_Seams().sleepMicroseconds = [](int64_t) {};
  }
  void TearDown() override {
    Splash_ResetState();
    Splash_ResetSeams();
    g_seen = nullptr;
    GR_FreeDeviceObjects();
    Display_ResetState();
    Display_ResetSeams();
    Frame_ResetState();
    if (window_ != nullptr) SDL_DestroyWindow(window_);
  }
  SDL_Window* window_ = nullptr;
  Observed seen_;
};

TEST_F(SplashGlTest, SplashPictureReachesTheBackBuffer) {
  seen_.fileExists = true;
  seen_.file = QuadrantPng();
  Runner_ShowSplash();
  EXPECT_EQ(seen_.draws.size(), 5u);
  const std::vector<uint8_t> px = gputest::ReadBack(g_Display.device, g_Display.context, g_Display.backBuffer);
  ASSERT_EQ(px.size(), static_cast<size_t>(kW * kH * 4));
  // Back-buffer bytes are blue, green, red, alpha. The square picture spans x 8..23.
  auto bgra = [](uint32_t r, uint32_t g, uint32_t b) { return b | (g << 8) | (r << 16) | 0xFF000000u; };
  EXPECT_EQ(gputest::Pixel(px, kW, 2, 8), bgra(0, 0, 0));    // left bar
  EXPECT_EQ(gputest::Pixel(px, kW, 29, 8), bgra(0, 0, 0));   // right bar
  EXPECT_EQ(gputest::Pixel(px, kW, 11, 3), bgra(255, 0, 0));  // top-left quadrant
  EXPECT_EQ(gputest::Pixel(px, kW, 20, 3), bgra(0, 255, 0));
  EXPECT_EQ(gputest::Pixel(px, kW, 11, 12), bgra(0, 0, 255));
  EXPECT_EQ(gputest::Pixel(px, kW, 20, 12), bgra(255, 255, 0));
}

}  // namespace
