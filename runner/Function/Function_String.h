#pragma once
// String built-ins of the math module (registered by Math_RegisterBuiltins) and the text of a
// value as `string` makes it. Positions seen by scripts are 1-based code points.
#include <cstdint>

#include "runner/Code/Function.h"

struct RValue;
struct CInstance;

// The text of a value as `string` makes it, in a new tracked block the caller frees.
char* RValue_ToNewText(const RValue* value);

KW_BUILTIN(F_string);
KW_BUILTIN(F_string_format);
KW_BUILTIN(F_chr);
KW_BUILTIN(F_ansi_char);
KW_BUILTIN(F_ord);
KW_BUILTIN(F_string_length);
KW_BUILTIN(F_string_pos);
KW_BUILTIN(F_string_copy);
KW_BUILTIN(F_string_char_at);
KW_BUILTIN(F_string_ord_at);
KW_BUILTIN(F_string_byte_length);
KW_BUILTIN(F_string_byte_at);
KW_BUILTIN(F_string_set_byte_at);
KW_BUILTIN(F_string_delete);
KW_BUILTIN(F_string_insert);
KW_BUILTIN(F_string_lower);
KW_BUILTIN(F_string_upper);
KW_BUILTIN(F_string_repeat);
KW_BUILTIN(F_string_letters);
KW_BUILTIN(F_string_digits);
KW_BUILTIN(F_string_lettersdigits);
KW_BUILTIN(F_string_replace);
KW_BUILTIN(F_string_replace_all);
KW_BUILTIN(F_string_count);
KW_BUILTIN(F_string_hash_to_newline);

// The drawing module's value-to-text routine used by string_hash_to_newline for non-strings;
// null falls back to the `string` text.
using StringValueToTextFn = char* (*)(const RValue* value);
extern StringValueToTextFn String_DrawValueToText;
