// Helpers that damage a finished file for negative tests. Offsets come from
// the file's layout (chunk places, named records, string places). Each
// returns false, changing nothing, when the place lies outside the file.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace datafile {

struct ChunkInfo;

bool PatchU32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value);
// Replaces the four-character tag of a chunk.
bool PatchChunkTag(std::vector<uint8_t>& bytes, const ChunkInfo& chunk, std::string_view tag);
// Makes a chunk header claim another payload size.
bool PatchChunkSize(std::vector<uint8_t>& bytes, const ChunkInfo& chunk, uint32_t size);
// Rewrites the FORM size word.
bool PatchFormSize(std::vector<uint8_t>& bytes, uint32_t size);
// Cuts the file to `size` bytes (no change when it is not shorter).
void TruncateFile(std::vector<uint8_t>& bytes, size_t size);

}  // namespace datafile
