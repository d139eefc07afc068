#pragma once
// Tilemap elements: the tile word (index, mirror, flip, rotate), the grid of cells with its cell
// and pixel addressing, the element and global masks that limit the tile indices written, resizing
// and the animation clock of the tile set.
#include <cstdint>

#include "runner/Background/Background.h"

struct CLayer;
struct CLayerTilemapElement;

constexpr uint32_t kTileIndexMask = 0x7FFFFu;  // bits 0-18; index 0 is the empty tile
constexpr uint32_t kTileMirrorBit = 0x10000000u;
constexpr uint32_t kTileFlipBit = 0x20000000u;
constexpr uint32_t kTileRotateBit = 0x40000000u;

// Process-wide mask applied with each element's mask to indices being written.
extern uint32_t TilemapGlobalMask;

// ---- the tile word -----------------------------------------------------------------------------
uint32_t TileWord_SetEmpty(uint32_t tile);
// The index is not masked: bits above 18 of it land in the word.
uint32_t TileWord_SetIndex(uint32_t tile, uint32_t index);
// A flag above 0.5 sets the bit, anything else clears it.
uint32_t TileWord_SetFlip(uint32_t tile, float flag);
uint32_t TileWord_SetMirror(uint32_t tile, float flag);
uint32_t TileWord_SetRotate(uint32_t tile, float flag);
bool TileWord_IsEmpty(uint32_t tile);
uint32_t TileWord_Index(uint32_t tile);
uint32_t TileWord_Flip(uint32_t tile);
uint32_t TileWord_Mirror(uint32_t tile);
uint32_t TileWord_Rotate(uint32_t tile);

// ---- tile sets --------------------------------------------------------------------------------
// The tile set (a background resource); false when it does not exist.
bool Tilemap_FindTileset(int32_t index, TilesetInfo* out);

// ---- the grid ---------------------------------------------------------------------------------
bool Tilemap_IsCorrupted(const CLayerTilemapElement* element);
// The word of cell (cx, cy); false when the cell is outside the grid or the map is corrupted.
bool Tilemap_GetCell(const CLayerTilemapElement* element, int32_t cx, int32_t cy, uint32_t* word);
// True when the index that the word would write (through both masks) exists in a tile set of
// tileCount tiles.
bool Tilemap_IndexFits(const CLayerTilemapElement* element, uint32_t word, int32_t tileCount);

// Pixel to cell: the grid's origin is the element's position plus its layer's offset. False when
// the point lies outside the grid (or the tile size is not positive); otherwise the unclamped
// cell column and row.
bool Tilemap_PixelToCell(const CLayer* layer, const CLayerTilemapElement* element, int32_t tileWidth,
                         int32_t tileHeight, float x, float y, int32_t* cx, int32_t* cy);

// tilemap_set: writes the word unmasked into cell (cx, cy) when the masked index fits the tile
// set. Prints the debug-console line of each refusal; a cell outside the grid is refused silently.
bool Tilemap_Set(CLayerTilemapElement* element, uint32_t word, int32_t cx, int32_t cy);
// tilemap_set_at_pixel: the same through the pixel-to-cell mapping (cell clamped to the grid).
bool Tilemap_SetAtPixel(const CLayer* layer, CLayerTilemapElement* element, uint32_t word, float x, float y);
// tilemap_get_at_pixel: the word under the point, or false (outside, corrupted, no tile set).
bool Tilemap_GetAtPixel(const CLayer* layer, const CLayerTilemapElement* element, float x, float y,
                        uint32_t* word);
// The same three with the element's tile set given (null: there is no such tile set).
bool Tilemap_SetWithTileset(CLayerTilemapElement* element, const TilesetInfo* tileset, uint32_t word, int32_t cx,
                            int32_t cy);
bool Tilemap_SetAtPixelWithTileset(const CLayer* layer, CLayerTilemapElement* element, const TilesetInfo* tileset,
                                   uint32_t word, float x, float y);
bool Tilemap_GetAtPixelWithTileset(const CLayer* layer, const CLayerTilemapElement* element,
                                   const TilesetInfo* tileset, float x, float y, uint32_t* word);
// tilemap_clear: every cell takes the word as given.
void Tilemap_Clear(CLayerTilemapElement* element, uint32_t word);

// The grid sizes a tilemap may be made or resized to: not negative and at most 2^28 cells, so the
// grid's bytes are always allocatable in one block.
bool Tilemap_SizeInRange(int64_t width, int64_t height);

// Sizes below 2 become 1; the overlapping part of the old grid is kept, the rest is zero.
void TilemapElement_Resize(CLayerTilemapElement* element, int32_t width, int32_t height);

// One step of the tile set's animation clock at the given game speed.
void Tilemap_AdvanceFrame(CLayerTilemapElement* element, double gameSpeed);
// The same with the element's tile set given (null: there is no such tile set).
void Tilemap_AdvanceFrameWithTileset(CLayerTilemapElement* element, const TilesetInfo* tileset, double gameSpeed);
