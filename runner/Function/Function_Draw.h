#pragma once
// The drawing built-ins: draw colour, alpha and the small state built-ins; the primitive shapes
// and draw_primitive; the d3d transform, projection, light and fog family.
#include <cstdint>

void DrawColour_RegisterBuiltins();
void DrawShapes_RegisterBuiltins();
// The draw_text and string_width families, font_get_texture and font_get_uvs.
void Text_RegisterBuiltins();
// First-generation games: the d3d family. Second-generation games: the draw_light family.
void D3D_RegisterFirstGenerationBuiltins();
void D3D_RegisterLightBuiltins();
// First-generation games: 3-D primitives, solids and models (called by the d3d family).
void D3DModel_RegisterBuiltins();

// Direct entries compiled code calls with plain values.
int32_t Direct_colour_get_red(int32_t colour);
int64_t Direct_colour_get_green(int64_t colour);
int64_t Direct_colour_get_blue(int64_t colour);
int32_t Direct_make_colour_rgb(int32_t r, int32_t g, int32_t b);
void Direct_draw_set_font(int32_t font);
void Direct_draw_set_halign(int32_t h);
void Direct_draw_set_valign(int32_t v);
