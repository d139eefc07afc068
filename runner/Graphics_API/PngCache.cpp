/*
 * Decodes PNG, GIF and JPEG data to RGBA pixels and encodes RGBA pixels as PNG. PNG decoding goes
 * through one shared slot: PNG_DecodeCached fills it and lends out its pixels, while
 * PNG_ReadHeader and PNG_FreeCached empty it. The slot does not remember which data it came from,
 * so it has to be emptied before a different image is decoded. GIF and JPEG bypass the slot and
 * return copies owned by the caller. Writing a file runs the encoder into a byte vector first and
 * passes the finished bytes to the save-area writer.
 */
#include "runner/Graphics_API/PngCache.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "runner/Code/Console.h"
#include "runner/Graphics_API/ImageDecode.h"
#include "runner/Platform/FileSandbox.h"

int32_t g_TextureGlobalScale = 1;

namespace {

// filled alone decides whether image counts; it is set after a successful decode and cleared
// together with the pixels.
struct PngCacheSlot {
  bool filled = false;
  DecodedImage image;
};
PngCacheSlot g_Cache;

// Decodes into the cache; the debug console hears why a decode failed.
bool ReadPNG(const uint8_t* data, int32_t size) {
  // The size test comes before the cast, since a negative size would turn into a huge size_t.
  if (data == nullptr || size < 8 || !ImageDecode_IsPNG(data, static_cast<size_t>(size))) {
    DebugConsole->Output("Not a PNG");
    return false;
  }
  std::string why;
  if (!ImageDecode_PNG(data, static_cast<size_t>(size), &g_Cache.image, &why)) {
    DebugConsole->Output("ReadPNG :: a PNG error occured");
    // Drops whatever the failed decode may have left in the slot.
    PNG_FreeCached();
    return false;
  }
  g_Cache.filled = true;
  return true;
}

}  // namespace

// Pointers obtained from PNG_DecodeCached must not be used after this, as the pixel storage is
// released.
void PNG_FreeCached() {
  g_Cache.filled = false;
  g_Cache.image = DecodedImage{};
}

bool PNG_ReadHeader(const uint8_t* data, int32_t size, int32_t* width, int32_t* height) {
  // With a filled slot, data is not looked at. The size reported is that of the cached image,
  // after any halving, and the slot is emptied even though the caller only asked for a size.
  if (g_Cache.filled) {
    *width = g_Cache.image.width;
    *height = g_Cache.image.height;
    PNG_FreeCached();
    return true;
  }
  if (data == nullptr || size < 8 || !ImageDecode_IsPNG(data, static_cast<size_t>(size))) {
    DebugConsole->Output("Not a PNG");
    return false;
  }
  if (!ImageDecode_ReadPNGHeader(data, static_cast<size_t>(size), width, height)) {
    DebugConsole->Output("ReadPNG :: a PNG error occured");
    return false;
  }
  return true;
}

// Halving happens only while the slot is being filled. A call that finds it filled returns the
// pixels as they are, whatever data and allowDownscale say.
uint8_t* PNG_DecodeCached(const uint8_t* data, int32_t size, int32_t* width, int32_t* height, bool allowDownscale) {
  if (!g_Cache.filled) {
    if (!ReadPNG(data, size)) {
      *width = -1;
      *height = -1;
      return nullptr;
    }
    int32_t factor = allowDownscale ? g_TextureGlobalScale : 1;
    DecodedImage& img = g_Cache.image;
    // The factor is halved along with the image, so 4 gives two passes and 3 gives one. A side of
    // 1 stops the loop early: factor 8 on 5 x 3 gives 2 x 1 and ends there.
    while (factor >= 2 && img.width >= 2 && img.height >= 2) {
      const int32_t w = img.width / 2, h = img.height / 2;
      auto* px = reinterpret_cast<uint8_t*>(img.pixels.data());
      Bitmap_HalveRGBA(w, h, px, img.width, img.height, px);
      img.width = w;
      img.height = h;
      // Cut down only after the halving, which reads the larger source from this same buffer.
      img.pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
      factor /= 2;
    }
  }
  *width = g_Cache.image.width;
  *height = g_Cache.image.height;
  return reinterpret_cast<uint8_t*>(g_Cache.image.pixels.data());
}

void Bitmap_HalveRGBA(int32_t dstWidth, int32_t dstHeight, uint8_t* dst, int32_t srcWidth, int32_t srcHeight,
                      const uint8_t* src) {
  if (dst == nullptr || src == nullptr || dstWidth <= 0 || dstHeight <= 0 || srcWidth <= 0 || srcHeight <= 0) return;
  // Source pixels per destination pixel in 16.16 fixed point, in 64 bits because a side times
  // 65536 can exceed 32. Shrinking 5 to 2 gives a step of 163840 (2.5), so destination column 1
  // averages source columns 2 and 3.
  const int64_t stepX = int64_t{srcWidth} * 65536 / dstWidth, stepY = int64_t{srcHeight} * 65536 / dstHeight;
  for (int32_t i = 0; i < dstHeight; ++i) {
    const int64_t y0 = std::min<int64_t>((i * stepY) >> 16, srcHeight - 1);
    // The block's second row and column stay inside the source (a same-size copy reaches its edge).
    const int64_t y1 = std::min<int64_t>(y0 + 1, srcHeight - 1);
    for (int32_t j = 0; j < dstWidth; ++j) {
      const int64_t x0 = std::min<int64_t>((j * stepX) >> 16, srcWidth - 1);
      const int64_t x1 = std::min<int64_t>(x0 + 1, srcWidth - 1);
      const uint8_t* a = src + (y0 * srcWidth + x0) * 4;
      const uint8_t* b = src + (y0 * srcWidth + x1) * 4;
      const uint8_t* c = src + (y1 * srcWidth + x0) * 4;
      const uint8_t* d = src + (y1 * srcWidth + x1) * 4;
      uint8_t out[4];
      // The sum is at most 4 * 255 = 1020, and the shift rounds down.
      for (int k = 0; k < 4; ++k) out[k] = static_cast<uint8_t>((a[k] + b[k] + c[k] + d[k]) >> 2);
      // Written after the four channels are done, because in an in-place shrink the destination
      // can be one of the pixels just read.
      std::memcpy(dst + (int64_t{i} * dstWidth + j) * 4, out, 4);
    }
  }
}

namespace {

// Copies the pixels into a new[] array, four bytes each, and leaves image untouched.
uint8_t* Release(const DecodedImage& image, int32_t* width, int32_t* height) {
  const size_t bytes = image.pixels.size() * 4;
  auto* out = new uint8_t[bytes];
  std::memcpy(out, image.pixels.data(), bytes);
  *width = image.width;
  *height = image.height;
  return out;
}

}  // namespace

uint8_t* GIF_DecodeRGBA(const uint8_t* data, int32_t size, int32_t* width, int32_t* height) {
  DecodedImage image;
  // width and height are written only on success; on a null return they keep their old values.
  if (size <= 0 || !ImageDecode_GIF(data, static_cast<size_t>(size), &image, nullptr)) return nullptr;
  return Release(image, width, height);
}

uint8_t* JPEG_DecodeRGBA(const uint8_t* data, int32_t size, int32_t* width, int32_t* height) {
  DecodedImage image;
  if (size <= 0 || !ImageDecode_JPEG(data, static_cast<size_t>(size), &image, nullptr)) return nullptr;
  return Release(image, width, height);
}

namespace {

// libpng calls this for each piece of output; the io pointer is the vector given to
// png_set_write_fn.
void AppendToBytes(png_structp png, png_bytep bytes, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), bytes, bytes + length);
}
// A vector needs no flushing, but with a null callback libpng would fall back to its default
// flush, which expects a FILE.
void FlushNothing(png_structp) {}

// The stages of one write; each long jump back names the stage that failed.
struct PngWriter {
  png_structp png = nullptr;
  png_infop info = nullptr;
  // Held in the caller's frame, so a long jump inside WriteStages skips no destructor.
  std::vector<png_bytep> rows;
};

bool WriteStages(PngWriter& w, std::vector<uint8_t>* out, int32_t width, int32_t height) {
  // Volatile because it changes between setjmp and the long jump; an ordinary local would have an
  // indeterminate value afterwards. It indexes kStageText, so a failure in png_write_image reports
  // entry 2.
  volatile int stage = 0;
  static const char* const kStageText[] = {"[write_png_file] Error during init_io\n",
                                           "[write_png_file] Error during writing header\n",
                                           "[write_png_file] Error during writing bytes",
                                           "[write_png_file] Error during end of write"};
  // Must run before the libpng calls below, as their errors jump back here.
  if (setjmp(png_jmpbuf(w.png)) != 0) {
    DebugConsole->Output("%s", kStageText[stage]);
    return false;
  }
  png_set_write_fn(w.png, out, AppendToBytes, FlushNothing);
  stage = 1;
  png_set_IHDR(w.png, w.info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(w.png, w.info);
  stage = 2;
  png_write_image(w.png, w.rows.data());
  stage = 3;
  png_write_end(w.png, nullptr);
  return true;
}

bool ValidImage(const uint8_t* pixels, int32_t width, int32_t height) {
  return pixels != nullptr && width > 0 && height > 0 && width <= kImageDecodeMaxSide && height <= kImageDecodeMaxSide;
}

}  // namespace

bool PNG_EncodeRGBA(const uint8_t* pixels, int32_t width, int32_t height, std::vector<uint8_t>* out) {
  if (out == nullptr) return false;
  // Cleared before the checks so that a refused image also leaves it empty.
  out->clear();
  if (!ValidImage(pixels, width, height)) return false;
  PngWriter w;
  w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (w.png == nullptr) {
    DebugConsole->Output("[write_png_file] png_create_write_struct failed\n");
    return false;
  }
  bool ok = false;
  w.info = png_create_info_struct(w.png);
  if (w.info == nullptr) {
    DebugConsole->Output("[write_png_file] png_create_info_struct failed\n");
  } else {
    w.rows.resize(static_cast<size_t>(height));
    // libpng takes a table of row pointers; at width 100, row 2 starts at byte 800. The cast to
    // size_t comes first so the product is not computed in 32-bit integers.
    for (int32_t k = 0; k < height; ++k)
      w.rows[static_cast<size_t>(k)] = const_cast<uint8_t*>(pixels) + static_cast<size_t>(k) * width * 4;
    ok = WriteStages(w, out, width, height);
  }
  // Reached by success and failure alike, so the libpng structs are freed in one place.
  png_destroy_write_struct(&w.png, w.info != nullptr ? &w.info : nullptr);
  // A write that failed midway has already appended bytes.
  if (!ok) out->clear();
  return ok;
}

bool write_png_file(const char* fileName, const uint8_t* pixels, int32_t width, int32_t height) {
  if (fileName == nullptr || *fileName == 0 || !ValidImage(pixels, width, height)) return false;
  // Script names go through the save sandbox: one it refuses (outside the save area, or climbing
  // out of it) writes nothing.
  std::string path;
  File_ResolveSavePath(path, fileName);
  // The empty test must come first, since back() needs at least one character. A trailing slash
  // names a folder, not a file.
  if (path.empty() || path.back() == '/') return false;
  File_CreateParentDirectories(path.c_str());
  std::vector<uint8_t> bytes;
  // A failed encode leaves the old file as it was; the save-area writer replaces it in one step.
  if (!PNG_EncodeRGBA(pixels, width, height, &bytes)) return false;
  return File_WriteSaveFile(path.c_str(), bytes.data(), static_cast<int64_t>(bytes.size()));
}
