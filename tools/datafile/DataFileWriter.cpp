/*
 * Collects chunk entries and turns them into one byte image in Finish. Payloads are built into
 * separate buffers first, then chunk offsets are computed from their sizes, then references are
 * patched inside the buffers, and last everything is joined behind the FORM header. The builders
 * share one string pool and one set of relocations, which is how a chunk can refer to another
 * built later. A failure returns early with the error set and no bytes.
 */
#include "tools/datafile/DataFileWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "tools/datafile/ByteWriter.h"
#include "tools/datafile/ChunkWriter.h"

namespace datafile {

const ChunkInfo* FileLayout::Find(std::string_view tag) const {
  // Tags may repeat, so the first match wins. The pointer refers into `chunks` and lasts only
  // while that vector is unchanged.
  for (const ChunkInfo& c : chunks)
    if (c.tag == tag) return &c;
  return nullptr;
}

std::optional<uint32_t> FileLayout::Name(const std::string& name) const {
  auto it = names.find(name);
  if (it == names.end()) return std::nullopt;
  return it->second;
}

std::optional<uint32_t> FileLayout::StringOffset(const std::string& text) const {
  auto it = stringOffsets.find(text);
  if (it == stringOffsets.end()) return std::nullopt;
  return it->second;
}

uint32_t DataFileWriter::AddChunk(std::string_view tag, Builder build) {
  chunks_.push_back(Entry{std::string(tag), std::move(build), std::nullopt, false, std::nullopt});
  // The index is the chunk's place in the file and also the number by which ChunkPos and the
  // payload offsets refer to it.
  return static_cast<uint32_t>(chunks_.size() - 1);
}

uint32_t DataFileWriter::AddRawChunk(std::string_view tag, std::vector<uint8_t> payload) {
  chunks_.push_back(Entry{std::string(tag), nullptr, std::move(payload), false, std::nullopt});
  return static_cast<uint32_t>(chunks_.size() - 1);
}

uint32_t DataFileWriter::AddStringChunk(std::string_view tag) {
  chunks_.push_back(Entry{std::string(tag), nullptr, std::nullopt, true, std::nullopt});
  return static_cast<uint32_t>(chunks_.size() - 1);
}

void DataFileWriter::SetDeclaredSize(uint32_t chunkIndex, uint32_t size) {
  // An unknown index is ignored.
  if (chunkIndex < chunks_.size()) chunks_[chunkIndex].declaredSize = size;
}

DataFile DataFileWriter::Finish() {
  DataFile file;
  if (finished_) {
    file.error = "the file was already finished";
    return file;
  }
  // Set before any check, so a failed attempt also uses up the writer: building binds labels and
  // adds relocations that a second run would meet again.
  finished_ = true;

  std::optional<uint32_t> stringChunk;
  for (uint32_t i = 0; i < chunks_.size(); ++i) {
    // The offsets below count eight header bytes per chunk, four for the tag and four for the
    // size.
    if (chunks_[i].tag.size() != 4) {
      file.error = "chunk tag \"" + chunks_[i].tag + "\" is not four characters";
      return file;
    }
    if (chunks_[i].strings) {
      if (stringChunk) {
        file.error = "more than one string chunk";
        return file;
      }
      stringChunk = i;
    }
  }

  // Payloads first; the string chunk last, once every string is known.
  std::vector<ByteWriter> payloads(chunks_.size());
  for (uint32_t i = 0; i < chunks_.size(); ++i) {
    Entry& e = chunks_[i];
    if (e.raw) {
      // Raw bytes stay unpadded, so a length that is not a multiple of four shifts the alignment
      // of the chunks after it.
      payloads[i].Raw(e.raw->data(), e.raw->size());
    } else if (e.build) {
      ChunkWriter w(i, version_, payloads[i], strings_, relocs_);
      e.build(w);
      if (!w.Error().empty()) {
        file.error = e.tag + ": " + w.Error();
        return file;
      }
      payloads[i].Align(4);
    }
  }
  if (stringChunk) {
    // Only the building is postponed; the buffer is chosen by index, so the chunk keeps its place
    // in the file.
    ChunkWriter w(*stringChunk, version_, payloads[*stringChunk], strings_, relocs_);
    strings_.WritePayload(w);
  }

  // Starts past the FORM tag and size. A first chunk with 20 payload bytes has its tag at 8 and
  // its payload at 16, and the next tag is at 36.
  uint64_t pos = 8;
  std::vector<uint32_t> payloadOffsets(chunks_.size());
  for (uint32_t i = 0; i < chunks_.size(); ++i) {
    ChunkInfo info;
    info.tag = chunks_[i].tag;
    info.offset = static_cast<uint32_t>(pos);
    info.payloadOffset = static_cast<uint32_t>(pos + 8);
    info.size = static_cast<uint32_t>(payloads[i].Pos());
    payloadOffsets[i] = info.payloadOffset;
    pos += 8 + static_cast<uint64_t>(payloads[i].Pos());
    file.layout.chunks.push_back(info);
    // The 64-bit sum shows an overflow that the 32-bit fields would hide; checking per chunk stops
    // before a wrapped offset is used.
    if (pos > 0xFFFFFFFFull) {
      file.error = "the file would exceed 4 GiB";
      return file;
    }
  }

  // Turns a string id into the file offset of its text; false means there is no string chunk or no
  // such id.
  auto strings = [&](uint32_t id, uint32_t* out) {
    if (!stringChunk || id >= strings_.Count()) return false;
    *out = payloadOffsets[*stringChunk] + strings_.TextOffset(id);
    return true;
  };
  // Must come before the payloads are copied into the output, since the placeholders are patched
  // in these buffers.
  if (!relocs_.Apply(payloadOffsets, strings, payloads, &file.error)) return file;

  // The names become the layout's, each label replaced by its offset; an unbound one is left out.
  file.layout.names = relocs_.TakeNames();
  // Erasing yields the next iterator, so only the other branch advances. The message in `err` is
  // dropped because an unbound name is no failure here.
  for (auto it = file.layout.names.begin(); it != file.layout.names.end();) {
    uint32_t at = 0;
    std::string err;
    if (relocs_.Resolve(Target::Label(it->second), payloadOffsets, strings, &at, &err)) {
      it->second = at;
      ++it;
    } else {
      it = file.layout.names.erase(it);
    }
  }
  if (stringChunk)
    for (uint32_t id = 0; id < strings_.Count(); ++id)
      file.layout.stringOffsets[strings_.Text(id)] = payloadOffsets[*stringChunk] + strings_.TextOffset(id);

  ByteWriter out;
  out.Text("FORM");
  // The true size leaves out the FORM tag and the size field itself, hence the 8.
  out.U32(corruption_.formSize ? *corruption_.formSize : static_cast<uint32_t>(pos - 8));
  for (uint32_t i = 0; i < chunks_.size(); ++i) {
    out.Text(chunks_[i].tag);
    // A declared size changes only this number; the payload is still written whole and the layout
    // keeps its real size.
    out.U32(chunks_[i].declaredSize ? *chunks_[i].declaredSize
                                    : static_cast<uint32_t>(payloads[i].Pos()));
    out.Raw(payloads[i].Bytes().data(), payloads[i].Pos());
  }
  file.bytes = std::move(out.Bytes());
  // The cut is limited to the file's length, so a larger truncateBy gives an empty file. The sizes
  // in the headers stay as written.
  size_t cut = corruption_.truncateBy < file.bytes.size() ? corruption_.truncateBy : file.bytes.size();
  file.bytes.resize(file.bytes.size() - cut);
  return file;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    if (error) *error = "cannot open " + path + ": " + std::strerror(errno);
    return false;
  }
  size_t n = bytes.empty() ? 0 : std::fwrite(bytes.data(), 1, bytes.size(), f);
  bool ok = n == bytes.size();
  // Buffered bytes may reach the disk only on closing, so a failed close counts as a failed write.
  if (std::fclose(f) != 0) ok = false;
  if (!ok && error) *error = "cannot write " + path;
  return ok;
}

}  // namespace datafile
