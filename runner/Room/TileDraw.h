#pragma once
// Drawing tiles: cells of tile sets (tilemap elements and draw_tile) and legacy tiles, culled
// against the current view rectangle.
#include <cstdint>

struct CLayer;
struct CLayerTilemapElement;
struct RoomTile;

// One tile of the tile set at (x, y) and the depth, culled against the current view: nothing for
// an empty word or a frame with no tile; the mirror, flip and rotate bits turn the quad.
void RoomDraw_Tile(int32_t tileset, uint32_t tileWord, int32_t frame, float x, float y, float depth);
// Every cell whose word, through the element's mask and the global one, is not empty. With a
// layer, placed from the element's position plus the layer's offsets at the current layer draw
// depth; with none, from (x, y) at the depth given.
void RoomDraw_TilemapElement(const CLayer* layer, const CLayerTilemapElement* element, float x, float y, float depth);
// Whether a legacy tile's rectangle (either scale sign) meets the current cull rectangle, edges
// included.
bool RoomDraw_LegacyTileVisible(const RoomTile& tile);
// A legacy tile cut from its background; nothing when the background does not exist or the tile
// lies outside the view.
void RoomDraw_LegacyTile(const RoomTile& tile);
