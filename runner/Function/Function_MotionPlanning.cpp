/*
 * Script-facing layer of motion planning: each built-in converts its script arguments and hands
 * them to an MPGrid_ or MotionPlan_ function, which does the real work. The grid calls address a
 * grid by the number mp_grid_create returned and need no instance. The step and linear or
 * potential path calls act for self, which must first pass Variable_AsInstance. Planners that fill
 * a path get it from TargetPath, after their other arguments are converted. Success goes back to
 * the script as 1 or 0.
 */
#include "runner/Function/Function_MotionPlanning.h"

#include "runner/Code/Arguments.h"
#include "runner/Code/Error.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Code/Variable_Registry.h"
#include "runner/Motion/MotionGrid.h"
#include "runner/Motion/MotionPlan.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/PerformEvent.h"
#include "runner/Path/PathClass.h"
#include "runner/Path/PathTable.h"

namespace {

// Passed as the object by the calls that take a flag in place of an object; the flag then travels
// beside it. The _object variants pass the script's own object number and a fixed true instead.
constexpr int32_t kAll = -3;

// Scripts receive a truth value as a real, so planner results go through here rather than being
// stored as a bool.
void Bool(RValue* result, bool b) { RValue_SetReal(result, b ? 1.0 : 0.0); }

// The path a planner writes into; null after reporting when it does not exist. Looked up only after
// every other argument is converted: an object's valueOf is script code that may delete the path.
CPathClass* TargetPath(int32_t index) {
  CPathClass* path = Path_Get(index);
  if (path == nullptr) Error_ReportRuntime("Trying to assign to a non-existing path.", false);
  return path;
}

// The new grid's index is returned as a real; the script passes it back as the first argument of
// the other grid calls, except mp_grid_path, which also takes a path second.
KW_BUILTIN(F_mp_grid_create) {
  KW_NEED_ARGS(6);
  RValue_SetReal(result, MPGrid_Create(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2),
                                       Arg_GetInt32(args, 3), Arg_GetInt32(args, 4), Arg_GetInt32(args, 5)));
}

KW_BUILTIN(F_mp_grid_destroy) {
  KW_NEED_ARGS(1);
  MPGrid_Destroy(Arg_GetInt32(args, 0));
}

KW_BUILTIN(F_mp_grid_clear_all) {
  KW_NEED_ARGS(1);
  MPGrid_ClearAll(Arg_GetInt32(args, 0));
}

KW_BUILTIN(F_mp_grid_clear_cell) {
  KW_NEED_ARGS(3);
  MPGrid_ClearCell(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2));
}

KW_BUILTIN(F_mp_grid_clear_rectangle) {
  KW_NEED_ARGS(5);
  MPGrid_ClearRectangle(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), Arg_GetInt32(args, 3),
                        Arg_GetInt32(args, 4));
}

KW_BUILTIN(F_mp_grid_add_cell) {
  KW_NEED_ARGS(3);
  MPGrid_AddCell(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2));
}

// Returns the cell's stored number unchanged, not reduced to 1 or 0 as the planners' answers are.
KW_BUILTIN(F_mp_grid_get_cell) {
  KW_NEED_ARGS(3);
  RValue_SetReal(result, MPGrid_GetCell(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2)));
}

KW_BUILTIN(F_mp_grid_add_rectangle) {
  KW_NEED_ARGS(5);
  MPGrid_AddRectangle(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), Arg_GetInt32(args, 3),
                      Arg_GetInt32(args, 4));
}

// Arguments are converted once, before the walk starts, so no conversion can run script code while
// the iterator is in use. Self goes to the iterator as it came, without Variable_AsInstance,
// because nothing here is moved on its behalf.
KW_BUILTIN(F_mp_grid_add_instances) {
  KW_NEED_ARGS(3);
  const int32_t grid = Arg_GetInt32(args, 0);
  const int32_t obj = Arg_GetInt32(args, 1);
  const bool precise = Arg_GetBool(args, 2);
  InstanceIterator it;
  it.Init(obj, self, other, false);
  // The comma expression advances first and then reads, so c is the iterator's current instance at
  // each test and null ends the loop.
  for (CInstance* c = it.Current(); c != nullptr; it.Next(), c = it.Current()) {
    // An instance that is no longer alive can still turn up in the walk; it is skipped so that it
    // leaves no obstacle in the grid.
    if (c->Alive()) MPGrid_AddInstance(grid, c, precise);
  }
}

// Start and goal are whole numbers here, unlike the float targets of the linear and potential
// planners. With a non-existing path the error is reported and result is left untouched, so no 0
// is written.
KW_BUILTIN(F_mp_grid_path) {
  KW_NEED_ARGS(7);
  const int32_t pathIndex = Arg_GetInt32(args, 1);
  const int32_t grid = Arg_GetInt32(args, 0), xs = Arg_GetInt32(args, 2), ys = Arg_GetInt32(args, 3);
  const int32_t xg = Arg_GetInt32(args, 4), yg = Arg_GetInt32(args, 5);
  const bool diagonal = Arg_GetBool(args, 6);
  CPathClass* path = TargetPath(pathIndex);
  if (path == nullptr) return;
  Bool(result, MPGrid_FindPath(grid, path, xs, ys, xg, yg, diagonal));
}

KW_BUILTIN(F_mp_grid_draw) {
  KW_NEED_ARGS(1);
  MPGrid_Draw(Arg_GetInt32(args, 0));
}

KW_BUILTIN(F_mp_grid_to_ds_grid) {
  KW_NEED_ARGS(2);
  MPGrid_ToDsGrid(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1));
}

// The global object (room creation code, the game-end scripts) or a plain object (with) as self is
// no instance: there is nothing to step.
KW_BUILTIN(F_mp_linear_step) {
  // When self is no instance the call leaves before converting the remaining arguments and without
  // writing result.
  KW_NEED_ARGS(4);
  self = Variable_AsInstance(self);
  if (self == nullptr) return;
  Bool(result, MotionPlan_LinearStep(self, Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), Arg_GetFloat(args, 2), kAll,
                                     Arg_GetBool(args, 3)));
}

// The fourth argument is an object number here, where mp_linear_step reads a flag.
KW_BUILTIN(F_mp_linear_step_object) {
  KW_NEED_ARGS(4);
  self = Variable_AsInstance(self);
  if (self == nullptr) return;
  Bool(result, MotionPlan_LinearStep(self, Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), Arg_GetFloat(args, 2),
                                     Arg_GetInt32(args, 3), true));
}

// A null self is not rejected at once: the arguments are still converted and the path looked up,
// so a missing path is reported even when there is no instance to plan for. Only then does either
// null end the call, with result unwritten.
KW_BUILTIN(F_mp_linear_path) {
  KW_NEED_ARGS(5);
  self = Variable_AsInstance(self);
  const int32_t pathIndex = Arg_GetInt32(args, 0);
  const float x = Arg_GetFloat(args, 1), y = Arg_GetFloat(args, 2), step = Arg_GetFloat(args, 3);
  const bool checkAll = Arg_GetBool(args, 4);
  CPathClass* path = TargetPath(pathIndex);
  if (path == nullptr || self == nullptr) return;
  Bool(result, MotionPlan_LinearPath(self, path, x, y, step, kAll, checkAll));
}

// Same order as mp_linear_path, with the last argument naming the object to avoid.
KW_BUILTIN(F_mp_linear_path_object) {
  KW_NEED_ARGS(5);
  self = Variable_AsInstance(self);
  const int32_t pathIndex = Arg_GetInt32(args, 0);
  const float x = Arg_GetFloat(args, 1), y = Arg_GetFloat(args, 2), step = Arg_GetFloat(args, 3);
  const int32_t obj = Arg_GetInt32(args, 4);
  CPathClass* path = TargetPath(pathIndex);
  if (path == nullptr || self == nullptr) return;
  Bool(result, MotionPlan_LinearPath(self, path, x, y, step, obj, true));
}

// Takes no self and writes no result: the values go to the planner module, not to an instance.
KW_BUILTIN(F_mp_potential_settings) {
  KW_NEED_ARGS(4);
  MotionPlan_SetPotentialSettings(Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), Arg_GetFloat(args, 2),
                                  Arg_GetBool(args, 3));
}

KW_BUILTIN(F_mp_potential_step) {
  KW_NEED_ARGS(4);
  self = Variable_AsInstance(self);
  if (self == nullptr) return;
  Bool(result, MotionPlan_PotentialStep(self, Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), Arg_GetFloat(args, 2),
                                        kAll, Arg_GetBool(args, 3)));
}

KW_BUILTIN(F_mp_potential_step_object) {
  KW_NEED_ARGS(4);
  self = Variable_AsInstance(self);
  if (self == nullptr) return;
  Bool(result, MotionPlan_PotentialStep(self, Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), Arg_GetFloat(args, 2),
                                        Arg_GetInt32(args, 3), true));
}

// Has one argument more than the linear version: factor sits between step and the flag, which
// moves the flag to index 5. The path is still looked up last.
KW_BUILTIN(F_mp_potential_path) {
  KW_NEED_ARGS(6);
  self = Variable_AsInstance(self);
  const int32_t pathIndex = Arg_GetInt32(args, 0);
  const float x = Arg_GetFloat(args, 1), y = Arg_GetFloat(args, 2), step = Arg_GetFloat(args, 3);
  const float factor = Arg_GetFloat(args, 4);
  const bool checkAll = Arg_GetBool(args, 5);
  CPathClass* path = TargetPath(pathIndex);
  if (path == nullptr || self == nullptr) return;
  Bool(result, MotionPlan_PotentialPath(self, path, x, y, step, factor, kAll, checkAll));
}

KW_BUILTIN(F_mp_potential_path_object) {
  KW_NEED_ARGS(6);
  self = Variable_AsInstance(self);
  const int32_t pathIndex = Arg_GetInt32(args, 0);
  const float x = Arg_GetFloat(args, 1), y = Arg_GetFloat(args, 2), step = Arg_GetFloat(args, 3);
  const float factor = Arg_GetFloat(args, 4);
  const int32_t obj = Arg_GetInt32(args, 5);
  CPathClass* path = TargetPath(pathIndex);
  if (path == nullptr || self == nullptr) return;
  Bool(result, MotionPlan_PotentialPath(self, path, x, y, step, factor, obj, true));
}

// The number in each row matches the KW_NEED_ARGS count of its function; change both together.
// Rows are registered in table order, so inserting or moving one shifts those after it.
const BuiltinRow kRows[] = {
    {"mp_grid_create", F_mp_grid_create, 6},
    {"mp_grid_destroy", F_mp_grid_destroy, 1},
    {"mp_grid_clear_all", F_mp_grid_clear_all, 1},
    {"mp_grid_clear_cell", F_mp_grid_clear_cell, 3},
    {"mp_grid_clear_rectangle", F_mp_grid_clear_rectangle, 5},
    {"mp_grid_add_cell", F_mp_grid_add_cell, 3},
    {"mp_grid_get_cell", F_mp_grid_get_cell, 3},
    {"mp_grid_add_rectangle", F_mp_grid_add_rectangle, 5},
    {"mp_grid_add_instances", F_mp_grid_add_instances, 3},
    {"mp_grid_path", F_mp_grid_path, 7},
    {"mp_grid_draw", F_mp_grid_draw, 1},
    {"mp_grid_to_ds_grid", F_mp_grid_to_ds_grid, 2},
    {"mp_linear_step", F_mp_linear_step, 4},
    {"mp_linear_step_object", F_mp_linear_step_object, 4},
    {"mp_linear_path", F_mp_linear_path, 5},
    {"mp_linear_path_object", F_mp_linear_path_object, 5},
    {"mp_potential_settings", F_mp_potential_settings, 4},
    {"mp_potential_step", F_mp_potential_step, 4},
    {"mp_potential_step_object", F_mp_potential_step_object, 4},
    {"mp_potential_path", F_mp_potential_path, 6},
    {"mp_potential_path_object", F_mp_potential_path_object, 6},
};

}  // namespace

void MotionPlanning_RegisterBuiltins() { RegisterBuiltinRows(kRows); }
