/*
 * Turns bytes into Base64 text and back, working in groups of three bytes and four characters. The
 * encoder indexes the alphabet table; the decoder and the length count share the reverse lookup,
 * whose -1 stops either of them. Output goes into buffers the caller supplies, and nothing is
 * allocated here.
 */
#include "runner/Base/Base64.h"

#include <cstring>

static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The 6-bit value of a character, -1 for padding and every character outside the alphabet.
static int Base64_Value(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

void Base64_Encode(const uint8_t* input, int length, char* out) {
  int i = 0;
  for (; i + 3 <= length; i += 3) {
    unsigned int v = (unsigned(input[i]) << 16) | (unsigned(input[i + 1]) << 8) | input[i + 2];
    *out++ = kAlphabet[(v >> 18) & 63];
    *out++ = kAlphabet[(v >> 12) & 63];
    *out++ = kAlphabet[(v >> 6) & 63];
    *out++ = kAlphabet[v & 63];
  }
  int rest = length - i;
  // One byte is left over: its 8 bits fill two characters, the second completed with four zero
  // bits, so "A" (0x41) becomes "QQ==".
  if (rest == 1) {
    unsigned int v = unsigned(input[i]) << 16;
    *out++ = kAlphabet[(v >> 18) & 63];
    *out++ = kAlphabet[(v >> 12) & 63];
    *out++ = '=';
    *out++ = '=';
  } else if (rest == 2) {
    unsigned int v = (unsigned(input[i]) << 16) | (unsigned(input[i + 1]) << 8);
    *out++ = kAlphabet[(v >> 18) & 63];
    *out++ = kAlphabet[(v >> 12) & 63];
    *out++ = kAlphabet[(v >> 6) & 63];
    *out++ = '=';
  }
  *out = 0;
}

void Base64_Decode(const char* text, int size, uint8_t* out, bool terminate) {
  if (out == nullptr || size <= 0) return;
  // The terminator's byte is set aside first, so with terminate and a size of 1 only the NUL is
  // stored.
  int limit = terminate ? size - 1 : size;
  int written = 0;
  int group[4];
  int k = 0;
  auto put = [&](int byte) {
    if (written < limit) out[written] = static_cast<uint8_t>(byte);
    // Counts dropped bytes too, which is why the terminator's position is clamped to limit at the
    // end.
    ++written;
  };
  if (text != nullptr) {
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text);; ++p) {
      int v = Base64_Value(*p);
      // The text's own NUL has no value either, so this check also ends unpadded text.
      if (v < 0) break;
      group[k++] = v;
      if (k == 4) {
        put((group[0] << 2) + (group[1] >> 4));
        put(((group[1] & 15) << 4) + (group[2] >> 2));
        put(((group[2] & 3) << 6) + group[3]);
        k = 0;
      }
    }
  }
  // A partial group of k characters carries k - 1 whole bytes.
  if (k >= 2) put((group[0] << 2) + (group[1] >> 4));
  if (k >= 3) put(((group[1] & 15) << 4) + (group[2] >> 2));
  if (terminate) out[written < limit ? written : limit] = 0;
}

int Base64_DecodedLength(const char* text) {
  if (text == nullptr) return 0;
  int n = static_cast<int>(strlen(text));
  if (n == 0) return 0;
  int rounded = (n + 3) / 4 * 4;
  int last = rounded - 4;
  // Groups before the last count three bytes each; the last is judged character by character. For
  // "QUI=" last and count are 0, 'U' and 'I' add one each and '=' stops the loop, giving 2.
  int count = static_cast<int>(3LL * last / 4);
  for (int pos = 1; pos <= 3; ++pos) {
    int at = last + pos;
    if (at >= n || Base64_Value(static_cast<unsigned char>(text[at])) < 0) break;
    ++count;
  }
  return count;
}
