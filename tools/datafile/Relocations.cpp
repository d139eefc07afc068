/*
 * Keeps labels, fixups and checks while chunks are being built, then turns them into file offsets
 * once the payload positions are known. Code makes a label, refers to it and binds it in any
 * order, as long as it is bound before Apply. Apply runs the checks, then patches each fixup's
 * word, using Resolve for values and Locate for the place to patch.
 */
#include "tools/datafile/Relocations.h"

#include "tools/datafile/ByteWriter.h"

namespace datafile {

// The id is the index in labels_, which only grows, so ids stay valid.
LabelId Relocations::NewLabel() {
  labels_.emplace_back();
  return static_cast<LabelId>(labels_.size() - 1);
}

// An unknown id is ignored, and binding a label again replaces its position.
void Relocations::Bind(LabelId label, ChunkPos pos) {
  if (label < labels_.size()) labels_[label] = pos;
}

bool Relocations::IsBound(LabelId label) const {
  return label < labels_.size() && labels_[label].has_value();
}

std::optional<ChunkPos> Relocations::Position(LabelId label) const {
  if (!IsBound(label)) return std::nullopt;
  return labels_[label];
}

// The first use of a name creates an unbound label and later uses return the same one, so a
// reference can come before the record it names.
LabelId Relocations::Named(const std::string& name) {
  auto it = names_.find(name);
  if (it != names_.end()) return it->second;
  LabelId l = NewLabel();
  names_.emplace(name, l);
  return l;
}

// Adds the payload's file offset, the position inside it and the target's own offset: a payload at
// 1000, a label at 20 and an addend of 4 give 1024. On failure only the error is set, not the
// output.
bool Relocations::Resolve(const Target& t, const std::vector<uint32_t>& payloadOffsets,
                          const StringResolver& strings, uint32_t* out,
                          std::string* error) const {
  switch (t.kind) {
    case Target::Kind::Value:
      *out = t.offset;
      return true;
    case Target::Kind::String: {
      uint32_t at = 0;
      if (!strings || !strings(t.id, &at)) {
        *error = "string " + std::to_string(t.id) + " is used but the file has no string chunk";
        return false;
      }
      *out = at + t.offset;
      return true;
    }
    case Target::Kind::Chunk:
      if (t.id >= payloadOffsets.size()) {
        *error = "reference to chunk " + std::to_string(t.id) + " which does not exist";
        return false;
      }
      *out = payloadOffsets[t.id] + t.offset;
      return true;
    case Target::Kind::Label: {
      if (!IsBound(t.id)) {
        std::string name;
        // The map runs from name to id, so finding a name for the message takes a scan.
        for (const auto& [n, l] : names_)
          if (l == t.id) name = n;
        *error = "unbound label " + (name.empty() ? std::to_string(t.id) : name);
        return false;
      }
      const ChunkPos& p = *labels_[t.id];
      if (p.chunk >= payloadOffsets.size()) {
        *error = "label in chunk " + std::to_string(p.chunk) + " which does not exist";
        return false;
      }
      *out = payloadOffsets[p.chunk] + p.offset + t.offset;
      return true;
    }
  }
  return false;
}

void Relocations::AddCheck(const Target& low, const Target& high, std::string message) {
  checks_.push_back(Check{low, high, std::move(message)});
}

// Gives a place inside a payload, not a file offset, because Apply patches the payload buffers.
// String and Value targets have no such place and fail.
bool Relocations::Locate(const Target& t, ChunkPos* out, std::string* error) const {
  if (t.kind == Target::Kind::Chunk) {
    *out = {t.id, t.offset};
    return true;
  }
  if (t.kind == Target::Kind::Label && IsBound(t.id)) {
    *out = *labels_[t.id];
    out->offset += t.offset;
    return true;
  }
  *error = "placeholder at an unbound place";
  for (const auto& [n, l] : names_)
    if (t.kind == Target::Kind::Label && l == t.id) *error = "placeholder at unbound label " + n;
  return false;
}

bool Relocations::Apply(const std::vector<uint32_t>& payloadOffsets,
                        const StringResolver& strings, std::vector<ByteWriter>& payloads,
                        std::string* error) const {
  // Checks come before any patch, so a failed check leaves the payloads unchanged. Equal offsets
  // pass.
  for (const Check& c : checks_) {
    uint32_t low = 0, high = 0;
    if (!Resolve(c.low, payloadOffsets, strings, &low, error)) return false;
    if (!Resolve(c.high, payloadOffsets, strings, &high, error)) return false;
    if (low > high) {
      *error = c.message;
      return false;
    }
  }
  for (const Fixup& f : fixups_) {
    uint32_t value = 0;
    if (!Resolve(f.target, payloadOffsets, strings, &value, error)) return false;
    if (f.minus) {
      uint32_t base = 0;
      if (!Resolve(*f.minus, payloadOffsets, strings, &base, error)) return false;
      // Unsigned wraparound stores a backward distance in two's complement: 100 - 120 gives
      // 0xFFFFFFEC, which is -20.
      value -= base;
    }
    ChunkPos at;
    if (!Locate(f.at, &at, error)) return false;
    uint32_t old = 0;
    if (at.chunk >= payloads.size() || !payloads[at.chunk].ReadU32(at.offset, &old)) {
      *error = "placeholder outside its chunk";
      return false;
    }
    // Bits outside the mask survive: old 0x80001234 with mask 0x7FFFFFFF and value 0x500 becomes
    // 0x80000500. Fixups run in the order they were added, so a later one sees the word an earlier
    // one left.
    payloads[at.chunk].PatchU32(at.offset, (old & ~f.mask) | (value & f.mask));
  }
  return true;
}

}  // namespace datafile
