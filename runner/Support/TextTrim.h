#pragma once
// Trimming of declared texts (constant names and values).

struct RValue;

// A blank is a byte that, read as a signed byte, is 32 or less: spaces, control characters and
// also every byte of 128 to 255.
inline bool Text_IsTrimBlank(char c) { return static_cast<signed char>(c) <= 32; }

// Releases the value's old content and makes it a new string of `text` without its leading and
// trailing blanks; null or all-blank text gives the empty string.
void Text_TrimToString(RValue* value, const char* text);
