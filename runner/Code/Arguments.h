#pragma once
// Argument accessors of built-in functions: convert one argument, reporting a wrong type with the
// running built-in's name and the 1-based position.
#include <cstdint>

#include "runner/Code/RValue.h"
#include "runner/Code/RealTruncate.h"

bool Arg_GetBool(RValue* args, int index);
float Arg_GetFloat(RValue* args, int index);
double Arg_GetReal(RValue* args, int index);
// Every kind but a plain number; reports as Arg_GetInt32 does.
int32_t Arg_GetInt32Slow(RValue* args, int index);
// Numbers convert inline: indices and type codes are read on every buffer or ds call.
inline int32_t Arg_GetInt32(RValue* args, int index) {
  const RValue* arg = &args[index];
  if (RValue_Kind(arg) != VALUE_REAL) return Arg_GetInt32Slow(args, index);
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(Real_Truncate<int64_t>(arg->val))));
}
uint32_t Arg_GetUInt32(RValue* args, int index);
int64_t Arg_GetInt64(RValue* args, int index);
// A pointer argument's pointer, or a number's 32-bit integer.
intptr_t Arg_GetPtrOrNumber(RValue* args, int index);
// A string argument's own text lives as long as the argument; other kinds give text in the
// per-frame scratch arena, valid until the next frame starts.
const char* Arg_GetString(RValue* args, int index);

// The script object model's ToNumber, used for digit-first strings and objects. The model installs
// its own when it starts (JS_Init) and takes it back when it is reset; without it, strings still
// read by the model's text rules and objects give NaN. Null restores that default.
using ArgToNumberFn = double (*)(const RValue* value);
void Arg_SetToNumber(ArgToNumberFn toNumber);
double Arg_DefaultToNumber(const RValue* value);
