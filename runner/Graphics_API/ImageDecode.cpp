#include "runner/Graphics_API/ImageDecode.h"

#include <png.h>

#include <cstring>

namespace {

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

int32_t ReadI32(const uint8_t* p) {
  const uint32_t v = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                     (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
  return static_cast<int32_t>(v);
}

bool Fail(std::string* error, const char* why) {
  if (error != nullptr) *error = why;
  return false;
}

bool SideOk(int64_t side) { return side > 0 && side <= kImageDecodeMaxSide; }

// B5G6R5: blue in the low bits; channels widened by repeating their top bits.
uint32_t Expand565(uint16_t p) {
  const uint32_t b5 = p & 31u, g6 = (p >> 5) & 63u, r5 = (p >> 11) & 31u;
  const uint32_t r = (r5 << 3) | (r5 >> 2), g = (g6 << 2) | (g6 >> 4), b = (b5 << 3) | (b5 >> 2);
  return r | (g << 8) | (b << 16) | 0xFF000000u;
}

}  // namespace

bool ImageDecode_IsPNG(const uint8_t* data, size_t size) {
  return data != nullptr && size >= sizeof kPngSignature && std::memcmp(data, kPngSignature, sizeof kPngSignature) == 0;
}

bool ImageDecode_IsJPEG(const uint8_t* data, size_t size) {
  return data != nullptr && size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

bool ImageDecode_IsGIF(const uint8_t* data, size_t size) {
  return data != nullptr && size >= 4 && std::memcmp(data, "GIF8", 4) == 0;
}

bool ImageDecode_IsRAW(const uint8_t* data, size_t size) {
  return data != nullptr && size >= 4 && std::memcmp(data, "RAW ", 4) == 0;
}

bool ImageDecode_ReadPNGHeader(const uint8_t* data, size_t size, int32_t* width, int32_t* height) {
  if (!ImageDecode_IsPNG(data, size)) return false;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&image, data, size) == 0) return false;
  const int64_t w = image.width, h = image.height;
  png_image_free(&image);
  if (!SideOk(w) || !SideOk(h)) return false;
  if (width != nullptr) *width = static_cast<int32_t>(w);
  if (height != nullptr) *height = static_cast<int32_t>(h);
  return true;
}

bool ImageDecode_ReadRAWHeader(const uint8_t* data, size_t size, int32_t* width, int32_t* height, bool* sixteenBit) {
  if (!ImageDecode_IsRAW(data, size) || size < kRawImageHeaderSize) return false;
  const int32_t w = ReadI32(data + 4), h = ReadI32(data + 8);
  const bool sixteen = ReadI32(data + 12) == 1;
  if (!SideOk(w) || !SideOk(h)) return false;
  const uint64_t bytes = static_cast<uint64_t>(w) * static_cast<uint64_t>(h) * (sixteen ? 2u : 4u);
  if (bytes > size - kRawImageHeaderSize) return false;
  if (width != nullptr) *width = w;
  if (height != nullptr) *height = h;
  if (sixteenBit != nullptr) *sixteenBit = sixteen;
  return true;
}

bool ImageDecode_PNG(const uint8_t* data, size_t size, DecodedImage* out, std::string* error) {
  if (out == nullptr) return Fail(error, "no output image");
  if (!ImageDecode_IsPNG(data, size)) return Fail(error, "not a PNG file");
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&image, data, size) == 0) return Fail(error, image.message);
  if (!SideOk(image.width) || !SideOk(image.height)) {
    png_image_free(&image);
    return Fail(error, "PNG image size out of range (at most 16384 per side)");
  }
  if (uint64_t{image.width} * image.height > uint64_t{size} * kImageDecodePixelsPerByte) {
    png_image_free(&image);
    return Fail(error, "PNG image size is larger than its data can hold");
  }
  image.format = PNG_FORMAT_RGBA;
  DecodedImage decoded;
  decoded.width = static_cast<int32_t>(image.width);
  decoded.height = static_cast<int32_t>(image.height);
  decoded.pixels.resize(static_cast<size_t>(image.width) * image.height);
  if (png_image_finish_read(&image, nullptr, decoded.pixels.data(), 0, nullptr) == 0) {
    const std::string why = image.message;
    png_image_free(&image);
    return Fail(error, why.c_str());
  }
  png_image_free(&image);
  *out = std::move(decoded);
  return true;
}

bool ImageDecode_RAW(const uint8_t* data, size_t size, DecodedImage* out, std::string* error) {
  if (out == nullptr) return Fail(error, "no output image");
  int32_t w = 0, h = 0;
  bool sixteen = false;
  if (!ImageDecode_ReadRAWHeader(data, size, &w, &h, &sixteen)) return Fail(error, "damaged RAW image");
  DecodedImage decoded;
  decoded.width = w;
  decoded.height = h;
  const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
  decoded.pixels.resize(count);
  const uint8_t* src = data + kRawImageHeaderSize;
  if (sixteen) {
    for (size_t i = 0; i < count; ++i)
      decoded.pixels[i] = Expand565(static_cast<uint16_t>(src[2 * i] | (src[2 * i + 1] << 8)));
  } else {
    std::memcpy(decoded.pixels.data(), src, count * 4);
  }
  *out = std::move(decoded);
  return true;
}

bool ImageEncode_PNG(const uint32_t* pixels, int32_t width, int32_t height, std::vector<uint8_t>* out) {
  if (pixels == nullptr || out == nullptr || !SideOk(width) || !SideOk(height)) return false;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  image.flags = PNG_IMAGE_FLAG_FAST;
  // One encoding pass into a buffer of the largest size this image can take.
  png_alloc_size_t bytes = PNG_IMAGE_PNG_SIZE_MAX(image);
  out->resize(bytes);
  if (png_image_write_to_memory(&image, out->data(), &bytes, 0, pixels, 0, nullptr) == 0) {
    png_image_free(&image);
    out->clear();
    return false;
  }
  out->resize(bytes);
  return true;
}
