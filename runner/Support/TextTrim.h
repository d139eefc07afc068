#pragma once
// Trimming of declared texts (constant names and values).

struct RValue;

// A blank is a byte of 32 or less: spaces and control characters. Bytes of 128 to 255 belong to
// multi-byte UTF-8 characters and are kept, so a name or value ending in an accented letter
// keeps it whole.
inline bool Text_IsTrimBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

// Releases the value's old content and makes it a new string of `text` without its leading and
// trailing blanks; null or all-blank text gives the empty string.
void Text_TrimToString(RValue* value, const char* text);
