#pragma once
// A small data file of sprites, their texture page items and pages, written with the data-file
// writer and read by the chunk readers in file order (sprites before their items, as in a real
// file).
#include <cstring>
#include <optional>
#include <vector>

#include "tests/runner/Graphics/TexturePageFixture.h"
#include "runner/Graphics/TexturePage.h"
#include "runner/Sprite/Sprite.h"
#include "runner/Support/GameFile.h"
#include "tools/datafile/DataFileWriter.h"
#include "tools/datafile/SpriteChunk.h"
#include "tools/datafile/TextureChunks.h"

namespace sprfix {

struct SpriteFile : texfix::ChunkFile {
  std::vector<std::optional<datafile::SpriteDef>> sprites;
  std::vector<datafile::TexturePageDef> pages;
  std::vector<datafile::TexturePageItemDef> items;
  bool secondGeneration = true;

  bool Build() {
    datafile::DataFileWriter w;
    w.AddStringChunk();
    datafile::AddSpriteChunk(w, sprites, secondGeneration);
    datafile::AddTexturePageItemChunk(w, items);
    datafile::AddTexturePageChunk(w, pages, secondGeneration);
    file = w.Finish();
    return file.ok();
  }
  bool LoadSprites() {
    g_GameFile.secondGeneration = secondGeneration;
    g_GameFile.corruption.clear();
    return Read("SPRT", Sprite_Load);
  }
  // Sprites, then items and pages.
  bool Load() { return LoadSprites() && ReadItemsAndPages(); }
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
