// GIF through giflib: the first frame's colour indices on the logical screen, read from memory
// through a cursor that never passes the end of the data.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>

#include "runner/Graphics_API/ImageDecode.h"

namespace {

struct Cursor {
  const uint8_t* data;
  size_t size;
  size_t at;
};

int ReadFromCursor(GifFileType* gif, GifByteType* into, int wanted) {
  auto* c = static_cast<Cursor*>(gif->UserData);
  if (wanted <= 0) return 0;
  const size_t n = std::min(static_cast<size_t>(wanted), c->size - c->at);
  std::memcpy(into, c->data + c->at, n);
  c->at += n;
  return static_cast<int>(n);
}

bool Fail(std::string* error, const char* why) {
  if (error != nullptr) *error = why;
  return false;
}

bool SideOk(int64_t side) { return side > 0 && side <= kImageDecodeMaxSide; }

// The transparent index of the frame's graphic control block, or -1.
int TransparentIndex(const SavedImage& frame) {
  for (int i = 0; i < frame.ExtensionBlockCount; ++i) {
    const ExtensionBlock& b = frame.ExtensionBlocks[i];
    if (b.Function == GRAPHICS_EXT_FUNC_CODE && b.ByteCount == 4 && b.Bytes != nullptr && (b.Bytes[0] & 1) != 0)
      return b.Bytes[3];
  }
  return -1;
}

// Every frame's declared size against the same bounds as the screen, read from the block layout
// before giflib allocates each frame at that size (a few bytes can declare a 65535 x 65535 frame
// on a small screen). A layout that cannot be followed is left for giflib to report.
const char* OversizedFrame(const uint8_t* data, size_t size) {
  const auto colourTable = [](uint8_t flags) { return (flags & 0x80) != 0 ? size_t{3} << ((flags & 7) + 1) : 0; };
  if (size < 13) return nullptr;
  size_t at = 13 + colourTable(data[10]);
  while (at < size) {
    const uint8_t kind = data[at++];
    if (kind == 0x21) {
      ++at;  // the extension's label
    } else if (kind == 0x2C) {
      if (size - at < 9) return nullptr;
      const int64_t w = data[at + 4] | (data[at + 5] << 8), h = data[at + 6] | (data[at + 7] << 8);
      if (w > kImageDecodeMaxSide || h > kImageDecodeMaxSide) {
        return "GIF frame size out of range (at most 16384 per side)";
      }
      if (static_cast<uint64_t>(w * h) > uint64_t{size} * kImageDecodePixelsPerByte)
        return "GIF frame size is larger than its data can hold";
      at += 9 + colourTable(data[at + 8]) + 1;  // descriptor, local table, LZW code size
    } else {
      return nullptr;  // the trailer, or damage
    }
    // The sub-blocks, up to the empty one.
    while (at < size && data[at] != 0) at += size_t{1} + data[at];
    ++at;
  }
  return nullptr;
}

struct GifCloser {
  GifFileType* gif;
  ~GifCloser() {
    if (gif != nullptr) DGifCloseFile(gif, nullptr);
  }
};

}  // namespace

bool ImageDecode_GIF(const uint8_t* data, size_t size, DecodedImage* out, std::string* error) {
  if (out == nullptr) return Fail(error, "no output image");
  if (!ImageDecode_IsGIF(data, size)) return Fail(error, "not a GIF file");
  Cursor cursor{data, size, 0};
  int code = 0;
  GifCloser gif{DGifOpen(&cursor, ReadFromCursor, &code)};
  if (gif.gif == nullptr) return Fail(error, "damaged GIF header");
  const int64_t w = gif.gif->SWidth, h = gif.gif->SHeight;
  if (!SideOk(w) || !SideOk(h)) return Fail(error, "GIF image size out of range (at most 16384 per side)");
  if (static_cast<uint64_t>(w * h) > uint64_t{size} * kImageDecodePixelsPerByte)
    return Fail(error, "GIF image size is larger than its data can hold");
  if (const char* why = OversizedFrame(data, size)) return Fail(error, why);
  if (DGifSlurp(gif.gif) != GIF_OK || gif.gif->ImageCount < 1) return Fail(error, "damaged GIF data");
  const SavedImage& frame = gif.gif->SavedImages[0];
  const int64_t fw = frame.ImageDesc.Width, fh = frame.ImageDesc.Height;
  if (fw < 0 || fh < 0 || frame.RasterBits == nullptr) return Fail(error, "damaged GIF frame");
  DecodedImage decoded;
  decoded.width = static_cast<int32_t>(w);
  decoded.height = static_cast<int32_t>(h);
  decoded.pixels.assign(static_cast<size_t>(w * h), 0u);
  const ColorMapObject* map = frame.ImageDesc.ColorMap != nullptr ? frame.ImageDesc.ColorMap : gif.gif->SColorMap;
  if (map != nullptr && map->Colors != nullptr) {
    const int transparent = TransparentIndex(frame);
    // A frame smaller than the screen: its indices in reading order.
    const size_t count = static_cast<size_t>(std::min(fw * fh, w * h));
    for (size_t i = 0; i < count; ++i) {
      const int index = frame.RasterBits[i];
      if (index >= map->ColorCount) continue;  // outside the table: left clear
      const GifColorType& c = map->Colors[index];
      const uint32_t alpha = index == transparent ? 0u : 0xFF000000u;
      decoded.pixels[i] = uint32_t{c.Red} | (uint32_t{c.Green} << 8) | (uint32_t{c.Blue} << 16) | alpha;
    }
  }
  *out = std::move(decoded);
  return true;
}
