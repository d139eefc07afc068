/*
 * Keeps each distinct text once, with its position in the vector as its id and a map to find it
 * again.
 */
#include "tools/datafile/StringPool.h"

#include "tools/datafile/ChunkWriter.h"

namespace datafile {

StringId StringPool::Intern(std::string_view text) {
  std::string key(text);
  auto it = ids_.find(key);
  if (it != ids_.end()) return it->second;
  StringId id = static_cast<StringId>(texts_.size());
  // The id was taken before this push, so it equals the index. The key is copied here because the
  // map takes it over next.
  texts_.push_back(key);
  ids_.emplace(std::move(key), id);
  return id;
}

bool StringPool::Find(std::string_view text, StringId* id) const {
  auto it = ids_.find(std::string(text));
  if (it == ids_.end()) return false;
  *id = it->second;
  return true;
}

void StringPool::WritePayload(ChunkWriter& w) {
  ByteWriter& out = w.Out();
  auto list = w.BeginPointerList(texts_.size());
  textOffsets_.assign(texts_.size(), 0);
  for (size_t i = 0; i < texts_.size(); ++i) {
    list.Point(i);
    out.U32(static_cast<uint32_t>(texts_[i].size()));
    // Noted after the length word. A text interned later has no offset until the payload is
    // written again.
    textOffsets_[i] = static_cast<uint32_t>(out.Pos());
    out.Text(texts_[i]);
    out.U8(0);
    out.Align(4);
  }
}

}  // namespace datafile
