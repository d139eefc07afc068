#pragma once
// The image drawing built-ins: sprites, backgrounds and surfaces with their part, stretched,
// general and tiled forms, draw_self, the vector-shape rows, the screen saves and the background
// texture queries; and the entries compiled code calls with plain values.
#include <cstdint>

struct CInstance;

#include "runner/Code/Function.h"

void SpriteDraw_RegisterBuiltins();
// background_get_texture and background_get_uvs, which the layer family registers again as
// tileset_get_texture and tileset_get_uvs.
KW_BUILTIN(F_BackgroundGetTexture);
KW_BUILTIN(F_BackgroundGetUVs);

void GR_DrawSelf(CInstance* instance);
void Direct_draw_sprite(CInstance* self, int32_t sprite, int32_t sub, float x, float y);
void Direct_draw_sprite_ext(CInstance* self, int32_t sprite, int32_t sub, float x, float y, float xscale,
                            float yscale, float rot, uint32_t colour, float alpha);
void Direct_draw_sprite_part(CInstance* self, int32_t sprite, int32_t sub, float left, float top, float w, float h,
                             float x, float y);
void Direct_surface_set_target(int32_t surface);
