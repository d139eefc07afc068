#pragma once
// The input record of "-record" and "-playback": one fixed-size little-endian record of the
// step-side tables per step, no header, no padding.
#include <cstddef>
#include <cstdint>
#include <cstdio>

struct InputTables;

constexpr size_t kIO_RecordSize = 5086;

// Writes the recorded fields of `tables` into out[0..kIO_RecordSize).
void IO_EncodeRecord(const InputTables& tables, uint8_t* out);
// Reads a record into the recorded fields of `tables`; false (tables untouched) unless `size`
// is a whole record. Code points outside Unicode are read as 0 and the string is always
// terminated.
bool IO_DecodeRecord(const uint8_t* data, size_t size, InputTables* tables);

// Writes one record to the file; false when it could not be written whole.
bool IO_WriteRecord(FILE* file, const InputTables& tables);
// Reads the next record; false at end of file or on a short record (tables untouched).
bool IO_ReadPlaybackRecord(FILE* file, InputTables* tables);
