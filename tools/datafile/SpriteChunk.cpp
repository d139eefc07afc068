/*
 * Writes sprite entries and prepares two kinds of data for them: bit-packed collision masks, and
 * skeleton bodies that replace the usual frames and masks. The results go into a sprite's mask or
 * body field before the chunk is added. Frames are label references to texture page items, so they
 * do not depend on where those items end up in the file.
 */
#include "tools/datafile/SpriteChunk.h"

#include <cstring>

#include "tools/datafile/ChunkWriter.h"
#include "tools/datafile/DataFileWriter.h"

namespace datafile {

std::vector<uint8_t> PackSpriteMask(int32_t width, int32_t height, const std::vector<uint8_t>& solid) {
  // Rows start on a fresh byte: width 10 takes 2 bytes a row, and x = 9 sets 0x40 in the second.
  // The input must hold at least width * height bytes, row by row.
  const size_t row = (static_cast<size_t>(width) + 7) / 8;
  std::vector<uint8_t> out(row * static_cast<size_t>(height), 0);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      if (solid[static_cast<size_t>(y) * width + x] != 0)
        out[static_cast<size_t>(y) * row + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
  return out;
}

uint32_t AddSpriteChunk(DataFileWriter& w, std::vector<std::optional<SpriteDef>> sprites, bool secondGeneration) {
  return w.AddChunk("SPRT", [sprites = std::move(sprites), secondGeneration](ChunkWriter& c) {
    ByteWriter& o = c.Out();
    auto list = c.BeginPointerList(sprites.size());
    for (size_t i = 0; i < sprites.size(); ++i) {
      if (!sprites[i]) continue;
      const SpriteDef& s = *sprites[i];
      list.Point(i);
      c.Name("SPRT/" + std::to_string(i));
      c.StringRef(s.name);
      const int32_t head[6] = {s.width, s.height, s.bboxLeft, s.bboxRight, s.bboxBottom, s.bboxTop};
      for (int32_t v : head) o.U32(static_cast<uint32_t>(v));
      o.U32(s.transparent ? 1 : 0);
      o.U32(s.smooth ? 1 : 0);
      o.U32(s.preload ? 1 : 0);
      o.U32(static_cast<uint32_t>(s.bboxMode));
      o.U32(static_cast<uint32_t>(s.collisionKind));
      o.U32(static_cast<uint32_t>(s.xOrigin));
      o.U32(static_cast<uint32_t>(s.yOrigin));
      if (s.extendedHeader) {
        o.U32(0xFFFFFFFFu);
        o.U32(1);  // format version
        o.U32(static_cast<uint32_t>(s.kind));
        if (secondGeneration) {
          uint32_t speed;
          // Copies the float's bits; a conversion would turn 0.5 into 0.
          std::memcpy(&speed, &s.playbackSpeed, 4);
          o.U32(speed);
          o.U32(static_cast<uint32_t>(s.playbackSpeedType));
        }
      } else {
        o.U32(static_cast<uint32_t>(s.frames.size()));
      }
      // A raw body ends the entry, so the frame references, mask count and masks are not written.
      if (s.body) {
        o.Raw(s.body->data(), s.body->size());
        o.Align(4);
        continue;
      }
      // The frame count moves into the body when the header's count is 0 in a second-generation file.
      if (secondGeneration && (s.extendedHeader || s.frames.empty())) o.U32(static_cast<uint32_t>(s.frames.size()));
      for (int32_t f : s.frames) {
        if (f < 0) {
          o.U32(0);
        } else {
          // This must spell the name AddTexturePageItemChunk gives its item f, and f must be an
          // index in that list.
          c.Ref(Target::Label(c.Relocs().Named("TPAG/" + std::to_string(f))));
        }
      }
      // Written as given, not worked out from the length of the masks.
      o.U32(s.maskCount);
      o.Raw(s.masks.data(), s.masks.size());
      o.Align(4);
    }
  });
}

}  // namespace datafile

namespace datafile {

void ScrambleSkeletonText(uint8_t* text, uint32_t length) {
  // The key depends on the position alone, so a second pass from the same start restores the text.
  for (uint32_t i = 0; i < length; ++i) text[i] ^= static_cast<uint8_t>((i * 0x9Du + 0x5Bu) ^ (i >> 8));
}

std::vector<uint8_t> SkeletonBody(uint32_t version, const std::string& json, const std::string& atlas,
                                  const std::vector<SkeletonPageDef>& pages) {
  std::vector<uint8_t> out;
  auto u32 = [&out](uint32_t v) {
    // Low byte first whatever the host's order: 0x0102 becomes 02 01 00 00.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  u32(version);
  u32(static_cast<uint32_t>(json.size()));
  u32(static_cast<uint32_t>(atlas.size()));
  // Version 1 with two pages still gets the list layout. The single layout puts data size, width
  // and height before the texts; the list layout puts width, height and data size before each
  // page's data.
  const bool single = version <= 1 && pages.size() == 1;
  if (single) {
    u32(static_cast<uint32_t>(pages[0].data.size()));
    u32(pages[0].width);
    u32(pages[0].height);
  } else {
    u32(static_cast<uint32_t>(pages.size()));
  }
  const size_t textAt = out.size();
  out.insert(out.end(), json.begin(), json.end());
  out.insert(out.end(), atlas.begin(), atlas.end());
  // Two calls, so that the atlas key starts again at position 0 and does not run on from the JSON.
  ScrambleSkeletonText(out.data() + textAt, static_cast<uint32_t>(json.size()));
  ScrambleSkeletonText(out.data() + textAt + json.size(), static_cast<uint32_t>(atlas.size()));
  for (const SkeletonPageDef& p : pages) {
    if (!single) {
      u32(p.width);
      u32(p.height);
      u32(static_cast<uint32_t>(p.data.size()));
    }
    out.insert(out.end(), p.data.begin(), p.data.end());
  }
  return out;
}

}  // namespace datafile
