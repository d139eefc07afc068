// The header chunk (GEN8; GEN7 and GENL share the layout).
// Fields appear by format version: window size and flags from 8, display
// name from 10, the 64-bit value from 11, the option mask from 12, the Steam
// id from 13, the debugger port and the game speed from 14. The room order
// sits at 36 (below 8), 100 (8, 9), 104 (10), 112 (11), 120 (12), 124 (13)
// or 128 (14 on); below 8 it overlays the tail of the identifier bytes, so
// only their first 12 bytes, and no game name or major version, are written.
// Ranges nobody reads are written as zeros.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace datafile {

class DataFileWriter;

struct HeaderDef {
  std::string tag = "GEN8";
  uint8_t debuggerDisabled = 1;
  uint8_t formatVersion = 17;
  std::optional<std::string> fileName;
  std::optional<std::string> configName = std::string("Default");
  uint32_t lastInstanceId = 100000;
  uint32_t lastTileId = 10000000;
  uint32_t gameId = 0;
  std::array<uint8_t, 16> guid{};
  std::optional<std::string> gameName;
  uint32_t majorVersion = 2;
  uint32_t windowWidth = 800;
  uint32_t windowHeight = 480;
  uint32_t optionFlags = 0;
  std::optional<std::string> displayName;
  uint64_t value64 = 0;
  uint64_t optionMask = ~uint64_t{0};
  uint32_t steamAppId = 0;
  uint32_t debuggerPort = 6502;
  std::vector<int32_t> roomOrder;
  float gameSpeed = 60.0f;
};

// Payload offset of the room order's count for a format version.
uint32_t HeaderRoomOrderOffset(uint32_t formatVersion);

// Adds the chunk and makes its format version the file's.
uint32_t AddHeaderChunk(DataFileWriter& w, const HeaderDef& def);

}  // namespace datafile
