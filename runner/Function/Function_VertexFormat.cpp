// The vertex_format_* built-ins: scripts describe a vertex layout element by element.
#include "runner/Function/Function_VertexFormat.h"

#include <cstdio>

#include "runner/Code/Arguments.h"
#include "runner/Code/Error.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Graphics_API/VertexFormat.h"

namespace {

// Callers set their result to -1 first and return right after this, so a refused call hands -1 to
// the script.
void Fail(const char* text) { Error_ReportRuntime(text, false); }

// The fixed adds: a format must be under construction and have room for one more element.
void AddFixed(RValue* result, const char* name, int32_t type, int32_t usage) {
  // An add has no value to give: -1 stays the result on success too.
  RValue_SetReal(result, -1);
  char text[128];
  VertexFormatRecord* r = VertexFormat_Building();
  if (r == nullptr) {
    std::snprintf(text, sizeof text, "%s(): haven't started a new format.", name);
    Fail(text);
    return;
  }
  // The mask has one bit per element. Shifting a uint32_t left past 0x80000000 gives 0, which is
  // how a full format shows up here.
  const uint32_t bit = VertexFormat_NextBit();
  if (bit == 0) {
    std::snprintf(text, sizeof text, "%s(): Too many elements", name);
    Fail(text);
    return;
  }
  // The element takes the current bit, and only then does the mask move on; the other order would
  // skip a bit.
  VertexFormat_AddElement(r, type, usage, bit);
  VertexFormat_SetNextBit(bit << 1);
}

KW_BUILTIN(F_VertexFormatBegin) {
  RValue_SetReal(result, -1);
  if (argc != 0) {
    Fail("vertex_format_begin(): Illegal argument count");
    return;
  }
  // One format at a time is under construction, shared by all these built-ins, so begin must be
  // paired with end before the next begin.
  if (VertexFormat_Building() != nullptr) {
    Fail("vertex_format_begin(): Can't start a new format, still creating another one.");
    return;
  }
  VertexFormat_StartBuilding();
}

// The two numbers are the type and usage codes that vertex_format_add_custom also takes: custom(3,
// 1) records the same element as vertex_format_add_position_3d.
KW_BUILTIN(F_VertexFormatAddPosition) { AddFixed(result, "vertex_format_add_position", 2, 1); }
KW_BUILTIN(F_VertexFormatAddPosition3D) { AddFixed(result, "vertex_format_add_position_3d", 3, 1); }
KW_BUILTIN(F_VertexFormatAddColour) { AddFixed(result, "vertex_format_add_colour", 5, 2); }
KW_BUILTIN(F_VertexFormatAddNormal) { AddFixed(result, "vertex_format_add_normal", 3, 3); }
KW_BUILTIN(F_VertexFormatAddTexcoord) { AddFixed(result, "vertex_format_add_textcoord", 2, 4); }

KW_BUILTIN(F_VertexFormatAddCustom) {
  RValue_SetReal(result, -1);
  KW_NEED_ARGS(2);
  const int32_t type = Arg_GetInt32(args, 0);
  int32_t usage = Arg_GetInt32(args, 1);
  if (type < 1 || type > 6) {
    Fail("vertex_format_add_custom(): illegal types");
    return;
  }
  if (usage < 1 || usage > 14) {
    Fail("vertex_format_add_custom(): illegal usage");
    return;
  }
  VertexFormatRecord* r = VertexFormat_Building();
  if (r == nullptr) return;
  // Blend weights and indices travel as texture coordinates.
  if (usage == 5 || usage == 6) usage = 4;
  // The range check saw the script's usage, but the mapped one is stored: custom(2, 5) records
  // type 2, usage 4, just as vertex_format_add_textcoord does.
  const uint32_t bit = VertexFormat_NextBit();
  VertexFormat_AddElement(r, type, usage, bit);
  VertexFormat_SetNextBit(bit << 1);
}

KW_BUILTIN(F_VertexFormatEnd) {
  RValue_SetReal(result, -1);
  if (VertexFormat_Building() == nullptr) {
    Fail("vertex_format_end(): Can't end format, you haven't started one yet.");
    return;
  }
  RValue_SetReal(result, VertexFormat_FinishBuilding());
}

KW_BUILTIN(F_VertexFormatDelete) {
  RValue_SetReal(result, -1);
  KW_NEED_ARGS(1);
  VertexFormat_Delete(Arg_GetInt32(args, 0));
}

// Both spellings of colour and texcoord share a handler, so error texts name the spelling written
// in the handler, whichever one the script called.
const BuiltinRow kRows[] = {
    {"vertex_format_begin", F_VertexFormatBegin, 0},
    {"vertex_format_add_position", F_VertexFormatAddPosition, 0},
    {"vertex_format_add_position_3d", F_VertexFormatAddPosition3D, 0},
    {"vertex_format_add_colour", F_VertexFormatAddColour, 0},
    {"vertex_format_add_color", F_VertexFormatAddColour, 0},
    {"vertex_format_add_normal", F_VertexFormatAddNormal, 0},
    {"vertex_format_add_textcoord", F_VertexFormatAddTexcoord, 0},
    {"vertex_format_add_texcoord", F_VertexFormatAddTexcoord, 0},
    {"vertex_format_add_custom", F_VertexFormatAddCustom, 2},
    {"vertex_format_end", F_VertexFormatEnd, 0},
    {"vertex_format_delete", F_VertexFormatDelete, 1},
};

}  // namespace

void VertexFormat_RegisterBuiltins() { RegisterBuiltinRows(kRows); }
