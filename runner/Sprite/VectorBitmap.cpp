// Bitmaps carried inside older vector data (before page items held them): JPEG with or without
// shared tables, JPEG with a zlib alpha plane, PNG, GIF, colour-mapped and 32-bit pixel blocks.
// Every size is checked against the bytes present before pixels are read.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "runner/Graphics_API/ImageDecode.h"
#include "runner/Sprite/VectorSprite.h"
#include "runner/Support/MemoryStream.h"

namespace {

bool StartsWith(const uint8_t* p, size_t n, std::initializer_list<uint8_t> bytes) {
  if (n < bytes.size()) return false;
  return std::equal(bytes.begin(), bytes.end(), p);
}

// Some converters put an end-and-start marker pair before the image; the decoder wants one stream.
void SkipStrayMarkers(const uint8_t** p, size_t* n) {
  if (StartsWith(*p, *n, {0xFF, 0xD9, 0xFF, 0xD8})) {
    *p += 4;
    *n -= 4;
  }
}

// The tables stream and the image stream joined into one: the tables' end marker and the image's
// start marker go, so the decoder sees the tables as part of the image's header.
std::vector<uint8_t> JoinTables(const uint8_t* tables, size_t tablesSize, const uint8_t* image, size_t imageSize) {
  std::vector<uint8_t> out;
  if (tablesSize >= 2 && tables[tablesSize - 2] == 0xFF && tables[tablesSize - 1] == 0xD9) tablesSize -= 2;
  out.assign(tables, tables + tablesSize);
  if (StartsWith(image, imageSize, {0xFF, 0xD8}) && StartsWith(tables, tablesSize, {0xFF, 0xD8})) {
    image += 2;
    imageSize -= 2;
  }
  out.insert(out.end(), image, image + imageSize);
  return out;
}

bool Jpeg(const uint8_t* tables, size_t tablesSize, const uint8_t* image, size_t imageSize, DecodedImage* out,
          std::string* error) {
  SkipStrayMarkers(&image, &imageSize);
  if (tablesSize == 0) {
    // Without the stray pair the image may still begin at its own marker, or lack it.
    if (!StartsWith(image, imageSize, {0xFF, 0xD8})) {
      *error = "vector bitmap is not a JPEG image";
      return false;
    }
    return ImageDecode_JPEG(image, imageSize, out, error);
  }
  const std::vector<uint8_t> joined = JoinTables(tables, tablesSize, image, imageSize);
  return ImageDecode_JPEG(joined.data(), joined.size(), out, error);
}

// The zlib alpha plane of a JPEG: one byte per pixel.
bool Alpha(const uint8_t* block, size_t size, DecodedImage* image, std::string* error) {
  std::vector<uint8_t> framed(4 + size);
  const uint32_t length = static_cast<uint32_t>(size);
  std::memcpy(framed.data(), &length, 4);
  if (size > 0) std::memcpy(framed.data() + 4, block, size);
  MemoryStream source(0);
  source.SetBorrowed(true);
  source.Attach(framed.data(), static_cast<int64_t>(framed.size()));
  // The plane's size is its capacity, which its growth may have taken past the bytes inflated.
  int64_t inflated = 0;
  MemoryStream* plane = size > 0 ? ZDecompressStream(&source, &inflated) : nullptr;
  const size_t pixels = image->pixels.size();
  const bool ok = plane != nullptr && static_cast<size_t>(inflated) >= pixels;
  if (ok) {
    const uint8_t* a = plane->Data();
    for (size_t i = 0; i < pixels; ++i) image->pixels[i] = (image->pixels[i] & 0x00FFFFFFu) | (uint32_t{a[i]} << 24);
  } else {
    *error = "vector bitmap alpha does not cover the image";
  }
  delete plane;
  return ok;
}

// Four stored bytes b0..b3 (blue, green, red, alpha) as a pixel b3 << 24 | b0 << 16 | b1 << 8 | b2,
// red in its low byte.
uint32_t Pixel(const uint8_t* b) {
  return uint32_t{b[2]} | uint32_t{b[1]} << 8 | uint32_t{b[0]} << 16 | uint32_t{b[3]} << 24;
}

bool SizeValid(int32_t width, int32_t height, std::string* error) {
  if (width <= 0 || height <= 0 || width > kImageDecodeMaxSide || height > kImageDecodeMaxSide) {
    *error = "vector bitmap size is not valid";
    return false;
  }
  return true;
}

// Taken only once the data is known to hold the pixels: a few bytes of damaged data may claim the
// largest size, which is a gigabyte of pixels.
bool PixelsPresent(size_t needed, size_t present, std::string* error) {
  if (needed > present) {
    *error = "vector bitmap pixels run past the data";
    return false;
  }
  return true;
}

void Allocate(int32_t width, int32_t height, DecodedImage* out) {
  out->width = width;
  out->height = height;
  out->pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
}

}  // namespace

bool Vector_DecodeBitmap(const VectorBitmapSource& in, DecodedImage* out, std::string* error) {
  switch (in.format) {
    case 0:
      return Jpeg(in.tables, in.tablesSize, in.image, in.imageSize, out, error);
    case 1:
      return Jpeg(nullptr, 0, in.image, in.imageSize, out, error);
    case 2:
      return Jpeg(nullptr, 0, in.image, in.imageSize, out, error) && Alpha(in.second, in.secondSize, out, error);
    case 3:
      return ImageDecode_PNG(in.image, in.imageSize, out, error);
    case 4:
      return ImageDecode_GIF(in.image, in.imageSize, out, error);
    case 5:
    case 8: {
      if (!SizeValid(in.width, in.height, error)) return false;
      const size_t row = (static_cast<size_t>(in.width) + 3) & ~size_t{3};
      if (!PixelsPresent(row * static_cast<size_t>(in.height), in.imageSize, error)) return false;
      Allocate(in.width, in.height, out);
      const size_t entries = in.thirdSize / 4;
      for (int32_t y = 0; y < in.height; ++y)
        for (int32_t x = 0; x < in.width; ++x) {
          const size_t index = in.image[static_cast<size_t>(y) * row + static_cast<size_t>(x)];
          // An index past the palette stays clear.
          if (index < entries)
            out->pixels[static_cast<size_t>(y) * static_cast<size_t>(in.width) + static_cast<size_t>(x)] =
                Pixel(in.third + 4 * index);
        }
      return true;
    }
    case 6:
    case 7:
    case 9: {
      if (!SizeValid(in.width, in.height, error)) return false;
      const size_t bytes = static_cast<size_t>(in.width) * static_cast<size_t>(in.height) * 4;
      if (!PixelsPresent(bytes, in.imageSize, error)) return false;
      Allocate(in.width, in.height, out);
      for (size_t i = 0; i < out->pixels.size(); ++i) out->pixels[i] = Pixel(in.image + 4 * i);
      return true;
    }
    default:
      *error = "vector bitmap format is not known";
      return false;
  }
}
