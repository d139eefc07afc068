/*
 * Writes a payload front to back, putting zero in place of file offsets that are not known yet.
 * Each such place is noted as a fix-up in the shared Relocations, and texts are interned in the
 * shared StringPool.
 */
#include "tools/datafile/ChunkWriter.h"

#include "tools/datafile/StringPool.h"

namespace datafile {

ChunkWriter::ChunkWriter(uint32_t chunkIndex, uint32_t formatVersion, ByteWriter& out,
                         StringPool& strings, Relocations& relocations)
    : chunk_(chunkIndex), version_(formatVersion), out_(out), strings_(strings),
      relocs_(relocations) {}

void ChunkWriter::Ref(const Target& t) {
  if (t.kind == Target::Kind::Value) {
    out_.U32(t.offset);
    return;
  }
  // The fix-up is recorded before the placeholder is written, because Here() must still name the
  // placeholder's first byte.
  relocs_.Add(Fixup{Target::Chunk(Here()), t, std::nullopt, 0xFFFFFFFFu});
  out_.U32(0);
}

void ChunkWriter::StringRef(std::string_view text) { Ref(Target::String(strings_.Intern(text))); }

void ChunkWriter::OptStringRef(const std::optional<std::string>& text) {
  if (text)
    StringRef(*text);
  else
    out_.U32(0);
}

void ChunkWriter::LocalRef(uint32_t payloadOffset) { Ref(Target::Chunk({chunk_, payloadOffset})); }

void ChunkWriter::Bind(LabelId label) { relocs_.Bind(label, Here()); }

void ChunkWriter::Name(const std::string& name) { relocs_.Bind(relocs_.Named(name), Here()); }

ChunkWriter::PointerList ChunkWriter::BeginPointerList(size_t count) {
  PointerList list;
  list.w_ = this;
  out_.U32(static_cast<uint32_t>(count));
  for (size_t i = 0; i < count; ++i) {
    // Slot positions are payload offsets: a list of two begun at 0 has its slots at 4 and 8.
    list.slots_.push_back(static_cast<uint32_t>(out_.Pos()));
    out_.U32(0);
  }
  return list;
}

void ChunkWriter::PointerList::Point(size_t i) {
  // A default-constructed list or an index past the end is ignored.
  if (!w_ || i >= slots_.size()) return;
  w_->relocs_.Add(Fixup{Target::Chunk({w_->chunk_, slots_[i]}), Target::Chunk(w_->Here()), std::nullopt,
                        0xFFFFFFFFu});
}

void ChunkWriter::Fail(std::string message) {
  // Only the first message is kept; writing itself does not stop, so callers return after failing.
  if (error_.empty()) error_ = std::move(message);
}

}  // namespace datafile
