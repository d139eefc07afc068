// The options chunk (OPTN) in both layouts.
// `bits` uses the bit numbers of the new layout (0 full screen, 2 audio
// system, 4 show cursor, 7 switch display mode, 9 full-screen key,
// 15 freeze while inactive, 21 error option, 26 collision tree, ...).
// The old layout writes one 32-bit word per option (1 for a set bit) and has
// no place for bits 19 and 24 to 31.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace datafile {

class DataFileWriter;

struct OptionsDef {
  enum class Layout { New, Old };
  Layout layout = Layout::New;
  int32_t newMarker = INT32_MIN;  // new layout: any value below 0
  int32_t layoutVersion = 2;      // new layout: read only when 2
  uint32_t bits = (1u << 4) | (1u << 9) | (1u << 10) | (1u << 11) | (1u << 12) | (1u << 13) |
                  (1u << 14) | (1u << 16) | (1u << 18);
  uint32_t optionNumber16 = 100;  // new offset 16, old +20
  uint32_t windowColour = 0xFFFFFF;
  uint32_t colourDepth = 0;
  uint32_t resolution = 0;
  uint32_t refresh = 0;
  uint32_t optionNumber36 = 0;  // new offset 36, old +56
  uint32_t optionNumber40 = 0;  // new offset 40, old +84
  std::optional<std::string> stringField;  // new offset 52, old +104
  uint32_t optionValue = 255;              // new offset 56, old +112
  std::vector<std::pair<std::string, std::string>> constants;
};

uint32_t AddOptionsChunk(DataFileWriter& w, const OptionsDef& def);

}  // namespace datafile
