#pragma once
// A small data file of texture pages, items and groups written with the data-file writer, and
// its readers run over it.
#include <cstring>
#include <string>
#include <vector>

#include "runner/Background/Background.h"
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

// A written data file and its chunk readers run over it in place.
struct ChunkFile {
  using ChunkFn = bool (*)(const uint8_t*, size_t, const uint8_t*, const uint8_t*);
  datafile::DataFile file;

  uint8_t* Image() { return file.bytes.data(); }
  uint8_t* End() { return file.bytes.data() + file.bytes.size(); }
  const datafile::ChunkInfo& Chunk(const char* tag) { return *file.layout.Find(tag); }
  uint32_t Named(const std::string& name) { return *file.layout.Name(name); }
  void PutU32(uint32_t at, uint32_t value) { std::memcpy(file.bytes.data() + at, &value, 4); }
  bool Read(const char* tag, ChunkFn reader) {
    const datafile::ChunkInfo& c = Chunk(tag);
    return reader(Image() + c.payloadOffset, c.size, Image(), End());
  }
  // Items, then pages, as they follow the assets that use them in a real file.
  bool ReadItemsAndPages() { return Read("TPAG", TexturePageItems_Load) && Read("TXTR", Texture_LoadPages); }
  // A second-generation file's backgrounds, then their items and pages.
  bool ReadBackgrounds() {
    g_GameFile.secondGeneration = true;
    g_GameFile.corruption.clear();
    return Read("BGND", Background_Load) && ReadItemsAndPages();
  }
};

struct TextureFile : ChunkFile {
  std::vector<datafile::TexturePageDef> pages;
  std::vector<datafile::TexturePageItemDef> items;
  std::vector<datafile::TextureGroupDef> groups;
  uint32_t groupVersion = 1;
  bool secondGeneration = true;

  bool Build() {
    datafile::DataFileWriter w;
    w.AddStringChunk();
    datafile::AddTextureGroupChunk(w, groups, groupVersion);
    datafile::AddTexturePageItemChunk(w, items);
    datafile::AddTexturePageChunk(w, pages, secondGeneration);
    file = w.Finish();
    return file.ok();
  }
  // The three readers in file order; false at the first that fails.
  bool Load() {
    g_GameFile.secondGeneration = secondGeneration;
    g_GameFile.corruption.clear();
    return Read("TGIN", TextureGroup_Load) && ReadItemsAndPages();
  }
};

}  // namespace texfix
