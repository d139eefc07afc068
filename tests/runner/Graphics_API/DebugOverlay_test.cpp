// The debug overlay: timing bars, the fps line, the drawing helpers and the hidden toggles.
#include "runner/Graphics_API/DebugOverlay.h"

#include <cstring>
#include <string>
#include <vector>

#include "host/os/FakeClock.h"
#include "runner/Graphics_API/RenderState.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "runner/IO/IO_Input.h"
#include "runner/Support/GameFile.h"
#include "runner/Support/OptionsRecord.h"
#include "runner/Support/RunState.h"
#include "runner/Support/Timing.h"
#include "tests/runner/Graphics_API/DisplayTestSupport.h"

namespace debug_overlay_test {

using host::gpu::PrimitiveTopology;

std::vector<VertexTexColourPos> Vertices(const host::gpu::DrawRecord& d) {
  std::vector<VertexTexColourPos> out(d.vertices.size() / sizeof(VertexTexColourPos));
  if (!out.empty()) std::memcpy(out.data(), d.vertices.data(), out.size() * sizeof(VertexTexColourPos));
  return out;
}

// A glyph table where every character is 8 x 12 and sits at u = code % 32 * 8.
uint8_t g_glyphs[256][4];
void FillGlyphs() {
  for (int c = 0; c < 256; ++c) {
    g_glyphs[c][0] = static_cast<uint8_t>(c % 32 * 8);
    g_glyphs[c][1] = static_cast<uint8_t>(c / 32 * 12);
    g_glyphs[c][2] = 8;
    g_glyphs[c][3] = 12;
  }
}

class DebugOverlayTest : public disptest::RecordingDisplayTest {
 protected:
  void SetUp() override {
    RecordingDisplayTest::SetUp();
    host::FakeClock_Install(&clock_);
    Timing_Init();
    savedFlags_ = g_CommandLine.debugFlags;
    DebugOverlay_ResetState();
    DebugOverlay_SetSize(400, 300);
    FillGlyphs();
  }
  void TearDown() override {
    DebugOverlay_ResetState();
    g_CommandLine.debugFlags = savedFlags_;
    host::FakeClock_Install(nullptr);
    Timing_Init();
    RecordingDisplayTest::TearDown();
  }
  void At(int64_t us) { clock_.counter = us; }

  host::FakeClock clock_;
  int32_t savedFlags_ = 0;
};

TEST_F(DebugOverlayTest, OffByDefaultNothingIsDrawn) {
  EXPECT_EQ(CommandLineOptions{}.debugFlags, 0);
  ASSERT_TRUE(Init(0, 400, 300));
  g_CommandLine.debugFlags = 0;
  At(0);
  GR_BeginScene();
  At(16000);
  const size_t before = Rec().draws.size();
  GR_EndScene();
  EXPECT_EQ(Rec().draws.size(), before);
  EXPECT_EQ(DebugOverlay_FrameCount(), 1u);
  EXPECT_FLOAT_EQ(DebugOverlay_FpsReal(), 62.5f);
}

TEST_F(DebugOverlayTest, BarsSpanTheirTimesAcrossFourSixtiethsOfASecond) {
  ASSERT_TRUE(Init(0, 400, 300));
  g_CommandLine.debugFlags = kDebugFlagFps;
  At(0);
  GR_BeginScene();
  At(8333);
  DebugOverlay_MarkerBegin(0xff00ff00u, "Step");
  At(16667);
  DebugOverlay_MarkerEnd();
  At(33333);
  const size_t before = Rec().draws.size();
  GR_EndScene();
  ASSERT_EQ(DebugOverlay_BarCount(), 2);
  EXPECT_STREQ(DebugOverlay_Bars()[0].name, "Total");
  EXPECT_EQ(DebugOverlay_Bars()[0].colour, 0xff000080u);

  std::vector<host::gpu::DrawRecord> draws(Rec().draws.begin() + static_cast<long>(before), Rec().draws.end());
  ASSERT_GE(draws.size(), 2u);
  // The bars: two triangles each, from y 10 to 20 at z 0.5.
  ASSERT_EQ(draws[0].topology, PrimitiveTopology::kTriangleList);
  const auto bars = Vertices(draws[0]);
  ASSERT_EQ(bars.size(), 12u);
  const float expect[2][3] = {{0.0f, 200.0f, 0}, {50.0f, 100.0f, 0}};
  const uint32_t colours[2] = {0xff000080u, 0xff00ff00u};
  for (int b = 0; b < 2; ++b) {
    const VertexTexColourPos* v = &bars[b * 6];
    const float x0 = expect[b][0], x1 = expect[b][1];
    const float want[6][2] = {{x0, 10}, {x1, 10}, {x1, 20}, {x1, 20}, {x0, 20}, {x0, 10}};
    for (int i = 0; i < 6; ++i) {
      EXPECT_NEAR(v[i].x, want[i][0], 0.01) << b << "/" << i;
      EXPECT_EQ(v[i].y, want[i][1]);
      EXPECT_EQ(v[i].z, 0.5f);
      EXPECT_EQ(v[i].colour, colours[b]);
    }
  }
  // Five white quarter marks from y 8 to 20 at z 0.4.
  ASSERT_EQ(draws[1].topology, PrimitiveTopology::kLineList);
  const auto lines = Vertices(draws[1]);
  ASSERT_EQ(lines.size(), 10u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(lines[2 * i].x, 100.0f * i);
    EXPECT_EQ(lines[2 * i].y, 8.0f);
    EXPECT_EQ(lines[2 * i + 1].y, 20.0f);
    EXPECT_EQ(lines[2 * i].z, 0.4f);
    EXPECT_EQ(lines[2 * i].colour, 0xffffffffu);
  }
}

TEST_F(DebugOverlayTest, FpsLineShowsTheFrameBefore) {
  ASSERT_TRUE(Init(0, 400, 300));
  g_CommandLine.debugFlags = 0;
  At(0);
  GR_BeginScene();
  At(20000);
  GR_EndScene();
  EXPECT_FLOAT_EQ(DebugOverlay_FpsReal(), 50.0f);
  At(20000);
  GR_BeginScene();
  At(30000);
  GR_EndScene();
  EXPECT_FLOAT_EQ(DebugOverlay_FpsReal(), 100.0f);
}

// The overlay draws between a push and a pop of the GPU state; with the script's stack full it
// saves nothing there, and the script keeps its entries and gets its own states back.
TEST_F(DebugOverlayTest, DrawingLeavesAFullGpuStateStackAlone) {
  ASSERT_TRUE(Init(0, 400, 300));
  const int states[] = {kRS_ZTestEnable, kRS_CullMode, kRS_FogEnable, kRS_Lighting, kRS_BlendEnable};
  const uint32_t scripts[] = {1, 2, 1, 1, 0};
  for (int s : states) RenderState_Set(s, 3);
  for (int i = 0; i < kRenderStateStackSize; ++i) RenderState_Push();
  for (int i = 0; i < 5; ++i) RenderState_Set(states[i], scripts[i]);
  DebugOverlay_BeginDraw();
  DebugOverlay_EndDraw();
  EXPECT_EQ(g_RenderState.stackCount, kRenderStateStackSize);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(RenderState_Get(states[i]), scripts[i]) << states[i];
  for (int i = 0; i < kRenderStateStackSize; ++i) RenderState_Pop();
}

// A bar past the limit is not recorded, and its end closes nothing: the bars around it (and
// "Total", which fps_real is measured from) stay open until their own ends.
TEST(DebugOverlayBars, TheBarBeyondTheLimitIsNotRecordedAndItsEndClosesNothing) {
  DebugOverlay_ResetState();
  DebugOverlay_BeginFrame();  // opens "Total"
  DebugOverlay_MarkerBegin(1, "outer");
  for (int i = 2; i < kDebugOverlayMaxBars; ++i) {
    DebugOverlay_MarkerBegin(2, "inner");
    DebugOverlay_MarkerEnd();
  }
  ASSERT_EQ(DebugOverlay_BarCount(), kDebugOverlayMaxBars);
  for (int i = 0; i < 2; ++i) {
    { const DebugOverlayBarScope past(3, "past the limit"); }
    DebugOverlay_MarkerBegin(3, "past the limit");
    DebugOverlay_MarkerEnd();
  }
  EXPECT_EQ(DebugOverlay_BarCount(), kDebugOverlayMaxBars);
  EXPECT_EQ(DebugOverlay_OpenBarCount(), 2);
  DebugOverlay_MarkerEnd();  // closes "outer"
  EXPECT_EQ(DebugOverlay_OpenBarCount(), 1);
  DebugOverlay_MarkerEnd();
  DebugOverlay_MarkerEnd();  // nothing open: nothing happens
  EXPECT_EQ(DebugOverlay_OpenBarCount(), 0);
  DebugOverlay_ResetState();
}

TEST_F(DebugOverlayTest, ABarScopeClosesItsBarOnEveryWayOut) {
  At(100);
  DebugOverlay_BeginFrame();
  auto phase = [this](bool early) {
    const DebugOverlayBarScope bar(0xff0000ffu, "Update");
    At(300);
    if (early) return;
    At(400);
  };
  phase(true);
  phase(false);
  ASSERT_EQ(DebugOverlay_BarCount(), 3);
  EXPECT_EQ(DebugOverlay_OpenBarCount(), 1);  // "Total" only
  const DebugOverlayBar* bars = DebugOverlay_Bars();
  EXPECT_STREQ(bars[1].name, "Update");
  EXPECT_EQ(bars[1].colour, 0xff0000ffu);
  EXPECT_EQ(bars[1].end - bars[1].start, 200u);
  EXPECT_EQ(bars[2].end - bars[2].start, 100u);
  DebugOverlay_ResetState();
}

TEST_F(DebugOverlayTest, TextAdvancesByGlyphsTabsToMultiplesOf64AndSkipsHighCodes) {
  DebugOverlay_SetFont(nullptr, g_glyphs);
  struct Case {
    float x;
    const char* text;
    int quads;
    float width;
  };
  const Case cases[] = {
      {10, "\t", 0, 54},          // pen 10 -> 64
      {64, "\t", 0, 0},           // already on a multiple
      {0, "ab c", 3, 32},         // the space advances without drawing
      {0, "a\x89" "b", 2, 24},    // 137 advances without drawing
      {0, "\x88", 1, 8},          // 136 still draws
      {3.7f, "", 0, -0.7f},       // empty: truncated x minus x
  };
  for (const Case& c : cases) {
    FlushVertexBatch();
    const float width = DebugOverlay_DrawText(c.x, 5.5f, 1, 1, 0xff112233u, c.text, 100);
    EXPECT_NEAR(width, c.width, 1e-4) << c.text;
    const int count = c.text[0] != '\0' ? g_VertexBatch.count : 0;
    EXPECT_EQ(count, c.quads * 6) << c.text;
  }
  FlushVertexBatch();
  DebugOverlay_DrawText(10.9f, 5.5f, 2, 1, 0xff112233u, "A", 100);
  ASSERT_EQ(g_VertexBatch.count, 6);
  const auto* v = reinterpret_cast<const VertexTexColourPos*>(g_VertexBatch.array);
  EXPECT_EQ(v[0].x, 10.0f);
  EXPECT_EQ(v[0].y, 5.0f);
  EXPECT_EQ(v[2].x, 26.0f);  // 8 pixels wide at scale 2
  EXPECT_EQ(v[2].y, 17.0f);
  EXPECT_FLOAT_EQ(v[0].u, ('A' % 32 * 8) / 256.0f);
  EXPECT_FLOAT_EQ(v[2].v, ('A' / 32 * 12 + 12) / 128.0f);
  EXPECT_EQ(v[5].colour, 0xff112233u);
  EXPECT_EQ(v[0].z, 0.7f);
  EXPECT_EQ(DebugOverlay_TextWidth("abc", 2), 16);
  EXPECT_EQ(DebugOverlay_LineHeight(), 14);
  FlushVertexBatch();
}

// The header names the game by its file name and shows the version the options' constants gave.
TEST_F(DebugOverlayTest, HeaderShowsTheGameFileNameAndTheOptionsVersion) {
  DebugOverlay_SetFont(nullptr, g_glyphs);
  const GameFileState savedFile = g_GameFile;
  const OptionsRecord savedOptions = g_Options;
  g_GameFile.headerPayload = 8;
  g_GameFile.header.fileName = "kestrune";
  g_GameFile.header.gameName = "Kestrune Save Folder";
  g_GameFile.header.majorVersion = 2;
  g_Options.versionMajor = 3;
  g_Options.versionMinor = 14;
  FlushVertexBatch();
  DebugOverlay_DrawHeader();
  // The glyphs drawn on the game's line, read back from their texture corners (spaces draw none).
  std::string line;
  const auto* v = reinterpret_cast<const VertexTexColourPos*>(g_VertexBatch.array);
  for (int i = 0; i + 6 <= g_VertexBatch.count; i += 6) {
    if (v[i].y != 54.0f || v[i].z != 0.7f) continue;
    const int column = static_cast<int>(v[i].u * 256.0f + 0.5f) / 8;
    const int row = static_cast<int>(v[i].v * 128.0f + 0.5f) / 12;
    line += static_cast<char>(row * 32 + column);
  }
  FlushVertexBatch();
  EXPECT_EQ(line, "Game:kestrunev3.14");
  g_GameFile.header = savedFile.header;
  g_GameFile.headerPayload = savedFile.headerPayload;
  g_Options = savedOptions;
}

// The glyphs drawn on one line of the overlay, read back from their texture corners (spaces draw
// none).
std::string DebugOverlayLineAt(float y) {
  std::string line;
  const auto* v = reinterpret_cast<const VertexTexColourPos*>(g_VertexBatch.array);
  for (int i = 0; i + 6 <= g_VertexBatch.count; i += 6) {
    if (v[i].y != y || v[i].z != 0.7f) continue;
    const int column = static_cast<int>(v[i].u * 256.0f + 0.5f) / 8;
    const int row = static_cast<int>(v[i].v * 128.0f + 0.5f) / 12;
    line += static_cast<char>(row * 32 + column);
  }
  return line;
}

bool DebugOverlayDebuggerAttached() { return true; }

// The runner line ends with "*" while a debugger is connected, with a blank otherwise.
TEST_F(DebugOverlayTest, HeaderMarksAConnectedDebugger) {
  DebugOverlay_SetFont(nullptr, g_glyphs);
  const struct {
    bool (*connected)();
    const char* line;
  } cases[] = {
      {nullptr, "TambleGamesRunnerv1.0(999)[r32908]"},
      {DebugOverlayDebuggerAttached, "TambleGamesRunnerv1.0(999)[r32908]*"},
  };
  for (const auto& c : cases) {
    DebugOverlay_SetDebuggerQuery(c.connected);
    FlushVertexBatch();
    DebugOverlay_DrawHeader();
    EXPECT_EQ(DebugOverlayLineAt(40.0f), c.line);
    FlushVertexBatch();
  }
  DebugOverlay_SetDebuggerQuery(nullptr);
}

// While the debugger holds the game the bar line is not drawn.
TEST_F(DebugOverlayTest, BarsAreNotDrawnWhileTheDebuggerHoldsTheGame) {
  At(0);
  DebugOverlay_BeginFrame();
  At(1000);
  DebugOverlay_MarkerEnd();
  for (const bool paused : {true, false}) {
    g_RunnerGlobals.debuggerPaused = paused;
    FlushVertexBatch();
    DebugOverlay_DrawBars();
    EXPECT_EQ(g_VertexBatch.count, paused ? 0 : 10) << paused;  // the quarter marks come last
    FlushVertexBatch();
  }
  g_RunnerGlobals.debuggerPaused = false;
  DebugOverlay_ResetState();
}

// Each audio view marks itself with a rectangle of its own colour; the header's band is 0xc0000000.
constexpr uint32_t kHeaderBand = 0xc0000000u;
constexpr uint32_t kSourcesMark = 0xff0000ffu;
constexpr uint32_t kSyncGroupMark = 0xff00ff00u;
void SourcesView() { DebugOverlay_DrawRect(0, 200, 10, 10, kSourcesMark); }
void SyncGroupView() { DebugOverlay_DrawRect(0, 220, 10, 10, kSyncGroupMark); }

// The header, then the sources view, then the sync-group view, each only with its bit set.
TEST_F(DebugOverlayTest, EndOfFrameDrawsTheHeaderThenEachAudioViewOfItsBit) {
  ASSERT_TRUE(Init(0, 400, 300));
  DebugOverlay_SetFont(nullptr, g_glyphs);
  DebugOverlay_SetAudioViews(SourcesView, SyncGroupView);
  const struct {
    uint32_t flags;
    std::vector<uint32_t> order;
  } cases[] = {
      {kDebugFlagHeader | kDebugFlagAudio | kDebugFlagStreamAudio, {kHeaderBand, kSourcesMark, kSyncGroupMark}},
      {kDebugFlagAudio | kDebugFlagStreamAudio, {kSourcesMark, kSyncGroupMark}},
      {kDebugFlagHeader | kDebugFlagStreamAudio, {kHeaderBand, kSyncGroupMark}},
      {kDebugFlagHeader | kDebugFlagAudio, {kHeaderBand, kSourcesMark}},
      {kDebugFlagAudio, {kSourcesMark}},
      {kDebugFlagStreamAudio, {kSyncGroupMark}},
      {kDebugFlagHeader, {kHeaderBand}},
      {kDebugFlagFps, {}},
  };
  int64_t now = 0;
  for (const auto& c : cases) {
    g_CommandLine.debugFlags = static_cast<int32_t>(c.flags);
    At(now);
    GR_BeginScene();
    now += 16000;
    At(now);
    const size_t before = Rec().draws.size();
    GR_EndScene();
    std::vector<uint32_t> order;
    for (size_t d = before; d < Rec().draws.size(); ++d) {
      for (const VertexTexColourPos& v : Vertices(Rec().draws[d])) {
        const bool mark = v.colour == kHeaderBand || v.colour == kSourcesMark || v.colour == kSyncGroupMark;
        if (mark && (order.empty() || order.back() != v.colour)) order.push_back(v.colour);
      }
    }
    EXPECT_EQ(order, c.order) << "flags " << c.flags;
  }
  DebugOverlay_SetAudioViews(nullptr, nullptr);
}

TEST_F(DebugOverlayTest, CloseBoxAndTogglesOfTheOpenHeader) {
  g_CommandLine.debugFlags = kDebugFlagHeader | kDebugFlagUnlocked;
  auto releaseAt = [](int x, int y) {
    IO_StepSide.mouseWindowX[0] = x;
    IO_StepSide.mouseWindowY[0] = y;
    IO_StepSide.mouseReleased[0][0] = 1;
    DebugOverlay_HandleInput();
    IO_StepSide.mouseReleased[0][0] = 0;
  };
  releaseAt(20, 20);  // the "FPS" box
  EXPECT_EQ(g_CommandLine.debugFlags & kDebugFlagFps, static_cast<int32_t>(kDebugFlagFps));
  releaseAt(20, 40);  // the "AUDIO" box
  EXPECT_EQ(g_CommandLine.debugFlags & kDebugFlagAudio, static_cast<int32_t>(kDebugFlagAudio));
  releaseAt(400 - 50, 90);  // "CLOSE"
  EXPECT_EQ(g_CommandLine.debugFlags & (kDebugFlagHeader | kDebugFlagUnlocked), 0);
}

TEST_F(DebugOverlayTest, TapSequenceAdvancesWithinToleranceAndRestartsOtherwise) {
  const uint32_t cells[3] = {0x010000u, 0x010909u, 0x000505u};  // (0,0) and (9,9) +-1, then (5,5) exactly
  int counter = 0;
  auto tapAt = [&](int x, int y) {
    IO_StepSide.mouseWindowX[0] = x;
    IO_StepSide.mouseWindowY[0] = y;
    return DebugOverlay_TapSequence(&counter, cells, 3);
  };
  EXPECT_FALSE(tapAt(70, 50));   // column 1, row 1: within 1 of (0, 0)
  EXPECT_EQ(counter, 1);
  EXPECT_FALSE(tapAt(390, 290));
  EXPECT_EQ(counter, 2);
  EXPECT_FALSE(tapAt(170, 150));  // column 4: off by one with tolerance 0
  EXPECT_EQ(counter, 0);
  EXPECT_FALSE(tapAt(-50, 10));   // outside the grid: the counter stays
  EXPECT_EQ(counter, 0);
  tapAt(0, 0);
  tapAt(399, 299);
  EXPECT_TRUE(tapAt(210, 160));
  EXPECT_EQ(counter, 0);
}

}  // namespace debug_overlay_test
