/*
 * Turns UTF-8 text into an owned array of UTF-16 units and searches it by unit position. The
 * constructor decodes the text twice with Utf8Cursor_Next, first to count the units and then to
 * write them, and both passes go through Utf16_Encodable so that their counts agree. IndexOf
 * compares raw units, ToUtf8 converts back, and the destructor releases the array.
 */
#include "runner/Javascript/C_UTF16String.h"

#include <cstring>

#include "runner/Platform/MemoryManager.h"
#include "runner/Support/Utf16.h"

namespace {

constexpr uint32_t kReplacement = 0xFFFD;
// Texts longer than this many units are cut: the unit count is a signed 32-bit number.
constexpr int64_t kMaxUnits = 0x3FFFFFFF;

}  // namespace

uint32_t Utf8Cursor_Next(const char** cursor) {
  const auto* p = reinterpret_cast<const unsigned char*>(*cursor);
  const uint32_t lead = p[0];
  if (lead == 0) return 0;
  int extra;
  uint32_t c;
  if (lead < 0x80) {
    *cursor += 1;
    return lead;
  }
  // Four-byte leads are tested first, since 0xF0 also has bit 0x20 set. Bytes E2 82 AC take the
  // next branch: c goes 2, 0x82, 0x20AC.
  if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    c = lead & 0x07;
  } else if ((lead & 0x20) != 0) {
    extra = 2;
    c = lead & 0x0F;
  } else {
    extra = 1;
    c = lead & 0x1F;
  }
  int used = 1;
  for (int i = 1; i <= extra; ++i, ++used) {
    if (p[i] == 0) {
      *cursor += used;
      return kReplacement;
    }
    c = (c << 6) | (p[i] & 0x3F);
  }
  *cursor += used;
  return c;
}

uint32_t Utf16_Encodable(uint32_t codePoint) { return codePoint > 0x10FFFF ? kReplacement : codePoint; }

C_UTF16String::C_UTF16String(const char* utf8) {
  if (utf8 == nullptr) utf8 = "";
  int64_t n = 0;
  for (const char* cursor = utf8; *cursor != '\0' && n < kMaxUnits;) {
    const uint32_t c = Utf8Cursor_Next(&cursor);
    if (c == 0) break;
    n += Utf16_Encodable(c) > 0xFFFF ? 2 : 1;
  }
  count = static_cast<int32_t>(n);
  units = static_cast<uint16_t*>(MemoryManager_Alloc(static_cast<size_t>(n > 0 ? n : 1) * 2, __FILE__, __LINE__, true));
  int32_t at = 0;
  for (const char* cursor = utf8; *cursor != '\0' && at < count;) {
    const uint32_t c = Utf16_Encodable(Utf8Cursor_Next(&cursor));
    if (c == 0) break;
    if (c < 0x10000) {
      units[at++] = static_cast<uint16_t>(c);
    } else if (at + 1 < count) {
      // U+1F600 leaves 0xF600 after the subtraction, giving D83D and DE00. The low half needs no
      // subtraction, as the low ten bits of 0x10000 are clear.
      units[at++] = static_cast<uint16_t>(0xD800 + ((c - 0x10000) >> 10));
      units[at++] = static_cast<uint16_t>(0xDC00 + (c & 0x3FF));
    } else {
      break;
    }
  }
  count = at;
}

C_UTF16String::~C_UTF16String() { MemoryManager_Free(units); }

int32_t C_UTF16String::IndexOf(const C_UTF16String& needle, int32_t start) const {
  if (start < 0) start = 0;
  // An empty needle matches at start, or at the end of the text when start lies past it.
  if (needle.count == 0) return start < count ? start : count;
  if (start >= count) return -1;
  for (int32_t i = start; i + needle.count <= count; ++i) {
    if (std::memcmp(units + i, needle.units, static_cast<size_t>(needle.count) * 2) == 0) return i;
  }
  return -1;
}

std::string C_UTF16String::ToUtf8() const {
  std::u16string text(reinterpret_cast<const char16_t*>(units), static_cast<size_t>(count));
  return Utf16ToUtf8(text);
}
