// The font chunk (FONT). Entries are named "FONT/<i>" and their glyph records "FONT/<i>/<j>" in
// the layout; a font's image is a texture page item of the TPAG chunk named by its list index.
// From format version 17 an entry carries an ascender offset before its glyph count.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace datafile {

class DataFileWriter;

struct FontGlyphDef {
  uint16_t ch = 0;
  int16_t x = 0, y = 0, width = 0, height = 0, shift = 0, offset = 0;
  std::vector<std::pair<int16_t, int16_t>> kerning;
};

struct FontDef {
  std::string name;
  std::string typeface;
  // A whole size is written as it is; any other (or `floatSize` set) as bit 31 + the f32 bits.
  float size = 12.0f;
  bool floatSize = false;
  bool bold = false, italic = false;
  uint16_t first = 32;
  uint8_t charSet = 0;
  uint8_t antiAlias = 0;  // the stored level + 1, 0 for none
  uint32_t last = 127;
  int32_t item = -1;  // TPAG list index; -1 for none
  float scaleX = 1.0f, scaleY = 1.0f;
  int32_t ascenderOffset = 0;
  std::vector<FontGlyphDef> glyphs;
};

// Packs the size word of an entry.
uint32_t FontSizeWord(float size, bool floatSize);

// A missing font (std::nullopt) is an empty slot.
uint32_t AddFontChunk(DataFileWriter& w, std::vector<std::optional<FontDef>> fonts);

}  // namespace datafile
