// ChunkWriter: what a chunk builder writes one payload with.
// Gives the payload's byte writer plus references that are resolved when the
// file is finished: string references (0 for none), references to positions
// in this or another chunk, labels, and pointer lists {u32 count, count u32
// offsets} whose slots are pointed at records as they are written.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/datafile/ByteWriter.h"
#include "tools/datafile/Relocations.h"

namespace datafile {

class StringPool;

class ChunkWriter {
 public:
  ChunkWriter(uint32_t chunkIndex, uint32_t formatVersion, ByteWriter& out, StringPool& strings,
              Relocations& relocations);

  ByteWriter& Out() { return out_; }
  uint32_t FormatVersion() const { return version_; }
  uint32_t ChunkIndex() const { return chunk_; }
  ChunkPos Here() const { return {chunk_, static_cast<uint32_t>(out_.Pos())}; }
  StringPool& Strings() { return strings_; }
  Relocations& Relocs() { return relocs_; }

  // A u32 placeholder resolved to `t`.
  void Ref(const Target& t);
  void StringRef(std::string_view text);
  void OptStringRef(const std::optional<std::string>& text);  // 0 when absent
  void LocalRef(uint32_t payloadOffset);

  // Binds a label / a name of the file layout to the current position.
  void Bind(LabelId label);
  void Name(const std::string& name);

  class PointerList {
   public:
    PointerList() = default;
    // Slot i points at the writer's current position; unset slots stay 0.
    void Point(size_t i);
    size_t Size() const { return slots_.size(); }

   private:
    friend class ChunkWriter;
    ChunkWriter* w_ = nullptr;
    std::vector<uint32_t> slots_;
  };
  // Writes the count and count zero slots.
  PointerList BeginPointerList(size_t count);

  // Builders report bad definitions here; the file then fails to finish.
  void Fail(std::string message);
  const std::string& Error() const { return error_; }

 private:
  uint32_t chunk_;
  uint32_t version_;
  ByteWriter& out_;
  StringPool& strings_;
  Relocations& relocs_;
  std::string error_;
};

}  // namespace datafile
