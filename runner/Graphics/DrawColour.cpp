/*
 * Keeps the 2-D draw state in one record and builds packed colours from it. Setting the colour
 * keeps the current alpha and setting the alpha keeps the current colour, so the two calls work in
 * either order. Corner colours and circle tables are handed out as pointers into that record, so
 * later calls can change what a caller still holds.
 */
#include "runner/Graphics/DrawColour.h"

#include <cmath>

#include "runner/Graphics/Draw.h"
#include "runner/Graphics_API/ClearTarget.h"
#include "runner/Graphics_API/VertexBatch.h"

namespace {

struct DrawState {
  uint32_t colour = 0xFF000000u;
  uint32_t alphaByte = 255;
  int32_t precision = 24;
  float cosTable[kCircleTableSize] = {};
  float sinTable[kCircleTableSize] = {};
  bool cornerId = false;
  // White quads are the common case: their corner colours are kept until the alpha moves.
  float whiteAlpha = 1.0f;
  // These start values must match whiteAlpha, because GR_CornerColours refills them only when the
  // alpha moves.
  uint32_t whitePlain[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
  uint32_t whiteCornerId[4] = {0xFFFEFFFEu, 0xFFFEFFFFu, 0xFFFFFFFEu, 0xFFFFFFFFu};
  uint32_t other[4] = {};
  bool swfAntiAlias = false;
  float swfLevel = 1.0f;
  bool skeletonBlend = false;
};
DrawState g_Draw;

// Corner i's number in the lowest bit of red and of blue.
void CornerIdCoding(uint32_t c, uint32_t out[4]) {
  // 0xFF804020 gives 0xFF804020, 0xFF804021, 0xFF814020 and 0xFF814021, so red and blue shift by
  // one step at most.
  const uint32_t base = c & ~0x00010001u;
  out[0] = base;
  out[1] = base | 1u;
  out[2] = base | 0x00010000u;
  out[3] = c | 0x00010001u;
}

uint32_t AlphaByteOf(float alpha) {
  if (alpha > 1.0f) alpha = 1.0f;
  if (!(alpha >= 0.0f)) alpha = 0.0f;
  // The fraction is cut off, so alpha 0.5 is stored as 127 and reads back as about 0.498.
  return static_cast<uint32_t>(alpha * 255.0f);
}

}  // namespace

void GR_Draw_InitDefaults() {
  g_Draw = DrawState{};
  // The fresh record has zeroed circle tables, so they must be filled again here.
  GR_SetCirclePrecision(24);
}

void Draw_InitDefaults() { GR_Draw_InitDefaults(); }
void Draw_SetColour(uint32_t colour) { GR_SetDrawColour(colour); }

void GR_SetDrawColour(uint32_t colour) { g_Draw.colour = (colour & 0xFFFFFFu) | (g_Draw.alphaByte << 24); }
uint32_t GR_GetDrawColour() { return g_Draw.colour; }

void GR_SetDrawAlpha(float alpha) {
  g_Draw.alphaByte = AlphaByteOf(alpha);
  g_Draw.colour = (g_Draw.colour & 0xFFFFFFu) | (g_Draw.alphaByte << 24);
}
float GR_GetDrawAlpha() { return static_cast<float>(g_Draw.alphaByte) / 255.0f; }
uint32_t GR_GetDrawAlphaByte() { return g_Draw.alphaByte; }

uint32_t GR_ColourSetAlphaByte(uint32_t colour, uint32_t alphaByte) {
  return (colour & 0xFFFFFFu) | ((alphaByte & 255u) << 24);
}

uint32_t GR_ColourWithAlpha(uint32_t colour, float alpha) {
  const float scaled = alpha * 255.0f;
  int32_t a = 0;
  if (scaled >= 255.0f) {
    a = 255;
  } else if (scaled > 0.0f) {
    a = static_cast<int32_t>(scaled);
  }
  return (colour & 0xFFFFFFu) | (static_cast<uint32_t>(a) << 24);
}

const uint32_t* GR_CornerColours(uint32_t colour, float alpha) {
  if ((colour & 0xFFFFFFu) == 0xFFFFFFu) {
    // The tolerance is far below one step of the alpha byte (about 0.0039). The comparison is with
    // the alpha last built, so small drifts add up until they cause a refill.
    if (std::fabs(alpha - g_Draw.whiteAlpha) > 0.0001f) {
      const uint32_t c = GR_ColourWithAlpha(colour, alpha);
      for (uint32_t& p : g_Draw.whitePlain) p = c;
      // Both sets are refilled together, so switching corner ids later needs no rebuild.
      CornerIdCoding(c, g_Draw.whiteCornerId);
      g_Draw.whiteAlpha = alpha;
    }
    return g_Draw.cornerId ? g_Draw.whiteCornerId : g_Draw.whitePlain;
  }
  const uint32_t c = GR_ColourWithAlpha(colour, alpha);
  if (g_Draw.cornerId) {
    CornerIdCoding(c, g_Draw.other);
  } else {
    for (uint32_t& p : g_Draw.other) p = c;
  }
  return g_Draw.other;
}

void GR_SetCirclePrecision(int32_t n) {
  if (n < 4) n = 4;
  if (n > 64) n = 64;
  // Rounded down to a multiple of 4, so 30 becomes 28.
  const int32_t count = (n / 4) * 4;
  g_Draw.precision = count;
  // The last entry repeats the full turn, so a loop can join point i to i + 1 without wrapping; 64
  // segments fill the 65 entries.
  for (int32_t i = 0; i <= count; ++i) {
    const float angle = static_cast<float>(2 * i) * 3.1415927f / static_cast<float>(count);
    g_Draw.cosTable[i] = static_cast<float>(std::cos(static_cast<double>(angle)));
    g_Draw.sinTable[i] = static_cast<float>(std::sin(static_cast<double>(angle)));
  }
}
int32_t GR_GetCirclePrecision() { return g_Draw.precision; }
const float* GR_CircleCos() { return g_Draw.cosTable; }
const float* GR_CircleSin() { return g_Draw.sinTable; }

void GR_Draw_Clear(uint32_t colour) {
  // Shapes queued before the clear must reach the target first, or they would be drawn over the
  // cleared picture.
  FlushVertexBatch();
  GR_ClearTarget(colour, 1.0f, kClearColour | kClearDepthStencil);
}

void GR_Draw_ClearAlpha(uint32_t colour, float alpha) { GR_Draw_Clear(GR_ColourSetAlphaByte(colour, AlphaByteOf(alpha))); }

// Values out of range wrap: 256 counts as 0 and -1 as 255.
uint32_t GR_MakeColour(int32_t r, int32_t g, int32_t b) {
  return (static_cast<uint32_t>(r) & 255u) | (static_cast<uint32_t>(g) & 255u) << 8 | (static_cast<uint32_t>(b) & 255u) << 16;
}

void GR_SetCornerIdEnabled(bool on) { g_Draw.cornerId = on; }
bool GR_GetCornerIdEnabled() { return g_Draw.cornerId; }
void GR_SetSwfAntiAlias(bool on) { g_Draw.swfAntiAlias = on; }
bool GR_GetSwfAntiAlias() { return g_Draw.swfAntiAlias; }
void GR_SetSwfAntiAliasLevel(float level) {
  if (level > 1.0f) level = 1.0f;
  if (!(level >= 0.0f)) level = 0.0f;
  g_Draw.swfLevel = level;
}
float GR_GetSwfAntiAliasLevel() { return g_Draw.swfLevel; }
void GR_SetSkeletonBlendModes(bool on) { g_Draw.skeletonBlend = on; }
bool GR_GetSkeletonBlendModes() { return g_Draw.skeletonBlend; }
