#pragma once
// A small data file of sprites, their texture page items and pages, written with the data-file
// writer and read by the chunk readers in file order (sprites before their items, as in a real
// file).
#include <cstring>
#include <optional>
#include <vector>

#include "runner/Graphics/TexturePage.h"
#include "runner/Sprite/Sprite.h"
#include "runner/Support/GameFile.h"
#include "tools/datafile/DataFileWriter.h"
#include "tools/datafile/SpriteChunk.h"
#include "tools/datafile/TextureChunks.h"

namespace sprfix {

struct SpriteFile {
  std::vector<std::optional<datafile::SpriteDef>> sprites;
  std::vector<datafile::TexturePageDef> pages;
  std::vector<datafile::TexturePageItemDef> items;
  bool secondGeneration = true;
  datafile::DataFile file;

  bool Build() {
    datafile::DataFileWriter w;
    w.AddStringChunk();
    datafile::AddSpriteChunk(w, sprites, secondGeneration);
    datafile::AddTexturePageItemChunk(w, items);
    datafile::AddTexturePageChunk(w, pages, secondGeneration);
    file = w.Finish();
    return file.ok();
  }
  uint8_t* Image() { return file.bytes.data(); }
  uint8_t* End() { return file.bytes.data() + file.bytes.size(); }
  const datafile::ChunkInfo& Chunk(const char* tag) { return *file.layout.Find(tag); }
  uint32_t Named(const std::string& name) { return *file.layout.Name(name); }
  void PutU32(uint32_t at, uint32_t value) { std::memcpy(file.bytes.data() + at, &value, 4); }

  bool LoadSprites() {
    g_GameFile.secondGeneration = secondGeneration;
    g_GameFile.corruption.clear();
    const datafile::ChunkInfo& c = Chunk("SPRT");
    return Sprite_Load(Image() + c.payloadOffset, c.size, Image(), End());
  }
  // Sprites, then items and pages.
  bool Load() {
    if (!LoadSprites()) return false;
    const datafile::ChunkInfo& t = Chunk("TPAG");
    if (!TexturePageItems_Load(Image() + t.payloadOffset, t.size, Image(), End())) return false;
    const datafile::ChunkInfo& p = Chunk("TXTR");
    return Texture_LoadPages(Image() + p.payloadOffset, p.size, Image(), End());
  }
};

// A sprite of `frames` items starting at item `first`, w x h, origin (ox, oy).
inline datafile::SpriteDef Strip(const char* name, int32_t w, int32_t h, int32_t first, int32_t frames, int32_t ox = 0,
                                 int32_t oy = 0) {
  datafile::SpriteDef s;
  s.name = name;
  s.width = w;
  s.height = h;
  s.bboxRight = w - 1;
  s.bboxBottom = h - 1;
  s.xOrigin = ox;
  s.yOrigin = oy;
  for (int32_t i = 0; i < frames; ++i) s.frames.push_back(first + i);
  return s;
}

}  // namespace sprfix
