/*
 * Gives scripts access to shaders and texture stages by turning script values into plain numbers,
 * arrays and records for the graphics layer. Uniform setters gather their values in local buffers
 * first and then pass them on in one call, with array arguments going through a common check.
 * Texture calls resolve either form of texture value to a texture page before they use it. Lookups
 * that fail give scripts a fallback such as -1, 0 or 1.0, or an error report. The handlers become
 * reachable once Shader_RegisterBuiltins has run.
 */
#include "runner/Function/Function_Shader.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "runner/Code/Arguments.h"
#include "runner/Code/CountedArray.h"
#include "runner/Code/Error.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Code/RealTruncate.h"
#include "runner/Code/ValueConvert.h"
#include "runner/Graphics/Texture.h"
#include "runner/Graphics/TexturePage.h"
#include "runner/Graphics_API/GPUTexture.h"
#include "runner/Graphics_API/ShaderProgram.h"
#include "runner/Graphics_API/StateManager.h"
#include "runner/Graphics_API/TextureStage.h"
#include "runner/Graphics_API/VertexBatch.h"

namespace {

// Valid stages are 0 to 7.
constexpr int32_t kTextureStages = 8;

// The record of a shader handle; "Illegal shader handle" (not fatal) when there is none.
ShaderRecord* Handle(RValue* args) {
  // The caller must still test for null: the error report does not end the built-in.
  ShaderRecord* r = Shader_Get(Arg_GetInt32(args, 0));
  if (r == nullptr) Error_ReportRuntime("Illegal shader handle", false);
  return r;
}

KW_BUILTIN(F_ShaderSet) {
  KW_NEED_ARGS(1);
  Direct_shader_set(Arg_GetInt32(args, 0));
}

KW_BUILTIN(F_ShaderReset) { Direct_shader_reset(); }

// Reports the shader held as pending, by its index, and -1 when there is none.
KW_BUILTIN(F_ShaderCurrent) {
  const ShaderRecord* r = Shader_Pending();
  RValue_SetReal(result, r != nullptr ? r->index : -1);
}

KW_BUILTIN(F_ShaderGetName) {
  KW_NEED_ARGS(1);
  const int32_t index = Arg_GetInt32(args, 0);
  const ShaderRecord* r = Shader_Get(index);
  // Goes through VM_Error with the index in the message instead of the Handle helper, and leaves
  // the result unset.
  if (r == nullptr) {
    VM_Error("Illegal shader index %d", index);
    return;
  }
  RValue_SetString(result, r->name.c_str());
}

KW_BUILTIN(F_ShaderGetUniform) {
  // The -1 is stored ahead of the checks, so a script gets it for a bad handle or too few
  // arguments as well.
  RValue_SetReal(result, -1);
  KW_NEED_ARGS(2);
  const ShaderRecord* r = Handle(args);
  if (r != nullptr) RValue_SetReal(result, Shader_GetUniformIndex(r, Arg_GetString(args, 1)));
}

KW_BUILTIN(F_ShaderGetSamplerIndex) {
  RValue_SetReal(result, -1);
  KW_NEED_ARGS(2);
  const ShaderRecord* r = Handle(args);
  if (r != nullptr) RValue_SetReal(result, Shader_GetSamplerIndex(r, Arg_GetString(args, 1)));
}

KW_BUILTIN(F_ShaderIsCompiled) {
  // A result of 0 stands for a bad handle as well as for a shader whose record carries an error.
  RValue_SetReal(result, 0);
  KW_NEED_ARGS(1);
  const ShaderRecord* r = Handle(args);
  if (r != nullptr) RValue_SetReal(result, r->hasError ? 0 : 1);
}

// At most four components are ever stored.
KW_BUILTIN(F_ShaderSetUniformF) { Direct_shader_set_uniform_f(argc, args); }

KW_BUILTIN(F_ShaderSetUniformI) {
  if (argc < 2) return;
  int32_t values[4] = {};
  // The first argument is the uniform and the rest are components, cut to four so that they fit
  // the array: argc 3 gives 2, argc 7 gives 4. Components beyond the fourth are ignored without an
  // error.
  const int32_t count = argc - 1 > 4 ? 4 : argc - 1;
  for (int32_t i = 0; i < count; ++i) values[i] = Arg_GetInt32(args, 1 + i);
  Shader_SetUniformInts(Arg_GetInt32(args, 0), count, values);
}

// The first row of an array argument; null (and the error) when it is not an array or is empty.
const ArrayRow* ArrayArg(RValue* v, int32_t least) {
  // Only the low 24 bits of kind are compared, so flags in the top byte do not hide an array. The
  // kind is tested before pArray, which is meaningful only for arrays.
  if ((v->kind & 0xFFFFFF) != VALUE_ARRAY || v->pArray == nullptr) {
    Error_ReportRuntime("Illegal argument type", false);
    return nullptr;
  }
  // Only row 0 is used; further rows of a two-dimensional array are ignored. The returned pointer
  // leads into the script's array and owns nothing, so it holds only as long as that array is not
  // resized or freed.
  const ArrayRow* row = v->pArray->rowCount > 0 ? &v->pArray->rows[0] : nullptr;
  if (row == nullptr || row->length < least) {
    Error_ReportRuntime("Illegal array count", false);
    return nullptr;
  }
  return row;
}

KW_BUILTIN(F_ShaderSetUniformFArray) {
  KW_NEED_ARGS(2);
  // Read before the array row is taken: an object's valueOf may resize the array.
  const int32_t uniform = Arg_GetInt32(args, 0);
  const ArrayRow* row = ArrayArg(&args[1], 1);
  if (row == nullptr) return;
  // The elements are script values, not floats, so they are converted into a contiguous buffer
  // first. ArrayArg has guaranteed at least one element.
  std::vector<float> values(static_cast<size_t>(row->length));
  for (int32_t i = 0; i < row->length; ++i) values[static_cast<size_t>(i)] = static_cast<float>(RValue_ToReal(&row->items[i]));
  Shader_SetUniformFloatArray(uniform, row->length, values.data());
}

KW_BUILTIN(F_ShaderSetUniformIArray) {
  KW_NEED_ARGS(2);
  const int32_t uniform = Arg_GetInt32(args, 0);  // before the row is taken, as above
  const ArrayRow* row = ArrayArg(&args[1], 1);
  if (row == nullptr) return;
  std::vector<int32_t> values(static_cast<size_t>(row->length));
  for (int32_t i = 0; i < row->length; ++i) {
    // A plain cast from double to int32_t is undefined for values out of range, which a script can
    // easily supply, so the conversion goes through this helper.
    values[static_cast<size_t>(i)] = Real_TruncateOrZero<int32_t>(RValue_ToReal(&row->items[i]));
  }
  Shader_SetUniformIntArray(uniform, row->length, values.data());
}

KW_BUILTIN(F_ShaderSetUniformMatrix) {
  KW_NEED_ARGS(1);
  // The matrix is fetched at the time of the call, so what the uniform receives is the world
  // matrix current at that moment.
  float world[16];
  GR_GetMatrix(kMatrixWorld, world);
  Shader_SetUniformMatrices(Arg_GetInt32(args, 0), 1, world);
}

KW_BUILTIN(F_ShaderSetUniformMatrixArray) {
  KW_NEED_ARGS(2);
  const int32_t uniform = Arg_GetInt32(args, 0);  // before the row is taken, as above
  const ArrayRow* row = ArrayArg(&args[1], 16);
  if (row == nullptr) return;
  // Whole matrices only: 40 elements give 2 matrices, 32 elements are used and the last 8 ignored.
  // Fewer than 16 have already been refused by ArrayArg, so the count is at least 1.
  const int32_t matrices = row->length / 16;
  std::vector<float> values(static_cast<size_t>(matrices) * 16);
  for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<float>(RValue_ToReal(&row->items[i]));
  Shader_SetUniformMatrices(uniform, matrices, values.data());
}

KW_BUILTIN(F_ShadersAreSupported) { RValue_SetReal(result, 1); }

// A texture value: a texture index, or a texture page item handle whose page is used.
TexturePageEntry* TextureOf(RValue* args, int index) {
  const int64_t handle = Arg_GetPtrOrNumber(args, index);
  // A negative index means no texture and gives null, as does a handle without an item, so callers
  // have one case to handle.
  if (Texture_HandleIsIndex(handle)) return handle >= 0 ? Texture_GetPage(static_cast<int32_t>(handle)) : nullptr;
  const TexturePageItem* item = TexturePageItem_FromHandle(handle);
  return item != nullptr ? Texture_GetPage(item->texturePage) : nullptr;
}

KW_BUILTIN(F_TextureSetStage) {
  KW_NEED_ARGS(2);
  const int32_t stage = Arg_GetInt32(args, 0);
  // A stage outside the range is ignored without an error, and before the flush, so such a call
  // leaves the batch alone.
  if (stage < 0 || stage >= kTextureStages) return;
  // Vertices already batched were meant for the old texture. Without a flush before the change
  // they would be drawn with the new one.
  FlushVertexBatch();
  const TexturePageEntry* page = TextureOf(args, 1);
  // A value that names no page sets the stage to null instead of leaving the previous texture in
  // place.
  GR_SetTextureStage(stage, page != nullptr ? page->texture : nullptr);
}

// The texel of the device texture as it stands: a page the global scale halved when it was
// decoded has texels twice the size its entry's coordinates are reckoned in.
double TexelOf(const TexturePageEntry* page, bool across) {
  if (page == nullptr) return 1.0;
  const GPUTexture* t = page->texture;
  const int32_t side = t == nullptr ? 0 : across ? t->width : t->height;
  // The device texture's real size has priority. If a 2048 page was halved to 1024 when decoded,
  // this gives 1/1024, where the entry's own coordinates would suggest 1/2048.
  if (side > 0) return 1.0f / static_cast<float>(side);
  const float texel = across ? page->texelWidth : page->texelHeight;
  // Without a usable device texture the page's stored texel size serves, and 1.0 if that is not
  // positive, so a script never receives 0 or a negative size.
  return texel > 0 ? texel : 1.0;
}

KW_BUILTIN(F_TextureGetTexelWidth) {
  KW_NEED_ARGS(1);
  RValue_SetReal(result, TexelOf(TextureOf(args, 0), true));
}

KW_BUILTIN(F_TextureGetTexelHeight) {
  KW_NEED_ARGS(1);
  RValue_SetReal(result, TexelOf(TextureOf(args, 0), false));
}

// The two setters with -1 take a varying number of components and check the count themselves.
const BuiltinRow kRows[] = {
    {"shader_set", F_ShaderSet, 1},
    {"shader_reset", F_ShaderReset, 1},
    {"shader_current", F_ShaderCurrent, 0},
    {"shader_get_name", F_ShaderGetName, 1},
    {"shader_get_uniform", F_ShaderGetUniform, 2},
    {"shader_get_sampler_index", F_ShaderGetSamplerIndex, 2},
    {"shader_is_compiled", F_ShaderIsCompiled, 1},
    {"shader_set_uniform_f", F_ShaderSetUniformF, -1},
    {"shader_set_uniform_i", F_ShaderSetUniformI, -1},
    {"shader_set_uniform_f_array", F_ShaderSetUniformFArray, 2},
    {"shader_set_uniform_i_array", F_ShaderSetUniformIArray, 2},
    {"shader_set_uniform_matrix", F_ShaderSetUniformMatrix, 1},
    {"shader_set_uniform_matrix_array", F_ShaderSetUniformMatrixArray, 2},
    {"shaders_are_supported", F_ShadersAreSupported, 0},
    {"texture_set_stage", F_TextureSetStage, 2},
    {"texture_get_texel_width", F_TextureGetTexelWidth, 1},
    {"texture_get_texel_height", F_TextureGetTexelHeight, 1},
};

}  // namespace

void Shader_RegisterBuiltins() { RegisterBuiltinRows(kRows); }

// Lives outside the unnamed namespace so that other code can call it directly; the
// shader_set_uniform_f built-in only forwards to it. A call without a component does nothing, and
// the uniform index is read after the components.
void Direct_shader_set_uniform_f(int argc, RValue* args) {
  if (argc < 2) return;
  float values[4] = {};
  const int32_t count = argc - 1 > 4 ? 4 : argc - 1;
  for (int32_t i = 0; i < count; ++i) values[i] = Arg_GetFloat(args, 1 + i);
  Shader_SetUniformFloats(Arg_GetInt32(args, 0), count, values);
}
