// The sprite chunk (SPRT). Entries are named "SPRT/<i>" in the layout; frames refer to texture
// page items of the TPAG chunk by their list index ("TPAG/<i>").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace datafile {

class DataFileWriter;

struct SpriteDef {
  std::string name;
  int32_t width = 1, height = 1;
  int32_t bboxLeft = 0, bboxRight = 0, bboxBottom = 0, bboxTop = 0;
  bool transparent = true, smooth = false, preload = true;
  int32_t bboxMode = 0;
  int32_t collisionKind = 0;  // 1 precise, 2 rotated rectangle
  int32_t xOrigin = 0, yOrigin = 0;
  // The extended header (frame count -1, format version, kind, and in second-generation files the
  // playback speed); without it the frame count sits in the header.
  bool extendedHeader = false;
  int32_t kind = 0;
  float playbackSpeed = 30.0f;
  int32_t playbackSpeedType = 0;
  std::vector<int32_t> frames;  // TPAG list indices; -1 for no item (offset 0)
  // Bit-packed masks: height rows of ceil(width / 8) bytes each, bit 7 leftmost. Several masks
  // follow one another; maskCount says how many the entry claims.
  std::vector<uint8_t> masks;
  uint32_t maskCount = 0;
  // Raw bytes written as the body instead of the bitmap body (vector and skeleton sprites).
  std::optional<std::vector<uint8_t>> body;
};

// Packs a width x height byte mask (non-zero solid) into the chunk's bit layout.
std::vector<uint8_t> PackSpriteMask(int32_t width, int32_t height, const std::vector<uint8_t>& solid);

// secondGeneration: the layout of a file whose header major version is 2 or more. A missing
// sprite (std::nullopt) is an empty slot (offset 0).
uint32_t AddSpriteChunk(DataFileWriter& w, std::vector<std::optional<SpriteDef>> sprites, bool secondGeneration);

}  // namespace datafile

namespace datafile {

struct SkeletonPageDef {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> data;  // an encoded page image (PNG or "RAW ")
};
// A skeleton sprite body: layout 2 (a list of pages) or, with exactly one page and version 0 or 1,
// the single-page layout. The texts are scrambled as the runner's loader expects.
std::vector<uint8_t> SkeletonBody(uint32_t version, const std::string& json, const std::string& atlas,
                                  const std::vector<SkeletonPageDef>& pages);
// The scrambling of skeleton texts (its own inverse).
void ScrambleSkeletonText(uint8_t* text, uint32_t length);

}  // namespace datafile
