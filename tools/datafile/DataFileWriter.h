// DataFileWriter: builds a game data file ("FORM" container of chunks).
//
//   DataFileWriter w;
//   AddHeaderChunk(w, header);          // typed builders live in *Chunk(s).h
//   w.AddStringChunk();                 // STRG: every string used anywhere
//   AddObjectChunk(w, objects);
//   DataFile file = w.Finish();         // file.ok(), file.bytes, file.layout
//
// Chunks are written in the order they were added. Their payloads are built
// on Finish, so the format version (set by the header builder or by
// SetFormatVersion) applies to every chunk whatever the order of the calls.
// References are resolved to final file offsets, the FORM size is patched,
// and the layout (chunk places, string places, named records) is reported
// so tests can find and corrupt fields. Every typed payload is padded to a
// multiple of four bytes, so records stay 4-byte aligned in the file.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tools/datafile/Relocations.h"
#include "tools/datafile/StringPool.h"

namespace datafile {

class ChunkWriter;

struct ChunkInfo {
  std::string tag;
  uint32_t offset = 0;         // file offset of the tag
  uint32_t payloadOffset = 0;  // offset + 8
  uint32_t size = 0;           // payload size actually written
};

struct FileLayout {
  std::vector<ChunkInfo> chunks;
  std::unordered_map<std::string, uint32_t> names;          // named record -> file offset
  std::unordered_map<std::string, uint32_t> stringOffsets;  // text -> offset of its first byte

  const ChunkInfo* Find(std::string_view tag) const;  // first chunk with the tag
  std::optional<uint32_t> Name(const std::string& name) const;
  std::optional<uint32_t> StringOffset(const std::string& text) const;
};

// Deliberate faults for negative tests, applied after everything resolved.
struct Corruption {
  std::optional<uint32_t> formSize;  // written instead of the true size
  uint32_t truncateBy = 0;           // bytes cut off the end of the file
};

struct DataFile {
  std::vector<uint8_t> bytes;
  FileLayout layout;
  std::string error;  // empty on success
  bool ok() const { return error.empty(); }
};

class DataFileWriter {
 public:
  using Builder = std::function<void(ChunkWriter&)>;

  // Adds a chunk whose payload `build` writes on Finish; returns its index.
  uint32_t AddChunk(std::string_view tag, Builder build);
  // A chunk with exactly these payload bytes (no padding): any tag, even unknown.
  uint32_t AddRawChunk(std::string_view tag, std::vector<uint8_t> payload);
  // The string table; at most one per file.
  uint32_t AddStringChunk(std::string_view tag = "STRG");
  // Makes the chunk header claim `size` instead of the true payload size.
  void SetDeclaredSize(uint32_t chunkIndex, uint32_t size);

  void SetFormatVersion(uint32_t v) { version_ = v; }
  uint32_t FormatVersion() const { return version_; }
  void SetCorruption(const Corruption& c) { corruption_ = c; }

  // Interning up front fixes the order of the string table.
  StringPool& Strings() { return strings_; }
  Relocations& Relocs() { return relocs_; }

  DataFile Finish();

 private:
  struct Entry {
    std::string tag;
    Builder build;
    std::optional<std::vector<uint8_t>> raw;
    bool strings = false;
    std::optional<uint32_t> declaredSize;
  };
  std::vector<Entry> chunks_;
  uint32_t version_ = 17;
  Corruption corruption_;
  StringPool strings_;
  Relocations relocs_;
  bool finished_ = false;
};

// Writes the bytes to a file; false with a message when that fails.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error);

}  // namespace datafile
