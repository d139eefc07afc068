#pragma once
// UTF-8 text helpers shared across the runner, and a growable byte buffer for building texts.
// Positions are code points; the helpers never step past a text's terminating NUL, even when a
// multi-byte sequence is cut short.
#include <cstdint>

// Decodes one code point and advances the pointer. A NUL is consumed like any other byte.
int Utf8_GetChar(const char** text);
// Writes the 1-4 byte encoding of a code point and advances; writes no terminator.
void Utf8_PutChar(char** out, int codePoint);
// Number of bytes Utf8_PutChar writes for a code point.
int Utf8_EncodedSize(int codePoint);
int Utf8_Length(const char* text);
int Utf8_FirstChar(const char* text);
int Utf8_CompareN(const char* a, const char* b, int n);
int Utf8_CompareNoCase(const char* a, const char* b);
// 0-based code-point index of needle in text; -1 when absent or either text is null or empty.
int Utf8_IndexOf(const char* needle, const char* text);
const char* Utf8_FindSubstring(const char* text, const char* needle);
const char* Utf8_FindLastOf2(const char* text, int c1, int c2);
// Deletes count code points in place from the 1-based position.
void Utf8_DeleteRange(char* text, int position, int count);
// Replaces *owned (freed) by code points [start, start + count) of source; start is 0-based.
void Utf8_Substring(char** owned, const char* source, int start, int count);
// Replaces *owned (freed; null counts as empty) by a new block holding old + text.
void Text_AppendOwned(char** owned, const char* text);

struct StringBuilder {
  char* data = nullptr;
  int capacity = 0;
  int length = 0;
};

// Makes room for n more bytes plus a terminator; returns data + length.
char* StringBuilder_Reserve(StringBuilder* builder, int n);
// Appends bytes and keeps the text NUL-terminated.
void StringBuilder_Append(StringBuilder* builder, const char* bytes, int n);
void StringBuilder_AppendChar(StringBuilder* builder, int codePoint);
// Appends a signed decimal number; returns the builder.
StringBuilder* StringBuilder_AppendInt(StringBuilder* builder, int32_t value);
// The built text; an empty builder gives "".
const char* StringBuilder_Text(const StringBuilder* builder);
void StringBuilder_Free(StringBuilder* builder);
