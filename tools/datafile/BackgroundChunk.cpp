#include "tools/datafile/BackgroundChunk.h"

#include "tools/datafile/ChunkWriter.h"
#include "tools/datafile/DataFileWriter.h"

namespace datafile {

uint32_t AddBackgroundChunk(DataFileWriter& w, std::vector<std::optional<BackgroundDef>> backgrounds) {
  return w.AddChunk("BGND", [backgrounds = std::move(backgrounds)](ChunkWriter& c) {
    ByteWriter& o = c.Out();
    auto list = c.BeginPointerList(backgrounds.size());
    for (size_t i = 0; i < backgrounds.size(); ++i) {
      if (!backgrounds[i]) continue;
      const BackgroundDef& b = *backgrounds[i];
      list.Point(i);
      c.Name("BGND/" + std::to_string(i));
      c.StringRef(b.name);
      o.U32(b.transparent ? 1 : 0);
      o.U32(b.smooth ? 1 : 0);
      o.U32(b.preload ? 1 : 0);
      if (b.item < 0)
        o.U32(0);
      else
        c.Ref(Target::Label(c.Relocs().Named("TPAG/" + std::to_string(b.item))));
      o.U32(static_cast<uint32_t>(b.version));
      if (b.version < 2) continue;
      const int32_t words[7] = {b.tileWidth, b.tileHeight, b.borderX, b.borderY, b.tileColumns, b.framesPerTile,
                                b.tileCount};
      for (int32_t v : words) o.U32(static_cast<uint32_t>(v));
      o.U32(0);
      o.U32(static_cast<uint32_t>(b.frameTime & 0xFFFFFFFFu));
      o.U32(static_cast<uint32_t>(b.frameTime >> 32));
      for (uint32_t t : b.tiles) o.U32(t);
    }
  });
}

}  // namespace datafile
