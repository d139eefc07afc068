#pragma once
// The sprites of the data file: every number of the registry up to the highest one (fillers where
// the registry names none), their frames painted as placeholders and packed on texture pages.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gamedata/generator/Manifest.h"
#include "tools/datafile/SpriteChunk.h"
#include "tools/datafile/TextureChunks.h"

namespace gamedata {

// Pages are at most this many pixels on a side; a frame must fit on one.
constexpr int32_t kTexturePageSize = 2048;

struct SpriteAssets {
  std::vector<std::optional<datafile::SpriteDef>> sprites;  // by index
  std::vector<datafile::TexturePageItemDef> items;          // one per frame
  std::vector<datafile::TexturePageDef> pages;              // PNG images
};

// The registry with fillers: slot i holds sprite i.
std::vector<SpriteEntry> SpriteTable(const Manifest& manifest);

// An image of another asset (a font's glyphs) packed on the same pages as the sprite frames.
struct PageImage {
  int32_t width = 0, height = 0;
  std::vector<uint32_t> pixels;  // 0xAABBGGRR, rows top first
};

// False with the reason when a frame does not fit on a page or a page cannot be encoded.
bool BuildSpriteAssets(const Manifest& manifest, SpriteAssets* out, std::string* error);
// The same with `images` packed among the frames; (*imageItems)[i] is the item of images[i].
bool BuildSpriteAssets(const Manifest& manifest, const std::vector<PageImage>& images, SpriteAssets* out,
                       std::vector<int32_t>* imageItems, std::string* error);

}  // namespace gamedata
