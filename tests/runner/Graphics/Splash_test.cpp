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
#include "runner/Support/GameFile.h"
#include "runner/Support/Paths.h"
#include "runner/Support/RunState.h"
#include "runner/Support/Timing.h"
#include "testkit/ScratchDir.h"
#include "tests/host/gpu/GpuTestSupport.h"
#include "tests/runner/Graphics_API/DisplayTestSupport.h"

namespace splash_test {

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

// A "RAW " picture of w x h in 16-bit pixels, all black: cheap to write at any size.
std::vector<uint8_t> RawPicture(int32_t w, int32_t h) {
  std::vector<uint8_t> file(kRawImageHeaderSize + static_cast<size_t>(w) * static_cast<size_t>(h) * 2, 0);
  const int32_t header[4] = {0, w, h, 1};
  std::memcpy(file.data(), "RAW ", 4);
  std::memcpy(file.data() + 4, &header[1], 12);
  return file;
}

// What a splash draw bound on the recording device, read while the texture is alive.
struct Bound {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> bytes;
  Filter filter = Filter::kMinMagMipPoint;
};

Bound BoundBy(const DrawRecord& d) {
  Bound b;
  if (const auto* tex = static_cast<const Texture2D*>(d.textures[0])) {
    b.width = tex->Desc().width;
    b.height = tex->Desc().height;
    if (tex->bytes_ != nullptr) b.bytes.assign(tex->bytes_, tex->bytes_ + tex->byteSize_);
  }
  if (d.samplers[0] != nullptr) b.filter = static_cast<const SamplerState*>(d.samplers[0])->Desc().filter;
  return b;
}

// The display timing, which the present asks once per frame: the clock at each present, and
// what the frame's splash draw bound (its texture is still alive then).
class PresentClock : public host::gpu::FakeVblankSource {
 public:
  bool CompositionRate(uint32_t* numerator, uint32_t* denominator) override {
    presents.push_back(Timing_GetMicroseconds());
    if (g_Display.device != nullptr) {
      const std::vector<DrawRecord>& draws = g_Display.device->GetRecorder().draws;
      // A new device keeps a new log. It can take the address of the one freed before it, so a
      // log shorter than at the last present is the sign.
      if (g_Display.device != lastDevice || draws.size() < logSize) seenDraws = 0;
      lastDevice = g_Display.device;
      logSize = draws.size();
      size_t splashDraws = 0;
      const DrawRecord* last = nullptr;
      for (const DrawRecord& d : draws) {
        if (d.vertexCount != 6) continue;
        ++splashDraws;
        last = &d;
      }
      if (last != nullptr && splashDraws > seenDraws) bound.push_back(BoundBy(*last));
      seenDraws = splashDraws;
    }
    return FakeVblankSource::CompositionRate(numerator, denominator);
  }
  std::vector<uint64_t> presents;
  std::vector<Bound> bound;
  size_t seenDraws = 0;
  size_t logSize = 0;
  const void* lastDevice = nullptr;
};

// The splash runs on its real neighbours: the header record, "splash.png" beside the data file
// (in a folder of the test's own), the recording device and the fake clock.
class SplashTest : public disptest::RecordingDisplayTest {
 protected:
  void SetUp() override {
    RecordingDisplayTest::SetUp();
    host::gpu::SetVblankSource(&presentClock_);
    clock_.advancePerRead = 50;
    host::FakeClock_Install(&clock_);
    Timing_Init();
    Paths_SetDataFilePath((dir_ / "data.win").string().c_str());
    savedFlags_ = g_GameFile.header.optionFlags;
    savedHeadless_ = g_CommandLine.headless;
    g_GameFile.header.optionFlags = 0;
    g_CommandLine.headless = false;
    Splash_ResetState();
    EmbeddedImages_InitBuiltin();
    ASSERT_TRUE(Init(0, 640, 480));
    g_Display.windowWidth = 640;
    g_Display.windowHeight = 480;
    presentsBefore_ = Rec().presents;
  }
  void TearDown() override {
    Splash_ResetState();
    GR_EmbeddedImages_Init(nullptr, 0);
    host::FakeClock_Install(nullptr);
    Timing_Init();
    g_GameFile.header.optionFlags = savedFlags_;
    g_CommandLine.headless = savedHeadless_;
    Paths_SetDataFilePath(nullptr);
    RecordingDisplayTest::TearDown();
  }

  // "splash.png" beside the data file holds these bytes.
  void WriteSplash(const std::vector<uint8_t>& bytes) {
    std::filesystem::remove_all(dir_ / "splash.png");
    FILE* f = std::fopen((dir_ / "splash.png").string().c_str(), "wb");
    ASSERT_NE(f, nullptr);
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  // A "splash.png" that exists but cannot be read: a folder.
  void WriteSplashFolder() {
    std::filesystem::remove_all(dir_ / "splash.png");
    std::filesystem::create_directories(dir_ / "splash.png");
  }

  uint32_t Presents() { return Rec().presents - presentsBefore_; }
  // The device's draws of six vertices (the splash's; the present's copy draws four).
  std::vector<DrawRecord> SplashDraws() {
    std::vector<DrawRecord> out;
    for (const DrawRecord& d : Rec().draws)
      if (d.vertexCount == 6) out.push_back(d);
    return out;
  }
  // The splash's vertices of a draw.
  static std::vector<SplashVertex> Vertices(const DrawRecord& d) {
    std::vector<SplashVertex> v(d.vertices.size() / sizeof(SplashVertex));
    if (!v.empty()) std::memcpy(v.data(), d.vertices.data(), v.size() * sizeof(SplashVertex));
    return v;
  }
  // The draw's world-view-projection: the projection, as world and view are identities.
  static std::vector<float> Projection(const DrawRecord& d) {
    std::vector<float> p(16);
    std::memcpy(p.data(), d.vsConstants[0].data() + 32 * sizeof(float), 16 * sizeof(float));
    return p;
  }
  // Clears of the screen target made since `from` calls into the log.
  uint32_t ClearsSince(size_t from) {
    uint32_t n = 0;
    for (size_t i = from; i < Rec().calls.size(); ++i) {
      const CallRecord& c = Rec().calls[i];
      n += c.call == Call::kClearRenderTargetView && c.object == g_Display.screenTarget.view;
    }
    return n;
  }
  // The screen target's first pixel (R, G, B, A bytes).
  static std::vector<uint8_t> ScreenPixel() {
    const Texture2D* t = g_Display.screenTarget.texture;
    if (t == nullptr || t->bytes_ == nullptr) return {};
    return std::vector<uint8_t>(t->bytes_, t->bytes_ + 4);
  }
  // Textures of w x h the device made.
  uint32_t TexturesMade(uint32_t w, uint32_t h) {
    uint32_t n = 0;
    for (const CallRecord& c : Rec().calls)
      n += c.call == Call::kCreateTexture2D && c.result == kOk && c.args[0] == w && c.args[1] == h;
    return n;
  }

  host::FakeClock clock_;
  PresentClock presentClock_;
  testkit::ScratchDir scratch_{"splash"};
  const std::filesystem::path& dir_ = scratch_.path();
  uint32_t savedFlags_ = 0;
  bool savedHeadless_ = false;
  uint32_t presentsBefore_ = 0;
};

TEST_F(SplashTest, FileSplashShowsFiveClearedDrawnAndPresentedFrames) {
  WriteSplash(QuadrantPng());
  Splash_SetInterpolation(false);
  const size_t callsBefore = Rec().calls.size();
  Runner_ShowSplash();

  EXPECT_EQ(Presents(), 5u);
  EXPECT_EQ(presentClock_.presents.size(), 5u);
  EXPECT_EQ(ClearsSince(callsBefore), 5u);  // one clear a frame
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
  const std::vector<uint32_t> expected = QuadrantPixels();
  ASSERT_EQ(presentClock_.bound.size(), 5u);
  for (const Bound& b : presentClock_.bound) {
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
  // The end: interpolation back as it was, the file's texture released (the next splash reads
  // the file and makes its texture again).
  EXPECT_FALSE(Splash_GetInterpolation());
  EXPECT_EQ(TexturesMade(8, 8), 1u);
  Runner_ShowSplash();
  EXPECT_EQ(TexturesMade(8, 8), 2u);
}

TEST_F(SplashTest, FramesAfterTheFirstPauseHalfASecondAndARestartPausesAllFive) {
  WriteSplash(QuadrantPng());
  const uint64_t start = Timing_GetMicroseconds();
  Runner_ShowSplash();
  const std::vector<uint64_t>& presents = presentClock_.presents;
  ASSERT_EQ(presents.size(), 5u);
  EXPECT_EQ(clock_.timerWaits, 4);  // one pause for each frame after the first
  EXPECT_LT(presents[0] - start, 500000u);  // frame 1 does not wait
  for (int i = 1; i < 5; ++i) {
    const uint64_t gap = presents[i] - presents[i - 1];
    EXPECT_GE(gap, 500000u) << i;
    EXPECT_LT(gap, 520000u) << i;
  }
  EXPECT_GE(presents[4] - start, 2000000u);
  EXPECT_EQ(Splash_DrawCount(), 5);

  // The next pass of the restart loop: the count was not reset.
  presentClock_.presents.clear();
  clock_.timerWaits = 0;
  const uint64_t again = Timing_GetMicroseconds();
  Runner_ShowSplash();
  EXPECT_EQ(clock_.timerWaits, 5);
  ASSERT_EQ(presents.size(), 5u);
  EXPECT_GE(presents[0] - again, 500000u);
  EXPECT_GE(presents[4] - again, 2500000u);
  EXPECT_EQ(Splash_DrawCount(), 10);
  EXPECT_EQ(Presents(), 10u);
}

TEST_F(SplashTest, BuiltinImageIsUsedWhenTheHeaderAsksAndKeptForTheNextSplash) {
  g_GameFile.header.optionFlags = kHeader_Splash;
  WriteSplash(QuadrantPng());  // the header flag wins over a file
  Runner_ShowSplash();
  const std::vector<DrawRecord> draws = SplashDraws();
  ASSERT_EQ(draws.size(), 5u);
  ASSERT_EQ(presentClock_.bound.size(), 5u);
  const Bound& first = presentClock_.bound[0];
  EXPECT_EQ(first.width, 1920u);
  EXPECT_EQ(first.height, 1080u);
  // 16:9 in a 4:3 window: 60 pixels off the top and the bottom.
  const std::vector<SplashVertex> v = Vertices(draws[0]);
  ASSERT_EQ(v.size(), 6u);
  EXPECT_FLOAT_EQ(v[0].x, -320);
  EXPECT_FLOAT_EQ(v[0].y, -180);
  EXPECT_FLOAT_EQ(v[2].x, 320);
  EXPECT_FLOAT_EQ(v[2].y, 180);
  // Kept: the next splash makes no new texture for it.
  Runner_ShowSplash();
  EXPECT_EQ(TexturesMade(1920, 1080), 1u);
  EXPECT_EQ(SplashDraws().size(), 10u);
}

TEST_F(SplashTest, BuiltinImageIsRemadeOnTheDeviceOfTheNextPass) {
  g_GameFile.header.optionFlags = kHeader_Splash;
  Runner_ShowSplash();
  GR_FreeDeviceObjects();  // the pass ends; the next one makes a new device
  ASSERT_TRUE(Init(0, 640, 480));
  g_Display.windowWidth = 640;
  g_Display.windowHeight = 480;
  Runner_ShowSplash();
  const std::vector<DrawRecord> draws = SplashDraws();
  ASSERT_EQ(draws.size(), 5u);  // the new device's log
  ASSERT_EQ(presentClock_.bound.size(), 10u);
  EXPECT_EQ(presentClock_.bound[9].width, 1920u);
  EXPECT_EQ(TexturesMade(1920, 1080), 1u);  // once on the new device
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
    g_CommandLine.headless = c.headless;
    g_GameFile.header.optionFlags = c.flags;
    std::filesystem::remove_all(dir_ / "splash.png");
    if (c.file) WriteSplash(QuadrantPng());
    Runner_ShowSplash();
    EXPECT_EQ(Presents(), 0u);
    EXPECT_TRUE(presentClock_.presents.empty());
    EXPECT_TRUE(SplashDraws().empty());
    EXPECT_EQ(Splash_DrawCount(), 0);
  }
}

TEST_F(SplashTest, HeadlessCommandLineSkipsItThroughTheDefaultCheck) {
  g_GameFile.header.optionFlags = kHeader_Splash;
  g_CommandLine.headless = true;
  Runner_ShowSplash();
  EXPECT_EQ(Presents(), 0u);
  EXPECT_TRUE(SplashDraws().empty());
}

TEST_F(SplashTest, MissingOrDamagedFilesShowBlackFramesWithoutAPause) {
  const std::vector<uint8_t> good = QuadrantPng();
  std::vector<uint8_t> badHeader = good;
  badHeader[16] = 0xFF;  // IHDR width: the header no longer reads
  std::vector<uint8_t> truncated(good.begin(), good.begin() + static_cast<long>(good.size() - 20));
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* debugText;
  };
  const Case cases[] = {
      {"empty", {}, ""},
      {"not an image", {'h', 'e', 'l', 'l', 'o'}, ""},
      {"header damaged", badHeader, "an error occured"},
      {"data cut short", truncated, "ReadPNG :: a PNG error occured"},
      {"RAW header lies about its size", {'R', 'A', 'W', ' ', 64, 0, 0, 0, 64, 0, 0, 0, 0, 0, 0, 0}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Splash_ResetState();
    presentClock_.presents.clear();
    clock_.timerWaits = 0;
    consoles_.Clear();
    WriteSplash(c.bytes);
    const uint32_t before = Rec().presents;
    const size_t drawsBefore = SplashDraws().size();
    const size_t callsBefore = Rec().calls.size();
    Runner_ShowSplash();
    EXPECT_EQ(Rec().presents - before, 5u);
    EXPECT_EQ(ClearsSince(callsBefore), 5u);
    EXPECT_EQ(ScreenPixel(), (std::vector<uint8_t>{0, 0, 0, 255}));  // cleared to opaque black
    EXPECT_EQ(SplashDraws().size(), drawsBefore);
    EXPECT_EQ(clock_.timerWaits, 0);
    EXPECT_EQ(consoles_.Debug(), c.debugText);
  }
  // A folder of that name is no file of the game's: there is no splash at all.
  Splash_ResetState();
  WriteSplashFolder();
  EXPECT_FALSE(Splash_IsAvailable());
  const uint32_t before = Rec().presents;
  Runner_ShowSplash();
  EXPECT_EQ(Rec().presents - before, 0u);
}

// The fit of the picture: pictures of every shape in windows of every shape.
TEST_F(SplashTest, PictureIsFittedIntoTheWindowKeepingItsAspect) {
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
    WriteSplash(RawPicture(c.imageW, c.imageH));
    g_Display.windowWidth = c.windowW;
    g_Display.windowHeight = c.windowH;
    const size_t drawsBefore = SplashDraws().size();
    Splash_DrawFrame(0);
    Splash_DrawFrame(-1);
    const std::vector<DrawRecord> draws = SplashDraws();
    ASSERT_EQ(draws.size(), drawsBefore + 1);
    const std::vector<SplashVertex> v = Vertices(draws.back());
    ASSERT_EQ(v.size(), 6u);
    const std::vector<float> projection = Projection(draws.back());
    const float hw = c.windowW / 2.0f, hh = c.windowH / 2.0f;
    EXPECT_FLOAT_EQ(v[0].x, c.left - hw);
    EXPECT_FLOAT_EQ(v[0].y, c.top - hh);
    EXPECT_FLOAT_EQ(v[2].x, c.right - hw);
    EXPECT_FLOAT_EQ(v[2].y, c.bottom - hh);
    EXPECT_FLOAT_EQ(projection[0], 2.0f / c.windowW);
    EXPECT_FLOAT_EQ(projection[5], -2.0f / c.windowH);
  }
}

// The bundle reader: "splash.png" beside the data file.
TEST_F(SplashTest, DefaultReaderFindsSplashPngBesideTheDataFile) {
  EXPECT_FALSE(Splash_IsAvailable());
  WriteSplash(QuadrantPng());
  EXPECT_TRUE(Splash_IsAvailable());
  Runner_ShowSplash();
  EXPECT_EQ(SplashDraws().size(), 5u);
}

// Only the game's folder is searched: a "splash.png" in the folder the runner was started from
// belongs to no game and is not shown.
TEST_F(SplashTest, SplashPngInTheWorkingFolderIsNotTheGames) {
  testkit::ScratchDir elsewhere{"splash_cwd"};
  const std::vector<uint8_t> png = QuadrantPng();
  FILE* f = std::fopen(elsewhere.File("splash.png").c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(png.data(), 1, png.size(), f);
  std::fclose(f);
  const std::filesystem::path saved = std::filesystem::current_path();
  std::filesystem::current_path(elsewhere.path());
  const bool available = Splash_IsAvailable();
  Runner_ShowSplash();
  std::filesystem::current_path(saved);
  EXPECT_FALSE(available);
  EXPECT_TRUE(SplashDraws().empty());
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
    // The pauses between frames pass on a fake clock.
    clock_.advancePerRead = 50;
    host::FakeClock_Install(&clock_);
    Timing_Init();
    Paths_SetDataFilePath((dir_ / "data.win").string().c_str());
    savedFlags_ = g_GameFile.header.optionFlags;
    g_GameFile.header.optionFlags = 0;
    Splash_ResetState();
  }
  void TearDown() override {
    Splash_ResetState();
    host::FakeClock_Install(nullptr);
    Timing_Init();
    g_GameFile.header.optionFlags = savedFlags_;
    Paths_SetDataFilePath(nullptr);
    disptest::CloseGlDisplay(window_);
  }
  SDL_Window* window_ = nullptr;
  host::FakeClock clock_;
  testkit::ScratchDir scratch_{"splash_gl"};
  const std::filesystem::path& dir_ = scratch_.path();
  uint32_t savedFlags_ = 0;
};

TEST_F(SplashGlTest, SplashPictureReachesTheBackBuffer) {
  const std::vector<uint8_t> png = QuadrantPng();
  FILE* f = std::fopen((dir_ / "splash.png").string().c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(png.data(), 1, png.size(), f);
  std::fclose(f);
  Runner_ShowSplash();
  EXPECT_EQ(Splash_DrawCount(), 5);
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

}  // namespace splash_test
