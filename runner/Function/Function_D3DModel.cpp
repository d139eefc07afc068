// The d3d primitive, solid and model built-ins of first-generation games. Each reads its
// arguments by position and calls the 3-D primitive or model operation; too few arguments do
// nothing rather than read past them.
#include <string>

#include "runner/Code/Arguments.h"
#include "runner/Code/Console.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Function/Function_Draw.h"
#include "runner/Graphics/Model3D.h"
#include "runner/Graphics/Prim3D.h"
#include "runner/Platform/FileSandbox.h"

namespace {

// Position i counts from 0 and is not checked against the argument count here; the callers do that
// with KW_NEED_ARGS.
float F(RValue* args, int i) { return Arg_GetFloat(args, i); }
// Colours are read as signed 32-bit integers and then reinterpreted, so the bits survive: -1
// becomes 0xFFFFFFFF.
uint32_t C(RValue* args, int i) { return static_cast<uint32_t>(Arg_GetInt32(args, i)); }
// A texture can be given as a pointer or as a number. It is carried in 64 bits so that a pointer
// is not cut short and a negative number such as -1 keeps its sign.
int64_t T(RValue* args, int i) { return static_cast<int64_t>(Arg_GetPtrOrNumber(args, i)); }

// ---- primitives ---------------------------------------------------------------------------------

KW_BUILTIN(F_PrimitiveBegin) {
  KW_NEED_ARGS(1);
  // The form without a texture passes -1 where F_PrimitiveBeginTexture passes the script's
  // texture.
  Prim3D_Begin(Arg_GetInt32(args, 0), -1);
}
KW_BUILTIN(F_PrimitiveBeginTexture) {
  KW_NEED_ARGS(2);
  Prim3D_Begin(Arg_GetInt32(args, 0), T(args, 1));
}
// Takes no arguments and keeps no state here: begin, vertex and end calls meet only in the Prim3D
// functions.
KW_BUILTIN(F_PrimitiveEnd) { Prim3D_End(); }
KW_BUILTIN(F_Vertex) {
  KW_NEED_ARGS(3);
  Prim3D_Vertex(F(args, 0), F(args, 1), F(args, 2));
}
// The vertex forms share one argument order: position, normal, texture coordinates, colour, and a
// last float after the colour. A form leaves out the groups it lacks and later ones move up, so
// here the colour is argument 3.
KW_BUILTIN(F_VertexColour) {
  KW_NEED_ARGS(5);
  Prim3D_VertexColour(F(args, 0), F(args, 1), F(args, 2), C(args, 3), F(args, 4));
}
KW_BUILTIN(F_VertexTexture) {
  KW_NEED_ARGS(5);
  Prim3D_VertexTexture(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4));
}
KW_BUILTIN(F_VertexTextureColour) {
  KW_NEED_ARGS(7);
  Prim3D_VertexTextureColour(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), C(args, 5), F(args, 6));
}
KW_BUILTIN(F_VertexNormal) {
  KW_NEED_ARGS(6);
  Prim3D_VertexNormal(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5));
}
KW_BUILTIN(F_VertexNormalColour) {
  KW_NEED_ARGS(8);
  Prim3D_VertexNormalColour(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), C(args, 6),
                            F(args, 7));
}
KW_BUILTIN(F_VertexNormalTexture) {
  KW_NEED_ARGS(8);
  Prim3D_VertexNormalTexture(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6),
                             F(args, 7));
}
// The fullest form: position in 0 to 2, normal in 3 to 5, texture coordinates in 6 and 7, the
// colour in 8 and its companion float in 9. Only the colour goes through C; reading it as a float
// would lose low bits, since a float holds just 24 bits exactly.
KW_BUILTIN(F_VertexNormalTextureColour) {
  KW_NEED_ARGS(10);
  Prim3D_VertexNormalTextureColour(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6),
                                   F(args, 7), C(args, 8), F(args, 9));
}

// ---- solids -------------------------------------------------------------------------------------

using FlatSolid = void (*)(float, float, float, float, float, float, int64_t, float, float);
// The drawing function is a template argument, so each solid gets its own built-in with the plain
// signature that the table needs. Block, wall and floor share this argument layout: six floats,
// the texture, then two floats.
template <FlatSolid Draw>
KW_BUILTIN(F_Solid) {
  KW_NEED_ARGS(9);
  Draw(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), T(args, 6), F(args, 7), F(args, 8));
}
using RoundSolid = void (*)(float, float, float, float, float, float, int64_t, float, float, bool, int32_t);
// The flat layout with two more arguments at the end: a bool in 9 and an integer in 10. Cylinder
// and cone use it.
template <RoundSolid Draw>
KW_BUILTIN(F_RoundSolid) {
  KW_NEED_ARGS(11);
  Draw(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), T(args, 6), F(args, 7), F(args, 8),
       Arg_GetBool(args, 9), Arg_GetInt32(args, 10));
}
// Written out separately because it has the final integer but not the bool, so it fits neither
// solid signature.
KW_BUILTIN(F_Ellipsoid) {
  KW_NEED_ARGS(10);
  Mesh_DrawEllipsoid(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), T(args, 6), F(args, 7),
                     F(args, 8), Arg_GetInt32(args, 9));
}

// ---- models -------------------------------------------------------------------------------------

// The model members read their other arguments before they take the model: an object's valueOf
// may destroy it.
C3DModel* ModelArg(int argc, RValue* args) { return argc >= 1 ? Model3D_Get(Arg_GetInt32(args, 0)) : nullptr; }

// The new model's index is the script's handle; the other model calls take it as argument 0.
KW_BUILTIN(F_ModelCreate) { RValue_SetReal(result, Model3D_Create()); }
KW_BUILTIN(F_ModelDestroy) {
  KW_NEED_ARGS(1);
  Model3D_Destroy(Arg_GetInt32(args, 0));
}
KW_BUILTIN(F_ModelClear) {
  // No argument check is needed: ModelArg gives null for an empty call as well as for an index
  // that Model3D_Get does not find.
  if (C3DModel* m = ModelArg(argc, args)) C3DModel_Clear(m);
}
KW_BUILTIN(F_ModelDraw) {
  KW_NEED_ARGS(5);
  const float x = F(args, 1), y = F(args, 2), z = F(args, 3);
  const auto texture = T(args, 4);
  if (C3DModel* m = ModelArg(argc, args)) C3DModel_Draw(m, x, y, z, texture);
}

// Adds an item of the type from the arguments after the id; slots listed as integers are read
// with the integer conversion (closed with the bool one).
template <int32_t Type, int N>
KW_BUILTIN(F_ModelAdd) {
  // N counts the item's slots and leaves out the model id, hence the extra one. Slot k comes from
  // argument k + 1: for kModelVertexColour with N = 5 six arguments are needed, and slot 3 is read
  // from argument 4.
  KW_NEED_ARGS(N + 1);
  ModelItem it;
  it.type = Type;
  // With N = 0, as for d3d_model_primitive_end, the loop does not run and the item is just its
  // type.
  for (int k = 0; k < N; ++k) {
    // A slot is written either through f or through i, and ModelItem_SlotIsInteger decides which.
    // Slot 8 of a cylinder or cone is script argument 9 and is stored as exactly 0 or 1, so a
    // script value of 5 does not end up as 5 in the item.
    if (!ModelItem_SlotIsInteger(Type, k))
      it.v[k].f = F(args, k + 1);
    else if ((Type == kModelCylinder || Type == kModelCone) && k == 8)
      it.v[k].i = Arg_GetBool(args, k + 1) ? 1 : 0;
    else
      it.v[k].i = Arg_GetInt32(args, k + 1);
  }
  if (C3DModel* m = ModelArg(argc, args)) C3DModel_AddItem(m, it);
}

KW_BUILTIN(F_ModelSave) {
  KW_NEED_ARGS(2);
  const char* name = Arg_GetString(args, 1);
  C3DModel* m = ModelArg(argc, args);
  if (m == nullptr || name == nullptr) return;
  std::string path;
  // A non-zero code or an empty path ends the call quietly; no file is touched.
  if (File_ResolveSavePath(path, name) != 0 || path.empty()) return;
  // Has to come before the save, since opening a file for writing does not create the folders
  // above it.
  File_CreateParentDirectories(path.c_str());
  C3DModel_SaveFile(m, path.c_str());
}
KW_BUILTIN(F_ModelLoad) {
  // Set before the argument check so that each early return answers 0. The 1 at the end replaces
  // it once the load call has been made.
  RValue_SetReal(result, 0);
  KW_NEED_ARGS(2);
  const char* name = Arg_GetString(args, 1);
  C3DModel* m = ModelArg(argc, args);
  if (m == nullptr || name == nullptr) return;
  // The readable path is looked up separately from the save path. When it is empty or cannot be
  // opened, the message shows the name the script gave, not the resolved one.
  const std::string path = File_ResolveReadChoice(name);
  if (path.empty() || !File_CanOpenForReading(path.c_str())) {
    DebugConsole->Output("d3d_model_load - unable to find file %s\n", name);
    return;
  }
  C3DModel_LoadFile(m, path.c_str());
  RValue_SetReal(result, 1);
}
KW_BUILTIN(F_ModelSaveBuffer) {
  KW_NEED_ARGS(2);
  const int32_t buffer = Arg_GetInt32(args, 1);
  if (C3DModel* m = ModelArg(argc, args)) C3DModel_SaveBuffer(m, buffer);
}
KW_BUILTIN(F_ModelLoadBuffer) {
  KW_NEED_ARGS(2);
  const int32_t buffer = Arg_GetInt32(args, 1);
  C3DModel* m = ModelArg(argc, args);
  if (m == nullptr) return;
  // Logged only once the model has been found, so a bad model index leaves no line in the console.
  DebugConsole->Output("Calling d3d_model_load_buffer");
  C3DModel_LoadBuffer(m, buffer);
}

// The color and colour spellings point to the same function and must be kept in step. For the
// model items the count is one more than the template's N, because it includes the model id.
const BuiltinRow kRows[] = {
    {"d3d_primitive_begin", F_PrimitiveBegin, 1},
    {"d3d_primitive_begin_texture", F_PrimitiveBeginTexture, 2},
    {"d3d_primitive_end", F_PrimitiveEnd, 0},
    {"d3d_vertex", F_Vertex, 3},
    {"d3d_vertex_color", F_VertexColour, 5},
    {"d3d_vertex_colour", F_VertexColour, 5},
    {"d3d_vertex_texture", F_VertexTexture, 5},
    {"d3d_vertex_texture_color", F_VertexTextureColour, 7},
    {"d3d_vertex_texture_colour", F_VertexTextureColour, 7},
    {"d3d_vertex_normal", F_VertexNormal, 6},
    {"d3d_vertex_normal_color", F_VertexNormalColour, 8},
    {"d3d_vertex_normal_colour", F_VertexNormalColour, 8},
    {"d3d_vertex_normal_texture", F_VertexNormalTexture, 8},
    {"d3d_vertex_normal_texture_color", F_VertexNormalTextureColour, 10},
    {"d3d_vertex_normal_texture_colour", F_VertexNormalTextureColour, 10},
    {"d3d_draw_block", F_Solid<Mesh_DrawBlock>, 9},
    {"d3d_draw_cylinder", F_RoundSolid<Mesh_DrawCylinder>, 11},
    {"d3d_draw_cone", F_RoundSolid<Mesh_DrawCone>, 11},
    {"d3d_draw_ellipsoid", F_Ellipsoid, 10},
    {"d3d_draw_wall", F_Solid<Mesh_DrawWall>, 9},
    {"d3d_draw_floor", F_Solid<Mesh_DrawFloor>, 9},
    {"d3d_model_create", F_ModelCreate, 0},
    {"d3d_model_destroy", F_ModelDestroy, 1},
    {"d3d_model_clear", F_ModelClear, 1},
    {"d3d_model_save", F_ModelSave, 2},
    {"d3d_model_load", F_ModelLoad, 2},
    {"d3d_model_save_buffer", F_ModelSaveBuffer, 2},
    {"d3d_model_load_buffer", F_ModelLoadBuffer, 2},
    {"d3d_model_draw", F_ModelDraw, 5},
    {"d3d_model_primitive_begin", F_ModelAdd<kModelBegin, 1>, 2},
    {"d3d_model_primitive_end", F_ModelAdd<kModelEnd, 0>, 1},
    {"d3d_model_vertex", F_ModelAdd<kModelVertex, 3>, 4},
    {"d3d_model_vertex_color", F_ModelAdd<kModelVertexColour, 5>, 6},
    {"d3d_model_vertex_colour", F_ModelAdd<kModelVertexColour, 5>, 6},
    {"d3d_model_vertex_texture", F_ModelAdd<kModelVertexTexture, 5>, 6},
    {"d3d_model_vertex_texture_color", F_ModelAdd<kModelVertexTextureColour, 7>, 8},
    {"d3d_model_vertex_texture_colour", F_ModelAdd<kModelVertexTextureColour, 7>, 8},
    {"d3d_model_vertex_normal", F_ModelAdd<kModelVertexNormal, 6>, 7},
    {"d3d_model_vertex_normal_color", F_ModelAdd<kModelVertexNormalColour, 8>, 9},
    {"d3d_model_vertex_normal_colour", F_ModelAdd<kModelVertexNormalColour, 8>, 9},
    {"d3d_model_vertex_normal_texture", F_ModelAdd<kModelVertexNormalTexture, 8>, 9},
    {"d3d_model_vertex_normal_texture_color", F_ModelAdd<kModelVertexNormalTextureColour, 10>, 11},
    {"d3d_model_vertex_normal_texture_colour", F_ModelAdd<kModelVertexNormalTextureColour, 10>, 11},
    {"d3d_model_block", F_ModelAdd<kModelBlock, 8>, 9},
    {"d3d_model_cylinder", F_ModelAdd<kModelCylinder, 10>, 11},
    {"d3d_model_cone", F_ModelAdd<kModelCone, 10>, 11},
    {"d3d_model_ellipsoid", F_ModelAdd<kModelEllipsoid, 9>, 10},
    {"d3d_model_wall", F_ModelAdd<kModelWall, 8>, 9},
    {"d3d_model_floor", F_ModelAdd<kModelFloor, 8>, 9},
};

}  // namespace

// Called from D3D_RegisterFirstGenerationBuiltins, after that function has registered its own
// rows.
void D3DModel_RegisterBuiltins() { RegisterBuiltinRows(kRows); }
