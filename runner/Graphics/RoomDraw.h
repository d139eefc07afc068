#pragma once
// Room drawing's tile drawers, used by the room's layers and by draw_tile and draw_tilemap.
// Not built yet: RoomDrawStub.cpp draws nothing.
#include <cstdint>

struct CLayer;
struct CLayerTilemapElement;

// One tile of the tile set at (x, y) and the depth, culled against the current view: nothing for
// an empty word or a frame with no tile; the mirror, flip and rotate bits turn the quad.
void RoomDraw_Tile(int32_t tileset, uint32_t tileWord, int32_t frame, float x, float y, float depth);
// Every non-empty cell of the element. With a layer, placed from the element's position plus the
// layer's offsets at the current layer draw depth; with none, from (x, y) at the depth given.
void RoomDraw_TilemapElement(const CLayer* layer, const CLayerTilemapElement* element, float x, float y, float depth);
