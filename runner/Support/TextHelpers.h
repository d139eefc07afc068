#pragma once
// Small number and text routines shared by the runner.
#include <cstdint>

// The smallest power of two not below n; 0 for n = 0, and 0 when no 32-bit power of two is
// large enough (n above 2^31).
uint32_t NextPowerOfTwo(uint32_t n);

// The value of a hexadecimal digit of either case; -1 for any other character.
int HexDigitValue(char c);

// First-generation dialog text: rewrites '#' as a line feed in place, and "\#" as '#'.
// Second-generation text is left as it is. Returns the text's length in characters.
int Dialog_HashToNewline(char* text, bool secondGeneration);

