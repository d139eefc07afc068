#pragma once
// CRC-32 over the reflected polynomial 0xEDB88320, started at 0xFFFFFFFF and NOT inverted at the
// end: the runner's value is the bitwise complement of the standard CRC-32 of the same bytes.
// Stored hashes and the reliable-UDP checks depend on that form, so it must not change.
#include <cstdint>

// Builds the table; building again gives the same table.
void Crc32_BuildTable();
// Entry n of the table (built on first use when nobody built it yet).
uint32_t Crc32_TableEntry(int n);
// 0xFFFFFFFF for a length of 0 or less.
uint32_t Crc32_Bytes(const void* bytes, int64_t length);
// The bytes of the text up to its terminator; 0xFFFFFFFF for a missing or empty text.
uint32_t Crc32_Text(const char* text);
