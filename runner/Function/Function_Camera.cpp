/*
 * Lets scripts create, change and read cameras by id, and reach the view variables through
 * functions. A camera call typically puts -1 in the result, checks its argument count, converts
 * its arguments, looks the camera up and then touches it. Changes to position, size or angle just
 * mark the camera dirty, and the matrices are rebuilt when a matrix call next needs them. Small
 * templates taking a member pointer serve the calls that differ only in the field they use. The
 * view calls hold no state here: they go through the getters and setters of the built-in
 * variables.
 */
#include "runner/Function/Function_Camera.h"

#include <cstdio>

#include "runner/Code/Arguments.h"
#include "runner/Code/CountedArray.h"
#include "runner/Code/Error.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Code/ValueConvert.h"
#include "runner/Code/Variable_Registry.h"
#include "runner/Graphics/Camera.h"

namespace {

// Each camera built-in answers -1 unless it finds its camera; a wrong count is shown by name.
bool Count(int argc, int want, const char* message) {
  // The match has to be exact, so surplus arguments are refused like missing ones. The caller
  // returns at once on false, leaving the -1 it has already stored as the answer.
  if (argc == want) return true;
  Error_Show(message, false);
  return false;
}

KW_BUILTIN(F_CameraCreate) {
  // Stored first so that the early return below needs no result of its own; the new id replaces it
  // on success.
  RValue_SetReal(result, -1);
  if (argc != 0) {
    Error_Show("camera_create() - doesn't take any arguments", false);
    return;
  }
  RValue_SetReal(result, CameraManager_Create()->id);
}

KW_BUILTIN(F_CameraCreateView) {
  RValue_SetReal(result, -1);
  if (argc < 4) {
    Error_Show("camera_create_view() - must have at least 4 arguments", false);
    return;
  }
  // Every argument before the camera exists: an object's valueOf is script code, and a
  // camera_destroy there would free the new camera under us.
  const float viewX = Arg_GetFloat(args, 0), viewY = Arg_GetFloat(args, 1);
  const float viewWidth = Arg_GetFloat(args, 2), viewHeight = Arg_GetFloat(args, 3);
  // Arguments from the fifth on are optional, each tested by its own position. A call with six
  // therefore sets the angle and target, and keeps -1 for both speeds and 0 for both borders.
  const float angle = argc > 4 ? Arg_GetFloat(args, 4) : 0.0f;
  const int32_t target = argc > 5 ? Arg_GetInt32(args, 5) : -1;
  const float speedX = argc > 6 ? Arg_GetFloat(args, 6) : -1.0f;
  const float speedY = argc > 7 ? Arg_GetFloat(args, 7) : -1.0f;
  const float borderX = argc > 8 ? Arg_GetFloat(args, 8) : 0.0f;
  const float borderY = argc > 9 ? Arg_GetFloat(args, 9) : 0.0f;
  CCamera* c = CameraManager_Create();
  c->viewX = viewX, c->viewY = viewY;
  c->viewWidth = viewWidth, c->viewHeight = viewHeight;
  c->angle = angle;
  c->target = target;
  c->speedX = speedX, c->speedY = speedY;
  c->borderX = borderX, c->borderY = borderY;
  // The matrices are built here at once, after every field is filled in, rather than by marking
  // the camera dirty as the setters do.
  Camera_Rebuild(c);
  RValue_SetReal(result, c->id);
}

KW_BUILTIN(F_CameraDestroy) {
  // Nothing replaces this value later, so the script gets -1 whether or not the id named a camera.
  RValue_SetReal(result, -1);
  if (!Count(argc, 1, "camera_destroy() - wrong number of arguments")) return;
  CameraManager_Destroy(Arg_GetInt32(args, 0));
}

KW_BUILTIN(F_CameraApply) {
  RValue_SetReal(result, -1);
  if (!Count(argc, 1, "camera_apply() - wrong number of arguments")) return;
  Camera_Apply(CameraManager_Find(Arg_GetInt32(args, 0)));
}

KW_BUILTIN(F_CameraGetActive) {
  // No active camera is an ordinary case and answers -1.
  const CCamera* c = Camera_GetActive();
  RValue_SetReal(result, c != nullptr ? c->id : -1);
}

KW_BUILTIN(F_CameraGetDefault) {
  const int32_t id = Camera_GetDefaultId();
  // The default is kept as an id, not a pointer, so it is looked up again here. An id that no
  // longer finds a camera is reported as -1.
  RValue_SetReal(result, CameraManager_Find(id) != nullptr ? id : -1);
}

KW_BUILTIN(F_CameraGetViewMat) {
  RValue_SetReal(result, -1);
  if (!Count(argc, 1, "camera_get_view_mat() - wrong number of arguments")) return;
  CCamera* c = CameraManager_Find(Arg_GetInt32(args, 0));
  if (c == nullptr) return;
  // Setters leave the matrices stale, so a pending change is worked in before they are read.
  // Without this a script would get the matrix from before its last camera_set_view_pos.
  if (c->dirty) Camera_Rebuild(c);
  RValue_SetRealArray(result, c->viewMat, 16);
}

KW_BUILTIN(F_CameraGetProjMat) {
  RValue_SetReal(result, -1);
  if (!Count(argc, 1, "camera_get_proj_mat() - wrong number of arguments")) return;
  CCamera* c = CameraManager_Find(Arg_GetInt32(args, 0));
  if (c == nullptr) return;
  if (c->dirty) Camera_Rebuild(c);
  float m[16];
  // The script receives the flipped form, written to a local array, and not the projection as the
  // camera holds it. The dirty test above has to come first because the flipped matrix is derived
  // from the camera's current state.
  Camera_GetFlippedProjection(c, m);
  RValue_SetRealArray(result, m, 16);
}

// Reads one float field, chosen at compile time by the member pointer. The dirty flag does not
// matter here: the setters write the fields directly, and only the matrices lag behind.
template <float CCamera::*Field>
void GetField(RValue* result, int argc, RValue* args, const char* message) {
  RValue_SetReal(result, -1);
  if (!Count(argc, 1, message)) return;
  const CCamera* c = CameraManager_Find(Arg_GetInt32(args, 0));
  if (c != nullptr) RValue_SetReal(result, c->*Field);
}

KW_BUILTIN(F_CameraGetViewX) { GetField<&CCamera::viewX>(result, argc, args, "camera_get_view_x() - wrong number of arguments"); }
KW_BUILTIN(F_CameraGetViewY) { GetField<&CCamera::viewY>(result, argc, args, "camera_get_view_y() - wrong number of arguments"); }
KW_BUILTIN(F_CameraGetViewWidth) {
  GetField<&CCamera::viewWidth>(result, argc, args, "camera_get_view_width() - wrong number of arguments");
}
KW_BUILTIN(F_CameraGetViewHeight) {
  GetField<&CCamera::viewHeight>(result, argc, args, "camera_get_view_height() - wrong number of arguments");
}
KW_BUILTIN(F_CameraGetViewAngle) {
  GetField<&CCamera::angle>(result, argc, args, "camera_get_view_angle() - wrong number of arguments");
}

KW_BUILTIN(F_CameraSetViewPos) {
  RValue_SetReal(result, -1);
  if (!Count(argc, 3, "camera_set_view_pos() - wrong number of arguments")) return;
  // The numbers are converted before the camera is looked up. Conversion can run script code, and
  // a camera destroyed there would leave an earlier pointer dangling. The other setters that take
  // numbers keep the same order.
  const float x = Arg_GetFloat(args, 1), y = Arg_GetFloat(args, 2);
  CCamera* c = CameraManager_Find(Arg_GetInt32(args, 0));
  if (c == nullptr) return;
  c->viewX = x, c->viewY = y;
  // Several changes in a row cost one rebuild, done when a matrix is next needed.
  c->dirty = true;
}

KW_BUILTIN(F_CameraSetViewSize) {
  RValue_SetReal(result, -1);
  if (!Count(argc, 3, "camera_set_view_size() - wrong number of arguments")) return;
  const float w = Arg_GetFloat(args, 1), h = Arg_GetFloat(args, 2);
  CCamera* c = CameraManager_Find(Arg_GetInt32(args, 0));
  if (c == nullptr) return;
  c->viewWidth = w, c->viewHeight = h;
  c->dirty = true;
}

KW_BUILTIN(F_CameraSetViewAngle) {
  RValue_SetReal(result, -1);
  if (!Count(argc, 2, "camera_set_view_angle() - wrong number of arguments")) return;
  // Read ahead of the lookup for the same reason as in camera_set_view_pos.
  const float angle = Arg_GetFloat(args, 1);
  CCamera* c = CameraManager_Find(Arg_GetInt32(args, 0));
  if (c == nullptr) return;
  c->angle = angle;
  c->dirty = true;
}

// The count is not checked, and the result stays undefined.
KW_BUILTIN(F_CameraSetDefault) {
  KW_NEED_ARGS(1);
  const int32_t id = Arg_GetInt32(args, 0);
  // An id that finds no camera is ignored, and the former default stays in force.
  if (CameraManager_Find(id) != nullptr) Camera_SetDefaultId(id);
}

// The mask drops the top eight bits of the kind before comparing. The pointer is tested too, so a
// caller can follow pArray after a true answer.
bool IsArray(const RValue* v) { return (v->kind & 0xFFFFFF) == VALUE_ARRAY && v->pArray != nullptr; }

// Sets one of the camera's matrices from the first row of an array of 16 numbers.
void SetMatrix(RValue* result, int argc, RValue* args, const char* name, void (*set)(CCamera*, const float*)) {
  RValue_SetReal(result, -1);
  // One buffer serves all three messages in turn, and snprintf cuts a longer text off at its size.
  char text[96];
  std::snprintf(text, sizeof text, "%s() - wrong number of arguments", name);
  if (!Count(argc, 2, text)) return;
  CCamera* c = CameraManager_Find(Arg_GetInt32(args, 0));
  // An unknown camera ends the call quietly with -1, before the array is examined, so a bad array
  // is reported only for a camera that exists.
  if (c == nullptr) return;
  if (!IsArray(&args[1])) {
    std::snprintf(text, sizeof text, "%s() - array invalid (has it been created properly?)", name);
    Error_ReportRuntime(text, false);
    return;
  }
  // An empty array has no first row: too short like any other.
  const CountedArray* array = args[1].pArray;
  // The row count is tested first, and the short circuit keeps rows[0] from being read when there
  // is no row. The length must be exactly 16: both 15 and 17 are refused. Further rows are
  // ignored.
  if (array->rowCount < 1 || array->rows[0].length != 16) {
    std::snprintf(text, sizeof text, "%s() - must be 16 entries in array", name);
    Error_ReportRuntime(text, false);
    return;
  }
  const ArrayRow& row = array->rows[0];
  float m[16];
  // All sixteen numbers are gathered in a local array first, so the camera receives a complete
  // matrix in one call. Each is narrowed from double to float.
  for (int i = 0; i < 16; ++i) m[i] = static_cast<float>(RValue_ToReal(&row.items[i]));
  // Pending field changes are worked in before the new matrix is stored. Left for later, that
  // rebuild could write over the matrix the script has just set.
  if (c->dirty) Camera_Rebuild(c);
  set(c, m);
}

// These two differ in the name shown in messages and in the function that stores the matrix.
KW_BUILTIN(F_CameraSetViewMat) { SetMatrix(result, argc, args, "camera_set_view_mat", Camera_SetViewMat); }
KW_BUILTIN(F_CameraSetProjMat) { SetMatrix(result, argc, args, "camera_set_proj_mat", Camera_SetProjMat); }

// Stores one int32 field, which may be a script or the follow target. The camera is not marked
// dirty, because these values do not feed the matrices directly.
template <int32_t CCamera::*Field>
void SetScript(RValue* result, int argc, RValue* args, const char* message) {
  RValue_SetReal(result, -1);
  if (!Count(argc, 2, message)) return;
  // The value is converted before the lookup, so no script code can run between finding the camera
  // and writing to it.
  const int32_t value = Arg_GetInt32(args, 1);
  CCamera* c = CameraManager_Find(Arg_GetInt32(args, 0));
  if (c != nullptr) c->*Field = value;
}

KW_BUILTIN(F_CameraSetUpdateScript) {
  SetScript<&CCamera::updateScript>(result, argc, args, "camera_set_update_script() - wrong number of arguments");
}
KW_BUILTIN(F_CameraSetBeginScript) {
  SetScript<&CCamera::beginScript>(result, argc, args, "camera_set_begin_script() - wrong number of arguments");
}
KW_BUILTIN(F_CameraSetEndScript) {
  SetScript<&CCamera::endScript>(result, argc, args, "camera_set_end_script() - wrong number of arguments");
}
KW_BUILTIN(F_CameraSetViewTarget) {
  SetScript<&CCamera::target>(result, argc, args, "camera_set_view_target() - wrong number of arguments");
}

// Follow settings: the next update reads them, the matrices stay as they are.
template <float CCamera::*First, float CCamera::*Second>
void SetPair(RValue* result, int argc, RValue* args, const char* message) {
  RValue_SetReal(result, -1);
  if (!Count(argc, 3, message)) return;
  // Both values are converted before the lookup, and both fields are written together or not at
  // all.
  const float first = Arg_GetFloat(args, 1), second = Arg_GetFloat(args, 2);
  CCamera* c = CameraManager_Find(Arg_GetInt32(args, 0));
  if (c == nullptr) return;
  c->*First = first;
  c->*Second = second;
}

KW_BUILTIN(F_CameraSetViewSpeed) {
  SetPair<&CCamera::speedX, &CCamera::speedY>(result, argc, args, "camera_set_view_speed() - wrong number of arguments");
}
KW_BUILTIN(F_CameraSetViewBorder) {
  SetPair<&CCamera::borderX, &CCamera::borderY>(result, argc, args,
                                                "camera_set_view_border() - wrong number of arguments");
}

// The counterpart of GetField for int32 fields. It is separate because the member pointer's type
// is part of the template parameter.
template <int32_t CCamera::*Field>
void GetInt(RValue* result, int argc, RValue* args, const char* message) {
  RValue_SetReal(result, -1);
  if (!Count(argc, 1, message)) return;
  const CCamera* c = CameraManager_Find(Arg_GetInt32(args, 0));
  if (c != nullptr) RValue_SetReal(result, c->*Field);
}

KW_BUILTIN(F_CameraGetUpdateScript) {
  // An answer of -1 can also be the field's own stored value, so it does not by itself prove that
  // the camera is missing.
  GetInt<&CCamera::updateScript>(result, argc, args, "camera_get_update_script() - wrong number of arguments");
}
KW_BUILTIN(F_CameraGetBeginScript) {
  GetInt<&CCamera::beginScript>(result, argc, args, "camera_get_begin_script() - wrong number of arguments");
}
KW_BUILTIN(F_CameraGetEndScript) {
  GetInt<&CCamera::endScript>(result, argc, args, "camera_get_end_script() - wrong number of arguments");
}
KW_BUILTIN(F_CameraGetViewTarget) {
  GetInt<&CCamera::target>(result, argc, args, "camera_get_view_target() - wrong number of arguments");
}
KW_BUILTIN(F_CameraGetViewSpeedX) {
  GetField<&CCamera::speedX>(result, argc, args, "camera_get_view_speed_x() - wrong number of arguments");
}
KW_BUILTIN(F_CameraGetViewSpeedY) {
  GetField<&CCamera::speedY>(result, argc, args, "camera_get_view_speed_y() - wrong number of arguments");
}
KW_BUILTIN(F_CameraGetViewBorderX) {
  GetField<&CCamera::borderX>(result, argc, args, "camera_get_view_border_x() - wrong number of arguments");
}
KW_BUILTIN(F_CameraGetViewBorderY) {
  GetField<&CCamera::borderY>(result, argc, args, "camera_get_view_border_y() - wrong number of arguments");
}

// ---- views: the elements of the view built-in variables (an index outside 0..7 reads view 0) ----

void ViewGet(RValue* result, int argc, RValue* args, const char* variable) {
  // A call without an index, or a variable that has no getter, leaves the result as the caller
  // passed it in.
  if (argc < 1) return;
  const BuiltinVariableEntry* e = BuiltinVariable_Entry(BuiltinVariable_Find(variable));
  if (e == nullptr || e->getter == nullptr) return;
  // The view index is handed on as the array index, so the variable's own getter decides what an
  // index out of range means.
  e->getter(nullptr, Arg_GetInt32(args, 0), result);
}

void ViewSet(int argc, RValue* args, const char* variable) {
  // The setter takes an RValue, so the second argument is converted to a real and wrapped in a
  // local one. A variable without a setter is left alone, and the script is told nothing.
  if (argc < 2) return;
  const BuiltinVariableEntry* e = BuiltinVariable_Entry(BuiltinVariable_Find(variable));
  if (e == nullptr || e->setter == nullptr) return;
  RValue value;
  RValue_InitUnset(&value);
  // Whatever kind of number the script passed, the setter sees a real: view_set_visible with true
  // arrives as 1.0.
  RValue_SetReal(&value, Arg_GetReal(args, 1));
  e->setter(nullptr, Arg_GetInt32(args, 0), &value);
}

KW_BUILTIN(F_ViewGetCamera) { ViewGet(result, argc, args, "view_camera"); }
KW_BUILTIN(F_ViewGetVisible) { ViewGet(result, argc, args, "view_visible"); }
KW_BUILTIN(F_ViewGetXport) { ViewGet(result, argc, args, "view_xport"); }
KW_BUILTIN(F_ViewGetYport) { ViewGet(result, argc, args, "view_yport"); }
KW_BUILTIN(F_ViewGetWport) { ViewGet(result, argc, args, "view_wport"); }
KW_BUILTIN(F_ViewGetHport) { ViewGet(result, argc, args, "view_hport"); }
KW_BUILTIN(F_ViewGetSurfaceId) { ViewGet(result, argc, args, "view_surface_id"); }
KW_BUILTIN(F_ViewSetCamera) { ViewSet(argc, args, "view_camera"); }
KW_BUILTIN(F_ViewSetVisible) { ViewSet(argc, args, "view_visible"); }
KW_BUILTIN(F_ViewSetXport) { ViewSet(argc, args, "view_xport"); }
KW_BUILTIN(F_ViewSetYport) { ViewSet(argc, args, "view_yport"); }
KW_BUILTIN(F_ViewSetWport) { ViewSet(argc, args, "view_wport"); }
KW_BUILTIN(F_ViewSetHport) { ViewSet(argc, args, "view_hport"); }
KW_BUILTIN(F_ViewSetSurfaceId) { ViewSet(argc, args, "view_surface_id"); }

// Each row ties a script name to its function and an argument count. For camera_create_view the 4
// is the minimum, as the function reads up to ten.
const BuiltinRow kRows[] = {
    {"camera_create", F_CameraCreate, 0},
    {"camera_create_view", F_CameraCreateView, 4},
    {"camera_destroy", F_CameraDestroy, 1},
    {"camera_apply", F_CameraApply, 1},
    {"camera_get_active", F_CameraGetActive, 0},
    {"camera_get_default", F_CameraGetDefault, 0},
    {"camera_set_default", F_CameraSetDefault, 1},
    {"camera_set_view_mat", F_CameraSetViewMat, 2},
    {"camera_set_proj_mat", F_CameraSetProjMat, 2},
    {"camera_set_update_script", F_CameraSetUpdateScript, 2},
    {"camera_set_begin_script", F_CameraSetBeginScript, 2},
    {"camera_set_end_script", F_CameraSetEndScript, 2},
    {"camera_set_view_pos", F_CameraSetViewPos, 3},
    {"camera_set_view_size", F_CameraSetViewSize, 3},
    {"camera_set_view_speed", F_CameraSetViewSpeed, 3},
    {"camera_set_view_border", F_CameraSetViewBorder, 3},
    {"camera_set_view_angle", F_CameraSetViewAngle, 2},
    {"camera_set_view_target", F_CameraSetViewTarget, 2},
    {"camera_get_view_mat", F_CameraGetViewMat, 1},
    {"camera_get_proj_mat", F_CameraGetProjMat, 1},
    {"camera_get_update_script", F_CameraGetUpdateScript, 1},
    {"camera_get_begin_script", F_CameraGetBeginScript, 1},
    {"camera_get_end_script", F_CameraGetEndScript, 1},
    {"camera_get_view_x", F_CameraGetViewX, 1},
    {"camera_get_view_y", F_CameraGetViewY, 1},
    {"camera_get_view_width", F_CameraGetViewWidth, 1},
    {"camera_get_view_height", F_CameraGetViewHeight, 1},
    {"camera_get_view_speed_x", F_CameraGetViewSpeedX, 1},
    {"camera_get_view_speed_y", F_CameraGetViewSpeedY, 1},
    {"camera_get_view_border_x", F_CameraGetViewBorderX, 1},
    {"camera_get_view_border_y", F_CameraGetViewBorderY, 1},
    {"camera_get_view_angle", F_CameraGetViewAngle, 1},
    {"camera_get_view_target", F_CameraGetViewTarget, 1},
    {"view_get_camera", F_ViewGetCamera, 1},
    {"view_get_visible", F_ViewGetVisible, 1},
    {"view_get_xport", F_ViewGetXport, 1},
    {"view_get_yport", F_ViewGetYport, 1},
    {"view_get_wport", F_ViewGetWport, 1},
    {"view_get_hport", F_ViewGetHport, 1},
    {"view_get_surface_id", F_ViewGetSurfaceId, 1},
    {"view_set_camera", F_ViewSetCamera, 2},
    {"view_set_visible", F_ViewSetVisible, 2},
    {"view_set_xport", F_ViewSetXport, 2},
    {"view_set_yport", F_ViewSetYport, 2},
    {"view_set_wport", F_ViewSetWport, 2},
    {"view_set_hport", F_ViewSetHport, 2},
    {"view_set_surface_id", F_ViewSetSurfaceId, 2},
};

}  // namespace

void Camera_RegisterBuiltins() { RegisterBuiltinRows(kRows); }
