/*
 * Gives scripts their grid functions by turning call arguments into operations on a CDS_Grid found
 * by index. A typical call checks its argument count, converts the coordinates and other numbers,
 * looks up the grid last, and then lets a grid method do the work. Families that differ only in an
 * operation, a statistic or the wanted answer share one helper, with the built-ins as one-line
 * wrappers. Cell values are handed over as RValue pointers without conversion. A table registers
 * the built-ins, and DS_SelectGridAccessors can later swap the plain get and set.
 */
#include <cstdio>
#include <cstring>

#include "runner/Code/Arguments.h"
#include "runner/Code/Console.h"
#include "runner/Code/Error.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Function/Function_DS.h"
#include "runner/Function/Function_DS_Common.h"
#include "runner/Support/CDS_Grid.h"
#include "runner/Support/DS_Registry.h"

namespace {


// Taken after the other arguments are read: an object's valueOf is script code that may destroy
// the grid.
CDS_Grid* GridAt(int32_t index) {
  // A failed lookup is reported here, once, so callers simply return when they get null.
  CDS_Grid* grid = DsGrid_Lookup(index);
  if (grid == nullptr) DS_ReportBadIndex();
  return grid;
}

// Converting the index can itself run script code, but the lookup comes after that conversion.
// Call this once the other arguments have been converted, and convert nothing more while the
// pointer is in use.
CDS_Grid* GridArg(RValue* args, int i = 0) { return GridAt(Arg_GetInt32(args, i)); }

void ReportBadSize(const char* name, int32_t width, int32_t height) {
  // snprintf cuts the text at the buffer's size, so a long name cannot overrun it. A resize to -1
  // by 4 reads "ds_grid_resize: invalid grid size [-1,4]".
  char text[128];
  std::snprintf(text, sizeof text, "%s: invalid grid size [%d,%d]", name, width, height);
  Error_ReportRuntime(text, false);
}

// The cell of grid argument 0 at the position of arguments 1 and 2; null after the report (the
// "writing" line when the position is outside the grid).
RValue* CellArg(RValue* args) {
  const int32_t x = Arg_GetInt32(args, 1);
  const int32_t y = Arg_GetInt32(args, 2);
  // The index is kept in a local because the message below needs it as well as the lookup.
  const int32_t index = Arg_GetInt32(args, 0);
  CDS_Grid* grid = GridAt(index);
  if (grid == nullptr) return nullptr;
  // Both coordinates are tested before Cell is called, so the pointer returned below always
  // belongs to a position that Contains accepted.
  if (!grid->Contains(x, y)) {
    MainConsole->Output("Grid %d, index out of bounds writing [%d,%d] - size is [%d,%d]\n", index, x, y, grid->width,
                        grid->height);
    return nullptr;
  }
  return grid->Cell(x, y);
}

KW_BUILTIN(F_ds_grid_create) {
  KW_NEED_ARGS(2);
  const int32_t width = Arg_GetInt32(args, 0);
  const int32_t height = Arg_GetInt32(args, 1);
  if (!CDS_Grid::SizeIsValid(width, height)) ReportBadSize("ds_grid_create", width, height);
  RValue_SetReal(result, DsGrid_Create(width, height));
}

KW_BUILTIN(F_ds_grid_destroy) {
  KW_NEED_ARGS(1);
  // The destroy call itself tells whether the index named a grid, so no lookup is needed
  // beforehand.
  if (!DsGrid_DestroyIndex(Arg_GetInt32(args, 0))) DS_ReportBadIndex();
}

KW_BUILTIN(F_ds_grid_copy) {
  KW_NEED_ARGS(2);
  // The source index is converted before the destination is looked up. After GridArg no more
  // script code can run, as GridAt takes a ready integer, so the destination pointer is still good
  // when CopyFrom uses it.
  const int32_t sourceIndex = Arg_GetInt32(args, 1);
  CDS_Grid* destination = GridArg(args, 0);
  if (destination == nullptr) return;
  CDS_Grid* source = GridAt(sourceIndex);
  if (source == nullptr) return;
  destination->CopyFrom(source);
}

KW_BUILTIN(F_ds_grid_resize) {
  KW_NEED_ARGS(3);
  const int32_t width = Arg_GetInt32(args, 1);
  const int32_t height = Arg_GetInt32(args, 2);
  CDS_Grid* grid = GridArg(args);
  if (grid == nullptr) return;
  // Checked after the lookup, so a call with both a bad index and a bad size reports the index. On
  // a bad size the grid keeps its old size and contents.
  if (!CDS_Grid::SizeIsValid(width, height)) {
    ReportBadSize("ds_grid_resize", width, height);
    return;
  }
  grid->Resize(width, height);
}

KW_BUILTIN(F_ds_grid_width) {
  KW_NEED_ARGS(1);
  // Gives the script 0 when the index is bad; the real width replaces it only after a successful
  // lookup.
  RValue_SetReal(result, 0.0);
  if (CDS_Grid* grid = GridArg(args)) RValue_SetReal(result, grid->width);
}

KW_BUILTIN(F_ds_grid_height) {
  KW_NEED_ARGS(1);
  RValue_SetReal(result, 0.0);
  if (CDS_Grid* grid = GridArg(args)) RValue_SetReal(result, grid->height);
}

KW_BUILTIN(F_ds_grid_clear) {
  KW_NEED_ARGS(2);
  // The fill value goes in as it is, so a string stays a string.
  if (CDS_Grid* grid = GridArg(args)) grid->Clear(&args[1]);
}

KW_BUILTIN(F_ds_grid_set) {
  KW_NEED_ARGS(4);
  if (RValue* cell = CellArg(args)) RValue_Assign(cell, &args[3]);
}

KW_BUILTIN(F_ds_grid_get) {
  KW_NEED_ARGS(3);
  // If the cell is not available, result is left as the caller set it.
  if (RValue* cell = CellArg(args)) RValue_Assign(result, cell);
}

// The forms selected with the checks off: no messages, but still no access outside the grid.
KW_BUILTIN(F_ds_grid_set_unchecked) {
  KW_NEED_ARGS(4);
  const int32_t x = Arg_GetInt32(args, 1);
  const int32_t y = Arg_GetInt32(args, 2);
  // Uses the lookup directly instead of GridAt, because GridAt would report a bad index. The null
  // and bounds tests share one condition, and a failure of either just skips the write.
  CDS_Grid* grid = DsGrid_Lookup(Arg_GetInt32(args, 0));
  if (grid != nullptr && grid->Contains(x, y)) RValue_Assign(grid->Cell(x, y), &args[3]);
}

KW_BUILTIN(F_ds_grid_get_unchecked) {
  KW_NEED_ARGS(3);
  const int32_t x = Arg_GetInt32(args, 1);
  const int32_t y = Arg_GetInt32(args, 2);
  CDS_Grid* grid = DsGrid_Lookup(Arg_GetInt32(args, 0));
  // As with the checked form, a miss leaves result untouched.
  if (grid != nullptr && grid->Contains(x, y)) RValue_Assign(result, grid->Cell(x, y));
}

// Stores first and then answers with the cell, so the script gets the new value. With 5 in the
// cell and 6 as the argument, the answer is 6; F_ds_grid_set_post answers 5 for the same call.
KW_BUILTIN(F_ds_grid_set_pre) {
  KW_NEED_ARGS(4);
  if (RValue* cell = CellArg(args)) {
    RValue_Assign(cell, &args[3]);
    RValue_Assign(result, cell);
  }
}

KW_BUILTIN(F_ds_grid_set_post) {
  KW_NEED_ARGS(4);
  if (RValue* cell = CellArg(args)) {
    // The old value must be copied out before the next line overwrites the cell.
    RValue_Assign(result, cell);
    RValue_Assign(cell, &args[3]);
  }
}

// Shared by add and multiply on one cell. The bounds test and its message come from CellArg, and
// the operand in argument 3 is passed on unconverted for GridCellOp to combine with the cell.
void CellOp(GridOp op, int argc, RValue* args) {
  if (argc < 4) return;
  if (RValue* cell = CellArg(args)) GridCellOp(op, cell, &args[3]);
}

KW_BUILTIN(F_ds_grid_add) { CellOp(GRID_OP_ADD, argc, args); }
KW_BUILTIN(F_ds_grid_multiply) { CellOp(GRID_OP_MULTIPLY, argc, args); }

// Needs six arguments: the grid, four integers for two corners, and the operand in argument 5. The
// corners are passed in the order given; putting them in order or clipping them is not done here.
void RegionOp(GridOp op, int argc, RValue* args) {
  if (argc < 6) return;
  const int32_t x1 = Arg_GetInt32(args, 1), y1 = Arg_GetInt32(args, 2);
  const int32_t x2 = Arg_GetInt32(args, 3), y2 = Arg_GetInt32(args, 4);
  CDS_Grid* grid = GridArg(args);
  if (grid == nullptr) return;
  grid->Region(op, x1, y1, x2, y2, &args[5]);
}

KW_BUILTIN(F_ds_grid_set_region) { RegionOp(GRID_OP_SET, argc, args); }
KW_BUILTIN(F_ds_grid_add_region) { RegionOp(GRID_OP_ADD, argc, args); }
KW_BUILTIN(F_ds_grid_multiply_region) { RegionOp(GRID_OP_MULTIPLY, argc, args); }

// The centre and radius stay doubles, unlike the integer corners of a region, so a centre such as
// 2.5 between two cells is kept exactly. The operand is argument 4, as a disk takes one number
// fewer than a region.
void DiskOp(GridOp op, int argc, RValue* args) {
  if (argc < 5) return;
  const double x = Arg_GetReal(args, 1), y = Arg_GetReal(args, 2), r = Arg_GetReal(args, 3);
  CDS_Grid* grid = GridArg(args);
  if (grid == nullptr) return;
  grid->Disk(op, x, y, r, &args[4]);
}

KW_BUILTIN(F_ds_grid_set_disk) { DiskOp(GRID_OP_SET, argc, args); }
KW_BUILTIN(F_ds_grid_add_disk) { DiskOp(GRID_OP_ADD, argc, args); }
KW_BUILTIN(F_ds_grid_multiply_disk) { DiskOp(GRID_OP_MULTIPLY, argc, args); }

void GridRegionOp(GridOp op, int argc, RValue* args) {
  if (argc < 8) return;
  // Two grids are involved, so all seven other numbers are read before either is looked up.
  // Looking up the source afterwards converts nothing and cannot disturb the destination pointer.
  const int32_t sourceIndex = Arg_GetInt32(args, 1);
  int32_t n[6];
  // Arguments 2 to 7 fill n[0] to n[5]; with i = 5 the last of the eight arguments is read, which
  // is why the count check asks for 8.
  for (int i = 0; i < 6; ++i) n[i] = Arg_GetInt32(args, 2 + i);
  CDS_Grid* grid = GridArg(args, 0);
  if (grid == nullptr) return;
  CDS_Grid* source = GridAt(sourceIndex);
  if (source == nullptr) return;
  grid->GridRegion(op, source, n[0], n[1], n[2], n[3], n[4], n[5]);
}

KW_BUILTIN(F_ds_grid_set_grid_region) { GridRegionOp(GRID_OP_SET, argc, args); }
KW_BUILTIN(F_ds_grid_add_grid_region) { GridRegionOp(GRID_OP_ADD, argc, args); }
KW_BUILTIN(F_ds_grid_multiply_grid_region) { GridRegionOp(GRID_OP_MULTIPLY, argc, args); }

// The grid method writes the answer into result itself and also receives the built-in's name. When
// there are too few arguments or the index is bad, result is not touched here.
void RegionStat(GridStat stat, const char* name, RValue* result, int argc, RValue* args) {
  if (argc < 5) return;
  const int32_t x1 = Arg_GetInt32(args, 1), y1 = Arg_GetInt32(args, 2);
  const int32_t x2 = Arg_GetInt32(args, 3), y2 = Arg_GetInt32(args, 4);
  CDS_Grid* grid = GridArg(args);
  if (grid == nullptr) return;
  grid->RegionStat(stat, x1, y1, x2, y2, result, name);
}

KW_BUILTIN(F_ds_grid_get_sum) { RegionStat(GRID_STAT_SUM, "ds_grid_get_sum", result, argc, args); }
KW_BUILTIN(F_ds_grid_get_max) { RegionStat(GRID_STAT_MAX, "ds_grid_get_max", result, argc, args); }
KW_BUILTIN(F_ds_grid_get_min) { RegionStat(GRID_STAT_MIN, "ds_grid_get_min", result, argc, args); }
KW_BUILTIN(F_ds_grid_get_mean) { RegionStat(GRID_STAT_MEAN, "ds_grid_get_mean", result, argc, args); }

// The disk version of RegionStat: three doubles replace the four integer corners, so four
// arguments are enough.
void DiskStat(GridStat stat, const char* name, RValue* result, int argc, RValue* args) {
  if (argc < 4) return;
  const double x = Arg_GetReal(args, 1), y = Arg_GetReal(args, 2), r = Arg_GetReal(args, 3);
  CDS_Grid* grid = GridArg(args);
  if (grid == nullptr) return;
  grid->DiskStat(stat, x, y, r, result, name);
}

KW_BUILTIN(F_ds_grid_get_disk_sum) { DiskStat(GRID_STAT_SUM, "ds_grid_get_disk_sum", result, argc, args); }
KW_BUILTIN(F_ds_grid_get_disk_max) { DiskStat(GRID_STAT_MAX, "ds_grid_get_disk_max", result, argc, args); }
KW_BUILTIN(F_ds_grid_get_disk_min) { DiskStat(GRID_STAT_MIN, "ds_grid_get_disk_min", result, argc, args); }
KW_BUILTIN(F_ds_grid_get_disk_mean) { DiskStat(GRID_STAT_MEAN, "ds_grid_get_disk_mean", result, argc, args); }

// Selects what a search tells the script, so that the exists, x and y built-ins can share one
// search function.
enum class Answer { Exists, X, Y };

// A hit at column 3, row 2 answers 1, 3 or 2 depending on the kind. A miss answers 0 for Exists
// and -1 for X and Y; column 0 and row 0 are real positions, so 0 could not mean "not found"
// there.
void Report(Answer answer, bool found, int32_t x, int32_t y, RValue* result) {
  switch (answer) {
    case Answer::Exists: RValue_SetReal(result, found ? 1.0 : 0.0); return;
    case Answer::X: RValue_SetReal(result, found ? x : -1); return;
    case Answer::Y: RValue_SetReal(result, found ? y : -1); return;
  }
}

// Each built-in runs the whole search again and returns one part of it, so a script that asks for
// both x and y pays for two searches.
void RegionSearch(Answer answer, RValue* result, int argc, RValue* args) {
  if (argc < 6) return;
  const int32_t x1 = Arg_GetInt32(args, 1), y1 = Arg_GetInt32(args, 2);
  const int32_t x2 = Arg_GetInt32(args, 3), y2 = Arg_GetInt32(args, 4);
  CDS_Grid* grid = GridArg(args);
  if (grid == nullptr) return;
  int32_t x = -1, y = -1;
  // The value to look for is passed unconverted, and the position comes back through the last two
  // pointers.
  const bool found = grid->FindInRegion(x1, y1, x2, y2, &args[5], &x, &y);
  Report(answer, found, x, y, result);
}

KW_BUILTIN(F_ds_grid_value_exists) { RegionSearch(Answer::Exists, result, argc, args); }
KW_BUILTIN(F_ds_grid_value_x) { RegionSearch(Answer::X, result, argc, args); }
KW_BUILTIN(F_ds_grid_value_y) { RegionSearch(Answer::Y, result, argc, args); }

// Here cx and cy are the centre of the disk as doubles, while x and y receive the integer position
// of the cell that was found.
void DiskSearch(Answer answer, RValue* result, int argc, RValue* args) {
  if (argc < 5) return;
  const double cx = Arg_GetReal(args, 1), cy = Arg_GetReal(args, 2), r = Arg_GetReal(args, 3);
  CDS_Grid* grid = GridArg(args);
  if (grid == nullptr) return;
  int32_t x = -1, y = -1;
  const bool found = grid->FindInDisk(cx, cy, r, &args[4], &x, &y);
  Report(answer, found, x, y, result);
}

KW_BUILTIN(F_ds_grid_value_disk_exists) { DiskSearch(Answer::Exists, result, argc, args); }
KW_BUILTIN(F_ds_grid_value_disk_x) { DiskSearch(Answer::X, result, argc, args); }
KW_BUILTIN(F_ds_grid_value_disk_y) { DiskSearch(Answer::Y, result, argc, args); }

KW_BUILTIN(F_ds_grid_shuffle) {
  KW_NEED_ARGS(1);
  if (CDS_Grid* grid = GridArg(args)) grid->Shuffle();
}

KW_BUILTIN(F_ds_grid_write) {
  KW_NEED_ARGS(1);
  CDS_Grid* grid = GridArg(args);
  if (grid == nullptr) return;
  char* text = grid->WriteToString();
  // The text is handed over to result, which takes ownership; it must not be freed or used here
  // afterwards. The length is counted without the closing zero.
  RValue_SetStringTakeText(result, text, static_cast<int32_t>(std::strlen(text)));
}

KW_BUILTIN(F_ds_grid_read) {
  KW_NEED_ARGS(2);
  // The third argument is optional and the table lists only 2. Testing argc first keeps the
  // missing argument from being read, and only a value above 0 turns the flag on.
  const bool legacy = argc >= 3 && Arg_GetInt32(args, 2) > 0;
  const char* text = Arg_GetString(args, 1);
  CDS_Grid* grid = GridArg(args);
  if (grid == nullptr) return;
  grid->ReadFromString(text, legacy);
}

KW_BUILTIN(F_ds_grid_sort) {
  KW_NEED_ARGS(3);
  const int32_t column = Arg_GetInt32(args, 1);
  CDS_Grid* grid = GridArg(args);
  if (grid == nullptr) return;
  grid->Sort(column, Arg_GetBool(args, 2));
}

}  // namespace

// Works by name on functions that are already registered, so call it after
// DS_RegisterGridBuiltins, whose rows install the checking forms. Only the plain set and get are
// swapped; the _pre and _post setters go through CellArg in both modes and keep their messages.
void DS_SelectGridAccessors(bool checked) {
  AccessorChecks = checked;
  Code_Function_Replace("ds_grid_set", checked ? &F_ds_grid_set : &F_ds_grid_set_unchecked);
  Code_Function_Replace("ds_grid_get", checked ? &F_ds_grid_get : &F_ds_grid_get_unchecked);
}

namespace {

// Each row holds the script name, the function and the argument count, which should agree with the
// minimum the function or its shared helper tests. ds_grid_set and ds_grid_get must keep these
// names, because DS_SelectGridAccessors finds them by text.
const BuiltinRow kRows[] = {
    {"ds_grid_create", F_ds_grid_create, 2},
    {"ds_grid_destroy", F_ds_grid_destroy, 1},
    {"ds_grid_copy", F_ds_grid_copy, 2},
    {"ds_grid_resize", F_ds_grid_resize, 3},
    {"ds_grid_width", F_ds_grid_width, 1},
    {"ds_grid_height", F_ds_grid_height, 1},
    {"ds_grid_clear", F_ds_grid_clear, 2},
    {"ds_grid_set", F_ds_grid_set, 4},
    {"ds_grid_set_pre", F_ds_grid_set_pre, 4},
    {"ds_grid_set_post", F_ds_grid_set_post, 4},
    {"ds_grid_add", F_ds_grid_add, 4},
    {"ds_grid_multiply", F_ds_grid_multiply, 4},
    {"ds_grid_set_region", F_ds_grid_set_region, 6},
    {"ds_grid_add_region", F_ds_grid_add_region, 6},
    {"ds_grid_multiply_region", F_ds_grid_multiply_region, 6},
    {"ds_grid_set_disk", F_ds_grid_set_disk, 5},
    {"ds_grid_add_disk", F_ds_grid_add_disk, 5},
    {"ds_grid_multiply_disk", F_ds_grid_multiply_disk, 5},
    {"ds_grid_set_grid_region", F_ds_grid_set_grid_region, 8},
    {"ds_grid_add_grid_region", F_ds_grid_add_grid_region, 8},
    {"ds_grid_multiply_grid_region", F_ds_grid_multiply_grid_region, 8},
    {"ds_grid_get", F_ds_grid_get, 3},
    {"ds_grid_get_sum", F_ds_grid_get_sum, 5},
    {"ds_grid_get_max", F_ds_grid_get_max, 5},
    {"ds_grid_get_min", F_ds_grid_get_min, 5},
    {"ds_grid_get_mean", F_ds_grid_get_mean, 5},
    {"ds_grid_get_disk_sum", F_ds_grid_get_disk_sum, 4},
    {"ds_grid_get_disk_max", F_ds_grid_get_disk_max, 4},
    {"ds_grid_get_disk_min", F_ds_grid_get_disk_min, 4},
    {"ds_grid_get_disk_mean", F_ds_grid_get_disk_mean, 4},
    {"ds_grid_value_exists", F_ds_grid_value_exists, 6},
    {"ds_grid_value_x", F_ds_grid_value_x, 6},
    {"ds_grid_value_y", F_ds_grid_value_y, 6},
    {"ds_grid_value_disk_exists", F_ds_grid_value_disk_exists, 5},
    {"ds_grid_value_disk_x", F_ds_grid_value_disk_x, 5},
    {"ds_grid_value_disk_y", F_ds_grid_value_disk_y, 5},
    {"ds_grid_shuffle", F_ds_grid_shuffle, 1},
    {"ds_grid_write", F_ds_grid_write, 1},
    {"ds_grid_read", F_ds_grid_read, 2},
    {"ds_grid_sort", F_ds_grid_sort, 3},
};

}  // namespace

// Installs the checking get and set regardless of AccessorChecks, which is neither read nor
// changed here.
void DS_RegisterGridBuiltins() {
  RegisterBuiltinRows(kRows);
}
