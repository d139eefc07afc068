/*
 * Writes the PATH chunk: a pointer list of slots, each filled one holding a short head and its
 * points inline.
 */
#include "tools/datafile/PathChunk.h"

#include "tools/datafile/ChunkWriter.h"
#include "tools/datafile/DataFileWriter.h"

namespace datafile {

uint32_t AddPathChunk(DataFileWriter& w, std::vector<std::optional<PathDef>> paths) {
  return w.AddChunk("PATH", [paths = std::move(paths)](ChunkWriter& c) {
    ByteWriter& o = c.Out();
    auto list = c.BeginPointerList(paths.size());
    for (size_t i = 0; i < paths.size(); ++i) {
      // Skipping before Point leaves the slot's offset unset while later paths keep their index.
      if (!paths[i]) continue;
      const PathDef& p = *paths[i];
      list.Point(i);
      c.Name("PATH/" + std::to_string(i));
      c.StringRef(p.name);
      o.I32(p.kind);
      o.U32(p.closed ? 1 : 0);
      o.I32(p.precision);
      // The points follow directly, 12 bytes each, with no offsets.
      o.U32(static_cast<uint32_t>(p.points.size()));
      for (const PathPointDef& pt : p.points) {
        o.F32(pt.x);
        o.F32(pt.y);
        o.F32(pt.speed);
      }
    }
  });
}

}  // namespace datafile
