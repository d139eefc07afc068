#include "runner/Function/Function_Path.h"

#include "runner/Code/Arguments.h"
#include "runner/Code/Error.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Path/PathClass.h"
#include "runner/Path/PathTable.h"

namespace {

// Take the path only after converting the other arguments: an object's valueOf is script code
// that may delete the path.
CPathClass* PathArg(RValue* args) { return Path_Get(Arg_GetInt32(args, 0)); }

// ---- creating, copying and deleting ----------------------------------------------------------------

KW_BUILTIN(F_path_add) { RValue_SetReal(result, Path_AddNew()); }

KW_BUILTIN(F_path_duplicate) {
  KW_NEED_ARGS(1);
  const int32_t index = Arg_GetInt32(args, 0);
  // The check comes first so that an unknown index raises an error and returns 0, without reaching
  // Path_Duplicate.
  if (!Path_Exists(index)) {
    Error_ReportRuntime("Trying to duplicate non-existing path.", false);
    RValue_SetReal(result, 0);
    return;
  }
  RValue_SetReal(result, Path_Duplicate(index));
}

KW_BUILTIN(F_path_assign) {
  KW_NEED_ARGS(2);
  // Path_Assign does its own checking, and one message covers whatever made it return false.
  if (!Path_Assign(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1))) Error_ReportRuntime("Error assigning a path.", false);
}

KW_BUILTIN(F_path_append) {
  KW_NEED_ARGS(2);
  // Both read before either is taken: an object's valueOf may delete a path.
  const int32_t targetIndex = Arg_GetInt32(args, 0);
  const int32_t sourceIndex = Arg_GetInt32(args, 1);
  CPathClass* target = Path_Get(targetIndex);
  CPathClass* source = Path_Get(sourceIndex);
  // The two tests are independent, so a call with both paths missing raises two errors. Append
  // runs only when both exist; one path may be given twice, as nothing here prevents it.
  if (target == nullptr) Error_ReportRuntime("Appending to non-existing path.", false);
  if (source == nullptr) Error_ReportRuntime("Appending a non-existing path.", false);
  if (target != nullptr && source != nullptr) target->Append(source);
}

KW_BUILTIN(F_path_delete) {
  KW_NEED_ARGS(1);
  const int32_t index = Arg_GetInt32(args, 0);
  // The index is kept in a local, so the existence test and the deletion work on the same
  // converted value.
  if (!Path_Exists(index)) {
    Error_ReportRuntime("Trying to delete non-existing path.", false);
    RValue_SetReal(result, 0);
    return;
  }
  RValue_SetReal(result, Path_Delete(index) ? 1 : 0);
}

KW_BUILTIN(F_path_exists) {
  KW_NEED_ARGS(1);
  RValue_SetReal(result, Path_Exists(Arg_GetInt32(args, 0)) ? 1 : 0);
}

// ---- editing -------------------------------------------------------------------------------------

KW_BUILTIN(F_path_add_point) {
  KW_NEED_ARGS(4);
  const float x = Arg_GetFloat(args, 1), y = Arg_GetFloat(args, 2), speed = Arg_GetFloat(args, 3);
  // An unknown path is skipped silently here and in the other editing calls. The declaration
  // inside the if keeps the pointer from being used outside the test.
  if (CPathClass* p = PathArg(args)) p->AddPoint(x, y, speed);
}

KW_BUILTIN(F_path_insert_point) {
  KW_NEED_ARGS(5);
  // The point index is passed on as given, with no range check here; the path object receives
  // negative and too large values too.
  const int32_t n = Arg_GetInt32(args, 1);
  const float x = Arg_GetFloat(args, 2), y = Arg_GetFloat(args, 3), speed = Arg_GetFloat(args, 4);
  if (CPathClass* p = PathArg(args)) p->InsertPoint(n, x, y, speed);
}

KW_BUILTIN(F_path_change_point) {
  KW_NEED_ARGS(5);
  const int32_t n = Arg_GetInt32(args, 1);
  const float x = Arg_GetFloat(args, 2), y = Arg_GetFloat(args, 3), speed = Arg_GetFloat(args, 4);
  // Replaces position and speed together, so a script that wants to change one of them has to pass
  // the others again.
  if (CPathClass* p = PathArg(args)) p->ChangePoint(n, x, y, speed);
}

KW_BUILTIN(F_path_delete_point) {
  KW_NEED_ARGS(2);
  const int32_t n = Arg_GetInt32(args, 1);
  if (CPathClass* p = PathArg(args)) p->DeletePoint(n);
}

KW_BUILTIN(F_path_clear_points) {
  KW_NEED_ARGS(1);
  if (CPathClass* p = PathArg(args)) p->ClearPoints();
}

KW_BUILTIN(F_path_set_kind) {
  KW_NEED_ARGS(2);
  const int32_t kind = Arg_GetInt32(args, 1);
  // The kind is handed over as a plain integer, without being limited to known values at this
  // level.
  if (CPathClass* p = PathArg(args)) p->SetKind(kind);
}

KW_BUILTIN(F_path_set_closed) {
  KW_NEED_ARGS(2);
  if (CPathClass* p = PathArg(args)) p->SetClosed(Arg_GetBool(args, 1));
}

KW_BUILTIN(F_path_set_precision) {
  KW_NEED_ARGS(2);
  const int32_t precision = Arg_GetInt32(args, 1);
  // Passed on unchecked as well; path_get_precision is the way for a script to see what the path
  // kept.
  if (CPathClass* p = PathArg(args)) p->SetPrecision(precision);
}

// ---- transforming ----------------------------------------------------------------------------------

KW_BUILTIN(F_path_reverse) {
  KW_NEED_ARGS(1);
  // Reverse, Mirror and Flip change the stored path itself. A script that still needs the original
  // must call path_duplicate first.
  if (CPathClass* p = PathArg(args)) p->Reverse();
}

KW_BUILTIN(F_path_mirror) {
  KW_NEED_ARGS(1);
  if (CPathClass* p = PathArg(args)) p->Mirror();
}

KW_BUILTIN(F_path_flip) {
  KW_NEED_ARGS(1);
  if (CPathClass* p = PathArg(args)) p->Flip();
}

KW_BUILTIN(F_path_rotate) {
  KW_NEED_ARGS(2);
  const float angle = Arg_GetFloat(args, 1);
  // The angle is passed on as given, with no conversion of units here.
  if (CPathClass* p = PathArg(args)) p->Rotate(angle);
}

KW_BUILTIN(F_path_rescale) {
  KW_NEED_ARGS(3);
  const float xs = Arg_GetFloat(args, 1), ys = Arg_GetFloat(args, 2);
  // The two scales are separate, so a path can be stretched along one axis alone: with xs 2 and ys
  // 1, only the horizontal scale is other than 1.
  if (CPathClass* p = PathArg(args)) p->Rescale(xs, ys);
}

KW_BUILTIN(F_path_shift) {
  KW_NEED_ARGS(3);
  const float dx = Arg_GetFloat(args, 1), dy = Arg_GetFloat(args, 2);
  if (CPathClass* p = PathArg(args)) p->Shift(dx, dy);
}

// ---- queries ---------------------------------------------------------------------------------------

KW_BUILTIN(F_path_get_name) {
  KW_NEED_ARGS(1);
  // Works on the index and not on a path pointer, so the answer for an unknown index is left to
  // Path_GetName.
  RValue_SetString(result, Path_GetName(Arg_GetInt32(args, 0)));
}

// Queries of one path: the answer for an existing path, else `missing`.
template <double (*Query)(const CPathClass&), int kMissing>
void PathQuery(RValue* result, CInstance*, CInstance*, int argc, RValue* args) {
  KW_NEED_ARGS(1);
  const CPathClass* p = PathArg(args);
  RValue_SetReal(result, p != nullptr ? Query(*p) : kMissing);
}

// These five wrappers give the getters one common signature, a path in and a double out, which
// PathQuery needs for its template argument.
double Length(const CPathClass& p) { return p.GetLength(); }
double Kind(const CPathClass& p) { return p.GetKind(); }
double Closed(const CPathClass& p) { return p.GetClosed() ? 1 : 0; }
double Precision(const CPathClass& p) { return p.GetPrecision(); }
double Number(const CPathClass& p) { return p.GetPointCount(); }

// Queries with a second argument (a point index or a position).
enum class Part { kX, kY, kSpeed };
// One body for the x, y and speed of a control point, chosen at compile time. This form takes a
// whole point index; PointAt takes a fractional position along the path.
template <Part kPart>
void ControlPoint(RValue* result, CInstance*, CInstance*, int argc, RValue* args) {
  KW_NEED_ARGS(2);
  const int32_t n = Arg_GetInt32(args, 1);
  const CPathClass* p = PathArg(args);
  // Returns -1 for an unknown path. That is also a possible coordinate, so a script that must be
  // sure should ask path_exists first.
  if (p == nullptr) {
    RValue_SetReal(result, -1);
    return;
  }
  const PathControlPoint q = p->GetPoint(n);
  RValue_SetReal(result, kPart == Part::kX ? q.x : (kPart == Part::kY ? q.y : q.speed));
}

// The same shape as ControlPoint, but the argument is read as a float: as an integer, a position
// such as 0.5 would lose its fraction.
template <Part kPart>
void PointAt(RValue* result, CInstance*, CInstance*, int argc, RValue* args) {
  KW_NEED_ARGS(2);
  const float position = Arg_GetFloat(args, 1);
  const CPathClass* p = PathArg(args);
  if (p == nullptr) {
    RValue_SetReal(result, -1);
    return;
  }
  const PathControlPoint q = p->GetPointAt(position);
  RValue_SetReal(result, kPart == Part::kX ? q.x : (kPart == Part::kY ? q.y : q.speed));
}

KW_BUILTIN(F_path_get_time) {
  KW_NEED_ARGS(2);
  const float position = Arg_GetFloat(args, 1);
  const CPathClass* p = PathArg(args);
  // Scales the path's total time by the position: with a GetTime of 200, position 0.25 gives 50.
  // The position is not limited, so 2 would give 400. An unknown path gives -1.
  RValue_SetReal(result, p != nullptr ? position * p->GetTime() : -1.0f);
}

// path_name is a second name for path_get_name. The template instances stand directly in the rows,
// so a new point query needs only a Part value, its case in the two templates and a row.
const BuiltinRow kRows[] = {
    {"path_add", F_path_add, 0},
    {"path_duplicate", F_path_duplicate, 1},
    {"path_assign", F_path_assign, 2},
    {"path_append", F_path_append, 2},
    {"path_delete", F_path_delete, 1},
    {"path_exists", F_path_exists, 1},
    {"path_add_point", F_path_add_point, 4},
    {"path_insert_point", F_path_insert_point, 5},
    {"path_change_point", F_path_change_point, 5},
    {"path_delete_point", F_path_delete_point, 2},
    {"path_clear_points", F_path_clear_points, 1},
    {"path_set_kind", F_path_set_kind, 2},
    {"path_set_closed", F_path_set_closed, 2},
    {"path_set_precision", F_path_set_precision, 2},
    {"path_reverse", F_path_reverse, 1},
    {"path_mirror", F_path_mirror, 1},
    {"path_flip", F_path_flip, 1},
    {"path_rotate", F_path_rotate, 2},
    {"path_rescale", F_path_rescale, 3},
    {"path_shift", F_path_shift, 3},
    {"path_get_name", F_path_get_name, 1},
    {"path_name", F_path_get_name, 1},
    {"path_get_length", PathQuery<Length, -1>, 1},
    {"path_get_kind", PathQuery<Kind, -1>, 1},
    {"path_get_closed", PathQuery<Closed, 0>, 1},
    {"path_get_precision", PathQuery<Precision, -1>, 1},
    {"path_get_number", PathQuery<Number, -1>, 1},
    {"path_get_point_x", ControlPoint<Part::kX>, 2},
    {"path_get_point_y", ControlPoint<Part::kY>, 2},
    {"path_get_point_speed", ControlPoint<Part::kSpeed>, 2},
    {"path_get_x", PointAt<Part::kX>, 2},
    {"path_get_y", PointAt<Part::kY>, 2},
    {"path_get_speed", PointAt<Part::kSpeed>, 2},
    {"path_get_time", F_path_get_time, 2},
};

}  // namespace

// Unlike the object and particle tables, the path rows do not depend on the game's version.
void PathResource_RegisterBuiltins() { RegisterBuiltinRows(kRows); }
