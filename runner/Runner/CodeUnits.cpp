/*
 * Describes one code entry on request, reading its header again from the image through the offsets
 * and names that Code_LoadChunk stored. The bytecode pointer leads into the image itself, so it is
 * valid only as long as the image is.
 */
#include "runner/Runner/CodeUnits.h"

#include "runner/Code/CCode.h"
#include "runner/Support/DataView.h"
#include "runner/Support/GameFile.h"

int32_t Code_UnitCount() { return static_cast<int32_t>(g_GameFile.codeOffsets.size()); }

bool Code_DescribeUnit(int32_t index, CodeUnitData* out) {
  const GameFileState& g = g_GameFile;
  if (index < 0 || static_cast<size_t>(index) >= g.codeOffsets.size() || g.image == nullptr) return false;
  DataView view = GameFile_View();
  const uint32_t entry = g.codeOffsets[static_cast<size_t>(index)];
  const bool newFormat = g.formatVersion >= 15;
  if (!view.Contains(entry, newFormat ? 20 : 8)) return false;
  const uint32_t length = view.U32(uint64_t{entry} + 4);
  uint64_t start = uint64_t{entry} + 8;
  CodeUnitData data;
  data.name = g.codeNames[static_cast<size_t>(index)];
  if (newFormat) {
    const int64_t at = static_cast<int64_t>(entry) + 12 + view.I32(uint64_t{entry} + 12);
    if (at < 0) return false;
    start = static_cast<uint64_t>(at);
    data.localCount = view.U16(uint64_t{entry} + 8);
    const uint16_t word = view.U16(uint64_t{entry} + 10);
    // One word packs the argument count in its low 13 bits and the flags in the top 3: 0x8003
    // means 3 arguments and flags 4.
    data.argCount = word & 0x1FFF;
    data.flags = word >> 13;
    data.entryOffset = static_cast<int32_t>(view.U32(uint64_t{entry} + 16));
  }
  // The record is copied to out after this last check, so a false result leaves out untouched.
  if (view.Failed() || !view.Contains(start, length)) return false;
  data.bytecode = g.image + start;
  data.length = length;
  *out = data;
  return true;
}
