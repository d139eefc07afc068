#pragma once
// A small data file of texture pages, items and groups written with the data-file writer, and
// its readers run over it.
#include <cstring>
#include <string>
#include <vector>

#include "runner/Graphics/TexturePage.h"
#include "runner/Support/GameFile.h"
#include "tools/datafile/DataFileWriter.h"
#include "tools/datafile/TextureChunks.h"

namespace texfix {

// w x h pixels numbered from 1 (opaque), as a "RAW " page.
inline std::vector<uint32_t> Numbered(int32_t w, int32_t h) {
  std::vector<uint32_t> px(static_cast<size_t>(w * h));
  for (size_t i = 0; i < px.size(); ++i) px[i] = 0xFF000000u | static_cast<uint32_t>((i + 1) * 0x010305u);
  return px;
}

struct TextureFile {
  std::vector<datafile::TexturePageDef> pages;
  std::vector<datafile::TexturePageItemDef> items;
  std::vector<datafile::TextureGroupDef> groups;
  uint32_t groupVersion = 1;
  bool secondGeneration = true;
  datafile::DataFile file;

  bool Build() {
    datafile::DataFileWriter w;
    w.AddStringChunk();
    datafile::AddTextureGroupChunk(w, groups, groupVersion);
    datafile::AddTexturePageItemChunk(w, items);
    datafile::AddTexturePageChunk(w, pages, secondGeneration);
    file = w.Finish();
    return file.ok();
  }
  uint8_t* Image() { return file.bytes.data(); }
  uint8_t* End() { return file.bytes.data() + file.bytes.size(); }
  const datafile::ChunkInfo& Chunk(const char* tag) { return *file.layout.Find(tag); }
  void PutU32(uint32_t at, uint32_t value) { std::memcpy(file.bytes.data() + at, &value, 4); }

  // The three readers in file order; false at the first that fails.
  bool Load() {
    g_GameFile.secondGeneration = secondGeneration;
    g_GameFile.corruption.clear();
    const char* tags[3] = {"TGIN", "TPAG", "TXTR"};
    ChunkFn readers[3] = {TextureGroup_Load, TexturePageItems_Load, Texture_LoadPages};
    for (int i = 0; i < 3; ++i) {
      const datafile::ChunkInfo& c = Chunk(tags[i]);
      if (!readers[i](Image() + c.payloadOffset, c.size, Image(), End())) return false;
    }
    return true;
  }

 private:
  using ChunkFn = bool (*)(const uint8_t*, size_t, const uint8_t*, const uint8_t*);
};

}  // namespace texfix
