#pragma once
// A check of the Vorbis setup headers of an Ogg image before the integer decoder is given it:
// false when a header is malformed or names a residue the decoder cannot decode safely.
#include <cstdint>
#include <cstdio>

bool VorbisSetup_CheckMemory(const uint8_t* data, int64_t size);
// Reads the file to its end, then rewinds it.
bool VorbisSetup_CheckFile(std::FILE* file);
