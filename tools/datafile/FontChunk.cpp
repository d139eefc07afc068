/*
 * Writes the FONT chunk as a pointer list of font entries, each followed by its own pointer list
 * of glyph records. AddFontChunk moves the fonts into the lambda, so the builder owns its data and
 * does not lean on the caller's vector. FontSizeWord packs a size into one word whose top bit
 * tells the two encodings apart.
 */
#include "tools/datafile/FontChunk.h"

#include <cmath>
#include <cstring>

#include "tools/datafile/ChunkWriter.h"
#include "tools/datafile/DataFileWriter.h"

namespace datafile {

// 12.0f gives 12, while 12.5f (bits 0x41480000) gives 0xC1480000. The upper bound of 2^31 keeps
// bit 31 clear for whole sizes. A negative size or a NaN fails the range test and takes the float
// form, where the mask drops its sign.
uint32_t FontSizeWord(float size, bool floatSize) {
  if (!floatSize && size >= 0.0f && size < 2147483648.0f && std::floor(size) == size) return static_cast<uint32_t>(size);
  uint32_t bits;
  std::memcpy(&bits, &size, 4);
  return 0x80000000u | (bits & 0x7FFFFFFFu);
}

uint32_t AddFontChunk(DataFileWriter& w, std::vector<std::optional<FontDef>> fonts) {
  return w.AddChunk("FONT", [fonts = std::move(fonts)](ChunkWriter& c) {
    ByteWriter& o = c.Out();
    auto list = c.BeginPointerList(fonts.size());
    for (size_t i = 0; i < fonts.size(); ++i) {
      if (!fonts[i]) continue;
      const FontDef& f = *fonts[i];
      list.Point(i);
      const std::string base = "FONT/" + std::to_string(i);
      c.Name(base);
      c.StringRef(f.name);
      c.StringRef(f.typeface);
      o.U32(FontSizeWord(f.size, f.floatSize));
      o.U32(f.bold ? 1 : 0);
      o.U32(f.italic ? 1 : 0);
      // First character in the low 16 bits, then charSet and antiAlias: 32, 1 and 2 give
      // 0x02010020.
      o.U32(uint32_t{f.first} | (uint32_t{f.charSet} << 16) | (uint32_t{f.antiAlias} << 24));
      o.U32(f.last);
      if (f.item < 0) {
        o.U32(0);
      } else {
        // The label is looked up by name, so the TPAG entry may be bound later; if it never is,
        // resolving the reference fails.
        c.Ref(Target::Label(c.Relocs().Named("TPAG/" + std::to_string(f.item))));
      }
      uint32_t bits;
      std::memcpy(&bits, &f.scaleX, 4);
      o.U32(bits);
      std::memcpy(&bits, &f.scaleY, 4);
      o.U32(bits);
      if (c.FormatVersion() >= 17) o.U32(static_cast<uint32_t>(f.ascenderOffset));
      auto glyphs = c.BeginPointerList(f.glyphs.size());
      for (size_t j = 0; j < f.glyphs.size(); ++j) {
        const FontGlyphDef& g = f.glyphs[j];
        glyphs.Point(j);
        c.Name(base + "/" + std::to_string(j));
        o.U16(g.ch);
        // The kerning count closes the fixed 16 bytes of a glyph; each pair adds 4 more.
        for (int16_t v : {g.x, g.y, g.width, g.height, g.shift, g.offset, static_cast<int16_t>(g.kerning.size())})
          o.U16(static_cast<uint16_t>(v));
        for (const auto& [other, amount] : g.kerning) {
          o.U16(static_cast<uint16_t>(other));
          o.U16(static_cast<uint16_t>(amount));
        }
        o.Align(4);
      }
    }
  });
}

}  // namespace datafile
