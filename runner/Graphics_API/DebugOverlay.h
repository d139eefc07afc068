#pragma once
// The debug overlay drawn over every frame before it is presented: the frame's timing bars, the
// fps line and, when opened, the header band with on-screen toggles. Its state is the debug
// flags word of the command line (bit 0 header, 1 fps and bars, 3 toggles unlocked, 4 and 5
// the audio views).
#include <cstdint>

struct GPUTexture;

constexpr int kDebugOverlayMaxBars = 1024;
constexpr uint32_t kDebugFlagHeader = 0x1;
constexpr uint32_t kDebugFlagFps = 0x2;
constexpr uint32_t kDebugFlagUnlocked = 0x8;
constexpr uint32_t kDebugFlagAudio = 0x10;
constexpr uint32_t kDebugFlagStreamAudio = 0x20;

struct DebugOverlayBar {
  uint64_t start = 0;
  uint64_t end = 0;
  uint32_t colour = 0;
  const char* name = nullptr;  // not copied: callers pass texts that live for the run
};

void DebugOverlay_MarkerBegin(uint32_t colour, const char* name);
void DebugOverlay_MarkerEnd();

// A timing bar over a scope: opened at construction, closed however the scope is left.
class DebugOverlayBarScope {
 public:
  DebugOverlayBarScope(uint32_t colour, const char* name) { DebugOverlay_MarkerBegin(colour, name); }
  ~DebugOverlayBarScope() { DebugOverlay_MarkerEnd(); }
  DebugOverlayBarScope(const DebugOverlayBarScope&) = delete;
  DebugOverlayBarScope& operator=(const DebugOverlayBarScope&) = delete;
};

void DebugOverlay_InitDevice();
void DebugOverlay_ReleaseDevice();
void DebugOverlay_BeginFrame();
void DebugOverlay_EndFrame();
void DebugOverlay_BeginDraw();
void DebugOverlay_EndDraw();
void DebugOverlay_DrawBars();
void DebugOverlay_FillBar(float x0, float x1, uint32_t colour);
void DebugOverlay_DrawHeader();
void DebugOverlay_HandleInput();
bool DebugOverlay_MouseInRect(int x, int y, int w, int h);
bool DebugOverlay_TapSequence(int* counter, const uint32_t* cells, int n);

float DebugOverlay_DrawText(float x, float y, float scaleX, float scaleY, uint32_t colour, const char* text,
                            int maxCount);
void DebugOverlay_Print(float x, float y, uint32_t colour, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
void DebugOverlay_PrintCentred(float y, float width, uint32_t colour, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
float DebugOverlay_PrintOutlined(float x, float y, uint32_t outlineColour, uint32_t textColour, const char* format,
                                 ...) __attribute__((format(printf, 5, 6)));
void DebugOverlay_DrawRect(float x, float y, float w, float h, uint32_t colour);
int32_t DebugOverlay_TextWidth(const char* text, int maxCount);

// Frames per second from the duration of the last frame's "Total" bar (the fps_real variable).
float DebugOverlay_FpsReal();
// The room drawing adds its time here; reset when an overlay frame ends.
void DebugOverlay_AddRoomDrawTime(uint64_t microseconds);

// Read-only views for tests and the audio debug views.
int DebugOverlay_BarCount();
const DebugOverlayBar* DebugOverlay_Bars();
int DebugOverlay_OpenBarCount();
uint32_t DebugOverlay_FrameCount();
int32_t DebugOverlay_LineHeight();
// The default font: its texture and 256 glyph cells {u, v, width, height} (from the font module
// at device set-up; tests install their own).
void DebugOverlay_SetFont(GPUTexture* texture, const uint8_t (*glyphs)[4]);
// The window size the overlay draws over (set from the window each frame; tests set it).
void DebugOverlay_SetSize(int32_t width, int32_t height);
void DebugOverlay_ResetState();

// The audio views drawn after the header, each while its bit of the flags word is set: bit 4 the
// mixer's sources, then bit 5 the sync-group view. Sound draws through the overlay, so the wiring hands the views
// in; until then they draw nothing.
using DebugOverlayView = void (*)();
void DebugOverlay_SetAudioViews(DebugOverlayView sources, DebugOverlayView syncGroup);
// Whether a debugger is connected, for the header's mark; the debugger link sits above the overlay,
// so the wiring hands the query in. Null (the default) answers no.
void DebugOverlay_SetDebuggerQuery(bool (*connected)());
