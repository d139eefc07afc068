#pragma once
// A small data file of fonts with their texture page items and pages, written with the data-file
// writer and read by the chunk readers in file order (fonts before their items).
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "runner/Font/Font.h"
#include "runner/Graphics_API/ImageDecode.h"
#include "runner/Sprite/Sprite.h"
#include "runner/Support/Paths.h"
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

// A sprite loaded at run time from "letters.png" in `root`/game, which becomes the data file's
// folder: a strip of two 8 x 4 frames, red in columns 1..5 of the first and green in columns 2..4
// of the second, the rest clear. Its index, or -1.
inline int32_t LoadLetterStrip(const std::string& root) {
  std::filesystem::create_directories(root + "/game");
  Paths_SetDataFilePath((root + "/game/data.win").c_str());
  std::vector<uint32_t> px(16 * 4, 0);
  for (int32_t y = 0; y < 4; ++y) {
    for (int32_t x = 1; x <= 5; ++x) px[static_cast<size_t>(y * 16 + x)] = 0xFF0000FFu;
    for (int32_t x = 2; x <= 4; ++x) px[static_cast<size_t>(y * 16 + 8 + x)] = 0xFF00FF00u;
  }
  std::vector<uint8_t> png;
  if (!ImageEncode_PNG(px.data(), 16, 4, &png)) return -1;
  std::ofstream(root + "/game/letters.png", std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  return Sprite_Add("letters.png", 2, false, false, false, false, 0, 0);
}

}  // namespace fontfix
