/*
 * Writes the LANG chunk: counts, keys, then one block of references per language.
 */
#include "tools/datafile/LanguageChunk.h"

#include "tools/datafile/ChunkWriter.h"
#include "tools/datafile/DataFileWriter.h"

namespace datafile {

uint32_t AddLanguageChunk(DataFileWriter& w, LanguageTableDef table) {
  return w.AddChunk("LANG", [table = std::move(table)](ChunkWriter& c) {
    ByteWriter& o = c.Out();
    o.U32(0);
    o.U32(static_cast<uint32_t>(table.languages.size()));
    o.U32(static_cast<uint32_t>(table.keys.size()));
    for (const auto& key : table.keys) c.OptStringRef(key);
    for (const LanguageDef& language : table.languages) {
      // The blocks carry no text count of their own, so a short or long one would shift everything
      // after it. With 3 keys each language needs 3 texts; a missing text is an empty optional,
      // not a shorter vector.
      if (language.texts.size() != table.keys.size()) {
        c.Fail("LANG: language " + language.name + " has a text count other than the key count");
        return;
      }
      c.StringRef(language.name);
      c.StringRef(language.region);
      for (const auto& text : language.texts) c.OptStringRef(text);
    }
  });
}

}  // namespace datafile
