#include "runner/Function/Function_Matrix.h"

#include <cmath>
#include <cstring>

#include "runner/Code/Arguments.h"
#include "runner/Code/CountedArray.h"
#include "runner/Code/Error.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Code/ValueConvert.h"
#include "runner/Graphics/CullBounds.h"
#include "runner/Graphics_API/Matrix.h"
#include "runner/Graphics_API/StateManager.h"
#include "runner/Support/GameFile.h"

namespace {

constexpr float kDegToRad = 0.017453292f;
constexpr int kStackTop = 50;

struct ScriptMatrixState {
  float stack[kStackTop + 1][16];
  int top = 0;
  float planes[6][4];
};
ScriptMatrixState g_Matrices;

bool IsArray(const RValue* v) { return (v->kind & 0xFFFFFF) == VALUE_ARRAY && v->pArray != nullptr; }

// The first row of an array, or null when it is missing.
const ArrayRow* FirstRow(const RValue* v) {
  if (!IsArray(v) || v->pArray->rowCount < 1) return nullptr;
  return &v->pArray->rows[0];
}

// 16 elements of the first row as floats; false when the row is missing or not 16 long.
bool ReadMatrix(const RValue* v, float out[16]) {
  const ArrayRow* row = FirstRow(v);
  if (row == nullptr || row->length != 16) return false;
  for (int i = 0; i < 16; ++i) out[i] = static_cast<float>(RValue_ToReal(&row->items[i]));
  return true;
}

KW_BUILTIN(F_MatrixBuildIdentity) {
  float m[16];
  Matrix_SetIdentity(m);
  RValue_SetRealArray(result, m, 16);
}

KW_BUILTIN(F_MatrixBuild) {
  if (argc != 9) {
    Error_ReportRuntime("Illegal argument count or type", true);
    return;
  }
  float v[9];
  for (int i = 0; i < 9; ++i) v[i] = Arg_GetFloat(args, i);
  float m[16];
  Matrix_Build(m, v[0], v[1], v[2], v[3] * kDegToRad, v[4] * kDegToRad, v[5] * kDegToRad, v[6], v[7], v[8]);
  RValue_SetRealArray(result, m, 16);
}

KW_BUILTIN(F_MatrixBuildLookAt) {
  KW_NEED_ARGS(9);
  const float eye[3] = {Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), Arg_GetFloat(args, 2)};
  const float to[3] = {Arg_GetFloat(args, 3), Arg_GetFloat(args, 4), Arg_GetFloat(args, 5)};
  const float up[3] = {Arg_GetFloat(args, 6), Arg_GetFloat(args, 7), Arg_GetFloat(args, 8)};
  float m[16];
  Matrix_BuildLookAt(m, eye, to, up);
  RValue_SetRealArray(result, m, 16);
}

KW_BUILTIN(F_MatrixBuildOrtho) {
  KW_NEED_ARGS(4);
  float m[16];
  Matrix_BuildOrtho(m, Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), Arg_GetFloat(args, 2), Arg_GetFloat(args, 3));
  RValue_SetRealArray(result, m, 16);
}

KW_BUILTIN(F_MatrixBuildPerspective) {
  KW_NEED_ARGS(4);
  const float w = Arg_GetFloat(args, 0), h = Arg_GetFloat(args, 1);
  if (w == 0.0f || h == 0.0f) {
    Error_ReportRuntime("matrix_build_projection_perspective() - can't have width or height of zero", true);
    return;
  }
  float m[16];
  Matrix_BuildPerspective(m, w, h, Arg_GetFloat(args, 2), Arg_GetFloat(args, 3));
  RValue_SetRealArray(result, m, 16);
}

KW_BUILTIN(F_MatrixBuildPerspectiveFov) {
  KW_NEED_ARGS(4);
  const float fov = Arg_GetFloat(args, 0), aspect = Arg_GetFloat(args, 1);
  if (fov == 0.0f || aspect == 0.0f) {
    Error_ReportRuntime("matrix_build_projection_perspective_fov() - can't have fov or aspect of zero", true);
    return;
  }
  float m[16];
  Matrix_BuildPerspectiveFov(m, fov * kDegToRad, aspect, Arg_GetFloat(args, 2), Arg_GetFloat(args, 3));
  RValue_SetRealArray(result, m, 16);
}

// Script type numbers: 0 view, 1 projection, 2 world (the renderer's own numbering).
bool MatrixType(RValue* args, int* type) {
  *type = Arg_GetInt32(args, 0);
  if (*type < 0 || *type > 2) {
    Error_ReportRuntime("Illegal matrix type", true);
    return false;
  }
  return true;
}

KW_BUILTIN(F_MatrixGet) {
  KW_NEED_ARGS(1);
  int type = 0;
  if (!MatrixType(args, &type)) return;
  float m[16];
  GR_GetMatrix(type, m);
  RValue_SetRealArray(result, m, 16);
}

KW_BUILTIN(F_MatrixSet) {
  KW_NEED_ARGS(2);
  int type = 0;
  if (!MatrixType(args, &type)) return;
  float m[16];
  if (!ReadMatrix(&args[1], m)) {
    Error_ReportRuntime("Illegal matrix", true);
    return;
  }
  GR_SetMatrix(type, m);
  if (type == kMatrixWorld) GR_InvalidateCullBounds();
}

KW_BUILTIN(F_MatrixMultiply) {
  if (argc != 2) {
    VM_Error("Illegal argument count expected 2 got %d", argc);
    return;
  }
  if (!IsArray(&args[0]) || !IsArray(&args[1])) {
    VM_Error("Illegal argument type expected array");
    return;
  }
  float a[16], b[16];
  if (!ReadMatrix(&args[0], a) || !ReadMatrix(&args[1], b)) {
    VM_Error("Illegal matrix expected array with 16 elements");
    return;
  }
  float out[16];
  Matrix_Multiply(a, b, out);
  RValue_SetRealArray(result, out, 16);
}

// A first row shorter than 16 values is read only as far as it goes; the missing elements count
// as those of the identity, so a translation-only row of 12..14 is never read past its end.
KW_BUILTIN(F_MatrixTransformVertex) {
  KW_NEED_ARGS(4);
  if (!IsArray(&args[0])) {
    Error_ReportRuntime("Illegal argument type", true);
    return;
  }
  float m[16];
  Matrix_SetIdentity(m);
  const ArrayRow* row = FirstRow(&args[0]);
  const int n = row != nullptr ? (row->length < 16 ? row->length : 16) : 0;
  for (int i = 0; i < n; ++i) m[i] = static_cast<float>(RValue_ToReal(&row->items[i]));
  const float in[3] = {Arg_GetFloat(args, 1), Arg_GetFloat(args, 2), Arg_GetFloat(args, 3)};
  float out[3];
  Matrix_TransformPoint(m, in, out);
  RValue_SetRealArray(result, out, 3);
}

KW_BUILTIN(F_MatrixStackClear) {
  g_Matrices.top = 0;
  Matrix_SetIdentity(g_Matrices.stack[0]);
}

KW_BUILTIN(F_MatrixStackIsEmpty) { RValue_SetReal(result, g_Matrices.top == 0 ? 1.0 : 0.0); }

KW_BUILTIN(F_MatrixStackPush) {
  if (g_Matrices.top >= kStackTop) {
    Error_ReportRuntime("matrix_stack_push() - stack is full", true);
    return;
  }
  const float* below = g_Matrices.stack[g_Matrices.top];
  if (argc >= 1) {
    if (!IsArray(&args[0])) {
      Error_ReportRuntime("matrix_stack_push() - argument must be matrix", false);
      return;
    }
    float m[16];
    if (!ReadMatrix(&args[0], m)) {
      Error_ReportRuntime("matrix_stack_multiply() - matrix not valid", true);
      return;
    }
    Matrix_Multiply(m, below, g_Matrices.stack[g_Matrices.top + 1]);
  } else {
    std::memcpy(g_Matrices.stack[g_Matrices.top + 1], below, sizeof g_Matrices.stack[0]);
  }
  ++g_Matrices.top;
}

KW_BUILTIN(F_MatrixStackPop) {
  if (g_Matrices.top > 0)
    --g_Matrices.top;
  else
    Matrix_SetIdentity(g_Matrices.stack[0]);
}

KW_BUILTIN(F_MatrixStackSet) {
  if (argc != 1 || !IsArray(&args[0])) {
    Error_ReportRuntime("matrix_stack_set() - expects matrix", false);
    return;
  }
  float m[16];
  if (!ReadMatrix(&args[0], m)) {
    Error_ReportRuntime("matrix_stack_set() - Illegal matrix", true);
    return;
  }
  std::memcpy(g_Matrices.stack[g_Matrices.top], m, sizeof m);
}

KW_BUILTIN(F_MatrixStackTop) { RValue_SetRealArray(result, g_Matrices.stack[g_Matrices.top], 16); }

KW_BUILTIN(F_FrustumBuild) {
  float view[16], proj[16], m[16];
  GR_GetMatrix(kMatrixView, view);
  GR_GetMatrix(kMatrixProjection, proj);
  Matrix_Multiply(view, proj, m);
  auto column = [&](int j, float c[4]) {
    c[0] = m[j], c[1] = m[4 + j], c[2] = m[8 + j], c[3] = m[12 + j];
  };
  float c0[4], c1[4], c2[4], c3[4];
  column(0, c0), column(1, c1), column(2, c2), column(3, c3);
  for (int k = 0; k < 4; ++k) {
    g_Matrices.planes[0][k] = c0[k] + c3[k];
    g_Matrices.planes[1][k] = c3[k] - c0[k];
    g_Matrices.planes[2][k] = c3[k] - c1[k];
    g_Matrices.planes[3][k] = c1[k] + c3[k];
    g_Matrices.planes[4][k] = c2[k];
    g_Matrices.planes[5][k] = c3[k] - c2[k];
  }
  for (auto& p : g_Matrices.planes) {
    const float len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    if (len == 0.0f) continue;  // a degenerate plane stays as built rather than turning into NaN
    for (float& v : p) v /= len;
  }
  RValue_SetReal(result, 0.0);
}

KW_BUILTIN(F_FrustumTestSphere) {
  KW_NEED_ARGS(4);
  const float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1), z = Arg_GetFloat(args, 2),
              r = Arg_GetFloat(args, 3);
  for (const auto& p : g_Matrices.planes) {
    if (p[0] * x + p[1] * y + p[2] * z + p[3] + r < 0.0f) {
      RValue_SetReal(result, 0.0);
      return;
    }
  }
  RValue_SetReal(result, 1.0);
}

const BuiltinRow kMatrixRows[] = {
    {"matrix_get", F_MatrixGet, 1},
    {"matrix_set", F_MatrixSet, 2},
    {"matrix_build_identity", F_MatrixBuildIdentity, 0},
    {"matrix_build", F_MatrixBuild, 9},
    {"matrix_build_lookat", F_MatrixBuildLookAt, 9},
    {"matrix_build_projection_ortho", F_MatrixBuildOrtho, 4},
    {"matrix_build_projection_perspective", F_MatrixBuildPerspective, 4},
    {"matrix_build_projection_perspective_fov", F_MatrixBuildPerspectiveFov, 4},
    {"matrix_multiply", F_MatrixMultiply, 2},
    {"matrix_transform_vertex", F_MatrixTransformVertex, 4},
    {"frustum_build", F_FrustumBuild, 0},
    {"frustum_test_sphere", F_FrustumTestSphere, 4},
};

const BuiltinRow kStackRows[] = {
    {"matrix_stack_clear", F_MatrixStackClear, 0},   {"matrix_stack_is_empty", F_MatrixStackIsEmpty, 0},
    {"matrix_stack_push", F_MatrixStackPush, -1},    {"matrix_stack_pop", F_MatrixStackPop, 0},
    {"matrix_stack_set", F_MatrixStackSet, 1},       {"matrix_stack_top", F_MatrixStackTop, 0},
};

}  // namespace

void Matrix_ResetScriptState() {
  g_Matrices.top = 0;
  for (auto& m : g_Matrices.stack) Matrix_SetIdentity(m);
  for (auto& p : g_Matrices.planes) p[0] = p[1] = p[2] = -99999.0f, p[3] = 0.0f;
}

void Matrix_RegisterBuiltins() {
  Matrix_ResetScriptState();
  RegisterBuiltinRows(kMatrixRows);
  if (g_GameFile.secondGeneration) RegisterBuiltinRows(kStackRows);
}
