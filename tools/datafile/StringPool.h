// StringPool: the texts of the string table, deduplicated.
// Every text interned once gets one record {u32 length, bytes, NUL} in the
// string chunk; references anywhere in the file point at the first byte of
// the text (four bytes past the record start).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace datafile {

class ChunkWriter;

using StringId = uint32_t;

class StringPool {
 public:
  // Same text, same id; ids count up from 0 in order of first use.
  StringId Intern(std::string_view text);
  bool Find(std::string_view text, StringId* id) const;
  size_t Count() const { return texts_.size(); }
  const std::string& Text(StringId id) const { return texts_[id]; }

  // Writes the string chunk payload: count, record offsets, then the records,
  // each padded to four bytes so the length words stay aligned.
  void WritePayload(ChunkWriter& w);
  // Offset of the text of `id` inside the payload written last.
  uint32_t TextOffset(StringId id) const { return textOffsets_[id]; }

 private:
  std::vector<std::string> texts_;
  std::unordered_map<std::string, StringId> ids_;
  std::vector<uint32_t> textOffsets_;
};

}  // namespace datafile
