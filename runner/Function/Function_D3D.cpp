// The d3d family (first-generation games) and the draw_light family (second-generation games):
// 3-D mode and switches, fog, draw depth, projections, the world transform and its stack, lights.
#include <cmath>

#include "runner/Code/Arguments.h"
#include "runner/Code/CountedArray.h"
#include "runner/Code/Error.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Function/Function_Draw.h"
#include "runner/Graphics/D3D.h"
#include "runner/Graphics_API/Matrix.h"
#include "runner/Graphics_API/RenderState.h"

namespace {

// Used by the light setters that refuse an index: both define calls and the enable call.
// draw_light_get words its own messages instead.
constexpr const char* kLightIndexError = "Light index out of range - must be between 0 and 7 (inclusive)";

// Shorthand for returning a number from a built-in; integer and 1/0 answers are widened to double
// here.
void Real(RValue* result, double d) { RValue_SetReal(result, d); }
// Reads argument i, counted from 0, as a float. It does not look at the argument count, so a
// caller has to make sure that i is below it first.
float F(RValue* args, int i) { return Arg_GetFloat(args, i); }

// The answer is 1 in both the start and the end call. It is a constant and says nothing about
// whether the mode really changed.
KW_BUILTIN(F_D3DStart) {
  GR_Set3DMode(true);
  Real(result, 1);
}
KW_BUILTIN(F_D3DEnd) {
  GR_Set3DMode(false);
  Real(result, 1);
}
KW_BUILTIN(F_D3DSetHidden) {
  KW_NEED_ARGS(1);
  GR_SetZTest(Arg_GetBool(args, 0));
}
KW_BUILTIN(F_D3DSetPerspective) {
  KW_NEED_ARGS(1);
  GR_SetPerspective(Arg_GetBool(args, 0));
}
KW_BUILTIN(F_D3DSetZWriteEnable) {
  KW_NEED_ARGS(1);
  GR_SetZWrite(Arg_GetBool(args, 0));
}
KW_BUILTIN(F_D3DSetCulling) {
  KW_NEED_ARGS(1);
  GR_SetCulling(Arg_GetBool(args, 0));
}
KW_BUILTIN(F_D3DSetShading) {
  KW_NEED_ARGS(1);
  GR_SetShading(Arg_GetBool(args, 0));
}
KW_BUILTIN(F_D3DSetLighting) {
  KW_NEED_ARGS(1);
  GR_Light_SetLighting(Arg_GetBool(args, 0));
}
// Reads the switch back from the light table and turns it into a plain 1 or 0 for the script.
KW_BUILTIN(F_DrawGetLighting) { Real(result, GR_GetLightTable().lighting ? 1 : 0); }

KW_BUILTIN(F_D3DSetFog) {
  KW_NEED_ARGS(4);
  const double colour = Arg_GetReal(args, 1);
  // NaN and infinities become 0 before the range test. Finite values go to the nearest whole
  // number, with halves going to the even one in the default rounding mode, so 2.5 gives 2.
  const double rounded = std::isfinite(colour) ? std::nearbyint(colour) : 0.0;
  // Accepts the signed and the unsigned 32-bit range, because a colour may arrive in either form.
  // The step through int64_t is needed: converting a negative double straight to uint32_t is
  // undefined. So -1 and 4294967295 both give 0xFFFFFFFF, while 4294967296 is out of range and
  // gives 0.
  const uint32_t packed =
      rounded >= -2147483648.0 && rounded <= 4294967295.0 ? static_cast<uint32_t>(static_cast<int64_t>(rounded)) : 0u;
  GR_SetFog(Arg_GetBool(args, 0), packed, Arg_GetInt32(args, 2), Arg_GetInt32(args, 3));
}

KW_BUILTIN(F_D3DSetDepth) {
  KW_NEED_ARGS(1);
  GR_SetDrawDepth(F(args, 0));
}

// Reads three consecutive arguments starting at position at. The caller's argument check must
// cover at + 2.
void ReadVec3(RValue* args, int at, float out[3]) {
  for (int k = 0; k < 3; ++k) out[k] = F(args, at + k);
}

// The nine arguments are three triples: 0 to 2 fill from, 3 to 5 fill to, and 6 to 8 fill up.
KW_BUILTIN(F_D3DSetProjection) {
  KW_NEED_ARGS(9);
  float from[3], to[3], up[3];
  ReadVec3(args, 0, from);
  ReadVec3(args, 3, to);
  ReadVec3(args, 6, up);
  GR_SetProjection(from, to, up);
}
// Takes the same three triples as the plain projection, then passes arguments 9 to 12 on as four
// further floats in script order.
KW_BUILTIN(F_D3DSetProjectionExt) {
  KW_NEED_ARGS(13);
  float from[3], to[3], up[3];
  ReadVec3(args, 0, from);
  ReadVec3(args, 3, to);
  ReadVec3(args, 6, up);
  GR_SetProjectionExt(from, to, up, F(args, 9), F(args, 10), F(args, 11), F(args, 12));
}
KW_BUILTIN(F_D3DSetProjectionOrtho) {
  KW_NEED_ARGS(5);
  GR_SetProjectionOrtho(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4));
}
KW_BUILTIN(F_D3DSetProjectionPerspective) {
  KW_NEED_ARGS(5);
  GR_SetProjectionPerspective(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4));
}

// ---- the world transform --------------------------------------------------------------------

void Translation(RValue* args, float m[16]) {
  // Starting from identity matters: the builders get an uninitialised array, and just three of its
  // sixteen elements are written below. An offset of (5, 0, 2) ends up as m[12] = 5, m[13] = 0,
  // m[14] = 2.
  Matrix_SetIdentity(m);
  m[12] = F(args, 0);
  m[13] = F(args, 1);
  m[14] = F(args, 2);
}
void Scaling(RValue* args, float m[16]) {
  // The factors replace the first three diagonal elements and the fourth, m[15], keeps its 1. A
  // factor of 0 flattens that axis, after which the matrix has no inverse.
  Matrix_SetIdentity(m);
  m[0] = F(args, 0);
  m[5] = F(args, 1);
  m[10] = F(args, 2);
}
void RotationX(RValue* args, float m[16]) { Matrix_BuildRotationX(m, F(args, 0)); }
void RotationY(RValue* args, float m[16]) { Matrix_BuildRotationY(m, F(args, 0)); }
void RotationZ(RValue* args, float m[16]) { Matrix_BuildRotationZ(m, F(args, 0)); }
// The axis builder turns the other way: the negated angle keeps the sense of the x, y, z ones.
void RotationAxis(RValue* args, float m[16]) {
  float axis[3] = {F(args, 0), F(args, 1), F(args, 2)};
  Matrix_BuildRotationAxis(m, axis, -F(args, 3));
}

// Turns a matrix builder into a built-in. N is the number of arguments that Build reads; Build
// does not check it, so N has to agree with the builder, as in RotationAxis with 4 (three for the
// axis, one for the angle). The table row repeats the same number.
template <void (*Build)(RValue*, float*), int N>
KW_BUILTIN(F_TransformSet) {
  KW_NEED_ARGS(N);
  float m[16];
  Build(args, m);
  GR_Transform_Set(m);
}
// Same steps as F_TransformSet, except that the finished matrix goes to GR_Transform_Add. Each
// builder is therefore written once and serves both a set and an add name.
template <void (*Build)(RValue*, float*), int N>
KW_BUILTIN(F_TransformAdd) {
  KW_NEED_ARGS(N);
  float m[16];
  Build(args, m);
  GR_Transform_Add(m);
}

KW_BUILTIN(F_TransformSetIdentity) {
  float m[16];
  Matrix_SetIdentity(m);
  GR_Transform_Set(m);
}

KW_BUILTIN(F_TransformVertex) {
  KW_NEED_ARGS(3);
  const float in[3] = {F(args, 0), F(args, 1), F(args, 2)};
  float out[3];
  GR_Transform_Vertex(in, out);
  // The result array is built from doubles, so the three floats are widened first.
  const double values[3] = {out[0], out[1], out[2]};
  RValue_SetRealArray(result, values, 3);
}

// The one stack call without an answer: it leaves result as it was, while the others return 1 or 0
// from the bool they get.
KW_BUILTIN(F_TransformStackClear) { GR_TransformStack_Clear(); }
KW_BUILTIN(F_TransformStackEmpty) { Real(result, GR_TransformStack_Empty() ? 1 : 0); }
KW_BUILTIN(F_TransformStackPush) { Real(result, GR_TransformStack_Push() ? 1 : 0); }
KW_BUILTIN(F_TransformStackPop) { Real(result, GR_TransformStack_Pop() ? 1 : 0); }
KW_BUILTIN(F_TransformStackTop) { Real(result, GR_TransformStack_Top() ? 1 : 0); }
KW_BUILTIN(F_TransformStackDiscard) { Real(result, GR_TransformStack_Discard() ? 1 : 0); }

// ---- lights -----------------------------------------------------------------------------------

KW_BUILTIN(F_LightDefineDirection) {
  KW_NEED_ARGS(5);
  // The index is not tested here. A false return from the light call is what raises the index
  // error, so the valid range is kept in one place.
  if (!GR_Light_DefineDirection(Arg_GetInt32(args, 0), F(args, 1), F(args, 2), F(args, 3), Arg_GetInt32(args, 4)))
    Error_ReportRuntime(kLightIndexError, false);
}
KW_BUILTIN(F_LightDefinePoint) {
  KW_NEED_ARGS(6);
  // Like the direction form, but with one more float (argument 4) between the three coordinates
  // and the integer, which moves to argument 5.
  if (!GR_Light_DefinePoint(Arg_GetInt32(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4),
                            Arg_GetInt32(args, 5)))
    Error_ReportRuntime(kLightIndexError, false);
}
KW_BUILTIN(F_LightEnable) {
  KW_NEED_ARGS(2);
  if (!GR_Light_Enable(Arg_GetInt32(args, 0), Arg_GetBool(args, 1))) Error_ReportRuntime(kLightIndexError, false);
}
KW_BUILTIN(F_LightDefineAmbient) {
  KW_NEED_ARGS(1);
  GR_Light_DefineAmbient(Arg_GetInt32(args, 0));
}
KW_BUILTIN(F_LightGetAmbient) { Real(result, GR_GetLightTable().ambient); }
KW_BUILTIN(F_LightGet) {
  // The count is checked by hand because the table registers this function with -1. Exactly one
  // argument is accepted, so a call with two is reported as well as a call with none.
  if (argc != 1) {
    Error_ReportRuntime("draw_light_get() - wrong number of arguments - should take light index", false);
    return;
  }
  // The size must agree with what GR_Light_Get fills in and with the count given to
  // RValue_SetRealArray below.
  double values[7];
  // Returning here keeps the unfilled array from reaching the script.
  if (!GR_Light_Get(Arg_GetInt32(args, 0), values)) {
    Error_ReportRuntime("draw_light_get() - light index out of range", false);
    return;
  }
  RValue_SetRealArray(result, values, 7);
}

// Each row gives the script name, the function and its argument count. The count should match the
// KW_NEED_ARGS of the function, or the N of its template.
const BuiltinRow kFirstGeneration[] = {
    {"d3d_start", F_D3DStart, 0},
    {"d3d_end", F_D3DEnd, 0},
    {"d3d_set_hidden", F_D3DSetHidden, 1},
    {"d3d_set_perspective", F_D3DSetPerspective, 1},
    {"d3d_set_zwriteenable", F_D3DSetZWriteEnable, 1},
    {"d3d_set_culling", F_D3DSetCulling, 1},
    {"d3d_set_shading", F_D3DSetShading, 1},
    {"d3d_set_fog", F_D3DSetFog, 4},
    {"d3d_set_depth", F_D3DSetDepth, 1},
    {"d3d_set_projection", F_D3DSetProjection, 9},
    {"d3d_set_projection_ext", F_D3DSetProjectionExt, 13},
    {"d3d_set_projection_ortho", F_D3DSetProjectionOrtho, 5},
    {"d3d_set_projection_perspective", F_D3DSetProjectionPerspective, 5},
    {"d3d_transform_set_identity", F_TransformSetIdentity, 0},
    {"d3d_transform_set_translation", F_TransformSet<Translation, 3>, 3},
    {"d3d_transform_set_scaling", F_TransformSet<Scaling, 3>, 3},
    {"d3d_transform_set_rotation_x", F_TransformSet<RotationX, 1>, 1},
    {"d3d_transform_set_rotation_y", F_TransformSet<RotationY, 1>, 1},
    {"d3d_transform_set_rotation_z", F_TransformSet<RotationZ, 1>, 1},
    {"d3d_transform_set_rotation_axis", F_TransformSet<RotationAxis, 4>, 4},
    {"d3d_transform_add_translation", F_TransformAdd<Translation, 3>, 3},
    {"d3d_transform_add_scaling", F_TransformAdd<Scaling, 3>, 3},
    {"d3d_transform_add_rotation_x", F_TransformAdd<RotationX, 1>, 1},
    {"d3d_transform_add_rotation_y", F_TransformAdd<RotationY, 1>, 1},
    {"d3d_transform_add_rotation_z", F_TransformAdd<RotationZ, 1>, 1},
    {"d3d_transform_add_rotation_axis", F_TransformAdd<RotationAxis, 4>, 4},
    {"d3d_transform_vertex", F_TransformVertex, 3},
    {"d3d_transform_stack_clear", F_TransformStackClear, 0},
    {"d3d_transform_stack_empty", F_TransformStackEmpty, 0},
    {"d3d_transform_stack_push", F_TransformStackPush, 0},
    {"d3d_transform_stack_pop", F_TransformStackPop, 0},
    {"d3d_transform_stack_top", F_TransformStackTop, 0},
    {"d3d_transform_stack_discard", F_TransformStackDiscard, 0},
    {"d3d_light_define_direction", F_LightDefineDirection, 5},
    {"d3d_light_define_point", F_LightDefinePoint, 6},
    {"d3d_light_enable", F_LightEnable, 2},
    {"d3d_light_define_ambient", F_LightDefineAmbient, 1},
    {"d3d_set_lighting", F_D3DSetLighting, 1},
};

// Mostly the same functions under draw names, so a change to a shared one affects both families.
// The three getters appear in this table alone.
const BuiltinRow kLights[] = {
    {"draw_light_define_ambient", F_LightDefineAmbient, 1},
    {"draw_light_define_direction", F_LightDefineDirection, 5},
    {"draw_light_define_point", F_LightDefinePoint, 6},
    {"draw_light_enable", F_LightEnable, 2},
    {"draw_set_lighting", F_D3DSetLighting, 1},
    {"draw_light_get_ambient", F_LightGetAmbient, 0},
    {"draw_light_get", F_LightGet, -1},
    {"draw_get_lighting", F_DrawGetLighting, 0},
};

}  // namespace

// Also brings in the primitive, solid and model rows, so a caller needs just this one call for the
// whole d3d family.
void D3D_RegisterFirstGenerationBuiltins() {
  RegisterBuiltinRows(kFirstGeneration);
  D3DModel_RegisterBuiltins();
}
void D3D_RegisterLightBuiltins() { RegisterBuiltinRows(kLights); }
