#pragma once
// The fonts of the data file: each registry font rendered with FreeType from its face at its pixel
// size into one image of glyph cells (white, coverage in alpha), which the texture pages carry.
#include <cstdint>
#include <string>
#include <vector>

#include "gamedata/generator/Manifest.h"
#include "gamedata/generator/SpriteAssets.h"
#include "tools/datafile/FontChunk.h"

namespace gamedata {

struct RenderedFont {
  datafile::FontDef def;  // `item` is set when the image has its place on a page
  PageImage image;
};

// The characters a font entry holds, ascending, without repeats.
std::vector<uint32_t> FontCharacters(const FontEntry& font);

// False with the reason when a face cannot be opened or a font's image does not fit on a page.
bool RenderFonts(const Manifest& manifest, std::vector<RenderedFont>* out, std::string* error);

// Cuts face `index` of a font collection out into a font file of its own (a plain font file is
// copied for index 0). False with the reason for a damaged file.
bool ExtractFontFace(const std::vector<uint8_t>& file, int32_t index, std::vector<uint8_t>* out, std::string* error);

}  // namespace gamedata
