/*
 * Writes the header chunk field by field, with the set of fields chosen by the format version.
 * HeaderRoomOrderOffset gives the position the room order must land on, and the builder compares
 * its own progress with it before writing the list.
 */
#include "tools/datafile/HeaderChunk.h"

#include "tools/datafile/ChunkWriter.h"
#include "tools/datafile/DataFileWriter.h"

namespace datafile {

// Each step is the size of the field added: 100 plus a 4-byte name reference is 104, plus 8 is
// 112, plus 8 is 120, and two 4-byte words lead to 124 and 128. A new field in the builder needs a
// matching change here.
uint32_t HeaderRoomOrderOffset(uint32_t v) {
  if (v < 8) return 36;
  if (v < 10) return 100;
  if (v == 10) return 104;
  if (v == 11) return 112;
  if (v == 12) return 120;
  if (v == 13) return 124;
  return 128;
}

uint32_t AddHeaderChunk(DataFileWriter& w, const HeaderDef& def) {
  w.SetFormatVersion(def.formatVersion);
  return w.AddChunk(def.tag, [def](ChunkWriter& c) {
    ByteWriter& o = c.Out();
    const uint32_t v = def.formatVersion;
    o.U8(def.debuggerDisabled);
    o.U8(def.formatVersion);
    o.U16(0);
    c.OptStringRef(def.fileName);
    c.OptStringRef(def.configName);
    o.U32(def.lastInstanceId);
    o.U32(def.lastTileId);
    o.U32(def.gameId);
    const uint32_t order = HeaderRoomOrderOffset(v);
    // 24 bytes come before the identifier, so 12 of its bytes end exactly at 36.
    if (order == 36) {
      o.Raw(def.guid.data(), 12);
    } else {
      o.Raw(def.guid.data(), def.guid.size());
      c.OptStringRef(def.gameName);
      o.U32(def.majorVersion);
      o.Zeros(12);
      o.U32(def.windowWidth);
      o.U32(def.windowHeight);
      o.U32(def.optionFlags);
      o.Zeros(28);
      if (v >= 10) c.OptStringRef(def.displayName);
      if (v >= 11) o.U64(def.value64);
      if (v >= 12) o.U64(def.optionMask);
      if (v >= 13) o.U32(def.steamAppId);
      if (v >= 14) o.U32(def.debuggerPort);
    }
    // Catches a field list and an offset table that no longer agree.
    if (o.Pos() != order) {
      c.Fail("header layout out of step with the room order position");
      return;
    }
    c.Name("header/roomorder");
    o.U32(static_cast<uint32_t>(def.roomOrder.size()));
    for (int32_t r : def.roomOrder) o.I32(r);
    if (v >= 14) {
      o.Zeros(40);
      o.F32(def.gameSpeed);
    }
  });
}

}  // namespace datafile
