/*
 * Keeps two-dimensional grids of script values in one block, row after row, with the cell at
 * column x and row y in place y * width + x. The functions at the end find a grid by its index in
 * the data structure registry and work on it. Region and disk methods first cut their bounds to
 * the grid, so an area outside it is simply empty, and the changing ones write through GridCellOp.
 * A grid owns its cells: their values are released before a replaced block is freed, except in
 * Sort, which moves them to the new block.
 */
#include "runner/Support/CDS_Grid.h"

#include <cmath>
#include <cstring>

#include "runner/Base/Random.h"
#include "runner/Code/Arguments.h"
#include "runner/Code/Console.h"
#include "runner/Code/CountedArray.h"
#include "runner/Code/CountedString.h"
#include "runner/Code/RValue.h"
#include "runner/Code/ValueConvert.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Support/DS_Registry.h"

// While on, DsGrid_Get and DsGrid_Set test the grid index and the position before they touch a
// cell, and the max and min statistics watch for strings mixed with numbers. While off, the caller
// answers for a valid grid and position.
bool AccessorChecks = true;

namespace {

RValue* NewZeroCells(int32_t width, int32_t height) {
  // Multiplied in 64 bits, as the product of two 32-bit sides can overflow. A side of 0 gives no
  // block at all, so cells is null for an empty grid.
  const int64_t n = int64_t{width} * height;
  if (n <= 0) return nullptr;
  // Zero bytes are the number 0.
  return static_cast<RValue*>(MemAllocClear(sizeof(RValue) * static_cast<size_t>(n)));
}

void ReleaseCells(RValue* cells, int64_t n) {
  for (int64_t i = 0; i < n; ++i) RValue_Free(&cells[i]);
}

double CellReal(const RValue* v) { return v->kind == VALUE_REAL ? v->val : RValue_ToReal(v); }

struct Range {
  int32_t from;
  int32_t to;  // inclusive; from > to is empty
};

// Takes the two ends in either order. For size 4, the ends 5 and -2 give 0 to 3, while 6 and 9
// give 6 to 3, which is empty. A size of 0 makes the upper end -1.
Range ClampRange(int32_t a, int32_t b, int32_t size) {
  const int32_t lo = a < b ? a : b;
  const int32_t hi = a < b ? b : a;
  return Range{lo < 0 ? 0 : lo, hi > size - 1 ? size - 1 : hi};
}

// The clamped ranges of a region, empty together: a grid without rows may still be 2^31 columns
// wide (a text can say so), and walking those columns would visit no cell.
struct Block {
  Range x;
  Range y;
};

Block RegionOf(const CDS_Grid* grid, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  Block b{ClampRange(x1, x2, grid->width), ClampRange(y1, y2, grid->height)};
  if (b.x.from > b.x.to || b.y.from > b.y.to) b.x = b.y = Range{0, -1};
  return b;
}

// floor / ceil of a disk bound, clamped into [lo, hi] without overflowing the conversion.
int32_t ClampedBound(double v, int32_t lo, int32_t hi) {
  if (!(v >= lo)) return lo;
  if (!(v <= hi)) return hi;
  return static_cast<int32_t>(v);
}

struct DiskBounds {
  Range x;
  Range y;
  double xm, ym, r2;
  // Compares squared distances, and a cell exactly on the edge counts. With centre (2, 2) and
  // radius 1, (2, 3) is taken, but (3, 3) is not, since 1 + 1 > 1.
  bool Takes(int32_t cx, int32_t cy) const {
    const double dx = cx - xm;
    const double dy = cy - ym;
    return dx * dx + dy * dy <= r2;
  }
};

DiskBounds DiskOf(const CDS_Grid* grid, double xm, double ym, double r) {
  DiskBounds d{};
  d.xm = xm;
  d.ym = ym;
  d.r2 = r * r;
  if (std::isnan(xm) || std::isnan(ym) || std::isnan(r) || grid->width <= 0 || grid->height <= 0) {
    d.x = Range{0, -1};
    d.y = Range{0, -1};
    return d;
  }
  // The lower bound may rise to the width and the upper may fall to -1, so a disk beside the grid
  // gives an empty range. For width 10, centre 20 and radius 3 give 10 to 9; centre -5 and radius
  // 2 give 0 to -1.
  d.x = Range{ClampedBound(std::floor(xm - r), 0, grid->width), ClampedBound(std::ceil(xm + r), -1, grid->width - 1)};
  d.y = Range{ClampedBound(std::floor(ym - r), 0, grid->height),
              ClampedBound(std::ceil(ym + r), -1, grid->height - 1)};
  return d;
}

bool RegionHoldsObject(const CDS_Grid* grid, const Range& xr, const Range& yr) {
  for (int32_t x = xr.from; x <= xr.to; ++x) {
    for (int32_t y = yr.from; y <= yr.to; ++y) {
      if (RValue_Kind(grid->Cell(x, y)) == VALUE_OBJECT) return true;
    }
  }
  return false;
}

// Running state of the max / min statistics.
struct Extreme {
  const RValue* best = nullptr;
  bool mixed = false;
  // The first cell starts as best, and a later one replaces it only when strictly better, so the
  // first of equal cells wins. best points into the grid, so the cells must stay unchanged until
  // Finish copies it.
  void Visit(const RValue* cell, int sign) {
    if (best == nullptr) {
      best = cell;
      return;
    }
    if (AccessorChecks && ((cell->kind == VALUE_STRING) != (best->kind == VALUE_STRING))) mixed = true;
    const int c = DsCompare(cell, best);
    if ((sign > 0 && c > 0) || (sign < 0 && c < 0)) best = cell;
  }
  void Finish(RValue* result, const char* name) const {
    if (best == nullptr) return;
    if (mixed) {
      MainConsole->Output("Warning:: %s called on grid with mix of strings and numerical values\n", name);
    }
    RValue_Assign(result, best);
  }
};

// Stable bottom-up merge sort of row numbers; safe with any comparison results.
template <class Less>
void MergeSortRows(int32_t* rows, int32_t* scratch, int32_t n, Less less) {
  // Merges runs of 1, 2, 4 and so on. The right run goes first only when strictly less, which
  // keeps equal rows in order. Whatever less answers, a merge copies each row number once, so no
  // row is lost or doubled.
  for (int32_t width = 1; width < n; width *= 2) {
    for (int32_t lo = 0; lo < n; lo += 2 * width) {
      const int32_t mid = lo + width < n ? lo + width : n;
      const int32_t hi = lo + 2 * width < n ? lo + 2 * width : n;
      int32_t i = lo, j = mid, k = lo;
      while (i < mid && j < hi) scratch[k++] = less(rows[j], rows[i]) ? rows[j++] : rows[i++];
      while (i < mid) scratch[k++] = rows[i++];
      while (j < hi) scratch[k++] = rows[j++];
    }
    std::memcpy(rows, scratch, sizeof(int32_t) * static_cast<size_t>(n));
  }
}

}  // namespace

// Adding joins two strings, adds two values that are not strings, and lets the new value replace
// the cell when just one is a string: "ab" and "c" give "abc", 5 and "c" give "c". Multiplying
// leaves the cell alone if either side is a string.
void GridCellOp(GridOp op, RValue* cell, const RValue* value) {
  switch (op) {
    case GRID_OP_SET:
      RValue_Assign(cell, value);
      return;
    case GRID_OP_ADD: {
      const bool cellString = cell->kind == VALUE_STRING;
      const bool valueString = value->kind == VALUE_STRING;
      if (cellString && valueString) {
        // The concatenation grows as needed rather than being cut at a fixed buffer.
        char* joined = String_Concat(RValue_GetText(cell), RValue_GetText(value));
        const int32_t length = joined != nullptr ? static_cast<int32_t>(std::strlen(joined)) : 0;
        if (joined == nullptr) {
          RValue_SetString(cell, "");
        } else {
          RValue_SetStringTakeText(cell, joined, length);
        }
      } else if (cellString || valueString) {
        RValue_Assign(cell, value);
      } else {
        // Worked out in full before the cell is written, because value may be the cell itself when
        // a grid is added to itself.
        const double sum = CellReal(cell) + CellReal(value);
        RValue_SetReal(cell, sum);
      }
      return;
    }
    case GRID_OP_MULTIPLY: {
      if (cell->kind == VALUE_STRING || value->kind == VALUE_STRING) return;
      const double product = CellReal(cell) * CellReal(value);
      RValue_SetReal(cell, product);
      return;
    }
  }
}

bool CDS_Grid::SizeIsValid(int64_t w, int64_t h) {
  // The sides are tested first, so the 64-bit product is taken only when neither exceeds INT32_MAX
  // and cannot overflow. A side of 0 is valid.
  return w >= 0 && h >= 0 && w <= INT32_MAX && h <= INT32_MAX && w * h <= DS_MAX_ELEMENTS;
}

void CDS_Grid::SetSize(int32_t newWidth, int32_t newHeight) {
  if (cells != nullptr) {
    // Uses the old width and height, so it must run before they are replaced.
    ReleaseCells(cells, int64_t{width} * height);
    MemFree(cells);
    cells = nullptr;
  }
  width = newWidth;
  height = newHeight;
  cells = NewZeroCells(newWidth, newHeight);
}

void CDS_Grid::SetCell(int32_t x, int32_t y, const RValue* value) { RValue_Assign(Cell(x, y), value); }

void CDS_Grid::Clear(const RValue* value) {
  const int64_t n = int64_t{width} * height;
  for (int64_t i = 0; i < n; ++i) RValue_Assign(&cells[i], value);
}

// Keeps the corner the two sizes share; new cells hold 0. Going from 3 by 2 to 2 by 4 keeps
// columns 0 and 1 of rows 0 and 1. The old width is still needed to find a cell in the old block.
void CDS_Grid::Resize(int32_t newWidth, int32_t newHeight) {
  RValue* oldCells = cells;
  const int32_t oldWidth = width;
  const int32_t oldHeight = height;
  cells = NewZeroCells(newWidth, newHeight);
  width = newWidth;
  height = newHeight;
  const int32_t keepW = oldWidth < newWidth ? oldWidth : newWidth;
  const int32_t keepH = oldHeight < newHeight ? oldHeight : newHeight;
  for (int32_t y = 0; y < keepH; ++y) {
    for (int32_t x = 0; x < keepW; ++x) RValue_CopyConstruct(Cell(x, y), &oldCells[x + int64_t{y} * oldWidth]);
  }
  if (oldCells != nullptr) {
    ReleaseCells(oldCells, int64_t{oldWidth} * oldHeight);
    MemFree(oldCells);
  }
}

void CDS_Grid::CopyFrom(const CDS_Grid* source) {
  // SetSize would free the very cells about to be copied.
  if (source == this) return;
  SetSize(source->width, source->height);
  const int64_t n = int64_t{width} * height;
  for (int64_t i = 0; i < n; ++i) RValue_Assign(&cells[i], &source->cells[i]);
}

void CDS_Grid::Region(GridOp op, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const RValue* value) {
  const auto [xr, yr] = RegionOf(this, x1, y1, x2, y2);
  for (int32_t x = xr.from; x <= xr.to; ++x) {
    for (int32_t y = yr.from; y <= yr.to; ++y) GridCellOp(op, Cell(x, y), value);
  }
}

void CDS_Grid::Disk(GridOp op, double xm, double ym, double r, const RValue* value) {
  const DiskBounds d = DiskOf(this, xm, ym, r);
  for (int32_t x = d.x.from; x <= d.x.to; ++x) {
    for (int32_t y = d.y.from; y <= d.y.to; ++y) {
      if (d.Takes(x, y)) GridCellOp(op, Cell(x, y), value);
    }
  }
}

// Cuts the source area to the source, then to what fits here. A negative target drops leading
// cells: columns 0 to 4 at x = -2 become 2 to 4 at 0. At x = 3 in a width of 6, just columns 0 to
// 2 fit. The sums run in 64 bits since x and y may be near the 32-bit limits.
void CDS_Grid::GridRegion(GridOp op, const CDS_Grid* source, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                          int32_t x, int32_t y) {
  const Range xr = ClampRange(x1, x2, source->width);
  const Range yr = ClampRange(y1, y2, source->height);
  int64_t sx1 = xr.from, sx2 = xr.to, sy1 = yr.from, sy2 = yr.to;
  int64_t dx = x, dy = y;
  if (dx < 0) {
    sx1 -= dx;
    dx = 0;
  }
  if (dy < 0) {
    sy1 -= dy;
    dy = 0;
  }
  if (sx2 - sx1 + dx > int64_t{width} - 1) sx2 = int64_t{width} - 1 - dx + sx1;
  if (sy2 - sy1 + dy > int64_t{height} - 1) sy2 = int64_t{height} - 1 - dy + sy1;
  if (sx1 > sx2 || sy1 > sy2) return;
  // Source and target may be the same grid and overlap. When the target lies further right or
  // down, the walk starts at the far end, so a cell is read before it is overwritten: moving
  // columns 0 to 2 to 1 copies 2, then 1, then 0.
  const bool xDown = sx1 < dx;
  const bool yDown = sy1 < dy;
  for (int64_t i = 0; i <= sx2 - sx1; ++i) {
    const int64_t sx = xDown ? sx2 - i : sx1 + i;
    for (int64_t j = 0; j <= sy2 - sy1; ++j) {
      const int64_t sy = yDown ? sy2 - j : sy1 + j;
      const int64_t tx = dx + sx - sx1;
      const int64_t ty = dy + sy - sy1;
      if (sx < 0 || sx >= source->width || sy < 0 || sy >= source->height) continue;
      if (tx < 0 || tx >= width || ty < 0 || ty >= height) continue;
      GridCellOp(op, Cell(static_cast<int32_t>(tx), static_cast<int32_t>(ty)),
                 source->Cell(static_cast<int32_t>(sx), static_cast<int32_t>(sy)));
    }
  }
}

// The sum converts each cell to a number, while the mean takes real cells alone: 2, "a" and 4 give
// 6 / 2 = 3. An empty area gives 0 for both, but max and min then leave result as it was.
void CDS_Grid::RegionStat(GridStat stat, int32_t x1, int32_t y1, int32_t x2, int32_t y2, RValue* result,
                          const char* name) const {
  const auto [xr, yr] = RegionOf(this, x1, y1, x2, y2);
  if (stat == GRID_STAT_SUM && RegionHoldsObject(this, xr, yr)) {
    // An object cell converts through its valueOf, script code that may destroy or resize this
    // grid: the sum runs over copies of the cells taken before the first conversion.
    const int64_t n = (int64_t{xr.to} - xr.from + 1) * (int64_t{yr.to} - yr.from + 1);
    auto* copies = static_cast<RValue*>(MemAllocClear(sizeof(RValue) * static_cast<size_t>(n)));
    int64_t k = 0;
    for (int32_t x = xr.from; x <= xr.to; ++x) {
      for (int32_t y = yr.from; y <= yr.to; ++y) RValue_CopyConstruct(&copies[k++], Cell(x, y));
    }
    double sum = 0.0;
    for (int64_t i = 0; i < n; ++i) sum += Arg_GetReal(&copies[i], 0);
    ReleaseCells(copies, n);
    MemFree(copies);
    RValue_SetReal(result, sum);
    return;
  }
  if (stat == GRID_STAT_SUM || stat == GRID_STAT_MEAN) {
    double sum = 0.0;
    int64_t n = 0;
    for (int32_t x = xr.from; x <= xr.to; ++x) {
      for (int32_t y = yr.from; y <= yr.to; ++y) {
        RValue* cell = Cell(x, y);
        if (stat == GRID_STAT_SUM) {
          sum += Arg_GetReal(cell, 0);
        } else if (cell->kind == VALUE_REAL) {
          sum += cell->val;
          ++n;
        }
      }
    }
    if (stat == GRID_STAT_MEAN) sum = n > 0 ? sum / static_cast<double>(n) : 0.0;
    RValue_SetReal(result, sum);
    return;
  }
  Extreme extreme;
  const int sign = stat == GRID_STAT_MAX ? 1 : -1;
  for (int32_t x = xr.from; x <= xr.to; ++x) {
    for (int32_t y = yr.from; y <= yr.to; ++y) extreme.Visit(Cell(x, y), sign);
  }
  extreme.Finish(result, name);
}

// Unlike the region sum, the sum here skips cells that are not real, so nothing is converted and
// no copies are needed.
void CDS_Grid::DiskStat(GridStat stat, double xm, double ym, double r, RValue* result, const char* name) const {
  const DiskBounds d = DiskOf(this, xm, ym, r);
  if (stat == GRID_STAT_SUM || stat == GRID_STAT_MEAN) {
    double sum = 0.0;
    int64_t n = 0;
    for (int32_t x = d.x.from; x <= d.x.to; ++x) {
      for (int32_t y = d.y.from; y <= d.y.to; ++y) {
        const RValue* cell = Cell(x, y);
        if (!d.Takes(x, y) || cell->kind != VALUE_REAL) continue;
        sum += cell->val;
        ++n;
      }
    }
    if (stat == GRID_STAT_MEAN) sum = n > 0 ? sum / static_cast<double>(n) : 0.0;
    RValue_SetReal(result, sum);
    return;
  }
  Extreme extreme;
  const int sign = stat == GRID_STAT_MAX ? 1 : -1;
  for (int32_t x = d.x.from; x <= d.x.to; ++x) {
    for (int32_t y = d.y.from; y <= d.y.to; ++y) {
      if (d.Takes(x, y)) extreme.Visit(Cell(x, y), sign);
    }
  }
  extreme.Finish(result, name);
}

// Goes down one column before the next, so the match with the smallest x wins, then the smallest
// y. Without a match the two outputs are left untouched.
bool CDS_Grid::FindInRegion(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const RValue* value, int32_t* foundX,
                            int32_t* foundY) const {
  const auto [xr, yr] = RegionOf(this, x1, y1, x2, y2);
  for (int32_t x = xr.from; x <= xr.to; ++x) {
    for (int32_t y = yr.from; y <= yr.to; ++y) {
      if (DsCompare(Cell(x, y), value) == 0) {
        *foundX = x;
        *foundY = y;
        return true;
      }
    }
  }
  return false;
}

bool CDS_Grid::FindInDisk(double xm, double ym, double r, const RValue* value, int32_t* foundX,
                          int32_t* foundY) const {
  const DiskBounds d = DiskOf(this, xm, ym, r);
  for (int32_t x = d.x.from; x <= d.x.to; ++x) {
    for (int32_t y = d.y.from; y <= d.y.to; ++y) {
      if (d.Takes(x, y) && DsCompare(Cell(x, y), value) == 0) {
        *foundX = x;
        *foundY = y;
        return true;
      }
    }
  }
  return false;
}

void CDS_Grid::Shuffle() {
  if (width <= 0 || height <= 0) return;
  // Eight random swaps per cell, so 48 for a 3 by 2 grid. The four draws stand in separate
  // statements, which fixes their order and so the result for a given random state.
  const int64_t rounds = int64_t{8} * width * height;
  for (int64_t i = 0; i < rounds; ++i) {
    const int32_t xa = static_cast<int32_t>(Random_IntBelow(width));
    const int32_t xb = static_cast<int32_t>(Random_IntBelow(width));
    const int32_t ya = static_cast<int32_t>(Random_IntBelow(height));
    const int32_t yb = static_cast<int32_t>(Random_IntBelow(height));
    if (xa == xb && ya == yb) continue;
    CountedArray_SwapValues(Cell(xa, ya), Cell(xb, yb));
  }
}

// Sorts row numbers by the cells of one column, then builds a new block in that order; rows[i] is
// the old row that lands at i. Equal rows keep their order in both directions: 3, 1, 3 gives rows
// 1, 0, 2 ascending and 0, 2, 1 descending.
void CDS_Grid::Sort(int32_t column, bool ascending) {
  if (column < 0 || column >= width || height <= 1) return;
  auto* rows = static_cast<int32_t*>(MemAlloc(sizeof(int32_t) * static_cast<size_t>(height)));
  auto* scratch = static_cast<int32_t*>(MemAlloc(sizeof(int32_t) * static_cast<size_t>(height)));
  for (int32_t i = 0; i < height; ++i) rows[i] = i;
  const int direction = ascending ? 1 : -1;
  MergeSortRows(rows, scratch, height, [&](int32_t a, int32_t b) {
    return DsCompare(Cell(column, a), Cell(column, b)) * direction < 0;
  });
  auto* sorted = static_cast<RValue*>(MemAlloc(sizeof(RValue) * static_cast<size_t>(width) * height));
  for (int32_t i = 0; i < height; ++i) {
    RValue* row = &sorted[int64_t{i} * width];
    const RValue* from = &cells[int64_t{rows[i]} * width];
    // The values move as raw bytes, so the old block is freed below without releasing them; a
    // release would drop contents the new block now holds. The move is noted with the old address
    // while that block still exists.
    std::memcpy(static_cast<void*>(row), from, sizeof(RValue) * static_cast<size_t>(width));
    CountedArray_NoteValuesMoved(row, width, reinterpret_cast<uintptr_t>(from));
  }
  MemFree(cells);
  cells = sorted;
  MemFree(rows);
  MemFree(scratch);
}

void CDS_Grid::VisitValues(void (*visit)(RValue* value, void* context), void* context) {
  const int64_t n = int64_t{width} * height;
  for (int64_t i = 0; i < n; ++i) visit(&cells[i], context);
}

// Takes ownership of newCells, which must hold newWidth * newHeight values in row order and come
// from the memory manager, as SetSize frees them with MemFree. The old cells go first, while their
// size is still known.
void CDS_Grid::AdoptCells(RValue* newCells, int32_t newWidth, int32_t newHeight) {
  FreeCells();
  cells = newCells;
  width = newWidth;
  height = newHeight;
}

// ---- entry points -------------------------------------------------------------------------

int32_t DsGrid_Create(int32_t width, int32_t height) {
  const int32_t index = DS_AllocIndex(DS_KIND_GRID);
  auto* grid = new CDS_Grid;
  // A size that is not valid still yields an index, but to a grid that was never given cells.
  if (CDS_Grid::SizeIsValid(width, height)) grid->SetSize(width, height);
  DS_SetSlot(DS_KIND_GRID, index, grid);
  return index;
}

void DsGrid_Get(RValue* result, int32_t index, int32_t x, int32_t y) {
  CDS_Grid* grid = DsGrid_Lookup(index);
  if (AccessorChecks) {
    if (grid == nullptr) {
      DS_ReportBadIndex();
      RValue_SetUndefined(result);
      return;
    }
    if (!grid->Contains(x, y)) {
      MainConsole->Output("Grid %d, index out of bounds reading [%d,%d] - size is [%d,%d]\n", index, x, y,
                          grid->width, grid->height);
      RValue_SetUndefined(result);
      return;
    }
  }
  RValue_Assign(result, grid->Cell(x, y));
}

void DsGrid_Set(int32_t index, int32_t x, int32_t y, const RValue* value) {
  CDS_Grid* grid = DsGrid_Lookup(index);
  if (AccessorChecks) {
    if (grid == nullptr) {
      DS_ReportBadIndex();
      return;
    }
    if (!grid->Contains(x, y)) {
      MainConsole->Output("Grid %d, index out of bounds writing [%d,%d] - size is [%d,%d]\n", index, x, y,
                          grid->width, grid->height);
      return;
    }
  }
  grid->SetCell(x, y, value);
}

bool DsGrid_DestroyIndex(int32_t index) {
  CDS_Grid* grid = DsGrid_Lookup(index);
  if (grid == nullptr) return false;
  // The slot is emptied before the cells are freed, so a lookup made during the release cannot
  // find a half-freed grid.
  DS_SetSlot(DS_KIND_GRID, index, nullptr);
  grid->FreeCells();
  delete grid;
  return true;
}
