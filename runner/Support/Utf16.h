#pragma once
// UTF-8 <-> UTF-16 conversion for texts that cross a UTF-16 boundary (dialog fields). The
// results are sized to what they hold: UTF-16 units can need up to three UTF-8 bytes each, so
// no fixed buffer is assumed. Malformed input becomes U+FFFD.
#include <cstddef>
#include <string>

// At most maxUnits UTF-16 units; a character whose surrogate pair would not fit is left out.
std::u16string Utf8ToUtf16(const char* text, size_t maxUnits = static_cast<size_t>(-1));
std::string Utf16ToUtf8(const std::u16string& text);

// A text as it reaches the window system (titles, message boxes, dialogs, the clipboard): its
// UTF-16 form back in UTF-8, so a malformed byte arrives as U+FFFD and never as itself.
std::string Utf8ThroughUtf16(const char* text);
