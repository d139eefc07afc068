// The background chunk (BGND). Entries are named "BGND/<i>" in the layout; the image is a texture
// page item of the TPAG chunk by its list index ("TPAG/<i>").
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace datafile {

class DataFileWriter;

struct BackgroundDef {
  std::string name;
  bool transparent = false, smooth = false, preload = true;
  int32_t item = -1;  // TPAG list index; -1 for none (offset 0)
  // Version 2 entries carry the tile-set words and the tile list.
  int32_t version = 0;
  int32_t tileWidth = 0, tileHeight = 0, borderX = 0, borderY = 0, tileColumns = 0, framesPerTile = 0;
  int32_t tileCount = 0;
  uint64_t frameTime = 0;
  std::vector<uint32_t> tiles;  // tileCount x framesPerTile words
};

uint32_t AddBackgroundChunk(DataFileWriter& w, std::vector<std::optional<BackgroundDef>> backgrounds);

}  // namespace datafile
