#pragma once
// MurmurHash3, x86 32-bit variant: the hash of variable names.
#include <cstddef>
#include <cstdint>

uint32_t Hash_Murmur3(const void* data, size_t length, uint32_t seed);
// The bytes of a NUL-terminated text without the NUL, seed 0. Null hashes as the empty text.
uint32_t String_Hash(const char* text);
