#pragma once
// The UTF-16 copy of a text that the model's String functions work on, and the UTF-8 cursor
// that decodes texts code point by code point.
#include <cstdint>
#include <string>

#include "runner/Code/RValue.h"

// Decodes one code point at the cursor and advances it. A sequence cut short by the end of the
// text stops at the terminator (never reads past it) and gives U+FFFD.
uint32_t Utf8Cursor_Next(const char** cursor);

// The code point as UTF-16 holds it: past U+10FFFF there is no surrogate pair, so such a code
// point is one U+FFFD unit. Everything that counts or reads units goes through this.
uint32_t Utf16_Encodable(uint32_t codePoint);

class C_UTF16String : public RValueOwned {
 public:
  explicit C_UTF16String(const char* utf8);
  ~C_UTF16String() override;
  C_UTF16String(const C_UTF16String&) = delete;
  C_UTF16String& operator=(const C_UTF16String&) = delete;

  // The first position from start on where the needle's units all match; -1 when none.
  int32_t IndexOf(const C_UTF16String& needle, int32_t start) const;
  // Back to UTF-8; a lone surrogate becomes U+FFFD.
  std::string ToUtf8() const;

  uint16_t* units = nullptr;  // no terminating unit
  int32_t count = 0;
};
