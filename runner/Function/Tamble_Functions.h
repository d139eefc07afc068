#pragma once
// The platform-query and service built-ins that do real work here: language, region,
// configuration and machine information, network state, the microsecond timer, opening URLs,
// MD5 and SHA-1 digests and base64 of texts and files, the checked or unchecked accessors, and
// launching another game from the running one.
#include <cstdint>
#include <string>

void PlatformFunctions_RegisterBuiltins();

// The digest inputs of the built-ins: a text as UTF-8 bytes, or as one little-endian 16-bit unit
// per code point (its low 16 bits) followed, above U+FFFF, by a unit of its high bits.
std::string Digest_UnicodeUnits(const char* text);
