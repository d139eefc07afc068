#pragma once
// A small data file of fonts with their texture page items and pages, written with the data-file
// writer and read by the chunk readers in file order (fonts before their items).
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "runner/Font/Font.h"
#include "runner/Graphics/TexturePage.h"
#include "runner/Support/GameFile.h"
#include "tools/datafile/DataFileWriter.h"
#include "tools/datafile/FontChunk.h"
#include "tools/datafile/TextureChunks.h"

namespace fontfix {

struct FontFile {
  std::vector<std::optional<datafile::FontDef>> fonts;
  std::vector<datafile::TexturePageDef> pages;
  std::vector<datafile::TexturePageItemDef> items;
  uint32_t formatVersion = 17;
  datafile::DataFile file;

  bool Build() {
    datafile::DataFileWriter w;
    w.SetFormatVersion(formatVersion);
    w.AddStringChunk();
    datafile::AddFontChunk(w, fonts);
    datafile::AddTexturePageItemChunk(w, items);
    datafile::AddTexturePageChunk(w, pages, true);
    file = w.Finish();
    return file.ok();
  }
  uint8_t* Image() { return file.bytes.data(); }
  uint8_t* End() { return file.bytes.data() + file.bytes.size(); }
  const datafile::ChunkInfo& Chunk(const char* tag) { return *file.layout.Find(tag); }
  uint32_t Named(const std::string& name) { return *file.layout.Name(name); }
  void PutU32(uint32_t at, uint32_t value) { std::memcpy(file.bytes.data() + at, &value, 4); }

  bool LoadFonts() {
    g_GameFile.formatVersion = formatVersion;
    g_GameFile.secondGeneration = true;
    g_GameFile.corruption.clear();
    const datafile::ChunkInfo& c = Chunk("FONT");
    return Font_Load(Image() + c.payloadOffset, c.size, Image(), End());
  }
  bool Load() {
    if (!LoadFonts()) return false;
    const datafile::ChunkInfo& t = Chunk("TPAG");
    if (!TexturePageItems_Load(Image() + t.payloadOffset, t.size, Image(), End())) return false;
    const datafile::ChunkInfo& p = Chunk("TXTR");
    return Texture_LoadPages(Image() + p.payloadOffset, p.size, Image(), End());
  }
};

// A glyph of a bitmap font: the character, its place on the page, its size and advance.
inline datafile::FontGlyphDef Glyph(uint16_t ch, int16_t x, int16_t y, int16_t w, int16_t h, int16_t shift,
                                    int16_t offset = 0) {
  datafile::FontGlyphDef g;
  g.ch = ch;
  g.x = x;
  g.y = y;
  g.width = w;
  g.height = h;
  g.shift = shift;
  g.offset = offset;
  return g;
}

}  // namespace fontfix
