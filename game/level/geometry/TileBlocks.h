#pragma once
// The machinery the tile wall block and the tile opaque block share (tile_wall_block.cpp): the
// copy of the covered cells of "tile_walls" and "tile_walls2" at creation, the walk over the stored
// cells, and the release of the lists and grids. Each runs on the block as self.

namespace xyl::tile_blocks {

// Create, less the shader uniform when `alphaUniform` is false.
void create(bool alphaUniform);
// Draws every stored cell of both layers from tile set 1 and writes it back into its layer: emptied
// (flags kept) when `empty`, else as stored.
void walk_both(bool empty);
void clean_up();

}  // namespace xyl::tile_blocks
