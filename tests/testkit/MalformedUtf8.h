#pragma once
// Malformed UTF-8 texts and what each becomes once it has crossed a UTF-16 call (U+FFFD for
// every bad sequence), for the tests of the places that hand script text to the window system.
namespace testkit {

struct MalformedUtf8Case {
  const char* name;
  const char* text;
  const char* crossed;
};

inline constexpr MalformedUtf8Case kMalformedUtf8[] = {
    {"lone continuation byte", "a\x80" "b", "a\xEF\xBF\xBD" "b"},
    {"run of continuation bytes", "\xBF\xBF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
    {"byte never used in UTF-8", "x\xFF", "x\xEF\xBF\xBD"},
    {"overlong slash", "a\xC0\xAF", "a\xEF\xBF\xBD"},
    {"overlong three-byte zero", "\xE0\x80\x80!", "\xEF\xBF\xBD!"},
    {"encoded high surrogate", "\xED\xA0\x80", "\xEF\xBF\xBD"},
    {"encoded low surrogate", "z\xED\xBF\xBF", "z\xEF\xBF\xBD"},
    {"beyond U+10FFFF", "\xF4\x90\x80\x80", "\xEF\xBF\xBD"},
    {"two-byte form cut off at the end", "caf\xC3", "caf\xEF\xBF\xBD"},
    {"three-byte form cut off before a letter", "\xE6\x97" "k", "\xEF\xBF\xBD" "k"},
    {"four-byte form cut off", "\xF0\x9F\x98", "\xEF\xBF\xBD"},
    {"well-formed text is kept", "K\xC3\xA9strune \xE6\x97\xA5 \xF0\x9F\x98\x80",
     "K\xC3\xA9strune \xE6\x97\xA5 \xF0\x9F\x98\x80"},
};

}  // namespace testkit
