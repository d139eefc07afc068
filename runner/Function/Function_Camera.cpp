#include "runner/Function/Function_Camera.h"

#include "runner/Code/Arguments.h"
#include "runner/Code/Error.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Graphics/Camera.h"

namespace {

void SetResultMatrix(RValue* result, const float* m) {
  RValue_SetNewArray(result);
  for (int i = 15; i >= 0; --i) {
    RValue item;
    RValue_InitUnset(&item);
    RValue_SetReal(&item, static_cast<double>(m[i]));
    RValue_ArraySetElement(result, &item, i);
  }
}

// Each camera built-in answers -1 unless it finds its camera; a wrong count is shown by name.
bool Count(int argc, int want, const char* message) {
  if (argc == want) return true;
  Error_Show(message, false);
  return false;
}

KW_BUILTIN(F_CameraCreate) {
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
  CCamera* c = CameraManager_Create();
  c->viewX = Arg_GetFloat(args, 0), c->viewY = Arg_GetFloat(args, 1);
  c->viewWidth = Arg_GetFloat(args, 2), c->viewHeight = Arg_GetFloat(args, 3);
  c->angle = argc > 4 ? Arg_GetFloat(args, 4) : 0.0f;
  c->target = argc > 5 ? Arg_GetInt32(args, 5) : -1;
  c->speedX = argc > 6 ? Arg_GetFloat(args, 6) : -1.0f;
  c->speedY = argc > 7 ? Arg_GetFloat(args, 7) : -1.0f;
  c->borderX = argc > 8 ? Arg_GetFloat(args, 8) : 0.0f;
  c->borderY = argc > 9 ? Arg_GetFloat(args, 9) : 0.0f;
  Camera_Rebuild(c);
  RValue_SetReal(result, c->id);
}

KW_BUILTIN(F_CameraDestroy) {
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
  const CCamera* c = Camera_GetActive();
  RValue_SetReal(result, c != nullptr ? c->id : -1);
}

KW_BUILTIN(F_CameraGetDefault) {
  const int32_t id = Camera_GetDefaultId();
  RValue_SetReal(result, CameraManager_Find(id) != nullptr ? id : -1);
}

KW_BUILTIN(F_CameraGetViewMat) {
  RValue_SetReal(result, -1);
  if (!Count(argc, 1, "camera_get_view_mat() - wrong number of arguments")) return;
  CCamera* c = CameraManager_Find(Arg_GetInt32(args, 0));
  if (c == nullptr) return;
  if (c->dirty) Camera_Rebuild(c);
  SetResultMatrix(result, c->viewMat);
}

KW_BUILTIN(F_CameraGetProjMat) {
  RValue_SetReal(result, -1);
  if (!Count(argc, 1, "camera_get_proj_mat() - wrong number of arguments")) return;
  CCamera* c = CameraManager_Find(Arg_GetInt32(args, 0));
  if (c == nullptr) return;
  if (c->dirty) Camera_Rebuild(c);
  float m[16];
  Camera_GetFlippedProjection(c, m);
  SetResultMatrix(result, m);
}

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
  CCamera* c = CameraManager_Find(Arg_GetInt32(args, 0));
  if (c == nullptr) return;
  c->viewX = Arg_GetFloat(args, 1), c->viewY = Arg_GetFloat(args, 2);
  c->dirty = true;
}

KW_BUILTIN(F_CameraSetViewSize) {
  RValue_SetReal(result, -1);
  if (!Count(argc, 3, "camera_set_view_size() - wrong number of arguments")) return;
  CCamera* c = CameraManager_Find(Arg_GetInt32(args, 0));
  if (c == nullptr) return;
  c->viewWidth = Arg_GetFloat(args, 1), c->viewHeight = Arg_GetFloat(args, 2);
  c->dirty = true;
}

KW_BUILTIN(F_CameraSetViewAngle) {
  RValue_SetReal(result, -1);
  if (!Count(argc, 2, "camera_set_view_angle() - wrong number of arguments")) return;
  CCamera* c = CameraManager_Find(Arg_GetInt32(args, 0));
  if (c == nullptr) return;
  c->angle = Arg_GetFloat(args, 1);
  c->dirty = true;
}

const BuiltinRow kRows[] = {
    {"camera_create", F_CameraCreate, 0},
    {"camera_create_view", F_CameraCreateView, -1},
    {"camera_destroy", F_CameraDestroy, 1},
    {"camera_apply", F_CameraApply, 1},
    {"camera_get_active", F_CameraGetActive, 0},
    {"camera_get_default", F_CameraGetDefault, 0},
    {"camera_set_view_pos", F_CameraSetViewPos, 3},
    {"camera_set_view_size", F_CameraSetViewSize, 3},
    {"camera_set_view_angle", F_CameraSetViewAngle, 2},
    {"camera_get_view_mat", F_CameraGetViewMat, 1},
    {"camera_get_proj_mat", F_CameraGetProjMat, 1},
    {"camera_get_view_x", F_CameraGetViewX, 1},
    {"camera_get_view_y", F_CameraGetViewY, 1},
    {"camera_get_view_width", F_CameraGetViewWidth, 1},
    {"camera_get_view_height", F_CameraGetViewHeight, 1},
    {"camera_get_view_angle", F_CameraGetViewAngle, 1},
};

}  // namespace

void Camera_RegisterBuiltins() { RegisterBuiltinRows(kRows); }
