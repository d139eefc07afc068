/*
 * Independent helpers without shared state; the dialog routine counts characters by skipping UTF-8
 * continuation bytes.
 */
#include "runner/Support/TextHelpers.h"

namespace {

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0u) == 0x80u; }

}  // namespace

uint32_t NextPowerOfTwo(uint32_t n) {
  // Above 2^31 the shift below would wrap to 0 and the loop would never end.
  if (n == 0 || n > 0x80000000u) return 0;
  uint32_t power = 1;
  while (power < n) power <<= 1;
  return power;
}

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

int Dialog_HashToNewline(char* text, bool secondGeneration) {
  if (text == nullptr) return 0;
  int count = 0;
  if (secondGeneration) {
    for (const char* p = text; *p != '\0'; ++p) {
      if (!IsContinuationByte(*p)) ++count;
    }
    return count;
  }
  // The output never overtakes the input, as each step writes one byte and reads one or two.
  // "a\#b#" becomes "a#b" and a line feed, count 4.
  char* out = text;
  for (const char* in = text; *in != '\0'; ++in) {
    char c = *in;
    if (c == '\\' && in[1] == '#') {
      c = '#';
      ++in;
    } else if (c == '#') {
      c = '\n';
    }
    *out++ = c;
    if (!IsContinuationByte(c)) ++count;
  }
  *out = '\0';
  return count;
}
