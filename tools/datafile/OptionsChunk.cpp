/*
 * Writes the OPTN chunk in one of two layouts, then the constants as name and value references,
 * which both layouts share. The new layout stores the option bits as one word, the old one spreads
 * them over separate words.
 */
#include "tools/datafile/OptionsChunk.h"

#include "tools/datafile/ChunkWriter.h"
#include "tools/datafile/DataFileWriter.h"

namespace datafile {

namespace {

// The fields fill 60 bytes, so the constant count follows at offset 60.
void WriteNew(ChunkWriter& c, const OptionsDef& d) {
  ByteWriter& o = c.Out();
  o.I32(d.newMarker);
  o.I32(d.layoutVersion);
  o.U32(d.bits);
  o.U32(0);
  o.U32(d.optionNumber16);
  o.U32(d.windowColour);
  o.U32(d.colourDepth);
  o.U32(d.resolution);
  o.U32(d.refresh);
  o.U32(d.optionNumber36);
  o.U32(d.optionNumber40);
  o.Zeros(8);
  c.OptStringRef(d.stringField);
  o.U32(d.optionValue);
}

void WriteOld(ChunkWriter& c, const OptionsDef& d) {
  ByteWriter& o = c.Out();
  // Writes one option as a whole word, 0 or 1: with bits 0x10, bit(4) writes 1 and bit(3) writes
  // 0.
  auto bit = [&](int n) { o.U32((d.bits >> n) & 1u); };
  bit(0);
  bit(1);
  bit(2);
  bit(3);
  bit(4);
  o.U32(d.optionNumber16);
  bit(5);
  bit(6);
  o.U32(d.windowColour);
  bit(7);
  o.U32(d.colourDepth);
  o.U32(d.resolution);
  o.U32(d.refresh);
  bit(8);
  o.U32(d.optionNumber36);
  bit(9);
  for (int n = 10; n <= 14; ++n) bit(n);
  o.U32(d.optionNumber40);
  bit(15);
  bit(16);
  o.Zeros(8);
  c.OptStringRef(d.stringField);
  bit(17);
  o.U32(d.optionValue);
  bit(18);
  // A zero word holds the place between bits 18 and 20; bit 19 is not written.
  o.U32(0);
  bit(20);
  bit(21);
  bit(22);
  bit(23);
}

}  // namespace

uint32_t AddOptionsChunk(DataFileWriter& w, const OptionsDef& def) {
  return w.AddChunk("OPTN", [def](ChunkWriter& c) {
    if (def.layout == OptionsDef::Layout::New) {
      // The old layout starts with bit 0, so its first word is 0 or 1; a negative first word keeps
      // the two layouts distinguishable.
      if (def.newMarker >= 0) {
        c.Fail("the new options layout needs a negative first word");
        return;
      }
      WriteNew(c, def);
    } else {
      WriteOld(c, def);
    }
    c.Out().U32(static_cast<uint32_t>(def.constants.size()));
    for (const auto& [name, value] : def.constants) {
      c.StringRef(name);
      c.StringRef(value);
    }
  });
}

}  // namespace datafile
