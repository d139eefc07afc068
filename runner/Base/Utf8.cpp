/*
 * Walks, compares, searches and edits UTF-8 text by code point, and builds texts in a growing
 * buffer. Nearly everything rests on Utf8_GetChar, which decodes one character and advances the
 * pointer; lengths and positions are counts of its steps. Blocks come from MemAlloc and go back
 * through MemFree, so a text handed over as owned must come from the same allocator or be null.
 * Once a StringBuilder has a block, its length stays below its capacity and a NUL stands at
 * data[length].
 */
#include "runner/Base/Utf8.h"

#include <climits>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <cwctype>

#include "runner/Platform/MemoryManager.h"

// The lead byte alone decides how many bytes follow, and each of those gives its low six bits. E2
// 82 AC starts as 2, becomes 0x82 and ends as 0x20AC. Neither text nor *text may be null.
int Utf8_GetChar(const char** text) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(*text);
  unsigned int lead = *p++;
  int follow;
  unsigned int value;
  if (lead < 0x80) {
    *text = reinterpret_cast<const char*>(p);
    return static_cast<int>(lead);
  }
  if ((lead & 0xF8) == 0xF0) {
    follow = 3;
    value = lead & 0x07;
  } else if (lead & 0x20) {
    follow = 2;
    value = lead & 0x0F;
  } else {
    follow = 1;
    value = lead & 0x1F;
  }
  // A sequence cut short by the terminator stops before it, so the caller still sees the end.
  for (int i = 0; i < follow && *p != 0; ++i) value = (value << 6) | (*p++ & 0x3F);
  *text = reinterpret_cast<const char*>(p);
  return static_cast<int>(value);
}

int Utf8_EncodedSize(int codePoint) {
  // As unsigned, a negative value is a very large one and counts as 4 bytes, which agrees with the
  // branches of Utf8_PutChar.
  unsigned int c = static_cast<unsigned int>(codePoint);
  if (c < 0x80) return 1;
  if (c < 0x800) return 2;
  if (c < 0x10000) return 3;
  return 4;
}

// The caller provides the room, up to 4 bytes.
void Utf8_PutChar(char** out, int codePoint) {
  unsigned int c = static_cast<unsigned int>(codePoint);
  unsigned char* p = reinterpret_cast<unsigned char*>(*out);
  if (c < 0x80) {
    *p++ = static_cast<unsigned char>(c);
  } else if (c < 0x800) {
    *p++ = static_cast<unsigned char>(0xC0 | ((c >> 6) & 0x1F));
    *p++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *p++ = static_cast<unsigned char>(0xE0 | ((c >> 12) & 0x0F));
    *p++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
    *p++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
  } else {
    *p++ = static_cast<unsigned char>(0xF0 | ((c >> 18) & 0x07));
    *p++ = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
    *p++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
    *p++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
  }
  *out = reinterpret_cast<char*>(p);
}

int Utf8_Length(const char* text) {
  if (text == nullptr) return 0;
  int n = 0;
  while (*text != 0) {
    Utf8_GetChar(&text);
    ++n;
  }
  return n;
}

int Utf8_FirstChar(const char* text) {
  if (text == nullptr) return 0;
  // An empty text gives 0, its terminator. Only the local pointer moves.
  return Utf8_GetChar(&text);
}

namespace {

// The mapping follows the C library's current locale.
int Lower(int c) { return static_cast<int>(std::towlower(static_cast<wint_t>(c))); }

// Code point by code point, n at most. Only the terminator ends a text: a sequence
// that decodes to 0 (an overlong form, a stray continuation byte) is a character, or a needle
// longer than the text would match at its end and a name beside an allowed file would match it.
int Compare(const char* a, const char* b, int n, bool noCase) {
  for (int i = 0; i < n; ++i) {
    if (*a == 0 || *b == 0) {
      if (*a == *b) return 0;
      // Exactly one text has ended, and the sign puts that one first: "ab" against "abc" gives
      // -99, the negated code of c. When the next character decodes to 0, a 1 takes its place, so
      // that the result cannot be mistaken for equality.
      const char* rest = *a == 0 ? b : a;
      const int c = noCase ? Lower(Utf8_GetChar(&rest)) : Utf8_GetChar(&rest);
      const int difference = c != 0 ? c : 1;
      return *a == 0 ? -difference : difference;
    }
    const int ca = noCase ? Lower(Utf8_GetChar(&a)) : Utf8_GetChar(&a);
    const int cb = noCase ? Lower(Utf8_GetChar(&b)) : Utf8_GetChar(&b);
    if (ca != cb) return ca - cb;
  }
  return 0;
}

}  // namespace

int Utf8_CompareN(const char* a, const char* b, int n) { return Compare(a, b, n, false); }

int Utf8_CompareNoCase(const char* a, const char* b) { return Compare(a, b, INT_MAX, true); }

int Utf8_IndexOf(const char* needle, const char* text) {
  if (needle == nullptr || text == nullptr || *needle == 0 || *text == 0) return -1;
  int needleLength = Utf8_Length(needle);
  int index = 0;
  while (*text != 0) {
    // Limiting the comparison to the needle's own length makes this a test for a prefix at the
    // current character.
    if (Utf8_CompareN(needle, text, needleLength) == 0) return index;
    Utf8_GetChar(&text);
    ++index;
  }
  return -1;
}

// An empty needle matches at the start of a non-empty text, because comparing zero code points
// gives 0; Utf8_IndexOf gives -1 for it. The result points into text.
const char* Utf8_FindSubstring(const char* text, const char* needle) {
  if (text == nullptr || needle == nullptr || *text == 0) return nullptr;
  int needleLength = Utf8_Length(needle);
  while (*text != 0) {
    if (Utf8_CompareN(needle, text, needleLength) == 0) return text;
    Utf8_GetChar(&text);
  }
  return nullptr;
}

const char* Utf8_FindLastOf2(const char* text, int c1, int c2) {
  if (text == nullptr) return nullptr;
  const char* p = text + strlen(text);
  while (p > text) {
    // Moves back past continuation bytes (10xxxxxx) to the start of a character. Decoding then
    // goes through q, so p still marks that start when it is returned.
    --p;
    while (p > text && (static_cast<unsigned char>(*p) & 0xC0) == 0x80) --p;
    const char* q = p;
    int c = Utf8_GetChar(&q);
    if (c == c1 || c == c2) return p;
  }
  return nullptr;
}

// Byte offset of the 0-based code point index, or of the terminator when the text is shorter.
static const char* Utf8_Skip(const char* text, int count) {
  while (count > 0 && *text != 0) {
    Utf8_GetChar(&text);
    --count;
  }
  return text;
}

void Utf8_DeleteRange(char* text, int position, int count) {
  if (text == nullptr || count <= 0 || position < 1) return;
  int length = Utf8_Length(text);
  if (position > length) return;
  // Compares with what remains instead of adding position and count, which could overflow. In a
  // text of 5, position 4 and count 9 leave a count of 2.
  if (count > length - position + 1) count = length - position + 1;
  char* from = const_cast<char*>(Utf8_Skip(text, position - 1));
  const char* to = Utf8_Skip(from, count);
  // The two ranges can overlap, hence memmove. The extra byte brings the terminator along.
  memmove(from, to, strlen(to) + 1);
}

void Utf8_Substring(char** owned, const char* source, int start, int count) {
  // The old text goes only after the copy: the source may be that text or lie inside it.
  char* old = *owned;
  if (source == nullptr) source = "";
  if (start < 0) start = 0;
  if (count < 0) count = 0;
  // A start beyond the end stops at the terminator, so the result is an empty text and not null.
  const char* from = Utf8_Skip(source, start);
  const char* to = Utf8_Skip(from, count);
  size_t bytes = static_cast<size_t>(to - from);
  char* out = static_cast<char*>(MemAlloc(bytes + 1));
  memcpy(out, from, bytes);
  out[bytes] = 0;
  if (old != nullptr) MemFree(old);
  *owned = out;
}

void Text_AppendOwned(char** owned, const char* text) {
  const char* old = *owned != nullptr ? *owned : "";
  if (text == nullptr) text = "";
  size_t a = strlen(old);
  size_t b = strlen(text);
  char* out = static_cast<char*>(MemAlloc(a + b + 1));
  memcpy(out, old, a);
  memcpy(out + a, text, b + 1);
  // Freed only after both copies, so text may point into the old block.
  if (*owned != nullptr) MemFree(*owned);
  *owned = out;
}

// length does not change here; the caller advances it after writing. The pointer is good only
// until the block is next replaced or freed.
char* StringBuilder_Reserve(StringBuilder* builder, int n) {
  if (n < 0) n = 0;
  int64_t needed = static_cast<int64_t>(builder->length) + n;
  if (builder->capacity - builder->length - 1 < n) {
    // Grows by half, in 64 bits so that the product cannot overflow an int. From an empty builder,
    // n = 4 gives 6 bytes, while n = 1 gives 1, which the last minimum below raises to 2.
    int64_t capacity = static_cast<int64_t>(builder->capacity != 0 ? builder->capacity : n) * 3 / 2;
    if (capacity < needed) capacity = needed * 3 / 2;
    // Keep the terminator's byte even for the smallest sizes.
    if (capacity < needed + 1) capacity = needed + 1;
    if (capacity > INT_MAX) {
      if (needed + 1 > INT_MAX) OutOfMemory_Fatal(static_cast<size_t>(needed + 1));
      capacity = INT_MAX;
    }
    char* data = static_cast<char*>(MemAlloc(static_cast<size_t>(capacity)));
    if (builder->data != nullptr) {
      memcpy(data, builder->data, static_cast<size_t>(builder->capacity));
      MemFree(builder->data);
    }
    builder->data = data;
    builder->capacity = static_cast<int>(capacity);
    // A builder that is reserved but then given nothing still holds a terminated text.
    builder->data[builder->length] = 0;
  }
  return builder->data + builder->length;
}

void StringBuilder_Append(StringBuilder* builder, const char* bytes, int n) {
  // bytes must not point into the builder's own block, because making room may free it. A negative
  // n appends nothing.
  char* out = StringBuilder_Reserve(builder, n);
  if (n > 0) memcpy(out, bytes, static_cast<size_t>(n));
  builder->length += n > 0 ? n : 0;
  builder->data[builder->length] = 0;
}

void StringBuilder_AppendChar(StringBuilder* builder, int codePoint) {
  // Four bytes cover the longest encoding. How far out has moved then gives the new length.
  char* out = StringBuilder_Reserve(builder, 4);
  Utf8_PutChar(&out, codePoint);
  builder->length = static_cast<int>(out - builder->data);
  builder->data[builder->length] = 0;
}

StringBuilder* StringBuilder_AppendInt(StringBuilder* builder, int32_t value) {
  char scratch[256];
  const int len = snprintf(scratch, sizeof scratch, "%d", static_cast<int>(value));
  // Room for the digits and the terminator, copied together.
  char* out = StringBuilder_Reserve(builder, len + 1);
  memcpy(out, scratch, static_cast<size_t>(len) + 1);
  // The terminator was copied but is not counted, so the next append overwrites it.
  builder->length += len;
  return builder;
}

const char* StringBuilder_Text(const StringBuilder* builder) {
  return builder->data != nullptr ? builder->data : "";
}

// Leaves the builder as if newly made, ready to be used again.
void StringBuilder_Free(StringBuilder* builder) {
  if (builder->data != nullptr) MemFree(builder->data);
  builder->data = nullptr;
  builder->capacity = 0;
  builder->length = 0;
}
