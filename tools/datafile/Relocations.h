// Relocations: 32-bit placeholders resolved to file offsets on finish.
// A placeholder lives at a position inside a chunk payload; its target is a
// string of the pool, a position inside some chunk payload, a label bound to
// such a position later, or a fixed value. A fixup may subtract a second
// target (a distance) and may replace only the bits of a mask, keeping the
// others of the word already written there.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace datafile {

class ByteWriter;

struct ChunkPos {
  uint32_t chunk = 0;   // index of the chunk in file order
  uint32_t offset = 0;  // byte offset inside its payload
};

using LabelId = uint32_t;

struct Target {
  enum class Kind { String, Chunk, Label, Value };
  Kind kind = Kind::Value;
  uint32_t id = 0;      // string id, chunk index or label id
  uint32_t offset = 0;  // payload offset (Chunk), added bytes (String, Label), the value (Value)

  static Target String(uint32_t id) { return {Kind::String, id, 0}; }
  static Target Chunk(ChunkPos p) { return {Kind::Chunk, p.chunk, p.offset}; }
  static Target Label(LabelId l, uint32_t add = 0) { return {Kind::Label, l, add}; }
  static Target Value(uint32_t v) { return {Kind::Value, 0, v}; }
};

struct Fixup {
  Target at;  // where the word lives: a Chunk or Label target
  Target target;
  std::optional<Target> minus;  // value = target - minus when set
  uint32_t mask = 0xFFFFFFFFu;
};

class Relocations {
 public:
  LabelId NewLabel();
  void Bind(LabelId label, ChunkPos pos);
  bool IsBound(LabelId label) const;
  std::optional<ChunkPos> Position(LabelId label) const;
  // A label that the finished file's layout reports under `name`.
  LabelId Named(const std::string& name);
  // Hands the names over (a finished file's layout takes them); the labels stay.
  std::unordered_map<std::string, LabelId> TakeNames() { return std::exchange(names_, {}); }

  void Add(const Fixup& f) { fixups_.push_back(f); }
  size_t Count() const { return fixups_.size(); }
  // On finish, fails with `message` unless `low` resolves to at most `high`.
  void AddCheck(const Target& low, const Target& high, std::string message);

  // File offset of a position, given each chunk's payload file offset and a
  // resolver for strings; false with a message for anything unresolved.
  using StringResolver = std::function<bool(uint32_t id, uint32_t* fileOffset)>;
  bool Resolve(const Target& t, const std::vector<uint32_t>& payloadOffsets,
               const StringResolver& strings, uint32_t* out, std::string* error) const;
  // Writes every fixup into the chunk payloads.
  bool Apply(const std::vector<uint32_t>& payloadOffsets, const StringResolver& strings,
             std::vector<ByteWriter>& payloads, std::string* error) const;

 private:
  std::vector<std::optional<ChunkPos>> labels_;
  std::unordered_map<std::string, LabelId> names_;
  struct Check {
    Target low, high;
    std::string message;
  };
  bool Locate(const Target& t, ChunkPos* out, std::string* error) const;

  std::vector<Fixup> fixups_;
  std::vector<Check> checks_;
};

}  // namespace datafile
