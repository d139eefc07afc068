/*
 * Recognises images by their first bytes, reads their sizes and converts PNG and "RAW " data to
 * and from the RGBA pixels of DecodedImage. A PNG decode runs through a PngReader, which libpng's
 * callbacks reach by pointer for the input position and the error text. Sizes are checked before
 * pixels are allocated, and a decoder hands its image to the caller only once it is complete, so a
 * failure leaves the caller's image as it was.
 */
#include "runner/Graphics_API/ImageDecode.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Assembles the bytes lowest first, whatever the host's byte order or the pointer's alignment;
// bytes 0, 1, 0, 0 give 256.
int32_t ReadI32(const uint8_t* p) {
  const uint32_t v = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                     (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
  return static_cast<int32_t>(v);
}

bool Fail(std::string* error, const char* why) {
  if (error != nullptr) *error = why;
  return false;
}

// Takes 64 bits so that an unsigned PNG side above the int32_t range stays large and is refused
// instead of turning negative.
bool SideOk(int64_t side) { return side > 0 && side <= kImageDecodeMaxSide; }

// libpng's ordinary reader, so that no gamma or colour-space step touches the samples: the file's
// bytes are the pixels. Everything a long jump must leave intact lives here, not in the frame.
struct PngReader {
  const uint8_t* data = nullptr;
  size_t size = 0;
  // Never exceeds size, so size - cursor in PngRead cannot wrap.
  size_t cursor = 0;
  png_structp png = nullptr;
  png_infop info = nullptr;
  // Filled by PngError before its jump and read in DecodePng after it.
  char message[256] = {};
  std::vector<png_bytep> rows;
  DecodedImage decoded;
};

// libpng requires that an error handler does not return, so this one keeps the text and jumps to
// the setjmp in DecodePng.
void PngError(png_structp png, png_const_charp why) {
  auto* r = static_cast<PngReader*>(png_get_error_ptr(png));
  std::snprintf(r->message, sizeof r->message, "%s", why);
  png_longjmp(png, 1);
}

// Warnings are for damage libpng gets past (a bad ancillary chunk is skipped).
void PngWarning(png_structp, png_const_charp) {}

void PngRead(png_structp png, png_bytep to, png_size_t n) {
  auto* r = static_cast<PngReader*>(png_get_io_ptr(png));
  if (n > r->size - r->cursor) png_error(png, "read beyond end of data");
  std::memcpy(to, r->data + r->cursor, n);
  r->cursor += n;
}

bool DecodePng(PngReader& r, std::string* error) {
  r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r, PngError, PngWarning);
  if (r.png != nullptr) r.info = png_create_info_struct(r.png);
  if (r.info == nullptr) {
    png_destroy_read_struct(&r.png, nullptr, nullptr);
    return Fail(error, "out of memory");
  }
  // Errors raised by the libpng calls below come back here with a nonzero value, so this must be
  // set before the first of them.
  if (setjmp(png_jmpbuf(r.png)) != 0) {
    png_destroy_read_struct(&r.png, &r.info, nullptr);
    return Fail(error, r.message);
  }
  png_set_read_fn(r.png, &r, PngRead);
  // ImageDecode_PNG has already matched the signature. libpng is told those 8 bytes are consumed
  // and the cursor skips them; the two must agree or the first chunk would be read from the wrong
  // place.
  png_set_sig_bytes(r.png, sizeof kPngSignature);
  r.cursor = sizeof kPngSignature;
  png_read_info(r.png, r.info);
  const png_uint_32 w = png_get_image_width(r.png, r.info), h = png_get_image_height(r.png, r.info);
  if (!SideOk(w) || !SideOk(h)) {
    png_destroy_read_struct(&r.png, &r.info, nullptr);
    return Fail(error, "PNG image size out of range (at most 16384 per side)");
  }
  // With 1000 bytes of data the limit is 8,448,000 pixels: 4000 x 2000 passes, 4000 x 3000 is
  // refused.
  if (uint64_t{w} * h > uint64_t{r.size} * kImageDecodePixelsPerByte) {
    png_destroy_read_struct(&r.png, &r.info, nullptr);
    return Fail(error, "PNG image size is larger than its data can hold");
  }
  const int type = png_get_color_type(r.png, r.info), depth = png_get_bit_depth(r.png, r.info);
  // Only a palette's transparency becomes alpha; a grey or RGB colour key stays opaque.
  if (type == PNG_COLOR_TYPE_PALETTE) {
    png_set_palette_to_rgb(r.png);
    if (png_get_valid(r.png, r.info, PNG_INFO_tRNS) != 0) png_set_tRNS_to_alpha(r.png);
  }
  if (type == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(r.png);
  if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(r.png);
  if (depth == 16) png_set_strip_16(r.png);
  png_set_filler(r.png, 0xFF, PNG_FILLER_AFTER);  // only images without alpha take it
  png_set_interlace_handling(r.png);
  // Brings the info up to date with the transforms requested above, so they must all come before
  // it; the row size read next is that of the converted output.
  png_read_update_info(r.png, r.info);
  // libpng writes rows straight into the pixel vector, so a row has to be exactly four bytes per
  // pixel; a longer one would run into the next row and past the end after the last.
  if (png_get_rowbytes(r.png, r.info) != size_t{w} * 4) {
    png_destroy_read_struct(&r.png, &r.info, nullptr);
    return Fail(error, "unsupported PNG layout");
  }
  r.decoded.width = static_cast<int32_t>(w);
  r.decoded.height = static_cast<int32_t>(h);
  r.decoded.pixels.resize(size_t{w} * h);
  r.rows.resize(h);
  // The row pointers lead into decoded.pixels, which must not be resized until the image has been
  // read.
  for (png_uint_32 y = 0; y < h; ++y) r.rows[y] = reinterpret_cast<png_bytep>(r.decoded.pixels.data() + size_t{y} * w);
  png_read_image(r.png, r.rows.data());
  png_destroy_read_struct(&r.png, &r.info, nullptr);
  return true;
}

}  // namespace

// Channels widened by repeating their top bits.
uint32_t ImageDecode_Expand565(uint16_t p) {
  // For 0x8400 the fields are r5 = 16, g6 = 32, b5 = 0, which widen to 132, 130 and 0, giving
  // 0xFF008284. Full fields reach 255, as 31 becomes 248 | 7.
  const uint32_t b5 = p & 31u, g6 = (p >> 5) & 63u, r5 = (p >> 11) & 31u;
  const uint32_t r = (r5 << 3) | (r5 >> 2), g = (g6 << 2) | (g6 >> 4), b = (b5 << 3) | (b5 >> 2);
  return r | (g << 8) | (b << 16) | 0xFF000000u;
}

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

// Uses libpng's simplified reader, apart from DecodePng, and decodes no pixels. Width and height
// are written only on success, and either may be null.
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

// A 64 x 64 image with the 16-bit flag needs 64 * 64 * 2 = 8192 bytes after the header, so size
// must be at least 8208; bytes beyond that are accepted. A flag other than 1 means four bytes per
// pixel.
bool ImageDecode_ReadRAWHeader(const uint8_t* data, size_t size, int32_t* width, int32_t* height, bool* sixteenBit) {
  if (!ImageDecode_IsRAW(data, size) || size < kRawImageHeaderSize) return false;
  const int32_t w = ReadI32(data + 4), h = ReadI32(data + 8);
  const bool sixteen = ReadI32(data + 12) == 1;
  if (!SideOk(w) || !SideOk(h)) return false;
  const uint64_t bytes = static_cast<uint64_t>(w) * static_cast<uint64_t>(h) * (sixteen ? 2u : 4u);
  // The subtraction cannot wrap, since a size below the header's was refused above.
  if (bytes > size - kRawImageHeaderSize) return false;
  if (width != nullptr) *width = w;
  if (height != nullptr) *height = h;
  if (sixteenBit != nullptr) *sixteenBit = sixteen;
  return true;
}

bool ImageDecode_PNG(const uint8_t* data, size_t size, DecodedImage* out, std::string* error) {
  if (out == nullptr) return Fail(error, "no output image");
  if (!ImageDecode_IsPNG(data, size)) return Fail(error, "not a PNG file");
  auto reader = std::make_unique<PngReader>();
  reader->data = data;
  reader->size = size;
  if (!DecodePng(*reader, error)) return false;
  *out = std::move(reader->decoded);
  return true;
}

bool ImageDecode_RAW(const uint8_t* data, size_t size, DecodedImage* out, std::string* error) {
  if (out == nullptr) return Fail(error, "no output image");
  int32_t w = 0, h = 0;
  bool sixteen = false;
  // This check also proves that all the pixels are present, which the unchecked reads below rely
  // on.
  if (!ImageDecode_ReadRAWHeader(data, size, &w, &h, &sixteen)) return Fail(error, "damaged RAW image");
  DecodedImage decoded;
  decoded.width = w;
  decoded.height = h;
  const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
  decoded.pixels.resize(count);
  const uint8_t* src = data + kRawImageHeaderSize;
  if (sixteen) {
    for (size_t i = 0; i < count; ++i)
      decoded.pixels[i] = ImageDecode_Expand565(static_cast<uint16_t>(src[2 * i] | (src[2 * i + 1] << 8)));
  } else {
    // Four-byte pixels are already in R, G, B, A order in memory and are copied unchanged.
    std::memcpy(decoded.pixels.data(), src, count * 4);
  }
  *out = std::move(decoded);
  return true;
}

// Rows are taken as tightly packed, top first. Bad arguments leave out untouched, while a failed
// encode empties it.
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
  // The write has replaced bytes with the length really used, so the buffer is cut down from its
  // upper bound to the file itself.
  out->resize(bytes);
  return true;
}
