#pragma once
// Base64 (standard alphabet, "=" padding, no line breaks) with a lenient decoder that stops at
// the first padding or foreign character instead of failing.
#include <cstdint>

// out must hold at least 4 * ceil(length / 3) + 1 bytes; the text is NUL-terminated.
void Base64_Encode(const uint8_t* input, int length, char* out);
// Decodes into out[0 .. size); with terminate the data fills at most size - 1 bytes and a NUL
// follows it. Data that does not fit is dropped.
void Base64_Decode(const char* text, int size, uint8_t* out, bool terminate);
// Bytes the text decodes to, judged from its length and its last group.
int Base64_DecodedLength(const char* text);
