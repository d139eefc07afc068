// The texture chunks: pages (TXTR), texture page items (TPAG), texture groups (TGIN) and
// embedded images (EMBI). Records are named "TXTR/<i>", "TXTR/<i>/data", "TPAG/<i>",
// "TGIN/<i>" and "EMBI/<i>/item" in the layout.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace datafile {

class DataFileWriter;

struct TexturePageDef {
  uint32_t flags = 0;     // bit 0: may be downscaled by the global texture scale
  uint32_t mipLimit = 0;  // second-generation layout only
  std::vector<uint8_t> data;  // a PNG stream or a "RAW " block
};

// A "RAW " block of 32-bit pixels (bytes red, green, blue, alpha), rows top first.
std::vector<uint8_t> RawImage(int32_t width, int32_t height, const std::vector<uint32_t>& pixels);

struct TexturePageItemDef {
  int16_t sourceX = 0, sourceY = 0, sourceWidth = 0, sourceHeight = 0;
  int16_t targetX = 0, targetY = 0, targetWidth = 0, targetHeight = 0;
  int16_t boundingWidth = 0, boundingHeight = 0;
  int16_t texturePage = 0;
};

struct TextureGroupDef {
  std::string name;
  std::vector<uint32_t> textures, sprites, skeletons, fonts, tilesets;
};

struct EmbeddedImageDef {
  std::string name;
  TexturePageItemDef item;
};

// secondGeneration: entries carry the mip limit (header major version 2 or more).
uint32_t AddTexturePageChunk(DataFileWriter& w, std::vector<TexturePageDef> pages, bool secondGeneration);
uint32_t AddTexturePageItemChunk(DataFileWriter& w, std::vector<TexturePageItemDef> items);
uint32_t AddTextureGroupChunk(DataFileWriter& w, std::vector<TextureGroupDef> groups, uint32_t version = 1);
uint32_t AddEmbeddedImageChunk(DataFileWriter& w, std::vector<EmbeddedImageDef> images, uint32_t version = 1);

}  // namespace datafile
