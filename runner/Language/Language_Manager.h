#pragma once
// The language table of the game data file's "LANG" chunk: entry keys and, per language, its
// name, region and one text per entry. Loaded once at start-up; every text points into the data
// file image, which outlives the table.
#include <cstddef>
#include <cstdint>

// Chunk reader: u32 (unused), u32 language count L, u32 entry count E, E key offsets, then per
// language a name offset, a region offset and E text offsets (0: none). False when a count or an
// offset lies outside the chunk or the image.
bool Language_LoadChunk(const uint8_t* payload, size_t size, const uint8_t* image, const uint8_t* imageEnd);

int32_t Language_Count();
int32_t Language_EntryCount();
// -1 until a chunk with at least one language and one entry is loaded, then 0.
int32_t Language_Current();
// Null outside the table or for an entry without text.
const char* Language_Key(int32_t entry);
const char* Language_Name(int32_t language);
const char* Language_Region(int32_t language);
const char* Language_Text(int32_t language, int32_t entry);
// Empties the table (counts 0, current -1).
void Language_Free();
