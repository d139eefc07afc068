#pragma once
// ds_grid: a width x height table of values; cell (x, y) is element x + y * width.
#include <cstdint>

#include "runner/Code/RValue.h"

// Cell operations of the set, add and multiply families.
enum GridOp : int32_t { GRID_OP_SET = 1, GRID_OP_ADD = 2, GRID_OP_MULTIPLY = 3 };

// Results of the region and disk statistics.
enum GridStat : int32_t { GRID_STAT_SUM, GRID_STAT_MAX, GRID_STAT_MIN, GRID_STAT_MEAN };

struct CDS_Grid {
  RValue* cells = nullptr;
  int32_t width = 0;
  int32_t height = 0;

  // True when width x height cells may be held (both non-negative, at most DS_MAX_ELEMENTS cells).
  static bool SizeIsValid(int64_t width, int64_t height);
  // Releases every cell; then width x height cells of 0 (none when a dimension is 0).
  // The caller has checked the size with SizeIsValid.
  void SetSize(int32_t newWidth, int32_t newHeight);
  void FreeCells() { SetSize(0, 0); }
  bool Contains(int32_t x, int32_t y) const {
    return static_cast<uint32_t>(x) < static_cast<uint32_t>(width) &&
           static_cast<uint32_t>(y) < static_cast<uint32_t>(height);
  }
  RValue* Cell(int32_t x, int32_t y) const { return &cells[x + static_cast<int64_t>(y) * width]; }
  void SetCell(int32_t x, int32_t y, const RValue* value);

  void Clear(const RValue* value);
  // Keeps the cells inside both sizes; the rest of the new grid is 0.
  void Resize(int32_t newWidth, int32_t newHeight);
  void CopyFrom(const CDS_Grid* source);

  void Region(GridOp op, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const RValue* value);
  void Disk(GridOp op, double xm, double ym, double r, const RValue* value);
  void GridRegion(GridOp op, const CDS_Grid* source, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x,
                  int32_t y);

  // The statistic into result (sum and mean start at 0; max and min stay untouched when nothing is
  // visited). `name` is the built-in named by the argument error and the mixed-values warning.
  void RegionStat(GridStat stat, int32_t x1, int32_t y1, int32_t x2, int32_t y2, RValue* result,
                  const char* name) const;
  void DiskStat(GridStat stat, double xm, double ym, double r, RValue* result, const char* name) const;
  // First matching cell in visiting order; false when none.
  bool FindInRegion(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const RValue* value, int32_t* foundX,
                    int32_t* foundY) const;
  bool FindInDisk(double xm, double ym, double r, const RValue* value, int32_t* foundX, int32_t* foundY) const;

  void Shuffle();
  void Sort(int32_t column, bool ascending);

  char* WriteToString() const;
  bool ReadFromString(const char* text, bool legacy);
  void VisitValues(void (*visit)(RValue* value, void* context), void* context);
  // Takes a prepared cell array of width x height values (the old cells are released).
  void AdoptCells(RValue* newCells, int32_t newWidth, int32_t newHeight);
};

// Applies a cell operation: set, add (strings concatenate) or multiply.
void GridCellOp(GridOp op, RValue* cell, const RValue* value);

// ---- entry points for compiled code ---------------------------------------------------------
// Tests of the grid index and position in ds_grid_get / ds_grid_set and the entry points below.
extern bool AccessorChecks;
// A new grid; sizes outside SizeIsValid make an empty grid.
int32_t DsGrid_Create(int32_t width, int32_t height);
void DsGrid_Get(RValue* result, int32_t index, int32_t x, int32_t y);
void DsGrid_Set(int32_t index, int32_t x, int32_t y, const RValue* value);
// Destroys the grid in a valid slot; false when there is none.
bool DsGrid_DestroyIndex(int32_t index);
