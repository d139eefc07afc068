// The gpu_* built-ins: getters and setters of the render-state block, the state stack and the
// whole-state snapshot as a ds_map.
#include "runner/Function/Function_GPU.h"
#include "runner/Function/Function_Draw.h"

#include <cstdio>
#include <cstring>

#include "runner/Code/Arguments.h"
#include "runner/Code/CountedArray.h"
#include "runner/Code/Error.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Code/RealTruncate.h"
#include "runner/Code/ValueConvert.h"
#include "runner/Code/Console.h"
#include "runner/Debug/DebugMessages.h"
#include "runner/Graphics/Texture.h"
#include "runner/Graphics_API/RenderState.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "runner/Support/CDS_Map.h"
#include "runner/Support/DS_Registry.h"
#include "runner/Support/GameFile.h"

namespace {

// Reports and then returns to the caller, so each use has to be followed by a return of its own to
// stop the built-in.
void Fail(const char* text) { Error_ReportRuntime(text, false); }
void Real(RValue* result, double d) { RValue_SetReal(result, d); }

// The array argument's length (row 0), -1 when the argument is not an array.
int32_t ArrayLength(const RValue* v) {
  if (v->kind != VALUE_ARRAY) return -1;
  // An array without storage or rows counts as empty, so the length test in ReadValues turns it
  // down before an element is touched.
  if (v->pArray == nullptr || v->pArray->rowCount < 1) return 0;
  return v->pArray->rows[0].length;
}
// Has no bounds check: call it only after ArrayLength has shown that row 0 holds item i.
double ArrayReal(const RValue* v, int i) { return RValue_ToReal(&v->pArray->rows[0].items[i]); }

// Reads n numbers from n arguments or one array of exactly (or, with atLeast, at least) n.
bool ReadValues(int argc, RValue* args, int n, bool atLeast, double* out, const char* countText,
                const char* arrayText) {
  // A matching argument count wins over the array form, so here each argument is converted to a
  // number by itself.
  if (argc == n) {
    for (int i = 0; i < n; ++i) out[i] = RValue_ToReal(&args[i]);
    return true;
  }
  if (argc == 1 && args[0].kind == VALUE_ARRAY) {
    const int32_t length = ArrayLength(&args[0]);
    // With n = 4 and atLeast false, arrays of 3 and of 5 values both fail. With n = 2 and atLeast
    // true an array of 3 passes, and its third value is ignored.
    if (atLeast ? length < n : length != n) {
      Fail(arrayText);
      return false;
    }
    for (int i = 0; i < n; ++i) out[i] = ArrayReal(&args[0], i);
    return true;
  }
  // Reached for any other argument count and for a single argument that is no array. Callers must
  // return on false, since out has not been filled.
  Fail(countText);
  return false;
}

// The integer reader's conversion of a number already read: in-range values truncate, NaN and
// out-of-range ones give 0 rather than undefined behaviour.
int32_t ToInt32(double d) { return static_cast<int32_t>(static_cast<uint32_t>(Real_Truncate<int64_t>(d))); }
// Goes through the signed conversion, so a negative number wraps: -1 becomes 0xFFFFFFFF. A value
// such as 4294967295 keeps its bits too, because the cut to 32 bits comes after the 64-bit
// truncation.
uint32_t ToU32(double d) { return static_cast<uint32_t>(ToInt32(d)); }

// The sampler built-ins that take a stage from a script pass it through here before it reaches the
// sampler state.
bool ValidStage(int32_t s) { return s >= 0 && s < kSamplerStages; }

// ---- setters ------------------------------------------------------------------------------

#define KW_GPU_SET_ONE(Name, text, expr)      \
  KW_BUILTIN(Name) {                          \
    Real(result, -1);                         \
    if (argc != 1) {                          \
      Fail(text);                             \
      return;                                 \
    }                                         \
    expr;                                     \
  }

// Each use of the macro makes a whole built-in: the result is -1 from the start and stays so on
// success, and any count but one is an error. Flags go through the bool reader and are stored as
// exactly 1 or 0. The blend mode use passes two statements as expr, which works because expr is
// pasted unchanged into the body.
KW_GPU_SET_ONE(F_GpuSetBlendEnable,
               "gpu_set_blendenable() - wrong number of parameters (takes a single true\\false parameter)",
               RenderState_Set(kRS_BlendEnable, Arg_GetBool(args, 0) ? 1 : 0))
KW_GPU_SET_ONE(F_GpuSetZTestEnable,
               "gpu_set_ztestenable() - wrong number of parameters (takes a single true\\false parameter)",
               RenderState_Set(kRS_ZTestEnable, Arg_GetBool(args, 0) ? 1 : 0))
KW_GPU_SET_ONE(F_GpuSetZWriteEnable,
               "gpu_set_zwriteenable() - wrong number of parameters (takes a single true\\false parameter)",
               RenderState_Set(kRS_ZWriteEnable, Arg_GetBool(args, 0) ? 1 : 0))
KW_GPU_SET_ONE(F_GpuSetZFunc, "gpu_set_zfunc() - should be passed a single parameter",
               RenderState_Set(kRS_ZFunc, static_cast<uint32_t>(Arg_GetInt32(args, 0))))
KW_GPU_SET_ONE(F_GpuSetCullMode, "gpu_set_cullmode() - should be passed a single parameter",
               RenderState_Set(kRS_CullMode, static_cast<uint32_t>(Arg_GetInt32(args, 0))))
KW_GPU_SET_ONE(F_GpuSetAlphaTestEnable,
               "gpu_set_alphatestenable() - wrong number of parameters (takes a single true\\false parameter)",
               RenderState_Set(kRS_AlphaTestEnable, Arg_GetBool(args, 0) ? 1 : 0))
KW_GPU_SET_ONE(F_GpuSetAlphaTestRef,
               "gpu_set_alphatestref() - wrong number of parameters (takes a single alpha value (0-255) parameter)",
               RenderState_Set(kRS_AlphaRef, static_cast<uint32_t>(Arg_GetInt32(args, 0))))
KW_GPU_SET_ONE(F_GpuSetAlphaTestFunc, "gpu_set_alphatestfunc() - should be passed a single parameter",
               RenderState_Set(kRS_AlphaFunc, static_cast<uint32_t>(Arg_GetInt32(args, 0))))
KW_GPU_SET_ONE(F_GpuSetBlendMode, "gpu_set_blendmode() - should be passed a single parameter",
               GR_SetBlendMode(Arg_GetInt32(args, 0));
               RenderState_Set(kRS_SepAlphaEnable, 0))

KW_BUILTIN(F_GpuSetBlendModeExt) {
  // Stays on success too: this built-in changes state and has no other value to give back.
  Real(result, -1);
  double v[2];
  // The only ReadValues call with atLeast set, so a longer array is accepted and its first two
  // values are used.
  if (!ReadValues(argc, args, 2, true, v, "gpu_set_blendmode_ext() - should be passed two parameters",
                  "gpu_set_blendmode_ext() - invalid array (must be 2 values)"))
    return;
  GR_SetBlendModeExt(ToInt32(v[0]), ToInt32(v[1]));
  // Clears the flag that gpu_set_blendmode_ext_sepalpha sets; otherwise separate alpha blending
  // would stay switched on after this call.
  RenderState_Set(kRS_SepAlphaEnable, 0);
}

KW_BUILTIN(F_GpuSetBlendModeExtSepAlpha) {
  Real(result, -1);
  double v[4];
  if (!ReadValues(argc, args, 4, false, v, "gpu_set_blendmode_ext_sepalpha() - should be passed four parameters",
                  "gpu_set_blendmode_ext_sepalpha() - invalid array (must be 4 values)"))
    return;
  // The four factors are stored directly, without a check of their values, in the order source,
  // destination, source alpha, destination alpha.
  RenderState_Set(kRS_SrcBlend, ToU32(v[0]));
  RenderState_Set(kRS_DestBlend, ToU32(v[1]));
  RenderState_Set(kRS_SrcBlendAlpha, ToU32(v[2]));
  RenderState_Set(kRS_DestBlendAlpha, ToU32(v[3]));
  // The two alpha factors above come with this flag; gpu_set_blendmode and gpu_set_blendmode_ext
  // take it away again.
  RenderState_Set(kRS_SepAlphaEnable, 1);
}

KW_BUILTIN(F_GpuSetColourWriteEnable) {
  Real(result, -1);
  double v[4];
  // Takes four separate values or one array of exactly four, so the array returned by
  // gpu_get_colourwriteenable can be passed straight back.
  if (!ReadValues(argc, args, 4, false, v, "gpu_set_colourwriteenable() - should be passed four parameters",
                  "gpu_set_colourwriteenable() - invalid array (must be 4 values)"))
    return;
  // Any non-zero channel value writes, fractions included (the bool reader would drop 0.5).
  GR_SetColourWriteEnable(v[0] != 0, v[1] != 0, v[2] != 0, v[3] != 0);
}

KW_BUILTIN(F_GpuSetFog) {
  Real(result, -1);
  double v[4];
  if (!ReadValues(argc, args, 4, false, v,
                  "gpu_set_fog() - wrong number of parameters (parameters are (enable, color, start, end))",
                  "gpu_set_fog() - invalid array (must be 4 values)"))
    return;
  // Truncated to an integer, so 0.5 switches the fog off, whereas a colour write channel of 0.5
  // counts as on.
  const uint32_t enable = ToU32(v[0]);
  RenderState_Set(kRS_FogEnable, enable);
  // Switching off leaves the stored colour and distances alone, and gpu_get_fog goes on returning
  // them.
  if (enable == 0) return;
  // The top byte is forced to 0xFF whatever the script passed: colour 255 is stored as 0xFF0000FF,
  // which gpu_get_fog then returns as 4278190335.
  RenderState_Set(kRS_FogColour, ToU32(v[1]) | 0xFF000000u);
  RenderState_SetFloat(kRS_FogStart, static_cast<float>(v[2]));
  RenderState_SetFloat(kRS_FogEnd, static_cast<float>(v[3]));
}

// Sampler setters: all stages from one argument, or one stage from (stage, value).
enum class SamplerValue { kInt, kFloat, kFilterPair, kRepeatPair, kAniso };

// Writes one value to one stage. The stage must already be in range, and k matters only for the
// single-state kinds: the two pair kinds write fixed states and ignore it.
void SetSampler(int stage, int k, SamplerValue how, const RValue* value) {
  switch (how) {
    case SamplerValue::kFloat: SamplerState_SetFloat(stage, k, static_cast<float>(RValue_ToReal(value))); break;
    case SamplerValue::kFilterPair: {
      // Both filters get the same value. gpu_get_texfilter reads only the magnifying one, which is
      // enough as long as the two are written together; gpu_set_state can set them apart.
      const uint32_t on = RValue_ToBool(value) ? 1 : 0;
      SamplerState_Set(stage, kSS_MagFilter, on);
      SamplerState_Set(stage, kSS_MinFilter, on);
      break;
    }
    case SamplerValue::kRepeatPair: {
      // The stored value is the reverse of the argument: repeat on stores 0 and repeat off stores
      // 1. gpu_get_texrepeat undoes this by testing kSS_AddressU for 0.
      const uint32_t clamp = RValue_ToBool(value) ? 0 : 1;
      SamplerState_Set(stage, kSS_AddressU, clamp);
      SamplerState_Set(stage, kSS_AddressV, clamp);
      break;
    }
    // Serves kInt and kAniso alike; the anisotropy limits were tested by AnisoInRange before the
    // call.
    default: SamplerState_Set(stage, k, static_cast<uint32_t>(RValue_ToInt32(value))); break;
  }
}

// Lets every other kind through at once, so both setter functions can call it without looking at
// the kind themselves.
bool AnisoInRange(SamplerValue how, const RValue* value) {
  if (how != SamplerValue::kAniso) return true;
  const int32_t v = RValue_ToInt32(value);
  // Both ends are allowed: 1 and 16 pass, 0 and 17 do not.
  if (v >= 1 && v <= 16) return true;
  // A bad value goes to the console and not through Fail, so no runtime error is raised and the
  // script sees only the -1.
  DebugConsole->Output("gpu_set_tex_max_aniso() - value must be between 1 and 16");
  return false;
}

void SetAllStages(RValue* result, int argc, RValue* args, int k, SamplerValue how, const char* text) {
  Real(result, -1);
  if (argc != 1) {
    Fail(text);
    return;
  }
  // Tested once before the loop, so a refused value leaves all stages as they were instead of
  // changing some of them.
  if (!AnisoInRange(how, &args[0])) return;
  // The same argument is converted again for each stage, and every stage ends up with its own copy
  // of the setting.
  for (int s = 0; s < kSamplerStages; ++s) SetSampler(s, k, how, &args[0]);
}

// Changes a single stage. The getters without a stage argument read stage 0, so a change made here
// to another stage shows only in the _ext getters.
void SetOneStage(RValue* result, int argc, RValue* args, int k, SamplerValue how, const char* text) {
  Real(result, -1);
  if (argc != 2) {
    Fail(text);
    return;
  }
  const int32_t stage = Arg_GetInt32(args, 0);
  // A stage out of range is ignored without a message. Being tested first, it also keeps the
  // anisotropy message from appearing for a stage that does not exist.
  if (!ValidStage(stage) || !AnisoInRange(how, &args[1])) return;
  SetSampler(stage, k, how, &args[1]);
}

// Makes the two built-ins of a setting together, so that the all-stages and the one-stage form
// cannot differ in the state they write or in how the value is converted.
#define KW_GPU_SAMPLER_SETTERS(All, One, k, how, allText, oneText)                    \
  KW_BUILTIN(All) { SetAllStages(result, argc, args, k, how, allText); }               \
  KW_BUILTIN(One) { SetOneStage(result, argc, args, k, how, oneText); }

// For the filter and repeat pairs the state named here has no effect, because SetSampler writes
// both states of the pair itself.
KW_GPU_SAMPLER_SETTERS(F_GpuSetTexFilter, F_GpuSetTexFilterExt, kSS_MagFilter, SamplerValue::kFilterPair,
                       "gpu_set_texfilter() - should be passed a single parameter",
                       "gpu_set_texfilter_ext() - incorrect number of parameters, should be (stage,linear)")
KW_GPU_SAMPLER_SETTERS(F_GpuSetTexRepeat, F_GpuSetTexRepeatExt, kSS_AddressU, SamplerValue::kRepeatPair,
                       "gpu_set_texrepeat() - should be passed a single parameter",
                       "gpu_set_texrepeat_ext() - incorrect number of parameters, should be (stage,repeat)")
KW_GPU_SAMPLER_SETTERS(F_GpuSetTexMipFilter, F_GpuSetTexMipFilterExt, kSS_MipFilter, SamplerValue::kInt,
                       "gpu_set_texmipfilter() - should be passed a single parameter",
                       "gpu_set_texmipfilter_ext() - incorrect number of parameters, should be (stage,filter)")
KW_GPU_SAMPLER_SETTERS(F_GpuSetTexMinMip, F_GpuSetTexMinMipExt, kSS_MinMip, SamplerValue::kFloat,
                       "gpu_set_texminmip() - should be passed a single parameter",
                       "gpu_set_texminmip_ext() - incorrect number of parameters, should be (stage,minmip)")
KW_GPU_SAMPLER_SETTERS(F_GpuSetTexMaxMip, F_GpuSetTexMaxMipExt, kSS_MaxMip, SamplerValue::kFloat,
                       "gpu_set_texmaxmip() - should be passed a single parameter",
                       "gpu_set_texmaxmip_ext() - incorrect number of parameters, should be (stage,maxmip)")
KW_GPU_SAMPLER_SETTERS(F_GpuSetTexMipBias, F_GpuSetTexMipBiasExt, kSS_MipBias, SamplerValue::kFloat,
                       "gpu_set_texmipbias() - should be passed a single parameter",
                       "gpu_set_texmipbias_ext() - incorrect number of parameters, should be (stage,bias)")
KW_GPU_SAMPLER_SETTERS(F_GpuSetTexMaxAniso, F_GpuSetTexMaxAnisoExt, kSS_MaxAniso, SamplerValue::kAniso,
                       "gpu_set_texmaxaniso() - should be passed a single parameter",
                       "gpu_set_texmaxaniso_ext() - incorrect number of parameters, should be (stage,maxaniso)")
KW_GPU_SAMPLER_SETTERS(F_GpuSetTexMipEnable, F_GpuSetTexMipEnableExt, kSS_MipEnable, SamplerValue::kInt,
                       "gpu_set_texmipenable() - should be passed a single parameter",
                       "gpu_set_texmipenable_ext() - incorrect number of parameters, should be (stage,mipenable)")

// ---- getters ------------------------------------------------------------------------------

#define KW_GPU_GET(Name, text, fallback, expr) \
  KW_BUILTIN(Name) {                           \
    Real(result, fallback);                    \
    if (argc != 0) {                           \
      Fail(text);                              \
      return;                                  \
    }                                          \
    Real(result, expr);                        \
  }

KW_GPU_GET(F_GpuGetBlendEnable, "gpu_get_blendenable() - shouldn't take any arguments", 0,
           RenderState_Get(kRS_BlendEnable) != 0 ? 1 : 0)
KW_GPU_GET(F_GpuGetZTestEnable, "gpu_get_ztestenable() - shouldn't take any arguments", 0,
           RenderState_Get(kRS_ZTestEnable) != 0 ? 1 : 0)
KW_GPU_GET(F_GpuGetZWriteEnable, "gpu_get_zwriteenable() - shouldn't take any arguments", 0,
           RenderState_Get(kRS_ZWriteEnable) != 0 ? 1 : 0)
KW_GPU_GET(F_GpuGetZFunc, "gpu_get_zfunc() - shouldn't take any arguments", 0, RenderState_Get(kRS_ZFunc))
KW_GPU_GET(F_GpuGetCullMode, "gpu_get_cullmode() - shouldn't take any arguments", 0, RenderState_Get(kRS_CullMode))
KW_GPU_GET(F_GpuGetBlendModeSrc, "gpu_get_blendmode_src() - shouldn't take any arguments", 0,
           RenderState_Get(kRS_SrcBlend))
KW_GPU_GET(F_GpuGetBlendModeDest, "gpu_get_blendmode_dest() - shouldn't take any arguments", 0,
           RenderState_Get(kRS_DestBlend))
KW_GPU_GET(F_GpuGetBlendModeSrcAlpha, "gpu_get_blendmode_srcalpha() - shouldn't take any arguments", 0,
           RenderState_Get(kRS_SrcBlendAlpha))
KW_GPU_GET(F_GpuGetBlendModeDestAlpha, "gpu_get_blendmode_destalpha() - shouldn't take any arguments", 0,
           RenderState_Get(kRS_DestBlendAlpha))
KW_GPU_GET(F_GpuGetAlphaTestEnable, "gpu_get_alphatestenable() - shouldn't take any arguments", 0,
           RenderState_Get(kRS_AlphaTestEnable) != 0 ? 1 : 0)
KW_GPU_GET(F_GpuGetAlphaTestRef, "gpu_get_alphatestref() - shouldn't take any arguments", 0,
           RenderState_Get(kRS_AlphaRef))
KW_GPU_GET(F_GpuGetAlphaTestFunc, "gpu_get_alphatestfunc() - shouldn't take any arguments", 0,
           RenderState_Get(kRS_AlphaFunc))
KW_GPU_GET(F_GpuGetTexFilter, "gpu_get_texfilter() - shouldn't take any arguments", 0,
           SamplerState_Get(0, kSS_MagFilter) == 1 ? 1 : 0)
KW_GPU_GET(F_GpuGetTexRepeat, "gpu_get_texrepeat() - shouldn't take any arguments", 0,
           SamplerState_Get(0, kSS_AddressU) == 0 ? 1 : 0)
KW_GPU_GET(F_GpuGetTexMipFilter, "gpu_get_texmipfilter() - shouldn't take any arguments", -1,
           SamplerState_Get(0, kSS_MipFilter))
KW_GPU_GET(F_GpuGetTexMinMip, "gpu_get_texminmip() - shouldn't take any parameters", -1,
           SamplerState_GetFloat(0, kSS_MinMip))
KW_GPU_GET(F_GpuGetTexMaxMip, "gpu_get_texmaxmip() - shouldn't take any parameters", -1,
           SamplerState_GetFloat(0, kSS_MaxMip))
KW_GPU_GET(F_GpuGetTexMipBias, "gpu_get_texmipbias() - shouldn't take any parameters", -1,
           SamplerState_GetFloat(0, kSS_MipBias))
KW_GPU_GET(F_GpuGetTexMaxAniso, "gpu_get_texmaxaniso() - shouldn't take any parameters", -1,
           SamplerState_Get(0, kSS_MaxAniso))
KW_GPU_GET(F_GpuGetTexMipEnable, "gpu_get_texmipenable() - shouldn't take any parameters", -1,
           SamplerState_Get(0, kSS_MipEnable))

#define KW_GPU_GET_STAGE(Name, text, fallback, expr) \
  KW_BUILTIN(Name) {                                 \
    Real(result, fallback);                          \
    if (argc != 1) {                                 \
      Fail(text);                                    \
      return;                                        \
    }                                                \
    const int32_t stage = Arg_GetInt32(args, 0);     \
    if (!ValidStage(stage)) return;                  \
    Real(result, expr);                              \
  }

KW_GPU_GET_STAGE(F_GpuGetTexFilterExt, "gpu_get_texfilter_ext() - wrong number of arguments - should take stage index",
                 0, SamplerState_Get(stage, kSS_MagFilter) == 1 ? 1 : 0)
KW_GPU_GET_STAGE(F_GpuGetTexRepeatExt, "gpu_get_texrepeat_ext() - wrong number of arguments - should take stage index",
                 0, SamplerState_Get(stage, kSS_AddressU) == 0 ? 1 : 0)
KW_GPU_GET_STAGE(F_GpuGetTexMipFilterExt,
                 "gpu_get_texmipfilter_ext() - incorrect number of parameters, should take stage index", -1,
                 SamplerState_Get(stage, kSS_MipFilter))
KW_GPU_GET_STAGE(F_GpuGetTexMinMipExt,
                 "gpu_get_texminmip_ext() - incorrect number of parameters, should take stage index", -1,
                 SamplerState_GetFloat(stage, kSS_MinMip))
KW_GPU_GET_STAGE(F_GpuGetTexMaxMipExt, "gpu_get_texmaxmip_ext() - should take stage index", -1,
                 SamplerState_GetFloat(stage, kSS_MaxMip))
KW_GPU_GET_STAGE(F_GpuGetTexMipBiasExt,
                 "gpu_get_texmipbias_ext() - incorrect number of parameters, should take stage index", -1,
                 SamplerState_GetFloat(stage, kSS_MipBias))
KW_GPU_GET_STAGE(F_GpuGetTexMaxAnisoExt, "gpu_get_texmaxaniso_ext() - should take stage index", -1,
                 SamplerState_Get(stage, kSS_MaxAniso))
KW_GPU_GET_STAGE(F_GpuGetTexMipEnableExt, "gpu_get_texmipenable_ext() - should take stage index", -1,
                 SamplerState_Get(stage, kSS_MipEnable))

KW_BUILTIN(F_GpuGetFog) {
  // Unlike the getters made by KW_GPU_GET, this one does not look at argc. The colour includes the
  // top byte that gpu_set_fog forces on, and a double holds any 32-bit value exactly.
  const double v[4] = {RenderState_Get(kRS_FogEnable) != 0 ? 1.0 : 0.0,
                       static_cast<double>(RenderState_Get(kRS_FogColour)), RenderState_GetFloat(kRS_FogStart),
                       RenderState_GetFloat(kRS_FogEnd)};
  // Same order as the arguments of gpu_set_fog, so the array can be handed back to it as it is.
  RValue_SetRealArray(result, v, 4);
}

// Recognises four pairs of factors and answers -1 for all others. The order counts: (5, 6) gives
// 0, while (6, 5) gives -1.
int BlendModeOf(uint32_t src, uint32_t dest) {
  if (src == 5 && dest == 6) return 0;
  if (src == 5 && dest == 2) return 1;
  if (src == 5 && dest == 4) return 2;
  if (src == 1 && dest == 4) return 3;
  return -1;
}

KW_BUILTIN(F_GpuGetBlendMode) {
  Real(result, -1);
  if (argc != 0) {
    Fail("gpu_get_blendmode() - shouldn't take any arguments");
    return;
  }
  const uint32_t s = RenderState_Get(kRS_SrcBlend), d = RenderState_Get(kRS_DestBlend);
  // A single mode number can only describe equal colour and alpha factors. Factors 5, 6, 1, 6
  // leave the -1 set above, while 5, 6, 5, 6 give 0; the separate-alpha flag itself is not
  // consulted.
  if (s != RenderState_Get(kRS_SrcBlendAlpha) || d != RenderState_Get(kRS_DestBlendAlpha)) return;
  Real(result, BlendModeOf(s, d));
}

KW_BUILTIN(F_GpuGetBlendModeExt) {
  // With a wrong argument count the script receives this number and not an array.
  Real(result, -1);
  if (argc != 0) {
    Fail("gpu_get_blendmode_ext() - shouldn't take any arguments");
    return;
  }
  const double v[2] = {static_cast<double>(RenderState_Get(kRS_SrcBlend)),
                       static_cast<double>(RenderState_Get(kRS_DestBlend))};
  // Two values, the form gpu_set_blendmode_ext accepts as its single argument. The alpha factors
  // are not included, so feeding this back does not restore separate ones.
  RValue_SetRealArray(result, v, 2);
}

KW_BUILTIN(F_GpuGetBlendModeExtSepAlpha) {
  Real(result, -1);
  if (argc != 0) {
    Fail("gpu_get_blendmode_ext_sepalpha() - shouldn't take any arguments");
    return;
  }
  const double v[4] = {static_cast<double>(RenderState_Get(kRS_SrcBlend)),
                       static_cast<double>(RenderState_Get(kRS_DestBlend)),
                       static_cast<double>(RenderState_Get(kRS_SrcBlendAlpha)),
                       static_cast<double>(RenderState_Get(kRS_DestBlendAlpha))};
  // Exactly four values in the order gpu_set_blendmode_ext_sepalpha stores them, so the array
  // restores both pairs. That call also switches separate alpha on, even if it was off when the
  // factors were read.
  RValue_SetRealArray(result, v, 4);
}

KW_BUILTIN(F_GpuGetColourWriteEnable) {
  // The value after a wrong argument count is 0 here, where the blend mode getters give -1.
  Real(result, 0);
  if (argc != 0) {
    Fail("gpu_get_colorwriteenable_r() - shouldn't take any arguments");
    return;
  }
  const uint32_t m = RenderState_Get(kRS_ColourWriteEnable);
  // Takes the four lowest bits of the mask apart, lowest first: a mask of 5 gives 1, 0, 1, 0.
  const double v[4] = {(m & 1) ? 1.0 : 0.0, (m & 2) ? 1.0 : 0.0, (m & 4) ? 1.0 : 0.0, (m & 8) ? 1.0 : 0.0};
  RValue_SetRealArray(result, v, 4);
}

// ---- stack and snapshot -------------------------------------------------------------------

KW_BUILTIN(F_GpuPushState) { Real(result, -1); RenderState_Push(); }
// Takes no notice of arguments, like gpu_push_state, and both answer -1 whatever happens.
KW_BUILTIN(F_GpuPopState) { Real(result, -1); RenderState_Pop(); }

// Links a snapshot key to a state. For sampler states the key is only the part before the stage
// number. The index goes unchanged to the RenderState or SamplerState functions, so it must agree
// with their numbering, and isFloat picks the same kind of accessor for saving and for restoring.
struct StateKey {
  const char* key;
  int index;
  bool isFloat;
};
// gpu_get_state writes these keys and gpu_set_state matches against them, so a row added here
// takes part in both directions.
constexpr StateKey kRenderKeys[] = {
    {"ztestenable", 1, false}, {"zwriteenable", 4, false}, {"alphatestenable", 5, false}, {"srcblend", 6, false},
    {"destblend", 7, false}, {"cullmode", 8, false}, {"zfunc", 9, false}, {"alphatestref", 10, false},
    {"alphatestfunc", 11, false}, {"blendenable", 12, false}, {"fogenable", 13, false}, {"fogcolor", 15, false},
    {"fogstart", 17, true}, {"fogend", 18, true}, {"colorwriteenable", 24, false}, {"sepalphaenable", 33, false},
    {"srcblendalpha", 34, false}, {"destblendalpha", 35, false}};
// In the order a key's prefix is tried.
constexpr StateKey kSamplerKeys[] = {{"magfilter", 0, false}, {"minfilter", 1, false}, {"mipfilter", 4, false},
                                     {"addressu", 2, false}, {"addressv", 3, false}, {"mipmip", 5, true},
                                     {"maxmip", 6, true},     {"mipbias", 7, true},  {"maxaniso", 8, false},
                                     {"mipenable", 9, false}};

// Copies the current state into a new ds_map and returns its index. Later state changes do not
// reach the map, and nothing here destroys it, so that is left to the script.
KW_BUILTIN(F_GpuGetState) {
  Real(result, -1);
  const int32_t index = DsMap_Create();
  for (const StateKey& k : kRenderKeys) {
    // Widening to double loses nothing, neither for a float nor for a 32-bit integer, so a value
    // can make the trip through the map and back unchanged.
    const double v = k.isFloat ? static_cast<double>(RenderState_GetFloat(k.index))
                               : static_cast<double>(RenderState_Get(k.index));
    DsMap_AddRealByIndex(index, k.key, v);
  }
  // Sampler keys in table order k0..k9.
  static const int kOrder[kSamplerStatesPerStage] = {0, 1, 3, 4, 2, 5, 6, 7, 8, 9};
  // The numbers in kOrder are positions in kSamplerKeys. They visit the rows with rising state
  // index, so addressu and addressv come before mipfilter although the table lists them after it.
  for (int i : kOrder) {
    const StateKey& k = kSamplerKeys[i];
    for (int s = 0; s < kSamplerStages; ++s) {
      char key[32];
      // The stage number is appended to the name, as in "addressu0". The longest names have 9
      // letters, so 32 bytes leave ample room for the number and the terminator.
      std::snprintf(key, sizeof key, "%s%d", k.key, s);
      const double v = k.isFloat ? static_cast<double>(SamplerState_GetFloat(s, k.index))
                                 : static_cast<double>(SamplerState_Get(s, k.index));
      DsMap_AddRealByIndex(index, key, v);
    }
  }
  // Replaces the -1 from the start with the index of the filled map.
  Real(result, index);
}

// Applies one entry of a snapshot. A key that fits no table row is passed over silently, so the
// map may hold entries of other kinds.
void ApplyStateEntry(const DsMapEntry& e) {
  const char* key = RValue_GetText(&e.key);
  if (e.key.kind != VALUE_STRING || key == nullptr) return;
  for (const StateKey& k : kRenderKeys) {
    // The whole key has to match, which keeps "srcblend" and "srcblendalpha" apart although one
    // begins with the other.
    if (std::strcmp(key, k.key) != 0) continue;
    // Integers go through 64 bits, so a saved fog colour such as 4278190335, which is above the
    // signed 32-bit range, comes back with all its bits.
    if (k.isFloat) RenderState_SetFloat(k.index, static_cast<float>(RValue_ToReal(&e.value)));
    else RenderState_Set(k.index, static_cast<uint32_t>(RValue_ToInt64(&e.value)));
    return;
  }
  // Reached only when no render state has exactly this key.
  for (const StateKey& k : kSamplerKeys) {
    const size_t n = std::strlen(k.key);
    // Compares just the name part; what follows it is read as the stage number.
    if (std::strncmp(key, k.key, n) != 0) continue;
    int64_t stage = 0;
    // Reading stops at the first character that is no digit, and also once the number has passed
    // kSamplerStages, so a long row of digits cannot overflow. "magfilter" without a number means
    // stage 0, and "magfilter3x" is read as stage 3.
    for (const char* p = key + n; *p >= '0' && *p <= '9' && stage <= kSamplerStages; ++p) stage = stage * 10 + (*p - '0');
    // A stage out of range drops the entry without a message; the remaining names are not tried.
    if (stage < 0 || stage >= kSamplerStages) return;
    const int s = static_cast<int>(stage);
    if (k.isFloat) SamplerState_SetFloat(s, k.index, static_cast<float>(RValue_ToReal(&e.value)));
    else SamplerState_Set(s, k.index, static_cast<uint32_t>(RValue_ToInt64(&e.value)));
    return;
  }
}

// Restores only what the map contains: states without an entry keep their present value, as
// nothing is reset first. The result is -1 even when all entries were applied.
KW_BUILTIN(F_GpuSetState) {
  Real(result, -1);
  if (argc != 1) {
    Fail("gpu_set_state() - wrong number of arguments - should take ds_map");
    return;
  }
  CDS_Map* map = DsMap_Get(Arg_GetInt32(args, 0));
  if (map == nullptr) {
    Fail("gpu_set_state() - ds_map index is invalid");
    return;
  }
  // The entries come in the map's order, not the table's. That matters only when two keys mean the
  // same state, such as "magfilter" and "magfilter0": the later one wins.
  for (DsMapEntry* e = map->First(); e != nullptr; e = map->NextAfter(&e->key)) ApplyStateEntry(*e);
}

// ---- always registered --------------------------------------------------------------------

KW_BUILTIN(F_DrawEnableAlphaBlend) {
  // Set before the argument check, and it remains the result on success as well.
  Real(result, 0);
  KW_NEED_ARGS(1);
  // The number is stored as given, not reduced to 1 or 0 as in gpu_set_blendenable.
  // gpu_get_blendenable still answers 1, because it tests for anything but 0.
  RenderState_Set(kRS_BlendEnable, static_cast<uint32_t>(Arg_GetInt32(args, 0)));
}
KW_BUILTIN(F_DrawFlush) {
  // Sends out the vertices gathered so far; textures are left alone, unlike in draw_texture_flush.
  FlushVertexBatch();
  Real(result, 0);
}
KW_BUILTIN(F_DrawTextureFlush) {
  // Has to come before the textures are flushed, since vertices still waiting in the batch may be
  // meant to be drawn with them.
  FlushVertexBatch();
  Texture_FlushAll(false);
  // The message is queued only if GameFile_TellsDebugger agrees; the flush itself does not depend
  // on it.
  if (GameFile_TellsDebugger()) Debug_QueueMessage(kDebugMessageGraphics, "%s", "Flushed all textures");
  Real(result, 0);
}

// Registered for both generations of game file. The first two names share one handler.
const BuiltinRow kAlways[] = {
    {"Tamble_EnableAlphaBlend", F_DrawEnableAlphaBlend, 1},
    {"draw_enable_alphablend", F_DrawEnableAlphaBlend, 1},
    {"draw_texture_flush", F_DrawTextureFlush, 0},
    {"draw_flush", F_DrawFlush, 0},
};

// The rows with -1 are those whose handlers use ReadValues and so take either separate values or
// one array; they check the count themselves. Several names are spellings of one built-in, such as
// color and colour or texfilter and tex_filter, and point to the same handler.
const BuiltinRow kGpu[] = {
    {"gpu_set_blendenable", F_GpuSetBlendEnable, 1},
    {"gpu_set_ztestenable", F_GpuSetZTestEnable, 1},
    {"gpu_set_zwriteenable", F_GpuSetZWriteEnable, 1},
    {"gpu_set_zfunc", F_GpuSetZFunc, 1},
    {"gpu_set_cullmode", F_GpuSetCullMode, 1},
    {"gpu_set_alphatestenable", F_GpuSetAlphaTestEnable, 1},
    {"gpu_set_alphatestref", F_GpuSetAlphaTestRef, 1},
    {"gpu_set_alphatestfunc", F_GpuSetAlphaTestFunc, 1},
    {"gpu_set_blendmode", F_GpuSetBlendMode, 1},
    {"gpu_set_blendmode_ext", F_GpuSetBlendModeExt, -1},
    {"gpu_set_blendmode_ext_sepalpha", F_GpuSetBlendModeExtSepAlpha, -1},
    {"gpu_set_colorwriteenable", F_GpuSetColourWriteEnable, -1},
    {"gpu_set_colourwriteenable", F_GpuSetColourWriteEnable, -1},
    {"gpu_set_fog", F_GpuSetFog, -1},
    {"gpu_set_texfilter", F_GpuSetTexFilter, 1},
    {"gpu_set_tex_filter", F_GpuSetTexFilter, 1},
    {"gpu_set_texfilter_ext", F_GpuSetTexFilterExt, 2},
    {"gpu_set_tex_filter_ext", F_GpuSetTexFilterExt, 2},
    {"gpu_set_texrepeat", F_GpuSetTexRepeat, 1},
    {"gpu_set_tex_repeat", F_GpuSetTexRepeat, 1},
    {"gpu_set_texrepeat_ext", F_GpuSetTexRepeatExt, 2},
    {"gpu_set_tex_repeat_ext", F_GpuSetTexRepeatExt, 2},
    {"gpu_set_tex_mip_filter", F_GpuSetTexMipFilter, 1},
    {"gpu_set_tex_mip_filter_ext", F_GpuSetTexMipFilterExt, 2},
    {"gpu_set_tex_min_mip", F_GpuSetTexMinMip, 1},
    {"gpu_set_tex_min_mip_ext", F_GpuSetTexMinMipExt, 2},
    {"gpu_set_tex_max_mip", F_GpuSetTexMaxMip, 1},
    {"gpu_set_tex_max_mip_ext", F_GpuSetTexMaxMipExt, 2},
    {"gpu_set_tex_mip_bias", F_GpuSetTexMipBias, 1},
    {"gpu_set_tex_mip_bias_ext", F_GpuSetTexMipBiasExt, 2},
    {"gpu_set_tex_max_aniso", F_GpuSetTexMaxAniso, 1},
    {"gpu_set_tex_max_aniso_ext", F_GpuSetTexMaxAnisoExt, 2},
    {"gpu_set_tex_mip_enable", F_GpuSetTexMipEnable, 1},
    {"gpu_set_tex_mip_enable_ext", F_GpuSetTexMipEnableExt, 2},
    {"gpu_get_blendenable", F_GpuGetBlendEnable, 0},
    {"gpu_get_ztestenable", F_GpuGetZTestEnable, 0},
    {"gpu_get_zwriteenable", F_GpuGetZWriteEnable, 0},
    {"gpu_get_zfunc", F_GpuGetZFunc, 0},
    {"gpu_get_cullmode", F_GpuGetCullMode, 0},
    {"gpu_get_fog", F_GpuGetFog, 0},
    {"gpu_get_blendmode", F_GpuGetBlendMode, 0},
    {"gpu_get_blendmode_ext", F_GpuGetBlendModeExt, 0},
    {"gpu_get_blendmode_ext_sepalpha", F_GpuGetBlendModeExtSepAlpha, 0},
    {"gpu_get_blendmode_src", F_GpuGetBlendModeSrc, 0},
    {"gpu_get_blendmode_dest", F_GpuGetBlendModeDest, 0},
    {"gpu_get_blendmode_srcalpha", F_GpuGetBlendModeSrcAlpha, 0},
    {"gpu_get_blendmode_destalpha", F_GpuGetBlendModeDestAlpha, 0},
    {"gpu_get_colorwriteenable", F_GpuGetColourWriteEnable, 0},
    {"gpu_get_colourwriteenable", F_GpuGetColourWriteEnable, 0},
    {"gpu_get_alphatestenable", F_GpuGetAlphaTestEnable, 0},
    {"gpu_get_alphatestref", F_GpuGetAlphaTestRef, 0},
    {"gpu_get_alphatestfunc", F_GpuGetAlphaTestFunc, 0},
    {"gpu_get_texfilter", F_GpuGetTexFilter, 0},
    {"gpu_get_tex_filter", F_GpuGetTexFilter, 0},
    {"gpu_get_texfilter_ext", F_GpuGetTexFilterExt, 1},
    {"gpu_get_tex_filter_ext", F_GpuGetTexFilterExt, 1},
    {"gpu_get_texrepeat", F_GpuGetTexRepeat, 0},
    {"gpu_get_tex_repeat", F_GpuGetTexRepeat, 0},
    {"gpu_get_texrepeat_ext", F_GpuGetTexRepeatExt, 1},
    {"gpu_get_tex_repeat_ext", F_GpuGetTexRepeatExt, 1},
    {"gpu_get_tex_mip_filter", F_GpuGetTexMipFilter, 0},
    {"gpu_get_tex_mip_filter_ext", F_GpuGetTexMipFilterExt, 1},
    {"gpu_get_tex_min_mip", F_GpuGetTexMinMip, 0},
    {"gpu_get_tex_min_mip_ext", F_GpuGetTexMinMipExt, 1},
    {"gpu_get_tex_max_mip", F_GpuGetTexMaxMip, 0},
    {"gpu_get_tex_max_mip_ext", F_GpuGetTexMaxMipExt, 1},
    {"gpu_get_tex_mip_bias", F_GpuGetTexMipBias, 0},
    {"gpu_get_tex_mip_bias_ext", F_GpuGetTexMipBiasExt, 1},
    {"gpu_get_tex_max_aniso", F_GpuGetTexMaxAniso, 0},
    {"gpu_get_tex_max_aniso_ext", F_GpuGetTexMaxAnisoExt, 1},
    {"gpu_get_tex_mip_enable", F_GpuGetTexMipEnable, 0},
    {"gpu_get_tex_mip_enable_ext", F_GpuGetTexMipEnableExt, 1},
    {"gpu_push_state", F_GpuPushState, 0},
    {"gpu_pop_state", F_GpuPopState, 0},
    {"gpu_get_state", F_GpuGetState, 0},
    {"gpu_set_state", F_GpuSetState, 1},
};

}  // namespace

// Must run after g_GameFile has been filled in, because secondGeneration decides which sets of
// names scripts get.
void D3D_RegisterBuiltins() {
  // A first-generation game gets these and kAlways, but none of the gpu_* names.
  if (!g_GameFile.secondGeneration) D3D_RegisterFirstGenerationBuiltins();
  RegisterBuiltinRows(kAlways);
  // The gpu_* names and the light built-ins registered here go to second-generation games only.
  if (g_GameFile.secondGeneration) {
    RegisterBuiltinRows(kGpu);
    D3D_RegisterLightBuiltins();
  }
}
