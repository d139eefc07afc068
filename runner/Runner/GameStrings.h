#pragma once
// String references of the game data file and its string table (STRG).
#include <cstddef>
#include <cstdint>

class DataView;

// The text of a string reference: a file offset of a NUL-terminated text with its u32 length in
// the four bytes before it. 0 gives null (no string). A reference whose record does not lie inside
// the image gives null and marks the view failed.
const char* GameStrings_Ref(DataView& view, uint32_t offset);

// STRG: u32 count, then count u32 offsets of records {u32 length, bytes, NUL}. False when the
// table or a record lies outside the chunk's image; the table is then empty.
bool GameStrings_Load(DataView& view, uint32_t payload, uint32_t size);
size_t GameStrings_Count();
// Null outside the table.
const char* GameStrings_Get(size_t index);
