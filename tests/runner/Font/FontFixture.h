#pragma once
// A small data file of fonts with their texture page items and pages, written with the data-file
// writer and read by the chunk readers in file order (fonts before their items).
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "runner/Font/Font.h"
#include "tests/runner/Graphics/TexturePageFixture.h"
#include "runner/Graphics/TexturePage.h"
#include "runner/Support/GameFile.h"
#include "tools/datafile/DataFileWriter.h"
#include "tools/datafile/FontChunk.h"
#include "tools/datafile/TextureChunks.h"

namespace fontfix {

struct FontFile : texfix::ChunkFile {
  std::vector<std::optional<datafile::FontDef>> fonts;
  std::vector<datafile::TexturePageDef> pages;
  std::vector<datafile::TexturePageItemDef> items;
  uint32_t formatVersion = 17;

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
  bool LoadFonts() {
    g_GameFile.formatVersion = formatVersion;
    g_GameFile.secondGeneration = true;
    g_GameFile.corruption.clear();
    return Read("FONT", Font_Load);
  }
  bool Load() { return LoadFonts() && ReadItemsAndPages(); }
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
