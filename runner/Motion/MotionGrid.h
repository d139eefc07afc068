#pragma once
// Motion-planning grids: cells of 0 (free) and -1 (blocked) over a room area, searched
// breadth-first for a route that is written into a path. Grids are addressed by slot index;
// operations on a missing grid do nothing (reads give -1, searches false).
#include <cstdint>

struct CInstance;
class CPathClass;

// The cell count a grid may have: larger requests are refused like bad sizes.
constexpr int64_t kMPGridMaxCells = int64_t{1} << 26;

// -1 (nothing made) for cell sizes of 0 or less, negative cell counts or more than
// kMPGridMaxCells cells; a fault that would otherwise divide by zero.
int32_t MPGrid_Create(int32_t left, int32_t top, int32_t hcells, int32_t vcells, int32_t cellWidth, int32_t cellHeight);
void MPGrid_Destroy(int32_t grid);
void MPGrid_ClearAll(int32_t grid);
void MPGrid_AddCell(int32_t grid, int32_t column, int32_t row);
void MPGrid_ClearCell(int32_t grid, int32_t column, int32_t row);
// -1 outside the grid and for a missing grid.
int32_t MPGrid_GetCell(int32_t grid, int32_t column, int32_t row);
// Room coordinates, corners in any order.
void MPGrid_AddRectangle(int32_t grid, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void MPGrid_ClearRectangle(int32_t grid, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Blocks the cells the instance covers: every cell of its box, or with precise set (or a rotated
// rectangle sprite without a mask) only the cells its shape meets.
void MPGrid_AddInstance(int32_t grid, CInstance* instance, bool precise);
// Breadth-first from the start cell to the goal cell; on success the path becomes the straight
// open route start, cell centres, goal. A failed search leaves the path alone.
bool MPGrid_FindPath(int32_t grid, CPathClass* path, int32_t xs, int32_t ys, int32_t xg, int32_t yg,
                     bool allowDiagonal);
// Every cell as a filled rectangle in room coordinates: red (255) blocked, green (32768) free.
void MPGrid_Draw(int32_t grid);
// Copies the cells into the ds_grid; reports a size mismatch or a missing grid.
void MPGrid_ToDsGrid(int32_t grid, int32_t dsGrid);
int32_t MPGrid_CountLive();
void MPGrid_DestroyAll();
