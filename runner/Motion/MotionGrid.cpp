// The grids and their breadth-first search. A search marks reached cells with their step count
// plus one in the grid itself and resets them before it returns, so between searches every cell
// is 0 or -1.
#include "runner/Motion/MotionGrid.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "runner/Code/Error.h"
#include "runner/Code/RValue.h"
#include "runner/Graphics/Primitives.h"
#include "runner/Motion/MotionStep.h"
#include "runner/Object/CInstance.h"
#include "runner/Path/PathClass.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Room/CollisionBBox.h"
#include "runner/Sprite/SpriteMask.h"
#include "runner/Support/CDS_Grid.h"
#include "runner/Support/DS_Registry.h"

namespace {

// Cells lie column by column: cell (c, r) is at index c * vcells_ + r, so a neighbouring row is 1
// away and a neighbouring column vcells_ away. FindPath works on these indices directly, so a
// change of layout must change both.
class CGrid {
 public:
  CGrid(int32_t left, int32_t top, int32_t hcells, int32_t vcells, int32_t cellWidth, int32_t cellHeight)
      : left_(left), top_(top), cellWidth_(cellWidth), cellHeight_(cellHeight), hcells_(hcells), vcells_(vcells) {
    // The product fits 32 bits because MPGrid_Create refuses grids of more than kMPGridMaxCells
    // cells.
    count_ = hcells * vcells;
    cells_ = static_cast<int32_t*>(
        MemoryManager_Alloc(sizeof(int32_t) * static_cast<size_t>(std::max(count_, 1)), __FILE__, __LINE__, true));
  }
  virtual ~CGrid() { MemoryManager_Free(cells_); }
  // A grid owns its cell array, so a copy would free the same memory twice.
  CGrid(const CGrid&) = delete;
  CGrid& operator=(const CGrid&) = delete;

  bool Inside(int32_t c, int32_t r) const { return c >= 0 && c < hcells_ && r >= 0 && r < vcells_; }
  // Does no range check; callers must have clipped or tested the position first.
  int32_t& Cell(int32_t c, int32_t r) { return cells_[c * vcells_ + r]; }
  // Positions outside read as blocked, which lets the walk back in FindPath probe past the edges.
  int32_t GetCell(int32_t c, int32_t r) { return Inside(c, r) ? Cell(c, r) : -1; }
  void SetCell(int32_t c, int32_t r, int32_t v) {
    if (Inside(c, r)) Cell(c, r) = v;
  }
  void ClearAll() { std::memset(cells_, 0, sizeof(int32_t) * static_cast<size_t>(count_)); }
  int32_t Columns() const { return hcells_; }
  int32_t Rows() const { return vcells_; }

  // Cell range of a room span, truncating toward zero and clipped to the grid; false when empty.
  bool Range(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int32_t* c1, int32_t* r1, int32_t* c2, int32_t* r2) const {
    // Worked out in 64 bits, since subtracting the grid's origin could overflow 32. Both ends are
    // inclusive: with left 0 and cells 32 wide, a span of 40 to 100 covers columns 1 to 3.
    const int64_t first = (std::min(x1, x2) - left_) / cellWidth_, last = (std::max(x1, x2) - left_) / cellWidth_;
    const int64_t top = (std::min(y1, y2) - top_) / cellHeight_, bottom = (std::max(y1, y2) - top_) / cellHeight_;
    *c1 = static_cast<int32_t>(std::max<int64_t>(first, 0));
    *c2 = static_cast<int32_t>(std::min<int64_t>(last, hcells_ - 1));
    *r1 = static_cast<int32_t>(std::max<int64_t>(top, 0));
    *r2 = static_cast<int32_t>(std::min<int64_t>(bottom, vcells_ - 1));
    return *c1 <= *c2 && *r1 <= *r2;
  }
  void FillRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t value) {
    int32_t c1, r1, c2, r2;
    if (!Range(x1, y1, x2, y2, &c1, &r1, &c2, &r2)) return;
    for (int32_t c = c1; c <= c2; ++c)
      for (int32_t r = r1; r <= r2; ++r) Cell(c, r) = value;
  }

  void AddInstance(CInstance* instance, bool precise);
  // Every cell as a filled rectangle: red when blocked, green when free.
  void Draw() {
    for (int32_t c = 0; c < hcells_; ++c) {
      for (int32_t r = 0; r < vcells_; ++r) {
        const uint32_t colour = Cell(c, r) < 0 ? 255u : 32768u;
        const float x1 = static_cast<float>(int64_t{left_} + int64_t{c} * cellWidth_);
        const float y1 = static_cast<float>(int64_t{top_} + int64_t{r} * cellHeight_);
        const float x2 = static_cast<float>(int64_t{left_} + int64_t{c + 1} * cellWidth_);
        const float y2 = static_cast<float>(int64_t{top_} + int64_t{r + 1} * cellHeight_);
        GR_Draw_RectangleColour(x1, y1, x2, y2, colour, colour, colour, colour, false);
      }
    }
  }
  bool FindPath(CPathClass* path, int32_t xs, int32_t ys, int32_t xg, int32_t yg, bool allowDiagonal);

 private:
  bool CellOf(int32_t x, int32_t y, int32_t* c, int32_t* r) const {
    const int64_t dx = int64_t{x} - left_, dy = int64_t{y} - top_;
    // Negative offsets are refused before the division, because truncation would otherwise put a
    // point 5 pixels left of the grid into column 0.
    if (dx < 0 || dy < 0 || dx >= int64_t{hcells_} * cellWidth_ || dy >= int64_t{vcells_} * cellHeight_) return false;
    *c = static_cast<int32_t>(dx / cellWidth_);
    *r = static_cast<int32_t>(dy / cellHeight_);
    return true;
  }
  float CentreX(int32_t c) const { return static_cast<float>(int64_t{left_} + int64_t{c} * cellWidth_ + cellWidth_ / 2); }
  float CentreY(int32_t r) const { return static_cast<float>(int64_t{top_} + int64_t{r} * cellHeight_ + cellHeight_ / 2); }
  // Touches only positive marks, so blocked cells keep their -1.
  void ResetMarks() {
    for (int32_t i = 0; i < count_; ++i)
      if (cells_[i] > 0) cells_[i] = 0;
  }

  int32_t left_, top_, cellWidth_, cellHeight_, hcells_, vcells_;
  int32_t* cells_ = nullptr;
  int32_t count_ = 0;
};

// The search queue, shared by every grid and kept between searches.
struct MPGridQueue {
  // -1 means no buffer yet. Afterwards the capacity is a power of two, starting at 4096 and
  // doubling, which is what lets the index masks stand in for a modulo.
  int32_t capacity = -1;
  int32_t head = 0, tail = 0, count = 0;
  int32_t* buffer = nullptr;

  void Clear() { head = tail = count = 0; }
  void Grow() {
    const int32_t grown = capacity < 0 ? 4096 : capacity * 2;
    int32_t* fresh = static_cast<int32_t*>(MemoryManager_Alloc(sizeof(int32_t) * static_cast<size_t>(grown), __FILE__, __LINE__, false));
    // Unrolls the ring so that the oldest entry lands at index 0. This needs the old capacity and
    // head, so both are updated only afterwards. On the first call count is 0 and the missing
    // buffer is not read.
    for (int32_t i = 0; i < count; ++i) fresh[i] = buffer[(head + i) & (capacity - 1)];
    MemoryManager_Free(buffer);
    buffer = fresh;
    capacity = grown;
    head = 0;
    tail = count;
  }
  void Push(int32_t v) {
    // One slot always stays empty, so that a full ring is not mistaken for an empty one: 4096
    // slots hold 4095 entries. The capacity test has to come first, as the mask means nothing
    // before there is a buffer.
    if (capacity < 0 || ((tail + 1) & (capacity - 1)) == head) Grow();
    buffer[tail] = v;
    tail = (tail + 1) & (capacity - 1);
    ++count;
  }
  int32_t Pop() {
    // -1 cannot be confused with an entry, since cell indices start at 0.
    if (count == 0) return -1;
    const int32_t v = buffer[head];
    head = (head + 1) & (capacity - 1);
    --count;
    return v;
  }
  // Going back to the initial state makes the next Push allocate again.
  void Free() {
    MemoryManager_Free(buffer);
    *this = MPGridQueue{};
  }
};

MPGridQueue g_Queue;
std::vector<CGrid*> g_Grids;  // slots; null is an empty slot

// Null for an index out of range and for a destroyed grid alike, so callers need one test for
// both.
CGrid* GridAt(int32_t grid) {
  return grid >= 0 && static_cast<size_t>(grid) < g_Grids.size() ? g_Grids[static_cast<size_t>(grid)] : nullptr;
}

void CGrid::AddInstance(CInstance* instance, bool precise) {
  // The box may be stale after the instance moved, and Range reads its fields directly.
  Instance_RefreshBoundingBox(instance);
  int32_t c1, r1, c2, r2;
  if (!Range(instance->bbox_left, instance->bbox_top, instance->bbox_right, instance->bbox_bottom, &c1, &r1, &c2, &r2)) {
    return;
  }
  bool perCell = precise;
  // A rotated rectangle fills only part of its bounding box, so blocking the whole box would close
  // cells the shape does not reach.
  if (!perCell && instance->mask_index < 0) {
    const SpriteCollisionData* sprite = Instance_CollisionSprite(instance);
    perCell = sprite != nullptr && sprite->IsRotatedRect();
  }
  for (int32_t c = c1; c <= c2; ++c) {
    for (int32_t r = r1; r <= r2; ++r) {
      if (!perCell) {
        Cell(c, r) = -1;
        continue;
      }
      // Skips the shape test where its outcome could not change the cell.
      if (Cell(c, r) == -1) continue;
      const float x1 = static_cast<float>(int64_t{left_} + int64_t{c} * cellWidth_);
      const float y1 = static_cast<float>(int64_t{top_} + int64_t{r} * cellHeight_);
      // The far edges are the cell's last pixel: a cell 32 wide at 0 is tested as 0 to 31, so a
      // shape that begins in the next cell does not block this one.
      const float x2 = static_cast<float>(int64_t{left_} + int64_t{c + 1} * cellWidth_ - 1);
      const float y2 = static_cast<float>(int64_t{top_} + int64_t{r + 1} * cellHeight_ - 1);
      if (Instance_CollideRectangle(instance, x1, y1, x2, y2, true)) Cell(c, r) = -1;
    }
  }
}

bool CGrid::FindPath(CPathClass* path, int32_t xs, int32_t ys, int32_t xg, int32_t yg, bool allowDiagonal) {
  if (path == nullptr) return false;
  // A search that stops at its goal leaves entries in the shared queue, and these would belong to
  // another search or even another grid.
  g_Queue.Clear();
  int32_t sc, sr, gc, gr;
  // Both end points are checked before any cell is marked, so these early returns have nothing to
  // reset.
  if (!CellOf(xs, ys, &sc, &sr) || Cell(sc, sr) == -1) return false;
  if (!CellOf(xg, yg, &gc, &gr) || Cell(gc, gr) == -1) return false;
  const int32_t goal = gc * vcells_ + gr, start = sc * vcells_ + sr;
  // The start gets 1 because 0 means free and unreached; with 0 the search would enter it again.
  cells_[start] = 1;
  g_Queue.Push(start);
  bool found = false;
  while (g_Queue.count > 0) {
    // Cells leave in the order they were reached, so they come out by rising step count and the
    // goal is met by a route of the fewest steps the search allows. A diagonal step counts the
    // same as a straight one.
    const int32_t at = g_Queue.Pop();
    if (at == goal) {
      found = true;
      break;
    }
    const int32_t c = at / vcells_, r = at % vcells_;
    const int32_t w = cells_[at] + 1;
    // Only cells still at 0 are entered, so no cell is queued twice. The edge test must precede
    // Cell, which does not check its arguments.
    const bool left = c > 0 && Cell(c - 1, r) == 0;
    const bool right = c + 1 < hcells_ && Cell(c + 1, r) == 0;
    const bool up = r > 0 && Cell(c, r - 1) == 0;
    const bool down = r + 1 < vcells_ && Cell(c, r + 1) == 0;
    // Diagonals are judged before this cell marks anything: a corner may be cut only past two free,
    // unreached cells.
    const bool leftDown = left && down && Cell(c - 1, r + 1) == 0;
    const bool leftUp = left && up && Cell(c - 1, r - 1) == 0;
    const bool rightDown = right && down && Cell(c + 1, r + 1) == 0;
    const bool rightUp = right && up && Cell(c + 1, r - 1) == 0;
    // Marks a cell at the moment it is queued, not when it is popped, so that another cell at the
    // same distance cannot queue it again.
    auto mark = [w](int32_t& cell, int32_t index) {
      cell = w;
      g_Queue.Push(index);
    };
    if (left) mark(Cell(c - 1, r), at - vcells_);
    if (right) mark(Cell(c + 1, r), at + vcells_);
    if (up) mark(Cell(c, r - 1), at - 1);
    if (down) mark(Cell(c, r + 1), at + 1);
    if (!allowDiagonal) continue;
    // One column left is minus vcells_ and one row down is plus 1; the other diagonals combine the
    // same two offsets.
    if (leftDown) mark(Cell(c - 1, r + 1), at - vcells_ + 1);
    if (leftUp) mark(Cell(c - 1, r - 1), at - vcells_ - 1);
    if (rightDown) mark(Cell(c + 1, r + 1), at + vcells_ + 1);
    if (rightUp) mark(Cell(c + 1, r - 1), at + vcells_ - 1);
  }
  if (found) {
    std::vector<PathControlPoint> route;
    // The route is gathered from goal to start and reversed at the end. Its ends are the exact
    // points asked for, not cell centres.
    route.push_back({static_cast<float>(xg), static_cast<float>(yg), 100});
    int32_t c = gc, r = gr;
    while (!(c == sc && r == sr)) {
      // Each step back goes to a neighbour whose mark is one lower, for example 4, 3, 2, 1, where
      // 1 is the start cell.
      const int32_t want = Cell(c, r) - 1;
      // The four straight steps come first, so they are preferred among equal neighbours, and
      // without diagonals only they are tried.
      static constexpr int32_t kSteps[8][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, 1}, {1, 1}, {-1, -1}, {1, -1}};
      const int tries = allowDiagonal ? 8 : 4;
      int k = 0;
      while (k < tries && GetCell(c + kSteps[k][0], r + kSteps[k][1]) != want) ++k;
      if (k == tries || want < 1) break;  // cannot happen after a search; never loop on it
      c += kSteps[k][0];
      r += kSteps[k][1];
      // The start cell's centre is left out because the exact start point follows. When start and
      // goal share a cell the route is just the two points.
      if (!(c == sc && r == sr)) route.push_back({CentreX(c), CentreY(r), 100});
    }
    route.push_back({static_cast<float>(xs), static_cast<float>(ys), 100});
    std::reverse(route.begin(), route.end());
    path->SetKind(0);
    path->SetClosed(false);
    path->SetPoints(route.data(), static_cast<int32_t>(route.size()));
  }
  // Has to follow the route building, which reads the marks, and runs for failed searches too, as
  // leftover marks would look like obstacles to the next one.
  ResetMarks();
  return found;
}

}  // namespace

int32_t MPGrid_Create(int32_t left, int32_t top, int32_t hcells, int32_t vcells, int32_t cellWidth, int32_t cellHeight) {
  // The cell count is multiplied in 64 bits: 100000 by 100000 would overflow 32 and could slip
  // under the limit.
  if (cellWidth <= 0 || cellHeight <= 0 || hcells < 0 || vcells < 0 ||
      int64_t{hcells} * int64_t{vcells} > kMPGridMaxCells) {
    return -1;
  }
  CGrid* grid = new CGrid(left, top, hcells, vcells, cellWidth, cellHeight);
  // The lowest empty slot is reused, so the index of a destroyed grid may later name a different
  // one.
  for (size_t i = 0; i < g_Grids.size(); ++i) {
    if (g_Grids[i] == nullptr) {
      g_Grids[i] = grid;
      return static_cast<int32_t>(i);
    }
  }
  g_Grids.push_back(grid);
  return static_cast<int32_t>(g_Grids.size() - 1);
}

void MPGrid_Destroy(int32_t grid) {
  CGrid* g = GridAt(grid);
  if (g == nullptr) return;
  delete g;
  // The slot is emptied but kept, so the indices of the other grids do not shift.
  g_Grids[static_cast<size_t>(grid)] = nullptr;
}

void MPGrid_ClearAll(int32_t grid) {
  if (CGrid* g = GridAt(grid)) g->ClearAll();
}

void MPGrid_AddCell(int32_t grid, int32_t column, int32_t row) {
  if (CGrid* g = GridAt(grid)) g->SetCell(column, row, -1);
}

void MPGrid_ClearCell(int32_t grid, int32_t column, int32_t row) {
  if (CGrid* g = GridAt(grid)) g->SetCell(column, row, 0);
}

int32_t MPGrid_GetCell(int32_t grid, int32_t column, int32_t row) {
  CGrid* g = GridAt(grid);
  return g != nullptr ? g->GetCell(column, row) : -1;
}

void MPGrid_AddRectangle(int32_t grid, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (CGrid* g = GridAt(grid)) g->FillRectangle(x1, y1, x2, y2, -1);
}

// Frees blocked cells whatever blocked them, since a cell does not record whether an instance, a
// rectangle or a single call set it.
void MPGrid_ClearRectangle(int32_t grid, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (CGrid* g = GridAt(grid)) g->FillRectangle(x1, y1, x2, y2, 0);
}

void MPGrid_AddInstance(int32_t grid, CInstance* instance, bool precise) {
  CGrid* g = GridAt(grid);
  if (g != nullptr && instance != nullptr) g->AddInstance(instance, precise);
}

bool MPGrid_FindPath(int32_t grid, CPathClass* path, int32_t xs, int32_t ys, int32_t xg, int32_t yg,
                     bool allowDiagonal) {
  CGrid* g = GridAt(grid);
  return g != nullptr && g->FindPath(path, xs, ys, xg, yg, allowDiagonal);
}

void MPGrid_Draw(int32_t grid) {
  if (CGrid* g = GridAt(grid)) g->Draw();
}

void MPGrid_ToDsGrid(int32_t grid, int32_t dsGrid) {
  CGrid* g = GridAt(grid);
  CDS_Grid* target = DsGrid_Lookup(dsGrid);
  if (g == nullptr || target == nullptr) {
    Error_ReportRuntime("Invalid source or destination grid", false);
    return;
  }
  // Sizes must match exactly; nothing is copied in part or resized.
  if (g->Columns() != target->width || g->Rows() != target->height) {
    Error_ReportRuntime("Error, grid sizes do not match (mp_grid_to_ds_grid) ", false);
    return;
  }
  RValue value;
  RValue_InitUnset(&value);
  for (int32_t c = 0; c < g->Columns(); ++c) {
    for (int32_t r = 0; r < g->Rows(); ++r) {
      // Between searches the cells hold no marks, so the values written are 0 or -1.
      RValue_SetReal(&value, g->GetCell(c, r));
      target->SetCell(c, r, &value);
    }
  }
}

// Emptied slots are not counted, so the result can be smaller than the highest index in use.
int32_t MPGrid_CountLive() {
  return static_cast<int32_t>(std::count_if(g_Grids.begin(), g_Grids.end(), [](CGrid* g) { return g != nullptr; }));
}

void MPGrid_DestroyAll() {
  // Deleting a null slot does nothing, so emptied slots need no test. With the list cleared, new
  // grids are numbered from 0 again.
  for (CGrid* g : g_Grids) delete g;
  g_Grids.clear();
  g_Grids.shrink_to_fit();
  g_Queue.Free();
}

void MotionGrid_FreeAll() { MPGrid_DestroyAll(); }
