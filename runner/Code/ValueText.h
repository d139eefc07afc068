#pragma once
// The text form of values.
#include <cstddef>
#include <cstdint>

struct RValue;

// Growable text of the caller: write position, block start, capacity in bytes (tracked block).
void Text_Append(char** position, char** start, size_t* capacity, const char* text);
// Appends the value's text (arrays as "{ { 1,2 },  }", cycles cut with "undefined").
void RValue_ToText(char** position, char** start, size_t* capacity, const RValue* v);

struct TextBuffer;
// Appends the value's text; an undefined value raises "unable to add undefined to a string".
void TextBuffer_AppendValue(TextBuffer* buffer, const RValue* v);
