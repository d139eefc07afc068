#pragma once
// The draw state every 2D drawing reads: the packed draw colour with its alpha byte (red in the
// low byte, alpha on top), the circle precision with its unit-circle tables, the corner colours
// of quads, the small flags of the drawing built-ins, and the clears.
#include <cstdint>

// Added to the coordinates of the primitive shapes; nothing changes them.
constexpr float kPrimitiveOffsetX = 1.0f;
constexpr float kPrimitiveOffsetY = 1.0f;
constexpr int32_t kCircleTableSize = 65;

// Start values of the whole draw state, circle precision 24.
void GR_Draw_InitDefaults();

void GR_SetDrawColour(uint32_t colour);
// Alpha byte included.
uint32_t GR_GetDrawColour();
void GR_SetDrawAlpha(float alpha);
float GR_GetDrawAlpha();
uint32_t GR_GetDrawAlphaByte();
uint32_t GR_ColourSetAlphaByte(uint32_t colour, uint32_t alphaByte);
uint32_t GR_ColourWithAlpha(uint32_t colour, float alpha);
// Four packed colours, corner 0..3 of a quad; valid until the next call.
const uint32_t* GR_CornerColours(uint32_t colour, float alpha);

void GR_SetCirclePrecision(int32_t n);
int32_t GR_GetCirclePrecision();
// Entries 0..N of cos and sin of 2 pi i / N.
const float* GR_CircleCos();
const float* GR_CircleSin();

// Flushes and clears the current target's colour (to the packed colour), depth and stencil.
void GR_Draw_Clear(uint32_t colour);
void GR_Draw_ClearAlpha(uint32_t colour, float alpha);
// r + g * 256 + b * 65536 of the low bytes.
uint32_t GR_MakeColour(int32_t r, int32_t g, int32_t b);

// Flags of the built-ins read by other drawing.
void GR_SetCornerIdEnabled(bool on);
bool GR_GetCornerIdEnabled();
void GR_SetSwfAntiAlias(bool on);
bool GR_GetSwfAntiAlias();
// Clamped to 0..1.
void GR_SetSwfAntiAliasLevel(float level);
float GR_GetSwfAntiAliasLevel();
void GR_SetSkeletonBlendModes(bool on);
bool GR_GetSkeletonBlendModes();
