#pragma once
// The layer built-ins: layer properties and listing, the addressed room and the forced draw
// depth; layer structure and the instances of layers; background, sprite, tile and tilemap
// elements; the tilemap and tile-word members and direct tile drawing.

// Registers the whole list in its fixed order.
void RoomLayers_RegisterBuiltins();

// Start state of the forced draw depth and of the addressed room.
void LayerBuiltins_Reset();

// The registration rows of each part of the list (defined beside their members).
struct BuiltinRow;
extern const BuiltinRow kLayerPropertyRows[];
extern const int kLayerPropertyRowCount;
extern const BuiltinRow kLayerStructureRows[];
extern const int kLayerStructureRowCount;
extern const BuiltinRow kLayerElementRows[];
extern const int kLayerElementRowCount;
extern const BuiltinRow kLayerTilemapRows[];
extern const int kLayerTilemapRowCount;
extern const BuiltinRow kLayerTileRows[];
extern const int kLayerTileRowCount;
extern const BuiltinRow kLayerInstanceRows[2];
extern const BuiltinRow kLayerInstanceGetRow[1];
