/*
 * Records timed bars while a frame runs, then draws them over the picture together with an fps
 * line and a header operated by mouse. Begin markers fill a fixed list of bars, and one met
 * outside a frame starts the frame itself. DebugOverlay_EndFrame closes the outer bar, works out
 * the rate, handles the mouse and then draws the parts that the debug flags ask for. That drawing
 * sits between DebugOverlay_BeginDraw, which saves render state and sets up pixel coordinates, and
 * DebugOverlay_EndDraw, which puts the state back. The functions share the single g_Overlay record
 * and the flags word in g_CommandLine.
 */
#include "runner/Graphics_API/DebugOverlay.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "runner/Font/Font.h"
#include "runner/Graphics/Window.h"
#include "runner/Graphics/WindowGeometry.h"
#include "runner/Graphics_API/RenderState.h"
#include "runner/Graphics_API/StateManager.h"
#include "runner/Graphics_API/TextureStage.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "runner/IO/IO_Input.h"
#include "runner/Support/GameFile.h"
#include "runner/Support/OptionsRecord.h"
#include "runner/Support/RunState.h"
#include "runner/Support/Timing.h"

namespace {

// Four frames of 60 Hz fill the window's width (the single-precision value 0x47823555).
constexpr float kBarScale = 66666.664f;
// Counts the terminating null, so formatted text is cut after 2047 characters.
constexpr int kFormatBufferSize = 2048;
constexpr int kTextVertexFormat = static_cast<int>(sizeof(VertexTexColourPos));
constexpr int kVerticesPerGlyph = 6;

struct OverlayState {
  DebugOverlayBar bars[kDebugOverlayMaxBars];
  int barCount = 0;
  // Stack of the bars still running, innermost on top. It points into bars, which is a fixed
  // array, so the pointers stay good as more bars are added. Each push also takes a new bar, so
  // this stack cannot outgrow its array before bars is full.
  DebugOverlayBar* open[kDebugOverlayMaxBars] = {};
  int openTop = 0;
  // Bars begun past the limit: their ends must not close the bars around them.
  int unrecorded = 0;
  bool frameBegun = false;
  uint64_t frameStart = 0;
  float barScale = kBarScale;
  float fpsReal = 0.0f;
  uint64_t roomDrawTime = 0;
  uint32_t frames = 0;
  int32_t lineHeight = 2;
  int32_t drawCalls = 0;
  // Filled from GR_VertexRequestCount, so it counts vertex requests of the frame before.
  int32_t stageBinds = 0;
  int32_t sizeW = 0, sizeH = 0;  // 0: the window's own size
  // Progress through whichever tap sequence is being entered. The opening and the unlocking
  // sequence share it, as only one of them is listened for at a time.
  int sequenceCounter = 0;
  GPUTexture* fontTexture = nullptr;
  const uint8_t (*glyphs)[4] = nullptr;
  // Remembered across one overlay draw.
  uint32_t savedStates[4] = {};
  // The script's GPU state stack was full: nothing was pushed, so nothing is popped and the
  // blend switch is put back by hand.
  bool pushed = false;
  uint32_t savedBlend = 0;
  float savedView[16] = {};
  float savedProjection[16] = {};
};
OverlayState g_Overlay;

void NoView() {}
DebugOverlayView g_SourcesView = NoView;
DebugOverlayView g_SyncGroupView = NoView;
bool NoDebugger() { return false; }
bool (*g_DebuggerConnected)() = NoDebugger;

// Position i here matches position i of savedStates, in the saving loop as well as the restoring
// one.
constexpr int kSavedStateIndex[4] = {kRS_ZTestEnable, kRS_CullMode, kRS_FogEnable, kRS_Lighting};

// The hidden cell sequences (10 x 10 grid, {column, row, tolerance}): the four corners and the
// centre open the header; a sweep along the top row and back down unlocks the toggles.
constexpr uint32_t Cell(uint32_t column, uint32_t row, uint32_t tolerance) {
  // One byte per part: Cell(9, 3, 1) is 9 + 3 * 256 + 1 * 65536, or 0x10309.
  // DebugOverlay_TapSequence unpacks the same layout.
  return column | (row << 8) | (tolerance << 16);
}
constexpr uint32_t kOpenSequence[7] = {Cell(0, 0, 1), Cell(9, 0, 1), Cell(9, 9, 1), Cell(0, 9, 1),
                                       Cell(5, 5, 1), Cell(0, 0, 1), Cell(9, 9, 1)};
constexpr uint32_t kUnlockSequence[8] = {Cell(0, 0, 1), Cell(3, 0, 1), Cell(6, 0, 1), Cell(9, 0, 1),
                                         Cell(9, 3, 1), Cell(9, 6, 1), Cell(9, 9, 1), Cell(5, 5, 1)};

// Returns a reference, so a toggle made through it changes the command line record itself and
// lasts beyond the frame.
uint32_t& Flags() { return reinterpret_cast<uint32_t&>(g_CommandLine.debugFlags); }

// Each dimension falls back to the window separately when its override is zero or negative.
int32_t Width() { return g_Overlay.sizeW > 0 ? g_Overlay.sizeW : g_WindowState.width; }
int32_t Height() { return g_Overlay.sizeH > 0 ? g_Overlay.sizeH : g_WindowState.height; }

// The room's size, or the port size of view 0 when that view is shown.
void OverlaySpace(int32_t* w, int32_t* h) {
  *w = Width();
  *h = Height();
  // Without a room the window size set above stands, so callers still get a usable space.
  const WindowRoomInfo* room = Window_CurrentRoom();
  if (room == nullptr) return;
  *w = room->width;
  *h = room->height;
  // The port size replaces the room size only if view 0 is visible and its port record is active;
  // fractions of the port size are dropped.
  const PortRecord* port = Window_GetPortRecord(0);
  if (room->views[0].visible && port != nullptr && port->active != 0) {
    *w = static_cast<int32_t>(port->portW);
    *h = static_cast<int32_t>(port->portH);
  }
}

// Scales the mouse from window pixels to the overlay space. With a window 1280 wide and a space
// 640 wide, a mouse at 900 becomes 450. The product is formed in 64 bits so that it cannot
// overflow before the division, and an empty window gives 0.
void OverlayMouse(int32_t* x, int32_t* y) {
  int32_t sw = 0, sh = 0;
  OverlaySpace(&sw, &sh);
  const int32_t w = Width(), h = Height();
  *x = w > 0 ? static_cast<int32_t>(static_cast<int64_t>(IO_GetMouseWindowX(0)) * sw / w) : 0;
  *y = h > 0 ? static_cast<int32_t>(static_cast<int64_t>(IO_GetMouseWindowY(0)) * sh / h) : 0;
}

// Takes an unsigned char so that bytes above 127 index the 256 cells instead of going negative.
// Without a font each glyph is an empty cell, which makes text zero pixels wide rather than an
// error.
const uint8_t* Glyph(unsigned char c) {
  static const uint8_t kNone[4] = {0, 0, 0, 0};
  return g_Overlay.glyphs != nullptr ? g_Overlay.glyphs[c] : kNone;
}

void Vertex(VertexTexColourPos* v, float x, float y, float z, float u, float tv, uint32_t colour) {
  v->u = u;
  v->v = tv;
  v->colour = colour;
  v->x = x;
  v->y = y;
  v->z = z;
}

void ColourVertex(VertexTexColourPos* v, float x, float y, float z, uint32_t colour) {
  Vertex(v, x, y, z, 0.0f, 0.0f, colour);
}

}  // namespace

void DebugOverlay_MarkerBegin(uint32_t colour, const char* name) {
  // The frame has to start first, because DebugOverlay_BeginFrame empties the list; that also
  // keeps the "Total" bar at index 0.
  if (!g_Overlay.frameBegun) DebugOverlay_BeginFrame();
  // Once the list is full, later bars of the frame are only counted. They are therefore the
  // innermost ones, and their ends arrive before those of the recorded bars around them.
  if (g_Overlay.barCount >= kDebugOverlayMaxBars) {
    ++g_Overlay.unrecorded;
    return;
  }
  DebugOverlayBar& bar = g_Overlay.bars[g_Overlay.barCount++];
  bar.start = Timing_GetMicroseconds();
  // A bar whose end marker does not come before drawing has zero width instead of a stale end
  // time.
  bar.end = bar.start;
  bar.colour = colour;
  bar.name = name;
  g_Overlay.open[g_Overlay.openTop++] = &bar;
}

void DebugOverlay_MarkerEnd() {
  if (g_Overlay.unrecorded > 0) {
    --g_Overlay.unrecorded;
    return;
  }
  // An end with nothing open is ignored, for instance one that arrives after the frame was closed.
  if (g_Overlay.openTop <= 0) return;
  g_Overlay.open[--g_Overlay.openTop]->end = Timing_GetMicroseconds();
}

void DebugOverlay_InitDevice() {
  g_Overlay.barScale = kBarScale;
  g_Overlay.openTop = 0;
  g_Overlay.unrecorded = 0;
  // A font already installed through DebugOverlay_SetFont is kept.
  if (g_Overlay.fontTexture == nullptr) {
    GPUTexture* texture = nullptr;
    const uint8_t(*glyphs)[4] = nullptr;
    // The default font comes from the font module; until it exists text draws nothing.
    if (Font_DefaultFontTable(&texture, &glyphs)) DebugOverlay_SetFont(texture, glyphs);
  }
  // Makes the next begin marker start a new frame, which discards bars recorded before the device
  // was set up.
  g_Overlay.frameBegun = false;
}

void DebugOverlay_ReleaseDevice() {}

void DebugOverlay_BeginFrame() {
  g_Overlay.openTop = 0;
  g_Overlay.unrecorded = 0;
  // Must be set before the "Total" marker below, or DebugOverlay_MarkerBegin would call back into
  // this function without end.
  g_Overlay.frameBegun = true;
  g_Overlay.frameStart = Timing_GetMicroseconds();
  g_Overlay.barCount = 0;
  // The counts of the frame just finished are kept before both counters restart from zero.
  g_Overlay.drawCalls = GR_DrawCallCount;
  g_Overlay.stageBinds = GR_VertexRequestCount;
  GR_DrawCallCount = 0;
  GR_VertexRequestCount = 0;
  DebugOverlay_MarkerBegin(0xff000080u, "Total");
}

// Calls must pair with DebugOverlay_EndDraw and must not nest, since there is one slot for each
// saved value. Everything is read before the first change below, so the saved values are the
// caller's.
void DebugOverlay_BeginDraw() {
  g_Overlay.pushed = RenderState_Push();
  g_Overlay.savedBlend = RenderState_Get(kRS_BlendEnable);
  for (int i = 0; i < 4; ++i) g_Overlay.savedStates[i] = RenderState_Get(kSavedStateIndex[i]);
  GR_GetMatrix(kMatrixView, g_Overlay.savedView);
  GR_GetMatrix(kMatrixProjection, g_Overlay.savedProjection);
  const float w = static_cast<float>(Width());
  const float h = static_cast<float>(Height());
  float view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  // Moves the origin from the window's centre to its top left corner, with a shift of 1/w and 1/h
  // of a pixel. For a width of 1280, x = 0 lands at about -1 in clip space and x = 1280 at about
  // +1. The zero tests keep an empty window from dividing by zero.
  view[12] = -w / 2.0f - (w != 0 ? 1.0f / w : 0.0f);
  view[13] = (h != 0 ? 1.0f / h : 0.0f) - h / 2.0f;
  // Puts the overlay's small depths (0 to 0.7) near the middle of the 1 to 32000 range, well away
  // from both clipping planes.
  view[14] = 16000.0f;
  // Orthographic, width w and height -h (y grows downwards), near 1 and far 32000.
  const float zn = 1.0f, zf = 32000.0f;
  float projection[16] = {};
  projection[0] = w != 0 ? 2.0f / w : 0.0f;
  projection[5] = h != 0 ? 2.0f / -h : 0.0f;
  projection[10] = 1.0f / (zf - zn);
  projection[14] = zn / (zn - zf);
  projection[15] = 1.0f;
  GR_SetMatrix(kMatrixView, view);
  GR_SetMatrix(kMatrixProjection, projection);
  GR_SetZTest(false);
  GR_SetCulling(false);
  RenderState_Set(kRS_FogEnable, 0);
  GR_SetLighting(false);
  RenderState_Set(kRS_BlendEnable, 1);
  GR_SetTextureStage(0, g_Overlay.fontTexture);
}

void DebugOverlay_EndDraw() {
  // Vertices still waiting in the batch belong to the overlay, so they must be drawn before its
  // matrices and states are replaced.
  FlushVertexBatch();
  GR_SetTextureStage(0, nullptr);
  for (int i = 0; i < 4; ++i) RenderState_Set(kSavedStateIndex[i], g_Overlay.savedStates[i]);
  RenderState_Set(kRS_BlendEnable, 1);
  GR_SetMatrix(kMatrixView, g_Overlay.savedView);
  GR_SetMatrix(kMatrixProjection, g_Overlay.savedProjection);
  if (g_Overlay.pushed)
    RenderState_Pop();
  else
    RenderState_Set(kRS_BlendEnable, g_Overlay.savedBlend);
}

// Draws two triangles between y = 10 and y = 20. When no vertices can be had the bar is left out.
void DebugOverlay_FillBar(float x0, float x1, uint32_t colour) {
  auto* v = static_cast<VertexTexColourPos*>(AllocBatchVertices(kPrimTriangleList, nullptr, kTextVertexFormat, 6));
  if (v == nullptr) return;
  ColourVertex(&v[0], x0, 10, 0.5f, colour);
  ColourVertex(&v[1], x1, 10, 0.5f, colour);
  ColourVertex(&v[2], x1, 20, 0.5f, colour);
  ColourVertex(&v[3], x1, 20, 0.5f, colour);
  ColourVertex(&v[4], x0, 20, 0.5f, colour);
  ColourVertex(&v[5], x0, 10, 0.5f, colour);
}

void DebugOverlay_DrawBars() {
  // Only the bars and their scale are dropped while paused; DebugOverlay_EndFrame still prints the
  // fps line.
  if (g_RunnerGlobals.debuggerPaused) return;
  const float w = static_cast<float>(Width());
  for (int i = 0; i < g_Overlay.barCount; ++i) {
    const DebugOverlayBar& bar = g_Overlay.bars[i];
    // At a width of 1280, a bar starting 16,667 microseconds into the frame begins at about x =
    // 320. Bars later than the scale's span land beyond the right edge.
    const float x0 = static_cast<float>(bar.start - g_Overlay.frameStart) / g_Overlay.barScale * w;
    const float x1 = static_cast<float>(bar.end - g_Overlay.frameStart) / g_Overlay.barScale * w;
    DebugOverlay_FillBar(x0, x1, bar.colour);
  }
  // Five white ticks mark the quarters, each one 60 Hz frame long. The division is whole: a width
  // of 1366 gives steps of 341, so the last tick stands at 1364.
  const int32_t q = Width() / 4;
  auto* v = static_cast<VertexTexColourPos*>(AllocBatchVertices(kPrimLineList, nullptr, kTextVertexFormat, 10));
  if (v == nullptr) return;
  for (int i = 0; i < 5; ++i) {
    const float x = static_cast<float>(q * i);
    ColourVertex(&v[2 * i], x, 8, 0.4f, 0xffffffffu);
    ColourVertex(&v[2 * i + 1], x, 20, 0.4f, 0xffffffffu);
  }
}

// Corners go bottom left, top left, bottom right, top right, the order a four-vertex strip needs
// to fill the rectangle.
void DebugOverlay_DrawRect(float x, float y, float w, float h, uint32_t colour) {
  auto* v = static_cast<VertexTexColourPos*>(AllocBatchVertices(kPrimTriangleStrip, nullptr, kTextVertexFormat, 4));
  if (v == nullptr) return;
  ColourVertex(&v[0], x, y + h, 0.0f, colour);
  ColourVertex(&v[1], x, y, 0.0f, colour);
  ColourVertex(&v[2], x + w, y + h, 0.0f, colour);
  ColourVertex(&v[3], x + w, y, 0.0f, colour);
}

float DebugOverlay_DrawText(float x, float y, float scaleX, float scaleY, uint32_t colour, const char* text,
                            int maxCount) {
  // Text starts on a whole pixel, but the result is measured from the x passed in. With x = 10.6
  // and glyphs 5 wide in total, the pen ends at 15 and the result is 4.4; empty text gives -0.6.
  const float penStart = std::trunc(x);
  if (text == nullptr || text[0] == '\0' || maxCount <= 0) return penStart - x;
  // Vertices are reserved for the longest case, in which each character draws a quad. The ones not
  // needed are handed back at the end.
  const int length = static_cast<int>(strnlen(text, static_cast<size_t>(maxCount)));
  auto* v = static_cast<VertexTexColourPos*>(
      AllocBatchVertices(kPrimTriangleList, g_Overlay.fontTexture, kTextVertexFormat, length * kVerticesPerGlyph));
  if (v == nullptr) return 0.0f;
  float pen = penStart;
  const float top = std::trunc(y);
  int unused = 0;
  for (int i = 0; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\t') {
      // Moves the pen up to the next multiple of 64 pixels, counted from x = 0 and not from the
      // start of the text. A pen at 70 goes to 128, while one already at 128 stays there, so a
      // second tab in a row adds nothing.
      pen = std::floor((pen + 63.0f) / 64.0f) * 64.0f;
      ++unused;
      continue;
    }
    const uint8_t* g = Glyph(c);
    const float gw = g[2] * scaleX;
    // Spaces and codes above 136 move the pen without drawing. v stays put for them, so the unused
    // vertices gather at the end of the reserved block.
    if (c == ' ' || c > 136) {
      pen += gw;
      ++unused;
      continue;
    }
    const float x0 = pen, x1 = pen + gw, y0 = top, y1 = top + g[3] * scaleY;
    // Cells are in texels of a 256 by 128 font texture. Scaling changes only the size on screen,
    // not the part of the texture that is read.
    const float u0 = g[0] / 256.0f, u1 = (g[0] + g[2]) / 256.0f;
    const float v0 = g[1] / 128.0f, v1 = (g[1] + g[3]) / 128.0f;
    Vertex(&v[0], x0, y0, 0.7f, u0, v0, colour);
    Vertex(&v[1], x1, y0, 0.7f, u1, v0, colour);
    Vertex(&v[2], x1, y1, 0.7f, u1, v1, colour);
    Vertex(&v[3], x1, y1, 0.7f, u1, v1, colour);
    Vertex(&v[4], x0, y1, 0.7f, u0, v1, colour);
    Vertex(&v[5], x0, y0, 0.7f, u0, v0, colour);
    v += kVerticesPerGlyph;
    pen += gw;
  }
  // "a b" reserves 18 vertices, writes 12 and returns 6. Left in the batch, the rest would be
  // drawn with whatever they contain.
  if (unused > 0) GR_Batch_ReturnVertices(unused * kVerticesPerGlyph);
  return pen - x;
}

// Adds up unscaled cell widths. A tab counts as its own cell's width here rather than as a jump to
// a stop, so the sum suits text without tabs drawn at scale 1.
int32_t DebugOverlay_TextWidth(const char* text, int maxCount) {
  int32_t width = 0;
  if (text == nullptr) return 0;
  for (int i = 0; i < maxCount && text[i] != '\0'; ++i) width += Glyph(static_cast<unsigned char>(text[i]))[2];
  return width;
}

void DebugOverlay_Print(float x, float y, uint32_t colour, const char* format, ...) {
  if (format == nullptr) return;
  char text[kFormatBufferSize];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  DebugOverlay_DrawText(x, y, 1.0f, 1.0f, colour, text, kFormatBufferSize);
}

void DebugOverlay_PrintCentred(float y, float width, uint32_t colour, const char* format, ...) {
  if (format == nullptr) return;
  char text[kFormatBufferSize];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  // A text 101 pixels wide in a width of 800 starts at x = 350. Text wider than the space starts
  // left of zero.
  const float x = (width + 1.0f - static_cast<float>(DebugOverlay_TextWidth(text, kFormatBufferSize))) / 2.0f;
  DebugOverlay_DrawText(x, y, 1.0f, 1.0f, colour, text, kFormatBufferSize);
}

float DebugOverlay_PrintOutlined(float x, float y, uint32_t outlineColour, uint32_t textColour, const char* format,
                                 ...) {
  if (format == nullptr) return 0.0f;
  char text[kFormatBufferSize];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  // The outline is the same text drawn four times, one pixel off along each diagonal. The real
  // text has to come last to lie on top.
  DebugOverlay_DrawText(x - 1, y - 1, 1, 1, outlineColour, text, kFormatBufferSize);
  DebugOverlay_DrawText(x + 1, y - 1, 1, 1, outlineColour, text, kFormatBufferSize);
  DebugOverlay_DrawText(x - 1, y + 1, 1, 1, outlineColour, text, kFormatBufferSize);
  DebugOverlay_DrawText(x + 1, y + 1, 1, 1, outlineColour, text, kFormatBufferSize);
  // The extra 2 makes room for the outline's pixel on either side.
  return DebugOverlay_DrawText(x, y, 1, 1, textColour, text, kFormatBufferSize) + 2.0f;
}

void DebugOverlay_DrawHeader() {
  const int32_t w = Width();
  const float fw = static_cast<float>(w);
  DebugOverlay_DrawRect(0, 0, fw, 100, 0xc0000000u);
  DebugOverlay_PrintCentred(40, fw, 0xffffffffu, "Tamble Games Runner v%d.%d(%d)[%s]%c", 1, 0, 999, "r32908",
                            g_DebuggerConnected() ? '*' : ' ');
  // The game file name of the header, and the version the options' constants give.
  if (g_GameFile.headerPayload != 0) {
    DebugOverlay_PrintCentred(54, fw, 0xffffffffu, "Game : %s v%d.%d", g_GameFile.header.fileName.c_str(),
                              g_Options.versionMajor, g_Options.versionMinor);
  }
  DebugOverlay_Print(fw - 80, 80, 0xffffffffu, "CLOSE");
  const uint32_t flags = Flags();
  // The toggles appear only once unlocked; DebugOverlay_HandleInput reacts to them under the same
  // condition.
  if ((flags & kDebugFlagUnlocked) != 0) {
    DebugOverlay_Print(10, 10, 0xffffffffu, (flags & kDebugFlagFps) != 0 ? "FPS : ON" : "FPS : OFF");
    DebugOverlay_Print(10, 30, 0xffffffffu, (flags & kDebugFlagAudio) != 0 ? "AUDIO : ON" : "AUDIO : OFF");
  }
}

bool DebugOverlay_MouseInRect(int x, int y, int w, int h) {
  int32_t mx = 0, my = 0;
  OverlayMouse(&mx, &my);
  // The edges themselves do not count: for x = 10 and w = 64 the mouse must lie from 11 to 73.
  return mx > x && mx < x + w && my > y && my < y + h;
}

// Advances by one step per tap and returns true on the tap that completes the sequence. A tap in
// the wrong cell starts over, and is not itself tried as a first step.
bool DebugOverlay_TapSequence(int* counter, const uint32_t* cells, int n) {
  int32_t mx = 0, my = 0, sw = 0, sh = 0;
  OverlayMouse(&mx, &my);
  OverlaySpace(&sw, &sh);
  if (sw <= 0 || sh <= 0 || n <= 0) return false;
  // Splits the space into tenths: x = 950 of 1000 gives column 9. Positions outside the grid are
  // ignored and leave the progress as it was.
  const int column = static_cast<int>(static_cast<float>(mx) / static_cast<float>(sw) * 10.0f);
  const int row = static_cast<int>(static_cast<float>(my) / static_cast<float>(sh) * 10.0f);
  if (column < 0 || column > 9 || row < 0 || row > 9) return false;
  // The counter is shared by sequences of different lengths. A count of 7 left from the eight-step
  // one would read past the end of the seven-step one.
  if (*counter < 0 || *counter >= n) *counter = 0;
  const uint32_t cell = cells[*counter];
  const int cellColumn = static_cast<int>(cell & 0xff);
  const int cellRow = static_cast<int>((cell >> 8) & 0xff);
  const int tolerance = static_cast<int>((cell >> 16) & 0xff);
  // The tolerance applies to column and row separately, so with 1 the target (5, 5) accepts
  // columns and rows 4 to 6.
  if (std::abs(column - cellColumn) <= tolerance && std::abs(row - cellRow) <= tolerance) {
    if (++*counter == n) {
      *counter = 0;
      return true;
    }
    return false;
  }
  *counter = 0;
  return false;
}

void DebugOverlay_HandleInput() {
  // Acts on the release of the button, so holding it down does not flip a toggle frame after
  // frame.
  if (!IO_MouseButtonReleased(1, 0)) return;
  int32_t sw = 0, sh = 0, mx = 0, my = 0;
  OverlaySpace(&sw, &sh);
  OverlayMouse(&mx, &my);
  uint32_t& flags = Flags();
  if ((flags & kDebugFlagHeader) != 0) {
    // Closing also locks the toggles, so the unlocking sequence is needed again after the header
    // is reopened.
    if (mx > sw - 80 && mx < sw - 16 && my >= 81 && my <= 95) flags &= ~(kDebugFlagHeader | kDebugFlagUnlocked);
    if ((flags & kDebugFlagUnlocked) != 0) {
      // These are the limits that DebugOverlay_MouseInRect(10, 10, 64, 16) would give.
      if (mx >= 11 && mx <= 73 && my >= 11 && my <= 25) {
        flags ^= kDebugFlagFps;
      } else if (DebugOverlay_MouseInRect(10, 30, 64, 16)) {
        flags ^= kDebugFlagAudio;
      }
      return;
    }
    if (DebugOverlay_TapSequence(&g_Overlay.sequenceCounter, kUnlockSequence, 8)) flags |= kDebugFlagUnlocked;
    return;
  }
  if (DebugOverlay_TapSequence(&g_Overlay.sequenceCounter, kOpenSequence, 7)) flags |= kDebugFlagHeader;
}

void DebugOverlay_EndFrame() {
  if (!g_Overlay.frameBegun) DebugOverlay_BeginFrame();
  // Cleared first, because otherwise DebugOverlay_MarkerEnd would only count down a dropped bar
  // and leave "Total" open. That call closes the innermost open bar, which is "Total" when the
  // frame's other markers have all been ended.
  g_Overlay.unrecorded = 0;
  DebugOverlay_MarkerEnd();
  g_Overlay.openTop = 0;
  const DebugOverlayBar& total = g_Overlay.bars[0];
  // Covers the time from DebugOverlay_BeginFrame to the end marker above, without the overlay's
  // own drawing below. A duration of 20,000 microseconds gives 50 fps.
  const uint64_t duration = total.end - total.start;
  g_Overlay.roomDrawTime = 0;
  ++g_Overlay.frames;
  DebugOverlay_HandleInput();
  // Read after the input is handled, so a tap shows its effect in this same frame.
  const uint32_t flags = Flags();
  // The fps line prints this value, the rate known before the current frame was measured.
  const float previousFps = g_Overlay.fpsReal;
  // A frame shorter than the clock's tick keeps the rate it had.
  if (duration > 0) g_Overlay.fpsReal = 1000000.0f / static_cast<float>(duration);
  if ((flags & (kDebugFlagFps | kDebugFlagHeader | kDebugFlagAudio | kDebugFlagStreamAudio)) != 0) {
    DebugOverlay_BeginDraw();
    if ((flags & kDebugFlagFps) != 0) {
      DebugOverlay_DrawBars();
      DebugOverlay_PrintOutlined(0, 0, 0xff000000u, 0xffffffffu, "%dfps\t\t(%d)(%d)", static_cast<int>(previousFps),
                                 GR_VertexRequestCount, GR_DrawCallCount);
    }
    if ((flags & kDebugFlagHeader) != 0) DebugOverlay_DrawHeader();
    if ((flags & kDebugFlagAudio) != 0) g_SourcesView();
    if ((flags & kDebugFlagStreamAudio) != 0) g_SyncGroupView();
    DebugOverlay_EndDraw();
  }
  // Lets the next begin marker open a new frame without an explicit call.
  g_Overlay.frameBegun = false;
}

float DebugOverlay_FpsReal() { return g_Overlay.fpsReal; }
void DebugOverlay_AddRoomDrawTime(uint64_t microseconds) { g_Overlay.roomDrawTime += microseconds; }
int DebugOverlay_BarCount() { return g_Overlay.barCount; }
const DebugOverlayBar* DebugOverlay_Bars() { return g_Overlay.bars; }
int DebugOverlay_OpenBarCount() { return g_Overlay.openTop; }
uint32_t DebugOverlay_FrameCount() { return g_Overlay.frames; }
// The height of the space's cell plus a gap of 2 pixels; without a font just 2.
int32_t DebugOverlay_LineHeight() { return Glyph(' ')[3] + 2; }

// Keeps only the pointers, so the texture and the 256 cells must outlive their use here.
void DebugOverlay_SetFont(GPUTexture* texture, const uint8_t (*glyphs)[4]) {
  g_Overlay.fontTexture = texture;
  g_Overlay.glyphs = glyphs;
}

void DebugOverlay_SetAudioViews(DebugOverlayView sources, DebugOverlayView syncGroup) {
  // A null view becomes one that does nothing, so DebugOverlay_EndFrame can call both without
  // testing them.
  g_SourcesView = sources != nullptr ? sources : NoView;
  g_SyncGroupView = syncGroup != nullptr ? syncGroup : NoView;
}

void DebugOverlay_SetDebuggerQuery(bool (*connected)()) {
  g_DebuggerConnected = connected != nullptr ? connected : NoDebugger;
}

void DebugOverlay_SetSize(int32_t width, int32_t height) {
  g_Overlay.sizeW = width;
  g_Overlay.sizeH = height;
}

// Also forgets the font, so text has no size until DebugOverlay_InitDevice or DebugOverlay_SetFont
// provides one. The debug flags, the audio views and the debugger query are left as they are.
void DebugOverlay_ResetState() {
  g_Overlay.barCount = 0;
  g_Overlay.openTop = 0;
  g_Overlay.unrecorded = 0;
  g_Overlay.frameBegun = false;
  g_Overlay.frameStart = 0;
  g_Overlay.barScale = kBarScale;
  g_Overlay.fpsReal = 0.0f;
  g_Overlay.roomDrawTime = 0;
  g_Overlay.frames = 0;
  g_Overlay.sizeW = g_Overlay.sizeH = 0;
  g_Overlay.sequenceCounter = 0;
  g_Overlay.fontTexture = nullptr;
  g_Overlay.glyphs = nullptr;
}
