#pragma once
// Array built-ins, type tests and value conversions of the math module (registered by
// Math_RegisterBuiltins), the direct array paths of compiled code, and the array literal.
#include <cstdint>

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

#define KW_ARRAY_BUILTIN(name) void F_##name(RValue* result, CInstance* self, CInstance* other, int argc, RValue* args)
KW_ARRAY_BUILTIN(is_bool);
KW_ARRAY_BUILTIN(is_real);
KW_ARRAY_BUILTIN(is_string);
KW_ARRAY_BUILTIN(is_array);
KW_ARRAY_BUILTIN(is_undefined);
KW_ARRAY_BUILTIN(is_int32);
KW_ARRAY_BUILTIN(is_int64);
KW_ARRAY_BUILTIN(is_ptr);
KW_ARRAY_BUILTIN(is_vec3);
KW_ARRAY_BUILTIN(is_vec4);
KW_ARRAY_BUILTIN(is_matrix);
KW_ARRAY_BUILTIN(is_nan);
KW_ARRAY_BUILTIN(is_infinity);
KW_ARRAY_BUILTIN(typeof);
KW_ARRAY_BUILTIN(array_length_1d);
KW_ARRAY_BUILTIN(array_length_2d);
KW_ARRAY_BUILTIN(array_height_2d);
KW_ARRAY_BUILTIN(array_get);
KW_ARRAY_BUILTIN(array_set);
KW_ARRAY_BUILTIN(array_set_pre);
KW_ARRAY_BUILTIN(array_set_post);
KW_ARRAY_BUILTIN(array_get_2D);
KW_ARRAY_BUILTIN(array_set_2D);
KW_ARRAY_BUILTIN(array_set_2D_pre);
KW_ARRAY_BUILTIN(array_set_2D_post);
KW_ARRAY_BUILTIN(array_equals);
KW_ARRAY_BUILTIN(array_create);
KW_ARRAY_BUILTIN(array_copy);
KW_ARRAY_BUILTIN(real);
KW_ARRAY_BUILTIN(bool);
KW_ARRAY_BUILTIN(int64);
KW_ARRAY_BUILTIN(ptr);
KW_ARRAY_BUILTIN(NewXYLArray);
#undef KW_ARRAY_BUILTIN
