/*
 * Implements the script string functions over zero-terminated UTF-8 text. Built-ins mostly borrow
 * their arguments through TextArg, build the answer in a tracked block or a StringBuilder, and
 * hand that block to the result, which owns it from then on. One-based script positions become
 * code point steps made by SkipCodePoints, except in the byte functions, which index the bytes
 * directly. The only state kept between calls is the String_DrawValueToText hook.
 */
#include "runner/Function/Function_String.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "host/os/Locale.h"
#include "runner/Base/Utf8.h"
#include "runner/Code/Arguments.h"
#include "runner/Code/CountedString.h"
#include "runner/Code/Error.h"
#include "runner/Code/RValue.h"
#include "runner/Code/ValueText.h"
#include "runner/Platform/MemoryManager.h"

// Null at start, so F_string_hash_to_newline tests it before each use.
StringValueToTextFn String_DrawValueToText = nullptr;

namespace {

// string_format's width and decimals come from scripts; bound them so the output stays allocatable.
constexpr int kFormatFieldLimit = 1000000;

// Lets callers measure and walk the text without a null check. The pointer is borrowed: it may be
// the argument's own text or a literal, so it must be neither freed nor written to.
const char* TextArg(RValue* args, int index) {
  const char* text = Arg_GetString(args, index);
  return text != nullptr ? text : "";
}

// Takes over a tracked text as the result.
void SetResultOwned(RValue* result, char* text) {
  // The length stops at the first zero byte, so the text must be non-null and terminated.
  RValue_SetStringTakeText(result, text, static_cast<int32_t>(strlen(text)));
}

// The source needs no terminator, which lets callers pass a slice of a longer text. Length 0 still
// allocates one byte, so the result holds a real empty text.
void SetResultBytes(RValue* result, const char* bytes, size_t length) {
  char* text = static_cast<char*>(MemAlloc(length + 1));
  memcpy(text, bytes, length);
  text[length] = 0;
  SetResultOwned(result, text);
}

// Hands the builder's block to the result; the builder is left empty.
void SetResultBuilder(RValue* result, StringBuilder* builder) {
  // A builder that never allocated has no block to give away, so an empty text is made instead.
  if (builder->data == nullptr) {
    SetResultBytes(result, "", 0);
    return;
  }
  RValue_SetStringTakeText(result, builder->data, builder->length);
  // The block may have one owner only; clearing the fields stops the builder from referring to
  // memory the result now holds.
  builder->data = nullptr;
  builder->capacity = 0;
  builder->length = 0;
}

// Stops at the terminator, so a count past the end yields a pointer to the closing zero, and a
// count of 0 or less returns the start. Skipping 2 in "aéb" moves 3 bytes, because é takes two.
const char* SkipCodePoints(const char* text, int count) {
  while (count > 0 && *text != 0) {
    Utf8_GetChar(&text);
    --count;
  }
  return text;
}

void AppendRange(StringBuilder* builder, const char* from, const char* to) {
  StringBuilder_Append(builder, from, static_cast<int>(to - from));
}

template <bool kToLower>
void ChangeCase(RValue* result, RValue* args) {
  const char* text = TextArg(args, 0);
  StringBuilder out;
  // The source's byte count is only a starting size: a mapped code point can need more or fewer
  // UTF-8 bytes than the one it replaces.
  StringBuilder_Reserve(&out, static_cast<int>(strlen(text)));
  while (*text != 0) {
    const char* start = text;
    int c = Utf8_GetChar(&text);
    int mapped = c;
    // Case mapping covers the 16-bit range only.
    if (c < 0x10000) {
      const int other = kToLower ? host::UserLowerCase(c) : host::UserUpperCase(c);
      if (other != c) mapped = other & 0xFFFF;
    }
    // Unchanged code points keep their own bytes, malformed ones included.
    if (mapped == c)
      AppendRange(&out, start, text);
    else
      StringBuilder_AppendChar(&out, mapped);
  }
  SetResultBuilder(result, &out);
}

// Works on bytes. Filtering never lengthens the text, so a block of the source's size is enough.
// Bytes of multi-byte characters are 0x80 or above and fail both ASCII tests: keeping letters of
// "a1é" gives "a".
template <typename Keep>
void FilterBytes(RValue* result, RValue* args, Keep keep) {
  const char* text = TextArg(args, 0);
  size_t length = strlen(text);
  char* out = static_cast<char*>(MemAlloc(length + 1));
  size_t n = 0;
  for (size_t i = 0; i < length; ++i)
    if (keep(static_cast<unsigned char>(text[i]))) out[n++] = text[i];
  out[n] = 0;
  SetResultOwned(result, out);
}

// Explicit ranges keep the answer independent of the C locale, unlike isalpha.
bool IsAsciiLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsAsciiDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// The replace worker: matches left to right, never overlapping, inserted text never searched again.
void ReplaceWorker(RValue* result, RValue* args, bool all) {
  const char* text = TextArg(args, 0);
  const char* needle = TextArg(args, 1);
  const char* replacement = TextArg(args, 2);
  if (*text == 0) {
    SetResultBytes(result, "", 0);
    return;
  }
  // Counted in code points, as SkipCodePoints uses it to step over a match.
  int needleLength = Utf8_Length(needle);
  StringBuilder out;
  const char* rest = text;
  for (;;) {
    // The index is relative to rest, not to the whole text. Replacing every "X" in "aXbX" with
    // "--" finds 1, writes "a--", leaves "bX", finds 1 again and writes "b--".
    int at = Utf8_IndexOf(needle, rest);
    if (at < 0) break;
    const char* match = SkipCodePoints(rest, at);
    AppendRange(&out, rest, match);
    StringBuilder_Append(&out, replacement, static_cast<int>(strlen(replacement)));
    rest = SkipCodePoints(match, needleLength);
    if (!all) break;
  }
  // Copies what follows the last match, or the whole text when there was none.
  StringBuilder_Append(&out, rest, static_cast<int>(strlen(rest)));
  SetResultBuilder(result, &out);
}

}  // namespace

// The conversion gets the addresses of the scratch block and its capacity, so it can swap in a
// larger block; start must therefore be read again afterwards. The distance from start to position
// is the text length, and the copy is cut to exactly that size before the scratch block is freed.
char* RValue_ToNewText(const RValue* value) {
  size_t capacity = 256;
  char* start = static_cast<char*>(MemAlloc(capacity));
  start[0] = 0;
  char* position = start;
  RValue_ToText(&position, &start, &capacity, value);
  size_t length = static_cast<size_t>(position - start);
  char* trimmed = static_cast<char*>(MemAlloc(length + 1));
  memcpy(trimmed, start, length);
  trimmed[length] = 0;
  MemFree(start);
  return trimmed;
}

KW_BUILTIN(F_string) { SetResultOwned(result, RValue_ToNewText(&args[0])); }

KW_BUILTIN(F_string_format) {
  // A string comes back as it is; width and decimals are not even read.
  if (args[0].kind == VALUE_STRING) {
    RValue_Assign(result, &args[0]);
    return;
  }
  double x = Arg_GetReal(args, 0);
  int tot = Arg_GetInt32(args, 1);
  int dec = Arg_GetInt32(args, 2);
  if (tot < 0) tot = 0;
  if (dec < 0) dec = 0;
  if (tot > kFormatFieldLimit) tot = kFormatFieldLimit;
  if (dec > kFormatFieldLimit) dec = kFormatFieldLimit;
  // printf's width covers the whole field, while tot counts only the places before the point. With
  // tot 5 and dec 2 the width is 5 + 2 + 1 = 8, the format is "%8.2f", and 3.14159 becomes "3.14"
  // behind four spaces. The limits above keep this sum at 2000001 or less.
  int width = tot + dec + (dec > 0 ? 1 : 0);
  char format[64];
  snprintf(format, sizeof format, "%%%d.%df", width, dec);
  // Sized to the output: wide fields and huge magnitudes never overrun a fixed buffer.
  int length = snprintf(nullptr, 0, format, x);
  // A negative count means formatting failed; treating it as 0 leaves room for just the
  // terminator.
  if (length < 0) length = 0;
  char* text = static_cast<char*>(MemAlloc(static_cast<size_t>(length) + 1));
  snprintf(text, static_cast<size_t>(length) + 1, format, x);
  SetResultOwned(result, text);
}

KW_BUILTIN(F_chr) {
  int n = Arg_GetInt32(args, 0);
  char bytes[8];
  char* out = bytes;
  // Negative numbers also land here and keep their low seven bits, so -1 gives 127. A zero byte
  // would end the text, so 0 gives an empty string.
  if (n <= 127) {
    int b = n & 0x7F;
    if (b != 0) *out++ = static_cast<char>(b);
  } else {
    Utf8_PutChar(&out, n);
  }
  SetResultBytes(result, bytes, static_cast<size_t>(out - bytes));
}

// Stores one raw byte without encoding it: 321 wraps to 65, "A", while 233 gives the lone byte
// 0xE9, which is not complete UTF-8. Zero gives an empty text.
KW_BUILTIN(F_ansi_char) {
  char b = static_cast<char>(Arg_GetInt32(args, 0) & 0xFF);
  SetResultBytes(result, &b, b != 0 ? 1 : 0);
}

KW_BUILTIN(F_ord) { RValue_SetReal(result, Utf8_FirstChar(TextArg(args, 0))); }

KW_BUILTIN(F_string_length) { RValue_SetReal(result, Utf8_Length(TextArg(args, 0))); }

// Counts bytes where F_string_length counts code points: "é" is 2 here and 1 there.
KW_BUILTIN(F_string_byte_length) { RValue_SetReal(result, static_cast<double>(strlen(TextArg(args, 0)))); }

KW_BUILTIN(F_string_pos) {
  const char* needle = TextArg(args, 0);
  const char* text = TextArg(args, 1);
  // Shifts the zero-based index to a script position, so a match at the very start reports 1.
  RValue_SetReal(result, Utf8_IndexOf(needle, text) + 1);
}

KW_BUILTIN(F_string_copy) {
  const char* text = TextArg(args, 0);
  int index = Arg_GetInt32(args, 1);
  int count = Arg_GetInt32(args, 2);
  // Raising the index does not shorten the count: index 0 with count 3 still asks for three
  // characters from the first.
  if (index < 1) index = 1;
  if (count < 0) count = 0;
  char* copy = nullptr;
  Utf8_Substring(&copy, text, index - 1, count);
  SetResultOwned(result, copy);
}

KW_BUILTIN(F_string_char_at) {
  const char* text = TextArg(args, 0);
  int pos = Arg_GetInt32(args, 1);
  if (pos < 1) pos = 1;
  const char* at = SkipCodePoints(text, pos - 1);
  // In "né", position 2 puts at on byte 1 and end on byte 3, so both bytes of é are copied. Past
  // the end the two stay equal and the result is empty.
  const char* end = at;
  if (*end != 0) Utf8_GetChar(&end);
  SetResultBytes(result, at, static_cast<size_t>(end - at));
}

KW_BUILTIN(F_string_ord_at) {
  const char* text = TextArg(args, 0);
  int pos = Arg_GetInt32(args, 1);
  if (pos < 1) pos = 1;
  const char* at = SkipCodePoints(text, pos - 1);
  // A position past the end answers -1, which no character has as its code.
  RValue_SetReal(result, *at != 0 ? Utf8_GetChar(&at) : -1);
}

KW_BUILTIN(F_string_byte_at) {
  const char* text = TextArg(args, 0);
  int pos = Arg_GetInt32(args, 1);
  int64_t length = static_cast<int64_t>(strlen(text));
  // An empty text has no last byte to fall back on.
  if (length == 0) {
    RValue_SetReal(result, 0.0);
    return;
  }
  // Positions outside the text are pulled to the nearest end: in "abc", position 9 becomes offset
  // 8, then 2, and reads "c".
  int64_t p = (pos < 1 ? 1 : pos) - 1;
  if (p >= length) p = length - 1;
  // The unsigned cast makes bytes from 0x80 up read as 128 to 255 instead of negative numbers.
  RValue_SetReal(result, static_cast<unsigned char>(text[p]));
}

KW_BUILTIN(F_string_set_byte_at) {
  const char* text = TextArg(args, 0);
  int pos = Arg_GetInt32(args, 1);
  int byte = Arg_GetInt32(args, 2);
  size_t length = strlen(text);
  // The argument's text is borrowed, so the change is made in a copy. After an out-of-range report
  // the unchanged copy is still the result.
  char* copy = static_cast<char*>(MemAlloc(length + 1));
  memcpy(copy, text, length + 1);
  if (pos < 1 || static_cast<size_t>(pos) > length) {
    Error_ReportRuntime("string_set_byte_at : index beyond end of string", false);
  } else {
    copy[pos - 1] = static_cast<char>(byte & 0xFF);
  }
  SetResultOwned(result, copy);
}

KW_BUILTIN(F_string_delete) {
  const char* text = TextArg(args, 0);
  int index = Arg_GetInt32(args, 1);
  int count = Arg_GetInt32(args, 2);
  size_t length = strlen(text);
  // Utf8_DeleteRange edits in place, hence the copy. The index is passed on as the script gave it,
  // with no shift to zero here.
  char* copy = static_cast<char*>(MemAlloc(length + 1));
  memcpy(copy, text, length + 1);
  Utf8_DeleteRange(copy, index, count);
  SetResultOwned(result, copy);
}

KW_BUILTIN(F_string_insert) {
  const char* insert = TextArg(args, 0);
  const char* text = TextArg(args, 1);
  int index = Arg_GetInt32(args, 2);
  int length = Utf8_Length(text);
  // Out-of-range positions insert at the nearest end. For "abc", index 2 gives p = 1 and splits
  // into "a" and "bc"; index 10 is cut to 3 and appends.
  int p = index < 1 ? 0 : index - 1;
  if (p > length) p = length;
  const char* split = SkipCodePoints(text, p);
  StringBuilder out;
  AppendRange(&out, text, split);
  StringBuilder_Append(&out, insert, static_cast<int>(strlen(insert)));
  StringBuilder_Append(&out, split, static_cast<int>(strlen(split)));
  SetResultBuilder(result, &out);
}

KW_BUILTIN(F_string_lower) { ChangeCase<true>(result, args); }
KW_BUILTIN(F_string_upper) { ChangeCase<false>(result, args); }

KW_BUILTIN(F_string_repeat) {
  const char* text = TextArg(args, 0);
  int n = Arg_GetInt32(args, 1);
  size_t length = strlen(text);
  if (n <= 0 || length == 0) {
    SetResultBytes(result, "", 0);
    return;
  }
  // Multiplied in 64 bits because a 3-byte text repeated 1000000000 times already exceeds 32-bit
  // signed range, and result lengths are int32_t.
  uint64_t total = static_cast<uint64_t>(length) * static_cast<uint64_t>(n);
  if (total >= INT32_MAX) OutOfMemory_Fatal(static_cast<size_t>(total));
  SetResultOwned(result, String_Repeat(text, length, static_cast<size_t>(n)));
}

KW_BUILTIN(F_string_letters) { FilterBytes(result, args, IsAsciiLetter); }
KW_BUILTIN(F_string_digits) { FilterBytes(result, args, IsAsciiDigit); }
KW_BUILTIN(F_string_lettersdigits) {
  FilterBytes(result, args, [](unsigned char c) { return IsAsciiLetter(c) || IsAsciiDigit(c); });
}

KW_BUILTIN(F_string_replace) { ReplaceWorker(result, args, false); }
KW_BUILTIN(F_string_replace_all) { ReplaceWorker(result, args, true); }

KW_BUILTIN(F_string_count) {
  const char* needle = TextArg(args, 0);
  const char* text = TextArg(args, 1);
  int needleLength = Utf8_Length(needle);
  // An empty needle matches at every byte position.
  if (needleLength == 0) {
    RValue_SetReal(result, static_cast<double>(strlen(text)));
    return;
  }
  int count = 0;
  const char* p = text;
  // Unlike replacing, counting sees overlaps: "aa" in "aaa" matches at 0 and at 1, giving 2.
  while (*p != 0) {
    const char* q = p;
    while (*q != 0 && Utf8_CompareN(needle, q, needleLength) != 0) Utf8_GetChar(&q);
    if (*q == 0) break;
    ++count;
    // Overlapping matches count: resume one code point after the start of this one. Resuming
    // one byte on would land inside a multi-byte character and lose later matches.
    Utf8_GetChar(&q);
    p = q;
  }
  RValue_SetReal(result, count);
}

KW_BUILTIN(F_string_hash_to_newline) {
  // Stays null for a string argument, whose text is borrowed; non-null marks a block that must be
  // freed here.
  char* converted = nullptr;
  const char* text;
  if (RValue_Kind(&args[0]) == VALUE_STRING) {
    text = RValue_GetText(&args[0]);
    if (text == nullptr) text = "";
  } else {
    converted = String_DrawValueToText != nullptr ? String_DrawValueToText(&args[0]) : RValue_ToNewText(&args[0]);
    text = converted != nullptr ? converted : "";
  }
  StringBuilder out;
  StringBuilder_Reserve(&out, static_cast<int>(strlen(text)));
  int previous = 0;
  while (*text != 0) {
    const char* start = text;
    int c = Utf8_GetChar(&text);
    // A backslash keeps the "#" after it and is itself copied too, so "a\#b" is unchanged while
    // "a#b" breaks into two lines. Starting previous at 0 lets a leading "#" convert.
    if (c == '#' && previous != '\\') {
      StringBuilder_Append(&out, "\r\n", 2);
    } else {
      AppendRange(&out, start, text);
    }
    previous = c;
  }
  // Must wait until the loop is done, since text walks through this block.
  if (converted != nullptr) MemFree(converted);
  SetResultBuilder(result, &out);
}
