#pragma once
// Array built-ins, type tests and value conversions of the math module (registered by
// Math_RegisterBuiltins), the direct array paths of compiled code, and the array literal.
#include <cstdint>

#include "runner/Code/Function.h"

struct RValue;
struct CInstance;

// Makes `value` a counted copy of `source` when the source holds an array; otherwise leaves it unset.
void RValue_InitFromArray(RValue* value, const RValue* source);

// Compiled code's array read and write; same texts as array_get / array_set.
RValue* Native_array_get(RValue* result, RValue* array, int32_t index);
void Native_array_set(RValue* array, int32_t index, const RValue* value);

// Registers "@@NewXYLArray@@"; the object model's internal registrations call it at load.
void ArrayLiteral_RegisterBuiltin();
// The collector's write-target bracket around the literal's element stores (a cleared target,
// then the pop). Null until the collector installs them.
using ArrayLiteralWriteTargetFn = void (*)();
extern ArrayLiteralWriteTargetFn ArrayLiteral_PushNoWriteTarget;
extern ArrayLiteralWriteTargetFn ArrayLiteral_PopWriteTarget;

KW_BUILTIN(F_is_bool);
KW_BUILTIN(F_is_real);
KW_BUILTIN(F_is_string);
KW_BUILTIN(F_is_array);
KW_BUILTIN(F_is_undefined);
KW_BUILTIN(F_is_int32);
KW_BUILTIN(F_is_int64);
KW_BUILTIN(F_is_ptr);
KW_BUILTIN(F_is_vec3);
KW_BUILTIN(F_is_vec4);
KW_BUILTIN(F_is_matrix);
KW_BUILTIN(F_is_nan);
KW_BUILTIN(F_is_infinity);
KW_BUILTIN(F_typeof);
KW_BUILTIN(F_array_length_1d);
KW_BUILTIN(F_array_length_2d);
KW_BUILTIN(F_array_height_2d);
KW_BUILTIN(F_array_get);
KW_BUILTIN(F_array_set);
KW_BUILTIN(F_array_set_pre);
KW_BUILTIN(F_array_set_post);
KW_BUILTIN(F_array_get_2D);
KW_BUILTIN(F_array_set_2D);
KW_BUILTIN(F_array_set_2D_pre);
KW_BUILTIN(F_array_set_2D_post);
KW_BUILTIN(F_array_equals);
KW_BUILTIN(F_array_create);
KW_BUILTIN(F_array_copy);
KW_BUILTIN(F_real);
KW_BUILTIN(F_bool);
KW_BUILTIN(F_int64);
KW_BUILTIN(F_ptr);
KW_BUILTIN(F_NewXYLArray);
