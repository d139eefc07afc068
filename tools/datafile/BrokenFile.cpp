#include "tools/datafile/BrokenFile.h"

#include "tools/datafile/DataFileWriter.h"

namespace datafile {

bool PatchU32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value) {
  if (offset > bytes.size() || bytes.size() - offset < 4) return false;
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
  return true;
}

bool PatchChunkTag(std::vector<uint8_t>& bytes, const ChunkInfo& chunk, std::string_view tag) {
  if (tag.size() != 4 || chunk.offset > bytes.size() || bytes.size() - chunk.offset < 4) return false;
  for (size_t i = 0; i < 4; ++i) bytes[chunk.offset + i] = static_cast<uint8_t>(tag[i]);
  return true;
}

bool PatchChunkSize(std::vector<uint8_t>& bytes, const ChunkInfo& chunk, uint32_t size) {
  return PatchU32(bytes, static_cast<size_t>(chunk.offset) + 4, size);
}

bool PatchFormSize(std::vector<uint8_t>& bytes, uint32_t size) { return PatchU32(bytes, 4, size); }

void TruncateFile(std::vector<uint8_t>& bytes, size_t size) {
  if (size < bytes.size()) bytes.resize(size);
}

}  // namespace datafile
