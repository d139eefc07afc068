#pragma once
// String built-ins of the math module (registered by Math_RegisterBuiltins) and the text of a
// value as `string` makes it. Positions seen by scripts are 1-based code points.
#include <cstdint>

struct RValue;
struct CInstance;

// The text of a value as `string` makes it, in a new tracked block the caller frees.
char* RValue_ToNewText(const RValue* value);

#define KW_STRING_BUILTIN(name) void F_##name(RValue* result, CInstance* self, CInstance* other, int argc, RValue* args)
KW_STRING_BUILTIN(string);
KW_STRING_BUILTIN(string_format);
KW_STRING_BUILTIN(chr);
KW_STRING_BUILTIN(ansi_char);
KW_STRING_BUILTIN(ord);
KW_STRING_BUILTIN(string_length);
KW_STRING_BUILTIN(string_pos);
KW_STRING_BUILTIN(string_copy);
KW_STRING_BUILTIN(string_char_at);
KW_STRING_BUILTIN(string_ord_at);
KW_STRING_BUILTIN(string_byte_length);
KW_STRING_BUILTIN(string_byte_at);
KW_STRING_BUILTIN(string_set_byte_at);
KW_STRING_BUILTIN(string_delete);
KW_STRING_BUILTIN(string_insert);
KW_STRING_BUILTIN(string_lower);
KW_STRING_BUILTIN(string_upper);
KW_STRING_BUILTIN(string_repeat);
KW_STRING_BUILTIN(string_letters);
KW_STRING_BUILTIN(string_digits);
KW_STRING_BUILTIN(string_lettersdigits);
KW_STRING_BUILTIN(string_replace);
KW_STRING_BUILTIN(string_replace_all);
KW_STRING_BUILTIN(string_count);
KW_STRING_BUILTIN(string_hash_to_newline);
#undef KW_STRING_BUILTIN

// The drawing module's value-to-text routine used by string_hash_to_newline for non-strings;
// null falls back to the `string` text.
using StringValueToTextFn = char* (*)(const RValue* value);
extern StringValueToTextFn String_DrawValueToText;
